#include "forms/mainform.h"

#include "forms/look.h"

#include <QAction>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

namespace novantara::forms {

MainForm::MainForm(const char *caption, Twips clientSize, std::span<const Control> table,
                   const char *menuName, QWidget *parent, const Control *textBoxLook)
    : QMainWindow(parent), surface_(new QWidget(this)),
      info_(menuBar()->addAction(QStringLiteral("Info")))
{
    setWindowTitle(QString::fromUtf8(caption));
    info_->setObjectName(QString::fromUtf8(menuName));
    // F10 opens the menu bar's one item, as it opens the menus on other desktops.
    info_->setShortcut(QKeySequence(Qt::Key_F10));
    surface_->setObjectName(QStringLiteral("surface"));
    surface_->setAutoFillBackground(true);
    QPalette pal = surface_->palette();
    pal.setColor(QPalette::Window, systemColour(SysColour::Face));
    surface_->setPalette(pal);
    setCentralWidget(surface_);
    if (textBoxLook)
        giveTextBoxLook(surface_, *textBoxLook);
    build(surface_, table);
    connect(info_, &QAction::triggered, this, &MainForm::aboutRequested);

    const QRect client = toPixels({0, 0}, clientSize);
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    // The menu bar's real height is known only once the layout has run.
    if (layout()) {
        layout()->activate();
        resize(width(), height() + client.height() - surface_->height());
    }
    centre(this);
}

void MainForm::switchOnClick(const char *button, Screen target)
{
    connect(control<QPushButton>(button), &QPushButton::clicked, this,
            [this, target] { emit switchRequested(target); });
}

} // namespace novantara::forms
