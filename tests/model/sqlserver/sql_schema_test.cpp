/*
 * Checks the SQL Server schema classes at every level: their versions, which lists each level has
 * and which item class each list stores, which object kinds each level counts, list images and
 * kind names, and object lookups. It also covers the binding work of SetFK and AssignUDTToObjects,
 * snapshot cleanup, list clearing and sorting. ListRows gives each list's item class once per
 * level column and leaves the cells a level inherits null. ExpectedItem fills those cells by
 * walking ParentColumn, so a new level needs a new column and a parent entry. Most tests build a
 * schema, add items with AddTo, call one schema method and inspect the items afterwards.
 */
#include "model/sqlserver/sql_schema.h"

#include "model/alert_list.h"
#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_udt.h"
#include "model/sqlserver/sql_views.h"
#include "core/string_list.h"
#include "sql_test_fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace sql_schema_test {

namespace {

// Makes a default T, moves it into List and returns a reference to the item the list now owns.
template <class T>
T& AddTo(TBaseList* List)
{
    auto item = std::make_unique<T>();
    T& added = *item;
    List->Add(std::move(item));
    return added;
}

// Creates a schema by registered class name; the result is null when the name does not give a
// TSQLSvrBaseSchema, which callers check before use.
std::unique_ptr<TSQLSvrBaseSchema> MakeSchema(const char* ClassName)
{
    return CreateAs<TSQLSvrBaseSchema>(QString::fromLatin1(ClassName));
}

// Every list a SQL Server schema may have, by caption.
std::map<std::string, TBaseList*> ListsByCaption(const TSQLSvrBaseSchema& Schema)
{
    // Starts from the lists every SQL Server schema has, then adds the lists that only
    // TSQLSvrSchema and TSQL2012Schema descendants carry, found by dynamic_cast so each schema
    // contributes exactly what its class has.
    std::vector<TBaseList*> lists{Schema.Tables(),  Schema.Views(),      Schema.Procedures(), Schema.Functions(),
                                  Schema.UDTs(),    Schema.Users(),      Schema.Roles(),      Schema.Synonyms(),
                                  Schema.DDLTriggers(), Schema.Catalogs(), Schema.Sequences(), Schema.Properties(),
                                  Schema.Defaults(), Schema.Rules(),     Schema.Diagrams()};
    if (const auto* svr = dynamic_cast<const TSQLSvrSchema*>(&Schema)) {
        lists.insert(lists.end(),
                     {svr->Stoplists(), svr->PlanGuides(), svr->BrokerPriorities(), svr->Assemblies(),
                      svr->XMLSchemaCollections(), svr->MessageTypes(), svr->Contracts(), svr->Queues(),
                      svr->Services(), svr->Routes(), svr->RemoteServiceBindings(), svr->Schemas(),
                      svr->PartitionFunctions(), svr->PartitionSchemes(), svr->Certificates(),
                      svr->AsymmetricKeys(), svr->SymmetricKeys(), svr->EventNotifications(), svr->FileSpaces(),
                      svr->SecurityPolicy(), svr->ColEncKeys(), svr->ColMasterKeys()});
    }
    if (const auto* s2012 = dynamic_cast<const TSQL2012Schema*>(&Schema)) {
        lists.insert(lists.end(), {s2012->FileTables(), s2012->SearchPropertyList()});
    }
    // Keyed by each list's ListName, which must match the captions in ListRows exactly for the
    // lookup to find it.
    std::map<std::string, TBaseList*> byCaption;
    for (TBaseList* list : lists) {
        byCaption[list->ListName.toStdString()] = list;
    }
    return byCaption;
}

// The item classes by level, as columns: nullptr takes the class of the
// column the level derives from, "" means the level has no such list.
enum TLevelColumn { cBase, c2000, cSvr, c2008, c2012, c2014, cAzure, cAzure12, cCount };
// Parent of each level column, in enum order: 2000 and Svr come from the base, 2008 from Svr, 2012
// from 2008, 2014 from 2012, Azure from Svr and Azure12 from Azure. cBase is its own parent, so
// every row's base cell must be non-null or the walk never ends.
constexpr TLevelColumn ParentColumn[cCount] = {cBase, cBase, cBase, cSvr, c2008, c2012, cSvr, cAzure};

// One list caption with its item class for each level column, in TLevelColumn order.
struct TListRow {
    const char* Caption;
    const char* Item[cCount];
};

// For example, Procedures is null in cAzure12, so its parent cAzure gives
// TSQLAzureStoredProcedure; in c2014 the walk passes 2014, 2012 and 2008 to Svr and gives
// TSQL2005StoredProcedure. An empty string stops the walk and means the list is absent: File
// Tables is null in c2008 and empty in its parent Svr, so a 2008 schema must not have it.
const TListRow ListRows[] = {
    {"Tables", {"TSQL2000Table", nullptr, "TSQL2005Table", "TSQL2008Table", "TSQL2012Table", "TSQL2014Table",
                "TSQLAzureTable", "TSQLAzure12MTable"}},
    {"Views", {"TSQLView", nullptr, "TSQL2005View", "TSQL2008View", "TSQL2012View", nullptr, "TSQLAzureView",
               "TSQLAzure12View"}},
    {"Procedures", {"TSQLStoredProcedure", nullptr, "TSQL2005StoredProcedure", nullptr, nullptr, nullptr,
                    "TSQLAzureStoredProcedure", nullptr}},
    {"Functions", {"TSQLUserFunction", nullptr, "TSQL2005UserFunction", "TSQL2008UserFunction", nullptr, nullptr,
                   nullptr, nullptr}},
    {"User Defined Types", {"TSQLUDT", "TSQL2000UDT", "TSQL2005UDT", "TSQL2008UDT", nullptr, nullptr,
                            "TSQLAzureUDT", "TSQLAzure12UDT"}},
    {"Users", {"TSQLUser", nullptr, "TSQL2005User", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Roles", {"TSQLRole", nullptr, "TSQL2005Role", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Synonyms", {"TSQLSynonym", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"DDL Triggers", {"TSQLTrigger", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Catalogs", {"TSQLCatalog", "TCatalog", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Sequences", {"TBaseSequence", nullptr, nullptr, nullptr, "TSequence", nullptr, nullptr, "TSequence"}},
    {"Database Properties", {"TSQLDatabaseProperties", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr}},
    {"Defaults", {"TSQLDefault", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Rules", {"TSQLRule", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Diagrams", {"TDiagram", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"FullText Stoplists", {"", nullptr, "TSQLStoplist", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Plan Guides", {"", nullptr, "TSQLPlanGuide", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Broker Priorities", {"", nullptr, "TSQLBrokerPriority", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Assemblies", {"", nullptr, "TAssembly", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"XML Schema Collections", {"", nullptr, "TXMLSchemaCollection", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Message Types", {"", nullptr, "TMessageType", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Contracts", {"", nullptr, "TContract", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Queues", {"", nullptr, "TQueue", "TSQL2008Queue", nullptr, nullptr, nullptr, nullptr}},
    {"Services", {"", nullptr, "TService", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Routes", {"", nullptr, "TRoute", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Remote Service Bindings", {"", nullptr, "TRemoteServiceBinding", nullptr, nullptr, nullptr, nullptr,
                                 nullptr}},
    {"Schemas", {"", nullptr, "TDBSchema", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Partition Functions", {"", nullptr, "TPartitionFunction", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Partition Schemes", {"", nullptr, "TPartitionScheme", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Certificates", {"", nullptr, "TCertificate", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Asymmetric Keys", {"", nullptr, "TAsymmetricKey", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Symmetric Keys", {"", nullptr, "TSymmetricKey", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Event Notifications", {"", nullptr, "TEventNotification", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"File Spaces", {"", nullptr, "TSQLFileSpace", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Security Policy", {"", nullptr, "TSQLSecurityPolicy", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Column Enc Key", {"", nullptr, "TColumnEncKey", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Column Master Key", {"", nullptr, "TColumnMasterKey", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"File Tables", {"", nullptr, "", nullptr, "TSQLFileTable", nullptr, "", nullptr}},
    {"Search Property Lists", {"", nullptr, "", nullptr, "TSearchPropertyList", nullptr, "", nullptr}},
};

// Walks up ParentColumn until a cell is set; returns an empty string when that cell marks the list
// as absent.
QString ExpectedItem(const TListRow& Row, TLevelColumn Column)
{
    while (!Row.Item[Column]) {
        Column = ParentColumn[Column];
    }
    return QString::fromLatin1(Row.Item[Column]);
}

// Schema class, the year SchemaLevel must report, the version both SchemaVersion and
// CompatSchemaVersion must hold, and the ListRows column its lists follow.
struct TSchemaCase {
    const char* Class;
    int Level;
    TSQLServerVersion Version;
    TLevelColumn Column;
};

// Lets gtest name each parameter by its class in test output and failure messages instead of
// printing raw bytes.
void PrintTo(const TSchemaCase& Case, std::ostream* os)
{
    *os << Case.Class;
}

class SQLSchemaClasses : public ::testing::TestWithParam<TSchemaCase> {};

TEST_P(SQLSchemaClasses, LevelVersionAndItemClassOfEveryList)
{
    const TSchemaCase& c = GetParam();
    std::unique_ptr<TSQLSvrBaseSchema> schema = MakeSchema(c.Class);
    ASSERT_NE(schema, nullptr);
    // SchemaLevel and both version fields come from the class alone, before any item is added.
    EXPECT_EQ(schema->SchemaLevel(), c.Level);
    EXPECT_EQ(schema->SchemaVersion, c.Version);
    EXPECT_EQ(schema->CompatSchemaVersion, c.Version);
    EXPECT_EQ(schema->SchemaType(), ltSQLServer);

    const std::map<std::string, TBaseList*> lists = ListsByCaption(*schema);
    // Every row is checked: an absent list must not be there at all, and a present one must store
    // exactly the expected class.
    for (const TListRow& row : ListRows) {
        const QString expected = ExpectedItem(row, c.Column);
        const auto found = lists.find(row.Caption);
        if (expected.isEmpty()) {
            EXPECT_EQ(found, lists.end()) << row.Caption;
            continue;
        }
        ASSERT_NE(found, lists.end()) << row.Caption;
        EXPECT_EQ(found->second->StoreClass()->Name(), expected) << row.Caption;
        // These two lists are the only hidden ones; every other list present must be visible.
        const bool hidden = row.Caption == std::string("Database Properties")
            || row.Caption == std::string("File Spaces");
        EXPECT_EQ(found->second->IsVisible, !hidden) << row.Caption;
    }
}

// TSQLSvrSchema and TSQL2005Schema share the Svr column, and 2016, 2017 and 2019 share the 2014
// column; the Azure classes report levels 2006 and 2013.
INSTANTIATE_TEST_SUITE_P(
    EveryLevel, SQLSchemaClasses,
    ::testing::Values(TSchemaCase{"TSQLSvrBaseSchema", 2000, sv8, cBase}, TSchemaCase{"TSQL2000Schema", 2000, sv8, c2000},
                      TSchemaCase{"TSQLSvrSchema", 2005, sv9, cSvr}, TSchemaCase{"TSQL2005Schema", 2005, sv9, cSvr},
                      TSchemaCase{"TSQL2008Schema", 2008, sv10, c2008}, TSchemaCase{"TSQL2012Schema", 2012, sv11, c2012},
                      TSchemaCase{"TSQL2014Schema", 2014, sv14, c2014}, TSchemaCase{"TSQL2016Schema", 2016, sv16, c2014},
                      TSchemaCase{"TSQL2017Schema", 2017, sv17, c2014}, TSchemaCase{"TSQL2019Schema", 2019, sv19, c2014},
                      TSchemaCase{"TSQLAzureSchema", 2006, svAZ, cAzure},
                      TSchemaCase{"TSQLAzure12Schema", 2013, svAZ12, cAzure12}));

// Azure V12 publishes its partitioning lists but files do not keep them;
// no golden file holds an Azure schema.
TEST(SQLSchemaMembers, Azure12KeepsItsPartitioningOutOfFiles)
{
    TSQLAzure12Schema azure12;
    const TClassInfo& cls = *TClassRegistry::Find(QStringLiteral("TSQLAzure12Schema"));
    // IsStored is asked against an instance: for Azure V12 the two partition lists are not stored
    // while XMLSchemaCollections is.
    EXPECT_FALSE(cls.FindProperty(u"PartitionSchemes")->IsStored(&azure12));
    EXPECT_FALSE(cls.FindProperty(u"PartitionFunctions")->IsStored(&azure12));
    EXPECT_TRUE(cls.FindProperty(u"XMLSchemaCollections")->IsStored(&azure12));
    // NoCompareList entries carry a leading space and a trailing comma, so the search includes
    // both to match the whole name AllowMemoryBased.
    EXPECT_TRUE(azure12.NoCompareList().contains(QStringLiteral(" AllowMemoryBased,")));
}

// Only on Azure V12 does the flag switch the table list's store class. Tables already in the list
// keep their own class. On 2019 the flag is only stored and the list keeps TSQL2014Table.
TEST(SQLSchemaMembers, Azure12TablesFollowAllowMemoryBased)
{
    TSQLAzure12Schema schema;
    AddTo<TSQLAzure12MTable>(schema.Tables());
    schema.SetAllowMemoryBased(false);
    EXPECT_FALSE(schema.AllowMemoryBased());
    EXPECT_EQ(schema.Tables()->StoreClass()->Name(), QStringLiteral("TSQLAzure12Table"));
    EXPECT_NE(schema.Tables()->ItemAs<TSQLAzure12MTable>(0), nullptr);   // kept its class
    schema.SetAllowMemoryBased(true);
    EXPECT_EQ(schema.Tables()->StoreClass()->Name(), QStringLiteral("TSQLAzure12MTable"));

    // Other levels only keep the flag.
    TSQL2019Schema other;
    other.SetAllowMemoryBased(false);
    EXPECT_EQ(other.Tables()->StoreClass()->Name(), QStringLiteral("TSQL2014Table"));
}

struct TKindCase {
    TObjectType Kind;
    const char* Levels;   // one letter per class: 0 2000, 5 2005, 8 2008, 2 2012, 4 2014, 6 2016, 9 2019, a Azure, b Azure12
};

// For each object kind, ObjectIDPartofSchema must be true exactly for the schema classes whose
// letter appears in that kind's string. An empty string means none of them counts the kind, as for
// otTrigger, otPackage and otIndex.
TEST(SQLSchemaLevels, ObjectKindsPerLevel)
{
    const std::pair<char, const char*> classes[] = {
        {'0', "TSQL2000Schema"}, {'5', "TSQL2005Schema"}, {'8', "TSQL2008Schema"}, {'2', "TSQL2012Schema"},
        {'4', "TSQL2014Schema"}, {'6', "TSQL2016Schema"}, {'9', "TSQL2019Schema"}, {'a', "TSQLAzureSchema"},
        {'b', "TSQLAzure12Schema"}};
    // For example, otSequence with 2469 is counted by 2012, 2014, 2016 and 2019, and not by 2000,
    // 2005, 2008 or either Azure class.
    const TKindCase cases[] = {
        {otTable, "0582469ab"},  {otTrigger, ""},           {otDefault, "0582469"},   {otDiagram, "0582469"},
        {otDB, "0582469"},        {otDDLTrigger, "0582469"}, {otSynonym, "582469ab"},  {otAssembly, "582469"},
        {otSchema, "582469ab"},   {otEventNotification, "582469"}, {otSequence, "2469"}, {otPackage, ""},
        {otStoplist, "82469"},    {otBrokerPriority, "82469"}, {otSearchPropertyList, "2469"},
        {otFileTable, "2469"},    {otMasterKey, "69"},       {otSecurityPolicy, "69"}, {otIndex, ""},
    };
    for (const TKindCase& c : cases) {
        for (const auto& [letter, name] : classes) {
            // A fresh schema per check; the result is used without a null check, so every name in
            // classes must be registered.
            std::unique_ptr<TSQLSvrBaseSchema> schema = MakeSchema(name);
            const bool expected = std::string(c.Levels).find(letter) != std::string::npos;
            EXPECT_EQ(schema->ObjectIDPartofSchema(c.Kind), expected) << name << " kind " << c.Kind;
        }
    }
}

// ListImageIndex maps a caption to an image number, or to -1 when the level has no image for it.
// Packages has one at 2005 but not at 2000, File Tables has one from 2012, and the security lists
// from 2016. A differently cased caption is not matched.
TEST(SQLSchemaLevels, ListImages)
{
    TSQL2000Schema s2000;
    TSQL2005Schema s2005;
    TSQL2012Schema s2012;
    TSQL2016Schema s2016;
    EXPECT_EQ(s2005.ListImageIndex(QStringLiteral("Packages")), 31);
    EXPECT_EQ(s2000.ListImageIndex(QStringLiteral("Packages")), -1);
    EXPECT_EQ(s2000.ListImageIndex(QStringLiteral("Defaults")), 5);
    EXPECT_EQ(s2005.ListImageIndex(QStringLiteral("Broker Priorities")), 34);
    EXPECT_EQ(s2005.ListImageIndex(QStringLiteral("File Tables")), -1);
    EXPECT_EQ(s2012.ListImageIndex(QStringLiteral("File Tables")), 44);
    EXPECT_EQ(s2012.ListImageIndex(QStringLiteral("Search Property Lists")), 43);
    EXPECT_EQ(s2012.ListImageIndex(QStringLiteral("Security Policy")), -1);
    EXPECT_EQ(s2016.ListImageIndex(QStringLiteral("Security Policy")), 51);
    EXPECT_EQ(s2016.ListImageIndex(QStringLiteral("Column Enc Key")), 49);
    EXPECT_EQ(s2016.ListImageIndex(QStringLiteral("Column Master Key")), 50);
    EXPECT_EQ(s2016.ListImageIndex(QStringLiteral("Tables")), 0);
    EXPECT_EQ(s2016.ListImageIndex(QStringLiteral("schemas")), -1);   // exact captions only
}

// CvtObjectType gives a kind's singular or plural caption at this level; a kind the level lacks
// gives an empty string, such as otDBLink at 2005 or otAssembly at 2000. otAssemblyFile shares the
// Assemblies caption.
TEST(SQLSchemaLevels, KindNames)
{
    TSQL2005Schema schema;
    struct {
        TObjectType Kind;
        bool Plural;
        const char* Text;
    } const cases[] = {
        {otAssembly, true, "Assemblies"},         {otAssembly, false, "Assembly"},
        {otAssemblyFile, true, "Assemblies"},     {otStoplist, true, "FullText Stoplists"},
        {otStoplist, false, "FullText Stoplist"}, {otPlanGuide, true, "Plan Guides"},
        {otFileTable, false, "File Table"},       {otXMLSchemaCollection, true, "XML Schema Collections"},
        {otRemoteServiceBinding, false, "Remote Service Binding"}, {otSymmetricKey, true, "Symmetric Keys"},
        {otEventNotification, false, "Event Notification"},      {otTable, true, "Tables"},
        {otBrokerPriority, true, "Broker Priorities"},            {otDBLink, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(schema.CvtObjectType(c.Kind, c.Plural, true), QLatin1String(c.Text)) << c.Kind;
    }
    EXPECT_EQ(TSQL2000Schema().CvtObjectType(otAssembly, true, true), QString());
    // The names of the owner-like properties, each followed by a comma, including the last one.
    EXPECT_EQ(schema.OwnerNameList(), QStringLiteral("Owner,OwnerOwner,ParentOwner,SchemaName,CollectionOwner,"
                                                     "DefaultOwner,RuleOwner,UDTOwner,Principal,"));
    // The static converters: dcColStoreAchive maps to its option text, and the scope value 7 gives
    // an empty string.
    EXPECT_EQ(TSQLSvrBaseSchema::CvtDataCompression(dcColStoreAchive), QStringLiteral("Columnstore_Archive"));
    EXPECT_EQ(TSQLSvrBaseSchema::CvtScopeType(static_cast<TScopeType>(7)), QString());
}

// GetObjectByID searches the tables only: the view sharing ID 5 is not returned even when otView
// is asked for, and an ID no table has gives null.
TEST(SQLSchemaLookups, ObjectByIDSearchesTablesOnly)
{
    TSQL2019Schema schema;
    AddTo<TSQL2014Table>(schema.Tables()).SetID(4);
    auto& table = AddTo<TSQL2014Table>(schema.Tables());
    table.SetID(5);
    AddTo<TSQL2012View>(schema.Views()).SetID(5);
    EXPECT_EQ(schema.GetObjectByID(5, otTable), &table);
    EXPECT_EQ(schema.GetObjectByID(5, otView), nullptr);
    EXPECT_EQ(schema.GetObjectByID(6, otTable), nullptr);
}

// With no assemblies the lookup gives null; once an assembly has that ID, the same assembly is
// returned.
TEST(SQLSchemaLookups, AssemblyByID)
{
    TSQL2005Schema schema;
    EXPECT_EQ(schema.GetAssemblyFromFileID(65536), nullptr);
    auto& assembly = AddTo<TAssembly>(schema.Assemblies());
    assembly.SetID(65536);
    EXPECT_EQ(schema.GetAssemblyFromFileID(65536), &assembly);
}

// GetSearchList returns the schema's own list for the kinds it handles and null for the others,
// such as otQueue at 2005 and otSynonym on a 2000 schema.
TEST(SQLSchemaLookups, SearchListsAndFindAnyObject)
{
    TSQL2005Schema schema;
    EXPECT_EQ(schema.GetSearchList(otDefault), schema.Defaults());
    EXPECT_EQ(schema.GetSearchList(otDiagram), schema.Diagrams());
    EXPECT_EQ(schema.GetSearchList(otDDLTrigger), schema.DDLTriggers());
    EXPECT_EQ(schema.GetSearchList(otSynonym), schema.Synonyms());
    EXPECT_EQ(schema.GetSearchList(otAssembly), schema.Assemblies());
    EXPECT_EQ(schema.GetSearchList(otQueue), nullptr);
    EXPECT_EQ(TSQL2000Schema().GetSearchList(otSynonym), nullptr);

    auto& table = AddTo<TSQL2005Table>(schema.Tables());
    table.SetName(QStringLiteral("T"));
    table.SetOwner(QStringLiteral("dbo"));
    auto& defaultObject = AddTo<TSQLDefault>(schema.Defaults());
    defaultObject.SetName(QStringLiteral("D"));
    defaultObject.SetOwner(QStringLiteral("sales"));
    auto& assembly = AddTo<TAssembly>(schema.Assemblies());
    assembly.SetName(QStringLiteral("A"));
    assembly.SetOwner(QStringLiteral("sales"));

    auto probe = [](const char* Name, const char* Owner) {
        auto value = std::make_unique<TSQLDefault>();
        value->SetName(QString::fromLatin1(Name));
        value->SetOwner(QString::fromLatin1(Owner));
        return value;
    };
    // The generic kinds ignore the owner mapping; from 2005 on only
    // assemblies use it.
    EXPECT_EQ(schema.FindAnyObject(probe("T", "dbo").get(), false, QStringLiteral("sales")), &table);
    // The default is owned by sales, and the mapped owner sales does not reach it at 2005, so
    // probing with owner dbo finds nothing.
    EXPECT_EQ(schema.FindAnyObject(probe("D", "dbo").get(), false, QStringLiteral("sales")), nullptr);
    // With true, a name and owner that differ only in case still match.
    EXPECT_EQ(schema.FindAnyObject(probe("d", "SALES").get(), true, QString()), &defaultObject);
    // The assembly owned by sales is found for owner dbo only when the mapped owner sales is
    // passed; with an empty mapping it is not found.
    EXPECT_EQ(schema.FindAnyObject(probe("A", "dbo").get(), false, QStringLiteral("sales")), &assembly);
    EXPECT_EQ(schema.FindAnyObject(probe("A", "dbo").get(), false, QString()), nullptr);

    TSQL2000Schema s2000;
    auto& default2000 = AddTo<TSQLDefault>(s2000.Defaults());
    default2000.SetName(QStringLiteral("D"));
    default2000.SetOwner(QStringLiteral("sales"));
    // At 2000 the owner mapping applies to defaults too.
    EXPECT_EQ(s2000.FindAnyObject(probe("D", "dbo").get(), false, QStringLiteral("sales")), &default2000);
    EXPECT_EQ(s2000.FindAnyObject(probe("D", "dbo").get(), false, QString()), nullptr);
}

// TriggersForObject returns the trigger list of a table or view, and null for any other object or
// for null.
TEST(SQLSchemaLookups, TriggersOfTablesAndViewsOnly)
{
    TSQL2008Schema schema;
    auto& table = AddTo<TSQL2008Table>(schema.Tables());
    auto& view = AddTo<TSQL2008View>(schema.Views());
    auto& procedure = AddTo<TSQL2005StoredProcedure>(schema.Procedures());
    EXPECT_EQ(schema.TriggersForObject(&table), table.Triggers());
    EXPECT_EQ(schema.TriggersForObject(&view), view.Triggers());
    EXPECT_EQ(schema.TriggersForObject(&procedure), nullptr);
    EXPECT_EQ(schema.TriggersForObject(nullptr), nullptr);
}

// GetSchemaList lowercases names and leaves out system schemas except dbo unless AllowSysSchema is
// set, keeping list order. Here DBO comes out as dbo, and sys is dropped until the flag is set.
TEST(SQLSchemaLookups, SchemaNamesLeaveOutSystemSchemasButDbo)
{
    TSQL2012Schema schema;
    const std::pair<const char*, bool> entries[] = {{"DBO", true}, {"sys", true}, {"Sales", false}};
    for (const auto& [name, system] : entries) {
        auto& entry = AddTo<TDBSchema>(schema.Schemas());
        entry.SchemaName = QString::fromLatin1(name);
        entry.IsSystem = system;
    }
    EXPECT_EQ(schema.GetSchemaList()->CommaText(), QStringLiteral("dbo,sales"));
    schema.AllowSysSchema = true;
    EXPECT_EQ(schema.GetSchemaList()->CommaText(), QStringLiteral("dbo,sys,sales"));
}

// ---- Binding

struct MySQLFullTextFixUp : ::testing::Test {
    // A table as a conversion from MySQL leaves it: its full-text index
    // carries the marker; PKName empty gives a table without primary key.
    TSQL2012Table& AddTable(const char* Name, const char* PKName)
    {
        // Each table gets one full-text index whose catalog holds the marker, and a primary key
        // index only when PKName is non-empty.
        auto& table = AddTo<TSQL2012Table>(Schema.Tables());
        table.SetName(QString::fromLatin1(Name));
        if (*PKName) {
            auto& pk = AddTo<TSQL2012Index>(table.Indexes());
            pk.SetIndexName(QString::fromLatin1(PKName));
            pk.IndexType = itPrimary;
        }
        // MySQLCatalogMarker is the catalog value that the full-text pass in SetFK replaces with a
        // real catalog name.
        AddTo<TSQL2012FullTextIndex>(table.FullTextIndexes()).Catalog = TSQLFullTextIndex::MySQLCatalogMarker();
        return table;
    }

    // First full-text index of Table; each table in these tests has exactly one.
    static TSQLFullTextIndex& IndexOf(const TBaseTable& Table)
    {
        return *Table.FullTextIndexes()->ItemAs<TSQLFullTextIndex>(0);
    }

    TSQL2019Schema Schema;
};

// SetFK with no source still runs the full-text pass. With no catalog in the schema it creates
// CvtCatalog with principal dbo, and binds the marked index to that catalog and to the table's
// primary key.
TEST_F(MySQLFullTextFixUp, AddsACatalogAndTheKeyIndex)
{
    TSQL2012Table& table = AddTable("T", "PK_T");
    Schema.SetFK(nullptr);
    ASSERT_EQ(Schema.Catalogs()->Count(), 1);
    auto* catalog = Schema.Catalogs()->ItemAs<TSQLCatalog>(0);
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->Name(), QStringLiteral("CvtCatalog"));
    EXPECT_EQ(catalog->Principal(), QStringLiteral("dbo"));
    EXPECT_EQ(IndexOf(table).Catalog, QStringLiteral("CvtCatalog"));
    EXPECT_EQ(IndexOf(table).UniqueIndex, QStringLiteral("PK_T"));
}

// When the schema already has a catalog, the marked index takes that catalog and no new one is
// added.
TEST_F(MySQLFullTextFixUp, UsesTheFirstCatalogThere)
{
    AddTo<TSQLCatalog>(Schema.Catalogs()).SetName(QStringLiteral("Docs"));
    TSQL2012Table& table = AddTable("T", "PK_T");
    Schema.SetFK(nullptr);
    EXPECT_EQ(Schema.Catalogs()->Count(), 1);
    EXPECT_EQ(IndexOf(table).Catalog, QStringLiteral("Docs"));
}

// A table without a primary key must not leave the marker on the tables after it.
TEST_F(MySQLFullTextFixUp, TableWithoutPrimaryKeyDoesNotStopThePass)
{
    TSQL2012Table& first = AddTable("A", "PK_A");
    TSQL2012Table& keyless = AddTable("B", "");
    TSQL2012Table& last = AddTable("C", "PK_C");
    auto& plain = AddTo<TSQL2012Table>(Schema.Tables());
    AddTo<TSQL2012FullTextIndex>(plain.FullTextIndexes()).Catalog = QStringLiteral("Own");
    // The keyless table's index ends up with no catalog and no key index, and the pass still binds
    // C. The index that already has its own catalog is left as it is, and only one catalog exists
    // afterwards.
    Schema.SetFK(nullptr);

    EXPECT_EQ(IndexOf(first).Catalog, QStringLiteral("CvtCatalog"));
    EXPECT_TRUE(IndexOf(keyless).Catalog.isEmpty());
    EXPECT_TRUE(IndexOf(keyless).UniqueIndex.isEmpty());
    EXPECT_EQ(IndexOf(last).Catalog, QStringLiteral("CvtCatalog"));
    EXPECT_EQ(IndexOf(last).UniqueIndex, QStringLiteral("PK_C"));
    EXPECT_EQ(IndexOf(plain).Catalog, QStringLiteral("Own"));
    EXPECT_EQ(Schema.Catalogs()->Count(), 1);
}

// SetFK from an Oracle source turns SchemasList into database schemas with names set and
// SchemaName empty. A second call adds none, and a SQL Server source adds none.
TEST(SQLSchemaBinding, OracleOwnersBecomeDatabaseSchemas)
{
    TOracleSchema source;
    TSQL2019Schema schema;
    schema.SchemasList = QStringLiteral("HR,SALES");
    schema.SetFK(&source);
    ASSERT_EQ(schema.Schemas()->Count(), 2);
    EXPECT_EQ(schema.Schemas()->ItemAs<TDBSchema>(0)->Name(), QStringLiteral("HR"));
    EXPECT_TRUE(schema.Schemas()->ItemAs<TDBSchema>(0)->SchemaName.isEmpty());
    EXPECT_EQ(schema.Schemas()->ItemAs<TDBSchema>(1)->Name(), QStringLiteral("SALES"));

    // Only once, and only from Oracle.
    schema.SetFK(&source);
    EXPECT_EQ(schema.Schemas()->Count(), 2);
    TSQL2019Schema fromSqlServer;
    fromSqlServer.SchemasList = QStringLiteral("HR");
    fromSqlServer.SetFK(&schema);
    EXPECT_EQ(fromSqlServer.Schemas()->Count(), 0);
}

TEST(SQLSchemaBinding, ColumnsGetTheirUserDefinedTypes)
{
    TSQL2008Schema schema;
    auto& udt = AddTo<TSQL2008UDT>(schema.UDTs());
    udt.SetID(7);
    udt.SetName(QStringLiteral("Phone"));
    udt.SetOwner(QStringLiteral("sales"));
    auto& table = AddTo<TSQL2008Table>(schema.Tables());
    auto& typed = AddTo<TSQL2008Column>(table.Columns());
    typed.UDTType = 7;
    auto& untyped = AddTo<TSQL2008Column>(table.Columns());
    untyped.DataType = QStringLiteral("int");

    // AssignUDTToObjects gives a column whose UDTType matches a UDT's ID that UDT's name as data
    // type and its owner as UDTOwner. The UDT pointer is set only when the argument is true. A
    // column without a matching UDTType keeps its data type.
    EXPECT_TRUE(schema.AssignUDTToObjects(false));
    EXPECT_EQ(typed.DataType, QStringLiteral("Phone"));
    EXPECT_EQ(typed.UDTOwner, QStringLiteral("sales"));
    EXPECT_EQ(typed.UDT, nullptr);
    EXPECT_EQ(untyped.DataType, QStringLiteral("int"));
    EXPECT_TRUE(schema.AssignUDTToObjects(true));
    EXPECT_EQ(typed.UDT, &udt);
}

// A table type's column of another class (after a conversion or an edited
// snapshot) is skipped with an alert instead of failing the load.
TEST(SQLSchemaBinding, TableTypeColumnOfAnotherClassIsReported)
{
    TSQL2008Schema schema;
    auto& phone = AddTo<TSQL2008UDT>(schema.UDTs());
    phone.SetID(7);
    phone.SetName(QStringLiteral("Phone"));
    auto& list = AddTo<TSQL2008UDT>(schema.UDTs());
    list.SetID(8);
    list.SetName(QStringLiteral("PhoneList"));
    auto& good = AddTo<TSQL2008Column>(list.Table()->Columns());
    good.UDTType = 7;
    // A TSQL2005Column inside a 2008 table type: binding leaves its UDT and data type unchanged
    // and adds one alert naming both the column and the table type, while the call still returns
    // true.
    auto& foreign = AddTo<TSQL2005Column>(list.Table()->Columns());
    foreign.SetColName(QStringLiteral("Mobile"));
    foreign.UDTType = 7;
    foreign.DataType = QStringLiteral("varchar");

    EXPECT_TRUE(schema.AssignUDTToObjects(true));
    EXPECT_EQ(good.UDT, &phone);
    EXPECT_EQ(good.DataType, QStringLiteral("Phone"));
    EXPECT_EQ(foreign.UDT, nullptr);
    EXPECT_EQ(foreign.DataType, QStringLiteral("varchar"));
    const QStringList alerts = AlertTexts(schema);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("Mobile")));
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("PhoneList")));
}

// SnapshotLoad_Cleanup removes a trailing GO followed by CR LF, but keeps a GO at the very end
// with no line break. It also drops a view's full-text index that has no catalog, while an index
// with a catalog stays.
TEST(SQLSchemaBinding, SnapshotCleanupDropsLineEndsAndEmptyViewIndexes)
{
    TSQL2005Schema schema;
    auto& procedure = AddTo<TSQL2005StoredProcedure>(schema.Procedures());
    procedure.SetDefinition(QStringLiteral("CREATE PROCEDURE p AS SELECT 1\r\nGO\r\n"));
    auto& unchanged = AddTo<TSQL2005StoredProcedure>(schema.Procedures());
    unchanged.SetDefinition(QStringLiteral("CREATE PROCEDURE q AS SELECT 1\r\nGO"));
    auto& emptyIndex = AddTo<TSQL2005View>(schema.Views());
    emptyIndex.SetFullTextIndex(new TSQLFullTextIndex());
    emptyIndex.SetDefinition(QStringLiteral("CREATE VIEW v AS SELECT 1 GO\r\n"));
    auto& keptIndex = AddTo<TSQL2005View>(schema.Views());
    auto* kept = new TSQLFullTextIndex();
    kept->Catalog = QStringLiteral("Docs");
    keptIndex.SetFullTextIndex(kept);

    schema.SnapshotLoad_Cleanup();
    EXPECT_EQ(procedure.Definition(), QStringLiteral("CREATE PROCEDURE p AS SELECT 1\r\n"));
    EXPECT_EQ(unchanged.Definition(), QStringLiteral("CREATE PROCEDURE q AS SELECT 1\r\nGO"));
    EXPECT_EQ(emptyIndex.FullTextIndex(), nullptr);
    EXPECT_EQ(emptyIndex.Definition(), QStringLiteral("CREATE VIEW v AS SELECT 1 "));
    EXPECT_EQ(keptIndex.FullTextIndex(), kept);
}

// ClearLists empties the defaults, rules, diagrams, properties and tables lists, while the
// assemblies list keeps its item.
TEST(SQLSchemaBinding, ClearListsEmptiesTheServerLists)
{
    TSQL2005Schema schema;
    AddTo<TSQLDefault>(schema.Defaults());
    AddTo<TSQLRule>(schema.Rules());
    AddTo<TDiagram>(schema.Diagrams());
    AddTo<TSQLDatabaseProperties>(schema.Properties());
    AddTo<TSQL2005Table>(schema.Tables());
    AddTo<TAssembly>(schema.Assemblies());
    EXPECT_TRUE(schema.ClearLists());
    for (const TBaseList* list : {schema.Defaults(), schema.Rules(), schema.Diagrams(), schema.Properties(),
                                  schema.Tables()}) {
        EXPECT_EQ(list->Count(), 0) << list->ListName.toStdString();
    }
    EXPECT_EQ(schema.Assemblies()->Count(), 1);
}

// ---- Sorting

TEST(SQLSchemaSort, TablesSortColumnsIndexesAndTriggers)
{
    // SortTables orders columns by position unless SortColsByName is set and triggers by name.
    // Indexes follow the 2005 index order, which puts the clustered index first.
    TSQL2005Schema schema;
    auto& table = AddTo<TSQL2005Table>(schema.Tables());
    const std::pair<const char*, int> columns[] = {{"b", 1}, {"a", 2}};
    for (const auto& [name, position] : columns) {
        auto& column = AddTo<TSQL2005Column>(table.Columns());
        column.SetColName(QString::fromLatin1(name));
        column.SetColPos(position);
    }
    for (const char* name : {"TR_B", "TR_A"}) {
        AddTo<TSQL2005Trigger>(table.Triggers()).SetName(QString::fromLatin1(name));
    }
    auto& nonClustered = AddTo<TSQL2005Index>(table.Indexes());
    nonClustered.SetIndexName(QStringLiteral("IX_A"));
    auto& clustered = AddTo<TSQL2005Index>(table.Indexes());
    clustered.SetIndexName(QStringLiteral("IX_B"));
    clustered.IsClustered = true;

    schema.SortTables();
    EXPECT_EQ(table.Columns()->ItemAs<TColumn>(0)->ColName(), QStringLiteral("b"));
    EXPECT_EQ(table.Triggers()->ItemAs<TBaseObject>(0)->Name(), QStringLiteral("TR_A"));
    EXPECT_EQ(table.Indexes()->Items(0), &clustered);   // the 2005 index order puts clustered first

    schema.SortColsByName = true;
    schema.SortTables();
    EXPECT_EQ(table.Columns()->ItemAs<TColumn>(0)->ColName(), QStringLiteral("a"));
}

// Procedures sort by name and then by owner, ignoring case: a and A tie on name and dbo comes
// before sales, then b follows.
TEST(SQLSchemaSort, Procedures2014ByNameAndOwnerIgnoringCase)
{
    TSQL2014Schema schema;
    const std::pair<const char*, const char*> procedures[] = {{"b", "dbo"}, {"A", "sales"}, {"a", "dbo"}};
    for (const auto& [name, owner] : procedures) {
        auto& procedure = AddTo<TSQL2005StoredProcedure>(schema.Procedures());
        procedure.SetName(QString::fromLatin1(name));
        procedure.SetOwner(QString::fromLatin1(owner));
    }
    schema.SortProcedures();
    QStringList order;
    for (int i = 0; i < schema.Procedures()->Count(); ++i) {
        const auto* procedure = schema.Procedures()->ItemAs<TBaseObject>(i);
        order << procedure->Owner() + QLatin1Char('.') + procedure->Name();
    }
    EXPECT_EQ(order, QStringList({QStringLiteral("dbo.a"), QStringLiteral("sales.A"), QStringLiteral("dbo.b")}));
}

// SortStopLists sorts each stoplist's added words alphabetically, so alpha moves ahead of zeta.
TEST(SQLSchemaSort, StoplistsSortTheirWords)
{
    TSQL2008Schema schema;
    auto& stoplist = AddTo<TSQLStoplist>(schema.Stoplists());
    for (const char* word : {"zeta", "alpha"}) {
        auto& stopword = AddTo<TSQLStopword>(stoplist.AddedStopwords());
        stopword.Word = QString::fromLatin1(word);
    }
    schema.SortStopLists();
    EXPECT_EQ(stoplist.AddedStopwords()->ItemAs<TSQLStopword>(0)->Word, QStringLiteral("alpha"));
}

} // namespace

}  // namespace sql_schema_test
