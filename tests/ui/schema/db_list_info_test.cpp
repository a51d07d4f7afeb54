/*
 * Drives the database list drop-down in a real, shown window. A TfDPCntr container creates the
 * TDBListInfo and holds the tree, info label and progress bar that make up its faces, and a drop
 * combo opens the container's panel. Tests set names, open the panel through Drop, and check which
 * face is visible, where focus and the current row go, how the empty list is painted, and what
 * choosing a row does. SettleEvents runs after each step, so visibility, focus and painting are
 * read only after Qt has processed the step.
 */
#include "ui/schema/db_list_info.h"

#include "core/string_list.h"
#include "ui/controls/control_test_support.h"
#include "ui/controls/drop_combo.h"
#include "ui/schema/database_list_model.h"
#include "ui/schema/drop_down_tree.h"
#include "ui/schema/drop_panels_cntr.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace db_list_info_test {

class DBListInfoTest : public ::testing::Test {
protected:
    DBListInfoTest()
    {
        FWindow.setGeometry(100, 100, 420, 300);
        FCntr = new TfDPCntr(&FWindow);
        FCombo = new TZarvoDropCombo(&FWindow);
        FCombo->setGeometry(10, 10, 300, 25);
        FDBLI = FCntr->CreateDBLI();
        FDBLI->SetDatabaseList(&FNames);
        // Counts choices and checks that the list info itself reports them.
        FDBLI->SelectedDBItem = [this](QObject* Sender) {
            EXPECT_EQ(Sender, FDBLI);
            ++FChosen;
        };
        FCombo->SetDropDownPanel(FCntr->DBDropDownPanel);
        // The tree is the combo's focus control, so opening the panel is expected to focus it.
        FCombo->FocusControl = FCntr->VTd;
        FWindow.show();
        FWindow.activateWindow();
        // The window must be shown and active before any test, or the visibility and focus checks
        // would read false.
        SettleEvents();
    }

    void SetNames(std::initializer_list<const char*> Names)
    {
        FNames.Clear();
        for (const char* name : Names) {
            FNames.Add(QString(name));
        }
    }

    // Text first, then the panel, then DoDropDown fills and matches the list; events settle
    // between steps so each one sees the last.
    void Drop(const QString& ComboText)
    {
        FCombo->setText(ComboText);
        FCombo->ShowPanel();
        SettleEvents();
        FDBLI->DoDropDown(FCombo);
        SettleEvents();
    }

    bool Open() const { return FCombo->Popup()->isVisible(); }
    int Rows() const { return FCntr->VTd->model()->rowCount(); }

    // Declared before FWindow, so it is destroyed after the window and the widgets that were given
    // its address.
    TStringList FNames;
    QWidget FWindow;
    // Created as children of FWindow, so Qt deletes them with it; the fixture only holds their
    // addresses.
    TfDPCntr* FCntr = nullptr;
    TZarvoDropCombo* FCombo = nullptr;
    TDBListInfo* FDBLI = nullptr;
    int FChosen = 0;
};

struct FaceCase {
    // Name becomes the test's name suffix, so it must be letters and digits only.
    const char* Name;
    std::function<void(TDBListInfo&)> Enter;
    bool TreeShown;
    QString InfoText;   // empty when the label is hidden
    bool BarShown;
};

class DBListFaceTest : public DBListInfoTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(DBListFaceTest, ShowsOneFaceAtATime)
{
    SetNames({"master", "sales"});
    Drop("");
    // Every face is entered from another one.
    FDBLI->Processing(false);
    FDBLI->ShowError("first");
    GetParam().Enter(*FDBLI);
    SettleEvents();
    EXPECT_EQ(FCntr->VTd->isVisible(), GetParam().TreeShown);
    EXPECT_EQ(FCntr->lInfo->isVisible(), !GetParam().InfoText.isEmpty());
    if (!GetParam().InfoText.isEmpty()) {
        EXPECT_EQ(FCntr->lInfo->text(), GetParam().InfoText);
    }
    EXPECT_EQ(FCntr->PB->isVisible(), GetParam().BarShown);
    // The bar is enabled only while it is shown.
    EXPECT_EQ(FCntr->PB->isEnabled(), GetParam().BarShown);
    // A marquee bar has no range.
    EXPECT_EQ(FCntr->PB->maximum() == 0, GetParam().BarShown);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, DBListFaceTest,
    ::testing::Values(FaceCase{"Loading", [](TDBListInfo& I) { I.Processing(false); }, false,
                               "Loading Database List...", true},
                      FaceCase{"ListAfterLoading", [](TDBListInfo& I) { I.Processing(true); }, true, "", false},
                      FaceCase{"ListByLoad", [](TDBListInfo& I) { I.Load(); }, true, "", false},
                      FaceCase{"ListWhenClosed", [](TDBListInfo& I) { I.OnClosed(nullptr); }, true, "", false},
                      FaceCase{"Message", [](TDBListInfo& I) { I.ShowError("No databases were found"); }, false,
                               "No databases were found", false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(DBListInfoTest, ListFaceFocusesTheTreeWithRows)
{
    SetNames({"master", "sales"});
    // " SALES" is matched trimmed and in any case, so row 1 becomes current.
    Drop(" SALES");
    EXPECT_TRUE(FCntr->VTd->hasFocus());
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(FCntr->VTd->currentIndex().row(), 1);
}

TEST_F(DBListInfoTest, DropDownWithEmptyListShowsNoRows)
{
    SetNames({"master", "sales"});
    Drop("");
    ASSERT_EQ(Rows(), 2);
    // Closed first, so the next Drop opens the panel afresh over the emptied list.
    FCombo->HidePanel();
    FNames.Clear();
    Drop("");
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(FCntr->VTd->currentIndex().isValid());
}

TEST_F(DBListInfoTest, EmptyListShowsItsMessage)
{
    Drop("");
    ASSERT_EQ(Rows(), 0);
    QWidget* viewport = FCntr->VTd->viewport();
    const QColor white(Qt::white);
    // With no message set, an empty list paints nothing on the white viewport.
    EXPECT_TRUE(InkBounds(GrabbedImage(*viewport), viewport->rect(), white).isEmpty());
    FDBLI->SetEmptyListMsg("No databases");
    SettleEvents();
    EXPECT_FALSE(InkBounds(GrabbedImage(*viewport), viewport->rect(), white).isEmpty());
    SetNames({"master"});
    FDBLI->DoDropDown(FCombo);
    SettleEvents();
    // The row's text only, in the first row.
    const QRect ink = InkBounds(GrabbedImage(*viewport), viewport->rect(), white);
    // Once a row exists, the empty-list message is no longer painted: all ink lies within row 0.
    EXPECT_LE(ink.bottom(), FCntr->VTd->visualRect(FCntr->VTd->model()->index(0, 0)).bottom());
}

TEST_F(DBListInfoTest, ChoosingPutsTheNameIntoTheCombo)
{
    SetNames({"master", "sales", "hr"});
    Drop("");
    FCntr->VTd->setCurrentIndex(FCntr->VTd->model()->index(2, 0));
    // Enter on the current row (index 2) chooses it.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier, "\r");
    QApplication::sendEvent(FCntr->VTd, &key);
    SettleEvents();
    EXPECT_EQ(FCombo->text(), "hr");
    // Choosing closes the popup and calls SelectedDBItem exactly once.
    EXPECT_FALSE(Open());
    EXPECT_EQ(FChosen, 1);
}

} // namespace db_list_info_test
