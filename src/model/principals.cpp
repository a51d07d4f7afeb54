/*
 * Sets the object kinds of users and roles and their script position, and handles a role's default
 * schema during translation and its password generation.
 */
#include "model/principals.h"

#include "core/string_list.h"

TBaseUser::TBaseUser()
{
    SetObjectType(otUser);
}

int TBaseUser::Get_ObjectScriptPosition() const
{
    return 1;
}

TRole::TRole() : FUsers(std::make_unique<TStringList>())
{
    SetObjectType(otRole);
    // Sorting is turned on while the member list is still empty, so every name added later keeps
    // it sorted.
    FUsers->SetSorted(true);
}

TRole::~TRole() = default;

QString TRole::NoCompareList() const
{
    return TBaseDefinition::NoCompareList() + QStringLiteral(" Password, Definition, ");
}

int TRole::Get_ObjectScriptPosition() const
{
    return 1;
}

QString TRole::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                        TDataMapList* FuncMapList)
{
    const QString result = TBaseObject::TransStr(Value, PropName, ObjClass, FuncMapList);
    if (ObjClass && PropName == QLatin1String("DefaultSchema")) {
        const QString source = ObjClass->ClassName();
        // A value coming from a TSQL2005Role into a role of another class is dropped. A copy
        // between two TSQL2005Role objects keeps it, and the base translation has already run
        // either way.
        if (source == QLatin1String("TSQL2005Role") && source != ClassName()) {
            return {};
        }
    }
    return result;
}

void TRole::GeneratePassword()
{
    // GenPassword is called only for an empty password, so repeated calls keep the first generated
    // one.
    if (Password.isEmpty()) {
        Password = GenPassword();
    }
}
