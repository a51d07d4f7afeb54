#pragma once

#include "model/sqlserver/sql_bases.h"
#include "model/sqlserver/sqlserver_enums.h"

// One partition of a table, index or key constraint, with its data
// compression.
class TSQLTablePartition : public TSQLBaseObject {
    Q_GADGET
    Q_PROPERTY(int Partition MEMBER Partition)
    Q_PROPERTY(TDataCompression Compression MEMBER Compression)

public:
    TSQLTablePartition() = default;

    // The generic copy, which carries the partition number and compression.
    void Assign(const TPersistent* Source) override;
    QString ScriptClass() const override;

    int Partition = -1;   // the partition number
    TDataCompression Compression = dcNone;
};

// Registers TSQLTablePartition.
void RegisterSQLServerPartitionClasses();
