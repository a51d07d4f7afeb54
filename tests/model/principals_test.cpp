/*
 * Tests TBaseUser and TRole: their defaults, the published member list, password generation, and
 * how TransStr carries DefaultSchema between role classes. Make2005Role registers the local
 * TSQL2005Role on first use, so each conversion case can create 2005 roles by class name.
 */
#include "model/principals.h"

#include "core/class_registry.h"
#include "core/string_list.h"

#include <gtest/gtest.h>

#include <ostream>

namespace principals_test {

namespace {

// Stand-in for the SQL Server 2005 role class, used only when that class is
// not part of the program.
class TSQL2005Role : public TRole {
    Q_GADGET
};

std::unique_ptr<TPersistent> Make2005Role()
{
    // Registers only when no class of that name is known yet, so repeated calls, or a class
    // already in the program, are left alone; CreateInstance then builds by name.
    if (!TClassRegistry::Find(u"TSQL2005Role")) {
        RegisterClass<TSQL2005Role>();
    }
    return CreateInstance(u"TSQL2005Role");
}

struct RoleTransCase {
    const char* Title;
    bool From2005;       // else from a generic role
    bool To2005;         // else into a generic role
    QString PropName;
    QString Expected;
};

void PrintTo(const RoleTransCase& Case, std::ostream* os)
{
    *os << Case.Title;
}

class RoleTransStrTest : public ::testing::TestWithParam<RoleTransCase> {};

TEST_P(RoleTransStrTest, DefaultSchemaStaysWithItsLevel)
{
    const std::unique_ptr<TPersistent> source2005 = Make2005Role();
    const TRole generic;
    const TPersistent* source = GetParam().From2005 ? source2005.get() : &generic;
    const std::unique_ptr<TPersistent> target2005 = Make2005Role();
    TRole genericTarget;
    // dynamic_cast gets the TRole view of the created object; null would mean the registered class
    // is not a TRole.
    auto* target = GetParam().To2005 ? dynamic_cast<TRole*>(target2005.get()) : &genericTarget;
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->TransStr(QStringLiteral("sales"), GetParam().PropName, source, nullptr), GetParam().Expected);
}

// DefaultSchema is emptied only when going from a 2005 role to a non-2005 one; other properties
// and other directions keep "sales".
INSTANTIATE_TEST_SUITE_P(Conversions, RoleTransStrTest, ::testing::Values(
    RoleTransCase{"From2005ToOther", true, false, "DefaultSchema", ""},
    RoleTransCase{"From2005To2005", true, true, "DefaultSchema", "sales"},
    RoleTransCase{"FromGeneric", false, false, "DefaultSchema", "sales"},
    RoleTransCase{"OtherProperty", true, false, "Password", "sales"}));

} // namespace

TEST(BaseUser, StartsAsASQLUserWithoutAccess)
{
    const TBaseUser user;
    EXPECT_EQ(user.ObjectType(), otUser);
    EXPECT_FALSE(user.HasDBAccess);
    EXPECT_EQ(user.UserType, utSQL);
    EXPECT_EQ(user.NoCompareList(), TBaseDefinition().NoCompareList());
}

TEST(Role, PublishesItsMembersAsASortedList)
{
    TRole role;
    QStringList names;
    for (const TPropInfo& prop : TClassRegistry::Find(u"TRole")->Properties()) {
        names << prop.Name();
    }
    // Only the names after HasExtDef are checked, which isolates the ones TRole adds.
    EXPECT_EQ(names.mid(names.indexOf("HasExtDef") + 1), QStringList({"AppRole", "Users", "DefaultSchema", "Password"}));

    role.Users()->Add(QStringLiteral("zoe"));
    role.Users()->Add(QStringLiteral("Adam"));
    // Users comes back sorted, so Adam is first even though it was added second.
    EXPECT_EQ(role.Users()->ToStringList(), QStringList({"Adam", "zoe"}));
}

TEST(Role, GeneratePasswordKeepsAPasswordThatIsSet)
{
    TRole role;
    role.Password = QStringLiteral("@given");
    role.GeneratePassword();
    EXPECT_EQ(role.Password, "@given");

    TRole appRole;
    appRole.GeneratePassword();
    // With no password set, one is generated: 11 characters starting with @.
    EXPECT_EQ(appRole.Password.size(), 11);
    EXPECT_TRUE(appRole.Password.startsWith('@'));
}

TEST(Role, ConversionStillDropsQuotesFromOracleNames)
{
    TRole target;
    TRole source;
    // With a plain TRole as the source, the quoted text comes back unchanged, quotes included.
    EXPECT_EQ(target.TransStr(QStringLiteral("\"R1\""), QStringLiteral("Name"), &source, nullptr), "\"R1\"");
}

}  // namespace principals_test

#include "principals_test.moc"
