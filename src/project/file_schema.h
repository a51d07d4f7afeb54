#pragma once

#include "model/date_time.h"
#include "model/model_enums.h"
#include "model/persistent.h"
#include "model/schema.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class TSnapshotConnection;

// A whole loaded schema together with where and when it was taken: what a
// snapshot file holds. A snapshot connection owns one to stand in for a
// live database.
class TFileSchema : public TPersistent {
    Q_GADGET
    Q_PROPERTY(TSchema* Schema READ Schema WRITE SetSchema)
    Q_PROPERTY(QString ServerName MEMBER ServerName)
    Q_PROPERTY(QString DatabaseName MEMBER DatabaseName)
    Q_PROPERTY(TLoadType LoadType MEMBER LoadType)
    Q_PROPERTY(TDateTime Created MEMBER Created)
    Q_PROPERTY(bool IsFiltered MEMBER IsFiltered)
    Q_PROPERTY(QString ServerVersion MEMBER ServerVersion)

public:
    // AOwnerSnapshot, when given, owns this object.
    explicit TFileSchema(QObject* AOwner = nullptr, TSnapshotConnection* AOwnerSnapshot = nullptr);
    ~TFileSchema() override;

    TSchema* Schema() const { return FSchema.get(); }
    // Takes ownership of Value and frees the schema held before.
    void SetSchema(TSchema* Value) { FSchema.reset(Value); }
    // Hands the schema to the caller; the object then holds none.
    std::unique_ptr<TSchema> ReleaseSchema() { return std::move(FSchema); }

    QObject* Owner() const { return FOwner; }
    TSnapshotConnection* OwnerSnapshot() const { return FOwnerSnapshot; }

    QString ServerName;
    QString DatabaseName;
    TLoadType LoadType = ltSQLServer;
    TDateTime Created;   // when the snapshot was taken
    bool IsFiltered = false;   // saved from a filtered load
    QString ServerVersion = QStringLiteral("Not available");
    QString FErrorMsg;
    bool FIsLoaded = false;

private:
    std::unique_ptr<TSchema> FSchema;
    QPointer<QObject> FOwner;
    TSnapshotConnection* FOwnerSnapshot;
};

void RegisterFileSchemaClasses();
