#pragma once

#include "script/depender.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class TDependency;

// Orders the script items of one phase so that objects are created after
// the objects they refer to and dropped before them. One sorter serves one
// drop list or create list: its reference table is built once from the
// dependency records of the pass, then Scan and Scan2 run over each phase.
// Cycles end in a depth limit and a warning; every item stays in the order.
class TDependSorter : public TDepender {
    Q_GADGET

public:
    TDependSorter();
    ~TDependSorter() override;

    bool IsDrop() const { return FIsDrop; }
    void SetIsDrop(bool Value);
    const TBaseList* GlobalDependents() const { return FGlobalDependents; }
    void SetGlobalDependents(const TBaseList* Value) { FGlobalDependents = Value; }
    // Set for Oracle scripts: items are named by their objects' quoted names
    // ("owner"."name", as the dependency records name them), and names
    // match exactly, so that "emp" is never taken for EMP.
    bool CaseSensitive = false;

    // Builds the reference table: each referencing name with every name it
    // refers to, directly or through up to five further levels.
    void GenerateReferenceList(const TBaseList* DependList);
    // The names an object refers to, each followed by ","; empty when the
    // table has no entry for it (exact name).
    QString ReferencesOf(const QString& Name) const;

    // The pairwise pass: moves every item below the items its dependency
    // records name. AList is a list of items that does not own them.
    bool Scan(TBaseList& AList, const TBaseList* DependentsList);
    // The transitive pass: regroups the items with the reference table and
    // drops the items without any step. True when an item moved because of
    // a reference.
    bool Scan2(TBaseList& AList);

    // The depth at which a chain of moves is taken for a cycle.
    static constexpr int MaxDepth = 50;

private:
    // The name as the look-ups file it: folded unless CaseSensitive.
    QString Key(const QString& Name) const;
    // The name of an item in this pass, as the pairwise pass compares it.
    QString ScanName(const TDependItem* Item) const;
    // The name as the reference table knows it: in a create pass an item
    // without any source side is named by its target parent.
    QString RefName(const TDependItem* Item) const;
    TDependReference* FindReference(const QString& Name) const;
    void AppendReference(TDependReference& Entry, const QString& Names);
    void GenerateRefList(const QString& DName, int Level);

    // The dependency lookups of the pairwise pass, in the scanned list or,
    // while moves are followed, in the build list.
    // Name is ADI's ScanName, which the caller has at hand.
    int CheckForDepend(TDependItem* ADI, const QString& Name, int Instance, bool InBuildList);
    QString LookForDepend(const QString& AValue, int Instance) const;
    TDependItem* LookForDI(const QString& AValue, bool InBuildList) const;
    void AboveToList(TDependItem* OldDI, TDependItem* NewDI);
    void AddToList(TDependItem* ADI);
    int BuildIndexOf(const TDependItem* ADI) const;
    // The items of a transitive pass not yet placed: those before Head and
    // those marked Taken are gone.
    struct TRest {
        std::vector<TDependItem*> Items;
        std::vector<QString> Names;   // RefName of each item, when there are references
        std::vector<bool> Taken;
        size_t Head = 0;
    };
    bool AddDependItems(const TDependReference& StartRefer, TRest& AList);
    bool AddDependItemsReverse(const TDependReference& StartRefer);
    bool HoldsName(const TDependReference& Refer, const QString& Name) const;

    // Appends, and empties, the build list; FInBuild mirrors its members.
    void AppendBuild(TDependItem* ADI);
    void ClearBuild();

    std::vector<TDependItem*> BuildList;
    QSet<const TDependItem*> FInBuild;
    bool FIsDrop = false;
    int DepthMeter = 0;
    TDependItem* Next = nullptr;
    const TBaseList* FGlobalDependents = nullptr;
    // The reference table, by exact name; the entries are owned here.
    std::vector<std::unique_ptr<TDependReference>> FReferences;
    QHash<QString, TDependReference*> NewDepList;
    // The names each entry holds, keyed, for the "unless held" tests.
    QHash<const TDependReference*, QSet<QString>> FHeld;
    bool FMoved = false;
    // The dependency records of the table's build and of the current scan,
    // by referencing and by referenced name, keyed.
    QHash<QString, std::vector<const TDependency*>> FRecordsByReferencing;
    QHash<QString, std::vector<const TDependency*>> FScanByReferencing;
    QHash<QString, std::vector<const TDependency*>> FScanByReferenced;
    // The first item of the scanned list under each keyed name.
    QHash<QString, TDependItem*> FScanFirstByName;
};
