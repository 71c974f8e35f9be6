#pragma once

// What the system-information launcher needs of the operating system: the registry, the file
// test, the program start and the message box, so the launcher itself is plain C++ and runs
// against a fake in tests. Names and paths are UTF-8; the registry hands back its strings as
// UTF-16, as the wide-character registry calls store them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace novantara::info {

// Registry types and codes, with their Windows values, so this header needs no <windows.h>.
using RegRoot = std::uint32_t;
using RegKey = std::uintptr_t;
using RegStatus = std::int32_t;

inline constexpr RegRoot kHkeyLocalMachine = 0x80000002;
inline constexpr std::uint32_t kKeyRead = 0x20019;

inline constexpr RegStatus kErrorSuccess = 0;
inline constexpr RegStatus kErrorFileNotFound = 2;
inline constexpr RegStatus kErrorAccessDenied = 5;
inline constexpr RegStatus kErrorMoreData = 234;

inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegDword = 4;

class SysInfoPlatform
{
public:
    virtual ~SysInfoPlatform() = default;

    // RegOpenKeyExW: kErrorSuccess with the handle in key, or the error code.
    virtual RegStatus openKey(RegRoot root, const std::string &keyName, std::uint32_t access,
                              RegKey &key) = 0;
    // RegQueryValueExW into data: the value's type and its size in bytes, which exceeds the
    // buffer's bytes with kErrorMoreData when it does not fit.
    virtual RegStatus queryValue(RegKey key, const std::string &valueName, std::uint32_t &type,
                                 std::span<char16_t> data, std::uint32_t &size) = 0;
    virtual void closeKey(RegKey key) = 0;
    // True when a file (not a folder) exists at the full path.
    virtual bool fileExists(const std::string &path) = 0;
    // Starts exactly the file at the full path program, never one searched for, in a normal
    // window that takes the focus, without waiting for it. Its command line is the program's
    // path in quotes followed by arguments as they stand.
    virtual bool startProgram(const std::string &program, const std::string &arguments) = 0;
    // Blocks until OK is pressed; one OK button, no icon.
    virtual void showMessage(const std::string &title, const std::string &text) = 0;
};

} // namespace novantara::info
