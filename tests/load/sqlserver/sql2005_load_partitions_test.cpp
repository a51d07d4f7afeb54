/*
 * Checks that LoadPartitionFunctions and LoadPartitionSchemes ask the statements in
 * partition_queries.golden and build the partition model from the answers. Functions come from a
 * functions statement followed by the parameter and boundary statements, and schemes from a
 * schemes statement followed by the destinations statement. From version 11 on, and on svAZ12, the
 * "without system" variants are asked. Boundary values are checked under an Arabic (Egypt) default
 * locale so that their SQL literals cannot pick up local digits or date forms. Other tests replay
 * recorded row files and check which parameters, boundaries and file groups land on each object.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_storage.h"

#include <QLocale>

#include <vector>

#include <gtest/gtest.h>

namespace sql2005_load_partitions_test {

namespace {

// Golden file of the partition statements.
const char* const PartitionQueries = "partition_queries.golden";

// One function: ID 1, named pf, with boundary_value_on_right true and a null modify_date.
QString OneFunction()
{
    return QStringLiteral("column: \"function_id\" int 10 0\ncolumn: \"name\" QString 128 0\n"
                          "column: \"modify_date\" QDateTime 23 3\ncolumn: \"boundary_value_on_right\" bool 1 0\n"
                          "row: \"1\" \"pf\" NULL \"True\"\n");
}

// One scheme: data space 10, named ps, built on function pf.
QString OneScheme()
{
    return QStringLiteral("column: \"data_space_id\" int 10 0\ncolumn: \"name\" QString 128 0\n"
                          "column: \"function_name\" QString 128 0\nrow: \"10\" \"ps\" \"pf\"\n");
}

// Boundaries of function 1, all of one value type.
QString Boundaries(const char* Type, const std::vector<const char*>& Values)
{
    // Type names the Qt type of the value column, so one call covers one boundary type.
    QString Body = QStringLiteral("column: \"function_id\" int 10 0\ncolumn: \"boundary_id\" int 10 0\n"
                                  "column: \"value\" %1 8000 0\n")
                       .arg(QString::fromLatin1(Type));
    // Boundary IDs count up from 1 in the order of Values.
    int ID = 0;
    for (const char* Value : Values) {
        ++ID;
        // A null pointer becomes a NULL cell; any other value is quoted. For example, {nullptr,
        // "5"} gives the rows "1" "1" NULL and "1" "2" "5".
        const QString Text = Value ? QLatin1Char('"') + QString::fromUtf8(Value) + QLatin1Char('"') : QStringLiteral("NULL");
        Body += QStringLiteral("row: \"1\" \"%1\" %2\n").arg(ID).arg(Text);
    }
    return Body;
}

// Casts the partition function at Index; it throws std::bad_cast if the schema or the entry has
// another type.
TPartitionFunction& FunctionAt(TSQLSvrBaseSchema* Schema, int Index)
{
    return dynamic_cast<TPartitionFunction&>(*dynamic_cast<TSQLSvrSchema&>(*Schema).PartitionFunctions()->Items(Index));
}

// Same for the partition scheme list.
TPartitionScheme& SchemeAt(TSQLSvrBaseSchema* Schema, int Index)
{
    return dynamic_cast<TPartitionScheme&>(*dynamic_cast<TSQLSvrSchema&>(*Schema).PartitionSchemes()->Items(Index));
}

// ---- Statements

struct PartitionStatementCase {
    // Version tag that decides which statement variants are asked.
    const char* Version;
    // Golden name of the functions statement for this version.
    const char* Functions;
    // Golden name of the schemes statement for this version.
    const char* Schemes;
};

// Reports a case by its two statement names and its version.
void PrintTo(const PartitionStatementCase& Case, std::ostream* Out)
{
    *Out << Case.Functions << " / " << Case.Schemes << " on " << Case.Version;
}

class PartitionStatementTest : public ModernLoadTest,
                               public ::testing::WithParamInterface<PartitionStatementCase> {};

TEST_P(PartitionStatementTest, AsksTheGoldenStatements)
{
    const PartitionStatementCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    // The parameter and boundary statements that follow are answered with no rows, so the one
    // function has neither.
    Answer(PartitionQueries, QString::fromLatin1(Case.Functions), OneFunction());
    Answer(PartitionQueries, QStringLiteral("partition parameters"), NoRows());
    Answer(PartitionQueries, QStringLiteral("partition boundaries"), NoRows());
    Answer(PartitionQueries, QString::fromLatin1(Case.Schemes), OneScheme());
    Answer(PartitionQueries, QStringLiteral("partition destinations"), NoRows());
    // Functions are loaded before schemes, as the schemes statement names the function.
    EXPECT_TRUE(Loader.LoadPartitionFunctions());
    EXPECT_TRUE(Loader.LoadPartitionSchemes());
    EXPECT_EQ(AlertTexts(), QStringList());
    auto& Target = dynamic_cast<TSQLSvrSchema&>(*Schema);
    // The one answered row becomes exactly one object of each kind.
    EXPECT_EQ(Target.PartitionFunctions()->Count(), 1);
    EXPECT_EQ(Target.PartitionSchemes()->Count(), 1);
}

// sv9 and sv10 ask the plain statements; sv11, sv14, sv19 and svAZ12 ask the variants that leave
// system objects out.
INSTANTIATE_TEST_SUITE_P(
    Versions, PartitionStatementTest,
    ::testing::Values(
        PartitionStatementCase{"sv9", "partition functions", "partition schemes"},
        PartitionStatementCase{"sv10", "partition functions", "partition schemes"},
        PartitionStatementCase{"sv11", "partition functions without system", "partition schemes without system"},
        PartitionStatementCase{"sv14", "partition functions without system", "partition schemes without system"},
        PartitionStatementCase{"sv19", "partition functions without system", "partition schemes without system"},
        PartitionStatementCase{"svAZ12", "partition functions without system", "partition schemes without system"}));

// With no function rows, the parameter and boundary statements are not answered, yet the step
// still succeeds.
TEST_F(ModernLoadTest, PartitionLoadersAskNothingMoreWithoutRows)
{
    UseVersion(QStringLiteral("sv10"));
    Answer(PartitionQueries, QStringLiteral("partition functions"), NoRows());
    Answer(PartitionQueries, QStringLiteral("partition schemes"), NoRows());
    EXPECT_TRUE(Loader.LoadPartitionFunctions());
    EXPECT_TRUE(Loader.LoadPartitionSchemes());
    // No partition function is created.
    EXPECT_EQ(dynamic_cast<TSQLSvrSchema&>(*Schema).PartitionFunctions()->Count(), 0);
}

// ---- Boundary literals, under a locale whose digits and dates differ

struct BoundaryCase {
    // Printed as the case name.
    const char* Title;
    // Qt type of the value column handed to Boundaries.
    const char* Type;
    // Cell values in boundary order; a null pointer is a NULL cell.
    std::vector<const char*> Values;
    // Expected RangeList: the literals joined by ", ".
    const char* RangeList;
};

// Reports a case by its title.
void PrintTo(const BoundaryCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class BoundaryTest : public ModernLoadTest, public ::testing::WithParamInterface<BoundaryCase> {
protected:
    // The member Saved is initialised before this body runs, so it holds the earlier default
    // locale when the default is changed here.
    BoundaryTest() { QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt)); }
    // Restores that default so later tests do not run under the Arabic locale.
    ~BoundaryTest() override { QLocale::setDefault(Saved); }
    QLocale Saved{QLocale()};
};

// Each value must become the literal SQL Server accepts, whatever the default locale.
TEST_P(BoundaryTest, WritesEachValueAsItsLiteral)
{
    const BoundaryCase& Case = GetParam();
    UseVersion(QStringLiteral("sv10"));
    Answer(PartitionQueries, QStringLiteral("partition functions"), OneFunction());
    Answer(PartitionQueries, QStringLiteral("partition parameters"), NoRows());
    Answer(PartitionQueries, QStringLiteral("partition boundaries"), Boundaries(Case.Type, Case.Values));
    // On failure the alerts are streamed so the cause shows in the test output.
    ASSERT_TRUE(Loader.LoadPartitionFunctions()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(FunctionAt(Schema, 0).RangeList, QString::fromUtf8(Case.RangeList));
}

// Worked examples: numbers stay plain, and text becomes N'…' with quotes doubled, so O'Brien
// becomes N'O''Brien'. Bytes become upper-case hex after 0x (00ff1a gives 0x00FF1A), NULL stays
// NULL, and dates and times become N'…' text keeping their milliseconds.
INSTANTIATE_TEST_SUITE_P(
    Values, BoundaryTest,
    ::testing::Values(BoundaryCase{"int", "int", {"10", "20", "30"}, "10, 20, 30"},
                      BoundaryCase{"bigint", "qlonglong", {"-9000000000"}, "-9000000000"},
                      BoundaryCase{"decimal", "double", {"12.5"}, "12.5"},
                      BoundaryCase{"nvarchar with a quote", "QString", {"O'Brien", "M"}, "N'O''Brien', N'M'"},
                      BoundaryCase{"null", "int", {nullptr, "5"}, "NULL, 5"},
                      BoundaryCase{"varbinary", "QByteArray", {"00ff1a"}, "0x00FF1A"},
                      BoundaryCase{"date", "QDate", {"2024-02-29"}, "N'2024-02-29'"},
                      BoundaryCase{"datetime", "QDateTime", {"2024-02-29 13:45:07.123"}, "N'2024-02-29 13:45:07.123'"},
                      BoundaryCase{"time", "QTime", {"08:30:00.250"}, "N'08:30:00.250'"}));

// A double boundary of "inf" has no SQL literal, so the whole step fails.
TEST_F(ModernLoadTest, PartitionBoundaryWithoutLiteralFailsTheStep)
{
    UseVersion(QStringLiteral("sv10"));
    Answer(PartitionQueries, QStringLiteral("partition functions"), OneFunction());
    Answer(PartitionQueries, QStringLiteral("partition parameters"), NoRows());
    Answer(PartitionQueries, QStringLiteral("partition boundaries"), Boundaries("double", {"1", "inf"}));
    EXPECT_FALSE(Loader.LoadPartitionFunctions());
    // Exactly one esBad alert on "Partition Functions", naming the function pf and the value inf.
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("Partition Functions"));
    EXPECT_TRUE(Alert(0)->Msg.contains(QStringLiteral("pf"))) << Alert(0)->Msg.toStdString();
    EXPECT_TRUE(Alert(0)->Msg.contains(QStringLiteral("inf"))) << Alert(0)->Msg.toStdString();
    // No function is kept with a boundary missing.
    EXPECT_EQ(dynamic_cast<TSQLSvrSchema&>(*Schema).PartitionFunctions()->Count(), 0);
}

// ---- Functions and schemes from replayed rows

class PartitionLoadTest : public ModernLoadTest {
protected:
    // Replays recorded row files at version 11, so the "without system" variants are asked.
    void LoadAll()
    {
        UseVersion(QStringLiteral("sv11"));
        AnswerFile(PartitionQueries, QStringLiteral("partition functions without system"), "partition_functions.rows");
        AnswerFile(PartitionQueries, QStringLiteral("partition parameters"), "partition_parameters.rows");
        AnswerFile(PartitionQueries, QStringLiteral("partition boundaries"), "partition_boundaries.rows");
        AnswerFile(PartitionQueries, QStringLiteral("partition schemes without system"), "partition_schemes.rows");
        AnswerFile(PartitionQueries, QStringLiteral("partition destinations"), "partition_destinations.rows");
        // ASSERT inside a void helper only returns from LoadAll; the calling test keeps running
        // after such a failure.
        ASSERT_TRUE(Loader.LoadPartitionFunctions()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(Loader.LoadPartitionSchemes()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
    }
    // Casts parameter Index of a function; a non-TSQLParamColumn entry throws std::bad_cast.
    static const TSQLParamColumn& Param(const TPartitionFunction& Function, int Index)
    {
        return dynamic_cast<const TSQLParamColumn&>(*Function.Params()->Items(Index));
    }
};

TEST_F(PartitionLoadTest, FunctionsKeepOnlyTheirOwnParametersAndBoundaries)
{
    // Loads functions and schemes from the replayed rows.
    LoadAll();
    auto& Target = dynamic_cast<TSQLSvrSchema&>(*Schema);
    // Three functions are expected: pfInt, the text function and Empty.
    ASSERT_EQ(Target.PartitionFunctions()->Count(), 3);
    const TPartitionFunction& Int = FunctionAt(Schema, 0);
    EXPECT_EQ(Int.ID(), 1);
    EXPECT_EQ(Int.Name(), QStringLiteral("pfInt"));
    EXPECT_TRUE(Int.RightBoundary);
    // A modified time differing from the default TDateTime shows that modify_date was read.
    EXPECT_NE(Int.Modified(), TDateTime{});
    EXPECT_EQ(Int.RangeList, QStringLiteral("10, 20, 30"));
    ASSERT_EQ(Int.Params()->Count(), 1);
    EXPECT_EQ(Param(Int, 0).DataType, QStringLiteral("int"));
    EXPECT_EQ(Param(Int, 0).BaseType, QStringLiteral("int"));
    // A partition function's parameter is never its return parameter.
    EXPECT_FALSE(Param(Int, 0).ReturnParam);

    const TPartitionFunction& Text = FunctionAt(Schema, 1);
    // This function's row gives a left boundary.
    EXPECT_FALSE(Text.RightBoundary);
    EXPECT_EQ(Text.RangeList, QStringLiteral("7"));
    ASSERT_EQ(Text.Params()->Count(), 1);
    // Known only by its ID, the type is named through the type table.
    EXPECT_EQ(Param(Text, 0).DataType, QStringLiteral("text"));
    // UDTType -1 for this parameter.
    EXPECT_EQ(Param(Text, 0).UDTType, -1);
    // The collation is read onto the parameter.
    EXPECT_EQ(Param(Text, 0).Collation, QStringLiteral("Latin1_General_CI_AS"));

    const TPartitionFunction& Empty = FunctionAt(Schema, 2);
    // With no boundary rows, RangeList stays empty, yet the function keeps its one parameter.
    EXPECT_EQ(Empty.RangeList, QString());
    EXPECT_EQ(Empty.Params()->Count(), 1);

    // The text parameter is named in the one warning.
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    // The text parameter raises only a warning, and loading continues.
    EXPECT_EQ(Alert(0)->AlertType, esWarning);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("pfText"));
    EXPECT_TRUE(Alert(0)->Msg.endsWith(QStringLiteral("Parameters of type text for Partition functions are not valid")))
        << Alert(0)->Msg.toStdString();
}

// Each scheme lists the file groups of its own destinations, joined by ", ".
TEST_F(PartitionLoadTest, SchemesListTheirOwnFileGroups)
{
    LoadAll();
    auto& Target = dynamic_cast<TSQLSvrSchema&>(*Schema);
    ASSERT_EQ(Target.PartitionSchemes()->Count(), 2);
    EXPECT_EQ(SchemeAt(Schema, 0).ID(), 10);
    EXPECT_EQ(SchemeAt(Schema, 0).Name(), QStringLiteral("psInt"));
    EXPECT_EQ(SchemeAt(Schema, 0).FunctionName, QStringLiteral("pfInt"));
    EXPECT_EQ(SchemeAt(Schema, 0).FileGroups, QStringLiteral("PRIMARY, FG2"));
    EXPECT_EQ(SchemeAt(Schema, 1).Name(), QStringLiteral("psEmpty"));
    // A scheme with no destination rows has no file groups.
    EXPECT_EQ(SchemeAt(Schema, 1).FileGroups, QString());
}

TEST_F(ModernLoadTest, PartitionLoadersFailOnAFailingStatement)
{
    UseVersion(QStringLiteral("sv10"));
    // Both steps' first statements fail.
    Fail(PartitionQueries, QStringLiteral("partition functions"), QStringLiteral("denied"));
    Fail(PartitionQueries, QStringLiteral("partition schemes"), QStringLiteral("denied"));
    EXPECT_FALSE(Loader.LoadPartitionFunctions());
    EXPECT_FALSE(Loader.LoadPartitionSchemes());
    // One alert per failed step, in call order, each carrying the step's object name.
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 2);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("Partition Functions"));
    EXPECT_EQ(Alert(1)->ObjectName, QStringLiteral("Partition Schemes"));
}

} // namespace

}  // namespace sql2005_load_partitions_test
