/*
 * Checks the tree helpers that place a popup beside a view cell and decide whether a cell's text
 * is clipped. A fixture shows a two-column, five-row tree at screen position (100, 100), with both
 * columns 100 wide. Popup tests compare against the primary screen's available area, or against
 * fake monitors. Clipping tests cover tree, table and list views.
 */
#include "ui/controls/tree_routines.h"

#include "ui/controls/control_test_support.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tree_routines_test {

class TreeRoutinesTest : public ::testing::Test {
protected:
    TreeRoutinesTest() : FModel(0, 2)
    {
        for (int row = 0; row < 5; ++row) {
            FModel.appendRow({new QStandardItem(QStringLiteral("name %1").arg(row)), new QStandardItem("value")});
        }
        FTree.setModel(&FModel);
        FTree.setColumnWidth(0, 100);
        FTree.setColumnWidth(1, 100);
        FTree.setGeometry(100, 100, 250, 200);
        FTree.show();
    }

    QRect WorkArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // Rows are addressed through column 0; the popup tests pass the wanted column separately.
    QModelIndex Node(int Row) const { return FModel.index(Row, 0); }

    QStandardItemModel FModel;
    QTreeView FTree;
};

TEST_F(TreeRoutinesTest, PlacesPopupAtTheCell)
{
    // The popup's top-left lands on the global top-left of row 2, column 1, and the requested size
    // is kept.
    const QRect popup = PlacePopupNearNode(FTree, Node(2), 1, QRect(0, 0, 80, 60));
    const QRect cell = FTree.visualRect(FModel.index(2, 1));
    EXPECT_EQ(popup.topLeft(), FTree.viewport()->mapToGlobal(cell.topLeft()));
    EXPECT_EQ(popup.size(), QSize(80, 60));
}

TEST_F(TreeRoutinesTest, KeepsPopupInsideTheWorkArea)
{
    const QRect work = WorkArea();
    // Placed near the bottom-right of the work area, a 200 x 150 popup is pulled back so it ends 5
    // pixels inside the right edge and 10 inside the bottom.
    FTree.move(work.right() - 120, work.bottom() - 60);
    const QRect popup = PlacePopupNearNode(FTree, Node(0), 0, QRect(0, 0, 200, 150));
    EXPECT_EQ(popup.top(), work.y() + work.height() - 150 - 10);
    EXPECT_EQ(popup.left(), work.x() + work.width() - 200 - 5);
}

TEST_F(TreeRoutinesTest, NeverPlacesPopupAboveOrLeftOfFive)
{
    const QRect work = WorkArea();
    // A popup larger than the work area ends at the absolute point (5, 5).
    const QRect popup = PlacePopupNearNode(FTree, Node(0), 0, QRect(0, 0, work.width() + 50, work.height() + 50));
    EXPECT_EQ(popup.topLeft(), QPoint(5, 5));
}

TEST_F(TreeRoutinesTest, KeepsPopupOnTheMonitorNearestTheView)
{
    const QPoint origin = FTree.viewport()->mapToGlobal(QPoint(0, 0));
    // The view's corner lies on the second monitor, whose work area ends
    // 40 pixels below it.
    const QRect work(origin.x() - 100, origin.y() - 100, 800, 140);
    // Two fake monitors: one far to the left, and one that holds the view, with a work area only
    // 140 high. The 80-high popup is clamped against the second one, 10 above its bottom.
    const TFakeMonitors monitors({{QRect(-2000, 0, 1000, 1000), QRect(-2000, 0, 1000, 1000)}, {work, work}});
    const QRect popup = PlacePopupNearNode(FTree, Node(0), 0, QRect(0, 0, 100, 80));
    EXPECT_EQ(popup.top(), work.y() + work.height() - 80 - 10);
}

TEST_F(TreeRoutinesTest, TellsWhetherCellTextIsClipped)
{
    EXPECT_FALSE(IsTreeCellTextClipped(FTree, Node(1), 0, "short"));
    EXPECT_TRUE(IsTreeCellTextClipped(FTree, Node(1), 0, QString(60, u'W')));
    // The margin of 11 pixels counts against the cell.
    const int width = FTree.visualRect(Node(1)).width();
    const QString fits = "i";
    // Text is clipped when its advance exceeds the cell width less 11.
    EXPECT_EQ(IsTreeCellTextClipped(FTree, Node(1), 0, fits),
              FTree.fontMetrics().horizontalAdvance(fits) > width - 11);
}

// Table cells use the same rule, here for column 1, 100 wide.
TEST(IsTreeCellTextClipped, GridCellsAreMeasuredLikeTreeCells)
{
    QStandardItemModel model(1, 2);
    QTableView grid;
    grid.setModel(&model);
    grid.setColumnWidth(1, 100);
    EXPECT_FALSE(IsTreeCellTextClipped(grid, model.index(0, 0), 1, "short"));
    EXPECT_TRUE(IsTreeCellTextClipped(grid, model.index(0, 0), 1, QString(60, u'W')));
}

// Views that are neither trees nor tables always report clipped, even for one character.
TEST(IsTreeCellTextClipped, OtherViewsAlwaysNeedTheHint)
{
    QStandardItemModel model(1, 1);
    QListView list;
    list.setModel(&model);
    EXPECT_TRUE(IsTreeCellTextClipped(list, model.index(0, 0), 0, "x"));
}

}  // namespace tree_routines_test
