#pragma once

#include "script/engine/make_script_engine.h"

#include <QString>

#include <memory>
#include <vector>

class TCompareResult;
class TColumn;
class TConstraint;
class TIndex;
class TSQLFullTextIndex;
class TSQLSvrTableOptions;
class TUDT;
class TSQLScriptManager;
class TStringList;

// The planner of synchronisation scripts for a SQL Server or Azure SQL
// Database target. Its walk turns every make item into steps for the
// collector by the item's status and object kind; the SQL Server script
// manager writes them as T-SQL. The runs (GenerateScript for one script,
// GenerateSingleScript for one block per object) assemble the manager's
// sections into the engine's, and ScriptText joins them.
//
// The walk reaches the per-kind planners of changed objects through one
// table; the kinds without a planner of their own go to
// ScriptModifiedObject.
class TSQLSvr_MakeScriptEngine : public TMakeScriptEngine {
    Q_GADGET

public:
    TSQLSvr_MakeScriptEngine();
    ~TSQLSvr_MakeScriptEngine() override;

    // Binding and runs.
    void SetProject(TBaseProject* Value, bool Switched) override;
    void GenerateScript() override;
    void GenerateSingleScript() override;
    QString ScriptText() override;
    void SetScripts(bool NoTrans);
    void SetSingleScripts(TStringList& Master, bool NoTrans, bool FirstTime);

    // The planning walk: every make item (also those appended while it
    // runs) becomes steps; with a master list each item's script block is
    // written into it as soon as the item is planned.
    void CoreGenerateScript(TStringList* MasterList);

    // Data-copy rules of a table rebuild.
    bool ColTypesCompatible(const TColumn* SrcCol, const TColumn* TgtCol) override;
    bool CheckKeptColumn(TColumn* Col) override;
    bool SetNotNullFill(TColumn* Col) override;
    void SetCopyExpression(TColumn* SrcCol, TColumn* TgtCol) override;
    QString RecreateDataTypes() override;
    bool SameColumnType(const QString& SrcDataType, const QString& SrcBaseType, const QString& TgtDataType,
                        const QString& TgtBaseType) override;

    // Changed tables.
    bool ScriptModifiedTable(TCompareResult* ResValue, bool& ReCreate, bool CheckOnly) override;
    bool Table_CheckPartCompressionChanged(TBaseTable* Source, TBaseTable* Target) override;
    bool Table_RecreateTest(TCompareResult* CheckItem, const QString& DataType_test, bool IgnoreCase) override;
    bool TableMod_CheckRemove(TCompareResult* Item, TCompareResult* ResValue, int& State) override;
    bool TableMod_CheckNew(TCompareResult* Item, TCompareResult* ResValue, int& State) override;
    bool TableMod_CheckModified(TCompareResult* Item, TCompareResult* ResValue, int& State) override;
    bool TableMod_DependFixup(TCompareResult* Item, TCompareResult* ResValue, int& ModState) override;
    bool ProcessTableSubItems(TBaseList* AResGroup, TBaseObject* SrcTable, TBaseObject* TgtTable, int Flag) override;
    // 1 a primary XML index, 2 a secondary one, 3 one of the 2014 class
    // naming a second index, -1 a primary key, 0 anything else.
    static int XMLIndexKind(const TBasicObject* Index);
    void ScriptTableFullTextIndex(TBaseTable* SrcTable, TBaseTable* TgtTable, bool Alter, bool Drop);
    bool FullTextIndexChanged(const TSQLFullTextIndex* Source, const TSQLFullTextIndex* Target);

    // The dependants of columns, keys and tables.
    TBaseObject* FindSourceObjectOfKind(const TBaseObject* Obj, TObjectType Kind) override;
    void RebindUDTColumns(TBaseObject* Table) override;
    void DropColumnConstraints(TColumn* Column, TBaseObject* Table, TBaseObject* SourceTable, bool DropOnly,
                               bool ByColumn) override;
    void DropPKDependants(TIndex* Index, TBaseTable* Table, bool KeepPK, bool DropOnly, bool Flag1,
                          bool Flag2) override;
    void DropColumnDependants(TColumn* Column, TColumn* SourceColumn, TBaseObject* SourceTable,
                              TBaseObject* TargetTable, bool AllItems, bool DropOnly, bool CreateIndexes,
                              bool KeepBindings, bool SkipConstraints, bool KeepPK, bool Reserved,
                              bool RecreateComputed) override;
    // Whether the source counterpart of the index's table (or Table) has an
    // XML index of the index's name.
    bool CounterpartHasXMLIndex(const TIndex* Index, TBaseObject* Table);

    // Security objects and the objects depending on a rebuilt one.
    void CheckForSchemaBoundPermDrops() override;
    void CheckForSecurityPolicy(TBaseObject* SourceObject, TBaseObject* TargetObject) override;
    bool DependObjectCheck(TBaseObject* SourceObject, TBaseObject* TargetObject, bool CheckSchemaBound) override;
    TBaseObject* GetNeededObject(TBasicObject* LookObject, bool IsSrc, int ListNeeded, int ObjectNeeded) override;

    // Routines of the drop and create sides of the walk.
    void DropViewFullTextIndex(TBaseObject* View);
    void DropUDTDependants(TCompareResult* Result);
    void DropCatalogFullTextIndexes(TBaseObject* Catalog);
    void DropSearchPropertyList(TCompareResult* Result);
    void CreateCatalog(TCompareResult* Result);
    void ReleaseXMLColumns(TBaseObject* Object);
    bool XMLCollectionInUse(TBaseObject* Collection, bool FixColumns);
    void RecreateColumnXMLIndexes(TColumn* Column, TBaseTable* Table);
    void CheckNewSchemaNeeded(TBaseObject* Object);
    void ScriptNewSchemas();

    // Per-kind planners of changed objects and of dropped tables. Each
    // answers true when it planned a step.
    virtual bool ScriptDropTable(TCompareResult* Result);
    virtual bool ScriptModifiedObject(TCompareResult* ResValue, bool Recreate);
    virtual void ModifiedFunction(TCompareResult* ResValue);
    virtual void ModifiedUDT(TCompareResult* ResValue, bool Force);
    virtual void ModifiedUser(TCompareResult* ResValue);
    virtual void ModifiedRole(TCompareResult* ResValue);
    virtual void ModifiedCatalog(TCompareResult* ResValue);
    virtual void ModifiedDiagram(TCompareResult* ResValue);
    virtual void ModifiedDDLTrigger(TCompareResult* ResValue);
    virtual void ModifiedQueue(TCompareResult* ResValue);
    virtual void ModifiedSchema(TCompareResult* ResValue, bool Recreate);
    virtual void ModifiedSequence(TCompareResult* ResValue);
    virtual void AlterCEK(TCompareResult* ResValue, bool IsDropOnly);
    // Re-creates the computed columns of Table that use the column Name.
    virtual void RecreateComputedColumns(const QString& Name, TBaseTable* Table, bool Cascade);
    // The parts of the object alterations.
    bool FunctionNeedsRecreate(TCompareResult* ResValue);
    void RecreateUDTDependentRoutines(TUDT* UDT);
    void ScriptExtPropertyChanges(TCompareResult* ResValue);
    void RebindDefault(TBaseObject* SourceDefault, TBaseObject* TargetDefault);
    void RecreateAssemblyModules(TBaseObject* SourceAssembly, TBaseObject* TargetAssembly);
    void ScriptViewFullTextIndex(TBaseObject* TargetView, TBaseObject* SourceView, bool DropOnly);
    void QueueLoginSchema(TBasicObject* Login, TBaseObject* SourceParent, TBasicObject* TargetLogin,
                          TBaseObject* TargetParent, TObjectStatus Status);

    // The line counts of the last block a single-script run wrote.
    int LastNonTransCount() const { return FLastNonTransCount; }
    int LastTransCount() const { return FLastTransCount; }

protected:
    // The manager of the target's dialect; the tests give a recording one.
    virtual std::unique_ptr<TScriptManager> NewScriptManager();
    // Common preparation of both runs.
    void PrepareRun(bool SingleScript);

private:
    void PlanAdded(TMakeItem& Item);
    void PlanDeleted(TMakeItem& Item);
    void PlanModified(TMakeItem& Item);
    void PlanOwnership(const TMakeItem& Item);
    void WriteSingleBlock(TStringList& Master, int Index, int Count);

    // The drop and create sides of a few kinds.
    void DropView(TBaseObject* Target);
    void DropXMLSchemaCollection(TBaseObject* Target);
    void CreateTable(TCompareResult* Result);
    void CreateView(TBaseObject* Source);
    void CreateUDT(TBaseObject* Source);
    void CreateDiagram(TBaseObject* Source);
    void CreateFileTable(TBaseObject* Source);
    void ModifiedXMLCollection(TMakeItem& Item);

    const TSQLSvrTableOptions* SqlTableOptions() const;
    bool StorageForcesRecreate(const TCompareResult& ResValue);
    bool ClusteredUniqueForcesRecreate(const TConstraint& Constraint, const TBaseObject* SourceTable) const;
    // Drops what the table's planning registered so far and rebuilds it.
    void RecreateInstead(TCompareResult* ResValue);
    void PlanSubResults(TCompareResult& ResValue, bool& Handled, bool& Result);
    void RebuildUDTColumns(TUDT& Source, TUDT& Target);
    static QString ObjectNameOf(const TCompareResult* ResValue);
    bool TargetIsAzure() const;
    bool IndexUsesColumn(const TIndex& Index, const QString& Name, bool AllItems) const;
    void Alert(TErrorState Level, const QString& Header, const QString& Detail);
    bool NamesEqual(const QString& A, const QString& B) const;

    // The stand-ins for the schemas named after logins, queued for creation.
    std::vector<std::unique_ptr<TBaseObject>> FLoginSchemas;
};
