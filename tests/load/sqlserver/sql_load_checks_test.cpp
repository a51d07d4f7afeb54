/*
 * Tests how the loader reads check constraints, defaults and rules from a SQL Server 2000 catalog.
 * It checks the query texts against goldens, with and without system objects, and maps the
 * replayed rows onto hand-built tables. It also covers the alert and incomplete lists left by a
 * failing query, and the unread objects left by a stop. Last, it checks how `BindColumns` quotes
 * the owner and name of a bound default object.
 */
#include "load/sqlserver/sql_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/value_rules_test_support.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

#include <memory>

namespace sql_load_checks_test {

namespace {

// The fixture builds no tables of its own; tests that need the database call `BuildDatabase`
// first.
class Checks2000Test : public ValueRulesTest<TSQLLoad> {
protected:
    Checks2000Test()
    {
        UseServerVersion(QStringLiteral("8.00.2039"), QStringLiteral("Standard Edition"));
        Loader.SetSchema(std::make_unique<TSQL2000Schema>());
    }

    // Authors (10): au_id, price, the computed total and notes with its
    // default constraint (77); Titles (20): ID bound to the default object
    // DefZero (90) and the rule RulePos (91).
    void BuildDatabase()
    {
        // `ColumnOf` indexes in the order of the name list, so index 2 is total and index 3 is
        // notes.
        Authors = &AddTable<TSQL2000Table, TSQL2000Column>(
            10, QStringLiteral("Authors"),
            {QStringLiteral("au_id"), QStringLiteral("price"), QStringLiteral("total"), QStringLiteral("notes")});
        ColumnOf(*Authors, 2).Computed = true;
        ColumnOf(*Authors, 3).DefaultID = 77;
        Titles = &AddTable<TSQL2000Table, TSQL2000Column>(20, QStringLiteral("Titles"), {QStringLiteral("ID")});
        ColumnOf(*Titles, 0).DefaultID = 90;
        ColumnOf(*Titles, 0).RuleID = 91;
    }

    TSQL2000Table* Authors = nullptr;
    TSQL2000Table* Titles = nullptr;
};

// `Golden` names the entry in check_queries.golden; `SystemObjects` is copied into
// `LoadSystemDatabases` before the query text is built.
struct Query2000Case {
    const char* Golden;
    bool SystemObjects;
};

class ChecksQuery2000Test : public Checks2000Test, public ::testing::WithParamInterface<Query2000Case> {};

// Both sides are joined with '\n', so a mismatch shows as one whole text, and the actual text is
// printed.
TEST_P(ChecksQuery2000Test, MatchesTheGoldenText)
{
    Info.LoadSystemDatabases = GetParam().SystemObjects;
    const QString Actual = Loader.ChecksDefaultsRulesQuery2000().join(QLatin1Char('\n'));
    EXPECT_EQ(Actual, ReadQueryGoldens("check_queries.golden")
                          .value(QString::fromLatin1(GetParam().Golden))
                          .join(QLatin1Char('\n')))
        << Actual.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SystemObjects, ChecksQuery2000Test,
                         ::testing::Values(Query2000Case{"2000 checks", false},
                                           Query2000Case{"2000 checks system objects", true}));

TEST_F(Checks2000Test, TextsOfSeveralRowsMakeOneObject)
{
    BuildDatabase();
    Answer("2000 checks", "checks_2000.rows");
    // The checks golden alone is answered, so this load reads constraints, defaults and rules from
    // that one result.
    ASSERT_TRUE(Loader.LoadChecksDefaultsRules());
    // A flag the server answers NULL for reads false without an alert.
    EXPECT_EQ(AlertTexts(), QStringList());

    EXPECT_EQ(ColumnOf(*Authors, 2).ComputedValue, QStringLiteral("([price]*(2))"));
    const TColumn& Notes = ColumnOf(*Authors, 3);
    EXPECT_EQ(Notes.DefaultName(), QStringLiteral("DF_notes"));
    EXPECT_EQ(Notes.DefaultOwner(), QStringLiteral("dbo"));
    EXPECT_EQ(Notes.DefaultValue, QStringLiteral("('a long default')"));

    // Index 0 is CK_price and index 1 the au_id check, each with its own set of flags.
    const TBaseList& Checks = *Authors->CheckConstraints();
    ASSERT_EQ(Checks.Count(), 2);
    const auto& Price = *Checks.ItemAs<TSQL2000Constraint>(0);
    EXPECT_EQ(Price.ConstraintName, QStringLiteral("CK_price"));
    EXPECT_EQ(Price.ConstraintType, ctCheck);
    EXPECT_EQ(Price.CheckClause, QStringLiteral("([price]>(0) and [price]<(1000))"));
    EXPECT_TRUE(Price.NotTrusted);
    EXPECT_FALSE(Price.NotReplicated);
    EXPECT_TRUE(Price.Disabled);
    // Each constraint points back to the table it was attached to.
    EXPECT_EQ(Price.InTable, Authors);
    const auto& AuID = *Checks.ItemAs<TSQL2000Constraint>(1);
    EXPECT_EQ(AuID.CheckClause, QStringLiteral("([au_id] like '[0-9]%')"));
    EXPECT_FALSE(AuID.NotTrusted);
    EXPECT_FALSE(AuID.NotReplicated);
    EXPECT_FALSE(AuID.Disabled);

    // The stand-alone objects come once each, with their whole text.
    ASSERT_EQ(Schema().Defaults()->Count(), 1);
    // `DefZero` has id 90, the `DefaultID` given to the Titles column in `BuildDatabase`.
    const auto& DefZero = *Schema().Defaults()->ItemAs<TSQLDefault>(0);
    EXPECT_EQ(DefZero.ID(), 90);
    EXPECT_EQ(DefZero.Definition(), QStringLiteral("(0)"));
    EXPECT_FALSE(DefZero.SystemObject());
    ASSERT_EQ(Schema().Rules()->Count(), 1);
    const auto& RulePos = *Schema().Rules()->ItemAs<TSQLRule>(0);
    EXPECT_EQ(RulePos.Definition(), QStringLiteral("@value > 0"));
    EXPECT_TRUE(RulePos.SystemObject());

    // The column bound to default 90 and rule 91 takes the name and owner of each object, and the
    // default value becomes the bracketed reference.
    const TColumn& ID = ColumnOf(*Titles, 0);
    EXPECT_EQ(ID.DefaultName(), QStringLiteral("DefZero"));
    EXPECT_EQ(ID.DefaultValue, QStringLiteral("[dbo].[DefZero]"));
    EXPECT_EQ(ID.RuleName, QStringLiteral("RulePos"));
    EXPECT_EQ(ID.RuleOwner, QStringLiteral("dbo"));
}

// No statement is answered, so the first query fails and the load returns false.
TEST_F(Checks2000Test, AFailureLeavesItsAlertAndTheListsIncomplete)
{
    BuildDatabase();
    EXPECT_FALSE(Loader.LoadChecksDefaultsRules());
    const QStringList Alerts = AlertTexts();
    ASSERT_EQ(Alerts.size(), 1);
    EXPECT_TRUE(Alerts[0].startsWith(QStringLiteral("Within:Contstraints, Defaults, Rules - ")))
        << Alerts[0].toStdString();
    // The failure marks every list the query would have filled as incomplete, not just the first.
    for (const char* List : {"CheckConstraints", "Defaults", "Rules"})
        EXPECT_TRUE(Loader.Schema()->ListIncomplete(QString::fromLatin1(List))) << List;
}

// The stop is set before the load starts, so the answered rows never reach the defaults list or
// the column binding.
TEST_F(Checks2000Test, AStopLeavesTheStandAloneObjectsUnread)
{
    BuildDatabase();
    Answer("2000 checks", "checks_2000.rows");
    Loader.SetStopLoad(true);
    EXPECT_FALSE(Loader.LoadChecksDefaultsRules());
    EXPECT_EQ(Schema().Defaults()->Count(), 0);
    EXPECT_EQ(ColumnOf(*Titles, 0).DefaultName(), QString());
}

} // namespace

namespace {

// The binding of columns to default objects, open to the test.
class BindingLoad : public TSQLLoad {
public:
    using TSQLLoad::BindColumns;
};

// `Reference` is the `DefaultValue` expected after binding a default with this owner and name.
struct BoundDefaultCase {
    const char* Owner;
    const char* Name;
    const char* Reference;
};

class BoundDefaultTest : public ::testing::TestWithParam<BoundDefaultCase> {};

// The reference goes into scripts as it is: no name may leave its brackets.
TEST_P(BoundDefaultTest, TheReferenceQuotesOwnerAndName)
{
    // Column and default share id 90, the key of the map passed to `BindColumns`.
    TSQLDefault Default;
    Default.SetID(90);
    Default.SetOwner(QString::fromUtf8(GetParam().Owner));
    Default.SetName(QString::fromUtf8(GetParam().Name));
    TSQL2000Table Table;
    auto Column = std::make_unique<TSQL2000Column>();
    Column->DefaultID = 90;
    TSQL2000Column& Bound = *Column;
    Table.Columns()->Add(std::move(Column));

    // Called through the class name, with no loader instance: a default with id 90 is bound to
    // every column whose `DefaultID` is 90.
    BindingLoad::BindColumns(*Table.Columns(), {{90, &Default}}, nullptr);
    EXPECT_EQ(Bound.DefaultValue, QString::fromUtf8(GetParam().Reference));
    EXPECT_EQ(Bound.DefaultName(), QString::fromUtf8(GetParam().Name));
    EXPECT_EQ(Bound.DefaultOwner(), QString::fromUtf8(GetParam().Owner));
}

// Each ']' inside a name is doubled and the name is wrapped in brackets, so "a]b" becomes
// "[a]]b]". Quotes, semicolons, '[' and non-ASCII letters stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Names, BoundDefaultTest,
    ::testing::Values(BoundDefaultCase{"dbo", "DefZero", "[dbo].[DefZero]"},
                      BoundDefaultCase{"we]ird", "a]b", "[we]]ird].[a]]b]"},
                      BoundDefaultCase{"sales", "O'Brien [x]; DROP TABLE t --", "[sales].[O'Brien [x]]; DROP TABLE t --]"},
                      BoundDefaultCase{"dbo", "Zähler \"1\"", "[dbo].[Zähler \"1\"]"}));

} // namespace

}  // namespace sql_load_checks_test
