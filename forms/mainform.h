#pragma once

// The frame shared by the three main windows: a caption, a menu bar whose single "Info" item
// acts at once, and a fixed surface of the given client size on which the table is built.
// A main window only asks for a switch or the About window; the window set decides.

#include "common/appinfo.h"
#include "forms/layout.h"

#include <QMainWindow>
#include <span>

class QAction;

namespace novantara::forms {

// A main window as its screen's tables describe it.
struct MainFormLayout
{
    const char *caption = nullptr; // the screen's own name, after kCaptionPrefix
    std::span<const Control> controls;
    const char *menuName = "Info"; // the object name of the "Info" menu
    Twips clientSize = kMainClientSize;
    // The look the surface gives the text boxes (giveTextBoxLook), if any.
    const Control *textBoxLook = nullptr;
};

class MainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainForm(const MainFormLayout &form, QWidget *parent = nullptr);

    QWidget *surface() const { return surface_; }
    QAction *infoAction() const { return info_; }

    template <class T> T *control(const char *name, int index = -1) const;

signals:
    void switchRequested(novantara::Screen target);
    void aboutRequested();

protected:
    // Connects a switching button of the table to its target.
    void switchOnClick(const char *button, Screen target);

private:
    // F10 does what Alt alone does: the menu bar's menu mode, with "Info" highlighted; Enter
    // runs it and Esc leaves.
    void menuKey();

    QWidget *surface_;
    QAction *info_;
};

} // namespace novantara::forms

#include "forms/formbuilder.h"

template <class T> T *novantara::forms::MainForm::control(const char *name, int index) const
{
    return forms::control<T>(surface_, name, index);
}
