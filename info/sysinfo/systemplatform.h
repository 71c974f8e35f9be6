#pragma once

#include "info/sysinfo/sysinfoplatform.h"

namespace novantara::info {

// The operating system this build was made for: the Windows registry and process start, or,
// elsewhere, no registry (both lookups fail) and a program start without a shell.
class SystemPlatform : public SysInfoPlatform
{
public:
    RegStatus openKey(RegRoot root, const std::string &keyName, std::uint32_t access,
                      RegKey &key) override;
    RegStatus queryValue(RegKey key, const std::string &valueName, std::uint32_t &type,
                         std::span<char16_t> data, std::uint32_t &size) override;
    void closeKey(RegKey key) override;
    bool fileExists(const std::string &path) override;
    bool startProgram(const std::string &program, const std::string &arguments) override;
};

} // namespace novantara::info
