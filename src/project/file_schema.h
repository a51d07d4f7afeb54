#pragma once

#include "core/date_time.h"
#include "sqltext/model_enums.h"
#include "core/persistent.h"
#include "model/schema.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class TSnapshotConnection;

// A whole loaded schema together with where and when it was taken: what a
// snapshot file holds. A snapshot connection owns one to stand in for a
// live database; the schema's class (and so its server and level) comes back
// from the file through the class registry.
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

    // Reads a snapshot file. Only a complete file whose every element could
    // be made and that holds a schema of the server family it states
    // replaces what this object holds; any
    // other gives false with the reason in FErrorMsg and keeps the schema
    // and details held before. Binds the columns and keys of the new schema
    // and tells the owning connection the snapshot's server kind.
    bool Load(const QString& Filename);
    // Writes the schema and its details; an existing file is replaced only
    // once the new one is complete. False with the reason in FErrorMsg, also
    // for a schema of another server family than LoadType (such a file could
    // not be read back).
    bool Save(const QString& Filename);
    // A copy of Source's schema (made of its classes) and details; the
    // schema held before is freed.
    void Assign(const TPersistent* Source);
    // The schema's names of database schemas, as text; empty without one.
    QString GetSchemaList() const;
    // Gives every column its table, then binds the schema's foreign keys and
    // typed columns: what a schema read from a file lacks.
    void MakeInTables();

    QObject* Owner() const { return FOwner; }
    TSnapshotConnection* OwnerSnapshot() const { return FOwnerSnapshot; }

    QString ServerName;
    QString DatabaseName;
    TLoadType LoadType = ltSQLServer;
    TDateTime Created;   // when the snapshot was taken
    bool IsFiltered = false;   // saved from a filtered load
    QString ServerVersion = QStringLiteral("Not available");
    QString FErrorMsg;   // why the last load or save failed
    bool FIsLoaded = false;   // the last load succeeded

private:
    void TakeOver(TFileSchema& Loaded);

    std::unique_ptr<TSchema> FSchema;
    QPointer<QObject> FOwner;
    TSnapshotConnection* FOwnerSnapshot;
};

void RegisterFileSchemaClasses();
