// Stands in for the system information tool: proves it ran, and with which command line, by
// writing that line in UTF-8 to a file beside itself named after it ("<own path>.mark").
#include <string>

#include <windows.h>

namespace {

std::string toUtf8(const std::wstring &text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length,
                        nullptr, nullptr);
    return utf8;
}

} // namespace

int main()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return 1;
    }
    const std::wstring mark = std::wstring(self, length) + L".mark";
    const std::wstring partial = mark + L".part";
    const std::string line = toUtf8(GetCommandLineW());

    const HANDLE file =
        CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    // Renamed only when whole, so the test never reads half a line.
    return ok && written == line.size() &&
                   MoveFileExW(partial.c_str(), mark.c_str(), MOVEFILE_REPLACE_EXISTING)
               ? 0
               : 1;
}
