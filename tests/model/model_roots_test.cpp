/*
 * Checks that each model root class is registered under the expected parent and can be made from
 * its name alone. Also checks that an alert list made that way creates alert items, and that
 * running both registration functions again leaves the registry as it was.
 */
#include "model/model_roots.h"

#include "core/class_registry.h"
#include "core/collection.h"

#include <gtest/gtest.h>

#include <ostream>

namespace model_roots_test {

struct RootClassCase {
    const char* Name;
    const char* Parent;
};

void PrintTo(const RootClassCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class ModelRootClassTest : public ::testing::TestWithParam<RootClassCase> {};

// Readers and copiers find these classes by the names files use and make
// them without arguments.
TEST_P(ModelRootClassTest, IsRegisteredAndCreatableByName)
{
    const TClassInfo* cls = TClassRegistry::Find(QString::fromLatin1(GetParam().Name));
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->Parent(), nullptr);
    EXPECT_EQ(cls->Parent()->Name(), GetParam().Parent);
    // CreateInstance is given the registered name, and the object it makes reports that same class
    // name.
    const std::unique_ptr<TPersistent> made = CreateInstance(cls->Name());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassName(), GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Roots, ModelRootClassTest, ::testing::Values(
    RootClassCase{"TCollectionItem", "TPersistent"},
    RootClassCase{"TCollection", "TPersistent"},
    RootClassCase{"TBasicObject", "TPersistent"},
    RootClassCase{"TBaseObject", "TBasicObject"},
    RootClassCase{"TBaseDefinition", "TBaseObject"},
    RootClassCase{"TDefinition", "TBaseDefinition"},
    RootClassCase{"TBaseList", "TPersistent"},
    RootClassCase{"TBaseCollection", "TCollection"},
    RootClassCase{"TSchema", "TBasicObject"},
    RootClassCase{"TAlertListItem", "TCollectionItem"},
    RootClassCase{"TAlertList", "TCollection"},
    RootClassCase{"TData", "TPersistent"}));

TEST(ModelRoots, AnAlertListMadeByNameMakesAlerts)
{
    const std::unique_ptr<TPersistent> made = CreateInstance(u"TAlertList");
    auto* list = dynamic_cast<TCollection*>(made.get());
    ASSERT_NE(list, nullptr);
    // Add on the list made by name creates an item of the list's item class, TAlertListItem.
    EXPECT_EQ(list->Add()->ClassName(), "TAlertListItem");
}

TEST(ModelRoots, RegisteringAgainChangesNothing)
{
    const TClassInfo* before = TClassRegistry::Find(u"TSchema");
    RegisterCollectionClasses();
    RegisterModelRootClasses();
    // The pointer is the same, so registering again keeps the first entry instead of replacing it.
    EXPECT_EQ(TClassRegistry::Find(u"TSchema"), before);
}

}  // namespace model_roots_test
