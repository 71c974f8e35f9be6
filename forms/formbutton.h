#pragma once

#include <QFont>
#include <QPointer>
#include <QPushButton>
#include <QString>

class QStyleOptionButton;

namespace novantara::forms {

class FocusRingAround;

// A push button whose caption wraps at word boundaries, as long captions need in a small box.
// A caption that would run past the focus rectangle in the button's font is painted in the
// largest smaller size that keeps it inside, as the layout's narrower faces did.
class FormButton : public QPushButton
{
    Q_OBJECT
public:
    FormButton(const QString &text, QWidget *parent);

    // Where the style draws the focus rectangle.
    QRect focusRect() const;
    // The font the caption is painted in.
    QFont captionFont() const;
    // Where the caption's ink may lie, pressed or not.
    QRect captionInk() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Enter presses the focused button, as the space bar does.
    void keyPressEvent(QKeyEvent *event) override;
    // A caption that leaves no room for the ring inside gets it around the button.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int captionRoom(const QStyleOptionButton &option) const;
    QRect captionArea(const QStyleOptionButton &option) const;
    // The rectangle the caption is laid out in, pressed or not.
    QRect captionPlace(const QStyleOptionButton &option, const QFont &font, bool pressed) const;

    QPointer<FocusRingAround> ring_;
    bool ringAround_ = false; // the caption leaves the ring no room inside
};

} // namespace novantara::forms
