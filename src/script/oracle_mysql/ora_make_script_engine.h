#pragma once

#include "script/engine/make_script_engine.h"

#include <memory>

class TBaseList;
class TCompareResult;
class TStringList;

// The planner of a synchronisation script for an Oracle target. It walks
// the make list, registers the drop, create and alter steps of every entry
// with its script manager (the Oracle manager unless one was adopted
// before the binding), lets the manager order and write them, and joins
// the manager's sections into its own. An Oracle script has no
// transaction frame.
//
// Sequences that exist on both sides are altered, never dropped and
// created: a new sequence would hand out key values the target has
// already used.
//
// A single-script run writes one block per make item as soon as the item
// is planned, so that every object's block stands on its own; the end
// text follows the last block.
//
// A table that is recreated keeps its rows: each new column is fed from
// its old column (through a CAST, with an alert, where the new NUMBER is
// narrower), a new NOT NULL column gets an Oracle fill value, and a column
// that cannot be carried over is announced.
class TOracle_MakeScriptEngine : public TMakeScriptEngine {
    Q_GADGET

public:
    TOracle_MakeScriptEngine();
    // Clears the manager's schema-bound lists before the manager goes.
    ~TOracle_MakeScriptEngine() override;

    // Binds the project and configures the script manager for it; makes
    // the Oracle manager when none was adopted yet.
    void SetProject(TBaseProject* Value, bool Switched) override;
    // Plans and writes the whole script into the five sections. Throws
    // EScriptError when a section list is missing; the planning's own
    // errors (a catalog or a type missing on one side of a change) end the
    // run and reach the caller.
    void GenerateScript() override;
    // Plans and writes one block per make item into the main section.
    // AddNotExistCheck is on while it runs and comes back as it was, also
    // when the run fails.
    void GenerateSingleScript() override;
    // The five sections joined in script order.
    QString ScriptText() override;

    // The planning walk; with a master list every make item's block is
    // written into it as soon as the item is planned.
    void CoreGenerateScript(TStringList* MasterList);
    // Moves the manager's written sections into the engine's, with the
    // start and end texts and the PreScript and PostScript options.
    void SetScripts(bool NoTrans);

    // The planning of modified objects, per kind.
    void ScriptModifiedUser(TCompareResult* ResValue);
    void ScriptModifiedCatalog(TCompareResult* ResValue);
    void ScriptModifiedDDLTrigger(TCompareResult* ResValue);
    void ScriptModifiedFunction(TCompareResult* ResValue);
    void ScriptModifiedSchema(TCompareResult* ResValue, bool Force);
    void ScriptModifiedUDT(TCompareResult* ResValue, bool Force);
    void ScriptModifiedSequence(TCompareResult* ResValue, bool Force);
    // The general case: the sub-results one by one, then the object's own
    // definition. True when something was planned.
    bool ScriptModifiedObject(TCompareResult* ResValue, bool Force);
    // Appends a make item, recreated, for every unchanged target object
    // that depends on Object and is not scripted otherwise; the walk under
    // way plans them.
    void AddTargetDependants(TBaseObject* Object);
    // The columns of target tables typed by the dropped type of ResValue.
    virtual void AlterDownUDTColumns(TCompareResult* ResValue);

    // Table change planning: the storage and shape tests that force a
    // recreate, the inherited planning, then at most one alter of the
    // table's own attributes.
    bool ScriptModifiedTable(TCompareResult* ResValue, bool& ReCreate, bool CheckOnly) override;
    bool TableMod_CheckModified(TCompareResult* Item, TCompareResult* ResValue, int& State) override;
    bool TableMod_CheckNew(TCompareResult* Item, TCompareResult* ResValue, int& State) override;
    bool TableMod_CheckRemove(TCompareResult* Item, TCompareResult* ResValue, int& State) override;
    bool TableMod_DependFixup(TCompareResult* Item, TCompareResult* ResValue, int& ModState) override;
    bool ProcessTableSubItems(TBaseList* AResGroup, TBaseObject* SrcTable, TBaseObject* TgtTable,
                              int Flag) override;
    bool Table_RecreateTest(TCompareResult* CheckItem, const QString& DataType_test, bool IgnoreCase) override;
    bool Table_CheckPartCompressionChanged(TBaseTable* Source, TBaseTable* Target) override;
    QString RecreateDataTypes() override;

    // The data copy of a recreated table.
    bool ColTypesCompatible(const TColumn* SrcCol, const TColumn* TgtCol) override;
    // The inherited rebuild, with the old table's keys, checks and indexes
    // left on it: they go with it once its rows are proved copied (the
    // rebuild renames the primary key the new table takes).
    void ScriptReCreateTable(TCompareResult* ResValue, TDescription NewAction) override;
    // False, with the column kept out of the copy, for a hidden column
    // and, with an alert, for a LONG column.
    bool CheckKeptColumn(TColumn* Col) override;
    // The Oracle fill value of a new NOT NULL column; false, with an
    // alert, for a type that has none.
    bool SetNotNullFill(TColumn* Col) override;
    // The quoted old column, through a CAST with an alert where the new
    // NUMBER has a smaller precision or scale.
    void SetCopyExpression(TColumn* SrcCol, TColumn* TgtCol) override;
    void MapRecreateTable(TBaseObject* SrcTable, TBaseObject* TgtTable) override;

    // The dependants of tables, keys and columns.
    void DropReferencingFKs(TBaseList* Tables, TBaseObject* Table, const QString& Name, int Mode,
                            bool DropOnly) override;
    void DropColumnConstraints(TColumn* Column, TBaseObject* Table, TBaseObject* SourceTable, bool DropOnly,
                               bool ByColumn) override;
    void DropPKDependants(TIndex* Index, TBaseTable* Table, bool KeepPK, bool DropOnly, bool Flag1,
                          bool Flag2) override;
    void DropColumnDependants(TColumn* Column, TColumn* SourceColumn, TBaseObject* SourceTable,
                              TBaseObject* TargetTable, bool AllItems, bool DropOnly, bool CreateIndexes,
                              bool KeepBindings, bool SkipConstraints, bool KeepPK, bool Reserved,
                              bool RecreateComputed) override;
    void CheckForSchemaBoundPermDrops() override;
    // Drops (and, where the source keeps them, creates again) the virtual
    // columns of TargetTable whose expression names the column.
    void DropVirtualColumnsUsing(const QString& ColumnName, TBaseObject* TargetTable, bool WithDependants);

private:
    // The sub-results of a modified object. WholeAlter, when given, is set
    // once a modified part of a materialized view alters the view whole.
    bool ScriptSubResults(TCompareResult* ResValue, bool* WholeAlter);
    void PlanDrop(TMakeItem& Item);
    void PlanCreate(TMakeItem& Item);
    void PlanModified(TMakeItem& Item);
    void ScriptNewSchemas();
    // Writes what was registered since the last block into Master.
    void WriteSingleBlock(TStringList& Master, bool FirstTime);
    bool DropAndRecreateObjects() const;
    TBaseList* TargetTables() const;
    TBaseList* SourceTables() const;
    QString LowerCaseIf(const QString& Text) const;
    // Abandons what the table's planning registered and recreates it.
    void RecreateInstead(TCompareResult* ResValue);
    void ExternalTableAlerts(TBaseObject* SrcTable, TBaseObject* TgtTable);

    // The items of the blocks written so far in a single-script run; they
    // go back to the dependent list when the run ends.
    std::unique_ptr<TBaseList> FWrittenItems;
    bool FInModifiedFunction = false;
    // Set by a table item that needs the table recreated; the table's
    // planning then ends in the recreate.
    bool FRecreateTable = false;
    // The target table whose rebuild is being planned: its keys, checks
    // and indexes are not dropped before the copy.
    TBaseObject* FRebuiltTable = nullptr;
};
