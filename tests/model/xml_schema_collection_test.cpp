/*
 * Checks that a new TBaseXMLSchemaCollection has empty Content and XMLDef text, and that its
 * Permissions and Properties lists hold no items.
 */
#include "model/xml_schema_collection.h"

#include "model/base_list.h"

#include <gtest/gtest.h>

namespace xml_schema_collection_test {

TEST(XMLSchemaCollection, StartsEmptyWithItsOwnLists)
{
    const TBaseXMLSchemaCollection collection;
    EXPECT_TRUE(collection.Content.isEmpty());
    EXPECT_TRUE(collection.XMLDef.isEmpty());
    EXPECT_EQ(collection.Permissions()->Count(), 0);
    EXPECT_EQ(collection.Properties()->Count(), 0);
}

}  // namespace xml_schema_collection_test
