// The SQL Server table script at the 7.0/2000 level: create and drop of a
// table, its name line, column lists, permissions, extended properties,
// full-text steps and dependencies.

#include "script/sqlserver/sql_svr_table_script.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/catalog.h"
#include "model/column.h"
#include "model/foreign_key.h"
#include "model/fulltext_index.h"
#include "model/general_definition.h"
#include "model/sqlserver/sql_bases.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_svr_column_script.h"
#include "script/sqlserver/sql_svr_fulltext_script.h"
#include "script/sqlserver/sql_svr_permission_script.h"
#include "script/sqlserver/sql_svr_property_script.h"

namespace {

// Joins a non-empty existence guard to the statement in DescribeName, so the guard and the
// statement end up as two lines of one row.
const QString CRLF = QStringLiteral("\r\n");

// True when any of the child's five lists (main, pre, post, pre-transaction, post-transaction)
// holds a row. DescribeExtendedProp uses it so that its hint header is written only above
// properties that exist.
bool HasRows(const TBaseScript& Script)
{
    return Script.Script().Count() > 0 || Script.PreScript().Count() > 0 || Script.PostScript().Count() > 0 ||
           Script.PreTransScript().Count() > 0 || Script.PostTransScript().Count() > 0;
}

} // namespace

TSQLSvrTableScript::TSQLSvrTableScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject,
                                       TMapList* AMapList, TScriptManager* ScriptMgr)
    : TSQLSvrScript(ASchema, ATargetSchema, AScriptObject, AMapList, ScriptMgr)
{
}

// ---------------------------------------------------------------------------
// Helpers

TSQLTable* TSQLSvrTableScript::Table() const
{
    return dynamic_cast<TSQLTable*>(FScriptObject);
}

bool TSQLSvrTableScript::IgnoringForeignKeys() const
{
    // A missing options object, or table options of another kind, both count as not ignoring
    // foreign keys.
    const auto* table =
        FOptions ? dynamic_cast<const TSQLSvrTableOptions*>(FOptions->GetTableOptions()) : nullptr;
    return table && table->IgnoreForeignKeys;
}

bool TSQLSvrTableScript::IgnoringFullText() const
{
    // As with the table options, absent or non-SQL Server compare options leave full-text indexes
    // in.
    const auto* compare =
        FOptions ? dynamic_cast<const TSQLSvrCompareOptions*>(FOptions->GetCompareOptions()) : nullptr;
    return compare && compare->IgnoreFullTextIndexes;
}

void TSQLSvrTableScript::KeepOutOfTransaction()
{
    if (FScriptMgr) {
        // Without a manager only the count is raised; the transaction flag is set only through the
        // manager.
        FScriptMgr->StopTransaction = true;
    }
    SetIsMemType(IsMemType() + 1);
}

void TSQLSvrTableScript::PrepareColumnScript(TSQLSvrColumnScript& Child)
{
    // SetItems copies the shared settings first, so the recreate flag, temporary default names and
    // AddExistsDrops set after it are the ones the column script keeps.
    Child.SetItems(*this);
    Child.SetDoingRecreate(FDoingReCreate);
    Child.SetTempDefaultName(FTempDefaultNames);
    Child.AddExistsDrops = AddExistsDrops;
}

// ---------------------------------------------------------------------------
// Create

bool TSQLSvrTableScript::Describe()
{
    // Every list is emptied first, so calling Describe again does not pile a second copy onto the
    // first.
    ClearAllScript();
    TSQLTable* table = Table();
    if (!table) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Table Structure"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s table"), ObjectPrintName(table)), false);
    // Style 0 with the guard gives the guard, CRLF, then "CREATE TABLE name ("; the bracket opened
    // there is closed by the ")" row after the columns.
    AddStr(DescribeName(0, true), teNo);
    DescribeCols(table, false);
    AddRow(QStringLiteral(")"));
    // The index and constraint rows are appended only when their describe step reports true.
    if (DescribeIndexes()) {
        AddStrs(FIndexes, teNone);
    }
    if (DescribeConstraints()) {
        AddStrs(FConstraints, teNone);
    }
    if (GenScriptMode == gsmScripter) {
        // The script's own steps write the checks, keys, triggers,
        // properties and permissions after every table exists; a planned
        // step that is already queued is not queued twice.
        FConstraints.Clear();
        // FConstraints is emptied after its rows were copied in, so DescribeFKs starts from an
        // empty list.
        DescribeFKs();
        for (TDescription action : {tdCreateChecks, tdCreateTriggers, tdCreateExtProps, tdCreatePerms}) {
            NewCreateScript(table, nullptr, action);
        }
    } else {
        // Outside scripter mode everything is written inline, in this order: checks, foreign keys,
        // embedded triggers, extended properties (only with ShowExtended and when wanted), then
        // permissions (only with ShowProperties).
        if (DescribeCheckConstraints()) {
            AddStrs(FConstraints, teNone);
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
    // Runs in both modes, and its result is ignored: Describe returns true whenever the object is
    // a table.
    DescribeFullTextIndex();
    return true;
}

QString TSQLSvrTableScript::DescribeName(int Style, bool WantIfThenTest)
{
    const auto* object = dynamic_cast<const TBaseObject*>(FScriptObject);
    QString result;
    // Style 5 never gets a guard. Styles 0 and 4 ask for the create form of the guard, and every
    // other style asks for the drop form. For example, style 2 with the test gives the guard, CRLF
    // and "DROP TABLE name". An empty guard adds no CRLF.
    if (WantIfThenTest && Style != 5) {
        const bool create = Style == 0 || Style == 4;
        result = DescribeIfExists(ObjectScriptName(object), create, 0, QString());
        if (!result.isEmpty()) {
            result += CRLF;
        }
    }
    switch (Style) {
    case 0:
    case 5:
        result += FormatInvariant(QStringLiteral("CREATE TABLE %s ("), ObjectScriptName(object));
        break;
    case 1:
        result += FormatInvariant(QStringLiteral("ALTER TABLE %s"), ObjectScriptName(object));
        break;
    case 2:
        result += FormatInvariant(QStringLiteral("DROP TABLE %s"), ObjectUnmappedName(object));
        break;
    case 4:
        result += FormatInvariant(QStringLiteral("CREATE TABLE %s"), ObjectScriptName(object));
        break;
    // Style 3, or any other unlisted style, adds no statement. With the test requested, the result
    // can then be the guard and CRLF alone.
    default:
        break;
    }
    return result;
}

bool TSQLSvrTableScript::DescribeEmbeddedConstraints()
{
    // At this level, embedded constraints report success and write nothing.
    return true;
}

// ---------------------------------------------------------------------------
// Columns

std::unique_ptr<TSQLSvrColumnScript> TSQLSvrTableScript::NewColumnScript(TBasicObject* Column)
{
    // The new column script shares this script's schemas, map list and manager; the caller owns
    // it.
    return std::make_unique<TSQLSvrColumnScript>(FSchema, FTargetSchema, Column, FMapList, FScriptMgr);
}

bool TSQLSvrTableScript::DescribeCols(TSQLTable* CItem, bool /*StopAdvanced*/)
{
    const TBaseList* columns = CItem ? CItem->Columns() : nullptr;
    // These flags carry from one column to the next. Once one column's script has written its
    // default hint or rule, each later column is told so through the setters.
    bool hintDone = false;
    bool ruleDone = false;
    for (int i = 0; columns && i < columns->Count(); ++i) {
        auto* column = columns->ItemAs<TColumn>(i);
        if (!column) {
            continue;
        }
        // The 2000 column script, whatever NewColumnScript makes.
        TSQLSvrColumnScript child(FSchema, FTargetSchema, column, FMapList, FScriptMgr);
        PrepareColumnScript(child);
        child.SetDefaultHintDone(hintDone);
        child.SetDefaultRuleDone(ruleDone);
        child.Describe();
        // The child's temporary constraints are taken over before its text is read.
        AdoptTempConstraints(child);
        // Every column except the last takes a trailing comma; with three columns, the first two
        // end in ",".
        QString line = child.ScriptAsSingleLine();
        if (i < columns->Count() - 1) {
            line += u',';
        }
        AddStr(line, teNo);
        // The child's remaining rows are appended after its column line.
        AddAllStrs(child, false, true);
        hintDone = child.DefaultHintDone();
        ruleDone = child.DefaultRuleDone();
    }
    return true;
}

// Without AsSelect, nothing is cleared and no SELECT is written. The column names and the FROM row
// are still appended to whatever FScript already holds.
bool TSQLSvrTableScript::DescribeColumns(bool AsSelect)
{
    if (AsSelect) {
        ClearAllScript();
    }
    TSQLTable* table = Table();
    if (!table) {
        return false;
    }
    if (AsSelect) {
        FScript.Add(QStringLiteral("SELECT"));
    }
    const TBaseList* columns = table->Columns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        std::unique_ptr<TSQLSvrColumnScript> child = NewColumnScript(columns->ItemAs<TBasicObject>(i));
        // This child gets only the options through SetOptions, not the full settings that SetItems
        // copies.
        child->SetOptions(FOptions);
        // The comma goes onto the previous row rather than the new one, so the last column has
        // none. Columns a and b give "SELECT", "a,", "b", "FROM t".
        if (i > 0 && FScript.Count() > 0) {
            const int last = FScript.Count() - 1;
            FScript.Put(last, FScript[last] + u',');
        }
        FScript.Add(child->DescribeColName(AsSelect));
    }
    FScript.Add(FormatInvariant(QStringLiteral("FROM %s"), ObjectScriptName(table)));
    return true;
}

QString TSQLSvrTableScript::DescribeColumn(TColumn* ColItem)
{
    if (!ColItem) {
        return {};
    }
    // Only SetItems is applied here, not PrepareColumnScript. The child's rows other than its
    // single line go into this script's lists.
    TSQLSvrColumnScript child(FSchema, FTargetSchema, ColItem, FMapList, FScriptMgr);
    child.SetItems(*this);
    child.Describe();
    AddAllStrs(child, false, false);
    return child.ScriptAsSingleLine();
}

// ---------------------------------------------------------------------------
// Drop

bool TSQLSvrTableScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    TSQLTable* table = Table();
    if (!table) {
        return false;
    }
    // The target object is dropped when one is given; otherwise the described object is.
    auto* target = dynamic_cast<TBaseObject*>(SchemaTargetObject ? SchemaTargetObject : FScriptObject);
    const auto* special = dynamic_cast<const TSQL2008Table*>(target);
    // Only a TSQL2008Table can take this path. A memory-optimised or system-versioned target is
    // dropped by DescribeDropSpecial, and this method then returns false even though rows were
    // written.
    if (special && (special->IsMemoryOpt || special->TemporalType == 2)) {
        DescribeDropSpecial(target, nullptr);
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping Table %s"), ObjectPrintName(target)), true);
    // The guard and DROP TABLE row, ended with GO.
    AddStr(DescribeName(2, true), teGO);
    return true;
}

bool TSQLSvrTableScript::DescribeDropSpecial(TBasicObject* TargetTable, TBasicObject* SourceTable)
{
    ClearAllScript();
    auto* table = dynamic_cast<TSQL2008Table*>(TargetTable);
    if (!table) {
        return false;
    }
    if (table->IsMemoryOpt) {
        // The manager is told before any row, so the whole drop stays outside a transaction.
        KeepOutOfTransaction();
    }
    if (table->TemporalType == 2) {
        // Versioning is switched off first, with DoDropPk set, so the drop does not run against a
        // table that is still versioned.
        DescribeStopVersioning(TargetTable, SourceTable, true);
    }
    // The drop names the owner even where owners are otherwise left out.
    const bool previous = FOverrideNoOwner;
    // The flag is restored both after an exception, which is then rethrown, and on the normal
    // path.
    FOverrideNoOwner = true;
    try {
        DoShowPrint(FormatInvariant(QStringLiteral("Dropping Table %s"), ObjectPrintName(table)), true);
        // The DROP runs only if the statement before it in the batch raised no error.
        AddStr(QStringLiteral("IF (@@ERROR = 0)"), teNo);
        AddStr(DescribeName(2, true), teGO);
    } catch (...) {
        FOverrideNoOwner = previous;
        throw;
    }
    FOverrideNoOwner = previous;
    return true;
}

bool TSQLSvrTableScript::DescribeStopVersioning(TBasicObject* TargetTable, TBasicObject* /*SourceTable*/,
                                                bool DoDropPk)
{
    // False only for an object that is not a TSQL2008Table. A table that is not system-versioned
    // gives true and writes nothing.
    auto* table = dynamic_cast<TSQL2008Table*>(TargetTable);
    if (!table) {
        return false;
    }
    if (table->IsMemoryOpt) {
        KeepOutOfTransaction();
    }
    if (table->TemporalType == 2) {
        // The name and owner are values here: literals, never raw text.
        AddStr(QStringLiteral("IF EXISTS ( SELECT TOP 1 1 FROM [sys].[tables]"), teNo);
        AddStr(FormatInvariant(QStringLiteral("            WHERE [name] = %s AND SCHEMA_NAME(schema_id) = %s AND"),
                               Literal(table->Name()), Literal(table->Owner())),
               teNo);
        AddStr(QStringLiteral("                 temporal_type = 2 )"), teNo);
        AddStr(FormatInvariant(QStringLiteral("   ALTER TABLE %s SET (SYSTEM_VERSIONING = OFF)"),
                               ObjectScriptName(table)),
               teGO);
        // The primary key is dropped only for a disk-based table, and only when DoDropPk is set.
        if (DoDropPk && !table->IsMemoryOpt) {
            DescribeDropPK(table);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Permissions and extended properties

bool TSQLSvrTableScript::DescribePermissions()
{
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    // With permissions ignored, the method reports success and writes nothing.
    if (compare && compare->IgnorePermissions) {
        return true;
    }
    TBaseList* permissions = nullptr;
    // The first cast that succeeds supplies the list, in this order: TSQLBaseObject, TBaseTable,
    // TCatalog, TGeneralDefinition. A null object is reported as "nil".
    if (auto* sqlObject = dynamic_cast<TSQLBaseObject*>(FScriptObject)) {
        permissions = sqlObject->Permissions();
    } else if (auto* table = dynamic_cast<TBaseTable*>(FScriptObject)) {
        permissions = table->Permissions();
    } else if (auto* catalog = dynamic_cast<TCatalog*>(FScriptObject)) {
        permissions = catalog->Permissions();
    } else if (auto* definition = dynamic_cast<TGeneralDefinition*>(FScriptObject)) {
        permissions = definition->Permissions();
    } else {
        const QString className = FScriptObject ? FScriptObject->ClassName() : QStringLiteral("nil");
        throw EScriptError((QStringLiteral("dont understand this script object ") + className).toStdString());
    }
    TSQLSvrPermissionScript child(FSchema, FTargetSchema, FScriptObject, FMapList, FScriptMgr);
    child.SetItems(*this);
    child.SetPermissionList(permissions);
    child.SetHasColumns(true);
    child.Describe();
    AddAllStrs(child, true, false);
    return true;
}

bool TSQLSvrTableScript::DescribeExtendedProp()
{
    // Checked here as well, since callers other than Describe reach this method. When properties
    // are not wanted it returns true and writes nothing.
    if (!Want_ExtProperties()) {
        return true;
    }
    TSQLSvrPropertyScript child(FSchema, FTargetSchema, FScriptObject, FMapList, FScriptMgr);
    child.SetItems(*this);
    child.WithExecute = true;
    // During a recreate, the property script leaves out foreign keys.
    if (FDoingReCreate) {
        child.IgnoreFKs = true;
    }
    child.DescribeTable();
    if (HasRows(child)) {
        if (ShowHints) {
            AddStr(QStringLiteral("-- Extended Properties"), teNo);
        }
        AddAllStrs(child, true, false);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Full-text steps

bool TSQLSvrTableScript::DescribeFullTextIndex()
{
    if (IgnoringFullText()) {
        // Returns false, writing nothing, when the compare options ignore full-text indexes.
        return false;
    }
    // The 2005 full-text script is used only in scripter mode, for a level above 2000 and a
    // TSQL2000Table. For example, scripting as 2005 from a TSQL2000Table picks
    // TSQLSvr2005FullTextScript; every other case uses the base script. The lambda takes the base
    // type, so it serves both.
    const bool newer =
        GenScriptMode == gsmScripter && GenScriptAs > 2000 && dynamic_cast<TSQL2000Table*>(FScriptObject);
    auto describe = [](TSQLSvrFullTextScript& Child) { Child.Describe(); };
    return newer ? FullTextChild<TSQLSvr2005FullTextScript>(FScriptObject, describe)
                 : FullTextChild<TSQLSvrFullTextScript>(FScriptObject, describe);
}

bool TSQLSvrTableScript::DescribeFullTextChange(int Mode)
{
    if (IgnoringFullText()) {
        return false;
    }
    const bool newer =
        GenScriptMode == gsmScripter && GenScriptAs > 2000 && dynamic_cast<TSQL2000Table*>(FScriptObject);
    // Mode is captured by value and passed to DescribeAlter in whichever script is chosen.
    auto describe = [Mode](TSQLSvrFullTextScript& Child) { Child.DescribeAlter(Mode); };
    return newer ? FullTextChild<TSQLSvr2005FullTextScript>(FScriptObject, describe)
                 : FullTextChild<TSQLSvrFullTextScript>(FScriptObject, describe);
}

bool TSQLSvrTableScript::DescribeAddFullTextCol(TBasicObject* FTC)
{
    auto* column = dynamic_cast<TSQLFullTextColumn*>(FTC);
    // Level 2006, a non-full-text column or a column without an index gives false and no rows. The
    // child script is built on the column's full-text index, and the table is passed to the call
    // instead.
    if (IgnoringFullText() || GenScriptAs == 2006 || !column || !column->FullTextIndex) {
        return false;
    }
    TBasicObject* table = FScriptObject;
    return FullTextChild<TSQLSvrFullTextScript>(
        column->FullTextIndex, [column, table](TSQLSvrFullTextScript& Child) { Child.DescribeFTColAdd(column, table); });
}

bool TSQLSvrTableScript::DescribeDropFullTextCol(TBasicObject* FTC)
{
    auto* column = dynamic_cast<TSQLFullTextColumn*>(FTC);
    // Same conditions as adding a column: no rows for level 2006, when full-text is ignored, or
    // for a column without an index.
    if (IgnoringFullText() || GenScriptAs == 2006 || !column || !column->FullTextIndex) {
        return false;
    }
    TBasicObject* table = FScriptObject;
    return FullTextChild<TSQLSvrFullTextScript>(
        column->FullTextIndex, [column, table](TSQLSvrFullTextScript& Child) { Child.DescribeFTColDrop(column, table); });
}

// ---------------------------------------------------------------------------
// Dependencies

bool TSQLSvrTableScript::GetDependentItems(TStringList& ADependList, bool IgnoreFK)
{
    // When the base fails, nothing of the table is added and false is returned. A non-table object
    // keeps only the base's entries and returns true.
    if (!TSQLSvrScript::GetDependentItems(ADependList, IgnoreFK)) {
        return false;
    }
    TSQLTable* table = Table();
    if (!table) {
        return true;
    }
    const TBaseList* columns = table->Columns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        if (auto* column = columns->ItemAs<TColumn>(i)) {
            // Each column's own dependencies come through a column script.
            GetDependentCols(column, ADependList);
        }
    }
    // With IgnoreFK set, referenced tables are not listed.
    if (!IgnoreFK) {
        const TBaseList* keys = table->ForeignKeys();
        for (int i = 0; keys && i < keys->Count(); ++i) {
            const auto* key = keys->ItemAs<TForeignKey>(i);
            // A referenced table is listed under its display name, with the table object, only
            // when that name is not empty.
            if (key && key->RefTable && !key->RefTable->DisplayName().isEmpty()) {
                ADependList.AddObject(key->RefTable->DisplayName(), key->RefTable);
            }
        }
    }
    const TBaseList* fullText = table->FullTextIndexes();
    // Only the first full-text index counts: it is added under its Catalog text, with the index as
    // the object.
    if (fullText && fullText->Count() > 0) {
        if (auto* index = fullText->ItemAs<TFullTextIndex>(0)) {
            ADependList.AddObject(index->Catalog, index);
        }
    }
    return true;
}

bool TSQLSvrTableScript::GetDependentCols(TColumn* ColItem, TStringList& ADependList)
{
    if (!ColItem) {
        return true;
    }
    // The column script gets only SetItems. Foreign keys are never ignored for it, whatever the
    // table's caller asked.
    TSQLSvrColumnScript child(FSchema, FTargetSchema, ColItem, FMapList, FScriptMgr);
    child.SetItems(*this);
    child.GetDependentItems(ADependList, false);
    return true;
}

bool TSQLSvrTableScript::CheckForDependAction(TBasicObject* Item, TDependStyle DepStyle)
{
    // The XML and spatial indexes around a primary-key drop stay the base's
    // concern: a table-item script must not lose them.
    TSQLSvrScript::CheckForDependAction(Item, DepStyle);
    auto* column = dynamic_cast<TColumn*>(Item);
    // Only while altering, and only for a column with a non-empty DefaultValue, the default is
    // dropped outright rather than only unbound.
    if (DepStyle == dpAltering && column && !column->DefaultValue.isEmpty()) {
        DescribeDropDefault(column, false);
    }
    return true;
}
