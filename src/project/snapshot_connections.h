#pragma once

#include "project/connection.h"

#include <QObject>
#include <QPointer>

#include <memory>

class TFileSchema;
class TSchema;

// A schema snapshot file standing in for a live database. It owns the file
// object that reads the snapshot; that object exists once the connection has
// an owner (SetOwner) or was assigned from another snapshot connection.
class TSnapshotConnection : public TBaseConnection {
    Q_GADGET
    Q_PROPERTY(QString ConnectionType MEMBER ConnectionType)
    Q_PROPERTY(QString Filename MEMBER Filename)
    Q_PROPERTY(QString Database MEMBER FDatabase)

public:
    TSnapshotConnection();
    ~TSnapshotConnection() override;

    // The base settings, Filename, and the database of the source's file
    // object; makes a file object (without owner) when there is none.
    void Assign(const TPersistent* Source) override;

    bool GetNeedsPassword() const override { return false; }
    QString FmtDisplayName() const override;
    QString DisplayName() const override;
    QString ShortDisplayName() const override { return Filename; }
    TConnectType ConnectType() const override { return TConnectType::ctSnapshot; }
    // Full also asks that the file exists.
    bool Validate(bool Full) const override;

    TFileSchema* FileSchema() const { return FFileSchema.get(); }
    // A different owner frees the file object; a new one is made for Owner
    // when there is none.
    void SetOwner(QObject* Owner);
    // Hands the loaded schema to the caller; the file object keeps none.
    std::unique_ptr<TSchema> ReleaseSchema();

    QString ConnectionType;
    QString Filename;   // the snapshot file
    bool FRefreshFileSchema = false;
    bool FIsFiltered = false;

protected:
    // ServerName in proper case, as the display names show it.
    QString ProperServerName() const;
    // The database name of the file object; empty without one.
    QString FileDatabaseName() const;

private:
    void MakeFileSchema();

    std::unique_ptr<TFileSchema> FFileSchema;
    QPointer<QObject> FOwner;
};

// A database backup file as the source of a schema.
class TBackupConnection : public TSnapshotConnection {
    Q_GADGET

public:
    QString DisplayName() const override;
    QString ShortDisplayName() const override { return ServerName(); }
    TConnectType ConnectType() const override { return TConnectType::ctBackup; }
    bool Validate(bool Full) const override;
};

// A folder of scripts as the source of a schema. It reports ctSnapshot, as
// the file-based sources are all read as snapshots.
class TFoldersConnection : public TSnapshotConnection {
    Q_GADGET
    Q_PROPERTY(QString FolderName MEMBER FolderName)

public:
    // The snapshot settings and FolderName of another folder source.
    void Assign(const TPersistent* Source) override;
    QString DisplayName() const override;
    QString ShortDisplayName() const override { return ServerName(); }
    bool Validate(bool Full) const override;

    QString FolderName;
};
