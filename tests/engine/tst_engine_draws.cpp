/*
 * Runs the command-line program named by NOVANTARA_DRAWS as a child process and judges it purely
 * from outside, by exit status, stdout and stderr. Each test passes its arguments to one helper,
 * which collects the result once the child has ended. The cases cover complete games, rejected
 * arguments, the endless raw stream cut off by its reader, and the help text.
 */
#include <QtTest>

#include <QProcess>
#include <QStandardPaths>

#include <cstring>
#include <set>

namespace {

// Milliseconds, applied to the start and to the finish separately, so one run may wait twice this
// long.
constexpr int kAttesa = 30000;

struct Esito
{
    // The defaults describe a failure, so a child that never starts or hangs fails the caller's
    // first check on stato.
    int codice = -1;
    QProcess::ExitStatus stato = QProcess::CrashExit;
    QByteArray uscita;
    QByteArray errori;
};

Esito esegui(const QString &programma, const QStringList &argomenti)
{
    QProcess processo;
    processo.start(programma, argomenti);
    Esito esito;
    // A failed start skips the second wait. On a timeout the child is killed and waited for, so it
    // is not still running when the QProcess is destroyed; its partial output is dropped.
    if (!processo.waitForStarted(kAttesa) || !processo.waitForFinished(kAttesa)) {
        processo.kill();
        processo.waitForFinished();
        return esito;
    }
    esito.codice = processo.exitCode();
    esito.stato = processo.exitStatus();
    esito.uscita = processo.readAllStandardOutput();
    esito.errori = processo.readAllStandardError();
    return esito;
}

} // namespace

class TestDraws : public QObject
{
    Q_OBJECT

private slots:
    void partite_data();
    void partite();
    void argomentiErrati_data();
    void argomentiErrati();
    void grezzoFinoAChiusura();
    void aiuto_data();
    void aiuto();
};

void TestDraws::partite_data()
{
    QTest::addColumn<int>("quante");
    QTest::newRow("nessuna") << 0;
    QTest::newRow("una") << 1;
    QTest::newRow("tre") << 3;
}

void TestDraws::partite()
{
    // "games N" writes N lines, each a complete game: a permutation of 1..90 in single spaces.
    QFETCH(int, quante);
    const Esito esito = esegui(NOVANTARA_DRAWS, {"games", QString::number(quante)});
    QCOMPARE(esito.stato, QProcess::NormalExit);
    QCOMPARE(esito.codice, 0);
    QCOMPARE(esito.errori, QByteArray());
    // Zero games means empty output, which has no newline to end with.
    QVERIFY(quante == 0 || esito.uscita.endsWith('\n'));
    const QList<QByteArray> righe = esito.uscita.split('\n');
    // Three games split into four pieces, and empty output into one empty piece, so the count is
    // quante + 1 even for 0.
    QCOMPARE(righe.size(), quante + 1); // the text after the last newline is empty
    QVERIFY(righe.last().isEmpty());
    for (int r = 0; r < quante; ++r) {
        const QList<QByteArray> campi = righe[r].split(' ');
        QCOMPARE(campi.size(), 90);
        std::set<int> visti;
        for (const QByteArray &campo : campi) {
            bool numero = false;
            const int n = campo.toInt(&numero);
            // Converting back to text rejects spellings that toInt accepts, such as "07" or "+7".
            // A doubled space gives an empty field, which fails as well.
            QVERIFY2(numero && n >= 1 && n <= 90 && QByteArray::number(n) == campo,
                     campo.constData());
            visti.insert(n);
        }
        // Ninety fields, all in 1..90 and all distinct, can only be a permutation.
        QCOMPARE(visti.size(), std::size_t{90});
    }
}

void TestDraws::argomentiErrati_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::newRow("nessuno") << QStringList{};
    QTest::newRow("comando sconosciuto") << QStringList{"partite", "3"};
    QTest::newRow("games senza numero") << QStringList{"games"};
    QTest::newRow("games non numerico") << QStringList{"games", "tre"};
    QTest::newRow("games negativo") << QStringList{"games", "-1"};
    QTest::newRow("games con segno") << QStringList{"games", "+3"};
    QTest::newRow("games con coda") << QStringList{"games", "3x"};
    QTest::newRow("games vuoto") << QStringList{"games", ""};
    // Too large for 64 bits, so the number parser has to report overflow.
    QTest::newRow("games troppo grande") << QStringList{"games", "99999999999999999999999"};
    QTest::newRow("games di troppo") << QStringList{"games", "3", "4"};
    QTest::newRow("raw con argomento") << QStringList{"raw", "8"};
    QTest::newRow("help con argomento") << QStringList{"--help", "games"};
    QTest::newRow("opzione sconosciuta") << QStringList{"--aiuto"};
}

void TestDraws::argomentiErrati()
{
    // Bad arguments give one line of Italian usage on stderr, nothing on stdout, exit code 2.
    QFETCH(QStringList, argomenti);
    const Esito esito = esegui(NOVANTARA_DRAWS, argomenti);
    QCOMPARE(esito.stato, QProcess::NormalExit);
    QCOMPARE(esito.codice, 2);
    QCOMPARE(esito.uscita, QByteArray());
    QVERIFY2(esito.errori.startsWith("uso: novantara-draws"), esito.errori.constData());
    // One newline in total, and at the very end, means exactly one complete line.
    QCOMPARE(esito.errori.count('\n'), 1);
    QVERIFY(esito.errori.endsWith('\n'));
}

void TestDraws::grezzoFinoAChiusura()
{
    // "raw" streams until its reader closes the pipe, then ends with exit code 0, not by SIGPIPE.
    const QString bash = QStandardPaths::findExecutable("bash");
    QVERIFY2(!bash.isEmpty(), "bash non trovato");
    // The first argument after the script becomes $0, so the program's path needs no quoting
    // inside the script text. head exits after 8000 bytes, which closes the pipe; a child killed
    // by SIGPIPE would make bash return 141 (128 + 13) instead of 0.
    const Esito esito = esegui(
        bash, {"-c", R"(set -o pipefail; "$0" raw | head -c 8000)", QString(NOVANTARA_DRAWS)});
    QCOMPARE(esito.stato, QProcess::NormalExit);
    QCOMPARE(esito.codice, 0); // with pipefail, the tool's own status
    QCOMPARE(esito.errori, QByteArray());
    QCOMPARE(esito.uscita.size(), 8000);

    // A stream of 64-bit values from a secure generator has no repeats in a thousand.
    std::set<quint64> valori;
    // 8000 bytes make 1000 values of 8 bytes. Byte order does not matter, since the values are
    // only tested for being distinct.
    for (qsizetype i = 0; i < esito.uscita.size(); i += 8) {
        quint64 v = 0;
        std::memcpy(&v, esito.uscita.constData() + i, sizeof v);
        valori.insert(v);
    }
    // Among 1000 random values there are about 500,000 pairs, so a chance repeat has a probability
    // near 3e-14.
    QCOMPARE(valori.size(), std::size_t{1000});
}

void TestDraws::aiuto_data()
{
    QTest::addColumn<QString>("opzione");
    QTest::newRow("--help") << QStringLiteral("--help");
    QTest::newRow("-h") << QStringLiteral("-h");
}

void TestDraws::aiuto()
{
    // Asked for, the help goes to stdout with status 0 and names both commands.
    QFETCH(QString, opzione);
    const Esito esito = esegui(NOVANTARA_DRAWS, {opzione});
    QCOMPARE(esito.stato, QProcess::NormalExit);
    QCOMPARE(esito.codice, 0);
    QCOMPARE(esito.errori, QByteArray());
    QVERIFY2(esito.uscita.startsWith("uso: novantara-draws games N\n"), esito.uscita.constData());
    // The leading newline and indent demand a separate description line; the usage line checked
    // above cannot satisfy this.
    QVERIFY(esito.uscita.contains("\n  games N "));
    QVERIFY(esito.uscita.contains("\n  raw "));
    QVERIFY(esito.uscita.endsWith('\n'));
}

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDraws)
#include "tst_engine_draws.moc"
