#include "info/frmabout.h"

#include "common/appinfo.h"
#include "forms/dialogframe.h"
#include "forms/formbuilder.h"
#include "forms/picturebox.h"
#include "forms/placement.h"
#include "info/logopicture.h"
#include "info/qtsysinfoplatform.h"

#include <QLabel>
#include <QPushButton>

namespace novantara {

namespace {

using forms::Kind;
using forms::rgb;

constexpr forms::Twips kClientSize{6564, 4284};

// One row per control, as the layout reads.
// clang-format off
constexpr forms::Control kControls[] = {
    {.name = "picIcon", .kind = Kind::PictureBox, .at = {240, 240}, .size = {432, 432}, .autoSize = true},
    {.name = "lblTitle", .kind = Kind::Label, .at = {1056, 240}, .size = {5076, 480}, .text = "Application Title", .font = {"Wide Latin", 13.8}, .fore = rgb(0x000000), .wrap = true},
    {.name = "lblVersion", .kind = Kind::Label, .at = {1050, 780}, .size = {3885, 225}, .text = "Version", .font = {"MS Sans Serif", 7.8, true}, .wrap = true},
    {.name = "lblDescription", .kind = Kind::Label, .at = {1176, 1488}, .size = {3768, 564}, .text = "Estrae i numeri della tombola, mostra il tabellone dei numeri usciti, mostra la sequenza di uscita.", .fore = rgb(0x000000), .wrap = true},
    {.name = "Line1", .kind = Kind::Line, .at = {90, 2451}, .fore = rgb(0x808080), .border = 1, .to = {5660, 2451}, .index = 1},
    {.name = "Line1", .kind = Kind::Line, .at = {105, 2466}, .fore = rgb(0xFFFFFF), .border = 2, .to = {5660, 2466}, .index = 0},
    {.name = "lblDisclaimer", .kind = Kind::Label, .at = {252, 2628}, .size = {2160, 828}, .text = "Programma libero, senza alcuna garanzia. Per il gioco in famiglia e in parrocchia.", .fore = rgb(0x000000), .wrap = true},
    {.name = "cmdOK", .kind = Kind::Button, .at = {4245, 2625}, .size = {1260, 345}, .text = "OK"},
    {.name = "cmdSysInfo", .kind = Kind::Button, .at = {4260, 3075}, .size = {1245, 345}, .text = "&System Info..."},
};
// clang-format on

static_assert(forms::isWellFormed(kControls));

} // namespace

std::span<const forms::Control> FrmAbout::layout()
{
    return kControls;
}

// Its message box is owned by this window, whichever window the desktop has made active.
FrmAbout::FrmAbout(QWidget *parent)
    : QDialog(parent), platform_(std::make_unique<QtSysInfoPlatform>(this))
{
    setUp();
}

FrmAbout::FrmAbout(std::unique_ptr<info::SysInfoPlatform> platform, QWidget *parent)
    : QDialog(parent), platform_(std::move(platform))
{
    setUp();
}

void FrmAbout::setUp()
{
    // A fixed dialog with a close box and no task-bar button; on Windows with the thin border
    // of a dialog that cannot be resized, not a sizing one.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    forms::build(this, kControls);

    auto *picIcon = forms::control<forms::PictureBox>(this, "picIcon");
    // A Tab stop: a screen reader must have something to say for it.
    picIcon->setAccessibleName(logoName());
    picIcon->setPicture(logoPicture(picIcon->devicePixelRatioF()));
    picIcon->fitToPicture();
    auto *cmdOK = forms::control<QPushButton>(this, "cmdOK");
    auto *cmdSysInfo = forms::control<QPushButton>(this, "cmdSysInfo");
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &FrmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &FrmAbout::cmdSysInfo_Click);
    forms::setFocusOrder({cmdOK, picIcon, cmdSysInfo});

    setFixedSize(forms::toPixels({0, 0}, kClientSize).size());
    Form_Load();
    forms::centre(this);
    forms::offerCloseOnly(*this);
    cmdOK->setFocus();
}

FrmAbout::~FrmAbout() = default;

void FrmAbout::Form_Load()
{
    const QString title = QString::fromUtf8(kTitle);
    // Set before the accessible name below, which is put together from windowTitle().
    setWindowTitle(QStringLiteral("About ") + title);
    const QString version = QStringLiteral("Version ") + QString::fromUtf8(kVersion);
    forms::control<QLabel>(this, "lblVersion")->setText(version);
    forms::control<QLabel>(this, "lblTitle")->setText(title);
    // Screen readers skip labels this short when the window opens: the version goes with the
    // window's name, which is always read, and its description.
    setAccessibleName(windowTitle() + QStringLiteral(", ") + version);
    setAccessibleDescription(title + QStringLiteral(", ") + version);
}

void FrmAbout::cmdOK_Click()
{
    // With WA_DeleteOnClose Qt defers the deletion to the event loop, so the object still exists
    // when this handler returns.
    close();
}

void FrmAbout::cmdSysInfo_Click()
{
    // Failures need no handling here: StartSysInfo reports them through the platform's
    // showMessage.
    info::StartSysInfo(*platform_);
}

} // namespace novantara
