#include "forms/formbuilder.h"

#include "forms/formbutton.h"
#include "forms/formlabel.h"
#include "forms/framebox.h"
#include "forms/imagebox.h"
#include "forms/line.h"
#include "forms/look.h"
#include "forms/picturebox.h"
#include "forms/shape.h"
#include "forms/textbox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <numeric>
#include <string_view>
#include <utility>
#include <vector>

namespace novantara::forms {

namespace {

bool isGraphical(Kind kind)
{
    return kind == Kind::Label || kind == Kind::RoundedRect || kind == Kind::Rectangle ||
           kind == Kind::Line || kind == Kind::Image;
}

Qt::Alignment alignment(Align align)
{
    switch (align) {
    case Align::Centre:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

void setColour(QWidget *w, QPalette::ColorRole role, Colour c)
{
    if (!c.set)
        return;
    QPalette pal = w->palette();
    pal.setColor(role, colour(c));
    w->setPalette(pal);
}

// A label's text lies on its own background, or, for a transparent one, on what is behind it.
QWidget *makeLabel(const Control &c, Colour behind, QWidget *parent)
{
    auto *label = new FormLabel(QString::fromUtf8(c.text), parent);
    label->setFont(font(c.font));
    label->setWordWrap(c.wrap);
    label->setAlignment(alignment(c.align) | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(!c.transparent);
    const Colour back = c.back.set ? c.back : sys(SysColour::Face);
    setColour(label, QPalette::Window, back);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, textColour(c.fore.set ? c.fore : sys(SysColour::ButtonText),
                                                  c.transparent ? behind : back));
    label->setPalette(pal);
    return label;
}

// What a text box shows in its colours. A box whose look its surface already gives it keeps
// no palette of its own.
QPalette textBoxPalette(const Control &c, QPalette pal)
{
    const Colour back = c.back.set ? c.back : sys(SysColour::Window);
    pal.setColor(QPalette::Base, colour(back));
    pal.setColor(QPalette::Text,
                 textColour(c.fore.set ? c.fore : sys(SysColour::WindowText), back));
    TextBox::showSelection(pal, c.keepSelection);
    return pal;
}

QWidget *makeTextBox(const Control &c, QWidget *parent)
{
    auto *box = new TextBox(parent);
    box->setText(QString::fromUtf8(c.text));
    if (const QFont f = font(c.font); box->font() != f)
        box->setFont(f);
    box->setAlignment(alignment(c.align) | Qt::AlignVCenter);
    if (const QPalette pal = textBoxPalette(c, box->palette()); pal != box->palette())
        box->setPalette(pal);
    // textBoxPalette gave it the colours that show a kept selection.
    box->setKeepsSelection(c.keepSelection);
    return box;
}

QWidget *makeButton(const Control &c, QWidget *parent)
{
    auto *button = new FormButton(QString::fromUtf8(c.text), parent);
    button->setFont(font(c.font));
    if (c.kind == Kind::ColourButton && c.back.set) {
        QPalette pal = button->palette();
        pal.setColor(QPalette::Button, colour(c.back));
        pal.setColor(QPalette::ButtonText, textColour(sys(SysColour::ButtonText), c.back));
        button->setPalette(pal);
    }
    return button;
}

// What shows behind a transparent label: the fill of the frontmost shape behind it that holds
// its whole box, or the surface.
Colour behind(std::span<const Control> table, std::size_t row, Stacking stacking)
{
    const Control &label = table[row];
    const auto holds = [&](const Control &s) {
        return (s.kind == Kind::RoundedRect || s.kind == Kind::Rectangle) && s.back.set &&
               std::string_view(s.container ? s.container : "") ==
                   std::string_view(label.container ? label.container : "") &&
               s.at.x <= label.at.x && s.at.y <= label.at.y &&
               label.at.x + label.size.x <= s.at.x + s.size.x &&
               label.at.y + label.size.y <= s.at.y + s.size.y;
    };
    Colour found = sys(SysColour::Face);
    // Rows behind the label, from back to front.
    const bool laterInFront = stacking == Stacking::BackToFront;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::size_t r = laterInFront ? i : table.size() - 1 - i;
        if (r == row)
            break;
        if (holds(table[r]))
            found = table[r].back;
    }
    return found;
}

QWidget *makeControl(const Control &c, Colour behind, QWidget *parent)
{
    switch (c.kind) {
    case Kind::Label:
        return makeLabel(c, behind, parent);
    case Kind::RoundedRect:
    case Kind::Rectangle:
        return new Shape(c.kind == Kind::RoundedRect, colour(c.back), colour(c.fore),
                         scaledWidth(c.border), parent);
    case Kind::Line:
        return new Line(toPixels(c.at), toPixels(c.to), colour(c.fore), scaledWidth(c.border),
                        parent);
    case Kind::Image:
        return new ImageBox(parent);
    case Kind::PictureBox: {
        auto *box = new PictureBox(parent);
        setColour(box, QPalette::Window, c.back.set ? c.back : sys(SysColour::Face));
        return box;
    }
    case Kind::TextBox:
        return makeTextBox(c, parent);
    case Kind::Button:
    case Kind::ColourButton:
        return makeButton(c, parent);
    case Kind::Frame:
        return new FrameBox(parent);
    }
    return nullptr;
}

} // namespace

QString objectName(const char *name, int index)
{
    QString result = QString::fromUtf8(name);
    if (index >= 0)
        result += QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
    return result;
}

void missingControl(const QWidget *surface, const QString &name, const char *kind)
{
    const QWidget *window = surface->window();
    throw TableError(QStringLiteral("%1: no %2 named %3")
                         .arg(window->objectName().isEmpty()
                                  ? QString::fromUtf8(window->metaObject()->className())
                                  : window->objectName(),
                              QString::fromUtf8(kind), name)
                         .toStdString());
}

void giveTextBoxLook(QWidget *surface, const Control &like)
{
    surface->setPalette(textBoxPalette(like, surface->palette()));
    surface->setFont(font(like.font));
}

void build(QWidget *surface, std::span<const Control> table, Stacking stacking)
{
    std::vector<QWidget *> made(table.size(), nullptr);
    const auto make = [&](std::size_t row, QWidget *parent) {
        const Control &c = table[row];
        const bool seeThrough = c.kind == Kind::Label && c.transparent;
        QWidget *w = makeControl(c, seeThrough ? behind(table, row, stacking) : Colour{}, parent);
        w->setObjectName(objectName(c.name, c.index));
        if (c.kind != Kind::Line)
            w->setGeometry(toPixels(c.at, c.size));
        if (c.autoSize && c.kind == Kind::Label)
            fitToText(static_cast<QLabel *>(w));
        else if (c.wrap && c.kind == Kind::Label)
            fitToBox(static_cast<QLabel *>(w));
        if (isGraphical(c.kind))
            w->setFocusPolicy(Qt::NoFocus);
        if (c.accessibleName) {
            QString name = QString::fromUtf8(c.accessibleName);
            if (c.index >= 0)
                name += QLatin1Char(' ') + QString::number(c.index);
            w->setAccessibleName(name);
        }
        made[row] = w;
    };
    const auto frameNamed = [&](const char *name) -> QWidget * {
        for (std::size_t row = 0; row < table.size(); ++row)
            if (table[row].kind == Kind::Frame && std::string_view(table[row].name) == name)
                return made[row];
        return nullptr;
    };

    // Frames first, wherever their rows stand, so that what they hold can be placed in them.
    for (std::size_t row = 0; row < table.size(); ++row)
        if (table[row].kind == Kind::Frame)
            make(row, surface);
    for (std::size_t row = 0; row < table.size(); ++row) {
        const Control &c = table[row];
        if (c.kind == Kind::Frame)
            continue;
        QWidget *parent = c.container ? frameNamed(c.container) : surface;
        if (!parent)
            throw TableError(QStringLiteral("%1 is held by %2, which is no frame of its table")
                                 .arg(objectName(c.name, c.index), QString::fromUtf8(c.container))
                                 .toStdString());
        make(row, parent);
    }

    // The stacking, in one pass from back to front: Qt paints later siblings in front, and each
    // control raised ends in front of those raised before it. The layout draws shapes, lines,
    // labels and images behind every other control, frames in between; within each of those
    // layers the rows give the order.
    const auto layer = [](Kind kind) {
        return isGraphical(kind) ? 0 : kind == Kind::Frame ? 1 : 2;
    };
    std::vector<std::size_t> backToFront(table.size());
    std::iota(backToFront.begin(), backToFront.end(), std::size_t{0});
    if (stacking == Stacking::FrontToBack)
        std::reverse(backToFront.begin(), backToFront.end());
    std::stable_sort(backToFront.begin(), backToFront.end(), [&](std::size_t a, std::size_t b) {
        return layer(table[a].kind) < layer(table[b].kind);
    });
    for (const std::size_t row : backToFront)
        made[row]->raise();

    // Captions are tied to what they name once both exist, whatever the rows' order.
    for (std::size_t row = 0; row < table.size(); ++row)
        if (table[row].buddy && table[row].kind == Kind::Label)
            static_cast<QLabel *>(made[row])->setBuddy(control<QWidget>(surface, table[row].buddy));
}

void setFocusOrder(std::initializer_list<QWidget *> order)
{
    setFocusOrder(std::span(order.begin(), order.size()));
}

void setFocusOrder(std::span<QWidget *const> order)
{
    QWidget *previous = nullptr;
    for (QWidget *w : order) {
        if (previous && w)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void fitToText(QLabel *label)
{
    const QRect before = label->geometry();
    const QSize text = label->fontMetrics().size(Qt::TextSingleLine, label->text());
    const QSize wanted(text.width() + 2 * label->margin(), text.height() + 2 * label->margin());
    QRect after(before.topLeft(), wanted);
    if (label->alignment() & Qt::AlignRight)
        after.moveRight(before.right());
    label->setGeometry(after);
}

// The lines a wrapped text takes in its box's width, and the lines its box holds whole.
namespace {
std::pair<int, int> wrappedLines(const QLabel &label, const QFont &font)
{
    const QFontMetrics metrics(font);
    const QRect box = label.contentsRect();
    const int spacing = std::max(1, metrics.lineSpacing());
    const QRect needed =
        metrics.boundingRect(box, int(label.alignment()) | Qt::TextWordWrap, label.text());
    const int held =
        box.height() > metrics.height() ? (box.height() - metrics.height()) / spacing + 1 : 1;
    return {(needed.height() + spacing / 2) / spacing, held};
}
} // namespace

void fitToBox(QLabel *label)
{
    // A stand-in face, or a size rounded up at a small scale, can push a word onto a line the
    // box does not hold: the text is then drawn a little smaller, as a too-wide caption is.
    const QFont font = shrunkToFit(label->font(), [label](const QFont &f) {
        const auto [needed, held] = wrappedLines(*label, f);
        return needed <= held;
    });
    if (font != label->font())
        label->setFont(font);
}

} // namespace novantara::forms
