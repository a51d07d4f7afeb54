/*
 * Plans the script steps for a table that exists on both sides but differs: either one full
 * recreate, or a series of column and table-item steps queued on the collector.
 * ScriptModifiedTable walks the table's property groups. It passes the two column groups, one
 * paired by position and one by name, to ProcessColumns. ProcessColumns maps each position pair
 * through MapColumnResult and collects column changes in ColResGroup, with any copies it makes
 * owned by HoldList. The recreate checks then choose between ScriptReCreateTable and
 * PlanColumnChanges, while non-column groups go through the TableMod_ checks by item status.
 * ColResGroup, HoldList, AlertList, WantIgnoreCase, WantReCreate, HasDropCol and the FPlan tables
 * are engine state that ProcessColumns resets on entry and clears on exit, so the mapping helpers
 * only have meaningful state while it runs.
 */
#include "script/engine/make_script_engine.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/permission.h"
#include "model/trigger.h"
#include "project/compare_results.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "project/project.h"
#include "script/script_manager.h"

#include <algorithm>
#include <memory>
#include <vector>

// The planning of a table that exists on both sides and differs: altered
// in place, one step per column and table item change, or recreated.
// Columns are paired twice by the comparison, by position and by name; the
// planning reconciles both pairings on working copies of their results,
// so that what the comparison shows is never changed by planning.

namespace {

// Both column groups carry this object type; they are told apart by whether ColNamesList is set.
const QString ColumnsGroupName = QStringLiteral("Columns");

TColumn* ColumnOf(TBasicObject* Object)
{
    return dynamic_cast<TColumn*>(Object);
}

bool HasDifferences(const TCompareResultGroup* Group)
{
    // True when any result has a status other than osSame; a null group, a group without results,
    // or one holding only null or unchanged results gives false.
    for (int i = 0; Group && Group->Results() && i < Group->Results()->Count(); ++i) {
        const TCompareResult* result = Group->Result(i);
        if (result && result->Status != osSame) {
            return true;
        }
    }
    return false;
}

bool EitherComputed(const TCompareResult* R)
{
    // True when either side is a computed column; the mapping never alters such a pair in place
    // but splits it into a drop and an add.
    const TColumn* source = ColumnOf(R->Source());
    const TColumn* target = ColumnOf(R->Target());
    return (source && source->Computed) || (target && target->Computed);
}

QString Folded(const QString& Text, bool IgnoreCase)
{
    // Lower-cases only when case is ignored, so both sides of a comparison must be folded with the
    // same flag.
    return IgnoreCase ? Text.toLower() : Text;
}

bool IsTimestampName(const QString& Type)
{
    // Exact match ignoring case: "TimeStamp" matches, but "timestamp2" or "rowtimestamp" do not.
    return Type.compare(QLatin1String("timestamp"), Qt::CaseInsensitive) == 0;
}

// A working copy of a column group: the same column pairs, with planning
// flags of its own.
std::unique_ptr<TCompareResultGroup> WorkingCopy(const TCompareResultGroup* From)
{
    // A null group gives a null copy, which ProcessColumns treats as a missing pairing.
    if (!From) {
        return nullptr;
    }
    auto copy = std::make_unique<TCompareResultGroup>();
    copy->ObjectType = From->ObjectType;
    copy->ObjectTypeID = From->ObjectTypeID;
    copy->ColNamesList = From->ColNamesList;
    // Null results are skipped, so when the source group holds nulls the positions in the copy
    // differ from its own; the copy owns every new result.
    for (int i = 0; From->Results() && i < From->Results()->Count(); ++i) {
        if (const TCompareResult* result = From->Result(i)) {
            auto made = std::make_unique<TCompareResult>();
            made->Assign(result);
            copy->Results()->Add(std::move(made));
        }
    }
    return copy;
}

} // namespace

// ---------------------------------------------------------------------------
// The table

bool TMakeScriptEngine::ScriptModifiedTable(TCompareResult* ResValue, bool& ReCreate, bool CheckOnly)
{
    // Recreating because of the entry flag or a changed column order returns true; a recreate
    // decided by the column planning returns whatever value was gathered up to that point.
    bool result = false;
    // Reset for each table so that a primary key noted while planning an earlier table is not
    // carried over.
    DidCreatePK = false;
    ColCheckMode = CheckOnly;
    // Remembers how many dependent steps were queued before this table, so that a switch to
    // recreate can discard the steps queued since then through ResetDependent; with no collector
    // this is 0.
    FResetPos = Collector() && Collector()->DependentList() ? Collector()->DependentList()->Count() : 0;
    if (!ResValue || !ResValue->Source() || !ResValue->Target()) {
        return false;
    }
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const TBaseTableOptions* tableOptions = options ? options->GetTableOptions() : nullptr;
    const bool preserveColOrder = tableOptions && tableOptions->PreserveColumnOrder;
    const bool ignoreNameCase = IgnoreObjectNameCase();
    // A caller may already demand a recreate, and then no group is inspected.
    if (ReCreate) {
        ScriptReCreateTable(ResValue, tdRecreateTable);
        return true;
    }
    TCompareResultGroup* colOrderProps = nullptr;
    TCompareResultGroup* colNameProps = nullptr;
    bool columnsPlanned = false;
    TCompareResult* createdPK = nullptr;
    // Runs the column planning at most once. ProcessColumns is skipped when neither column group
    // has a difference, which leaves ReCreate false.
    const auto planColumns = [&]() {
        columnsPlanned = true;
        if (HasDifferences(colOrderProps) || HasDifferences(colNameProps)) {
            ProcessColumns(ResValue, colOrderProps, colNameProps, ignoreNameCase, ReCreate);
        }
    };
    const TBaseList* groups = ResValue->Properties();
    for (int g = 0; groups && g < groups->Count(); ++g) {
        auto* group = groups->ItemAs<TCompareResultGroup>(g);
        if (!group) {
            continue;
        }
        // The position pairing. If any column moved and column order must be preserved, the table
        // is recreated at once, after discarding the dependent steps queued since entry.
        if (group->ObjectType == ColumnsGroupName && !group->ColNamesList) {
            colOrderProps = group;
            if (HasDifferences(group) && preserveColOrder) {
                ReCreate = true;
                if (Collector()) {
                    Collector()->ResetDependent(FResetPos);
                }
                ScriptReCreateTable(ResValue, tdRecreateTable);
                return true;
            }
            continue;
        }
        if (group->ObjectType == ColumnsGroupName) {
            colNameProps = group;
            continue;
        }
        // Column steps are planned before the first non-column group that follows both column
        // groups, so they reach the collector ahead of table-item steps; a recreate decided there
        // ends the walk.
        if (!columnsPlanned && colOrderProps && colNameProps) {
            planColumns();
            if (ReCreate) {
                return result;
            }
        }
        if (!HasDifferences(group)) {
            continue;
        }
        int removeState = 0;
        int newState = 0;
        int modifiedState = 0;
        for (int r = 0; group->Results() && r < group->Results()->Count(); ++r) {
            TCompareResult* item = group->Result(r);
            if (!item) {
                continue;
            }
            // Status is relative to the target being changed: osAdded items exist only in the
            // target and are removed, osDeleted items exist only in the source and are created,
            // and osModified items are altered.
            switch (item->Status) {
            case osAdded:
                result = TableMod_CheckRemove(item, ResValue, removeState);
                break;
            case osDeleted:
                result = TableMod_CheckNew(item, ResValue, newState);
                // The first item handled while DidCreatePK is set is kept, and the dependency
                // fixup runs once for it after all groups.
                if (DidCreatePK && !createdPK) {
                    createdPK = item;
                }
                break;
            case osModified:
                result = TableMod_CheckModified(item, ResValue, modifiedState);
                break;
            default:
                break;
            }
        }
    }
    // A table whose last groups are its columns still needs its column
    // steps.
    if (!columnsPlanned && (colOrderProps || colNameProps)) {
        planColumns();
        if (ReCreate) {
            return result;
        }
    }
    if (createdPK) {
        int fixupState = 0;
        result = TableMod_DependFixup(createdPK, ResValue, fixupState);
    }
    return result;
}

// ---------------------------------------------------------------------------
// The columns

TCompareResult* TMakeScriptEngine::HoldCopy(const TCompareResult& From)
{
    // HoldList owns the copy until ProcessColumns clears the list. The raw pointer returned is
    // what ColResGroup stores, so it is valid only for that long.
    auto copy = std::make_unique<TCompareResult>();
    copy->Assign(&From);
    HoldList.push_back(std::move(copy));
    return HoldList.back().get();
}

bool TMakeScriptEngine::ColumnNamesEqual(const QString& A, const QString& B) const
{
    // Relies on WantIgnoreCase, which ProcessColumns sets before any mapping starts.
    return Folded(A, WantIgnoreCase) == Folded(B, WantIgnoreCase);
}

void TMakeScriptEngine::ProcessColumns(TCompareResult* ResValue, TCompareResultGroup* ColOrderProps,
                                       TCompareResultGroup* ColNameProps, bool IgnoreCase, bool& ReCreate)
{
    // ReCreate is output only. It starts false and becomes true on StopAutoMap, on a mapping
    // request, on DropAndRecreateTables with any column change, or when Table_CheckForReCreate
    // says so.
    ReCreate = false;
    HoldList.clear();
    AlertList.Clear();
    ColResGroup.clear();
    WantIgnoreCase = IgnoreCase;
    auto* srcTable = ResValue ? dynamic_cast<TBaseTable*>(ResValue->Source()) : nullptr;
    auto* tgtTable = ResValue ? dynamic_cast<TBaseTable*>(ResValue->Target()) : nullptr;
    // Everything below reads and marks the working copies only.
    const std::unique_ptr<TCompareResultGroup> orderCopy = WorkingCopy(ColOrderProps);
    const std::unique_ptr<TCompareResultGroup> nameCopy = WorkingCopy(ColNameProps);
    // Clears the raw pointers in ColResGroup and the HoldList copies before the working copies are
    // destroyed on return, so no stored pointer outlives its result.
    const auto cleanUp = [this]() {
        ColResGroup.clear();
        HoldList.clear();
        AlertList.Clear();
        FPlanSource = nullptr;
        FPlanTarget = nullptr;
    };
    if (!srcTable || !tgtTable) {
        cleanUp();
        return;
    }
    FPlanSource = srcTable;
    FPlanTarget = tgtTable;
    WantReCreate = false;
    HasDropCol = false;
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const TScriptOptions* scriptOptions = options ? options->GetScriptOptions() : nullptr;
    if (ResValue->StopAutoMap) {
        ReCreate = true;
    } else if (orderCopy && nameCopy) {
        // Position pairs are mapped in order, and the walk stops as soon as any pair asks for a
        // recreate.
        for (int i = 0; i < orderCopy->Results()->Count() && !WantReCreate; ++i) {
            MapColumnResult(orderCopy->Result(i), nameCopy.get());
        }
        ReCreate = WantReCreate;
    }
    // With DropAndRecreateTables set, any collected column change at all means a recreate.
    if (!WantReCreate && scriptOptions && scriptOptions->DropAndRecreateTables && !ColResGroup.empty()) {
        ReCreate = true;
    }
    if (!ReCreate) {
        ReCreate = Table_CheckForReCreate(ResValue, ColResGroup, RecreateDataTypes(), IgnoreCase);
    }
    if (!ReCreate) {
        // Only when some column is being dropped: a dropped column and an added column that match
        // may be merged into a rename before the steps are planned.
        if (HasDropCol && scriptOptions && scriptOptions->AllowAutoMap && nameCopy) {
            AutoMapDroppedColumns(nameCopy.get());
        }
        if (Collector()) {
            // The auto-map notices collected during mapping are emitted as warnings ahead of the
            // column steps.
            for (int i = 0; i < AlertList.Count(); ++i) {
                Collector()->AddAlert(esWarning, QString(), AlertList.Strings(i), -1, QString(), false);
            }
            PlanColumnChanges(srcTable, tgtTable);
        }
    }
    // In check-only mode the decision is reported through ReCreate, and no recreate script is
    // queued.
    if (ReCreate && !ColCheckMode) {
        if (Collector()) {
            Collector()->ChangeScript(srcTable);
        }
        ScriptReCreateTable(ResValue, tdRecreateTable);
    }
    cleanUp();
}

void TMakeScriptEngine::PlanColumnChanges(TBaseTable* SrcTable, TBaseTable* TgtTable)
{
    // Turns each collected change into collector steps in ColResGroup order. It needs a non-null
    // Collector(), which ProcessColumns checks before calling.
    for (TCompareResult* change : ColResGroup) {
        TColumn* source = ColumnOf(change->Source());
        TColumn* target = ColumnOf(change->Target());
        switch (change->Status) {
        // Only in the target: the column's dependants and then the column are dropped from the
        // target table.
        case osAdded:
            DropColumnDependants(target, target, SrcTable, TgtTable, false, true, false, false, false, false, false,
                                 true);
            Collector()->NewScript(nullptr, nullptr, target, TgtTable, tdNone, tdDropColumn, true);
            Collector()->NewScript(nullptr, SrcTable, nullptr, TgtTable, tdNone, tdUpdateTableDrops, false);
            break;
        // Only in the source: the column's dependants are handled and the column is created from
        // the source definition.
        case osDeleted:
            DropColumnDependants(target, source, SrcTable, TgtTable, false, false, false, false, false, false, false,
                                 false);
            Collector()->NewScript(source, SrcTable, target, TgtTable, tdNone, tdCreateColumn, false);
            Collector()->NewScript(nullptr, SrcTable, nullptr, TgtTable, tdNone, tdUpdateTableCreates, false);
            break;
        case osModified: {
            const QString& fields = change->ModFieldsList;
            // Dependants are dropped first unless the modified field list is exactly one default
            // entry; the comparison is exact, so "DefaultValue,DefaultName," still drops them.
            if (fields != QLatin1String("DefaultValue,") && fields != QLatin1String("DefaultName,")) {
                DropColumnDependants(target, source, SrcTable, TgtTable, false, false, true, false, false, false,
                                     fields.contains(QLatin1String("ColName,")), true);
            }
            if (source && target) {
                // Raises a fatal alert when the new definition is smaller. For example, target
                // precision 10 and source precision 8 give 8 < 10 and an alert about precision.
                const auto lowers = [&](const char* What, int SourceValue, int TargetValue) {
                    if (SourceValue < TargetValue) {
                        Collector()->AddAlert(
                            esFatal, QStringLiteral("Change of size "),
                            FormatInvariant(QStringLiteral("Altering %s changes %s for column \"%s\". Data may be "
                                                           "lost and/or the script may fail."),
                                            SrcTable->DisplayName(), What, source->ColName()),
                            -1, QString(), false);
                    }
                };
                lowers("precision", source->Precision, target->Precision);
                lowers("scale", source->Scale, target->Scale);
            }
            Collector()->NewScript(source, SrcTable, target, TgtTable, tdNone, tdAlterColumn, false);
            Collector()->NewScript(nullptr, SrcTable, nullptr, TgtTable, tdNone, tdUpdateTableCreates, false);
            break;
        }
        default:
            break;
        }
    }
}

void TMakeScriptEngine::MapColumnResult(TCompareResult* R, TCompareResultGroup* ColNameProps)
{
    // R is a position pair from the working copy. Once mapped it is never revisited, and the flag
    // also tells lookup(true) that lookup(false) already settled R.
    if (!R || R->FIsMapped) {
        return;
    }
    TColumn* rSource = ColumnOf(R->Source());
    TColumn* rTarget = ColumnOf(R->Target());
    // Unchanged pairs add nothing; computed pairs are split into a drop and an add instead of
    // being altered.
    const auto addChange = [this](TCompareResult* Change) {
        if (Change->Status == osSame) {
            return;
        }
        if (EitherComputed(Change)) {
            AddColumnChange(Change, TColumnChangeMode::Split);
        } else {
            ColResGroup.push_back(Change);
        }
    };
    // AsTgt false finds the name pair holding R's source column, and AsTgt true the pair holding
    // R's target column. A true result means that side of R is settled.
    const auto lookup = [&](bool AsTgt) {
        TCompareResult* N = GetCompResult(ColNameProps, R, AsTgt);
        if (N && N->FIsMapped) {
            return true;
        }
        TColumn* nSource = N ? ColumnOf(N->Source()) : nullptr;
        TColumn* nTarget = N ? ColumnOf(N->Target()) : nullptr;
        // A name pair with equal names becomes that column's change. If R's source side is already
        // settled, a differently named pair found through the target is dropped instead.
        if (nSource && nTarget) {
            if (ColumnNamesEqual(nSource->ColName(), nTarget->ColName())) {
                N->FIsMapped = true;
                addChange(N);
                return true;
            }
            if (AsTgt && R->FIsMapped) {
                HasDropCol = true;
                AddColumnChange(N, TColumnChangeMode::Drop);
                return true;
            }
            return false;
        }
        if (!rSource || !rTarget) {
            return false;
        }
        // R's source column is found by FindCol in the planning target table although the name
        // pairing left it unpaired, so a recreate is requested.
        if (!AsTgt && FindCol(rSource, FPlanTarget)) {
            WantReCreate = true;
            if (N) {
                N->FIsMapped = true;
            }
            return true;
        }
        // R's target column exists only in the target. It is dropped when a name pair whose target
        // carries R's source name is already mapped, or when R cannot be auto-mapped; either way
        // the pair is marked.
        if (AsTgt && N && N->Status == osAdded && !N->FIsMapped) {
            bool answer = false;
            if (IsColumnMapped(R, ColNameProps, true) || !AutoMapColumn(R, ColNameProps, false)) {
                HasDropCol = true;
                AddColumnChange(N, TColumnChangeMode::Drop);
                answer = true;
            }
            N->FIsMapped = true;
            return answer;
        }
        return false;
    };

    // The names match on both sides, so the position pair is itself the column's change.
    if (rSource && rTarget && ColumnNamesEqual(rSource->ColName(), rTarget->ColName())) {
        addChange(R);
        R->FIsMapped = true;
        return;
    }
    // Example: for position pair (A, B) with name pairs (A, A) and (B, B), lookup(false) takes (A,
    // A) and marks R, lookup(true) takes (B, B), and R adds nothing of its own.
    if (lookup(false)) {
        R->FIsMapped = true;
    }
    if (lookup(true)) {
        // Only the target side was settled, so R's source column is queued as a new column.
        if (!R->FIsMapped) {
            if (rSource) {
                AddColumnChange(R, TColumnChangeMode::Add);
            }
            R->FIsMapped = true;
        }
        return;
    }
    if (R->FIsMapped) {
        return;
    }
    // Neither side was settled. A rename by auto-map is tried first; otherwise the pair becomes a
    // drop plus an add.
    if (rSource && rTarget) {
        if (EitherComputed(R) || !AutoMapColumn(R, ColNameProps, false)) {
            AddColumnChange(R, TColumnChangeMode::Split);
        }
    } else {
        // A one-sided pair is queued as it stands, and a target-only column counts as a drop.
        ColResGroup.push_back(R);
        if (R->Status == osAdded) {
            HasDropCol = true;
        }
    }
    R->FIsMapped = true;
}

void TMakeScriptEngine::AddColumnChange(TCompareResult* R, TColumnChangeMode Mode)
{
    if (!R) {
        return;
    }
    // Drop keeps only the target side and Add keeps only the source side, each on a held copy. A
    // result that lacks the needed side falls through to the later branches.
    if (Mode == TColumnChangeMode::Drop && R->Target()) {
        TCompareResult* copy = HoldCopy(*R);
        copy->SetSource(nullptr);
        copy->Status = osAdded;
        ColResGroup.push_back(copy);
    } else if (Mode == TColumnChangeMode::Add && R->Source()) {
        TCompareResult* copy = HoldCopy(*R);
        copy->SetTarget(nullptr);
        copy->Status = osDeleted;
        ColResGroup.push_back(copy);
    } else if (R->Source() && R->Target()) {
        // R is a working copy: the column is dropped and added again.
        R->Status = osAdded;
        ColResGroup.push_back(R);
        TCompareResult* copy = HoldCopy(*R);
        copy->Status = osDeleted;
        ColResGroup.push_back(copy);
    } else if (Mode == TColumnChangeMode::Split) {
        ColResGroup.push_back(R);
    }
}

void TMakeScriptEngine::AutoMapRecreateRequest(TCompareResult* R)
{
    TColumn* source = ColumnOf(R->Source());
    TColumn* target = ColumnOf(R->Target());
    // Uses the planning tables when a column has no InTable. The source column is marked for
    // recreate, both tables are marked schema-mapped, and WantReCreate stops the mapping walk.
    TBaseTable* sourceTable = source && source->InTable ? source->InTable : FPlanSource;
    TBaseTable* targetTable = target && target->InTable ? target->InTable : FPlanTarget;
    if (Collector() && sourceTable) {
        Collector()->ChangeScript(sourceTable);
    }
    if (source) {
        source->IsRecreate = true;
    }
    if (sourceTable) {
        sourceTable->IsSchemaMapped = true;
    }
    if (targetTable) {
        targetTable->IsSchemaMapped = true;
    }
    WantReCreate = true;
}

bool TMakeScriptEngine::AutoMapColumn(TCompareResult* R, TCompareResultGroup* ColNameProps, bool Flag)
{
    TColumn* source = R ? ColumnOf(R->Source()) : nullptr;
    TColumn* target = R ? ColumnOf(R->Target()) : nullptr;
    // Only a real rename qualifies: both sides present, names that differ, ColName among the
    // modified fields, and the same column type.
    if (!source || !target || ColumnNamesEqual(source->ColName(), target->ColName()) ||
        !R->ModFieldsList.contains(QLatin1String("ColName,")) ||
        !SameColumnType(source->DataType, source->BaseType, target->DataType, target->BaseType)) {
        return false;
    }
    // When the name group still pairs the source name with a target column of the same name, the
    // rename cannot be expressed, so a recreate is requested.
    if (!Table_Mappable(ColNameProps, R)) {
        AutoMapRecreateRequest(R);
        return false;
    }
    // Computed and timestamp columns are refused without asking for a recreate.
    if (source->Computed || target->Computed || IsTimestampName(source->DataType) ||
        IsTimestampName(source->BaseType) || IsTimestampName(target->DataType) || IsTimestampName(target->BaseType)) {
        return false;
    }
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const TScriptOptions* scriptOptions = options ? options->GetScriptOptions() : nullptr;
    const bool forceAlter = scriptOptions && scriptOptions->ForceAlterColumn;
    // Without ForceAlterColumn, a source narrower than the target (for example raw size 50 against
    // 100) or a changed identity flag needs a recreate.
    if (!forceAlter && (source->RawSize() < target->RawSize() || source->Identity != target->Identity)) {
        AutoMapRecreateRequest(R);
        return false;
    }
    const TBaseTable* sourceTable = source->InTable ? source->InTable : FPlanSource;
    const TBaseTable* targetTable = target->InTable ? target->InTable : FPlanTarget;
    // No mapping is made when FindCol finds either column's name in the other side's table.
    if (FindCol(source, targetTable) || FindCol(target, sourceTable)) {
        return false;
    }
    if (!scriptOptions || !scriptOptions->AllowAutoMap) {
        return false;
    }
    // Flag true only tests the pair. False also records the change, marks both columns and their
    // tables schema-mapped, stores each name as the other's ReverseName, and queues one notice per
    // distinct text.
    if (!Flag) {
        // The walk may ask twice about one pair; it is one change.
        if (std::find(ColResGroup.begin(), ColResGroup.end(), R) == ColResGroup.end()) {
            ColResGroup.push_back(R);
        }
        source->IsSchemaMapped = true;
        target->IsSchemaMapped = true;
        source->ReverseName = target->ColName();
        target->ReverseName = source->ColName();
        if (source->InTable) {
            source->InTable->IsSchemaMapped = true;
        }
        if (target->InTable) {
            target->InTable->IsSchemaMapped = true;
        }
        const QString text =
            source->InTable
                ? FormatInvariant(QStringLiteral("Column %s in %s was automatically mapped to %s and will be renamed"),
                                  source->ColName(), source->InTable->DisplayName(), target->ColName())
                : FormatInvariant(QStringLiteral("Column %s was automatically mapped to %s and will be renamed"),
                                  source->ColName(), target->ColName());
        if (AlertList.IndexOf(text) < 0) {
            AlertList.Add(text);
        }
    }
    return true;
}

void TMakeScriptEngine::AutoMapDroppedColumns(TCompareResultGroup* ColNameProps)
{
    // Pairs each dropped column (osAdded with a target) with the first created column (osDeleted
    // with a source) that AutoMapColumn accepts, and replaces both with one rename.
    size_t d = 0;
    while (d < ColResGroup.size()) {
        TCompareResult* dropped = ColResGroup[d];
        if (dropped->Status != osAdded || !dropped->Target()) {
            ++d;
            continue;
        }
        bool mapped = false;
        for (size_t a = 0; a < ColResGroup.size() && !mapped; ++a) {
            TCompareResult* added = ColResGroup[a];
            if (added->Status != osDeleted || !added->Source()) {
                continue;
            }
            // The candidate keeps the dropped column's target and takes the added column's source.
            // Appending ",ColName," lets it pass the rename test in AutoMapColumn.
            auto candidate = std::make_unique<TCompareResult>();
            candidate->Assign(dropped);
            candidate->SetSource(added->Source());
            candidate->ModFieldsList += QStringLiteral(",ColName,");
            candidate->Status = osModified;
            // A successful candidate appends itself to the group.
            const size_t before = ColResGroup.size();
            // A rejected candidate is destroyed at the end of this iteration, and the next created
            // column is tried.
            if (!AutoMapColumn(candidate.get(), ColNameProps, false)) {
                continue;
            }
            // Removes the entry AutoMapColumn appended, so that after both halves are erased the
            // candidate is appended exactly once; HoldList then owns it.
            ColResGroup.resize(before);
            TCompareResult* kept = candidate.get();
            HoldList.push_back(std::move(candidate));
            std::erase(ColResGroup, added);
            std::erase(ColResGroup, dropped);
            ColResGroup.push_back(kept);
            mapped = true;
        }
        // After a merge d is not advanced, because the dropped entry at d has been erased.
        if (!mapped) {
            ++d;
        }
    }
}

bool TMakeScriptEngine::IsColumnMapped(const TCompareResult* R, const TCompareResultGroup* Group,
                                       bool BySource) const
{
    // BySource looks up R's source name among the group's target columns, and the reverse
    // otherwise, always ignoring case. For example, source "Id" matches a pair whose target is
    // "ID".
    const TColumn* column = R ? ColumnOf(BySource ? R->Source() : R->Target()) : nullptr;
    if (!column || !Group) {
        return false;
    }
    const int index = Table_FindCol(Group, column->ColName(), !BySource, true);
    return index >= 0 && Group->Result(index) && Group->Result(index)->FIsMapped;
}

TCompareResult* TMakeScriptEngine::GetCompResult(const TCompareResultGroup* ColNameProps,
                                                 const TCompareResult* CheckItem, bool AsTgt) const
{
    // Matches by object identity, not by name, and returns the first match or null.
    const TBasicObject* wanted = CheckItem ? (AsTgt ? CheckItem->Target() : CheckItem->Source()) : nullptr;
    if (!wanted || !ColNameProps) {
        return nullptr;
    }
    for (int i = 0; ColNameProps->Results() && i < ColNameProps->Results()->Count(); ++i) {
        TCompareResult* result = ColNameProps->Result(i);
        if (result && (AsTgt ? result->Target() : result->Source()) == wanted) {
            return result;
        }
    }
    return nullptr;
}

int TMakeScriptEngine::Table_FindCol(const TCompareResultGroup* ColOrderProps, const QString& AColName,
                                     bool UseTarget, bool IgnoreCase) const
{
    // Returns the index of the first result whose chosen side carries the name, or -1; results
    // without a column on that side are skipped.
    const QString wanted = Folded(AColName, IgnoreCase);
    for (int i = 0; ColOrderProps && ColOrderProps->Results() && i < ColOrderProps->Results()->Count(); ++i) {
        const TCompareResult* result = ColOrderProps->Result(i);
        const TColumn* column = result ? ColumnOf(UseTarget ? result->Target() : result->Source()) : nullptr;
        if (column && Folded(column->ColName(), IgnoreCase) == wanted) {
            return i;
        }
    }
    return -1;
}

bool TMakeScriptEngine::Table_Mappable(const TCompareResultGroup* ColNameProps, const TCompareResult* CheckItem) const
{
    // Missing input counts as mappable. The pair is not mappable when a name pair has source and
    // target both named exactly like the source column, compared case-sensitively.
    const TColumn* source = CheckItem ? ColumnOf(CheckItem->Source()) : nullptr;
    if (!source || !ColumnOf(CheckItem->Target()) || !ColNameProps) {
        return true;
    }
    for (int i = 0; ColNameProps->Results() && i < ColNameProps->Results()->Count(); ++i) {
        const TCompareResult* result = ColNameProps->Result(i);
        const TColumn* resultSource = result ? ColumnOf(result->Source()) : nullptr;
        const TColumn* resultTarget = result ? ColumnOf(result->Target()) : nullptr;
        if (resultSource && resultTarget && resultSource->ColName() == source->ColName() &&
            resultTarget->ColName() == source->ColName()) {
            return false;
        }
    }
    return true;
}

bool TMakeScriptEngine::Table_FixMappedCol(TCompareResultGroup* ColNameProps, const TCompareResult* CheckItem)
{
    // Marks every name pair that shares either column object with CheckItem as mapped, and returns
    // true in every case.
    for (int i = 0; CheckItem && ColNameProps && ColNameProps->Results() && i < ColNameProps->Results()->Count();
         ++i) {
        TCompareResult* result = ColNameProps->Result(i);
        if (result && ((CheckItem->Source() && result->Source() == CheckItem->Source()) ||
                       (CheckItem->Target() && result->Target() == CheckItem->Target()))) {
            result->FIsMapped = true;
        }
    }
    return true;
}

bool TMakeScriptEngine::Table_CheckForChangeInName(const TCompareResultGroup* ColNameProps, const QString& AColName,
                                                   bool IgnoreCase) const
{
    // An empty name or a null group gives true. False is returned only when an unchanged,
    // same-named pair carries the name.
    if (AColName.isEmpty() || !ColNameProps) {
        return true;
    }
    const QString wanted = Folded(AColName, IgnoreCase);
    for (int i = 0; ColNameProps->Results() && i < ColNameProps->Results()->Count(); ++i) {
        const TCompareResult* result = ColNameProps->Result(i);
        const TColumn* source = result ? ColumnOf(result->Source()) : nullptr;
        const TColumn* target = result ? ColumnOf(result->Target()) : nullptr;
        if (source && target && result->Status == osSame &&
            Folded(source->ColName(), IgnoreCase) == Folded(target->ColName(), IgnoreCase) &&
            Folded(source->ColName(), IgnoreCase) == wanted) {
            return false;
        }
    }
    return true;
}

bool TMakeScriptEngine::Table_CheckForCompleteColChange(TColumn* SrcCol, TColumn* TgtCol, bool& NotTgt,
                                                        bool& ReCreate, bool IgnoreCase)
{
    if (!SrcCol && !TgtCol) {
        return false;
    }
    const auto withoutValue = [](const TColumn* Column) {
        // A column counts as having no value when it is not nullable and has no default value.
        return !Column->Nullable && Column->DefaultValue.isEmpty();
    };
    // A source-only column gives true, and also a recreate when it is not null with no default.
    if (!TgtCol) {
        if (withoutValue(SrcCol)) {
            ReCreate = true;
        }
        return true;
    }
    if (!SrcCol) {
        return true;
    }
    const bool namesDiffer = Folded(SrcCol->ColName(), IgnoreCase) != Folded(TgtCol->ColName(), IgnoreCase);
    bool result = false;
    // A renamed column with the same data type and raw size sets NotTgt and returns false; a
    // rename with another type or size goes on to the computed checks.
    if (namesDiffer) {
        if (Folded(SrcCol->DataType, IgnoreCase) == Folded(TgtCol->DataType, IgnoreCase) &&
            SrcCol->RawSize() == TgtCol->RawSize()) {
            NotTgt = true;
            return false;
        }
        result = true;
    } else if (Folded(SrcCol->DataType, IgnoreCase) != Folded(TgtCol->DataType, IgnoreCase)) {
        if (Folded(SrcCol->BaseType, IgnoreCase) != Folded(TgtCol->BaseType, IgnoreCase)) {
            ReCreate = true;
        }
        return false;
    }
    // A changed computed flag forces a recreate, while a changed computed expression alone only
    // makes the result true.
    if (SrcCol->Computed != TgtCol->Computed) {
        ReCreate = true;
        result = true;
    } else if (SrcCol->ComputedValue != TgtCol->ComputedValue) {
        result = true;
    }
    // Reached only for a rename whose type or size changed; a not-null source without a default
    // then forces a recreate with an alert.
    if (namesDiffer && withoutValue(SrcCol)) {
        ReCreate = true;
        if (Collector()) {
            Collector()->AddAlert(esBad, QStringLiteral("Recreate"),
                                  FormatInvariant(QStringLiteral("Recreating %s, \"%s\" has no default value and is "
                                                                 "not null."),
                                                  SrcCol->InTable ? SrcCol->InTable->DisplayName() : QString(),
                                                  SrcCol->ColName()),
                                  -1, QString(), false);
        }
    }
    return result;
}

bool TMakeScriptEngine::Table_CheckForReCreate(TCompareResult* ResValue,
                                               const std::vector<TCompareResult*>& ColResultGroup,
                                               const QString& DTypes, bool IgnoreCase)
{
    // The first change Table_RecreateTest accepts decides the answer; otherwise the drops are
    // counted for Table_AllDelete.
    int drops = 0;
    for (TCompareResult* change : ColResultGroup) {
        if (Table_RecreateTest(change, DTypes, IgnoreCase)) {
            return true;
        }
        drops += change && change->Status == osAdded ? 1 : 0;
    }
    return Table_AllDelete(ResValue, drops);
}

bool TMakeScriptEngine::Table_AllDelete(TCompareResult* ResValue, int DropCount)
{
    const auto* target = ResValue ? dynamic_cast<const TBaseTable*>(ResValue->Target()) : nullptr;
    // A recreate is needed when the drops reach the target's column count: 3 drops on a 3-column
    // target raise an alert and return true, while 2 do not.
    if (!target || !target->Columns() || DropCount < target->Columns()->Count()) {
        return false;
    }
    if (Collector()) {
        Collector()->AddAlert(esBad, QString(),
                              FormatInvariant(QStringLiteral("All columns in Target Table %s are to be dropped or "
                                                             "modified."),
                                              target->DisplayName()),
                              -1, QString(), false);
    }
    return true;
}

bool TMakeScriptEngine::Table_RecreateTest(TCompareResult* CheckItem, const QString& DataType_test, bool IgnoreCase)
{
    if (!CheckItem) {
        return false;
    }
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const TBaseTableOptions* tableOptions = options ? options->GetTableOptions() : nullptr;
    const TScriptOptions* scriptOptions = options ? options->GetScriptOptions() : nullptr;
    const bool preserveColOrder = tableOptions && tableOptions->PreserveColumnOrder;
    const bool forceAlter = scriptOptions && scriptOptions->ForceAlterColumn;
    // The checks run in order and the first one that applies decides: the forced flag,
    // order-preserved creates, the per-status rules, nullability, and then type and identity
    // changes.
    if (CheckItem->FForceTableRecreate) {
        return true;
    }
    if (preserveColOrder && CheckItem->Status == osDeleted) {
        return true;
    }
    const TColumn* source = ColumnOf(CheckItem->Source());
    const TColumn* target = ColumnOf(CheckItem->Target());
    switch (CheckItem->Status) {
    case osSame:
        return false;
    case osDeleted:
        // A new column that is not null, not computed, not timestamp and not identity, with no
        // default and no ForceAlterColumn, forces a recreate.
        return source && !source->Nullable && !source->Computed && !IsTimestampName(source->DataType) &&
               !source->Identity && !forceAlter && source->DefaultValue.isEmpty();
    case osAdded:
        // A dropped column forces a recreate when column order is preserved or either side is an
        // identity column.
        return preserveColOrder || (source && source->Identity) || (target && target->Identity);
    default:
        break;
    }
    if (!source || !target) {
        return false;
    }
    const auto alert = [&](TErrorState Level, const QString& Text) {
        if (source->InTable && Collector()) {
            Collector()->AddAlert(Level, QString(),
                                  FormatInvariant(Text, source->ColName(), source->InTable->DisplayName()), -1,
                                  QString(), false);
        }
    };
    const QString nowNotNull = QStringLiteral("Column %s in %s is now Not Null forcing a Table Create.");
    const QString nullsFail =
        QStringLiteral("Column %s in %s is now Not Null requiring a Table Create. Any NULL values from target will fail.");
    // A nullability change on a timestamp base type always recreates; the alert level depends on
    // the direction and on whether a default exists.
    if (source->Nullable != target->Nullable &&
        (IsTimestampName(source->BaseType) || IsTimestampName(target->BaseType))) {
        if (source->Nullable) {
            alert(esWarning, QStringLiteral("Timestamp Column %s in %s is has changed forcing a Table Create."));
        } else if (!source->DefaultValue.isEmpty()) {
            alert(esWarning, nowNotNull);
        } else {
            alert(esBad, nullsFail);
        }
        return true;
    }
    // A column becoming not null without ForceAlterColumn recreates, with the harsher alert when
    // there is no default.
    if (!source->Nullable && target->Nullable && !forceAlter) {
        alert(source->DefaultValue.isEmpty() ? esBad : esWarning,
              source->DefaultValue.isEmpty() ? nullsFail : nowNotNull);
        return true;
    }
    // A rename is decided by the mapping, so it needs no recreate here.
    if (Folded(source->ColName(), IgnoreCase) != Folded(target->ColName(), IgnoreCase)) {
        return false;
    }
    if (CheckItem->ModFieldsList.contains(QLatin1String("Identity,"))) {
        return true;
    }
    // A type change into a listed type recreates. The list is comma-delimited and the name is
    // wrapped in commas, so a list ",x,y," matches "y" but not "xy"; a raw size of -1 is exempt.
    const QString targetType = target->BaseType.isEmpty() ? target->DataType : target->BaseType;
    if (source->DataType != target->DataType &&
        DataType_test.contains(QLatin1Char(',') + targetType + QLatin1Char(',')) && !forceAlter &&
        source->RawSize() != -1) {
        return true;
    }
    return tableOptions && !tableOptions->IgnoreIdentitySettings && CheckItem->Status == osModified &&
           source->IdentitySettings != target->IdentitySettings;
}

// ---------------------------------------------------------------------------
// Table items

bool TMakeScriptEngine::TableMod_CheckRemove(TCompareResult* Item, TCompareResult* ResValue, int& State)
{
    // Queues the removal of a target-only item according to its kind and returns whether a step
    // was queued; indexes and other kinds queue nothing.
    Q_UNUSED(State);
    TBasicObject* object = Item ? Item->Target() : nullptr;
    auto* table = ResValue ? dynamic_cast<TBaseObject*>(ResValue->Target()) : nullptr;
    if (!object || !Collector()) {
        return false;
    }
    if (dynamic_cast<TTrigger*>(object)) {
        Collector()->NewDropScript(object, table, tdDropTrigger);
    } else if (dynamic_cast<TForeignKey*>(object)) {
        Collector()->NewDropScript(object, table, tdDropRefFK);
    } else if (dynamic_cast<TIndex*>(object)) {
        return false;
    } else if (dynamic_cast<TConstraint*>(object)) {
        // A constraint already in the action list is skipped; otherwise it is queued through
        // NewCreateScript with tdDropConstraintLater.
        if (Collector()->ObjInActionList(object, nullptr, true) >= 0) {
            return false;
        }
        Collector()->NewCreateScript(object, table, tdDropConstraintLater);
    } else if (dynamic_cast<TExtendedProperty*>(object)) {
        Collector()->NewDropScript(object, table, tdReallyDropProperty);
    } else if (dynamic_cast<TPermission*>(object)) {
        Collector()->NewDropScript(object, table, tdDropPerm);
    } else {
        return false;
    }
    return true;
}

bool TMakeScriptEngine::TableMod_CheckNew(TCompareResult* Item, TCompareResult* ResValue, int& State)
{
    Q_UNUSED(State);
    // Creates source-only triggers, foreign keys, extended properties and permissions on the
    // source table; any other kind returns false.
    TBasicObject* object = Item ? Item->Source() : nullptr;
    auto* table = ResValue ? dynamic_cast<TBaseObject*>(ResValue->Source()) : nullptr;
    if (!object || !Collector()) {
        return false;
    }
    TDescription step = tdNone;
    if (dynamic_cast<TTrigger*>(object)) {
        step = tdCreateTrigger;
    } else if (dynamic_cast<TForeignKey*>(object)) {
        step = tdCreateRefFK;
    } else if (dynamic_cast<TExtendedProperty*>(object)) {
        step = tdCreateExtProp;
    } else if (dynamic_cast<TPermission*>(object)) {
        step = tdCreatePerm;
    } else {
        return false;
    }
    Collector()->NewCreateScript(object, table, step);
    return true;
}

bool TMakeScriptEngine::TableMod_CheckModified(TCompareResult* Item, TCompareResult* ResValue, int& State)
{
    Q_UNUSED(State);
    auto* sourceTrigger = Item ? dynamic_cast<TTrigger*>(Item->Source()) : nullptr;
    auto* targetTrigger = Item ? dynamic_cast<TTrigger*>(Item->Target()) : nullptr;
    // Only pairs that are triggers on both sides are handled here.
    if (!sourceTrigger || !targetTrigger || !Collector()) {
        return false;
    }
    auto* sourceTable = dynamic_cast<TBaseObject*>(ResValue ? ResValue->Source() : nullptr);
    auto* targetTable = dynamic_cast<TBaseObject*>(ResValue ? ResValue->Target() : nullptr);
    TBaseList* subResults = Item->Properties();
    // A changed definition, or a change not described by sub-properties, means the trigger is
    // dropped and created again. Otherwise the sub-items are scripted, and an enable step follows
    // when "Enabled" appears anywhere in the modified fields.
    if (Item->DefinitionModified || !Item->SubPropertyModified || !subResults || subResults->Count() == 0) {
        Collector()->NewDropScript(targetTrigger, targetTable, tdDropTrigger);
        Collector()->NewCreateScript(sourceTrigger, sourceTable, tdCreateTrigger);
        return true;
    }
    ProcessTableSubItems(subResults, sourceTable, targetTable, 0);
    if (Item->ModFieldsList.contains(QLatin1String("Enabled"))) {
        Collector()->NewCreateScript(sourceTrigger, sourceTable, tdEnableTrigger);
    }
    return true;
}
