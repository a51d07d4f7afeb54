// The Oracle manager's texts of one object: comments filed under a part's
// name, the steps of one object, the compare and select texts, the data
// actions and the script header.

#include "script/oracle_mysql/ora_mysql_script_managers.h"

#include "core/qstring_printer.h"
#include "model/constraint_col.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_extended_property.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/depender.h"
#include "script/script_steps.h"
#include "script/script_test_objects.h"

#include <gtest/gtest.h>

namespace ora_script_manager_texts_test {

namespace {

// Builds one comment for the fixture's objects; the parent owner is always SCOTT and the parent
// type always "Table", even for comments filed on the view, so only OwnerType and OwnerName decide
// what the comment belongs to.
std::unique_ptr<TOracleExtendedProperty> Comment(const QString& OwnerType, const QString& OwnerName,
                                                 const QString& Parent, const QString& Text)
{
    auto comment = std::make_unique<TOracleExtendedProperty>();
    comment->SetParent(Parent);
    comment->SetParentOwner(QStringLiteral("SCOTT"));
    comment->SetParentType(QStringLiteral("Table"));
    comment->SetOwnerType(OwnerType);
    comment->SetOwnerName(OwnerName);
    comment->SetPropValue(Text);
    return comment;
}

// SCOTT.EMP (EMPNO, ENAME) with a unique key, an index, a foreign key, a
// trigger and comments on the table, on ENAME and under the index's name;
// SCOTT.EMP_V, a view with an index and a comment under that index's name.
class OracleManagerTextsTest : public ::testing::Test {
protected:
    // Keeps owners and index and constraint names, so statements read "SCOTT"."EMP" and name
    // EMP_IX, and puts the manager in scripter mode with the test's dependents list, so any
    // re-creation a step queues can be counted in Dependents.
    OracleManagerTextsTest()
    {
        Options.SetOptionsType(otOraComp);
        // A reference dynamic_cast throws std::bad_cast unless the compare options are the Oracle
        // kind, so SetOptionsType(otOraComp) has to come first.
        auto& compare = dynamic_cast<TOraCompareOptions&>(*Options.GetCompareOptions());
        compare.IgnoreOwners = false;
        compare.IgnoreAttributes = true;
        Options.GetTableOptions()->IgnoreStatistics = true;
        Options.GetTableOptions()->IgnoreIndexAndConstraintNames = false;
        Manager.SetOptions(&Options);
        Manager.SetDependentList(Dependents.get());
        Manager.GenScriptMode = gsmScripter;

        Table.SetOwner(QStringLiteral("SCOTT"));
        Table.SetName(QStringLiteral("EMP"));
        for (const char* name : {"EMPNO", "ENAME"}) {
            auto column = std::make_unique<TOracleColumn>();
            column->SetColName(QString::fromLatin1(name));
            column->DataType = QStringLiteral("NUMBER");
            column->BaseType = QStringLiteral("number");
            column->InTable = &Table;
            // Positions follow the running count: EMPNO gets 1 and ENAME gets 2, while the list
            // itself is indexed from 0.
            column->SetColPos(Table.Columns()->Count() + 1);
            Table.Columns()->Add(std::move(column));
        }
        auto unique = std::make_unique<TOracleConstraint>();
        unique->ConstraintType = ctUnique;
        unique->ConstraintName = QStringLiteral("EMP_UK");
        unique->InTable = &Table;
        // The raw pointers are taken before ownership moves into the table's lists; the objects
        // stay where they are, so the pointers stay valid while Table lives.
        Unique = unique.get();
        Table.Constraints()->Add(std::move(unique));
        Index = AddIndex(Table, QStringLiteral("EMP_IX"));
        auto key = std::make_unique<TOracleForeignKey>();
        key->KeyName = QStringLiteral("EMP_FK");
        key->FKTable = &Table;
        Key = key.get();
        Table.ForeignKeys()->Add(std::move(key));
        auto trigger = std::make_unique<TOracleTrigger>();
        trigger->SetOwner(QStringLiteral("SCOTT"));
        trigger->SetName(QStringLiteral("EMP_TR"));
        trigger->OwnerName = QStringLiteral("EMP");
        trigger->Enabled = true;
        trigger->SetDefinition(QStringLiteral("TRIGGER EMP_TR BEFORE INSERT ON EMP\nBEGIN\n  NULL;\nEND;"));
        Trigger = trigger.get();
        Table.Triggers()->Add(std::move(trigger));
        // An empty owner name with OwnerType "Table" files the comment on the table itself.
        Table.Properties()->Add(Comment(QStringLiteral("Table"), QString(), QStringLiteral("EMP"),
                                        QStringLiteral("Staff")));
        Table.Properties()->Add(Comment(QStringLiteral("Column"), QStringLiteral("ENAME"), QStringLiteral("EMP"),
                                        QStringLiteral("Family name")));
        // Oracle has no comments on indexes: one filed under an index's
        // name (a SQL Server description, say) writes nothing.
        Table.Properties()->Add(Comment(QStringLiteral("Index"), QStringLiteral("EMP_IX"), QStringLiteral("EMP"),
                                        QStringLiteral("Filed under the index")));

        View.SetOwner(QStringLiteral("SCOTT"));
        View.SetName(QStringLiteral("EMP_V"));
        View.SetDefinition(QStringLiteral("SELECT EMPNO FROM EMP"));
        // The view gets an index of its own through the same helper, with the same single EMPNO
        // column.
        ViewIndex = AddIndex(View, QStringLiteral("EMP_V_IX"));
        // Filed as a column comment under the view index's name; the comment test expects it to
        // come out as COMMENT ON COLUMN ... "EMP_V_IX".
        View.Properties()->Add(Comment(QStringLiteral("Column"), QStringLiteral("EMP_V_IX"), QStringLiteral("EMP_V"),
                                       QStringLiteral("Of the view's index")));
        View.Properties()->Add(Comment(QStringLiteral("Column"), QStringLiteral("EMPNO"), QStringLiteral("EMP_V"),
                                       QStringLiteral("Of the view's column")));
    }

    // Works for any owner that has an Indexes() list and a type InTableView can point to; each
    // index has one EMPNO column, and the returned pointer stays valid after the owner takes the
    // object.
    template <class TOwner>
    static TOracleIndex* AddIndex(TOwner& Owner, const QString& Name)
    {
        auto index = std::make_unique<TOracleIndex>();
        index->IndexType = itIndex;
        index->SetIndexName(Name);
        index->IndexOwner = QStringLiteral("SCOTT");
        index->InTableView = &Owner;
        index->Logging = true;
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(QStringLiteral("EMPNO"));
        index->Columns()->Add(std::move(column));
        TOracleIndex* made = index.get();
        Owner.Indexes()->Add(std::move(index));
        return made;
    }

    // Everything the manager has written so far, across all its script lists, as one string.
    QString Text() const { return Manager.AllScriptsAsText(); }

    TOptions Options;
    std::unique_ptr<TBaseList> Dependents = TScriptTestObjects::NewDependentList();
    TOracle10Schema Schema;
    // The manager gets the source schema and no target schema; declared after Schema and Options,
    // so both already exist when its initializer runs.
    TOracleScriptManager Manager{&Schema, nullptr, true};
    TOracleTable Table;
    TOracleView View;
    TOracleConstraint* Unique = nullptr;
    TOracleIndex* Index = nullptr;
    TOracleIndex* ViewIndex = nullptr;
    TOracleForeignKey* Key = nullptr;
    TOracleTrigger* Trigger = nullptr;
};

// ---------------------------------------------------------------------------
// Comments

TEST_F(OracleManagerTextsTest, APartGetsOnlyTheCommentsFiledUnderItsNameHeadedByTheirProgressLine)
{
    struct Case {
        const char* Label;
        TBasicObject* Part;
        QString Expected;
    };
    // With hmAsPrint, the progress line is written as a REM row; the expected heading shows it
    // preceded by "\n" and a blank row.
    Manager.ScriptHintMode = hmAsPrint;
    const QString heading = QStringLiteral("\n\r\nREM Creating Comments\r\n");
    for (const Case& c : {
             // Item 1 is ENAME, the second column, whose comment is the table's only column
             // comment.
             Case{"column", Table.Columns()->ItemAs<TOracleColumn>(1),
                  heading + "COMMENT ON COLUMN \"SCOTT\".\"EMP\".\"ENAME\" IS 'Family name';\r\n"},
             // A comment that writes no row gets no progress line either.
             Case{"index", Index, QString()},
             // The view's index has no list of its own: the view's comment
             // under the index's name is its comment.
             Case{"index of a view", ViewIndex,
                  heading + "COMMENT ON COLUMN \"SCOTT\".\"EMP_V\".\"EMP_V_IX\" IS 'Of the view''s index';\r\n"},
             Case{"constraint without comments", Unique, QString()},
             Case{"foreign key without comments", Key, QString()},
         }) {
        SCOPED_TRACE(c.Label);
        // Clearing before each case leaves only that case's rows in Text().
        Manager.ClearAllScripts();
        // The call always returns empty text; whatever it produces goes into the manager's lists,
        // which the next line checks.
        EXPECT_EQ(Manager.Describe_CreateAllExtProps(c.Part), QString());
        EXPECT_EQ(Text(), c.Expected);
    }
}

TEST_F(OracleManagerTextsTest, AWholeTableGetsAllItsCommentsAfterOneProgressLine)
{
    // For the whole table, one heading comes first, then a separator row, then the table comment
    // and the ENAME comment; the index comment adds nothing.
    Manager.ScriptHintMode = hmAsPrint;
    Manager.Describe_CreateAllExtProps(&Table);
    EXPECT_EQ(Text(), "\n\r\nREM Creating Comments\r\n\n\r\n"
                      "COMMENT ON TABLE \"SCOTT\".\"EMP\" IS 'Staff';\r\n"
                      "COMMENT ON COLUMN \"SCOTT\".\"EMP\".\"ENAME\" IS 'Family name';\r\n");
    Manager.ClearAllScripts();
    // Comments that give no statement leave no separator and no progress
    // line behind.
    TOracleTable bare;
    bare.Properties()->Add(Comment(QStringLiteral("Index"), QStringLiteral("X_IX"), QStringLiteral("X"),
                                   QStringLiteral("Of an index")));
    // A table whose only comment is filed under an index and a null object both leave the lists
    // empty.
    Manager.Describe_CreateAllExtProps(&bare);
    Manager.Describe_CreateAllExtProps(nullptr);
    EXPECT_EQ(Text(), "");
}

TEST_F(OracleManagerTextsTest, DroppingAnIndexThatIsCreatedAgainBringsBackItsComment)
{
    // An item whose source and target are both the index on EMP; with no create action, Describe
    // only drops it.
    TDependItem item(Index, &Table, Index, &Table, false);
    item.DropAction = tdDropIndex;
    item.CreateAction = tdNone;
    Manager.Describe(&item, true);
    EXPECT_TRUE(Text().contains("DROP INDEX \"SCOTT\".\"EMP_IX\";")) << Text().toStdString();
    // A drop alone queues nothing to be re-created.
    EXPECT_EQ(Dependents->Count(), 0);

    // Once the item also creates the index again, Describe queues exactly one dependent item: the
    // table's comment filed under EMP_IX, with EMP as its table.
    item.CreateAction = tdCreateTableItem;
    Manager.Describe(&item, true);
    ASSERT_EQ(Dependents->Count(), 1);
    const auto* redo = Dependents->ItemAs<TDependItem>(0);
    EXPECT_EQ(redo->CreateAction, tdCreateTableItem);
    EXPECT_EQ(redo->SrcDepend, Table.GetExtendedProperty(QStringLiteral("EMP_IX")));
    EXPECT_EQ(redo->SrcTable, &Table);
}

// ---------------------------------------------------------------------------
// Steps of one object

struct StepCase {
    const char* Label;
    TDescription Step;
    const char* Object;   // "table", "view", "trigger", "key", "index"
    const char* Expected; // a text the manager's lists hold; "" for none
    bool Raises = false;
};

// gtest calls this to show a failing parameter by its label instead of dumping the struct's bytes.
void PrintTo(const StepCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class OracleStepTest : public OracleManagerTextsTest, public ::testing::WithParamInterface<StepCase> {
protected:
    // Names other than "view", "trigger", "key" and "index", "table" among them, give the
    // fixture's table.
    TBasicObject* ObjectOf(const char* Name)
    {
        const QString name = QString::fromLatin1(Name);
        if (name == u"view") {
            return &View;
        }
        if (name == u"trigger") {
            return Trigger;
        }
        if (name == u"key") {
            return Key;
        }
        if (name == u"index") {
            return Index;
        }
        return &Table;
    }
};

TEST_P(OracleStepTest, WritesItsTextOrRaises)
{
    const StepCase& c = GetParam();
    TBasicObject* object = ObjectOf(c.Object);
    if (c.Raises) {
        try {
            Manager.Describe(object, c.Step);
            FAIL() << "no raise";
        } catch (const EScriptError& error) {
            // The message is "No Description found " followed by GetDescriptionName of the step.
            EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("No Description found ") + GetDescriptionName(c.Step));
        }
        return;
    }
    const QString returned = Manager.Describe(object, c.Step);
    const QString expected = QString::fromUtf8(c.Expected);
    // Some steps return their text and others write it into the manager's lists, so both are
    // joined before the search.
    const QString written = returned + Text();
    if (expected.isEmpty()) {
        EXPECT_EQ(written, "");
        EXPECT_EQ(Dependents->Count(), 0);
    } else {
        EXPECT_TRUE(written.contains(expected)) << written.toStdString();
    }
}

// The name generator uses each Label as the test name, so labels must stay unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, OracleStepTest,
    ::testing::Values(
        StepCase{"DropView", tdDropView, "view", "DROP VIEW \"SCOTT\".\"EMP_V\";"},
        StepCase{"DropTable", tdDropTable, "table", "DROP TABLE \"SCOTT\".\"EMP\""},
        StepCase{"DropAllIndexes", tdDropAllIndexes, "table", "DROP INDEX \"SCOTT\".\"EMP_IX\";"},
        StepCase{"DropRefFK", tdDropRefFK, "key", "ALTER TABLE \"SCOTT\".\"EMP\" DROP CONSTRAINT"},
        StepCase{"DropAllTriggers", tdDropAllTriggers, "table", "DROP TRIGGER \"SCOTT\".\"EMP_TR\";"},
        StepCase{"DisableTrigger", tdDisableTrigger, "trigger", "ALTER TRIGGER \"SCOTT\".\"EMP_TR\" DISABLE;"},
        StepCase{"EnableTrigger", tdEnableTrigger, "trigger", "ALTER TRIGGER \"SCOTT\".\"EMP_TR\" ENABLE;"},
        StepCase{"CreateExtProps", tdCreateExtProps, "table", "COMMENT ON TABLE \"SCOTT\".\"EMP\" IS 'Staff';"},
        StepCase{"CreateAllIndexes", tdCreateAllIndexes, "table", "REM Recreating index for SCOTT.EMP"},
        StepCase{"Select", tdSelect, "table", "\"EMPNO\""},
        StepCase{"IndexCompareInfo", tdIndexCompareInfo, "index", "\"SCOTT\".\"EMP_IX\" ON \"SCOTT\".\"EMP\" (EMPNO)"},
        StepCase{"AlterAuth", tdAlterAuth, "table", ""},
        StepCase{"StopDDLTrigger", tdStopDDLTrigger, "trigger", ""},
        StepCase{"StartDDLTrigger", tdStartDDLTrigger, "trigger", ""},
        StepCase{"DropAllProps", tdDropAllProps, "table", ""},
        StepCase{"Comment", tdComment, "table", ""},
        StepCase{"FKCompareInfo", tdFKCompareInfo, "key", ""},
        StepCase{"CreateColumn", tdCreateColumn, "table", "", true},
        StepCase{"AlterTableItem", tdAlterTableItem, "table", "", true},
        StepCase{"CreateSequence", tdCreateSequence, "table", "", true}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(OracleManagerTextsTest, IndexCompareTextIsInlineAndOnlyForIndexes)
{
    // The index's compare text is returned inline: it names EMP_IX and holds no REM rows.
    const QString text = Manager.DescribeIndexCompareInfo(Index);
    EXPECT_TRUE(text.contains("EMP_IX")) << text.toStdString();
    EXPECT_FALSE(text.contains("REM ")) << text.toStdString();
    // A second call returns the same text, so nothing builds up between calls.
    EXPECT_EQ(Manager.DescribeIndexCompareInfo(Index), text);
    try {
        // Any object that is not an index throws EScriptError with this exact message.
        Manager.DescribeIndexCompareInfo(&Table);
        FAIL() << "no raise";
    } catch (const EScriptError& error) {
        EXPECT_STREQ(error.what(), "cannot use DescribeIndexInfo on a non Index");
    }
}

TEST_F(OracleManagerTextsTest, ViewProcedureAndSelectTextsAnswerOnlyForTheirKind)
{
    TOracleStoredProcedure procedure;
    procedure.SetOwner(QStringLiteral("SCOTT"));
    procedure.SetName(QStringLiteral("P"));
    procedure.SetDefinition(QStringLiteral("PROCEDURE P IS\nBEGIN\n  NULL;\nEND;"));
    // The view text carries the stored definition, and the procedure text carries the procedure
    // body.
    EXPECT_TRUE(Manager.DescribeView(&View).contains("SELECT EMPNO FROM EMP")) << Manager.DescribeView(&View).toStdString();
    EXPECT_TRUE(Manager.DescribeProcedure(&procedure).contains("PROCEDURE P IS"));
    const QString select = Manager.DescribeSelect(&Table);
    EXPECT_TRUE(select.contains("\"EMPNO\"") && select.contains("\"ENAME\"")) << select.toStdString();
    // The select text lists the quoted column names and leaves out their data types.
    EXPECT_FALSE(select.contains("NUMBER")) << select.toStdString();
    // An object of the wrong kind, including null, gives empty text from the view and procedure
    // calls, and a view gives none from the select call.
    for (TBasicObject* other : std::initializer_list<TBasicObject*>{&Table, Index, nullptr}) {
        EXPECT_EQ(Manager.DescribeView(other), "");
        EXPECT_EQ(Manager.DescribeProcedure(other), "");
    }
    EXPECT_EQ(Manager.DescribeSelect(&View), "");
    // None of these calls writes into the manager's lists.
    EXPECT_EQ(Text(), "");
}

TEST_F(OracleManagerTextsTest, IdentitySwitchesWriteNoRow)
{
    for (TDescDataAction action : {ddaSetIdentON, ddaSetIdentOFF}) {
        // Both identity switches return empty text for an Oracle table and add no row to the
        // script.
        EXPECT_EQ(Manager.Describe_DataAction(&Table, action), "");
    }
    EXPECT_EQ(Manager.Script().Count(), 0);
}

// ---------------------------------------------------------------------------
// Script header

struct HeaderCase {
    const char* Label;
    // False builds the manager without a target schema, so Server and Database are then unused.
    bool WithTarget;
    const char* Server;
    const char* Database;
    const char* Expected;
};

void PrintTo(const HeaderCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

// Unlike the fixture tests, each case builds its own options, schemas and manager.
class OracleHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

// The header the options give by default, with the target's names as far
// as they are known.
TEST_P(OracleHeaderTest, NamesTheTargetAsFarAsItIsKnown)
{
    const HeaderCase& c = GetParam();
    TOptions options;
    options.SetOptionsType(otOraComp);
    options.GetScriptOptions()->AddHeaderComments = true;
    // The header template uses three placeholders, and the expected texts show the all-caps
    // %APPLYSERVER% replaced the same way as %ApplyServer%.
    options.GetScriptOptions()->Comments = QStringLiteral("Synchronization script for %ApplyServer%.%ApplyDatabase%\r\n"
                                                          "Please backup %ApplyDatabase% before executing this script\r\n"
                                                          "Server %APPLYSERVER%");
    TOracle10Schema source;
    TOracle10Schema target;
    target.ServerName = QString::fromUtf8(c.Server);
    target.DatabaseName = QString::fromUtf8(c.Database);
    TOracleScriptManager manager(&source, c.WithTarget ? &target : nullptr, true);
    manager.SetOptions(&options);
    const QString start = manager.Describe_Start();
    // Only the text ahead of the first start setting is compared; QString::left with -1 would
    // return the whole text if that setting were missing.
    EXPECT_EQ(start.left(start.indexOf(QStringLiteral("SET ECHO ON;"))), QString::fromUtf8(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OracleHeaderTest,
    ::testing::Values(
        HeaderCase{"BothNames", true, "prod", "ORCL",
                   "-- Synchronization script for prod.ORCL\r\n-- Please backup ORCL before executing this script\r\n"
                   "-- Server prod\r\n"},
        HeaderCase{"ServerOnly", true, "prod", "",
                   "-- Synchronization script for prod\r\n"
                   "-- Please backup the target database before executing this script\r\n-- Server prod\r\n"},
        HeaderCase{"DatabaseOnly", true, "", "ORCL",
                   "-- Synchronization script for ORCL\r\n-- Please backup ORCL before executing this script\r\n"
                   "-- Server the target server\r\n"},
        HeaderCase{"NoNames", true, "", "",
                   "-- Synchronization script for the target database\r\n"
                   "-- Please backup the target database before executing this script\r\n"
                   "-- Server the target server\r\n"},
        HeaderCase{"NoTarget", false, "", "",
                   "-- Synchronization script for the target database\r\n"
                   "-- Please backup the target database before executing this script\r\n"
                   "-- Server the target server\r\n"}),
    [](const auto& Info) { return std::string(Info.param.Label); });

} // namespace

}  // namespace ora_script_manager_texts_test
