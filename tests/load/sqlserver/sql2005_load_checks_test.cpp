/*
 * Tests the loader steps for check constraints, default constraints, default objects and rules. A
 * fixture builds three tables and one table type, feeds golden row files or inline result text to
 * a step, and checks which columns and tables the constraints, defaults and rules land on.
 * Parameterized tests compare the SQL built for checks, defaults, default objects and foreign keys
 * with golden text across versions, options and filters. Others check that a filter naming a kind
 * skips the step, and follow a 2005 column's default constraint from the column load through the
 * default load. UseVersion hands the loader its schema, so tables are added after it.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/value_rules_test_support.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sql2005_load_checks_test {

namespace {

// Options are of the otSSComp type; a test that changes them hands them to the loader with
// SetLoadOptions, as the query and default tests do.
class ChecksLoadTest : public ValueRulesTest<ValueRulesTestLoad> {
protected:
    ChecksLoadTest() { Options.SetOptionsType(otSSComp); }

    // Sets the server's product version and edition from the named version text, then gives the
    // loader the schema for that version.
    void UseVersion(const QString& Name)
    {
        const ServerVersionText& Version = VersionText(Name);
        UseServerVersion(QString::fromLatin1(Version.ProductVersion), QString::fromLatin1(Version.Edition));
        Loader.SetSchema(SchemaForVersion(Name));
    }

    // Orders (100), Lines (200) and Zeta (3000), and the table type
    // OrderList (1000), as a 2008 database holds them.
    void BuildDatabase()
    {
        UseVersion(QStringLiteral("sv10"));
        // A table-type count above zero is what makes the sv10 queries include table types, which
        // is why tests on this database answer the "table types" goldens.
        Loader.SetTotalUTT(1);
        // The ids are the object ids the row files refer to, and column order sets the index
        // ColumnOf takes: Status is index 1 of Orders, Note index 2.
        Orders = &AddTable<TSQL2008Table, TSQL2008Column>(
            100, QStringLiteral("Orders"),
            {QStringLiteral("Qty"), QStringLiteral("Status"), QStringLiteral("Note"), QStringLiteral("Total")});
        Lines = &AddTable<TSQL2008Table, TSQL2008Column>(200, QStringLiteral("Lines"),
                                                         {QStringLiteral("ID"), QStringLiteral("Pos")});
        Zeta = &AddTable<TSQL2008Table, TSQL2008Column>(3000, QStringLiteral("Zeta"), {QStringLiteral("ID")});
        OrderList = &AddTableType<TSQL2008Column>(1000, QStringLiteral("OrderList"),
                                                  {QStringLiteral("Qty"), QStringLiteral("Status")});
    }

    // Names in list order, so tests also see the order in which rows were added.
    static QStringList CheckNames(const TBaseTable& Table)
    {
        QStringList Result;
        for (int Index = 0; Index < Table.CheckConstraints()->Count(); ++Index)
            Result << Table.CheckConstraints()->ItemAs<TConstraint>(Index)->ConstraintName;
        return Result;
    }

    TOptions Options;
    TSQL2008Table* Orders = nullptr;
    TSQL2008Table* Lines = nullptr;
    TSQL2008Table* Zeta = nullptr;
    TUDTTable* OrderList = nullptr;
};

// The queries, each from the loader that builds it.
enum class TQueryKind { Checks, DefaultConstraints, DefaultObjects, ForeignKeys };

// One query to build: golden name, builder, version, table-type count, whether system databases
// load, whether replication settings are ignored, and an object filter, null for none.
struct QueryCase {
    const char* Golden;
    TQueryKind Kind;
    const char* Version;
    int TotalUTT;
    bool SystemObjects;
    bool IgnoreReplication;
    const char* ObjFilter;
};

class ValueRuleQueryTest : public ChecksLoadTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(ValueRuleQueryTest, MatchesTheGoldenText)
{
    const QueryCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    Loader.SetTotalUTT(Case.TotalUTT);
    Info.LoadSystemDatabases = Case.SystemObjects;
    Options.GetTableOptions()->IgnoreReplicationSettings = Case.IgnoreReplication;
    Loader.SetLoadOptions(&Options);
    // A null filter leaves the connection's filter unset.
    if (Case.ObjFilter)
        Connect.SetObjFilter(QString::fromLatin1(Case.ObjFilter));
    QStringList Lines;
    switch (Case.Kind) {
    case TQueryKind::Checks:
        Lines = Loader.CheckConstraintQuery();
        break;
    case TQueryKind::DefaultConstraints:
        Lines = Loader.DefaultConstraintQuery();
        break;
    case TQueryKind::DefaultObjects:
        Lines = Loader.DefaultObjectQuery();
        break;
    case TQueryKind::ForeignKeys:
        Lines = Loader.ForeignKeyQuery();
        break;
    }
    // Joining with newlines lets one comparison cover the whole statement and lets a mismatch
    // print it as text.
    const QString Actual = Lines.join(QLatin1Char('\n'));
    // The golden's lines are joined the same way; on a mismatch the golden name and the actual
    // text are printed.
    EXPECT_EQ(Actual, ReadQueryGoldens("check_queries.golden").value(QString::fromLatin1(Case.Golden)).join(
                          QLatin1Char('\n')))
        << "== " << Case.Golden << "\n"
        << Actual.toStdString();
}

// Each case names its golden, so versions and options expected to build the same text share one
// name.
INSTANTIATE_TEST_SUITE_P(
    Queries, ValueRuleQueryTest,
    ::testing::Values(
        QueryCase{"checks", TQueryKind::Checks, "sv10", 0, false, false, nullptr},
        // 2005 has no table types, whatever the count says.
        QueryCase{"checks", TQueryKind::Checks, "sv9", 1, true, false, nullptr},
        QueryCase{"checks replication ignored", TQueryKind::Checks, "svAZ", 0, false, true, nullptr},
        QueryCase{"checks table types", TQueryKind::Checks, "sv16", 2, false, false, nullptr},
        QueryCase{"checks table types system objects replication ignored", TQueryKind::Checks, "sv19", 1, true,
                  true, nullptr},
        QueryCase{"default constraints", TQueryKind::DefaultConstraints, "sv9", 0, false, false, nullptr},
        QueryCase{"default constraints table types", TQueryKind::DefaultConstraints, "sv10", 3, false, false,
                  nullptr},
        QueryCase{"default constraints table types system objects filtered", TQueryKind::DefaultConstraints,
                  "svAZ12", 1, true, false, "\"<default>DF_tmp%\",\"<table>T%\""},
        QueryCase{"default objects", TQueryKind::DefaultObjects, "sv16", 0, true, false, "\"<table>T%\""},
        QueryCase{"default objects filtered", TQueryKind::DefaultObjects, "sv9", 0, false, false,
                  "\"<default>DF_tmp%\""},
        QueryCase{"foreign keys", TQueryKind::ForeignKeys, "sv10", 0, false, false, nullptr},
        QueryCase{"foreign keys system objects", TQueryKind::ForeignKeys, "sv9", 0, true, false, nullptr}));

TEST_F(ChecksLoadTest, CheckConstraintsLandOnTablesThenTableTypes)
{
    BuildDatabase();
    // The rows answer the table-types query that BuildDatabase's table-type count makes the loader
    // send.
    Answer("checks table types", "checks_sv10.rows");
    ASSERT_TRUE(Loader.LoadCheckConstraints());
    EXPECT_EQ(AlertTexts(), QStringList());

    // In row order; the rows of tables not loaded are passed over, and the
    // row of a table not loaded after the last table does not take the
    // table types' rows with it.
    EXPECT_EQ(CheckNames(*Orders), (QStringList{QStringLiteral("CK_Orders_Qty"), QStringLiteral("CK_Orders_Total")}));
    EXPECT_EQ(CheckNames(*Lines), QStringList{QStringLiteral("CK_Lines_Pos")});
    EXPECT_EQ(CheckNames(*Zeta), QStringList());
    EXPECT_EQ(CheckNames(*OrderList), QStringList{QStringLiteral("CK_OrderList_Qty")});

    // Total is the second check on Orders, after CK_Orders_Qty in row order; it has all three
    // flags set, while Qty has none.
    const auto& Total = *Orders->CheckConstraints()->ItemAs<TSQL2005Constraint>(1);
    EXPECT_EQ(Total.ConstraintType, ctCheck);
    EXPECT_EQ(Total.CheckClause, QStringLiteral("([Total]>=(0))"));
    EXPECT_TRUE(Total.NotTrusted);
    EXPECT_TRUE(Total.Disabled);
    EXPECT_TRUE(Total.NotReplicated);
    EXPECT_EQ(Total.InTable, Orders);
    EXPECT_EQ(Total.ID, 0);
    const auto& Qty = *Orders->CheckConstraints()->ItemAs<TSQL2005Constraint>(0);
    EXPECT_FALSE(Qty.NotTrusted);
    EXPECT_FALSE(Qty.Disabled);
    EXPECT_FALSE(Qty.NotReplicated);
    // A table type's check points back to the table type as its InTable, just as a table's check
    // points to its table.
    EXPECT_EQ(OrderList->CheckConstraints()->ItemAs<TSQL2005Constraint>(0)->InTable, OrderList);
}

TEST_F(ChecksLoadTest, AFailingCheckQueryLeavesItsAlertAndTheListIncomplete)
{
    BuildDatabase();
    // No statement is answered, so the check query fails; the step returns false, leaves one alert
    // prefixed with its stage, and marks CheckConstraints incomplete.
    EXPECT_FALSE(Loader.LoadCheckConstraints());
    const QStringList Alerts = AlertTexts();
    ASSERT_EQ(Alerts.size(), 1);
    EXPECT_TRUE(Alerts[0].startsWith(QStringLiteral("Within:Check Constraints - "))) << Alerts[0].toStdString();
    EXPECT_TRUE(Loader.Schema()->ListIncomplete(QStringLiteral("CheckConstraints")));
}

TEST_F(ChecksLoadTest, DefaultsLandOnTablesAndTableTypesAndBindTheDefaultObjects)
{
    BuildDatabase();
    Options.GetTableOptions()->IgnoreSystemDefaultNames = true;
    Loader.SetLoadOptions(&Options);
    // Status of Orders and of OrderList are bound to MyDefault; Note has a
    // system-named default constraint whose id no default object has.
    ColumnOf(*Orders, 1).DefaultID = 700;
    ColumnOf(*OrderList, 1).DefaultID = 700;
    ColumnOf(*Orders, 2).DefaultID = 801;
    Answer("default constraints table types", "default_constraints_sv10.rows");
    Answer("default objects", "default_objects.rows");
    ASSERT_TRUE(Loader.LoadDefaults());
    EXPECT_EQ(AlertTexts(), QStringList());

    const TColumn& Qty = ColumnOf(*Orders, 0);
    EXPECT_EQ(Qty.DefaultName(), QStringLiteral("DF_Orders_Qty"));
    EXPECT_EQ(Qty.DefaultOwner(), QStringLiteral("dbo"));
    EXPECT_EQ(Qty.DefaultValue, QStringLiteral("((1))"));

    // Note's constraint is system-named, and with such names ignored AllowDefaultName is false and
    // DefaultName is empty, though ForceDefaultName still gives the server's name.
    const auto& Note = dynamic_cast<const TSQL2008Column&>(ColumnOf(*Orders, 2));
    EXPECT_TRUE(Note.DefaultNameIsSys);
    EXPECT_FALSE(Note.AllowDefaultName);
    EXPECT_EQ(Note.ForceDefaultName(), QStringLiteral("DF__Orders__Note__1A2B3C"));
    EXPECT_EQ(Note.DefaultName(), QString());
    EXPECT_EQ(Note.DefaultValue, QStringLiteral("('')"));

    // A column bound to default object 700 takes the object's name and owner, and its value is the
    // bracketed owner and name rather than the object's definition "(0)".
    const TColumn& Status = ColumnOf(*Orders, 1);
    EXPECT_EQ(Status.DefaultName(), QStringLiteral("MyDefault"));
    EXPECT_EQ(Status.DefaultOwner(), QStringLiteral("dbo"));
    EXPECT_EQ(Status.DefaultValue, QStringLiteral("[dbo].[MyDefault]"));
    // OrderList's Status also carries id 700, so table-type columns are bound to default objects
    // too, unlike rules below.
    EXPECT_EQ(ColumnOf(*OrderList, 1).DefaultValue, QStringLiteral("[dbo].[MyDefault]"));

    // This constraint's owner is sales, so the owner comes from each row.
    EXPECT_EQ(ColumnOf(*Lines, 1).DefaultValue, QStringLiteral("((0))"));
    EXPECT_EQ(ColumnOf(*Lines, 1).DefaultOwner(), QStringLiteral("sales"));
    EXPECT_EQ(ColumnOf(*OrderList, 0).DefaultName(), QStringLiteral("DF_OrderList_Qty"));
    EXPECT_EQ(ColumnOf(*OrderList, 0).DefaultValue, QStringLiteral("((1))"));
    // Zeta has no default row, so its column keeps an empty value.
    EXPECT_EQ(ColumnOf(*Zeta, 0).DefaultValue, QString());

    const TBaseList& Defaults = *Schema().Defaults();
    ASSERT_EQ(Defaults.Count(), 2);
    const auto& MyDefault = *Defaults.ItemAs<TSQLDefault>(0);
    EXPECT_EQ(MyDefault.ID(), 700);
    EXPECT_EQ(MyDefault.Name(), QStringLiteral("MyDefault"));
    EXPECT_EQ(MyDefault.Owner(), QStringLiteral("dbo"));
    EXPECT_EQ(MyDefault.Definition(), QStringLiteral("(0)"));
    EXPECT_FALSE(MyDefault.SystemObject());
    // Any positive modified time passes; the test only checks that one was set.
    EXPECT_GT(MyDefault.Modified().Value, 0.0);
}

TEST_F(ChecksLoadTest, ASystemNamedDefaultKeepsItsNameWhenNamesAreNotIgnored)
{
    BuildDatabase();
    Options.GetTableOptions()->IgnoreSystemDefaultNames = false;
    Loader.SetLoadOptions(&Options);
    Answer("default constraints table types", "default_constraints_sv10.rows");
    // A header with no rows: no default objects exist, so only the constraint rows matter here.
    AnswerText("default objects", QStringLiteral("column: \"object_id\" int 10 0\n"));
    ASSERT_TRUE(Loader.LoadDefaults());
    const TColumn& Note = ColumnOf(*Orders, 2);
    // With system names not ignored, the generated name is allowed and read back as the column's
    // DefaultName.
    EXPECT_TRUE(Note.AllowDefaultName);
    EXPECT_EQ(Note.DefaultName(), QStringLiteral("DF__Orders__Note__1A2B3C"));
}

TEST_F(ChecksLoadTest, AFailingDefaultQueryNamesItsStage)
{
    BuildDatabase();
    Answer("default constraints table types", "default_constraints_sv10.rows");
    // No answer for the default objects: their query fails.
    EXPECT_FALSE(Loader.LoadDefaults());
    const QStringList Alerts = AlertTexts();
    ASSERT_EQ(Alerts.size(), 1);
    EXPECT_TRUE(Alerts[0].startsWith(QStringLiteral("Within:Defaults - "))) << Alerts[0].toStdString();
    // The " :2 " in the text goes with this failure of the second statement, the default objects
    // query.
    EXPECT_TRUE(Alerts[0].contains(QStringLiteral(" :2 "))) << Alerts[0].toStdString();
    EXPECT_TRUE(Loader.Schema()->ListIncomplete(QStringLiteral("Defaults")));
    // The default constraints read before stay.
    EXPECT_EQ(ColumnOf(*Orders, 0).DefaultValue, QStringLiteral("((1))"));
}

TEST_F(ChecksLoadTest, RulesAreBoundToTableColumnsOnly)
{
    BuildDatabase();
    // Id 710 is set on Orders and on the OrderList table type, 711 on Lines.
    ColumnOf(*Orders, 1).RuleID = 710;
    ColumnOf(*Lines, 0).RuleID = 711;
    ColumnOf(*OrderList, 1).RuleID = 710;
    Answer("rules", "rules.rows");
    ASSERT_TRUE(Loader.LoadRules());
    EXPECT_EQ(AlertTexts(), QStringList());
    const TBaseList& Rules = *Schema().Rules();
    ASSERT_EQ(Rules.Count(), 2);
    // Row order puts RuleRange (711) first and RulePos (710) second.
    const auto& Pos = *Rules.ItemAs<TSQLRule>(1);
    EXPECT_EQ(Pos.ID(), 710);
    EXPECT_EQ(Pos.Owner(), QStringLiteral("sales"));
    EXPECT_EQ(Pos.Definition(), QStringLiteral("@v > 0"));
    EXPECT_EQ(ColumnOf(*Orders, 1).RuleName, QStringLiteral("RulePos"));
    EXPECT_EQ(ColumnOf(*Orders, 1).RuleOwner, QStringLiteral("sales"));
    EXPECT_EQ(ColumnOf(*Lines, 0).RuleName, QStringLiteral("RuleRange"));
    // The table type's column stays unbound even with a matching id, so rules bind to table
    // columns only.
    EXPECT_EQ(ColumnOf(*OrderList, 1).RuleName, QString());
}

TEST_F(ChecksLoadTest, RulesReadBeforeAStopAreStillBound)
{
    BuildDatabase();
    ColumnOf(*Orders, 1).RuleID = 711;
    ColumnOf(*Lines, 0).RuleID = 710;
    Answer("rules", "rules.rows");
    // Even with the stop flag set beforehand, one rule is read: RuleRange (711), the first row, is
    // kept and bound to Orders' Status, while Lines' ID, waiting for 710, stays unbound.
    Loader.SetStopLoad(true);
    EXPECT_FALSE(Loader.LoadRules());
    ASSERT_EQ(Schema().Rules()->Count(), 1);
    EXPECT_EQ(ColumnOf(*Orders, 1).RuleName, QStringLiteral("RuleRange"));
    EXPECT_EQ(ColumnOf(*Lines, 0).RuleName, QString());
    // A stopped step returns false and marks Rules incomplete.
    EXPECT_TRUE(Loader.Schema()->ListIncomplete(QStringLiteral("Rules")));
}

TEST_F(ChecksLoadTest, TheRuleFilterGoesIntoTheQuery)
{
    BuildDatabase();
    // The rows answered are not narrowed by the pattern, so the count of 2 only shows that the
    // filtered statement was the one asked.
    Connect.SetObjFilter(QStringLiteral("\"<rule>R_tmp%\""));
    Answer("rules filtered", "rules.rows");
    EXPECT_TRUE(Loader.LoadRules());
    EXPECT_EQ(Schema().Rules()->Count(), 2);
}

// A filter naming a whole kind in braces, and the load step it should skip.
struct FilteredKindCase {
    const char* Filter;
    bool (TSQL2005Load::*Load)();
};

class FilteredKindTest : public ChecksLoadTest, public ::testing::WithParamInterface<FilteredKindCase> {};

TEST_P(FilteredKindTest, GivesTrueAndNothing)
{
    BuildDatabase();
    // The ids are bound beforehand, so a step that ran anyway would leave a name on the column.
    ColumnOf(*Orders, 1).DefaultID = 700;
    ColumnOf(*Orders, 1).RuleID = 710;
    Connect.SetObjFilter(QString::fromLatin1(GetParam().Filter));
    // No statement is answered: a query would fail the load.
    EXPECT_TRUE((Loader.*GetParam().Load)());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema().Defaults()->Count(), 0);
    EXPECT_EQ(Schema().Rules()->Count(), 0);
    EXPECT_EQ(ColumnOf(*Orders, 1).DefaultName(), QString());
    EXPECT_EQ(ColumnOf(*Orders, 1).RuleName, QString());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FilteredKindTest,
                         ::testing::Values(FilteredKindCase{"{Default}", &TSQL2005Load::LoadDefaults},
                                           FilteredKindCase{"{Rule}", &TSQL2005Load::LoadRules}));

// The column loader of a 2005 database without default objects names a
// column's default constraint but cannot read its text: the default load
// completes it, and a constraint whose text does not come leaves the column
// without a default, never with a reference to a default object that does
// not exist.
struct ConstraintTextCase {
    // Case label, printed with failing expectations.
    const char* Name;
    const char* ObjFilter;
    // Golden names of the default constraint and default object statements; both are null in the
    // kind-filtered case, where nothing is answered.
    const char* Golden;
    const char* ObjectsGolden;
    // Result text answering the constraint statement.
    const char* Rows;
    // The column's expected default name and value after the default load; both are empty when the
    // constraint's text does not come.
    const char* DefaultName;
    const char* DefaultValue;
};

class ConstraintTextTest : public ChecksLoadTest, public ::testing::WithParamInterface<ConstraintTextCase> {};

TEST_P(ConstraintTextTest, IsRightAfterTheDefaultLoad)
{
    const ConstraintTextCase& Case = GetParam();
    UseVersion(QStringLiteral("sv9"));
    if (Case.ObjFilter)
        Connect.SetObjFilter(QString::fromLatin1(Case.ObjFilter));
    // Builds a fixture statement for the given SQL, verbatim, whose single row holds Value.
    const auto Count = [](const QString& Sql, int Value) {
        return QStringLiteral("statement\nsql: %1\ncolumn: \"\" int 10 0\nrow: \"%2\"\nend\n").arg(Sql).arg(Value);
    };
    // The counts report no default objects, one default constraint and no rules, the 2005 case
    // described above the struct.
    UseFixtureText(Count(QStringLiteral("Select Count(*) From sys.objects obj WITH (NOLOCK) Where obj.type = N'D' "
                                        "And Not (obj.parent_object_id > 0)"),
                         0)
                   + Count(QStringLiteral("Select Count(*) From sys.default_constraints WITH (NOLOCK)"), 1)
                   + Count(QStringLiteral("Select Count(*) From sys.objects obj WITH (NOLOCK) Where obj.type = N'R' "
                                          "And Not (obj.parent_object_id > 0)"),
                           0));
    const auto Columns = ReadQueryGoldens("column_queries.golden");
    // The sv9 column query reads columns_sv9.rows, which gives the first column of Customers the
    // default id 800.
    UseFixtureText(StatementFor(Columns.value(QStringLiteral("sv9 constraints only")),
                                ReadFixtureBody("columns_sv9.rows")));
    // Customers is object 11 and starts with no columns; LoadColumns supplies them from the rows.
    auto& Customers =
        AddTable<TSQL2005Table, TSQL2005Column>(11, QStringLiteral("Customers"), QStringList(), QStringLiteral("dbo"));
    ASSERT_TRUE(Loader.LoadColumns());
    const TColumn& ID = ColumnOf(Customers, 0);
    // Checked first so that a column load failure is told apart from a default load failure.
    ASSERT_EQ(ID.DefaultID, 800);
    // When the kind is filtered out nothing is answered, so any statement the default load asked
    // would fail it.
    if (Case.Golden) {
        AnswerText(Case.Golden, QString::fromLatin1(Case.Rows));
        AnswerText(Case.ObjectsGolden, QStringLiteral("column: \"object_id\" int 10 0\n"));
    }
    EXPECT_TRUE(Loader.LoadDefaults());
    EXPECT_EQ(ID.DefaultName(), QString::fromLatin1(Case.DefaultName)) << Case.Name;
    EXPECT_EQ(ID.DefaultValue, QString::fromLatin1(Case.DefaultValue)) << Case.Name;
}

// Parent 11 and column 1 point to the first column of Customers, ColumnOf index 0, giving it DF_ID
// with value ((0)).
const char* const DefaultOfID = "column: \"parent_object_id\" int 10 0\n"
                                "column: \"parent_column_id\" int 10 0\n"
                                "column: \"name\" QString 128 0\n"
                                "column: \"owner\" QString 128 0\n"
                                "column: \"definition\" QString 4000 0\n"
                                "column: \"objecttype\" int 10 0\n"
                                "column: \"is_system_named\" bool 1 0\n"
                                "row: \"11\" \"1\" \"DF_ID\" \"dbo\" \"((0))\" \"0\" \"False\"\n";
// Header only: the filtered statement returns no rows.
const char* const NoDefaults = "column: \"parent_object_id\" int 10 0\n";

// In both filtered cases the name and value must come out empty, so the column keeps neither the
// constraint name from the column load nor a link to a default object.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConstraintTextTest,
    ::testing::Values(ConstraintTextCase{"loaded", nullptr, "default constraints", "default objects", DefaultOfID,
                                         "DF_ID", "((0))"},
                      ConstraintTextCase{"name filtered out", "\"<default>DF_tmp%\"",
                                         "default constraints filtered", "default objects filtered", NoDefaults,
                                         "", ""},
                      ConstraintTextCase{"kind filtered out", "{Default}", nullptr, nullptr, nullptr, "", ""}));

} // namespace

}  // namespace sql2005_load_checks_test
