/*
 * Tests TOracleSchema and its version subclasses: their registered classes and levels, the
 * captions, item classes and flags of the object lists, the order of published properties,
 * object-kind naming and the texts used when schemas are compared. Other tests run the schema's
 * passes over small hand-built lists: binding foreign keys and typed columns, handing privileges
 * to objects, sorting tables, clearing lists and finding triggers. The version parser runs twice
 * per case, the second time under a German number format, so a decimal comma in the C or Qt locale
 * cannot change the result.
 */
#include "model/oracle/ora_schema.h"

#include "model/catalog.h"
#include "core/class_registry.h"
#include "model/foreign_key.h"
#include "model/general_definition.h"
#include "model/oracle/ora_cluster.h"
#include "model/oracle/ora_column.h"
#include "model/list_helpers.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_test_support.h"
#include "model/trigger.h"
#include "model/udt.h"
#include "core/qstring_printer.h"
#include "core/string_list.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <memory>

namespace ora_schema_test {

namespace {

// Adds a new T to AList, which takes ownership, and returns a raw pointer for the test's later
// checks.
template <class T>
T* AddNamed(TBaseList& AList, const QString& Owner, const QString& Name)
{
    auto object = std::make_unique<T>();
    object->SetOwner(Owner);
    object->SetName(Name);
    T* added = object.get();
    AList.Add(std::move(object));
    return added;
}

// Runs a test body under a German number format, in Qt and in the C library.
// Without the German locale the C library would keep its "." and the test
// would prove nothing, so that fails the test (tools/install-deps
// generates the locale).
class GermanLocale {
public:
    // setlocale with nullptr only reports the current numeric locale. Its result may be
    // overwritten by the next setlocale call, so the name is copied into a std::string before
    // anything changes.
    GermanLocale() : FSaved(std::setlocale(LC_NUMERIC, nullptr))
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Only LC_NUMERIC changes, the category that sets the decimal point for C conversions such
        // as strtod and printf.
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
            ADD_FAILURE() << "the locale de_DE.UTF-8 is not available";
        }
    }
    ~GermanLocale()
    {
        // The destructor runs at scope end even after a failed expectation, so later tests get the
        // C locale back in both Qt and the C library.
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_NUMERIC, FSaved.c_str());
    }

private:
    std::string FSaved;
};

} // namespace

// Each class is created by name through the registry, so a missing registration shows up as a null
// cast; the base TOracleSchema reports 800, the same as TOracle8Schema.
TEST(OracleSchema, EveryVersionClassHasItsLevel)
{
    const std::pair<const char16_t*, int> levels[] = {
        {u"TOracleSchema", 800},  {u"TOracle8Schema", 800},   {u"TOracle9Schema", 900},
        {u"TOracle10Schema", 1000}, {u"TOracle11Schema", 1100}, {u"TOracle12Schema", 1200},
    };
    for (const auto& [className, level] : levels) {
        const std::unique_ptr<TPersistent> made = CreateInstance(QStringView(className));
        const auto* schema = dynamic_cast<const TOracleSchema*>(made.get());
        ASSERT_NE(schema, nullptr) << QString::fromUtf16(className).toStdString();
        EXPECT_EQ(schema->SchemaLevel(), level);
        EXPECT_EQ(schema->GetSchemaType(), ltOracle);
    }
    // TOracle12Schema must reach TOracle8Schema through the registered chain of base classes.
    EXPECT_TRUE(TClassRegistry::Find(u"TOracle12Schema")->InheritsFrom(*TClassRegistry::Find(u"TOracle8Schema")));
}

TEST(OracleSchema, ListsHaveTheirCaptionsItemClassesAndFlags)
{
    const TOracleSchema schema;
    struct ListCase {
        const TBaseList* List;
        const char* Caption;
        const char* ItemClass;
        bool Index;
        bool Visible;
        bool Owning;
    };
    // The fields are caption, item class, hash index, visibility and ownership. Triggers does not
    // own its items: it holds references to table triggers added with AddRef, as the ClearLists
    // test does. The Catalogs list carries the Tablespaces caption.
    const ListCase cases[] = {
        {schema.Catalogs(), "Tablespaces", "TCatalog", true, false, true},
        {schema.Tables(), "Tables", "TOracleTable", true, true, true},
        {schema.Users(), "Users", "TOracleUser", false, true, true},
        {schema.Roles(), "Roles", "TRole", false, true, true},
        {schema.DDLTriggers(), "DDL Triggers", "TTrigger", false, true, true},
        {schema.Views(), "Views", "TOracleView", true, true, true},
        {schema.Sequences(), "Sequences", "TOracleSequence", true, true, true},
        {schema.Packages(), "Packages", "TOraclePackage", true, true, true},
        {schema.PackageBodies(), "Package Bodies", "TOraclePackageBody", true, true, true},
        {schema.MaterializedViews(), "Materialized Views", "TOracleMaterializedView", false, true, true},
        {schema.DBLinks(), "DB Links", "TOracleDBLink", true, false, true},
        {schema.Clusters(), "Clusters", "TOracleClusterColumn", true, true, true},
        {schema.Triggers(), "Triggers", "TOracleTrigger", true, true, false},
        {schema.NestedTables(), "NestedTables", "TOracleColumn", true, true, false},
        {schema.Queues(), "Queues", "TOracleQueue", true, true, true},
    };
    for (const ListCase& c : cases) {
        ASSERT_NE(c.List, nullptr) << c.Caption;
        EXPECT_EQ(c.List->ListName, c.Caption);
        EXPECT_EQ(c.List->StoreClass()->Name(), c.ItemClass) << c.Caption;
        EXPECT_EQ(c.List->UseHashList(), c.Index) << c.Caption;
        EXPECT_EQ(c.List->IsVisible, c.Visible) << c.Caption;
        EXPECT_EQ(c.List->OwnsObjects(), c.Owning) << c.Caption;
    }
    // The schema has no separate Tablespaces list; the Catalogs list takes that role.
    EXPECT_EQ(schema.Tablespaces(), nullptr);
}

TEST(OracleSchema, PublishesItsListsAfterTheGenericSchema)
{
    // The Oracle names must start with the generic schema's names in the same order and then add
    // exactly these eleven; the version 12 class adds none.
    const QStringList names = OraPublishedNames(u"TOracleSchema");
    const QStringList generic = OraPublishedNames(u"TBaseSchema");
    ASSERT_GT(names.size(), generic.size());
    EXPECT_EQ(names.mid(0, generic.size()), generic);
    EXPECT_EQ(names.mid(generic.size()),
              QStringList({"Synonyms", "UDTs", "Sequences", "DDLTriggers", "Packages", "PackageBodies",
                           "MaterializedViews", "MaterializedViewLogs", "Clusters", "Users", "Tablespaces"}));
    EXPECT_EQ(OraPublishedNames(u"TOracle12Schema"), names);
}

TEST(OracleSchema, NamesItsObjectKinds)
{
    const TOracleSchema schema;
    const TBaseSchema generic;
    struct Case {
        TObjectType Kind;
        bool AsPlural;
        bool AsDisplay;
        QString Text;
    };
    // Kinds the Oracle schema does not rename must give the same text as the generic schema for
    // the same flags; the rest have fixed Oracle wordings.
    const Case cases[] = {
        {otTable, true, false, generic.CvtObjectType(otTable, true, true)},
        {otView, false, false, generic.CvtObjectType(otView, false, true)},
        {otUDT, true, true, "Types (User Defined)"},
        {otUDT, false, true, "Type (User Defined)"},
        {otUDT, true, false, "type"},
        {otDBLink, true, false, "DB Links"},
        {otDBLink, false, true, "DB Link"},
        {otXMLSchemaCollection, true, true, "XML Schema Collections"},
        {otJava, false, false, "Java"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(schema.CvtObjectType(c.Kind, c.AsPlural, c.AsDisplay), c.Text) << c.Kind;
    }
    // With the display flag off, the plural of a table is still the capitalised Tables.
    EXPECT_EQ(schema.CvtObjectType(otTable, true, false), "Tables");
}

TEST(OracleSchema, ObjectIDPartofSchemaKnowsTheOracleKinds)
{
    const TOracleSchema schema;
    for (const TObjectType kind : {otTable, otView, otSP, otFunction, otUDT, otUser, otRole, otDDLTrigger, otSchema,
                                   otSequence, otPackage, otIndex, otMaterializedView, otMaterializedViewLog,
                                   otLogin}) {
        EXPECT_TRUE(schema.ObjectIDPartofSchema(kind)) << kind;
    }
    // Kinds outside the schema's set and the bare numbers -1, 47, 48 and 100 all answer false.
    for (const int id : {int(otTrigger), int(otSynonym), int(otDBLink), int(otJava), int(otPackageBody), -1, 47, 48,
                         100}) {
        EXPECT_FALSE(schema.ObjectIDPartofSchema(id)) << id;
    }
}

TEST(OracleSchema, ListImagesAddTheOracleCaptions)
{
    const TOracleSchema schema;
    // Image indexes for generic captions and for the Oracle additions; a caption with no image,
    // including the empty one, gives -1.
    const std::pair<const char*, int> cases[] = {
        {"Tables", 0}, {"Tablespaces", 11}, {"Schemas", 23}, {"Package Bodies", 48}, {"Clusters", 40},
        {"DB Links", 45}, {"Queues", -1}, {"", -1},
    };
    for (const auto& [caption, image] : cases) {
        EXPECT_EQ(schema.ListImageIndex(QString::fromLatin1(caption)), image) << caption;
    }
}

// Each comparison text is a comma-terminated list of property names, so only its ends and a few
// members are checked here.
TEST(OracleSchema, TextsOfTheComparison)
{
    const TOracleSchema schema;
    EXPECT_TRUE(schema.NoCompareList().endsWith(" Triggers,"));
    EXPECT_TRUE(schema.OwnerNameList().contains("RefTableOwner,"));
    EXPECT_TRUE(schema.OwnerNameList().endsWith("User,Grantor,Tablespace,"));
    EXPECT_TRUE(schema.ObjectNameList().startsWith("ColName,Name,Owner,"));
    EXPECT_EQ(schema.BrackCalcList(), "DefaultValue,ComputedValue,FilterDefinition,");
}

// A server version text and the main version number expected from it.
struct VersionCase {
    const char* ServerVersion;
    double Main;
};

class OracleMainServerVersionTest : public ::testing::TestWithParam<VersionCase> {};

// The same schema is read before and inside the German locale scope, so the result must not depend
// on the process's decimal separator.
TEST_P(OracleMainServerVersionTest, ReadsTheVersionWhateverTheLocale)
{
    TOracleSchema schema;
    schema.ServerVersion = QString::fromLatin1(GetParam().ServerVersion);
    EXPECT_DOUBLE_EQ(schema.MainServerVersion(), GetParam().Main);
    const GermanLocale german;
    EXPECT_DOUBLE_EQ(schema.MainServerVersion(), GetParam().Main);
}

// Empty, short or non-numeric text gives 8.0, and so does the three-character 9.2. Longer text
// keeps its first two numbers, with a point or a comma between them, so 11.2.0.4.0 gives 11.2.
INSTANTIATE_TEST_SUITE_P(Versions, OracleMainServerVersionTest, ::testing::Values(
    VersionCase{"", 8.0},
    VersionCase{"abc", 8.0},
    VersionCase{"abcd", 8.0},
    VersionCase{"11.2", 11.2},
    VersionCase{"11.2.0.4.0", 11.2},
    VersionCase{"10.2.0.1", 10.2},
    VersionCase{"9.2.0.8.0", 9.2},
    VersionCase{"12.1.0.2", 12.1},
    VersionCase{"11,2", 11.2},
    VersionCase{"9.2", 8.0}));

// With SchemasList empty, the list comes from the user names, lowercased, in list order. Once
// SchemasList is set, it is split at commas, trimmed and lowercased, and the trailing empty entry
// after "Sales," is dropped, leaving 2 entries.
TEST(OracleSchema, SchemaListComesFromTheSchemaTextOrTheUsers)
{
    TOracleSchema schema;
    AddNamed<TOracleUser>(*schema.Users(), "", "SCOTT");
    AddNamed<TOracleUser>(*schema.Users(), "", "Hr");
    std::unique_ptr<TStringList> fromUsers = schema.GetSchemaList();
    ASSERT_EQ(fromUsers->Count(), 2);
    EXPECT_EQ(fromUsers->Strings(0), "scott");
    EXPECT_EQ(fromUsers->Strings(1), "hr");

    schema.SchemasList = "APP, Sales,";
    std::unique_ptr<TStringList> fromText = schema.GetSchemaList();
    ASSERT_EQ(fromText->Count(), 2);
    EXPECT_EQ(fromText->Strings(0), "app");
    EXPECT_EQ(fromText->Strings(1), "sales");
}

// The missing key starts out pointing at EMP, so the test can see SetFK clear it when HR.GONE is
// absent. The cluster in the table list is passed over, and the key after the missing one is still
// bound to DEPT.
TEST(OracleSchema, SetFKBindsKeysByOwnerAndNameAndGoesOnPastMissingTables)
{
    TOracleSchema schema;
    TOracleTable* dept = AddNamed<TOracleTable>(*schema.Tables(), "HR", "DEPT");
    TOracleTable* emp = AddNamed<TOracleTable>(*schema.Tables(), "HR", "EMP");
    AddNamed<TOracleCluster>(*schema.Tables(), "HR", "EMP_DEPT");
    auto missing = std::make_unique<TForeignKey>();
    missing->RefTableOwner = "HR";
    missing->RefTableName = "GONE";
    missing->RefTable = emp;
    auto toDept = std::make_unique<TForeignKey>();
    toDept->RefTableOwner = "HR";
    toDept->RefTableName = "DEPT";
    TForeignKey* missingKey = missing.get();
    TForeignKey* deptKey = toDept.get();
    emp->ForeignKeys()->Add(std::move(missing));
    emp->ForeignKeys()->Add(std::move(toDept));

    schema.SetFK(nullptr);

    EXPECT_EQ(missingKey->RefTable, nullptr);
    EXPECT_EQ(deptKey->RefTable, dept);
}

// Two APP.ADDRESS_T types exist, and the column binds to the first one added. The owner must match
// in case, so app stays unbound. Called with false, the pass succeeds yet binds nothing; with true
// it binds.
TEST(OracleSchema, TypedColumnsFindTheirTypeByOwnerAndNameExactly)
{
    TOracleSchema schema;
    AddNamed<TUDT>(*schema.UDTs(), "HR", "ADDRESS_T");
    TUDT* address = AddNamed<TUDT>(*schema.UDTs(), "APP", "ADDRESS_T");
    AddNamed<TUDT>(*schema.UDTs(), "APP", "ADDRESS_T");
    TOracleTable* table = AddNamed<TOracleTable>(*schema.Tables(), "APP", "CUSTOMERS");
    auto typed = std::make_unique<TOracleColumn>();
    typed->UDTOwner = "APP";
    typed->DataType = "ADDRESS_T";
    auto wrongCase = std::make_unique<TOracleColumn>();
    wrongCase->UDTOwner = "app";
    wrongCase->DataType = "ADDRESS_T";
    TOracleColumn* typedColumn = typed.get();
    TOracleColumn* wrongCaseColumn = wrongCase.get();
    table->Columns()->Add(std::move(typed));
    table->Columns()->Add(std::move(wrongCase));

    EXPECT_TRUE(schema.AssignUDTToObjects(false));
    EXPECT_EQ(typedColumn->UDT, nullptr);
    EXPECT_TRUE(schema.AssignUDTToObjects(true));
    EXPECT_EQ(typedColumn->UDT, address);
    EXPECT_EQ(wrongCaseColumn->UDT, nullptr);
}

// BaseListLoop hands the loaded privileges to AssignPermissions. Both EMP privileges reach the
// table and only DEPT's stays in loaded; the sort first puts DEPT before the two EMP entries.
TEST(OracleSchema, PermissionsReachTheirObjectsThroughTheListWalk)
{
    TOracleSchema schema;
    TOracleTable* emp = AddNamed<TOracleTable>(*schema.Tables(), "HR", "EMP");
    TBaseList loaded(QStringLiteral("Permissions"), &TClassRegistry::ClassOf(typeid(TOraclePermission)));
    for (const char* name : {"EMP", "EMP", "DEPT"}) {
        auto permission = std::make_unique<TOraclePermission>();
        permission->Owner = "HR";
        permission->Name = QString::fromLatin1(name);
        loaded.Add(std::move(permission));
    }
    loaded.CustomSort(&TOraclePermission::TempSortPermission);

    EXPECT_TRUE(schema.BaseListLoop(&TOraclePermission::AssignPermissions, &loaded, nullptr));

    EXPECT_EQ(emp->Permissions()->Count(), 2);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.ItemAs<TOraclePermission>(0)->Name, "DEPT");
}

// The cluster comes first, so SortTables must pass it by. The table's partitions and columns are
// given out of order and must end up ordered by Position and by ColPos.
TEST(OracleSchema, SortTablesOrdersPartitionsByPositionAndLeavesClustersWhole)
{
    TOracleSchema schema;
    AddNamed<TOracleCluster>(*schema.Tables(), "HR", "EMP_DEPT");
    TOracleTable* table = AddNamed<TOracleTable>(*schema.Tables(), "HR", "SALES");
    for (const int position : {10, 2}) {
        auto partition = std::make_unique<TOraclePartition>();
        partition->PartitionItemType = piTable;
        partition->Position = position;
        table->Partitions()->Add(std::move(partition));
    }
    for (const int position : {3, 1}) {
        auto column = std::make_unique<TOracleColumn>();
        column->SetColPos(position);
        table->Columns()->Add(std::move(column));
    }

    schema.SortTables();

    EXPECT_EQ(table->Partitions()->ItemAs<TOraclePartition>(0)->Position, 2);
    EXPECT_EQ(table->Columns()->ItemAs<TOracleColumn>(0)->ColPos(), 1);
}

// The schema's Triggers list only references the table's trigger added with AddRef, and it must be
// emptied along with the owning lists.
TEST(OracleSchema, ClearListsEmptiesTheOracleListsAndTheirMirrors)
{
    TOracleSchema schema;
    TOracleTable* table = AddNamed<TOracleTable>(*schema.Tables(), "HR", "EMP");
    table->Triggers()->Add(std::make_unique<TTrigger>());
    schema.Triggers()->AddRef(table->Triggers()->Items(0));
    AddNamed<TGeneralDefinition>(*schema.Packages(), "HR", "PKG");
    schema.Clusters()->Add(std::make_unique<TOracleClusterColumn>());

    EXPECT_TRUE(schema.ClearLists());

    for (const TBaseList* list : {schema.Tables(), schema.Triggers(), schema.Packages(), schema.Clusters()}) {
        EXPECT_EQ(list->Count(), 0) << list->ListName.toStdString();
    }
}

// Only a table answers with its own trigger list; another kind of object, or null, gets null.
TEST(OracleSchema, TriggersForObjectAnswersForTablesOnly)
{
    TOracleSchema schema;
    TOracleTable* table = AddNamed<TOracleTable>(*schema.Tables(), "HR", "EMP");
    TOracleUser user;
    EXPECT_EQ(schema.TriggersForObject(table), table->Triggers());
    EXPECT_EQ(schema.TriggersForObject(&user), nullptr);
    EXPECT_EQ(schema.TriggersForObject(nullptr), nullptr);
}

// PreferItemClass switches the item class only to a registered class that fits the list: an
// unknown name and TOracleTable leave TGeneralDefinition in place, while TOracleUser replaces it.
TEST(OracleItemClasses, PreferAClassOnlyWhenItIsRegisteredAndFits)
{
    TBaseList definitions(QStringLiteral("Definitions"), &TClassRegistry::ClassOf(typeid(TGeneralDefinition)));
    PreferItemClass(definitions, u"TNoSuchOracleClass");
    EXPECT_EQ(definitions.StoreClass()->Name(), "TGeneralDefinition");
    PreferItemClass(definitions, u"TOracleTable");
    EXPECT_EQ(definitions.StoreClass()->Name(), "TGeneralDefinition");
    PreferItemClass(definitions, u"TOracleUser");
    EXPECT_EQ(definitions.StoreClass()->Name(), "TOracleUser");
}

}  // namespace ora_schema_test
