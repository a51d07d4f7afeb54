/*
 * Checks that a TSQLBaseObject owns its Properties and Permissions lists, holding
 * TSQL2005Permission items, and publishes both. A TSQLDefinition derives from TComplexDefinition
 * and uses TSQLPermission items instead. Its published Properties property returns the very list
 * the object owns.
 */
#include "model/sqlserver/sql_bases.h"

#include "core/class_registry.h"

#include <gtest/gtest.h>

namespace sql_bases_test {

TEST(SQLBasesTest, BaseObjectOwnsPropertiesAnd2005Permissions)
{
    const TSQLBaseObject object;
    EXPECT_EQ(object.Properties()->ListName, "Properties");
    EXPECT_EQ(object.Properties()->StoreClass()->Name(), "TExtendedProperty");
    EXPECT_EQ(object.Permissions()->ListName, "Permissions");
    EXPECT_EQ(object.Permissions()->StoreClass()->Name(), "TSQL2005Permission");
    // A new object's script position is 0.
    EXPECT_EQ(object.ObjectScriptPosition(), 0);
    EXPECT_NE(object.ClassType().FindProperty(u"Properties"), nullptr);
    EXPECT_NE(object.ClassType().FindProperty(u"Permissions"), nullptr);
}

TEST(SQLBasesTest, DefinitionPublishesItsListsWithSQLPermissions)
{
    const TSQLDefinition definition;
    EXPECT_EQ(definition.Permissions()->StoreClass()->Name(), "TSQLPermission");
    EXPECT_EQ(definition.Properties()->StoreClass()->Name(), "TExtendedProperty");
    const TClassInfo& info = definition.ClassType();
    EXPECT_EQ(info.Parent()->Name(), "TComplexDefinition");
    // Permissions is published as a class-kind property, so reading it gives an object rather than
    // text.
    EXPECT_EQ(info.FindProperty(u"Permissions")->Kind(), TPropKind::Class);
    // Reading the property through the class info returns the same list pointer as the accessor.
    EXPECT_EQ(info.FindProperty(u"Properties")->GetObject(&definition), definition.Properties());
}

}  // namespace sql_bases_test
