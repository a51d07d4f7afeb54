/*
 * Tests the loader TLoad with no connection: how CancelProcess spaces its progress reports and
 * answers the stop flag, how NullCheck and NullCheck64 replace NULLs and raise alerts, how MapDef
 * rewrites owners through the map list, and how the schema is handed over. The fixture sets a
 * ManualTickClock on the loader, so report intervals are reached by calling Clock.Advance, not by
 * waiting. Record installs a handler that keeps every progress event for the checks that follow.
 */
#include "load/sqlserver/load.h"

#include "model/alert_list.h"
#include "model/sqlserver/sql_schema.h"
#include "project/map_list.h"
#include "sqltext/map_name.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace load_test {

namespace {

// One call of the progress handler as Record keeps it, so a test can see which CancelProcess calls
// reported and with what values.
struct ProgressEvent {
    QString Msg;
    int CurRec;
    int TotalRec;
    TRunStatus Status;
};

// A loader without a connection on a clock the test moves.
class LoadTest : public ::testing::Test {
protected:
    LoadTest()
    {
        Clock.Advance(100000);
        Loader.SetClock(&Clock);
    }

    // Replaces any handler set before it, so a test that sets its own handler and then calls
    // Record loses the first one, as the stop test does.
    void Record()
    {
        Loader.SetOnProcess([this](const QString& Msg, int CurRec, int TotalRec, TRunStatus Status) {
            Events.push_back({Msg, CurRec, TotalRec, Status});
        });
    }

    // Moves only when a test advances it, so every report interval is counted in exact ticks.
    ManualTickClock Clock;
    TLoad Loader{nullptr};
    std::vector<ProgressEvent> Events;
};

// With no handler, CancelProcess reports nothing, answers false and leaves EventMsgTime empty, so
// a report time is taken only when a report is made.
TEST_F(LoadTest, CancelProcessWithoutHandlerAnswersFalseAndRecordsNoTime)
{
    EXPECT_FALSE(Loader.CancelProcess(QStringLiteral("Loading Tables"), 1, 10));
    EXPECT_FALSE(Loader.EventMsgTime().has_value());
}

// Traced: the first call reports at once; 25 ticks later is past the 20 tick gap, so the second
// reports; 19 ticks after that falls short, so there are two events, for records 1 and 2.
TEST_F(LoadTest, CancelProcessWithoutTotalReportsEveryTwentyMilliseconds)
{
    Record();
    EXPECT_FALSE(Loader.CancelProcess(QStringLiteral("Loading Tables"), 1, 0));
    Clock.Advance(25);
    EXPECT_FALSE(Loader.CancelProcess(QStringLiteral("Loading Tables"), 2, 0));
    Clock.Advance(19);
    EXPECT_FALSE(Loader.CancelProcess(QStringLiteral("Loading Tables"), 3, 0));
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[0].Msg, QStringLiteral("Loading Tables"));
    EXPECT_EQ(Events[0].CurRec, 1);
    EXPECT_EQ(Events[0].TotalRec, 0);
    EXPECT_EQ(Events[0].Status, rsProgress);
    EXPECT_EQ(Events[1].CurRec, 2);
}

// With a total the gap is 300: the call 25 ticks in stays silent, the one at 25 + 285 = 310
// reports, and EventMsgTime then equals the clock's current ticks.
TEST_F(LoadTest, CancelProcessWithTotalReportsEveryThreeHundredMilliseconds)
{
    Record();
    Loader.CancelProcess(QStringLiteral("Loading Views"), 2, 100);
    Clock.Advance(25);
    Loader.CancelProcess(QStringLiteral("Loading Views"), 4, 100);
    Clock.Advance(285);
    Loader.CancelProcess(QStringLiteral("Loading Views"), 6, 100);
    ASSERT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events[0].CurRec, 2);
    EXPECT_EQ(Events[1].CurRec, 6);
    EXPECT_EQ(Loader.EventMsgTime(), Clock.Ticks());
}

// The answer is read after the handler runs, so a stop the handler sets is answered by that same
// call, and the flag stays set for the calls after it.
TEST_F(LoadTest, CancelProcessAnswersAStopSetByTheHandlerOrBefore)
{
    Loader.SetOnProcess([this](const QString&, int, int, TRunStatus) { Loader.SetStopLoad(true); });
    EXPECT_TRUE(Loader.CancelProcess(QStringLiteral("Loading"), 1, 0));

    // Stopped before the call: no event and no time taken.
    Record();
    Clock.Advance(1000);
    EXPECT_TRUE(Loader.CancelProcess(QStringLiteral("Loading"), 2, 0));
    EXPECT_TRUE(Events.empty());
}

// Rows are counted until CancelProcess answers true. Started is set only after a first false
// answer, so the other thread sets the stop while the walk is running, and join ensures its write
// is finished before StopLoad is read.
TEST_F(LoadTest, StopFromAnotherThreadEndsTheWalk)
{
    Record();
    std::atomic<bool> Started{false};
    std::thread Controller([&] {
        while (!Started.load())
            std::this_thread::yield();
        Loader.SetStopLoad(true);
    });
    int Rows = 0;
    while (!Loader.CancelProcess(QStringLiteral("Loading Tables"), ++Rows, 0)) {
        Started.store(true);
        // Each pass moves the clock one tick, so with no total a report falls due every 20 passes
        // while the loop waits for the stop.
        Clock.Advance(1);
    }
    Controller.join();
    EXPECT_TRUE(Loader.StopLoad());
}

// A severity given to NullCheck and whether a NULL at that severity should leave an alert.
struct NullCheckCase {
    TErrorState State;
    bool Alerts;
};

class NullCheckSeverityTest : public LoadTest, public ::testing::WithParamInterface<NullCheckCase> {};

// Whatever the severity, a NULL comes back as the default. Only esBad, esWarning and esFatal add
// an alert, whose text is "Within:", then the object "Value Assign", " - " and the message, and
// whose type is the severity.
TEST_P(NullCheckSeverityTest, SubstitutesTheDefaultAndAlertsOnlyForFatalBadAndWarning)
{
    const QVariant Result = Loader.NullCheck(TLoadValue::Null(), QStringLiteral("dflt"), GetParam().State,
                                             QStringLiteral("Name is Null for a View"));
    EXPECT_EQ(Result.toString(), QStringLiteral("dflt"));
    if (!GetParam().Alerts) {
        EXPECT_EQ(Loader.SchemaAlerts()->Count(), 0);
        return;
    }
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    const TAlertListItem* Alert = Loader.SchemaAlerts()->Items(0);
    EXPECT_EQ(Alert->Msg, QStringLiteral("Within:Value Assign - Name is Null for a View"));
    EXPECT_EQ(Alert->ObjectName, QStringLiteral("Value Assign"));
    EXPECT_EQ(Alert->AlertType, GetParam().State);
}

INSTANTIATE_TEST_SUITE_P(Severities, NullCheckSeverityTest,
                         ::testing::Values(NullCheckCase{esIgnore, false}, NullCheckCase{esBad, true},
                                           NullCheckCase{esWarning, true}, NullCheckCase{esFatal, true},
                                           NullCheckCase{esInternal, false}, NullCheckCase{esNone, false}));

// Only a NULL is replaced: a filled value comes back as it is and an unassigned TLoadValue comes
// back unassigned; none of these raises an alert, even at esBad.
TEST_F(LoadTest, NullCheckPassesValuesAndUnassignedThrough)
{
    EXPECT_EQ(Loader.NullCheck(QVariant(QStringLiteral("orders")), QString(), esBad, QString()).toString(),
              QStringLiteral("orders"));
    // An empty text is a value, not a NULL.
    EXPECT_EQ(Loader.NullCheck(QVariant(QString()), QStringLiteral("x"), esBad, QString()).toString(), QString());
    EXPECT_FALSE(Loader.NullCheck(TLoadValue(), QStringLiteral("x"), esBad, QString()).isValid());
    EXPECT_EQ(Loader.SchemaAlerts()->Count(), 0);
}

// A QVariant typed QString but holding no value counts as NULL, and the int default -1 comes back,
// read as the text "-1".
TEST_F(LoadTest, NullCheckDefaultOfAnotherTypeReadsAsItsText)
{
    // A NULL table name with the ID default -1 becomes the name "-1".
    const QVariant Name = Loader.NullCheck(QVariant(QMetaType::fromType<QString>()), -1, esBad,
                                           QStringLiteral("Table Name is Null for UDT ID 5"));
    EXPECT_EQ(Name.toString(), QStringLiteral("-1"));
}

// AddAlert does not merge equal alerts; the second copy is kept as item 1 with the same text.
TEST_F(LoadTest, AddAlertKeepsDuplicates)
{
    Loader.AddAlert(QStringLiteral("boom"), esBad, QStringLiteral("Catalogs"));
    Loader.AddAlert(QStringLiteral("boom"), esBad, QStringLiteral("Catalogs"));
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 2);
    EXPECT_EQ(Loader.SchemaAlerts()->Items(1)->Msg, QStringLiteral("Within:Catalogs - boom"));
}

// A value for NullCheck64, the number expected back with the default -9, and how many alerts it
// leaves.
struct NullCheck64Case {
    TLoadValue Value;
    qint64 Expected;
    int Alerts;
};

class NullCheck64Test : public LoadTest, public ::testing::WithParamInterface<NullCheck64Case> {};

// The alert NullCheck64 adds has an empty object name, hence "Within: - ".
TEST_P(NullCheck64Test, ReadsThroughTextAndFallsBackToTheDefault)
{
    EXPECT_EQ(Loader.NullCheck64(GetParam().Value, -9, esBad, QStringLiteral("Size is Null")), GetParam().Expected);
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), GetParam().Alerts);
    if (GetParam().Alerts) {
        EXPECT_EQ(Loader.SchemaAlerts()->Items(0)->Msg, QStringLiteral("Within: - Size is Null"));
    }
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so getting it back unchanged
// shows 64-bit precision is kept. " 42 " shows text is read with its spaces trimmed; "4.5" and
// "abc" are not whole numbers, so they give the default, and only the NULL raises an alert.
INSTANTIATE_TEST_SUITE_P(
    Values, NullCheck64Test,
    ::testing::Values(NullCheck64Case{QVariant(qint64(9007199254740993)), 9007199254740993, 0},
                      NullCheck64Case{QVariant(QStringLiteral(" 42 ")), 42, 0},
                      NullCheck64Case{QVariant(QStringLiteral("4.5")), -9, 0},
                      NullCheck64Case{QVariant(QStringLiteral("abc")), -9, 0},
                      NullCheck64Case{TLoadValue::Null(), -9, 1}));

// With no map list, or an inactive one, MapDef returns empty text unless its fourth argument,
// which the test name calls ignoring owners, is true; then it still returns a rewritten
// definition. An inactive list also leaves MapNames null.
TEST_F(LoadTest, MapDefDoesNothingWithoutAnActiveMapUnlessOwnersAreIgnored)
{
    const QString Def = QStringLiteral("CREATE VIEW dbo.v AS SELECT a FROM dbo.t");
    EXPECT_EQ(Loader.MapDef(Def, ctSqlSvr, true, false, true, QString(), QString()), QString());

    TMapList Inactive;
    Loader.SetMapList(&Inactive);
    EXPECT_EQ(Loader.MapNames(), nullptr);
    EXPECT_EQ(Loader.MapDef(Def, ctSqlSvr, true, false, true, QString(), QString()), QString());
    EXPECT_FALSE(Loader.MapDef(Def, ctSqlSvr, true, true, true, QString(), QString()).isEmpty());
}

// Definitions of each dialect with the owner "sales" mapped to "crm".
struct MapDefCase {
    TCvtType Dialect;
    QString Def;
    QString Expected;
};

class MapDefDialectTest : public LoadTest, public ::testing::WithParamInterface<MapDefCase> {
protected:
    // The active map holds the one pair sales to crm, and sales is added to the loader's schema
    // list before each case runs.
    MapDefDialectTest()
    {
        Map.SetActive(true);
        TMapItem* Item = Map.Add();
        Item->SetSourceName(QStringLiteral("sales"));
        Item->SetTargetName(QStringLiteral("crm"));
        Loader.SetMapList(&Map);
        Loader.SchemaList() << QStringLiteral("sales");
    }

    TMapList Map;
};

// Each dialect reads only its own quotes: what another dialect quotes is no
// qualifier to it.
TEST_P(MapDefDialectTest, MapsTheOwnersTheDialectQuotes)
{
    EXPECT_EQ(Loader.MapDef(GetParam().Def, GetParam().Dialect, true, false, false, QString(), QStringLiteral("v")).toStdString(),
              GetParam().Expected.toStdString());
}

// SQL Server maps both bracketed and double-quoted owners; Oracle maps only the double-quoted one
// and MySQL only the backquoted one, and each leaves the brackets untouched.
INSTANTIATE_TEST_SUITE_P(
    Dialects, MapDefDialectTest,
    ::testing::Values(
        MapDefCase{ctSqlSvr, QStringLiteral("CREATE VIEW [sales].v AS SELECT a FROM \"sales\".t"),
                   QStringLiteral("CREATE VIEW [crm].v AS SELECT a FROM \"crm\".t")},
        MapDefCase{ctOracle, QStringLiteral("CREATE VIEW \"sales\".v AS SELECT a FROM [sales].t"),
                   QStringLiteral("CREATE VIEW \"crm\".v AS SELECT a FROM [sales].t")},
        MapDefCase{ctMySQL, QStringLiteral("CREATE VIEW `sales`.v AS SELECT a FROM [sales].t"),
                   QStringLiteral("CREATE VIEW `crm`.v AS SELECT a FROM [sales].t")}));

// Each SetMapList rebuilds MapNames from the new list rather than adding to it: first a, then b
// and c, gives a count of 2 with item 1 being c.
TEST_F(LoadTest, SettingTheMapListAgainReplacesItsNames)
{
    TMapList First;
    First.SetActive(true);
    First.Add()->SetSourceName(QStringLiteral("a"));
    Loader.SetMapList(&First);
    ASSERT_NE(Loader.MapNames(), nullptr);
    EXPECT_EQ(Loader.MapNames()->Count(), 1);

    TMapList Second;
    Second.SetActive(true);
    Second.Add()->SetSourceName(QStringLiteral("b"));
    Second.Add()->SetSourceName(QStringLiteral("c"));
    Loader.SetMapList(&Second);
    ASSERT_EQ(Loader.MapNames()->Count(), 2);
    EXPECT_EQ(Loader.MapNames()->GetItem(1)->SrcName, QStringLiteral("c"));
    EXPECT_TRUE(Loader.MapActive());
}

// Traced: under the active list the bare owner b of a MySQL definition becomes `x`, written in
// that dialect's quotes. After an inactive list MapNames is null and the same call returns the
// definition unchanged.
TEST_F(LoadTest, AnInactiveListDropsTheNamesOfTheListBefore)
{
    TMapList Active;
    Active.SetActive(true);
    TMapItem* Item = Active.Add();
    Item->SetSourceName(QStringLiteral("b"));
    Item->SetTargetName(QStringLiteral("x"));
    Loader.SetMapList(&Active);
    const QString Def = QStringLiteral("CREATE VIEW b.v AS SELECT 1");
    EXPECT_EQ(Loader.MapDef(Def, ctMySQL, true, true, false, QString(), QString()),
              QStringLiteral("CREATE VIEW `x`.v AS SELECT 1"));

    // Ignoring owners still rewrites, but no longer with the old pairs.
    TMapList Inactive;
    Loader.SetMapList(&Inactive);
    EXPECT_EQ(Loader.MapNames(), nullptr);
    EXPECT_EQ(Loader.MapDef(Def, ctMySQL, true, true, false, QString(), QString()), Def);
}

// CreateMapNames is static and needs no loader. Each map item gives one pair of source and target
// names, and a null list gives an empty result, not a null one.
TEST_F(LoadTest, CreateMapNamesPairsSourceAndTargetAndIsEmptyWithoutAList)
{
    TMapList Map;
    Map.SetActive(true);
    TMapItem* Item = Map.Add();
    Item->SetSourceName(QStringLiteral("dbo"));
    Item->SetTargetName(QStringLiteral("app"));
    const auto Names = TLoad::CreateMapNames(&Map);
    ASSERT_EQ(Names->Count(), 1);
    EXPECT_EQ(Names->GetItem(0)->SrcName, QStringLiteral("dbo"));
    EXPECT_EQ(Names->GetItem(0)->TgtName, QStringLiteral("app"));
    EXPECT_EQ(TLoad::CreateMapNames(nullptr)->Count(), 0);
}

// Only the object name after the owner changes; the owner dbo and the body stay as they were.
TEST_F(LoadTest, FixDefNameWritesTheNewNameIntoTheHeader)
{
    EXPECT_EQ(Loader.FixDefName(QStringLiteral("CREATE PROCEDURE dbo.old_name AS SELECT 1"), QStringLiteral("dbo"),
                                QStringLiteral("new_name")),
              QStringLiteral("CREATE PROCEDURE dbo.new_name AS SELECT 1"));
}

// HasError follows the text: a non-empty message sets it and an empty one clears it.
TEST_F(LoadTest, ErrorMsgSetsAndClearsHasError)
{
    Loader.SetErrorMsg(QStringLiteral("failed"));
    EXPECT_TRUE(Loader.HasError());
    Loader.SetErrorMsg(QString());
    EXPECT_FALSE(Loader.HasError());
}

// TakeSchema returns the very object that was set, leaves Schema null and marks the schema as
// released.
TEST_F(LoadTest, TakingTheSchemaHandsItOverAndReleasesIt)
{
    auto Schema = std::make_unique<TSQL2008Schema>();
    TSchema* Raw = Schema.get();
    Loader.SetSchema(std::move(Schema));
    const auto Taken = Loader.TakeSchema();
    EXPECT_EQ(Taken.get(), Raw);
    EXPECT_EQ(Loader.Schema(), nullptr);
    EXPECT_TRUE(Loader.SchemaReleased());
}

// The loader owns any schema set on it. With no connection, both IsSupported and LoadSchema fail,
// so the schema has to be freed together with the loader.
TEST(LoadLifetime, ALoaderFreesTheSchemaItStillHolds)
{
    // LeakSanitizer tells when the schema of a failed load stays behind.
    TLoad Loader(nullptr);
    Loader.SetSchema(std::make_unique<TSQL2016Schema>());
    EXPECT_FALSE(Loader.IsSupported());
    EXPECT_FALSE(Loader.LoadSchema());
}

} // namespace

}  // namespace load_test
