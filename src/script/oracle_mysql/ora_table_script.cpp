/*
 * Generates Oracle DDL for the table held in FScriptObject. It covers the CREATE TABLE text with
 * its column list, organization, storage and partitions, then the keys, indexes, checks and
 * foreign keys. It also writes the statements that change an existing table's columns and
 * attributes, and a recreate path that builds a new table under a temporary name and moves the
 * rows across. Column text comes from a TOracleColumnScript made per column, which shares this
 * script's options and alerts, and whose output is merged back into this script's lists. Steps
 * pass state through members (Nested, Indexes, FPostScript, InsertColumns, TempTableName), so
 * DescribeCols must run before DescribeTableOptions, and TempTableName must be set before the
 * recreate steps read names.
 */
#include "script/oracle_mysql/ora_table_script.h"

#include "core/format_invariant.h"
#include "core/sql_literals.h"
#include "core/text_routines.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/udt.h"
#include "model/constraint_col.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "project/options/options.h"
#include "script/depender.h"
#include "script/oracle_mysql/ora_column_script.h"

#include <QHash>
#include <QStringList>

namespace {

// Casts an option object to the expected type. A null pointer or an object of another type yields
// null, so each caller must decide what an absent option means.
template <typename T>
const T* OptionsAs(const TBaseOptions* Value)
{
    return dynamic_cast<const T*>(Value);
}

// Storage values that ALTER TABLE cannot change in place: only a move
// rebuilds the segment with them.
bool StorageNeedsMove(const QString& Storage)
{
    // Plain case-insensitive substring test on the whole storage clause text, so any clause that
    // mentions INITIAL or MINEXTENTS, such as one holding "INITIAL 64K", makes the caller write
    // ALTER TABLE ... MOVE.
    return Storage.contains(QStringLiteral("INITIAL"), Qt::CaseInsensitive) ||
           Storage.contains(QStringLiteral("MINEXTENTS"), Qt::CaseInsensitive);
}

} // namespace

// Only forwards its arguments to TOracleScript; options, alerts and the temporary name are set
// later through members.
TOracleTableScript::TOracleTableScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject,
                                       TMapList* AMapList, TScriptManager* ScriptMgr)
    : TOracleScript(ASchema, ATargetSchema, AScriptObject, AMapList, ScriptMgr)
{
}

// The scripted object as an Oracle table, or null when FScriptObject is some other kind of object;
// most Describe methods then return false without writing.
TOracleTable* TOracleTableScript::Table() const
{
    return dynamic_cast<TOracleTable*>(FScriptObject);
}

// The one qualified name used in statements. The copy and swap code clear and restore
// TempTableName around calls to it to get either the existing table's name or the new one's.
QString TOracleTableScript::ScriptNameOf(const TBasicObject* AObject)
{
    return ObjectScriptName(AObject, false, false);
}

// True only when table options exist and do not ask to ignore compression. With no options, every
// compression clause, NOCOMPRESS included, is left out.
bool TOracleTableScript::AllowCompression() const
{
    const auto* table = OptionsAs<TOraTableOptions>(FOptions ? FOptions->GetTableOptions() : nullptr);
    return table && !table->IgnoreDataCompression;
}

// True only when table options exist and set IgnoreForeignKeys; without options, foreign keys are
// scripted.
bool TOracleTableScript::IgnoreForeignKeys() const
{
    const auto* table = OptionsAs<TOraTableOptions>(FOptions ? FOptions->GetTableOptions() : nullptr);
    return table && table->IgnoreForeignKeys;
}

// The recreate path refuses to script when this returns true and no copy is possible. A null or
// non-Oracle object and any table without ExternalName count as holding rows; only an external
// table, whose rows live in its files, does not.
bool TOracleTableScript::HoldsRows(const TBasicObject* AObject)
{
    const auto* table = dynamic_cast<const TOracleTable*>(AObject);
    // An unknown table is taken to hold rows: nothing may be dropped blindly.
    return !table || table->ExternalName.isEmpty();
}

// Style 0 opens a CREATE with the column-list parenthesis, which DescribeTableOptions closes.
// Style 1 is an ALTER head, 2 a DROP, and 4 a CREATE without the parenthesis; 3 or any other value
// gives an empty string.
QString TOracleTableScript::DescribeName(int Style)
{
    const QString name = ObjectScriptName(FScriptObject, false, false);
    switch (Style) {
    case 0:
        return FormatInvariant(QStringLiteral("CREATE TABLE %s ("), {name});
    case 1:
        return FormatInvariant(QStringLiteral("ALTER TABLE %s"), {name});
    case 2:
        return FormatInvariant(QStringLiteral("DROP TABLE %s"), {name});
    case 4:
        return FormatInvariant(QStringLiteral("CREATE TABLE %s"), {name});
    default:
        return {};
    }
}

// Each column script gets this script's schemas, map list, manager, options, item settings and
// alert list, so alerts it raises land beside the table's. The caller owns it and merges its
// strings with AddAllStrs where wanted.
std::unique_ptr<TOracleColumnScript> TOracleTableScript::CreateColumnScript(TBasicObject* AColumn)
{
    auto script = std::make_unique<TOracleColumnScript>(FSchema, FTargetSchema, AColumn, FMapList, FScriptMgr);
    script->SetOptions(FOptions);
    script->SetItems(*this);
    script->SetAlerts(Alerts());
    return script;
}

// ---------------------------------------------------------------------------
// Create and drop

bool TOracleTableScript::Describe()
{
    // Output from an earlier call is discarded first, so Describe always rebuilds the whole
    // script.
    ClearAllScript();
    TOracleTable* table = Table();
    if (!table) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Table Structure"), teNo);
    }
    const QString name = ScriptNameOf(table);
    DoShowPrint(FormatInvariant(QStringLiteral("%s table"), {name}), false);
    AddStr(DescribeName(0), teNo);
    // Columns come first: DescribeCols refills Nested, which DescribeTableOptions appends after
    // the storage clauses of an ordinary table.
    DescribeCols(table);
    // An index-organized table needs its key inside the CREATE body, so the inline constraints go
    // before the closing parenthesis. An ordinary table gets its key from DescribePK after the
    // options instead.
    if (table->IOTType != itOff) {
        DescribeNeededInlineConstraints(false);
    }
    // Writes the closing parenthesis and every organization, storage, tablespace and partition
    // clause.
    DescribeTableOptions(table, false);
    if (table->IOTType == itOff) {
        DescribePK();
    }
    // Index statements are only collected into Indexes, each already ending in a semicolon, and
    // are written here right after the table.
    DescribeIndexesWithoutPK();
    for (int i = 0; i < Indexes.Count(); ++i) {
        AddStr(Indexes[i], teNo);
    }
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    // Outside scripter mode, checks, foreign keys, the embedded trigger, comments and permissions
    // are written here. In scripter mode none of them is, and only the tablespace check below
    // runs.
    if (GenScriptMode != gsmScripter) {
        DescribeCheckConstraints();
        DescribeFKs();
        GenEmbeddedTrigger(table);
        if (ShowComments) {
            DescribeExtProperties(table->Properties());
        }
        // Permissions are skipped when the compare options ask to ignore them; with no compare
        // options they follow ShowPermissions alone.
        if (ShowPermissions && !(compare && compare->IgnorePermissions)) {
            DescribePermissions(table->Permissions());
        }
    } else {
        const auto* oraCompare = OptionsAs<TOraCompareOptions>(compare);
        const auto* script = OptionsAs<TScriptOptions>(FOptions ? FOptions->GetScriptOptions() : nullptr);
        const auto* target = dynamic_cast<const TOracleSchema*>(FTargetSchema);
        // The alert needs every condition to hold. The table names a tablespace, the target is an
        // Oracle schema with at least one tablespace, tablespaces are not ignored, automatic
        // mapping is off, and the target has no tablespace of that name. A target with an empty
        // tablespace list raises nothing.
        if (!table->FileGroup().isEmpty() && target && !(oraCompare && oraCompare->IgnoreTablespaces) &&
            target->Tablespaces() && target->Tablespaces()->Count() > 0 &&
            !(script && script->AutoMapTablespaces) && !target->Tablespaces()->GetDict(table->FileGroup())) {
            AddAlert(esBad, QStringLiteral("No TableSpace"),
                     FormatInvariant(QStringLiteral("Tablespace %s for %s not found in Target"),
                                     {table->FileGroup(), name}),
                     -1, name, false);
        }
    }
    return true;
}

// Writes only the DROP statement. The argument is not used, and for a non-table object the lists
// are emptied and false is returned.
bool TOracleTableScript::DescribeDrop(TBasicObject* /*SchemaTargetObject*/)
{
    ClearAllScript();
    if (!Table()) {
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping Table %s"), {ScriptNameOf(FScriptObject)}), true);
    AddStr(DescribeName(2), teSemiCRLF);
    return true;
}

bool TOracleTableScript::DescribeCols(TOracleTable* Table)
{
    // Nested is reset so nested-table clauses from an earlier table or run do not reach this
    // table's options.
    Nested.clear();
    TStringList recreatePost;
    // hintDone carries the column script's DefaultHintDone from one written column to the next, so
    // a default hint shown once is not repeated for later columns.
    bool hintDone = false;
    const TBaseList* columns = Table->Columns();
    const int count = columns ? columns->Count() : 0;
    for (int i = 0; i < count; ++i) {
        auto* column = dynamic_cast<TOracleColumn*>(columns->Items(i));
        if (!column) {
            continue;
        }
        auto script = CreateColumnScript(column);
        // The recreate and drop flags are copied to every column script before it describes
        // itself.
        script->DoingRecreate = DoingReCreate;
        script->AddExistsDrops = AddExistsDrops;
        script->DefaultHintDone = hintDone;
        const bool written = script->Describe();
        if (written) {
            // The comma depends on the position in the full column list, not on what is written.
            // With three columns, indices 0 and 1 get a comma and index 2 none, even when index 2
            // is skipped.
            AddStr(script->ScriptAsSingleLine() + (i < count - 1 ? QStringLiteral(",") : QString()), teNo);
        }
        // A column that writes no definition line may still carry post statements, which are
        // merged too.
        if (written || script->PostScript().Count() > 0) {
            // When recreating, a column's post statements are held back in recreatePost and
            // cleared from the column script before merging. This keeps them out of the text ahead
            // of the new table; they go to this script's post list after the loop.
            if (DoingReCreate) {
                recreatePost.AddStrings(script->PostScript());
                script->GetStringList(ttPost).Clear();
            }
            AddAllStrs(*script, false, true);
        }
        if (written) {
            hintDone = script->DefaultHintDone;
            const QString nested = script->DescribeNested();
            // Nested clauses of several columns are joined by OraCRLF, e.g. clauses A and B give
            // A, line break, B.
            if (!nested.isEmpty()) {
                Nested += (Nested.isEmpty() ? QString() : OraCRLF) + nested;
            }
        }
    }
    KillUnwantedComma();
    if (DoingReCreate) {
        for (int i = 0; i < recreatePost.Count(); ++i) {
            AddStr(recreatePost[i], teNone, ttPost);
        }
    }
    return true;
}

QString TOracleTableScript::CompressionClause(const TOracleTable& Table) const
{
    // Result has a leading space or is empty. Compression not allowed gives empty, Compression
    // false gives NOCOMPRESS, and otherwise CompressFor picks the clause; cfOff with Compression
    // set gives empty.
    if (!AllowCompression()) {
        return {};
    }
    if (!Table.Compression) {
        return QStringLiteral(" NOCOMPRESS");
    }
    switch (Table.CompressFor) {
    case cfBasic:
        return QStringLiteral(" COMPRESS FOR BASIC");
    case cfOLTP:
        return QStringLiteral(" COMPRESS FOR OLTP");
    case cfQueryLow:
        return QStringLiteral(" COMPRESS FOR QUERY LOW");
    case cfQueryHigh:
        return QStringLiteral(" COMPRESS FOR QUERY HIGH");
    case cfArchiveLow:
        return QStringLiteral(" COMPRESS FOR ARCHIVE LOW");
    case cfArchiveHigh:
        return QStringLiteral(" COMPRESS FOR ARCHIVE HIGH");
    case cfDirectLoadOnly:
        return QStringLiteral(" COMPRESS FOR DIRECT_LOAD OPERATIONS");
    case cfForAllOperations:
        return QStringLiteral(" COMPRESS FOR ALL OPERATIONS");
    case cfOff:
        break;
    }
    return {};
}

void TOracleTableScript::DescribeTableOptions(TOracleTable* Table, bool NoClosing)
{
    // NoClosing false starts the text with the parenthesis that closes the column list opened by
    // DescribeName(0); true writes only the clauses.
    QString text = NoClosing ? QString() : QStringLiteral(")");
    // An external table gets only the ORGANIZATION EXTERNAL block: no index organization, storage,
    // tablespace, partitions, Nested or post text.
    if (!Table->ExternalName.isEmpty()) {
        text += DescribeExternalOrganization(*Table);
        AddRow(text, false, false, true);
        return;
    }
    switch (Table->IOTType) {
    case itBase:
        text += QStringLiteral(" ORGANIZATION INDEX");
        break;
    case itOverflow:
        // With the key's index the overflow clause follows the threshold,
        // where Oracle expects it; written here as well it would stand twice.
        text += QStringLiteral(" ORGANIZATION INDEX");
        if (!(Table->GetPKCons() && Table->GetPKCons()->Indexed())) {
            text += FormatInvariant(QStringLiteral(" INCLUDING %s OVERFLOW"), {QName(Table->IOTName, false)});
        }
        break;
    case itMapping:
        text += QStringLiteral(" ORGANIZATION INDEX MAPPING");
        break;
    case itOff:
        break;
    }
    // Only an index-organized table whose primary key has an index takes the index branch.
    // Storage, logging and physical attributes then come from that index, which holds the rows of
    // such a table.
    const TOracleConstraint* pk = Table->IOTType != itOff ? Table->GetPKCons() : nullptr;
    const TOracleIndex* index = pk ? pk->Indexed() : nullptr;
    if (index) {
        // Side effect on the model: a table without FileGroup takes the index's tablespace, and
        // later readers of FileGroup see it.
        if (Table->FileGroup().isEmpty() && !index->IndexGroup().isEmpty()) {
            Table->SetFileGroup(index->IndexGroup());
        }
        // Example: PCTThreshold 50 gives " PCTTHRESHOLD 50".
        text += FormatInvariant(QStringLiteral(" PCTTHRESHOLD %d"), {index->PCTThreshold});
        bool isNumber = false;
        // LastColumn is read as a column ID, so " 3 " trims to 3 and selects column 3. Text that
        // is not a number, or an ID with no column, gives no INCLUDING clause, and an overflow
        // table then gets a bare OVERFLOW.
        const int id = index->LastColumn.trimmed().toInt(&isNumber);
        const TOracleColumn* last = isNumber ? Table->GetColByID(id) : nullptr;
        if (last) {
            text += FormatInvariant(QStringLiteral(" INCLUDING %s OVERFLOW"), {QName(last->ColName(), false)});
        } else if (Table->IOTType == itOverflow) {
            text += QStringLiteral(" OVERFLOW");
        }
        // In this branch compression and logging precede the physical attributes; the ordinary
        // branch writes physical attributes before logging.
        text += CompressionClause(*Table);
        if (WantOraAttribute(oaLogging)) {
            text += index->Logging ? QStringLiteral(" LOGGING") : QStringLiteral(" NOLOGGING");
        }
        if (WantOraAttribute(oaPhysicalAttributes)) {
            text += FormatInvariant(QStringLiteral(" PCTFREE %d INITRANS %d"), {index->PCTFree, index->IniTrans});
        }
        const QString storage = DescribeStorage(index, nullptr);
        if (!storage.isEmpty()) {
            text += OraCRLF + storage;
        }
        // The written tablespace is whatever DefaultScriptTablespace returns for the table's owner
        // and the index's tablespace, then quoted.
        if (WantOraAttribute(oaTablespace) && !index->IndexGroup().isEmpty()) {
            text += OraCRLF + FormatInvariant(QStringLiteral("  TABLESPACE %s"),
                                              {QName(DefaultScriptTablespace(Table->Owner(), index->IndexGroup()),
                                                     false)});
        }
        // Index-organized tables get partitions here, but Nested and FPostScript are appended only
        // in the ordinary branch below.
        text += DescribePartitions(Table);
    } else {
        text += CompressionClause(*Table);
        if (WantOraAttribute(oaPhysicalAttributes)) {
            text += FormatInvariant(QStringLiteral(" PCTFREE %d INITRANS %d"), {Table->PCTFree, Table->IniTrans});
        }
        if (WantOraAttribute(oaLogging)) {
            text += Table->Logging ? QStringLiteral(" LOGGING") : QStringLiteral(" NOLOGGING");
        }
        const QString storage = DescribeStorage(Table, nullptr);
        if (!storage.isEmpty()) {
            text += OraCRLF + storage;
        }
        if (WantOraAttribute(oaTablespace) && !Table->FileGroup().isEmpty()) {
            text += OraCRLF + FormatInvariant(QStringLiteral("  TABLESPACE %s"),
                                              {QName(DefaultScriptTablespace(Table->Owner(), Table->FileGroup()),
                                                     false)});
        }
        text += DescribePartitions(Table);
        if (!Nested.isEmpty()) {
            text += OraCRLF + Nested;
        }
        // Pending post text becomes part of the CREATE statement, and FPostScript is cleared so it
        // is not written again as separate statements.
        if (FPostScript.Count() > 0) {
            text += OraCRLF + FPostScript.Text().trimmed();
            FPostScript.Clear();
        }
    }
    AddRow(text, false, false, true);
}

QString TOracleTableScript::DescribeExternalOrganization(const TOracleTable& Table) const
{
    // Built line by line: access type, default directory, the raw ExternalAccess text inside
    // ACCESS PARAMETERS, the location list and the reject limit. ExternalAccess and
    // ExternalRejectLimit are inserted unchanged.
    QString text = OraCRLF + QStringLiteral("ORGANIZATION EXTERNAL");
    text += OraCRLF + FormatInvariant(QStringLiteral("(TYPE %s"), {QName(Table.ExternalName, false)});
    text += OraCRLF + FormatInvariant(QStringLiteral(" DEFAULT DIRECTORY %s"), {QName(Table.ExternalDirectory, false)});
    text += OraCRLF + FormatInvariant(QStringLiteral(" ACCESS PARAMETERS (%s%s)"), {OraCRLF, Table.ExternalAccess});
    QString location = QStringLiteral("LOCATION ");
    const TStringList* locations = Table.ExternalLocations();
    if (locations && locations->Count() > 0) {
        QStringList files;
        for (int i = 0; i < locations->Count(); ++i) {
            QString body = (*locations)[i];
            // Single quotes are doubled before QuoteOracleLiteral runs, so a location a'b.csv
            // becomes a''b.csv, and the result is then wrapped in quotes.
            body.replace(u'\'', QStringLiteral("''"));
            files.append(u'\'' + QuoteOracleLiteral(body, QStringLiteral("||"), false) + u'\'');
        }
        location += u'(' + files.join(u',') + u')';
    }
    // This closing parenthesis closes the one opened before TYPE.
    text += OraCRLF + location + u')';
    text += OraCRLF + FormatInvariant(QStringLiteral("REJECT LIMIT %s"), {Table.ExternalRejectLimit});
    return text;
}

QString TOracleTableScript::PartitionEntry(const TOracleTable& Table, const TOraclePartition& Partition,
                                           TPartitionType Type, bool Sub)
{
    // Example: a range partition P1 with HighValue 100 gives PARTITION, the quoted P1, then "
    // VALUES LESS THAN (100)". A list partition gets " VALUES (100)", and hash or other types get
    // no values clause; HighValue is inserted as stored.
    const QString name = Sub ? Partition.Subpartition : Partition.Partition;
    QString text = (Sub ? QStringLiteral("SUBPARTITION ") : QStringLiteral("PARTITION ")) + QName(name, false);
    if (Type == ptRange) {
        text += FormatInvariant(QStringLiteral(" VALUES LESS THAN (%s)"), {Partition.HighValue});
    } else if (Type == ptList) {
        text += FormatInvariant(QStringLiteral(" VALUES (%s)"), {Partition.HighValue});
    }
    if (WantOraAttribute(oaTablespace) && !Partition.Tablespace.isEmpty()) {
        text += OraCRLF + QStringLiteral(" TABLESPACE ") +
                QName(DefaultScriptTablespace(Table.Owner(), Partition.Tablespace), false);
    }
    // Compression is written only for top-level partitions and only when compression clauses are
    // allowed. Each state maps to plain NOCOMPRESS or COMPRESS, without a level.
    if (!Sub && AllowCompression()) {
        switch (Partition.Compression) {
        case lcNone:
        case lcNo:
        case lcDisabled:
            text += QStringLiteral(" NOCOMPRESS");
            break;
        case lcLow:
        case lcMedium:
        case lcHigh:
        case lcEnabled:
            text += QStringLiteral(" COMPRESS");
            break;
        }
    }
    return text;
}

QString TOracleTableScript::DescribePartitions(TOracleTable* Table)
{
    const auto* compare = OptionsAs<TOraCompareOptions>(FOptions ? FOptions->GetCompareOptions() : nullptr);
    // Empty when the table is not partitioned or the compare options ignore tablespaces.
    if (!Table->IsPartitioned || (compare && compare->IgnoreTablespaces)) {
        return {};
    }
    // Only range, hash and list have a keyword. System, reference and none map to empty, which
    // gives a bare PARTITION line, or no SUBPARTITION BY line for the subtype.
    auto by = [](TPartitionType Type) -> QString {
        switch (Type) {
        case ptRange:
            return QStringLiteral("RANGE");
        case ptHash:
            return QStringLiteral("HASH");
        case ptList:
            return QStringLiteral("LIST");
        case ptSystem:
        case ptReference:
        case ptNone:
            break;
        }
        return {};
    };
    // Quoted key column names joined by commas inside " (...)". Items that are not columns are
    // skipped, and an empty result leaves out the parentheses.
    auto keyColumns = [this](const TBaseList* Columns) {
        QStringList names;
        for (int i = 0; Columns && i < Columns->Count(); ++i) {
            if (const auto* column = dynamic_cast<const TBaseColumn*>(Columns->Items(i))) {
                names.append(QName(column->ColName(), false));
            }
        }
        return names.isEmpty() ? QString() : QStringLiteral(" (") + names.join(u',') + u')';
    };
    // A partitioned table with type ptNone yields only a line break.
    if (Table->PartitionType == ptNone) {
        return OraCRLF;
    }
    const QString kind = by(Table->PartitionType);
    QString text = OraCRLF + (kind.isEmpty() ? QStringLiteral("PARTITION") : QStringLiteral("PARTITION BY ") + kind);
    text += keyColumns(Table->PartitionCols());
    const QString subKind = by(Table->PartitionSubType);
    if (!subKind.isEmpty()) {
        text += OraCRLF + QStringLiteral("SUBPARTITION BY ") + subKind + keyColumns(Table->SubpartitionCols());
    }
    const TBaseList* partitions = Table->Partitions();
    // Without partition items, only the PARTITION BY and SUBPARTITION BY lines are returned.
    if (!partitions || partitions->Count() == 0) {
        return text;
    }
    // The list may hold the subpartitions flat beside their partitions:
    // each goes inside its own partition, never beside it.
    QStringList order;
    // heads maps a partition name to its own item, and subs maps it to its rendered subpartition
    // entries. order keeps the names in first-seen order, so the output follows the list.
    QHash<QString, const TOraclePartition*> heads;
    QHash<QString, QStringList> subs;
    for (int i = 0; i < partitions->Count(); ++i) {
        const auto* item = dynamic_cast<const TOraclePartition*>(partitions->Items(i));
        // LOB and index partition items describe other segments, so they are left out of the
        // table's partition list.
        if (!item || item->PartitionItemType == piLob || item->PartitionItemType == piIndex) {
            continue;
        }
        // An item with a Subpartition name is a flat subpartition. It is rendered under its
        // parent's name, and that name enters order even if the parent item comes later.
        if (!item->Subpartition.isEmpty()) {
            subs[item->Partition].append(PartitionEntry(*Table, *item, Table->PartitionSubType, true));
            if (!order.contains(item->Partition)) {
                order.append(item->Partition);
            }
            continue;
        }
        if (!order.contains(item->Partition)) {
            order.append(item->Partition);
        }
        heads.insert(item->Partition, item);
        // Subpartitions held inside a partition item are appended after any flat ones already seen
        // for that name.
        for (int j = 0; item->SubPartitions() && j < item->SubPartitions()->Count(); ++j) {
            if (const auto* sub = dynamic_cast<const TOraclePartition*>(item->SubPartitions()->Items(j))) {
                subs[item->Partition].append(PartitionEntry(*Table, *sub, Table->PartitionSubType, true));
            }
        }
    }
    QStringList entries;
    // Example: items (P1,S1), (P1), (P2) give order P1, P2, with P1 written holding "
    // (SUBPARTITION S1 ...)" and P2 alone. A name seen only as a subpartition's parent has no head
    // and is left out with its subpartitions.
    for (const QString& name : order) {
        const TOraclePartition* head = heads.value(name);
        if (!head) {
            continue;
        }
        QString entry = PartitionEntry(*Table, *head, Table->PartitionType, false);
        const QStringList children = subs.value(name);
        if (!children.isEmpty()) {
            entry += OraCRLF + QStringLiteral(" (") + children.join(u',' + OraCRLF + QStringLiteral("  ")) + u')';
        }
        entries.append(entry);
    }
    if (!entries.isEmpty()) {
        text += OraCRLF + u'(' + entries.join(u',' + OraCRLF) + u')';
    }
    return text;
}

// ---------------------------------------------------------------------------
// Keys, indexes, checks

bool TOracleTableScript::DescribePK()
{
    TOracleTable* table = Table();
    if (!table) {
        return false;
    }
    bool first = true;
    // The loop visits every constraint and writes only those for which DescribeConstraint returns
    // text with these flags. The hint and the print line use the first such constraint's name.
    const TBaseList* constraints = table->Constraints();
    for (int i = 0; constraints && i < constraints->Count(); ++i) {
        const auto* constraint = dynamic_cast<const TOracleConstraint*>(constraints->Items(i));
        if (!constraint) {
            continue;
        }
        const QString text = DescribeConstraint(constraint, table, false, false);
        if (text.isEmpty()) {
            continue;
        }
        if (first) {
            if (ShowHints) {
                AddStr(QStringLiteral("-- Primary Key"), teNo);
            }
            DoShowPrint(FormatInvariant(QStringLiteral("%s Primary Key"), {constraint->ConstraintName}), false);
            first = false;
        }
        AddRow(text, false, true, true);
    }
    return true;
}

bool TOracleTableScript::DescribeIndexesWithoutPK()
{
    const auto* options = OptionsAs<TOraTableOptions>(FOptions ? FOptions->GetTableOptions() : nullptr);
    // Either ignore flag stops all index output and returns false, leaving Indexes as it was.
    if (options && (options->IgnoreIndexesAndConstraints || options->IgnoreAllIndexesAndConstraints)) {
        return false;
    }
    TOracleTable* table = Table();
    if (!table) {
        return false;
    }
    const TBaseList* indexes = table->Indexes();
    for (int i = 0; indexes && i < indexes->Count(); ++i) {
        const auto* index = dynamic_cast<const TOracleIndex*>(indexes->Items(i));
        // Indexes flagged as primary key indexes are left to the key scripting.
        if (!index || index->IsPK()) {
            continue;
        }
        const QString text = DescribeIndex(index, table, GenerateInlineConstraints, false, 2, false);
        if (!text.isEmpty()) {
            Indexes.Add(text + u';');
        }
    }
    // The hint header goes in front only when indexes are separate statements.
    if (!GenerateInlineConstraints && ShowHints && Indexes.Count() > 0) {
        Indexes.Insert(0, QStringLiteral("-- Indexes"));
    }
    return true;
}

bool TOracleTableScript::DescribeCheckConstraints()
{
    TOracleTable* table = Table();
    if (!table) {
        return false;
    }
    bool first = true;
    const TBaseList* checks = table->CheckConstraints();
    for (int i = 0; checks && i < checks->Count(); ++i) {
        const auto* check = dynamic_cast<const TOracleConstraint*>(checks->Items(i));
        if (!check) {
            continue;
        }
        // With GenerateInlineConstraints, the text comes in inline form and no header or print is
        // written. first is cleared either way, so the header appears at most once.
        const QString text = DescribeConstraint(check, table, GenerateInlineConstraints, false);
        if (text.isEmpty()) {
            continue;
        }
        if (first && !GenerateInlineConstraints) {
            if (ShowHints) {
                AddStr(QStringLiteral("-- Check Constraints"), teNo);
            }
            DoShowPrint(FormatInvariant(QStringLiteral("Check Constraints for %s"), {ScriptNameOf(table)}), false);
        }
        first = false;
        AddRow(text, false, true, true);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Foreign keys

QString TOracleTableScript::DescribeFKOptions(const TOracleForeignKey& FItem) const
{
    QString text;
    // Example: a cascading, deferrable, initially deferred, unvalidated key gives " ON DELETE
    // CASCADE DEFERRABLE INITIALLY DEFERRED NOVALIDATE". Other delete actions write nothing, and
    // Deferred without Deferrable writes nothing.
    if (FItem.DeleteAction == raCascade) {
        text += QStringLiteral(" ON DELETE CASCADE");
    } else if (FItem.DeleteAction == raSetNull) {
        text += QStringLiteral(" ON DELETE SET NULL");
    }
    if (FItem.Deferrable) {
        text += FItem.Deferred ? QStringLiteral(" DEFERRABLE INITIALLY DEFERRED") : QStringLiteral(" DEFERRABLE");
    }
    if (FItem.Rely) {
        text += QStringLiteral(" RELY");
    }
    if (!FItem.Validated) {
        text += QStringLiteral(" NOVALIDATE");
    }
    return text;
}

bool TOracleTableScript::DescribeFK(TOracleForeignKey* FItem, bool DescriptOnly)
{
    if (!FItem) {
        return false;
    }
    try {
        // Statements go to the standard list, whatever list was current before.
        CurrentSetMode = ttStd;
        // DescriptOnly skips the ADD CONSTRAINT statement but still writes the DISABLE for a
        // disabled key.
        if (!DescriptOnly) {
            DoShowPrint(FormatInvariant(QStringLiteral("%s Foreign Key"), {FItem->KeyName}), false);
            // A resolved RefTable gives its script name. Otherwise the stored owner, mapped
            // through MapOwner, prefixes the quoted table name.
            const QString reference =
                FItem->RefTable
                    ? FormatInvariant(QStringLiteral("REFERENCES %s "), {ScriptNameOf(FItem->RefTable)})
                    : FormatInvariant(QStringLiteral("REFERENCES %s%s "),
                                      {MapOwner(FItem->RefTableOwner), QName(FItem->RefTableName, true)});
            const QString text =
                FormatInvariant(QStringLiteral("ALTER TABLE %s ADD CONSTRAINT %s FOREIGN KEY (%s) %s(%s)"),
                                {ScriptNameOf(FItem->FKTable ? static_cast<TBasicObject*>(FItem->FKTable)
                                                             : FScriptObject),
                                 QName(FItem->KeyName, true), DisplayColumns(FItem->Columns(), true, false),
                                 reference, DisplayColumns(FItem->References(), true, false)}) +
                DescribeFKOptions(*FItem);
            AddStr(text, teSemi);
        }
        // A disabled key is first added and then disabled by a second statement.
        if (FItem->Disabled) {
            DescribeDisableFK(FItem);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TOracleTableScript::DescribeFKs()
{
    TOracleTable* table = Table();
    if (!table || IgnoreForeignKeys()) {
        return false;
    }
    const TBaseList* keys = table->ForeignKeys();
    // In scripter mode each key becomes its own create script through NewCreateScript with
    // tdCreateRefFK, and nothing is written into this script.
    if (GenScriptMode == gsmScripter) {
        for (int i = 0; keys && i < keys->Count(); ++i) {
            if (auto* key = dynamic_cast<TBasicObject*>(keys->Items(i))) {
                NewCreateScript(key, table, tdCreateRefFK);
            }
        }
        return true;
    }
    if (ShowHints && keys && keys->Count() > 0) {
        AddStr(OraCRLF + QStringLiteral("-- Foreign Keys"), teNo);
    }
    for (int i = 0; keys && i < keys->Count(); ++i) {
        // Items that are not Oracle foreign keys cast to null, and DescribeFK returns false for
        // them.
        DescribeFK(dynamic_cast<TOracleForeignKey*>(keys->Items(i)), false);
    }
    return true;
}

bool TOracleTableScript::DescribeDropFK(TOracleForeignKey* FItem)
{
    if (!FItem || IgnoreForeignKeys()) {
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping Foreign Key %s"), {FItem->KeyName}), true);
    AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s DROP CONSTRAINT %s"),
                           {ScriptNameOf(FItem->FKTable), QName(FItem->KeyName, true)}),
           teSemi);
    return true;
}

bool TOracleTableScript::DescribeDisableFK(TOracleForeignKey* FItem)
{
    if (!FItem || IgnoreForeignKeys()) {
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Disable Foreign Key %s"), {FItem->KeyName}), true);
    AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s DISABLE CONSTRAINT %s"),
                           {ScriptNameOf(FItem->FKTable ? static_cast<TBasicObject*>(FItem->FKTable)
                                                        : FScriptObject),
                            QName(FItem->KeyName, true)}),
           teSemi);
    return true;
}

bool TOracleTableScript::ModifyPKState(bool Enable)
{
    // Writes one ENABLE or DISABLE for the first primary key constraint and stops. A table without
    // one writes nothing; both cases return true, and only a non-table gives false.
    TOracleTable* table = Table();
    if (!table) {
        return false;
    }
    const TBaseList* constraints = table->Constraints();
    for (int i = 0; constraints && i < constraints->Count(); ++i) {
        const auto* constraint = dynamic_cast<const TOracleConstraint*>(constraints->Items(i));
        if (!constraint || constraint->ConstraintType != ctPrimary) {
            continue;
        }
        // The stored name is already in script form.
        AddStr(FormatInvariant(Enable ? QStringLiteral("ALTER TABLE %s MODIFY CONSTRAINT %s ENABLE")
                                      : QStringLiteral("ALTER TABLE %s MODIFY CONSTRAINT %s DISABLE"),
                               {ScriptNameOf(table), QName(constraint->ConstraintName, false)}),
               teSemi);
        return true;
    }
    return true;
}

bool TOracleTableScript::DescribeDisableConstraint()
{
    return ModifyPKState(false);
}

bool TOracleTableScript::DescribeEnableConstraint()
{
    return ModifyPKState(true);
}

// ---------------------------------------------------------------------------
// Recreate

bool TOracleTableScript::IsInlineConstraints(TBasicObject* TargetTable) const
{
    // A target that is not an Oracle table counts as taking the key inline.
    if (!dynamic_cast<TOracleTable*>(TargetTable)) {
        return true;
    }
    const TOracleTable* table = Table();
    const TBaseList* constraints = table ? table->Constraints() : nullptr;
    for (int i = 0; constraints && i < constraints->Count(); ++i) {
        const auto* constraint = dynamic_cast<const TOracleConstraint*>(constraints->Items(i));
        // False when the primary key has an index that is not system-named and whose name differs
        // from the constraint's. The recreate path then writes the key with DescribePK after the
        // table instead of inline.
        if (constraint && constraint->IsPK() && constraint->Indexed() && !constraint->Indexed()->SysName &&
            constraint->ConstraintName != constraint->IndexName) {
            return false;
        }
    }
    return true;
}

void TOracleTableScript::DescribeCopyData(TOracleTable* /*Table*/)
{
    // The copy, its check, the drop of the existing table and the rename
    // are one PL/SQL block: whatever runs the script, a copy that fails (or
    // a new table that was never created, which stops the block from
    // compiling) ends the block before the drop. The existing table is
    // locked first, so no row reaches it between the copy and the count,
    // and it is dropped only when the new table holds as many rows.
    QStringList targets;
    QStringList sources;
    // Each insert column puts its SourceName in the INSERT list and its TargetName in the SELECT
    // list, or NULL when no target is defined. Columns A (defined) and B (undefined) give (A, B)
    // and SELECT A, NULL.
    for (const TInsertColumn* column : InsertColumns) {
        targets.append(QName(column->SourceName, true));
        sources.append(column->IsTargetDefined ? QName(column->TargetName, false) : QStringLiteral("NULL"));
    }
    // The new name is taken while TempTableName is set, and the old one with it briefly cleared
    // and then restored, so one ObjectScriptName call names both tables.
    const QString newName = ObjectScriptName(FScriptObject, false, false);
    const QString temp = TempTableName;
    TempTableName.clear();
    const QString oldName = ObjectScriptName(FScriptObject, false, false);
    TempTableName = temp;
    // The bare table name is the final name the new table is renamed to.
    const QString tableName = dynamic_cast<const TBaseObject*>(FScriptObject)->Name();
    // Makes one quoted SQL literal (quotes doubled, QuoteOracleLiteral applied, then wrapped) for
    // use as EXECUTE IMMEDIATE text and in the error message.
    auto literal = [](QString Text) {
        Text.replace(u'\'', QStringLiteral("''"));
        return u'\'' + QuoteOracleLiteral(Text, QStringLiteral("||"), false) + u'\'';
    };
    const QString spaces = ISpaces();
    const auto line = [&](const QString& Text) { return spaces + Text + OraCRLF; };
    QString block = OraCRLF + QStringLiteral("DECLARE") + OraCRLF;
    block += line(QStringLiteral("copied NUMBER;"));
    block += line(QStringLiteral("kept NUMBER;"));
    block += QStringLiteral("BEGIN") + OraCRLF;
    block += line(FormatInvariant(QStringLiteral("LOCK TABLE %s IN EXCLUSIVE MODE;"), {oldName}));
    block += line(FormatInvariant(QStringLiteral("INSERT INTO %s (%s)"), {newName, targets.join(QStringLiteral(", "))}));
    block += line(FormatInvariant(QStringLiteral("SELECT %s FROM %s;"), {sources.join(QStringLiteral(", ")), oldName}));
    // SQL%ROWCOUNT is read directly after the INSERT, before any other statement can reset it.
    block += line(QStringLiteral("copied := SQL%ROWCOUNT;"));
    block += line(FormatInvariant(QStringLiteral("SELECT COUNT(*) INTO kept FROM %s;"), {oldName}));
    // Example: 990 rows copied against 1000 kept raises application error -20001 ending in "(990
    // of 1000 rows)", and the block stops before the DROP. Equal counts go on to the drop and the
    // rename.
    block += line(QStringLiteral("IF copied <> kept THEN"));
    block += line(FormatInvariant(
        QStringLiteral("   RAISE_APPLICATION_ERROR(-20001, %s);"),
        {literal(FormatInvariant(QStringLiteral("The copy of %s into %s is incomplete: %s is kept"),
                                 {oldName, newName, oldName})) +
         QStringLiteral(" || ' (' || copied || ' of ' || kept || ' rows)'")}));
    block += line(QStringLiteral("END IF;"));
    // The drop and rename run as dynamic SQL because PL/SQL does not accept DDL statements
    // directly.
    block += line(FormatInvariant(QStringLiteral("EXECUTE IMMEDIATE %s;"),
                                  {literal(FormatInvariant(QStringLiteral("DROP TABLE %s"), {oldName}))}));
    block += line(FormatInvariant(QStringLiteral("EXECUTE IMMEDIATE %s;"),
                                  {literal(FormatInvariant(QStringLiteral("ALTER TABLE %s RENAME TO %s"),
                                                           {newName, QName(tableName, true)}))}));
    block += QStringLiteral("END;");
    AddStr(block, teNo, ttStd);
    // The slash line makes script runners execute the PL/SQL block.
    AddStr(QStringLiteral("/"), teNo, ttStd);
    // TempTableName is cleared afterwards, so later names refer to the table under its own name.
    TempTableName.clear();
}

void TOracleTableScript::DescribeTableSwap(TOracleTable* Table)
{
    // Swap without copying: the DROP names the existing table with TempTableName cleared. The
    // rename then uses the temporary name, restored for that call, and gives the new table the
    // real name; TempTableName ends cleared.
    const QString temp = TempTableName;
    TempTableName.clear();
    AddStr(OraCRLF + FormatInvariant(QStringLiteral("DROP TABLE %s"), {ScriptNameOf(Table)}), teSemi);
    TempTableName = temp;
    AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s RENAME TO %s"),
                           {ScriptNameOf(Table), QName(Table->Name(), true)}),
           teSemiCRLF);
    TempTableName.clear();
}

void TOracleTableScript::DescribeKeyRenames(const TOracleTable& Target)
{
    const TOracleConstraint* key = Target.GetPKCons();
    // Nothing is renamed when the target has no primary key or its key has no name.
    if (!key || key->ConstraintName.isEmpty()) {
        return;
    }
    // The old table by the name the copy block reads it under.
    const QString table = ObjectScriptName(FScriptObject, false, false);
    const QString tableName = Target.Name();
    // The existing key gets a name derived from the table and the old constraint name, freeing the
    // original name for the key the new table declares inline.
    const QString keyName = GenRecreateKeyName(tableName, key->ConstraintName);
    DoShowPrint(FormatInvariant(QStringLiteral("Renaming Primary Key %s of %s to %s until the copy is proved"),
                                {key->ConstraintName, table, keyName}),
                true);
    AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s RENAME CONSTRAINT %s TO %s"),
                           {table, QName(key->ConstraintName, true), keyName}),
           teSemi);
    // The index name is the key's IndexName or, when empty, the name of the key's index object.
    // With neither, the index is left as it is.
    const QString indexName = key->IndexName.isEmpty() && key->Indexed() ? key->Indexed()->IndexName()
                                                                           : key->IndexName;
    if (indexName.isEmpty()) {
        return;
    }
    // Owner falls back from the key's IndexOwner to the index object's owner, then to the table
    // owner.
    QString owner = key->IndexOwner;
    if (owner.isEmpty()) {
        owner = key->Indexed() && !key->Indexed()->IndexOwner.isEmpty() ? key->Indexed()->IndexOwner : Target.Owner();
    }
    AddStr(FormatInvariant(QStringLiteral("ALTER INDEX %s%s RENAME TO %s"),
                           {MapOwner(owner), QName(indexName, true), GenRecreateKeyName(tableName, indexName)}),
           teSemi);
}

bool TOracleTableScript::DescribeAsReCreate(TBasicObject* TargetTable)
{
    ClearAllScript();
    TOracleTable* table = Table();
    if (!table) {
        return false;
    }
    const auto* target = dynamic_cast<const TOracleTable*>(TargetTable);
    // Rows can be copied only between two non-external tables, and only when InsertColumns lists
    // at least one column.
    const bool canCopy =
        table->ExternalName.isEmpty() && target && target->ExternalName.isEmpty() && !InsertColumns.isEmpty();
    // The method refuses rather than lose rows. With no copy possible and an existing table that
    // holds rows or is not an Oracle table, only an alert is raised and false is returned.
    if (!canCopy && HoldsRows(TargetTable)) {
        const QString name = ScriptNameOf(table);
        AddAlert(esBad, QStringLiteral("Recreate Table"),
                 FormatInvariant(QStringLiteral("The table %s cannot be recreated without losing its rows: no copy "
                                                "of its data can be written, so it is left as it is"),
                                 {name}),
                 -1, name, false);
        return false;
    }
    const bool inlineKey = IsInlineConstraints(TargetTable);
    // Key renames are written only when the new table takes its key inline and the existing table
    // is a different object.
    if (inlineKey && table->GetPKCons() && target && target != table) {
        DescribeKeyRenames(*target);
    }
    // From here, script names refer to the new table by its temporary name until the copy or swap
    // clears TempTableName.
    TempTableName = GenRecreateTableName(table->Name());
    // DoingReCreate makes DescribeCols hold back column post statements until after the CREATE.
    DoingReCreate = true;
    DoShowPrint(QStringLiteral("Generate ") + TempTableName + QStringLiteral(" to Recreate ") + table->Name(), true);
    // AsAlter is set only while the CREATE header is built.
    AsAlter = true;
    AddStr(DescribeName(0), teNo);
    AsAlter = false;
    DescribeCols(table);
    if (inlineKey) {
        DescribeNeededInlineConstraints(true);
    }
    DescribeTableOptions(table, false);
    if (canCopy) {
        DescribeCopyData(table);
    } else {
        // The existing table is external: its rows stay in their files.
        DescribeTableSwap(table);
    }
    // FPostScript entries still pending are moved out and written in order after the copy or swap,
    // and the post list is emptied.
    TStringList post;
    post.AddStrings(FPostScript);
    FPostScript.Clear();
    for (int i = 0; i < post.Count(); ++i) {
        AddStr(post[i], teNo);
    }
    // A key that cannot be inline is written as its own statement after the data has moved.
    if (!inlineKey) {
        DescribePK();
    }
    DescribeIndexesWithoutPK();
    for (int i = 0; i < Indexes.Count(); ++i) {
        AddStr(Indexes[i], teNo);
    }
    DescribeCheckConstraints();
    DescribeFKs();
    GenEmbeddedTrigger(table);
    if (ShowComments) {
        DescribeExtProperties(table->Properties());
    }
    // Permissions here follow ShowPermissions alone, without the compare option that Describe
    // checks.
    if (ShowPermissions) {
        DescribePermissions(table->Permissions());
    }
    return true;
}

// ---------------------------------------------------------------------------
// Changed attributes

bool TOracleTableScript::DescribeOtherTableProperties(TBasicObject* TgtTable)
{
    TOracleTable* table = Table();
    const auto* target = dynamic_cast<const TOracleTable*>(TgtTable);
    // Returns true without output when either side is not an Oracle table.
    if (!table || !target) {
        return true;
    }
    const QString name = ScriptNameOf(table);
    const bool compressionDiffers =
        table->Compression != target->Compression || table->CompressFor != target->CompressFor;
    QString text;
    // Index-organized tables only get logging, compared on the key indexes of both sides, and
    // compression; their other attributes belong to that index and are not compared here.
    if (table->IOTType != itOff) {
        const TOracleConstraint* pk = table->GetPKCons();
        const TOracleConstraint* targetPk = target->GetPKCons();
        if (pk && targetPk && pk->Indexed() && targetPk->Indexed() &&
            pk->Indexed()->Logging != targetPk->Indexed()->Logging && WantOraAttribute(oaLogging)) {
            text += pk->Indexed()->Logging ? QStringLiteral(" LOGGING") : QStringLiteral(" NOLOGGING");
        }
        if (compressionDiffers) {
            text += CompressionClause(*table);
        }
        if (!text.isEmpty()) {
            DoShowPrint(FormatInvariant(QStringLiteral("Altering %s attributes"), {name}), true);
            AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s"), {name}) + OraCRLF + text, teSemi);
        }
        return true;
    }
    // Each attribute of an ordinary table is written only when it differs from the target's value.
    if (table->Logging != target->Logging && WantOraAttribute(oaLogging)) {
        text += table->Logging ? QStringLiteral(" LOGGING") : QStringLiteral(" NOLOGGING");
    }
    if (compressionDiffers) {
        text += CompressionClause(*table);
    }
    if (WantOraAttribute(oaPhysicalAttributes)) {
        if (table->IniTrans != target->IniTrans) {
            text += FormatInvariant(QStringLiteral(" INITRANS %d"), {table->IniTrans});
        }
        if (table->PCTFree != target->PCTFree) {
            text += FormatInvariant(QStringLiteral(" PCTFREE %d"), {table->PCTFree});
        }
    }
    bool move = false;
    // DescribeStorage is given the target as well, and its clause makes the statement a MOVE when
    // it mentions INITIAL or MINEXTENTS.
    const QString storage = DescribeStorage(table, target);
    if (!storage.isEmpty()) {
        text += (text.isEmpty() ? QString() : OraCRLF) + storage;
        move = StorageNeedsMove(storage);
    }
    if (WantOraAttribute(oaTablespace) && !table->FileGroup().isEmpty()) {
        // MappedTablespace is stored on the model table even when it matches the target and
        // nothing is written.
        table->MappedTablespace = DefaultScriptTablespace(table->Owner(), table->FileGroup());
        // Only a tablespace that really changes is written: it moves the
        // segment, which the other clauses do not need.
        if (QName(table->MappedTablespace, false) != QName(target->FileGroup(), false)) {
            text += text.isEmpty() ? QStringLiteral(" TABLESPACE ") : OraCRLF + QStringLiteral("  TABLESPACE ");
            text += QName(table->MappedTablespace, false);
            move = true;
        }
    }
    if (!Nested.isEmpty()) {
        text += OraCRLF + Nested;
    }
    // Post text joins this ALTER only when physical attributes are wanted; otherwise it stays in
    // FPostScript.
    if (WantOraAttribute(oaPhysicalAttributes) && FPostScript.Count() > 0) {
        text += OraCRLF + FPostScript.Text().trimmed();
        FPostScript.Clear();
    }
    if (text.isEmpty()) {
        return true;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Altering %s attributes"), {name}), true);
    // Example: only PCTFREE changed to 10 gives "ALTER TABLE name", a line break, then " PCTFREE
    // 10". A new tablespace adds MOVE to the head and the index rebuilds after it.
    AddStr(FormatInvariant(move ? QStringLiteral("ALTER TABLE %s MOVE") : QStringLiteral("ALTER TABLE %s"), {name}) +
               OraCRLF + text,
           teSemi);
    if (move) {
        // A move leaves every index of the table unusable.
        const TBaseList* indexes = table->Indexes();
        for (int i = 0; indexes && i < indexes->Count(); ++i) {
            const auto* index = dynamic_cast<const TOracleIndex*>(indexes->Items(i));
            // Nameless indexes are skipped, and an index without IndexOwner is rebuilt under the
            // table's owner.
            if (!index || index->IndexName().isEmpty()) {
                continue;
            }
            const QString owner = index->IndexOwner.isEmpty() ? table->Owner() : index->IndexOwner;
            AddStr(FormatInvariant(QStringLiteral("ALTER INDEX %s%s REBUILD"),
                                   {MapOwner(owner), QName(index->IndexName(), false)}),
                   teSemi);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Columns of an existing table

QString TOracleTableScript::DescribeColumn(TColumn* AColumn)
{
    // Merges the column script's lists into this script and returns its one-line text, trimmed for
    // use inside an ADD list.
    auto script = CreateColumnScript(AColumn);
    script->Describe();
    AddAllStrs(*script, false, false);
    return script->ScriptAsSingleLine().trimmed();
}

bool TOracleTableScript::DescribeColumnAdd(const QList<TBasicObject*>* Columns)
{
    if (!Columns || Columns->isEmpty()) {
        return false;
    }
    // Only the first item makes the method throw; later non-column items are dropped by the filter
    // below.
    if (!dynamic_cast<TColumn*>(Columns->first())) {
        throw EScriptError("Scripting Add Column, the first item is not a column");
    }
    const QString name = ScriptNameOf(FScriptObject);
    AddStr(DescribeName(1), teNo);
    AddStr(ISpaces() + QStringLiteral("ADD ("), teNo);
    QList<TColumn*> added;
    for (TBasicObject* item : *Columns) {
        if (auto* column = dynamic_cast<TColumn*>(item)) {
            added.append(column);
        }
    }
    for (int i = 0; i < added.count(); ++i) {
        TColumn* column = added.at(i);
        // A NOT NULL column with a blank default only raises a warning and is still added.
        if (!column->Nullable && column->DefaultValue.trimmed().isEmpty()) {
            AddAlert(esWarning, QStringLiteral("Not Null Col"),
                     FormatInvariant(QStringLiteral("Without a default the addition of %s into %s may fail"),
                                     {column->ColName(), name}),
                     -1, column->ColName(), false);
        }
        // Commas follow the position in the filtered list, so the last column added never gets
        // one.
        AddStr(ISpaces() + DescribeColumn(column) + (i < added.count() - 1 ? QStringLiteral(",") : QString()),
               teNo);
    }
    AddStr(ISpaces() + u')', teSemi);
    return true;
}

bool TOracleTableScript::DescribeColumnAlter(TColumn* AColumn, int Mode, const QString& OldName)
{
    if (!AColumn) {
        return false;
    }
    auto script = CreateColumnScript(AColumn);
    // sameNull starts as the column's own Nullable value. It becomes a comparison only when the
    // target has a table with the same mapped owner and name holding a column of the same name,
    // and is passed to DescribeAsAlter.
    bool sameNull = AColumn->Nullable;
    const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    const auto* table = dynamic_cast<const TBaseObject*>(FScriptObject);
    if (target && table && target->Tables()) {
        const QString owner = QName(MapName(table->Owner(), true), false);
        const TBaseList* tables = target->Tables();
        for (int i = 0; i < tables->Count(); ++i) {
            const auto* candidate = dynamic_cast<const TBaseTable*>(tables->Items(i));
            if (!candidate || QName(candidate->Owner(), false) != owner ||
                QName(candidate->Name(), false) != QName(table->Name(), false)) {
                continue;
            }
            for (int j = 0; candidate->Columns() && j < candidate->Columns()->Count(); ++j) {
                const auto* column = dynamic_cast<const TColumn*>(candidate->Columns()->Items(j));
                if (column && column->ColName() == AColumn->ColName()) {
                    sameNull = column->Nullable == AColumn->Nullable;
                }
            }
        }
    }
    // Mode picks the statement. 0 writes a MODIFY from DescribeAsAlter, 1 a NOT NULL modify, 2 a
    // default set, 3 a default drop, 300 a rename from OldName, and 301 a NULL modify; other
    // values write nothing and still return true.
    switch (Mode) {
    case 0: {
        AddStr(DescribeName(1), teNo);
        script->AsAlter = false;
        const QString text = script->DescribeAsAlter(true, sameNull).trimmed();
        AddStr(FormatInvariant(QStringLiteral("%s MODIFY (%s)"), {ISpaces(), text}), teSemi);
        break;
    }
    case 1:
        AddStr(DescribeName(1), teNo);
        AddStr(FormatInvariant(QStringLiteral("%s MODIFY (%s NOT NULL)"),
                               {ISpaces(), script->DescribeColName(false).trimmed()}),
               teSemi);
        break;
    case 2:
        script->AsAlter = true;
        script->DescribeDefault();
        AddAllStrs(*script, true, false);
        break;
    case 3:
        script->DescribeDropDefault();
        AddAllStrs(*script, true, false);
        break;
    case 300:
        AddStr(DescribeName(1), teNo);
        AddStr(FormatInvariant(QStringLiteral("%s RENAME COLUMN %s TO %s"),
                               {ISpaces(), QName(OldName, false), QName(AColumn->ColName(), false)}),
               teSemi);
        break;
    case 301:
        AddStr(DescribeName(1), teNo);
        AddStr(FormatInvariant(QStringLiteral("%s MODIFY (%s NULL)"), {ISpaces(), QName(AColumn->ColName(), true)}),
               teSemi);
        break;
    default:
        break;
    }
    return true;
}

bool TOracleTableScript::DescribeColumnDrop(TColumn* AColumn)
{
    if (!AColumn) {
        return true;
    }
    // The owning table is InTable when set, otherwise the scripted table.
    const QString table = ScriptNameOf(AColumn->InTable ? static_cast<TBasicObject*>(AColumn->InTable)
                                                        : FScriptObject);
    AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s DROP COLUMN %s"), {table, QName(AColumn->ColName(), true)}),
           teSemi);
    // Every column drop is paired with a data-loss alert.
    AddAlert(esBad, QStringLiteral("Drop Column"),
             FormatInvariant(QStringLiteral("The Column %s on Table %s will be dropped and data loss may occur"),
                             {AColumn->ColName(), table}),
             -1, AColumn->ColName(), true);
    return true;
}

bool TOracleTableScript::DescribeDefault(TColumn* AColumn)
{
    const TBaseTableOptions* options = FOptions ? FOptions->GetTableOptions() : nullptr;
    // A null column or IgnoreDefaults writes nothing and returns true.
    if (!AColumn || (options && options->IgnoreDefaults)) {
        return true;
    }
    auto script = CreateColumnScript(AColumn);
    DoShowPrint(FormatInvariant(QStringLiteral("Default %s"), {AColumn->DefaultName()}), false);
    script->AsAlter = AsAlter;
    script->DescribeDefault();
    AddAllStrs(*script, true, false);
    return true;
}

bool TOracleTableScript::DescribeAlterDataType(TColumn* AColumn, bool AsCreate)
{
    if (!AColumn) {
        return true;
    }
    try {
        auto script = CreateColumnScript(AColumn);
        // Only a column whose UDTType is not -1 is scripted; otherwise nothing is written and true
        // is returned.
        if (AColumn->UDTType != -1) {
            if (AColumn->UDT) {
                DoShowPrint(FormatInvariant(QStringLiteral("Convert UDT Data Type %s"), {ScriptNameOf(AColumn->UDT)}),
                            true);
            }
            // Name and type text come from the column script, with DescribeDataType given the
            // inverse of AsCreate.
            const QString text = script->DescribeColName(false).trimmed() + u' ' +
                                 script->DescribeDataType(!AsCreate).trimmed();
            const QString table = ScriptNameOf(AColumn->InTable ? static_cast<TBasicObject*>(AColumn->InTable)
                                                                : FScriptObject);
            // Oracle changes a column's type with MODIFY.
            AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s MODIFY (%s)"), {table, text}), teSemi);
            // Only with AsCreate are the column script's own statements merged in as well.
            if (AsCreate) {
                AddAllStrs(*script, false, false);
            }
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& e) {
        // The script goes on without the change, and the run is told which
        // change it lacks: never a success with the statement missing.
        AddAlert(esBad, QStringLiteral("Column Type Change"),
                 QStringLiteral("The type change of column %1 on table %2 could not be scripted: %3")
                     .arg(AColumn->ColName(), AColumn->InTable ? AColumn->InTable->Name() : QString(),
                          QString::fromUtf8(e.what())),
                 -1, AColumn->ColName(), false);
        return false;
    }
    return true;
}

bool TOracleTableScript::DescribeAlterXMLCollection(TColumn* /*AColumn*/, const QString& /*XMLCollection*/,
                                                    bool /*AsCreate*/)
{
    // Writes nothing and reports success for any input.
    return true;
}

bool TOracleTableScript::DescribeColumns(bool AsSelect)
{
    TOracleTable* table = Table();
    // AsSelect clears the script and starts a SELECT. Without it, the column names are appended to
    // the current lists with no SELECT keyword, and the FROM line is still added.
    if (AsSelect) {
        ClearAllScript();
        if (!table) {
            return false;
        }
        AddStr(QStringLiteral("SELECT"), teNo);
    }
    if (!table) {
        return false;
    }
    bool written = false;
    const TBaseList* columns = table->Columns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        auto* column = dynamic_cast<TOracleColumn*>(columns->Items(i));
        // Hidden columns are left out of the list.
        if (!column || column->HiddenColumn) {
            continue;
        }
        // The comma is appended to the last line already in the ttNah list before the next column
        // is added, so the final column is never followed by one.
        if (written) {
            TStringList& list = GetStringList(ttNah);
            list.Put(list.Count() - 1, list[list.Count() - 1] + u',');
        }
        auto script = CreateColumnScript(column);
        AddStr(script->DescribeColName(AsSelect), teNo);
        written = true;
    }
    AddStr(FormatInvariant(QStringLiteral("FROM %s"), {ScriptNameOf(table)}), teNo);
    return true;
}

// ---------------------------------------------------------------------------
// Dependencies

bool TOracleTableScript::GetDependentCols(TColumn* AColumn, TStringList& ADependList)
{
    auto script = CreateColumnScript(AColumn);
    // Dependencies of one column come from its own script, with IgnoreFK passed as false.
    return script->GetDependentItems(ADependList, false);
}

bool TOracleTableScript::GetDependentItems(TStringList& ADependList, bool IgnoreFK)
{
    // Base dependencies are collected first, then each column's. Column results are ignored, and
    // true is returned.
    TOracleScript::GetDependentItems(ADependList, IgnoreFK);
    const TOracleTable* table = Table();
    const TBaseList* columns = table ? table->Columns() : nullptr;
    for (int i = 0; columns && i < columns->Count(); ++i) {
        if (auto* column = dynamic_cast<TColumn*>(columns->Items(i))) {
            GetDependentCols(column, ADependList);
        }
    }
    return true;
}
