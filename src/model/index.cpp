/*
 * Handles indexes of tables and views: file group reading, binding a converted index to its table,
 * listing its columns and two list sort orders. SetTableView sets InTableView, and a pending
 * "PK_%%%%" name can only be completed once that table is known.
 */
#include "model/index.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "model/constraint_col.h"
#include "core/locale_compare.h"
#include "core/format_invariant.h"

#include <QStringList>

namespace {

QString IndexSortText(const TIndex& Item)
{
    // True maps to "0" so that clustered and unique indexes sort before the others.
    const auto flag = [](bool Value) { return Value ? QStringLiteral("0") : QStringLiteral("1"); };
    // The type is padded to two characters. For example, an itIndex (1) that is clustered and not
    // unique, named IX_A, gives " 1 0 1 IX_A".
    return FormatInvariant(QStringLiteral("%2d %s %s %s"), static_cast<int>(Item.IndexType), flag(Item.IsClustered),
                           flag(Item.IsUnique), Item.IndexName());
}

} // namespace

QString TIndex::IndexGroup() const
{
    // When DefaultFileGroup is empty and no group is set, this also returns empty.
    return FIndexGroup == DefaultFileGroup ? QString() : FIndexGroup;
}

QString TIndex::NoCompareList() const
{
    return TConstraintObject::NoCompareList() + QStringLiteral(" IndexName, ID, IndexID, ");
}

void TIndex::SetTableView(TPersistent* TableViewObject, TPersistent*)
{
    if (!TableViewObject) {
        return;
    }
    if (auto* table = dynamic_cast<TBaseTable*>(TableViewObject)) {
        InTableView = table;
    }
    // The name fixup waits until a table has been bound, so a call without a table leaves
    // NeedsNameFixup set.
    if (!NeedsNameFixup || !InTableView) {
        return;
    }
    // For example, bound to a table named Orders, the index becomes "PK_Orders" through the
    // virtual setter.
    if (FIndexName == QLatin1String("PK_%%%%")) {
        SetIndexName(QStringLiteral("PK_") + InTableView->Name());
    }
    // The flag is cleared even when the name was not the placeholder, so the fixup runs at most
    // once.
    NeedsNameFixup = false;
}

QString TIndex::ColsAsText() const
{
    QStringList names;
    for (int i = 0; i < Columns()->Count(); ++i) {
        const auto* column = Columns()->ItemAs<TConstraintCol>(i);
        // Null results and unnamed columns are skipped. For example, columns A, (unnamed), B give
        // "A,B".
        if (column && !column->ColName().isEmpty()) {
            names << column->ColName();
        }
    }
    return names.join(QLatin1Char(','));
}

int TIndex::SortIndex(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto* a = dynamic_cast<const TIndex*>(Item1);
    const auto* b = dynamic_cast<const TIndex*>(Item2);
    return a && b ? CompareTextLocale(IndexSortText(*a), IndexSortText(*b)) : 0;
}

int TIndex::SortIndexName(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto* a = dynamic_cast<const TIndex*>(Item1);
    const auto* b = dynamic_cast<const TIndex*>(Item2);
    return a && b ? CompareTextLocale(a->IndexName(), b->IndexName()) : 0;
}
