#include "info/sysinfo/sysinfo.h"
#include "info/sysinfo/systemplatform.h"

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
// reads its arguments.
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

} // namespace

// Without a registry both lookups fail, so the launcher always ends in the message here.
RegStatus SystemPlatform::openKey(RegRoot, const std::string &, std::uint32_t, RegKey &)
{
    return kErrorFileNotFound;
}

RegStatus SystemPlatform::queryValue(RegKey, const std::string &, std::uint32_t &,
                                     std::span<char16_t>, std::uint32_t &)
{
    return kErrorFileNotFound;
}

void SystemPlatform::closeKey(RegKey) {}

bool SystemPlatform::fileExists(const std::string &path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool SystemPlatform::startProgram(const std::string &program, const std::string &arguments)
{
    if (program.empty()) {
        return false;
    }
    std::vector<std::string> words = splitCommandLine(arguments);
    words.insert(words.begin(), program);
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // Not waited for: the child stays a zombie until this program ends, which is the price
    // of not watching it.
    pid_t child = 0;
    return posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

} // namespace novantara::info
