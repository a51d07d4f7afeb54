#pragma once

#include "model/definition_enums.h"
#include "model/principals.h"
#include "model/sqlserver/sql_bases.h"

#include <QString>

#include <memory>

class TAlertList;

// A server login as the users of a SQL Server 2000 database name it.
class TSQLLogin : public TSQLBaseObject {
    Q_GADGET

public:
    TSQLLogin() = default;

    QString NoCompareList() const override;
    QString ScriptClass() const override;
};

// A server login of SQL Server 2005 and later.
class TSQL2005Login : public TSQLLogin {
    Q_GADGET
    Q_PROPERTY(TUserType LoginType MEMBER LoginType)
    Q_PROPERTY(QString Language MEMBER Language)
    Q_PROPERTY(QString Certificate MEMBER Certificate)
    Q_PROPERTY(QString AsymmetricKey MEMBER AsymmetricKey)
    Q_PROPERTY(bool Disabled MEMBER Disabled)
    Q_PROPERTY(QString Credential MEMBER Credential)
    Q_PROPERTY(QString CredentialIdentity MEMBER CredentialIdentity)
    Q_PROPERTY(int CredentialID MEMBER CredentialID)
    Q_PROPERTY(bool PolicyChecked MEMBER PolicyChecked)
    Q_PROPERTY(bool ExpirationChecked MEMBER ExpirationChecked)
    Q_PROPERTY(QString Password MEMBER Password)

public:
    TSQL2005Login();

    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override { return 1; }

    // Gives a login without a password, for a generated CREATE LOGIN
    // script, the password the user set in the settings
    // (GeneratedLoginPassword) or else one of its own from the system's
    // secure generator (GenPassword), and adds a warning naming the login to
    // Alerts (when given) so that the user changes it. A set password stays.
    void GeneratePassword(TAlertList* Alerts = nullptr);

    TUserType LoginType = utSQL;
    QString Language;
    QString Certificate;
    QString AsymmetricKey;
    bool Disabled = false;
    QString Credential;
    QString CredentialIdentity;
    int CredentialID = 0;
    bool PolicyChecked = false;
    bool ExpirationChecked = false;
    QString Password;
};

// The password the user wants generated CREATE LOGIN scripts to give a login
// whose password the catalog does not reveal; empty (the default) when the
// user set none, and each such login then gets a password of its own. There
// is no built-in password: one known to every copy of the program would open
// every server it was used on. Safe from any thread.
QString GeneratedLoginPassword();
void SetGeneratedLoginPassword(const QString& Value);

// A database user of SQL Server 7.0 and 2000.
class TSQLUser : public TBaseUser {
    Q_GADGET
    Q_PROPERTY(TSQLLogin* Login READ Login WRITE SetLogin)
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TSQLUser();
    ~TSQLUser() override;

    // The user's login, owned; the setter takes the object it is given.
    TSQLLogin* Login() const { return FLogin.get(); }
    void SetLogin(TSQLLogin* Value);

    QString NoCompareList() const override;
    QString ScriptClass() const override;

private:
    std::unique_ptr<TSQLLogin> FLogin;
};

// A database user of SQL Server 2005 and later.
class TSQL2005User : public TBaseUser {
    Q_GADGET
    Q_PROPERTY(TSQL2005Login* Login READ Login WRITE SetLogin)
    Q_PROPERTY(TUserType UserType MEMBER UserType)
    Q_PROPERTY(QString Certificate MEMBER Certificate)
    Q_PROPERTY(QString AsymmetricKey MEMBER AsymmetricKey)
    Q_PROPERTY(QString DefaultSchema MEMBER DefaultSchema)

public:
    TSQL2005User();
    ~TSQL2005User() override;

    // The user's login, owned; the setter takes the object it is given.
    TSQL2005Login* Login() const { return FLogin.get(); }
    void SetLogin(TSQL2005Login* Value);

    QString ScriptClass() const override;

private:
    std::unique_ptr<TSQL2005Login> FLogin;
};

// A database role or application role.
class TSQLRole : public TRole {
    Q_GADGET
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TSQLRole();

    QString ScriptClass() const override;
};

class TSQL2005Role : public TSQLRole {
    Q_GADGET

public:
    TSQL2005Role() = default;

    QString ScriptClass() const override;
    // Takes every value over unchanged.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
};

void RegisterSQLServerPrincipalClasses();
