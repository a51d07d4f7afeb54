/*
 * Tests the Oracle load steps for tablespaces, users, roles and privileges by replaying recorded
 * query results against golden SQL texts. Each fixture derives from OracleReplayLoad, which
 * supplies Load, Connect, Fixtures and AlertTexts. A test first sets the server version and the
 * schema's dictionary-access flags. It then registers each expected statement with its rows
 * through Use or Fixtures->Add, calls one Load method, and checks the schema lists and alerts. The
 * access flags decide which query text is asked, and an unregistered query leaves an alert.
 * Failing statements show which steps warn and go on and which end the load.
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"

#include "model/base_list.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_tablespace.h"
#include "project/server_system_settings.h"
#include "project/system_settings.h"

#include <gtest/gtest.h>

namespace ora_load_security_test {

namespace {

using ora_replay::Cells;
using ora_replay::GoldenSql;

// Column count of the tablespace query; row cells are keyed by index 0 to 18, e.g. cell 18 is the
// one expected back in Path.
enum { TablespaceFields = 19 };

class OracleLoadTablespacesTest : public ora_replay::OracleReplayLoad {
protected:
    // Looks the name up in the Catalogs dictionary; the dynamic_cast yields nullptr for a missing
    // name, so callers assert before dereferencing.
    TOracleCatalog* Space(const char* Name) const
    {
        return dynamic_cast<TOracleCatalog*>(Load.OraSchema()->Catalogs()->GetDict(QString::fromLatin1(Name)));
    }

    // Packs a datafile into one comparable string, name, space, size, then '+' when AutoExtensible
    // and '-' otherwise, e.g. "/u01/app_data01.dbf 100+".
    static QString FileText(const TOracleCatalog& Space, int Index)
    {
        const auto* File = Space.Files()->ItemAs<TOracleDatafile>(Index);
        return File->Filename + u' ' + QString::number(File->Bytes) + (File->AutoExtensible ? u'+' : u'-');
    }
};

struct TablespaceQueryCase {
    QString Version;
    const char* Golden;
};

class OracleTablespaceQueryTest : public OracleLoadTablespacesTest,
                                  public ::testing::WithParamInterface<TablespaceQueryCase> {};

// The query lines are joined with CRLF and given a trailing CRLF, so the result matches a golden
// file in which every line, the last included, ends in CRLF.
TEST_P(OracleTablespaceQueryTest, TheGoldenTextOfTheVersion)
{
    UseVersion(GetParam().Version);
    EXPECT_EQ(Load.TablespaceQueryLines(Connect.ServerVersion()).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
        GoldenSql(GetParam().Golden));
}

// 19c shares the 10g golden text, so only 9i gets a query of its own here.
INSTANTIATE_TEST_SUITE_P(Versions, OracleTablespaceQueryTest,
    ::testing::Values(TablespaceQueryCase{QStringLiteral("9.2.0.8"), "tablespaces_9i.sql"},
        TablespaceQueryCase{QStringLiteral("10.2.0.5"), "tablespaces_10g.sql"},
        TablespaceQueryCase{QStringLiteral("19.0.0.0.0"), "tablespaces_10g.sql"}));

TEST_F(OracleLoadTablespacesTest, DataAndTempFilesJoinTheirTablespace)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    // SelectCatalogRole is what lets the dictionary query run; without any access flag nothing is
    // asked, as the next test shows.
    Load.OraSchema()->SelectCatalogRole = true;
    // Base cells shared by both APP_DATA datafile rows; unlisted columns stay absent. The
    // expectations below map them, e.g. cell 11 "SYSTEM" gives UniformAllocationType false and
    // cell 13 "NOT APPLY" gives Retention true.
    const Cells App{{0, QStringLiteral("APP_DATA")}, {1, QStringLiteral("PERMANENT")}, {2, QStringLiteral("NO")},
        {5, QStringLiteral("8192")}, {7, QStringLiteral("LOGGING")}, {9, QStringLiteral("ONLINE")},
        {10, QStringLiteral("LOCAL")}, {11, QStringLiteral("SYSTEM")}, {12, QStringLiteral("AUTO")},
        {13, QStringLiteral("NOT APPLY")}, {18, QStringLiteral("64")}};
    // Row is taken by value, so the overrides land on a copy and App stays the same for the second
    // datafile row.
    auto With = [](Cells Row, const Cells& Extra) {
        for (const auto& [Pos, Value] : Extra)
            Row[Pos] = Value;
        return Row;
    };
    // Four rows give three tablespaces: both APP_DATA rows must fold into one catalog with two
    // files. The temporary row puts its file in cells 14 to 17 instead of 3, 4 and 6, and the undo
    // row has no autoextend cell.
    Use("tablespaces_10g.sql", TablespaceFields,
        {With(App, {{3, QStringLiteral("/u01/app_data01.dbf")}, {4, QStringLiteral("100")}, {6, QStringLiteral("YES")}}),
            With(App, {{3, QStringLiteral("/u01/app_data02.dbf")}, {4, QStringLiteral("0")}, {6, QStringLiteral("NO")}}),
            Cells{{0, QStringLiteral("APP_TEMP")}, {1, QStringLiteral("TEMPORARY")}, {14, QStringLiteral("/u01/temp01.dbf")},
                {15, QStringLiteral("2048")}, {16, QStringLiteral("YES")}, {17, QStringLiteral("TEMP_GROUP")}},
            Cells{{0, QStringLiteral("APP_UNDO")}, {1, QStringLiteral("UNDO")}, {3, QStringLiteral("/u01/undo.dbf")},
                {4, QStringLiteral("10")}}});
    // The alert texts are streamed into the failure message so a failed load shows its cause.
    ASSERT_TRUE(Load.LoadTablespaces()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();
    ASSERT_EQ(Load.OraSchema()->Catalogs()->Count(), 3);

    const TOracleCatalog* Data = Space("APP_DATA");
    ASSERT_NE(Data, nullptr);
    EXPECT_EQ(Data->CatalogType, ctPermanent);
    EXPECT_EQ(Data->BlockSize, 8192);
    EXPECT_TRUE(Data->Logging);
    EXPECT_TRUE(Data->Online);
    EXPECT_TRUE(Data->LocalExtentManagement);
    EXPECT_FALSE(Data->UniformAllocationType);
    EXPECT_TRUE(Data->AutoSegmentManagement);
    EXPECT_TRUE(Data->Retention);
    EXPECT_EQ(Data->Path, QStringLiteral("64"));
    ASSERT_EQ(Data->Files()->Count(), 2);
    // Cell 6 "YES" becomes the '+' suffix; the second file's "NO" gives '-'.
    EXPECT_EQ(FileText(*Data, 0), QStringLiteral("/u01/app_data01.dbf 100+"));
    // An empty file counts as one megabyte.
    EXPECT_EQ(FileText(*Data, 1), QStringLiteral("/u01/app_data02.dbf 1-"));

    const TOracleCatalog* Temp = Space("APP_TEMP");
    ASSERT_NE(Temp, nullptr);
    EXPECT_EQ(Temp->CatalogType, ctTemporary);
    EXPECT_EQ(Temp->TablespaceGroup, QStringLiteral("TEMP_GROUP"));
    ASSERT_EQ(Temp->Files()->Count(), 1);
    // A tempfile is read from cells 14 to 16, with 15 as its size, and keeps the group from cell
    // 17.
    EXPECT_EQ(FileText(*Temp, 0), QStringLiteral("/u01/temp01.dbf 2048+"));
    // The type comes from cell 1 alone; this row sets no file flags.
    EXPECT_EQ(Space("APP_UNDO")->CatalogType, ctUndo);
}

TEST_F(OracleLoadTablespacesTest, WithoutDictionaryAccessNothingIsAsked)
{
    // No statement is replayed: a query would leave an alert.
    EXPECT_TRUE(Load.LoadTablespaces());
    EXPECT_TRUE(AlertTexts().isEmpty());
    // No access flag is set and no version is chosen, so the list stays empty.
    EXPECT_EQ(Load.OraSchema()->Catalogs()->Count(), 0);
}

TEST_F(OracleLoadTablespacesTest, AFailureWarnsAndTheLoadGoesOn)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    // DBARole also selects the tablespace query, which is registered below as failing with a
    // server error text.
    Load.OraSchema()->DBARole = true;
    DbFixtureStatement Failing;
    Failing.Sql = GoldenSql("tablespaces_10g.sql");
    Failing.Fails = true;
    Failing.ErrorText = QStringLiteral("ORA-00942: table or view does not exist");
    Fixtures->Add(Failing);
    // A tablespace failure is only a warning: the step still returns true, leaves one alert with
    // the error after its prefix, marks the list incomplete and closes the shared query.
    EXPECT_TRUE(Load.LoadTablespaces());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Could not load Tablespace details - ")))
        << AlertTexts()[0].toStdString();
    EXPECT_TRUE(Load.OraSchema()->ListIncomplete(Load.OraSchema()->Catalogs()->ListName));
    EXPECT_FALSE(Connect.Q().Active());
}

// Column counts of users_dba.sql, users_own.sql and quotas.sql in that order.
enum { UserFields = 12, OwnUserFields = 8, QuotaFields = 3 };

class OracleLoadUsersTest : public ora_replay::OracleReplayLoad {
protected:
    TOracleUser* User(int Index) const { return Load.OraSchema()->Users()->ItemAs<TOracleUser>(Index); }

    // One string per assigned role, name then " admin" and " default" when those flags are set,
    // e.g. "DBA admin default".
    static QStringList RolesOf(const TOracleUser& User)
    {
        QStringList Texts;
        for (int Index = 0; Index < User.AssignedRoles()->Count(); ++Index) {
            const auto* Role = User.AssignedRoles()->ItemAs<TOracleAssignedRole>(Index);
            Texts << Role->Role + (Role->AdminOption ? QStringLiteral(" admin") : QString())
                    + (Role->Default ? QStringLiteral(" default") : QString());
        }
        return Texts;
    }

    // One string per quota as "TABLESPACE=MaxSize", with the tablespace as stored, so a lower-case
    // name appears quoted.
    static QStringList QuotasOf(const TOracleUser& User)
    {
        QStringList Texts;
        for (int Index = 0; Index < User.Quotas()->Count(); ++Index) {
            const auto* Quota = User.Quotas()->ItemAs<TOracleQuota>(Index);
            Texts << Quota->Tablespace + u'=' + QString::number(Quota->MaxSize);
        }
        return Texts;
    }
};

// A user row of the dba_ path.
Cells UserRow(const char* Id, const char* Name, const QVariant& Password, const char* Status, const char* Role = nullptr,
    const char* Admin = "NO")
{
    // Cells 0 to 7 are id, name, password, timestamp, status, default and temporary tablespace,
    // and profile. A null QVariant password gives a NULL cell. Cell 11 is never set.
    Cells Row{{0, QString::fromLatin1(Id)}, {1, QString::fromLatin1(Name)}, {2, Password},
        {3, QStringLiteral("2024-05-01T10:00:00")}, {4, QString::fromLatin1(Status)}, {5, QStringLiteral("APP_DATA")},
        {6, QStringLiteral("APP_TEMP")}, {7, QStringLiteral("DEFAULT")}};
    // Only a role row fills cells 8 to 10, role, admin option and default "YES"; without a role
    // the user has no assigned role.
    if (Role) {
        Row[8] = QString::fromLatin1(Role);
        Row[9] = QString::fromLatin1(Admin);
        Row[10] = QStringLiteral("YES");
    }
    return Row;
}

TEST_F(OracleLoadUsersTest, WithoutDictionaryAccessOnlyTheLoggedOnUserIsRead)
{
    // With no access flag the loader reads only the logged-on user through users_own.sql, whose
    // cell 7 feeds ExternalName rather than Profile.
    Use("users_own.sql", OwnUserFields,
        {Cells{{0, QStringLiteral("57")}, {1, QStringLiteral("SCOTT")}, {2, QStringLiteral("nothing")},
            {4, QStringLiteral("OPEN")}, {5, QStringLiteral("APP_DATA")}, {6, QStringLiteral("APP_TEMP")},
            {7, QStringLiteral("cn=scott")}}});
    ASSERT_TRUE(Load.LoadUsers()) << AlertTexts().join(u'\n').toStdString();
    ASSERT_EQ(Load.OraSchema()->Users()->Count(), 1);
    EXPECT_EQ(User(0)->Name(), QStringLiteral("SCOTT"));
    EXPECT_EQ(User(0)->ID(), 57);
    EXPECT_EQ(User(0)->Password, QStringLiteral("nothing"));
    EXPECT_EQ(User(0)->Status, usOpen);
    EXPECT_EQ(User(0)->DefaultSchema, QStringLiteral("APP_DATA"));
    EXPECT_EQ(User(0)->ExternalName, QStringLiteral("cn=scott"));
    EXPECT_EQ(User(0)->AssignedRoles()->Count(), 0);
    EXPECT_EQ(User(0)->Quotas()->Count(), 0);
    // Reading just one's own user leaves the users list marked incomplete.
    EXPECT_TRUE(Load.OraSchema()->ListIncomplete(Load.OraSchema()->Users()->ListName));
}

TEST_F(OracleLoadUsersTest, RolesInNameOrderQuotasByUserAndStatuses)
{
    // SelectAnyDictionary chooses the dba path, which also reads quotas.
    Load.OraSchema()->SelectAnyDictionary = true;
    const QString Hash = QStringLiteral("S:8F2D65FB5547B71C8DA3760F10960428CD307B1C6271691FC55C1F56554A");
    // ALICE comes in three rows, one per granted role, and must fold into one user. The NOBODY row
    // has no cell 0 and so no ID, which makes four users.
    Use("users_dba.sql", UserFields,
        {UserRow("60", "ALICE", Hash, "EXPIRED & LOCKED", "CONNECT"),
            UserRow("60", "ALICE", Hash, "EXPIRED & LOCKED", "DBA", "YES"),
            UserRow("60", "ALICE", Hash, "EXPIRED & LOCKED", "RESOURCE"),
            UserRow("61", "BOB", QVariant(), "LOCKED"), UserRow("62", "CAROL", QVariant(), "EXPIRED"),
            Cells{{1, QStringLiteral("NOBODY")}, {4, QStringLiteral("OPEN")}}});
    // Quota rows of a user not loaded, and rows in another order than the
    // users, still reach the right user.
    Use("quotas.sql", QuotaFields,
        {Cells{{0, QStringLiteral("CAROL")}, {1, QStringLiteral("APP_DATA")}, {2, QStringLiteral("-1")}},
            Cells{{0, QStringLiteral("AARON")}, {1, QStringLiteral("APP_DATA")}, {2, QStringLiteral("100")}},
            Cells{{0, QStringLiteral("ALICE")}, {1, QStringLiteral("APP_DATA")}, {2, QStringLiteral("5368709120")}},
            Cells{{0, QStringLiteral("ALICE")}, {1, QStringLiteral("app_idx")}, {2, QStringLiteral("1048576")}}});
    ASSERT_TRUE(Load.LoadUsers()) << AlertTexts().join(u'\n').toStdString();
    ASSERT_EQ(Load.OraSchema()->Users()->Count(), 4);

    const TOracleUser& Alice = *User(0);
    EXPECT_EQ(Alice.Name(), QStringLiteral("ALICE"));
    EXPECT_EQ(Alice.Status, usExpiredLocked);
    EXPECT_EQ(Alice.Password, Hash);
    EXPECT_EQ(Alice.Profile, QStringLiteral("DEFAULT"));
    // Every role row sets default "YES", and only the DBA row has admin "YES".
    EXPECT_EQ(RolesOf(Alice),
        (QStringList{QStringLiteral("CONNECT default"), QStringLiteral("DBA admin default"),
            QStringLiteral("RESOURCE default")}));
    // AARON's quota row finds no loaded user and is dropped. 5368709120 survives QString::number,
    // so MaxSize holds more than 32 bits, and the lower-case "app_idx" comes back quoted.
    EXPECT_EQ(QuotasOf(Alice),
        (QStringList{QStringLiteral("APP_DATA=5368709120"), QStringLiteral("\"app_idx\"=1048576")}));

    const TOracleUser& Bob = *User(1);
    EXPECT_EQ(Bob.Status, usLocked);
    // A NULL password takes NullUserPassword from freshly built settings, here the global default.
    EXPECT_EQ(Bob.Password, TOracleSystemSettings().NullUserPassword);
    EXPECT_TRUE(QuotasOf(Bob).isEmpty());
    EXPECT_TRUE(RolesOf(Bob).isEmpty());
    EXPECT_EQ(User(2)->Status, usExpired);
    // A maximum of -1, the dictionary's mark for unlimited, is kept as is.
    EXPECT_EQ(QuotasOf(*User(2)), QStringList{QStringLiteral("APP_DATA=-1")});

    // The user without an ID is kept with its alert; no alert shows a hash.
    EXPECT_EQ(User(3)->Name(), QStringLiteral("NOBODY"));
    // Only the NOBODY row raises an alert.
    const QStringList Alerts = AlertTexts();
    ASSERT_EQ(Alerts.size(), 1);
    EXPECT_TRUE(Alerts[0].contains(QStringLiteral("User ID is null")));
    // A 16-character slice of the hash after its two-character prefix must not appear in any alert
    // text.
    for (const QString& Alert : Alerts)
        EXPECT_FALSE(Alert.contains(Hash.mid(2, 16)));
}

TEST_F(OracleLoadUsersTest, TheSettingGivesThePasswordOfUsersWithoutOne)
{
    // The global settings are swapped for a local object with a chosen NullUserPassword.
    TSystemSettings* Previous = GlobalSystemSettings();
    TSystemSettings Settings;
    Settings.OracleSettings()->NullUserPassword = QStringLiteral("Chosen#Secret9");
    SetGlobalSystemSettings(&Settings);
    Load.OraSchema()->DBARole = true;
    Use("users_dba.sql", UserFields, {UserRow("61", "BOB", QVariant(), "OPEN")});
    // The dba path also asks for quotas, so the statement is registered even with no rows.
    Use("quotas.sql", QuotaFields, {});
    const bool Loaded = Load.LoadUsers();
    // Restored before any ASSERT, because an early return would leave the global pointing at the
    // destroyed local Settings.
    SetGlobalSystemSettings(Previous);
    ASSERT_TRUE(Loaded) << AlertTexts().join(u'\n').toStdString();
    ASSERT_EQ(Load.OraSchema()->Users()->Count(), 1);
    EXPECT_EQ(User(0)->Password, QStringLiteral("Chosen#Secret9"));
}

// No flag is set, so the own-user query is the one that fails.
TEST_F(OracleLoadUsersTest, AFailingUserQueryEndsTheLoad)
{
    DbFixtureStatement Failing;
    Failing.Sql = GoldenSql("users_own.sql");
    Failing.Fails = true;
    Failing.ErrorText = QStringLiteral("ORA-00942: table or view does not exist");
    Fixtures->Add(Failing);
    // Unlike tablespaces, a failing user query makes LoadUsers return false, with a single "Load
    // users" alert.
    EXPECT_FALSE(Load.LoadUsers());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Load users - "))) << AlertTexts()[0].toStdString();
}

TEST_F(OracleLoadUsersTest, RolesWithTheRolesGrantedToThem)
{
    Load.OraSchema()->DBARole = true;
    // Seven columns: cell 0 id, 1 role name, 4 granted role, 5 admin option, 6 default. Two
    // APP_ADMIN rows fold into one role with two grants, and the APP_READ row without a granted
    // role adds a role with none.
    Use("roles.sql", 7,
        {Cells{{0, QStringLiteral("3")}, {1, QStringLiteral("APP_ADMIN")}, {4, QStringLiteral("APP_READ")},
             {5, QStringLiteral("YES")}, {6, QStringLiteral("NO")}},
            Cells{{0, QStringLiteral("3")}, {1, QStringLiteral("APP_ADMIN")}, {4, QStringLiteral("APP_WRITE")},
                {5, QStringLiteral("NO")}, {6, QStringLiteral("YES")}},
            Cells{{0, QStringLiteral("4")}, {1, QStringLiteral("APP_READ")}}});
    ASSERT_TRUE(Load.LoadRoles()) << AlertTexts().join(u'\n').toStdString();
    const TBaseList& Roles = *Load.OraSchema()->Roles();
    ASSERT_EQ(Roles.Count(), 2);
    const auto* Admin = Roles.ItemAs<TOracleRole>(0);
    EXPECT_EQ(Admin->Name(), QStringLiteral("APP_ADMIN"));
    EXPECT_EQ(Admin->ID(), 3);
    ASSERT_EQ(Admin->AssignedRoles()->Count(), 2);
    // The first grant row has admin "YES" and the second default "YES".
    EXPECT_TRUE(Admin->AssignedRoles()->ItemAs<TOracleAssignedRole>(0)->AdminOption);
    EXPECT_TRUE(Admin->AssignedRoles()->ItemAs<TOracleAssignedRole>(1)->Default);
    EXPECT_EQ(Roles.ItemAs<TOracleRole>(1)->AssignedRoles()->Count(), 0);
}

TEST_F(OracleLoadUsersTest, TableAndColumnPrivilegesLandOnTheirTable)
{
    Load.OraSchema()->SelectAnyDictionary = true;
    // Privileges attach to tables already in the schema, so APP.EMP is added under the key
    // "OWNER.NAME" before loading.
    auto Made = std::make_unique<TOracleTable>();
    Made->UseOraName = true;
    Made->SetOwner(QStringLiteral("APP"));
    Made->SetName(QStringLiteral("EMP"));
    // The raw pointer is taken before the move empties the unique_ptr.
    TOracleTable* Emp = Made.get();
    Load.OraSchema()->Tables()->AddDict(QStringLiteral("APP.EMP"), std::move(Made));
    // Cells: 0 grantee, 1 owner, 2 table, 3 grantor, 4 privilege, 5 grantable, 7 column. The GONE
    // row names no loaded table and must drop out without an alert. Cell 7 "SAL" makes a column
    // privilege.
    Use("object_privileges.sql", 8,
        {Cells{{0, QStringLiteral("HR")}, {1, QStringLiteral("APP")}, {2, QStringLiteral("EMP")},
             {3, QStringLiteral("APP")}, {4, QStringLiteral("SELECT")}, {5, QStringLiteral("YES")},
             {6, QStringLiteral("NO")}},
            Cells{{0, QStringLiteral("HR")}, {1, QStringLiteral("APP")}, {2, QStringLiteral("GONE")},
                {3, QStringLiteral("APP")}, {4, QStringLiteral("SELECT")}, {5, QStringLiteral("NO")}},
            Cells{{0, QStringLiteral("HR")}, {1, QStringLiteral("APP")}, {2, QStringLiteral("EMP")},
                {3, QStringLiteral("APP")}, {4, QStringLiteral("UPDATE")}, {5, QStringLiteral("NO")},
                {7, QStringLiteral("SAL")}}});
    // LoadPermissions also reads system privileges, so that statement is registered too.
    Use("system_privileges.sql", 3,
        {Cells{{0, QStringLiteral("HR")}, {1, QStringLiteral("CREATE SESSION")}, {2, QStringLiteral("NO")}}});
    ASSERT_TRUE(Load.LoadPermissions()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();
    const TBaseList& Granted = *Emp->Permissions();
    // Two privileges reach EMP; the GONE row adds none.
    ASSERT_EQ(Granted.Count(), 2);
    QStringList Texts;
    for (int Index = 0; Index < Granted.Count(); ++Index) {
        const auto* Permission = Granted.ItemAs<TOraclePermission>(Index);
        Texts << Permission->ActionName + u' ' + Permission->User + u' ' + Permission->Column + u' '
                + QString::number(Permission->ProtectType);
    }
    // Sorting removes any dependence on list order; the SELECT text has two spaces because its
    // Column is empty.
    Texts.sort();
    EXPECT_EQ(Texts,
        (QStringList{QStringLiteral("SELECT HR  ") + QString::number(TPermission::ptGrantWithGrant),
            QStringLiteral("UPDATE HR SAL ") + QString::number(TPermission::ptGrant)}));
}

TEST_F(OracleLoadUsersTest, WithoutDictionaryAccessNoPrivilegeOrRoleIsRead)
{
    // Nothing is replayed: a query would leave an alert.
    EXPECT_TRUE(Load.LoadPermissions());
    EXPECT_TRUE(Load.LoadRoles());
    EXPECT_TRUE(AlertTexts().isEmpty());
    EXPECT_EQ(Load.OraSchema()->Roles()->Count(), 0);
    // The permissions list is checked by the literal name "Permissions".
    EXPECT_TRUE(Load.OraSchema()->ListIncomplete(QStringLiteral("Permissions")));
    EXPECT_TRUE(Load.OraSchema()->ListIncomplete(Load.OraSchema()->Roles()->ListName));
}

} // namespace

}  // namespace ora_load_security_test
