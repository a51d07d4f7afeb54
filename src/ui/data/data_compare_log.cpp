// The data compare tab's lines in the project's On Completion run log.

#include "ui/data/data_compare_log.h"

#include "core/completion_log.h"
#include "project/dc_project.h"
#include "project/oncompletion.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/data/data_compare.h"

#include <limits>

namespace {

// " has" for one, "s have" for more: "1 Table has", "2 Tables have".
QString DCLogHave(qint64 Count)
{
    return Count == 1 ? QStringLiteral(" has") : QStringLiteral("s have");
}

QString DCLogPlural(qint64 Count)
{
    return Count == 1 ? QString() : QStringLiteral("s");
}

QString DCLogKindLine(int Tables, qint64 Rows, const QString& Kind)
{
    return QStringLiteral("%1 Table%2 %3 %4 row%5").arg(Tables).arg(DCLogHave(Tables)).arg(Rows).arg(Kind, DCLogPlural(Rows));
}

QString DCLogEqualLine(const TDataCompareCounts& Counts)
{
    const int same = Counts.NumSame;
    if (Counts.TotSame == 0) {
        return QStringLiteral("No tables have equal rows or one or more tables are empty");
    }
    if (same == 0 && Counts.Pairs == 1) {
        return QStringLiteral("One table has %1 row%2 that are equal").arg(Counts.TotSame).arg(DCLogPlural(Counts.TotSame));
    }
    if (same > 0) {
        return QStringLiteral("%1 table%2 the same and combined %3 row%4 equal")
            .arg(same)
            .arg(same == 1 ? QStringLiteral(" is") : QStringLiteral("s are"))
            .arg(Counts.TotSame)
            .arg(Counts.TotSame == 1 ? QStringLiteral(" is") : QStringLiteral("s are"));
    }
    return QStringLiteral("One or more tables combined have %1 row%2 that are equal")
        .arg(Counts.TotSame)
        .arg(DCLogPlural(Counts.TotSame));
}

// Writes Lines as the log's next lines; the last one closes the log. A log
// that cannot be opened takes nothing.
void DCLogWrite(TOnCompletion& List, bool Append, bool NoHeader, const QStringList& Lines)
{
    if (!OpenLogFile(List.GetLogFilename(), Append, NoHeader)) {
        return;
    }
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        if (!WriteLogLine(Lines[i], i + 1 == Lines.size())) {
            return;
        }
    }
}

} // namespace

QStringList DataCompareResultLines(const TDataCompareCounts& Counts)
{
    const qint64 differences = Counts.TotalDiffs();
    return {QStringLiteral("Data Compare Results "),
            QStringLiteral("%1 Table%2 a combined total of %3 difference%4")
                .arg(Counts.Pairs)
                .arg(DCLogHave(Counts.Pairs))
                .arg(differences)
                .arg(DCLogPlural(differences)),
            DCLogKindLine(Counts.NumInSrc, Counts.TotInSrc, QStringLiteral("In Source only")),
            DCLogKindLine(Counts.NumDiff, Counts.TotDiff, QStringLiteral("Different")),
            DCLogKindLine(Counts.NumInTgt, Counts.TotInTgt, QStringLiteral("In Target only")),
            DCLogEqualLine(Counts)};
}

QStringList DataCompareNothingLines(const TDataCompareCounts& Counts, const QString& ProjectName)
{
    return {QStringLiteral("Data Compare Complete with..."),
            QStringLiteral("%1 Table%2 a total of %3 differences")
                .arg(Counts.Pairs)
                .arg(DCLogHave(Counts.Pairs))
                .arg(Counts.TotalDiffs()),
            QStringLiteral("Data Compare Project: %1 has nothing to script").arg(ProjectName)};
}

namespace {

TDataCompareCounts DCLogCounts(const TfDataCompare& Form)
{
    return TDataCompareCounts{Form.Total,    Form.NumInSrc, Form.NumDiff,  Form.NumInTgt, Form.NumSame,
                              Form.TotInSrc, Form.TotDiff,  Form.TotInTgt, Form.TotSame};
}

QStringList DCLogHeading(const QString& ProjectName, const TProjectListItem& Item)
{
    return {QString(), QStringLiteral("Data Compare Project: %1 ").arg(ProjectName),
            QStringLiteral("Source: %1, Target: %2 ").arg(Item.Source, Item.Target)};
}

} // namespace

void TfDataCompare::GenerateLog(bool ForceAppend)
{
    TOnCompletion* list = Project ? Project->OnCompletion() : nullptr;
    if (FDestroying || !CurPMItem || FPending || AppClosing.load() || !list ||
        !(CurPMItem->DoDefaultLog || (list->Active && list->ActiveLog))) {
        return;
    }
    // The error threshold of the On Completion steps reads the differences.
    list->FLastDErrorCount = static_cast<int>(std::min<qint64>(TotalDiffs, std::numeric_limits<int>::max()));
    DCLogWrite(*list, ForceAppend || list->AppendLog, false,
               DCLogHeading(Project->ProjectName(), *CurPMItem) + QStringList{QString()} +
                   DataCompareResultLines(DCLogCounts(*this)));
}

void TfDataCompare::GenerateNoScriptLog()
{
    TOnCompletion* list = Project ? Project->OnCompletion() : nullptr;
    if (FDestroying || !CurPMItem || FPending || AppClosing.load() || !list ||
        !(CurPMItem->DoDefaultLog || (list->Active && list->ActiveLog))) {
        return;
    }
    // Appended without a new header: the summary of this run is in the log
    // already.
    DCLogWrite(*list, true, true,
               DCLogHeading(Project->ProjectName(), *CurPMItem) +
                   DataCompareNothingLines(DCLogCounts(*this), Project->ProjectName()));
}
