/*
 * Puts the members of tables, views, procedures and general definitions in order, each list
 * through its CustomSort with a comparison function from its item class. SortTables walks the list
 * GetTables answers, which a server's schema may replace. For each table it sorts columns,
 * constraints, foreign keys, properties, permissions and the columns of each full-text index.
 * SortViews sorts only each view's indexes. A missing tables or views list, and items of another
 * class, are skipped.
 */
#include "model/base_schema.h"

#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/fulltext_index.h"
#include "model/general_definition.h"
#include "model/index.h"
#include "model/permission.h"
#include "model/views.h"

namespace {

// The two lists sort independently, each by its own class's comparison.
void SortPropsAndPerms(TBaseList& Properties, TBaseList& Permissions)
{
    Properties.CustomSort(&TExtendedProperty::SortProperty);
    Permissions.CustomSort(&TPermission::SortPermission);
}

// The server class of an index's columns decides their order.
void SortFullTextColumns(const TBaseList& FullTextIndexes)
{
    for (int i = 0; i < FullTextIndexes.Count(); ++i) {
        const auto* index = FullTextIndexes.ItemAs<TFullTextIndex>(i);
        // A missing index, a missing column list or an empty one leaves nothing to sort.
        TBaseList* columns = index ? index->FullTextColumns() : nullptr;
        const auto* first = columns && columns->Count() > 0 ? columns->ItemAs<TFullTextColumn>(0) : nullptr;
        if (first) {
            // The lambda holds the first item's pointer, so the same comparison object is used
            // throughout, even as the sort moves that item.
            columns->CustomSort([first](const TPersistent* Item1, const TPersistent* Item2) {
                return first->SortFTColumn(Item1, Item2);
            });
        }
    }
}

void SortTableMembers(const TBaseTable& Table)
{
    Table.Columns()->CustomSort(&TColumn::SortColumn);
    Table.Constraints()->CustomSort(&TConstraint::SortConstraint);
    Table.ForeignKeys()->CustomSort(&TForeignKey::ForeignKeySort);
    SortPropsAndPerms(*Table.Properties(), *Table.Permissions());
    SortFullTextColumns(*Table.FullTextIndexes());
}

} // namespace

void TBaseSchema::SortTables()
{
    const TBaseList* tables = GetTables();
    // The null test sits in the loop condition, so a nullptr from GetTables ends the walk before
    // any Count call.
    for (int i = 0; tables && i < tables->Count(); ++i) {
        if (const auto* table = tables->ItemAs<TBaseTable>(i)) {
            SortTableMembers(*table);
        }
    }
}

void TBaseSchema::SortViews()
{
    const TBaseList* views = GetViews();
    for (int i = 0; views && i < views->Count(); ++i) {
        if (const auto* view = views->ItemAs<TBaseView>(i)) {
            view->Indexes()->CustomSort(&TIndex::SortIndex);
        }
    }
}

void TBaseSchema::SortProcedures()
{
    FProcedures->SortNameOwnerList();
}

void TBaseSchema::SortPermsAndProps(TBaseList* AList)
{
    // AList may be nullptr, and items that are not TGeneralDefinition are passed over.
    for (int i = 0; AList && i < AList->Count(); ++i) {
        if (const auto* definition = AList->ItemAs<TGeneralDefinition>(i)) {
            SortPropsAndPerms(*definition->Properties(), *definition->Permissions());
        }
    }
}
