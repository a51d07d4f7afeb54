/*
 * Builds the dependency records of a loaded schema in stages: the names of objects that can be
 * referred to go into sorted string lists, an extractor reads each code object's definition and a
 * text composed from each table for the names they use, and those references are looked up in the
 * name lists and written as TDependency records. Load owns all working state for one run and hands
 * the two finished lists to the schema only when RunStages reports success. Most steps catch their
 * own errors and report them through Fail, so a failing step is logged and later steps still run;
 * out-of-memory errors propagate out of Load.
 */
#include "project/analysis/complex_depend_analysis.h"

#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "core/class_registry.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/definition.h"
#include "model/dependency.h"
#include "model/foreign_key.h"
#include "model/fulltext_index.h"
#include "model/index.h"
#include "model/principals.h"
#include "model/sequence.h"
#include "model/udt.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_views.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "core/lookup3.h"
#include "core/name_quoting.h"
#include "core/string_list_ex.h"
#include "core/text_routines.h"
#include "project/options/load_options.h"
#include "project/options/options.h"
#include "sqltext/dependency_extract.h"
#include "sqltext/dependency_extract2.h"
#include "sqltext/ora_dependency_extract.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <new>
#include <stdexcept>

namespace {

const QChar DoubleQuote = QLatin1Char('"');
const QLatin1String CRLF("\r\n");

QString InDoubleQuotes(const QString& Text)
{
    return DoubleQuote + Text + DoubleQuote;
}

// An owner as Oracle keys spell it: without the double quotes a loader may
// have kept, then in double quotes.
QString OraOwnerKey(const QString& Owner)
{
    // A stored owner HR and one stored as "HR" both give the key "HR", with case kept as stored.
    return InDoubleQuotes(RemoveDoubleQuotes(Owner));
}

bool IsPrimaryGroup(const QString& Group)
{
    // Any spelling of the word matches, such as PRIMARY or Primary.
    return Group.compare(QLatin1String("primary"), Qt::CaseInsensitive) == 0;
}

// "[owner].[name]", or "[name]" without an owner.
QString BracketedName(const QString& Owner, const QString& Name)
{
    const QString name = QuoteWith(Name, u'[');
    return Owner.isEmpty() ? name : QuoteWith(Owner, u'[') + QLatin1Char('.') + name;
}

QString OwnerDotName(const QString& Owner, const QString& Name)
{
    return Owner + QLatin1Char('.') + Name;
}

template <class T>
T* ItemAs(const TBaseList* List, int Index)
{
    // Null when the item is not a T, so callers skip entries of another class.
    return dynamic_cast<T*>(List->Items(Index));
}

int CountOf(const TBaseList* List)
{
    // A missing list counts as empty, so the loops below run zero times instead of dereferencing
    // null.
    return List ? List->Count() : 0;
}

// The kinds of schema the stages tell apart. SQL Server 2005 and later, both Azure SQL classes included.
TSQLSvrSchema* AsSql2005Up(TSchema* Schema)
{
    return dynamic_cast<TSQLSvrSchema*>(Schema);
}

bool IsSql2008Up(const TSchema* Schema)
{
    // dynamic_cast also accepts classes derived from either, so such a class passes too.
    return dynamic_cast<const TSQL2008Schema*>(Schema) || dynamic_cast<const TSQLAzure12Schema*>(Schema);
}

bool IsSql2016Up(const TSchema* Schema)
{
    return dynamic_cast<const TSQL2016Schema*>(Schema) || dynamic_cast<const TSQLAzure12Schema*>(Schema);
}

TOracleSchema* AsOracle(TSchema* Schema)
{
    return dynamic_cast<TOracleSchema*>(Schema);
}

} // namespace

// The seven string lists of one Load: the names of the objects that can be
// referred to, and the references found, each with its object.
struct TComplexDependAnalysis::TNameLists {
    // Tables, views and the other kinds a From list can name (catalogs, defaults, rules,
    // materialized views, the SQL Server 2005 kinds), keyed by ListNameOf.
    TStringListEx TableList;
    TStringListEx FunctionList;
    // User-defined types; ResolveServerObjects later clears and refills it for its own steps.
    TStringListEx DataList;
    // References found by the extractors: each entry is a name, as AddReferences normalises it,
    // paired with the object that used it.
    TStringListEx TableDependencies;
    TStringListEx FunctionDependencies;
    TStringListEx DataDependencies;
    // Schemas of SQL Server 2005+ or Oracle, without dbo; it stays empty for other servers, which
    // makes AddSchemaDependencies do nothing.
    TStringListEx SchemaList;
};

TComplexDependAnalysis::TComplexDependAnalysis() = default;

TComplexDependAnalysis::~TComplexDependAnalysis() = default;

// Must be called from inside a catch handler: the bare throw rethrows the handled exception, and
// with none active it would terminate. Other errors stop here: the message, for example "CA Setup:
// there is no schema to analyse", goes to FErrMsg and, when the schema has an alert list, into a
// warning.
void TComplexDependAnalysis::Fail(const char* Label, const std::exception& Error)
{
    if (dynamic_cast<const std::bad_alloc*>(&Error)) {
        throw;
    }
    FErrMsg = QString::fromLatin1(Label) + QLatin1Char(' ') + QString::fromUtf8(Error.what());
    if (FSchema && FSchema->SchemaAlerts()) {
        FSchema->SchemaAlerts()->AddAlert(esWarning, QStringLiteral("Dependency Analysis"),
                                          QStringLiteral("The dependency analysis failed: %1").arg(FErrMsg));
    }
}

bool TComplexDependAnalysis::Load(TSchema* ASchema, const TOptions* LoadOptions, const TMapList*)
{
    FErrMsg.clear();
    FSchema = ASchema;
    // When the cast fails, the throw below is caught, logged through Fail, and Load returns false.
    FBaseSchema = dynamic_cast<TBaseSchema*>(ASchema);
    FLoadOptions = LoadOptions;
    bool result = false;
    try {
        if (!FBaseSchema) {
            throw std::invalid_argument("there is no schema to analyse");
        }
        // Fresh lists for each run: FDependList takes the dependency records, FSchemaDList the
        // object-to-schema records.
        FDependList = std::make_unique<TBaseList>(QStringLiteral("Complex DependList"),
                                                  &TClassRegistry::ClassOf(typeid(TDependency)));
        FSchemaDList = std::make_unique<TBaseList>(QStringLiteral("Schema DependList"),
                                                   &TClassRegistry::ClassOf(typeid(TDependency)));
        FLists = std::make_unique<TNameLists>();
        // Errors logged and swallowed inside a stage still leave this true; it is false only when
        // a stage method reports failure.
        result = RunStages();
        if (result) {
            // After HandOver both unique_ptrs are empty, so the resets below free nothing the
            // schema now owns.
            HandOver();
        }
    } catch (const std::exception& e) {
        // Merged server records go back to the schema before FDependList, which holds them, is
        // freed.
        RestoreServerRecords();
        FLists.reset();
        FDependList.reset();
        FSchemaDList.reset();
        // For an out-of-memory error Fail rethrows, so Load leaves here and the statements after
        // the handler do not run.
        Fail("CA Setup:", e);
        result = false;
    }
    // Reached after success and after a handled error: no working state is kept between calls.
    FMerged.clear();
    FLists.reset();
    FDependList.reset();
    FSchemaDList.reset();
    FSchema = nullptr;
    FBaseSchema = nullptr;
    return result;
}

bool TComplexDependAnalysis::RunStages()
{
    // Each stage has its own handler, so an error in one is logged and the next stage runs on
    // whatever was loaded.
    try {
        LoadNameLists();
    } catch (const std::exception& e) {
        Fail("DA Load Into List:", e);
    }
    // Load2005NameLists uses the SQL Server 2005+ schema without testing it, and is reached only
    // through this test.
    if (AsSql2005Up(FSchema)) {
        try {
            Load2005NameLists();
        } catch (const std::exception& e) {
            Fail("DA Load Into 2005+ List:", e);
        }
    }
    try {
        // Only a false return from ExtractReferences or ResolveReferences ends the run early;
        // those methods return false after catching an error themselves.
        if (!ExtractReferences()) {
            return false;
        }
    } catch (const std::exception& e) {
        Fail("DA Process Standard Objects:", e);
    }
    // Must sit between extraction and resolution: ResolveNames reuses its last lookup only while
    // equal names are adjacent.
    SortReferenceLists();
    try {
        if (!ResolveReferences()) {
            return false;
        }
    } catch (const std::exception& e) {
        Fail("DA Process Standard Depends:", e);
    }
    // Last, because ResolveServerObjects and the Oracle merge add records after ResolveNames last
    // sorted the list.
    RemoveDuplicates();
    return true;
}

void TComplexDependAnalysis::HandOver()
{
    // The schema takes ownership of both lists.
    FSchema->SetComplexDependencyList(std::move(FDependList));
    FSchema->SetSchemaDependList(std::move(FSchemaDList));
}

// Stage: the names of the objects that can be referred to.
void TComplexDependAnalysis::LoadNameLists()
{
    TNameLists& lists = *FLists;
    TSQLSvrSchema* svr = AsSql2005Up(FSchema);
    TOracleSchema* ora = AsOracle(FSchema);
    if (svr || ora) {
        // The schema list is loaded first because every AddSchemaDependencies call below looks
        // owners up in it.
        LoadNames(lists.SchemaList, svr ? svr->Schemas() : ora->Schemas(), true);
        // Everything may be owned by dbo: a dependency on it orders nothing.
        const int dbo = lists.SchemaList.IndexOf(QStringLiteral("dbo"));
        if (dbo >= 0) {
            lists.SchemaList.Delete(dbo);
        }
    }
    // Tables and views share one list, as a query can name either.
    LoadNames(lists.TableList, FBaseSchema->Tables(), true);
    LoadNames(lists.TableList, FBaseSchema->Views(), true);
    // Each table whose owner is in SchemaList gets a record in FSchemaDList.
    AddSchemaDependencies(FBaseSchema->Tables());
    AddSchemaDependencies(FBaseSchema->Views());
    if (auto* sql = dynamic_cast<TSQLSvrBaseSchema*>(FSchema)) {
        // Catalogs, defaults and rules also go into the table list, so names found in code or in a
        // table's composed text can resolve to them.
        LoadNames(lists.TableList, sql->Catalogs(), true);
        LoadNames(lists.TableList, sql->Defaults(), true);
        LoadNames(lists.TableList, sql->Rules(), true);
    } else if (ora) {
        // Packages join the functions, as their routines are called; materialized views join the
        // tables, as they are queried.
        LoadNames(lists.FunctionList, ora->Packages(), true);
        LoadNames(lists.TableList, ora->MaterializedViews(), true);
    }
    LoadNames(lists.FunctionList, FBaseSchema->Functions(), true);
    LoadNames(lists.FunctionList, FBaseSchema->Procedures(), true);
    LoadNames(lists.DataList, FBaseSchema->UDTs(), true);
    AddSchemaDependencies(FBaseSchema->Functions());
    AddSchemaDependencies(FBaseSchema->Procedures());
    AddSchemaDependencies(FBaseSchema->UDTs());
}

// Stage: the kinds SQL Server 2005 brought.
void TComplexDependAnalysis::Load2005NameLists()
{
    TSQLSvrSchema* svr = AsSql2005Up(FSchema);
    TStringListEx& tables = FLists->TableList;
    // Loaded with Sort false and sorted once after the last batch rather than after each one.
    LoadNames(tables, svr->PartitionSchemes(), false);
    LoadNames(tables, svr->XMLSchemaCollections(), false);
    LoadNames(tables, svr->Assemblies(), false);
    LoadNames(tables, svr->Sequences(), false);
    tables.SetCaseSensitive(false);
    tables.SetSorted(true);
    AddSchemaDependencies(svr->XMLSchemaCollections());
    AddSchemaDependencies(svr->Assemblies());
    AddSchemaDependencies(svr->Sequences());
    // Synonyms get schema records but no entry in any name list.
    AddSchemaDependencies(svr->Synonyms());
    if (IsSql2016Up(FSchema)) {
        // Security policies join the function list only on SQL Server 2016 and Azure SQL.
        LoadNames(FLists->FunctionList, svr->SecurityPolicy(), true);
        AddSchemaDependencies(svr->SecurityPolicy());
    }
}

// Stage: the references of every code object and table.
bool TComplexDependAnalysis::ExtractReferences()
{
    // Objects whose definition text the extractors read; user-defined types are included, so a
    // type's definition is scanned too.
    std::vector<const TBaseList*> lists{FBaseSchema->Views(), FBaseSchema->Procedures(), FBaseSchema->Functions(),
                                        FBaseSchema->DDLTriggers(), FBaseSchema->UDTs()};
    if (TSQLSvrSchema* svr = AsSql2005Up(FSchema)) {
        if (IsSql2008Up(FSchema)) {
            // Assemblies are scanned only from 2008 on, although Load2005NameLists loads their
            // names for 2005 as well.
            lists.push_back(svr->Assemblies());
        }
        if (IsSql2016Up(FSchema)) {
            lists.push_back(svr->SecurityPolicy());
        }
    } else if (TOracleSchema* ora = AsOracle(FSchema)) {
        lists.insert(lists.end(), {ora->Packages(), ora->PackageBodies(), ora->MaterializedViews()});
    }
    // The first list that fails ends the stage with false, and the tables are then never scanned.
    for (const TBaseList* list : lists) {
        if (!ProcessSchemaList(list)) {
            return false;
        }
    }
    return ProcessTableList(FBaseSchema->Tables());
}

void TComplexDependAnalysis::SortReferenceLists()
{
    try {
        for (TStringListEx* list : {&FLists->TableDependencies, &FLists->FunctionDependencies,
                                    &FLists->DataDependencies}) {
            // Case-insensitive sorting puts spellings such as Orders and ORDERS next to each
            // other, which the last-key shortcut in ResolveNames relies on.
            list->SetCaseSensitive(false);
            list->SetSorted(true);
        }
    } catch (const std::exception& e) {
        Fail("CA Sort DPR:", e);
    }
}

// Stage: the references resolved to objects, and what the model knows.
bool TComplexDependAnalysis::ResolveReferences()
{
    TNameLists& lists = *FLists;
    // Only the table pass gets Types and Tables: it falls back to a user-defined type lookup and
    // then writes what the model knows of tables and types.
    if (!ResolveNames(lists.TableDependencies, lists.TableList, FBaseSchema->UDTs(), FBaseSchema->Tables())
        || !ResolveNames(lists.FunctionDependencies, lists.FunctionList, nullptr, nullptr)
        || !ResolveNames(lists.DataDependencies, lists.DataList, nullptr, nullptr)) {
        return false;
    }
    SortDependencyIDList(FDependList.get());
    return ResolveServerObjects();
}

bool TComplexDependAnalysis::ResolveServerObjects()
{
    // DataList is reused as scratch space; the data references were already resolved against it,
    // so clearing it here loses nothing later steps need.
    TStringListEx& data = FLists->DataList;
    if (TSQLSvrSchema* svr = AsSql2005Up(FSchema)) {
        // In each pair the first list supplies the names and the second the objects looked up
        // among them, for example partition schemes among partition functions, sequences among
        // types, roles among schemas.
        const std::pair<const TBaseList*, const TBaseList*> steps[] = {
            {svr->PartitionFunctions(), svr->PartitionSchemes()},
            {svr->UDTs(), svr->Sequences()},
            {svr->Schemas(), svr->Roles()},
        };
        for (const auto& [names, objects] : steps) {
            data.Clear();
            LoadNames(data, names, true);
            if (!ResolveObjects(data, objects)) {
                return false;
            }
        }
        AddRoleSchemaDependencies();
    } else if (TOracleSchema* ora = AsOracle(FSchema)) {
        // FunctionList still holds packages, functions and procedures; each package body is looked
        // up there by its upper-case quoted name.
        if (!ResolveObjects(FLists->FunctionList, ora->PackageBodies())) {
            return false;
        }
        // The server's own records join last, after all analysis records exist, so pairs already
        // found are not added twice.
        MergeSchemaDeplist();
    }
    return true;
}

QString TComplexDependAnalysis::NameOf(const TBaseObject& Object) const
{
    // An Oracle name keeps its case: "emp" and EMP are two objects.
    return FCvtTo == ctOracle ? Object.OraQuotedName() : Object.DisplayName();
}

// MySQL references come reduced to their last name part, so MySQL objects
// are filed under their names: under the display name an object with an
// owner (a database name, or a schema converted from another server) could
// never be found.
QString TComplexDependAnalysis::ListNameOf(const TBaseObject& Object) const
{
    return FCvtTo == ctMySQL ? Object.Name() : NameOf(Object);
}

int TComplexDependAnalysis::KeyOf(int ID, const QString& Name) const
{
    // IDs pass through unchanged, except a zero ID when converting to Oracle.
    if (FCvtTo != ctOracle || ID != 0) {
        return ID;
    }
    // Objects without a numeric ID are keyed by their name, as the Oracle
    // loader keys them: lookup3 over the UTF-16LE code units.
    const QString upper = Name.toUpper();
    // Example: "ab" becomes AB, the bytes 41 00 42 00, and the key is hashlittle of those four
    // bytes with seed 0; the unsigned hash is cast to int, so a key may be negative.
    QByteArray bytes;
    bytes.reserve(upper.size() * 2);
    for (const QChar ch : upper) {
        bytes.append(static_cast<char>(ch.unicode() & 0xff));
        bytes.append(static_cast<char>(ch.unicode() >> 8));
    }
    return static_cast<int>(hashlittle(bytes, 0));
}

void TComplexDependAnalysis::LoadNames(TStringListEx& List, const TBaseList* Objects, bool Sort)
{
    try {
        // Unsorted while appending; AddObject keeps each object beside its list name.
        List.SetSorted(false);
        for (int i = 0; i < CountOf(Objects); ++i) {
            if (auto* object = ItemAs<TBaseObject>(Objects, i)) {
                List.AddObject(ListNameOf(*object), object);
            }
        }
        // With Sort false the list stays unsorted until a later call sorts it, as
        // Load2005NameLists does.
        if (Sort) {
            List.SetCaseSensitive(false);
            List.SetSorted(true);
        }
    } catch (const std::exception& e) {
        // A failure leaves the list holding the names added so far.
        Fail("CA Load Into SL:", e);
    }
}

void TComplexDependAnalysis::AddSchemaDependencies(const TBaseList* Objects)
{
    const TStringListEx& schemas = FLists->SchemaList;
    // Empty for servers other than SQL Server 2005+ and Oracle, and also when dbo was the only
    // schema.
    if (schemas.Count() == 0) {
        return;
    }
    try {
        for (int i = 0; i < CountOf(Objects); ++i) {
            const auto* object = ItemAs<TBaseObject>(Objects, i);
            if (!object) {
                continue;
            }
            // Oracle schemas are listed by quoted name, so the owner is wrapped in double quotes
            // to match; other servers use the owner as stored.
            const QString owner = FCvtTo == ctOracle ? OraOwnerKey(object->Owner()) : object->Owner();
            const int found = schemas.IndexOf(owner);
            if (found >= 0) {
                RecordSchema(object, dynamic_cast<const TBaseObject*>(schemas.Objects(found)));
            }
        }
    } catch (const std::exception& e) {
        Fail("CA Save Dep 1:", e);
    }
}

std::unique_ptr<TBaseDependencyExtract> TComplexDependAnalysis::GenerateDA() const
{
    // Oracle always gets its own extractor; LegacyDependManager selects TDependencyExtract, and
    // TDependencyExtract2 is used otherwise, including when no load options were passed.
    if (FCvtTo == ctOracle) {
        return std::make_unique<TOraDependencyExtract>(FCvtTo);
    }
    const TBaseLoadOptions* load = FLoadOptions ? FLoadOptions->LoadOptions() : nullptr;
    if (load && load->LegacyDependManager) {
        return std::make_unique<TDependencyExtract>(FCvtTo);
    }
    return std::make_unique<TDependencyExtract2>(FCvtTo);
}

void TComplexDependAnalysis::Extract(TBaseObject* Object, const QString& Text)
{
    // A fresh extractor for each text keeps one object's names from carrying into the next.
    std::unique_ptr<TBaseDependencyExtract> extractor = GenerateDA();
    extractor->ProcessObject(true, Text);
    CollectReferences(Object, *extractor);
}

bool TComplexDependAnalysis::ProcessSchemaList(const TBaseList* Objects)
{
    try {
        for (int i = 0; i < CountOf(Objects); ++i) {
            auto* object = ItemAs<TBaseObject>(Objects, i);
            if (!object) {
                continue;
            }
            std::unique_ptr<TBaseDependencyExtract> extractor = GenerateDA();
            // An object that is not a definition still goes through CollectReferences, with an
            // extractor that read no text.
            if (const auto* definition = dynamic_cast<const TBaseDefinition*>(object)) {
                extractor->ProcessObject(true, definition->GetFilledDefinition());
            }
            CollectReferences(object, *extractor);
        }
        return true;
    } catch (const std::exception& e) {
        Fail("CA Process Schema List:", e);
        return false;
    }
}

// The names a table's members refer to, as a text the extractors read: the
// objects named by full-text indexes, file groups, the history table,
// defaults and typed XML columns in a From list, index columns and computed
// expressions in a Select list.
QString TComplexDependAnalysis::ComposeTableText(const TBaseObject& Table) const
{
    QStringList from;
    QString select;
    const auto* table = dynamic_cast<const TBaseTable*>(&Table);
    if (!table) {
        return {};
    }
    const bool sql2005Table = dynamic_cast<const TSQL2005Table*>(table) != nullptr;
    // Full-text catalogs count for any SQL Server table class; file groups, index columns and XML
    // collections only for SQL Server 2005 tables.
    if (dynamic_cast<const TSQLTable*>(table)) {
        for (int i = 0; i < CountOf(table->FullTextIndexes()); ++i) {
            if (const auto* index = ItemAs<TFullTextIndex>(table->FullTextIndexes(), i)) {
                from << QuoteWith(index->Catalog, u'[');
            }
        }
    }
    if (sql2005Table) {
        const QString group = table->FileGroup();
        // The primary group is left out in any spelling of its name, as is an empty one.
        if (!group.isEmpty() && !IsPrimaryGroup(group)) {
            from << QuoteWith(group, u'[');
        }
        for (int i = 0; i < CountOf(table->Indexes()); ++i) {
            const auto* index = ItemAs<TIndex>(table->Indexes(), i);
            if (!index) {
                continue;
            }
            for (int c = 0; c < CountOf(index->Columns()); ++c) {
                if (const auto* column = ItemAs<TBaseColumn>(index->Columns(), c)) {
                    // Each index column follows ", ", so for columns a and b the Select list reads
                    // ", a, b".
                    select += QLatin1String(", ") + column->ColName();
                }
            }
            const QString indexGroup = index->IndexGroup();
            if (!indexGroup.isEmpty() && !IsPrimaryGroup(indexGroup)) {
                from << QuoteWith(indexGroup, u'[');
            }
        }
    }
    const auto* temporal = dynamic_cast<const TSQL2008Table*>(table);
    const auto* sql = dynamic_cast<const TSQLSvrBaseSchema*>(FSchema);
    // History tables count only on SQL Server 2016 or Azure SQL, and a history ID of 0 is skipped.
    if (temporal && sql && IsSql2016Up(FSchema) && temporal->HistoryTable_ID != 0) {
        // Looked up as a table by ID; when the lookup gives null, nothing is added.
        if (const TBaseObject* history = sql->GetObjectByID(temporal->HistoryTable_ID, otTable)) {
            from << history->DisplayName();
        }
    }
    for (int i = 0; i < CountOf(table->Columns()); ++i) {
        const auto* column = ItemAs<TColumn>(table->Columns(), i);
        if (!column) {
            continue;
        }
        if (!column->DefaultValue.isEmpty()) {
            from << StripEnclosingChars(column->DefaultValue.trimmed(), u'(', u')');
        }
        if (column->Computed) {
            // Computed expressions follow a bare comma, unlike index columns.
            select += QLatin1Char(',') + column->ComputedValue;
        }
        const auto* sqlColumn = dynamic_cast<const TSQLColumn*>(column);
        if (sql2005Table && sqlColumn && !sqlColumn->CollectionName.isEmpty()) {
            from << BracketedName(sqlColumn->CollectionOwner, sqlColumn->CollectionName);
        }
    }
    QString text;
    if (!from.isEmpty()) {
        // For the names [cat] and [fg] and the Select list ", a" the text is "From [cat], [fg]" CR
        // LF "GO" CR LF "Select , a"; a table with neither part gives an empty text, which
        // ProcessTableList skips.
        text = QLatin1String("From ") + from.join(QLatin1String(", ")) + CRLF + QLatin1String("GO") + CRLF;
    }
    if (!select.isEmpty()) {
        text += QLatin1String("Select ") + select;
    }
    return text;
}

bool TComplexDependAnalysis::ProcessTableList(const TBaseList* Tables)
{
    try {
        for (int i = 0; i < CountOf(Tables); ++i) {
            auto* table = ItemAs<TBaseTable>(Tables, i);
            if (!table) {
                continue;
            }
            const QString text = ComposeTableText(*table);
            if (!text.isEmpty()) {
                Extract(table, text);
            }
            // Triggers are scanned even when the table's own text was empty, each as the referring
            // object of its own references.
            for (int t = 0; t < CountOf(table->Triggers()); ++t) {
                if (auto* trigger = ItemAs<TBaseDefinition>(table->Triggers(), t)) {
                    Extract(trigger, trigger->Definition());
                }
            }
        }
        return true;
    } catch (const std::exception& e) {
        Fail("CA Process Table List:", e);
        return false;
    }
}

void TComplexDependAnalysis::AddReferences(TStringListEx& List, const TStringList& Names, TBaseObject* Object)
{
    try {
        // Unsorted appends; SortReferenceLists orders the list once all objects are in.
        List.SetSorted(false);
        for (int i = 0; i < Names.Count(); ++i) {
            QString name = Names.Strings(i);
            if (FCvtTo == ctOracle) {
                // Upper-cased to compare with the upper-case keys that ReferenceKey builds.
                name = name.toUpper();
            } else if (FCvtTo == ctMySQL) {
                // The readers record names without their quotes: a back
                // quote left in one is a character of the name (a``b).
                name = LastNamePart(name, TCharSet());
            }
            List.AddObject(name, Object);
        }
    } catch (const std::exception& e) {
        Fail("CA Load into DL:", e);
    }
}

void TComplexDependAnalysis::CollectReferences(TBaseObject* Object, TBaseDependencyExtract& Extractor)
{
    try {
        // The extractor sorts names into three kinds, each resolved against its own name list.
        AddReferences(FLists->TableDependencies, Extractor.Tables(), Object);
        AddReferences(FLists->FunctionDependencies, Extractor.Functions(), Object);
        AddReferences(FLists->DataDependencies, Extractor.DataTypes(), Object);
    } catch (const std::exception& e) {
        Fail("CA Add Dep Results:", e);
    }
}

// The key under which a reference is looked up. In Oracle a name stands for
// an object of the referring object's owner unless it names its owner.
QString TComplexDependAnalysis::ReferenceKey(const QString& Name, const TBaseObject* Referring) const
{
    if (FCvtTo != ctOracle) {
        return Name;
    }
    // The reader gives names without their quotes; a double quote left in
    // one is part of the name, as in the object's quoted name.
    const QString upper = Name.toUpper();
    // Only the first two parts are kept: a.b.c gives "A"."B".
    const QStringList parts = upper.split(QLatin1Char('.'));
    if (parts.size() >= 2) {
        return InDoubleQuotes(parts.at(0)) + QLatin1Char('.') + InDoubleQuotes(parts.at(1));
    }
    // Example: emp referenced from an object owned by hr gives "HR"."EMP"; with no referring
    // object or no owner it is "EMP".
    const QString owner = Referring ? RemoveDoubleQuotes(Referring->Owner()).toUpper() : QString();
    if (owner.isEmpty()) {
        return InDoubleQuotes(upper);
    }
    return InDoubleQuotes(owner) + QLatin1Char('.') + InDoubleQuotes(upper);
}

TBaseObject* TComplexDependAnalysis::LookUp(const TStringListEx& Names, const QString& Key) const
{
    // Null when the key is missing or its object is not a TBaseObject.
    const int found = Names.IndexOf(Key);
    return found >= 0 ? dynamic_cast<TBaseObject*>(Names.Objects(found)) : nullptr;
}

TBaseObject* TComplexDependAnalysis::FindUDT(const TBaseList* Types, const QString& Key) const
{
    // A dotted key is compared with display names, a plain one with bare names, ignoring case; the
    // first match wins.
    const bool qualified = Key.contains(QLatin1Char('.'));
    for (int i = 0; i < CountOf(Types); ++i) {
        auto* type = ItemAs<TBaseObject>(Types, i);
        if (type && (qualified ? type->DisplayName() : type->Name()).compare(Key, Qt::CaseInsensitive) == 0) {
            return type;
        }
    }
    return nullptr;
}

bool TComplexDependAnalysis::SameObject(const TBaseObject* A, const TBaseObject* B) const
{
    // Two nulls count as the same object and one null as different; otherwise Oracle objects
    // compare by quoted name, others by ID.
    if (!A || !B) {
        return A == B;
    }
    return FCvtTo == ctOracle ? A->OraQuotedName() == B->OraQuotedName() : A->ID() == B->ID();
}

bool TComplexDependAnalysis::ResolveNames(TStringListEx& References, const TStringListEx& Names,
                                          const TBaseList* Types, const TBaseList* Tables)
{
    try {
        QString lastKey;
        bool haveLast = false;
        TBaseObject* lastFound = nullptr;
        const TBaseObject* lastReferring = nullptr;
        for (int i = 0; i < References.Count(); ++i) {
            const QString& name = References.Strings(i);
            auto* referring = dynamic_cast<TBaseObject*>(References.Objects(i));
            const QString key = ReferenceKey(name, referring);
            // With the references sorted, equal keys come in runs, and the lookup is done once per
            // run.
            if (haveLast && key == lastKey) {
                // Same name as the last hit: the same object, unless the
                // same object refers to it again.
                if (!SameObject(referring, lastReferring)) {
                    Record(referring, lastFound, dtStd);
                    lastReferring = referring;
                }
                continue;
            }
            // Lookups in order: the key as built, an Oracle package name, SQL Server's dbo schema,
            // then the user-defined types.
            TBaseObject* found = LookUp(Names, key);
            if (!found && FCvtTo == ctOracle && referring && name.contains(QLatin1Char('.'))) {
                // A package member (pkg.routine) of the referring object's owner.
                found = LookUp(Names, ReferenceKey(name.section(QLatin1Char('.'), 0, 0), referring));
            }
            if (!found && FCvtTo == ctSqlSvr && !name.contains(QLatin1Char('.'))) {
                // An unqualified SQL Server name such as orders is retried as dbo.orders.
                found = LookUp(Names, QLatin1String("dbo.") + name);
            }
            if (!found && Types) {
                found = FindUDT(Types, key);
            }
            // An unresolved name leaves lastKey as it was, so a repeat of it is looked up again.
            if (found) {
                Record(referring, found, dtStd);
                lastKey = key;
                haveLast = true;
                lastFound = found;
                lastReferring = referring;
            }
        }
        // Tables is passed only in the table pass, so the records the model knows of are written
        // once per Load.
        if (Tables) {
            RecordTableReferences(Tables, Types);
        }
        // Type bindings are written only when converting from SQL Server, and only in the pass
        // that has Types.
        if (FCvtFrom == ctSqlSvr && Types) {
            RecordTypeBindings(Types);
        }
        SortDependencyIDList(FDependList.get());
        return true;
    } catch (const std::exception& e) {
        Fail("CA ProcessDependencies:", e);
        return false;
    }
}

// What the model knows by reference: column types, bound defaults and
// rules, foreign keys and triggers.
void TComplexDependAnalysis::RecordTableReferences(const TBaseList* Tables, const TBaseList* Types)
{
    for (int i = 0; i < CountOf(Tables); ++i) {
        const auto* table = ItemAs<TBaseTable>(Tables, i);
        if (!table) {
            continue;
        }
        for (int c = 0; c < CountOf(table->Columns()); ++c) {
            const auto* column = ItemAs<TColumn>(table->Columns(), c);
            if (!column) {
                continue;
            }
            // A UDTType of 0 or more is an ID; the name starts from the column's owner and data
            // type and is replaced by the type's NameOf when a loaded type has that ID.
            if (column->UDTType >= 0) {
                QString typeName = JoinOwnerAndName(column->UDTOwner, column->DataType);
                for (int t = 0; t < CountOf(Types); ++t) {
                    const auto* type = ItemAs<TBaseObject>(Types, t);
                    if (type && type->ID() == column->UDTType) {
                        typeName = NameOf(*type);
                        break;
                    }
                }
                RecordByID(table, column->UDTType, typeName, dtUDT);
            } else if (column->UDT) {
                Record(table, column->UDT, dtUDT);
            }
            // A bound default needs both an ID and a name; a rule needs only an ID.
            if (column->DefaultID != 0 && !column->DefaultName().isEmpty()) {
                RecordByID(table, column->DefaultID, OwnerDotName(column->DefaultOwner(), column->DefaultName()),
                           dtDefault);
            }
            if (column->RuleID != 0) {
                RecordByID(table, column->RuleID, OwnerDotName(column->RuleOwner, column->RuleName), dtRule);
            }
        }
        for (int k = 0; k < CountOf(table->ForeignKeys()); ++k) {
            const auto* key = ItemAs<TForeignKey>(table->ForeignKeys(), k);
            if (key && key->RefTable) {
                // A foreign key makes the table depend on the table it references.
                Record(table, key->RefTable, dtFK);
            }
        }
        for (int t = 0; t < CountOf(table->Triggers()); ++t) {
            if (const auto* trigger = ItemAs<TBaseObject>(table->Triggers(), t)) {
                // The trigger is the referring side: it depends on its table.
                Record(trigger, table, dtTrigger);
            }
        }
    }
}

// The defaults and rules bound to user-defined types, which only SQL Server
// has.
void TComplexDependAnalysis::RecordTypeBindings(const TBaseList* Types)
{
    for (int i = 0; i < CountOf(Types); ++i) {
        const auto* type = ItemAs<TUDT>(Types, i);
        if (!type) {
            continue;
        }
        // As for columns: a default needs an ID and a name, a rule only an ID.
        if (type->DefaultID != 0 && !type->DefaultName.isEmpty()) {
            RecordByID(type, type->DefaultID, OwnerDotName(type->DefaultOwner, type->DefaultName), dtDefault);
        }
        if (type->RuleID != 0) {
            RecordByID(type, type->RuleID, OwnerDotName(type->RuleOwner, type->RuleName), dtRule);
        }
    }
}

bool TComplexDependAnalysis::ResolveObjects(const TStringListEx& Names, const TBaseList* Objects)
{
    try {
        for (int i = 0; i < CountOf(Objects); ++i) {
            const auto* object = ItemAs<TBaseObject>(Objects, i);
            if (const auto* sequence = dynamic_cast<const TBaseSequence*>(object)) {
                // A sequence of a system type records nothing; others are looked up as
                // UserType.SysType, for example dbo.money_t.
                if (sequence->UserType.compare(QLatin1String("sys"), Qt::CaseInsensitive) != 0) {
                    if (const TBaseObject* type = LookUp(Names, OwnerDotName(sequence->UserType, sequence->SysType))) {
                        Record(sequence, type, dtUDT);
                    }
                }
            } else if (const auto* scheme = dynamic_cast<const TPartitionScheme*>(object)) {
                // A partition scheme depends on the partition function it names.
                if (const TBaseObject* function = LookUp(Names, scheme->FunctionName)) {
                    Record(scheme, function, dtStd);
                }
            } else if (dynamic_cast<const TOraclePackage*>(object) || dynamic_cast<const TOraclePackageBody*>(object)
                       || dynamic_cast<const TOracleMaterializedView*>(object)) {
                if (const TBaseObject* found = LookUp(Names, object->OraQuotedName().toUpper())) {
                    Record(object, found, dtStd);
                }
            } else if (const auto* role = dynamic_cast<const TRole*>(object)) {
                // A role refers to its default schema and to each user in its Users list, each
                // looked up among the schema names.
                QStringList names{role->DefaultSchema};
                if (role->Users()) {
                    names << role->Users()->ToStringList();
                }
                for (const QString& name : names) {
                    if (const TBaseObject* schema = LookUp(Names, name)) {
                        Record(role, schema, dtStd);
                    }
                }
            }
        }
        return true;
    } catch (const std::exception& e) {
        Fail("CA ProcessDependencies:", e);
        return false;
    }
}

void TComplexDependAnalysis::AddRoleSchemaDependencies()
{
    TSQLSvrSchema* svr = AsSql2005Up(FSchema);
    if (!svr) {
        return;
    }
    try {
        for (int s = 0; s < CountOf(svr->Schemas()); ++s) {
            const auto* schema = ItemAs<TBaseObject>(svr->Schemas(), s);
            // Schemas owned by dbo add nothing, in line with dbo being left out of SchemaList.
            if (!schema || schema->Principal().compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0) {
                continue;
            }
            for (int r = 0; r < CountOf(svr->Roles()); ++r) {
                const auto* role = ItemAs<TBaseObject>(svr->Roles(), r);
                if (role && schema->Principal().compare(role->DisplayName(), Qt::CaseInsensitive) == 0) {
                    // The schema's ID enters negated and without KeyOf, so 5 becomes -5; when
                    // FCvtTo is ctSqlSvr a schema with ID 1 gives -1, which AddRecord drops.
                    AddRecord(*FDependList, role->ID(), role->DisplayName(), -schema->ID(), schema->DisplayName(),
                              dtRole, role, schema);
                }
            }
        }
    } catch (const std::exception& e) {
        Fail("CA Save Dep 1:", e);
    }
}

void TComplexDependAnalysis::MergeSchemaDeplist()
{
    TBaseList* server = FSchema ? FSchema->DependencyList() : nullptr;
    if (!server || !FDependList) {
        return;
    }
    // The pairs already recorded, by names ignoring case.
    QSet<QString> pairs;
    const auto pairOf = [](const TDependency& Dep) {
        // The zero character separates the two names, so ab with c and a with bc stay different
        // pairs.
        return Dep.ReferencedName.toCaseFolded() + QChar(0) + Dep.ReferencingName.toCaseFolded();
    };
    for (int i = 0; i < FDependList->Count(); ++i) {
        if (const auto* dep = ItemAs<TDependency>(FDependList.get(), i)) {
            pairs.insert(pairOf(*dep));
        }
    }
    while (server->Count() > 0) {
        // Extract takes ownership from the server list, which ends empty.
        std::unique_ptr<TPersistent> item = server->Extract(0);
        const auto* dep = dynamic_cast<const TDependency*>(item.get());
        if (!dep || pairs.contains(pairOf(*dep))) {
            continue;   // freed here: the list already has the pair
        }
        pairs.insert(pairOf(*dep));
        // FMerged remembers each moved record so RestoreServerRecords can give it back if an error
        // reaches Load.
        FMerged.insert(item.get());
        FDependList->Add(std::move(item));
    }
}

// A failed Load hands nothing over: the server's records go back to the
// schema rather than being freed with the list they were merged into.
void TComplexDependAnalysis::RestoreServerRecords()
{
    TBaseList* server = FSchema ? FSchema->DependencyList() : nullptr;
    for (int i = 0; server && FDependList && i < FDependList->Count();) {
        if (FMerged.contains(FDependList->Items(i))) {
            // i is not advanced: the next record moves into place i.
            server->Add(FDependList->Extract(i));
        } else {
            ++i;
        }
    }
    FMerged.clear();
}

void TComplexDependAnalysis::RemoveDuplicates()
{
    try {
        // The walk compares neighbours: records added after the last sort
        // (by the server objects and the merge) must be in their place.
        SortDependencyIDList(FDependList.get());
        int lastRefed = -1;
        int lastRefing = -1;
        QString lastRefedName;
        QString lastRefingName;
        for (int i = 0; i < FDependList->Count();) {
            const auto* dep = ItemAs<TDependency>(FDependList.get(), i);
            if (!dep) {
                ++i;
                continue;
            }
            // DependType is not compared, so of two records for one pair with different kinds only
            // the first after sorting stays.
            const bool same = FCvtTo == ctOracle
                ? dep->ReferencedName == lastRefedName && dep->ReferencingName == lastRefingName
                : dep->ReferencedID == lastRefed && dep->ReferencingID == lastRefing;
            if (same) {
                FDependList->Delete(i);
                continue;
            }
            lastRefed = dep->ReferencedID;
            lastRefing = dep->ReferencingID;
            lastRefedName = dep->ReferencedName;
            lastRefingName = dep->ReferencingName;
            ++i;
        }
    } catch (const std::exception& e) {
        Fail("CA Remove Duplicates:", e);
    }
}

void TComplexDependAnalysis::Record(const TBaseObject* Referencing, const TBaseObject* Referenced, TDepType Kind)
{
    try {
        // Nothing is recorded unless both ends are known objects.
        if (!Referencing || !Referenced) {
            return;
        }
        const QString refingName = NameOf(*Referencing);
        const QString refedName = NameOf(*Referenced);
        AddRecord(*FDependList, KeyOf(Referencing->ID(), refingName), refingName,
                  KeyOf(Referenced->ID(), refedName), refedName, Kind, Referencing, Referenced);
    } catch (const std::exception& e) {
        Fail("CA Save Dep 1:", e);
    }
}

void TComplexDependAnalysis::RecordByID(const TBaseObject* Referencing, int ReferencedID,
                                        const QString& ReferencedName, TDepType Kind)
{
    try {
        if (!Referencing) {
            return;
        }
        const QString refingName = NameOf(*Referencing);
        // The referenced object may not be loaded, so only its key and name are stored, with a
        // null object.
        AddRecord(*FDependList, KeyOf(Referencing->ID(), refingName), refingName,
                  KeyOf(ReferencedID, ReferencedName), ReferencedName, Kind, Referencing, nullptr);
    } catch (const std::exception& e) {
        Fail("CA Save Dep 2:", e);
    }
}

void TComplexDependAnalysis::RecordSchema(const TBaseObject* Object, const TBaseObject* DBSchema)
{
    // Has no handler of its own; errors reach the handler in AddSchemaDependencies.
    if (!Object || !DBSchema) {
        return;
    }
    // Schema dependencies keep the Oracle quoted names as they are.
    const QString refingName = FCvtTo == ctOracle ? Object->OraQuotedName() : Object->DisplayName();
    const QString refedName = FCvtTo == ctOracle ? DBSchema->OraQuotedName() : DBSchema->DisplayName();
    AddRecord(*FSchemaDList, KeyOf(Object->ID(), refingName), refingName, KeyOf(DBSchema->ID(), refedName),
              refedName, dtSchema, Object, DBSchema);
}

void TComplexDependAnalysis::AddRecord(TBaseList& List, int RefingKey, const QString& RefingName, int RefedKey,
                                       const QString& RefedName, TDepType Kind, const TBaseObject* Referencing,
                                       const TBaseObject* Referenced)
{
    // In SQL Server an object never depends on itself, and -1 is no object.
    if (FCvtTo == ctSqlSvr && (RefingKey == -1 || RefedKey == -1 || RefingKey == RefedKey)) {
        return;
    }
    // Example: referencing and referenced keys both 7 are dropped when converting to SQL Server
    // but kept for other targets.
    auto dep = std::make_unique<TDependency>();
    dep->ReferencingID = RefingKey;
    dep->ReferencingName = RefingName;
    dep->ReferencedID = RefedKey;
    dep->ReferencedName = RefedName;
    dep->DependType = Kind;
    dep->ReferencingObject = const_cast<TBaseObject*>(Referencing);
    dep->ReferencedObject = const_cast<TBaseObject*>(Referenced);
    // The list takes ownership of the record.
    List.Add(std::move(dep));
}
