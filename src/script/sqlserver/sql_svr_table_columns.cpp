// The column changes of an existing SQL Server table at the 7.0/2000 level:
// added, altered, renamed and dropped columns, the move of a column off and
// back onto its user-defined type or XML schema collection, and the
// defaults and rules bound to columns.

#include "script/sqlserver/sql_svr_table_script.h"

#include "core/format_invariant.h"
#include "core/scoped_value.h"
#include "core/text_routines.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/column.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_tables.h"
#include "model/udt.h"
#include "model/sqlserver/sql_definitions.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/sqlserver/sql_svr_column_script.h"
#include "script/sqlserver/sql_svr_names.h"

#include <new>
#include <vector>

namespace {

const QString CRLF = QStringLiteral("\r\n");

const TBaseTableOptions* TableOptionsOf(const TOptions* Options)
{
    return Options ? Options->GetTableOptions() : nullptr;
}

bool IgnoringDefaults(const TOptions* Options)
{
    const TBaseTableOptions* table = TableOptionsOf(Options);
    return table && table->IgnoreDefaults;
}

bool IgnoringBindings(const TOptions* Options)
{
    const TBaseTableOptions* table = TableOptionsOf(Options);
    return table && table->IgnoreBindings;
}

// The server fills these columns itself, so adding them NOT NULL without a
// default cannot fail on existing rows.
bool NeedsDefaultToAdd(const TColumn& Column)
{
    return Column.DefaultValue.isEmpty() && !Column.Nullable &&
           Column.DataType.compare(QLatin1StringView("timestamp"), Qt::CaseInsensitive) != 0 && !Column.Computed &&
           !Column.Identity;
}

// The column of a binding procedure's argument: owner, table and column,
// each in brackets with "]" doubled, so no name can reach past its part.
QString BoundColumnName(const TColumn& Column)
{
    QString owner;
    QString table;
    if (Column.InTable) {
        owner = Column.InTable->Owner().trimmed();
        table = Column.InTable->Name();
    }
    const QString ownerPart = owner.isEmpty() ? QString() : SqlSvrBracketed(owner) + u'.';
    return ownerPart + SqlSvrBracketed(table) + u'.' + SqlSvrBracketed(Column.ColName());
}

// The modes the first Azure level refuses: row GUID, replication and
// sparse changes.
bool RefusedOnFirstAzure(int Mode)
{
    return (Mode >= 1 && Mode <= 4) || Mode == 10 || Mode == 20 || Mode == 100 || Mode == 200;
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers

TBaseObject* TSQLSvrTableScript::ColumnTable(TColumn* Column)
{
    if (Column && Column->InTable) {
        return Column->InTable;
    }
    return Table();
}

QString TSQLSvrTableScript::ColumnGuard(TColumn* Column)
{
    const QString table = ObjectScriptName(ColumnTable(Column));
    const TScriptOptions* script = FOptions ? FOptions->GetScriptOptions() : nullptr;
    if (script && script->ScriptColumnsIndividually) {
        return DescribeIfExists(table, false, 16, Column->ColName());
    }
    return DescribeIfExists(table, false, 0, QString());
}

QString TSQLSvrTableScript::AddedColumnText(TColumn* Column, QStringList& Bindings)
{
    const int before = FScript.Count();
    const QString text = DescribeColumn(Column);
    while (FScript.Count() > before) {
        Bindings << FScript[before];
        FScript.Delete(before);
    }
    return text;
}

void TSQLSvrTableScript::ColumnChangeFailed(const QString& Step, const TColumn* Column, const std::exception& Error)
{
    const QString name = Column ? Column->ColName() : QString();
    const QString table = Column && Column->InTable ? Column->InTable->DisplayName() : QString();
    AddAlert(esBad, QStringLiteral("Column Change Not Scripted"),
             FormatInvariant(QStringLiteral("%s of column %s in %s is not scripted: %s"), Step, name, table,
                             QString::fromUtf8(Error.what())),
             -1, name, false);
}

// ---------------------------------------------------------------------------
// Added, altered and dropped columns

bool TSQLSvrTableScript::DescribeColumnAdd(TBaseList* ColItems)
{
    if (!ColItems || ColItems->Count() == 0) {
        return false;
    }
    if (!ColItems->ItemAs<TColumn>(0)) {
        throw EScriptError("Scripting Add Column, the first item is not a column");
    }
    std::vector<TColumn*> columns;
    for (int i = 0; i < ColItems->Count(); ++i) {
        if (auto* column = ColItems->ItemAs<TColumn>(i)) {
            columns.push_back(column);
        }
    }
    AddStr(DescribeName(1, true) + QStringLiteral(" ADD"), teNo);
    QStringList bindings;
    for (size_t i = 0; i < columns.size(); ++i) {
        TColumn* column = columns[i];
        if (NeedsDefaultToAdd(*column)) {
            AddAlert(esBad, QStringLiteral("Not Null Col"),
                     FormatInvariant(QStringLiteral("Without a default the addition of %s into %s may fail"),
                                     column->ColName(), column->InTable ? column->InTable->Name() : QString()),
                     -1, column->ColName(), false);
        }
        const QString comma = i + 1 < columns.size() ? QStringLiteral(",") : QString();
        AddStr(FormatInvariant(QStringLiteral("%s %s%s"), ISpaces(), AddedColumnText(column, bindings), comma),
               teNo);
    }
    AddGo(nullptr);
    for (const QString& row : bindings) {
        FScript.Add(row);
    }
    return true;
}

bool TSQLSvrTableScript::DescribeColumnIndAdd(TColumn* ColItem)
{
    if (!ColItem) {
        return false;
    }
    const int guardRow = FScript.Count();
    AddStr(DescribeName(1, false) + QStringLiteral(" ADD"), teNo);
    if (NeedsDefaultToAdd(*ColItem)) {
        AddAlert(esBad, QStringLiteral("Not Null Col"),
                 FormatInvariant(QStringLiteral("Without a default the addition of %s into %s may fail"),
                                 ColItem->ColName(), ColItem->InTable ? ColItem->InTable->Name() : QString()),
                 -1, ColItem->ColName(), false);
    }
    QStringList bindings;
    AddStr(FormatInvariant(QStringLiteral("%s %s"), ISpaces(), AddedColumnText(ColItem, bindings)), teNo);
    // The column's own name is tested as one name, commas and all: a
    // column called "a,b" is no list of two columns.
    const QString guard = DescribeIfExists(ObjectScriptName(ColumnTable(ColItem)), true, 16, ColItem->ColName());
    if (!guard.isEmpty()) {
        const QStringList rows = guard.split(CRLF);
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            FScript.Insert(guardRow, rows[i]);
        }
    }
    AddGo(nullptr);
    for (const QString& row : bindings) {
        FScript.Add(row);
    }
    return true;
}

bool TSQLSvrTableScript::DescribeColumnAlter(TColumn* ColItem, int Mode, const QString& NewName)
{
    if (!ColItem) {
        return false;
    }
    if (GenScriptAs == 2006 && RefusedOnFirstAzure(Mode)) {
        return false;
    }
    if (Mode == 300) {
        // sp_rename reads its first argument as a qualified name: the
        // column goes in brackets, the new name is taken as it is.
        AddStr(FormatInvariant(QStringLiteral("exec sp_rename %s, %s, N'COLUMN'"),
                               Literal(ObjectScriptName(ColumnTable(ColItem)) + u'.' +
                                       SqlSvrBracketed(ColItem->ColName())),
                               Literal(NewName)),
               teGO);
        return true;
    }
    // A mode without a statement writes nothing: a bare ALTER TABLE row
    // would run into whatever statement follows it.
    const QString change = ColumnChangeText(ColItem, Mode);
    if (change.isEmpty()) {
        return false;
    }
    const QString guard = ColumnGuard(ColItem);
    if (!guard.isEmpty()) {
        AddStr(guard, teNo);
    }
    FScript.Add(DescribeName(1, false));
    AddStr(FormatInvariant(QStringLiteral("%s ALTER COLUMN %s"), ISpaces(), change), teGO);
    return true;
}

QString TSQLSvrTableScript::ColumnChangeText(TColumn* ColItem, int Mode)
{
    const QString column = QuoteName(ColItem->ColName());
    auto change = [&column](const char* Change) { return column + u' ' + QString::fromLatin1(Change); };
    switch (Mode) {
    case 0: {
        TSQLSvrColumnScript child(FSchema, FTargetSchema, ColItem, FMapList, FScriptMgr);
        child.SetOptions(FOptions);
        child.SetItems(*this);
        return child.DescribeAsAlter();
    }
    case 1:
        return change("ADD ROWGUIDCOL");
    case 2:
        return change("DROP ROWGUIDCOL");
    case 10:
        return change("ADD NOT FOR REPLICATION");
    case 20:
        return change("DROP NOT FOR REPLICATION");
    case 100:
        return change("ADD SPARSE");
    case 200:
        return change("DROP SPARSE");
    case 400:
        return change("DROP MASKED");
    case 500: {
        const auto* masked = dynamic_cast<const TSQL2008Column*>(ColItem);
        if (masked && !masked->MaskFunction.isEmpty()) {
            return FormatInvariant(QStringLiteral("%s ADD MASKED WITH (FUNCTION=%s)"), column,
                                   Literal(masked->MaskFunction));
        }
        return change("ADD MASKED");
    }
    default:
        return {};
    }
}

bool TSQLSvrTableScript::DescribeColumnDrop(TColumn* ColItem)
{
    if (!ColItem) {
        return true;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping Column %s"), ColItem->ColName()), true);
    const QString guard = ColumnGuard(ColItem);
    if (!guard.isEmpty()) {
        AddStr(guard, teNo);
    }
    AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s DROP COLUMN %s"), ObjectScriptName(ColumnTable(ColItem)),
                           QuoteName(ColItem->ColName())),
           teGO);
    return true;
}

// ---------------------------------------------------------------------------
// User-defined types and XML schema collections

namespace {

// The column as ALTER COLUMN takes it: the attributes that only CREATE
// and ADD accept (IDENTITY, ROWGUIDCOL, NOT FOR REPLICATION) left out.
QString AlteredColumnText(TSQLSvrColumnScript& Child, bool ForceWithBaseType)
{
    QString name = Child.DescribeColName(false);
    qsizetype start = 0;
    while (start < name.size() && name[start].isSpace()) {
        ++start;
    }
    return name.mid(start) + Child.DescribeDataType(ForceWithBaseType) + Child.DescribeAdditional(false, true);
}

} // namespace

bool TSQLSvrTableScript::DescribeAlterDataType(TColumn* CItem, bool AsCreate)
{
    if (!CItem) {
        return false;
    }
    try {
        std::unique_ptr<TSQLSvrColumnScript> child = NewColumnScript(CItem);
        child->SetOptions(FOptions);
        child->SetItems(*this);
        if (CItem->UDTType < 0) {
            return true;
        }
        const QString typeName = CItem->UDT ? ObjectPrintName(CItem->UDT) : CItem->DataType;
        const QString text = AlteredColumnText(*child, !AsCreate);
        const QString table = ObjectScriptName(ColumnTable(CItem));
        DoShowPrint(FormatInvariant(QStringLiteral("Convert UDT Data Type %s"), typeName), true);
        const QString guard = DescribeIfExists(table, false, 0, QString());
        if (!guard.isEmpty()) {
            AddStr(guard, teNo);
        }
        AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s ALTER COLUMN %s"), table, text), teGO);
        if (AsCreate) {
            child->DescribeLegacyDefault(true);
            AddAllStrs(*child, true, true);
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        ColumnChangeFailed(QStringLiteral("The type change"), CItem, error);
        return false;
    }
}

bool TSQLSvrTableScript::DescribeAlterXMLCollection(TColumn* CItem, TXMLSchemaCollection* XML, bool AsCreate)
{
    // Every column class that can carry a collection is handled: the
    // loaded schemas give collections to the 2005-level and Azure columns.
    auto* column = dynamic_cast<TSQLColumn*>(CItem);
    if (!column) {
        return false;
    }
    try {
        std::unique_ptr<TSQLSvrColumnScript> child = NewColumnScript(column);
        child->SetOptions(FOptions);
        child->SetItems(*this);
        if (column->CollectionID == 0) {
            return true;
        }
        const QString collection =
            XML ? ObjectPrintName(XML) : column->CollectionOwner + u'.' + column->CollectionName;
        QString text;
        if (AsCreate) {
            text = AlteredColumnText(*child, false) + u' ';
        } else {
            TScopedValue<int> unbound(column->CollectionID, 0);
            text = AlteredColumnText(*child, false);
        }
        const QString table = ObjectScriptName(ColumnTable(column));
        DoShowPrint(FormatInvariant(AsCreate ? QStringLiteral("Rebind XML Collection %s")
                                             : QStringLiteral("Unbind XML Collection %s"),
                                    collection),
                    true);
        const QString guard = DescribeIfExists(table, false, 0, QString());
        if (!guard.isEmpty()) {
            AddStr(guard, teNo);
        }
        AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s ALTER COLUMN %s"), table, text), teGO);
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        ColumnChangeFailed(QStringLiteral("The XML schema collection change"), CItem, error);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Defaults and rules

bool TSQLSvrTableScript::DescribeDefault(TColumn* ColItem)
{
    if (!ColItem) {
        return false;
    }
    if (IgnoringDefaults(FOptions)) {
        return true;
    }
    TSQLSvrColumnScript child(FSchema, FTargetSchema, ColItem, FMapList, FScriptMgr);
    child.SetItems(*this);
    child.DescribeDefault(2);
    child.DescribeRule();
    AddAllStrs(child, true, false);
    return true;
}

bool TSQLSvrTableScript::DescribeRule(TColumn* CItem)
{
    if (!CItem) {
        return false;
    }
    try {
        TSQLSvrColumnScript child(FSchema, FTargetSchema, CItem, FMapList, FScriptMgr);
        child.SetItems(*this);
        if (!CItem->RuleName.isEmpty() && !IgnoringBindings(FOptions) && !TargetIsAzure()) {
            child.DescribeRule();
        }
        AddAllStrs(child, true, false);
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        ColumnChangeFailed(QStringLiteral("The rule binding"), CItem, error);
        return false;
    }
}

bool TSQLSvrTableScript::DescribeDropDefault(TColumn* CItem, bool UnbindOnly)
{
    if (!CItem) {
        return false;
    }
    try {
        const QString name = CItem->ForceDefaultName();
        if (CItem->DefaultValue.startsWith(u'[')) {
            if (!TargetIsAzure()) {
                const QString statement =
                    QStringLiteral("exec sp_unbindefault ") + Literal(BoundColumnName(*CItem));
                DoShowPrint(FormatInvariant(QStringLiteral("Dropping Default binding from %s"), name), true);
                AddStr(statement, teGO);
            }
            return true;
        }
        if (!name.isEmpty() && !UnbindOnly) {
            const QString statement = FormatInvariant(QStringLiteral("ALTER TABLE %s DROP CONSTRAINT %s"),
                                                      ObjectScriptName(ColumnTable(CItem)), QuoteName(name));
            const QString guard = DescribeIfExists(name, false, 2, QString());
            DoShowPrint(FormatInvariant(QStringLiteral("Dropping Default Constraint %s"), name), true);
            if (!guard.isEmpty()) {
                AddStr(guard, teNo);
            }
            AddStr(statement, teGO);
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        ColumnChangeFailed(QStringLiteral("The drop of the default"), CItem, error);
        return false;
    }
}

bool TSQLSvrTableScript::DescribeDropRule(TColumn* CItem)
{
    if (!CItem) {
        return false;
    }
    try {
        if (!CItem->RuleName.isEmpty() && !IgnoringBindings(FOptions) && !TargetIsAzure()) {
            const QString statement = QStringLiteral("exec sp_unbindrule ") + Literal(BoundColumnName(*CItem));
            DoShowPrint(FormatInvariant(QStringLiteral("Dropping Rule binding from %s"), CItem->RuleName), true);
            AddStr(statement, teGO);
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        ColumnChangeFailed(QStringLiteral("The drop of the rule binding"), CItem, error);
        return false;
    }
}

bool TSQLSvrTableScript::DefaultNeedsToBeUnbound()
{
    TSQLTable* table = Table();
    const auto* schema = dynamic_cast<const TBaseSchema*>(FSchema);
    const TBaseList* types = schema ? schema->UDTs() : nullptr;
    if (!table || !table->Columns() || !types) {
        return false;
    }
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    const bool lower = !compare || compare->IgnoreObjectNameCase;
    bool result = false;
    for (int i = 0; i < table->Columns()->Count(); ++i) {
        auto* column = table->Columns()->ItemAs<TColumn>(i);
        if (!column || column->UDTType < 0) {
            continue;
        }
        try {
            const bool owned = IsSqlSvr2005LevelColumn(column);
            auto key = [owned, lower](const QString& Owner, const QString& Name) {
                const QString prefix = owned ? SqlSvrBracketed(Owner) + u'.' : QString();
                return LowerCaseIf(prefix + SqlSvrBracketed(Name), lower);
            };
            const QString columnKey = key(column->UDTOwner, column->DataType);
            for (int t = 0; t < types->Count(); ++t) {
                const auto* type = types->ItemAs<TUDT>(t);
                if (!type || key(type->Owner(), type->Name()) != columnKey) {
                    continue;
                }
                if (!TargetIsAzure()) {
                    AddStr(QStringLiteral("exec sp_unbindefault ") + Literal(BoundColumnName(*column)), teGO, ttPre);
                    result = true;
                }
                break;
            }
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& error) {
            ColumnChangeFailed(QStringLiteral("The unbinding of the type's default"), column, error);
        }
    }
    return result;
}
