/*
 * Carries the owner and name keys of selected, indexed table pairs across a schema reload:
 * Remember adds keys from a pair list, and Restore marks the matching pairs of the rebuilt list,
 * then empties the set even when none matched.
 */
#include "ui/project/data_sel_memory.h"

#include "project/dc_tables.h"

namespace {

QString DataSelMemoryPart(const QString& Source, const QString& Target)
{
    // Equal sides give one part, else both: "dbo" and "dbo" give "dbo", while "dbo" and "sales"
    // give "dbo/sales".
    return Source == Target ? Source : Source + u'/' + Target;
}

} // namespace

TDataSelMemory::TKey TDataSelMemory::KeyOf(const TDCTable& Pair)
{
    return {DataSelMemoryPart(Pair.SrcOwner, Pair.TgtOwner), DataSelMemoryPart(Pair.SrcTable, Pair.TgtTable)};
}

void TDataSelMemory::Remember(const TDC_Tables& Tables)
{
    for (int i = 0; i < Tables.Count(); ++i) {
        const TDCTable* pair = Tables.GetItem(i);
        if (pair->Selected() && !pair->IndexName.isEmpty()) {
            FKeys.insert(KeyOf(*pair));
        }
    }
}

void TDataSelMemory::Restore(TDC_Tables& Tables)
{
    if (!FKeys.empty()) {
        for (int i = 0; i < Tables.Count(); ++i) {
            TDCTable* pair = Tables.GetItem(i);
            if (!Contains(*pair)) {
                continue;
            }
            pair->FInclude = true;
            if (!pair->IndexName.isEmpty()) {
                pair->SetSelected(true);
            }
        }
    }
    FKeys.clear();
}
