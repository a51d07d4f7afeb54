#pragma once

#include "app/run/worker_factory.h"
#include "app/tab_manager.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/system_settings.h"
#include "project/temp_home.h"
#include "project/window_messages.h"

#include <QDateTime>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TJvTabBarZarvoPainter;
class TStandInTabView;

namespace tab_run_fixture {

// Keeps what the tab manager posts to all windows and sends to the project
// manager.
class TRecordingRouter : public TWindowMessageRouter {
public:
    int Broadcast(TMessage& Message, bool Post) override;
    void SendToProjectManager(TMessage& Message) override;
    void PostToProjectManager(const TMessage& Message) override;
    void PostToMainForm(const TMessage& Message) override;

    // The status codes posted for the item, in order.
    std::vector<qintptr> StatusCodes(int ItemID) const;
    int CountOf(quint32 Msg) const;
    // Whether the project manager was asked to open the item's editor.
    bool EditRequested(int ItemID) const;

    std::vector<TMessage> Broadcasts;
    // Watches each message as it goes out, while its sender's state holds.
    std::function<void(const TMessage& Message)> OnBroadcast;
    std::vector<TMessage> ToProjectManager;
};

// Workers that connect and load at once, without a server.
class TQuickFactory : public TWorkerFactory {
public:
    std::unique_ptr<TBasePhysicalConnect> CreatePhysicalConnect(const TBaseConnection& Connection) override;
    int Connect(TLoadThread&) override { return 1; }
    int LoadSchema(TLoadThread&) override { return 1; }
    int RunDataCompare(TLoadThread&) override { return 1; }
    int LoadDataSchema(TLoadThread&) override { return 1; }
    int GenerateDataScript(TLoadThread&) override { return 1; }
};

// The program's tab manager on a bar of its own, with the stand-in windows,
// a project manager tab, a project list in a private home folder and the
// run control on Factory's workers.
class TabRunTest : public ::testing::Test {
protected:
    explicit TabRunTest(std::shared_ptr<TWorkerFactory> Factory = std::make_shared<TQuickFactory>());
    ~TabRunTest() override;

    void SetUp() override;
    void TearDown() override;

    // A new item of the list for a project file in the home folder.
    TProjectListItem& AddItem(const QString& Name, TProjectType Type = ptSchemaCompare);
    // A schema compare project between two MySQL databases whose passwords
    // are saved with it.
    std::unique_ptr<TSchemaCompareProject> MySqlProject(const QString& Name) const;
    // Saves Project as the item's project file.
    void WriteProject(TProjectListItem& Item, TBaseProject& Project) const;
    // The item's project made ready for a run in the item itself, as the
    // command line prepares its own projects.
    void PrepareRun(TProjectListItem& Item, std::unique_ptr<TBaseProject> Project) const;

    // Runs the event loop until every worker has handed back.
    bool WorkersDone() const;
    int TabCount() const;
    int CurrentTabID() const;
    TStandInTabView* StandIn(int TabID) const;
    std::vector<QString> NoteTexts() const;

    TTempHome Home;
    TRecordingRouter Router;
    TSystemSettings Settings;
    TProjectList List;
    QWidget Window;
    QWidget* BasePanel = nullptr;
    TJvTabBarZarvoPainter* Bar = nullptr;
    std::shared_ptr<TWorkerFactory> Factory;
    std::unique_ptr<TTabManager> Tabs;
    std::vector<std::pair<QString, int>> Notes;
    QDateTime Clock = QDateTime(QDate(2026, 3, 5), QTime(15, 4));
};

} // namespace tab_run_fixture
