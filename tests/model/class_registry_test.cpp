/*
 * Exercises the class registry with the sample classes: finding a class by name in any letter
 * case, creating instances by name, and inheritance queries between entries. It also checks that
 * faulty class definitions are refused and that names are resolved as files write them, with or
 * without the leading T. The fixture registers the samples before every test. Because registering
 * a class again returns its first entry, repeating this adds nothing.
 */
#include "core/class_registry.h"

#include "model/sample_classes.h"

#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>

namespace class_registry_test {

namespace {

class ClassRegistryTest : public ::testing::Test {
protected:
    // Runs before each test; a repeated registration gives back the existing entry instead of
    // adding a new one.
    void SetUp() override { RegisterSampleClasses(); }
    // Dereferences the lookup result, so it is only called with names the fixture has registered.
    static const TClassInfo& Class(const char16_t* Name) { return *TClassRegistry::Find(QStringView(Name)); }
};

} // namespace

TEST_F(ClassRegistryTest, CreatesAnInstanceByName)
{
    std::unique_ptr<TPersistent> object = CreateInstance(u"TSampleChild");
    ASSERT_NE(object, nullptr);
    EXPECT_NE(dynamic_cast<TSampleChild*>(object.get()), nullptr);
    EXPECT_EQ(object->ClassName(), "TSampleChild");
}

TEST_F(ClassRegistryTest, ClassNamesIgnoreLetterCase)
{
    EXPECT_EQ(&Class(u"tsamplechild"), &Class(u"TSampleChild"));
    EXPECT_NE(CreateInstance(u"TSAMPLEBASE"), nullptr);
}

// Null comes back for an unknown name, an empty name, an abstract class and a class whose
// constructor needs arguments. CanCreate is what separates the abstract sample from the creatable
// base.
TEST_F(ClassRegistryTest, GivesNoObjectForAnUnknownOrUncreatableClass)
{
    EXPECT_EQ(CreateInstance(u"TNoSuchClass"), nullptr);
    EXPECT_EQ(CreateInstance(u""), nullptr);
    EXPECT_EQ(CreateInstance(u"TSampleAbstract"), nullptr);
    EXPECT_EQ(CreateInstance(u"TSampleNeedsArgs"), nullptr);
    EXPECT_FALSE(Class(u"TSampleAbstract").CanCreate());
    EXPECT_TRUE(Class(u"TSampleBase").CanCreate());
}

// ClassName, metaObject and ClassType all follow the object's real type, not the TSampleBase
// pointer it is held through.
TEST_F(ClassRegistryTest, ObjectsKnowTheirRealClassThroughABasePointer)
{
    std::unique_ptr<TSampleBase> object = std::make_unique<TSampleGrandChild>();
    EXPECT_EQ(object->ClassName(), "TSampleGrandChild");
    EXPECT_EQ(object->metaObject(), &TSampleGrandChild::staticMetaObject);
    EXPECT_EQ(&object->ClassType(), &Class(u"TSampleGrandChild"));
}

// InheritsFrom counts a class as deriving from itself and follows parents up to TPersistent, the
// root, which has no parent. It can be asked of an object as well as of a class entry.
TEST_F(ClassRegistryTest, TellsWhetherAClassDerivesFromAnother)
{
    const TClassInfo& root = Class(u"TPersistent");
    EXPECT_TRUE(Class(u"TSampleGrandChild").InheritsFrom(Class(u"TSampleBase")));
    EXPECT_TRUE(Class(u"TSampleChild").InheritsFrom(Class(u"TSampleChild")));
    EXPECT_TRUE(Class(u"TTally").InheritsFrom(root));
    EXPECT_FALSE(Class(u"TSampleBase").InheritsFrom(Class(u"TSampleChild")));
    EXPECT_FALSE(Class(u"TTally").InheritsFrom(Class(u"TSampleBase")));
    EXPECT_EQ(Class(u"TSampleChild").Parent(), &Class(u"TSampleBase"));
    EXPECT_EQ(root.Parent(), nullptr);

    TSampleChild child;
    EXPECT_TRUE(child.InheritsFrom(Class(u"TSampleBase")));
}

TEST_F(ClassRegistryTest, RegisteringAgainReturnsTheFirstEntry)
{
    EXPECT_EQ(&RegisterClass<TSampleChild>(), &Class(u"TSampleChild"));
}

// Each faulty sample makes RegisterClass throw std::logic_error, and a class that fails is not
// left behind in the registry.
TEST_F(ClassRegistryTest, RefusesFaultyClasses)
{
    EXPECT_THROW(RegisterClass<TSampleNoGadget>(), std::logic_error);
    EXPECT_THROW(RegisterClass<TSampleOrphan>(), std::logic_error);
    EXPECT_THROW(RegisterClass<TSampleBadPredicate>(), std::logic_error);
    EXPECT_EQ(TClassRegistry::Find(u"TSampleOrphan"), nullptr);
    EXPECT_EQ(TClassRegistry::Find(u"TSampleBadPredicate"), nullptr);
}

// For a class never registered, ClassType throws and a lookup by typeid gives null; the same
// lookup finds a registered class.
TEST_F(ClassRegistryTest, AnUnregisteredObjectHasNoClass)
{
    TSampleUnregisteredParent object;
    EXPECT_THROW(object.ClassType(), std::logic_error);
    EXPECT_EQ(TClassRegistry::Find(typeid(object)), nullptr);
    EXPECT_EQ(TClassRegistry::Find(typeid(TSampleChild)), &Class(u"TSampleChild"));
}

// One row: the text as written, and the class name expected back, which is empty when nothing
// matches.
struct FindClassNameCase {
    QString Value;
    QString ClassName;
};

// Quotes the value so that blank and padded inputs stay visible when a row fails.
void PrintTo(const FindClassNameCase& Case, std::ostream* os)
{
    *os << '"' << Case.Value.toStdString() << '"';
}

class FindClassNameTest : public ClassRegistryTest, public ::testing::WithParamInterface<FindClassNameCase> {};

// Surrounding spaces are trimmed and the first letter may be lower case. A blank or unknown name
// gives an empty result.
TEST_P(FindClassNameTest, ResolvesNamesAsFilesWriteThem)
{
    EXPECT_EQ(FindClassName(GetParam().Value), GetParam().ClassName);
}

// "Tally" and "TTally" both resolve to TTally, so a name that already begins with T is still tried
// with the prefix added.
INSTANTIATE_TEST_SUITE_P(Names, FindClassNameTest, ::testing::Values(
    FindClassNameCase{"SampleChild", "TSampleChild"},
    FindClassNameCase{"TSampleChild", "TSampleChild"},
    FindClassNameCase{"  SampleBase  ", "TSampleBase"},
    FindClassNameCase{"sampleChild", "TSampleChild"},
    FindClassNameCase{"Tally", "TTally"},
    FindClassNameCase{"TTally", "TTally"},
    FindClassNameCase{"NoSuchClass", ""},
    FindClassNameCase{"", ""},
    FindClassNameCase{"   ", ""}));

}  // namespace class_registry_test
