/*
 * Covers the defaults of TOracleUser and the comparison functions of TOraclePermission and
 * TOracleAssignedRole. The user test checks the initial status, the empty owned lists, the script
 * class and the compare exclusions. It also adds one item to each owned list, so a leak check
 * catches a user that does not free them. The sort tests use pairs that differ in a single field,
 * plus an object of another class, to show which fields decide the order and that a mismatched
 * type compares equal.
 */
#include "model/oracle/ora_principals.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_tablespace.h"
#include "model/oracle/ora_test_support.h"
#include "core/qstring_printer.h"

#include <gtest/gtest.h>

namespace ora_principals_test {

TEST(OracleUser, StartsOpenWithEmptyListsItOwns)
{
    auto user = std::make_unique<TOracleUser>();
    EXPECT_EQ(user->Status, usOpen);
    EXPECT_EQ(user->AssignedRoles()->Count(), 0);
    EXPECT_EQ(user->Quotas()->Count(), 0);
    EXPECT_EQ(user->ScriptClass(), "TOracleUserScript");
    EXPECT_EQ(user->ObjectScriptPosition(), 1);
    EXPECT_TRUE(user->NoCompareList().endsWith(" Password, Definition, Permissions, "));
    EXPECT_EQ(user->Permissions()->StoreClass()->Name(), "TOraclePermission");
    // Freed with the user; the sanitizer reports a leak otherwise.
    user->AssignedRoles()->Add(std::make_unique<TOracleAssignedRole>());
    user->Quotas()->Add(std::make_unique<TOracleQuota>());
}

// SortPermission ignores case in the user and action but not in the hierarchy flag. An empty
// grantor sorts before SYS, and comparing with a plain TPermission gives 0.
TEST(OraclePermission, SortPermissionTellsTheHierarchyOptionApart)
{
    TOraclePermission plain;
    plain.User = "SCOTT";
    plain.ActionName = "SELECT";
    TOraclePermission withHierarchy;
    withHierarchy.User = "SCOTT";
    withHierarchy.ActionName = "SELECT";
    withHierarchy.Hierarchy = true;
    EXPECT_NE(TOraclePermission::SortPermission(&plain, &withHierarchy), 0);
    EXPECT_EQ(TOraclePermission::SortPermission(&plain, &plain), 0);

    TOraclePermission lowerCase;
    lowerCase.User = "scott";
    lowerCase.ActionName = "select";
    EXPECT_EQ(TOraclePermission::SortPermission(&plain, &lowerCase), 0);

    TOraclePermission grantor;
    grantor.User = "SCOTT";
    grantor.Grantor = "SYS";
    grantor.ActionName = "SELECT";
    EXPECT_LT(TOraclePermission::SortPermission(&plain, &grantor), 0);

    const TPermission generic;
    EXPECT_EQ(TOraclePermission::SortPermission(&plain, &generic), 0);
}

// TempSortPermission compares Name first, ignoring case, and Owner only on a tie. DEPT sorts
// before emp even though HR sorts after AA, and emp of AA sorts before EMP of HR.
TEST(OraclePermission, TempSortPermissionOrdersByNameThenOwner)
{
    TOraclePermission dept;
    dept.Owner = "HR";
    dept.Name = "DEPT";
    TOraclePermission emp;
    emp.Owner = "AA";
    emp.Name = "emp";
    TOraclePermission empOfHr;
    empOfHr.Owner = "HR";
    empOfHr.Name = "EMP";
    EXPECT_LT(TOraclePermission::TempSortPermission(&dept, &emp), 0);
    EXPECT_LT(TOraclePermission::TempSortPermission(&emp, &empOfHr), 0);
    const TOracleQuota other;
    EXPECT_EQ(TOraclePermission::TempSortPermission(&dept, &other), 0);
}

TEST(OracleAssignedRole, SortsByRole)
{
    TOracleAssignedRole role;
    role.Role = "CONNECT";
    EXPECT_EQ(role.SortValue(), "CONNECT");
}

}  // namespace ora_principals_test
