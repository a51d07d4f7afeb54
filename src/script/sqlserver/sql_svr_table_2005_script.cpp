// The SQL Server table script of 2005 and every later level: the create
// with its end clauses, the 2005 columns, column changes, full-text work
// and dependencies.

#include "script/sqlserver/sql_svr_table_script.h"

#include "core/format_invariant.h"
#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/column.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_svr_2005_definitions.h"
#include "script/sqlserver/sql_svr_column_script.h"
#include "script/sqlserver/sql_svr_names.h"

namespace {

const TBaseTableOptions* TableOptionsOf(const TOptions* Options)
{
    return Options ? Options->GetTableOptions() : nullptr;
}

bool IgnoringFileGroups(const TOptions* Options)
{
    const TBaseTableOptions* table = TableOptionsOf(Options);
    return table && table->IgnoreFileGroups;
}

// A column the server makes for a graph table; never written.
bool IsGraphColumn(const TBasicObject* Column)
{
    const auto* column = dynamic_cast<const TSQL2008Column*>(Column);
    return column && column->GraphType > 0;
}

bool IsMemoryOptimised(const TBasicObject* Table)
{
    const auto* table = dynamic_cast<const TSQL2008Table*>(Table);
    return table && table->IsMemoryOpt;
}

// The durability stands bare in the statement, so only a keyword may; a
// table loaded without one takes the server's default by leaving it out.
QString MemoryOption(const QString& Durability)
{
    if (Durability.isEmpty()) {
        return QStringLiteral("MEMORY_OPTIMIZED = ON");
    }
    for (QChar c : Durability) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_')) {
            throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the durability \"%s\": it is no "
                                                              "durability keyword"),
                                               Durability)
                                   .toStdString());
        }
    }
    return QStringLiteral("MEMORY_OPTIMIZED = ON, DURABILITY = ") + Durability;
}

} // namespace

// ---------------------------------------------------------------------------
// Create

bool TSQLSvr2005TableScript::WritesInline(const TSQLTable& Table) const
{
    if (TargetIsAzure()) {
        return true;
    }
    const auto* table = dynamic_cast<const TSQL2008Table*>(&Table);
    return table && (table->IsMemoryOpt || table->TemporalType == 2 || table->HasFileStream());
}

bool TSQLSvr2005TableScript::Describe()
{
    ClearAllScript();
    TSQLTable* table = Table();
    if (!table) {
        return false;
    }
    if (dynamic_cast<TSQLFileTable*>(table)) {
        return DescribeFileTable();
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Table Structure"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s table"), ObjectPrintName(table)), false);
    AddStr(DescribeName(table->HasColumns() ? 0 : 4, true), teNo);
    DescribeCols(table, false);
    DescribePeriod();
    const bool inlined = WritesInline(*table);
    if (inlined) {
        DescribeInlineIndexes();
        DescribeNeededInlineConstraints();
    }
    DescribeTableEnd();
    // What the table end decided about transactions stands for the whole
    // create: the steps below must not change it.
    const bool stopTransaction = FScriptMgr && FScriptMgr->StopTransaction;
    DescribeTableProperties(false);
    if (inlined) {
        DescribeNonInlineIndexes();
        AddStrs(FIndexes, teNone);
    } else {
        GenerateInlineConstraints = false;
        if (DescribeIndexes()) {
            AddStrs(FIndexes, teNone);
        }
        FConstraints.Clear();
        if (DescribeConstraints()) {
            AddStrs(FConstraints, teNone);
        }
    }
    FConstraints.Clear();
    if (GenScriptMode == gsmScripter) {
        if (GenScriptAs != 2006) {
            DescribeChangeTracking(false, false);
        }
        for (TDescription action : {tdCreateChecks, tdCreateTriggers, tdCreateExtProps, tdCreatePerms}) {
            NewCreateScript(table, nullptr, action);
        }
    } else {
        if (DescribeCheckConstraints()) {
            AddStrs(FConstraints, teNone);
        }
        if (GenScriptAs != 2006) {
            DescribeChangeTracking(false, false);
        }
        DescribeFKs();
        GenEmbeddedTrigger(table);
        if (ShowExtended && Want_ExtProperties()) {
            DescribeExtendedProp();
        }
        if (ShowProperties) {
            DescribePermissions();
        }
    }
    DescribeFTIWithDepend();
    if (FScriptMgr) {
        FScriptMgr->StopTransaction = stopTransaction;
    }
    return true;
}

bool TSQLSvr2005TableScript::HasTextImageColumns(const TSQLTable& Table)
{
    static const QString typeTexts = QStringLiteral(",ntext,text,nvarchar (max),varchar (max),varbinary (max),,xml,");
    static const QString baseTypes = QStringLiteral(",binary,image,varbinary,ntext,nvarchar,text,varchar,xml,");
    static const QString sized = QStringLiteral(",varbinary,nvarchar,varchar,");
    const TBaseList* columns = Table.Columns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        const auto* column = columns->ItemAs<TColumn>(i);
        if (!column) {
            continue;
        }
        if (typeTexts.contains(u',' + column->DataType + u',')) {
            return true;
        }
        const QString base = u',' + column->BaseType + u',';
        if (baseTypes.contains(base) && (!sized.contains(base) || column->RawSize() == -1)) {
            return true;
        }
    }
    return false;
}

QString TSQLSvr2005TableScript::StorageClause(TSQLTable& Table)
{
    const bool ignoreGroups = IgnoringFileGroups(FOptions);
    const QString group = Table.FileGroup();
    QString text;
    if (ignoreGroups || group.isEmpty()) {
        if (ignoreGroups && !group.isEmpty() && dynamic_cast<TSQLSvrBaseSchema*>(FSchema)) {
            AddAlert(esWarning, QStringLiteral("File Groups Hidden"),
                     FormatInvariant(QStringLiteral("File Groups have been ignored and %s uses a FileGroup"),
                                     Table.DisplayName()),
                     -1, QString(), false);
        }
    } else if (!Table.PartitionCol.isEmpty()) {
        text += FormatInvariant(QStringLiteral("ON %s (%s) "), QuoteName(group), QuoteName(Table.PartitionCol));
    } else {
        text += FormatInvariant(QStringLiteral("ON %s "), QuoteName(group));
        const QString textGroup = Table.TextFileGroup();
        if (!textGroup.isEmpty() && HasTextImageColumns(Table) && GenScriptAs != 2006) {
            text += FormatInvariant(QStringLiteral("TEXTIMAGE_ON %s "), QuoteName(textGroup));
        }
    }
    const auto* table2008 = dynamic_cast<const TSQL2008Table*>(&Table);
    if (table2008 && GenScriptAs >= 2008 && GenScriptAs != 2013 && !table2008->Filestream.isEmpty()) {
        if (!ignoreGroups) {
            text += FormatInvariant(QStringLiteral("FILESTREAM_ON %s "), QuoteName(table2008->Filestream));
        } else {
            AddAlert(esBad, QStringLiteral("File Stream Hidden"),
                     FormatInvariant(QStringLiteral("File Groups and Streams have been ignored and %s uses a File "
                                                    "Stream"),
                                     Table.DisplayName()),
                     -1, QString(), false);
        }
    }
    return text;
}

QStringList TSQLSvr2005TableScript::TableEndOptions(TSQLTable& Table, QString& Stretch)
{
    QStringList items;
    const TBaseTableOptions* options = TableOptionsOf(FOptions);
    if (!(options && options->IgnoreDataCompression) && !Table.HasSparseCols()) {
        const QString compression = DescribeDataCompression(&Table);
        if (!compression.isEmpty()) {
            items.append(compression);
        }
    }
    auto* table2008 = dynamic_cast<TSQL2008Table*>(&Table);
    if (table2008 && table2008->IsMemoryOpt && GenScriptAs > 2011) {
        items.append(MemoryOption(table2008->DuraDesc));
        KeepOutOfTransaction();
    }
    if (table2008 && GenScriptAs > 2012 && GenScriptAs != 2014) {
        if (table2008->TemporalType == 2) {
            if (!table2008->HistoryTableName.isEmpty()) {
                items.append(FormatInvariant(
                    QStringLiteral("SYSTEM_VERSIONING = ON (HISTORY_TABLE = %s, DATA_CONSISTENCY_CHECK = ON)"),
                    OwnerQualifiedName(table2008->HistoryTableOwner, table2008->HistoryTableName)));
            } else {
                items.append(QStringLiteral("SYSTEM_VERSIONING = ON"));
            }
        }
        Stretch = DescribeRemoteDataArchive();
    }
    return items;
}

void TSQLSvr2005TableScript::DescribeTableEnd()
{
    if (GenScriptAs == 2006) {
        AddStr(QStringLiteral(")"), teGO);
        return;
    }
    TSQLTable* table = Table();
    if (!table) {
        return;
    }
    QString text = QStringLiteral(") ");
    if (const auto* graph = dynamic_cast<const TSQL2017Table*>(table)) {
        // A graph table of only graph columns opened no parenthesis.
        const QString open = graph->HasColumns() ? QStringLiteral(") ") : QString();
        if (graph->IsGraphNode) {
            text = open + QStringLiteral("AS NODE ");
        } else if (graph->IsGraphEdge) {
            text = open + QStringLiteral("AS EDGE ");
        }
    }
    text += StorageClause(*table);
    AddStr(TrimmedRight(text), teNo);
    QString stretch;
    const QStringList items = TableEndOptions(*table, stretch);
    if (!items.isEmpty() || !stretch.isEmpty()) {
        AddStr(QStringLiteral("WITH ("), teNo);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const bool more = i + 1 < items.size() || !stretch.isEmpty();
            AddStr(QStringLiteral("   ") + items[i] + (more ? QStringLiteral(",") : QString()), teNo);
        }
        if (!stretch.isEmpty()) {
            AddStr(QStringLiteral("   ") + stretch, teNo);
        }
        AddStr(QStringLiteral(")"), teNo);
    }
    AddGo(nullptr);
}

// ---------------------------------------------------------------------------
// Indexes and constraints

QString TSQLSvr2005TableScript::DescribeIndex(TIndex* IItem, const QString& SourceName, const QString& SourceOwner,
                                              bool ForceInline, int PKMode, bool NoNames)
{
    return TSQLSvr2005Definitions(*this).DescribeIndex(IItem, SourceName, SourceOwner, ForceInline, PKMode, NoNames);
}

bool TSQLSvr2005TableScript::DescribeMemIndex(TIndex* Index, bool AsAlter)
{
    return TSQLSvr2005Definitions(*this).DescribeMemIndex(Index, AsAlter);
}

QString TSQLSvr2005TableScript::DescribeConstraint(TConstraint* CItem, const QString& SourceName,
                                                   const QString& SourceOwner, bool ForceInline, bool ClearList)
{
    return TSQLSvr2005Definitions(*this).DescribeConstraint(CItem, SourceName, SourceOwner, ForceInline, ClearList);
}

bool TSQLSvr2005TableScript::DescribeEmbeddedConstraints()
{
    bool hasInline = FHasInlineConstraints;
    const bool result = TSQLSvr2005Definitions(*this).DescribeEmbeddedConstraints(hasInline);
    FHasInlineConstraints = hasInline;
    return result;
}

bool TSQLSvr2005TableScript::DescribeEmbeddedPK(bool WithTemp)
{
    bool hasInline = FHasInlineConstraints;
    const bool result = TSQLSvr2005Definitions(*this).DescribeEmbeddedPK(WithTemp, hasInline);
    FHasInlineConstraints = hasInline;
    return result;
}

bool TSQLSvr2008TableScript::DescribeConstraints()
{
    return TSQLSvr2005Definitions(*this).Describe2008Constraints();
}

// ---------------------------------------------------------------------------
// Columns

namespace {

// The column writers read lines from a column's start to its end, and once
// a schema outgrows the cache each column waits for them one after another.
// The column some places ahead is asked for whole, so that its reads overlap
// the writing of the columns before it; no SQL Server column is larger than
// a 2008-level one.
constexpr int ColumnsAhead = 2;
constexpr size_t ColumnBytes = sizeof(TSQL2008Column);
constexpr size_t CacheLine = 64;

void PrefetchColumn(const TBaseList& Columns, int Index)
{
    if (Index >= Columns.Count()) {
        return;
    }
    const char* start = reinterpret_cast<const char*>(Columns.Items(Index));
    for (size_t offset = 0; offset < ColumnBytes; offset += CacheLine) {
        __builtin_prefetch(start + offset);
    }
    __builtin_prefetch(start + ColumnBytes - 1);
}

} // namespace

std::unique_ptr<TSQLSvrColumnScript> TSQLSvr2005TableScript::NewColumnScript(TBasicObject* Column)
{
    return std::make_unique<TSQLSvr2005ColumnScript>(FSchema, FTargetSchema, Column, FMapList, FScriptMgr);
}

bool TSQLSvr2005TableScript::DescribeCols(TSQLTable* CItem, bool StopAdvanced)
{
    const TBaseList* columns = CItem ? CItem->Columns() : nullptr;
    bool hintDone = false;
    bool ruleDone = false;
    TStringList recreatePost;
    for (int i = 0; columns && i < ColumnsAhead; ++i) {
        PrefetchColumn(*columns, i);
    }
    for (int i = 0; columns && i < columns->Count(); ++i) {
        PrefetchColumn(*columns, i + ColumnsAhead);
        TBasicObject* column = columns->ItemAs<TBasicObject>(i);
        if (!column || IsGraphColumn(column)) {
            continue;
        }
        std::unique_ptr<TSQLSvrColumnScript> child = NewColumnScript(column);
        PrepareColumnScript(*child);
        child->SetDefaultHintDone(hintDone);
        child->SetDefaultRuleDone(ruleDone);
        child->SetDependentList(DependentList());
        child->SetStopAdvancedAdditional(StopAdvanced);
        child->SetStopEncCode(FRemoveColEncrypt);
        child->Describe();
        AdoptTempConstraints(*child);
        QString line = child->ScriptAsSingleLine();
        if (i < columns->Count() - 1) {
            line += u',';
        }
        AddStr(line, teNo);
        if (FDoingReCreate) {
            // The bindings of a rebuilt table wait until its data is back.
            recreatePost.AddStrings(child->PostScript());
            child->GetStringList(ttPost).Clear();
        }
        AddAllStrs(*child, false, true);
        hintDone = child->DefaultHintDone();
        ruleDone = child->DefaultRuleDone();
    }
    if (FDoingReCreate) {
        AddStrs(recreatePost, teNone, ttPost);
    }
    return true;
}

QString TSQLSvr2005TableScript::DescribeColumn(TColumn* ColItem)
{
    if (!ColItem || IsGraphColumn(ColItem)) {
        return {};
    }
    TSQLSvr2005ColumnScript child(FSchema, FTargetSchema, ColItem, FMapList, FScriptMgr);
    child.SetItems(*this);
    child.Describe();
    AddAllStrs(child, false, false);
    return child.ScriptAsSingleLine();
}

bool TSQLSvr2005TableScript::DescribeColumnAlter(TColumn* ColItem, int Mode, const QString& NewName)
{
    if (!ColItem) {
        return false;
    }
    static const QList<int> notAtFirstAzure = {1, 2, 3, 4, 10, 20, 100, 200};
    if (GenScriptAs == 2006 && notAtFirstAzure.contains(Mode)) {
        return false;
    }
    const bool masks = GenScriptAs == 2013 || GenScriptAs >= 2016;
    static const QList<int> known = {0, 1, 2, 10, 20, 100, 200, 300, 400, 500};
    if (!known.contains(Mode) || ((Mode == 400 || Mode == 500) && !masks)) {
        return false;
    }
    TSQLTable* table = Table();
    const QString column = QuoteName(ColItem->ColName());
    if (Mode != 300) {
        const TSQLSvrScriptOptions* script = SqlSvrScriptOptions();
        const bool individually = script && script->ScriptColumnsIndividually;
        AddStr(DescribeIfExists(ObjectScriptName(table), false, individually ? 16 : 0, ColItem->ColName()), teNo);
        FScript.Add(DescribeName(1, false));
    }
    const QString alter = ISpaces() + QStringLiteral(" ALTER COLUMN ");
    switch (Mode) {
    case 0: {
        TSQLSvr2005ColumnScript child(FSchema, FTargetSchema, ColItem, FMapList, FScriptMgr);
        child.SetOptions(FOptions);
        child.SetItems(*this);
        AddStr(alter + child.DescribeAsAlter(), teGO);
        break;
    }
    case 1:
        AddStr(alter + column + QStringLiteral(" ADD ROWGUIDCOL"), teGO);
        break;
    case 2:
        AddStr(alter + column + QStringLiteral(" DROP ROWGUIDCOL"), teGO);
        break;
    case 10:
        AddStr(alter + column + QStringLiteral(" ADD NOT FOR REPLICATION"), teGO);
        break;
    case 20:
        AddStr(alter + column + QStringLiteral(" DROP NOT FOR REPLICATION"), teGO);
        break;
    case 100:
        AddStr(alter + column + QStringLiteral(" ADD SPARSE"), teGO);
        break;
    case 200:
        AddStr(alter + column + QStringLiteral(" DROP SPARSE"), teGO);
        break;
    case 300:
        // The whole qualified column name is one value: brackets inside it
        // are doubled before its quotes are.
        AddStr(FormatInvariant(QStringLiteral("exec sp_rename %s, %s, N'COLUMN'"),
                               Literal(ObjectScriptName(table) + u'.' + SqlSvrBracketed(ColItem->ColName())),
                               Literal(NewName)),
               teGO);
        break;
    case 400:
        AddStr(alter + column + QStringLiteral(" DROP MASKED"), teGO);
        break;
    case 500: {
        const auto* masked = dynamic_cast<const TSQL2008Column*>(ColItem);
        if (masked && !masked->MaskFunction.isEmpty()) {
            AddStr(alter + column +
                       FormatInvariant(QStringLiteral(" ADD MASKED WITH (FUNCTION=%s)"), Literal(masked->MaskFunction)),
                   teGO);
        } else {
            AddStr(alter + column + QStringLiteral(" ADD MASKED"), teGO);
        }
        break;
    }
    default:
        break;
    }
    if (IsMemoryOptimised(table)) {
        KeepOutOfTransaction();
    }
    return true;
}

bool TSQLSvr2005TableScript::DescribeColumnDrop(TColumn* ColItem)
{
    const bool result = TSQLSvrTableScript::DescribeColumnDrop(ColItem);
    if (IsMemoryOptimised(FScriptObject)) {
        KeepOutOfTransaction();
    }
    return result;
}

// ---------------------------------------------------------------------------
// Full-text work

bool TSQLSvr2005TableScript::DescribeFullTextIndex()
{
    if (IgnoringFullText()) {
        return false;
    }
    return FullTextChild<TSQLSvr2005FullTextScript>(FScriptObject,
                                                    [](TSQLSvr2005FullTextScript& Child) { Child.Describe(); });
}

bool TSQLSvr2005TableScript::DescribeDropFullTextIndex()
{
    if (GenScriptAs == 2006 || IgnoringFullText()) {
        return false;
    }
    TBasicObject* table = FScriptObject;
    return FullTextChild<TSQLSvr2005FullTextScript>(
        table, [table](TSQLSvr2005FullTextScript& Child) { Child.DescribeDrop(table); });
}

bool TSQLSvr2005TableScript::DescribeFullTextChange(int Mode)
{
    if (IgnoringFullText()) {
        return false;
    }
    return FullTextChild<TSQLSvr2005FullTextScript>(
        FScriptObject, [Mode](TSQLSvr2005FullTextScript& Child) { Child.DescribeAlter(Mode); });
}

bool TSQLSvr2005TableScript::DescribeAddFullTextCol(TBasicObject* FTC)
{
    auto* column = dynamic_cast<TSQLFullTextColumn*>(FTC);
    if (GenScriptAs == 2006 || !column || !column->FullTextIndex) {
        return false;
    }
    TBasicObject* table = FScriptObject;
    return FullTextChild<TSQLSvr2005FullTextScript>(
        column->FullTextIndex,
        [column, table](TSQLSvr2005FullTextScript& Child) { Child.DescribeFTColAdd(column, table); });
}

bool TSQLSvr2005TableScript::DescribeDropFullTextCol(TBasicObject* FTC)
{
    auto* column = dynamic_cast<TFullTextColumn*>(FTC);
    if (GenScriptAs == 2006 || !column || !column->FullTextIndex) {
        return false;
    }
    TBasicObject* table = FScriptObject;
    return FullTextChild<TSQLSvr2005FullTextScript>(
        column->FullTextIndex,
        [column, table](TSQLSvr2005FullTextScript& Child) { Child.DescribeFTColDrop(column, table); });
}

bool TSQLSvr2005TableScript::DescribeFullTextStop()
{
    const TToStringList mode = CurrentSetMode;
    // The search list is switched off before the transaction starts.
    CurrentSetMode = ttTranPre;
    FullTextChild<TSQLSvr2005FullTextScript>(FScriptObject,
                                             [](TSQLSvr2005FullTextScript& Child) { Child.DescribeStopSearchList(); });
    CurrentSetMode = mode;
    return true;
}

void TSQLSvr2005TableScript::DescribeFTIWithDepend()
{
    if (!FScriptObject) {
        return;
    }
    if (GenScriptMode != gsmScripter) {
        DescribeFullTextIndex();
        return;
    }
    auto* table = dynamic_cast<TBaseTable*>(FScriptObject);
    const TBaseList* indexes = table ? table->FullTextIndexes() : nullptr;
    if (indexes && indexes->Count() > 0) {
        NewCreateScript(indexes->ItemAs<TBasicObject>(0), table, tdCreateFullTextIndex);
    }
}

// ---------------------------------------------------------------------------
// Settings and dependencies

void TSQLSvr2005TableScript::SetItems(const TBaseScript& Origin)
{
    TSQLSvrTableScript::SetItems(Origin);
    if (const auto* origin = dynamic_cast<const TSQLSvr2005TableScript*>(&Origin)) {
        FHasInlineConstraints = origin->HasInlineConstraints();
    }
}

bool TSQLSvr2005TableScript::GetDependentCols(TColumn* ColItem, TStringList& ADependList)
{
    if (!ColItem) {
        return true;
    }
    TSQLSvr2005ColumnScript child(FSchema, FTargetSchema, ColItem, FMapList, FScriptMgr);
    child.SetItems(*this);
    child.GetDependentItems(ADependList, false);
    return true;
}

bool TSQLSvr2005TableScript::GetDependentItems(TStringList& ADependList, bool IgnoreFK)
{
    if (!TSQLSvrTableScript::GetDependentItems(ADependList, IgnoreFK)) {
        return false;
    }
    const auto* table = dynamic_cast<const TSQL2005Table*>(FScriptObject);
    if (!table || IgnoringFileGroups(FOptions) || GenScriptAs == 2006) {
        return false;
    }
    const TBaseList* fullText = table->FullTextIndexes();
    if (fullText && fullText->Count() > 0) {
        if (const auto* index = fullText->ItemAs<TFullTextIndex>(0)) {
            ADependList.Add(index->Catalog);
        }
    }
    for (const QString& name : {table->PartitionCol, table->FileGroup(), table->TextFileGroup()}) {
        if (!name.isEmpty()) {
            ADependList.Add(name);
        }
    }
    return true;
}

bool TSQLSvr2008TableScript::GetDependentItems(TStringList& ADependList, bool IgnoreFK)
{
    const bool result = TSQLSvr2005TableScript::GetDependentItems(ADependList, IgnoreFK);
    const auto* table = dynamic_cast<const TSQL2008Table*>(FScriptObject);
    const TBaseList* fullText = table ? table->FullTextIndexes() : nullptr;
    if (!result || !fullText || fullText->Count() == 0) {
        return result;
    }
    if (const auto* index = fullText->ItemAs<TSQL2008FullTextIndex>(0)) {
        for (const QString& name : {index->Stoplist, index->FileGroup()}) {
            if (!name.isEmpty()) {
                ADependList.Add(name);
            }
        }
    }
    return result;
}

bool TSQLSvr2012TableScript::GetDependentItems(TStringList& ADependList, bool IgnoreFK)
{
    const bool result = TSQLSvr2008TableScript::GetDependentItems(ADependList, IgnoreFK);
    const auto* table = dynamic_cast<const TSQL2008Table*>(FScriptObject);
    const TBaseList* fullText = table ? table->FullTextIndexes() : nullptr;
    if (!result || !fullText || fullText->Count() == 0) {
        return result;
    }
    const auto* index = fullText->ItemAs<TSQL2012FullTextIndex>(0);
    if (index && !index->SearchPropertyList.isEmpty()) {
        ADependList.Add(index->SearchPropertyList);
    }
    return result;
}
