#include "forms/mainform.h"

#include "forms/look.h"
#include "forms/placement.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

namespace novantara::forms {

MainForm::MainForm(const MainFormLayout &form, QWidget *parent)
    : QMainWindow(parent), surface_(new QWidget(this)),
      info_(menuBar()->addAction(QStringLiteral("Info")))
{
    setWindowTitle(QString::fromUtf8(kCaptionPrefix) + QString::fromUtf8(form.caption));
    info_->setObjectName(QString::fromUtf8(form.menuName));
    auto *menuKey = new QAction(this);
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    menuKey->setAutoRepeat(false);
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, &MainForm::menuKey);
    surface_->setObjectName(QStringLiteral("surface"));
    surface_->setAutoFillBackground(true);
    QPalette pal = surface_->palette();
    pal.setColor(QPalette::Window, systemColour(SysColour::Face));
    surface_->setPalette(pal);
    setCentralWidget(surface_);
    if (form.textBoxLook)
        giveTextBoxLook(surface_, *form.textBoxLook);
    build(surface_, form.controls);
    connect(info_, &QAction::triggered, this, &MainForm::aboutRequested);

    const QRect client = toPixels({0, 0}, form.clientSize);
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    // The menu bar's real height is known only once the layout has run.
    if (layout()) {
        layout()->activate();
        resize(width(), height() + client.height() - surface_->height());
    }
    centre(this);
}

void MainForm::menuKey()
{
    // Qt's menu bar enters and leaves its menu mode on Alt alone: it watches for the override
    // that announces the press, then for the release. A key event reports the modifiers as
    // they are after it, so the press is made without Alt and the release with it.
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    press.ignore();
    QCoreApplication::sendEvent(this, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(this, &release);
}

void MainForm::switchOnClick(const char *button, Screen target)
{
    connect(control<QPushButton>(button), &QPushButton::clicked, this,
            [this, target] { emit switchRequested(target); });
}

} // namespace novantara::forms
