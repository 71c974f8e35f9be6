#include "info/sysinfo/sysinfo.h"

#include <utility>
#include <vector>

#include <windows.h>

namespace novantara::info {

namespace {

// Predefined roots are sign-extended LONG values, as HKEY_LOCAL_MACHINE is on 64-bit Windows.
HKEY rootHandle(RegRoot root)
{
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

class Win32Platform final : public SysInfoPlatform
{
public:
    explicit Win32Platform(MessageBoxFn showMessage) : showMessage_(std::move(showMessage)) {}

    RegStatus openKey(RegRoot root, const std::string &keyName, std::uint32_t access,
                      RegKey &key) override
    {
        HKEY opened = nullptr;
        const LONG status = RegOpenKeyExA(rootHandle(root), keyName.c_str(), 0, access, &opened);
        if (status == ERROR_SUCCESS) {
            key = reinterpret_cast<RegKey>(opened);
        }
        return status;
    }

    RegStatus queryValue(RegKey key, const std::string &valueName, std::uint32_t &type,
                         std::span<char> data, std::uint32_t &size) override
    {
        DWORD valueType = REG_NONE;
        DWORD byteCount = static_cast<DWORD>(data.size());
        const LONG status =
            RegQueryValueExA(reinterpret_cast<HKEY>(key), valueName.c_str(), nullptr, &valueType,
                             reinterpret_cast<BYTE *>(data.data()), &byteCount);
        type = valueType;
        size = byteCount;
        return status;
    }

    void closeKey(RegKey key) override { RegCloseKey(reinterpret_cast<HKEY>(key)); }

    bool fileExists(const std::string &path) override
    {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    bool startProgram(const std::string &commandLine) override
    {
        // CreateProcessA may write into the command line it is given.
        std::vector<char> line(commandLine.begin(), commandLine.end());
        line.push_back('\0');
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION process{};
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process)) {
            return false;
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }

    void showMessage(const std::string &title, const std::string &text) override
    {
        if (showMessage_) {
            showMessage_(title, text);
            return;
        }
        // Without an owner window only a task-modal box keeps the program's windows waiting.
        MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK | MB_TASKMODAL);
    }

private:
    MessageBoxFn showMessage_;
};

} // namespace

std::unique_ptr<SysInfoPlatform> makeSysInfoPlatform(MessageBoxFn showMessage)
{
    return std::make_unique<Win32Platform>(std::move(showMessage));
}

} // namespace novantara::info
