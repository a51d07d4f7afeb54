/*
 * Tests the Oracle storage classes: partitions, clusters, tablespaces, datafiles, quotas, log
 * groups and their column items. Each test builds its own objects and checks defaults, numeric
 * sorting through a class-bound TBaseList, the blank-joined sort keys, 64-bit sizes written
 * through reflected properties, and dictionary-name lookup across classes.
 */
#include "model/oracle/ora_cluster.h"
#include "model/oracle/ora_lob.h"
#include "model/oracle/ora_log_group.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_tablespace.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/oracle/ora_test_support.h"
#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <memory>

namespace ora_storage_test {

TEST(OracleStorageDefaults, DifferFromTheTablesWhereOracleDoes)
{
    // A default partition describes a LOB item rather than a table, and keeps freelist counts and
    // PCTIncrease as text.
    const TOraclePartition partition;
    EXPECT_EQ(partition.PCTFree, 10);
    EXPECT_EQ(partition.PCTUsed, 30);
    EXPECT_EQ(partition.Freelists, "1");
    EXPECT_EQ(partition.FreelistGroups, "1");
    EXPECT_EQ(partition.PCTIncrease, "0");
    EXPECT_EQ(partition.PartitionItemType, piLob);
    EXPECT_EQ(partition.Cache, lcmNo);

    const TOracleCluster cluster;
    EXPECT_EQ(cluster.PCTFree, 10);
    EXPECT_EQ(cluster.PCTUsed, 40);
    EXPECT_EQ(cluster.IniTrans, 2);
    EXPECT_EQ(cluster.MaxTrans, 255);
    EXPECT_EQ(cluster.ScriptClass(), "TBaseScript");
    EXPECT_EQ(cluster.ObjectScriptPosition(), 0);

    const TOracleCatalog tablespace;
    EXPECT_EQ(tablespace.CatalogType, ctPermanent);
    EXPECT_EQ(tablespace.ObjectScriptPosition(), 2);
    EXPECT_EQ(tablespace.ScriptClass(), "TOracleCatalogScript");
    // Tablespaces skip the same fields as a generic TCatalog, so the list is checked by equality
    // with a fresh one.
    EXPECT_EQ(tablespace.NoCompareList(), TCatalog().NoCompareList());
}

TEST(OraclePartition, SortsByPositionAsANumber)
{
    // The list is bound to the TOraclePartition class info, so Add takes partitions; positions go
    // in as 10, 2, 1.
    TBaseList partitions(QStringLiteral("Partitions"), &TClassRegistry::ClassOf(typeid(TOraclePartition)));
    for (const int position : {10, 2, 1}) {
        auto partition = std::make_unique<TOraclePartition>();
        partition->Position = position;
        partitions.Add(std::move(partition));
    }
    // Compared as text, the order would be 1, 10, 2; SortColumn compares Position as a number,
    // giving 1, 2, 10.
    partitions.CustomSort(&TOraclePartition::SortColumn);
    EXPECT_EQ(partitions.ItemAs<TOraclePartition>(0)->Position, 1);
    EXPECT_EQ(partitions.ItemAs<TOraclePartition>(1)->Position, 2);
    EXPECT_EQ(partitions.ItemAs<TOraclePartition>(2)->Position, 10);

    const TOracleDatafile other;
    // When the other object is a datafile rather than a partition, SortColumn returns 0.
    EXPECT_EQ(TOraclePartition::SortColumn(partitions.Items(0), &other), 0);
}

TEST(OracleStorageSortValues, JoinTheirKeysWithBlanks)
{
    TOraclePartition lobPartition;
    lobPartition.Column = "DOC";
    lobPartition.LobName = "SYS_LOB1";
    lobPartition.Partition = "P1";
    lobPartition.Position = 3;
    TOraclePartition tablePartition;
    tablePartition.PartitionItemType = piTable;
    tablePartition.Partition = "P1";
    tablePartition.Position = 3;
    TOracleSubpartitionTemplate subpartition;
    subpartition.Subpartition = "SP";
    subpartition.Position = 2;
    TOracleLogGroup group;
    group.LogGroup = "LG1";
    TOracleLogColumn logColumn;
    logColumn.Position = 4;
    TOracleClusterColumn clusterColumn;
    clusterColumn.Column = "K";
    clusterColumn.TableOwner = "HR";
    clusterColumn.TableName = "EMP";
    clusterColumn.TableColumn = "DEPTNO";
    TOracleDatafile file;
    file.Filename = "/u01/users01.dbf";
    TOracleQuota quota;
    quota.Tablespace = "USERS";

    // Each expected string joins the object's key fields with single blanks: a LOB partition gives
    // column, LOB name and position, while a table partition gives only partition and position.
    const std::pair<const TBasicObject*, QString> cases[] = {
        {&lobPartition, "DOC SYS_LOB1 3"}, {&tablePartition, "P1 3"}, {&subpartition, "SP 2"},
        {&group, "LG1"},       {&logColumn, "4"},         {&clusterColumn, "K HR EMP DEPTNO"},
        {&file, "/u01/users01.dbf"}, {&quota, "USERS"},
    };
    for (const auto& [object, sortValue] : cases) {
        EXPECT_EQ(object->SortValue(), sortValue) << object->ClassName().toStdString();
    }
}

TEST(OracleStorageSizes, KeepByteCountsBeyondTwoGigabytes)
{
    TOracleDatafile file;
    const TPropInfo* bytes = file.ClassType().FindProperty(u"Bytes");
    ASSERT_NE(bytes, nullptr);
    // 34359721984 is beyond the 32-bit range, so reading the same value back shows Bytes is
    // written through the Int64 path without truncation.
    EXPECT_TRUE(bytes->SetInt64(&file, 34359721984LL));
    EXPECT_EQ(file.Bytes, 34359721984LL);

    TOracleQuota quota;
    const TPropInfo* maxSize = quota.ClassType().FindProperty(u"MaxSize");
    ASSERT_NE(maxSize, nullptr);
    EXPECT_TRUE(maxSize->SetInt64(&quota, 5368709120LL));
    EXPECT_EQ(quota.MaxSize, 5368709120LL);
}

TEST(OracleStorageDictNames, FileOnlyObjectsOfTheirOwnClass)
{
    TOracleLogGroup group;
    group.SetOwner("HR");
    group.SetName("LG1");
    const TOracleCluster cluster;
    // GetDictName is called on a fresh object, so only the argument matters: a log group gives
    // owner.name, while a cluster, or a log group passed to a partition, gives an empty string.
    EXPECT_EQ(TOracleLogGroup().GetDictName(&group), "HR.LG1");
    EXPECT_EQ(TOracleLogGroup().GetDictName(&cluster), QString());
    EXPECT_EQ(TOraclePartition().GetDictName(&group), QString());
}

}  // namespace ora_storage_test
