/*
 * Exercises the comparison result model: a results container owns groups, each group owns its
 * per-object results, and each result carries a status, a planned status, selection, modification
 * flags and its own list of sub-results. Tests build these trees through small helpers that hand
 * ownership to the lists. They then check status naming, which differences the comparison reports
 * and counts as selected or not, and group totals. Clearing, Assign, ownership of source and
 * target objects, and the order in which the class registry publishes properties are also covered.
 */
#include "project/compare_results.h"

#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "core/string_list.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

namespace compare_results_test {

namespace {

// Requires ClassName to be registered, as the lookup result is dereferenced directly; names come
// back in registry order.
QStringList PublishedNames(const char* ClassName)
{
    QStringList names;
    for (const TPropInfo& prop : TClassRegistry::Find(QString::fromLatin1(ClassName))->Properties()) {
        names << prop.Name();
    }
    return names;
}

// Moves the new result into the group's list and returns a borrowed pointer that stays usable
// while the group holds the result.
TCompareResult* AddResult(TCompareResultGroup& Group, TObjectStatus Status, bool Selected = false)
{
    auto result = std::make_unique<TCompareResult>();
    result->Status = Status;
    result->SetSelected(Selected);
    TCompareResult* added = result.get();
    Group.Results()->Add(std::move(result));
    return added;
}

// Same pattern for groups: the results container takes ownership and the caller keeps a borrowed
// pointer for adding results.
TCompareResultGroup* AddGroup(TCompareResults& Results, bool NotSupported = false)
{
    auto group = std::make_unique<TCompareResultGroup>();
    group->NotSupportedGroup = NotSupported;
    TCompareResultGroup* added = group.get();
    Results.ResultGroups()->Add(std::move(group));
    return added;
}

} // namespace

// Status is an int rather than TObjectStatus so values outside the enumeration, such as 5 and -1,
// can be cast in.
struct StatusTextCase {
    int Status;
    QString Name;
    QString Filter;
};

void PrintTo(const StatusTextCase& Case, std::ostream* os)
{
    *os << "status " << Case.Status;
}

class StatusTextTest : public ::testing::TestWithParam<StatusTextCase> {};

TEST_P(StatusTextTest, NamesTheStatusForResultsAndFilters)
{
    TCompareResult result;
    result.Status = static_cast<TObjectStatus>(GetParam().Status);
    EXPECT_EQ(result.StatusName(), GetParam().Name);
    EXPECT_EQ(ObjectStatusText(GetParam().Status), GetParam().Filter);
}

// Result names and filter texts differ for the same status, e.g. 0 is Equal on a result but Same
// as a filter; out-of-range statuses give an empty name but a fixed error filter text.
INSTANTIATE_TEST_SUITE_P(Statuses, StatusTextTest, ::testing::Values(
    StatusTextCase{0, "Equal", "Same"},
    StatusTextCase{1, "Not in Source", "Not in Source"},
    StatusTextCase{2, "Not in Target", "Not in Target"},
    StatusTextCase{3, "Modified", "Different"},
    StatusTextCase{4, "Column order Different", "Cols Different"},
    StatusTextCase{5, "", "ERROR - NO STATUS"},
    StatusTextCase{-1, "", "ERROR - NO STATUS"}));

// One group's results as (status, planned status, selected), and what the
// comparison reports over them.
struct DifferenceCase {
    const char* Name;
    std::vector<std::tuple<TObjectStatus, TObjectStatus, bool>> Results;
    bool NotSupported;
    bool HasDifference;
    int Selected;
    int NotSelected;
};

void PrintTo(const DifferenceCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class DifferenceTest : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(DifferenceTest, CountsOnlyDifferencesTheScriptActsOn)
{
    TCompareResults results;
    AddGroup(results);   // an empty group changes nothing
    TCompareResultGroup* group = AddGroup(results, GetParam().NotSupported);
    for (const auto& [status, planned, selected] : GetParam().Results) {
        // The pointer returned by AddResult lets each case set the planned status after the result
        // is already in the group.
        AddResult(*group, status, selected)->FGenStatus = planned;
    }
    EXPECT_EQ(results.HasDifference(), GetParam().HasDifference);
    EXPECT_EQ(results.TotalSelected(), GetParam().Selected);
    EXPECT_EQ(results.TotalNotSelected(), GetParam().NotSelected);
}

// ColumnOrderOnly shows column-order results count nowhere, even with a planned Modified status,
// while PlannedOnly shows an Equal result planned as Modified still counts. In Mixed, Added,
// Deleted and Modified count, giving one selected and two not selected, and the selected
// column-order result adds nothing. A not-supported group is skipped entirely.
INSTANTIATE_TEST_SUITE_P(Groups, DifferenceTest, ::testing::Values(
    DifferenceCase{"AllEqual", {{osSame, osSame, true}, {osSame, osSame, false}}, false, false, 0, 0},
    DifferenceCase{"ColumnOrderOnly", {{osColOrderDiffers, osSame, true}, {osColOrderDiffers, osModified, false}},
                   false, false, 0, 0},
    DifferenceCase{"Modified", {{osModified, osSame, true}, {osSame, osSame, false}}, false, true, 1, 0},
    DifferenceCase{"PlannedOnly", {{osSame, osModified, false}}, false, true, 0, 1},
    DifferenceCase{"Mixed", {{osAdded, osSame, true}, {osDeleted, osSame, false}, {osModified, osSame, false},
                             {osColOrderDiffers, osSame, true}}, false, true, 1, 2},
    DifferenceCase{"NotSupportedGroup", {{osAdded, osSame, true}, {osModified, osSame, false}}, true, false, 0, 0}));

// TotalDifferent covers Added, Deleted, Modified and column-order results, so these five results
// give 4 different and 1 same.
TEST(CompareResultGroup, CalcTotalsCountsEveryStatusAndColumnOrderAsDifferent)
{
    TCompareResultGroup group;
    for (const TObjectStatus status : {osSame, osAdded, osDeleted, osModified, osColOrderDiffers}) {
        AddResult(group, status);
    }
    group.CalcTotals();
    EXPECT_EQ(group.TotalSame(), 1);
    EXPECT_EQ(group.TotalNotInSource(), 1);
    EXPECT_EQ(group.TotalNotInTarget(), 1);
    EXPECT_EQ(group.TotalModified(), 1);
    EXPECT_EQ(group.TotalDifferent(), 4);
    EXPECT_EQ(group.GetResultCount(), 5);
    EXPECT_TRUE(group.HasColDifference());

    // Recounting starts afresh.
    group.Results()->Clear();
    AddResult(group, osColOrderDiffers);
    AddResult(group, osModified);
    group.CalcTotals();
    EXPECT_EQ(group.TotalSame(), 0);
    EXPECT_EQ(group.TotalModified(), 1);
    EXPECT_EQ(group.TotalDifferent(), 2);
    EXPECT_FALSE(group.HasColDifference());
}

TEST(CompareResultGroup, ColumnOrderDifferencesCountInTheGroupButNotInTheComparison)
{
    TCompareResults results;
    TCompareResultGroup* group = AddGroup(results);
    AddResult(*group, osColOrderDiffers);
    group->CalcTotals();
    EXPECT_EQ(group->TotalDifferent(), 1);
    // The same result that makes the group's TotalDifferent 1 leaves HasDifference false, so a
    // nonzero group total does not imply a reported difference.
    EXPECT_FALSE(results.HasDifference());
}

TEST(CompareResults, ClearListFreesTheGroupsAndKeepsTheLog)
{
    TCompareResults results;
    AddResult(*AddGroup(results), osModified);
    results.SetLogFile(std::make_unique<TStringList>());
    // ClearList reports success and drops every group, so HasDifference turns false, while the log
    // list stays attached.
    EXPECT_TRUE(results.ClearList());
    EXPECT_EQ(results.ResultGroups()->Count(), 0);
    EXPECT_FALSE(results.HasDifference());
    EXPECT_NE(results.LogFile(), nullptr);
}

TEST(CompareResult, AssignCopiesStateButNotSubResultsOrMappingFlags)
{
    TBasicObject source;
    TBasicObject target;
    TCompareResult parent;
    TCompareResult from;
    from.Status = osModified;
    from.FGenStatus = osAdded;
    from.SetSource(&source);
    from.SetTarget(&target);
    from.SetSelected(true);
    from.FScriptSelected = from.FGenRecreate = from.FForceTableRecreate = true;
    from.FResultParent = &parent;
    from.ColumnModified = from.ConstraintModified = from.IndexModified = true;
    from.CheckConstraintModified = from.SubPropertyModified = from.DefinitionModified = true;
    from.ForceDropCreate = true;
    from.ModFieldsList = QStringLiteral("Name,Size,");
    from.FIsComputedAlter = from.FIsMapped = from.FKModified = from.StopAutoMap = true;
    from.Properties()->Add(std::make_unique<TCompareResultGroup>());

    TCompareResult to;
    // Assign copies status, planned status, source and target pointers, selection and recreate
    // flags, parent and modification flags; FIsComputedAlter, FIsMapped, FKModified, StopAutoMap
    // and sub-results are not copied, and the target does not become a copy.
    to.Assign(&from);
    EXPECT_EQ(to.Status, osModified);
    EXPECT_EQ(to.FGenStatus, osAdded);
    EXPECT_EQ(to.Source(), &source);
    EXPECT_EQ(to.Target(), &target);
    EXPECT_TRUE(to.Selected());
    EXPECT_TRUE(to.FScriptSelected && to.FGenRecreate && to.FForceTableRecreate);
    EXPECT_EQ(to.FResultParent, &parent);
    EXPECT_TRUE(to.ColumnModified && to.ConstraintModified && to.IndexModified);
    EXPECT_TRUE(to.CheckConstraintModified && to.SubPropertyModified && to.DefinitionModified);
    EXPECT_TRUE(to.ForceDropCreate);
    EXPECT_EQ(to.ModFieldsList, from.ModFieldsList);
    EXPECT_FALSE(to.FIsComputedAlter || to.FIsMapped || to.FKModified || to.StopAutoMap);
    EXPECT_FALSE(to.IsACopy());
    EXPECT_EQ(to.Properties()->Count(), 0);

    const TStringList notAResult;
    // Assigning from an object that is not a TCompareResult leaves the existing state as it was.
    to.Assign(&notAResult);
    EXPECT_EQ(to.Status, osModified);
}

TEST(CompareResult, ReferencesSchemaObjectsAndOwnsOnlyAdoptedOnes)
{
    const auto schemaObject = std::make_unique<TBasicObject>();
    TCompareResult result;
    result.SetSource(schemaObject.get());
    // SetSource only references schemaObject, which outlives the result, while AdoptTarget and
    // AdoptSource hand ownership to the result.
    result.AdoptTarget(new TBasicObject());
    // Replacing an adopted object frees it; a referenced one outlives the result.
    result.AdoptSource(new TBasicObject());
    result.SetSource(schemaObject.get());
    EXPECT_EQ(result.Source(), schemaObject.get());
    EXPECT_NE(result.Target(), nullptr);

    const TPropInfo* prop = TClassRegistry::Find(u"TCompareResult")->FindProperty(u"Source");
    ASSERT_NE(prop, nullptr);
    // Setting Source through the registered property passes a unique_ptr, so the result adopts the
    // new object in place of the referenced schema object.
    ASSERT_TRUE(prop->SetObject(&result, std::make_unique<TBasicObject>()));
    EXPECT_NE(result.Source(), schemaObject.get());
}

TEST(CompareResult, CopySharesTheSubResultsWithoutFreeingThem)
{
    TCompareResult original;
    original.Properties()->Add(std::make_unique<TCompareResultGroup>());
    {
        TCompareResult copy;
        // ShareProperties points the copy at the original's list and marks it a copy, so
        // destroying the copy at the end of this block leaves the original's single sub-result in
        // place.
        copy.ShareProperties(original);
        EXPECT_TRUE(copy.IsACopy());
        EXPECT_EQ(copy.Properties(), original.Properties());
    }
    EXPECT_EQ(original.Properties()->Count(), 1);
    EXPECT_FALSE(original.IsACopy());
}

TEST(CompareResults, PublishTheirFieldsInFileOrder)
{
    // Names must match declaration order, and TCompareResults publishes only its group list.
    EXPECT_EQ(PublishedNames("TCompareResults"), QStringList({"ResultGroups"}));
    EXPECT_EQ(PublishedNames("TCompareResultGroup"),
              QStringList({"ObjectType", "ObjectTypeID", "Results", "Modified", "ColNamesList", "NotSupportedGroup"}));
    EXPECT_EQ(PublishedNames("TCompareResult"),
              QStringList({"Status", "Source", "Target", "Selected", "ColumnModified", "ConstraintModified",
                           "IndexModified", "CheckConstraintModified", "FKModified", "SubPropertyModified",
                           "DefinitionModified", "ForceDropCreate", "ModFieldsList", "Properties", "StopAutoMap"}));
    TCompareResultGroup group;
    EXPECT_EQ(group.Results()->ListName, QStringLiteral("CompareResults"));
}

}  // namespace compare_results_test
