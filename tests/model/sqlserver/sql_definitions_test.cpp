#include "model/sqlserver/sql_definitions.h"

#include "model/sqlserver/conversion_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct DefinitionCase {
    const char* Class;
    const char* Parent;
    TObjectType Kind;
    int Position;
    const char* Script;
    const char* PermissionClass;   // empty where the class keeps no permissions
};

void PrintTo(const DefinitionCase& Case, std::ostream* os)
{
    *os << Case.Class;
}

class SQLDefinitionClassTest : public ::testing::TestWithParam<DefinitionCase> {};

} // namespace

TEST_P(SQLDefinitionClassTest, FixesKindPositionScriptAndPermissionClass)
{
    const DefinitionCase& c = GetParam();
    const std::unique_ptr<TBaseObject> object = CreateAs<TBaseObject>(QString::fromLatin1(c.Class));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->ClassType().Parent()->Name(), QString::fromLatin1(c.Parent));
    EXPECT_EQ(object->ObjectType(), c.Kind);
    EXPECT_EQ(object->ObjectScriptPosition(), c.Position);
    EXPECT_EQ(object->ScriptClass(), QString::fromLatin1(c.Script));
    const TPropInfo* permissions = object->ClassType().FindProperty(u"Permissions");
    ASSERT_EQ(permissions != nullptr, *c.PermissionClass != '\0');
    if (permissions) {
        const auto* list = dynamic_cast<const TBaseList*>(permissions->GetObject(object.get()));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->StoreClass()->Name(), QString::fromLatin1(c.PermissionClass));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Definitions, SQLDefinitionClassTest,
    ::testing::Values(
        DefinitionCase{"TSQLDefault", "TSQLDefinition", otDefault, 25, "TSQLSvrDefaultScript", "TSQLPermission"},
        DefinitionCase{"TSQLRule", "TSQLDefinition", otRule, 26, "TSQLSvrRuleScript", "TSQLPermission"},
        DefinitionCase{"TSQLSynonym", "TSynonym", otSynonym, 70, "TSQLSvrSynonymScript", "TSQL2005Permission"},
        DefinitionCase{"TXMLSchemaCollection", "TBaseXMLSchemaCollection", otXMLSchemaCollection, 11,
                       "TSQLSvrXMLSchemaCollectionScript", "TSQLPermission"},
        DefinitionCase{"TDiagram", "TSQLBaseObject", otDiagram, 0, "TSQLSvrDiagramScript", "TSQLPermission"},
        DefinitionCase{"TSQLCatalog", "TCatalog", otCatalog, 2, "TSQLSvrCatalogScript", "TSQLPermission"},
        DefinitionCase{"TSQLDatabaseProperties", "TDatabaseProperties", otDB, 0, "TSQLSvrDBScript", ""}));

TEST(SQLDefinitionTest, CatalogComparesItsOwnerAndPublishesItsStorage)
{
    TSQLCatalog catalog;
    EXPECT_FALSE(catalog.NoCompareList().contains(QStringLiteral("Principal")));
    EXPECT_TRUE(catalog.NoCompareList().contains(QStringLiteral(" Path,")));
    catalog.DefaultFileGroup = QStringLiteral("PRIMARY");
    catalog.SetFileGroup(QStringLiteral("PRIMARY"));
    const TPropInfo* fileGroup = catalog.ClassType().FindProperty(u"FileGroup");
    ASSERT_NE(fileGroup, nullptr);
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
