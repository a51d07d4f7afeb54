/*
 * Tests TDependency's defaults, published properties and ID text, and the two free functions that
 * sort a list of dependencies. The sort test builds a list of three dependencies plus one
 * unrelated object. After each sort function runs, it reads the order back as
 * "referencing>referenced" strings. A null list must be accepted by both sort functions.
 */
#include "model/dependency.h"

#include "model/base_list.h"
#include "core/class_registry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace dependency_test {

namespace {

// Returns an owned dependency with only its IDs and names set.
std::unique_ptr<TDependency> MakeDependency(int ReferencingID, int ReferencedID, const QString& Referencing,
                                            const QString& Referenced)
{
    auto dependency = std::make_unique<TDependency>();
    dependency->ReferencingID = ReferencingID;
    dependency->ReferencedID = ReferencedID;
    dependency->ReferencingName = Referencing;
    dependency->ReferencedName = Referenced;
    return dependency;
}

// Non-dependency entries show as "-", so their place in the sorted list is visible.
QStringList Order(const TBaseList& List)
{
    QStringList order;
    for (int i = 0; i < List.Count(); ++i) {
        const auto* dependency = List.ItemAs<TDependency>(i);
        order << (dependency ? dependency->ReferencingName + '>' + dependency->ReferencedName : QStringLiteral("-"));
    }
    return order;
}

struct DependencySortCase {
    const char* Title;
    // The sort under test is a free function taking the list pointer.
    void (*Sort)(TBaseList*);
    QStringList Expected;
};

void PrintTo(const DependencySortCase& Case, std::ostream* os)
{
    *os << Case.Title;
}

class DependencySortTest : public ::testing::TestWithParam<DependencySortCase> {};

// Two entries share referencing ID 2, and two share referencing name "a", so each order needs its
// second key.
TEST_P(DependencySortTest, OrdersReferencingThenReferenced)
{
    TBaseList list(QStringLiteral("Dependencies"));
    list.Add(MakeDependency(7, 3, "a", "x"));
    list.Add(MakeDependency(2, 9, "Ba", "y"));
    list.Add(std::make_unique<TBasicObject>());
    list.Add(MakeDependency(2, 1, "a", "X"));
    GetParam().Sort(&list);
    EXPECT_EQ(Order(list), GetParam().Expected);
}

// By ID, (2,1) comes before (2,9), and (7,3) comes last. By name, "Ba" sorts before "a", and "X"
// sorts before "x".
INSTANTIATE_TEST_SUITE_P(Orders, DependencySortTest, ::testing::Values(
    // Other entries count as ID 0 and come first.
    DependencySortCase{"ByID", &SortDependencyIDList, {"-", "a>X", "Ba>y", "a>x"}},
    // Capitals sort before small letters.
    DependencySortCase{"ByName", &SortDependencyNameList, {"-", "Ba>y", "a>X", "a>x"}}));

} // namespace

TEST(Dependency, StartsAsAStandardDependency)
{
    const TDependency dependency;
    EXPECT_EQ(dependency.DependType, dtStd);
    EXPECT_FALSE(dependency.Ignore);
    EXPECT_EQ(dependency.ReferencedObject, nullptr);
    EXPECT_EQ(dependency.NoCompareList(), TBasicObject().NoCompareList());
    QStringList names;
    for (const TPropInfo& prop : TClassRegistry::Find(u"TDependency")->Properties()) {
        names << prop.Name();
    }
    EXPECT_EQ(names, QStringList({"ParentID", "DependencyID", "ReferencingID", "ReferencingName", "ReferencedID",
                                  "ReferencedName", "DependType", "Ignore"}));
}

TEST(Dependency, GivesItsIDsAsText)
{
    const auto dependency = MakeDependency(-5, 120, {}, {});
    EXPECT_EQ(dependency->RefingAsStr(), "-5");
    EXPECT_EQ(dependency->RefedAsStr(), "120");
}

// Passes only if both functions return without touching the null list.
TEST(Dependency, SortingANilListDoesNothing)
{
    SortDependencyIDList(nullptr);
    SortDependencyNameList(nullptr);
}

}  // namespace dependency_test
