/*
 * Builds a test fixture that runs the program's tab manager on a tab bar in a private window. Its
 * window messages go to a recording router, and its workers come from a factory whose steps
 * succeed without a server. SetUp installs the router globally, points the settings at the
 * temporary home, lays out the bar above a base panel, wires the manager's notes and clock to the
 * fixture, and creates the project manager tab. Tests add list items and write or prepare
 * projects, then inspect the recorded messages, the bar and the notes. TearDown waits for the
 * workers, frees the manager, drains the event loop and resets global state.
 */
#include "tab_run_fixture.h"

#include "app/run/control_unit.h"
#include "app/run/load_thread.h"
#include "app/tab_item.h"
#include "app/tab_stand_ins.h"
#include "load/sqlserver/base_physical_connect.h"
#include "project/connection.h"
#include "project/project_files.h"
#include "project/server_connections.h"
#include "ui/controls/tab_bar_painter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

namespace tab_run_fixture {

namespace {

// A live connection that opens nothing.
class TIdleConnect : public TBasePhysicalConnect {
public:
    // Reports success without contacting any server, so a run that connects goes on at once.
    bool OpenConnection(TBaseConnection*) override { return true; }
    bool CloseConnection() override { return true; }
};

// Fills one side of a connection with a fixed server, a fixed user and the given database, and
// marks the password as saved with the project.
void FixtureMySqlSide(TBaseConnection& Connection, const QString& Database)
{
    Connection.SetServerName(QStringLiteral("db-host"));
    Connection.SetUserName(QStringLiteral("tester"));
    Connection.SetDatabase(Database);
    Connection.Password = QStringLiteral("saved");
    Connection.SavePassword = true;
}

} // namespace

// Records every broadcast in order, then hands it to OnBroadcast (if set) while the sender is
// still inside this call. The Post flag is ignored and the result is always 0.
int TRecordingRouter::Broadcast(TMessage& Message, bool /*Post*/)
{
    Broadcasts.push_back(Message);
    if (OnBroadcast) {
        OnBroadcast(Message);
    }
    return 0;
}

// Sent and posted messages land in the same list, so tests cannot tell the two apart.
void TRecordingRouter::SendToProjectManager(TMessage& Message)
{
    ToProjectManager.push_back(Message);
}

void TRecordingRouter::PostToProjectManager(const TMessage& Message)
{
    ToProjectManager.push_back(Message);
}

// Messages to the main form are dropped, not recorded.
void TRecordingRouter::PostToMainForm(const TMessage& /*Message*/) {}

// Keeps only the WM_PROJECT_STATUS broadcasts whose LParam is the item's ID and returns their
// WParam values in send order. The result is empty when none match.
std::vector<qintptr> TRecordingRouter::StatusCodes(int ItemID) const
{
    std::vector<qintptr> codes;
    for (const TMessage& message : Broadcasts) {
        if (message.Msg == WM_PROJECT_STATUS && message.LParam == ItemID) {
            codes.push_back(message.WParam);
        }
    }
    return codes;
}

int TRecordingRouter::CountOf(quint32 Msg) const
{
    return static_cast<int>(std::count_if(Broadcasts.begin(), Broadcasts.end(),
                                          [Msg](const TMessage& Message) { return Message.Msg == Msg; }));
}

// True if any message sent or posted to the project manager is WM_EDIT_PROJECT for this item.
bool TRecordingRouter::EditRequested(int ItemID) const
{
    return std::any_of(ToProjectManager.begin(), ToProjectManager.end(), [ItemID](const TMessage& Message) {
        return Message.Msg == WM_EDIT_PROJECT && Message.LParam == ItemID;
    });
}

// Every connection, whatever its settings, gets an idle connect whose open and close both succeed.
std::unique_ptr<TBasePhysicalConnect> TQuickFactory::CreatePhysicalConnect(const TBaseConnection& /*Connection*/)
{
    return std::make_unique<TIdleConnect>();
}

TabRunTest::TabRunTest(std::shared_ptr<TWorkerFactory> AFactory)
    : Factory(std::move(AFactory))
{
}

TabRunTest::~TabRunTest() = default;

void TabRunTest::SetUp()
{
    // The recording router is installed before the manager and its first tab are created, so it is
    // already in place when they are built.
    SetWindowMessageRouter(&Router);
    Settings.ProjectFolder = Home.Path();
    Settings.MaxTabs = 20;
    auto* layout = new QVBoxLayout(&Window);
    Bar = new TJvTabBarZarvoPainter(&Window);
    BasePanel = new QWidget(&Window);
    layout->addWidget(Bar);
    layout->addWidget(BasePanel, 1);
    // The base panel gets an empty layout of its own. The panel owns it, so the pointer is not
    // kept.
    new QVBoxLayout(BasePanel);
    Window.resize(900, 500);
    // The manager has no parent widget and is owned by Tabs. TearDown resets it before draining
    // the event loop.
    Tabs = std::make_unique<TTabManager>(nullptr, Factory);
    Tabs->SetSystemSettings(&Settings);
    Tabs->SetMaster(Bar);
    // Each note the manager shows is kept in arrival order, together with its millisecond value,
    // for NoteTexts.
    Tabs->SetNoteSink([this](const QString& Text, int Ms) { Notes.emplace_back(Text, Ms); });
    // The manager reads the current time from the fixture's Clock, so tests decide what it sees as
    // now.
    Tabs->Now = [this] { return Clock; };
    RegisterStandInTabs(*Tabs);
    // The project manager tab gets a plain widget on the base panel and a fixed caption in place
    // of a real form.
    Tabs->RegisterTabGenerator(ttProjectMgr, [](TBaseTabManager& Manager, TTabItem& Item, TProjectListItem*,
                                                const TProjectElements&, int) {
        Item.Form = new QWidget(Manager.BasePanel);
        Manager.SetCaption(QStringLiteral("Project Manager"), QString(), &Item);
    });
    // The project manager's tab is the bar's first from the start.
    Bar->addTab(QString());
    Tabs->CreateProjectManager(BasePanel);
    Tabs->MasterProjectList = &List;
    // The project manager tab must exist with ID 0. A fatal failure here stops the test before its
    // body runs.
    ASSERT_NE(Tabs->GetTab(0), nullptr);
}

void TabRunTest::TearDown()
{
    // Checked while the manager and its control unit still exist. WorkersDone waits up to 20
    // seconds.
    EXPECT_TRUE(WorkersDone());
    Tabs.reset();
    // Run projects are freed on short-lived workers of their own, which
    // end through the event loop.
    for (int round = 0; round < 40; ++round) {
        // Forty rounds of a 5 ms timer give at least 200 ms of event processing for those workers
        // to end.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Global state that tests may change is reset so the next test starts from defaults: settings,
    // router, auto-run items, command-line mode and data, and the closing flag.
    SetGlobalSystemSettings(nullptr);
    SetWindowMessageRouter(nullptr);
    ClearAutoRunItems();
    SetCLIRun(false);
    CLIData() = TCLI_Data{};
    AppClosing = false;
    // Error records left queued are taken one by one until none remain.
    while (PendingErrorRecCount() > 0) {
        TakeErrorRec();
    }
}

TProjectListItem& TabRunTest::AddItem(const QString& Name, TProjectType Type)
{
    TProjectListItem* item = List.Add();
    item->ProjectName = Name;
    item->ProjectType = Type;
    // The file name is the home path joined directly to the name plus .rqx; no separator is added
    // here.
    item->ProjectFilename = Home.Path() + Name + QStringLiteral(".rqx");
    // Both sides are MySQL, matching the projects MySqlProject builds.
    item->SourceType = TConnectType::ctMySQL;
    item->TargetType = TConnectType::ctMySQL;
    return *item;
}

std::unique_ptr<TSchemaCompareProject> TabRunTest::MySqlProject(const QString& Name) const
{
    std::unique_ptr<TBaseProject> made;
    EXPECT_EQ(CreateProjectOfType(nullptr, ptSchemaCompare, made), ProjectOpened);
    // The created project is released from the base pointer and taken over as a schema compare
    // project.
    std::unique_ptr<TSchemaCompareProject> project(dynamic_cast<TSchemaCompareProject*>(made.release()));
    project->SetProjectName(Name);
    project->SetSourceType(QStringLiteral("TMySQLConnection"));
    project->SetTargetType(QStringLiteral("TMySQLConnection"));
    // Source and target share the server and user and differ only in their database.
    FixtureMySqlSide(*project->SourceConnection(), QStringLiteral("sales"));
    FixtureMySqlSide(*project->TargetConnection(), QStringLiteral("sales_copy"));
    project->CreateOptions();
    return project;
}

void TabRunTest::WriteProject(TProjectListItem& Item, TBaseProject& Project) const
{
    Project.SetFullFileName(Item.ProjectFilename);
    // A failed save is a fatal failure that returns from this helper, reporting the project's
    // error text.
    ASSERT_TRUE(Project.SaveProject()) << Project.ProcessError().toStdString();
}

void TabRunTest::PrepareRun(TProjectListItem& Item, std::unique_ptr<TBaseProject> Project) const
{
    // The item is marked temporary before it takes ownership of the project.
    Item.IsTemporary = true;
    Item.SetRunProject(std::move(Project));
}

bool TabRunTest::WorkersDone() const
{
    // With no manager there are no workers to wait for.
    if (!Tabs) {
        return true;
    }
    QElapsedTimer clock;
    clock.start();
    const auto done = [this] {
        const auto& workers = Tabs->ControlUnit->LoadList();
        return std::all_of(workers.begin(), workers.end(), [](const auto& Worker) { return Worker->WorkDone(); });
    };
    // The event loop turns in 5 ms steps until every worker in the control unit's load list
    // reports done, or 20 s pass. The final check decides the result, so an empty list counts as
    // done.
    while (!done() && clock.elapsed() < 20000) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

int TabRunTest::TabCount() const
{
    return Bar->count();
}

int TabRunTest::CurrentTabID() const
{
    // Maps the bar's selected index to the manager's tab ID.
    return Tabs->TabIDAt(Bar->currentIndex());
}

TStandInTabView* TabRunTest::StandIn(int TabID) const
{
    const TTabItem* item = Tabs->GetTab(TabID);
    return item ? qobject_cast<TStandInTabView*>(item->Form.data()) : nullptr;
}

std::vector<QString> TabRunTest::NoteTexts() const
{
    std::vector<QString> texts;
    // Only the texts are returned, in the order the notes arrived.
    for (const auto& note : Notes) {
        texts.push_back(note.first);
    }
    return texts;
}

} // namespace tab_run_fixture
