/*
 * Exercises the column mapping dialog of a data compare table pair, dbo.Orders on both sides, with
 * source columns in square brackets and target columns in backticks. The helpers add mapped or
 * one-sided columns to the pair, and Load computes the key columns and then loads pair 0 into the
 * dialog, so a test must build its columns before calling Load. Tests drive the dialog through its
 * click handlers and check the pair's column lists, the list and grid texts, the Changed flag and
 * the values passed to OnResult, which the fixture collects in Results.
 */
#include "ui/project/data_col_selection.h"

#include "core/sqlqrx_error.h"
#include "data_table_dialog_fixture.h"
#include "ui/controls/sql_editor.h"
#include "ui/project/data_sel_item.h"
#include "ui/project/map_cols_model.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeView>

#include <gtest/gtest.h>

namespace data_col_selection_test {

// A table pair built column by column, shown in the column dialog.
class DataColSelectionTest : public ::testing::Test {
protected:
    DataColSelectionTest()
    {
        FPair = F.Project.MappedTables()->Add();
        FPair->SrcOwner = QStringLiteral("dbo");
        FPair->SrcTable = QStringLiteral("Orders");
        FPair->TgtOwner = QStringLiteral("dbo");
        FPair->TgtTable = QStringLiteral("Orders");
        Dialog.Project = &F.Project;
        Dialog.MappedTables = F.Project.MappedTables();
        Dialog.SrcLeftBracket = QStringLiteral("[");
        Dialog.SrcRightBracket = QStringLiteral("]");
        Dialog.TgtLeftBracket = QStringLiteral("`");
        Dialog.TgtRightBracket = QStringLiteral("`");
        // Every result the dialog reports is kept, so a test can check both that Done answered and
        // with which value.
        Dialog.OnResult = [this](QObject*, const QString&, int Result) { Results << Result; };
    }

    // KeyPlace -1 marks a column outside the key; the type [int] is shown as int in the lists and
    // cells.
    TDCColumn* AddMapped(const QString& Name, int KeyPlace = -1)
    {
        TDCColumn* column = FPair->MappedCols()->Add();
        column->SrcCol = column->TgtCol = Name;
        column->SrcType = column->TgtType = QStringLiteral("[int]");
        // The column's original position is its 0-based place in the mapped list at the time it is
        // added.
        column->FOriginalColPos = FPair->MappedCols()->Count() - 1;
        column->IndexPos = KeyPlace;
        column->Selected = true;
        return column;
    }
    // cmsNoTarget puts the name and type on the source side, and any other state puts them on the
    // target side.
    void AddOneSided(const QString& Name, TDCMapState State)
    {
        TDCColumn* column = FPair->UnMappedCols()->Add();
        (State == cmsNoTarget ? column->SrcCol : column->TgtCol) = Name;
        (State == cmsNoTarget ? column->SrcType : column->TgtType) = QStringLiteral("[int]");
        column->MapState = State;
    }
    void Load()
    {
        // The key columns are computed from each column's IndexPos before the dialog reads the
        // pair.
        FPair->CalcIndexCols(false);
        Dialog.Load(0);
    }
    static QStringList Texts(const QListWidget& List)
    {
        QStringList texts;
        for (int row = 0; row < List.count(); ++row) {
            texts << List.item(row)->text();
        }
        return texts;
    }
    // Every row with the text is selected, and rows already selected stay selected.
    static void Choose(QListWidget& List, const QString& Text)
    {
        for (int row = 0; row < List.count(); ++row) {
            if (List.item(row)->text() == Text) {
                List.item(row)->setSelected(true);
            }
        }
    }
    // Each mapped column is read as source=target, in list order.
    QStringList MappedPairs() const
    {
        QStringList pairs;
        for (int i = 0; i < FPair->MappedCols()->Count(); ++i) {
            pairs << FPair->MappedCols()->GetItem(i)->SrcCol + u'=' + FPair->MappedCols()->GetItem(i)->TgtCol;
        }
        return pairs;
    }

    TDataTableDialogFixture F;
    TDCTable* FPair = nullptr;
    TfDataColSelection Dialog;
    QList<int> Results;
};

TEST_F(DataColSelectionTest, DoubleClickMapsTheSourceToItsPartnerInAnyCase)
{
    AddOneSided(QStringLiteral("Extra"), cmsNoTarget);
    AddOneSided(QStringLiteral("Total"), cmsNoTarget);
    AddOneSided(QStringLiteral("amount"), cmsNoSource);
    AddOneSided(QStringLiteral("TOTAL"), cmsNoSource);
    Load();
    // The chosen source is mapped to the target of the same name, ignoring case, so Total pairs
    // with TOTAL; both leave their lists and the grid gains one row.
    Choose(*Dialog.lbSrc, QStringLiteral("Total (int)"));
    Dialog.bMapClick(Dialog.lbSrc);
    EXPECT_EQ(MappedPairs(), QStringList{"Total=TOTAL"});
    EXPECT_EQ(Texts(*Dialog.lbSrc), QStringList{"Extra (int)"});
    EXPECT_EQ(Texts(*Dialog.lbTgt), QStringList{"amount (int)"});
    EXPECT_EQ(Dialog.vtMapCols->model()->rowCount(), 1);

    // Mapping from the target list finds no source named amount, so nothing changes.
    Choose(*Dialog.lbTgt, QStringLiteral("amount (int)"));
    Dialog.bMapClick(Dialog.lbTgt);
    EXPECT_EQ(MappedPairs(), QStringList{"Total=TOTAL"});
}

TEST_F(DataColSelectionTest, MapPairsTheSelectedColumnsInOrderAndLeavesTheRest)
{
    for (const char* name : {"a", "b", "c"}) {
        AddOneSided(QString::fromLatin1(name), cmsNoTarget);
    }
    for (const char* name : {"x", "y"}) {
        AddOneSided(QString::fromLatin1(name), cmsNoSource);
    }
    Load();
    Dialog.lbSrc->selectAll();
    Dialog.lbTgt->selectAll();
    // Selected columns pair up in list order, a with x and b with y, and c stays unmapped because
    // no target is left for it.
    Dialog.bMapClick();
    EXPECT_EQ(MappedPairs(), (QStringList{"a=x", "b=y"}));
    EXPECT_EQ(Texts(*Dialog.lbSrc), QStringList{"c (int)"});
    EXPECT_TRUE(Texts(*Dialog.lbTgt).isEmpty());
    EXPECT_TRUE(Dialog.Changed);
}

TEST_F(DataColSelectionTest, UnmappingEveryKeyColumnDropsTheKeyAndTheSelectionOnDone)
{
    TfDataSelItem host;
    host.eSrcWhere->setText(QStringLiteral("id > 1"));
    // The host's source filter should be cleared when the pair loses its key.
    Dialog.DataSelItem = &host;
    AddMapped(QStringLiteral("id"), 1);
    AddMapped(QStringLiteral("name"));
    FPair->IndexName = QStringLiteral("PK_Orders");
    FPair->SetSelected(true);
    Load();
    ChooseRow(*Dialog.vtMapCols, QStringLiteral("id"), TMapColsModel::ColSource);
    // Unmapping id removes the pair's only key column, and id returns to the source list.
    Dialog.bUnmapClick();
    EXPECT_EQ(MappedPairs(), QStringList{"name=name"});
    EXPECT_EQ(Texts(*Dialog.lbSrc), QStringList{"id (int)"});

    // Done then drops the key name and custom key flag, unselects the pair, clears the host's
    // filter and reports 1.
    Dialog.bCloseClick();
    EXPECT_TRUE(FPair->IndexName.isEmpty());
    EXPECT_FALSE(FPair->HasCustomIndex);
    EXPECT_FALSE(FPair->Selected());
    EXPECT_EQ(Results, QList<int>{1});
    EXPECT_TRUE(host.eSrcWhere->text().isEmpty());
}

TEST_F(DataColSelectionTest, DoneKeepsAKeyedPairAndNeedsAHandler)
{
    AddMapped(QStringLiteral("id"), 1);
    FPair->IndexName = QStringLiteral("PK_Orders");
    FPair->SetSelected(true);
    Load();
    // Without a handler, Done raises the internal error; the key and selection are checked after
    // it to show they were kept.
    Dialog.OnResult = nullptr;
    try {
        Dialog.bCloseClick();
        FAIL() << "Done without a handler went on";
    } catch (const ESqlqrxError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("Internal error - not dlg event"));
    }
    EXPECT_EQ(FPair->IndexName, QStringLiteral("PK_Orders"));
    EXPECT_TRUE(FPair->Selected());
}

TEST_F(DataColSelectionTest, TargetConversionWithOnlyCompareFlagsBothSides)
{
    TDCColumn* column = AddMapped(QStringLiteral("amount"));
    Load();
    // Clicking the target conversion cell opens the editor for that column with the target title.
    Dialog.GridClick(0, TMapColsModel::ColTgtCvt);
    ASSERT_EQ(Dialog.EditedColumn(), column);
    EXPECT_EQ(Dialog.lConvertTitle->text(), QStringLiteral("Target Conversion"));
    Dialog.eConvert->setText(QStringLiteral("ROUND(`amount`, 1)"));
    Dialog.cbOnlyCompare->setChecked(true);
    // The only-compare box sets the flag on both sides, while the conversion text goes only to the
    // target.
    Dialog.ConvertDone();
    EXPECT_EQ(column->TgtCvt, QStringLiteral("ROUND(`amount`, 1)"));
    EXPECT_TRUE(column->SrcCvt.isEmpty());
    EXPECT_TRUE(column->SrcOC);
    EXPECT_TRUE(column->TgtOC);
    EXPECT_TRUE(Dialog.Changed);
    EXPECT_EQ(Dialog.EditedColumn(), nullptr);
    EXPECT_EQ(Dialog.vtMapCols->model()->index(0, TMapColsModel::ColTgtCvt).data().toString(),
              QStringLiteral("ROUND(`amount`, 1)"));
}

TEST_F(DataColSelectionTest, CopyButtonsCopyBetweenTheSides)
{
    TDCColumn* column = AddMapped(QStringLiteral("amount"));
    column->TgtCvt = QStringLiteral("TRIM(`amount`)");
    Load();
    // With the source side open, copy over writes the editor's text to the target and copy from
    // loads the target into the editor; Done then saves it to the source.
    Dialog.OpenConvert(0, true);
    Dialog.eConvert->setText(QStringLiteral("ROUND([amount], 1)"));
    Dialog.bCopyOverClick();
    EXPECT_EQ(column->TgtCvt, QStringLiteral("ROUND([amount], 1)"));
    column->TgtCvt = QStringLiteral("TRIM(`amount`)");
    Dialog.bCopyFromClick();
    EXPECT_EQ(Dialog.eConvert->text(), QStringLiteral("TRIM(`amount`)"));
    Dialog.ConvertDone();
    EXPECT_EQ(column->SrcCvt, QStringLiteral("TRIM(`amount`)"));

    // With the target side open, copy from writes the editor's text to the source.
    Dialog.OpenConvert(0, false);
    Dialog.bCopyOverClick();
    EXPECT_EQ(Dialog.eConvert->text(), QStringLiteral("TRIM(`amount`)"));
    Dialog.eConvert->setText(QStringLiteral("UPPER(`amount`)"));
    Dialog.bCopyFromClick();
    EXPECT_EQ(column->SrcCvt, QStringLiteral("UPPER(`amount`)"));
}

TEST_F(DataColSelectionTest, AColumnNotComparedTakesNoToggleOrConversion)
{
    // A column that is ignored in compares is left unselected; clicks on its selection and
    // conversion cells do nothing and open no editor.
    TDCColumn* computed = AddMapped(QStringLiteral("total"));
    computed->SrcComputed = true;
    computed->FIgnoreCompare = true;
    computed->Selected = false;
    TDCColumn* plain = AddMapped(QStringLiteral("amount"));
    Load();
    Dialog.GridClick(0, TMapColsModel::ColSelected);
    Dialog.GridClick(0, TMapColsModel::ColSrcCvt);
    EXPECT_FALSE(computed->Selected);
    EXPECT_EQ(Dialog.EditedColumn(), nullptr);

    Dialog.SelectAllClick(false);
    EXPECT_FALSE(plain->Selected);
    // Select all skips the ignored column, and a later click on row 1 toggles the plain column
    // off.
    Dialog.SelectAllClick(true);
    EXPECT_TRUE(plain->Selected);
    EXPECT_FALSE(computed->Selected);
    Dialog.GridClick(1, TMapColsModel::ColSelected);
    EXPECT_FALSE(plain->Selected);
}

struct ConvertCase {
    QString Conversion;
    QString Shown;
};

class DataColConvertCellTest : public DataColSelectionTest, public ::testing::WithParamInterface<ConvertCase> {};

// The target conversion is the source one with square brackets turned into backticks, so both
// cells are checked against the same expectation.
TEST_P(DataColConvertCellTest, ShowsOnlyAConversionThatIsMoreThanTheName)
{
    TDCColumn* column = AddMapped(QStringLiteral("Col"));
    column->SrcCvt = GetParam().Conversion;
    column->TgtCvt = QString(GetParam().Conversion).replace(u'[', u'`').replace(u']', u'`');
    Load();
    const QAbstractItemModel* model = Dialog.vtMapCols->model();
    EXPECT_EQ(model->index(0, TMapColsModel::ColSrcCvt).data().toString(), GetParam().Shown);
    EXPECT_EQ(model->index(0, TMapColsModel::ColTgtCvt).data().toString(),
              QString(GetParam().Shown).replace(u'[', u'`').replace(u']', u'`'));
}

// A conversion that is only the column name, in brackets or not, in any case and with spaces
// around it, shows as empty; anything more, or another name, is shown as is.
INSTANTIATE_TEST_SUITE_P(Conversions, DataColConvertCellTest, ::testing::Values(
    ConvertCase{"[Col]", ""}, ConvertCase{"col", ""}, ConvertCase{" [COL] ", ""}, ConvertCase{"", ""},
    ConvertCase{"ROUND([Col], 1)", "ROUND([Col], 1)"}, ConvertCase{"[Col2]", "[Col2]"}));

TEST_F(DataColSelectionTest, OneSidedColumnsReportAChange)
{
    AddMapped(QStringLiteral("id"), 1);
    Load();
    // A pair with only mapped columns loads unchanged, and adding a one-sided column makes the
    // next Load report a change.
    EXPECT_FALSE(Dialog.Changed);
    AddOneSided(QStringLiteral("extra"), cmsNoSource);
    Load();
    EXPECT_TRUE(Dialog.Changed);
    EXPECT_EQ(Texts(*Dialog.lbTgt), QStringList{"extra (int)"});
}

TEST_F(DataColSelectionTest, CellsShowNamesTypesAndNullability)
{
    TDCColumn* column = AddMapped(QStringLiteral("id"), 1);
    column->FIsSrcAllowNull = true;
    Load();
    const QAbstractItemModel* model = Dialog.vtMapCols->model();
    // The source's second line puts Null before the type, while the target's second line puts Not
    // Null after it; the tooltip shows the bare type.
    EXPECT_EQ(model->index(0, TMapColsModel::ColSource).data(TMapColsModel::SecondLineRole).toString(),
              QStringLiteral("Null int"));
    EXPECT_EQ(model->index(0, TMapColsModel::ColTarget).data(TMapColsModel::SecondLineRole).toString(),
              QStringLiteral("int Not Null"));
    EXPECT_EQ(model->index(0, TMapColsModel::ColSource).data(Qt::ToolTipRole).toString(), QStringLiteral("int"));
}

struct ColTitleCase {
    QString SrcOwner, SrcTable, TgtOwner, TgtTable, Title;
};

class DataColTitleTest : public DataColSelectionTest, public ::testing::WithParamInterface<ColTitleCase> {};

TEST_P(DataColTitleTest, NamesThePair)
{
    FPair->SrcOwner = GetParam().SrcOwner;
    FPair->SrcTable = GetParam().SrcTable;
    FPair->TgtOwner = GetParam().TgtOwner;
    FPair->TgtTable = GetParam().TgtTable;
    Load();
    EXPECT_EQ(Dialog.lTitle->text(), GetParam().Title);
}

// Matching owners and tables give owner.table, an empty owner gives the table alone, and different
// table names give source/target without owners.
INSTANTIATE_TEST_SUITE_P(Names, DataColTitleTest, ::testing::Values(
    ColTitleCase{"dbo", "Orders", "dbo", "Orders", "Mapped and Unmapped Columns for dbo.Orders"},
    ColTitleCase{"", "Orders", "", "Orders", "Mapped and Unmapped Columns for Orders"},
    ColTitleCase{"dbo", "Orders", "dbo", "Order2", "Mapped and Unmapped Columns for Orders/Order2"}));

TEST_F(DataColSelectionTest, LoadWithoutPairsIsAnInternalError)
{
    // Without the list of pairs, Load raises the internal error instead of reading pair 0.
    Dialog.MappedTables = nullptr;
    try {
        Dialog.Load(0);
        FAIL() << "Load without pairs went on";
    } catch (const ESqlqrxError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("Internal error - no mapping data available"));
    }
}

} // namespace data_col_selection_test
