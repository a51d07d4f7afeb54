/*
 * Runs each dependency step of TSQL2005Load on a chosen server version and checks the pairs it
 * leaves in the schema's dependency list. When a case names a golden statement, that statement is
 * answered with the four rows below, and three pairs must come back in row order. When a case
 * names none, nothing is answered, and the list must stay empty with no alert. The failure suite
 * makes the statement fail and still expects the step to return true, with one bad alert and the
 * list marked incomplete.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/dependency.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace sql2005_load_dependencies_test {

namespace {

// Key of the golden file that both suites take their statements from.
const char* const Queries = "property_queries.golden";

struct DependencyCase {
    LoaderStep Step;
    const char* Version;
    const char* Golden;   // nullptr: nothing is asked
};

// Lets gtest print a case in failure output as its golden name, or "nothing", followed by its
// version.
void PrintTo(const DependencyCase& Case, std::ostream* Out)
{
    *Out << (Case.Golden ? Case.Golden : "nothing") << " on " << Case.Version;
}

class DependencyLoadTest : public ModernLoadTest, public ::testing::WithParamInterface<DependencyCase> {
protected:
    using Pairs = std::vector<std::pair<int, int>>;

    // Copies the dependency list, in list order, into (referencing, referenced) pairs, so a whole
    // load can be compared in one expectation.
    Pairs Loaded() const
    {
        Pairs Result;
        const TBaseList& List = *Schema->DependencyList();
        for (int Index = 0; Index < List.Count(); ++Index) {
            const auto* Dependency = List.ItemAs<TDependency>(Index);
            Result.emplace_back(Dependency->ReferencingID, Dependency->ReferencedID);
        }
        return Result;
    }
};

// Distinct pairs as the server gives them: a reference into another
// database (NULL), a procedure calling itself, two objects using one.
const QString Rows = QStringLiteral("column: \"referencing_id\" int 10 0\n"
                                    "column: \"referenced_id\" int 10 0\n"
                                    "row: \"10\" \"20\"\n"
                                    "row: \"10\" NULL\n"
                                    "row: \"30\" \"30\"\n"
                                    "row: \"40\" \"20\"\n");

TEST_P(DependencyLoadTest, ReadsDistinctPairsWithoutSelfReferences)
{
    const DependencyCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    if (Case.Golden)
        Answer(Queries, QString::fromLatin1(Case.Golden), Rows);
    // Calls the step through its member pointer; a true result is expected whether or not the
    // version asks anything.
    EXPECT_TRUE((Loader.*Case.Step)());
    // A statement without an answer would have left an alert.
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema->IncompleteLists(), QStringList());
    // Of the four rows, (10, NULL) comes back as (10, 0) and the self-reference (30, 30) is
    // dropped, which leaves three pairs.
    EXPECT_EQ(Loaded(), Case.Golden ? (Pairs{{10, 20}, {10, 0}, {40, 20}}) : Pairs{});
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DependencyLoadTest,
    ::testing::Values(
        DependencyCase{&TSQL2005Load::LoadExpressionDependencies, "sv10", "expression dependencies"},
        DependencyCase{&TSQL2005Load::LoadExpressionDependencies, "sv19", "expression dependencies"},
        DependencyCase{&TSQL2005Load::LoadSqlDependencies, "sv9", "sql dependencies"},
        DependencyCase{&TSQL2005Load::LoadSqlDependencies, "svAZ", nullptr},
        DependencyCase{&TSQL2005Load::LoadSqlDependencies, "svAZ12", nullptr}));

class DependencyFailureTest : public DependencyLoadTest {};

TEST_P(DependencyFailureTest, AFailureLeavesOneAlertAndGoesOn)
{
    const DependencyCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    Fail(Queries, QString::fromLatin1(Case.Golden), QStringLiteral("permission denied"));
    // The step still returns true; the failure shows only as the alert, the empty list and the
    // incomplete mark.
    EXPECT_TRUE((Loader.*Case.Step)());
    const QStringList Alerts = AlertTexts();
    ASSERT_EQ(Alerts.size(), 1);
    EXPECT_TRUE(Alerts[0].startsWith(QStringLiteral("Within:System Dependencies - "))) << Alerts[0].toStdString();
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_EQ(Loaded(), Pairs{});
    EXPECT_TRUE(Schema->ListIncomplete(Schema->DependencyList()->ListName));
}

INSTANTIATE_TEST_SUITE_P(
    Statements, DependencyFailureTest,
    ::testing::Values(DependencyCase{&TSQL2005Load::LoadExpressionDependencies, "sv16", "expression dependencies"},
                      DependencyCase{&TSQL2005Load::LoadSqlDependencies, "sv9", "sql dependencies"}));

} // namespace

}  // namespace sql2005_load_dependencies_test
