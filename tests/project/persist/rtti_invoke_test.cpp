/*
 * Tests the reflection helpers. RttiCreateInstance builds a registered class only when it has a
 * parameterless constructor and otherwise gives null. The Invoke helpers call SetTableView,
 * FixUpSnapshot or SetFK only on objects that publish them. A missing hook, a null object and an
 * exception thrown inside a hook are all passed over without an error.
 */
#include "project/persist/rtti_invoke.h"

#include "core/class_registry.h"
#include "project/persist/copy_classes.h"

#include <gtest/gtest.h>

namespace rtti_invoke_test {

namespace {

class RttiInvokeTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterCopyClasses(); }
};

} // namespace

TEST_F(RttiInvokeTest, CreatesOnlyThroughAParameterlessConstructor)
{
    std::unique_ptr<TPersistent> item = RttiCreateInstance(RegisterClass<TCopyItem>());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ClassName(), "TCopyItem");
    EXPECT_EQ(RttiCreateInstance(RegisterClass<TNeedsOwner>()), nullptr);
}

TEST_F(RttiInvokeTest, CallsTheHooksAClassPublishes)
{
    TCopyItem item;
    TCopyOwner table;
    TCopyOwner original;
    InvokeSetTableView(&item, &table, &original);
    EXPECT_EQ(item.FTableView, &table);
    EXPECT_EQ(item.FOriginal, &original);

    TCopyEntry withoutHooks;
    // These calls have no expectations: they pass as long as they neither crash nor throw.
    InvokeSetTableView(&withoutHooks, &table, &original);
    InvokeFixUpSnapshot(&withoutHooks);
    InvokeSetTableView(nullptr, &table, &original);
}

TEST_F(RttiInvokeTest, IgnoresRunTimeErrorsOfTheHooks)
{
    TThrowingItem item;
    EXPECT_NO_THROW(InvokeSetTableView(&item, nullptr, nullptr));
    EXPECT_NO_THROW(InvokeFixUpSnapshot(&item));
}

TEST_F(RttiInvokeTest, SetFKTakesASourceSchemaOnly)
{
    TCopySchema target;
    TCopyOwner notASchema;
    // A source that is not a schema is ignored and leaves FSetFKSource null.
    InvokeSetFK(&notASchema, &target);
    EXPECT_EQ(target.FSetFKSource, nullptr);

    TCopySchema source;
    InvokeSetFK(&source, &target);
    EXPECT_EQ(target.FSetFKSource, &source);
}

}  // namespace rtti_invoke_test
