/*
 * Loads views, stored procedures, numbered procedures and user functions from a SQL Server catalog
 * into the schema model. Each Load method builds a TKindLoad holding a SELECT over the catalog
 * views, joined to schemas, principals and both sql_modules and system_sql_modules, and passes
 * LoadKind a per-row lambda. That lambda makes a version-specific object, fills it from fixed
 * column positions and adds it to the schema's list, so the column indexes must follow the order
 * of the SELECT lines. LoadNumberedProcedures merges its rows into the procedure list that
 * LoadProcedures already filled. A requested stop-load makes a method return true without loading
 * anything.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/encrypted_definition.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/sqlserver/sql_version_sets.h"
#include "load/stop_load_names.h"
#include "model/list_kind.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_views.h"
#include "project/options/options.h"

#include <new>
#include <stdexcept>

namespace {

// Picks the view class for the server version: sv10 gets the 2008 class, sv11 through sv19 share
// the 2012 class, and the two Azure versions get their own classes. Any version not listed,
// including unknown ones, falls back to the 2005 class.
std::unique_ptr<TSQLView> NewView(TSQLServerVersion Version)
{
    switch (Version) {
    case sv10:
        return std::make_unique<TSQL2008View>();
    case sv11:
    case sv14:
    case sv16:
    case sv17:
    case sv19:
        return std::make_unique<TSQL2012View>();
    case svAZ:
        return std::make_unique<TSQLAzureView>();
    case svAZ12:
        return std::make_unique<TSQLAzure12View>();
    default:
        return std::make_unique<TSQL2005View>();
    }
}

// The two Azure versions are tested before the Since2014 set, so they never reach that set test.
// Plain svAZ gets the base procedure class.
std::unique_ptr<TSQLStoredProcedure> NewProcedure(TSQLServerVersion Version)
{
    if (Version == svAZ)
        return std::make_unique<TSQLStoredProcedure>();
    if (Version == svAZ12)
        return std::make_unique<TSQLAzureStoredProcedure>();
    if (InVersionSet(TVersionSet::Since2014, Version))
        return std::make_unique<TSQL2014StoredProcedure>();
    return std::make_unique<TSQL2005StoredProcedure>();
}

// Only versions in the OnPremises2008Up set get the 2008 function class, which lines up with the
// null_on_null_input column that LoadFunctions reads for the same set.
std::unique_ptr<TSQLUserFunction> NewFunction(TSQLServerVersion Version)
{
    if (InVersionSet(TVersionSet::OnPremises2008Up, Version))
        return std::make_unique<TSQL2008UserFunction>();
    return std::make_unique<TSQL2005UserFunction>();
}

// Maps the catalog type code, already trimmed by the caller, to a function kind. For example "IF"
// gives ftInline and "FN" gives ftScalar, while "TF" and any other text, even an empty one, gives
// ftTable.
TFunctionType FunctionTypeOf(const QString& Code)
{
    if (Code == QLatin1String("IF"))
        return ftInline;
    if (Code == QLatin1String("FN"))
        return ftScalar;
    return ftTable;
}

// The module's setting of column Index when the catalog has one; a NULL
// keeps the object's default.
void ReadSetting(const DbQuery& Query, int Index, bool& Setting)
{
    const DbField Field = Query.Field(Index);
    if (!Field.IsNull())
        Setting = Field.AsBoolean();
}

// Unlike ReadSetting, a NULL here becomes false rather than leaving the current value.
bool ReadFlag(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return !Field.IsNull() && Field.AsBoolean();
}

} // namespace

// A NULL or empty definition counts as encrypted, and Placeholder is called only in that case, so
// a costly placeholder such as the view column query runs only when needed. Otherwise FixDefName
// rewrites the header to the catalog owner and name. If that changed the text, a warning is raised
// before the corrected text is stored.
void TSQL2005Load::SetModuleDefinition(TComplexDefinition& Object, const DbQuery& Query, int Index,
                                       const std::function<QString()>& Placeholder)
{
    const DbField Field = Query.Field(Index);
    const QString Text = Field.IsNull() ? QString() : Field.AsString();
    if (Text.isEmpty()) {
        Object.Encrypted = true;
        Object.SetDefinition(Placeholder());
        return;
    }
    const QString Fixed = FixDefName(Text, Object.Owner(), Object.Name());
    if (Fixed != Text) {
        AddAlert(FormatInvariant(
                     QStringLiteral("%s was renamed without changing actual definition. This has been auto corrected."),
                     Object.Name()),
                 esWarning, QStringLiteral("Schema Generation"));
    }
    Object.SetDefinition(Fixed);
    Object.Encrypted = false;
}

// Returns false when the owner column has a value, so the caller goes on filling the object. On
// NULL it reports a bad value, marks the list incomplete and returns true, and the caller then
// drops the object without adding it.
bool TSQL2005Load::SkipOwnerless(const DbQuery& Query, int OwnerIndex, const QString& Name, const TBaseList& List)
{
    if (!Query.Field(OwnerIndex).IsNull())
        return false;
    // The object exists but cannot be placed: the list is not the whole
    // truth, and the comparison must not offer the other side's object of
    // that name for dropping.
    NullCheck(TLoadValue::Null(), QString(), esBad, FormatInvariant(QStringLiteral("Owner is Null in %s"), Name));
    SQLSchema().MarkListIncomplete(List);
    return true;
}

// Builds the placeholder for an encrypted view from its column names, looked up by object_id in
// sys.columns. NULL names are skipped. The inner scope lets the closer shut the query before the
// text is built.
QString TSQL2005Load::EncryptedViewDefinition(int ID, const QString& DisplayName)
{
    QStringList Names;
    {
        const std::unique_ptr<DbQuery> Columns = NewQuery();
        const TQueryCloser Closer(*Columns);
        Columns->SQL().Clear();
        Columns->SQL().Add(QStringLiteral("Select Name from sys.columns where object_id = ") + QString::number(ID));
        Columns->Open();
        for (; !Columns->Eof(); Columns->Next()) {
            const DbField Field = Columns->Field(0);
            if (!Field.IsNull())
                Names << Field.AsString();
        }
    }
    return EncryptedViewText(DisplayName, Names);
}

// Result columns, by index: 0 id, 1 name, 2 owner, 3 principal, 4 modify date, 5 quoted, 6 ansi
// nulls, 7 schema bound, 8 opaque metadata, 9 check option, 10 definition. Column 11 is the
// system-object flag added by SystemObjectColumnLines.
bool TSQL2005Load::LoadViews()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::View);
    // A stop-load request counts as success, so the rest of the load goes on.
    if (SQLConnect() && SQLConnect()->IsStopLoad(Kind.Kind))
        return true;
    const TSQLServerVersion Version = ServerVersion();
    Kind.Caption = QStringLiteral("Views");
    Kind.Progress = QStringLiteral("Loading Views");
    Kind.Total = 1;
    Kind.Select = {QStringLiteral("Select v.object_id, v.name, s.name as owner,"),
                   QStringLiteral("dp.name as principal, v.modify_date,"),
                   QStringLiteral("ISNULL(sm.uses_quoted_identifier, ssm.uses_quoted_identifier) as quoted,"),
                   QStringLiteral("ISNULL(sm.uses_ansi_nulls, ssm.uses_ansi_nulls) as ansi_nulls,"),
                   QStringLiteral("ISNULL(sm.is_schema_bound, ssm.is_schema_bound) as schema_bound,"),
                   QStringLiteral("v.has_opaque_metadata, v.with_check_option,"),
                   QStringLiteral("ISNULL(sm.definition, ssm.definition) as definition,")};
    Kind.Select << SystemObjectColumnLines(QStringLiteral("v"), true);
    Kind.Select << QStringLiteral("From sys.views v WITH (NOLOCK)") << QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)")
                << QStringLiteral("On v.schema_id = s.schema_id")
                << QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)")
                << QStringLiteral("On v.principal_id = dp.principal_id")
                << QStringLiteral("Left Join sys.sql_modules sm WITH (NOLOCK)")
                << QStringLiteral("On v.object_id = sm.object_id")
                << QStringLiteral("Left Join sys.system_sql_modules ssm WITH (NOLOCK)")
                << QStringLiteral("On v.object_id = ssm.object_id");
    const QStringList NotShipped = ShortNotShippedLines(QStringLiteral("v"), false);
    Kind.Select << NotShipped;
    Kind.NameColumn = QStringLiteral("v.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("view");
    // The view query has no WHERE of its own. If the not-shipped lines added none, the name filter
    // must open the clause with WHERE; otherwise it continues it with AND.
    Kind.FilterPrefix = NotShipped.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
    Kind.OrderBy = {QStringLiteral("Order By v.object_id")};

    const TKindResult Result = LoadKind(Kind, [this, Version](DbQuery& Query) {
        TSQLSvrBaseSchema& Target = SQLSchema();
        std::unique_ptr<TSQLView> View = NewView(Version);
        View->ParentSchema = &Target;
        View->SetHasExtDef(true);
        View->SetID(ReadInt(Query, 0, 0, esIgnore, QString()));
        View->SetName(ReadText(Query, 1, View->Name(), esBad,
                               FormatInvariant(QStringLiteral("Name is Null in View ID %d"), View->ID())));
        // Views with no schema are left out here, before the owner is read from column 2.
        if (SkipOwnerless(Query, 2, View->Name(), *Target.Views()))
            return;
        View->SetOwner(Query.Field(2).AsString());
        if (!Query.Field(3).IsNull())
            View->SetPrincipal(Query.Field(3).AsString());
        ReadModifiedDate(Query, 4, *View);
        ReadSetting(Query, 5, View->Quoted);
        ReadSetting(Query, 6, View->AnsiNulls);
        ReadSetting(Query, 7, View->SchemaBound);
        View->ViewMetadata = ReadFlag(Query, 8);
        View->WithCheck = ReadFlag(Query, 9);
        // A reference is kept because View is moved into the list at the end. The lambda uses it
        // only during the SetModuleDefinition call, while the object is still alive.
        TSQLView& Made = *View;
        SetModuleDefinition(Made, Query, 10,
                            [this, &Made] { return EncryptedViewDefinition(Made.ID(), Made.DisplayName()); });
        View->SetSystemObject(ReadFlag(Query, 11));
        View->Valid = true;
        // The ID is read before the move, which leaves View empty.
        const int ID = View->ID();
        Target.Views()->AddByID(ID, std::move(View));
    });
    if (!KindSucceeded(Result))
        return false;
    // CancelProcess returning true means the user cancelled, so the load reports failure.
    return !CancelProcess(QStringLiteral("Views Loaded"), 1, 1);
}

// Columns follow the view layout without schema bound and the two view flags: 7 is the definition,
// 8 is the system flag, and 9 is native compilation, which is selected only when Native is set.
bool TSQL2005Load::LoadProcedures()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::StoredProcedure);
    if (SQLConnect() && SQLConnect()->IsStopLoad(Kind.Kind))
        return true;
    const TSQLServerVersion Version = ServerVersion();
    const bool Native = InVersionSet(TVersionSet::Since2014, Version);
    Kind.Caption = QStringLiteral("Procedures");
    Kind.Progress = QStringLiteral("Loading Procedures");
    Kind.Total = 1;
    Kind.Select = {QStringLiteral("Select p.object_id, p.name, s.name as owner,"),
                   QStringLiteral("dp.name as principal, p.modify_date,"),
                   QStringLiteral("ISNULL(sm.uses_quoted_identifier, ssm.uses_quoted_identifier) as quoted,"),
                   QStringLiteral("ISNULL(sm.uses_ansi_nulls, ssm.uses_ansi_nulls) as ansi_nulls,"),
                   QStringLiteral("ISNULL(sm.definition, ssm.definition) as definition,")};
    Kind.Select << SystemObjectColumnLines(QStringLiteral("p"), false);
    if (Native)
        Kind.Select << QStringLiteral(", sm.uses_native_compilation");
    // LoadSystemDatabases picks sys.objects over sys.all_objects; the joins and the type filter
    // stay the same either way.
    Kind.Select << (LoadSystemDatabases() ? QStringLiteral("From sys.objects p WITH (NOLOCK)")
                                          : QStringLiteral("From sys.all_objects p WITH (NOLOCK)"))
                << QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)") << QStringLiteral("On p.schema_id = s.schema_id")
                << QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)")
                << QStringLiteral("On p.principal_id = dp.principal_id")
                << QStringLiteral("Left Join sys.sql_modules sm WITH (NOLOCK)")
                << QStringLiteral("On p.object_id = sm.object_id")
                << QStringLiteral("Left Join sys.system_sql_modules ssm WITH (NOLOCK)")
                << QStringLiteral("On p.object_id = ssm.object_id") << QStringLiteral("Where p.type = N'P'");
    Kind.Select << NotShippedFilterLines(QStringLiteral("p"));
    Kind.NameColumn = QStringLiteral("p.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("stored procedure");
    Kind.FilterPrefix = QStringLiteral(" AND ");
    const TBaseTableOptions* Tables = LoadOptions() ? LoadOptions()->GetTableOptions() : nullptr;
    // These lines start with AND and come before the Order By line, so they extend the p.type
    // filter and leave out procedures whose names match the two replication patterns.
    if (Tables && Tables->IgnoreReplicationSettings) {
        Kind.OrderBy << QStringLiteral(" AND p.name NOT like 'sp_MScft%'")
                     << QStringLiteral(" AND p.name NOT like 'sp_MSsync%'");
    }
    Kind.OrderBy << QStringLiteral("Order By p.object_id");

    const TKindResult Result = LoadKind(Kind, [this, Version, Native](DbQuery& Query) {
        TSQLSvrBaseSchema& Target = SQLSchema();
        std::unique_ptr<TSQLStoredProcedure> Procedure = NewProcedure(Version);
        Procedure->ParentSchema = &Target;
        Procedure->SetHasExtDef(true);
        Procedure->ProcedureType = ptSQL;
        Procedure->SetID(ReadInt(Query, 0, 0, esIgnore, QString()));
        Procedure->SetName(
            ReadText(Query, 1, Procedure->Name(), esBad,
                     FormatInvariant(QStringLiteral("Name is Null in Stored Procedures ID %d"), Procedure->ID())));
        if (SkipOwnerless(Query, 2, Procedure->Name(), *Target.Procedures()))
            return;
        Procedure->SetOwner(Query.Field(2).AsString());
        if (!Query.Field(3).IsNull())
            Procedure->SetPrincipal(Query.Field(3).AsString());
        ReadModifiedDate(Query, 4, *Procedure);
        ReadSetting(Query, 5, Procedure->Quoted);
        ReadSetting(Query, 6, Procedure->AnsiNulls);
        SetModuleDefinition(*Procedure, Query, 7, [] { return QStringLiteral("-- Procedure is Encrypted"); });
        Procedure->SetSystemObject(ReadFlag(Query, 8));
        // Column 9 exists only when the native-compilation line was added, so this read is tied to
        // the same flag.
        if (Native)
            Procedure->NativeCompile = ReadFlag(Query, 9);
        // Procedures are added with Add, not with the AddByID used for views.
        Target.Procedures()->Add(std::move(Procedure));
    });
    if (!KindSucceeded(Result))
        return false;
    return !CancelProcess(QStringLiteral("Procedures Loaded"), 1, 1);
}

// Azure servers skip this step and report success. The rows come grouped by parent object_id and
// in procedure-number order.
bool TSQL2005Load::LoadNumberedProcedures()
{
    if (InVersionSet(TVersionSet::Azure, ServerVersion()))
        return true;
    const QString Caption = QStringLiteral("Numbered Procedures");
    DbQuery* Query = nullptr;
    try {
        Query = &Q();
        const TQueryCloser Closer(*Query);
        Query->Close();
        SetLines(*Query, {QStringLiteral("Select np.object_id, np.procedure_number, np.definition"),
                          QStringLiteral("From sys.numbered_procedures np WITH (NOLOCK)"),
                          QStringLiteral("Order By np.object_id, np.procedure_number")});
        // The inner handler covers only a failed Open. Out-of-memory and logic errors are
        // rethrown, and any other error is turned into an alert. The result is that the numbered
        // list is marked incomplete and true is returned, so the load carries on.
        try {
            Query->Open();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::logic_error&) {
            throw;
        } catch (const std::exception& Error) {
            // The procedures stay, but without their numbered siblings a
            // script would drop and create them as single procedures.
            AddAlert(LoadFailureText(Error), esBad, Caption);
            SQLSchema().MarkListIncomplete(lkNumberedProcedures);
            return true;
        }
        return MergeByParentID(*Query, 0, *SQLSchema().Procedures(), QStringLiteral("Loading Numbered Procedures"),
                               [](TBaseObject& Parent, DbQuery& Row) {
                                   // Rows whose parent is not a stored procedure are ignored.
                                   auto* Procedure = dynamic_cast<TSQLStoredProcedure*>(&Parent);
                                   if (!Procedure)
                                       return;
                                   const DbField Text = Row.Field(2);
                                   // A NULL number is stored as 0 and a NULL definition as an
                                   // empty string. Any parent that gets at least one row switches
                                   // to ptNumbered.
                                   const int Number = Row.Field(1).IsNull() ? 0 : Row.Field(1).AsInteger();
                                   Procedure->AddNumberedProcedure(Number, Text.IsNull() ? QString() : Text.AsString());
                                   Procedure->ProcedureType = ptNumbered;
                               });
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        // Errors outside the Open call, for example from the merge, fail this step, while memory
        // and logic errors still propagate.
        AddAlert(LoadFailureText(Error), esBad, Caption);
        return false;
    }
}

// Column layout: 0 id through 4 modify date as for views, then 5 quoted, 6 ansi nulls, 7 schema
// bound, 8 definition, 9 f.type and 10 the system flag. Column 11, null_on_null_input, is present
// only for versions in the OnPremises2008Up set.
bool TSQL2005Load::LoadFunctions()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Function);
    if (SQLConnect() && SQLConnect()->IsStopLoad(Kind.Kind))
        return true;
    const TSQLServerVersion Version = ServerVersion();
    const bool NullInput = InVersionSet(TVersionSet::OnPremises2008Up, Version);
    Kind.Caption = QStringLiteral("Functions");
    Kind.Progress = QStringLiteral("Loading Functions");
    Kind.Total = 1;
    Kind.Select = {QStringLiteral("Select f.object_id, f.name, s.name as owner,"),
                   QStringLiteral("dp.name as principal, f.modify_date,"),
                   QStringLiteral("ISNULL(sm.uses_quoted_identifier, ssm.uses_quoted_identifier) as quoted,"),
                   QStringLiteral("ISNULL(sm.uses_ansi_nulls, ssm.uses_ansi_nulls) as ansi_nulls,"),
                   QStringLiteral("ISNULL(sm.is_schema_bound, ssm.is_schema_bound) as schema_bound,"),
                   QStringLiteral("ISNULL(sm.definition, ssm.definition) as definition, f.type,")};
    Kind.Select << SystemObjectColumnLines(QStringLiteral("f"), false);
    if (NullInput)
        Kind.Select << QStringLiteral(", ISNULL(sm.null_on_null_input, ssm.null_on_null_input) as null_on_null_input");
    Kind.Select << QStringLiteral("From sys.all_objects f WITH (NOLOCK)") << QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)")
                << QStringLiteral("On f.schema_id = s.schema_id")
                << QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)")
                << QStringLiteral("On f.principal_id = dp.principal_id")
                << QStringLiteral("Left Join sys.sql_modules sm WITH (NOLOCK)")
                << QStringLiteral("On f.object_id = sm.object_id")
                << QStringLiteral("Left Join sys.system_sql_modules ssm WITH (NOLOCK)")
                << QStringLiteral("On f.object_id = ssm.object_id")
                << QStringLiteral("Where f.type in (N'TF', N'FN', N'IF')");
    Kind.NameColumn = QStringLiteral("f.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("function");
    Kind.FilterPrefix = QStringLiteral(" AND ");
    // For functions the not-shipped filter goes after the name filter, in OrderBy, whereas
    // procedures put it in Select.
    Kind.OrderBy << NotShippedFilterLines(QStringLiteral("f")) << QStringLiteral("Order By f.object_id");

    const TKindResult Result = LoadKind(Kind, [this, Version, NullInput](DbQuery& Query) {
        TSQLSvrBaseSchema& Target = SQLSchema();
        std::unique_ptr<TSQLUserFunction> Function = NewFunction(Version);
        Function->ParentSchema = &Target;
        Function->SetHasExtDef(true);
        Function->SetID(ReadInt(Query, 0, 0, esIgnore, QString()));
        Function->SetName(ReadText(Query, 1, Function->Name(), esBad,
                                   FormatInvariant(QStringLiteral("Name is Null in User function ID %d"), Function->ID())));
        // Unlike views and procedures, a NULL owner is reported but the function is still added,
        // with an empty owner, and the list is not marked incomplete.
        Function->SetOwner(ReadText(Query, 2, QString(), esBad,
                                    FormatInvariant(QStringLiteral("Owner is Null in %s"), Function->Name())));
        Function->SetPrincipal(ReadText(Query, 3, QString(), esIgnore, QString()));
        ReadModifiedDate(Query, 4, *Function);
        // These settings use ReadFlag, so a NULL reads as false instead of keeping the object's
        // default as ReadSetting does for views and procedures.
        Function->Quoted = ReadFlag(Query, 5);
        Function->AnsiNulls = ReadFlag(Query, 6);
        Function->SchemaBound = ReadFlag(Query, 7);
        SetModuleDefinition(*Function, Query, 8, [] { return QStringLiteral("-- Function is encrypted"); });
        // The type code is trimmed before mapping, so the match does not depend on padding around
        // the code.
        Function->FunctionType = FunctionTypeOf(ReadText(Query, 9, QString(), esIgnore, QString()).trimmed());
        Function->SetSystemObject(ReadFlag(Query, 10));
        if (NullInput)
            Function->NullOnNullInput = ReadFlag(Query, 11);
        Target.Functions()->Add(std::move(Function));
    });
    if (!KindSucceeded(Result))
        return false;
    return !CancelProcess(QStringLiteral("Functions Loaded"), 1, 1);
}
