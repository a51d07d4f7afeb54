#pragma once

#include "core/string_list.h"
#include "script/depender.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TBaseScript;
class TBasicObject;
class TColumn;
class TMapList;
class TOptions;
class TSchema;
class TForeignKeyNames;
class TScriptManager;
class TItemIndex;

// Makes the script object of one schema object for a manager; registered
// per script class name (the object's ScriptClass).
using TScriptClassFactory = std::function<std::unique_ptr<TBaseScript>(TScriptManager& Manager,
                                                                       TBasicObject* ScriptObject)>;
void RegisterScriptClass(const QString& ClassName, TScriptClassFactory Factory);
// nullptr when no script class of that name is registered.
const TScriptClassFactory* FindScriptClass(const QString& ClassName);

// The creates of extended properties on a create list, filed on first need
// by the owner (name and type) their property names, and those cancelled.
struct TPropertyCreates {
    bool Filed = false;
    QHash<std::pair<QString, QString>, std::vector<TDependItem*>> ByOwner;
    QSet<const TDependItem*> Stopped;
};

// The base of the per-server script managers. A manager describes schema
// objects as text on request, fills the definitions of a loaded schema and,
// as the collector of a synchronisation run, assembles the script from the
// registered items into five output sections: text before any transaction,
// the pre, main and post text, and text after every transaction. The
// dialect text of every operation comes from the subclasses.
class TScriptManager : public TDepender {
    Q_GADGET

public:
    TScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource);
    ~TScriptManager() override;

    // The operations the dialect managers override, in their fixed order.
    void SetIsMemType(int Value) override;
    void GoMakeScripts() override;
    virtual QString DescribeTable(TBasicObject* SchemaObject);
    virtual QString DescribeColumn(TBasicObject* SchemaObject);
    virtual QString DescribeDataType(TBasicObject* SchemaObject);
    virtual QString DescribeComment(TBasicObject* SchemaObject);
    virtual QString DescribeSelect(TBasicObject* SchemaObject);
    virtual QString DescribeSelectColumn(TBasicObject* SchemaObject, bool Raw);
    virtual QString DescribeUDT(TBasicObject* SchemaObject);
    virtual QString DescribeView(TBasicObject* SchemaObject);
    virtual QString DescribeProcedure(TBasicObject* SchemaObject);
    virtual QString DescribeCompareInfo(TBasicObject* SchemaObject);
    virtual QString DescribeIndexCompareInfo(TBasicObject* SchemaObject);
    virtual QString DescribeFKCompareInfo(TBasicObject* SchemaObject);
    virtual QString DescribeTriggers(TBasicObject* SchemaObject);
    virtual QString DescribeDropAllTriggers(TBasicObject* SchemaObject);
    virtual QString DescribeDropAllIndexes(TBasicObject* SchemaObject);
    virtual bool DescribeDropAllFKs(TBasicObject* Table);
    virtual QString DescribeCreateAllIndexes(TBasicObject* SchemaObject);
    virtual QString DescribeDropFK(TBasicObject* SchemaObject);
    virtual QString DescribeCreateFK(TBasicObject* SchemaObject);
    virtual QString DescribeCreateChecks(TBasicObject* SchemaObject);
    virtual void DescribeExtPropsAndPerms(TBasicObject* SchemaObject);
    // Whether a column's type or size changes; warns where data may be lost
    // or the change may not script.
    virtual bool ColumnTypeChanged(const TColumn* Source, const TColumn* Target);
    virtual int GetColumnChanges(const TColumn* Source, const TColumn* Target);
    virtual void SetOptions(TOptions* Value);
    virtual QString Describe(TBasicObject* SchemaObject, TDescription Description);
    virtual QString Describe(TBasicObject* SchemaObject);
    // Writes the drop half (IsDrop) or the create half of an item into the
    // output sections.
    virtual QString Describe(TDependItem* DependItem, bool IsDrop);
    // Fills every Definition of Source and of the objects it holds with
    // their description; an empty description leaves a definition alone.
    virtual void FillDefinitions(TPersistent* Source, bool UseMappedDef);
    virtual void ClearAllScripts();
    virtual void DescribeTableItemScript(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject,
                                         TBasicObject* SourceTableObject, TBasicObject* TargetTableObject,
                                         TScriptMode Mode);
    virtual void DescribeRawTableItemScript(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject,
                                            TBasicObject* SourceTableObject, TBasicObject* TargetTableObject,
                                            TDescription Action, bool ItRedo);
    virtual void DescribeTableItems(TBaseList* Alter, TBaseObject* SourceTable, TBaseObject* TargetTable);
    virtual void DescribeObjectItemScript(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject,
                                          TBasicObject* SourceParentObject, TBasicObject* TargetParentObject,
                                          TScriptMode Mode);
    virtual void DescribeRawObjectItemScript(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject,
                                             TBasicObject* SourceParentObject, TBasicObject* TargetParentObject,
                                             TDescription Action);
    virtual void DescribeScriptAsCreate(TBasicObject* SchemaObject, bool AddNewScriptItems);
    virtual void DescribeScriptAsCreate(TBasicObject* SchemaObject, TBasicObject* SchemaParent,
                                        bool AddNewScriptItems);
    virtual QString Describe_CreateAllExtProps(TBasicObject* SchemaObject);
    virtual bool DescribeSchemaBoundAlter(TBasicObject* SchemaObject, bool RemoveBind);
    virtual bool DescribeFullTextCreate(TBasicObject* SchemaObject);
    virtual void DescribeUDTAsAlter(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject);
    virtual void DescribeScriptAsDrop(TBasicObject* TargetSchemaObject);
    virtual void DescribeScriptAsDropCreate(TBasicObject* SourceSchemaObject, TBasicObject* TargetSchemaObject);
    virtual void DescribePermScript(TBasicObject* SchemaObject, TBasicObject* Permission, TScriptMode Mode);
    virtual void DescribePropsScript(TBasicObject* SchemaObject, TBasicObject* ExtProperty, TScriptMode Mode);
    virtual void AssignAllScripts(TBaseScript* ScriptObject, bool ClearBeforeAssign);
    virtual QString Describe_DropAllFks(TBasicObject* SchemaObject);
    virtual QString Describe_CreateAllFks(TBasicObject* SchemaObject);
    virtual TBasicObject* FindSourceView(TBasicObject* TgtView);
    virtual void SchemaBoundCheck(TBasicObject* FindObject);
    virtual void GenerateSchemaBoundRefList();
    virtual void GenerateDDLTrigersDeps();
    virtual void ClearSBLists();
    virtual QString Describe_CreateDB(const QString& Details);
    virtual QString Describe_MissingFileSpaces();
    virtual QString Describe_Start();
    // The transaction writers. Probing (ChangeState false) only answers the
    // text, empty for nothing to write; taking also moves the counters.
    virtual QString Describe_Start_Trans(bool ChangeState);
    virtual QString Describe_Top_Running_Trans(bool ChangeState);
    virtual QString Describe_Bot_Running_Trans(bool ChangeState);
    virtual QString Describe_End_Trans(bool TheLast, bool ChangeState);
    virtual QString Describe_End();
    virtual QString Describe_DataAction(TBasicObject* SchemaObject, TDescDataAction DataAction);
    virtual QString Describe_Pause_Running_Trans(bool ChangeState);
    virtual bool GetDependentItems(TBasicObject* SchemaObject, TStringList& ADependList, bool IgnoreFK);

    // Copies Value into the manager's own map list.
    void SetMapList(const TMapList* Value);
    TMapList* MapList() const { return FMapList.get(); }
    // The five sections joined in script order.
    QString AllScriptsAsText() const;
    // Queues a column change (1 add, 2 alter, 3 drop) for its table's group.
    // A column bound to no table takes the table of its step; a change left
    // without the table it is grouped by is not queued but alerted, since no
    // group would ever write it.
    void ColumnUpdate(TColumn* Source, TColumn* Target, int Action, TBaseObject* SourceTable = nullptr,
                      TBaseObject* TargetTable = nullptr);
    // The change a column step stands for, with the step's tables.
    void ColumnUpdate(const TDependItem& Step, int Action);
    // Adds the text that begins a transaction to AddTo when there is one.
    void StartTrans(TStringList& AddTo);
    // Moves one item's text from the output sections into the assembly
    // lists, opening, testing or pausing the running transaction around it.
    void DoTrans();
    void AddToItem(TStringList& CoreList, const TStringList* AddList, int ListType, int PreCount, bool DoStopTrans,
                   bool NeedTrans);

    // The script object of a schema object, made by its registered script
    // class and set up for this manager; nullptr when there is none.
    std::unique_ptr<TBaseScript> NewScriptObject(TBasicObject* ScriptObject);

    TSchema* SourceSchema() const { return FSchema; }
    TSchema* TargetSchema() const { return FTargetSchema; }
    TOptions* Options() const { return FOptions; }
    TBaseList* InsertColList() const { return FInsertColList; }
    void SetInsertColList(TBaseList* Value) { FInsertColList = Value; }
    TBaseList* AlterList() const { return FAlterList.get(); }
    const TStringList& PreTransScript() const { return FPreNoTransScript; }
    const TStringList& PreScript() const { return FPreScript; }
    const TStringList& Script() const { return FScript; }
    const TStringList& PostScript() const { return FPostScript; }
    const TStringList& PostTransScript() const { return FPostNoTransScript; }
    TStringList& PreTransScript() { return FPreNoTransScript; }
    TStringList& PreScript() { return FPreScript; }
    TStringList& Script() { return FScript; }
    TStringList& PostScript() { return FPostScript; }
    TStringList& PostTransScript() { return FPostNoTransScript; }
    int TransactionCount() const { return FTransactionCount; }
    int TotalTrans() const { return FTotalTrans; }
    bool IsSingleScriptMode() const { return SingleScriptMode; }

    bool BasicMode = false;
    int GenScriptAs = 0;
    THintMode ScriptHintMode = hmNone;
    TGenScriptMode GenScriptMode = gsmCompare;
    bool OverrideClear = false;
    bool AsFinalScript = false;
    int SpecialFeature = 0;
    bool StopTransaction = false;
    bool WithBrackets = true;
    bool AsSingleScript = false;
    bool IsGroupTrans = false;
    bool HasGroupTrans = false;
    int Memtotal = 0;
    int HasStoppedTrans = 0;

    // The decisions of the assembly, one per kind of redundant item.
    bool ExtractFKs(int ps);
    bool ExtractCats(int ps);
    bool KillDropRecreate(TDependItem* FindDI);
    bool KillDropEP_or_Perm(TDependItem* FindDI);
    int FindTgtDrop(TDependItem* FindDI);
    bool StopCreate(TDependItem* FindDI);
    bool DropFromCreate(TDependItem* FindDI, bool Equal);
    void RemoveFromCreate(TDependItem* FindDI);
    bool FindCreate(TDependItem* FindDI);
    bool DupDDL(TDependItem* FindDI);

protected:
    // The five output sections cleared whatever OverrideClear says.
    void ForceClearAllScripts();
    void AlertDataLoss(TDependItem* Item);
    void PlaceCatalogItems();
    void PlaceForeignKeyDrops(const TForeignKeyNames& Names);
    void PlaceForeignKeyCreates(const TForeignKeyNames& Names);
    void MoveIndexVersionStops();

    TSchema* FSchema;
    TSchema* FTargetSchema;
    TOptions* FOptions = nullptr;
    std::unique_ptr<TMapList> FMapList;
    TBaseList* FInsertColList = nullptr;
    TStringList FPreNoTransScript;
    TStringList FPreScript;
    TStringList FScript;
    TStringList FPostScript;
    TStringList FPostNoTransScript;
    std::unique_ptr<TBaseList> FAlterList;
    bool FIgnoreCase = false;
    // The assembly lists: the whole script while the output sections hold
    // one item's text at a time.
    TStringList AScript;
    TStringList APreTransScript;
    TStringList APreScript;
    TStringList APostScript;
    TStringList APostTransScript;
    bool SingleScriptMode = false;
    int FTransactionCount = 0;
    int FTotalTrans = 0;

private:
    // The steps of the assembly.
    void AssembleItems();
    void FirstPass();
    bool SplitItems();
    void DropDecisions();
    void CreateDecisions();
    // Gives the assembled script its room before the writing passes.
    void ReserveAssembledScript();
    void WriteStopDDLItem();
    void DropPass();
    void ColumnPass();
    void CreatePass(bool First);
    // Writes one item of the create list (at Row) as the create pass does.
    void WriteCreate(TDependItem* Item, int Row, bool First);
    void DDLPass();
    void FinalMerge();
    void CloseGroup();
    // Warns for each open schema binding that the step about to be written
    // outside transactions commits.
    void AlertBindingsCommitted();
    void DescribeOnce(TDependItem* Item, bool IsDrop);
    // The main-section lines the descriptions before the writing made: the
    // writing describes the same items again, so the assembled script is
    // given its room from this count once, instead of growing by doubling
    // (each doubling copies the script so far into fresh memory).
    int FDescribedLines = 0;
    // The index of a working list while a pass runs over it; a rule called
    // outside that pass indexes the list for itself.
    TItemIndex& WorkingIndex(std::unique_ptr<TItemIndex>& Index, const TBaseList& List,
                             std::unique_ptr<TItemIndex>& Local);
    void DeleteIndexedDependent(TItemIndex& Index, TDependItem* Item);
    // Where each item of the dependent list goes when a pass over it ends;
    // items without one stay.
    enum class TItemFate : quint8 { Keep, Delete, ToFKs, ToCats };
    // A pass's fates by the items' places in the list (which only grows at
    // its end while a pass runs), in arrays: a hash by item took a node
    // per item and a scattered read per look-up.
    class TItemFates {
    public:
        explicit TItemFates(const TItemIndex* Index = nullptr) : FIndex(Index) {}
        void Set(size_t Place, TItemFate Fate);
        // A rule's deletion of an item it found in the pass's index waits
        // under the item's place in the list the index was made from,
        // unless the item has another fate there already; the fates are
        // then read by place alone, without reading the items again.
        void Delete(const TDependItem* Item);
        TItemFate Of(size_t Place) const;
        bool Empty() const { return !FAny; }

    private:
        const TItemIndex* FIndex;
        std::vector<TItemFate> FByPlace;
        bool FAny = false;
    };
    void SettleDependents(const TItemFates& Fates);
    // While the first pass runs, the rules' deletions wait for its end.
    TItemFates* FFates = nullptr;

    // While the drop decisions run, the creates that drops of properties
    // for good cancel wait for their end, where the list sheds them at
    // once: each such drop walked and shrank the whole list.
    void FilePropertyCreates(TPropertyCreates& Creates) const;
    void ShedStoppedCreates(const TPropertyCreates& Creates);
    std::optional<TPropertyCreates> FPropertyCreates;
    // Every create step an item had when it joined the create list: a step
    // once listed only ever changes to none, so a pass that writes the
    // items of some steps alone need not walk a list that never had them.
    TDescriptions FListedCreateSteps;
    // The places of the create list whose items the first create pass left
    // with a step, for the second.
    std::vector<int> FCreatesLeft;
    void NoteListedCreate(const TDependItem* Item);

    std::unique_ptr<TItemIndex> FDependIndex;
    std::unique_ptr<TItemIndex> FDropIndex;
    std::unique_ptr<TItemIndex> FCreateIndex;
    // Schema-bound views unbound in the drop pass and not yet bound again:
    // while one is open, the steps share one transaction.
    std::vector<const TDependItem*> FOpenBindings;
};

// Whether an object is a database-level trigger.
bool IsDatabaseTrigger(const TBasicObject* AObject);
