/*
 * Tests the check boxes that pick rows of a comparison result, through mouse clicks, CheckClicked
 * on single or selected rows, the Select and Deselect buttons, scripting and a failed save. Each
 * test loads DataCmpMixedRows and changes the picks. It then checks the grid's Checked state and
 * the per-kind flags, states and totals on Result. After WaitForWriter it also checks the Selected
 * and ManualSelect fields the writer stored in the index file. The kinds are source-only,
 * target-only and difference rows, and the two halves of a difference always change together.
 */
#include "data_cmp_fixture.h"

#include "ui/controls/clear_panel.h"
#include "ui/data/data_cmp_delegate.h"

#include <QFile>
#include <QMouseEvent>
#include <QToolButton>

namespace data_cmp_select_test {

using namespace DataCompareIndex;
using data_cmp_fixture::DataCmpMixedRows;

class DataCmpSelectTest : public data_cmp_fixture::TDataCmpViewFixture {
protected:
    // A left click on the check box of Row as the mouse sends it.
    void ClickCheckBox(int Row)
    {
        // The box lies inside the visual rect of column 0. The press reports the left button held
        // and the release reports none, as a real click does.
        const QRect box = TDataCmpDelegate::CheckRect(View.VET()->visualRect(View.Model()->index(Row, 0)));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent mouse(type, box.center(), View.VET()->viewport()->mapToGlobal(box.center()), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(View.VET()->viewport(), &mouse);
        }
    }
};

TEST_F(DataCmpSelectTest, CheckingTheSourceHalfOfADifferenceChecksItsTargetHalf)
{
    ShowView();
    Load(DataCmpMixedRows());
    // The difference kind is turned off first, so the click turns one difference on.
    Result->SetDiffSel(false);
    ASSERT_FALSE(Checked(1));
    int recalcs = 0;
    bool tabsOnly = false;
    // The hook counts tab recalculations and reads RefreshTabsOnly during the call. It must be
    // true there and false again afterwards.
    View.OnRecalcTabs = [&](const QString&, const QString&, const QString&, const QString&) {
        ++recalcs;
        tabsOnly = View.RefreshTabsOnly;
    };
    ClickCheckBox(1);
    EXPECT_TRUE(Checked(1));
    EXPECT_TRUE(Checked(2));
    EXPECT_EQ(FocusedRow(), 1);
    // One checked pair counts once in DiffSelTotal and leaves the kind only partly selected.
    EXPECT_EQ(Result->DiffSelTotal, 1);
    EXPECT_EQ(Result->DiffSelState, TDC_Result::SomeSelected);
    EXPECT_EQ(recalcs, 1);
    EXPECT_TRUE(tabsOnly);
    EXPECT_FALSE(View.RefreshTabsOnly);
    // The other difference keeps the kind's choice.
    EXPECT_FALSE(Checked(7));
    WaitForWriter();
    for (const qint64 half : {1, 2}) {
        const TIndexData entry = EntryInFile(half);
        // Both halves are written as selected with ManualSelect 2, while entry 7 keeps 0.
        EXPECT_TRUE(entry.Selected) << half;
        EXPECT_EQ(entry.ManualSelect, 2) << half;
    }
    EXPECT_EQ(EntryInFile(7).ManualSelect, 0);
    // Unchecking the target half unchecks the pair again.
    View.CheckClicked(2);
    EXPECT_FALSE(Checked(1));
    EXPECT_EQ(Result->DiffSelTotal, 0);
}

TEST_F(DataCmpSelectTest, AClickOnASelectedRowFlipsEverySelectedRowFromTheSourceHalf)
{
    Load(DataCmpMixedRows());
    // The target half of a difference first, then a row only in the source.
    SelectRows({2, 3, 6});
    View.CheckClicked(3);
    for (const int row : {1, 2, 3, 6}) {
        EXPECT_FALSE(Checked(row)) << row;
    }
    EXPECT_TRUE(Checked(5));
    EXPECT_TRUE(Checked(7));
    EXPECT_EQ(Result->DiffSelTotal, 1);
    EXPECT_EQ(Result->InSrcTotal, 1);
    EXPECT_EQ(Result->InTgtTotal, 1);
    // Again: every selected row is checked once more.
    View.CheckClicked(6);
    for (const int row : {1, 2, 3, 6}) {
        EXPECT_TRUE(Checked(row)) << row;
    }
    EXPECT_EQ(Result->DiffSelTotal, 2);
    WaitForWriter();
    EXPECT_EQ(EntryInFile(1).ManualSelect, 2);
    EXPECT_EQ(EntryInFile(2).ManualSelect, 2);
}

TEST_F(DataCmpSelectTest, SelectAfterSingleChecksResetsOnlyItsOwnKindAtTheNextCheck)
{
    Load(DataCmpMixedRows());
    Result->SetInTargetSel(false);
    Result->SetDiffSel(false);
    // Single picks in every kind: a target row and a difference to keep,
    // a source row dropped.
    View.CheckClicked(4);
    View.CheckClicked(7);
    View.CheckClicked(3);
    ASSERT_EQ(Result->InSrcSelState, TDC_Result::SomeSelected);
    // Page 2 shows the two source-only rows.
    View.RefreshView(2);
    ASSERT_EQ(View.Model()->rowCount(), 2);
    // Select sets the source kind to all selected, with a total of 2. The earlier source pick
    // still counts as manual for kind 1 until the next check.
    View.bSelect->click();
    EXPECT_TRUE(Result->InSourceSel());
    EXPECT_EQ(Result->InSrcSelState, TDC_Result::AllSelected);
    EXPECT_EQ(Result->InSrcTotal, 2);
    EXPECT_TRUE(Result->HadManual(1));
    EXPECT_FALSE(Result->HadManual(2));
    EXPECT_TRUE(Checked(0));
    EXPECT_TRUE(Checked(1));
    // The page's second row is entry 5.
    View.CheckClicked(1);
    EXPECT_FALSE(Result->HadManual(1));
    EXPECT_EQ(Result->InSrcSelState, TDC_Result::SomeSelected);
    EXPECT_EQ(Result->InSrcTotal, 1);
    EXPECT_TRUE(Checked(0));
    EXPECT_FALSE(Checked(1));
    WaitForWriter();
    EXPECT_EQ(EntryInFile(3).ManualSelect, 0);
    EXPECT_EQ(EntryInFile(5).ManualSelect, 1);
    // The picks of the other kinds are still what the script reads.
    EXPECT_EQ(EntryInFile(4).ManualSelect, 2);
    EXPECT_TRUE(EntryInFile(4).Selected);
    EXPECT_EQ(EntryInFile(6).ManualSelect, 0);
    EXPECT_EQ(EntryInFile(7).ManualSelect, 2);
    EXPECT_EQ(EntryInFile(8).ManualSelect, 2);
    EXPECT_EQ(Result->InTgtSelState, TDC_Result::SomeSelected);
    EXPECT_EQ(Result->DiffSelState, TDC_Result::SomeSelected);
}

struct DataCmpPageKindCase {
    int Page;
    int Kind;
};

class DataCmpDeselectPageTest : public DataCmpSelectTest,
                                public ::testing::WithParamInterface<DataCmpPageKindCase> {};

TEST_P(DataCmpDeselectPageTest, DeselectClearsThePageKindAndItsMarks)
{
    Load(DataCmpMixedRows());
    // A single pick in every kind first.
    View.CheckClicked(1);
    View.CheckClicked(3);
    View.CheckClicked(4);
    View.RefreshView(GetParam().Page);
    View.bDeselect->click();
    const struct {
        int Kind;
        bool (TDC_Result::*Flag)() const;
        int TDC_Result::*State;
        qint64 TDC_Result::*Total;
        qint64 Entry;
    } kinds[] = {{1, &TDC_Result::InSourceSel, &TDC_Result::InSrcSelState, &TDC_Result::InSrcTotal, 3},
                 {2, &TDC_Result::InTargetSel, &TDC_Result::InTgtSelState, &TDC_Result::InTgtTotal, 4},
                 {3, &TDC_Result::DiffSel, &TDC_Result::DiffSelState, &TDC_Result::DiffSelTotal, 1}};
    WaitForWriter();
    for (const auto& kind : kinds) {
        // Deselect on page 0 clears every kind, and on the other pages only that page's kind. A
        // cleared kind ends with its flag false, no selection, a total of 0 and its entry's mark
        // at 0, while the others stay partly selected.
        const bool changed = GetParam().Kind == 0 || GetParam().Kind == kind.Kind;
        EXPECT_EQ((Result->*kind.Flag)(), !changed) << kind.Kind;
        EXPECT_EQ(Result->*kind.State, changed ? TDC_Result::NoneSelected : TDC_Result::SomeSelected) << kind.Kind;
        EXPECT_EQ(Result->*kind.Total == 0, changed) << kind.Kind;
        EXPECT_EQ(EntryInFile(kind.Entry).ManualSelect == 0, changed) << kind.Kind;
    }
    // Entry 0 was never picked and has no mark.
    EXPECT_EQ(EntryInFile(0).ManualSelect, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, DataCmpDeselectPageTest, ::testing::Values(
    DataCmpPageKindCase{0, 0}, DataCmpPageKindCase{1, 3}, DataCmpPageKindCase{2, 1}, DataCmpPageKindCase{3, 2}));

TEST_F(DataCmpSelectTest, NothingChangesWhileTheTabScripts)
{
    Load(DataCmpMixedRows());
    bool scripting = true;
    // While the hook returns true every change is ignored: the checks, totals and written marks
    // stay as the load left them.
    View.ScriptingActive = [&scripting] { return scripting; };
    View.CheckClicked(3);
    View.ChangeSelection(0, false);
    View.bDeselect->click();
    EXPECT_TRUE(Checked(3));
    EXPECT_TRUE(Result->InSourceSel());
    EXPECT_EQ(Result->InSrcSelState, TDC_Result::AllSelected);
    EXPECT_EQ(Result->InSrcTotal, 2);
    EXPECT_EQ(Result->DiffSelTotal, 2);
    WaitForWriter();
    EXPECT_EQ(EntryInFile(3).ManualSelect, 0);
    EXPECT_TRUE(EntryInFile(3).Selected);
    // Once the hook returns false, the same click goes through.
    scripting = false;
    View.CheckClicked(3);
    EXPECT_FALSE(Checked(3));
}

TEST_F(DataCmpSelectTest, AChoiceTheWriterCannotSaveIsReported)
{
    Load(DataCmpMixedRows());
    // The index file is gone for the writer; the view's reader still has it.
    ASSERT_TRUE(QFile::rename(Result->IndexFilename(), Result->IndexFilename() + QStringLiteral(".away")));
    View.CheckClicked(3);
    WaitForWriter();
    // The writer reports after it let go of its queue.
    QString note;
    // Polls for up to about five seconds, in 500 steps of 10 ms, for a shown note containing
    // "could not be saved".
    for (int wait = 0; wait < 500 && note.isEmpty(); ++wait) {
        QApplication::processEvents();
        for (const TClearPanel* shown : ShownNotes()) {
            if (shown->Msg().contains(QStringLiteral("could not be saved"))) {
                note = shown->Msg();
            }
        }
        QThread::msleep(10);
    }
    EXPECT_TRUE(note.contains(QStringLiteral("would not honour them"))) << note.toStdString();
    EXPECT_TRUE(note.contains(Result->IndexFilename())) << note.toStdString();
    // The indexer keeps exactly one failed write to hand over.
    EXPECT_EQ(View.Indexer()->TakeFailed().size(), 1u);
}

} // namespace data_cmp_select_test
