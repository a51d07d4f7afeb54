/*
 * Picks out which unselected compare results must be scripted along with the selected ones and
 * appends them to the engine's need list. CreateNeedList drives a TNeedListRun through four steps
 * in a fixed order. A first pass indexes results by object ID and schema name, and a second pass
 * over the top-level results pulls in direct source needs and target dependants. A schema step
 * then adds the schemas that own marked objects, and a transitive walk asks the script manager for
 * further dependent items. The run holds the engine's target list, generation list and need list
 * by reference, so each step sees what earlier ones recorded.
 */
#include "script/engine/make_script_engine.h"

#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/dependency.h"
#include "model/routines.h"
#include "model/schema.h"
#include "model/udt.h"
#include "model/views.h"
#include "project/compare_results.h"
#include "script/script_manager.h"

#include <QHash>

#include <functional>

// The dependent selection: which unselected results must be scripted
// together with the selected ones. One run of it keeps its working lists
// here; they live as long as the run, however it ends.
namespace {

bool IsDatabaseSchema(const TBasicObject* Object)
{
    return IsDatabaseSchemaObject(Object);
}

// True when any modified flag is set, with force recreation counted only on request: a result
// whose only flag is FForceTableRecreate counts as changed with true but not with false.
bool ChangedByFlags(const TCompareResult& Result, bool CountForceRecreate)
{
    return (CountForceRecreate && Result.FForceTableRecreate) || Result.ColumnModified ||
           Result.ConstraintModified || Result.IndexModified || Result.CheckConstraintModified ||
           Result.DefinitionModified;
}

// A result counts as taken if the user selected it or a step of the run already marked it; this is
// the guard that keeps a result from being marked twice.
bool SelectedSomehow(const TCompareResult& Result)
{
    return Result.Selected() || Result.FScriptSelected;
}

// A text list with a result per text, looked up by text; the first entry of
// a text wins.
class TResultsByText {
public:
    explicit TResultsByText(bool CaseSensitive) : FCaseSensitive(CaseSensitive) {}

    // Without case sensitivity, storing and lookup both fold to lower case, so adding "Sales" and
    // then "SALES" keeps only the first result under "sales".
    void AddOnce(const QString& Text, TCompareResult* Result)
    {
        const QString key = FCaseSensitive ? Text : Text.toLower();
        if (!FMap.contains(key)) {
            FMap.insert(key, Result);
        }
    }
    bool Contains(const QString& Text) const { return FMap.contains(FCaseSensitive ? Text : Text.toLower()); }
    TCompareResult* Find(const QString& Text) const
    {
        return FMap.value(FCaseSensitive ? Text : Text.toLower(), nullptr);
    }

private:
    bool FCaseSensitive;
    QHash<QString, TCompareResult*> FMap;
};

// Returns null both when the text is absent and when the object stored under it is not a
// TCompareResult.
TCompareResult* ResultOf(const TStringList& List, const QString& Text)
{
    int index = 0;
    return List.Find(Text, index) ? dynamic_cast<TCompareResult*>(List.Objects(index)) : nullptr;
}

bool Holds(const TStringList& List, const QString& Text)
{
    int index = 0;
    return List.Find(Text, index);
}

} // namespace

// An object counts as a database schema only when it is a TBaseObject whose script class is the
// schema script class; null and every other object do not.
bool IsDatabaseSchemaObject(const TBasicObject* Object)
{
    const auto* named = dynamic_cast<const TBaseObject*>(Object);
    return named && named->ScriptClass() == QLatin1String("TSQLSvrDBSchemaScript");
}

namespace {

// One run of the dependent selection. Its lookup tables are filled by the constructor and by
// FirstPass, so FirstPass must finish over all results before SecondPass, and both must finish
// before SchemaNeeds and TransitiveWalk.
class TNeedListRun {
public:
    TNeedListRun(TStringList& TargetList, TStringList& GenList,
                 std::vector<std::unique_ptr<TMakeItem>>& NeedList, const TBaseList* SourceDeps,
                 const TBaseList* TargetDeps, bool AllowDrops)
        : FTargetList(TargetList), FGenList(GenList), FNeedList(NeedList), FAllowDrops(AllowDrops)
    {
        // Sorted so that equal owner names sit next to each other, which the repeat check in
        // SchemaSide relies on.
        FSourceOwners.SetSorted(true);
        FTargetOwners.SetSorted(true);
        // Source dependencies are indexed by referencing ID for ordinary objects and by
        // referencing name for schemas, which SourceNeeds looks up by principal; entries that are
        // not TDependency are skipped.
        for (int i = 0; SourceDeps && i < SourceDeps->Count(); ++i) {
            if (const auto* dependency = SourceDeps->ItemAs<TDependency>(i)) {
                FSourceByReferencing[dependency->ReferencingID].push_back(dependency);
                FSourceByReferencingName[dependency->ReferencingName].push_back(dependency);
            }
        }
        // Target dependencies are indexed both ways: by referencing ID for what a changed target
        // object needs, and by referenced ID for what depends on it.
        for (int i = 0; TargetDeps && i < TargetDeps->Count(); ++i) {
            if (const auto* dependency = TargetDeps->ItemAs<TDependency>(i)) {
                FTargetByReferencing[dependency->ReferencingID].push_back(dependency);
                FTargetByReferenced[dependency->ReferencedID].push_back(dependency);
            }
        }
    }

    void FirstPass(TCompareResult& Result);
    void SecondPass(TCompareResult& Result);
    void SchemaNeeds(const TSchema* SourceSchema, const TSchema* TargetSchema);
    void TransitiveWalk(TScriptManager* Scripter);

private:
    void Mark(TCompareResult& Result);
    void SourceNeeds(TCompareResult& Result);
    void TargetDependants(TCompareResult& Result);
    void Children(TCompareResult& Result);
    void SchemaSide(const TBaseList* SchemaDepends, TStringList& Owners, const TResultsByText& SchemaNames,
                    bool SkipUnchanged);

    TStringList& FTargetList;
    TStringList& FGenList;
    std::vector<std::unique_ptr<TMakeItem>>& FNeedList;
    bool FAllowDrops;
    // Source schema names are matched ignoring case, while target IDs and dropped schema names are
    // matched exactly.
    TResultsByText FSourceSchemaNames{false};
    TResultsByText FTargetIDs{true};
    TResultsByText FDroppedSchemaNames{true};
    TStringList FSourceOwners;
    TStringList FTargetOwners;
    QHash<int, std::vector<const TDependency*>> FSourceByReferencing;
    QHash<QString, std::vector<const TDependency*>> FSourceByReferencingName;
    QHash<int, std::vector<const TDependency*>> FTargetByReferencing;
    QHash<int, std::vector<const TDependency*>> FTargetByReferenced;
};

void TNeedListRun::Children(TCompareResult& Result)
{
    const TBaseList* groups = Result.Properties();
    for (int g = 0; groups && g < groups->Count(); ++g) {
        const auto* group = groups->ItemAs<TCompareResultGroup>(g);
        for (int r = 0; group && group->Results() && r < group->Results()->Count(); ++r) {
            if (TCompareResult* child = group->Result(r)) {
                FirstPass(*child);
            }
        }
    }
}

// Indexes a result and, on each path that goes on, its nested results. Unchanged objects go into
// FTargetList by target ID. Deleted and modified ones go into FGenList by source ID, and into
// FTargetIDs when they have a target. Added ones go into FTargetIDs only when drops are allowed.
void TNeedListRun::FirstPass(TCompareResult& Result)
{
    const auto* source = dynamic_cast<const TBaseObject*>(Result.Source());
    const auto* target = dynamic_cast<const TBaseObject*>(Result.Target());
    // Unchanged objects are what later steps skip: a link found in FTargetList needs no script.
    if (Result.Status == osSame && target && !target->IDAsStr().isEmpty()) {
        FTargetList.AddObject(target->IDAsStr(), &Result);
        Children(Result);
        return;
    }
    if (source && (Result.Status == osDeleted || Result.Status == osModified)) {
        if (IsDatabaseSchema(source)) {
            FSourceSchemaNames.AddOnce(source->DisplayName(), &Result);
        }
        // Without a source ID the result can't be reached by any link, so neither it nor its
        // children are indexed, though its schema name is already recorded.
        if (source->IDAsStr().isEmpty()) {
            return;
        }
        FGenList.AddObject(source->IDAsStr(), &Result);
        // A result with a target object but no usable target ID stops here and its children stay
        // unindexed, although its source ID is already in FGenList.
        if (Result.Target()) {
            if (!target || target->IDAsStr().isEmpty()) {
                return;
            }
            FTargetIDs.AddOnce(target->IDAsStr(), &Result);
        }
        Children(Result);
        return;
    }
    if (FAllowDrops && Result.Status == osAdded && target && !target->IDAsStr().isEmpty()) {
        if (IsDatabaseSchema(target)) {
            FDroppedSchemaNames.AddOnce(target->DisplayName(), &Result);
        }
        FTargetIDs.AddOnce(target->IDAsStr(), &Result);
        Children(Result);
    }
}

// Appends a make item and flags the result script-selected, so SelectedSomehow turns true and no
// later step adds it again; the generation status copies the compare status and recreation is
// cleared.
void TNeedListRun::Mark(TCompareResult& Result)
{
    auto item = std::make_unique<TMakeItem>();
    item->Result = &Result;
    FNeedList.push_back(std::move(item));
    Result.FScriptSelected = true;
    Result.FGenStatus = Result.Status;
    Result.FGenRecreate = false;
}

// Runs only over top-level results. Because Mark sets FScriptSelected, a table or type marked
// while an earlier result was handled is expanded when its own turn comes; results earlier in the
// list are not revisited.
void TNeedListRun::SecondPass(TCompareResult& Result)
{
    const TBasicObject* source = Result.Source();
    if (Result.Status == osDeleted && source) {
        // A deleted result is expanded when selected, or when an earlier step marked it and it is
        // a user-defined type.
        if (Result.Selected() || (Result.FScriptSelected && dynamic_cast<const TUDT*>(source))) {
            SourceNeeds(Result);
        }
        return;
    }
    // Force recreation counts as a change here; an unselected result goes on only if it was marked
    // earlier and is a table or type.
    if (Result.Status == osModified && ChangedByFlags(Result, true) && source && Result.Target()) {
        const bool tableOrType = dynamic_cast<const TBaseTable*>(source) || dynamic_cast<const TUDT*>(source);
        if (!Result.Selected() && !(Result.FScriptSelected && tableOrType)) {
            return;
        }
        // For views, procedures and functions the source needs matter only when the definition
        // changed, while other kinds always gather them; target dependants are gathered in both
        // cases.
        const bool body = dynamic_cast<const TBaseView*>(source) || dynamic_cast<const TStoredProcedure*>(source) ||
                          dynamic_cast<const TUserFunction*>(source);
        if (Result.DefinitionModified || !body) {
            SourceNeeds(Result);
        }
        TargetDependants(Result);
        return;
    }
    // With drops allowed, an added result only pulls in what depends on it in the target.
    if (FAllowDrops && Result.Status == osAdded && Result.Target() && SelectedSomehow(Result)) {
        TargetDependants(Result);
    }
}

// Marks what a result's source object needs, one level deep. Each link must be in FGenList,
// deleted or changed, and not yet selected. A modified result also marks target objects its target
// references that appear in FTargetIDs and are changed, with force recreation not counted. Owners
// of each marked object, and of the result itself, are recorded for SchemaNeeds.
void TNeedListRun::SourceNeeds(TCompareResult& Result)
{
    const auto* object = dynamic_cast<const TBaseObject*>(Result.Source());
    if (!object) {
        return;
    }
    QStringList links;
    const auto addLink = [&links](const QString& Text) {
        if (!Text.isEmpty() && !links.contains(Text)) {
            links.append(Text);
        }
    };
    // A schema's dependencies are found by its principal among the referencing names and followed
    // to the referencing side; other objects follow their own ID to what they reference.
    if (IsDatabaseSchema(object)) {
        for (const TDependency* dependency : FSourceByReferencingName.value(object->Principal())) {
            addLink(dependency->RefingAsStr());
        }
    } else {
        for (const TDependency* dependency : FSourceByReferencing.value(object->ID())) {
            addLink(dependency->RefedAsStr());
        }
    }
    for (const QString& link : links) {
        if (Holds(FTargetList, link)) {
            continue;
        }
        TCompareResult* needed = ResultOf(FGenList, link);
        if (!needed || (needed->Status != osDeleted && !ChangedByFlags(*needed, true)) || SelectedSomehow(*needed)) {
            continue;
        }
        Mark(*needed);
        if (const auto* neededSource = dynamic_cast<const TBaseObject*>(needed->Source())) {
            FSourceOwners.AddObject(neededSource->Owner(), needed);
        }
    }
    // Recorded even when nothing was marked, so the schema step still sees this object's owner.
    FSourceOwners.AddObject(object->Owner(), &Result);
    const auto* target = dynamic_cast<const TBaseObject*>(Result.Target());
    // Only modified results have a target side whose references may need scripting too.
    if (Result.Status != osModified || !target) {
        return;
    }
    for (const TDependency* dependency : FTargetByReferencing.value(target->ID())) {
        const QString link = dependency->RefedAsStr();
        if (Holds(FTargetList, link)) {
            continue;
        }
        TCompareResult* needed = FTargetIDs.Find(link);
        if (!needed || SelectedSomehow(*needed) || !ChangedByFlags(*needed, false)) {
            continue;
        }
        Mark(*needed);
        if (const auto* neededTarget = dynamic_cast<const TBaseObject*>(needed->Target())) {
            FTargetOwners.AddObject(neededTarget->Owner(), needed);
        }
    }
}

// Marks each target object that references this result's target and is in FTargetIDs, whether or
// not it changed itself, and records its owner for the schema step.
void TNeedListRun::TargetDependants(TCompareResult& Result)
{
    const auto* target = dynamic_cast<const TBaseObject*>(Result.Target());
    if (!target) {
        return;
    }
    for (const TDependency* dependency : FTargetByReferenced.value(target->ID())) {
        const QString link = dependency->RefingAsStr();
        if (Holds(FTargetList, link)) {
            continue;
        }
        TCompareResult* dependant = FTargetIDs.Find(link);
        if (!dependant || SelectedSomehow(*dependant)) {
            continue;
        }
        Mark(*dependant);
        if (const auto* dependantTarget = dynamic_cast<const TBaseObject*>(dependant->Target())) {
            FTargetOwners.AddObject(dependantTarget->Owner(), dependant);
        }
    }
}

// Marks a schema whose name matches, ignoring case, the owner of an object marked earlier, as
// found through the schema dependency list. Unchanged schemas are skipped when SkipUnchanged is
// set. Each marked schema then gets SourceNeeds, which can add owners while this loop runs.
void TNeedListRun::SchemaSide(const TBaseList* SchemaDepends, TStringList& Owners, const TResultsByText& SchemaNames,
                              bool SkipUnchanged)
{
    if (!SchemaDepends || Owners.Count() == 0) {
        return;
    }
    // Remembers the last owner matched to a schema, so an owner is not handled again while it
    // repeats, whether inside the sorted owner list or across consecutive dependencies.
    QString lastOwner;
    for (int d = 0; d < SchemaDepends->Count(); ++d) {
        const auto* dependency = SchemaDepends->ItemAs<TDependency>(d);
        if (!dependency) {
            continue;
        }
        const QString referenced = dependency->ReferencedName.toLower();
        const int count = Owners.Count();
        // The count is taken before the loop and the bound is rechecked, because SourceNeeds can
        // insert into this sorted list mid-loop, shifting later entries; owners beyond the
        // starting count are not visited.
        for (int o = 0; o < count && o < Owners.Count(); ++o) {
            const QString owner = Owners.Strings(o).toLower();
            if (referenced != owner || owner == lastOwner) {
                continue;
            }
            // The lookup uses the name as the dependency spells it, so case is ignored only for
            // source schema names; dropped schema names must match exactly.
            TCompareResult* schema = SchemaNames.Find(dependency->ReferencedName);
            if (!schema) {
                continue;
            }
            lastOwner = owner;
            if (SelectedSomehow(*schema) || (SkipUnchanged && schema->Status == osSame)) {
                continue;
            }
            Mark(*schema);
            SourceNeeds(*schema);
        }
    }
}

void TNeedListRun::SchemaNeeds(const TSchema* SourceSchema, const TSchema* TargetSchema)
{
    if (SourceSchema) {
        SchemaSide(SourceSchema->SchemaDependList(), FSourceOwners, FSourceSchemaNames, true);
    }
    if (TargetSchema) {
        SchemaSide(TargetSchema->SchemaDependList(), FTargetOwners, FDroppedSchemaNames, false);
    }
}

// Follows the script manager's dependent items for each need-list item that has a source,
// including items added by this walk, until no new result turns up. Added items are flagged
// script-selected directly and carry the compare status in their own Status, without going through
// Mark.
void TNeedListRun::TransitiveWalk(TScriptManager* Scripter)
{
    if (!Scripter) {
        return;
    }
    TStringList scratch;
    scratch.SetSorted(true);
    // Items appended while walking are walked in their turn.
    for (size_t i = 0; i < FNeedList.size(); ++i) {
        // The pointer stays valid when push_back grows the vector, because it points to the item
        // the unique_ptr owns rather than to the vector slot.
        TMakeItem* item = FNeedList[i].get();
        // Done keeps an item from being walked twice; items whose result has no source object are
        // never walked.
        if (item->Done || !item->Result || !item->Result->Source()) {
            continue;
        }
        item->Done = true;
        scratch.Clear();
        Scripter->GetDependentItems(item->Result->Source(), scratch, false);
        for (int t = 0; t < scratch.Count(); ++t) {
            const QString& link = scratch.Strings(t);
            if (Holds(FTargetList, link)) {
                continue;
            }
            // Only results in FGenList, that is deleted or modified ones with a source ID, can be
            // added here.
            TCompareResult* needed = ResultOf(FGenList, link);
            if (!needed || SelectedSomehow(*needed)) {
                continue;
            }
            auto added = std::make_unique<TMakeItem>();
            added->Result = needed;
            added->Status = needed->Status;
            added->AutoAdded = true;
            needed->FScriptSelected = true;
            FNeedList.push_back(std::move(added));
        }
    }
}

} // namespace

// Clears both ID lists and then runs the steps in order; a missing results list or group list
// leaves them empty and adds nothing.
void TMakeScriptEngine::CreateNeedList(TCompareResults* ResultsList)
{
    FTargetList.Clear();
    FGenList.Clear();
    if (!ResultsList || !ResultsList->ResultGroups()) {
        return;
    }
    TNeedListRun run(FTargetList, FGenList, FNeedList, FSourceDepList.get(), FTargetDepList.get(),
                     FAllowDrops);
    const auto forEachTopResult = [ResultsList](const std::function<void(TCompareResult&)>& Visit) {
        for (int g = 0; g < ResultsList->ResultGroups()->Count(); ++g) {
            const TCompareResultGroup* group = ResultsList->Group(g);
            for (int r = 0; group && group->Results() && r < group->Results()->Count(); ++r) {
                if (TCompareResult* result = group->Result(r)) {
                    Visit(*result);
                }
            }
        }
    };
    // Both passes walk the same top-level groups; only the first pass goes down into nested
    // results.
    forEachTopResult([&run](TCompareResult& Result) { run.FirstPass(Result); });
    forEachTopResult([&run](TCompareResult& Result) { run.SecondPass(Result); });
    run.SchemaNeeds(FSourceSchema, FTargetSchema);
    run.TransitiveWalk(FScripter.get());
}
