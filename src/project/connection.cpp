#include "project/connection.h"

#include "core/class_registry.h"
#include "core/sql_literals.h"
#include "core/stored_password.h"
#include "project/file_schema.h"
#include "project/server_connections.h"
#include "project/snapshot_connections.h"

#include <QStringList>

#include <stdexcept>

void TBaseConnection::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TBaseConnection*>(Source);
    if (!source || source == this) {
        return;
    }
    FServerName = source->FServerName;
    FUserName = source->FUserName;
    Password = source->Password;
    SavePassword = source->SavePassword;
    FLastErrorMsg = source->FLastErrorMsg;
    FIsTarget = source->FIsTarget;
    FSchemaToInclude = source->FSchemaToInclude;
    FObjectQuery = source->FObjectQuery;
    FMaxRecords = source->FMaxRecords;
    FStartFrom = source->FStartFrom;
    FCreateInfo = source->FCreateInfo;
    FLoadType = source->GetLoadType();
    FQueryFileName = source->FQueryFileName;
    FExecScriptAction = source->FExecScriptAction;
    Encrypt = source->Encrypt;
    ConnectionTimeOut = source->ConnectionTimeOut;
    CommandTimeout = source->CommandTimeout;
    ActualVersion = source->ActualVersion;
}

QString TBaseConnection::CleanSchemaToInclude() const
{
    return QString(FSchemaToInclude).remove(u'\'');
}

namespace {

// Reads one entry enclosed in "'" from Pos (at its opening quote): a doubled
// quote stands for one, a quote before the next "," (or the end) closes it,
// any other quote is part of the name. Pos ends at that "," or the end.
QString ConnectionQuotedSchemaEntry(const QString& Text, qsizetype& Pos)
{
    QString name;
    const qsizetype length = Text.size();
    qsizetype at = Pos + 1;
    while (at < length) {
        const QChar c = Text.at(at);
        if (c != u'\'') {
            name.append(c);
            ++at;
            continue;
        }
        if (at + 1 < length && Text.at(at + 1) == u'\'') {
            name.append(c);
            at += 2;
            continue;
        }
        qsizetype next = at + 1;
        while (next < length && Text.at(next).isSpace()) {
            ++next;
        }
        if (next >= length || Text.at(next) == u',') {
            at = next;
            break;
        }
        name.append(c);
        ++at;
    }
    Pos = at;
    return name;
}

} // namespace

// An entry enclosed in "'" may hold "," and doubled quotes (each read as
// one), so that the quoted form GetSchemaToInclude writes (and a project file
// keeps) reads back as the same names; any other entry is trimmed and keeps
// its quotes.
QStringList TBaseConnection::SchemaToIncludeNames() const
{
    QStringList Names;
    const QString& text = FSchemaToInclude;
    qsizetype pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text.at(pos).isSpace()) {
            ++pos;
        }
        QString name;
        if (pos < text.size() && text.at(pos) == u'\'') {
            name = ConnectionQuotedSchemaEntry(text, pos);
        } else {
            const qsizetype comma = text.indexOf(u',', pos);
            const qsizetype end = comma < 0 ? text.size() : comma;
            name = text.mid(pos, end - pos).trimmed();
            pos = end;
        }
        if (!name.trimmed().isEmpty()) {
            Names.append(name);
        }
        ++pos;   // past the ","
    }
    return Names;
}

QString TBaseConnection::GetSchemaToInclude() const
{
    // Each name quoted with its own quotes doubled: a schema whose name
    // holds a quote can be included too.
    QStringList quoted;
    for (const QString& name : SchemaToIncludeNames()) {
        quoted.append(QuoteSqlString(name, true));
    }
    return quoted.join(u',');
}

bool TBaseConnection::GetNeedsPassword() const
{
    return !SavePassword;
}

QString TBaseConnection::ConnectTypeAsStr() const
{
    throw std::logic_error("ConnectTypeAsStr is asked only of server connections");
}

bool TBaseConnection::Validate(bool Full) const
{
    Q_UNUSED(Full);
    return true;
}

QString TBaseConnection::UnreadablePasswordError() const
{
    // Secrets() hands out the fields to change them; here they are only read.
    for (const QString* secret : const_cast<TBaseConnection*>(this)->Secrets()) {
        if (IsUnreadableStoredPassword(*secret)) {
            return QStringLiteral("The saved password of the connection to %1 cannot be read: the project file "
                                  "holds a damaged password, and nothing was sent to the server. Enter the password "
                                  "again and save the project.")
                .arg(ServerName());
        }
    }
    return {};
}

TUnsavedSecretsHold::TUnsavedSecretsHold(TBaseConnection* Connection)
{
    if (!Connection || Connection->SavePassword) {
        return;
    }
    for (QString* secret : Connection->Secrets()) {
        FHeld.emplace_back(secret, std::exchange(*secret, QString()));
    }
}

TUnsavedSecretsHold::~TUnsavedSecretsHold()
{
    for (auto& [secret, value] : FHeld) {
        *secret = std::move(value);
    }
}

void RegisterConnectionClasses()
{
    RegisterClass<TBaseConnection>();
    RegisterClass<TSQLConnection>();
    RegisterClass<TOracleConnection>();
    RegisterClass<TMySQLConnection>();
    RegisterFileSchemaClasses();
    RegisterClass<TSnapshotConnection>();
    RegisterClass<TBackupConnection>();
    RegisterClass<TFoldersConnection>();
}
