/*
 * Drives a SQL Server 2000 schema load: it connects, prepares the schema object and server facts,
 * runs an ordered list of named load steps, sorts, converts to the compatibility level's schema
 * class when that differs, and builds definitions. LoadSchema and LoadDataSchema are the two entry
 * points. The data variant runs a shorter step list with extended properties off and builds
 * definitions through a script manager. Both close the connection on every exit through
 * TConnectionCloser, clear the schema on failure, rethrow bad_alloc and logic_error, and turn
 * other std::exception into alerts. StopLoad is checked between stages, so a stop request ends the
 * load with false.
 */
#include "load/sqlserver/sql_load.h"

#include "core/format_invariant.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_connection.h"
#include "load/db/db_query.h"
#include "load/sqlserver/schema_script_manager.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "model/sqlserver/sql_schema.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_name.h"

#include <exception>
#include <new>
#include <stdexcept>

namespace {

TLoadStep2000 Step(const char* Name, std::function<bool(TSQLLoad&)> Run)
{
    return TLoadStep2000{QString::fromLatin1(Name), std::move(Run)};
}

// Closes the connection however the load ends.
class TConnectionCloser {
public:
    explicit TConnectionCloser(TSQLLoad& Load)
        : FLoad(Load)
    {
    }
    // Runs on normal exit and during unwinding, including when bad_alloc or logic_error is
    // rethrown.
    ~TConnectionCloser() { FLoad.CloseConnection(); }
    TConnectionCloser(const TConnectionCloser&) = delete;
    TConnectionCloser& operator=(const TConnectionCloser&) = delete;

private:
    TSQLLoad& FLoad;
};

} // namespace

// LoadExtendedProperties comes after LoadTables, LoadViews, LoadProcedures, LoadFunctions,
// LoadTriggers, LoadUserTypes and LoadUsers, whose lists it searches by ID.
std::vector<TLoadStep2000> TSQLLoad::DefaultSchemaSteps2000()
{
    return {
        Step("LoadCatalogs", [](TSQLLoad& L) { return L.LoadCatalogs(); }),
        Step("LoadTables", [](TSQLLoad& L) { return L.LoadTables(); }),
        Step("LoadColumns", [](TSQLLoad& L) { return L.LoadColumns(); }),
        Step("LoadFullTextIndexes", [](TSQLLoad& L) { return L.LoadFullTextIndexes(); }),
        Step("LoadChecksDefaultsRules", [](TSQLLoad& L) { return L.LoadChecksDefaultsRules(); }),
        Step("LoadViews", [](TSQLLoad& L) { return L.LoadViews(); }),
        Step("LoadProcedures", [](TSQLLoad& L) { return L.LoadProcedures(); }),
        Step("LoadFunctions", [](TSQLLoad& L) { return L.LoadFunctions(); }),
        Step("LoadTriggers", [](TSQLLoad& L) { return L.LoadTriggers(); }),
        Step("LoadUserTypes", [](TSQLLoad& L) { return L.LoadUDTs(); }),
        Step("LoadUsers", [](TSQLLoad& L) { return L.LoadUsers(); }),
        Step("LoadRoles", [](TSQLLoad& L) { return L.LoadRoles(); }),
        Step("LoadIndexes", [](TSQLLoad& L) { return L.LoadIndexes(); }),
        Step("LoadForeignKeys", [](TSQLLoad& L) { return L.LoadForeignKeys(); }),
        Step("LoadDependencies", [](TSQLLoad& L) { return L.LoadDependencies(); }),
        Step("LoadExtendedProperties", [](TSQLLoad& L) { return L.LoadExtendedProperties(); }),
        Step("LoadPermissions", [](TSQLLoad& L) { return L.LoadPermissions(); }),
        Step("LoadDiagrams", [](TSQLLoad& L) { return L.LoadDiagrams(); }),
    };
}

// Compared with the full list, this leaves out full-text indexes, procedures, functions, extended
// properties, permissions and diagrams.
std::vector<TLoadStep2000> TSQLLoad::DefaultDataSchemaSteps2000()
{
    return {
        Step("LoadCatalogs", [](TSQLLoad& L) { return L.LoadCatalogs(); }),
        Step("LoadTables", [](TSQLLoad& L) { return L.LoadTables(); }),
        Step("LoadColumns", [](TSQLLoad& L) { return L.LoadColumns(); }),
        Step("LoadChecksDefaultsRules", [](TSQLLoad& L) { return L.LoadChecksDefaultsRules(); }),
        Step("LoadViews", [](TSQLLoad& L) { return L.LoadViews(); }),
        Step("LoadTriggers", [](TSQLLoad& L) { return L.LoadTriggers(); }),
        Step("LoadUserTypes", [](TSQLLoad& L) { return L.LoadUDTs(); }),
        Step("LoadUsers", [](TSQLLoad& L) { return L.LoadUsers(); }),
        Step("LoadRoles", [](TSQLLoad& L) { return L.LoadRoles(); }),
        Step("LoadIndexes", [](TSQLLoad& L) { return L.LoadIndexes(); }),
        Step("LoadForeignKeys", [](TSQLLoad& L) { return L.LoadForeignKeys(); }),
        Step("LoadDependencies", [](TSQLLoad& L) { return L.LoadDependencies(); }),
    };
}

// Stops at the first step that has no callable, returns false, or leaves StopLoad set. An empty
// list returns true.
bool TSQLLoad::RunSteps2000(const std::vector<TLoadStep2000>& Steps)
{
    for (const TLoadStep2000& Each : Steps) {
        if (!Each.Run || !Each.Run(*this) || StopLoad())
            return false;
    }
    return true;
}

// Reuses a connection that is already open; otherwise it opens one with the connect info, or with
// nullptr when there is no physical connect.
bool TSQLLoad::ConnectForLoad()
{
    const DbConnection* Client = DB();
    if (Client && Client->Connected())
        return true;
    return OpenConnection(FSQLConnect ? FSQLConnect->ConnectInfo() : nullptr);
}

// An existing schema is kept as it is. Server and database names are copied only when connect info
// is present.
void TSQLLoad::MakeSchema2000()
{
    if (Schema())
        return;
    auto Made = std::make_unique<TSQL2000Schema>();
    if (const TBaseConnection* Info = FSQLConnect ? FSQLConnect->ConnectInfo() : nullptr) {
        Made->ServerName = Info->ServerName();
        Made->DatabaseName = Info->Database();
    }
    SetSchema(std::move(Made));
}

void TSQLLoad::ReadDatabaseFilename2000()
{
    TSQLSvrBaseSchema& Target = SQLSchema();
    // Only on sv8 is the filename of fileid 1 read. Other versions get an empty name, and a query
    // error stores "Unknown filename" instead of failing the load.
    if (ServerVersion() != sv8) {
        Target.DatabaseFilename.clear();
        return;
    }
    DbQuery& Query = Q();
    const TQueryCloser Closer(Query);
    try {
        Query.Close();
        SetLines(Query, {QStringLiteral("Select filename From sysfiles WHERE fileid = 1")});
        Query.Open();
        if (!Query.Eof() && !Query.Field(0).IsNull())
            Target.DatabaseFilename = Query.Field(0).AsString().trimmed();
    } catch (const ESqlqrxError&) {
        Target.DatabaseFilename = QStringLiteral("Unknown filename");
    }
}

// Must run before the steps, because it records the versions, InCompatMode, whether properties can
// be read, and the owner-ignore setting. Each stage can end it early through StopLoad.
bool TSQLLoad::PrepareSchema2000()
{
    MakeSchema2000();
    if (StopLoad())
        return false;
    TSQLPhysicalConnect& Connect = RequireSQLConnect();
    TSQLSvrBaseSchema& Target = SQLSchema();
    const TSQLServerVersion Version = ServerVersion();
    Target.ServerVersion = Connect.ServerVerAsTxt(Version);
    const TSQLServerVersion Level = Connect.DBCompatLevel();
    // A database whose compatibility level differs from the server version is flagged and warned
    // about here, and then converted to the level's class by LoadSchema after sorting.
    if (Version != Level) {
        const TBaseConnection* Info = Connect.ConnectInfo();
        AddAlert(FormatInvariant(QStringLiteral("%s is configured as a %s database instead of %s database"),
                                 Info ? Info->Database() : QString(), Connect.ServerVerAsTxt(Level),
                                 Connect.ServerVerAsTxt(Version)),
                 esWarning, QStringLiteral("Schema"));
        Target.InCompatMode = true;
    }

    // Extended properties exist from 2000 on; a login that cannot read
    // them loads the rest.
    if (Version == sv8) {
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        try {
            Query.Close();
            SetLines(Query, {QStringLiteral("Select Count(*) From sysproperties WITH (NOLOCK)")});
            Query.Open();
        } catch (const ESqlqrxError&) {
            // Only a failure matters here; the count itself is never read.
            Target.IgnoreExtendedProperties = true;
        }
    } else {
        Target.IgnoreExtendedProperties = true;
    }
    if (StopLoad())
        return false;

    const TOptions* Options = LoadOptions();
    const auto* Compare =
        dynamic_cast<const TSQLSvrCompareOptions*>(Options ? Options->GetCompareOptions() : nullptr);
    if (Compare && Compare->IgnoreOwners) {
        SetIgnoreOwners(true);
        AddAlert(QStringLiteral(
                     "Schema/Owners are ignored. Duplicate objects may occur and scripts may not deploy as expected."),
                 esWarning, QStringLiteral("Schema Generation"));
    }
    ReadDatabaseFilename2000();
    if (StopLoad())
        return false;
    // LoadSchema compares these two values after the steps to decide whether to call
    // ConvertSchemaClass.
    Target.SchemaVersion = Version;
    Target.CompatSchemaVersion = Level;
    return true;
}

bool TSQLLoad::FinishSchema2000()
{
    try {
        // Map names are applied only when the schema has a function map list and name mapping is
        // on.
        if (Schema()->FuncMapList && MapNames())
            Schema()->FuncMapList->SetMapNames(CreateMapNames(MapList()));
        FillSchemaDefs(Schema(), LoadOptions(), MapList());
    } catch (const std::bad_alloc&) {
        // Memory and logic errors propagate to the caller; any other std::exception becomes an
        // alert and a false result.
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Schema Generation (2000)"));
        SetErrorMsg(QStringLiteral("Failure during schema processing for loader"));
        return false;
    }
    return !StopLoad();
}

bool TSQLLoad::LoadSchema()
{
    if (!ConnectForLoad()) {
        SetSchema(nullptr);
        return false;
    }
    // The closer is scoped so that the connection is closed before the schema is cleared on
    // failure.
    bool Result = false;
    {
        const TConnectionCloser Closer(*this);
        try {
            // Short-circuit evaluation: a stage that returns false skips every later one,
            // including conversion and definitions.
            Result = PrepareSchema2000() && RunSteps2000(FSchemaSteps2000) && SortSchema();
            if (Result) {
                const TSQLServerVersion Level = SQLSchema().CompatSchemaVersion;
                if (SQLSchema().SchemaVersion != Level)
                    ConvertSchemaClass(Level);
                Result = FinishSchema2000();
            }
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::logic_error&) {
            throw;
        } catch (const std::exception& Error) {
            AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Schema Loader (2000)"));
            Result = false;
        }
    }
    if (!Result)
        SetSchema(nullptr);
    return Result;
}

void TSQLLoad::FillDataSchemaDefs2000()
{
    const std::unique_ptr<TLoadScriptManager> Manager = CreateSQLScriptManager(*Schema());
    TOptions* Options = LoadOptions();
    if (!Options)
        throw ESqlqrxError(QStringLiteral("No options set for 2000 loader"));
    // As for a comparison, but the script and hint modes stay the
    // manager's, and only the run's own script options are touched.
    Manager->SetOptions(Options);
    Manager->SetMapList(MapList());
    // The caller's options object is changed in place, so AddComments and AddGO stay off for any
    // other holder of it.
    if (TScriptOptions* ScriptOptions = Options->GetScriptOptions()) {
        ScriptOptions->AddComments = false;
        ScriptOptions->AddGO = false;
    }
    Manager->ShowExtended = false;
    Manager->ShowProperties = false;
    Manager->IncludeAddionalObjects = false;
    const TBaseCompareOptions* Compare = Options->GetCompareOptions();
    // Owners are kept unchanged only when compare options exist and No_Owner_Change is set.
    Manager->FillDefinitions(Schema(), Compare && Compare->No_Owner_Change);
}

bool TSQLLoad::LoadDataSchema()
{
    // A connection that fails to open fails the first loader instead.
    ConnectForLoad();
    bool Result = false;
    {
        const TConnectionCloser Closer(*this);
        try {
            // An immediately invoked lambda lets each stage return false early while the outer try
            // still catches exceptions.
            Result = [this] {
                MakeSchema2000();
                if (StopLoad())
                    return false;
                // A data load never reads properties, whatever the server version.
                SQLSchema().IgnoreExtendedProperties = true;
                if (StopLoad())
                    return false;
                ReadDatabaseFilename2000();
                if (StopLoad())
                    return false;
                TSQLSvrBaseSchema& Target = SQLSchema();
                const TSQLServerVersion Version = ServerVersion();
                const TSQLServerVersion Level = RequireSQLConnect().DBCompatLevel();
                Target.SchemaVersion = Version;
                Target.CompatSchemaVersion = Level;
                if (!RunSteps2000(FDataSchemaSteps2000) || !SortSchema())
                    return false;
                // Unlike LoadSchema, no InCompatMode flag or alert is set here; only the
                // conversion is applied, after sorting.
                if (Version != Level)
                    ConvertSchemaClass(Level);
                try {
                    FillDataSchemaDefs2000();
                } catch (const std::bad_alloc&) {
                    throw;
                } catch (const std::logic_error&) {
                    throw;
                } catch (const std::exception& Error) {
                    AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Schema Generation for data (2000)"));
                    SetErrorMsg(QStringLiteral("Failure during schema processing for data loader"));
                    return false;
                }
                return !StopLoad();
            }();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::logic_error&) {
            throw;
        } catch (const std::exception& Error) {
            AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Data Schema Loader"));
            Result = false;
        }
    }
    if (!Result)
        SetSchema(nullptr);
    return Result;
}
