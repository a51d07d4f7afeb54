#pragma once

#include "core/date_time.h"
#include "core/persistent.h"
#include "core/string_list.h"
#include "project/compare_result_enums.h"
#include "project/window_messages.h"
#include "script/depender.h"
#include "script/script_steps.h"
#include "sqltext/model_enums.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TAlertList;
class TBaseList;
class TBaseObject;
class TBaseProject;
class TBaseTable;
class TBasicObject;
class TColumn;
class TCompareResult;
class TCompareResultGroup;
class TCompareResults;
class TDCTable;
class TDependency;
class TForeignKey;
class TIndex;
class TSchema;
class TScriptManager;
class TUserFunction;

// One row of the script tab's start list: a compare result offered for
// scripting with the choices the user made for it. The rows belong to the
// caller.
struct TResult {
    int ID = 0;
    int GroupID = -1;
    TObjectType TypeImgID = otTable;   // the object kind
    int StateImgID = 0;
    QString SourceName;
    QString SourceOwner;
    QString TargetName;
    QString TargetOwner;
    bool Selected = false;
    TCompareResult* CResult = nullptr;
    bool Visible = true;
    bool NotSupported = false;
    bool FromDepend = false;           // marked by the dependent selection
    TObjectStatus Status = osSame;
    bool ForceRecreate = false;
    TBaseList* PropertyList = nullptr;  // the result's sub-results; not owned
    TDateTime SrcModified;             // 0 when the side has no object
    TDateTime TgtModified;
    int Special = 0;                   // 1: a temporal-table difference
};

// A group row of the compare results view: the results of one object kind
// or of one kind of difference, with their counts.
struct TResultGroup {
    int GroupID = 0;          // position in the view's group list
    QString GroupName;
    int GroupType = 0;        // 0 an object-kind group, 1 a difference group
    int Total = 0;
    int NotInSource = 0;
    int NotInTarget = 0;
    int Different = 0;
    int Same = 0;
    int Children = 0;         // result rows under it
    int GroupObjectType = -1; // the object kind of its results; -1 until known
    bool NotSupported = false;
};

// The kind of a make item whose result is not a named schema object.
inline constexpr int MakeItemNoObjectKind = 99;

// One object the run scripts, in the order of the make list.
struct TMakeItem {
    int Kind = 0;                 // a TObjectType, or MakeItemNoObjectKind
    TObjectStatus Status = osSame;
    bool Recreate = false;
    bool AutoAdded = false;       // added because another item needs it
    TCompareResult* Result = nullptr;   // not owned
    int Group = 0;
    int SortValue = 0;
    int Position = 0;
    bool Done = false;            // walked by the dependent selection
};

// The base of the planners that turn the outcome of a schema comparison
// into a synchronisation script. One engine serves one run: bind it to the
// project (SetProject), copy the dependency lists, select the dependants
// (CreateNeedList), build the make list from the caller's start list
// (PreparePrimary), then let the per-server engine run its planning walk,
// which registers every step with the script manager. The base answers
// the look-ups on the make list and the two schemas that the planning walk
// asks, and registers the steps of dependent objects and permissions.
//
// Target objects that the comparison could not offer for dropping (their
// source list loaded incompletely) are protected: PreparePrimary hands
// their set to the script manager, which refuses any step that would
// remove one of them for good.
class TMakeScriptEngine : public TPersistent {
    Q_GADGET

public:
    TMakeScriptEngine();
    ~TMakeScriptEngine() override;

    // Frees the items of the make and need lists and empties both.
    virtual void ClearMakeLists();

    // Look-ups on the make list.
    virtual TMakeItem* FindMakeItem(const TBaseObject* Obj, TObjectType Kind, bool AsSource);
    virtual bool IsNotDropped(const TBaseObject* Obj, TObjectType Kind, bool AsSource);
    virtual bool IsRebuilt(const TBaseObject* Obj, TObjectType Kind, bool AsSource);
    // Look-ups on the schemas.
    virtual bool ExistsInTarget(const TBaseObject* Obj, TObjectType Kind, bool AsSource);
    virtual TBaseObject* FindSourceObjectOfKind(const TBaseObject* Obj, TObjectType Kind);
    virtual TBaseObject* FindObjectByID(const TDependency* Dep, bool FromSource, bool Referenced);
    // Whether a column or index of a (source) table is scripted on its own
    // rather than with the table's own step.
    virtual bool SubItemNeedsOwnStep(const TBasicObject* Item, const TBaseObject* Table);
    // Whether a column or index of a (target) table stays as it is.
    virtual bool TargetSubItemUnchanged(const TBasicObject* Item, const TBaseObject* Table);
    // Mode 1 or 2: a target table of the item's table has an index of the
    // item's name; mode 3: a column of the item's name.
    virtual bool TargetTableHasItem(const TBasicObject* Item, int Mode);
    // Empties List and adds the identifiers (or, WithNames, the names with
    // the identifiers as objects) of the target objects that refer to Obj.
    virtual void ListTargetDependants(const TBaseObject* Obj, TStringList* List, bool WithNames);
    virtual TColumn* FindTargetColumn(const TColumn* Col);

    // Column planning hooks of the table rebuild; the per-server engines
    // answer them.
    virtual bool ColTypesCompatible(const TColumn* SrcCol, const TColumn* TgtCol);
    virtual bool CheckKeptColumn(TColumn* Col);
    virtual bool SetNotNullFill(TColumn* Col);
    virtual void SetCopyExpression(TColumn* SrcCol, TColumn* TgtCol);
    virtual void RecreateReferencingFKs(TBaseObject* Table);
    virtual void RebindUDTColumns(TBaseObject* Table);
    virtual QString RecreateDataTypes();
    virtual TBaseObject* FindSourceTable(TBaseObject* Table);
    virtual TForeignKey* FindForeignKey(const TForeignKey* FK, const TBaseObject* Table);
    virtual bool ForeignKeyRefersTo(const TForeignKey* FK, const TBaseObject* Table, bool Referenced);
    // The keys of the tables of Tables that reference Table as a whole
    // (Mode 0), through the index Name (1) or the column Name (2).
    virtual void DropReferencingFKs(TBaseList* Tables, TBaseObject* Table, const QString& Name, int Mode,
                                    bool DropOnly);
    virtual void DropColumnConstraints(TColumn* Column, TBaseObject* Table, TBaseObject* SourceTable, bool DropOnly,
                                       bool ByColumn);
    virtual void DropPKDependants(TIndex* Index, TBaseTable* Table, bool KeepPK, bool DropOnly, bool Flag1,
                                  bool Flag2);
    virtual bool SameColumnType(const QString& SrcDataType, const QString& SrcBaseType, const QString& TgtDataType,
                                const QString& TgtBaseType);
    virtual void DropColumnDependants(TColumn* Column, TColumn* SourceColumn, TBaseObject* SourceTable,
                                      TBaseObject* TargetTable, bool AllItems, bool DropOnly, bool CreateIndexes,
                                      bool KeepBindings, bool SkipConstraints, bool KeepPK, bool Reserved,
                                      bool RecreateComputed);

    virtual TBaseObject* LocateTgtObject(const TDCTable* DR);
    // Binds the project: its schemas, and in the per-server engines the
    // script manager of the target's dialect.
    virtual void SetProject(TBaseProject* Value, bool Switched);
    // The base step of a run: empties the sections and takes the name case
    // option. The per-server runs call it first.
    virtual void GenerateScript();
    virtual void GenerateSingleScript();
    virtual QString ScriptText();
    virtual void SetDependencyLists();
    // Marks the unselected results that must be scripted with the selected
    // ones.
    virtual void CreateNeedList(TCompareResults* ResultsList);
    virtual void CheckForSchemaBoundPermDrops();
    virtual void CheckForSecurityPolicy(TBaseObject* SourceObject, TBaseObject* TargetObject);
    // Registers the drop and re-creation of the target views that depend on
    // ATable.
    virtual void DropDependViews(TBaseObject* ATable);
    // Registers the drop and re-creation of the computed columns and
    // defaults of target tables that call AFunc.
    virtual void DropDependentFuncItems(TUserFunction* AFunc);
    virtual bool DependObjectCheck(TBaseObject* SourceObject, TBaseObject* TargetObject, bool CheckSchemaBound);
    virtual TBaseObject* GetNeededObject(TBasicObject* LookObject, bool IsSrc, int ListNeeded, int ObjectNeeded);
    virtual bool Table_CheckPartCompressionChanged(TBaseTable* Source, TBaseTable* Target);
    virtual bool ProcessTableSubItems(TBaseList* AResGroup, TBaseObject* SrcTable, TBaseObject* TgtTable, int Flag);
    virtual bool TableMod_DependFixup(TCompareResult* Item, TCompareResult* ResValue, int& ModState);

    // Table change planning. ScriptModifiedTable decides whether a table
    // that differs is altered in place or recreated and registers its
    // steps; ReCreate says on return which it is. The planning works on
    // copies of the column results: the compare results the user sees stay
    // as they were, CheckOnly or not.
    virtual bool ScriptModifiedTable(TCompareResult* ResValue, bool& ReCreate, bool CheckOnly);
    virtual void ProcessColumns(TCompareResult* ResValue, TCompareResultGroup* ColOrderProps,
                                TCompareResultGroup* ColNameProps, bool IgnoreCase, bool& ReCreate);
    virtual bool Table_CheckForReCreate(TCompareResult* ResValue, const std::vector<TCompareResult*>& ColResultGroup,
                                        const QString& DTypes, bool IgnoreCase);
    virtual bool Table_RecreateTest(TCompareResult* CheckItem, const QString& DataType_test, bool IgnoreCase);
    // The table item hooks: an item only in the target, only in the
    // source, or on both sides. True when a step was registered.
    virtual bool TableMod_CheckRemove(TCompareResult* Item, TCompareResult* ResValue, int& State);
    virtual bool TableMod_CheckNew(TCompareResult* Item, TCompareResult* ResValue, int& State);
    virtual bool TableMod_CheckModified(TCompareResult* Item, TCompareResult* ResValue, int& State);

    // The rebuild of a target table from its source definition, with its
    // dependants, and the mapping that decides which old column feeds
    // which new one. Every old column whose data is not carried over is
    // announced with a data-loss alert.
    virtual void ScriptReCreateTable(TCompareResult* ResValue, TDescription NewAction);
    virtual void MapRecreateTable(TBaseObject* SrcTable, TBaseObject* TgtTable);

    // The column planning's routines, on the working copies of the column
    // results.
    enum class TColumnChangeMode { Drop, Add, Split };
    void MapColumnResult(TCompareResult* R, TCompareResultGroup* ColNameProps);
    void AddColumnChange(TCompareResult* R, TColumnChangeMode Mode);
    bool AutoMapColumn(TCompareResult* R, TCompareResultGroup* ColNameProps, bool Flag);
    void AutoMapDroppedColumns(TCompareResultGroup* ColNameProps);
    bool IsColumnMapped(const TCompareResult* R, const TCompareResultGroup* Group, bool BySource) const;
    TCompareResult* GetCompResult(const TCompareResultGroup* ColNameProps, const TCompareResult* CheckItem,
                                  bool AsTgt) const;
    int Table_FindCol(const TCompareResultGroup* ColOrderProps, const QString& AColName, bool UseTarget,
                      bool IgnoreCase) const;
    bool Table_Mappable(const TCompareResultGroup* ColNameProps, const TCompareResult* CheckItem) const;
    bool Table_FixMappedCol(TCompareResultGroup* ColNameProps, const TCompareResult* CheckItem);
    bool Table_CheckForChangeInName(const TCompareResultGroup* ColNameProps, const QString& AColName,
                                    bool IgnoreCase) const;
    bool Table_CheckForCompleteColChange(TColumn* SrcCol, TColumn* TgtCol, bool& NotTgt, bool& ReCreate,
                                         bool IgnoreCase);
    bool Table_AllDelete(TCompareResult* ResValue, int DropCount);
    // Builds the make list from the start list, in script order.
    virtual void PreparePrimary();
    virtual QString Generate_DBCreateScript(const QString& Details);

    // Non-virtual operations.
    void CreateAlerts();
    // Copies Value's alerts into the engine's list; nullptr keeps it.
    void SetAlerts(const TAlertList* Value);
    void SendProcessMsg(const QString& Msg, int Item, int Total);
    void MergeAlertsToNotes();
    static void ResetSelected(TCompareResultGroup* Group);
    TColumn* FindCol(const TColumn* FC, const TBaseTable* Table) const;
    // The owner as look-ups compare it: empty when owners are ignored,
    // otherwise in the target's naming (a source owner through the name
    // map) followed by ".". AsSource says that Owner is a source object's.
    QString MapOwnerName(const QString& Owner, bool IgnoreCase, bool AsSource) const;
    // Whether the whole names sound alike (their Soundex codes as long as
    // the longer name).
    static bool SimilarName(const QString& A, const QString& B);
    // The views of the target schema that depend on TargetObject.
    bool DependViews(const TBaseObject* TargetObject, TBaseList* ViewList);
    // Registers the permission steps of a changed object; always true.
    bool CheckAndScriptForPermissionChanges(TCompareResult* ResValue);

    // The protected target objects (see the class comment), filled from
    // the project's compare results when the make list is built.
    const TProtectedTargets& ProtectedTargets() const { return FProtectedTargets; }
    void CollectProtectedTargets(const TCompareResults* Results);

    TBaseProject* Project() const { return FProject; }
    TSchema* SourceSchema() const { return FSourceSchema; }
    TSchema* TargetSchema() const { return FTargetSchema; }
    TAlertList* Alerts() const { return FAlerts.get(); }
    TScriptManager* Scripter() const { return FScripter.get(); }
    TStringList& Script() { return FScript; }
    TStringList& PreTransScript() { return FPreNoTransScript; }
    TStringList& PreScript() { return FPreScript; }
    TStringList& PostScript() { return FPostScript; }
    TStringList& PostTransScript() { return FPostNoTransScript; }
    TStringList& TranPostScript() { return FTranPostScript; }
    TStringList& TranPreScript() { return FTranPreScript; }
    TBaseList* SourceDepList() const { return FSourceDepList.get(); }
    TBaseList* TargetDepList() const { return FTargetDepList.get(); }
    TBaseList* SourceSubDepList() const { return FSourceSubDepList.get(); }
    TBaseList* TargetSubDepList() const { return FTargetSubDepList.get(); }
    const TStringList& TargetList() const { return FTargetList; }
    const TStringList& GenList() const { return FGenList; }
    const std::vector<std::unique_ptr<TMakeItem>>& NeedList() const { return FNeedList; }
    const std::vector<std::unique_ptr<TMakeItem>>& MakeList() const { return FMakeList; }
    // The planning walk appends items it decides on.
    TMakeItem* AppendMakeItem(std::unique_ptr<TMakeItem> Item);
    // The start list; the rows stay with the caller.
    void SetStartResultList(const std::vector<TResult*>* Value) { FStartResultList = Value; }
    const std::vector<TResult*>* StartResultList() const { return FStartResultList; }
    TBaseList* DependentList() const { return FDependentList.get(); }
    TBaseList* NewSchemaList() const { return FNewSchemaList.get(); }
    int MaxPacketSize() const { return FMaxPacketSize; }
    void SetMaxPacketSize(int Value) { FMaxPacketSize = Value; }
    int LastResetPos() const { return FResetPos; }
    TLoadMessageEvent OnProcess;
    bool AllowDrops() const { return FAllowDrops; }
    void SetAllowDrops(bool Value) { FAllowDrops = Value; }
    bool AsSingleScript() const { return FAsSingleScript; }
    void SetAsSingleScript(bool Value) { FAsSingleScript = Value; }

    // The state of the table being planned, kept for the table planning.
    // The column changes refer to working copies of the column results,
    // which HoldList owns until the column planning ends.
    std::vector<TCompareResult*> ColResGroup;
    bool WantIgnoreCase = false;
    bool WantReCreate = false;
    TStringList AlertList;
    std::vector<std::unique_ptr<TCompareResult>> HoldList;
    bool HasDropCol = false;
    bool FLogActive = false;
    bool DidCreatePK = false;
    bool IgnoreNCase = false;
    int FLastNonTransCount = 0;
    int FLastTransCount = 0;
    bool CheckDependViews = false;
    bool ColCheckMode = false;

protected:
    // Takes the script manager of the run; the per-server SetProject makes
    // it. The manager gets the dependent list and the protected targets.
    void AdoptScripter(std::unique_ptr<TScriptManager> Value);
    // The run's collector; nullptr before a manager is set.
    TScriptManager* Collector() const { return FScripter.get(); }
    bool IgnoreObjectNameCase() const;
    bool IgnoreOwners() const;
    // Runs Step; a failure other than running out of memory or a fault in
    // the program ends the step with an alert naming what was planned.
    void Guarded(const QString& StepName, const QString& ObjectName, const std::function<void()>& Step);
    // Forgets the indexes of the look-ups: the make list or a schema
    // changed other than by appending make items.
    void ResetLookups();

    TBaseProject* FProject = nullptr;
    TStringList FScript;
    TSchema* FSourceSchema = nullptr;
    TSchema* FTargetSchema = nullptr;
    std::unique_ptr<TAlertList> FAlerts;
    std::unique_ptr<TBaseList> FSourceDepList;
    std::unique_ptr<TBaseList> FTargetDepList;
    std::unique_ptr<TBaseList> FSourceSubDepList;
    std::unique_ptr<TBaseList> FTargetSubDepList;
    TStringList FTargetList;
    TStringList FGenList;
    std::vector<std::unique_ptr<TMakeItem>> FNeedList;
    std::vector<std::unique_ptr<TMakeItem>> FMakeList;
    std::unique_ptr<TScriptManager> FScripter;
    const std::vector<TResult*>* FStartResultList = nullptr;
    TStringList FPreNoTransScript;
    TStringList FPreScript;
    TStringList FPostScript;
    TStringList FPostNoTransScript;
    TStringList FTranPostScript;
    TStringList FTranPreScript;
    int FMaxPacketSize = 0;
    int FResetPos = 0;
    bool FAllowDrops = false;
    bool FAsSingleScript = false;
    std::unique_ptr<TBaseList> FDependentList;
    std::unique_ptr<TBaseList> FNewSchemaList;
    TProtectedTargets FProtectedTargets;

private:
    // The tables of the column planning under way.
    TBaseTable* FPlanSource = nullptr;
    TBaseTable* FPlanTarget = nullptr;
    TCompareResult* HoldCopy(const TCompareResult& From);
    bool ColumnNamesEqual(const QString& A, const QString& B) const;
    void PlanColumnChanges(TBaseTable* SrcTable, TBaseTable* TgtTable);
    void AutoMapRecreateRequest(TCompareResult* R);
    void RecreateAlert(TErrorState Level, const QString& Header, const QString& Detail, bool Drop);

    struct TLookups;
    TLookups& Lookups();
    void AzureClusteredIndexCheck(const TResult& Record);
    QString ObjectKey(int Kind, const TBaseObject* Object, bool AsSource) const;
    TMakeItem* FindTableItem(const TBaseObject* Table, bool BySource, bool AsSource);
    bool SubItemOfChangedTable(const TMakeItem& Item, const TBasicObject* SubItem, bool BySource);
    void RegisterFuncItems(TBaseTable* Table, TUserFunction* AFunc);

    std::unique_ptr<TLookups> FLookups;
};

// Whether a schema object is a database schema (its script class says so).
bool IsDatabaseSchemaObject(const TBasicObject* Object);
