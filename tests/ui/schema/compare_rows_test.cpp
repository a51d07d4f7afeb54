/*
 * Checks how TCompareRows::BuildResultRows turns compare results into group rows and result rows,
 * for each group style. Flat style has no groups, object style has one group per kind, and
 * difference style has one group per status. Groups marked not supported are merged into one
 * group, and their rows are numbered on without a gap. Rows are found again with FindResultRow by
 * group id and row id. The tests also cover the totals, the removal of system schemas from the
 * results, the stripping of quotes from names, and the marking of temporal tables.
 */
#include "ui/schema/compare_rows.h"

#include "compare_results_builder.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "ui/schema/compare_row_texts.h"

#include <gtest/gtest.h>

namespace compare_rows_test {

using namespace compare_results_builder;

namespace {

// Tables and views with every status, and optionally two kinds the target
// does not support, of 3 and 2 objects.
std::unique_ptr<TCompareResults> MixedResults(bool WithNotSupported)
{
    // The tables cover every status once; views add one modified and one same row.
    std::vector<TGroupSpec> groups = {
        {QStringLiteral("Tables"), otTable, {osSame, osModified, osDeleted, osAdded, osColOrderDiffers}},
        {QStringLiteral("Views"), otView, {osModified, osSame}},
    };
    if (WithNotSupported) {
        // Synonyms go in between tables and views, and sequences go at the end, so the merged
        // group has to gather groups that are apart.
        groups.insert(groups.begin() + 1,
                      TGroupSpec{QStringLiteral("Synonyms"), otSynonym, {osDeleted, osDeleted, osAdded}, true});
        groups.push_back(TGroupSpec{QStringLiteral("Sequences"), otSequence, {osDeleted, osModified}, true});
    }
    return BuildResults(groups);
}

// "name:children" of every group row, in order.
QStringList GroupRows(const TCompareRows& Rows)
{
    QStringList shown;
    for (const auto& group : Rows.GroupList()) {
        // Children is the number of result rows under the group, so "Tables:5" means five rows.
        shown.append(QStringLiteral("%1:%2").arg(group->GroupName).arg(group->Children));
    }
    return shown;
}

// Name becomes the test name suffix through the lambda at the end of the instantiation.
struct BuildCase {
    const char* Name;
    TGroupStyle Style;
    bool WithNotSupported;
    QStringList Groups;
    int RootCount;
};

class CompareRowsStyleTest : public ::testing::TestWithParam<BuildCase> {};

TEST_P(CompareRowsStyleTest, BuildsTheGroupRowsOfTheStyle)
{
    const BuildCase& c = GetParam();
    auto results = MixedResults(c.WithNotSupported);
    TCompareRows rows;
    // BuildResultRows returns true when it had results to build from.
    ASSERT_TRUE(rows.BuildResultRows(results.get(), c.Style));
    EXPECT_EQ(GroupRows(rows), c.Groups);
    EXPECT_EQ(rows.RootCount(), c.RootCount);
    // Every row is found again through the index at its own place.
    for (const auto& record : rows.ResultList()) {
        EXPECT_EQ(rows.FindResultRow(record->GroupID, record->ID), record.get());
    }
}

// In flat style there are 7 roots, 5 tables and 2 views, and the not-supported objects are left
// out. In difference style, Same holds 3 rows: Tables_0, Views_1 and the column-order row
// Tables_4. Different holds Tables_1 and Views_0.
INSTANTIATE_TEST_SUITE_P(
    Styles, CompareRowsStyleTest,
    ::testing::Values(
        BuildCase{"Flat", gsNone, false, {}, 7},
        BuildCase{"FlatLeavesNotSupportedOut", gsNone, true, {}, 7},
        BuildCase{"ObjectKinds", gsObjects, false, {QStringLiteral("Tables:5"), QStringLiteral("Views:2")}, 2},
        BuildCase{"ObjectKindsMergeNotSupported", gsObjects, true,
                  {QStringLiteral("Tables:5"), QStringLiteral("Views:2"), QStringLiteral("Not Supported Objects:5")}, 3},
        BuildCase{"Differences", gsDifferences, false,
                  {QStringLiteral("Not in Target:1"), QStringLiteral("Different:2"), QStringLiteral("Not in Source:1"),
                   QStringLiteral("Same:3")},
                  4},
        BuildCase{"DifferencesWithNotSupported", gsDifferences, true,
                  {QStringLiteral("Not in Target:1"), QStringLiteral("Different:2"), QStringLiteral("Not in Source:1"),
                   QStringLiteral("Same:3"), QStringLiteral("Not Supported:5")},
                  5}),
    [](const ::testing::TestParamInfo<BuildCase>& Info) { return std::string(Info.param.Name); });

TEST(CompareRowsTest, WithoutResultsThereAreNoRows)
{
    TCompareRows rows;
    // Without results the build reports false and leaves no rows to find.
    EXPECT_FALSE(rows.BuildResultRows(nullptr, gsObjects));
    EXPECT_EQ(rows.RootCount(), 0);
    EXPECT_EQ(rows.FindResultRow(0, 0), nullptr);
}

TEST(CompareRowsTest, ColumnOrderDifferencesSitUnderSameAndAreNotSelectable)
{
    auto results = MixedResults(false);
    TCompareRows rows;
    rows.BuildResultRows(results.get(), gsDifferences);
    // In difference style, group 3 is Same.
    const TResultGroup* same = rows.Group(3);
    ASSERT_NE(same, nullptr);
    ASSERT_EQ(same->GroupName, QStringLiteral("Same"));
    int columnOrder = 0;
    for (int id = 0; id < same->Children; ++id) {
        const TResult* row = rows.FindResultRow(same->GroupID, id);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->Selected);
        // A same or column-order row shows the same selection image as a default-constructed row.
        EXPECT_EQ(ResultSelectImage(*row), ResultSelectImage(TResult{}));   // nothing to select
        columnOrder += row->Status == osColOrderDiffers ? 1 : 0;
    }
    EXPECT_EQ(columnOrder, 1);
    // The differences are offered for scripting.
    const TResult* different = rows.FindResultRow(1, 0);
    ASSERT_NE(different, nullptr);
    EXPECT_TRUE(different->Selected);
}

TEST(CompareRowsTest, NotSupportedGroupsMergeIntoOneRowNumberedWithoutAGap)
{
    auto results = MixedResults(true);
    TCompareRows rows;
    rows.BuildResultRows(results.get(), gsObjects);
    // The merged group is the last group row, even though Synonyms sat second among the result
    // groups.
    const TResultGroup* merged = rows.GroupList().back().get();
    EXPECT_TRUE(merged->NotSupported);
    EXPECT_EQ(merged->Children, 5);
    EXPECT_EQ(merged->Total, 5);
    QStringList names;
    // IDs run from 0 to 4 across Synonyms then Sequences, so id 5 finds nothing.
    for (int id = 0; id < merged->Children; ++id) {
        const TResult* row = rows.FindResultRow(merged->GroupID, id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->ID, id);
        EXPECT_TRUE(row->NotSupported);
        EXPECT_FALSE(row->Selected);
        names.append(row->SourceName.isEmpty() ? row->TargetName : row->SourceName);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Synonyms_0"), QStringLiteral("Synonyms_1"),
                                  QStringLiteral("Synonyms_2"), QStringLiteral("Sequences_0"),
                                  QStringLiteral("Sequences_1")}));
    EXPECT_EQ(rows.FindResultRow(merged->GroupID, 5), nullptr);
    // Not-supported objects are no differences: the totals leave them out.
    EXPECT_EQ(rows.Total, 7);
}

TEST(CompareRowsTest, TotalsCountEachKindOfDifference)
{
    auto results = MixedResults(true);
    for (TGroupStyle style : {gsNone, gsObjects, gsDifferences}) {
        TCompareRows rows;
        rows.BuildResultRows(results.get(), style);
        // The same counts hold in every style. Total 7 is the 5 tables plus the 2 views; the four
        // kinds add up to 6, because the column-order row counts in Total but in none of them.
        EXPECT_EQ(rows.Total, 7) << style;
        EXPECT_EQ(rows.TotalSame, 2) << style;
        EXPECT_EQ(rows.TotalDiff, 2) << style;
        EXPECT_EQ(rows.TotalNIT, 1) << style;
        EXPECT_EQ(rows.TotalNIS, 1) << style;
    }
    // The caption puts a space before the number.
    EXPECT_EQ(CompareCounterCaption(12), QStringLiteral(" 12"));
}

TEST(CompareRowsTest, SystemSchemaResultsAreRemovedAndNeverShown)
{
    auto results = MixedResults(false);
    // The schema group is added last, so it shows as the last group row.
    TCompareResultGroup& schemas = AddGroup(*results, QStringLiteral("Schemas"), otSchema);
    auto system = std::make_unique<TDBSchema>();
    system->SetName(QStringLiteral("sys"));
    system->IsSystem = true;
    AddResult(schemas, osDeleted, std::move(system), nullptr);
    auto user = std::make_unique<TDBSchema>();
    user->SetName(QStringLiteral("sales"));
    AddResult(schemas, osAdded, nullptr, std::move(user));

    TCompareRows rows;
    rows.BuildResultRows(results.get(), gsObjects);
    // The system schema result is removed from the result group itself, not only left out of the
    // rows.
    EXPECT_EQ(schemas.Results()->Count(), 1);
    EXPECT_EQ(GroupRows(rows).back(), QStringLiteral("Schemas:1"));
    for (const auto& record : rows.ResultList()) {
        EXPECT_NE(record->SourceName, QStringLiteral("sys"));
    }
}

TEST(CompareRowsTest, NamesBeginningWithADoubleQuoteShowWithoutQuotes)
{
    struct NameCase {
        QString Name;
        QString Shown;
    };
    // A name that begins with a double quote loses all its double quotes, including the inner one;
    // a quote inside a name that does not start with one stays.
    const NameCase cases[] = {{QStringLiteral("\"Order \"Lines\""), QStringLiteral("Order Lines")},
                              {QStringLiteral("Plain"), QStringLiteral("Plain")},
                              {QStringLiteral("Mid\"Quote"), QStringLiteral("Mid\"Quote")}};
    for (const NameCase& c : cases) {
        TCompareResults results;
        TCompareResultGroup& group = AddGroup(results, QStringLiteral("Tables"), otTable);
        AddResult(group, osModified, MakeObject(c.Name, otTable), MakeObject(c.Name, otTable));
        TCompareRows rows;
        rows.BuildResultRows(&results, gsNone);
        ASSERT_EQ(rows.ResultList().size(), 1u);
        EXPECT_EQ(rows.ResultList().front()->SourceName, c.Shown) << c.Name.toStdString();
        EXPECT_EQ(rows.ResultList().front()->TargetName, c.Shown) << c.Name.toStdString();
    }
}

TEST(CompareRowsTest, ModifiedTemporalTableOnOneSideOnlyIsMarked)
{
    struct TemporalCase {
        int SourceTemporal;
        int TargetTemporal;
        TObjectStatus Status;
        int Special;
    };
    // Only a modified table whose temporal type is 1 on one side and 0 on the other is marked; a
    // same status is never marked.
    const TemporalCase cases[] = {{1, 0, osModified, 1}, {0, 1, osModified, 1}, {1, 1, osModified, 0},
                                  {0, 0, osModified, 0}, {1, 0, osSame, 0}};
    for (const TemporalCase& c : cases) {
        TCompareResults results;
        TCompareResultGroup& group = AddGroup(results, QStringLiteral("Tables"), otTable);
        auto source = std::make_unique<TSQL2016Table>();
        source->SetName(QStringLiteral("T"));
        source->TemporalType = c.SourceTemporal;
        auto target = std::make_unique<TSQL2016Table>();
        target->SetName(QStringLiteral("T"));
        target->TemporalType = c.TargetTemporal;
        AddResult(group, c.Status, std::move(source), std::move(target));
        TCompareRows rows;
        rows.BuildResultRows(&results, gsObjects);
        ASSERT_EQ(rows.ResultList().size(), 1u);
        const TResult& row = *rows.ResultList().front();
        EXPECT_EQ(row.Special, c.Special) << c.SourceTemporal << c.TargetTemporal;
        if (c.Special == 1) {
            EXPECT_TRUE(ResultStateHint(row, false).startsWith(QStringLiteral("Temporal Table difference detected.")));
            // A marked row gets a state image that differs from its status number.
            EXPECT_NE(ResultStateImages(row, false).State, row.StateImgID);
        }
    }
}

TEST(CompareRowsTest, RowsCarryTheSidesOfTheirResult)
{
    auto results = MixedResults(false);
    TCompareRows rows;
    rows.BuildResultRows(results.get(), gsObjects);
    const TResultGroup* views = rows.Group(1);
    ASSERT_NE(views, nullptr);
    // The group keeps the object type of its kind as an int.
    EXPECT_EQ(views->GroupObjectType, static_cast<int>(otView));
    // Row 3 of Tables is Tables_3, which is not in source, so it has a target side only, with the
    // "dbo" owner the builder gave it.
    const TResult* notInSource = rows.FindResultRow(0, 3);
    ASSERT_NE(notInSource, nullptr);
    EXPECT_EQ(notInSource->Status, osAdded);
    EXPECT_TRUE(notInSource->SourceName.isEmpty());
    EXPECT_EQ(notInSource->TargetName, QStringLiteral("Tables_3"));
    EXPECT_EQ(notInSource->TargetOwner, QStringLiteral("dbo"));
    // The row points back to the compare result it was built from.
    EXPECT_EQ(notInSource->CResult, results->Group(0)->Result(3));
    EXPECT_EQ(notInSource->StateImgID, static_cast<int>(osAdded));
}

} // namespace

} // namespace compare_rows_test
