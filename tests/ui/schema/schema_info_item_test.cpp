/*
 * Tests the group-row list and the schema info panel (TfSInfoItem) by driving them as a user
 * would, through row clicks and button clicks. Callbacks such as OnFindRequest, AskExportFileName
 * and AskImportFileName take the place of dialogs, so each test sees what the widget asked for and
 * answers it. The panel fixture wires a project, a project-list item and a filter list into the
 * panel before InitFilterMgr, and the tests then check the filter list the panel writes to. When
 * SQLQRX_GRAB_DIR is set, some tests also save screenshots there.
 */
#include "ui/schema/schema_info_item.h"

#include "filter_project_fixture.h"
#include "project/filter_list.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/schema_group_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace schema_info_item_test {

namespace {

// One case: the lines given to the model, the row asked for, and the text and hidden flag expected
// for that row.
struct TRowCase {
    QStringList Lines;
    int Row;
    const char* Text;
    bool Hidden;
};

class GroupRowTextTest : public ::testing::TestWithParam<TRowCase> {};

TEST_P(GroupRowTextTest, ShowsTheHeadingAndTheObjectsWithoutTheirMark)
{
    EXPECT_EQ(TGroupRowsModel::RowText(GetParam().Lines, GetParam().Row), QString::fromUtf8(GetParam().Text));
    EXPECT_EQ(TGroupRowsModel::IsHiddenRow(GetParam().Lines, GetParam().Row), GetParam().Hidden);
}

// Traced: with three lines, the heading shows "Tables - 2", counting the two lines after it.
// "%%dbo.b" is shown without its mark and is hidden. A single line is an owner node and gets the
// "Schema: " prefix. A row past the end gives empty text and is not hidden.
INSTANTIATE_TEST_SUITE_P(
    Rows, GroupRowTextTest,
    ::testing::Values(TRowCase{{"Tables", "dbo.a", "%%dbo.b"}, 0, "Tables - 2", false},
                      TRowCase{{"Tables", "dbo.a", "%%dbo.b"}, 1, "dbo.a", false},
                      TRowCase{{"Tables", "dbo.a", "%%dbo.b"}, 2, "dbo.b", true},
                      // An Oracle owner node has no object list.
                      TRowCase{{"SHOP"}, 0, "Schema: SHOP", false},
                      // The heading is never a hidden row, whatever it starts with.
                      TRowCase{{"%%odd"}, 0, "Schema: %%odd", false},
                      TRowCase{{"Tables"}, 3, "", false}));

// Sends a press and then a release at the centre of the row's rectangle, using the viewport's
// local point and its global equivalent. sendEvent delivers both at once, so the view has handled
// the click by the time this returns.
void ClickRow(TGroupRowsView& View, int Row)
{
    const QPoint at = View.visualRect(View.model()->index(Row, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, View.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(View.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, View.viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(View.viewport(), &release);
}

// The lines are a heading, a hidden object, a visible object and another hidden object.
TEST(GroupRowsViewTest, GreysHiddenRowsAndOnlyAVisibleObjectIsAFindRequest)
{
    TGroupRowsView view;
    QStringList requests;
    view.OnFindRequest = [&requests](const QString& Text) { requests << Text; };
    view.SetLines({"Tables", "%%dbo.hidden", "dbo.shown", "%%dbo.gone"});
    view.resize(400, 300);
    // Showing the view and processing events lays it out, so visualRect returns real geometry for
    // the height checks and the clicks.
    view.show();
    QApplication::processEvents();

    const QModelIndex hidden = view.model()->index(1, 0);
    // Only hidden rows get a foreground colour; the two object rows, 2 and 3, get different
    // backgrounds.
    EXPECT_EQ(hidden.data(Qt::ForegroundRole).value<QColor>(), QColor(180, 194, 199));
    EXPECT_FALSE(view.model()->index(2, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(view.model()->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(236, 236, 236));
    EXPECT_EQ(view.model()->index(3, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    // The heading row is 45 pixels tall and object rows are 30.
    EXPECT_EQ(view.visualRect(view.model()->index(0, 0)).height(), 45);
    EXPECT_EQ(view.visualRect(hidden).height(), 30);

    // Every row is clicked, the heading and hidden rows included, yet only the visible object
    // produces a request, with its shown text.
    for (int row = 0; row < 4; ++row) {
        ClickRow(view, row);
    }
    EXPECT_EQ(requests, QStringList{QStringLiteral("dbo.shown")});

    // The screenshot is taken only when the environment variable is set and not empty.
    if (const QByteArray folder = qgetenv("SQLQRX_GRAB_DIR"); !folder.isEmpty()) {
        view.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/group_list.png"));
    }
}

// The group panel over a SQL Server project's filter list, without a view.
class InfoItemTest : public ::testing::Test {
protected:
    // The temporary folder must exist before any export path is built from it. The project name
    // contains a slash so the proposed export name can be checked.
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        FItem = FList.Add();
        FItem->ProjectName = QStringLiteral("Stock/View");
        FPanel.FProject = FProject.get();
        FPanel.CurPMItem = FItem;
        FPanel.SchemaFilter = &FFilter;
        FPanel.InitFilterMgr();
    }

    // Appends an object-name rule to FFilter and returns it; the list keeps ownership.
    TFilterItem* AddRule(const QString& Value, TFilterOperator Operator)
    {
        TFilterItem* rule = FFilter.Add();
        rule->FilterObject = fioObjectName;
        rule->FilterOperator = Operator;
        rule->Value = Value;
        return rule;
    }

    // Turns each rule into "object operator value", using the enums' numeric values, so comparing
    // two results checks all three fields of every rule in order.
    static QStringList Rules(const TFilterList& List)
    {
        QStringList rules;
        for (int i = 0; i < List.Count(); ++i) {
            const TFilterItem* rule = List.GetItem(i);
            rules << QStringLiteral("%1 %2 %3").arg(rule->FilterObject).arg(rule->FilterOperator).arg(rule->Value);
        }
        return rules;
    }

    // Members are destroyed in reverse order, so FPanel goes first while the project and filter
    // list it points to still exist.
    QTemporaryDir FFolder;
    std::unique_ptr<TSchemaCompareProject> FProject = filter_project_fixture::MakeSqlServerProject({"dbo"});
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TFilterList FFilter;
    TfSInfoItem FPanel;
};

TEST_F(InfoItemTest, AnExportReadBackGivesTheSameRulesAndACorruptFileKeepsThem)
{
    AddRule(QStringLiteral("orders"), foContains);
    AddRule(QStringLiteral("tmp_"), foStartsWith);
    FFilter.FilterAction = faInclude;
    FFilter.Persist = true;
    // Brings the header controls in line with the list before the buttons are used.
    FPanel.SetFilterHeader();
    const QStringList before = Rules(FFilter);

    QString proposed;
    const QString file = FFolder.filePath(QStringLiteral("rules.xml"));
    FPanel.AskExportFileName = [&](const QString& Proposed) {
        proposed = Proposed;
        return file;
    };
    FPanel.bSaveFilter->click();
    // From the project name "Stock/View", the suggested file name drops the slash and adds the
    // "ZVF_" prefix and the ".xml" extension.
    EXPECT_EQ(proposed, QStringLiteral("ZVF_StockView.xml"));
    // Once chosen, the path is offered again.
    FPanel.bSaveFilter->click();
    EXPECT_EQ(proposed, file);

    FPanel.bClearAll->click();
    EXPECT_EQ(FFilter.Count(), 0);
    FPanel.AskImportFileName = [&] { return file; };
    FPanel.bLoadFilter->click();
    EXPECT_EQ(Rules(FFilter), before);
    // Index 1 is the include action set before export, and the persist flag comes back checked
    // too.
    EXPECT_EQ(FPanel.cbFilterAction->currentIndex(), 1);
    EXPECT_TRUE(FPanel.cbPersist->isChecked());

    const QString corrupt = FFolder.filePath(QStringLiteral("corrupt.xml"));
    QFile broken(corrupt);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A truncated XML document; loading it must leave the rules read back earlier untouched.
    broken.write("<Filters><Item Value=\"half");
    broken.close();
    FPanel.AskImportFileName = [&] { return corrupt; };
    FPanel.bLoadFilter->click();
    EXPECT_EQ(Rules(FFilter), before);
}

// When the list is empty, a find-box filter adds one rule (return value 1), switches the action to
// include, and copies the case flag, which is true here, into GlobalCaseSensitive.
TEST_F(InfoItemTest, TheFirstFindBoxFilterOfAnEmptyListSwitchesToInclude)
{
    FFilter.FilterAction = faExclude;
    FPanel.SetFilterHeader();
    EXPECT_EQ(FPanel.cbFilterAction->currentIndex(), 0);
    EXPECT_EQ(FPanel.SetRemoteTextFilter(QStringLiteral("orders"), fioObject, true, foContains), 1);
    EXPECT_EQ(FPanel.cbFilterAction->currentIndex(), 1);
    EXPECT_EQ(FFilter.FilterAction, faInclude);
    EXPECT_TRUE(FFilter.GlobalCaseSensitive);
    EXPECT_EQ(FPanel.GetRemoteFilter(), QStringLiteral("orders"));

    ASSERT_EQ(FFilter.Count(), 1);
    // A list with rules keeps its action.
    FFilter.FilterAction = faExclude;
    // The list now has a rule, so adding another keeps the exclude action and combo index 0.
    FPanel.SetFilterHeader();
    EXPECT_EQ(FPanel.SetRemoteTextFilter(QStringLiteral("lines"), fioObject, false, foContains), 1);
    EXPECT_EQ(FFilter.FilterAction, faExclude);
    EXPECT_EQ(FPanel.cbFilterAction->currentIndex(), 0);

    // InitFilterMgr was never called on this panel, so it adds nothing and returns 0.
    TfSInfoItem withoutManager;
    withoutManager.SchemaFilter = &FFilter;
    EXPECT_EQ(withoutManager.SetRemoteTextFilter(QStringLiteral("x"), fioObject, false, foContains), 0);
}

// The case button sets case sensitivity on the whole list and clears IgnoreCase on the existing
// rule. Clear all empties the list and puts the combo back to index 0.
TEST_F(InfoItemTest, CaseAndPersistWriteTheListAndClearAllReturnsToExclude)
{
    TFilterItem* rule = AddRule(QStringLiteral("orders"), foContains);
    FFilter.FilterAction = faInclude;
    FPanel.SetFilterHeader();
    FPanel.bCase->click();
    EXPECT_TRUE(FFilter.GlobalCaseSensitive);
    EXPECT_FALSE(rule->IgnoreCase);
    FPanel.cbPersist->click();
    EXPECT_TRUE(FFilter.Persist);
    FPanel.bClearAll->click();
    EXPECT_EQ(FFilter.Count(), 0);
    EXPECT_EQ(FPanel.cbFilterAction->currentIndex(), 0);
}

// Traced: for a view of 600, the settings panel is 0.9 × 600 = 540 tall. For 2000, 0.9 × 2000
// would be 1800, so it is held at 680, and the owner list is 0.3 × 680 = 204. The filter panel
// starts at y 1 and fills down to the owner list's top.
TEST_F(InfoItemTest, TheSettingsPanelTakesNineTenthsOfTheViewUpToItsLimit)
{
    FPanel.ResizeSettings(600);
    EXPECT_EQ(FPanel.pSettings->height(), 540);
    // 0.3 of 540 is 162; the owner list sits at the bottom, the kinds above.
    EXPECT_EQ(FPanel.pOwner->height(), 162);
    EXPECT_EQ(FPanel.pOwner->y() + FPanel.pOwner->height(), FPanel.pBaseSettings->height());
    EXPECT_EQ(FPanel.pFilter->y(), 1);
    EXPECT_EQ(FPanel.pFilter->height(), FPanel.pOwner->y() - 1);
    FPanel.ResizeSettings(2000);
    EXPECT_EQ(FPanel.pSettings->height(), 680);
    EXPECT_EQ(FPanel.pOwner->height(), 204);

    if (const QByteArray folder = qgetenv("SQLQRX_GRAB_DIR"); !folder.isEmpty()) {
        FPanel.ResizeSettings(700);
        AddRule(QStringLiteral("orders"), foContains);
        FPanel.InitFilterMgr();
        FPanel.pSettings->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/schema_filter_panel.png"));
        FPanel.dpPrint->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/schema_print_panel.png"));
    }
}

} // namespace

}  // namespace schema_info_item_test
