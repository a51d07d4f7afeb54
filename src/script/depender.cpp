#include "script/depender.h"

#include "core/class_registry.h"
#include "core/fixed_size_pool.h"
#include "core/text_routines.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/catalog.h"
#include "model/dependency.h"
#include "model/foreign_key.h"
#include "model/general_definition.h"
#include "model/index.h"
#include "script/depend_sorter.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <tuple>

// ---------------------------------------------------------------------------
// TDependItem

namespace {

QString NameOfObjectOrParent(const TBasicObject* AObject, const TBaseObject* AParent)
{
    if (const auto* named = dynamic_cast<const TBaseObject*>(AObject)) {
        return named->DisplayName();
    }
    return AParent ? AParent->DisplayName() : QString();
}

QString QuotedNameOfObjectOrParent(const TBasicObject* AObject, const TBaseObject* AParent)
{
    if (const auto* named = dynamic_cast<const TBaseObject*>(AObject)) {
        return named->OraQuotedName();
    }
    return AParent ? AParent->OraQuotedName() : QString();
}

TFixedSizePool& DependItemPool()
{
    // Never freed: an item freed while the program shuts down still finds
    // its pool.
    static TFixedSizePool* const pool = new TFixedSizePool(sizeof(TDependItem));
    return *pool;
}

} // namespace

bool TDependItem::IsForeignKeyObject(const TBasicObject* Object)
{
    return dynamic_cast<const TForeignKey*>(Object) != nullptr;
}

bool TDependItem::IsCatalogObject(const TBasicObject* Object)
{
    return dynamic_cast<const TCatalog*>(Object) != nullptr;
}

// A pool slot is a cache line.
static_assert(sizeof(TDependItem) <= 64);

void* TDependItem::operator new(std::size_t Size)
{
    // A derived class of another size takes the general heap.
    return Size == sizeof(TDependItem) ? DependItemPool().Allocate() : ::operator new(Size);
}

void TDependItem::operator delete(void* Item, std::size_t Size) noexcept
{
    if (Size == sizeof(TDependItem)) {
        DependItemPool().Free(Item);
    } else {
        ::operator delete(Item);
    }
}

TBasicObject* TDependItem::CreateSourceItem() const
{
    return UseTarget ? TgtDepend : SrcDepend;
}

TBaseObject* TDependItem::CreateSourceTable() const
{
    return UseTarget ? TgtTable : SrcTable;
}

QString TDependItem::SourceName() const
{
    return NameOfObjectOrParent(SrcDepend, SrcTable);
}

QString TDependItem::TargetName() const
{
    return NameOfObjectOrParent(TgtDepend, TgtTable);
}

QString TDependItem::QuotedName(bool IsDrop) const
{
    return IsDrop ? QuotedNameOfObjectOrParent(TgtDepend, TgtTable) : QuotedNameOfObjectOrParent(SrcDepend, SrcTable);
}

TDependItem* AsDependItem(TPersistent* Entry)
{
    if (Entry && typeid(*Entry) == typeid(TDependItem)) {
        return static_cast<TDependItem*>(Entry);
    }
    return dynamic_cast<TDependItem*>(Entry);
}

TDependItem* DependItemAt(const TBaseList& List, int Index)
{
    return AsDependItem(List.Items(Index));
}

void ReorderEntries(TBaseList& List, const std::vector<size_t>& Order)
{
    const auto count = static_cast<size_t>(List.Count());
    std::vector<bool> named(count, false);
    for (const size_t i : Order) {
        if (i >= count || named[i]) {
            throw std::invalid_argument("a new order of a list must name each of its entries once");
        }
        named[i] = true;
    }
    if (Order.size() != count) {
        throw std::invalid_argument("a new order of a list must name each of its entries once");
    }
    if (List.UseHashList()) {
        // Emptying the list would lose the keys of its name index; a sort
        // keeps them.
        QHash<const TPersistent*, size_t> rank;
        rank.reserve(static_cast<qsizetype>(count));
        for (size_t i = 0; i < count; ++i) {
            rank.insert(List.Items(static_cast<int>(Order[i])), i);
        }
        List.CustomSort([&rank](const TPersistent* A, const TPersistent* B) {
            const size_t rankA = rank.value(A);
            const size_t rankB = rank.value(B);
            return rankA < rankB ? -1 : (rankA > rankB ? 1 : 0);
        });
        return;
    }
    if (!List.OwnsObjects()) {
        std::vector<TPersistent*> entries;
        entries.reserve(count);
        for (const size_t i : Order) {
            entries.push_back(List.Items(static_cast<int>(i)));
        }
        List.Clear();
        for (TPersistent* entry : entries) {
            List.AddRef(entry);
        }
        return;
    }
    // Taken from the end, where taking moves nothing, and put back in the
    // new order.
    std::vector<std::unique_ptr<TPersistent>> taken(count);
    for (size_t i = count; i-- > 0;) {
        taken[i] = List.Extract(static_cast<int>(i));
    }
    for (const size_t i : Order) {
        List.Add(std::move(taken[i]));
    }
}

// ---------------------------------------------------------------------------
// TDependentList

bool ListHoldsItem(const TBaseList& List, const TDependItemKey& Key)
{
    for (int i = 0; i < List.Count(); ++i) {
        const auto* item = DependItemAt(List, i);
        if (item && Key.Matches(*item)) {
            return true;
        }
    }
    return false;
}

bool ListHasItemOf(const TBaseList& List, const TBasicObject* Source, const TBasicObject* Target,
                   const TDependItemTest& Test)
{
    for (int i = 0; i < List.Count(); ++i) {
        const auto* item = DependItemAt(List, i);
        if (item && ((Source && item->SrcDepend == Source) || (Target && item->TgtDepend == Target)) &&
            Test(*item)) {
            return true;
        }
    }
    return false;
}

size_t qHash(const TDependentList::TFiledKey& Key, size_t Seed) noexcept
{
    return qHashMulti(Seed, Key.Source, Key.SourceParent, Key.Target, Key.TargetParent, Key.CreateFromTarget);
}

size_t qHash(const TDependentList::TObjectKey& Key, size_t Seed) noexcept
{
    return qHashMulti(Seed, Key.Object, Key.AsTarget);
}

TDependentList::TDependentList(const QString& AListName)
    : TBaseList(AListName, TClassRegistry::Find(typeid(TDependItem)), true)
{
}

TDependentList::~TDependentList() = default;

bool TDependentList::HoldsItem(const TDependItemKey& Key)
{
    FFiled.CatchUp(*this);
    const auto* items = FFiled.Find(
        TFiledKey{Key.Source, Key.SourceParent, Key.Target, Key.TargetParent, Key.CreateFromTarget});
    // The fixed fields put the item in this bucket; the steps are compared
    // as they are now.
    return items && std::any_of(items->begin(), items->end(),
                                [&](const TDependItem* Item) { return Key.Matches(*Item); });
}

bool TDependentList::HasItemOf(const TBasicObject* Source, const TBasicObject* Target, const TDependItemTest& Test)
{
    FByObject.CatchUp(*this);
    const auto passes = [&](const TObjectKey& Key) {
        const auto* items = Key.Object ? FByObject.Find(Key) : nullptr;
        return items && std::any_of(items->begin(), items->end(), [&](const TDependItem* Item) { return Test(*Item); });
    };
    return passes(TObjectKey{Source, false}) || passes(TObjectKey{Target, true});
}

void TDependentList::DeleteAt(int Index)
{
    FByObject.FollowDelete(*this, Index, [&] {
        FFiled.FollowDelete(*this, Index, [&] { Delete(Index); });
    });
}

// ---------------------------------------------------------------------------
// TDepender

bool IsLateDropStep(TDescription Step)
{
    switch (Step) {
    case tdDropConstraintLater:
    case tdDropPartitionFLater:
    case tdDropPartitionLater:
    case tdDropRole:
    case tdDropSchemaCollectionLater:
    case tdDropSchema:
    case tdDropUser:
        return true;
    default:
        return false;
    }
}

bool IsEncryptedModule(const TBasicObject* Object)
{
    const auto* module = dynamic_cast<const TComplexDefinition*>(Object);
    return module && module->Encrypted;
}

bool WritesModuleText(TDescription Step)
{
    switch (Step) {
    case tdCreateObject:
    case tdCreateView:
    case tdCreateSchemaBoundView:
    case tdAlterObject:
    case tdAlterDefView:
    case tdAlterDefObject:
    case tdCreateTrigger:
    case tdCreateViewTrigger:
    case tdCreateObjectItem:
    case tdAlterObjectItem:
        return true;
    default:
        return false;
    }
}

TDepender::TDepender() = default;

TDepender::~TDepender() = default;

void TDepender::SetIsMemType(int Value)
{
    FIsMemType = Value;
}

void TDepender::GoMakeScripts()
{
}

void TDepender::SetAlerts(TAlertList* Value)
{
    if (Value) {
        FAlerts = Value;
    }
}

TDependItem* TDepender::DependentAt(int Index) const
{
    return FDependentList ? DependItemAt(*FDependentList, Index) : nullptr;
}

void TDepender::DeleteDependent(int Index)
{
    const TPersistent* gone = FDependentList->Items(Index);
    std::erase(FDDLList, gone);
    if (auto* indexed = dynamic_cast<TDependentList*>(FDependentList)) {
        indexed->DeleteAt(Index);
    } else {
        FDependentList->Delete(Index);
    }
}

bool TDepender::RefusedAsProtectedDrop(TBasicObject* Source, TBasicObject* Target, TBaseObject* TargetParent,
                                       TDescription DropAction, TDescription CreateAction, bool CreateFromTarget)
{
    if (!FProtectedTargets || FProtectedTargets->isEmpty()) {
        return false;
    }
    // A drop together with its re-create keeps the object; only a drop half
    // alone, or a late drop that stands in the create half, removes it.
    const TBasicObject* victim = nullptr;
    if (DropAction != tdNone && CreateAction == tdNone) {
        victim = Target;
    } else if (IsLateDropStep(CreateAction)) {
        victim = CreateFromTarget ? static_cast<const TBasicObject*>(Target ? Target : TargetParent) : Source;
        if (victim && !FProtectedTargets->contains(victim) && Target && FProtectedTargets->contains(Target)) {
            victim = Target;
        }
    }
    if (!victim || !FProtectedTargets->contains(victim)) {
        return false;
    }
    const auto* named = dynamic_cast<const TBaseObject*>(victim);
    const QString name = victim->DisplayName();
    AddAlert(esBad, QStringLiteral("Drop Refused"),
             QStringLiteral("%1 is not dropped: the source list it belongs to did not load completely, so it may "
                            "still exist in the source")
                 .arg(name),
             named ? static_cast<int>(named->ObjectType()) : -1, name, true);
    return true;
}

bool TDepender::RefusedAsUnreadableModule(TBasicObject* Source, TBasicObject* Target, TDescription DropAction,
                                          TDescription CreateAction, bool CreateFromTarget)
{
    if (!WritesModuleText(CreateAction)) {
        // The drop half of a re-creation that was refused would remove the
        // working module for good.
        return DropAction != tdNone && CreateAction == tdNone && Target && FKeptTargets.contains(Target);
    }
    TBasicObject* written = CreateFromTarget ? Target : Source;
    if (!IsEncryptedModule(written)) {
        return false;
    }
    if (Target) {
        FKeptTargets.insert(Target);
        for (int i = FDependentList->Count() - 1; i >= 0; --i) {
            const TDependItem* item = DependentAt(i);
            if (item && item->TgtDepend == Target && item->CreateAction == tdNone && item->DropAction != tdNone) {
                DeleteDependent(i);
            }
        }
    }
    if (!FUnreadableModules.contains(written)) {
        FUnreadableModules.insert(written);
        const auto* named = dynamic_cast<const TBaseObject*>(written);
        const QString name = written->DisplayName();
        AddAlert(esBad, QStringLiteral("Encrypted Definition"),
                 QStringLiteral("%1 is not scripted: its definition is encrypted or cannot be read, so it can be "
                                "neither created nor changed from it and is left as it is. Script it by hand.")
                     .arg(name),
                 named ? static_cast<int>(named->ObjectType()) : -1, name, false);
    }
    return true;
}

void TDepender::NewScript(TBasicObject* Source, TBaseObject* SourceParent, TBasicObject* Target,
                          TBaseObject* TargetParent, TDescription DropAction, TDescription CreateAction,
                          bool CreateFromTarget)
{
    if (!FDependentList) {
        return;
    }
    if (RefusedAsProtectedDrop(Source, Target, TargetParent, DropAction, CreateAction, CreateFromTarget)) {
        return;
    }
    if (RefusedAsUnreadableModule(Source, Target, DropAction, CreateAction, CreateFromTarget)) {
        return;
    }
    const TDependItemKey key{Source, SourceParent, Target, TargetParent, DropAction, CreateAction, CreateFromTarget};
    // A list of the run answers from its look-up table; any other list is
    // walked.
    auto* indexed = dynamic_cast<TDependentList*>(FDependentList);
    if (indexed ? indexed->HoldsItem(key) : ListHoldsItem(*FDependentList, key)) {
        return;
    }
    auto item = std::make_unique<TDependItem>(Source, SourceParent, Target, TargetParent, CreateFromTarget);
    item->ID = FDependentList->Count();
    item->DropAction = DropAction;
    item->CreateAction = CreateAction;
    FDependentList->Add(std::move(item));
}

void TDepender::NewCreateScript(TBasicObject* Source, TBaseObject* SourceParent, TDescription CreateAction)
{
    NewScript(Source, SourceParent, nullptr, nullptr, tdNone, CreateAction, false);
}

void TDepender::NewDropScript(TBasicObject* Target, TBaseObject* TargetParent, TDescription DropAction)
{
    NewScript(nullptr, nullptr, Target, TargetParent, DropAction, tdNone, false);
}

TDependItem* TDepender::NewCreateDDL(TBasicObject* Source, TBaseObject* SourceParent, TDescription CreateAction)
{
    if (!FDependentList) {
        return nullptr;
    }
    auto owned = std::make_unique<TDependItem>(Source, SourceParent, nullptr, nullptr, false);
    TDependItem* item = owned.get();
    item->CreateAction = CreateAction;
    FDependentList->Add(std::move(owned));
    FDDLList.push_back(item);
    return item;
}

bool TDepender::IsActionUnique(TDescription AAction, bool AsCreate) const
{
    if (!FDependentList) {
        return true;
    }
    for (int i = 0; i < FDependentList->Count(); ++i) {
        const TDependItem* item = DependentAt(i);
        if (item && (AsCreate ? item->CreateAction : item->DropAction) == AAction) {
            return false;
        }
    }
    return true;
}

bool TDepender::ObjExistsForAction(const TBaseObject* AObject, TDescription AAction) const
{
    if (!FDependentList) {
        return false;
    }
    for (int i = 0; i < FDependentList->Count(); ++i) {
        const TDependItem* item = DependentAt(i);
        if (item && item->SrcTable == AObject && item->CreateAction == AAction) {
            return true;
        }
    }
    return false;
}

int TDepender::ObjInActionList(const TBasicObject* AObj, const TBasicObject* AParent, bool InTgt) const
{
    if (!FDependentList) {
        return -1;
    }
    for (int i = 0; i < FDependentList->Count(); ++i) {
        const TDependItem* item = DependentAt(i);
        if (!item || (InTgt ? item->TgtDepend : item->SrcDepend) != AObj) {
            continue;
        }
        if (!AParent || (InTgt ? item->TgtTable : item->SrcTable) == AParent) {
            return i;
        }
    }
    return -1;
}

TBasicObject* TDepender::FindSourceObject(const TBasicObject* Target, const TBaseTable* SourceTable)
{
    const auto* targetIndex = dynamic_cast<const TIndex*>(Target);
    if (!targetIndex || !SourceTable || !SourceTable->Indexes()) {
        return nullptr;
    }
    const TBaseList* indexes = SourceTable->Indexes();
    for (int i = 0; i < indexes->Count(); ++i) {
        auto* index = indexes->ItemAs<TIndex>(i);
        if (index && SameText(index->IndexName(), targetIndex->IndexName())) {
            return index;
        }
    }
    return nullptr;
}

void TDepender::ChangeScript(const TBaseObject* AParent)
{
    if (!FDependentList) {
        return;
    }
    for (int i = FDependentList->Count() - 1; i >= 0; --i) {
        const TDependItem* item = DependentAt(i);
        if (item && (item->SrcTable == AParent || item->TgtTable == AParent) &&
            item->CreateAction != tdRecreateTable) {
            DeleteDependent(i);
        }
    }
}

void TDepender::ResetDependent(int BackToItem)
{
    if (!FDependentList) {
        return;
    }
    while (FDependentList->Count() > std::max(BackToItem, 0)) {
        DeleteDependent(FDependentList->Count() - 1);
    }
}

void TDepender::AddAlert(TErrorState Level, const QString& Header, const QString& Detail, int ObjectType,
                         const QString& ObjectName, bool Drop)
{
    if (!FAlerts) {
        return;
    }
    // Recording an alert fails only on a fault of the program or of memory:
    // either must stop the run rather than leave a script whose warnings
    // were lost.
    FAlerts->AddAlert(Level, Header, Detail, ObjectType, ObjectName, Drop);
}

void TDepender::ClearAlerts()
{
    if (FAlerts) {
        FAlerts->Clear();
    }
}

namespace {

// Items by step of the side, then by ID.
int DependerCompareSteps(const TDependItem& A, const TDependItem& B, bool IsDrop)
{
    const int stepA = IsDrop ? A.DropAction : A.CreateAction;
    const int stepB = IsDrop ? B.DropAction : B.CreateAction;
    if (stepA != stepB) {
        return stepA < stepB ? -1 : 1;
    }
    return A.ID < B.ID ? -1 : (A.ID > B.ID ? 1 : 0);
}

// The positions of a list of items in the order of DependerCompareSteps,
// equal items in list order; empty when an entry is no item. The keys are
// read from the items once, in the walk that tells their class: a compare
// that reads two items each time reaches all over a big run's memory at
// every step of the sort, and a walk of its own for the class read every
// item once more. The steps are few, so the positions are counted into one
// run per step, in list order; a run is sorted by ID only when its IDs are
// out of order, which a list that keeps registration order never has, so
// the common order costs no comparison sort.
std::optional<std::vector<size_t>> DependerOrderBySteps(const TBaseList& AList, bool IsDrop)
{
    struct TStepKey {
        int Step;
        int ID;
    };
    const auto count = static_cast<size_t>(AList.Count());
    std::vector<TStepKey> keys;
    keys.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto* item = DependItemAt(AList, static_cast<int>(i));
        if (!item) {
            return std::nullopt;
        }
        const int step = IsDrop ? item->DropAction : item->CreateAction;
        keys.push_back({step, item->ID});
    }
    const bool stepsInRange = std::all_of(keys.begin(), keys.end(), [](const TStepKey& Key) {
        return Key.Step >= 0 && Key.Step < DescriptionCount;
    });
    if (!stepsInRange) {
        // A step outside the table of steps: a plain sort by step, ID and
        // position.
        std::vector<size_t> order(count);
        std::iota(order.begin(), order.end(), size_t{0});
        std::sort(order.begin(), order.end(), [&keys](size_t A, size_t B) {
            return std::tie(keys[A].Step, keys[A].ID, A) < std::tie(keys[B].Step, keys[B].ID, B);
        });
        return order;
    }
    std::vector<size_t> runStarts(DescriptionCount + 1, 0);
    for (const TStepKey& key : keys) {
        ++runStarts[static_cast<size_t>(key.Step) + 1];
    }
    std::partial_sum(runStarts.begin(), runStarts.end(), runStarts.begin());
    std::vector<size_t> order(count);
    std::vector<size_t> next(runStarts.begin(), runStarts.end() - 1);
    for (size_t i = 0; i < count; ++i) {
        order[next[static_cast<size_t>(keys[i].Step)]++] = i;
    }
    const auto idBefore = [&keys](size_t A, size_t B) { return keys[A].ID < keys[B].ID; };
    for (size_t step = 0; step < static_cast<size_t>(DescriptionCount); ++step) {
        const auto first = order.begin() + static_cast<std::ptrdiff_t>(runStarts[step]);
        const auto last = order.begin() + static_cast<std::ptrdiff_t>(runStarts[step + 1]);
        if (!std::is_sorted(first, last, idBefore)) {
            // Equal IDs keep list order, as the positions break the tie.
            std::stable_sort(first, last, idBefore);
        }
    }
    return order;
}

} // namespace

void TDepender::SortUsingDependencies(TBaseList& AList, bool IsDrop)
{
    // Each entry's class is checked once, not at every comparison, where
    // two casts dominated the sort of a big run; entries that are no items
    // (which no run makes) go first.
    if (const std::optional<std::vector<size_t>> order = DependerOrderBySteps(AList, IsDrop)) {
        ReorderEntries(AList, *order);
    } else {
        AList.CustomSort([IsDrop](const TPersistent* A, const TPersistent* B) {
            const auto* itemA = dynamic_cast<const TDependItem*>(A);
            const auto* itemB = dynamic_cast<const TDependItem*>(B);
            if (!itemA || !itemB) {
                return itemA ? 1 : (itemB ? -1 : 0);
            }
            return DependerCompareSteps(*itemA, *itemB, IsDrop);
        });
    }
    SortDependencyIDList(IsDrop ? FTargetDependents : FSourceDependents);
}

namespace {

// Takes every entry out of a list, keeping the objects an owning list held
// alive until they are put back.
struct TTakenEntries {
    std::unordered_map<const TPersistent*, std::unique_ptr<TPersistent>> Owned;
};

TTakenEntries TakeAll(TBaseList& AList)
{
    TTakenEntries taken;
    if (AList.OwnsObjects()) {
        while (AList.Count() > 0) {
            std::unique_ptr<TPersistent> object = AList.Extract(AList.Count() - 1);
            const TPersistent* key = object.get();
            taken.Owned.emplace(key, std::move(object));
        }
    } else {
        AList.Clear();
    }
    return taken;
}

void PutBack(TBaseList& AList, TTakenEntries& Taken, TDependItem* Item)
{
    if (AList.OwnsObjects()) {
        auto found = Taken.Owned.find(Item);
        if (found != Taken.Owned.end()) {
            AList.Add(std::move(found->second));
            Taken.Owned.erase(found);
        }
    } else {
        AList.AddRef(Item);
    }
}

// Whether no item is listed twice: reads the entries alone, not the items.
bool HoldsEachItemOnce(const TBaseList& AList)
{
    std::vector<const TPersistent*> entries;
    entries.reserve(static_cast<size_t>(AList.Count()));
    for (int i = 0; i < AList.Count(); ++i) {
        entries.push_back(AList.Items(i));
    }
    std::sort(entries.begin(), entries.end(), std::less<>());
    return std::adjacent_find(entries.begin(), entries.end()) == entries.end();
}

} // namespace

void TDepender::SortInPhases(TBaseList& AList, bool IsDrop)
{
    if (AList.Count() <= 1) {
        return;
    }
    TBaseList* records = IsDrop ? FTargetDependents : FSourceDependents;
    if (!records) {
        return;
    }
    std::array<std::vector<TDependItem*>, DescListCount> buckets;
    // Steps without a phase are still written: after every phase of the
    // pass, so that the script loses nothing, and the run hears about it.
    std::vector<TDependItem*> phaseless;
    // Without dependency records neither pass of the sorter has anything to
    // order by: a phase comes back as it went in, each item once.
    const bool ordersByRecords = records->Count() > 0;
    // An item listed twice has one ID at both places: where the IDs rise
    // within every phase, as in a list sorted by step, no item is.
    std::array<int, DescListCount> lastIDs;
    lastIDs.fill(std::numeric_limits<int>::min());
    bool idsRise = true;
    // Each entry's class and step are read in one walk, before the list is
    // emptied: on a big run a second walk over the items found none of them
    // in the cache.
    for (int i = 0; i < AList.Count(); ++i) {
        TDependItem* item = DependItemAt(AList, i);
        if (!item) {
            continue;
        }
        const TDescription step = IsDrop ? item->DropAction : item->CreateAction;
        const int phase = PhaseOf(step);
        if (phase >= 0) {
            idsRise = idsRise && item->ID > lastIDs[phase];
            lastIDs[phase] = item->ID;
            buckets[phase].push_back(item);
        } else if (step != tdNone) {
            phaseless.push_back(item);
            AddAlert(esInternal, QStringLiteral("Script Order"),
                     QStringLiteral("The step %1 of %2 has no place in the script order; it is written after the "
                                    "last step of the %3 pass")
                         .arg(DescriptionKey(step), item->DisplayName(IsDrop),
                              IsDrop ? QStringLiteral("drop") : QStringLiteral("create")),
                     -1, item->DisplayName(IsDrop), IsDrop);
        }
    }
    // When, as always in an assembly, no item is listed twice, the phases
    // then go back as they are: the sorter's walks over every item and its
    // set of the items placed cost more than the rest of the sort on a big
    // run, and grew faster than the run.
    const bool keepsPhases = !ordersByRecords && (idsRise || HoldsEachItemOnce(AList));
    TTakenEntries taken = TakeAll(AList);

    TDependSorter sorter;
    // Oracle records name objects by their quoted names, in their own case.
    sorter.CaseSensitive = FCvtTo == ctOracle;
    sorter.SetAlerts(FAlerts);
    sorter.SetIsDrop(IsDrop);
    sorter.GenerateReferenceList(records);

    // Every entry of the list goes to one phase, and the sorter gives each
    // item of a phase back once, even one listed twice (its build list
    // takes an item only when it does not hold it yet): the phases need no
    // guard against placing an item twice. Steps without a phase, which
    // are few, keep theirs.
    for (const std::vector<TDependItem*>& bucket : buckets) {
        if (keepsPhases) {
            for (TDependItem* item : bucket) {
                PutBack(AList, taken, item);
            }
            continue;
        }
        if (bucket.empty()) {
            continue;
        }
        TBaseList copy(QStringLiteral("Phase"), AList.StoreClass(), false);
        for (TDependItem* item : bucket) {
            copy.AddRef(item);
        }
        // Without records the pairwise pass has nothing to order by and
        // gives the phase back as it came, each item once, which the
        // transitive pass does as well: it is left out, and with it a walk
        // over the phase's items.
        if (records->Count() > 0) {
            sorter.Scan(copy, records);
        }
        sorter.Scan2(copy);
        Q_ASSERT(HoldsEachItemOnce(copy));
        // The phase's list holds only the items put in it: their class is
        // known without reading them again.
        for (int i = 0; i < copy.Count(); ++i) {
            PutBack(AList, taken, static_cast<TDependItem*>(copy.Items(i)));
        }
    }
    QSet<const TDependItem*> placedPhaseless;
    for (TDependItem* item : phaseless) {
        if (!placedPhaseless.contains(item)) {
            placedPhaseless.insert(item);
            PutBack(AList, taken, item);
        }
    }
}
