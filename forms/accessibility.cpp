#include "forms/accessibility.h"

#include "forms/picturebox.h"
#include "forms/textbox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>

namespace novantara::forms {

namespace {

constexpr const char *kTableProperty = "novantara_cellTable";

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
        if (t == QAccessible::Name)
            if (const CellTable *table = cellTable())
                return table->cellName(number());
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

// A place in the table, holding its text box: readers say the row and the column when the
// focus comes to a box in another one.
class TableCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    TableCellAccessible(CellTable *table, int n) : table_(table), n_(n) {}

    QAccessibleInterface *box() const
    {
        QLineEdit *cell = table_ ? table_->cell(n_) : nullptr;
        return cell ? QAccessible::queryAccessibleInterface(cell) : nullptr;
    }

    bool isValid() const override { return table_ && table_->cell(n_); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        const QAccessibleInterface *b = box();
        return b ? b->window() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(table_.data());
    }
    QAccessibleInterface *child(int index) const override { return index == 0 ? box() : nullptr; }
    int childCount() const override { return 1; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child == box() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *b = box();
        return b && b->rect().contains(x, y) ? b : nullptr;
    }
    QString text(QAccessible::Text) const override { return QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const QAccessibleInterface *b = box();
        return b ? b->rect() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        const QAccessibleInterface *b = box();
        QAccessible::State s;
        s.invisible = !b || b->state().invisible;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return (n_ - 1) % CellTable::kColumns; }
    int rowIndex() const override { return (n_ - 1) / CellTable::kColumns; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<CellTable> table_;
    int n_;
};

// The table over the cells: it stands in the cells' place among their parent's children.
class CellTableAccessible : public QAccessibleObject, public QAccessibleTableInterface
{
public:
    explicit CellTableAccessible(CellTable *table) : QAccessibleObject(table) {}

    CellTable *cells() const { return static_cast<CellTable *>(object()); }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(cells()->parent());
    }
    int childCount() const override { return CellTable::kCount; }
    QAccessibleInterface *child(int index) const override
    {
        return QAccessible::accessibleInterface(cells()->cellId(index + 1));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int n = 1; n <= CellTable::kCount; ++n)
            if (QAccessible::accessibleInterface(cells()->cellId(n)) == child)
                return n - 1;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int n = 1; n <= CellTable::kCount; ++n)
            if (QAccessibleInterface *cell = child(n - 1); cell && cell->rect().contains(x, y))
                return cell;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? cells()->name() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const QWidget *first = cells()->cell(1);
        s.invisible = !first || !first->isVisible();
        return s;
    }
    QRect rect() const override
    {
        QRect all;
        for (int n = 1; n <= CellTable::kCount; ++n)
            if (QAccessibleInterface *cell = child(n - 1))
                all |= cell->rect();
        return all;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this)
                                                : nullptr;
    }

    // --- table
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return child(row * CellTable::kColumns + column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return CellTable::kColumns; }
    int rowCount() const override { return CellTable::kCount / CellTable::kColumns; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}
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

// A notice holds one line of text: its sentence, read when the notice appears. Changing it
// is no event of its own.
class NoticeAccessible : public QAccessibleWidget
{
public:
    explicit NoticeAccessible(Notice *notice) : QAccessibleWidget(notice, QAccessible::Notification)
    {}

    Announcer *announcer() const { return static_cast<Announcer *>(widget()->parentWidget()); }
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::accessibleInterface(announcer()->textId()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child == this->child(0) ? 0 : -1;
    }
};

class NoticeTextAccessible : public QAccessibleInterface
{
public:
    explicit NoticeTextAccessible(Announcer *announcer) : announcer_(announcer) {}

    bool isValid() const override { return !announcer_.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return announcer_ ? announcer_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return announcer_ ? QAccessible::queryAccessibleInterface(announcer_->notice()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && announcer_ ? announcer_->sentence() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<Announcer> announcer_;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Asked once per class up the object's chain; each interface answers for its own class.
    if (className == QLatin1String(TextBox::staticMetaObject.className()))
        return new TextBoxAccessible(static_cast<QLineEdit *>(object));
    if (className == QLatin1String(CellTable::staticMetaObject.className()))
        return new CellTableAccessible(static_cast<CellTable *>(object));
    if (className == QLatin1String(PictureBox::staticMetaObject.className()))
        return new PictureBoxAccessible(static_cast<PictureBox *>(object));
    if (className == QLatin1String(Notice::staticMetaObject.className()))
        return new NoticeAccessible(static_cast<Notice *>(object));
    if (className == QLatin1String(Announcer::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::StatusBar);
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

void filter(QAccessibleEvent *event)
{
    if ((speakable(event->type()) && inHiddenWindow(event)) || caretOrSelectionElsewhere(event))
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

Notice::Notice(QWidget *parent) : QWidget(parent) {}

Announcer::Announcer(QWidget *parent)
    : QWidget(parent), notice_(new Notice(this)),
      textId_(QAccessible::registerAccessibleInterface(new NoticeTextAccessible(this)))
{
    installAccessibleInterfaces();
    // Never shown: readers learn of each notice from the event alone, and nothing that is
    // shown with the window can make them speak an old one again.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

Announcer::~Announcer()
{
    QAccessible::deleteAccessibleInterface(textId_);
}

void Announcer::announce(const QString &sentence)
{
    if (!window()->isVisible())
        return;
    sentence_ = sentence;
    // Readers speak a notification when it is said to appear, with the text it holds then.
    QAccessibleEvent shown(notice_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

CellTable::CellTable(const QString &name, std::span<QLineEdit *const> cells, CellName cellName)
    : QObject(cells.front()->parent()), name_(name), cellName_(cellName)
{
    installAccessibleInterfaces();
    for (int n = 1; n <= kCount && n <= int(cells.size()); ++n) {
        QLineEdit *cell = cells[std::size_t(n - 1)];
        cells_[std::size_t(n)] = cell;
        cell->setProperty(kTableProperty, QVariant::fromValue(static_cast<QObject *>(this)));
        told_[std::size_t(n)] = cellName_(n, cell->text());
        connect(cell, &QLineEdit::textChanged, this, [this, n] { textChanged(n); });
        // Cells go before their table when the window is destroyed.
        connect(cell, &QObject::destroyed, this, [this, n] { cells_[std::size_t(n)] = nullptr; });
        places_[std::size_t(n)] =
            QAccessible::registerAccessibleInterface(new TableCellAccessible(this, n));
    }
    cells.front()->window()->installEventFilter(this);
}

CellTable::~CellTable()
{
    for (int n = 1; n <= kCount; ++n)
        if (places_[std::size_t(n)])
            QAccessible::deleteAccessibleInterface(places_[std::size_t(n)]);
}

QAccessible::Id CellTable::cellId(int n) const
{
    return n >= 1 && n <= kCount ? places_[std::size_t(n)] : 0;
}

QLineEdit *CellTable::cell(int n) const
{
    return n >= 1 && n <= kCount ? cells_[std::size_t(n)] : nullptr;
}

QString CellTable::cellName(int n) const
{
    const QLineEdit *c = cell(n);
    return c ? cellName_(n, c->text()) : QString();
}

int CellTable::numberOf(const QObject *cell) const
{
    for (int n = 1; n <= kCount; ++n)
        if (cells_[std::size_t(n)] == cell)
            return n;
    return 0;
}

CellTable *CellTable::of(const QObject *cell)
{
    return cell ? qobject_cast<CellTable *>(cell->property(kTableProperty).value<QObject *>())
                : nullptr;
}

void CellTable::textChanged(int n)
{
    // A hidden window's cells are told when it shows, all at once.
    if (cell(n)->window()->isVisible())
        sendName(n);
}

void CellTable::sendName(int n)
{
    if (!cell(n))
        return;
    QString name = cellName(n);
    if (name == told_[std::size_t(n)])
        return;
    told_[std::size_t(n)] = std::move(name);
    QAccessibleEvent event(cell(n), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

bool CellTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && cell(1) && watched == cell(1)->window())
        for (int n = 1; n <= kCount; ++n)
            sendName(n);
    return QObject::eventFilter(watched, event);
}

void quietHiddenWindows()
{
    static const bool installed = (next = QAccessible::installUpdateHandler(&filter), true);
    Q_UNUSED(installed);
}

} // namespace novantara::forms
