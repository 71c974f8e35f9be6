#pragma once

#include "info/sysinfo/sysinfo.h"
#include "info/sysinfo/systemplatform.h"

#include <string>

namespace novantara {

// The operating system's services with Qt's blocking message box: one OK button, no icon.
class QtSysInfoPlatform final : public info::SystemPlatform
{
public:
    void showMessage(const std::string &title, const std::string &text) override;
};

} // namespace novantara
