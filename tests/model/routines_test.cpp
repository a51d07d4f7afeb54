/*
 * Checks that a new stored procedure and a new user function start with their default flags and
 * kinds. It also checks that each class publishes only the listed properties after the inherited
 * ones that end at IsSystem.
 */
#include "model/routines.h"

#include "core/class_registry.h"

#include <gtest/gtest.h>

namespace routines_test {

namespace {

// Collects the class's published property names in registry order and keeps those after
// "IsSystem". If IsSystem were absent, indexOf gives -1, plus one is 0, and the whole list comes
// back.
QStringList OwnProperties(QStringView Class)
{
    QStringList names;
    for (const TPropInfo& prop : TClassRegistry::Find(Class)->Properties()) {
        names << prop.Name();
    }
    return names.mid(names.indexOf(QStringLiteral("IsSystem")) + 1);
}

} // namespace

TEST(StoredProcedure, StartsAsAQuotedSQLProcedure)
{
    const TStoredProcedure proc;
    EXPECT_TRUE(proc.Quoted);
    EXPECT_TRUE(proc.AnsiNulls);
    EXPECT_EQ(proc.ProcedureType, ptSQL);
    EXPECT_EQ(proc.ParentSchema, nullptr);
    EXPECT_TRUE(proc.ScratchDefinition.isEmpty());
    EXPECT_EQ(OwnProperties(u"TStoredProcedure"), QStringList({"ProcedureType"}));
}

TEST(UserFunction, StartsAsAQuotedInlineFunction)
{
    const TUserFunction func;
    EXPECT_TRUE(func.Quoted);
    EXPECT_TRUE(func.AnsiNulls);
    EXPECT_FALSE(func.SchemaBound);
    EXPECT_EQ(func.FunctionType, ftInline);
    EXPECT_EQ(OwnProperties(u"TUserFunction"), QStringList({"SchemaBound", "FunctionType"}));
}

}  // namespace routines_test
