/*
 * Checks that a catalog reports its file group as empty when it equals DefaultFileGroup. Also
 * checks what a new catalog starts with, including its Permissions list and the registered
 * properties of TCatalog.
 */
#include "model/catalog.h"

#include "model/base_list.h"
#include "core/class_registry.h"

#include <gtest/gtest.h>

namespace catalog_test {

// FileGroup reads empty for the default value and gives any other value back as it was set.
TEST(Catalog, FileGroupReadsEmptyWhenItIsTheDefault)
{
    TCatalog catalog;
    catalog.DefaultFileGroup = QStringLiteral("PRIMARY");
    catalog.SetFileGroup(QStringLiteral("PRIMARY"));
    EXPECT_TRUE(catalog.FileGroup().isEmpty());
    catalog.SetFileGroup(QStringLiteral("FG_TEXT"));
    EXPECT_EQ(catalog.FileGroup(), "FG_TEXT");
}

TEST(Catalog, StartsAsAPlainCatalogWithPermissions)
{
    const TCatalog catalog;
    EXPECT_FALSE(catalog.Default);
    EXPECT_FALSE(catalog.AccentSensitive);
    EXPECT_TRUE(catalog.Path.isEmpty());
    EXPECT_EQ(catalog.Permissions()->ListName, "Permissions");
    EXPECT_EQ(catalog.Permissions()->StoreClass()->Name(), "TPermission");
    // The registry entry for TCatalog must list Path and Default as properties.
    const TClassInfo* cls = TClassRegistry::Find(u"TCatalog");
    EXPECT_NE(cls->FindProperty(u"Path"), nullptr);
    EXPECT_NE(cls->FindProperty(u"Default"), nullptr);
}

}  // namespace catalog_test
