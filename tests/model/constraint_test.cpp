/*
 * Tests TConstraint's naming, its file-group text, binding to an owner and its two sort functions.
 * The Constraint helper builds named constraints of a given type for each test. A parameterised
 * suite stores a group name against a default of "PRIMARY" and reads it back. The sort test mixes
 * constraint types, names and one TIndex to show how each comparer orders them and how it treats a
 * non-constraint.
 */
#include "model/constraint.h"

#include "model/base_object.h"
#include "model/base_table.h"
#include "model/index.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace constraint_test {

namespace {

// Returns an owned constraint with only its name and type set.
std::unique_ptr<TConstraint> Constraint(const QString& Name, TConstraintType Type)
{
    auto constraint = std::make_unique<TConstraint>();
    constraint->ConstraintName = Name;
    constraint->ConstraintType = Type;
    return constraint;
}

} // namespace

TEST(Constraint, IsNamedByItsConstraintName)
{
    const auto key = Constraint(QStringLiteral("PK_Orders"), ctPrimary);
    EXPECT_EQ(key->DisplayName(), "PK_Orders");
    EXPECT_EQ(key->CompareName(), "PK_Orders");
    EXPECT_TRUE(key->IsPK());
    EXPECT_FALSE(Constraint(QStringLiteral("UQ"), ctUnique)->IsPK());
    // The script position is expected to be 34, and the skip list must end with the constraint
    // name, ForceTrusted and ID.
    EXPECT_EQ(key->ObjectScriptPosition(), 34);
    EXPECT_TRUE(key->NoCompareList().endsWith(QStringLiteral(" ConstraintName, ForceTrusted, ID, ")));
    EXPECT_TRUE(key->AllowRowLocks);
    EXPECT_TRUE(key->AllowPageLocks);
}

TEST(Constraint, FileGroupReadsEmptyWhenItIsTheDefault)
{
    TConstraint key;
    key.DefaultFileGroup = QStringLiteral("PRIMARY");
    key.SetConstraintGroup(QStringLiteral("PRIMARY"));
    EXPECT_TRUE(key.ConstraintGroup().isEmpty());
    key.SetConstraintGroup(QStringLiteral("INDEXES"));
    EXPECT_EQ(key.ConstraintGroup(), "INDEXES");
}

namespace {

struct ConstraintGroupCase {
    const char* Name;
    TConstraintType Type;
    QString Stored;
    QString Expected;
};

void PrintTo(const ConstraintGroupCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class ConstraintGroupTest : public ::testing::TestWithParam<ConstraintGroupCase> {};

} // namespace

// The table's default file group is the one a script leaves unnamed.
TEST_P(ConstraintGroupTest, GroupTextLeavesOutTheDefaultFileGroup)
{
    // Every case stores its group against the same default of "PRIMARY", so only the stored name
    // and the type vary.
    const ConstraintGroupCase& c = GetParam();
    auto constraint = Constraint(QStringLiteral("C"), c.Type);
    constraint->DefaultFileGroup = QStringLiteral("PRIMARY");
    constraint->SetConstraintGroup(c.Stored);
    EXPECT_EQ(constraint->ConstraintGroup(), c.Expected);
}

// The default group is matched case-sensitively, so "primary" is kept. Primary and unique keys
// both hide "PRIMARY", and an empty group stays empty.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConstraintGroupTest,
    ::testing::Values(ConstraintGroupCase{"PrimaryOnDefault", ctPrimary, "PRIMARY", ""},
                      ConstraintGroupCase{"PrimaryOnOwnGroup", ctPrimary, "INDEXES", "INDEXES"},
                      ConstraintGroupCase{"UniqueOnDefault", ctUnique, "PRIMARY", ""},
                      ConstraintGroupCase{"UniqueOnOwnGroup", ctUnique, "FG2", "FG2"},
                      ConstraintGroupCase{"UniqueDefaultOtherCase", ctUnique, "primary", "primary"},
                      ConstraintGroupCase{"CheckWithoutGroup", ctCheck, "", ""},
                      ConstraintGroupCase{"ConvertedOnOwnGroup", ctConverted, "FG3", "FG3"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A TBasicObject is not bound as owner. A TBaseObject, such as a view, and a TBaseTable both are,
// even with a null source.
TEST(Constraint, SetTableViewBindsAnyNamedOwner)
{
    TConstraint key;
    TBasicObject notNamed;
    key.SetTableView(&notNamed, nullptr);
    EXPECT_EQ(key.InTable, nullptr);
    TBaseObject view;
    key.SetTableView(&view, nullptr);
    EXPECT_EQ(key.InTable, &view);
    TBaseTable table;
    key.SetTableView(&table, nullptr);
    EXPECT_EQ(key.InTable, &table);
}

// Unique sorts before check, and check before primary. Within one type, "B_unique" comes before
// "z_unique". Against a TIndex, SortConstraint reports equal. SortConstraintName compares names
// across classes, so "A_check" sorts before the index's "m_index", and "z_unique" sorts after
// "A_check".
TEST(Constraint, SortsUniqueThenCheckThenPrimaryEachByName)
{
    const auto unique = Constraint(QStringLiteral("z_unique"), ctUnique);
    const auto check = Constraint(QStringLiteral("A_check"), ctCheck);
    const auto primary = Constraint(QStringLiteral("a_primary"), ctPrimary);
    const auto secondUnique = Constraint(QStringLiteral("B_unique"), ctUnique);
    TIndex index;

    EXPECT_LT(TConstraint::SortConstraint(unique.get(), check.get()), 0);
    EXPECT_LT(TConstraint::SortConstraint(check.get(), primary.get()), 0);
    EXPECT_LT(TConstraint::SortConstraint(secondUnique.get(), unique.get()), 0);
    EXPECT_EQ(TConstraint::SortConstraint(unique.get(), &index), 0);
    EXPECT_GT(TConstraint::SortConstraintName(unique.get(), check.get()), 0);
    index.SetIndexName(QStringLiteral("m_index"));
    EXPECT_LT(TConstraint::SortConstraintName(check.get(), &index), 0);
}

}  // namespace constraint_test
