#include "ui/project/new_database.h"

#include "app/run/control_unit.h"
#include "core/string_list.h"
#include "mariadb_test_database.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace new_database_mariadb_test {

class NewDatabaseMariaDbTest : public sqlqrx::test::MariaDbSuite {};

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
    QPointer<TfNewDatabase> dialog = new TfNewDatabase(&owner);
    dialog->SetDSConnect(&connection);
    dialog->SetProjectListItem(item);
    dialog->Load();
    ASSERT_TRUE(ControlUnitCommand(taServerDefaults, item,
                                   {MakeEventRec(etiServerDefaults, QStringLiteral("LoadDefaults"))}, dialog, dialog,
                                   &connection));

    // The worker hands the defaults to the dialog through the main thread's loop.
    const QDeadlineTimer deadline(60000);
    while (dialog->CharsetCombo()->count() < 2 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_GE(dialog->CharsetCombo()->count(), 2);
    EXPECT_EQ(dialog->CharsetCombo()->itemText(0), QStringLiteral("System Default"));
    EXPECT_EQ(dialog->MyCollationCombo()->itemText(0), QStringLiteral("System Default"));
    EXPECT_GE(dialog->MyCollationCombo()->findText(QStringLiteral("utf8mb4_bin")), 0);
    int utf8 = -1;
    for (int i = 0; i < dialog->CharsetCombo()->count(); ++i) {
        if (dialog->CharsetCombo()->itemText(i).startsWith(QStringLiteral("utf8mb4 -"))) {
            utf8 = i;
        }
    }
    ASSERT_GE(utf8, 0);
    dialog->CharsetCombo()->setCurrentIndex(utf8);
    dialog->NameField()->setText(Db().Name() + QStringLiteral("_new"));
    dialog->CreateClick();

    TStringList fields;
    fields.SetDelimiter(u',');
    fields.SetStrictDelimiter(true);
    fields.SetDelimitedText(connection.FCreateInfo);
    ASSERT_EQ(fields.Count(), 4);
    EXPECT_EQ(fields[0], Db().Name() + QStringLiteral("_new"));
    EXPECT_EQ(fields[2], QStringLiteral("utf8mb4"));
    EXPECT_EQ(fields[3], QStringLiteral("NONE"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace new_database_mariadb_test
