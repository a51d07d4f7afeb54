/*
 * Turns the selected compare results, held as make items in FMakeList, into an Oracle change
 * script through one script manager (FScripter) that the engine creates when a project is first
 * bound. Each item is planned by its status and object kind: an object found only in the target
 * (osAdded) is dropped, one found only in the source (osDeleted) is created from the source, and a
 * modified one goes through the ScriptModified* helpers, which may append further make items to
 * the walk. GenerateScript plans every item first, has the manager build its sections once, and
 * copies them into the engine's own lists with SetScripts. GenerateSingleScript instead writes a
 * block into one master list after each item, moving the entries registered so far into
 * FWrittenItems and handing them all back to FDependentList when the run ends. ScriptText joins
 * the lists into the final text.
 */
#include "script/oracle_mysql/ora_make_script_engine.h"

#include "core/format_invariant.h"
#include "core/text_routines.h"
#include "load/sqlserver/schema_script_manager.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/catalog.h"
#include "model/extended_property.h"
#include "model/index.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_udt.h"
#include "model/oracle/ora_views.h"
#include "model/permission.h"
#include "model/principals.h"
#include "model/routines.h"
#include "model/schema.h"
#include "model/trigger.h"
#include "project/compare_results.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/project.h"
#include "script/base_script.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"
#include "script/script_manager.h"

#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The sequence properties that ALTER SEQUENCE cannot set: the target keeps
// its own value.
const QString SequenceValueField = QStringLiteral("LastNumber");

template <class T>
T* As(TBasicObject* Object)
{
    // Null both for a null Object and for one of another type, so callers use it as a type test as
    // well as a cast.
    return dynamic_cast<T*>(Object);
}

TBaseObject* NamedObject(TBasicObject* Object)
{
    // Gives the named base object behind a compare side, or null when the side is absent or not a
    // TBaseObject.
    return dynamic_cast<TBaseObject*>(Object);
}

// Calls Visit for every sub-result of every group of Result.
template <class Visit>
void ForEachSubResult(const TCompareResult& Result, Visit&& Visitor)
{
    // A null group list, a null group or a group without results produces no calls, so a result
    // with no parts is simply skipped.
    const TBaseList* groups = Result.Properties();
    for (int g = 0; groups && g < groups->Count(); ++g) {
        const auto* group = groups->ItemAs<TCompareResultGroup>(g);
        for (int r = 0; group && group->Results() && r < group->Results()->Count(); ++r) {
            if (TCompareResult* item = group->Result(r)) {
                Visitor(*item);
            }
        }
    }
}

bool AnySubResultDiffers(const TCompareResult& Result)
{
    bool differs = false;
    // False for a result without sub-results; any sub-result whose status is not osSame makes it
    // true.
    ForEachSubResult(Result, [&differs](const TCompareResult& Item) { differs = differs || Item.Status != osSame; });
    return differs;
}

// The names of ModFieldsList, which ends every name with a comma.
QStringList ModifiedFields(const TCompareResult& Result)
{
    // Example: "Increment,LastNumber," gives "Increment" and "LastNumber"; SkipEmptyParts drops
    // the empty piece after the last comma, and an empty list text gives no names.
    return Result.ModFieldsList.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void AddLines(TStringList& To, const QString& Text)
{
    // Describe texts can come back empty; skipping them keeps the script free of blank rows.
    if (!Text.isEmpty()) {
        To.Add(Text);
    }
}

// Empties an owning list, handing its items back in their order.
std::vector<std::unique_ptr<TPersistent>> TakeAll(TBaseList& List)
{
    // Extraction takes the last item each time, so the vector is built backwards and then
    // reversed: a list A, B, C is taken as C, B, A and returned as A, B, C, leaving the list
    // empty.
    std::vector<std::unique_ptr<TPersistent>> items;
    items.reserve(static_cast<size_t>(List.Count()));
    while (List.Count() > 0) {
        items.push_back(List.Extract(List.Count() - 1));
    }
    std::reverse(items.begin(), items.end());
    return items;
}

// Turns AddNotExistCheck on for a single-script run and back to its old
// value however the run ends.
class TNotExistCheckOn {
public:
    explicit TNotExistCheckOn(TScriptOptions* Options) : FOptions(Options)
    {
        // A null options object changes nothing, and the destructor then restores nothing.
        if (FOptions) {
            FOld = FOptions->AddNotExistCheck;
            FOptions->AddNotExistCheck = true;
        }
    }
    ~TNotExistCheckOn()
    {
        if (FOptions) {
            FOptions->AddNotExistCheck = FOld;
        }
    }
    // Copying is deleted so the old value is restored exactly once.
    TNotExistCheckOn(const TNotExistCheckOn&) = delete;
    TNotExistCheckOn& operator=(const TNotExistCheckOn&) = delete;

private:
    TScriptOptions* FOptions;
    bool FOld = false;
};

} // namespace

TOracle_MakeScriptEngine::TOracle_MakeScriptEngine() = default;

TOracle_MakeScriptEngine::~TOracle_MakeScriptEngine()
{
    // The manager is only created once a project is bound, so an engine that never had one has
    // nothing to clear.
    if (FScripter) {
        FScripter->ClearSBLists();
    }
}

TBaseList* TOracle_MakeScriptEngine::TargetTables() const
{
    // Null when the target schema is not a TBaseSchema; callers then skip the foreign key handling
    // that needs the table list.
    const auto* schema = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    return schema ? schema->Tables() : nullptr;
}

bool TOracle_MakeScriptEngine::DropAndRecreateObjects() const
{
    // False whenever the project, its options or its script options are missing.
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const TScriptOptions* script = options ? options->GetScriptOptions() : nullptr;
    return script && script->DropAndRecreateObjects;
}

// ---------------------------------------------------------------------------
// Binding and the runs

void TOracle_MakeScriptEngine::SetProject(TBaseProject* Value, bool Switched)
{
    // The base binding always runs; a null project stops after it and leaves the manager as it
    // was.
    TMakeScriptEngine::SetProject(Value, Switched);
    if (!Value) {
        return;
    }
    // The manager is made for the first project bound and reused afterwards; it gets the source
    // and target schemas current at that moment, while options, map list and modes are set again
    // on every call.
    if (!FScripter) {
        AdoptScripter(std::make_unique<TOracleScriptManager>(FSourceSchema, FTargetSchema, false));
    }
    FScripter->SetOptions(Value->Options());
    FScripter->SetMapList(Value->MapList());
    FScripter->BasicMode = false;
    FScripter->ScriptHintMode = hmAsPrint;
    FScripter->GenScriptMode = gsmScripter;
    FScripter->AsSingleScript = FAsSingleScript;
    FScripter->SetCvtTo(ctOracle);
}

void TOracle_MakeScriptEngine::GenerateScript()
{
    // The run needs a manager and sections to write into; without them it
    // would plan for nothing.
    if (!FScripter) {
        // Unlike CoreGenerateScript, which returns quietly without a manager, a full run treats
        // its absence as an error.
        throw EScriptError("Internal error, undefined script lists");
    }
    TMakeScriptEngine::GenerateScript();
    // The start and end texts go into these: a second run must not repeat
    // them.
    FPreNoTransScript.Clear();
    FPostNoTransScript.Clear();
    // Alerts start fresh each run, so messages from a previous run are not carried over.
    CreateAlerts();
    CheckDependViews = false;
    // The dependent lists are handed to the manager before it builds its schema-bound reference
    // and DDL trigger lists, and before any planning step.
    FScripter->SetDependentList(FDependentList.get());
    FScripter->SetSourceDependents(FSourceDepList.get());
    FScripter->SetTargetDependents(FTargetDepList.get());
    FScripter->GenerateSchemaBoundRefList();
    FScripter->GenerateDDLTrigersDeps();
    // With no master list the walk only plans; nothing is written until the single GoMakeScripts
    // below.
    CoreGenerateScript(nullptr);
    // Clearing before building means the sections hold only this run's steps; clearing after
    // leaves the manager empty once they have been copied into the engine's lists.
    FScripter->ClearAllScripts();
    FScripter->GoMakeScripts();
    // False asks for the transaction start header whenever there are transactional rows.
    SetScripts(false);
    FScripter->ClearAllScripts();
}

void TOracle_MakeScriptEngine::GenerateSingleScript()
{
    if (!FScripter) {
        throw EScriptError("Internal error, undefined script lists");
    }
    // The base's clearing; its single-script step would run the whole
    // script.
    TMakeScriptEngine::GenerateScript();
    FPreNoTransScript.Clear();
    FPostNoTransScript.Clear();
    // Collects every block of this run; it replaces FScript at the end.
    TStringList master;
    CreateAlerts();
    CheckDependViews = false;
    FScripter->SetDependentList(FDependentList.get());
    FScripter->SetSourceDependents(FSourceDepList.get());
    FScripter->SetTargetDependents(FTargetDepList.get());
    TOptions* options = FProject ? FProject->Options() : nullptr;
    // Declared before the restore object, so it is destroyed after it: the not-exists check stays
    // on through every block and is put back even when planning throws.
    const TNotExistCheckOn notExistCheck(options ? options->GetScriptOptions() : nullptr);
    // A fresh list per run; WriteSingleBlock moves into it the entries of each written block.
    FWrittenItems = std::make_unique<TBaseList>(QStringLiteral("Written items"));
    // The items of the written blocks go back to the dependent list, in
    // their order, however the run ends: the list then holds everything
    // planned, as after a whole-script run.
    struct TRestore {
        TOracle_MakeScriptEngine& Engine;
        ~TRestore()
        {
            if (!Engine.FWrittenItems || !Engine.FDependentList) {
                return;
            }
            // Entries registered after the last block stay after the written ones. Example:
            // written A, B and still listed C give A, B, C.
            std::vector<std::unique_ptr<TPersistent>> later = TakeAll(*Engine.FDependentList);
            for (std::unique_ptr<TPersistent>& item : TakeAll(*Engine.FWrittenItems)) {
                Engine.FDependentList->Add(std::move(item));
            }
            for (std::unique_ptr<TPersistent>& item : later) {
                Engine.FDependentList->Add(std::move(item));
            }
            // Dropping the list also marks the run as over, so a later run starts with a new one.
            Engine.FWrittenItems.reset();
        }
    } restore{*this};
    FScripter->GenerateSchemaBoundRefList();
    FScripter->GenerateDDLTrigersDeps();
    // Passing the master list makes the walk write a block after each item.
    CoreGenerateScript(&master);
    // The end text is written once, after every block.
    AddLines(master, FScripter->Describe_End());
    FScript.Clear();
    FScript.AddStrings(master);
}

void TOracle_MakeScriptEngine::WriteSingleBlock(TStringList& Master, bool FirstTime)
{
    // Only the first block gets the start text and the missing file space notes, so they appear
    // once in the master list.
    if (FirstTime) {
        AddLines(Master, FScripter->Describe_Start());
        AddLines(Master, FScripter->Describe_MissingFileSpaces());
    }
    // Clearing first leaves only this block's steps in the sections before they are built.
    FScripter->ClearAllScripts();
    FScripter->GoMakeScripts();
    // An Oracle script has no transaction frame: the sections go as they
    // are, in script order.
    Master.AddStrings(FScripter->PreTransScript());
    Master.AddStrings(FScripter->PreScript());
    Master.AddStrings(FScripter->Script());
    Master.AddStrings(FScripter->PostScript());
    Master.AddStrings(FScripter->PostTransScript());
    // Counts of the last block only. Example: 2 pre-transaction rows, 3 script rows and no others
    // give 2 and 3.
    FLastNonTransCount = FScripter->PreTransScript().Count() + FScripter->PostTransScript().Count();
    FLastTransCount =
        FScripter->PreScript().Count() + FScripter->Script().Count() + FScripter->PostScript().Count();
    // This precondition holds only inside GenerateSingleScript, which creates FWrittenItems before
    // the walk.
    FScripter->ClearAllScripts();
    // The next block writes only what its own item registers.
    for (std::unique_ptr<TPersistent>& item : TakeAll(*FDependentList)) {
        FWrittenItems->Add(std::move(item));
    }
}

void TOracle_MakeScriptEngine::SetScripts(bool NoTrans)
{
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const TScriptOptions* script = options ? options->GetScriptOptions() : nullptr;
    // Order of the opening: start text, the user's pre-script when it has any non-blank text
    // (added untrimmed), the missing file space notes, then the manager's pre-transaction section.
    AddLines(FPreNoTransScript, FScripter->Describe_Start());
    if (script && !script->PreScript.trimmed().isEmpty()) {
        FPreNoTransScript.Add(script->PreScript);
    }
    AddLines(FPreNoTransScript, FScripter->Describe_MissingFileSpaces());
    const int transactional =
        FScripter->PreScript().Count() + FScripter->Script().Count() + FScripter->PostScript().Count();
    // The transaction start header is added only when asked for and when the pre, main or post
    // sections hold at least one row, so a script with only non-transactional steps gets none.
    if (!NoTrans && transactional > 0) {
        AddLines(FPreScript, FScripter->Describe_Start_Trans(true));
    }
    FPreNoTransScript.AddStrings(FScripter->PreTransScript());
    FPreScript.AddStrings(FScripter->PreScript());
    FScript.AddStrings(FScripter->Script());
    FPostScript.AddStrings(FScripter->PostScript());
    FPostNoTransScript.AddStrings(FScripter->PostTransScript());
    // Order of the closing: the post-transaction section, the end text, then the user's
    // post-script under the same non-blank rule.
    AddLines(FPostNoTransScript, FScripter->Describe_End());
    if (script && !script->PostScript.trimmed().isEmpty()) {
        FPostNoTransScript.Add(script->PostScript);
    }
}

QString TOracle_MakeScriptEngine::ScriptText()
{
    // The rows of the lists end in CR LF; a statement's own lines, the
    // start settings, the blank row before a progress line and the code
    // read from the catalog are joined by a single LF. The script gets one
    // line end, CR LF as its rows and the data scripts have it; SQL*Plus
    // reads a script line by line, so a statement means the same either way.
    return LineFeedsToCRLF(FPreNoTransScript.Text() + FPreScript.Text() + FScript.Text() + FPostScript.Text() +
                           FPostNoTransScript.Text());
}

// ---------------------------------------------------------------------------
// The planning walk

void TOracle_MakeScriptEngine::CoreGenerateScript(TStringList* MasterList)
{
    // Without a manager there is nothing to plan into, so the walk does nothing.
    if (!FScripter) {
        return;
    }
    // Covers a walk started outside GenerateScript and GenerateSingleScript, which create the
    // alerts themselves.
    if (!FAlerts) {
        CreateAlerts();
    }
    // Items appended while the walk runs are planned by it too.
    for (size_t i = 0; i < FMakeList.size(); ++i) {
        // The reference is to the item itself, not to the vector slot, so it stays valid when
        // AddTargetDependants appends to FMakeList and the vector grows.
        TMakeItem& item = *FMakeList[i];
        if (item.AutoAdded && item.Result) {
            // An auto-added item names the object that exists on the side it acts on: the target
            // for osAdded, else the source.
            TBasicObject* object = item.Status == osAdded ? item.Result->Target() : item.Result->Source();
            if (const TBaseObject* named = NamedObject(object)) {
                FAlerts->AddAlert(esSuggestion, QStringLiteral("Dependent Object"),
                                  FormatInvariant(QStringLiteral("Dependent %s was automatically added"),
                                                  named->DisplayName()),
                                  -1, QString(), false);
            }
        }
        // Statuses are named from the compare side: osAdded means only the target has the object,
        // so it is dropped; osDeleted means only the source has it, so it is created. Any other
        // status plans nothing.
        switch (item.Status) {
        case osAdded:
            PlanDrop(item);
            break;
        case osDeleted:
            PlanCreate(item);
            break;
        case osModified:
            PlanModified(item);
            break;
        default:
            break;
        }
        if (MasterList) {
            // A block is written even for an item that planned nothing; only the first item's
            // block gets the start text.
            WriteSingleBlock(*MasterList, i == 0);
        }
    }
    // Owners of new objects, gathered during the walk, get their schema create steps after every
    // item.
    ScriptNewSchemas();
    // The last block carries the schema steps. FirstTime is true only when there were no items, so
    // the start text is still written once. Example: an empty make list with one new schema gives
    // one block with the start text.
    if (MasterList && FDependentList->Count() > 0) {
        WriteSingleBlock(*MasterList, FMakeList.empty());
    }
}

void TOracle_MakeScriptEngine::PlanDrop(TMakeItem& Item)
{
    TCompareResult* result = Item.Result;
    // A missing result gives a null target, which each step receives as is.
    TBasicObject* target = result ? result->Target() : nullptr;
    TScriptManager& scripter = *FScripter;
    switch (Item.Kind) {
    case otTable:
        // Order for a table: the schema-bound check, then foreign keys elsewhere that reference
        // it, then its own foreign keys, then the table.
        scripter.SchemaBoundCheck(target);
        CheckForSchemaBoundPermDrops();
        if (auto* table = NamedObject(target); table && TargetTables()) {
            DropReferencingFKs(TargetTables(), table, QString(), 0, true);
        }
        scripter.NewDropScript(target, nullptr, tdDropAllFKs);
        scripter.NewDropScript(target, nullptr, tdDropTable);
        break;
    case otView:
        // Only a named view gets any step; the schema-bound drop comes before the plain one.
        if (NamedObject(target)) {
            if (auto* view = As<TOracleView>(target); view && view->SchemaBound) {
                scripter.NewDropScript(target, nullptr, tdDropSchemaBoundView);
            }
            CheckForSchemaBoundPermDrops();
            scripter.NewDropScript(target, nullptr, tdDropView);
        }
        break;
    case otUDT:
        // Columns using the type are handled before the type itself is dropped.
        AlterDownUDTColumns(result);
        scripter.NewDropScript(target, nullptr, tdDropUDT);
        break;
    case otUser:
        // Users and roles are dropped through the create phase, the mirror of PlanCreate's role
        // case.
        scripter.NewCreateScript(target, nullptr, tdDropUser);
        break;
    case otRole:
        scripter.NewCreateScript(target, nullptr, tdDropRole);
        break;
    case otCatalog:
        scripter.NewDropScript(target, nullptr, tdDropCatalog);
        break;
    case otDDLTrigger:
        scripter.NewDropScript(target, nullptr, tdDropDDLTrigger);
        break;
    case otAssembly:
        scripter.NewDropScript(target, nullptr, tdDropAssembly);
        break;
    case otXMLSchemaCollection:
        if (As<TOraXMLSchemaCollection>(target)) {
            // With project options the collection drop is deferred as the second step of a pair;
            // without them it is dropped directly.
            if (FProject && FProject->Options()) {
                scripter.NewScript(target, nullptr, target, nullptr, tdNone, tdDropSchemaCollectionLater, true);
            } else {
                scripter.NewDropScript(target, nullptr, tdDropSchemaCollection);
            }
        }
        break;
    case otQueue:
        // The parent slot takes table-like objects only; the schema is the
        // manager's own.
        scripter.NewScript(nullptr, nullptr, target, nullptr, tdDropQueue, tdNone, false);
        break;
    case otService:
        scripter.NewScript(nullptr, nullptr, target, nullptr, tdDropService, tdNone, false);
        break;
    case otSchema:
        // A schema drop is registered as the later step of the pair, with the last flag set.
        scripter.NewScript(nullptr, nullptr, target, nullptr, tdNone, tdDropSchema, true);
        break;
    case otPartitionFunction:
    case otPartitionScheme:
        // Partition functions and schemes share one deferred drop step.
        scripter.NewCreateScript(target, nullptr, tdDropPartitionLater);
        break;
    case otSequence:
        scripter.NewDropScript(target, nullptr, tdDropSequence);
        break;
    case otPackage:
        scripter.NewDropScript(target, nullptr, tdDropPackage);
        break;
    case otPackageBody:
        scripter.NewDropScript(target, nullptr, tdDropPackBody);
        break;
    default:
        // Every other kind uses the generic drop.
        scripter.NewDropScript(target, nullptr, tdDropObject);
        break;
    }
}

void TOracle_MakeScriptEngine::PlanCreate(TMakeItem& Item)
{
    TCompareResult* result = Item.Result;
    // A missing result gives a null source.
    TBasicObject* source = result ? result->Source() : nullptr;
    TScriptManager& scripter = *FScripter;
    switch (Item.Kind) {
    case otTable:
        // The same foreign key call as the table drop, against the target table list, with the
        // last flag false.
        if (auto* table = NamedObject(source); table && TargetTables()) {
            DropReferencingFKs(TargetTables(), table, QString(), 0, false);
        }
        scripter.NewCreateScript(source, nullptr, tdCreateObject);
        break;
    case otView:
        scripter.NewCreateScript(source, nullptr, tdCreateView);
        break;
    case otRule:
        scripter.NewCreateScript(source, nullptr, tdCreateRule);
        break;
    case otUDT:
        scripter.NewCreateScript(source, nullptr, tdCreateUDTObject);
        break;
    case otRole:
        // Created in the drop phase, before the objects granted to it.
        scripter.NewDropScript(source, nullptr, tdCreateRole);
        break;
    case otCatalog:
        // A source that is not a catalog plans nothing.
        if (As<TCatalog>(source)) {
            scripter.NewCreateScript(source, nullptr, tdCreateCatalog);
        }
        break;
    case otAssembly:
        scripter.NewCreateScript(source, nullptr, tdCreateAssembly);
        break;
    case otXMLSchemaCollection:
        scripter.NewCreateScript(source, nullptr, tdCreateSchemaCollection);
        break;
    case otQueue:
        scripter.NewCreateScript(source, nullptr, tdCreateQueue);
        break;
    case otService:
        scripter.NewCreateScript(source, nullptr, tdCreateService);
        break;
    case otSchema:
        scripter.NewCreateScript(source, nullptr, tdCreateSchema);
        break;
    case otPartitionFunction:
    case otPartitionScheme:
        scripter.NewCreateScript(source, nullptr, tdCreatePartition);
        break;
    case otSequence:
        scripter.NewCreateScript(source, nullptr, tdCreateSequence);
        break;
    case otPackage:
        scripter.NewCreateScript(source, nullptr, tdCreatePackage);
        break;
    case otPackageBody:
        scripter.NewCreateScript(source, nullptr, tdCreatePackBody);
        break;
    default:
        // Every other kind uses the generic create.
        scripter.NewCreateScript(source, nullptr, tdCreateObject);
        break;
    }
}

void TOracle_MakeScriptEngine::PlanModified(TMakeItem& Item)
{
    TCompareResult* result = Item.Result;
    // Nothing can be planned without both compare sides.
    if (!result) {
        return;
    }
    // Recreate is set on dependants that AddTargetDependants appended, and forces a full
    // re-creation where the helper takes it.
    const bool force = Item.Recreate;
    switch (Item.Kind) {
    case otTable: {
        bool reCreate = force;
        ScriptModifiedTable(result, reCreate, false);
        break;
    }
    case otFunction:
        ScriptModifiedFunction(result);
        break;
    case otUDT:
        ScriptModifiedUDT(result, force);
        break;
    case otUser:
        ScriptModifiedUser(result);
        break;
    case otCatalog:
        ScriptModifiedCatalog(result);
        break;
    case otDDLTrigger:
        ScriptModifiedDDLTrigger(result);
        break;
    case otXMLSchemaCollection:
        // The parts alone are altered only when just sub-properties changed, the definition did
        // not, and nothing forces a re-creation; otherwise the collection is dropped and created
        // as a pair.
        if (!force && result->SubPropertyModified && !result->DefinitionModified) {
            ScriptModifiedObject(result, false);
        } else {
            FScripter->NewScript(result->Source(), nullptr, result->Target(), nullptr, tdDropSchemaCollection,
                                 tdCreateSchemaCollection, false);
        }
        break;
    case otSchema:
        ScriptModifiedSchema(result, force);
        break;
    case otPartitionFunction:
    case otPartitionScheme:
        // A modified partition function or scheme is always replaced: a deferred drop followed by
        // a create.
        FScripter->NewScript(result->Source(), nullptr, result->Target(), nullptr, tdDropPartitionLater,
                             tdCreatePartition, false);
        break;
    case otSequence:
        ScriptModifiedSequence(result, force);
        break;
    default:
        // Other kinds are re-created when the item forces it or when the project asks for drop and
        // re-create.
        ScriptModifiedObject(result, force || DropAndRecreateObjects());
        break;
    }
}

void TOracle_MakeScriptEngine::ScriptNewSchemas()
{
    // Example: pending objects owned by A, B and A give two schema create steps, for A and B; the
    // second A is only removed.
    QSet<QString> handled;
    while (FNewSchemaList && FNewSchemaList->Count() > 0) {
        auto* object = FNewSchemaList->ItemAs<TBaseObject>(0);
        // Items are taken from the front and removed before any check, so the loop always ends,
        // and a null entry is dropped without a step.
        FNewSchemaList->Delete(0);
        if (!object || handled.contains(object->Owner())) {
            continue;
        }
        handled.insert(object->Owner());
        FScripter->NewCreateScript(object, nullptr, tdCreateSpecialSchema);
    }
}

// ---------------------------------------------------------------------------
// Modified objects

void TOracle_MakeScriptEngine::ScriptModifiedUser(TCompareResult* ResValue)
{
    // Both sides must be Oracle users; otherwise nothing is planned.
    auto* source = As<TOracleUser>(ResValue->Source());
    auto* target = As<TOracleUser>(ResValue->Target());
    if (!source || !target) {
        return;
    }
    // A changed definition becomes a single alter, and permissions are left untouched.
    if (ResValue->DefinitionModified) {
        FScripter->NewScript(source, nullptr, target, nullptr, tdAlterObject, tdNone, false);
        return;
    }
    // Otherwise permissions are not matched one by one: every permission of the target is dropped,
    // then the source's are created.
    const TBaseList* permissions = target->Permissions();
    for (int i = 0; permissions && i < permissions->Count(); ++i) {
        if (auto* permission = permissions->ItemAs<TBasicObject>(i)) {
            FScripter->NewScript(nullptr, nullptr, permission, target, tdDropPerm, tdNone, false);
        }
    }
    FScripter->NewScript(source, source, nullptr, nullptr, tdNone, tdCreatePerms, false);
}

void TOracle_MakeScriptEngine::ScriptModifiedCatalog(TCompareResult* ResValue)
{
    // A side missing plans nothing, but a source that is not a catalog is an error.
    if (!ResValue->Source() || !ResValue->Target()) {
        return;
    }
    auto* source = As<TCatalog>(ResValue->Source());
    if (!source) {
        throw EScriptError("Catalog expected however not defined in Alter");
    }
    auto* target = As<TCatalog>(ResValue->Target());
    // Any differing part, a target that is not a catalog, or a different file group or owner
    // forces a drop and create; otherwise the catalog is altered.
    const bool recreate = AnySubResultDiffers(*ResValue) || !target || source->FileGroup() != target->FileGroup() ||
                          source->Owner() != target->Owner();
    if (recreate) {
        FScripter->NewScript(ResValue->Source(), nullptr, ResValue->Target(), nullptr, tdDropObject,
                             tdCreateCatalog, false);
    } else {
        FScripter->NewScript(ResValue->Source(), nullptr, ResValue->Target(), nullptr, tdNone, tdAlterObject, false);
    }
}

void TOracle_MakeScriptEngine::ScriptModifiedDDLTrigger(TCompareResult* ResValue)
{
    auto* source = As<TTrigger>(ResValue->Source());
    auto* target = As<TTrigger>(ResValue->Target());
    // The finer steps apply only when the definition is unchanged and both sides are triggers;
    // otherwise the trigger goes straight to drop and create.
    if (!ResValue->DefinitionModified && source && target) {
        // The enable or disable step follows the source state.
        if (source->Enabled != target->Enabled) {
            FScripter->NewScript(source, nullptr, target, nullptr, tdNone,
                                 source->Enabled ? tdEnableTrigger : tdDisableTrigger, false);
        }
        // Extended properties follow the same status rule as objects: only in the target, dropped;
        // only in the source, created; changed, altered.
        ForEachSubResult(*ResValue, [&](TCompareResult& Item) {
            if (Item.Status == osAdded && As<TExtendedProperty>(Item.Target())) {
                FScripter->NewDropScript(Item.Target(), target, tdDropProperty);
            } else if (Item.Status == osDeleted && As<TExtendedProperty>(Item.Source())) {
                FScripter->NewCreateScript(Item.Source(), source, tdCreateExtProp);
            } else if (Item.Status == osModified && As<TExtendedProperty>(Item.Source())) {
                FScripter->NewCreateScript(Item.Source(), source, tdAlterExtProp);
            }
        });
        // Only when Enabled is the sole changed field does the trigger stay; any other field falls
        // through to drop and create, after the steps above.
        if (ResValue->ModFieldsList == QLatin1String("Enabled,")) {
            return;
        }
    }
    FScripter->NewScript(ResValue->Source(), nullptr, ResValue->Target(), nullptr, tdDropTrigger, tdCreateTrigger,
                         false);
}

void TOracle_MakeScriptEngine::ScriptModifiedFunction(TCompareResult* ResValue)
{
    // Items that depend on the target function are dropped first, but only when there is a target
    // schema.
    if (auto* function = As<TUserFunction>(ResValue->Target()); function && FTargetSchema) {
        DropDependentFuncItems(function);
    }
    // The general case comes back here for a function whose only change
    // is in its sub-results; it must then end there.
    const bool outer = !FInModifiedFunction;
    FInModifiedFunction = true;
    try {
        ScriptModifiedObject(ResValue, DropAndRecreateObjects());
    } catch (...) {
        // !outer restores the value from before the call: false for the outermost call, true for a
        // nested one; the same happens on an exception before it is rethrown.
        FInModifiedFunction = !outer;
        throw;
    }
    FInModifiedFunction = !outer;
}

void TOracle_MakeScriptEngine::ScriptModifiedSchema(TCompareResult* ResValue, bool Force)
{
    // Both sides must be Oracle schemas; otherwise nothing is planned.
    if (!As<TOraDBSchema>(ResValue->Source()) || !As<TOraDBSchema>(ResValue->Target())) {
        return;
    }
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const bool hasScriptOptions = options && options->GetScriptOptions();
    // Re-creation needs script options, and then either a forced item or the project's drop and
    // re-create choice.
    ScriptModifiedObject(ResValue, hasScriptOptions && (Force || DropAndRecreateObjects()));
}

void TOracle_MakeScriptEngine::ScriptModifiedUDT(TCompareResult* ResValue, bool Force)
{
    // A side missing plans nothing, while sides of the wrong types are an error.
    if (!ResValue->Source() || !ResValue->Target()) {
        return;
    }
    auto* source = As<TOracleUDT>(ResValue->Source());
    auto* target = As<TUDT>(ResValue->Target());
    if (!source || !target) {
        throw EScriptError("Cannot have null UDTs for alter script");
    }
    // Renames, forced items, a changed type body (matched without case), a changed definition, or
    // a different size, nullability or UDT kind all mean drop and create.
    const bool recreate = source->Name() != target->Name() || Force ||
                          ResValue->ModFieldsList.contains(QLatin1String("typebody,"), Qt::CaseInsensitive) ||
                          ResValue->DefinitionModified || source->Size() != target->Size() ||
                          source->Nullable != target->Nullable || source->UDTType != target->UDTType;
    if (recreate) {
        FScripter->NewDropScript(target, nullptr, tdDropObject);
        FScripter->NewCreateScript(source, nullptr, tdCreateUDTObject);
        // Objects depending on the type in the target are queued for re-creation after the type is
        // replaced.
        AddTargetDependants(target);
        return;
    }
    // Otherwise only extended properties and permissions are scripted; other sub-results of the
    // type are ignored.
    ForEachSubResult(*ResValue, [&](TCompareResult& Item) {
        switch (Item.Status) {
        case osAdded:
            if (As<TExtendedProperty>(Item.Target())) {
                FScripter->NewDropScript(Item.Target(), target, tdDropProperty);
            } else if (As<TPermission>(Item.Target())) {
                FScripter->NewDropScript(Item.Target(), target, tdDropPerm);
            }
            break;
        case osDeleted:
            if (As<TExtendedProperty>(Item.Source())) {
                FScripter->NewCreateScript(Item.Source(), source, tdCreateExtProp);
            } else if (As<TPermission>(Item.Source())) {
                FScripter->NewCreateScript(Item.Source(), source, tdCreatePerm);
            }
            break;
        case osModified:
            if (As<TExtendedProperty>(Item.Source())) {
                FScripter->NewCreateScript(Item.Source(), source, tdAlterExtProp);
            } else if (As<TPermission>(Item.Source())) {
                FScripter->NewScript(Item.Source(), source, Item.Target(), target, tdNone, tdAlterPerm, false);
            }
            break;
        default:
            break;
        }
    });
}

void TOracle_MakeScriptEngine::ScriptModifiedSequence(TCompareResult* ResValue, bool Force)
{
    if (!ResValue->Source() || !ResValue->Target()) {
        return;
    }
    // A sequence on both sides keeps its place: dropping and creating it
    // would start it again and hand out key values already used. Even a
    // forced re-creation is an alter.
    Q_UNUSED(Force);
    // No WholeAlter pointer is passed, so a sequence's parts never take the materialized view
    // path.
    ScriptSubResults(ResValue, nullptr);
    QStringList fields = ModifiedFields(*ResValue);
    // removeAll returns how many names it removed, so the flag is set exactly when the value field
    // was listed.
    const bool valueDiffers = fields.removeAll(SequenceValueField) > 0;
    // Example: "Increment,LastNumber," gives one alter and the warning; "LastNumber," alone gives
    // only the warning.
    if (!fields.isEmpty()) {
        FScripter->NewScript(ResValue->Source(), nullptr, ResValue->Target(), nullptr, tdNone, tdAlterDefObject,
                             false);
    }
    if (valueDiffers) {
        const auto* sequence = NamedObject(ResValue->Target());
        // FAlerts must exist here; the planning walk creates it before any item is planned.
        FAlerts->AddAlert(esWarning, QStringLiteral("Sequence Value Kept"),
                          FormatInvariant(QStringLiteral("Sequence %s keeps its current value in the target: the "
                                                         "sequence is altered, not re-created, so that no key "
                                                         "value is handed out twice."),
                                          sequence ? sequence->DisplayName() : QString()),
                          -1, QString(), false);
    }
}

void TOracle_MakeScriptEngine::AddTargetDependants(TBaseObject* Object)
{
    if (!Object) {
        return;
    }
    TStringList dependants;
    // Each dependant name is looked up in the sorted target list to find its compare result.
    ListTargetDependants(Object, &dependants, false);
    for (int d = 0; d < dependants.Count(); ++d) {
        int at = -1;
        if (!FTargetList.Find(dependants.Strings(d), at)) {
            continue;
        }
        auto* result = dynamic_cast<TCompareResult*>(FTargetList.Objects(at));
        // Results that are already selected, already chosen for scripting, or not compare results
        // are left alone.
        if (!result || result->Selected() || result->FScriptSelected) {
            continue;
        }
        // An item already in the make list is not added twice, so repeated re-creations of one
        // type queue each dependant once.
        const bool listed = std::any_of(FMakeList.begin(), FMakeList.end(),
                                        [result](const std::unique_ptr<TMakeItem>& Made) {
                                            return Made->Result == result;
                                        });
        if (listed) {
            continue;
        }
        const TBaseObject* dependant = NamedObject(result->Target());
        auto item = std::make_unique<TMakeItem>();
        // A dependant with no named target object falls back to MakeItemNoObjectKind for both its
        // kind and its sort value.
        item->Kind = dependant ? dependant->ObjectType() : MakeItemNoObjectKind;
        item->Status = osModified;
        item->Recreate = true;
        item->AutoAdded = true;
        item->Result = result;
        item->Group = 0;
        // Negating the script position reverses the usual order for dependants.
        item->SortValue = dependant ? -dependant->ObjectScriptPosition() : MakeItemNoObjectKind;
        // The new item's position is its index at the end of FMakeList, where AppendMakeItem adds
        // it, so the running walk reaches it later.
        item->Position = static_cast<int>(FMakeList.size());
        item->Done = false;
        AppendMakeItem(std::move(item));
    }
}

bool TOracle_MakeScriptEngine::ScriptSubResults(TCompareResult* ResValue, bool* WholeAlter)
{
    // Returns whether any sub-result planned a step; callers use it to decide whether the parent
    // still needs its own alter.
    bool planned = false;
    const bool materialized =
        As<TOracleMaterializedView>(ResValue->Source()) && As<TOracleMaterializedView>(ResValue->Target());
    auto* source = NamedObject(ResValue->Source());
    auto* target = NamedObject(ResValue->Target());
    const bool sourceIsView = As<TOracleView>(ResValue->Source()) != nullptr;
    const bool targetIsView = As<TOracleView>(ResValue->Target()) != nullptr;
    TScriptManager& scripter = *FScripter;
    ForEachSubResult(*ResValue, [&](TCompareResult& Item) {
        TBasicObject* s = Item.Source();
        TBasicObject* t = Item.Target();
        switch (Item.Status) {
        // A sub-object only in the target is dropped from the target parent, except types, which
        // go to the type helper, and package, package body and procedure parts, which re-create
        // the parent instead.
        case osAdded:
            if (!t) {
                return;
            }
            if (As<TTrigger>(t) && targetIsView) {
                scripter.NewDropScript(t, target, tdDropViewTrigger);
            } else if (As<TExtendedProperty>(t)) {
                scripter.NewDropScript(t, target, tdDropProperty);
            } else if (As<TPermission>(t)) {
                scripter.NewDropScript(t, target, tdDropPerm);
            } else if (auto* index = As<TIndex>(t); index && targetIsView) {
                scripter.NewDropScript(t, target, index->IsClustered ? tdDropViewIndex : tdDropViewSecIndex);
            } else if (As<TOracleUDT>(t)) {
                // A type only in the target has nothing to alter from.
                ScriptModifiedUDT(&Item, false);
                return;
            } else if (auto* function = As<TUserFunction>(t)) {
                DropDependentFuncItems(function);
                scripter.NewDropScript(t, target, tdDropObjectItem);
            } else if (As<TOraclePackage>(t)) {
                scripter.NewScript(ResValue->Source(), source, ResValue->Target(), target, tdNone, tdCreatePackage,
                                   false);
            } else if (As<TOraclePackageBody>(t)) {
                scripter.NewScript(ResValue->Source(), source, ResValue->Target(), target, tdNone, tdCreatePackBody,
                                   false);
            } else if (As<TStoredProcedure>(t)) {
                scripter.NewScript(ResValue->Source(), source, ResValue->Target(), target, tdNone, tdCreateObject,
                                   false);
            } else {
                // Kinds not listed plan nothing and do not count as planned.
                return;
            }
            planned = true;
            break;
        case osDeleted: {
            if (!s) {
                return;
            }
            // A sub-object only in the source is created on the source parent; the step defaults
            // to creating an object item.
            TDescription step = tdCreateObjectItem;
            if (As<TTrigger>(s) && sourceIsView) {
                step = tdCreateViewTrigger;
            } else if (As<TExtendedProperty>(s)) {
                step = tdCreateExtProp;
            } else if (As<TPermission>(s)) {
                step = tdCreatePerm;
            } else if (auto* index = As<TIndex>(s); index && sourceIsView) {
                step = index->IsClustered ? tdCreateViewIndex : tdCreateSecViewIndex;
            }
            scripter.NewCreateScript(s, source, step);
            planned = true;
            break;
        }
        case osModified:
            // A modified part of a materialized view registers an alter of the whole view and sets
            // WholeAlter; each modified part takes this branch.
            if (materialized && WholeAlter) {
                // A materialized view is altered whole; the sub-results
                // of other states are still scripted.
                scripter.NewScript(ResValue->Source(), nullptr, ResValue->Target(), nullptr, tdNone,
                                   tdAlterDefObject, false);
                *WholeAlter = true;
                planned = true;
                return;
            }
            if (!s) {
                return;
            }
            if (As<TExtendedProperty>(s)) {
                scripter.NewCreateScript(s, source, tdAlterExtProp);
            } else if (As<TPermission>(s)) {
                scripter.NewScript(s, source, t, target, tdNone, tdAlterPerm, false);
            } else if (auto* index = As<TIndex>(s); index && sourceIsView) {
                if (index->IsClustered) {
                    scripter.NewScript(s, source, t, target, tdDropViewIndex, tdCreateViewIndex, false);
                } else {
                    scripter.NewScript(s, source, t, target, tdDropViewSecIndex, tdCreateSecViewIndex, false);
                }
            } else if (As<TOracleUDT>(s)) {
                ScriptModifiedUDT(&Item, false);
            } else if (As<TUserFunction>(s)) {
                if (auto* function = As<TUserFunction>(t)) {
                    DropDependentFuncItems(function);
                }
                scripter.NewScript(s, source, t, target, tdNone, tdAlterObjectItem, false);
            } else if (As<TStoredProcedure>(s)) {
                auto* definition = As<TBaseDefinition>(ResValue->Source());
                // A modified procedure part is altered only when the parent has HasExtDef;
                // otherwise it plans nothing.
                if (!definition || !definition->HasExtDef()) {
                    return;
                }
                scripter.NewScript(s, source, t, target, tdNone, tdAlterDefObject, false);
            } else {
                // Any other modified part is replaced by a drop and create pair.
                scripter.NewScript(s, source, t, target, tdDropObjectItem, tdCreateObjectItem, false);
            }
            planned = true;
            break;
        default:
            break;
        }
    });
    return planned;
}

bool TOracle_MakeScriptEngine::ScriptModifiedObject(TCompareResult* ResValue, bool Force)
{
    TBasicObject* source = ResValue->Source();
    TBasicObject* target = ResValue->Target();
    TScriptManager& scripter = *FScripter;
    // A forced object gets one create step for the pair and returns false, without looking at its
    // parts.
    if (Force) {
        scripter.NewScript(source, nullptr, target, nullptr, tdNone, tdCreateObject, false);
        return false;
    }
    bool wholeAlter = false;
    bool planned = ScriptSubResults(ResValue, &wholeAlter);
    if (wholeAlter) {
        // A whole alter of a materialized view stands for every other change, so nothing more is
        // planned.
        return true;
    }
    const auto* definition = As<TBaseDefinition>(source);
    // A change of AnsiNulls or Quoted settings counts as a definition change.
    const bool settingsChanged = ResValue->ModFieldsList.contains(QLatin1String("AnsiNulls")) ||
                                 ResValue->ModFieldsList.contains(QLatin1String("Quoted"));
    bool altered = false;
    // The definition alter is used only when the source has HasExtDef; views get their own alter
    // step.
    if ((ResValue->DefinitionModified || settingsChanged) && definition && definition->HasExtDef()) {
        scripter.NewScript(source, nullptr, target, nullptr, tdNone,
                           As<TBaseView>(source) ? tdAlterDefView : tdAlterDefObject, false);
        altered = true;
    }
    // The object's own properties differ: the steps of its parts do not
    // carry that change, so it is altered whatever they planned.
    if (!altered && !ResValue->ModFieldsList.isEmpty()) {
        scripter.NewScript(source, nullptr, target, nullptr, tdNone, tdAlterDefObject, false);
        altered = true;
    }
    planned = planned || altered;
    auto* sourceObject = NamedObject(source);
    auto* targetObject = NamedObject(target);
    // Reached when nothing was planned yet only sub-properties changed: a changed principal gets
    // an authorization step, and an application role with a new default schema gets a common
    // alter.
    if (!planned && ResValue->SubPropertyModified && sourceObject && targetObject) {
        bool applied = false;
        if (ResValue->ModFieldsList.contains(QLatin1String("Principal")) &&
            sourceObject->Principal() != targetObject->Principal()) {
            scripter.NewScript(source, nullptr, target, nullptr, tdAlterAuth, tdNone, false);
            applied = true;
        }
        auto* sourceRole = As<TRole>(source);
        auto* targetRole = As<TRole>(target);
        if (sourceObject->ObjectType() == otRole && sourceRole && targetRole && sourceRole->AppRole &&
            sourceRole->DefaultSchema != targetRole->DefaultSchema) {
            scripter.NewScript(source, nullptr, target, nullptr, tdNone, tdAlterCommon, false);
            applied = true;
        }
        // With neither applied, types and functions go back to their helpers, and the function
        // guard sends a nested call to the generic alter instead, so the recursion stops after one
        // round.
        if (!applied) {
            if (As<TOracleUDT>(source)) {
                ScriptModifiedUDT(ResValue, false);
            } else if (As<TUserFunction>(source) && !FInModifiedFunction) {
                ScriptModifiedFunction(ResValue);
            } else {
                scripter.NewScript(source, nullptr, target, nullptr, tdNone, tdAlterDefObject, false);
            }
        }
        // This branch always counts as planned.
        return true;
    }
    return planned;
}
