#include "model/base_schema.h"

#include "model/base_table.h"
#include "model/column.h"
#include "model/conversion_alert.h"
#include "model/foreign_key.h"
#include "model/udt.h"

#include <QHash>
#include <QPair>

#include <stdexcept>

namespace {

// The first item of each key, as a scan from the top would find it.
template <class TKey, class TItem>
void KeepFirst(QHash<TKey, TItem*>& Map, const TKey& Key, TItem* Item)
{
    if (!Map.contains(Key)) {
        Map.insert(Key, Item);
    }
}

using TNameOwner = QPair<QString, QString>;

} // namespace

void TBaseSchema::SetFK(TPersistent*)
{
    // A fault in one schema's data must not stop the conversion or load
    // that binds it; whatever was bound stays bound, and the alert says what
    // was not.
    try {
        BindForeignKeys();
        AssignUDTToObjects(true);
    } catch (const std::runtime_error& e) {
        AddBindingError(this, e);
    }
}

void TBaseSchema::BindForeignKeys()
{
    const TBaseList* tables = GetTables();
    if (!tables) {
        return;
    }
    // One pass to index the tables keeps binding linear in the keys.
    QHash<int, TBaseTable*> byID;
    QHash<TNameOwner, TBaseTable*> byName;
    for (int i = 0; i < tables->Count(); ++i) {
        if (auto* table = tables->ItemAs<TBaseTable>(i)) {
            KeepFirst(byID, table->ID(), table);
            KeepFirst(byName, TNameOwner(table->Name(), table->Owner()), table);
        }
    }
    for (int i = 0; i < tables->Count(); ++i) {
        const auto* table = tables->ItemAs<TBaseTable>(i);
        if (!table) {
            continue;
        }
        const TBaseList& keys = *table->ForeignKeys();
        for (int k = 0; k < keys.Count(); ++k) {
            if (auto* key = keys.ItemAs<TForeignKey>(k)) {
                // Keys loaded by names (as Oracle's are) carry no table ID.
                key->RefTable = key->RefConstraintName.isEmpty()
                    ? byID.value(key->RefTableID)
                    : byName.value(TNameOwner(key->RefTableName, key->RefTableOwner));
            }
        }
    }
}

bool TBaseSchema::AssignUDTToObjects(bool KeepUDT)
{
    const TBaseList* tables = GetTables();
    if (!KeepUDT || !tables) {
        return true;
    }
    QHash<int, TUDT*> types;
    for (int i = 0; i < FUDTs->Count(); ++i) {
        if (auto* udt = FUDTs->ItemAs<TUDT>(i)) {
            KeepFirst(types, udt->ID(), udt);
        }
    }
    for (int i = 0; i < tables->Count(); ++i) {
        const auto* table = tables->ItemAs<TBaseTable>(i);
        if (!table) {
            continue;
        }
        const TBaseList& columns = *table->Columns();
        for (int c = 0; c < columns.Count(); ++c) {
            auto* column = columns.ItemAs<TColumn>(c);
            if (column && column->UDTType >= 0 && types.contains(column->UDTType)) {
                column->UDT = types.value(column->UDTType);
            }
        }
    }
    return true;
}
