/*
 * Tests two SQL Server definition classes. A catalog compares Principal but leaves Path out of
 * comparison, and hides a file group that equals its default. A fresh diagram reads every named
 * published property, and both of its streams, as empty.
 */
#include "model/sqlserver/sql_definitions.h"

#include "model/sqlserver/sql_test_fixtures.h"

#include <gtest/gtest.h>

namespace sql_definitions_test {

namespace {

} // namespace

TEST(SQLDefinitionTest, CatalogComparesItsOwnerAndPublishesItsStorage)
{
    TSQLCatalog catalog;
    EXPECT_FALSE(catalog.NoCompareList().contains(QStringLiteral("Principal")));
    EXPECT_TRUE(catalog.NoCompareList().contains(QStringLiteral(" Path,")));
    catalog.DefaultFileGroup = QStringLiteral("PRIMARY");
    catalog.SetFileGroup(QStringLiteral("PRIMARY"));
    const TPropInfo* fileGroup = catalog.ClassType().FindProperty(u"FileGroup");
    ASSERT_NE(fileGroup, nullptr);
    // The property reads empty because the file group set equals DefaultFileGroup. After it is set
    // to FT through the property, the getter returns that value.
    EXPECT_TRUE(fileGroup->GetStr(&catalog).isEmpty());
    fileGroup->SetStr(&catalog, QStringLiteral("FT"));
    EXPECT_EQ(catalog.FileGroup(), "FT");
    EXPECT_NE(catalog.ClassType().FindProperty(u"AccentSensitive"), nullptr);
}

TEST(SQLDefinitionTest, DiagramStartsEmpty)
{
    const TDiagram diagram;
    for (const char* name : {"Version", "SchemaGUID", "DSRefBytes", "DSRefData", "SchemaBytes", "SchemaData"}) {
        const TPropInfo* prop = diagram.ClassType().FindProperty(QString::fromLatin1(name));
        ASSERT_NE(prop, nullptr) << name;
        EXPECT_TRUE(prop->GetStr(&diagram).isEmpty()) << name;
    }
    EXPECT_TRUE(diagram.DSRefStream.isEmpty());
    EXPECT_TRUE(diagram.SchemaStream.isEmpty());
}

}  // namespace sql_definitions_test
