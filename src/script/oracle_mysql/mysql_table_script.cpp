#include "script/oracle_mysql/mysql_table_script.h"

#include "core/name_quoting.h"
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
#include "script/oracle_mysql/mysql_column_script.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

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

std::unique_ptr<TMySQLColumnScript> TMySQLTableScript::CreateColumnScript(TBasicObject* Column)
{
    return std::make_unique<TMySQLColumnScript>(FSchema, FTargetSchema, Column, FMapList, FScriptMgr);
}

bool TMySQLTableScript::IgnoreForeignKeys() const
{
    const auto* table = dynamic_cast<const TMySQLTableOptions*>(FOptions ? FOptions->GetTableOptions() : nullptr);
    return table && table->IgnoreForeignKeys;
}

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

bool TMySQLTableScript::Describe()
{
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
    FPostScript.Clear();
    DescribeConstraints();
    FPostScript.Clear();
    if (GenScriptMode != gsmScripter) {
        DescribeFKs();
        GenEmbeddedTrigger(table);
    }
    DescribeFullTextIndexes(*table);
    AddStrs(FullTextIndexes, teNone, CurrentSetMode);
    return true;
}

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

QString TMySQLTableScript::DescribeColumn(TBasicObject* Column)
{
    std::unique_ptr<TMySQLColumnScript> script = CreateColumnScript(Column);
    script->SetOptions(FOptions);
    script->SetItems(*this);
    script->Describe();
    AddAllStrs(*script, false, false);
    return script->ScriptAsSingleLine();
}

void TMySQLTableScript::DescribeTableOptions(const TMySQLTable& Table)
{
    QString text = QStringLiteral(") ");
    const auto* script = dynamic_cast<const TMySQLScriptOptions*>(FOptions ? FOptions->GetScriptOptions() : nullptr);
    const auto* schema = dynamic_cast<const TMySQLSchema*>(FSchema);
    if (GenScriptMode == gsmScripter && script && script->UseDefaultEngine) {
        if (schema && !schema->DefaultEngine.isEmpty()) {
            text += QStringLiteral(" ENGINE=") + MySqlWord(schema->DefaultEngine);
        }
    } else if (!Table.Engine.isEmpty()) {
        text += QStringLiteral(" ENGINE=") + MySqlWord(Table.Engine);
    }
    if (Table.AutoInc != -1) {
        text += QStringLiteral(" AUTO_INCREMENT=") + QString::number(Table.AutoInc);
    }
    const auto* options = dynamic_cast<const TMySQLTableOptions*>(FOptions ? FOptions->GetTableOptions() : nullptr);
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
        const QString text = DescribeIndex(indexes->ItemAs<TMySQLIndex>(i), table->Name(), GenerateInlineConstraints,
                                           false, 2, false);
        if (!text.isEmpty()) {
            Indexes.Add(text + u';');
        }
    }
    return true;
}

bool TMySQLTableScript::DescribeFK(const TForeignKey* FItem, bool DescriptOnly)
{
    CurrentSetMode = ttStd;
    if (!FItem || DescriptOnly) {
        return true;
    }
    DoShowPrint(FItem->KeyName + QStringLiteral(" Foreign Key"), false);
    const QString text = QStringLiteral("ALTER TABLE ") + ObjectScriptName(FItem->FKTable) + QStringLiteral(" ADD ") +
                         QStringLiteral("CONSTRAINT ") + QName(FItem->KeyName) + QStringLiteral(" FOREIGN KEY (") +
                         KeyColumns(FItem->Columns()) + QStringLiteral(") REFERENCES ") +
                         ObjectScriptName(FItem->RefTable) + QStringLiteral(" (") + KeyColumns(FItem->References()) +
                         u')' + ActionText(FItem->UpdateAction, QStringLiteral("UPDATE")) +
                         ActionText(FItem->DeleteAction, QStringLiteral("DELETE"));
    AddStr(text, teGO);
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
    const QString table = QName(IItem->OwnerName);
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
    DoingReCreate = true;
    DoShowPrint(QStringLiteral("Generate ") + TempTableName + QStringLiteral(" to Recreate ") + table->DisplayName(),
                true);
    const bool wasAlter = AsAlter;
    AsAlter = true;
    const QString head = DescribeName(0);
    AsAlter = wasAlter;
    AddStr(head, teNo);
    DescribeCols(*table);
    DescribeNeededInlineConstraints();
    DescribeTableOptions(*table);
    DescribeCopyData(*table, TargetTable);
    DescribeTableSwap(*table, TargetTable);
    AddStrs(FPostScript, teNone, CurrentSetMode);
    FPostScript.Clear();
    DescribeIndexesWithoutPK();
    AddStrs(Indexes, teNone, CurrentSetMode);
    DescribeFKs();
    GenEmbeddedTrigger(table);
    return true;
}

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
        // in it cannot break the copy.
        select.append(column->IsTargetDefined ? QName(column->TargetName) : QStringLiteral("NULL"));
    }
    AddStr(CRLF + QStringLiteral("INSERT INTO ") + ObjectScriptName(&Table) + u' ', teNo);
    AddStr(indent + u'(' + into.join(QStringLiteral(", ")) + u')', teNo);
    AddStr(indent + QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")), teNo);
    const QString temporary = TempTableName;
    TempTableName.clear();
    AddStr(indent + QStringLiteral("FROM ") + ObjectScriptName(TargetTable), teSemiCRLF);
    TempTableName = temporary;
}

void TMySQLTableScript::DescribeTableSwap(const TMySQLTable& Table, const TBasicObject* TargetTable)
{
    // The DROP follows the copy; a runner that stops at the first failed
    // statement leaves the original table and its rows when the copy fails.
    const QString temporary = TempTableName;
    TempTableName.clear();
    AddStr(CRLF + QStringLiteral("DROP TABLE ") + ObjectScriptName(TargetTable), teSemi);
    TempTableName = temporary;
    AddStr(QStringLiteral("ALTER TABLE ") + ObjectScriptName(&Table) + QStringLiteral(" RENAME TO ") +
               QName(Table.Name()),
           teSemiCRLF);
    TempTableName.clear();
}
