#pragma once

// Starts the system information tool for the About window's "System Info..." button, over a
// SysInfoPlatform. SystemPlatform is this build's operating system for all of it but the
// message box, which belongs to the user interface that derives from it.

#include "info/sysinfo/sysinfoplatform.h"

#include <stdexcept>
#include <string>

namespace novantara::info {

// In characters: the registry's strings are UTF-16, two bytes a character.
inline constexpr std::size_t kValueBufferSize = 1024;
inline constexpr const char *kUnavailableMessage = "System Information Is Unavailable At This Time";

// A value that exists but holds no data: StartSysInfo turns it into the message.
class SysInfoError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads the value SubKeyRef of the key KeyName under KeyRoot into KeyVal, in UTF-8; false when
// the key or the value is missing or unreadable or does not fit 1024 characters. Throws
// SysInfoError for a value with no data.
bool GetKeyValue(SysInfoPlatform &platform, RegRoot KeyRoot, const std::string &KeyName,
                 const std::string &SubKeyRef, std::string &KeyVal);

// Starts the system information tool, or shows the message when it cannot. The PATH value
// names one program: the whole value, or the quoted part at its start, which may be followed
// by the tool's arguments. That file is started and no other.
void StartSysInfo(SysInfoPlatform &platform);

} // namespace novantara::info
