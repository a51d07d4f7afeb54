/*
 * Sets the object type and script class of SQL Server storage and full-text objects, gives some of
 * them the properties left out of comparisons, and registers the eleven classes. Assemblies,
 * partition functions, stoplists and search property lists own named child lists created in their
 * constructors. Assemblies and search property lists also fix which permission class their
 * permission lists make. Stoplists sort both their word lists with one comparison function.
 */
#include "model/sqlserver/sql_storage.h"

#include "core/class_registry.h"
#include "core/locale_compare.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_permission.h"
#include "core/format_invariant.h"

TAssemblyFile::TAssemblyFile()
{
    SetObjectType(otAssemblyFile);
}

QString TAssemblyFile::NoCompareList() const
{
    const QString inherited = TSQLBaseObject::NoCompareList();
    // The separator goes in only when the base list has text; with an empty base list the result
    // is " ID, Name, ParentID, ".
    const QString separator = inherited.isEmpty() ? QString() : QStringLiteral(", ");
    return inherited + separator + QStringLiteral(" ID, Name, ParentID, ");
}

QString TAssemblyFile::ScriptClass() const
{
    return QStringLiteral("TSQLSvrAssemblyScript");
}

TAssembly::TAssembly() : FFiles(MakeList<TAssemblyFile>("Assembly Files"))
{
    SetObjectType(otAssembly);
    // Assembly permissions are made as TSQL2005Permission, while search property lists here use
    // TSQLPermission.
    SetItemClass<TSQL2005Permission>(*Permissions());
}

TAssembly::~TAssembly() = default;

QString TAssembly::ScriptClass() const
{
    return QStringLiteral("TSQLSvrAssemblyScript");
}

TDBSchema::TDBSchema()
{
    SetObjectType(otSchema);
}

QString TDBSchema::NoCompareList() const
{
    // The name is added to the base list's text as it stands.
    return TSQLDefinition::NoCompareList() + QStringLiteral(" Name, ");
}

QString TDBSchema::ScriptClass() const
{
    return QStringLiteral("TSQLSvrDBSchemaScript");
}

TPartitionFunction::TPartitionFunction() : FParams(MakeList<TSQLParamColumn>("Partition Function Param"))
{
    SetObjectType(otPartitionFunction);
}

TPartitionFunction::~TPartitionFunction() = default;

QString TPartitionFunction::ScriptClass() const
{
    return QStringLiteral("TSQLSvrPartitionFunctionScript");
}

TPartitionScheme::TPartitionScheme()
{
    SetObjectType(otPartitionScheme);
}

QString TPartitionScheme::NoCompareList() const
{
    return TSQLDefinition::NoCompareList() + QStringLiteral(" FileGroups, ");
}

QString TPartitionScheme::ScriptClass() const
{
    return QStringLiteral("TSQLSvrPartitionSchemeScript");
}

QString TSQLFileSpace::ScriptClass() const
{
    return QStringLiteral("TSQLSvrFileSpaceScript");
}

TSQLStopword::TSQLStopword()
{
    // Stopwords take the stoplist's object type rather than one of their own.
    SetObjectType(otStoplist);
}

QString TSQLStopword::ScriptClass() const
{
    return QStringLiteral("TSQLSvrStopListScript");
}

TSQLStoplist::TSQLStoplist()
    : FAddedStopwords(MakeList<TSQLStopword>("Added Stopword")),
      FDeletedStopwords(MakeList<TSQLStopword>("Deleted Stopword"))
{
    SetObjectType(otStoplist);
}

TSQLStoplist::~TSQLStoplist() = default;

QString TSQLStoplist::ScriptClass() const
{
    return QStringLiteral("TSQLSvrStopListScript");
}

int TSQLStoplist::SortStopword(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto* a = dynamic_cast<const TSQLStopword*>(Item1);
    const auto* b = dynamic_cast<const TSQLStopword*>(Item2);
    // Items that are not stopwords compare as equal, which leaves their order to CustomSort.
    if (!a || !b) {
        return 0;
    }
    const auto key = [](const TSQLStopword& Word) {
        // The key joins language number and word, so within one language the words fall in locale
        // order, e.g. "1033 about" before "1033 the".
        return FormatInvariant(QStringLiteral("%d %s"), Word.LanguageID, Word.Word);
    };
    return CompareTextLocale(key(*a), key(*b));
}

void TSQLStoplist::SortWords()
{
    // Each list is sorted on its own; no word moves between the added and deleted lists.
    FAddedStopwords->CustomSort(&SortStopword);
    FDeletedStopwords->CustomSort(&SortStopword);
}

QString TSearchPropertyItem::ScriptClass() const
{
    return QStringLiteral("TSQLSvrSearchPropertyListScript");
}

TSearchPropertyList::TSearchPropertyList() : FSearchProperties(MakeList<TSearchPropertyItem>("Search Properties"))
{
    SetObjectType(otSearchPropertyList);
    SetItemClass<TSQLPermission>(*Permissions());
}

TSearchPropertyList::~TSearchPropertyList() = default;

QString TSearchPropertyList::ScriptClass() const
{
    return QStringLiteral("TSQLSvrSearchPropertyListScript");
}

TSQLPlanGuide::TSQLPlanGuide()
{
    SetObjectType(otPlanGuide);
}

QString TSQLPlanGuide::ScriptClass() const
{
    return QStringLiteral("TSQLSvrPlanGuideScript");
}

void RegisterSQLServerStorageClasses()
{
    RegisterClass<TAssemblyFile>();
    RegisterClass<TAssembly>();
    RegisterClass<TDBSchema>();
    RegisterClass<TPartitionFunction>();
    RegisterClass<TPartitionScheme>();
    RegisterClass<TSQLFileSpace>();
    RegisterClass<TSQLStopword>();
    RegisterClass<TSQLStoplist>();
    RegisterClass<TSearchPropertyItem>();
    RegisterClass<TSearchPropertyList>();
    RegisterClass<TSQLPlanGuide>();
}
