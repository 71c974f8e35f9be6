/*
 * Implements the registry, file and program-start services of SystemPlatform with the ANSI Win32
 * calls. Registry results go back as raw status codes and sizes, which GetKeyValue judges; file
 * and start failures become false. A key that openKey hands out stays open until closeKey.
 */
#include "info/sysinfo/sysinfo.h"
#include "info/sysinfo/systemplatform.h"

#include <vector>

#include <windows.h>

namespace novantara::info {

namespace {

// Predefined roots are sign-extended LONG values, as HKEY_LOCAL_MACHINE is on 64-bit Windows.
HKEY rootHandle(RegRoot root)
{
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

} // namespace

RegStatus SystemPlatform::openKey(RegRoot root, const std::string &keyName, std::uint32_t access,
                                  RegKey &key)
{
    HKEY opened = nullptr;
    const LONG status = RegOpenKeyExA(rootHandle(root), keyName.c_str(), 0, access, &opened);
    if (status == ERROR_SUCCESS) {
        // Written on success only, so after a failure the caller's key is unchanged and there is
        // nothing to close.
        key = reinterpret_cast<RegKey>(opened);
    }
    return status;
}

RegStatus SystemPlatform::queryValue(RegKey key, const std::string &valueName, std::uint32_t &type,
                                     std::span<char> data, std::uint32_t &size)
{
    DWORD valueType = REG_NONE;
    DWORD byteCount = static_cast<DWORD>(data.size());
    const LONG status =
        RegQueryValueExA(reinterpret_cast<HKEY>(key), valueName.c_str(), nullptr, &valueType,
                         reinterpret_cast<BYTE *>(data.data()), &byteCount);
    type = valueType;
    // Passed on even on failure. For a 1500-byte value and a 1024-byte buffer it is 1500, which
    // GetKeyValue rejects as too large.
    size = byteCount;
    return status;
}

void SystemPlatform::closeKey(RegKey key)
{
    RegCloseKey(reinterpret_cast<HKEY>(key));
}

bool SystemPlatform::fileExists(const std::string &path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A folder of that name does not count as a file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool SystemPlatform::startProgram(const std::string &commandLine)
{
    // CreateProcessA may write into the command line it is given.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    // With no separate program name, Windows takes it from the start of the line, so a path with
    // blanks needs quotes.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    // Closing both handles leaves the program running; keeping them would leak two per start.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace novantara::info
