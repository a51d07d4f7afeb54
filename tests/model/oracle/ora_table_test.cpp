/*
 * Tests TOracleTable: its storage defaults and list classes, the order of its published
 * properties, column and constraint lookups, and the conversion hooks that depend on the class of
 * the source table. The helpers add items straight into the table's owned lists and return raw
 * pointers that stay valid while the table holds them. The conversion tests share a fixture with
 * SQL Server and MySQL source tables, whose classes are registered once for the suite.
 */
#include "model/oracle/ora_table.h"

#include "core/method_invoke.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_lob.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_source_fixtures.h"
#include "model/oracle/ora_test_support.h"
#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <memory>

namespace ora_table_test {

namespace {

// Builds a NUMBER column with the given name, position and hidden flag, and moves it into Columns;
// the raw pointer is taken before the move, because the unique_ptr is empty afterwards.
TOracleColumn* AddColumn(TOracleTable& Table, const QString& Name, int Position, bool Hidden = false)
{
    auto column = std::make_unique<TOracleColumn>();
    column->SetColName(Name);
    column->SetColPos(Position);
    column->HiddenColumn = Hidden;
    column->DataType = QStringLiteral("NUMBER");
    TOracleColumn* added = column.get();
    Table.Columns()->Add(std::move(column));
    return added;
}

// The same pattern for constraints; only the type is set, since the type is what the lookup tests
// vary.
TOracleConstraint* AddConstraint(TOracleTable& Table, TConstraintType Type)
{
    auto constraint = std::make_unique<TOracleConstraint>();
    constraint->ConstraintType = Type;
    TOracleConstraint* added = constraint.get();
    Table.Constraints()->Add(std::move(constraint));
    return added;
}

} // namespace

TEST(OracleTable, StartsWithOraclesStorageDefaults)
{
    const TOracleTable table;
    EXPECT_EQ(table.PCTFree, 0);
    EXPECT_EQ(table.PCTUsed, 40);
    EXPECT_EQ(table.IniTrans, 1);
    EXPECT_EQ(table.MaxTrans, 255);
    EXPECT_EQ(table.BufferPool, "DEFAULT");
    EXPECT_EQ(table.PCTIncrease, "0");
    EXPECT_EQ(table.Freelists, 1);
    EXPECT_EQ(table.PartitionType, ptNone);
    EXPECT_TRUE(table.UseOraName);
    EXPECT_EQ(table.ObjectScriptPosition(), 20);
    EXPECT_EQ(table.ScriptClass(), "TOracleTableScript");
    EXPECT_TRUE(table.NoCompareList().endsWith(" NextExtent, Instances,"));
    EXPECT_EQ(table.Columns()->StoreClass()->Name(), "TOracleColumn");
    EXPECT_EQ(table.PartitionCols()->StoreClass()->Name(), "TOracleColumn");
    EXPECT_EQ(table.Indexes()->StoreClass()->Name(), "TOracleIndex");
    EXPECT_EQ(table.CheckConstraints()->StoreClass()->Name(), "TOracleConstraint");
    EXPECT_EQ(table.ForeignKeys()->StoreClass()->Name(), "TOracleForeignKey");
    EXPECT_EQ(table.Permissions()->StoreClass()->Name(), "TOraclePermission");
    EXPECT_TRUE(table.Columns()->UseHashList());
    EXPECT_TRUE(table.Triggers()->UseHashList());
    EXPECT_FALSE(table.Permissions()->UseHashList());
    EXPECT_EQ(table.SubpartitionTemplates()->ListName, "SubpartitionTempates");
    EXPECT_EQ(table.SubpartitionCols()->ListName, "SubprtitionCols");
}

TEST(OracleTable, PublishesTheGenericListsBeforeItsStorage)
{
    const QStringList names = OraPublishedNames(u"TOracleTable");
    const QStringList head = OraBaseObjectNames
        + QStringList({"Columns", "Indexes", "Constraints", "CheckConstraints", "ForeignKeys", "Permissions",
                       "Triggers", "FileGroup", "Properties", "Cluster"});
    // The size check keeps the mid calls meaningful: the table must publish more names than the
    // shared head, so that the last four are separate from it.
    ASSERT_GT(names.size(), head.size());
    EXPECT_EQ(names.mid(0, head.size()), head);
    // Storage-specific names lie between the head and these last four, so only the two ends are
    // pinned.
    EXPECT_EQ(names.mid(names.size() - 4), QStringList({"ExternalLocations", "LogGroups", "Hidden", "MappedTablespace"}));
}

TEST(OracleTable, GetColByIDSkipsHiddenColumns)
{
    TOracleTable table;
    // A hidden column and a visible one share position 2; GetColByID(2) must return the visible
    // NAME column, and no column has position 3, so that lookup gives null.
    AddColumn(table, "SYS_NC1", 2, true);
    TOracleColumn* visible = AddColumn(table, "NAME", 2);
    AddColumn(table, "ID", 1);
    EXPECT_EQ(table.GetColByID(2), visible);
    EXPECT_EQ(table.GetColByID(3), nullptr);

    TOracleTable hiddenOnly;
    // With only a hidden column at position 1, the lookup still gives null instead of returning
    // that column.
    AddColumn(hiddenOnly, "SYS_NC1", 1, true);
    EXPECT_EQ(hiddenOnly.GetColByID(1), nullptr);
}

TEST(OracleTable, GetPKConsFindsOnlyAPrimaryKey)
{
    TOracleTable table;
    AddConstraint(table, ctCheck);
    AddConstraint(table, ctUnique);
    EXPECT_EQ(table.GetPKCons(), nullptr);
    TOracleConstraint* primary = AddConstraint(table, ctPrimary);
    EXPECT_EQ(table.GetPKCons(), primary);
}

TEST(OracleTable, IndexListHoldsTheIndexesOnly)
{
    TOracleTable table;
    // The primary key sits in Constraints, not Indexes, and must not show up in the index list.
    AddConstraint(table, ctPrimary);
    table.Indexes()->Add(std::make_unique<TOracleIndex>());
    table.Indexes()->Add(std::make_unique<TOracleIndex>());
    TBaseList* list = table.GetIndexList();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Items(0), table.Indexes()->Items(0));
    EXPECT_EQ(list->Items(1), table.Indexes()->Items(1));
    // A second call still reports 2, so repeated calls do not add the indexes again.
    EXPECT_EQ(table.GetIndexList()->Count(), 2);
}

class OracleTableConversionTest : public ::testing::Test {
protected:
    // Runs once for the suite, before any test builds the fixture's source tables.
    static void SetUpTestSuite() { RegisterOraSourceFixtures(); }

    TSourceTSQLTable FSqlServer;
    TSourceMySQLTable FMySql;
    TOracleTable FTarget;
};

TEST_F(OracleTableConversionTest, NamesFromSqlServerAreCutToThirtyCharacters)
{
    // 31 characters is one past the limit of 30; only Name from a SQL Server source is cut, with
    // NameFixed set, while a MySQL source or the Owner property leaves the text unchanged.
    const QString longName(31, u'A');
    const QString cut = FTarget.TransStr(longName, "Name", &FSqlServer, nullptr);
    EXPECT_EQ(cut.size(), 30);
    EXPECT_TRUE(FTarget.NameFixed);
    EXPECT_EQ(TOracleTable().TransStr(longName, "Name", &FMySql, nullptr), longName);
    EXPECT_EQ(TOracleTable().TransStr(longName, "Owner", &FSqlServer, nullptr), longName);
    TOracleTable oracleSource;
    // From an Oracle source, the surrounding double quotes are stripped from the name.
    EXPECT_EQ(TOracleTable().TransStr("\"Emp\"", "Name", &oracleSource, nullptr), "Emp");
}

TEST_F(OracleTableConversionTest, MySqlBlobsGetLobStorageInTheDefaultTablespace)
{
    FTarget.SetOwner("HR");
    TOracleColumn* blob = AddColumn(FTarget, "PHOTO", 1);
    blob->DataType = "BLOB";
    TOracleColumn* medium = AddColumn(FTarget, "DOC", 2);
    medium->DataType = "mediumblob";
    TOracleColumn* stored = AddColumn(FTarget, "SCAN", 3);
    stored->DataType = "blob";
    auto own = std::make_unique<TOracle11Lob>();
    own->Tablespace = "LOBS";
    const TOracleLob* kept = own.get();
    // SetLob takes a raw pointer, so the unique_ptr releases it and the column becomes the owner;
    // kept lets the test check later that the same LOB is still there.
    stored->SetLob(own.release());

    // With a MySQL source, the uppercase BLOB column gets a new TOracle8Lob, mediumblob gets none,
    // and the column that already had a LOB keeps it along with its LOBS tablespace.
    FTarget.SetTableView(nullptr, &FMySql);

    const auto* lob = dynamic_cast<const TOracle8Lob*>(blob->Lob());
    ASSERT_NE(lob, nullptr);
    EXPECT_EQ(lob->Chunk, 8192);
    EXPECT_EQ(lob->PCTVersion, 10);
    EXPECT_TRUE(lob->InRow);
    EXPECT_EQ(lob->Segment, QString());
    EXPECT_EQ(lob->Tablespace, QString());
    EXPECT_EQ(medium->Lob(), nullptr);
    EXPECT_EQ(stored->Lob(), kept);
    EXPECT_EQ(kept->Tablespace, "LOBS");
}

TEST_F(OracleTableConversionTest, OtherSourcesGiveNoLobStorage)
{
    TOracleColumn* blob = AddColumn(FTarget, "PHOTO", 1);
    blob->DataType = "blob";
    FTarget.SetTableView(nullptr, &FSqlServer);
    EXPECT_EQ(blob->Lob(), nullptr);
}

// The converter reaches the hook by name, as it does for every list item.
TEST_F(OracleTableConversionTest, ConverterFindsTheHookByName)
{
    TOracleColumn* blob = AddColumn(FTarget, "PHOTO", 1);
    blob->DataType = "blob";
    TOracleSchema schema;
    // InvokeMethod finds SetTableView by name and passes the schema and the source as TPersistent
    // pointers wrapped in QVariants; a false result means reflection could not reach the method.
    ASSERT_TRUE(InvokeMethod(&FTarget, "SetTableView",
                             {QVariant::fromValue<TPersistent*>(&schema), QVariant::fromValue<TPersistent*>(&FMySql)}));
    EXPECT_NE(blob->Lob(), nullptr);
}

}  // namespace ora_table_test
