/*
 * Binds SQL Server schemas after a load or a conversion, and tidies snapshots. SetFK runs the
 * generic binding and then completes each table's full-text index left with the MySQL catalog
 * marker, adding a catalog when needed. The 2005-level SetFK then turns SchemasList into database
 * schemas after an Oracle conversion. TypesByID builds one ID-to-type map that AssignColumnType
 * reads for each column, and the 2008 level repeats this for table-type columns.
 * SnapshotLoad_Cleanup runs the base clean-up before its own steps.
 */
#include "model/sqlserver/sql_schema.h"

#include "model/alert_list.h"
#include "model/base_list.h"
#include "core/class_name_match.h"
#include "model/column.h"
#include "model/conversion_alert.h"
#include "model/definition.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "model/sqlserver/sql_views.h"

#include <QLatin1StringView>

#include <stdexcept>

namespace {

// The chopped length is this string's size, so only a separator followed by CR LF is removed; a
// bare trailing "GO" stays.
const QString DefinitionLineEnd = QStringLiteral("GO\r\n");

// Old snapshot files kept the batch separator at the end of definitions.
void StripTrailingGo(const TBaseList* List)
{
    // A null list counts as empty.
    for (int i = 0; List && i < List->Count(); ++i) {
        auto* object = List->ItemAs<TBaseDefinition>(i);
        if (object && object->Definition().endsWith(DefinitionLineEnd)) {
            object->SetDefinition(object->Definition().chopped(DefinitionLineEnd.size()));
        }
    }
}

} // namespace

// ---- Binding after a load or a conversion

void TSQLSvrBaseSchema::SetFK(TPersistent* SourceObject)
{
    // The generic binding runs first, so the tables and their keys exist before any index looks up
    // a primary key name.
    TBaseSchema::SetFK(SourceObject);
    const TBaseList* tables = Tables();
    for (int i = 0; i < tables->Count(); ++i) {
        if (auto* table = tables->ItemAs<TSQLTable>(i)) {
            CompleteMySQLFullTextIndex(*table);
        }
    }
}

void TSQLSvrBaseSchema::CompleteMySQLFullTextIndex(TSQLTable& Table)
{
    // Only a table's first full-text index is checked; a table without one returns at once.
    auto* index = Table.FullTextIndexes()->Count() > 0 ? Table.FullTextIndexes()->ItemAs<TSQLFullTextIndex>(0)
                                                      : nullptr;
    // Indexes whose Catalog is anything other than the marker, including empty, are left
    // unchanged.
    if (!index || index->Catalog != TSQLFullTextIndex::MySQLCatalogMarker()) {
        return;
    }
    index->UniqueIndex = Table.FindPKName();
    if (index->UniqueIndex.isEmpty()) {
        // SQL Server needs a key index; without a primary key the index
        // names no catalog (and so is not scripted), and the other tables
        // are still completed.
        index->Catalog.clear();
        return;
    }
    // The first catalog's name is reused; when the list is empty or that name is empty,
    // "CvtCatalog" owned by dbo is added, and when the list was empty, later tables then find it
    // first and reuse it.
    const auto* first = Catalogs()->Count() > 0 ? Catalogs()->ItemAs<TBaseObject>(0) : nullptr;
    QString catalogName = first ? first->Name() : QString();
    if (catalogName.isEmpty()) {
        auto catalog = std::make_unique<TSQLCatalog>();
        catalog->SetName(QStringLiteral("CvtCatalog"));
        catalog->SetPrincipal(QStringLiteral("dbo"));
        catalogName = catalog->Name();
        // Add takes the catalog, so its name was copied into catalogName before the move.
        Catalogs()->Add(std::move(catalog));
    }
    index->Catalog = catalogName;
}

void TSQLSvrSchema::SetFK(TPersistent* SourceObject)
{
    TSQLSvrBaseSchema::SetFK(SourceObject);
    // All three conditions must hold, so schemas already present are never added to twice by this
    // path.
    if (FSchemas->Count() == 0 && ClassNameContains(SourceObject, QLatin1StringView("oracle"))
        && !SchemasList.isEmpty()) {
        AddSchemasFromList();
    }
}

void TSQLSvrSchema::AddSchemasFromList()
{
    // Each piece becomes a schema name as it stands: "HR, SALES" gives "HR" and " SALES" with a
    // leading space, and a repeated owner gives two schemas.
    for (const QString& owner : SchemasList.split(QLatin1Char(','))) {
        auto schema = std::make_unique<TDBSchema>();
        schema->SetName(owner);
        FSchemas->Add(std::move(schema));
    }
}

// ---- User-defined types of columns

TSQLSvrSchema::TTypesByID TSQLSvrSchema::TypesByID() const
{
    TTypesByID types;
    const TBaseList* udts = UDTs();
    for (int i = 0; i < udts->Count(); ++i) {
        auto* udt = udts->ItemAs<TUDT>(i);
        if (udt && !types.contains(udt->ID())) {
            types.insert(udt->ID(), udt);
        }
    }
    return types;
}

void TSQLSvrSchema::AssignColumnType(TColumn& Column, const TTypesByID& Types, bool KeepUDT)
{
    // A negative UDTType is never looked up, and an ID missing from Types gives nullptr from
    // value(), so the column keeps its type.
    TUDT* udt = Column.UDTType >= 0 ? Types.value(Column.UDTType) : nullptr;
    if (!udt) {
        return;
    }
    // For example, UDTType 7 naming a type "Phone" owned by "dbo" gives DataType "Phone" and
    // UDTOwner "dbo".
    Column.DataType = udt->Name();
    Column.UDTOwner = udt->Owner();
    if (KeepUDT) {
        Column.UDT = udt;
    }
}

bool TSQLSvrSchema::AssignUDTToObjects(bool KeepUDT)
{
    const TTypesByID types = TypesByID();
    const TBaseList* tables = Tables();
    for (int i = 0; i < tables->Count(); ++i) {
        const auto* table = tables->ItemAs<TBaseTable>(i);
        for (int c = 0; table && c < table->Columns()->Count(); ++c) {
            if (auto* column = table->Columns()->ItemAs<TColumn>(c)) {
                AssignColumnType(*column, types, KeepUDT);
            }
        }
    }
    return true;
}

bool TSQL2008Schema::AssignUDTToObjects(bool KeepUDT)
{
    // The table columns are typed by the base first; the map is rebuilt because the base keeps its
    // map local.
    TSQL2005Schema::AssignUDTToObjects(KeepUDT);
    const TTypesByID types = TypesByID();
    const TBaseList* udts = UDTs();
    for (int i = 0; i < udts->Count(); ++i) {
        const auto* udt = udts->ItemAs<TSQLUDT>(i);
        // Only types that carry a table have columns to visit.
        const TBaseList* columns = udt && udt->Table() ? udt->Table()->Columns() : nullptr;
        for (int c = 0; columns && c < columns->Count(); ++c) {
            auto* column = columns->ItemAs<TColumn>(c);
            if (auto* column2008 = dynamic_cast<TSQL2008Column*>(column)) {
                AssignColumnType(*column2008, types, KeepUDT);
            } else if (column && column->UDTType >= 0) {
                SchemaAlerts()->AddAlert(
                    esWarning, QStringLiteral("User Defined Types"),
                    QStringLiteral("The column %1 of the table type %2 is not a SQL Server 2008 column; "
                                   "its user-defined type was not assigned.")
                        .arg(column->ColName(), udt->Name()),
                    otUDT, udt->Name());
            }
        }
    }
    return true;
}

// ---- Snapshot clean-up

void TSQLSvrSchema::SnapshotLoad_Cleanup()
{
    // A damaged snapshot must still open; what was tidied stays tidied.
    try {
        // The base clean-up runs first, inside the try, so its runtime errors are caught here too.
        TSQLSvrBaseSchema::SnapshotLoad_Cleanup();
        const TBaseList* views = Views();
        for (int i = 0; i < views->Count(); ++i) {
            auto* view = views->ItemAs<TSQLView>(i);
            // SetFullTextIndex(nullptr) is called only for indexes with an empty Catalog.
            if (view && view->FullTextIndex() && view->FullTextIndex()->Catalog.isEmpty()) {
                view->SetFullTextIndex(nullptr);
            }
        }
        // Tables are not in this set, so their definitions keep any trailing separator.
        for (const TBaseList* list : {Views(), Procedures(), Functions(), UDTs()}) {
            StripTrailingGo(list);
        }
    } catch (const std::runtime_error& e) {
        // Only std::runtime_error is caught; any other exception leaves this method.
        AddConversionError(this, QStringLiteral("The snapshot of %1 could not be tidied after reading: %2")
                                     .arg(DatabaseName, QString::fromUtf8(e.what())));
    }
}
