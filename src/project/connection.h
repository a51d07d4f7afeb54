#pragma once

#include "sqltext/model_enums.h"
#include "core/persistent.h"
#include "project/connection_enums.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// One side of a project: where a schema comes from and how to reach it. A
// connection holds data and a few rules (display names, completeness checks,
// whether a password must be asked for); it opens nothing itself. Projects
// create connections by class name through the class registry and store
// their published properties.
//
// Secrets (Password, and the proxy passwords of the descendants) are copied
// with the connection whatever SavePassword says, so that a working copy can
// connect; a file is written under a TUnsavedSecretsHold so that it holds
// them only when SavePassword is set (and then enciphered).
class TBaseConnection : public TPersistent {
    Q_GADGET
    Q_PROPERTY(QString ServerName READ ServerName WRITE SetServerName)
    Q_PROPERTY(QString UserName READ UserName WRITE SetUserName)
    Q_PROPERTY(QString Password MEMBER Password)
    Q_PROPERTY(bool SavePassword MEMBER SavePassword)
    Q_PROPERTY(QString SchemaToInclude READ GetSchemaToInclude WRITE SetSchemaToInclude)
    Q_PROPERTY(TLoadType LoadType READ GetLoadType WRITE SetLoadType)
    Q_PROPERTY(bool Encrypt MEMBER Encrypt)
    Q_PROPERTY(int ConnectionTimeOut MEMBER ConnectionTimeOut)
    Q_PROPERTY(int CommandTimeout MEMBER CommandTimeout)
    Q_PROPERTY(QString ActualVersion MEMBER ActualVersion)

public:
    TBaseConnection() = default;

    // Copies the connection settings of another connection (see each
    // class); a source of another class leaves the class's own part alone.
    virtual void Assign(const TPersistent* Source);

    // The schemas to load, each enclosed in "'": a,b gives 'a','b'; empty
    // when the list is blank.
    virtual QString GetSchemaToInclude() const;
    void SetSchemaToInclude(const QString& Value) { FSchemaToInclude = Value; }
    // The stored list without any "'".
    QString CleanSchemaToInclude() const;
    // The schema names of the list, each trimmed and without one pair of
    // enclosing "'", so that a quote inside a name survives; blank entries
    // are left out. For callers that quote the names themselves.
    QStringList SchemaToIncludeNames() const;

    // Whether the user must be asked for a password before connecting.
    virtual bool GetNeedsPassword() const;
    virtual TLoadType GetLoadType() const { return FLoadType; }
    virtual void SetLoadType(TLoadType Value) { FLoadType = Value; }

    virtual QString FmtDisplayName() const { return DisplayName(); }
    virtual QString DisplayName() const { return FServerName; }
    virtual QString ShortDisplayName() const { return FServerName; }
    virtual TConnectType ConnectType() const = 0;
    // Whether a script run here ends at its first failed statement. SQL
    // Server scripts guard their own batches and go on; on the other servers
    // each statement commits alone, so a statement after a failed one (the
    // drop after a failed copy) could lose data.
    bool ScriptStopsAtFirstError() const { return ConnectType() != TConnectType::ctSQLServer; }
    // Only server connections have one; throws std::logic_error otherwise.
    virtual QString ConnectTypeAsStr() const;
    // Whether the settings are complete enough to connect; Full also asks
    // for what a run needs beyond connecting.
    virtual bool Validate(bool Full) const;

    const QString& ServerName() const { return FServerName; }
    void SetServerName(const QString& Value) { MarkedSet(FServerName, Value); }
    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& Value) { MarkedSet(FUserName, Value); }
    const QString& Database() const { return FDatabase; }
    void SetDatabase(const QString& Value) { MarkedSet(FDatabase, Value); }

    // Every password of the connection.
    virtual std::vector<QString*> Secrets() { return {&Password}; }
    // The error a connection reports instead of logging in when one of its
    // saved passwords could not be read back from the file (a damaged stored
    // form): sending it would only be a wrong password. Empty when every
    // password is usable.
    QString UnreadablePasswordError() const;

    QString Password;
    bool SavePassword = false;
    bool Encrypt = false;
    int ConnectionTimeOut = 0;
    int CommandTimeout = 0;
    QString ActualVersion = QStringLiteral("Not Detected");   // server version found at the last connect

    QString FLastErrorMsg;
    bool FIsTarget = false;
    QString FObjectQuery;             // query text a worker runs on this connection
    int FMaxRecords = -1;             // its row limit; -1 none
    int FStartFrom = 1;
    QString FCreateInfo;              // comma-joined parameters of a database to be created
    QString FQueryFileName;           // script file a worker runs
    TExecScriptAction FExecScriptAction = esaRunQuery;
    QString FLeftBracket;             // the dialect's identifier quotes
    QString FRightBracket;
    bool FUseExternDLL = false;
    int FOvrCmdTimeout = 800;
    int FFetchRows = 1;
    bool FIsSlowConnect = false;
    bool FHasConnectChanged = false;  // set by every change-marking setter

protected:
    // Stores Value and marks the connection changed when it differs.
    template <class T>
    void MarkedSet(T& Field, const T& Value)
    {
        if (Field != Value) {
            Field = Value;
            FHasConnectChanged = true;
        }
    }
    static bool Present(const QString& Text) { return !Text.trimmed().isEmpty(); }

    QString FDatabase;   // published by the classes that have one

private:
    QString FServerName;
    QString FUserName;
    QString FSchemaToInclude;
    TLoadType FLoadType = ltSQLServer;
};

// Empties the secrets of a connection whose passwords are not to be saved
// while a file is written, and puts them back when it ends, also when the
// write fails.
class TUnsavedSecretsHold {
public:
    // Connection may be nullptr.
    explicit TUnsavedSecretsHold(TBaseConnection* Connection);
    ~TUnsavedSecretsHold();
    TUnsavedSecretsHold(const TUnsavedSecretsHold&) = delete;
    TUnsavedSecretsHold& operator=(const TUnsavedSecretsHold&) = delete;

private:
    std::vector<std::pair<QString*, QString>> FHeld;
};

void RegisterConnectionClasses();
