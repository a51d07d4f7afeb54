/*
 * Checks how the data table list names, shows, sorts and filters table mappings. TblListSourceText
 * adds "(Mapped to ...)" only when the target name differs from the source beyond letter case.
 * TblListFixture maps four source tables against four target tables, pairs one leftover source
 * with one leftover target, sets Project and loads a TfDataTblList. Each TEST builds its own
 * fixture, so the sort and filter cases start from the same loaded dialog.
 */
#include "ui/project/data_tbl_list.h"

#include "project/dc_project.h"
#include "ui/controls/new_edit.h"
#include "ui/project/data_table_dialog_fixture.h"

#include <QTreeView>

#include <gtest/gtest.h>

namespace data_tbl_list_test {

namespace {

struct SourceTextCase {
    const char* Source;
    const char* Target;
    const char* Text;
};

class TblListSourceTextTest : public ::testing::TestWithParam<SourceTextCase> {};

// The ORDERS case shows that case alone does not count as a difference, so only the bare source
// name is shown.
TEST_P(TblListSourceTextTest, NamesTheTargetOnlyWhenItDiffers)
{
    TDCTable table;
    table.SrcTable = QString::fromLatin1(GetParam().Source);
    table.TgtTable = QString::fromLatin1(GetParam().Target);
    EXPECT_EQ(TblListSourceText(table), QString::fromLatin1(GetParam().Text));
}

INSTANTIATE_TEST_SUITE_P(Names, TblListSourceTextTest,
                         ::testing::Values(SourceTextCase{"Orders", "OrdersArchive", "Orders (Mapped to OrdersArchive)"},
                                           SourceTextCase{"Orders", "ORDERS", "Orders"},
                                           SourceTextCase{"Orders", "Orders", "Orders"}));

class TblListFixture : public TDataTableDialogFixture {
public:
    TblListFixture()
    {
        MapSchemas({{"dbo", "Customers"}, {"sales", "Products"}, {"dbo", "Orders"}, {"dbo", "Notes"}},
                   {{"dbo", "Customers"}, {"sales", "Products"}, {"arch", "OrdersArchive"}, {"arch", "Lost"}});
        TDC_DataMapper mapper(&Project);
        // The first TEST's expectations show this pairs dbo.Orders with arch.OrdersArchive, which
        // leaves dbo.Notes and arch.Lost unpaired.
        mapper.AddNewMapEntry(Project.UnMappedTables()->GetItem(0), Project.UnMappedTables()->GetItem(2), true,
                              true, false);
        // Project is assigned before Load, because the views checked in the TESTs are filled by
        // Load.
        Dialog.Project = &Project;
        Dialog.Load();
    }

    // Returns column N's text for each row of the map tree in display order; column 1 holds the
    // owner and column 2 the source text.
    QStringList Column(int N) const { return RowTexts(*Dialog.vtMap(), N); }

    TfDataTblList Dialog;
};

TEST(DataTblList, ShowsThePairsAndThePlainOneSidedLists)
{
    TblListFixture fixture;
    EXPECT_EQ(fixture.Dialog.vtMap()->model()->columnCount(), 3);
    // Customers and Products pair under equal names, so only Orders carries the suffix, while the
    // one-sided lists show owner.name.
    EXPECT_EQ(fixture.Column(2), (QStringList{"Customers", "Products", "Orders (Mapped to OrdersArchive)"}));
    EXPECT_EQ(RowTexts(*fixture.Dialog.lbSrc()), QStringList{"dbo.Notes"});
    EXPECT_EQ(RowTexts(*fixture.Dialog.lbTgt()), QStringList{"arch.Lost"});
}

TEST(DataTblList, SortsOnlyByOwnerAndSource)
{
    TblListFixture fixture;
    // Column 2 sorts by source text; two clicks on column 1 reverse the owner order; a click on
    // column 0 changes neither the rows nor SortColumn.
    fixture.Dialog.HeaderClick(2, Qt::NoModifier);
    EXPECT_EQ(fixture.Column(2), (QStringList{"Customers", "Orders (Mapped to OrdersArchive)", "Products"}));
    fixture.Dialog.HeaderClick(1, Qt::NoModifier);
    EXPECT_EQ(fixture.Column(1), (QStringList{"dbo", "dbo", "sales"}));
    fixture.Dialog.HeaderClick(1, Qt::NoModifier);
    EXPECT_EQ(fixture.Column(1), (QStringList{"sales", "dbo", "dbo"}));
    fixture.Dialog.HeaderClick(0, Qt::NoModifier);
    EXPECT_EQ(fixture.Column(1), (QStringList{"sales", "dbo", "dbo"}));
    EXPECT_EQ(fixture.Dialog.SortColumn(), 1);
}

TEST(DataTblList, TheFilterSearchesTheSourceNameAndOwner)
{
    TblListFixture fixture;
    // The match ignores case, so SALES finds the sales owner; arch is only a target owner, so it
    // matches no row.
    fixture.Dialog.eFilter()->setText(QStringLiteral("SALES"));
    fixture.Dialog.ApplyFilter();
    EXPECT_EQ(fixture.Column(2), QStringList{"Products"});
    fixture.Dialog.eFilter()->setText(QStringLiteral("arch"));
    fixture.Dialog.ApplyFilter();
    EXPECT_TRUE(fixture.Column(2).isEmpty());
}

} // namespace

} // namespace data_tbl_list_test
