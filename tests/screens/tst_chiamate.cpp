#include "screens/draw/chiamate.h"

#include <QTest>

using novantara::Chiamate;
using namespace std::chrono_literals;

class TestChiamate : public QObject
{
    Q_OBJECT

private slots:
    void eachCallNamesWhatMayNotHaveBeenHeard_data();
    void eachCallNamesWhatMayNotHaveBeenHeard();
};

void TestChiamate::eachCallNamesWhatMayNotHaveBeenHeard_data()
{
    // Each step: "d N" draws N, "f N" draws N as the 90th, "u" presses once all are out, "n"
    // starts a new game; "@ms" is when, from the start. The call of the last step is checked.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("call");
    QTest::newRow("one draw") << QStringList{"d 42 @0"} << "Estratto il 42, totale 1";
    QTest::newRow("two presses far apart")
        << QStringList{"d 73 @0", "d 79 @10000"} << "Estratto il 79, totale 2";
    QTest::newRow("two presses 300 ms apart")
        << QStringList{"d 73 @0", "d 79 @300"} << "Estratti il 73 e il 79, totale 2";
    QTest::newRow("a burst") << QStringList{"d 24 @0", "d 71 @10", "d 5 @20"}
                             << "Estratti il 24, il 71 e il 5, totale 3";
    // Once a slow voice has got past a number, that number was heard: a steady pace of calls
    // does not pile them up.
    QTest::newRow("past the number, before the total")
        << QStringList{"d 73 @0", "d 79 @2100"} << "Estratto il 79, totale 2";
    QTest::newRow("cut inside the number")
        << QStringList{"d 73 @0", "d 79 @1900"} << "Estratti il 73 e il 79, totale 2";
    QTest::newRow("a steady quick pace")
        << QStringList{"d 1 @0", "d 2 @2100", "d 3 @4200", "d 4 @6300"}
        << "Estratto il 4, totale 4";
    // A burst heard in one call: the numbers of the last call, carried again, carry theirs.
    QTest::newRow("a burst of ten")
        << QStringList{"d 1 @0",  "d 2 @10", "d 3 @20", "d 4 @30", "d 5 @40",
                       "d 6 @50", "d 7 @60", "d 8 @70", "d 9 @80", "d 10 @90"}
        << "Estratti il 1, il 2, il 3, il 4, il 5, il 6, il 7, il 8, il 9 e il 10, totale 10";
    // -- the start and the end of a game
    QTest::newRow("new game") << QStringList{"d 5 @0", "n @300"}
                              << "Nuova partita, nessun numero estratto";
    QTest::newRow("a draw at once after a new game")
        << QStringList{"n @0", "d 5 @300"} << "Nuova partita. Estratto il 5, totale 1";
    QTest::newRow("a draw after a new game was heard")
        << QStringList{"n @0", "d 5 @5000"} << "Estratto il 5, totale 1";
    QTest::newRow("the 90th") << QStringList{"f 7 @0"}
                              << "Estratto il 7, totale 90: tutti i numeri sono usciti";
    QTest::newRow("a press at once after the 90th")
        << QStringList{"f 7 @0", "u @300"}
        << "Estratto il 7, totale 90: tutti i numeri sono usciti";
    QTest::newRow("a press after the 90th was heard")
        << QStringList{"f 7 @0", "u @10000"} << "Tutti i 90 numeri sono usciti";
    QTest::newRow("presses after the end")
        << QStringList{"f 7 @0", "u @10000", "u @10300"} << "Tutti i 90 numeri sono usciti";
}

void TestChiamate::eachCallNamesWhatMayNotHaveBeenHeard()
{
    // No number, no new game and no end of a game goes unheard, however quick the presses, and
    // a call heard whole is not said again.
    QFETCH(QStringList, steps);
    QFETCH(QString, call);
    const Chiamate::Clock::time_point start{1h};
    Chiamate::Clock::time_point now = start;
    Chiamate chiamate([&now] { return now; });
    QString last;
    int totale = 0;
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        now = start + std::chrono::milliseconds(words.last().mid(1).toInt());
        const QString what = words.first();
        if (what == QLatin1String("d"))
            last = chiamate.estratto(words[1].toInt(), ++totale, false);
        else if (what == QLatin1String("f"))
            last = chiamate.estratto(words[1].toInt(), 90, true);
        else if (what == QLatin1String("u"))
            last = chiamate.tuttiUsciti();
        else if (what == QLatin1String("n")) {
            last = chiamate.nuovaPartita();
            totale = 0;
        } else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
    QCOMPARE(last, call);
}

QTEST_GUILESS_MAIN(TestChiamate)
#include "tst_chiamate.moc"
