#include "data_compare_run_fixture.h"

#include "project/layouts.h"
#include "ui/data/data_compare_cells.h"
#include "ui/data/data_compare_layout_rules.h"

#include <QHeaderView>
#include <QSplitter>
#include <QTabBar>

#include <numeric>

namespace data_compare_layout_test {

using namespace data_compare_run_fixture;
using namespace DataCompareCells;

int Sum(const std::vector<int>& Widths)
{
    return std::accumulate(Widths.begin(), Widths.end(), 0);
}

// The name and owner columns take their parts of the width less 20 before
// any gap is shared; the spread columns then fill the list exactly.
TEST(DataCompareLayoutRules, EvenWidthsShareTheClientWidth)
{
    struct TCase {
        int Client;
        int Name;
        int Owner;
    };
    for (const TCase& c : {TCase{1300, 256, 128}, TCase{1000, 147, 78}, TCase{1221, 240, 120}, TCase{1220, 180, 96},
                           TCase{600, 87, 46}}) {
        SCOPED_TRACE(c.Client);
        const std::vector<int> base = DataCompareBaseWidths(c.Client);
        EXPECT_EQ(base, (std::vector<int>{43, c.Owner, c.Name, 65, 95, 93, 90, c.Name, c.Owner, 92}));
        const std::vector<int> even = EvenDataCompareWidths(c.Client);
        EXPECT_EQ(Sum(even), c.Client);
        // The fixed columns keep their widths whatever the gap.
        for (int column : {colType, colIdentical, colInSource, colDifferent, colInTarget, colOptions}) {
            EXPECT_EQ(even[column], base[column]) << column;
        }
    }
    // 1300: the 54 pixels left go half to each name column.
    EXPECT_EQ(EvenDataCompareWidths(1300)[colSrcName], 283);
    EXPECT_EQ(EvenDataCompareWidths(1300)[colTgtName], 283);
    // 600: 78 pixels too many come in quarters from owners and names.
    EXPECT_EQ(EvenDataCompareWidths(600)[colSrcOwner], 46 - 36);
}

// After the user resized a column, the others make the total fit; the
// resized column keeps its width.
TEST(DataCompareLayoutRules, ResizedColumnIsMadeRoomFor)
{
    const std::vector<int> fit{43, 120, 200, 65, 95, 93, 90, 200, 120, 92};   // 1118
    struct TCase {
        const char* Name;
        int Column;
        int NewWidth;
        std::vector<int> Expected;
    };
    const std::vector<TCase> cases{
        {"narrower type column: the gap to both names", colType, 33, {33, 120, 205, 65, 95, 93, 90, 205, 120, 92}},
        {"narrower source name: the gap to the target name", colSrcName, 180, {43, 120, 180, 65, 95, 93, 90, 220, 120, 92}},
        {"wider options: a quarter from owners and names", colOptions, 132, {43, 110, 190, 65, 95, 93, 90, 190, 110, 132}},
        {"wider target owner: a third from the others", colTgtOwner, 150, {43, 110, 190, 65, 95, 93, 90, 190, 150, 92}},
        {"an owner under 100: only the names give", colInSource, 135, {43, 120, 180, 65, 135, 93, 90, 210, 90, 92}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<int> widths = fit;
        if (std::string(c.Name).find("under 100") != std::string::npos) {
            widths[colTgtOwner] = 90;
            widths[colTgtName] = 230;
        }
        widths[c.Column] = c.NewWidth;
        EXPECT_EQ(RebalanceDataCompareWidths(widths, 1118, c.Column), c.Expected);
    }
}

// The list's height beside the row view follows the remembered ratio.
TEST(DataCompareLayoutRules, ListHeightFollowsTheSplitterRatio)
{
    struct TCase {
        int Results, Info, SplitterPos, Known, Expected;
    };
    for (const TCase& c : {TCase{600, 30, 0, 0, 285},      // no ratio yet: one half
                           TCase{600, 30, 114, 456, 142},  // a quarter stays a quarter
                           TCase{600, 30, 560, 570, 456},  // nearly all: 80 %
                           TCase{90, 30, 10, 60, 30}}) {   // little room: one half
        EXPECT_EQ(DataCompareListHeight(c.Results, c.Info, c.SplitterPos, c.Known), c.Expected)
            << c.Results << " " << c.SplitterPos << "/" << c.Known;
    }
}

TEST(DataCompareLayoutRules, BulkDialogFitsTheResults)
{
    EXPECT_EQ(DataCompareBulkDialogSize({1200, 800}), QSize(800, 570));
    EXPECT_EQ(DataCompareBulkDialogSize({900, 800}), QSize(729, 570));
    EXPECT_EQ(DataCompareBulkDialogSize({1200, 600}), QSize(800, 540));
}

class DataCompareLayoutTest : public DataCompareRunTest {
protected:
    void SetUp() override
    {
        DataCompareRunTest::SetUp();
        AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    }

    std::vector<int> Widths() const
    {
        std::vector<int> widths;
        for (int column = 0; column < ColumnCount; ++column) {
            widths.push_back(Form.vtResults->header()->sectionSize(column));
        }
        return widths;
    }

    int ListHeight() const { return Form.MainSplit->sizes().value(0); }

    // The texts and heights the list keeps in its layout record.
    static void CopyListLayout(const TCompareLayout& From, TCompareLayout& To)
    {
        To.ColumnsOrder = From.ColumnsOrder;
        To.ColumnsAlign = From.ColumnsAlign;
        To.ColumnsWidths = From.ColumnsWidths;
        To.TopHeight = From.TopHeight;
        To.SplitHeight = From.SplitHeight;
        To.TabsOrder = From.TabsOrder;
    }

    // Loads with Layout as the item's stored layout.
    void LoadWith(const TCompareLayout& Layout)
    {
        LoadForm();
        ShowForm();
        CopyListLayout(Layout, *Form.CompareLayout);
        Form.SetLayout();
    }
};

// The stored texts as the layout record keeps them: widths with an
// unreadable entry, heights at their limits, the row view's tab order.
TEST_F(DataCompareLayoutTest, StoredLayoutIsAppliedWithinItsLimits)
{
    TCompareLayout layout;
    layout.ColumnsOrder = "0123456789";
    layout.ColumnsWidths = "43,x,120,";
    layout.SplitHeight = 0;
    LoadWith(layout);
    EXPECT_EQ(Widths()[colType], 43);
    EXPECT_EQ(Widths()[colSrcName], 120);

    // An order text of another length leaves widths alone.
    layout.ColumnsOrder = "012345678";
    layout.ColumnsWidths = "60,60,60,60,60,60,60,60,60,60,";
    LoadWith(layout);
    EXPECT_NE(Widths()[colSrcOwner], 60);

    const int client = Form.height();
    const int info = Form.gpInfo->height();
    struct THeightCase {
        int TopHeight;
        int SplitHeight;
        int Expected;   // -1: at most the list's smallest height
    };
    // The list never goes below what it needs to show itself.
    const int smallest = std::max(Form.vtResults->minimumSizeHint().height(), 31);
    for (const THeightCase& c : {THeightCase{49, 0, static_cast<int>(std::lround(client * 0.7)) - info},
                                 THeightCase{50, 0, -1}, THeightCase{49, 30, static_cast<int>(std::lround(client * 0.7)) - info},
                                 THeightCase{49, 31, -1},
                                 THeightCase{49, static_cast<int>(client * 0.75), static_cast<int>(std::lround(client * 0.7)) - info},
                                 THeightCase{49, 300, 300}}) {
        SCOPED_TRACE(c.TopHeight * 1000 + c.SplitHeight);
        layout.TopHeight = c.TopHeight;
        layout.SplitHeight = c.SplitHeight;
        LoadWith(layout);
        if (c.Expected < 0) {
            EXPECT_LE(ListHeight(), smallest);
        } else {
            EXPECT_EQ(ListHeight(), c.Expected);
        }
    }

    layout.TabsOrder = QStringLiteral("3210");
    LoadWith(layout);
    const QStringList expected{QStringLiteral("In Target"), QStringLiteral("In Source"), QStringLiteral("Different"),
                               QStringLiteral("All Records")};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(Form.tabRecords->tabText(index), expected[index]);
    }
}

// Saving and loading again gives the columns their places, widths and
// alignments, and the row view's tabs their order.
TEST_F(DataCompareLayoutTest, SaveAndLoadReproduceTheLayout)
{
    LoadForm();
    ShowForm();
    QHeaderView* header = Form.vtResults->header();
    header->moveSection(header->visualIndex(colTgtName), 1);
    header->resizeSection(colIdentical, 80);
    Form.Model()->SetColumnAlignment(colSrcName, Qt::AlignHCenter);
    Form.Model()->SetColumnAlignment(colDifferent, Qt::AlignLeft);
    Form.tabRecords->moveTab(3, 0);
    WaitFor([this] { return Form.CD() != nullptr; });
    ASSERT_NE(Form.CD(), nullptr);
    Form.MainSplit->setSizes({250, Form.MainSplit->sizes()[0] + Form.MainSplit->sizes()[1] - 250});
    Form.SaveLayout();
    const TCompareLayout* saved = Form.CompareLayout;
    EXPECT_EQ(saved->ColumnsOrder, QByteArray("0234567189"));
    EXPECT_EQ(saved->ColumnsAlign, QByteArray("LLCRRLRLLL"));
    EXPECT_EQ(saved->SplitHeight, 250);
    const std::vector<int> widths = Widths();
    std::vector<int> places;
    for (int column = 0; column < ColumnCount; ++column) {
        places.push_back(header->visualIndex(column));
    }

    TfDataCompare other;
    other.resize(Form.size());
    other.Project = Data();
    other.CurPMItem = &Item;
    other.Load();
    other.show();
    QApplication::processEvents();
    CopyListLayout(*saved, *other.CompareLayout);
    other.SetLayout();
    for (int column = 0; column < ColumnCount; ++column) {
        EXPECT_EQ(other.vtResults->header()->visualIndex(column), places[column]) << column;
        EXPECT_EQ(other.vtResults->header()->sectionSize(column), widths[column]) << column;
        EXPECT_EQ(other.Model()->ColumnAlignment(column), Form.Model()->ColumnAlignment(column)) << column;
    }
    EXPECT_EQ(other.tabRecords->tabText(0), QStringLiteral("In Target"));
    EXPECT_EQ(other.MainSplit->sizes().value(0), 250);
}

// A column the user widens takes its room from the others, so the list
// keeps filling its width; the tab's resize keeps the splitter's ratio.
TEST_F(DataCompareLayoutTest, ResizingAColumnOrTheTabKeepsTheListFilled)
{
    LoadForm();
    ShowForm();
    QHeaderView* header = Form.vtResults->header();
    const int client = Form.vtResults->viewport()->width();
    EXPECT_EQ(Sum(Widths()), client);
    header->resizeSection(colOptions, header->sectionSize(colOptions) + 40);
    EXPECT_EQ(header->sectionSize(colOptions), 92 + 40);
    EXPECT_EQ(Sum(Widths()), client);

    const int shared = Form.MainSplit->sizes()[0] + Form.MainSplit->sizes()[1];
    Form.MainSplit->setSizes({shared / 4, shared - shared / 4});
    emit Form.MainSplit->splitterMoved(shared / 4, 1);
    EXPECT_EQ(Form.LastKnownSplitterPos(), Form.vtResults->height());
    Form.resize(1100, 900);
    QApplication::processEvents();
    const double ratio = static_cast<double>(ListHeight()) / (Form.pResults->height() - Form.gpInfo->height());
    EXPECT_NEAR(ratio, 0.25, 0.02);
    Form.resize(900, 900);
    QApplication::processEvents();
    EXPECT_EQ(Sum(Widths()), Form.vtResults->viewport()->width());
}

// A tab loaded in the background spreads its columns over the width it has
// once shown, and keeps its list at the part the layout gave it.
TEST_F(DataCompareLayoutTest, TabLoadedHiddenSpreadsItsColumnsWhenShown)
{
    Form.resize(1300, 700);
    LoadForm();
    ShowForm();
    const std::vector<int> widths = Widths();
    EXPECT_EQ(Sum(widths), Form.vtResults->viewport()->width());
    const std::vector<int> base = DataCompareBaseWidths(Form.vtResults->viewport()->width());
    EXPECT_EQ(widths[colSrcOwner], base[colSrcOwner]);
    EXPECT_EQ(widths[colTgtOwner], base[colTgtOwner]);
    // Measured while hidden, the room the bars leave may differ by a few
    // pixels from the shown one; the list keeps its part, not a half.
    EXPECT_NEAR(ListHeight(), std::lround(Form.height() * 0.7) - Form.gpInfo->height(), 10);
}

} // namespace data_compare_layout_test
