#include "ui/schema/schema_compare_form.h"

#include "project/filter_list.h"
#include "schema_compare_tab_fixture.h"
#include "ui/schema/compare_info_bar_rules.h"

#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace schema_compare_info_bar_test {

using namespace compare_results_builder;
using namespace schema_compare_tab_fixture;

namespace {

// A tab whose filter hides two of its three tables when a rule is set.
class SchemaCompareInfoBarTest : public SchemaCompareTabTest {
protected:
    void SetUp() override
    {
        SchemaCompareTabTest::SetUp();
        Run({{QStringLiteral("Tables"), otTable, {osModified, osSame, osDeleted}},
             {QStringLiteral("Views"), otView, {osAdded}}});
    }

    QWidget* Bar() const { return FForm.lProject->parentWidget(); }

    void SetRule(TFilterOperator Operator, const QString& Value)
    {
        FItem->FilterList()->Clear();
        if (!Value.isEmpty()) {
            TFilterItem* item = FItem->FilterList()->Add();
            item->FilterOperator = Operator;
            item->FilterObject = fioObjectName;
            item->Value = Value;
        }
        FForm.ApplyFilter();
    }

    void Settle()
    {
        QCoreApplication::processEvents();
        FForm.SetInfoLayoutSizes();
        QCoreApplication::processEvents();
    }

    void SwitchSides()
    {
        FForm.DoneSwitch();
        Settle();
        ASSERT_TRUE(FForm.bSDirection->isVisible());
    }

    static int CentreX(const QRect& Place) { return Place.left() + Place.width() / 2; }
};

struct BarCase {
    const char* Name;
    bool Rules;
    bool Notice;
    int Height;   // the designed height of the bar's shape
    bool Note;
    bool ProjectBelow;
};

// The bar's height by what it shows, and where the note and the project
// label stand; switched cases come last, as switching reloads the tab.
TEST_F(SchemaCompareInfoBarTest, TheBarsHeightAndSecondRowFollowWhatItShows)
{
    const std::vector<BarCase> unswitched = {
        {"Plain", false, false, 25, false, false},
        {"FilteredOutsideTheNotice", true, false, 25, false, false},
        {"Notice", false, true, 38, false, false},
        {"NoticeAndFiltered", true, true, 38, true, true},
    };
    const std::vector<BarCase> switched = {
        {"Switched", false, false, 50, false, false},
        {"SwitchedAndFiltered", true, false, 50, false, false},
        {"SwitchedNoticeAndFiltered", true, true, 50, true, true},
    };
    LoadShown();
    std::map<int, int> heightOfShape;
    const auto check = [&](const BarCase& c) {
        SCOPED_TRACE(c.Name);
        SetRule(foContains, c.Rules ? QStringLiteral("tables_1") : QString());
        FForm.LockForOmComp(!c.Notice);
        Settle();
        const int height = Bar()->height();
        EXPECT_GE(height, c.Height);
        if (c.Height == CompareInfoBarOneRow) {
            // No room is kept for a second row.
            const int row = std::max(FForm.bExpandContract->height(), FForm.lProject->height());
            EXPECT_LE(height, std::max(CompareInfoBarOneRow, row + 4));
        }
        // One height for each shape, taller shapes taller.
        const auto [known, added] = heightOfShape.emplace(c.Height, height);
        EXPECT_EQ(known->second, height);
        EXPECT_EQ(FForm.lFiltered->isVisible(), c.Note);
        EXPECT_EQ(FForm.iFilter->isVisible(), c.Note);
        if (c.Note) {
            EXPECT_EQ(FForm.lFiltered->text(), QStringLiteral("3 objects filtered from results"));
            EXPECT_EQ(Bar()->width() - 1 - FForm.lFiltered->geometry().right(), 4);
            EXPECT_EQ(FForm.lFiltered->x() - FForm.iFilter->x(), 18);
            EXPECT_GT(FForm.lFiltered->y(), FForm.bExpandContract->geometry().bottom());
        }
        ASSERT_TRUE(FForm.lProject->isVisible());
        const QRect expand = FForm.bExpandContract->geometry();
        const QRect project = FForm.lProject->geometry();
        if (c.ProjectBelow) {
            EXPECT_EQ(project.left(), expand.left());
            EXPECT_GT(project.top(), expand.bottom());
        } else {
            EXPECT_GT(project.left(), expand.right());
            EXPECT_LT(project.top(), expand.bottom());
        }
    };
    for (const BarCase& c : unswitched) {
        check(c);
    }
    FForm.LockForOmComp(true);
    SwitchSides();
    for (const BarCase& c : switched) {
        check(c);
    }
    ASSERT_EQ(heightOfShape.size(), 3u);
    EXPECT_LT(heightOfShape[25], heightOfShape[38]);
    EXPECT_LT(heightOfShape[38], heightOfShape[50]);
}

// A note that tells why the filter failed shows whatever else the bar does.
TEST_F(SchemaCompareInfoBarTest, ABadPatternsNoteShowsOutsideTheNotice)
{
    LoadShown();
    Settle();
    const int plain = Bar()->height();
    SetRule(foRegEx, QStringLiteral("tables_("));
    Settle();
    EXPECT_TRUE(FForm.lFiltered->isVisible());
    EXPECT_TRUE(FForm.lFiltered->text().contains(QStringLiteral("not a valid regular expression")));
    EXPECT_GT(Bar()->height(), plain);
    // A pass that works again counts, and its note goes with the notice.
    SetRule(foContains, QStringLiteral("tables_1"));
    Settle();
    EXPECT_FALSE(FForm.lFiltered->isVisible());
    EXPECT_EQ(Bar()->height(), plain);
}

// The switched row: its direction button in the middle under the first
// row, target on its left, source on its right, each shortened to its
// half, and the warning centred between the two icons above.
TEST_F(SchemaCompareInfoBarTest, TheSwitchedRowStaysCentredAndInOrderAtEveryWidth)
{
    FItem->Source = QStringLiteral("a_server_with_a_long_name_in_the_far_datacentre:") + QString(120, u's');
    FItem->Target = QStringLiteral("another_server_with_a_long_name_next_door:") + QString(120, u't');
    LoadShown();
    SwitchSides();
    for (const int width : {1200, 978, 870}) {
        SCOPED_TRACE(width);
        FForm.resize(width, 600);
        Settle();
        const QRect button = FForm.bSDirection->geometry();
        EXPECT_LE(std::abs(CentreX(button) - Bar()->width() / 2), 2);
        const QRect sourceIcon = FForm.iSSource->geometry();
        const QRect targetIcon = FForm.iSTarget->geometry();
        const std::vector<QRect> leftToRight = {targetIcon, FForm.lSTarget->geometry(), button,
                                                FForm.lSSource->geometry(), sourceIcon};
        for (size_t at = 1; at < leftToRight.size(); ++at) {
            EXPECT_LT(leftToRight[at - 1].right(), leftToRight[at].left()) << at;
        }
        EXPECT_GE(targetIcon.left(), 4);
        EXPECT_LE(sourceIcon.right(), Bar()->width() - 4);
        const QRect warning = FForm.ISWarn->geometry().united(FForm.lWarnSwitch->geometry());
        EXPECT_LE(std::abs(CentreX(warning) - (targetIcon.left() + sourceIcon.right()) / 2), 1);
        EXPECT_LT(warning.bottom(), button.top() + button.height() / 2);
        for (QLabel* side : {FForm.lSSource, FForm.lSTarget}) {
            EXPECT_TRUE(side->text().endsWith(QChar(0x2026))) << side->text().toStdString();
        }
    }
    FForm.resize(3000, 600);
    Settle();
    EXPECT_EQ(FForm.lSSource->text(), FItem->Source);
    EXPECT_EQ(FForm.lSTarget->text(), FItem->Target);
}

// Saves the info bar at three widths, plain, with the note and switched,
// for a person to look at; run with --gtest_also_run_disabled_tests.
TEST_F(SchemaCompareInfoBarTest, DISABLED_RenderInfoBar)
{
    const QString folder = qEnvironmentVariable("SQLQRX_RENDER_DIR", QStringLiteral("/tmp"));
    LoadShown();
    const auto render = [&](const QString& Name) {
        for (const int width : {1200, 978, 870}) {
            FForm.resize(width, 500);
            Settle();
            const int bottom = Bar()->geometry().bottom() + 40;
            EXPECT_TRUE(FForm.grab(QRect(0, 0, width, bottom))
                            .save(folder + QStringLiteral("/compare_info_bar_%1_%2.png").arg(Name).arg(width)));
        }
    };
    render(QStringLiteral("plain"));
    SetRule(foContains, QStringLiteral("tables_1"));
    FForm.LockForOmComp(false);
    render(QStringLiteral("note"));
    FForm.LockForOmComp(true);
    SetRule(foContains, QString());
    SwitchSides();
    render(QStringLiteral("switched"));
    SetRule(foContains, QStringLiteral("tables_1"));
    FForm.LockForOmComp(false);
    render(QStringLiteral("switched_note"));
}

} // namespace

} // namespace schema_compare_info_bar_test
