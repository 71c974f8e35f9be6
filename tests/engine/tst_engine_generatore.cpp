#include "engine/generatore.h"
#include "support/scripted.h"

#include <QtTest>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

using novantara::engine::Generatore;
using novantara::testing::ScriptedGeneratore;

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

// A clock that gives the given readings in turn.
Generatore::Orologio sequenzaDi(std::vector<std::uint64_t> letture)
{
    return [letture = std::move(letture), prossima = std::size_t{0}]() mutable {
        return letture.at(prossima++);
    };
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
    void risposteNote_data();
    void risposteNote();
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

void TestGeneratore::risposteNote_data()
{
    QTest::addColumn<unsigned char>("base");
    QTest::addColumn<Generatore::Orologio>("orologio");
    QTest::addColumn<QList<quint64>>("attesi");
    // Each value is ChaCha20 under key' = BLAKE2b(key || clock), with the value's index as nonce;
    // these are the first values that construction gives, so any change to it shows here.
    QTest::newRow("orologio che avanza da 0")
        << static_cast<unsigned char>(0) << crescente(0)
        << QList<quint64>{0x554a5a547cc94108ULL, 0x4bc0ec527c0c8e4eULL, 0x39c5998da90c33bdULL,
                          0x8a046a0e89e93e65ULL};
    QTest::newRow("orologio fermo") << static_cast<unsigned char>(7) << fermo(1000)
                                    << QList<quint64>{0x78de5507c89ebf28ULL, 0x2b5515ea7d8e08d0ULL,
                                                      0xfc1d2b6fc83ee3e2ULL, 0x9588b38c5addc529ULL};
    QTest::newRow("letture ripetute, poi tutti i byte")
        << static_cast<unsigned char>(3) << sequenzaDi({5, 5, 0xfedcba9876543210ULL})
        << QList<quint64>{0xbea6d47ec721047cULL, 0xa9fcbf827db6f435ULL, 0x480aa3e50d361f12ULL};
}

void TestGeneratore::risposteNote()
{
    // A fixed key and clock give the same known values on every machine and every release.
    QFETCH(unsigned char, base);
    QFETCH(Generatore::Orologio, orologio);
    QFETCH(QList<quint64>, attesi);
    Generatore g(chiaveDa(base), orologio);
    QList<quint64> valori;
    for (qsizetype i = 0; i < attesi.size(); ++i) {
        valori.push_back(g.prossimo());
    }
    QCOMPARE(valori, attesi);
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
    const double u = ScriptedGeneratore::fromRaw({grezzo})->uniforme();
    QCOMPARE(u, atteso);
    QVERIFY(u >= 0.0 && u < 1.0);
}

QTEST_GUILESS_MAIN(TestGeneratore)
#include "tst_engine_generatore.moc"
