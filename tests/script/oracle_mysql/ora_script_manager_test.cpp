/*
 * Exercises the Oracle script manager: building it from a schema, the factory that turns an object
 * and a kind number into a script object, and the text its Describe family writes for procedures,
 * views, tables, indexes, triggers and columns. Most tests build model objects in memory and hand
 * them to a manager bound to a TOracle10Schema and a TOptions set to Oracle compare type, usually
 * through SetOptions before any Describe call. They then check exact text, substrings or the order
 * of statements in the generated script. One test runs the loader's definition filling on a worker
 * thread, and the last assembles a small plan through NewScript and GoMakeScripts to check the
 * order of the whole script.
 */
#include "script/oracle_mysql/ora_mysql_script_managers.h"

#include "load/oracle/ora_load.h"
#include "model/base_list.h"
#include "model/list_helpers.h"
#include "script/depender.h"
#include "model/constraint_col.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_index.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_code_classes.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_udt.h"
#include "model/oracle/ora_views.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "script/oracle_mysql/ora_column_script.h"
#include "script/oracle_mysql/ora_object_scripts.h"

#include <gtest/gtest.h>

#include <thread>

namespace ora_script_manager_test {

namespace {

// Creates a T, sets its owner and name, and hands it to List. The raw pointer is taken before the
// move because the unique_ptr is empty afterwards, and it stays valid only while the list keeps
// the object.
template <class T>
T* AddNamed(TBaseList* List, const QString& Owner, const QString& Name)
{
    auto object = std::make_unique<T>();
    object->SetOwner(Owner);
    object->SetName(Name);
    T* result = object.get();
    List->Add(std::move(object));
    return result;
}

// Shared fixture: an empty Oracle 10 schema as the source and options switched to Oracle compare
// type in the constructor, so every derived test starts from the same option set before it changes
// single flags.
class OracleScriptManagerTest : public ::testing::Test {
protected:
    OracleScriptManagerTest() { Options.SetOptionsType(otOraComp); }

    TOracle10Schema Schema;
    TOptions Options;
};

// Construction checks the source schema: a MySQL schema and a null source both throw EScriptError,
// so no manager exists without an Oracle source.
TEST_F(OracleScriptManagerTest, OnlyAnOracleSourceMakesAManager)
{
    TMySQLSchema mysql;
    EXPECT_THROW(TOracleScriptManager(&mysql, nullptr, true), EScriptError);
    EXPECT_THROW(TOracleScriptManager(nullptr, nullptr, true), EScriptError);
}

// One row of the factory table: the kind number passed to CreateScriptObject and the class name
// the resulting script should report.
struct KindCase {
    int Kind;
    const char* ScriptClass;   // empty: the factory raises
};

class OracleScriptFactoryTest : public OracleScriptManagerTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(OracleScriptFactoryTest, KindMakesItsClassOrRaises)
{
    TOracleScriptManager manager(&Schema, nullptr, true);
    manager.SetOptions(&Options);
    TOracleStoredProcedure procedure;
    procedure.SetName(QStringLiteral("P"));
    // An empty ScriptClass marks a kind the factory rejects. The test expects this exact message
    // and returns before any script is checked, and FAIL catches the case where nothing was
    // thrown.
    if (*GetParam().ScriptClass == '\0') {
        try {
            manager.CreateScriptObject(&procedure, GetParam().Kind);
            FAIL() << "no raise";
        } catch (const EScriptError& error) {
            EXPECT_STREQ(error.what(), "Cannot create a Oracle Script Object because dont understand the server type");
        }
        return;
    }
    std::unique_ptr<TBaseScript> script = manager.CreateScriptObject(&procedure, GetParam().Kind);
    ASSERT_NE(script, nullptr);
    if (GetParam().Kind == 1) {
        // The column script is made by its table script only and is not
        // in the class registry.
        EXPECT_NE(dynamic_cast<TOracleColumnScript*>(script.get()), nullptr);
    } else {
        EXPECT_EQ(script->ClassName(), GetParam().ScriptClass);
    }
    // Whatever class is made, the script points at the very procedure object it was created for.
    EXPECT_EQ(script->GetScriptObject(), &procedure);
}

// Kinds 2, 4, 10 and -1 must raise. Kinds 3 and 8 both yield TOracleSPScript for a procedure, and
// kind 9 yields the plain TOracleScript.
INSTANTIATE_TEST_SUITE_P(Kinds, OracleScriptFactoryTest,
                         ::testing::Values(KindCase{0, "TOracleTableScript"}, KindCase{1, "TOracleColumnScript"},
                                           KindCase{2, ""}, KindCase{3, "TOracleSPScript"}, KindCase{4, ""},
                                           KindCase{5, "TOracleViewScript"}, KindCase{6, "TOracleFuncScript"},
                                           KindCase{7, "TOracleTriggerScript"}, KindCase{8, "TOracleSPScript"},
                                           KindCase{9, "TOracleScript"}, KindCase{10, ""}, KindCase{-1, ""}));

// For kind 8 the class comes from the object's own ScriptClass. A queue's value is not in the
// registry, so CreateScriptObject raises with the class name and that value, CreateScriptByClass
// returns null, and Describe gives an empty string instead of raising.
TEST_F(OracleScriptManagerTest, AnObjectWithoutARegisteredScriptClassIsNamedInTheError)
{
    TOracleScriptManager manager(&Schema, nullptr, true);
    TOracleQueue queue;
    try {
        manager.CreateScriptObject(&queue, 8);
        FAIL() << "no raise";
    } catch (const EScriptError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Unknown Ora Class Type: TOracleQueue ") + queue.ScriptClass());
    }
    EXPECT_EQ(manager.CreateScriptByClass(&queue), nullptr);
    EXPECT_EQ(manager.Describe(&queue), "");
}

// ShowHints is true only when AddComments is on and the mode is hmAsComment; hmAsPrint, or
// AddComments off, clears it. The AddComments change after SetOptions still takes effect, so the
// manager sees the live options rather than a copy taken in SetOptions.
TEST_F(OracleScriptManagerTest, HintFlagsFollowTheHintMode)
{
    TOracleScriptManager manager(&Schema, nullptr, true);
    Options.GetScriptOptions()->AddComments = true;
    manager.SetOptions(&Options);
    TOracleView view;
    manager.ScriptHintMode = hmAsComment;
    EXPECT_TRUE(manager.CreateScriptObject(&view, 5)->ShowHints);
    manager.ScriptHintMode = hmAsPrint;
    EXPECT_FALSE(manager.CreateScriptObject(&view, 5)->ShowHints);
    Options.GetScriptOptions()->AddComments = false;
    manager.ScriptHintMode = hmAsComment;
    EXPECT_FALSE(manager.CreateScriptObject(&view, 5)->ShowHints);
}

// In scripter mode the procedure's stored body gets CREATE OR REPLACE in front and a slash line
// after it. The expected text shows the mixed \r\n and \n line endings the writer produces.
TEST_F(OracleScriptManagerTest, DefinitionTextOfEachKindAndBasicModeStaysOn)
{
    TOracleScriptManager manager(&Schema, nullptr, true);
    manager.SetOptions(&Options);
    manager.GenScriptMode = gsmScripter;
    TOracleStoredProcedure procedure;
    procedure.SetOwner(QStringLiteral("SCOTT"));
    procedure.SetName(QStringLiteral("P"));
    procedure.SetDefinition(QStringLiteral("PROCEDURE P IS\nBEGIN\n  NULL;\nEND;"));
    // BasicMode starts false and Describe switches it on as a side effect; it stays on for the
    // later calls in this test.
    EXPECT_FALSE(manager.BasicMode);
    EXPECT_EQ(manager.Describe(&procedure), "CREATE OR REPLACE PROCEDURE P IS\nBEGIN\n  NULL;\nEND;\r\n/\n\r\n");
    EXPECT_TRUE(manager.BasicMode);

    TOracleTable table;
    table.SetOwner(QStringLiteral("SCOTT"));
    table.SetName(QStringLiteral("T"));
    auto column = std::make_unique<TOracleColumn>();
    column->SetColName(QStringLiteral("ID"));
    column->DataType = QStringLiteral("NUMBER");
    table.Columns()->Add(std::move(column));
    const QString tableText = manager.Describe(&table);
    EXPECT_TRUE(tableText.contains("CREATE TABLE \"SCOTT\".\"T\"")) << tableText.toStdString();

    // DescribeView of a non-view gives empty text and DescribeStd with null throws.
    // Describe_CreateDB with an empty name answers with a fixed refusal message instead of a
    // script.
    EXPECT_EQ(manager.DescribeView(&procedure), "");
    EXPECT_THROW(manager.DescribeStd(nullptr), EScriptError);
    EXPECT_EQ(manager.Describe_CreateDB(QString()),
              "SQL Zarvo current cannot generate a CREATE DATABASE script for Oracle Database Server");
}

// The loader fills the definitions on its worker thread through this
// manager, in compare mode.
TEST_F(OracleScriptManagerTest, LoadedSchemaGetsItsDefinitionsOnAWorkerThread)
{
    // Builds one object of each loaded kind, with a trigger hung under its table and a user
    // without an owner. FillOracleSchemaDefs then rewrites their definitions in place.
    const QString owner = QStringLiteral("SCOTT");
    auto* view = AddNamed<TOracleView>(Schema.Views(), owner, "V");
    view->SetDefinition(QStringLiteral("SELECT 1 X FROM DUAL"));
    auto* procedure = AddNamed<TOracleStoredProcedure>(Schema.Procedures(), owner, "P");
    procedure->SetDefinition(QStringLiteral("PROCEDURE P IS\nBEGIN\n  NULL;\nEND;"));
    auto* function = AddNamed<TOracleUserFunction>(Schema.Functions(), owner, "F");
    function->SetDefinition(QStringLiteral("FUNCTION F RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;"));
    auto* package = AddNamed<TOraclePackage>(Schema.Packages(), owner, "PKG");
    package->SetDefinition(QStringLiteral("PACKAGE PKG IS\n  X NUMBER;\nEND;"));
    auto* body = AddNamed<TOraclePackageBody>(Schema.PackageBodies(), owner, "PKG");
    body->SetDefinition(QStringLiteral("PACKAGE BODY PKG IS\nEND;"));
    auto* table = AddNamed<TOracleTable>(Schema.Tables(), owner, "T");
    auto* trigger = AddNamed<TOracleTrigger>(table->Triggers(), owner, "TR");
    // OwnerName holds the table the trigger belongs to, apart from its schema owner SCOTT.
    trigger->OwnerName = QStringLiteral("T");
    trigger->SetDefinition(QStringLiteral("TRIGGER TR BEFORE INSERT ON T\nBEGIN\n  NULL;\nEND;"));
    auto* type = AddNamed<TOracleUDT>(Schema.UDTs(), owner, "UT");
    type->SetDefinition(QStringLiteral("TYPE UT AS OBJECT (X NUMBER);"));
    auto* synonym = AddNamed<TOracleSynonym>(Schema.Synonyms(), owner, "S");
    synonym->Reference = QStringLiteral("SCOTT.T");
    auto* user = AddNamed<TOracleUser>(Schema.Users(), QString(), "CLERK");
    // The password is set so the checks below can confirm it does not appear in the stored text.
    user->Password = QStringLiteral("F80092FBCFFD6A10");

    TMapList maps;
    bool filled = false;
    // The lambda captures Schema, Options, maps and filled by reference. Joining before filled is
    // read makes the thread's write visible and keeps those locals alive for the whole call.
    std::thread worker([&] { filled = TOracleLoad::FillOracleSchemaDefs(&Schema, &Options, &maps); });
    worker.join();
    ASSERT_TRUE(filled);

    // Each row pairs an object with the prefix its definition must start with after filling.
    struct Expected {
        const TBaseDefinition* Object;
        const char* Start;
    };
    // Code objects keep their source text without a CREATE prefix, while the synonym and the user
    // get full generated statements, with the user's password shown as asterisks.
    for (const Expected& expected : {Expected{view, "SELECT 1 X FROM DUAL"}, Expected{procedure, "PROCEDURE "},
                                     Expected{function, "FUNCTION "}, Expected{package, "PACKAGE "},
                                     Expected{body, "PACKAGE BODY "}, Expected{trigger, "TRIGGER "},
                                     Expected{type, "TYPE "},
                                     Expected{synonym, "CREATE OR REPLACE SYNONYM \"SCOTT\".\"S\" FOR SCOTT.T;"},
                                     Expected{user, "CREATE USER \"CLERK\" \r\nIDENTIFIED BY VALUES '********';"}}) {
        // Names the object in any failure from this loop pass.
        SCOPED_TRACE(expected.Object->Name().toStdString());
        EXPECT_TRUE(expected.Object->Definition().startsWith(QString::fromUtf8(expected.Start)))
            << expected.Object->Definition().toStdString();
    }
    // The stored compare texts hold no hash and no "/" row.
    EXPECT_FALSE(user->Definition().contains("F80092FBCFFD6A10"));
    EXPECT_FALSE(procedure->Definition().contains("\n/"));
    // Guards against the kind keyword being added a second time in front of a body that already
    // starts with it.
    EXPECT_FALSE(procedure->Definition().startsWith("PROCEDURE PROCEDURE")) << procedure->Definition().toStdString();
}

// ---------------------------------------------------------------------------
// Indexes and triggers of a table

// SCOTT.EMP with a primary key, a unique constraint over its own index, an
// XML index and a plain index, in that list order.
class OracleIndexWritersTest : public OracleScriptManagerTest {
protected:
    // The compare options are reached through dynamic_cast to a reference, which throws
    // std::bad_cast unless they are the Oracle kind set by the base constructor. Owners are kept
    // and index and constraint names are not ignored, so the texts carry SCOTT and EMP_UK.
    OracleIndexWritersTest()
    {
        auto& compare = dynamic_cast<TOraCompareOptions&>(*Options.GetCompareOptions());
        compare.IgnoreOwners = false;
        compare.IgnoreAttributes = true;
        Options.GetTableOptions()->IgnoreStatistics = true;
        Options.GetTableOptions()->IgnoreIndexAndConstraintNames = false;
        Table.SetOwner(QStringLiteral("SCOTT"));
        Table.SetName(QStringLiteral("EMP"));
        Manager.SetOptions(&Options);

        // The primary key and the unique key each name their backing index through IndexName,
        // which links index to constraint; InTable points back at the fixture table.
        auto key = std::make_unique<TOracleConstraint>();
        key->ConstraintType = ctPrimary;
        key->ConstraintName = QStringLiteral("EMP_PK");
        key->IndexName = QStringLiteral("EMP_PK");
        key->InTable = &Table;
        Table.Constraints()->Add(std::move(key));
        auto unique = std::make_unique<TOracleConstraint>();
        unique->ConstraintType = ctUnique;
        unique->ConstraintName = QStringLiteral("EMP_UK");
        unique->IndexName = QStringLiteral("EMP_UK");
        unique->InTable = &Table;
        Table.Constraints()->Add(std::move(unique));

        // List order matters to the order checks: primary, unique, XML, plain, at positions 0 to
        // 3. The unique index is itIndex with IsUnique set, not a key type.
        AddIndex(QStringLiteral("EMP_PK"), itPrimary, QStringLiteral("EMPNO"));
        AddIndex(QStringLiteral("EMP_UK"), itIndex, QStringLiteral("ENAME"))->IsUnique = true;
        AddIndex(QStringLiteral("EMP_XML"), itXML, QStringLiteral("DOC"));
        AddIndex(QStringLiteral("EMP_IX"), itIndex, QStringLiteral("SAL"));
    }

    // Adds a single-column index owned by SCOTT on Table. The returned pointer lives as long as
    // the table's index list holds the index.
    TOracleIndex* AddIndex(const QString& Name, TIndexType Type, const QString& Column)
    {
        auto index = std::make_unique<TOracleIndex>();
        index->IndexType = Type;
        index->SetIndexName(Name);
        index->IndexOwner = QStringLiteral("SCOTT");
        index->InTableView = &Table;
        index->Logging = true;
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(Column);
        index->Columns()->Add(std::move(column));
        TOracleIndex* result = index.get();
        Table.Indexes()->Add(std::move(index));
        return result;
    }

    TOracleTable Table;
    // Declared after Table, and base members come first, so Schema and Options exist when the
    // manager is built. Schema is the source and there is no target.
    TOracleScriptManager Manager{&Schema, nullptr, true};
};

// The primary key's index is left alone. The unique key's index goes by disabling its constraint
// with DROP INDEX, not by a DROP INDEX statement, and the two free indexes are dropped by name.
// The statements follow list order, so the unique step falls between the XML and plain drops.
TEST_F(OracleIndexWritersTest, DroppingAllIndexesDisablesTheUniqueKeyByItsNameAndLeavesThePrimaryKey)
{
    const QString text = Manager.DescribeDropAllIndexes(&Table);
    const qsizetype xml = text.indexOf("DROP INDEX \"SCOTT\".\"EMP_XML\";");
    const qsizetype unique = text.indexOf("ALTER TABLE \"SCOTT\".\"EMP\" MODIFY CONSTRAINT EMP_UK DISABLE DROP INDEX;");
    const qsizetype plain = text.indexOf("DROP INDEX \"SCOTT\".\"EMP_IX\";");
    EXPECT_GE(xml, 0) << text.toStdString();
    EXPECT_GT(unique, xml) << text.toStdString();
    EXPECT_GT(plain, unique) << text.toStdString();
    EXPECT_FALSE(text.contains("EMP_PK")) << text.toStdString();
    EXPECT_FALSE(text.contains("DROP INDEX \"SCOTT\".\"EMP_UK\"")) << text.toStdString();
    EXPECT_EQ(text.count("MODIFY CONSTRAINT"), 1) << text.toStdString();
}

TEST_F(OracleIndexWritersTest, RecreatingIndexesNamesTheirNumberAndEnablesTheUniqueKeyAfterThem)
{
    // Four non-key entries: the XML, the unique, the plain and one more.
    Manager.DescribeCreateAllIndexes(&Table);
    // DescribeCreateAllIndexes writes into Script(), and the text is read back from there.
    QString text = Manager.Script().Text();
    EXPECT_TRUE(text.contains("REM Recreating indexes for SCOTT.EMP")) << text.toStdString();
    // The enable line for EMP_UK must come after the unique index's create line.
    const qsizetype index = text.indexOf("CREATE UNIQUE INDEX");
    const qsizetype enable = text.indexOf("ALTER TABLE \"SCOTT\".\"EMP\" MODIFY CONSTRAINT EMP_UK ENABLE;");
    EXPECT_GE(index, 0) << text.toStdString();
    EXPECT_GT(enable, index) << text.toStdString();

    // Two non-key indexes still give the singular word.
    Table.Indexes()->Delete(3);
    // Position 3 is deleted before 2 so the first delete does not shift which index sits at 2. The
    // plain and XML indexes go, leaving the key and unique ones.
    Table.Indexes()->Delete(2);
    Manager.DescribeCreateAllIndexes(&Table);
    text = Manager.Script().Text();
    EXPECT_TRUE(text.contains("REM Recreating index for SCOTT.EMP")) << text.toStdString();
    // A null table gives empty text rather than a raise.
    EXPECT_EQ(Manager.DescribeCreateAllIndexes(nullptr), "");
}

TEST_F(OracleIndexWritersTest, TriggersAreCreatedDroppedAndSetBackToTheirOwnState)
{
    // A disabled trigger with a body on EMP. tr stays valid while the table's trigger list owns
    // it.
    auto trigger = std::make_unique<TOracleTrigger>();
    trigger->SetOwner(QStringLiteral("SCOTT"));
    trigger->SetName(QStringLiteral("EMP_TR"));
    trigger->OwnerName = QStringLiteral("EMP");
    trigger->Enabled = false;
    trigger->SetDefinition(QStringLiteral("TRIGGER EMP_TR BEFORE INSERT ON EMP\nBEGIN\n  NULL;\nEND;"));
    TOracleTrigger* tr = trigger.get();
    Table.Triggers()->Add(std::move(trigger));

    // In gsmDisplay mode the trigger text starts with CREATE OR REPLACE and the bare trigger name,
    // while the drop quotes owner and name.
    Manager.GenScriptMode = gsmDisplay;
    EXPECT_TRUE(Manager.DescribeTriggers(&Table).startsWith("CREATE OR REPLACE TRIGGER EMP_TR"));
    EXPECT_TRUE(Manager.DescribeDropAllTriggers(&Table).contains("DROP TRIGGER \"SCOTT\".\"EMP_TR\";"));

    // A disabled trigger stays disabled after the script re-enables
    // triggers; an enabled one comes back on.
    Manager.DescribeTriggerEnable(tr);
    EXPECT_TRUE(Manager.AllScriptsAsText().contains("ALTER TRIGGER \"SCOTT\".\"EMP_TR\" DISABLE;"));
    tr->Enabled = true;
    Manager.DescribeTriggerEnable(tr);
    EXPECT_TRUE(Manager.AllScriptsAsText().contains("ALTER TRIGGER \"SCOTT\".\"EMP_TR\" ENABLE;"));
    Manager.DescribeTriggerDisable(tr);
    // The exact match shows that after the last call the collected text holds only the disable
    // line; the earlier enable texts are no longer in it.
    EXPECT_EQ(Manager.AllScriptsAsText(), "ALTER TRIGGER \"SCOTT\".\"EMP_TR\" DISABLE;\r\n");
}

// ---------------------------------------------------------------------------
// Whole objects

TEST_F(OracleIndexWritersTest, ReplacingAProcedureDropsItThenCreatesItWithItsSlash)
{
    // The target has no definition and the source has one. Drop-and-create drops the target by its
    // quoted name, then creates the source from its body with the slash terminator.
    TOracleStoredProcedure target;
    target.SetOwner(QStringLiteral("SCOTT"));
    target.SetName(QStringLiteral("P"));
    TOracleStoredProcedure source;
    source.SetOwner(QStringLiteral("SCOTT"));
    source.SetName(QStringLiteral("P"));
    source.SetDefinition(QStringLiteral("PROCEDURE P IS\nBEGIN\n  NULL;\nEND;"));
    Manager.GenScriptMode = gsmScripter;
    Manager.DescribeScriptAsDropCreate(&source, &target);
    const QString text = Manager.AllScriptsAsText();
    const qsizetype drop = text.indexOf("DROP PROCEDURE \"SCOTT\".\"P\";");
    const qsizetype create = text.indexOf("CREATE OR REPLACE PROCEDURE P IS");
    EXPECT_GE(drop, 0) << text.toStdString();
    EXPECT_GT(create, drop) << text.toStdString();
    EXPECT_TRUE(text.contains("END;\r\n/\n")) << text.toStdString();
    // OverrideClear ends false and no IF EXISTS guard is written.
    EXPECT_FALSE(Manager.OverrideClear);
    EXPECT_FALSE(text.contains("IF EXISTS"));
}

TEST_F(OracleIndexWritersTest, AlteringAViewReplacesItAndAMaterializedViewIsAltered)
{
    TOracleView view;
    view.SetOwner(QStringLiteral("SCOTT"));
    view.SetName(QStringLiteral("V"));
    view.SetDefinition(QStringLiteral("SELECT 2 X FROM DUAL"));
    Manager.GenScriptMode = gsmScripter;
    // The same view is passed as source and target. The plain view is rebuilt with CREATE OR
    // REPLACE FORCE VIEW, owner and name quoted, and the query ended with a semicolon.
    Manager.DescribeStdAlter(&view, &view);
    EXPECT_EQ(Manager.Script().Text(), "CREATE OR REPLACE FORCE VIEW \"SCOTT\".\"V\" \nAS\nSELECT 2 X FROM DUAL;\r\n\r\n");

    TOracleMaterializedView source;
    source.SetOwner(QStringLiteral("SCOTT"));
    source.SetName(QStringLiteral("MV"));
    source.RewriteEnabled = true;
    TOracleMaterializedView target;
    target.SetOwner(QStringLiteral("SCOTT"));
    target.SetName(QStringLiteral("MV"));
    // The two materialized views differ only in RewriteEnabled, so a single ALTER with ENABLE
    // QUERY REWRITE is written, and Script() then holds just that text.
    Manager.DescribeStdAlter(&source, &target);
    EXPECT_EQ(Manager.Script().Text(), "ALTER MATERIALIZED VIEW \"SCOTT\".\"MV\"\r\nENABLE QUERY REWRITE;\r\n");
}

TEST_F(OracleIndexWritersTest, ARecreatedTableCopiesOnlyItsKeptColumns)
{
    // Three columns, each mapped to a target of the same name, with GONE marked not kept. ColPos
    // is Count()+1 taken before each Add, giving positions 1, 2 and 3.
    for (const char* name : {"EMPNO", "ENAME", "GONE"}) {
        auto column = std::make_unique<TOracleColumn>();
        column->SetColName(QString::fromUtf8(name));
        column->DataType = QStringLiteral("NUMBER");
        column->BaseType = QStringLiteral("number");
        column->InTable = &Table;
        column->SetColPos(Table.Columns()->Count() + 1);
        column->TargetName = QString::fromUtf8(name);
        column->Keep = QString::fromUtf8(name) != QStringLiteral("GONE");
        Table.Columns()->Add(std::move(column));
    }
    Manager.GenScriptMode = gsmScripter;
    Manager.DescribeRecreateTable(&Table);
    const QString text = Manager.AllScriptsAsText();
    const qsizetype insert = text.indexOf("INSERT INTO");
    ASSERT_GE(insert, 0) << text.toStdString();
    // Cuts the INSERT statement off at its first semicolon, so column names elsewhere in the
    // script do not count.
    const QString copy = text.mid(insert, text.indexOf(u';', insert) - insert);
    EXPECT_TRUE(copy.contains("EMPNO") && copy.contains("ENAME")) << copy.toStdString();
    EXPECT_FALSE(copy.contains("GONE")) << copy.toStdString();
}

TEST_F(OracleIndexWritersTest, ARecreateItemReadsTheTableThatExists)
{
    // The new table is external, the existing one holds its rows: no copy
    // can be written, so the existing table must not be dropped.
    auto column = std::make_unique<TOracleColumn>();
    column->SetColName(QStringLiteral("EMPNO"));
    column->DataType = QStringLiteral("NUMBER");
    column->InTable = &Table;
    column->TargetName = QStringLiteral("EMPNO");
    column->Keep = true;
    Table.Columns()->Add(std::move(column));
    Table.ExternalName = QStringLiteral("ORACLE_LOADER");
    TOracleTable existing;
    existing.SetOwner(Table.Owner());
    existing.SetName(Table.Name());
    // The item has the new table as source and the existing one as target. With tdRecreateTable
    // and the create half asked for by false, the script must contain no DROP TABLE.
    TDependItem item(&Table, nullptr, &existing, nullptr, false);
    item.CreateAction = tdRecreateTable;
    Manager.GenScriptMode = gsmScripter;
    Manager.Describe(&item, false);
    EXPECT_FALSE(Manager.AllScriptsAsText().contains("DROP TABLE")) << Manager.AllScriptsAsText().toStdString();
}

// ---------------------------------------------------------------------------
// Step dispatch

TEST_F(OracleIndexWritersTest, StepsOfOneObject)
{
    TOracleView view;
    view.SetOwner(QStringLiteral("SCOTT"));
    view.SetName(QStringLiteral("V"));
    Manager.GenScriptMode = gsmScripter;
    Manager.Describe(&view, tdDropView);
    EXPECT_TRUE(Manager.AllScriptsAsText().contains("DROP VIEW \"SCOTT\".\"V\";")) << Manager.AllScriptsAsText().toStdString();
    // tdAlterAuth has nothing to write for a view and gives empty text. tdCreateColumn asked of a
    // table is not handled and throws a message starting "No Description found ".
    EXPECT_EQ(Manager.Describe(&view, tdAlterAuth), "");
    EXPECT_TRUE(Manager.Describe(&Table, tdDropAllIndexes).contains("DROP INDEX \"SCOTT\".\"EMP_IX\";"));
    try {
        Manager.Describe(&Table, tdCreateColumn);
        FAIL() << "no raise";
    } catch (const EScriptError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("No Description found ")) << error.what();
    }
}

TEST_F(OracleIndexWritersTest, ColumnItemHalvesGoToTheAlterListAndOtherObjectsThroughTheirWriters)
{
    auto column = std::make_unique<TOracleColumn>();
    column->SetColName(QStringLiteral("SAL"));
    column->InTable = &Table;
    // The item's source is a column of the table. Neither half writes text directly: the create
    // half queues one change item for the column in AlterList, to be written later by
    // DescribeTableItems.
    TDependItem item(column.get(), &Table, nullptr, nullptr, false);
    item.DropAction = tdAlterColumn;
    item.CreateAction = tdCreateColumn;
    EXPECT_EQ(Manager.Describe(&item, true), "");
    EXPECT_EQ(Manager.AllScriptsAsText(), "");
    Manager.Describe(&item, false);
    EXPECT_EQ(Manager.AllScriptsAsText(), "");
    ASSERT_EQ(Manager.AlterList()->Count(), 1);
    EXPECT_EQ(Manager.AlterList()->ItemAs<TChangeItem>(0)->SrcItem, column.get());
    // Writes the queued table changes with null extra arguments; here it only has to run without
    // raising.
    Manager.DescribeTableItems(Manager.AlterList(), nullptr, nullptr);

    TOracleStoredProcedure procedure;
    procedure.SetOwner(QStringLiteral("SCOTT"));
    procedure.SetName(QStringLiteral("P"));
    // A drop item with only a target object: tdDropObject writes the procedure's DROP statement.
    TDependItem drop(nullptr, nullptr, &procedure, nullptr, false);
    drop.DropAction = tdDropObject;
    Manager.Describe(&drop, true);
    EXPECT_TRUE(Manager.AllScriptsAsText().contains("DROP PROCEDURE \"SCOTT\".\"P\";"))
        << Manager.AllScriptsAsText().toStdString();
}

// With a target schema, the header comments replace %ACTION% by Update and also fill
// %applyserver%, %applydatabase% and %timestamp%. Each comment line gets a -- prefix and \r\n, and
// the SQL*Plus settings follow.
TEST_F(OracleScriptManagerTest, ScriptFrameHasHeaderCommentsAndTheSqlPlusSettings)
{
    TOracle10Schema target;
    target.ServerName = QStringLiteral("prod");
    target.DatabaseName = QStringLiteral("ORCL");
    TOracleScriptManager manager(&Schema, &target, true);
    Options.GetScriptOptions()->AddHeaderComments = true;
    Options.GetScriptOptions()->Comments = QStringLiteral("%ACTION% of %applyserver%/%applydatabase%\nat %timestamp%");
    manager.SetOptions(&Options);
    // A fixed clock makes the header timestamp repeatable.
    manager.Clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
    EXPECT_EQ(manager.Describe_Start(), "-- Update of prod/ORCL\r\n-- at 2026-03-04 05:06:07\r\nSET ECHO ON;\nSET DEFINE OFF;");
    EXPECT_EQ(manager.Describe_End(), "\nREM Script complete\n");
    // Oracle scripts get no transaction wrappers: every transaction hook returns empty for both
    // flag values.
    for (bool flag : {false, true}) {
        EXPECT_EQ(manager.Describe_Start_Trans(flag), "");
        EXPECT_EQ(manager.Describe_End_Trans(flag, flag), "");
        EXPECT_EQ(manager.Describe_Top_Running_Trans(flag), "");
        EXPECT_EQ(manager.Describe_Bot_Running_Trans(flag), "");
    }
}

// ---------------------------------------------------------------------------
// A plan written through the assembly

TEST_F(OracleIndexWritersTest, PlanOfADroppedViewAReplacedProcedureAndATriggerDisabledAroundIt)
{
    TOracleView view;
    view.SetOwner(QStringLiteral("SCOTT"));
    view.SetName(QStringLiteral("OLD_V"));
    TOracleStoredProcedure procedure;
    procedure.SetOwner(QStringLiteral("SCOTT"));
    procedure.SetName(QStringLiteral("P"));
    procedure.SetDefinition(QStringLiteral("PROCEDURE P IS\nBEGIN\n  NULL;\nEND;"));
    auto trigger = std::make_unique<TOracleTrigger>();
    trigger->SetOwner(QStringLiteral("SCOTT"));
    trigger->SetName(QStringLiteral("EMP_TR"));
    trigger->OwnerName = QStringLiteral("EMP");
    TOracleTrigger* tr = trigger.get();
    Table.Triggers()->Add(std::move(trigger));

    // The manager collects the planned items in this list. GoMakeScripts then writes them in its
    // own order, and the checks below test that order, not the order of the NewScript calls.
    auto dependents = MakeList<TDependItem>("Dependents");
    Manager.SetDependentList(dependents.get());
    Manager.GenScriptMode = gsmScripter;
    Manager.NewDropScript(&view, nullptr, tdDropView);
    Manager.NewScript(&procedure, nullptr, &procedure, nullptr, tdDropObject, tdCreateSPLItem, false);
    // The trigger item drops as a disable and recreates as an enable, both on the same trigger and
    // table.
    Manager.NewScript(tr, &Table, tr, &Table, tdDisableTrigger, tdEnableTrigger, false);
    Manager.GoMakeScripts();
    const QString text = Manager.Describe_Start() + Manager.AllScriptsAsText() + Manager.Describe_End();
    EXPECT_TRUE(text.endsWith("REM Script complete\n")) << text.toStdString();
    const qsizetype settings = text.indexOf("SET ECHO ON;\nSET DEFINE OFF;");
    const qsizetype disable = text.indexOf("ALTER TRIGGER \"SCOTT\".\"EMP_TR\" DISABLE;");
    const qsizetype dropView = text.indexOf("DROP VIEW \"SCOTT\".\"OLD_V\";");
    const qsizetype dropProcedure = text.indexOf("DROP PROCEDURE \"SCOTT\".\"P\";");
    const qsizetype create = text.indexOf("CREATE OR REPLACE PROCEDURE P IS\nBEGIN\n  NULL;\nEND;\r\n/\n");
    const qsizetype enable = text.indexOf("ALTER TRIGGER \"SCOTT\".\"EMP_TR\" ENABLE;");
    // Every statement must come after the SQL*Plus settings from Describe_Start.
    for (qsizetype at : {disable, dropView, dropProcedure, create, enable}) {
        EXPECT_GT(at, settings) << text.toStdString();
    }
    EXPECT_GE(settings, 0) << text.toStdString();
    // Every drop comes before the creates it makes room for, and the
    // trigger is back on at the end.
    EXPECT_LT(dropProcedure, create) << text.toStdString();
    EXPECT_GT(enable, disable) << text.toStdString();
    EXPECT_GT(enable, create) << text.toStdString();
    // No existence guard, batch separator, commit or transaction start appears anywhere in the
    // script.
    for (const char* absent : {"IF EXISTS", "GO\r\n", "COMMIT", "BEGIN TRAN"}) {
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
    }
}

// Column steps are answered by the column script. tdDataType starts with the type name,
// tdRawSelectColumn is the quoted name kept in its lower case, and the select and compare steps
// run without raising.
TEST_F(OracleScriptManagerTest, ColumnStepsAnswerThroughTheColumnScript)
{
    TOracleScriptManager manager(&Schema, nullptr, true);
    manager.SetOptions(&Options);
    TOracleTable table;
    table.SetOwner(QStringLiteral("SCOTT"));
    table.SetName(QStringLiteral("T"));
    TOracleColumn column;
    column.SetColName(QStringLiteral("amount"));
    column.DataType = QStringLiteral("NUMBER(10,2)");
    column.BaseType = QStringLiteral("number");
    column.InTable = &table;
    EXPECT_TRUE(manager.Describe(&column, tdDataType).startsWith("NUMBER")) << manager.Describe(&column, tdDataType).toStdString();
    EXPECT_EQ(manager.Describe(&column, tdRawSelectColumn).trimmed(), "\"amount\"");
    EXPECT_NO_THROW(manager.Describe(&column, tdSelectColumn));
    EXPECT_NO_THROW(manager.Describe(&column, tdCompareInfo));
}

} // namespace

}  // namespace ora_script_manager_test
