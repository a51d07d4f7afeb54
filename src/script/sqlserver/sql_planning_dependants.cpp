/*
 * Plans, for SQL Server, the drop and re-create steps that a change to a column, primary key or
 * table forces on the objects that depend on it. Each step is recorded by calling
 * Collector()->NewScript with a drop description and a create description, where tdNone means no
 * action on that side. DropColumnDependants is the hub: it resolves the source table and column,
 * then works through foreign keys, default and rule bindings, computed columns, indexes, the
 * full-text index and finally constraints. It calls DropPKDependants, DropColumnConstraints and
 * RecreateComputedColumns, and RecreateComputedColumns calls back into it one level deep. Lookups
 * read the shared FSourceSchema, FTargetSchema and FProject, and name matching follows
 * IgnoreObjectNameCase or IgnoreNCase.
 */
#include "script/sqlserver/sql_planning.h"

#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/routines.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/udt.h"
#include "project/map_list.h"
#include "project/project.h"
#include "script/script_manager.h"

#include <QStringList>

// The dependants of columns, keys and tables: what a change of one of them
// drags along, planned as drop and re-create steps.

namespace {

// Quotes with '[' so that a probe is built the same way as the entries in ColumnListText.
QString Bracketed(const QString& Name)
{
    return QuoteWith(Name, QLatin1Char('['));
}

// The bracketed column names of a key or index, joined with ",".
QString ColumnListText(const TConstraintObject& Object)
{
    QStringList names;
    // The null check on Columns() is repeated in the loop condition, so a key without a column
    // list yields an empty string; null items are skipped.
    for (int i = 0; Object.Columns() && i < Object.Columns()->Count(); ++i) {
        if (const auto* column = Object.Columns()->ItemAs<TBaseColumn>(i)) {
            names << Bracketed(column->ColName());
        }
    }
    return names.join(QLatin1Char(','));
}

// A secondary XML index is an XML-typed index that is also a TSQL2005Index with a non-empty
// XMLSecondaryType. A plain TIndex of XML type can never qualify.
bool IsSecondaryXMLIndex(const TIndex& Index)
{
    const auto* index = dynamic_cast<const TSQL2005Index*>(&Index);
    return (Index.IndexType == itPXML || Index.IndexType == itXML) && index && !index->XMLSecondaryType.isEmpty();
}

bool IsPrimaryXMLIndex(const TIndex& Index)
{
    // Every XML-typed index that is not secondary counts as primary, including ones that are not
    // TSQL2005Index objects.
    return (Index.IndexType == itPXML || Index.IndexType == itXML) && !IsSecondaryXMLIndex(Index);
}

// Memory-optimised and system-versioned tables keep their indexes: they
// can only be rebuilt with the table.
bool IndexesFixed(const TBaseObject* Table)
{
    const auto* table = dynamic_cast<const TSQL2008Table*>(Table);
    return table && (table->IsMemoryOpt || table->TemporalType == 2);
}

TFullTextIndex* FirstFullTextIndex(const TBaseTable* Table)
{
    // Only the first full-text index is considered. Null is returned for a null table, a missing
    // list or an empty list.
    return Table && Table->FullTextIndexes() && Table->FullTextIndexes()->Count() > 0
               ? Table->FullTextIndexes()->ItemAs<TFullTextIndex>(0)
               : nullptr;
}

} // namespace

// Searches the base engine first. Only when that fails, and the wanted kind is otService with a
// SQL Server source schema that has services, does it scan the services itself.
TBaseObject* TSQLSvr_MakeScriptEngine::FindSourceObjectOfKind(const TBaseObject* Obj, TObjectType Kind)
{
    if (TBaseObject* found = TMakeScriptEngine::FindSourceObjectOfKind(Obj, Kind)) {
        return found;
    }
    const auto* source = dynamic_cast<const TSQLSvrSchema*>(FSourceSchema);
    if (!Obj || Kind != otService || !source || !source->Services()) {
        return nullptr;
    }
    const bool ignoreCase = IgnoreObjectNameCase();
    const TMapList* map = FProject ? FProject->MapList() : nullptr;
    // An object's owner falls back to its Principal when Owner is empty.
    const auto ownerOf = [](const TBaseObject& Object) {
        return Object.Owner().isEmpty() ? Object.Principal() : Object.Owner();
    };
    // A source service's owner is translated through the project's map list before the comparison;
    // Obj's own owner is compared as it stands.
    const auto mapped = [&](const QString& Owner) { return map ? map->MappedTargetValue(Owner, ignoreCase) : Owner; };
    const QString wanted = ownerOf(*Obj);
    for (int i = 0; i < source->Services()->Count(); ++i) {
        auto* service = source->Services()->ItemAs<TBaseObject>(i);
        // A match needs both the same name and the same mapped owner; the first matching service
        // is returned.
        if (service && NamesEqual(service->Name(), Obj->Name()) && NamesEqual(mapped(ownerOf(*service)), wanted)) {
            return service;
        }
    }
    return nullptr;
}

void TSQLSvr_MakeScriptEngine::RebindUDTColumns(TBaseObject* Table)
{
    // Needs a table with columns and a collector; otherwise nothing is planned.
    const auto* table = dynamic_cast<const TBaseTable*>(Table);
    if (!table || !table->Columns() || !Collector()) {
        return;
    }
    // Matches on the lower-cased "owner.name" of each UDT in the schema. For example, a UDT with
    // owner "DBO" and name "Phone" gives "dbo.phone".
    const auto findType = [](const TSchema* Schema, const QString& Key) -> TUDT* {
        const auto* schema = dynamic_cast<const TBaseSchema*>(Schema);
        for (int i = 0; schema && schema->UDTs() && i < schema->UDTs()->Count(); ++i) {
            auto* udt = schema->UDTs()->ItemAs<TUDT>(i);
            if (udt && (udt->Owner() + QLatin1Char('.') + udt->Name()).toLower() == Key) {
                return udt;
            }
        }
        return nullptr;
    };
    Guarded(QStringLiteral("Binding the type columns again"), Table->DisplayName(), [&] {
        for (int i = 0; i < table->Columns()->Count(); ++i) {
            const auto* column = table->Columns()->ItemAs<TColumn>(i);
            // A UDTType of -1 marks a column that is not bound to a user-defined type.
            if (!column || column->UDTType == -1) {
                continue;
            }
            // For example, UDTOwner "dbo" and DataType "Phone" give the key "dbo.phone", so the
            // match ignores case on both sides.
            const QString key = (column->UDTOwner + QLatin1Char('.') + column->DataType).toLower();
            TUDT* target = findType(FTargetSchema, key);
            // A rebind is planned only when the type exists in the target schema. The source type
            // may be null when only the target has it.
            if (!target) {
                continue;
            }
            TUDT* source = findType(FSourceSchema, key);
            Collector()->NewScript(source, source, target, target, tdUnBindUDT, tdReBind, false);
        }
    });
}

// With DropOnly, every key constraint is dropped unless ByColumn is set with a Column, in which
// case only the keys on that column are dropped. Without DropOnly, only keys on the column are
// planned, each paired with the same-named source constraint for re-creation.
void TSQLSvr_MakeScriptEngine::DropColumnConstraints(TColumn* Column, TBaseObject* Table, TBaseObject* SourceTable,
                                                     bool DropOnly, bool ByColumn)
{
    auto* table = dynamic_cast<TBaseTable*>(Table);
    if (!table || !Collector()) {
        return;
    }
    // Drops the table's extended properties whose owner name matches a constraint name, ignoring
    // case.
    const auto dropProperties = [&](const QString& Owner) {
        for (int i = 0; table->Properties() && i < table->Properties()->Count(); ++i) {
            auto* property = table->Properties()->ItemAs<TExtendedProperty>(i);
            if (property && property->OwnerName().compare(Owner, Qt::CaseInsensitive) == 0) {
                Collector()->NewScript(nullptr, nullptr, property, table, tdDropProperty, tdNone, false);
            }
        }
    };
    const auto* filestream = dynamic_cast<const TSQL2008Table*>(table);
    // rowGuid stays empty unless the table is a TSQL2008Table that has FILESTREAM data.
    const QString rowGuid = filestream && filestream->HasFileStream() ? filestream->FindUniqIdentInCols() : QString();
    const QString columnText = Column ? Bracketed(Column->ColName()) : QString();
    for (int i = 0; table->Constraints() && i < table->Constraints()->Count(); ++i) {
        auto* constraint = table->Constraints()->ItemAs<TConstraint>(i);
        if (!constraint) {
            continue;
        }
        // Matching is by substring on the bracketed list. "[Id]" is found in "[Id],[Name]", but
        // the brackets keep it from matching "[OrderId]".
        const QString columns = ColumnListText(*constraint);
        // The FILESTREAM data needs the unique key on its row GUID column.
        if (constraint->ConstraintType == ctUnique && !rowGuid.isEmpty() && columns.contains(rowGuid)) {
            continue;
        }
        // onColumn can only be true when ByColumn is set, so a re-create plan without ByColumn
        // schedules no key constraints.
        const bool onColumn = ByColumn && Column && columns.contains(columnText);
        if (DropOnly) {
            if (!ByColumn || !Column || onColumn) {
                Collector()->NewScript(nullptr, SourceTable, constraint, table, tdDropConstraint, tdNone, false);
                dropProperties(constraint->ConstraintName);
            }
        } else if (onColumn) {
            const auto* source = dynamic_cast<const TBaseTable*>(SourceTable);
            // The counterpart stays null when no source constraint has the same display name, and
            // the re-create step then has no source object.
            TBasicObject* counterpart = nullptr;
            for (int s = 0; source && source->Constraints() && s < source->Constraints()->Count(); ++s) {
                auto* candidate = source->Constraints()->ItemAs<TConstraint>(s);
                if (candidate && candidate->DisplayName() == constraint->DisplayName()) {
                    counterpart = candidate;
                    break;
                }
            }
            Collector()->NewScript(counterpart, SourceTable, constraint, table, tdDropConstraint, tdCreateTableItem,
                                   false);
        }
    }
    // Check constraints are examined only when a column was given.
    if (!Column) {
        return;
    }
    // The bracketed name and each clause are folded together under IgnoreNCase, so matching is a
    // case-insensitive substring test.
    const QString probe = IgnoreNCase ? columnText.toLower() : columnText;
    for (int i = 0; table->CheckConstraints() && i < table->CheckConstraints()->Count(); ++i) {
        auto* check = table->CheckConstraints()->ItemAs<TConstraint>(i);
        if (!check) {
            continue;
        }
        const QString clause = IgnoreNCase ? check->CheckClause.toLower() : check->CheckClause;
        // Without ByColumn, every check constraint of the table is planned.
        if (ByColumn && !clause.contains(probe)) {
            continue;
        }
        if (DropOnly) {
            Collector()->NewScript(nullptr, SourceTable, check, table, tdDropConstraint, tdNone, false);
        } else {
            // The re-create path passes no source object and sets the last flag; the key
            // constraint path leaves that flag false.
            Collector()->NewScript(nullptr, SourceTable, check, table, tdDropConstraint, tdCreateTableItem, true);
        }
        dropProperties(check->ConstraintName);
    }
}

// Reports whether the given table has an XML-typed index with the same name, ignoring case. A null
// index gives false.
bool TSQLSvr_MakeScriptEngine::CounterpartHasXMLIndex(const TIndex* Index, TBaseObject* Table)
{
    if (!Index) {
        return false;
    }
    if (!Table) {
        // Without a table, the lookup falls back to the source table of the index's owner.
        Table = FindSourceTable(Index->InTableView);
    }
    const auto* table = dynamic_cast<const TBaseTable*>(Table);
    for (int i = 0; table && table->Indexes() && i < table->Indexes()->Count(); ++i) {
        const auto* index = table->Indexes()->ItemAs<TIndex>(i);
        if (index && (index->IndexType == itPXML || index->IndexType == itXML) &&
            index->IndexName().toLower() == Index->IndexName().toLower()) {
            return true;
        }
    }
    return false;
}

void TSQLSvr_MakeScriptEngine::DropPKDependants(TIndex* Index, TBaseTable* Table, bool KeepPK, bool DropOnly,
                                                bool Flag1, bool Flag2)
{
    Q_UNUSED(Flag1);
    Q_UNUSED(Flag2);
    // The owner is the index's InTableView, which must be a TSQLTable. Anything that is not a
    // primary key index on such a table returns at once.
    auto* owner = Index ? dynamic_cast<TSQLTable*>(Index->InTableView) : nullptr;
    if (!Index || Index->IndexType != itPrimary || !owner || !Table || !Collector()) {
        return;
    }
    TBaseObject* sourceTable = FindSourceTable(owner);
    TDepender* collector = Collector();
    // Looks for the owner's full-text index whose UniqueIndex is this primary key, and handles
    // only the first one found.
    for (int i = 0; owner->FullTextIndexes() && i < owner->FullTextIndexes()->Count(); ++i) {
        auto* fullText = owner->FullTextIndexes()->ItemAs<TSQLFullTextIndex>(i);
        if (!fullText || fullText->UniqueIndex != Index->IndexName()) {
            continue;
        }
        auto* given = dynamic_cast<TSQLFullTextIndex*>(FirstFullTextIndex(Table));
        auto* source = dynamic_cast<TBaseTable*>(sourceTable);
        TFullTextIndex* sourceFullText = source && source != Table ? FirstFullTextIndex(source) : nullptr;
        // When Table has no full-text index, or its full-text index names no unique index, only a
        // creation of the owner's full-text index is planned.
        if (!given || given->UniqueIndex.isEmpty()) {
            collector->NewScript(fullText, owner, nullptr, nullptr, tdNone, tdCreateFullTextIndex, false);
        } else if (sourceFullText) {
            collector->NewScript(sourceFullText, source, given, Table, tdDropFullTextIndex, tdCreateFullTextIndex,
                                 false);
        } else {
            collector->NewScript(nullptr, nullptr, given, Table, tdDropFullTextIndex, tdNone, false);
        }
        break;
    }
    // XML and spatial indexes are re-created only when the key itself is dropped and the plan is
    // not drop-only.
    const bool recreate = !KeepPK && !DropOnly;
    if (const auto* tracked = dynamic_cast<const TSQL2008Table*>(Table);
        tracked && (tracked->ChangesTrack || tracked->ChangesTrackColumn)) {
        // Change tracking on the table is dropped whenever either tracking flag is set, whatever
        // KeepPK says.
        collector->NewScript(Table, Table, Table, Table, tdDropTblChange, tdNone, false);
    }
    // primarySeen records that a primary XML index was already scheduled for a drop earlier in
    // index order.
    bool primarySeen = false;
    for (int i = 0; owner->Indexes() && i < owner->Indexes()->Count(); ++i) {
        auto* index = owner->Indexes()->ItemAs<TIndex>(i);
        if (!index) {
            continue;
        }
        if (IsSecondaryXMLIndex(*index)) {
            const TDescription create = recreate ? tdCreateSecXMLIndex : tdNone;
            // A secondary index met before any primary one gets an explicit drop.
            if (!primarySeen) {
                collector->NewScript(index, owner, index, Table, tdDropSecXMLIndex, create, false);
            } else if (CounterpartHasXMLIndex(index, sourceTable)) {
                // Dropping the primary XML index took this one along.
                collector->NewScript(index, owner, index, Table, tdNone, create, false);
            }
        } else if (IsPrimaryXMLIndex(*index)) {
            collector->NewScript(index, owner, index, Table, tdDropXMLIndex, recreate ? tdCreatePXMLIndex : tdNone,
                                 false);
            primarySeen = true;
        } else if (index->IndexType == itSpatial) {
            collector->NewScript(index, owner, index, Table, tdDropSpatialIndex, recreate ? tdCreateTableItem : tdNone,
                                 false);
        }
    }
}

// Reports whether an index refers to the column. AllItems makes every index count.
bool TSQLSvr_MakeScriptEngine::IndexUsesColumn(const TIndex& Index, const QString& Name, bool AllItems) const
{
    if (AllItems) {
        return true;
    }
    const QString probe = Bracketed(Name);
    const auto folded = [&](const QString& Text) { return IgnoreObjectNameCase() ? Text.toLower() : Text; };
    // Only the index's column text is case-folded; the bracketed probe is not.
    if (folded(ColumnListText(Index)).contains(probe)) {
        return true;
    }
    const auto* index = dynamic_cast<const TSQL2005Index*>(&Index);
    if (!index) {
        return false;
    }
    // For a TSQL2005Index, included columns are tested the same way as key columns.
    QStringList included;
    for (int i = 0; index->Included() && i < index->Included()->Count(); ++i) {
        included << Bracketed(index->Included()->Strings(i));
    }
    // XMLPrimaryIndex and XMLSecondaryType are compared to the bare name exactly, without brackets
    // or folding.
    return folded(included.join(QLatin1Char(','))).contains(probe) || index->XMLPrimaryIndex == Name ||
           index->XMLSecondaryType == Name;
}

void TSQLSvr_MakeScriptEngine::DropColumnDependants(TColumn* Column, TColumn* SourceColumn, TBaseObject* SourceTable,
                                                    TBaseObject* TargetTable, bool AllItems, bool DropOnly,
                                                    bool CreateIndexes, bool KeepBindings, bool SkipConstraints,
                                                    bool KeepPK, bool Reserved, bool RecreateComputed)
{
    Q_UNUSED(Reserved);
    if (!Column || !Collector()) {
        return;
    }
    // The column's own table is preferred, and TargetTable is used only when the column has none.
    TBaseTable* table = Column->InTable ? Column->InTable : dynamic_cast<TBaseTable*>(TargetTable);
    const bool fold = IgnoreObjectNameCase();
    const auto folded = [fold](const QString& Text) { return fold ? Text.toLower() : Text; };
    const QString name = folded(Column->ColName());
    TDepender* collector = Collector();
    // A re-create plan that lacks a source side looks up the source table by display name,
    // stopping at the first match, and then finds the column in it.
    if (!DropOnly && (!SourceColumn || !SourceTable) && table) {
        const auto* source = dynamic_cast<const TBaseSchema*>(FSourceSchema);
        for (int i = 0; !SourceTable && source && source->Tables() && i < source->Tables()->Count(); ++i) {
            auto* candidate = source->Tables()->ItemAs<TBaseTable>(i);
            if (candidate && folded(candidate->DisplayName()) == folded(table->DisplayName())) {
                SourceTable = candidate;
            }
        }
        SourceColumn = SourceColumn ? SourceColumn : FindCol(Column, dynamic_cast<TBaseTable*>(SourceTable));
        if (!SourceColumn) {
            // Without a source column there is nothing to re-create from, so the rest of the plan
            // becomes drop-only.
            DropOnly = true;
        }
    }
    auto* sourceTable = dynamic_cast<TBaseTable*>(SourceTable);

    // The table's own foreign keys on the column.
    for (int k = 0; table && table->ForeignKeys() && k < table->ForeignKeys()->Count(); ++k) {
        auto* key = table->ForeignKeys()->ItemAs<TForeignKey>(k);
        // With AllItems every foreign key counts; otherwise the key counts if any of its columns
        // has the column's name under the same case folding.
        bool uses = AllItems;
        for (int c = 0; !uses && key && key->Columns() && c < key->Columns()->Count(); ++c) {
            const auto* entry = key->Columns()->ItemAs<TBaseColumn>(c);
            uses = entry && folded(entry->ColName()) == name;
        }
        if (!uses) {
            continue;
        }
        if (DropOnly) {
            collector->NewScript(nullptr, SourceTable, key, TargetTable, tdDropRefFK, tdNone, false);
        } else {
            // The re-create step uses the matching key that FindForeignKey finds on the source
            // table.
            collector->NewScript(FindForeignKey(key, SourceTable), SourceTable, key, TargetTable, tdDropRefFK,
                                 tdCreateRefFK, false);
        }
    }

    // Default and rule bindings.
    if (!Column->DefaultValue.isEmpty()) {
        // A default that starts with '[' is taken as a bound default object and is unbound; any
        // other default is dropped. For example, "[DF_Zero]" gives tdUnbindDefault and "(0)" gives
        // tdDropDefault.
        const TDescription drop = Column->DefaultValue.startsWith(QLatin1Char('[')) ? tdUnbindDefault : tdDropDefault;
        if (DropOnly) {
            collector->NewScript(nullptr, SourceTable, Column, TargetTable, drop, tdNone, false);
        } else if (!KeepBindings) {
            // The default is bound again only if the source table has the matching column;
            // KeepBindings leaves it untouched.
            TColumn* counterpart = FindCol(Column, sourceTable);
            collector->NewScript(counterpart, SourceTable, Column, TargetTable, drop,
                                 counterpart ? tdBindDefault : tdNone, false);
        }
    }
    if (RecreateComputed) {
        // The cascade flag is passed as true, so each dependent computed column also gets its own
        // dependants planned.
        RecreateComputedColumns(Column->ColName(), table, true);
    }
    if (!Column->RuleName.isEmpty() && !KeepBindings) {
        // A rule is dropped only when there is no source to re-create from. It is dropped and
        // re-created only when the source column carries the same rule name; any other difference
        // plans nothing.
        if (DropOnly || !SourceColumn) {
            collector->NewScript(nullptr, SourceTable, Column, TargetTable, tdDropRule, tdNone, false);
        } else if (SourceColumn->RuleName == Column->RuleName) {
            collector->NewScript(SourceColumn, SourceTable, Column, TargetTable, tdDropRule, tdCreateRule, false);
        }
    }

    // Indexes on the column: their drops, then their re-creations.
    const bool fixed = IndexesFixed(TargetTable ? TargetTable : table);
    // The drop pass runs for drop-only plans or when CreateIndexes is set. The create pass below
    // runs for re-create plans or when CreateIndexes is set.
    if ((DropOnly || CreateIndexes) && table && table->Indexes()) {
        bool primarySeen = false;
        for (int i = 0; i < table->Indexes()->Count(); ++i) {
            auto* index = table->Indexes()->ItemAs<TIndex>(i);
            if (!index || !IndexUsesColumn(*index, Column->ColName(), AllItems)) {
                continue;
            }
            TDescription drop = tdDropIndex;
            if (IsSecondaryXMLIndex(*index)) {
                // A secondary XML index after a primary one needs no drop of its own.
                drop = primarySeen ? tdNone : tdDropSecXMLIndex;
            } else if (IsPrimaryXMLIndex(*index)) {
                drop = tdDropXMLIndex;
                primarySeen = true;
            } else if (index->IndexType == itPrimary) {
                const auto* targetSchema = dynamic_cast<const TBaseSchema*>(FTargetSchema);
                // Foreign keys in the target schema that reference this key are dropped first.
                // This happens even when KeepPK, an Azure table or a fixed table later suppresses
                // the key's own drop.
                DropReferencingFKs(targetSchema ? targetSchema->Tables() : nullptr, table, index->IndexName(), 1,
                                   false);
                drop = KeepPK ? tdNone : tdDropPK;
                // Azure tables cannot lose their primary key: an alert is raised and the drop is
                // cancelled.
                if (drop != tdNone && dynamic_cast<const TSQLAzureTable*>(table)) {
                    Alert(esBad, QStringLiteral("Cannot Drop PK"),
                          FormatInvariant(QStringLiteral("Cannot drop Primary Key on Azure Table %s"),
                                          table->DisplayName()));
                    drop = tdNone;
                }
            }
            if (fixed || drop == tdNone) {
                continue;
            }
            collector->NewScript(nullptr, nullptr, index, TargetTable, drop, tdNone, false);
            {
                // Called for every dropped index, but DropPKDependants returns at once for
                // anything other than a primary key.
                DropPKDependants(index, dynamic_cast<TBaseTable*>(TargetTable), KeepPK, DropOnly, false, false);
            }
        }
    }
    if ((!DropOnly || CreateIndexes) && sourceTable && sourceTable->Indexes()) {
        for (int i = 0; i < sourceTable->Indexes()->Count(); ++i) {
            auto* index = sourceTable->Indexes()->ItemAs<TIndex>(i);
            if (!index || !IndexUsesColumn(*index, Column->ColName(), AllItems)) {
                continue;
            }
            TDescription create = tdCreateTableItem;
            // Creations come from the source table's indexes, with a specific step for primary
            // keys and XML indexes and the generic table-item step for the rest.
            if (index->IndexType == itPrimary) {
                create = tdCreateTablePK;
            } else if (IsPrimaryXMLIndex(*index)) {
                create = tdCreatePXMLIndex;
            } else if (IsSecondaryXMLIndex(*index)) {
                // A secondary XML index is created only when CounterpartHasXMLIndex finds a
                // same-named XML index.
                create = CounterpartHasXMLIndex(index, nullptr) ? tdCreateSecXMLIndex : tdNone;
            }
            if (!fixed && create != tdNone) {
                collector->NewScript(index, sourceTable, nullptr, nullptr, tdNone, create, false);
            }
        }
    }

    // The full-text index on the column.
    if (TFullTextIndex* fullText = FirstFullTextIndex(table)) {
        for (int i = 0; fullText->FullTextColumns() && i < fullText->FullTextColumns()->Count(); ++i) {
            const auto* entry = fullText->FullTextColumns()->ItemAs<TFullTextColumn>(i);
            // Column names are compared exactly here, with no case folding. Each matching entry
            // plans its own step.
            if (!entry || entry->ColName != Column->ColName()) {
                continue;
            }
            // The full-text index is re-created from the source table's first full-text index when
            // there is one; otherwise it is only dropped.
            if (TFullTextIndex* sourceFullText = FirstFullTextIndex(sourceTable)) {
                collector->NewScript(sourceFullText, sourceTable, fullText, table, tdDropFullTextIndex,
                                     tdCreateFullTextIndex, false);
            } else {
                collector->NewScript(nullptr, nullptr, fullText, table, tdDropFullTextIndex, tdNone, false);
            }
        }
    }

    if (!SkipConstraints) {
        // Constraints are matched by this column, using the drop-only mode decided above.
        DropColumnConstraints(Column, table, SourceTable, DropOnly, true);
        if (TargetTable) {
            // The schema-bound check runs only when a target table was given.
            Collector()->SchemaBoundCheck(TargetTable);
            CheckForSchemaBoundPermDrops();
        }
    }
}

void TSQLSvr_MakeScriptEngine::RecreateComputedColumns(const QString& Name, TBaseTable* Table, bool Cascade)
{
    if (!Table || !Table->Columns() || !Collector()) {
        return;
    }
    // Nothing is planned when there is no separate source table, including when the lookup returns
    // the target table itself.
    auto* sourceTable = dynamic_cast<TBaseTable*>(FindSourceTable(Table));
    if (!sourceTable || sourceTable == Table) {
        return;
    }
    // The names a computed expression may call or read besides the column.
    QStringList names;
    if (const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema)) {
        // Lower-cased names of target UDTs and functions. An expression that mentions any of them
        // needs to be rebuilt with the column.
        for (const TBaseList* list : {target->UDTs(), target->Functions()}) {
            for (int i = 0; list && i < list->Count(); ++i) {
                if (const auto* object = list->ItemAs<TBaseObject>(i)) {
                    names << object->Name().toLower();
                }
            }
        }
    }
    const QString probe = Bracketed(Name).toLower();
    for (int i = 0; i < Table->Columns()->Count(); ++i) {
        auto* computed = Table->Columns()->ItemAs<TColumn>(i);
        if (!computed || !computed->Computed) {
            continue;
        }
        const QString expression = computed->ComputedValue.toLower();
        // The expression must contain the bracketed name. For example, "Qty" becomes "[qty]",
        // which is found in "[qty]*[price]".
        if (!expression.contains(probe)) {
            continue;
        }
        bool mentions = std::any_of(names.begin(), names.end(),
                                    [&](const QString& Other) { return !Other.isEmpty() && expression.contains(Other); });
        // Failing a UDT or function, another column's name, other than this column and the
        // computed column itself, also qualifies. In the example, "price" is found, so Total is
        // rebuilt, while "[qty]*2" with no other names is skipped.
        for (int c = 0; !mentions && c < Table->Columns()->Count(); ++c) {
            const auto* other = Table->Columns()->ItemAs<TColumn>(c);
            mentions = other && other != computed && other->ColName().compare(Name, Qt::CaseInsensitive) != 0 &&
                       expression.contains(other->ColName().toLower());
        }
        if (!mentions) {
            continue;
        }
        TColumn* sourceColumn = FindCol(computed, sourceTable);
        // A computed column that still exists in the source is dropped and re-created; otherwise
        // it is only dropped.
        if (sourceColumn) {
            Collector()->NewScript(sourceColumn, sourceTable, computed, Table, tdDropComputedColumn, tdCreateColumn,
                                   false);
        } else {
            Collector()->NewScript(nullptr, nullptr, computed, Table, tdDropComputedColumn, tdNone, false);
        }
        // An update of the table's create steps is planned after each rebuilt computed column.
        Collector()->NewScript(nullptr, sourceTable, nullptr, Table, tdNone, tdUpdateTableCreates, false);
        if (Cascade) {
            // The recursion passes RecreateComputed as false, so it goes one level deep. It is
            // drop-only when the column has no source counterpart, and otherwise it also creates
            // indexes.
            DropColumnDependants(computed, nullptr, nullptr, Table, false, !sourceColumn, sourceColumn != nullptr,
                                 false, false, false, false, false);
        }
    }
}
