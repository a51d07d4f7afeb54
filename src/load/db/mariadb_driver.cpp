/*
 * Connects a Qt SQL driver to the MariaDB client library. The connect-options text is encoded and
 * parsed here, and open() applies the parsed settings to a fresh MYSQL handle. handle() then hands
 * that MYSQL* out so mysql_native can stream rows from it. MariaDbResult serves QSqlQuery callers
 * by opening a native source on the same driver and reading it forward only. A session carries one
 * streamed statement at a time, so a result drops its previous source before it runs the next
 * text. Without SQLQRX_HAVE_MARIADB the driver still builds, but open() fails every time and
 * handle() is empty.
 */
#include "load/db/mariadb_driver.h"

#include "core/mysql_session_mode.h"
#include "core/sql_literals.h"
#include "load/db/db_error.h"
#include "load/db/db_result.h"
#include "load/db/mysql_native.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUrl>

#include <memory>
#include <mutex>

#ifdef SQLQRX_HAVE_MARIADB
#include <mysql.h>
#include <mysqld_error.h>

// The handle's type name is what the access layer looks for, as QMYSQL
// declares it.
Q_DECLARE_OPAQUE_POINTER(MYSQL*)
Q_DECLARE_METATYPE(MYSQL*)
#endif

namespace {

const QString KeyConnectTimeout = QStringLiteral("CONNECT_TIMEOUT");
const QString KeyReadTimeout = QStringLiteral("READ_TIMEOUT");
const QString KeyWriteTimeout = QStringLiteral("WRITE_TIMEOUT");
const QString KeyTls = QStringLiteral("TLS");
const QString KeyVerify = QStringLiteral("TLS_VERIFY_SERVER_CERT");
const QString KeyCa = QStringLiteral("TLS_CA");
const QString KeyCert = QStringLiteral("TLS_CERT");
const QString KeyKey = QStringLiteral("TLS_KEY");
const QString KeyCipher = QStringLiteral("TLS_CIPHER");

// Percent-encodes everything except unreserved ASCII, so a ';' or '=' in a path cannot split or
// end an entry: a path holding "a;b" is written as "a%3Bb".
QString Encoded(const QString& Value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(Value));
}

QString Decoded(const QString& Value)
{
    return QUrl::fromPercentEncoding(Value.toLatin1());
}

// Accepts only a non-negative decimal int: "30" sets 30, while "-1" or "x" fail and leave Value as
// it was.
bool ReadNumber(const QString& Text, int& Value)
{
    bool Ok = false;
    const int Number = Text.toInt(&Ok);
    if (!Ok || Number < 0)
        return false;
    Value = Number;
    return true;
}

// Only the exact texts "1" and "0" count as switches; "true" or " 1" fail.
bool ReadSwitch(const QString& Text, bool& Value)
{
    if (Text == QLatin1String("1")) {
        Value = true;
        return true;
    }
    if (Text == QLatin1String("0")) {
        Value = false;
        return true;
    }
    return false;
}

// A statement's rows for QSqlQuery users of the driver; the access layer
// itself reads the handle directly.
class MariaDbResult : public QSqlResult {
public:
    explicit MariaDbResult(const MariaDbDriver* Driver)
        : QSqlResult(Driver)
    {
    }

protected:
    // Drops the previous source first: its destructor frees that statement's unread rows and
    // results, which the session needs before it can take Query. A failing statement leaves the
    // result inactive, with the server's error number as the native code.
    bool reset(const QString& Query) override
    {
        FSource.reset();
        FAffected = -1;
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        try {
            FSource = MySqlNativeOpen(*driver(), Query);
        } catch (const EDbError& E) {
            setLastError(QSqlError(QString(), E.Message(), QSqlError::StatementError,
                QString::number(E.NativeCode())));
            return false;
        }
        // Statements with rows report -1 here, because the source counts affected rows only when
        // there is no result set.
        FAffected = FSource->RowsAffected();
        // A result with at least one column is a SELECT for QSqlQuery, even when it has no rows.
        setSelect(!FSource->Columns().empty());
        setActive(true);
        return true;
    }

    // Only the row right after the current one can be fetched: from BeforeFirstRow, which is -1,
    // only fetch(0) works, and a skip or a step back returns false.
    bool fetch(int Index) override
    {
        // Forward only: the rows are streamed.
        if (!FSource || Index != at() + 1)
            return false;
        try {
            // The end of the rows, or a read error, moves past the last row, so later fetches and
            // data() calls stop.
            if (!FSource->Fetch()) {
                setAt(QSql::AfterLastRow);
                return false;
            }
        } catch (const EDbError& E) {
            setLastError(QSqlError(QString(), E.Message(), QSqlError::StatementError,
                QString::number(E.NativeCode())));
            setAt(QSql::AfterLastRow);
            return false;
        }
        setAt(Index);
        return true;
    }

    // Works only before any row has been read, since rows already passed cannot be read again.
    bool fetchFirst() override { return at() == QSql::BeforeFirstRow && fetch(0); }
    bool fetchLast() override { return false; }

    QVariant data(int Column) override
    {
        // at() is negative before the first row and after the last, so a read outside a current
        // row or the column range gives an invalid QVariant.
        if (!FSource || at() < 0 || Column < 0 || Column >= static_cast<int>(FSource->Columns().size()))
            return QVariant();
        return FSource->Value(Column);
    }

    bool isNull(int Column) override
    {
        // Outside a current row or the column range, a cell counts as null.
        if (!FSource || at() < 0 || Column < 0 || Column >= static_cast<int>(FSource->Columns().size()))
            return true;
        return FSource->IsNull(Column);
    }

    // The row count stays unknown because rows arrive one at a time; hasFeature does not claim
    // QuerySize either.
    int size() override { return -1; }
    int numRowsAffected() override { return FAffected; }

    // Builds the fields from the column descriptions the source made when the statement ran, so
    // the record is there before any fetch.
    QSqlRecord record() const override
    {
        QSqlRecord Record;
        if (!FSource)
            return Record;
        for (const DbColumn& Column : FSource->Columns()) {
            QSqlField Field(Column.Name, Column.Type);
            Field.setLength(Column.Length);
            Field.setPrecision(Column.Precision);
            Record.append(Field);
        }
        return Record;
    }

    // Releasing the source frees the rest of the rows and results, so the session can run another
    // statement while this QSqlResult lives on.
    void detachFromResultSet() override { FSource.reset(); }

private:
    std::unique_ptr<DbResultSource> FSource;
    int FAffected = -1;
};

} // namespace

QString MariaDbDriverName()
{
    return QStringLiteral("SQLQRX_MARIADB");
}

bool RegisterMariaDbDriver()
{
#ifdef SQLQRX_HAVE_MARIADB
    // call_once makes repeated or concurrent calls register the creator a single time; later calls
    // only return true.
    static std::once_flag Once;
    std::call_once(Once, [] {
        QSqlDatabase::registerSqlDriver(MariaDbDriverName(), new QSqlDriverCreator<MariaDbDriver>);
    });
    return true;
#else
    return false;
#endif
}

// Always writes the three time-outs, even at 0, but writes the TLS entries only when UseTls is
// set. So TLS paths of settings with TLS off do not survive the text. Defaults give
// "CONNECT_TIMEOUT=0;READ_TIMEOUT=0;WRITE_TIMEOUT=0".
QString MariaDbConnectOptions(const MariaDbSettings& Settings)
{
    QStringList Entries;
    Entries << KeyConnectTimeout + u'=' + QString::number(Settings.ConnectTimeout)
            << KeyReadTimeout + u'=' + QString::number(Settings.ReadTimeout)
            << KeyWriteTimeout + u'=' + QString::number(Settings.WriteTimeout);
    if (Settings.UseTls) {
        Entries << KeyTls + QStringLiteral("=1") << KeyVerify + u'=' + (Settings.VerifyServerCert ? u'1' : u'0')
                << KeyCa + u'=' + Encoded(Settings.TlsCa) << KeyCert + u'=' + Encoded(Settings.TlsCert)
                << KeyKey + u'=' + Encoded(Settings.TlsKey) << KeyCipher + u'=' + Encoded(Settings.TlsCipher);
    }
    return Entries.join(u';');
}

bool ParseMariaDbConnectOptions(const QString& Options, MariaDbSettings& Settings, QString& Error)
{
    // Starts from the defaults, so keys absent from Options keep them: VerifyServerCert stays true
    // unless the text says "0".
    Settings = MariaDbSettings();
    // Empty entries, such as one after a trailing ';', are skipped; an empty Options gives the
    // defaults.
    const QStringList Entries = Options.split(u';', Qt::SkipEmptyParts);
    for (const QString& Entry : Entries) {
        const qsizetype Equals = Entry.indexOf(u'=');
        const QString Key = Entry.left(Equals).trimmed();
        const QString Value = Equals >= 0 ? Entry.mid(Equals + 1) : QString();
        // An entry with no '=' (Equals is -1) or with an empty key (Equals is 0) fails. With no
        // '=', the whole entry serves as the key in the error text.
        bool Ok = Equals > 0;
        if (!Ok) {
        } else if (Key == KeyConnectTimeout) {
            Ok = ReadNumber(Value, Settings.ConnectTimeout);
        } else if (Key == KeyReadTimeout) {
            Ok = ReadNumber(Value, Settings.ReadTimeout);
        } else if (Key == KeyWriteTimeout) {
            Ok = ReadNumber(Value, Settings.WriteTimeout);
        } else if (Key == KeyTls) {
            Ok = ReadSwitch(Value, Settings.UseTls);
        } else if (Key == KeyVerify) {
            Ok = ReadSwitch(Value, Settings.VerifyServerCert);
        } else if (Key == KeyCa) {
            Settings.TlsCa = Decoded(Value);
        } else if (Key == KeyCert) {
            Settings.TlsCert = Decoded(Value);
        } else if (Key == KeyKey) {
            Settings.TlsKey = Decoded(Value);
        } else if (Key == KeyCipher) {
            Settings.TlsCipher = Decoded(Value);
        } else {
            Ok = false;
        }
        // Stops at the first bad entry; Settings then holds what was read before it, with defaults
        // for the rest.
        if (!Ok) {
            // The entry's key only: a value may be a path the user keeps private.
            Error = QStringLiteral("The MariaDB connection option \"%1\" is not valid").arg(Key.left(40));
            return false;
        }
    }
    return true;
}

#ifdef SQLQRX_HAVE_MARIADB

// Holds the connection handle, which is null while closed.
struct MariaDbDriver::Private {
    MYSQL* Mysql = nullptr;
};

MariaDbDriver::MariaDbDriver(QObject* Parent)
    : QSqlDriver(Parent)
    , FPrivate(new Private)
{
}

MariaDbDriver::~MariaDbDriver()
{
    // close() runs before FPrivate is deleted, because it reaches the handle through it.
    close();
    delete FPrivate;
}

// Reports every other feature, such as Transactions, PreparedQueries and QuerySize, as missing to
// Qt.
bool MariaDbDriver::hasFeature(DriverFeature Feature) const
{
    switch (Feature) {
    case Unicode:
    case LowPrecisionNumbers:
        return true;
    default:
        return false;
    }
}

namespace {

void SetText(MYSQL* Mysql, mysql_option Option, const QString& Value)
{
    // An empty text sets nothing and leaves the client library's default.
    if (Value.isEmpty())
        return;
    const QByteArray Bytes = Value.toUtf8();
    mysql_optionsv(Mysql, Option, Bytes.constData());
}

void SetNumber(MYSQL* Mysql, mysql_option Option, int Value)
{
    // Zero or a negative value sets nothing; this is how a setting of 0 means no time-out of the
    // program's own.
    if (Value <= 0)
        return;
    const unsigned int Seconds = static_cast<unsigned int>(Value);
    mysql_optionsv(Mysql, Option, &Seconds);
}

void SetSwitch(MYSQL* Mysql, mysql_option Option, bool Value)
{
    const my_bool On = Value ? 1 : 0;
    mysql_optionsv(Mysql, Option, &On);
}

} // namespace

bool MariaDbDriver::open(const QString& Db, const QString& User, const QString& Password, const QString& Host,
    int Port, const QString& Options)
{
    // Ends any session already open, so a failed reopen leaves the driver closed.
    close();
    MariaDbSettings Settings;
    QString OptionError;
    // Options are parsed before any handle is made, so a bad option allocates nothing.
    if (!ParseMariaDbConnectOptions(Options, Settings, OptionError)) {
        setLastError(QSqlError(OptionError, QString(), QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    MYSQL* Mysql = mysql_init(nullptr);
    if (!Mysql) {
        setLastError(QSqlError(QStringLiteral("The MariaDB client could not make a connection"), QString(),
            QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    // utf8mb4 matches the UTF-8 conversions of every text sent and read on this handle.
    mysql_optionsv(Mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // A server never gets to read the client's files.
    SetSwitch(Mysql, MYSQL_OPT_LOCAL_INFILE, false);
    SetNumber(Mysql, MYSQL_OPT_CONNECT_TIMEOUT, Settings.ConnectTimeout);
    SetNumber(Mysql, MYSQL_OPT_READ_TIMEOUT, Settings.ReadTimeout);
    SetNumber(Mysql, MYSQL_OPT_WRITE_TIMEOUT, Settings.WriteTimeout);
    if (Settings.UseTls) {
        SetText(Mysql, MYSQL_OPT_SSL_CA, Settings.TlsCa);
        SetText(Mysql, MYSQL_OPT_SSL_CERT, Settings.TlsCert);
        SetText(Mysql, MYSQL_OPT_SSL_KEY, Settings.TlsKey);
        SetText(Mysql, MYSQL_OPT_SSL_CIPHER, Settings.TlsCipher);
        // Asked for, TLS is required: the client refuses a server without it
        // instead of going on in plain text.
        SetSwitch(Mysql, MYSQL_OPT_SSL_ENFORCE, true);
        SetSwitch(Mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, Settings.VerifyServerCert);
    }
    // These byte arrays hold the texts whose pointers mysql_real_connect reads, so they must live
    // until it returns.
    const QByteArray HostBytes = Host.toUtf8();
    const QByteArray UserBytes = User.toUtf8();
    const QByteArray PasswordBytes = Password.toUtf8();
    const QByteArray DbBytes = Db.toUtf8();
    // One text may hold several statements; mysql_native reads or drains every result they give.
    const unsigned long Flags = CLIENT_MULTI_STATEMENTS | CLIENT_MULTI_RESULTS;
    // An empty host or database goes as a null pointer, and a port of 0 or less goes as 0, so the
    // client library picks its default for each.
    if (!mysql_real_connect(Mysql, HostBytes.isEmpty() ? nullptr : HostBytes.constData(), UserBytes.constData(),
            PasswordBytes.constData(), DbBytes.isEmpty() ? nullptr : DbBytes.constData(),
            Port > 0 ? static_cast<unsigned int>(Port) : 0, nullptr, Flags)) {
        setLastError(QSqlError(QString(), QString::fromUtf8(mysql_error(Mysql)), QSqlError::ConnectionError,
            QString::number(mysql_errno(Mysql))));
        // The failed handle is closed here, since FPrivate never holds it.
        mysql_close(Mysql);
        setOpenError(true);
        return false;
    }
    // Every session works under the program's mode, whatever the server's
    // default: its literals are read with their escapes and a key of 0 is
    // kept, while the server's strict flags stay.
    const QByteArray ModeStatement = MySqlSessionModeStatement().toUtf8();
    if (mysql_real_query(Mysql, ModeStatement.constData(), static_cast<unsigned long>(ModeStatement.size())) != 0) {
        setLastError(QSqlError(QString(), QString::fromUtf8(mysql_error(Mysql)), QSqlError::ConnectionError,
            QString::number(mysql_errno(Mysql))));
        mysql_close(Mysql);
        setOpenError(true);
        return false;
    }
    // The handle is stored only after the mode statement succeeds, so handle() never gives out a
    // session without the program's mode.
    FPrivate->Mysql = Mysql;
    setOpen(true);
    setOpenError(false);
    return true;
}

void MariaDbDriver::close()
{
    // With no handle this only resets the open flags, so calling it on a closed driver does
    // nothing more.
    if (FPrivate->Mysql) {
        mysql_close(FPrivate->Mysql);
        FPrivate->Mysql = nullptr;
    }
    setOpen(false);
    setOpenError(false);
}

QVariant MariaDbDriver::handle() const
{
    // The QVariant's type name is "MYSQL*" through the metatype declared above, which
    // mysql_native's Handle checks before reading the pointer; a closed driver hands out a null
    // pointer.
    return QVariant::fromValue(FPrivate->Mysql);
}

#else

struct MariaDbDriver::Private {};

MariaDbDriver::MariaDbDriver(QObject* Parent)
    : QSqlDriver(Parent)
    , FPrivate(new Private)
{
}

MariaDbDriver::~MariaDbDriver()
{
    delete FPrivate;
}

bool MariaDbDriver::hasFeature(DriverFeature) const
{
    return false;
}

bool MariaDbDriver::open(const QString&, const QString&, const QString&, const QString&, int, const QString&)
{
    // Fails every time in a build without the client library, with an error that
    // QSqlDatabase::lastError reports.
    setLastError(QSqlError(QStringLiteral("This build has no MariaDB client library"), QString(),
        QSqlError::ConnectionError));
    setOpenError(true);
    return false;
}

void MariaDbDriver::close()
{
    setOpen(false);
}

QVariant MariaDbDriver::handle() const
{
    return QVariant();
}

#endif

QSqlResult* MariaDbDriver::createResult() const
{
    return new MariaDbResult(this);
}

QString MariaDbDriver::formatValue(const QSqlField& Field, bool TrimStrings) const
{
    // The base only doubles quotes, which a backslash before one undoes in
    // MySQL's default mode.
    if (!Field.isNull() && Field.metaType().id() == QMetaType::QString) {
        QString Text = Field.value().toString();
        // Trimming comes before quoting, so the quotes enclose the trimmed text.
        if (TrimStrings)
            Text = Text.trimmed();
        return QuoteMySqlString(Text);
    }
    // Bytes become a hexadecimal literal: the bytes 0x01 and 0xAB give X'01ab'. Null fields and
    // every other type go to QSqlDriver's own formatting.
    if (!Field.isNull() && Field.metaType().id() == QMetaType::QByteArray)
        return QStringLiteral("X'") + QString::fromLatin1(Field.value().toByteArray().toHex()) + u'\'';
    return QSqlDriver::formatValue(Field, TrimStrings);
}

// Doubles each backtick and wraps the whole name in backticks, the same for every identifier type:
// a`b becomes `a``b`.
QString MariaDbDriver::escapeIdentifier(const QString& Identifier, IdentifierType) const
{
    QString Doubled = Identifier;
    Doubled.replace(u'`', QStringLiteral("``"));
    return u'`' + Doubled + u'`';
}
