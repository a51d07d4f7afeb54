/*
 * Checks the adapter that lets the compare engine's conversion step use a dialect script manager.
 * One suite builds each schema class by name and expects the registered factory to wrap that
 * dialect's manager, or to hand back a conversion manager that is not an adapter when the dialect
 * has none. A second test checks that settings made on the adapter reach the wrapped manager when
 * it fills definitions, and the last runs a whole compare and reads the definition of a view
 * converted between SQL Server schema classes.
 */
#include "script/conversion_script_manager_adapter.h"

#include "compare/compare_engine.h"
#include "core/class_registry.h"
#include "model/base_list.h"
#include "model/definition.h"
#include "model/schema.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_views.h"
#include "project/project.h"
#include "script/dialect_manager.h"
#include "script/sqlserver/sql_script_manager.h"

#include <gtest/gtest.h>

namespace conversion_script_manager_adapter_test {

namespace {

std::unique_ptr<TSchema> MakeSchema(const QString& ClassName)
{
    std::unique_ptr<TPersistent> made = CreateInstance(ClassName);
    auto* schema = dynamic_cast<TSchema*>(made.get());
    if (!schema) {
        return nullptr;
    }
    // The release comes only after the cast succeeded, so one pointer owns the object at every
    // point; on a failed cast made still owns and deletes it.
    made.release();
    return std::unique_ptr<TSchema>(schema);
}

struct TManagerCase {
    const char* Schema;
    const char* Manager;   // nullptr: the definitions are left alone
};

class ConversionManagerChoiceTest : public ::testing::TestWithParam<TManagerCase> {};

TEST_P(ConversionManagerChoiceTest, TheConvertedSchemasDialectChoosesTheManager)
{
    const TManagerCase& c = GetParam();
    const std::unique_ptr<TSchema> schema = MakeSchema(QString::fromLatin1(c.Schema));
    ASSERT_NE(schema, nullptr);
    // The layer's registration installed the factory the compare engine asks.
    const std::unique_ptr<TConversionScriptManager> manager = CreateConversionScriptManager(*schema);
    ASSERT_NE(manager, nullptr);
    const auto* adapter = dynamic_cast<const TConversionScriptManagerAdapter*>(manager.get());
    // A schema class without a dialect manager is expected to get a conversion manager that is not
    // an adapter.
    if (!c.Manager) {
        EXPECT_EQ(adapter, nullptr);
        return;
    }
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->Manager().ClassName(), QString::fromLatin1(c.Manager));
    // The wrapped manager must read from the very schema it was made for.
    EXPECT_EQ(adapter->Manager().SourceSchema(), schema.get());
    // Until the conversion changes them, the settings are the manager's own.
    const auto& dialect = dynamic_cast<const TDialectScriptManager&>(adapter->Manager());
    EXPECT_EQ(manager->ShowExtended, dialect.ShowExtended);
    EXPECT_EQ(manager->IncludeAddionalObjects, dialect.IncludeAddionalObjects);
    EXPECT_EQ(manager->GenScriptAs, dialect.GenScriptAs);
}

INSTANTIATE_TEST_SUITE_P(Dialects, ConversionManagerChoiceTest,
                         ::testing::Values(TManagerCase{"TSQL2008Schema", "TSQLScriptManager"},
                                           TManagerCase{"TSQLAzure12Schema", "TSQLScriptManager"},
                                           TManagerCase{"TOracle11Schema", "TOracleScriptManager"},
                                           TManagerCase{"TMySQLSchema", "TMySQLScriptManager"},
                                           TManagerCase{"TBaseSchema", nullptr}));

TEST(ConversionScriptManagerAdapterTest, HandsTheConversionsSettingsToTheManagerBeforeFilling)
{
    TSQL2008Schema schema;
    TConversionScriptManagerAdapter adapter(std::make_unique<TSQLScriptManager>(&schema, nullptr, true));
    adapter.GenScriptAs = 2000;
    adapter.SpecialFeature = 1;
    adapter.ShowExtended = false;
    adapter.ShowProperties = false;
    adapter.IncludeAddionalObjects = false;
    adapter.GenScriptMode = gsmCompare;
    adapter.ScriptHintMode = hmNone;
    // FillDefinitions is where the adapter is expected to pass its seven settings on; the
    // assertions read each one back from the wrapped manager.
    adapter.FillDefinitions(&schema, false);
    const auto& manager = dynamic_cast<const TDialectScriptManager&>(adapter.Manager());
    EXPECT_EQ(manager.GenScriptAs, 2000);
    EXPECT_EQ(manager.SpecialFeature, 1);
    EXPECT_FALSE(manager.ShowExtended);
    EXPECT_FALSE(manager.ShowProperties);
    EXPECT_FALSE(manager.IncludeAddionalObjects);
    EXPECT_EQ(manager.GenScriptMode, gsmCompare);
    EXPECT_EQ(manager.ScriptHintMode, hmNone);
}

TEST(ConversionScriptManagerAdapterTest, AConvertedDefinitionIsFilledThroughTheTargetsManager)
{
    TSchemaCompareProject project;
    project.SetProjectType(ptSchemaCompare);
    project.SetSourceType(QStringLiteral("TSQLConnection"));
    project.SetTargetType(QStringLiteral("TSQLConnection"));
    project.CreateOptions();
    auto source = std::make_unique<TSQL2016Schema>();
    auto view = std::make_unique<TSQL2005View>();
    view->SetOwner(QStringLiteral("dbo"));
    view->SetName(QStringLiteral("V"));
    view->SetDefinition(QStringLiteral("create view V as select 1 as a"));
    source->GetViews()->Add(std::move(view));
    project.SetSourceSchema(source.release(), false);
    // Source and target use different SQL Server schema classes, so the compare has to convert the
    // source view to the target's class.
    project.SetTargetSchema(new TSQL2008Schema, false);

    TCompareEngine engine(&project);
    ASSERT_TRUE(engine.CompareSchemas()) << engine.ErrorMsg().toStdString();

    // After the compare, the project's source schema is expected to be the converted one, of the
    // target's class.
    auto* converted = dynamic_cast<TSQL2008Schema*>(project.SourceSchema());
    ASSERT_NE(converted, nullptr);
    ASSERT_EQ(converted->GetViews()->Count(), 1);
    const auto* convertedView = dynamic_cast<const TBaseDefinition*>(converted->GetViews()->Items(0));
    ASSERT_NE(convertedView, nullptr);
    // The SQL Server view script's compare text of the converted view.
    EXPECT_EQ(convertedView->Definition(), QStringLiteral("create view V as select 1 as a\r\n"));
}

} // namespace

}  // namespace conversion_script_manager_adapter_test
