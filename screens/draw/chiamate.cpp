/*
 * Words each spoken call and remembers where in its text each part ends, so that the next call can
 * repeat what the voice may not have reached. A draw reads the clock once, asks unheard about the
 * previous call, builds the new text and hands it to said, which overwrites that call; the other
 * order would lose it.
 */
#include "screens/draw/chiamate.h"

#include <algorithm>
#include <utility>

namespace novantara {

namespace {

constexpr auto kNuovaPartita = QLatin1StringView("Nuova partita");

} // namespace

Chiamate::Chiamate(std::function<Clock::time_point()> clock) : clock_(std::move(clock)) {}

// Before any call parts_ is empty, so the default at_ does not matter. In "Estratto il 24, totale
// 9" the number ends at character 14: a press 1.5 s later gives (1.5 - 0.6) * 10 = 9 reached, and
// 24 is returned; 2.5 s later gives 19, and it is not.
std::vector<Chiamate::Part> Chiamate::unheard(Clock::time_point now) const
{
    const std::chrono::duration<double> talking = now - at_ - kKeyEcho;
    // A press within the key echo gives a negative time, held at 0: nothing counts as heard.
    const double reached = std::max(0.0, talking.count() * kCharactersPerSecond);
    std::vector<Part> left;
    std::copy_if(parts_.begin(), parts_.end(), std::back_inserter(left),
                 [reached](const Part &p) { return static_cast<double>(p.end) > reached; });
    return left;
}

QString Chiamate::said(Clock::time_point now, QString text, std::vector<Part> parts)
{
    at_ = now;
    parts_ = std::move(parts);
    return text;
}

// numeri must not be empty, or the call would name no number; both callers see to that.
QString Chiamate::chiama(Clock::time_point now, const std::vector<int> &numeri, bool nuova,
                         int totale, bool fine)
{
    QString text;
    std::vector<Part> parts;
    if (nuova) {
        text = kNuovaPartita;
        parts.push_back({Kind::NuovaPartita, 0, text.size()});
        text += QStringLiteral(". ");
    }
    text += numeri.size() == 1 ? QStringLiteral("Estratto il ") : QStringLiteral("Estratti il ");
    for (std::size_t i = 0; i < numeri.size(); ++i) {
        if (i > 0)
            text += i + 1 == numeri.size() ? QStringLiteral(" e il ") : QStringLiteral(", il ");
        text += QString::number(numeri[i]);
        // Measured right after the digits: "Estratti il 24, il 71 e il 5" gives ends 14, 21 and
        // 28.
        parts.push_back({Kind::Numero, numeri[i], text.size()});
    }
    text += Chiamate::totale(totale, fine);
    if (fine)
        parts.push_back({Kind::Fine, 0, text.size()});
    return said(now, std::move(text), std::move(parts));
}

QString Chiamate::totale(int n, bool fine)
{
    return QStringLiteral(", totale ") + QString::number(n) +
           (fine ? QStringLiteral(": tutti i numeri sono usciti") : QString());
}

QString Chiamate::estratto(int numero, int totale, bool fine)
{
    const Clock::time_point now = clock_();
    std::vector<int> numeri;
    bool nuova = false;
    for (const Part &p : unheard(now)) {
        if (p.kind == Kind::Numero)
            numeri.push_back(p.numero);
        nuova = nuova || p.kind == Kind::NuovaPartita;
    }
    // Last, so the numbers stay in the order drawn. Repeated ones enter parts_ again, so a burst
    // lengthens the list until a pause.
    numeri.push_back(numero);
    return chiama(now, numeri, nuova, totale, fine);
}

QString Chiamate::tuttiUsciti()
{
    const Clock::time_point now = clock_();
    // The last numbers of the game, if they may not have been heard, come again with the end.
    std::vector<int> numeri;
    for (const Part &p : unheard(now))
        if (p.kind == Kind::Numero)
            numeri.push_back(p.numero);
    if (!numeri.empty())
        return chiama(now, numeri, false, 90, true);
    QString text = QStringLiteral("Tutti i 90 numeri sono usciti");
    std::vector<Part> parts{{Kind::Fine, 0, text.size()}};
    return said(now, std::move(text), std::move(parts));
}

QString Chiamate::nuovaPartita()
{
    const Clock::time_point now = clock_();
    // What was not heard of the last game no longer matters.
    QString text = QString(kNuovaPartita) + QStringLiteral(", nessun numero estratto");
    std::vector<Part> parts{{Kind::NuovaPartita, 0, kNuovaPartita.size()}};
    return said(now, std::move(text), std::move(parts));
}

} // namespace novantara
