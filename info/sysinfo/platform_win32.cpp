#include "info/sysinfo/sysinfo.h"
#include "info/sysinfo/systemplatform.h"

#include <optional>
#include <string>

#include <windows.h>

namespace novantara::info {

namespace {

// Predefined roots are sign-extended LONG values, as HKEY_LOCAL_MACHINE is on 64-bit Windows.
HKEY rootHandle(RegRoot root)
{
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

// The wide calls take any letters; text that is not UTF-8 names nothing.
std::optional<std::wstring> toWide(const std::string &text)
{
    if (text.empty()) {
        return std::wstring();
    }
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), length);
    return wide;
}

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// A drive and its root, or a share: nothing that the working folder or the current drive
// could complete into another file.
bool isFullPath(const std::wstring &path)
{
    const bool drive =
        path.size() >= 3 &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
        path[1] == L':' && isSeparator(path[2]);
    const bool share = path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]);
    return drive || share;
}

} // namespace

RegStatus SystemPlatform::openKey(RegRoot root, const std::string &keyName, std::uint32_t access,
                                  RegKey &key)
{
    const std::optional<std::wstring> name = toWide(keyName);
    if (!name) {
        return ERROR_INVALID_PARAMETER;
    }
    HKEY opened = nullptr;
    const LONG status = RegOpenKeyExW(rootHandle(root), name->c_str(), 0, access, &opened);
    if (status == ERROR_SUCCESS) {
        key = reinterpret_cast<RegKey>(opened);
    }
    return status;
}

RegStatus SystemPlatform::queryValue(RegKey key, const std::string &valueName, std::uint32_t &type,
                                     std::span<char16_t> data, std::uint32_t &size)
{
    const std::optional<std::wstring> name = toWide(valueName);
    if (!name) {
        return ERROR_INVALID_PARAMETER;
    }
    DWORD valueType = REG_NONE;
    DWORD byteCount = static_cast<DWORD>(data.size_bytes());
    const LONG status =
        RegQueryValueExW(reinterpret_cast<HKEY>(key), name->c_str(), nullptr, &valueType,
                         reinterpret_cast<BYTE *>(data.data()), &byteCount);
    type = valueType;
    size = byteCount;
    return status;
}

void SystemPlatform::closeKey(RegKey key)
{
    RegCloseKey(reinterpret_cast<HKEY>(key));
}

bool SystemPlatform::fileExists(const std::string &path)
{
    const std::optional<std::wstring> wide = toWide(path);
    if (!wide) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool SystemPlatform::startProgram(const std::string &program, const std::string &arguments)
{
    const std::optional<std::wstring> file = toWide(program);
    const std::optional<std::wstring> rest = toWide(arguments);
    if (!file || !rest || !isFullPath(*file) || file->find(L'"') != std::wstring::npos) {
        SetLastError(ERROR_BAD_PATHNAME);
        return false;
    }
    // Given as the application name the file is started as it is named, never looked for along
    // a command line's blanks; the command line only tells the program its own name and
    // arguments. CreateProcessW may write into it.
    std::wstring line = L"\"" + *file + L"\"" + *rest;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(file->c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace novantara::info
