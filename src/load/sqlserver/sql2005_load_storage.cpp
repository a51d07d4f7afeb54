/*
 * Loads the database's data spaces and file tables into the server schema. Each loader describes
 * its query to LoadKind and gives it a row callback. The callback casts the current schema through
 * SvrSchema or FileTableSchema, which throw when the schema lacks the list being filled.
 * LoadDataSpaces also records the name of the default filegroup, subject to the load options.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/stop_load_names.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/options.h"

namespace {

TSQLSvrSchema& SvrSchema(TSchema* Schema)
{
    // Throws instead of returning null, so the row callback needs no check of its own.
    auto* Result = dynamic_cast<TSQLSvrSchema*>(Schema);
    if (!Result)
        throw ESqlqrxError(QStringLiteral("The schema has no data spaces"));
    return *Result;
}

TSQL2012Schema& FileTableSchema(TSchema* Schema)
{
    auto* Result = dynamic_cast<TSQL2012Schema*>(Schema);
    if (!Result)
        throw ESqlqrxError(QStringLiteral("The schema has no file tables"));
    return *Result;
}

} // namespace

bool TSQL2005Load::LoadDataSpaces()
{
    TKindLoad Kind;
    Kind.Caption = QStringLiteral("File Data Spaces");
    Kind.Progress = QStringLiteral("Loading Data Spaces");
    // Partition schemes (type PS) are left out. Ordering by is_default descending brings the
    // default data space first.
    Kind.Select = {QStringLiteral("select"), QStringLiteral("data_space_id, name, type, is_default"),
                   QStringLiteral("from sys.data_spaces ds"), QStringLiteral("where type <> 'PS'"),
                   QStringLiteral("order by is_default desc, type")};
    Kind.FirstRow = 0;
    Kind.Cadence = 2;
    Kind.Total = 1;

    // The default filegroup is named only when the comparison is to treat
    // it as such (or nothing tells otherwise); cleared, every filegroup
    // counts as named.
    const TOptions* Options = LoadOptions();
    const TBaseCompareOptions* Compare = Options ? Options->GetCompareOptions() : nullptr;
    // Example: options that have table options but no compare options give false, so
    // DefaultFileGroup is stored empty.
    const bool NameDefault =
        !Options || !Options->GetTableOptions() || (Compare && Compare->IgnoreDefaultFileGroup);

    const TKindResult Result = LoadKind(Kind, [this, NameDefault](DbQuery& Query) {
        TSQLSvrSchema& Target = SvrSchema(Schema());
        auto Space = std::make_unique<TSQLFileSpace>();
        Space->SetID(Query.Field(0).AsInteger());
        Space->SetName(Query.Field(1).AsString());
        Space->TypeCode = Query.Field(2).AsString().toUpper();
        Space->IsDefault = Query.Field(3).AsBoolean();
        Space->IsSystem = false;
        // Only the default space of type FG sets DefaultFileGroup. The type code is upper-cased
        // first, so a lower-case code still matches.
        if (Space->IsDefault && Space->TypeCode == QStringLiteral("FG"))
            Target.DefaultFileGroup = NameDefault ? Space->Name() : QString();
        Target.FileSpaces()->Add(std::move(Space));
    });
    // Any result except Stopped counts as success here, whereas the other loaders go by
    // KindSucceeded.
    return Result != TKindResult::Stopped;
}

bool TSQL2005Load::LoadFileTables()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::FileTable);
    Kind.Caption = QStringLiteral("File Tables");
    Kind.Progress = QStringLiteral("Loading File Tables");
    // The inner join keeps only file tables that sys.tables lists. The left joins keep a table
    // whose schema or filestream data space has no row. The callback reads the fields by index 0
    // to 6 in this order.
    Kind.Select = {QStringLiteral("select"),
                   QStringLiteral("ft.object_id, st.name, sh.name as owner, ft.directory_name,"),
                   QStringLiteral("ds.name as filegroup, ft.filename_collation_name,"),
                   QStringLiteral("ft.is_enabled"),
                   QStringLiteral("from sys.filetables ft"),
                   QStringLiteral("inner join sys.tables st on st.object_id = ft.object_id"),
                   QStringLiteral("left join sys.schemas sh on st.schema_id = sh.schema_id"),
                   QStringLiteral("left join sys.all_objects tbl on tbl.object_id = st.object_id"),
                   QStringLiteral("left join sys.data_spaces ds on ds.data_space_id = st.filestream_data_space_id")};
    Kind.NameColumn = QStringLiteral("st.name");
    Kind.SchemaColumn = QStringLiteral("sh.name");
    Kind.ListName = QStringLiteral("filetable");
    // The select has no Where clause of its own, so a name filter has to start one. The XML schema
    // collection select already ends in a Where and uses " AND " instead.
    Kind.FilterPrefix = QStringLiteral("WHERE ");
    Kind.OrderBy = {QStringLiteral("Order By ft.object_id")};
    Kind.FirstRow = 0;
    Kind.Cadence = 2;
    Kind.Total = 1;

    return KindSucceeded(LoadKind(Kind, [this](DbQuery& Query) {
        TSQL2012Schema& Target = FileTableSchema(Schema());
        auto Table = std::make_unique<TSQLFileTable>();
        Table->SetID(Query.Field(0).AsInteger());
        Table->SetName(Query.Field(1).AsString());
        Table->SetOwner(Query.Field(2).AsString());
        Table->Directory = Query.Field(3).AsString();
        Table->Filestream = Query.Field(4).AsString();
        Table->FTCollation = Query.Field(5).AsString();
        Table->IsEnabled = Query.Field(6).AsBoolean();
        Target.FileTables()->Add(std::move(Table));
    }));
}
