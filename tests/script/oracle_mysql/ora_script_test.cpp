/*
 * Exercises the Oracle script class through THeadScript, a subclass that fixes the create head and
 * the trigger text, so each test can read back exactly the rows a describe call writes.
 * OracleScriptTest binds one TOptions to the script: flags such as WithSemi, WithBrackets and
 * IndentSpaces are copied when SetOptions runs, so tests that edit those options call SetOptions
 * again, while owner mapping, lowercase forcing and physical-clause checks read the options live.
 * The tests cover the start and end frame, option precedence, statement endings, name quoting,
 * generated rebuild names, stored definitions with their alters, compiles and drops, comments,
 * grants, embedded triggers and locale independence.
 */
#include "script/oracle_mysql/ora_script.h"

#include "core/text_hash.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/extended_property.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_tablespace.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"
#include "project/options/options.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace ora_script_test {

namespace {

// The object scripts supply the create head; this one has a fixed one.
class THeadScript : public TOracleScript {
public:
    using TOracleScript::TOracleScript;

    // Style 0 is the head put ahead of a stored definition that has none, which is why the
    // expected texts start with "CREATE OR REPLACE "; every other style gives nothing.
    QString DescribeName(int Style) override { return Style == 0 ? Head : QString(); }
    // Writes a fixed trigger body named after the script object, then a "/" row; teNo leaves both
    // rows as they are, with no ending added.
    bool Describe() override
    {
        AddStr(QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE INSERT ON T\nBEGIN\n  NULL;\nEND;")
                   .arg(dynamic_cast<const TBaseObject*>(GetScriptObject())->Name()),
               teNo);
        AddStr(QStringLiteral("/"), teNo);
        return true;
    }

    QString Head = QStringLiteral("CREATE OR REPLACE ");
    int TriggerScripts = 0;

protected:
    // Counts the trigger scripts requested, so a test can tell whether embedded triggers were
    // generated at all.
    std::unique_ptr<TBaseScript> NewTriggerScript(TBasicObject* ATrigger) override
    {
        ++TriggerScripts;
        // The child script shares this script's schema, target schema and map list, and describes
        // the given trigger.
        return std::make_unique<THeadScript>(GetSchema(), GetTargetSchema(), ATrigger, MapList(), nullptr);
    }
};

template <class T>
std::unique_ptr<T> Named(const QString& Owner, const QString& Name)
{
    auto object = std::make_unique<T>();
    object->SetOwner(Owner);
    object->SetName(Name);
    return object;
}

class OracleScriptTest : public ::testing::Test {
protected:
    OracleScriptTest() { UseOptions(otOraComp); }

    // Changing the option class replaces the script options, so the script is bound again to pick
    // up the copied settings.
    void UseOptions(TOptionsType Type)
    {
        Options.SetOptionsType(Type);
        Script.SetOptions(&Options);
    }
    TOraScriptOptions& OraScriptOptions() { return dynamic_cast<TOraScriptOptions&>(*Options.GetScriptOptions()); }
    TOraCompareOptions& OraCompareOptions()
    {
        return dynamic_cast<TOraCompareOptions&>(*Options.GetCompareOptions());
    }
    QString Text() const { return Script.ScriptAsText(); }

    TOracle10Schema Schema;
    TOptions Options;
    // Declared after Schema and Options, so both exist when the script is built; it starts with no
    // target schema and no object.
    THeadScript Script{&Schema, nullptr, nullptr, nullptr, nullptr};
};

// ---------------------------------------------------------------------------
// Script frame

TEST_F(OracleScriptTest, StartSettingsOfTheDefaultOracleOptions)
{
    EXPECT_EQ(Script.DescribeScriptStartSettings(), "SET ECHO ON;\nSET DEFINE OFF;");
}

TEST_F(OracleScriptTest, StartSettingsFollowCustomOracleOptions)
{
    OraScriptOptions().EchoOn = false;
    OraScriptOptions().Define = true;
    OraScriptOptions().BlankLines = true;
    // With EchoOn off the SET ECHO row is left out; Define and BlankLines turn on SET DEFINE and
    // add SET SQLBLANKLINES.
    EXPECT_EQ(Script.DescribeScriptStartSettings(), "SET DEFINE ON;\nSET SQLBLANKLINES ON;");
}

TEST_F(OracleScriptTest, StartSettingsWithoutOracleScriptOptions)
{
    // Script options of another class, or none at all, fall back to SET DEFINE OFF alone.
    UseOptions(otSSOraComp);
    EXPECT_EQ(Script.DescribeScriptStartSettings(), "SET DEFINE OFF;");
    Script.SetOptions(nullptr);
    EXPECT_EQ(Script.DescribeScriptStartSettings(), "SET DEFINE OFF;");
}

TEST_F(OracleScriptTest, FrameHasAnEndLineAndNoTransactionTexts)
{
    EXPECT_EQ(Script.DescribeScriptEndSettings(), "\nREM Script complete\n");
    EXPECT_EQ(Script.DescribeStartTrans(), "");
    EXPECT_EQ(Script.DescribeCommit(), "");
    EXPECT_EQ(Script.DescribeRestartTrans(), "");
    EXPECT_EQ(Script.DescribeTestError(true), "");
    EXPECT_EQ(Script.CurrentTransCount(), 0);
}

// ---------------------------------------------------------------------------
// Settings

TEST_F(OracleScriptTest, ScriptOptionsSetEndingsBracketsAndIndent)
{
    OraScriptOptions().AddSemi = true;
    OraScriptOptions().ShowBrackets = false;
    OraScriptOptions().IndentSpaces = 5;
    // Called again because WithSemi, WithBrackets and IndentSpaces are copied only when options
    // are set.
    Script.SetOptions(&Options);
    EXPECT_TRUE(Script.WithSemi);
    EXPECT_FALSE(Script.WithBrackets);
    EXPECT_EQ(Script.IndentSpaces, 5);
}

TEST_F(OracleScriptTest, DisplayOptionsOverrideScriptOptionsAndInternalOptionsOverrideBoth)
{
    // The otOraView options carry display options, which decide endings and brackets here.
    UseOptions(otOraView);
    auto& display = dynamic_cast<TOraViewOptions&>(*Options.DisplayOptions());
    display.AddSemi = true;
    display.ShowBrackets = false;
    Script.SetOptions(&Options);
    EXPECT_TRUE(Script.WithSemi);
    EXPECT_FALSE(Script.WithBrackets);

    // The internal options are then also the script options in force.
    Options.UseInternalScriptOptions = true;
    // With UseInternalScriptOptions set, the internal options win over the display options, as the
    // flipped brackets and semicolon show after SetOptions.
    auto& internal = dynamic_cast<TOraScriptOptions&>(*Options.InternalScriptOptions());
    internal.ShowBrackets = true;
    internal.AddSemi = false;
    internal.IndentSpaces = 6;
    internal.AddExistsDrops = false;
    internal.ShowHints = true;
    Script.SetOptions(&Options);
    EXPECT_FALSE(Script.WithSemi);
    EXPECT_TRUE(Script.WithBrackets);
    EXPECT_EQ(Script.IndentSpaces, 6);
    EXPECT_FALSE(Script.AddExistsDrops);
    EXPECT_TRUE(Script.ShowHints);
}

TEST_F(OracleScriptTest, SetItemsCopiesTheOracleSettings)
{
    THeadScript origin(&Schema, nullptr, nullptr, nullptr, nullptr);
    origin.WithBrackets = false;
    origin.IndentSpaces = 7;
    origin.AddExistsDrops = false;
    origin.AddNotExistCheck = false;
    origin.GenScriptMode = gsmScripter;
    // SetItems copies brackets, indent, exists drops, exist checks and generation mode from
    // another script.
    Script.SetItems(origin);
    EXPECT_FALSE(Script.WithBrackets);
    EXPECT_EQ(Script.IndentSpaces, 7);
    EXPECT_FALSE(Script.AddExistsDrops);
    EXPECT_FALSE(Script.AddNotExistCheck);
    EXPECT_EQ(Script.GenScriptMode, gsmScripter);
}

TEST_F(OracleScriptTest, PhysicalClausesOnlyUnderOracleCompareOptions)
{
    // Physical clauses are read live from the compare options: storage needs both IgnoreAttributes
    // and IgnoreStorage off, and IgnoreAttributes on also drops logging.
    OraCompareOptions().IgnoreAttributes = false;
    OraCompareOptions().IgnoreStorage = false;
    OraCompareOptions().IgnoreLogging = false;
    EXPECT_TRUE(Script.WantOraAttribute(TOracleScript::oaStorage));
    OraCompareOptions().IgnoreStorage = true;
    EXPECT_FALSE(Script.WantOraAttribute(TOracleScript::oaStorage));
    EXPECT_TRUE(Script.WantOraAttribute(TOracleScript::oaLogging));
    OraCompareOptions().IgnoreAttributes = true;
    EXPECT_FALSE(Script.WantOraAttribute(TOracleScript::oaLogging));
    UseOptions(otSSOraComp);
    // Compare options of another class, or none, turn every physical clause off.
    EXPECT_FALSE(Script.WantOraAttribute(TOracleScript::oaTablespace));
    Script.SetOptions(nullptr);
    EXPECT_FALSE(Script.WantOraAttribute(TOracleScript::oaPhysicalAttributes));
}

// ---------------------------------------------------------------------------
// Endings

struct EndingCase {
    const char* Name;
    bool WithSemi;
    TEOC EOC;
    QString Value;
    QString Expected;
};

void PrintTo(const EndingCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class OracleEndingTest : public OracleScriptTest, public ::testing::WithParamInterface<EndingCase> {};

// teNone adds ";" only when WithSemi is set, teGO, teSemiGo and teSemi always end with ";" and
// never "GO", text already ending in ";" gets no second one, and teNo adds nothing; each row ends
// in "\r\n" while its inner line feeds stay "\n".
TEST_P(OracleEndingTest, EndsStatementsWithASemicolonAndNeverAGo)
{
    Script.WithSemi = GetParam().WithSemi;
    Script.AddStr(GetParam().Value, GetParam().EOC);
    EXPECT_EQ(Text(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, OracleEndingTest,
    ::testing::Values(EndingCase{"NoneWithSemi", true, teNone, "DROP VIEW V", "DROP VIEW V;\r\n"},
                      EndingCase{"NoneWithoutSemi", false, teNone, "DROP VIEW V", "DROP VIEW V\r\n"},
                      EndingCase{"GoWithoutSemi", false, teGO, "DROP VIEW V", "DROP VIEW V;\r\n"},
                      EndingCase{"GoWithSemi", true, teGO, "DROP VIEW V", "DROP VIEW V;\r\n"},
                      EndingCase{"SemiGo", false, teSemiGo, "DROP VIEW V", "DROP VIEW V;\r\n"},
                      EndingCase{"SemiAlreadyEnded", false, teSemi, "DROP VIEW V;", "DROP VIEW V;\r\n"},
                      EndingCase{"NoneAlreadyEnded", true, teNone, "DROP VIEW V;", "DROP VIEW V;\r\n"},
                      EndingCase{"GoAlreadyEnded", true, teGO, "DROP VIEW V;", "DROP VIEW V;\r\n"},
                      EndingCase{"NoEnding", true, teNo, "-- note", "-- note\r\n"},
                      EndingCase{"StatementKeepsItsLineFeeds", true, teSemi, "CREATE VIEW V AS\nSELECT 1 X\nFROM DUAL",
                                 "CREATE VIEW V AS\nSELECT 1 X\nFROM DUAL;\r\n"}));

TEST_F(OracleScriptTest, AddRowCountsItsRowsAndKeepsAStatementInOneRow)
{
    // A multi-line block is stored as one row; with the trailing flags the second row gets a ";"
    // added.
    Script.AddRow("BEGIN\n  NULL;\nEND;");
    Script.AddRow("SELECT 1 FROM DUAL", false, false, true);
    // Each call stored one row, and LastRowsAdded reads 2 after both.
    EXPECT_EQ(Script.LastRowsAdded, 2);
    EXPECT_EQ(Script.Script().Count(), 2);
    EXPECT_EQ(Text(), "BEGIN\n  NULL;\nEND;\r\nSELECT 1 FROM DUAL;\r\n");
}

TEST_F(OracleScriptTest, ProgressRowsOnlyWhenShowPrintIsOn)
{
    // With ShowPrint off no progress row is written.
    Script.DoShowPrint("View V", false);
    EXPECT_EQ(Text(), "");
    Script.ShowPrint = true;
    // false gives "REM Creating ..." and true the bare text; with AsAlter set the verb becomes
    // "Altering".
    Script.DoShowPrint("View V", false);
    Script.DoShowPrint("View V", true);
    Script.AsAlter = true;
    // The line feed inside the name is written as a space, keeping the text on its one REM row.
    Script.DoShowPrint("View \"a\nDROP TABLE X\"", false);
    EXPECT_EQ(Text(),
              "\n\r\nREM Creating View V\r\n\n\r\nREM View V\r\n\n\r\nREM Altering View \"a DROP TABLE X\"\r\n");
}

// ---------------------------------------------------------------------------
// Names

struct QNameCase {
    QString Name;
    bool Force;
    QString Expected;
};

class OracleQNameTest : public OracleScriptTest, public ::testing::WithParamInterface<QNameCase> {};

TEST_P(OracleQNameTest, QuotesOnceAndOnlyWhereNeededUnlessForced)
{
    EXPECT_EQ(Script.QName(GetParam().Name, GetParam().Force), GetParam().Expected);
}

// Upper-case plain names stay bare, while lower case, reserved words and embedded quotes force
// quotes; a name already quoted is not quoted again, and an inner quote is doubled, so a"b becomes
// "a""b".
INSTANTIATE_TEST_SUITE_P(Names, OracleQNameTest,
                         ::testing::Values(QNameCase{"EMP", false, "EMP"}, QNameCase{"emp", false, "\"emp\""},
                                           QNameCase{"SELECT", false, "\"SELECT\""},
                                           QNameCase{"\"emp\"", false, "\"emp\""}, QNameCase{"EMP", true, "\"EMP\""},
                                           QNameCase{"\"emp\"", true, "\"emp\""},
                                           QNameCase{"a\"b", true, "\"a\"\"b\""},
                                           QNameCase{"a\"b", false, "\"a\"\"b\""}));

TEST_F(OracleScriptTest, OwnersUnderOracleCompareOptions)
{
    // By default the owner is quoted with a trailing dot; the other flags give it bare, or quoted
    // without the dot, and an empty owner gives nothing.
    EXPECT_EQ(Script.MapOwner("SCOTT"), "\"SCOTT\".");
    EXPECT_EQ(Script.MapOwner("SCOTT", false, true), "SCOTT.");
    EXPECT_EQ(Script.MapOwner("SCOTT", false, false, true), "\"SCOTT\"");
    EXPECT_EQ(Script.MapOwner(""), "");
    EXPECT_EQ(Script.DisplayOwnerName("SCOTT", "EMP"), "\"SCOTT\".\"EMP\"");
    EXPECT_EQ(Script.DisplayOwnerName("", "emp"), "\"emp\"");
    // IgnoreOwners is read live and removes the owner from both the mapped owner and the display
    // name.
    OraCompareOptions().IgnoreOwners = true;
    EXPECT_EQ(Script.MapOwner("SCOTT"), "");
    EXPECT_EQ(Script.DisplayOwnerName("SCOTT", "EMP"), "\"EMP\"");
}

TEST_F(OracleScriptTest, IgnoreOwnersOfAnotherCompareClassDropsOnlyTheDisplayOwner)
{
    // Under compare options of another class, IgnoreOwners leaves the mapped owner in place and
    // drops only the owner in the display name.
    UseOptions(otSSOraComp);
    Options.GetCompareOptions()->IgnoreOwners = true;
    EXPECT_EQ(Script.MapOwner("SCOTT"), "\"SCOTT\".");
    EXPECT_EQ(Script.DisplayOwnerName("SCOTT", "EMP"), "\"EMP\"");
}

TEST_F(OracleScriptTest, ObjectScriptNames)
{
    auto view = Named<TOracleView>("SCOTT", "EMP_V");
    auto lower = Named<TOracleView>("SCOTT", "\"emp v\"");
    auto ownerless = Named<TOracleView>("", "EMP_V");
    EXPECT_EQ(Script.ObjectScriptName(view.get(), false, false), "\"SCOTT\".\"EMP_V\"");
    // Quoted names keep their quotes in every form, and an object with no owner gives just its
    // quoted name.
    EXPECT_EQ(Script.ObjectScriptName(view.get(), false, true), "SCOTT.EMP_V");
    EXPECT_EQ(Script.ObjectScriptName(view.get(), true, false), "\"EMP_V\"");
    EXPECT_EQ(Script.ObjectScriptName(lower.get(), false, false), "\"SCOTT\".\"emp v\"");
    EXPECT_EQ(Script.ObjectScriptName(lower.get(), true, false), "\"emp v\"");
    EXPECT_EQ(Script.ObjectScriptName(lower.get(), false, true), "SCOTT.\"emp v\"");
    EXPECT_EQ(Script.ObjectScriptName(ownerless.get(), false, false), "\"EMP_V\"");
    // When TempTableName is set, it takes the place of the object's own name, while the owner
    // stays.
    Script.TempTableName = "\"zarvo_1_2\"";
    EXPECT_EQ(Script.ObjectScriptName(view.get(), false, false), "\"SCOTT\".\"zarvo_1_2\"");
}

TEST_F(OracleScriptTest, ForceLowercaseLowersNamesButNotOwners)
{
    // Read live without a new SetOptions: the name is lowered and then needs quotes, while the
    // owner keeps its case.
    OraScriptOptions().ForceLowercase = true;
    auto view = Named<TOracleView>("SCOTT", "EMP_V");
    EXPECT_EQ(Script.ObjectScriptName(view.get(), false, false), "\"SCOTT\".\"emp_v\"");
    EXPECT_EQ(Script.ObjectScriptName(view.get(), false, true), "SCOTT.\"emp_v\"");
}

TEST_F(OracleScriptTest, WithoutBracketsNamesNeedingQuotesStayQuoted)
{
    // Without brackets a plain upper-case name goes bare, yet the owner and any name needing
    // quotes keep their quotes.
    Script.WithBrackets = false;
    auto view = Named<TOracleView>("SCOTT", "EMP_V");
    auto lower = Named<TOracleView>("SCOTT", "\"emp v\"");
    EXPECT_EQ(Script.ObjectScriptName(view.get(), false, false), "\"SCOTT\".EMP_V");
    EXPECT_EQ(Script.ObjectScriptName(lower.get(), false, false), "\"SCOTT\".\"emp v\"");
}

TEST_F(OracleScriptTest, RecreateNameUnderAFixedRandomSource)
{
    // The source gets the bound and returns the number used; Bound - 1 giving 998 shows a bound of
    // 999, and the name is "zarvo_", the name's TextHash, "_" and that number, in quotes.
    Script.RandomSource = [](int Bound) { return Bound - 1; };
    EXPECT_EQ(Script.GenRecreateTableName("EMP"), QStringLiteral("\"zarvo_%1_998\"").arg(TextHash(u"EMP")));
    Script.RandomSource = [](int) { return 7; };
    const QString name = Script.GenRecreateTableName(QString(200, u'n'));
    EXPECT_EQ(name, QStringLiteral("\"zarvo_%1_7\"").arg(TextHash(QString(200, u'n'))));
    // Even a 200-character table name gives a name of at most 30 characters inside its quotes.
    EXPECT_LE(name.size() - 2, 30);
}

TEST_F(OracleScriptTest, KeyNameOfARebuiltTableFitsAnOracleName)
{
    // Oracle 11.2 names are at most 30 bytes; the longest names give the
    // same name in every run, and two keys of one table two names.
    const QString table(30, u'T');
    const QString key(30, u'K');
    const QString name = Script.GenRecreateKeyName(table, key);
    EXPECT_TRUE(name.startsWith(QStringLiteral("\"zarvo_"))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(u'"'));
    EXPECT_LE(name.toUtf8().size() - 2, 30);
    EXPECT_EQ(name, Script.GenRecreateKeyName(table, key));
    EXPECT_NE(Script.GenRecreateKeyName("EMP", "EMP_PK"), Script.GenRecreateKeyName("EMP", "EMP_UK"));
    EXPECT_NE(Script.GenRecreateKeyName("EMP", "EMP_PK"), Script.GenRecreateKeyName("DEPT", "EMP_PK"));
}

// The target knows user "scott", whose default tablespace is USERS, and a single tablespace, DATA,
// in a hashed list looked up by name.
TEST_F(OracleScriptTest, TablespaceMissingInTheTargetBecomesTheOwnersDefault)
{
    TOracle11Schema target;
    auto user = Named<TOracleUser>("", "\"scott\"");
    user->DefaultSchema = "USERS";
    target.Users()->Add(std::move(user));
    auto known = std::make_unique<TOracleCatalog>();
    known->SetName("DATA");
    auto tablespaces = std::make_unique<TBaseList>(QStringLiteral("Tablespaces"));
    tablespaces->SetUseHashList(true);
    tablespaces->AddDict("DATA", std::move(known));
    target.SetTablespaces(std::move(tablespaces));
    THeadScript script(&Schema, &target, nullptr, nullptr, nullptr);
    script.SetOptions(&Options);
    // Outside scripter mode a tablespace is kept as given, even one the target lacks.
    EXPECT_EQ(script.DefaultScriptTablespace("\"scott\"", "GONE"), "GONE");
    script.GenScriptMode = gsmScripter;
    // In scripter mode a tablespace missing from the target becomes the owner's default, a known
    // one is kept, and an unknown or empty owner keeps what was asked for.
    EXPECT_EQ(script.DefaultScriptTablespace("\"scott\"", "GONE"), "USERS");
    EXPECT_EQ(script.DefaultScriptTablespace("\"scott\"", "DATA"), "DATA");
    EXPECT_EQ(script.DefaultScriptTablespace("OTHER", "GONE"), "GONE");
    EXPECT_EQ(script.DefaultScriptTablespace("", "GONE"), "GONE");
}

TEST_F(OracleScriptTest, RoutineNamesKeepTheirStoredForm)
{
    auto procedure = Named<TOracleStoredProcedure>("SCOTT", "\"do it\"");
    // A routine's stored quoted name is used unchanged, and IgnoreOwners drops the owner here too.
    EXPECT_EQ(Script.ProgStyleName(0, procedure.get()), "\"SCOTT\".\"do it\"");
    OraCompareOptions().IgnoreOwners = true;
    EXPECT_EQ(Script.ProgStyleName(0, procedure.get()), "\"do it\"");
}

// ---------------------------------------------------------------------------
// Stored definitions, drops, alters and compiles

const QString ProcedureBody = QStringLiteral("PROCEDURE P IS\nBEGIN\n  NULL;\nEND;");

TEST_F(OracleScriptTest, DefinitionInDisplayModeGetsItsHeadAndSlash)
{
    Script.GenScriptMode = gsmDisplay;
    // In display mode the mapped text is unused: the stored body gets the head, then a "/" row
    // followed by a blank row.
    EXPECT_TRUE(Script.DescribeDefinition(ProcedureBody, "P", "SCOTT", "ignored", true, -1, "", false));
    EXPECT_EQ(Text(), "CREATE OR REPLACE PROCEDURE P IS\nBEGIN\n  NULL;\nEND;\r\n/\n\r\n");
}

TEST_F(OracleScriptTest, DefinitionInScripterModeUsesTheMappedText)
{
    Script.GenScriptMode = gsmScripter;
    // In scripter mode the mapped text, procedure Q, is written instead of the stored body.
    EXPECT_TRUE(Script.DescribeDefinition(ProcedureBody, "P", "SCOTT", "PROCEDURE Q IS\nBEGIN\n  NULL;\nEND;", true,
                                          0, "", false));
    EXPECT_EQ(Text(), "CREATE OR REPLACE PROCEDURE Q IS\nBEGIN\n  NULL;\nEND;\r\n/\n\r\n");
}

// Compare mode qualifies the object with its owner for the text compare.
TEST_F(OracleScriptTest, DefinitionInCompareModeHasNoSlash)
{
    Script.GenScriptMode = gsmCompare;
    // Leading blank lines are dropped, the owner is put bare before the name, and no "/" row
    // follows.
    EXPECT_TRUE(Script.DescribeDefinition("\n\nCREATE OR REPLACE PROCEDURE P IS\nBEGIN\n  NULL;\nEND;", "P",
                                          "SCOTT", "", true, -1, "", false));
    EXPECT_EQ(Text(), "CREATE OR REPLACE PROCEDURE SCOTT.P IS\nBEGIN\n  NULL;\nEND;\r\n");
}

TEST_F(OracleScriptTest, AlterOfAViewReplacesIt)
{
    auto view = Named<TOracleView>("SCOTT", "V");
    view->SetDefinition("CREATE OR REPLACE VIEW \"SCOTT\".\"V\" AS\nSELECT 1 X FROM DUAL");
    // A view definition that already starts with CREATE OR REPLACE is written as it is, with ";"
    // and no "/" row.
    EXPECT_TRUE(Script.DescribeAlter(view.get(), 0));
    EXPECT_EQ(Text(), "CREATE OR REPLACE VIEW \"SCOTT\".\"V\" AS\nSELECT 1 X FROM DUAL;\r\n");
}

TEST_F(OracleScriptTest, AlterOfAProcedureStoredWithoutCreateReplacesIt)
{
    auto procedure = Named<TOracleStoredProcedure>("SCOTT", "P");
    procedure->SetDefinition(ProcedureBody);
    // A procedure stored without CREATE gets the head and a "/" row; a package body gets the same
    // and also a ";".
    EXPECT_TRUE(Script.DescribeAlter(procedure.get(), 0));
    EXPECT_EQ(Text(), "CREATE OR REPLACE PROCEDURE P IS\nBEGIN\n  NULL;\nEND;\r\n/\r\n");
}

TEST_F(OracleScriptTest, AlterOfAPackageBodyReplacesIt)
{
    auto body = Named<TOraclePackageBody>("SCOTT", "PK");
    body->SetDefinition("PACKAGE BODY PK IS\nEND PK");
    EXPECT_TRUE(Script.DescribeAlter(body.get(), 0));
    EXPECT_EQ(Text(), "CREATE OR REPLACE PACKAGE BODY PK IS\nEND PK;\r\n/\r\n");
}

TEST_F(OracleScriptTest, AlterNeedsADefinitionObject)
{
    // DescribeAlter throws EScriptError for null and for a table, which has no stored definition,
    // and DescribeCompile throws for null.
    EXPECT_THROW(Script.DescribeAlter(nullptr, 0), EScriptError);
    auto table = Named<TOracleTable>("SCOTT", "T");
    EXPECT_THROW(Script.DescribeAlter(table.get(), 0), EScriptError);
    EXPECT_THROW(Script.DescribeCompile(nullptr, 0), EScriptError);
}

TEST_F(OracleScriptTest, CompileNamesTheObjectBeforeCompile)
{
    auto procedure = Named<TOracleStoredProcedure>("SCOTT", "P");
    auto body = Named<TOraclePackageBody>("SCOTT", "\"pk\"");
    auto view = Named<TOracleView>("SCOTT", "V");
    EXPECT_TRUE(Script.DescribeCompile(procedure.get(), 0));
    EXPECT_TRUE(Script.DescribeCompile(body.get(), 0));
    EXPECT_TRUE(Script.DescribeCompile(view.get(), 0));
    // A package body is compiled through ALTER PACKAGE with COMPILE BODY; the other kinds get
    // ALTER <kind> ... COMPILE.
    EXPECT_EQ(Text(), "ALTER PROCEDURE \"SCOTT\".\"P\" COMPILE;\r\n"
                      "ALTER PACKAGE \"SCOTT\".\"pk\" COMPILE BODY;\r\n"
                      "ALTER VIEW \"SCOTT\".\"V\" COMPILE;\r\n");
}

TEST_F(OracleScriptTest, DropWithProgressRow)
{
    Script.ShowPrint = true;
    auto view = Named<TOracleView>("SCOTT", "V");
    EXPECT_TRUE(Script.DescribeDrop(view.get()));
    // With ShowPrint on, the drop is preceded by a "REM Dropping" progress row naming the object
    // as it is scripted.
    EXPECT_EQ(Text(), "\n\r\nREM Dropping View \"SCOTT\".\"V\"\r\nDROP VIEW \"SCOTT\".\"V\";\r\n");
}

TEST_F(OracleScriptTest, RefreshModuleCompilesAView)
{
    auto view = Named<TOracleView>("SCOTT", "V");
    Script.SetScriptObject(view.get());
    Script.ShowHints = true;
    Script.AddStr("left over", teNo);
    // The earlier row is cleared first, so only the hint and the compile of the script's own
    // object remain.
    EXPECT_TRUE(Script.DescribeRefreshModule());
    EXPECT_EQ(Text(), "-- Refresh Module\r\nALTER VIEW \"SCOTT\".\"V\" Compile;\r\n");
}

// ---------------------------------------------------------------------------
// Comments

std::unique_ptr<TExtendedProperty> Comment(const QString& OwnerType, const QString& Parent, const QString& OwnerName,
                                           const QString& Value)
{
    auto prop = std::make_unique<TExtendedProperty>();
    prop->SetOwnerType(OwnerType);
    prop->SetParentOwner("SCOTT");
    prop->SetParent(Parent);
    prop->SetOwnerName(OwnerName);
    prop->SetPropValue(Value);
    return prop;
}

TEST_F(OracleScriptTest, CommentsDoubleTheirQuotes)
{
    EXPECT_TRUE(Script.DescribeExtendedProp(Comment("TABLE", "EMP", "", "O'Brien's table").get()));
    EXPECT_TRUE(Script.DescribeExtendedProp(Comment("column", "EMP", "ename", "the name").get()));
    EXPECT_TRUE(Script.DescribeExtendedProp(Comment("view", "\"emp v\"", "", "a view").get()));
    // Dropping a comment writes the same statement with an empty text.
    EXPECT_TRUE(Script.DescribeDropExtendedProperty(Comment("column", "EMP", "ename", "the name").get()));
    EXPECT_EQ(Text(), "COMMENT ON TABLE \"SCOTT\".\"EMP\" IS 'O''Brien''s table';\r\n"
                      "COMMENT ON COLUMN \"SCOTT\".\"EMP\".\"ename\" IS 'the name';\r\n"
                      "COMMENT ON TABLE \"SCOTT\".\"emp v\" IS 'a view';\r\n"
                      "COMMENT ON COLUMN \"SCOTT\".\"EMP\".\"ename\" IS '';\r\n");
}

TEST_F(OracleScriptTest, CommentListWithHintAndIgnoredComments)
{
    TBaseList comments(QStringLiteral("Properties"));
    comments.Add(Comment("table", "EMP", "", "staff"));
    Script.ShowHints = true;
    EXPECT_TRUE(Script.DescribeExtProperties(&comments));
    // With hints on, the list is preceded by a "-- Comments" hint and a blank row.
    EXPECT_EQ(Text(), "\n-- Comments\n\r\nCOMMENT ON TABLE \"SCOTT\".\"EMP\" IS 'staff';\r\n");
    Script.ClearAllScript();
    // With IgnoreCommentProperties set, the list call returns false and writes nothing.
    OraCompareOptions().IgnoreCommentProperties = true;
    EXPECT_FALSE(Script.DescribeExtProperties(&comments));
    EXPECT_EQ(Text(), "");
}

// ---------------------------------------------------------------------------
// Permissions

std::unique_ptr<TOraclePermission> Permission(const QString& Action, const QString& Name, const QString& Column,
                                              const QString& Grantee, int ProtectType)
{
    auto permission = std::make_unique<TOraclePermission>();
    permission->ActionName = Action;
    // An empty object name makes a system privilege with no owner, as CREATE SESSION below.
    permission->Owner = Name.isEmpty() ? QString() : QStringLiteral("SCOTT");
    permission->Name = Name;
    permission->Column = Column;
    permission->User = Grantee;
    permission->ProtectType = ProtectType;
    return permission;
}

TEST_F(OracleScriptTest, GrantsQuoteEachNameOnce)
{
    Script.DescribePermission(Permission("SELECT", "EMP", "", "CLERK", TPermission::ptGrant).get());
    Script.DescribePermission(Permission("UPDATE", "EMP", "sal", "CLERK", TPermission::ptGrant).get());
    Script.DescribePermission(Permission("SELECT", "\"emp\"", "", "\"clerk\"", TPermission::ptGrant).get());
    Script.DescribePermission(Permission("SELECT", "EMP", "", "CLERK", TPermission::ptGrantWithGrant).get());
    Script.DescribePermission(Permission("CREATE SESSION", "", "", "CLERK", TPermission::ptGrantWithGrant).get());
    // Object grants WITH GRANT take WITH GRANT OPTION, a system privilege takes WITH ADMIN OPTION
    // instead, and a column grant puts the quoted column in parentheses.
    EXPECT_EQ(Text(), "GRANT SELECT ON \"SCOTT\".\"EMP\" TO \"CLERK\";\r\n"
                      "GRANT UPDATE (\"sal\") ON \"SCOTT\".\"EMP\" TO \"CLERK\";\r\n"
                      "GRANT SELECT ON \"SCOTT\".\"emp\" TO \"clerk\";\r\n"
                      "GRANT SELECT ON \"SCOTT\".\"EMP\" TO \"CLERK\" WITH GRANT OPTION;\r\n"
                      "GRANT CREATE SESSION TO \"CLERK\" WITH ADMIN OPTION;\r\n");
}

TEST_F(OracleScriptTest, GrantsWithoutBracketsQuoteOnlyWhereNeeded)
{
    Script.WithBrackets = false;
    Script.DescribePermission(Permission("SELECT", "EMP", "", "CLERK", TPermission::ptGrant).get());
    Script.DescribePermission(Permission("UPDATE", "\"emp\"", "sal", "clerk", TPermission::ptGrant).get());
    // Without brackets, upper-case grantees and names go bare, while the owner and lower-case
    // names keep their quotes.
    EXPECT_EQ(Text(), "GRANT SELECT ON \"SCOTT\".EMP TO CLERK;\r\n"
                      "GRANT UPDATE (\"sal\") ON \"SCOTT\".\"emp\" TO \"clerk\";\r\n");
}

TEST_F(OracleScriptTest, RevokesCascadeTheirConstraints)
{
    Script.DescribeDropPermission(Permission("SELECT", "\"emp\"", "", "CLERK", TPermission::ptGrant).get());
    // The revoke comes with a "-- Revoke Permissions" hint and CASCADE CONSTRAINTS, even though
    // ShowHints is not set here.
    EXPECT_EQ(Text(),
              "\n-- Revoke Permissions\nREVOKE SELECT ON \"SCOTT\".\"emp\" FROM \"CLERK\" CASCADE CONSTRAINTS;\r\n");
}

TEST_F(OracleScriptTest, ADenyBecomesACommentAndAWarning)
{
    TAlertList alerts;
    Script.SetAlerts(&alerts);
    // A deny is written only as a "--" row and reported as one warning naming the statement; the
    // call still returns true.
    EXPECT_TRUE(Script.DescribePermission(Permission("SELECT", "EMP", "", "CLERK", TPermission::ptDeny).get()));
    EXPECT_EQ(Text(), "-- DENY SELECT ON \"SCOTT\".\"EMP\" TO \"CLERK\" (Oracle has no DENY; not scripted)\r\n");
    ASSERT_EQ(alerts.Count(), 1);
    EXPECT_EQ(alerts.Items(0)->AlertType, esWarning);
    EXPECT_TRUE(alerts.Items(0)->Msg.contains("DENY SELECT ON \"SCOTT\".\"EMP\" TO \"CLERK\""));
}

TEST_F(OracleScriptTest, PermissionListWithHint)
{
    TBaseList permissions(QStringLiteral("Permissions"));
    permissions.Add(Permission("SELECT", "EMP", "", "CLERK", TPermission::ptGrant));
    Script.ShowHints = true;
    EXPECT_TRUE(Script.DescribePermissions(&permissions));
    // A null list returns false and adds nothing to the text.
    EXPECT_FALSE(Script.DescribePermissions(nullptr));
    EXPECT_EQ(Text(), "\n-- Permissions\n\r\nGRANT SELECT ON \"SCOTT\".\"EMP\" TO \"CLERK\";\r\n");
}

// ---------------------------------------------------------------------------
// Triggers with their table

TEST_F(OracleScriptTest, EmbeddedTriggersFollowTheTable)
{
    auto table = Named<TOracleTable>("SCOTT", "T");
    table->Triggers()->Add(Named<TOracleTrigger>("SCOTT", "TR1"));
    // With IncludeTriggerinTable off, no trigger script is even requested.
    Script.GenEmbeddedTrigger(table.get());
    EXPECT_EQ(Script.TriggerScripts, 0);
    Script.IncludeTriggerinTable = true;
    Script.ShowHints = true;
    Script.GenEmbeddedTrigger(table.get());
    // Once on, the table's triggers follow under a "-- Triggers" hint, each written by the script
    // NewTriggerScript returns.
    EXPECT_EQ(Text(),
              "\n-- Triggers\r\nCREATE OR REPLACE TRIGGER TR1 BEFORE INSERT ON T\nBEGIN\n  NULL;\nEND;\r\n/\r\n");
}

// ---------------------------------------------------------------------------
// The whole set

TEST_F(OracleScriptTest, TextsHaveNoBatchTransactionOrErrorTestAndIgnoreTheLocale)
{
    // Builds every kind of text from a cleared script, with a fixed random source so the rebuild
    // name is the same on each call; the 1.5 and "1,5" values would show up any locale-dependent
    // formatting.
    const auto all = [this] {
        Script.ClearAllScript();
        Script.ShowPrint = true;
        Script.RandomSource = [](int) { return 42; };
        auto view = Named<TOracleView>("SCOTT", "V");
        view->SetDefinition("CREATE OR REPLACE VIEW V AS SELECT 1.5 X FROM DUAL");
        Script.DescribeAlter(view.get(), 0);
        Script.DescribeCompile(view.get(), 0);
        Script.DescribeDrop(view.get());
        Script.DescribeExtendedProp(Comment("table", "EMP", "", "1,5").get());
        Script.DescribePermission(Permission("SELECT", "EMP", "", "CLERK", TPermission::ptGrant).get());
        return Script.DescribeScriptStartSettings() + Text() + Script.GenRecreateTableName("EMP") +
               Script.DescribeScriptEndSettings() + Script.DescribeStartTrans() + Script.DescribeCommit() +
               Script.DescribeTestError(false);
    };
    const QString plain = all();
    // A default-built QLocale is the current default, so it is put back after the German run.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = all();
    QLocale::setDefault(saved);
    EXPECT_EQ(plain, german);
    // Splitting on runs of line breaks checks each row: none may be a lone GO, nor hold COMMIT or
    // @@ERROR.
    for (const QString& row : plain.split(QRegularExpression("[\r\n]+"))) {
        EXPECT_NE(row.trimmed().toUpper(), "GO");
        EXPECT_FALSE(row.contains("COMMIT", Qt::CaseInsensitive));
        EXPECT_FALSE(row.contains("@@ERROR", Qt::CaseInsensitive));
    }
}

} // namespace

}  // namespace ora_script_test
