// Schema-bound views and DDL triggers in the SQL Server script manager.
//
// SQL Server refuses to drop or change an object that a schema-bound view
// references. The manager keeps, for each schema-bound view of both
// schemas, the IDs of every object the view depends on (through other
// schema-bound views too); a changed target object then queues the
// unbinding of each view above it before the change and its rebinding
// afterwards.
//
// Both view steps are ALTER VIEW statements: the first without the
// schema binding, the second with the definition to keep. Altering keeps
// the view's permissions, properties and triggers where a drop would lose
// them; only its indexes go with the binding, so they are queued again
// after the rebinding.

#include "script/sqlserver/sql_script_manager.h"

#include "core/run_control.h"
#include "core/trace_checkpoints.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/dependency.h"
#include "model/general_definition.h"
#include "model/index.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_views.h"
#include "model/trigger.h"
#include "model/views.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_svr_script.h"
#include "script/sqlserver/sql_svr_view_script.h"

#include <QMultiHash>

#include <algorithm>

namespace {

const TBaseList* ViewsOf(const TSchema* Schema)
{
    const auto* schema = dynamic_cast<const TBaseSchema*>(Schema);
    return schema ? schema->GetViews() : nullptr;
}

const TBaseList* DDLTriggersOf(const TSchema* Schema)
{
    const auto* schema = dynamic_cast<const TBaseSchema*>(Schema);
    return schema ? schema->DDLTriggers() : nullptr;
}

// The number of schema-bound views among the objects a record depends on:
// a view that references another through schema binding holds all of the
// other's views and that view besides, so it always counts more.
int ViewDepth(const TSchemaBoundItem& Item, const std::set<int>& ViewIDs)
{
    return static_cast<int>(std::count_if(Item.ContainsObjects.begin(), Item.ContainsObjects.end(),
                                          [&](int ID) { return ViewIDs.contains(ID); }));
}

} // namespace

// ---------------------------------------------------------------------------
// The lists

void TSQLScriptManager::GenerateSchemaBoundRefList()
{
    LogCheckpoint(cpSchemaBoundList);
    ClearSBLists();
    BuildSchemaBoundList(ViewsOf(FSchema), FSourceSBList, FSourceDependents);
    BuildSchemaBoundList(ViewsOf(FTargetSchema), FTargetSBList, FTargetDependents);
    ExpandSchemaBoundList(FSourceSBList);
    ExpandSchemaBoundList(FTargetSBList);
}

void TSQLScriptManager::BuildSchemaBoundList(const TBaseList* Views, TSchemaBoundList& List,
                                             const TBaseList* Dependents)
{
    // Every dependency of a view is found whatever the order of the
    // records: one missed would leave the view bound while the object it
    // depends on is changed, and the script would stop there.
    QMultiHash<int, int> referenced;
    for (int i = 0; Dependents && i < Dependents->Count(); ++i) {
        if (const auto* dependency = Dependents->ItemAs<TDependency>(i)) {
            referenced.insert(dependency->ReferencingID, dependency->ReferencedID);
        }
    }
    for (int i = 0; Views && i < Views->Count(); ++i) {
        auto* view = Views->ItemAs<TBaseView>(i);
        if (!view || !view->SchemaBound || view->Encrypted) {
            continue;
        }
        auto item = std::make_unique<TSchemaBoundItem>();
        item->View = view;
        for (auto it = referenced.constFind(view->ID()); it != referenced.cend() && it.key() == view->ID(); ++it) {
            item->ContainsObjects.insert(it.value());
        }
        List.push_back(std::move(item));
    }
}

void TSQLScriptManager::ExpandSchemaBoundList(TSchemaBoundList& List)
{
    for (const auto& item : List) {
        if (!item->DependencyDone) {
            ExpandSchemaBoundItem(List, *item);
            item->DependencyDone = true;
        }
    }
    // Views that reference others come first, so that each view is
    // unbound before the views it stands on.
    std::set<int> viewIDs;
    for (const auto& item : List) {
        viewIDs.insert(item->View->ID());
    }
    std::stable_sort(List.begin(), List.end(), [&](const auto& A, const auto& B) {
        return ViewDepth(*A, viewIDs) > ViewDepth(*B, viewIDs);
    });
}

void TSQLScriptManager::ExpandSchemaBoundItem(TSchemaBoundList& List, TSchemaBoundItem& Item)
{
    // Takes in the objects of every schema-bound view the item depends on,
    // and of the views those depend on, until nothing more comes in: the
    // order of the list does not matter, and a cycle ends.
    std::set<const TSchemaBoundItem*> merged{&Item};
    bool grown = true;
    while (grown) {
        grown = false;
        for (const auto& other : List) {
            if (merged.contains(other.get()) || !Item.ContainsObjects.contains(other->View->ID())) {
                continue;
            }
            merged.insert(other.get());
            Item.ContainsObjects.insert(other->ContainsObjects.begin(), other->ContainsObjects.end());
            grown = true;
        }
    }
}

void TSQLScriptManager::ClearSBLists()
{
    LogCheckpoint(cpClearSBLists);
    FSourceSBList.clear();
    FTargetSBList.clear();
}

// ---------------------------------------------------------------------------
// Planning

void TSQLScriptManager::SchemaBoundCheck(TBasicObject* FindObject)
{
    LogCheckpoint(cpSchemaBoundCheck);
    const auto* object = dynamic_cast<const TBaseObject*>(FindObject);
    if (!object) {
        return;
    }
    for (const auto& item : FTargetSBList) {
        if (!item->ContainsObjects.contains(object->ID())) {
            continue;
        }
        TBasicObject* source = FindSourceView(item->View);
        NewScript(source ? source : item->View, nullptr, item->View, nullptr, tdDropSchemaBoundView,
                  tdCreateSchemaBoundView, false);
    }
}

TBasicObject* TSQLScriptManager::FindSourceView(TBasicObject* TgtView)
{
    LogCheckpoint(cpFindSourceView);
    const auto* target = dynamic_cast<const TBaseObject*>(TgtView);
    const TBaseList* views = ViewsOf(FSchema);
    if (!target || !views) {
        return nullptr;
    }
    TBasicObject* found = nullptr;
    const QString name = target->DisplayName();
    for (int i = 0; i < views->Count(); ++i) {
        auto* view = views->ItemAs<TBaseView>(i);
        if (view && view->DisplayName() == name) {
            found = view;
        }
    }
    return found;
}

// ---------------------------------------------------------------------------
// Writing

bool TSQLScriptManager::DescribeSchemaBoundAlter(TBasicObject* SchemaObject, bool RemoveBind)
{
    LogCheckpoint(cpSchemaBoundAlter);
    auto* view = dynamic_cast<TBaseView*>(SchemaObject);
    if (!view) {
        return false;
    }
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(view, skByObject);
    script->IncludeTriggerinTable = true;
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->ShowPrint = ScriptHintMode == hmAsPrint;
    script->WithGO = true;
    script->ScriptWithMapping = true;
    // The view stays in place: its triggers, full-text index, properties
    // and permissions are still there and are not written again.
    script->IncludeAddionalObjects = false;
    script->ShowExtended = false;
    script->ShowProperties = false;
    ClearAllScripts();
    script->AsAlter = true;
    if (auto* viewScript = dynamic_cast<TSQLSvrViewScript*>(script.get())) {
        viewScript->Remove_SchemaBound = RemoveBind;
        viewScript->TrueAlter = true;
    }
    if (!dynamic_cast<TGeneralDefinition*>(view)) {
        return false;
    }
    script->Describe();
    FScript.AddStrings(script->Script());
    if (!script->FoundGo(&FScript)) {
        FScript.Add(QStringLiteral("GO"));
    }
    // Altering drops the view's indexes, which the server refuses while a
    // full-text index stands on one of them: that goes first and comes
    // back after the indexes. A step this run writes anyway (a new or
    // changed index) is left to that step.
    TSQLFullTextIndex* fullText = dynamic_cast<TSQLView*>(view) ? dynamic_cast<TSQLView*>(view)->FullTextIndex()
                                                                : nullptr;
    if (RemoveBind) {
        if (fullText && !Planned(fullText, true, {tdDropFullTextIndex, tdDropFullTextVIndex})) {
            NewDropScript(fullText, view, tdDropFullTextIndex);
        }
        // With transactions the unbinding commits only with the rebinding;
        // without them nothing takes it back when the script stops between.
        if (TransactionsOff()) {
            AddAlert(esWarning, QStringLiteral("Schema Binding Without Transaction"),
                     QStringLiteral("View %1 is unbound before a change of an object it depends on and bound again "
                                    "after it. Transactions are off: if the script stops in between, the view stays "
                                    "unbound and without its indexes until it is bound again by hand.")
                         .arg(view->DisplayName()),
                     int(view->ObjectType()), view->DisplayName(), false);
        }
        return false;
    }
    const TBaseList* indexes = view->Indexes();
    for (int i = 0; indexes && i < indexes->Count(); ++i) {
        auto* index = indexes->ItemAs<TIndex>(i);
        if (index && !Planned(index, false, {tdCreateViewIndex, tdCreateSecViewIndex})) {
            NewCreateScript(index, view, index->IsClustered ? tdCreateViewIndex : tdCreateSecViewIndex);
        }
    }
    if (fullText && !Planned(fullText, false, {tdCreateFullTextIndex})) {
        NewCreateScript(fullText, view, tdCreateFullTextIndex);
    }
    return false;
}

bool TSQLScriptManager::Planned(const TBasicObject* Object, bool AsDrop, std::initializer_list<TDescription> Steps) const
{
    for (int i = 0; FDependentList && i < FDependentList->Count(); ++i) {
        const auto* item = FDependentList->ItemAs<TDependItem>(i);
        if (!item || (AsDrop ? item->TgtDepend : item->SrcDepend) != Object) {
            continue;
        }
        const TDescription step = AsDrop ? item->DropAction : item->CreateAction;
        if (std::find(Steps.begin(), Steps.end(), step) != Steps.end()) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// DDL triggers

void TSQLScriptManager::GenerateDDLTrigersDeps()
{
    LogCheckpoint(cpDDLTriggerDeps);
    const auto* options = FOptions ? dynamic_cast<const TSQLSvrScriptOptions*>(FOptions->GetScriptOptions()) : nullptr;
    if (!options || !FTargetSchema || !options->DisableDDLTriggers) {
        return;
    }
    const auto enabled = [](const TBaseList* Triggers, int Index) {
        auto* trigger = Triggers->ItemAs<TTrigger>(Index);
        return trigger && trigger->Enabled ? trigger : nullptr;
    };
    const TBaseList* targetTriggers = DDLTriggersOf(FTargetSchema);
    for (int i = 0; targetTriggers && i < targetTriggers->Count(); ++i) {
        if (enabled(targetTriggers, i)) {
            NewDropScript(nullptr, nullptr, tdStopDDLTrigger);
            break;
        }
    }
    // The script disables every DDL trigger; each one the source has
    // enabled is enabled again, not only the first, or the others would
    // stay switched off once the script is through.
    const TBaseList* sourceTriggers = DDLTriggersOf(FSchema);
    for (int i = 0; sourceTriggers && i < sourceTriggers->Count(); ++i) {
        if (TTrigger* trigger = enabled(sourceTriggers, i)) {
            NewCreateScript(trigger, nullptr, tdStartDDLTrigger);
        }
    }
}
