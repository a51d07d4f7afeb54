// Names and literals that differ from batch to batch, as the names of a
// real schema do: a text that repeats a few names finds them in every
// cache of token texts and reads quicker than the code a user compares.
#pragma once

#include <QString>
#include <QtGlobal>

// A word of two to four syllables, the same for the same Seed.
inline QString BenchWord(quint32 Seed)
{
    static const char* const Syllables[] = {"ka", "lor", "men", "tis", "vo",  "ru",  "bel", "dan",
                                            "qui", "sto", "far", "nel", "pra", "gus", "hil", "mon",
                                            "zer", "tal", "vin", "cor", "dex", "lum", "pol", "ser",
                                            "tra", "wen", "yar", "bri", "cas", "dol", "fen", "gal"};
    quint32 state = Seed * 2654435761u + 0x9E3779B9u;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    const int count = 2 + int(next() % 3);
    QString word;
    for (int i = 0; i < count; ++i) {
        word += QLatin1String(Syllables[next() % (sizeof Syllables / sizeof *Syllables)]);
    }
    word[0] = word[0].toUpper();
    return word;
}

// The K-th word of batch N.
inline QString BenchWord(int N, int K)
{
    return BenchWord(quint32(N) * 16u + quint32(K));
}

// Pattern with %1 replaced by N and %2 to %9 by words of batch N; unlike
// QString::arg, a pattern may leave some of them out.
inline QString BenchFill(QString Pattern, int N)
{
    for (int k = 9; k >= 2; --k) {
        Pattern.replace(QLatin1Char('%') + QString::number(k), BenchWord(N, k - 2));
    }
    return Pattern.replace(QLatin1String("%1"), QString::number(N));
}
