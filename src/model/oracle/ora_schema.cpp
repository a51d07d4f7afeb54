/*
 * Builds the Oracle schema model. The constructor creates the Oracle-only lists, renames and hides
 * the catalog list as "Tablespaces", turns on hashing for the main lists and then prefers Oracle
 * item classes by name for each list. ClearLists empties the Oracle lists after the base lists,
 * and TriggersForObject finds the trigger list of a table or an Oracle view. The registration
 * function registers the base schema class and its per-version subclasses.
 */
#include "model/oracle/ora_schema.h"

#include "core/class_registry.h"
#include "model/definition.h"
#include "model/general_definition.h"
#include "model/oracle/ora_cluster.h"
#include "model/oracle/ora_column.h"
#include "model/list_helpers.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_table.h"
#include "model/trigger.h"
#include "model/views.h"

// Triggers and NestedTables are made with MakeMirrorList, and several other lists are made with a
// second argument of true.
TOracleSchema::TOracleSchema()
    : FSchemas(MakeList<TDefinition>("Schemas")),
      FPackages(MakeList<TGeneralDefinition>("Packages", true)),
      FPackageBodies(MakeList<TGeneralDefinition>("Package Bodies", true)),
      FMaterializedViews(MakeList<TBaseView>("Materialized Views")),
      FMaterializedViewLogs(MakeList<TBaseDefinition>("Materialized View Logs")),
      FDBLinks(MakeList<TBaseDefinition>("DB Links", true)),
      FClusters(MakeList<TOracleClusterColumn>("Clusters", true)),
      FQueues(MakeList<TBaseObject>("Queues", true)),
      FTriggers(MakeMirrorList<TTrigger>("Triggers", true)),
      FNestedTables(MakeMirrorList<TOracleColumn>("NestedTables", true))
{
    // The inherited catalog list is shown as "Tablespaces", hashed and hidden; DB links are hidden
    // as well.
    Catalogs()->ListName = QStringLiteral("Tablespaces");
    Catalogs()->SetUseHashList(true);
    Catalogs()->IsVisible = false;
    FDBLinks->IsVisible = false;
    // Tables and users take the Oracle classes directly by type; the other lists are set by class
    // name afterwards.
    SetItemClass<TOracleTable>(*Tables(), true);
    SetItemClass<TOracleUser>(*Users(), false);
    for (TBaseList* list : {Views(), Procedures(), Functions(), UDTs(), Sequences(), Synonyms()}) {
        list->SetUseHashList(true);
    }
    // Runs last, once every list it names has been created.
    SetGenericItemClasses();
}

TOracleSchema::~TOracleSchema() = default;

void TOracleSchema::SetGenericItemClasses()
{
    // Item classes are given by registered name, as UTF-16 literals, so this file needs no headers
    // for those classes.
    const std::pair<TBaseList*, const char16_t*> oracleClasses[] = {
        {Views(), u"TOracleView"},
        {Procedures(), u"TOracleStoredProcedure"},
        {Functions(), u"TOracleUserFunction"},
        {UDTs(), u"TOracleUDT"},
        {Synonyms(), u"TOracleSynonym"},
        {Sequences(), u"TOracleSequence"},
        {FSchemas.get(), u"TOraDBSchema"},
        {FPackages.get(), u"TOraclePackage"},
        {FPackageBodies.get(), u"TOraclePackageBody"},
        {FMaterializedViews.get(), u"TOracleMaterializedView"},
        {FMaterializedViewLogs.get(), u"TOracleMaterializedViewLog"},
        {FDBLinks.get(), u"TOracleDBLink"},
        {FTriggers.get(), u"TOracleTrigger"},
        {FQueues.get(), u"TOracleQueue"},
    };
    for (const auto& [list, className] : oracleClasses) {
        PreferItemClass(*list, className);
    }
}

TLoadType TOracleSchema::GetSchemaType() const
{
    return ltOracle;
}

int TOracleSchema::SchemaLevel() const
{
    // The fixed level reported for this schema type.
    return 800;
}

bool TOracleSchema::ClearLists()
{
    if (!TBaseSchema::ClearLists()) {
        // When the base lists cannot be cleared, the Oracle lists are left as they are and the
        // failure is passed on.
        return false;
    }
    // The mirrors too: they would keep pointing at the objects just freed.
    for (TBaseList* list : {FTriggers.get(), FNestedTables.get(), FPackages.get(), FPackageBodies.get(),
                            FMaterializedViews.get(), FMaterializedViewLogs.get(), FDBLinks.get(), FClusters.get(),
                            FSchemas.get(), FQueues.get()}) {
        list->Clear();
    }
    return true;
}

TBaseList* TOracleSchema::TriggersForObject(TBaseObject* Find) const
{
    if (const auto* table = dynamic_cast<const TOracleTable*>(Find)) {
        return table->Triggers();
    }
    // A view takes triggers only if the class "TOracleView" is registered and the view inherits
    // from it; otherwise the result is nullptr, as it is for any other object.
    const TClassInfo* oracleView = TClassRegistry::Find(u"TOracleView");
    const auto* view = dynamic_cast<const TBaseView*>(Find);
    return view && oracleView && view->InheritsFrom(*oracleView) ? view->Triggers() : nullptr;
}

void RegisterOracleSchemaClasses()
{
    // The base schema class is registered before its version subclasses.
    RegisterClass<TOracleSchema>();
    RegisterClass<TOracle8Schema>();
    RegisterClass<TOracle9Schema>();
    RegisterClass<TOracle10Schema>();
    RegisterClass<TOracle11Schema>();
    RegisterClass<TOracle12Schema>();
}
