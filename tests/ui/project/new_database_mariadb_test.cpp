/*
 * Tests the new database dialog against the MariaDB server of the test suite. It points a MySQL
 * connection at that server, asks the run control for the server defaults and waits for the
 * charset and collation lists to fill. After choosing utf8mb4 entries, it checks the
 * comma-separated request that the create click leaves in the connection's FCreateInfo. A MySQL
 * script manager then turns that request into a script, which is run on the server, and
 * information_schema confirms the new database's charset.
 */
#include "ui/project/new_database.h"

#include "app/run/control_unit.h"
#include "core/string_list.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "model/mysql/mysql_schema.h"
#include "project/options/options.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "script/oracle_mysql/mysql_script_manager.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace new_database_mariadb_test {

class NewDatabaseMariaDbTest : public sqlqrx::test::MariaDbSuite {};

// The first item of Combo that begins with Prefix; -1 when none.
int ItemStarting(const QComboBox* Combo, const QString& Prefix)
{
    for (int i = 0; i < Combo->count(); ++i) {
        if (Combo->itemText(i).startsWith(Prefix)) {
            return i;
        }
    }
    return -1;
}

TEST_F(NewDatabaseMariaDbTest, MySQLPageListsTheServersSetsAndRequestsTheChosenOne)
{
    TControlUnit runControl;
    TProjectList list;
    TProjectListItem* item = list.Add();
    item->ID = 7;
    TMySQLConnection connection;
    connection.SetServerName(Db().Server().Host);
    connection.Port = Db().Server().Port;
    connection.SetUserName(Db().Server().User);
    connection.Password = Db().Server().Password;
    connection.ConnectionTimeOut = 10;
    QWidget owner;
    // The dialog is owned by owner, and the QPointer becomes null if the dialog is deleted.
    QPointer<TfNewDatabase> dialog = new TfNewDatabase(&owner);
    dialog->SetDSConnect(&connection);
    dialog->SetProjectListItem(item);
    dialog->Load();
    // The defaults request names the dialog as its receiver and carries the test's connection.
    ASSERT_TRUE(ControlUnitCommand(taServerDefaults, item,
                                   {MakeEventRec(etiServerDefaults, QStringLiteral("LoadDefaults"))}, dialog, dialog,
                                   &connection));

    // The worker hands the defaults to the dialog through the main thread's loop.
    const QDeadlineTimer deadline(60000);
    // The first item of each list is "System Default", so a second item means the defaults have
    // arrived.
    while (dialog->CharsetCombo()->count() < 2 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_GE(dialog->CharsetCombo()->count(), 2);
    EXPECT_EQ(dialog->CharsetCombo()->itemText(0), QStringLiteral("System Default"));
    EXPECT_EQ(dialog->MyCollationCombo()->itemText(0), QStringLiteral("System Default"));
    const int utf8 = ItemStarting(dialog->CharsetCombo(), QStringLiteral("utf8mb4 - "));
    const int utf8Collation = ItemStarting(dialog->MyCollationCombo(), QStringLiteral("utf8mb4_"));
    ASSERT_GE(utf8, 0);
    ASSERT_GE(utf8Collation, 0);
    dialog->CharsetCombo()->setCurrentIndex(utf8);
    dialog->MyCollationCombo()->setCurrentIndex(utf8Collation);
    // The collation's name is the text before the first '-', trimmed. For example, an item "abc_ci
    // - x" gives "abc_ci", which field 3 of the request must equal.
    const QString collation = dialog->MyCollationCombo()->currentText().section(QLatin1Char('-'), 0, 0).trimmed();
    dialog->NameField()->setText(Db().Name() + QStringLiteral("_new"));
    dialog->CreateClick();

    // The request is split on commas only. Field 0 is the name, 2 is the charset and 3 is the
    // collation; field 1 is not checked.
    TStringList fields;
    fields.SetDelimiter(u',');
    fields.SetStrictDelimiter(true);
    fields.SetDelimitedText(connection.FCreateInfo);
    ASSERT_EQ(fields.Count(), 4);
    EXPECT_EQ(fields[0], Db().Name() + QStringLiteral("_new"));
    EXPECT_EQ(fields[2], QStringLiteral("utf8mb4"));
    EXPECT_EQ(fields[3], collation);
    EXPECT_FALSE(collation.contains(QLatin1Char(' ')));

    // The script tab writes the script from the request and runs it.
    TOptions options;
    options.SetOptionsType(otMySQLComp);
    TAlertList alerts;
    TMySQLSchema sourceSchema;
    TMySQLSchema targetSchema;
    // The manager only needs its options and alert list to describe the create; the two schemas
    // are left empty.
    TMySQLScriptManager manager(&sourceSchema, &targetSchema, false);
    manager.SetOptions(&options);
    manager.SetAlerts(&alerts);
    const QString script = manager.Describe_CreateDB(connection.FCreateInfo);
    const QString created = Db().Name() + QStringLiteral("_new");
    // Drops any database of that name first, so the create cannot fail because it already exists.
    Exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(created));
    Exec(script.trimmed());
    QSqlQuery query(Database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA "
                                          "WHERE SCHEMA_NAME = '%1'")
                               .arg(created)));
    ASSERT_TRUE(query.next()) << script.toStdString();
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("utf8mb4"));
    Exec(QStringLiteral("DROP DATABASE `%1`").arg(created));
    // Runs pending deferred deletions while the local objects still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace new_database_mariadb_test
