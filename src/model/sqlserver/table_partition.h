#pragma once

#include "model/base_object.h"
#include "model/sqlserver/sqlserver_enums.h"

#include <memory>

class TBaseList;

// One partition of a table, index or key constraint, with its data
// compression.
class TSQLTablePartition : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)
    Q_PROPERTY(int Partition MEMBER Partition)
    Q_PROPERTY(TDataCompression Compression MEMBER Compression)

public:
    TSQLTablePartition();
    ~TSQLTablePartition() override;

    // The generic copy, which carries the partition number and compression.
    void Assign(const TPersistent* Source) override;
    QString ScriptClass() const override;

    TBaseList* Properties() const { return FProperties.get(); }
    TBaseList* Permissions() const { return FPermissions.get(); }

    int Partition = -1;   // the partition number
    TDataCompression Compression = dcNone;

private:
    std::unique_ptr<TBaseList> FProperties;
    std::unique_ptr<TBaseList> FPermissions;
};

// Registers TSQLTablePartition.
void RegisterSQLServerPartitionClasses();
