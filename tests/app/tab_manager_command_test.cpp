/*
 * Drives the tab manager's Command entry point and related calls through the shared TabRunTest
 * fixture, which holds the item list, the clock, the captured notes and the tab bar. Each test
 * adds project items, issues a command with a tab type, then checks the tab count, the current
 * tab, the unseen tab list, the notes and the captions or hints. Two parameterised suites run one
 * test body over several cases and print each case by its name.
 */
#include "app/tab_manager.h"

#include "app/tab_generators.h"
#include "app/tab_item.h"
#include "app/tab_stand_ins.h"
#include "project/project.h"
#include "tab_run_fixture.h"
#include "ui/controls/tab_bar_painter.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace tab_manager_command_test {
namespace {

using tab_run_fixture::TabRunTest;

// The exact text of the note given when the tab limit refuses a new tab; the limit test compares
// the captured notes against it.
const QString LimitNote = QStringLiteral("You have reached the limit of Tabs that can be open at one time.");

// MaxTabs is 5 and five edit tabs bring the count to 6, so the project manager's own tab is
// outside the limit. The sixth edit is refused with the note. 4:59 later a refusal adds no note,
// but at exactly 5:00 the note comes again, so the quiet spell ends at five minutes. Reopening a
// tab that is already open is not a new tab, so that still works at the limit.
TEST_F(TabRunTest, TheTabLimitRefusesWithANoteAndThenQuietlyForFiveMinutes)
{
    Settings.MaxTabs = 5;
    std::vector<TProjectListItem*> items;
    for (int number = 0; number < 7; ++number) {
        items.push_back(&AddItem(QStringLiteral("P%1").arg(number)));
    }
    for (int number = 0; number < 5; ++number) {
        ASSERT_TRUE(Tabs->Command(ttProjectEdit, items[number], nullptr, TProjectElements{}));
    }
    ASSERT_EQ(TabCount(), 6);
    ASSERT_TRUE(Notes.empty());

    // A refusal returns false and opens nothing.
    EXPECT_FALSE(Tabs->Command(ttProjectEdit, items[5], nullptr, TProjectElements{}));
    EXPECT_EQ(TabCount(), 6);
    EXPECT_EQ(NoteTexts(), std::vector<QString>{LimitNote});

    // Within five minutes the refusal is quiet.
    Clock = Clock.addSecs(4 * 60 + 59);
    // items[6] never got a tab, so each try is a fresh refusal and not a selection.
    EXPECT_FALSE(Tabs->Command(ttProjectEdit, items[6], nullptr, TProjectElements{}));
    EXPECT_EQ(Notes.size(), 1U);
    EXPECT_EQ(TabCount(), 6);

    Clock = Clock.addSecs(1);
    EXPECT_FALSE(Tabs->Command(ttProjectEdit, items[6], nullptr, TProjectElements{}));
    EXPECT_EQ(Notes.size(), 2U);

    // An existing tab is still selected.
    const int existing = Tabs->FindTab(items[0], ttProjectEdit);
    EXPECT_TRUE(Tabs->Command(ttProjectEdit, items[0], nullptr, TProjectElements{}));
    EXPECT_EQ(CurrentTabID(), existing);
}

// With sdNever the new database tab is built but kept off the bar. The count stays at 1 and tab 0
// stays current. The tab goes to UnseenTabItems, and its view is loaded as a new database.
TEST_F(TabRunTest, ANewDatabaseScriptShownNeverIsBuiltOutOfSight)
{
    TProjectListItem& item = AddItem(QStringLiteral("Fresh"));
    item.ScriptDisplay = sdNever;
    // Tab 0 is selected first, so the later check shows that the current tab was left alone.
    Tabs->SelectTab(0);

    EXPECT_TRUE(Tabs->Command(ttNewDB, &item, nullptr, TProjectElements{}));

    EXPECT_EQ(TabCount(), 1);
    EXPECT_EQ(CurrentTabID(), 0);
    ASSERT_EQ(Tabs->UnseenTabItems.size(), 1U);
    const TTabItem& unseen = *Tabs->UnseenTabItems.front();
    EXPECT_EQ(unseen.TabType, ttNewDB);
    auto* view = qobject_cast<TStandInTabView*>(unseen.Form.data());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->LastLoad.NewDatabase);
}

// A script with sdNever still adds a tab (count 2) but leaves tab 0 current. After the switch to
// sdAlways, a single-script command selects its own tab and marks the item AsSingleScript.
TEST_F(TabRunTest, AScriptShownNeverLeavesTheProjectManagerSelected)
{
    TProjectListItem& item = AddItem(QStringLiteral("Sync"));
    item.SetRunProject(MySqlProject(item.ProjectName));
    item.ScriptDisplay = sdNever;

    EXPECT_TRUE(Tabs->Command(ttScript, &item, nullptr, TProjectElements{}));

    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(CurrentTabID(), 0);

    item.ScriptDisplay = sdAlways;
    EXPECT_TRUE(Tabs->Command(ttSingleScript, &item, nullptr, TProjectElements{}));
    EXPECT_EQ(CurrentTabID(), Tabs->FindTab(&item, ttSingleScript));
    EXPECT_TRUE(item.AsSingleScript);
}

// Tabs that need the browser runtime, without it.
struct TNoBrowserCase {
    const char* Name;
    TTabType Cmd;
    const char* Note;
};

// gtest prints parameters through this, so test output names the case instead of dumping its
// bytes.
std::ostream& operator<<(std::ostream& Out, const TNoBrowserCase& Case)
{
    return Out << Case.Name;
}

class TabNoBrowserTest : public TabRunTest, public ::testing::WithParamInterface<TNoBrowserCase> {};

TEST_P(TabNoBrowserTest, GivesTheNoteAndNoTab)
{
    // This print generator returns no widget. The tab manager must treat that as it treats the
    // missing browser runtime: a note and no tab.
    Tabs->RegisterTabGenerator(ttPrint, TabViewGenerator(ttPrint, [](QWidget*) -> QWidget* { return nullptr; }));
    TProjectListItem& item = AddItem(QStringLiteral("Report"));

    // Help belongs to no project, so it is given no item.
    EXPECT_TRUE(Tabs->Command(GetParam().Cmd, GetParam().Cmd == ttHelp ? nullptr : &item, nullptr,
                              TProjectElements{}));

    // Command still returns true. The only trace of the failure is the note, and nothing is opened
    // or kept unseen.
    EXPECT_EQ(NoteTexts(), std::vector<QString>{QString::fromUtf8(GetParam().Note)});
    EXPECT_EQ(TabCount(), 1);
    EXPECT_TRUE(Tabs->UnseenTabItems.empty());
}

INSTANTIATE_TEST_SUITE_P(
    WithoutTheBrowser, TabNoBrowserTest,
    ::testing::Values(
        TNoBrowserCase{"Print", ttPrint,
                       "Please ensure the Chrome DLLs are in the executable folder. Reports cannot be displayed."},
        TNoBrowserCase{"Help", ttHelp,
                       "Please ensure the Chrome DLLs are in the executable folder. Help cannot be displayed."}),
    [](const ::testing::TestParamInfo<TNoBrowserCase>& Info) { return std::string(Info.param.Name); });

// The editor tab's hint after a change, whatever the user's locale.
struct TEditHintCase {
    const char* Name;
    QDateTime LastSaved;
    const char* Hint;
};

std::ostream& operator<<(std::ostream& Out, const TEditHintCase& Case)
{
    return Out << Case.Name;
}

class TabEditHintTest : public TabRunTest, public ::testing::WithParamInterface<TEditHintCase> {
protected:
    // The default locale is process wide, so it is set back to C here. Otherwise the German
    // setting would carry into later tests.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        TabRunTest::TearDown();
    }
};

// The hint keeps English month names and am/pm under a German default locale. For example, 15:04
// on 5 March 2026 gives "05-Mar-2026 03:04 pm". An invalid LastSaved skips SetLastSaved and gives
// "Project never saved". DoEditFormChanged with true refreshes the hint and the caption, and the
// caption picks up the new project name.
TEST_P(TabEditHintTest, WritesEnglishMonthNamesUnderAGermanLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TProjectListItem& item = AddItem(QStringLiteral("Lager"));
    ASSERT_TRUE(Tabs->Command(ttProjectEdit, &item, nullptr, TProjectElements{}));
    const int editTab = Tabs->FindTab(&item, ttProjectEdit);
    ASSERT_GE(editTab, 0);
    if (GetParam().LastSaved.isValid()) {
        item.SetLastSaved(DateTimeFrom(GetParam().LastSaved));
    }
    item.ProjectName = QStringLiteral("Lager 2");

    Tabs->DoEditFormChanged(item.ID, true);

    int index = -1;
    // FindTabItem turns the tab ID into the bar index that the bar's getters need.
    ASSERT_TRUE(Tabs->FindTabItem(editTab, index));
    EXPECT_EQ(Bar->tabToolTip(index), QString::fromUtf8(GetParam().Hint));
    EXPECT_EQ(Bar->tabText(index), QStringLiteral("Edit Lager 2"));
}

INSTANTIATE_TEST_SUITE_P(
    Hints, TabEditHintTest,
    ::testing::Values(TEditHintCase{"Afternoon", QDateTime(QDate(2026, 3, 5), QTime(15, 4)),
                                    "Project Last Changed 05-Mar-2026 03:04 pm"},
                      TEditHintCase{"Morning", QDateTime(QDate(2026, 12, 24), QTime(9, 30)),
                                    "Project Last Changed 24-Dec-2026 09:30 am"},
                      TEditHintCase{"NeverSaved", QDateTime(), "Project never saved"}),
    [](const ::testing::TestParamInfo<TEditHintCase>& Info) { return std::string(Info.param.Name); });

// Duplicating appends a second list item that is marked IsDup, has its own ID, a zero LastRun and
// no save. It opens in a current edit tab whose hint names the original, and FindTab on the copy
// must return that same tab.
TEST_F(TabRunTest, ADuplicateIsANewUnsavedItemEditedInItsOwnTab)
{
    TProjectListItem& original = AddItem(QStringLiteral("Billing"));
    original.SetLastSaved(DateTimeFrom(Clock));
    original.LastRun = DateTimeFrom(Clock);

    EXPECT_TRUE(Tabs->Command(ttProjectDup, &original, nullptr, TProjectElements{}));

    ASSERT_EQ(List.Count(), 2);
    TProjectListItem* copy = List.GetItem(1);
    EXPECT_TRUE(copy->IsDup);
    EXPECT_NE(copy->ID, original.ID);
    EXPECT_EQ(copy->LastRun.Value, 0);
    EXPECT_FALSE(copy->Saved());
    const TTabItem* tab = Tabs->GetTab(CurrentTabID());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->TabType, ttProjectEdit);
    EXPECT_EQ(tab->ProjectItem, copy);
    EXPECT_EQ(tab->TabHint, QStringLiteral("Creating duplicate of Billing"));
    EXPECT_EQ(Tabs->FindTab(copy, ttProjectEdit), tab->TabID);
}

TEST_F(TabRunTest, AnAbandonedImportDropsItsItemAndOpensNoTab)
{
    // This generator's editor answers the import with false, as when the user abandons it.
    Tabs->RegisterTabGenerator(ttProjectImport, TabViewGenerator(ttProjectImport, [](QWidget* Parent) -> QWidget* {
                                   auto* editor = new TStandInTabView(ttProjectImport, Parent);
                                   editor->ImportAnswer = false;
                                   return editor;
                               }));
    TProjectListItem& item = AddItem(QStringLiteral("Old Format"));
    // The file being imported is the user's: even where deleting a project
    // deletes its file, an abandoned import leaves it alone.
    const QString file = item.ProjectFilename;
    // An empty file is created so that its survival after the abandoned import can be checked,
    // even with AllowDelete on.
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.close();
    Settings.AllowDelete = true;

    // The return value is not checked; only what the abandoned import leaves behind matters.
    Tabs->Command(ttProjectImport, &item, nullptr, TProjectElements{});

    // The item is gone from the list and only the project manager tab remains.
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(TabCount(), 1);
    EXPECT_TRUE(Tabs->UnseenTabItems.empty());
    EXPECT_TRUE(QFile::exists(file));
}

// From an open edit tab, ShowProjectManager moves the selection back to tab 0.
TEST_F(TabRunTest, ShowProjectManagerSelectsItsTab)
{
    TProjectListItem& item = AddItem(QStringLiteral("Any"));
    ASSERT_TRUE(Tabs->Command(ttProjectEdit, &item, nullptr, TProjectElements{}));
    ASSERT_NE(CurrentTabID(), 0);

    Tabs->ShowProjectManager();

    EXPECT_EQ(CurrentTabID(), 0);
}

} // namespace
} // namespace tab_manager_command_test
