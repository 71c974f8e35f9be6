#pragma once

// The board: cell n shows n once n has come out in the current game.

#include "forms/gridform.h"

namespace novantara {

class Form2 : public forms::GridForm
{
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);

    // The table the window is built from.
    static std::span<const forms::Control> layout();
};

} // namespace novantara
