// Runs a windowed program that says two lines, as the program says a refused picture through
// Qt and an ignored setting of its own, under a debugger (under Wine, or on Windows): each must
// reach the debugger's output, and the standard error when the starter redirected it, once,
// whole and in order.
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// The final newline is part of the expected text, since comparisons are made on the whole string.
// The accented letter shows whether the text survives both the debugger's encoding and the file's
// UTF-8.
const std::wstring kLine =
    L"novantara: immagine immagini/uno.jpg non leggibile (non trovato); cifra disegnata, "
    L"Citt\u00e0\n";
const std::wstring kOwnLine = L"novantara: QT_SCALE_FACTOR=0 ignorato\n";
// This limits each wait for a debug event, not the whole run, so every event starts the 60 seconds
// again.
constexpr DWORD kWaitMs = 60000;

// When ran is false the program did not start or went quiet for too long, and status is then only
// its default 0.
struct Outcome
{
    bool ran = false;
    DWORD status = 0;
    std::vector<std::wstring> debugLines;
    std::string standardError;
};

// The first call only measures. For UTF-8, the six bytes of "Citt\xC3\xA0" give a length of 5.
// Empty or undecodable input gives length 0 and so an empty string.
std::wstring fromCodePage(UINT codePage, const std::string &bytes)
{
    const int length =
        MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring text(std::size_t(length > 0 ? length : 0), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), text.data(), length);
    return text;
}

// The string lies in the debugged process's memory, so it must be copied while that process is
// still stopped at the event, before ContinueDebugEvent.
std::wstring debugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO &info)
{
    const std::size_t units = info.nDebugStringLength;
    const std::size_t bytes = units * (info.fUnicode ? 2 : 1);
    std::string raw(bytes, '\0');
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, info.lpDebugStringData, raw.data(), bytes, &read))
        return L"<unreadable>";
    raw.resize(read);
    std::wstring text = info.fUnicode
                            ? std::wstring(reinterpret_cast<const wchar_t *>(raw.data()), read / 2)
                            : fromCodePage(CP_ACP, raw);
    // The reported length can count the terminator, which would make an otherwise equal line
    // differ from the expected one.
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

// Starts the program in folder, with its standard error in errorFile when one is given, and
// collects what it tells a debugger until it ends.
Outcome run(const std::wstring &program, const std::wstring &folder, const std::wstring &errorFile)
{
    Outcome outcome;
    // TRUE makes the file handle inheritable. The child receives it only because CreateProcessW is
    // also told to inherit handles when errorFile is given.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE error = INVALID_HANDLE_VALUE;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!errorFile.empty()) {
        error = CreateFileW(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                            CREATE_ALWAYS, 0, nullptr);
        if (error == INVALID_HANDLE_VALUE)
            return outcome;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdError = error;
    }
    // CreateProcessW may write into the command line, hence a modifiable string. The quotes keep a
    // path with spaces as one argument.
    std::wstring line = L"\"" + program + L"\"";
    PROCESS_INFORMATION process{};
    // Detached: the program has no console of its own, as when started from the desktop.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, !errorFile.empty(),
                        DEBUG_ONLY_THIS_PROCESS | DETACHED_PROCESS, nullptr, folder.c_str(),
                        &startup, &process)) {
        if (error != INVALID_HANDLE_VALUE)
            CloseHandle(error);
        return outcome;
    }
    // The child holds its own inherited copy. Keeping this write handle open would make the
    // reopening below fail, because that one shares the file for reading only.
    if (error != INVALID_HANDLE_VALUE)
        CloseHandle(error);
    DEBUG_EVENT event{};
    while (WaitForDebugEvent(&event, kWaitMs)) {
        DWORD answer = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            // The debugger owns the file handles that come with process and DLL events, and must
            // close them.
            CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            CloseHandle(event.u.LoadDll.hFile);
            break;
        case OUTPUT_DEBUG_STRING_EVENT:
            outcome.debugLines.push_back(debugString(process.hProcess, event.u.DebugString));
            break;
        case EXCEPTION_DEBUG_EVENT:
            // A debugged process raises a breakpoint as it starts, which is swallowed here. Other
            // exceptions go back to the program, so its own handlers run as they would without a
            // debugger.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                answer = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            outcome.ran = true;
            outcome.status = event.u.ExitProcess.dwExitCode;
            break;
        default:
            break;
        }
        // The exit event must be continued too, or the process would stay suspended, so the loop
        // is left only afterwards.
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, answer);
        if (outcome.ran)
            break;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!errorFile.empty()) {
        const HANDLE file = CreateFileW(errorFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char buffer[4096];
            DWORD got = 0;
            if (ReadFile(file, buffer, sizeof buffer, &got, nullptr))
                outcome.standardError.assign(buffer, got);
            CloseHandle(file);
        }
    }
    return outcome;
}

// For display only: "Città" followed by a newline prints as "Citt?\n", which keeps each report on
// one line of plain ASCII.
std::string printable(const std::wstring &text)
{
    std::string out;
    for (const wchar_t c : text)
        out += c == L'\n' ? std::string("\\n") : c < 0x80 ? std::string(1, char(c)) : "?";
    return out;
}

int failures = 0;

void expect(const char *name, bool condition, const std::string &what)
{
    std::printf("%s %s: %s\n", condition ? "PASS" : "FAIL", name, what.c_str());
    std::fflush(stdout);
    failures += condition ? 0 : 1;
}

// Comparing the whole list catches a missing, repeated, split or swapped line at once.
void checkDebugLines(const char *name, const Outcome &outcome)
{
    std::string seen;
    for (const std::wstring &line : outcome.debugLines)
        seen += "[" + printable(line) + "]";
    expect(name, outcome.debugLines == std::vector<std::wstring>{kLine, kOwnLine},
           "debugger saw " + (seen.empty() ? std::string("nothing") : seen));
}

} // namespace

int main()
{
    _setmode(_fileno(stdout), _O_BINARY);
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring dir(self, length);
    dir = dir.substr(0, dir.find_last_of(L'\\'));
    const std::wstring program = dir + L"\\saysline.exe";
    // A working folder whose picture folder is spelt in another case than the program's.
    const std::wstring folder = dir + L"\\messages-work";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\IMMAGINI").c_str(), nullptr);

    const Outcome quiet = run(program, folder, {});
    expect("started", quiet.ran, quiet.ran ? "ran" : "did not start or did not end");
    checkDebugLines("no-standard-error", quiet);
    // ran is tested as well, because a program that never ended would leave status at 0 and seem
    // to pass.
    expect("folder-any-case", quiet.ran && quiet.status == 0,
           "status " + std::to_string(quiet.status) + " (0: IMMAGINI is the working folder's)");

    const std::wstring errorFile = folder + L"\\stderr.txt";
    const Outcome redirected = run(program, folder, errorFile);
    checkDebugLines("redirected", redirected);
    const std::wstring written = fromCodePage(CP_UTF8, redirected.standardError);
    expect("redirected-standard-error", written == kLine + kOwnLine,
           "standard error held [" + printable(written) + "]");

    // RemoveDirectoryW removes only empty folders, so the file and the inner folder go first.
    DeleteFileW(errorFile.c_str());
    RemoveDirectoryW((folder + L"\\IMMAGINI").c_str());
    RemoveDirectoryW(folder.c_str());
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
