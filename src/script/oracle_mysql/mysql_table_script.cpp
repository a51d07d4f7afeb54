/*
 * Turns a MySQL table model into script text. Describe writes a CREATE TABLE, with one row per
 * column built by a TMySQLColumnScript, and closes it with the table options. Index, foreign-key,
 * trigger and full-text statements follow it. The other entry points write drops, ALTER TABLE
 * steps that add, modify, rename, move or drop columns, and a rebuild that creates the table under
 * a temporary name, copies the rows, and drops the old table only when the row counts match. The
 * methods share the statement buffer, the Indexes and FullTextIndexes lists, FPostScript and
 * TempTableName, which the rebuild sets and which is cleared around calls that must name the
 * existing table.
 */
#include "script/oracle_mysql/mysql_table_script.h"

#include "core/name_quoting.h"
#include "core/scoped_value.h"
#include "core/sql_literals.h"
#include "core/text_hash.h"
#include "model/base_list.h"
#include "model/foreign_key.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "project/options/options.h"
#include "script/depender.h"
#include "script/oracle_mysql/mysql_column_place.h"
#include "script/oracle_mysql/mysql_auto_increment_keys.h"
#include "script/oracle_mysql/mysql_column_script.h"
#include "script/oracle_mysql/mysql_key_naming.h"

namespace {

// Put in front of a hint or section line, so that a blank line comes before it in the script.
const QString CRLF = QStringLiteral("\r\n");
// A SIGNAL's message holds at most 128 characters: this much of a table's
// name goes into the refusal of a rebuild's DROP.
constexpr qsizetype MySQLRebuildMessageNameLength = 60;

// Maps a referential action to its clause, e.g. raCascade with "DELETE" gives " ON DELETE
// CASCADE". raRestrict and any value outside the switch give no clause, so the key is written
// without an action for that event.
QString ActionText(TReferentialAction Action, const QString& Event)
{
    switch (Action) {
    case raNone:
        return QStringLiteral(" ON %1 NO ACTION").arg(Event);
    case raCascade:
        return QStringLiteral(" ON %1 CASCADE").arg(Event);
    case raSetNull:
        return QStringLiteral(" ON %1 SET NULL").arg(Event);
    case raSetDefault:
        return QStringLiteral(" ON %1 SET DEFAULT").arg(Event);
    case raRestrict:
        return {};
    }
    return {};
}

} // namespace

// Every column script shares this script's source and target schema, map list and manager. The
// caller owns the result and still has to set its options and items.
std::unique_ptr<TMySQLColumnScript> TMySQLTableScript::CreateColumnScript(TBasicObject* Column)
{
    return std::make_unique<TMySQLColumnScript>(FSchema, FTargetSchema, Column, FMapList, FScriptMgr);
}

bool TMySQLTableScript::IgnoreForeignKeys() const
{
    // The flag is read only when the table options are MySQL's own; with no options or another
    // options type, foreign keys are written.
    const auto* table = dynamic_cast<const TMySQLTableOptions*>(FOptions ? FOptions->GetTableOptions() : nullptr);
    return table && table->IgnoreForeignKeys;
}

// Styles 3 and above 4 give empty text, so a caller passing them writes an empty head.
QString TMySQLTableScript::DescribeName(int Style)
{
    const QString name = ObjectScriptName(FScriptObject);
    switch (Style) {
    case 0:
        return QStringLiteral("CREATE TABLE %1 (").arg(name);
    case 1:
        return QStringLiteral("ALTER TABLE %1").arg(name);
    case 2:
        return QStringLiteral("DROP TABLE %1").arg(name);
    case 4:
        return QStringLiteral("CREATE TABLE %1").arg(name);
    default:
        return {};
    }
}

// The order matters: the column rows and inline constraints must come before the ") ENGINE=..."
// row that DescribeTableOptions writes, so that they land inside the CREATE TABLE parentheses.
bool TMySQLTableScript::Describe()
{
    // Each call starts from an empty script, so calling Describe twice does not append a second
    // table.
    ClearAllScript();
    auto* table = dynamic_cast<TMySQLTable*>(FScriptObject);
    if (!table) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Table Structure"), teNo);
    }
    DoShowPrint(table->DisplayName() + QStringLiteral(" table"), false);
    AddStr(DescribeName(0), teNo);
    DescribeCols(*table);
    DescribeNeededInlineConstraints();
    DescribeTableOptions(*table);
    DescribeIndexes();
    AddStrs(Indexes, teNone, CurrentSetMode);
    // Lines that the index step queued for after the script are discarded, not written; the same
    // happens after the constraints below.
    FPostScript.Clear();
    DescribeConstraints();
    FPostScript.Clear();
    // In scripter mode the foreign keys and triggers are left to their own items.
    if (GenScriptMode != gsmScripter) {
        DescribeFKs();
        GenEmbeddedTrigger(table);
    }
    DescribeFullTextIndexes(*table);
    AddStrs(FullTextIndexes, teNone, CurrentSetMode);
    return true;
}

// Names the object passed in, not FScriptObject. A non-MySQL table gives false and leaves the
// script empty.
bool TMySQLTableScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    const auto* table = dynamic_cast<const TMySQLTable*>(SchemaTargetObject);
    if (!table) {
        return false;
    }
    DoShowPrint(QStringLiteral("Dropping Table ") + table->DisplayName(), true);
    const QString name = ObjectScriptName(table);
    AddStr(QStringLiteral("DROP TABLE ") + name, teSemiCRLF);
    return true;
}

// Writes one line per column, with a comma after each line but the last. For columns a, b and c
// this gives "a ...,", "b ...," and "c ...". The other lines each column script made are merged in
// after its row.
void TMySQLTableScript::DescribeCols(const TMySQLTable& Table)
{
    const TBaseList* columns = Table.Columns();
    bool hintDone = false;
    for (int i = 0; columns && i < columns->Count(); ++i) {
        std::unique_ptr<TMySQLColumnScript> script = CreateColumnScript(columns->ItemAs<TBasicObject>(i));
        script->SetOptions(FOptions);
        script->SetItems(*this);
        script->DoingRecreate = DoingReCreate;
        script->AddExistsDrops = AddExistsDrops;
        // The hint flag goes from one column script to the next, so a default hint written by one
        // column is not repeated by the later ones.
        script->DefaultHintDone = hintDone;
        script->Describe();
        hintDone = script->DefaultHintDone;
        QString text = script->ScriptAsSingleLine();
        if (i + 1 < columns->Count()) {
            text += u',';
        }
        AddStr(text, teNo);
        AddAllStrs(*script, false, true);
    }
}

// Unlike DescribeCols, this passes neither the recreate flag nor the exists-drop flag, so the
// column script keeps its own values for them.
QString TMySQLTableScript::DescribeColumn(TBasicObject* Column)
{
    std::unique_ptr<TMySQLColumnScript> script = CreateColumnScript(Column);
    script->SetOptions(FOptions);
    script->SetItems(*this);
    script->Describe();
    AddAllStrs(*script, false, false);
    return script->ScriptAsSingleLine();
}

// Builds the single row that closes the CREATE TABLE. It starts with ") " and each clause adds its
// own leading blank.
void TMySQLTableScript::DescribeTableOptions(const TMySQLTable& Table)
{
    QString text = QStringLiteral(") ");
    const auto* script = dynamic_cast<const TMySQLScriptOptions*>(FOptions ? FOptions->GetScriptOptions() : nullptr);
    const auto* schema = dynamic_cast<const TMySQLSchema*>(FSchema);
    // In scripter mode with UseDefaultEngine, the schema's default engine replaces the table's
    // own. If that default is empty, no ENGINE clause is written at all.
    if (GenScriptMode == gsmScripter && script && script->UseDefaultEngine) {
        if (schema && !schema->DefaultEngine.isEmpty()) {
            text += QStringLiteral(" ENGINE=") + MySqlWord(schema->DefaultEngine);
        }
    } else if (!Table.Engine.isEmpty()) {
        text += QStringLiteral(" ENGINE=") + MySqlWord(Table.Engine);
    }
    // -1 stands for no value; 0 or any other number is written.
    if (Table.AutoInc != -1) {
        text += QStringLiteral(" AUTO_INCREMENT=") + QString::number(Table.AutoInc);
    }
    const auto* options = dynamic_cast<const TMySQLTableOptions*>(FOptions ? FOptions->GetTableOptions() : nullptr);
    // With no MySQL table options, the character set and the collation are left out as well.
    if (options && !options->IgnoreCollation) {
        if (!Table.BaseCharSet.isEmpty()) {
            text += QStringLiteral(" CHARSET=") + MySqlWord(Table.BaseCharSet);
        }
        if (!Table.BaseCollation.isEmpty()) {
            text += QStringLiteral(" COLLATE=") + MySqlWord(Table.BaseCollation);
        }
    }
    if (!Table.TableComment.isEmpty()) {
        text += QStringLiteral(" COMMENT=") + QuoteMySqlString(Table.TableComment);
    }
    AddRow(text, false, false, true);
}

// Returns false when there is no object or when the options ignore indexes and constraints. It
// returns true otherwise, even with no indexes. The statements go into the Indexes list, each
// ending with ";", and the caller adds that list to the script.
bool TMySQLTableScript::DescribeIndexesWithoutPK()
{
    if (!FScriptObject) {
        return false;
    }
    const auto* options = dynamic_cast<const TMySQLTableOptions*>(FOptions ? FOptions->GetTableOptions() : nullptr);
    if (options && (options->IgnoreAllIndexesAndConstraints || options->IgnoreIndexesAndConstraints)) {
        return false;
    }
    const auto* table = dynamic_cast<const TMySQLTable*>(FScriptObject);
    if (!table || !table->Indexes()) {
        return true;
    }
    const TBaseList* indexes = table->Indexes();
    if (!GenerateInlineConstraints && ShowHints && indexes->Count() > 0) {
        Indexes.Add(QStringLiteral("-- Indexes"));
    }
    for (int i = 0; i < indexes->Count(); ++i) {
        const auto* index = indexes->ItemAs<TMySQLIndex>(i);
        // During a rebuild the spatial keys are already in the CREATE TABLE, so they are skipped
        // here.
        if (FSpatialKeysInline && index && index->IndexType == itSpatial) {
            continue;
        }
        const QString text = DescribeIndex(index, table->Name(), GenerateInlineConstraints, false, 2, false);
        if (!text.isEmpty()) {
            Indexes.Add(text + u';');
        }
    }
    return true;
}

// CurrentSetMode is set to ttStd even when nothing is written. A null key or DescriptOnly writes
// nothing but still returns true.
bool TMySQLTableScript::DescribeFK(const TForeignKey* FItem, bool DescriptOnly)
{
    CurrentSetMode = ttStd;
    if (!FItem || DescriptOnly) {
        return true;
    }
    DoShowPrint(FItem->KeyName + QStringLiteral(" Foreign Key"), false);
    // When the server would give the key in KeyTargetTable the same name, the CONSTRAINT clause is
    // left out so that the server names it.
    const bool serverNames = MySqlServerWouldNameKey(*FItem, KeyTargetTable);
    const QString name = serverNames ? QString() : QStringLiteral("CONSTRAINT ") + QName(FItem->KeyName) + u' ';
    const QString text = QStringLiteral("ALTER TABLE ") + ObjectScriptName(FItem->FKTable) + QStringLiteral(" ADD ") +
                         name + QStringLiteral("FOREIGN KEY (") +
                         KeyColumns(FItem->Columns()) + QStringLiteral(") REFERENCES ") +
                         ObjectScriptName(FItem->RefTable) + QStringLiteral(" (") + KeyColumns(FItem->References()) +
                         u')' + ActionText(FItem->UpdateAction, QStringLiteral("UPDATE")) +
                         ActionText(FItem->DeleteAction, QStringLiteral("DELETE"));
    AddStr(text, teGO);
    // The statements that restore the server-named index are needed only for a key named
    // explicitly on a table that already exists.
    if (!serverNames && KeyTargetTable) {
        for (const QString& statement : MySqlServerIndexNameRestore(*FItem)) {
            AddStr(statement, teSemi);
        }
    }
    if (FItem->Disabled) {
        // MySQL has no disabled foreign keys: the key is created enforcing.
        AddAlert(esWarning, QStringLiteral("Disabled Foreign Key"),
                 QStringLiteral("The foreign key %1 is disabled in the source; MySQL enforces every foreign key, so "
                                "it is created enabled")
                     .arg(FItem->KeyName),
                 -1, FItem->KeyName, false);
    }
    return true;
}

// Returns false, writing nothing, for a null key or when the options ignore foreign keys.
bool TMySQLTableScript::DescribeDropFK(const TForeignKey* FItem)
{
    if (!FItem || IgnoreForeignKeys()) {
        return false;
    }
    DoShowPrint(QStringLiteral("Dropping Foreign Key ") + FItem->KeyName, true);
    AddStr(QStringLiteral("ALTER TABLE ") + ObjectScriptName(FItem->FKTable) + QStringLiteral(" DROP FOREIGN KEY ") +
               QName(FItem->KeyName),
           teGO);
    return true;
}

void TMySQLTableScript::DescribeFKs()
{
    auto* table = dynamic_cast<TMySQLTable*>(FScriptObject);
    if (!table || IgnoreForeignKeys() || !table->ForeignKeys()) {
        return;
    }
    const TBaseList* keys = table->ForeignKeys();
    // In scripter mode each key becomes its own create item of type tdCreateRefFK instead of a
    // line in this script.
    if (GenScriptMode == gsmScripter) {
        for (int i = 0; i < keys->Count(); ++i) {
            NewCreateScript(keys->ItemAs<TBasicObject>(i), table, tdCreateRefFK);
        }
        return;
    }
    if (ShowHints && keys->Count() > 0) {
        AddStr(CRLF + QStringLiteral("-- Foreign Keys"), teNo);
    }
    for (int i = 0; i < keys->Count(); ++i) {
        DescribeFK(keys->ItemAs<TForeignKey>(i), false);
    }
}

// Returns empty text, writing nothing, when the compare options ignore full-text indexes or when
// DescriptOnly is set. Otherwise the statement is both written and returned.
QString TMySQLTableScript::DescribeFullTextIndex(const TMySQLFullTextIndex* IItem, bool /*ForceInline*/,
                                                 bool DescriptOnly, bool /*NoNames*/)
{
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    if (!IItem || (compare && compare->IgnoreFullTextIndexes) || DescriptOnly) {
        return {};
    }
    if (!GenerateInlineConstraints && ShowHints) {
        AddStr(CRLF + QStringLiteral("-- Full Text Indexes"), teSemi);
    }
    DoShowPrint(QStringLiteral("Full Text Index ") + IItem->IndexName, false);
    // The table is named from OwnerName alone, through QName, not through ObjectScriptName like
    // the other statements.
    const QString table = QName(IItem->OwnerName);
    // Outside scripter mode, IgnoreKeyNames drops the index name so that the server chooses one.
    const QString namePart = IgnoreKeyNames() && GenScriptMode != gsmScripter
                                 ? QStringLiteral("ON ") + table + u' '
                                 : QName(IItem->IndexName) + QStringLiteral(" ON ") + table + u' ';
    QStringList columns;
    const TBaseList* list = IItem->FullTextColumns();
    for (int i = 0; list && i < list->Count(); ++i) {
        const auto* column = list->ItemAs<TMySQLFullTextColumn>(i);
        if (!column) {
            continue;
        }
        // Each column name is quoted with backticks. A prefix length follows only when Size parses
        // as an integer: Size "20" gives "`title` (20)", while an empty or non-numeric Size gives
        // just the quoted name.
        QString part = QuoteWith(column->ColName, u'`');
        bool isNumber = false;
        column->Size.toInt(&isNumber);
        if (isNumber) {
            part += QStringLiteral(" (") + column->Size.trimmed() + u')';
        }
        columns.append(part);
    }
    const QString text = QStringLiteral("CREATE FULLTEXT INDEX ") + namePart + u'(' +
                         columns.join(QStringLiteral(", ")) + u')';
    AddStr(text, teSemi);
    return text;
}

// Always returns true. When inline constraints are on, the post lists are cleared first. The
// section hint comes before the first index whether ShowHints is set or not.
bool TMySQLTableScript::DescribeFullTextIndexes(const TMySQLTable& Table)
{
    if (GenerateInlineConstraints) {
        FPostScript.Clear();
        FPostTransScript.Clear();
    }
    const TBaseList* indexes = Table.FullTextIndexes();
    for (int i = 0; indexes && i < indexes->Count(); ++i) {
        if (i == 0) {
            AddStr(CRLF + QStringLiteral("-- Full Text Indexes"), teSemi);
        }
        DescribeFullTextIndex(indexes->ItemAs<TMySQLFullTextIndex>(i), false, false, false);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Recreate with data copy

QString TMySQLTableScript::RecreateTableName(const QString& TableName)
{
    // The prefix is 14 characters and the hash part is 9 ("_" plus 8 hex digits). A 50-character
    // name fits and becomes prefix + name, 64 characters. A 60-character name would make 74, so it
    // keeps its first 41 characters: 14 + 41 + 9 = 64.
    constexpr int maxLength = 64;
    const QString prefix = QStringLiteral("Tmp_zarvo_xxx_");
    if (prefix.size() + TableName.size() <= maxLength) {
        return prefix + TableName;
    }
    // The hash keeps two long names with the same start apart.
    const QString hash =
        QStringLiteral("_%1").arg(static_cast<quint32>(TextHash(TableName)), 8, 16, QLatin1Char('0'));
    return prefix + TableName.left(maxLength - prefix.size() - hash.size()) + hash;
}

// Refuses with an esBad alert and returns false when there are no insert columns. Otherwise it
// sets TempTableName, writes the CREATE TABLE under that name, copies the rows, swaps the tables
// and then adds the indexes, full-text indexes, foreign keys and triggers.
bool TMySQLTableScript::DescribeAsReCreate(TBasicObject* TargetTable)
{
    ClearAllScript();
    auto* table = dynamic_cast<TMySQLTable*>(FScriptObject);
    if (!table) {
        return false;
    }
    if (!InsertColumns || InsertColumns->Count() == 0) {
        AddAlert(esBad, QStringLiteral("Recreate Table"),
                 QStringLiteral("The table %1 must be recreated, but no column of it can be copied: it is not "
                                "recreated, so that its rows are kept")
                     .arg(table->DisplayName()),
                 -1, table->Name(), false);
        return false;
    }
    TempTableName = RecreateTableName(table->Name());
    // DescribeCols passes this flag to each column script.
    DoingReCreate = true;
    DoShowPrint(QStringLiteral("Generate ") + TempTableName + QStringLiteral(" to Recreate ") + table->DisplayName(),
                true);
    const bool wasAlter = AsAlter;
    // AsAlter is set only while the head is built; the caller's value is put back before anything
    // else runs.
    AsAlter = true;
    const QString head = DescribeName(0);
    AsAlter = wasAlter;
    AddStr(head, teNo);
    DescribeCols(*table);
    DescribeNeededInlineConstraints();
    DescribeTableOptions(*table);
    DescribeCopyData(*table, TargetTable);
    // DescribeTableSwap clears TempTableName at its end, so the index, full-text, key and trigger
    // statements after it name the table by its final name.
    DescribeTableSwap(*table, TargetTable);
    AddStrs(FPostScript, teNone, CurrentSetMode);
    FPostScript.Clear();
    {
        // The new table has its spatial keys from its CREATE TABLE.
        const TScopedValue<bool> spatialInline(FSpatialKeysInline, true);
        DescribeIndexesWithoutPK();
    }
    AddStrs(Indexes, teNone, CurrentSetMode);
    // The full-text indexes went with the old table: without them the
    // rebuilt table would differ from the source.
    DescribeFullTextIndexes(*table);
    AddStrs(FullTextIndexes, teNone, CurrentSetMode);
    DescribeFKs();
    GenEmbeddedTrigger(table);
    return true;
}

// Pairs each insert column's SourceName with the value to copy. That value is CastValue when there
// is one, else the target column's quoted name when IsTargetDefined, else NULL. For columns a
// (defined), b (new) and c (with cast X), this gives INSERT INTO tmp (a, b, c) SELECT a, NULL, X
// FROM old.
void TMySQLTableScript::DescribeCopyData(const TMySQLTable& Table, const TBasicObject* TargetTable)
{
    const QString indent(IndentSpaces, u' ');
    QStringList into;
    QStringList select;
    for (int i = 0; InsertColumns && i < InsertColumns->Count(); ++i) {
        const auto* column = InsertColumns->ItemAs<TInsertColumn>(i);
        if (!column) {
            continue;
        }
        into.append(QName(column->SourceName));
        // The target's column is a name: quoted, a reserved word or a blank
        // in it cannot break the copy. A copy expression the planning made
        // (a cast, the fill value of a new NOT NULL column) is written as
        // it is.
        if (!column->CastValue.isEmpty()) {
            select.append(column->CastValue);
        } else {
            select.append(column->IsTargetDefined ? QName(column->TargetName) : QStringLiteral("NULL"));
        }
    }
    // TempTableName is still set here, so this names the new temporary table.
    AddStr(CRLF + QStringLiteral("INSERT INTO ") + ObjectScriptName(&Table) + u' ', teNo);
    AddStr(indent + u'(' + into.join(QStringLiteral(", ")) + u')', teNo);
    AddStr(indent + QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")), teNo);
    // Cleared only for the FROM clause, so that it names the existing target table, and then
    // restored for DescribeTableSwap.
    const QString temporary = TempTableName;
    TempTableName.clear();
    AddStr(indent + QStringLiteral("FROM ") + ObjectScriptName(TargetTable), teSemiCRLF);
    TempTableName = temporary;
}

void TMySQLTableScript::DescribeTableSwap(const TMySQLTable& Table, const TBasicObject* TargetTable)
{
    // The old table is dropped only when the copy holds as many rows: the
    // statement that drops it is chosen by the server from the two counts,
    // so that neither a failed copy nor a runner that goes on after a
    // failure can drop rows that were not copied. A difference fails with
    // a SIGNAL instead, which MySQL refuses to prepare: a failure there too.
    const QString newName = ObjectScriptName(&Table);
    // newName above was taken with TempTableName set (the copy); oldName is taken with it cleared
    // (the existing table).
    const QString temporary = TempTableName;
    TempTableName.clear();
    const QString oldName = ObjectScriptName(TargetTable);
    TempTableName = temporary;
    // The name is cut to 60 characters. The fixed message text is 58 characters, so the longest
    // message is 118 characters, under the 128 a SIGNAL allows.
    const QString refusal =
        QStringLiteral("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = ") +
        QuoteMySqlString(QStringLiteral("The copy of %1 does not hold all its rows: it is not dropped")
                             .arg(Table.Name().left(MySQLRebuildMessageNameLength)));
    // The refusal is quoted once as the SIGNAL's message and again as a string value of IF. The
    // user variable therefore holds either the DROP text or the SIGNAL text, and PREPARE and
    // EXECUTE run whichever one was chosen.
    AddStr(CRLF + QStringLiteral("SET @SQLQRX_REBUILD_DROP = IF((SELECT COUNT(*) FROM %1) = (SELECT COUNT(*) FROM "
                                 "%2), %3, %4)")
                      .arg(newName, oldName, QuoteMySqlString(QStringLiteral("DROP TABLE ") + oldName),
                           QuoteMySqlString(refusal)),
           teSemi);
    AddStr(QStringLiteral("PREPARE sqlqrx_rebuild_drop FROM @SQLQRX_REBUILD_DROP"), teSemi);
    AddStr(QStringLiteral("EXECUTE sqlqrx_rebuild_drop"), teSemi);
    AddStr(QStringLiteral("DEALLOCATE PREPARE sqlqrx_rebuild_drop"), teSemi);
    // The copy takes the table's real name only after the drop statement has run.
    AddStr(QStringLiteral("ALTER TABLE ") + newName + QStringLiteral(" RENAME TO ") + QName(Table.Name()),
           teSemiCRLF);
    TempTableName.clear();
}

// ---------------------------------------------------------------------------
// Columns, defaults and column changes

void TMySQLTableScript::DescribeColumns(bool AsSelect)
{
    if (AsSelect) {
        ClearAllScript();
    }
    const auto* table = dynamic_cast<const TMySQLTable*>(FScriptObject);
    if (!table) {
        return;
    }
    if (AsSelect) {
        AddStr(QStringLiteral("SELECT"), teNo);
    }
    const TBaseList* columns = table->Columns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        std::unique_ptr<TMySQLColumnScript> script = CreateColumnScript(columns->ItemAs<TBasicObject>(i));
        script->SetOptions(FOptions);
        // The comma goes onto the last line already written, so the final column gets none and
        // FROM follows it directly. Columns a and b give "SELECT", "a,", "b" and "FROM t".
        if (i > 0 && FScript.Count() > 0) {
            FScript.Put(FScript.Count() - 1, FScript[FScript.Count() - 1] + u',');
        }
        AddStr(script->DescribeColName(AsSelect), teNo);
    }
    AddStr(QStringLiteral("FROM ") + ObjectScriptName(table), teNo);
}

// Returns true and writes nothing when the options ignore defaults. A non-column object is still
// scripted, with an empty name in the print line.
bool TMySQLTableScript::DescribeDefault(TBasicObject* Column)
{
    const TBaseTableOptions* options = FOptions ? FOptions->GetTableOptions() : nullptr;
    if (options && options->IgnoreDefaults) {
        return true;
    }
    const auto* column = dynamic_cast<const TColumn*>(Column);
    DoShowPrint(QStringLiteral("Default ") + (column ? column->DefaultName() : QString()), false);
    std::unique_ptr<TMySQLColumnScript> script = CreateColumnScript(Column);
    script->SetOptions(FOptions);
    script->SetItems(*this);
    script->DescribeDefault();
    AddAllStrs(*script, true, false);
    return true;
}

bool TMySQLTableScript::GetDependentCols(TBasicObject* Column, TStringList& ADependList)
{
    std::unique_ptr<TMySQLColumnScript> script = CreateColumnScript(Column);
    script->SetItems(*this);
    return script->GetDependentItems(ADependList, false);
}

// Each column's dependencies are appended to the same list after the table's own. The result is
// true whatever the column calls return.
bool TMySQLTableScript::GetDependentItems(TStringList& ADependList, bool IgnoreFK)
{
    TMySQLScript::GetDependentItems(ADependList, IgnoreFK);
    const auto* table = dynamic_cast<const TMySQLTable*>(FScriptObject);
    const TBaseList* columns = table ? table->Columns() : nullptr;
    for (int i = 0; columns && i < columns->Count(); ++i) {
        GetDependentCols(columns->ItemAs<TBasicObject>(i), ADependList);
    }
    return true;
}

// Returns false for an empty list and throws when the first item is not a column; later items are
// not checked. All clauses are collected before any is written, so that every line but the last
// ends with "," and the last one ends with ";".
bool TMySQLTableScript::DescribeColumnAdd(const QList<TBasicObject*>& ColItems)
{
    if (ColItems.isEmpty()) {
        return false;
    }
    if (!dynamic_cast<const TColumn*>(ColItems.first())) {
        throw EScriptError("Scripting Add Column, the first item is not a column");
    }
    AddStr(DescribeName(1), teNo);
    const QString indent(IndentSpaces, u' ');
    QStringList clauses;
    for (int i = 0; i < ColItems.size(); ++i) {
        TBasicObject* item = ColItems.at(i);
        const auto* column = dynamic_cast<const TColumn*>(item);
        // A NOT NULL column with no default and no identity gets a warning, but it is still added.
        if (column && column->DefaultValue.isEmpty() && !column->Nullable && !column->Identity) {
            AddAlert(esWarning, QStringLiteral("Not Null Col"),
                     QStringLiteral("Without a default the addition of %1 into %2 may fail")
                         .arg(column->ColName(), column->DisplayName()),
                     -1, column->ColName(), false);
        }
        clauses.append(QStringLiteral("ADD COLUMN ") + DescribeColumn(item).trimmed() + DescribeAddedColumnPlace(ColItems, i));
        // The server refuses an AUTO_INCREMENT column that leads no key.
        if (column && column->Identity) {
            // An identity column's keys are added in the same statement, right after the column,
            // since the server refuses the column without one of them.
            for (const TMySQLIndex* key : MySQLKeysLedBy(*column)) {
                clauses.append(DescribeAddKeyClause(*key));
            }
        }
    }
    for (int i = 0; i < clauses.size(); ++i) {
        AddStr(indent + clauses.at(i) + (i + 1 < clauses.size() ? QStringLiteral(",") : QStringLiteral(";")), teNo);
    }
    return true;
}

// Returns empty for a null column or one with no table. When MySqlColumnBefore finds no earlier
// column, the column goes FIRST.
QString TMySQLTableScript::DescribeColumnPlace(const TColumn* Column, const QStringList& Missing)
{
    if (!Column || !Column->InTable) {
        return {};
    }
    const TColumn* before = MySqlColumnBefore(*Column, Missing);
    return before ? QStringLiteral(" AFTER ") + QName(before->ColName()) : QStringLiteral(" FIRST");
}

// Collects the names of the columns after Index in ColItems. Adding [a, b, c] gives [b, c] for
// Index 0 and an empty list for Index 2, so each clause places its column only after columns that
// already exist when it runs.
QString TMySQLTableScript::DescribeAddedColumnPlace(const QList<TBasicObject*>& ColItems, int Index)
{
    // The columns this statement adds after this one are not there yet.
    QStringList later;
    for (int i = Index + 1; i < ColItems.size(); ++i) {
        if (const auto* column = dynamic_cast<const TColumn*>(ColItems.at(i))) {
            later.append(column->ColName());
        }
    }
    return DescribeColumnPlace(dynamic_cast<const TColumn*>(ColItems.at(Index)), later);
}

// A primary key is added without a name. Any other key is named by its IndexName and is UNIQUE
// only when IsUnique is set.
QString TMySQLTableScript::DescribeAddKeyClause(const TMySQLIndex& Key)
{
    if (Key.IsPK()) {
        return QStringLiteral("ADD PRIMARY KEY (") + KeyColumns(Key.Columns()) + u')';
    }
    return QStringLiteral("ADD ") + (Key.IsUnique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("KEY ") +
           QName(Key.IndexName()) + QStringLiteral(" (") + KeyColumns(Key.Columns()) + u')';
}

// Returns false only for a null column. Modes outside 0, 2, 3 and 300 write nothing and still
// return true.
bool TMySQLTableScript::DescribeColumnAlter(TBasicObject* ColItem, int Mode, const QString& OldName)
{
    if (!ColItem) {
        return false;
    }
    std::unique_ptr<TMySQLColumnScript> script = CreateColumnScript(ColItem);
    script->SetOptions(FOptions);
    script->SetItems(*this);
    const QString indent(IndentSpaces, u' ');
    switch (Mode) {
    case 0:
        AddStr(DescribeName(1), teNo, ttStd);
        script->AsAlter = false;
        AddStr(indent + QStringLiteral("MODIFY COLUMN ") + script->DescribeAsAlter().trimmed(), teSemi);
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
    // CHANGE takes the old name followed by the full new definition, so the column script's alter
    // text is written after it.
    case 300:
        // The old name is a name like any other: quoted.
        AddStr(DescribeName(1), teNo, ttStd);
        AddStr(indent + QStringLiteral("CHANGE ") + QName(OldName) + u' ' + script->DescribeAsAlter().trimmed(),
               teSemi);
        break;
    default:
        break;
    }
    return true;
}

// A non-column writes nothing. When an unheld CHECK uses the column, the drop is refused with an
// esBad alert and nothing is written. Both cases return true; a written drop also gets a data-loss
// alert.
bool TMySQLTableScript::DescribeColumnDrop(TBasicObject* ColItem)
{
    const auto* column = dynamic_cast<const TColumn*>(ColItem);
    if (!column) {
        return true;
    }
    if (const QString check = UnheldCheckOn(*column); !check.isEmpty()) {
        AddAlert(esBad, QStringLiteral("Drop Column refused"),
                 QStringLiteral("The column %1 of %2 is not dropped: the CHECK constraint %3, which is not compared "
                                "or scripted, uses it")
                     .arg(column->ColName(), column->InTable ? column->InTable->DisplayName() : QString(), check),
                 -1, column->ColName(), false);
        return true;
    }
    AddStr(QStringLiteral("ALTER TABLE ") + ObjectScriptName(column->InTable) + QStringLiteral(" DROP COLUMN ") +
               QName(column->ColName()),
           teSemi);
    AddAlert(esBad, QStringLiteral("Drop Column"),
             QStringLiteral("The Column %1 on Table %2 will be dropped and data loss may occur")
                 .arg(column->ColName(), column->InTable ? column->InTable->DisplayName() : QString()),
             -1, QString(), false);
    return true;
}

// FScriptObject is the wanted table and Target is the one being altered. The column moves come
// first, then the comment, which is compared as exact, case-sensitive text.
void TMySQLTableScript::DescribeTableAlterations(const TMySQLTable& Target)
{
    const auto* table = dynamic_cast<const TMySQLTable*>(FScriptObject);
    if (!table) {
        return;
    }
    DescribeColumnMoves(*table, Target);
    if (table->TableComment != Target.TableComment) {
        AddStr(QStringLiteral("ALTER TABLE ") + ObjectScriptName(table) + QStringLiteral(" COMMENT = ") +
                   QuoteMySqlString(table->TableComment),
               teSemi);
    }
}

void TMySQLTableScript::DescribeColumnMoves(const TMySQLTable& Table, const TMySQLTable& Target)
{
    const QStringList wanted = MySqlColumnNames(Table);
    // MySqlColumnMoves gives indexes into the wanted order. Each moved column is placed after the
    // column before it in that order, or FIRST at index 0. With wanted [id, a, b], a move of index
    // 2 gives " AFTER " followed by the quoted name a.
    const std::vector<int> moves = MySqlColumnMoves(wanted, MySqlColumnNames(Target));
    if (moves.empty()) {
        return;
    }
    AddStr(QStringLiteral("ALTER TABLE ") + ObjectScriptName(&Table), teNo);
    const QString indent(IndentSpaces, u' ');
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const int index = moves[i];
        auto* column = dynamic_cast<TColumn*>(Table.GetAColumn(wanted.at(index), false));
        if (!column) {
            continue;
        }
        std::unique_ptr<TMySQLColumnScript> script = CreateColumnScript(column);
        script->SetOptions(FOptions);
        script->AsAlter = false;
        const QString place = index == 0 ? QStringLiteral(" FIRST") : QStringLiteral(" AFTER ") + QName(wanted.at(index - 1));
        const QString ending = i + 1 < moves.size() ? QStringLiteral(",") : QStringLiteral(";");
        AddStr(indent + QStringLiteral("MODIFY COLUMN ") + script->DescribeAsAlter().trimmed() + place + ending, teNo);
    }
}

// Clauses and names are paired by position, stopping at the shorter list. The first clause that
// contains the backtick-quoted column name, compared case-insensitively, gives the name. A clause
// that names the column without backticks is not found.
QString TMySQLTableScript::UnheldCheckOn(const TColumn& Column)
{
    const auto* table = dynamic_cast<const TMySQLTable*>(Column.InTable);
    const QString quoted = QuoteWith(Column.ColName(), u'`');
    for (int i = 0; table && i < table->UnheldCheckClauses.size() && i < table->UnheldCheckNames.size(); ++i) {
        if (table->UnheldCheckClauses.at(i).contains(quoted, Qt::CaseInsensitive)) {
            return table->UnheldCheckNames.at(i);
        }
    }
    return {};
}

bool TMySQLTableScript::DescribeOtherTableProperties(int Style)
{
    const auto* table = dynamic_cast<const TMySQLTable*>(FScriptObject);
    if (!table) {
        return true;
    }
    const TBaseTableOptions* options = FOptions ? FOptions->GetTableOptions() : nullptr;
    QString text;
    // Style 1 writes AUTO_INCREMENT, style 2 writes the character set and collation, and style 3
    // writes both, joined by ", ". A part the options ignore is dropped. When no part remains,
    // nothing is written, and the result is true either way.
    if ((Style == 1 || Style == 3) && !(options && options->IgnoreAutoInc)) {
        text = QStringLiteral("AUTO_INCREMENT = ") + QString::number(table->AutoInc);
    }
    if ((Style == 2 || Style == 3) && !(options && options->IgnoreCollation)) {
        if (!text.isEmpty()) {
            text += QStringLiteral(", ");
        }
        // COLLATION is not a MySQL keyword here: the clause is COLLATE.
        text += QStringLiteral("CHARACTER SET = ") + MySqlWord(table->BaseCharSet) + QStringLiteral(" COLLATE = ") +
                MySqlWord(table->BaseCollation);
    }
    if (!text.isEmpty()) {
        AddStr(QStringLiteral("ALTER TABLE ") + ObjectScriptName(table) + u' ' + text, teSemi);
    }
    return true;
}
