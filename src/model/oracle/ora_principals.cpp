/*
 * Builds Oracle users and roles with their owned lists of granted roles (and, for users, quotas),
 * and sets their inherited permission lists to hold TOraclePermission items. It also gives
 * assigned roles their sort value and registers the three classes.
 */
#include "model/oracle/ora_principals.h"

#include "model/list_helpers.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_tablespace.h"

TOracleUser::TOracleUser()
    : FAssignedRoles(MakeList<TOracleAssignedRole>("Assigned Roles")), FQuotas(MakeList<TOracleQuota>("Quotas"))
{
    // Sets the item class of the Permissions list inherited from TBaseUser.
    SetItemClass<TOraclePermission>(*Permissions(), false);
}

TOracleUser::~TOracleUser() = default;

QString TOracleUser::NoCompareList() const
{
    // Adds Password, Definition and Permissions to the base definition's list.
    return TBaseDefinition::NoCompareList() + QStringLiteral(" Password, Definition, Permissions, ");
}

QString TOracleUser::ScriptClass() const
{
    return QStringLiteral("TOracleUserScript");
}

TOracleRole::TOracleRole() : FAssignedRoles(MakeList<TOracleAssignedRole>("Assigned Roles"))
{
    // Sets the item class of the role's inherited Permissions list in the same way as for users.
    SetItemClass<TOraclePermission>(*Permissions(), false);
}

TOracleRole::~TOracleRole() = default;

QString TOracleAssignedRole::Get_SortValue() const
{
    // Assigned roles sort by role name alone, so AdminOption and Default play no part in the
    // order.
    return Role;
}

void RegisterOraclePrincipalClasses()
{
    // TOracleAssignedRole is registered before the user and the role whose lists hold it.
    RegisterClass<TOracleAssignedRole>();
    RegisterClass<TOracleUser>();
    RegisterClass<TOracleRole>();
}
