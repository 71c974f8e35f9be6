#pragma once

// The board: cell n shows n once n has come out in the current game.

#include "forms/gridform.h"

namespace novantara {

class Form2 : public forms::GridForm
{
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);
};

} // namespace novantara
