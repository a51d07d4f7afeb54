/*
 * Orders script items from a list of dependency records: on a create each item comes after what it
 * refers to, on a drop before it. Scan is the pairwise pass. It files the records by both names,
 * walks the items in list order and, for every record of an item, moves the named item above it in
 * BuildList. It then chases that item's own records to MaxDepth and passes on with a
 * circular-reference warning when the chase runs deeper. Scan2 is the transitive pass over the
 * reference table that GenerateReferenceList builds. Both passes refill the given list from
 * BuildList.
 */
#include "script/depend_sorter.h"

#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/dependency.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Names in dependency records match item names whatever their case, except
// where the sorter is case-sensitive (Oracle): there "emp" and EMP are two
// objects, and a quoted name is matched as it is.
QString SorterNameKey(const QString& Name, bool CaseSensitive)
{
    return CaseSensitive ? Name : Name.toCaseFolded();
}

// A record of a name on itself (a package body on its specification)
// orders nothing by name: taken as an order it would put one of the two
// before the other at random.
bool SorterRecordOnItself(const TDependency& Record, bool CaseSensitive)
{
    return SorterNameKey(Record.ReferencingName, CaseSensitive) == SorterNameKey(Record.ReferencedName, CaseSensitive);
}

// Files the dependency records under their keyed referencing and
// referenced names, in list order.
void SorterFileRecords(const TBaseList* Records, bool CaseSensitive,
                       QHash<QString, std::vector<const TDependency*>>* ByReferencing,
                       QHash<QString, std::vector<const TDependency*>>* ByReferenced)
{
    // A null list files nothing and leaves the indexes empty.
    if (!Records) {
        return;
    }
    // Records go in in list order, so the Instance that LookForDepend counts follows the order of
    // the dependency list.
    for (int i = 0; i < Records->Count(); ++i) {
        const auto* record = Records->ItemAs<TDependency>(i);
        if (!record || SorterRecordOnItself(*record, CaseSensitive)) {
            continue;
        }
        if (ByReferencing) {
            (*ByReferencing)[SorterNameKey(record->ReferencingName, CaseSensitive)].push_back(record);
        }
        if (ByReferenced) {
            (*ByReferenced)[SorterNameKey(record->ReferencedName, CaseSensitive)].push_back(record);
        }
    }
}

} // namespace

TDependSorter::TDependSorter() = default;

TDependSorter::~TDependSorter() = default;

void TDependSorter::SetIsDrop(bool Value)
{
    FIsDrop = Value;
}

// ---------------------------------------------------------------------------
// Names

QString TDependSorter::Key(const QString& Name) const
{
    return SorterNameKey(Name, CaseSensitive);
}

QString TDependSorter::ScanName(const TDependItem* Item) const
{
    return CaseSensitive ? Item->QuotedName(FIsDrop) : Item->DisplayName(FIsDrop);
}

QString TDependSorter::RefName(const TDependItem* Item) const
{
    // On a create, an item that has only a target table, with no source dependency or source
    // table, is looked up under that table's name rather than its ScanName.
    if (!FIsDrop && !Item->SrcDepend && !Item->SrcTable && Item->TgtTable) {
        return CaseSensitive ? Item->TgtTable->OraQuotedName() : Item->TgtTable->DisplayName();
    }
    return ScanName(Item);
}

bool TDependSorter::HoldsName(const TDependReference& Refer, const QString& Name) const
{
    // The name must be a whole entry of the list: "dbo.V1," is not held by
    // "xdbo.V1,".
    const QString wanted = Name + u',';
    qsizetype from = 0;
    while (true) {
        const qsizetype at =
            Refer.Referencing.indexOf(wanted, from, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        if (at < 0) {
            return false;
        }
        // Example: with Referencing "xdbo.V1,dbo.V1," and Name "dbo.V1", the hit at 1 follows 'x'
        // and is skipped; the search resumes at 2, and the hit at 8 follows a comma, so the name
        // is held.
        if (at == 0 || Refer.Referencing.at(at - 1) == u',') {
            return true;
        }
        from = at + 1;
    }
}

// ---------------------------------------------------------------------------
// Reference table

TDependReference* TDependSorter::FindReference(const QString& Name) const
{
    return NewDepList.value(Name, nullptr);
}

void TDependSorter::AppendReference(TDependReference& Entry, const QString& Names)
{
    // FHeld keeps, per entry, the keyed names already in its list, so each keyed name is appended
    // once; entry addresses stay valid because FReferences owns every entry through a unique_ptr.
    QSet<QString>& held = FHeld[&Entry];
    // Splitting on commas lets Names be either one name or another entry's whole Referencing list;
    // empty parts, such as the one after the trailing comma, are dropped.
    for (const QString& name : Names.split(u',', Qt::SkipEmptyParts)) {
        const QString folded = Key(name);
        if (!held.contains(folded)) {
            held.insert(folded);
            Entry.Referencing += name + u',';
        }
    }
}

void TDependSorter::GenerateReferenceList(const TBaseList* DependList)
{
    // The maps that point into the entries are cleared before FReferences, which owns and frees
    // them.
    FGlobalDependents = DependList;
    NewDepList.clear();
    FHeld.clear();
    FReferences.clear();
    FRecordsByReferencing.clear();
    // GenerateRefList follows records through this index, so it is filled before the loop.
    SorterFileRecords(DependList, CaseSensitive, &FRecordsByReferencing, nullptr);
    if (!DependList) {
        return;
    }
    for (int i = 0; i < DependList->Count(); ++i) {
        const auto* record = DependList->ItemAs<TDependency>(i);
        if (!record || SorterRecordOnItself(*record, CaseSensitive)) {
            continue;
        }
        // NewDepList is keyed by the name exactly as the record writes it.
        TDependReference* entry = FindReference(record->ReferencingName);
        if (!entry) {
            auto owned = std::make_unique<TDependReference>();
            owned->ReferenceName = record->ReferencingName;
            entry = owned.get();
            FReferences.push_back(std::move(owned));
            NewDepList.insert(entry->ReferenceName, entry);
        }
        AppendReference(*entry, record->ReferencedName);
        // Builds entries for what the referenced name reaches, so that its list can be folded into
        // this entry next. The fold takes the referenced entry as it stands now, so names added to
        // it later do not reach this entry.
        GenerateRefList(record->ReferencedName, 0);
        if (const TDependReference* further = FindReference(record->ReferencedName)) {
            AppendReference(*entry, further->Referencing);
        }
    }
}

void TDependSorter::GenerateRefList(const QString& DName, int Level)
{
    // At most six levels, 0 through 5, are followed, which also ends a chase round a cycle of
    // records.
    if (Level > 5) {
        return;
    }
    const auto found = FRecordsByReferencing.constFind(Key(DName));
    if (found == FRecordsByReferencing.constEnd()) {
        return;
    }
    for (const TDependency* record : found.value()) {
        // Records of type dtDefault are not followed from here, though GenerateReferenceList still
        // takes them as direct references.
        if (record->DependType == dtDefault) {
            continue;
        }
        // Once DName has an entry, further records only add their names to it and are not followed
        // deeper.
        if (TDependReference* entry = FindReference(DName)) {
            AppendReference(*entry, record->ReferencedName);
            continue;
        }
        auto owned = std::make_unique<TDependReference>();
        owned->ReferenceName = DName;
        TDependReference* entry = owned.get();
        FReferences.push_back(std::move(owned));
        NewDepList.insert(DName, entry);
        AppendReference(*entry, record->ReferencedName);
        GenerateRefList(record->ReferencedName, Level + 1);
    }
}

QString TDependSorter::ReferencesOf(const QString& Name) const
{
    const TDependReference* entry = FindReference(Name);
    return entry ? entry->Referencing : QString();
}

// ---------------------------------------------------------------------------
// Pairwise pass

int TDependSorter::BuildIndexOf(const TDependItem* ADI) const
{
    // The set answers absence at once; only an item known to be present costs the linear search
    // for its position.
    if (!FInBuild.contains(ADI)) {
        return -1;
    }
    const auto found = std::find(BuildList.begin(), BuildList.end(), ADI);
    return found == BuildList.end() ? -1 : static_cast<int>(found - BuildList.begin());
}

void TDependSorter::AppendBuild(TDependItem* ADI)
{
    BuildList.push_back(ADI);
    FInBuild.insert(ADI);
}

void TDependSorter::ClearBuild()
{
    BuildList.clear();
    FInBuild.clear();
}

void TDependSorter::AddToList(TDependItem* ADI)
{
    if (!FInBuild.contains(ADI)) {
        AppendBuild(ADI);
    }
}

QString TDependSorter::LookForDepend(const QString& AValue, int Instance) const
{
    if (AValue.isEmpty()) {
        return {};
    }
    // A create looks the item up as the referencing name, a drop as the referenced name: on a
    // drop, whatever refers to the item has to come first.
    const auto& index = FIsDrop ? FScanByReferenced : FScanByReferencing;
    if (index.isEmpty()) {
        return {};
    }
    const auto found = index.constFind(Key(AValue));
    // Instance is 1-based, so 2 answers the second record filed under the name; 0 or past the end
    // gives an empty name, which callers read as no further record.
    if (found == index.constEnd() || Instance < 1 || Instance > static_cast<int>(found.value().size())) {
        return {};
    }
    const TDependency* record = found.value()[static_cast<size_t>(Instance - 1)];
    // A drop goes before the drop of what it refers to; a create after.
    return FIsDrop ? record->ReferencingName : record->ReferencedName;
}

TDependItem* TDependSorter::LookForDI(const QString& AValue, bool InBuildList) const
{
    if (!InBuildList) {
        return FScanFirstByName.value(Key(AValue), nullptr);
    }
    for (TDependItem* item : BuildList) {
        if (Key(ScanName(item)) == Key(AValue)) {
            return item;
        }
    }
    return nullptr;
}

int TDependSorter::CheckForDepend(TDependItem* ADI, const QString& Name, int Instance, bool InBuildList)
{
    const QString depend = LookForDepend(Name, Instance);
    if (depend.isEmpty()) {
        // Returning 1 ends a caller's loop over the item's records.
        return 1;
    }
    // Next is kept after the call, and Scan's same-name branch reuses it.
    Next = LookForDI(depend, InBuildList);
    if (Next) {
        AboveToList(ADI, Next);
    }
    // A named item that is not found is passed over, but the count still moves on to the next
    // record.
    return Instance + 1;
}

void TDependSorter::AboveToList(TDependItem* OldDI, TDependItem* NewDI)
{
    // Example: with BuildList [A, B, C], OldDI A and NewDI C, newAt 2 is greater than oldAt 0, so
    // C is erased and inserted at 0, giving [C, A, B]; then C's own records are checked.
    const int oldAt = BuildIndexOf(OldDI);
    const int newAt = BuildIndexOf(NewDI);
    // If neither item is placed yet, both are appended, NewDI first.
    if (oldAt < 0 && newAt < 0) {
        AppendBuild(NewDI);
        AppendBuild(OldDI);
        return;
    }
    if (oldAt >= 0 && newAt < 0) {
        BuildList.insert(BuildList.begin() + oldAt, NewDI);
        FInBuild.insert(NewDI);
        return;
    }
    // If NewDI already stands above OldDI, or OldDI is not placed while NewDI is, nothing moves.
    if (oldAt < 0 || newAt <= oldAt) {
        return;
    }
    // Erasing first keeps the insert right: newAt is greater than oldAt, so oldAt still points at
    // OldDI.
    BuildList.erase(BuildList.begin() + newAt);
    BuildList.insert(BuildList.begin() + oldAt, NewDI);
    // Past MaxDepth the move still happens, but NewDI's own records are not chased.
    if (DepthMeter > MaxDepth) {
        return;
    }
    // What NewDI itself needs moves above it in turn.
    ++DepthMeter;
    const QString name = ScanName(NewDI);
    int instance = 1;
    do {
        instance = CheckForDepend(NewDI, name, instance, true);
    } while (instance != 1);
    // Once the meter has passed MaxDepth it is not lowered on the way back, so it stays above
    // MaxDepth through every level; Scan then sees it and gives up on the item.
    if (DepthMeter <= MaxDepth) {
        --DepthMeter;
    }
}

bool TDependSorter::Scan(TBaseList& AList, const TBaseList* DependentsList)
{
    // The scan indexes are rebuilt from DependentsList on every call; the reference table of the
    // transitive pass is left alone.
    FScanByReferencing.clear();
    FScanByReferenced.clear();
    SorterFileRecords(DependentsList, CaseSensitive, &FScanByReferencing, &FScanByReferenced);
    ClearBuild();
    DepthMeter = 0;
    Next = nullptr;

    // Each item's name is made once here: the pass compares it with its
    // neighbour's and looks it up, and making it takes several allocations.
    std::vector<TDependItem*> items;
    std::vector<QString> names;
    FScanFirstByName.clear();
    // Items are looked up by name only for what a record names. Without
    // records no item has a dependency to follow, so the names decide
    // nothing and are not made.
    const bool hasRecords = !FScanByReferencing.isEmpty() || !FScanByReferenced.isEmpty();
    for (int i = 0; i < AList.Count(); ++i) {
        if (auto* item = DependItemAt(AList, i)) {
            items.push_back(item);
            names.push_back(hasRecords ? ScanName(item) : QString());
            const QString folded = hasRecords ? Key(names.back()) : QString();
            if (hasRecords && !FScanFirstByName.contains(folded)) {
                FScanFirstByName.insert(folded, item);
            }
        }
    }
    // Every item goes in once: room for all of them spares the set its
    // growing, which rehashed it over and over on a big run.
    BuildList.reserve(items.size());
    FInBuild.reserve(static_cast<qsizetype>(items.size()));
    size_t position = 0;
    int instance = 1;
    while (position < items.size()) {
        TDependItem* item = items[position];
        const size_t atStart = position;
        if (instance == 1) {
            AddToList(item);
        }
        // Without records every name is empty, so each item after the first takes this branch;
        // with Next null it is only appended, and the list keeps its order.
        if (instance == 1 && position > 0 && names[position] == names[position - 1]) {
            // A second step on the same object stays with the first.
            if (Next) {
                AboveToList(item, Next);
            }
            ++position;
        } else {
            // One record is handled per round: instance stays above 1 while the item has records
            // left, so the loop comes back to the same position.
            instance = CheckForDepend(item, names[position], instance, false);
            if (instance == 1) {
                ++position;
            }
        }
        if (DepthMeter > MaxDepth) {
            DepthMeter = 0;
            instance = 1;
            // position never falls below atStart, so this moves at least one past the item whose
            // chase ran too deep; any item skipped this way is appended after the loop.
            position = std::max(position, atStart) + 1;
            // The alert names the item's source dependency if that is a TBaseObject, else its
            // target dependency if that is one; with neither, no alert is raised.
            const TBasicObject* named = dynamic_cast<const TBaseObject*>(items[atStart]->SrcDepend)
                                            ? items[atStart]->SrcDepend
                                            : dynamic_cast<const TBaseObject*>(items[atStart]->TgtDepend);
            if (named) {
                AddAlert(esWarning, QStringLiteral("Circular Reference"),
                         QStringLiteral("Potential dependency circular reference in %1").arg(named->DisplayName()),
                         -1, named->DisplayName(), false);
            }
        }
    }
    // Giving up on a cycle passes items over; they still belong to the
    // script, in the order they came.
    if (BuildList.size() < items.size()) {
        for (TDependItem* item : items) {
            AddToList(item);
        }
    }
    // The list is refilled by reference in build order; Scan answers true in every case.
    AList.Clear();
    for (TDependItem* item : BuildList) {
        AList.AddRef(item);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Transitive pass

bool TDependSorter::AddDependItems(const TDependReference& StartRefer, TRest& AList)
{
    bool further = false;
    // Every item still waiting whose name is held is taken, in list order.
    for (size_t position = AList.Head; position < AList.Items.size(); ++position) {
        TDependItem* item = AList.Items[position];
        if (AList.Taken[position] || !HoldsName(StartRefer, AList.Names[position])) {
            continue;
        }
        AList.Taken[position] = true;
        AddToList(item);
        FMoved = true;
        // The answer tells whether any taken item refers to further names in turn.
        const TDependReference* own = FindReference(AList.Names[position]);
        if (own && !own->Referencing.isEmpty()) {
            further = true;
        }
    }
    return further;
}

bool TDependSorter::AddDependItemsReverse(const TDependReference& StartRefer)
{
    bool further = false;
    std::vector<TDependItem*> staying;
    std::vector<TDependItem*> moving;
    // Items held by StartRefer move to the end of BuildList in their order, after the item just
    // added. Example: [T1, V2] with V2's list "T1," becomes [V2, T1], so V2 is dropped before the
    // table it refers to.
    for (TDependItem* item : BuildList) {
        if (!HoldsName(StartRefer, RefName(item))) {
            staying.push_back(item);
            continue;
        }
        moving.push_back(item);
        const TDependReference* own = FindReference(RefName(item));
        if (own && !own->Referencing.isEmpty()) {
            further = true;
        }
    }
    if (!moving.empty()) {
        FMoved = true;
        // FMoved is set whenever some item is held, even if those items already stood at the end.
        staying.insert(staying.end(), moving.begin(), moving.end());
        BuildList = std::move(staying);
    }
    return further;
}

bool TDependSorter::Scan2(TBaseList& AList)
{
    // The list is cleared and refilled with the same item pointers below, so a list that owns its
    // items is refused.
    if (AList.OwnsObjects()) {
        throw std::logic_error("the dependency sorter reorders lists that do not own their items");
    }
    TRest rest;
    // Without a reference table no item is looked up by name.
    const bool hasReferences = !NewDepList.isEmpty();
    for (int i = 0; i < AList.Count(); ++i) {
        if (auto* item = DependItemAt(AList, i)) {
            rest.Items.push_back(item);
            rest.Names.push_back(hasReferences ? RefName(item) : QString());
        }
    }
    // Taken marks items already handled, whether by the main loop or pulled forward by
    // AddDependItems, so none is placed twice.
    rest.Taken.assign(rest.Items.size(), false);
    ClearBuild();
    BuildList.reserve(rest.Items.size());
    FInBuild.reserve(static_cast<qsizetype>(rest.Items.size()));
    FMoved = false;
    while (rest.Head < rest.Items.size()) {
        const size_t position = rest.Head++;
        if (rest.Taken[position]) {
            continue;
        }
        rest.Taken[position] = true;
        TDependItem* item = rest.Items[position];
        // An item with no step is marked taken but never placed, so it is absent from the rebuilt
        // list.
        if (!item->HasStep()) {
            continue;
        }
        const TDependReference* refer = hasReferences ? FindReference(rest.Names[position]) : nullptr;
        if (!refer || refer->Referencing.isEmpty()) {
            AddToList(item);
        } else if (FIsDrop) {
            AddToList(item);
            AddDependItemsReverse(*refer);
        } else {
            // On a create, items still waiting whose names the entry holds go in before the item.
            // Example: items [V2, T1] with V2's list "T1," give [T1, V2].
            AddDependItems(*refer, rest);
            AddToList(item);
        }
    }
    AList.Clear();
    for (TDependItem* item : BuildList) {
        AList.AddRef(item);
    }
    ClearBuild();
    // True when any item was pulled forward or moved during the pass.
    return FMoved;
}
