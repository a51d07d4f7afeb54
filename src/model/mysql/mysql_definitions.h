/*
 * Declares the MySQL view, trigger, stored procedure, user function, user and permission classes,
 * each a MySQL form of a generic model class. Constructors make their child lists create MySQL
 * items. The TransStr and TransInt hooks convert values copied from another server, and
 * ScriptClass names, by class name, the script class that writes the object.
 */
#pragma once

#include "model/mysql/mysql_enums.h"
#include "model/permission.h"
#include "model/principals.h"
#include "model/routines.h"
#include "model/trigger.h"
#include "model/views.h"

#include <QString>

// MySQL views, triggers, routines, users and privileges. Converted from
// another server, their definitions are rewritten into MySQL's dialect;
// privileges are never carried over.

class TMySQLView : public TBaseView {
    Q_GADGET
    Q_PROPERTY(TBaseList* Columns READ Columns)
    Q_PROPERTY(TCheckOption CheckOption MEMBER CheckOption)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TMySQLView();

    // Starts at coNone, so a view has no WITH CHECK OPTION unless one is read.
    TCheckOption CheckOption = coNone;

    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QString ScriptClass() const override { return QStringLiteral("TMySQLViewScript"); }
};

class TMySQLTrigger : public TTrigger {
    Q_GADGET
    Q_PROPERTY(bool TriggerBefore MEMBER TriggerBefore)
    Q_PROPERTY(QString TriggerEvent MEMBER TriggerEvent)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TMySQLTrigger();

    bool TriggerBefore = true;
    QString TriggerEvent;   // INSERT, UPDATE or DELETE

    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // Overridden to do nothing, so a value of a property the trigger does not know is discarded.
    void TransUnkStr(const QString& /*Value*/, const QString& /*PropName*/, const TPersistent* /*ObjClass*/) override {}
    QString ScriptClass() const override { return QStringLiteral("TMySQLTriggerScript"); }
};

class TMySQLStoredProcedure : public TStoredProcedure {
    Q_GADGET
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TMySQLStoredProcedure();

    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // Every integer property of a procedure is copied unchanged, whatever the source.
    int TransInt(int Value, const QString& /*PropName*/, const TPersistent* /*ObjClass*/,
                 TDataMapList* /*FuncMapList*/) override
    {
        return Value;
    }
    QString ScriptClass() const override { return QStringLiteral("TMySQLSPScript"); }
};

class TMySQLUserFunction : public TUserFunction {
    Q_GADGET
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TMySQLUserFunction();

    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // Table-valued, CLR and aggregate functions have no MySQL form.
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;
    QString ScriptClass() const override { return QStringLiteral("TMySQLFuncScript"); }
};

class TMySQLUser : public TBaseUser {
    Q_GADGET

public:
    TMySQLUser() = default;

    // Differs from TBaseUser only in the script class that writes it.
    QString ScriptClass() const override { return QStringLiteral("TMySQLUserScript"); }
};

class TMySQLPermission : public TPermission {
    Q_GADGET

public:
    TMySQLPermission() = default;

    // A conversion never carries a privilege over: the object is dropped.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
};
