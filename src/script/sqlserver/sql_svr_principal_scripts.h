#pragma once

#include "script/sqlserver/sql_svr_script.h"

class TRole;
class TSQL2005Login;
class TSQL2005User;

// Logins, users and roles. Passwords a statement needs stand in it only as
// escaped literals; every login or application role that gets a password
// from the script leaves a warning naming it (never the password) so that
// the user changes it after the script has run.

// A server login of SQL Server 2005 and later: its credential and CREATE
// LOGIN in the SQL, Windows, certificate and key forms.
class TSQLSvrLoginScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;

    bool Describe() override;
    // A login is a server principal, outside sys.objects: its drop is
    // guarded by sys.server_principals (Azure SQL has no such view there).
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;

private:
    void WriteCredential(const TSQL2005Login& Login);
    void WriteSqlLogin(const TSQL2005Login& Login, bool Azure);
    // The password the statement gives a SQL login: its own, else the
    // user's setting or a secure random one, with a warning.
    QString PasswordFor(const TSQL2005Login& Login);
};

// A database user of SQL Server 7.0 and 2000, through the system
// procedures.
class TSQLSvrUserScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
};

// A database user of SQL Server 2005 and later, after its login; all of it
// runs before the script's transaction.
class TSQLSvr2005UserScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;

    bool Describe() override;
    bool DescribeAlter(TBasicObject* SchemaTargetObject, int SpecialAction) override;
    // With PermsOnly (or IgnoreUserProperties) only the login, the extended
    // properties and the permissions are written.
    bool DescribeAlterUser(TBasicObject* SchemaTargetObject, bool PermsOnly);

private:
    bool Skipped(const TSQL2005User* User) const;
    void DescribeLogin(TSQL2005User& User);
    void WriteCreate(const TSQL2005User& User);
    QString PlainCreate(const TSQL2005User& User) const;
    // The certificate form with Certificate set, the key form otherwise.
    QString MappedCreate(const TSQL2005User& User, bool Certificate) const;
    QString AlterInPlace(const TSQL2005User& User) const;
    void WriteExtras(TSQL2005User& User);
};

// A database or application role of SQL Server 7.0 and 2000 through the
// system procedures; its membership, owner and default schema changes
// serve every level.
class TSQLSvrRoleScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    // The statement is added to the script and answered.
    QString Describe_AlterAuth() override;
    QString Describe_Common_Alter() override;

    // Removes every member of the target role, then adds every member of
    // this script's role.
    void Describe_AlterRoleUsers(TBasicObject* TargetRole);
    void Describe_RoleUsers(const TRole& Role);
    void Describe_DropRoleUsers(const TRole& Role);

protected:
    // The script's role unless roles are ignored.
    TRole* ScriptRole() const;
    bool SqlSvrAuthorizationWanted() const;
    // The password an application role's statement carries: its own, else
    // a secure random one; a warning names the role either way.
    QString AppRolePassword(const TRole& Role);
    void WriteMembers(const TRole& Role, bool Add, bool Announce);

private:
    // In scripter mode above 2000 the 2005 class writes the role.
    bool HandedTo2005() const;
};

// A database or application role of SQL Server 2005 and later.
class TSQLSvr2005RoleScript : public TSQLSvrRoleScript {
    Q_GADGET

public:
    using TSQLSvrRoleScript::TSQLSvrRoleScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
};
