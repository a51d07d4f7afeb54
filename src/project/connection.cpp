#include "project/connection.h"

#include "core/class_registry.h"
#include "core/name_quoting.h"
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

QStringList TBaseConnection::SchemaToIncludeNames() const
{
    QStringList Names;
    for (const QString& Entry : FSchemaToInclude.split(u',')) {
        const QString Name = StripEnclosingChars(Entry.trimmed(), u'\'', u'\'');
        if (!Name.trimmed().isEmpty()) {
            Names.append(Name);
        }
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
