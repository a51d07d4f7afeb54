/*
 * Checks how the SQL Server 2000 loader reads users, roles and object permissions into the schema
 * from canned answers to the queries of principal_queries_2000.golden. Most tests answer a count
 * query and then the matching row query by golden name. They then call one loader method and
 * compare the schema's lists and the alert texts with what they expect. Security2000Test turns
 * loaded users and roles into comparable values, and Permissions2000Test first builds the tables,
 * view, procedure and function that permission rows attach to by object id. A parameterized suite
 * checks that a count of zero ends each loader before its select.
 */
#include "load/sqlserver/sql_load.h"

#include "core/qstring_printer.h"
#include "core/string_list.h"
#include "load/sqlserver/sql_load_2000_support.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_routines.h"

#include <gtest/gtest.h>

#include <array>

namespace sql_load_principals_test {

namespace {

// Adds helpers to Load2000Test that read back the users and roles a loader put into the schema.
class Security2000Test : public Load2000Test {
protected:
    // The query names passed to Answer and AnswerCount in these tests are the ones of this golden
    // file.
    Security2000Test()
        : Load2000Test("principal_queries_2000.golden")
    {
    }

    // Renders each user as "id name>login" in list order, e.g. "3 alice>alice_login", so one
    // comparison checks which users were kept, their ids and the login each maps to. It calls
    // Login() on every user, so it holds only while the loader gives each kept user a login, as it
    // does for orphans.
    QStringList UserEntries()
    {
        QStringList Result;
        for (int Index = 0; Index < Schema().Users()->Count(); ++Index) {
            const auto* User = Schema().Users()->ItemAs<TSQLUser>(Index);
            Result << QStringLiteral("%1 %2>%3").arg(User->ID()).arg(User->Name(), User->Login()->Name());
        }
        return Result;
    }

    // Has no bounds check and returns a reference into the schema's list; callers assert the role
    // count first.
    const TSQLRole& Role(int Index) { return *Schema().Roles()->ItemAs<TSQLRole>(Index); }
};

// Users.

const QString UserRows = QStringLiteral("column: \"uid\" int 10 0\n"
                                        "column: \"username\" QString 128 0\n"
                                        "column: \"loginname\" QString 128 0\n"
                                        "row: \"1\" \"dbo\" \"SA\"\n"
                                        "row: \"2\" \"guest\" NULL\n"
                                        "row: \"3\" \"alice\" \"alice_login\"\n"
                                        "row: \"4\" \"Sys\" NULL\n"
                                        "row: \"5\" \"orphan\" NULL\n"
                                        "row: \"6\" \"bob\" \"\"\n");

// Six rows answer the count of six: dbo, guest and Sys are dropped, and bob's empty login is
// treated like orphan's NULL, both taking the user's own name, so ids 3, 5 and 6 remain in row
// order.
TEST_F(Security2000Test, UsersMapToTheirLoginsAndTheServersOwnAreLeftOut)
{
    AnswerCount(QStringLiteral("user count"), 6);
    Answer(QStringLiteral("users"), UserRows);
    ASSERT_TRUE(Loader.LoadUsers());
    // An empty alert list shows that dropping the server's users and filling in missing logins
    // raises no warning.
    EXPECT_EQ(AlertTexts(), QStringList());
    // The user mapped to sa, guest and sys, whatever their case, are the
    // server's; an orphaned user's login is named after the user.
    EXPECT_EQ(UserEntries(), (QStringList{QStringLiteral("3 alice>alice_login"), QStringLiteral("5 orphan>orphan"),
                                          QStringLiteral("6 bob>bob")}));
}

// Roles.

const QString RoleRows = QStringLiteral("column: \"role\" QString 128 0\n"
                                        "column: \"isapprole\" int 10 0\n"
                                        "column: \"username\" QString 128 0\n"
                                        "row: \"public\" \"0\" \"alice\"\n"
                                        "row: \"DB_Owner\" \"0\" \"alice\"\n"
                                        "row: \"Sales\" \"0\" \"a\"\n"
                                        "row: \"Sales\" \"0\" \"b\"\n"
                                        "row: \"Sales\" \"0\" \"c\"\n"
                                        "row: \"db_DataReader\" \"0\" NULL\n"
                                        "row: \"Clerks\" \"0\" \"O'Brien\"\n"
                                        "row: \"Empty\" \"0\" NULL\n"
                                        "row: \"Reporting\" \"1\" \"\"\n");

// The nine rows name seven roles, matching the count of 7; public, DB_Owner and db_DataReader are
// fixed roles and are dropped whatever their case, leaving four, kept in order of first
// appearance.
TEST_F(Security2000Test, RolesGatherTheirMembersAndTheFixedRolesAreLeftOut)
{
    AnswerCount(QStringLiteral("role count"), 7);
    Answer(QStringLiteral("roles"), RoleRows);
    ASSERT_TRUE(Loader.LoadRoles());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Schema().Roles()->Count(), 4);

    EXPECT_EQ(Role(0).Name(), QStringLiteral("Sales"));
    EXPECT_FALSE(Role(0).AppRole);
    // The three Sales rows fold into one role holding a, b and c in row order.
    EXPECT_EQ(Role(0).Users()->ToStringList(),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // The member's name as the catalog has it: the writers quote it once.
    EXPECT_EQ(Role(1).Users()->ToStringList(), QStringList{QStringLiteral("O'Brien")});
    // A NULL member gives a role with no users rather than a user with an empty name.
    EXPECT_EQ(Role(2).Name(), QStringLiteral("Empty"));
    EXPECT_EQ(Role(2).Users()->Count(), 0);
    // Reporting comes with isapprole 1 and an empty member, so it is kept as an application role
    // with no users; the empty name is dropped like NULL.
    EXPECT_EQ(Role(3).Name(), QStringLiteral("Reporting"));
    EXPECT_TRUE(Role(3).AppRole);
    EXPECT_EQ(Role(3).Users()->Count(), 0);
}

// Each loader's count of nothing answers true at once; a select it made
// anyway would fail, as no fixture answers it.
struct EmptyCountCase {
    // Suffix of the generated test name.
    const char* Name;
    // Golden name of the count query this case answers with zero.
    const char* CountGolden;
    // Loader method to call, held as a pointer to member so one test body serves all three
    // loaders.
    bool (TSQLLoad::*Load)();
};

class EmptyCount2000Test : public Security2000Test, public ::testing::WithParamInterface<EmptyCountCase> {};

TEST_P(EmptyCount2000Test, AnswersTrueWithoutReading)
{
    // Orders is added so the permissions case has an object whose permission list can be seen to
    // stay empty; the check on table 0 below depends on it.
    AddTable(10, QStringLiteral("Orders"));
    AnswerCount(QString::fromLatin1(GetParam().CountGolden), 0);
    EXPECT_TRUE((Loader.*GetParam().Load)());
    EXPECT_EQ(AlertTexts(), QStringList());
    // The sum covers the users and roles cases at once: a loader that read rows anyway would
    // either leave a count above zero or fail on the unanswered select.
    EXPECT_EQ(Schema().Users()->Count() + Schema().Roles()->Count(), 0);
    EXPECT_EQ(Schema().Tables()->ItemAs<TBaseTable>(0)->Permissions()->Count(), 0);
}

// Each case is named by its Name field, e.g.
// Loaders/EmptyCount2000Test.AnswersTrueWithoutReading/Users.
INSTANTIATE_TEST_SUITE_P(
    Loaders, EmptyCount2000Test,
    ::testing::Values(EmptyCountCase{"Users", "user count", &TSQLLoad::LoadUsers},
                      EmptyCountCase{"Roles", "role count", &TSQLLoad::LoadRoles},
                      EmptyCountCase{"Permissions", "permission count", &TSQLLoad::LoadPermissions}),
    [](const ::testing::TestParamInfo<EmptyCountCase>& Info) { return std::string(Info.param.Name); });

// Permissions.

const QString PermissionColumns = QStringLiteral("column: \"xtype\" QString 2 0\n"
                                                 "column: \"id\" int 10 0\n"
                                                 "column: \"user\" QString 128 0\n"
                                                 "column: \"action\" int 10 0\n"
                                                 "column: \"protecttype\" int 10 0\n"
                                                 "column: \"length\" int 10 0\n"
                                                 "column: \"status\" int 10 0\n"
                                                 "column: \"columns\" QByteArray 8000 0\n"
                                                 "column: \"objType\" int 10 0\n");

// Whole-object and column permissions of a table with a gap in its column
// ids (3 was dropped) and a column the filter left out (12), of a table
// not in the model, of a second table, of a view, a procedure and a
// function.
const QString PermissionRows = QStringLiteral(
    "row: \"U\" \"10\" \"alice\" \"193\" \"205\" \"4\" \"2\" \"0404\" \"0\"\n"
    "row: \"U\" \"10\" \"bob\" \"197\" \"206\" \"4\" \"2\" \"0010\" \"0\"\n"
    "row: \"U\" \"20\" \"alice\" \"193\" \"205\" NULL \"1\" NULL \"0\"\n"
    "row: \"U\" \"30\" \"alice\" \"193\" \"205\" NULL \"1\" NULL \"0\"\n"
    "row: \"V\" \"40\" \"alice\" \"193\" \"205\" \"2\" \"2\" \"0A\" \"1\"\n"
    "row: \"V\" \"40\" \"bob\" \"193\" \"206\" NULL \"1\" NULL \"1\"\n"
    "row: \"P\" \"50\" \"alice\" \"224\" \"205\" NULL \"1\" NULL \"2\"\n"
    "row: \"FN\" \"70\" \"alice\" \"224\" \"204\" NULL \"1\" NULL \"3\"\n");

// View 40 is added with no columns, so the column names its bitmap yields, ID and Region for
// colids 1 and 3, can come only from these rows.
const QString ViewColumnRows = QStringLiteral("column: \"id\" int 10 0\n"
                                              "column: \"colid\" int 10 0\n"
                                              "column: \"colname\" QString 128 0\n"
                                              "row: \"40\" \"1\" \"ID\"\n"
                                              "row: \"40\" \"2\" \"Total\"\n"
                                              "row: \"40\" \"3\" \"Region\"\n");

// Builds the objects the permission rows refer to before each test: Orders (10) with columns,
// Items (30), OrderView (40), ListOrders (50) and fnOrders (70); no object has id 20, which one
// row names.
class Permissions2000Test : public Security2000Test {
protected:
    Permissions2000Test()
    {
        // Orders keeps the id 10 that the first two permission rows name.
        Orders = &AddTable(10, QStringLiteral("Orders"));
        int Position = 0;
        for (const char* Name : {"ID", "Customer", "Region", "Notes", "Extra"}) {
            auto Column = std::make_unique<TSQL2000Column>();
            Column->SetColName(QString::fromLatin1(Name));
            // Column positions are the catalog column ids 1, 2, 4, 10 and 11, so a bitmap bit is
            // matched to a column by id, not by list index: bit 10 names Notes, the fourth column.
            // Position walks the array in step with the names.
            Column->SetColPos(std::array<int, 5>{1, 2, 4, 10, 11}[Position++]);
            Orders->Columns()->Add(std::move(Column));
        }
        // Items takes id 30; the row for id 20 has no object and must be passed over.
        Items = &AddTable(30, QStringLiteral("Items"));
        View = &AddView(40, QStringLiteral("OrderView"));
        // Ids 50 and 70 match the P and FN rows.
        Procedure = AddTo<TSQLStoredProcedure>(Schema().Procedures(), 50, "ListOrders");
        Function = AddTo<TSQLUserFunction>(Schema().Functions(), 70, "fnOrders");
    }

    // Creates a T with the given id, name and owner dbo, moves it into List and returns a pointer
    // that stays valid while the list owns the object.
    template <typename T>
    T* AddTo(TBaseList* List, int ID, const char* Name)
    {
        auto Object = std::make_unique<T>();
        T* Result = Object.get();
        Object->SetID(ID);
        Object->SetName(QString::fromLatin1(Name));
        Object->SetOwner(QStringLiteral("dbo"));
        List->Add(std::move(Object));
        return Result;
    }

    // Each permission as "user action protect [column]", in list order.
    static QStringList Entries(const TBaseList& Permissions)
    {
        QStringList Result;
        for (int Index = 0; Index < Permissions.Count(); ++Index) {
            const auto* Permission = Permissions.ItemAs<TSQLPermission>(Index);
            // A whole-object permission has an empty Column, so it prints as "[]".
            Result << QStringLiteral("%1 %2 %3 [%4]")
                          .arg(Permission->User, Permission->ActionName,
                               TPermission::ProtectTypeAsString(Permission->ProtectType), Permission->Column);
        }
        return Result;
    }

    // Non-owning pointers into the schema's lists, set by the constructor.
    TSQL2000Table* Orders = nullptr;
    TSQL2000Table* Items = nullptr;
    TSQLView* View = nullptr;
    TSQLStoredProcedure* Procedure = nullptr;
    TSQLUserFunction* Function = nullptr;
};

// Eight rows for the count of 8: Orders gets alice's column grant and bob's column deny, Items a
// whole-table grant, id 20 is skipped, and the view, procedure and function each get theirs.
TEST_F(Permissions2000Test, ColumnBitsNameTheColumnsOfTheirIDs)
{
    AnswerCount(QStringLiteral("permission count"), 8);
    Answer(QStringLiteral("permissions"), PermissionColumns + PermissionRows);
    // The view row carries a column bitmap, so the loader also runs the view column query,
    // answered here.
    Answer(QStringLiteral("view column permissions"), ViewColumnRows);
    ASSERT_TRUE(Loader.LoadPermissions());

    // Bytes 0x04 0x04 are the columns of ids 2 and 10, whatever lies
    // between them in the list; the bit of the column not loaded gives no
    // permission, for it would cover the whole table.
    EXPECT_EQ(Entries(*Orders->Permissions()),
              (QStringList{QStringLiteral("alice SELECT Grant [Customer]"), QStringLiteral("alice SELECT Grant [Notes]")}));
    // bob's deny names column 12, which Orders does not have, so it is dropped with this alert
    // instead of being widened to the whole table.
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("Within:Permissions - Deny UPDATE on column 12 of dbo.Orders is "
                                                       "not loaded: the column was not loaded")});
    // A column left out by the filter does not mark the Permissions list incomplete, unlike the
    // procedure case below.
    EXPECT_FALSE(Loader.Schema()->ListIncomplete(QStringLiteral("Permissions")));

    // The row of the table not in the model stops nothing.
    ASSERT_EQ(Entries(*Items->Permissions()), QStringList{QStringLiteral("alice SELECT Grant []")});
    // Whole-object permissions keep the owner, the OBJECT class and the row's action code as read.
    const auto& Whole = *Items->Permissions()->ItemAs<TSQLPermission>(0);
    EXPECT_TRUE(Whole.IncludeOwner);
    EXPECT_EQ(Whole.OwnerClass, QStringLiteral("OBJECT"));
    EXPECT_EQ(Whole.Action, 193);

    // The view's column bitmap becomes one permission per column; no
    // placeholder is left.
    EXPECT_EQ(Entries(*View->Permissions()),
              (QStringList{QStringLiteral("bob SELECT Deny []"), QStringLiteral("alice SELECT Grant [ID]"),
                           QStringLiteral("alice SELECT Grant [Region]")}));
    EXPECT_EQ(Entries(*Procedure->Permissions()), QStringList{QStringLiteral("alice EXECUTE Grant []")});
    EXPECT_EQ(Entries(*Function->Permissions()), QStringList{QStringLiteral("alice EXECUTE Grant With Grant []")});
    EXPECT_FALSE(Loader.Q().Active());
}

// With system databases loaded the rows come from the permissions system objects query; its one
// row puts a column bitmap on procedure 50, which has no known columns, so the grant is dropped
// with an alert and, unlike a single missing column, the whole Permissions list is marked
// incomplete.
TEST_F(Permissions2000Test, AColumnPermissionOfAProcedureIsLeftOutAndTheListIncomplete)
{
    // This switches the golden query the loader uses for its row select.
    Info.LoadSystemDatabases = true;
    AnswerCount(QStringLiteral("permission count"), 1);
    Answer(QStringLiteral("permissions system objects"),
           PermissionColumns + QStringLiteral("row: \"P\" \"50\" \"alice\" \"193\" \"205\" \"2\" \"2\" \"06\" \"2\"\n"));
    Answer(QStringLiteral("view column permissions"), ViewColumnRows);
    ASSERT_TRUE(Loader.LoadPermissions());
    EXPECT_EQ(Procedure->Permissions()->Count(), 0);
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("Within:Permissions - Grant SELECT on columns of dbo.ListOrders "
                                                       "is not loaded: its columns are not known")});
    EXPECT_TRUE(Loader.Schema()->ListIncomplete(QStringLiteral("Permissions")));
}

// Only the count is answered, so the loader's permissions select has no answer and fails; the
// method returns false, leaves one alert and marks the list incomplete.
TEST_F(Permissions2000Test, AFailingQueryLeavesItsAlertAndTheListIncomplete)
{
    AnswerCount(QStringLiteral("permission count"), 3);
    EXPECT_FALSE(Loader.LoadPermissions());
    ASSERT_EQ(AlertTexts().size(), 1);
    // The prefix ties the alert to the permissions step; the full text is printed if the check
    // fails.
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Permissions - "))) << AlertTexts()[0].toStdString();
    EXPECT_TRUE(Loader.Schema()->ListIncomplete(QStringLiteral("Permissions")));
    EXPECT_FALSE(Loader.Q().Active());
}

} // namespace

}  // namespace sql_load_principals_test
