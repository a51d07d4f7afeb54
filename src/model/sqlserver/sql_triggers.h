#pragma once

#include "model/trigger.h"

#include <QString>

class TBaseList;
class TDataMapList;

// A trigger of SQL Server 7.0 or 2000, and the base of the later levels'
// triggers. Which of its members a level stores differs per class.
class TSQLTrigger : public TTrigger {
    Q_GADGET
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TSQLTrigger();

    // An Oracle or MySQL trigger becomes a SQL Server one.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // The event of a MySQL trigger sets the matching firing statement.
    void TransUnkStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass) override;
    QString ScriptClass() const override;

    // The firing statements, "INSERT", "UPDATE" and "DELETE" in that order,
    // joined with ", "; empty when none is set.
    QString TriggerTypeName() const;
    // Sets the firing statement that a MySQL trigger event ("INSERT",
    // "UPDATE" or "DELETE", any letter case) names, and only that one.
    void SetFiringEvent(const QString& Event);

    QString ExecuteAs;
    QString Assembly;
    QString AssemblyClass;
    QString AssemblyMethod;
    QString GroupTypeDesc;
    bool IsInsteadOf = false;
    bool IsInsert = false;
    bool IsUpdate = false;
    bool IsDelete = false;
    bool IsFirst = false;
    bool IsLast = false;
    int GroupType = 0;   // the event group of a DDL trigger
};

// Azure SQL Database.
class TSQLAZTrigger : public TSQLTrigger {
    Q_GADGET
    Q_PROPERTY(bool IsInsteadOf MEMBER IsInsteadOf)
    Q_PROPERTY(bool IsInsert MEMBER IsInsert)
    Q_PROPERTY(bool IsUpdate MEMBER IsUpdate)
    Q_PROPERTY(bool IsDelete MEMBER IsDelete)
    Q_PROPERTY(bool IsFirst MEMBER IsFirst)
    Q_PROPERTY(bool IsLast MEMBER IsLast)
    Q_PROPERTY(int GroupType MEMBER GroupType)
    Q_PROPERTY(QString GroupTypeDesc MEMBER GroupTypeDesc)

public:
    TSQLAZTrigger() = default;
};

// SQL Server 2005: CLR triggers and EXECUTE AS.
class TSQL2005Trigger : public TSQLTrigger {
    Q_GADGET
    Q_PROPERTY(QString ExecuteAs MEMBER ExecuteAs)
    Q_PROPERTY(QString Assembly MEMBER Assembly)
    Q_PROPERTY(QString AssemblyClass MEMBER AssemblyClass)
    Q_PROPERTY(QString AssemblyMethod MEMBER AssemblyMethod)
    Q_PROPERTY(bool IsInsteadOf MEMBER IsInsteadOf)

public:
    TSQL2005Trigger();
};

// SQL Server 2008: the firing statements, order and event groups as well.
class TSQL2008Trigger : public TSQL2005Trigger {
    Q_GADGET
    Q_PROPERTY(QString GroupTypeDesc MEMBER GroupTypeDesc)
    Q_PROPERTY(bool IsInsert MEMBER IsInsert)
    Q_PROPERTY(bool IsUpdate MEMBER IsUpdate)
    Q_PROPERTY(bool IsDelete MEMBER IsDelete)
    Q_PROPERTY(bool IsFirst MEMBER IsFirst)
    Q_PROPERTY(bool IsLast MEMBER IsLast)
    Q_PROPERTY(int GroupType MEMBER GroupType)

public:
    TSQL2008Trigger() = default;
};

// SQL Server 2014 and later; stores what the 2005 level does.
class TSQL2014Trigger : public TSQL2005Trigger {
    Q_GADGET

public:
    TSQL2014Trigger() = default;
};

// Registers the trigger classes, parents first.
void RegisterSQLServerTriggerClasses();
