// The rules that cancel script items made redundant by others, before the
// script is written: over the dependent list (a drop for good makes the
// drop-and-recreate of the same object pointless), over the drop list, the
// create list and the DDL trigger items.

#include "script/script_manager.h"

#include "script/script_item_index.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "model/base_object.h"
#include "model/extended_property.h"
#include "model/trigger.h"
#include "model/views.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

namespace {

// Linear search of a short step list; true when Step equals any listed step, false for an empty
// list.
bool StepIn(TDescription Step, std::initializer_list<TDescription> Steps)
{
    return std::find(Steps.begin(), Steps.end(), Step) != Steps.end();
}

// A null object is never a view, trigger or table, since dynamic_cast of a null pointer yields
// null.
bool IsView(const TBasicObject* AObject)
{
    return dynamic_cast<const TBaseView*>(AObject) != nullptr;
}

bool IsTrigger(const TBasicObject* AObject)
{
    return dynamic_cast<const TTrigger*>(AObject) != nullptr;
}

bool IsTable(const TBasicObject* AObject)
{
    return dynamic_cast<const TBaseTable*>(AObject) != nullptr;
}

// The item of the target object or of a part of it.
bool OnTarget(const TDependItem* P, const TBasicObject* Target)
{
    // A null Target matches nothing, so items whose TgtDepend or TgtTable is also null are not
    // taken as on it.
    return Target && (P->TgtDepend == Target || P->TgtTable == Target);
}

// A drop of the object alone, nothing re-created.
bool PlainDropOf(const TDependItem* P, std::initializer_list<TDescription> Steps)
{
    // For example, DropAction tdDropView with CreateAction tdNone and Steps {tdDropView,
    // tdDropObject} gives true; the same drop with any create step gives false.
    return P->CreateAction == tdNone && StepIn(P->DropAction, Steps);
}

// The look-ups one rule asks the working index for, at most four, kept in
// place: a growing array took up to three allocations per item.
class TRuleLookups {
public:
    // at() throws std::out_of_range on a fifth Add rather than writing past the array; FCount is
    // the number of slots in use.
    void Add(const TItemIndex::TLookup& Lookup) { FLookups.at(FCount++) = Lookup; }
    // Only the FCount filled slots are exposed, so default-built entries never reach the index.
    std::span<const TItemIndex::TLookup> Span() const { return {FLookups.data(), FCount}; }

private:
    std::array<TItemIndex::TLookup, 4> FLookups{};
    size_t FCount = 0;
};

// Keeps FDDLList free of duplicates while keeping the order of first insertion; the search is
// linear.
void AddToDDLList(std::vector<TDependItem*>& DDLList, TDependItem* Item)
{
    if (std::find(DDLList.begin(), DDLList.end(), Item) == DDLList.end()) {
        DDLList.push_back(Item);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// First pass, over the dependent list

TItemIndex& TScriptManager::WorkingIndex(std::unique_ptr<TItemIndex>& Index, const TBaseList& List,
                                         std::unique_ptr<TItemIndex>& Local)
{
    // The shared index is used when one exists; otherwise a temporary index over List is built and
    // owned by the caller's Local, so the returned reference is valid only while Local lives.
    if (Index) {
        return *Index;
    }
    Local = std::make_unique<TItemIndex>(List);
    return *Local;
}

void TScriptManager::DeleteIndexedDependent(TItemIndex& Index, TDependItem* Item)
{
    // The index forgets the item first, so later Find calls in the same pass no longer return it.
    Index.Forget(Item);
    // When FFates is set, the deletion goes through it and FDependentList is not touched here.
    if (FFates) {
        FFates->Delete(Item);
        return;
    }
    // A negative position means the item is no longer in the list, and nothing is deleted.
    const int at = FDependentList->IndexOf(Item);
    if (at >= 0) {
        DeleteDependent(at);
    }
}

// Applies rules 1 to 4 to the dependent list against FindDI and returns true when any item was
// deleted or had its steps cleared; rules 3 and 4 return as soon as they act.
bool TScriptManager::KillDropRecreate(TDependItem* FindDI)
{
    std::unique_ptr<TItemIndex> local;
    TItemIndex& index = WorkingIndex(FDependIndex, *FDependentList, local);
    bool changed = false;
    TBasicObject* target = FindDI->TgtDepend;
    using TKey = TItemIndex::TKey;
    // Rule 1: the object goes for good, so re-creating it or a part of it
    // is pointless.
    if (target && !StepIn(FindDI->DropAction, {tdDropRefreshView, tdDisableTrigger, tdDropTblChange, tdStopIndexVer,
                                               tdDropSchemaBoundView}) &&
        FindDI->CreateAction != tdEnableTrigger) {
        // Candidates are items on the target itself or on a part whose parent is the target; those
        // that both drop and re-create, except an upward UDT alter, are deleted outright.
        for (TDependItem* p : index.Find(FindDI, {{TKey::Target, target}, {TKey::TargetParent, target}})) {
            if (p->DropAction != tdNone && p->CreateAction != tdNone && p->CreateAction != tdAlterUpUDT) {
                DeleteIndexedDependent(index, p);
                changed = true;
            }
        }
    }
    // Rule 2: a plain drop of a schema-bound view cancels its rebinding.
    if (target && FindDI->DropAction == tdDropSchemaBoundView && FindDI->CreateAction == tdNone) {
        // The matching items stay in the list with both steps cleared instead of being deleted.
        for (TDependItem* p : index.Find(FindDI, {{TKey::Target, target}, {TKey::TargetParent, target}})) {
            if (p->DropAction == tdDropSchemaBoundView && p->CreateAction == tdCreateSchemaBoundView) {
                p->DropAction = tdNone;
                p->CreateAction = tdNone;
                changed = true;
            }
        }
    }
    if (FindDI->DropAction == tdDropComputedColumn) {
        // Rule 3: the computed column's drop is the column drop.
        for (TDependItem* p : index.Find(FindDI, {{TKey::Target, target}})) {
            // The first candidate whose create step is a column drop gets its create cleared,
            // FindDI's create is cleared too, and the method returns at once without testing the
            // rest.
            if (p->CreateAction == tdDropColumn) {
                p->CreateAction = tdNone;
                FindDI->CreateAction = tdNone;
                return true;
            }
        }
        // Rule 4: the table goes anyway.
        if (FindDI->CreateAction != tdNone && FindDI->TgtTable) {
            for (TDependItem* p : index.Find(FindDI, {{TKey::Target, FindDI->TgtTable}})) {
                if (p->DropAction == tdDropTable) {
                    FindDI->DropAction = tdNone;
                    return true;
                }
            }
        }
    }
    return changed;
}

// When FindDI drops a part of a table, property and permission drops on that table's parts become
// redundant; returns true only if one of them was left with no step at all.
bool TScriptManager::KillDropEP_or_Perm(TDependItem* FindDI)
{
    // Property, permission, DDL trigger and schema-bound view drops, or an item without a table,
    // never clear others here.
    if (StepIn(FindDI->DropAction, {tdNone, tdStopDDLTrigger, tdDropProperty, tdDropPerm, tdDropSchemaBoundView}) ||
        !FindDI->TgtTable) {
        return false;
    }
    std::unique_ptr<TItemIndex> local;
    TItemIndex& index = WorkingIndex(FDependIndex, *FDependentList, local);
    bool cleared = false;
    // Only items whose parent is FindDI's table are compared.
    for (TDependItem* p : index.Find(FindDI, {{TItemIndex::TKey::TargetParent, FindDI->TgtTable}})) {
        if (StepIn(p->DropAction, {tdDropProperty, tdDropPerm})) {
            p->DropAction = tdNone;
            // An item that still creates something keeps its place, so it does not count as
            // cleared.
            if (p->CreateAction == tdNone) {
                cleared = true;
            }
        }
    }
    return cleared;
}

// ---------------------------------------------------------------------------
// Drop decisions

namespace {

// What one rule decided about the drop item under test.
enum class TDropOutcome { Next, Remove, Answer };

// The state shared by the drop rules: F is the item under test, ViewDrop is true when F plainly
// drops a view, PlainDrop is computed lazily once PlainDropDecided is set, and Result becomes 2
// once another drop item has been removed.
struct TDropCheck {
    TDependItem* F;
    bool ViewDrop;
    bool PlainDrop = false;
    bool PlainDropDecided = false;
    int Result = 0;
};

bool SameTarget(const TDependItem* P, const TDependItem* F)
{
    return P->TgtDepend == F->TgtDepend;
}

bool SameTargetAndParent(const TDependItem* P, const TDependItem* F)
{
    return P->TgtDepend == F->TgtDepend && P->TgtTable == F->TgtTable;
}

TDropOutcome DropRule1(const TDropCheck& C, const TDependItem* P)
{
    // An exact duplicate, with the same target and the same drop and create steps, makes F
    // redundant.
    return SameTarget(P, C.F) && P->DropAction == C.F->DropAction && P->CreateAction == C.F->CreateAction
               ? TDropOutcome::Remove
               : TDropOutcome::Next;
}

TDropOutcome DropRule2(const TDropCheck& C, const TDependItem* P)
{
    // Another item plainly dropping the same object as a table item already covers F.
    return SameTarget(P, C.F) && PlainDropOf(P, {tdDropTableItem}) ? TDropOutcome::Remove : TDropOutcome::Next;
}

TDropOutcome DropRule3(const TDropCheck& C, TDependItem* P)
{
    const TDependItem* F = C.F;
    if (!SameTarget(P, F)) {
        return TDropOutcome::Next;
    }
    // For example, F dropping an index and P dropping a primary key on the same object counts as
    // the same drop; XML and secondary XML drops only match their own kind.
    const bool indexes = F->DropAction == tdDropIndex && StepIn(P->DropAction, {tdDropSpatialIndex, tdDropIndex, tdDropPK});
    const bool xml = F->DropAction == tdDropXMLIndex && P->DropAction == tdDropXMLIndex;
    const bool secondaryXml = F->DropAction == tdDropSecXMLIndex && P->DropAction == tdDropSecXMLIndex;
    if (!indexes && !xml && !secondaryXml) {
        return TDropOutcome::Next;
    }
    // With equal create steps P does everything F does, so F leaves; otherwise P keeps its create,
    // loses its drop, and F's answer stands.
    if (P->CreateAction == F->CreateAction) {
        return TDropOutcome::Remove;
    }
    P->DropAction = tdNone;
    return TDropOutcome::Answer;
}

TDropOutcome DropRule4(const TDropCheck& C, TDependItem* P)
{
    const TDependItem* F = C.F;
    // Disabling a trigger that F drops is pointless, so P's disable step is cleared.
    if (P->DropAction == tdDisableTrigger && StepIn(F->DropAction, {tdDropAllTriggers, tdDropTrigger, tdDropObject}) &&
        SameTarget(P, F) && IsTrigger(F->TgtDepend)) {
        P->DropAction = tdNone;
        return TDropOutcome::Answer;
    }
    return TDropOutcome::Next;
}

TDropOutcome DropRule6(const TDropCheck& C, const TDependItem* P)
{
    const TDependItem* F = C.F;
    // P plainly drops F's object while F also re-creates it, so F leaves unless P's drop is a
    // view, default or rule step, or F's is an unbind, default drop or downward UDT alter.
    return SameTarget(P, F) && P->DropAction != tdNone &&
                   !StepIn(P->DropAction, {tdDropSchemaBoundView, tdUnbindDefault, tdUnbindRule, tdDropRefreshView}) &&
                   P->CreateAction == tdNone &&
                   !StepIn(F->DropAction, {tdUnbindDefault, tdDropDefault, tdAlterDownUDT}) &&
                   F->CreateAction != tdNone
               ? TDropOutcome::Remove
               : TDropOutcome::Next;
}

TDropOutcome DropRule7(const TDropCheck& C, const TDependItem* P)
{
    // Dropping a schema-bound view covers a refresh or plain drop of the same view.
    return C.F->DropAction == tdDropSchemaBoundView && SameTarget(P, C.F) &&
                   StepIn(P->DropAction, {tdDropRefreshView, tdDropView})
               ? TDropOutcome::Remove
               : TDropOutcome::Next;
}

TDropOutcome DropRule10(const TDropCheck& C, TDependItem* P)
{
    const TDependItem* F = C.F;
    // F drops for good what P drops and re-creates with the same drop step on the same object and
    // parent, so both of P's steps are cleared; the rule never ends the search.
    if (SameTargetAndParent(P, F) && P->DropAction == F->DropAction && F->CreateAction == tdNone &&
        P->CreateAction != tdNone) {
        P->DropAction = tdNone;
        P->CreateAction = tdNone;
    }
    return TDropOutcome::Next;
}

TDropOutcome DropRule11(const TDropCheck& C, TDependItem* P)
{
    // A dropped dependent object covers another item's plain object drop, and F then re-creates
    // nothing.
    if (SameTargetAndParent(P, C.F) && C.F->DropAction == tdDropDependObject && P->DropAction == tdDropObject) {
        P->DropAction = tdNone;
        C.F->CreateAction = tdNone;
    }
    return TDropOutcome::Next;
}

} // namespace

// Decides whether FindDI can leave DropList: returns 0 when it stays, 1 when it should leave, and
// 2 once another drop item was removed, which removeFind keeps as 2 even when FindDI leaves
// afterwards.
int TScriptManager::FindTgtDrop(TDependItem* FindDI)
{
    // A real property drop first cancels the matching pending property creates.
    if (FindDI->DropAction == tdReallyDropProperty) {
        StopCreate(FindDI);
    }
    // The steps are tested before the objects' classes throughout: an
    // object is read only for the few items whose steps call for it, so a
    // large run does not visit every object from here.
    TDropCheck check{FindDI, PlainDropOf(FindDI, {tdDropView, tdDropObject}) && IsView(FindDI->TgtDepend)};
    // Reports FindDI's removal without losing a Result of 2 set earlier.
    auto removeFind = [&check] { return check.Result == 2 ? 2 : 1; };
    std::unique_ptr<TItemIndex> local;
    // The index is over DropList, not the dependent list.
    TItemIndex& index = WorkingIndex(FDropIndex, *DropList, local);
    // A drop that another item writes leaves the list for good.
    auto coverDrop = [&](TDependItem* P) {
        P->DropAction = tdNone;
        // P is forgotten before it is deleted, so later candidates and Find calls cannot return
        // it.
        index.Forget(P);
        const int at = DropList->IndexOf(P);
        if (at >= 0) {
            DropList->Delete(at);
        }
        check.Result = 2;
    };

    // With no other item in the list there is nothing to compare, and Result is still 0.
    const TDependItem* first = index.FirstOther(FindDI);
    if (!first) {
        return check.Result;
    }
    // Every rule compares items that share an object with FindDI, except
    // rule 5, which is decided at the first other item of the list.
    using TKey = TItemIndex::TKey;
    // At most four look-ups, matching TRuleLookups: target and target-parent for both FindDI's
    // object and its table.
    TRuleLookups lookups;
    lookups.Add({TKey::Target, FindDI->TgtDepend});
    if (FindDI->TgtDepend) {
        lookups.Add({TKey::TargetParent, FindDI->TgtDepend});
    }
    if (FindDI->TgtTable) {
        lookups.Add({TKey::Target, FindDI->TgtTable});
        lookups.Add({TKey::TargetParent, FindDI->TgtTable});
    }
    const std::vector<TDependItem*> candidates = index.Find(FindDI, lookups.Span());
    // The class check runs only for object drops while a DDL trigger stop is pending.
    const bool databaseTrigger =
        FHasStopDDLTrigger && FindDI->DropAction == tdDropObject && IsDatabaseTrigger(FindDI->TgtDepend);
    // Rule 5: a database trigger is dropped with the DDL triggers, last.
    auto moveToDDL = [&] {
        AddToDDLList(FDDLList, FindDI);
        return removeFind();
    };
    // When the first other item is not the first candidate, FindDI moves to the DDL list now;
    // otherwise that candidate first gets rules 1 to 4, and the move happens after it.
    if (databaseTrigger && (candidates.empty() || candidates.front() != first)) {
        return moveToDDL();
    }

    for (TDependItem* p : candidates) {
        // Candidates were collected before the loop, and coverDrop may have removed some of them
        // since.
        if (!index.Holds(p)) {
            continue;
        }
        using TRule = TDropOutcome (*)(TDropCheck&, TDependItem*);
        // Captureless lambdas turn the rules into one function-pointer type; they run in order,
        // and the first outcome other than Next ends the call.
        static constexpr TRule FirstRules[] = {
            [](TDropCheck& C, TDependItem* P) { return DropRule1(C, P); },
            [](TDropCheck& C, TDependItem* P) { return DropRule2(C, P); },
            [](TDropCheck& C, TDependItem* P) { return DropRule3(C, P); },
            [](TDropCheck& C, TDependItem* P) { return DropRule4(C, P); },
        };
        for (TRule rule : FirstRules) {
            switch (rule(check, p)) {
            case TDropOutcome::Remove:
                return removeFind();
            case TDropOutcome::Answer:
                return check.Result;
            case TDropOutcome::Next:
                break;
            }
        }
        if (databaseTrigger) {
            return moveToDDL();
        }
        // Rule 7 runs only when rule 6 left the item.
        if (DropRule6(check, p) == TDropOutcome::Remove || DropRule7(check, p) == TDropOutcome::Remove) {
            return removeFind();
        }
        // Rule 8: the unbind stays, and covers the drop of the default.
        if (SameTargetAndParent(p, FindDI) && p->DropAction == tdDropDefault && FindDI->DropAction == tdUnbindDefault) {
            // P's drop step becomes the unbind and FindDI leaves with 1, whatever Result held.
            p->DropAction = tdUnbindDefault;
            return 1;
        }
        // Rule 9: the columns of a full-text index go with the index.
        if (FindDI->TgtTable && p->TgtTable == FindDI->TgtTable && p->DropAction == tdDropFullTextIndex &&
            FindDI->DropAction == tdDropFullTextIndexCol) {
            // FindDI drops an indexed column of a table whose full-text index another item drops,
            // so FindDI leaves.
            return 1;
        }
        // Their outcomes are always Next; they only edit the items.
        DropRule10(check, p);
        DropRule11(check, p);
        // A plain view drop skips every later rule for this candidate.
        if (check.ViewDrop) {
            // Rule 12: the view's drop takes everything on it along.
            if (OnTarget(p, FindDI->TgtDepend) && !PlainDropOf(p, {tdDropFullTextVIndex, tdDropSchemaBoundView})) {
                coverDrop(p);
            }
            continue;
        }
        // Rule 13.
        if (PlainDropOf(p, {tdDropView, tdDropObject}) &&
            !StepIn(FindDI->DropAction, {tdDropFullTextVIndex, tdDropSchemaBoundView}) &&
            (p->TgtDepend == FindDI->TgtDepend || p->TgtDepend == FindDI->TgtTable) && IsView(p->TgtDepend)) {
            return removeFind();
        }
        // Both drop the same foreign key: with equal creates P goes; when only FindDI re-creates
        // the key FindDI leaves; when only P re-creates it P goes.
        if (SameTarget(p, FindDI) && p->DropAction == tdDropRefFK && FindDI->DropAction == tdDropRefFK) {
            if (p->CreateAction == FindDI->CreateAction) {
                coverDrop(p);
                continue;
            }
            if (StepIn(FindDI->CreateAction, {tdCreateRefFK, tdNoCheckCreateRefFK}) &&
                StepIn(p->CreateAction, {tdNone, tdDropTableItem, tdAlterTableItem, tdCreateTableItem})) {
                return removeFind();
            }
            if (StepIn(FindDI->CreateAction, {tdNone, tdDropTableItem, tdAlterTableItem}) &&
                StepIn(p->CreateAction, {tdCreateRefFK, tdNoCheckCreateRefFK})) {
                coverDrop(p);
                continue;
            }
        }
        // Computed once, at the first candidate that gets this far, and kept in check for the
        // rest.
        if (!check.PlainDropDecided) {
            check.PlainDropDecided = true;
            check.PlainDrop = FindDI->TgtDepend && FindDI->CreateAction == tdNone &&
                              !StepIn(FindDI->DropAction, {tdDropSchemaBoundView, tdUnBindUDT, tdAlterDownUDT});
        }
        if (check.PlainDrop) {
            // A default dropped for good: what binds it goes too.
            if (FindDI->DropAction == tdDropDefault && p->CreateAction != tdNone &&
                !StepIn(p->DropAction, {tdDropRefFK, tdUnbindDefault, tdUnBindUDT, tdAlterDownUDT, tdDropUDT}) &&
                OnTarget(p, FindDI->TgtDepend)) {
                // P is taken out of the create list as well, then out of DropList.
                DropFromCreate(p, true);
                coverDrop(p);
            }
        } else if (PlainDropOf(p, {tdDropTable, tdDropObject}) &&
                   !StepIn(FindDI->DropAction, {tdDropSchemaBoundView, tdUnBindUDT, tdAlterDownUDT}) &&
                   (p->TgtDepend == FindDI->TgtDepend || p->TgtDepend == FindDI->TgtTable) &&
                   IsTable(p->TgtDepend)) {
            return removeFind();
        }
    }
    return check.Result;
}

// For an extended property drop on a table, marks as stopped each pending create of a property
// with the same owner name and type on a table of the same name; returns true when a create was
// newly stopped.
bool TScriptManager::StopCreate(TDependItem* FindDI)
{
    const auto* property = dynamic_cast<const TExtendedProperty*>(FindDI->TgtDepend);
    if (!property || !FindDI->TgtTable || !CreateList) {
        return false;
    }
    TPropertyCreates local;
    // With the shared FPropertyCreates the filing and stop marks persist between calls; otherwise
    // a local copy is used for this call only.
    TPropertyCreates& creates = FPropertyCreates ? *FPropertyCreates : local;
    FilePropertyCreates(creates);
    bool stopped = false;
    const auto filed = creates.ByOwner.constFind({property->OwnerName(), property->OwnerType()});
    if (filed != creates.ByOwner.constEnd()) {
        for (TDependItem* c : *filed) {
            // Tables are matched by name, and an already stopped create is not counted again.
            if (c->SrcTable->Name() == FindDI->TgtTable->Name() && !creates.Stopped.contains(c)) {
                creates.Stopped.insert(c);
                stopped = true;
            }
        }
    }
    // Only the local copy sheds at once; with the shared one, the stopped creates stay in
    // CreateList until ShedStoppedCreates is called with it.
    if (!FPropertyCreates) {
        ShedStoppedCreates(local);
    }
    return stopped;
}

// Groups the property creates in CreateList by owner name and type, once: Filed blocks refiling,
// so creates added to the list later are not filed.
void TScriptManager::FilePropertyCreates(TPropertyCreates& Creates) const
{
    if (Creates.Filed) {
        return;
    }
    Creates.Filed = true;
    for (int i = 0; i < CreateList->Count(); ++i) {
        TDependItem* c = DependItemAt(*CreateList, i);
        // Null entries, non-property sources and items without a source table are not filed.
        const auto* property = c ? dynamic_cast<const TExtendedProperty*>(c->SrcDepend) : nullptr;
        if (property && c->SrcTable) {
            Creates.ByOwner[{property->OwnerName(), property->OwnerType()}].push_back(c);
        }
    }
}

// Rebuilds CreateList in its old order without the stopped creates; entries that are not dependent
// items are kept.
void TScriptManager::ShedStoppedCreates(const TPropertyCreates& Creates)
{
    if (Creates.Stopped.isEmpty()) {
        return;
    }
    std::vector<TPersistent*> kept;
    kept.reserve(static_cast<size_t>(CreateList->Count()));
    for (int i = 0; i < CreateList->Count(); ++i) {
        const TDependItem* c = DependItemAt(*CreateList, i);
        if (!c || !Creates.Stopped.contains(c)) {
            kept.push_back(CreateList->Items(i));
        }
    }
    // The list is cleared and refilled with AddRef from the kept pointers, so the order of the
    // kept entries is unchanged.
    CreateList->Clear();
    for (TPersistent* entry : kept) {
        CreateList->AddRef(entry);
    }
}

// Deletes FindDI itself and every create with the same target and drop step, skipping creates
// already stopped; returns true when any entry was deleted.
bool TScriptManager::DropFromCreate(TDependItem* FindDI, bool /*Equal*/)
{
    if (!CreateList) {
        return false;
    }
    bool removed = false;
    for (int i = 0; i < CreateList->Count();) {
        auto* c = DependItemAt(*CreateList, i);
        // A create already cancelled is as good as gone.
        const bool stopped = c && FPropertyCreates && FPropertyCreates->Stopped.contains(c);
        if (!stopped &&
            (c == FindDI || (c && c->TgtDepend == FindDI->TgtDepend && c->DropAction == FindDI->DropAction))) {
            // i is not advanced after a delete, since the next entry has shifted into slot i.
            CreateList->Delete(i);
            removed = true;
            continue;
        }
        ++i;
    }
    return removed;
}

void TScriptManager::RemoveFromCreate(TDependItem* /*FindDI*/)
{
}

// ---------------------------------------------------------------------------
// Create decisions

namespace {

bool SameSource(const TDependItem* P, const TDependItem* F)
{
    // Requires F's source, so two items without a source object never match.
    return F->SrcDepend && P->SrcDepend == F->SrcDepend;
}

bool CreateRule1(const TDependItem* F, const TDependItem* P)
{
    // The same source object, parent and create step: a duplicate create.
    return SameSource(P, F) && F->SrcTable && P->SrcTable == F->SrcTable && P->CreateAction == F->CreateAction;
}

bool CreateRule2(const TDependItem* F, const TDependItem* P)
{
    // Without a source object or target, equal parent and create step make F a duplicate.
    return !F->SrcDepend && !F->UseTarget && F->SrcTable && P->SrcTable == F->SrcTable &&
           P->CreateAction == F->CreateAction;
}

bool CreateRule3(const TDependItem* F, const TDependItem* P)
{
    // Re-creating the table that holds a column, key or item builds that part too; P's source may
    // be F's table itself or share F's parent.
    return StepIn(F->CreateAction, {tdCreateColumn, tdAlterColumn, tdCreateTablePK, tdCreateTableItem, tdAlterUpUDT}) &&
           P->CreateAction == tdRecreateTable && F->SrcTable &&
           (P->SrcDepend == F->SrcTable || P->SrcTable == F->SrcTable);
}

bool CreateRule4(const TDependItem* F, const TDependItem* P)
{
    // Altering a property or table item is redundant when P creates the property of the same
    // source.
    return SameSource(P, F) && StepIn(F->CreateAction, {tdAlterTableItem, tdAlterExtProp}) &&
           P->CreateAction == tdCreateExtProp;
}

bool CreateRule5(const TDependItem* F, const TDependItem* P)
{
    // A view index create is covered by a secondary view index create of the same source and
    // parent.
    return SameSource(P, F) && P->SrcTable == F->SrcTable && F->CreateAction == tdCreateViewIndex &&
           P->CreateAction == tdCreateSecViewIndex;
}

bool CreateRule6(const TDependItem* F, const TDependItem* P)
{
    // A permission alter is covered by a create of that permission.
    return SameSource(P, F) && F->CreateAction == tdAlterPerm && P->CreateAction == tdCreatePerm;
}

bool CreateRule7(const TDependItem* F, const TDependItem* P)
{
    // An object or item alter is covered by a create of the same source.
    return SameSource(P, F) && StepIn(F->CreateAction, {tdAlterObjectItem, tdAlterDefObject}) &&
           StepIn(P->CreateAction, {tdCreateObjectItem, tdCreateObject});
}

bool CreateRule8(const TDependItem* F, const TDependItem* P)
{
    // Two file-stream settings with the same source and target parents are duplicates.
    return F->CreateAction == tdSetFileStream && P->CreateAction == tdSetFileStream && P->SrcTable == F->SrcTable &&
           P->TgtTable == F->TgtTable;
}

bool CreateRule9(const TDependItem* F, const TDependItem* P)
{
    // A schema-bound view create is covered by a default alter of the same view.
    return SameSource(P, F) && F->CreateAction == tdCreateSchemaBoundView && P->CreateAction == tdAlterDefView;
}

} // namespace

// Decides whether FindDI can leave CreateList: returns true when a pair rule finds it redundant or
// rule 10 takes it; it may also delete other creates or queue them for the DDL list.
bool TScriptManager::FindCreate(TDependItem* FindDI)
{
    std::unique_ptr<TItemIndex> local;
    TItemIndex& index = WorkingIndex(FCreateIndex, *CreateList, local);
    auto removeCreate = [&](TDependItem* P) {
        index.Forget(P);
        const int at = CreateList->IndexOf(P);
        if (at >= 0) {
            CreateList->Delete(at);
        }
    };
    using TRule = bool (*)(const TDependItem*, const TDependItem*);
    static constexpr TRule PairRules[] = {CreateRule1, CreateRule2, CreateRule3, CreateRule4, CreateRule5,
                                          CreateRule6, CreateRule7, CreateRule8, CreateRule9};
    auto pairRuleRemoves = [&](const TDependItem* P) {
        // any_of stops at the first rule that matches.
        return std::any_of(std::begin(PairRules), std::end(PairRules),
                           [&](TRule Rule) { return Rule(FindDI, P); });
    };

    // Rule 10: database triggers are created after everything else; it is
    // decided at the first other item of the list.
    if (FHasStopDDLTrigger && IsDatabaseTrigger(FindDI->CreateSourceItem())) {
        // Only the first other item of the list is compared for rule 10.
        TDependItem* p = index.FirstOther(FindDI);
        if (!p) {
            return false;
        }
        if (pairRuleRemoves(p)) {
            return true;
        }
        // When that item is also a database trigger, a start step is removed and noted in
        // FRemovedStartDDL while any other step is queued; FindDI is queued unless it is itself
        // the start step, and true is returned once an item was found.
        if (IsDatabaseTrigger(p->SrcDepend)) {
            if (p->CreateAction == tdStartDDLTrigger) {
                removeCreate(p);
                FRemovedStartDDL = true;
            } else {
                AddToDDLList(FDDLList, p);
            }
            if (FindDI->CreateAction != tdStartDDLTrigger) {
                AddToDDLList(FDDLList, FindDI);
            }
        } else {
            AddToDDLList(FDDLList, FindDI);
        }
        return true;
    }

    // The other rules compare items that share a source object or parent
    // with FindDI, or whose created object has its target's name.
    using TKey = TItemIndex::TKey;
    // At most three look-ups: source object, source parent, and the parent as a source object.
    TRuleLookups lookups;
    if (FindDI->SrcDepend) {
        lookups.Add({TKey::Source, FindDI->SrcDepend});
    }
    // A file-stream setting is looked up by parent even when SrcTable is null.
    if (FindDI->SrcTable || FindDI->CreateAction == tdSetFileStream) {
        lookups.Add({TKey::SourceParent, FindDI->SrcTable});
    }
    if (FindDI->SrcTable) {
        lookups.Add({TKey::Source, FindDI->SrcTable});
    }
    // Extended properties are never matched by name; for other targets, Find also returns items
    // whose created object has the target's name.
    const bool byName = FindDI->TgtDepend && !dynamic_cast<const TExtendedProperty*>(FindDI->TgtDepend);
    const QString targetName = byName ? FindDI->TgtDepend->DisplayName() : QString();
    for (TDependItem* p : index.Find(FindDI, lookups.Span(), byName ? &targetName : nullptr)) {
        if (!index.Holds(p)) {
            continue;
        }
        if (pairRuleRemoves(p)) {
            return true;
        }
        // Rule 11: the same object re-created by another item.
        const TBasicObject* created = p->CreateSourceItem();
        // Rule 11 applies only to candidates whose created object carries the target's name.
        if (!byName || !created || created->DisplayName() != targetName) {
            continue;
        }
        // The same step on the same target, with a drop on either side, deletes P, and the search
        // goes on.
        if (p->CreateAction == FindDI->CreateAction && p->TgtDepend == FindDI->TgtDepend &&
            (FindDI->DropAction != tdNone || p->DropAction != tdNone)) {
            removeCreate(p);
            continue;
        }
        // The foreign key pairing of FindTgtDrop: FindDI's key create is redundant when P only
        // drops or alters the item, and P goes in the reverse case.
        if (StepIn(FindDI->CreateAction, {tdCreateRefFK, tdNoCheckCreateRefFK}) &&
            StepIn(p->CreateAction, {tdNone, tdDropTableItem, tdAlterTableItem, tdCreateTableItem})) {
            return true;
        }
        if (StepIn(FindDI->CreateAction, {tdNone, tdDropTableItem, tdAlterTableItem}) &&
            StepIn(p->CreateAction, {tdCreateRefFK, tdNoCheckCreateRefFK})) {
            removeCreate(p);
        }
    }
    return false;
}

// Returns true when FindDI duplicates a queued DDL item: a start step once any disable or drop is
// queued, or an item creating an object of the same name with the same step or as a drop.
bool TScriptManager::DupDDL(TDependItem* FindDI)
{
    if (FindDI->CreateAction == tdStartDDLTrigger) {
        for (const TDependItem* item : FDDLList) {
            if (StepIn(item->CreateAction, {tdDisableTrigger, tdDropObject})) {
                return true;
            }
        }
    }
    const TBasicObject* created = FindDI->CreateSourceItem();
    if (!created) {
        return false;
    }
    for (const TDependItem* item : FDDLList) {
        // Without CreateDependencyDone only the items queued before FindDI are compared; with it
        // the scan passes FindDI, whose own entry then matches itself.
        if (item == FindDI && !FindDI->CreateDependencyDone) {
            break;
        }
        const TBasicObject* other = item->CreateSourceItem();
        if (other &&
            (item->CreateAction == FindDI->CreateAction || item->CreateAction == tdDropObject ||
             FindDI->CreateAction == tdDropObject) &&
            other->DisplayName() == created->DisplayName()) {
            return true;
        }
    }
    return false;
}
