/*
 * Tests TPermission: its defaults and published properties, how action and protect-type codes
 * become keyword and identifier text, and the comparison used to sort permissions. Two
 * parameterised suites share the CodeTextCase table, whose PrintTo names each case by its code in
 * test output.
 */
#include "model/permission.h"

#include "core/class_registry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace permission_test {

namespace {

QStringList PropertyNames(QStringView Class)
{
    QStringList names;
    for (const TPropInfo& prop : TClassRegistry::Find(Class)->Properties()) {
        names << prop.Name();
    }
    return names;
}

std::unique_ptr<TPermission> MakePermission(const QString& User, const QString& ActionName, int ProtectType,
                                            const QString& Column)
{
    auto perm = std::make_unique<TPermission>();
    perm->User = User;
    perm->ActionName = ActionName;
    perm->ProtectType = ProtectType;
    perm->Column = Column;
    return perm;
}

struct CodeTextCase {
    int Code;
    QString Keyword;      // ActionAsString or ProtectTypeAsString
    QString Identifier;   // the identifier form
};

// Makes gtest print a parameter as its code rather than as a byte dump of the struct.
void PrintTo(const CodeTextCase& Case, std::ostream* os)
{
    *os << "code " << Case.Code;
}

class PermissionActionTest : public ::testing::TestWithParam<CodeTextCase> {};

TEST_P(PermissionActionTest, NamesTheActionByItsLowByte)
{
    TPermission perm;
    // Only the low byte picks the action, so 0x100 + 224 reads as 224; codes 1 and -1 name no
    // action and give empty text in both forms.
    perm.Action = GetParam().Code;
    EXPECT_EQ(perm.ActionAsString(), GetParam().Keyword);
    EXPECT_EQ(PermissionActionIdentifier(GetParam().Code), GetParam().Identifier);
}

INSTANTIATE_TEST_SUITE_P(Codes, PermissionActionTest, ::testing::Values(
    CodeTextCase{193, "SELECT", "Select"},
    CodeTextCase{26, "REFERENCES", "References"},
    CodeTextCase{207, "CREATE VIEW", "CreateView"},
    CodeTextCase{236, "CREATE RULE", "CreateRule"},
    CodeTextCase{0x100 + 224, "EXECUTE", "Execute"},
    CodeTextCase{1, "", ""},
    CodeTextCase{-1, "", ""}));

class ProtectTypeTest : public ::testing::TestWithParam<CodeTextCase> {};

TEST_P(ProtectTypeTest, NamesTheProtectTypeByItsLowByte)
{
    EXPECT_EQ(TPermission::ProtectTypeAsString(GetParam().Code), GetParam().Keyword);
    EXPECT_EQ(ProtectTypeIdentifier(GetParam().Code), GetParam().Identifier);
}

// 0x200 + 206 reads as 206, so the upper bits are ignored; 207 and 0 give empty strings.
INSTANTIATE_TEST_SUITE_P(Codes, ProtectTypeTest, ::testing::Values(
    CodeTextCase{204, "Grant With Grant", "Grant_W_Grant"},
    CodeTextCase{205, "Grant", "Grant"},
    CodeTextCase{206, "Deny", "Deny"},
    CodeTextCase{0x200 + 206, "Deny", "Deny"},
    CodeTextCase{207, "", ""},
    CodeTextCase{0, "", ""}));

} // namespace

TEST(Permission, StartsAsReferencesWithGrantOption)
{
    const TPermission perm;
    // Codes 26 and 204 map to REFERENCES and Grant With Grant in the tables above.
    EXPECT_EQ(perm.Action, 26);
    EXPECT_EQ(perm.ProtectType, 204);
    EXPECT_TRUE(perm.User.isEmpty());
    EXPECT_TRUE(perm.ActionName.isEmpty());
    // Only these four properties are published, with ID last.
    EXPECT_EQ(PropertyNames(u"TPermission"), QStringList({"User", "ProtectType", "Column", "ID"}));
}

TEST(Permission, ShowsItsColumnAndSkipsItsID)
{
    TPermission perm;
    perm.Column = QStringLiteral("Price");
    EXPECT_EQ(perm.DisplayName(), "Price");
    // DisplayName comes from Column; ID is in the skip list, so comparison ignores it.
    EXPECT_EQ(perm.NoCompareList(), " Active, MappedTablespace,  ID,");
    EXPECT_EQ(perm.ObjectScriptPosition(), 0);
}

TEST(Permission, SortsByUserActionProtectTypeThenColumn)
{
    const auto grantZ = MakePermission("bob", "SELECT", 205, "a");
    const auto grantWithGrant = MakePermission("bob", "SELECT", 204, "z");
    const auto otherUser = MakePermission("Alice", "UPDATE", 206, "");
    const auto sameUpper = MakePermission("BOB", "select", 204, "Z");

    // User matches without regard to case, so bob and BOB tie; 204 sorts before 205 even though
    // column z follows a, so protect type is compared before column.
    EXPECT_LT(TPermission::SortPermission(grantWithGrant.get(), grantZ.get()), 0);
    EXPECT_GT(TPermission::SortPermission(grantZ.get(), grantWithGrant.get()), 0);
    // Alice sorts before bob on user alone.
    EXPECT_LT(TPermission::SortPermission(otherUser.get(), grantZ.get()), 0);
    EXPECT_EQ(TPermission::SortPermission(grantWithGrant.get(), sameUpper.get()), 0);
}

TEST(Permission, SortIsNeutralUnlessBothArePermissions)
{
    const auto perm = MakePermission("bob", "SELECT", 205, "");
    const TBasicObject other;
    // A non-permission or null operand gives 0 rather than a fault.
    EXPECT_EQ(TPermission::SortPermission(perm.get(), &other), 0);
    EXPECT_EQ(TPermission::SortPermission(nullptr, perm.get()), 0);
}

}  // namespace permission_test
