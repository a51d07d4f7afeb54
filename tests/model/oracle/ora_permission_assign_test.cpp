/*
 * Tests TOraclePermission::AssignPermissions, which moves each loaded privilege onto the object in
 * a list whose owner and name it matches. Each test builds a list of objects and a list of
 * privileges, runs the assignment, then checks where every privilege ended up: matched ones sit in
 * the object's Permissions list in their original order, and the rest stay in the source list.
 * Users match system privileges by name with an empty owner, and objects that keep no privilege
 * list leave their matches behind. A null list makes the call return false.
 */
#include "model/oracle/ora_permission.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/oracle/ora_cluster.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_tablespace.h"
#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <memory>

namespace ora_permission_assign_test {

namespace {

// Builds a privilege for Action on object Owner.Name, granted to APP.
std::unique_ptr<TOraclePermission> Privilege(const QString& Owner, const QString& Name, const QString& Action)
{
    auto permission = std::make_unique<TOraclePermission>();
    permission->Owner = Owner;
    permission->Name = Name;
    permission->ActionName = Action;
    permission->User = QStringLiteral("APP");
    return permission;
}

// Adds a new T to AList, which takes ownership, and returns a raw pointer so the test can inspect
// the object after the call.
template <class T>
T* AddObject(TBaseList& AList, const QString& Owner, const QString& Name)
{
    auto object = std::make_unique<T>();
    object->SetOwner(Owner);
    object->SetName(Name);
    T* added = object.get();
    AList.Add(std::move(object));
    return added;
}

// Action names in list order, so one comparison checks both which privileges a list holds and
// their order.
QStringList Actions(const TBaseList& Permissions)
{
    QStringList actions;
    for (int i = 0; i < Permissions.Count(); ++i) {
        actions << Permissions.ItemAs<TOraclePermission>(i)->ActionName;
    }
    return actions;
}

class OracleAssignPermissionsTest : public ::testing::Test {
protected:
    // Each test starts with an empty list of tables and an empty list of privileges, both typed
    // through the class registry.
    TBaseList FObjects{QStringLiteral("Tables"), &TClassRegistry::ClassOf(typeid(TOracleTable))};
    TBaseList FPermissions{QStringLiteral("Permissions"), &TClassRegistry::ClassOf(typeid(TOraclePermission))};
};

} // namespace

// HR.EMP must take only its own two privileges, not DEPT's or EMPLOYEES', so a prefix match on the
// name would fail this test.
TEST_F(OracleAssignPermissionsTest, ObjectsTakeTheirPrivilegesInOrder)
{
    TOracleTable* emp = AddObject<TOracleTable>(FObjects, "HR", "EMP");
    FPermissions.Add(Privilege("HR", "DEPT", "DELETE"));
    FPermissions.Add(Privilege("HR", "EMP", "SELECT"));
    FPermissions.Add(Privilege("HR", "EMP", "UPDATE"));
    FPermissions.Add(Privilege("HR", "EMPLOYEES", "INSERT"));

    EXPECT_TRUE(TOraclePermission::AssignPermissions(&FObjects, &FPermissions, nullptr));

    EXPECT_EQ(Actions(*emp->Permissions()), QStringList({"SELECT", "UPDATE"}));
    EXPECT_EQ(Actions(FPermissions), QStringList({"DELETE", "INSERT"}));
}

// A user is matched by its name alone with an empty owner; the privilege it takes comes out with
// Name cleared, and none stays in the source list.
TEST_F(OracleAssignPermissionsTest, UsersTakeSystemPrivilegesWithoutTheirName)
{
    TBaseList users(QStringLiteral("Users"), &TClassRegistry::ClassOf(typeid(TOracleUser)));
    TOracleUser* scott = AddObject<TOracleUser>(users, "", "SCOTT");
    FPermissions.Add(Privilege("", "SCOTT", "CREATE TABLE"));

    EXPECT_TRUE(TOraclePermission::AssignPermissions(&users, &FPermissions, nullptr));

    ASSERT_EQ(scott->Permissions()->Count(), 1);
    const auto* taken = scott->Permissions()->ItemAs<TOraclePermission>(0);
    EXPECT_EQ(taken->ActionName, "CREATE TABLE");
    EXPECT_TRUE(taken->Name.isEmpty());
    EXPECT_EQ(FPermissions.Count(), 0);
}

// An object that keeps no privileges leaves them for the loader to free.
TEST_F(OracleAssignPermissionsTest, ObjectsWithoutPrivilegeListsLeaveThemInPlace)
{
    // The cluster comes first and matches HR.EMP_DEPT, yet its ALTER privilege stays in the source
    // list while EMP still gets SELECT, so the walk continues past an object that has no privilege
    // list.
    AddObject<TOracleCluster>(FObjects, "HR", "EMP_DEPT");
    TOracleTable* emp = AddObject<TOracleTable>(FObjects, "HR", "EMP");
    FPermissions.Add(Privilege("HR", "EMP_DEPT", "ALTER"));
    FPermissions.Add(Privilege("HR", "EMP", "SELECT"));

    EXPECT_TRUE(TOraclePermission::AssignPermissions(&FObjects, &FPermissions, nullptr));

    EXPECT_EQ(Actions(FPermissions), QStringList({"ALTER"}));
    EXPECT_EQ(Actions(*emp->Permissions()), QStringList({"SELECT"}));
}

// The source list is built with false as its third argument and filled by AddRef. The privilege
// that is taken moves into EMP's list, while the test itself frees the one left behind.
TEST_F(OracleAssignPermissionsTest, ItemsOfAMirrorListPassToTheirTakers)
{
    TOracleTable* emp = AddObject<TOracleTable>(FObjects, "HR", "EMP");
    TBaseList loaded(QStringLiteral("Permissions"), &TClassRegistry::ClassOf(typeid(TOraclePermission)), false);
    TOraclePermission* taken = Privilege("HR", "EMP", "SELECT").release();
    TOraclePermission* left = Privilege("HR", "DEPT", "SELECT").release();
    loaded.AddRef(left);
    loaded.AddRef(taken);

    EXPECT_TRUE(TOraclePermission::AssignPermissions(&FObjects, &loaded, nullptr));

    ASSERT_EQ(emp->Permissions()->Count(), 1);
    EXPECT_EQ(emp->Permissions()->Items(0), taken);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Items(0), left);
    // The mirror is cleared before left is deleted, so it never holds a freed pointer; taken now
    // lives in EMP's list.
    loaded.Clear();
    delete left;
}

// A null object list or a null privilege list gives false, while an empty privilege list still
// succeeds. A list of datafiles cannot take privileges: the call returns true and the unnamed
// privilege stays where it was.
TEST_F(OracleAssignPermissionsTest, AnswersForMissingEmptyOrForeignLists)
{
    EXPECT_FALSE(TOraclePermission::AssignPermissions(nullptr, &FPermissions, nullptr));
    EXPECT_FALSE(TOraclePermission::AssignPermissions(&FObjects, nullptr, nullptr));
    EXPECT_TRUE(TOraclePermission::AssignPermissions(&FObjects, &FPermissions, nullptr));

    TBaseList files(QStringLiteral("Catalog Files"), &TClassRegistry::ClassOf(typeid(TOracleDatafile)));
    files.Add(std::make_unique<TOracleDatafile>());
    FPermissions.Add(Privilege("", "", "SELECT"));
    EXPECT_TRUE(TOraclePermission::AssignPermissions(&files, &FPermissions, nullptr));
    EXPECT_EQ(FPermissions.Count(), 1);
}

}  // namespace ora_permission_assign_test
