#include "copione.h"
#include "engine/generatore.h"

#include <QtTest>

#include <sodium.h>

#include <cstdint>
#include <set>
#include <vector>

using novantara::engine::Generatore;
using novantara::engine::prova::Copione;

namespace {

Generatore::Chiave chiaveDa(unsigned char base)
{
    Generatore::Chiave chiave{};
    for (std::size_t i = 0; i < chiave.size(); ++i) {
        chiave[i] = static_cast<unsigned char>(base + i);
    }
    return chiave;
}

std::vector<std::uint64_t> flusso(Generatore &g, int quanti)
{
    std::vector<std::uint64_t> valori;
    for (int i = 0; i < quanti; ++i) {
        valori.push_back(g.prossimo());
    }
    return valori;
}

// A clock that gives the same reading forever, as within one tick.
Generatore::Orologio fermo(std::uint64_t lettura)
{
    return [lettura] { return lettura; };
}

// A clock that advances by one at each reading from the given start.
Generatore::Orologio crescente(std::uint64_t inizio)
{
    return [t = inizio]() mutable { return t++; };
}

constexpr int kLunghezza = 1000;

} // namespace

Q_DECLARE_METATYPE(Generatore::Orologio)

class TestGeneratore : public QObject
{
    Q_OBJECT

private slots:
    void ripetibile_data();
    void ripetibile();
    void orologioCambiaIlFlusso();
    void stessoTickValoriDiversi();
    void chiaveCasuale();
    void orologioLettoAOgniValore();
    void costruzione();
    void uniforme_data();
    void uniforme();
};

void TestGeneratore::ripetibile_data()
{
    QTest::addColumn<Generatore::Orologio>("orologio");
    QTest::newRow("orologio fermo") << fermo(1'700'000'000'000'000'000ULL);
    QTest::newRow("orologio che avanza") << crescente(42);
}

void TestGeneratore::ripetibile()
{
    // The same key with the same clock readings gives the same stream, so runs can be replayed.
    QFETCH(Generatore::Orologio, orologio);
    Generatore primo(chiaveDa(7), orologio);
    Generatore secondo(chiaveDa(7), orologio);
    QCOMPARE(flusso(primo, kLunghezza), flusso(secondo, kLunghezza));
}

void TestGeneratore::orologioCambiaIlFlusso()
{
    // The clock reading enters every value: one tick of difference gives a different stream.
    Generatore primo(chiaveDa(7), fermo(1000));
    Generatore secondo(chiaveDa(7), fermo(1001));
    const auto a = flusso(primo, kLunghezza);
    const auto b = flusso(secondo, kLunghezza);
    for (int i = 0; i < kLunghezza; ++i) {
        QVERIFY2(a[i] != b[i], qPrintable(QStringLiteral("uguali al valore %1").arg(i)));
    }
}

void TestGeneratore::stessoTickValoriDiversi()
{
    // Reseeding folds the clock into the state instead of restarting from it: values taken within
    // one tick all differ.
    Generatore g(chiaveDa(7), fermo(1000));
    const auto valori = flusso(g, kLunghezza);
    QCOMPARE(std::set<std::uint64_t>(valori.begin(), valori.end()).size(), std::size_t{kLunghezza});
}

void TestGeneratore::chiaveCasuale()
{
    // The starting key comes from the system's entropy, not from the clock: same clock, new stream.
    Generatore primo(fermo(1000));
    Generatore secondo(fermo(1000));
    QVERIFY(flusso(primo, 4) != flusso(secondo, 4));
}

void TestGeneratore::orologioLettoAOgniValore()
{
    // Every value, not just the first, is preceded by a reading of the clock.
    int letture = 0;
    Generatore g(chiaveDa(7), [&letture] { return static_cast<std::uint64_t>(++letture); });
    for (int i = 1; i <= 50; ++i) {
        g.prossimo();
        QCOMPARE(letture, i);
    }
    g.uniforme();
    QCOMPARE(letture, 51);
}

void TestGeneratore::costruzione()
{
    // Each value is ChaCha20 under key' = BLAKE2b(key || clock), with the value's index as nonce.
    QVERIFY(sodium_init() >= 0);
    const std::uint64_t letture[] = {5, 5, 0xfedcba9876543210ULL};
    std::size_t prossima = 0;
    Generatore g(chiaveDa(3), [&] { return letture[prossima++]; });

    Generatore::Chiave chiave = chiaveDa(3);
    for (std::uint64_t indice = 0; indice < std::size(letture); ++indice) {
        unsigned char ingresso[40];
        std::copy(chiave.begin(), chiave.end(), ingresso);
        for (int b = 0; b < 8; ++b) {
            ingresso[32 + b] = static_cast<unsigned char>(letture[indice] >> (8 * b));
        }
        crypto_generichash(chiave.data(), chiave.size(), ingresso, sizeof ingresso, nullptr, 0);
        unsigned char nonce[8];
        for (int b = 0; b < 8; ++b) {
            nonce[b] = static_cast<unsigned char>(indice >> (8 * b));
        }
        unsigned char uscita[8];
        crypto_stream_chacha20(uscita, sizeof uscita, nonce, chiave.data());
        std::uint64_t atteso = 0;
        for (int b = 0; b < 8; ++b) {
            atteso |= std::uint64_t{uscita[b]} << (8 * b);
        }
        QCOMPARE(g.prossimo(), atteso);
    }
}

void TestGeneratore::uniforme_data()
{
    QTest::addColumn<quint64>("grezzo");
    QTest::addColumn<double>("atteso");
    QTest::newRow("zero") << quint64{0} << 0.0;
    QTest::newRow("bit bassi ignorati") << quint64{0x7ff} << 0.0;
    QTest::newRow("passo minimo") << quint64{0x800} << 0x1.0p-53;
    QTest::newRow("meta") << (quint64{1} << 63) << 0.5;
    QTest::newRow("massimo, sotto 1") << ~quint64{0} << 1.0 - 0x1.0p-53;
}

void TestGeneratore::uniforme()
{
    // u keeps the top 53 bits of the raw value: 0 <= u < 1 at full double resolution.
    QFETCH(quint64, grezzo);
    QFETCH(double, atteso);
    Copione g({grezzo});
    const double u = g.uniforme();
    QCOMPARE(u, atteso);
    QVERIFY(u >= 0.0 && u < 1.0);
}

QTEST_GUILESS_MAIN(TestGeneratore)
#include "tst_engine_generatore.moc"
