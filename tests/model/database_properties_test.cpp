/*
 * Checks TDatabaseProperties' name and type, and that its Properties list is published as a class
 * property that returns the same list object.
 */
#include "model/database_properties.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/extended_property.h"

#include <gtest/gtest.h>

namespace database_properties_test {

TEST(DatabaseProperties, IsNamedAndPublishesItsPropertyList)
{
    TDatabaseProperties props;
    EXPECT_EQ(props.Name(), "Database Properties");
    EXPECT_EQ(props.ObjectType(), otDB);

    const TPropInfo* list = TClassRegistry::Find(u"TDatabaseProperties")->FindProperty(u"Properties");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Kind(), TPropKind::Class);
    // Reading the published property gives the very list that Properties() returns. That list
    // stores TExtendedProperty items and accepts a new one.
    EXPECT_EQ(list->GetObject(&props), props.Properties());
    EXPECT_EQ(props.Properties()->StoreClass()->Name(), "TExtendedProperty");
    props.Properties()->Add(std::make_unique<TExtendedProperty>());
}

}  // namespace database_properties_test
