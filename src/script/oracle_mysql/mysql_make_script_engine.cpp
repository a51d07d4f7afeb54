/*
 * Drives MySQL script generation for a compared pair of schemas. SetProject binds a
 * TMySQLScriptManager and sets its options. PrepareRun, which throws without that manager, hands
 * it the dependency lists. CoreGenerateScript walks FMakeList, and PlanItem turns each item's
 * status and kind into drop, create or alter entries in the manager. GenerateScript has the
 * manager write every item's entries at once and splits its output into the five script lists that
 * ScriptText joins in order. GenerateSingleScript instead writes one block per item into a single
 * text.
 */
#include "script/oracle_mysql/mysql_make_script_engine.h"

#include "core/format_invariant.h"
#include "script/base_script.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/definition.h"
#include "model/extended_property.h"
#include "model/index.h"
#include "model/mysql/mysql_definitions.h"
#include "model/permission.h"
#include "model/principals.h"
#include "model/routines.h"
#include "model/trigger.h"
#include "model/views.h"
#include "project/analysis/complex_depend_analysis.h"
#include "project/compare_results.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/project.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"
#include "script/script_manager.h"

#include <memory>

namespace {

// Null when there is no project or it has no options, so every caller checks the result before
// reading a setting.
const TScriptOptions* ScriptOptionsOf(const TBaseProject* Project)
{
    const TOptions* options = Project ? Project->Options() : nullptr;
    return options ? options->GetScriptOptions() : nullptr;
}

// Sets the script options' existence checks for the life of a single-script
// run and puts the user's setting back however the run ends.
class TNotExistCheckScope {
public:
    // Without options nothing is saved or set, and the destructor then leaves everything alone.
    explicit TNotExistCheckScope(TScriptOptions* Options) : FOptions(Options)
    {
        if (FOptions) {
            FSaved = FOptions->AddNotExistCheck;
            FOptions->AddNotExistCheck = true;
        }
    }
    // Runs also when generation throws, so the user's AddNotExistCheck setting is put back in
    // every case.
    ~TNotExistCheckScope()
    {
        if (FOptions) {
            FOptions->AddNotExistCheck = FSaved;
        }
    }
    TNotExistCheckScope(const TNotExistCheckScope&) = delete;
    TNotExistCheckScope& operator=(const TNotExistCheckScope&) = delete;

private:
    TScriptOptions* FOptions;
    bool FSaved = false;
};

// Finds which object reads which from the definitions of a schema that
// holds no such list yet; a failure is left among the schema's alerts.
void AnalyseMySQLDependencies(TSchema* Schema, const TOptions* Options)
{
    // A schema whose dependency list already has entries is not analysed again, so repeated runs
    // keep the first result.
    if (!Schema || (Schema->ComplexDependencyList() && Schema->ComplexDependencyList()->Count() > 0)) {
        return;
    }
    TComplexDependAnalysis analysis;
    // The target dialect is set before Load, which reads the definitions.
    analysis.SetCvtTo(ctMySQL);
    analysis.Load(Schema, Options, nullptr);
}

void AddText(TStringList& To, const QString& Text)
{
    if (!Text.isEmpty()) {
        To.Add(Text);
    }
}

// A text made only of blanks is skipped, but a kept text goes in unchanged, blanks included.
void AddOptionText(TStringList& To, const QString& Text)
{
    if (!Text.trimmed().isEmpty()) {
        To.Add(Text);
    }
}

} // namespace

// The manager's lists are emptied before the engine that owns them goes away.
TMySQL_MakeScriptEngine::~TMySQL_MakeScriptEngine()
{
    if (FScripter) {
        FScripter->ClearSBLists();
    }
}

// ---------------------------------------------------------------------------
// Binding and the runs

void TMySQL_MakeScriptEngine::SetProject(TBaseProject* Value, bool Switched)
{
    // The base binds first; a null project then leaves the manager as it was.
    TMakeScriptEngine::SetProject(Value, Switched);
    if (!Value) {
        return;
    }
    // The manager is made once and reused for later projects, while options and map list are
    // rebound on each call.
    if (!FScripter) {
        AdoptScripter(std::make_unique<TMySQLScriptManager>(FSourceSchema, FTargetSchema, false));
    }
    FScripter->SetOptions(Value->Options());
    FScripter->SetMapList(Value->MapList());
    FScripter->BasicMode = false;
    FScripter->ScriptHintMode = hmAsPrint;
    FScripter->GenScriptMode = gsmScripter;
    // Copied at binding: a later change of FAsSingleScript reaches the manager only through
    // another SetProject.
    FScripter->AsSingleScript = FAsSingleScript;
}

void TMySQL_MakeScriptEngine::SetDependencyLists()
{
    // The source schema comes from the project and the target from the engine; the base runs after
    // both analyses, so it sees their lists.
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    AnalyseMySQLDependencies(FProject ? FProject->SourceSchema() : nullptr, options);
    AnalyseMySQLDependencies(FTargetSchema, options);
    TMakeScriptEngine::SetDependencyLists();
}

void TMySQL_MakeScriptEngine::PrepareRun()
{
    // Reached before any project was bound, since only SetProject creates the manager.
    if (!FScripter) {
        throw EScriptError("Internal error, undefined script lists");
    }
    CreateAlerts();
    CheckDependViews = false;
    // The lists are handed over on each run, so the manager always reads the current ones.
    FScripter->SetDependentList(FDependentList.get());
    FScripter->SetSourceDependents(FSourceDepList.get());
    FScripter->SetTargetDependents(FTargetDepList.get());
    FScripter->GenerateSchemaBoundRefList();
    FScripter->GenerateDDLTrigersDeps();
}

void TMySQL_MakeScriptEngine::GenerateScript()
{
    TMakeScriptEngine::GenerateScript();
    FPreNoTransScript.Clear();
    FPostNoTransScript.Clear();
    PrepareRun();
    // All items are planned first; the single GoMakeScripts then writes them together, with
    // ClearAllScripts before it to drop entries left from earlier and after it once the output is
    // copied.
    CoreGenerateScript(nullptr);
    FScripter->ClearAllScripts();
    FScripter->GoMakeScripts();
    SetScripts(false);
    FScripter->ClearAllScripts();
}

void TMySQL_MakeScriptEngine::GenerateSingleScript()
{
    // The base's clearing only: its single-script step would run the whole
    // script first.
    TMakeScriptEngine::GenerateScript();
    FPreNoTransScript.Clear();
    FPostNoTransScript.Clear();
    PrepareRun();
    TStringList master;
    // Every block tests for its objects itself: a block may be run alone.
    TNotExistCheckScope checks(const_cast<TScriptOptions*>(ScriptOptionsOf(FProject)));
    CoreGenerateScript(&master);
    if (master.Count() == 0) {
        // No block was written: the start text still opens the script.
        AddText(master, FScripter->Describe_Start());
        if (const TScriptOptions* options = ScriptOptionsOf(FProject)) {
            AddOptionText(master, options->PreScript);
        }
    }
    // The end text is added whether or not any block was written.
    master.Add(FScripter->Describe_End());
    if (const TScriptOptions* options = ScriptOptionsOf(FProject)) {
        AddOptionText(master, options->PostScript);
    }
    // The whole single script goes into FScript; the other four lists stay as the clearing left
    // them.
    FScript.SetText(master.Text());
}

QString TMySQL_MakeScriptEngine::ScriptText()
{
    // The order is pre no-transaction, pre, main, post, post no-transaction: the start text comes
    // first and the end text, which restores session settings, comes last.
    return FPreNoTransScript.Text() + FPreScript.Text() + FScript.Text() + FPostScript.Text() +
           FPostNoTransScript.Text();
}

void TMySQL_MakeScriptEngine::SetScripts(bool NoTrans)
{
    // The start and end texts always go to the no-transaction lists, whatever NoTrans says.
    Q_UNUSED(NoTrans);
    const TScriptOptions* options = ScriptOptionsOf(FProject);
    AddText(FPreNoTransScript, FScripter->Describe_Start());
    if (options) {
        AddOptionText(FPreNoTransScript, options->PreScript);
    }
    // The manager's pre-transaction lines follow the start text and the user's PreScript.
    FPreNoTransScript.AddStrings(FScripter->PreTransScript());
    FPreScript.AddStrings(FScripter->PreScript());
    FScript.AddStrings(FScripter->Script());
    FPostScript.AddStrings(FScripter->PostScript());
    FPostNoTransScript.AddStrings(FScripter->PostTransScript());
    // The end text restores the session settings the start text changed:
    // it is always there.
    FPostNoTransScript.Add(FScripter->Describe_End());
    if (options) {
        AddOptionText(FPostNoTransScript, options->PostScript);
    }
}

void TMySQL_MakeScriptEngine::SetSingleScripts(TStringList& Master, bool FirstTime)
{
    // Only the first block opens with the start text and the user's PreScript, so the single
    // script opens once.
    if (FirstTime) {
        AddText(Master, FScripter->Describe_Start());
        if (const TScriptOptions* options = ScriptOptionsOf(FProject)) {
            AddOptionText(Master, options->PreScript);
        }
    }
    // Each block keeps the same five-part order that ScriptText uses for the whole script.
    Master.AddStrings(FScripter->PreTransScript());
    Master.AddStrings(FScripter->PreScript());
    Master.AddStrings(FScripter->Script());
    Master.AddStrings(FScripter->PostScript());
    Master.AddStrings(FScripter->PostTransScript());
}

// ---------------------------------------------------------------------------
// The planning pass

void TMySQL_MakeScriptEngine::CoreGenerateScript(TStringList* MasterList)
{
    // Stays true until the first block is written, so only that block gets the start text.
    bool first = true;
    // Items appended during the pass are planned in the same pass.
    for (size_t i = 0; i < FMakeList.size(); ++i) {
        TMakeItem& item = *FMakeList[i];
        AutoAddedAlert(item);
        PlanItem(item);
        if (MasterList && FScripter) {
            // One block per item: the manager writes what this item
            // planned, and the next block starts from nothing, also when
            // the manager kept some of this item's entries.
            FScripter->ClearAllScripts();
            FScripter->GoMakeScripts();
            SetSingleScripts(*MasterList, first);
            FScripter->ClearAllScripts();
            // Emptied along with the scripts, so one block's dependents do not enter the next.
            FDependentList->Clear();
            first = false;
        }
    }
}

void TMySQL_MakeScriptEngine::AutoAddedAlert(const TMakeItem& Item)
{
    // Only items the tool added itself and that carry a compare result get a note.
    if (!Item.AutoAdded || !Item.Result) {
        return;
    }
    // An added object exists in the target only, so its name comes from there; every other status
    // names the source object.
    const TBasicObject* object = Item.Status == osAdded ? Item.Result->Target() : Item.Result->Source();
    if (!dynamic_cast<const TBaseObject*>(object)) {
        return;
    }
    // The alert list is created on demand when no run has made it yet.
    if (!FAlerts) {
        CreateAlerts();
    }
    FAlerts->AddAlert(esSuggestion, QStringLiteral("Dependent Object"),
                      FormatInvariant(QStringLiteral("Dependent %s was automatically added"), object->DisplayName()),
                      -1, QString(), false);
}

void TMySQL_MakeScriptEngine::PlanItem(TMakeItem& Item)
{
    if (!Item.Result || !FScripter) {
        return;
    }
    // Added objects, found in the target only, are dropped; deleted ones, found in the source
    // only, are created; modified ones and tables whose column order differs are altered; other
    // statuses plan nothing.
    switch (Item.Status) {
    case osAdded:
        PlanDropped(Item);
        break;
    case osDeleted:
        PlanCreated(Item);
        break;
    case osModified:
    // A table whose columns differ in order alone is altered to move them.
    case osColOrderDiffers:
        PlanModified(Item);
        break;
    default:
        break;
    }
}

void TMySQL_MakeScriptEngine::PlanDropped(TMakeItem& Item)
{
    TBasicObject* target = Item.Result->Target();
    switch (Item.Kind) {
    case otTable: {
        auto* table = dynamic_cast<TBaseObject*>(target);
        auto* schema = dynamic_cast<TBaseSchema*>(FTargetSchema);
        // Keys of other target tables that point at this table go first, then the table's own
        // keys, then the table itself.
        DropReferencingFKs(schema ? schema->Tables() : nullptr, table, QString(), 0, true);
        FScripter->NewDropScript(target, nullptr, tdDropAllFKs);
        FScripter->NewDropScript(target, nullptr, tdDropTable);
        break;
    }
    case otView:
        if (dynamic_cast<TBaseObject*>(target)) {
            FScripter->NewDropScript(target, nullptr, tdDropView);
        }
        break;
    case otRole:
        FScripter->NewCreateScript(target, nullptr, tdDropRole);
        break;
    case otSchema:
        FScripter->NewScript(target, nullptr, target, nullptr, tdNone, tdDropSchema, false);
        break;
    case otPartitionFunction:
    case otPartitionScheme:
        // Partition objects are planned through the create path with a step that drops them later.
        FScripter->NewCreateScript(target, nullptr, tdDropPartitionLater);
        break;
    default:
        FScripter->NewDropScript(target, nullptr, tdDropObject);
        break;
    }
}

void TMySQL_MakeScriptEngine::PlanCreated(TMakeItem& Item)
{
    TBasicObject* source = Item.Result->Source();
    switch (Item.Kind) {
    case otTable: {
        auto* schema = dynamic_cast<TBaseSchema*>(FTargetSchema);
        // Keys in the target that point at the new table's name are dropped before the table is
        // created.
        DropReferencingFKs(schema ? schema->Tables() : nullptr, dynamic_cast<TBaseObject*>(source), QString(), 0,
                           false);
        FScripter->NewCreateScript(source, nullptr, tdCreateObject);
        break;
    }
    case otView:
        FScripter->NewCreateScript(source, nullptr, tdCreateView);
        break;
    case otRule:
        FScripter->NewCreateScript(source, nullptr, tdCreateRule);
        break;
    case otRole:
        FScripter->NewDropScript(source, nullptr, tdCreateRole);
        break;
    case otSchema:
        FScripter->NewCreateScript(source, nullptr, tdCreateSchema);
        break;
    default:
        FScripter->NewCreateScript(source, nullptr, tdCreateObject);
        break;
    }
}

void TMySQL_MakeScriptEngine::PlanModified(TMakeItem& Item)
{
    switch (Item.Kind) {
    case otTable: {
        // A local flag only: whether the table is rebuilt is not used here.
        bool reCreate = false;
        ScriptModifiedTable(Item.Result, reCreate, false);
        break;
    }
    case otDDLTrigger:
        ScriptModifiedTrigger(Item.Result);
        break;
    default:
        // The whole object is dropped and created again when the option is set or the item asks
        // for it.
        ScriptModifiedObject(Item.Result, DropAndRecreateObjects() || Item.Recreate);
        break;
    }
}

bool TMySQL_MakeScriptEngine::DropAndRecreateObjects() const
{
    const TScriptOptions* options = ScriptOptionsOf(FProject);
    return options && options->DropAndRecreateObjects;
}

// ---------------------------------------------------------------------------
// Modified objects other than tables

void TMySQL_MakeScriptEngine::ScriptModifiedTrigger(TCompareResult* ResValue)
{
    auto* source = dynamic_cast<TTrigger*>(ResValue->Source());
    auto* target = dynamic_cast<TTrigger*>(ResValue->Target());
    // Enabling or disabling is planned only when the two states differ; the trigger's other
    // changes go through ScriptModifiedObject without forcing a rebuild.
    if (source && target && source->Enabled != target->Enabled) {
        FScripter->NewScript(source, nullptr, target, nullptr, tdNone,
                             source->Enabled ? tdEnableTrigger : tdDisableTrigger, false);
    }
    ScriptModifiedObject(ResValue, false);
}

void TMySQL_MakeScriptEngine::ScriptModifiedFunction(TCompareResult* ResValue)
{
    // Items that depend on the target's function are dropped before the function changes.
    if (auto* function = dynamic_cast<TUserFunction*>(ResValue->Target()); function && FTargetSchema) {
        DropDependentFuncItems(function);
    }
    ScriptModifiedObject(ResValue, DropAndRecreateObjects());
}

bool TMySQL_MakeScriptEngine::ScriptModifiedSubResult(TCompareResult* ResValue, TCompareResult* Sub)
{
    TBasicObject* source = ResValue->Source();
    TBasicObject* target = ResValue->Target();
    auto* sourceParent = dynamic_cast<TBaseObject*>(source);
    auto* targetParent = dynamic_cast<TBaseObject*>(target);
    TBasicObject* s = Sub->Source();
    TBasicObject* t = Sub->Target();
    // An added sub-item is dropped from the target's parent, a deleted one created on the source's
    // parent, and a modified one altered.
    switch (Sub->Status) {
    case osAdded: {
        if (!t) {
            return false;
        }
        const bool onView = dynamic_cast<TMySQLView*>(target) != nullptr;
        if (dynamic_cast<TTrigger*>(t) && onView) {
            FScripter->NewDropScript(t, targetParent, tdDropViewTrigger);
        } else if (dynamic_cast<TExtendedProperty*>(t)) {
            FScripter->NewDropScript(t, targetParent, tdDropProperty);
        } else if (dynamic_cast<TPermission*>(t)) {
            FScripter->NewDropScript(t, targetParent, tdDropPerm);
        } else if (auto* index = dynamic_cast<TIndex*>(t); index && onView) {
            FScripter->NewDropScript(t, targetParent, index->IsClustered ? tdDropViewIndex : tdDropViewSecIndex);
        } else if (auto* function = dynamic_cast<TUserFunction*>(t)) {
            DropDependentFuncItems(function);
            FScripter->NewDropScript(t, targetParent, tdDropObjectItem);
        } else {
            // Any other added sub-item plans nothing, and the caller may then script the whole
            // object.
            return false;
        }
        return true;
    }
    case osDeleted: {
        if (!s) {
            return false;
        }
        const bool onView = dynamic_cast<TMySQLView*>(source) != nullptr;
        // The generic step is used unless a view trigger, property, permission or view index picks
        // its own.
        TDescription step = tdCreateObjectItem;
        if (dynamic_cast<TTrigger*>(s) && onView) {
            step = tdCreateViewTrigger;
        } else if (dynamic_cast<TExtendedProperty*>(s)) {
            step = tdCreateExtProp;
        } else if (dynamic_cast<TPermission*>(s)) {
            step = tdCreatePerm;
        } else if (dynamic_cast<TIndex*>(s) && onView) {
            step = tdCreateViewIndex;
        }
        FScripter->NewCreateScript(s, sourceParent, step);
        return true;
    }
    case osModified: {
        if (!s) {
            return false;
        }
        if (dynamic_cast<TExtendedProperty*>(s)) {
            FScripter->NewCreateScript(s, sourceParent, tdAlterExtProp);
        } else if (dynamic_cast<TPermission*>(s)) {
            FScripter->NewScript(s, sourceParent, t, targetParent, tdNone, tdAlterPerm, false);
        } else if (auto* index = dynamic_cast<TIndex*>(s); index && dynamic_cast<TMySQLView*>(source)) {
            FScripter->NewScript(s, sourceParent, t, targetParent,
                                 index->IsClustered ? tdDropViewIndex : tdDropViewSecIndex, tdCreateViewIndex, false);
        } else if (dynamic_cast<TUserFunction*>(s)) {
            if (auto* function = dynamic_cast<TUserFunction*>(t)) {
                DropDependentFuncItems(function);
            }
            FScripter->NewScript(s, sourceParent, t, targetParent, tdNone, tdAlterObjectItem, false);
        }
        // Any other changed sub-item is part of the object's own text.
        return true;
    }
    default:
        return false;
    }
}

bool TMySQL_MakeScriptEngine::ScriptModifiedObject(TCompareResult* ResValue, bool Force)
{
    TBasicObject* source = ResValue->Source();
    TBasicObject* target = ResValue->Target();
    // Each pairing scripts the object as a whole: no parent, and the chosen drop and create steps.
    const auto pair = [&](TDescription Drop, TDescription Create) {
        FScripter->NewScript(source, nullptr, target, nullptr, Drop, Create, false);
    };
    // Forcing drops and recreates the object and looks at none of its sub-results.
    if (Force) {
        pair(tdDropObject, tdCreateObject);
        return false;
    }
    bool planned = false;
    const TBaseList* groups = ResValue->Properties();
    for (int g = 0; groups && g < groups->Count(); ++g) {
        const auto* group = groups->ItemAs<TCompareResultGroup>(g);
        for (int r = 0; group && group->Results() && r < group->Results()->Count(); ++r) {
            if (TCompareResult* sub = group->Result(r)) {
                // The call comes before the or, so every sub-result is scripted even after one has
                // planned something.
                planned = ScriptModifiedSubResult(ResValue, sub) || planned;
            }
        }
    }
    const auto* definition = dynamic_cast<const TBaseDefinition*>(source);
    // A changed definition rebuilds the object, a view by its own steps; this also counts as
    // planned.
    if (ResValue->DefinitionModified && definition && definition->HasExtDef()) {
        if (dynamic_cast<const TBaseView*>(source)) {
            pair(tdDropView, tdCreateView);
        } else {
            pair(tdDropObject, tdCreateObject);
        }
        planned = true;
    }
    // Changed fields with nothing else planned still rebuild the object.
    if (!planned && !ResValue->ModFieldsList.isEmpty()) {
        pair(tdDropObject, tdCreateObject);
        planned = true;
    }
    auto* sourceObject = dynamic_cast<TBaseObject*>(source);
    auto* targetObject = dynamic_cast<TBaseObject*>(target);
    if (!planned && ResValue->SubPropertyModified && sourceObject && targetObject) {
        bool applied = false;
        const auto* sourceRole = dynamic_cast<const TRole*>(source);
        const auto* targetRole = dynamic_cast<const TRole*>(target);
        // A change of owner gets an authorisation change with no create step.
        if (ResValue->ModFieldsList.contains(QLatin1String("Principal")) &&
            sourceObject->Principal() != targetObject->Principal()) {
            pair(tdAlterAuth, tdNone);
            applied = true;
        }
        // An application role whose default schema differs is altered rather than rebuilt.
        if (sourceObject->ObjectType() == otRole && sourceRole && targetRole && sourceRole->AppRole &&
            sourceRole->DefaultSchema != targetRole->DefaultSchema) {
            pair(tdNone, tdAlterCommon);
            applied = true;
        }
        // When neither targeted change applies, a function goes through ScriptModifiedFunction and
        // any other object is rebuilt.
        if (!applied) {
            if (dynamic_cast<TUserFunction*>(source)) {
                ScriptModifiedFunction(ResValue);
            } else {
                pair(tdDropObject, tdCreateObject);
            }
        }
        return true;
    }
    return planned;
}

// Kept as an empty hook, since MySQL has no user-defined column types to rebind.
void TMySQL_MakeScriptEngine::RebindUDTColumns(TBaseObject* Table)
{
    // MySQL has no user-defined types.
    Q_UNUSED(Table);
}
