#pragma once

#include "info/sysinfo/sysinfo.h"
#include "info/sysinfo/systemplatform.h"

#include <QPointer>
#include <QWidget>
#include <string>

namespace novantara {

// The operating system's services with Qt's blocking message box: one OK button, no icon.
class QtSysInfoPlatform final : public info::SystemPlatform
{
public:
    // The message box belongs to `owner`, or without one to the window active when it opens.
    explicit QtSysInfoPlatform(QWidget *owner = nullptr) : owner_(owner) {}

    void showMessage(const std::string &title, const std::string &text) override;

private:
    QPointer<QWidget> owner_;
};

} // namespace novantara
