/*
 * Writes SQL Server full-text index scripts in two forms: calls to the sp_fulltext_table and
 * sp_fulltext_column procedures, and CREATE, ALTER and DROP FULLTEXT INDEX statements for the
 * later class. Each Describe method clears earlier script text first, returns false when there is
 * nothing to script, and adds statements through AddStr. The later form sets the script manager's
 * StopTransaction flag before writing. Its Describe builds the CREATE statement in the ttTranPost
 * section, reads that text back and wraps it behind an existence test through Describe_IfE_Def.
 * TSectionReset puts CurrentSetMode back to ttStd when a method that changes the section returns.
 */
#include "script/sqlserver/sql_svr_fulltext_script.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_svr_names.h"

namespace {

// Index into GuardForms in the guard code, whose entry 9 tests sys.fulltext_indexes by OBJECT_ID
// of the qualified script name.
constexpr int FullTextForm = 9;

// Yields null for a null or non-table object, a missing index list or an empty one; only the first
// index is used.
TSQLFullTextIndex* FirstIndexOf(TBasicObject* Object)
{
    const auto* table = dynamic_cast<const TBaseTable*>(Object);
    const TBaseList* indexes = table ? table->FullTextIndexes() : nullptr;
    return (indexes && indexes->Count() > 0) ? indexes->ItemAs<TSQLFullTextIndex>(0) : nullptr;
}

// Puts the section back to the standard one when an operation ends.
class TSectionReset {
public:
    explicit TSectionReset(TToStringList& Mode) : FMode(Mode) {}
    // The destructor runs on every return path, so an early return after CurrentSetMode was set to
    // ttTranPost still leaves it at ttStd.
    ~TSectionReset() { FMode = ttStd; }
    // Copying is blocked so that no second guard resets the mode.
    TSectionReset(const TSectionReset&) = delete;
    TSectionReset& operator=(const TSectionReset&) = delete;

private:
    TToStringList& FMode;
};

} // namespace

// ---------------------------------------------------------------------------
// The 2000 form

bool TSQLSvrFullTextScript::Skipped() const
{
    // With no options, or compare options of another type, only the target level decides.
    const auto* compare =
        FOptions ? dynamic_cast<const TSQLSvrCompareOptions*>(FOptions->GetCompareOptions()) : nullptr;
    // Full-text scripting is skipped at target level 2006 or when IgnoreFullTextIndexes is set.
    return GenScriptAs == 2006 || (compare && compare->IgnoreFullTextIndexes);
}

void TSQLSvrFullTextScript::StopTransaction()
{
    // Without a script manager this does nothing.
    if (FScriptMgr) {
        FScriptMgr->StopTransaction = true;
    }
}

bool TSQLSvrFullTextScript::Describe()
{
    // Built before the first return so that each exit resets the section.
    TSectionReset reset(CurrentSetMode);
    ClearAllScript();
    auto* table = dynamic_cast<TSQLTable*>(FScriptObject);
    // Only a TSQLTable reaches the script; views and other objects return false.
    if (!FScriptObject || Skipped() || !table) {
        return false;
    }
    TSQLFullTextIndex* index = FirstIndexOf(table);
    if (!index) {
        return false;
    }
    // An index with no catalog counts as handled but leaves the cleared script empty.
    if (index->Catalog.isEmpty()) {
        return true;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Full Text Indexes"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Full Text Index %s"), ObjectPrintName(table)), false);
    const QString tableLiteral = Literal(ObjectScriptName(table));
    // For catalog Cat and key index PK_T this writes exec sp_fulltext_table with the table
    // literal, 'CREATE', and the literals of Cat and PK_T, ended by teGO.
    AddStr(FormatInvariant(QStringLiteral("exec sp_fulltext_table %s, 'CREATE', %s, %s"), tableLiteral,
                           Literal(index->Catalog), Literal(index->UniqueIndex)),
           teGO);
    const TBaseList* columns = index->FullTextColumns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        const auto* column = columns->ItemAs<TSQLFullTextColumn>(i);
        // Entries that are not TSQLFullTextColumn are passed over.
        if (!column) {
            continue;
        }
        // The leading ", " lets the language sit directly after 'ADD'; Language 7 gives "'ADD',
        // 7".
        const QString language = FormatInvariant(QStringLiteral(", %d"), column->Language);
        // The type column is passed as the fourth argument only when one is set.
        if (!column->TypeCol.isEmpty()) {
            AddStr(FormatInvariant(QStringLiteral("exec sp_fulltext_column %s, %s, 'ADD'%s, %s"), tableLiteral,
                                   Literal(column->ColName), language, Literal(column->TypeCol)),
                   teGO);
        } else {
            AddStr(FormatInvariant(QStringLiteral("exec sp_fulltext_column %s, %s, 'ADD'%s"), tableLiteral,
                                   Literal(column->ColName), language),
                   teGO);
        }
    }
    return true;
}

// Unlike Describe, this neither checks Skipped nor resets the section. An object that is not a
// TSQL2000Table reaches FirstIndexOf as null and returns false.
bool TSQLSvrFullTextScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    auto* table = dynamic_cast<TSQL2000Table*>(SchemaTargetObject);
    TSQLFullTextIndex* index = FirstIndexOf(table);
    if (!index) {
        return false;
    }
    // The unmapped name is used throughout, both in the printed message and in every statement.
    const QString name = ObjectUnmappedName(table);
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping FullText Index %s"), name), true);
    const TBaseList* columns = index->FullTextColumns();
    // Each column is dropped by its own call before the table-level DROP is written.
    for (int i = 0; columns && i < columns->Count(); ++i) {
        if (const auto* column = columns->ItemAs<TFullTextColumn>(i)) {
            AddStr(FormatInvariant(QStringLiteral("exec sp_fulltext_column %s, %s, 'DROP'"), Literal(name),
                                   Literal(column->ColName)),
                   teGO);
        }
    }
    AddStr(FormatInvariant(QStringLiteral("exec sp_fulltext_table %s, 'DROP'"), Literal(name)), teGO);
    return true;
}

// Adds a column with no language or type column argument, naming the table by its script name.
bool TSQLSvrFullTextScript::DescribeFTColAdd(TBasicObject* SchemaTargetObject, TBasicObject* FTable)
{
    ClearAllScript();
    const auto* column = dynamic_cast<const TFullTextColumn*>(SchemaTargetObject);
    const auto* table = dynamic_cast<const TBaseObject*>(FTable);
    if (!column || !table) {
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("FullText Index Column %s"), column->DisplayName()), false);
    AddStr(FormatInvariant(QStringLiteral("exec sp_fulltext_column %s,%s, 'ADD'"), Literal(ObjectScriptName(table)),
                           Literal(column->ColName)),
           teGO);
    return true;
}

// The drop names the table by its unmapped name, whereas the add uses the script name.
bool TSQLSvrFullTextScript::DescribeFTColDrop(TBasicObject* SchemaTargetObject, TBasicObject* FTable)
{
    ClearAllScript();
    const auto* column = dynamic_cast<const TFullTextColumn*>(SchemaTargetObject);
    const auto* table = dynamic_cast<const TBaseObject*>(FTable);
    if (!column || !table) {
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping FullText Index Column %s"), column->DisplayName()), true);
    AddStr(FormatInvariant(QStringLiteral("exec sp_fulltext_column %s,%s, 'DROP'"),
                           Literal(ObjectUnmappedName(table)), Literal(column->ColName)),
           teGO);
    return true;
}

// The procedure-call form has nothing to alter and still reports success.
bool TSQLSvrFullTextScript::DescribeAlter(int /*Mode*/)
{
    return true;
}

// ---------------------------------------------------------------------------
// The 2005 form

TSQLSvr2005FullTextScript::TSQLSvr2005FullTextScript(TSchema* ASchema, TSchema* ATargetSchema,
                                                     TBasicObject* AScriptObject, TMapList* AMapList,
                                                     TScriptManager* ScriptMgr)
    : TSQLSvrFullTextScript(ASchema, ATargetSchema, AScriptObject, AMapList, ScriptMgr)
{
    // While empty, WriteCreate uses the index's own UniqueIndex as the key index.
    AltUniqueIndex.clear();
}

// Views get an index only as TSQL2012View, TSQLAzure12View or TSQL2008View; any other view yields
// null, so Describe returns false. Tables use their first index.
TSQLFullTextIndex* TSQLSvr2005FullTextScript::IndexForCreate() const
{
    if (auto* view = dynamic_cast<TSQLView*>(FScriptObject)) {
        const bool later = dynamic_cast<TSQL2012View*>(view) || dynamic_cast<TSQLAzure12View*>(view) ||
                           dynamic_cast<TSQL2008View*>(view);
        return later ? view->FullTextIndex() : nullptr;
    }
    return FirstIndexOf(FScriptObject);
}

// Column Doc with type column Ext, language 7 and semantics gives the indent, quoted Doc, TYPE
// COLUMN quoted Ext, LANGUAGE 7 and STATISTICAL_SEMANTICS, followed by ", " unless it is the last
// column.
QString TSQLSvr2005FullTextScript::ColumnLine(const TSQLFullTextColumn& Column, bool Last)
{
    QString line = ISpaces() + QuoteName(Column.ColName);
    if (!Column.TypeCol.isEmpty()) {
        line += QStringLiteral(" TYPE COLUMN ") + QuoteName(Column.TypeCol);
    }
    line += FormatInvariant(QStringLiteral(" LANGUAGE %d"), Column.Language);
    if (Column.Semantics) {
        line += QStringLiteral(" STATISTICAL_SEMANTICS");
    }
    return Last ? line : line + QStringLiteral(", ");
}

// Options come in a fixed order: change tracking, then stoplist, then search property list. An
// index with tcAuto and stoplist S gives "CHANGE_TRACKING AUTO, STOPLIST = " followed by the
// quoted S.
QString TSQLSvr2005FullTextScript::OptionText(const TSQLFullTextIndex& Index)
{
    QString options;
    switch (Index.TrackChanges) {
    case tcManual:
        options = QStringLiteral("CHANGE_TRACKING MANUAL");
        break;
    case tcAuto:
        options = QStringLiteral("CHANGE_TRACKING AUTO");
        break;
    case tcOff:
        options = QStringLiteral("CHANGE_TRACKING OFF");
        break;
    }
    // Puts a comma only between options, so the first one has none in front of it.
    auto add = [&options](const QString& Option) {
        options += (options.isEmpty() ? QString() : QStringLiteral(", ")) + Option;
    };
    // A stoplist name takes precedence over StopListOff; neither is written below target level
    // 2008.
    if (const auto* index2008 = dynamic_cast<const TSQL2008FullTextIndex*>(&Index); index2008 && GenScriptAs >= 2008) {
        if (!index2008->Stoplist.isEmpty()) {
            add(QStringLiteral("STOPLIST = ") + QuoteName(index2008->Stoplist));
        } else if (index2008->StopListOff) {
            add(QStringLiteral("STOPLIST OFF"));
        }
    }
    const auto* index2012 = dynamic_cast<const TSQL2012FullTextIndex*>(&Index);
    // The search property list is written only in scripter mode, at a level above 2008, for a 2012
    // index.
    if (index2012 && GenScriptMode == gsmScripter && GenScriptAs > 2008 && !index2012->SearchPropertyList.isEmpty()) {
        add(QStringLiteral("SEARCH PROPERTY LIST = ") + QuoteName(index2012->SearchPropertyList));
    }
    return options;
}

// Every line is added with teNo or teNone, so no batch break falls inside the statement that
// Describe later reads back as one text.
void TSQLSvr2005FullTextScript::WriteCreate(TSQLFullTextIndex& Index)
{
    const auto* object = dynamic_cast<const TBaseObject*>(FScriptObject);
    const TBaseList* columns = Index.FullTextColumns();
    const bool hasColumns = columns && columns->Count() > 0;
    // The opening parenthesis goes on the CREATE line only when there are columns, and the ")"
    // line follows the last column.
    AddStr(FormatInvariant(QStringLiteral("CREATE FULLTEXT INDEX ON %s %s"), ObjectScriptName(object),
                           hasColumns ? QStringLiteral("(") : QString()),
           teNo);
    if (hasColumns) {
        TStringList lines;
        for (int i = 0; i < columns->Count(); ++i) {
            if (const auto* column = columns->ItemAs<TSQLFullTextColumn>(i)) {
                lines.Add(ColumnLine(*column, i == columns->Count() - 1));
            }
        }
        lines.Add(QStringLiteral(")"));
        AddStrs(lines, teNone);
    }
    AddStr(QStringLiteral("KEY INDEX ") + QuoteName(AltUniqueIndex.isEmpty() ? Index.UniqueIndex : AltUniqueIndex),
           teNo);
    const TBaseTableOptions* tableOptions = FOptions ? FOptions->GetTableOptions() : nullptr;
    const auto* index2008 = dynamic_cast<const TSQL2008FullTextIndex*>(&Index);
    // The filegroup is written only when the table options do not ignore filegroups, the index is
    // a 2008 one, the target is 2008 or later and the filegroup name is set.
    if (!(tableOptions && tableOptions->IgnoreFileGroups) && index2008 && GenScriptAs >= 2008 &&
        !index2008->FileGroup().isEmpty()) {
        AddStr(FormatInvariant(QStringLiteral("       ON (%s, FILEGROUP %s)"), QuoteName(Index.Catalog),
                               QuoteName(index2008->FileGroup())),
               teNo);
    } else {
        AddStr(QStringLiteral("       ON ") + QuoteName(Index.Catalog), teNo);
    }
    const QString options = OptionText(Index);
    if (!options.isEmpty()) {
        // The options are parenthesised only in scripter mode at 2008 or later; otherwise they
        // follow WITH bare.
        AddStr(FormatInvariant((GenScriptMode == gsmScripter && GenScriptAs >= 2008) ? QStringLiteral("WITH (%s)")
                                                                                     : QStringLiteral("WITH %s"),
                               options),
               teNo);
    }
}

bool TSQLSvr2005FullTextScript::Describe()
{
    TSectionReset reset(CurrentSetMode);
    ClearAllScript();
    if (!FScriptObject || Skipped()) {
        return false;
    }
    // The flag is set before anything is written, even when no index is found afterwards.
    StopTransaction();
    // From here on, AddStr writes into the ttTranPost section, which is read back below.
    CurrentSetMode = ttTranPost;
    TSQLFullTextIndex* index = IndexForCreate();
    if (!index) {
        return false;
    }
    // An index with no catalog returns true and writes nothing.
    if (index->Catalog.isEmpty()) {
        return true;
    }
    auto* object = dynamic_cast<TBaseObject*>(FScriptObject);
    WriteCreate(*index);
    // The statement runs through sp_executesql behind the guard.
    TStringList& section = GetStringList(ttTranPost);
    QString statement = section.Text();
    // Trailing CR and LF are cut off so that the literal passed to sp_executesql does not end in
    // line breaks.
    while (statement.endsWith(u'\n') || statement.endsWith(u'\r')) {
        statement.chop(1);
    }
    // A positive form number asks for the create test, IF NOT EXISTS. When guards are off, the
    // statement comes back unwrapped.
    const QString guarded = Describe_IfE_Def(object, statement, FullTextForm);
    // The section is cleared only after its text has been read and wrapped, because that text is
    // the input.
    section.Clear();
    if (ShowHints) {
        AddStr(QStringLiteral("-- Full Text Indexes"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Full Text Index"), ObjectPrintName(object)), false);
    AddStr(guarded, teNo);
    // The batch ends after the guarded create, so the ENABLE or DISABLE runs in its own batch.
    AddGo(nullptr);
    AddStr(FormatInvariant(QStringLiteral("ALTER FULLTEXT INDEX ON %s %s"), ObjectScriptName(object),
                           index->IndexActive ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE")),
           teGO);
    return true;
}

// Only Mode 1 writes anything. The result is false on every path, so the script text shows whether
// anything was written.
bool TSQLSvr2005FullTextScript::DescribeAlter(int Mode)
{
    TSectionReset reset(CurrentSetMode);
    ClearAllScript();
    if (!FScriptObject || Skipped()) {
        return false;
    }
    StopTransaction();
    CurrentSetMode = ttTranPost;
    TSQLFullTextIndex* index = nullptr;
    if (auto* view = dynamic_cast<TSQLView*>(FScriptObject)) {
        // Only the 2012 and 2008 view classes give an index here; TSQLAzure12View is not tested.
        if (dynamic_cast<TSQL2012View*>(view) || dynamic_cast<TSQL2008View*>(view)) {
            index = view->FullTextIndex();
        }
    } else {
        index = FirstIndexOf(FScriptObject);
    }
    if (index && Mode == 1) {
        const auto* object = dynamic_cast<const TBaseObject*>(FScriptObject);
        DoShowPrint(FormatInvariant(QStringLiteral("Changing FullText Index on %s"), ObjectPrintName(object)), true);
        QString text = DescribeIfExists(ObjectScriptName(object), false, FullTextForm, QString());
        // The test is empty when guards are off, so the line break is added only when a test is
        // present.
        if (!text.isEmpty()) {
            text += QStringLiteral("\r\n");
        }
        text += FormatInvariant(QStringLiteral("ALTER FULLTEXT INDEX ON %s %s"), ObjectScriptName(object),
                                index->IndexActive ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"));
        AddStr(text, teGO);
    }
    return false;
}

bool TSQLSvr2005FullTextScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    StopTransaction();
    const auto* object = dynamic_cast<const TBaseObject*>(SchemaTargetObject);
    if (!object) {
        return false;
    }
    // The owner override is switched on only while this drop is written. It is restored on normal
    // return and after an EScriptError, which returns false.
    const bool previous = FOverrideNoOwner;
    FOverrideNoOwner = true;
    try {
        DoShowPrint(FormatInvariant(QStringLiteral("Dropping FullText Index %s"), ObjectPrintName(object)), true);
        AddStr(DescribeIfExists(ObjectScriptName(object), false, FullTextForm, QString()), teNo);
        // The existence test uses the script name, while the DROP uses the unmapped name.
        AddStr(FormatInvariant(QStringLiteral("DROP FULLTEXT INDEX ON %s"), ObjectUnmappedName(object)), teGO);
    } catch (const EScriptError&) {
        FOverrideNoOwner = previous;
        return false;
    }
    FOverrideNoOwner = previous;
    return true;
}

bool TSQLSvr2005FullTextScript::DescribeFTColAdd(TBasicObject* SchemaTargetObject, TBasicObject* FTable)
{
    ClearAllScript();
    const auto* column = dynamic_cast<const TSQLFullTextColumn*>(SchemaTargetObject);
    const auto* table = dynamic_cast<const TBaseObject*>(FTable);
    if (!column || !table) {
        return false;
    }
    // The transaction flag is set only after both objects have been accepted.
    StopTransaction();
    DoShowPrint(FormatInvariant(QStringLiteral("FullText Index Column %s"), column->DisplayName()), false);
    AddStr(DescribeIfExists(ObjectScriptName(table), false, FullTextForm, QString()), teNo);
    AddStr(QStringLiteral("ALTER FULLTEXT INDEX ON ") + ObjectScriptName(table), teNo);
    // Fixed brackets, whatever the bracket setting.
    RefuseBatchBreak(column->ColName);
    RefuseBatchBreak(column->TypeCol);
    QString options;
    if (!column->TypeCol.isEmpty()) {
        options += QStringLiteral(" TYPE COLUMN ") + SqlSvrBracketed(column->TypeCol);
    }
    options += FormatInvariant(QStringLiteral(" LANGUAGE %d"), column->Language);
    if (column->Semantics) {
        options += QStringLiteral(" STATISTICAL_SEMANTICS");
    }
    // Column Doc with no type column, language 7 and no semantics gives "   ADD (" followed by the
    // bracketed Doc, " LANGUAGE 7" and ")".
    AddStr(FormatInvariant(QStringLiteral("   ADD (%s%s)"), SqlSvrBracketed(column->ColName), options), teGO);
    return true;
}

bool TSQLSvr2005FullTextScript::DescribeFTColDrop(TBasicObject* SchemaTargetObject, TBasicObject* FTable)
{
    ClearAllScript();
    const auto* column = dynamic_cast<const TFullTextColumn*>(SchemaTargetObject);
    const auto* table = dynamic_cast<const TBaseObject*>(FTable);
    if (!column || !table) {
        return false;
    }
    StopTransaction();
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping FullText Index Column %s"), column->DisplayName()), true);
    AddStr(DescribeIfExists(ObjectScriptName(table), false, FullTextForm, QString()), teNo);
    RefuseBatchBreak(column->ColName);
    // The column name goes through the fixed bracketing, as in the add.
    AddStr(FormatInvariant(QStringLiteral("ALTER FULLTEXT INDEX ON %s DROP (%s)"), ObjectScriptName(table),
                           SqlSvrBracketed(column->ColName)),
           teGO);
    return true;
}

bool TSQLSvr2005FullTextScript::DescribeStopSearchList()
{
    ClearAllScript();
    const auto* compare =
        FOptions ? dynamic_cast<const TSQLSvrCompareOptions*>(FOptions->GetCompareOptions()) : nullptr;
    const auto* object = dynamic_cast<const TBaseObject*>(FScriptObject);
    // Needs target level 2012 or later, which also leaves out level 2006; compare options can turn
    // it off.
    if (!object || GenScriptAs < 2012 || (compare && compare->IgnoreFullTextIndexes)) {
        return false;
    }
    StopTransaction();
    DoShowPrint(FormatInvariant(QStringLiteral("Stopping FullText Index %s Search List"), ObjectPrintName(object)),
                true);
    AddStr(DescribeIfExists(ObjectScriptName(object), false, FullTextForm, QString()), teNo);
    // Written after an IF EXISTS test on the index, which is empty when guards are off.
    AddStr(FormatInvariant(QStringLiteral("ALTER FULLTEXT INDEX ON %s SET SEARCH PROPERTY LIST OFF"),
                           ObjectScriptName(object)),
           teGO);
    return true;
}
