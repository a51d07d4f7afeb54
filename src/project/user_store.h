#pragma once

#include <QString>

#include <memory>

class QSettings;

// The per-user store: the native settings of organisation "SQL Zarvo V6",
// application "SZ_QRX" (on Linux ~/.config/SQL Zarvo V6/SZ_QRX.conf). It
// holds the recorded folders and the secrets that protect shared files, so
// it is kept readable by its owner only.

// The user's own store.
std::unique_ptr<QSettings> OpenUserStore();
// Writes Store's pending changes with the file readable and writable by its
// owner only (mode 0600), also when it was created or widened by someone
// else. False when the store cannot be written.
bool SyncOwnerOnly(QSettings& Store);

// The secrets that replace the built-in ones. An empty value (also a
// missing one) leaves the built-in secret in force, so that files written
// before still read. None of them is ever logged, shown or dumped.
struct TStoredSecrets {
    QString StoredPasswordKey;
    QString ScriptHashPrefix;
    QString ScriptHashSuffix;
    QString V5Passphrase;
};

// The secrets recorded in Store (group "Secrets").
TStoredSecrets LoadStoredSecrets(const QSettings& Store);
// Records Secrets in Store, owner-only; an empty value removes its entry.
bool SaveStoredSecrets(QSettings& Store, const TStoredSecrets& Secrets);
// Hands the secrets to the routines that use them; an empty one brings
// back the built-in secret. Called at start-up before any file is read.
void ApplyStoredSecrets(const TStoredSecrets& Secrets);
