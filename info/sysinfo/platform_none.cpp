#include "info/sysinfo/sysinfo.h"

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

namespace novantara::info {

namespace {

// Words split at blanks outside double quotes, the quotes dropped, as a Windows program
// name and its arguments would be read.
std::vector<std::string> splitCommandLine(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) {
                words.push_back(std::exchange(word, {}));
            }
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

// Without a registry both lookups fail, so the launcher always ends in the message here.
class NoRegistryPlatform final : public SysInfoPlatform
{
public:
    explicit NoRegistryPlatform(MessageBoxFn showMessage) : showMessage_(std::move(showMessage)) {}

    RegStatus openKey(RegRoot, const std::string &, std::uint32_t, RegKey &) override
    {
        return kErrorFileNotFound;
    }

    RegStatus queryValue(RegKey, const std::string &, std::uint32_t &, std::span<char>,
                         std::uint32_t &) override
    {
        return kErrorFileNotFound;
    }

    void closeKey(RegKey) override {}

    bool fileExists(const std::string &path) override
    {
        std::error_code error;
        const auto status = std::filesystem::status(path, error);
        return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
    }

    bool startProgram(const std::string &commandLine) override
    {
        std::vector<std::string> words = splitCommandLine(commandLine);
        if (words.empty()) {
            return false;
        }
        std::vector<char *> argv;
        for (std::string &word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        // Not waited for: the child stays a zombie until this program ends, which is the price
        // of not watching it.
        pid_t child = 0;
        return posix_spawn(&child, argv.front(), nullptr, nullptr, argv.data(), environ) == 0;
    }

    void showMessage(const std::string &title, const std::string &text) override
    {
        showMessage_(title, text);
    }

private:
    MessageBoxFn showMessage_;
};

} // namespace

std::unique_ptr<SysInfoPlatform> makeSysInfoPlatform(MessageBoxFn showMessage)
{
    if (!showMessage) {
        throw std::invalid_argument(
            "makeSysInfoPlatform: this platform needs the UI's message box");
    }
    return std::make_unique<NoRegistryPlatform>(std::move(showMessage));
}

} // namespace novantara::info
