#pragma once

#include "core/persistent.h"
#include "model/base_list.h"
#include "script/list_filing.h"
#include "script/script_steps.h"
#include "sqltext/cvt_type.h"
#include "sqltext/model_enums.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class TAlertList;
class TBaseObject;
class TBaseTable;
class TBasicObject;
class TStringList;

// One script item: a drop half (a target object and its drop step), a create
// half (a source object and its create step), or both. Owned by the
// dependent list it was registered on.
//
// The objects, the parents and UseTarget are fixed when the item is made:
// the dependent list files its items by them (TDependentList). The steps
// may change later, when planning cancels a half.
class TDependItem : public TPersistent {
    Q_GADGET

public:
    TDependItem() = default;
    TDependItem(TBasicObject* Source, TBaseObject* SourceParent, TBasicObject* Target, TBaseObject* TargetParent,
                bool CreateFromTarget)
        : SrcDepend(Source), TgtDepend(Target), SrcTable(SourceParent), TgtTable(TargetParent),
          UseTarget(CreateFromTarget), SrcIsForeignKey(IsForeignKeyObject(Source)),
          TgtIsForeignKey(IsForeignKeyObject(Target)), SrcIsCatalog(IsCatalogObject(Source)),
          TgtIsCatalog(IsCatalogObject(Target))
    {
    }

    // The object and the parent that the create half describes: the target
    // side when UseTarget is set, else the source side.
    TBasicObject* CreateSourceItem() const;
    TBaseObject* CreateSourceTable() const;
    // The display name of the object when it is a named object, else of its
    // parent, else empty.
    QString SourceName() const;
    QString TargetName() const;
    QString DisplayName(bool IsDrop) const { return IsDrop ? TargetName() : SourceName(); }
    // The same object's Oracle quoted name ("owner"."name"), as the Oracle
    // dependency records name it.
    QString QuotedName(bool IsDrop) const;

    bool HasStep() const { return DropAction != tdNone || CreateAction != tdNone; }

    // Items are made side by side, a cache line each: every pass of an
    // assembly walks tens of thousands of them, and from the general heap
    // they lie scattered among the objects made meanwhile, each on a page
    // of its own.
    static void* operator new(std::size_t Size);
    static void operator delete(void* Item, std::size_t Size) noexcept;
    // Construction in place stays available (the meta-type system uses it).
    static void* operator new(std::size_t, void* Where) noexcept { return Where; }
    static void operator delete(void*, void*) noexcept {}

    int ID = 0;   // position at registration; the tie-break of every sort by step
    // The place the latest working index over the item (TItemIndex) gave
    // it: the index checks it against its own order and so keeps no table
    // of places.
    int IndexPlace = -1;
    TBasicObject* const SrcDepend = nullptr;
    TBasicObject* const TgtDepend = nullptr;
    TBaseObject* const SrcTable = nullptr;
    TBaseObject* const TgtTable = nullptr;
    TDescription DropAction = tdNone;
    TDescription CreateAction = tdNone;
    const bool UseTarget = false;
    bool CreateDependencyDone = false;
    // What the objects are, found once when the item is made: the passes of
    // an assembly ask it of every item, and each cast reads the object.
    const bool SrcIsForeignKey = false;
    const bool TgtIsForeignKey = false;
    const bool SrcIsCatalog = false;
    const bool TgtIsCatalog = false;

private:
    static bool IsForeignKeyObject(const TBasicObject* Object);
    static bool IsCatalogObject(const TBasicObject* Object);
};

// Entry as a script item; nullptr when it is none. An entry of exactly
// that class is recognised by its type alone: the passes of an assembly ask
// this of every entry, and a full cast walks the class hierarchy each time.
TDependItem* AsDependItem(TPersistent* Entry);
// The entry of List at Index as a script item, likewise.
TDependItem* DependItemAt(const TBaseList& List, int Index);

// Puts the entry at position Order[i] of List at position i, for an order
// worked out on keys read once from the entries (a compare that reads two
// items at every step reaches all over a big run's memory). An owning list
// keeps owning its entries. An Order that is not a permutation of the
// positions throws std::invalid_argument and leaves List as it was.
void ReorderEntries(TBaseList& List, const std::vector<size_t>& Order);

// What makes two script items the same item: both objects, both parents,
// both steps and UseTarget.
struct TDependItemKey {
    TBasicObject* Source = nullptr;
    TBaseObject* SourceParent = nullptr;
    TBasicObject* Target = nullptr;
    TBaseObject* TargetParent = nullptr;
    TDescription DropAction = tdNone;
    TDescription CreateAction = tdNone;
    bool CreateFromTarget = false;

    bool Matches(const TDependItem& Item) const
    {
        return Item.SrcDepend == Source && Item.TgtDepend == Target && Item.SrcTable == SourceParent &&
               Item.TgtTable == TargetParent && Item.DropAction == DropAction && Item.CreateAction == CreateAction &&
               Item.UseTarget == CreateFromTarget;
    }
};

// Whether any script item of the list matches Key, by walking the list.
bool ListHoldsItem(const TBaseList& List, const TDependItemKey& Key);

// Whether a script item of the list whose source object is Source or whose
// target object is Target (a null object matches nothing) passes Test with
// its steps as they are now, by walking the list.
using TDependItemTest = std::function<bool(const TDependItem& Item)>;
bool ListHasItemOf(const TBaseList& List, const TBasicObject* Source, const TBasicObject* Target,
                   const TDependItemTest& Test);

// The dependent list of a run: an owning list of script items that answers
// whether an item is listed, and which items a given object has, without
// walking the list. Its look-up tables file each item by its fixed fields
// (objects, parents, UseTarget) and compare the steps as they are at the
// time of the question, so a step changed after queueing needs no upkeep.
// Appends by anyone are filed on the next question; any other change of the
// entries made through the plain list (delete, extract, insert, clear, sort)
// moves the list's reshape stamp and has the tables built again, so they
// never answer from entries that have left. DeleteAt keeps the tables as it
// goes.
class TDependentList : public TBaseList {
public:
    explicit TDependentList(const QString& AListName = QStringLiteral("Dependents"));
    ~TDependentList() override;

    // The same answer as ListHoldsItem over this list.
    bool HoldsItem(const TDependItemKey& Key);
    // The same answer as ListHasItemOf over this list.
    bool HasItemOf(const TBasicObject* Source, const TBasicObject* Target, const TDependItemTest& Test);
    // Deletes the entry at Index, unfiling its item.
    void DeleteAt(int Index);

private:
    struct TFiledKey {
        const TBasicObject* Source;
        const TBaseObject* SourceParent;
        const TBasicObject* Target;
        const TBaseObject* TargetParent;
        bool CreateFromTarget;
        bool operator==(const TFiledKey&) const = default;
    };
    // One side's object of an item: its source object, or its target object.
    struct TObjectKey {
        const TBasicObject* Object;
        bool AsTarget;
        bool operator==(const TObjectKey&) const = default;
    };
    friend size_t qHash(const TFiledKey& Key, size_t Seed) noexcept;
    friend size_t qHash(const TObjectKey& Key, size_t Seed) noexcept;

    struct TFiledKeysOf {
        template <class TFile>
        void operator()(const TDependItem& Item, TFile&& File) const
        {
            File(TFiledKey{Item.SrcDepend, Item.SrcTable, Item.TgtDepend, Item.TgtTable, Item.UseTarget});
        }
    };
    struct TObjectKeysOf {
        template <class TFile>
        void operator()(const TDependItem& Item, TFile&& File) const
        {
            if (Item.SrcDepend) {
                File(TObjectKey{Item.SrcDepend, false});
            }
            if (Item.TgtDepend) {
                File(TObjectKey{Item.TgtDepend, true});
            }
        }
    };

    TListFiling<TDependItem, TFiledKey, TFiledKeysOf> FFiled;
    // Filed on its first question only: most runs never ask by object.
    TListFiling<TDependItem, TObjectKey, TObjectKeysOf> FByObject;
};

// An entry of the dependency sorter's reference table: an object name and
// the names it refers to, directly or through others, each followed by ",".
class TDependReference : public TPersistent {
    Q_GADGET

public:
    TDependReference() = default;

    QString ReferenceName;
    QString Referencing;
};

// One column change collected while a table's items are described; Action
// is 1 for an added column, 2 for an altered one, 3 for a dropped one.
class TChangeItem : public TPersistent {
    Q_GADGET

public:
    TChangeItem() = default;

    TBasicObject* SrcItem = nullptr;
    TBasicObject* TgtItem = nullptr;
    TBaseTable* SrcTable = nullptr;
    TBaseTable* TgtTable = nullptr;
    int Action = 0;
};

// One column of a table that is recreated with its data.
class TInsertColumn : public TPersistent {
    Q_GADGET
    Q_PROPERTY(QString SourceName MEMBER SourceName)
    Q_PROPERTY(bool IsTargetDefined MEMBER IsTargetDefined)
    Q_PROPERTY(QString TargetName MEMBER TargetName)
    Q_PROPERTY(QString DefaultValue MEMBER DefaultValue)
    Q_PROPERTY(bool HasIdentity MEMBER HasIdentity)
    Q_PROPERTY(QString CastValue MEMBER CastValue)
    Q_PROPERTY(bool TemporalType MEMBER TemporalType)

public:
    TInsertColumn() = default;

    QString SourceName;
    bool IsTargetDefined = false;
    QString TargetName;
    QString DefaultValue;
    bool HasIdentity = false;
    QString CastValue;
    bool TemporalType = false;
};

// Target objects that a script must not remove for good: the comparison
// could not tell whether they are really absent from the source.
using TProtectedTargets = QSet<const TBasicObject*>;

// The collector of the script items of one synchronisation run. Planning
// registers an item for every drop, create and alter; the collector refuses
// exact duplicates, answers what is planned already, passes warnings to the
// run's alerts and sorts the items into script order. The dependent list,
// the dependency records, the alert list and the protected targets are
// supplied from outside and shared by the script manager and every script
// object of the run; the collector frees none of them.
class TDepender : public TPersistent {
    Q_GADGET

public:
    TDepender();
    ~TDepender() override;

    virtual void SetIsMemType(int Value);
    // Assembles the script; nothing here and in script objects.
    virtual void GoMakeScripts();

    TBaseList* DependentList() const { return FDependentList; }
    void SetDependentList(TBaseList* Value) { FDependentList = Value; }
    TBaseList* SourceDependents() const { return FSourceDependents; }
    void SetSourceDependents(TBaseList* Value) { FSourceDependents = Value; }
    TBaseList* TargetDependents() const { return FTargetDependents; }
    void SetTargetDependents(TBaseList* Value) { FTargetDependents = Value; }
    TAlertList* Alerts() const { return FAlerts; }
    // An empty value leaves the alert list as it is.
    void SetAlerts(TAlertList* Value);
    const TProtectedTargets* ProtectedTargets() const { return FProtectedTargets; }
    void SetProtectedTargets(const TProtectedTargets* Value) { FProtectedTargets = Value; }
    bool HasStopDDLTrigger() const { return FHasStopDDLTrigger; }
    bool RemovedStartDDL() const { return FRemovedStartDDL; }
    TCvtType CvtTo() const { return FCvtTo; }
    void SetCvtTo(TCvtType Value) { FCvtTo = Value; }
    int IsMemType() const { return FIsMemType; }

    // Registration. An item equal to a listed one in source, target, both
    // parents, both steps and UseTarget is not added again; nothing is
    // registered without a dependent list. A registration that would remove
    // a protected target for good is refused with an alert.
    void NewScript(TBasicObject* Source, TBaseObject* SourceParent, TBasicObject* Target, TBaseObject* TargetParent,
                   TDescription DropAction, TDescription CreateAction, bool CreateFromTarget);
    void NewCreateScript(TBasicObject* Source, TBaseObject* SourceParent, TDescription CreateAction);
    void NewDropScript(TBasicObject* Target, TBaseObject* TargetParent, TDescription DropAction);
    // Appends an item for a database DDL trigger, without the duplicate
    // test, to the dependent list and to the DDL list; nullptr when there is
    // no dependent list.
    TDependItem* NewCreateDDL(TBasicObject* Source, TBaseObject* SourceParent, TDescription CreateAction);

    // Questions about what is planned.
    bool IsActionUnique(TDescription AAction, bool AsCreate) const;
    bool IsCreateActionUnique(TDescription AAction) const { return IsActionUnique(AAction, true); }
    bool IsDropActionUnique(TDescription AAction) const { return IsActionUnique(AAction, false); }
    bool ObjExistsForAction(const TBaseObject* AObject, TDescription AAction) const;
    int ObjInActionList(const TBasicObject* AObj, const TBasicObject* AParent, bool InTgt) const;
    // The index of SourceTable named as the index Target (ignoring case).
    static TBasicObject* FindSourceObject(const TBasicObject* Target, const TBaseTable* SourceTable);

    // Deletes the items of a table whose planned changes a recreate
    // replaces, keeping its tdRecreateTable item.
    void ChangeScript(const TBaseObject* AParent);
    // Deletes items from the end until BackToItem remain: undoes what an
    // abandoned attempt registered.
    void ResetDependent(int BackToItem);

    // Passes an alert to the alert list when there is one; an error while
    // adding it never reaches the caller.
    void AddAlert(TErrorState Level, const QString& Header, const QString& Detail, int ObjectType,
                  const QString& ObjectName, bool Drop);
    void ClearAlerts();

    // Sorts a drop or create list by step ordinal, ties by ID, and the
    // dependency records of the pass by referencing, then referenced ID.
    void SortUsingDependencies(TBaseList& AList, bool IsDrop);
    // Reorders a drop or create list phase by phase, each phase in
    // dependency order.
    void SortInPhases(TBaseList& AList, bool IsDrop);

    // The DDL trigger items registered by NewCreateDDL; borrowed from the
    // dependent list.
    const std::vector<TDependItem*>& DDLList() const { return FDDLList; }

protected:
    // Deletes (and frees) the item at Index of the dependent list, and
    // forgets it in the DDL list.
    void DeleteDependent(int Index);
    TDependItem* DependentAt(int Index) const;
    // True when the registration removes a protected target for good; the
    // refusal has then been reported.
    bool RefusedAsProtectedDrop(TBasicObject* Source, TBasicObject* Target, TBaseObject* TargetParent,
                                TDescription DropAction, TDescription CreateAction, bool CreateFromTarget);
    // True when the registration would write a module from the placeholder
    // that stands for an encrypted definition, or would drop a target whose
    // re-creation was refused so; earlier drops of that target are undone.
    bool RefusedAsUnreadableModule(TBasicObject* Source, TBasicObject* Target, TDescription DropAction,
                                   TDescription CreateAction, bool CreateFromTarget);

    TBaseList* FDependentList = nullptr;
    std::unique_ptr<TBaseList> FDependFKs;
    std::unique_ptr<TBaseList> FDependCats;
    TAlertList* FAlerts = nullptr;
    TBaseList* FTargetDependents = nullptr;
    TBaseList* FSourceDependents = nullptr;
    std::unique_ptr<TBaseList> DropList;
    std::unique_ptr<TBaseList> CreateList;
    std::vector<TDependItem*> FDDLList;
    bool FHasStopDDLTrigger = false;
    bool FRemovedStartDDL = false;
    TCvtType FCvtTo = ctSqlSvr;
    int FIsMemType = 0;
    const TProtectedTargets* FProtectedTargets = nullptr;
    // The objects whose module text could not be written, and the targets
    // that therefore stay as they are.
    QSet<const TBasicObject*> FUnreadableModules;
    QSet<const TBasicObject*> FKeptTargets;
};

// Whether an object is a module whose definition the loader could not read
// (it is encrypted or hidden): its Definition is only a placeholder.
bool IsEncryptedModule(const TBasicObject* Object);
// Whether the create half of a step writes the object's module text.
bool WritesModuleText(TDescription Step);

// Whether a step is one of the late drops that are registered as create
// steps so that they run after everything that used the object.
bool IsLateDropStep(TDescription Step);
