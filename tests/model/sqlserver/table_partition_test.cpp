/*
 * Checks that TSQLTablePartition's Assign carries the partition number, the compression and the
 * name over to another partition, and that the registry publishes Compression as an enumeration
 * whose keys are the enumerator names.
 */
#include "model/sqlserver/table_partition.h"

#include "model/base_list.h"
#include "core/class_registry.h"

#include <gtest/gtest.h>

namespace table_partition_test {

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
    // valueToKey gives the enumerator's name exactly as it is spelled in the source, here
    // dcColStoreAchive.
    EXPECT_STREQ(prop->Enumerator().valueToKey(dcColStoreAchive), "dcColStoreAchive");
}

}  // namespace table_partition_test
