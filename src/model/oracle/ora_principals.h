#pragma once

#include "model/basic_object.h"
#include "model/oracle/ora_enums.h"
#include "model/principals.h"

#include <QString>

#include <memory>

class TBaseList;

// An Oracle user: its status, tablespaces, profile, granted roles, quotas
// and system privileges.
class TOracleUser : public TBaseUser {
    Q_GADGET
    Q_PROPERTY(QString Password MEMBER Password)
    Q_PROPERTY(QString TempSchema MEMBER TempSchema)
    Q_PROPERTY(QString Profile MEMBER Profile)
    Q_PROPERTY(TUserStatus Status MEMBER Status)
    Q_PROPERTY(QString ExternalName MEMBER ExternalName)
    Q_PROPERTY(TBaseList* AssignedRoles READ AssignedRoles)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TOracleUser();
    ~TOracleUser() override;

    // "Assigned Roles" of TOracleAssignedRole and "Quotas" of TOracleQuota,
    // owned.
    TBaseList* AssignedRoles() const { return FAssignedRoles.get(); }
    TBaseList* Quotas() const { return FQuotas.get(); }

    QString NoCompareList() const override;
    QString ScriptClass() const override;

    QString Password;
    QString TempSchema;     // the temporary tablespace
    QString Profile;
    TUserStatus Status = usOpen;
    QString ExternalName;   // of an externally or globally identified user

private:
    std::unique_ptr<TBaseList> FAssignedRoles;
    std::unique_ptr<TBaseList> FQuotas;
};

// An Oracle role with the roles and privileges granted to it.
class TOracleRole : public TRole {
    Q_GADGET
    Q_PROPERTY(TBaseList* AssignedRoles READ AssignedRoles)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TOracleRole();
    ~TOracleRole() override;

    // "Assigned Roles" of TOracleAssignedRole, owned.
    TBaseList* AssignedRoles() const { return FAssignedRoles.get(); }

private:
    std::unique_ptr<TBaseList> FAssignedRoles;
};

// One role granted to a user or a role.
class TOracleAssignedRole : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Role MEMBER Role)
    Q_PROPERTY(bool AdminOption MEMBER AdminOption)
    Q_PROPERTY(bool Default MEMBER Default)

public:
    TOracleAssignedRole() = default;

    // The role's name.
    QString Get_SortValue() const override;

    QString Role;
    bool AdminOption = false;   // granted with the admin option
    bool Default = false;       // a default role of the grantee
};

// Needs the permission and tablespace classes registered first.
void RegisterOraclePrincipalClasses();
