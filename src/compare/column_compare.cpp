// The comparison of a table's columns and keys.

#include "compare/compare_engine.h"

#include "compare/diff.h"
#include "core/name_quoting.h"
#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/constraint_col.h"
#include "model/constraint_object.h"
#include "model/foreign_key.h"
#include "model/list_kind.h"
#include "project/compare_results.h"
#include "project/options/options.h"
#include "project/window_messages.h"

#include <algorithm>

namespace {

// Puts both column lists back in position order when a pass ends, however
// it ends, unless the user keeps columns sorted by name.
class TColumnOrder {
public:
    TColumnOrder(TBaseList* Source, TBaseList* Target, bool RestoreByPosition)
        : FSource(Source), FTarget(Target), FRestore(RestoreByPosition)
    {
    }
    // Runs on every exit from CompareColumns after the by-name sort, including a false return or
    // an exception, so callers never see lists left sorted by name unless the user asked for that.
    ~TColumnOrder()
    {
        if (FRestore) {
            FSource->CustomSort(&TColumn::SortColumn);
            FTarget->CustomSort(&TColumn::SortColumn);
        }
    }
    TColumnOrder(const TColumnOrder&) = delete;
    TColumnOrder& operator=(const TColumnOrder&) = delete;

private:
    TBaseList* FSource;
    TBaseList* FTarget;
    bool FRestore;
};

// Zeroes the positions of the columns of one row while they are compared by
// name, and gives them back afterwards, however the comparison ends.
class TPositionsAside {
public:
    // A null side, meaning a column only one list has, is skipped both here and in the destructor.
    TPositionsAside(TBaseColumn* Source, TBaseColumn* Target) : FSource(Source), FTarget(Target)
    {
        if (FSource) {
            FSourcePos = FSource->ColPos();
            FSource->SetColPos(0);
        }
        if (FTarget) {
            FTargetPos = FTarget->ColPos();
            FTarget->SetColPos(0);
        }
    }
    ~TPositionsAside()
    {
        if (FSource) {
            FSource->SetColPos(FSourcePos);
        }
        if (FTarget) {
            FTarget->SetColPos(FTargetPos);
        }
    }
    TPositionsAside(const TPositionsAside&) = delete;
    TPositionsAside& operator=(const TPositionsAside&) = delete;

private:
    TBaseColumn* FSource;
    TBaseColumn* FTarget;
    int FSourcePos = 0;
    int FTargetPos = 0;
};

// The columns of a list that take part in the alignment: every column but
// the hidden ones, by name.
void VisibleColumns(const TBaseList* List, QStringList& Names, std::vector<TColumn*>& Columns)
{
    // A null List adds nothing. Names and Columns stay index-aligned, and DiffColumns relies on
    // that to map the diff's indexes back to columns.
    for (int i = 0; List && i < List->Count(); ++i) {
        auto* column = dynamic_cast<TColumn*>(List->Items(i));
        if (column && !column->HiddenColumn) {
            Names.append(column->ColName());
            Columns.push_back(column);
        }
    }
}

// A null list gives an empty vector; entries that are not TBasicObject are dropped.
std::vector<TBasicObject*> ListItems(const TBaseList* List)
{
    std::vector<TBasicObject*> items;
    for (int i = 0; List && i < List->Count(); ++i) {
        if (auto* item = dynamic_cast<TBasicObject*>(List->Items(i))) {
            items.push_back(item);
        }
    }
    return items;
}

// An object that is not a TConstraintObject yields an empty name.
QString KeyCompareName(const TBasicObject* Key, bool IgnoreCase)
{
    const auto* key = dynamic_cast<const TConstraintObject*>(Key);
    return key ? UnquoteName(key->CompareName(), IgnoreCase) : QString();
}

} // namespace

// Compares the column lists in at most two passes. The first pass aligns them in position order
// into one result group. Only when that pass finds a differing row does a second pass run, sorted
// by name, into a group flagged ColNamesList. Both groups are added to TableResult before either
// pass, so they exist even when empty or when a pass fails. OrderDiffers and NameDiffers are reset
// here, but HasColDiff and Recreate are only ever set. An exception becomes FErrorMsg and a false
// return.
bool TCompareEngine::CompareColumns(TBaseList* SourceList, TBaseList* TargetList, bool& HasColDiff, bool& Recreate,
                                    bool& NameDiffers, bool& OrderDiffers, TCompareResult* TableResult)
{
    try {
        const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
        const bool ignoreCase = compare && compare->IgnoreObjectNameCase;
        auto positional = std::make_unique<TCompareResultGroup>();
        positional->ObjectType = SourceList->ListName;
        auto byName = std::make_unique<TCompareResultGroup>();
        byName->ObjectType = SourceList->ListName;
        byName->ColNamesList = true;
        // References are taken before ownership of the groups moves into TableResult, and the
        // passes fill the groups through these references.
        TCompareResultGroup& positionalGroup = *positional;
        TCompareResultGroup& nameGroup = *byName;
        TableResult->Properties()->Add(std::move(positional));
        TableResult->Properties()->Add(std::move(byName));

        OrderDiffers = false;
        NameDiffers = false;
        if (!DiffColumns(ignoreCase, false, SourceList, TargetList, positionalGroup, OrderDiffers, HasColDiff, Recreate,
                         TableResult)) {
            return false;
        }
        // OrderDiffers is true when any row of the positional pass differs, not only when a column
        // moved; with none, the by-name pass is skipped and its group stays empty.
        if (!OrderDiffers) {
            return true;
        }
        const TBaseTableOptions* table = FOptions ? FOptions->GetTableOptions() : nullptr;
        // When the user sorts columns by name, the lists stay sorted by name afterwards; otherwise
        // TColumnOrder restores position order.
        const bool keepNameOrder = table && table->SortColumnsBy == scColumnName;
        TColumnOrder order(SourceList, TargetList, !keepNameOrder);
        SourceList->CustomSort(&TColumn::SortColumnName);
        TargetList->CustomSort(&TColumn::SortColumnName);
        return DiffColumns(ignoreCase, true, SourceList, TargetList, nameGroup, NameDiffers, HasColDiff, Recreate,
                           TableResult);
    } catch (const std::exception& e) {
        FErrorMsg = QString::fromUtf8(e.what());
        return false;
    }
}

// Aligns the visible column names of both lists with TDiff, then builds one TCompareResult per
// diff row. An added row has only a target and a deleted row only a source; every other row has
// both. oldIndex1 and oldIndex2 index sourceColumns and targetColumns. Results are appended to
// Group in diff-row order.
bool TCompareEngine::DiffColumns(bool IgnoreCase, bool ByName, TBaseList* SourceList, TBaseList* TargetList,
                                 TCompareResultGroup& Group, bool& SomeRowDiffers, bool& HasColDiff, bool& Recreate,
                                 TCompareResult* TableResult)
{
    QStringList sourceNames;
    QStringList targetNames;
    std::vector<TColumn*> sourceColumns;
    std::vector<TColumn*> targetColumns;
    VisibleColumns(SourceList, sourceNames, sourceColumns);
    VisibleColumns(TargetList, targetNames, targetColumns);
    TDiff diff;
    if (!diff.ExecuteLines(sourceNames, targetNames, IgnoreCase)) {
        return false;
    }
    for (int row = 0; row < diff.Count(); ++row) {
        // Results already added to Group stay there when the pass stops for closing.
        if (AppClosing) {
            return false;
        }
        const TCompareRec record = diff.ChangeAt(row);
        // at throws std::out_of_range on an index outside the vector, and CompareColumns catches
        // that into FErrorMsg.
        TColumn* source = record.Kind == ckAdd ? nullptr : sourceColumns.at(static_cast<size_t>(record.oldIndex1));
        TColumn* target =
            record.Kind == ckDelete ? nullptr : targetColumns.at(static_cast<size_t>(record.oldIndex2));
        auto result = std::make_unique<TCompareResult>();
        result->FResultParent = TableResult;
        result->SetSource(source);
        result->SetTarget(target);
        if (ByName) {
            // The guard lives only for this block, so the positions are restored before the status
            // is read below.
            TPositionsAside positions(source, target);
            if (!CompareObjects(result.get(), QString())) {
                return false;
            }
        } else {
            if (!CompareObjects(result.get(), QString())) {
                return false;
            }
            // Only the positional pass sets ColumnModified; a differing by-name row sets
            // HasColDiff and SomeRowDiffers but not this flag.
            if (result->Status != osSame) {
                result->ColumnModified = true;
            }
        }
        // Sticky across rows and passes: once any row forces recreation, Recreate stays true.
        Recreate = Recreate || result->FForceTableRecreate;
        if (result->Status != osSame) {
            HasColDiff = true;
            SomeRowDiffers = true;
        }
        Group.Results()->Add(std::move(result));
    }
    return true;
}

// Pairs the keys of one kind (indexes, constraints or foreign keys) and compares each pair. The
// results go into one group, which is added to TableResult before matching. The group is named
// after the source list, else the target list, else ListName. Modified is only ever set, and only
// by a pair that is not held back and differs by more than column order. Closing or a failed
// comparison returns false with partial results kept; an exception becomes FErrorMsg.
bool TCompareEngine::CompareKeys(TBaseList* SourceList, TBaseList* TargetList, const QString& ListName,
                                 bool& Modified, TCompareResult* TableResult)
{
    try {
        if (AppClosing) {
            return false;
        }
        auto owned = std::make_unique<TCompareResultGroup>();
        TCompareResultGroup& group = *owned;
        group.ObjectType = SourceList ? SourceList->ListName : TargetList ? TargetList->ListName : ListName;
        TableResult->Properties()->Add(std::move(owned));
        TOrderItems records;
        if (!MatchIndexesConstraintsAndForeignKeys(SourceList, TargetList, ListName, records)) {
            return false;
        }
        for (const auto& record : records) {
            auto child = std::make_unique<TCompareResult>();
            child->FResultParent = TableResult;
            child->SetSource(record->Source);
            child->SetTarget(record->Target);
            if (!CompareObjects(child.get(), group.ObjectType)) {
                return false;
            }
            const auto* sourceKey = dynamic_cast<const TForeignKey*>(record->Source);
            const auto* targetKey = dynamic_cast<const TForeignKey*>(record->Target);
            // Only foreign keys that otherwise compare equal, with a referenced table on both
            // sides, get this extra check.
            if (child->Status == osSame && ListName == QLatin1String(ListKindName(lkForeignKeys)) && sourceKey && targetKey &&
                sourceKey->RefTable && targetKey->RefTable) {
                // Keys equal in every property may still point to tables
                // of other owners or names.
                const auto normalised = [this](const QString& Value, const QString& PropName, bool TargetSide) {
                    // Uses the engine's own ignore flags; the third argument marks whether the
                    // value comes from the target side.
                    return NormalizeValue(Value, PropName, TargetSide, IgnoreCRLF, IgnoreTabs, IgnoreSqBracket,
                                          IgnoreSpaces, IgnoreNameCase, IgnoreValueCase, nullptr, QString());
                };
                // Owners are not compared at all when IgnoreOwners is set.
                const bool ownersDiffer =
                    !IgnoreOwners && normalised(sourceKey->RefTable->SortOWner(), QStringLiteral("Owner"), false) !=
                                         normalised(targetKey->RefTable->SortOWner(), QStringLiteral("Owner"), true);
                const bool namesDiffer = normalised(sourceKey->RefTable->SortName(), QStringLiteral("Name"), false) !=
                                         normalised(targetKey->RefTable->SortName(), QStringLiteral("Name"), true);
                if (ownersDiffer || namesDiffer) {
                    child->Status = osModified;
                }
            }
            // A key only the target has may be one the source could not
            // read: it stays, and the table does not differ by it.
            HoldBackIfIncomplete(*child, group.ObjectType);
            // A held-back pair is never marked. A pair differing only by column order is marked
            // ConstraintModified below, but it does not make the table Modified.
            if (child->Status != osSame && !child->HeldBack()) {
                child->ConstraintModified = true;
            }
            if (child->Status != osSame && child->Status != osColOrderDiffers && !child->HeldBack()) {
                Modified = true;
            }
            group.Results()->Add(std::move(child));
        }
        return true;
    } catch (const std::exception& e) {
        FErrorMsg = QString::fromUtf8(e.what());
        return false;
    }
}

// Builds Items in three steps. First it pairs by compare name, and each target pairs at most once
// because it is erased when taken. Then, when the user ignores names of this kind, it pairs the
// remaining sources by their columns. Leftover sources and targets become one-sided items. Items
// is finally sorted by SortOrderItemTypeName. Two empty lists leave Items untouched and return
// true; closing returns false.
bool TCompareEngine::MatchIndexesConstraintsAndForeignKeys(TBaseList* SourceList, TBaseList* TargetList,
                                                           const QString& ListName, TOrderItems& Items)
{
    std::vector<TBasicObject*> sources = ListItems(SourceList);
    std::vector<TBasicObject*> targets = ListItems(TargetList);
    if (sources.empty() && targets.empty()) {
        return true;
    }
    // Indexes keep list order. Constraints and foreign keys are stable-sorted first, so when
    // several targets share a name, the first in sort order is the one paired.
    if (ListName != QLatin1String(ListKindName(lkIndexes))) {
        int (*order)(const TPersistent*, const TPersistent*) = ListName == QLatin1String(ListKindName(lkForeignKeys))
                                                                   ? &TForeignKey::ForeignKeySort
                                                                   : &TConstraint::SortConstraintName;
        const auto before = [order](const TBasicObject* A, const TBasicObject* B) { return order(A, B) < 0; };
        std::stable_sort(sources.begin(), sources.end(), before);
        std::stable_sort(targets.begin(), targets.end(), before);
    }
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    const bool ignoreCase = compare && compare->IgnoreObjectNameCase;

    // By name first.
    std::vector<TBasicObject*> unpaired;
    for (TBasicObject* source : sources) {
        if (AppClosing) {
            return false;
        }
        const QString name = KeyCompareName(source, ignoreCase);
        // A linear search per source, so matching costs sources times targets comparisons.
        const auto found = std::find_if(targets.begin(), targets.end(), [&](const TBasicObject* Target) {
            return KeyCompareName(Target, ignoreCase) == name;
        });
        if (found != targets.end()) {
            Items.push_back(std::make_unique<TOrderItem>(source, *found));
            targets.erase(found);
        } else {
            unpaired.push_back(source);
        }
    }

    // Then, when the user ignores the names, by columns.
    const TBaseTableOptions* table = FOptions ? FOptions->GetTableOptions() : nullptr;
    const bool foreignKeys = ListName == QLatin1String(ListKindName(lkForeignKeys));
    const bool byColumns =
        table && (foreignKeys ? table->IgnoreForeignKeyNames : table->IgnoreIndexAndConstraintNames);
    for (TBasicObject* source : unpaired) {
        if (AppClosing) {
            return false;
        }
        auto found = targets.end();
        if (byColumns) {
            const auto* sourceKey = dynamic_cast<const TConstraintObject*>(source);
            found = std::find_if(targets.begin(), targets.end(), [&](const TBasicObject* Target) {
                const auto* targetKey = dynamic_cast<const TConstraintObject*>(Target);
                // Own columns must match by name, position and sort direction; if either object is
                // not a TConstraintObject, nothing pairs.
                if (!sourceKey || !targetKey || ColumnListsDiffer(sourceKey->Columns(), targetKey->Columns(), true)) {
                    return false;
                }
                const auto* sourceFK = dynamic_cast<const TForeignKey*>(sourceKey);
                const auto* targetFK = dynamic_cast<const TForeignKey*>(targetKey);
                // Outside foreign keys, or when either side is not a TForeignKey, the own columns
                // alone decide. Otherwise the referenced columns must match too, ignoring
                // direction.
                return !foreignKeys || !sourceFK || !targetFK ||
                       !ColumnListsDiffer(sourceFK->References(), targetFK->References(), false);
            });
        }
        if (found != targets.end()) {
            Items.push_back(std::make_unique<TOrderItem>(source, *found));
            targets.erase(found);
        } else {
            Items.push_back(std::make_unique<TOrderItem>(source, nullptr));
        }
    }
    for (TBasicObject* target : targets) {
        Items.push_back(std::make_unique<TOrderItem>(nullptr, target));
    }
    SortOrderItems(Items, &TOrderItem::SortOrderItemTypeName);
    return true;
}

// Null lists count as empty, so two null lists do not differ. Entries are compared by their place
// in the list, not looked up by name. After the counts, each pair is checked for name (lower-cased
// when the user ignores name case), ColPos and, with WithDirection, SortDir. For example, lists
// (a,b) and (b,a) differ even though they hold the same names.
bool TCompareEngine::ColumnListsDiffer(const TBaseList* SourceColumns, const TBaseList* TargetColumns,
                                       bool WithDirection) const
{
    const int sourceCount = SourceColumns ? SourceColumns->Count() : 0;
    const int targetCount = TargetColumns ? TargetColumns->Count() : 0;
    if (sourceCount != targetCount) {
        return true;
    }
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    const bool ignoreCase = compare && compare->IgnoreObjectNameCase;
    for (int i = 0; i < sourceCount; ++i) {
        if (AppClosing) {
            return false;
        }
        const auto* source = dynamic_cast<const TConstraintCol*>(SourceColumns->Items(i));
        const auto* target = dynamic_cast<const TConstraintCol*>(TargetColumns->Items(i));
        // Two entries that are both not TConstraintCol are passed over; exactly one such entry
        // counts as a difference.
        if (!source || !target) {
            if (source != target) {
                return true;
            }
            continue;
        }
        if (LowerCaseIf(source->ColName(), ignoreCase) != LowerCaseIf(target->ColName(), ignoreCase) ||
            source->ColPos() != target->ColPos() || (WithDirection && source->SortDir != target->SortDir)) {
            return true;
        }
    }
    return false;
}
