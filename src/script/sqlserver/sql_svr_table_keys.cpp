// The unique and check constraints, foreign keys and secondary indexes of
// a SQL Server table, written on their own or inside its create.

#include "script/sqlserver/sql_svr_table_script.h"

#include "core/format_invariant.h"
#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/constraint.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"
#include "project/options/options.h"
#include "project/options/table_options.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString WithBreak(const QString& Guard)
{
    return Guard.isEmpty() ? Guard : Guard + CRLF;
}

const TBaseTableOptions* TableOptionsOf(const TOptions* Options)
{
    return Options ? Options->GetTableOptions() : nullptr;
}

// WITH NOCHECK keeps the server from testing rows that an untrusted key or
// check never tested; -2 forces it.
bool AddWithNoCheck(bool NotTrusted, bool Disabled, int ForceTrusted, const TOptions* Options)
{
    const TBaseTableOptions* table = TableOptionsOf(Options);
    const bool ignoreNoCheck = table && table->IgnoreWithNOCHECK;
    return (NotTrusted && (Disabled || !ignoreNoCheck)) || ForceTrusted == -2;
}

QString ActionText(TReferentialAction Action)
{
    switch (Action) {
    case raCascade:
        return QStringLiteral("CASCADE");
    case raSetNull:
        return QStringLiteral("SET NULL");
    case raSetDefault:
        return QStringLiteral("SET DEFAULT");
    default:
        return {};
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Unique and check constraints

QString TSQLSvrTableScript::DescribeConstraint(TConstraint* CItem, const QString& SourceName,
                                               const QString& SourceOwner, bool ForceInline, bool ClearList)
{
    if (GenerateInlineConstraints) {
        ForceInline = true;
    }
    if (ClearList) {
        FConstraints.Clear();
    }
    if (!CItem || !Want_IndexConstraints(true)) {
        return {};
    }
    const QString tableName = OwnerQualifiedName(SourceOwner, SourceName);
    if (CItem->ConstraintType == ctUnique) {
        const QString text = UniqueConstraintText(*CItem, tableName, ForceInline);
        if (ForceInline) {
            if (FScript.Count() > 0) {
                const int last = FScript.Count() - 1;
                FScript.Put(last, FScript[last] + u',');
            }
            FScript.Add(text);
        } else {
            FConstraints.Add(text);
            AddGo(&FConstraints);
        }
        return text;
    }
    if (ForceInline) {
        QString text = ISpaces();
        // A disabled check is switched off by name after the table exists:
        // the inline check needs that name.
        if (Want_IndConsNames()) {
            text += FormatInvariant(QStringLiteral("CONSTRAINT %s "), QuoteName(CItem->ConstraintName));
        }
        RefuseBatchBreak(CItem->CheckClause);
        text += QStringLiteral("CHECK ") + CItem->CheckClause;
        if (FScript.Count() > 0) {
            const int last = FScript.Count() - 1;
            FScript.Put(last, FScript[last] + u',');
        }
        FScript.Add(text);
        if (CItem->Disabled && CItem->ForceTrusted != -1) {
            AddNoCheckStatement(FPostScript, *CItem, tableName, SourceOwner);
        }
        return text;
    }
    const QString text = CheckConstraintText(*CItem, tableName);
    FConstraints.Add(text);
    AddGo(&FConstraints);
    if (CItem->Disabled && CItem->ForceTrusted != -1) {
        AddNoCheckStatement(FConstraints, *CItem, tableName, SourceOwner);
    }
    return text;
}

QString TSQLSvrTableScript::UniqueConstraintText(TConstraint& CItem, const QString& TableName, bool Inline)
{
    QString text;
    if (Inline) {
        text = ISpaces();
    } else {
        text = WithBreak(DescribeIfExists(TableName, true, 1, CItem.ConstraintName)) +
               FormatInvariant(QStringLiteral("ALTER TABLE %s ADD "), TableName);
    }
    if (!FNoNameConstraint && Want_IndConsNames()) {
        text += FormatInvariant(QStringLiteral("CONSTRAINT %s "), QuoteName(CItem.ConstraintName));
    }
    text += CItem.IsClustered ? QStringLiteral("UNIQUE CLUSTERED ") : QStringLiteral("UNIQUE NONCLUSTERED ");
    const QString columns = KeyColumns(CItem);
    text += u'(' + columns + QStringLiteral(") ");
    const TBaseTableOptions* table = TableOptionsOf(FOptions);
    QString options;
    if (!(table && table->IgnoreFillFactors) && GenScriptAs != 2006) {
        if (CItem.FillFactor != 0) {
            AddWithOption(options, FormatInvariant(QStringLiteral("FILLFACTOR = %d"), CItem.FillFactor));
        }
        // A 2000 constraint takes WITH FILLFACTOR = n alone; the option list
        // in parentheses, PAD_INDEX among it, came with 2005.
        if (CItem.PadIndex && GenScriptAs != 2000) {
            AddWithOption(options, QStringLiteral("PAD_INDEX = ON"));
        }
    }
    if (!options.isEmpty()) {
        text += options;
        if (GenScriptAs != 2000) {
            text += QStringLiteral(") ");
        }
    }
    const QString group = CItem.ConstraintGroup();
    if (GenScriptAs != 2006 && !(table && table->IgnoreFileGroups) && !group.isEmpty()) {
        // The 2000 option list has no closing text of its own.
        if (!text.endsWith(u' ')) {
            text += u' ';
        }
        if (!CItem.PartitionCol.isEmpty()) {
            text += FormatInvariant(QStringLiteral("ON %s (%s) "), QuoteName(group), QuoteName(CItem.PartitionCol));
        } else {
            text += FormatInvariant(QStringLiteral("ON %s "), QuoteName(group));
        }
    }
    // Each clause ends in a blank; the statement ends at its last clause.
    return TrimmedRight(text);
}

QString TSQLSvrTableScript::CheckConstraintText(TConstraint& CItem, const QString& TableName)
{
    QString text = WithBreak(DescribeIfExists(TableName, false, 0, QString())) +
                   FormatInvariant(QStringLiteral("ALTER TABLE %s "), TableName);
    text += AddWithNoCheck(CItem.NotTrusted, CItem.Disabled, CItem.ForceTrusted, FOptions)
                ? QStringLiteral("WITH NOCHECK ADD ")
                : QStringLiteral("ADD ");
    if (Want_IndConsNames()) {
        text += FormatInvariant(QStringLiteral("CONSTRAINT %s "), QuoteName(CItem.ConstraintName));
    }
    const TBaseTableOptions* table = TableOptionsOf(FOptions);
    RefuseBatchBreak(CItem.CheckClause);
    if (CItem.NotReplicated && !TargetIsAzure() && !(table && table->IgnoreReplicationSettings)) {
        text += QStringLiteral("CHECK NOT FOR REPLICATION ") + CItem.CheckClause;
    } else {
        text += QStringLiteral("CHECK ") + CItem.CheckClause;
    }
    return text;
}

void TSQLSvrTableScript::AddNoCheckStatement(TStringList& List, const TConstraint& CItem, const QString& TableName,
                                             const QString& Owner)
{
    const QString guard = DescribeIfExists(CItem.ConstraintName, false, 22, MapName(Owner, true));
    if (!guard.isEmpty()) {
        List.Add(guard);
    }
    List.Add(FormatInvariant(QStringLiteral("ALTER TABLE %s NOCHECK CONSTRAINT %s"), TableName,
                             QuoteName(CItem.ConstraintName)));
    AddGo(&List);
}

bool TSQLSvrTableScript::DescribeDropConstraint(TConstraint* CItem)
{
    if (!CItem || !Want_IndexConstraints(true)) {
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping Constraint %s"), CItem->ConstraintName), true);
    const QString table = ObjectScriptName(CItem->InTable);
    if (CItem->ConstraintType == ctCheck) {
        const QString owner = CItem->InTable ? MapName(CItem->InTable->Owner(), true) : QString();
        AddStr(DescribeIfExists(CItem->ConstraintName, false, 22, owner), teNo);
    } else {
        AddStr(DescribeIfExists(table, false, 1, CItem->ConstraintName), teNo);
    }
    AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s DROP CONSTRAINT %s"), table,
                           QuoteName(CItem->ConstraintName)),
           teGO);
    return true;
}

// ---------------------------------------------------------------------------
// Foreign keys

QString TSQLSvrTableScript::ForeignKeyText(TForeignKey& FItem, bool Guarded)
{
    const TBaseObject* holder = FItem.FKTable ? FItem.FKTable : dynamic_cast<const TBaseObject*>(FScriptObject);
    QString referenced;
    if (FItem.RefTable) {
        referenced = ObjectScriptName(FItem.RefTable);
    } else if (!FItem.RefTableName.isEmpty()) {
        referenced = OwnerQualifiedName(FItem.RefTableOwner, FItem.RefTableName);
    }
    if (!holder || referenced.isEmpty()) {
        return {};
    }
    QString text;
    if (Guarded) {
        text = WithBreak(DescribeIfExists(FItem.KeyName, true, 2, MapName(holder->Owner(), true)));
    }
    text += FormatInvariant(QStringLiteral("ALTER TABLE %s "), ObjectScriptName(holder));
    text += AddWithNoCheck(FItem.NotTrusted, FItem.Disabled, FItem.ForceTrusted, FOptions)
                ? QStringLiteral("WITH NOCHECK ADD ")
                : QStringLiteral("ADD ");
    if (Want_FKNames()) {
        text += FormatInvariant(QStringLiteral("CONSTRAINT %s "), QuoteName(FItem.KeyName));
    }
    const QString columns = KeyColumns(FItem);
    const QString references = KeyColumns(FItem.References());
    text += FormatInvariant(QStringLiteral("FOREIGN KEY (%s) REFERENCES %s (%s)"), columns, referenced, references);
    if (FItem.UpdateAction != raNone) {
        const QString action = ActionText(FItem.UpdateAction);
        if (!action.isEmpty()) {
            text += QStringLiteral(" ON UPDATE ") + action;
        }
    }
    if (FItem.DeleteAction != raNone) {
        const QString action = ActionText(FItem.DeleteAction);
        if (!action.isEmpty()) {
            text += QStringLiteral(" ON DELETE ") + action;
        }
    }
    const TBaseTableOptions* table = TableOptionsOf(FOptions);
    if (FItem.NotReplicatedFK && !TargetIsAzure() && !(table && table->IgnoreReplicationSettings)) {
        text += QStringLiteral(" NOT FOR REPLICATION");
    }
    return text;
}

bool TSQLSvrTableScript::DescribeFK(TForeignKey* FItem, bool DescriptOnly)
{
    CurrentSetMode = ttStd;
    if (!FItem) {
        return false;
    }
    if (DescriptOnly) {
        const QString text = ForeignKeyText(*FItem, false);
        if (text.isEmpty()) {
            return false;
        }
        AddStr(text, teNo);
        return true;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Foreign Key"), FItem->KeyName), false);
    const QString text = ForeignKeyText(*FItem, true);
    if (text.isEmpty()) {
        return false;
    }
    AddStr(text, teGO);
    if (FItem->Disabled) {
        const TBaseObject* holder =
            FItem->FKTable ? FItem->FKTable : dynamic_cast<const TBaseObject*>(FScriptObject);
        AddStr(DescribeIfExists(FItem->KeyName, false, 2, MapName(holder->Owner(), true)), teNo);
        AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s NOCHECK CONSTRAINT %s"), ObjectScriptName(holder),
                               QuoteName(FItem->KeyName)),
               teGO);
    }
    return true;
}

bool TSQLSvrTableScript::DescribeFKs()
{
    TSQLTable* table = Table();
    if (!table || IgnoringForeignKeys()) {
        return false;
    }
    const TBaseList* keys = table->ForeignKeys();
    if (GenScriptMode == gsmScripter) {
        for (int i = 0; keys && i < keys->Count(); ++i) {
            NewCreateScript(keys->ItemAs<TBasicObject>(i), table, tdCreateRefFK);
        }
        return true;
    }
    if (ShowHints && keys && keys->Count() > 0) {
        AddStr(QStringLiteral("-- Foreign Keys"), teNo);
    }
    for (int i = 0; keys && i < keys->Count(); ++i) {
        DescribeFK(keys->ItemAs<TForeignKey>(i), false);
    }
    return true;
}

bool TSQLSvrTableScript::DescribeDropFK(TForeignKey* FItem)
{
    if (!FItem || IgnoringForeignKeys()) {
        return false;
    }
    const TBaseObject* holder = FItem->FKTable ? FItem->FKTable : dynamic_cast<const TBaseObject*>(FScriptObject);
    if (!holder) {
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping Foreign Key %s"), FItem->KeyName), true);
    AddStr(DescribeIfExists(FItem->KeyName, false, 2, QString()), teNo);
    AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s DROP CONSTRAINT %s"), ObjectScriptName(holder),
                           QuoteName(FItem->KeyName)),
           teGO);
    return true;
}

bool TSQLSvrTableScript::DescribeDropFKs()
{
    TSQLTable* table = Table();
    const TBaseList* keys = table ? table->ForeignKeys() : nullptr;
    if (!table || IgnoringForeignKeys() || !keys || keys->Count() == 0) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Dropping Foreign Keys"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping Foreign Keys for %s"), ObjectPrintName(table)), true);
    for (int i = 0; i < keys->Count(); ++i) {
        DescribeDropFK(keys->ItemAs<TForeignKey>(i));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Indexes other than the primary key

bool TSQLSvrTableScript::DescribeIndexesWithoutPK()
{
    if (!FScriptObject || !Want_IndexConstraints(true)) {
        return false;
    }
    FIndexes.Clear();
    if (auto* table = dynamic_cast<TSQLTable*>(FScriptObject)) {
        const TBaseList* indexes = table->Indexes();
        const bool inlined = GenerateInlineConstraints;
        if (!inlined && ShowHints && indexes && indexes->Count() > 0) {
            FIndexes.Add(QStringLiteral("-- Indexes"));
        }
        for (int i = 0; indexes && i < indexes->Count(); ++i) {
            auto* index = indexes->ItemAs<TIndex>(i);
            if (!index) {
                continue;
            }
            if (!IgnoreClear) {
                FScript.Clear();
            }
            const QString text = DescribeIndex(index, table->Name(), table->Owner(), inlined, 2, false);
            if (!text.isEmpty()) {
                FIndexes.Add(TrimmedRight(text));
                if (!inlined) {
                    AddGo(&FIndexes);
                }
            }
            if (ShowExtended && Want_ExtProperties()) {
                if (TExtendedProperty* property = table->GetExtendedProperty(index->DisplayName())) {
                    DescribeExtendedProperty(property);
                    FIndexes.AddStrings(FScript);
                }
            }
        }
        return true;
    }
    if (auto* view = dynamic_cast<TSQLView*>(FScriptObject)) {
        const TBaseList* indexes = view->Indexes();
        if (ShowHints && indexes && indexes->Count() > 0) {
            FIndexes.Add(QStringLiteral("-- Indexes"));
        }
        for (int i = 0; indexes && i < indexes->Count(); ++i) {
            auto* index = indexes->ItemAs<TIndex>(i);
            FScript.Clear();
            const QString text = index ? DescribeIndex(index, view->Name(), view->Owner(), false, 0, false) : QString();
            if (!text.isEmpty()) {
                FIndexes.Add(TrimmedRight(text));
                AddGo(&FIndexes);
            }
        }
        return true;
    }
    return false;
}
