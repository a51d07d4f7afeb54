// The assembly of the synchronisation script from the registered items:
// foreign keys and catalogs aside, redundant items cancelled, the drop and
// create lists ordered by step, phase and dependency, every item written
// through the dialect manager and wrapped in transactions.

#include "script/script_manager.h"

#include "core/name_quoting.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/extended_property.h"
#include "model/list_helpers.h"
#include "project/options/options.h"
#include "project/system_settings.h"
#include "script/foreign_key_names.h"
#include "script/script_item_index.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

void RefillRefs(TBaseList& List, const std::vector<TPersistent*>& Entries)
{
    List.Clear();
    for (TPersistent* entry : Entries) {
        List.AddRef(entry);
    }
}

// The entries of a list, as they stand. The passes that walk them tell
// each entry's class as they reach it: a walk that only gathered the items
// first read every item once more, out of the cache on a big run.
std::vector<TPersistent*> EntriesOf(const TBaseList& List)
{
    std::vector<TPersistent*> entries;
    entries.reserve(static_cast<size_t>(List.Count()));
    for (int i = 0; i < List.Count(); ++i) {
        entries.push_back(List.Items(i));
    }
    return entries;
}

// Mirror lists take entries at a place by being rebuilt, so a run of
// entries goes in at once: one rebuild, not one per entry.
void InsertRefs(TBaseList& List, int Index, const std::vector<TPersistent*>& Items)
{
    if (Items.empty()) {
        return;
    }
    std::vector<TPersistent*> entries = EntriesOf(List);
    Index = std::clamp(Index, 0, static_cast<int>(entries.size()));
    entries.insert(entries.begin() + Index, Items.begin(), Items.end());
    RefillRefs(List, entries);
}

// Items that each went in at one place in turn stand there last first.
std::vector<TPersistent*> PlacedLastFirst(const std::vector<TDependItem*>& Items)
{
    return {Items.rbegin(), Items.rend()};
}

// For each key of a list sorted by name, the nearest other key in the
// direction Step (1 forward, -1 backward, never below Floor) that Passes,
// reached over keys of the same name only (Name gives it by position); -1
// when there is none. Worked out for all keys in one pass from the far
// end, so that a long run of one name is not searched again from each of
// its keys.
template <class NameAt, class Wanted>
std::vector<int> NearestKeyInNameRun(const TBaseList& Keys, int Step, int Floor, NameAt&& Name, Wanted&& Passes)
{
    const int count = Keys.Count();
    std::vector<int> nearest(static_cast<size_t>(count), -1);
    const int first = Step > 0 ? count - 1 : 0;
    for (int i = first; i >= 0 && i < count; i -= Step) {
        const int j = i + Step;
        const auto* item = DependItemAt(Keys, i);
        const auto* next = j >= Floor && j < count ? DependItemAt(Keys, j) : nullptr;
        if (!item || !next || Name(j) != Name(i)) {
            continue;
        }
        nearest[static_cast<size_t>(i)] = Passes(next) ? j : nearest[static_cast<size_t>(j)];
    }
    return nearest;
}

// A pass in script order reaches the items, and the objects they name, in
// an order unrelated to where they lie, one cache miss after another once a
// run outgrows the cache. The item some places ahead, and the objects of
// one nearer, are asked for early, so that their reads overlap the work on
// the items before them.
constexpr size_t ItemsAhead = 16;
constexpr size_t ObjectsAhead = 8;

// A description reads a named object's type, name and owner, which lie
// within its first 128 bytes; objects start anywhere in a cache line, so
// those bytes may reach into a third line.
void PrefetchObjectsOf(const TDependItem* Item)
{
    const std::initializer_list<const TBasicObject*> objects{Item->SrcDepend, Item->TgtDepend, Item->SrcTable,
                                                             Item->TgtTable};
    for (const TBasicObject* object : objects) {
        if (object) {
            const char* start = reinterpret_cast<const char*>(object);
            __builtin_prefetch(start);
            __builtin_prefetch(start + 64);
            __builtin_prefetch(start + 127);
        }
    }
}

// The names of the item's tables, which nearly every description reads,
// are asked for nearer still: where each lies is read from its table,
// which was asked for a few items earlier.
constexpr size_t NamesAhead = 4;

void PrefetchTableNamesOf(const TDependItem* Item)
{
    for (const TBaseObject* table : {Item->SrcTable, Item->TgtTable}) {
        if (table) {
            table->PrefetchName();
        }
    }
}

// An item left with no step is passed over by every pass, so its objects
// are not asked for: the second create pass finds nearly every item so,
// and asking for their objects all the same only pushed other data out of
// the cache.
template <class TEntryAt>
void PrefetchAhead(size_t Position, size_t Count, TEntryAt&& EntryAt)
{
    if (Position + ItemsAhead < Count) {
        __builtin_prefetch(EntryAt(Position + ItemsAhead));
    }
    if (Position + ObjectsAhead < Count) {
        const TDependItem* item = AsDependItem(EntryAt(Position + ObjectsAhead));
        if (item && item->HasStep()) {
            PrefetchObjectsOf(item);
        }
    }
    if (Position + NamesAhead < Count) {
        const TDependItem* item = AsDependItem(EntryAt(Position + NamesAhead));
        if (item && item->HasStep()) {
            PrefetchTableNamesOf(item);
        }
    }
}

void PrefetchAhead(const TBaseList& List, int Position)
{
    PrefetchAhead(static_cast<size_t>(Position), static_cast<size_t>(List.Count()),
                  [&List](size_t At) { return List.Items(static_cast<int>(At)); });
}

void KeepLastLine(TStringList& Lines)
{
    const int last = Lines.Count() - 1;
    if (last < 1) {
        return;
    }
    QString text = Lines[last];
    TPersistent* object = Lines.Objects(last);
    Lines.Clear();
    Lines.AddObject(std::move(text), object);
}

} // namespace

void TScriptManager::DescribeOnce(TDependItem* Item, bool IsDrop)
{
    // The text is discarded: the dialect records what the item needs, such
    // as a transaction switched off. What the next description reads of
    // the sections is kept: whether each holds text (the split opens a
    // transaction on that) and its last line (a writer may extend it); the
    // lines before are dropped, or tens of thousands of items would pile
    // up a script's worth of text only to be cleared before the writing.
    //
    // The main section's new lines are counted: a line kept from before is
    // recognised by its shared text, since a dialect may also replace the
    // sections instead of adding to them.
    const QString kept = FScript.Count() > 0 ? FScript[0] : QString();
    Describe(Item, IsDrop);
    const bool keptStays = FScript.Count() > 0 && !kept.isNull() && FScript[0].constData() == kept.constData();
    FDescribedLines += FScript.Count() - (keptStays ? 1 : 0);
    for (TStringList* section : {&FPreNoTransScript, &FPreScript, &FScript, &FPostScript, &FPostNoTransScript}) {
        KeepLastLine(*section);
    }
}

void TScriptManager::GoMakeScripts()
{
    ForceClearAllScripts();
    if (!FDependentList || FDependentList->Count() == 0) {
        return;
    }
    DropList = MakeMirrorList<TDependItem>("DropList");
    CreateList = MakeMirrorList<TDependItem>("CreateList");
    FDDLList.clear();
    FDependFKs = MakeList<TDependItem>("Depend FKs");
    FDependCats = MakeList<TDependItem>("Depend Cats");
    AScript.Clear();
    FDescribedLines = 0;
    APreTransScript.Clear();
    APreScript.Clear();
    APostScript.Clear();
    APostTransScript.Clear();
    FHasStopDDLTrigger = false;
    FRemovedStartDDL = false;
    FListedCreateSteps.reset();
    const TScriptOptions* scriptOptions = FOptions ? FOptions->GetScriptOptions() : nullptr;
    const TSystemSettings* settings = GlobalSystemSettings();
    SingleScriptMode = scriptOptions && scriptOptions->UseTransactions && scriptOptions->SingleTransaction &&
                       !(settings && settings->NoExec);
    AsFinalScript = false;

    // The output sections receive whatever was assembled, also when a step
    // fails.
    try {
        AssembleItems();
    } catch (...) {
        FinalMerge();
        throw;
    }
    FinalMerge();
}

void TScriptManager::AssembleItems()
{
    FirstPass();
    SortUsingDependencies(*FDependentList, false);
    const bool stopsIndexVersions = SplitItems();
    DropDecisions();
    CreateDecisions();
    FAlterList->Clear();
    if (DropList->Count() > 1) {
        SortUsingDependencies(*DropList, true);
    }
    if (CreateList->Count() > 1) {
        SortUsingDependencies(*CreateList, false);
    }
    PlaceCatalogItems();
    if (DropList->Count() > 1) {
        SortInPhases(*DropList, true);
    }
    if (CreateList->Count() > 1) {
        SortInPhases(*CreateList, false);
    }
    // The keys' names are read once, before the keys are sorted by them,
    // and move with their keys.
    TForeignKeyNames keyNames(*FDependFKs);
    auto sortFKs = [this, &keyNames](bool ByTarget) {
        const std::vector<size_t> order =
            keyNames.OrderBy(ByTarget ? TForeignKeyNames::TargetSort : TForeignKeyNames::SourceSort);
        ReorderEntries(*FDependFKs, order);
        keyNames.Reorder(order);
    };
    sortFKs(true);
    if (FTransactionCount == 0 && !AsSingleScript && DropList->Count() == 0 && CreateList->Count() == 0 &&
        FDependFKs->Count() > 0) {
        FTransactionCount = 1;
    }
    PlaceForeignKeyDrops(keyNames);
    sortFKs(false);
    PlaceForeignKeyCreates(keyNames);
    if (stopsIndexVersions) {
        MoveIndexVersionStops();
    }
    ForceClearAllScripts();
    IsGroupTrans = false;
    HasGroupTrans = false;
    FOpenBindings.clear();
    AsFinalScript = true;
    ReserveAssembledScript();
    WriteStopDDLItem();
    DropPass();
    ColumnPass();
    CreatePass(true);
    CreatePass(false);
    HasStoppedTrans = 0;
    DDLPass();
}

// ---------------------------------------------------------------------------
// Taking items apart

bool TScriptManager::ExtractFKs(int ps)
{
    TDependItem* item = DependentAt(ps);
    if (!item || (!item->SrcIsForeignKey && !item->TgtIsForeignKey)) {
        return false;
    }
    if (item->CreateAction != tdNone) {
        DescribeOnce(item, false);
    }
    FDependFKs->Add(FDependentList->Extract(ps));
    return true;
}

bool TScriptManager::ExtractCats(int ps)
{
    TDependItem* item = DependentAt(ps);
    if (!item || (!item->SrcIsCatalog && !item->TgtIsCatalog)) {
        return false;
    }
    std::erase(FDDLList, item);
    FDependCats->Add(FDependentList->Extract(ps));
    return true;
}

void TScriptManager::TItemFates::Set(size_t Place, TItemFate Fate)
{
    if (Place >= FByPlace.size()) {
        FByPlace.resize(Place + 1, TItemFate::Keep);
    }
    FByPlace[Place] = Fate;
    FAny = true;
}

void TScriptManager::TItemFates::Delete(const TDependItem* Item)
{
    const int place = FIndex ? FIndex->PlaceOf(Item) : -1;
    if (place < 0) {
        throw std::logic_error("a deletion waits for the end of a pass that does not know the item");
    }
    const size_t listPlace = FIndex->ListPlace(static_cast<size_t>(place));
    if (Of(listPlace) == TItemFate::Keep) {
        Set(listPlace, TItemFate::Delete);
    }
}

TScriptManager::TItemFate TScriptManager::TItemFates::Of(size_t Place) const
{
    return Place < FByPlace.size() ? FByPlace[Place] : TItemFate::Keep;
}

void TScriptManager::SettleDependents(const TItemFates& Fates)
{
    if (Fates.Empty()) {
        return;
    }
    // One pass over the list: taking entries from its end and adding them
    // back costs nothing per entry, where deleting in the middle would move
    // the rest of the list each time.
    std::vector<std::unique_ptr<TPersistent>> entries;
    entries.reserve(static_cast<size_t>(FDependentList->Count()));
    while (FDependentList->Count() > 0) {
        entries.push_back(FDependentList->Extract(FDependentList->Count() - 1));
    }
    std::reverse(entries.begin(), entries.end());
    for (size_t place = 0; place < entries.size(); ++place) {
        std::unique_ptr<TPersistent>& entry = entries[place];
        // Only items are given a fate: the others are kept without being
        // read.
        const TItemFate fate = Fates.Of(place);
        const TDependItem* item = fate == TItemFate::Keep ? nullptr : AsDependItem(entry.get());
        switch (item ? fate : TItemFate::Keep) {
        case TItemFate::Keep:
            FDependentList->Add(std::move(entry));
            break;
        case TItemFate::ToFKs:
            FDependFKs->Add(std::move(entry));
            break;
        case TItemFate::ToCats:
            std::erase(FDDLList, item);
            FDependCats->Add(std::move(entry));
            break;
        case TItemFate::Delete:
            std::erase(FDDLList, item);
            break;
        }
    }
}

void TScriptManager::FirstPass()
{
    // The rules of this pass match only items that drop something or
    // create a column's drop; steps only ever change to none.
    FDependIndex = std::make_unique<TItemIndex>(
        *FDependentList,
        [](const TDependItem& Item) { return Item.DropAction != tdNone || Item.CreateAction == tdDropColumn; },
        std::initializer_list<TItemIndex::TKey>{TItemIndex::TKey::Target, TItemIndex::TKey::TargetParent});
    TItemFates fates(FDependIndex.get());
    FFates = &fates;
    const std::vector<TPersistent*> entries = EntriesOf(*FDependentList);
    auto offered = [](const TDependItem* Item) {
        const bool dropForGood =
            Item->DropAction != tdNone && Item->DropAction != tdStopDDLTrigger && Item->CreateAction == tdNone;
        return dropForGood || Item->DropAction == tdDropComputedColumn;
    };
    try {
        for (size_t place = 0; place < entries.size(); ++place) {
            TDependItem* item = AsDependItem(entries[place]);
            if (!item || fates.Of(place) != TItemFate::Keep) {
                continue;
            }
            if (item->SrcIsForeignKey || item->TgtIsForeignKey) {
                // Foreign keys are placed apart; the dialect sees each
                // create once now.
                if (item->CreateAction != tdNone) {
                    DescribeOnce(item, false);
                }
                fates.Set(place, TItemFate::ToFKs);
                FDependIndex->Forget(item);
                continue;
            }
            if (item->SrcIsCatalog || item->TgtIsCatalog) {
                fates.Set(place, TItemFate::ToCats);
                FDependIndex->Forget(item);
                continue;
            }
            while (offered(item) && (KillDropRecreate(item) || KillDropEP_or_Perm(item))) {
            }
        }
    } catch (...) {
        FFates = nullptr;
        SettleDependents(fates);
        FDependIndex.reset();
        throw;
    }
    FFates = nullptr;
    // The deletions are found by their places in the index.
    SettleDependents(fates);
    FDependIndex.reset();
}

bool TScriptManager::SplitItems()
{
    bool stopsIndexVersions = false;
    bool warnedTransactions = false;
    TItemFates fates;
    std::vector<TPersistent*> entries = EntriesOf(*FDependentList);
    int position = 0;
    // Describing an item may register further items (the foreign keys of a
    // created table, the drop and create of a changed index): they are
    // split as they come, or they would never be written.
    int registered = FDependentList->Count();
    const auto takeNewItems = [&] {
        for (; registered < FDependentList->Count(); ++registered) {
            entries.push_back(FDependentList->Items(registered));
        }
    };
    try {
        for (size_t next = 0; next < entries.size(); ++next, takeNewItems()) {
            PrefetchAhead(next, entries.size(), [&entries](size_t At) { return entries[At]; });
            TDependItem* item = AsDependItem(entries[next]);
            if (item && !item->HasStep()) {
                fates.Set(next, TItemFate::Delete);
                continue;
            }
            if (item && (item->SrcIsForeignKey || item->TgtIsForeignKey)) {
                if (item->CreateAction != tdNone) {
                    DescribeOnce(item, false);
                }
                fates.Set(next, TItemFate::ToFKs);
                continue;
            }
            if (item && item->DropAction != tdNone) {
                if (item->DropAction == tdStopDDLTrigger) {
                    FHasStopDDLTrigger = true;
                }
                DropList->AddRef(item);
                AlertDataLoss(item);
                DescribeOnce(item, true);
                if (item->DropAction == tdStopIndexVer) {
                    stopsIndexVersions = true;
                }
            }
            if (item && item->CreateAction != tdNone) {
                CreateList->AddRef(item);
                NoteListedCreate(item);
                AlertDataLoss(item);
                DescribeOnce(item, false);
            }
            if (FTransactionCount == 0 && !AsSingleScript &&
                FPreScript.Count() + FScript.Count() + FPostScript.Count() > 0) {
                FTransactionCount = 1;
            }
            if (IsMemType() > 0 && !warnedTransactions) {
                warnedTransactions = true;
                AddAlert(esWarning, QStringLiteral("Transactions Disabled"),
                         QStringLiteral("Some scripts require transactions to be disabled."), -1, QString(), false);
            }
            ++position;
        }
    } catch (...) {
        AScript.Add(QStringLiteral("Error at row %1 ").arg(position));
        SettleDependents(fates);
        throw;
    }
    SettleDependents(fates);
    return stopsIndexVersions;
}

void TScriptManager::DropDecisions()
{
    FDropIndex = std::make_unique<TItemIndex>(
        *DropList, nullptr,
        std::initializer_list<TItemIndex::TKey>{TItemIndex::TKey::Target, TItemIndex::TKey::TargetParent});
    FPropertyCreates.emplace();
    int position = 0;
    while (position < DropList->Count()) {
        auto* item = DependItemAt(*DropList, position);
        const int answer = FindTgtDrop(item);
        // Earlier entries may have gone; find the item where it is now.
        const int at = position < DropList->Count() && DropList->Items(position) == item ? position
                                                                                        : DropList->IndexOf(item);
        if (at < 0) {
            continue;
        }
        if (answer == 1) {
            // Another item writes this drop (or the DDL pass does): it must
            // not come back in the create pass, after the creates.
            DropList->Delete(at);
            FDropIndex->Forget(item);
            if (std::find(FDDLList.begin(), FDDLList.end(), item) == FDDLList.end()) {
                item->DropAction = tdNone;
            }
            position = at;
        } else if (answer == 2) {
            position = at;
        } else {
            position = at + 1;
        }
    }
    FDropIndex.reset();
    ShedStoppedCreates(*FPropertyCreates);
    FPropertyCreates.reset();
}

void TScriptManager::CreateDecisions()
{
    FCreateIndex = std::make_unique<TItemIndex>(
        *CreateList, nullptr,
        std::initializer_list<TItemIndex::TKey>{TItemIndex::TKey::Source, TItemIndex::TKey::SourceParent});
    int position = 0;
    while (position < CreateList->Count()) {
        auto* item = DependItemAt(*CreateList, position);
        const bool remove = FindCreate(item);
        const int at = position < CreateList->Count() && CreateList->Items(position) == item
                           ? position
                           : CreateList->IndexOf(item);
        if (at < 0) {
            continue;
        }
        if (remove) {
            CreateList->Delete(at);
            FCreateIndex->Forget(item);
            position = at;
        } else {
            position = at + 1;
        }
    }
    FCreateIndex.reset();
}

void TScriptManager::AlertDataLoss(TDependItem* Item)
{
    if (Item->DropAction == tdDropTable) {
        const TBasicObject* table = nullptr;
        if (Item->UseTarget) {
            table = dynamic_cast<const TBaseTable*>(Item->TgtDepend) ? Item->TgtDepend : Item->TgtTable;
        } else if (dynamic_cast<const TBaseTable*>(Item->SrcDepend)) {
            table = Item->SrcDepend;
        } else if (dynamic_cast<const TBaseTable*>(Item->SrcTable)) {
            table = Item->SrcTable;
        } else if (dynamic_cast<const TBaseTable*>(Item->TgtDepend)) {
            // A table dropped for good has no source side; it is the drop
            // that loses the most.
            table = Item->TgtDepend;
        }
        if (table) {
            AddAlert(esBad, QStringLiteral("Droppping Table"),
                     QStringLiteral("DROP Table %1 may cause loss of data").arg(table->DisplayName()), 0,
                     table->DisplayName(), true);
        }
        return;
    }
    if (Item->CreateAction == tdDropColumn) {
        const auto* column = dynamic_cast<const TColumn*>(Item->UseTarget ? Item->TgtDepend : Item->SrcDepend);
        if (column && !column->Computed) {
            const QString tableName = column->InTable ? column->InTable->DisplayName() : QString();
            // A name that carries its own double quotes (an Oracle
            // lower-case one) is not quoted again.
            const QString shown = IsQuotedName(column->ColName()) ? column->ColName()
                                                                  : QuoteWith(column->ColName(), QLatin1Char('"'));
            AddAlert(esBad, QStringLiteral("Droppping Column"),
                     QStringLiteral("%1 is DROPPING COLUMN %2 and data may be lost.").arg(tableName, shown), -1,
                     column->ColName(), true);
        }
    }
}

// ---------------------------------------------------------------------------
// Placing catalogs, foreign keys and versioning stops

void TScriptManager::PlaceCatalogItems()
{
    std::vector<TDependItem*> drops;
    std::vector<TDependItem*> creates;
    for (int i = 0; i < FDependCats->Count(); ++i) {
        auto* item = DependItemAt(*FDependCats, i);
        if (item && item->DropAction != tdNone) {
            drops.push_back(item);
        }
        if (item && item->CreateAction != tdNone) {
            creates.push_back(item);
        }
    }
    if (!drops.empty()) {
        // One after the last full-text index drop, which the catalogs need
        // gone first.
        int lastFullText = 0;
        for (int j = 0; j < DropList->Count(); ++j) {
            const auto* drop = DependItemAt(*DropList, j);
            if (drop && (drop->DropAction == tdDropFullTextVIndex || drop->DropAction == tdDropFullTextIndex ||
                         drop->DropAction == tdDropFullTextIndexCol)) {
                lastFullText = j;
            }
        }
        const int dropAt = lastFullText + 1 > DropList->Count() ? lastFullText : lastFullText + 1;
        InsertRefs(*DropList, dropAt, PlacedLastFirst(drops));
    }
    for (const TDependItem* item : creates) {
        NoteListedCreate(item);
    }
    InsertRefs(*CreateList, 0, PlacedLastFirst(creates));
}

void TScriptManager::PlaceForeignKeyDrops(const TForeignKeyNames& Names)
{
    TBaseList& keys = *FDependFKs;
    // The first drop of a key is its only one. The drops are sorted by key,
    // in list order within a key, instead of filed in a hash set node by
    // node.
    std::vector<std::pair<std::uintptr_t, int>> drops;
    for (int i = 0; i < keys.Count(); ++i) {
        const auto* item = DependItemAt(keys, i);
        if (item && item->DropAction != tdNone && item->TgtIsForeignKey) {
            drops.emplace_back(reinterpret_cast<std::uintptr_t>(item->TgtDepend), i);
        }
    }
    std::sort(drops.begin(), drops.end());
    for (size_t i = 1; i < drops.size(); ++i) {
        if (drops[i].first == drops[i - 1].first) {
            DependItemAt(keys, drops[i].second)->DropAction = tdNone;
        }
    }
    // Behind the first run of extended-property drops when there are any
    // (at the end when nothing follows it), else first.
    int insertAt = 0;
    bool afterProperty = false;
    for (int i = 0; i < DropList->Count(); ++i) {
        const auto* drop = DependItemAt(*DropList, i);
        const bool isProperty =
            drop && (drop->DropAction == tdDropProperty || drop->DropAction == tdReallyDropProperty);
        if (afterProperty && !isProperty) {
            break;
        }
        afterProperty = afterProperty || isProperty;
        insertAt = afterProperty ? i + 1 : 0;
    }
    // A key both dropped and made again is dropped by the drop-only item of
    // the same name that follows it, when there is one.
    const std::vector<int> dropOnly = NearestKeyInNameRun(
        keys, 1, 0, [&Names](int At) { return Names.Name(static_cast<size_t>(At), TForeignKeyNames::TargetKey); },
        [](const TDependItem* Key) { return Key->CreateAction == tdNone; });
    std::vector<TDependItem*> placed;
    QStringView lastInserted;
    for (int i = 0; i < keys.Count(); ++i) {
        auto* item = DependItemAt(keys, i);
        if (!item || item->DropAction == tdNone || !item->TgtIsForeignKey) {
            continue;
        }
        if (item->CreateAction != tdNone && dropOnly[static_cast<size_t>(i)] >= 0) {
            i = dropOnly[static_cast<size_t>(i)];
            item = DependItemAt(keys, i);
        }
        const QStringView name = Names.Name(static_cast<size_t>(i), TForeignKeyNames::TargetDisplay);
        if (placed.empty() || name != lastInserted) {
            placed.push_back(item);
            lastInserted = name;
        }
    }
    InsertRefs(*DropList, insertAt, PlacedLastFirst(placed));
}

void TScriptManager::PlaceForeignKeyCreates(const TForeignKeyNames& Names)
{
    TBaseList& keys = *FDependFKs;
    // The tables dropped and not made again: their keys are not made. A
    // sorted array, where a hash set took a node per drop.
    std::vector<const TBasicObject*> droppedTables;
    for (int i = 0; i < DropList->Count(); ++i) {
        const auto* drop = DependItemAt(*DropList, i);
        if (drop && drop->DropAction != tdNone && drop->CreateAction == tdNone && drop->TgtDepend) {
            droppedTables.push_back(drop->TgtDepend);
        }
    }
    std::sort(droppedTables.begin(), droppedTables.end(), std::less<const TBasicObject*>());
    const auto dropped = [&droppedTables](const TBasicObject* Table) {
        return std::binary_search(droppedTables.begin(), droppedTables.end(), Table,
                                  std::less<const TBasicObject*>());
    };
    // A key both dropped and made again is made by the create-only item of
    // the same name before it, when there is one (the first key is never
    // taken for it).
    const std::vector<int> createOnly = NearestKeyInNameRun(
        keys, -1, 1, [&Names](int At) { return Names.Name(static_cast<size_t>(At), TForeignKeyNames::SourceKey); },
        [](const TDependItem* Key) { return Key->DropAction == tdNone; });
    // The tables of the keys made, with the keys' display names.
    std::vector<std::pair<const TBaseObject*, QStringView>> remembered;
    QStringView lastAppended;
    for (int i = keys.Count() - 1; i >= 0; --i) {
        auto* item = DependItemAt(keys, i);
        if (!item || item->CreateAction == tdNone || (item->TgtTable && dropped(item->TgtTable))) {
            continue;
        }
        if (item->DropAction != tdNone && item->SrcIsForeignKey && createOnly[static_cast<size_t>(i)] >= 0) {
            i = createOnly[static_cast<size_t>(i)];
            item = DependItemAt(keys, i);
        }
        if (!item->SrcIsForeignKey) {
            continue;
        }
        const QStringView name = Names.Name(static_cast<size_t>(i), TForeignKeyNames::SourceDisplay);
        if (remembered.empty() || name != lastAppended) {
            CreateList->AddRef(item);
            NoteListedCreate(item);
            lastAppended = name;
            remembered.emplace_back(item->SrcTable, name);
        }
    }
    // The extended properties of a re-created key come with the key: that
    // cancels listed creates of extended properties, and without one the
    // keys' tables are not read for their properties, each far from the
    // last on a big run.
    if (!FListedCreateSteps.test(tdCreateExtProps)) {
        return;
    }
    auto ownerOfProperty = [](const TDependItem* Item) -> const TExtendedProperty* {
        const auto* table = dynamic_cast<const TBaseTable*>(Item->SrcTable);
        return table && Item->SrcDepend ? table->GetExtendedProperty(Item->SrcDepend->DisplayName()) : nullptr;
    };
    // The tables are asked in the order they lie in, not in the keys' name
    // order: what is gathered is a set per table.
    std::sort(remembered.begin(), remembered.end(), [](const auto& A, const auto& B) {
        return std::less<const TBaseObject*>()(A.first, B.first);
    });
    QHash<const TBaseObject*, QSet<QString>> keyProperties;
    for (const auto& [parent, name] : remembered) {
        const auto* table = dynamic_cast<const TBaseTable*>(parent);
        if (const TExtendedProperty* property = table ? table->GetExtendedProperty(name.toString()) : nullptr) {
            keyProperties[parent].insert(property->OwnerName());
        }
    }
    for (int i = 0; !keyProperties.isEmpty() && i < CreateList->Count(); ++i) {
        auto* item = DependItemAt(*CreateList, i);
        if (!item || item->CreateAction != tdCreateExtProps || !item->SrcIsForeignKey) {
            continue;
        }
        const TExtendedProperty* own = ownerOfProperty(item);
        const auto found = keyProperties.constFind(item->SrcTable);
        if (own && found != keyProperties.constEnd() && found->contains(own->OwnerName())) {
            item->CreateAction = tdNone;
        }
    }
}

void TScriptManager::MoveIndexVersionStops()
{
    // Each computed column's drop, in list order, takes the first stop of
    // its table still behind it and puts it in front of itself. As the
    // drops come in order, a table's stops are taken in order too: one
    // cursor per table over its stops' places finds them all in one pass,
    // and the list is rebuilt once.
    struct TTableStops {
        std::vector<int> Places;
        size_t Next = 0;
    };
    const int count = DropList->Count();
    std::unordered_map<const TBaseObject*, TTableStops> stopsOfTable;
    for (int i = 0; i < count; ++i) {
        const auto* stop = DependItemAt(*DropList, i);
        if (stop && stop->DropAction == tdStopIndexVer) {
            stopsOfTable[stop->TgtTable].Places.push_back(i);
        }
    }
    std::vector<int> stopInFront(static_cast<size_t>(count), -1);
    std::vector<bool> taken(static_cast<size_t>(count), false);
    bool moves = false;
    for (int i = 0; i < count && !stopsOfTable.empty(); ++i) {
        const auto* drop = DependItemAt(*DropList, i);
        const auto stops = drop && drop->DropAction == tdDropComputedColumn ? stopsOfTable.find(drop->TgtTable)
                                                                             : stopsOfTable.end();
        if (stops == stopsOfTable.end()) {
            continue;
        }
        TTableStops& table = stops->second;
        while (table.Next < table.Places.size() && table.Places[table.Next] < i) {
            ++table.Next;
        }
        if (table.Next < table.Places.size()) {
            const int stop = table.Places[table.Next++];
            stopInFront[static_cast<size_t>(i)] = stop;
            taken[static_cast<size_t>(stop)] = true;
            moves = true;
        }
    }
    if (!moves) {
        return;
    }
    std::vector<TPersistent*> entries;
    entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (taken[static_cast<size_t>(i)]) {
            continue;
        }
        if (const int stop = stopInFront[static_cast<size_t>(i)]; stop >= 0) {
            entries.push_back(DropList->Items(stop));
        }
        entries.push_back(DropList->Items(i));
    }
    RefillRefs(*DropList, entries);
}

// ---------------------------------------------------------------------------
// Writing

void TScriptManager::ReserveAssembledScript()
{
    // Each item written may add a line that opens and one that closes its
    // transaction. Room asked for and never filled is never touched, so an
    // estimate on the high side costs no memory in use.
    const auto written = static_cast<qsizetype>(DropList->Count()) + CreateList->Count() +
                         static_cast<qsizetype>(FDDLList.size());
    const qsizetype room = AScript.Count() + static_cast<qsizetype>(FDescribedLines) + 2 * written;
    AScript.Reserve(static_cast<int>(std::min<qsizetype>(room, std::numeric_limits<int>::max())));
}

void TScriptManager::NoteListedCreate(const TDependItem* Item)
{
    if (Item->CreateAction >= 0 && Item->CreateAction < DescriptionCount) {
        FListedCreateSteps.set(static_cast<size_t>(Item->CreateAction));
    }
}

void TScriptManager::WriteStopDDLItem()
{
    if (!FListedCreateSteps.test(tdStopDDLTrigger)) {
        return;
    }
    for (int i = 0; i < CreateList->Count(); ++i) {
        auto* item = DependItemAt(*CreateList, i);
        if (item && item->CreateAction == tdStopDDLTrigger) {
            Describe(item, false);
            CreateList->Delete(i);
            DoTrans();
            return;
        }
    }
}

void TScriptManager::AlertBindingsCommitted()
{
    // A step kept outside transactions commits the running one first.
    if (!StopTransaction || FTransactionCount <= 0) {
        return;
    }
    for (const TDependItem* item : FOpenBindings) {
        const QString view = item->TgtDepend ? item->TgtDepend->DisplayName() : QString();
        AddAlert(esWarning, QStringLiteral("Schema Binding Committed"),
                 QStringLiteral("View %1 is unbound in a transaction that a step outside transactions (a "
                                "memory-optimised table) commits before the view is bound again: if the script "
                                "stops in between, the view stays unbound and without its indexes.")
                     .arg(view),
                 -1, view, false);
    }
}

void TScriptManager::CloseGroup()
{
    if (!FOpenBindings.empty()) {
        return;
    }
    if (HasGroupTrans) {
        IsGroupTrans = false;
        AddToItem(AScript, nullptr, 2, 0, false, true);
    }
}

void TScriptManager::DropPass()
{
    const int count = DropList->Count();
    for (int i = 0; i < count; ++i) {
        PrefetchAhead(*DropList, i);
        auto* item = DependItemAt(*DropList, i);
        OverrideClear = false;
        ClearAllScripts();
        OverrideClear = true;
        const bool tableItems =
            item->CreateAction == tdUpdateTableCreates || item->CreateAction == tdUpdateTableDrops;
        // A drop cancelled by the decisions writes nothing here: its create
        // half, if it keeps one, is written in the create pass.
        if (!tableItems && item->DropAction == tdNone) {
            continue;
        }
        if (tableItems) {
            DescribeTableItems(FAlterList.get(), item->SrcTable, item->TgtTable);
        } else {
            Describe(item, true);
        }
        auto isPropertyDrop = [](const TDependItem* Item) {
            return Item->DropAction == tdDropProperty || Item->DropAction == tdReallyDropProperty;
        };
        bool propertyGroup = false;
        if (isPropertyDrop(item)) {
            const auto* next = i + 1 < count ? DependItemAt(*DropList, i + 1) : nullptr;
            propertyGroup = next && isPropertyDrop(next);
        }
        // Unbinding a schema-bound view drops its indexes: the unbinding is
        // committed only with the rebinding, so that a step stopping the
        // script in between (a rebuild's failed copy check) leaves it to be
        // rolled back.
        if (item->DropAction == tdDropSchemaBoundView && item->CreateAction == tdCreateSchemaBoundView) {
            FOpenBindings.push_back(item);
        }
        IsGroupTrans = propertyGroup || !FOpenBindings.empty();
        AlertBindingsCommitted();
        DoTrans();
        item->DropAction = tdNone;
    }
    CloseGroup();
}

void TScriptManager::ColumnPass()
{
    if (!FListedCreateSteps.test(tdDropColumn) && !FListedCreateSteps.test(tdCreateColumn) &&
        !FListedCreateSteps.test(tdAlterColumn)) {
        return;
    }
    for (int i = 0; i < CreateList->Count(); ++i) {
        auto* item = DependItemAt(*CreateList, i);
        if (item->CreateAction == tdDropColumn || item->CreateAction == tdCreateColumn ||
            item->CreateAction == tdAlterColumn) {
            Describe(item, false);
            item->CreateAction = tdNone;
        }
    }
}

void TScriptManager::CreatePass(bool First)
{
    // The second pass visits only the places the first left with a step:
    // steps only ever change to none while the script is written, so no
    // other item has one to write, and on a big run a walk over all of them
    // read every item out of memory to find it done.
    const int count = CreateList->Count();
    std::vector<int> places;
    if (First) {
        places.resize(static_cast<size_t>(count));
        std::iota(places.begin(), places.end(), 0);
        FCreatesLeft.clear();
    } else {
        places = std::move(FCreatesLeft);
        FCreatesLeft = {};
    }
    for (size_t at = 0; at < places.size(); ++at) {
        PrefetchAhead(at, places.size(), [this, &places](size_t Ahead) { return CreateList->Items(places[Ahead]); });
        const int i = places[at];
        auto* item = DependItemAt(*CreateList, i);
        OverrideClear = false;
        ClearAllScripts();
        OverrideClear = true;
        WriteCreate(item, i, First);
        if (First && item->HasStep()) {
            FCreatesLeft.push_back(i);
        }
    }
    // The places passed over would each have cleared the sections.
    if (!First && count > 0 && (places.empty() || places.back() != count - 1)) {
        OverrideClear = false;
        ClearAllScripts();
        OverrideClear = true;
    }
    if (!First && !FOpenBindings.empty()) {
        // A binding that was never written again ends its group here.
        FOpenBindings.clear();
        IsGroupTrans = false;
    }
    CloseGroup();
}

void TScriptManager::WriteCreate(TDependItem* Item, int Row, bool First)
{
    if (!Item->HasStep()) {
        return;
    }
    if (First && (Item->CreateAction == tdCreateExtProps || Item->CreateAction == tdCreateExtProp)) {
        return;
    }
    const bool rebinds = Item->CreateAction == tdCreateSchemaBoundView;
    if (Item->CreateAction == tdNone) {
        Describe(Item, true);
    } else if (Item->CreateAction == tdUpdateTableCreates || Item->CreateAction == tdUpdateTableDrops) {
        try {
            DescribeTableItems(FAlterList.get(), Item->SrcTable, Item->TgtTable);
        } catch (...) {
            FScript.SetText(QStringLiteral("Error during Describe Table Items - row %1").arg(Row));
            throw;
        }
    } else {
        Describe(Item, false);
    }
    if (rebinds && std::erase(FOpenBindings, Item) > 0) {
        IsGroupTrans = !FOpenBindings.empty();
    }
    AlertBindingsCommitted();
    DoTrans();
    if (First) {
        Item->CreateAction = tdNone;
    }
}

void TScriptManager::DDLPass()
{
    // Every item moved here left the drop or create list for this pass, so
    // all of them are written, whatever else the run removed.
    const std::vector<TDependItem*> items = FDDLList;
    for (TDependItem* item : items) {
        if (!item->HasStep() || DupDDL(item)) {
            continue;
        }
        OverrideClear = false;
        ClearAllScripts();
        OverrideClear = true;
        Describe(item, item->CreateAction == tdNone);
        item->CreateDependencyDone = true;
        DoTrans();
    }
}

void TScriptManager::FinalMerge()
{
    FDependIndex.reset();
    FDropIndex.reset();
    FCreateIndex.reset();
    FPropertyCreates.reset();
    DropList.reset();
    CreateList.reset();
    FDDLList.clear();
    FDependFKs.reset();
    FDependCats.reset();
    FCreatesLeft = {};
    OverrideClear = false;
    // The sections take the assembled lists over: the whole script is not
    // copied once more.
    FPreNoTransScript.TakeStrings(APreTransScript);
    const bool transactional = APreScript.Count() + AScript.Count() + APostScript.Count() > 0;
    if (!SingleScriptMode && FTotalTrans > 0 && transactional) {
        StartTrans(FPreScript);
        --FTransactionCount;
    } else if (SingleScriptMode && transactional) {
        if (FTransactionCount == 0 && FTotalTrans > 0) {
            FTotalTrans = 0;
        } else if (FTransactionCount > 0 && FTotalTrans == 0) {
            FTotalTrans = 1;
            FTransactionCount = 0;
        }
        StartTrans(FPreScript);
    }
    if (FTotalTrans < 1 && FTransactionCount > 0) {
        FTransactionCount = 0;
    }
    FPreScript.TakeStrings(APreScript);
    FScript.TakeStrings(AScript);
    FPostScript.TakeStrings(APostScript);
    FPostNoTransScript.TakeStrings(APostTransScript);
}
