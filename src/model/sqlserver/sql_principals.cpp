/*
 * Implements the SQL Server login, user and role classes. For each one it sets which properties
 * comparison skips, which script class writes it, and which item class its permission list holds.
 * Each user owns its login object and replaces it through SetLogin. A process-wide password
 * setting, guarded by a mutex, feeds TSQL2005Login::GeneratePassword, which fills only an empty
 * password and can report a warning.
 */
#include "model/sqlserver/sql_principals.h"

#include "core/class_registry.h"
#include "model/alert_list.h"
#include "model/sqlserver/sql_permission.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Guards every read and write of PasswordSetting().
QMutex PasswordLock;

// A function-local static, so the string is created on first call.
QString& PasswordSetting()
{
    static QString value;
    return value;
}

} // namespace

QString GeneratedLoginPassword()
{
    const QMutexLocker lock(&PasswordLock);
    // Returns a copy taken while the lock is held.
    return PasswordSetting();
}

void SetGeneratedLoginPassword(const QString& Value)
{
    const QMutexLocker lock(&PasswordLock);
    PasswordSetting() = Value;
}

QString TSQLLogin::NoCompareList() const
{
    return TBaseObject::NoCompareList() + QStringLiteral(" ObjectType, Permissions, ");
}

QString TSQLLogin::ScriptClass() const
{
    return QStringLiteral("TSQLSvrLoginScript");
}

TSQL2005Login::TSQL2005Login()
{
    SetObjectType(otLogin);
    SetItemClass<TSQLPermission>(*Permissions());
}

QString TSQL2005Login::NoCompareList() const
{
    return TSQLLogin::NoCompareList() + QStringLiteral(" Password, ");
}

void TSQL2005Login::GeneratePassword(TAlertList* Alerts)
{
    // An existing password is never replaced, so calling this again on the same login does
    // nothing.
    if (!Password.isEmpty()) {
        return;
    }
    // Reads the setting once under the lock. An empty setting means this login gets its own
    // GenPassword() value.
    const QString setting = GeneratedLoginPassword();
    Password = setting.isEmpty() ? GenPassword() : setting;
    // The warning is added only when a list is given; the password is set either way.
    if (Alerts) {
        Alerts->AddAlert(esWarning, QStringLiteral("Login password"),
                         QStringLiteral("The login %1 is created with a temporary password; change it after the "
                                        "script has run.")
                             .arg(Name()),
                         otLogin, Name());
    }
}

TSQLUser::TSQLUser() : FLogin(std::make_unique<TSQLLogin>())
{
    SetItemClass<TSQLPermission>(*Permissions());
}

TSQLUser::~TSQLUser() = default;

void TSQLUser::SetLogin(TSQLLogin* Value)
{
    // Passing the current pointer does nothing, so the login is not deleted. Otherwise the old
    // login is deleted and Value, even null, becomes owned.
    if (Value != FLogin.get()) {
        FLogin.reset(Value);
    }
}

QString TSQLUser::NoCompareList() const
{
    // Starts from TBaseDefinition's list rather than TBaseUser's, then excludes Password,
    // Definition and Permissions.
    return TBaseDefinition::NoCompareList() + QStringLiteral(" Password, Definition, Permissions, ");
}

QString TSQLUser::ScriptClass() const
{
    return QStringLiteral("TSQLSvrUserScript");
}

TSQL2005User::TSQL2005User() : FLogin(std::make_unique<TSQL2005Login>())
{
    // Set here for 2005 users; TSQLUser's constructor leaves HasDBAccess alone.
    HasDBAccess = true;
    SetItemClass<TSQLPermission>(*Permissions());
}

TSQL2005User::~TSQL2005User() = default;

void TSQL2005User::SetLogin(TSQL2005Login* Value)
{
    if (Value != FLogin.get()) {
        FLogin.reset(Value);
    }
}

QString TSQL2005User::ScriptClass() const
{
    return QStringLiteral("TSQLSvr2005UserScript");
}

TSQLRole::TSQLRole()
{
    SetItemClass<TSQLPermission>(*Permissions());
}

QString TSQLRole::ScriptClass() const
{
    return QStringLiteral("TSQLSvrRoleScript");
}

QString TSQL2005Role::ScriptClass() const
{
    return QStringLiteral("TSQLSvr2005RoleScript");
}

QString TSQL2005Role::TransStr(const QString& Value, const QString&, const TPersistent*, TDataMapList*)
{
    return Value;
}

void RegisterSQLServerPrincipalClasses()
{
    RegisterClass<TSQLLogin>();
    RegisterClass<TSQL2005Login>();
    RegisterClass<TSQLUser>();
    RegisterClass<TSQL2005User>();
    RegisterClass<TSQLRole>();
    RegisterClass<TSQL2005Role>();
}
