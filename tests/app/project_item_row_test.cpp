/*
 * Checks the picture that SetProjectItem and SetProjectGroupItem build for one project or group
 * row. The tests cover which parts the row holds, their text, hints, visibility and height, and
 * which part ClickedProjectRowPart or HintedProjectRowPart finds at a point. Each test fills a
 * TProjectListItem through RowTestItem and builds a context through RowTestContext, which has a
 * fixed line height and a text measure based on character count. Parts are looked up by control
 * with Find and CentreOf. Find also returns parts that stay on the row but are hidden, so
 * visibility is checked through Visible rather than by a missing part.
 */
#include "app/project_item_row.h"

#include "project/project_list_item.h"

#include <gtest/gtest.h>

namespace project_item_row_test {
namespace {

using TRowCtl = TProjectRowControl;

// Builds a context whose zones come from SetProjectItemSizes at the same width, so part bounds
// follow the zone rules tested elsewhere; Hot decides whether the action images are shown.
TProjectRowContext RowTestContext(bool Hot, int Width = 1000)
{
    TProjectRowContext context;
    context.Sizes = SetProjectItemSizes(Width);
    context.RowWidth = Width;
    context.State.Hot = Hot;
    context.LineHeight = 12;
    // Six pixels a character at the row's font, one less per pixel smaller.
    context.TextWidth = [](const QString& Text, int Pixels) {
        // A size of zero or less means the row's own font. So "Comparing" is 54 pixels wide at 13,
        // and 200 'x' are still 600 pixels at 10, wider than the 169-pixel Action zone of a
        // 1000-pixel row.
        return static_cast<int>(Text.size()) * (Pixels > 0 ? Pixels - 7 : 6);
    };
    return context;
}

// Fills the fields the row reads, with source and target written as server:database. It returns
// the item so a test can set one more field in the same statement.
TProjectListItem& RowTestItem(TProjectListItem& Item, TProjectType Type)
{
    Item.ProjectName = QStringLiteral("Sales");
    Item.ProjectType = Type;
    Item.Source = QStringLiteral("prod:sales");
    Item.Target = QStringLiteral("dev:sales");
    Item.SetAskSrcPassword(false);
    Item.SetAskTgtPassword(false);
    return Item;
}

// Returns a point at negative coordinates when the row has no such part, so a missing part yields
// a point away from the row instead of a null dereference.
QPoint CentreOf(const TProjectRowPicture& Row, TRowCtl Control)
{
    const TProjectRowPart* part = Row.Find(Control);
    return part ? part->Bounds.center() : QPoint(-100, -100);
}

// Name becomes the test name's suffix and so must be a valid identifier; Answers says whether a
// click at the control's centre should return that same control.
struct TClickCase {
    const char* Name;
    TRowCtl Control;
    bool Answers;
};

class ProjectRowClickTest : public ::testing::TestWithParam<TClickCase> {};

// The controls with an action answer a click on them; the on-completion
// marker and the plain labels do not.
TEST_P(ProjectRowClickTest, AClickFindsTheControlWithAnAction)
{
    TProjectListItem item;
    RowTestItem(item, ptDataCompare);
    // The on-completion flag, a running data compare and a source password prompt are set, and the
    // row is hot. This lets the optional controls in the cases be on the row with the action
    // images shown.
    item.HasOnCompletion = true;
    item.DataRunning = true;
    item.SetAskSrcPassword(true);
    const TProjectRowPicture row = SetProjectItem(item, RowTestContext(true));
    const TProjectRowPart* clicked = ClickedProjectRowPart(row, CentreOf(row, GetParam().Control));
    if (GetParam().Answers) {
        ASSERT_NE(clicked, nullptr);
        EXPECT_EQ(clicked->Control, GetParam().Control);
    } else {
        EXPECT_EQ(clicked, nullptr);
    }
}

// Each case gets a test name such as
// Controls/ProjectRowClickTest.AClickFindsTheControlWithAnAction/Run, taken from its Name.
INSTANTIATE_TEST_SUITE_P(Controls, ProjectRowClickTest,
                         ::testing::Values(TClickCase{"Run", TRowCtl::iRun, true},
                                           TClickCase{"Edit", TRowCtl::iEdit, true},
                                           TClickCase{"Delete", TRowCtl::iDelete, true},
                                           TClickCase{"Favourite", TRowCtl::iFavourite, true},
                                           TClickCase{"Unchecked", TRowCtl::iUnchecked, true},
                                           TClickCase{"SourceLock", TRowCtl::iSrcLock, true},
                                           TClickCase{"Skip", TRowCtl::lPause, true},
                                           TClickCase{"OnCompletionMarker", TRowCtl::iOnComp, false},
                                           TClickCase{"Name", TRowCtl::lProject, false},
                                           TClickCase{"TypeImage", TRowCtl::iProjectType, false}),
                         [](const ::testing::TestParamInfo<TClickCase>& Info) { return std::string(Info.param.Name); });

// Hint lookup differs from click lookup: the on-completion marker, which a click passes over,
// still yields its fixed hint, and the name label's hint is the project's file path.
TEST(ProjectRowHintTest, TheMarkerAndTheImagesGiveTheirHints)
{
    TProjectListItem item;
    RowTestItem(item, ptSchemaCompare);
    item.HasOnCompletion = true;
    item.ProjectFilename = QStringLiteral("/p/Sales.rqx");
    const TProjectRowPicture row = SetProjectItem(item, RowTestContext(true));
    const TProjectRowPart* marker = HintedProjectRowPart(row, CentreOf(row, TRowCtl::iOnComp));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Hint, QStringLiteral("On Completion events active"));
    const TProjectRowPart* name = HintedProjectRowPart(row, CentreOf(row, TRowCtl::lProject));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Hint, item.ProjectFilename);
}

// On a row that is neither hot nor focused the action images are hidden, so
// a click there does nothing.
TEST(ProjectRowClickTest, ActionImagesAnswerOnlyOnTheHotOrFocusedRow)
{
    TProjectListItem item;
    RowTestItem(item, ptSchemaCompare);
    const TProjectRowPicture hot = SetProjectItem(item, RowTestContext(true));
    const TProjectRowPicture cold = SetProjectItem(item, RowTestContext(false));
    // The point is taken from the hot row because the cold row's run image may be hidden; both
    // rows come from the same item and width.
    EXPECT_EQ(ClickedProjectRowPart(cold, CentreOf(hot, TRowCtl::iRun)), nullptr);
    EXPECT_NE(ClickedProjectRowPart(hot, CentreOf(hot, TRowCtl::iRun)), nullptr);
}

TEST(ProjectRowDetailTest, AnUndefinedSourceSaysSo)
{
    TProjectListItem item;
    // A source of only a colon splits into an empty server and an empty database, each shown with
    // its own placeholder, while the target still splits into dev and sales.
    RowTestItem(item, ptSchemaCompare).Source = QStringLiteral(":");
    const TProjectRowPicture row = SetProjectItem(item, RowTestContext(false));
    EXPECT_EQ(row.Find(TRowCtl::lSourceServer)->Text, QStringLiteral("No Server Defined"));
    EXPECT_EQ(row.Find(TRowCtl::lSourceDatabase)->Text, QStringLiteral("No Database Defined"));
    EXPECT_EQ(row.Find(TRowCtl::lTargetServer)->Text, QStringLiteral("dev"));
    EXPECT_EQ(row.Find(TRowCtl::lTargetDatabase)->Text, QStringLiteral("sales"));
}

// A schema view has no target column; its source values take the room.
TEST(ProjectRowDetailTest, ASchemaViewShowsNoTargetColumn)
{
    TProjectListItem view;
    // The view asks for a target password, so the missing target lock cannot come from the prompt
    // being off.
    RowTestItem(view, ptSchemaView).SetAskTgtPassword(true);
    TProjectListItem compare;
    RowTestItem(compare, ptSchemaCompare);
    const TProjectRowPicture viewRow = SetProjectItem(view, RowTestContext(false));
    const TProjectRowPicture compareRow = SetProjectItem(compare, RowTestContext(false));
    for (TRowCtl control : {TRowCtl::iTarget, TRowCtl::iTgtLock, TRowCtl::lTargetServer, TRowCtl::lTargetDatabase,
                            TRowCtl::lTargetServerTitle}) {
        // The view lacks these parts altogether, while the compare row has them even without a
        // target prompt, since Find also returns hidden parts.
        EXPECT_EQ(viewRow.Find(control), nullptr);
        EXPECT_NE(compareRow.Find(control), nullptr);
    }
    EXPECT_GT(viewRow.Find(TRowCtl::lSourceServer)->Bounds.width(),
              compareRow.Find(TRowCtl::lSourceServer)->Bounds.width());
}

TEST(ProjectRowDetailTest, ALongLastRunTextShrinksToTenPixelsAndNoFurther)
{
    TProjectListItem item;
    // The short update message keeps the starting 13-pixel font, while the 200-character one
    // shrinks to the floor of 10.
    RowTestItem(item, ptSchemaCompare).Running = true;
    item.UpdateMsg = QStringLiteral("Comparing");
    TProjectRowPicture row = SetProjectItem(item, RowTestContext(false));
    EXPECT_EQ(row.Find(TRowCtl::lLastRun)->FontPixels, 13);
    item.UpdateMsg = QString(200, QLatin1Char('x'));
    row = SetProjectItem(item, RowTestContext(false));
    EXPECT_EQ(row.Find(TRowCtl::lLastRun)->FontPixels, 10);
    EXPECT_TRUE(row.Find(TRowCtl::PG)->Visible);
}

// A failed row shows its error line with the clear image; once the alert is
// cleared the row is short again and the line is gone.
TEST(ProjectRowDetailTest, AFailedRowShowsItsErrorLineUntilCleared)
{
    TProjectListItem item;
    // psCntFailed adds the 30-pixel error line to the 54-pixel row, and only the text before the
    // bar in AlertMsg is shown.
    RowTestItem(item, ptSchemaCompare).ItemStatus = psCntFailed;
    item.AlertMsg = QStringLiteral("Login failed|details");
    TProjectRowPicture row = SetProjectItem(item, RowTestContext(false));
    EXPECT_EQ(row.Height, 84);
    EXPECT_TRUE(row.ErrorFrame);
    EXPECT_EQ(row.Find(TRowCtl::lError)->Text, QStringLiteral("Login failed"));
    const TProjectRowPart* close = ClickedProjectRowPart(row, CentreOf(row, TRowCtl::iAlertClose));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Control, TRowCtl::iAlertClose);
    // With the status cleared, the error parts stay on the row but are hidden, and the height
    // drops back.
    item.ItemStatus = psNone;
    row = SetProjectItem(item, RowTestContext(false));
    EXPECT_EQ(row.Height, 54);
    EXPECT_FALSE(row.ErrorFrame);
    EXPECT_FALSE(row.Find(TRowCtl::lError)->Visible);
    EXPECT_FALSE(row.Find(TRowCtl::iAlertClose)->Visible);
}

TEST(ProjectRowDetailTest, TheDeleteHintFollowsAllowDelete)
{
    TProjectListItem item;
    RowTestItem(item, ptSchemaCompare);
    // The same hot item is pictured twice, once with AllowDelete as RowTestContext leaves it and
    // once set; only the first hint mentions something remaining.
    TProjectRowContext context = RowTestContext(true);
    const QString keeps = SetProjectItem(item, context).Find(TRowCtl::iDelete)->Hint;
    context.AllowDelete = true;
    const QString deletes = SetProjectItem(item, context).Find(TRowCtl::iDelete)->Hint;
    EXPECT_TRUE(keeps.contains(QStringLiteral("remain")));
    EXPECT_FALSE(deletes.contains(QStringLiteral("remain")));
}

TEST(ProjectGroupRowTest, CaptionCountsAndFocusedImages)
{
    // On an unfocused row, the group of three shows its count in the caption and the down image,
    // while the up and run images and the top line are absent.
    TProjectGroupRowInput group{QStringLiteral("Alpha"), 3, 0, true, false};
    TProjectRowContext context = RowTestContext(false);
    TProjectRowPicture row = SetProjectGroupItem(group, context);
    EXPECT_EQ(row.Height, ProjectGroupRowHeight);
    EXPECT_EQ(row.Find(TRowCtl::lGroupName)->Text, QStringLiteral("Alpha (3)"));
    EXPECT_TRUE(row.Find(TRowCtl::iGroupDown)->Visible);
    EXPECT_FALSE(row.Find(TRowCtl::iGroupUp)->Visible);
    EXPECT_FALSE(row.Find(TRowCtl::iGroupRun)->Visible);
    EXPECT_FALSE(row.TopLine.isValid());
    // With focus and the previous group expanded together, the run image and top line appear, and
    // the group name answers a click.
    context.State.Focused = true;
    group.PreviousExpanded = true;
    row = SetProjectGroupItem(group, context);
    EXPECT_TRUE(row.Find(TRowCtl::iGroupRun)->Visible);
    EXPECT_TRUE(row.TopLine.isValid());
    EXPECT_EQ(ClickedProjectRowPart(row, CentreOf(row, TRowCtl::lGroupName))->Control, TRowCtl::lGroupName);
}

} // namespace
} // namespace project_item_row_test
