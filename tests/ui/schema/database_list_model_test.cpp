/*
 * Tests the database list model: it shows the names of a string list it does not copy, its row
 * count changes only when FitNodeCount is called, and MatchDatabaseName picks the row for text
 * typed in the combo.
 */
#include "ui/schema/database_list_model.h"

#include "core/string_list.h"

#include <gtest/gtest.h>

namespace database_list_model_test {

class DatabaseListModelTest : public ::testing::Test {
protected:
    DatabaseListModelTest()
    {
        for (const char* name : {"master", "Sales", "hr"}) {
            FNames.Add(name);
        }
        FModel.SetDatabaseList(&FNames);
    }

    TStringList FNames;
    TDatabaseListModel FModel;
};

TEST_F(DatabaseListModelTest, RowsFollowTheListOnlyWhenFitted)
{
    EXPECT_EQ(FModel.rowCount(), 0);
    FModel.FitNodeCount();
    ASSERT_EQ(FModel.rowCount(), 3);
    EXPECT_EQ(FModel.index(1).data().toString(), "Sales");
    // The model still reports three rows here, since clearing the list does not refit it.
    FNames.Clear();
    // A row beyond the list shows nothing until the rows are fitted again.
    EXPECT_EQ(FModel.index(1).data().toString(), "");
    FModel.FitNodeCount();
    EXPECT_EQ(FModel.rowCount(), 0);
    // With no rows, even a name that was listed before gives an invalid index.
    EXPECT_FALSE(FModel.MatchDatabaseName("sales").isValid());
}

TEST_F(DatabaseListModelTest, WithoutListShowsNoRows)
{
    FModel.SetDatabaseList(nullptr);
    FModel.FitNodeCount();
    EXPECT_EQ(FModel.rowCount(), 0);
}

TEST_F(DatabaseListModelTest, MatchesTheComboTextInAnyCaseOrTakesTheFirst)
{
    FModel.FitNodeCount();
    EXPECT_EQ(FModel.MatchDatabaseName(" SALES ").row(), 1);
    EXPECT_EQ(FModel.MatchDatabaseName("hr").row(), 2);
    // Only a whole name matches, trimmed and in any case; "h" and the empty text fall back to row
    // 0.
    EXPECT_EQ(FModel.MatchDatabaseName("h").row(), 0);
    EXPECT_EQ(FModel.MatchDatabaseName("").row(), 0);
}

} // namespace database_list_model_test
