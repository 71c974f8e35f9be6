#pragma once

// Builds a window's controls from its layout table and finds them again by name.

#include "forms/layout.h"

#include <QString>
#include <QWidget>
#include <initializer_list>
#include <span>

class QLabel;

namespace novantara::forms {

// Creates every control of the table on `surface`, parented to it (or to its Frame), with its
// object name, geometry and look. Labels, shapes, lines and images are stacked behind the
// other controls; within each group the table's order gives the stacking.
void build(QWidget *surface, std::span<const Control> table,
           Stacking stacking = Stacking::BackToFront);

QString objectName(const char *name, int index = -1);

template <class T> T *control(const QWidget *surface, const char *name, int index = -1)
{
    return surface->findChild<T *>(objectName(name, index));
}

// Chains the keyboard focus through the widgets in the order given.
void setFocusOrder(std::initializer_list<QWidget *> order);

// A label sized to its one-line text keeps the edge that its alignment names.
void fitToText(QLabel *label);

// Centres a top-level window on the screen it will appear on.
void centre(QWidget *window);

} // namespace novantara::forms
