/*
 * Tests Assign on the per-server system settings and on TEmail. Each copies its fields only when
 * the source is of its own class. A source of another class leaves the target unchanged.
 */
#include "project/server_system_settings.h"

#include <gtest/gtest.h>

namespace server_system_settings_test {

namespace {

TEST(ServerSystemSettingsTest, AssignCopiesFromItsOwnClassOnly)
{
    TSQLServerSystemSettings sqlServer;
    sqlServer.DriverType = adtNative11;
    sqlServer.LoadSystemDatabases = true;
    TSQLServerSystemSettings sqlCopy;
    sqlCopy.Assign(&sqlServer);
    EXPECT_EQ(sqlCopy.DriverType, adtNative11);
    EXPECT_TRUE(sqlCopy.LoadSystemDatabases);

    TMySQLSystemSettings mySQL;
    mySQL.UseExternalDLL = true;
    mySQL.EmbeddedMySQL = true;
    TMySQLSystemSettings mySQLCopy;
    mySQLCopy.Assign(&mySQL);
    EXPECT_TRUE(mySQLCopy.UseExternalDLL);
    EXPECT_TRUE(mySQLCopy.EmbeddedMySQL);
    // SQL Server settings assigned to MySQL settings leave the MySQL fields as they were.
    mySQLCopy.Assign(&sqlServer);
    EXPECT_TRUE(mySQLCopy.UseExternalDLL);

    TOracleSystemSettings oracle;
    oracle.SystemSchemaFilter = QStringLiteral("SYS");
    oracle.NullUserPassword = QStringLiteral("Changed#1");
    TOracleSystemSettings oracleCopy;
    oracleCopy.Assign(&oracle);
    EXPECT_EQ(oracleCopy.SystemSchemaFilter, QStringLiteral("SYS"));
    EXPECT_EQ(oracleCopy.NullUserPassword, QStringLiteral("Changed#1"));
}

TEST(ServerSystemSettingsTest, EmailAssignCopiesTheMessageAndItsProjectItem)
{
    TEmail email;
    // A new message defaults to HTML and to no project item, shown as -1.
    EXPECT_TRUE(email.UseHTML);
    EXPECT_EQ(email.ProjectItemID, -1);
    email.ToList = QStringLiteral("a@example.org");
    email.CCList = QStringLiteral("b@example.org");
    email.BCCList = QStringLiteral("c@example.org");
    email.Subject = QStringLiteral("Done");
    email.Body = QStringLiteral("Body");
    email.Attachments = QStringLiteral("/tmp/x.sql");
    email.UseHTML = false;
    email.ProjectItemID = 12;
    TEmail copy;
    copy.Assign(&email);
    EXPECT_EQ(copy.ToList, email.ToList);
    EXPECT_EQ(copy.CCList, email.CCList);
    EXPECT_EQ(copy.BCCList, email.BCCList);
    EXPECT_EQ(copy.Subject, email.Subject);
    EXPECT_EQ(copy.Body, email.Body);
    EXPECT_EQ(copy.Attachments, email.Attachments);
    EXPECT_FALSE(copy.UseHTML);
    // ProjectItemID is copied along with the message text and lists.
    EXPECT_EQ(copy.ProjectItemID, 12);
    const TSQLServerSystemSettings other;
    // A source of another class leaves even ProjectItemID unchanged.
    copy.Assign(&other);
    EXPECT_EQ(copy.ProjectItemID, 12);
}

} // namespace

}  // namespace server_system_settings_test
