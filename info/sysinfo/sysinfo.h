#pragma once

// Starts the system information tool for the About window's "System Info..." button, over a
// SysInfoPlatform. SystemPlatform is this build's operating system for all of it but the
// message box, which belongs to the user interface that derives from it.

#include "info/sysinfo/sysinfoplatform.h"

#include <stdexcept>
#include <string>

namespace novantara::info {

inline constexpr std::size_t kValueBufferSize = 1024;
inline constexpr const char *kUnavailableMessage = "System Information Is Unavailable At This Time";

// A value that exists but holds no data: StartSysInfo turns it into the message.
class SysInfoError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads the value SubKeyRef of the key KeyName under KeyRoot into KeyVal; false when the key
// or the value is missing or unreadable or does not fit 1024 bytes. Throws SysInfoError
// for a value with no data.
bool GetKeyValue(SysInfoPlatform &platform, RegRoot KeyRoot, const std::string &KeyName,
                 const std::string &SubKeyRef, std::string &KeyVal);

// Starts the system information tool, or shows the message when it cannot.
void StartSysInfo(SysInfoPlatform &platform);

} // namespace novantara::info
