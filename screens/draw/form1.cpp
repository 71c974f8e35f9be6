/*
 * Builds the draw window from a table of controls and runs the game from its buttons. A draw
 * changes the game first, then copies the result outwards: text boxes, board signal, digit
 * pictures, sequence signal, status line and finally the spoken call. A new game clears the same
 * places in one pass. The game object holds the state and the handlers read it back after each
 * change, so nothing here keeps a second copy of the numbers.
 */
#include "screens/draw/form1.h"

#include "common/appinfo.h"
#include "forms/announcer.h"
#include "forms/layout.h"
#include "forms/picturebox.h"
#include "forms/statusline.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace novantara {

namespace {

using forms::Align;
using forms::Font;
using forms::Kind;
using forms::rgb;
using forms::sys;
using forms::SysColour;

constexpr Font kTitleFont{"Wide Latin", 16.2};
constexpr Font kFooterFont{"Wide Latin", 9};
constexpr Font kCommandFont{"Arial Black", 10.2};
constexpr Font kCaptionFont{"Verdana", 7.2};
constexpr Font kReadoutFont{"MS Sans Serif", 7.8, true};
constexpr auto kDesktop = sys(SysColour::Desktop);
// What a screen reader calls the picture boxes; the digit they show follows.
constexpr const char *kDecine = "Decine";
constexpr const char *kUnita = "Unità";

// One row per control, as the layout reads.
// clang-format off
constexpr forms::Control kControls[] = {
    {.name = "Label2", .kind = Kind::Label, .at = {1920, 120}, .size = {6012, 492}, .text = kTitle, .font = kTitleFont, .back = rgb(0xFFFF80), .align = Align::Centre},
    {.name = "Shape2", .kind = Kind::RoundedRect, .at = {1920, 840}, .size = {6012, 4812}, .back = rgb(0xFF8000), .fore = rgb(0x008000), .border = 3},
    {.name = "Picture1", .kind = Kind::PictureBox, .at = {2400, 1320}, .size = {2532, 3828}, .back = rgb(0xFFFFFF), .accessibleName = kDecine},
    {.name = "Picture2", .kind = Kind::PictureBox, .at = {4920, 1320}, .size = {2532, 3828}, .back = rgb(0xFFFFFF), .accessibleName = kUnita},
    {.name = "Label3", .kind = Kind::Label, .at = {1920, 7080}, .size = {6012, 252}, .text = "Buon divertimento a tutti!", .font = kFooterFont, .back = rgb(0xFFC080), .align = Align::Centre},
    {.name = "Command5", .kind = Kind::ColourButton, .at = {8520, 1080}, .size = {1212, 612}, .text = "Esci", .font = kCommandFont, .back = rgb(0xFF0000)},
    {.name = "Command4", .kind = Kind::ColourButton, .at = {8520, 1800}, .size = {1212, 612}, .text = "Nuova Partita", .font = kCommandFont, .back = rgb(0x80FF80)},
    {.name = "Shape3", .kind = Kind::RoundedRect, .at = {8520, 2520}, .size = {1212, 852}, .back = rgb(0xFFE0C0), .fore = kDesktop, .border = 3},
    {.name = "Label4", .kind = Kind::Label, .at = {8640, 2640}, .size = {972, 372}, .text = "Tot. Num. Estratti", .font = kCaptionFont, .align = Align::Centre, .transparent = true, .wrap = true, .buddy = "Text2"},
    {.name = "Text2", .kind = Kind::TextBox, .at = {8760, 3000}, .size = {732, 288}, .text = " ", .font = kReadoutFont, .fore = sys(SysColour::WindowText), .align = Align::Centre},
    {.name = "Shape4", .kind = Kind::RoundedRect, .at = {8520, 3480}, .size = {1212, 852}, .back = rgb(0xFFFF80), .fore = kDesktop, .border = 3},
    {.name = "Label5", .kind = Kind::Label, .at = {8640, 3600}, .size = {972, 372}, .text = "Penultimo Estratto", .font = kCaptionFont, .align = Align::Centre, .transparent = true, .wrap = true, .buddy = "Text3"},
    {.name = "Text3", .kind = Kind::TextBox, .at = {8760, 3960}, .size = {732, 288}, .text = " ", .font = kReadoutFont, .fore = rgb(0x0000FF), .align = Align::Centre},
    {.name = "Shape1", .kind = Kind::RoundedRect, .at = {8520, 4440}, .size = {1212, 852}, .back = rgb(0xFFFF80), .fore = kDesktop, .border = 3},
    {.name = "Label1", .kind = Kind::Label, .at = {8640, 4560}, .size = {972, 372}, .text = "Ultimo Estratto", .font = kCaptionFont, .align = Align::Centre, .transparent = true, .wrap = true, .buddy = "Text1"},
    {.name = "Text1", .kind = Kind::TextBox, .at = {8760, 4920}, .size = {732, 288}, .text = " ", .font = kReadoutFont, .fore = rgb(0xFF0000), .align = Align::Centre},
    {.name = "Command3", .kind = Kind::Button, .at = {8520, 5400}, .size = {1212, 612}, .text = "Sequenza Num. Estratti"},
    {.name = "Command2", .kind = Kind::Button, .at = {8520, 6120}, .size = {1212, 612}, .text = "Tabellone"},
    {.name = "Command1", .kind = Kind::Button, .at = {8520, 6840}, .size = {1212, 612}, .text = "Estrai il numero"},
};
// clang-format on

static_assert(forms::isWellFormed(kControls));

// Used for digits, totals and numbers alike, so the boxes, the signals and the spoken status write
// them the same way.
QString testo(int n)
{
    return QString::number(n);
}

// What a screen reader's status bar command reads, and what "where am I" adds on the draw
// button: the last call, as it is said at a steady pace.
void dichiara(forms::StatusLine *status, const engine::Partita &partita)
{
    // Tested first, so that numero() is not read for a game without a draw.
    if (partita.totale() == 0) {
        status->setText(QStringLiteral("Nessun numero estratto"), QString());
        return;
    }
    // The leading space lets one ending serve both texts: for 24 as the twelfth number they are
    // "Ultimo estratto 24, totale 12" and "Estratto il 24, totale 12". Taking the ending from
    // Chiamate::totale keeps the status in step with the spoken call.
    const QString stato = QStringLiteral(" ") + testo(partita.numero()) +
                          Chiamate::totale(partita.totale(), partita.piena());
    status->setText(QStringLiteral("Ultimo estratto") + stato,
                    QStringLiteral("Estratto il") + stato);
}

// What the box shows, after its name: "Decine, 4", "Unità, vuoto".
void nomina(forms::PictureBox *box, int cifra)
{
    // Any negative cifra means an empty box. Zero cannot serve for that, since it is a digit with
    // a picture of its own.
    box->setSpokenContent(cifra < 0 ? QStringLiteral("vuoto") : testo(cifra));
}

// The inside of a picture box in the pictures' own pixels, the part of them that is decoded:
// below a scale of 1 the box draws them smaller.
QSize pictureArea(const forms::PictureBox *box)
{
    // Division undoes the layout scale: at 0.75, an inside 101 wide comes from 134.67 picture
    // pixels. Rounding up to 135 keeps the last partly covered column in the decoded area.
    const double scale = forms::layoutScale();
    const QSize inside = box->contentsRect().size();
    return {int(std::ceil(inside.width() / scale)), int(std::ceil(inside.height() / scale))};
}

} // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const forms::Control> Form1::layout()
{
    return kControls;
}

Form1::Form1(QWidget *parent) : Form1(std::make_unique<engine::Partita>(), parent) {}

// Takes ownership of partita, which must not be null: the body reads it at once. Members are
// initialised in the order the class declares them, and pictureArea(picture1_) relies on this, as
// picture1_ must be set before pictures_. One area serves both boxes because the table gives
// Picture1 and Picture2 the same size.
Form1::Form1(std::unique_ptr<engine::Partita> partita, QWidget *parent)
    : MainForm({.caption = "Schermata Estrazione", .controls = kControls, .menuName = "Informa"},
               parent),
      partita_(std::move(partita)), text1_(control<QLineEdit>("Text1")),
      text2_(control<QLineEdit>("Text2")), text3_(control<QLineEdit>("Text3")),
      picture1_(control<forms::PictureBox>("Picture1")),
      picture2_(control<forms::PictureBox>("Picture2")), pictures_(pictureArea(picture1_)),
      // Before the announcer, which is a status bar of its own to readers, holding its
      // notices: a reader looking for the window's status bar takes the first that shows.
      status_(new forms::StatusLine(surface(), control<QPushButton>("Command1"))),
      announcer_(new forms::Announcer(surface()))
{
    // The status and the names of the boxes are filled in here, so a screen reader has something
    // to read before the first press.
    dichiara(status_, *partita_);
    nomina(picture1_, -1);
    nomina(picture2_, -1);
    auto *command1 = control<QPushButton>("Command1");
    auto *command2 = control<QPushButton>("Command2");
    auto *command3 = control<QPushButton>("Command3");
    auto *command4 = control<QPushButton>("Command4");
    auto *command5 = control<QPushButton>("Command5");

    connect(command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    // Signal to signal: the button closes nothing itself and leaves the exit to whoever is
    // connected to exitRequested.
    connect(command5, &QPushButton::clicked, this, &Form1::exitRequested);
    switchOnClick("Command2", Screen::Board);
    switchOnClick("Command3", Screen::Sequence);

    // Tab order is set apart from the order of the table, which lists Command5 early and Command1
    // last. Here the draw button comes first and the exit button last.
    forms::setFocusOrder({command1, command2, text1_, picture1_, picture2_, text2_, command3,
                          command4, text3_, command5});
    // With the focus on the draw button, the space bar draws from the start.
    command1->setFocus();
}

// A press on a full game returns before estrai, so no signal is sent and the pictures are not
// loaded again. Otherwise estrai must come first, as numero() and totale() are read after it by
// this handler and by the helpers it calls.
void Form1::Command1_Click()
{
    // Nothing changes on the screen; only a screen reader is told why.
    if (partita_->piena()) {
        announcer_->announce(chiamate_.tuttiUsciti());
        return;
    }
    partita_->estrai();
    const int numero = partita_->numero();
    text1_->setText(testo(partita_->usciti(numero)));
    text2_->setText(testo(partita_->totale()));
    emit boardCell(numero, testo(partita_->usciti(numero)));
    immagini();
    sequenza_estratti();
    dichiara(status_, *partita_);
    // Called once per draw and after it: estratto notes the time of the call and needs the new
    // total. With the ninetieth number piena() is true, and the call also says that all are out.
    announcer_->announce(chiamate_.estratto(numero, partita_->totale(), partita_->piena()));
}

// Relies on Command1_Click having drawn already. registraOrdine comes before the reads of
// sequenza; positions count from 1, so totale is the place of the latest number.
void Form1::sequenza_estratti()
{
    partita_->registraOrdine();
    const int totale = partita_->totale();
    emit sequenceCell(totale, testo(partita_->sequenza(totale)));
    // The first draw has no number before it, and text3_ is left as it was. At the second,
    // sequenza(1) is shown.
    if (totale >= 2)
        text3_->setText(testo(partita_->sequenza(totale - 1)));
}

// Splits the number into tens and units: 47 loads 4 and 7, 90 loads 9 and 0. For 7 the tens box is
// cleared and called "vuoto" rather than showing a zero. Each box passes its own pixel ratio,
// asked again at each draw, so a window moved to another screen gets pictures to suit it.
void Form1::immagini()
{
    const int n = partita_->numero();
    const int decine = n / 10;
    const int unita = n % 10;
    if (decine == 0)
        picture1_->clear();
    else
        picture1_->setPicture(pictures_.load(decine, picture1_->devicePixelRatioF()));
    nomina(picture1_, decine == 0 ? -1 : decine);
    picture2_->setPicture(pictures_.load(unita, picture2_->devicePixelRatioF()));
    nomina(picture2_, unita);
}

// The game is reset before dichiara reads it, or the status would still tell of the old one.
void Form1::Command4_Click()
{
    partita_->nuovaPartita();
    text1_->setText(QString());
    text2_->setText(QString());
    text3_->setText(QString());
    picture1_->clear();
    picture2_->clear();
    nomina(picture1_, -1);
    nomina(picture2_, -1);
    // One loop serves both grids although i means a number for the board and a position for the
    // sequence, since both run from 1 to 90. Cells never filled are cleared too, so the handler
    // need not know how far the game had got.
    for (int i = 1; i <= 90; ++i) {
        emit boardCell(i, QString());
        emit sequenceCell(i, QString());
    }
    dichiara(status_, *partita_);
    // A draw soon after this one repeats the start: "Nuova partita" is 13 characters, so within
    // about 1.9 s (0.6 + 1.3) the next call begins "Nuova partita. Estratto il".
    announcer_->announce(chiamate_.nuovaPartita());
}

} // namespace novantara
