/*
 * Sets up a MySQL database model whose generic lists create MySQL item classes and which also owns
 * two lists of its own, one for database properties and one for engines. Sorting puts each table's
 * own lists into MySQL order before the shared sort runs. Clearing empties the shared lists before
 * the properties and reports any failure as false.
 */
#include "model/mysql/mysql_schema.h"

#include "core/class_registry.h"
#include "model/extended_property.h"
#include "model/list_helpers.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_table.h"
#include "core/string_list.h"

#include <stdexcept>

TMySQLSchema::TMySQLSchema()
    : FProperties(MakeList<TExtendedProperty>("Database Properties")),
      FEngines(MakeList<TMySQLEngines>("Engine Properties"))
{
    SetItemClass<TMySQLTable>(*Tables(), true);
    SetItemClass<TMySQLView>(*Views(), true);
    SetItemClass<TMySQLStoredProcedure>(*Procedures(), true);
    SetItemClass<TMySQLUserFunction>(*Functions(), true);
    SetItemClass<TMySQLUser>(*Users(), Users()->UseHashList());
    FProperties->IsVisible = false;
}

TMySQLSchema::~TMySQLSchema() = default;

// Six object kinds belong to a MySQL schema; any other ID gives false.
bool TMySQLSchema::ObjectIDPartofSchema(int ID) const
{
    switch (ID) {
    case otTable:
    case otView:
    case otSP:
    case otFunction:
    case otUDT:
    case otUser:
        return true;
    default:
        return false;
    }
}

void TMySQLSchema::SortTables()
{
    const TBaseList* tables = Tables();
    for (int i = 0; i < tables->Count(); ++i) {
        // Items that are not tables are skipped.
        if (const auto* table = tables->ItemAs<TBaseTable>(i)) {
            table->Indexes()->CustomSort(&TMySQLIndex::SortIndex);
            table->FullTextIndexes()->CustomSort(&TMySQLFullTextIndex::SortFullText);
            table->Triggers()->SortOwnerNameList();
        }
    }
    // The shared sort runs only after every table's indexes, full-text indexes and triggers are in
    // MySQL order.
    TBaseSchema::SortTables();
}

bool TMySQLSchema::ClearLists()
{
    // When the base clear fails, the properties are left untouched.
    if (!TBaseSchema::ClearLists()) {
        return false;
    }
    // Only a std::runtime_error from the clear turns into false; other exceptions pass to the
    // caller.
    try {
        FProperties->Clear();
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}

std::unique_ptr<TStringList> TMySQLSchema::GetSchemaList() const
{
    std::unique_ptr<TStringList> list = TBaseSchema::GetSchemaList();
    // An empty SchemasList leaves the base list as it is.
    if (!SchemasList.isEmpty()) {
        list->SetCommaText(SchemasList);
    }
    return list;
}
