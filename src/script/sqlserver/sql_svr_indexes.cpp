// Indexes, primary keys and statistics of tables and views: their create
// text with options and storage, the disabled form, the lists of a table's
// indexes inline and on their own, and their drops.

#include "script/sqlserver/sql_svr_script.h"

#include "core/format_invariant.h"
#include "core/scoped_value.h"
#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/constraint_col.h"
#include "model/index.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"
#include "model/sqlserver/table_partition.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_svr_names.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

const TBaseTableOptions* TableOptionsOf(const TOptions* Options)
{
    return Options ? Options->GetTableOptions() : nullptr;
}

bool IgnoringStatistics(const TOptions* Options)
{
    const TBaseTableOptions* table = TableOptionsOf(Options);
    return table && table->IgnoreStatistics;
}

bool IgnoringNoRecompute(const TOptions* Options)
{
    const TBaseTableOptions* table = TableOptionsOf(Options);
    return table && table->IgnoreSTATISTICS__NORECOMPUTE;
}

bool IgnoringFileGroups(const TOptions* Options)
{
    const TBaseTableOptions* table = TableOptionsOf(Options);
    return table && table->IgnoreFileGroups;
}

const TBaseList* PartitionsOf(const TBasicObject* Object)
{
    if (const auto* table = dynamic_cast<const TSQL2008Table*>(Object)) {
        return table->Partitions();
    }
    if (const auto* index = dynamic_cast<const TSQL2008Index*>(Object)) {
        return index->Partitions();
    }
    if (const auto* constraint = dynamic_cast<const TSQL2008Constraint*>(Object)) {
        return constraint->Partitions();
    }
    return nullptr;
}

bool IsMemoryOptimised(const TBasicObject* Table)
{
    const auto* table = dynamic_cast<const TSQL2008Table*>(Table);
    return table && table->IsMemoryOpt;
}

} // namespace

// ---------------------------------------------------------------------------
// One index

QString TSQLSvrScript::DescribeIndex(TIndex* IItem, const QString& SourceName, const QString& SourceOwner,
                                     bool ForceInline, int PKMode, bool /*NoNames*/)
{
    if (!IItem) {
        return {};
    }
    if (!ForceInline) {
        ForceInline = GenerateInlineConstraints;
    }
    if ((IItem->Statistic && IgnoringStatistics(FOptions)) || !Want_IndexConstraints(true)) {
        return {};
    }
    QString result;
    if (IItem->IndexType == itPrimary && (PKMode == 0 || PKMode == 1)) {
        result = PrimaryKeyText(IItem, SourceName, SourceOwner, ForceInline);
    } else if (IItem->IndexType == itIndex && (PKMode == 0 || PKMode == 2) && !Want_PK_Only()) {
        result = IndexText(IItem, SourceName, SourceOwner);
    }
    if (!ForceInline && IItem->Disabled) {
        if (!result.isEmpty() && WithGO) {
            result += CRLF + QStringLiteral("GO") + NoExecStr();
        }
        result += CRLF + DescribeDisabledIndex(IItem, SourceName, SourceOwner, ForceInline, false);
    }
    return result;
}

QString TSQLSvrScript::PrimaryKeyText(TIndex* IItem, const QString& SourceName, const QString& SourceOwner,
                                      bool ForceInline)
{
    const QString table = OwnerQualifiedName(SourceOwner, SourceName);
    QString result;
    if (ForceInline) {
        // An inline key stands inside CREATE TABLE: no test of its own.
        result = ISpaces();
    } else {
        result = DescribeIfExists(table, true, 1, IItem->IndexName());
        if (!result.isEmpty()) {
            result += CRLF;
        }
        result += FormatInvariant(QStringLiteral("ALTER TABLE %s ADD "), table);
    }
    if (Want_IndConsNames()) {
        result += FormatInvariant(QStringLiteral("CONSTRAINT %s "), QuoteName(IItem->IndexName()));
    }
    result += IItem->IsClustered ? QStringLiteral("PRIMARY KEY CLUSTERED ")
                                 : QStringLiteral("PRIMARY KEY NONCLUSTERED ");
    result += u'(' + KeyColumns(*IItem) + QStringLiteral(") ");
    return result + IndexOptions(IItem, true, true);
}

QString TSQLSvrScript::IndexText(TIndex* IItem, const QString& SourceName, const QString& SourceOwner)
{
    const QString table = OwnerQualifiedName(SourceOwner, SourceName);
    QString result = DescribeIfExists(table, true, IItem->Statistic ? 23 : 1, IItem->IndexName());
    if (!result.isEmpty()) {
        result += CRLF;
    }
    result += QStringLiteral("CREATE ");
    if (IItem->Statistic) {
        result += QStringLiteral("STATISTICS ");
    } else {
        if (IItem->IsUnique) {
            result += QStringLiteral("UNIQUE ");
        }
        result += IItem->IsClustered ? QStringLiteral("CLUSTERED ") : QStringLiteral("NONCLUSTERED ");
        result += QStringLiteral("INDEX ");
    }
    if (Want_IndConsNames()) {
        QString name = IItem->IndexName();
        if (FUseTempName) {
            name = NewTempConstraint(table, name, 1);
        }
        result += FormatInvariant(QStringLiteral("%s ON %s "), QuoteName(name), table);
    } else {
        result += FormatInvariant(QStringLiteral("ON %s "), table);
    }
    const QString columns = KeyColumns(*IItem);
    if (columns.isEmpty()) {
        return result;
    }
    result += u'(' + columns + QStringLiteral(") ");
    const auto* index2005 = dynamic_cast<const TSQL2005Index*>(IItem);
    if (!IItem->Statistic && index2005) {
        if (index2005->Included() && index2005->Included()->Count() > 0 && GenScriptAs != 2000) {
            const QString included = index2005->DisplayIncColumns();
            RefuseBatchBreak(included);
            result += QStringLiteral("INCLUDE (") + included + QStringLiteral(") ");
        }
        return result + IndexOptions(IItem, true, true);
    }
    if (IItem->NoRecompute && !IgnoringNoRecompute(FOptions)) {
        result += QStringLiteral("WITH NORECOMPUTE ");
    }
    return result;
}

void TSQLSvrScript::AddWithOption(QString& List, const QString& Option) const
{
    if (List.isEmpty()) {
        List = GenScriptAs == 2000 ? QStringLiteral("WITH ") : QStringLiteral("WITH (");
    } else {
        List += QStringLiteral(", ");
    }
    List += Option;
}

QString TSQLSvrScript::IndexOptions(const TIndex* IItem, bool AllowCompression, bool AllowStorage) const
{
    const TBaseTableOptions* table = TableOptionsOf(FOptions);
    const auto* index2005 = dynamic_cast<const TSQL2005Index*>(IItem);
    // Inside WITH (...) the switches need their "= ON"; the bare 2000 form
    // stands only in the list without parentheses.
    const bool bare = GenScriptAs == 2000;
    QString options;
    if (!(table && table->IgnoreFillFactors)) {
        if (IItem->PadIndex && !IItem->IsPK() && GenScriptAs != 2006) {
            AddWithOption(options, bare ? QStringLiteral("PAD_INDEX") : QStringLiteral("PAD_INDEX = ON"));
        }
        if (IItem->FillFactor != 0 && GenScriptAs != 2006) {
            AddWithOption(options, FormatInvariant(QStringLiteral("FILLFACTOR = %d"), IItem->FillFactor));
        }
    }
    // A 2000 primary key is a constraint: it takes WITH FILLFACTOR = n alone.
    const bool fillFactorOnly = bare && IItem->IsPK();
    if (IItem->NoRecompute && !IgnoringNoRecompute(FOptions) && !fillFactorOnly) {
        AddWithOption(options, bare ? QStringLiteral("STATISTICS_NORECOMPUTE ")
                                    : QStringLiteral("STATISTICS_NORECOMPUTE = ON"));
    }
    if (IItem->IgnoreDupKey && !fillFactorOnly) {
        AddWithOption(options, bare ? QStringLiteral("IGNORE_DUP_KEY ") : QStringLiteral("IGNORE_DUP_KEY = ON"));
    }
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    const auto* sqlCompare = dynamic_cast<const TSQLSvrCompareOptions*>(compare);
    if (!(sqlCompare && sqlCompare->IgnorePageLock_andRowLock) && index2005 && GenScriptAs != 2000) {
        if (!index2005->AllowRowLocks) {
            AddWithOption(options, QStringLiteral("ALLOW_ROW_LOCKS = OFF"));
        }
        if (!index2005->AllowPageLocks) {
            AddWithOption(options, QStringLiteral("ALLOW_PAGE_LOCKS = OFF"));
        }
    }
    if (AllowCompression && !(table && table->IgnoreDataCompression) && GenScriptAs != 2000 &&
        GenScriptAs != 2005 && GenScriptAs != 2006) {
        const QString compression = DescribeDataCompression(IItem);
        if (!compression.isEmpty()) {
            AddWithOption(options, compression);
        }
    }
    QString result;
    if (!options.isEmpty()) {
        result = options + (GenScriptAs == 2000 ? QString() : QStringLiteral(") "));
    }
    if (AllowStorage && GenScriptAs != 2006 && index2005 && !GenerateInlineConstraints &&
        !IgnoringFileGroups(FOptions) && !IItem->IndexGroup().isEmpty()) {
        // The 2000 option list has no closing text: the clause needs its
        // own blank after it.
        if (!result.isEmpty() && !result.endsWith(u' ')) {
            result += u' ';
        }
        if (!index2005->PartitionCol.isEmpty() && GenScriptAs != 2000) {
            result += FormatInvariant(QStringLiteral("ON %s (%s) "), QuoteName(IItem->IndexGroup()),
                                      QuoteName(index2005->PartitionCol));
        } else {
            result += FormatInvariant(QStringLiteral("ON %s "), QuoteName(IItem->IndexGroup()));
        }
    }
    return result;
}

QString TSQLSvrScript::KeyColumns(const TConstraintObject& Key) const
{
    return KeyColumns(Key.Columns());
}

QString TSQLSvrScript::KeyColumns(const TBaseList* Columns) const
{
    QStringList names;
    for (int i = 0; Columns && i < Columns->Count(); ++i) {
        const auto* column = Columns->ItemAs<TConstraintCol>(i);
        if (!column || column->ColName().isEmpty()) {
            continue;
        }
        RefuseBatchBreak(column->ColName());
        names << SqlSvrBracketed(column->ColName()) +
                     (column->SortDir == sdDesc ? QStringLiteral(" DESC") : QString());
    }
    return names.join(QStringLiteral(", "));
}

QString TSQLSvrScript::DataCompressionText(TDataCompression Value)
{
    switch (Value) {
    case dcNone:
        return QStringLiteral("NONE");
    case dcRow:
        return QStringLiteral("ROW");
    case dcPage:
        return QStringLiteral("PAGE");
    case dcColStore:
        return QStringLiteral("COLUMNSTORE");
    case dcColStoreAchive:
        return QStringLiteral("COLUMNSTORE_ARCHIVE");
    }
    return {};
}

QString TSQLSvrScript::DescribeDataCompression(const TBasicObject* Object) const
{
    if (GenScriptAs < 2008) {
        return {};
    }
    const auto* table = FOptions ? dynamic_cast<const TCustomSQLSvrTableOptions*>(FOptions->GetTableOptions())
                                 : nullptr;
    if (table && table->IgnoreDataCompression) {
        return {};
    }
    const TBaseList* partitions = PartitionsOf(Object);
    if (!partitions || partitions->Count() == 0) {
        return {};
    }
    const bool ignoreGroups = IgnoringFileGroups(FOptions);
    QString result;
    for (int i = 0; i < partitions->Count(); ++i) {
        const auto* partition = partitions->ItemAs<TSQLTablePartition>(i);
        if (ignoreGroups && (i > 0 || !partition || partition->Partition != 0)) {
            break;
        }
        if (!partition || (partition->Compression != dcRow && partition->Compression != dcPage)) {
            continue;
        }
        if (!result.isEmpty()) {
            result += QStringLiteral(", ");
        }
        result += QStringLiteral("DATA_COMPRESSION = ") + DataCompressionText(partition->Compression);
        if (!ignoreGroups && partitions->Count() > 1 && partition->Partition >= 0) {
            result += FormatInvariant(QStringLiteral(" ON PARTITIONS (%d)"), partition->Partition);
        }
    }
    return result;
}

QString TSQLSvrScript::DescribeDisabledIndex(TIndex* IItem, const QString& SourceName, const QString& SourceOwner,
                                             bool /*ForceInline*/, bool /*DescriptOnly*/)
{
    if (!IItem || !Want_IndexConstraints(true)) {
        return {};
    }
    const QString table = OwnerQualifiedName(SourceOwner, SourceName);
    QString result = QStringLiteral("ALTER INDEX ");
    if (Want_IndConsNames()) {
        result += FormatInvariant(QStringLiteral("%s ON %s "), QuoteName(IItem->IndexName()), table);
    } else {
        result += FormatInvariant(QStringLiteral("ON %s "), table);
    }
    return result + QStringLiteral("DISABLE");
}

// ---------------------------------------------------------------------------
// All indexes of an object

QStringList TSQLSvrScript::IndexTexts(const TBaseTable& Table, bool ForceInline, int PKMode, bool PKOnly)
{
    QStringList texts;
    const TBaseList* indexes = Table.Indexes();
    for (int i = 0; indexes && i < indexes->Count(); ++i) {
        auto* index = indexes->ItemAs<TIndex>(i);
        if (!index || (PKOnly && !index->IsPK())) {
            continue;
        }
        const QString text = DescribeIndex(index, Table.Name(), Table.Owner(), ForceInline, PKMode, false);
        if (!text.isEmpty()) {
            texts.append(TrimmedRight(text));
        }
    }
    return texts;
}

bool TSQLSvrScript::DescribeIndexes()
{
    auto* object = dynamic_cast<TBaseObject*>(FScriptObject);
    if (!object || !Want_IndexConstraints(true)) {
        return false;
    }
    FIndexes.Clear();
    QString hint;
    if (auto* table = dynamic_cast<TSQLTable*>(object)) {
        for (const QString& text : IndexTexts(*table, GenerateInlineConstraints, 0, Want_PK_Only())) {
            FIndexes.Add(text);
            AddGo(&FIndexes);
        }
        hint = QStringLiteral("-- Primary Key and Indexes");
    } else if (auto* view = dynamic_cast<TSQLView*>(object)) {
        if (Want_PK_Only()) {
            return false;
        }
        const TBaseList* indexes = view->Indexes();
        for (int i = 0; indexes && i < indexes->Count(); ++i) {
            auto* index = indexes->ItemAs<TIndex>(i);
            const QString text = index ? DescribeIndex(index, view->Name(), view->Owner(), false, 0, false) : QString();
            if (!text.isEmpty()) {
                FIndexes.Add(TrimmedRight(text));
                AddGo(&FIndexes);
            }
        }
        hint = QStringLiteral("-- View Indexes");
    } else {
        return false;
    }
    if (FIndexes.Count() > 0 && ShowHints) {
        FIndexes.Insert(0, hint);
    }
    return true;
}

bool TSQLSvrScript::DescribeInlineIndexes()
{
    auto* object = dynamic_cast<TBaseObject*>(FScriptObject);
    if (!object || !Want_IndexConstraints(true)) {
        return false;
    }
    GenerateInlineConstraints = true;
    auto* table = dynamic_cast<TSQLTable*>(object);
    if (!table) {
        return true;
    }
    const int mode = IsMemoryOptimised(table) ? 4 : 1;
    for (const QString& text : IndexTexts(*table, true, mode, Want_PK_Only())) {
        if (FScript.Count() > 0) {
            const int last = FScript.Count() - 1;
            FScript.Put(last, FScript[last] + u',');
        }
        FScript.Add(text);
    }
    return true;
}

bool TSQLSvrScript::DescribeNonInlineIndexes()
{
    FIndexes.Clear();
    auto* object = dynamic_cast<TBaseObject*>(FScriptObject);
    if (!object || !Want_IndexConstraints(true)) {
        return false;
    }
    GenerateInlineConstraints = false;
    auto* table = dynamic_cast<TSQLTable*>(object);
    if (!table) {
        return true;
    }
    const int mode = IsMemoryOptimised(table) ? 3 : 2;
    for (const QString& text : IndexTexts(*table, false, mode, Want_PK_Only())) {
        FIndexes.Add(text);
        AddGo(&FIndexes);
    }
    return true;
}

bool TSQLSvrScript::DescribeMemIndex(TIndex* /*Index*/, bool /*AsAlter*/)
{
    return true;
}

// ---------------------------------------------------------------------------
// Drops

bool TSQLSvrScript::DescribeDropIndex(TIndex* CITem)
{
    if (!CITem || !Want_IndexConstraints(true)) {
        return false;
    }
    const TScopedValue withOwner(FOverrideNoOwner, true);
    const TBaseObject* tableObject = CITem->InTableView;
    const QString table = ObjectScriptName(tableObject);
    const QString print = ObjectPrintName(tableObject);
    const QString index = QuoteName(CITem->IndexName());
    if (CITem->IndexType == itPrimary) {
        DoShowPrint(FormatInvariant(QStringLiteral("Dropping Constraint %s from %s"), CITem->IndexName(), print), true);
        AddStr(DescribeIfExists(table, false, 1, CITem->IndexName()), teNo);
        AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s DROP CONSTRAINT %s"), table, index), teGO);
        return true;
    }
    if (Want_PK_Only()) {
        return true;
    }
    if (CITem->Statistic) {
        if (IgnoringStatistics(FOptions)) {
            return true;
        }
        DoShowPrint(FormatInvariant(QStringLiteral("Dropping Statistic %s from %s"), CITem->IndexName(), print), true);
        AddStr(DescribeIfExists(table, false, 23, CITem->IndexName()), teNo);
        AddStr(FormatInvariant(QStringLiteral("DROP STATISTICS %s.%s"), table, index), teGO);
        return true;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping Index %s from %s"), CITem->IndexName(), print), true);
    AddStr(DescribeIfExists(table, false, 1, CITem->IndexName()), teNo);
    if (IsMemoryOptimised(tableObject)) {
        AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s DROP INDEX %s"), table, index), teGO);
        // Memory-optimised tables cannot be changed inside a transaction.
        if (FScriptMgr) {
            FScriptMgr->StopTransaction = true;
        }
        SetIsMemType(IsMemType() + 1);
    } else if (GenScriptAs > 0 && GenScriptAs < 2005) {
        // SQL Server 2000 and earlier know only the table.index form; the
        // ON form came with 2005.
        AddStr(FormatInvariant(QStringLiteral("DROP INDEX %s.%s"), table, index), teGO);
    } else {
        AddStr(FormatInvariant(QStringLiteral("DROP INDEX %s ON %s"), index, table), teGO);
    }
    return true;
}

bool TSQLSvrScript::DescribeDropPK(TBaseTable* Item)
{
    const TBaseList* indexes = Item ? Item->Indexes() : nullptr;
    for (int i = 0; indexes && i < indexes->Count(); ++i) {
        auto* index = indexes->ItemAs<TIndex>(i);
        if (index && index->IsPK()) {
            DescribeDropIndex(index);
        }
    }
    return false;
}

bool TSQLSvrScript::DescribeIndexVersioning(TIndex* CITem, bool SwitchOn)
{
    const auto* table = CITem ? dynamic_cast<const TSQL2008Table*>(CITem->InTableView) : nullptr;
    if (!table || CITem->IndexType != itPrimary || table->TemporalType != 2) {
        return false;
    }
    const QString state = SwitchOn ? QStringLiteral("ON") : QStringLiteral("OFF");
    DoShowPrint(FormatInvariant(QStringLiteral("Changing Versioning on %s to %s"), ObjectPrintName(table), state),
                true);
    AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s SET (SYSTEM_VERSIONING = %s)"), ObjectScriptName(table),
                           state),
           teGO);
    return false;
}
