/*
 * Wraps one open query for a load step: Check and Advance pace a row loop and report progress
 * through the loader's CancelProcess, while the readers fetch field values by position and send
 * NULLs through the loader's NullCheck. A loop calls Check before each row and Advance after it,
 * then Finish once at the end. A stop seen by either report is kept in FStopped, after which Check
 * and Finish return false without reporting again.
 */
#include "load/oracle/ora_load_step.h"

#include "load/db/db_query.h"
#include "load/oracle/ora_load.h"
#include "model/oracle/ora_name_quoting.h"

namespace {

// Rows between two progress reports, and the growth of the total.
constexpr int ReportEvery = 10;
constexpr int TotalStep = 1000;

// Level handed to NullCheck: esIgnore when no Required text is given, esBad otherwise.
TErrorState LevelOf(const QString& Required)
{
    return Required.isEmpty() ? esIgnore : esBad;
}

} // namespace

TOraStepRows::TOraStepRows(TOracleLoad& Load, DbQuery& Query, const QString& Progress, int Total, int Start)
    : FLoad(Load)
    , FQuery(Query)
    , FProgress(Progress)
    , FCounter(Start)
    , FTotal(Total)
{
}

bool TOraStepRows::Check()
{
    if (FStopped)
        return false;
    // With the default Start of 1, the first report comes on the tenth row, once Advance has
    // brought the counter to 10.
    if (FCounter % ReportEvery == 0 && FLoad.CancelProcess(FProgress, FCounter, FTotal))
        FStopped = true;
    return !FStopped;
}

void TOraStepRows::Advance(bool GrowTotal)
{
    if (GrowTotal && FCounter == FTotal)
        FTotal += TotalStep;
    ++FCounter;
}

bool TOraStepRows::Finish(int Count)
{
    if (!FStopped && FLoad.CancelProcess(FProgress, Count, 100))
        FStopped = true;
    return !FStopped;
}

bool TOraStepRows::IsNull(int Pos) const
{
    return FQuery.Field(Pos).IsNull();
}

QString TOraStepRows::Text(int Pos, const QString& Default, const QString& Required)
{
    return FLoad.NullCheck(TLoadValue::FromField(FQuery.Field(Pos)), Default, LevelOf(Required), Required).toString();
}

QString TOraStepRows::Name(int Pos, const QString& Default, const QString& Required)
{
    if (IsNull(Pos)) {
        // On NULL, NullCheck runs only for its alert, and Default is returned unquoted.
        FLoad.NullCheck(TLoadValue::Null(), Default, LevelOf(Required), Required);
        return Default;
    }
    return QuoteOracleName(FQuery.Field(Pos).AsString());
}

int TOraStepRows::Int(int Pos, int Default, const QString& Required)
{
    if (IsNull(Pos)) {
        FLoad.NullCheck(TLoadValue::Null(), Default, LevelOf(Required), Required);
        return Default;
    }
    return FQuery.Field(Pos).AsInteger();
}

bool TOraStepRows::Flag(int Pos, const QString& Literal) const
{
    return !IsNull(Pos) && FQuery.Field(Pos).AsString() == Literal;
}
