/*
 * Checks the SQL Server table classes level by level: the item class each table class stores in
 * each of its lists, which properties each level publishes, helper queries over columns, indexes
 * and period positions, the per-level no-compare lists, and how ConvertPublishedProperties carries
 * tables and indexes between levels and from Oracle fixtures. Tables are created by registered
 * class name, and the helpers append columns and indexes so that column positions count from 1 in
 * insertion order. Conversion tests build a source, copy it into a target of another level or list
 * class, and inspect what the target kept, dropped, renamed or added.
 */
#include "model/sqlserver/sql_tables.h"

#include "dialect_fixtures.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "core/class_registry.h"
#include "model/constraint_col.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/table_partition.h"
#include "project/persist/property_copier.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace sql_tables_test {

namespace {

// The item classes one table class fixes, list by list.
struct TableItemCase {
    // One row per table class: the expected store class name for each list, and the script class
    // the table reports.
    const char* TableClass;
    const char* Columns;
    const char* ColList;
    const char* Indexes;
    const char* IndexList;
    const char* Constraints;   // also CheckConstraints
    const char* FullTextIndexes;
    const char* Triggers;
    const char* Permissions;
    const char* ScriptClass;
};

// Makes gtest label each case by its table class name.
void PrintTo(const TableItemCase& Case, std::ostream* os)
{
    *os << Case.TableClass;
}

// Returns the name of the list's store class, or an empty string when the list or its store class
// is null, so a missing list compares as "" instead of crashing.
QString ItemClass(const TBaseList* List)
{
    return List && List->StoreClass() ? List->StoreClass()->Name() : QString();
}

// Creates the object by registered class name and keeps it only when it is a TSQLTable; otherwise
// made still owns it, frees it on return, and the result is null.
std::unique_ptr<TSQLTable> MakeTable(const char* ClassName)
{
    std::unique_ptr<TPersistent> made = CreateInstance(QString::fromLatin1(ClassName));
    auto* table = dynamic_cast<TSQLTable*>(made.get());
    if (table) {
        // Ownership is released only after the cast succeeded, so the returned pointer becomes the
        // sole owner; releasing a non-table would leak it.
        made.release();
    }
    return std::unique_ptr<TSQLTable>(table);
}

// Appends a column with the next 1-based position, so the first column gets ColPos 1 and the third
// gets 3; the returned reference lets callers set further fields such as IsSparse or GraphType.
template <class TColumnClass = TSQL2008Column>
TColumnClass& AddColumn(TBaseTable& Table, const QString& Name, const QString& DataType, const QString& BaseType,
                        int RawSize = 0)
{
    auto column = std::make_unique<TColumnClass>();
    column->SetColName(Name);
    column->DataType = DataType;
    column->BaseType = BaseType;
    column->SetRawSize(RawSize);
    column->SetColPos(Table.Columns()->Count() + 1);
    // The reference is taken before the move, because the unique_ptr is empty afterwards while the
    // object itself now lives in the list.
    TColumnClass& added = *column;
    Table.Columns()->Add(std::move(column));
    return added;
}

// Appends an index of the given kind and points InTableView back at its table, as a loaded index
// would be linked.
template <class TIndexClass>
TIndexClass& AddIndex(TBaseTable& Table, const QString& Name, TIndexType Kind)
{
    auto index = std::make_unique<TIndexClass>();
    index->SetIndexName(Name);
    index->IndexType = Kind;
    index->InTableView = &Table;
    TIndexClass& added = *index;
    Table.Indexes()->Add(std::move(index));
    return added;
}

// True when the registered class publishes a property of that name; the Find result is
// dereferenced unchecked, so the class must be registered.
bool Publishes(const char* ClassName, const char* Property)
{
    return TClassRegistry::Find(QString::fromLatin1(ClassName))->FindProperty(QString::fromLatin1(Property));
}

class TableItemClassTest : public ::testing::TestWithParam<TableItemCase> {};

class SQLTableTest : public ::testing::Test {
protected:
    // Registers the dialect fixtures once, so fixture classes such as TFixtureOracleTable can be
    // created by name.
    static void SetUpTestSuite() { RegisterDialectFixtures(); }
};

} // namespace

// Partitions and ForeignKeys use the same store class at every level, and every listed table class
// scripts at position 20.
TEST_P(TableItemClassTest, EachLevelFixesItsItemClasses)
{
    const TableItemCase& c = GetParam();
    const auto table = MakeTable(c.TableClass);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ItemClass(table->Columns()), QString::fromLatin1(c.Columns));
    EXPECT_EQ(ItemClass(table->ColList()), QString::fromLatin1(c.ColList));
    EXPECT_EQ(ItemClass(table->Indexes()), QString::fromLatin1(c.Indexes));
    EXPECT_EQ(ItemClass(table->IndexList()), QString::fromLatin1(c.IndexList));
    EXPECT_EQ(ItemClass(table->Constraints()), QString::fromLatin1(c.Constraints));
    // CheckConstraints is expected to use the same store class as Constraints.
    EXPECT_EQ(ItemClass(table->CheckConstraints()), QString::fromLatin1(c.Constraints));
    EXPECT_EQ(ItemClass(table->FullTextIndexes()), QString::fromLatin1(c.FullTextIndexes));
    EXPECT_EQ(ItemClass(table->Triggers()), QString::fromLatin1(c.Triggers));
    EXPECT_EQ(ItemClass(table->Permissions()), QString::fromLatin1(c.Permissions));
    EXPECT_EQ(ItemClass(table->Partitions()), QStringLiteral("TSQLTablePartition"));
    EXPECT_EQ(ItemClass(table->ForeignKeys()), QStringLiteral("TForeignKey"));
    EXPECT_EQ(table->ScriptClass(), QString::fromLatin1(c.ScriptClass));
    EXPECT_EQ(table->ObjectScriptPosition(), 20);
}

// Some levels mix classes between a list and its counterpart, for example TSQL2012Table stores
// TSQL2012Index in Indexes but TSQL2008Index in IndexList, and TUDTTable uses TSQL2005Column for
// ColList.
INSTANTIATE_TEST_SUITE_P(Levels, TableItemClassTest, ::testing::Values(
    TableItemCase{"TSQLTable", "TSQLColumn", "TColumn", "TSQLIndex", "TSQLIndex", "TConstraint", "TSQLFullTextIndex",
                  "TSQLTrigger", "TSQLPermission", "TSQLSvrTableScript"},
    TableItemCase{"TSQL2000Table", "TSQL2000Column", "TColumn", "TSQLIndex", "TSQLIndex", "TSQL2000Constraint",
                  "TSQLFullTextIndex", "TSQLTrigger", "TSQLPermission", "TSQLSvrTableScript"},
    TableItemCase{"TSQL2005Table", "TSQL2005Column", "TSQL2005Column", "TSQL2005Index", "TSQL2005Index",
                  "TSQL2005Constraint", "TSQLFullTextIndex", "TSQLTrigger", "TSQL2005Permission",
                  "TSQLSvr2005TableScript"},
    TableItemCase{"TSQLAzureTable", "TSQLAzureColumn", "TSQLAzureColumn", "TSQLAZIndex", "TSQLAZIndex",
                  "TSQL2005Constraint", "TSQLFullTextIndex", "TSQLTrigger", "TSQL2005Permission",
                  "TSQLSvr2005TableScript"},
    TableItemCase{"TSQL2008Table", "TSQL2008Column", "TSQL2008Column", "TSQL2008Index", "TSQL2008Index",
                  "TSQL2005Constraint", "TSQL2008FullTextIndex", "TSQLTrigger", "TSQL2005Permission",
                  "TSQLSvr2008TableScript"},
    TableItemCase{"TSQLFileTable", "TSQL2008Column", "TSQL2008Column", "TSQL2008Index", "TSQL2008Index",
                  "TSQL2005Constraint", "TSQL2008FullTextIndex", "TSQLTrigger", "TSQL2005Permission",
                  "TSQLSvrFileTableScript"},
    TableItemCase{"TSQL2012Table", "TSQL2008Column", "TSQL2008Column", "TSQL2012Index", "TSQL2008Index",
                  "TSQL2005Constraint", "TSQL2012FullTextIndex", "TSQLTrigger", "TSQL2005Permission",
                  "TSQLSvr2012TableScript"},
    TableItemCase{"TSQL2014Table", "TSQL2008Column", "TSQL2008Column", "TSQL2014Index", "TSQL2014Index",
                  "TSQL2005Constraint", "TSQL2012FullTextIndex", "TSQLTrigger", "TSQL2005Permission",
                  "TSQLSvr2012TableScript"},
    TableItemCase{"TSQL2016Table", "TSQL2016Column", "TSQL2016Column", "TSQL2014Index", "TSQL2014Index",
                  "TSQL2005Constraint", "TSQL2012FullTextIndex", "TSQLTrigger", "TSQL2005Permission",
                  "TSQLSvr2012TableScript"},
    TableItemCase{"TSQL2017Table", "TSQL2016Column", "TSQL2016Column", "TSQL2014Index", "TSQL2014Index",
                  "TSQL2005Constraint", "TSQL2012FullTextIndex", "TSQLTrigger", "TSQL2005Permission",
                  "TSQLSvr2012TableScript"},
    TableItemCase{"TSQLAzure12Table", "TSQLAzure12Column", "TSQLAzure12Column", "TSQLAZ12Index", "TSQLAZ12Index",
                  "TSQL2005Constraint", "TSQL2008FullTextIndex", "TSQLAZTrigger", "TSQL2005Permission",
                  "TSQLSvr2008TableScript"},
    TableItemCase{"TSQLAzure12MTable", "TSQLAzure12Column", "TSQLAzure12Column", "TSQLAZ12Index", "TSQLAZ12Index",
                  "TSQL2005Constraint", "TSQL2008FullTextIndex", "TSQLAZTrigger", "TSQL2005Permission",
                  "TSQLSvr2012TableScript"},
    TableItemCase{"TUDTTable", "TSQL2008Column", "TSQL2005Column", "TSQL2008Index", "TSQL2005Index",
                  "TSQL2005Constraint", "TSQLFullTextIndex", "TSQLTrigger", "TSQL2005Permission",
                  "TSQLSvr2005TableScript"}));

TEST_F(SQLTableTest, EachLevelStoresItsOwnOptions)
{
    // Stored means the class publishes the property; for example FileGroup is absent on TSQLTable
    // and TSQLAzureTable but present on TSQL2000Table, and IsMemoryOpt first appears on
    // TSQL2014Table.
    const struct { const char* ClassName; const char* Property; bool Stored; } cases[] = {
        {"TSQLTable", "Constraints", true},        {"TSQLTable", "FileGroup", false},
        {"TSQL2000Table", "FileGroup", true},      {"TSQL2000Table", "FullTextIndexes", false},
        {"TSQLAzureTable", "FileGroup", false},    {"TSQLAzureTable", "Properties", false},
        {"TSQLAzureTable", "FullTextIndexes", false},
        {"TSQL2005Table", "PartitionCol", true},   {"TSQL2005Table", "Partitions", false},
        {"TSQL2008Table", "Partitions", true},     {"TSQL2008Table", "LockEscalation", true},
        {"TSQL2012Table", "IsMemoryOpt", false},   {"TSQL2014Table", "IsMemoryOpt", true},
        {"TSQL2014Table", "TemporalType", false},  {"TSQL2016Table", "TemporalType", true},
        {"TSQL2016Table", "IsGraphNode", false},   {"TSQL2017Table", "IsGraphNode", true},
        {"TSQLAzure12Table", "IsMemoryOpt", false}, {"TSQLAzure12Table", "PeriodName", true},
        {"TSQLAzure12Table", "Is_RDA_Enabled", false}, {"TSQLAzure12MTable", "IsMemoryOpt", true},
        {"TSQLAzure12MTable", "PerColumnEnd", true}, {"TUDTTable", "IsMemoryOpt", true},
        {"TSQLFileTable", "StreamIDConstraintName", true}};
    for (const auto& c : cases) {
        // The failure message names the class and property that disagreed.
        EXPECT_EQ(Publishes(c.ClassName, c.Property), c.Stored) << c.ClassName << "." << c.Property;
    }
}

TEST_F(SQLTableTest, UniqueIdentifierColumnInBrackets)
{
    TSQL2008Table table;
    // A table without columns gives an empty string.
    EXPECT_TRUE(table.FindUniqIdentInCols().isEmpty());
    AddColumn(table, QStringLiteral("OrderID"), QStringLiteral("int"), QStringLiteral("int"));
    AddColumn(table, QStringLiteral("OrderGuid"), QStringLiteral("UNIQUEIDENTIFIER"), QStringLiteral("uniqueidentifier"));
    // The column is found although its DataType is upper case, and the name comes back in square
    // brackets.
    EXPECT_EQ(table.FindUniqIdentInCols(), QStringLiteral("[OrderGuid]"));

    TSQL2008Table odd;
    AddColumn(odd, QStringLiteral("Row]Guid"), QStringLiteral("uniqueidentifier"), QStringLiteral("uniqueidentifier"));
    // A closing bracket inside the name is doubled, so "Row]Guid" becomes "[Row]]Guid]".
    EXPECT_EQ(odd.FindUniqIdentInCols(), QStringLiteral("[Row]]Guid]"));
}

TEST_F(SQLTableTest, LargeValueColumnsNeedTheTextImageFilegroup)
{
    // Large types count whatever the size: binary(16), image, and varchar(max) or xml with RawSize
    // -1; varchar(100) and nvarchar(50) do not; "nvarchar (max)" with an unknown base type and
    // size 0 still counts.
    const struct { const char* DataType; const char* BaseType; int RawSize; bool Large; } cases[] = {
        {"binary(16)", "binary", 16, true},       {"varchar(100)", "varchar", 100, false},
        {"varchar(max)", "varchar", -1, true},    {"nvarchar(50)", "nvarchar", 100, false},
        {"image", "image", 16, true},             {"xml", "xml", -1, true},
        {"int", "int", 4, false},                 {"nvarchar (max)", "CustomType", 0, true},
        {"VARBINARY", "varbinary", -1, true}};
    for (const auto& c : cases) {
        TSQL2008Table table;
        // A fixed int column comes first, so the answer depends on the second column alone.
        AddColumn(table, QStringLiteral("Id"), QStringLiteral("int"), QStringLiteral("int"), 4);
        AddColumn(table, QStringLiteral("Value"), QString::fromLatin1(c.DataType), QString::fromLatin1(c.BaseType),
                  c.RawSize);
        EXPECT_EQ(table.CanHaveTextImage(), c.Large) << c.DataType;
    }
}

TEST_F(SQLTableTest, PeriodColumnsByPosition)
{
    TSQL2016Table table;
    AddColumn(table, QStringLiteral("Id"), QStringLiteral("int"), QStringLiteral("int"));
    AddColumn(table, QStringLiteral("ValidFrom"), QStringLiteral("datetime2"), QStringLiteral("datetime2"));
    AddColumn(table, QStringLiteral("ValidTo"), QStringLiteral("datetime2"), QStringLiteral("datetime2"));
    // Both period positions are 0 by default, which gives no column.
    EXPECT_TRUE(table.GetPeriodCol(false).isEmpty());
    table.PerColStart = 2;
    table.PerColEnd = 3;
    // Positions are 1-based: PerColStart 2 names the second column, ValidFrom, and PerColEnd 3
    // names ValidTo.
    EXPECT_EQ(table.GetPeriodCol(false), QStringLiteral("ValidFrom"));
    EXPECT_EQ(table.GetPeriodCol(true), QStringLiteral("ValidTo"));
    table.PerColEnd = 9;
    // End position 9 lies beyond the three columns and gives an empty name; start position 0 does
    // the same.
    EXPECT_TRUE(table.GetPeriodCol(true).isEmpty());
    table.PerColStart = 0;
    EXPECT_TRUE(table.GetPeriodCol(false).isEmpty());
}

TEST_F(SQLTableTest, ColumnAndIndexQuestions)
{
    TSQL2014Table table;
    // Each question is false for an empty table and becomes true after one matching column or
    // index is added.
    EXPECT_FALSE(table.HasSparseCols());
    EXPECT_FALSE(table.HasFileStream());
    EXPECT_FALSE(table.HasFullTextIndex());
    EXPECT_TRUE(table.FindPKName().isEmpty());
    AddColumn(table, QStringLiteral("Notes"), QStringLiteral("nvarchar"), QStringLiteral("nvarchar")).IsSparse = true;
    AddColumn(table, QStringLiteral("Doc"), QStringLiteral("varbinary"), QStringLiteral("varbinary")).IsFilestream =
        true;
    table.FullTextIndexes()->Add(std::make_unique<TSQL2012FullTextIndex>());
    AddIndex<TSQL2014Index>(table, QStringLiteral("PK_A"), itPrimary);
    AddIndex<TSQL2014Index>(table, QStringLiteral("IX_B"), itIndex);
    AddIndex<TSQL2014Index>(table, QStringLiteral("PK_Hash"), itHashIndex).IsPrimaryKey = true;
    EXPECT_TRUE(table.HasSparseCols());
    EXPECT_TRUE(table.HasFileStream());
    EXPECT_TRUE(table.HasFullTextIndex());
    // The expected name is PK_Hash, the index with IsPrimaryKey set, although PK_A of type
    // itPrimary was added first.
    EXPECT_EQ(table.FindPKName(), QStringLiteral("PK_Hash"));
}

TEST_F(SQLTableTest, GraphTableHasColumnsOnlyBesidesItsGraphColumns)
{
    TSQL2017Table table;
    EXPECT_TRUE(table.HasColumns());
    table.IsGraphEdge = true;
    // An edge table with no columns reports none, whereas an ordinary empty table reports true.
    EXPECT_FALSE(table.HasColumns());
    AddColumn<TSQL2017Column>(table, QStringLiteral("$edge_id"), QString(), QString()).GraphType = 1;
    AddColumn<TSQL2017Column>(table, QStringLiteral("$from_id"), QString(), QString()).GraphType = 2;
    // Columns whose GraphType is set do not count; only the plain Weight column below makes
    // HasColumns true.
    EXPECT_FALSE(table.HasColumns());
    AddColumn<TSQL2017Column>(table, QStringLiteral("Weight"), QStringLiteral("int"), QStringLiteral("int"));
    EXPECT_TRUE(table.HasColumns());
}

// Each level's list is the base text with names appended; TSQL2014Table adds " DuraDesc," only
// while IsMemoryOpt is false.
TEST_F(SQLTableTest, NoCompareListsPerLevel)
{
    const TSQLTable base;
    const QString common = base.NoCompareList();
    EXPECT_EQ(TSQL2000Table().NoCompareList(), common + QStringLiteral(" Principal,"));
    TSQL2014Table disk;
    EXPECT_EQ(disk.NoCompareList(), common + QStringLiteral(" DuraDesc,"));
    disk.IsMemoryOpt = true;
    EXPECT_EQ(disk.NoCompareList(), common);
    EXPECT_EQ(TSQL2016Table().NoCompareList(), common + QStringLiteral(" DuraDesc, HistoryTable_ID,"));
    EXPECT_EQ(TUDTTable().NoCompareList(),
              common + QStringLiteral(" Name, Columns, Indexes, Constraints, ForeignKeys, Properties, "));
}

// Converting into a 2000 table clears a filegroup coming from the 2005, 2008 or Azure table
// classes and keeps one from a 2000 table or the Oracle and MySQL fixtures.
TEST_F(SQLTableTest, FileGroupOfLaterLevelsIsClearedFor2000)
{
    const struct { const char* SourceClass; bool Kept; } cases[] = {
        {"TSQL2005Table", false}, {"TSQL2008Table", false}, {"TSQLAzureTable", false},
        {"TSQL2000Table", true},  {"TFixtureOracleTable", true}, {"TFixtureMySQLFileGroupTable", true}};
    for (const auto& c : cases) {
        std::unique_ptr<TPersistent> made = CreateInstance(QString::fromLatin1(c.SourceClass));
        auto* source = dynamic_cast<TBaseTable*>(made.get());
        ASSERT_NE(source, nullptr) << c.SourceClass;
        source->SetFileGroup(QStringLiteral("DATA"));
        TSQL2000Table target;
        target.SetFileGroup(QStringLiteral("PRIMARY"));
        ASSERT_TRUE(ConvertPublishedProperties(source, &target, false, nullptr));
        // The first-generation Azure table stores no filegroup to convert.
        const bool publishes = source->ClassType().FindProperty(u"FileGroup");
        // Three outcomes: the target's own "PRIMARY" when the source publishes no FileGroup,
        // "DATA" when it is kept, empty when it is cleared.
        const QString expected = !publishes ? QStringLiteral("PRIMARY")
                                 : c.Kept   ? QStringLiteral("DATA")
                                            : QString();
        EXPECT_EQ(target.FileGroup(), expected) << c.SourceClass;
    }
}

TEST_F(SQLTableTest, HistoryTableComesWithItsObjectID)
{
    TSQL2016Table source;
    source.HistoryTableName = QStringLiteral("OrdersHistory");
    // The history table's object ID must be carried along with its name into the 2017 table.
    source.HistoryTable_ID = 4711;
    TSQL2017Table target;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &target, false, nullptr));
    EXPECT_EQ(target.HistoryTableName, QStringLiteral("OrdersHistory"));
    EXPECT_EQ(target.HistoryTable_ID, 4711);
}

// An Oracle primary key constraint must arrive as a single clustered, unique, non-statistic
// primary index of the target level, with double quotes stripped from names and column order and
// sort direction kept.
TEST_F(SQLTableTest, OraclePrimaryKeyBecomesAClusteredIndexOfTheTargetLevel)
{
    TBaseSchema sourceSchema;
    auto table = std::make_unique<TFixtureOracleTable>();
    table->SetName(QStringLiteral("\"ORDERS\""));
    auto key = std::make_unique<TFixtureOracleConstraint>();
    key->ConstraintName = QStringLiteral("\"PK_ORDERS\"");
    key->ConstraintType = ctPrimary;
    for (const char* name : {"\"ORDER_ID\"", "LINE_NO"}) {
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(QString::fromLatin1(name));
        column->SetColPos(key->Columns()->Count() + 1);
        column->SortDir = sdDesc;
        key->Columns()->Add(std::move(column));
    }
    table->Constraints()->Add(std::move(key));
    sourceSchema.Tables()->Add(std::move(table));

    TBaseSchema targetSchema;
    // Changing the store class makes the target schema create TSQL2014Table items while
    // converting.
    targetSchema.Tables()->ChangeStoreClass(&TClassRegistry::ClassOf(typeid(TSQL2014Table)));
    ASSERT_TRUE(ConvertPublishedProperties(&sourceSchema, &targetSchema, false, nullptr));
    ASSERT_EQ(targetSchema.Tables()->Count(), 1);
    const auto* converted = targetSchema.Tables()->ItemAs<TSQL2014Table>(0);
    ASSERT_NE(converted, nullptr);
    // "\"ORDERS\"" loses its quotes and becomes ORDERS; the same happens to the constraint and
    // column names.
    EXPECT_EQ(converted->Name(), QStringLiteral("ORDERS"));
    // The primary key leaves the constraint list entirely and appears only as the index below.
    EXPECT_EQ(converted->Constraints()->Count(), 0);
    ASSERT_EQ(converted->Indexes()->Count(), 1);
    const auto* index = converted->Indexes()->ItemAs<TSQL2014Index>(0);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->IndexName(), QStringLiteral("PK_ORDERS"));
    EXPECT_EQ(index->IndexType, itPrimary);
    EXPECT_TRUE(index->IsClustered);
    EXPECT_TRUE(index->IsUnique);
    EXPECT_FALSE(index->Statistic);
    // The new index is linked back to the converted table, not to the Oracle source.
    EXPECT_EQ(index->InTableView, converted);
    // Column names are joined with commas and no spaces; the unquoted LINE_NO passes through
    // unchanged.
    EXPECT_EQ(index->ColsAsText(), QStringLiteral("ORDER_ID,LINE_NO"));
    EXPECT_EQ(index->Columns()->ItemAs<TConstraintCol>(1)->ColPos(), 2);
    EXPECT_EQ(index->Columns()->ItemAs<TConstraintCol>(1)->SortDir, sdDesc);
}

TEST_F(SQLTableTest, TableOutsideA2008SchemaGetsNoDefaultPartition)
{
    TBaseSchema sourceSchema;
    sourceSchema.Tables()->Add(std::make_unique<TSQL2008Table>());
    TBaseSchema targetSchema;
    targetSchema.Tables()->ChangeStoreClass(&TClassRegistry::ClassOf(typeid(TSQL2012Table)));
    ASSERT_TRUE(ConvertPublishedProperties(&sourceSchema, &targetSchema, false, nullptr));
    // A 2008 table converted into a schema of 2012 tables receives no default partition.
    EXPECT_EQ(targetSchema.Tables()->ItemAs<TSQL2012Table>(0)->Partitions()->Count(), 0);
}

// Converting indexes table to table, as a schema conversion does.
class SQLTableIndexTest : public SQLTableTest {
protected:
    // Converts the whole table, records a failed conversion as a non-fatal expectation, and
    // returns how many indexes the target holds afterwards.
    static int KeptIndexes(TBaseTable& Source, TBaseTable& Target)
    {
        EXPECT_TRUE(ConvertPublishedProperties(&Source, &Target, false, nullptr));
        return Target.Indexes()->Count();
    }
};

TEST_F(SQLTableIndexTest, HashIndexNeedsAMemoryOptimisedLevel)
{
    TSQL2014Table source;
    AddIndex<TSQL2014Index>(source, QStringLiteral("IX_Hash"), itHashIndex);
    TSQL2008Table v2008;
    // A hash index is dropped into a 2008 table and kept in a 2014 table.
    EXPECT_EQ(KeptIndexes(source, v2008), 0);
    TSQL2014Table v2014;
    EXPECT_EQ(KeptIndexes(source, v2014), 1);

    TSQL2017Table newer;
    AddIndex<TSQL2019Index>(newer, QStringLiteral("IX_Hash"), itHashIndex);
    AddIndex<TSQL2019Index>(newer, QStringLiteral("CCI"), itClusterColumnStore);
    TSQL2014Table lower;
    // From a TSQL2017Table holding TSQL2019Index items, neither the hash index nor the clustered
    // columnstore index survives into a TSQL2014Table, so the count is 0.
    EXPECT_EQ(KeptIndexes(newer, lower), 0);
}

TEST_F(SQLTableIndexTest, AzureV12KeepsHashIndexesOfMemoryOptimisedTablesOnly)
{
    TSQL2014Table onPremises;
    AddIndex<TSQL2014Index>(onPremises, QStringLiteral("IX_Hash"), itHashIndex);
    TSQLAzure12Table fromOnPremises;
    // A hash index from an on-premises 2014 table is dropped in an Azure v12 table.
    EXPECT_EQ(KeptIndexes(onPremises, fromOnPremises), 0);

    TSQLAzure12MTable memory;
    AddIndex<TSQLAZ12Index>(memory, QStringLiteral("IX_Hash"), itHashIndex);
    TSQLAzure12Table fromMemory;
    ASSERT_EQ(KeptIndexes(memory, fromMemory), 1);
    // From the Azure v12 memory-optimised table class the hash index is kept and still of hash
    // type.
    EXPECT_EQ(fromMemory.Indexes()->ItemAs<TSQLAZ12Index>(0)->IndexType, itHashIndex);
}

TEST_F(SQLTableIndexTest, IndexOfA2008TableGetsItsFirstPartition)
{
    TSQL2008Table source;
    AddIndex<TSQL2008Index>(source, QStringLiteral("IX_A"), itIndex);
    AddIndex<TSQL2008Index>(source, QStringLiteral("ST_B"), itIndex).Statistic = true;
    TSQL2012Table target;
    ASSERT_EQ(KeptIndexes(source, target), 2);
    const auto* index = target.Indexes()->ItemAs<TSQL2012Index>(0);
    // The ordinary index of a 2008 source gets exactly one partition, numbered 1, with no
    // compression.
    ASSERT_EQ(index->Partitions()->Count(), 1);
    const auto* partition = index->Partitions()->ItemAs<TSQLTablePartition>(0);
    EXPECT_EQ(partition->Partition, 1);
    EXPECT_EQ(partition->Compression, dcNone);
    // The statistic ST_B receives no partition.
    EXPECT_EQ(target.Indexes()->ItemAs<TSQL2012Index>(1)->Partitions()->Count(), 0);

    TSQL2005Table older;
    AddIndex<TSQL2005Index>(older, QStringLiteral("IX_A"), itIndex);
    TBaseTable plain;
    // Changing the store class lets the plain base table create TSQL2008Index items, which have a
    // partition list to inspect.
    plain.Indexes()->ChangeStoreClass(&TClassRegistry::ClassOf(typeid(TSQL2008Index)));
    ASSERT_EQ(KeptIndexes(older, plain), 1);
    // An index from a 2005 table is kept but gets no partition, even though the target index class
    // has a partition list.
    EXPECT_EQ(plain.Indexes()->ItemAs<TSQL2008Index>(0)->Partitions()->Count(), 0);
}

}  // namespace sql_tables_test
