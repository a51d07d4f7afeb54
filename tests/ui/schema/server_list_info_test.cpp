/*
 * Drives a server-list drop-down end to end. A fixture puts a container's tree into a drop combo's
 * panel, loads five server-list entries through TServerListInfo, and sends keys, clicks and help
 * events to the tree. Dropping the combo calls DoDropDown, which fills the tree with the servers
 * of the SQL Server class and focuses the one matching the combo text. Choosing a row writes its
 * server name back and fires SelectedServerItem. Star and delete clicks change the list itself,
 * and deletions reach the window-message router, which the fixture swaps for a recorder and
 * removes again on teardown.
 */
#include "ui/schema/server_list_info.h"

#include "core/sqlqrx_error.h"
#include "project/window_messages.h"
#include "ui/controls/control_test_support.h"
#include "ui/controls/drop_combo.h"
#include "ui/controls/image_list.h"
#include "ui/schema/drop_down_tree.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/server_list_model.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QTreeView>

#include <gtest/gtest.h>

#include <vector>

namespace server_list_info_test {

// Records the messages sent to the windows, and whether they were posted.
class TSaveRecordingRouter : public TWindowMessageRouter {
public:
    // Keeps each broadcast message and its Post flag in step, so Posted[i] tells whether
    // Messages[i] was posted.
    int Broadcast(TMessage& Message, bool Post) override
    {
        Messages.push_back(Message);
        Posted.push_back(Post);
        return 1;
    }
    // The other routes are not under test and drop their messages.
    void SendToProjectManager(TMessage&) override {}
    void PostToProjectManager(const TMessage&) override {}
    void PostToMainForm(const TMessage&) override {}

    std::vector<TMessage> Messages;
    std::vector<bool> Posted;
};

class ServerListInfoTest : public ::testing::Test {
protected:
    // Entries by list index: 0 alpha, 1 Beta/sales, 2 beta/hr, 3 gamma, 4 mysql1 of another class.
    // Sorted by name, the tree shows alpha, Beta with the rows sales and hr, and gamma, while the
    // class filter leaves mysql1 out.
    ServerListInfoTest()
    {
        AddEntry("alpha", "");
        AddEntry("Beta", "sales");
        AddEntry("beta", "hr");
        AddEntry("gamma", "");
        AddEntry("mysql1", "", scMySQL);
        // The combo sits in a shown, active window so that the panel can drop under it and tree
        // rows have on-screen rectangles to click.
        FWindow.setGeometry(100, 100, 420, 300);
        FCntr = new TfDPCntr(&FWindow);
        FCombo = new TZarvoDropCombo(&FWindow);
        FCombo->setGeometry(10, 10, 371, 25);
        FSLI = FCntr->CreateSLI();
        FSLI->SetShowServerClass(scSQLServer);
        FSLI->SetServerList(&FList);
        // Counts every choice and checks that the callback names the list info as its sender.
        FSLI->SelectedServerItem = [this](QObject* Sender) {
            EXPECT_EQ(Sender, FSLI);
            ++FChosen;
        };
        FCombo->SetDropDownPanel(FCntr->ServerDropDownPanel);
        FCombo->FocusControl = FCntr->VT;
        // The combo's drop and close reach the list info only through these handlers, so
        // DoDropDown is what loads and focuses the tree in these tests.
        FCombo->OnDropped = [this](QObject* Sender) { FSLI->DoDropDown(Sender); };
        FCombo->OnClosed = [this](QObject* Sender) { FSLI->DoCloseUp(Sender); };
        FWindow.show();
        FWindow.activateWindow();
        SettleEvents();
        // Installed after the window has settled, so nothing sent while setting up is recorded;
        // the destructor removes it before FRouter goes away.
        SetWindowMessageRouter(&FRouter);
    }

    ~ServerListInfoTest() override { SetWindowMessageRouter(nullptr); }

    void AddEntry(const QString& Server, const QString& Database, TServerClass Class = scSQLServer)
    {
        TServerListItem* item = FList.Add();
        item->ServerName = Server;
        item->DatabaseName = Database;
        item->ServerClass = Class;
    }

    void Drop(const QString& ComboText)
    {
        // The text is set before the drop because the drop focuses the tree row that matches it.
        FCombo->setText(ComboText);
        FCombo->ShowPanel();
        SettleEvents();
    }

    bool Open() const { return FCombo->Popup()->isVisible(); }
    QModelIndex Focused() const { return FCntr->VT->currentIndex(); }
    TServerListItem* FocusedEntry() const { return FSLI->Model()->Entry(Focused()); }

    void Focus(const QModelIndex& Row) { FCntr->VT->setCurrentIndex(Row); }
    QModelIndex ServerRow(int Row) const { return FSLI->Model()->index(Row, 0); }

    void PressEnter()
    {
        // A Return key that carries its text, as a real key press does, chooses the focused row.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(FCntr->VT, &key);
        SettleEvents();
    }

    // A click on the cell of Column in the row that Row shows.
    void ClickCell(const QModelIndex& Row, int Column)
    {
        QTreeView* tree = FCntr->VT;
        const QPoint point = tree->visualRect(Row.siblingAtColumn(Column)).center();
        SendMouse(*tree->viewport(), QEvent::MouseButtonPress, point);
        SendMouse(*tree->viewport(), QEvent::MouseButtonRelease, point);
        SettleEvents();
    }

    TServerList FList;
    QWidget FWindow;
    TfDPCntr* FCntr = nullptr;
    TZarvoDropCombo* FCombo = nullptr;
    TServerListInfo* FSLI = nullptr;
    TSaveRecordingRouter FRouter;
    int FChosen = 0;
};

TEST(ServerListInfoNoTreeTest, LoadWithoutTreeFails)
{
    // With no tree, Load cannot work and throws an error naming the missing tree.
    TServerListInfo info(nullptr, nullptr);
    try {
        info.Load(scSQLServer);
        FAIL() << "no error";
    } catch (const ESqlqrxError& error) {
        EXPECT_EQ(error.Message(), "VT must be assigned to ServerListInfo");
    }
}

TEST_F(ServerListInfoTest, ContainerOwnsTheListOverItsTree)
{
    EXPECT_EQ(FSLI->parent(), FCntr);
    EXPECT_EQ(FSLI->Container, FCntr);
    EXPECT_EQ(FSLI->Tree(), FCntr->VT);
    EXPECT_EQ(FCntr->VT->model(), FSLI->Model());
}

TEST_F(ServerListInfoTest, DropDownShowsTheServersOfTheFramesClass)
{
    Drop("");
    ASSERT_TRUE(Open());
    ASSERT_EQ(FSLI->Model()->rowCount(), 3);
    EXPECT_EQ(FSLI->Model()->rowCount(ServerRow(1)), 2);
    EXPECT_TRUE(FCntr->VT->isExpanded(ServerRow(1)));
    EXPECT_EQ(Focused(), ServerRow(0));
}

TEST_F(ServerListInfoTest, DropDownWithoutServerListLeavesTheTree)
{
    // Clearing the server list does not clear the tree: a later drop keeps the three rows loaded
    // before, and delta, added afterwards, is not shown.
    Drop("");
    ASSERT_EQ(FSLI->Model()->rowCount(), 3);
    FCombo->HidePanel();
    FSLI->SetServerList(nullptr);
    AddEntry("delta", "");
    Drop("");
    EXPECT_EQ(FSLI->Model()->rowCount(), 3);
}

struct DropMatchCase {
    const char* Name;
    QString ComboText;
    QString Server;
};

class ServerListDropMatchTest : public ServerListInfoTest, public ::testing::WithParamInterface<DropMatchCase> {};

TEST_P(ServerListDropMatchTest, FocusesTheRowOfTheComboText)
{
    Drop(GetParam().ComboText);
    ASSERT_TRUE(Focused().isValid());
    EXPECT_TRUE(FSLI->Model()->IsServerRow(Focused()));
    EXPECT_EQ(FocusedEntry()->ServerName, GetParam().Server);
    EXPECT_TRUE(FCntr->VT->selectionModel()->isSelected(Focused()));
}

// The combo text "  GAMMA " matches after trimming and ignoring case. "beta" hits the server row
// Beta, whose group starts with that entry. delta and the MySQL-only mysql1 have no SQL Server
// row, so the drop falls back to the first row, alpha.
INSTANTIATE_TEST_SUITE_P(Texts, ServerListDropMatchTest,
                         ::testing::Values(DropMatchCase{"CaseAndBlanks", "  GAMMA ", "gamma"},
                                           DropMatchCase{"SecondEntryOfServer", "beta", "Beta"},
                                           DropMatchCase{"NothingMatches", "delta", "alpha"},
                                           DropMatchCase{"OtherClassOnly", "mysql1", "alpha"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ServerListInfoTest, ChoosingDatabaseRowNamesTheServer)
{
    Drop("");
    // Row 1 under Beta is hr, the list's entry 2. The combo takes that entry's spelling, beta, not
    // the server row's Beta, and ServerOnly is false because a database row was chosen.
    Focus(FSLI->Model()->index(1, 0, ServerRow(1)));
    PressEnter();
    EXPECT_FALSE(Open());
    // The name as the chosen entry spells it.
    EXPECT_EQ(FCombo->text(), "beta");
    ASSERT_EQ(FSLI->ActiveServerItem(), FList.GetItem(2));
    EXPECT_EQ(FSLI->ActiveServerItem()->DatabaseName, "hr");
    EXPECT_FALSE(FSLI->ServerOnly());
    EXPECT_EQ(FChosen, 1);
}

TEST_F(ServerListInfoTest, ChoosingServerRowByDoubleClick)
{
    Drop("");
    const QModelIndex gamma = ServerRow(2);
    const QPoint point = FCntr->VT->visualRect(gamma).center();
    // A press and release come before the double click, as in a real one. gamma is entry 3, and
    // choosing a server row makes ServerOnly true.
    SendMouse(*FCntr->VT->viewport(), QEvent::MouseButtonPress, point);
    SendMouse(*FCntr->VT->viewport(), QEvent::MouseButtonRelease, point);
    SendMouse(*FCntr->VT->viewport(), QEvent::MouseButtonDblClick, point);
    SettleEvents();
    EXPECT_EQ(FCombo->text(), "gamma");
    EXPECT_EQ(FSLI->ActiveServerItem(), FList.GetItem(3));
    EXPECT_TRUE(FSLI->ServerOnly());
    EXPECT_EQ(FChosen, 1);
}

TEST_F(ServerListInfoTest, ChoosingWithoutComboDoesNothing)
{
    // Loaded directly without a drop, so the combo never opened. Enter on a row then neither sets
    // an active entry nor calls SelectedServerItem.
    FSLI->Load(scSQLServer);
    Focus(ServerRow(0));
    PressEnter();
    EXPECT_EQ(FSLI->ActiveServerItem(), nullptr);
    EXPECT_EQ(FChosen, 0);
}

TEST_F(ServerListInfoTest, FavouriteClickOnDatabaseRowChangesNothing)
{
    Drop("");
    // Database rows have no star: no entry's Favourite changes and no message is broadcast.
    ClickCell(FSLI->Model()->index(0, 0, ServerRow(1)), TServerListModel::slcFavourite);
    for (int i = 0; i < FList.Count(); ++i) {
        EXPECT_EQ(FList.GetItem(i)->Favourite, 0);
    }
    EXPECT_TRUE(FRouter.Messages.empty());
}

TEST_F(ServerListInfoTest, FavouriteClickOnServerRowMovesItFirst)
{
    Drop("");
    // Starring gamma, list entry 3, sorts it before the unstarred servers.
    ClickCell(ServerRow(2), TServerListModel::slcFavourite);
    EXPECT_EQ(FSLI->Model()->Entry(ServerRow(0))->ServerName, "gamma");
    EXPECT_GT(FList.GetItem(3)->Favourite, 0);
}

TEST_F(ServerListInfoTest, RemovingDatabaseRowKeepsServerAndSavesTheList)
{
    Drop("");
    // Deleting hr removes only list entry 2, and Beta keeps its row with sales. One save message
    // goes out, sent rather than posted, with WParam 0 and LParam -1.
    ClickCell(FSLI->Model()->index(1, 0, ServerRow(1)), TServerListModel::slcDelete);
    EXPECT_EQ(FList.Count(), 4);
    EXPECT_EQ(FSLI->Model()->rowCount(), 3);
    EXPECT_EQ(FSLI->Model()->rowCount(ServerRow(1)), 1);
    ASSERT_EQ(FRouter.Messages.size(), 1U);
    EXPECT_EQ(FRouter.Messages[0].Msg, WM_SAVE_PROJECT_LIST);
    EXPECT_EQ(FRouter.Messages[0].WParam, 0);
    EXPECT_EQ(FRouter.Messages[0].LParam, -1);
    EXPECT_FALSE(FRouter.Posted[0]);
}

struct RemoveActiveCase {
    const char* Name;
    int ActiveEntry;   // index into the server list
    bool RemoveServerRow;
};

class ServerListRemoveActiveTest : public ServerListInfoTest,
                                   public ::testing::WithParamInterface<RemoveActiveCase> {};

TEST_P(ServerListRemoveActiveTest, LeavesNoActiveEntry)
{
    Drop("");
    // Entry 1 is Beta/sales, shown by Beta's server row, and entry 2 is beta/hr, its database row
    // 1. Deleting the active entry's own row, or the server row over it, clears the active entry,
    // and each deletion broadcasts once.
    FSLI->SetActiveServerItem(FList.GetItem(GetParam().ActiveEntry));
    const QModelIndex server = ServerRow(1);
    const QModelIndex row = GetParam().RemoveServerRow ? server : FSLI->Model()->index(1, 0, server);
    ClickCell(row, TServerListModel::slcDelete);
    EXPECT_EQ(FSLI->ActiveServerItem(), nullptr);
    EXPECT_EQ(FRouter.Messages.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Rows, ServerListRemoveActiveTest,
                         ::testing::Values(RemoveActiveCase{"DatabaseRowOfActiveEntry", 2, false},
                                           RemoveActiveCase{"ServerRowOfActiveEntry", 1, true},
                                           RemoveActiveCase{"ServerRowOfActiveDatabase", 2, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ServerListInfoTest, RemovingOtherRowKeepsTheActiveEntry)
{
    Drop("");
    FSLI->SetActiveServerItem(FList.GetItem(0));
    // Deleting gamma leaves alpha active and removes gamma from the list.
    ClickCell(ServerRow(2), TServerListModel::slcDelete);
    EXPECT_EQ(FSLI->ActiveServerItem(), FList.GetItem(0));
    EXPECT_EQ(FList.IndexOf("gamma", scSQLServer, false), -1);
}

TEST_F(ServerListInfoTest, MainColumnHintOnlyForCutText)
{
    // Entry 5 is far wider than the tree and sorts after gamma, as row 3. Only its cut-off text
    // raises a tooltip with the full name; alpha, shown whole, raises none.
    AddEntry(QString("reporting.example.internal\\") + QString(60, 'R'), "");
    Drop("");
    QWidget* viewport = FCntr->VT->viewport();
    // Sends a real help event at the row's centre and reads the tooltip, hiding any earlier one
    // first so that a stale text is not read back.
    const auto hintAt = [&](int Row) {
        QToolTip::hideText();
        const QPoint point = FCntr->VT->visualRect(ServerRow(Row)).center();
        QHelpEvent help(QEvent::ToolTip, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hintAt(0), "");
    EXPECT_EQ(hintAt(3), FList.GetItem(5)->ServerName);
    QToolTip::hideText();
}

TEST_F(ServerListInfoTest, TypingSearchesServerAndDatabaseNames)
{
    Drop("");
    // Keyboard search ignores case and reaches database rows as well: from row 0, "h" finds hr
    // under Beta.
    FCntr->VT->keyboardSearch("GA");
    EXPECT_EQ(FocusedEntry()->ServerName, "gamma");
    // An empty search ends the last one, so the next starts afresh.
    FCntr->VT->keyboardSearch("");
    Focus(ServerRow(0));
    FCntr->VT->keyboardSearch("h");
    EXPECT_EQ(Focused().data().toString(), "hr");
}

} // namespace server_list_info_test
