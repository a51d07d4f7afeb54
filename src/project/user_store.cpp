/*
 * Opens the user's native settings store and keeps the secrets in it owner-only. SaveStoredSecrets
 * writes each of the four secret keys, or removes a key whose value is empty, and then calls
 * SyncOwnerOnly. SyncOwnerOnly creates a missing store file with owner permissions before syncing
 * and sets those permissions again after. LoadStoredSecrets reads the values back, giving empty
 * for missing keys, and ApplyStoredSecrets passes them to the process-wide setters.
 */
#include "project/user_store.h"

#include "core/stored_password.h"
#include "project/script_hash.h"
#include "project/v5_password.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// The organisation and application names choose where the store lives; changing either opens a
// different store.
const QString UserStoreOrganisation = QStringLiteral("SQL Zarvo V6");
const QString UserStoreApplication = QStringLiteral("SZ_QRX");

constexpr QFileDevice::Permissions UserStoreOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

const QString SecretPasswordKey = QStringLiteral("Secrets/StoredPasswordKey");
const QString SecretHashPrefix = QStringLiteral("Secrets/ScriptHashPrefix");
const QString SecretHashSuffix = QStringLiteral("Secrets/ScriptHashSuffix");
const QString SecretV5Passphrase = QStringLiteral("Secrets/V5Passphrase");

// Creates a missing store file empty and owner-only, so that the settings
// writer, which keeps an existing file's permissions, never leaves the
// secrets readable by others even for a moment.
void CreateUserStoreOwnerOnly(const QString& FileName)
{
    if (QFileInfo::exists(FileName)) {
        return;
    }
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QFile file(FileName);
    // NewOnly fails if the file appeared in the meantime, and that file is then left as it is.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, UserStoreOwnerOnly)) {
        file.close();
    }
}

void SetOrRemoveSecret(QSettings& Store, const QString& Key, const QString& Value)
{
    // Removing the key, rather than storing an empty value, makes a later load read it as missing.
    if (Value.isEmpty()) {
        Store.remove(Key);
    } else {
        Store.setValue(Key, Value);
    }
}

} // namespace

std::unique_ptr<QSettings> OpenUserStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, UserStoreOrganisation,
                                       UserStoreApplication);
}

bool SyncOwnerOnly(QSettings& Store)
{
    const QString fileName = Store.fileName();
    // A native store that is not a file, such as the Windows registry, has no absolute file path
    // and skips the file steps.
    const bool isFile = !fileName.isEmpty() && QFileInfo(fileName).isAbsolute();
    if (isFile) {
        CreateUserStoreOwnerOnly(fileName);
    }
    Store.sync();
    if (Store.status() != QSettings::NoError) {
        return false;
    }
    // True when there is no file or the file is gone after the sync; otherwise the result of
    // setting the permissions.
    return !isFile || !QFileInfo::exists(fileName) || QFile::setPermissions(fileName, UserStoreOwnerOnly);
}

TStoredSecrets LoadStoredSecrets(const QSettings& Store)
{
    return TStoredSecrets{Store.value(SecretPasswordKey).toString(), Store.value(SecretHashPrefix).toString(),
                          Store.value(SecretHashSuffix).toString(), Store.value(SecretV5Passphrase).toString()};
}

bool SaveStoredSecrets(QSettings& Store, const TStoredSecrets& Secrets)
{
    SetOrRemoveSecret(Store, SecretPasswordKey, Secrets.StoredPasswordKey);
    SetOrRemoveSecret(Store, SecretHashPrefix, Secrets.ScriptHashPrefix);
    SetOrRemoveSecret(Store, SecretHashSuffix, Secrets.ScriptHashSuffix);
    SetOrRemoveSecret(Store, SecretV5Passphrase, Secrets.V5Passphrase);
    return SyncOwnerOnly(Store);
}

void ApplyStoredSecrets(const TStoredSecrets& Secrets)
{
    SetStoredPasswordKey(Secrets.StoredPasswordKey);
    SetScriptHashPrefix(Secrets.ScriptHashPrefix);
    SetScriptHashSuffix(Secrets.ScriptHashSuffix);
    SetV5Passphrase(Secrets.V5Passphrase);
}
