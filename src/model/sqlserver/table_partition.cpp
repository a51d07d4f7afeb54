/*
 * Gives a table partition its copy operation and script class, and registers the class.
 */
#include "model/sqlserver/table_partition.h"

#include "core/class_registry.h"

void TSQLTablePartition::Assign(const TPersistent* Source)
{
    TSQLBaseObject::Assign(Source);
    // The base Assign copies the shared fields. A source of another class keeps those and leaves
    // Partition and Compression as they were.
    if (const auto* partition = dynamic_cast<const TSQLTablePartition*>(Source)) {
        Partition = partition->Partition;
        Compression = partition->Compression;
    }
}

QString TSQLTablePartition::ScriptClass() const
{
    return QStringLiteral("TSQLSvrPartitionSchemeScript");
}

void RegisterSQLServerPartitionClasses()
{
    RegisterClass<TSQLTablePartition>();
}
