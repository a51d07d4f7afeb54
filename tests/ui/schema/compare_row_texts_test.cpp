/*
 * Checks the free functions that turn one compare row into texts, images and sort keys: state and
 * selection hints, the auto-map hint of a table, cell texts, the packed saved-sort value, and the
 * comparison of two rows for a column. Each test builds TResult rows, and sometimes a
 * TCompareResult or a table, directly, with no row list or model, and then calls one function with
 * the direction or mode flags the test names.
 */
#include "ui/schema/compare_row_texts.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "project/compare_results.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace compare_row_texts_test {

namespace {

TDateTime Day(int Year, int Month, int DayOfMonth)
{
    // The time of day is fixed, so only the date varies; the cell text checked below shows the
    // date alone.
    return DateTimeFrom(QDateTime(QDate(Year, Month, DayOfMonth), QTime(15, 30)));
}

// The expected state hint for a status in one direction; Switched is the flag passed as the second
// argument of ResultStateHint.
struct HintCase {
    TObjectStatus Status;
    bool Switched;
    QString Hint;
};

class ResultStateHintTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(ResultStateHintTest, FollowsTheStatusAndTheDirection)
{
    TResult row;
    row.Status = GetParam().Status;
    // Rows built from results carry the status number as their state image id, so the row is set
    // up the same way here.
    row.StateImgID = static_cast<int>(row.Status);
    EXPECT_EQ(ResultStateHint(row, GetParam().Switched), GetParam().Hint);
}

// The hints use "\r\n" line breaks; osColOrderDiffers is checked only with the direction not
// switched.
INSTANTIATE_TEST_SUITE_P(
    States, ResultStateHintTest,
    ::testing::Values(
        HintCase{osSame, false, QStringLiteral("Source and Target are the same")},
        HintCase{osSame, true, QStringLiteral("Source and Target are the same")},
        HintCase{osAdded, false, QStringLiteral("Object found in Target only - it will be dropped")},
        HintCase{osAdded, true, QStringLiteral("Object in Source and will be DROPPED")},
        HintCase{osDeleted, false, QStringLiteral("Object found in Source only - it will be created")},
        HintCase{osDeleted, true, QStringLiteral("Object Not in Source - it will be Created in Source")},
        HintCase{osModified, false, QStringLiteral("Object found in both: it will be altered or drop/created")},
        HintCase{osModified, true, QStringLiteral("Object found in both - Source will be altered")},
        HintCase{osColOrderDiffers, false,
                 QStringLiteral("Source and Target the same.\r\nHowever the order of columns is different\r\n"
                                "See Project options, Preserve Column order to change.")}));

TEST(CompareRowTextsTest, ModifiedHintsNameRecreationAndMapping)
{
    TCompareResult result;
    result.Status = osModified;
    TResult row;
    row.Status = osModified;
    // The hint reads ForceDropCreate through CResult, so the result must outlive the row.
    row.CResult = &result;
    result.ForceDropCreate = true;
    EXPECT_EQ(ResultStateHint(row, false),
              QStringLiteral("Object found in both: This object will be Dropped and Recreated - Any data is copied to new table"));
    // The drop-and-recreate case also changes the mark image that ResultStateImages returns.
    EXPECT_EQ(ResultStateImages(row, false).Mark, 60);
    // The temporal difference wins over every other modified hint.
    row.Special = 1;
    // Special is set while ForceDropCreate is still on, and the direction is switched, yet the
    // temporal text is still the one chosen.
    EXPECT_EQ(ResultStateHint(row, true),
              QStringLiteral("Temporal Table difference detected. The script may appear the same however the table "
                             "will be changed."));
}

TEST(CompareRowTextsTest, AutoMapHintListsMappedColumnsUntilARecreatedOne)
{
    TBaseTable table;
    const auto addColumn = [&table](const QString& Name, const QString& MappedFrom, bool Recreate) {
        auto column = std::make_unique<TColumn>();
        column->SetColName(Name);
        // A column counts as mapped only when it has a name it maps from; "id" gets none and so
        // stays out of the hint.
        column->IsSchemaMapped = !MappedFrom.isEmpty();
        column->ReverseName = MappedFrom;
        column->IsRecreate = Recreate;
        table.Columns()->Add(std::move(column));
    };
    addColumn(QStringLiteral("id"), {}, false);
    addColumn(QStringLiteral("full_name"), QStringLiteral("name"), false);
    addColumn(QStringLiteral("mail"), QStringLiteral("email"), false);
    // The second argument turns the hint into its disabled form: it adds a leading "Auto Map is
    // Disabled" line, and the closing line says enable instead of disable.
    EXPECT_EQ(AutoMapHint(table, false),
              QStringLiteral("Table contains auto mapped columns\r\nfull_name maps to name\r\nmail maps to email"
                             "\r\nClick to disable"));
    EXPECT_EQ(AutoMapHint(table, true),
              QStringLiteral("Auto Map is Disabled\r\nTable contains auto mapped columns\r\nfull_name maps to name"
                             "\r\nmail maps to email\r\nClick to enable"));
    // Once any column is to be recreated, the column list gives way to the recreate message, in
    // both the enabled and the disabled form.
    addColumn(QStringLiteral("late"), {}, true);
    EXPECT_EQ(AutoMapHint(table, false),
              QStringLiteral("Table will be recreated using mapped column(s)\r\nClick to disable"));
    EXPECT_EQ(AutoMapHint(table, true),
              QStringLiteral("Table will be recreated - Auto Map is Disabled\r\nSome data may not be copied."
                             "\r\nClick to enable"));
}

TEST(CompareRowTextsTest, SelectionHintsAndImages)
{
    struct SelectCase {
        TObjectStatus Status;
        bool Selected;
        bool DependOn;
        QString Hint;
    };
    // A selected row's hint depends on its status. An unselected row's hint depends on DependOn.
    // Same and column-order rows give no hint either way.
    const SelectCase cases[] = {
        {osDeleted, true, false, QStringLiteral("Generate script to deploy object changes")},
        {osAdded, true, false, QStringLiteral("Generate script to drop the object")},
        {osModified, true, false, QStringLiteral("Generate script to change the object")},
        {osModified, false, true, QStringLiteral("Object deployment ignored")},
        {osModified, false, false, QStringLiteral("Object deployment ignored unless a dependent object")},
        {osSame, false, false, QString()},
        {osColOrderDiffers, false, true, QString()},
    };
    for (const SelectCase& c : cases) {
        TResult row;
        row.Status = c.Status;
        row.Selected = c.Selected;
        // Streaming the status and selection into the failure message shows which case failed.
        EXPECT_EQ(ResultSelectHint(row, c.DependOn), c.Hint) << c.Status << c.Selected;
    }
    TResult selected;
    selected.Status = osModified;
    selected.Selected = true;
    TResult selectable = selected;
    selectable.Selected = false;
    TResult same;
    // A selected row, an unselected row that could be selected, and a default-constructed row each
    // get a different image.
    EXPECT_NE(ResultSelectImage(selected), ResultSelectImage(selectable));
    EXPECT_NE(ResultSelectImage(selectable), ResultSelectImage(same));
    EXPECT_NE(ResultSelectImage(selected), ResultSelectImage(same));
}

TEST(CompareRowTextsTest, NamesShowTheirModificationDateOnASecondLine)
{
    TResult row;
    row.SourceName = QStringLiteral("orders");
    row.SrcModified = Day(2024, 3, 5);
    row.TargetName = QStringLiteral("orders");
    // Only the source side has a date, so only its name cell gets the "Modified:" line; the flag
    // off gives the bare name.
    EXPECT_EQ(ResultCellText(row, ccSourceName, true, {}), QStringLiteral("orders\r\nModified: 2024-03-05"));
    EXPECT_EQ(ResultCellText(row, ccTargetName, true, {}), QStringLiteral("orders"));
    EXPECT_EQ(ResultCellText(row, ccSourceName, false, {}), QStringLiteral("orders"));
    EXPECT_TRUE(ResultCellText(row, ccState, true, {}).isEmpty());
    // The type column takes its text from the supplied callback.
    EXPECT_EQ(ResultCellText(row, ccType, false, [](TObjectType) { return QStringLiteral("Table"); }),
              QStringLiteral("Table"));
}

TEST(CompareRowTextsTest, SavedSortsKeepItemAndDirection)
{
    // The sign holds the direction: cmsSourceModified descending packs to -9, and
    // SavedSortItem(-9) reads back the same item.
    EXPECT_EQ(SavedSortValue(cmsSourceModified, true), -9);
    EXPECT_EQ(SavedSortValue(cmsDefault, false), 1);
    EXPECT_EQ(SavedSortItem(-9), cmsSourceModified);
    EXPECT_TRUE(SavedSortDescending(-9));
    EXPECT_FALSE(SavedSortDescending(4));
    // Each sort item maps to a column: the first two both sort the type column, and the two date
    // sorts use the name column of their side.
    const int columns[] = {ccType, ccType, ccSourceOwner, ccSourceName, ccState, ccSelect,
                           ccTargetOwner, ccTargetName, ccSourceName, ccTargetName};
    for (int item = cmsDefault; item <= cmsTargetModified; ++item) {
        EXPECT_EQ(SortItemColumn(item), columns[item]) << item;
    }
}

TEST(CompareRowTextsTest, NameColumnsCompareByDateOnlyWhileADateSortIsActive)
{
    TResult older;
    older.SourceName = QStringLiteral("b");
    older.SrcModified = Day(2020, 1, 1);
    TResult newer;
    newer.SourceName = QStringLiteral("A");
    newer.SrcModified = Day(2023, 1, 1);
    // With a date sort active, the name column compares dates, so the 2020 row comes first even
    // though "b" sorts after "A".
    EXPECT_LT(CompareResultRows(older, newer, ccSourceName, cmsSourceModified, false, {}), 0);
    EXPECT_GT(CompareResultRows(older, newer, ccSourceName, cmsSourceName, false, {}), 0);   // "b" after "A"
    older.Selected = true;
    EXPECT_GT(CompareResultRows(older, newer, ccSelect, cmsSelected, false, {}), 0);        // "Yes" after "No"
    // As texts, "3" is compared with "10" by its first character, '3' against '1', so 3 sorts
    // after 10.
    older.StateImgID = 3;
    newer.StateImgID = 10;
    // The state column compares the numbers as texts.
    EXPECT_GT(CompareResultRows(older, newer, ccState, cmsDifferenceState, false, {}), 0);
}

} // namespace

} // namespace compare_row_texts_test
