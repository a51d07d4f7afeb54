/*
 * These tests check TMySQLSchema's fixed settings: its level, its server type, the classes and
 * hash lookup of its table and procedure lists, its hidden properties list, and which object kinds
 * belong to a schema. They then check that its schema list is built from the SchemasList text, and
 * that TMySQLTable::HasPK counts only a primary index, not a unique one.
 */
#include "model/mysql/mysql_schema.h"

#include "core/class_registry.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_table.h"
#include "core/string_list.h"

#include <gtest/gtest.h>

namespace mysql_schema_test {

TEST(MySQLSchema, LevelKindsAndLists)
{
    TMySQLSchema schema;
    EXPECT_EQ(schema.SchemaLevel(), 5);
    EXPECT_EQ(schema.GetSchemaType(), ltMySQL);
    EXPECT_EQ(schema.Tables()->StoreClass()->Name(), QStringLiteral("TMySQLTable"));
    EXPECT_EQ(schema.Procedures()->StoreClass()->Name(), QStringLiteral("TMySQLStoredProcedure"));
    EXPECT_TRUE(schema.Procedures()->UseHashList());
    EXPECT_FALSE(schema.Properties()->IsVisible);

    // Walks every object kind id and expects exactly the six listed kinds to count as part of a
    // MySQL schema, so a kind added to the schema must also be added to this condition.
    for (int id = 0; id < ObjectTypeCount; ++id) {
        const bool expected = id == otTable || id == otView || id == otSP || id == otFunction || id == otUDT ||
                              id == otUser;
        EXPECT_EQ(schema.ObjectIDPartofSchema(id), expected) << id;
    }
}

TEST(MySQLSchema, SchemaListFromItsText)
{
    TMySQLSchema schema;
    EXPECT_EQ(schema.GetSchemaList()->Count(), 0);
    // Comma-separated text gives one entry per name in order, so index 1 holds the second name.
    schema.SchemasList = QStringLiteral("sales,hr");
    const auto list = schema.GetSchemaList();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Strings(1), QStringLiteral("hr"));
}

TEST(MySQLSchema, HasPKOnlyForAPrimaryIndex)
{
    TMySQLTable table;
    auto unique = std::make_unique<TMySQLIndex>();
    unique->IndexType = itIndex;
    unique->IsUnique = true;
    table.Indexes()->Add(std::move(unique));
    EXPECT_FALSE(table.HasPK());
    table.Indexes()->Add(std::make_unique<TMySQLIndex>());   // itPrimary by default
    EXPECT_TRUE(table.HasPK());
}

}  // namespace mysql_schema_test
