/*
 * Checks a new TSchema's defaults, including the dependency list it creates up front while the
 * other two dependency lists stay null. Further tests cover the exact order of its published
 * properties, and that SetSchemaAlerts copies the given alerts. They also check that the
 * comma-ended name lists match exactly, and how CvtObjectType names object kinds. TCountedList
 * counts live instances through its constructor and destructor, so a test can watch the schema
 * free the lists it owns.
 */
#include "model/schema.h"

#include "model/alert_list.h"
#include "model/base_list.h"
#include "core/class_registry.h"

#include <gtest/gtest.h>

namespace schema_test {

namespace {

// Counts live instances, so tests see the owned lists freed.
class TCountedList : public TBaseList {
    Q_GADGET
public:
    // Each construction adds one and each destruction removes one, so Live equals the number of
    // lists still alive.
    TCountedList() { ++Live; }
    ~TCountedList() override { --Live; }
    // Shared by all tests in the process, so a test must zero it before counting.
    static inline int Live = 0;
};

} // namespace

TEST(Schema, StartsEmptyWithItsDefaults)
{
    const TSchema schema;
    EXPECT_EQ(schema.OriginalSchemaLevel, -1);
    EXPECT_TRUE(schema.OriginalSchemaType.isEmpty());
    EXPECT_EQ(schema.MaxPacketSize, 0);
    EXPECT_EQ(schema.Created, TDateTime{});
    EXPECT_EQ(schema.SchemaType(), ltSQLServer);
    EXPECT_EQ(schema.SchemaLevel(), 0);
    // A new schema treats no object ID as part of itself, for example 1 gives false.
    EXPECT_FALSE(schema.ObjectIDPartofSchema(1));
    EXPECT_TRUE(schema.GetObjectLists().empty());
    EXPECT_EQ(schema.FuncMapList, nullptr);
    EXPECT_EQ(schema.OriginalSchemaClass, nullptr);
    ASSERT_NE(schema.SchemaAlerts(), nullptr);
    EXPECT_EQ(schema.SchemaAlerts()->Count(), 0);
    EXPECT_EQ(schema.SchemaAlerts()->Owner(), nullptr);
    EXPECT_EQ(schema.ComplexDependencyList(), nullptr);
    EXPECT_EQ(schema.SchemaDependList(), nullptr);

    // Unlike the two other dependency lists, this one exists from construction; it holds
    // TBasicObject items and is hidden.
    const TBaseList* dependencies = schema.DependencyList();
    ASSERT_NE(dependencies, nullptr);
    EXPECT_EQ(dependencies->ListName, "Reserved Dependency List");
    EXPECT_EQ(dependencies->StoreClass()->Name(), "TBasicObject");
    EXPECT_FALSE(dependencies->IsVisible);
}

TEST(Schema, PublishesWhereItCameFromInOrder)
{
    QStringList names;
    for (const TPropInfo& prop : TClassRegistry::Find(u"TSchema")->Properties()) {
        names << prop.Name();
    }
    // The whole list is compared, so adding, removing or reordering any published property of
    // TSchema breaks this test.
    EXPECT_EQ(names, QStringList({"ServerName", "DatabaseName", "DatabaseFilename", "DatabaseCollation",
                                  "SchemasList", "ServerVersion"}));
}

TEST(Schema, SettingAlertsCopiesThemAndNilKeepsThem)
{
    TSchema schema;
    schema.SchemaAlerts()->AddAlert(esWarning, {}, QStringLiteral("old"));
    TAlertList given;
    given.AddAlert(esFatal, QStringLiteral("H"), QStringLiteral("new"));

    // A null argument leaves the present alerts in place, so "old" is still the first message.
    schema.SetSchemaAlerts(nullptr);
    EXPECT_EQ(schema.SchemaAlerts()->Items(0)->Msg, "old");

    // A non-null list replaces the contents: afterwards there is one alert, "new" with esFatal,
    // and "old" is gone.
    schema.SetSchemaAlerts(&given);
    ASSERT_EQ(schema.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(schema.SchemaAlerts()->Items(0)->Msg, "new");
    EXPECT_EQ(schema.SchemaAlerts()->Items(0)->AlertType, esFatal);
    // The item is a copy, not the given object, and the given list keeps its own alert.
    EXPECT_NE(schema.SchemaAlerts()->Items(0), given.Items(0));
    EXPECT_EQ(given.Count(), 1);
}

TEST(Schema, FreesTheListsItWasHanded)
{
    // Registers the counting class and zeros the counter left over from any earlier use.
    RegisterClass<TCountedList>();
    TCountedList::Live = 0;
    {
        TSchema schema;
        schema.SetComplexDependencyList(std::make_unique<TCountedList>());
        schema.SetSchemaDependList(std::make_unique<TCountedList>());
        // Three lists are made; setting the depend list a second time frees the first one, so two
        // remain alive until the schema goes out of scope.
        schema.SetSchemaDependList(std::make_unique<TCountedList>());
        EXPECT_EQ(TCountedList::Live, 2);
    }
    EXPECT_EQ(TCountedList::Live, 0);
}

// Every name list ends with a comma; FileGroupName uses comma-space between entries yet still ends
// with a bare comma.
TEST(Schema, NameListsEndEachNameWithAComma)
{
    const TSchema schema;
    EXPECT_TRUE(schema.OwnerNameList().contains(QStringLiteral("UDTOwner,")));
    EXPECT_EQ(schema.BrackCalcList(), "DefaultValue,ComputedValue,FilterDefinition,");
    EXPECT_EQ(schema.FileGroupName(), "FileGroup, IndexGroup, Tablespace,");
    EXPECT_EQ(schema.ObjectNameList(),
              "ColName,Name,Owner,DatabaseName,Column,ActionName,User,DefaultName,RuleName,RuleOwner,DefaultOwner,"
              "CollectionName,CollectionOwner,UDTOwner,ConstraintName,IndexName,KeyName,");
}

TEST(Schema, CvtObjectTypeGivesTheGenericTexts)
{
    const TSchema schema;
    EXPECT_EQ(schema.CvtObjectType(otDB, true, false), "Database Properties");
    EXPECT_EQ(schema.CvtObjectType(otTable, true, true), "Tables");
    EXPECT_EQ(schema.CvtObjectType(otSecurityPolicy, true, false), "Security Policies");
    // otAssembly has no generic text and gives an empty string.
    EXPECT_EQ(schema.CvtObjectType(otAssembly, true, false), "");
    // The second flag false gives the singular form, so otView gives "View" where the plural would
    // be the list title.
    EXPECT_EQ(schema.CvtObjectType(otView, false, true), "View");
}

}  // namespace schema_test

#include "schema_test.moc"
