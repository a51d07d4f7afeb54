/*
 * Checks each Oracle object script class in isolation. A test builds model objects in memory,
 * wraps one in a script through Make, runs Describe, and compares the written text or the head
 * from DescribeName with exact strings for each generation mode. The fixture's schema, options and
 * alert list are shared by every script a test makes, so alerts add up over a test. Parameterized
 * suites cover materialized view refresh lines and statement heads by style number. Registry tests
 * resolve script classes by name, and the user tests swap in their own global system settings and
 * put the previous ones back afterwards.
 */
#include "script/oracle_mysql/ora_object_scripts.h"

#include "core/class_registry.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/oracle/ora_code_classes.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_tablespace.h"
#include "model/oracle/ora_udt.h"
#include "model/oracle/ora_views.h"
#include "project/options/options.h"
#include "project/server_system_settings.h"
#include "project/system_settings.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"
#include "script/script_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ora_object_scripts_test {

namespace {

// Builds any model type with an owner and a name. Objects for scripts are kept alive by the
// caller's unique_ptr for the whole test.
template <class T>
std::unique_ptr<T> Named(const QString& Owner, const QString& Name)
{
    auto object = std::make_unique<T>();
    object->SetOwner(Owner);
    object->SetName(Name);
    return object;
}

// A procedure text without CREATE, used to show the script adding its own head.
const QString ProcedureBody = QStringLiteral("PROCEDURE P IS\nBEGIN\n  NULL;\nEND;");

class OracleObjectScriptsTest : public ::testing::Test {
protected:
    OracleObjectScriptsTest() { Options.SetOptionsType(otOraComp); }

    // Makes a script over the fixture's schema with only the object set. Hints are off so expected
    // texts have no hint lines unless a test turns them on. Alerts go to the fixture's list so
    // tests can count them.
    template <class TScript>
    std::unique_ptr<TScript> Make(TBasicObject* Object, TGenScriptMode Mode)
    {
        auto script = std::make_unique<TScript>(&Schema, nullptr, Object, nullptr, nullptr);
        script->SetOptions(&Options);
        script->SetAlerts(&Alerts);
        script->GenScriptMode = Mode;
        script->ShowHints = false;
        return script;
    }

    // Describe is expected to report success, but the text is returned either way, so a failed
    // Describe still yields whatever it wrote.
    template <class TScript>
    QString Written(TBasicObject* Object, TGenScriptMode Mode)
    {
        auto script = Make<TScript>(Object, Mode);
        EXPECT_TRUE(script->Describe());
        return script->ScriptAsText();
    }

    TOracle10Schema Schema;
    TOptions Options;
    TAlertList Alerts;
};

// ---------------------------------------------------------------------------
// Views

TEST_F(OracleObjectScriptsTest, ViewWithoutColumnsEndsWithASemicolonAndNoSlash)
{
    // The trailing newline of the definition is dropped before the semicolon, and a slash line is
    // never added for a view. Both modes give the same text.
    auto view = Named<TOracleView>("SCOTT", "EMP_V");
    view->SetDefinition(QStringLiteral("SELECT EMPNO FROM EMP\n"));
    for (TGenScriptMode mode : {gsmDisplay, gsmScripter}) {
        EXPECT_EQ(Written<TOracleViewScript>(view.get(), mode),
                  "CREATE OR REPLACE FORCE VIEW \"SCOTT\".\"EMP_V\" \nAS\nSELECT EMPNO FROM EMP;\r\n\r\n");
    }
}

TEST_F(OracleObjectScriptsTest, ViewWithColumnsListsThemQuotedOnce)
{
    // A name given already quoted comes out quoted once, and each column is quoted as given: EMPNO
    // stays upper and sal stays lower. The definition ends in a line comment, so the semicolon
    // goes on its own line; on the same line the comment would swallow it.
    auto view = Named<TOracleView>("SCOTT", "\"emp v\"");
    for (const char* name : {"EMPNO", "\"ename\"", "sal"}) {
        auto column = std::make_unique<TOracleColumn>();
        column->SetColName(QString::fromUtf8(name));
        view->Columns()->Add(std::move(column));
    }
    view->SetDefinition(QStringLiteral("SELECT EMPNO, ENAME, SAL FROM EMP -- all rows"));
    const QString text = Written<TOracleViewScript>(view.get(), gsmScripter);
    EXPECT_EQ(text, "CREATE OR REPLACE FORCE VIEW \"SCOTT\".\"emp v\" (\"EMPNO\", \"ename\", \"sal\")\nAS\n"
                    "SELECT EMPNO, ENAME, SAL FROM EMP -- all rows\n;\r\n\r\n");
    EXPECT_FALSE(text.contains("\n/"));
}

// An object view names its type, with the owner quoted and the type name not. With OIDText set it
// writes WITH OBJECT IDENTIFIER; once OIDText is cleared it writes UNDER with the superview
// instead.
TEST_F(OracleObjectScriptsTest, ObjectViewsNameTheirTypeAndIdentifierOrSuperview)
{
    auto view = Named<TOracleView>("SCOTT", "EMP_OV");
    view->TypeOwner = QStringLiteral("SCOTT");
    view->TypeName = QStringLiteral("EMP_T");
    view->OIDText = QStringLiteral("EMPNO");
    view->Superview = QStringLiteral("\"SCOTT\".\"PERSON_OV\"");
    view->SetDefinition(QStringLiteral("SELECT EMPNO FROM EMP"));
    EXPECT_EQ(Written<TOracleViewScript>(view.get(), gsmDisplay),
              "CREATE OR REPLACE FORCE VIEW \"SCOTT\".\"EMP_OV\"\nOF \"SCOTT\".EMP_T\n"
              "WITH OBJECT IDENTIFIER (EMPNO)\nAS\nSELECT EMPNO FROM EMP;\r\n\r\n");
    view->OIDText.clear();
    EXPECT_EQ(Written<TOracleViewScript>(view.get(), gsmDisplay),
              "CREATE OR REPLACE FORCE VIEW \"SCOTT\".\"EMP_OV\"\nOF \"SCOTT\".EMP_T\n"
              "UNDER \"SCOTT\".\"PERSON_OV\"\nAS\nSELECT EMPNO FROM EMP;\r\n\r\n");
}

// Compare mode writes the bare definition with no CREATE head and also fills the view's MappedDef.
TEST_F(OracleObjectScriptsTest, ViewInCompareModeStoresItsConvertedText)
{
    auto view = Named<TOracleView>("SCOTT", "EMP_V");
    view->SetDefinition(QStringLiteral("SELECT EMPNO FROM EMP"));
    const QString text = Written<TOracleViewScript>(view.get(), gsmCompare);
    EXPECT_TRUE(text.startsWith("SELECT EMPNO FROM EMP;")) << text.toStdString();
    EXPECT_FALSE(view->MappedDef.isEmpty());
    EXPECT_FALSE(text.contains("\n/"));
}

// ---------------------------------------------------------------------------
// Materialized views

TEST_F(OracleObjectScriptsTest, PrebuiltUpdatableMaterializedView)
{
    // Shows the clause order: build mode, index, refresh, FOR UPDATE, rewrite, then AS and the
    // query.
    auto view = Named<TOracleMaterializedView>("SCOTT", "EMP_MV");
    view->BuildMode = bmPrebuilt;
    view->Updatable = true;
    view->NoUseIndex = true;
    view->RefreshMethod = rmFast;
    view->RewriteEnabled = true;
    view->SetDefinition(QStringLiteral("SELECT * FROM EMP"));
    EXPECT_EQ(Written<TOracleMaterialViewScript>(view.get(), gsmScripter),
              "CREATE MATERIALIZED VIEW \"SCOTT\".\"EMP_MV\" \nON PREBUILT TABLE\nUSING NO INDEX\nREFRESH FAST\n"
              "FOR UPDATE\nENABLE QUERY REWRITE\nAS SELECT * FROM EMP;\r\n\r\n");
}

// One refresh case: the method and mode set on the view and the line expected between the head and
// AS.
struct RefreshCase {
    TRefreshMethod Method;
    TRefreshMode Mode;
    const char* Line;
};

class MaterializedViewRefreshTest : public OracleObjectScriptsTest,
                                    public ::testing::WithParamInterface<RefreshCase> {};

// DescribeName(0) returns the create head up to "AS ". rmForce takes its line from the mode, while
// rmComplete, rmFast and rmOff ignore it; rmOff gives NEVER REFRESH even with rmDemand.
TEST_P(MaterializedViewRefreshTest, RefreshLine)
{
    auto view = Named<TOracleMaterializedView>("SCOTT", "MV");
    view->RefreshMethod = GetParam().Method;
    view->RefreshMode = GetParam().Mode;
    auto script = Make<TOracleMaterialViewScript>(view.get(), gsmDisplay);
    EXPECT_EQ(script->DescribeName(0),
              QStringLiteral("CREATE MATERIALIZED VIEW \"SCOTT\".\"MV\" \n") + GetParam().Line + "\nAS ");
}

INSTANTIATE_TEST_SUITE_P(Lines, MaterializedViewRefreshTest,
                         ::testing::Values(RefreshCase{rmForce, rmDemand, "REFRESH ON DEMAND"},
                                           RefreshCase{rmForce, rmCommit, "REFRESH ON COMMIT"},
                                           RefreshCase{rmForce, rmNever, "NEVER REFRESH"},
                                           RefreshCase{rmComplete, rmCommit, "REFRESH COMPLETE"},
                                           RefreshCase{rmFast, rmDemand, "REFRESH FAST"},
                                           RefreshCase{rmOff, rmDemand, "NEVER REFRESH"}));

// Source REFRESH COMPLETE against target FAST with rewrite on yields a method line and DISABLE
// QUERY REWRITE. The test expects DescribeAlter to return false even though it writes that text.
TEST_F(OracleObjectScriptsTest, MaterializedViewAlterWritesTheChangedRewriteAndMethod)
{
    auto source = Named<TOracleMaterializedView>("SCOTT", "MV");
    source->RefreshMethod = rmComplete;
    auto target = Named<TOracleMaterializedView>("SCOTT", "MV");
    target->RefreshMethod = rmFast;
    target->RewriteEnabled = true;
    auto script = Make<TOracleMaterialViewScript>(source.get(), gsmScripter);
    EXPECT_FALSE(script->DescribeAlter(target.get()));
    EXPECT_EQ(script->ScriptAsText(),
              "ALTER MATERIALIZED VIEW \"SCOTT\".\"MV\"\r\nREFRESH COMPLETE \r\nDISABLE QUERY REWRITE;\r\n");

    // Only the mode differs: the method's line is written again.
    target->RefreshMethod = rmComplete;
    // Each DescribeAlter replaces the text instead of appending, as the expected string holds none
    // of the first call's lines.
    target->RefreshMode = rmCommit;
    target->RewriteEnabled = false;
    script->DescribeAlter(target.get());
    EXPECT_EQ(script->ScriptAsText(), "ALTER MATERIALIZED VIEW \"SCOTT\".\"MV\"\r\nREFRESH COMPLETE ;\r\n");
    // With no target, nothing is written and the earlier text is cleared.
    EXPECT_FALSE(script->DescribeAlter(nullptr));
    EXPECT_EQ(script->ScriptAsText(), "");
}

// ---------------------------------------------------------------------------
// Stored code

TEST_F(OracleObjectScriptsTest, ProcedureWithoutCreateGetsItsHeadAndSlashOutsideCompareMode)
{
    // Outside compare mode, CREATE OR REPLACE is put before the definition and a "/" line follows
    // it. In compare mode the text starts at PROCEDURE, has no slash, and fills MappedDef.
    auto procedure = Named<TOracleStoredProcedure>("SCOTT", "P");
    procedure->SetDefinition(ProcedureBody);
    for (TGenScriptMode mode : {gsmDisplay, gsmScripter}) {
        EXPECT_EQ(Written<TOracleSPScript>(procedure.get(), mode),
                  "CREATE OR REPLACE PROCEDURE P IS\nBEGIN\n  NULL;\nEND;\r\n/\n\r\n");
    }
    const QString compare = Written<TOracleSPScript>(procedure.get(), gsmCompare);
    EXPECT_TRUE(compare.startsWith("PROCEDURE ")) << compare.toStdString();
    EXPECT_FALSE(compare.contains("/")) << compare.toStdString();
    EXPECT_FALSE(procedure->MappedDef.isEmpty());
}

// A definition that already starts with CREATE is written unchanged, keeping CREATE without OR
// REPLACE.
TEST_F(OracleObjectScriptsTest, DefinitionWithItsCreateIsNotGivenASecondHead)
{
    auto function = Named<TOracleUserFunction>("SCOTT", "F");
    function->SetDefinition(QStringLiteral("CREATE FUNCTION F RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;"));
    EXPECT_EQ(Written<TOracleFuncScript>(function.get(), gsmDisplay),
              "CREATE FUNCTION F RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;\r\n/\n\r\n");
}

// In scripter mode the package writes MappedDef (Y) rather than the loaded definition (X). With
// hints on it starts with a hint comment; ShowPrint adds a REM progress line.
TEST_F(OracleObjectScriptsTest, ScripterModeWritesTheMappedDefinitionWithHintAndProgress)
{
    auto package = Named<TOraclePackage>("SCOTT", "PKG");
    package->SetDefinition(QStringLiteral("PACKAGE PKG IS\n  X NUMBER;\nEND;"));
    package->MappedDef = QStringLiteral("PACKAGE PKG IS\n  Y NUMBER;\nEND;");
    auto body = Named<TOraclePackageBody>("SCOTT", "PKG");
    body->SetDefinition(QStringLiteral("PACKAGE BODY PKG IS\nEND;"));
    // Hints are switched on in both the options and the script itself before the expected text
    // shows them.
    Options.GetScriptOptions()->ShowHints = true;
    auto script = Make<TOraclePackageScript>(package.get(), gsmScripter);
    script->ShowHints = true;
    script->ShowPrint = true;
    ASSERT_TRUE(script->Describe());
    EXPECT_EQ(script->ScriptAsText(), "-- Package\r\n\n\r\nREM Creating \"SCOTT\".\"PKG\" Package\r\n"
                                      "CREATE OR REPLACE PACKAGE PKG IS\n  Y NUMBER;\nEND;\r\n/\n\r\n");
    // The body script, in display mode and with hints off, writes its own loaded definition.
    EXPECT_EQ(Written<TOraclePackageBodyScript>(body.get(), gsmDisplay),
              "CREATE OR REPLACE PACKAGE BODY PKG IS\nEND;\r\n/\n\r\n");
}

// In display mode the type is written and then its body, each with its own head and slash line.
TEST_F(OracleObjectScriptsTest, TypeBodyInEachMode)
{
    auto type = Named<TOracleUDT>("SCOTT", "PT");
    type->SetDefinition(QStringLiteral("TYPE PT AS OBJECT (X NUMBER, MEMBER FUNCTION F RETURN NUMBER);"));
    type->TypeBody = QStringLiteral("TYPE BODY PT AS\n  MEMBER FUNCTION F RETURN NUMBER IS BEGIN RETURN X; END;\nEND;");
    const QString head = QStringLiteral(
        "CREATE OR REPLACE TYPE PT AS OBJECT (X NUMBER, MEMBER FUNCTION F RETURN NUMBER);\r\n/\n\r\n");

    EXPECT_EQ(Written<TOracleUDTScript>(type.get(), gsmDisplay),
              head + "CREATE OR REPLACE TYPE BODY PT AS\n  MEMBER FUNCTION F RETURN NUMBER IS BEGIN RETURN X; "
                     "END;\nEND;\r\n/\n\r\n");

    // Compare mode keeps the type's text and files the body's converted
    // text for its own compare.
    // Compare mode with hints: the hint stays out of the stored texts.
    auto compareScript = Make<TOracleUDTScript>(type.get(), gsmCompare);
    // In compare mode with hints on, the output opens with the hint and then the bare type. The
    // body is left out of the output and stored in MappedTypeBody, and neither stored text carries
    // the hint.
    compareScript->ShowHints = true;
    ASSERT_TRUE(compareScript->Describe());
    const QString compare = compareScript->ScriptAsText();
    EXPECT_TRUE(compare.startsWith("-- Type (User Defined)\r\nTYPE ")) << compare.toStdString();
    EXPECT_FALSE(type->MappedDef.contains("--")) << type->MappedDef.toStdString();
    EXPECT_FALSE(type->MappedTypeBody.contains("--")) << type->MappedTypeBody.toStdString();
    EXPECT_FALSE(compare.contains("BODY")) << compare.toStdString();
    EXPECT_TRUE(type->MappedTypeBody.contains("MEMBER FUNCTION F")) << type->MappedTypeBody.toStdString();

    // Scripter mode writes the mapped texts the compare stored.
    type->MappedTypeBody = QStringLiteral("PT AS\n  MEMBER FUNCTION F RETURN NUMBER IS BEGIN RETURN 2; END;\nEND;");
    EXPECT_EQ(Written<TOracleUDTScript>(type.get(), gsmScripter),
              "CREATE OR REPLACE TYPE SCOTT.PT AS OBJECT (X NUMBER, MEMBER FUNCTION F RETURN NUMBER);\r\n/\n\r\n"
              "CREATE OR REPLACE TYPE BODY PT AS\n  MEMBER FUNCTION F RETURN NUMBER IS BEGIN RETURN 2; "
                     "END;\nEND;\r\n/\n\r\n");
}

// In display mode a disabled trigger is created and then disabled by an ALTER using the
// owner-qualified name. Scripter mode leaves the DISABLE out.
TEST_F(OracleObjectScriptsTest, DisabledTriggerIsDisabledAfterItsCreateInDisplayMode)
{
    auto trigger = Named<TOracleTrigger>("SCOTT", "\"trg\"");
    trigger->OwnerName = QStringLiteral("EMP");
    trigger->Enabled = false;
    trigger->SetDefinition(QStringLiteral("TRIGGER \"trg\" BEFORE INSERT ON EMP\nBEGIN\n  NULL;\nEND;"));
    EXPECT_EQ(Written<TOracleTriggerScript>(trigger.get(), gsmDisplay),
              "CREATE OR REPLACE TRIGGER \"trg\" BEFORE INSERT ON EMP\nBEGIN\n  NULL;\nEND;\r\n/\n\r\n"
              "ALTER TRIGGER \"SCOTT\".\"trg\" DISABLE;\r\n\r\n");
    EXPECT_FALSE(Written<TOracleTriggerScript>(trigger.get(), gsmScripter).contains("DISABLE"));

    auto script = Make<TOracleTriggerScript>(trigger.get(), gsmScripter);
    // With these arguments DescribeDoDisable writes only the ENABLE statement and reports true.
    EXPECT_TRUE(script->DescribeDoDisable(false, true));
    EXPECT_EQ(script->ScriptAsText(), "ALTER TRIGGER \"SCOTT\".\"trg\" ENABLE;\r\n");
    // The trigger script drops its own trigger whatever it is given.
    auto other = Named<TOracleTrigger>("SCOTT", "OTHER");
    EXPECT_TRUE(script->DescribeDrop(other.get()));
    EXPECT_EQ(script->ScriptAsText(), "DROP TRIGGER \"SCOTT\".\"trg\";\r\n");
}

// ---------------------------------------------------------------------------
// Sequences, synonyms, links, schemas, XML schema collections

TEST_F(OracleObjectScriptsTest, SequenceWithoutLimitsAndCache)
{
    // Limits of "NA" are left out, and a cache of "0" becomes NOCACHE. Scripter output ends with a
    // semicolon and an extra line feed.
    auto sequence = Named<TOracleSequence>("SCOTT", "SEQ");
    sequence->IncValue = QStringLiteral("1");
    sequence->LastNumber = QStringLiteral("21");
    sequence->MinValue = QStringLiteral("NA");
    sequence->MaxValue = QStringLiteral("NA");
    sequence->Cache = QStringLiteral("0");
    EXPECT_EQ(Written<TOracleSequenceScript>(sequence.get(), gsmScripter),
              "CREATE SEQUENCE \"SCOTT\".\"SEQ\" \r\nINCREMENT BY 1 START WITH 21\r\nNOCACHE NOCYCLE NOORDER;\r\n\n\r\n");

    // Compare mode writes MINVALUE 1 but still no MAXVALUE for "NA", with CACHE 20 CYCLE ORDER and
    // no semicolon.
    sequence->MinValue = QStringLiteral("1");
    sequence->MaxValue = QStringLiteral("NA");
    sequence->Cache = QStringLiteral("20");
    sequence->Cycle = true;
    sequence->Order = true;
    EXPECT_EQ(Written<TOracleSequenceScript>(sequence.get(), gsmCompare),
              "CREATE SEQUENCE \"SCOTT\".\"SEQ\" \r\nINCREMENT BY 1 START WITH 21\r\nMINVALUE 1\r\n"
              "CACHE 20 CYCLE ORDER\r\n");
}

// A sequence on both sides is altered: CREATE would fail on it, and
// ALTER SEQUENCE refuses START WITH, so the target's position stays.
TEST_F(OracleObjectScriptsTest, AnAlteredSequenceKeepsItsPosition)
{
    // AsAlter turns the head into ALTER SEQUENCE and drops START WITH 21, keeping increment,
    // minimum and cache.
    auto sequence = Named<TOracleSequence>("SCOTT", "SEQ");
    sequence->IncValue = QStringLiteral("2");
    sequence->LastNumber = QStringLiteral("21");
    sequence->MinValue = QStringLiteral("1");
    sequence->MaxValue = QStringLiteral("NA");
    sequence->Cache = QStringLiteral("20");
    auto script = Make<TOracleSequenceScript>(sequence.get(), gsmScripter);
    script->AsAlter = true;
    ASSERT_TRUE(script->Describe());
    EXPECT_EQ(script->ScriptAsText(),
              "ALTER SEQUENCE \"SCOTT\".\"SEQ\" \r\nINCREMENT BY 2\r\nMINVALUE 1\r\nCACHE 20 NOCYCLE NOORDER;\r\n\n\r\n");
}

TEST_F(OracleObjectScriptsTest, SynonymWithAndWithoutReference)
{
    // With a reference, the synonym is created and no alert is raised. With an empty reference,
    // two comment lines are written in place of a statement, plus one warning.
    auto synonym = Named<TOracleSynonym>("SCOTT", "\"emp s\"");
    synonym->Reference = QStringLiteral("HR.EMP@REMOTE");
    EXPECT_EQ(Written<TOracleSynonymScript>(synonym.get(), gsmScripter),
              "CREATE OR REPLACE SYNONYM \"SCOTT\".\"emp s\" FOR HR.EMP@REMOTE;\r\n");
    EXPECT_EQ(Alerts.Count(), 0);

    synonym->Reference.clear();
    EXPECT_EQ(Written<TOracleSynonymScript>(synonym.get(), gsmScripter),
              "-- SYNONYM \"SCOTT\".\"emp s\" does not have a reference object\r\n-- The script is not valid\r\n");
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esWarning);
}

TEST_F(OracleObjectScriptsTest, LinkHostKeepsItsQuotesInsideTheLiteral)
{
    // The single quote in the host is doubled inside the literal. An empty host drops the USING
    // clause, leaving the semicolon on its own line.
    auto link = Named<TOracleDBLink>("SCOTT", "REMOTE.WORLD");
    link->Host = QStringLiteral("(DESCRIPTION=(ADDRESS=(HOST=o'brien)))");
    EXPECT_EQ(Written<TOracleDBLinkScript>(link.get(), gsmScripter),
              "CREATE DATABASE LINK \"REMOTE.WORLD\" \r\nUSING '(DESCRIPTION=(ADDRESS=(HOST=o''brien)))';\r\n");
    link->Host.clear();
    EXPECT_EQ(Written<TOracleDBLinkScript>(link.get(), gsmScripter), "CREATE DATABASE LINK \"REMOTE.WORLD\" \r\n;\r\n");
}

TEST_F(OracleObjectScriptsTest, SchemaAndXmlSchemaCollectionAreComments)
{
    // A schema is written only as a comment, with the newline in its name turned into a space so
    // the comment stays on one line.
    TOraDBSchema schema;
    schema.SchemaName = QStringLiteral("HR\nDROP USER X");
    const QString schemaText = Written<TOraDBSchemaScript>(&schema, gsmScripter);
    EXPECT_EQ(schemaText, "-- Schema \"HR DROP USER X\" (created with its user)\r\n");

    // An XML schema collection gives a comment line and one warning. Its alter-authorization text
    // is a fixed "Not defined".
    auto collection = Named<TOraXMLSchemaCollection>("SCOTT", "ORDERS_XSD");
    collection->Content = QStringLiteral("<xsd:schema/>");
    EXPECT_EQ(Written<TOracleXMLSchemaCollectionScript>(collection.get(), gsmScripter),
              "-- XML schema collection \"SCOTT\".\"ORDERS_XSD\" is not scripted for Oracle\r\n");
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esWarning);
    TOracleXMLSchemaCollectionScript script{&Schema, nullptr, collection.get(), nullptr, nullptr};
    EXPECT_EQ(script.Describe_AlterAuth(), "Not defined");

    // A tablespace script writes nothing at all.
    TOracleCatalog tablespace;
    tablespace.SetName(QStringLiteral("USERS"));
    EXPECT_EQ(Written<TOracleCatalogScript>(&tablespace, gsmScripter), "");
}

// ---------------------------------------------------------------------------
// Users

class OracleUserScriptTest : public OracleObjectScriptsTest {
protected:
    // Gives each user test its own TSystemSettings as the global settings and keeps the old
    // pointer. The destructor body runs before the members are destroyed, so the global pointer is
    // restored while Settings still exists.
    OracleUserScriptTest()
    {
        User = Named<TOracleUser>(QString(), "CLERK");
        User->DefaultSchema = QStringLiteral("USERS");
        User->TempSchema = QStringLiteral("TEMP");
        Previous = GlobalSystemSettings();
        SetGlobalSystemSettings(&Settings);
    }
    ~OracleUserScriptTest() override { SetGlobalSystemSettings(Previous); }

    // Checks the fixed CREATE USER head and the tablespace tail and returns only the
    // identification clause between them. For example, EXTERNAL yields "IDENTIFIED EXTERNALLY". On
    // a mismatch the expectation fails but the cut is still taken.
    QString Identified(TGenScriptMode Mode)
    {
        const QString text = Written<TOracleUserScript>(User.get(), Mode);
        const QString head = QStringLiteral("CREATE USER \"CLERK\" \r\n");
        // USERS is quoted as the Oracle quoting routine quotes it; TEMP is not.
        const QString tail = QStringLiteral("\r\nDEFAULT TABLESPACE \"USERS\"\r\nTEMPORARY TABLESPACE TEMP;\r\n");
        EXPECT_TRUE(text.startsWith(head) && text.endsWith(tail)) << text.toStdString();
        return text.mid(head.size(), text.size() - head.size() - tail.size());
    }

    std::unique_ptr<TOracleUser> User;
    TSystemSettings Settings;
    TSystemSettings* Previous = nullptr;
};

TEST_F(OracleUserScriptTest, ExternalAndGlobalUsers)
{
    // EXTERNAL and GLOBAL are keywords, not passwords. A global user's certificate is quoted with
    // its single quote doubled.
    User->Password = QStringLiteral("EXTERNAL");
    EXPECT_EQ(Identified(gsmScripter), "IDENTIFIED EXTERNALLY");
    User->Password = QStringLiteral("GLOBAL");
    User->Certificate = QStringLiteral("CN=o'brien,O=acme");
    EXPECT_EQ(Identified(gsmScripter), "IDENTIFIED GLOBALLY AS 'CN=o''brien,O=acme'");
    // The loader keeps the global name as the external name.
    User->Certificate.clear();
    // With no certificate, the external name is used after GLOBALLY AS.
    User->ExternalName = QStringLiteral("CN=clerk");
    EXPECT_EQ(Identified(gsmDisplay), "IDENTIFIED GLOBALLY AS 'CN=clerk'");
    EXPECT_EQ(Alerts.Count(), 0);
}

TEST_F(OracleUserScriptTest, TablespaceNamesInLowerOrMixedCaseAreQuoted)
{
    User->Password = QStringLiteral("EXTERNAL");
    User->DefaultSchema = QStringLiteral("Data Space");
    User->TempSchema = QStringLiteral("temp");
    const QString text = Written<TOracleUserScript>(User.get(), gsmScripter);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nDEFAULT TABLESPACE \"Data Space\"\r\nTEMPORARY TABLESPACE \"temp\";\r\n")))
        << text.toStdString();
}

TEST_F(OracleUserScriptTest, CatalogHashOnlyInDeploymentScripts)
{
    // A catalog hash is written as given only in scripter mode; display and compare modes mask it.
    User->Password = QStringLiteral("F80092FBCFFD6A10");
    EXPECT_EQ(Identified(gsmScripter), "IDENTIFIED BY VALUES 'F80092FBCFFD6A10'");
    EXPECT_EQ(Identified(gsmDisplay), "IDENTIFIED BY VALUES '********'");
    EXPECT_EQ(Identified(gsmCompare), "IDENTIFIED BY VALUES '********'");
    EXPECT_EQ(Alerts.Count(), 0);
}

TEST_F(OracleUserScriptTest, UsersWithoutHashGetTheConfiguredDefaultAndAnAlert)
{
    // None of the three values counts as a hash, so each is replaced by the configured default,
    // masked in display mode. Six Describe calls leave a single warning.
    Settings.OracleSettings()->NullUserPassword = QStringLiteral("Chosen#Secret9");
    // The loader's default, an earlier default and the text of a load
    // without dictionary access are no hashes.
    for (const char* password : {"Chosen#Secret9", "K#mvtqrz", "nothing"}) {
        SCOPED_TRACE(password);
        User->Password = QString::fromUtf8(password);
        EXPECT_EQ(Identified(gsmScripter), "IDENTIFIED BY \"Chosen#Secret9\"");
        EXPECT_EQ(Identified(gsmDisplay), "IDENTIFIED BY \"********\"");
    }
    ASSERT_EQ(Alerts.Count(), 1);   // the same alert each time
    EXPECT_EQ(Alerts.Items(0)->AlertType, esWarning);
    EXPECT_TRUE(Alerts.Items(0)->Msg.contains("default password")) << Alerts.Items(0)->Msg.toStdString();
}

// An empty default, one with a double quote, or one spanning two lines makes Describe throw
// EScriptError.
TEST_F(OracleUserScriptTest, ADefaultPasswordOracleCannotTakeIsAnError)
{
    User->Password = QStringLiteral("nothing");
    for (const char* setting : {"", "bad\"quote", "two\nlines"}) {
        SCOPED_TRACE(setting);
        Settings.OracleSettings()->NullUserPassword = QString::fromUtf8(setting);
        auto script = Make<TOracleUserScript>(User.get(), gsmScripter);
        EXPECT_THROW(script->Describe(), EScriptError);
    }
}

TEST_F(OracleUserScriptTest, IgnoredUsersWriteNothing)
{
    // With users ignored in the compare options, the user script writes nothing.
    dynamic_cast<TOraCompareOptions&>(*Options.GetCompareOptions()).IgnoreUsers = true;
    User->Password = QStringLiteral("EXTERNAL");
    EXPECT_EQ(Written<TOracleUserScript>(User.get(), gsmScripter), "");
}

// ---------------------------------------------------------------------------
// Statement heads

struct NameCase {
    // Style is the integer passed to DescribeName. In these cases 0 gives the create head, 1
    // alter, 2 drop, 3 the type body create and 5 the type body drop.
    const char* ScriptClass;
    std::function<std::unique_ptr<TBaseObject>()> Object;
    int Style;
    const char* Text;
};

// Gives gtest a readable name for each case instead of a byte dump of the struct.
void PrintTo(const NameCase& Case, std::ostream* Out)
{
    *Out << Case.ScriptClass << " style " << Case.Style;
}

// Returns a factory so each test run builds a fresh object. It keeps the literal's pointer, which
// stays valid for the program's life.
template <class T>
std::function<std::unique_ptr<TBaseObject>()> Maker(const char* Name)
{
    return [Name] { return Named<T>("SCOTT", QString::fromUtf8(Name)); };
}

class OracleScriptNameTest : public OracleObjectScriptsTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(OracleScriptNameTest, HeadOfStyle)
{
    // A manager over the fixture's schema with no target, used only so the factory can build a
    // script.
    TOracleScriptManager manager(&Schema, nullptr, false);
    const std::unique_ptr<TBaseObject> object = GetParam().Object();
    const TScriptClassFactory* factory = FindScriptClass(QString::fromUtf8(GetParam().ScriptClass));
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<TBaseScript> script = (*factory)(manager, object.get());
    auto* oracle = dynamic_cast<TOracleScript*>(script.get());
    ASSERT_NE(oracle, nullptr);
    // The cases show that quoted names keep their inner quotes doubled ("v""x"), that the function
    // drop leaves F unquoted, and that database links and users differ in owner use. Empty text
    // means the class writes no head for that style.
    EXPECT_EQ(oracle->DescribeName(GetParam().Style), QString::fromUtf8(GetParam().Text));
}

INSTANTIATE_TEST_SUITE_P(
    DropsAndAlters, OracleScriptNameTest,
    ::testing::Values(
        NameCase{"TOracleViewScript", Maker<TOracleView>("V"), 1, "ALTER VIEW \"SCOTT\".\"V\" AS "},
        NameCase{"TOracleViewScript", Maker<TOracleView>("\"v\"\"x\""), 2, "DROP VIEW \"SCOTT\".\"v\"\"x\""},
        NameCase{"TOracleMaterialViewScript", Maker<TOracleMaterializedView>("MV"), 1,
                 "ALTER MATERIALIZED VIEW \"SCOTT\".\"MV\""},
        NameCase{"TOracleMaterialViewScript", Maker<TOracleMaterializedView>("MV"), 2,
                 "DROP MATERIALIZED VIEW \"SCOTT\".\"MV\""},
        NameCase{"TOracleSPScript", Maker<TOracleStoredProcedure>("\"p\""), 0, "CREATE OR REPLACE "},
        NameCase{"TOracleSPScript", Maker<TOracleStoredProcedure>("\"p\""), 1, "ALTER PROCEDURE \"SCOTT\".\"p\" "},
        NameCase{"TOracleSPScript", Maker<TOracleStoredProcedure>("\"p\""), 2, "DROP PROCEDURE \"SCOTT\".\"p\""},
        NameCase{"TOracleFuncScript", Maker<TOracleUserFunction>("F"), 2, "DROP FUNCTION \"SCOTT\".F"},
        NameCase{"TOracleTriggerScript", Maker<TOracleTrigger>("T"), 1, "ALTER TRIGGER \"SCOTT\".\"T\" "},
        NameCase{"TOracleTriggerScript", Maker<TOracleTrigger>("T"), 2, "DROP TRIGGER \"SCOTT\".\"T\""},
        NameCase{"TOracleSynonymScript", Maker<TOracleSynonym>("S"), 2, "DROP SYNONYM \"SCOTT\".\"S\""},
        NameCase{"TOracleUDTScript", Maker<TOracleUDT>("T"), 1, ""},
        NameCase{"TOracleUDTScript", Maker<TOracleUDT>("T"), 2, "DROP TYPE \"SCOTT\".\"T\""},
        NameCase{"TOracleUDTScript", Maker<TOracleUDT>("T"), 3, "CREATE OR REPLACE TYPE BODY "},
        NameCase{"TOracleUDTScript", Maker<TOracleUDT>("T"), 5, "DROP TYPE BODY \"SCOTT\".\"T\""},
        NameCase{"TOracleSequenceScript", Maker<TOracleSequence>("S"), 1, "ALTER SEQUENCE \"SCOTT\".\"S\" "},
        NameCase{"TOracleSequenceScript", Maker<TOracleSequence>("S"), 2, "DROP SEQUENCE \"SCOTT\".\"S\""},
        NameCase{"TOraclePackageScript", Maker<TOraclePackage>("P"), 1, "ALTER PACKAGE \"SCOTT\".\"P\" "},
        NameCase{"TOraclePackageScript", Maker<TOraclePackage>("P"), 2, "DROP PACKAGE \"SCOTT\".\"P\""},
        NameCase{"TOraclePackageBodyScript", Maker<TOraclePackageBody>("P"), 1,
                 "ALTER PACKAGE BODY \"SCOTT\".\"P\" "},
        NameCase{"TOraclePackageBodyScript", Maker<TOraclePackageBody>("P"), 2, "DROP PACKAGE BODY \"SCOTT\".\"P\""},
        NameCase{"TOracleUserScript", Maker<TOracleUser>("U"), 1, "ALTER USER \"SCOTT\".\"U\" "},
        NameCase{"TOracleDBLinkScript", Maker<TOracleDBLink>("L.W"), 1, "ALTER DATABASE LINK \"L.W\" "},
        NameCase{"TOracleDBLinkScript", Maker<TOracleDBLink>("L.W"), 2, "DROP DATABASE LINK \"L.W\""},
        NameCase{"TOraDBSchemaScript", Maker<TOraDBSchema>("S"), 2, ""},
        NameCase{"TOracleCatalogScript", Maker<TOracleCatalog>("USERS"), 2, ""}));

// ---------------------------------------------------------------------------
// Registry

TEST_F(OracleObjectScriptsTest, EveryOracleModelClassResolvesToItsScriptClass)
{
    // Every model class here must map, through its ScriptClass name, to a registered factory. That
    // factory's script must report the same ClassName and describe successfully with default
    // options. Schema, user, link and tablespace objects have no owner.
    TOracleScriptManager manager(&Schema, nullptr, false);
    std::vector<std::unique_ptr<TBaseObject>> objects;
    objects.push_back(Named<TOracleTable>("SCOTT", "T"));
    objects.push_back(Named<TOracleView>("SCOTT", "V"));
    objects.push_back(Named<TOracleMaterializedView>("SCOTT", "MV"));
    objects.push_back(Named<TOracleStoredProcedure>("SCOTT", "P"));
    objects.push_back(Named<TOracleUserFunction>("SCOTT", "F"));
    objects.push_back(Named<TOracleTrigger>("SCOTT", "TR"));
    objects.push_back(Named<TOracleSynonym>("SCOTT", "S"));
    objects.push_back(Named<TOracleUDT>("SCOTT", "UT"));
    objects.push_back(Named<TOracleSequence>("SCOTT", "SQ"));
    objects.push_back(Named<TOraclePackage>("SCOTT", "PK"));
    objects.push_back(Named<TOraclePackageBody>("SCOTT", "PK"));
    objects.push_back(Named<TOraDBSchema>("", "SCOTT"));
    objects.push_back(Named<TOracleUser>("", "SCOTT"));
    objects.push_back(Named<TOracleDBLink>("", "L"));
    objects.push_back(Named<TOraXMLSchemaCollection>("SCOTT", "X"));
    objects.push_back(Named<TOracleCatalog>("", "USERS"));
    for (const auto& object : objects) {
        SCOPED_TRACE(object->ScriptClass().toStdString());
        const TScriptClassFactory* factory = FindScriptClass(object->ScriptClass());
        ASSERT_NE(factory, nullptr);
        std::unique_ptr<TBaseScript> script = (*factory)(manager, object.get());
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->ClassName(), object->ScriptClass());
        script->SetOptions(&Options);
        EXPECT_TRUE(script->Describe());
    }
}

TEST_F(OracleObjectScriptsTest, AllSeventeenClassesAreRegisteredByName)
{
    // Seventeen names must resolve both as class names and as script factories.
    // TOracleColumnScript must not be registered.
    for (const char* name :
         {"TOracleScript", "TOracleTableScript", "TOracleViewScript", "TOracleMaterialViewScript", "TOracleUDTScript",
          "TOracleSPScript", "TOracleFuncScript", "TOracleTriggerScript", "TOracleSequenceScript",
          "TOraclePackageScript", "TOraclePackageBodyScript", "TOraDBSchemaScript", "TOracleUserScript",
          "TOracleDBLinkScript", "TOracleXMLSchemaCollectionScript", "TOracleCatalogScript",
          "TOracleSynonymScript"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FindClassName(QString::fromUtf8(name)), QString::fromUtf8(name));
        EXPECT_NE(FindScriptClass(QString::fromUtf8(name)), nullptr);
    }
    EXPECT_EQ(FindScriptClass(QStringLiteral("TOracleColumnScript")), nullptr);
}

TEST_F(OracleObjectScriptsTest, ScriptsWriteNothingForAnObjectOfAnotherClass)
{
    // A script given an object of another class reports false and writes nothing, not even a
    // DescribeName head.
    auto view = Named<TOracleView>("SCOTT", "V");
    auto procedure = Named<TOracleStoredProcedure>("SCOTT", "P");
    auto script = Make<TOracleSPScript>(view.get(), gsmScripter);
    EXPECT_FALSE(script->Describe());
    EXPECT_EQ(script->ScriptAsText(), "");
    auto viewScript = Make<TOracleViewScript>(procedure.get(), gsmScripter);
    EXPECT_FALSE(viewScript->Describe());
    EXPECT_EQ(viewScript->DescribeName(0), "");
}

} // namespace

}  // namespace ora_object_scripts_test
