#pragma once

// Builds a window's controls from its layout table and finds them again by name.

#include "forms/layout.h"

#include <QString>
#include <QWidget>
#include <initializer_list>
#include <span>
#include <stdexcept>

class QLabel;

namespace novantara::forms {

// A mistake in a window's table or in a lookup of its controls; it names the control.
class TableError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Creates every control of the table on `surface`, parented to it (or to its Frame), with its
// object name, geometry and look. Labels, shapes, lines and images are stacked behind the
// other controls; within each group the table's order gives the stacking. Throws TableError
// for a table that isWellFormed() refuses.
void build(QWidget *surface, std::span<const Control> table,
           Stacking stacking = Stacking::BackToFront);

// Gives `surface` the palette and font of the text box `like`, so that text boxes built on it
// that look alike hold no copy of their own.
void giveTextBoxLook(QWidget *surface, const Control &like);

QString objectName(const char *name, int index = -1);

[[noreturn]] void missingControl(const QWidget *surface, const QString &name, const char *kind);

// The control of that name and index, of kind T; throws TableError when the surface has none.
template <class T> T *control(const QWidget *surface, const char *name, int index = -1)
{
    const QString wanted = objectName(name, index);
    if (T *found = surface->findChild<T *>(wanted))
        return found;
    missingControl(surface, wanted, T::staticMetaObject.className());
}

// Chains the keyboard focus through the widgets in the order given.
void setFocusOrder(std::initializer_list<QWidget *> order);
void setFocusOrder(std::span<QWidget *const> order);

// A label sized to its one-line text keeps the edge that its alignment names.
void fitToText(QLabel *label);
// A wrapped label whose text needs more lines than its box holds gets a smaller font.
void fitToBox(QLabel *label);

} // namespace novantara::forms
