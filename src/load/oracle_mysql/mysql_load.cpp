/*
 * Loads the catalog of one MySQL or MariaDB database into a TMySQLSchema and turns every failure
 * into an alert. LoadSchema opens the connection and checks SSL, reads the database defaults,
 * engines and name-case setting, then runs the object steps in a fixed order: tables first,
 * because every later step attaches its rows to a loaded table found by TableNamed, then columns,
 * views, routines, triggers, indexes, foreign keys, and the notes on CHECK constraints and
 * partitions; at the end it sorts, maps and fills the schema. All steps share the one catalog
 * query Q() of the physical connection, and each binds a TQueryCloser to it for its scope. FGID
 * numbers objects in the order they are loaded. The free functions before the class turn raw
 * catalog default and extra text into script text, depending on the server's version and kind.
 */
#include "load/oracle_mysql/mysql_load.h"

#include "core/format_invariant.h"
#include "core/sql_literals.h"
#include "core/text_routines.h"
#include "load/db/db_connection.h"
#include "load/db/db_query.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/list_kind.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_definitions.h"
#include "model/general_definition.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "project/options/load_options.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_name.h"
#include "sqltext/map_parser.h"

#include <QRegularExpression>
#include <QVersionNumber>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// Object name under which the alerts of the whole-schema load are filed.
const QString LoadSchemaObject = QStringLiteral("MySQL Load Schema");
// Fixed denominator for progress in the row loops that cannot know their row count beforehand, so
// row 50 reports 50 of 10000.
constexpr int ProgressTotal = 10000;

// List must be lower case, with a comma at each end and between the names; BaseType is lowered and
// framed in commas. So "Date" matches as ",date," inside ",datetime,date,...", while "text" does
// not match ",tinytext,". An empty BaseType searches for ",," and fails.
bool IsOneOf(const QString& BaseType, const char* List)
{
    return QString::fromLatin1(List).contains(u',' + BaseType.toLower() + u',');
}

// A raw default as a literal in the form MariaDB gives it: quotes and
// backslashes doubled, so that it reads back as the same text in MySQL's
// default mode.
QString Quoted(const QString& Text)
{
    // Backslashes are doubled, then quotes: O'Brien\x becomes 'O''Brien\\x'.
    QString Doubled = Text;
    Doubled.replace(u'\\', QStringLiteral("\\\\"));
    Doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + Doubled + u'\'';
}

// A name between back quotes, a back quote inside doubled.
QString BackQuoted(const QString& Name)
{
    // Example: a`b becomes `a``b`, so a name holding a back quote still parses as one name in SHOW
    // CREATE.
    QString Doubled = Name;
    Doubled.replace(u'`', QStringLiteral("``"));
    return u'`' + Doubled + u'`';
}

// A NULL field gives a null QString, which isEmpty treats as empty. Callers that must tell NULL
// from '' test Field(Index).IsNull() themselves, as the default reading does.
QString FieldText(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return Field.IsNull() ? QString() : Field.AsString();
}

// Exact, case-sensitive match on the catalog's rule text; "NO ACTION" and any other text give
// raNone.
TReferentialAction ActionOf(const QString& Rule)
{
    if (Rule == QLatin1String("CASCADE"))
        return raCascade;
    if (Rule == QLatin1String("SET NULL"))
        return raSetNull;
    if (Rule == QLatin1String("SET DEFAULT"))
        return raSetDefault;
    if (Rule == QLatin1String("RESTRICT"))
        return raRestrict;
    return raNone;
}

} // namespace

// Decides whether a column has a default and its script text. NULL raw means no default. On
// servers that quote defaults themselves, the raw text is kept as it stands, except the bare word
// NULL. Otherwise the column type chooses the form. Examples: datetime CURRENT_TIMESTAMP stays
// bare; rand() marked as generated becomes (rand()); date 2020-01-01 and varchar abc become quoted
// literals; int 0 stays 0.
TMySQLDefault MySQLColumnDefault(
    const QString& BaseType, const QString& Raw, bool RawIsNull, bool QuotedByServer, bool GeneratedByServer)
{
    // The default-constructed result stands for "no default" and is returned as is on the early
    // exits.
    TMySQLDefault Result;
    if (RawIsNull)
        return Result;
    if (QuotedByServer) {
        // Literals come quoted with their quotes doubled; anything else is
        // an expression or a number, and the bare word NULL is no default.
        if (Raw.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            return Result;
        Result.HasDefault = true;
        Result.Value = Raw;
        return Result;
    }
    // From here on every non-null raw value counts as a default. An empty varchar default arrives
    // as empty text and becomes the literal ''.
    Result.HasDefault = true;
    // year counts as a date type here, so a year default of 2000 is written quoted as '2000'.
    const bool DateType = IsOneOf(BaseType, ",datetime,date,time,timestamp,year,");
    // Checked before the generated case, so CURRENT_TIMESTAMP or current_timestamp(3) stays bare
    // even when MySQL 8 marks it DEFAULT_GENERATED; the match ignores case.
    if (DateType && Raw.contains(QLatin1String("current"), Qt::CaseInsensitive)) {
        Result.Value = Raw;
    } else if (GeneratedByServer) {
        // An expression default of MySQL 8 is written in parentheses, on
        // a date column too.
        Result.Value = u'(' + Raw + u')';
    } else if (DateType) {
        Result.Value = Quoted(Raw);
    } else if (IsOneOf(BaseType, ",char,varchar,tinytext,text,mediumtext,longtext,enum,set,")) {
        Result.Value = Quoted(Raw);
    } else {
        // Numeric and all other types keep the raw text, e.g. 0 or 1.5.
        Result.Value = Raw;
    }
    return Result;
}

// Strips the DEFAULT_GENERATED marker from the EXTRA text and trims what is left.
// "DEFAULT_GENERATED on update CURRENT_TIMESTAMP" becomes "on update CURRENT_TIMESTAMP", and
// "DEFAULT_GENERATED" alone becomes empty, so Identity and the saved Extra see only the real
// attributes.
QString MySQLColumnExtra(const QString& Extra)
{
    // Compiled once for all calls; \b leaves the word alone when it is only part of a longer name.
    static const QRegularExpression Marker(QStringLiteral(R"(\bDEFAULT_GENERATED\b\s*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString Result = Extra;
    return Result.remove(Marker).trimmed();
}

// True only for MariaDB 10.2.7 or later, whose COLUMN_DEFAULT gives literals already quoted; MySQL
// is never counted here. QVersionNumber reads the leading numeric parts, so "10.3.0" gives true
// and "10.2.6" gives false. Text it cannot read gives an empty version that compares lower.
bool MySQLServerQuotesDefaults(const QString& ShortVersion, bool IsMariaDB)
{
    return IsMariaDB && QVersionNumber::fromString(ShortVersion) >= QVersionNumber(10, 2, 7);
}

// Whether INFORMATION_SCHEMA.COLUMNS has GENERATION_EXPRESSION: from MariaDB 10.2.5 or MySQL
// 5.7.6. LoadColumns asks for that column, and reads it as field 14, only when this is true.
bool MySQLServerHasGenerationExpressions(const QString& ShortVersion, bool IsMariaDB)
{
    const QVersionNumber Version = QVersionNumber::fromString(ShortVersion);
    return Version >= (IsMariaDB ? QVersionNumber(10, 2, 5) : QVersionNumber(5, 7, 6));
}

// Parameters that let LoadRoutines serve procedures and functions with one body: the catalog
// filter, the texts for progress and alerts, and the SHOW CREATE statement.
struct TMySQLLoad::RoutineKind {
    TStopLoadKind StopKind;
    // Starts with AND, because it is added right after the schema condition of the WHERE clause.
    QString TypeLine;
    QString FilterList;
    QString Progress;
    QString NullName;
    // Ends in a space; the back-quoted routine name is appended to it.
    QString ShowCreate;
    QString AlertObject;
    // Picks the Procedures list and TMySQLStoredProcedure when true, and the Functions list and
    // TMySQLUserFunction when false.
    bool Procedure;
};

// FConnect is null when the physical connection is not a MySQL one; OpenConnection then reports an
// internal error. FConnectInfo is taken now and taken again after each successful OpenConnection.
TMySQLLoad::TMySQLLoad(TBasePhysicalConnect* APhysicalConnect)
    : TLoad(APhysicalConnect)
    , FConnect(dynamic_cast<TMySQLPhysicalConnect*>(APhysicalConnect))
    , FConnectInfo(FConnect ? FConnect->LocalConnectInfo() : nullptr)
{
}

TMySQLLoad::~TMySQLLoad() = default;

// Expects FConnect set; it is not checked here.
DbConnection& TMySQLLoad::DB() const
{
    return FConnect->DB();
}

// The one shared catalog query that every load step fills, opens and closes in turn.
DbQuery& TMySQLLoad::Q() const
{
    return FConnect->Q();
}

// svMyNA without a MySQL physical connection, which every version comparison here treats as older
// than svMy51.
TMySQLVersion TMySQLLoad::ServerVersion() const
{
    return FConnect ? FConnect->ServerVersion() : svMyNA;
}

bool TMySQLLoad::GetIsSupported() const
{
    return FConnect && FConnect->IsSupported();
}

// Throws ESqlqrxError when no schema is set or it is not a MySQL one; the load entry points call
// EnsureSchema first, so their steps find one.
TMySQLSchema& TMySQLLoad::MySQLSchema() const
{
    auto* Target = dynamic_cast<TMySQLSchema*>(Schema());
    if (!Target)
        throw ESqlqrxError(QStringLiteral("The loader holds no MySQL schema"));
    return *Target;
}

// Empty when no MySQL connection info is bound.
QString TMySQLLoad::DatabaseName() const
{
    return FConnectInfo ? FConnectInfo->Database() : QString();
}

// The database name as a quoted string literal; every catalog query appends it to its schema
// condition instead of inserting the raw name.
QString TMySQLLoad::DatabaseLiteral() const
{
    return QuoteMySqlString(DatabaseName());
}

// The owner given to every table, view, routine and trigger: the database name when the load
// options set UseMySQLOwner, empty otherwise, including when there are no options.
QString TMySQLLoad::Owner() const
{
    const TBaseLoadOptions* Options = LoadOptions() ? LoadOptions()->LoadOptions() : nullptr;
    return Options && Options->UseMySQLOwner ? DatabaseName() : QString();
}

// NamedCandidates narrows the table list, and an exact, case-sensitive name comparison picks the
// table. Gives nullptr for a table that was filtered out or not loaded, which is how the columns,
// triggers, indexes, keys and notes of such tables are skipped.
TMySQLTable* TMySQLLoad::TableNamed(const QString& Name) const
{
    for (TPersistent* Candidate : MySQLSchema().Tables()->NamedCandidates(Name)) {
        auto* Table = dynamic_cast<TMySQLTable*>(Candidate);
        if (Table && Table->Name() == Name)
            return Table;
    }
    return nullptr;
}

// An existing schema is kept, so a second load adds to it; a new one takes the server and database
// names of the bound connection.
void TMySQLLoad::EnsureSchema()
{
    if (Schema())
        return;
    auto Made = std::make_unique<TMySQLSchema>();
    if (FConnectInfo) {
        Made->ServerName = FConnectInfo->ServerName();
        Made->DatabaseName = FConnectInfo->Database();
    }
    SetSchema(std::move(Made));
}

// The base class must accept first. Then the connection must be a MySQL one and the physical
// connection must exist and open. Any failure sets ErrorMsg and raises one fatal alert with the
// same text.
bool TMySQLLoad::OpenConnection(TBaseConnection* Connect)
{
    if (!TLoad::OpenConnection(Connect))
        return false;
    QString Failure;
    if (!dynamic_cast<TMySQLConnection*>(Connect)) {
        Failure = QStringLiteral("The connection is not a type that is expected. Following an error of this type we "
                                 "recommed either check for updates or reinstall.");
    } else if (!FConnect) {
        Failure = QStringLiteral("Internal Error - Database connection not created");
    } else if (!FConnect->OpenConnection(Connect)) {
        Failure = FConnect->ErrorMsg();
    } else {
        // Taken again because the bound connection object may differ from the one seen at
        // construction.
        FConnectInfo = FConnect->LocalConnectInfo();
        return true;
    }
    SetErrorMsg(Failure);
    AddAlert(Failure, esFatal, QString());
    return false;
}

// True when there is no physical connection to close; a failed close becomes an internal alert and
// sets ErrorMsg.
bool TMySQLLoad::CloseConnection()
{
    if (!FConnect)
        return true;
    if (!FConnect->CloseConnection()) {
        SetErrorMsg(FConnect->ErrorMsg());
        AddAlert(FConnect->ErrorMsg(), esInternal, QString());
        return false;
    }
    return true;
}

// Reads lower_case_table_names once: FLowerCaseResult is -1 until a row was read, then the cached
// value is returned. It opens the connection itself and closes it before returning on every path.
// A failure or an empty answer returns 0 without caching, so the next call asks again.
int TMySQLLoad::LowercaseNames()
{
    if (FLowerCaseResult != -1)
        return FLowerCaseResult;
    if (!FConnectInfo)
        return 0;
    int Result = 0;
    try {
        if (OpenConnection(FConnectInfo)) {
            DbQuery& Query = Q();
            const TQueryCloser Closer(Query);
            SetLines(Query, {QStringLiteral("SHOW VARIABLES LIKE 'lower_case_table_names'")});
            Query.Open();
            // SHOW VARIABLES gives the name in field 0 and the value in field 1, e.g. 1 on a
            // server that stores names in lower case.
            if (!Query.Eof() && Query.FieldCount() >= 2) {
                Result = Query.Field(1).AsInteger();
                FLowerCaseResult = Result;
            }
        }
    } catch (const ESqlqrxError&) {
        Result = 0;
    }
    CloseConnection();
    return Result;
}

// Takes the database's default character set and collation from its SCHEMATA row. NULL fields
// leave the schema's values as they were; a catalog error clears only the collation.
void TMySQLLoad::ReadDatabaseDefaults()
{
    TMySQLSchema& Target = MySQLSchema();
    DbQuery& Query = Q();
    const TQueryCloser Closer(Query);
    try {
        SetLines(Query, {QStringLiteral("select DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME FROM "
                                        "INFORMATION_SCHEMA.SCHEMATA WHERE SCHEMA_NAME =")
                + DatabaseLiteral()});
        Query.Open();
        if (!Query.Eof()) {
            if (!Query.Field(0).IsNull())
                Target.DefaultCharSet = Query.Field(0).AsString();
            if (!Query.Field(1).IsNull())
                Target.DatabaseCollation = Query.Field(1).AsString();
        }
    } catch (const ESqlqrxError&) {
        Target.DatabaseCollation.clear();
    }
}

// Collects the engines the server supports (SUPPORT YES or DEFAULT); the one marked DEFAULT also
// becomes DefaultEngine. DefaultEngine is cleared first, so a server before 5.1, which skips the
// query, or one without a DEFAULT row, leaves it empty.
void TMySQLLoad::ReadEngines()
{
    TMySQLSchema& Target = MySQLSchema();
    Target.DefaultEngine.clear();
    if (ServerVersion() < svMy51)
        return;
    DbQuery& Query = Q();
    const TQueryCloser Closer(Query);
    try {
        SetLines(Query, {QStringLiteral("select ENGINE, SUPPORT, TRANSACTIONS FROM INFORMATION_SCHEMA.ENGINES")});
        Query.Open();
        for (; !Query.Eof(); Query.Next()) {
            const QString Support = FieldText(Query, 1);
            if (Support != QLatin1String("YES") && Support != QLatin1String("DEFAULT"))
                continue;
            auto Engine = std::make_unique<TMySQLEngines>();
            Engine->EngineName = FieldText(Query, 0);
            Engine->IsDefault = Support == QLatin1String("DEFAULT");
            Engine->HasTransactions = FieldText(Query, 2) == QLatin1String("YES");
            if (Engine->IsDefault)
                Target.DefaultEngine = Engine->EngineName;
            Target.Engines()->Add(std::move(Engine));
        }
    } catch (const ESqlqrxError&) {
        // The engine list is a help for scripts; a server that hides it
        // leaves it short.
    }
}

// Does nothing without a function map list. Map names are set only when mapping is on, while the
// database name is always added to the map's schema list.
void TMySQLLoad::MapSchema()
{
    TMySQLSchema& Target = MySQLSchema();
    if (!Target.FuncMapList)
        return;
    if (MapNames())
        Target.FuncMapList->SetMapNames(CreateMapNames(MapList()));
    Target.FuncMapList->SchemaList << DatabaseName();
}

// Whole-schema load. Stop closes the connection and gives false at each point where the load gives
// up. FGID restarts at 1 so IDs follow load order. The steps after columns run in the listed order
// and stop at the first false. Only std::bad_alloc leaves the method; any other std::exception
// becomes an esBad alert and false.
bool TMySQLLoad::LoadSchema()
{
    try {
        EnsureSchema();
        TMySQLSchema& Target = MySQLSchema();
        const auto Stop = [this] {
            CloseConnection();
            return false;
        };
        if (!OpenConnection(FConnectInfo))
            return Stop();
        const TMySQLVersion Version = FConnect->ServerVersion();
        Target.SchemaVersion = Version;
        Target.ServerVersion = FConnect->ServerVerAsTxt(Version);
        Target.SchemasList = FConnect->SchemaList();
        // SSL was asked for but is not active: the alert tells a server that reports DISABLED from
        // one that gave an empty cipher, and the load stops.
        if (FConnectInfo->UseSSL && !FConnect->IsSSLActive()) {
            QString Why = FConnect->SSLDisabled()
                ? QStringLiteral("You requested an SSL connection and the server has returned DISABLED. To "
                                 "continue disable SSL.")
                : QStringLiteral("You requested an SSL connection and the server has returned an empty Cipher "
                                 "value. To continue disable SSL.");
            // A question the server could not answer says so too.
            if (!FConnect->ErrorMsg().isEmpty())
                Why += QStringLiteral("\r\n") + FConnect->ErrorMsg();
            AddAlert(Why, esBad, LoadSchemaObject);
            return Stop();
        }
        // Defaults, engines and name case are read before the object steps. LowercaseNames closes
        // the connection before it returns.
        ReadDatabaseDefaults();
        ReadEngines();
        Target.LowercaseNames = LowercaseNames();
        // Each load numbers tables, views, routines and triggers from 1 in load order; foreign
        // keys copy these IDs into RefTableID.
        FGID = 1;
        if (!LoadTables())
            return Stop();
        // Without tables there is nothing to attach columns to, so the column query is skipped.
        if (Target.Tables()->Count() > 0 && !LoadColumns())
            return Stop();
        for (bool (TMySQLLoad::*Step)() : {&TMySQLLoad::LoadViews, &TMySQLLoad::LoadProcedures,
                 &TMySQLLoad::LoadFunctions, &TMySQLLoad::LoadTriggers, &TMySQLLoad::LoadIndexes,
                 &TMySQLLoad::LoadForeignKeys, &TMySQLLoad::LoadCheckNotes, &TMySQLLoad::LoadPartitionNotes}) {
            if (!(this->*Step)())
                return Stop();
        }
        // Reads the notes that LoadCheckNotes and LoadPartitionNotes set on the tables, so it must
        // run after them.
        AlertUnheldParts();
        // Sorting comes before mapping and filling, so the fillers see the final order.
        SortSchema();
        MapSchema();
        FillSchemaDefs(Schema(), LoadOptions(), MapList());
        CloseConnection();
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, LoadSchemaObject);
        CloseConnection();
        return false;
    }
}

// Reduced load: tables, columns, views, triggers, indexes and keys only, without routines, notes,
// SSL check, defaults or engines. The && chain stops at the first step that gives false, and the
// connection is closed on every path that does not throw std::bad_alloc.
bool TMySQLLoad::LoadDataSchema()
{
    bool Result = false;
    try {
        EnsureSchema();
        TMySQLSchema& Target = MySQLSchema();
        // A failed connection shows in the first step's alert.
        OpenConnection(FConnectInfo);
        // svMyNA when there is no MySQL physical connection.
        Target.SchemaVersion = ServerVersion();
        Result = LoadTables() && (Target.Tables()->Count() == 0 || LoadColumns()) && LoadViews() && LoadTriggers()
            && LoadIndexes() && LoadForeignKeys();
        if (Result) {
            SortSchema();
            MapSchema();
            FillSchemaDefs(Schema(), LoadOptions(), MapList());
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("My SQL Data Schema"));
        Result = false;
    }
    CloseConnection();
    return Result;
}

namespace {

// A function-local static shared by every loader; it stays empty until SetDefaultDefinitionFiller
// is called.
TMySQLLoad::TDefinitionFiller& DefaultFiller()
{
    static TMySQLLoad::TDefinitionFiller Filler;
    return Filler;
}

} // namespace

// Replaces the filler for all loaders that have no FFiller of their own, including loaders made
// earlier.
void TMySQLLoad::SetDefaultDefinitionFiller(TDefinitionFiller Filler)
{
    DefaultFiller() = std::move(Filler);
}

// The loader's own filler wins over the shared one; with neither set nothing is filled. The result
// is true in every case.
bool TMySQLLoad::FillSchemaDefs(TSchema* ASchema, TOptions* ALoadOptions, TMapList* AMapList)
{
    const TDefinitionFiller& Filler = FFiller ? FFiller : DefaultFiller();
    if (Filler)
        Filler(ASchema, ALoadOptions, AMapList);
    return true;
}

// Loads the base tables of the database, with the connection's object filter, in name order. A
// stop-load entry for tables skips the step with true. Rows with a NULL name or engine are
// skipped. AutoInc is -1 when AUTO_INCREMENT is NULL.
bool TMySQLLoad::LoadTables()
{
    if (FConnect->IsStopLoad(StopLoadName(TStopLoadKind::Table)))
        return true;
    try {
        TMySQLSchema& Target = MySQLSchema();
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        QStringList Lines{QStringLiteral("Select TABLE_NAME, ENGINE, AUTO_INCREMENT, TABLE_COLLATION, TABLE_COMMENT"),
            QStringLiteral("FROM INFORMATION_SCHEMA.TABLES"),
            QStringLiteral("WHERE TABLE_TYPE='BASE TABLE' AND TABLE_SCHEMA = ") + DatabaseLiteral()};
        const QString Filter =
            FConnect->GetObjFilterQuery(QStringLiteral("TABLE_NAME"), QString(), QStringLiteral("table"));
        if (!Filter.isEmpty())
            Lines << QStringLiteral(" AND ") + Filter;
        Lines << QStringLiteral("Order By TABLE_NAME");
        SetLines(Query, Lines);
        Query.Open();
        const QString TableOwner = Owner();
        // Row counts from 1 and grows with each Next, so progress runs as Row out of 10000.
        for (int Row = 1; !Query.Eof(); ++Row, Query.Next()) {
            if (CancelProcess(QStringLiteral("Loading Tables"), Row, ProgressTotal))
                return false;
            if (Query.Field(0).IsNull() || Query.Field(1).IsNull())
                continue;
            auto Table = std::make_unique<TMySQLTable>();
            Table->ParentSchema = &Target;
            Table->SetID(FGID++);
            Table->SetName(NullCheck(TLoadValue::FromField(Query.Field(0)), QString(), esBad,
                QStringLiteral("Table name is null"))
                    .toString());
            Table->SetOwner(TableOwner);
            Table->Engine = Query.Field(1).AsString();
            Table->AutoInc = NullCheck64(TLoadValue::FromField(Query.Field(2)), -1, esIgnore, QString());
            if (!Query.Field(3).IsNull()) {
                Table->BaseCollation = Query.Field(3).AsString();
                // The character set is the collation's text before its first underscore:
                // utf8mb4_general_ci gives utf8mb4. A collation without an underscore leaves
                // BaseCharSet unset.
                const qsizetype Underscore = Table->BaseCollation.indexOf(u'_');
                if (Underscore >= 0)
                    Table->BaseCharSet = Table->BaseCollation.left(Underscore);
            }
            Table->TableComment = FieldText(Query, 4);
            const QString Key = Table->DisplayName();
            // Tables are keyed by display name, which is what the later steps use to find them by
            // name.
            Target.Tables()->AddDict(Key, std::move(Table));
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Tables"));
        return false;
    }
}

// Loads all columns of the database in one query ordered by table and position, so each table is
// looked up once per group of rows. Fields 0 to 13 are fixed; GENERATION_EXPRESSION is field 14,
// asked for only when the server has it. Progress advances once per table: Done out of the number
// of tables loaded.
bool TMySQLLoad::LoadColumns()
{
    try {
        TMySQLSchema& Target = MySQLSchema();
        // The version text of this connection, asked for anew after a
        // reconnect, before the query below takes the connection's one
        // result.
        ServerVersion();
        // Both flags depend on the server's version text and kind, so one query serves MySQL and
        // MariaDB.
        const bool QuotedDefaults = MySQLServerQuotesDefaults(FConnect->ActualVersion(), FConnect->IsMariaDB());
        const bool WithGeneration =
            MySQLServerHasGenerationExpressions(FConnect->ActualVersion(), FConnect->IsMariaDB());
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        QStringList Lines{QStringLiteral("SELECT COLUMN_NAME, TABLE_NAME, ORDINAL_POSITION, DATA_TYPE,"),
            QStringLiteral("CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE, COLLATION_NAME,"),
            QStringLiteral("IS_NULLABLE, COLUMN_DEFAULT, EXTRA, COLUMN_TYPE, COLUMN_COMMENT, CHARACTER_SET_NAME")};
        if (WithGeneration)
            Lines << QStringLiteral(", GENERATION_EXPRESSION");
        Lines << QStringLiteral("FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = ") + DatabaseLiteral();
        const QString Filter = FConnect->GetColFilterQuery(QStringLiteral("COLUMN_NAME"));
        if (!Filter.isEmpty())
            Lines << QStringLiteral(" AND ") + Filter;
        Lines << QStringLiteral("ORDER BY TABLE_NAME, ORDINAL_POSITION");
        SetLines(Query, Lines);
        Query.Open();
        const int Total = Target.Tables()->Count();
        QString Key;
        TMySQLTable* Table = nullptr;
        int Done = 0;
        for (; !Query.Eof(); Query.Next()) {
            const QString TableName = NullCheck(TLoadValue::FromField(Query.Field(1)), QString(), esBad,
                QStringLiteral("Column Table Name is null"))
                                          .toString();
            // A null and an empty QString compare equal; isNull makes the first row start a group
            // even when its table name is empty.
            if (TableName != Key || Key.isNull()) {
                Key = TableName;
                Table = TableNamed(TableName);
                // One step per table reached.
                if (CancelProcess(QStringLiteral("Loading Columns"), ++Done, Total))
                    return false;
            }
            // Columns of tables that were not loaded are dropped.
            if (!Table)
                continue;
            auto Column = std::make_unique<TMySQLColumn>();
            Column->SetColPos(NullCheck(TLoadValue::FromField(Query.Field(2)), 0, esBad,
                QStringLiteral("Column Position is null"))
                    .toInt());
            Column->SetColName(NullCheck(TLoadValue::FromField(Query.Field(0)), QString(), esBad,
                QStringLiteral("Column Name is null"))
                    .toString());
            // DataType is the full COLUMN_TYPE, e.g. "int(10) unsigned", and BaseType the bare
            // DATA_TYPE, e.g. "int"; IsUnsigned is read from the full text.
            Column->DataType = NullCheck(TLoadValue::FromField(Query.Field(11)), QString(), esBad,
                QStringLiteral("Column Datatype is null"))
                                   .toString();
            Column->IsUnsigned = Column->DataType.contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
            Column->BaseType = NullCheck(TLoadValue::FromField(Query.Field(3)), QString(), esBad,
                QStringLiteral("Column Datatype is null"))
                                   .toString();
            Column->Precision = Query.Field(5).IsNull() ? 0 : Query.Field(5).AsInteger();
            Column->Scale = Query.Field(6).IsNull() ? 0 : Query.Field(6).AsInteger();
            // Lengths of LONGTEXT and the like pass an int: held at its largest.
            const qint64 Length = Query.Field(4).IsNull() ? 0 : Query.Field(4).AsLargeInt();
            Column->SetRawSize(static_cast<int>(std::min<qint64>(Length, std::numeric_limits<int>::max())));
            // MySQL gives an empty expression and MariaDB a NULL for a
            // column that is not generated.
            Column->ComputedValue = WithGeneration ? FieldText(Query, 14) : QString();
            // Computed only when the expression is non-empty, which covers MySQL's empty text and
            // MariaDB's NULL alike.
            Column->Computed = !Column->ComputedValue.isEmpty();
            Column->Collation = FieldText(Query, 7);
            Column->CharSetName = FieldText(Query, 13);
            // IS_NULLABLE holds YES or NO; anything but YES, NULL included, counts as NOT NULL.
            Column->Nullable = FieldText(Query, 8) == QLatin1String("YES");
            const QString RawExtra = FieldText(Query, 10);
            Column->Extra = MySQLColumnExtra(RawExtra);
            // The raw default's NULL flag is passed apart from its text, because FieldText gives
            // the same empty value for NULL and ''. The generated flag is read from the unstripped
            // Extra, since MySQLColumnExtra removes the marker.
            const TMySQLDefault Default = MySQLColumnDefault(Column->BaseType, FieldText(Query, 9),
                Query.Field(9).IsNull(), QuotedDefaults, RawExtra.contains(QLatin1String("DEFAULT_GENERATED")));
            Column->HasDefault = Default.HasDefault;
            Column->DefaultValue = Default.Value;
            // Compared against the stripped Extra and ignoring case, so "DEFAULT_GENERATED
            // auto_increment" would still count once the marker is gone.
            Column->Identity = Column->Extra.toLower() == QLatin1String("auto_increment");
            Column->Comment = FieldText(Query, 12);
            Column->InTable = Table;
            Table->Columns()->Add(std::move(Column));
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Columns"));
        return false;
    }
}

// Runs a SHOW CREATE statement on the shared query and gives the text of 0-based field Column,
// with line feeds turned into CRLF. SHOW CREATE VIEW puts the statement in field 1, SHOW CREATE
// PROCEDURE and FUNCTION in field 2. A database error on open, no row, too few fields or a NULL
// value give empty text; other exceptions reach the caller.
QString TMySQLLoad::ShowCreate(const QString& Statement, int Column)
{
    DbQuery& Query = Q();
    const TQueryCloser Closer(Query);
    SetLines(Query, {Statement});
    try {
        Query.Open();
    } catch (const EDbError&) {
        // No rights to the body: the caller keeps the object without it.
        return QString();
    }
    if (Query.Eof() || Query.FieldCount() <= Column || Query.Field(Column).IsNull())
        return QString();
    return LineFeedsToCRLF(Query.Field(Column).AsString());
}

// Two passes. The first loads each view with the VIEW_DEFINITION of the catalog. The second asks
// SHOW CREATE VIEW for each view whose definition came back empty, which the catalog gives when it
// hides the definition from this user.
bool TMySQLLoad::LoadViews()
{
    if (FConnect->IsStopLoad(StopLoadName(TStopLoadKind::View)))
        return true;
    try {
        TMySQLSchema& Target = MySQLSchema();
        {
            DbQuery& Query = Q();
            const TQueryCloser Closer(Query);
            QStringList Lines{
                QStringLiteral("SELECT TABLE_NAME, VIEW_DEFINITION, CHECK_OPTION, IS_UPDATABLE, DEFINER, SECURITY_TYPE"),
                QStringLiteral("FROM INFORMATION_SCHEMA.VIEWS"),
                QStringLiteral("WHERE TABLE_SCHEMA = ") + DatabaseLiteral()};
            const QString Filter =
                FConnect->GetObjFilterQuery(QStringLiteral("TABLE_NAME"), QString(), QStringLiteral("view"));
            if (!Filter.isEmpty())
                Lines << QStringLiteral(" AND ") + Filter;
            Lines << QStringLiteral("ORDER BY TABLE_NAME");
            SetLines(Query, Lines);
            Query.Open();
            const QString ViewOwner = Owner();
            for (int Row = 1; !Query.Eof(); ++Row, Query.Next()) {
                if (CancelProcess(QStringLiteral("Loading Views"), Row, ProgressTotal))
                    return false;
                auto View = std::make_unique<TMySQLView>();
                View->ParentSchema = &Target;
                View->SetID(FGID++);
                View->SetName(NullCheck(TLoadValue::FromField(Query.Field(0)), QString(), esBad,
                    QStringLiteral("View name is null"))
                        .toString());
                View->SetOwner(ViewOwner);
                View->SetDefinition(NullCheck(TLoadValue::FromField(Query.Field(1)), QString(), esBad,
                    QStringLiteral("Table definition is null"))
                        .toString());
                // Marked as holding its definition for now; the second pass clears the mark for a
                // view that still has none.
                View->SetHasExtDef(true);
                const QString Key = View->DisplayName();
                Target.Views()->AddDict(Key, std::move(View));
            }
        }
        // A definition the server hides from this user is asked for once
        // more; a view that stays without one is kept, so that a comparison
        // never plans to drop it, and named in a warning.
        for (int Index = 0; Index < Target.Views()->Count(); ++Index) {
            auto* View = Target.Views()->ItemAs<TMySQLView>(Index);
            if (!View || !View->Definition().isEmpty())
                continue;
            const QString Text = ShowCreate(QStringLiteral("SHOW CREATE VIEW ") + BackQuoted(View->Name()), 1);
            View->SetDefinition(Text);
            View->SetHasExtDef(!Text.isEmpty());
            if (Text.isEmpty())
                AddAlert(FormatInvariant(QStringLiteral("The definition of the view %s could not be read: the user "
                                                        "may lack the rights to it. The view is kept without it."),
                             View->Name()),
                    esWarning, View->Name());
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Views"));
        return false;
    }
}

bool TMySQLLoad::LoadProcedures()
{
    // Built once, on the first call, and reused by every later load.
    static const RoutineKind Kind{TStopLoadKind::StoredProcedure, QStringLiteral("AND ROUTINE_TYPE = 'PROCEDURE'"),
        QStringLiteral("stored procedure"), QStringLiteral("Loading Procedures"),
        QStringLiteral("Procedure name is null"), QStringLiteral("SHOW CREATE PROCEDURE "),
        QStringLiteral("Procedures"), true};
    return LoadRoutines(Kind);
}

bool TMySQLLoad::LoadFunctions()
{
    static const RoutineKind Kind{TStopLoadKind::Function, QStringLiteral("AND ROUTINE_TYPE = 'FUNCTION'"),
        QStringLiteral("function"), QStringLiteral("Loading Functions"), QStringLiteral("Function name is null"),
        QStringLiteral("SHOW CREATE FUNCTION "), QStringLiteral("My SQL Load Funcs"), false};
    return LoadRoutines(Kind);
}

// Loads the names of one kind of routine first, then asks SHOW CREATE for each routine in the
// list, because the list query and the SHOW CREATE statements share one query. A stop-load entry
// for the kind skips the step with true.
bool TMySQLLoad::LoadRoutines(const RoutineKind& Kind)
{
    if (FConnect->IsStopLoad(StopLoadName(Kind.StopKind)))
        return true;
    try {
        TMySQLSchema& Target = MySQLSchema();
        // The list every routine of this kind goes to, also the one the second pass walks.
        TBaseList* List = Kind.Procedure ? Target.Procedures() : Target.Functions();
        {
            DbQuery& Query = Q();
            const TQueryCloser Closer(Query);
            QStringList Lines{QStringLiteral("SELECT ROUTINE_NAME"), QStringLiteral("FROM INFORMATION_SCHEMA.ROUTINES"),
                QStringLiteral("WHERE ROUTINE_SCHEMA = ") + DatabaseLiteral(), Kind.TypeLine};
            const QString Filter = FConnect->GetObjFilterQuery(QStringLiteral("ROUTINE_NAME"), QString(), Kind.FilterList);
            if (!Filter.isEmpty())
                Lines << QStringLiteral(" AND ") + Filter;
            Lines << QStringLiteral("ORDER BY ROUTINE_NAME");
            SetLines(Query, Lines);
            Query.Open();
            const QString RoutineOwner = Owner();
            for (int Row = 1; !Query.Eof(); ++Row, Query.Next()) {
                if (CancelProcess(Kind.Progress, Row, ProgressTotal))
                    return false;
                // Held as TComplexDefinition so both kinds share the steps after it; ParentSchema
                // is set on the concrete type before the pointer is moved.
                std::unique_ptr<TComplexDefinition> Routine;
                if (Kind.Procedure) {
                    auto Made = std::make_unique<TMySQLStoredProcedure>();
                    Made->ParentSchema = &Target;
                    Routine = std::move(Made);
                } else {
                    auto Made = std::make_unique<TMySQLUserFunction>();
                    Made->ParentSchema = &Target;
                    Routine = std::move(Made);
                }
                Routine->SetID(FGID++);
                Routine->SetName(
                    NullCheck(TLoadValue::FromField(Query.Field(0)), QString(), esBad, Kind.NullName).toString());
                Routine->SetOwner(RoutineOwner);
                const QString Key = Routine->DisplayName();
                List->AddDict(Key, std::move(Routine));
            }
        }
        // Unlike views, every routine gets its body from SHOW CREATE, since the name query reads
        // no body at all.
        for (int Index = 0; Index < List->Count(); ++Index) {
            auto* Routine = List->ItemAs<TComplexDefinition>(Index);
            if (!Routine)
                continue;
            const QString Text = ShowCreate(Kind.ShowCreate + BackQuoted(Routine->Name()), 2);
            Routine->SetDefinition(Text);
            Routine->SetHasExtDef(!Text.isEmpty());
            // A body that cannot be read counts as one that cannot be
            // scripted: no DROP and CREATE may be written from it.
            Routine->Encrypted = Text.isEmpty();
            if (Text.isEmpty())
                AddAlert(FormatInvariant(QStringLiteral("The definition of the routine %s could not be read: the "
                                                        "user may lack the rights to it. The routine is kept "
                                                        "without it."),
                             Routine->Name()),
                    esWarning, Routine->Name());
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, Kind.AlertObject);
        return false;
    }
}

// Loads the triggers of the database in name order, each with its ACTION_STATEMENT as body in CRLF
// form. A NULL timing counts as BEFORE. A trigger whose table was not loaded is dropped at the end
// of its row, although its ID number is used up.
bool TMySQLLoad::LoadTriggers()
{
    if (FConnect->IsStopLoad(StopLoadName(TStopLoadKind::Trigger)))
        return true;
    try {
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        QStringList Lines{QStringLiteral("SELECT TRIGGER_NAME, EVENT_OBJECT_TABLE, ACTION_STATEMENT, ACTION_TIMING, "
                                         "EVENT_MANIPULATION"),
            QStringLiteral("FROM INFORMATION_SCHEMA.TRIGGERS"),
            QStringLiteral("WHERE TRIGGER_SCHEMA = ") + DatabaseLiteral()};
        const QString Filter =
            FConnect->GetObjFilterQuery(QStringLiteral("TRIGGER_NAME"), QString(), QStringLiteral("trigger"));
        if (!Filter.isEmpty())
            Lines << QStringLiteral(" AND ") + Filter;
        Lines << QStringLiteral("ORDER BY TRIGGER_NAME");
        SetLines(Query, Lines);
        Query.Open();
        const QString TriggerOwner = Owner();
        for (int Row = 1; !Query.Eof(); ++Row, Query.Next()) {
            if (CancelProcess(QStringLiteral("Loading Triggers"), Row, ProgressTotal))
                return false;
            auto Trigger = std::make_unique<TMySQLTrigger>();
            Trigger->SetID(FGID++);
            Trigger->SetName(NullCheck(TLoadValue::FromField(Query.Field(0)), QString(), esBad,
                QStringLiteral("Trigger name is null"))
                    .toString());
            Trigger->SetOwner(TriggerOwner);
            Trigger->OwnerName = NullCheck(TLoadValue::FromField(Query.Field(1)), QString(), esBad,
                QStringLiteral("Trigger table name is null"))
                                     .toString();
            if (!Query.Field(2).IsNull())
                Trigger->SetDefinition(LineFeedsToCRLF(Query.Field(2).AsString()));
            // ACTION_TIMING is BEFORE or AFTER; anything but BEFORE, AFTER included, gives false.
            Trigger->TriggerBefore =
                NullCheck(TLoadValue::FromField(Query.Field(3)), QStringLiteral("BEFORE"), esIgnore, QString())
                    .toString()
                == QLatin1String("BEFORE");
            Trigger->TriggerEvent = NullCheck(TLoadValue::FromField(Query.Field(4)), QString(), esBad,
                QStringLiteral("Trigger event is null"))
                                        .toString();
            // The body is the trigger's whole text: a comparison reads only a
            // definition so marked, and a changed body must not go unseen.
            Trigger->SetHasExtDef(!Trigger->Definition().isEmpty());
            // A trigger of a table left out of the load is left out too.
            if (TMySQLTable* Table = TableNamed(Trigger->OwnerName)) {
                Trigger->OwnerFound = true;
                Table->Triggers()->Add(std::move(Trigger));
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Triggers"));
        return false;
    }
}

// Loads index columns from STATISTICS, one row per column, ordered by table, index and position.
// The outer loop starts one index at its first row; the inner loop takes all rows of that index,
// so every path through the outer loop moves the query on. Rows of tables not loaded are stepped
// over one at a time.
bool TMySQLLoad::LoadIndexes()
{
    try {
        // INDEX_COMMENT exists from 5.5; when asked for, it is field 7.
        const bool WithComments = ServerVersion() >= svMy55;
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        QStringList Lines{QStringLiteral("SELECT INDEX_NAME, TABLE_NAME, COLUMN_NAME,"),
            QStringLiteral("SEQ_IN_INDEX, NON_UNIQUE, INDEX_TYPE, SUB_PART")};
        if (WithComments)
            Lines << QStringLiteral(", INDEX_COMMENT");
        Lines << QStringLiteral("FROM INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA = ") + DatabaseLiteral()
              << QStringLiteral("ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX");
        SetLines(Query, Lines);
        Query.Open();
        const int Total = MySQLSchema().Tables()->Count();
        int Reached = 0;
        QString TableKey;
        TMySQLTable* Table = nullptr;
        while (!Query.Eof()) {
            const QString TableName = NullCheck(TLoadValue::FromField(Query.Field(1)), QString(), esBad,
                QStringLiteral("Index Table Name is null"))
                                          .toString();
            if (TableName != TableKey || TableKey.isNull()) {
                TableKey = TableName;
                Table = TableNamed(TableName);
                // Progress counts tables from 0; std::max keeps the total at 1 or more when no
                // table was loaded.
                if (CancelProcess(QStringLiteral("Loading Indexes"), Reached++, std::max(Total, 1)))
                    return false;
            }
            if (!Table) {
                Query.Next();
                continue;
            }
            const QString IndexName = NullCheck(TLoadValue::FromField(Query.Field(0)), QString(), esBad,
                QStringLiteral("Index Name is null"))
                                          .toString();
            const QString Style = NullCheck(TLoadValue::FromField(Query.Field(5)), QString(), esBad,
                QStringLiteral("Index Type is null"))
                                      .toString();
            const QString Comment = WithComments ? FieldText(Query, 7) : QString();
            // FULLTEXT indexes go to their own list and class; all other index types share
            // TMySQLIndex.
            const bool FullText = Style == QLatin1String("FULLTEXT");
            std::unique_ptr<TMySQLIndex> Index;
            std::unique_ptr<TMySQLFullTextIndex> FullTextIndex;
            if (FullText) {
                FullTextIndex = std::make_unique<TMySQLFullTextIndex>();
                FullTextIndex->IndexName = IndexName;
                FullTextIndex->OwnerName = Table->Name();
                FullTextIndex->IndexStyle = Style;
                FullTextIndex->Comment = Comment;
                FullTextIndex->InTable = Table;
            } else {
                Index = std::make_unique<TMySQLIndex>();
                Index->LeftBracket = QStringLiteral("`");
                Index->RightBracket = QStringLiteral("`");
                Index->SetIndexName(IndexName);
                Index->IndexStyle = Style;
                // PRIMARY by name marks the primary key and SPATIAL by type a spatial index;
                // BTREE, HASH and others are plain indexes.
                Index->IndexType = IndexName == QLatin1String("PRIMARY") ? itPrimary
                    : Style == QLatin1String("SPATIAL")                 ? itSpatial
                                                                        : itIndex;
                // NON_UNIQUE 0 means unique; a NULL value counts as 0 and so as unique.
                Index->IsUnique =
                    NullCheck(TLoadValue::FromField(Query.Field(4)), 0, esIgnore, QString()).toInt() == 0;
                Index->Comment = Comment;
                Index->InTableView = Table;
            }
            // The rows of this index, up to the next index or table.
            while (!Query.Eof() && FieldText(Query, 0) == IndexName && FieldText(Query, 1) == TableName) {
                const QString ColName = NullCheck(TLoadValue::FromField(Query.Field(2)), QString(), esBad,
                    QStringLiteral("Index Column Name is null"))
                                            .toString();
                const int ColPos = NullCheck(TLoadValue::FromField(Query.Field(3)), 0, esBad,
                    QStringLiteral("Index Column Position is null"))
                                       .toInt();
                // SUB_PART is the prefix length of a column indexed only in part, and empty when
                // the whole column is indexed.
                const QString Size = FieldText(Query, 6);
                if (FullText) {
                    auto Column = std::make_unique<TMySQLFullTextColumn>();
                    Column->ColName = ColName;
                    Column->ColPos = ColPos;
                    Column->Size = Size;
                    Column->FullTextIndex = FullTextIndex.get();
                    FullTextIndex->FullTextColumns()->Add(std::move(Column));
                } else {
                    auto Column = std::make_unique<TMySQLConstraintCol>();
                    Column->SetColName(ColName);
                    Column->SetColPos(ColPos);
                    Column->Size = Size;
                    Index->Columns()->Add(std::move(Column));
                }
                Query.Next();
            }
            if (FullText)
                Table->FullTextIndexes()->Add(std::move(FullTextIndex));
            else
                Table->Indexes()->Add(std::move(Index));
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Indexes"));
        return false;
    }
}

// Loads foreign keys from REFERENTIAL_CONSTRAINTS joined with KEY_COLUMN_USAGE, one row per key
// column, grouped by table and key. Before 5.1 the list is marked incomplete with a warning and
// the step still gives true. Keys of tables not loaded are skipped; keys whose referenced table is
// not loaded mark the list incomplete and raise an alert.
bool TMySQLLoad::LoadForeignKeys()
{
    // The catalog has the key tables from 5.1 on.
    if (ServerVersion() < svMy51) {
        AddAlert(QStringLiteral("Foreign keys are not loaded from MySQL servers before 5.1: their catalog does not "
                                "list them. Keys of the target are not compared."),
            esWarning, QStringLiteral("Foreign Key"));
        MySQLSchema().MarkListIncomplete(lkForeignKeys);
        return true;
    }
    try {
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        SetLines(Query, {QStringLiteral("select rc.CONSTRAINT_NAME, rc.CONSTRAINT_SCHEMA, rc.TABLE_NAME"),
                            QStringLiteral(",rc.UPDATE_RULE, rc.DELETE_RULE, rc.REFERENCED_TABLE_NAME"),
                            QStringLiteral(",cu.COLUMN_NAME, cu.ORDINAL_POSITION, cu.POSITION_IN_UNIQUE_CONSTRAINT"),
                            QStringLiteral(",cu.REFERENCED_TABLE_SCHEMA, cu.REFERENCED_COLUMN_NAME"),
                            QStringLiteral("from INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS rc"),
                            QStringLiteral("inner join INFORMATION_SCHEMA.KEY_COLUMN_USAGE cu"),
                            QStringLiteral("on rc.CONSTRAINT_NAME = cu.CONSTRAINT_NAME and rc.CONSTRAINT_SCHEMA = "
                                           "cu.CONSTRAINT_SCHEMA"),
                            QStringLiteral("where rc.CONSTRAINT_SCHEMA = ") + DatabaseLiteral(),
                            // The key's columns in their order: the catalog
                            // returns them in any order otherwise.
                            QStringLiteral("order by rc.TABLE_NAME, rc.CONSTRAINT_NAME, cu.ORDINAL_POSITION")});
        Query.Open();
        // With a schema filter set, a missing referenced table is reported as possibly filtered
        // out, as a warning rather than an esBad alert.
        const bool SchemaFilter = FConnectInfo && !FConnectInfo->SchemaToIncludeNames().isEmpty();
        while (!Query.Eof()) {
            const QString TableName = FieldText(Query, 2);
            const QString KeyName = NullCheck(TLoadValue::FromField(Query.Field(0)), QString(), esBad,
                QStringLiteral("KeyName is Null in ") + TableName)
                                        .toString();
            const QString RefSchema = FieldText(Query, 9);
            const QString RefTableName = FieldText(Query, 5);
            TMySQLTable* Table = TableNamed(TableName);
            // A key to a table of another database has no table here.
            TMySQLTable* RefTable = RefSchema == DatabaseName() ? TableNamed(RefTableName) : nullptr;
            // Reads the current row on each call and compares it with the table and key names of
            // the group's first row.
            const auto SameKey = [&] {
                return FieldText(Query, 2) == TableName && FieldText(Query, 0) == KeyName;
            };
            if (!Table) {
                while (!Query.Eof() && SameKey())
                    Query.Next();
                continue;
            }
            if (!RefTable) {
                // The key exists but is not in the schema: the target's copy
                // of it must not look like a key to drop.
                MySQLSchema().MarkListIncomplete(lkForeignKeys);
                if (SchemaFilter)
                    AddAlert(FormatInvariant(QStringLiteral("Foreign Key Reference %s has possibly been excluded due "
                                                            "to Schema filter. This FK is ignored."),
                                 KeyName),
                        esWarning, KeyName);
                else
                    AddAlert(QStringLiteral("The reference table could not be located for the ") + KeyName
                            + QStringLiteral(" foreign key"),
                        esBad, QStringLiteral("Foreign Key"));
                while (!Query.Eof() && SameKey())
                    Query.Next();
                continue;
            }
            auto Key = std::make_unique<TMySQLForeignKey>();
            Key->LeftBracket = QStringLiteral("`");
            Key->RightBracket = QStringLiteral("`");
            Key->KeyName = KeyName;
            Key->FKTable = Table;
            // Example: UPDATE_RULE CASCADE and DELETE_RULE NO ACTION give raCascade and raNone.
            Key->UpdateAction = ActionOf(FieldText(Query, 3));
            Key->DeleteAction = ActionOf(FieldText(Query, 4));
            Key->FKIndex.clear();
            Key->RefTable = RefTable;
            Key->RefTableID = RefTable->ID();
            while (!Query.Eof() && SameKey()) {
                const QString ColName = FieldText(Query, 6);
                const QString RefColName = FieldText(Query, 10);
                // A column is added only when the loaded table has it, so columns removed by the
                // column filter are left out of the key.
                if (Table->GetAColumn(ColName, false)) {
                    auto Column = std::make_unique<TMySQLConstraintCol>();
                    Column->SetColName(ColName);
                    Column->SetColPos(Query.Field(7).IsNull() ? 0 : Query.Field(7).AsInteger());
                    Key->Columns()->Add(std::move(Column));
                }
                if (RefTable->GetAColumn(RefColName, false)) {
                    auto Column = std::make_unique<TMySQLConstraintCol>();
                    Column->SetColName(RefColName);
                    // Referenced columns take POSITION_IN_UNIQUE_CONSTRAINT, their place in the
                    // referenced key; a NULL gives 0.
                    Column->SetColPos(Query.Field(8).IsNull() ? 0 : Query.Field(8).AsInteger());
                    Key->References()->Add(std::move(Column));
                }
                Query.Next();
            }
            Table->ForeignKeys()->Add(std::move(Key));
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& Error) {
        // A schema without its keys would have the comparison drop every key
        // of the target: the load fails instead.
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Foreign Key"));
        return false;
    }
}

// Records the CHECK constraints of loaded tables only as notes for a warning, not as objects to
// compare. Servers before MariaDB 10.2.1 or MySQL 8.0.16 skip the query. Names and clauses go to
// two lists that stay in step, so entry i of one belongs to entry i of the other.
bool TMySQLLoad::LoadCheckNotes()
{
    if (MySQLSchema().Tables()->Count() == 0)
        return true;
    try {
        // Called for its effect of asking for the version text again before ActualVersion is read.
        ServerVersion();
        const bool MariaDB = FConnect->IsMariaDB();
        const QVersionNumber Version = QVersionNumber::fromString(FConnect->ActualVersion());
        // Older servers have no CHECK constraints to keep.
        if (Version < (MariaDB ? QVersionNumber(10, 2, 1) : QVersionNumber(8, 0, 16)))
            return true;
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        // MySQL 8 names a check in its schema and keeps the table only in
        // TABLE_CONSTRAINTS; MariaDB names it in its table.
        const QStringList Lines = MariaDB
            ? QStringList{QStringLiteral("SELECT TABLE_NAME, CONSTRAINT_NAME, CHECK_CLAUSE"),
                  QStringLiteral("FROM INFORMATION_SCHEMA.CHECK_CONSTRAINTS"),
                  QStringLiteral("WHERE CONSTRAINT_SCHEMA = ") + DatabaseLiteral(),
                  QStringLiteral("ORDER BY TABLE_NAME, CONSTRAINT_NAME")}
            : QStringList{QStringLiteral("SELECT tc.TABLE_NAME, tc.CONSTRAINT_NAME, cc.CHECK_CLAUSE"),
                  QStringLiteral("FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS tc"),
                  QStringLiteral("JOIN INFORMATION_SCHEMA.CHECK_CONSTRAINTS cc"),
                  QStringLiteral("ON cc.CONSTRAINT_SCHEMA = tc.CONSTRAINT_SCHEMA AND cc.CONSTRAINT_NAME = "
                                 "tc.CONSTRAINT_NAME"),
                  QStringLiteral("WHERE tc.CONSTRAINT_TYPE = 'CHECK' AND tc.TABLE_SCHEMA = ") + DatabaseLiteral(),
                  QStringLiteral("ORDER BY tc.TABLE_NAME, tc.CONSTRAINT_NAME")};
        SetLines(Query, Lines);
        Query.Open();
        for (; !Query.Eof(); Query.Next()) {
            if (TMySQLTable* Table = TableNamed(FieldText(Query, 0))) {
                Table->UnheldCheckNames << FieldText(Query, 1);
                Table->UnheldCheckClauses << FieldText(Query, 2);
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Check Constraints"));
        return false;
    }
}

// Marks each loaded table that has at least one named partition, for the warning in
// AlertUnheldParts; servers before 5.1 skip the query.
bool TMySQLLoad::LoadPartitionNotes()
{
    if (MySQLSchema().Tables()->Count() == 0)
        return true;
    try {
        ServerVersion();
        // Partitioning came with 5.1.
        if (QVersionNumber::fromString(FConnect->ActualVersion()) < QVersionNumber(5, 1))
            return true;
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        SetLines(Query, {QStringLiteral("SELECT DISTINCT TABLE_NAME FROM INFORMATION_SCHEMA.PARTITIONS"),
                            QStringLiteral("WHERE PARTITION_NAME IS NOT NULL AND TABLE_SCHEMA = ") + DatabaseLiteral(),
                            QStringLiteral("ORDER BY TABLE_NAME")});
        Query.Open();
        for (; !Query.Eof(); Query.Next()) {
            if (TMySQLTable* Table = TableNamed(FieldText(Query, 0)))
                Table->UnheldPartitioning = true;
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Partitions"));
        return false;
    }
}

// One warning per table that has CHECK constraints or partitioning, naming both when both are
// there, e.g. "The table t1 has the CHECK constraints c1, c2 and partitioning, not compared or
// scripted: ...".
void TMySQLLoad::AlertUnheldParts()
{
    const TBaseList* Tables = MySQLSchema().Tables();
    for (int i = 0; i < Tables->Count(); ++i) {
        const auto* Table = Tables->ItemAs<TMySQLTable>(i);
        if (!Table || (Table->UnheldCheckNames.isEmpty() && !Table->UnheldPartitioning))
            continue;
        QStringList Parts;
        if (!Table->UnheldCheckNames.isEmpty())
            Parts << QStringLiteral("the CHECK constraints %1").arg(Table->UnheldCheckNames.join(QStringLiteral(", ")));
        if (Table->UnheldPartitioning)
            Parts << QStringLiteral("partitioning");
        AddAlert(QStringLiteral("The table %1 has %2, not compared or scripted: no script rebuilds the table or "
                                "drops a column they use")
                     .arg(Table->DisplayName(), Parts.join(QStringLiteral(" and "))),
            esWarning, Table->DisplayName());
    }
}

// Tables are sorted by name and owner, then by SortTables; views, procedures and functions by name
// and owner with their permissions and properties; users and roles by name alone. The result is
// true in every case.
bool TMySQLLoad::SortSchema()
{
    TMySQLSchema& Target = MySQLSchema();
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
    return true;
}
