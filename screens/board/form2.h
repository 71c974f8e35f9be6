#pragma once

// The board: cell n shows n once n has come out in the current game.

#include "forms/gridform.h"

namespace novantara {

class Form2 : public forms::GridForm
{
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);

    // Readies what filling the window's cells needs, before the window is made.
    static void warmUp();
};

} // namespace novantara
