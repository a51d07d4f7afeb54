/*
 * Defines the ordered load steps for SQL Server 2005 and later and runs them against a
 * version-specific schema. PrepareSchema builds the schema object for the server version and reads
 * database-wide settings. RunSteps then walks a step list, evaluating each gate only when its step
 * is reached, and FinishSchema fills the scripted definitions. LoadSchema chains these for a full
 * load, while LoadDataSchema does a shorter preparation and a shorter list; on failure, both close
 * the connection's query and drop the schema. Steps built as ignored let the load go on and mark
 * their lists incomplete.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/sqlserver/schema_script_manager.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/sqlserver/sql_version_sets.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/sqlserver/replication.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_name.h"

#include <exception>
#include <new>
#include <stdexcept>

namespace {

using TOnFalse = TLoadStep::TOnFalse;
using TStopTest = TLoadStep::TStopTest;
using TGate = std::function<bool(TSQL2005Load&)>;
using TRun = std::function<bool(TSQL2005Load&)>;

// Builds a step whose false result follows TLoadStep's default OnFalse. StopTest defaults to
// After, so StopLoad is checked once the step has run.
TLoadStep Step(const char* Name, TGate When, TRun Run, TStopTest StopTest = TStopTest::After)
{
    TLoadStep Made;
    Made.Name = QString::fromLatin1(Name);
    Made.When = std::move(When);
    Made.Run = std::move(Run);
    Made.StopTest = StopTest;
    return Made;
}

// A step whose false answer lets the load go on, with Lists recorded as
// incompletely loaded: a login without rights on such a catalog still gets
// its schema, and the comparison offers nothing of those lists for dropping.
TLoadStep IgnoredStep(const char* Name, TGate When, TRun Run, TStopTest StopTest,
                      std::function<std::vector<const TBaseList*>(const TSchema&)> Lists)
{
    // Only OnFalse and IncompleteLists differ from a plain step.
    TLoadStep Made = Step(Name, std::move(When), std::move(Run), StopTest);
    Made.OnFalse = TOnFalse::Ignored;
    Made.IncompleteLists = std::move(Lists);
    return Made;
}

// A progress report between the loaders; the load ends when it is stopped.
TLoadStep ProgressStep(const char* Text)
{
    // The text serves both as the step's name and as the progress message; Message is captured by
    // value in the lambda.
    const QString Message = QString::fromLatin1(Text);
    // With no gate, the step always runs. It answers false when a stop was requested or the user
    // cancels, reporting progress as 0 of 1. TStopTest::None is used because the body already
    // checks StopLoad itself.
    return Step(Text, {}, [Message](TSQL2005Load& Load) {
        return !Load.StopLoad() && !Load.CancelProcess(Message, 0, 1);
    }, TStopTest::None);
}

// Without a connection the version is svNA, which matches only a list that names svNA.
bool IsVersion(TSQL2005Load& Load, std::initializer_list<TSQLServerVersion> Versions)
{
    const TSQLServerVersion Version = Load.SQLConnect() ? Load.SQLConnect()->ServerVersion() : svNA;
    for (TSQLServerVersion Each : Versions) {
        if (Each == Version)
            return true;
    }
    return false;
}

// As in IsVersion, a missing connection tests svNA against the set.
bool InSet(TSQL2005Load& Load, TVersionSet Set)
{
    return InVersionSet(Set, Load.SQLConnect() ? Load.SQLConnect()->ServerVersion() : svNA);
}

bool NotFirstAzure(TSQL2005Load& Load)
{
    return InSet(Load, TVersionSet::AllButAzure);
}

// Tests the connection's Azure flag rather than a version; without a connection it answers false.
bool NotAzureConnection(TSQL2005Load& Load)
{
    return Load.SQLConnect() && !Load.SQLConnect()->IsAzure();
}

// True only when the connection's local info asks for system databases to be loaded.
bool SystemObjectsLoaded(TSQL2005Load& Load)
{
    const TSQLConnection* Info = Load.SQLConnect() ? Load.SQLConnect()->LocalConnectInfo() : nullptr;
    return Info && Info->LoadSystemDatabases;
}

// Evaluated when its step is reached, so it sees the tables that LoadTables put into the schema
// earlier in the list.
bool HasTables(TSQL2005Load& Load)
{
    const auto* Schema = dynamic_cast<const TBaseSchema*>(Load.Schema());
    return Schema && Schema->Tables()->Count() > 0;
}

bool HasViews(TSQL2005Load& Load)
{
    const auto* Schema = dynamic_cast<const TBaseSchema*>(Load.Schema());
    return Schema && Schema->Views()->Count() > 0;
}

// Missing options, or table options of another class, count as wanting statistics.
bool StatisticsWanted(TSQL2005Load& Load)
{
    const TOptions* Options = Load.LoadOptions();
    const auto* Tables =
        dynamic_cast<const TCustomSQLSvrTableOptions*>(Options ? Options->GetTableOptions() : nullptr);
    return !Tables || !Tables->IgnoreStatistics;
}

// The same test LoadReplication repeats before it reads anything.
bool Publishes(TSQL2005Load& Load)
{
    const auto* Target = dynamic_cast<const TSQLSvrBaseSchema*>(Load.Schema());
    return Target && Target->IsPublisher && Target->PublisherInfo();
}

bool Since2012(TSQL2005Load& Load)
{
    return InSet(Load, TVersionSet::Since2012);
}

// True for versions in OnPremises2008Up. It gates stoplists, plan guides and broker priorities as
// well as expression dependencies.
bool ExpressionDependencies(TSQL2005Load& Load)
{
    return InSet(Load, TVersionSet::OnPremises2008Up);
}

bool NotVersion2005(TSQL2005Load& Load)
{
    return InSet(Load, TVersionSet::AllBut2005);
}

// The lists, picked from the loaded schema by their getters, that an ignored
// step leaves incomplete; a schema of another class has none of them.
template <class TSchemaClass>
std::function<std::vector<const TBaseList*>(const TSchema&)> SchemaStepLists(
    std::initializer_list<TBaseList* (TSchemaClass::*)() const> Getters)
{
    // Copied into a vector because an initializer_list's array ends with the call, while the
    // returned lambda is called later.
    std::vector<TBaseList* (TSchemaClass::*)() const> getters(Getters);
    return [getters](const TSchema& Schema) {
        std::vector<const TBaseList*> lists;
        // A schema of another class yields an empty list, so nothing is marked.
        if (const auto* typed = dynamic_cast<const TSchemaClass*>(&Schema)) {
            for (const auto getter : getters) {
                // A getter that returns null adds nothing.
                if (const TBaseList* list = (typed->*getter)()) {
                    lists.push_back(list);
                }
            }
        }
        return lists;
    };
}

// What a failed replication read leaves incomplete: the publisher's lists.
std::vector<const TBaseList*> SchemaStepReplicationLists(const TSchema& Schema)
{
    // Without publisher info there are no replication lists to mark.
    const auto* typed = dynamic_cast<const TSQLSvrBaseSchema*>(&Schema);
    const TSQLRepPublish* publish = typed ? typed->PublisherInfo() : nullptr;
    if (!publish) {
        return {};
    }
    return {publish->Pubs(), publish->Articles(), publish->Subscriptions()};
}

} // namespace

// Order matters here. Gates are evaluated when their step is reached, so HasTables sees what
// LoadTables added, and columns load after tables. The closing progress report and SortSchema run
// after every loader.
std::vector<TLoadStep> TSQL2005Load::DefaultSchemaSteps()
{
    // An empty std::function, which RunSteps treats as a gate that always passes.
    const TGate Always;
    // Every step from LoadSequences to LoadReplication is an IgnoredStep, so its false result
    // marks the named lists incomplete instead of ending the load. LoadColumnKeys and
    // ResolveTemporalTables use TStopTest::None, so no StopLoad check surrounds them.
    std::vector<TLoadStep> Steps{
        Step("LoadSchemas", Always, [](TSQL2005Load& L) { return L.LoadSchemas(); }),
        Step("LoadCatalogs", NotFirstAzure, [](TSQL2005Load& L) { return L.LoadCatalogs(); }),
        ProgressStep("Starting Load with Tables"),
        Step("LoadTables", Always, [](TSQL2005Load& L) { return L.LoadTables(); }),
        Step("LoadTableTypes", [](TSQL2005Load& L) { return NotVersion2005(L) && NotFirstAzure(L); },
             [](TSQL2005Load& L) { return L.LoadTableTypes(); }),
        Step("LoadSystemTables", SystemObjectsLoaded, [](TSQL2005Load& L) { return L.LoadSystemTables(); }),
        Step("LoadColumns", Always, [](TSQL2005Load& L) { return L.LoadColumns(); }),
        Step("LoadDefaults", Always, [](TSQL2005Load& L) { return L.LoadDefaults(); }),
        Step("LoadRules", Always, [](TSQL2005Load& L) { return L.LoadRules(); }),
        Step("LoadViews", Always, [](TSQL2005Load& L) { return L.LoadViews(); }),
        Step("LoadIndexesAndConstraints", Always, [](TSQL2005Load& L) { return L.LoadIndexesAndConstraints(); }),
        Step("LoadStatistics", StatisticsWanted, [](TSQL2005Load& L) { return L.LoadStatistics(); }),
        Step("LoadSpatialIndexes", NotVersion2005, [](TSQL2005Load& L) { return L.LoadSpatialIndexes(); }),
        Step("LoadCheckConstraints", Always, [](TSQL2005Load& L) { return L.LoadCheckConstraints(); }),
        Step("LoadXMLSchemaCollections", Always, [](TSQL2005Load& L) { return L.LoadXMLSchemaCollections(); }),
        Step("LoadUserTypes", Always, [](TSQL2005Load& L) { return L.LoadUDTs(); }),
        Step("LoadProcedures", Always, [](TSQL2005Load& L) { return L.LoadProcedures(); }),
        Step("LoadNumberedProcedures", NotAzureConnection,
             [](TSQL2005Load& L) { return L.LoadNumberedProcedures(); }),
        Step("LoadFunctions", Always, [](TSQL2005Load& L) { return L.LoadFunctions(); }),
        Step("LoadCLRFunctions", NotFirstAzure, [](TSQL2005Load& L) { return L.LoadCLRRoutines(); }),
        Step("LoadTriggers", Always, [](TSQL2005Load& L) { return L.LoadTriggers(); }),
        Step("LoadCLRTriggers", NotFirstAzure, [](TSQL2005Load& L) { return L.LoadCLRTriggers(); }),
        Step("LoadUsers", Always, [](TSQL2005Load& L) { return L.LoadUsers(); }),
        Step("LoadRoles", Always, [](TSQL2005Load& L) { return L.LoadRoles(); }),
        Step("LoadFullTextIndexes", [](TSQL2005Load& L) { return HasTables(L) && NotFirstAzure(L); },
             [](TSQL2005Load& L) { return L.LoadFullTextIndexes(); }),
        Step("LoadForeignKeys", HasTables, [](TSQL2005Load& L) { return L.LoadForeignKeys(); }),
        Step("LoadSynonyms", Always, [](TSQL2005Load& L) { return L.LoadSynonyms(); }),
        Step("LoadAssemblies", NotFirstAzure, [](TSQL2005Load& L) { return L.LoadAssemblies(); }),
        Step("LoadMessageTypes", NotAzureConnection, [](TSQL2005Load& L) { return L.LoadMessageTypes(); }),
        Step("LoadContracts", NotAzureConnection, [](TSQL2005Load& L) { return L.LoadContracts(); }),
        Step("LoadQueues", NotAzureConnection, [](TSQL2005Load& L) { return L.LoadQueues(); }),
        Step("LoadServices", NotAzureConnection, [](TSQL2005Load& L) { return L.LoadServices(); }),
        Step("LoadRoutes", NotAzureConnection, [](TSQL2005Load& L) { return L.LoadRoutes(); }),
        Step("LoadRemoteServiceBindings", NotAzureConnection,
             [](TSQL2005Load& L) { return L.LoadRemoteServiceBindings(); }),
        Step("LoadCertificates", NotAzureConnection, [](TSQL2005Load& L) { return L.LoadCertificates(); }),
        Step("LoadAsymmetricKeys", NotAzureConnection, [](TSQL2005Load& L) { return L.LoadAsymmetricKeys(); }),
        Step("LoadSymmetricKeys", NotAzureConnection, [](TSQL2005Load& L) { return L.LoadSymmetricKeys(); }),
        Step("LoadEventNotifications", NotAzureConnection,
             [](TSQL2005Load& L) { return L.LoadEventNotifications(); }),
        Step("LoadDiagrams", NotAzureConnection, [](TSQL2005Load& L) { return L.LoadDiagrams(); }),
        Step("LoadPartitionFunctions", NotAzureConnection,
             [](TSQL2005Load& L) { return L.LoadPartitionFunctions(); }),
        Step("LoadPartitionSchemes", NotAzureConnection, [](TSQL2005Load& L) { return L.LoadPartitionSchemes(); }),
        Step("LoadStoplists", ExpressionDependencies, [](TSQL2005Load& L) { return L.LoadStoplists(); }),
        Step("LoadPlanGuides", ExpressionDependencies, [](TSQL2005Load& L) { return L.LoadPlanGuides(); }),
        Step("LoadBrokerPriorities", ExpressionDependencies,
             [](TSQL2005Load& L) { return L.LoadBrokerPriorities(); }),
        Step("LoadExpressionDependencies", ExpressionDependencies,
             [](TSQL2005Load& L) { return L.LoadExpressionDependencies(); }),
        Step("LoadSystemDependencies", [](TSQL2005Load& L) { return IsVersion(L, {sv9, svAZ, svAZ12}); },
             [](TSQL2005Load& L) { return L.LoadSqlDependencies(); }),
        IgnoredStep("LoadSequences", [](TSQL2005Load& L) { return IsVersion(L, {svAZ12}) || Since2012(L); },
                    [](TSQL2005Load& L) { return L.LoadSequences(); }, TStopTest::Before, SchemaStepLists<TBaseSchema>({&TBaseSchema::Sequences})),
        IgnoredStep("LoadSearchPropertyLists", Since2012, [](TSQL2005Load& L) { return L.LoadSearchPropertyLists(); },
                    TStopTest::Before, SchemaStepLists<TSQL2012Schema>({&TSQL2012Schema::SearchPropertyList})),
        IgnoredStep("LoadFileTables", Since2012, [](TSQL2005Load& L) { return L.LoadFileTables(); },
                    TStopTest::Before, SchemaStepLists<TSQL2012Schema>({&TSQL2012Schema::FileTables})),
        IgnoredStep("LoadColumnKeys", [](TSQL2005Load& L) { return IsVersion(L, {svAZ12, sv16, sv17, sv19}); },
                    [](TSQL2005Load& L) { return L.LoadColumnKeys(); }, TStopTest::None,
                    SchemaStepLists<TSQLSvrSchema>({&TSQLSvrSchema::ColEncKeys})),
        IgnoredStep("LoadSecurityPolicies",
                    [](TSQL2005Load& L) { return IsVersion(L, {svAZ12, sv16, sv17, sv19}); },
                    [](TSQL2005Load& L) { return L.LoadSecurityPolicies(); }, TStopTest::Before,
                    SchemaStepLists<TSQLSvrSchema>({&TSQLSvrSchema::SecurityPolicy})),
        IgnoredStep("ResolveTemporalTables",
                    [](TSQL2005Load& L) { return IsVersion(L, {svAZ12, sv16, sv17, sv19}); },
                    [](TSQL2005Load& L) { return L.ResolveTemporalTables(); }, TStopTest::None, SchemaStepLists<TBaseSchema>({&TBaseSchema::Tables})),
        IgnoredStep("LoadReplication", Publishes, [](TSQL2005Load& L) { return L.LoadReplication(); },
                    TStopTest::After, SchemaStepReplicationLists),
        Step("LoadExtendedProperties", [](TSQL2005Load& L) { return !IsVersion(L, {svAZ}); },
             [](TSQL2005Load& L) { return L.LoadExtendedProperties(); }, TStopTest::Before),
        Step("LoadPermissions", Always, [](TSQL2005Load& L) { return L.LoadPermissions(); }),
        ProgressStep("Loaded now preparing schema"),
        Step("SortSchema", Always, [](TSQL2005Load& L) { return L.SortSchema(); }),
    };
    return Steps;
}

// The list for a data load. It leaves out procedures, functions, synonyms, message types and the
// other broker objects, keys and replication. It gates LoadColumns on HasTables and adds
// LoadViewColumns. It runs LoadStatistics unconditionally, loads schemas late, and runs
// LoadSqlDependencies wherever LoadExpressionDependencies is skipped.
std::vector<TLoadStep> TSQL2005Load::DefaultDataSchemaSteps()
{
    const TGate Always;
    return {
        Step("LoadTables", Always, [](TSQL2005Load& L) { return L.LoadTables(); }),
        Step("LoadTableTypes", NotVersion2005, [](TSQL2005Load& L) { return L.LoadTableTypes(); }),
        Step("LoadSystemTables", SystemObjectsLoaded, [](TSQL2005Load& L) { return L.LoadSystemTables(); }),
        Step("LoadColumns", HasTables, [](TSQL2005Load& L) { return L.LoadColumns(); }),
        Step("LoadDefaults", Always, [](TSQL2005Load& L) { return L.LoadDefaults(); }),
        Step("LoadRules", Always, [](TSQL2005Load& L) { return L.LoadRules(); }),
        Step("LoadViews", Always, [](TSQL2005Load& L) { return L.LoadViews(); }),
        Step("LoadViewColumns", HasViews, [](TSQL2005Load& L) { return L.LoadViewColumns(); }),
        Step("LoadIndexesAndConstraints", Always, [](TSQL2005Load& L) { return L.LoadIndexesAndConstraints(); }),
        Step("LoadStatistics", Always, [](TSQL2005Load& L) { return L.LoadStatistics(); }),
        Step("LoadSpatialIndexes", NotVersion2005, [](TSQL2005Load& L) { return L.LoadSpatialIndexes(); }),
        Step("LoadCheckConstraints", Always, [](TSQL2005Load& L) { return L.LoadCheckConstraints(); }),
        Step("LoadXMLSchemaCollections", Always, [](TSQL2005Load& L) { return L.LoadXMLSchemaCollections(); }),
        Step("LoadUserTypes", Always, [](TSQL2005Load& L) { return L.LoadUDTs(); }),
        Step("LoadTriggers", Always, [](TSQL2005Load& L) { return L.LoadTriggers(); }),
        Step("LoadCLRTriggers", NotFirstAzure, [](TSQL2005Load& L) { return L.LoadCLRTriggers(); }),
        Step("LoadUsers", Always, [](TSQL2005Load& L) { return L.LoadUsers(); }),
        Step("LoadRoles", Always, [](TSQL2005Load& L) { return L.LoadRoles(); }),
        Step("LoadFullTextIndexes", [](TSQL2005Load& L) { return HasTables(L) && NotFirstAzure(L); },
             [](TSQL2005Load& L) { return L.LoadFullTextIndexes(); }),
        Step("LoadForeignKeys", HasTables, [](TSQL2005Load& L) { return L.LoadForeignKeys(); }),
        Step("LoadAssemblies", NotFirstAzure, [](TSQL2005Load& L) { return L.LoadAssemblies(); }),
        Step("LoadSchemas", Always, [](TSQL2005Load& L) { return L.LoadSchemas(); }),
        Step("LoadExpressionDependencies", ExpressionDependencies,
             [](TSQL2005Load& L) { return L.LoadExpressionDependencies(); }),
        Step("LoadSystemDependencies", [](TSQL2005Load& L) { return !ExpressionDependencies(L); },
             [](TSQL2005Load& L) { return L.LoadSqlDependencies(); }),
        IgnoredStep("LoadFileTables", Since2012, [](TSQL2005Load& L) { return L.LoadFileTables(); },
                    TStopTest::After, SchemaStepLists<TSQL2012Schema>({&TSQL2012Schema::FileTables})),
        Step("LoadExtendedProperties", [](TSQL2005Load& L) { return !IsVersion(L, {svAZ}); },
             [](TSQL2005Load& L) { return L.LoadExtendedProperties(); }),
        Step("LoadPermissions", Always, [](TSQL2005Load& L) { return L.LoadPermissions(); }),
        Step("SortSchema", Always, [](TSQL2005Load& L) { return L.SortSchema(); }),
    };
}

// Returns null for svNA, sv7 and sv8 and for any value the switch does not list;
// MakeSchemaForServer rejects those three before calling.
std::unique_ptr<TSQLSvrBaseSchema> TSQL2005Load::NewSchemaFor(TSQLServerVersion Version)
{
    switch (Version) {
    case sv9:
        return std::make_unique<TSQL2005Schema>();
    case svAZ:
        return std::make_unique<TSQLAzureSchema>();
    case sv10:
        return std::make_unique<TSQL2008Schema>();
    case svAZ12:
        return std::make_unique<TSQLAzure12Schema>();
    case sv11:
        return std::make_unique<TSQL2012Schema>();
    case sv14:
        return std::make_unique<TSQL2014Schema>();
    case sv16:
        return std::make_unique<TSQL2016Schema>();
    case sv17:
        return std::make_unique<TSQL2017Schema>();
    case sv19:
        return std::make_unique<TSQL2019Schema>();
    case svNA:
    case sv7:
    case sv8:
        break;
    }
    return nullptr;
}

// Runs each step whose gate passes. Returns false when a Stops step fails or when a StopLoad check
// placed before or after a step fires; returns true after the last step.
bool TSQL2005Load::RunSteps(const std::vector<TLoadStep>& Steps)
{
    for (const TLoadStep& Each : Steps) {
        if (Each.When && !Each.When(*this))
            continue;
        if (Each.StopTest == TLoadStep::TStopTest::Before && StopLoad())
            return false;
        // A missing runner counts as a false result.
        if (!Each.Run || !Each.Run(*this)) {
            // A Stops step ends the whole run at once, with no list marking.
            if (Each.OnFalse == TLoadStep::TOnFalse::Stops)
                return false;
            // Reached only for steps that do not stop on false; their lists are marked and the
            // loop moves on.
            if (Schema() && Each.IncompleteLists) {
                for (const TBaseList* List : Each.IncompleteLists(*Schema()))
                    Schema()->MarkListIncomplete(*List);
            }
        }
        // Also checked after a step that failed but was ignored.
        if (Each.StopTest == TLoadStep::TStopTest::After && StopLoad())
            return false;
    }
    return true;
}

// The checks run in this order: a missing connection fails; an existing schema is kept whatever
// Version says; then svNA, sv7 and sv8 fail with an error message.
bool TSQL2005Load::MakeSchemaForServer(TSQLServerVersion Version)
{
    TSQLPhysicalConnect* Connect = SQLConnect();
    if (!Connect) {
        SetErrorMsg(QStringLiteral("Unknown database server"));
        return false;
    }
    if (Schema())
        return true;
    if (Version == svNA) {
        SetErrorMsg(QStringLiteral("Unknown database server"));
        return false;
    }
    if (Version == sv7 || Version == sv8) {
        SetErrorMsg(QStringLiteral("Invalid database loader"));
        return false;
    }
    std::unique_ptr<TSQLSvrBaseSchema> Made = NewSchemaFor(Version);
    if (!Made)
        return true;   // the caller tells what a missing schema means
    // Without connect info, the server and database names stay unset.
    if (const TBaseConnection* Info = Connect->ConnectInfo()) {
        Made->ServerName = Info->ServerName();
        Made->DatabaseName = Info->Database();
    }
    Made->ServerVersion = Connect->ActualVersion();
    // Azure versions get no default file or log path.
    if (Version != svAZ && Version != svAZ12) {
        Made->DefaultFilePath = Connect->DefaultFilePath();
        Made->DefaultLogPath = Connect->DefaultLogPath();
    }
    SetSchema(std::move(Made));
    return true;
}

// Makes the schema, then records the compatibility level, rejects database states that cannot be
// read, and reads properties the steps depend on, such as IsPublisher for the replication gate. A
// missing schema raises a fatal alert. Probes that fail with ESqlqrxError fall back to defaults
// instead of failing the load.
bool TSQL2005Load::PrepareSchema()
{
    TSQLPhysicalConnect* Connect = SQLConnect();
    const TSQLServerVersion Version = ServerVersion();
    if (!MakeSchemaForServer(Version))
        return false;
    if (!Schema()) {
        // Without connect info, the alert names an empty database and server.
        const TBaseConnection* Info = Connect ? Connect->ConnectInfo() : nullptr;
        AddAlert(FormatInvariant(QStringLiteral("Database %s on %s is not supported"),
                                 Info ? Info->Database() : QString(), Info ? Info->ServerName() : QString()),
                 esFatal, QStringLiteral("Schema"));
        return false;
    }
    if (StopLoad())
        return false;

    TSQLSvrBaseSchema& Target = SQLSchema();
    const TSQLServerVersion Level = Connect->DBCompatLevel();
    Target.CompatSchemaVersion = Level;
    // Any state but online (RESTORING, RECOVERING, SUSPECT, OFFLINE...)
    // cannot be read; -1 means the state was not read at all.
    const int State = Connect->DatabaseState();
    // Example: a state of 6 fails here, while 0 and -1 pass through.
    if ((State >= 1 && State <= 7) || State == 10) {
        SetErrorMsg(QStringLiteral("Database is not online"));
        return false;
    }
    // A database whose compatibility level differs from the server version loads with a warning
    // and with InCompatMode set; the level itself was stored above.
    if (Version != Level) {
        const TBaseConnection* Info = Connect->ConnectInfo();
        AddAlert(FormatInvariant(QStringLiteral("%s is configured as a %s database instead of %s database"),
                                 Info ? Info->Database() : QString(), Connect->ServerVerAsTxt(Level),
                                 Connect->ServerVerAsTxt(Version)),
                 esWarning, QStringLiteral("Schema"));
        Target.InCompatMode = true;
    }

    DbQuery& Query = Q();
    // Closes first because Q() is shared and may still hold an earlier read.
    const auto OpenLines = [&Query](const QStringList& Lines) {
        Query.Close();
        SetLines(Query, Lines);
        Query.Open();
    };
    if (Version == svAZ) {
        Target.IgnoreExtendedProperties = true;
    } else {
        try {
            // Only a probe: an ESqlqrxError when opening it sets IgnoreExtendedProperties, and the
            // count itself is never read.
            OpenLines({QStringLiteral("Select Count(*) From sys.extended_properties WITH (NOLOCK)")});
        } catch (const ESqlqrxError&) {
            Target.IgnoreExtendedProperties = true;
        }
        // Placed outside the try, so the query is closed whether or not the probe opened.
        Query.Close();
    }

    try {
        OpenLines({QStringLiteral("SELECT DatabasePropertyEx(Db_Name(), 'IsXTPSupported'),        "
                                  "DatabasePropertyEx(Db_Name(), 'IsPublished'),        "
                                  "DatabasePropertyEx(Db_Name(), 'IsSubscribed');")});
        if (!Query.Eof()) {
            // Only the first row is read, and NULL values read as false.
            Target.SetAllowMemoryBased(CheckedValue(Query, 0, false, esIgnore, QString()).toBool());
            Target.IsPublisher = CheckedValue(Query, 1, false, esIgnore, QString()).toBool();
            Target.IsSubscriber = CheckedValue(Query, 2, false, esIgnore, QString()).toBool();
        }
    } catch (const ESqlqrxError&) {
        // On failure, IsPublisher and IsSubscriber keep whatever the schema held, and memory-based
        // support is turned off.
        Target.SetAllowMemoryBased(false);
    }
    try {
        Query.Close();
    } catch (const ESqlqrxError&) {
        // Closing only ends a read that is over.
    }

    if (Version == svAZ) {
        Target.DatabaseFilename.clear();
    } else {
        try {
            OpenLines({QStringLiteral("Select physical_name From sys.database_files WHERE file_id=1")});
            if (!Query.Eof() && !Query.Field(0).IsNull())
                Target.DatabaseFilename = Query.Field(0).AsString();
        } catch (const ESqlqrxError&) {
            // A failed read stores a marker name; a NULL name leaves the field as it was.
            Target.DatabaseFilename = QStringLiteral("Unknown filename");
        }
        Query.Close();
        // Change-tracking settings apply only to a schema of TSQL2008Schema or a class derived
        // from it.
        if (auto* Tracked = dynamic_cast<TSQL2008Schema*>(&Target)) {
            Tracked->ChangeTrackDB = Connect->ChangeTrackDB();
            Tracked->CT_Auto_Cleanup = Connect->CT_Auto_Cleanup();
            Tracked->Retention_Period = Connect->Retention_Period();
            Tracked->Retention_Desc = Connect->Retention_Desc();
        }
        Target.DatabaseCollation = Connect->DatabaseCollation();
        // Data spaces are read unless file groups are set to be ignored.
        if (!IgnoreFileGroupsOn())
            LoadDataSpaces();
    }
    // FileTable settings need both a version in Since2012 and a schema derived from
    // TSQL2012Schema.
    if (InVersionSet(TVersionSet::Since2012, Version)) {
        if (auto* Files = dynamic_cast<TSQL2012Schema*>(&Target)) {
            Files->FileTablesDIR = Connect->FSDirectoryName();
            Files->FileTablesState = Connect->NonTransAccess();
        }
    }
    const TOptions* Options = LoadOptions();
    const auto* Compare =
        dynamic_cast<const TSQLSvrCompareOptions*>(Options ? Options->GetCompareOptions() : nullptr);
    // Ignoring owners is switched on for any load; the warning goes only to a load that is not the
    // target.
    if (Compare && Compare->IgnoreOwners) {
        SetIgnoreOwners(true);
        if (!IsTarget()) {
            AddAlert(QStringLiteral(
                         "Schema/Owners are ignored. Duplicate objects may occur and scripts may not deploy as expected."),
                     esWarning, QStringLiteral("Schema Generation"));
        }
    }
    return true;
}

// Expects Schema() to be set, which both callers ensure first. Maps function names when name
// mapping is on, then fills definitions; with ReportProgress set, it ends with a stop check and a
// last progress report.
bool TSQL2005Load::FinishSchema(bool ReportProgress)
{
    try {
        if (Schema()->FuncMapList && MapNames())
            Schema()->FuncMapList->SetMapNames(CreateMapNames(MapList()));
        // Definitions that could not be scripted would compare as equal
        // whatever they hold: the load fails instead.
        QString Failure;
        if (!FillSchemaDefinitions(Schema(), LoadOptions(), MapList(), &Failure)) {
            AddAlert(Failure, esBad, QStringLiteral("Schema Generation"));
            SetErrorMsg(QStringLiteral("Failure during schema processing for loader"));
            return false;
        }
        if (ReportProgress && (StopLoad() || CancelProcess(QStringLiteral("Schema Load Complete"), 0, 1)))
            return false;
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Schema Generation"));
        SetErrorMsg(QStringLiteral("Failure during schema processing for loader"));
        return false;
    }
}

// The chain short-circuits: a failed preparation skips the steps, and failed steps skip
// FinishSchema.
bool TSQL2005Load::LoadSchema()
{
    bool Result = false;
    try {
        Result = PrepareSchema() && RunSteps(FSchemaSteps) && FinishSchema(true);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Schema Loader"));
        Result = false;
    }
    if (!Result) {
        // An early end leaves neither an open read nor a half-built schema.
        if (SQLConnect())
            SQLConnect()->Q().Close();
        SetSchema(nullptr);
    }
    return Result;
}

// Loads only what data work needs. The lambda lets every early return fall through to the shared
// cleanup below, which closes the query and drops the schema.
bool TSQL2005Load::LoadDataSchema()
{
    bool Result = false;
    try {
        Result = [this] {
            TSQLPhysicalConnect* Connect = SQLConnect();
            const TSQLServerVersion Version = ServerVersion();
            // Unlike PrepareSchema, an unsupported version ends here without an alert.
            if (!MakeSchemaForServer(Version) || !Schema())
                return false;
            if (StopLoad())
                return false;
            TSQLSvrBaseSchema& Target = SQLSchema();
            DbQuery& Query = Q();
            const auto OpenLines = [&Query](const QStringList& Lines) {
                Query.Close();
                SetLines(Query, Lines);
                Query.Open();
            };
            if (Version == svAZ) {
                Target.IgnoreExtendedProperties = true;
            } else {
                try {
                    OpenLines({QStringLiteral("Select Count(*) From sys.extended_properties WITH (NOLOCK)")});
                } catch (const ESqlqrxError&) {
                    Target.IgnoreExtendedProperties = true;
                }
                Query.Close();
            }
            // File name, collation and data spaces are read for sv9, sv10 and versions in
            // Since2012; any other version gets an empty file name.
            if (Version == sv9 || Version == sv10 || InVersionSet(TVersionSet::Since2012, Version)) {
                try {
                    OpenLines({QStringLiteral("Select physical_name From sys.database_files WHERE file_id=1")});
                    if (!Query.Eof() && !Query.Field(0).IsNull())
                        Target.DatabaseFilename = Query.Field(0).AsString();
                } catch (const ESqlqrxError&) {
                    Target.DatabaseFilename = QStringLiteral("Unknown filename");
                }
                Query.Close();
                Target.DatabaseCollation = Connect->DatabaseCollation();
                // Data spaces are skipped on Azure connections here, rather than by the file-group
                // option as in PrepareSchema.
                if (!Connect->IsAzure())
                    LoadDataSpaces();
            } else {
                Target.DatabaseFilename.clear();
            }
            Target.SchemaVersion = Version;
            // Memory-based support is read here only for svAZ12, and it counts as allowed only
            // when the property equals 1.
            if (Version == svAZ12) {
                bool Allow = false;
                try {
                    OpenLines({QStringLiteral("SELECT DatabasePropertyEx(Db_Name(), 'IsXTPSupported');")});
                    Allow = !Query.Eof() && !Query.Field(0).IsNull() && Query.Field(0).AsInteger() == 1;
                } catch (const ESqlqrxError&) {
                    Allow = false;
                }
                Query.Close();
                Target.SetAllowMemoryBased(Allow);
            }
            if (!RunSteps(FDataSchemaSteps))
                return false;
            // The schema class is converted to the database's compatibility level only after all
            // steps have loaded.
            const TSQLServerVersion Level = Connect->DBCompatLevel();
            if (Version != Level)
                ConvertSchemaClass(Level);
            // A data load ends without a progress report.
            return FinishSchema(false);
        }();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        // The failure text goes both into the error message and into the alert.
        SetErrorMsg(LoadFailureText(Error));
        AddAlert(ErrorMsg(), esBad, QStringLiteral("Data Schema Loader"));
        Result = false;
    }
    if (!Result) {
        if (SQLConnect())
            SQLConnect()->Q().Close();
        SetSchema(nullptr);
    }
    return Result;
}

// Same as FillSchemaDefinitions, without a failure text.
bool TSQL2005Load::FillSchemaDefs(TSchema* ASchema, TOptions* ALoadOptions, TMapList* AMapList)
{
    return FillSchemaDefinitions(ASchema, ALoadOptions, AMapList);
}

// Creates a script manager for the schema, prepares it with the options and map list, and fills
// the definitions, passing on whether owners are ignored. For a caught std::exception it returns
// false and puts the error text in Failure when one is given.
bool TSQL2005Load::FillSchemaDefinitions(TSchema* ASchema, TOptions* ALoadOptions, TMapList* AMapList,
                                         QString* Failure)
{
    try {
        // A null schema or null options raise ESqlqrxError.
        if (!ASchema)
            throw ESqlqrxError(QStringLiteral("No schema to fill the definitions of"));
        // The manager is created before options are checked, so a null ALoadOptions is reported
        // only after this call.
        const std::unique_ptr<TLoadScriptManager> Manager = CreateSQLScriptManager(*ASchema);
        if (!ALoadOptions)
            throw ESqlqrxError(QStringLiteral("No options set for loader"));
        PrepareDefinitionManager(*Manager, ALoadOptions, AMapList);
        const TBaseCompareOptions* Compare = ALoadOptions->GetCompareOptions();
        Manager->FillDefinitions(ASchema, Compare && Compare->IgnoreOwners);
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        if (Failure)
            *Failure = LoadFailureText(Error);
        return false;
    }
}

// Only a schema of TSQL2016Schema or TSQLAzure12Schema, or a class derived from them, has temporal
// data to resolve; any other schema returns true at once.
bool TSQL2005Load::ResolveTemporalTables()
{
    const bool Temporal = dynamic_cast<TSQL2016Schema*>(Schema()) || dynamic_cast<TSQLAzure12Schema*>(Schema());
    if (!Temporal)
        return true;
    try {
        TBaseList& Tables = *SQLSchema().Tables();
        for (int Index = 0; Index < Tables.Count(); ++Index) {
            // Tables of another class are skipped.
            auto* Table = Tables.ItemAs<TSQL2008Table>(Index);
            if (!Table)
                continue;
            // A history ID above 0 is looked up with GetByID first, then with FindByID over the
            // list; an ID that neither finds leaves the name and owner unchanged.
            if (Table->HistoryTable_ID > 0) {
                const TBaseObject* History = dynamic_cast<const TBaseObject*>(Tables.GetByID(Table->HistoryTable_ID));
                if (!History)
                    History = FindByID(Tables, Table->HistoryTable_ID);
                if (History) {
                    Table->HistoryTableName = History->Name();
                    Table->HistoryTableOwner = History->Owner();
                }
            }
            // GetPeriodCol(false) gives the start column and GetPeriodCol(true) the end column.
            if (Table->PerColStart > 0) {
                Table->PerColumnStart = Table->GetPeriodCol(false);
                Table->PerColumnEnd = Table->GetPeriodCol(true);
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        // The failure is only recorded. This step is an IgnoredStep, so the load goes on with the
        // table list marked incomplete.
        SetErrorMsg(LoadFailureText(Error));
        return false;
    }
}
