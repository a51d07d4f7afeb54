/*
 * Builds the storage, index and constraint texts of the Oracle scripts. DescribeIndexes and
 * DescribeConstraints walk the current table's lists. Outside inline mode, index texts go into
 * Indexes and constraint texts become script rows. In inline mode, primary keys are appended to
 * the CREATE TABLE rows after a comma, and other indexes go to FPostScript. DescribeIndex and
 * DescribeConstraint share IndexAttributes, CreateIndexText and DescribeStorage, and the option
 * switches read through FOptions decide which clauses appear. The alter and drop methods compare a
 * source item with its target, or name the dropped item, and write ALTER or DROP statements,
 * setting CurrentSetMode to ttPre for the drops.
 */
#include "script/oracle_mysql/ora_script.h"

#include "core/format_invariant.h"
#include "core/sql_literals.h"
#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/base_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_table.h"
#include "project/options/options.h"

// The storage clause, index and constraint texts of the Oracle scripts.

namespace {

// Plain and function-based reverse indexes both count as reverse. This lets REVERSE be written,
// and compared in DescribeAlterIndex, whatever the index kind.
bool IsReverse(const TOracleIndex& IItem)
{
    return IItem.IndexType == itReverse || IItem.IndexType == itFunctionReverse;
}

// Puts Value into the %s of Format and appends the result as one clause.
void AddParam(QStringList& Params, const QString& Format, const QString& Value)
{
    Params.append(FormatInvariant(Format, {Value}));
}

// The storage values shared by tables and indexes.
struct TStorageValues {
    // Extent values are kept as text; the create form treats an empty value or DEFAULT as unset.
    QString InitialExtent, NextExtent, MinExtent, MaxExtent, PCTIncrease;
    // Zero means unset for both freelist counts.
    int Freelists = 0;
    int FreelistGroups = 0;
    QString BufferPool;
};

// Tables and indexes carry storage fields of the same names, so one template copies all eight.
template <class T>
TStorageValues StorageOf(const T& Item)
{
    return {Item.InitialExtent, Item.NextExtent, Item.MinExtent, Item.MaxExtent, Item.PCTIncrease,
            Item.Freelists,     Item.FreelistGroups, Item.BufferPool};
}

// Answers false for an object that is neither an Oracle table nor an Oracle index; DescribeStorage
// then writes nothing.
bool StorageOf(const TBasicObject* Object, TStorageValues& Values)
{
    if (const auto* table = dynamic_cast<const TOracleTable*>(Object)) {
        Values = StorageOf(*table);
        return true;
    }
    if (const auto* index = dynamic_cast<const TOracleIndex*>(Object)) {
        Values = StorageOf(*index);
        return true;
    }
    return false;
}

// Example: InitialExtent "64K", NextExtent "DEFAULT" and Freelists 2 give the clauses "INITIAL
// 64K" and "FREELISTS 2".
QStringList CreateStorageParams(const TStorageValues& V)
{
    QStringList params;
    const auto text = [&params](const char* Format, const QString& Value) {
        // An empty value, or one SameText finds equal to DEFAULT, is left out.
        if (!Value.isEmpty() && !SameText(Value, u"DEFAULT")) {
            AddParam(params, QString::fromLatin1(Format), Value);
        }
    };
    text("INITIAL %s", V.InitialExtent);
    text("NEXT %s", V.NextExtent);
    text("MINEXTENTS %s", V.MinExtent);
    text("MAXEXTENTS %s", V.MaxExtent);
    text("PCTINCREASE %s", V.PCTIncrease);
    if (V.Freelists != 0) {
        params.append(FormatInvariant(QStringLiteral("FREELISTS %d"), {V.Freelists}));
    }
    if (V.FreelistGroups != 0) {
        params.append(FormatInvariant(QStringLiteral("FREELIST GROUPS %d"), {V.FreelistGroups}));
    }
    // BufferPool skips the DEFAULT test above, so any non-empty value is written, DEFAULT
    // included.
    if (!V.BufferPool.isEmpty()) {
        AddParam(params, QStringLiteral("BUFFER_POOL %s"), V.BufferPool);
    }
    return params;
}

// Writes only source values that differ from the target. An empty source value never clears a
// target value. Example: NEXT "1M" against "512K" gives "NEXT 1M".
QStringList AlterStorageParams(const TStorageValues& S, const TStorageValues& T)
{
    QStringList params;
    const auto text = [&params](const char* Format, const QString& Source, const QString& Target) {
        if (!Source.isEmpty() && Source != Target) {
            AddParam(params, QString::fromLatin1(Format), Source);
        }
    };
    text("INITIAL %s", S.InitialExtent, T.InitialExtent);
    text("NEXT %s", S.NextExtent, T.NextExtent);
    text("MINEXTENTS %s", S.MinExtent, T.MinExtent);
    text("MAXEXTENTS %s", S.MaxExtent, T.MaxExtent);
    // A source PCTINCREASE of "0" is never written in the alter form, even when the target
    // differs.
    if (S.PCTIncrease != u"0") {
        text("PCTINCREASE %s", S.PCTIncrease, T.PCTIncrease);
    }
    // Both sides must be non-zero, so a freelist count that only appears or only disappears is not
    // written.
    const auto count = [&params](const char* Format, int Source, int Target) {
        if (Source != 0 && Target != 0 && Source != Target) {
            params.append(FormatInvariant(QString::fromLatin1(Format), {Source}));
        }
    };
    count("FREELISTS %d", S.Freelists, T.Freelists);
    count("FREELIST GROUPS %d", S.FreelistGroups, T.FreelistGroups);
    text("BUFFER_POOL %s", S.BufferPool, T.BufferPool);
    return params;
}

// Quotes each column name with QuoteOracleName and joins them with a bare comma. A null list gives
// an empty text, and items that are not columns are skipped.
QString ColumnNames(const TBaseList* Columns)
{
    QStringList names;
    for (int i = 0; Columns && i < Columns->Count(); ++i) {
        if (const auto* column = Columns->ItemAs<TBaseColumn>(i)) {
            names.append(QuoteOracleName(column->ColName()));
        }
    }
    return names.join(u',');
}

} // namespace

// ---------------------------------------------------------------------------
// Options

bool TOracleScript::IgnoreStatistics() const
{
    // False when there are no options or no table options.
    const TBaseTableOptions* table = FOptions ? FOptions->GetTableOptions() : nullptr;
    return table && table->IgnoreStatistics;
}

bool TOracleScript::IgnoreConstraintNames() const
{
    // False when there are no options or no table options; when true, primary key texts leave out
    // their CONSTRAINT name.
    const TBaseTableOptions* table = FOptions ? FOptions->GetTableOptions() : nullptr;
    return table && table->IgnoreIndexAndConstraintNames;
}

// The leading space lets callers append the result directly. Empty when the logging clause is not
// wanted.
QString TOracleScript::LoggingText(bool Logging) const
{
    if (!WantOraAttribute(oaLogging)) {
        return {};
    }
    return Logging ? QStringLiteral(" LOGGING") : QStringLiteral(" NOLOGGING");
}

// Only Oracle table options enable this; any other table options type gives an empty text.
// Example: Compressed with CompressionKey 2 gives " COMPRESS 2".
QString TOracleScript::IndexCompression(const TOracleIndex& IItem) const
{
    const auto* table = dynamic_cast<const TOraTableOptions*>(FOptions ? FOptions->GetTableOptions() : nullptr);
    if (!table || table->IgnoreDataCompression) {
        return {};
    }
    return IItem.Compressed ? FormatInvariant(QStringLiteral(" COMPRESS %d"), {IItem.CompressionKey})
                            : QStringLiteral(" NOCOMPRESS");
}

// ---------------------------------------------------------------------------
// Storage

QString TOracleScript::DescribeStorage(const TBasicObject* CItem, const TBasicObject* TgtObj)
{
    // Without TgtObj this is the create form. With TgtObj the alter form is used, but only when
    // both objects have the same dynamic type and both carry storage; a table against an index
    // gives nothing.
    if (!WantOraAttribute(oaStorage)) {
        return {};
    }
    TStorageValues source;
    if (!StorageOf(CItem, source)) {
        return {};
    }
    QStringList params;
    TStorageValues target;
    if (!TgtObj) {
        params = CreateStorageParams(source);
    } else if (typeid(*CItem) == typeid(*TgtObj) && StorageOf(TgtObj, target)) {
        params = AlterStorageParams(source, target);
    }
    if (params.isEmpty()) {
        return {};
    }
    // The two leading spaces indent the clause under its statement. Example: "  STORAGE (INITIAL
    // 64K NEXT 1M)".
    return QStringLiteral("  STORAGE (") + params.join(u' ') + u')';
}

// ---------------------------------------------------------------------------
// Indexes

QString TOracleScript::IndexHead(const TOracleIndex& IItem, bool DescriptOnly, int PKMode) const
{
    // Gives the CREATE head for the index kind. DescriptOnly drops the head for every kind but
    // spatial. A plain index gets no head unless PKMode is 0 or 2. itPrimary reaches the default
    // and gets no head, which is why CreateIndexText supplies its own.
    switch (IItem.IndexType) {
    case itIndex:
        if (PKMode != 0 && PKMode != 2) {
            return {};
        }
        [[fallthrough]];
    case itPXML:
    case itFunction:
    case itReverse:
    case itFunctionReverse:
    case itCluster:
    case itDomain:
    case itXML:
        if (DescriptOnly) {
            return {};
        }
        return IItem.IsUnique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ");
    case itSpatial:
        return QStringLiteral("CREATE INDEX ");
    case itBitmap:
    case itFunctionBitmap:
        return DescriptOnly ? QString() : QStringLiteral("CREATE BITMAP INDEX ");
    default:
        return {};
    }
}

// Returns an empty text for a null index; the other kinds and modes are handled below.
QString TOracleScript::DescribeIndex(const TOracleIndex* IItem, const TBaseObject* Parent, bool ForceInline,
                                     bool DescriptOnly, int PKMode, bool NoNames)
{
    if (!IItem) {
        return {};
    }
    // The key form is inline when the caller forces it or the script is generating inline
    // constraints.
    const bool inline_ = ForceInline || GenerateInlineConstraints;
    // With PKMode 0 or 1 a primary index becomes a key text. With any other PKMode it takes the
    // IndexHead path below.
    if (IItem->IndexType == itPrimary && (PKMode == 0 || PKMode == 1)) {
        // A primary key index is written as the key with its index
        // attributes after USING INDEX, and the key carries its name.
        QString text;
        // In describe-only mode the head and columns are left out, so the text is just the USING
        // INDEX line.
        if (!DescriptOnly) {
            if (inline_) {
                text = ISpaces();
            } else {
                text = FormatInvariant(QStringLiteral("ALTER TABLE %s ADD "),
                                       {Parent ? DisplayOwnerName(Parent->Owner(), Parent->Name()) : QString()});
            }
            // Inline keys, keys under the ignore-names option and unnamed keys are written without
            // CONSTRAINT. Example: a named, non-inline key PK_EMP on ID gives "ALTER TABLE <table>
            // ADD CONSTRAINT <PK_EMP> PRIMARY KEY (<ID>)".
            if (inline_ || IgnoreConstraintNames() || IItem->IndexName().isEmpty()) {
                text += QStringLiteral("PRIMARY KEY ");
            } else {
                text +=
                    FormatInvariant(QStringLiteral("CONSTRAINT %s PRIMARY KEY "), {QName(IItem->IndexName(), true)});
            }
            text += u'(' + DisplayColumns(IItem->Columns(), true, false) + QStringLiteral(")");
        }
        // AsKeyIndex keeps UNUSABLE and DISABLE out of the USING INDEX part.
        const QString attributes = IndexAttributes(*IItem, true);
        if (!attributes.isEmpty()) {
            text += OraCRLF + ISpaces() + QStringLiteral("USING INDEX ") + attributes;
        }
        return text;
    }
    // Oracle has no index inside CREATE TABLE: every other kind is its own
    // CREATE INDEX statement, also when asked for inline.
    return IndexHead(*IItem, DescriptOnly, PKMode) +
           DescribeCoreIndex(IItem, Parent, ForceInline, NoNames, true);
}

// Gives the full CREATE INDEX text that DescribeConstraint nests inside USING INDEX ( ... ). A
// primary kind gets CREATE UNIQUE INDEX because IndexHead has no head for it.
QString TOracleScript::CreateIndexText(const TOracleIndex& IItem, const TBaseObject* Parent)
{
    QString head = IndexHead(IItem, false, 0);
    if (IItem.IndexType == itPrimary) {
        head = QStringLiteral("CREATE UNIQUE INDEX ");
    }
    return head + DescribeCoreIndex(&IItem, Parent, false, false, true);
}

// Builds the index name as the mapped owner followed by the quoted name. Without WithCols the name
// stands alone before the attributes.
QString TOracleScript::DescribeCoreIndex(const TOracleIndex* IItem, const TBaseObject* Parent, bool /*ForceInline*/,
                                         bool /*NoNames*/, bool WithCols)
{
    if (!IItem) {
        return {};
    }
    QString text;
    const QString name = MapOwner(IItem->IndexOwner) + QName(IItem->IndexName(), true);
    if (WithCols) {
        const QString table = Parent ? DisplayOwnerName(Parent->Owner(), Parent->Name()) : QString();
        // Example shape: "<owner><name> ON <table> (<columns>)", with columns quoted and sort
        // order kept.
        text = FormatInvariant(QStringLiteral("%s ON %s "), {name, table});
        text += u'(' + DisplayColumns(IItem->Columns(), true, false) + u')';
    } else {
        text = name;
    }
    const QString attributes = IndexAttributes(*IItem, false);
    if (!attributes.isEmpty()) {
        // The attributes start a new line joined by OraCRLF, so the statement stays one row.
        text += OraCRLF + ISpaces() + attributes;
    }
    return text;
}

// Clauses are written in this order: REVERSE, the index states, then INDEXTYPE or the physical
// clauses, then partitions, then the tablespace. Example: a reverse, uncompressed index with
// physical and logging clauses wanted gives "REVERSE PCTFREE 10 INITRANS 2 COMPUTE STATISTICS
// NOCOMPRESS LOGGING".
QString TOracleScript::IndexAttributes(const TOracleIndex& IItem, bool AsKeyIndex)
{
    QString text;
    if (IsReverse(IItem)) {
        text += QStringLiteral(" REVERSE");
    }
    if (!AsKeyIndex && IItem.Unusable) {
        text += QStringLiteral(" UNUSABLE");
    }
    if (!AsKeyIndex && IItem.Disabled) {
        text += QStringLiteral(" DISABLE");
    }
    // A domain index gets only its INDEXTYPE and PARAMETERS here. It gets no physical, statistics,
    // compression, logging or storage clauses.
    if (IItem.IndexType == itDomain) {
        text += FormatInvariant(QStringLiteral(" INDEXTYPE IS %s%s"),
                                {MapOwner(IItem.DomainOwner), QName(IItem.DomainName, false)});
        if (!IItem.DomainParams.isEmpty()) {
            // EscapeSqlString prepares the parameters for the single-quoted literal.
            text += FormatInvariant(QStringLiteral(" PARAMETERS ('%s')"), {EscapeSqlString(IItem.DomainParams, false)});
        }
    } else {
        // A spatial index gets the fixed MDSYS.SPATIAL_INDEX type and then the same clauses as the
        // other kinds.
        if (IItem.IndexType == itSpatial) {
            text += QStringLiteral(" INDEXTYPE IS MDSYS.SPATIAL_INDEX");
        }
        if (WantOraAttribute(oaPhysicalAttributes)) {
            text += FormatInvariant(QStringLiteral(" PCTFREE %d INITRANS %d"), {IItem.PCTFree, IItem.IniTrans});
        }
        if (!IgnoreStatistics()) {
            text += QStringLiteral(" COMPUTE STATISTICS");
        }
        text += IndexCompression(IItem);
        text += LoggingText(IItem.Logging);
        // A null target selects the create form of the storage clause.
        const QString storage = DescribeStorage(&IItem, nullptr);
        if (!storage.isEmpty()) {
            text += OraCRLF + storage;
        }
    }
    const QString partitions = IndexPartitionClause(IItem);
    text += partitions;
    // The tablespace is written only when no partition clause was written.
    const QString tablespace = partitions.isEmpty() ? IndexTablespace(IItem) : QString();
    if (!tablespace.isEmpty()) {
        text += OraCRLF + ISpaces() + tablespace;
    }
    // Trimming removes the leading space of the first clause and any line break at either end, so
    // callers can prefix "USING INDEX ".
    return text.trimmed();
}

// Needs the owning table, a wanted tablespace clause and a non-empty IndexGroup. The name passes
// through DefaultScriptTablespace with the table's owner.
QString TOracleScript::IndexTablespace(const TOracleIndex& IItem)
{
    if (!IItem.InTableView || !WantOraAttribute(oaTablespace) || IItem.IndexGroup().isEmpty()) {
        return {};
    }
    return FormatInvariant(QStringLiteral("TABLESPACE %s"),
                           {QName(DefaultScriptTablespace(IItem.InTableView->Owner(), IItem.IndexGroup()), false)});
}

// IgnoreTablespaces in the Oracle compare options also suppresses the whole partition clause. An
// unpartitioned index gives an empty text, and any other text starts on a new line.
QString TOracleScript::IndexPartitionClause(const TOracleIndex& IItem) const
{
    const auto* compare =
        dynamic_cast<const TOraCompareOptions*>(FOptions ? FOptions->GetCompareOptions() : nullptr);
    if ((compare && compare->IgnoreTablespaces) || !IItem.Partitioned) {
        return {};
    }
    QString text = OraCRLF;
    // A local index names no partition type and no columns.
    if (IItem.PartitionLocal) {
        text += QStringLiteral("LOCAL");
    } else {
        // GLOBAL stands only with its PARTITION BY clause: without a
        // partition type the index is written unpartitioned.
        switch (IItem.PartitionType) {
        case ptRange:
            text += QStringLiteral("GLOBAL PARTITION BY RANGE");
            break;
        case ptHash:
            text += QStringLiteral("GLOBAL PARTITION BY HASH");
            break;
        case ptList:
            text += QStringLiteral("GLOBAL PARTITION BY LIST");
            break;
        default:
            return {};
        }
        // The partition columns are listed only when there are any.
        if (IItem.PartitionCols() && IItem.PartitionCols()->Count() > 0) {
            text += QStringLiteral(" (") + ColumnNames(IItem.PartitionCols()) + u')';
        }
    }
    // Without a partition list the clause ends after its head, for example just "LOCAL".
    const TBaseList* partitions = IItem.Partitions();
    if (!partitions || partitions->Count() == 0) {
        return text;
    }
    // The logging text is computed once and repeated under each partition.
    const QString logging = LoggingText(IItem.Logging);
    QStringList entries;
    for (int i = 0; i < partitions->Count(); ++i) {
        const auto* partition = partitions->ItemAs<TOraclePartition>(i);
        if (!partition) {
            continue;
        }
        const QString name = QName(partition->Name(), false);
        QString entry;
        // Only a range partition has a bound; a hash partition's stored
        // bound is no value.
        if (!IItem.PartitionLocal && IItem.PartitionType == ptRange && !partition->HighValue.isEmpty()) {
            entry = FormatInvariant(QStringLiteral("PARTITION %s VALUES LESS THAN (%s)"), {name, partition->HighValue});
            if (!logging.isEmpty()) {
                entry += OraCRLF + u' ' + logging;
            }
        } else {
            entry = QStringLiteral("PARTITION ") + name;
            if (!logging.isEmpty()) {
                entry += OraCRLF + logging;
            }
        }
        const TBaseList* subpartitions = partition->SubPartitions();
        // Subpartitions are listed by name only, inside parentheses on their own lines. Items that
        // are not TBaseObject are skipped.
        if (subpartitions && subpartitions->Count() > 0) {
            QStringList names;
            for (int j = 0; j < subpartitions->Count(); ++j) {
                if (const auto* sub = dynamic_cast<const TBaseObject*>(subpartitions->Items(j))) {
                    names.append(QStringLiteral("SUBPARTITION ") + QName(sub->Name(), false));
                }
            }
            entry +=
                OraCRLF + QStringLiteral("  (") + names.join(QStringLiteral(", ")) + QStringLiteral(" )") + OraCRLF;
        }
        entries.append(entry);
    }
    // Example: two range partitions give LF "GLOBAL PARTITION BY RANGE (ID)" LF "(PARTITION P1
    // VALUES LESS THAN (100)," LF "PARTITION P2 VALUES LESS THAN (MAXVALUE))".
    return text + OraCRLF + u'(' + entries.join(u',' + OraCRLF) + u')';
}

// Fails only without a script object. An object that is not an Oracle table succeeds without
// writing anything.
bool TOracleScript::DescribeIndexes()
{
    if (!FScriptObject) {
        return false;
    }
    auto* table = dynamic_cast<TOracleTable*>(FScriptObject);
    if (!table) {
        return true;
    }
    // Remembers where this table's entries start, so the header can be inserted in front of them.
    const int before = Indexes.Count();
    const TBaseList* indexes = table->Indexes();
    // Inline pass: FPostScript is reset, and each primary key is written as one more element of
    // the CREATE TABLE list. PKMode 1 with ForceInline gives the unnamed, indented key form.
    if (GenerateInlineConstraints) {
        FPostScript.Clear();
        for (int i = 0; indexes && i < indexes->Count(); ++i) {
            const auto* index = indexes->ItemAs<TOracleIndex>(i);
            if (!index || index->IndexType != itPrimary) {
                continue;
            }
            const QString text = DescribeIndex(index, table, true, false, 1, false);
            if (text.isEmpty()) {
                continue;
            }
            if (FScript.Count() > 0) {
                const int last = FScript.Count() - 1;
                // The previous last row gets a comma because the key follows it in the column
                // list.
                FScript.Put(last, FScript[last] + u',');
            }
            FScript.Add(text);
        }
    }
    // Second pass: in inline mode primary keys were already written, so only the other indexes go
    // to FPostScript. Otherwise every index, keys included, goes into Indexes.
    for (int i = 0; indexes && i < indexes->Count(); ++i) {
        const auto* index = indexes->ItemAs<TOracleIndex>(i);
        if (!index) {
            continue;
        }
        QString text;
        if (GenerateInlineConstraints) {
            if (index->IndexType == itPrimary) {
                continue;
            }
            // The flag is cleared around the call and set again after it, so DescribeIndex sees
            // non-inline mode. PKMode 2 gives plain indexes their CREATE head.
            GenerateInlineConstraints = false;
            text = DescribeIndex(index, table, false, false, 2, false);
            GenerateInlineConstraints = true;
            if (!text.isEmpty()) {
                // These rows bypass AddStr, so the semicolon is appended here when WithSemi is on.
                FPostScript.Add(WithSemi ? text + u';' : text);
            }
        } else {
            text = DescribeIndex(index, table, false, false, 0, false);
            if (!text.isEmpty()) {
                Indexes.Add(WithSemi ? text + u';' : text);
            }
        }
    }
    // The header is added only when this call added entries, and it goes before the first of them.
    if (!GenerateInlineConstraints && ShowHints && Indexes.Count() > before) {
        Indexes.Insert(before, QStringLiteral("-- Primary Keys and Indexes"));
    }
    if (GenerateInlineConstraints && ShowHints && FPostScript.Count() > 0) {
        FPostScript.Insert(0, OraCRLF + QStringLiteral("-- Indexes"));
    }
    return true;
}

// Splits the changes into those ALTER INDEX makes in place and those that need REBUILD. Example:
// only INITRANS 4 differs, giving "ALTER INDEX <name>" LF "INITRANS 4". If PCTFREE 20 also
// differs, the result is "ALTER INDEX <name>" LF "REBUILD INITRANS 4 PCTFREE 20".
QString TOracleScript::DescribeAlterIndex(TOracleIndex* IItem, const TOracleIndex* TgtItem,
                                          const QString& /*SourceName*/, const QString& /*SourceOwner*/)
{
    if (!IItem || !TgtItem) {
        return {};
    }
    // Attributes ALTER INDEX changes in place, and those only a rebuild can.
    QStringList attributes;
    QStringList rebuild;
    const bool physical = WantOraAttribute(oaPhysicalAttributes);
    if (physical && IItem->PCTFree != TgtItem->PCTFree) {
        rebuild.append(FormatInvariant(QStringLiteral("PCTFREE %d"), {IItem->PCTFree}));
    }
    if (physical && IItem->IniTrans != TgtItem->IniTrans) {
        attributes.append(FormatInvariant(QStringLiteral("INITRANS %d"), {IItem->IniTrans}));
    }
    // The logging clause is checked as wanted first, because LoggingText would give an empty text
    // otherwise.
    if (IItem->Logging != TgtItem->Logging && WantOraAttribute(oaLogging)) {
        attributes.append(LoggingText(IItem->Logging).trimmed());
    }
    const QString storage = DescribeStorage(IItem, TgtItem).trimmed();
    if (!storage.isEmpty()) {
        attributes.append(storage);
    }
    if (IsReverse(*IItem) != IsReverse(*TgtItem)) {
        rebuild.append(IsReverse(*IItem) ? QStringLiteral("REVERSE") : QStringLiteral("NOREVERSE"));
    }
    // Only a change of the Compressed flag is written; a changed key length between two compressed
    // indexes is not.
    if (IItem->Compressed != TgtItem->Compressed) {
        const QString compression = IndexCompression(*IItem).trimmed();
        if (!compression.isEmpty()) {
            rebuild.append(compression);
        }
    }
    QString tablespace;
    if (WantOraAttribute(oaTablespace) && !IItem->IndexGroup().isEmpty()) {
        // MappedTablespace is set here even when no statement results.
        IItem->MappedTablespace = DefaultScriptTablespace(IItem->IndexOwner, IItem->IndexGroup());
        tablespace = QStringLiteral("TABLESPACE ") + QName(IItem->MappedTablespace, false);
        // Compares the quoted names with SameText. A moved tablespace forces a rebuild; an
        // unchanged one is written only if a rebuild happens anyway.
        if (!SameText(QName(IItem->MappedTablespace, false), QName(TgtItem->IndexGroup(), false))) {
            rebuild.append(tablespace);
            tablespace.clear();
        }
    }
    const QString name = MapOwner(IItem->IndexOwner) + QName(IItem->IndexName(), true);
    QStringList statements;
    if (!rebuild.isEmpty()) {
        // A rebuild takes the in-place attributes too, and keeps the
        // tablespace the index has.
        if (!tablespace.isEmpty()) {
            rebuild.append(tablespace);
        }
        statements.append(FormatInvariant(QStringLiteral("ALTER INDEX %s%sREBUILD %s"),
                                          {name, OraCRLF, (attributes + rebuild).join(u' ')}));
    } else if (!attributes.isEmpty()) {
        statements.append(
            FormatInvariant(QStringLiteral("ALTER INDEX %s%s%s"), {name, OraCRLF, attributes.join(u' ')}));
    }
    // These states are statements of their own.
    if (IItem->Unusable && !TgtItem->Unusable) {
        statements.append(FormatInvariant(QStringLiteral("ALTER INDEX %s UNUSABLE"), {name}));
    }
    if (IItem->Disabled && !TgtItem->Disabled) {
        statements.append(FormatInvariant(QStringLiteral("ALTER INDEX %s DISABLE"), {name}));
    }
    // Statements are joined by ";" and a line break, with no semicolon after the last. The result
    // is empty when nothing changed.
    return statements.join(u';' + OraCRLF);
}

// Answers false for anything that is not an Oracle index.
bool TOracleScript::DescribeDropIndex(TBasicObject* AIndex)
{
    const auto* index = dynamic_cast<const TOracleIndex*>(AIndex);
    if (!index) {
        return false;
    }
    // A primary key without a known table cannot be dropped and answers false. Other indexes are
    // dropped by owner and name, and the table appears only in the progress row.
    const QString table = ObjectScriptName(index->InTableView, false, false);
    // A key is dropped through its table, which must be known.
    if (index->IndexType == itPrimary && table.isEmpty()) {
        return false;
    }
    // Drops go to the pre-script list.
    CurrentSetMode = ttPre;
    if (index->IndexType == itPrimary) {
        DoShowPrint(FormatInvariant(QStringLiteral("Dropping Primary Key %s from %s"), {index->IndexName(), table}),
                    true);
        AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s DROP PRIMARY KEY"), {table}), teSemiCRLF);
    } else {
        DoShowPrint(FormatInvariant(QStringLiteral("Dropping Index %s from %s"), {index->IndexName(), table}), true);
        AddStr(FormatInvariant(QStringLiteral("DROP INDEX %s%s"),
                               {MapOwner(index->IndexOwner), QName(index->IndexName(), true)}),
               teSemiCRLF);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Constraints

QString TOracleScript::DescribeConstraint(const TOracleConstraint* CItem, const TBaseObject* Parent, bool ForceInline,
                                          bool /*ClearList*/)
{
    // Needs both the constraint and its table. In inline mode the text has no ALTER TABLE head and
    // no state clauses.
    if (!CItem || !Parent) {
        return {};
    }
    QString text;
    if (!ForceInline) {
        text =
            FormatInvariant(QStringLiteral("ALTER TABLE %s ADD"), {DisplayOwnerName(Parent->Owner(), Parent->Name())});
    }
    const QString name = CItem->ConstraintName.isEmpty()
                             ? QString()
                             : FormatInvariant(QStringLiteral(" CONSTRAINT %s"), {QName(CItem->ConstraintName, true)});
    QString deferral;
    if (CItem->Deferrable) {
        deferral = CItem->Deferred ? QStringLiteral(" DEFERRABLE INITIALLY DEFERRED") : QStringLiteral(" DEFERRABLE");
    }
    const TOracleIndex* index = CItem->Indexed();
    // When the key has its own, non-system index under a different name, the full CREATE INDEX
    // text is nested inside USING INDEX ( ... ). Otherwise a bare USING INDEX is written, with the
    // tablespace only when the index has no partition clause.
    const auto indexText = [&](bool Primary) {
        if (index && !index->SysName && CItem->ConstraintName != index->IndexName()) {
            return OraCRLF + ISpaces() + (Primary ? QStringLiteral("USING INDEX") : QStringLiteral(" USING INDEX")) +
                   QStringLiteral(" (") + CreateIndexText(*index, Parent) + u')';
        }
        // The key's own index goes where the source keeps it, as a created
        // index does: without the clause it lands in the default tablespace.
        const QString tablespace =
            index && IndexPartitionClause(*index).isEmpty() ? IndexTablespace(*index) : QString();
        return QStringLiteral(" USING INDEX") + (tablespace.isEmpty() ? QString() : u' ' + tablespace);
    };
    QString state;
    if (!ForceInline) {
        // The logging clause needs compare options and a known index.
        if (FOptions && FOptions->GetCompareOptions() && index) {
            state += LoggingText(index->Logging);
        }
        // RELY is left out when GenScriptMode is gsmScripter.
        if (CItem->Rely && GenScriptMode != gsmScripter) {
            state += QStringLiteral(" RELY");
        }
        if (CItem->Disabled) {
            state += QStringLiteral(" DISABLE");
        }
        if (!CItem->Validated) {
            state += QStringLiteral(" NOVALIDATE");
        }
    }
    // Example: a non-inline unique key UQ on A, deferrable and deferred, with an unnamed system
    // index and a disabled, unvalidated state gives "ALTER TABLE <t> ADD CONSTRAINT <UQ> UNIQUE
    // (<A>) DEFERRABLE INITIALLY DEFERRED USING INDEX ... DISABLE NOVALIDATE".
    switch (CItem->ConstraintType) {
    case ctUnique:
        text += name +
                FormatInvariant(QStringLiteral(" UNIQUE (%s)"), {DisplayColumns(CItem->Columns(), true, false)}) +
                deferral + indexText(false) + state;
        break;
    case ctCheck:
        // A check constraint carries only its name and clause: no deferral, index or state.
        text += name + FormatInvariant(QStringLiteral(" CHECK (%s)"), {CItem->CheckClause});
        break;
    case ctPrimary: {
        text += name +
                FormatInvariant(QStringLiteral(" PRIMARY KEY (%s)"), {DisplayColumns(CItem->Columns(), true, false)}) +
                deferral;
        // USING INDEX is written only when Parent is not an Oracle table or its IOTType is itOff.
        const auto* table = dynamic_cast<const TOracleTable*>(Parent);
        if (!table || table->IOTType == itOff) {
            text += indexText(true);
        }
        text += state;
        break;
    }
    // Other constraint types add nothing after the head.
    default:
        break;
    }
    return text;
}

// Fails only without a script object. Each constraint text becomes a row through AddRow with NoGo
// and AddSemi set. Outside inline mode the "-- Constraints" header is written once, before the
// first non-empty text, and is echoed as a progress row.
bool TOracleScript::DescribeConstraints()
{
    if (!FScriptObject) {
        return false;
    }
    auto* table = dynamic_cast<TOracleTable*>(FScriptObject);
    if (!table) {
        return true;
    }
    if (GenerateInlineConstraints) {
        FPostScript.Clear();
    }
    bool headerDone = false;
    const TBaseList* constraints = table->Constraints();
    for (int i = 0; constraints && i < constraints->Count(); ++i) {
        const QString text =
            DescribeConstraint(constraints->ItemAs<TOracleConstraint>(i), table, GenerateInlineConstraints);
        if (text.isEmpty()) {
            continue;
        }
        if (!GenerateInlineConstraints && !headerDone) {
            AddStr(QStringLiteral("-- Constraints"), teNo);
            DoShowPrint(QStringLiteral("-- Constraints"), false);
            headerDone = true;
        }
        AddRow(text, false, true, true);
    }
    return true;
}

// Writes only primary keys, in their inline form, as more elements of the main list. AddSemi stays
// off because the key is a list element, not a statement.
bool TOracleScript::DescribeNeededInlineConstraints(bool /*DoingReCreate*/)
{
    if (!FScriptObject) {
        return false;
    }
    if (GenerateInlineConstraints) {
        FPostScript.Clear();
    }
    auto* table = dynamic_cast<TOracleTable*>(FScriptObject);
    if (!table) {
        return true;
    }
    bool first = true;
    const TBaseList* constraints = table->Constraints();
    for (int i = 0; constraints && i < constraints->Count(); ++i) {
        const auto* constraint = constraints->ItemAs<TOracleConstraint>(i);
        if (!constraint || !constraint->IsPK()) {
            continue;
        }
        const QString text = DescribeConstraint(constraint, table, true);
        if (text.isEmpty()) {
            continue;
        }
        TStringList& list = GetStringList(ttNah);
        // Before the first key, the last row gets a comma, but only when the main list already
        // holds more than one row.
        if (first && list.Count() > 1) {
            const int last = list.Count() - 1;
            list.Put(last, list[last] + u',');
        }
        first = false;
        AddRow(text, false, true, false);
    }
    return true;
}

// State changes are written directly as one MODIFY CONSTRAINT statement, and the result is then
// empty. The index is compared only when the state is unchanged. Example: source disabled and
// unvalidated against an enabled, validated target gives "... MODIFY CONSTRAINT <n> DISABLE
// NOVALIDATE".
QString TOracleScript::DescribeAlterConstraint(const TOracleConstraint* CItem, const TOracleConstraint* TgtItem,
                                               const QString& SourceName, const QString& SourceOwner,
                                               bool /*ClearList*/)
{
    if (!CItem || !TgtItem || !FScriptObject) {
        return {};
    }
    QString change;
    if (CItem->Rely != TgtItem->Rely) {
        change += CItem->Rely ? QStringLiteral(" RELY") : QStringLiteral(" NORELY");
    }
    if (CItem->Disabled != TgtItem->Disabled) {
        change += CItem->Disabled ? QStringLiteral(" DISABLE") : QStringLiteral(" ENABLE");
    }
    if (CItem->Validated != TgtItem->Validated) {
        change += CItem->Validated ? QStringLiteral(" VALIDATE") : QStringLiteral(" NOVALIDATE");
    }
    if (!change.isEmpty()) {
        AddStr(FormatInvariant(
                   QStringLiteral("ALTER TABLE %s MODIFY CONSTRAINT %s%s"),
                   {ObjectScriptName(FScriptObject, false, false), QName(CItem->ConstraintName, true), change}),
               teSemi);
        return {};
    }
    if (CItem->Indexed() && TgtItem->Indexed()) {
        return DescribeAlterIndex(CItem->Indexed(), TgtItem->Indexed(), SourceName, SourceOwner);
    }
    return {};
}

// Answers false for a non-constraint or an unknown table. Primary keys are dropped by kind, unique
// keys by their columns, and any other constraint by name.
bool TOracleScript::DescribeDropConstraint(TBasicObject* AConstraint)
{
    const auto* constraint = dynamic_cast<const TOracleConstraint*>(AConstraint);
    if (!constraint) {
        return false;
    }
    const QString table = ObjectScriptName(constraint->InTable, false, false);
    if (table.isEmpty()) {
        return false;
    }
    CurrentSetMode = ttPre;
    // The progress row shows the index name when there is one, and the constraint name otherwise.
    const QString shown = constraint->IndexName.isEmpty() ? constraint->ConstraintName : constraint->IndexName;
    // A key or unique constraint with an index also drops that index, through DROP INDEX in the
    // same statement.
    const bool indexed = constraint->Indexed() != nullptr;
    switch (constraint->ConstraintType) {
    case ctPrimary:
        DoShowPrint(FormatInvariant(QStringLiteral("Dropping Primary Key %s from %s"), {shown, table}), true);
        AddStr(FormatInvariant(indexed ? QStringLiteral("ALTER TABLE %s DROP PRIMARY KEY DROP INDEX")
                                       : QStringLiteral("ALTER TABLE %s DROP PRIMARY KEY"),
                               {table}),
               teSemiCRLF);
        break;
    case ctUnique:
        DoShowPrint(FormatInvariant(QStringLiteral("Dropping Constraint %s from %s"), {shown, table}), true);
        AddStr(FormatInvariant(indexed ? QStringLiteral("ALTER TABLE %s DROP UNIQUE (%s) DROP INDEX")
                                       : QStringLiteral("ALTER TABLE %s DROP UNIQUE (%s)"),
                               {table, DisplayColumns(constraint->Columns(), true, false)}),
               teSemiCRLF);
        break;
    default:
        DoShowPrint(FormatInvariant(QStringLiteral("Dropping Constraint %s from %s"), {shown, table}), true);
        AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s DROP CONSTRAINT %s"),
                               {table, QName(constraint->ConstraintName, true)}),
               teSemiCRLF);
        break;
    }
    return true;
}
