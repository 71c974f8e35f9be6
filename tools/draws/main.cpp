// novantara-draws: material for auditing the draws with outside tools.
//   games N   N complete games, one line each: the 90 numbers in draw order
//   raw       the generator's 64-bit value of every attempt, little-endian, until stdout closes
//   --help    what the two do, on stdout

#include "engine/generatore.h"
#include "engine/partita.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using novantara::engine::Generatore;
using novantara::engine::giocaPartita;
using novantara::engine::Partita;

constexpr int kUscitaChiusa = 0;
constexpr int kErroreScrittura = 1;
constexpr int kUsoErrato = 2;

// Buffered stdout that remembers the first failed write.
class Uscita
{
public:
    Uscita() { std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16); }

    bool scrivi(const void *dati, std::size_t n)
    {
        errno = 0;
        if (errore_ == 0 && std::fwrite(dati, 1, n, stdout) != n) {
            errore_ = errno != 0 ? errno : EIO;
        }
        return errore_ == 0;
    }

    bool chiudi()
    {
        errno = 0;
        if (errore_ == 0 && std::fflush(stdout) != 0) {
            errore_ = errno != 0 ? errno : EIO;
        }
        return errore_ == 0;
    }

    // A reader that has seen enough and closed the pipe is the normal end of the raw stream.
    int esito() const
    {
        if (errore_ == 0 || errore_ == EPIPE) {
            return kUscitaChiusa;
        }
        std::fprintf(stderr, "novantara-draws: errore di scrittura: %s\n", std::strerror(errore_));
        return kErroreScrittura;
    }

    bool aperta() const { return errore_ == 0; }

private:
    int errore_ = 0;
};

// The secure generator, copying every value it yields to the output.
class GeneratoreRegistrato : public Generatore
{
public:
    explicit GeneratoreRegistrato(Uscita &uscita) : uscita_(uscita) {}

    std::uint64_t prossimo() override
    {
        const std::uint64_t valore = Generatore::prossimo();
        unsigned char byte[sizeof valore];
        for (std::size_t i = 0; i < sizeof valore; ++i) {
            byte[i] = static_cast<unsigned char>(valore >> (8 * i));
        }
        uscita_.scrivi(byte, sizeof byte);
        return valore;
    }

private:
    Uscita &uscita_;
};

int partite(std::uint64_t quante)
{
    Uscita uscita;
    Partita partita;
    std::string riga;
    for (std::uint64_t g = 0; g < quante && uscita.aperta(); ++g) {
        if (g > 0) {
            partita.nuovaPartita();
        }
        giocaPartita(partita);
        riga.clear();
        for (int k = 1; k <= Partita::kNumeri; ++k) {
            if (k > 1) {
                riga += ' ';
            }
            riga += std::to_string(partita.sequenza(k));
        }
        riga += '\n';
        uscita.scrivi(riga.data(), riga.size());
    }
    uscita.chiudi();
    return uscita.esito();
}

int grezzo()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    Uscita uscita;
    Partita partita(std::make_unique<GeneratoreRegistrato>(uscita));
    while (uscita.aperta()) {
        partita.nuovaPartita();
        giocaPartita(partita);
    }
    return uscita.esito();
}

bool leggiNumero(std::string_view testo, std::uint64_t &valore)
{
    const char *fine = testo.data() + testo.size();
    const auto [dove, errore] = std::from_chars(testo.data(), fine, valore);
    return !testo.empty() && errore == std::errc{} && dove == fine;
}

int uso()
{
    std::fputs("uso: novantara-draws games N (N partite complete) | novantara-draws raw (flusso "
               "binario grezzo)\n",
               stderr);
    return kUsoErrato;
}

int aiuto()
{
    std::fputs("uso: novantara-draws games N\n"
               "     novantara-draws raw\n"
               "\n"
               "Materiale per verificare le estrazioni di Novantara con strumenti esterni,\n"
               "dallo stesso motore e dallo stesso generatore del programma.\n"
               "\n"
               "  games N  N partite complete, una per riga: i 90 numeri nell'ordine\n"
               "           di estrazione, separati da uno spazio\n"
               "  raw      il valore a 64 bit del generatore per ogni tentativo, in binario\n"
               "           little-endian, finché chi legge non chiude l'uscita\n"
               "  --help   questo aiuto\n"
               "\n"
               "Esempio: novantara-draws raw | dieharder -a -g 200\n",
               stdout);
    return std::fflush(stdout) == 0 ? 0 : kErroreScrittura;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef SIGPIPE
    // A closed pipe must surface as EPIPE from the write, not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const std::string_view comando = argc > 1 ? argv[1] : "";
    std::uint64_t quante = 0;
    if (argc == 3 && comando == "games" && leggiNumero(argv[2], quante)) {
        return partite(quante);
    }
    if (argc == 2 && comando == "raw") {
        return grezzo();
    }
    if (argc == 2 && (comando == "--help" || comando == "-h")) {
        return aiuto();
    }
    return uso();
}
