/*
 * Reads the assemblies of a SQL Server database into the schema, one query row per assembly file.
 * LoadAssemblies describes the query in a TKindLoad and passes a row callback to LoadGroupedKind.
 * The first row of an assembly builds a TAssembly; each later row with the same id only adds a
 * TAssemblyFile through AddAssemblyFile. For each new assembly, HasTrustedListing counts matching
 * rows in sys.trusted_assemblies, and one lazily made query is reused for all of them.
 * AssemblySchema raises an ESqlqrxError when the schema is not a TSQLSvrSchema.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/hex_routines.h"
#include "core/sql_literals.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_version_sets.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"

namespace {

// Columns of the assembly query: one row per file.
enum AssemblyColumn {
    // The positions match the select list in LoadAssemblies, so a column added to or moved in that
    // query must change here at the same place.
    acID,
    acName,
    acOwner,
    acModified,
    acPermissionSet,
    acVisible,
    acFileID,
    acFileName,
    acContent,
    acClrName,
    acParentID
};

// Throws instead of returning null, so callers can use the result without a check.
TSQLSvrSchema& AssemblySchema(TSchema* Schema)
{
    auto* Result = dynamic_cast<TSQLSvrSchema*>(Schema);
    if (!Result)
        throw ESqlqrxError(QStringLiteral("The schema has no assemblies"));
    return *Result;
}

} // namespace

// The result is two lines for SetLines, counting rows whose description equals the CLR name
// exactly; the N prefix makes the literal Unicode.
QStringList TSQL2005Load::TrustedAssemblyQuery(const QString& ClrName)
{
    // The name comes from the catalog: as a literal it can never end the
    // statement early.
    return {QStringLiteral("SELECT Count(*) as Total From sys.trusted_assemblies WITH (NOLOCK)"),
            QStringLiteral("WHERE description = N") + QuoteSqlServerString(ClrName, true)};
}

bool TSQL2005Load::HasTrustedListing(const QString& ClrName, std::unique_ptr<DbQuery>& Check)
{
    const TSQLServerVersion Version = ServerVersion();
    // Only sv17 and sv19 are asked; every other version, and an assembly without a CLR name,
    // counts as listed without running a query.
    if ((Version != sv17 && Version != sv19) || ClrName.isEmpty())
        return true;
    // The query is made on first need and held by the caller, so one query serves every assembly
    // of the load.
    if (!Check)
        Check = NewQuery();
    const TQueryCloser Closer(*Check);
    // The same query may still hold the previous assembly's result, so it is closed before its
    // text changes.
    Check->Close();
    SetLines(*Check, TrustedAssemblyQuery(ClrName));
    Check->Open();
    // A missing row, a NULL count or a count of 0 all mean not listed; a Total of 2 gives true.
    return !Check->Eof() && !Check->Field(0).IsNull() && Check->Field(0).AsInteger() != 0;
}

void TSQL2005Load::AddAssemblyFile(TAssembly& Assembly, const DbQuery& Query)
{
    auto File = std::make_unique<TAssemblyFile>();
    File->SetID(RowInt(Query, acFileID));
    File->ParentID = RowInt(Query, acParentID);
    File->SetName(ReadText(Query, acFileName, File->Name(), esBad, QStringLiteral("Name is Null in ")));
    // A NULL content leaves both the bytes and the hex text at their defaults; otherwise the hex
    // text is built from every byte read.
    const DbField Content = Query.Field(acContent);
    if (!Content.IsNull()) {
        File->ContentData = Content.AsBytes();
        File->Content = BytesToHex(File->ContentData, File->ContentData.size(), true);
    }
    Assembly.Files()->Add(std::move(File));
}

bool TSQL2005Load::LoadAssemblies()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Assembly);
    Kind.Caption = QStringLiteral("Assemblies");
    Kind.Progress = QStringLiteral("Loading Assemblies");
    Kind.Count = {QStringLiteral("Select Count(*) From sys.assemblies WITH (NOLOCK)")};
    Kind.Select = {QStringLiteral("Select a.assembly_id, a.name, dp.name as owner,"),
                   QStringLiteral("a.modify_date, a.permission_set, a.is_visible, af.file_id,"),
                   QStringLiteral("af.name as file_name, af.content,"),
                   QStringLiteral("a.clr_name, af.assembly_id as pid"),
                   QStringLiteral("From sys.assemblies a WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On a.principal_id = dp.principal_id"),
                   QStringLiteral("Inner Join sys.assembly_files af WITH (NOLOCK)"),
                   QStringLiteral("On a.assembly_id = af.assembly_id")};
    // From 2008 on the assemblies the server ships have ids up to 65535.
    if (InVersionSet(TVersionSet::AllBut2005, ServerVersion())) {
        Kind.Select << QStringLiteral("Where a.assembly_id > 65535");
        // This filter is added whatever LoadSystemDatabases says, unlike the broker kinds, and the
        // prefix joins any later filter to this WHERE with AND.
        Kind.FilterPrefix = QStringLiteral(" AND ");
    }
    Kind.NameColumn = QStringLiteral("a.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("assembly");
    // Sorting by name, then file id, keeps the rows of one assembly together, which the id check
    // in the callback relies on.
    Kind.OrderBy = {QStringLiteral("Order By a.name, af.file_id")};

    std::unique_ptr<DbQuery> Check;
    // After the move below, this still points at the object now owned by the schema's list, since
    // moving the unique_ptr does not move the object.
    TAssembly* Current = nullptr;
    const TKindResult Result = LoadGroupedKind(Kind, [&](DbQuery& Query) {
        // A row with the id of the assembly just built only adds its file, and the false return
        // marks that no new object began.
        if (Current && ReadInt(Query, acID, -1, esIgnore, QString()) == Current->ID()) {
            AddAssemblyFile(*Current, Query);
            return false;
        }
        auto Assembly = std::make_unique<TAssembly>();
        Assembly->SetHasExtDef(true);
        Assembly->SetID(RowInt(Query, acID));
        Assembly->SetName(ReadText(Query, acName, Assembly->Name(), esBad, QStringLiteral("Name is Null in ")));
        Assembly->SetPrincipal(ReadText(Query, acOwner, Assembly->Principal(), esIgnore, QString()));
        Assembly->Clr_Name = ReadText(Query, acClrName, Assembly->Clr_Name, esIgnore, QString());
        Assembly->HasTrustedListing = HasTrustedListing(Assembly->Clr_Name, Check);
        ReadModifiedDate(Query, acModified, *Assembly);
        // Catalog values 1, 2 and 3 become safe, external and unsafe. NULL reads as -1 and, like
        // any other value, leaves Access as the new object had it.
        switch (ReadInt(Query, acPermissionSet, -1, esIgnore, QString())) {
        case 1:
            Assembly->Access = alSafe;
            break;
        case 2:
            Assembly->Access = alExternal;
            break;
        case 3:
            Assembly->Access = alUnsafe;
            break;
        default:
            break;
        }
        // A NULL is_visible reads as not visible.
        Assembly->Visible = !Query.Field(acVisible).IsNull() && Query.Field(acVisible).AsBoolean();
        AddAssemblyFile(*Assembly, Query);
        Assembly->SetDefinition(QString());
        Current = Assembly.get();
        AssemblySchema(Schema()).Assemblies()->Add(std::move(Assembly));
        return true;
    });
    return KindSucceeded(Result);
}
