/*
 * Reads the full-text catalogs and the database diagrams of a SQL Server database into the loaded
 * schema. Both go through LoadKind: each fills a TKindLoad with the select lines, the name and
 * schema columns and the ordering, and passes a callback that turns one result row into a model
 * object and adds it to the schema's list. Diagrams first run a count query on Q() to learn
 * whether the diagram table exists and record that in HasSysDiagrams before loading. When the
 * diagram list may be partial it is marked incomplete, and the step does not fail.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "core/hex_routines.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"

#include <new>
#include <stdexcept>

namespace {

// Columns of the full-text catalog query.
enum CatalogColumn { fcID, fcName, fcPath, fcDefault, fcAccent, fcDataSpace, fcOwner };

// Columns of the diagram query.
enum DiagramColumn { dcID, dcName, dcOwner, dcVersion, dcDefinition, dcPrincipal };

// Serves as the caption of the diagram load and as the list name of the alert raised when the
// existence check fails.
const QString DiagramsList = QStringLiteral("Diagrams");

// Reads a bit column of the current row; a null value counts as false, so a missing setting never
// reads as on.
bool Flag(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return !Field.IsNull() && Field.AsBoolean();
}

} // namespace

bool TSQL2005Load::LoadCatalogs()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Catalog);
    Kind.Caption = QStringLiteral("Catalogs");
    Kind.Progress = QStringLiteral("Loading Catalogs");
    Kind.Total = 1;
    Kind.Select = {QStringLiteral("Select fc.fulltext_catalog_id, fc.name, fc.path,"),
                   QStringLiteral("fc.is_default, fc.is_accent_sensitivity_on, ds.name as dataspace,"),
                   QStringLiteral("dp.name as owner"),
                   QStringLiteral("From sys.fulltext_catalogs fc WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On fc.principal_id = dp.principal_id"),
                   QStringLiteral("Left Join sys.data_spaces ds WITH (NOLOCK)"),
                   QStringLiteral("On fc.data_space_id = ds.data_space_id")};
    // For catalogs the owning principal's name stands in the schema column's place when LoadKind
    // receives the name and schema columns.
    Kind.NameColumn = QStringLiteral("fc.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("catalog");
    Kind.OrderBy = {QStringLiteral("Order By fc.name")};

    return KindSucceeded(LoadKind(Kind, [this](DbQuery& Query) {
        TSQLSvrBaseSchema& Target = SQLSchema();
        auto Catalog = std::make_unique<TSQLCatalog>();
        // A null ID becomes -1, and that value also appears in the null-name alert built on the
        // next line.
        Catalog->SetID(Query.Field(fcID).IsNull() ? -1 : Query.Field(fcID).AsInteger());
        // The current name is passed as the fallback; on a null name the alert carries the ID,
        // e.g. "Catalog Name is Null for Catalog ID 7".
        Catalog->SetName(ReadText(Query, fcName, Catalog->Name(), esBad,
                                  FormatInvariant(QStringLiteral("Catalog Name is Null for Catalog ID %d"),
                                                  Catalog->ID())));
        Catalog->SetPrincipal(ReadText(Query, fcOwner, Catalog->Principal(), esIgnore, QString()));
        Catalog->Path = ReadText(Query, fcPath, Catalog->Path, esIgnore, QString());
        Catalog->Default = Flag(Query, fcDefault);
        Catalog->AccentSensitive = Flag(Query, fcAccent);
        // A catalog on the default file group reads back as having none, so
        // that two databases with different default groups compare equal.
        Catalog->SetFileGroup(ReadText(Query, fcDataSpace, Target.DefaultFileGroup, esIgnore, QString()));
        // The schema's default group is copied onto every catalog next to its own group, which, as
        // read above, may already equal it.
        Catalog->DefaultFileGroup = Target.DefaultFileGroup;
        // The schema's catalog list takes ownership; rows arrive ordered by name.
        Target.Catalogs()->Add(std::move(Catalog));
    }));
}

// True only when the load options carry SQL Server compare options with IgnoreDiagramProperties
// set; missing options or another options type leave diagrams loaded.
bool TSQL2005Load::DiagramsIgnored() const
{
    const TOptions* Options = LoadOptions();
    const auto* Compare = Options ? dynamic_cast<const TSQLSvrCompareOptions*>(Options->GetCompareOptions()) : nullptr;
    return Compare && Compare->IgnoreDiagramProperties;
}

bool TSQL2005Load::LoadDiagrams()
{
    // When diagrams are ignored nothing is queried and HasSysDiagrams is left as it was.
    if (DiagramsIgnored())
        return true;
    // The diagrams live in a table the design tools create on first use; a
    // database without it has none, and its flag tells the scripts so.
    int Count = 0;
    // The count runs on the shared query Q(); TQueryCloser closes it however the block ends.
    try {
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        Query.Close();
        SetLines(Query, {QStringLiteral("Select Count(*) From sys.all_objects o WITH (NOLOCK) Where o.name = "
                                        "N'sysdiagrams'")});
        Query.Open();
        // A null count raises an esBad alert; otherwise Count is the number of objects named
        // sysdiagrams, e.g. 1 when the table exists.
        Count = CheckedValue(Query, 0, 0, esBad, QStringLiteral("Count is Null in ")).toInt();
    } catch (const std::bad_alloc&) {
        // Out-of-memory and logic errors are not treated as database failures and go on to the
        // caller.
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        // Unknown whether the database has diagrams: none may be offered
        // for dropping on the other side.
        AddAlert(LoadFailureText(Error), esBad, DiagramsList);
        SQLSchema().MarkListIncomplete(*SQLSchema().Diagrams());
        // Returning true lets the rest of the load go on; only the alert and the incomplete mark
        // record the failure.
        return true;
    }
    // Set before any diagram is read, so it reflects the table's existence even if the diagram
    // load fails later.
    SQLSchema().HasSysDiagrams = Count > 0;
    if (Count <= 0)
        return true;

    TKindLoad Kind;
    Kind.Caption = DiagramsList;
    Kind.Progress = QStringLiteral("Loading Diagrams");
    Kind.Total = 1;
    // The diagram table is a user table: no NOLOCK hint on it.
    Kind.Select = {QStringLiteral("Select sd.diagram_id, sd.name, dp.name as owner, sd.version, sd.definition, "
                                  "sd.principal_id"),
                   QStringLiteral("From dbo.sysdiagrams sd"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On sd.principal_id = dp.principal_id")};
    Kind.NameColumn = QStringLiteral("sd.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("diagram");
    Kind.OrderBy = {QStringLiteral("Order By sd.name")};

    // The result tells a stop from a failure, which the code below treats differently.
    const TKindResult Result = LoadKind(Kind, [this](DbQuery& Query) {
        auto Diagram = std::make_unique<TDiagram>();
        Diagram->SetID(RowInt(Query, dcID));
        Diagram->SetName(ReadText(Query, dcName, Diagram->Name(), esBad, QStringLiteral("Name is Null in ")));
        Diagram->SetPrincipal(ReadText(Query, dcOwner, Diagram->Principal(), esIgnore, QString()));
        Diagram->Version = ReadText(Query, dcVersion, Diagram->Version, esBad, QStringLiteral("Version is Null in "));
        // A null definition leaves DSRefData unchanged; otherwise every byte of the definition
        // becomes hex text.
        const DbField Definition = Query.Field(dcDefinition);
        if (!Definition.IsNull()) {
            const QByteArray Bytes = Definition.AsBytes();
            Diagram->DSRefData = BytesToHex(Bytes, Bytes.size(), true);
        }
        // SchemaBytes holds the principal ID as decimal text, e.g. principal 1 gives "1".
        Diagram->SchemaBytes = QString::number(RowInt(Query, dcPrincipal));
        SQLSchema().Diagrams()->Add(std::move(Diagram));
    });
    // Diagrams that cannot be read do not end the load, but the list is not
    // the whole truth: the other side's diagrams must not be dropped.
    if (Result == TKindResult::Failed)
        SQLSchema().MarkListIncomplete(*SQLSchema().Diagrams());
    // Only a user stop makes the step report failure; a failed load returns true after the marking
    // above.
    return Result != TKindResult::Stopped;
}
