#pragma once

#include "model/general_definition.h"
#include "model/routines.h"
#include "model/trigger.h"

#include <QString>

// Oracle's stored code: packages and their bodies, procedures, functions
// and triggers. Each names the script writer of its DDL and completes its
// stored text with the CREATE it was loaded without.

class TOraclePackage : public TGeneralDefinition {
    Q_GADGET
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TOraclePackage();

    QString NoCompareList() const override;
    QString GetDictName(const TPersistent* AObject) const override;
    QString ScriptClass() const override { return QStringLiteral("TOraclePackageScript"); }
    QString GetFilledDefinition() const override { return QStringLiteral("CREATE ") + Definition(); }
};

class TOraclePackageBody : public TGeneralDefinition {
    Q_GADGET
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TOraclePackageBody();

    QString NoCompareList() const override;
    QString GetDictName(const TPersistent* AObject) const override;
    // Never the identity of the package of the same name.
    int OraID() const override;
    QString ScriptClass() const override { return QStringLiteral("TOraclePackageBodyScript"); }
    QString GetFilledDefinition() const override { return QStringLiteral("CREATE ") + Definition(); }
};

class TOracleStoredProcedure : public TStoredProcedure {
    Q_GADGET
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TOracleStoredProcedure();

    QString NoCompareList() const override;
    // From SQL Server the name is shortened, from MySQL the owner dropped;
    // the definition is rewritten into Oracle's dialect.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QString GetDictName(const TPersistent* AObject) const override;
    QString ScriptClass() const override { return QStringLiteral("TOracleSPScript"); }
    QString GetFilledDefinition() const override { return QStringLiteral("CREATE ") + Definition(); }
};

class TOracleUserFunction : public TUserFunction {
    Q_GADGET
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TOracleUserFunction();

    QString NoCompareList() const override;
    // From SQL Server: name and owner shortened, the definition rewritten.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QString GetDictName(const TPersistent* AObject) const override;
    QString ScriptClass() const override { return QStringLiteral("TOracleFuncScript"); }
    QString GetFilledDefinition() const override { return QStringLiteral("CREATE ") + Definition(); }
};

class TOracleTrigger : public TTrigger {
    Q_GADGET
    Q_PROPERTY(QString TrigDef MEMBER TrigDef)
    Q_PROPERTY(QString TrigBody MEMBER TrigBody)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TOracleTrigger();

    QString TrigDef;    // the header text
    QString TrigBody;   // the body text

    QString NoCompareList() const override;
    // From SQL Server the name is shortened.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QString GetDictName(const TPersistent* AObject) const override;
    QString ScriptClass() const override { return QStringLiteral("TOracleTriggerScript"); }
    QString GetFilledDefinition() const override { return QStringLiteral("CREATE TRIGGER ") + Definition(); }
};
