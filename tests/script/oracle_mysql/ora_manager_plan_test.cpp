// A plan of hand-made items written by the Oracle manager through the
// assembly, against a reviewed script.

#include "script/oracle_mysql/ora_mysql_script_managers.h"

#include "core/qstring_printer.h"
#include "model/constraint_col.h"
#include "model/list_helpers.h"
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
#include "ora_golden.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/depender.h"

#include <gtest/gtest.h>

namespace ora_manager_plan_test {

namespace {

// Fixture that gives each test an Oracle compare options set, a dependents list, two empty Oracle
// 11 schemas and a script manager over them. Manager is declared after Source, Target and
// Dependents, so it is built only once the schemas it points at exist. The constructor body then
// runs on the finished manager.
class OracleManagerPlanTest : public ::testing::Test {
protected:
    // Fixes every option the golden script depends on. Owners are compared, attributes and
    // statistics are ignored, index and constraint names are kept, and header comments are off.
    // The reference dynamic_cast throws std::bad_cast if the compare options are not Oracle ones.
    // Scripter mode with hmAsPrint hints must match how manager_plan.sql was written.
    OracleManagerPlanTest()
    {
        Options.SetOptionsType(otOraComp);
        auto& compare = dynamic_cast<TOraCompareOptions&>(*Options.GetCompareOptions());
        compare.IgnoreOwners = false;
        compare.IgnoreAttributes = true;
        Options.GetTableOptions()->IgnoreStatistics = true;
        Options.GetTableOptions()->IgnoreIndexAndConstraintNames = false;
        Options.GetScriptOptions()->AddHeaderComments = false;
        Manager.SetOptions(&Options);
        Manager.SetDependentList(Dependents.get());
        Manager.GenScriptMode = gsmScripter;
        Manager.ScriptHintMode = hmAsPrint;
    }

    // Creates an HR table with logging on and hands it to the schema's table list. The returned
    // raw pointer is valid only as long as that schema lives.
    static TOracleTable* NewTable(TOracleSchema& Schema, const QString& Name)
    {
        auto table = std::make_unique<TOracleTable>();
        table->SetOwner(QStringLiteral("HR"));
        table->SetName(Name);
        table->Logging = true;
        TOracleTable* made = table.get();
        Schema.Tables()->Add(std::move(table));
        return made;
    }

    // Appends a column at position Count()+1, so the first column gets 1 and the third gets 3. A
    // Size of 0 or less leaves the raw size unset, as for a bare NUMBER. BaseType is the
    // lower-cased type, so "VARCHAR2" gives "varchar2". Keep starts true and TargetName equals the
    // name; a caller clears Keep for a column the rebuild must not fill from the old table.
    static TOracleColumn* AddColumn(TOracleTable& Table, const QString& Name, const QString& Type, int Size,
                                    bool Nullable)
    {
        auto column = std::make_unique<TOracleColumn>();
        column->SetColName(Name);
        column->DataType = Type;
        column->BaseType = Type.toLower();
        if (Size > 0) {
            column->SetRawSize(Size);
        }
        column->Nullable = Nullable;
        column->InTable = &Table;
        column->TargetName = Name;
        column->Keep = true;
        column->SetColPos(Table.Columns()->Count() + 1);
        TOracleColumn* made = column.get();
        Table.Columns()->Add(std::move(column));
        return made;
    }

    // Builds a one-column constraint whose index has the constraint's name and the table's owner.
    // The table's constraint list takes ownership.
    static TOracleConstraint* AddKey(TOracleTable& Table, const QString& Name, TConstraintType Type,
                                     const QString& Column)
    {
        auto key = std::make_unique<TOracleConstraint>();
        key->ConstraintType = Type;
        key->ConstraintName = Name;
        key->IndexName = Name;
        key->IndexOwner = Table.Owner();
        key->InTable = &Table;
        key->Validated = true;
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(Column);
        key->Columns()->Add(std::move(column));
        TOracleConstraint* made = key.get();
        Table.Constraints()->Add(std::move(key));
        return made;
    }

    // Attaches a comment to the table itself when Column is empty, otherwise to that column.
    // Parent name and owner come from the table.
    static void AddComment(TOracleTable& Table, const QString& Column, const QString& Text)
    {
        auto comment = std::make_unique<TOracleExtendedProperty>();
        comment->SetParent(Table.Name());
        comment->SetParentOwner(Table.Owner());
        comment->SetParentType(QStringLiteral("Table"));
        comment->SetOwnerType(Column.isEmpty() ? QStringLiteral("Table") : QStringLiteral("Column"));
        comment->SetOwnerName(Column);
        comment->SetPropValue(Text);
        Table.Properties()->Add(std::move(comment));
    }

    TOptions Options;
    // Owned by the fixture; the manager gets only the raw pointer, so this list must outlive
    // Manager's use of it.
    std::unique_ptr<TBaseList> Dependents = MakeList<TDependItem>("Dependents");
    TOracle11Schema Source;
    TOracle11Schema Target;
    TOracleScriptManager Manager{&Source, &Target, true};
};

// A created table with its keys, a foreign key to itself and comments; a dropped
// view; a replaced procedure; a table rebuilt with the columns it keeps; a
// trigger switched off around the rebuild and set back on after it.
TEST_F(OracleManagerPlanTest, ThePlanGivesTheReviewedScript)
{
    // EMP is the table that is rebuilt; BONUS below is its new column and EMP_TR its enabled
    // trigger.
    TOracleTable* emp = NewTable(Source, QStringLiteral("EMP"));
    AddColumn(*emp, QStringLiteral("EMPNO"), QStringLiteral("NUMBER"), 0, false);
    AddColumn(*emp, QStringLiteral("ENAME"), QStringLiteral("VARCHAR2"), 30, true);
    // A new column: nothing of the old table is copied into it.
    TOracleColumn* added = AddColumn(*emp, QStringLiteral("BONUS"), QStringLiteral("NUMBER"), 0, true);
    added->Keep = false;
    // The trigger stays enabled in the model; the disable and enable around the rebuild come only
    // from the queued pair further down.
    auto trigger = std::make_unique<TOracleTrigger>();
    trigger->SetOwner(QStringLiteral("HR"));
    trigger->SetName(QStringLiteral("EMP_TR"));
    trigger->OwnerName = QStringLiteral("EMP");
    trigger->Enabled = true;
    trigger->SetDefinition(QStringLiteral("TRIGGER EMP_TR BEFORE INSERT ON EMP\nBEGIN\n  NULL;\nEND;"));
    TOracleTrigger* empTrigger = trigger.get();
    emp->Triggers()->Add(std::move(trigger));

    // DEPT is the table that is created. It carries a primary key, a unique key on a lower-case
    // column, a foreign key to itself and two comments.
    TOracleTable* dept = NewTable(Source, QStringLiteral("DEPT"));
    AddColumn(*dept, QStringLiteral("DEPTNO"), QStringLiteral("NUMBER"), 0, false);
    // The lower-case name is kept exactly as given, so the golden script shows how such a column
    // and the unique key and comment naming it are written.
    AddColumn(*dept, QStringLiteral("dname"), QStringLiteral("VARCHAR2"), 40, true);
    AddColumn(*dept, QStringLiteral("PARENT"), QStringLiteral("NUMBER"), 0, true);
    AddKey(*dept, QStringLiteral("DEPT_PK"), ctPrimary, QStringLiteral("DEPTNO"));
    AddKey(*dept, QStringLiteral("DEPT_NAME_UK"), ctUnique, QStringLiteral("dname"));
    // Self-reference: FKTable and RefTable are both DEPT, so PARENT points at DEPTNO in the same
    // table.
    auto key = std::make_unique<TOracleForeignKey>();
    key->KeyName = QStringLiteral("DEPT_PARENT_FK");
    key->FKTable = dept;
    key->RefTable = dept;
    key->RefTableName = QStringLiteral("DEPT");
    key->RefTableOwner = QStringLiteral("HR");
    key->Validated = true;
    auto fkColumn = std::make_unique<TConstraintCol>();
    fkColumn->SetColName(QStringLiteral("PARENT"));
    key->Columns()->Add(std::move(fkColumn));
    auto refColumn = std::make_unique<TConstraintCol>();
    refColumn->SetColName(QStringLiteral("DEPTNO"));
    key->References()->Add(std::move(refColumn));
    dept->ForeignKeys()->Add(std::move(key));
    // An empty QString makes this the table-level comment; the next call comments the dname
    // column.
    AddComment(*dept, QString(), QStringLiteral("Departments"));
    AddComment(*dept, QStringLiteral("dname"), QStringLiteral("The name's display form"));

    // The view and both procedures live on the stack and are in neither schema; they reach the
    // manager only through the calls below.
    TOracleView view;
    view.SetOwner(QStringLiteral("HR"));
    view.SetName(QStringLiteral("OLD_V"));
    // Target and source procedure share owner and name, so the pair below drops and recreates one
    // RAISE_PAY.
    TOracleStoredProcedure target;
    target.SetOwner(QStringLiteral("HR"));
    target.SetName(QStringLiteral("RAISE_PAY"));
    TOracleStoredProcedure procedure;
    procedure.SetOwner(QStringLiteral("HR"));
    procedure.SetName(QStringLiteral("RAISE_PAY"));
    procedure.SetDefinition(
        QStringLiteral("PROCEDURE RAISE_PAY (P_EMPNO NUMBER) IS\nBEGIN\n  UPDATE EMP SET SAL = SAL * 1.1 WHERE EMPNO = P_EMPNO;\nEND;"));

    Manager.NewCreateScript(dept, nullptr, tdCreateObject);
    Manager.NewDropScript(&view, nullptr, tdDropView);
    // The procedure pairs a drop of the target with a create of the new definition.
    Manager.NewScript(&procedure, nullptr, &target, nullptr, tdDropObject, tdCreateSPLItem, false);
    // The trigger and table are passed as both source and target, so the disable and enable
    // bracket the same trigger. Queued before the rebuild, the pair brackets it in the golden
    // script.
    Manager.NewScript(empTrigger, emp, empTrigger, emp, tdDisableTrigger, tdEnableTrigger, false);
    Manager.NewCreateScript(emp, nullptr, tdRecreateTable);
    // Turns the queued items into text. It must follow every New* call and come before
    // AllScriptsAsText, which only reads what this produced.
    Manager.GoMakeScripts();
    // Framed as the engine frames it: the start and end texts are rows.
    const QString script = Manager.Describe_Start() + QStringLiteral("\r\n") + Manager.AllScriptsAsText() +
                           Manager.Describe_End() + QStringLiteral("\r\n");
    // The whole framed text must equal manager_plan.sql; any change to order, spacing or line ends
    // fails here.
    EXPECT_TRUE(MatchesOraGolden(script, QStringLiteral("manager_plan.sql")));
}

} // namespace

}  // namespace ora_manager_plan_test
