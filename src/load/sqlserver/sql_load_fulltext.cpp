/*
 * Reads SQL Server 7.0/2000 full-text metadata into the schema. Catalogs come from
 * sysfulltextcatalogs through the shared LoadKind row loop. Full-text columns come from one
 * ordered column query, walked alongside the already-loaded table list and attached to each
 * table's first full-text index entry. LoadFullTextIndexes therefore needs the tables already in
 * SQLSchema(): with none it returns true at once. Both the query and the table list must rise by
 * ID for rows to pair with their tables.
 */
#include "load/sqlserver/sql_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/catalog.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"

#include <exception>
#include <new>
#include <stdexcept>

bool TSQLLoad::LoadCatalogs()
{
    // Each row becomes a TCatalog added to the schema's catalog list. A null name is reported
    // through ReadText at esBad, with the row's catalog ID in the message.
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Catalog);
    Kind.Caption = QStringLiteral("Catalogs");
    Kind.Progress = QStringLiteral("Loading Catalogs");
    Kind.Select = {QStringLiteral("Select ftcatid, name"), QStringLiteral("From dbo.sysfulltextcatalogs WITH (NOLOCK)")};
    Kind.NameColumn = QStringLiteral("name");
    Kind.ListName = QStringLiteral("catalog");
    Kind.OrderBy = {QStringLiteral("Order By ftcatid")};
    Kind.FirstRow = 1;
    Kind.Cadence = 10;
    Kind.Total = 10;
    return KindSucceeded(LoadKind(Kind, [this](DbQuery& Query) {
        auto Catalog = std::make_unique<TCatalog>();
        const int ID = Query.Field(0).AsInteger();
        Catalog->SetID(ID);
        Catalog->SetName(ReadText(Query, 1, QString(), esBad,
                                  FormatInvariant(QStringLiteral("Catalog Name is Null for Catalog ID %d"), ID)));
        // Owner, default and accent sensitivity are not read from this catalog table; every
        // catalog gets dbo, false and false.
        Catalog->SetPrincipal(QStringLiteral("dbo"));
        Catalog->Default = false;
        Catalog->AccentSensitive = false;
        SQLSchema().Catalogs()->Add(std::move(Catalog));
    }));
}

QStringList TSQLLoad::FullTextIndexQuery2000()
{
    // On 7.0 the type column and language are returned as the constants '' and 0, and the
    // type-column joins are left out. Both versions thus yield the same five columns in the same
    // positions.
    const bool Is70 = ServerVersion() == sv7;
    QStringList Lines{QStringLiteral("Select Distinct ftcol.id, ftcol.name as colname, ")};
    Lines << (Is70 ? QStringLiteral("'' as typecol, 0 as language, ftcol.colid")
                   : QStringLiteral("IsNull(tcol.name, '') as typecol, ftcol.language, ftcol.colid"));
    Lines << QStringLiteral("From syscolumns as ftcol WITH (NOLOCK)");
    if (!Is70) {
        // The left joins pair each full-text column with the column flagged IsTypeForFullTextBlob
        // that sysdepends links to it. IsNull turns a missing match into an empty type name rather
        // than dropping the row.
        Lines << QStringLiteral("Left Outer Join sysdepends WITH (NOLOCK)")
              << QStringLiteral("On ftcol.colid = sysdepends.number")
              << QStringLiteral("Left Outer Join syscolumns as tcol  WITH (NOLOCK)")
              << QStringLiteral("On ftcol.id = tcol.id and sysdepends.depnumber = tcol.colid")
              << QStringLiteral("And COLUMNPROPERTY(tcol.id, tcol.name, 'IsTypeForFullTextBlob') = 1");
    }
    // Ordering by object id, then column id, is what LoadFullTextIndexes relies on: each table's
    // rows arrive as one consecutive run, in the rising-ID order the table walk expects.
    Lines << QStringLiteral("Where COLUMNPROPERTY(ftcol.id, ftcol.name, 'IsFullTextIndexed') = 1")
          << QStringLiteral("Order By ftcol.id, ftcol.colid");
    return Lines;
}

bool TSQLLoad::LoadFullTextIndexes()
{
    TSQLSvrBaseSchema& Target = SQLSchema();
    TBaseList& Tables = *Target.Tables();
    if (Tables.Count() == 0)
        return true;
    DbQuery* Query = nullptr;
    try {
        Query = &Q();
        const TQueryCloser Closer(*Query);
        Query->Close();
        SetLines(*Query, FullTextIndexQuery2000());
        Query->Open();
        // A null object id is read as 0 instead of raising.
        const auto RowTable = [Query] {
            const DbField Field = Query->Field(0);
            return Field.IsNull() ? 0 : Field.AsInteger();
        };
        // The loop is a merge walk: for each table, rows with a smaller id are skipped, then all
        // rows with its id are taken. Example: tables 5 and 9 with rows 3, 5, 5, 9 skip row 3,
        // give table 5 two columns and table 9 one. Cancellation is checked every tenth table.
        for (int Index = 0; Index < Tables.Count(); ++Index) {
            if (Index % 10 == 0 && CancelProcess(QStringLiteral("Loading Full-Text Indexes"), Index, Tables.Count()))
                return false;
            // Once the rows run out, no later table can have full-text columns, so the walk stops.
            if (Query->Eof())
                break;
            auto* Table = Tables.ItemAs<TBaseTable>(Index);
            if (!Table)
                continue;
            while (!Query->Eof() && RowTable() < Table->ID())
                Query->Next();
            if (Query->Eof() || RowTable() != Table->ID())
                continue;
            // The columns join the entry the table loader made for an active
            // index; only a table with full-text columns and no entry gets a
            // new one, so that no table holds an index it does not have.
            TBaseList& Indexes = *Table->FullTextIndexes();
            auto* FullText = Indexes.Count() > 0 ? Indexes.ItemAs<TSQLFullTextIndex>(0) : nullptr;
            if (!FullText) {
                auto Made = std::make_unique<TSQLFullTextIndex>();
                FullText = Made.get();
                Indexes.Add(std::move(Made));
            }
            // Each column records the index entry it belongs to. The row is advanced here, so the
            // outer loop resumes on the first row of the next table.
            while (!Query->Eof() && RowTable() == Table->ID()) {
                auto Column = std::make_unique<TSQLFullTextColumn>();
                Column->ColName = Query->Field(1).AsString();
                Column->TypeCol = Query->Field(2).AsString();
                Column->Language = Query->Field(3).AsInteger();
                Column->FullTextIndex = FullText;
                FullText->FullTextColumns()->Add(std::move(Column));
                Query->Next();
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        // Allocation failures and logic errors propagate to the caller. Any other std::exception
        // becomes an esBad alert under Full Text Indexes, and the load reports failure.
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Full Text Indexes"));
        return false;
    }
}
