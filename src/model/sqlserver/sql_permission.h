#pragma once

#include "model/permission.h"

#include <QString>

// A permission entry of a SQL Server object. Entries come over in a
// conversion only from SQL Server and MySQL sources.
class TSQLPermission : public TPermission {
    Q_GADGET
    Q_PROPERTY(int Action MEMBER Action)
    Q_PROPERTY(QString ActionName MEMBER ActionName)
    Q_PROPERTY(bool DatabasePermission MEMBER DatabasePermission)
    Q_PROPERTY(bool IncludeOwner MEMBER IncludeOwner)
    Q_PROPERTY(QString OwnerClass MEMBER OwnerClass)

public:
    TSQLPermission() = default;

    // User, action name, protect type and column, each followed by a blank.
    QString Get_SortValue() const override;
    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override { return 99; }
    // Drops entries from other dialects and names the action where the
    // source left it unnamed.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;

    bool DatabasePermission = false;   // a database-level permission
    bool IncludeOwner = false;
    QString OwnerClass;
};

// A permission entry of the objects that SQL Server 2005 introduced.
class TSQL2005Permission : public TSQLPermission {
    Q_GADGET

public:
    TSQL2005Permission() = default;

    // Takes every value over unchanged.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
};

void RegisterSQLServerPermissionClasses();
