#pragma once

#include "script/base_script.h"
#include "script/dialect_manager.h"
#include "script/oracle_mysql/mysql_script_manager.h"

#include <memory>

class TBaseList;

// The Oracle script manager: an Oracle script has no transaction frame, so
// its transaction writers give nothing.
class TOracleScriptManager : public TDialectScriptManager {
    Q_GADGET

public:
    // Throws EScriptError when the source schema is not an Oracle schema.
    TOracleScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource);
    ~TOracleScriptManager() override;

    // The script kinds of the factory: 0 table, 1 column, 3 procedure, 5
    // view, 6 function, 7 trigger, 8 the class the object names
    // (ScriptClass), 9 the plain Oracle script. Any other kind raises.
    // The script gets the manager's options, modes, lists and hint flags.
    std::unique_ptr<TBaseScript> CreateScriptObject(TBasicObject* Object, int Kind);
    // The script of the class the object names; nullptr for an object that
    // is not a TBaseObject or names no registered class.
    std::unique_ptr<TBaseScript> CreateScriptByClass(TBasicObject* Object);

    using TDialectScriptManager::Describe;
    // One object's text for one step; a step without an Oracle writer
    // raises "No Description found " with the step's name.
    QString Describe(TBasicObject* SchemaObject, TDescription Description) override;
    // One half of a plan item.
    QString Describe(TDependItem* DependItem, bool IsDrop) override;
    // The definition text of one object (FillDefinitions, the views):
    // tables through DescribeTable, every other object through DescribeStd.
    // Leaves BasicMode on.
    QString Describe(TBasicObject* SchemaObject) override;
    QString DescribeTable(TBasicObject* SchemaObject) override;
    QString DescribeView(TBasicObject* SchemaObject) override;
    QString DescribeProcedure(TBasicObject* SchemaObject) override;
    // The table's column list as a select list; empty for anything else.
    QString DescribeSelect(TBasicObject* SchemaObject) override;
    // The index as the compare sees it (inline, no progress line); raises
    // for anything but an Oracle index.
    QString DescribeIndexCompareInfo(TBasicObject* SchemaObject) override;
    // Oracle switches no identity: the object's script writes nothing.
    QString Describe_DataAction(TBasicObject* SchemaObject, TDescDataAction DataAction) override;
    // Column texts through the column script; a column of another dialect
    // keeps the base answers.
    QString DescribeDataType(TBasicObject* SchemaObject) override;
    QString DescribeSelectColumn(TBasicObject* SchemaObject, bool Raw) override;
    QString DescribeCompareInfo(TBasicObject* SchemaObject) override;
    // The CREATE text of any object by the script of its class.
    QString DescribeStd(TBasicObject* SchemaObject);
    QString Describe_CreateDB(const QString& Details) override;

    // Whole objects: created, dropped, replaced.
    void DescribeScriptAsCreate(TBasicObject* SchemaObject, bool AddNewScriptItems) override;
    void DescribeScriptAsCreate(TBasicObject* SchemaObject, TBasicObject* SchemaParent,
                                bool AddNewScriptItems) override;
    void DescribeScriptAsDrop(TBasicObject* TargetSchemaObject) override;
    void DescribeScriptAsDropCreate(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject) override;
    QString Describe_CreateAllFks(TBasicObject* SchemaObject) override;
    void DescribeTableCreate(TBasicObject* Table, bool AddNewScriptItems);
    void DescribeTableDrop(TBasicObject* Table);
    void DescribeStdCreate(TBasicObject* SchemaObject);
    void DescribeStdDrop(TBasicObject* SchemaObject);
    // Replaces a view or code object with its CREATE OR REPLACE text,
    // alters a materialized view, writes any other object whole again.
    void DescribeStdAlter(TBasicObject* Source, TBasicObject* Target);
    // Rebuilds the table with a copy of its kept columns (Keep, TargetName)
    // from the existing table TargetTable (Table itself when not given).
    void DescribeRecreateTable(TBasicObject* Table, TBasicObject* TargetTable = nullptr);
    QString DescribeRefreshObject(TBasicObject* SchemaObject);

    // Foreign keys, checks, comments and grants.
    bool DescribeDropAllFKs(TBasicObject* Table) override;
    QString DescribeDropFK(TBasicObject* SchemaObject) override;
    QString DescribeCreateFK(TBasicObject* SchemaObject) override;
    QString DescribeCreateChecks(TBasicObject* SchemaObject) override;
    void DescribeExtPropsAndPerms(TBasicObject* SchemaObject) override;
    QString Describe_CreateAllExtProps(TBasicObject* SchemaObject) override;
    void DescribePermScript(TBasicObject* SchemaObject, TBasicObject* Permission, TScriptMode Mode) override;
    void DescribePropsScript(TBasicObject* SchemaObject, TBasicObject* ExtProperty, TScriptMode Mode) override;
    QString DescribeCommonAlter(TBasicObject* SchemaObject);

    // Triggers of a table or view: created (as new items in scripter
    // mode), dropped, disabled and set back to their own state.
    QString DescribeTriggers(TBasicObject* SchemaObject) override;
    QString DescribeDropAllTriggers(TBasicObject* SchemaObject) override;
    QString DescribeTriggerDrop(TBasicObject* Trigger);
    void DescribeTriggerDisable(TBasicObject* Trigger);
    void DescribeTriggerEnable(TBasicObject* Trigger);

    // Indexes of a table or view. Dropping all of them drops the XML
    // indexes first, then disables each constraint entry by its own name
    // and drops each other index; a primary-key index stays.
    QString DescribeDropAllIndexes(TBasicObject* SchemaObject) override;
    QString DescribeCreateAllIndexes(TBasicObject* SchemaObject) override;
    QString DescribeIndexDrop(TBasicObject* Index);
    // ALTER TABLE ... MODIFY CONSTRAINT name DISABLE for the constraint
    // passed; the text of the manager's first three lists.
    QString DescribeConstraintDisable(TBasicObject* Constraint);

    // Items of a table or of another object: a column, key, index,
    // constraint, trigger, comment or grant. A class without a writer
    // leaves an error row in the script and an esBad alert.
    using TDialectScriptManager::DescribeRawObjectItemScript;
    using TDialectScriptManager::DescribeRawTableItemScript;
    void DescribeRawTableItemScript(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject,
                                    TBasicObject* SourceTableObject, TBasicObject* TargetTableObject, TScriptMode Mode,
                                    TDescription Action, bool ItRedo);
    void DescribeRawObjectItemScript(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject,
                                     TBasicObject* SourceParentObject, TBasicObject* TargetParentObject,
                                     TScriptMode Mode, TDescription Action);
    // A create item for the comment of an index or constraint of Parent,
    // so that a comment dropped with its item is written again.
    void RecreateItemExtProp(TBasicObject* Item, TBasicObject* Parent);
    QString DescribeConstraintDrop(TBasicObject* Constraint);
    // The column changes of the alter list, grouped by table and action;
    // consumes the list.
    void DescribeTableItems(TBaseList* Alter, TBaseObject* SourceTable, TBaseObject* TargetTable) override;
    void DescribeTableColumnAlter(TBasicObject* SourceColObject, TBasicObject* TargetColObject, TBasicObject* SrcTable,
                                  TBasicObject* TgtTable, int DiffList);
    bool ColumnTypeChanged(const TColumn* Source, const TColumn* Target) override;
    int GetColumnChanges(const TColumn* Source, const TColumn* Target) override;
    QString Describe_AlterUDT(TDependItem* Item, bool AsCreate);
    QString Describe_AlterXML(TBasicObject* SchemaObject, TBasicObject* XMLObject, bool AsCreate);
    QString DescribeCreateTableItem(TBasicObject* SchemaObject);

    QString Describe_Start() override;
    QString Describe_End() override;
    QString Describe_Start_Trans(bool ChangeState) override;
    QString Describe_End_Trans(bool TheLast, bool ChangeState) override;
    QString Describe_Top_Running_Trans(bool ChangeState) override;

    TBaseList* SourceSBList() const { return FSourceSBList.get(); }
    TBaseList* TargetSBList() const { return FTargetSBList.get(); }

private:
    // The flags of a script that writes one object's whole text.
    void PrepareStdScript(TBaseScript& Script) const;
    // The text of a script described as a whole.
    QString DescribedText(TBaseScript& Script);
    // A script that writes one statement about a part of an object.
    std::unique_ptr<TBaseScript> FragmentScript(TBasicObject* Object, int Kind);
    QString FirstListsText() const;
    // Writes the first group of the sorted alter list and frees it.
    void DescribeTableItemGroup(TBaseList& Alter);
    // An error row of the script, raised as an alert as well.
    void ScriptErrorRow(const QString& Text);
    // The flags of a script that writes one item of a plan.
    void PrepareItemScript(TBaseScript& Script) const;
    // The flags of a script that writes a drop.
    static void PrepareDropScript(TBaseScript& Script);

    std::unique_ptr<TBaseList> FSourceSBList;
    std::unique_ptr<TBaseList> FTargetSBList;
};
