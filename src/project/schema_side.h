#pragma once

#include <QString>

#include <memory>

class TSchema;

// The schemas loaded for one side of a project: the first one set is kept
// as the side's backup for the project's lifetime; the current schema is
// either that backup or a later one that the side owns on its own.
class TSchemaSide {
public:
    TSchemaSide();
    ~TSchemaSide();
    TSchemaSide(const TSchemaSide&) = delete;
    TSchemaSide& operator=(const TSchemaSide&) = delete;

    TSchema* Current() const { return FCurrent; }
    TSchema* Backup() const { return FBackup.get(); }
    const QString& BackupType() const { return FBackupType; }

    // Takes ownership of NewSchema (nullptr changes nothing). Unless
    // DoingSwitch, the first schema becomes the backup; a later one frees a
    // current schema that is not the backup. DoingSwitch installs NewSchema
    // without making it the backup.
    void Set(TSchema* NewSchema, bool DoingSwitch);
    // Frees a current schema that is not the backup and makes the backup
    // current; nothing without both.
    void ResetToBackup();
    // Frees the current schema unless it is the backup.
    void DropCurrentUnlessBackup();
    // Exchanges the backups (and their class names) of two sides.
    void SwapBackups(TSchemaSide& Other);
    // Exchanges everything of two sides.
    void Swap(TSchemaSide& Other);

private:
    std::unique_ptr<TSchema> FBackup;
    std::unique_ptr<TSchema> FOwnCurrent;   // a current schema that is not the backup
    TSchema* FCurrent = nullptr;
    QString FBackupType;
};
