#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class TDC_Result;

// The base names of the files one export writes, one per table pair: owner,
// "_" and name, cleaned into a single file name (no folder steps, so "../x"
// stays in the export folder). Two pairs whose names clean to the same text
// ("a_b"."c" and "a"."b_c") would write over each other's rows: a base name
// already given to another pair of the same export gets "_2", "_3" and so
// on. Names compare without regard to case, as some file systems do.
class TDataExportNames {
public:
    // The base name of Pair in this export; the same pair keeps its name.
    QString BaseFor(const TDC_Result& Pair);
    // A new export starts: every name is free again.
    void Reset();

private:
    QHash<const TDC_Result*, QString> FGiven;
    QSet<QString> FTaken;   // lower case
};
