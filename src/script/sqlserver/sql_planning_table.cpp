/*
 * Decides how a changed SQL Server table is scripted: whether storage, column or constraint
 * differences force the whole table to be rebuilt, and otherwise which drop, create and alter
 * steps each changed, added or removed table item queues on Collector(). ScriptModifiedTable
 * settles the rebuild flag first from the compare result, the script options and
 * StorageForcesRecreate, then calls the generic engine. The per-item methods
 * (TableMod_CheckModified, TableMod_CheckNew, TableMod_CheckRemove, TableMod_DependFixup) each
 * call their generic versions and add SQL Server steps. Several of them can switch to a full
 * rebuild midway through RecreateInstead. XMLIndexKind gives a shared index code that picks create
 * and drop steps, and options read through FProject switch individual tests off.
 */
#include "script/sqlserver/sql_planning.h"

#include "core/format_invariant.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/permission.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/table_partition.h"
#include "model/trigger.h"
#include "project/compare_results.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "project/project.h"
#include "script/script_manager.h"

// The SQL Server planning of a table that differs: the storage tests that
// force a rebuild, the table items SQL Server changes its own way, and the
// settings an ALTER TABLE changes.

namespace {

// Returns null for any object that is not a TSQL2008Table, so every caller null-checks before
// reading fields such as TemporalType or IsMemoryOpt.
const TSQL2008Table* Modern(const TBasicObject* Table)
{
    return dynamic_cast<const TSQL2008Table*>(Table);
}

QString FileGroupOrPrimary(const QString& Value)
{
    // A blank file group counts as PRIMARY, so "" on one side and "primary" on the other compare
    // equal under the case-insensitive compare in StorageForcesRecreate.
    return Value.isEmpty() ? QStringLiteral("PRIMARY") : Value;
}

TDataCompression FirstCompression(const TSQLTable& Table)
{
    const TBaseList* partitions = Table.Partitions();
    // Only the first partition is read; a missing partition list or a count of zero yields dcNone.
    const auto* first = partitions && partitions->Count() > 0 ? partitions->ItemAs<TSQLTablePartition>(0) : nullptr;
    return first ? first->Compression : dcNone;
}

TSQLFullTextIndex* FullTextOf(const TBaseObject* Table)
{
    // Returns the first full-text index of a TBaseTable, or null when the object is not a table or
    // has none; any later ones are ignored.
    const auto* table = dynamic_cast<const TBaseTable*>(Table);
    return table && table->FullTextIndexes() && table->FullTextIndexes()->Count() > 0
               ? table->FullTextIndexes()->ItemAs<TSQLFullTextIndex>(0)
               : nullptr;
}

TBasicObject* PrimaryKeyIndex(const TBaseObject* Table)
{
    const auto* table = dynamic_cast<const TBaseTable*>(Table);
    // Linear scan that returns the first index whose IsPK() is true; null when the table, its
    // index list or a primary key is missing.
    for (int i = 0; table && table->Indexes() && i < table->Indexes()->Count(); ++i) {
        auto* index = table->Indexes()->ItemAs<TIndex>(i);
        if (index && index->IsPK()) {
            return index;
        }
    }
    return nullptr;
}

} // namespace

const TSQLSvrTableOptions* TSQLSvr_MakeScriptEngine::SqlTableOptions() const
{
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    // Null when there is no project, no options, or the table options are not the SQL Server kind;
    // callers treat null as no option set.
    return options ? dynamic_cast<const TSQLSvrTableOptions*>(options->GetTableOptions()) : nullptr;
}

bool TSQLSvr_MakeScriptEngine::ScriptModifiedTable(TCompareResult* ResValue, bool& ReCreate, bool CheckOnly)
{
    // Cleared before the early return so a caller never reads a stale value when the compare
    // result or collector is missing.
    ReCreate = false;
    if (!ResValue || !ResValue->Source() || !ResValue->Target() || !Collector()) {
        return false;
    }
    auto* source = dynamic_cast<TBaseObject*>(ResValue->Source());
    auto* target = dynamic_cast<TBaseObject*>(ResValue->Target());
    const TSQL2008Table* modernSource = Modern(source);
    const TSQL2008Table* modernTarget = Modern(target);

    // A history table changes with its system-versioned table.
    if (modernTarget && modernTarget->TemporalType == 1 && modernSource) {
        // With TemporalType 1 on both sides, no column change and only Is_RDA_Enabled differing,
        // one alter step is enough; the alert fires when the target schema is a TSQL2016Schema
        // without remote data archive enabled.
        if (modernSource->TemporalType == 1 && !ResValue->ColumnModified &&
            modernSource->Is_RDA_Enabled != modernTarget->Is_RDA_Enabled) {
            const auto* schema = dynamic_cast<const TSQL2016Schema*>(FTargetSchema);
            if (schema && !schema->IsRemoteDataArchiveEnabled) {
                Alert(esBad, QStringLiteral("Stretch not defined"),
                      QStringLiteral("Stretch Database functionality is not available in target database. This may "
                                     "create script problems."));
            }
            Collector()->NewScript(source, source, target, target, tdNone, tdAlterTableItemEx, false);
            return false;
        }
        // Any other modification of a TemporalType 1 target rebuilds it with
        // tdCreateEarlyArchiveObject and skips the generic planning entirely.
        if (ResValue->Status == osModified) {
            ScriptReCreateTable(ResValue, tdCreateEarlyArchiveObject);
            return false;
        }
    }

    // The rebuild flag is the OR of the forced flag, both drop-and-recreate script options
    // together, and StorageForcesRecreate; the storage test runs only when the first two leave it
    // false.
    ReCreate = ResValue->FForceTableRecreate;
    const TScriptOptions* scriptOptions = FProject && FProject->Options() ? FProject->Options()->GetScriptOptions()
                                                                           : nullptr;
    if (scriptOptions && scriptOptions->DropAndRecreateTables && scriptOptions->DropAndRecreateObjects) {
        ReCreate = true;
    }
    ReCreate = ReCreate || StorageForcesRecreate(*ResValue);

    // The base engine receives ReCreate by reference, so the test after the call sees the value it
    // settled on.
    bool result = TMakeScriptEngine::ScriptModifiedTable(ResValue, ReCreate, CheckOnly);
    if (ReCreate) {
        return result;
    }
    // Change tracking, its column and lock escalation are queued as one extra alter step, and only
    // when the table is not being rebuilt.
    if (modernSource && modernTarget &&
        (modernSource->ChangesTrack != modernTarget->ChangesTrack ||
         modernSource->LockEscalation != modernTarget->LockEscalation ||
         modernSource->ChangesTrackColumn != modernTarget->ChangesTrackColumn)) {
        Collector()->NewScript(source, source, target, target, tdNone, tdAlterTableItemEx, false);
        result = true;
    }
    return result;
}

bool TSQLSvr_MakeScriptEngine::StorageForcesRecreate(const TCompareResult& ResValue)
{
    // Returns true at the first storage difference found; a pair that is not two TSQLTable objects
    // never forces a rebuild.
    const auto* source = dynamic_cast<TSQLTable*>(ResValue.Source());
    const auto* target = dynamic_cast<TSQLTable*>(ResValue.Target());
    if (!source || !target) {
        return false;
    }
    const TSQL2008Table* modernSource = Modern(source);
    const TSQL2008Table* modernTarget = Modern(target);
    const TSQLSvrTableOptions* options = SqlTableOptions();
    const bool bothModern = modernSource && modernTarget;
    // File group, text file group, partition column, filestream and per-partition compression are
    // all skipped when IgnoreFileGroups is set or no SQL Server table options exist.
    if (options && !options->IgnoreFileGroups) {
        if (FileGroupOrPrimary(source->FileGroup()).compare(FileGroupOrPrimary(target->FileGroup()),
                                                            Qt::CaseInsensitive) != 0 ||
            FileGroupOrPrimary(source->TextFileGroup())
                    .compare(FileGroupOrPrimary(target->TextFileGroup()), Qt::CaseInsensitive) != 0) {
            return true;
        }
        // The partition column test needs a TSQL2005Table source and compares case-sensitively,
        // unlike the file group names above.
        if (dynamic_cast<const TSQL2005Table*>(source) && source->PartitionCol != target->PartitionCol) {
            return true;
        }
        if (bothModern) {
            if (source->Filestream != target->Filestream) {
                return true;
            }
            // Per-partition compression is checked only when both tables are TSQL2008Table; the
            // const_cast is needed because the check takes non-const pointers.
            if (Table_CheckPartCompressionChanged(const_cast<TSQLTable*>(source), const_cast<TSQLTable*>(target))) {
                return true;
            }
        }
    }
    // Every remaining test reads TSQL2008Table fields, so mixed or older pairs stop here.
    if (!bothModern) {
        return false;
    }
    if (options && !options->IgnoreFileGroups && !options->IgnoreDataCompression) {
        const int sourceCount = source->Partitions() ? source->Partitions()->Count() : 0;
        const int targetCount = target->Partitions() ? target->Partitions()->Count() : 0;
        // Partition counts are compared along with the first partition's compression; for example
        // 3 against 4 partitions forces a rebuild even when every compression matches.
        if (sourceCount != targetCount || FirstCompression(*source) != FirstCompression(*target)) {
            return true;
        }
    }
    if (modernSource->IsMemoryOpt != modernTarget->IsMemoryOpt) {
        return true;
    }
    // A blank source name never counts as a difference, so an unnamed source history table against
    // a named target one does not force a rebuild; non-blank names compare ignoring case.
    const auto differs = [](const QString& Source, const QString& Target) {
        return !Source.isEmpty() && Source.compare(Target, Qt::CaseInsensitive) != 0;
    };
    // Besides the flag differences, a TemporalType 2 target with any column or constraint change
    // also forces a rebuild.
    return modernSource->IsExternal != modernTarget->IsExternal ||
           modernSource->TemporalType != modernTarget->TemporalType ||
           differs(modernSource->HistoryTableName, modernTarget->HistoryTableName) ||
           differs(modernSource->HistoryTableOwner, modernTarget->HistoryTableOwner) ||
           (modernTarget->TemporalType == 2 && (ResValue.ColumnModified || ResValue.ConstraintModified));
}

// Compares compression partition by partition up to the longer list; a partition present on one
// side only counts just when its compression is not dcNone.
bool TSQLSvr_MakeScriptEngine::Table_CheckPartCompressionChanged(TBaseTable* Source, TBaseTable* Target)
{
    const auto* source = dynamic_cast<const TSQL2008Table*>(Source);
    const auto* target = dynamic_cast<const TSQL2008Table*>(Target);
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const TBaseTableOptions* tableOptions = options ? options->GetTableOptions() : nullptr;
    // Unlike SqlTableOptions, this reads the generic TBaseTableOptions, so IgnoreDataCompression
    // there turns the whole check off.
    if (!source || !target || (tableOptions && tableOptions->IgnoreDataCompression)) {
        return false;
    }
    const TBaseList* sourceParts = source->Partitions();
    const TBaseList* targetParts = target->Partitions();
    const int a = sourceParts ? sourceParts->Count() : 0;
    const int b = targetParts ? targetParts->Count() : 0;
    const auto compressionAt = [](const TBaseList* Parts, int Index) {
        const auto* part = Parts && Index < Parts->Count() ? Parts->ItemAs<TSQLTablePartition>(Index) : nullptr;
        return part ? part->Compression : dcNone;
    };
    // Example: source compressions [A, dcNone] against target [A] gives false, since index 1
    // exists only in the source and is dcNone; source [A, B] with B not dcNone gives true.
    for (int i = 0; i < std::max(a, b); ++i) {
        const bool inSource = i < a;
        const bool inTarget = i < b;
        if (inSource && inTarget) {
            if (compressionAt(sourceParts, i) != compressionAt(targetParts, i)) {
                return true;
            }
        } else if (compressionAt(inSource ? sourceParts : targetParts, i) != dcNone) {
            return true;
        }
    }
    return false;
}

// Maps an index to a code: 0 for an ordinary index or a non-index, -1 for a primary key, 1 for a
// primary XML index, 2 for a secondary XML index, 3 when a TSQL2014Index has XML_Second_Name.
// Callers add 1 to index a five-entry step table, so results must stay within -1 to 3.
int TSQLSvr_MakeScriptEngine::XMLIndexKind(const TBasicObject* Index)
{
    const auto* index = dynamic_cast<const TIndex*>(Index);
    if (!index) {
        return 0;
    }
    const auto* sql = dynamic_cast<const TSQL2005Index*>(index);
    // XML types are only recognised on TSQL2005Index objects; an XML-typed index of another class
    // falls through to the primary key test.
    if (sql && (index->IndexType == itPXML || index->IndexType == itXML)) {
        // XML_Second_Name is tested before XMLSecondaryType, so an index carrying both gets 3.
        if (const auto* modern = dynamic_cast<const TSQL2014Index*>(index); modern && !modern->XML_Second_Name.isEmpty()) {
            return 3;
        }
        return sql->XMLSecondaryType.isEmpty() ? 1 : 2;
    }
    return index->IsPK() ? -1 : 0;
}

// True when a clustered unique constraint must rebuild the table instead: on any Azure table, and
// on a TSQL2008Table only when it has filestream and the constraint's column text appears in
// FindUniqIdentInCols().
bool TSQLSvr_MakeScriptEngine::ClusteredUniqueForcesRecreate(const TConstraint& Constraint,
                                                             const TBaseObject* SourceTable) const
{
    if (Constraint.ConstraintType != ctUnique || !Constraint.IsClustered) {
        return false;
    }
    if (dynamic_cast<const TSQLAzureTable*>(SourceTable)) {
        return true;
    }
    const TSQL2008Table* table = Modern(SourceTable);
    // The columns are rendered as display text and matched as a substring; empty text never
    // matches.
    const QString columns = Constraint.DisplayColumns(Constraint.Columns(), false, false);
    return table && table->HasFileStream() && !columns.isEmpty() &&
           table->FindUniqIdentInCols().contains(columns);
}

void TSQLSvr_MakeScriptEngine::RecreateInstead(TCompareResult* ResValue)
{
    // The collector's dependent steps are reset to FResetPos first, then the table is queued for a
    // full rebuild with tdRecreateTable.
    Collector()->ResetDependent(FResetPos);
    ScriptReCreateTable(ResValue, tdRecreateTable);
}

bool TSQLSvr_MakeScriptEngine::TableMod_CheckModified(TCompareResult* Item, TCompareResult* ResValue, int& State)
{
    // The generic version runs first; its result is passed on by the index branch, while the
    // full-text, trigger and property paths return true and the constraint branch returns true
    // after queuing its steps.
    const bool inherited = TMakeScriptEngine::TableMod_CheckModified(Item, ResValue, State);
    if (!Item || !ResValue || !Collector()) {
        return inherited;
    }
    auto* sourceTable = dynamic_cast<TBaseObject*>(ResValue->Source());
    auto* targetTable = dynamic_cast<TBaseObject*>(ResValue->Target());
    TBasicObject* sourceItem = Item->Source();
    TBasicObject* targetItem = Item->Target();
    TDepender* collector = Collector();
    bool rebuilt = false;
    const auto* targetSchema = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    TBaseList* targetTables = targetSchema ? targetSchema->Tables() : nullptr;

    if (auto* fullText = dynamic_cast<TSQLFullTextIndex*>(sourceItem)) {
        auto* sourceBase = dynamic_cast<TBaseTable*>(sourceTable);
        auto* targetBase = dynamic_cast<TBaseTable*>(targetTable);
        // A changed full-text definition drops and recreates the index; with only sub-property
        // changes the columns go through ProcessTableSubItems, and when that finds no changed
        // sub-result the index is created from the source alone; otherwise it is altered in place.
        if (FullTextIndexChanged(fullText, dynamic_cast<TSQLFullTextIndex*>(targetItem))) {
            rebuilt = true;
            ScriptTableFullTextIndex(sourceBase, targetBase, false, true);
        } else if (Item->Properties() && Item->Properties()->Count() > 0) {
            // ProcessTableSubItems returns false when no sub-result had an added, modified or
            // deleted status.
            if (!ProcessTableSubItems(Item->Properties(), sourceTable, targetTable, 0)) {
                ScriptTableFullTextIndex(sourceBase, nullptr, false, false);
            }
        } else {
            ScriptTableFullTextIndex(sourceBase, targetBase, true, false);
        }
    } else if ((Item->ConstraintModified || Item->CheckConstraintModified) && dynamic_cast<TConstraint*>(sourceItem)) {
        // A clustered unique constraint that forces a rebuild stops here; otherwise foreign keys
        // referencing the target constraint are dropped before the constraint itself.
        const auto& constraint = dynamic_cast<const TConstraint&>(*sourceItem);
        if (ClusteredUniqueForcesRecreate(constraint, sourceTable)) {
            RecreateInstead(ResValue);
            return true;
        }
        auto* targetConstraint = dynamic_cast<TConstraint*>(targetItem);
        if (Item->ConstraintModified && targetConstraint) {
            // Uses the constraint's own table when it is set, else the compared target table.
            DropReferencingFKs(targetTables, targetConstraint->InTable ? targetConstraint->InTable : targetTable,
                               targetConstraint->ConstraintName, 1, false);
        }
        // The drop is queued before the create, and both steps name the target constraint.
        collector->NewScript(nullptr, nullptr, targetItem, targetTable, tdDropConstraint, tdNone, true);
        collector->NewScript(sourceItem, sourceTable, targetItem, targetTable, tdNone, tdCreateTableItem, false);
        return true;
    } else if (Item->ConstraintModified || Item->CheckConstraintModified ||
               (Item->IndexModified && dynamic_cast<TIndex*>(sourceItem))) {
        if (dynamic_cast<TForeignKey*>(sourceItem)) {
            // A foreign key gets one combined drop-and-create step and nothing else.
            collector->NewScript(sourceItem, sourceTable, targetItem, targetTable, tdDropRefFK, tdCreateTableItem,
                                 false);
            return inherited;
        }
        auto* targetIndex = dynamic_cast<TIndex*>(targetItem);
        if ((Item->IndexModified || Item->ConstraintModified) && targetIndex) {
            DropReferencingFKs(targetTables, targetIndex->InTableView ? targetIndex->InTableView : targetTable,
                               targetIndex->IndexName(), 1, false);
        }
        // Without a target index there is nothing to drop, so a single alter step is queued.
        if (!targetIndex) {
            collector->NewScript(sourceItem, sourceTable, targetItem, targetTable, tdNone, tdAlterTableItem, false);
            return inherited;
        }
        // Primary key dependants are dropped before the index so the drop step can run.
        DropPKDependants(targetIndex, dynamic_cast<TBaseTable*>(targetIndex->InTableView ? targetIndex->InTableView
                                                                                         : targetTable),
                         false, false, false, false);
        // The drop step follows the target's index type: primary XML, secondary XML, or an
        // ordinary index.
        const TDescription drop = targetIndex->IndexType == itPXML  ? tdDropXMLIndex
                                  : targetIndex->IndexType == itXML ? tdDropSecXMLIndex
                                                                    : tdDropIndex;
        collector->NewScript(sourceItem, sourceTable, targetItem, targetTable, drop, tdNone, false);
        static constexpr TDescription Creates[] = {tdCreateTablePK, tdCreateTableItem, tdCreatePXMLIndex,
                                                   tdCreateSecXMLIndex, tdCreateSecSecXMLIndex};
        // The create step comes from the source's XMLIndexKind plus 1; for example a primary key
        // gives -1 and Creates[0], tdCreateTablePK, and a secondary XML index gives 2 and
        // Creates[3], tdCreateSecXMLIndex.
        collector->NewScript(sourceItem, sourceTable, targetItem, targetTable, tdNone,
                             Creates[XMLIndexKind(sourceItem) + 1], false);
        return inherited;
    }

    if (Item->SubPropertyModified && Item->Properties() && Item->Properties()->Count() > 0) {
        const TOptions* options = FProject ? FProject->Options() : nullptr;
        const TBaseCompareOptions* compare = options ? options->GetCompareOptions() : nullptr;
        const auto* sourceTrigger = dynamic_cast<const TSQL2008Trigger*>(sourceItem);
        const auto* targetTrigger = dynamic_cast<const TSQL2008Trigger*>(targetItem);
        // When trigger order is compared and both sides are TSQL2008Trigger, only an IsFirst or
        // IsLast difference queues a drop and recreate; other sub-property changes of such a pair
        // queue nothing here.
        if (compare && !compare->IgnoreDML_TriggerOrder && sourceTrigger && targetTrigger) {
            if (sourceTrigger->IsFirst != targetTrigger->IsFirst || sourceTrigger->IsLast != targetTrigger->IsLast) {
                collector->NewDropScript(targetItem, targetTable, tdDropTrigger);
                collector->NewCreateScript(sourceItem, sourceTable, tdCreateTrigger);
            }
        } else {
            // Flag 1 is passed after a full-text rebuild above, so ProcessTableSubItems skips
            // full-text column steps the rebuild already covers.
            ProcessTableSubItems(Item->Properties(), sourceTable, targetTable, rebuilt ? 1 : 0);
        }
    } else if (dynamic_cast<TExtendedProperty*>(sourceItem) || dynamic_cast<TPermission*>(sourceItem)) {
        collector->NewScript(sourceItem, sourceTable, targetItem, targetTable, tdNone, tdAlterTableItem, false);
    }
    return true;
}

bool TSQLSvr_MakeScriptEngine::TableMod_CheckNew(TCompareResult* Item, TCompareResult* ResValue, int& State)
{
    // A true result from the generic version ends the call; this version returns true for
    // full-text indexes and when it switches the table to a rebuild.
    if (TMakeScriptEngine::TableMod_CheckNew(Item, ResValue, State)) {
        return true;
    }
    TBasicObject* item = Item ? Item->Source() : nullptr;
    if (!item || !ResValue || !Collector()) {
        return false;
    }
    auto* sourceTable = dynamic_cast<TBaseObject*>(ResValue->Source());
    auto* targetTable = dynamic_cast<TBaseObject*>(ResValue->Target());
    TDepender* collector = Collector();
    if (dynamic_cast<TSQLFullTextIndex*>(item)) {
        ScriptTableFullTextIndex(dynamic_cast<TBaseTable*>(sourceTable), dynamic_cast<TBaseTable*>(targetTable), false,
                                 false);
        return true;
    }
    // Constraints other than a rebuild-forcing clustered unique one get a plain create step and
    // return false.
    if (const auto* constraint = dynamic_cast<const TConstraint*>(item)) {
        if (ClusteredUniqueForcesRecreate(*constraint, sourceTable)) {
            RecreateInstead(ResValue);
            return true;
        }
        collector->NewCreateScript(item, sourceTable, tdCreateTableItem);
        return false;
    }
    if (dynamic_cast<const TIndex*>(item)) {
        bool answer = false;
        // Codes from XMLIndexKind: 1 and 2 queue XML index creates, 3 a secondary-of-secondary
        // create that also carries the target item, -1 a primary key, and anything else a plain
        // item create.
        switch (XMLIndexKind(item)) {
        case 1:
            collector->NewCreateScript(item, sourceTable, tdCreatePXMLIndex);
            break;
        case 2:
            collector->NewCreateScript(item, sourceTable, tdCreateSecXMLIndex);
            break;
        case 3:
            collector->NewScript(item, sourceTable, Item->Target(), targetTable, tdNone, tdCreateSecSecXMLIndex, false);
            break;
        case -1:
            // A primary key added to a TemporalType 2 table switches to a rebuild, yet the primary
            // key create is still queued and DidCreatePK still set.
            if (const TSQL2008Table* table = Modern(sourceTable); table && table->TemporalType == 2) {
                RecreateInstead(ResValue);
                answer = true;
            }
            collector->NewCreateScript(item, sourceTable, tdCreateTablePK);
            DidCreatePK = true;
            break;
        default:
            collector->NewCreateScript(item, sourceTable, tdCreateTableItem);
            break;
        }
        return answer;
    }
    // Any other new item gets a plain create step.
    collector->NewCreateScript(item, sourceTable, tdCreateTableItem);
    return false;
}

bool TSQLSvr_MakeScriptEngine::TableMod_CheckRemove(TCompareResult* Item, TCompareResult* ResValue, int& State)
{
    if (TMakeScriptEngine::TableMod_CheckRemove(Item, ResValue, State)) {
        return true;
    }
    TBasicObject* item = Item ? Item->Target() : nullptr;
    if (!item || !ResValue || !Collector()) {
        return false;
    }
    auto* targetTable = dynamic_cast<TBaseObject*>(ResValue->Target());
    TDepender* collector = Collector();
    if (auto* index = dynamic_cast<TIndex*>(item)) {
        bool dropped = false;
        // A primary key on an Azure table only raises an alert; nothing is dropped and false is
        // returned, but referencing foreign keys and dependants below are still handled.
        if (dynamic_cast<const TSQLAzureTable*>(targetTable) && index->IsPK()) {
            Alert(esBad, QStringLiteral("Cannot Drop PK"),
                  FormatInvariant(QStringLiteral("Cannot drop Primary Key on Azure Table %s"),
                                  targetTable->DisplayName()));
        } else {
            const int kind = XMLIndexKind(index);
            // State records that a primary XML index is being dropped: the first kind 1 index sets
            // it to 1, and any kind 2 index seen afterwards queues no drop; a kind 2 index seen
            // before that is dropped on its own.
            if (State == 0 && kind == 1) {
                State = 1;
            }
            if (kind == 2 && State == 1) {
                // Dropping the primary XML index took it along.
            } else if (index->IndexType == itPXML || index->IndexType == itXML) {
                collector->NewDropScript(index, targetTable, kind == 2 ? tdDropSecXMLIndex : tdDropXMLIndex);
                dropped = true;
            } else {
                const TSQL2008Table* source = Modern(ResValue->Source());
                const TSQL2008Table* target = Modern(targetTable);
                // Removing the primary key of a table that is TemporalType 2 on both sides
                // switches to a rebuild; the index drop is still queued.
                if (index->IsPK() && source && target && source->TemporalType == 2 && target->TemporalType == 2) {
                    RecreateInstead(ResValue);
                }
                collector->NewDropScript(index, targetTable, tdDropIndex);
                dropped = true;
            }
        }
        // Referencing foreign keys and primary key dependants are handled for every removed index,
        // even when no drop step was queued.
        const auto* targetSchema = dynamic_cast<const TBaseSchema*>(FTargetSchema);
        TBaseObject* owner = index->InTableView ? index->InTableView : targetTable;
        DropReferencingFKs(targetSchema ? targetSchema->Tables() : nullptr, owner, index->IndexName(), 1, false);
        DropPKDependants(index, dynamic_cast<TBaseTable*>(owner), false, true, false, false);
        return dropped;
    }
    // A removed full-text index gets its own drop step; any other item a plain drop.
    if (dynamic_cast<TSQLFullTextIndex*>(item)) {
        collector->NewDropScript(item, targetTable, tdDropFullTextIndex);
        return true;
    }
    collector->NewDropScript(item, targetTable, tdDropTableItem);
    return true;
}

bool TSQLSvr_MakeScriptEngine::TableMod_DependFixup(TCompareResult* Item, TCompareResult* ResValue, int& ModState)
{
    Q_UNUSED(ModState);
    auto* source = ResValue ? dynamic_cast<TSQLTable*>(ResValue->Source()) : nullptr;
    // Skipped for TSQL2000Table sources and when there is no compare item or collector; always
    // returns false.
    if (!Item || !source || dynamic_cast<TSQL2000Table*>(source) || !Collector()) {
        return false;
    }
    // Queues a create for every primary and secondary XML index (kinds 1 and 2) of the source
    // table; kind 3 indexes are left out.
    for (int i = 0; source->Indexes() && i < source->Indexes()->Count(); ++i) {
        auto* index = source->Indexes()->ItemAs<TIndex>(i);
        const int kind = XMLIndexKind(index);
        if (kind == 1 || kind == 2) {
            Collector()->NewCreateScript(index, source, kind == 1 ? tdCreatePXMLIndex : tdCreateSecXMLIndex);
        }
    }
    return false;
}

// Walks groups of sub-results: osAdded queues drops of the target object only, osModified an alter
// or drop-and-create pair, osDeleted a create from the source. Flag 1 suppresses full-text column
// steps for modified and deleted items. Returns true when any sub-result had one of these three
// statuses, even if Flag suppressed its step.
bool TSQLSvr_MakeScriptEngine::ProcessTableSubItems(TBaseList* AResGroup, TBaseObject* SrcTable, TBaseObject* TgtTable,
                                                    int Flag)
{
    bool any = false;
    TDepender* collector = Collector();
    for (int g = 0; AResGroup && collector && g < AResGroup->Count(); ++g) {
        const auto* group = AResGroup->ItemAs<TCompareResultGroup>(g);
        for (int r = 0; group && group->Results() && r < group->Results()->Count(); ++r) {
            const TCompareResult* sub = group->Result(r);
            if (!sub) {
                continue;
            }
            TBasicObject* source = sub->Source();
            TBasicObject* target = sub->Target();
            switch (sub->Status) {
            case osAdded: {
                any = true;
                TDescription step = tdDropTableItem;
                // A full-text column gets its own drop step whatever Flag is, and continue skips
                // the shared step below.
                if (dynamic_cast<TSQLFullTextColumn*>(target)) {
                    collector->NewScript(nullptr, nullptr, target, TgtTable, tdDropFullTextIndexCol, tdNone, true);
                    continue;
                }
                if (const auto* index = dynamic_cast<const TIndex*>(target)) {
                    // The drop step follows the object: XML or ordinary index drop, constraint
                    // drop, or else a plain item drop.
                    step = index->IndexType == itPXML || index->IndexType == itXML ? tdDropXMLIndex : tdDropIndex;
                } else if (dynamic_cast<const TConstraint*>(target)) {
                    step = tdDropConstraint;
                }
                collector->NewScript(nullptr, nullptr, target, TgtTable, tdNone, step, true);
                break;
            }
            case osModified:
                any = true;
                // Foreign keys get a combined drop-and-create step; full-text columns are skipped
                // under Flag 1; anything else is altered.
                if (dynamic_cast<TForeignKey*>(source)) {
                    collector->NewScript(source, SrcTable, target, TgtTable, tdDropRefFK, tdCreateTableItem, false);
                } else if (dynamic_cast<TSQLFullTextColumn*>(source)) {
                    if (Flag != 1) {
                        collector->NewScript(source, SrcTable, target, TgtTable, tdDropFullTextIndexCol,
                                             tdCreateFullTextIndexCol, false);
                    }
                } else {
                    collector->NewScript(source, SrcTable, target, TgtTable, tdNone, tdAlterTableItem, false);
                }
                break;
            case osDeleted:
                any = true;
                // Extended properties and permissions get their own create steps; full-text
                // columns are again skipped under Flag 1.
                if (dynamic_cast<TSQLFullTextColumn*>(source)) {
                    if (Flag != 1) {
                        collector->NewScript(source, SrcTable, target, TgtTable, tdNone, tdCreateFullTextIndexCol,
                                             false);
                    }
                } else if (dynamic_cast<TExtendedProperty*>(source)) {
                    collector->NewCreateScript(source, SrcTable, tdCreateExtProp);
                } else if (dynamic_cast<TPermission*>(source)) {
                    collector->NewCreateScript(source, SrcTable, tdCreatePerm);
                } else {
                    collector->NewScript(source, SrcTable, target, TgtTable, tdNone, tdCreateTableItem, false);
                }
                break;
            default:
                break;
            }
        }
    }
    return any;
}

void TSQLSvr_MakeScriptEngine::ScriptTableFullTextIndex(TBaseTable* SrcTable, TBaseTable* TgtTable, bool Alter,
                                                        bool Drop)
{
    if (!Collector()) {
        return;
    }
    // Alter picks an alter step over a create; Drop adds a drop step queued before it.
    const TDescription create = Alter ? tdAlterFullTextIndex : tdCreateFullTextIndex;
    const TDescription drop = Drop ? tdDropFullTextIndex : tdNone;
    // With a target table, the optional drop and then the create or alter pair the first full-text
    // index of each side.
    if (TgtTable) {
        TSQLFullTextIndex* source = FullTextOf(SrcTable);
        TSQLFullTextIndex* target = FullTextOf(TgtTable);
        if (drop != tdNone) {
            Collector()->NewScript(source, SrcTable, target, TgtTable, drop, tdNone, false);
        }
        Collector()->NewScript(source, SrcTable, target, TgtTable, tdNone, create, false);
    } else if (SrcTable && SubItemNeedsOwnStep(PrimaryKeyIndex(SrcTable), SrcTable)) {
        Collector()->NewScript(FullTextOf(SrcTable), SrcTable, nullptr, nullptr, tdNone, create, false);
    }
}

bool TSQLSvr_MakeScriptEngine::FullTextIndexChanged(const TSQLFullTextIndex* Source, const TSQLFullTextIndex* Target)
{
    // Each test after the first runs only while no change has been found, and a missing index on
    // either side reports no change.
    if (!Source || !Target) {
        return false;
    }
    const TSQLSvrTableOptions* options = SqlTableOptions();
    bool changed = Source->Catalog != Target->Catalog || Source->UniqueIndex != Target->UniqueIndex;
    // Track-changes differences count unless IgnoreChangeTracking is set; without SQL Server
    // options they always count.
    if (options && !options->IgnoreChangeTracking && Source->TrackChanges != Target->TrackChanges) {
        changed = true;
    }
    // Two indexes of different classes count as changed even when every compared field matches.
    if (!changed && QString::fromLatin1(Source->metaObject()->className()) !=
                        QString::fromLatin1(Target->metaObject()->className())) {
        changed = true;
    }
    const auto* source2008 = dynamic_cast<const TSQL2008FullTextIndex*>(Source);
    const auto* target2008 = dynamic_cast<const TSQL2008FullTextIndex*>(Target);
    if (!changed && source2008 && target2008) {
        // The file group counts only when SQL Server options exist and do not ignore file groups;
        // stoplist settings always count.
        changed = source2008->StopListOff != target2008->StopListOff ||
                  (options && !options->IgnoreFileGroups && source2008->FileGroup() != target2008->FileGroup()) ||
                  source2008->Stoplist != target2008->Stoplist;
    }
    const auto* source2012 = dynamic_cast<const TSQL2012FullTextIndex*>(Source);
    const auto* target2012 = dynamic_cast<const TSQL2012FullTextIndex*>(Target);
    // The search property list is compared only when the target schema level is above 2008.
    if (!changed && source2012 && target2012 && FTargetSchema && FTargetSchema->SchemaLevel() > 2008) {
        changed = source2012->SearchPropertyList != target2012->SearchPropertyList;
    }
    return changed;
}

bool TSQLSvr_MakeScriptEngine::Table_RecreateTest(TCompareResult* CheckItem, const QString& DataType_test,
                                                  bool IgnoreCase)
{
    // The generic test runs first, and ForceAlterColumn turns every SQL Server-specific test off.
    if (TMakeScriptEngine::Table_RecreateTest(CheckItem, DataType_test, IgnoreCase)) {
        return true;
    }
    const TScriptOptions* options = FProject && FProject->Options() ? FProject->Options()->GetScriptOptions()
                                                                     : nullptr;
    if (!CheckItem || (options && options->ForceAlterColumn)) {
        return false;
    }
    const auto* source = dynamic_cast<const TColumn*>(CheckItem->Source());
    const auto* target = dynamic_cast<const TColumn*>(CheckItem->Target());
    // inPartitionColumn is a substring test of the column name within the table's PartitionCol,
    // lowercased first when IgnoreCase is set; for example PartitionCol "OrderDate" contains a
    // column named "Date".
    const auto folded = [IgnoreCase](const QString& Text) { return IgnoreCase ? Text.toLower() : Text; };
    const auto inPartitionColumn = [&](const TColumn* Column) {
        const auto* table = Column ? dynamic_cast<const TSQL2005Table*>(Column->InTable) : nullptr;
        return table && !Column->ColName().isEmpty() && folded(table->PartitionCol).contains(folded(Column->ColName()));
    };
    // An existing column whose target has GUIDCol while the source does not forces a rebuild.
    if (source && target && CheckItem->Status != osAdded && target->GUIDCol && !source->GUIDCol) {
        return true;
    }
    if (inPartitionColumn(source)) {
        return true;
    }
    if (CheckItem->Status == osModified) {
        const auto* source2008 = dynamic_cast<const TSQL2008Column*>(source);
        const auto* target2008 = dynamic_cast<const TSQL2008Column*>(target);
        // Filestream, generated-always, encryption and column-set differences between two
        // TSQL2008Column objects force a rebuild.
        if (source2008 && target2008 &&
            (source2008->IsFilestream != target2008->IsFilestream ||
             source2008->GenAlwaysType != target2008->GenAlwaysType || source2008->ColEncKey != target2008->ColEncKey ||
             source2008->ColKeyDB != target2008->ColKeyDB || source2008->EncType != target2008->EncType ||
             source2008->IsColumnSet != target2008->IsColumnSet)) {
            return true;
        }
        // A size change forces a rebuild only when the column shrinks, unless PreferAlterColumn is
        // set; a source of -1 never does. Example: source 50 and target 100 gives true, source 100
        // and target 50 gives false, and a target of -1 counts as shrinking.
        if (dynamic_cast<const TSQLColumn*>(source) && dynamic_cast<const TSQLColumn*>(target) &&
            source->RawSize() != target->RawSize() && source->RawSize() != -1) {
            const bool shrinks = target->RawSize() == -1 || source->RawSize() < target->RawSize();
            return shrinks && !(options && options->PreferAlterColumn);
        }
    }
    if (CheckItem->Status == osDeleted) {
        // A deleted column forces a rebuild when its data type is text, ntext or image; the commas
        // keep partial names from matching, and the match is case-sensitive.
        return source && QStringLiteral(",text,ntext,image,").contains(QLatin1Char(',') + source->DataType +
                                                                        QLatin1Char(','));
    }
    // Any status other than modified or deleted forces a rebuild when the target column is within
    // the target table's partition column.
    return CheckItem->Status != osModified && inPartitionColumn(target);
}
