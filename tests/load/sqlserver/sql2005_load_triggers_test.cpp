/*
 * Tests how TSQL2005Load reads triggers and CLR triggers from canned answers that are keyed by
 * statement titles in trigger_queries.golden. The parameterized statement suite checks that each
 * version and settings pair asks its golden statement and accepts an empty result. The row tests
 * build parents first through UseParents, which also sets the version, and then answer a rows
 * fixture. Only after that do they call LoadTriggers or LoadCLRTriggers and inspect the triggers
 * held in the DDL list and in the parents' trigger lists. A trigger whose parent is absent from
 * the schema is held in none of these lists.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_views.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace sql2005_load_triggers_test {

namespace {

// Every Answer and Fail call in this file names this golden file, and its second argument picks
// one statement from it by title.
const char* const Triggers = "trigger_queries.golden";

// ---- Statements

class TriggerStatementTest : public ModernLoadTest, public ::testing::WithParamInterface<StatementCase> {};

// An empty answer must count as success: the step returns true, raises no alert and leaves the DDL
// trigger list empty.
TEST_P(TriggerStatementTest, AsksTheGoldenStatementAndTakesAnEmptyResult)
{
    const StatementCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    UseSettings(Case.Settings);
    // Every golden title the case lists gets an answer with no rows.
    for (const char* Golden : Case.Goldens)
        Answer(Triggers, QString::fromLatin1(Golden), NoRows());
    // Case.Step is a pointer to a TSQL2005Load member, so this one body drives both LoadTriggers
    // and LoadCLRTriggers.
    EXPECT_TRUE((Loader.*Case.Step)());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema->DDLTriggers()->Count(), 0);
}

// Each case gives a title, the step, a version key, the settings flags and the goldens it expects.
// Versions can share a statement: "triggers" serves svAZ, sv10 and sv19, while sv9 takes "triggers
// 2005". Flags combine with |, so sv16 with lsSystemObjects | lsInsteadIgnored expects the one
// statement made for both flags together.
INSTANTIATE_TEST_SUITE_P(
    Triggers, TriggerStatementTest,
    ::testing::Values(
        StatementCase{"triggers 2005", &TSQL2005Load::LoadTriggers, "sv9", lsDefaultSettings, {"triggers 2005"}},
        StatementCase{"triggers", &TSQL2005Load::LoadTriggers, "svAZ", lsDefaultSettings, {"triggers"}},
        StatementCase{"triggers", &TSQL2005Load::LoadTriggers, "sv10", lsDefaultSettings, {"triggers"}},
        StatementCase{"triggers", &TSQL2005Load::LoadTriggers, "sv19", lsDefaultSettings, {"triggers"}},
        StatementCase{"triggers system objects, instead of ignored", &TSQL2005Load::LoadTriggers, "sv16",
                      lsSystemObjects | lsInsteadIgnored, {"triggers system objects, instead of ignored"}},
        StatementCase{"triggers with SQL Server options", &TSQL2005Load::LoadTriggers, "svAZ12",
                      lsSQLServerOptions, {"triggers with SQL Server options"}},
        StatementCase{"triggers replication ignored, filtered", &TSQL2005Load::LoadTriggers, "sv11",
                      lsReplicationIgnored | lsFiltered, {"triggers replication ignored, filtered"}},
        StatementCase{"clr triggers", &TSQL2005Load::LoadCLRTriggers, "sv9", lsDefaultSettings, {"clr triggers"}},
        StatementCase{"clr triggers", &TSQL2005Load::LoadCLRTriggers, "sv17", lsSQLServerOptions, {"clr triggers"}},
        StatementCase{"clr triggers system objects, filtered", &TSQL2005Load::LoadCLRTriggers, "svAZ12",
                      lsSystemObjects | lsFiltered, {"clr triggers system objects, filtered"}}));

// ---- Rows

// A schema with the tables 101 and 105 and the view 201: the parents of
// the triggers of the fixtures, where table 103 was filtered out.
class TriggerLoadTest : public ModernLoadTest {
protected:
    // UseVersion runs before any parent is made, so the version is fixed before anything is added
    // to Schema.
    void UseParents(const QString& Version)
    {
        UseVersion(Version);
        // The order of this list fixes the positions in Tables(): index 0 is table 101 "Orders"
        // and index 1 is table 105 "Items". TriggersOfTable(0) and TriggersOfTable(1) rely on that
        // order.
        for (const auto& [ID, Name, Owner] : {std::tuple{101, "Orders", "sales"}, std::tuple{105, "Items", "dbo"}}) {
            auto Table = std::make_unique<TSQL2008Table>();
            Table->SetID(ID);
            Table->SetName(QString::fromLatin1(Name));
            Table->SetOwner(QString::fromLatin1(Owner));
            // Each table is stored under its ID, the same number the trigger rows carry as
            // ParentID, as trOrders' ParentID of 101 shows.
            Schema->Tables()->AddByID(ID, std::move(Table));
        }
        auto View = std::make_unique<TSQL2008View>();
        View->SetID(201);
        View->SetName(QStringLiteral("Recent"));
        View->SetOwner(QStringLiteral("dbo"));
        Schema->Views()->AddByID(201, std::move(View));
    }

    // Index is the position in Tables(), not the table ID. The returned list is the table's own
    // trigger list.
    TBaseList& TriggersOfTable(int Index) const { return *Schema->Tables()->ItemAs<TBaseTable>(Index)->Triggers(); }
    TBaseList& TriggersOfView() const { return *Schema->Views()->ItemAs<TBaseView>(0)->Triggers(); }
    template <class T>
    T& TriggerIn(const TBaseList& List, int Index = 0) const
    {
        // A dynamic_cast to a reference throws std::bad_cast when the item is not a T, and gtest
        // reports that as a test failure.
        return dynamic_cast<T&>(*List.Items(Index));
    }
    int AttachedCount() const
    {
        // This sums the DDL triggers and the trigger lists of all three parents, so a trigger with
        // no loaded parent adds to none of the terms.
        return Schema->DDLTriggers()->Count() + TriggersOfTable(0).Count() + TriggersOfTable(1).Count()
            + TriggersOfView().Count();
    }
};

TEST_F(TriggerLoadTest, EventRowsOf2008AreFoldedIntoOneTriggerEach)
{
    UseParents(QStringLiteral("sv10"));
    UseSettings(lsSQLServerOptions);
    AnswerFile(Triggers, QStringLiteral("triggers with SQL Server options"), "triggers_sv10.rows");
    RecordProgress();
    // ASSERT stops the test here on failure, so the list reads below never run against a failed
    // load.
    ASSERT_TRUE(Loader.LoadTriggers());
    EXPECT_EQ(AlertTexts(), QStringList());

    ASSERT_EQ(TriggersOfTable(0).Count(), 1);
    const auto& Orders = TriggerIn<TSQL2008Trigger>(TriggersOfTable(0));
    EXPECT_EQ(Orders.ID(), 601);
    EXPECT_EQ(Orders.Name(), QStringLiteral("trOrders"));
    EXPECT_EQ(Orders.Owner(), QStringLiteral("sales"));
    // OwnerFound is true because table 101 is in the schema, and OwnerOwner and OwnerName match
    // that table's owner and name.
    EXPECT_TRUE(Orders.OwnerFound);
    EXPECT_EQ(Orders.OwnerOwner, QStringLiteral("sales"));
    EXPECT_EQ(Orders.OwnerName, QStringLiteral("Orders"));
    EXPECT_EQ(Orders.ParentID, 101);
    EXPECT_EQ(Orders.TriggerOwner, toTable);
    EXPECT_EQ(Orders.TriggerType, ttSQL);
    EXPECT_TRUE(Orders.IsInsert);
    EXPECT_TRUE(Orders.IsUpdate);
    EXPECT_FALSE(Orders.IsDelete);
    EXPECT_TRUE(Orders.IsFirst);
    EXPECT_FALSE(Orders.IsLast);
    EXPECT_TRUE(Orders.Quoted);
    // Quoted is true while AnsiNulls is false, so the two SET options are read separately.
    EXPECT_FALSE(Orders.AnsiNulls);
    EXPECT_TRUE(Orders.Enabled);
    EXPECT_TRUE(Orders.HasExtDef());
    EXPECT_FALSE(Orders.Encrypted);
    EXPECT_EQ(Orders.Definition(),
              QStringLiteral("CREATE TRIGGER sales.trOrders ON sales.Orders FOR INSERT, UPDATE AS print 1"));

    // Items (table 105) holds the second table trigger, and its flags are the reverse of
    // trOrders': encrypted, disabled, a delete trigger and marked last.
    ASSERT_EQ(TriggersOfTable(1).Count(), 1);
    const auto& Items = TriggerIn<TSQL2008Trigger>(TriggersOfTable(1));
    EXPECT_TRUE(Items.Encrypted);
    // An encrypted trigger keeps this placeholder in place of its definition.
    EXPECT_EQ(Items.Definition(), QStringLiteral("-- Trigger is encrypted"));
    EXPECT_FALSE(Items.Enabled);
    EXPECT_TRUE(Items.IsDelete);
    EXPECT_TRUE(Items.IsLast);

    // The counter counts triggers, not their event rows.
    EXPECT_EQ(Reports, (QStringList{QStringLiteral("Loading Triggers 2"), QStringLiteral("Loading Triggers 2"),
                                    QStringLiteral("Loading Triggers 4")}));
}

// A database-level trigger has no parent table or view. It goes to DDLTriggers with TriggerOwner
// toDB and an empty owner.
TEST_F(TriggerLoadTest, ADatabaseTriggerLandsInTheDDLTriggers)
{
    UseParents(QStringLiteral("sv10"));
    UseSettings(lsSQLServerOptions);
    AnswerFile(Triggers, QStringLiteral("triggers with SQL Server options"), "triggers_sv10.rows");
    ASSERT_TRUE(Loader.LoadTriggers());
    ASSERT_EQ(Schema->DDLTriggers()->Count(), 1);
    const auto& Audit = TriggerIn<TSQL2008Trigger>(*Schema->DDLTriggers());
    EXPECT_EQ(Audit.Name(), QStringLiteral("AuditDDL"));
    EXPECT_EQ(Audit.TriggerOwner, toDB);
    EXPECT_EQ(Audit.ObjectType(), otDDLTrigger);
    EXPECT_EQ(Audit.Owner(), QString());
    EXPECT_EQ(Audit.OwnerName, QString());
    // DDL events set no DML flags.
    EXPECT_FALSE(Audit.IsInsert || Audit.IsUpdate || Audit.IsDelete);
    // The event-group values are kept only when lsSQLServerOptions is set; TriggerOrderTest shows
    // them reading as 0 otherwise.
    EXPECT_EQ(Audit.GroupType, 10018);
    EXPECT_EQ(Audit.GroupTypeDesc, QStringLiteral("DDL_TABLE_EVENTS"));
}

TEST_F(TriggerLoadTest, TriggersAreAttachedToTheirViewsButNotToFilteredTables)
{
    UseParents(QStringLiteral("sv10"));
    UseSettings(lsSQLServerOptions);
    AnswerFile(Triggers, QStringLiteral("triggers with SQL Server options"), "triggers_sv10.rows");
    ASSERT_TRUE(Loader.LoadTriggers());
    // The trigger with parent 201 lands in the view's list, not in a table's list.
    ASSERT_EQ(TriggersOfView().Count(), 1);
    const auto& Recent = TriggerIn<TSQL2008Trigger>(TriggersOfView());
    EXPECT_EQ(Recent.Name(), QStringLiteral("trView"));
    EXPECT_EQ(Recent.TriggerOwner, toView);
    EXPECT_TRUE(Recent.IsInsteadOf);
    EXPECT_TRUE(Recent.IsInsert);
    // trGone's table was not loaded: four of the five triggers are held.
    EXPECT_EQ(AttachedCount(), 4);
}

// Settings and Golden belong together: Golden must be the statement those settings make the loader
// ask. KeepsOrder says whether the first/last order and the event group should be read.
struct TriggerOrderCase {
    const char* Title;
    unsigned Settings;
    const char* Golden;
    bool KeepsOrder;
};

// gtest prints the case's title in its test names and failure messages.
void PrintTo(const TriggerOrderCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class TriggerOrderTest : public TriggerLoadTest, public ::testing::WithParamInterface<TriggerOrderCase> {};

// The "order ignored" case answers the same statement as "order compared", yet IsFirst stays false
// and GroupType stays 0. So the settings decide which columns are read, not only which statement
// is asked.
TEST_P(TriggerOrderTest, OrderAndGroupAreReadOnlyWhenTheComparisonWantsThem)
{
    UseParents(QStringLiteral("sv10"));
    UseSettings(GetParam().Settings);
    AnswerFile(Triggers, QString::fromLatin1(GetParam().Golden), "triggers_sv10.rows");
    ASSERT_TRUE(Loader.LoadTriggers());
    const auto& Orders = TriggerIn<TSQL2008Trigger>(TriggersOfTable(0));
    const auto& Audit = TriggerIn<TSQL2008Trigger>(*Schema->DDLTriggers());
    EXPECT_EQ(Orders.IsFirst, GetParam().KeepsOrder);
    // 10018 is the fixture's value for AuditDDL, and 0 is what the field holds when it is not
    // read.
    EXPECT_EQ(Audit.GroupType, GetParam().KeepsOrder ? 10018 : 0);
}

INSTANTIATE_TEST_SUITE_P(Options, TriggerOrderTest,
                         ::testing::Values(TriggerOrderCase{"no options", lsDefaultSettings, "triggers", false},
                                           TriggerOrderCase{"order ignored", lsOrderIgnored,
                                                            "triggers with SQL Server options", false},
                                           TriggerOrderCase{"order compared", lsSQLServerOptions,
                                                            "triggers with SQL Server options", true}));

// With sv9 the "triggers 2005" statement and its own rows are used, and the result carries no
// INSERT, UPDATE or DELETE flags.
TEST_F(TriggerLoadTest, TriggersOf2005HaveNoEventFlags)
{
    UseParents(QStringLiteral("sv9"));
    AnswerFile(Triggers, QStringLiteral("triggers 2005"), "triggers_sv9.rows");
    ASSERT_TRUE(Loader.LoadTriggers());
    ASSERT_EQ(TriggersOfTable(0).Count(), 1);
    const TPersistent& Made = *TriggersOfTable(0).Items(0);
    // typeid compares the exact dynamic type, so a subclass of TSQL2005Trigger would fail here
    // even though the dynamic_cast below would accept it.
    EXPECT_EQ(typeid(Made), typeid(TSQL2005Trigger));
    const auto& Orders = dynamic_cast<const TSQL2005Trigger&>(Made);
    EXPECT_FALSE(Orders.IsInsert || Orders.IsUpdate || Orders.IsDelete);
    EXPECT_EQ(AlertTexts(), QStringList());
}

// Class points at the std::type_info of the trigger class expected for Version.
struct TriggerClassCase {
    const char* Version;
    const std::type_info* Class;
};

void PrintTo(const TriggerClassCase& Case, std::ostream* Out)
{
    *Out << Case.Version;
}

class TriggerClassTest : public TriggerLoadTest, public ::testing::WithParamInterface<TriggerClassCase> {};

// The same "triggers" answer and sv10 rows are given to every version, so the class made can only
// come from the version. sv10 and sv11 make TSQL2008Trigger, svAZ makes TSQLAZTrigger, and svAZ12,
// sv14 and sv19 make TSQL2014Trigger.
TEST_P(TriggerClassTest, EachTriggerIsOfTheVersionsClass)
{
    UseParents(QString::fromLatin1(GetParam().Version));
    AnswerFile(Triggers, QStringLiteral("triggers"), "triggers_sv10.rows");
    ASSERT_TRUE(Loader.LoadTriggers());
    const TPersistent& Made = *TriggersOfTable(0).Items(0);
    EXPECT_EQ(typeid(Made), *GetParam().Class);
}

INSTANTIATE_TEST_SUITE_P(Versions, TriggerClassTest,
                         ::testing::Values(TriggerClassCase{"sv10", &typeid(TSQL2008Trigger)},
                                           TriggerClassCase{"sv11", &typeid(TSQL2008Trigger)},
                                           TriggerClassCase{"svAZ", &typeid(TSQLAZTrigger)},
                                           TriggerClassCase{"svAZ12", &typeid(TSQL2014Trigger)},
                                           TriggerClassCase{"sv14", &typeid(TSQL2014Trigger)},
                                           TriggerClassCase{"sv19", &typeid(TSQL2014Trigger)}));

// CLR triggers carry an assembly, a class and a method instead of a definition, and the sv16
// fixture holds one table trigger and one database trigger.
TEST_F(TriggerLoadTest, CLRTriggersTakeTheirAssemblyAndEvents)
{
    UseParents(QStringLiteral("sv16"));
    AnswerFile(Triggers, QStringLiteral("clr triggers"), "clr_triggers.rows");
    ASSERT_TRUE(Loader.LoadCLRTriggers());
    ASSERT_EQ(TriggersOfTable(0).Count(), 1);
    const TPersistent& Made = *TriggersOfTable(0).Items(0);
    EXPECT_EQ(typeid(Made), typeid(TSQLTrigger));
    const auto& Orders = dynamic_cast<const TSQLTrigger&>(Made);
    EXPECT_EQ(Orders.Name(), QStringLiteral("clrOrders"));
    EXPECT_EQ(Orders.TriggerType, ttCLR);
    EXPECT_EQ(Orders.Owner(), QStringLiteral("sales"));
    EXPECT_EQ(Orders.OwnerOwner, QStringLiteral("sales"));
    EXPECT_EQ(Orders.OwnerName, QStringLiteral("Orders"));
    EXPECT_EQ(Orders.ExecuteAs, QStringLiteral("OWNER"));
    EXPECT_EQ(Orders.Assembly, QStringLiteral("Audit"));
    EXPECT_EQ(Orders.AssemblyClass, QStringLiteral("Audit.Triggers"));
    EXPECT_EQ(Orders.AssemblyMethod, QStringLiteral("OnChange"));
    EXPECT_TRUE(Orders.IsInsert);
    EXPECT_TRUE(Orders.IsUpdate);
    EXPECT_FALSE(Orders.IsDelete);
    EXPECT_FALSE(Orders.Enabled);
    EXPECT_FALSE(Orders.Encrypted);
    // The modify date is read from the row rather than left at the default TDateTime.
    EXPECT_NE(Orders.Modified(), TDateTime{});

    ASSERT_EQ(Schema->DDLTriggers()->Count(), 1);
    const auto& Ddl = TriggerIn<TSQLTrigger>(*Schema->DDLTriggers());
    EXPECT_EQ(Ddl.ObjectType(), otDDLTrigger);
    EXPECT_EQ(Ddl.TriggerOwner, toDB);
    EXPECT_EQ(Ddl.OwnerName, QString());
    // The trigger of the filtered table is held nowhere.
    EXPECT_EQ(AttachedCount(), 2);
    // A NULL ExecuteAs raises one alert naming the trigger, yet clrDDL is still kept in
    // DDLTriggers.
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("Within:Value Assign - ExecuteAs is Null in clrDDL")});
}

// Each failing statement makes its load return false and adds exactly one alert, captioned with
// the list's name.
TEST_F(TriggerLoadTest, AFailingStatementGivesOneAlertUnderTheCaption)
{
    UseParents(QStringLiteral("sv16"));
    Fail(Triggers, QStringLiteral("triggers"), QStringLiteral("Invalid column name"));
    Fail(Triggers, QStringLiteral("clr triggers"), QStringLiteral("Invalid column name"));
    EXPECT_FALSE(Loader.LoadTriggers());
    EXPECT_FALSE(Loader.LoadCLRTriggers());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 2);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("Triggers"));
    EXPECT_EQ(Alert(1)->ObjectName, QStringLiteral("CLR Triggers"));
    EXPECT_EQ(Alert(1)->AlertType, esBad);
}

TEST_F(TriggerLoadTest, ASwitchedOffTriggerKindAsksNothing)
{
    UseParents(QStringLiteral("sv16"));
    // The object filter switches the trigger kind off. With no statement answered, both loads
    // still return true and attach nothing.
    Connect.SetObjFilter(QStringLiteral("\"{Trigger}\""));
    EXPECT_TRUE(Loader.LoadTriggers());
    EXPECT_TRUE(Loader.LoadCLRTriggers());
    EXPECT_EQ(AttachedCount(), 0);
    EXPECT_EQ(AlertTexts(), QStringList());
}

} // namespace

}  // namespace sql2005_load_triggers_test
