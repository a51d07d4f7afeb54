/*
 * Checks how TSQL2005Load::LoadCLRRoutines loads CLR functions and procedures by replaying answers
 * to named statements from a golden file. The statement cases answer only the three statements a
 * version and a setting should ask, and fail if the loader asks any other. ClrLoadTest replays
 * routine, parameter and table-column rows from files, then checks which list each routine lands
 * in and how parameters, return values, table columns, defaults and the read-only flag are filled.
 * Each test must call UseVersion, and answer its statements, before it calls LoadCLRRoutines. The
 * last tests cover an empty result, the object filter, a failing parameter statement and where the
 * step sits in DefaultSchemaSteps.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_routines.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace sql2005_load_clr_routines_test {

namespace {

// Golden file that holds the statement texts under names such as "clr routines". Answer and
// AnswerFile pick a text by that name and replay rows for it.
const char* const ClrQueries = "clr_routine_queries.golden";

// One routine without parameters, for the statement cases.
QString OneRoutine()
{
    // Replays the column header and a single row of the routine statement. The row has no
    // parameters and no table columns, and the statement test expects it to land in the procedure
    // list as one item.
    return QStringLiteral("column: \"object_id\" int 10 0\ncolumn: \"name\" QString 128 0\n"
                          "column: \"owner\" QString 128 0\ncolumn: \"principal\" QString 128 0\n"
                          "column: \"modify_date\" QDateTime 23 3\ncolumn: \"type\" QString 2 0\n"
                          "column: \"assembly\" QString 128 0\ncolumn: \"assembly_class\" QString 128 0\n"
                          "column: \"assembly_method\" QString 128 0\ncolumn: \"null_on_null_input\" bool 1 0\n"
                          "column: \"execute_as\" QString 128 0\ncolumn: \"IsMSShipped\" bool 1 0\n"
                          "row: \"7\" \"Ping\" \"dbo\" NULL NULL \"PC\" \"A\" \"A.B\" \"Ping\" NULL NULL \"False\"\n");
}

// ---- Statements

struct ClrStatementCase {
    // Version name given to UseVersion, which picks the server version and the schema class.
    const char* Version;
    // Load-settings value given to UseSettings. It decides which variant of each statement is
    // asked.
    unsigned Settings;
    // Names of the three statements in the golden file that this case expects to be asked.
    const char* Routines;
    const char* Parameters;
    const char* Columns;
};

// Gtest calls this to print a case when a parameterized test fails, so the message shows the three
// statement names and the version.
void PrintTo(const ClrStatementCase& Case, std::ostream* Out)
{
    *Out << Case.Routines << " / " << Case.Parameters << " / " << Case.Columns << " on " << Case.Version;
}

class ClrStatementTest : public ModernLoadTest, public ::testing::WithParamInterface<ClrStatementCase> {};

// Only the three named statements are answered, so the load succeeds without alerts only if the
// loader asks exactly those texts. The parameter and column statements return no rows.
TEST_P(ClrStatementTest, AsksTheGoldenStatements)
{
    const ClrStatementCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    UseSettings(Case.Settings);
    Answer(ClrQueries, QString::fromLatin1(Case.Routines), OneRoutine());
    Answer(ClrQueries, QString::fromLatin1(Case.Parameters), NoRows());
    Answer(ClrQueries, QString::fromLatin1(Case.Columns), NoRows());
    EXPECT_TRUE(Loader.LoadCLRRoutines());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Schema->Procedures()->Count(), 1);
    const auto& Ping = dynamic_cast<const TSQL2005StoredProcedure&>(*Schema->Procedures()->Items(0));
    // A routine without parameters keeps an empty list.
    EXPECT_EQ(Ping.Params()->Count(), 0);
}

// sv9 asks the "2005" form of the parameter statement and later versions the plain one. System
// objects and ignored properties swap the parameter and column variants, and a filter swaps only
// the routine statement.
INSTANTIATE_TEST_SUITE_P(
    Versions, ClrStatementTest,
    ::testing::Values(
        ClrStatementCase{"sv9", lsDefaultSettings, "clr routines", "clr parameters 2005", "clr table columns"},
        ClrStatementCase{"sv9", lsSystemObjects, "clr routines system objects", "clr parameters 2005 system objects",
                         "clr table columns system objects"},
        ClrStatementCase{"sv10", lsDefaultSettings, "clr routines", "clr parameters", "clr table columns"},
        ClrStatementCase{"sv11", lsPropertiesIgnored, "clr routines", "clr parameters properties ignored",
                         "clr table columns properties ignored"},
        ClrStatementCase{"sv16", lsFiltered, "clr routines filtered", "clr parameters", "clr table columns"},
        ClrStatementCase{"sv19", lsSystemObjects, "clr routines system objects", "clr parameters system objects",
                         "clr table columns system objects"},
        ClrStatementCase{"svAZ12", lsDefaultSettings, "clr routines", "clr parameters", "clr table columns"}));

// ---- Routines from replayed rows

class ClrLoadTest : public ModernLoadTest {
protected:
    // Sets the version and answers the routine, parameter and column statements from rows files.
    // Only the parameter statement name changes between versions, for example "clr parameters
    // 2005" on sv9.
    void Answer3(const char* Version, const char* Parameters)
    {
        UseVersion(QString::fromLatin1(Version));
        AnswerFile(ClrQueries, QStringLiteral("clr routines"), "clr_routines.rows");
        AnswerFile(ClrQueries, QString::fromLatin1(Parameters), "clr_parameters.rows");
        AnswerFile(ClrQueries, QStringLiteral("clr table columns"), "clr_table_columns.rows");
    }
    // Asserts a clean load and prints the alerts if it fails. The rows files hold three functions
    // and two procedures, so any change to those files has to keep these counts.
    void Load(const char* Version, const char* Parameters)
    {
        Answer3(Version, Parameters);
        ASSERT_TRUE(Loader.LoadCLRRoutines()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(Schema->Functions()->Count(), 3);
        ASSERT_EQ(Schema->Procedures()->Count(), 2);
    }
    // The dynamic_cast on a reference throws std::bad_cast if the item is not a
    // TSQL2005UserFunction or a class derived from it.
    const TSQL2005UserFunction& Function(int Index) const
    {
        return dynamic_cast<const TSQL2005UserFunction&>(*Schema->Functions()->Items(Index));
    }
    const TSQL2005StoredProcedure& Procedure(int Index) const
    {
        return dynamic_cast<const TSQL2005StoredProcedure&>(*Schema->Procedures()->Items(Index));
    }
    static const TSQLParamColumn& Param(const TBaseList& List, int Index)
    {
        return dynamic_cast<const TSQLParamColumn&>(*List.Items(Index));
    }
    // Collects the ColName of each item in order. A return value has no name, so it shows up as an
    // empty string.
    static QStringList Names(const TBaseList& List)
    {
        QStringList Result;
        for (int Index = 0; Index < List.Count(); ++Index)
            Result << Param(List, Index).ColName();
        return Result;
    }
};

// On sv10 a function is made as TSQL2008UserFunction, while a procedure stays
// TSQL2005StoredProcedure. The fields checked here come from the first row of each kind in the
// rows file.
TEST_F(ClrLoadTest, ReadsEveryKindIntoItsListWithItsBinding)
{
    Load("sv10", "clr parameters");
    const TSQL2005UserFunction& Split = Function(0);
    EXPECT_EQ(typeid(Split), typeid(TSQL2008UserFunction));
    EXPECT_EQ(Split.ID(), 101);
    EXPECT_EQ(Split.Name(), QStringLiteral("Split"));
    EXPECT_EQ(Split.Owner(), QStringLiteral("dbo"));
    EXPECT_EQ(Split.Principal(), QStringLiteral("loader"));
    // A Modified value that differs from a default TDateTime shows that the date column was read.
    EXPECT_NE(Split.Modified(), TDateTime{});
    EXPECT_EQ(Split.FunctionType, ftCLRTable);
    EXPECT_EQ(Split.Assembly, QStringLiteral("TextTools"));
    EXPECT_EQ(Split.AssemblyClass, QStringLiteral("TextTools.Functions"));
    EXPECT_EQ(Split.AssemblyMethod, QStringLiteral("Split"));
    EXPECT_EQ(Split.ExecuteAs, QStringLiteral("CALLER"));
    EXPECT_TRUE(Split.NullOnNullInput);
    EXPECT_FALSE(Split.Encrypted);
    EXPECT_FALSE(Split.SystemObject());
    EXPECT_EQ(Split.ParentSchema, Schema);

    // The aggregate has no assembly method, so that field stays as an empty QString.
    EXPECT_EQ(Function(1).FunctionType, ftAggregate);
    EXPECT_EQ(Function(1).ExecuteAs, QStringLiteral("SELF"));
    EXPECT_EQ(Function(1).AssemblyMethod, QString());
    const TSQL2005UserFunction& Shout = Function(2);
    EXPECT_EQ(Shout.FunctionType, ftCLRScalar);
    EXPECT_FALSE(Shout.NullOnNullInput);
    EXPECT_TRUE(Shout.SystemObject());

    const TSQL2005StoredProcedure& Notify = Procedure(0);
    EXPECT_EQ(typeid(Notify), typeid(TSQL2005StoredProcedure));
    EXPECT_EQ(Notify.ProcedureType, ptCLR);
    EXPECT_EQ(Notify.ExecuteAs, QStringLiteral("reporter"));
    EXPECT_EQ(Notify.Assembly, QStringLiteral("Messaging"));
    // A routine without parameters keeps an empty list.
    EXPECT_EQ(Procedure(1).Params()->Count(), 0);
    // A routine without execute-as keeps an empty string, not a default name.
    EXPECT_EQ(Procedure(1).ExecuteAs, QString());
    EXPECT_EQ(AlertTexts(), QStringList());
}

TEST_F(ClrLoadTest, PlacesParametersReturnValuesAndTableColumns)
{
    Load("sv10", "clr parameters");
    // A table function has no parameter for its output row; its table comes
    // from the column statement.
    const TSQL2005UserFunction& Split = Function(0);
    EXPECT_EQ(Names(*Split.Params()), QStringList{QStringLiteral("@text")});
    EXPECT_FALSE(Param(*Split.Params(), 0).ReturnParam);
    ASSERT_EQ(Names(*Split.Columns()), (QStringList{QStringLiteral("Pos"), QStringLiteral("Part")}));
    const TSQLParamColumn& Pos = Param(*Split.Columns(), 0);
    EXPECT_EQ(Pos.DataType, QStringLiteral("int"));
    EXPECT_EQ(Pos.BaseType, QStringLiteral("int"));
    EXPECT_TRUE(Pos.Identity);
    EXPECT_EQ(Pos.IdentitySettings, QStringLiteral("(1, 1)"));
    EXPECT_FALSE(Pos.Nullable);
    EXPECT_FALSE(Pos.ReturnParam);
    const TSQLParamColumn& Part = Param(*Split.Columns(), 1);
    EXPECT_EQ(Part.DataType, QStringLiteral("nvarchar"));
    EXPECT_EQ(Part.Collation, QStringLiteral("Latin1_General_CI_AS"));
    EXPECT_TRUE(Part.Nullable);
    EXPECT_FALSE(Part.Identity);

    // A scalar function's return value follows its inputs.
    const TSQL2005UserFunction& Shout = Function(2);
    // Shout has two inputs and then a return value with an empty name, so its list holds three
    // items.
    ASSERT_EQ(Names(*Shout.Params()), (QStringList{QStringLiteral("@s"), QStringLiteral("@n"), QString()}));
    EXPECT_FALSE(Param(*Shout.Params(), 0).ReturnParam);
    EXPECT_FALSE(Param(*Shout.Params(), 1).ReturnParam);
    EXPECT_TRUE(Param(*Shout.Params(), 2).ReturnParam);
    EXPECT_EQ(Param(*Shout.Params(), 2).DataType, QStringLiteral("nvarchar"));
    // A type named only by its ID is found in the type table.
    EXPECT_EQ(Param(*Shout.Params(), 1).DataType, QStringLiteral("int"));
    // A UDTType of -1 marks a system type, which is also what the ID column of ColumnsLoadTest
    // expects.
    EXPECT_EQ(Param(*Shout.Params(), 1).UDTType, -1);
    EXPECT_EQ(Shout.Columns()->Count(), 0);

    // An output parameter of a procedure is marked like a return value.
    const TSQL2005StoredProcedure& Notify = Procedure(0);
    ASSERT_EQ(Names(*Notify.Params()), (QStringList{QStringLiteral("@point"), QStringLiteral("@count")}));
    EXPECT_FALSE(Param(*Notify.Params(), 0).ReturnParam);
    EXPECT_TRUE(Param(*Notify.Params(), 1).ReturnParam);
    const TSQLParamColumn& Point = Param(*Notify.Params(), 0);
    EXPECT_EQ(Point.DataType, QStringLiteral("Point"));
    EXPECT_EQ(Point.UDTOwner, QStringLiteral("geo"));
    EXPECT_EQ(Point.BaseType, QString());
    EXPECT_EQ(AlertTexts(), QStringList());
}

// Every default that is written starts with " = ". The quoting depends on the base type of the
// parameter.
TEST_F(ClrLoadTest, WritesEachDefaultInTheFormItsTypeNeeds)
{
    Load("sv10", "clr parameters");
    // nvarchar: N-quoted with the quote doubled.
    EXPECT_EQ(Param(*Function(0).Params(), 0).DefaultValue, QStringLiteral(" = N'it''s'"));
    // int: as it is.
    EXPECT_EQ(Param(*Function(2).Params(), 1).DefaultValue, QStringLiteral(" = 5"));
    // A CLR type has no base type and is quoted.
    EXPECT_EQ(Param(*Procedure(0).Params(), 0).DefaultValue, QStringLiteral(" = '1,2'"));
    // No default, none written.
    EXPECT_EQ(Param(*Function(2).Params(), 0).DefaultValue, QString());
}

// Version and parameter statement for one load, and Read as the expected IsReadOnly of the first
// parameter of the first procedure.
struct ReadOnlyCase {
    const char* Version;
    const char* Parameters;
    bool Read;
};

void PrintTo(const ReadOnlyCase& Case, std::ostream* Out)
{
    *Out << Case.Version;
}

class ClrReadOnlyTest : public ClrLoadTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

// Besides the flag, checks the function class: sv9 makes a TSQL2005UserFunction, and sv10 and sv19
// make a TSQL2008UserFunction.
TEST_P(ClrReadOnlyTest, ReadsTheReadOnlyFlagWhereTheVersionHasIt)
{
    Load(GetParam().Version, GetParam().Parameters);
    EXPECT_EQ(Param(*Procedure(0).Params(), 0).IsReadOnly, GetParam().Read);
    const TPersistent& Split = *Schema->Functions()->Items(0);
    EXPECT_EQ(typeid(Split), QLatin1String(GetParam().Version) == QLatin1String("sv9")
                                 ? typeid(TSQL2005UserFunction)
                                 : typeid(TSQL2008UserFunction));
}

INSTANTIATE_TEST_SUITE_P(Versions, ClrReadOnlyTest,
                         ::testing::Values(ReadOnlyCase{"sv9", "clr parameters 2005", false},
                                           ReadOnlyCase{"sv10", "clr parameters", true},
                                           ReadOnlyCase{"sv19", "clr parameters", true}));

// Calls CLRParameterDefault directly, with no load. The n-types and sql_variant get N'…' with each
// quote doubled, for example "it's" gives " = N'it''s'". varchar, datetime, uniqueidentifier and
// an empty base type are quoted without N. int, bit, decimal and an unmatched name such as "var"
// are written bare.
TEST_F(ClrLoadTest, DefaultFormsByBaseType)
{
    struct Case {
        const char* BaseType;
        const char* Value;
        const char* Expected;
    };
    const Case Cases[] = {
        {"nvarchar", "it's", " = N'it''s'"}, {"nchar", "a", " = N'a'"},       {"sql_variant", "x", " = N'x'"},
        {"varchar", "a'b", " = 'a''b'"},     {"datetime", "2024", " = '2024'"}, {"uniqueidentifier", "0", " = '0'"},
        {"", "1,2", " = '1,2'"},             {"int", "5", " = 5"},              {"bit", "1", " = 1"},
        {"decimal", "1.5", " = 1.5"},        {"var", "x", " = x"},
    };
    // The base type is streamed after the check so that a failure names its case.
    for (const Case& C : Cases)
        EXPECT_EQ(TSQL2005Load::CLRParameterDefault(QString::fromLatin1(C.BaseType), QString::fromLatin1(C.Value)),
                  QString::fromLatin1(C.Expected))
            << C.BaseType;
}

// With no routine rows the load returns true and asks for neither parameters nor columns, because
// those statements are not answered.
TEST_F(ClrLoadTest, AnEmptyResultAsksNothingMore)
{
    UseVersion(QStringLiteral("sv16"));
    // Only the main statement is known: any further one would fail.
    Answer(ClrQueries, QStringLiteral("clr routines"), NoRows());
    EXPECT_TRUE(Loader.LoadCLRRoutines());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema->Functions()->Count() + Schema->Procedures()->Count(), 0);
}

// With "{Function}" in the filter the load asks no statement at all, since none is answered, and
// it still returns true.
TEST_F(ClrLoadTest, TheFunctionEntryOfTheFilterSkipsBothKinds)
{
    UseVersion(QStringLiteral("sv16"));
    Connect.SetObjFilter(QStringLiteral("{Function}"));
    EXPECT_TRUE(Loader.LoadCLRRoutines());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema->Functions()->Count() + Schema->Procedures()->Count(), 0);
}

// The filter asks to stop loading stored procedures, yet CLR procedures are still loaded. Only the
// function entry of the filter skips this step.
TEST_F(ClrLoadTest, TheProcedureEntryAloneLeavesClrProceduresIn)
{
    Answer3("sv16", "clr parameters");
    Connect.SetObjFilter(QStringLiteral("\"{Stored Procedure}\""));
    ASSERT_TRUE(Connect.IsStopLoad(QStringLiteral("Stored Procedure")));
    ASSERT_TRUE(Loader.LoadCLRRoutines()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Schema->Procedures()->Count(), 2);
    EXPECT_EQ(Schema->Functions()->Count(), 3);
}

// The parameter statement fails with the server message. The load returns false and records one
// esBad alert under "CLR Functions" that carries that message.
TEST_F(ClrLoadTest, AFailingParameterStatementFailsTheLoadAndFreesBothQueries)
{
    UseVersion(QStringLiteral("sv16"));
    AnswerFile(ClrQueries, QStringLiteral("clr routines"), "clr_routines.rows");
    Fail(ClrQueries, QStringLiteral("clr parameters"), QStringLiteral("Invalid column name"));
    AnswerFile(ClrQueries, QStringLiteral("clr table columns"), "clr_table_columns.rows");
    EXPECT_FALSE(Loader.LoadCLRRoutines());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("CLR Functions"));
    EXPECT_TRUE(Alert(0)->Msg.contains(QStringLiteral("Invalid column name")));
    // Nothing is left open: the shared query runs the next statement.
    EXPECT_FALSE(Loader.LoadCLRRoutines());
    // The second call asks the statements again and fails in the same way, adding a second alert.
    // This shows the shared query was closed and could run the routine statement again.
    EXPECT_EQ(Loader.SchemaAlerts()->Count(), 2);
}

// Finds the indexes of the LoadFunctions and LoadCLRFunctions steps. The CLR step must come right
// after the functions step.
TEST_F(ClrLoadTest, RunsAfterTheFunctionsOnEveryVersionButTheFirstAzure)
{
    const auto Steps = TSQL2005Load::DefaultSchemaSteps();
    int Functions = -1;
    int Clr = -1;
    for (int Index = 0; Index < static_cast<int>(Steps.size()); ++Index) {
        if (Steps[Index].Name == QLatin1String("LoadFunctions"))
            Functions = Index;
        if (Steps[Index].Name == QLatin1String("LoadCLRFunctions"))
            Clr = Index;
    }
    ASSERT_GE(Functions, 0);
    ASSERT_EQ(Clr, Functions + 1);
    UseVersion(QStringLiteral("svAZ"));
    // On the first Azure version, When of the CLR step is false, so the step is not run.
    EXPECT_FALSE(Steps[Clr].When(Loader));
}

} // namespace

}  // namespace sql2005_load_clr_routines_test
