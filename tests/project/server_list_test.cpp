/*
 * Tests TServerList, an ordered list of server entries that each hold a server, a database, a port
 * and password settings. AddDB reuses, fills or inserts entries, matching server and database
 * names without regard to case. Favourites and Import work on every entry of a server.
 * TUnsavedPasswordsHold hides passwords that are not to be saved for as long as it lives.
 */
#include "project/server_list.h"

#include <gtest/gtest.h>

namespace server_list_test {

namespace {

// Appends an entry through Add and fills in its server, database and server class.
TServerListItem* AddServer(TServerList& List, const QString& Server, const QString& Database,
                           TServerClass Class = scSQLServer)
{
    TServerListItem* item = List.Add();
    item->ServerName = Server;
    item->DatabaseName = Database;
    item->ServerClass = Class;
    return item;
}

class ServerListTest : public ::testing::Test {
protected:
    // Builds four entries in order: Alpha/Sales, Beta/Stock with port 1433 and a saved password,
    // alpha/HR, and Gamma without a database.
    void SetUp() override
    {
        AddServer(List, QStringLiteral("Alpha"), QStringLiteral("Sales"));
        TServerListItem* beta = AddServer(List, QStringLiteral("Beta"), QStringLiteral("Stock"));
        beta->Port = 1433;
        beta->SavePassword = true;
        beta->Password = QStringLiteral("secret");
        AddServer(List, QStringLiteral("alpha"), QStringLiteral("HR"));
        AddServer(List, QStringLiteral("Gamma"), QString());
    }

    TServerList List;
};

TEST_F(ServerListTest, AddDBReturnsTheEntryAlreadyHoldingTheDatabase)
{
    // "hr" on server "Alpha" finds entry 2 ("alpha"/"HR"), because server and database are both
    // matched without regard to case. Nothing is added.
    EXPECT_EQ(List.AddDB(0, QStringLiteral("hr")), List.GetItem(2));
    EXPECT_EQ(List.Count(), 4);
    // Indexes outside the list return null.
    EXPECT_EQ(List.AddDB(7, QStringLiteral("x")), nullptr);
    EXPECT_EQ(List.AddDB(-1, QStringLiteral("x")), nullptr);
}

TEST_F(ServerListTest, AddDBFillsAnEntryWithoutDatabase)
{
    // An entry with no database takes the new one in place.
    EXPECT_EQ(List.AddDB(3, QStringLiteral("Main")), List.GetItem(3));
    EXPECT_EQ(List.GetItem(3)->DatabaseName, QStringLiteral("Main"));
    EXPECT_EQ(List.Count(), 4);
}

TEST_F(ServerListTest, AddDBInsertsACopyWithoutPortOrPasswordKeeping)
{
    // Beta already has a database, so a copy is inserted at index 1, ahead of the original, which
    // moves to index 2. The copy keeps the password but starts with port 0 and SavePassword false.
    TServerListItem* added = List.AddDB(1, QStringLiteral("Orders"));
    ASSERT_EQ(List.Count(), 5);
    EXPECT_EQ(added, List.GetItem(1));
    EXPECT_EQ(added->ServerName, QStringLiteral("Beta"));
    EXPECT_EQ(added->DatabaseName, QStringLiteral("Orders"));
    EXPECT_EQ(added->Password, QStringLiteral("secret"));
    EXPECT_EQ(added->Port, 0);
    EXPECT_FALSE(added->SavePassword);
    EXPECT_EQ(List.GetItem(2)->DatabaseName, QStringLiteral("Stock"));
    EXPECT_EQ(List.GetItem(2)->Port, 1433);
}

TEST_F(ServerListTest, FavouritesCoverEveryEntryOfTheServer)
{
    AddServer(List, QStringLiteral("ALPHA"), QStringLiteral("Test"));
    List.Favourite(3);
    // Favourite on an entry gives it the next free value, here 1.
    EXPECT_EQ(List.GetItem(3)->Favourite, 1);
    List.Favourite(0);
    // Favouriting entry 0 marks every entry of the server, whatever the case, with the next value,
    // here 2.
    for (int i : {0, 2, 4}) {
        EXPECT_EQ(List.GetItem(i)->Favourite, 2) << i;
    }
    // The next value is 3 after a highest mark of 2, and 0 on an empty list.
    EXPECT_EQ(List.GetNextFavourite(), 3);
    // Clearing through any one entry of the server clears all of them.
    List.ClearFavourite(List.GetItem(2));
    for (int i : {0, 2, 4}) {
        EXPECT_EQ(List.GetItem(i)->Favourite, 0) << i;
    }
    // An index out of range and a null entry must be tolerated.
    List.Favourite(99);
    List.ClearFavourite(nullptr);
    EXPECT_EQ(TServerList().GetNextFavourite(), 0);
}

TEST_F(ServerListTest, ImportAddsOnlyNamesUnknownForThatServerType)
{
    // Names are split on commas and trimmed. "BETA" and " Alpha" already exist for SQL Server, so
    // only "Delta" is added. "Beta" is new for Oracle and is added again.
    List.Import(QStringLiteral("BETA,Delta, Alpha"), scSQLServer);
    List.Import(QStringLiteral("Beta"), scOracle);
    ASSERT_EQ(List.Count(), 6);
    EXPECT_EQ(List.GetItem(4)->ServerName, QStringLiteral("Delta"));
    EXPECT_EQ(List.GetItem(5)->ServerClass, scOracle);
    // Only with the last argument true does the lower-case "beta" find entry 1.
    EXPECT_EQ(List.IndexOf(QStringLiteral("beta"), scSQLServer, false), -1);
    EXPECT_EQ(List.IndexOf(QStringLiteral("beta"), scSQLServer, true), 1);
}

TEST_F(ServerListTest, ExchangeKeepsPortAndPasswordKeepingInPlace)
{
    // The server details move with the entries, but port and SavePassword stay at their positions.
    // Entry 0 now holds Beta's password with port 0.
    List.Exchange(List.GetItem(0), List.GetItem(1));
    EXPECT_EQ(List.GetItem(0)->ServerName, QStringLiteral("Beta"));
    EXPECT_EQ(List.GetItem(0)->Password, QStringLiteral("secret"));
    EXPECT_EQ(List.GetItem(0)->Port, 0);
    EXPECT_EQ(List.GetItem(1)->ServerName, QStringLiteral("Alpha"));
    EXPECT_TRUE(List.GetItem(1)->SavePassword);
    List.DeleteItem(List.GetItem(1));
    EXPECT_EQ(List.Count(), 3);
}

TEST_F(ServerListTest, UnsavedPasswordsAreHeldOutAndGivenBack)
{
    List.GetItem(0)->Password = QStringLiteral("typed");
    {
        // While the hold lives, passwords of entries without SavePassword are empty. Saved
        // passwords are untouched, and the others come back when the hold is destroyed.
        TServerList::TUnsavedPasswordsHold hold(&List);
        EXPECT_TRUE(List.GetItem(0)->Password.isEmpty());
        EXPECT_EQ(List.GetItem(1)->Password, QStringLiteral("secret"));
    }
    EXPECT_EQ(List.GetItem(0)->Password, QStringLiteral("typed"));
}

} // namespace

}  // namespace server_list_test
