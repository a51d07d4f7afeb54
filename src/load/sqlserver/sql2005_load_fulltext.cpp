/*
 * Loads the full-text indexes of tables and views, with their columns, from the server catalog
 * into the schema model. FullTextIndexQuery builds the index query, whose columns and joins grow
 * with the server version. FillFullTextIndexes walks its rows on the shared query Q, attaches a
 * version-specific index object to the owning table or view, and calls FillFullTextColumns for
 * each index. That method runs FullTextColumnQuery on a second query, which is created on first
 * use and reused for every later index. A failed catalog read becomes an alert and a false result,
 * while allocation and logic errors propagate.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_version_sets.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"

#include <exception>
#include <new>
#include <stdexcept>

namespace {

// The full-text index class of a server version.
std::unique_ptr<TSQLFullTextIndex> NewFullTextIndex(TSQLServerVersion Version)
{
    // Tested before the 2008 case, so a 2012-or-later version gets the 2012 class. sv10 and svAZ12
    // get the 2008 class, and any other version gets the base class, which FillFullTextIndexes
    // fills with the shared fields only.
    if (InVersionSet(TVersionSet::Since2012, Version))
        return std::make_unique<TSQL2012FullTextIndex>();
    if (Version == sv10 || Version == svAZ12)
        return std::make_unique<TSQL2008FullTextIndex>();
    return std::make_unique<TSQLFullTextIndex>();
}

// The change-tracking code of the catalog: M manual, A automatic, any
// other code off.
TTrackChanges TrackChangesOfCode(const QString& Code)
{
    // The caller trims and upper-cases the code first, so " m " also reads as manual.
    if (Code == QLatin1String("M"))
        return tcManual;
    if (Code == QLatin1String("A"))
        return tcAuto;
    return tcOff;
}

} // namespace

// FillFullTextIndexes reads the columns by position, so their order matters: 0 object id, 1
// catalog, 2 index name, 3 enabled, 4 change tracking. With V8 they continue with 5 stoplist, 6
// objecttype, 7 file group, 8 default flag and 9 stoplist id. When V12 is also set, 10 is the
// search property list.
QStringList TSQL2005Load::FullTextIndexQuery()
{
    const TSQLServerVersion Version = ServerVersion();
    const bool V8 = InVersionSet(TVersionSet::OnPremises2008Up, Version);
    const bool V12 = InVersionSet(TVersionSet::Since2012, Version);
    QStringList Lines{QStringLiteral("Select fti.object_id, ftc.name as catalog,"),
                      QStringLiteral("si.name as indexname, fti.is_enabled,"),
                      QStringLiteral("fti.change_tracking_state")};
    if (V8) {
        Lines << QStringLiteral(", fts.name as stoplistname, Case When obj.type = N'U' Then 0 Else 1 End as objecttype")
              << QStringLiteral(", dspace.name as filegroup, dspace.is_default as is_default_fg, fti.stoplist_id as sid");
    }
    if (V12)
        Lines << QStringLiteral(", rsl.name as search_property_list_name");
    Lines << QStringLiteral("From sys.fulltext_indexes fti WITH (NOLOCK)")
          << QStringLiteral("Inner Join sys.fulltext_catalogs ftc WITH (NOLOCK)")
          << QStringLiteral("On fti.fulltext_catalog_id = ftc.fulltext_catalog_id")
          << QStringLiteral("Inner Join sys.indexes si WITH (NOLOCK)")
          << QStringLiteral("On fti.object_id = si.object_id And fti.unique_index_id = si.index_id");
    // Without V8 there is no objecttype column, so the rows are ordered by object id alone.
    if (!V8) {
        Lines << QStringLiteral("Order By fti.object_id");
        return Lines;
    }
    Lines << QStringLiteral("Left Join sys.fulltext_stoplists fts WITH (NOLOCK)")
          << QStringLiteral("On fti.stoplist_id = fts.stoplist_id")
          << (LoadSystemDatabases() ? QStringLiteral("Inner Join sys.all_objects obj WITH (NOLOCK)")
                                    : QStringLiteral("Inner Join sys.objects obj WITH (NOLOCK)"))
          << QStringLiteral("On fti.object_id = obj.object_id")
          << QStringLiteral("Left Join sys.data_spaces as dspace WITH (NOLOCK)")
          << QStringLiteral("On fti.data_space_id = dspace.data_space_id");
    if (V12) {
        Lines << QStringLiteral("Left Join sys.registered_search_property_lists rsl WITH (NOLOCK)")
              << QStringLiteral("On rsl.property_list_id = fti.property_list_id");
    }
    // Ordering by objecttype first puts table rows (0) ahead of view rows (1).
    Lines << QStringLiteral("Order By objecttype, fti.object_id");
    return Lines;
}

// Builds the query for one index's columns: 0 object id, 1 column name, 2 type column, 3 language.
// With V8, 4 is objecttype, and when V12 is also set, 5 is statistical semantics, which
// FillFullTextColumns reads.
QStringList TSQL2005Load::FullTextColumnQuery(int ObjectID)
{
    const TSQLServerVersion Version = ServerVersion();
    const bool V8 = InVersionSet(TVersionSet::OnPremises2008Up, Version);
    const bool V12 = InVersionSet(TVersionSet::Since2012, Version);
    QStringList Lines{QStringLiteral("Select fti.object_id, col.name,"),
                      QStringLiteral("tcol.name as typecol, icols.language_id")};
    if (V8)
        Lines << QStringLiteral(", Case When obj.type = N'U' Then 0 Else 1 End as objecttype");
    if (V12)
        Lines << QStringLiteral(", icols.statistical_semantics");
    Lines << QStringLiteral("From sys.fulltext_indexes fti WITH (NOLOCK)")
          << QStringLiteral("Inner Join sys.fulltext_index_columns icols WITH (NOLOCK)")
          << QStringLiteral("On fti.object_id = icols.object_id")
          << QStringLiteral("Inner Join sys.columns col WITH (NOLOCK)")
          << QStringLiteral("On icols.object_id = col.object_id And icols.column_id = col.column_id")
          << QStringLiteral("Left Join sys.columns tcol WITH (NOLOCK)")
          << QStringLiteral("On icols.object_id = tcol.object_id And icols.type_column_id = tcol.column_id");
    // The filter has to follow every join, which is why the V8 branch adds its object join before
    // it.
    const QString Where = QStringLiteral("WHERE fti.object_id = ") + QString::number(ObjectID);
    if (V8) {
        Lines << (LoadSystemDatabases() ? QStringLiteral("Inner Join sys.all_objects obj WITH (NOLOCK)")
                                        : QStringLiteral("Inner Join sys.objects obj WITH (NOLOCK)"))
              << QStringLiteral("On fti.object_id = obj.object_id") << Where << QStringLiteral("Order By objecttype");
    } else {
        Lines << Where;
    }
    return Lines;
}

// Returns false when the user cancels or a catalog read fails, and true otherwise. Rows whose
// object is neither a loaded table nor a loaded view are skipped.
bool TSQL2005Load::FillFullTextIndexes()
{
    const TSQLServerVersion Version = ServerVersion();
    const bool V8 = InVersionSet(TVersionSet::OnPremises2008Up, Version);
    const bool V12 = InVersionSet(TVersionSet::Since2012, Version);
    // The column query of every index runs on this second query while Q
    // stays on the index rows; it is made on first use.
    std::unique_ptr<DbQuery> ColumnQuery;
    DbQuery* Query = nullptr;
    try {
        Query = &Q();
        // The closer closes Q on every exit, including the cancel return and a thrown error.
        const TQueryCloser Closer(*Query);
        // Q is shared with other loaders, so it is closed before its SQL is replaced.
        Query->Close();
        SetLines(*Query, FullTextIndexQuery());
        Query->Open();
        TSQLSvrBaseSchema& Target = SQLSchema();
        for (int Row = 0; !Query->Eof(); ++Row, Query->Next()) {
            // Cancellation is checked on every other row, with the row number passed as progress.
            if (Row % 2 == 0 && CancelProcess(QStringLiteral("Loading Full-Text Indexes"), Row, 1))
                return false;
            // A NULL object id reads as 0 and is looked up like any other id.
            const int ObjectID = Query->Field(0).IsNull() ? 0 : Query->Field(0).AsInteger();
            // Owners come from the ID index of the lists: indexes of objects
            // that were not loaded are passed over.
            TPersistent* Owner = Target.Tables()->GetByID(ObjectID);
            if (!Owner)
                Owner = Target.Views()->GetByID(ObjectID);
            // An owner found among the tables must be a TBaseTable, and an owner found among the
            // views must be a TSQLView. An object of neither class is skipped.
            auto* Table = dynamic_cast<TBaseTable*>(Owner);
            auto* View = Table ? nullptr : dynamic_cast<TSQLView*>(Owner);
            if (!Table && !View)
                continue;
            // The reference is taken before ownership moves to the table's list, or to the view
            // through the released pointer, so the index can still be filled afterwards.
            auto Made = NewFullTextIndex(Version);
            TSQLFullTextIndex& Index = *Made;
            if (Table) {
                Table->FullTextIndexes()->Add(std::move(Made));
            } else {
                View->SetFullTextIndex(Made.release());
            }
            // The catalog is read first because the messages for the following fields name it.
            Index.Catalog =
                ReadText(*Query, 1, QString(), esBad, QStringLiteral("Catalog Name is Null for Catalog"));
            Index.UniqueIndex = ReadText(
                *Query, 2, QString(), esBad,
                FormatInvariant(QStringLiteral("Catalog Unique Index is Null for Catalog Name %s"), Index.Catalog));
            Index.IndexActive = ReadBool(
                *Query, 3, false, esBad,
                FormatInvariant(QStringLiteral("Catalog Active is Null for Catalog Name %s"), Index.Catalog));
            // A NULL change-tracking state leaves TrackChanges at the class's default.
            if (!Query->Field(4).IsNull())
                Index.TrackChanges = TrackChangesOfCode(Query->Field(4).AsString().trimmed().toUpper());
            if (V8) {
                // Only an index whose class derives from the 2008 class takes these fields. A
                // base-class index on a V8 server keeps none of them.
                if (auto* Index2008 = dynamic_cast<TSQL2008FullTextIndex*>(&Index)) {
                    Index2008->Stoplist = ReadText(*Query, 5, QString(), esIgnore, QString());
                    Index2008->DefaultFileGroup = Target.DefaultFileGroup;
                    Index2008->SetFileGroup(ReadText(*Query, 7, QString(), esIgnore, QString()));
                    // Column 9 is the stoplist id, and a NULL there marks the stoplist as off.
                    Index2008->StopListOff = Query->Field(9).IsNull();
                }
            }
            if (V12) {
                if (auto* Index2012 = dynamic_cast<TSQL2012FullTextIndex*>(&Index))
                    Index2012->SearchPropertyList = ReadText(*Query, 10, QString(), esIgnore, QString());
            }
            // The id comes from the owner, which matched ObjectID, so the column query selects
            // this index's columns.
            FillFullTextColumns(Index, Table ? Table->ID() : View->ID(), ColumnQuery);
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Full Text Indexes"));
        return false;
    }
}

// ColumnQuery belongs to the caller and is kept across calls. It is null only before the first
// index.
void TSQL2005Load::FillFullTextColumns(TSQLFullTextIndex& Index, int ObjectID, std::unique_ptr<DbQuery>& ColumnQuery)
{
    if (!ColumnQuery)
        ColumnQuery = NewQuery();
    DbQuery& Query = *ColumnQuery;
    // The closer closes the column query on return. It is closed before its SQL is replaced
    // because it still holds the previous index's rows.
    const TQueryCloser Closer(Query);
    Query.Close();
    SetLines(Query, FullTextColumnQuery(ObjectID));
    Query.Open();
    const bool V12 = InVersionSet(TVersionSet::Since2012, ServerVersion());
    for (; !Query.Eof(); Query.Next()) {
        auto Column = std::make_unique<TSQLFullTextColumn>();
        Column->FullTextIndex = &Index;
        // Each column inherits the catalog of its index.
        Column->ColName = ReadText(Query, 1, QString(), esBad, QStringLiteral("ColName is Null in "));
        Column->Catalog = Index.Catalog;
        if (!Query.Field(2).IsNull())
            Column->TypeCol = Query.Field(2).AsString();
        // A NULL language reads as 0.
        Column->Language = Query.Field(3).IsNull() ? 0 : Query.Field(3).AsInteger();
        if (V12)
            Column->Semantics = !Query.Field(5).IsNull() && Query.Field(5).AsInteger() != 0;
        Index.FullTextColumns()->Add(std::move(Column));
    }
}
