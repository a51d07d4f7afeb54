#pragma once

#include "core/persistent.h"
#include "project/connection_enums.h"

#include <QString>

// Defaults per server kind, owned by the system settings and stored inside
// their file. Each Assign copies from an object of its own class only.

class TSQLServerSystemSettings : public TPersistent {
    Q_GADGET
    Q_PROPERTY(TADODriverType DriverType MEMBER DriverType)
    Q_PROPERTY(bool LoadSystemDatabases MEMBER LoadSystemDatabases)

public:
    virtual void Assign(const TPersistent* Source);

    TADODriverType DriverType = adtUnknown;   // the client driver of SQL Server connections
    bool LoadSystemDatabases = false;          // database lists include the system databases
};

class TMySQLSystemSettings : public TPersistent {
    Q_GADGET
    Q_PROPERTY(bool UseExternalDLL MEMBER UseExternalDLL)
    Q_PROPERTY(bool EmbeddedMySQL MEMBER EmbeddedMySQL)

public:
    virtual void Assign(const TPersistent* Source);

    bool UseExternalDLL = false;   // the external client library instead of the built-in connection
    bool EmbeddedMySQL = false;
    bool LoadSystemDatabases = false;
};

class TOracleSystemSettings : public TPersistent {
    Q_GADGET
    Q_PROPERTY(QString SystemSchemaFilter MEMBER SystemSchemaFilter)
    Q_PROPERTY(QString NullUserPassword MEMBER NullUserPassword)

public:
    TOracleSystemSettings();
    virtual void Assign(const TPersistent* Source);

    // The schemas that count as Oracle's own, as a comma list.
    QString SystemSchemaFilter;
    // The password a loaded user gets when the catalog shows none (from
    // 11g on it never does), and user scripts then write.
    QString NullUserPassword;
};

// The message of an e-mail step of a project's on-completion actions.
class TEmail : public TPersistent {
    Q_GADGET
    Q_PROPERTY(QString ToList MEMBER ToList)
    Q_PROPERTY(QString CCList MEMBER CCList)
    Q_PROPERTY(QString BCCList MEMBER BCCList)
    Q_PROPERTY(QString Subject MEMBER Subject)
    Q_PROPERTY(QString Body MEMBER Body)
    Q_PROPERTY(QString Attachments MEMBER Attachments)
    Q_PROPERTY(bool UseHTML MEMBER UseHTML)

public:
    virtual void Assign(const TPersistent* Source);

    QString ToList;
    QString CCList;
    QString BCCList;
    QString Subject;
    QString Body;
    QString Attachments;
    bool UseHTML = true;
    int ProjectItemID = -1;   // the project list entry the message belongs to
};

void RegisterServerSystemSettingsClasses();
