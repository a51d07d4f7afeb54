/*
 * Tests the table pairs model over a list of three included pairs. The model reads the list's
 * items in place, so edits to an item show without a refresh. Its filter keeps the rows whose
 * search-text callback holds a given string. A row whose item has left the list shows empty and is
 * reported through the cell error callback until Refresh drops it. Each test builds its own list
 * and model.
 */
#include "ui/project/data_tables_model.h"

#include "project/dc_tables.h"

#include <QColor>
#include <QPixmap>

#include <gtest/gtest.h>

namespace data_tables_model_test {

namespace {

class DataTablesModelTest : public ::testing::Test {
protected:
    DataTablesModelTest()
    {
        // The second pair has a different target name, so its Target column differs from its
        // Source.
        for (const auto& [owner, name, target] : {std::tuple{"dbo", "Orders", "Orders"},
                                                  std::tuple{"dbo", "Lines", "OrderLines"},
                                                  std::tuple{"sales", "Prices", "Prices"}}) {
            TDCTable* table = Tables.Add();
            table->SrcOwner = QString::fromLatin1(owner);
            table->SrcTable = QString::fromLatin1(name);
            table->TgtOwner = QString::fromLatin1(owner);
            table->TgtTable = QString::fromLatin1(target);
            table->FInclude = true;
        }
        Model.SetTables(&Tables);
        // Collects each message the model reports so tests can count them.
        Model.SetOnCellError([this](const QString& Msg) { Errors << Msg; });
    }

    QString Text(int Row, int Column) const { return Model.index(Row, Column).data().toString(); }

    TDC_Tables Tables;
    // Columns 0 to 3 are Include, Owner, Source and Target, with headers in the same order.
    TDataTablesModel Model{{TPairColumn::Include, TPairColumn::Owner, TPairColumn::Source, TPairColumn::Target},
                           {"Include", "Owner", "Source", "Target"}};
    QStringList Errors;
};

// Row 0 has an icon and no background until it is marked a new pair. After that, included and
// excluded pairs get different colours. An edited name shows at once.
TEST_F(DataTablesModelTest, ShowsTheListInPlaceWithNewPairsInTheirOwnColours)
{
    ASSERT_EQ(Model.rowCount(), 3);
    EXPECT_EQ(Text(1, 3), QStringLiteral("OrderLines"));
    EXPECT_EQ(Model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Source"));
    EXPECT_FALSE(Model.index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_FALSE(Model.index(0, 0).data(Qt::BackgroundRole).isValid());
    Tables.GetItem(0)->FNewMap = true;
    const QColor included = Model.index(0, 1).data(Qt::BackgroundRole).value<QColor>();
    Tables.GetItem(0)->FInclude = false;
    const QColor excluded = Model.index(0, 1).data(Qt::BackgroundRole).value<QColor>();
    EXPECT_TRUE(included.isValid());
    EXPECT_TRUE(excluded.isValid());
    EXPECT_NE(included, excluded);
    Tables.GetItem(2)->SrcTable = QStringLiteral("Rates");
    EXPECT_EQ(Text(2, 2), QStringLiteral("Rates"));
}

TEST_F(DataTablesModelTest, TheFilterKeepsTheRowsWhoseSearchTextHoldsIt)
{
    // The search text is name plus owner. With false, "DBO" keeps rows 0 and 1; with true it keeps
    // none. An empty filter shows all three rows again.
    Model.SetSearchText([](const TDCTable& Table) { return Table.SrcTable + Table.SrcOwner; });
    Model.ApplyFilter(QStringLiteral("DBO"), false);
    EXPECT_TRUE(Model.Filtered());
    EXPECT_EQ(Model.rowCount(), 2);
    EXPECT_EQ(Model.Table(1), Tables.GetItem(1));
    EXPECT_EQ(Model.RowOf(Tables.GetItem(2)), -1);
    Model.ApplyFilter(QStringLiteral("DBO"), true);
    EXPECT_EQ(Model.rowCount(), 0);
    Model.ApplyFilter(QString(), true);
    EXPECT_FALSE(Model.Filtered());
    EXPECT_EQ(Model.rowCount(), 3);
}

// After the delete the model still has three rows. Row 2 shows empty and reports one "Cannot
// display item" error, and only Refresh brings the count down to two.
TEST_F(DataTablesModelTest, ARowTheListNoLongerHoldsShowsEmptyAndIsReported)
{
    Tables.Delete(2);
    EXPECT_TRUE(Text(2, 2).isEmpty());
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].startsWith(QStringLiteral("Cannot display item "))) << Errors[0].toStdString();
    EXPECT_EQ(Model.RowOf(Tables.GetItem(1)), 1);
    Model.Refresh();
    EXPECT_EQ(Model.rowCount(), 2);
}

} // namespace

} // namespace data_tables_model_test
