/*
 * Drives a server connect frame through its database and server list requests, its list answers,
 * the remembered server list, default owner mapping, change reporting and its error label. The
 * fixture builds one schema compare project over a project list item with ID 12 and hangs a test
 * frame from connect_test_support on it. The recording run control takes each request instead of
 * starting work, and its Answer calls reach the frame by the callback name of the request's first
 * event, so a test can play the worker's reply. The message recorder catches the window messages
 * the frame sends.
 */
#include "ui/project/connect_form.h"

#include "connect_test_support.h"
#include "core/string_list.h"
#include "project/map_list.h"
#include "project/options/load_options.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/window_messages.h"
#include "ui/schema/db_list_info.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace connect_form_test {

using namespace connect_test_support;

// A SQL Server test frame over a working connection of a schema compare
// project's item, with a recording run control and message recorder.
class ConnectFormTest : public ::testing::Test {
protected:
    // The members, including both recorders, are built before this body runs, so the run control
    // and message router are already in place when the frame is made.
    ConnectFormTest()
    {
        FItem = FList.Add();
        FItem->ID = 12;
        FProject.SetSourceType(QStringLiteral("TSQLConnection"));
        FProject.SetProjectType(ptSchemaCompare);
        FProject.SetTargetType(QStringLiteral("TSQLConnection"));
        // The options must exist before a test reads Options(), such as the encryption test.
        FProject.CreateOptions();
        MakeFrame(scSQLServer, std::make_unique<TSQLConnection>());
    }

    // Rebuilds the frame for another server class and connection type, as the Oracle mapping cases
    // need.
    void MakeFrame(std::optional<TServerClass> Class, std::unique_ptr<TBaseConnection> Connection)
    {
        // The old frame goes first, so it never holds a pointer to the connection that the next
        // line frees.
        FFrame.reset();
        FConnection = std::move(Connection);
        FFrame = std::make_unique<TTestServerConnect>(Class, nullptr);
        FFrame->SetProject(&FProject);
        FFrame->SetProjectListItem(FItem);
        FFrame->SetServerList(&FServers);
        FFrame->SetDSConnect(FConnection.get());
        FFrame->LinkDropDownPanels();
    }

    // isVisibleTo is used because the frame is never shown here, so isVisible would be false
    // whatever the frame decides; an info label hidden within its parent reads as an empty string.
    QString ListInfo() const
    {
        const QLabel* info = FFrame->DropPanels()->lInfo;
        return info->isVisibleTo(info->parentWidget()) ? info->text() : QString();
    }
    bool ListLoading() const { return FFrame->DropPanels()->PB->isVisibleTo(FFrame->DropPanels()->PB->parentWidget()); }

    // Focus enters Field, Edit changes it, and focus leaves it.
    static void EditField(QWidget* Field, const std::function<void()>& Edit)
    {
        // The focus events go straight to the field, so the frame sees one edit session opening
        // and closing without any window having focus.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(Field, &in);
        Edit();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(Field, &out);
    }

    // Members are destroyed in reverse order, so the message recorder and run control are removed
    // before the frame, and the frame before its connection.
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TSchemaCompareProject FProject;
    TServerList FServers;
    std::unique_ptr<TBaseConnection> FConnection;
    std::unique_ptr<TTestServerConnect> FFrame;
    TRecordingRunControl FRunControl;
    TMessageRecorder FMessages;
};

TEST_F(ConnectFormTest, IncompleteDetailsBlockTheDatabaseRequest)
{
    // An empty server name fails ValidateDetails, so nothing reaches the run control and no wait
    // starts.
    FFrame->RequestDatabaseList();
    EXPECT_TRUE(FRunControl.Commands.empty());
    EXPECT_EQ(ListInfo(), QStringLiteral("Load failed due to validate error"));
    EXPECT_FALSE(FFrame->WaitingForDB());
}

TEST_F(ConnectFormTest, DatabaseRequestGoesToTheRunControlOnceWithTheFieldsAndEncryption)
{
    ASSERT_NE(FProject.Options(), nullptr);
    // The project's encryption option is expected to be copied onto the connection when the
    // request is made.
    FProject.Options()->LoadOptions()->EncryptedConnection = true;
    FFrame->cbServer->setText(QStringLiteral("db1"));
    FFrame->RequestDatabaseList();
    // The second request comes while the first still waits and is dropped, which leaves one
    // command.
    FFrame->RequestDatabaseList();
    ASSERT_EQ(FRunControl.Commands.size(), 1u);
    const TRecordedCommand& command = FRunControl.Commands.front();
    EXPECT_EQ(command.Action, taLoadDatabases);
    EXPECT_EQ(command.Item, FItem);
    EXPECT_EQ(command.Caller, FFrame.get());
    EXPECT_EQ(command.Applier, FFrame.get());
    EXPECT_EQ(command.Connection, FConnection.get());
    ASSERT_EQ(command.Events.size(), 1);
    EXPECT_EQ(command.Events.front().EventType, etiDBList);
    EXPECT_EQ(FConnection->ServerName(), QStringLiteral("db1"));
    EXPECT_TRUE(FConnection->Encrypt);
    EXPECT_TRUE(FFrame->WaitingForDB());
    EXPECT_TRUE(ListLoading());

    // Plays the worker's reply to request 0; the callback ends the wait, hides the progress bar
    // and stores the list.
    ASSERT_TRUE(FRunControl.AnswerList(0, QStringLiteral("hr,sales"), csOK));
    EXPECT_FALSE(FFrame->WaitingForDB());
    EXPECT_FALSE(ListLoading());
    EXPECT_EQ(FFrame->DatabaseList()->CommaText(), QStringLiteral("hr,sales"));
    // A successful list makes the server a remembered one.
    const int remembered = FServers.IndexOf(QStringLiteral("db1"), scSQLServer, true);
    ASSERT_GE(remembered, 0);
    EXPECT_EQ(FServers.GetItem(remembered)->ServerClass, scSQLServer);
}

TEST_F(ConnectFormTest, ListIdenticalToTheLastIsIgnored)
{
    FFrame->cbServer->setText(QStringLiteral("db1"));
    // The first successful list remembers db1, so the server list holds one item.
    FFrame->LoadDatabases(FFrame.get(), QStringLiteral("hr,sales"), csOK);
    ASSERT_EQ(FServers.Count(), 1);
    FServers.DeleteItem(FServers.GetItem(0));
    // The same list again is ignored entirely, so the deleted server is not remembered again; a
    // list that differs is taken and remembers the server once more.
    FFrame->LoadDatabases(FFrame.get(), QStringLiteral("hr,sales"), csOK);
    EXPECT_EQ(FServers.Count(), 0);
    FFrame->LoadDatabases(FFrame.get(), QStringLiteral("hr,sales,stock"), csOK);
    EXPECT_EQ(FFrame->DatabaseList()->Count(), 3);
    EXPECT_EQ(FServers.Count(), 1);
}

struct ListAnswerCase {
    QString List;
    TConnectStatus Status;
    QString Info;
    QString FrameError;
    int Databases;
};

class ConnectFormListAnswerTest : public ConnectFormTest, public ::testing::WithParamInterface<ListAnswerCase> {};

TEST_P(ConnectFormListAnswerTest, ListAnswerShowsWhatCame)
{
    FFrame->cbServer->setText(QStringLiteral("db1"));
    // A prior list of one database lets the error case show that a failed answer keeps the old
    // entries.
    FFrame->LoadDatabases(FFrame.get(), QStringLiteral("old"), csOK);
    FFrame->LoadDatabases(FFrame.get(), GetParam().List, GetParam().Status);
    EXPECT_EQ(ListInfo(), GetParam().Info);
    EXPECT_EQ(FFrame->lError->text(), GetParam().FrameError);
    EXPECT_EQ(FFrame->DatabaseList()->Count(), GetParam().Databases);
    EXPECT_EQ(FFrame->LastDatabaseList(), GetParam().List);
}

// An empty OK list shows the no-databases note with zero entries. An error keeps the one old
// database, and the frame's label shows only the text before the bar. LastDatabaseList records
// whatever came, error text included.
INSTANTIATE_TEST_SUITE_P(Answers, ConnectFormListAnswerTest, ::testing::Values(
    ListAnswerCase{QString(), csOK, QStringLiteral("No databases found on server"), QString(), 0},
    ListAnswerCase{QStringLiteral("Login failed|for user 'ann'"), csError,
                   QStringLiteral("Database server failed to return list"), QStringLiteral("Login failed"), 1},
    ListAnswerCase{QStringLiteral("a,b,c"), csOK, QString(), QString(), 3}));

TEST_F(ConnectFormTest, RefusedDatabaseRequestLeavesNoLoadingFace)
{
    // With Starts false the command entry reports that nothing started, so the frame must not stay
    // waiting or show the progress bar.
    FRunControl.Starts = false;
    FFrame->cbServer->setText(QStringLiteral("db1"));
    FFrame->RequestDatabaseList();
    EXPECT_FALSE(FFrame->WaitingForDB());
    EXPECT_FALSE(ListLoading());
    EXPECT_EQ(ListInfo(), QStringLiteral("Database server failed to return list"));
}

TEST_F(ConnectFormTest, ServerListAddsOnlyUnknownNamesOfTheFramesClass)
{
    TServerListItem* known = FServers.Add();
    known->ServerName = QStringLiteral("Alpha");
    known->ServerClass = scSQLServer;
    TServerListItem* oracle = FServers.Add();
    oracle->ServerName = QStringLiteral("beta");
    oracle->ServerClass = scOracle;
    // alpha matches the remembered Alpha of the same class and is not added, while beta is added
    // because the known beta is of the Oracle class. That gives four items: the two given plus
    // beta and gamma.
    FFrame->LoadServers(FFrame.get(), QStringLiteral("alpha,beta,gamma"), csOK);
    EXPECT_EQ(FServers.Count(), 4);
    EXPECT_GE(FServers.IndexOf(QStringLiteral("beta"), scSQLServer, false), 0);
    EXPECT_GE(FServers.IndexOf(QStringLiteral("gamma"), scSQLServer, false), 0);
    EXPECT_EQ(FServers.IndexOf(QStringLiteral("alpha"), scSQLServer, false), -1);

    // An error answer adds no server and keeps the full message, both parts of it, as the connect
    // error.
    FFrame->LoadServers(FFrame.get(), QStringLiteral("Browser service not running|"), csError);
    EXPECT_EQ(FServers.Count(), 4);
    EXPECT_EQ(FFrame->ConnectError(), QStringLiteral("Browser service not running|"));
}

TEST_F(ConnectFormTest, ChosenDatabaseIsRecordedForARememberedServerOnly)
{
    TServerListItem* known = FServers.Add();
    known->ServerName = QStringLiteral("Alpha");
    known->ServerClass = scSQLServer;
    known->DatabaseName = QStringLiteral("hr");
    FFrame->cbServer->setText(QStringLiteral("alpha"));
    FFrame->eUser->setText(QStringLiteral("ann"));
    FFrame->cbDatabase->setText(QStringLiteral("sales"));
    // alpha matches the remembered Alpha, so a second item records the chosen database with the
    // user, next to the entry that still holds hr.
    FFrame->SelectedADB(nullptr);
    ASSERT_EQ(FServers.Count(), 2);
    bool found = false;
    for (int i = 0; i < FServers.Count(); ++i) {
        const TServerListItem* item = FServers.GetItem(i);
        if (item->DatabaseName == QStringLiteral("sales")) {
            found = true;
            EXPECT_EQ(item->UserName, QStringLiteral("ann"));
        }
    }
    EXPECT_TRUE(found);

    // A server that was never remembered gets no item.
    FFrame->cbServer->setText(QStringLiteral("elsewhere"));
    FFrame->SelectedADB(nullptr);
    EXPECT_EQ(FServers.Count(), 2);
}

struct MapCase {
    bool SQLServer;
    QString User;
    bool IsTarget;
    QString Source;
    QString Target;
};

class ConnectFormMapTest : public ConnectFormTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(ConnectFormMapTest, DefaultOwnerMappingFollowsTheUser)
{
    if (!GetParam().SQLServer) {
        MakeFrame(scOracle, std::make_unique<TOracleConnection>());
    }
    // AddMapItem sets only the side given by IsTarget and leaves the other side empty; the
    // original text is the two names joined by a comma.
    ASSERT_TRUE(FFrame->AddMapItem(GetParam().User, GetParam().IsTarget));
    ASSERT_EQ(FProject.MapList()->Count(), 1);
    const TMapItem* item = FProject.MapList()->GetItem(0);
    EXPECT_TRUE(item->IsDefaultItem);
    EXPECT_EQ(item->SourceName(), GetParam().Source);
    EXPECT_EQ(item->TargetName(), GetParam().Target);
    EXPECT_EQ(item->ObjectType, mtSchema);
    EXPECT_EQ(item->Orignal, GetParam().Source + QLatin1Char(',') + GetParam().Target);
}

// On SQL Server the user SA maps to dbo in either case, and any other user maps to itself; on
// Oracle SA stays SA.
INSTANTIATE_TEST_SUITE_P(Users, ConnectFormMapTest, ::testing::Values(
    MapCase{true, QStringLiteral("SA"), true, QString(), QStringLiteral("dbo")},
    MapCase{true, QStringLiteral("sa"), false, QStringLiteral("dbo"), QString()},
    MapCase{true, QStringLiteral("sam"), false, QStringLiteral("sam"), QString()},
    MapCase{false, QStringLiteral("SA"), true, QString(), QStringLiteral("SA")},
    MapCase{false, QStringLiteral("SCOTT"), false, QStringLiteral("SCOTT"), QString()}));

TEST_F(ConnectFormTest, UsersOwnFirstMappingIsLeftAlone)
{
    TMapItem* own = FProject.MapList()->Add();
    own->SetSourceName(QStringLiteral("HR"));
    own->SetTargetName(QStringLiteral("HR_COPY"));
    // A first mapping that the user made, not flagged as default, blocks the default one and stays
    // unchanged.
    EXPECT_FALSE(FFrame->AddMapItem(QStringLiteral("ann"), true));
    EXPECT_EQ(FProject.MapList()->Count(), 1);
    EXPECT_EQ(own->TargetName(), QStringLiteral("HR_COPY"));

    // A default first item keeps its other side.
    own->IsDefaultItem = true;
    // Once that first item is flagged as default, only its target side takes the user and the
    // original text is rebuilt: HR,ann.
    EXPECT_TRUE(FFrame->AddMapItem(QStringLiteral("ann"), true));
    EXPECT_EQ(own->SourceName(), QStringLiteral("HR"));
    EXPECT_EQ(own->Orignal, QStringLiteral("HR,ann"));
}

TEST_F(ConnectFormTest, OnlyARealChangeOfAFieldIsReported)
{
    // The field changes and returns to its first value within one focus session, which counts as
    // no change.
    EditField(FFrame->eUser, [this] {
        FFrame->eUser->setText(QStringLiteral("annx"));
        FFrame->eUser->setText(QString());
    });
    EXPECT_EQ(FMessages.Count(WM_CONNECT_DETAILS_CHANGED), 0);
    EXPECT_FALSE(FFrame->ConnectChanged());

    // A real change is posted, not sent, and carries the item's ID 12 as LParam.
    EditField(FFrame->cbServer, [this] { FFrame->cbServer->setText(QStringLiteral("db2")); });
    ASSERT_EQ(FMessages.Count(WM_CONNECT_DETAILS_CHANGED), 1);
    EXPECT_TRUE(FMessages.Posted.back());
    EXPECT_EQ(FMessages.Messages.back().LParam, FItem->ID);
    EXPECT_TRUE(FFrame->ConnectChanged());
}

TEST_F(ConnectFormTest, FillingTheFieldsFromTheConnectionReportsNothing)
{
    FConnection->SetServerName(QStringLiteral("db9"));
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(FFrame->cbServer, &in);
    // SetDSConnect refills the fields from the connection during an open focus session, and that
    // fill must not count as the user's edit.
    FFrame->SetDSConnect(FConnection.get());
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(FFrame->cbServer, &out);
    EXPECT_EQ(FFrame->cbServer->text(), QStringLiteral("db9"));
    EXPECT_EQ(FMessages.Count(WM_CONNECT_DETAILS_CHANGED), 0);
    EXPECT_FALSE(FFrame->ConnectChanged());
}

TEST_F(ConnectFormTest, ErrorLabelHidesWhenItsTimerFires)
{
    // The frame is shown so that isVisible reflects the label's own state.
    FFrame->show();
    FFrame->SetConnectError(QStringLiteral("Login failed|for user 'ann'"));
    EXPECT_TRUE(FFrame->lError->isVisible());
    QTimer* timer = FFrame->ErrorTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60000);
    // Emitting timeout directly stands in for the 60 second wait; the handler hides the label and
    // stops the timer.
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    EXPECT_FALSE(FFrame->lError->isVisible());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(ConnectFormTest, DestroyedFrameIsNeverCalledBack)
{
    FFrame->cbServer->setText(QStringLiteral("db1"));
    FFrame->RequestDatabaseList();
    // The command keeps the caller as a QPointer, which becomes null here, so the answer is
    // refused instead of reaching the freed frame.
    FFrame.reset();
    EXPECT_FALSE(FRunControl.AnswerList(0, QStringLiteral("hr"), csOK));
}

} // namespace connect_form_test
