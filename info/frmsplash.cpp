#include "info/frmsplash.h"

#include "common/appinfo.h"
#include "forms/dialogframe.h"
#include "forms/formbuilder.h"
#include "forms/framebox.h"
#include "forms/imagebox.h"
#include "forms/placement.h"
#include "info/logopicture.h"

#include <QKeyEvent>
#include <QLabel>

namespace novantara {

namespace {

using forms::Align;
using forms::Kind;

constexpr forms::Twips kClientSize{7932, 4944};
constexpr forms::Font kNotice{"Arial", 8.4};

// Rows lie front to back.
// One row per control, as the layout reads. lblCopyright lies in front of lblCompany, 45 twips
// into it: in the face colour it would look the same opaque, but would cut off the tops of the
// second line's letters.
// clang-format off
constexpr forms::Control kControls[] = {
    {.name = "imgLogo", .kind = Kind::Image, .at = {360, 795}, .size = {1815, 2385}, .container = "Frame1"},
    {.name = "lblCopyright", .kind = Kind::Label, .at = {4560, 3060}, .size = {2415, 255}, .text = "Programma libero per la tombola", .font = kNotice, .transparent = true, .wrap = true, .container = "Frame1"},
    {.name = "lblCompany", .kind = Kind::Label, .at = {4560, 3270}, .size = {2415, 255}, .text = "in famiglia e in parrocchia", .font = kNotice, .wrap = true, .container = "Frame1"},
    {.name = "lblWarning", .kind = Kind::Label, .at = {150, 3660}, .size = {6855, 195}, .text = "Un numero alla volta, a caso tra quelli non ancora usciti: buon divertimento.", .font = kNotice, .wrap = true, .container = "Frame1"},
    {.name = "lblVersion", .kind = Kind::Label, .at = {5592, 2700}, .size = {1272, 288}, .text = "Version 1.1", .font = {"Arial", 12, true}, .align = Align::Right, .autoSize = true, .container = "Frame1"},
    {.name = "lblPlatform", .kind = Kind::Label, .at = {5844, 2340}, .size = {1008, 360}, .text = "Win 98", .font = {"Arial", 15.6, true}, .align = Align::Right, .autoSize = true, .container = "Frame1"},
    {.name = "lblproductname", .kind = Kind::Label, .at = {2520, 1140}, .size = {4320, 756}, .text = "Product", .font = {"Arial", 32.4, true}, .autoSize = true, .container = "Frame1"},
    {.name = "lblCompanyProduct", .kind = Kind::Label, .at = {2352, 708}, .size = {2784, 420}, .text = "La tombola di", .font = {"Arial", 18, true}, .autoSize = true, .container = "Frame1"},
    {.name = "Frame1", .kind = Kind::Frame, .at = {150, 60}, .size = {7080, 4050}},
};
// clang-format on

static_assert(forms::isWellFormed(kControls));

} // namespace

std::span<const forms::Control> FrmSplash::layout()
{
    return kControls;
}

FrmSplash::FrmSplash(QWidget *parent) : QFrame(parent), surface_(new QWidget(this))
{
    // No title bar, no task-bar button; the raised panel stands for the fixed dialog border.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    const QRect client = forms::toPixels({0, 0}, kClientSize);
    const int border = frameWidth();
    surface_->setObjectName(QStringLiteral("surface"));
    surface_->setGeometry(border, border, client.width(), client.height());
    setFixedSize(client.width() + 2 * border, client.height() + 2 * border);
    setFocusPolicy(Qt::StrongFocus);
    forms::takeFocusAsFirstWindow(*this);

    forms::build(surface_, kControls, forms::Stacking::FrontToBack);
    auto *imgLogo = forms::control<forms::ImageBox>(surface_, "imgLogo");
    imgLogo->setPixmap(QPixmap::fromImage(logoPicture(imgLogo->devicePixelRatioF())));
    imgLogo->setAccessibleName(logoName());
    connect(forms::control<forms::FrameBox>(surface_, "Frame1"), &forms::FrameBox::clicked, this,
            &FrmSplash::Frame1_Click);

    // Key preview: every key reaches the window, whatever holds the focus.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    Form_Load();
    // Without a title bar the window has no caption for a screen reader to say.
    setAccessibleName(QString::fromUtf8(kTitle));
    // The frame holds the focus and says what to do, so that readers present it after the
    // window: Orca 48 reads a focused window's texts but never its description.
    auto *frame = forms::control<forms::FrameBox>(surface_, "Frame1");
    frame->setAccessibleDescription(QStringLiteral("Premere un tasto per iniziare"));
    frame->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(frame);
    forms::centre(this);
}

void FrmSplash::Form_Load()
{
    auto *version = forms::control<QLabel>(surface_, "lblVersion");
    version->setText(QStringLiteral("Version ") + QString::fromUtf8(kVersion));
    forms::fitToText(version);
    auto *product = forms::control<QLabel>(surface_, "lblproductname");
    product->setText(QString::fromUtf8(kTitle));
    forms::fitToText(product);
}

void FrmSplash::Frame1_Click()
{
    dismiss();
}

void FrmSplash::Form_KeyPress()
{
    dismiss();
}

void FrmSplash::dismiss()
{
    // Keys already queued behind the first one must not dismiss a second time.
    if (dismissed_)
        return;
    dismissed_ = true;
    emit dismissed();
}

bool FrmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return event->isAccepted();
    }
    return QFrame::eventFilter(watched, event);
}

void FrmSplash::keyPressEvent(QKeyEvent *event)
{
    // Only keys that type a character on the design's platform: Shift alone, arrows, function
    // keys and Delete type nothing there, and Alt with a letter is a menu key, not a character.
    // Esc, Enter, Tab and Backspace do type one.
    if (event->text().isEmpty() || event->key() == Qt::Key_Delete ||
        (event->modifiers() & Qt::AltModifier)) {
        event->ignore();
        return;
    }
    event->accept();
    Form_KeyPress();
}

} // namespace novantara
