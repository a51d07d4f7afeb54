/*
 * Reads a SQL Server catalog into the schema model through a SQL Server physical connection.
 * TSQLLoad holds that connection as FSQLConnect, which is null when the connection is of another
 * kind. Members that need it either check it or go through RequireSQLConnect, which throws.
 * LoadGroupedKind loads each object kind: it can count rows first, then runs the select with the
 * connection's filter and order, passing each row to a callback and reporting progress.
 * MergeByParentID attaches child rows to their parents. After loading, SortSchema orders the
 * schema's lists, and ConvertSchemaClass can replace the schema with the class of another server
 * level.
 */
#include "load/sqlserver/sql_load.h"

#include "core/class_registry.h"
#include "core/date_time.h"
#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/sqlserver/schema_script_manager.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/general_definition.h"
#include "model/sqlserver/sql_schema.h"
#include "project/options/options.h"
#include "project/persist/property_copier.h"
#include "project/server_connections.h"

#include <QDateTime>

#include <array>
#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

const QString WrongConnectionText = QStringLiteral(
    "The connection is not a type that is expected. Following an error of this type we recommed either check for "
    "updates or reinstall.");

} // namespace

void SetLines(DbQuery& Query, const QStringList& Lines)
{
    Query.SQL().Clear();
    for (const QString& Line : Lines)
        Query.SQL().Add(Line);
}

// Reads a NULL as 0 without going through NullCheck, unlike ReadInt.
int RowInt(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return Field.IsNull() ? 0 : Field.AsInteger();
}

// Linear scan that skips items that are not TBaseObject. When IDs repeat, the earliest match wins;
// when none matches, the result is nullptr.
TBaseObject* FindByID(const TBaseList& List, int ID)
{
    for (int I = 0; I < List.Count(); ++I) {
        if (auto* Object = List.ItemAs<TBaseObject>(I); Object && Object->ID() == ID)
            return Object;
    }
    return nullptr;
}

// A NULL or invalid date leaves the object unchanged. Out-of-memory and logic errors propagate,
// while any other standard exception from reading the field is dropped.
void ReadModifiedDate(const DbQuery& Query, int Index, TBaseObject& Object)
{
    try {
        const DbField Field = Query.Field(Index);
        if (Field.IsNull())
            return;
        const QDateTime Modified = Field.AsDateTime();
        if (Modified.isValid())
            Object.SetModified(DateTimeFrom(Modified));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception&) {
        // The date only informs; the object stays without one.
    }
}

// sv7, sv8, sv9, svAZ and svNA fall to the default and give false.
bool IsTableTypeServer(TSQLServerVersion Version)
{
    switch (Version) {
    case sv10:
    case svAZ12:
    case sv11:
    case sv14:
    case sv16:
    case sv17:
    case sv19:
        return true;
    default:
        return false;
    }
}

// Matches on ColPos rather than on the list index, because the list order can differ from column
// positions once columns are sorted by name.
TColumn* ColumnAtPos(const TBaseTable& Table, int ColPos)
{
    const TBaseList& Columns = *Table.Columns();
    for (int Index = 0; Index < Columns.Count(); ++Index) {
        auto* Column = Columns.ItemAs<TColumn>(Index);
        if (Column && Column->ColPos() == ColPos)
            return Column;
    }
    return nullptr;
}

// Joins owner and name with a dot, passing each through QuoteWith with "[" as the quote character.
QString DefaultReference(const QString& Owner, const QString& Name)
{
    return QuoteWith(Owner, QLatin1Char('[')) + QLatin1Char('.') + QuoteWith(Name, QLatin1Char('['));
}

// Uses the program's own message for ESqlqrxError; for other exceptions it falls back to what(),
// read as UTF-8.
QString LoadFailureText(const std::exception& Error)
{
    if (const auto* Own = dynamic_cast<const ESqlqrxError*>(&Error))
        return Own->Message();
    return QString::fromUtf8(Error.what());
}

TSQLLoad::TSQLLoad(TBasePhysicalConnect* APhysicalConnect)
    : TLoad(APhysicalConnect)
    , FSQLConnect(dynamic_cast<TSQLPhysicalConnect*>(APhysicalConnect))
{
    SetErrorMsg(QString());
}

TSQLLoad::~TSQLLoad() = default;

bool TSQLLoad::GetIsSupported() const
{
    return FSQLConnect && FSQLConnect->IsSupported();
}

TSQLPhysicalConnect& TSQLLoad::RequireSQLConnect() const
{
    if (!FSQLConnect)
        throw ESqlqrxError(WrongConnectionText);
    return *FSQLConnect;
}

DbConnection* TSQLLoad::DB() const
{
    return FSQLConnect ? &FSQLConnect->DB() : nullptr;
}

TSQLServerVersion TSQLLoad::ServerVersion() const
{
    return FSQLConnect ? FSQLConnect->ServerVersion() : svNA;
}

// Only SQL Server load options carry SlowConnection; any other options object, or none, counts as
// not asked.
bool TSQLLoad::SlowConnectionAsked() const
{
    if (!LoadOptions())
        return false;
    const auto* Options = dynamic_cast<const TSQLSvrLoadOptions*>(LoadOptions()->LoadOptions());
    return Options && Options->SlowConnection;
}

// Returns the connection's shared query. While a slow connection is asked, every call marks the
// connection info as slow and reconfigures that query again.
DbQuery& TSQLLoad::Q()
{
    TSQLPhysicalConnect& Connect = RequireSQLConnect();
    DbQuery& Query = Connect.Q();
    if (SlowConnectionAsked()) {
        if (TBaseConnection* Info = Connect.ConnectInfo())
            Info->FIsSlowConnect = true;
        Connect.ReConfigSlow(Query);
    }
    return Query;
}

// Unlike Q(), this returns a separate query owned by the caller. A null result from the connection
// raises the wrong-connection error.
std::unique_ptr<DbQuery> TSQLLoad::NewQuery()
{
    std::unique_ptr<DbQuery> Made = RequireSQLConnect().CreateQuery();
    if (!Made)
        throw ESqlqrxError(WrongConnectionText);
    return Made;
}

// A null argument returns false without an alert. A connection of the wrong kind, or a failed
// open, sets ErrorMsg and adds a fatal alert. The slow flag is set before the open.
bool TSQLLoad::OpenConnection(TBaseConnection* Connect)
{
    if (!Connect)
        return false;
    auto* SQLConnection = dynamic_cast<TSQLConnection*>(Connect);
    if (!SQLConnection || !FSQLConnect) {
        SetErrorMsg(WrongConnectionText);
        AddAlert(ErrorMsg(), esFatal, QString());
        return false;
    }
    if (SlowConnectionAsked())
        SQLConnection->FIsSlowConnect = true;
    const bool Result = FSQLConnect->OpenConnection(SQLConnection);
    if (!Result) {
        SetErrorMsg(FSQLConnect->ErrorMsg());
        AddAlert(ErrorMsg(), esFatal, QString());
    }
    return Result;
}

// Without a SQL connection this falls back to the base close. Failures other than out-of-memory
// and logic errors become an internal alert and a false result.
bool TSQLLoad::CloseConnection()
{
    try {
        return FSQLConnect ? FSQLConnect->CloseConnection() : TLoad::CloseConnection();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        SetErrorMsg(FormatInvariant(QStringLiteral("Failure during Load Close|Error : %s"), LoadFailureText(Error)));
        AddAlert(ErrorMsg(), esInternal, QString());
        return false;
    }
}

// The manager is created before the options check, so a missing options object throws after
// creation; the unique_ptr frees the manager either way. Owner changes are ignored only when
// compare options exist and set No_Owner_Change.
bool TSQLLoad::FillSchemaDefs(TSchema* ASchema, TOptions* ALoadOptions, TMapList* AMapList)
{
    if (!ASchema)
        throw ESqlqrxError(QStringLiteral("No schema to fill the definitions of"));
    const std::unique_ptr<TLoadScriptManager> Manager = CreateSQLScriptManager(*ASchema);
    if (!ALoadOptions)
        throw ESqlqrxError(QStringLiteral("No options set for loader"));
    PrepareDefinitionManager(*Manager, ALoadOptions, AMapList);
    const TBaseCompareOptions* Compare = ALoadOptions->GetCompareOptions();
    Manager->FillDefinitions(ASchema, Compare && Compare->No_Owner_Change);
    return true;
}

// Sets the manager up for compare scripts, with comments, GO lines, extended output, properties
// and additional objects all switched off. When no script options are set, it uses the internal
// script options instead.
void TSQLLoad::PrepareDefinitionManager(TLoadScriptManager& Manager, TOptions* ALoadOptions, TMapList* AMapList)
{
    Manager.SetOptions(ALoadOptions);
    Manager.SetMapList(AMapList);
    TScriptOptions* ScriptOptions = ALoadOptions->GetScriptOptions();
    if (!ScriptOptions)
        ScriptOptions = ALoadOptions->InternalScriptOptions();
    if (ScriptOptions) {
        ScriptOptions->AddComments = false;
        ScriptOptions->AddGO = false;
    }
    Manager.ShowExtended = false;
    Manager.ShowProperties = false;
    Manager.IncludeAddionalObjects = false;
    Manager.GenScriptMode = gsmCompare;
    Manager.ScriptHintMode = hmNone;
}

// Passes the field, default, severity and message to NullCheck, which chooses the value returned.
QVariant TSQLLoad::CheckedValue(const DbQuery& Query, int Index, const QVariant& Default, TErrorState State,
                                const QString& Msg)
{
    return NullCheck(TLoadValue::FromField(Query.Field(Index)), Default, State, Msg);
}

// Only a NULL goes through NullCheck; a present value is read directly. ReadText and ReadBool
// follow the same pattern.
int TSQLLoad::ReadInt(const DbQuery& Query, int Index, int Default, TErrorState State, const QString& Msg)
{
    const DbField Field = Query.Field(Index);
    if (Field.IsNull())
        return NullCheck(TLoadValue::Null(), Default, State, Msg).toInt();
    return Field.AsInteger();
}

QString TSQLLoad::ReadText(const DbQuery& Query, int Index, const QString& Default, TErrorState State,
                           const QString& Msg)
{
    const DbField Field = Query.Field(Index);
    if (Field.IsNull())
        return NullCheck(TLoadValue::Null(), Default, State, Msg).toString();
    return Field.AsString();
}

bool TSQLLoad::ReadBool(const DbQuery& Query, int Index, bool Default, TErrorState State, const QString& Msg)
{
    const DbField Field = Query.Field(Index);
    if (Field.IsNull())
        return NullCheck(TLoadValue::Null(), Default, State, Msg).toBool();
    return Field.AsBoolean();
}

bool TSQLLoad::LoadSystemDatabases() const
{
    const TSQLConnection* Connection = FSQLConnect ? FSQLConnect->LocalConnectInfo() : nullptr;
    return Connection && Connection->LoadSystemDatabases;
}

// Reads the current row of the shared query: ID from column 0, name from 1, owner from 2. For code
// objects, Quoted and AnsiNulls come from columns 3 and 4 and are true only for the value 1. A
// SystemColumn of 0 or less means there is no system flag. A read failure returns false, except
// for out-of-memory and logic errors, which propagate.
bool TSQLLoad::FillObjectHeader(TBaseObject* AObject, const QString& ObjType, int SystemColumn)
{
    try {
        const DbQuery& Query = Q();
        AObject->SetID(Query.Field(0).AsInteger());
        const QString Name = CheckedValue(Query, 1, QString(), esBad,
                                          FormatInvariant(QStringLiteral("Name is Null for a %s"), ObjType))
                                 .toString();
        AObject->SetName(Name);
        AObject->SetOwner(CheckedValue(Query, 2, QString(), esBad,
                                       FormatInvariant(QStringLiteral("Owner is Null for %s %s"), ObjType, Name))
                              .toString());
        if (auto* Definition = dynamic_cast<TBaseDefinition*>(AObject))
            Definition->SetDefinition(QString());
        if (SystemColumn > 0)
            AObject->SetSystemObject(Query.Field(SystemColumn).AsInteger() == 1);
        if (auto* Code = dynamic_cast<TComplexDefinition*>(AObject)) {
            Code->Quoted = Query.Field(3).AsInteger() == 1;
            Code->AnsiNulls = Query.Field(4).AsInteger() == 1;
            Code->Encrypted = false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

// Wraps a row reader so that every row counts as read.
TKindResult TSQLLoad::LoadKind(const TKindLoad& Kind, const std::function<void(DbQuery& Query)>& ReadRow)
{
    return LoadGroupedKind(Kind, [&ReadRow](DbQuery& Query) {
        ReadRow(Query);
        return true;
    });
}

// Returns Skipped when the connection has stopped this kind. With Count lines, it runs the count
// first, reports the result through CountRead, and returns Empty on zero without running the
// select. A negative Kind.Total takes the count as the progress total. Other failures add a bad
// alert under the caption and return Failed.
TKindResult TSQLLoad::LoadGroupedKind(const TKindLoad& Kind, const std::function<bool(DbQuery& Query)>& ReadRow)
{
    if (!Kind.Kind.isEmpty() && FSQLConnect && FSQLConnect->IsStopLoad(Kind.Kind))
        return TKindResult::Skipped;
    DbQuery* Query = nullptr;
    try {
        Query = &Q();
        const TQueryCloser Closer(*Query);
        Query->Close();
        int Total = Kind.Total < 0 ? 0 : Kind.Total;
        if (!Kind.Count.isEmpty()) {
            SetLines(*Query, Kind.Count);
            Query->Open();
            const int Count = CheckedValue(*Query, 0, 0, esBad, QStringLiteral("Count is Null in ") + Kind.Caption)
                                  .toInt();
            Query->Close();
            if (Kind.CountRead)
                *Kind.CountRead = Count;
            if (Count == 0)
                return TKindResult::Empty;
            if (Kind.Total < 0)
                Total = Count;
        }
        SetLines(*Query, Kind.Select);
        // The filter goes after the select lines and before the OrderBy lines, so the order lines
        // stay last.
        if (!Kind.NameColumn.isEmpty()) {
            const QString Filter = FSQLConnect->GetObjFilterQuery(Kind.NameColumn, Kind.SchemaColumn, Kind.ListName);
            if (!Filter.isEmpty())
                Query->SQL().Add(Kind.FilterPrefix + Filter);
        }
        for (const QString& Line : Kind.OrderBy)
            Query->SQL().Add(Line);
        Query->Open();
        // Row starts at FirstRow and advances only when ReadRow returns true, so a row merged into
        // an earlier object is not counted. With Cadence 10, cancellation is checked at Row 0, 10
        // and 20.
        for (int Row = Kind.FirstRow; !Query->Eof();) {
            if (Row % Kind.Cadence == 0 && CancelProcess(Kind.Progress, Row, Total))
                return TKindResult::Stopped;
            if (ReadRow(*Query))
                ++Row;
            Query->Next();
        }
        return TKindResult::Done;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, Kind.Caption);
        return TKindResult::Failed;
    }
}

// List and query must both be in ascending parent ID, and a NULL parent reads as 0. For list IDs 3
// and 5 with row parents 2, 3, 3, 5, 6, the row for 2 is skipped, two rows go to 3 and one to 5,
// and the row for 6 stays unread. Returns false only when cancelled.
bool TSQLLoad::MergeByParentID(DbQuery& Query, int ParentColumn, const TBaseList& List, const QString& Progress,
                               const std::function<void(TBaseObject& Parent, DbQuery& Query)>& AddRow)
{
    const auto ParentOf = [&Query, ParentColumn] {
        const DbField Field = Query.Field(ParentColumn);
        return Field.IsNull() ? 0 : Field.AsInteger();
    };
    for (int Index = 0; Index < List.Count(); ++Index) {
        if (Index % 2 == 0 && CancelProcess(Progress, Index, 1))
            return false;
        if (Query.Eof())
            break;
        auto* Parent = List.ItemAs<TBaseObject>(Index);
        if (!Parent)
            continue;
        while (!Query.Eof() && ParentOf() < Parent->ID())
            Query.Next();
        while (!Query.Eof() && ParentOf() == Parent->ID()) {
            AddRow(*Parent, Query);
            Query.Next();
        }
    }
    return true;
}

// Throws when no schema is held or the held schema is not a SQL Server schema.
TSQLSvrBaseSchema& TSQLLoad::SQLSchema() const
{
    auto* Result = dynamic_cast<TSQLSvrBaseSchema*>(Schema());
    if (!Result)
        throw ESqlqrxError(QStringLiteral("The loader holds no SQL Server schema"));
    return *Result;
}

// SortColsByName is set from the table options before the tables are sorted. Each list's
// permissions and properties are sorted after the list itself.
bool TSQLLoad::SortSchema()
{
    TSQLSvrBaseSchema& Target = SQLSchema();
    const TBaseTableOptions* Tables = LoadOptions() ? LoadOptions()->GetTableOptions() : nullptr;
    Target.SortColsByName = Tables && Tables->SortColumnsBy == scColumnName;

    Target.Catalogs()->SortNameList();
    Target.Diagrams()->SortNameList();
    Target.Tables()->SortNameOwnerList();
    Target.SortTables();
    Target.Views()->SortNameOwnerList();
    Target.SortViews();
    TBaseSchema::SortPermsAndProps(Target.Views());
    Target.SortProcedures();
    TBaseSchema::SortPermsAndProps(Target.Procedures());
    for (TBaseList* List : {Target.Functions(), Target.Defaults(), Target.Rules(), Target.UDTs()}) {
        List->SortNameOwnerList();
        TBaseSchema::SortPermsAndProps(List);
    }
    for (TBaseList* List : {Target.Users(), Target.Roles()}) {
        List->SortNameList();
        TBaseSchema::SortPermsAndProps(List);
    }
    return true;
}

// Linear search of the fixed table; an ID that is not listed returns an empty string.
QString TSQLLoad::ExternalGetTypeName(int TypeID)
{
    static const std::array<std::pair<int, const char*>, 34> Names{{
        {34, "image"},       {35, "text"},           {36, "uniqueidentifier"}, {40, "date"},
        {41, "time"},        {42, "datetime2"},      {43, "datetimeoffset"},   {48, "tinyint"},
        {52, "smallint"},    {56, "int"},            {58, "smalldatetime"},    {59, "real"},
        {60, "money"},       {61, "datetime"},       {62, "float"},            {98, "sql_variant"},
        {99, "ntext"},       {104, "bit"},           {106, "decimal"},         {108, "numeric"},
        {122, "smallmoney"}, {127, "bigint"},        {128, "hierarchyid"},     {129, "geometry"},
        {130, "geography"},  {165, "varbinary"},     {167, "varchar"},         {173, "binary"},
        {175, "char"},       {189, "timestamp"},     {231, "nvarchar"},        {239, "nchar"},
        {241, "xml"},        {256, "sysname"},
    }};
    for (const auto& [ID, Name] : Names) {
        if (ID == TypeID)
            return QString::fromLatin1(Name);
    }
    return QString();
}

// svNA, sv7 and sv8 give no class name, so ConvertSchemaClass leaves the schema as it is.
QString TSQLLoad::SchemaClassName(TSQLServerVersion Level)
{
    switch (Level) {
    case svNA:
    case sv7:
    case sv8:
        return QString();
    case sv9:
        return QStringLiteral("TSQL2005Schema");
    case svAZ:
        return QStringLiteral("TSQLAzureSchema");
    case sv10:
        return QStringLiteral("TSQL2008Schema");
    case svAZ12:
        return QStringLiteral("TSQLAzure12Schema");
    case sv11:
        return QStringLiteral("TSQL2012Schema");
    case sv14:
        return QStringLiteral("TSQL2014Schema");
    // The classes a full load of the level builds (NewSchemaFor), so that a
    // converted source and a loaded one compare and script alike.
    case sv16:
        return QStringLiteral("TSQL2016Schema");
    case sv17:
        return QStringLiteral("TSQL2017Schema");
    case sv19:
        return QStringLiteral("TSQL2019Schema");
    }
    return QString();
}

// Replaces the held schema with a new instance of the registered class for Level. It copies the
// compat mode, published properties and alerts from the old schema, and throws if the class is
// unregistered or is not a schema.
void TSQLLoad::ConvertSchemaClass(TSQLServerVersion Level)
{
    const QString ClassName = SchemaClassName(Level);
    if (ClassName.isEmpty() || !Schema())
        return;
    const TClassInfo* Class = TClassRegistry::Find(ClassName);
    if (!Class)
        throw ESqlqrxError(FormatInvariant(QStringLiteral("The schema class %s is not registered"), ClassName));
    std::unique_ptr<TPersistent> Made = Class->CreateInstance();
    auto* NewSchema = dynamic_cast<TSchema*>(Made.get());
    if (!NewSchema)
        throw ESqlqrxError(FormatInvariant(QStringLiteral("The class %s makes no schema"), ClassName));
    // Ownership passes to a TSchema pointer once the cast has succeeded, so a throw during the
    // copying below still frees the new object.
    Made.release();
    std::unique_ptr<TSchema> Converted(NewSchema);
    const TSchema* Old = Schema();
    Converted->InCompatMode = Old->InCompatMode;
    ConvertPublishedProperties(Old, Converted.get(), Old->InCompatMode, Old->FuncMapList);
    Converted->SchemaAlerts()->AddList(Old->SchemaAlerts());
    // SetSchema comes last, after every read from Old.
    SetSchema(std::move(Converted));
}
