/*
 * Turns the compare results of a SQL Server comparison into collected script steps.
 * CoreGenerateScript walks the make list and sends each added, deleted or modified item to its
 * planner. When it is given a master list, it writes one script block after each item. Added items
 * are scripted from their target object as drops. Deleted items are scripted from their source
 * object as creations plus an ownership step. Modified items become a drop and create pair, a
 * per-kind planner, or ScriptModifiedObject. Owners whose schema is missing in the target are
 * queued in FNewSchemaList and created once per owner after the walk.
 */
#include "script/sqlserver/sql_planning.h"

#include "core/format_invariant.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/column.h"
#include "model/index.h"
#include "model/routines.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "model/sqlserver/sql_views.h"
#include "model/xml_schema_collection.h"
#include "project/compare_results.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/project.h"
#include "script/script_manager.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>

namespace {

// CreateView and CreateUDT compare the target's SchemaLevel with this value exactly, so no other
// level triggers their checks.
constexpr int AzureFirstLevel = 2006;

// Kinds whose creation never gets an ownership step: they have no owner to
// hand over, or their owner is part of their own definition.
constexpr std::array NoOwnershipKinds{
    otUser,       otRole,      otDiagram,          otAssembly,   otMessageType,  otContract,  otQueue,
    otService,    otRoute,     otRemoteServiceBinding, otSchema, otCertificate,  otAsymmetricKey,
    otSymmetricKey, otEventNotification, otStoplist, otMasterKey, otColumnKey, otSecurityPolicy};

// Any kind that is not listed gets an ownership step, including kinds this file never names.
bool GetsOwnershipStep(int Kind)
{
    return std::find(NoOwnershipKinds.begin(), NoOwnershipKinds.end(), Kind) == NoOwnershipKinds.end();
}

// The drops of Service Broker objects and keys: one step of the kind, the
// target schema as parent.
struct TSimpleDrop {
    TObjectType Kind;
    TDescription Step;
};
// Searched before the switch in PlanAdded. Each entry is recorded with NewScript, with its step as
// the drop description and tdNone as the create description.
constexpr std::array SimpleDrops{
    TSimpleDrop{otMessageType, tdDropMessageType}, TSimpleDrop{otContract, tdDropContract},
    TSimpleDrop{otQueue, tdDropQueue},             TSimpleDrop{otService, tdDropService},
    TSimpleDrop{otSequence, tdDropSequence},       TSimpleDrop{otMasterKey, tdDropCMK},
    TSimpleDrop{otColumnKey, tdDropCEK},           TSimpleDrop{otSecurityPolicy, tdDropSecPolicy}};

// The creations that are one step naming the source object.
struct TSimpleCreate {
    TObjectType Kind;
    TDescription Step;
};
// Searched before the switch in PlanDeleted. Both partition kinds share tdCreatePartition.
constexpr std::array SimpleCreates{
    TSimpleCreate{otRule, tdCreateRule},
    TSimpleCreate{otAssembly, tdCreateAssembly},
    TSimpleCreate{otXMLSchemaCollection, tdCreateSchemaCollection},
    TSimpleCreate{otMessageType, tdCreateMessageType},
    TSimpleCreate{otQueue, tdCreateQueue},
    TSimpleCreate{otService, tdCreateService},
    TSimpleCreate{otSchema, tdCreateSchema},
    TSimpleCreate{otPartitionFunction, tdCreatePartition},
    TSimpleCreate{otPartitionScheme, tdCreatePartition},
    TSimpleCreate{otSequence, tdCreateSequence},
    TSimpleCreate{otMasterKey, tdCreateCMK},
    TSimpleCreate{otColumnKey, tdCreateCEK},
    TSimpleCreate{otSecurityPolicy, tdCreateSecPolicy}};

// The changes that are one drop and create pair of the object as a whole.
struct TSimpleChange {
    TObjectType Kind;
    TDescription Drop;
    TDescription Create;
};
// Searched before the handler table in PlanModified, so these kinds never reach a per-kind
// planner. The partition kinds drop with tdDropPartitionLater, while PlanAdded drops a partition
// function with tdDropPartitionFLater.
constexpr std::array SimpleChanges{
    TSimpleChange{otService, tdDropService, tdCreateService},
    TSimpleChange{otPartitionFunction, tdDropPartitionLater, tdCreatePartition},
    TSimpleChange{otPartitionScheme, tdDropPartitionLater, tdCreatePartition},
    TSimpleChange{otSearchPropertyList, tdDropSPLItem, tdCreateSPLItem},
    TSimpleChange{otSecurityPolicy, tdDropSecPolicy, tdCreateSecPolicy}};

// Returns the first entry whose Kind equals the given kind, or nullptr. It serves the drop, create
// and change tables and PlanModified's handler table alike.
template <class T, std::size_t N>
const T* FindKind(const std::array<T, N>& Table, int Kind)
{
    const auto found = std::find_if(Table.begin(), Table.end(), [Kind](const T& Entry) { return Entry.Kind == Kind; });
    return found == Table.end() ? nullptr : &*found;
}

// The tables of a schema, as columns' owners to walk.
template <class F>
void ForEachTable(const TSchema* Schema, F&& Visit)
{
    // A null schema, a schema that is not TBaseSchema, or a null table list visits nothing, and
    // items that are not TBaseTable are skipped.
    const auto* base = dynamic_cast<const TBaseSchema*>(Schema);
    const TBaseList* tables = base ? base->Tables() : nullptr;
    for (int i = 0; tables && i < tables->Count(); ++i) {
        if (auto* table = tables->ItemAs<TBaseTable>(i)) {
            Visit(*table);
        }
    }
}

template <class F>
void ForEachColumn(const TBaseTable& Table, F&& Visit)
{
    // The column list is fetched again on every pass, and a table without columns visits nothing.
    for (int i = 0; Table.Columns() && i < Table.Columns()->Count(); ++i) {
        if (auto* column = Table.Columns()->ItemAs<TColumn>(i)) {
            Visit(*column);
        }
    }
}

} // namespace

TSQLSvr_MakeScriptEngine::TSQLSvr_MakeScriptEngine() = default;

TSQLSvr_MakeScriptEngine::~TSQLSvr_MakeScriptEngine()
{
    if (Scripter()) {
        Scripter()->ClearSBLists();
    }
}

// The alert list is created on first use, so an engine that never raises an alert never builds
// one.
void TSQLSvr_MakeScriptEngine::Alert(TErrorState Level, const QString& Header, const QString& Detail)
{
    if (!FAlerts) {
        CreateAlerts();
    }
    FAlerts->AddAlert(Level, Header, Detail);
}

// Case sensitivity follows IgnoreObjectNameCase, so every name lookup in this file shares one
// rule.
bool TSQLSvr_MakeScriptEngine::NamesEqual(const QString& A, const QString& B) const
{
    return A.compare(B, IgnoreObjectNameCase() ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

// Decided by the class of the target schema and not by its level; a null target gives false.
bool TSQLSvr_MakeScriptEngine::TargetIsAzure() const
{
    return dynamic_cast<const TSQLAzureSchema*>(FTargetSchema) != nullptr;
}

// ---------------------------------------------------------------------------
// The walk

void TSQLSvr_MakeScriptEngine::CoreGenerateScript(TStringList* MasterList)
{
    // Without a project or options there is no reminder, and the walk runs the same.
    const TScriptOptions* options = FProject && FProject->Options() ? FProject->Options()->GetScriptOptions() : nullptr;
    if (options && options->SingleTransaction) {
        Alert(esWarning, QStringLiteral("Single Transaction Active"),
              QStringLiteral("Single Transaction Active - just a reminder that any error prevents the deployment "
                             "from occurring."));
    }
    // Planning may append items: the count is read again for every item.
    for (int i = 0; i < static_cast<int>(FMakeList.size()); ++i) {
        TMakeItem& item = *FMakeList[static_cast<std::size_t>(i)];
        // Items of any other status are not planned, but they still get a script block below.
        if (item.Status == osAdded || item.Status == osDeleted || item.Status == osModified) {
            // Added items name their target object and the others their source object, matching
            // the side each planner scripts.
            const TBasicObject* object =
                item.Result ? (item.Status == osAdded ? item.Result->Target() : item.Result->Source()) : nullptr;
            if (item.AutoAdded) {
                if (const auto* named = dynamic_cast<const TBaseObject*>(object)) {
                    Alert(esSuggestion, QStringLiteral("Dependent Object"),
                          FormatInvariant(QStringLiteral("Dependent %s was automatically added"),
                                          named->DisplayName()));
                }
            }
            // A deleted item gets its creation first and its ownership step after it; only
            // modified items reach the default branch.
            switch (item.Status) {
            case osAdded:
                PlanAdded(item);
                break;
            case osDeleted:
                PlanDeleted(item);
                PlanOwnership(item);
                break;
            default:
                PlanModified(item);
                break;
            }
        }
        // A block is written for every item with the count as it stands after that item's
        // planning; Index 0 marks the first block.
        if (MasterList) {
            WriteSingleBlock(*MasterList, i, static_cast<int>(FMakeList.size()));
        }
    }
    // Schema creations queued by CheckNewSchemaNeeded come after every item and after the last
    // block written here.
    ScriptNewSchemas();
}

// Clears the manager's scripts, makes scripts from the steps collected so far, hands them to
// SetSingleScripts, and clears again. This way the next block starts empty. With UseTransactions
// on, only the last index gets noTrans true; for example, with Count 5, indexes 0 to 3 are false
// and 4 is true. Without SQL Server script options, every block is true.
void TSQLSvr_MakeScriptEngine::WriteSingleBlock(TStringList& Master, int Index, int Count)
{
    TScriptManager* manager = Scripter();
    if (!manager) {
        return;
    }
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const auto* sqlOptions = options ? dynamic_cast<const TSQLSvrScriptOptions*>(options->GetScriptOptions()) : nullptr;
    const bool noTrans = sqlOptions && sqlOptions->UseTransactions ? Index == Count - 1 : true;
    manager->ClearAllScripts();
    manager->GoMakeScripts();
    SetSingleScripts(Master, noTrans, Index == 0);
    manager->ClearAllScripts();
}

void TSQLSvr_MakeScriptEngine::PlanOwnership(const TMakeItem& Item)
{
    auto* source = Item.Result ? dynamic_cast<TBaseObject*>(Item.Result->Source()) : nullptr;
    // An object whose definition cannot be read is not created, so there
    // is nothing to hand over.
    if (!source || source->Principal().isEmpty() || !GetsOwnershipStep(Item.Kind) || IsEncryptedModule(source)) {
        return;
    }
    Collector()->NewCreateScript(source, nullptr, tdCreateAuth);
}

// ---------------------------------------------------------------------------
// Objects only in the target: their drops

void TSQLSvr_MakeScriptEngine::PlanAdded(TMakeItem& Item)
{
    TCompareResult* result = Item.Result;
    // This can be null when the target is not a TBaseObject. The view and XML collection branches
    // check it, while most other branches pass result->Target() straight on.
    auto* target = result ? dynamic_cast<TBaseObject*>(result->Target()) : nullptr;
    TDepender* collector = Collector();
    if (!collector || !result) {
        return;
    }
    // Simple kinds are finished here, so none of them reaches the switch.
    if (const TSimpleDrop* simple = FindKind(SimpleDrops, Item.Kind)) {
        collector->NewScript(nullptr, nullptr, result->Target(), nullptr, simple->Step, tdNone, false);
        return;
    }
    switch (Item.Kind) {
    case otTable:
        ScriptDropTable(result);
        break;
    case otView:
        if (target) {
            DropView(target);
        }
        break;
    // Items that depend on the function are dropped before the function itself; a target that is
    // not a TUserFunction is passed on as null.
    case otFunction:
        DropDependentFuncItems(dynamic_cast<TUserFunction*>(target));
        collector->NewDropScript(result->Target(), nullptr, tdDropObject);
        break;
    // The type's dependants are planned before the type, so its columns and bindings are handled
    // before the drop.
    case otUDT:
        DropUDTDependants(result);
        collector->NewDropScript(result->Target(), nullptr, tdDropObject);
        break;
    // Users and roles are recorded through NewCreateScript, and the description decides that the
    // step is a drop.
    case otUser:
        collector->NewCreateScript(result->Target(), nullptr, tdDropUser);
        break;
    case otRole:
        collector->NewCreateScript(result->Target(), nullptr, tdDropRole);
        break;
    // The catalog's full-text indexes are dropped first, but only when the target is a
    // TSQLCatalog; the catalog drop itself is always recorded.
    case otCatalog:
        if (dynamic_cast<TSQLCatalog*>(target)) {
            DropCatalogFullTextIndexes(target);
        }
        collector->NewDropScript(result->Target(), nullptr, tdDropCatalog);
        break;
    case otDDLTrigger:
        collector->NewDropScript(result->Target(), nullptr, tdDropDDLTrigger);
        break;
    case otAssembly:
        collector->NewDropScript(result->Target(), nullptr, tdDropAssembly);
        break;
    // The XML columns are handled before the collection, whose drop may then be deferred.
    case otXMLSchemaCollection:
        ReleaseXMLColumns(target);
        DropXMLSchemaCollection(target);
        break;
    case otSchema:
        // Unlike the simple drops, tdDropSchema goes in the second description slot and the last
        // flag is true.
        collector->NewScript(nullptr, nullptr, result->Target(), nullptr, tdNone, tdDropSchema, true);
        break;
    case otPartitionFunction:
        collector->NewCreateScript(result->Target(), nullptr, tdDropPartitionFLater);
        break;
    case otPartitionScheme:
        collector->NewCreateScript(result->Target(), nullptr, tdDropPartitionLater);
        break;
    case otSearchPropertyList:
        DropSearchPropertyList(result);
        break;
    default:
        collector->NewDropScript(result->Target(), nullptr, tdDropObject);
        break;
    }
}

// The order is: the schema-bound view step, the schema-bound permission drops, the view's
// full-text index, its triggers, and then the view. A target that is not a TSQLView skips only the
// first step.
void TSQLSvr_MakeScriptEngine::DropView(TBaseObject* Target)
{
    TDepender* collector = Collector();
    if (const auto* view = dynamic_cast<const TSQLView*>(Target); view && view->SchemaBound) {
        collector->NewDropScript(Target, nullptr, tdDropSchemaBoundView);
    }
    CheckForSchemaBoundPermDrops();
    DropViewFullTextIndex(Target);
    collector->NewDropScript(Target, nullptr, tdDropAllTriggers);
    collector->NewDropScript(Target, nullptr, tdDropView);
}

void TSQLSvr_MakeScriptEngine::DropXMLSchemaCollection(TBaseObject* Target)
{
    // Targets that are not XML schema collections get no step.
    if (!dynamic_cast<TBaseXMLSchemaCollection*>(Target)) {
        return;
    }
    // A collection that a column still uses cannot go before the column has
    // let go of it: the drop waits for the create phase.
    if (XMLCollectionInUse(Target, false)) {
        Collector()->NewScript(Target, nullptr, Target, nullptr, tdNone, tdDropSchemaCollectionLater, true);
    } else {
        Collector()->NewDropScript(Target, nullptr, tdDropSchemaCollection);
    }
}

// ---------------------------------------------------------------------------
// Objects only in the source: their creations

void TSQLSvr_MakeScriptEngine::PlanDeleted(TMakeItem& Item)
{
    TCompareResult* result = Item.Result;
    TDepender* collector = Collector();
    if (!collector || !result) {
        return;
    }
    auto* source = dynamic_cast<TBaseObject*>(result->Source());
    // Only a source read at level 2000 and deployed to a later level is checked for a missing
    // owner schema.
    if (source && FSourceSchema && FTargetSchema && FSourceSchema->OriginalSchemaLevel == 2000 &&
        FTargetSchema->SchemaLevel() > 2000) {
        CheckNewSchemaNeeded(source);
    }
    // Simple creations return here, after the schema check above has run for them too.
    if (const TSimpleCreate* simple = FindKind(SimpleCreates, Item.Kind)) {
        collector->NewCreateScript(result->Source(), nullptr, simple->Step);
        return;
    }
    switch (Item.Kind) {
    case otTable:
        CreateTable(result);
        break;
    case otView:
        CreateView(source);
        break;
    case otUDT:
        CreateUDT(source);
        break;
    case otRole:
        // Roles come first: the objects created after them may name them.
        collector->NewDropScript(result->Source(), nullptr, tdCreateRole);
        break;
    case otCatalog:
        CreateCatalog(result);
        break;
    case otDiagram:
        CreateDiagram(source);
        break;
    case otFileTable:
        CreateFileTable(source);
        break;
    default:
        collector->NewCreateScript(result->Source(), nullptr, tdCreateObject);
        break;
    }
}

// A table caught by the TemporalType check gets no step of its own. Any other table first has the
// target's foreign keys that reference it dropped, then its UDT columns rebound, and is then
// created.
void TSQLSvr_MakeScriptEngine::CreateTable(TCompareResult* Result)
{
    auto* source = dynamic_cast<TBaseObject*>(Result->Source());
    // A history table is created with its system-versioned table.
    if (const auto* temporal = dynamic_cast<const TSQL2008Table*>(source); temporal && temporal->TemporalType == 1) {
        return;
    }
    const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    DropReferencingFKs(target ? target->Tables() : nullptr, source, QString(), 0, false);
    RebindUDTColumns(source);
    Collector()->NewCreateScript(Result->Source(), nullptr, tdCreateObject);
}

void TSQLSvr_MakeScriptEngine::CreateView(TBaseObject* Source)
{
    if (!Source) {
        return;
    }
    // The warning does not stop the view, which is created anyway.
    if (FTargetSchema && FTargetSchema->SchemaLevel() == AzureFirstLevel && IsEncryptedModule(Source)) {
        Alert(esWarning, QStringLiteral("Encrypted Object"),
              FormatInvariant(QStringLiteral("%s View is to be encrypted and this is not supported on this platform"),
                              Source->DisplayName()));
    }
    Collector()->NewCreateScript(Source, nullptr, tdCreateView);
}

void TSQLSvr_MakeScriptEngine::CreateUDT(TBaseObject* Source)
{
    const auto* udt = dynamic_cast<const TUDT*>(Source);
    // Unlike the view check, a CLR type at this level gets no creation at all.
    if (udt && udt->UDTType == utCLRType && FTargetSchema && FTargetSchema->SchemaLevel() == AzureFirstLevel) {
        Alert(esWarning, QStringLiteral("CLR Type Object"),
              FormatInvariant(QStringLiteral("%s CLR UDT is not supported on this platform."), Source->DisplayName()));
        return;
    }
    Collector()->NewCreateScript(Source, nullptr, tdCreateUDTObject);
}

void TSQLSvr_MakeScriptEngine::CreateDiagram(TBaseObject* Source)
{
    // An Azure target gets an esBad alert and no step, while a target without sysdiagrams only
    // warns and the diagram is still created.
    if (TargetIsAzure()) {
        Alert(esBad, QStringLiteral("No SysDiagrams"), QStringLiteral("The target database does not support Diagrams."));
        return;
    }
    const auto* target = dynamic_cast<const TSQLSvrBaseSchema*>(FTargetSchema);
    if (!target || !target->HasSysDiagrams) {
        Alert(esWarning, QStringLiteral("No SysDiagrams"),
              QStringLiteral("The target database does not contain Diagram support objects. Sysdiagrams will be "
                             "created however Management Studio is required to install the other objects needed "
                             "to work with diagrams."));
    }
    Collector()->NewCreateScript(Source, nullptr, tdCreateObject);
}

void TSQLSvr_MakeScriptEngine::CreateFileTable(TBaseObject* Source)
{
    const auto* target = dynamic_cast<const TSQL2012Schema*>(FTargetSchema);
    const auto* source = dynamic_cast<const TSQL2012Schema*>(FSourceSchema);
    // The filestream step is added before the file table only when the target has state 0 and the
    // source a positive state.
    if (target && source && target->FileTablesState == 0 && source->FileTablesState > 0) {
        Collector()->NewScript(Source, nullptr, nullptr, nullptr, tdNone, tdSetFileStream, false);
    }
    Collector()->NewCreateScript(Source, nullptr, tdCreateObject);
}

void TSQLSvr_MakeScriptEngine::CreateCatalog(TCompareResult* Result)
{
    // A source that is not a TSQLCatalog gets no step.
    if (Result && dynamic_cast<TSQLCatalog*>(Result->Source())) {
        Collector()->NewCreateScript(Result->Source(), nullptr, tdCreateCatalog);
    }
}

// ---------------------------------------------------------------------------
// Objects on both sides that differ

void TSQLSvr_MakeScriptEngine::PlanModified(TMakeItem& Item)
{
    using E = TSQLSvr_MakeScriptEngine;
    using THandler = void (*)(E&, TMakeItem&);
    // The handlers are captureless lambdas, so they convert to plain function pointers and the
    // table can be static constexpr.
    struct TEntry {
        TObjectType Kind;
        THandler Handler;
    };
    // One planner per kind; kinds not listed go to ScriptModifiedObject.
    static constexpr std::array Handlers{
        TEntry{otTable,
               [](E& e, TMakeItem& i) {
                   // The flag goes through a local copy, so nothing ScriptModifiedTable does with
                   // its argument reaches Item.Recreate.
                   bool recreate = i.Recreate;
                   e.ScriptModifiedTable(i.Result, recreate, false);
               }},
        TEntry{otFunction, [](E& e, TMakeItem& i) { e.ModifiedFunction(i.Result); }},
        TEntry{otUDT, [](E& e, TMakeItem& i) { e.ModifiedUDT(i.Result, i.Recreate); }},
        TEntry{otUser, [](E& e, TMakeItem& i) { e.ModifiedUser(i.Result); }},
        TEntry{otRole, [](E& e, TMakeItem& i) { e.ModifiedRole(i.Result); }},
        TEntry{otCatalog, [](E& e, TMakeItem& i) { e.ModifiedCatalog(i.Result); }},
        TEntry{otDiagram, [](E& e, TMakeItem& i) { e.ModifiedDiagram(i.Result); }},
        TEntry{otDDLTrigger, [](E& e, TMakeItem& i) { e.ModifiedDDLTrigger(i.Result); }},
        TEntry{otXMLSchemaCollection, [](E& e, TMakeItem& i) { e.ModifiedXMLCollection(i); }},
        TEntry{otQueue, [](E& e, TMakeItem& i) { e.ModifiedQueue(i.Result); }},
        TEntry{otSchema, [](E& e, TMakeItem& i) { e.ModifiedSchema(i.Result, i.Recreate); }},
        TEntry{otSequence, [](E& e, TMakeItem& i) { e.ModifiedSequence(i.Result); }},
        TEntry{otColumnKey, [](E& e, TMakeItem& i) { e.AlterCEK(i.Result, false); }},
    };
    // The handlers below rely on this check and do not test Result or the collector again.
    if (!Item.Result || !Collector()) {
        return;
    }
    // The lookup order is the simple changes, then the handlers, and then the generic path below.
    if (const TSimpleChange* simple = FindKind(SimpleChanges, Item.Kind)) {
        Collector()->NewScript(Item.Result->Source(), nullptr, Item.Result->Target(), nullptr, simple->Drop,
                               simple->Create, false);
        return;
    }
    if (const TEntry* entry = FindKind(Handlers, Item.Kind)) {
        entry->Handler(*this, Item);
        return;
    }
    const TScriptOptions* options = FProject && FProject->Options() ? FProject->Options()->GetScriptOptions() : nullptr;
    // The generic path recreates an object when either the project's DropAndRecreateObjects option
    // or the item's own flag asks for it.
    ScriptModifiedObject(Item.Result, (options && options->DropAndRecreateObjects) || Item.Recreate);
}

void TSQLSvr_MakeScriptEngine::ModifiedXMLCollection(TMakeItem& Item)
{
    TCompareResult* result = Item.Result;
    // Only a change limited to sub-properties, without a recreate flag, is altered in place.
    if (!Item.Recreate && result->SubPropertyModified && !result->DefinitionModified) {
        ScriptModifiedObject(result, false);
        return;
    }
    // Fixes every target column that uses the collection before the drop and create pair.
    XMLCollectionInUse(dynamic_cast<TBaseObject*>(result->Target()), true);
    Collector()->NewScript(result->Source(), nullptr, result->Target(), nullptr, tdDropSchemaCollection,
                           tdCreateSchemaCollection, false);
}

// ---------------------------------------------------------------------------
// Routines of the drop and create sides

void TSQLSvr_MakeScriptEngine::DropViewFullTextIndex(TBaseObject* View)
{
    auto* view = dynamic_cast<TSQL2005View*>(View);
    TSQLFullTextIndex* index = view ? view->FullTextIndex() : nullptr;
    // Only a TSQL2005View whose full-text index names a catalog gets the drop.
    if (index && !index->Catalog.isEmpty()) {
        Collector()->NewDropScript(index, view, tdDropFullTextVIndex);
    }
}

void TSQLSvr_MakeScriptEngine::DropUDTDependants(TCompareResult* Result)
{
    auto* udt = Result ? dynamic_cast<TUDT*>(Result->Target()) : nullptr;
    if (!udt) {
        return;
    }
    // The order is: the rule unbinding, the column steps for each table using the type, and the
    // default unbinding last.
    Guarded(QStringLiteral("Dropping the dependants of the type"), udt->DisplayName(), [&] {
        if (!udt->RuleName.isEmpty()) {
            Collector()->NewDropScript(udt, nullptr, tdUnbindRule);
        }
        ForEachTable(FTargetSchema, [&](TBaseTable& table) {
            ForEachColumn(table, [&](TColumn& column) {
                // The match is by object identity, so only columns linked to this very type object
                // count.
                if (column.UDT != udt) {
                    return;
                }
                RecreateComputedColumns(column.ColName(), &table, true);
                TBaseObject* counterpart = FindSourceTable(&table);
                // The down-alter and the dependent view drops happen only when the table has a
                // distinct source counterpart.
                if (counterpart && counterpart != &table) {
                    Collector()->NewScript(nullptr, nullptr, &column, &table, tdAlterDownUDT, tdNone, false);
                    DropDependViews(&table);
                }
            });
        });
        if (!udt->DefaultName.isEmpty()) {
            Collector()->NewDropScript(udt, udt, tdUnBindUDT);
        }
    });
}

void TSQLSvr_MakeScriptEngine::DropCatalogFullTextIndexes(TBaseObject* Catalog)
{
    if (!Catalog) {
        return;
    }
    Guarded(QStringLiteral("Dropping the full-text indexes of the catalog"), Catalog->DisplayName(), [&] {
        ForEachTable(FTargetSchema, [&](TBaseTable& table) {
            // Only a table's first full-text index is examined, and the catalog is matched by
            // exact, case-sensitive name.
            auto* index = table.FullTextIndexes() && table.FullTextIndexes()->Count() > 0
                              ? table.FullTextIndexes()->ItemAs<TFullTextIndex>(0)
                              : nullptr;
            if (index && index->Catalog == Catalog->Name()) {
                Collector()->NewDropScript(index, &table, tdDropFullTextIndex);
            }
        });
        const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema);
        // Views are examined only from level 2005 on, and only when the target has a view list.
        if (!target || target->SchemaLevel() < 2005 || !target->Views()) {
            return;
        }
        for (int i = 0; i < target->Views()->Count(); ++i) {
            auto* view = target->Views()->ItemAs<TSQLView>(i);
            TSQLFullTextIndex* index = view ? view->FullTextIndex() : nullptr;
            if (index && index->Catalog == Catalog->Name()) {
                Collector()->NewDropScript(index, view, tdDropFullTextVIndex);
            }
        }
    });
}

void TSQLSvr_MakeScriptEngine::DropSearchPropertyList(TCompareResult* Result)
{
    auto* list = Result ? dynamic_cast<TSearchPropertyList*>(Result->Target()) : nullptr;
    // Target levels of 2011 or lower get no steps at all.
    if (!list || !FTargetSchema || FTargetSchema->SchemaLevel() <= 2011) {
        return;
    }
    Guarded(QStringLiteral("Dropping the search property list"), list->DisplayName(), [&] {
        ForEachTable(FTargetSchema, [&](TBaseTable& table) {
            // Every full-text index that uses the list is turned off before the list is dropped.
            for (int i = 0; table.FullTextIndexes() && i < table.FullTextIndexes()->Count(); ++i) {
                auto* index = table.FullTextIndexes()->ItemAs<TSQL2012FullTextIndex>(i);
                if (index && index->SearchPropertyList == list->Name()) {
                    Collector()->NewDropScript(index, &table, tdSearchListOff);
                }
            }
        });
        Collector()->NewDropScript(list, nullptr, tdDropObject);
    });
}

void TSQLSvr_MakeScriptEngine::ReleaseXMLColumns(TBaseObject* Object)
{
    if (!dynamic_cast<TBaseXMLSchemaCollection*>(Object)) {
        return;
    }
    Guarded(QStringLiteral("Releasing the xml columns"), Object->DisplayName(), [&] {
        ForEachTable(FTargetSchema, [&](TBaseTable& table) {
            ForEachColumn(table, [&](TColumn& column) {
                // The test is on the data type alone, compared in lower case, so every xml column
                // of every target table gets the step.
                if (column.DataType.toLower() == QLatin1String("xml")) {
                    Collector()->NewDropScript(&column, &table, tdUnbindDefault);
                }
            });
        });
    });
}

// Matches columns by collection name and owner under NamesEqual, and returns whether any matched.
// With FixColumns false, the first match sets done, and later columns are skipped although the
// walk continues. With true, every match is visited, and columns of tables that are not being
// dropped get their XML indexes recreated plus a fix step and a restore step.
bool TSQLSvr_MakeScriptEngine::XMLCollectionInUse(TBaseObject* Collection, bool FixColumns)
{
    if (!Collection) {
        return false;
    }
    bool found = false;
    bool done = false;
    Guarded(QStringLiteral("Finding the columns of the xml schema collection"), Collection->DisplayName(), [&] {
        ForEachTable(FTargetSchema, [&](TBaseTable& table) {
            ForEachColumn(table, [&](TColumn& column) {
                const auto* typed = dynamic_cast<const TSQLColumn*>(&column);
                if (done || !typed || !NamesEqual(typed->CollectionName, Collection->Name()) ||
                    !NamesEqual(typed->CollectionOwner, Collection->Owner())) {
                    return;
                }
                found = true;
                if (!FixColumns) {
                    done = true;
                    return;
                }
                if (IsNotDropped(&table, otTable, false)) {
                    RecreateColumnXMLIndexes(&column, &table);
                    Collector()->NewScript(&column, Collection, &column, Collection, tdFixColsForDropSchemaCol,
                                           tdRetColsForDropCollect, true);
                }
            });
        });
    });
    return found;
}

// Plans the indexes of the target table that include the column. A primary XML index is dropped
// and recreated as primary. A secondary one is dropped only if no primary came before it, and
// recreated only if the source table has an XML index of that name. For example, [PXML_Doc,
// SX_Path] gives a primary drop and create, then SX_Path with no drop. Other indexes get only
// tdCreateTableItem.
void TSQLSvr_MakeScriptEngine::RecreateColumnXMLIndexes(TColumn* Column, TBaseTable* Table)
{
    if (!Column || !Table || !Table->Indexes()) {
        return;
    }
    const auto* source = dynamic_cast<const TBaseTable*>(FindSourceTable(Table));
    const auto sourceHasXMLIndex = [&](const QString& Name) {
        for (int i = 0; source && source->Indexes() && i < source->Indexes()->Count(); ++i) {
            const auto* index = source->Indexes()->ItemAs<TIndex>(i);
            if (index && (index->IndexType == itXML || index->IndexType == itPXML) &&
                NamesEqual(index->IndexName(), Name)) {
                return true;
            }
        }
        return false;
    };
    bool primarySeen = false;
    for (int i = 0; i < Table->Indexes()->Count(); ++i) {
        auto* index = Table->Indexes()->ItemAs<TIndex>(i);
        if (!index || !index->Columns()) {
            continue;
        }
        bool usesColumn = false;
        for (int c = 0; c < index->Columns()->Count() && !usesColumn; ++c) {
            const auto* named = dynamic_cast<const TBaseColumn*>(index->Columns()->Items(c));
            // Index columns are matched to the column by name and not by object.
            usesColumn = named && NamesEqual(named->ColName(), Column->ColName());
        }
        if (!usesColumn) {
            continue;
        }
        const auto* sqlIndex = dynamic_cast<const TSQL2005Index*>(index);
        const bool secondary = sqlIndex && !sqlIndex->XMLSecondaryType.isEmpty();
        TDescription drop = tdNone;
        TDescription create = tdCreateTableItem;
        if (index->IndexType == itPXML || (index->IndexType == itXML && !secondary)) {
            drop = tdDropXMLIndex;
            create = tdCreatePXMLIndex;
            primarySeen = true;
        } else if (index->IndexType == itXML) {
            // Dropping the primary XML index takes its secondaries along.
            drop = primarySeen ? tdNone : tdDropSecXMLIndex;
            create = sourceHasXMLIndex(index->IndexName()) ? tdCreateSecXMLIndex : tdNone;
        }
        Collector()->NewScript(nullptr, nullptr, index, Table, drop, create, true);
    }
}

void TSQLSvr_MakeScriptEngine::CheckNewSchemaNeeded(TBaseObject* Object)
{
    // Objects without an owner and targets at level 2000 are never queued.
    if (!Object || Object->Owner().isEmpty() || !FTargetSchema || FTargetSchema->SchemaLevel() == 2000) {
        return;
    }
    const TMapList* map = FProject ? FProject->MapList() : nullptr;
    const bool ignoreCase = IgnoreObjectNameCase();
    // The owner is mapped through the project's map list before it is looked up, so a renamed
    // owner is checked under its target name.
    const QString owner = map ? map->MappedTargetValue(Object->Owner(), ignoreCase) : Object->Owner();
    const auto* target = dynamic_cast<const TSQLSvrSchema*>(FTargetSchema);
    for (int i = 0; target && target->Schemas() && i < target->Schemas()->Count(); ++i) {
        const auto* schema = target->Schemas()->ItemAs<TDBSchema>(i);
        // A schema's SchemaName is used when set, and otherwise its Name.
        if (schema && NamesEqual(schema->SchemaName.isEmpty() ? schema->Name() : schema->SchemaName, owner)) {
            return;
        }
    }
    // The same owner may be queued many times; ScriptNewSchemas keeps one creation per owner.
    FNewSchemaList->AddRef(Object);
}

// Drains the queue from the front and records one tdCreateSpecialSchema per distinct owner,
// tracked in a comma-framed list. For example, with owners Sales, sales and Sales and IgnoreNCase
// set, only the first gets a step; without it, sales gets a second one. The unmapped Owner is used
// here.
void TSQLSvr_MakeScriptEngine::ScriptNewSchemas()
{
    if (!FNewSchemaList || FNewSchemaList->Count() == 0 || !Collector()) {
        return;
    }
    Guarded(QStringLiteral("Creating the needed schemas"), QStringLiteral("schemas"), [&] {
        QString done = QStringLiteral(",");
        while (FNewSchemaList->Count() > 0) {
            auto* object = dynamic_cast<TBaseObject*>(FNewSchemaList->Items(0));
            FNewSchemaList->Delete(0);   // the list only refers to its objects
            if (!object) {
                continue;
            }
            const QString owner = QLatin1Char(',') + object->Owner() + QLatin1Char(',');
            const bool seen = IgnoreNCase ? done.toLower().contains(owner.toLower()) : done.contains(owner);
            if (!seen) {
                Collector()->NewCreateScript(object, nullptr, tdCreateSpecialSchema);
                done += object->Owner() + QLatin1Char(',');
            }
        }
    });
}
