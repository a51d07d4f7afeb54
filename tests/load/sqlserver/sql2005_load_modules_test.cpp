/*
 * Tests how TSQL2005Load loads views, stored procedures, numbered procedures and user functions
 * from scripted answers to its statements. Each test picks a server version string, answers named
 * statements from the Modules golden file with rows or fixture files, runs one or more loader
 * steps, then checks the objects in Schema, the alert texts and the lists marked incomplete. One
 * parameterised suite pins which golden statement each version and setting combination sends, and
 * another pins which concrete class each version's loader creates. Numbered procedures can only be
 * merged after LoadProcedures has filled the procedure list, so those tests always run the two
 * steps in that order.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_views.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace sql2005_load_modules_test {

namespace {

// Golden file name that every Answer, AnswerFile and Fail call below pairs with a statement name
// such as "views" or "procedures 2014".
const char* const Modules = "module_queries.golden";

// The columns of a view: one statement per view whose text is unreadable.
QString ViewColumns(int ID, const QStringList& Names)
{
    // The text holds one statement block: the sql line for object ID, then a single 128-wide
    // QString "name" column header, then one row per entry of Names.
    QString Text = QStringLiteral("statement\nsql: Select Name from sys.columns where object_id = %1\n"
                                  "column: \"name\" QString 128 0\n")
                       .arg(ID);
    for (const QString& Name : Names)
        Text += Name.isNull() ? QStringLiteral("row: NULL\n") : QStringLiteral("row: \"%1\"\n").arg(Name);
    // With empty Names the block has a header but no rows, as for views 1 and 14, whose
    // placeholder then gets an empty column list "()".
    return Text + QStringLiteral("end\n");
}

// ---- Statements

class ModuleStatementTest : public ModernLoadTest, public ::testing::WithParamInterface<StatementCase> {};

// Only the goldens listed in the case are answered, each with no rows, so a pass shows the step
// sent those statements for that version and settings and took an empty result: true, no alert, no
// module, no incomplete list.
TEST_P(ModuleStatementTest, AsksTheGoldenStatementAndTakesAnEmptyResult)
{
    const StatementCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    UseSettings(Case.Settings);
    for (const char* Golden : Case.Goldens)
        Answer(Modules, QString::fromLatin1(Golden), NoRows());
    // Calls the case's loader step on the fixture's Loader through the member-function pointer.
    EXPECT_TRUE((Loader.*Case.Step)());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema->Views()->Count() + Schema->Procedures()->Count() + Schema->Functions()->Count(), 0);
    EXPECT_EQ(Schema->IncompleteLists(), QStringList());
}

// The version string and the settings pick the statement: procedures use "procedures 2014" for
// sv14 and sv19 but not for sv9, sv11 or Azure, and functions use "functions 2008" from sv10 on
// but not on Azure. Flag combinations such as lsSystemObjects | lsPropertiesIgnored | lsFiltered
// select their own combined golden, while numbered procedures keep one golden under
// lsSystemObjects too.
INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleStatementTest,
    ::testing::Values(
        StatementCase{"views", &TSQL2005Load::LoadViews, "sv9", lsDefaultSettings, {"views"}},
        StatementCase{"views", &TSQL2005Load::LoadViews, "svAZ", lsDefaultSettings, {"views"}},
        StatementCase{"views", &TSQL2005Load::LoadViews, "sv19", lsSQLServerOptions, {"views"}},
        StatementCase{"views filtered", &TSQL2005Load::LoadViews, "sv16", lsFiltered, {"views filtered"}},
        StatementCase{"views system objects", &TSQL2005Load::LoadViews, "sv10", lsSystemObjects,
                      {"views system objects"}},
        StatementCase{"views system objects filtered, properties ignored", &TSQL2005Load::LoadViews, "svAZ12",
                      lsSystemObjects | lsPropertiesIgnored | lsFiltered,
                      {"views system objects filtered, properties ignored"}},
        StatementCase{"procedures", &TSQL2005Load::LoadProcedures, "sv9", lsDefaultSettings, {"procedures"}},
        StatementCase{"procedures", &TSQL2005Load::LoadProcedures, "sv11", lsDefaultSettings, {"procedures"}},
        StatementCase{"procedures", &TSQL2005Load::LoadProcedures, "svAZ", lsDefaultSettings, {"procedures"}},
        StatementCase{"procedures", &TSQL2005Load::LoadProcedures, "svAZ12", lsDefaultSettings, {"procedures"}},
        StatementCase{"procedures 2014", &TSQL2005Load::LoadProcedures, "sv14", lsDefaultSettings, {"procedures 2014"}},
        StatementCase{"procedures 2014", &TSQL2005Load::LoadProcedures, "sv19", lsSQLServerOptions,
                      {"procedures 2014"}},
        StatementCase{"procedures properties ignored, replication ignored, filtered", &TSQL2005Load::LoadProcedures,
                      "sv10", lsPropertiesIgnored | lsReplicationIgnored | lsFiltered,
                      {"procedures properties ignored, replication ignored, filtered"}},
        StatementCase{"procedures 2014 system objects", &TSQL2005Load::LoadProcedures, "sv17", lsSystemObjects,
                      {"procedures 2014 system objects"}},
        StatementCase{"numbered procedures", &TSQL2005Load::LoadNumberedProcedures, "sv9", lsDefaultSettings,
                      {"numbered procedures"}},
        StatementCase{"numbered procedures", &TSQL2005Load::LoadNumberedProcedures, "sv19", lsSystemObjects,
                      {"numbered procedures"}},
        StatementCase{"functions", &TSQL2005Load::LoadFunctions, "sv9", lsDefaultSettings, {"functions"}},
        StatementCase{"functions", &TSQL2005Load::LoadFunctions, "svAZ", lsDefaultSettings, {"functions"}},
        StatementCase{"functions", &TSQL2005Load::LoadFunctions, "svAZ12", lsDefaultSettings, {"functions"}},
        StatementCase{"functions 2008", &TSQL2005Load::LoadFunctions, "sv10", lsDefaultSettings, {"functions 2008"}},
        StatementCase{"functions 2008", &TSQL2005Load::LoadFunctions, "sv16", lsDefaultSettings, {"functions 2008"}},
        StatementCase{"functions 2008 filtered", &TSQL2005Load::LoadFunctions, "sv11", lsFiltered,
                      {"functions 2008 filtered"}},
        StatementCase{"functions 2008 system objects", &TSQL2005Load::LoadFunctions, "sv14", lsSystemObjects,
                      {"functions 2008 system objects"}}));

// ---- The classes a version asks for

struct ModuleClassCase {
    // Version string handed to UseVersion.
    const char* Version;
    // Statement name answered for procedures in this version; a name containing "2014" also widens
    // the answered rows.
    const char* ProcedureGolden;
    // Statement name answered for functions; a name containing "2008" also widens the answered
    // rows.
    const char* FunctionGolden;
    // Expected classes are held by pointer because std::type_info cannot be copied or assigned.
    const std::type_info* View;
    const std::type_info* Procedure;
    const std::type_info* Function;
};

// googletest uses this overload to print a parameter, so a failing case is named by its version
// alone.
void PrintTo(const ModuleClassCase& Case, std::ostream* Out)
{
    *Out << Case.Version;
}

// Full rows: every column the loaders read, all NULL but the header.
class ModuleClassTest : public ModernLoadTest, public ::testing::WithParamInterface<ModuleClassCase> {
protected:
    // Builds a header of Columns columns (c0 int, the rest QString) and one row whose first three
    // values are ID, Name and "dbo", padded with NULLs. Body(12, 1, "v") gives 12 column lines and
    // the row "1" "v" "dbo" followed by nine NULLs.
    static QString Body(int Columns, int ID, const char* Name)
    {
        QString Text;
        QString Row = QStringLiteral("row: \"%1\" \"%2\" \"dbo\"").arg(ID).arg(QString::fromLatin1(Name));
        for (int Index = 0; Index < Columns; ++Index) {
            Text += Index == 0 ? QStringLiteral("column: \"c0\" int 10 0\n")
                               : QStringLiteral("column: \"c%1\" QString 128 0\n").arg(Index);
            // The first three values are already in Row, so only indexes from 3 add a NULL; this
            // keeps the value count equal to the column count.
            if (Index >= 3)
                Row += QStringLiteral(" NULL");
        }
        return Text + Row + QLatin1Char('\n');
    }
};

TEST_P(ModuleClassTest, EachModuleIsOfTheVersionsClass)
{
    const ModuleClassCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    Answer(Modules, QStringLiteral("views"), Body(12, 1, "v"));
    // Body leaves view 1's definition NULL, which makes its text unreadable, so its column
    // statement is answered too, with no rows.
    UseFixtureText(ViewColumns(1, {}));
    // The "procedures 2014" rows carry 10 columns against 9 for "procedures", and the "functions
    // 2008" rows 12 against 11, matching the wider rows those statements return.
    const bool Native = QString::fromLatin1(Case.ProcedureGolden).contains(QStringLiteral("2014"));
    Answer(Modules, QString::fromLatin1(Case.ProcedureGolden), Body(Native ? 10 : 9, 2, "p"));
    const bool NullInput = QString::fromLatin1(Case.FunctionGolden).contains(QStringLiteral("2008"));
    Answer(Modules, QString::fromLatin1(Case.FunctionGolden), Body(NullInput ? 12 : 11, 3, "f"));
    // The failure message carries every alert text, so a failed load shows why.
    ASSERT_TRUE(Loader.LoadViews()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(Loader.LoadProcedures()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(Loader.LoadFunctions()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(Schema->Views()->Count(), 1);
    ASSERT_EQ(Schema->Procedures()->Count(), 1);
    ASSERT_EQ(Schema->Functions()->Count(), 1);
    // The items are taken by reference, so typeid reports each object's own class and not a
    // pointer type.
    const TPersistent& View = *Schema->Views()->Items(0);
    const TPersistent& Procedure = *Schema->Procedures()->Items(0);
    const TPersistent& Function = *Schema->Functions()->Items(0);
    EXPECT_EQ(typeid(View), *Case.View);
    EXPECT_EQ(typeid(Procedure), *Case.Procedure);
    EXPECT_EQ(typeid(Function), *Case.Function);
    EXPECT_EQ(AlertTexts(), QStringList());
}

// sv11, sv14 and sv19 share TSQL2012View, and Azure keeps TSQL2005UserFunction for functions.
// Procedures differ across all three groups: TSQLStoredProcedure for svAZ,
// TSQLAzureStoredProcedure for svAZ12, and TSQL2014StoredProcedure from sv14.
const auto ModuleClasses = ::testing::Values(
    ModuleClassCase{"sv9", "procedures", "functions", &typeid(TSQL2005View), &typeid(TSQL2005StoredProcedure),
                    &typeid(TSQL2005UserFunction)},
    ModuleClassCase{"sv10", "procedures", "functions 2008", &typeid(TSQL2008View), &typeid(TSQL2005StoredProcedure),
                    &typeid(TSQL2008UserFunction)},
    ModuleClassCase{"sv11", "procedures", "functions 2008", &typeid(TSQL2012View), &typeid(TSQL2005StoredProcedure),
                    &typeid(TSQL2008UserFunction)},
    ModuleClassCase{"sv14", "procedures 2014", "functions 2008", &typeid(TSQL2012View),
                    &typeid(TSQL2014StoredProcedure), &typeid(TSQL2008UserFunction)},
    ModuleClassCase{"sv19", "procedures 2014", "functions 2008", &typeid(TSQL2012View),
                    &typeid(TSQL2014StoredProcedure), &typeid(TSQL2008UserFunction)},
    ModuleClassCase{"svAZ", "procedures", "functions", &typeid(TSQLAzureView), &typeid(TSQLStoredProcedure),
                    &typeid(TSQL2005UserFunction)},
    ModuleClassCase{"svAZ12", "procedures", "functions", &typeid(TSQLAzure12View), &typeid(TSQLAzureStoredProcedure),
                    &typeid(TSQL2005UserFunction)});

INSTANTIATE_TEST_SUITE_P(Versions, ModuleClassTest, ModuleClasses);

// ---- Views

class ViewLoadTest : public ModernLoadTest {
protected:
    // Answers "views" from views.rows under sv16 and answers the column statements of views 13, 14
    // and 17, the rows whose text is unreadable.
    ViewLoadTest()
    {
        UseVersion(QStringLiteral("sv16"));
        AnswerFile(Modules, QStringLiteral("views"), "views.rows");
        // Gives view 13 the names "a", NULL and "b]c"; the placeholder test expects the ] doubled
        // to ]] inside brackets.
        UseFixtureText(ViewColumns(13, {QStringLiteral("a"), QString(), QStringLiteral("b]c")}));
        UseFixtureText(ViewColumns(14, {}));
        UseFixtureText(ViewColumns(17, {QStringLiteral("x")}));
    }
    // A dynamic_cast to a reference throws std::bad_cast when an item is of another class, so a
    // wrong class fails the test.
    const TSQL2012View& View(int Index) const { return dynamic_cast<const TSQL2012View&>(*Schema->Views()->Items(Index)); }
};

TEST_F(ViewLoadTest, ReadsEveryViewWithItsSettings)
{
    ASSERT_TRUE(Loader.LoadViews());
    ASSERT_EQ(Schema->Views()->Count(), 5);
    const TSQL2012View& Active = View(0);
    EXPECT_EQ(Active.ID(), 11);
    EXPECT_EQ(Active.Name(), QStringLiteral("Active"));
    EXPECT_EQ(Active.Owner(), QStringLiteral("dbo"));
    EXPECT_EQ(Active.Principal(), QStringLiteral("reporting"));
    // Only checks that a modification time was read, not its value.
    EXPECT_NE(Active.Modified(), TDateTime{});
    EXPECT_TRUE(Active.Quoted);
    EXPECT_FALSE(Active.AnsiNulls);
    EXPECT_TRUE(Active.SchemaBound);
    EXPECT_FALSE(Active.ViewMetadata);
    EXPECT_TRUE(Active.WithCheck);
    EXPECT_EQ(Active.Definition(), QStringLiteral("CREATE VIEW dbo.Active AS select 1 as a"));
    EXPECT_FALSE(Active.Encrypted);
    EXPECT_TRUE(Active.HasExtDef());
    EXPECT_TRUE(Active.Valid);
    EXPECT_FALSE(Active.SystemObject());
    EXPECT_EQ(Active.ParentSchema, Schema);
    // Views are found by their ID.
    EXPECT_EQ(Schema->Views()->GetByID(11), &Active);

    // NULL settings keep the defaults.
    const TSQL2012View& Renamed = View(1);
    // The defaults come from a freshly constructed TSQL2012View, so NULL settings must leave the
    // constructor's values in place.
    EXPECT_EQ(Renamed.AnsiNulls, TSQL2012View().AnsiNulls);
    EXPECT_EQ(Renamed.Quoted, TSQL2012View().Quoted);
    EXPECT_EQ(Renamed.Principal(), QString());
    EXPECT_EQ(Renamed.Modified(), TDateTime{});
    EXPECT_TRUE(Renamed.SystemObject());
}

// Renamed's stored text names sales.Renamed, and exactly one warning must tell of the correction;
// the other views raise no warning.
TEST_F(ViewLoadTest, ARenamedViewGetsItsNameBackWithOneWarning)
{
    ASSERT_TRUE(Loader.LoadViews());
    EXPECT_EQ(View(1).Definition(), QStringLiteral("CREATE VIEW sales.Renamed AS select 1 as a"));
    int Warnings = 0;
    for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index) {
        if (Alert(Index)->AlertType != esWarning)
            continue;
        ++Warnings;
        EXPECT_EQ(Alert(Index)->Msg,
                  QStringLiteral("Within:Schema Generation - Renamed was renamed without changing actual definition. "
                                 "This has been auto corrected."));
    }
    // The view whose text already names it raises none.
    EXPECT_EQ(Warnings, 1);
}

// The placeholder for an encrypted view is built from its column rows, with CRLF line ends: a
// bracketed column list, WITH ENCRYPTION, AS, one "NULL as [column]" per name, then a comment
// line.
TEST_F(ViewLoadTest, UnreadableTextsBecomePlaceholdersWithTheirColumnsQuoted)
{
    ASSERT_TRUE(Loader.LoadViews());
    const TSQL2012View& Hidden = View(2);
    EXPECT_TRUE(Hidden.Encrypted);
    EXPECT_TRUE(Hidden.ViewMetadata);
    EXPECT_EQ(Hidden.Definition(), QStringLiteral("CREATE VIEW dbo.Hidden ([a],[b]]c])\r\n"
                                                  "WITH ENCRYPTION\r\n"
                                                  "AS\r\n"
                                                  "SELECT NULL as [a],NULL as [b]]c]\r\n"
                                                  "-- This view is encrypted and the definition is unknown\r\n"));
    // View 14 has no column rows, so its header carries an empty list.
    const TSQL2012View& Blank = View(3);
    EXPECT_TRUE(Blank.Encrypted);
    EXPECT_TRUE(Blank.Definition().startsWith(QStringLiteral("CREATE VIEW dbo.Blank ()\r\nWITH ENCRYPTION\r\n")));
}

// A row with NULL owner is dropped, alerted as "Owner is Null", and the views list is named as the
// only incomplete one.
TEST_F(ViewLoadTest, AViewWithoutSchemaIsLeftOutAndItsListMarkedIncomplete)
{
    ASSERT_TRUE(Loader.LoadViews());
    for (int Index = 0; Index < Schema->Views()->Count(); ++Index)
        EXPECT_NE(View(Index).Name(), QStringLiteral("Orphan"));
    EXPECT_TRUE(AlertTexts().contains(QStringLiteral("Within:Value Assign - Owner is Null in Orphan")));
    EXPECT_EQ(Schema->IncompleteLists(), QStringList{Schema->Views()->ListName});
}

// Unlike a NULL owner, a NULL name keeps the view, here ID 17 at index 4.
TEST_F(ViewLoadTest, ANullNameIsAlertedAndTheViewKeptWithoutName)
{
    ASSERT_TRUE(Loader.LoadViews());
    const TSQL2012View& Unnamed = View(4);
    EXPECT_EQ(Unnamed.ID(), 17);
    EXPECT_EQ(Unnamed.Name(), QString());
    const auto Alerts = AlertTexts();
    EXPECT_TRUE(Alerts.contains(QStringLiteral("Within:Value Assign - Name is Null in View ID 17")));
    // The view's NULL flags raised nothing: only the name, the owner and
    // the rename are told.
    EXPECT_EQ(Alerts.size(), 3) << Alerts.join(QLatin1Char('\n')).toStdString();
    // All "Value Assign" alerts are of kind esBad, the owner alert as well as the name alert.
    for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index) {
        if (Alert(Index)->ObjectName == QStringLiteral("Value Assign")) {
            EXPECT_EQ(Alert(Index)->AlertType, esBad);
        }
    }
}

// The reports stop at "Loading Views 2", where the cancel takes effect; LoadViews answers false
// and keeps Active, the only view added by then.
TEST_F(ViewLoadTest, ACancelBetweenRowsAnswersFalseAndKeepsTheRowsRead)
{
    RecordProgress(2);
    EXPECT_FALSE(Loader.LoadViews());
    ASSERT_EQ(Schema->Views()->Count(), 1);
    EXPECT_EQ(View(0).Name(), QStringLiteral("Active"));
    EXPECT_EQ(Reports, QStringList{QStringLiteral("Loading Views 2")});
}

// A report goes out at row counts 2, 4 and 6 of the six rows in views.rows, then one "Views
// Loaded" line.
TEST_F(ViewLoadTest, ProgressGoesOutOnEvenRowsAndAtTheEnd)
{
    RecordProgress();
    ASSERT_TRUE(Loader.LoadViews());
    EXPECT_EQ(Reports, (QStringList{QStringLiteral("Loading Views 2"), QStringLiteral("Loading Views 4"),
                                    QStringLiteral("Loading Views 6"), QStringLiteral("Views Loaded 1")}));
}

// The column statement for view 13 fails, so the load answers false with the server text under the
// "Views" caption. The two views read before it stay, and the shared query is left inactive.
TEST_F(ModernLoadTest, AnUnreadableColumnListFailsTheViewLoadAndClosesItsQueries)
{
    UseVersion(QStringLiteral("sv16"));
    AnswerFile(Modules, QStringLiteral("views"), "views.rows");
    UseFixtureText(QStringLiteral("statement\nsql: Select Name from sys.columns where object_id = 13\n"
                                  "error: 42000 229 \"permission denied\"\nend\n"));
    EXPECT_FALSE(Loader.LoadViews());
    const QStringList Alerts = AlertTexts();
    ASSERT_FALSE(Alerts.isEmpty());
    EXPECT_TRUE(Alerts.last().startsWith(QStringLiteral("Within:Views - "))) << Alerts.last().toStdString();
    EXPECT_TRUE(Alerts.last().contains(QStringLiteral("permission denied")));
    // The views before the encrypted one stay; the shared query is closed.
    EXPECT_EQ(Schema->Views()->Count(), 2);
    EXPECT_FALSE(Connect.Q().Active());
}

// The object filter "{View}" switches views off: LoadViews sends nothing and answers true, and
// LoadProcedures still loads its three rows.
TEST_F(ModernLoadTest, ASwitchedOffViewKindLoadsNothingAndTheNextLoaderRuns)
{
    UseVersion(QStringLiteral("sv16"));
    Connect.SetObjFilter(QStringLiteral("\"{View}\""));
    AnswerFile(Modules, QStringLiteral("procedures 2014"), "procedures.rows");
    EXPECT_TRUE(Loader.LoadViews());
    EXPECT_EQ(Schema->Views()->Count(), 0);
    EXPECT_TRUE(Loader.LoadProcedures());
    EXPECT_EQ(Schema->Procedures()->Count(), 3);
}

// Alerts are cleared at the start of each pass, so the count of 1 is per step; each step's caption
// becomes the alert's ObjectName.
TEST_F(ModernLoadTest, AFailingStatementGivesOneAlertUnderTheCaptionAndFalse)
{
    struct FailCase {
        LoaderStep Step;
        const char* Golden;
        const char* Caption;
    };
    for (const FailCase& Case : {FailCase{&TSQL2005Load::LoadViews, "views", "Views"},
                                 FailCase{&TSQL2005Load::LoadProcedures, "procedures 2014", "Procedures"},
                                 FailCase{&TSQL2005Load::LoadFunctions, "functions 2008", "Functions"}}) {
        SCOPED_TRACE(Case.Caption);
        UseVersion(QStringLiteral("sv16"));
        Loader.SchemaAlerts()->Clear();
        Fail(Modules, QString::fromLatin1(Case.Golden), QStringLiteral("Invalid object name"));
        EXPECT_FALSE((Loader.*Case.Step)());
        ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
        EXPECT_EQ(Alert(0)->ObjectName, QString::fromLatin1(Case.Caption));
        EXPECT_EQ(Alert(0)->AlertType, esBad);
        EXPECT_TRUE(Alert(0)->Msg.contains(QStringLiteral("Invalid object name"))) << Alert(0)->Msg.toStdString();
        // The shared query is closed for the next loader.
        EXPECT_FALSE(Connect.Q().Active());
    }
}

// ---- Procedures

class ProcedureLoadTest : public ModernLoadTest {
protected:
    // Every procedure test starts from sv16 with "procedures 2014" answered from procedures.rows.
    ProcedureLoadTest()
    {
        UseVersion(QStringLiteral("sv16"));
        AnswerFile(Modules, QStringLiteral("procedures 2014"), "procedures.rows");
    }
    // Returns a non-const reference, the type the numbered tests read through.
    TSQL2014StoredProcedure& Procedure(int Index) const
    {
        return dynamic_cast<TSQL2014StoredProcedure&>(*Schema->Procedures()->Items(Index));
    }
};

// NoSchema is dropped and its list marked incomplete, like the orphan view. The encrypted
// procedure gets the fixed text "-- Procedure is Encrypted", and NativeCompile is read per row.
TEST_F(ProcedureLoadTest, ReadsTheProceduresOfSchemasAndSkipsTheOthers)
{
    ASSERT_TRUE(Loader.LoadProcedures());
    ASSERT_EQ(Schema->Procedures()->Count(), 3);
    const TSQL2014StoredProcedure& Orders = Procedure(0);
    EXPECT_EQ(Orders.ID(), 21);
    EXPECT_EQ(Orders.ProcedureType, ptSQL);
    EXPECT_TRUE(Orders.NativeCompile);
    EXPECT_TRUE(Orders.Quoted);
    EXPECT_FALSE(Orders.Encrypted);
    EXPECT_TRUE(Orders.HasExtDef());
    EXPECT_EQ(Orders.Definition(), QStringLiteral("CREATE PROCEDURE dbo.GetOrders AS select 1"));
    const TSQL2014StoredProcedure& Secret = Procedure(1);
    EXPECT_TRUE(Secret.Encrypted);
    EXPECT_EQ(Secret.Definition(), QStringLiteral("-- Procedure is Encrypted"));
    EXPECT_FALSE(Secret.NativeCompile);
    EXPECT_EQ(Procedure(2).Name(), QStringLiteral("Numbered"));
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("Within:Value Assign - Owner is Null in NoSchema")});
    EXPECT_EQ(Schema->IncompleteLists(), QStringList{Schema->Procedures()->ListName});
}

// LoadProcedures must run first, since numbered rows hang on procedures already in the list.
// Numbered gets two siblings, IDs 2 and 3, and turns ptNumbered, while GetOrders stays ptSQL with
// none.
TEST_F(ProcedureLoadTest, NumberedSiblingsHangOnTheirProcedure)
{
    ASSERT_TRUE(Loader.LoadProcedures());
    AnswerFile(Modules, QStringLiteral("numbered procedures"), "numbered_procedures.rows");
    Loader.SchemaAlerts()->Clear();
    ASSERT_TRUE(Loader.LoadNumberedProcedures());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Procedure(0).ProcedureType, ptSQL);
    EXPECT_EQ(Procedure(0).NumberedProcedures()->Count(), 0);
    const TSQL2014StoredProcedure& Numbered = Procedure(2);
    EXPECT_EQ(Numbered.ProcedureType, ptNumbered);
    ASSERT_EQ(Numbered.NumberedProcedures()->Count(), 2);
    const auto* Second = Numbered.NumberedProcedures()->ItemAs<TSQLStoredProcedure>(0);
    EXPECT_EQ(Second->ID(), 2);
    EXPECT_EQ(Second->Definition(), QStringLiteral("CREATE PROCEDURE sales.Numbered;2 AS select 2"));
    const auto* Third = Numbered.NumberedProcedures()->ItemAs<TSQLStoredProcedure>(1);
    EXPECT_EQ(Third->ID(), 3);
    EXPECT_TRUE(Third->Encrypted);
}

// A failed numbered statement still answers true. It gives one esBad alert under "Numbered
// Procedures", marks only that procedure's numbered list incomplete, and leaves its type ptSQL.
TEST_F(ProcedureLoadTest, AFailingNumberedStatementMarksTheNumberedProceduresIncomplete)
{
    ASSERT_TRUE(Loader.LoadProcedures());
    Loader.SchemaAlerts()->Clear();
    Fail(Modules, QStringLiteral("numbered procedures"), QStringLiteral("permission denied"));
    EXPECT_TRUE(Loader.LoadNumberedProcedures());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("Numbered Procedures"));
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_TRUE(Schema->ListIncomplete(Procedure(2).NumberedProcedures()->ListName));
    EXPECT_EQ(Procedure(2).ProcedureType, ptSQL);
}

class AzureNumberedTest : public ModernLoadTest, public ::testing::WithParamInterface<const char*> {};

// Both Azure versions answer true with no alert even though no statement is answered.
TEST_P(AzureNumberedTest, AzureHasNoNumberedProceduresToAskFor)
{
    UseVersion(QString::fromLatin1(GetParam()));
    // No statement is answered: asking would fail.
    EXPECT_TRUE(Loader.LoadNumberedProcedures());
    EXPECT_EQ(AlertTexts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Azure, AzureNumberedTest, ::testing::Values("svAZ", "svAZ12"));

// A cancel at the second report makes the merge answer false, and Numbered keeps no siblings.
TEST_F(ProcedureLoadTest, ACancelDuringTheNumberedMergeAnswersFalse)
{
    ASSERT_TRUE(Loader.LoadProcedures());
    AnswerFile(Modules, QStringLiteral("numbered procedures"), "numbered_procedures.rows");
    RecordProgress(2);
    EXPECT_FALSE(Loader.LoadNumberedProcedures());
    // The procedures before the stop got their rows: none had any.
    EXPECT_EQ(Procedure(2).NumberedProcedures()->Count(), 0);
}

// ---- Functions

TEST_F(ModernLoadTest, FunctionsTakeTheirTypeAndKeepRowsWithoutSchema)
{
    // sv10 asks the "functions 2008" statement, whose rows fill NullOnNullInput.
    UseVersion(QStringLiteral("sv10"));
    AnswerFile(Modules, QStringLiteral("functions 2008"), "functions_sv10.rows");
    ASSERT_TRUE(Loader.LoadFunctions());
    ASSERT_EQ(Schema->Functions()->Count(), 4);
    // Casts each item to TSQL2008UserFunction; a wrong class throws std::bad_cast.
    const auto Function = [this](int Index) -> const TSQL2008UserFunction& {
        return dynamic_cast<const TSQL2008UserFunction&>(*Schema->Functions()->Items(Index));
    };
    EXPECT_EQ(Function(0).FunctionType, ftScalar);
    EXPECT_TRUE(Function(0).NullOnNullInput);
    EXPECT_TRUE(Function(0).SchemaBound);
    EXPECT_EQ(Function(1).FunctionType, ftInline);
    EXPECT_FALSE(Function(1).NullOnNullInput);
    EXPECT_EQ(Function(2).FunctionType, ftTable);
    // A function with NULL owner is kept with an empty owner, unlike views and procedures.
    EXPECT_EQ(Function(2).Owner(), QString());
    EXPECT_EQ(Function(3).FunctionType, ftTable);
    EXPECT_TRUE(Function(3).Encrypted);
    EXPECT_EQ(Function(3).Definition(), QStringLiteral("-- Function is encrypted"));
    // The function without schema is loaded, and told.
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("Within:Value Assign - Owner is Null in Multi")});
    // It is alerted, but no list is marked incomplete.
    EXPECT_EQ(Schema->IncompleteLists(), QStringList());
}

} // namespace

}  // namespace sql2005_load_modules_test
