/*
 * Tests TfBulkDataExport, the dialog that exports the rows of many compared table pairs at once,
 * and the On Completion step that runs the same export without it. The dialog loads the pairs into
 * a TBulkExportModel holding one check flag per row and kind. Its walk, GetCurrentExportItem, then
 * hands out one result index and kind for each flagged kind that has rows, until it reports the
 * end. Interactive tests open the dialog through the form, which runs the walk from the event loop
 * and writes into the fixture's Out folder. The On Completion tests send the form a window message
 * and read the run log.
 */
#include "data_compare_export_fixture.h"

#include "project/oncompletion.h"
#include "ui/data/bulk_data_export.h"
#include "ui/data/bulk_export_model.h"
#include "ui/data/data_cmp.h"
#include "ui/data/data_compare_delegate.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringDecoder>
#include <QTreeView>

namespace bulk_data_export_test {

using namespace data_compare_export_fixture;
using TBulkCol = TBulkExportModel::TColumn;

class BulkDataExportTest : public TDataCompareExportFixture {
protected:
    // The bulk dialog of the tab, over its pairs, exporting into Out.
    TfBulkDataExport* OpenDialog()
    {
        Form.show();
        QApplication::processEvents();
        Form.ExportRequest(4);
        TfBulkDataExport* dialog = Form.BulkDialog();
        // The dialog may not open, so null is passed on for the test to assert.
        if (dialog) {
            // Replacing AskFolder answers the folder prompt with Out instead of asking the user.
            dialog->AskFolder = [this](const QString&) { return Out.path(); };
        }
        return dialog;
    }

    // The (result index, kind) pairs a walk of Dialog gives, to its end.
    static std::vector<std::pair<int, int>> Walk(TfBulkDataExport& Dialog)
    {
        std::vector<std::pair<int, int>> items;
        // The walk hands out items only while CurExportActive is set, and it clears the flag when
        // it ends.
        Dialog.CurExportActive = true;
        // The guard bounds the loop should the walk not end; a negative index or kind means it has
        // ended.
        for (int guard = 0; guard < 100; ++guard) {
            int index = 0;
            int kind = 0;
            int style = 0;
            Dialog.GetCurrentExportItem(index, kind, style);
            if (index < 0 || kind < 0) {
                break;
            }
            items.emplace_back(index, kind);
        }
        return items;
    }
};

// The walk visits the four columns of each pair and gives the kinds whose
// flag is set and which have rows; a pair of identical rows alone gives
// nothing once its "Export All" is cleared, and the end reports 1.
TEST_F(BulkDataExportTest, WalkGivesTheFlaggedKindsThatHaveRows)
{
    AddPair(QStringLiteral("Same"), ExportRows(3, 0, 0, 0));
    AddPair(QStringLiteral("Mixed"), ExportRows(1, 2, 1, 1));
    AddPair(QStringLiteral("Empty"), {});
    TfBulkDataExport dialog;
    std::vector<int> results;
    dialog.OnResult = [&results](QObject*, const QString&, int Result) { results.push_back(Result); };
    dialog.Load(Project.Results());
    ASSERT_EQ(dialog.Model()->rowCount(), 3);

    // Pair 0, with identical rows only, gives kind 0; the mixed pair gives kinds 1, 3, 2 and 0;
    // the empty pair gives nothing.
    EXPECT_EQ(Walk(dialog), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {1, 3}, {1, 2}, {1, 0}}));
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_FALSE(dialog.CurExportActive);

    // Loading again restarts the walk at the first pair.
    dialog.Load(Project.Results());
    dialog.Model()->SetFlag(0, TBulkCol::colExportAll, false);
    dialog.Model()->SetFlag(1, TBulkCol::colDifferent, false);
    // Clearing Export All of pair 0 drops (0,0), and clearing Different of pair 1 drops (1,3), so
    // kind 0 follows the Export All flag and kind 3 the Different flag.
    EXPECT_EQ(Walk(dialog), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 0}}));
}

TEST_F(BulkDataExportTest, OnCompletionWalkGivesEachQualifyingPairOnce)
{
    AddPair(QStringLiteral("Same"), ExportRows(3, 0, 0, 0));
    AddPair(QStringLiteral("Src"), ExportRows(0, 2, 0, 0));
    AddPair(QStringLiteral("Tgt"), ExportRows(0, 0, 2, 0));
    TfBulkDataExport dialog;
    struct TCase {
        int Style;
        std::vector<int> Pairs;
    };
    // Style 0 gives every pair, Same included; style 1 gives only the pair with source-only rows,
    // style 2 only the target-only pair, style 3 none of these, and style 5 both.
    const TCase cases[] = {{0, {0, 1, 2}}, {1, {1}}, {2, {2}}, {3, {}}, {5, {1, 2}}};
    for (const TCase& c : cases) {
        // Each style starts from a fresh Load so that the walk begins at the first pair.
        dialog.Load(Project.Results());
        std::vector<int> pairs;
        for (int guard = 0; guard < 10; ++guard) {
            int index = 0;
            int kind = 0;
            dialog.GetCurrentExportItemForOnCom(index, kind, c.Style);
            if (index < 0) {
                break;
            }
            // The kind handed out is always the style that was asked for.
            EXPECT_EQ(kind, c.Style);
            pairs.push_back(index);
        }
        EXPECT_EQ(pairs, c.Pairs) << c.Style;
    }
}

TEST_F(BulkDataExportTest, ExportWithoutAResultHandlerIsAnInternalError)
{
    AddPair(QStringLiteral("Src"), ExportRows(0, 2, 0, 0));
    TfBulkDataExport dialog;
    dialog.Load(Project.Results());
    dialog.AskFolder = [this](const QString&) { return Out.path(); };
    try {
        // Without OnResult the click throws, and the walk flag is left cleared.
        dialog.bExportClick();
        FAIL() << "no error";
    } catch (const ESqlqrxError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("Internal error - not dlg event"));
    }
    EXPECT_FALSE(dialog.CurExportActive);
}

// The pictures of a check column's header: the first 16 pixels set the
// flag on every pair, 18 to 34 clear it on every pair (also with two
// selected), the focus stays; elsewhere the header sorts.
TEST_F(BulkDataExportTest, HeaderPicturesSetAndClearAFlagOnEveryPair)
{
    for (const char* name : {"B", "c", "A"}) {
        AddPair(QString::fromLatin1(name), ExportRows(1, 1, 0, 0));
    }
    TfBulkDataExport dialog;
    dialog.Load(Project.Results());
    TBulkExportModel& model = *dialog.Model();
    const auto flags = [&model](int Column) {
        std::vector<bool> values;
        for (int row = 0; row < model.rowCount(); ++row) {
            values.push_back(model.Flag(row, Column));
        }
        return values;
    };
    // Row 1 is current and row 2 is also selected, to show that the header acts on every pair and
    // keeps the focus.
    dialog.vtExport->setCurrentIndex(model.index(1, 0));
    dialog.vtExport->selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // x = 20 falls on the clearing picture and x = 5 on the setting one; the In Target flags are
    // untouched.
    dialog.HeaderReleased(TBulkCol::colInSource, 20);
    EXPECT_EQ(flags(TBulkCol::colInSource), std::vector<bool>(3, false));
    EXPECT_EQ(flags(TBulkCol::colInTarget), std::vector<bool>(3, true));
    EXPECT_EQ(dialog.vtExport->currentIndex().row(), 1);
    dialog.HeaderReleased(TBulkCol::colInSource, 5);
    EXPECT_EQ(flags(TBulkCol::colInSource), std::vector<bool>(3, true));

    // A click on a check cell flips that pair's flag alone.
    dialog.CellClicked(model.index(1, TBulkCol::colExportAll));
    EXPECT_EQ(flags(TBulkCol::colExportAll), (std::vector<bool>{true, false, true}));

    // On the name column the release sorts by source name; A, B, c is the ascending order, and a
    // second release reverses it.
    dialog.HeaderReleased(TBulkCol::colSrcName, 50);
    const auto names = [&model] {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row) {
            list << model.Result(row)->SrcName;
        }
        return list;
    };
    EXPECT_EQ(names(), (QStringList{"A", "B", "c"}));
    // The flags go with their pairs.
    EXPECT_EQ(flags(TBulkCol::colExportAll), (std::vector<bool>{true, true, false}));
    dialog.HeaderReleased(TBulkCol::colSrcName, 50);
    EXPECT_EQ(names(), (QStringList{"c", "B", "A"}));
}

// Fixed columns of 45, 85 and four of 100 pixels; owner and name share the
// rest of the client width, also when the dialog is smaller.
TEST_F(BulkDataExportTest, ColumnsFollowTheDialogsSize)
{
    AddPair(QStringLiteral("Src"), ExportRows(0, 2, 0, 0));
    TfBulkDataExport dialog;
    dialog.Load(Project.Results());
    EXPECT_EQ(dialog.size(), QSize(800, 570));
    for (const QSize size : {QSize(800, 570), QSize(640, 400), QSize(300, 200)}) {
        dialog.resize(size);
        dialog.show();
        QApplication::processEvents();
        const QHeaderView* header = dialog.vtExport->header();
        EXPECT_EQ(header->sectionSize(TBulkCol::colType), 45);
        EXPECT_EQ(header->sectionSize(TBulkCol::colIdentical), 85);
        for (int column = TBulkCol::colInSource; column <= TBulkCol::colExportAll; ++column) {
            EXPECT_EQ(header->sectionSize(column), 100);
        }
        const int owner = header->sectionSize(TBulkCol::colSrcOwner);
        const int name = header->sectionSize(TBulkCol::colSrcName);
        // Owner and name split the remaining width and may differ by one pixel when that width is
        // odd.
        EXPECT_LE(std::abs(owner - name), 1) << size.width();
        EXPECT_GE(owner, 40);
        // Only at full size must the header fill the viewport exactly; smaller sizes keep owner
        // and name at 40 pixels or more.
        if (size.width() == 800) {
            EXPECT_EQ(header->length(), dialog.vtExport->viewport()->width());
        }
    }
}

// Export walks the pairs from the event loop into the chosen folder, then
// closes the dialog, shows the pair focused before and says it is done.
TEST_F(BulkDataExportTest, ExportWritesTheChosenKindsAndClosesTheDialog)
{
    AddPair(QStringLiteral("Mixed"), ExportRows(1, 2, 1, 1));
    AddPair(QStringLiteral("Other"), ExportRows(0, 1, 0, 0));
    LoadForm();
    Form.vtResults->setCurrentIndex(Node(QStringLiteral("Other")));
    TfBulkDataExport* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Format index 1 writes HTML files.
    dialog->cbFormat->setCurrentIndex(1);
    // With Export All off, each pair gives one file per flagged kind that has rows: Mixed gives
    // Diff, InSrc and InTgt, and Other only InSrc.
    dialog->Model()->SetFlagOfAll(TBulkCol::colExportAll, false);
    dialog->bExport->click();
    WaitForWalk();
    EXPECT_EQ(ExportedFiles(), (QStringList{"dbo_Mixed_Diff.html", "dbo_Mixed_InSrc.html", "dbo_Mixed_InTgt.html",
                                            "dbo_Other_InSrc.html"}));
    EXPECT_EQ(Form.BulkDialog(), nullptr);
    EXPECT_EQ(Notes.back(), QStringLiteral("Bulk Data Export complete"));
    // The pair focused before the dialog opened is current again and is shown in the compare view.
    EXPECT_EQ(Form.vtResults->currentIndex().row(), Node(QStringLiteral("Other")).row());
    ASSERT_NE(Form.CD(), nullptr);
    EXPECT_EQ(Form.CD()->CurrentResult()->SrcName, QStringLiteral("Other"));
}

TEST_F(BulkDataExportTest, AWalkWithNothingToExportEndsAtOnce)
{
    AddPair(QStringLiteral("Same"), ExportRows(3, 0, 0, 0));
    LoadForm();
    TfBulkDataExport* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // Pair 0 has identical rows only, so without Export All the walk gives nothing and ends on its
    // first call.
    dialog->Model()->SetFlag(0, TBulkCol::colExportAll, false);
    dialog->bExport->click();
    WaitForWalk();
    EXPECT_TRUE(ExportedFiles().isEmpty());
    EXPECT_EQ(Form.BulkDialog(), nullptr);
    EXPECT_EQ(Notes, QStringList{QStringLiteral("Bulk Data Export complete")});
}

// Pairs whose names clean to the same text, and a name with folder steps,
// each get a file of their own inside the folder.
TEST_F(BulkDataExportTest, PairsOfLikeNamesGetFilesOfTheirOwn)
{
    AddPair(QStringLiteral("c"), ExportRows(0, 1, 0, 0), QStringLiteral("a_b"));
    AddPair(QStringLiteral("b_c"), ExportRows(0, 2, 0, 0), QStringLiteral("a"));
    AddPair(QStringLiteral("../x"), ExportRows(0, 3, 0, 0));
    LoadForm();
    TfBulkDataExport* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    // With Different, In Target and Export All cleared, each pair yields only its In Source file.
    for (const int column : {TBulkCol::colDifferent, TBulkCol::colInTarget, TBulkCol::colExportAll}) {
        dialog->Model()->SetFlagOfAll(column, false);
    }
    dialog->bExport->click();
    WaitForWalk();
    const QStringList files = ExportedFiles();
    ASSERT_EQ(files.size(), 3) << qPrintable(files.join(u' '));
    EXPECT_TRUE(files.contains(QStringLiteral("dbo_..x_InSrc.csv")));
    QList<qsizetype> sizes;
    // Owners a_b with c and a with b_c both clean to a_b_c, and the second gets _2; which pair
    // gets which name is not checked, so the sorted data line counts 1 and 2 are compared.
    for (const QString& file : {QStringLiteral("a_b_c_InSrc.csv"), QStringLiteral("a_b_c_2_InSrc.csv")}) {
        ASSERT_TRUE(files.contains(file)) << qPrintable(file);
        sizes << DataLines(file).size();
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (QList<qsizetype>{1, 2}));
    // The name ../x keeps its dots but loses the slash, so no file lands above Out.
    EXPECT_FALSE(QFileInfo::exists(Out.filePath(QStringLiteral("../x_InSrc.csv"))));
}

// Cancel during a walk of 50 pairs: no pair after it is written.
TEST_F(BulkDataExportTest, CancelStopsTheWalkBeforeTheNextPair)
{
    for (int i = 0; i < 50; ++i) {
        AddPair(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')), ExportRows(0, 1, 0, 0));
    }
    LoadForm();
    TfBulkDataExport* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->bExport->click();
    // Events run until at least three files exist, up to 1000 rounds, so that the cancel arrives
    // mid-walk.
    for (int i = 0; i < 1000 && ExportedFiles().size() < 3; ++i) {
        QApplication::processEvents();
    }
    ASSERT_TRUE(Form.BulkWalkRunning());
    EXPECT_TRUE(dialog->pbExport->isVisible());
    const qsizetype written = ExportedFiles().size();
    // Close during the walk cancels it, and the count of files must not grow after the wait.
    dialog->bClose->click();
    WaitForWalk();
    EXPECT_EQ(ExportedFiles().size(), written);
    EXPECT_LT(written, 50);
    EXPECT_EQ(Form.BulkDialog(), nullptr);
    EXPECT_EQ(Notes.back(), QStringLiteral("Bulk Data Export cancelled"));
}

// ---- the On Completion step

class BulkOnCompletionTest : public TDataCompareExportFixture {
protected:
    // Turns on the run log, adds a bulk export step whose ItemName is the target folder, and makes
    // it the item's next On Completion step.
    void SetUp() override
    {
        TDataCompareExportFixture::SetUp();
        TOnCompletion* list = Data()->OnCompletion();
        list->ActiveLog = true;
        list->LogFileName = Dir.filePath(QStringLiteral("run.log"));
        Step = list->Add();
        Step->ActionID = TCompleteItem::BulkExportAction;
        Step->ItemName = Out.filePath(QStringLiteral("bulk"));
        Item.SetNextOnCom(Step);
    }

    // Runs the step as the run control asks for it; the messages it sent.
    void RunStep(TExportRouter& Router)
    {
        // sendEvent delivers the message at once; the step must then ask the project manager
        // exactly once for the next step.
        TWindowMessageEvent step(MakeMessage(WM_BULK_EXPORT_ON_COMPLETION, 5, Item.ID));
        QApplication::sendEvent(&Form, &step);
        WaitForWalk();
        EXPECT_EQ(Router.Count(Router.ToProjectManager, WM_NEXT_ON_COMPLETION), 1);
    }

    QStringList LogLines() const
    {
        QFile file(Data()->OnCompletion()->GetLogFilename());
        // A log that cannot be opened yields no lines.
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QByteArray bytes = file.readAll();
        // The encoding is taken from the byte order mark, falling back to UTF-16LE; the mark
        // itself is removed and empty lines are skipped.
        QStringDecoder decode(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf16LE));
        QString text = decode(bytes);
        text.remove(QChar(0xFEFF));
        return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QStringList BulkFiles() const
    {
        return QDir(Out.filePath(QStringLiteral("bulk"))).entryList(QDir::Files, QDir::Name);
    }

    TCompleteItem* Step = nullptr;
};

// Each style exports its kind of the pairs that have such rows, in the
// layout and format of the mode, and logs what it saved.
TEST_F(BulkOnCompletionTest, EachStyleAndModeWritesItsKind)
{
    AddPair(QStringLiteral("Mixed"), ExportRows(1, 2, 1, 1));
    AddPair(QStringLiteral("Src"), ExportRows(0, 1, 0, 0));
    LoadForm();
    struct TCase {
        int Style;
        int Mode;
        QStringList Files;
        QString Log;
    };
    const QString folder = Out.filePath(QStringLiteral("bulk")) + u'/';
    // Style 4 with mode 0: only Mixed has In Target rows, so there is one csv file and the log
    // says 1 table, in the singular.
    const TCase cases[] = {
        {0, 0, {"dbo_Mixed_All.csv", "dbo_Src_All.csv"}, "saved all rows for 2 tables into "},
        {1, 17, {"dbo_Mixed_AllDiff.html", "dbo_Src_AllDiff.html"}, "saved all Not Equal rows for 2 tables into "},
        {2, 16, {"dbo_Mixed_InSrc.html", "dbo_Src_InSrc.html"}, "saved all In Src rows for 2 tables into "},
        {4, 0, {"dbo_Mixed_InTgt.csv"}, "saved all In Tgt rows for 1 table into "},
        {3, 1, {"dbo_Mixed_Diff.csv"}, "saved all Different rows for 1 table into "},
    };
    for (const TCase& c : cases) {
        // The folder is removed before each case so that files from the previous style do not
        // count.
        QDir(folder).removeRecursively();
        TExportRouter router;
        Step->BulkExportStyle = c.Style;
        // Modes 16 and 17 give HTML files, while modes 0 and 1 give csv.
        Step->BulkExportMode = c.Mode;
        RunStep(router);
        EXPECT_EQ(BulkFiles(), c.Files) << c.Style;
        ASSERT_FALSE(LogLines().isEmpty());
        EXPECT_EQ(LogLines().back(), QStringLiteral("Bulk Data Export completed and ") + c.Log + folder);
    }
    // Mode 1 lays the difference out side by side: one line.
    EXPECT_EQ(DataLines(QStringLiteral("bulk/dbo_Mixed_Diff.csv")).size(), 1);
}

TEST_F(BulkOnCompletionTest, NothingToExportIsLoggedWithTheStyle)
{
    // The pair has only identical and target-only rows, so styles 2 and 3 find nothing and write
    // no file.
    AddPair(QStringLiteral("Tgt"), ExportRows(1, 0, 2, 0));
    LoadForm();
    struct TCase {
        int Style;
        QString Line;
    };
    const TCase cases[] = {
        {2, "Bulk Data Export completed for save In Src rows however there was nothing to export."},
        {3, "Bulk Data Export completed for save Different rows however there was nothing to export."},
    };
    for (const TCase& c : cases) {
        TExportRouter router;
        Step->BulkExportStyle = c.Style;
        RunStep(router);
        EXPECT_TRUE(BulkFiles().isEmpty());
        EXPECT_EQ(LogLines().back(), c.Line);
    }
}

// A folder under a file cannot be created: the step logs it and still asks
// for the next step, so that the run goes on.
TEST_F(BulkOnCompletionTest, AFolderThatCannotBeCreatedIsLoggedAndTheRunGoesOn)
{
    AddPair(QStringLiteral("Src"), ExportRows(0, 1, 0, 0));
    LoadForm();
    QFile file(Out.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Step->ItemName = Out.filePath(QStringLiteral("plain/sub"));
    TExportRouter router;
    RunStep(router);
    // The logged path ends in a slash, and the walk is not left running.
    EXPECT_EQ(LogLines().back(),
              QStringLiteral("Bulk Data Export failed: %1 cannot be created").arg(Out.filePath(QStringLiteral("plain/sub/"))));
    EXPECT_FALSE(Form.BulkWalkRunning());
}

TEST_F(BulkOnCompletionTest, WithoutPairsOrStepTheRunGoesOn)
{
    LoadForm();
    // With no pairs, both with and without a step, RunStep still sees one request for the next
    // step.
    for (const bool withStep : {false, true}) {
        Item.SetNextOnCom(withStep ? Step : nullptr);
        TExportRouter router;
        RunStep(router);
        EXPECT_TRUE(BulkFiles().isEmpty());
    }
}

TEST_F(BulkOnCompletionTest, TheFocusedPairIsShownAgainAfterwards)
{
    for (const char* name : {"A", "B", "C"}) {
        AddPair(QString::fromLatin1(name), ExportRows(0, 1, 0, 0));
    }
    LoadForm();
    Form.vtResults->setCurrentIndex(Node(QStringLiteral("B")));
    // DisplayCompare shows B, which must be current and shown again once the step's three files
    // are written.
    Form.DisplayCompare(Node(QStringLiteral("B")));
    TExportRouter router;
    RunStep(router);
    EXPECT_EQ(BulkFiles().size(), 3);
    EXPECT_EQ(Form.vtResults->currentIndex().row(), Node(QStringLiteral("B")).row());
    ASSERT_NE(Form.CD(), nullptr);
    EXPECT_EQ(Form.CD()->CurrentResult()->SrcName, QStringLiteral("B"));
}

} // namespace bulk_data_export_test
