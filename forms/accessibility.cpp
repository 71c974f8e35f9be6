#include "forms/accessibility.h"

#include "forms/celltable.h"
#include "forms/picturebox.h"
#include "forms/textbox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QStyle>

namespace novantara::forms {

namespace {

// A text box tells its whole text as one run with its look, as Orca reads what it speaks run
// by run: Qt's own line edit gives empty runs, and the reader drops the last character. A
// cell of a table sits in a table cell, which tells its row and column.
class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface
{
public:
    explicit TextBoxAccessible(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText)
    {}

    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
    CellTable *cellTable() const { return CellTable::of(edit()); }
    int number() const
    {
        const CellTable *t = cellTable();
        return t ? t->numberOf(edit()) : 0;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->text();
        if (const CellTable *table = cellTable()) {
            if (t == QAccessible::Name)
                return table->cellName(number());
            // Orca's "where am I" on a text box says its name and description, not the
            // table cell around it, which tells the row and the column on each move.
            if (t == QAccessible::Description)
                return CellTable::cellPlace(number());
        }
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value)
            edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessibleInterface *parent() const override
    {
        if (const CellTable *table = cellTable())
            return QAccessible::accessibleInterface(table->cellId(number()));
        return QAccessibleWidget::parent();
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        switch (t) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface *>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface *>(this);
        default:
            return QAccessibleWidget::interface_cast(t);
        }
    }

    // --- text
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !edit()->hasSelectedText())
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = *startOffset + int(edit()->selectedText().size());
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return QString();
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }

    QRect characterRect(int offset) const override
    {
        const QString all = edit()->text();
        if (offset < 0 || offset >= all.size())
            return QRect();
        // Where the box lays its one line out: inside its frame and Qt's 2-pixel margin,
        // placed by its alignment.
        const QFontMetrics fm(edit()->font());
        const int frame = edit()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const QRect inside = edit()->rect().adjusted(frame + 2, frame, -frame - 2, -frame);
        const int width = fm.horizontalAdvance(all);
        int left = inside.left();
        if (edit()->alignment() & Qt::AlignHCenter)
            left += (inside.width() - width) / 2;
        else if (edit()->alignment() & Qt::AlignRight)
            left = inside.right() - width;
        const QRect r(left + fm.horizontalAdvance(all.left(offset)),
                      inside.top() + (inside.height() - fm.height()) / 2,
                      fm.horizontalAdvance(all.mid(offset, 1)), fm.height());
        return QRect(edit()->mapToGlobal(r.topLeft()), r.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}

    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        *startOffset = 0;
        *endOffset = length;
        const QFont f = edit()->font();
        const QPalette pal = edit()->palette();
        const auto css = [](const QColor &c) {
            return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
        };
        const Qt::Alignment align = edit()->alignment();
        const QString justification = (align & Qt::AlignHCenter) ? QStringLiteral("center")
                                      : (align & Qt::AlignRight) ? QStringLiteral("right")
                                                                 : QStringLiteral("left");
        QString out =
            QStringLiteral("font-family:%1;font-size:%2pt;color:%3;background-color:"
                           "%4;text-align:%5;")
                .arg(f.family())
                .arg(f.pointSizeF())
                .arg(css(pal.color(QPalette::Text)), css(pal.color(QPalette::Base)), justification);
        if (f.bold())
            out += QStringLiteral("font-weight:bold;");
        return out;
    }

    // --- editable text
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        QString all = edit()->text();
        all.replace(startOffset, endOffset - startOffset, text);
        edit()->setText(all);
    }
};

// A plain container: as Qt's, except that cells of a table are reached through their table.
class ContainerAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QList<QObject *> children() const
    {
        QList<QObject *> out;
        for (QObject *o : widget()->children()) {
            if (auto *w = qobject_cast<QWidget *>(o)) {
                if (w->isWindow())
                    continue;
                if (CellTable *table = CellTable::of(w)) {
                    if (!out.contains(table))
                        out.append(table);
                    continue;
                }
                out.append(w);
            }
        }
        return out;
    }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QObject *> all = children();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all[index])
                                                : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(children().indexOf(child->object())) : -1;
    }
};

// A picture box says its name and what it shows, as it is asked.
class PictureBoxAccessible : public QAccessibleWidget
{
public:
    explicit PictureBoxAccessible(PictureBox *box) : QAccessibleWidget(box, QAccessible::Border) {}

    QString text(QAccessible::Text t) const override
    {
        const QString base = QAccessibleWidget::text(t);
        const QString content = static_cast<PictureBox *>(widget())->spokenContent();
        if (t != QAccessible::Name || content.isEmpty())
            return base;
        return base.isEmpty() ? content : base + QStringLiteral(", ") + content;
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Asked once per class up the object's chain; each interface answers for its own class.
    if (className == QLatin1String(TextBox::staticMetaObject.className()))
        return new TextBoxAccessible(static_cast<QLineEdit *>(object));
    if (className == QLatin1String(PictureBox::staticMetaObject.className()))
        return new PictureBoxAccessible(static_cast<PictureBox *>(object));
    if (className == QLatin1String("QWidget") && object->metaObject() == &QWidget::staticMetaObject)
        return new ContainerAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

bool speakable(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::ValueChanged:
    case QAccessible::Alert:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextAttributeChanged:
    case QAccessible::TextColumnChanged:
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove:
    case QAccessible::SelectionWithin:
        return true;
    default:
        return false;
    }
}

bool inHiddenWindow(QAccessibleEvent *event)
{
    QObject *object = event->object();
    if (!object)
        if (QAccessibleInterface *iface = event->accessibleInterface())
            object = iface->object();
    const auto *widget = qobject_cast<QWidget *>(object);
    return widget && !widget->window()->isVisible();
}

// The handler that was there before ours; none means the platform's bridge.
QAccessible::UpdateHandler next = nullptr;

// The caret and the selection matter in the box that has the focus only. A box's selection
// changes as the focus leaves it (dropped, or kept), and readers would speak "not selected"
// over the control that takes the focus; a read-out's caret moves with each draw.
bool caretOrSelectionElsewhere(QAccessibleEvent *event)
{
    return (event->type() == QAccessible::TextSelectionChanged ||
            event->type() == QAccessible::TextCaretMoved) &&
           qobject_cast<QLineEdit *>(event->object()) &&
           event->object() != QApplication::focusWidget();
}

// Qt tells readers of a main window's activation twice: from the activation itself, and from a
// state change that carries the state of the moment before it. Orca takes that stale
// "deactivated", which comes first as the focus returns from its find dialog, for the focus
// leaving, and its find then searches nothing.
bool activationStateChange(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::StateChanged)
        return false;
    const auto *widget = qobject_cast<QWidget *>(event->object());
    return widget && widget->isWindow() &&
           static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().active;
}

void filter(QAccessibleEvent *event)
{
    if ((speakable(event->type()) && inHiddenWindow(event)) || caretOrSelectionElsewhere(event) ||
        activationStateChange(event))
        return;
    if (next) {
        next(event);
        return;
    }
    // Qt hands events to the bridge only while no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&filter);
}

} // namespace

void installAccessibleInterfaces()
{
    // Qt keeps one copy of a factory however often it is installed.
    QAccessible::installFactory(&factory);
}

void quietHiddenWindows()
{
    static const bool installed = (next = QAccessible::installUpdateHandler(&filter), true);
    Q_UNUSED(installed);
}

} // namespace novantara::forms
