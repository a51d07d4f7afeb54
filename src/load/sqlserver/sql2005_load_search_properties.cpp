/*
 * Loads the database's registered search property lists and their properties into the schema
 * model. SearchPropertyListQuery supplies the select text, and LoadSearchPropertyLists passes it
 * to LoadGroupedKind together with the count, name, owner and ordering settings. LoadGroupedKind's
 * row callback builds the model. The callback keeps a pointer to the list being filled across
 * calls, so a list's rows must reach it one after another. Each list goes into the schema's
 * SearchPropertyList collection, and each property goes into that list's SearchProperties.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"

namespace {

// Positions in the search property list statement.
enum TSearchPropertyPos {
    spListID,
    spName,
    spOwner,
    spModified,
    spPrincipalID,
    spPropertyID,
    spPropertyName,
    spPropertySetGUID,
    spPropertyIntID,
    spDescription,
};

} // namespace

// The left join keeps a list that has no properties as one row whose property columns are NULL.
// The column order here must match TSearchPropertyPos, whose values serve directly as field
// indexes.
QStringList TSQL2005Load::SearchPropertyListQuery()
{
    return {QStringLiteral("Select pl.property_list_id, pl.name, dp.name as owner, pl.modify_date,"),
            QStringLiteral("pl.principal_id, rsp.property_id, rsp.property_name, rsp.property_set_guid, rsp.property_int_id,"),
            QStringLiteral("rsp.property_description"),
            QStringLiteral("From sys.registered_search_property_lists pl WITH (NOLOCK)"),
            QStringLiteral("left join sys.registered_search_properties rsp with (NOLOCK)"),
            QStringLiteral("on pl.property_list_id = rsp.property_list_id"),
            QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
            QStringLiteral("On pl.principal_id = dp.principal_id")};
}

bool TSQL2005Load::LoadSearchPropertyLists()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::SearchPropertyList);
    Kind.Caption = QStringLiteral("Search Property Lists");
    Kind.Progress = QStringLiteral("Loading Search Property Lists");
    Kind.Count << QStringLiteral("Select Count(*) From sys.registered_search_property_lists WITH (NOLOCK)");
    Kind.Select = SearchPropertyListQuery();
    Kind.NameColumn = QStringLiteral("pl.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("searchpropertylist");
    Kind.OrderBy << QStringLiteral("Order By pl.name");

    // One row per list and property: the rows of a list follow each other,
    // and a row of another ID starts the next list.
    TSearchPropertyList* Current = nullptr;
    const TKindResult Result = LoadGroupedKind(Kind, [&](DbQuery& Query) {
        const int ID = RowInt(Query, spListID);
        bool Started = false;
        if (!Current || Current->ID() != ID) {
            // The schema must be a TSQL2012Schema. The check runs only when a list starts, so an
            // empty result never throws.
            auto* Target = dynamic_cast<TSQL2012Schema*>(&SQLSchema());
            if (!Target)
                throw ESqlqrxError(QStringLiteral("The schema has no search property lists"));
            auto List = std::make_unique<TSearchPropertyList>();
            List->SetID(ID);
            List->SetName(ReadText(Query, spName, QString(), esIgnore, QString()));
            List->SetPrincipal(ReadText(Query, spOwner, QString(), esIgnore, QString()));
            // Current is taken before the list moves into the collection, which then owns it.
            // Later rows with the same ID add their properties through this pointer.
            Current = List.get();
            Target->SearchPropertyList()->Add(std::move(List));
            Started = true;
        }
        // This skips the NULL row that the left join gives a list without properties, so such a
        // list stays empty.
        if (!Query.Field(spPropertyID).IsNull()) {
            auto Item = std::make_unique<TSearchPropertyItem>();
            Item->SetID(RowInt(Query, spPropertyID));
            Item->SetName(ReadText(Query, spPropertyName, QString(), esIgnore, QString()));
            Item->PropertySetGUID = ReadText(Query, spPropertySetGUID, QString(), esBad,
                                             QStringLiteral("Property Set GUID is Null in Search Property name"));
            Item->PropertyIntID = RowInt(Query, spPropertyIntID);
            Item->Description = ReadText(Query, spDescription, QString(), esIgnore, QString());
            Current->SearchProperties()->Add(std::move(Item));
        }
        // Tells LoadGroupedKind whether this row opened a new list.
        return Started;
    });
    return KindSucceeded(Result);
}
