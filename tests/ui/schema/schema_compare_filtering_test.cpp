/*
 * Tests how the schema compare tab filters, searches and keeps the focus over compare results that
 * the fixture builds. Each test builds results with Run or RunWithSchema, adds name rules to the
 * item's filter list through Rule, and then loads the tab shown or starts a pass with ApplyFilter
 * or PostApplyFilter. Rules have to be in the list before the load or pass that should use them. A
 * posted pass only runs once the test calls processEvents. A row counts as hidden when the grid's
 * model has no row for it at all; a collapsed group does not make its rows hidden.
 */
#include "ui/schema/schema_compare_form.h"

#include "model/mysql/mysql_schema.h"
#include "project/filter_list.h"
#include "schema_compare_tab_fixture.h"
#include "ui/schema/compare_item.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <limits>

namespace schema_compare_filtering_test {

using namespace compare_results_builder;
using namespace schema_compare_tab_fixture;

namespace {

// A tab whose project has a MySQL source schema, so that rows have kind
// texts, and whose item's filter list the test fills.
class SchemaCompareFilteringTest : public SchemaCompareTabTest {
protected:
    // Unlike the fixture's Run, this sets a MySQL source schema so the model can produce kind
    // texts; the project is moved into the item, so the test keeps no pointer to it.
    void RunWithSchema(const std::vector<TGroupSpec>& Groups)
    {
        auto project = std::make_unique<TSchemaCompareProject>();
        project->SetSourceType(QStringLiteral("TMySQLConnection"));
        project->SetTargetType(QStringLiteral("TMySQLConnection"));
        project->CreateOptions();
        project->SetSourceSchema(new TMySQLSchema(), false);
        project->SetCompareResults(BuildResults(Groups));
        FItem->SetRunProject(std::move(project));
    }

    // Appends a rule that matches on object name. It returns a reference so a test can change
    // Value later and run another pass, as the focus test does.
    TFilterItem& Rule(TFilterOperator Operator, const QString& Value)
    {
        TFilterItem* item = FItem->FilterList()->Add();
        item->FilterOperator = Operator;
        item->FilterObject = fioObjectName;
        item->Value = Value;
        return *item;
    }

    // Hidden: the grid's model has no row for it.
    bool Hidden(const QString& Name) const { return !FForm.Model()->RecordIndex(Row(Name)).isValid(); }

    // When SourceName is empty the target name stands in, so a row with an object on only one side
    // still counts under its kind.
    static QString NameOf(const TResult& Row) { return !Row.SourceName.isEmpty() ? Row.SourceName : Row.TargetName; }

    // The hidden result rows of the kind Kind: its records less the rows
    // the grid's model shows, in one walk of each.
    int HiddenCount(const QString& Kind) const
    {
        // Starts from the number of the kind's rows in the form's full result list; the loops
        // below subtract each one the model still shows.
        int hidden = 0;
        for (const auto& row : FForm.Rows().ResultList()) {
            hidden += NameOf(*row).startsWith(Kind) ? 1 : 0;
        }
        const TCompareResultsModel* model = FForm.Model();
        // Walks the root and each top-level row, so both a flat model and a grouped one are
        // covered. The null check below skips indexes that carry no result record.
        std::vector<QModelIndex> parents = {QModelIndex()};
        for (int g = 0; g < model->rowCount(); ++g) {
            parents.push_back(model->index(g, 0));
        }
        for (const QModelIndex& parent : parents) {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                const TResult* row = model->NodeRecord(model->index(r, 0, parent));
                hidden -= row && NameOf(*row).startsWith(Kind) ? 1 : 0;
            }
        }
        return hidden;
    }

    QString FocusedName() const
    {
        const TResult* row = FForm.Model()->NodeRecord(FForm.Grid()->currentIndex());
        return row ? row->SourceName : QString();
    }
};

TEST_F(SchemaCompareFilteringTest, TheLoadFiltersTheRowsAndSaysHowMany)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified, osSame, osDeleted}},
         {QStringLiteral("Views"), otView, {osModified, osAdded}}});
    // The rule is lower case yet keeps Tables_1, so matching ignores case. The default action
    // hides every row that does not match: 2 of the 3 tables and both views, 4 in all.
    Rule(foContains, QStringLiteral("tables_1"));
    LoadShown();
    EXPECT_FALSE(Hidden(QStringLiteral("Tables_1")));
    EXPECT_EQ(HiddenCount(QStringLiteral("Tables")), 2);
    EXPECT_EQ(HiddenCount(QStringLiteral("Views")), 2);
    EXPECT_EQ(FForm.TotalFiltered(), 4);
    EXPECT_EQ(FForm.lFiltered->text(), "4 objects filtered from results");
    EXPECT_EQ(FForm.FilterImage(), 26);
    // The first visible row takes the focus.
    EXPECT_EQ(FocusedName(), "Tables_1");
}

TEST_F(SchemaCompareFilteringTest, ABadPatternShowsWhyAndHidesNothing)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified, osModified}}});
    // The unclosed group makes the pattern invalid; the pass then hides no row and puts the reason
    // in the note instead of a count.
    Rule(foRegEx, QStringLiteral("tables_("));
    LoadShown();
    EXPECT_EQ(HiddenCount(QStringLiteral("Tables")), 0);
    EXPECT_TRUE(FForm.lFiltered->text().contains(QStringLiteral("not a valid regular expression")));
}

TEST_F(SchemaCompareFilteringTest, CancelStopsAVisiblePassAndLeavesTheRowsItDidNotReach)
{
    // Every one of the 5000 names contains "tables_", so an exclude pass that reaches every row
    // hides all of them.
    Run({{QStringLiteral("Tables"), otTable, std::vector<TObjectStatus>(5000, osModified)}});
    LoadShown();
    ASSERT_EQ(HiddenCount(QStringLiteral("Tables")), 0);
    Rule(foContains, QStringLiteral("tables_"));
    FItem->FilterList()->FilterAction = faExclude;
    // A row budget of 64 and an unbounded time budget make each chunk end after exactly 64 rows,
    // so the cancel lands at a known point.
    FForm.FilterChunkRows = 64;
    FForm.FilterChunkMs = std::numeric_limits<int>::max();
    FForm.PostApplyFilter();
    // Heard at the pass's first return to the event loop.
    QMetaObject::invokeMethod(FForm.bApplyFilter, "click", Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(HiddenCount(QStringLiteral("Tables")), 64);
    EXPECT_FALSE(FForm.IsFiltering());
    EXPECT_TRUE(FForm.bApplyFilter->isHidden());
    EXPECT_FALSE(FForm.bFilter->isHidden());
    // A pass that is not cancelled reaches every row.
    FForm.PostApplyFilter();
    QCoreApplication::processEvents();
    EXPECT_EQ(HiddenCount(QStringLiteral("Tables")), 5000);
    EXPECT_EQ(FForm.lFiltered->text(), "Everything has been filtered out");
}

TEST_F(SchemaCompareFilteringTest, SearchingVisitsOnlyVisibleRowsAndBackwardsStartsAtTheEnd)
{
    // A flat layout puts all four rows in one list, which makes the wrap-around order easy to
    // read.
    FList.SysLayout()->CompareLayoutsList()->GetProjectLayout(FItem->ID)->GroupStyle = gsNone;
    Run({{QStringLiteral("Tables"), otTable, {osModified, osModified, osModified, osModified}}});
    Rule(foContains, QStringLiteral("tables_3"));
    LoadShown();
    FItem->FilterList()->FilterAction = faExclude;
    FForm.ApplyFilter();
    ASSERT_TRUE(Hidden(QStringLiteral("Tables_3")));
    FForm.Grid()->setCurrentIndex(IndexOf(QStringLiteral("Tables_0"), 0));
    FForm.eFind->setText(QStringLiteral("tables"));
    // With false the search runs backwards from Tables_0, wraps to the end and lands on Tables_2,
    // because Tables_3 is hidden; true then runs forwards, wrapping to Tables_0 and then Tables_1.
    FForm.FindNext(false);
    EXPECT_EQ(FocusedName(), "Tables_2");
    FForm.FindNext(true);
    EXPECT_EQ(FocusedName(), "Tables_0");
    FForm.FindNext(true);
    EXPECT_EQ(FocusedName(), "Tables_1");
    // A search text of only spaces finds nothing.
    EXPECT_FALSE(FForm.FindText(QStringLiteral("   "), 0));
}

TEST_F(SchemaCompareFilteringTest, TheFilterManagersKindRequestFocusesTheFirstRowOfThatKind)
{
    RunWithSchema({{QStringLiteral("Tables"), otTable, {osModified, osModified}},
                   {QStringLiteral("Views"), otView, {osModified, osSame}}});
    LoadShown();
    ASSERT_EQ(FocusedName(), "Tables_0");
    QString kind = FForm.Model()->KindText()(otView);
    ASSERT_FALSE(kind.isEmpty());
    // The message's last argument is the address of the kind text. sendEvent delivers it at once,
    // so the local string outlives its use.
    TWindowMessageEvent request(MakeMessage(WM_FOCUS_OBJECT_TYPE, 0, reinterpret_cast<qintptr>(&kind)));
    QCoreApplication::sendEvent(&FForm, &request);
    EXPECT_EQ(FocusedName(), "Views_0");
    QString unknown = QStringLiteral("Sequence");
    // A kind that no row has leaves the focus where it was.
    TWindowMessageEvent none(MakeMessage(WM_FOCUS_OBJECT_TYPE, 0, reinterpret_cast<qintptr>(&unknown)));
    QCoreApplication::sendEvent(&FForm, &none);
    EXPECT_EQ(FocusedName(), "Views_0");
}

TEST_F(SchemaCompareFilteringTest, ACounterHidesItsKindOfRowAndShowsThemAgain)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified, osAdded, osAdded, osSame}}});
    LoadShown();
    // Of the statuses modified, added, added and same, this counter's click hides the two added
    // rows, Tables_1 and Tables_2; a second click shows them again.
    FForm.iDelete->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(FForm.iDelete->isChecked());
    EXPECT_TRUE(Hidden(QStringLiteral("Tables_1")));
    EXPECT_TRUE(Hidden(QStringLiteral("Tables_2")));
    EXPECT_EQ(HiddenCount(QStringLiteral("Tables")), 2);
    FForm.iDelete->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(FForm.iDelete->isChecked());
    EXPECT_EQ(HiddenCount(QStringLiteral("Tables")), 0);
}

TEST_F(SchemaCompareFilteringTest, TheSearchBoxAppliesItsTextAsAFilterAndItsClearButtonRestoresFirst)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified, osModified, osModified}}});
    LoadShown();
    FForm.eFind->setText(QStringLiteral("tables_2"));
    // Pressing return applies the box text as a rule, so only Tables_2 of the three rows stays and
    // 2 are hidden.
    QMetaObject::invokeMethod(FForm.eFind, "returnPressed");
    QCoreApplication::processEvents();
    EXPECT_EQ(HiddenCount(QStringLiteral("Tables")), 2);
    ASSERT_TRUE(FForm.aClearFilter->isVisible());
    // The first click gives the box its applied text back; the next removes
    // the rule.
    FForm.eFind->setText(QStringLiteral("tab"));
    FForm.aClearFilter->trigger();
    EXPECT_EQ(FForm.eFind->text(), "tables_2");
    EXPECT_EQ(HiddenCount(QStringLiteral("Tables")), 2);
    FForm.aClearFilter->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(FForm.eFind->text().isEmpty());
    EXPECT_FALSE(FForm.aClearFilter->isVisible());
    EXPECT_EQ(HiddenCount(QStringLiteral("Tables")), 0);
}

TEST_F(SchemaCompareFilteringTest, AVisiblePassKeepsTheFocusAndSelectionOnTheRowsThatRemain)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified, osModified, osModified, osModified, osModified}}});
    LoadShown();
    Highlight({QStringLiteral("Tables_1"), QStringLiteral("Tables_2"), QStringLiteral("Tables_3")});
    // NoUpdate moves the current row to Tables_3 without changing the three-row selection.
    FForm.Grid()->selectionModel()->setCurrentIndex(IndexOf(QStringLiteral("Tables_3"), 0),
                                                    QItemSelectionModel::NoUpdate);
    // The reference is kept so the second pass below can retarget the same rule.
    TFilterItem& rule = Rule(foContains, QStringLiteral("tables_2"));
    FItem->FilterList()->FilterAction = faExclude;
    FForm.PostApplyFilter();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Hidden(QStringLiteral("Tables_2")));
    EXPECT_EQ(FocusedName(), "Tables_3");
    QStringList selected;
    for (const QModelIndex& index : FForm.Grid()->selectionModel()->selectedRows()) {
        selected.append(FForm.Model()->NodeRecord(index)->SourceName);
    }
    selected.sort();
    EXPECT_EQ(selected, (QStringList{QStringLiteral("Tables_1"), QStringLiteral("Tables_3")}));
    // The group's header counts the rows the pass hid.
    const QModelIndex tables = FForm.Model()->index(0, 0);
    // Five rows less the hidden Tables_2 leave 4 in the group.
    EXPECT_EQ(FForm.Model()->rowCount(tables), 4);
    ASSERT_NE(FForm.CompareItem(), nullptr);
    FForm.CompareItem()->SetGroupPanel(FForm.Model()->GroupOfNode(tables), FForm.Grid(), tables);
    EXPECT_TRUE(FForm.CompareItem()->lGroupName->text().contains(QStringLiteral("Filtered 1 object")))
        << FForm.CompareItem()->lGroupName->text().toStdString();
    // The focused row filtered out: the first row that shows takes the focus.
    rule.Value = QStringLiteral("tables_3");
    FForm.PostApplyFilter();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Hidden(QStringLiteral("Tables_3")));
    EXPECT_FALSE(Hidden(QStringLiteral("Tables_2")));
    EXPECT_EQ(FocusedName(), "Tables_0");
}

// Records the texts the filter note paints.
class TPaintedTexts : public QObject {
public:
    explicit TPaintedTexts(QLabel* Label)
        : FLabel(Label)
    {
        Label->installEventFilter(this);
    }
    QStringList Texts;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == FLabel && Event->type() == QEvent::Paint) {
            Texts.append(FLabel->text());
        }
        // Returning false lets the label paint as usual.
        return false;
    }

private:
    QLabel* FLabel;
};

TEST_F(SchemaCompareFilteringTest, TheLoadSaysItIsPreparingFiltersWhileItsPassRuns)
{
    Run({{QStringLiteral("Tables"), otTable, {osModified, osSame, osDeleted}}});
    Rule(foContains, QStringLiteral("tables_1"));
    FForm.show();
    FForm.Pending(false);
    // The constructor installs the filter, so even a const recorder watches the label.
    const TPaintedTexts painted(FForm.lFiltered);
    FForm.Load();
    EXPECT_TRUE(painted.Texts.contains(QStringLiteral("Preparing any filters...")))
        << painted.Texts.join(u'|').toStdString();
    // Of Tables_0, Tables_1 and Tables_2 only Tables_1 matches, so 2 are counted; the grid's
    // updates must be on again once the pass ends.
    EXPECT_EQ(FForm.lFiltered->text(), "2 objects filtered from results");
    EXPECT_TRUE(FForm.Grid()->updatesEnabled());
    // Without rules the note goes once the pass is done.
    FItem->FilterList()->Clear();
    FForm.Load();
    EXPECT_TRUE(FForm.lFiltered->text().isEmpty());
    EXPECT_TRUE(FForm.lFiltered->isHidden());
}

} // namespace

} // namespace schema_compare_filtering_test
