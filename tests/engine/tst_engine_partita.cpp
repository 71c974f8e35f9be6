#include "engine/generatore.h"
#include "engine/partita.h"
#include "stato.h"
#include "support/scripted.h"

#include <QtTest>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using novantara::engine::Generatore;
using novantara::engine::Partita;
using novantara::engine::premiEstrai;
using novantara::engine::prova::Stato;
using novantara::testing::rawValueFor;
using novantara::testing::ScriptedGeneratore;

namespace {

void estraiVolte(Partita &p, int volte)
{
    for (int i = 0; i < volte; ++i) {
        premiEstrai(p);
    }
}

// A real generator with a fixed key whose clock counts how often it is read.
std::unique_ptr<Generatore> generatoreContato(int &letture)
{
    Generatore::Chiave chiave{};
    chiave[0] = 1;
    return std::make_unique<Generatore>(
        chiave, [&letture] { return static_cast<std::uint64_t>(++letture); });
}

// The state of a game whose only draw so far is n.
Stato soloEstratto(int n)
{
    Stato s;
    s.numero = n;
    s.totale = 1;
    s.usciti[static_cast<std::size_t>(n)] = n;
    s.sequenza[1] = static_cast<std::int16_t>(n);
    return s;
}

} // namespace

// Lets QCOMPARE print a whole game state when two differ.
namespace novantara::engine::prova {
char *toString(const Stato &stato)
{
    return qstrdup(stato.descrivi().c_str());
}
} // namespace novantara::engine::prova

namespace {

// The clock the generator reads: the system's, or one stopped within a single tick.
enum class Orologio { Vero, Fermo };

} // namespace

Q_DECLARE_METATYPE(Orologio)

class TestPartita : public QObject
{
    Q_OBJECT

private slots:
    void candidato_data();
    void candidato();
    void novantaEstrazioni_data();
    void novantaEstrazioni();
    void oltreNovanta();
    void nuovaPartitaAMeta_data();
    void nuovaPartitaAMeta();
    void ultimoRimasto_data();
    void ultimoRimasto();
    void avvioComeNuovaPartita();
    void controlloSenzaCandidatoNuovo_data();
    void controlloSenzaCandidatoNuovo();
};

void TestPartita::candidato_data()
{
    QTest::addColumn<quint64>("grezzo");
    QTest::addColumn<int>("atteso");
    // The two ends of [0, 1) and its middle.
    QTest::newRow("u = 0") << quint64{0} << 1;
    QTest::newRow("u = 1 - 2^-53") << ~quint64{0} << 90;
    QTest::newRow("u = 1/2") << (quint64{1} << 63) << 46;
    // Either side of u = 1/90, where floor(u * 90) is exact.
    constexpr quint64 primoDel2 = ((quint64{1} << 53) + 89) / 90;
    QTest::newRow("appena sotto 1/90") << ((primoDel2 - 1) << 11) << 1;
    QTest::newRow("primo valore del 2") << (primoDel2 << 11) << 2;
    // Middle of the slice of some numbers.
    for (int n : {1, 2, 45, 46, 89, 90}) {
        QTest::newRow(qPrintable(QStringLiteral("centro del %1").arg(n)))
            << quint64{rawValueFor(n)} << n;
    }
}

void TestPartita::candidato()
{
    // The candidate is floor(u * 90) + 1: always in 1..90, no number favoured at the ends.
    QFETCH(quint64, grezzo);
    QFETCH(int, atteso);
    Partita p(ScriptedGeneratore::fromRaw({grezzo}));
    premiEstrai(p);
    QCOMPARE(Stato(p), soloEstratto(atteso));
    QCOMPARE(p.tentativi(), std::uint64_t{1});
}

void TestPartita::novantaEstrazioni_data()
{
    QTest::addColumn<Orologio>("orologio");
    QTest::newRow("generatore sicuro") << Orologio::Vero;
    QTest::newRow("tutto nello stesso tick") << Orologio::Fermo;
}

void TestPartita::novantaEstrazioni()
{
    // Ninety draws give each of 1..90 once, in sequenza(1..90) in the order drawn.
    QFETCH(Orologio, orologio);
    Partita p = orologio == Orologio::Vero
                    ? Partita()
                    : Partita(std::make_unique<Generatore>([] { return std::uint64_t{77}; }));
    std::set<int> visti;
    for (int k = 1; k <= Partita::kNumeri; ++k) {
        QVERIFY(!p.piena());
        premiEstrai(p);
        const int n = p.numero();
        QVERIFY2(n >= 1 && n <= 90, qPrintable(QString::number(n)));
        QVERIFY2(visti.insert(n).second, qPrintable(QStringLiteral("%1 di nuovo").arg(n)));
        QCOMPARE(p.totale(), k);
        QCOMPARE(p.usciti(n), n);
        QCOMPARE(int{p.sequenza(k)}, n);
    }
    QVERIFY(p.piena());
    for (int n = 1; n <= Partita::kNumeri; ++n) {
        QCOMPARE(p.usciti(n), n);
    }
    QCOMPARE(p.usciti(0), 0);
    QCOMPARE(int{p.sequenza(0)}, 0);
    QCOMPARE(visti.size(), std::size_t{90});
}

void TestPartita::oltreNovanta()
{
    // A draw request on a full game changes nothing and does not even touch the generator.
    int letture = 0;
    Partita p(generatoreContato(letture));
    estraiVolte(p, 90);
    const Stato prima(p);
    const auto tentativi = p.tentativi();
    const int lettureFatte = letture;
    for (int volta = 0; volta < 3; ++volta) {
        premiEstrai(p);
        QCOMPARE(Stato(p), prima);
    }
    QCOMPARE(p.tentativi(), tentativi);
    QCOMPARE(letture, lettureFatte);
}

void TestPartita::nuovaPartitaAMeta_data()
{
    QTest::addColumn<int>("estratti");
    QTest::newRow("nessuna estrazione") << 0;
    QTest::newRow("dopo la prima") << 1;
    QTest::newRow("a meta") << 45;
    QTest::newRow("a una dalla fine") << 89;
    QTest::newRow("partita piena") << 90;
}

void TestPartita::nuovaPartitaAMeta()
{
    // A new game at any point empties everything without reseeding; the next draw is number 1.
    QFETCH(int, estratti);
    int letture = 0;
    Partita p(generatoreContato(letture));
    estraiVolte(p, estratti);
    const int lettureFatte = letture;
    p.nuovaPartita();
    QCOMPARE(Stato(p), Stato());
    QCOMPARE(letture, lettureFatte);

    premiEstrai(p);
    QCOMPARE(Stato(p), soloEstratto(p.numero()));
}

void TestPartita::ultimoRimasto_data()
{
    QTest::addColumn<int>("rimasto");
    QTest::addColumn<int>("scarti");
    QTest::newRow("resta 1") << 1 << 0;
    QTest::newRow("resta 45, mille scarti") << 45 << 1000;
    // Retries nested as calls would run out of stack long before this.
    QTest::newRow("resta 90, un milione di scarti") << 90 << 1'000'000;
}

void TestPartita::ultimoRimasto()
{
    // With 89 numbers out the draw still ends, on the one left, however many candidates it rejects.
    QFETCH(int, rimasto);
    QFETCH(int, scarti);
    auto copione = std::make_unique<ScriptedGeneratore>();
    std::vector<int> usciti;
    for (int n = 1; n <= 90; ++n) {
        if (n != rimasto) {
            copione->push(n);
            usciti.push_back(n);
        }
    }
    for (int i = 0; i < scarti; ++i) {
        copione->push(usciti[static_cast<std::size_t>(i) % usciti.size()]);
    }
    copione->push(rimasto);
    Partita p(std::move(copione));

    estraiVolte(p, 89);
    QCOMPARE(p.totale(), 89);
    QCOMPARE(p.usciti(rimasto), 0);
    premiEstrai(p);
    QCOMPARE(p.numero(), rimasto);
    QCOMPARE(p.usciti(rimasto), rimasto);
    QCOMPARE(int{p.sequenza(90)}, rimasto);
    QVERIFY(p.piena());
    QCOMPARE(p.tentativi(), std::uint64_t(90 + scarti));
}

void TestPartita::avvioComeNuovaPartita()
{
    // The first draw after start-up behaves exactly like the first draw after a new game.
    Partita appenaCreata(ScriptedGeneratore::fromCandidates({37}));
    Partita giocata(ScriptedGeneratore::fromCandidates({5, 12, 37}));
    estraiVolte(giocata, 2);
    giocata.nuovaPartita();
    QCOMPARE(Stato(appenaCreata), Stato(giocata));

    premiEstrai(appenaCreata);
    premiEstrai(giocata);
    QCOMPARE(Stato(appenaCreata), soloEstratto(37));
    QCOMPARE(Stato(giocata), soloEstratto(37));
}

void TestPartita::controlloSenzaCandidatoNuovo_data()
{
    QTest::addColumn<int>("estratti");
    QTest::addColumn<bool>("nuova");
    QTest::newRow("all'avvio, numero 0") << 0 << false;
    QTest::newRow("dopo una nuova partita, numero 0") << 3 << true;
    QTest::newRow("candidato appena accettato") << 3 << false;
}

void TestPartita::controlloSenzaCandidatoNuovo()
{
    // controllo rejects a candidate already out and the "none" number 0, leaving the state alone.
    QFETCH(int, estratti);
    QFETCH(bool, nuova);
    int letture = 0;
    Partita p(generatoreContato(letture));
    estraiVolte(p, estratti);
    if (nuova) {
        p.nuovaPartita();
    }
    const Stato prima(p);
    QVERIFY(!p.controllo());
    QCOMPARE(Stato(p), prima);
}

QTEST_GUILESS_MAIN(TestPartita)
#include "tst_engine_partita.moc"
