#pragma once

// The About window: title, version and what the program does, and a button that starts the
// system information tool where the platform has one.

#include "forms/layout.h"
#include "info/sysinfo/sysinfo.h"

#include <QDialog>
#include <memory>
#include <span>

namespace novantara {

class FrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit FrmAbout(QWidget *parent = nullptr);
    // For tests: the registry, program start and message box to use.
    explicit FrmAbout(std::unique_ptr<info::SysInfoPlatform> platform, QWidget *parent = nullptr);
    ~FrmAbout() override;

    // The table the window is built from.
    static std::span<const forms::Control> layout();

    void cmdOK_Click();
    void cmdSysInfo_Click();

private:
    void setUp();
    void Form_Load();

    std::unique_ptr<info::SysInfoPlatform> platform_;
};

} // namespace novantara
