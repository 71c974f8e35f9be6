#include "info/sysinfo/sysinfo.h"

#include "common/appinfo.h"

#include <array>
#include <exception>
#include <optional>
#include <span>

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

// The text up to its first NUL in UTF-8, or nothing for a lone surrogate, which names no file.
std::optional<std::string> toUtf8(std::span<const char16_t> units)
{
    std::string text;
    for (std::size_t i = 0; i < units.size() && units[i] != u'\0'; ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c >= 0xDC00 || i + 1 == units.size() || units[i + 1] < 0xDC00 ||
                units[i + 1] > 0xDFFF) {
                return std::nullopt;
            }
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

struct Command
{
    std::string program;
    std::string arguments;
};

// A value that starts with a quote names the program inside the quotes and may carry
// arguments after them; any other value is the program's path, blanks and all, so that
// "C:\Program Files\..." can never start a "C:\Program.exe".
Command splitPathValue(const std::string &value)
{
    if (!value.starts_with('"')) {
        return {value, {}};
    }
    const std::size_t close = value.find('"', 1);
    if (close == std::string::npos) {
        return {value.substr(1), {}};
    }
    return {value.substr(1, close - 1), value.substr(close + 1)};
}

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

    std::array<char16_t, kValueBufferSize> buffer{};
    constexpr std::uint32_t kBufferBytes = sizeof buffer;
    std::uint32_t type = kRegNone;
    std::uint32_t size = kBufferBytes;
    // A size beyond the buffer means the data did not fit, whatever the status claims:
    // a clipped path would name another file.
    if (platform.queryValue(key.handle(), SubKeyRef, type, buffer, size) != kErrorSuccess ||
        size > kBufferBytes) {
        KeyVal.clear();
        return false;
    }
    if (size == 0) {
        KeyVal.clear();
        throw SysInfoError("registry value " + SubKeyRef + " has no data");
    }

    // The text ends at its terminator, or after all its characters when there is none (an odd
    // last byte is half a character, and dropped). It also ends at an inner NUL: the file test
    // and the start see only that much of a C string, and must see the same path as the one
    // built from the text.
    const std::optional<std::string> text = toUtf8(std::span(buffer).first(size / 2));

    // Only plain strings name a program or a folder; for any other type, or a string that is
    // not text, the text is empty, which cannot start and so ends in the message.
    KeyVal = type == kRegSz && text ? *text : std::string();
    return true;
}

void StartSysInfo(SysInfoPlatform &platform)
{
    try {
        std::string path;
        if (GetKeyValue(platform, kHkeyLocalMachine, kSysInfoKey, "PATH", path)) {
            const Command command = splitPathValue(path);
            if (platform.startProgram(command.program, command.arguments)) {
                return;
            }
        } else if (GetKeyValue(platform, kHkeyLocalMachine, kLocationKey, "MSINFO", path)) {
            const std::string file = path + "\\MSINFO32.EXE";
            if (platform.fileExists(file) && platform.startProgram(file, {})) {
                return;
            }
        }
    } catch (const std::exception &) {
        // Whatever failed, the operator is told the tool is unavailable.
    }
    platform.showMessage(kTitle, kUnavailableMessage);
}

} // namespace novantara::info
