/*
 * Checks InvokeMethod and HasMethod, which find a published method of a registered class by name
 * and call it with QVariant arguments. SetUp registers the sample classes before each test, and
 * gtest builds a new fixture per test, so FChild starts fresh every time. A call returns false
 * when no method matches the name and argument count or an argument cannot be converted. An
 * exception thrown by the method reaches the caller.
 */
#include "core/method_invoke.h"

#include "core/class_registry.h"
#include "model/sample_classes.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace method_invoke_test {

namespace {

class MethodInvokeTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterSampleClasses(); }
    TSampleChild FChild;
};

} // namespace

TEST_F(MethodInvokeTest, CallsAMethodByNameAndReturnsItsResult)
{
    QVariant result;
    EXPECT_TRUE(InvokeMethod(&FChild, "Sum", {2, 3}, &result));
    EXPECT_EQ(result, QVariant(5));
}

TEST_F(MethodInvokeTest, ConvertsArgumentsToTheParameterTypes)
{
    QVariant result;
    // Each argument is converted to its parameter type: "40" becomes 40 and 2.0 becomes 2, which
    // sums to 42.
    EXPECT_TRUE(InvokeMethod(&FChild, "Sum", {QStringLiteral("40"), 2.0}, &result));
    EXPECT_EQ(result, QVariant(42));
}

TEST_F(MethodInvokeTest, PassesObjectsOfTheParameterClass)
{
    TSampleGrandChild item;
    EXPECT_TRUE(InvokeMethod(&FChild, "Adopt", {QVariant::fromValue<TPersistent*>(&item)}));
    EXPECT_EQ(FChild.FAdopted, &item);

    // An empty QVariant reaches the method as a null object pointer, which clears FAdopted.
    EXPECT_TRUE(InvokeMethod(&FChild, "Adopt", {QVariant()}));
    EXPECT_EQ(FChild.FAdopted, nullptr);
}

TEST_F(MethodInvokeTest, RefusesAnObjectOfAnotherClassWithoutCalling)
{
    TSampleBase adopted;
    FChild.FAdopted = &adopted;
    TTally stranger;
    EXPECT_FALSE(InvokeMethod(&FChild, "Adopt", {QVariant::fromValue<TPersistent*>(&stranger)}));
    // FAdopted still holds its earlier value, showing that the method was never run.
    EXPECT_EQ(FChild.FAdopted, &adopted);
}

TEST_F(MethodInvokeTest, FindsNothingForAnUnknownNameOrArity)
{
    EXPECT_FALSE(InvokeMethod(&FChild, "NoSuchMethod"));
    EXPECT_FALSE(InvokeMethod(&FChild, "Sum", {1}));
    // "one" cannot be converted to a number, so the call fails instead of passing some value.
    EXPECT_FALSE(InvokeMethod(&FChild, "Sum", {QStringLiteral("one"), 2}));
    EXPECT_FALSE(InvokeMethod(nullptr, "Sum", {1, 2}));
}

TEST_F(MethodInvokeTest, CallsTheMostDerivedMethodOfAName)
{
    TSampleGrandChild grandChild;
    QVariant result;
    EXPECT_TRUE(InvokeMethod(&grandChild, "Describe", {}, &result));
    EXPECT_EQ(result.toString(), "grandchild");

    FChild.FName = "child";
    EXPECT_TRUE(InvokeMethod(&FChild, "Describe", {}, &result));
    // The same call on FChild gives a different text, so the method that runs depends on the
    // object's class.
    EXPECT_EQ(result.toString(), "base child");
}

TEST_F(MethodInvokeTest, ExceptionsOfTheMethodPassThrough)
{
    EXPECT_THROW(InvokeMethod(&FChild, "Fail"), std::runtime_error);
}

TEST_F(MethodInvokeTest, TellsWhetherAClassPublishesAMethod)
{
    EXPECT_TRUE(HasMethod(*TClassRegistry::Find(u"TSampleChild"), "Sum"));
    EXPECT_TRUE(HasMethod(*TClassRegistry::Find(u"TSampleGrandChild"), "Adopt"));
    // TSampleBase does not publish Sum.
    EXPECT_FALSE(HasMethod(*TClassRegistry::Find(u"TSampleBase"), "Sum"));
}

}  // namespace method_invoke_test
