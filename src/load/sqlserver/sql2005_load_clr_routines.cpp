/*
 * Loads the CLR stored procedures, scalar and table functions and aggregates of a SQL Server
 * database, with their parameters and, for table functions, their result columns. The main
 * statement runs through LoadKind in object ID order, and on its first row two more statements
 * open, one for parameters and one for table columns, both ordered by object ID as well. Each
 * routine row advances those queries with SeekRoutine, merging their rows onto the routine just
 * made. Shared readers turn parameter and column rows into TSQLParamColumn objects, relying on the
 * two secondary statements keeping the type fields at the same positions.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "core/sql_literals.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/sqlserver/sql_version_sets.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_schema.h"

namespace {

// Positions in the main statement.
enum TRoutinePos {
    crObjectID,
    crName,
    crOwner,
    crPrincipal,
    crModified,
    crType,
    crAssembly,
    crAssemblyClass,
    crAssemblyMethod,
    crNullOnNullInput,
    crExecuteAs,
    // The shipped flag, placed by SystemObjectColumnLines after execute_as.
    crShipped,
};

// Positions in the parameter statement.
enum TParameterPos {
    cpObjectID,
    cpName,
    cpTypeID,
    cpSystemType,
    cpMaxLength,
    cpPrecision,
    cpScale,
    cpOutput,
    cpDefault,
    cpTypeOwner,
    cpTypeName,
    // Present only on servers other than 2005, and read only under the same version test.
    cpReadOnly,
};

// Positions in the table column statement.
enum TTableColumnPos {
    // Positions 2 to 6 equal those of TParameterPos, so ReadCLRColumnType can read both statements
    // with the cp positions.
    ctObjectID,
    ctName,
    ctTypeID,
    ctSystemType,
    ctMaxLength,
    ctPrecision,
    ctScale,
    ctCollation,
    ctTypeOwner,
    ctTypeName,
    ctNullable,
    ctDefaultID,
    ctRuleID,
    ctIdentity,
    ctComputed,
    ctGuidCol,
};

// On-premises 2008 and later servers get the 2008 function class; all others get the 2005 one.
std::unique_ptr<TSQL2005UserFunction> NewCLRFunction(TSQLServerVersion Version)
{
    if (InVersionSet(TVersionSet::OnPremises2008Up, Version))
        return std::make_unique<TSQL2008UserFunction>();
    return std::make_unique<TSQL2005UserFunction>();
}

// FS and FT map to scalar and table functions; any other code, in practice AF since PC is handled
// before, becomes an aggregate.
TFunctionType CLRFunctionTypeOf(const QString& Code)
{
    if (Code == QLatin1String("FS"))
        return ftCLRScalar;
    if (Code == QLatin1String("FT"))
        return ftCLRTable;
    return ftAggregate;
}

// A null bit reads as false.
bool RowFlag(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return !Field.IsNull() && Field.AsBoolean();
}

// Moves Query past the rows of routines before ID; true while it stands on
// a row of ID.
bool SeekRoutine(DbQuery& Query, int ID)
{
    // Rows of routines that were not loaded, such as ones filtered out of the main statement, are
    // passed over here.
    while (!Query.Eof() && RowInt(Query, 0) < ID)
        Query.Next();
    // The query stays on the row of ID so the caller can read it and then call Next.
    return !Query.Eof() && RowInt(Query, 0) == ID;
}

} // namespace

QStringList TSQL2005Load::CLRRoutineQuery()
{
    // execute_as reads OWNER for -2, CALLER when unset, SELF when it equals the routine's schema
    // ID, and the principal's name otherwise.
    QStringList Lines{QStringLiteral("Select f.object_id, f.name, s.name as owner,"),
                      QStringLiteral("dp.name as principal, f.modify_date, f.type,"),
                      QStringLiteral("a.name as assembly, am.assembly_class, am.assembly_method, am.null_on_null_input,"),
                      QStringLiteral("Case When am.execute_as_principal_id = -2 Then N'OWNER'"),
                      QStringLiteral("When am.execute_as_principal_id Is Null Then N'CALLER'"),
                      QStringLiteral("When am.execute_as_principal_id = f.schema_id Then N'SELF'"),
                      QStringLiteral("Else edp.name End As execute_as,")};
    // Adds the shipped column that is read at crShipped.
    Lines << SystemObjectColumnLines(QStringLiteral("f"), false);
    // The inner joins to assembly_modules and assemblies keep only routines backed by an assembly.
    Lines << QStringLiteral("From sys.all_objects f WITH (NOLOCK)") << QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)")
          << QStringLiteral("On f.schema_id = s.schema_id")
          << QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)")
          << QStringLiteral("On f.principal_id = dp.principal_id")
          << QStringLiteral("Inner Join sys.assembly_modules am WITH (NOLOCK)")
          << QStringLiteral("On f.object_id = am.object_id")
          << QStringLiteral("Left Join sys.database_principals edp WITH (NOLOCK)")
          << QStringLiteral("On am.execute_as_principal_id = edp.principal_id")
          << QStringLiteral("Inner Join sys.assemblies a WITH (NOLOCK)") << QStringLiteral("On am.assembly_id = a.assembly_id")
          << QStringLiteral("Where f.type in (N'PC', N'FS', N'FT', N'AF')");
    return Lines;
}

QStringList TSQL2005Load::CLRParameterQuery()
{
    QStringList Lines{QStringLiteral("Select f.object_id, p.name,"),
                      QStringLiteral("p.user_type_id as datatype, p.system_type_id,"),
                      QStringLiteral("p.max_length, p.precision, p.scale, p.is_output, p.default_value,"),
                      QStringLiteral("ts.name as datatypeowner,"), QStringLiteral("type.name as datatype")};
    if (InVersionSet(TVersionSet::AllBut2005, ServerVersion()))
        Lines << QStringLiteral(", p.is_readonly");
    // The schema join fires only for user-defined types, so built-in types leave the type owner
    // null.
    Lines << QStringLiteral("From sys.all_objects f WITH (NOLOCK)") << QStringLiteral("Inner Join sys.parameters p WITH (NOLOCK)")
          << QStringLiteral("On f.object_id = p.object_id") << QStringLiteral("Inner Join sys.types type WITH (NOLOCK)")
          << QStringLiteral("On p.user_type_id = type.user_type_id") << QStringLiteral("Left Join sys.schemas ts WITH (NOLOCK)")
          << QStringLiteral("On type.schema_id = ts.schema_id")
          << QStringLiteral("And type.user_type_id <> type.system_type_id")
          << QStringLiteral("Where f.type in (N'PC', N'FS', N'FT', N'AF')");
    Lines << NotShippedFilterLines(QStringLiteral("f"));
    // Sorting on is_output puts each routine's inputs before its output row, which is where a
    // table function's result sits.
    Lines << QStringLiteral("Order By f.object_id, p.is_output, p.parameter_id");
    return Lines;
}

QStringList TSQL2005Load::CLRTableColumnQuery()
{
    // IdentityValue reads as "(seed, increment)", e.g. "(1, 1)", and is null for other columns,
    // which AddCLRTableColumn uses for the identity flag.
    QStringList Lines{
        QStringLiteral("Select f.object_id, c.name,"),
        QStringLiteral("c.user_type_id as datatype, c.system_type_id,"),
        QStringLiteral("c.max_length, c.precision, c.scale, c.collation_name,"),
        QStringLiteral("ts.name as datatypeowner,"),
        QStringLiteral("type.name as datatype,"),
        QStringLiteral("c.is_nullable, c.default_object_id as defaultid, c.rule_object_id as ruleid,"),
        QStringLiteral("Case c.is_identity"),
        QStringLiteral("When 1 Then '(' + Cast(icol.seed_value As varchar(30))  + ', ' + Cast(icol.increment_value "
                       "As varchar(30)) + ')' End As IdentityValue,"),
        QStringLiteral("c.is_computed, c.is_rowguidcol AS GuidCol"),
        QStringLiteral("From sys.all_objects f WITH (NOLOCK)"),
        QStringLiteral("Inner Join sys.all_columns c WITH (NOLOCK)"),
        QStringLiteral("On f.object_id = c.object_id"),
        QStringLiteral("Left Join sys.identity_columns icol WITH (NOLOCK)"),
        QStringLiteral("On f.object_id = icol.object_id And c.column_id = icol.column_id"),
        QStringLiteral("Inner Join sys.types type WITH (NOLOCK)"),
        QStringLiteral("On c.user_type_id = type.user_type_id"),
        QStringLiteral("Left Join sys.schemas ts WITH (NOLOCK)"),
        QStringLiteral("On type.schema_id = ts.schema_id"),
        QStringLiteral("And type.user_type_id <> type.system_type_id"),
        QStringLiteral("Where f.type = N'FT'")};
    Lines << NotShippedFilterLines(QStringLiteral("f"));
    Lines << QStringLiteral("Order By f.object_id, c.column_id");
    return Lines;
}

bool TSQL2005Load::LoadCLRRoutines()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Function);
    // A stopped function load also skips CLR procedures, since both come from this one statement.
    if (SQLConnect() && SQLConnect()->IsStopLoad(Kind.Kind))
        return true;
    const TSQLServerVersion Version = ServerVersion();
    Kind.Caption = QStringLiteral("CLR Functions");
    Kind.Progress = QStringLiteral("Loading CLR Functions");
    Kind.Total = 1;
    Kind.Select = CLRRoutineQuery();
    Kind.NameColumn = QStringLiteral("f.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("function");
    Kind.FilterPrefix = QStringLiteral(" AND ");
    // Ascending object ID order is what lets SeekRoutine merge the secondary statements forward
    // only.
    Kind.OrderBy << ShortNotShippedLines(QStringLiteral("f"), true) << QStringLiteral("Order By f.object_id");

    // The parameters and the table columns, made on the first routine so
    // that an empty database asks nothing more; both are freed however the
    // load ends.
    std::unique_ptr<DbQuery> Params;
    std::unique_ptr<DbQuery> Columns;
    const TKindResult Result = LoadKind(Kind, [&](DbQuery& Query) {
        if (!Params) {
            // The secondary statements come from NewQuery, not Q(), so they stay open beside the
            // main one.
            Params = NewQuery();
            SetLines(*Params, CLRParameterQuery());
            Params->Open();
            Columns = NewQuery();
            SetLines(*Columns, CLRTableColumnQuery());
            Columns->Open();
        }
        TSQLSvrBaseSchema& Target = SQLSchema();
        // f.type is fixed width; trimming lets the comparison with PC and the codes in
        // CLRFunctionTypeOf match.
        const QString Type = ReadText(Query, crType, QString(), esIgnore, QString()).trimmed();
        const QString ExecuteAs = ReadText(Query, crExecuteAs, QString(), esIgnore, QString());
        const QString Assembly = ReadText(Query, crAssembly, QString(), esIgnore, QString());
        const QString AssemblyClass = ReadText(Query, crAssemblyClass, QString(), esIgnore, QString());
        const QString AssemblyMethod = ReadText(Query, crAssemblyMethod, QString(), esIgnore, QString());
        if (Type == QLatin1String("PC")) {
            auto Procedure = std::make_unique<TSQL2005StoredProcedure>();
            Procedure->ParentSchema = &Target;
            FillCLRRoutineHeader(*Procedure);
            Procedure->ExecuteAs = ExecuteAs;
            Procedure->Assembly = Assembly;
            Procedure->AssemblyClass = AssemblyClass;
            Procedure->AssemblyMethod = AssemblyMethod;
            Procedure->ProcedureType = ptCLR;
            // Made stays valid after the move because the list takes the object itself.
            TSQL2005StoredProcedure& Made = *Procedure;
            Target.Procedures()->Add(std::move(Procedure));
            // Cleared before filling so the list holds only the rows read here.
            Made.Params()->Clear();
            // Each pass reads one parameter row of this procedure, and output parameters get
            // ReturnParam set.
            for (bool On = SeekRoutine(*Params, Made.ID()); On; On = SeekRoutine(*Params, Made.ID())) {
                AddCLRParameter(*Params, *Made.Params(), RowFlag(*Params, cpOutput));
                Params->Next();
            }
            return;
        }
        std::unique_ptr<TSQL2005UserFunction> Function = NewCLRFunction(Version);
        Function->ParentSchema = &Target;
        Function->FunctionType = CLRFunctionTypeOf(Type);
        FillCLRRoutineHeader(*Function);
        Function->ExecuteAs = ExecuteAs;
        Function->Assembly = Assembly;
        Function->AssemblyClass = AssemblyClass;
        Function->AssemblyMethod = AssemblyMethod;
        // A null null_on_null_input leaves the function's own value.
        if (!Query.Field(crNullOnNullInput).IsNull())
            Function->NullOnNullInput = Query.Field(crNullOnNullInput).AsBoolean();
        TSQL2005UserFunction& Made = *Function;
        Target.Functions()->Add(std::move(Function));
        const bool Table = Made.FunctionType == ftCLRTable;
        Made.Params()->Clear();
        for (bool On = SeekRoutine(*Params, Made.ID()); On; On = SeekRoutine(*Params, Made.ID())) {
            const bool Output = RowFlag(*Params, cpOutput);
            // The output row of a table function is its table, which the
            // column statement describes.
            if (!(Output && Table))
                AddCLRParameter(*Params, *Made.Params(), Output);
            // Next runs for skipped output rows too, so the seek does not stop on the same row
            // again.
            Params->Next();
        }
        if (!Table)
            return;
        // Column rows are merged the same way, only for table functions.
        for (bool On = SeekRoutine(*Columns, Made.ID()); On; On = SeekRoutine(*Columns, Made.ID())) {
            AddCLRTableColumn(*Columns, *Made.Columns());
            Columns->Next();
        }
    });
    // Both secondary queries are freed before returning, after stopped or failed loads as well.
    Columns.reset();
    Params.reset();
    return KindSucceeded(Result);
}

// Reads from Q() rather than a passed query, so it must run while Q() stands on the routine row,
// as in the row callback above.
void TSQL2005Load::FillCLRRoutineHeader(TComplexDefinition& Routine)
{
    const DbQuery& Query = Q();
    Routine.SetID(RowInt(Query, crObjectID));
    // The alert names the routine ID, e.g. "Name is Null in User Function ID 12".
    Routine.SetName(ReadText(Query, crName, Routine.Name(), esBad,
                             FormatInvariant(QStringLiteral("Name is Null in User Function ID %d"), Routine.ID())));
    Routine.SetOwner(
        ReadText(Query, crOwner, QString(), esBad, FormatInvariant(QStringLiteral("Owner is Null in %s"), Routine.Name())));
    Routine.SetPrincipal(ReadText(Query, crPrincipal, QString(), esIgnore, QString()));
    ReadModifiedDate(Query, crModified, Routine);
    // CLR routines are never marked encrypted.
    Routine.Encrypted = false;
    Routine.SetSystemObject(RowFlag(Query, crShipped));
}

void TSQL2005Load::ReadCLRColumnType(const DbQuery& Query, TSQLParamColumn& Column, int OwnerPos, int NamePos)
{
    // The type name wins; when it is null the type ID is resolved, and an ID with no known name is
    // kept in UDTType, e.g. an unresolved 257 gives UDTType 257 and an empty DataType.
    if (!Query.Field(NamePos).IsNull()) {
        Column.DataType = Query.Field(NamePos).AsString();
    } else {
        // Reads cpTypeID, which equals ctTypeID, so table column rows are read correctly too.
        const int TypeID = ReadInt(Query, cpTypeID, -1, esBad,
                                   FormatInvariant(QStringLiteral("Param DataType is Null in %s"), Column.ColName()));
        Column.DataType = ExternalGetTypeName(TypeID);
        Column.UDTType = Column.DataType.isEmpty() ? TypeID : -1;
    }
    if (!Query.Field(OwnerPos).IsNull())
        Column.UDTOwner = Query.Field(OwnerPos).AsString();
    // A null system type raises an esBad alert and leaves BaseType unchanged.
    if (Query.Field(cpSystemType).IsNull())
        NullCheck(TLoadValue::Null(), QString(), esBad,
                  FormatInvariant(QStringLiteral("BaseType is Null in %s"), Column.ColName()));
    else
        Column.BaseType = ExternalGetTypeName(Query.Field(cpSystemType).AsInteger());
    Column.Precision = RowInt(Query, cpPrecision);
    Column.Scale = RowInt(Query, cpScale);
    // max_length is stored as the raw size; a null gives -1 without an alert.
    Column.SetRawSize(ReadInt(Query, cpMaxLength, -1, esIgnore, QString()));
}

QString TSQL2005Load::CLRParameterDefault(const QString& BaseType, const QString& Value)
{
    // Commas around the type keep partial names from matching: ",char," is in the second list but
    // not the first.
    const QString Entry = QLatin1Char(',') + BaseType + QLatin1Char(',');
    // Unicode types get an N-prefixed literal: nvarchar with value abc gives " = N'abc'".
    if (QStringLiteral(",nchar,nvarchar,ntext,sql_variant,").contains(Entry))
        return QStringLiteral(" = N'") + EscapeSqlString(Value, false) + QLatin1Char('\'');
    if (QStringLiteral(",binary,image,varbinary,,char,varchar,uniqueidentifier,text,,date,datetime,datetime2,"
                       "datetimeoffset,smalldatetime,time,,timestamp,")
            .contains(Entry))
        return QStringLiteral(" = '") + EscapeSqlString(Value, false) + QLatin1Char('\'');
    // All other types, numbers among them, are written as given: int 5 gives " = 5".
    return QStringLiteral(" = ") + Value;
}

void TSQL2005Load::AddCLRParameter(const DbQuery& Params, TBaseList& Target, bool ReturnParam)
{
    auto Param = std::make_unique<TSQLParamColumn>();
    Param->ReturnParam = ReturnParam;
    Param->SetColName(
        ReadText(Params, cpName, QString(), esBad, QStringLiteral("Unknown CLR Function parameter name")));
    ReadCLRColumnType(Params, *Param, cpTypeOwner, cpTypeName);
    const DbField Default = Params.Field(cpDefault);
    // Only parameters whose default_value is not null get a default.
    if (!Default.IsNull())
        Param->DefaultValue = CLRParameterDefault(Param->BaseType, Default.AsString());
    if (InVersionSet(TVersionSet::AllBut2005, ServerVersion()))
        Param->IsReadOnly = RowFlag(Params, cpReadOnly);
    Target.Add(std::move(Param));
}

void TSQL2005Load::AddCLRTableColumn(const DbQuery& Columns, TBaseList& Target)
{
    auto Column = std::make_unique<TSQLParamColumn>();
    Column->ReturnParam = false;
    Column->SetColName(
        ReadText(Columns, ctName, QString(), esBad, QStringLiteral("Unknown CLR Function Table column name")));
    ReadCLRColumnType(Columns, *Column, ctTypeOwner, ctTypeName);
    Column->Collation = ReadText(Columns, ctCollation, QString(), esIgnore, QString());
    Column->Nullable = RowFlag(Columns, ctNullable);
    Column->IdentitySettings = ReadText(Columns, ctIdentity, QString(), esIgnore, QString());
    // A non-null IdentityValue text is what marks the column as an identity.
    Column->Identity = !Column->IdentitySettings.isEmpty();
    // A null rowguidcol raises an esBad alert and keeps the column's current flag.
    Column->GUIDCol = ReadBool(Columns, ctGuidCol, Column->GUIDCol, esBad, QStringLiteral("GuidCol is Null in CLR Table"));
    Target.Add(std::move(Column));
}
