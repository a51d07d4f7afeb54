/*
 * Drives the project scanner form through its public controls and slots, using a real project
 * list, temporary folders and a stubbed question dialog. The fixture installs settings whose
 * project folder lies in a temporary home, a message router and a listener window, then shows the
 * scanner bound to List. Every question the scanner asks goes to the Ask hook, which records the
 * text and returns the next queued answer, or cancel once the queue is empty. The tests scan
 * folders, move files between the discovered and pending lists, add them, load all listed
 * projects, search and replace in their connections, and save or close. They check list contents,
 * notes, files on disk and the messages the listener counts.
 */
#include "app/project_scanner.h"

#include "app/base_tab_manager.h"
#include "app/master_form.h"
#include "app/project_manager_form.h"
#include "app/project_scan_fixture.h"
#include "app/window_message_router.h"
#include "project/connection.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/temp_home.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace project_scanner_test {

namespace {

// A window that records the numbered messages it receives.
class TMessageListener : public QWidget {
public:
    // Keeps only the two message numbers the tests count. Each such message is recorded and the
    // event is consumed, while all other events go to QWidget as usual. The static cast assumes
    // that events with those numbers are TWindowMessageEvent objects.
    bool event(QEvent* Event) override
    {
        const auto number = static_cast<quint32>(Event->type());
        if (number == WM_PROJECT_SAVED || number == WM_SAVE_SYSTEM_SETTINGS) {
            Received.push_back(static_cast<TWindowMessageEvent*>(Event)->Message);
            return true;
        }
        return QWidget::event(Event);
    }
    // Counts the received messages that match the number and both parameters. This lets a test
    // tell apart posts of the same number made with other arguments.
    int Count(quint32 Msg, qintptr WParam, qintptr LParam) const
    {
        int count = 0;
        for (const TMessage& message : Received) {
            count += message.Msg == Msg && message.WParam == WParam && message.LParam == LParam ? 1 : 0;
        }
        return count;
    }
    std::vector<TMessage> Received;
};

// Item texts from top to bottom, so a whole list can be compared in one expectation.
QStringList ListTexts(const QListWidget& List)
{
    QStringList texts;
    for (int row = 0; row < List.count(); ++row) {
        texts << List.item(row)->text();
    }
    return texts;
}

// Text of the newest note panel shown, or an empty string when none has been shown.
QString LastNote()
{
    return ShownNotes().empty() ? QString() : ShownNotes().back()->Msg();
}

class ProjectScannerTest : public ::testing::Test {
protected:
    // Installs this fixture's settings, router and listener globally and points the scanner at
    // List, all before Load is called.
    void SetUp() override
    {
        Settings.ProjectFolder = ProjectFolder();
        QDir().mkpath(ProjectFolder());
        SetGlobalSystemSettings(&Settings);
        SetWindowMessageRouter(&Router);
        Listener.setObjectName(QStringLiteral("fListener"));
        RegisterForm(&Listener);
        Scanner.CurrentProList = &List;
        Scanner.Load();
        // Stands in for the question dialog. Each question text is recorded and answers come from
        // Answers in order. Once the queue is empty, every further question gets cancel, so a test
        // that queues too few answers sees cancel instead of its intended answer.
        Scanner.Ask = [this](const QString& Msg, TBtnType) {
            Questions << Msg;
            if (Answers.empty()) {
                return mrDlgCancel;
            }
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        };
        // The form is sized and shown so visibility checks can succeed, such as the review panel's
        // isVisible. isVisible is false for any child of a hidden window.
        Scanner.resize(900, 620);
        Scanner.show();
    }

    // Ends every note still on display, then clears the global router and settings. This keeps
    // later tests from reaching this fixture's objects after they are destroyed.
    void TearDown() override
    {
        for (TClearPanel* note : ShownNotes()) {
            note->EndDisplay();
        }
        SetWindowMessageRouter(nullptr);
        SetGlobalSystemSettings(nullptr);
    }

    // Both folders lie under the temporary home. The project folder is also the settings'
    // ProjectFolder, and the load-all test expects moved entries to be repaired to it.
    QString ProjectFolder() const { return Home.Path() + QStringLiteral("Projects/"); }
    QString ScanFolder() const { return Home.Path() + QStringLiteral("Scan/"); }

    // Sales (compare), Orders (data compare) and Stock (schema view) in the
    // scanned folder, beside a file that is no project.
    void WriteScanFolder()
    {
        WriteScanProject(ScanFolder(), QStringLiteral("Sales.rqx"),
                         {QStringLiteral("Sales"), ptSchemaCompare, QStringLiteral("prod"), QStringLiteral("sales"),
                          QStringLiteral("dev"), QStringLiteral("sales")});
        WriteScanProject(ScanFolder(), QStringLiteral("Orders.RQX"),
                         {QStringLiteral("Orders"), ptDataCompare, QStringLiteral("prod"), QStringLiteral("orders"),
                          QStringLiteral("test"), QStringLiteral("orders")});
        WriteScanProject(ScanFolder(), QStringLiteral("Stock.rqx"),
                         {QStringLiteral("Stock"), ptSchemaView, QStringLiteral("qa"), QStringLiteral("stock")});
        // An empty text file beside the projects, which the scan must leave out.
        QFile other(ScanFolder() + QStringLiteral("readme.txt"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }

    // Sets the folder text before clicking scan. Changing the text alone clears any earlier scan
    // result, as the review test shows.
    void Scan()
    {
        Scanner.eProject->setText(ScanFolder());
        Scanner.ScanClick();
    }

    // Selects every discovered file and moves them all to the pending list.
    void MoveAllToPending()
    {
        Scanner.lbPre->selectAll();
        Scanner.AddSelected();
    }

    // Adds an entry for a project file written to the project folder.
    TProjectListItem* AddListProject(const TScanProjectSpec& Spec)
    {
        TProjectListItem* entry = List.Add();
        entry->ProjectName = Spec.Name;
        entry->ProjectType = Spec.Type;
        // The file is named after the entry plus .rqx inside the project folder, so the new entry
        // points at a file that exists.
        entry->ProjectFilename = WriteScanProject(ProjectFolder(), Spec.Name + QStringLiteral(".rqx"), Spec);
        return entry;
    }

    // Loads every listed project, and fails the test if the scanner asked anything, joining the
    // questions with | in the failure message.
    void LoadAllWithoutQuestions()
    {
        Scanner.LoadAllProjects();
        ASSERT_TRUE(Questions.isEmpty()) << Questions.join(u'|').toStdString();
    }

    // Connection of the project at Row in the scanner's loaded search list. Target casts to a
    // compare project, so it holds only for compare projects.
    const TBaseConnection& Side(int Row, bool Target) const
    {
        const TBaseProject& project = *Scanner.SearchProjList().at(static_cast<std::size_t>(Row));
        return Target ? *dynamic_cast<const TSchemaCompareProject&>(project).TargetConnection()
                      : *project.SourceConnection();
    }

    // Fills the search and replacement boxes, then runs the search. Replace chooses replacing over
    // only finding.
    void Search(const QString& Text, const QString& Replacement, bool Replace)
    {
        Scanner.eSearch->setText(Text);
        Scanner.eReplace->setText(Replacement);
        Scanner.SearchClick(Replace);
    }

    // Members are destroyed in reverse order, so the scanner goes first. The list, listener,
    // router, settings and home folder it uses all outlive it.
    TTempHome Home;
    TSystemSettings Settings;
    TWidgetMessageRouter Router;
    TMessageListener Listener;
    TProjectList List;
    TfProjectScanner Scanner;
    QStringList Questions;
    std::deque<int> Answers;
};

// The three projects are found in name order, whatever the case of their extension, and the text
// file is left out. The label shows the count.
TEST_F(ProjectScannerTest, ScanFindsTheFolderProjectsAndTheFiltersNarrowThem)
{
    WriteScanFolder();
    Scan();
    const QStringList all{"Orders.RQX", "Sales.rqx", "Stock.rqx"};
    EXPECT_EQ(ListTexts(*Scanner.lbPre), all);
    EXPECT_EQ(Scanner.lDiscovered->text(), QStringLiteral("Discovered Project Files - 3 Found"));

    const struct {
        int Filter;
        QStringList Kept;
    } typeCases[] = {
        {1, {"Sales.rqx"}}, {2, {"Orders.RQX"}}, {3, {"Stock.rqx"}}, {0, all},
    };
    // Each case first resets the filter to index 0 and applies it, which restores the full list,
    // so every filter starts from all three files. Indexes 1, 2 and 3 keep schema compare, data
    // compare and schema view.
    for (const auto& c : typeCases) {
        Scanner.cbFilter->setCurrentIndex(0);
        Scanner.ApplyTypeFilter();
        Scanner.cbFilter->setCurrentIndex(c.Filter);
        Scanner.ApplyTypeFilter();
        EXPECT_EQ(ListTexts(*Scanner.lbPre), c.Kept) << c.Filter;
    }

    // The schema view is never removed by the server and database filter.
    const struct {
        const char* Server;
        const char* Database;
        QStringList Kept;
    } textCases[] = {
        {"TEST", "", {"Orders.RQX", "Stock.rqx"}},
        {"", "Sales", {"Sales.rqx", "Stock.rqx"}},
        {"prod", "orders", {"Orders.RQX", "Stock.rqx"}},
        {"", "", all},
    };
    // 'TEST' keeps Orders through its target server test. 'Sales' keeps the Sales project through
    // its database, ignoring case. 'prod' with 'orders' keeps only Orders, because Sales has
    // server prod but database sales. Empty texts keep everything.
    for (const auto& c : textCases) {
        Scanner.cbFilter->setCurrentIndex(0);
        Scanner.ApplyTypeFilter();
        Scanner.eServer->setText(QString::fromLatin1(c.Server));
        Scanner.eDB->setText(QString::fromLatin1(c.Database));
        Scanner.ApplyServerFilter();
        EXPECT_EQ(ListTexts(*Scanner.lbPre), c.Kept) << c.Server << "/" << c.Database;
    }

    // A folder that does not exist finds nothing and says nothing.
    Scanner.eProject->setText(Home.Path() + QStringLiteral("NoSuchFolder"));
    Scanner.ScanClick();
    EXPECT_EQ(Scanner.lbPre->count(), 0);
    EXPECT_TRUE(Questions.isEmpty());
}

TEST_F(ProjectScannerTest, ListsMoveBothWaysAndTheReviewShowsOneFile)
{
    WriteScanFolder();
    Scan();
    // Row 1 of the name-ordered list is Sales.rqx.
    Scanner.lbPre->item(1)->setSelected(true);
    Scanner.AddSelected();
    EXPECT_EQ(ListTexts(*Scanner.lbAddToPro), QStringList{"Sales.rqx"});
    EXPECT_EQ(ListTexts(*Scanner.lbPre), (QStringList{"Orders.RQX", "Stock.rqx"}));
    // A moved file arrives unselected: the next move back takes nothing.
    Scanner.DeleteSelected();
    EXPECT_EQ(Scanner.lbAddToPro->count(), 1);
    Scanner.lbAddToPro->selectAll();
    Scanner.DeleteSelected();
    // A file moved back is appended to the end of the discovered list; it does not return to its
    // old position.
    EXPECT_EQ(ListTexts(*Scanner.lbPre), (QStringList{"Orders.RQX", "Stock.rqx", "Sales.rqx"}));
    MoveAllToPending();
    // ClearPending returns every pending file to the discovered list.
    Scanner.ClearPending();
    EXPECT_EQ(Scanner.lbAddToPro->count(), 0);
    EXPECT_EQ(Scanner.lbPre->count(), 3);

    // Only Orders.RQX is selected. The review shows the type and name behind labels, and the
    // source server, target server and target database as bare values.
    Scanner.lbPre->clearSelection();
    Scanner.lbPre->item(0)->setSelected(true);
    Scanner.ReviewSelected();
    ASSERT_TRUE(Scanner.pReview->isVisible());
    EXPECT_EQ(Scanner.lReviewType->text(), QStringLiteral("Project Type: Data Compare"));
    EXPECT_EQ(Scanner.lReviewName->text(), QStringLiteral("Project Name: Orders"));
    EXPECT_EQ(Scanner.lReviewSource->text(), QStringLiteral("prod"));
    EXPECT_EQ(Scanner.lReviewTarget->text(), QStringLiteral("test"));
    EXPECT_EQ(Scanner.lReviewTargetDB->text(), QStringLiteral("orders"));

    // Changing the folder text forgets the scan.
    Scanner.eProject->setText(Home.Path());
    EXPECT_EQ(Scanner.lbPre->count(), 0);
}

// An entry named 'stock' is already in the list. Stock.rqx is therefore refused by its name in
// another letter case and stays pending, while the other two are added.
TEST_F(ProjectScannerTest, AddingKeepsTakenNamesPendingAndNotesTheCount)
{
    WriteScanFolder();
    List.Add()->ProjectName = QStringLiteral("stock");
    Scan();
    MoveAllToPending();
    Scanner.GoClick();
    EXPECT_EQ(LastNote(), QStringLiteral("Created 2 new project items"));
    EXPECT_EQ(ListTexts(*Scanner.lbAddToPro), QStringList{"Stock.rqx"});
    ASSERT_EQ(List.Count(), 3);
    const TProjectListItem* orders = List.FindByName(QStringLiteral("Orders"));
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->ProjectType, ptDataCompare);
    // The new entry points at the scanned file where it lies in the scan folder, with the case of
    // its extension kept.
    EXPECT_EQ(orders->ProjectFilename, ScanFolder() + QStringLiteral("Orders.RQX"));
    EXPECT_EQ(Scanner.NumberProcessed, 2);

    // A second scan that includes one more file. The note switches to the singular for a count of
    // one.
    WriteScanProject(ScanFolder(), QStringLiteral("Extra.rqx"), {QStringLiteral("Extra")});
    Scan();
    Scanner.lbPre->findItems(QStringLiteral("Extra.rqx"), Qt::MatchExactly).value(0)->setSelected(true);
    Scanner.AddSelected();
    // The new scan starts with an empty pending list, so the Stock.rqx left over from before is
    // gone and only Extra.rqx is pending.
    ASSERT_EQ(Scanner.lbAddToPro->count(), 1);
    Scanner.GoClick();
    EXPECT_EQ(LastNote(), QStringLiteral("Created 1 new project item"));

    // Everything pending was added, so a further run adds nothing and says so. No question is
    // asked anywhere in this test.
    Scanner.GoClick();
    EXPECT_EQ(LastNote(), QStringLiteral("Nothing to Add"));
    EXPECT_EQ(List.Count(), 4);
    EXPECT_TRUE(Questions.isEmpty());
}

// With remove existing checked, the scanner asks before clearing the list. Cancel leaves the list
// and all three pending files as they were.
TEST_F(ProjectScannerTest, RemoveExistingAnsweredWithCancelAddsNothing)
{
    WriteScanFolder();
    List.Add()->ProjectName = QStringLiteral("Kept");
    Scan();
    MoveAllToPending();
    Scanner.cbRemoveExisting->setChecked(true);
    Answers = {mrDlgCancel};
    Scanner.GoClick();
    EXPECT_EQ(Questions, QStringList{"Delete all projects from your current project list"});
    EXPECT_EQ(LastNote(), QStringLiteral("Process Cancelled by user"));
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.GetItem(0)->ProjectName, QStringLiteral("Kept"));
    EXPECT_EQ(Scanner.lbAddToPro->count(), 3);

    // OK clears the list first, so Kept is gone and all three scanned projects are added.
    Answers = {mrDlgOK};
    Scanner.GoClick();
    EXPECT_EQ(List.Count(), 3);
    EXPECT_EQ(List.FindByName(QStringLiteral("Kept")), nullptr);
    EXPECT_EQ(LastNote(), QStringLiteral("Created 3 new project items"));
}

TEST_F(ProjectScannerTest, LoadAllRepairsMovedEntriesAndRemovesThoseWithoutFile)
{
    // Present has its file in the project folder. Moved names a file in OldFolder, although its
    // file was written to the project folder. Gone has no file at all. The two Yes answers accept
    // the path repair and then the removal.
    AddListProject({QStringLiteral("Present"), ptSchemaCompare, QStringLiteral("prod"), QStringLiteral("db"),
                    QStringLiteral("dev"), QStringLiteral("db")});
    TProjectListItem* moved = AddListProject({QStringLiteral("Moved")});
    moved->ProjectFilename = Home.Path() + QStringLiteral("OldFolder/Moved.rqx");
    TProjectListItem* gone = List.Add();
    gone->ProjectName = QStringLiteral("Gone");
    gone->ProjectFilename = ProjectFolder() + QStringLiteral("Gone.rqx");
    Answers = {mrDlgYes, mrDlgYes};
    Scanner.LoadAllProjects();
    // The repair question comes before the removal question, and each gives the count of entries
    // it affects.
    ASSERT_EQ(Questions.size(), 2);
    EXPECT_EQ(Questions[0], QStringLiteral("Found 1 projects in the project manager with an invalid folder "
                                           "path.\r\nThose projects exist in the default project path. Adjust "
                                           "the path and save ?"));
    EXPECT_EQ(Questions[1], QStringLiteral("Found 1 projects in the project manager without a project "
                                           "file.\r\nRemove the projects from the project manager?"));
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List.FindByName(QStringLiteral("Gone")), nullptr);
    EXPECT_EQ(List.FindByName(QStringLiteral("Moved"))->ProjectFilename, ProjectFolder() + QStringLiteral("Moved.rqx"));
    // The expected count of two matches the two questions answered Yes.
    EXPECT_EQ(Listener.Count(WM_PROJECT_SAVED, 0, 1), 2);
    // Only one project, Present, ends up in the search list and the tree, even though Moved stays
    // in the list with its repaired path. The tree text starts with the type and name followed by
    // a line break, and Load All is disabled afterwards.
    ASSERT_EQ(Scanner.SearchProjList().size(), 1u);
    EXPECT_EQ(Scanner.vtProList->topLevelItemCount(), 1);
    EXPECT_TRUE(Scanner.vtProList->topLevelItem(0)->text(0).startsWith(QStringLiteral("Schema Compare: Present\n")));
    EXPECT_FALSE(Scanner.bLoadAll->isEnabled());
}

// No entry needs a repair, so only the removal question is asked. Answering No keeps the entry
// without a file, and no message is sent.
TEST_F(ProjectScannerTest, LoadAllAnsweredNoKeepsTheEntryWithoutFile)
{
    TProjectListItem* gone = List.Add();
    gone->ProjectFilename = ProjectFolder() + QStringLiteral("Gone.rqx");
    Answers = {mrDlgNo};
    Scanner.LoadAllProjects();
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_EQ(List.Count(), 1);
    EXPECT_TRUE(Listener.Received.empty());
}

TEST_F(ProjectScannerTest, SearchWithoutLoadedProjectsAsksToLoadThem)
{
    // Searching before Load All asks the user to load projects first. The empty answer queue
    // answers that question with cancel.
    Search(QStringLiteral("x"), QString(), false);
    EXPECT_EQ(Questions, QStringList{"Try Loading All Projects"});
}

// Name labels the generated test. The flags set the four check boxes before a replacing search for
// Text with 'new'.
struct TSearchCase {
    const char* Name;
    const char* Text;
    bool SourceOnly;
    bool TargetOnly;
    bool CaseSensitive;
    bool WholeWords;
    const char* SourceServer;   // after one Yes
    const char* TargetServer;
};

class ProjectScannerSearchTest : public ProjectScannerTest, public ::testing::WithParamInterface<TSearchCase> {};

// The project has the source server 'srv-Srv' and the target server 'PROD'. A case counts as
// replaced when either server changed, and its only question must then be the replace prompt.
// Otherwise the scanner reports that nothing matched and HasChanged stays false.
TEST_P(ProjectScannerSearchTest, OneReplacementChangesTheMatchedField)
{
    const TSearchCase& c = GetParam();
    AddListProject({QStringLiteral("P"), ptSchemaCompare, QStringLiteral("srv-Srv"), QStringLiteral("db"),
                    QStringLiteral("PROD"), QStringLiteral("db")});
    LoadAllWithoutQuestions();
    Scanner.cbSourceOnly->setChecked(c.SourceOnly);
    Scanner.cbTargetOnly->setChecked(c.TargetOnly);
    Scanner.cbCaseSensitive->setChecked(c.CaseSensitive);
    Scanner.cbWholeWords->setChecked(c.WholeWords);
    Answers = {mrDlgReplace};
    Search(QString::fromLatin1(c.Text), QStringLiteral("new"), true);
    EXPECT_EQ(Side(0, false).ServerName(), QString::fromLatin1(c.SourceServer));
    EXPECT_EQ(Side(0, true).ServerName(), QString::fromLatin1(c.TargetServer));
    const bool replaced = QString::fromLatin1(c.SourceServer) != QStringLiteral("srv-Srv") ||
                          QString::fromLatin1(c.TargetServer) != QStringLiteral("PROD");
    EXPECT_EQ(Scanner.HasChanged, replaced);
    EXPECT_EQ(Questions, QStringList{replaced ? QStringLiteral("Replace \"%1\" with \"new\"?").arg(c.Text)
                                              : QStringLiteral("Nothing matched your search")});
}

// With source only checked, case-sensitive 'Srv' turns 'srv-Srv' into 'srv-new', while ignoring
// case gives 'new-Srv'. Whole-word 'prod' replaces all of 'PROD' only when case is ignored.
// Whole-word 'srv' matches neither server.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectScannerSearchTest,
    ::testing::Values(TSearchCase{"BothOnlyFlagsMatchNothing", "srv", true, true, false, false, "srv-Srv", "PROD"},
                      TSearchCase{"CaseSensitivePicksTheMatchedOccurrence", "Srv", true, false, true, false,
                                  "srv-new", "PROD"},
                      TSearchCase{"CaseInsensitiveTakesTheFirst", "Srv", true, false, false, false, "new-Srv", "PROD"},
                      TSearchCase{"WholeWordsIgnoringCase", "prod", false, false, false, true, "srv-Srv", "new"},
                      TSearchCase{"WholeWordsWithCaseMatchNothing", "prod", false, false, true, true, "srv-Srv",
                                  "PROD"},
                      TSearchCase{"WholeWordsNeedTheWholeField", "srv", false, false, false, true, "srv-Srv",
                                  "PROD"}),
    [](const ::testing::TestParamInfo<TSearchCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ProjectScannerTest, ReplaceTakesTheTargetFirstAndOneFieldPerProjectAStep)
{
    // A and B are compare projects and C is a schema view. Every source server contains 'alpha',
    // and so does A's target.
    AddListProject({QStringLiteral("A"), ptSchemaCompare, QStringLiteral("alpha1"), QStringLiteral("db"),
                    QStringLiteral("alpha2"), QStringLiteral("db")});
    AddListProject({QStringLiteral("B"), ptSchemaCompare, QStringLiteral("alpha3"), QStringLiteral("db"),
                    QStringLiteral("other"), QStringLiteral("db")});
    AddListProject({QStringLiteral("C"), ptSchemaView, QStringLiteral("alpha4"), QStringLiteral("db")});
    LoadAllWithoutQuestions();
    // Yes on the first project, No on the second, Cancel on the third.
    Answers = {mrDlgReplace, mrDlgSkip, mrDlgCancel};
    // In A the target is asked about first and replaced, giving beta2, while alpha1 waits. Skip
    // leaves B's alpha3, and Cancel ends the search before C changes. Each project gets one
    // question per search, so A's second field needs a later search.
    Search(QStringLiteral("alpha"), QStringLiteral("beta"), true);
    ASSERT_EQ(Questions.size(), 3);
    EXPECT_EQ(Questions[0], QStringLiteral("Replace \"alpha\" with \"beta\"?"));
    EXPECT_EQ(Side(0, true).ServerName(), QStringLiteral("beta2"));
    EXPECT_EQ(Side(0, false).ServerName(), QStringLiteral("alpha1"));
    EXPECT_EQ(Side(1, false).ServerName(), QStringLiteral("alpha3"));
    EXPECT_EQ(Scanner.SearchProjList()[2]->SourceConnection()->ServerName(), QStringLiteral("alpha4"));

    // Yes to All answers for the rest of the search.
    Questions.clear();
    // The second search starts at A's source, which still holds alpha1. A single Replace All
    // answers that question and every later one, so the source servers of B and C are replaced
    // with no further question.
    Answers = {mrDlgReplaceAll};
    Search(QStringLiteral("alpha"), QStringLiteral("beta"), true);
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_EQ(Side(0, false).ServerName(), QStringLiteral("beta1"));
    EXPECT_EQ(Side(1, false).ServerName(), QStringLiteral("beta3"));
    EXPECT_EQ(Scanner.SearchProjList()[2]->SourceConnection()->ServerName(), QStringLiteral("beta4"));
}

TEST_F(ProjectScannerTest, SaveAllWritesTheChangedProjectsAndTheirEntries)
{
    TProjectListItem* entry = AddListProject({QStringLiteral("A"), ptSchemaCompare, QStringLiteral("old-src"),
                                              QStringLiteral("db"), QStringLiteral("old-tgt"), QStringLiteral("db")});
    // Only the source server is replaced, because source only is checked.
    LoadAllWithoutQuestions();
    Scanner.cbSourceOnly->setChecked(true);
    Answers = {mrDlgReplace};
    Search(QStringLiteral("old"), QStringLiteral("new"), true);
    Questions.clear();
    Answers = {mrDlgCancel};
    // Cancel at the save question leaves the file on disk as it was.
    Scanner.SaveAllClick();
    EXPECT_EQ(Questions, QStringList{"Save and Overwrite ALL changed projects with updates?"});
    EXPECT_EQ(ReadScannedProject(entry->ProjectFilename)->SourceConnection()->ServerName(), QStringLiteral("old-src"));

    // OK writes the changed project. The file then has the new source and the old target, the
    // entry's Source text follows the saved connection, HasChanged is cleared, and one
    // WM_PROJECT_SAVED with 0 and 1 is posted.
    Answers = {mrDlgOK};
    Scanner.SaveAllClick();
    const std::unique_ptr<TBaseProject> saved = ReadScannedProject(entry->ProjectFilename);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->SourceConnection()->ServerName(), QStringLiteral("new-src"));
    EXPECT_EQ(dynamic_cast<TSchemaCompareProject&>(*saved).TargetConnection()->ServerName(), QStringLiteral("old-tgt"));
    EXPECT_EQ(entry->Source, saved->SourceConnection()->DisplayName());
    EXPECT_FALSE(Scanner.HasChanged);
    EXPECT_EQ(Listener.Count(WM_PROJECT_SAVED, 0, 1), 1);
}

TEST_F(ProjectScannerTest, CloseAfterAnUnsavedChangeAsksAndSavesOnYes)
{
    TProjectListItem* entry = AddListProject({QStringLiteral("A"), ptSchemaView, QStringLiteral("old-src"),
                                              QStringLiteral("db")});
    LoadAllWithoutQuestions();
    Answers = {mrDlgReplace};
    Search(QStringLiteral("old"), QStringLiteral("new"), true);
    Questions.clear();
    Answers = {mrDlgNo};
    // No at the close question keeps the old file content and sends no WM_SAVE_SYSTEM_SETTINGS
    // with 99 and 0.
    Scanner.CloseClick();
    EXPECT_EQ(Questions, QStringList{"Project data has changed. Save the changes ?"});
    EXPECT_EQ(ReadScannedProject(entry->ProjectFilename)->SourceConnection()->ServerName(), QStringLiteral("old-src"));
    EXPECT_EQ(Listener.Count(WM_SAVE_SYSTEM_SETTINGS, 99, 0), 0);
}

TEST_F(ProjectScannerTest, CloseSavesOnYesAndAsksTheListSavedAfterAdding)
{
    TProjectListItem* entry = AddListProject({QStringLiteral("A"), ptSchemaView, QStringLiteral("old-src"),
                                              QStringLiteral("db")});
    // The scan adds Sales, Orders and Stock to the list before Load All. None of their servers or
    // databases contains 'old', so Replace All changes only A.
    WriteScanFolder();
    Scan();
    MoveAllToPending();
    Scanner.GoClick();
    LoadAllWithoutQuestions();
    Answers = {mrDlgReplaceAll};
    Search(QStringLiteral("old"), QStringLiteral("new"), true);
    Questions.clear();
    Answers = {mrDlgYes};
    // Yes at close writes A's new source server to its file and sends WM_SAVE_SYSTEM_SETTINGS with
    // 99 and 0 once.
    Scanner.CloseClick();
    EXPECT_EQ(Questions, QStringList{"Project data has changed. Save the changes ?"});
    EXPECT_EQ(ReadScannedProject(entry->ProjectFilename)->SourceConnection()->ServerName(), QStringLiteral("new-src"));
    EXPECT_EQ(Listener.Count(WM_SAVE_SYSTEM_SETTINGS, 99, 0), 1);
}

// Builds the main window with a project manager on its base panel, then triggers the
// BulkProjectLoad1 action from the options menu. The test expects a visible scanner, as a child of
// the main window, bound to that manager's project list.
TEST(ProjectScannerOpenTest, BulkProjectToolsShowsTheScannerOverTheMainWindowForTheProjectManagersList)
{
    TTempHome home;
    TSystemSettings settings;
    settings.ProjectFolder = home.Path();
    SetGlobalSystemSettings(&settings);
    {
        TfMaster master;
        master.show();
        TBaseTabManager tabs;
        auto* manager = new TfProjectManager(&tabs, master.BasePanel());
        QAction* bulk = master.AppOptions()->findChild<QAction*>(QStringLiteral("BulkProjectLoad1"));
        ASSERT_NE(bulk, nullptr);
        bulk->trigger();
        QPointer<TfProjectScanner> scanner = master.findChild<TfProjectScanner*>();
        ASSERT_NE(scanner, nullptr);
        EXPECT_TRUE(scanner->isVisible());
        EXPECT_EQ(scanner->CurrentProList, &manager->ProjectList());
        // After close is clicked, the scanner must be gone once the deferred deletions are
        // delivered, which the QPointer reports by becoming null.
        scanner->findChild<QPushButton*>(QStringLiteral("bClose"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(scanner.isNull());
    }
    SetGlobalSystemSettings(nullptr);
}

} // namespace

} // namespace project_scanner_test
