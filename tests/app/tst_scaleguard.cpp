#include "app/scaleguard.h"

#include <QTest>

using novantara::app::ScaleGuard;

namespace {

constexpr const char *kNames[] = {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"};

// The three variables, a null value for one not set.
using Settings = QList<QByteArray>;

void set(const Settings &settings)
{
    for (int i = 0; i < 3; ++i) {
        if (settings.at(i).isNull())
            qunsetenv(kNames[i]);
        else
            qputenv(kNames[i], settings.at(i));
    }
}

Settings current()
{
    Settings now;
    for (const char *name : kNames)
        now << (qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    return now;
}

} // namespace

class TestScaleGuard : public QObject
{
    Q_OBJECT

private slots:
    void everyCombinationIsBounded_data();
    void everyCombinationIsBounded();
    void cleanup() { set({{}, {}, {}}); }
};

void TestScaleGuard::everyCombinationIsBounded_data()
{
    QTest::addColumn<Settings>("given");
    QTest::addColumn<Settings>("toQt");  // what Qt is left
    QTest::addColumn<int>("lines");      // on the standard error
    QTest::addColumn<QString>("screen"); // the screen the windows open on: its name,
    QTest::addColumn<int>("place");      // its place among Qt's screens,
    QTest::addColumn<double>("ratio");   // and the ratio Qt gives it with what it was left
    QTest::addColumn<double>("layout");  // the program's own share
    const QByteArray none;

    QTest::newRow("nothing set") << Settings{none, none, none} << Settings{none, none, none} << 0
                                 << "Xvfb" << 0 << 1.0 << 1.0;
    QTest::newRow("QT_SCALE_FACTOR=2")
        << Settings{"2", none, none} << Settings{"2", none, none} << 0 << "Xvfb" << 0 << 2.0 << 1.0;
    QTest::newRow("QT_SCALE_FACTOR=0.75: drawn by the layout")
        << Settings{"0.75", none, none} << Settings{none, none, none} << 0 << "Xvfb" << 0 << 1.0
        << 0.75;
    QTest::newRow("QT_SCALE_FACTOR=9") << Settings{"9", none, none} << Settings{none, none, none}
                                       << 1 << "Xvfb" << 0 << 1.0 << 1.0;

    // A screen's own factor, alone or times the global one.
    QTest::newRow("QT_SCREEN_SCALE_FACTORS=0.5")
        << Settings{none, "0.5", none} << Settings{none, "1", none} << 0 << "Xvfb" << 0 << 1.0
        << 0.5;
    QTest::newRow("QT_SCREEN_SCALE_FACTORS=1e308")
        << Settings{none, "1e308", none} << Settings{none, none, none} << 1 << "Xvfb" << 0 << 1.0
        << 1.0;
    QTest::newRow("QT_SCREEN_SCALE_FACTORS=100")
        << Settings{none, "100", none} << Settings{none, none, none} << 1 << "Xvfb" << 0 << 1.0
        << 1.0;
    QTest::newRow("QT_SCREEN_SCALE_FACTORS=2;x: one bad entry drops them all")
        << Settings{none, "2;x", none} << Settings{none, none, none} << 1 << "Xvfb" << 0 << 1.0
        << 1.0;
    QTest::newRow("QT_SCALE_FACTOR=8 QT_SCREEN_SCALE_FACTORS=8: 64 brought to 8")
        << Settings{"8", "8", none} << Settings{"8", "1", none} << 1 << "Xvfb" << 0 << 8.0 << 1.0;
    // A screen's share below 1, which Qt 6.8 would drop: the screen is handed the product.
    QTest::newRow("QT_SCALE_FACTOR=2 QT_SCREEN_SCALE_FACTORS=0.5: 1")
        << Settings{"2", "0.5", none} << Settings{none, "1", none} << 0 << "Xvfb" << 0 << 1.0
        << 1.0;
    QTest::newRow("QT_SCALE_FACTOR=0.5 QT_SCREEN_SCALE_FACTORS=0.5: 0.25 brought to 0.5")
        << Settings{"0.5", "0.5", none} << Settings{none, "1", none} << 1 << "Xvfb" << 0 << 1.0
        << 0.5;
    // By name and by order: the screen the windows open on has its own entry.
    for (const auto &[name, place, ratio, layout] :
         {std::tuple{"HDMI-1", 1, 1.0, 0.5}, std::tuple{"DP-2", 0, 3.0, 1.0}})
        QTest::newRow(qPrintable(QStringLiteral("by name, on %1").arg(QLatin1String(name))))
            << Settings{none, "HDMI-1=0.5;DP-2=3", none} << Settings{none, "HDMI-1=1;DP-2=3", none}
            << 0 << QString::fromLatin1(name) << place << ratio << layout;
    for (const auto &[place, ratio, layout] : {std::tuple{0, 2.0, 1.0}, std::tuple{1, 1.0, 0.5}})
        QTest::newRow(qPrintable(QStringLiteral("by order, on the screen at %1").arg(place)))
            << Settings{none, "2;0.5", none} << Settings{none, "2;1", none} << 0 << "Xvfb" << place
            << ratio << layout;

    // The font DPI stands for the screen's factor, where no entry names the screen.
    QTest::newRow("QT_FONT_DPI=10000")
        << Settings{none, none, "10000"} << Settings{none, none, none} << 1 << "Xvfb" << 0 << 1.0
        << 1.0;
    QTest::newRow("QT_FONT_DPI=48") << Settings{none, none, "48"} << Settings{none, none, "96"} << 0
                                    << "Xvfb" << 0 << 1.0 << 0.5;
    QTest::newRow("QT_FONT_DPI=96.5: not a whole number")
        << Settings{none, none, "96.5"} << Settings{none, none, none} << 1 << "Xvfb" << 0 << 1.0
        << 1.0;
    QTest::newRow("QT_SCALE_FACTOR=4 QT_FONT_DPI=768: 32 brought to 8")
        << Settings{"4", none, "768"} << Settings{"4", none, "192"} << 1 << "Xvfb" << 0 << 8.0
        << 1.0;
    QTest::newRow("QT_FONT_DPI=192, an entry for another screen")
        << Settings{none, "HDMI-1=3", "192"} << Settings{none, "HDMI-1=3", "192"} << 0 << "Xvfb"
        << 0 << 2.0 << 1.0;

    // What the platform reports, beyond any setting.
    QTest::newRow("the screen reports 16")
        << Settings{none, none, none} << Settings{none, none, none} << 1 << "Xvfb" << 0 << 16.0
        << 0.5;
    QTest::newRow("the screen reports 16, QT_SCALE_FACTOR=0.5")
        << Settings{"0.5", none, none} << Settings{none, none, none} << 0 << "Xvfb" << 0 << 16.0
        << 0.5;
}

void TestScaleGuard::everyCombinationIsBounded()
{
    // Whatever the settings and the screen, Qt is left factors of 1 to 8 and the program draws
    // the rest, 0.5 to 8 in all; every value dropped or brought to the bound says so once.
    QFETCH(Settings, given);
    QFETCH(Settings, toQt);
    QFETCH(int, lines);
    QFETCH(QString, screen);
    QFETCH(int, place);
    QFETCH(double, ratio);
    QFETCH(double, layout);
    set(given);
    const ScaleGuard guard;
    QCOMPARE(current(), toQt);
    QList<QByteArray> said = guard.lines();
    const double scale = guard.layoutScale(screen, place, ratio, &said);
    QCOMPARE(said.size(), lines);
    for (const QByteArray &line : said)
        QVERIFY2(line.startsWith("novantara: ") && !line.contains('\n'), line.constData());
    QCOMPARE(scale, layout);
    const double total = scale * ratio;
    QVERIFY(total >= ScaleGuard::kSmallest && total <= ScaleGuard::kLargest);
}

QTEST_APPLESS_MAIN(TestScaleGuard)
#include "tst_scaleguard.moc"
