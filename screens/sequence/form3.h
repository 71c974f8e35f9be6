#pragma once

// The draw order: cell k shows the k-th number of the current game.

#include "forms/gridform.h"

namespace novantara {

class Form3 : public forms::GridForm
{
    Q_OBJECT
public:
    explicit Form3(QWidget *parent = nullptr);

    // The table the window is built from.
    static std::span<const forms::Control> layout();
};

} // namespace novantara
