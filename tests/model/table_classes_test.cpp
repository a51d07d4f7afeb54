/*
 * Runs one parameterized test for each table-model class. After RegisterTableClasses, the registry
 * must find the class by its name and report the expected parent class, and CreateInstance must
 * make an object of it. The cases spell out the inheritance chain, from TBaseColumn and
 * TConstraintObject under TBasicObject up to TBaseTable under TBaseColumnObject.
 */
#include "model/table_classes.h"

#include "core/class_registry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace table_classes_test {

namespace {

struct ClassCase {
    const char* Name;
    const char* Parent;
};

// Prints only the class name, so a failure names the class instead of dumping the struct's bytes.
void PrintTo(const ClassCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class TableClassesTest : public ::testing::TestWithParam<ClassCase> {};

} // namespace

TEST_P(TableClassesTest, AreRegisteredUnderTheirNamesAndCanBeMade)
{
    RegisterTableClasses();   // again: does nothing new
    const TClassInfo* cls = TClassRegistry::Find(QString::fromLatin1(GetParam().Name));
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->Name(), GetParam().Name);
    EXPECT_EQ(cls->Parent()->Name(), GetParam().Parent);
    EXPECT_NE(CreateInstance(cls->Name()), nullptr);
}

// Each instance takes its class name as its test name.
INSTANTIATE_TEST_SUITE_P(
    Classes, TableClassesTest,
    ::testing::Values(ClassCase{"TBaseColumn", "TBasicObject"}, ClassCase{"TColumn", "TBaseColumn"},
                      ClassCase{"TConstraintCol", "TBaseColumn"}, ClassCase{"TConstraintObject", "TBasicObject"},
                      ClassCase{"TConstraint", "TConstraintObject"}, ClassCase{"TIndex", "TConstraintObject"},
                      ClassCase{"TForeignKey", "TConstraintObject"}, ClassCase{"TFullTextColumn", "TBasicObject"},
                      ClassCase{"TFullTextIndex", "TBasicObject"}, ClassCase{"TBaseColumnObject", "TBaseObject"},
                      ClassCase{"TBaseTable", "TBaseColumnObject"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace table_classes_test
