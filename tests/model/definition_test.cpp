/*
 * Tests TBaseDefinition and TDefinition: their published property order, their skip lists and
 * FilledDefinition. It also checks how the published NameFixed property relates to the fields
 * behind it, and what Assign copies. Property names come from the class registry in order, so a
 * class's list must start with the shared base-object properties.
 */
#include "model/definition.h"

#include "core/class_registry.h"

#include <gtest/gtest.h>

namespace definition_test {

namespace {

// The registry entry is dereferenced without a check, so the class must be registered.
QStringList PropertyNames(const char16_t* Class)
{
    QStringList names;
    for (const TPropInfo& prop : TClassRegistry::Find(QStringView(Class))->Properties()) {
        names << prop.Name();
    }
    return names;
}

// The order is significant, because lists are compared as a whole.
const QStringList BaseObjectProperties = {"ID", "Name", "Owner", "ObjectType", "SystemObject", "Principal", "Modified"};

} // namespace

TEST(Definition, PublishesItsPropertiesAfterTheBaseObjects)
{
    EXPECT_EQ(PropertyNames(u"TBaseDefinition"), BaseObjectProperties + QStringList({"Definition", "HasExtDef"}));
    EXPECT_EQ(PropertyNames(u"TDefinition"),
              BaseObjectProperties + QStringList({"Definition", "HasExtDef", "QualifiedName", "IncorrectName",
                                                  "OwnerLine", "OwnerPos", "BracketName", "QuoteName", "NameFixed"}));
}

// FilledDefinition returns the stored text, not MappedDef.
TEST(Definition, FilledDefinitionIsTheStoredText)
{
    TBaseDefinition def;
    def.SetDefinition(QStringLiteral("create view v as select 1"));
    def.MappedDef = QStringLiteral("mapped");
    EXPECT_EQ(def.FilledDefinition(), "create view v as select 1");
    EXPECT_FALSE(def.HasExtDef());
    EXPECT_TRUE(def.Title.isEmpty());
}

TEST(Definition, SkipListsGrowByClass)
{
    EXPECT_EQ(TBaseDefinition().NoCompareList(), TBaseObject().NoCompareList());
    EXPECT_EQ(TDefinition().NoCompareList(),
              " Active, MappedTablespace,  ID, Modified, QualifiedName, IncorrectName, OwnerLine, OwnerPos, "
              "BracketName, QuoteName, NameFixed, ");
}

// Fixing up a 40-character name against a limit of 30 sets the public NameFixed but not
// FNameFixed. The published property reads and writes FNameFixed, so it reads 0 here, and writing
// 1 sets that field.
TEST(Definition, PublishedNameFixedIsTheTextsOwnFlag)
{
    TDefinition def;
    def.FixUpIdentifier(QString(40, 'X'), 30);
    EXPECT_TRUE(def.NameFixed);
    EXPECT_FALSE(def.FNameFixed);

    const TPropInfo* published = TClassRegistry::Find(u"TDefinition")->FindProperty(u"NameFixed");
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->GetOrd(&def), 0);
    published->SetOrd(&def, 1);
    EXPECT_TRUE(def.FNameFixed);
}

// Assign carries over the definition text and the owner line, position, quote and name-fixed
// fields.
TEST(Definition, AssignCopiesTheDefinitionFlags)
{
    TDefinition source;
    source.SetDefinition(QStringLiteral("select 1"));
    source.FOwnerLine = 3;
    source.FOwnerPos = 14;
    source.FQuoteName = true;
    source.FNameFixed = true;
    TDefinition target;
    target.Assign(&source);
    EXPECT_EQ(target.Definition(), "select 1");
    EXPECT_EQ(target.FOwnerLine, 3);
    EXPECT_EQ(target.FOwnerPos, 14);
    EXPECT_TRUE(target.FQuoteName);
    EXPECT_TRUE(target.FNameFixed);
}

}  // namespace definition_test
