#pragma once

#include "forms/formlabel.h"

namespace novantara::forms {

// A picture stretched to fill its box, taking its clicks.
class ImageBox : public FormLabel
{
    Q_OBJECT
public:
    explicit ImageBox(QWidget *parent);
};

} // namespace novantara::forms
