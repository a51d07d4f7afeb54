/*
 * Tests the project manager's row painter, TfProjectItem, on a live TfProjectManager. Each test
 * saves a four-project list to a temporary home through TXMLProjectList and loads it into the
 * form. Rows are then rendered to images, their parts are located through RowPicture, and the
 * painter's own click and hint entry points are used on them. Status changes travel as posted
 * window messages, so tests run the event loop until the rows reflect them. Runs are recorded by a
 * stub tab manager, which lets tests check whether the password editor held a run back or let it
 * start.
 */
#include "app/project_item_form.h"

#include "app/base_tab_manager.h"
#include "app/project_edit_panel.h"
#include "app/project_manager_form.h"
#include "app/project_tree_model.h"
#include "app/window_message_router.h"
#include "core/run_control.h"
#include "project/connection.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/server_list.h"
#include "project/system_settings.h"
#include "project/temp_home.h"
#include "project/window_messages.h"
#include "project/xml_project_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace project_item_form_test {
namespace {

using TRowCtl = TProjectRowControl;

// Runs the event loop in 5 ms slices until Done is true or 60 seconds pass, so posted messages and
// timers get handled. The final Done is returned so the caller can assert on it.
bool PumpRowsUntil(const std::function<bool()>& Done)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < 60000) {
        // A fresh nested loop for each slice, stopped by its own single-shot timer, processes
        // whatever is queued and then returns control to the check.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return Done();
}

// One fixed 20 ms slice, for work with no condition to wait on.
void PumpRowsOnce()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

// Records the runs the project manager starts.
class TRunRecordingTabManager : public TBaseTabManager {
public:
    // Records the call and reports success without opening a tab, so tests can count runs and see
    // which item was run.
    bool Command(TTabType Cmd, TProjectListItem* ProjectItem, TBaseProject*, const TProjectElements&) override
    {
        Runs.push_back({Cmd, ProjectItem});
        return true;
    }
    std::vector<std::pair<TTabType, TProjectListItem*>> Runs;
};

struct TRowProject {
    const char* Name;
    TProjectType Type;
    int Favourite;
    bool OnCompletion;
};

class ProjectItemFormTest : public ::testing::Test {
protected:
    // The project folder is set before the settings are installed globally, so code reading them
    // sees the temporary home.
    void SetUp() override
    {
        Settings.ProjectFolder = Home.Path();
        SetGlobalSystemSettings(&Settings);
        SetWindowMessageRouter(&Router);
    }

    void TearDown() override
    {
        // The form is destroyed while the settings and router are still installed, and they are
        // cleared only after it.
        Form.reset();
        SetWindowMessageRouter(nullptr);
        SetGlobalSystemSettings(nullptr);
    }

    // Home.Path() is joined to the name with no separator, as the project file names are.
    QString ListFile() const { return Home.Path() + QStringLiteral("SZSS_ProjectList.xml"); }

    void OpenForm(bool GroupsOn)
    {
        TProjectList list;
        TProjectGroups groups;
        TServerList servers;
        // All projects below get ProjectGroupID 0 and the one group gets GroupID 0, so with groups
        // on, every row sits under Alpha, which becomes the model's first row.
        groups.Add()->GroupName = QStringLiteral("Alpha");
        const TRowProject projects[] = {
            {"Plain", ptSchemaCompare, 0, false},
            {"Starred", ptSchemaCompare, 1, false},
            {"Finishing", ptDataCompare, 0, true},
            {"Viewer", ptSchemaView, 0, false},
        };
        for (const TRowProject& spec : projects) {
            TProjectListItem* item = list.Add();
            item->ProjectName = QString::fromLatin1(spec.Name);
            item->ProjectType = spec.Type;
            item->Source = QStringLiteral("prod:db");
            // A schema view has no target, which is what later keeps its password editor from
            // showing a target edit.
            item->Target = spec.Type == ptSchemaView ? QString() : QStringLiteral("dev:db");
            item->SourceType = TConnectType::ctMySQL;
            item->TargetType = TConnectType::ctMySQL;
            item->Favourite = spec.Favourite;
            item->HasOnCompletion = spec.OnCompletion;
            item->ProjectGroupID = 0;
            item->ProjectFilename = Home.Path() + item->ProjectName + QStringLiteral(".rqx");
        }
        groups.GetItem(0)->GroupID = 0;
        list.ProjectSettings()->SetGroupsOn(GroupsOn);
        list.ProjectSettings()->SortValue = 2;
        TXMLProjectList file;
        file.SetFilename(ListFile());
        // Saving through the XML list and loading it back makes the form read the list the same
        // way the program does.
        ASSERT_TRUE(file.Save(&list, &groups, &servers));
        Form = std::make_unique<TfProjectManager>(&Tabs);
        Form->LoadList(ListFile());
        Form->resize(1000, 500);
        Form->show();
        // Expanding all groups makes the project rows visible in grouped mode, and the pump lets
        // the shown form lay out.
        Tree()->expandAll();
        PumpRowsOnce();
    }

    QTreeView* Tree() const { return Form->Tree(); }
    TfProjectItem* Painter() const { return Form->ItemPainter(); }

    TProjectListItem* Item(const char* Name) const
    {
        return Form->ProjectList().FindByName(QString::fromLatin1(Name));
    }

    QModelIndex Node(const char* Name) const { return Form->TreeModel().IndexOfItem(Item(Name)); }

    // The row as the painter draws it, neither hot nor focused unless the
    // tree says so.
    QImage RenderRow(const QModelIndex& Node, bool Hot = false) const
    {
        // The row is as tall as the painter's size hint, so a failed row's larger height shows up
        // in the image.
        const int height = Painter()->sizeHint(QStyleOptionViewItem(), Node).height();
        QImage image(Tree()->viewport()->width(), height, QImage::Format_RGB32);
        // Magenta marks pixels the painter never touched.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, image.width(), height);
        // The option never has selected or focus flags, so any focus look comes from the tree's
        // current index, which the painter reads itself.
        option.state = QStyle::State_Enabled | (Hot ? QStyle::State_MouseOver : QStyle::StateFlag(0));
        Painter()->paint(&painter, option, Node);
        return image;
    }

    // Bounds are relative to the row. A control that the row's picture does not contain gives an
    // empty rectangle.
    QRect PartBounds(const QModelIndex& Node, TRowCtl Control, bool Hot = false) const
    {
        const TProjectRowPicture row = Painter()->RowPicture(Node, Hot);
        const TProjectRowPart* part = row.Find(Control);
        return part ? part->Bounds : QRect();
    }

    // Where to click a control of a row, in the viewport.
    QPoint ClickPoint(const QModelIndex& Node, TRowCtl Control) const
    {
        // Uses the hot layout, because the mouse is over the row during a click, and adds the
        // row's top to move the row-relative centre into viewport coordinates.
        return PartBounds(Node, Control, true).center() + QPoint(0, Tree()->visualRect(Node).top());
    }

    // Moving the current index to another row keeps the tested row from being drawn as focused.
    void FocusOther(const char* Name) { Tree()->setCurrentIndex(Node(Name)); }

    TTempHome Home;
    TSystemSettings Settings;
    TWidgetMessageRouter Router;
    TRunRecordingTabManager Tabs;
    std::unique_ptr<TfProjectManager> Form;
};

// Bounds are inclusive, and both images must cover Area.
int DifferentPixels(const QImage& A, const QImage& B, const QRect& Area)
{
    int count = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
        for (int x = Area.left(); x <= Area.right(); ++x) {
            count += A.pixel(x, y) != B.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

int PixelsNotOf(const QImage& Image, const QRect& Area, QRgb Colour)
{
    int count = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
        for (int x = Area.left(); x <= Area.right(); ++x) {
            count += Image.pixel(x, y) != Colour ? 1 : 0;
        }
    }
    return count;
}

struct TFillCase {
    const char* Name;
    const char* Project;
    // Applied to the item before rendering, to put it into the state under test.
    std::function<void(TProjectListItem&)> Change;
    QRgb Background;
};

class ProjectRowPaintTest : public ProjectItemFormTest, public ::testing::WithParamInterface<TFillCase> {};

// The row's background, away from its texts and images, is its colour set's.
TEST_P(ProjectRowPaintTest, PaintsTheRowInItsColours)
{
    OpenForm(false);
    FocusOther("Viewer");
    TProjectListItem* item = Item(GetParam().Project);
    GetParam().Change(*item);
    const QImage row = RenderRow(Node(GetParam().Project));
    // Pixel (2, 12) lies near the left edge, away from texts and images, so it shows the fill
    // alone.
    EXPECT_EQ(row.pixel(2, 12), GetParam().Background)
        << std::hex << row.pixel(2, 12) << " wanted " << GetParam().Background;
    // Every pixel differing from magenta means the painter covered the whole row.
    EXPECT_EQ(PixelsNotOf(row, row.rect(), qRgb(255, 0, 255)), row.width() * row.height());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ProjectRowPaintTest,
    ::testing::Values(TFillCase{"Idle", "Plain", [](TProjectListItem&) {}, qRgb(255, 255, 255)},
                      TFillCase{"Favourite", "Starred", [](TProjectListItem&) {}, qRgb(248, 252, 235)},
                      TFillCase{"OnCompletion", "Finishing", [](TProjectListItem&) {}, qRgb(239, 254, 240)},
                      TFillCase{"Running", "Plain", [](TProjectListItem& I) { I.Running = true; },
                                qRgb(167, 227, 121)},
                      TFillCase{"Failed", "Plain",
                                [](TProjectListItem& I) {
                                    I.ItemStatus = psCntFailed;
                                    I.AlertMsg = QStringLiteral("Cannot connect");
                                },
                                qRgb(251, 243, 174)}),
    [](const ::testing::TestParamInfo<TFillCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ProjectItemFormTest, AFailedRowIsFramedAndTallUntilItsAlertIsCleared)
{
    OpenForm(false);
    TProjectListItem* item = Item("Plain");
    item->ItemStatus = psLoadFailed;
    item->AlertMsg = QStringLiteral("Cannot load");
    // The status message is handled later, so the test waits until the tree gives the row its
    // taller height.
    PostToProjectManager(MakeMessage(WM_PROJECT_STATUS, 0, item->ID));
    ASSERT_TRUE(PumpRowsUntil([&] { return Tree()->visualRect(Node("Plain")).height() == 84; }));
    QImage row = RenderRow(Node("Plain"));
    ASSERT_EQ(row.height(), 84);
    // Opposite corners show the frame colour, so the frame runs round the whole row.
    EXPECT_EQ(row.pixel(0, 0), qRgb(248, 193, 126));
    EXPECT_EQ(row.pixel(row.width() - 1, 83), qRgb(248, 193, 126));
    // The error line's shape lies in the lower part.
    const QRect shape = PartBounds(Node("Plain"), TRowCtl::sError);
    // More differing pixels than one line of the shape's width means the error line really draws
    // something inside its bounds.
    EXPECT_GT(PixelsNotOf(row, shape, qRgb(251, 243, 174)), shape.width());

    Tree()->setCurrentIndex(Node("Plain"));
    // The close image is clicked while the row is current. The click must clear the status and the
    // message, and the row then shrinks back.
    ASSERT_TRUE(Painter()->DoClick(Tree(), ClickPoint(Node("Plain"), TRowCtl::iAlertClose)));
    EXPECT_EQ(item->ItemStatus, psNone);
    EXPECT_TRUE(item->AlertMsg.isEmpty());
    ASSERT_TRUE(PumpRowsUntil([&] { return Tree()->visualRect(Node("Plain")).height() == 54; }));
    row = RenderRow(Node("Plain"));
    EXPECT_EQ(row.height(), 54);
    EXPECT_NE(row.pixel(0, 0), qRgb(248, 193, 126));
}

TEST_F(ProjectItemFormTest, OnlyTheMarkedRowShowsTheOnCompletionMarker)
{
    OpenForm(false);
    FocusOther("Viewer");
    // Finishing is a ptDataCompare with on-completion set, so its row contains the marker part.
    const QRect marker = PartBounds(Node("Finishing"), TRowCtl::iOnComp);
    const QImage marked = RenderRow(Node("Finishing"));
    // Favourite is already 0 for Finishing; clearing both flags leaves the plain look as the only
    // difference.
    Item("Finishing")->HasOnCompletion = false;
    Item("Finishing")->Favourite = 0;
    const QImage plain = RenderRow(Node("Finishing"));
    EXPECT_GT(DifferentPixels(marked, plain, marker), 20);
    // The idle background is white, so a plain row leaves the marker area completely white.
    EXPECT_EQ(PixelsNotOf(plain, marker, qRgb(255, 255, 255)), 0);
}

// The marker gives its hint; a click on it leaves the favourite alone.
TEST_F(ProjectItemFormTest, AClickOnTheOnCompletionMarkerDoesNotToggleTheFavourite)
{
    OpenForm(false);
    const QPoint marker = ClickPoint(Node("Finishing"), TRowCtl::iOnComp);
    // DoClick returning false means the painter did not handle the click on the marker.
    EXPECT_FALSE(Painter()->DoClick(Tree(), marker));
    EXPECT_EQ(Item("Finishing")->Favourite, 0);
    QString hint;
    QModelIndex hinted;
    ASSERT_TRUE(Painter()->GetHintText(Tree(), marker, hint, hinted));
    EXPECT_EQ(hint, QStringLiteral("On Completion events active"));
    EXPECT_EQ(hinted, Node("Finishing"));

    ASSERT_TRUE(Painter()->DoClick(Tree(), ClickPoint(Node("Finishing"), TRowCtl::iFavourite)));
    // The favourite image still works on this row, which shows that only the marker ignores
    // clicks.
    EXPECT_GE(Item("Finishing")->Favourite, 1);
}

TEST_F(ProjectItemFormTest, TheDeleteHintSaysTheFileIsDeletedWhenItIs)
{
    OpenForm(false);
    QString hint;
    QModelIndex hinted;
    // The hint reads AllowDelete each time it is built, so both answers come without reopening the
    // form.
    Settings.AllowDelete = true;
    ASSERT_TRUE(Painter()->GetHintText(Tree(), ClickPoint(Node("Plain"), TRowCtl::iDelete), hint, hinted));
    EXPECT_FALSE(hint.contains(QStringLiteral("remain")));
    Settings.AllowDelete = false;
    ASSERT_TRUE(Painter()->GetHintText(Tree(), ClickPoint(Node("Plain"), TRowCtl::iDelete), hint, hinted));
    EXPECT_TRUE(hint.contains(QStringLiteral("remain")));
}

TEST_F(ProjectItemFormTest, CheckImagesSetAndClearTheCheck)
{
    OpenForm(false);
    ASSERT_TRUE(Painter()->DoClick(Tree(), ClickPoint(Node("Plain"), TRowCtl::iUnchecked)));
    EXPECT_TRUE(Item("Plain")->Selected);
    // After the first click the same spot holds the checked image, which clears the check again.
    ASSERT_TRUE(Painter()->DoClick(Tree(), ClickPoint(Node("Plain"), TRowCtl::iChecked)));
    EXPECT_FALSE(Item("Plain")->Selected);
}

TEST_F(ProjectItemFormTest, GroupRowIsPaintedAndItsArrowFoldsTheGroup)
{
    OpenForm(true);
    const QModelIndex group = Form->TreeModel().index(0, 0);
    ASSERT_NE(Form->TreeModel().GroupAt(group), nullptr);
    const QImage row = RenderRow(group);
    ASSERT_EQ(row.height(), ProjectGroupRowHeight);
    // The group gradient: light at the top, darker blue at the bottom.
    EXPECT_EQ(row.pixel(2, 0), qRgb(223, 247, 255));
    EXPECT_NE(row.pixel(2, 20), qRgb(223, 247, 255));
    EXPECT_EQ(row.pixel(2, row.height() - 1), qRgb(109, 175, 248));
    ASSERT_TRUE(Tree()->isExpanded(group));
    // Folding through the arrow must change both the tree's state and the group's stored Expanded
    // flag.
    ASSERT_TRUE(Painter()->DoClick(Tree(), ClickPoint(group, TRowCtl::iGroupDown)));
    EXPECT_FALSE(Tree()->isExpanded(group));
    EXPECT_FALSE(Form->TreeModel().GroupAt(group)->Expanded);
}

// A fake run: progress messages arrive as the tab manager's callbacks leave
// them, with a status message to the project manager; the bar moves with
// the run timer and the text follows the messages.
TEST_F(ProjectItemFormTest, WhileRunningTheBarMovesAndTheTextFollowsTheProgress)
{
    OpenForm(false);
    FocusOther("Viewer");
    // A 5 ms interval makes the marquee step quickly enough for the waits below.
    Form->Runtimer.setInterval(5);
    TProjectListItem* item = Item("Plain");
    // Text bounds while idle, compared later with their position during a run.
    const QRect text = PartBounds(Node("Plain"), TRowCtl::lLastRun);
    const QImage idle = RenderRow(Node("Plain"));
    // Each call sets the item to running with a new message and posts a status message, in the
    // order the run's callbacks would.
    const auto progress = [&](const QString& Msg) {
        item->Running = true;
        item->UpdateMsg = Msg;
        PostToProjectManager(MakeMessage(WM_PROJECT_STATUS, 0, item->ID));
    };
    progress(QStringLiteral("Loading source|tables"));
    const int firstStep = Painter()->MarqueeStep();
    // Two steps past the first guarantee the bar exists and has been drawn before it is measured.
    ASSERT_TRUE(PumpRowsUntil([&] { return Painter()->MarqueeStep() >= firstStep + 2; }));
    const QRect runBar = PartBounds(Node("Plain"), TRowCtl::PG);
    const QRect runText = PartBounds(Node("Plain"), TRowCtl::lLastRun);
    const QImage first = RenderRow(Node("Plain"));
    ASSERT_TRUE(PumpRowsUntil([&] { return Painter()->MarqueeStep() >= firstStep + 5; }));
    const QImage moved = RenderRow(Node("Plain"));
    EXPECT_GT(DifferentPixels(first, moved, runBar), 10);
    // Between steps 2 and 5 the bar must change while the unchanged message's text stays exactly
    // the same.
    EXPECT_EQ(DifferentPixels(first, moved, runText), 0);
    progress(QStringLiteral("Comparing tables and their many rows"));
    PumpRowsOnce();
    const QImage later = RenderRow(Node("Plain"));
    EXPECT_GT(DifferentPixels(moved, later, runText), 10);
    // Idle, the bar is not there and the text stands lower.
    EXPECT_NE(text.top(), runText.top());
    // An idle row is white where the running bar would be, so the bar exists only while running.
    EXPECT_EQ(PixelsNotOf(idle, runBar, qRgb(255, 255, 255)), 0);
    item->Running = false;
    PostToProjectManager(MakeMessage(WM_PROJECT_STATUS, 0, item->ID));
    // When the run stops the timer must stop too; the pump keeps checking until it does.
    EXPECT_TRUE(PumpRowsUntil([&] { return !Form->Runtimer.isActive(); }));
}

class ProjectPasswordEditorTest : public ProjectItemFormTest {
protected:
    // Focuses the row and clicks its source lock.
    TProjEdPanel* OpenByLock(const char* Name, TRowCtl Lock = TRowCtl::iSrcLock)
    {
        // The row is made current before the click, as it is in the other editor tests.
        Tree()->setCurrentIndex(Node(Name));
        EXPECT_TRUE(Painter()->DoClick(Tree(), ClickPoint(Node(Name), Lock)));
        Tree()->viewport()->update();
        // The update and the wait give the editor time to be created and shown, since it appears
        // asynchronously.
        PumpRowsUntil([&] { return Painter()->EditPanel() != nullptr && Painter()->EditPanel()->isVisible(); });
        return Painter()->EditPanel();
    }

    static void Type(QLineEdit* Edit, const QString& Text)
    {
        Edit->setFocus();
        // Focus goes to the edit first, so keys sent later reach an edit that owns the focus.
        Edit->setText(Text);
    }

    static void Press(QWidget* Target, Qt::Key Key)
    {
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
        QApplication::sendEvent(Target, &press);
    }

    // The editor counts as closed only once the painter no longer holds a panel.
    bool EditorClosed() { return PumpRowsUntil([&] { return Painter()->EditPanel() == nullptr; }); }
};

TEST_F(ProjectPasswordEditorTest, AClickOnALockOpensTheEditorWithTheEditsTheRowAsksFor)
{
    OpenForm(false);
    TProjEdPanel* panel = OpenByLock("Plain");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->SourceEdit()->isVisible());
    EXPECT_TRUE(panel->TargetEdit()->isVisible());
    // The editor is as tall as the row it covers.
    EXPECT_EQ(panel->geometry().height(), Tree()->visualRect(Node("Plain")).height());
    // The source edit lies wholly left of the target position and the target edit wholly right of
    // it.
    EXPECT_LT(panel->SourceEdit()->geometry().right(), Painter()->GetTargetPos());
    EXPECT_GT(panel->TargetEdit()->geometry().left(), Painter()->GetTargetPos());
    // The row under the editor shows the password background.
    const QImage shown = Tree()->viewport()->grab().toImage();
    const QRect rowRect = Tree()->visualRect(Node("Plain"));
    EXPECT_EQ(shown.pixel(2, rowRect.bottom() - 1), qRgb(184, 226, 252));
}

TEST_F(ProjectPasswordEditorTest, ASchemaViewRowNeverShowsATargetEdit)
{
    OpenForm(false);
    TProjEdPanel* panel = OpenByLock("Viewer");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->SourceEdit()->isVisible());
    // Viewer has no target, so only the source edit is shown.
    EXPECT_FALSE(panel->TargetEdit()->isVisible());
}

TEST_F(ProjectPasswordEditorTest, EscapeCancelsAndKeepsNothing)
{
    OpenForm(false);
    TProjEdPanel* panel = OpenByLock("Plain");
    ASSERT_NE(panel, nullptr);
    Type(panel->SourceEdit(), QStringLiteral("typed"));
    Press(panel->SourceEdit(), Qt::Key_Escape);
    ASSERT_TRUE(EditorClosed());
    // Escape drops the typed text, leaves the status alone and starts no run.
    EXPECT_TRUE(Item("Plain")->SourcePassword.isEmpty());
    EXPECT_EQ(Item("Plain")->ItemStatus, psNone);
    EXPECT_TRUE(Tabs.Runs.empty());
}

// Up and Down in an edit move the tree's focus; the editor closes.
TEST_F(ProjectPasswordEditorTest, UpAndDownInAnEditMoveTheTreesFocus)
{
    OpenForm(false);
    TProjEdPanel* panel = OpenByLock("Plain");
    ASSERT_NE(panel, nullptr);
    const QModelIndex below = Tree()->indexBelow(Node("Plain"));
    ASSERT_TRUE(below.isValid());
    Press(panel->SourceEdit(), Qt::Key_Down);
    ASSERT_TRUE(EditorClosed());
    // The current index may sit on another column, so it is compared at column 0.
    EXPECT_EQ(Tree()->currentIndex().siblingAtColumn(0), below);
    EXPECT_EQ(Item("Plain")->ItemStatus, psNone);
    EXPECT_TRUE(Tabs.Runs.empty());
}

struct THeldRunCase {
    const char* Name;
    const char* Password;
    bool ByEnter;
    bool Runs;
};

class ProjectHeldRunTest : public ProjectPasswordEditorTest, public ::testing::WithParamInterface<THeldRunCase> {};

// Running a project without its passwords holds the run back and opens the
// editor; an accepted password runs it, an empty one does not.
TEST_P(ProjectHeldRunTest, AnAcceptedPasswordRunsTheHeldBackProject)
{
    OpenForm(false);
    // With the target password not asked for, only the source password holds the run back.
    Item("Viewer")->SetAskTgtPassword(false);
    Tree()->setCurrentIndex(Node("Viewer"));
    ASSERT_TRUE(Painter()->DoClick(Tree(), ClickPoint(Node("Viewer"), TRowCtl::iRun)));
    // The run is held: nothing reaches the tab manager, and the form notes that a run is wanted.
    EXPECT_TRUE(Tabs.Runs.empty());
    EXPECT_TRUE(Form->WantedToRun);
    ASSERT_TRUE(PumpRowsUntil([&] { return Painter()->EditPanel() != nullptr; }));
    TProjEdPanel* panel = Painter()->EditPanel();
    Type(panel->SourceEdit(), QString::fromLatin1(GetParam().Password));
    if (GetParam().ByEnter) {
        Press(panel->SourceEdit(), Qt::Key_Return);
    } else {
        panel->AcceptButton()->click();
    }
    ASSERT_TRUE(EditorClosed());
    // The held run is started after the editor closes, so one more pump lets it reach the tab
    // manager.
    PumpRowsOnce();
    // The typed value is stored even when it is empty; only the run depends on it being non-empty.
    EXPECT_EQ(Item("Viewer")->SourcePassword, QString::fromLatin1(GetParam().Password));
    ASSERT_EQ(Tabs.Runs.size(), GetParam().Runs ? 1U : 0U);
    if (GetParam().Runs) {
        EXPECT_EQ(Tabs.Runs.front().second, Item("Viewer"));
    }
    // The wanted run is cleared whether the run started or not.
    EXPECT_FALSE(Form->WantedToRun);
}

INSTANTIATE_TEST_SUITE_P(Answers, ProjectHeldRunTest,
                         ::testing::Values(THeldRunCase{"AcceptButton", "s3cret", false, true},
                                           THeldRunCase{"EnterKey", "s3cret", true, true},
                                           THeldRunCase{"EmptyPassword", "", false, false}),
                         [](const ::testing::TestParamInfo<THeldRunCase>& Info) {
                             return std::string(Info.param.Name);
                         });

QByteArray ReadWholeFile(const QString& FileName)
{
    QFile file(FileName);
    // A file that cannot be opened gives an empty array, which the caller's non-empty assert turns
    // into a failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The typed passwords serve the session: neither the list file nor the
// project file holds them after a save.
TEST_F(ProjectPasswordEditorTest, NoTypedPasswordReachesTheProjectFileOrTheListFile)
{
    OpenForm(false);
    TProjectListItem* item = Item("Plain");
    std::unique_ptr<TBaseProject> project;
    // A real project is created, saved and attached as the run project, so there is a project file
    // to save again and inspect.
    ASSERT_EQ(CreateProjectOfType(nullptr, ptSchemaCompare, project), ProjectOpened);
    project->SetProjectName(item->ProjectName);
    project->SetFullFileName(item->ProjectFilename);
    ASSERT_TRUE(project->SaveProject());
    item->SetRunProject(std::move(project));

    TProjEdPanel* panel = OpenByLock("Plain");
    ASSERT_NE(panel, nullptr);
    Type(panel->SourceEdit(), QStringLiteral("SrcTyped-7781"));
    Type(panel->TargetEdit(), QStringLiteral("TgtTyped-9924"));
    panel->AcceptButton()->click();
    ASSERT_TRUE(EditorClosed());
    ASSERT_EQ(item->SourcePassword, QStringLiteral("SrcTyped-7781"));
    // A run hands the typed passwords to the run's connections.
    ASSERT_TRUE(item->HasSourcePassword());
    ASSERT_TRUE(item->HasTargetPassword());
    ASSERT_TRUE(Form->SaveProjectStuff(false, true));
    ASSERT_TRUE(item->RunProject()->SaveProject());

    // Each file must exist and be non-empty, so a save that wrote nothing cannot pass by having no
    // passwords in it.
    for (const QString& file : {ListFile(), item->ProjectFilename}) {
        const QByteArray text = ReadWholeFile(file);
        ASSERT_FALSE(text.isEmpty()) << file.toStdString();
        EXPECT_FALSE(text.contains("SrcTyped-7781")) << file.toStdString();
        EXPECT_FALSE(text.contains("TgtTyped-9924")) << file.toStdString();
    }
}

} // namespace
} // namespace project_item_form_test
