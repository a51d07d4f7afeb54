/*
 * Tests of the schema compare tab's column layout, splitter and tool bar. The fixture runs a
 * comparison over kLayoutGroups in SetUp, and each test then loads the form. Helpers send mouse
 * events to a header section or to the splitter handle, so the form reacts as it would to a user.
 * Layout() reaches the project's stored layout by ID. Tests change its fields and call SetLayout
 * to apply them, or read the fields to see what the form wrote back. The round-trip test saves the
 * layout list to a file, then builds a second project list and window from that file.
 */
#include "ui/schema/schema_compare_form.h"

#include "project/layouts.h"
#include "schema_compare_tab_fixture.h"
#include "ui/schema/compare_item.h"
#include "ui/schema/compare_layout_rules.h"
#include "ui/schema/compare_row_texts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <numeric>

namespace schema_compare_layout_test {

using namespace compare_results_builder;
using namespace schema_compare_tab_fixture;

namespace {

// Tables give one row for each of modified, same and deleted, and views give added and modified.
// The round-trip test builds its second project from this same list, so both windows show the same
// rows.
const std::vector<TGroupSpec> kLayoutGroups = {
    {QStringLiteral("Tables"), otTable, {osModified, osSame, osDeleted}},
    {QStringLiteral("Views"), otView, {osAdded, osModified}}};

// Clicks the middle of the section's header. sectionViewportPosition takes the column's current
// visual place, so after a move the click still lands on the logical column that was asked for.
void RightClickHeader(QTreeView* Grid, int Column)
{
    QHeaderView* header = Grid->header();
    // Coordinates are in the header viewport, which is also the widget the events are sent to.
    const QPoint at(header->sectionViewportPosition(Column) + header->sectionSize(Column) / 2, header->height() / 2);
    const QPointF global = header->viewport()->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &release);
}

// Drags the splitter's handle by Pixels, as the user does.
void DragSplitter(QSplitter* Splitter, int Pixels)
{
    // In QSplitter, handle 0 is never shown, so handle 1 is the handle between the first and
    // second panes.
    QSplitterHandle* handle = Splitter->handle(1);
    const QPoint from = handle->rect().center();
    // The drag is vertical only. In the tests a negative Pixels moves the handle up and shrinks
    // the grid by that many pixels.
    const QPoint to = from + QPoint(0, Pixels);
    auto send = [handle](QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons) {
        QMouseEvent event(Type, QPointF(At), handle->mapToGlobal(QPointF(At)), Qt::LeftButton, Buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
    };
    // Press, move with the left button held, then release; the handle follows the mouse only while
    // it is pressed.
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Indexed by logical column, each entry is that column's visual place. For example,
// {0,1,2,3,4,6,5} means columns 5 and 6 are shown swapped.
std::vector<int> VisualOrder(const QTreeView* Grid)
{
    std::vector<int> order;
    for (int column = 0; column < ccColumnCount; ++column) {
        order.push_back(Grid->header()->visualIndex(column));
    }
    return order;
}

// Indexed by logical column, so moving a column does not reorder these widths.
std::vector<int> Widths(const QTreeView* Grid)
{
    std::vector<int> widths;
    for (int column = 0; column < ccColumnCount; ++column) {
        widths.push_back(Grid->header()->sectionSize(column));
    }
    return widths;
}

class SchemaCompareLayoutTest : public SchemaCompareTabTest {
protected:
    void SetUp() override
    {
        SchemaCompareTabTest::SetUp();
        Run(kLayoutGroups);
    }

    // The pointer is used without a check, so a layout must already exist for the item's ID.
    TCompareLayout& Layout() { return *FList.SysLayout()->CompareLayoutsList()->GetProjectLayout(FItem->ID); }
    int ClientWidth() const { return FForm.Grid()->viewport()->width(); }
    // Loads and lets the window's pending layout work run, as the event
    // loop of the program does.
    void LoadSettled()
    {
        LoadShown();
        QCoreApplication::processEvents();
    }
};

TEST_F(SchemaCompareLayoutTest, ANewLayoutSpreadsTheColumnsOverTheGrid)
{
    LoadShown();
    // A new layout gets the even split of the viewport width with 140 as the second argument. The
    // stored-widths test passes 60, the first width it stores.
    EXPECT_EQ(Widths(FForm.Grid()), EvenCompareColumnWidths(ClientWidth(), 140));
    // The factory order puts Target Name before Target Owner.
    EXPECT_EQ(VisualOrder(FForm.Grid()), (std::vector<int>{0, 1, 2, 3, 4, 6, 5}));
    // Source Owner is right-aligned in a new layout.
    EXPECT_EQ(FForm.ColumnAlignment(ccSourceOwner), Qt::Alignment(Qt::AlignRight));
}

// Stored widths are applied only while they still fill the grid exactly.
TEST_F(SchemaCompareLayoutTest, StoredWidthsThatNoLongerFitGiveWayToEvenColumns)
{
    LoadShown();
    const int client = ClientWidth();
    ASSERT_GT(client, 1024);
    // The first six widths add up to 580, so client - 580 makes the total exactly the viewport
    // width.
    const std::vector<int> fitting = {60, 120, 200, 40, 40, 120, client - 580};
    // On a grid this wide the Type column keeps the width it was given last.
    struct Case {
        QByteArray Text;
        std::vector<int> Expected;
    };
    const std::vector<Case> cases = {
        {CompareWidthsText(fitting), fitting},
        {CompareWidthsText({60, 120, 200, 40, 40, 120, client - 500}), EvenCompareColumnWidths(client, 60)},
        {"60,120,", EvenCompareColumnWidths(client, 60)},
        {"wide,narrow,,,,,,", EvenCompareColumnWidths(client, 60)},
        {"0,0,0,0,0,0,0,", EvenCompareColumnWidths(client, 60)},
    };
    for (const Case& c : cases) {
        // Only the stored text changes here; SetLayout then applies it again.
        Layout().ColumnsWidths = c.Text;
        FForm.SetLayout();
        EXPECT_EQ(Widths(FForm.Grid()), c.Expected) << c.Text.toStdString();
    }
}

TEST_F(SchemaCompareLayoutTest, DamagedOrderAndAlignmentTextsKeepEveryColumn)
{
    // Clearing IsNew makes the form read the stored texts instead of the defaults.
    Layout().IsNew = false;
    // Every column claims place 0, yet all seven columns remain, in plain logical order.
    Layout().ColumnsOrder = "0000000";
    // The 'C' still centres Type. The unknown '?' and the missing characters give left, even for
    // Source Owner, which a new layout aligns right.
    Layout().ColumnsAlign = "C?";
    LoadShown();
    EXPECT_EQ(VisualOrder(FForm.Grid()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(FForm.ColumnAlignment(ccType), Qt::Alignment(Qt::AlignHCenter));
    EXPECT_EQ(FForm.ColumnAlignment(ccSourceOwner), Qt::Alignment(Qt::AlignLeft));
    for (int column = 0; column < ccColumnCount; ++column) {
        EXPECT_FALSE(FForm.Grid()->header()->isSectionHidden(column)) << column;
    }
}

TEST_F(SchemaCompareLayoutTest, AStoredTopHeightUnderFiftyGivesWayToSeventyPercent)
{
    LoadShown();
    // With SplitHeight cleared, TopHeight decides the top pane.
    Layout().SplitHeight = 0;
    Layout().TopHeight = 40;
    FForm.SetLayout();
    // Because 40 is under 50, the top pane takes 70% of the form height; a 600-pixel form gives
    // 420.
    EXPECT_EQ(FForm.Splitter()->sizes().front(), CompareResultsPanelHeight(40, FForm.height()));
    EXPECT_EQ(FForm.Splitter()->sizes().front(), qRound(FForm.height() * 0.7));
    Layout().SplitHeight = 0;
    Layout().TopHeight = 300;
    FForm.SetLayout();
    // A value of 50 or more is used as it is.
    EXPECT_EQ(FForm.Splitter()->sizes().front(), 300);
}

TEST_F(SchemaCompareLayoutTest, ARightClickOnAHeaderCyclesLeftCentredRight)
{
    LoadShown();
    std::string seen;
    // Type starts left-aligned and each click moves it one step, L to C to R and back to L. Four
    // clicks therefore record C, R, L, C, and Type ends centred. Each click is stored at once
    // because auto save is on.
    for (int click = 0; click < 4; ++click) {
        RightClickHeader(FForm.Grid(), ccType);
        seen += Layout().ColumnsAlign.at(ccType);
    }
    EXPECT_EQ(seen, "CRLC");
    EXPECT_EQ(FForm.ColumnAlignment(ccType), Qt::Alignment(Qt::AlignHCenter));
}

TEST_F(SchemaCompareLayoutTest, WithoutAutoSaveAHeaderClickChangesOnlyTheWindow)
{
    LoadShown();
    // This click turns auto save off, as the assertion that follows confirms.
    FForm.CompareItem()->cbAutoSave->click();
    ASSERT_FALSE(Layout().AutoSave);
    const QByteArray stored = Layout().ColumnsAlign;
    RightClickHeader(FForm.Grid(), ccType);
    EXPECT_EQ(Layout().ColumnsAlign, stored);
    EXPECT_EQ(FForm.ColumnAlignment(ccType), Qt::Alignment(Qt::AlignHCenter));
    // The Display panel's button saves whatever the box says.
    FForm.CompareItem()->bSaveLayout->click();
    // The window's centred Type reaches the stored text only through this button.
    EXPECT_EQ(Layout().ColumnsAlign.at(ccType), 'C');
}

// The default takes the columns as the user sees them, also those not
// saved yet.
TEST_F(SchemaCompareLayoutTest, SaveAsDefaultTakesTheColumnsAsShown)
{
    LoadShown();
    FForm.CompareItem()->cbAutoSave->click();
    QHeaderView* header = FForm.Grid()->header();
    // Target Owner is shown last by default and is moved here to place 0, while auto save is off.
    header->moveSection(header->visualIndex(ccTargetOwner), 0);
    FForm.CompareItem()->bMakeDefault->click();
    TCompareLayouts* layouts = FList.SysLayout()->CompareLayoutsList();
    // The default layout is kept under ID -1.
    const TCompareLayout* defaultLayout = layouts->FindLayout(-1);
    ASSERT_NE(defaultLayout, nullptr);
    // The text gives each logical column's visual place. Columns 0 to 4 shift one place right to 1
    // to 5, Target Owner (5) takes 0, and Target Name (6) takes the freed place 6.
    EXPECT_EQ(defaultLayout->ColumnsOrder, QByteArray("1234506"));
    // Making the default also rewrites the project's own layout, even with auto save off.
    EXPECT_EQ(Layout().ColumnsOrder, QByteArray("1234506"));
}

TEST_F(SchemaCompareLayoutTest, MovingTheSplitterSavesTheGridHeight)
{
    LoadSettled();
    const int before = FForm.Grid()->height();
    DragSplitter(FForm.Splitter(), -60);
    // The grid loses exactly the dragged pixels, and SplitHeight stores the grid's new height.
    EXPECT_EQ(FForm.Grid()->height(), before - 60);
    EXPECT_EQ(Layout().SplitHeight, before - 60);
}

// The layout the user made is written to the layout file and a new window
// of the project's next run shows the same.
TEST_F(SchemaCompareLayoutTest, ALayoutChangedInTheWindowComesBackFromTheFileOnTheNextRun)
{
    LoadSettled();
    QHeaderView* header = FForm.Grid()->header();
    // This moves Target Name, changes Source Name's alignment once and drags the splitter, so
    // order, alignment and height all differ from a new layout.
    header->moveSection(header->visualIndex(ccTargetName), 1);
    RightClickHeader(FForm.Grid(), ccSourceName);
    DragSplitter(FForm.Splitter(), -80);
    const std::vector<int> order = VisualOrder(FForm.Grid());
    const int gridHeight = FForm.Grid()->height();
    const std::vector<int> widths = Widths(FForm.Grid());
    FForm.close();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("SystemCfg.xml"));
    // The file lives in a temporary folder that is removed when folder goes out of scope.
    FList.SysLayout()->Save(file);

    TProjectList nextList;
    nextList.SysLayout()->Load(file);
    TProjectListItem* item = nextList.Add();
    // Reusing the ID lets the new window find the stored layout; the project is built with the
    // same results.
    item->ID = FItem->ID;
    item->ProjectName = FItem->ProjectName;
    auto project = std::make_unique<TSchemaCompareProject>();
    project->SetSourceType(QStringLiteral("TMySQLConnection"));
    project->SetTargetType(QStringLiteral("TMySQLConnection"));
    project->CreateOptions();
    project->SetCompareResults(BuildResults(kLayoutGroups));
    item->SetRunProject(std::move(project));
    TfSchemaCompare next;
    next.CurPMItem = item;
    next.resize(FForm.size());
    next.show();
    next.Pending(false);
    next.Load();
    // This lets pending layout work run, as LoadSettled does for the first window.
    QCoreApplication::processEvents();

    // IsNew stays false, which shows the layout came from the file rather than being made new.
    EXPECT_FALSE(next.CompareLayout->IsNew);
    EXPECT_EQ(VisualOrder(next.Grid()), order);
    EXPECT_EQ(next.ColumnAlignment(ccSourceName), Qt::Alignment(Qt::AlignLeft));
    // Source Owner was never touched and keeps the right alignment it got when the layout was new.
    EXPECT_EQ(next.ColumnAlignment(ccSourceOwner), Qt::Alignment(Qt::AlignRight));
    EXPECT_EQ(Widths(next.Grid()), widths);
    EXPECT_EQ(next.Grid()->height(), gridHeight);
}

// Which optional buttons are shown and at what width, the expected styles of Single Script, Alerts
// and Log, and whether Allow Drops sits under Ignore Dependencies.
struct ToolBarCase {
    bool Alerts;
    bool Log;
    int Width;
    Qt::ToolButtonStyle Single;
    Qt::ToolButtonStyle AlertsStyle;
    Qt::ToolButtonStyle LogStyle;
    bool DependStacked;
};

class SchemaCompareToolBarTest : public SchemaCompareLayoutTest, public ::testing::WithParamInterface<ToolBarCase> {};

TEST_P(SchemaCompareToolBarTest, ButtonsTakeTheLookOfTheWidthClass)
{
    const ToolBarCase& c = GetParam();
    LoadShown();
    FForm.bAlerts->setVisible(c.Alerts);
    FForm.bLog->setVisible(c.Log);
    FForm.resize(c.Width, 700);
    QCoreApplication::processEvents();
    ASSERT_EQ(FForm.width(), c.Width);
    // The sizes are set again only after the resize has settled, so they see the final width.
    FForm.SetStatusLayoutSizes();
    QCoreApplication::processEvents();
    EXPECT_EQ(FForm.bSingleScript->toolButtonStyle(), c.Single);
    if (c.Alerts) {
        EXPECT_EQ(FForm.bAlerts->toolButtonStyle(), c.AlertsStyle);
    }
    if (c.Log) {
        EXPECT_EQ(FForm.bLog->toolButtonStyle(), c.LogStyle);
    }
    const QRect depend = FForm.bIgnoreDep->geometry();
    const QRect allow = FForm.bAllowDrops->geometry();
    // Stacked means Allow Drops lies wholly below; otherwise it lies wholly to the right, so
    // exactly one of these two checks holds.
    EXPECT_EQ(allow.top() > depend.bottom(), c.DependStacked);
    EXPECT_EQ(allow.left() > depend.right(), !c.DependStacked);
}

TEST_F(SchemaCompareLayoutTest, TheSearchRowStaysWholeAndInOrderOnANarrowBar)
{
    LoadShown();
    for (const int width : {1200, 978, 870}) {
        SCOPED_TRACE(width);
        FForm.resize(width, 500);
        QCoreApplication::processEvents();
        FForm.SetStatusLayoutSizes();
        QCoreApplication::processEvents();
        // left moves to each control's right edge, so controls may share an edge pixel but not
        // overlap or go out of order.
        int left = 0;
        for (QWidget* control : std::initializer_list<QWidget*>{FForm.bRegEx, FForm.bFindOptions, FForm.eFind,
                                                                FForm.bAddFilter, FForm.bFindNext, FForm.bFindPrevious}) {
            const QRect place = control->geometry();
            EXPECT_GE(place.left(), left) << control->objectName().toStdString();
            EXPECT_LE(place.right(), control->parentWidget()->width()) << control->objectName().toStdString();
            left = place.right();
        }
        // Below 1000 pixels wide, Next shows only a down arrow.
        EXPECT_EQ(FForm.bFindNext->text(), width < 1000 ? QStringLiteral("\u2193") : QStringLiteral("Next"));
    }
}

// Filters and Display keep clear of the counters however wide these grow,
// and Cancel takes the Filters button's place while a pass runs.
TEST_F(SchemaCompareLayoutTest, FiltersAndDisplayKeepClearOfTheCountersAndCancelLiesOverFilters)
{
    LoadShown();
    // Single-digit counts, then seven-digit counts that widen the counters.
    const std::vector<std::vector<int>> counts = {{1, 2, 3, 4}, {1234567, 2345678, 3456789, 4567890}};
    for (const int width : {1200, 978, 870}) {
        for (const std::vector<int>& count : counts) {
            SCOPED_TRACE(testing::Message() << width << " " << count.front());
            FForm.resize(width, 500);
            FForm.SetStatus(count[0], count[1], count[2], count[3]);
            QCoreApplication::processEvents();
            // The lowest x of the four counters is the left edge that Filters must stay clear of.
            int leftmost = FForm.width();
            for (QToolButton* counter : {FForm.iSum, FForm.iAdded, FForm.iDiff, FForm.iDelete}) {
                leftmost = std::min(leftmost, counter->x());
            }
            const QRect filters = FForm.bFilter->geometry();
            EXPECT_LT(filters.right(), leftmost);
            EXPECT_LT(FForm.bDisplayOptions->geometry().right(), filters.left());
            // Cancel is swapped in while Filters is hidden and must take exactly Filters'
            // geometry.
            FForm.bFilter->hide();
            FForm.bApplyFilter->show();
            QCoreApplication::processEvents();
            EXPECT_EQ(FForm.bApplyFilter->geometry(), filters);
            FForm.bApplyFilter->hide();
            FForm.bFilter->show();
        }
    }
}

// A column dragged to a new place is saved at once while auto save is on;
// applying the stored order saves nothing half applied.
TEST_F(SchemaCompareLayoutTest, AMovedColumnIsSavedAtOnceUnderAutoSave)
{
    LoadSettled();
    QHeaderView* header = FForm.Grid()->header();
    header->moveSection(header->visualIndex(ccTargetName), 1);
    // Right after the move, the stored order text matches the grid's visual order.
    EXPECT_EQ(Layout().ColumnsOrder, CompareOrderText(VisualOrder(FForm.Grid())));

    Layout().ColumnsOrder = "0123456";
    Layout().ColumnsAlign = "RCLLLRC";
    // SetLayout moves the columns back to "0123456". The stored alignment still reads as written,
    // and Type is right-aligned from its 'R'.
    FForm.SetLayout();
    EXPECT_EQ(VisualOrder(FForm.Grid()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Layout().ColumnsAlign, QByteArray("RCLLLRC"));
    EXPECT_EQ(FForm.ColumnAlignment(ccType), Qt::Alignment(Qt::AlignRight));

    FForm.CompareItem()->cbAutoSave->click();
    ASSERT_FALSE(Layout().AutoSave);
    header->moveSection(header->visualIndex(ccSourceOwner), 0);
    // With auto save off, the move leaves the stored order as it was.
    EXPECT_EQ(Layout().ColumnsOrder, QByteArray("0123456"));
}

// Saves the tab at a few widths for a person to look at when
// SQLQRX_RENDER_DIR names a folder; run with --gtest_also_run_disabled_tests.
TEST_F(SchemaCompareLayoutTest, DISABLED_RenderToolBarWidths)
{
    const QString folder = qEnvironmentVariable("SQLQRX_RENDER_DIR", QStringLiteral("/tmp"));
    LoadShown();
    for (const int width : {1200, 978, 870}) {
        FForm.resize(width, 500);
        QCoreApplication::processEvents();
        FForm.SetStatusLayoutSizes();
        QCoreApplication::processEvents();
        EXPECT_TRUE(FForm.grab(QRect(0, 0, width, 120))
                        .save(folder + QStringLiteral("/compare_tool_bar_%1.png").arg(width)));
    }
}

// Large buttons put their text under the icon; compact buttons show the icon only.
constexpr auto kLarge = Qt::ToolButtonTextUnderIcon;
constexpr auto kCompact = Qt::ToolButtonIconOnly;

// At 978, Single Script stays large while Alerts and Log go compact; at 870 all are compact; at
// 1100 all are large and the dependency buttons sit side by side. In the last case neither Alerts
// nor Log is shown, so their styles are not checked.
INSTANTIATE_TEST_SUITE_P(
    Widths, SchemaCompareToolBarTest,
    ::testing::Values(ToolBarCase{true, true, 978, kLarge, kCompact, kCompact, true},
                      ToolBarCase{true, true, 870, kCompact, kCompact, kCompact, true},
                      ToolBarCase{true, true, 990, kLarge, kLarge, kCompact, true},
                      ToolBarCase{true, true, 1100, kLarge, kLarge, kLarge, false},
                      ToolBarCase{false, true, 930, kLarge, kLarge, kCompact, true},
                      ToolBarCase{false, false, 880, kCompact, kLarge, kLarge, true}));

} // namespace

} // namespace schema_compare_layout_test
