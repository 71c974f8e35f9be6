// Runs the launcher over the real Windows layer and the real registry (under Wine, or on
// Windows): each case writes the registry itself, runs the launcher, and checks which marker
// program ran and whether the message showed. The message box is counted, not shown. Some
// cases place markers at the root of C: (C:\Program.exe among them), so the test wants a
// prefix or a machine of its own.
#include "info/sysinfo/sysinfo.h"
#include "info/sysinfo/systemplatform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

using namespace novantara::info;

namespace {

constexpr const char *kSysInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char *kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr const char *kTestKey = "SOFTWARE\\Novantara\\SysInfoTest";
constexpr auto kMarkWait = std::chrono::seconds(10);
// How long a program that should not start is given to show up anyway.
constexpr DWORD kSettleMs = 400;
// The value of a Windows where a folder's first word names a planted program.
constexpr const char *kSpacedTool = "C:\\Program Files\\Sys Info\\msinfo.exe";
constexpr const char *kPlanted = "C:\\Program.exe";
constexpr const char *kCyrillicFolder = "C:\\Тест";

std::wstring wide(const std::string &text)
{
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        length);
    return result;
}

// Shortens keys for the log: "SOFTWARE\Microsoft\Shared Tools\MSINFO" becomes "Shared
// Tools\MSINFO", while the scratch key, which lacks the prefix, stays whole.
std::string shortKey(const std::string &key)
{
    const std::string software = "SOFTWARE\\Microsoft\\";
    return key.starts_with(software) ? key.substr(software.size()) : key;
}

// Kept apart from the platform that fills it, so a case can still read it after that platform has
// been handed to the recorder.
struct Messages
{
    int count = 0;
    std::string title;
    std::string text;
};

// Forwards to the real layer and writes down what each call returned.
class RecordingPlatform final : public SysInfoPlatform
{
public:
    explicit RecordingPlatform(std::unique_ptr<SysInfoPlatform> real) : real_(std::move(real)) {}

    std::vector<std::string> log;
    std::vector<std::string> opened;
    std::vector<std::string> starts;
    // Successful opens minus closes. A case must end at 0: above means a key was left open, below
    // means one was closed too often.
    int openKeys = 0;

    RegStatus openKey(RegRoot root, const std::string &keyName, std::uint32_t access,
                      RegKey &key) override
    {
        const RegStatus status = real_->openKey(root, keyName, access, key);
        opened.push_back(keyName);
        openKeys += status == kErrorSuccess ? 1 : 0;
        log.push_back("RegOpenKeyExW(" + shortKey(keyName) + ")=" + std::to_string(status));
        return status;
    }

    RegStatus queryValue(RegKey key, const std::string &valueName, std::uint32_t &type,
                         std::span<char16_t> data, std::uint32_t &size) override
    {
        const RegStatus status = real_->queryValue(key, valueName, type, data, size);
        std::string entry = "RegQueryValueExW(" + valueName + ")=" + std::to_string(status);
        if (status == kErrorSuccess || status == kErrorMoreData) {
            entry += " type=" + std::to_string(type) + " size=" + std::to_string(size);
        }
        log.push_back(entry);
        return status;
    }

    void closeKey(RegKey key) override
    {
        real_->closeKey(key);
        --openKeys;
    }

    bool fileExists(const std::string &path) override
    {
        const bool exists = real_->fileExists(path);
        log.push_back(std::string("GetFileAttributesW ") + (exists ? "file" : "no file"));
        return exists;
    }

    // Writes down the command line the started program is given.
    bool startProgram(const std::string &program, const std::string &arguments) override
    {
        const bool started = real_->startProgram(program, arguments);
        const DWORD error = GetLastError();
        starts.push_back('"' + program + '"' + arguments);
        log.push_back(started ? "CreateProcessW ok"
                              : "CreateProcessW failed, error " + std::to_string(error));
        return started;
    }

    void showMessage(const std::string &title, const std::string &text) override
    {
        real_->showMessage(title, text);
    }

private:
    std::unique_ptr<SysInfoPlatform> real_;
};

// Verdict of one case. It starts as a pass and keeps the reason of the first failed expectation
// only, so the order of the expect calls decides which reason is printed.
struct Outcome
{
    bool pass = true;
    std::string why;

    void expect(bool condition, const std::string &what)
    {
        if (!condition && pass) {
            pass = false;
            why = what;
        }
    }
};

class Harness
{
public:
    explicit Harness(std::string dir) : dir_(std::move(dir)) {}

    const std::string &dir() const { return dir_; }
    std::string marker() const { return dir_ + "\\marker.exe"; }
    std::string tool(const std::string &folder) const
    {
        return dir_ + "\\" + folder + "\\MSINFO32.EXE";
    }
    std::string decoy() const { return dir_ + "\\Shared.exe"; }
    static std::string cyrillicTool() { return std::string(kCyrillicFolder) + "\\msinfo.exe"; }
    static std::string cyrillicFolderTool()
    {
        return std::string(kCyrillicFolder) + "\\MSINFO32.EXE";
    }
    std::vector<std::string> markers() const
    {
        return {marker(),    tool("msinfo"), tool("other"),  tool("Shared Tools"), decoy(),
                kSpacedTool, kPlanted,       cyrillicTool(), cyrillicFolderTool()};
    }

    // The folders of the second key, each with a copy of the marker as the tool, and a decoy
    // that an unquoted "<dir>\Shared Tools\MSINFO32.EXE" would start first; the tool in a
    // folder with blanks beside a planted C:\Program.exe, and in a Cyrillic folder.
    bool prepareFiles() const
    {
        for (const std::string &path :
             {dir_ + "\\msinfo", dir_ + "\\empty", dir_ + "\\other", dir_ + "\\Shared Tools",
              std::string("C:\\Program Files\\Sys Info"), std::string(kCyrillicFolder)}) {
            if (!CreateDirectoryW(wide(path).c_str(), nullptr) &&
                GetLastError() != ERROR_ALREADY_EXISTS) {
                return false;
            }
        }
        for (const std::string &copy : {tool("msinfo"), tool("other"), tool("Shared Tools"),
                                        decoy(), std::string(kSpacedTool), std::string(kPlanted),
                                        cyrillicTool(), cyrillicFolderTool()}) {
            if (!CopyFileW(wide(marker()).c_str(), wide(copy).c_str(), FALSE)) {
                return false;
            }
        }
        return true;
    }

    // Both keys and the scratch key gone, no marks left from the case before.
    bool reset() const
    {
        for (const char *key : {kSysInfoKey, kLocationKey, kTestKey}) {
            const LONG status = RegDeleteTreeA(HKEY_LOCAL_MACHINE, key);
            if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
                return false;
            }
        }
        for (const std::string &exe : markers()) {
            DeleteFileW(wide(exe + ".mark").c_str());
        }
        return true;
    }

    // Prints one line per case, with the logged calls, the extra text and, on failure, the reason,
    // and counts the case as passed or failed.
    void print(const std::string &name, const Outcome &outcome, const RecordingPlatform &platform,
               const std::string &extra)
    {
        std::string calls;
        for (const std::string &entry : platform.log) {
            calls += (calls.empty() ? "" : "; ") + entry;
        }
        std::string line = (outcome.pass ? "PASS " : "FAIL ") + name + ": " + calls;
        if (!extra.empty()) {
            line += "; " + extra;
        }
        if (!outcome.pass) {
            line += " -- " + outcome.why;
        }
        // Long paths and values are shown by what they are, not spelt out.
        for (std::size_t at = line.find(dir_); at != std::string::npos; at = line.find(dir_)) {
            // The search restarts from the front after each replacement, so an empty folder name
            // would match for ever. main turns that name away before any case is printed.
            line.replace(at, dir_.size(), "<dir>");
        }
        std::printf("%s\n", line.c_str());
        // Flushed at once, so the finished cases stay visible if a later one hangs or crashes.
        std::fflush(stdout);
        ++(outcome.pass ? passed_ : failed_);
    }

    // Counts a failure for a step that never reached print, such as a registry write that was
    // refused.
    void fail(const std::string &name, const std::string &why)
    {
        std::printf("FAIL %s: %s\n", name.c_str(), why.c_str());
        std::fflush(stdout);
        ++failed_;
    }

    // Prints the totals and gives the exit code: 0 only when nothing failed.
    int finish() const
    {
        std::printf("%d passed, %d failed\n", passed_, failed_);
        return failed_ == 0 ? 0 : 1;
    }

private:
    std::string dir_;
    int passed_ = 0;
    int failed_ = 0;
};

bool readMark(const std::string &exe, std::string &line)
{
    const HANDLE file = CreateFileW(wide(exe + ".mark").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    char buffer[4096];
    DWORD read = 0;
    const BOOL ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    line.assign(buffer, ok ? read : 0);
    return ok;
}

// Polls because the launcher does not wait for the program it starts. The mark is tried before the
// clock is checked, so there is at least one attempt, and a steady clock keeps changes of the
// system time out of the limit.
bool waitForMark(const std::string &exe, std::string &line)
{
    const auto until = std::chrono::steady_clock::now() + kMarkWait;
    while (!readMark(exe, line)) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        Sleep(50);
    }
    return true;
}

// Writes exactly the bytes given; a sentinel after them keeps the registry from counting a
// NUL that lies past the data as its terminator.
bool setValue(const char *key, const char *name, DWORD type, const std::string &bytes)
{
    HKEY handle = nullptr;
    // Opens the key if it already exists, so several values can be written under one key.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The sentinel is left out of the size passed below. With empty bytes the pointer is still
    // valid and a value of 0 bytes is stored.
    const std::string data = bytes + 'X';
    const LONG status =
        RegSetValueExA(handle, name, 0, type, reinterpret_cast<const BYTE *>(data.data()),
                       static_cast<DWORD>(bytes.size()));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

bool setString(const char *key, const char *name, const std::string &text)
{
    // The terminator is counted as data, as is usual for REG_SZ: 1023 letters are stored as 1024
    // bytes.
    return setValue(key, name, REG_SZ, text + '\0');
}

// A string in any letters, written through the wide call as Windows' own tools write one.
bool setWideString(const char *key, const char *name, const std::string &text)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const std::wstring data = wide(text);
    const LONG status = RegSetValueExW(handle, wide(name).c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE *>(data.c_str()),
                                       static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

// A key whose empty access list refuses everyone, holding a PATH that would otherwise start.
// The list is set after the value is written: Wine ignores one given to RegCreateKeyExA.
LONG createLockedKey(const char *key, const std::string &path)
{
    HKEY handle = nullptr;
    // Full access includes the right to change the access list. Rights are checked when a key is
    // opened, so this handle keeps working while the key is being locked.
    LONG status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &handle, nullptr);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    const std::string data = path + '\0';
    status = RegSetValueExA(handle, "PATH", 0, REG_SZ, reinterpret_cast<const BYTE *>(data.data()),
                            static_cast<DWORD>(data.size()));
    // The descriptor only points to the list, so both must live until RegSetKeySecurity has
    // returned.
    SECURITY_DESCRIPTOR descriptor;
    ACL acl;
    if (status == ERROR_SUCCESS &&
        (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
         !InitializeAcl(&acl, sizeof acl, ACL_REVISION) ||
         !SetSecurityDescriptorDacl(&descriptor, TRUE, &acl, FALSE))) {
        // The security calls report through GetLastError, unlike the registry calls, which return
        // their status.
        status = static_cast<LONG>(GetLastError());
    }
    if (status == ERROR_SUCCESS) {
        status = RegSetKeySecurity(handle, DACL_SECURITY_INFORMATION, &descriptor);
    }
    RegCloseKey(handle);
    return status;
}

// The owner may always rewrite the access list; an open one lets the next reset delete the key.
LONG unlockKey(const char *key)
{
    HKEY handle = nullptr;
    // Asks for nothing beyond WRITE_DAC, because the empty list would refuse any further right
    // such as reading.
    LONG status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, WRITE_DAC, &handle);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    // A list that is present but null grants everyone access, the opposite of the empty list set
    // by createLockedKey.
    SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
    status = RegSetKeySecurity(handle, DACL_SECURITY_INFORMATION, &descriptor);
    RegCloseKey(handle);
    return status;
}

// The real Windows layer, with the message counted instead of shown.
class CountingPlatform final : public SystemPlatform
{
public:
    explicit CountingPlatform(Messages &messages) : messages_(messages) {}

    void showMessage(const std::string &title, const std::string &text) override
    {
        ++messages_.count;
        messages_.title = title;
        messages_.text = text;
    }

private:
    // Not owned: the Messages object must outlive this platform.
    Messages &messages_;
};

// State of one case. The counting platform refers to the messages inside this object, so a Run has
// to stay where it was built and must not be moved.
struct Run
{
    // Declared before the platform so that it is built first and destroyed last.
    Messages messages;
    std::unique_ptr<RecordingPlatform> platform;

    Run()
        : platform(
              std::make_unique<RecordingPlatform>(std::make_unique<CountingPlatform>(messages)))
    {}
};

// Runs StartSysInfo over what the case wrote; started names the marker that must run with
// commandLine, or is empty when the message must show instead.
void startCase(Harness &harness, const std::string &name, const std::string &started,
               const std::string &commandLine, bool secondRead)
{
    Run run;
    StartSysInfo(*run.platform);

    Outcome outcome;
    std::string extra;
    // No marker named means the launch must fail: exactly one message with this title and text.
    if (started.empty()) {
        outcome.expect(run.messages.count == 1,
                       "message shown " + std::to_string(run.messages.count) + " times");
        outcome.expect(run.messages.title == "Novantara" &&
                           run.messages.text == "System Information Is Unavailable At This Time",
                       "message \"" + run.messages.title + "\" / \"" + run.messages.text + "\"");
        extra = "message " + std::to_string(run.messages.count);
        // Gives a program started by mistake time to leave its mark before the check for strays
        // below.
        Sleep(kSettleMs);
    } else {
        std::string line;
        const bool ran = waitForMark(started, line);
        outcome.expect(run.messages.count == 0, "message shown");
        outcome.expect(ran, "marker " + started + " did not run");
        // The marker wrote down the line it received, so this checks what arrived; the next check
        // covers what the launcher passed on.
        outcome.expect(line == commandLine,
                       "command line [" + line + "], not [" + commandLine + "]");
        // The list must hold this one entry, so a second attempt fails the case even if the right
        // marker ran.
        outcome.expect(run.platform->starts == std::vector<std::string>{commandLine},
                       "started other command lines");
        extra =
            "ran with [" + (line.size() > 80 ? std::to_string(line.size()) + " chars" : line) + "]";
        Sleep(kSettleMs);
    }
    // Every marker but the expected one must have stayed silent. When a message is expected,
    // started is empty and matches no path, so all of them are checked.
    for (const std::string &exe : harness.markers()) {
        std::string line;
        if (exe != started) {
            outcome.expect(!readMark(exe, line), exe + " ran");
        }
    }
    // Looks at attempts, not successes: no-keys expects the second key to be tried although it
    // does not exist.
    const bool secondOpened = std::ranges::find(run.platform->opened, std::string(kLocationKey)) !=
                              run.platform->opened.end();
    outcome.expect(secondOpened == secondRead,
                   secondRead ? "second key not read" : "second key was read");
    outcome.expect(run.platform->openKeys == 0, "a key was left open");
    harness.print(name, outcome, *run.platform, extra);
}

// Reads the scratch key's value with GetKeyValue directly.
void valueCase(Harness &harness, const std::string &name, bool found, const std::string &text)
{
    Run run;
    // Old text that must be gone afterwards, whether the lookup succeeds or fails.
    std::string value = "stale";
    bool result = false;
    std::string error;
    // A SysInfoError becomes a failure of this case, so the remaining cases still run.
    try {
        result = GetKeyValue(*run.platform, kHkeyLocalMachine, kTestKey, "Value", value);
    } catch (const SysInfoError &e) {
        error = e.what();
    }
    Outcome outcome;
    outcome.expect(error.empty(), "threw " + error);
    outcome.expect(result == found, std::string("returned ") + (result ? "true" : "false"));
    // Reports lengths because the texts run to 1024 characters.
    outcome.expect(value == text, "read " + std::to_string(value.size()) + " chars, wanted " +
                                      std::to_string(text.size()));
    outcome.expect(run.platform->openKeys == 0, "the key was left open");
    harness.print(name, outcome, *run.platform,
                  std::string("GetKeyValue=") + (result ? "true" : "false") + " with " +
                      std::to_string(value.size()) + " chars");
}

// Folder of this executable without a trailing backslash, or empty if the path could not be read.
std::string ownFolder()
{
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    // A result as long as the buffer means that the path was cut off.
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    const std::string path(self, length);
    return path.substr(0, path.find_last_of('\\'));
}

} // namespace

int main()
{
    // Plain line ends, so the last line reads exactly "N passed, N failed".
    _setmode(_fileno(stdout), _O_BINARY);
    Harness harness(ownFolder());
    if (harness.dir().empty() || !harness.prepareFiles()) {
        harness.fail("setup", "cannot place the marker copies beside " + harness.dir());
        return harness.finish();
    }
    const std::string &dir = harness.dir();
    const std::string pathLine = "\"" + harness.marker() + "\" /from-path \"two words\"";

    // Each case: a clean registry, the values it needs, then the launcher.
    const auto prepare = [&harness](const std::string &name, bool written) {
        if (!written) {
            harness.fail(name, "could not write the registry for this case");
        }
        return written;
    };

    if (harness.reset() &&
        prepare("path-unchanged", setString(kSysInfoKey, "PATH", pathLine) &&
                                      setString(kLocationKey, "MSINFO", dir + "\\other"))) {
        startCase(harness, "path-unchanged", harness.marker(), pathLine, false);
    }
    if (harness.reset() &&
        prepare("path-missing", setString(kSysInfoKey, "PATH", dir + "\\missing\\msinfo32.exe") &&
                                    setString(kLocationKey, "MSINFO", dir + "\\other"))) {
        startCase(harness, "path-missing", "", "", false);
    }
    if (harness.reset() &&
        prepare("path-without-nul",
                setValue(kSysInfoKey, "PATH", REG_SZ, "\"" + harness.marker() + "\" /no-nul"))) {
        startCase(harness, "path-without-nul", harness.marker(),
                  "\"" + harness.marker() + "\" /no-nul", false);
    }
    if (harness.reset() &&
        prepare("path-too-long", setString(kSysInfoKey, "PATH", std::string(1024, 'p')) &&
                                     setString(kLocationKey, "MSINFO", dir + "\\msinfo"))) {
        startCase(harness, "path-too-long", harness.tool("msinfo"),
                  "\"" + harness.tool("msinfo") + "\"", true);
    }
    if (harness.reset() &&
        prepare("path-no-data", setValue(kSysInfoKey, "PATH", REG_SZ, "") &&
                                    setString(kLocationKey, "MSINFO", dir + "\\other"))) {
        startCase(harness, "path-no-data", "", "", false);
    }
    if (harness.reset() &&
        prepare("path-dword",
                setValue(kSysInfoKey, "PATH", REG_DWORD, std::string("\x10\0\0\0", 4)) &&
                    setString(kLocationKey, "MSINFO", dir + "\\other"))) {
        startCase(harness, "path-dword", "", "", false);
    }
    if (harness.reset() &&
        prepare("path-expand-sz", setValue(kSysInfoKey, "PATH", REG_EXPAND_SZ, pathLine + '\0') &&
                                      setString(kLocationKey, "MSINFO", dir + "\\other"))) {
        startCase(harness, "path-expand-sz", "", "", false);
    }
    if (harness.reset() &&
        prepare("folder-with-tool", setString(kLocationKey, "MSINFO", dir + "\\msinfo"))) {
        startCase(harness, "folder-with-tool", harness.tool("msinfo"),
                  "\"" + harness.tool("msinfo") + "\"", true);
    }
    if (harness.reset() &&
        prepare("folder-with-blank", setString(kLocationKey, "MSINFO", dir + "\\Shared Tools"))) {
        startCase(harness, "folder-with-blank", harness.tool("Shared Tools"),
                  "\"" + harness.tool("Shared Tools") + "\"", true);
    }
    if (harness.reset() &&
        prepare("folder-double-nul", setValue(kLocationKey, "MSINFO", REG_SZ,
                                              dir + "\\msinfo" + std::string(2, '\0')))) {
        startCase(harness, "folder-double-nul", harness.tool("msinfo"),
                  "\"" + harness.tool("msinfo") + "\"", true);
    }
    // The value names one file: blanks, quotes and letters change nothing of which.
    const std::string spacedLine = "\"" + std::string(kSpacedTool) + "\"";
    if (harness.reset() &&
        prepare("path-unquoted-blanks", setString(kSysInfoKey, "PATH", kSpacedTool))) {
        startCase(harness, "path-unquoted-blanks", kSpacedTool, spacedLine, false);
    }
    if (harness.reset() &&
        prepare("path-quoted-blanks", setString(kSysInfoKey, "PATH", spacedLine + " /report"))) {
        startCase(harness, "path-quoted-blanks", kSpacedTool, spacedLine + " /report", false);
    }
    if (harness.reset() &&
        prepare("path-cyrillic", setWideString(kSysInfoKey, "PATH", Harness::cyrillicTool()))) {
        startCase(harness, "path-cyrillic", Harness::cyrillicTool(),
                  "\"" + Harness::cyrillicTool() + "\"", false);
    }
    if (harness.reset() &&
        prepare("folder-cyrillic", setWideString(kLocationKey, "MSINFO", kCyrillicFolder))) {
        startCase(harness, "folder-cyrillic", Harness::cyrillicFolderTool(),
                  "\"" + Harness::cyrillicFolderTool() + "\"", true);
    }
    // A bare name would be looked for in the working folder, where anything may lie.
    if (harness.reset() && prepare("path-relative", setString(kSysInfoKey, "PATH", "marker.exe"))) {
        startCase(harness, "path-relative", "", "", false);
    }
    if (harness.reset() &&
        prepare("folder-without-tool", setString(kLocationKey, "MSINFO", dir + "\\empty"))) {
        startCase(harness, "folder-without-tool", "", "", true);
    }
    if (harness.reset()) {
        startCase(harness, "no-keys", "", "", true);
    }

    // Lengths against the 1024-byte buffer, and what the registry hands back.
    if (harness.reset() &&
        prepare("value-1023+nul", setString(kTestKey, "Value", std::string(1023, 'a')))) {
        valueCase(harness, "value-1023+nul", true, std::string(1023, 'a'));
    }
    if (harness.reset() &&
        prepare("value-1024-no-nul", setValue(kTestKey, "Value", REG_SZ, std::string(1024, 'b')))) {
        valueCase(harness, "value-1024-no-nul", true, std::string(1024, 'b'));
    }
    if (harness.reset() &&
        prepare("value-1025-no-nul", setValue(kTestKey, "Value", REG_SZ, std::string(1025, 'c')))) {
        valueCase(harness, "value-1025-no-nul", false, "");
    }
    if (harness.reset() &&
        prepare("value-1024+nul", setString(kTestKey, "Value", std::string(1024, 'd')))) {
        valueCase(harness, "value-1024+nul", false, "");
    }
    if (harness.reset() &&
        prepare("value-without-nul", setValue(kTestKey, "Value", REG_SZ, "C:\\Tools"))) {
        valueCase(harness, "value-without-nul", true, "C:\\Tools");
    }
    if (harness.reset() && prepare("value-dword", setValue(kTestKey, "Value", REG_DWORD,
                                                           std::string("\x01\x02\x03\x04", 4)))) {
        valueCase(harness, "value-dword", true, "");
    }
    if (harness.reset() &&
        prepare("value-expand-sz",
                setValue(kTestKey, "Value", REG_EXPAND_SZ, std::string("%WINDIR%\\x") + '\0'))) {
        valueCase(harness, "value-expand-sz", true, "");
    }

    // A first key that exists but refuses reading: the lookup fails like a missing key.
    if (harness.reset()) {
        const LONG created = createLockedKey(kSysInfoKey, pathLine);
        HKEY probe = nullptr;
        const LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSysInfoKey, 0, KEY_READ, &probe);
        if (opened == ERROR_SUCCESS) {
            RegCloseKey(probe);
        }
        if (created != ERROR_SUCCESS) {
            harness.fail("key-refused",
                         "could not create the locked key, error " + std::to_string(created));
        } else if (opened == ERROR_SUCCESS) {
            std::printf("NOTE key-refused: this registry grants KEY_READ despite an empty access "
                        "list, so a key that does not exist is tested instead\n");
            unlockKey(kSysInfoKey);
            harness.reset();
            startCase(harness, "key-refused(absent instead)", "", "", true);
        } else {
            startCase(harness, "key-refused", "", "", true);
        }
        const LONG unlocked = unlockKey(kSysInfoKey);
        if (unlocked != ERROR_SUCCESS && unlocked != ERROR_FILE_NOT_FOUND) {
            harness.fail("key-refused cleanup",
                         "access list not reset, error " + std::to_string(unlocked));
        }
    }
    if (!harness.reset()) {
        harness.fail("cleanup", "could not delete the keys written");
    }
    return harness.finish();
}
