#pragma once

#include <QString>
#include <QStringList>

// What the data compare tab counts of its compared table pairs for the run
// log: pairs in all, pairs with rows only in the source, with different
// rows, with rows only in the target and without any of these, and the
// rows of each kind over all pairs.
struct TDataCompareCounts {
    int Pairs = 0;
    int NumInSrc = 0;
    int NumDiff = 0;
    int NumInTgt = 0;
    int NumSame = 0;
    qint64 TotInSrc = 0;
    qint64 TotDiff = 0;
    qint64 TotInTgt = 0;
    qint64 TotSame = 0;
    qint64 TotalDiffs() const { return TotInSrc + TotDiff + TotInTgt; }
};

// The result summary's lines after the heading lines: the pairs with their
// combined differences (each pair counted once), a line per kind of
// differing row, and what is equal.
QStringList DataCompareResultLines(const TDataCompareCounts& Counts);
// The lines when there is nothing to script, after the heading lines.
QStringList DataCompareNothingLines(const TDataCompareCounts& Counts, const QString& ProjectName);
