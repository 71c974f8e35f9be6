#pragma once

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QString>

namespace novantara::forms {

class FocusRingAround;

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
    // What a screen reader says the box shows, after its name ("4", "vuoto"). Read when a
    // reader asks, never announced: a change of picture is no rename for readers to follow.
    void setSpokenContent(const QString &content) { spokenContent_ = content; }
    QString spokenContent() const { return spokenContent_; }
    // What a screen reader calls the box: its name, then what it shows ("Decine, 4").
    QString spokenName() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The focus ring goes around the box, made the first time the box takes the focus.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QImage picture_;
    QPointer<FocusRingAround> ring_;
    QString spokenContent_;
};

} // namespace novantara::forms
