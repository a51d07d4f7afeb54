/*
 * Tests the Oracle loader's materialized view and materialized view log steps against replayed
 * query rows. Each test adds tables to the schema, gives the rows a select returns through Use,
 * runs the step, and checks the items built, the alerts and which tables remain. The two enums
 * give each column's position in those rows, and ViewRow fills the cells every view row needs
 * before applying a test's overrides. A view or log takes its container or log table out of the
 * schema's tables, so AmongTables checks both the list and the key dictionary. The log test runs
 * once per server version, each version with its own select.
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"
#include "model/base_list.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

namespace ora_load_mviews_test {

namespace {

using ora_replay::Cells;

// Positions of the view select.
enum {
    // The last enumerator, ViewFields, equals the column count (16); it is passed to Use with the
    // rows, so a new column must go before it.
    Owner, Name, Container, Query, Updatable, RewriteEnabled, RefreshMode, RefreshMethod, BuildMode, UseNoIndex,
    CompileState, MasterRollback, MasterLink, SnapshotMethod, Next, StartWith, ViewFields
};
// Positions of the log select.
enum {
    // LogFields likewise counts the log columns (13) and must stay last.
    LogOwner, Master, LogTable, RowIds, PrimaryKey, ObjectId, Sequence, IncludeNewValues, CommitScn, FilterColumns,
    PurgeAsynchronous, PurgeStart, PurgeInterval, LogFields
};

QString Text(const char* Value)
{
    return QString::fromUtf8(Value);
}

// A fixed UTC moment. The loaded items are expected to hold it as text in year-month-day
// hour:minute:second form, whatever the locale.
QDateTime PurgeMoment()
{
    return QDateTime(QDate(2013, 3, 2), QTime(14, 5, 9), Qt::UTC);
}

// Sets owner, name, container, a fixed query and "N" for the two flags, then writes each Extra
// cell over its position. A test can therefore blank a required cell with QVariant(). Cells never
// set stay out of the row; for the HR view this gives bmImmediate and mvValid.
Cells ViewRow(const char* ViewOwner, const char* ViewName, const char* ContainerName, Cells Extra = {})
{
    Cells Row{{Owner, Text(ViewOwner)}, {Name, Text(ViewName)}, {Container, Text(ContainerName)},
        {Query, Text("select id from t")}, {Updatable, Text("N")}, {RewriteEnabled, Text("N")}};
    for (const auto& [Pos, Value] : Extra)
        Row[Pos] = Value;
    return Row;
}

class OracleLoadMaterializedViewsTest : public ora_replay::OracleReplayLoad {
protected:
    // The raw pointer and the DisplayName key are taken before the unique_ptr is moved into the
    // tables, which then hold the table under that key.
    TOracleTable* AddTable(const char* TableOwner, const char* TableName)
    {
        auto Made = std::make_unique<TOracleTable>();
        Made->UseOraName = true;
        Made->SetOwner(Text(TableOwner));
        Made->SetName(Text(TableName));
        TOracleTable* Result = Made.get();
        const QString Key = Result->DisplayName();
        Schema().Tables()->AddDict(Key, std::move(Made));
        return Result;
    }

    // Whether the table is still among the tables, by list or by key.
    bool AmongTables(const TBaseTable* Table) const
    {
        const TBaseList& Tables = *Schema().Tables();
        // Checks both the list and the key, so a table dropped from only one of them still counts
        // as present.
        return Tables.IndexOf(Table) >= 0 || Tables.GetDict(Table->DisplayName()) == Table;
    }

    template <class T>
    T* Item(const TBaseList& List, int Index) const
    {
        return List.ItemAs<T>(Index);
    }
};

TEST_F(OracleLoadMaterializedViewsTest, TakesEachViewsContainerOutOfItsOwnSchemasTables)
{
    TOracleTable* MvA = AddTable("APP", "MV_A");
    // The table name is given in its quoted stored form, while the view row names it unquoted as
    // mv_low; the step must still match the two.
    TOracleTable* Lower = AddTable("APP", "\"mv_low\"");
    // Two tables share the name SUMS under different owners; only the HR one is the HR view's
    // container.
    TOracleTable* OtherSums = AddTable("APP", "SUMS");
    TOracleTable* Sums = AddTable("HR", "SUMS");
    // ORDERS is no view's container, so it and APP.SUMS are the two tables expected to remain.
    AddTable("APP", "ORDERS");
    Schema().Tables()->SortNameOwnerList();
    // GONE_MV has no table for its container. MV_A's query ends in spaces, CR LF and a tab; NEVER
    // as both mode and method maps to rmNever and rmOff.
    Use("mviews.sql", ViewFields,
        {ViewRow("APP", "GONE_MV", "GONE_MV"),
            ViewRow("APP", "MV_A", "MV_A",
                {{Query, Text("select id from t  \r\n\t")}, {RefreshMode, Text("NEVER")},
                    {RefreshMethod, Text("NEVER")}, {BuildMode, Text("PREBUILT")},
                    {CompileState, Text("COMPILATION_ERROR")}, {SnapshotMethod, Text("ROWID")},
                    {StartWith, QVariant(PurgeMoment())}, {Next, Text("SYSDATE + 1")}}),
            ViewRow("HR", "SUMS", "SUMS",
                {{Updatable, Text("Y")}, {RewriteEnabled, Text("Y")}, {RefreshMode, Text("DEMAND")},
                    {RefreshMethod, Text("FAST")}, {UseNoIndex, Text("Y")}, {SnapshotMethod, Text("PRIMARY KEY")},
                    {MasterLink, Text("@HQ")}}),
            ViewRow("APP", "mv_low", "mv_low",
                {{RefreshMode, Text("COMMIT")}, {RefreshMethod, Text("COMPLETE")}, {BuildMode, Text("DEFERRED")},
                    {CompileState, Text("NEEDS_COMPILE")}, {SnapshotMethod, Text("OBJECT ID")}})});
    ASSERT_TRUE(Load.LoadMaterializedViews()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();

    // The view whose container was left out is left out too, and the list
    // says so; the next view is there.
    const TBaseList& Views = *Schema().MaterializedViews();
    // Four rows give three views, because GONE_MV is dropped.
    ASSERT_EQ(Views.Count(), 3);
    // Dropping a row marks the list incomplete. The null-value test shows that a kept row with an
    // alert does not.
    EXPECT_TRUE(Schema().ListIncomplete(Views.ListName));

    const auto* First = Item<TOracleMaterializedView>(Views, 0);
    EXPECT_EQ(First->Name(), QStringLiteral("MV_A"));
    EXPECT_EQ(First->Container(), MvA);
    EXPECT_EQ(First->RefreshMode, rmNever);
    EXPECT_EQ(First->RefreshMethod, rmOff);
    EXPECT_EQ(First->BuildMode, bmPrebuilt);
    EXPECT_EQ(First->State, mvError);
    EXPECT_EQ(First->IndexType, miRowID);
    EXPECT_EQ(First->NextRefresh, QStringLiteral("SYSDATE + 1"));
    // The StartWith date cell comes back as text in the fixed form.
    EXPECT_EQ(First->StartRefresh, QStringLiteral("2013-03-02 14:05:09"));
    // Trailing whitespace is trimmed from the query and a semicolon is appended.
    EXPECT_EQ(First->Definition(), QStringLiteral("select id from t;"));
    EXPECT_TRUE(First->UseOraName);
    EXPECT_TRUE(First->HasExtDef());
    EXPECT_EQ(First->ID(), First->OraID());

    // Of two tables named like the container, the one of the view's owner.
    const auto* Second = Item<TOracleMaterializedView>(Views, 1);
    EXPECT_EQ(Second->Owner(), QStringLiteral("HR"));
    EXPECT_EQ(Second->Container(), Sums);
    EXPECT_TRUE(AmongTables(OtherSums));
    EXPECT_TRUE(Second->Updatable);
    EXPECT_TRUE(Second->RewriteEnabled);
    EXPECT_TRUE(Second->NoUseIndex);
    EXPECT_EQ(Second->RefreshMode, rmDemand);
    EXPECT_EQ(Second->RefreshMethod, rmFast);
    // No BuildMode or CompileState cell was given, so these are the values the step falls back to.
    EXPECT_EQ(Second->BuildMode, bmImmediate);
    EXPECT_EQ(Second->State, mvValid);
    EXPECT_EQ(Second->IndexType, miPrimaryKey);
    EXPECT_EQ(Second->MasterLink, QStringLiteral("@HQ"));
    // With no StartWith cell, StartRefresh stays empty rather than holding a formatted null.
    EXPECT_TRUE(Second->StartRefresh.isEmpty());

    const auto* Third = Item<TOracleMaterializedView>(Views, 2);
    // The name keeps the quoted stored form, not the row's text.
    EXPECT_EQ(Third->Name(), QStringLiteral("\"mv_low\""));
    EXPECT_EQ(Third->Container(), Lower);
    EXPECT_EQ(Third->RefreshMode, rmCommit);
    EXPECT_EQ(Third->RefreshMethod, rmComplete);
    EXPECT_EQ(Third->BuildMode, bmDeferred);
    EXPECT_EQ(Third->State, mvNeedsCompile);
    // "OBJECT ID" has no enum of its own and maps to miOther.
    EXPECT_EQ(Third->IndexType, miOther);

    // The containers are out of the tables, by list and by key alike.
    for (const TBaseTable* Taken : {static_cast<TBaseTable*>(MvA), static_cast<TBaseTable*>(Lower),
             static_cast<TBaseTable*>(Sums)})
        EXPECT_FALSE(AmongTables(Taken)) << Taken->DisplayName().toStdString();
    // Five tables were added; three were taken as containers.
    EXPECT_EQ(Schema().Tables()->Count(), 2);
}

TEST_F(OracleLoadMaterializedViewsTest, RequiredValuesThatAreNullLeaveAnAlertEach)
{
    AddTable("APP", "MV_A");
    // A null Query cell still yields a view. Its definition is just the appended ";", and an alert
    // names the null value.
    Use("mviews.sql", ViewFields, {ViewRow("APP", "MV_A", "MV_A", {{Query, QVariant()}})});
    ASSERT_TRUE(Load.LoadMaterializedViews());
    ASSERT_EQ(Schema().MaterializedViews()->Count(), 1);
    EXPECT_EQ(Item<TOracleMaterializedView>(*Schema().MaterializedViews(), 0)->Definition(), QStringLiteral(";"));
    EXPECT_EQ(AlertTexts(),
        QStringList{QStringLiteral("Within:Value Assign - Materialized view definition is null")});
    EXPECT_FALSE(Schema().ListIncomplete(Schema().MaterializedViews()->ListName));
}

struct LogCase {
    QString Version;
    const char* Golden;
    // Selects whether the row carries the commit SCN and purge cells, and so what the purge fields
    // are expected to hold.
    bool Purge;   // the server has the commit SCN and purge columns
};

class OracleMaterializedViewLogTest : public OracleLoadMaterializedViewsTest,
                                      public ::testing::WithParamInterface<LogCase> {};

TEST_P(OracleMaterializedViewLogTest, TakesTheLogTableAndReadsThePurgeSettings)
{
    // The version decides which select the step sends, and so which golden file the rows must be
    // given for.
    UseVersion(GetParam().Version);
    // Includes only HR, so a log table with the same name under APP must stay among the tables.
    Info.SetSchemaToInclude(QStringLiteral("HR"));
    Connect.SetConnection(&Info);
    TOracleTable* LogOfEmp = AddTable("HR", "MLOG$_EMP");
    TOracleTable* OtherLog = AddTable("APP", "MLOG$_EMP");
    Cells Full{{LogOwner, Text("HR")}, {Master, Text("EMP")}, {LogTable, Text("MLOG$_EMP")}, {RowIds, Text("YES")},
        {PrimaryKey, Text("YES")}, {ObjectId, Text("NO")}, {Sequence, Text("YES")}, {IncludeNewValues, Text("NO")},
        {FilterColumns, Text("YES")}};
    if (GetParam().Purge) {
        Full[CommitScn] = Text("YES");
        Full[PurgeAsynchronous] = Text("YES");
        Full[PurgeStart] = QVariant(PurgeMoment());
        Full[PurgeInterval] = Text("SYSDATE + 7");
    }
    // The JOBS row names a log table that was never added, so that log is dropped and the list is
    // marked incomplete.
    Use(GetParam().Golden, LogFields,
        {Full, Cells{{LogOwner, Text("HR")}, {Master, Text("JOBS")}, {LogTable, Text("MLOG$_JOBS")}}});

    // The date is written alike whatever the locale.
    const QLocale Previous;
    // The default locale is switched only around the load, so the purge date must be formatted
    // without the locale's digits. It is restored before the ASSERT so that a failure cannot leave
    // it changed for later tests.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const bool Loaded = Load.LoadMaterializedViewLogs();
    QLocale::setDefault(Previous);
    ASSERT_TRUE(Loaded) << AlertTexts().join(u'\n').toStdString();

    const TBaseList& Logs = *Schema().MaterializedViewLogs();
    ASSERT_EQ(Logs.Count(), 1);
    EXPECT_TRUE(Schema().ListIncomplete(Logs.ListName));
    const auto* Log = Item<TOracleMaterializedViewLog>(Logs, 0);
    EXPECT_EQ(Log->Name(), QStringLiteral("EMP"));
    EXPECT_EQ(Log->Owner(), QStringLiteral("HR"));
    EXPECT_EQ(Log->LogTable(), LogOfEmp);
    EXPECT_FALSE(AmongTables(LogOfEmp));
    EXPECT_TRUE(AmongTables(OtherLog));
    EXPECT_TRUE(Log->RowId);
    EXPECT_TRUE(Log->PrimaryKey);
    EXPECT_FALSE(Log->ObjectId);
    EXPECT_TRUE(Log->Sequence);
    EXPECT_FALSE(Log->IncludeNewValues);
    EXPECT_TRUE(Log->FilterColumns);
    // Without the purge cells, the two flags read false and the two texts stay empty.
    EXPECT_EQ(Log->CommitSCN, GetParam().Purge);
    EXPECT_EQ(Log->PurgeAsynchronous, GetParam().Purge);
    EXPECT_EQ(Log->PurgeStart, GetParam().Purge ? QStringLiteral("2013-03-02 14:05:09") : QString());
    EXPECT_EQ(Log->PurgeInterval, GetParam().Purge ? QStringLiteral("SYSDATE + 7") : QString());
}

// 10.2 and 11.1 share the select without purge columns; 11.2 uses the select that has them.
INSTANTIATE_TEST_SUITE_P(Versions, OracleMaterializedViewLogTest,
    ::testing::Values(LogCase{QStringLiteral("10.2.0.5"), "mview_logs_10g.sql", false},
        LogCase{QStringLiteral("11.1.0.7.0"), "mview_logs_10g.sql", false},
        LogCase{QStringLiteral("11.2.0.4.0"), "mview_logs_11_2.sql", true}));

TEST_F(OracleLoadMaterializedViewsTest, AFailedQueryEndsEachStepWithOneAlert)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    // No rows are given through Use, so the replayed queries fail. Each step returns false and
    // leaves one alert, prefixed with its step name.
    EXPECT_FALSE(Load.LoadMaterializedViews());
    EXPECT_FALSE(Load.LoadMaterializedViewLogs());
    ASSERT_EQ(AlertTexts().size(), 2);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Load Materialized views - ")));
    EXPECT_TRUE(AlertTexts()[1].startsWith(QStringLiteral("Within:Load MVLs - ")));
}

TEST_F(OracleLoadMaterializedViewsTest, AKindLeftOutByTheObjectFilterSendsNoQuery)
{
    // Only the log kind is in the filter. The log step returns true without a query or alert,
    // while the views step still runs a query that has no rows given and fails.
    Connect.SetObjFilter(QStringLiteral("\"{Materialized View Log}\""));
    EXPECT_TRUE(Load.LoadMaterializedViewLogs());
    EXPECT_TRUE(AlertTexts().isEmpty());
    EXPECT_FALSE(Load.LoadMaterializedViews());
}

} // namespace

}  // namespace ora_load_mviews_test
