#include "info/sysinfo/sysinfo.h"

#include "common/appinfo.h"

#include <algorithm>
#include <array>
#include <exception>

namespace novantara::info {

namespace {

constexpr const char *kSysInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char *kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";

// Closes the key on every way out, the no-data error included.
class OpenKey
{
public:
    OpenKey(SysInfoPlatform &platform, RegKey key) : platform_(platform), key_(key) {}
    OpenKey(const OpenKey &) = delete;
    OpenKey &operator=(const OpenKey &) = delete;
    ~OpenKey() { platform_.closeKey(key_); }

    RegKey handle() const { return key_; }

private:
    SysInfoPlatform &platform_;
    RegKey key_;
};

} // namespace

bool GetKeyValue(SysInfoPlatform &platform, RegRoot KeyRoot, const std::string &KeyName,
                 const std::string &SubKeyRef, std::string &KeyVal)
{
    RegKey handle = 0;
    if (platform.openKey(KeyRoot, KeyName, kKeyRead, handle) != kErrorSuccess) {
        KeyVal.clear();
        return false;
    }
    const OpenKey key(platform, handle);

    std::array<char, kValueBufferSize> buffer{};
    std::uint32_t type = kRegNone;
    std::uint32_t size = buffer.size();
    // A size beyond the buffer means the data did not fit, whatever the status claims:
    // a clipped path would name another file.
    if (platform.queryValue(key.handle(), SubKeyRef, type, buffer, size) != kErrorSuccess ||
        size > buffer.size()) {
        KeyVal.clear();
        return false;
    }
    if (size == 0) {
        KeyVal.clear();
        throw SysInfoError("registry value " + SubKeyRef + " has no data");
    }

    // The text ends at its terminator, or after all n bytes when there is none. It also ends
    // at an inner NUL: the file test and the start see only that much of a C string, and
    // must see the same path as the one built from the text.
    const auto data = std::span(buffer).first(size);
    const std::string text(data.begin(), std::ranges::find(data, '\0'));

    // Only plain strings name a program or a folder; for any other type the text is empty,
    // which cannot start and so ends in the message.
    KeyVal = type == kRegSz ? text : std::string();
    return true;
}

void StartSysInfo(SysInfoPlatform &platform)
{
    try {
        std::string path;
        if (GetKeyValue(platform, kHkeyLocalMachine, kSysInfoKey, "PATH", path)) {
            if (platform.startProgram(path)) {
                return;
            }
        } else if (GetKeyValue(platform, kHkeyLocalMachine, kLocationKey, "MSINFO", path)) {
            const std::string file = path + "\\MSINFO32.EXE";
            // Quoted, so that a folder with blanks in its name starts this very file and not a
            // program named after the folder name's first word.
            if (platform.fileExists(file) && platform.startProgram('"' + file + '"')) {
                return;
            }
        }
    } catch (const std::exception &) {
        // Whatever failed, the operator is told the tool is unavailable.
    }
    platform.showMessage(kTitle, kUnavailableMessage);
}

} // namespace novantara::info
