/*
 * Tests connection settings for SQL Server, Oracle and MySQL: display names, authentication kind,
 * when a password must be asked for, and validation. Validate(false) checks what is needed to
 * reach the server. Validate(true) adds the checks for a full connection, such as a database.
 * Oracle checks change with the connect style, and Assign copies one Oracle connection into
 * another.
 */
#include "project/server_connections.h"

#include <gtest/gtest.h>

namespace server_connections_test {

namespace {

TEST(SQLConnectionTest, DisplayNamesShowTheDatabaseWhenThereIsOne)
{
    TSQLConnection connection;
    connection.SetServerName(QStringLiteral("srv"));
    // With no database the display name is just the server, and the short name stays empty.
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("srv"));
    EXPECT_TRUE(connection.ShortDisplayName().isEmpty());
    connection.SetDatabase(QStringLiteral("db1"));
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("srv:db1"));
    EXPECT_EQ(connection.FmtDisplayName(), QStringLiteral("srv:db1"));
    EXPECT_EQ(connection.ShortDisplayName(), QStringLiteral("db1"));
}

TEST(SQLConnectionTest, AuthTypeStartsDerivedFromWindowsAuthentication)
{
    TSQLConnection connection;
    // The kind reads -1 until it is set or Windows authentication is switched on. Setting -1 is
    // resolved from UseWinAuth, here to SQL Server authentication.
    EXPECT_EQ(connection.AuthType(), -1);
    connection.SetAuthType(-1);
    EXPECT_EQ(connection.AuthType(), TSQLConnection::SQLServerAuth);

    TSQLConnection windows;
    windows.SetUseWinAuth(true);
    EXPECT_EQ(windows.AuthType(), TSQLConnection::WindowsAuth);
    windows.SetAuthType(-1);
    EXPECT_EQ(windows.AuthType(), TSQLConnection::WindowsAuth);

    // Choosing another kind clears UseWinAuth, and choosing WindowsAuth sets it again.
    windows.SetAuthType(TSQLConnection::ADPasswordAuth);
    EXPECT_FALSE(windows.UseWinAuth());
    windows.SetAuthType(TSQLConnection::WindowsAuth);
    EXPECT_TRUE(windows.UseWinAuth());
}

// One authentication case. AuthType -1 leaves the kind unset, so UseWinAuth alone decides it. The
// last two fields give the expected password prompt and whether the connection is valid before a
// user name is set.
struct SQLAuthCase {
    int AuthType;
    bool UseWinAuth;
    bool SavePassword;
    bool NeedsPassword;
    bool ValidWithoutUser;
};

class SQLAuthTest : public ::testing::TestWithParam<SQLAuthCase> {};

TEST_P(SQLAuthTest, PasswordAuthenticationsNeedAUserAndAnUnsavedPassword)
{
    TSQLConnection connection;
    connection.SetUseWinAuth(GetParam().UseWinAuth);
    if (GetParam().AuthType != -1) {
        connection.SetAuthType(GetParam().AuthType);
    }
    connection.SavePassword = GetParam().SavePassword;
    // The server name is always set, so only the user name can make Validate(false) fail.
    connection.SetServerName(QStringLiteral("srv"));
    EXPECT_EQ(connection.GetNeedsPassword(), GetParam().NeedsPassword);
    EXPECT_EQ(connection.Validate(false), GetParam().ValidWithoutUser);
    connection.SetUserName(QStringLiteral("sa"));
    // Once a user name is set, every kind in the table is valid.
    EXPECT_TRUE(connection.Validate(false));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SQLAuthTest, ::testing::Values(
    SQLAuthCase{-1, true, false, false, true},
    SQLAuthCase{-1, false, false, true, false},
    SQLAuthCase{0, false, false, false, true},
    SQLAuthCase{1, false, false, true, false},
    SQLAuthCase{1, false, true, false, false},
    SQLAuthCase{2, false, false, false, true},
    SQLAuthCase{4, false, false, true, false}));

TEST(SQLConnectionTest, FullValidationAlsoNeedsADatabase)
{
    TSQLConnection connection;
    connection.SetUseWinAuth(true);
    EXPECT_FALSE(connection.Validate(false));
    // A server name padded with spaces is accepted.
    connection.SetServerName(QStringLiteral(" srv "));
    EXPECT_TRUE(connection.Validate(false));
    EXPECT_FALSE(connection.Validate(true));
    // A database of spaces counts as missing.
    connection.SetDatabase(QStringLiteral("  "));
    EXPECT_FALSE(connection.Validate(true));
    connection.SetDatabase(QStringLiteral("db"));
    EXPECT_TRUE(connection.Validate(true));
}

TEST(OracleConnectionTest, DisplayNamesFollowTheConnectStyle)
{
    TOracleConnection connection;
    connection.SetServerName(QStringLiteral("host"));
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("host"));
    connection.SetServiceName(QStringLiteral("orcl"));
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("host:orcl"));
    EXPECT_EQ(connection.ShortDisplayName(), QStringLiteral("orcl"));
    connection.SetConnectStyle(octTNS);
    connection.NetworkAlias = QStringLiteral("PROD");
    // With the TNS style the network alias is shown instead of host and service. Text returned
    // from Oracle, once present, replaces both.
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("PROD:(Network Alias)"));
    connection.InfoFromOracle = QStringLiteral("prod.example");
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("prod.example"));
}

TEST(OracleConnectionTest, AnUnsavedPasswordIsAskedForUnlessTheSystemAuthenticates)
{
    TOracleConnection connection;
    EXPECT_TRUE(connection.GetNeedsPassword());
    connection.SavePassword = true;
    EXPECT_FALSE(connection.GetNeedsPassword());
    connection.SavePassword = false;
    // Operating-system authentication asks for no password, even when none is saved.
    connection.AuthType = TOracleConnection::OSAuth;
    EXPECT_FALSE(connection.GetNeedsPassword());
}

TEST(OracleConnectionTest, ValidationNeedsAnAliasOrEveryBasicSetting)
{
    TOracleConnection connection;
    connection.SetServerName(QStringLiteral("host"));
    connection.SetUserName(QStringLiteral("scott"));
    connection.SetServiceName(QStringLiteral("orcl"));
    EXPECT_FALSE(connection.Validate(false));   // no password
    connection.Password = QStringLiteral("tiger");
    EXPECT_TRUE(connection.Validate(true));
    // Under the basic style a zero port fails validation.
    connection.Port = 0;
    EXPECT_FALSE(connection.Validate(false));

    connection.SetConnectStyle(octManual);
    EXPECT_FALSE(connection.Validate(false));
    // Under each of these styles a network alias alone makes the connection valid, though the port
    // is still zero.
    for (const TOraConnectType style : {octTNS, octLDAP, octAdvanced, octLocal}) {
        connection.SetConnectStyle(style);
        connection.NetworkAlias.clear();
        EXPECT_FALSE(connection.Validate(false));
        connection.NetworkAlias = QStringLiteral("PROD");
        EXPECT_TRUE(connection.Validate(false));
    }
}

TEST(OracleConnectionTest, AssignCopiesTheOracleSettings)
{
    TOracleConnection source;
    source.SetServiceName(QStringLiteral("orcl"));
    source.SetRole(2);
    source.SetConnectStyle(octTNS);
    source.SetNameAsSID(true);
    source.NetworkAlias = QStringLiteral("PROD");
    source.ProxyPassword = QStringLiteral("proxy");
    source.Port = 1522;
    TOracleConnection copy;
    copy.Assign(&source);
    EXPECT_EQ(copy.ServiceName(), QStringLiteral("orcl"));
    EXPECT_EQ(copy.Role(), 2);
    EXPECT_EQ(copy.ConnectStyle(), octTNS);
    EXPECT_TRUE(copy.NameAsSID());
    EXPECT_EQ(copy.NetworkAlias, QStringLiteral("PROD"));
    EXPECT_EQ(copy.ProxyPassword, QStringLiteral("proxy"));
    EXPECT_EQ(copy.Port, 1522);
    // After Assign the copy reports no pending connect change.
    EXPECT_FALSE(copy.FHasConnectChanged);
}

TEST(MySQLConnectionTest, DisplayNamesAndValidation)
{
    TMySQLConnection connection;
    // A new MySQL connection defaults to port 3306 and asks for a password.
    EXPECT_EQ(connection.Port, 3306);
    EXPECT_TRUE(connection.GetNeedsPassword());
    connection.SetServerName(QStringLiteral("db.local"));
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("db.local"));
    EXPECT_FALSE(connection.Validate(false));   // no user
    connection.SetUserName(QStringLiteral("root"));
    EXPECT_TRUE(connection.Validate(false));
    // A full check also needs a database, which then appears in the display name.
    EXPECT_FALSE(connection.Validate(true));
    connection.SetDatabase(QStringLiteral("shop"));
    EXPECT_TRUE(connection.Validate(true));
    EXPECT_EQ(connection.DisplayName(), QStringLiteral("db.local:shop"));
    connection.Port = 0;
    EXPECT_FALSE(connection.Validate(false));
    connection.SavePassword = true;
    EXPECT_FALSE(connection.GetNeedsPassword());
}

} // namespace

}  // namespace server_connections_test
