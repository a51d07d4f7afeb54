/*
 * Loads an Oracle catalog into a schema model and has its definitions written. Load clears the
 * per-load lists, checks the user's privileges, reopens the connection, makes or reuses the schema
 * (PrepareSchema), then runs one of two fixed step tables through RunSteps and the virtual
 * RunLoadStep, maps function names when asked, and ends with FillSchemaDefs. The definition writer
 * comes from one process-wide factory that can be set or swapped for a scope; when it is empty, a
 * manager that keeps the catalog's definitions is used. The steps share the connection's single
 * query, the schema filter set by PrepareSchema, and the lists and list texts this loader holds
 * between steps.
 */
#include "load/oracle/ora_load.h"

#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/schema_script_manager.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/oracle/ora_cluster.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_schema.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_name.h"

#include <algorithm>
#include <set>

namespace {

// Separates the owner groups that ExtraFilter builds.
const QString CRLF = QStringLiteral("\r\n");

// Keeps what it is given and scripts nothing: the definitions stay as the
// catalog gave them.
class TKeepDefinitionsManager : public TLoadScriptManager {
public:
    // All three overrides are empty, so the settings FillOracleSchemaDefs passes are dropped and
    // FillDefinitions leaves the schema exactly as loaded.
    void SetOptions(TOptions*) override {}
    void SetMapList(const TMapList*) override {}
    void FillDefinitions(TSchema*, bool) override {}
};

// A function-local static, so the whole process shares one factory made on first use; it holds an
// empty std::function until one is set, which CreateOracleScriptManager tests.
TOraScriptManagerFactory& ManagerFactory()
{
    static TOraScriptManagerFactory Current;
    return Current;
}

// Several versions share a class: 11i and 11.2 give the Oracle 11 schema, and 12, 18 and 19 give
// the Oracle 12 schema. Any other value, svoNA included, gives nullptr, which PrepareSchema
// reports as an unknown server version on a full load.
std::unique_ptr<TOracleSchema> SchemaOfVersion(TOracleVersion Version)
{
    switch (Version) {
    case svo8i:
        return std::make_unique<TOracle8Schema>();
    case svo9i:
        return std::make_unique<TOracle9Schema>();
    case svo10i:
        return std::make_unique<TOracle10Schema>();
    case svo11i:
    case svo11_2i:
        return std::make_unique<TOracle11Schema>();
    case svo12:
    case svo18:
    case svo19:
        return std::make_unique<TOracle12Schema>();
    default:
        return nullptr;
    }
}

// The catalog's form of a stored name: without the double quotes of a
// quoted identifier, which Oracle names never hold themselves.
QString CatalogName(const QString& Stored)
{
    // For example, "\"Hr\"" gives Hr, and HR stays HR; only a leading quote starts the stripping.
    return Stored.startsWith(u'"') ? RemoveDoubleQuotes(Stored) : Stored;
}

// Order of the extra filter entries: by owner, then name, ignoring case
// first.
struct EntryLess {
    // Compares case-insensitively first and breaks ties case-sensitively, so "HR" and "hr" sort
    // side by side ("HR" first, since 'H' < 'h') but stay distinct; the result is 0 only for
    // identical text.
    static int Compare(const QString& A, const QString& B)
    {
        const int Folded = A.compare(B, Qt::CaseInsensitive);
        return Folded != 0 ? Folded : A.compare(B);
    }
    // The owner decides, and the name counts only for equal owners, so the set drops only pairs
    // whose owner and name are both identical.
    bool operator()(const std::pair<QString, QString>& A, const std::pair<QString, QString>& B) const
    {
        const int Owner = Compare(A.first, B.first);
        return Owner != 0 ? Owner < 0 : Compare(A.second, B.second) < 0;
    }
};

} // namespace

// The type check comes before the factory call, so a plugged-in factory only ever sees Oracle
// schemas.
std::unique_ptr<TLoadScriptManager> CreateOracleScriptManager(TSchema& Source)
{
    if (!dynamic_cast<TOracleSchema*>(&Source)) {
        throw ESqlqrxError(QStringLiteral(
            "Internal error - cannot create a schema script from a schema object that is not Oracle"));
    }
    if (ManagerFactory())
        return ManagerFactory()(Source);
    return std::make_unique<TKeepDefinitionsManager>();
}

// Stays in force for the rest of the process; an empty function brings back the keep-definitions
// fallback.
void SetOracleScriptManagerFactory(TOraScriptManagerFactory Factory)
{
    ManagerFactory() = std::move(Factory);
}

// The current factory is moved aside before the new one is installed, and the destructor moves it
// back, so nested scopes restore in reverse order.
ScopedOracleScriptManagerFactory::ScopedOracleScriptManagerFactory(TOraScriptManagerFactory Factory)
    : FPrevious(std::move(ManagerFactory()))
{
    ManagerFactory() = std::move(Factory);
}

ScopedOracleScriptManagerFactory::~ScopedOracleScriptManagerFactory()
{
    ManagerFactory() = std::move(FPrevious);
}

// FOraConnect is nullptr when the connection is not Oracle; DB and Q then throw, and Load reports
// an error instead of loading.
TOracleLoad::TOracleLoad(TBasePhysicalConnect* APhysicalConnect)
    : TLoad(APhysicalConnect)
    , FOraConnect(dynamic_cast<TOraclePhysicalConnect*>(APhysicalConnect))
    , FForeignKeys(std::make_unique<TBaseList>(QStringLiteral("Foreign Keys"), nullptr, false))
    , FConstraints(std::make_unique<TBaseList>(QStringLiteral("Constraints"), nullptr, false))
    , FConstraintDependencies(std::make_unique<TBaseList>(QStringLiteral("Constraint Dependencies")))
    , FIndexDependencies(std::make_unique<TBaseList>(QStringLiteral("Index Dependencies"), nullptr, false))
    , FIndexes(std::make_unique<TBaseList>(QString(), nullptr, false))
{
    FConstraints->SetUseHashList(true);
    FIndexes->SetUseHashList(true);
}

TOracleLoad::~TOracleLoad() = default;

// Throws instead of dereferencing a missing Oracle connection.
DbConnection& TOracleLoad::DB() const
{
    if (!FOraConnect)
        throw ESqlqrxError(QStringLiteral("The connection is not an Oracle connection"));
    return FOraConnect->DB();
}

DbQuery& TOracleLoad::Q() const
{
    if (!FOraConnect)
        throw ESqlqrxError(QStringLiteral("The connection is not an Oracle connection"));
    return FOraConnect->Q();
}

// nullptr when there is no schema yet or when the held schema is not an Oracle one.
TOracleSchema* TOracleLoad::OraSchema() const
{
    return dynamic_cast<TOracleSchema*>(Schema());
}

void TOracleLoad::SetSchemaFilter(const QString& Value)
{
    FSchemaFilter = Value.contains(u'\'') ? Value : QuoteListItems(Value, u"'");
}

// Undoes SetSchemaFilter item by item: it splits on commas, trims, strips one enclosing pair of
// quotes, turns '' back into ' and compares case-sensitively. For example, the item 'O''NEIL'
// becomes O'NEIL and matches the owner "\"O'NEIL\"".
bool TOracleLoad::OwnerInSchemaFilter(const QString& Owner) const
{
    const QString Wanted = CatalogName(Owner);
    for (const QString& Item : FSchemaFilter.split(u',')) {
        QString Name = Item.trimmed();
        if (Name.size() >= 2 && Name.startsWith(u'\'') && Name.endsWith(u'\''))
            Name = Name.mid(1, Name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        if (Name == Wanted)
            return true;
    }
    return false;
}

// The base class stores the results first. A connection that is not Oracle, or has no connection
// info, returns early with its own message, so the missing-client message is set only for an
// Oracle connection.
void TOracleLoad::SetOpenConnection_Results(const QString& Value)
{
    TLoad::SetOpenConnection_Results(Value);
    if (!FOraConnect || !FOraConnect->LocalConnectInfo()) {
        SetErrorMsg(QStringLiteral("The connection is not a type that is expected. Following an error of this type "
                                   "we recommed either check for updates or reinstall."));
        return;
    }
    if (!FOraConnect->ClientInstalled()) {
        SetErrorMsg(QStringLiteral(
            "Oracle Driver Failure##SQL Zarvo requires the Oracle client to operate: neither Qt's Oracle driver "
            "(QOCI) nor an Oracle ODBC driver registered with unixODBC was found.\r\n\r\nInstall the Oracle "
            "Instant Client with its ODBC package from Oracle and register the driver in odbcinst.ini."));
    }
}

// Supported only when the connection knows the server's version.
bool TOracleLoad::GetIsSupported() const
{
    return FOraConnect && FOraConnect->ServerVersion() != svoNA;
}

// Answers false, rather than throwing, when the connection is not Oracle.
bool TOracleLoad::OpenConnection(TBaseConnection* Connect)
{
    return FOraConnect && FOraConnect->OpenConnection(Connect);
}

bool TOracleLoad::CloseConnection()
{
    return FOraConnect && FOraConnect->CloseConnection();
}

// Built once and shared by every loader. Queues load early, with no stop test, so that the table
// steps can recognise queue tables, and they load again later. The Schemas and Dependencies steps
// cannot end the load, View Columns runs only when views exist, and sorting comes last.
const std::vector<TOraLoadStep>& TOracleLoad::SchemaSteps()
{
    using L = TOracleLoad;
    static const std::vector<TOraLoadStep> Steps{
        {QStringLiteral("Loading Tablespaces"), true, &L::LoadTablespaces},
        {QStringLiteral("Loading Queues"), false, &L::LoadQueues},
        {QStringLiteral("Loading Tables"), true, &L::LoadTables},
        {QStringLiteral("Loading Clusters"), true, &L::LoadClusters},
        {QStringLiteral("Loading Columns"), true, &L::SortTablesAndLoadColumns},
        {QStringLiteral("Moving Clusters"), true, &L::SeparateClusters},
        {QStringLiteral("Loading Views"), true, &L::LoadViews},
        {QStringLiteral("Loading View Columns"), true, &L::LoadViewColumns, false, true},
        {QStringLiteral("Loading Constraints"), false, &L::LoadConstraints},
        {QStringLiteral("Loading Indexes"), true, &L::LoadIndexes},
        {QStringLiteral("Loading Foreign Keys"), true, &L::LoadForeignKeys},
        {QStringLiteral("Loading User Defined Data Types"), true, &L::LoadUDTs},
        {QStringLiteral("Loading Procedures"), true, &L::LoadProcedures},
        {QStringLiteral("Loading Triggers"), true, &L::LoadTriggers},
        {QStringLiteral("Loading Users"), true, &L::LoadUsers},
        {QStringLiteral("Loading Schemas"), true, &L::LoadSchemas, true},
        {QStringLiteral("Loading Synonyms"), true, &L::LoadSynonyms},
        {QStringLiteral("Loading Sequences"), true, &L::LoadSequences},
        {QStringLiteral("Loading Permissions"), true, &L::LoadPermissions},
        {QStringLiteral("Loading Materialized Views"), true, &L::LoadMaterializedViews},
        {QStringLiteral("Loading Materialized View Logs"), true, &L::LoadMaterializedViewLogs},
        {QStringLiteral("Loading DB Links"), true, &L::LoadDBLinks},
        {QStringLiteral("Loading Partitions"), true, &L::LoadPartitions},
        {QStringLiteral("Loading Log Groups"), true, &L::LoadLogGroups},
        {QStringLiteral("Loading Load Index Types"), true, &L::LoadIndexTypes},
        {QStringLiteral("Loading Transformations"), true, &L::LoadTransformations},
        {QStringLiteral("Loading Queues Again"), true, &L::LoadQueuesAgain},
        {QStringLiteral("Loading Operators"), true, &L::LoadOperators},
        {QStringLiteral("Loading Object Definitions"), true, &L::LoadObjectDefinitions},
        {QStringLiteral("Loading Dependencies"), false, &L::LoadDependencies, true},
        {QStringLiteral("Sorting Schema"), false, &L::SortSchemaStep},
    };
    return Steps;
}

// Differs from the full order in loading roles after schemas and in leaving out materialized views
// and their logs, DB links, log groups and transformations.
const std::vector<TOraLoadStep>& TOracleLoad::DataSchemaSteps()
{
    using L = TOracleLoad;
    static const std::vector<TOraLoadStep> Steps{
        {QStringLiteral("Loading Tablespaces"), true, &L::LoadTablespaces},
        {QStringLiteral("Loading Queues"), false, &L::LoadQueues},
        {QStringLiteral("Loading Tables"), true, &L::LoadTables},
        {QStringLiteral("Loading Clusters"), true, &L::LoadClusters},
        {QStringLiteral("Loading Columns"), true, &L::SortTablesAndLoadColumns},
        {QStringLiteral("Moving Clusters"), true, &L::SeparateClusters},
        {QStringLiteral("Loading Views"), true, &L::LoadViews},
        {QStringLiteral("Loading View Columns"), true, &L::LoadViewColumns, false, true},
        {QStringLiteral("Loading Constraints"), false, &L::LoadConstraints},
        {QStringLiteral("Loading Indexes"), true, &L::LoadIndexes},
        {QStringLiteral("Loading Foreign Keys"), true, &L::LoadForeignKeys},
        {QStringLiteral("Loading User Defined Data Types"), true, &L::LoadUDTs},
        {QStringLiteral("Loading Procedures"), true, &L::LoadProcedures},
        {QStringLiteral("Loading Triggers"), true, &L::LoadTriggers},
        {QStringLiteral("Loading Users"), true, &L::LoadUsers},
        {QStringLiteral("Loading Schemas"), true, &L::LoadSchemas, true},
        {QStringLiteral("Loading Roles"), true, &L::LoadRoles},
        {QStringLiteral("Loading Synonyms"), true, &L::LoadSynonyms},
        {QStringLiteral("Loading Sequences"), true, &L::LoadSequences},
        {QStringLiteral("Loading Permissions"), true, &L::LoadPermissions},
        {QStringLiteral("Loading Partitions"), true, &L::LoadPartitions},
        {QStringLiteral("Loading Load Index Types"), true, &L::LoadIndexTypes},
        {QStringLiteral("Loading Queues Again"), true, &L::LoadQueuesAgain},
        {QStringLiteral("Loading Operators"), true, &L::LoadOperators},
        {QStringLiteral("Loading Object Definitions"), true, &L::LoadObjectDefinitions},
        {QStringLiteral("Loading Dependencies"), false, &L::LoadDependencies, true},
        {QStringLiteral("Sorting Schema"), false, &L::SortSchemaStep},
    };
    return Steps;
}

bool TOracleLoad::LoadSchema()
{
    return Load(false);
}

bool TOracleLoad::LoadDataSchema()
{
    return Load(true);
}

bool TOracleLoad::Load(bool DataSchema)
{
    // The lists are cleared before any check, so even a failed load leaves nothing from the
    // previous one.
    FForeignKeys->Clear();
    FConstraints->Clear();
    FConstraintDependencies->Clear();
    FIndexDependencies->Clear();
    FIndexes->Clear();
    if (!FOraConnect) {
        SetErrorMsg(QStringLiteral("The connection is not an Oracle connection"));
        return false;
    }
    if (!FOraConnect->CheckUserPermissions()) {
        AddAlert(QStringLiteral("Not Enough Permissions"), esBad, QString());
        return false;
    }
    // When ReOpen fails but the connection is still up, the version is unknown. A data load goes
    // on, because PrepareSchema then makes the base schema class regardless of version.
    if (!FOraConnect->ReOpen()) {
        // Connected to a server of an unknown version: a full load cannot
        // pick a schema class, a data load goes on with the base class.
        if (FOraConnect->DB().Connected()) {
            if (!DataSchema) {
                SetErrorMsg(QStringLiteral("Unknown database server version"));
                return false;
            }
        } else {
            AddAlert(QStringLiteral("Unable to re-open server connection after checking permissions"), esBad,
                QStringLiteral("schema list"));
            return false;
        }
    }
    if (StopRequested()) {
        SetErrorMsg(QStringLiteral("Cancelled by user"));
        return false;
    }
    if (!PrepareSchema(DataSchema))
        return false;
    if (!RunSteps(DataSchema ? DataSchemaSteps() : SchemaSteps()))
        return false;
    // Runs only when the schema has a function map list and name mapping is on.
    if (Schema()->FuncMapList && MapNames())
        Schema()->FuncMapList->SetMapNames(CreateMapNames(MapList()));
    if (!FillSchemaDefs(Schema(), LoadOptions(), MapList())) {
        SetErrorMsg(QStringLiteral("Failure during schema processing for loader"));
        return false;
    }
    return true;
}

bool TOracleLoad::PrepareSchema(bool DataSchema)
{
    const TOracleConnection* Connect = FOraConnect->LocalConnectInfo();
    // A schema already set on the loader is kept and only checked to be Oracle; a new one is made
    // only when none is set.
    if (!Schema()) {
        std::unique_ptr<TOracleSchema> Made;
        if (DataSchema) {
            Made = std::make_unique<TOracleSchema>();
        } else {
            Made = SchemaOfVersion(FOraConnect->ServerVersion());
            if (!Made) {
                SetErrorMsg(QStringLiteral("Unknown database server version"));
                return false;
            }
        }
        if (Connect) {
            Made->ServerName = Connect->ServerName();
            Made->DatabaseName = Connect->ServiceName();
        }
        SetSchema(std::move(Made));
    }
    TOracleSchema* Target = OraSchema();
    if (!Target) {
        SetErrorMsg(QStringLiteral("The schema to load is not an Oracle schema"));
        return false;
    }
    // The privilege flags, the version text and the filter are copied again on every load, so a
    // reused schema reflects the current connection; the filter is empty without connection info.
    Target->SelectAnyTable = FOraConnect->SelectAnyTable();
    Target->SelectAnyDictionary = FOraConnect->SelectAnyDictionary();
    Target->CreateAnyTrigger = FOraConnect->CreateAnyTrigger();
    Target->ExecuteAnyProcedure = FOraConnect->ExecuteAnyProcedure();
    Target->ExecuteAnyType = FOraConnect->ExecuteAnyType();
    Target->SelectAnySequence = FOraConnect->SelectAnySequence();
    Target->DBARole = FOraConnect->DBARole();
    Target->SelectCatalogRole = FOraConnect->SelectCatalogRole();
    Target->ServerVersion = FOraConnect->ServerVerAsTxt(FOraConnect->ServerVersion());
    SetSchemaFilter(Connect ? Connect->GetSchemaToInclude() : QString());
    return true;
}

bool TOracleLoad::RunSteps(const std::vector<TOraLoadStep>& Steps)
{
    for (const TOraLoadStep& Step : Steps) {
        // The stop test comes before the views test, so a stop request also ends the load at a
        // step that would be skipped.
        if (Step.StopTest && StopRequested()) {
            SetErrorMsg(QStringLiteral("Cancelled by user"));
            return false;
        }
        // OraSchema is not null here, since PrepareSchema has already checked it.
        if (Step.OnlyWithViews && OraSchema()->Views()->Count() == 0)
            continue;
        // A failed step ends the load unless its result is ignored. The stop check uses StopLoad
        // directly, not the test seam, to tell a stop from a plain failure.
        if (!RunLoadStep(Step) && !Step.ResultIgnored) {
            // The step's alert says why; a stop inside a step says so here.
            if (StopLoad())
                SetErrorMsg(QStringLiteral("Cancelled by user"));
            return false;
        }
    }
    return true;
}

bool TOracleLoad::RunLoadStep(const TOraLoadStep& Step)
{
    // Calls the member function the table points to on this loader.
    return (this->*Step.Run)();
}

bool TOracleLoad::StubStep(const QString& Progress)
{
    // Reports the step's progress as complete (100 of 100) and answers true, so the load goes on.
    CancelProcess(Progress, 100, 100);
    return true;
}

bool TOracleLoad::RunKindStep(const QString& Kind, const QString& Caption, const std::function<bool()>& Body)
{
    // A kind the object filter skips counts as success. Only ESqlqrxError is caught; any other
    // exception leaves this frame.
    if (!Kind.isEmpty() && FOraConnect && FOraConnect->IsStopLoad(Kind))
        return true;
    try {
        return Body();
    } catch (const ESqlqrxError& E) {
        AddAlert(E.Message(), esBad, Caption);
        // The shared query is closed so that the next step does not start on this step's open
        // result.
        if (FOraConnect)
            FOraConnect->Q().Close();
        return false;
    }
}

bool TOracleLoad::FillSchemaDefs(TSchema* ASchema, TOptions* ALoadOptions, TMapList* AMapList)
{
    // Delegates to the static form, so schemas held without a loader are written the same way.
    return FillOracleSchemaDefs(ASchema, ALoadOptions, AMapList);
}

bool TOracleLoad::FillOracleSchemaDefs(TSchema* ASchema, TOptions* ALoadOptions, TMapList* AMapList)
{
    if (!ASchema)
        return false;
    // Throws for a schema that is not Oracle; after that it always answers true.
    const std::unique_ptr<TLoadScriptManager> Manager = CreateOracleScriptManager(*ASchema);
    Manager->SetOptions(ALoadOptions);
    Manager->SetMapList(AMapList);
    Manager->ShowExtended = false;
    Manager->ShowProperties = false;
    Manager->IncludeAddionalObjects = false;
    Manager->GenScriptMode = gsmCompare;
    Manager->ScriptHintMode = hmNone;
    const TBaseCompareOptions* Compare = ALoadOptions ? ALoadOptions->GetCompareOptions() : nullptr;
    // Owner changes are kept unless the compare options ask otherwise; without options or compare
    // options, the flag is false.
    Manager->FillDefinitions(ASchema, Compare && Compare->No_Owner_Change);
    return true;
}

bool TOracleLoad::SortSchema()
{
    if (TOracleSchema* Target = OraSchema())
        SortOracleSchema(*Target);
    return true;
}

void TOracleLoad::SortOracleSchema(TOracleSchema& Target)
{
    // Tables get a name-and-owner sort followed by the schema's own table sort. Views, procedures
    // and functions are sorted by name and owner, users and roles by name alone, and each list's
    // permissions and properties are sorted too.
    Target.Tables()->SortNameOwnerList();
    Target.SortTables();
    for (TBaseList* List : {Target.Views(), Target.Procedures(), Target.Functions()}) {
        List->SortNameOwnerList();
        TBaseSchema::SortPermsAndProps(List);
    }
    for (TBaseList* List : {Target.Users(), Target.Roles()}) {
        List->SortNameList();
        TBaseSchema::SortPermsAndProps(List);
    }
}

TOracleVersion TOracleLoad::GetDBCompatLevel()
{
    const TOracleConnection* Connect = FOraConnect ? FOraConnect->LocalConnectInfo() : nullptr;
    // svoNA without connection info or service name, and no query is run.
    if (!Connect || Connect->ServiceName().isEmpty())
        return svoNA;
    TOracleVersion Level = svoNA;
    try {
        // Starts from the server's version. A parsable 'compatible' parameter overrides it, and a
        // query error keeps it; if reading the version itself throws, the result stays svoNA.
        Level = FOraConnect->ServerVersion();
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        SetLines(Query, {QStringLiteral("Select value From sys.V$PARAMETER Where name = 'compatible'")});
        Query.Open();
        if (!Query.Eof()) {
            const TOracleVersion Compatible = TOraclePhysicalConnect::VersionOfText(Query.Field(0).AsString());
            if (Compatible != svoNA)
                Level = Compatible;
        }
    } catch (const ESqlqrxError&) {
        // The server's own version stands.
    }
    return Level;
}

QString TOracleLoad::ExtraFilter(const std::vector<std::pair<QString, QString>>& Items, const QString& OwnerColumn,
    const QString& NameColumn, QString& ListText)
{
    // Each stored name is reduced to its catalog form and escaped as a quoted SQL string literal.
    const auto Literal = [](const QString& Stored) {
        return u'\'' + EscapeSqlString(CatalogName(Stored), false) + u'\'';
    };
    // ListText receives every item as 'OWNER'.'NAME' followed by a comma, including the items
    // inside the schema filter; only items outside the filter go into the set.
    ListText.clear();
    std::set<std::pair<QString, QString>, EntryLess> Outside;
    for (const auto& [Owner, Name] : Items) {
        ListText += Literal(Owner) + u'.' + Literal(Name) + u',';
        if (!OwnerInSchemaFilter(Owner))
            Outside.emplace(CatalogName(Owner), CatalogName(Name));
    }
    // Example, with filter 'HR' and items (HR,PK), (X,A), (X,B), (x,C): the set is (X,A), (X,B),
    // (x,C), and the result is "Or (O = 'X' And N In ('A', 'B'))" then CR LF then "Or (O = 'x' And
    // N In ('C'))".
    QString Result;
    // Points into the set, which does not change during the loop, so the pointer stays valid.
    const QString* PreviousOwner = nullptr;
    for (const auto& [Owner, Name] : Outside) {
        if (!PreviousOwner || *PreviousOwner != Owner) {
            if (!Result.isEmpty()) {
                // Removes the trailing ", " of the last name before the group is closed.
                Result.chop(2);
                Result += QStringLiteral("))") + CRLF;
            }
            Result += QStringLiteral("Or (") + OwnerColumn + QStringLiteral(" = '") + EscapeSqlString(Owner, false)
                + QStringLiteral("' And ") + NameColumn + QStringLiteral(" In (");
            PreviousOwner = &Owner;
        }
        Result += u'\'' + EscapeSqlString(Name, false) + QStringLiteral("', ");
    }
    if (!Result.isEmpty()) {
        Result.chop(2);
        Result += QStringLiteral("))");
    }
    return Result;
}

QString TOracleLoad::GetExtraConstraintFilter(const QString& OwnerColumn, const QString& NameColumn)
{
    std::vector<std::pair<QString, QString>> Items;
    // Entries that are not Oracle foreign keys are skipped. The full list text goes into
    // FForeignKeyConstraints.
    for (int Index = 0; Index < FForeignKeys->Count(); ++Index) {
        if (const auto* Key = FForeignKeys->ItemAs<TOracleForeignKey>(Index))
            Items.emplace_back(Key->RefConstraintOwner, Key->RefConstraintName);
    }
    return ExtraFilter(Items, OwnerColumn, NameColumn, FForeignKeyConstraints);
}

QString TOracleLoad::GetExtraIndexFilter(const QString& OwnerColumn, const QString& NameColumn)
{
    std::vector<std::pair<QString, QString>> Items;
    // Collects the owner and name of the index behind each constraint; the full list text goes
    // into FConstraintIndexes.
    for (int Index = 0; Index < FConstraints->Count(); ++Index) {
        if (const auto* Constraint = FConstraints->ItemAs<TOracleConstraint>(Index))
            Items.emplace_back(Constraint->IndexOwner, Constraint->IndexName);
    }
    return ExtraFilter(Items, OwnerColumn, NameColumn, FConstraintIndexes);
}

bool TOracleLoad::IsQueueObject(const QString& Owner, const QString& Name) const
{
    const TOracleSchema* Target = OraSchema();
    // The lookup key is "Owner.Name" in the stored forms; false when there is no schema or queue
    // list.
    return Target && Target->Queues() && Target->Queues()->GetDict(Owner + u'.' + Name);
}

QString TOracleLoad::CleanDefault(const QString& Text)
{
    // The whole text must match, so " DEFAULT" with a space is returned unchanged.
    return Text.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0 ? QString() : Text;
}

bool TOracleLoad::LoadSchemas()
{
    TOracleSchema* Target = OraSchema();
    if (!Target || !FOraConnect)
        return true;
    // The list connects and closes the connection itself; the next step's
    // query reconnects.
    Target->SchemasList = FOraConnect->GetSchemaList();
    Target->Schemas()->Clear();
    // The schema list is rebuilt from the comma-separated names, and empty items are skipped.
    for (const QString& Name : Target->SchemasList.split(u',', Qt::SkipEmptyParts)) {
        auto Entry = std::make_unique<TOraDBSchema>();
        Entry->SetName(Name);
        Entry->SchemaName = Name;
        Target->Schemas()->Add(std::move(Entry));
    }
    return true;
}

bool TOracleLoad::SortTablesAndLoadColumns()
{
    // The tables are sorted by name and owner before the columns load.
    if (TOracleSchema* Target = OraSchema())
        Target->Tables()->SortNameOwnerList();
    return LoadColumns();
}

bool TOracleLoad::LoadQueuesAgain()
{
    // The early run let the table steps recognise queue tables; this run
    // reads them again, so the list starts empty and no queue is listed
    // twice.
    if (TOracleSchema* Target = OraSchema())
        Target->Queues()->Clear();
    return LoadQueues();
}
