#pragma once

// Starts the system information tool for the About window's "System Info..." button.
// The registry, the file test, the program start and the message box come from a
// SysInfoPlatform, so the launcher itself is plain C++ and runs against a fake in tests.
// SystemPlatform is this build's operating system for all of them but the message box,
// which belongs to the user interface that derives from it.

#include <cstdint>
#include <span>
#include <stdexcept>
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

inline constexpr std::size_t kValueBufferSize = 1024;
inline constexpr const char *kUnavailableMessage = "System Information Is Unavailable At This Time";

class SysInfoPlatform
{
public:
    virtual ~SysInfoPlatform() = default;

    // RegOpenKeyExA: kErrorSuccess with the handle in key, or the error code.
    virtual RegStatus openKey(RegRoot root, const std::string &keyName, std::uint32_t access,
                              RegKey &key) = 0;
    // RegQueryValueExA into data: the value's type and its size in bytes, which exceeds
    // data.size() with kErrorMoreData when it does not fit.
    virtual RegStatus queryValue(RegKey key, const std::string &valueName, std::uint32_t &type,
                                 std::span<char> data, std::uint32_t &size) = 0;
    virtual void closeKey(RegKey key) = 0;
    // True when a file (not a folder) exists at the full path.
    virtual bool fileExists(const std::string &path) = 0;
    // Starts the command line in a normal window that takes the focus, without waiting for it.
    virtual bool startProgram(const std::string &commandLine) = 0;
    // Blocks until OK is pressed; one OK button, no icon.
    virtual void showMessage(const std::string &title, const std::string &text) = 0;
};

// The operating system this build was made for: the Windows registry and process start, or,
// elsewhere, no registry (both lookups fail) and a program start without a shell.
class SystemPlatform : public SysInfoPlatform
{
public:
    RegStatus openKey(RegRoot root, const std::string &keyName, std::uint32_t access,
                      RegKey &key) override;
    RegStatus queryValue(RegKey key, const std::string &valueName, std::uint32_t &type,
                         std::span<char> data, std::uint32_t &size) override;
    void closeKey(RegKey key) override;
    bool fileExists(const std::string &path) override;
    bool startProgram(const std::string &commandLine) override;
};

// A value that exists but holds no data: StartSysInfo turns it into the message.
class SysInfoError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads the value SubKeyRef of the key KeyName under KeyRoot into KeyVal; false when the key
// or the value is missing or unreadable or does not fit 1024 bytes. Throws SysInfoError
// for a value with no data.
bool GetKeyValue(SysInfoPlatform &platform, RegRoot KeyRoot, const std::string &KeyName,
                 const std::string &SubKeyRef, std::string &KeyVal);

// Starts the system information tool, or shows the message when it cannot.
void StartSysInfo(SysInfoPlatform &platform);

} // namespace novantara::info
