// Stands in for the system information tool: proves it ran, and with which command line, by
// writing that line to a file beside itself named after it ("<own path>.mark").
#include <string>

#include <windows.h>

int main()
{
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return 1;
    }
    const std::string mark = std::string(self, length) + ".mark";
    const std::string partial = mark + ".part";
    const std::string line = GetCommandLineA();

    const HANDLE file =
        CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    // Renamed only when whole, so the test never reads half a line.
    return ok && written == line.size() &&
                   MoveFileExA(partial.c_str(), mark.c_str(), MOVEFILE_REPLACE_EXISTING)
               ? 0
               : 1;
}
