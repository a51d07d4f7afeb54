/*
 * Tests for the TfDataCmp comparison grid, run against a one-pair project whose mapped columns are
 * Id, Name, City and Zip. The fixture builds the project and an empty result, wires the view to it
 * and to a TCompareLayout, then each test writes a result table with WriteTestTable and calls
 * Load, which sets the page before loading. The tests then check several behaviours through the
 * view's public widgets and the layout: column widths and their saved text, which columns and rows
 * are hidden, the difference buttons, the Ctrl+D filter, the font and option flags, cell colours,
 * hints, the alert, the indexer's flush on close, and the failure paths.
 */
#include "ui/data/data_cmp.h"

#include "datacompare/data_script_test_project.h"
#include "datacompare/dc_index_records.h"
#include "datacompare/dc_test_support.h"
#include "datacompare/indexer.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/layouts.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/data/data_cmp_delegate.h"
#include "ui/data/data_cmp_grid.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>

#include <gtest/gtest.h>

namespace data_cmp_test {

using namespace DataCompareIndex;

// Stored values: Id (the key), Name, City, Zip; Name differs.
std::vector<TZarvoData> Cells(int Id, const QByteArray& Name, quint8 Differs = 0)
{
    // Only the Name cell can carry the differs flag; City and Zip are the same in every row, so a
    // difference pair differs in Name alone.
    return {Int32Cell(Id), TextCell(Name, Differs), TextCell("Oslo"), TextCell("0150")};
}

// One row of each status, five model rows in all; the source and target halves share Id 2, so
// together they make one difference.
std::vector<TTestRow> DifferingRows()
{
    return {
        {StatusIdentical, Cells(1, "Ann")},
        {StatusDiffSource, Cells(2, "Bob", ZarvoDiffersBit)},
        {StatusDiffTarget, Cells(2, "Rob", ZarvoDiffersBit)},
        {StatusInSource, Cells(3, "Cy")},
        {StatusInTarget, Cells(4, "Di")},
    };
}

// No row differs here, so tests pair these rows with empty DiffBits.
std::vector<TTestRow> IdenticalRows()
{
    return {{StatusIdentical, Cells(1, "Ann")}, {StatusIdentical, Cells(2, "Bob")}};
}

// Ctrl+D pressed and released on Target as the keyboard sends it.
void PressCtrlD(QWidget* Target)
{
    // Qt offers ShortcutOverride before the key press, which lets a focused widget claim the key
    // before any shortcut fires; sending only KeyPress would skip that step.
    for (const QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_D, Qt::ControlModifier, QStringLiteral("\x04"));
        QApplication::sendEvent(Target, &key);
    }
}

// The fixture builds the project, result and layout in SetUp, but no rows: each test loads its own
// table, optionally after showing the view.
class DataCmpViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // Four mapped columns in the same order as the cells that Cells writes.
        const int pair = Project.AddPair(QStringLiteral("T"), {{QStringLiteral("Id"), 1},
                                                               {QStringLiteral("Name")},
                                                               {QStringLiteral("City")},
                                                               {QStringLiteral("Zip")}});
        Table = Data()->MappedTables()->GetItem(pair);
        for (int i = 0; i < Table->MappedCols()->Count(); ++i) {
            TDCColumn* column = Table->MappedCols()->GetItem(i);
            column->Selected = true;
            column->SrcType = column->TgtType = QStringLiteral("int");
        }
        // The result starts with no rows; Load later writes the table and replaces Filename.
        Result = Project.AddResult(Dir.path(), pair, QStringLiteral("T"), {});
        View.SetProject(Data());
        View.SetCurrentResult(Result);
        // The view reads its options from Layout and writes them back there, so tests check Layout
        // after acting on the view.
        View.CompareLayout = &Layout;
        // The 1000-pixel width is the client width that the width tests expect to be shared among
        // the columns.
        View.resize(1000, 400);
    }

    TDataCompareProject* Data() const { return static_cast<TDataCompareProject*>(Project.Project()); }

    // The page is set before Load because Load reads that page, which lets tests open pages other
    // than 0; DiffBits goes to WriteTestTable, and identical data passes it empty.
    void Load(const std::vector<TTestRow>& Rows, int Page = 0, const std::vector<int>& DiffBits = {1})
    {
        Result->Filename = WriteTestTable(Dir.path(), Rows, true, DiffBits);
        View.SetCurPageIndex(Page);
        View.Load();
        ASSERT_EQ(View.LoadError(), QString());
    }

    void ShowView()
    {
        // processEvents lets the show and its layout finish, so later section sizes are measured
        // at the real size.
        View.show();
        QApplication::processEvents();
        ASSERT_TRUE(View.isVisible());
    }

    // Every model column is measured, hidden ones included, so the vector is indexed by model
    // column.
    std::vector<int> Widths() const
    {
        std::vector<int> widths;
        for (int column = 0; column < View.Model()->columnCount(); ++column) {
            widths.push_back(View.VET()->horizontalHeader()->sectionSize(column));
        }
        return widths;
    }

    // Only visible columns are listed; a target-side column gets a trailing apostrophe, so side by
    // side the two Name columns read "Name" and "Name'".
    std::vector<QString> ShownCaptions() const
    {
        std::vector<QString> captions;
        for (int column = 0; column < View.Model()->columnCount(); ++column) {
            if (!View.VET()->isColumnHidden(column)) {
                captions.push_back(View.Model()->headerData(column, Qt::Horizontal).toString() +
                                   (View.Model()->HeaderList()[static_cast<std::size_t>(column)].Info.TgtCol
                                        ? QStringLiteral("'")
                                        : QString()));
            }
        }
        return captions;
    }

    // The colour well inside the cell, away from its text and lines.
    QColor CellColour(int Row, int Column)
    {
        const QRect cell = View.VET()->visualRect(View.Model()->index(Row, Column));
        const QImage image = View.VET()->viewport()->grab(cell).toImage();
        return image.pixelColor(image.width() - 4, 3);
    }

    // Members are destroyed in reverse order, so View goes first, before the layout, result,
    // project and folder it points to.
    QTemporaryDir Dir;
    TDataScriptTestProject Project;
    TDCTable* Table = nullptr;
    TDC_Result* Result = nullptr;
    TCompareLayout Layout;
    TfDataCmp View;
};

// The seven stored entries match the standard layout's seven columns (Inc, Side, Status, Id, Name,
// City, Zip) and are used as they are; the three side-by-side entries fall short of that layout's
// count, so computed widths are used instead.
TEST_F(DataCmpViewTest, UsesStoredWidthsOnlyWhenTheirCountMatches)
{
    Table->VisColSizes = QStringLiteral("30,31,32,100,110,120,130,");
    ShowView();
    Load(DifferingRows());
    EXPECT_EQ(Widths(), (std::vector<int>{30, 31, 32, 100, 110, 120, 130}));
    // The side-by-side layout has more columns than its stored widths.
    Table->VisColSizesSBS = QStringLiteral("30,31,32,");
    View.ChangeView();
    const std::vector<int> widths = Widths();
    EXPECT_EQ(widths[0], 35);
    EXPECT_EQ(widths[1], 60);
    // Switching saved the widths of the standard layout.
    EXPECT_EQ(Table->VisColSizes, QStringLiteral("30,31,32,100,110,120,130,"));
}

// At 1000 pixels the data columns share the width left after 35, 37 and 60; at 300 pixels the
// share falls below 75, so each data column is held at 75.
TEST_F(DataCmpViewTest, SharesTheClientWidthAndKeepsColumnsAt75Pixels)
{
    ShowView();
    Load(DifferingRows());
    std::vector<int> widths = Widths();
    EXPECT_EQ((std::vector<int>{widths[0], widths[1], widths[2]}), (std::vector<int>{35, 37, 60}));
    EXPECT_GT(widths[3], 75);
    EXPECT_EQ(widths[3], widths[4]);
    View.resize(300, 400);
    widths = Widths();
    EXPECT_EQ((std::vector<int>{widths[3], widths[4], widths[5], widths[6]}), (std::vector<int>(4, 75)));
    // The last section does not stretch, so the 75-pixel floor is not changed by slack space.
    EXPECT_FALSE(View.VET()->horizontalHeader()->stretchLastSection());
    // The widths go back with the pair, in their text form.
    View.SaveColSizes();
    EXPECT_EQ(Table->VisColSizes, QStringLiteral("35,37,60,75,75,75,75,"));
}

// Mapped column 3 is Zip, which is model column 6 in the standard layout, after Inc, Side and
// Status.
TEST_F(DataCmpViewTest, AutoFitWidensColumnsToTheirCaptions)
{
    Table->MappedCols()->GetItem(3)->SrcCol = QStringLiteral("A_rather_long_column_caption_to_fit_whole");
    View.resize(500, 400);
    ShowView();
    Load(DifferingRows());
    const int before = View.VET()->horizontalHeader()->sectionSize(6);
    View.miAutoFit->trigger();
    const int caption = View.VET()->horizontalHeader()->fontMetrics().horizontalAdvance(
        View.Model()->headerData(6, Qt::Horizontal).toString());
    // Auto fit sets the section to the caption's text advance plus 24 pixels.
    EXPECT_EQ(View.VET()->horizontalHeader()->sectionSize(6), caption + 24);
    EXPECT_LT(before, caption + 24);
    // GetDCOption counts from 1: option 1 is the auto-fit flag, which is Flags[0] in the layout
    // test.
    EXPECT_TRUE(Layout.GetDCOption(1));
}

// The button hides City and Zip, which hold no difference, and Status; Id stays shown.
TEST_F(DataCmpViewTest, DifferentColumnsOnlyHidesStatusInTheStandardLayout)
{
    Load(DifferingRows());
    View.bDiffCol->click();
    EXPECT_EQ(ShownCaptions(), (std::vector<QString>{"Inc", "Side", "Id", "Name"}));
    View.bDiffCol->click();
    EXPECT_EQ(ShownCaptions(), (std::vector<QString>{"Inc", "Side", "Status", "Id", "Name", "City", "Zip"}));
}

// The side-by-side layout shows no Side column and keeps Status; the button then hides only City
// and Zip.
TEST_F(DataCmpViewTest, DifferentColumnsOnlyKeepsSourceTargetPairsSideBySide)
{
    Load(DifferingRows());
    View.ChangeView();
    EXPECT_EQ(ShownCaptions(), (std::vector<QString>{"Inc", "Status", "Id", "Name", "Name'", "City", "Zip"}));
    View.bDiffCol->click();
    EXPECT_EQ(ShownCaptions(), (std::vector<QString>{"Inc", "Status", "Id", "Name", "Name'"}));
    View.bDiffCol->click();
    EXPECT_EQ(ShownCaptions(), (std::vector<QString>{"Inc", "Status", "Id", "Name", "Name'", "City", "Zip"}));
    // Switching back releases the button and shows the standard columns.
    View.bDiffCol->click();
    View.ChangeView();
    EXPECT_FALSE(View.bDiffCol->isChecked());
    EXPECT_EQ(ShownCaptions().size(), 7u);
}

// Identical chooses the rows; Offered is the button visibility that is expected.
struct DataCmpButtonsCase {
    const char* Name;
    bool Identical;
    bool Offered;
};

class DataCmpButtonsTest : public DataCmpViewTest, public ::testing::WithParamInterface<DataCmpButtonsCase> {};

TEST_P(DataCmpButtonsTest, OffersDifferenceButtonsOnlyWhenRowsDiffer)
{
    Load(GetParam().Identical ? IdenticalRows() : DifferingRows(), 0, GetParam().Identical ? std::vector<int>{}
                                                                                          : std::vector<int>{1});
    // isHidden is used rather than isVisible because this view is never shown, and an unshown
    // widget is never visible.
    EXPECT_EQ(!View.bDiffCol->isHidden(), GetParam().Offered);
    EXPECT_EQ(!View.bNoEquals->isHidden(), GetParam().Offered);
}

// The case name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(Pairs, DataCmpButtonsTest, ::testing::Values(
    DataCmpButtonsCase{"Identical", true, false}, DataCmpButtonsCase{"Differing", false, true}),
    [](const ::testing::TestParamInfo<DataCmpButtonsCase>& Info) { return std::string(Info.param.Name); });

// The first press on the grid switches to page index 9 and drops the identical row (5 rows become
// 4); the second press, sent to the find box, switches back to page 0 and leaves the typed text as
// it was.
TEST_F(DataCmpViewTest, CtrlDTogglesTheIdenticalRowsAnywhereInTheView)
{
    Load(DifferingRows());
    ASSERT_EQ(View.Model()->rowCount(), 5);
    PressCtrlD(View.VET());
    EXPECT_EQ(View.CurPageIndex(), 9);
    EXPECT_EQ(View.Model()->rowCount(), 4);
    EXPECT_EQ(View.NoEqualsPicture(), 14);
    EXPECT_EQ(View.bNoEquals->toolTip(), QStringLiteral("Remove filter and show rows that are the same"));
    // The find box does not take the key for itself.
    View.bFind->setText(QStringLiteral("abc"));
    PressCtrlD(View.bFind);
    EXPECT_EQ(View.CurPageIndex(), 0);
    EXPECT_EQ(View.Model()->rowCount(), 5);
    EXPECT_EQ(View.bFind->text(), QStringLiteral("abc"));
    EXPECT_EQ(View.bNoEquals->toolTip(), QStringLiteral("Hide rows that are the same"));
}

// On page 1 the key changes nothing and the filter button stays hidden.
TEST_F(DataCmpViewTest, CtrlDLeavesOtherPagesAlone)
{
    Load(DifferingRows(), 1);
    PressCtrlD(View.VET());
    EXPECT_EQ(View.CurPageIndex(), 1);
    EXPECT_TRUE(View.bNoEquals->isHidden());
}

// Flags holds three '0' or '1' characters: auto fit, filter mode and case sensitivity, in that
// order.
struct DataCmpLayoutCase {
    QByteArray Flags;
    int FontSize;
};

class DataCmpLayoutTest : public DataCmpViewTest, public ::testing::WithParamInterface<DataCmpLayoutCase> {};

TEST_P(DataCmpLayoutTest, FontSizeAndDisplayFlagsRoundTrip)
{
    Layout.DCOptions = GetParam().Flags;
    Layout.FontSize = GetParam().FontSize;
    Load(DifferingRows());
    EXPECT_EQ(View.AutoFit(), GetParam().Flags[0] == '1');
    EXPECT_EQ(View.FilterMode(), GetParam().Flags[1] == '1');
    EXPECT_EQ(View.CaseSensitive(), GetParam().Flags[2] == '1');
    EXPECT_EQ(View.GridFontSize(), GetParam().FontSize);
    // Any change writes every option back as the view holds it.
    Layout.DCOptions = "000";
    View.ChangeFontSize(1);
    EXPECT_EQ(Layout.DCOptions, GetParam().Flags);
    EXPECT_EQ(Layout.FontSize, GetParam().FontSize + 1);
}

// The cases cover no flags, each flag alone, and all three flags together.
INSTANTIATE_TEST_SUITE_P(Options, DataCmpLayoutTest, ::testing::Values(
    DataCmpLayoutCase{"000", 8}, DataCmpLayoutCase{"100", 11}, DataCmpLayoutCase{"010", 9},
    DataCmpLayoutCase{"001", 12}, DataCmpLayoutCase{"111", 14}));

TEST_F(DataCmpViewTest, RowHeightFollowsTheFontAcrossLoads)
{
    Load(DifferingRows());
    // This is the row height at the font size that was loaded.
    const int height = View.VET()->rowHeight(0);
    View.ChangeFontSize(4);
    const int larger = View.VET()->rowHeight(0);
    EXPECT_GT(larger, height);
    // Each load applies the layout again, over the rows loaded before.
    Load(DifferingRows());
    EXPECT_EQ(View.VET()->rowHeight(0), larger);
    EXPECT_EQ(View.VET()->rowHeight(View.Model()->rowCount() - 1), larger);
    View.ChangeFontSize(-4);
    EXPECT_EQ(View.VET()->rowHeight(0), height);
}

// Filter and search act on the same flag (option 2): choosing search clears it again. The font
// size reverts to 8 and stops at 1 when reduced.
TEST_F(DataCmpViewTest, MenuChangesAreKeptInTheLayout)
{
    Load(DifferingRows());
    View.miFilter->trigger();
    EXPECT_TRUE(Layout.GetDCOption(2));
    View.miCaseSensitive->trigger();
    EXPECT_TRUE(Layout.GetDCOption(3));
    View.miSearch->trigger();
    EXPECT_FALSE(Layout.GetDCOption(2));
    View.RevertFontSize();
    EXPECT_EQ(Layout.FontSize, 8);
    // The font never shrinks to nothing.
    for (int step = 0; step < 20; ++step) {
        View.ChangeFontSize(-1);
    }
    EXPECT_EQ(Layout.FontSize, 1);
}

TEST_F(DataCmpViewTest, DelegatePaintsTheColourTheRoutineChose)
{
    ShowView();
    // Model column 4 is Name and column 5 is City; row 1 is the source half of the difference.
    Load(DifferingRows());
    const int name = 4;
    const int city = 5;
    EXPECT_EQ(CellColour(1, name), QColor(254, 231, 203));
    EXPECT_EQ(CellColour(1, city), QColor(255, 242, 227));
    EXPECT_EQ(CellColour(0, name), QColor(Qt::white));
    View.ChangeView();
    QApplication::processEvents();
    // Side by side, row 0 is the source half of the difference.
    EXPECT_EQ(CellColour(1, name), QColor(169, 224, 160));
    EXPECT_EQ(CellColour(0, name), QColor(Qt::white));
}

// Side by side, the model keeps all five rows, but the target half (row 2) is hidden; switching
// back shows it again.
TEST_F(DataCmpViewTest, SideBySideHidesTheTargetHalfOfADifference)
{
    Load(DifferingRows());
    View.ChangeView();
    ASSERT_EQ(View.Model()->rowCount(), 5);
    EXPECT_TRUE(View.VET()->isRowHidden(2));
    EXPECT_FALSE(View.VET()->isRowHidden(1));
    EXPECT_EQ(View.bChangeView->toolTip(), QStringLiteral("Change to above - below view"));
    View.ChangeView();
    EXPECT_FALSE(View.VET()->isRowHidden(2));
    EXPECT_EQ(View.bChangeView->toolTip(), QStringLiteral("Change to side by side view"));
}

// A 200-character Name yields a hint of its first 128 characters; City fits its cell, so it has no
// hint.
TEST_F(DataCmpViewTest, HintsShowOnlyClippedValues)
{
    ShowView();
    Load({{StatusIdentical, Cells(1, QByteArray(200, 'w'))}});
    EXPECT_EQ(View.VET()->HintText(View.Model()->index(0, 4)), QString(128, u'w'));
    EXPECT_EQ(View.VET()->HintText(View.Model()->index(0, 5)), QString());
}

// Page 3 of a two-row table has no rows, so the test looks for drawn text in the middle of the
// empty viewport.
TEST_F(DataCmpViewTest, EmptyPageSaysNoDataFound)
{
    ShowView();
    Load(IdenticalRows(), 3, {});
    EXPECT_FALSE(View.VET()->AnyRowVisible());
    const QImage image = View.VET()->viewport()->grab().toImage();
    // The box spans 40 by 10 pixels around the viewport's centre.
    const QRect centre(image.width() / 2 - 20, image.height() / 2 - 5, 40, 10);
    bool inked = false;
    for (int y = centre.top(); y <= centre.bottom() && !inked; ++y) {
        for (int x = centre.left(); x <= centre.right() && !inked; ++x) {
            inked = image.pixelColor(x, y) != QColor(Qt::white);
        }
    }
    EXPECT_TRUE(inked);
}

// When identical data is not stored, the alert button is shown, and clicking it shows the note;
// reloading with storage on hides it.
TEST_F(DataCmpViewTest, AlertTellsThatIdenticalRowsAreNotSaved)
{
    View.SetStoreIdenticalData(false);
    Load(DifferingRows());
    ASSERT_FALSE(View.bAlert->isHidden());
    View.bAlert->click();
    ASSERT_FALSE(ShownNotes().empty());
    EXPECT_EQ(ShownNotes().back()->Msg(), QStringLiteral("This project does not save identical records. Edit the "
                                                         "project and choose Storage to change this option"));
    View.SetStoreIdenticalData(true);
    View.Load();
    EXPECT_TRUE(View.bAlert->isHidden());
}

TEST_F(DataCmpViewTest, ClosingWritesTheQueuedChangesBeforeTheWriterEnds)
{
    // No indexer exists before a load; loading creates one, and closing must write its queued
    // changes before destroying it.
    EXPECT_EQ(View.Indexer(), nullptr);
    ShowView();
    Load(DifferingRows());
    ASSERT_NE(View.Indexer(), nullptr);
    // Entry 3, a row only in the source, is selected in the fixture.
    View.Indexer()->AddItem(Result->Filename, 3, false, 0, true, false);
    View.close();
    EXPECT_EQ(View.Indexer(), nullptr);
    QFile index(Result->IndexFilename());
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    ASSERT_TRUE(index.seek(EntryOffset(3)));
    const QByteArray bytes = index.read(TIndexData::Size);
    ASSERT_EQ(bytes.size(), TIndexData::Size);
    // Entry 3 read back from the index file shows the queued change: Selected is false and
    // ManualSelect is 1.
    const TIndexData entry = TIndexData::Parse(bytes.constData());
    EXPECT_FALSE(entry.Selected);
    EXPECT_EQ(entry.ManualSelect, 1);
}

TEST_F(DataCmpViewTest, AFailedRebuildIsLoggedSilentlyAndLeavesAnEmptyView)
{
    Load(DifferingRows());
    // Earlier records are cleared so that TakeErrorRec below returns only the error from this
    // rebuild.
    DiscardErrorRecs();
    // Entry 1, the first of the difference chain, links to itself.
    QFile index(Result->IndexFilename());
    ASSERT_TRUE(index.open(QIODevice::ReadWrite));
    ASSERT_TRUE(index.seek(EntryOffset(1)));
    QByteArray bytes = index.read(TIndexData::Size);
    ASSERT_EQ(bytes.size(), TIndexData::Size);
    TIndexData entry = TIndexData::Parse(bytes.constData());
    entry.Next_Diff = 1;
    entry.Serialise(bytes.data());
    ASSERT_TRUE(index.seek(EntryOffset(1)));
    // The entry is rewritten in place at the same size, so the other entries keep their offsets.
    ASSERT_EQ(index.write(bytes), TIndexData::Size);
    // The file is closed before the refresh so the view reads the altered entry.
    index.close();
    View.RefreshView(1);
    EXPECT_EQ(View.Model()->rowCount(), 0);
    const std::optional<TErrorRec> error = TakeErrorRec();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->Silent);
    EXPECT_TRUE(error->ExceptionMessage.contains(QStringLiteral("links rows out of order")))
        << error->ExceptionMessage.toStdString();
    // Records are cleared again so that none are left over for later tests.
    DiscardErrorRecs();
}

// The folder "gone" does not exist, so Load fails before creating an indexer; the model stays
// empty and the difference button stays hidden.
TEST_F(DataCmpViewTest, MissingFilesLeaveTheViewEmptyWithTheLoadError)
{
    Result->Filename = Dir.filePath(QStringLiteral("gone/T.Tmp"));
    View.Load();
    EXPECT_EQ(View.LoadError(), QStringLiteral("Cannot find the data file or its folder - please ensure Tmp "
                                               "Folder location is still valid."));
    EXPECT_EQ(View.Model()->rowCount(), 0);
    EXPECT_EQ(View.Indexer(), nullptr);
    EXPECT_TRUE(View.bDiffCol->isHidden());
}

} // namespace data_cmp_test
