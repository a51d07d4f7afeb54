/*
 * Checks the base model object through its public members: the identifier shortener and its
 * NameFixed flag, the values a new object starts with, the translation hooks that hand values back
 * while keeping the map list, and Assign given a collection item or null. Each test builds its own
 * TBasicObject, so no state carries from one test to the next.
 */
#include "model/basic_object.h"

#include "core/class_registry.h"
#include "core/collection.h"
#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

#include <ostream>

namespace basic_object_test {

// One row: the identifier handed in, the text expected back, and whether NameFixed should end up
// set.
struct FixUpCase {
    QString In;
    QString Out;
    bool Fixed;
};

// Prints only the input length, so a failing row is named by its size rather than by a long
// string.
void PrintTo(const FixUpCase& Case, std::ostream* os)
{
    *os << Case.In.size() << " characters";
}

class FixUpIdentifierTest : public ::testing::TestWithParam<FixUpCase> {};

// Every row must give the expected text, never more than the limit of 30 characters, and NameFixed
// must show whether the text was cut.
TEST_P(FixUpIdentifierTest, ShortensToThirtyCharacters)
{
    TBasicObject obj;
    const QString result = obj.FixUpIdentifier(GetParam().In, 30);
    EXPECT_EQ(result, GetParam().Out);
    EXPECT_LE(result.size(), 30);
    EXPECT_EQ(obj.NameFixed, GetParam().Fixed);
}

// Up to 30 characters pass unchanged and leave the flag clear. Longer texts come back as exactly
// 30 characters: a leading part, an underscore and a tail taken from further in. For 31 to 35
// characters the leading part is 27 and the tail is 2; for the 36- and 42-character rows it is 24
// and 5.
INSTANTIATE_TEST_SUITE_P(Lengths, FixUpIdentifierTest, ::testing::Values(
    FixUpCase{"", "", false},
    FixUpCase{QString(30, 'A'), QString(30, 'A'), false},
    FixUpCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ12345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1_34", true},
    FixUpCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1_56", true},
    FixUpCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ12345678", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1_67", true},
    FixUpCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1_78", true},
    FixUpCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890", "ABCDEFGHIJKLMNOPQRSTUVWX_56789", true},
    FixUpCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop", "ABCDEFGHIJKLMNOPQRSTUVWX_klmno", true}));

// A call that needs no shortening does not reset a NameFixed flag that was set earlier.
TEST(FixUpIdentifier, LeavesAnEarlierFixInPlace)
{
    TBasicObject obj;
    obj.NameFixed = true;
    obj.FixUpIdentifier(QStringLiteral("SHORT"), 30);
    EXPECT_TRUE(obj.NameFixed);
}

// The NoCompareList text starts and ends with a space and separates its names with commas. The
// base class answers DisplayName with a testing marker that names the class.
TEST(BasicObject, StartsActiveAndUnflagged)
{
    const TBasicObject obj;
    EXPECT_TRUE(obj.Active());
    EXPECT_FALSE(obj.Hidden);
    EXPECT_FALSE(obj.AbortCopy);
    EXPECT_FALSE(obj.InCompatMode);
    EXPECT_TRUE(obj.MappedTablespace.isEmpty());
    EXPECT_EQ(obj.ObjectScriptPosition(), 0);
    EXPECT_TRUE(obj.SortValue().isEmpty());
    EXPECT_EQ(obj.NoCompareList(), " Active, MappedTablespace, ");
    EXPECT_EQ(obj.DisplayName(), "TESTING - Abstract Class call - Object does not have DisplayName :TBasicObject");
}

// Each Trans hook returns its value unchanged. TransStr stores the map list it is given, and the
// later calls with null leave that stored pointer as it was.
TEST(BasicObject, HooksPassValuesThroughAndKeepTheMapList)
{
    TBasicObject target;
    const TBasicObject source;
    TDataMapList map;
    EXPECT_EQ(target.TransStr(QStringLiteral("\"x\""), QStringLiteral("Name"), &source, &map), "\"x\"");
    EXPECT_EQ(target.FunctionMapList(), &map);
    EXPECT_EQ(target.TransInt(7, QStringLiteral("ID"), &source, nullptr), 7);
    EXPECT_EQ(target.TransVariant(QVariant(2.5), QStringLiteral("V"), &source, nullptr), QVariant(2.5));
    EXPECT_EQ(target.FunctionMapList(), &map);
    EXPECT_TRUE(target.GetDictName(&target).isEmpty());
}

// A TCollectionItem source and a null source are both taken without effect on the target, which
// stays active.
TEST(BasicObject, AssignIgnoresASourceThatIsNoModelObject)
{
    TBasicObject target;
    const TCollectionItem item;
    target.Assign(&item);
    target.Assign(nullptr);
    EXPECT_TRUE(target.Active());
}

}  // namespace basic_object_test
