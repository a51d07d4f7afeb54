/*
 * Tests TServerListModel on its own, with no view. A helper fills a TServerList from plain
 * entries, Load builds the tree for one server class, and TreeShape flattens the rows into text
 * that each test compares. The cases cover how entries group under server rows, the order of
 * favourites and names, starring and deleting through the model, the images and hints of each
 * column, and how the combo text picks a server row. ToggleFavourite and RemoveEntryRow change the
 * list as well as the rows, so tests check both.
 */
#include "ui/schema/server_list_model.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace server_list_model_test {

// One server-list entry as a test writes it; Favourite 0 means not starred.
struct TEntry {
    QString Server;
    QString Database;
    TServerClass Class = scSQLServer;
    int Favourite = 0;
};

void FillServerList(TServerList& List, const std::vector<TEntry>& Entries)
{
    for (const TEntry& entry : Entries) {
        TServerListItem* item = List.Add();
        item->ServerName = entry.Server;
        item->DatabaseName = entry.Database;
        item->ServerClass = entry.Class;
        item->Favourite = entry.Favourite;
    }
}

// The tree as text: server rows separated by ";", each with its database
// rows in brackets when it has any ("S" has none, "S[]" one without a name).
QString TreeShape(const TServerListModel& Model)
{
    QStringList servers;
    for (int row = 0; row < Model.rowCount(); ++row) {
        const QModelIndex server = Model.index(row, 0);
        QString text = server.data().toString();
        if (Model.rowCount(server) > 0) {
            QStringList databases;
            for (int child = 0; child < Model.rowCount(server); ++child) {
                databases << Model.index(child, 0, server).data().toString();
            }
            text += "[" + databases.join("|") + "]";
        }
        servers << text;
    }
    return servers.join(";");
}

struct GroupingCase {
    const char* Name;
    std::vector<TEntry> Entries;
    QString Shape;
};

class ServerListGroupingTest : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(ServerListGroupingTest, GroupsOnlyEntriesThatFollowEachOther)
{
    TServerList list;
    FillServerList(list, GetParam().Entries);
    TServerListModel model;
    model.Load(&list, scSQLServer);
    EXPECT_EQ(TreeShape(model), GetParam().Shape);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ServerListGroupingTest,
    ::testing::Values(
        GroupingCase{"FirstWithoutDatabaseIsServerOnly", {{"alpha", ""}}, "alpha"},
        GroupingCase{"FirstWithDatabaseHasItsRow", {{"alpha", "sales"}}, "alpha[sales]"},
        GroupingCase{"LaterEntryAlwaysGivesDatabaseRow", {{"alpha", ""}, {"alpha", ""}}, "alpha[]"},
        GroupingCase{"SameServerInAnyCase", {{"alpha", ""}, {"ALPHA", ""}, {"Alpha", "hr"}}, "alpha[|hr]"},
        GroupingCase{"SeparatedEntriesGiveTwoServerRows",
                     {{"alpha", "sales"}, {"beta", ""}, {"alpha", "hr"}},
                     "alpha[sales];alpha[hr];beta"},
        GroupingCase{"OtherServerClassesLeftOut",
                     {{"mysql1", "", scMySQL}, {"alpha", ""}, {"ora", "x", scOracle}},
                     "alpha"},
        GroupingCase{"EmptyList", {}, ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ServerListModelTest, NoListGivesNoRows)
{
    // A null list loads no rows, and matching then finds nothing instead of a first row.
    TServerListModel model;
    model.Load(nullptr, scSQLServer);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.MatchServerName("alpha").isValid());
}

TEST(ServerListModelTest, FavouritesFirstThenServersByName)
{
    TServerList list;
    FillServerList(list, {{"delta", "", scSQLServer, 0},
                          {"Charlie", "", scSQLServer, 7},
                          {"bravo", "", scSQLServer, 0},
                          {"alpha", "", scSQLServer, 3},
                          {"Echo", "", scSQLServer, 0}});
    TServerListModel model;
    model.Load(&list, scSQLServer);
    EXPECT_EQ(TreeShape(model), "alpha;Charlie;bravo;delta;Echo");
}

class ServerListFavouriteTest : public ::testing::Test {
protected:
    // List indexes: 0 delta, 1 charlie/db1, 2 charlie/db2, 3 bravo, 4 alpha. charlie's first entry
    // has a database, so both of its entries give rows.
    ServerListFavouriteTest()
    {
        FillServerList(FList, {{"delta", ""}, {"charlie", "db1"}, {"charlie", "db2"}, {"bravo", ""}, {"alpha", ""}});
        FModel.Load(&FList, scSQLServer);
    }

    // Finds a server row by its shown text, or returns an invalid index when none has it.
    QModelIndex Server(const QString& Name) const
    {
        for (int row = 0; row < FModel.rowCount(); ++row) {
            if (FModel.index(row, 0).data().toString() == Name) {
                return FModel.index(row, 0);
            }
        }
        return {};
    }

    TServerList FList;
    TServerListModel FModel;
};

TEST_F(ServerListFavouriteTest, ServersStarredInTurnComeFirstInThatOrder)
{
    // Each star sorts after the stars given before it, so the order becomes delta, charlie, alpha,
    // and then bravo, which is not starred.
    ASSERT_EQ(TreeShape(FModel), "alpha;bravo;charlie[db1|db2];delta");
    EXPECT_TRUE(FModel.ToggleFavourite(Server("delta")));
    EXPECT_TRUE(FModel.ToggleFavourite(Server("charlie")));
    EXPECT_TRUE(FModel.ToggleFavourite(Server("alpha")));
    EXPECT_EQ(TreeShape(FModel), "delta;charlie[db1|db2];alpha;bravo");
    // Every entry of the server shares the star.
    EXPECT_EQ(FList.GetItem(1)->Favourite, FList.GetItem(2)->Favourite);
    EXPECT_GT(FList.GetItem(1)->Favourite, 0);
}

TEST_F(ServerListFavouriteTest, UnstarringReturnsTheServerToNameOrder)
{
    // Unstarring delta returns it among the unstarred servers by name, after bravo, and sets its
    // Favourite back to 0.
    FModel.ToggleFavourite(Server("delta"));
    FModel.ToggleFavourite(Server("charlie"));
    FModel.ToggleFavourite(Server("delta"));
    EXPECT_EQ(TreeShape(FModel), "charlie[db1|db2];alpha;bravo;delta");
    EXPECT_EQ(FList.GetItem(0)->Favourite, 0);
}

TEST_F(ServerListFavouriteTest, DatabaseRowChangesNothing)
{
    // ToggleFavourite returns false for a database row and changes neither the list nor the order.
    const QModelIndex database = FModel.index(0, 0, Server("charlie"));
    EXPECT_FALSE(FModel.ToggleFavourite(database));
    for (int i = 0; i < FList.Count(); ++i) {
        EXPECT_EQ(FList.GetItem(i)->Favourite, 0);
    }
    EXPECT_EQ(TreeShape(FModel), "alpha;bravo;charlie[db1|db2];delta");
}

TEST_F(ServerListFavouriteTest, SortKeepsTheSelectedDatabaseRow)
{
    // Starring charlie moves it from row 2 to row 0. A persistent index on its db2 row follows the
    // move, so the sort must keep persistent indexes, which a model reset would not.
    QPersistentModelIndex database(FModel.index(1, 0, Server("charlie")));
    FModel.ToggleFavourite(Server("charlie"));
    ASSERT_TRUE(database.isValid());
    EXPECT_EQ(database.parent().row(), 0);
    EXPECT_EQ(database.data().toString(), "db2");
}

TEST_F(ServerListFavouriteTest, ImagesAndHintsFollowTheStar)
{
    // Column 0 shows the server or database image. Column 1 shows the star image, with a hint that
    // flips with it, and no text. Database rows have no star (image -1) but have a remove image
    // and hint in column 2.
    const QModelIndex charlie = Server("charlie");
    const int role = TServerListModel::ImageIndexRole;
    EXPECT_EQ(charlie.data(role).toInt(), TServerListModel::sliServer);
    EXPECT_EQ(FModel.index(0, 0, charlie).data(role).toInt(), TServerListModel::sliDatabase);
    EXPECT_EQ(charlie.siblingAtColumn(1).data(role).toInt(), TServerListModel::sliFavouriteOff);
    EXPECT_EQ(charlie.siblingAtColumn(1).data(Qt::ToolTipRole).toString(), "Save item as favorite");
    FModel.ToggleFavourite(Server("charlie"));
    const QModelIndex starred = Server("charlie");
    EXPECT_EQ(starred.siblingAtColumn(1).data(role).toInt(), TServerListModel::sliFavouriteOn);
    EXPECT_EQ(starred.siblingAtColumn(1).data(Qt::ToolTipRole).toString(), "Remove item from favorite");
    EXPECT_EQ(FModel.index(0, 1, starred).data(role).toInt(), -1);
    EXPECT_EQ(FModel.index(0, 2, starred).data(role).toInt(), TServerListModel::sliRemove);
    EXPECT_EQ(FModel.index(0, 2, starred).data(Qt::ToolTipRole).toString(), "Remove item");
    EXPECT_TRUE(starred.siblingAtColumn(1).data().toString().isEmpty());
}

TEST_F(ServerListFavouriteTest, RemovingDatabaseRowKeepsItsServerRow)
{
    // Removing db2 deletes only list entry 2, so charlie is still found at index 1.
    const QModelIndex database = FModel.index(1, 0, Server("charlie"));
    EXPECT_TRUE(FModel.RemoveEntryRow(database));
    EXPECT_EQ(TreeShape(FModel), "alpha;bravo;charlie[db1];delta");
    EXPECT_EQ(FList.Count(), 4);
    EXPECT_EQ(FList.IndexOf("charlie", scSQLServer, false), 1);
}

TEST_F(ServerListFavouriteTest, RemovingServerRowForgetsAllItsEntries)
{
    // A server row stands for every entry grouped under it, so both charlie entries leave the
    // list.
    EXPECT_TRUE(FModel.RemoveEntryRow(Server("charlie")));
    EXPECT_EQ(TreeShape(FModel), "alpha;bravo;delta");
    EXPECT_EQ(FList.Count(), 3);
    EXPECT_EQ(FList.IndexOf("charlie", scSQLServer, true), -1);
}

TEST_F(ServerListFavouriteTest, RemovingTheDatabaseOfTheServerRowsEntryKeepsTheServer)
{
    // The server row and its first database row show the same entry.
    const QModelIndex first = FModel.index(0, 0, Server("charlie"));
    ASSERT_EQ(FModel.Entry(first), FModel.Entry(Server("charlie")));
    // The shared entry stays with its database name emptied, so the server row keeps charlie and
    // loses the db1 row. A reload rebuilds the same tree, because a first entry without a database
    // gives no row of its own.
    EXPECT_TRUE(FModel.RemoveEntryRow(first));
    EXPECT_EQ(TreeShape(FModel), "alpha;bravo;charlie[db2];delta");
    EXPECT_EQ(FModel.Entry(Server("charlie"))->ServerName, "charlie");
    EXPECT_TRUE(FModel.Entry(Server("charlie"))->DatabaseName.isEmpty());
    FModel.Load(&FList, scSQLServer);
    EXPECT_EQ(TreeShape(FModel), "alpha;bravo;charlie[db2];delta");
}

struct MatchCase {
    const char* Name;
    QString ComboText;
    QString Server;
};

class ServerListMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ServerListMatchTest, FocusesTheServerOfTheComboText)
{
    TServerList list;
    FillServerList(list, {{"alpha", ""}, {"Beta", "db1"}, {"gamma", ""}});
    TServerListModel model;
    model.Load(&list, scSQLServer);
    // Matching compares whole names without case after trimming blanks. Otherwise, including for
    // empty text and a prefix such as gam, the first server row is taken.
    const QModelIndex found = model.MatchServerName(GetParam().ComboText);
    ASSERT_TRUE(found.isValid());
    EXPECT_EQ(model.Entry(found)->ServerName, GetParam().Server);
    EXPECT_TRUE(model.IsServerRow(found));
}

INSTANTIATE_TEST_SUITE_P(Texts, ServerListMatchTest,
                         ::testing::Values(MatchCase{"Exact", "gamma", "gamma"},
                                           MatchCase{"CaseAndBlanks", "  bETA \t", "Beta"},
                                           MatchCase{"NoMatchTakesFirst", "omega", "alpha"},
                                           MatchCase{"EmptyTakesFirst", "", "alpha"},
                                           MatchCase{"PrefixIsNoMatch", "gam", "alpha"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace server_list_model_test
