#pragma once

// The control kinds that Qt lacks as they are: shapes and lines drawn behind the controls,
// labels and images that take their clicks, picture boxes and text fields with fixed looks.

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QStyleOptionButton;

namespace novantara::forms {

// A label owns the clicks inside its box, so they never reach the window behind it.
class FormLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

class Shape : public QWidget
{
    Q_OBJECT
public:
    Shape(bool rounded, QColor fill, QColor border, int borderWidth, QWidget *parent);

    QColor fill() const { return fill_; }
    QColor borderColour() const { return border_; }
    int borderWidth() const { return borderWidth_; }
    bool rounded() const { return rounded_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool rounded_;
    QColor fill_;
    QColor border_;
    int borderWidth_;
};

class Line : public QWidget
{
    Q_OBJECT
public:
    // The points are in the parent's coordinates; the widget covers them with the pen.
    Line(QPoint from, QPoint to, QColor colour, int width, QWidget *parent);

    QPoint from() const { return from_; }
    QPoint to() const { return to_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint from_;
    QPoint to_;
    QColor colour_;
    int width_;
};

// Of a picture's variants drawn at 1x up to `finest` times the size, the one that best fits a
// device pixel ratio: the smallest at least as fine as the screen.
int variantScale(qreal devicePixelRatio, int finest);

// Shows a picture at its own size from the top-left corner inside its border, clipped.
class PictureBox : public QFrame
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent);

    void setPicture(const QImage &picture);
    void clear();
    bool hasPicture() const { return !picture_.isNull(); }
    QImage picture() const { return picture_; }
    // Grows or shrinks the box to hold its picture and its border.
    void fitToPicture();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture_;
};

// A picture stretched to fill its box, taking its clicks.
class ImageBox : public FormLabel
{
    Q_OBJECT
public:
    explicit ImageBox(QWidget *parent);
};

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

protected:
    void paintEvent(QPaintEvent *event) override;
    // Enter presses the focused button, as the space bar does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect captionArea(const QStyleOptionButton &option) const;

    // Measured on first paint and kept while caption, font and size stay.
    mutable QFont fitted_;
    mutable QString fittedText_;
    mutable QFont fittedFrom_;
    mutable QSize fittedSize_;
};

// A caption-less group frame whose own surface takes clicks.
class FrameBox : public QFrame
{
    Q_OBJECT
public:
    explicit FrameBox(QWidget *parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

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

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool keepsSelection_ = false;
};

} // namespace novantara::forms
