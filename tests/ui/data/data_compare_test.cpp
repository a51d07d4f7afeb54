/*
 * Checks the data compare results list: the count and option cells, choosing row kinds by click,
 * key, buttons and header pictures, the totals and count-button filters, find, sorting, the row
 * view of the focused pair, and the pending state. DataCompareListTest builds on the run fixture.
 * Its AddPair gives every pair an owner, and its helpers read the rows through Form.Model() and
 * act on vtResults through indexes, keys or mouse positions. Pairs are added before LoadForm,
 * which builds the model from them. Rows are looked up by source name every time, because loading
 * and sorting change their order.
 */
#include "ui/data/data_compare.h"

#include "data_compare_run_fixture.h"
#include "datacompare/data_script_test_project.h"
#include "datacompare/dc_index_records.h"
#include "datacompare/dc_test_support.h"
#include "model/base_list.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/filter_list.h"
#include "project/project_list_item.h"
#include "ui/controls/control_test_support.h"
#include "ui/data/data_cmp.h"
#include "ui/data/data_cmp_model.h"
#include "ui/data/data_compare_cells.h"
#include "ui/data/data_compare_delegate.h"
#include "ui/data/data_compare_model.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace data_compare_test {

using namespace DataCompareCells;

// The tab over a project whose pairs the tests add: plain results, or with
// result files (AddPairWithRows) when the row view must show them.
class DataCompareListTest : public data_compare_run_fixture::DataCompareRunTest {
protected:
    // Sets the source and target owner to the same value. The counts default to zero, so one call
    // with only a name adds a pair that has no rows of any kind.
    TDC_Result* AddPair(const QString& Owner, const QString& Name, qint64 InSource = 0, qint64 Different = 0,
                        qint64 InTarget = 0, qint64 Identical = 0)
    {
        TDC_Result* added = DataCompareRunTest::AddPair(Name, InSource, Different, InTarget, Identical);
        added->SrcOwner = added->TgtOwner = Owner;
        return added;
    }

    // A linear search by source name that returns -1 when no row has that name.
    int RowOf(const QString& Name) const
    {
        for (int row = 0; row < Form.Model()->rowCount(); ++row) {
            if (Form.Model()->Result(row)->SrcName == Name) {
                return row;
            }
        }
        return -1;
    }

    QModelIndex Cell(const QString& Name, int Column) const { return Form.Model()->index(RowOf(Name), Column); }

    // Returns the source name of the pair at the tree's current index, or an empty string when no
    // pair is current.
    QString FocusedName() const
    {
        const TDC_Result* result = Form.CurrentResult(Form.vtResults->currentIndex());
        return result ? result->SrcName : QString();
    }

    // Skips rows the tree hides, which is how the count-button filters show up.
    QStringList VisibleNames() const
    {
        QStringList names;
        for (int row = 0; row < Form.Model()->rowCount(); ++row) {
            if (!Form.vtResults->isRowHidden(row, {})) {
                names << Form.Model()->Result(row)->SrcName;
            }
        }
        return names;
    }

    // Lists rows in model order and includes hidden rows, so it shows the effect of sorting on its
    // own.
    QStringList NamesInOrder() const
    {
        QStringList names;
        for (int row = 0; row < Form.Model()->rowCount(); ++row) {
            names << Form.Model()->Result(row)->SrcName;
        }
        return names;
    }

    // Makes the row current and also its only selected row.
    void Focus(const QString& Name)
    {
        Form.vtResults->selectionModel()->setCurrentIndex(
            Cell(Name, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // The row view of the focused pair, once the focus timer has shown it.
    TfDataCmp* WaitForRowView()
    {
        // Tries up to 100 rounds of 5 ms, about half a second, until a row view exists and the
        // focus timer is no longer running. It can still return null.
        for (int i = 0; i < 100 && (!Form.CD() || Form.FocusTimer()->isActive()); ++i) {
            QThread::msleep(5);
            QApplication::processEvents();
        }
        return Form.CD();
    }

    void Key(QWidget* Target, int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, KeyCode, Modifiers);
        QApplication::sendEvent(Target, &press);
        // Qt keeps the modifiers of a sent key as held.
        QKeyEvent reset(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
        QApplication::sendEvent(Target, &reset);
    }

    // X is measured from the cell's left edge at its vertical middle, and both a press and a
    // release are sent.
    void ClickCell(const QModelIndex& Node, int X)
    {
        const QRect rect = Form.vtResults->visualRect(Node);
        const QPoint at(rect.left() + X, rect.center().y());
        SendMouse(*Form.vtResults->viewport(), QEvent::MouseButtonPress, at);
        SendMouse(*Form.vtResults->viewport(), QEvent::MouseButtonRelease, at);
    }

};

// The count cells of one pair: its rows of the kind, how many are chosen
// and the kind's flag give text, picture and hint.
TEST_F(DataCompareListTest, CountCellsShowChosenRowsWithPictureAndHint)
{
    // Text reads "chosen (count)" unless all rows are chosen or the count is zero, and Hint spells
    // the same pair out: 3 of 10 gives "3 (10)" and "3 out of possible 10", while 10 of 10 gives
    // just "10". Picture is checked as the number CountPicture returns.
    struct TCase {
        int Column;
        qint64 Count;
        qint64 Chosen;
        bool Flag;
        QString Text;
        int Picture;
        QString Hint;
    };
    const std::vector<TCase> cases{
        {colInSource, 10, 3, true, QStringLiteral("3 (10)"), 54, QStringLiteral("3 out of possible 10")},
        {colInSource, 10, 10, true, QStringLiteral("10"), 6, QStringLiteral("10")},
        {colInSource, 10, 0, false, QStringLiteral("0 (10)"), 5, QStringLiteral("0 out of possible 10")},
        {colDifferent, 0, 0, true, QStringLiteral("0"), 7, QStringLiteral("0")},
        {colInTarget, 0, 0, false, QStringLiteral("0"), 7, QStringLiteral("0")},
        {colDifferent, 7, 2, false, QStringLiteral("2 (7)"), 54, QStringLiteral("2 out of possible 7")},
        {colInTarget, 4, 4, true, QStringLiteral("4"), 6, QStringLiteral("4")},
    };
    std::vector<TDC_Result*> pairs;
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        // Each pair puts Count into the one column under test and zero everywhere else, and is
        // named T0, T1 and so on after its case index.
        pairs.push_back(AddPair(QStringLiteral("dbo"), QStringLiteral("T%1").arg(i), c.Column == colInSource ? c.Count : 0,
                                c.Column == colDifferent ? c.Count : 0, c.Column == colInTarget ? c.Count : 0));
    }
    LoadForm();
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        TDC_Result& result = *pairs[i];
        // The flag and the chosen total are set after LoadForm, so the load's initial choice
        // cannot overwrite them.
        switch (c.Column) {
        case colInSource: result.SetInSourceSel(c.Flag); result.InSrcTotal = c.Chosen; break;
        case colDifferent: result.SetDiffSel(c.Flag); result.DiffSelTotal = c.Chosen; break;
        default: result.SetInTargetSel(c.Flag); result.InTgtTotal = c.Chosen; break;
        }
        const QModelIndex cell = Cell(result.SrcName, c.Column);
        SCOPED_TRACE(i);
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), c.Text);
        EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), c.Hint);
        EXPECT_EQ(CountPicture(CountCell(result, c.Column)), c.Picture);
    }
}

TEST_F(DataCompareListTest, InitialSelectionFlagsClearTheirKinds)
{
    // From the table: flag 2 clears all three kinds, flag 3 clears In Source, flag 4 clears In
    // Target, flag 5 clears Different, and flags set together combine their effects.
    struct TCase {
        std::vector<int> Flags;
        bool InSource;
        bool Different;
        bool InTarget;
    };
    const std::vector<TCase> cases{
        {{}, true, true, true},          {{2}, false, false, false}, {{3}, false, true, true},
        {{4}, true, true, false},        {{5}, true, false, true},   {{3, 4}, false, true, false},
    };
    TDC_Result* pair = AddPair(QStringLiteral("dbo"), QStringLiteral("T"), 5, 6, 7);
    for (const TCase& c : cases) {
        // Every flag from 1 to 5 is either set or cleared, so nothing carries over from the
        // previous case.
        for (int flag = 1; flag <= 5; ++flag) {
            Data()->SetSelectionFlag(flag, std::find(c.Flags.begin(), c.Flags.end(), flag) != c.Flags.end());
        }
        // All three kinds are cleared first, so a true after LoadForm shows that the load chose
        // that kind.
        pair->SetInSourceSel(false);
        pair->SetDiffSel(false);
        pair->SetInTargetSel(false);
        LoadForm();
        SCOPED_TRACE(c.Flags.empty() ? 0 : c.Flags.front());
        EXPECT_EQ(pair->InSourceSel(), c.InSource);
        EXPECT_EQ(pair->DiffSel(), c.Different);
        EXPECT_EQ(pair->InTargetSel(), c.InTarget);
        // A chosen In Source kind counts all 5 of its rows, and a cleared one counts none.
        EXPECT_EQ(pair->InSrcTotal, c.InSource ? 5 : 0);
    }
}

// Each option picture flips its own bit when clicked; the gap between two
// pictures flips none.
TEST_F(DataCompareListTest, ClickOnAnOptionPictureFlipsThatBitOnly)
{
    TDC_Result* pair = AddPair(QStringLiteral("dbo"), QStringLiteral("T"), 1);
    LoadForm();
    ShowForm();
    struct TCase {
        int X;
        TDC_ScriptOptions Expected;
    };
    // The pictures repeat every pitch pixels from OptionLeft. OptionLeft + k * pitch + 8 lands
    // inside picture k, and OptionLeft + OptionSize + 2 lands in the gap after picture 0.
    const int pitch = OptionSize + OptionSpacing;
    // The steps add dcsoNoFK, then dcsoNoTrigger, miss in the gap, and add dcsoNoIndexCon. The
    // last click hits picture 0 again and clears only dcsoNoFK.
    const std::vector<TCase> cases{
        {OptionLeft + 8, dcsoNoFK},
        {OptionLeft + pitch + 8, TDC_ScriptOptions(dcsoNoFK) | dcsoNoTrigger},
        {OptionLeft + OptionSize + 2, TDC_ScriptOptions(dcsoNoFK) | dcsoNoTrigger},
        {OptionLeft + 2 * pitch + 8, TDC_ScriptOptions(dcsoNoFK) | dcsoNoTrigger | dcsoNoIndexCon},
        {OptionLeft + 8, TDC_ScriptOptions(dcsoNoTrigger) | dcsoNoIndexCon},
    };
    for (const TCase& c : cases) {
        ClickCell(Cell(QStringLiteral("T"), colOptions), c.X);
        EXPECT_EQ(pair->Options, c.Expected) << "x " << c.X;
    }
    // The pictures and hints follow the bits.
    EXPECT_EQ(OptionPicture(0, OptionSet(*pair, 0)), 0);
    EXPECT_EQ(OptionPicture(2, OptionSet(*pair, 2)), 5);
    EXPECT_EQ(OptionHint(1, true), QStringLiteral("DML Triggers are disabled prior to update\r\nClick to keep Triggers active"));
    EXPECT_EQ(OptionHint(0, false), QStringLiteral("Foreign keys remain unchanged\r\nClick to disable FKs"));
}

TEST_F(DataCompareListTest, ClickOnACountCellFlipsTheKindOfEverySelectedPair)
{
    // A, B and D each have In Source rows; C has rows of no kind.
    TDC_Result* a = AddPair(QStringLiteral("dbo"), QStringLiteral("A"), 4);
    TDC_Result* b = AddPair(QStringLiteral("dbo"), QStringLiteral("B"), 2);
    TDC_Result* empty = AddPair(QStringLiteral("dbo"), QStringLiteral("C"));
    TDC_Result* other = AddPair(QStringLiteral("dbo"), QStringLiteral("D"), 3);
    LoadForm();
    ShowForm();
    QItemSelectionModel* selection = Form.vtResults->selectionModel();
    selection->clearSelection();
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        selection->select(Cell(name, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    const QRect rect = Form.vtResults->visualRect(Cell(QStringLiteral("A"), colInSource));
    // Only a release is sent, and that is enough to flip the kind in A, B and C, the selected
    // rows. D is not selected.
    SendMouse(*Form.vtResults->viewport(), QEvent::MouseButtonRelease, rect.center());
    EXPECT_FALSE(a->InSourceSel());
    EXPECT_FALSE(b->InSourceSel());
    // Clearing a kind also sets its chosen total to zero.
    EXPECT_EQ(b->InSrcTotal, 0);
    // No rows of the kind: nothing to choose.
    EXPECT_TRUE(empty->InSourceSel());
    EXPECT_TRUE(other->InSourceSel());
    EXPECT_TRUE(a->DiffSel());
}

TEST_F(DataCompareListTest, SpaceFlipsEveryKindOfTheSelectedVisiblePairs)
{
    // A has In Source and Different rows; B has In Source and In Target rows. Space clears only
    // the kinds that have rows.
    TDC_Result* a = AddPair(QStringLiteral("dbo"), QStringLiteral("A"), 4, 1, 0);
    TDC_Result* b = AddPair(QStringLiteral("dbo"), QStringLiteral("B"), 2, 0, 3);
    LoadForm();
    ShowForm();
    Form.vtResults->selectAll();
    Key(Form.vtResults, Qt::Key_Space);
    EXPECT_FALSE(a->InSourceSel());
    EXPECT_FALSE(a->DiffSel());
    EXPECT_TRUE(a->InTargetSel());   // no such rows
    EXPECT_FALSE(b->InSourceSel());
    EXPECT_TRUE(b->DiffSel());
    EXPECT_FALSE(b->InTargetSel());
}

TEST_F(DataCompareListTest, SelectAllNoneAndTheHeaderPicturesChooseKindsOfEveryPair)
{
    TDC_Result* a = AddPair(QStringLiteral("dbo"), QStringLiteral("A"), 4, 1, 2);
    TDC_Result* b = AddPair(QStringLiteral("dbo"), QStringLiteral("B"), 2, 5, 3);
    LoadForm();
    Form.bDeselectAll->click();
    for (const TDC_Result* pair : {a, b}) {
        EXPECT_FALSE(pair->InSourceSel() || pair->DiffSel() || pair->InTargetSel());
    }
    // The choose-all picture of "In Target", then of "Different".
    Form.HeaderReleased(colInTarget, 5);
    Form.HeaderReleased(colDifferent, 8);
    for (const TDC_Result* pair : {a, b}) {
        EXPECT_FALSE(pair->InSourceSel());
        EXPECT_TRUE(pair->DiffSel());
        EXPECT_TRUE(pair->InTargetSel());
    }
    // The choose-none picture of "Different".
    Form.HeaderReleased(colDifferent, 25);
    EXPECT_FALSE(a->DiffSel());
    EXPECT_TRUE(a->InTargetSel());
    Form.bSelectAll->click();
    EXPECT_TRUE(b->InSourceSel() && b->DiffSel() && b->InTargetSel());
    // Select All sets the chosen total back to the full count, 5 differing rows for B.
    EXPECT_EQ(b->DiffSelTotal, 5);
}

// While a data script is generated nothing the user does changes a choice.
TEST_F(DataCompareListTest, WhileScriptingTheChoicesAreReadOnly)
{
    TDC_Result* a = AddPair(QStringLiteral("dbo"), QStringLiteral("A"), 4, 1, 2);
    LoadForm();
    ShowForm();
    // Set directly; DoSync turns on this same flag when it asks for a script.
    Form.ScriptingActive = true;
    Form.vtResults->selectAll();
    ClickCell(Cell(QStringLiteral("A"), colInSource), 40);
    ClickCell(Cell(QStringLiteral("A"), colOptions), OptionLeft + 8);
    Key(Form.vtResults, Qt::Key_Space);
    Form.bDeselectAll->click();
    Form.HeaderReleased(colDifferent, 25);
    EXPECT_TRUE(a->InSourceSel() && a->DiffSel() && a->InTargetSel());
    EXPECT_EQ(a->Options, TDC_ScriptOptions());
    // At least one refusal must be noted, and every note raised gives the same text.
    ASSERT_FALSE(Notes.isEmpty());
    for (const QString& note : Notes) {
        EXPECT_EQ(note, QStringLiteral("While generating the script the results are read-only"));
    }
}

TEST_F(DataCompareListTest, TotalsAndCountButtons)
{
    // Totals: 4 pairs; TotalDiffs sums In Source, Different and In Target rows, 2 + 3 + 1 = 6;
    // TotSame sums identical rows, 1 + 4 + 5 = 10.
    AddPair(QStringLiteral("dbo"), QStringLiteral("A"), 2, 0, 0, 1);
    AddPair(QStringLiteral("dbo"), QStringLiteral("B"), 0, 3, 1, 4);
    AddPair(QStringLiteral("dbo"), QStringLiteral("C"), 0, 0, 0, 5);
    AddPair(QStringLiteral("dbo"), QStringLiteral("D"));
    LoadForm();
    EXPECT_EQ(Form.Total, 4);
    EXPECT_EQ(Form.TotalDiffs, 6);
    EXPECT_EQ(Form.TotSame, 10);
    // Each caption is a space followed by the number of pairs with rows of that kind, and each
    // hint is the number of rows. iSum covers A and B, the pairs with any difference, and their 2
    // + 3 + 1 = 6 rows.
    const std::vector<std::tuple<QToolButton*, QString, QString>> buttons{
        {Form.iAdded, QStringLiteral(" 1"), QStringLiteral("Rows: 2")},
        {Form.iDiff, QStringLiteral(" 1"), QStringLiteral("Rows: 3")},
        {Form.iDelete, QStringLiteral(" 1"), QStringLiteral("Rows: 1")},
        {Form.iSum, QStringLiteral(" 2"), QStringLiteral("Rows: 6")},
    };
    for (const auto& [button, caption, hint] : buttons) {
        EXPECT_EQ(button->text(), caption) << button->objectName().toStdString();
        EXPECT_EQ(button->toolTip(), hint) << button->objectName().toStdString();
    }
}

TEST_F(DataCompareListTest, CountButtonsFilterPairsAndKeepTheirStateInTheFilterList)
{
    AddPair(QStringLiteral("dbo"), QStringLiteral("A"), 2);
    AddPair(QStringLiteral("dbo"), QStringLiteral("B"), 0, 3);
    AddPair(QStringLiteral("dbo"), QStringLiteral("C"), 0, 0, 0, 5);
    AddPair(QStringLiteral("dbo"), QStringLiteral("D"));
    LoadForm();
    ShowForm();
    // iSum hides C and D, which have no differences. The choice is kept as result filter 4 of one
    // filter list marked Persist.
    Form.iSum->click();
    EXPECT_EQ(VisibleNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(Form.TotalFiltered(), 2);
    EXPECT_EQ(Form.lFilter->text(), QStringLiteral("2 objects filtered from results"));
    ASSERT_EQ(Item.DataFilterList()->Count(), 1);
    EXPECT_TRUE(Item.DataFilterList()->GetItem(0)->GetResultFilter(4));
    EXPECT_TRUE(Item.DataFilterList()->Persist);

    Form.iSum->click();
    // With iSum off and iAdded on, one pair is hidden and the focus is left on B.
    Form.iAdded->click();
    EXPECT_EQ(Form.lFilter->text(), QStringLiteral("1 object filtered from results"));
    EXPECT_EQ(FocusedName(), QStringLiteral("B"));

    // A new load reads the buttons back from the filter.
    LoadForm();
    EXPECT_TRUE(Form.iAdded->isChecked());
    EXPECT_FALSE(Form.iSum->isChecked());
    EXPECT_FALSE(VisibleNames().contains(QStringLiteral("A")));
}

TEST_F(DataCompareListTest, FilteringOutEveryPairSaysSoAndClosesTheRowView)
{
    AddPairWithRows(QStringLiteral("Rows"));
    AddPair(QStringLiteral("dbo"), QStringLiteral("Same"), 0, 0, 0, 3);
    LoadForm();
    ShowForm();
    Focus(QStringLiteral("Rows"));
    ASSERT_NE(WaitForRowView(), nullptr);
    // Together the two buttons hide both pairs.
    for (QToolButton* button : {Form.iSum, Form.iAdded}) {
        button->click();
    }
    EXPECT_TRUE(VisibleNames().isEmpty());
    EXPECT_EQ(Form.lFilter->text(), QStringLiteral("Everything has been filtered out"));
    EXPECT_TRUE(Form.lFilter->isVisible());
    // With nothing left to show, the row view is dropped.
    EXPECT_EQ(Form.CD(), nullptr);
    // Turning iAdded off again brings back the pair that has rows.
    Form.iAdded->click();
    EXPECT_EQ(VisibleNames(), QStringList{QStringLiteral("Rows")});
}

TEST_F(DataCompareListTest, FindSearchesNamesForwardsAndBackwards)
{
    AddPair(QStringLiteral("archive"), QStringLiteral("People"));
    AddPair(QStringLiteral("dbo"), QStringLiteral("Customers"));
    AddPair(QStringLiteral("dbo"), QStringLiteral("Orders"));
    AddPair(QStringLiteral("dbo"), QStringLiteral("Price(old)"));
    AddPair(QStringLiteral("sales"), QStringLiteral("OrderLines"));
    LoadForm();
    ShowForm();
    // Loaded by owner, then name.
    ASSERT_EQ(NamesInOrder(), (QStringList{QStringLiteral("People"), QStringLiteral("Customers"),
                                           QStringLiteral("Orders"), QStringLiteral("Price(old)"),
                                           QStringLiteral("OrderLines")}));
    struct TStep {
        QString Text;
        std::function<void()> Act;
        QString Focused;
    };
    // Each step sets the text and searches from the focus the previous step left. From People,
    // "^ord" finds Orders and then OrderLines; F3 wraps round to Orders; Previous wraps back to
    // OrderLines and then goes to Orders. The last step matches People by its owner.
    const std::vector<TStep> steps{
        {QStringLiteral("^ord"), [this] { Form.bNext->click(); }, QStringLiteral("Orders")},
        {QStringLiteral("^ord"), [this] { Key(Form.bFind, Qt::Key_Return); }, QStringLiteral("OrderLines")},
        {QStringLiteral("^ord"), [this] { Key(Form.vtResults, Qt::Key_F3); }, QStringLiteral("Orders")},
        {QStringLiteral("^ord"), [this] { Form.bPrevious->click(); }, QStringLiteral("OrderLines")},
        {QStringLiteral("^ord"), [this] { Form.bPrevious->click(); }, QStringLiteral("Orders")},
        // Not a pattern: the text itself.
        {QStringLiteral("("), [this] { Form.bNext->click(); }, QStringLiteral("Price(old)")},
        {QStringLiteral("archive"), [this] { Form.bNext->click(); }, QStringLiteral("People")},
    };
    Focus(QStringLiteral("People"));
    for (const TStep& step : steps) {
        Form.bFind->setText(step.Text);
        step.Act();
        EXPECT_EQ(FocusedName(), step.Focused) << step.Text.toStdString();
    }
    EXPECT_TRUE(Form.bFindClear->isVisible());
}

TEST_F(DataCompareListTest, FindWithIgnoreSchemaNameSkipsOwners)
{
    AddPair(QStringLiteral("archive"), QStringLiteral("People"));
    AddPair(QStringLiteral("dbo"), QStringLiteral("Customers"));
    LoadForm();
    ShowForm();
    Focus(QStringLiteral("Customers"));
    // With schema names ignored, the owner "archive" no longer matches, so the focus stays on
    // Customers.
    Form.miIgnoreSchemaName->setChecked(true);
    Form.bFind->setText(QStringLiteral("archive"));
    Form.bNext->click();
    EXPECT_EQ(FocusedName(), QStringLiteral("Customers"));
    Form.miIgnoreSchemaName->setChecked(false);
    Form.bNext->click();
    EXPECT_EQ(FocusedName(), QStringLiteral("People"));
    // Case sensitive: "PEOPLE" is not "People".
    Focus(QStringLiteral("Customers"));
    Form.miCaseSensitive->setChecked(true);
    Form.bFind->setText(QStringLiteral("PEOPLE"));
    Form.bNext->click();
    EXPECT_EQ(FocusedName(), QStringLiteral("Customers"));
}

TEST_F(DataCompareListTest, FindSkipsHiddenPairs)
{
    AddPair(QStringLiteral("dbo"), QStringLiteral("Orders"), 1);
    AddPair(QStringLiteral("dbo"), QStringLiteral("OrdersOld"));
    AddPair(QStringLiteral("dbo"), QStringLiteral("Zebra"), 1);
    LoadForm();
    ShowForm();
    // iSum hides OrdersOld, which has no differences. From Orders the search passes over it and
    // wraps back to Orders itself.
    Form.iSum->click();
    Focus(QStringLiteral("Orders"));
    Form.bFind->setText(QStringLiteral("Orders"));
    Form.bNext->click();
    EXPECT_EQ(FocusedName(), QStringLiteral("Orders"));
}

TEST_F(DataCompareListTest, HeaderSortsNamesWithoutCaseAndCountsAsNumbers)
{
    // Counts above 2^31 and 2^32 show that the Different column sorts as 64-bit numbers. Ascending
    // order is 5, 2147483649, 3000000000, 4294967296.
    AddPair(QStringLiteral("dbo"), QStringLiteral("banana"), 0, Q_INT64_C(4294967296));
    AddPair(QStringLiteral("dbo"), QStringLiteral("Apple"), 0, Q_INT64_C(2147483649));
    AddPair(QStringLiteral("dbo"), QStringLiteral("cherry"), 0, 5);
    AddPair(QStringLiteral("dbo"), QStringLiteral("Date"), 0, Q_INT64_C(3000000000));
    LoadForm();
    Form.HeaderReleased(colDifferent, 60);
    EXPECT_EQ(NamesInOrder(), (QStringList{QStringLiteral("cherry"), QStringLiteral("Apple"), QStringLiteral("Date"),
                                           QStringLiteral("banana")}));
    // A second release on the same header reverses the order.
    Form.HeaderReleased(colDifferent, 60);
    EXPECT_EQ(NamesInOrder(), (QStringList{QStringLiteral("banana"), QStringLiteral("Date"), QStringLiteral("Apple"),
                                           QStringLiteral("cherry")}));
    // The name header sorts without regard to case: Apple, banana, cherry, Date.
    Form.HeaderReleased(colSrcName, 60);
    EXPECT_EQ(NamesInOrder(), (QStringList{QStringLiteral("Apple"), QStringLiteral("banana"), QStringLiteral("cherry"),
                                           QStringLiteral("Date")}));
}

// Sorting moves the rows: the focused pair, the selection and the hidden
// pairs stay with their pairs.
TEST_F(DataCompareListTest, SortingKeepsFocusSelectionAndFilterWithTheirPairs)
{
    AddPair(QStringLiteral("dbo"), QStringLiteral("A"), 3);
    AddPair(QStringLiteral("dbo"), QStringLiteral("B"));
    AddPair(QStringLiteral("dbo"), QStringLiteral("C"), 1);
    LoadForm();
    ShowForm();
    // iSum hides B, which has no In Source rows.
    Form.iSum->click();
    Focus(QStringLiteral("A"));
    // Ascending by In Source gives B (0), C (1), A (3), and A is still the focused, selected pair
    // at its new position.
    Form.HeaderReleased(colInSource, 60);
    EXPECT_EQ(NamesInOrder(), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    EXPECT_EQ(FocusedName(), QStringLiteral("A"));
    EXPECT_EQ(VisibleNames(), (QStringList{QStringLiteral("C"), QStringLiteral("A")}));
    const QModelIndexList selected = Form.vtResults->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(Form.Model()->Result(selected.front().row())->SrcName, QStringLiteral("A"));
}

TEST_F(DataCompareListTest, FocusedPairShowsItsRowsInTheRowView)
{
    TDC_Result* first = AddPairWithRows(QStringLiteral("First"));
    TDC_Result* second = AddPairWithRows(QStringLiteral("Second"));
    LoadForm();
    ShowForm();
    // No Focus call is made before this, yet the first pair is shown once the list has loaded.
    TfDataCmp* view = WaitForRowView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CurrentResult(), first);
    Focus(QStringLiteral("Second"));
    view = WaitForRowView();
    EXPECT_EQ(view->CurrentResult(), second);
    EXPECT_EQ(view->LoadError(), QString());
    // "Different": only the different row's entries.
    Form.tabRecords->setCurrentIndex(1);
    EXPECT_EQ(view->CurPageIndex(), 1);
    QStringList names;
    for (int row = 0; row < view->Model()->rowCount(); ++row) {
        for (int column = 0; column < view->Model()->columnCount(); ++column) {
            names << view->Model()->index(row, column).data().toString();
        }
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Bob")) && names.contains(QStringLiteral("Rob"))) << names.join(u',').toStdString();
    for (const QString& other : {QStringLiteral("Ann"), QStringLiteral("Cy"), QStringLiteral("Di")}) {
        EXPECT_FALSE(names.contains(other)) << other.toStdString();
    }
}

// A count click on a pair the row view does not show leaves the shown
// pair's rows as they are.
TEST_F(DataCompareListTest, ChoosingAnotherPairsRowsLeavesTheShownRowsAlone)
{
    TDC_Result* shown = AddPairWithRows(QStringLiteral("Shown"));
    TDC_Result* other = AddPairWithRows(QStringLiteral("Other"));
    LoadForm();
    ShowForm();
    Focus(QStringLiteral("Shown"));
    TfDataCmp* view = WaitForRowView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->CurrentResult(), shown);
    // Counts the row view's rows whose first column is checked.
    const auto checkedRows = [view] {
        int checked = 0;
        for (int row = 0; row < view->Model()->rowCount(); ++row) {
            checked += view->Model()->data(view->Model()->index(row, 0), Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        return checked;
    };
    const int before = checkedRows();
    ASSERT_GT(before, 0);
    // ToggleCell flips the kind just as a click would. Other is not the pair shown, so the view's
    // checks stay as they are.
    Form.ToggleCell(Cell(QStringLiteral("Other"), colInSource), colInSource);
    EXPECT_FALSE(other->InSourceSel());
    EXPECT_EQ(checkedRows(), before);
    Form.ToggleCell(Cell(QStringLiteral("Shown"), colInSource), colInSource);
    EXPECT_FALSE(shown->InSourceSel());
    // Clearing the shown pair's In Source kind unchecks some of its rows in the view.
    EXPECT_LT(checkedRows(), before);
}

TEST_F(DataCompareListTest, LoadWithoutProjectItemThrows)
{
    // The project is set but CurPMItem is not, so Load has no project item to work on.
    Form.Project = Data();
    EXPECT_THROW(Form.Load(), std::runtime_error);
}

TEST_F(DataCompareListTest, PendingHidesTheListUntilLoad)
{
    AddPair(QStringLiteral("dbo"), QStringLiteral("A"), 1);
    Form.Project = Data();
    Form.CurPMItem = &Item;
    // Pending before any load dims the tab and hides the list.
    Form.Pending(false);
    ShowForm();
    EXPECT_TRUE(Form.IsPending());
    EXPECT_FALSE(Form.vtResults->isVisible());
    EXPECT_NE(Form.DimForm(), nullptr);
    // The count buttons wait for the results too.
    Form.iSum->setChecked(true);
    // A count button pressed now writes nothing to the filter list.
    Form.CountButtonClicked(Form.iSum);
    EXPECT_EQ(Item.DataFilterList()->Count(), 0);
    Form.Load();
    EXPECT_TRUE(Form.vtResults->isVisible());
    EXPECT_EQ(Form.DimForm(), nullptr);
    // Load rebuilds the button from the still-empty filter list, so the check made while pending
    // is dropped.
    EXPECT_FALSE(Form.iSum->isChecked());
}

} // namespace data_compare_test
