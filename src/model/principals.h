#pragma once

#include "model/definition_enums.h"
#include "model/general_definition.h"
#include "core/string_list.h"

#include <QString>

#include <memory>

// A database user.
class TBaseUser : public TGeneralDefinition {
    Q_GADGET

public:
    TBaseUser();

    int Get_ObjectScriptPosition() const override;

    bool HasDBAccess = false;
    TUserType UserType = utSQL;
    QString Certificate;
    QString AsymmetricKey;
    QString DefaultSchema;
};

// A database role or application role, with its member names.
class TRole : public TGeneralDefinition {
    Q_GADGET
    Q_PROPERTY(bool AppRole MEMBER AppRole)
    Q_PROPERTY(TStringList* Users READ Users)
    Q_PROPERTY(QString DefaultSchema MEMBER DefaultSchema)
    Q_PROPERTY(QString Password MEMBER Password)

public:
    TRole();
    ~TRole() override;

    // The member names, sorted; owned.
    TStringList* Users() const { return FUsers.get(); }

    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override;
    // A role's default schema exists only from one server level on and does
    // not travel to another level or dialect.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;

    // Gives a role without a password a generated one; a set password stays.
    void GeneratePassword();

    bool AppRole = false;   // an application role
    QString DefaultSchema;
    QString Password;       // the password of an application role

private:
    std::unique_ptr<TStringList> FUsers;
};
