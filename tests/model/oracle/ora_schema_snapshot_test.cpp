/*
 * Saves a populated 11g schema to an XML file, loads it into a fresh schema and checks that
 * nothing is lost on the way. The fixture table nests a LOB, a partition with a subpartition, a
 * log group and a privilege, and the user carries an assigned role, so the writer and reader must
 * walk several levels of owned lists. PropertyDifferences compares every published property of the
 * two schemas. Direct checks then fetch the nested objects through the loaded lists to prove they
 * came back as their own classes.
 */
#include "model/oracle/ora_schema.h"

#include "model/oracle/ora_column.h"
#include "model/oracle/ora_lob.h"
#include "model/oracle/ora_log_group.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_table.h"
#include "core/qstring_printer.h"
#include "core/string_list.h"
#include "project/persist/fast_xml_classes.h"
#include "project/persist/fast_xml_writer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace ora_schema_snapshot_test {

namespace {

// As the loader fills a column: the size last, so that its text follows
// the type, precision and scale.
std::unique_ptr<TOracleColumn> Column(const QString& Name, const QString& DataType, int Position, int Precision,
                                      int RawSize)
{
    auto column = std::make_unique<TOracleColumn>();
    column->SetColName(Name);
    column->DataType = DataType;
    column->SetColPos(Position);
    column->Precision = Precision;
    column->Scale = 0;
    column->SetRawSize(RawSize);
    return column;
}

std::unique_ptr<TOracleTable> SalesTable()
{
    auto table = std::make_unique<TOracleTable>();
    table->SetOwner("APP");
    // The name is stored already quoted, the way the model keeps a mixed-case name; the lookup
    // after loading uses owner and name with these quotes kept.
    table->SetName("\"Sales\"");
    table->PCTFree = 5;
    table->CompressFor = cfOLTP;
    table->PartitionType = ptRange;
    table->IsPartitioned = true;
    table->ExternalLocations()->Add("sales_2024.csv");

    auto document = Column("DOC", "BLOB", 2, -99, 4000);
    auto lob = std::make_unique<TOracle11Lob>();
    lob->Chunk = 16384;
    lob->SecureFile = true;
    lob->Compression = lcHigh;
    // release hands the only pointer to SetLob, so the unique_ptr does not free the LOB at the end
    // of this scope.
    document->SetLob(lob.release());
    table->Columns()->AddItem(Column("ID", "NUMBER", 1, 10, 22));
    table->Columns()->AddItem(std::move(document));

    auto partition = std::make_unique<TOraclePartition>();
    partition->PartitionItemType = piTable;
    partition->Partition = "P2024";
    partition->HighValue = "TO_DATE(' 2025-01-01', 'SYYYY-MM-DD')";
    partition->Position = 1;
    // Only the subpartition's name is set; it sits in the partition's own list to test a second
    // level of nesting.
    auto subpartition = std::make_unique<TOraclePartition>();
    subpartition->Subpartition = "P2024_EU";
    partition->SubPartitions()->Add(std::move(subpartition));
    table->Partitions()->Add(std::move(partition));

    auto group = std::make_unique<TOracleLogGroup>();
    group->LogGroup = "LG_SALES";
    group->LogGroupType = lgUser;
    auto logColumn = std::make_unique<TOracleLogColumn>();
    logColumn->ColName = "ID";
    logColumn->Position = 1;
    group->LogColumns()->Add(std::move(logColumn));
    table->LogGroups()->Add(std::move(group));

    // A table privilege with the hierarchy flag set, so the flag must survive the file as well.
    auto permission = std::make_unique<TOraclePermission>();
    permission->User = "REPORTER";
    permission->Owner = "APP";
    permission->Name = "\"Sales\"";
    permission->ActionName = "SELECT";
    permission->Hierarchy = true;
    table->Permissions()->Add(std::move(permission));
    return table;
}

std::unique_ptr<TOracleUser> ReporterUser()
{
    auto user = std::make_unique<TOracleUser>();
    user->SetName("REPORTER");
    // The password holds < and >, which the file must escape and the reader must restore exactly.
    user->Password = "S3cr<et>";
    user->Status = usExpiredLocked;
    auto role = std::make_unique<TOracleAssignedRole>();
    role->Role = "CONNECT";
    role->Default = true;
    user->AssignedRoles()->Add(std::move(role));
    return user;
}

} // namespace

// A snapshot keeps what an Oracle schema publishes, however deep it sits.
TEST(OracleSchemaSnapshot, ComesBackEqualFromItsFile)
{
    TOracle11Schema original;
    original.ServerName = "orcl";
    original.ServerVersion = "11.2.0.4.0";
    original.Tables()->AddItem(SalesTable());
    original.Users()->AddItem(ReporterUser());

    // The temporary folder and the file in it are removed when folder leaves scope at the end of
    // the test.
    QTemporaryDir folder;
    const QString path = folder.filePath("snapshot.xml");
    TPFXML writer;
    // LastError is streamed only when the save fails, to show why.
    ASSERT_TRUE(writer.SaveObjectToFile("Snapshot", path, &original)) << writer.LastError().toStdString();

    TOracle11Schema copy;
    TPFXML reader;
    ASSERT_TRUE(reader.LoadObjectFromFile("Snapshot", path, &copy)) << reader.LastError().toStdString();

    // Joining the differences into one string lists every mismatched property in a single failure
    // message; an empty string means none.
    EXPECT_EQ(PropertyDifferences(original, copy).join("\n").toStdString(), "");
    // Tables are looked up by owner and name joined with a point, with the stored quotes kept.
    auto* table = dynamic_cast<TOracleTable*>(copy.Tables()->GetDict("APP.\"Sales\""));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Columns()->Count(), 2);
    // The dynamic_cast checks that the LOB came back as TOracle11Lob, not as a base class, before
    // its compression is read.
    const auto* lob = dynamic_cast<const TOracle11Lob*>(table->Columns()->ItemAs<TOracleColumn>(1)->Lob());
    ASSERT_NE(lob, nullptr);
    EXPECT_EQ(lob->Compression, lcHigh);
    const auto* partition = table->Partitions()->ItemAs<TOraclePartition>(0);
    ASSERT_NE(partition, nullptr);
    EXPECT_EQ(partition->SubPartitions()->Count(), 1);
    const auto* user = copy.Users()->ItemAs<TOracleUser>(0);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->Password, "S3cr<et>");
    EXPECT_EQ(user->AssignedRoles()->Count(), 1);
}

}  // namespace ora_schema_snapshot_test
