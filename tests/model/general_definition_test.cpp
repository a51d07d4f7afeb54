/*
 * Checks the property and permission lists that a general definition creates and frees, and the
 * flag defaults and trailing published properties of a complex definition.
 */
#include "model/general_definition.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/extended_property.h"
#include "model/permission.h"

#include <gtest/gtest.h>

namespace general_definition_test {

TEST(GeneralDefinition, OwnsItsPropertyAndPermissionLists)
{
    TGeneralDefinition def;
    ASSERT_NE(def.Properties(), nullptr);
    ASSERT_NE(def.Permissions(), nullptr);
    EXPECT_EQ(def.Properties()->ListName, "Properties");
    EXPECT_EQ(def.Permissions()->ListName, "Permissions");
    EXPECT_EQ(def.Properties()->StoreClass()->Name(), "TExtendedProperty");
    EXPECT_EQ(def.Permissions()->StoreClass()->Name(), "TPermission");
    EXPECT_TRUE(def.Properties()->OwnsObjects());
    // Freed with the definition; LeakSanitizer reports otherwise.
    def.Permissions()->Add(std::make_unique<TPermission>());
    def.Properties()->Add(std::make_unique<TExtendedProperty>());
    // A general definition excludes exactly the same names from comparison as TBaseDefinition.
    EXPECT_EQ(def.NoCompareList(), TBaseDefinition().NoCompareList());
}

TEST(ComplexDefinition, AloneIsNotQuotedButKeepsAnsiNulls)
{
    const TComplexDefinition def;
    EXPECT_FALSE(def.Quoted);
    EXPECT_TRUE(def.AnsiNulls);
    EXPECT_FALSE(def.Encrypted);
    EXPECT_FALSE(def.IsSystem);

    QStringList names;
    for (const TPropInfo& prop : TClassRegistry::Find(u"TComplexDefinition")->Properties()) {
        names << prop.Name();
    }
    // If Definition were missing, indexOf would give -1 and mid(-1) would return the whole list.
    // The comparison would then fail rather than crash.
    EXPECT_EQ(names.mid(names.indexOf("Definition")),
              QStringList({"Definition", "HasExtDef", "Quoted", "AnsiNulls", "Encrypted", "IsSystem"}));
}

}  // namespace general_definition_test
