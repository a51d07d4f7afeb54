/*
 * Drives TfDataSelItem, the panel that chooses a pair's sort key and edits its source and target
 * row filters with column completion. The fixture builds Orders and Log tables in both schemas,
 * maps them and hands the project to the item. Each test first calls Load or LoadFilter with a
 * pair number, then calls handlers such as cbSortChange, PosClick, HeaderClick and dpFilterDone
 * directly. Results are read from the TDCTable (IndexName, HasCustomIndex, each column's IndexPos,
 * the filters) and from the item's Changed flag.
 */
#include "ui/project/data_sel_item.h"

#include "data_table_dialog_fixture.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/sql_editor.h"
#include "ui/project/filter_completer.h"
#include "ui/project/key_columns_model.h"
#include "ui/schema/drop_panels_cntr.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeView>

#include <gtest/gtest.h>

namespace data_sel_item_test {

// A data comparison whose pair "Orders" has the columns id, name, code and
// note, a primary key on id and a unique index on code; the panel host
// works on it.
class DataSelItemTest : public ::testing::Test {
protected:
    DataSelItemTest()
    {
        // Both schemas get the same tables, and the tests then look up the pairs by source name.
        for (TBaseSchema* schema : {F.Project.SourceDataSchema(), F.Project.TargetDataSchema()}) {
            TBaseTable* table = AddTestTable(*schema, QStringLiteral("dbo"), QStringLiteral("Orders"),
                                             {{QStringLiteral("id")}, {QStringLiteral("name")},
                                              {QStringLiteral("code")}, {QStringLiteral("note")}});
            // The sort list later shows PK_Orders before UX_Orders_Code, and PK_Orders is chosen
            // on load.
            AddTestKey(*table, QStringLiteral("PK_Orders"), true, {QStringLiteral("id")});
            AddTestKey(*table, QStringLiteral("UX_Orders_Code"), false, {QStringLiteral("code")});
            AddTestTable(*schema, QStringLiteral("dbo"), QStringLiteral("Log"), {{QStringLiteral("at")}});
        }
        F.Project.SetUpdateMode(3);
        TDC_DataMapper(&F.Project).Map(false);
        Item.Project = &F.Project;
    }

    // Returns the position Load expects, or -1 when no pair has that source table.
    int PairNumber(const QString& Source) const
    {
        const TDC_Tables* tables = F.Project.MappedTables();
        for (int i = 0; i < tables->Count(); ++i) {
            if (tables->GetItem(i)->SrcTable == Source) {
                return i;
            }
        }
        return -1;
    }
    TDCTable* Orders() const { return F.Pair(QStringLiteral("Orders")); }
    int Row(const QString& Column) const
    {
        const TDC_Columns* columns = Orders()->MappedCols();
        for (int i = 0; i < columns->Count(); ++i) {
            if (columns->GetItem(i)->SrcCol == Column) {
                return i;
            }
        }
        return -1;
    }
    // In these tests an IndexPos of 0 or less means the column is not in the key; otherwise it is
    // the column's 1-based place in the key.
    int KeyPlace(const QString& Column) const { return Orders()->MappedCols()->GetItem(Row(Column))->IndexPos; }
    void LoadOrders() { Item.Load(PairNumber(QStringLiteral("Orders"))); }
    QStringList SortItems() const
    {
        QStringList items;
        for (int i = 0; i < Item.cbSort->count(); ++i) {
            items << Item.cbSort->itemText(i);
        }
        return items;
    }

    TDataTableDialogFixture F;
    TfDataSelItem Item;
};

// The combo lists the keys first and "Custom Sort" last. In the position column, a key column
// shows its place and any other column shows "-". Both kinds get an icon, because either can be
// clicked into the key. Loading alone must leave Changed false.
TEST_F(DataSelItemTest, OffersTheIndexesThenCustomSortAndShowsTheKey)
{
    LoadOrders();
    ASSERT_NE(Item.Pair(), nullptr);
    EXPECT_EQ(SortItems(), (QStringList{"PK_Orders", "UX_Orders_Code", "Custom Sort"}));
    EXPECT_EQ(Item.cbSort->currentText(), QStringLiteral("PK_Orders"));
    EXPECT_EQ(Item.vtMapCols->model()->rowCount(), 4);
    const QModelIndex idPos = Item.vtMapCols->model()->index(Row(QStringLiteral("id")), TKeyColumnsModel::ColPos);
    const QModelIndex namePos =
        Item.vtMapCols->model()->index(Row(QStringLiteral("name")), TKeyColumnsModel::ColPos);
    EXPECT_EQ(idPos.data().toString(), QStringLiteral("1"));
    EXPECT_EQ(namePos.data().toString(), QStringLiteral("-"));
    EXPECT_FALSE(idPos.data(Qt::DecorationRole).isNull());
    EXPECT_FALSE(namePos.data(Qt::DecorationRole).isNull());
    EXPECT_FALSE(Item.Changed);
}

TEST_F(DataSelItemTest, APairWithoutKeysOffersOnlyCustomSort)
{
    // Log has no keys, so the only choice left is a custom sort.
    Item.Load(PairNumber(QStringLiteral("Log")));
    EXPECT_EQ(SortItems(), QStringList{"Custom Sort"});
}

TEST_F(DataSelItemTest, APositionBeyondTheLastPairIsIgnored)
{
    // Count is one past the last valid pair number, so neither call binds a pair.
    Item.Load(F.Project.MappedTables()->Count());
    Item.LoadFilter(F.Project.MappedTables()->Count());
    EXPECT_EQ(Item.Pair(), nullptr);
}

TEST_F(DataSelItemTest, ChoosingAnIndexMakesItTheKey)
{
    LoadOrders();
    // Entry 1 is UX_Orders_Code. Choosing it makes code the only key column and takes id out of
    // the key.
    Item.cbSortChange(1);
    EXPECT_EQ(Orders()->IndexName, QStringLiteral("UX_Orders_Code"));
    EXPECT_FALSE(Orders()->HasCustomIndex);
    EXPECT_EQ(KeyPlace(QStringLiteral("code")), 1);
    EXPECT_LE(KeyPlace(QStringLiteral("id")), 0);
    EXPECT_TRUE(Item.Changed);

    // The last entry is Custom Sort, which clears the index name and the key columns it set.
    Item.cbSortChange(Item.cbSort->count() - 1);
    EXPECT_TRUE(Orders()->HasCustomIndex);
    EXPECT_TRUE(Orders()->IndexName.isEmpty());
    EXPECT_LE(KeyPlace(QStringLiteral("code")), 0);
}

TEST_F(DataSelItemTest, PosOutsideTheKeyStartsACustomKeyAndAppends)
{
    LoadOrders();
    // Clicking a column outside an index key starts a custom key holding only that column, and the
    // combo switches to Custom Sort.
    Item.PosClick(Row(QStringLiteral("name")));
    EXPECT_TRUE(Orders()->HasCustomIndex);
    EXPECT_TRUE(Orders()->IndexName.isEmpty());
    EXPECT_EQ(Item.cbSort->currentText(), QStringLiteral("Custom Sort"));
    EXPECT_EQ(KeyPlace(QStringLiteral("name")), 1);
    EXPECT_LE(KeyPlace(QStringLiteral("id")), 0);
    EXPECT_TRUE(Item.Changed);

    // Later clicks append at the next place, so id becomes 2 after name.
    Item.PosClick(Row(QStringLiteral("id")));
    EXPECT_EQ(KeyPlace(QStringLiteral("name")), 1);
    EXPECT_EQ(KeyPlace(QStringLiteral("id")), 2);
}

TEST_F(DataSelItemTest, PosOnAKeyColumnRemovesItAndRenumbers)
{
    LoadOrders();
    // Custom Sort is chosen first so the key starts empty; the three clicks then give id 1, name 2
    // and code 3.
    Item.cbSortChange(Item.cbSort->count() - 1);
    for (const char* column : {"id", "name", "code"}) {
        Item.PosClick(Row(QString::fromLatin1(column)));
    }
    ASSERT_EQ(KeyPlace(QStringLiteral("code")), 3);
    // Removing id closes the gap: name goes from 2 to 1 and code from 3 to 2, and IndexCols
    // shrinks to match.
    Item.PosClick(Row(QStringLiteral("id")));
    EXPECT_LE(KeyPlace(QStringLiteral("id")), 0);
    EXPECT_EQ(KeyPlace(QStringLiteral("name")), 1);
    EXPECT_EQ(KeyPlace(QStringLiteral("code")), 2);
    EXPECT_EQ(Orders()->IndexCols()->Count(), 2);
}

TEST_F(DataSelItemTest, RemovingAColumnFromAnIndexKeyMakesTheRestACustomKey)
{
    LoadOrders();
    ASSERT_EQ(Orders()->IndexName, QStringLiteral("PK_Orders"));
    // Removing id from PK_Orders leaves no named key, so the pair falls back to a custom key.
    Item.PosClick(Row(QStringLiteral("id")));
    EXPECT_LE(KeyPlace(QStringLiteral("id")), 0);
    EXPECT_TRUE(Orders()->IndexName.isEmpty());
    EXPECT_TRUE(Orders()->HasCustomIndex);
    EXPECT_EQ(Item.cbSort->currentText(), QStringLiteral("Custom Sort"));
}

class DataSelItemTypeTest : public DataSelItemTest, public ::testing::WithParamInterface<const char*> {};

// A column of one of these types cannot join the key. The click changes neither the key nor
// Changed, and the column shows no icon.
TEST_P(DataSelItemTypeTest, PosOnAColumnThatCannotBeKeyChangesNothing)
{
    LoadOrders();
    TDCColumn* note = Orders()->MappedCols()->GetItem(Row(QStringLiteral("note")));
    note->SrcType = QString::fromLatin1(GetParam());
    Item.PosClick(Row(QStringLiteral("note")));
    EXPECT_LE(note->IndexPos, 0);
    EXPECT_FALSE(Orders()->HasCustomIndex);
    EXPECT_EQ(Orders()->IndexName, QStringLiteral("PK_Orders"));
    EXPECT_FALSE(Item.Changed);
    EXPECT_TRUE(Item.vtMapCols->model()
                    ->index(Row(QStringLiteral("note")), TKeyColumnsModel::ColPos)
                    .data(Qt::DecorationRole)
                    .isNull());
}

INSTANTIATE_TEST_SUITE_P(Types, DataSelItemTypeTest, ::testing::Values("[text]", "[image]", "[nvarchar](max)"));

TEST_F(DataSelItemTest, HeaderClicksSortAndAltReturnsToPosition)
{
    LoadOrders();
    const auto sourceNames = [this] { return RowTexts(*Item.vtMapCols, TKeyColumnsModel::ColSrcName); };
    const QStringList original = sourceNames();
    // The first click sorts ascending and a second click on the same column sorts descending.
    Item.HeaderClick(TKeyColumnsModel::ColSrcName, Qt::NoModifier);
    EXPECT_EQ(sourceNames(), (QStringList{"code", "id", "name", "note"}));
    Item.HeaderClick(TKeyColumnsModel::ColSrcName, Qt::NoModifier);
    EXPECT_EQ(sourceNames(), (QStringList{"note", "name", "id", "code"}));
    EXPECT_FALSE(Item.SortAscending());

    // Both clicks leave a custom key of note at 1 and code at 2. Sorting by position puts the two
    // rows outside the key first, then the key columns by place.
    Item.PosClick(Row(QStringLiteral("note")));
    Item.PosClick(Row(QStringLiteral("code")));
    Item.HeaderClick(TKeyColumnsModel::ColPos, Qt::NoModifier);
    const QStringList byKey = sourceNames();
    EXPECT_EQ(byKey.mid(2), (QStringList{"note", "code"}));
    EXPECT_EQ(Item.SortColumn(), int(TKeyColumnsModel::ColPos));

    // A different column sorts ascending again. The target names equal the source names here, so
    // the order is alphabetical.
    Item.HeaderClick(TKeyColumnsModel::ColTgtName, Qt::NoModifier);
    EXPECT_EQ(sourceNames(), (QStringList{"code", "id", "name", "note"}));

    // An Alt-click returns to the mapped order, clears the sort column to -1 and hides the
    // indicator.
    Item.HeaderClick(TKeyColumnsModel::ColTgtName, Qt::AltModifier);
    EXPECT_EQ(sourceNames(), original);
    EXPECT_EQ(Item.SortColumn(), -1);
    EXPECT_FALSE(Item.vtMapCols->header()->isSortIndicatorShown());
}

struct TitleCase {
    QString SrcOwner, SrcTable, TgtOwner, TgtTable;
    QString SortTitle, FilterTitle;
};

class DataSelItemTitleTest : public DataSelItemTest, public ::testing::WithParamInterface<TitleCase> {};

// Equal owners and tables give "owner.table". When the table names or only the owners differ, both
// table names are shown as "src/tgt" without owners.
TEST_P(DataSelItemTitleTest, NamesBothTablesOnlyWhenTheyDiffer)
{
    const TitleCase& c = GetParam();
    TDCTable* pair = F.Project.MappedTables()->Add();
    pair->SrcOwner = c.SrcOwner;
    pair->SrcTable = c.SrcTable;
    pair->TgtOwner = c.TgtOwner;
    pair->TgtTable = c.TgtTable;
    const int number = F.Project.MappedTables()->Count() - 1;
    Item.Load(number);
    EXPECT_EQ(Item.lTitle->text(), c.SortTitle);
    Item.LoadFilter(number);
    EXPECT_EQ(Item.lFilterTitle->text(), c.FilterTitle);
}

INSTANTIATE_TEST_SUITE_P(Names, DataSelItemTitleTest, ::testing::Values(
    TitleCase{"dbo", "Items", "dbo", "Items", "Define Sort for dbo.Items", "Define Filter for dbo.Items"},
    TitleCase{"dbo", "Items", "dbo", "Items2", "Define Sort for Items/Items2", "Define Filter for Items/Items2"},
    TitleCase{"dbo", "Items", "sales", "Items", "Define Sort for Items/Items", "Define Filter for Items/Items"}));

TEST_F(DataSelItemTest, PreLoadShowsTheWaitingState)
{
    // Before any Load, the panel shows a generic title and the loading label instead of the column
    // tree; Load swaps them.
    Item.PreLoad();
    EXPECT_EQ(Item.lTitle->text(), QStringLiteral("Define Sort for Data Compare"));
    EXPECT_TRUE(Item.vtMapCols->isHidden());
    EXPECT_FALSE(Item.lLoad->isHidden());
    LoadOrders();
    EXPECT_FALSE(Item.vtMapCols->isHidden());
    EXPECT_TRUE(Item.lLoad->isHidden());
}

struct FilterCase {
    QString Typed;
    QString Stored;
};

class DataSelItemFilterTest : public DataSelItemTest, public ::testing::WithParamInterface<FilterCase> {};

// Both editors follow the same rule as StoredRowFilter. Closing the panel stores both filters,
// sets Changed and hides the drop-down.
TEST_P(DataSelItemFilterTest, StoresBothFiltersWithoutTheWhereKeyword)
{
    Item.LoadFilter(PairNumber(QStringLiteral("Orders")));
    Item.eSrcWhere->setText(GetParam().Typed);
    Item.eTgtWhere->setText(GetParam().Typed);
    Item.dpFilterDone();
    EXPECT_EQ(Orders()->SrcFilter, GetParam().Stored);
    EXPECT_EQ(Orders()->TgtFilter, GetParam().Stored);
    EXPECT_TRUE(Item.Changed);
    EXPECT_TRUE(Item.dpFilter->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Inputs, DataSelItemFilterTest, ::testing::Values(
    FilterCase{"WHERE a = 1", "a = 1"}, FilterCase{"where\ta = 1", "a = 1"}, FilterCase{"Where(a = 1)", "(a = 1)"},
    FilterCase{"whereabouts = 1", "whereabouts = 1"}, FilterCase{"  where  ", ""}, FilterCase{"a = 1", "a = 1"}));

TEST_F(DataSelItemTest, LoadFilterShowsTheStoredFiltersAndCopyReplacesTheTarget)
{
    Orders()->SrcFilter = QStringLiteral("id > 1");
    Orders()->TgtFilter = QStringLiteral("id > 2");
    Item.LoadFilter(PairNumber(QStringLiteral("Orders")));
    EXPECT_EQ(Item.eSrcWhere->text(), QStringLiteral("id > 1"));
    EXPECT_EQ(Item.eTgtWhere->text(), QStringLiteral("id > 2"));
    // Copy replaces only the target editor's text; TgtFilter keeps its old value until the panel
    // is closed.
    Item.bCopyClick();
    EXPECT_EQ(Item.eTgtWhere->text(), QStringLiteral("id > 1"));
    EXPECT_EQ(Orders()->TgtFilter, QStringLiteral("id > 2"));
}

TEST_F(DataSelItemTest, CompletionOffersTheSidesColumnsAndInsertsTheChoice)
{
    // Renaming only the target column shows that each side's completion list comes from that
    // side's column names, in mapped order.
    Orders()->MappedCols()->GetItem(Row(QStringLiteral("note")))->TgtCol = QStringLiteral("Order Date");
    Item.LoadFilter(PairNumber(QStringLiteral("Orders")));
    EXPECT_EQ(Item.SrcCompletion(), (QStringList{"id", "name", "code", "note"}));
    EXPECT_EQ(Item.TgtCompletion(), (QStringList{"id", "name", "code", "Order Date"}));

    Item.eSrcWhere->setText(QStringLiteral("t."));
    Item.eSrcWhere->setCursorPosition(0, 2);
    // "t." offers every source column, as after any qualifier dot.
    ASSERT_TRUE(Item.SrcCompleter()->ShowCompletion());
    EXPECT_EQ(Item.SrcCompleter()->Offers(), Item.SrcCompletion());

    Item.eTgtWhere->setText(QStringLiteral("id = 1 and [order d"));
    Item.eTgtWhere->setCursorPosition(0, 19);
    ASSERT_TRUE(Item.TgtCompleter()->ShowCompletion());
    EXPECT_EQ(Item.TgtCompleter()->Offers(), QStringList{"Order Date"});
    // The completion replaces the typed "order d" inside the open bracket and adds no closing
    // bracket.
    Item.TgtCompleter()->Complete(QStringLiteral("Order Date"));
    EXPECT_EQ(Item.eTgtWhere->text(), QStringLiteral("id = 1 and [Order Date"));
}

TEST_F(DataSelItemTest, DotAndCtrlSpaceOpenTheCompletionList)
{
    Item.LoadFilter(PairNumber(QStringLiteral("Orders")));
    TSQLEditor* editor = Item.eSrcWhere;
    editor->setText(QStringLiteral("t"));
    editor->setCursorPosition(0, 1);
    // A typed dot is inserted and then opens the list. Ctrl+Space opens it without inserting
    // anything.
    QKeyEvent dot(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    QApplication::sendEvent(editor, &dot);
    EXPECT_EQ(editor->text(), QStringLiteral("t."));
    EXPECT_TRUE(editor->isListActive());
    editor->cancelList();

    editor->setText(QStringLiteral("na"));
    editor->setCursorPosition(0, 2);
    QKeyEvent ctrlSpace(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
    QApplication::sendEvent(editor, &ctrlSpace);
    EXPECT_EQ(editor->text(), QStringLiteral("na"));
    EXPECT_TRUE(editor->isListActive());
    // The list after Ctrl+Space holds only the names the word before the caret starts.
    EXPECT_EQ(Item.SrcCompleter()->Offers(), QStringList{"name"});
    editor->cancelList();
}

TEST_F(DataSelItemTest, OwnerFilterListsTheOwnersOfThePairs)
{
    // The owner filter's panel sits two parents below dpOwnerFilter. Owners are listed in capitals
    // and once each: both Orders and Log belong to dbo.
    Item.InitFilterMgr();
    ASSERT_NE(Item.FilterMgr(), nullptr);
    EXPECT_EQ(Item.FilterMgr()->pOwner->parentWidget()->parentWidget(), Item.dpOwnerFilter);
    EXPECT_EQ(RowTexts(*Item.FilterMgr()->vtOwner, 1), QStringList{"DBO"});

    TDCTable* pair = F.Project.MappedTables()->Add();
    pair->SrcOwner = QStringLiteral("sales");
    pair->SrcTable = QStringLiteral("Items");
    // A pair added after InitFilterMgr shows up only after RefreshFilterMgr.
    Item.RefreshFilterMgr();
    EXPECT_EQ(RowTexts(*Item.FilterMgr()->vtOwner, 1), (QStringList{"DBO", "SALES"}));
}

} // namespace data_sel_item_test
