#pragma once

// The system-information launcher's platform, faked: a registry with one value per key, a file
// system of named files, and programs that start when their exact path is known.
// Nothing is set up by default, so every lookup fails and the launcher shows its message.

#include "info/sysinfo/sysinfo.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace novantara::testing {

using info::kErrorAccessDenied;
using info::kErrorFileNotFound;
using info::kErrorMoreData;
using info::kErrorSuccess;
using info::kHkeyLocalMachine;
using info::kKeyRead;
using info::kRegSz;
using info::RegKey;
using info::RegRoot;
using info::RegStatus;
using info::SysInfoPlatform;

constexpr const char *kSysInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char *kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr RegStatus kErrorInvalidHandle = 6;

// One key of the fake registry as a test sets it up: its one value, or why it cannot be read.
struct Stored
{
    enum State { Absent, Refused, WithoutValue, WithValue };
    State state = Absent;
    std::uint32_t type = kRegSz;
    // The value's bytes as stored; strings in UTF-16, as the wide registry calls keep them.
    QByteArray data;
    // A size the fake reports with success instead of the data's own.
    std::optional<std::uint32_t> claimedSize;
};

inline Stored absent()
{
    return {};
}
inline Stored withState(Stored::State state)
{
    Stored stored;
    stored.state = state;
    return stored;
}
inline Stored refused()
{
    return withState(Stored::Refused);
}
inline Stored withoutValue()
{
    return withState(Stored::WithoutValue);
}
inline Stored raw(std::uint32_t type, const QByteArray &data)
{
    Stored stored = withState(Stored::WithValue);
    stored.type = type;
    stored.data = data;
    return stored;
}
// Text as the registry's UTF-16 bytes, without a terminator.
inline QByteArray utf16(const QString &text)
{
    return {reinterpret_cast<const char *>(text.utf16()), text.size() * 2};
}
// A string as the registry stores it, terminator included.
inline Stored sz(const QString &text)
{
    return raw(kRegSz, utf16(text + QChar(u'\0')));
}

// A registry with one value per key, a file system of named files, and programs that start
// when their exact path is known. Every call is recorded.
class FakePlatform final : public SysInfoPlatform
{
public:
    using Messages = std::vector<std::pair<std::string, std::string>>;

    struct Key
    {
        std::string name;
        std::string valueName;
        Stored stored;
    };
    std::vector<Key> keys;
    std::set<std::string> files;
    std::set<std::string> programs;

    struct Start
    {
        std::string program;
        std::string arguments;
        bool operator==(const Start &) const = default;
    };

    std::vector<std::string> opened;
    std::vector<std::string> tested;
    std::vector<Start> started;
    // Shared, so that a test can read them after the window that owned the platform is gone.
    std::shared_ptr<Messages> messages = std::make_shared<Messages>();
    std::map<RegKey, std::string> openHandles;
    int badCloses = 0;

    RegStatus openKey(RegRoot root, const std::string &keyName, std::uint32_t access,
                      RegKey &key) override
    {
        opened.push_back(keyName);
        if (root != kHkeyLocalMachine) {
            return kErrorInvalidHandle;
        }
        const Key *found = find(keyName);
        if (found == nullptr || found->stored.state == Stored::Absent) {
            return kErrorFileNotFound;
        }
        // Like a normal user's view of the machine hive: read, never write.
        if (found->stored.state == Stored::Refused || (access & ~kKeyRead) != 0) {
            return kErrorAccessDenied;
        }
        key = nextHandle_++;
        openHandles.emplace(key, keyName);
        return kErrorSuccess;
    }

    RegStatus queryValue(RegKey key, const std::string &valueName, std::uint32_t &type,
                         std::span<char16_t> data, std::uint32_t &size) override
    {
        const auto handle = openHandles.find(key);
        if (handle == openHandles.end()) {
            return kErrorInvalidHandle;
        }
        const Key *found = find(handle->second);
        if (found->stored.state != Stored::WithValue || found->valueName != valueName) {
            return kErrorFileNotFound;
        }
        const Stored &stored = found->stored;
        type = stored.type;
        const auto length = static_cast<std::uint32_t>(stored.data.size());
        if (!stored.claimedSize && length > data.size_bytes()) {
            size = length;
            return kErrorMoreData;
        }
        std::memcpy(data.data(), stored.data.constData(),
                    std::min<std::size_t>(length, data.size_bytes()));
        size = stored.claimedSize.value_or(length);
        return kErrorSuccess;
    }

    void closeKey(RegKey key) override
    {
        if (openHandles.erase(key) == 0) {
            ++badCloses;
        }
    }

    bool fileExists(const std::string &path) override
    {
        tested.push_back(path);
        return files.contains(path);
    }

    bool startProgram(const std::string &program, const std::string &arguments) override
    {
        if (!programs.contains(program)) {
            return false;
        }
        started.push_back({program, arguments});
        return true;
    }

    void showMessage(const std::string &title, const std::string &text) override
    {
        messages->emplace_back(title, text);
    }

    void setUp(const Stored &first, const Stored &second)
    {
        keys = {{kSysInfoKey, "PATH", first}, {kLocationKey, "MSINFO", second}};
    }

private:
    const Key *find(const std::string &name) const
    {
        const auto key = std::ranges::find(keys, name, &Key::name);
        return key == keys.end() ? nullptr : &*key;
    }

    RegKey nextHandle_ = 0x100;
};

} // namespace novantara::testing
