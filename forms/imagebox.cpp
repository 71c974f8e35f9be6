/*
 * Sets up a label that scales its pixmap without keeping proportions.
 */
#include "forms/imagebox.h"

namespace novantara::forms {

ImageBox::ImageBox(QWidget *parent) : FormLabel(parent)
{
    setScaledContents(true);
}

} // namespace novantara::forms
