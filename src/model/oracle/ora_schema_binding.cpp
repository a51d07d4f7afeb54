/*
 * Binds the references of a loaded Oracle schema and puts the member lists of its tables in a
 * fixed order. SetFK fills the tables' lookup dictionary and resolves each foreign key's RefTable
 * through it. It then calls AssignUDTToObjects, which points typed columns at entries of UDTs by
 * way of the owner-and-name index that TypesByOwnerAndName builds. SortTables picks one column
 * order for the whole schema and hands each table or cluster to SortIndexes, and Oracle tables
 * alone to SortTableLists as well.
 */
#include "model/oracle/ora_schema.h"

#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/conversion_alert.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_table.h"
#include "model/udt.h"

#include <QHash>
#include <QPair>

#include <stdexcept>

namespace {

using TOwnerName = QPair<QString, QString>;

// The first type of each owner and name, as a scan from the top finds it.
QHash<TOwnerName, TUDT*> TypesByOwnerAndName(const TBaseList& UDTs)
{
    // Items that are not TUDT are skipped. When two types share owner and name the earlier one
    // wins, since later ones are never inserted. Keys compare case-sensitively, so ("HR","ADDR_T")
    // and ("hr","addr_t") are distinct.
    QHash<TOwnerName, TUDT*> types;
    for (int i = 0; i < UDTs.Count(); ++i) {
        auto* udt = UDTs.ItemAs<TUDT>(i);
        const TOwnerName key = udt ? TOwnerName(udt->Owner(), udt->Name()) : TOwnerName();
        if (udt && !types.contains(key)) {
            types.insert(key, udt);
        }
    }
    return types;
}

void SortIndexes(TBaseList& Indexes)
{
    // Indexes are sorted first, then the partitions of each Oracle index; items of other classes
    // keep their partitions as they are.
    Indexes.CustomSort(&TIndex::SortIndex);
    for (int i = 0; i < Indexes.Count(); ++i) {
        if (const auto* index = Indexes.ItemAs<TOracleIndex>(i)) {
            index->Partitions()->CustomSort(&TOraclePartition::SortColumn);
        }
    }
}

void SortTableLists(const TOracleTable& Table)
{
    Table.Triggers()->SortNameOwnerList();
    Table.Partitions()->CustomSort(&TOraclePartition::SortColumn);
    Table.Constraints()->CustomSort(&TConstraint::SortConstraint);
    Table.ForeignKeys()->CustomSort(&TForeignKey::ForeignKeySort);
    Table.Properties()->CustomSort(&TExtendedProperty::SortProperty);
    Table.Permissions()->CustomSort(&TOraclePermission::SortPermission);
}

} // namespace

void TOracleSchema::SetFK(TPersistent*)
{
    // A fault in one schema's data must not stop the conversion that binds
    // it; whatever was bound stays bound.
    try {
        // The dictionary is filled from every table before any key is resolved, so a key may point
        // at a table listed after its own.
        TBaseList& tables = *Tables();
        for (int i = 0; i < tables.Count(); ++i) {
            if (auto* object = tables.ItemAs<TBaseObject>(i)) {
                tables.UpdateDict(object->DisplayName(), object);
            }
        }
        for (int i = 0; i < tables.Count(); ++i) {
            const auto* table = tables.ItemAs<TBaseTable>(i);
            const TBaseList* keys = table ? table->ForeignKeys() : nullptr;
            for (int k = 0; keys && k < keys->Count(); ++k) {
                if (auto* key = keys->ItemAs<TForeignKey>(k)) {
                    const QString target = key->RefTableOwner + QLatin1Char('.') + key->RefTableName;
                    // A target that is absent, or is not a TBaseTable, leaves RefTable nullptr and
                    // overwrites any earlier binding. E.g. owner HR and name DEPT are looked up as
                    // "HR.DEPT".
                    key->RefTable = dynamic_cast<TBaseTable*>(tables.GetDict(target));
                }
            }
        }
        AssignUDTToObjects(true);
    } catch (const std::runtime_error& e) {
        AddBindingError(this, e);
    }
}

bool TOracleSchema::AssignUDTToObjects(bool KeepUDT)
{
    // With KeepUDT false nothing is bound, yet the result is still true.
    if (!KeepUDT) {
        return true;
    }
    const QHash<TOwnerName, TUDT*> types = TypesByOwnerAndName(*UDTs());
    const TBaseList& tables = *Tables();
    for (int i = 0; i < tables.Count(); ++i) {
        const auto* table = tables.ItemAs<TBaseColumnObject>(i);
        const TBaseList* columns = table ? table->Columns() : nullptr;
        for (int c = 0; columns && c < columns->Count(); ++c) {
            auto* column = columns->ItemAs<TColumn>(c);
            if (column && !column->UDTOwner.isEmpty()) {
                // E.g. UDTOwner "HR" with DataType "ADDR_T" takes the first type HR.ADDR_T; with
                // no match the column's UDT is left unchanged.
                if (TUDT* udt = types.value(TOwnerName(column->UDTOwner, column->DataType))) {
                    column->UDT = udt;
                }
            }
        }
    }
    return true;
}

// Clusters share the "Tables" list; only their columns and indexes are
// sorted, since they have none of a table's other lists.
void TOracleSchema::SortTables()
{
    // Chosen once for all objects: by name when SortColsByName is set, otherwise by
    // TOracleColumn::SortColumn.
    const TBaseList::TListSortCompare columnOrder = SortColsByName
        ? TBaseList::TListSortCompare(&TColumn::SortColumnName)
        : TBaseList::TListSortCompare(&TOracleColumn::SortColumn);
    const TBaseList& tables = *Tables();
    for (int i = 0; i < tables.Count(); ++i) {
        const auto* object = tables.ItemAs<TBaseColumnObject>(i);
        if (!object) {
            continue;
        }
        object->Columns()->CustomSort(columnOrder);
        SortIndexes(*object->Indexes());
        if (const auto* table = dynamic_cast<const TOracleTable*>(object)) {
            SortTableLists(*table);
        }
    }
}
