#include "app/startup.h"
#include "app/windowset.h"
#include "info/frmabout.h"
#include "info/frmsplash.h"
#include "screens/board/form2.h"
#include "screens/draw/form1.h"
#include "screens/sequence/form3.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

using novantara::testing::differing;
using novantara::testing::picture;

namespace {

using Make = std::function<std::unique_ptr<QWidget>()>;

// Where the label's text shows on its window, in the window's device pixels: what changes
// when the text goes.
QRect shownInk(QWidget &window, QLabel &label)
{
    const QImage with = picture(&window);
    const QString text = label.text();
    label.setText(QString());
    const QImage without = picture(&window);
    label.setText(text);
    return differing(with, without);
}

// Where a canvas holds ink: only pixels a quarter covered or more count, as fainter edges of a
// smoothed stroke may not change a colour.
QRect inkOf(const QImage &canvas)
{
    QRect box;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(canvas.pixel(x, y)) >= 64)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Where the label's text would show with nothing in its way, in the window's device pixels:
// drawn as the label draws it, unclipped, on a canvas with room on every side.
QRect wholeInk(QWidget &window, QLabel &label)
{
    const qreal ratio = window.devicePixelRatioF();
    constexpr int margin = 100;
    const QSize room = label.size() + QSize(2 * margin, 2 * margin);
    QImage canvas(room * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.translate(margin, margin);
        p.setFont(label.font());
        p.setPen(Qt::black);
        const int flags =
            int(label.alignment()) | Qt::TextDontClip | (label.wordWrap() ? Qt::TextWordWrap : 0);
        p.drawText(label.contentsRect(), flags, label.text());
    }
    const QPoint at = label.mapTo(&window, QPoint(0, 0)) - QPoint(margin, margin);
    return inkOf(canvas).translated((QPointF(at) * ratio).toPoint());
}

// How much room a text in this font takes when nothing cuts it, in device pixels at this ratio.
QSize inkSize(const QFont &font, const QString &text, qreal ratio)
{
    const QSize room(400, 200);
    QImage canvas(room * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(QPoint(0, 0), room), Qt::AlignCenter | Qt::TextDontClip, text);
    }
    return inkOf(canvas).size();
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

Q_DECLARE_METATYPE(Make)

namespace {

// One _data row for each named window, in a "make" column.
void addWindowRows(std::initializer_list<const char *> names)
{
    const std::pair<const char *, Make> windows[] = {
        {"splash", [] { return std::make_unique<novantara::FrmSplash>(); }},
        {"draw screen", [] { return std::make_unique<novantara::Form1>(); }},
        {"board", [] { return std::make_unique<novantara::Form2>(); }},
        {"sequence", [] { return std::make_unique<novantara::Form3>(); }},
        {"about", [] { return std::make_unique<novantara::FrmAbout>(); }},
    };
    QTest::addColumn<Make>("make");
    for (const char *name : names)
        for (const auto &[known, make] : windows)
            if (std::string_view(known) == name)
                QTest::newRow(name) << make;
}

} // namespace

class TestWholeText : public QObject
{
    Q_OBJECT

private slots:
    void labelsShowTheirWholeText_data();
    void labelsShowTheirWholeText();
    void boxesShowTheirWholeNumbers_data();
    void boxesShowTheirWholeNumbers();
};

void TestWholeText::labelsShowTheirWholeText_data()
{
    addWindowRows({"splash", "draw screen", "board", "sequence", "about"});
}

void TestWholeText::labelsShowTheirWholeText()
{
    // Every line of every label shows whole: nothing in front of it, neither its own box nor
    // the frame that holds it cuts any of its text off.
    QFETCH(Make, make);
    const std::unique_ptr<QWidget> window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    int checked = 0;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty())
            continue;
        const QRect whole = wholeInk(*window, *label);
        const QRect shown = shownInk(*window, *label);
        // A cut takes whole rows or columns off what shows. Where the label lies at a fraction
        // of a device pixel the two drawings may sit a pixel apart, so their sizes are compared.
        QVERIFY2(shown.width() >= whole.width() && shown.height() >= whole.height(),
                 qPrintable(QStringLiteral("%1 \"%2\": text needs %3, shows %4")
                                .arg(label->objectName(), label->text(), describe(whole),
                                     describe(shown))));
        ++checked;
    }
    QVERIFY2(checked > 0, "no label with text to check");
}

void TestWholeText::boxesShowTheirWholeNumbers_data()
{
    // The windows with read-outs or cells.
    addWindowRows({"draw screen", "board", "sequence"});
}

void TestWholeText::boxesShowTheirWholeNumbers()
{
    // The read-outs and the cells hold numbers up to 90: the widest of them shows whole in
    // each, not scrolled or cut by the box's edges.
    QFETCH(Make, make);
    const std::unique_ptr<QWidget> window = make();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const qreal ratio = window->devicePixelRatioF();
    int checked = 0;
    for (QLineEdit *box : window->findChildren<QLineEdit *>()) {
        if (!box->isVisible())
            continue;
        QString widest;
        for (int n = 1; n <= 90; ++n) {
            const QString text = QString::number(n);
            if (widest.isEmpty() || box->fontMetrics().horizontalAdvance(text) >
                                        box->fontMetrics().horizontalAdvance(widest))
                widest = text;
        }
        const QString before = box->text();
        box->setText(QString());
        const QImage without = picture(window.get());
        box->setText(widest);
        box->setCursorPosition(0);
        const QImage with = picture(window.get());
        box->setText(before);
        const QRect shown = differing(with, without);
        const QSize whole = inkSize(box->font(), widest, ratio);
        QVERIFY2(shown.width() >= whole.width() && shown.height() >= whole.height(),
                 qPrintable(QStringLiteral("%1 \"%2\": text needs %3x%4, shows %5")
                                .arg(box->objectName(), widest)
                                .arg(whole.width())
                                .arg(whole.height())
                                .arg(describe(shown))));
        ++checked;
    }
    QVERIFY2(checked > 0, "no box to check");
}

// Started as the program starts, so that the scale factor of the run (QT_SCALE_FACTOR, below 1
// the layout's own) and the faces are the program's.
int main(int argc, char *argv[])
{
    novantara::app::BeforeApplication before(argc, argv);
    QApplication app(before.argc(), before.argv());
    novantara::WindowSet windows;
    novantara::app::startUp(app, windows, before);
    TestWholeText test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_wholetext.moc"
