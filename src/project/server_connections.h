#pragma once

#include "project/connection.h"

// Connections to live database servers. Each reports its own dialect
// whatever load type was stored.

class TSQLConnection : public TBaseConnection {
    Q_GADGET
    Q_PROPERTY(bool UseWinAuth READ UseWinAuth WRITE SetUseWinAuth)
    Q_PROPERTY(bool IsAzure MEMBER IsAzure)
    Q_PROPERTY(QString Database READ Database WRITE SetDatabase)
    Q_PROPERTY(TADODriverType DriverType MEMBER DriverType)
    Q_PROPERTY(bool LoadSystemDatabases MEMBER LoadSystemDatabases)
    Q_PROPERTY(int AuthType READ AuthType WRITE SetAuthType)
    Q_PROPERTY(bool TrustServerCertificate MEMBER TrustServerCertificate)

public:
    // Authentication kinds of AuthType.
    static constexpr int DerivedAuth = -1;   // from UseWinAuth
    static constexpr int WindowsAuth = 0;
    static constexpr int SQLServerAuth = 1;
    static constexpr int ADIntegratedAuth = 2;
    static constexpr int ADInteractiveAuth = 3;
    static constexpr int ADPasswordAuth = 4;

    TSQLConnection();
    void Assign(const TPersistent* Source) override;

    TLoadType GetLoadType() const override { return ltSQLServer; }
    // Authentications by user name and password need one unless it is saved.
    bool GetNeedsPassword() const override;
    QString DisplayName() const override;
    QString ShortDisplayName() const override { return Database(); }
    TConnectType ConnectType() const override { return TConnectType::ctSQLServer; }
    QString ConnectTypeAsStr() const override { return QStringLiteral("SQL Server"); }
    bool Validate(bool Full) const override;

    bool UseWinAuth() const { return FUseWinAuth; }
    // True also chooses Windows authentication.
    void SetUseWinAuth(bool Value);
    int AuthType() const { return FAuthType; }
    // DerivedAuth resolves to WindowsAuth or SQLServerAuth by UseWinAuth;
    // another kind sets UseWinAuth exactly when it is WindowsAuth.
    void SetAuthType(int Value);
    // AuthType with DerivedAuth resolved.
    int EffectiveAuthType() const;

    bool IsAzure = false;
    TADODriverType DriverType = adtUnknown;
    bool LoadSystemDatabases = false;   // database lists include the system databases
    // An encrypted connection accepts the server's certificate without
    // verifying it; the user's choice for this one server.
    bool TrustServerCertificate = false;

private:
    bool UsesPassword() const;

    bool FUseWinAuth = false;
    int FAuthType = DerivedAuth;
};

class TOracleConnection : public TBaseConnection {
    Q_GADGET
    Q_PROPERTY(int Port MEMBER Port)
    Q_PROPERTY(int Role READ Role WRITE SetRole)
    Q_PROPERTY(TOraConnectType ConnectStyle READ ConnectStyle WRITE SetConnectStyle)
    Q_PROPERTY(QString ServiceName READ ServiceName WRITE SetServiceName)
    Q_PROPERTY(bool NameAsSID READ NameAsSID WRITE SetNameAsSID)
    Q_PROPERTY(int AuthType MEMBER AuthType)
    Q_PROPERTY(bool UseProxy MEMBER UseProxy)
    Q_PROPERTY(int ProxyType MEMBER ProxyType)
    Q_PROPERTY(QString ProxyClient MEMBER ProxyClient)
    Q_PROPERTY(QString ProxyPassword MEMBER ProxyPassword)
    Q_PROPERTY(QString NetworkAlias MEMBER NetworkAlias)
    Q_PROPERTY(QString InfoFromOracle MEMBER InfoFromOracle)

public:
    static constexpr int OSAuth = 1;   // AuthType: operating-system authentication

    TOracleConnection();
    void Assign(const TPersistent* Source) override;

    TLoadType GetLoadType() const override { return ltOracle; }
    // Asked for unless saved, as with the other servers; operating-system
    // authentication needs none.
    bool GetNeedsPassword() const override;
    QString DisplayName() const override;
    QString ShortDisplayName() const override { return FServiceName; }
    TConnectType ConnectType() const override { return TConnectType::ctOracle; }
    QString ConnectTypeAsStr() const override { return QStringLiteral("Oracle"); }
    // Full is not needed: an Oracle connection names its schema itself.
    bool Validate(bool Full) const override;
    std::vector<QString*> Secrets() override { return {&Password, &ProxyPassword}; }

    int Role() const { return FRole; }   // 0 default, 1 SYSOPER, 2 SYSDBA
    void SetRole(int Value) { MarkedSet(FRole, Value); }
    TOraConnectType ConnectStyle() const { return FConnectStyle; }
    void SetConnectStyle(TOraConnectType Value) { MarkedSet(FConnectStyle, Value); }
    const QString& ServiceName() const { return FServiceName; }
    void SetServiceName(const QString& Value) { MarkedSet(FServiceName, Value); }
    bool NameAsSID() const { return FNameAsSID; }   // the service name is an SID
    void SetNameAsSID(bool Value) { MarkedSet(FNameAsSID, Value); }

    int Port = 1521;
    int AuthType = 0;
    bool UseProxy = false;
    int ProxyType = 0;
    QString ProxyClient;
    QString ProxyPassword;
    QString NetworkAlias;
    QString InfoFromOracle;   // what the Oracle client said of the network alias
    QString FSystemSchemaFilter;

private:
    int FRole = 0;
    TOraConnectType FConnectStyle = octBasic;
    QString FServiceName;
    bool FNameAsSID = false;
};

class TMySQLConnection : public TBaseConnection {
    Q_GADGET
    Q_PROPERTY(QString Database READ Database WRITE SetDatabase)
    Q_PROPERTY(int Port MEMBER Port)
    Q_PROPERTY(bool LoadSystemDatabases MEMBER LoadSystemDatabases)
    Q_PROPERTY(bool UseExternDLL MEMBER FUseExternDLL)
    Q_PROPERTY(bool UseEmbedded MEMBER UseEmbedded)
    Q_PROPERTY(bool UseSSL MEMBER UseSSL)
    Q_PROPERTY(QString CA MEMBER CA)
    Q_PROPERTY(QString Cert MEMBER Cert)
    Q_PROPERTY(QString SSLKey MEMBER SSLKey)
    Q_PROPERTY(QString CipherList MEMBER CipherList)
    Q_PROPERTY(bool UseTunnel MEMBER UseTunnel)
    Q_PROPERTY(QString URL MEMBER URL)
    Q_PROPERTY(QString PHost MEMBER PHost)
    Q_PROPERTY(int PPort MEMBER PPort)
    Q_PROPERTY(QString PUser MEMBER PUser)
    Q_PROPERTY(QString PPassword MEMBER PPassword)
    Q_PROPERTY(int AltProtocol MEMBER AltProtocol)

public:
    TMySQLConnection();
    void Assign(const TPersistent* Source) override;

    TLoadType GetLoadType() const override { return ltMySQL; }
    QString DisplayName() const override;
    QString ShortDisplayName() const override { return Database(); }
    TConnectType ConnectType() const override { return TConnectType::ctMySQL; }
    QString ConnectTypeAsStr() const override { return QStringLiteral("MySQL"); }
    bool Validate(bool Full) const override;
    std::vector<QString*> Secrets() override { return {&Password, &PPassword}; }

    int Port = 3306;
    bool LoadSystemDatabases = false;
    bool UseEmbedded = false;
    bool UseSSL = false;
    QString CA;
    QString Cert;
    QString SSLKey;
    QString CipherList;
    bool UseTunnel = false;   // through the tunnel at URL
    QString URL;
    QString PHost;            // proxy host, port, user and password
    int PPort = 0;
    QString PUser;
    QString PPassword;
    int AltProtocol = 0;
    QString FCollationList;
    QString FCharSetList;
    QString FSSL_Version;
    QString FSSL_Cipher;
};
