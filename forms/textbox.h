#pragma once

#include <QLineEdit>
#include <QPointer>

namespace novantara::forms {

class FocusRingAround;

class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent);

    // Keep the selection while another control has the focus; showSelection() gives the
    // palette that shows it.
    void setKeepsSelection(bool keep);
    // Gives pal the inactive selection colours of a box that keeps its selection or not.
    static void showSelection(QPalette &pal, bool keep);
    bool keepsSelection() const { return keepsSelection_; }
    // Where the style draws the focus ring's inner line.
    QRect focusRect() const;
    // Where the text's ink lies, with its selection's band or not.
    QRect textInk(bool withSelection) const;
    // The box's font, or a little smaller where the box's fixed margins leave a number up to
    // `largest` too little room (at a small scale), as a too-long label's text is drawn.
    QFont fontHoldingNumbers(int largest) const;

protected:
    // A text that leaves no room for the ring inside gets it around the box.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the line's text goes: the style's contents less the text margins.
    QRect contentsBox() const;
    void placeRing();

    bool keepsSelection_ = false;
    QPointer<FocusRingAround> ring_;
    bool ringAround_ = false; // the text leaves the ring no room inside
};

} // namespace novantara::forms
