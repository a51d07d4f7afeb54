/*
 * Exercises TDataCmpModel, the table model that reads a comparison result's index and row files
 * and presents entries as rows. The fixture maps nine columns on one table pair and writes the
 * FixtureRows entries with WriteTestTable. It then wires the model directly to the project and
 * result, without a view. LoadPage sets the view mode, then the page, then calls Load; header
 * lists, rows, cell text, check states, pictures, hints and paint colours are only read after
 * that. Separate tests cover the error texts for missing or damaged files. A stand-alone test
 * builds a sparse index whose counters overflow 32 bits and checks that the row count is capped.
 */
#include "ui/data/data_cmp_model.h"

#include "datacompare/data_script_test_project.h"
#include "datacompare/dc_index_records.h"
#include "datacompare/dc_test_support.h"
#include "model/base_list.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace data_cmp_model_test {

using namespace DataCompareIndex;
using namespace CompareResultEnums;

// Stored values of a row: Name, Id, Price (its compared value, then the
// value shown), Code, Note, A, B, C, D; Price is converted on both sides.
constexpr int DataCmpStoredValues = 10;

// The order matches DataCmpStoredValues: Name, Id, Price compared, Price shown, Code, Note, A, B,
// C, D. Differs is passed only to stored values 0, 2 and 9, the same positions given as diff bits
// in SetUp.
std::vector<TZarvoData> RowCells(int Id, const QByteArray& Name, quint8 Differs = 0)
{
    std::vector<TZarvoData> cells;
    cells.push_back(TextCell(Name, Differs));
    cells.push_back(Int32Cell(Id));
    cells.push_back(TextCell("12.50", Differs));
    // Price's shown value is a different string from its compared value. This lets the merge tests
    // check that cell text comes from the shown value while the display code comes from the
    // compared one.
    cells.push_back(TextCell("12.5 EUR"));
    cells.push_back(TextCell("K" + QByteArray::number(Id)));
    cells.push_back(TextCell("note"));
    cells.push_back(TextCell("a"));
    cells.push_back(TextCell("b"));
    cells.push_back(TextCell("c"));
    // D carries the Id, so the side-by-side test can tell entries apart by this column ("d3" for
    // entry 3).
    cells.push_back(TextCell("d" + QByteArray::number(Id), Differs));
    return cells;
}

QByteArray Utf16Bytes(const QString& Text)
{
    // Takes the raw UTF-16 code units in host byte order, two bytes per unit, with no terminator.
    return QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

// Entries: 0 identical (with a NULL, a variant, a binary and a long value),
// 1 and 2 a difference, 3 only in the source, 4 only in the target, 5
// identical, 6 and 7 a difference, 8 only in the source.
std::vector<TTestRow> FixtureRows()
{
    std::vector<TZarvoData> special = RowCells(1, "Ann");
    // Stored value 5 is Note, stored as binary; the display test expects it as "0x01AB".
    special[5] = BytesCell(vkVarBytes, QByteArray("\x01\xAB", 2));
    // Stored value 6 is column A, stored as NULL and expected as "(Null)".
    special[6] = NullCell(vkString);
    // Stored value 7 is column B, a variant holding "vv". The display test expects code
    // DisplayVariant + 1 for this cell.
    special[7] = BytesCell(vkVariant, Utf16Bytes(QStringLiteral("vv")), 1);
    // Stored value 8 is column C, 300 characters long, so the text cutting at 256 characters can
    // be seen.
    special[8] = TextCell(QByteArray(300, 'x'));
    return {
        {StatusIdentical, special},
        {StatusDiffSource, RowCells(2, "Bob", ZarvoDiffersBit)},
        {StatusDiffTarget, RowCells(2, "Rob", ZarvoDiffersBit)},
        {StatusInSource, RowCells(3, "Cy")},
        {StatusInTarget, RowCells(4, "Di")},
        {StatusIdentical, RowCells(5, "Ed")},
        {StatusDiffSource, RowCells(6, "Fay", ZarvoDiffersBit)},
        {StatusDiffTarget, RowCells(6, "Kay", ZarvoDiffersBit)},
        {StatusInSource, RowCells(7, "Gus")},
    };
}

class DataCmpModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The header tests show what these arguments lead to. Id and Code become key columns in
        // that order, and Price is the one column with CompDiff set.
        const int pair = Project.AddPair(QStringLiteral("T"), {{QStringLiteral("Name")},
                                                               {QStringLiteral("Id"), 1},
                                                               {QStringLiteral("Price"), -1, true},
                                                               {QStringLiteral("Code"), 2},
                                                               {QStringLiteral("Note")},
                                                               {QStringLiteral("A")},
                                                               {QStringLiteral("B")},
                                                               {QStringLiteral("C")},
                                                               {QStringLiteral("D")}});
        Table = Data()->MappedTables()->GetItem(pair);
        for (int i = 0; i < Table->MappedCols()->Count(); ++i) {
            TDCColumn* column = Table->MappedCols()->GetItem(i);
            // Note is the only unselected column. It comes out as NotCompared with a "Column not
            // compared" hint.
            column->Selected = column->SrcCol != QStringLiteral("Note");
            // Every column is typed int on both sides, which is why the hints read "Data Type:
            // int".
            column->SrcType = column->TgtType = QStringLiteral("int");
        }
        // A different target name joins the caption as "Code/CodeT". Id's target "ID" still gives
        // the caption "Id" in the header test.
        Table->MappedCols()->GetItem(3)->TgtCol = QStringLiteral("CodeT");
        Table->MappedCols()->GetItem(1)->TgtCol = QStringLiteral("ID");
        // Only Name's types differ across sides. This gives its "Src: int Tgt:nvarchar(10)" hint
        // and the column picture checked through HasPicture.
        Table->MappedCols()->GetItem(0)->TgtType = QStringLiteral("nvarchar(10)");
        TDCColumn* price = Table->MappedCols()->GetItem(2);
        // Both conversions appear in Price's hint, source first, each on its own line.
        price->SrcCvt = QStringLiteral("CAST(Price AS varchar)");
        price->TgtCvt = QStringLiteral("CONVERT(varchar, Price)");
        Result = Project.AddResult(Dir.path(), pair, QStringLiteral("T"), {});
        // The result's files are those of the fixture rows, with the bits
        // of the columns that differ: Name (0), Price's compared value (2)
        // and D (9).
        Result->Filename = WriteTestTable(Dir.path(), FixtureRows(), true, {0, 2, 9});
        Model.Project = Data();
        Model.CurrentResult = Result;
    }

    TDataCompareProject* Data() const { return static_cast<TDataCompareProject*>(Project.Project()); }

    // The mode and page must be set before Load, because Load builds the headers and the row list
    // from them.
    void LoadPage(int Page, TDataCmpModel::TViewMode Mode = TDataCmpModel::vmStandard)
    {
        Model.SetViewMode(Mode);
        Model.CurPageIndex = Page;
        Model.Load();
        ASSERT_EQ(Model.LoadError(), QString());
    }

    // The caption alone is not unique side by side, so the target flag selects which of the pair
    // is meant. It returns -1 after recording a failure if there is no match.
    int ColumnOf(const QString& Caption, bool Target = false) const
    {
        const THeadInfoList& list = Model.HeaderList();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].Caption == Caption && list[i].Info.TgtCol == Target) {
                return static_cast<int>(i);
            }
        }
        ADD_FAILURE() << "no column " << Caption.toStdString();
        return -1;
    }

    // Maps each model row back to the ID of its index entry, so page tests compare entry numbers
    // rather than texts.
    std::vector<quint32> EntryIds()
    {
        std::vector<quint32> ids;
        for (int row = 0; row < Model.rowCount(); ++row) {
            TIndexData entry;
            EXPECT_TRUE(Model.RowEntry(row, entry));
            ids.push_back(entry.ID);
        }
        return ids;
    }

    QTemporaryDir Dir;
    TDataScriptTestProject Project;
    TDCTable* Table = nullptr;
    TDC_Result* Result = nullptr;
    TDataCmpModel Model;
};

struct DataCmpHeadCase {
    QString Caption;
    int OriginalPos;
    int SbsOriginalPos;
    bool IsIndex;
    bool TgtCol;
    bool CompDiff;
    bool NotCompared;
    int Tag;
    bool Hidden;
};

// The size is asserted first, so the loop can index both lists. Tag and Hidden are read from
// Columns(), not from the header entries.
void ExpectHeaders(const TDataCmpModel& Model, const std::vector<DataCmpHeadCase>& Cases)
{
    ASSERT_EQ(Model.HeaderList().size(), Cases.size());
    for (std::size_t i = 0; i < Cases.size(); ++i) {
        SCOPED_TRACE(i);
        const THeadEntry& entry = Model.HeaderList()[i];
        const DataCmpHeadCase& want = Cases[i];
        EXPECT_EQ(entry.Caption, want.Caption);
        EXPECT_EQ(entry.Info.OriginalPos, want.OriginalPos);
        EXPECT_EQ(entry.Info.SbsOriginalPos, want.SbsOriginalPos);
        EXPECT_EQ(entry.Info.IsIndex, want.IsIndex);
        EXPECT_EQ(entry.Info.TgtCol, want.TgtCol);
        EXPECT_EQ(entry.Info.CompDiff, want.CompDiff);
        EXPECT_EQ(entry.Info.NotCompared, want.NotCompared);
        EXPECT_EQ(Model.Columns()[i].Tag, want.Tag);
        EXPECT_EQ(Model.Columns()[i].Hidden, want.Hidden);
    }
}

// The three fixed columns come first, then the keys, then the rest in mapped order. OriginalPos is
// 3 plus the mapped index, so Code (index 3) gets 6. SbsOriginalPos is the stored-value index,
// where Price fills 2 and 3, so Code gets 4. Tag 1 marks the columns that differ: Name, Price and
// D.
TEST_F(DataCmpModelTest, StandardHeaderListPutsKeysFirstWithTheirStoredPositions)
{
    LoadPage(0);
    ExpectHeaders(Model, {
        {"Inc", 0, 0, false, false, false, false, 0, false},
        {"Side", 1, 1, false, false, false, false, 0, false},
        {"Status", 2, 2, false, false, false, false, 0, false},
        {"Id", 4, 1, true, false, false, false, 0, false},
        {"Code/CodeT", 6, 4, true, false, false, false, 0, false},
        {"Name", 3, 0, false, false, false, false, 1, false},
        {"Price", 5, 2, false, false, true, false, 1, false},
        {"Note", 7, 5, false, false, false, true, 0, false},
        {"A", 8, 6, false, false, false, false, 0, false},
        {"B", 9, 7, false, false, false, false, 0, false},
        {"C", 10, 8, false, false, false, false, 0, false},
        {"D", 11, 9, false, false, false, false, 1, false},
    });
    const THeadInfoList& list = Model.HeaderList();
    EXPECT_EQ(list[1].Info.HintVal, QStringLiteral("A = Source and B = Target row"));
    EXPECT_EQ(list[5].Info.HintVal, QStringLiteral("Data Type Src: int Tgt:nvarchar(10)"));
    EXPECT_EQ(list[6].Info.HintVal, QStringLiteral("Data Type: int\nCompared using CAST(Price AS varchar)\n"
                                                   "CONVERT(varchar, Price)"));
    EXPECT_EQ(Model.Columns()[3].Hint, QStringLiteral("Sort Column - Data Type: int"));
    EXPECT_EQ(Model.Columns()[7].Hint, QStringLiteral("Column not compared - Data Type: int"));
    EXPECT_TRUE(Model.Columns()[5].HasPicture);
    EXPECT_TRUE(Model.HasDifferences());
}

TEST_F(DataCmpModelTest, SideBySideHeaderListPairsEveryColumnAndShowsTargetsOfDifferingColumns)
{
    // There is no Side column here, so mapped columns start at 2. Each one takes 2 + 2 × index for
    // the source and one more for the target; Price (index 2) gets 6 and 7. Target columns are
    // hidden unless the column differs, in which case they get tag 2.
    LoadPage(0, TDataCmpModel::vmSideBySide);
    ExpectHeaders(Model, {
        {"Inc", 0, 0, false, false, false, false, 0, false},
        {"Status", 1, 1, false, false, false, false, 0, false},
        {"Id", 4, 1, true, false, false, false, 0, false},
        {"Id", 5, 1, true, true, false, false, 0, true},
        {"Code/CodeT", 8, 4, true, false, false, false, 0, false},
        {"Code/CodeT", 9, 4, true, true, false, false, 0, true},
        {"Name", 2, 0, false, false, false, false, 1, false},
        {"Name", 3, 0, false, true, false, false, 2, false},
        {"Price", 6, 2, false, false, true, false, 1, false},
        {"Price", 7, 2, false, true, true, false, 2, false},
        {"Note", 10, 5, false, false, false, true, 0, false},
        {"Note", 11, 5, false, true, false, true, 0, true},
        {"A", 12, 6, false, false, false, false, 0, false},
        {"A", 13, 6, false, true, false, false, 0, true},
        {"B", 14, 7, false, false, false, false, 0, false},
        {"B", 15, 7, false, true, false, false, 0, true},
        {"C", 16, 8, false, false, false, false, 0, false},
        {"C", 17, 8, false, true, false, false, 0, true},
        {"D", 18, 9, false, false, false, false, 1, false},
        {"D", 19, 9, false, true, false, false, 2, false},
    });
}

TEST_F(DataCmpModelTest, ClearHeaderListEmptiesTheList)
{
    THeadInfoList list;
    // The header list can be built without a Load, from the project and result alone.
    Model.StandardHeaderList(list);
    ASSERT_FALSE(list.empty());
    TDataCmpModel::ClearHeaderList(list);
    EXPECT_TRUE(list.empty());
}

struct DataCmpPageCase {
    int Page;
    TDataCmpModel::TViewMode Mode;
    std::vector<quint32> Entries;
};

class DataCmpPageTest : public DataCmpModelTest, public ::testing::WithParamInterface<DataCmpPageCase> {};

TEST_P(DataCmpPageTest, ListsTheEntriesOfThePageInIndexOrder)
{
    LoadPage(GetParam().Page, GetParam().Mode);
    EXPECT_EQ(Model.NodeCount(), static_cast<qint64>(GetParam().Entries.size()));
    EXPECT_EQ(EntryIds(), GetParam().Entries);
}

// Page 0 lists every entry, page 1 the difference halves, page 2 the source-only entries and page
// 3 the target-only entries. Page 9 lists every non-identical entry, which skips entries 0 and 5.
// Side by side lists the same entries, including target halves.
INSTANTIATE_TEST_SUITE_P(Pages, DataCmpPageTest, ::testing::Values(
    DataCmpPageCase{0, TDataCmpModel::vmStandard, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    DataCmpPageCase{1, TDataCmpModel::vmStandard, {1, 2, 6, 7}},
    DataCmpPageCase{2, TDataCmpModel::vmStandard, {3, 8}},
    DataCmpPageCase{3, TDataCmpModel::vmStandard, {4}},
    DataCmpPageCase{9, TDataCmpModel::vmStandard, {1, 2, 3, 4, 6, 7, 8}},
    DataCmpPageCase{0, TDataCmpModel::vmSideBySide, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    DataCmpPageCase{1, TDataCmpModel::vmSideBySide, {1, 2, 6, 7}},
    DataCmpPageCase{9, TDataCmpModel::vmSideBySide, {1, 2, 3, 4, 6, 7, 8}}));

TEST_F(DataCmpModelTest, SideBySideHidesTheTargetHalfButCountsIt)
{
    // On page 1, rows 1 and 3 are entries 2 and 7, the target halves. They stay in rowCount but
    // are hidden and have no check box.
    LoadPage(1, TDataCmpModel::vmSideBySide);
    EXPECT_EQ(Model.DisplayStyle(), csSourceDiff);
    ASSERT_EQ(Model.rowCount(), 4);
    EXPECT_FALSE(Model.IsRowHidden(0));
    EXPECT_TRUE(Model.IsRowHidden(1));
    EXPECT_FALSE(Model.HasCheckBox(1));
    EXPECT_FALSE(Model.IsRowHidden(2));
    EXPECT_TRUE(Model.IsRowHidden(3));
}

TEST_F(DataCmpModelTest, OtherPagesChangeNothing)
{
    LoadPage(1);
    // RefreshView is called with a page other than the one loaded, so the rows and the csDiff
    // style stay as they were.
    Model.RefreshView(4);
    EXPECT_EQ(Model.rowCount(), 4);
    EXPECT_EQ(Model.DisplayStyle(), csDiff);
}

TEST_F(DataCmpModelTest, MergesTheTwoFieldColumnInTheStandardLayout)
{
    LoadPage(0);
    ASSERT_TRUE(Model.LoadRow(1));
    // There are 3 fixed fields plus 10 stored values, less 1 because Price's two stored values
    // merge into one field, giving 12.
    EXPECT_EQ(Model.FieldList().size(), 3u + DataCmpStoredValues - 1);
    EXPECT_EQ(Model.CellText(1, ColumnOf("Price")), QStringLiteral("12.5 EUR"));
    // The text is Price's shown value, but the code still says the value differs, because diff bit
    // 2 is set on its compared value.
    EXPECT_EQ(Model.data(Model.index(1, ColumnOf("Price")), TDataCmpModel::DisplayCodeRole).toInt(),
              DisplayValueDiffers);
    EXPECT_EQ(Model.CellText(1, ColumnOf("Name")), QStringLiteral("Bob"));
    EXPECT_EQ(Model.CellText(2, ColumnOf("Name")), QStringLiteral("Rob"));
    EXPECT_EQ(Model.CellText(1, ColumnOf("Code/CodeT")), QStringLiteral("K2"));
    EXPECT_EQ(Model.CellText(1, ColumnOf("D")), QStringLiteral("d2"));
    // The Side column gives A for a source half, B for a target half or a target-only row, and
    // stays empty for an identical row.
    EXPECT_EQ(Model.CellText(1, 1), QStringLiteral("A"));
    EXPECT_EQ(Model.CellText(2, 1), QStringLiteral("B"));
    EXPECT_EQ(Model.CellText(0, 1), QString());
    EXPECT_EQ(Model.CellText(4, 1), QStringLiteral("B"));
}

TEST_F(DataCmpModelTest, MergesTheTwoFieldColumnOnBothSidesSideBySide)
{
    LoadPage(9, TDataCmpModel::vmSideBySide);
    // Row 0 is entry 1, the source half of a difference, read with entry 2.
    ASSERT_TRUE(Model.LoadRow(0));
    // There are 2 fixed fields plus 9 merged fields for each side, giving 20.
    EXPECT_EQ(Model.FieldList().size(), 2u + 2 * (DataCmpStoredValues - 1));
    EXPECT_EQ(Model.CellText(0, ColumnOf("Name")), QStringLiteral("Bob"));
    EXPECT_EQ(Model.CellText(0, ColumnOf("Name", true)), QStringLiteral("Rob"));
    EXPECT_EQ(Model.CellText(0, ColumnOf("Price")), QStringLiteral("12.5 EUR"));
    EXPECT_EQ(Model.CellText(0, ColumnOf("Price", true)), QStringLiteral("12.5 EUR"));
    EXPECT_EQ(Model.data(Model.index(0, ColumnOf("Price", true)), TDataCmpModel::DisplayCodeRole).toInt(),
              DisplayValueDiffers);
    // A row of one side repeats its text in the target column of a column
    // that differs somewhere.
    EXPECT_EQ(Model.CellText(2, ColumnOf("D")), QStringLiteral("d3"));
    EXPECT_EQ(Model.CellText(2, ColumnOf("D", true)), QStringLiteral("d3"));
    // Column A differs in no entry, so its target column stays empty even for a one-sided row.
    EXPECT_EQ(Model.CellText(2, ColumnOf("A", true)), QString());
}

TEST_F(DataCmpModelTest, CutsLongTextsUnlessAllDataIsAllowed)
{
    LoadPage(0);
    const int column = ColumnOf("C");
    // Cell text is cut to 256 characters until AllowAllData is set. The hint then shows the first
    // 128 characters and only when the cell is clipped.
    EXPECT_EQ(Model.CellText(0, column), QString(256, u'x'));
    Model.AllowAllData = true;
    EXPECT_EQ(Model.CellText(0, column), QString(300, u'x'));
    EXPECT_EQ(Model.Hint(0, column).Text, QString(128, u'x'));
    EXPECT_TRUE(Model.Hint(0, column).OnlyWhenClipped);
}

TEST_F(DataCmpModelTest, ShowsNullVariantAndBinaryCellsWithTheirDisplayCodes)
{
    LoadPage(0);
    struct Cell {
        QString Column;
        QString Text;
        int Code;
    };
    // Binary values become "0x" plus uppercase hex, NULL becomes "(Null)", and the variant is
    // shown as its decoded UTF-16 text.
    for (const Cell& cell : {Cell{"Note", "0x01AB", DisplayValue}, Cell{"A", "(Null)", DisplayNull},
                             Cell{"B", "vv", DisplayVariant + 1}}) {
        SCOPED_TRACE(cell.Column.toStdString());
        const QModelIndex index = Model.index(0, ColumnOf(cell.Column));
        EXPECT_EQ(Model.data(index).toString(), cell.Text);
        EXPECT_EQ(Model.data(index, TDataCmpModel::DisplayCodeRole).toInt(), cell.Code);
    }
    // The binary column's hint is marked multi-line.
    EXPECT_TRUE(Model.Hint(0, ColumnOf("Note")).MultiLine);
}

struct DataCmpCheckCase {
    int Status;
    int KindState;
    qint8 ManualSelect;
    bool KindSelected;
    bool EntrySelected;
    Qt::CheckState Expected;
};

class DataCmpCheckTest : public ::testing::TestWithParam<DataCmpCheckCase> {};

TEST_P(DataCmpCheckTest, FollowsTheKindStateAndTheManualSelection)
{
    const DataCmpCheckCase& c = GetParam();
    TDC_Result result;
    result.SetInSourceSel(c.KindSelected);
    result.SetInTargetSel(c.KindSelected);
    result.SetDiffSel(c.KindSelected);
    // The setters change the states; the case's state is the one to test.
    result.InSrcSelState = result.InTgtSelState = result.DiffSelState = c.KindState;
    TDataCmpModel model;
    model.CurrentResult = &result;
    TIndexData entry;
    entry.Status = static_cast<qint8>(c.Status);
    entry.ManualSelect = c.ManualSelect;
    entry.Selected = c.EntrySelected;
    EXPECT_EQ(model.NodeCheckState(entry), c.Expected);
}

// With ManualSelect 0, states 0 and 1 follow the entry's own flag (first two cases), while state 2
// follows the kind's flag (last two). A nonzero ManualSelect overrides both flags: 1 checks under
// state 1 and unchecks under state 2, and 2 unchecks under state 0 and checks under state 2.
INSTANTIATE_TEST_SUITE_P(States, DataCmpCheckTest, ::testing::Values(
    DataCmpCheckCase{0, 0, 0, false, true, Qt::Checked},
    DataCmpCheckCase{0, 1, 0, true, false, Qt::Unchecked},
    DataCmpCheckCase{1, 0, 2, true, true, Qt::Unchecked},
    DataCmpCheckCase{2, 1, 1, false, false, Qt::Checked},
    DataCmpCheckCase{3, 2, 2, false, false, Qt::Checked},
    DataCmpCheckCase{4, 2, 1, true, true, Qt::Unchecked},
    DataCmpCheckCase{1, 2, 0, true, false, Qt::Checked},
    DataCmpCheckCase{2, 2, 0, false, true, Qt::Unchecked}));

TEST_F(DataCmpModelTest, GivesCheckBoxesAndStatusPicturesByLayout)
{
    LoadPage(0);
    // In the standard layout an identical row has no check box, but a difference half does.
    EXPECT_FALSE(Model.HasCheckBox(0));
    EXPECT_TRUE(Model.HasCheckBox(1));
    EXPECT_FALSE(Model.flags(Model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_TRUE(Model.flags(Model.index(3, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_EQ(Model.data(Model.index(3, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // Pictures by status for rows 0 to 4: 14 identical, 13 for both difference halves, 12 source
    // only, 11 target only.
    const std::vector<int> pictures{14, 13, 13, 12, 11};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(Model.data(Model.index(row, 2), TDataCmpModel::StatusPictureRole).toInt(), pictures[row]);
    }
    EXPECT_EQ(Model.Hint(3, 2).Text, QStringLiteral("The differences will be added"));
    EXPECT_EQ(Model.Hint(4, 1).Text, QStringLiteral("Target Data Displayed"));
    EXPECT_EQ(Model.Hint(3, 0).Text, QStringLiteral("Select to include this row in script"));
    LoadPage(0, TDataCmpModel::vmSideBySide);
    // Side by side, the identical row gets a check box, and the status picture and its hint move
    // to column 1, because there is no Side column.
    EXPECT_TRUE(Model.HasCheckBox(0));
    EXPECT_EQ(Model.data(Model.index(4, 1), TDataCmpModel::StatusPictureRole).toInt(), 11);
    EXPECT_EQ(Model.Hint(4, 1).Text, QStringLiteral("The differences will be deleted"));
}

TEST_F(DataCmpModelTest, PaintsADifferingCellAndTheKeyOfAnIdenticalRow)
{
    LoadPage(0);
    // A differing cell in a difference row gets the standard differing colour with dark green
    // text. Other cells of that row (A) get the difference-row colour, and a key of an identical
    // row gets ivory.
    EXPECT_EQ(Model.CellPaint(1, ColumnOf("Price")).Background, QColor(254, 231, 203));
    EXPECT_EQ(Model.CellPaint(1, ColumnOf("Price")).Text, QColor(Qt::darkGreen));
    EXPECT_EQ(Model.CellPaint(1, ColumnOf("A")).Background, QColor(255, 242, 227));
    EXPECT_EQ(Model.CellPaint(0, ColumnOf("Id")).Background, QColor(255, 255, 240));
    // BackgroundRole returns the same colour that CellPaint chose.
    EXPECT_EQ(Model.data(Model.index(1, ColumnOf("Price")), Qt::BackgroundRole).value<QColor>(),
              QColor(254, 231, 203));
}

TEST_F(DataCmpModelTest, EmptyViewTextsTellAFilterFromNoData)
{
    // An empty view only gets "No data found" for false. Setting FilterActive switches to the text
    // saying the filter hid everything.
    EXPECT_EQ(Model.EmptyViewText(true), QString());
    EXPECT_EQ(Model.EmptyViewText(false), QStringLiteral("No data found"));
    Model.FilterActive = true;
    EXPECT_EQ(Model.EmptyViewText(false), QStringLiteral("Your filter criteria has hidden all objects."));
}

TEST_F(DataCmpModelTest, MissingIndexFileIsReportedByWhetherItsFolderExists)
{
    // The index file alone is removed; the row file and its folder remain, which selects the
    // shorter message.
    ASSERT_TRUE(QFile::remove(Result->IndexFilename()));
    Model.Load();
    EXPECT_EQ(Model.LoadError(), QStringLiteral("Cannot find the data file."));
    EXPECT_EQ(Model.rowCount(), 0);
    // The columns of the empty view still have their setup.
    ASSERT_EQ(Model.Columns().size(), Model.HeaderList().size());
    EXPECT_EQ(Model.headerData(Model.columnCount() - 1, Qt::Horizontal).toString(), QStringLiteral("D"));
    // Pointing the result into a folder that does not exist selects the longer message about the
    // Tmp folder.
    Result->Filename = Dir.filePath(QStringLiteral("gone/T.Tmp"));
    Model.Load();
    EXPECT_EQ(Model.LoadError(), QStringLiteral("Cannot find the data file or its folder - please ensure Tmp "
                                                "Folder location is still valid."));
    EXPECT_EQ(Model.rowCount(), 0);
}

TEST_F(DataCmpModelTest, DamagedIndexGivesTheReadersErrorText)
{
    QFile index(Result->IndexFilename());
    // Cutting the index to 100 bytes makes the reader report damage, and no rows are kept.
    ASSERT_TRUE(index.resize(100));
    Model.Load();
    EXPECT_TRUE(Model.LoadError().contains(QStringLiteral("is damaged")));
    EXPECT_EQ(Model.rowCount(), 0);
}

TEST_F(DataCmpModelTest, DamagedChainGivesTheReadersErrorText)
{
    // Entry 1, the first of the difference chain, links to itself.
    QFile index(Result->IndexFilename());
    ASSERT_TRUE(index.open(QIODevice::ReadWrite));
    ASSERT_TRUE(index.seek(EntryOffset(1)));
    QByteArray bytes = index.read(TIndexData::Size);
    ASSERT_EQ(bytes.size(), TIndexData::Size);
    // Read, parse, change and serialise back, so only Next_Diff changes and every other field of
    // entry 1 keeps its stored value.
    TIndexData entry = TIndexData::Parse(bytes.constData());
    entry.Next_Diff = 1;
    entry.Serialise(bytes.data());
    ASSERT_TRUE(index.seek(EntryOffset(1)));
    ASSERT_EQ(index.write(bytes), TIndexData::Size);
    index.close();
    // Page 1 walks the difference chain, which is where the self link is found.
    Model.CurPageIndex = 1;
    Model.Load();
    EXPECT_TRUE(Model.LoadError().contains(QStringLiteral("links rows out of order")))
        << Model.LoadError().toStdString();
    EXPECT_EQ(Model.rowCount(), 0);
}

// Counters summing above 2^32 in a header written by hand, over a sparse
// index file that holds that many (empty) entries.
TEST(DataCmpModelCountTest, SumsCountersIn64BitsAndCapsTheRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rowFile = dir.filePath(QStringLiteral("Big.Tmp"));
    QFile rows(rowFile);
    ASSERT_TRUE(rows.open(QIODevice::WriteOnly));
    rows.close();
    DataCompareIndex::TDataHeader header = DataCompareIndex::TDataHeader::Incomplete();
    // The three counters sum to 4,300,000,000, which is above 2^32 = 4,294,967,296. A sum in 32
    // bits would wrap to about 5 million.
    header.TotalRows[0] = 3'000'000'000LL;
    header.TotalRows[1] = 1'000'000'000LL;
    header.TotalRows[3] = 300'000'000LL;
    header.Info[0] = InfoHasDifferences;
    const qint64 total = 4'300'000'000LL;
    char bytes[DataCompareIndex::TDataHeader::Size];
    header.Serialise(bytes);
    QFile index(dir.filePath(QStringLiteral("Big.zex")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    ASSERT_EQ(index.write(bytes, sizeof bytes), DataCompareIndex::TDataHeader::Size);
    // The resize grows the index to hold total entries without writing them. If the file system
    // refuses, the test is skipped instead of failed.
    if (!index.resize(EntryOffset(static_cast<quint64>(total)))) {
        GTEST_SKIP() << "no sparse file of that size here";
    }
    index.close();
    TDC_Result result;
    result.Filename = rowFile;
    TDataCmpModel model;
    model.CurrentResult = &result;
    model.Load();
    ASSERT_EQ(model.LoadError(), QString());
    EXPECT_EQ(model.NodeCount(), total);
    // The shown rows stop at INT_MAX (2147483647), while NodeCount keeps the full 64-bit total.
    EXPECT_EQ(model.rowCount(), INT_MAX);
    EXPECT_TRUE(model.RowsCapped());
    EXPECT_EQ(model.CappedRowsNote(),
              QStringLiteral("Only the first 2147483647 of 4300000000 rows can be shown."));
    TIndexData entry;
    // The last row that can be shown must still map to an entry.
    EXPECT_TRUE(model.RowEntry(INT_MAX - 1, entry));
}

} // namespace data_cmp_model_test
