#pragma once

#include "script/dialect_manager.h"

#include <QSet>

#include <memory>

class TBaseObject;
class TBaseTable;
class TColumn;
class TMySQLIndex;
class TMySQLScript;
class TMySQLTableScript;

// The MySQL script manager. It writes no statement itself: for every request
// it makes the MySQL script object of the model object (the factory), sets
// that script's switches (the presets), lets it write and copies its lists
// into the manager's five output lists or returns its text. It serves the
// definition texts of a loaded schema, the steps of a synchronisation
// script (one writer per step, as tables in mysql_script_manager.cpp), the
// grouped column changes and the items of tables and other objects
// (mysql_script_manager_items.cpp), and the whole-script texts.
//
// A view, routine or trigger whose definition could not be read is never
// written from its empty text: its create or alter becomes a comment and an
// alert, and the drop of its target counterpart is left out with it.
class TMySQLScriptManager : public TDialectScriptManager {
    Q_GADGET

public:
    // Throws EScriptError when the source schema is not a MySQL schema.
    TMySQLScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource);
    ~TMySQLScriptManager() override;

    // The factory: kinds 0 table, 1 column, 3 procedure, 5 view, 6 function,
    // 7 trigger, 8 the class the object names, 9 the plain script; any other
    // kind raises. The script has the manager's settings (factory preset).
    std::unique_ptr<TMySQLScript> CreateScriptObject(TBasicObject* SchemaObject, int Kind);
    // The script the object's class names, or nullptr when none is
    // registered (or the object is not a named object).
    std::unique_ptr<TMySQLScript> CreateScriptByClass(TBasicObject* SchemaObject);
    // The standard preset.
    void PrepareScript(TBaseScript& Script) const;

    // Entry points.
    using TDialectScriptManager::Describe;
    QString Describe(TBasicObject* SchemaObject, TDescription Description) override;
    QString Describe(TBasicObject* SchemaObject) override;
    QString Describe(TDependItem* DependItem, bool IsDrop) override;
    bool ColumnTypeChanged(const TColumn* Source, const TColumn* Target) override;
    int GetColumnChanges(const TColumn* Source, const TColumn* Target) override;
    bool GetDependentItems(TBasicObject* SchemaObject, TStringList& ADependList, bool IgnoreFK) override;

    // Whole-script texts.
    QString Describe_Start() override;
    QString Describe_End() override;
    QString Describe_CreateDB(const QString& Details) override;
    QString Describe_DataAction(TBasicObject* SchemaObject, TDescDataAction DataAction) override;

    // Per-kind writers.
    QString DescribeTable(TBasicObject* SchemaObject) override;
    QString DescribeDataType(TBasicObject* SchemaObject) override;
    QString DescribeComment(TBasicObject* SchemaObject) override;
    QString DescribeSelect(TBasicObject* SchemaObject) override;
    QString DescribeSelectColumn(TBasicObject* SchemaObject, bool Raw) override;
    QString DescribeView(TBasicObject* SchemaObject) override;
    QString DescribeProcedure(TBasicObject* SchemaObject) override;
    QString DescribeCompareInfo(TBasicObject* SchemaObject) override;
    QString DescribeIndexCompareInfo(TBasicObject* SchemaObject) override;
    QString DescribeFKCompareInfo(TBasicObject* SchemaObject) override;
    QString DescribeTriggers(TBasicObject* SchemaObject) override;
    QString DescribeDropAllTriggers(TBasicObject* SchemaObject) override;
    QString DescribeDropAllIndexes(TBasicObject* SchemaObject) override;
    bool DescribeDropAllFKs(TBasicObject* Table) override;
    QString DescribeCreateAllIndexes(TBasicObject* SchemaObject) override;
    QString DescribeDropFK(TBasicObject* SchemaObject) override;
    QString DescribeCreateFK(TBasicObject* SchemaObject) override;
    QString DescribeCreateChecks(TBasicObject* SchemaObject) override;
    void DescribeExtPropsAndPerms(TBasicObject* SchemaObject) override;

    // Writers of whole objects.
    void DescribeScriptAsCreate(TBasicObject* SchemaObject, bool AddNewScriptItems) override;
    void DescribeScriptAsCreate(TBasicObject* SchemaObject, TBasicObject* SchemaParent,
                                bool AddNewScriptItems) override;
    void DescribeScriptAsDrop(TBasicObject* TargetSchemaObject) override;
    void DescribeScriptAsDropCreate(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject) override;
    QString Describe_CreateAllFks(TBasicObject* SchemaObject) override;

    // The manager's own writers.
    QString DescribeFunction(TBasicObject* SchemaObject);
    QString DescribeTriggerText(TBasicObject* SchemaObject);
    // The definition text of a view, routine or trigger; empty for one whose
    // definition could not be read.
    QString DescribeStd(TBasicObject* SchemaObject);
    void DescribeConstraintDrop(TBasicObject* SchemaObject);
    QString DescribeIndexDrop(TBasicObject* SchemaObject);
    QString DescribeFullTextIndexDrop(TBasicObject* SchemaObject);
    QString DescribeTriggerDrop(TBasicObject* SchemaObject);
    void DescribeDDLTriggerState(TBasicObject* SchemaObject);
    void DescribeDropAllProps(TBasicObject* SchemaObject);
    // A column or index written on its own; a trigger, constraint or key
    // writes nothing here.
    QString DescribeCreateTableItem(TBasicObject* SchemaObject);

    // Items of tables and other objects, and the grouped column changes.
    using TDialectScriptManager::DescribeRawObjectItemScript;
    using TDialectScriptManager::DescribeRawTableItemScript;
    void DescribeRawTableItemScript(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject,
                                    TBasicObject* SourceTableObject, TBasicObject* TargetTableObject,
                                    TScriptMode Mode, TDescription Action, bool ItRedo);
    void DescribeRawObjectItemScript(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject,
                                     TBasicObject* SourceParentObject, TBasicObject* TargetParentObject,
                                     TScriptMode Mode, TDescription Action);
    // Writes the column changes of the alter list, grouped by table and
    // action, and empties the list.
    void DescribeTableItems(TBaseList* Alter, TBaseObject* SourceTable, TBaseObject* TargetTable) override;
    void DescribeTableColumnAlter(TBasicObject* SourceColObject, TBasicObject* TargetColObject,
                                  TBasicObject* SrcTable, TBasicObject* TgtTable, int DiffList);
    // A create item for the comment of a table item when the parent has an
    // extended property of the item's name.
    void RecreateItemExtProp(TBasicObject* Item, TBasicObject* Parent);

    // Writers of whole objects used by the dispatch.
    void DescribeTableCreate(TBasicObject* SchemaObject, bool AddNewScriptItems);
    void DescribeTableDrop(TBasicObject* SchemaObject);
    void DescribeStdCreate(TBasicObject* SchemaObject);
    void DescribeStdDrop(TBasicObject* SchemaObject);
    void DescribeStdAlter(TBasicObject* Source, TBasicObject* Target);
    // Recreates the table with its rows: the columns kept, each copied from
    // its target name.
    void DescribeRecreateTable(TBasicObject* Table, TBasicObject* TargetTable);
    QString DescribeCommonAlter(TBasicObject* SchemaObject);
    QString DescribeRefreshObject(TBasicObject* SchemaObject);

    bool ShownAllExtProps = false;
    bool ShownAllPerms = false;

private:
    // The objects already reported as not readable: an item is described
    // more than once while a script is assembled.
    QSet<const TBasicObject*> FUnreadableReported;

    // The item, drop and fragment presets.
    void ItemPreset(TMySQLScript& Script) const;
    void DropPreset(TMySQLScript& Script) const;
    void FragmentPreset(TMySQLScript& Script) const;
    void HintsByMode(TBaseScript& Script) const;
    // The table script (kind 0) of a table.
    std::unique_ptr<TMySQLTableScript> TableScript(TBasicObject* Table);
    // The plain script over the manager's schemas, for texts of no object.
    std::unique_ptr<TMySQLScript> PlainScript();
    // Writes the comment and the alert that stand for a view, routine or
    // trigger whose definition could not be read; true when the object is
    // such one.
    bool SkipUnreadable(TBasicObject* SchemaObject);
    // Whether the drop half of an item is left out because its create half
    // would write an object whose definition could not be read.
    bool KeepsTargetForUnreadableSource(const TDependItem& Item) const;
    void DescribeTableItemGroup(TBaseList& Alter);
    // The statement that creates Index; a primary key that replaces one
    // holding an AUTO_INCREMENT column drops the old key in it.
    QString DescribeIndexCreate(TMySQLTableScript& Script, const TMySQLIndex& Index, const QString& TableName,
                                const TBaseTable* TargetTable) const;
};

// Whether a view, routine or trigger holds no definition text: the loading
// user could not read it.
bool HasUnreadableDefinition(const TBasicObject* Object);
