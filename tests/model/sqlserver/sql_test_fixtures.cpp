#include "model/sqlserver/sql_test_fixtures.h"

#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/schema.h"

#include <gtest/gtest.h>

void RegisterConversionFixtures()
{
    RegisterClass<TFixtureOracleSourceColumn>();
    RegisterClass<TFixtureMySQLSourceColumn>();
    RegisterClass<TFixtureOracleSourceSequence>();
}

QStringList AlertTexts(const TSchema& Schema)
{
    QStringList texts;
    for (int i = 0; i < Schema.SchemaAlerts()->Count(); ++i) {
        texts << Schema.SchemaAlerts()->Items(i)->Msg;
    }
    return texts;
}

void PrintTo(const TClassFacts& Facts, std::ostream* os)
{
    *os << Facts.Class;
}

void ExpectClassFacts(const TClassFacts& Facts)
{
    const std::unique_ptr<TBaseObject> object = CreateAs<TBaseObject>(QString::fromLatin1(Facts.Class));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->ClassType().Parent()->Name(), QString::fromLatin1(Facts.Parent));
    EXPECT_EQ(object->ObjectType(), Facts.Kind);
    EXPECT_EQ(object->ObjectScriptPosition(), Facts.Position);
    EXPECT_EQ(object->ScriptClass(), QString::fromLatin1(Facts.Script));
    const TPropInfo* permissions = object->ClassType().FindProperty(u"Permissions");
    ASSERT_EQ(permissions != nullptr, *Facts.Permissions != '\0');
    if (permissions) {
        const auto* list = dynamic_cast<const TBaseList*>(permissions->GetObject(object.get()));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->StoreClass()->Name(), QString::fromLatin1(Facts.Permissions));
    }
}
