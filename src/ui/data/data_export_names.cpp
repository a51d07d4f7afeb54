/*
 * Gives each table pair of one export a base file name no other pair of that export uses. The name
 * is remembered by the pair's address until Reset.
 */
#include "ui/data/data_export_names.h"

#include "project/dc_result.h"
#include "project/project_files.h"

QString TDataExportNames::BaseFor(const TDC_Result& Pair)
{
    if (const auto given = FGiven.constFind(&Pair); given != FGiven.constEnd()) {
        return *given;
    }
    const QString cleaned = CleanFileName(Pair.SrcOwner + u'_' + Pair.SrcName, false, false);
    QString base = cleaned;
    // Example: if "a_b" is taken, the next pair gets "a_b_2", then "a_b_3". The check is made in
    // lower case, so "A_B" collides with "a_b" too.
    for (int number = 2; FTaken.contains(base.toLower()); ++number) {
        base = cleaned + u'_' + QString::number(number);
    }
    FTaken.insert(base.toLower());
    FGiven.insert(&Pair, base);
    return base;
}

void TDataExportNames::Reset()
{
    FGiven.clear();
    FTaken.clear();
}
