#include "engine/generatore.h"
#include "engine/partita.h"

#include <QtTest>

#include <array>
#include <cstdint>
#include <memory>

using novantara::engine::Generatore;
using novantara::engine::giocaPartita;
using novantara::engine::Partita;
using novantara::engine::premiEstrai;

namespace {

// Pearson's statistic of counts against the uniform law on 1..90 (slot 0 is not a number).
double chiQuadro(const std::array<std::uint64_t, 91> &conteggi)
{
    std::uint64_t totale = 0;
    for (std::size_t n = 1; n <= 90; ++n) {
        totale += conteggi[n];
    }
    const double atteso = static_cast<double>(totale) / 90.0;
    double chi = 0.0;
    for (std::size_t n = 1; n <= 90; ++n) {
        const double scarto = static_cast<double>(conteggi[n]) - atteso;
        chi += scarto * scarto / atteso;
    }
    return chi;
}

// Upper points of chi-square with 89 degrees of freedom. P(X > x) = Q(89/2, x/2), the regularized
// upper incomplete gamma function; solving Q = p for x with 40-digit arithmetic (mpmath gammainc
// and findroot) gives the values below. Check by Wilson-Hilferty for p = 1e-6 (z = 4.7534):
// 89 * (1 - 2/801 + 4.7534 * sqrt(2/801))^3 = 167.7.
// A single fair statistic exceeds this with probability 1e-6:
constexpr double kSoglia1e6 = 167.348;
// Each of the 90 positions is held to 1e-6 / 90 (Bonferroni), so that a fair generator fails the
// whole set with probability below 1e-6: Q(44.5, x/2) = 1.111e-8.
constexpr double kSogliaPerPosizione = 184.796;

// The clock the generator reads: the system's, or one stopped within a single tick.
enum class Orologio { Vero, Fermo };

std::unique_ptr<Generatore> crea(Orologio orologio)
{
    if (orologio == Orologio::Vero) {
        return std::make_unique<Generatore>();
    }
    // Every attempt within one clock tick: uniformity must come from the folded state alone.
    return std::make_unique<Generatore>([] { return std::uint64_t{1'700'000'000}; });
}

void righeSorgenti()
{
    QTest::addColumn<Orologio>("orologio");
    QTest::newRow("generatore sicuro") << Orologio::Vero;
    QTest::newRow("tutto nello stesso tick") << Orologio::Fermo;
}

} // namespace

Q_DECLARE_METATYPE(Orologio)

class TestEquita : public QObject
{
    Q_OBJECT

private slots:
    void primoNumero_data() { righeSorgenti(); }
    void primoNumero();
    void ogniPosizione_data() { righeSorgenti(); }
    void ogniPosizione();
    void tentativiMedi();
};

void TestEquita::primoNumero()
{
    // The first number of a game is uniform over 1..90.
    QFETCH(Orologio, orologio);
    constexpr int kPartite = 90 * 2000;
    Partita p(crea(orologio));
    std::array<std::uint64_t, 91> conteggi{};
    for (int g = 0; g < kPartite; ++g) {
        p.nuovaPartita();
        premiEstrai(p);
        ++conteggi[static_cast<std::size_t>(p.sequenza(1))];
    }
    const double chi = chiQuadro(conteggi);
    qInfo("chi-quadro del primo numero su %d partite: %.2f (soglia %.3f)", kPartite, chi,
          kSoglia1e6);
    QVERIFY2(chi < kSoglia1e6, qPrintable(QString::number(chi)));
}

void TestEquita::ogniPosizione()
{
    // The number at each position 1..90 of a full game is uniform over 1..90.
    QFETCH(Orologio, orologio);
    constexpr int kPartite = 9000; // 100 expected per cell
    Partita p(crea(orologio));
    std::array<std::array<std::uint64_t, 91>, 91> conteggi{};
    for (int g = 0; g < kPartite; ++g) {
        p.nuovaPartita();
        giocaPartita(p);
        for (std::size_t k = 1; k <= 90; ++k) {
            ++conteggi[k][static_cast<std::size_t>(p.sequenza(static_cast<int>(k)))];
        }
    }
    double peggiore = 0.0;
    std::size_t dove = 0;
    for (std::size_t k = 1; k <= 90; ++k) {
        const double chi = chiQuadro(conteggi[k]);
        if (chi > peggiore) {
            peggiore = chi;
            dove = k;
        }
        QVERIFY2(chi < kSogliaPerPosizione,
                 qPrintable(QStringLiteral("posizione %1: %2").arg(k).arg(chi)));
    }
    qInfo("chi-quadro massimo su %d partite: %.2f alla posizione %zu (soglia %.3f)", kPartite,
          peggiore, dove, kSogliaPerPosizione);
}

void TestEquita::tentativiMedi()
{
    // A game takes on average 90 * H(90) attempts, as independent uniform candidates do.
    // Attempts per game are a sum of geometric variables with success 1 - (k-1)/90, k = 1..90:
    // mean 90 * H(90) = 457.43, variance sum of 90^2/j^2 - 90/j over j = 1..90 = 12777 (sd 113).
    // Over 25000 games the mean has sd 0.715, and 1% (4.57) is 6.4 sd: a fair generator misses
    // with probability about 1.6e-10.
    constexpr int kPartite = 25000;
    double atteso = 0.0;
    for (int j = 1; j <= 90; ++j) {
        atteso += 90.0 / j;
    }
    // Attempts counted apart from the engine: the generator reads the clock once per attempt.
    std::uint64_t letture = 0;
    Partita p(std::make_unique<Generatore>([&letture] {
        ++letture;
        return Generatore::orologioDiSistema();
    }));
    for (int g = 0; g < kPartite; ++g) {
        p.nuovaPartita();
        giocaPartita(p);
    }
    QCOMPARE(p.tentativi(), letture);
    const double media = static_cast<double>(letture) / kPartite;
    qInfo("tentativi medi su %d partite: %.2f (atteso %.2f, scarto %.3f%%)", kPartite, media,
          atteso, 100.0 * (media - atteso) / atteso);
    QVERIFY2(qAbs(media - atteso) < 0.01 * atteso, qPrintable(QString::number(media)));
}

QTEST_GUILESS_MAIN(TestEquita)
#include "tst_engine_equita.moc"
