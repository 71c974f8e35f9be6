#pragma once

// The draw screen: owns the game, shows the last number as two digit pictures and as text,
// and hands every number to the board and the sequence grid through its signals, which the
// window set delivers before the handler goes on.

#include "engine/partita.h"
#include "forms/mainform.h"
#include "screens/draw/chiamate.h"
#include "screens/draw/digitpictures.h"

class QLineEdit;
class QPushButton;

namespace novantara {

namespace forms {
class Announcer;
class PictureBox;
class StatusLine;
} // namespace forms

class Form1 : public forms::MainForm
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    Form1(std::unique_ptr<engine::Partita> partita, QWidget *parent = nullptr);

    // The table the window is built from.
    static std::span<const forms::Control> layout();

    const engine::Partita &partita() const { return *partita_; }

    void Command1_Click(); // Estrai il numero
    void Command4_Click(); // Nuova Partita

    // The clock the screen-reader calls are timed by; a test gives its own.
    void setCallClock(std::function<Chiamate::Clock::time_point()> clock)
    {
        chiamate_ = Chiamate(std::move(clock));
    }

signals:
    void boardCell(int n, const QString &text);
    void sequenceCell(int k, const QString &text);
    void exitRequested();

private:
    void immagini();
    void sequenza_estratti();

    std::unique_ptr<engine::Partita> partita_;
    QLineEdit *text1_;
    QLineEdit *text2_;
    QLineEdit *text3_;
    forms::PictureBox *picture1_;
    forms::PictureBox *picture2_;
    DigitPictures pictures_;      // sized to the inside of the boxes above
    forms::StatusLine *status_;   // the last call, for a screen reader that asks again
    forms::Announcer *announcer_; // speaks each draw to screen readers
    Chiamate chiamate_;           // what it is given to say
};

} // namespace novantara
