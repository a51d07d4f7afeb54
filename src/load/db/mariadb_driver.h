#pragma once

#include <QSqlDriver>
#include <QString>

// A Qt SQL driver that opens its session through the MariaDB client library
// (Connector/C) itself, for the settings Qt's QMYSQL driver cannot pass: the
// check of the server's certificate and host name, TLS that never falls
// back to plain text, and the read and write time-outs. Its handle is the
// client's MYSQL*, so the access layer streams its rows natively as it does
// for QMYSQL.

// The name under which the driver is registered with QSqlDatabase.
QString MariaDbDriverName();
// Registers the driver once; true when this build has the client library.
bool RegisterMariaDbDriver();

// What a session of the driver is opened with. Time-outs are seconds, 0 for
// none.
struct MariaDbSettings {
    int ConnectTimeout = 0;
    int ReadTimeout = 0;
    int WriteTimeout = 0;
    // TLS is required when set: a server that does not offer it is refused.
    bool UseTls = false;
    // The server's certificate is checked against TlsCa (the system's CAs
    // when empty) and must name the host connected to.
    bool VerifyServerCert = true;
    QString TlsCa;
    QString TlsCert;
    QString TlsKey;
    QString TlsCipher;

    bool operator==(const MariaDbSettings&) const = default;
};

// The settings as the connect-options text of DbConnectParams (each value
// percent-encoded, so that paths may hold ";" and "=").
QString MariaDbConnectOptions(const MariaDbSettings& Settings);
// Reads that text back; false with Error naming the first entry it does not
// know.
bool ParseMariaDbConnectOptions(const QString& Options, MariaDbSettings& Settings, QString& Error);

class MariaDbDriver : public QSqlDriver {
    Q_OBJECT

public:
    explicit MariaDbDriver(QObject* Parent = nullptr);
    ~MariaDbDriver() override;

    bool hasFeature(DriverFeature Feature) const override;
    bool open(const QString& Db, const QString& User, const QString& Password, const QString& Host, int Port,
        const QString& Options) override;
    void close() override;
    QSqlResult* createResult() const override;
    QVariant handle() const override;
    // Texts quoted with MySQL's escapes, bytes as a hexadecimal literal.
    QString formatValue(const QSqlField& Field, bool TrimStrings = false) const override;
    QString escapeIdentifier(const QString& Identifier, IdentifierType Type) const override;

private:
    struct Private;
    Private* FPrivate;
};
