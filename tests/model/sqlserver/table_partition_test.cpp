#include "model/sqlserver/table_partition.h"

#include "model/base_list.h"
#include "model/class_registry.h"

#include <gtest/gtest.h>

TEST(SQLTablePartition, DefaultsAndScriptClass)
{
    TSQLTablePartition partition;
    EXPECT_EQ(partition.Partition, -1);
    EXPECT_EQ(partition.Compression, dcNone);
    EXPECT_EQ(partition.ObjectScriptPosition(), 0);
    EXPECT_EQ(partition.ScriptClass(), QStringLiteral("TSQLSvrPartitionSchemeScript"));
    EXPECT_EQ(partition.Permissions()->StoreClass()->Name(), QStringLiteral("TSQL2005Permission"));
    EXPECT_EQ(partition.Properties()->StoreClass()->Name(), QStringLiteral("TExtendedProperty"));
}

TEST(SQLTablePartition, AssignCopiesNumberAndCompression)
{
    TSQLTablePartition source;
    source.Partition = 3;
    source.Compression = dcPage;
    source.SetName(QStringLiteral("P3"));
    TSQLTablePartition target;
    target.Assign(&source);
    EXPECT_EQ(target.Partition, 3);
    EXPECT_EQ(target.Compression, dcPage);
    EXPECT_EQ(target.Name(), QStringLiteral("P3"));
}

TEST(SQLTablePartition, CompressionIsStoredByName)
{
    const TPropInfo* prop = TClassRegistry::ClassOf(typeid(TSQLTablePartition)).FindProperty(u"Compression");
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->Kind(), TPropKind::Enumeration);
    EXPECT_STREQ(prop->Enumerator().valueToKey(dcColStoreAchive), "dcColStoreAchive");
}
