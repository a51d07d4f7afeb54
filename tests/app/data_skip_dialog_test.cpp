/*
 * Tests the dialog that lets a paused run skip or restore tables. Rows switch between states 0 and
 * 3 only for tables that have not started, the grid text and images follow the list, and rows
 * outside the list are ignored. A fixture with a project manager form checks that OK hands the
 * edited list to the tab manager's SkipList and Cancel hands an empty one.
 */
#include "app/data_skip_dialog.h"

#include "app/project_manager_form.h"
#include "app/tab_manager.h"
#include "app/window_message_router.h"
#include "project/project_list.h"
#include "project/system_settings.h"
#include "project/temp_home.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace data_skip_dialog_test {
namespace {

// Five tables: states 0 and 3 can switch, 1 and 2 cannot, and the last has state 7 and no owner.
// One table name holds a comma and a colon to show that the text is kept whole.
TBreakTables SkipTestTables()
{
    return {{0, QStringLiteral("shop"), QStringLiteral("a, b:c")},
            {1, QStringLiteral("shop"), QStringLiteral("failed")},
            {2, QStringLiteral("shop"), QStringLiteral("done")},
            {3, QStringLiteral("shop"), QStringLiteral("skipped")},
            {7, QString(), QStringLiteral("odd")}};
}

// After is the state the row must have after one toggle; a row that cannot switch keeps its own
// state.
struct TToggleCase {
    int Row;
    int After;
};

class DataSkipToggleTest : public ::testing::TestWithParam<TToggleCase> {};

// Only a table that has not started switches between compare and skip; a
// second click puts it back.
TEST_P(DataSkipToggleTest, SwitchesOnlyTablesNotStarted)
{
    TBreakTables tables = SkipTestTables();
    const TBreakTables before = tables;
    TfDataSkip dialog;
    dialog.Load(&tables);
    dialog.show();
    dialog.ToggleRow(GetParam().Row);
    EXPECT_EQ(tables[GetParam().Row].State, GetParam().After);
    EXPECT_EQ(tables[GetParam().Row].Table, before[GetParam().Row].Table);
    EXPECT_EQ(dialog.RowImage(GetParam().Row), DataSkipStateImage(GetParam().After));
    dialog.ToggleRow(GetParam().Row);
    EXPECT_EQ(tables[GetParam().Row].State, before[GetParam().Row].State);
}

// Row 0 goes from 0 to 3 and row 3 from 3 to 0, while the rows in states 1, 2 and 7 stay as they
// are.
INSTANTIATE_TEST_SUITE_P(States, DataSkipToggleTest,
                         ::testing::Values(TToggleCase{0, 3}, TToggleCase{1, 1}, TToggleCase{2, 2},
                                           TToggleCase{3, 0}, TToggleCase{4, 7}));

// Grid text is owner.table, or the table alone when there is no owner. State 7 has no image (-1),
// and toggling rows 5 and -1 changes nothing.
TEST(DataSkipDialogTest, ShowsEveryTableWholeAndIgnoresRowsBeyondTheList)
{
    TBreakTables tables = SkipTestTables();
    TfDataSkip dialog;
    dialog.Load(&tables);
    EXPECT_FALSE(dialog.Shown());
    dialog.show();
    ASSERT_TRUE(dialog.Shown());
    ASSERT_EQ(dialog.Grid()->count(), 5);
    EXPECT_EQ(dialog.Grid()->item(0)->text(), QStringLiteral("shop.a, b:c"));
    EXPECT_EQ(dialog.Grid()->item(4)->text(), QStringLiteral("odd"));
    EXPECT_EQ(dialog.RowImage(4), -1);
    dialog.ToggleRow(5);
    dialog.ToggleRow(-1);
    EXPECT_EQ(tables.size(), SkipTestTables().size());
}

// A click on row 3 and a Space on the current row 0 each toggle their row once.
TEST(DataSkipDialogTest, ClickAndSpaceSwitchTheFocusedRow)
{
    TBreakTables tables = SkipTestTables();
    TfDataSkip dialog;
    dialog.Load(&tables);
    dialog.show();
    emit dialog.Grid()->itemClicked(dialog.Grid()->item(3));
    EXPECT_EQ(tables[3].State, 0);
    dialog.Grid()->setCurrentRow(0);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(dialog.Grid(), &space);
    EXPECT_EQ(tables[0].State, 3);
}

// The project manager shows the pause's list and hands the answer to the
// tab manager, which keeps it for the worker's next question.
class DataSkipProjectManagerTest : public ::testing::Test {
protected:
    // The globals are set before the forms are made and are cleared only after the forms are
    // freed.
    void SetUp() override
    {
        Settings.ProjectFolder = Home.Path();
        SetGlobalSystemSettings(&Settings);
        SetWindowMessageRouter(&Router);
        Tabs = std::make_unique<TTabManager>(nullptr);
        Form = std::make_unique<TfProjectManager>(Tabs.get());
        Form->LoadList(Home.Path() + QStringLiteral("SZSS_ProjectList.xml"));
        Form->resize(900, 600);
        Form->show();
        Item = Form->ProjectList().Add();
        Item->ProjectName = QStringLiteral("Rows");
    }

    void TearDown() override
    {
        Form.reset();
        Tabs.reset();
        SetWindowMessageRouter(nullptr);
        SetGlobalSystemSettings(nullptr);
    }

    TTempHome Home;
    TSystemSettings Settings;
    TWidgetMessageRouter Router;
    std::unique_ptr<TTabManager> Tabs;
    std::unique_ptr<TfProjectManager> Form;
    TProjectListItem* Item = nullptr;
};

TEST_F(DataSkipProjectManagerTest, OKHandsTheEditedPairsToTheTabManager)
{
    // ShowSkipList must have been set, so that the call below reaches the project manager's
    // dialog.
    ASSERT_TRUE(Tabs->ShowSkipList);
    Tabs->ShowSkipList(*Item, SkipTestTables());
    TfDataSkip* dialog = Form->SkipDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->ToggleRow(0);
    dialog->ToggleRow(3);
    dialog->OKButton()->click();
    ASSERT_TRUE(Tabs->SkipList.has_value());
    ASSERT_EQ(Tabs->SkipList->size(), 5);
    // The toggles of rows 0 and 3 swapped their states, and owner and table pass through
    // unchanged.
    EXPECT_EQ((*Tabs->SkipList)[0].State, 3);
    EXPECT_EQ((*Tabs->SkipList)[0].Owner, QStringLiteral("shop"));
    EXPECT_EQ((*Tabs->SkipList)[0].Table, QStringLiteral("a, b:c"));
    EXPECT_EQ((*Tabs->SkipList)[3].State, 0);
    // The dialog frees itself once it has answered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Form->SkipDialog(), nullptr);
}

// Cancel answers with an empty list, so the earlier toggle of row 0 is not handed on.
TEST_F(DataSkipProjectManagerTest, CancelResumesWithNothingSkippedOrRestored)
{
    Tabs->ShowSkipList(*Item, SkipTestTables());
    TfDataSkip* dialog = Form->SkipDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->ToggleRow(0);
    dialog->CancelButton()->click();
    ASSERT_TRUE(Tabs->SkipList.has_value());
    EXPECT_TRUE(Tabs->SkipList->isEmpty());
}

} // namespace
} // namespace data_skip_dialog_test
