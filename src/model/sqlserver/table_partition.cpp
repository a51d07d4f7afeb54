#include "model/sqlserver/table_partition.h"

#include "model/base_list.h"
#include "model/class_registry.h"
#include "model/extended_property.h"
#include "model/permission.h"

TSQLTablePartition::TSQLTablePartition()
    : FProperties(std::make_unique<TBaseList>(QStringLiteral("Properties"),
                                              &TClassRegistry::ClassOf(typeid(TExtendedProperty)))),
      FPermissions(std::make_unique<TBaseList>(QStringLiteral("Permissions"),
                                               &TClassRegistry::ClassOf(typeid(TPermission))))
{
}

TSQLTablePartition::~TSQLTablePartition() = default;

void TSQLTablePartition::Assign(const TPersistent* Source)
{
    TBaseObject::Assign(Source);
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
