/*
 * Checks the SQL text that TOracleScript writes for the indexes, keys, constraints and storage
 * clauses of one table, SCOTT.EMP. Each test gets a fresh fixture with its own table, options and
 * script. Helpers attach indexes and constraints to the table's lists, which own them. Tests then
 * call the Describe methods directly, or call the table-level methods that fill the script's pre,
 * main and post texts. Physical, storage and statistics clauses start switched off so that each
 * golden string holds only the clause under test, and AllAttributes switches the physical ones on.
 * Goldens are exact, down to the three-space indent, semicolons and line ends.
 */
#include "script/oracle_mysql/ora_script.h"

#include "model/base_list.h"
#include "model/constraint_col.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "project/options/options.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace ora_script_keys_test {

namespace {

// Appends one TConstraintCol per name, in the order given, and the list takes ownership. An empty
// initializer list adds nothing; the function-based index test relies on this before it adds its
// own expression column.
void AddColumns(TBaseList& List, std::initializer_list<QString> Names)
{
    for (const QString& name : Names) {
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(name);
        List.Add(std::move(column));
    }
}

// The index, constraint and storage texts against a table SCOTT.EMP. The
// physical clauses are off unless a test switches them on, so each golden
// shows what it is about.
class OracleKeyTextTest : public ::testing::Test {
protected:
    // Compare() and TableOptions() cast the option objects to their Oracle types by reference,
    // which throws std::bad_cast if the types differ, so SetOptionsType(otOraComp) runs before
    // either is used.
    OracleKeyTextTest()
    {
        Options.SetOptionsType(otOraComp);
        Compare().IgnoreAttributes = true;
        Compare().IgnoreTablespaces = false;
        Options.GetTableOptions()->IgnoreStatistics = true;
        Options.GetTableOptions()->IgnoreIndexAndConstraintNames = false;
        TableOptions().IgnoreDataCompression = true;
        Script.SetOptions(&Options);
        // IndentSpaces 3 gives the "   " that starts each continuation line in the goldens.
        // WithSemi puts ";" on the lines that the table-level methods add to the script lists,
        // while the strings that DescribeIndex and DescribeConstraint return carry no semicolon.
        Script.IndentSpaces = 3;
        Script.WithSemi = true;
        Table.SetOwner("SCOTT");
        Table.SetName("EMP");
    }

    TOraCompareOptions& Compare() { return dynamic_cast<TOraCompareOptions&>(*Options.GetCompareOptions()); }
    TOraTableOptions& TableOptions() { return dynamic_cast<TOraTableOptions&>(*Options.GetTableOptions()); }

    // Turns on attributes, logging and physical attributes but keeps storage ignored. A fresh
    // index then gains "PCTFREE 10 INITRANS 2 LOGGING" from its own defaults, and no STORAGE
    // clause appears unless the test clears IgnoreStorage again.
    void AllAttributes()
    {
        Compare().IgnoreAttributes = false;
        Compare().IgnoreLogging = false;
        Compare().IgnorePhysicalAttributes = false;
        Compare().IgnoreStorage = true;
    }

    // The index is owned by SCOTT, bound to Table and added to Table.Indexes, which takes
    // ownership, so the returned pointer lives as long as Table. Logging is set to true, which is
    // why LOGGING shows once physical attributes are on.
    TOracleIndex* NewIndex(TIndexType Type, const QString& Name, std::initializer_list<QString> Columns)
    {
        auto index = std::make_unique<TOracleIndex>();
        index->IndexType = Type;
        index->SetIndexName(Name);
        index->IndexOwner = "SCOTT";
        index->InTableView = &Table;
        index->Logging = true;
        AddColumns(*index->Columns(), Columns);
        TOracleIndex* result = index.get();
        Table.Indexes()->Add(std::move(index));
        return result;
    }

    // Validated is true, so a default constraint writes no NOVALIDATE. ConstraintName is used as
    // given: a name already wrapped in quotes, such as "\"emp uk\"", comes out quoted only once.
    TOracleConstraint* NewConstraint(TConstraintType Type, const QString& Name, std::initializer_list<QString> Columns)
    {
        auto constraint = std::make_unique<TOracleConstraint>();
        constraint->ConstraintType = Type;
        constraint->ConstraintName = Name;
        constraint->InTable = &Table;
        constraint->Validated = true;
        AddColumns(*constraint->Columns(), Columns);
        TOracleConstraint* result = constraint.get();
        Table.Constraints()->Add(std::move(constraint));
        return result;
    }

    // The key's own index, owned by the key.
    TOracleIndex* GiveIndex(TOracleConstraint& Key, TIndexType Type, const QString& Name, bool SysName)
    {
        // The index is not put into Table.Indexes, so DescribeIndexes never sees it; only the key
        // reaches it through SetIndexed.
        auto* index = new TOracleIndex();
        index->IndexType = Type;
        index->IsUnique = true;
        index->SetIndexName(Name);
        index->IndexOwner = "SCOTT";
        index->InTableView = &Table;
        // Every call in this file passes false here.
        index->SysName = SysName;
        // Copies the key's columns one by one at the time of the call, so the index matches the
        // key's column list; columns added to the key afterwards are not mirrored.
        for (int i = 0; i < Key.Columns()->Count(); ++i) {
            AddColumns(*index->Columns(), {Key.Columns()->ItemAs<TConstraintCol>(i)->ColName()});
        }
        Key.SetIndexed(index);
        return index;
    }

    // Members are built in declaration order, so Schema, Options and Table exist before Script
    // takes their addresses, and Script is destroyed first.
    TOracle11Schema Schema;
    TOptions Options;
    TOracleTable Table;
    TOracleScript Script{&Schema, nullptr, &Table, nullptr, nullptr};
};

// ---------------------------------------------------------------------------
// Storage

TEST_F(OracleKeyTextTest, StorageInCreateFormLeavesOutDefaultsAndZeroCounts)
{
    // Worked case for the create form. "64K", "1", "0" and FREELIST GROUPS 2 are kept. NextExtent
    // "default", the empty MaxExtent and Freelists 0 are left out. A zero given as the string "0"
    // for PCTINCREASE is still written. The clause starts with two spaces, not the script's three.
    Compare().IgnoreAttributes = false;
    Compare().IgnoreStorage = false;
    Table.InitialExtent = "64K";
    Table.NextExtent = "default";
    Table.MinExtent = "1";
    Table.MaxExtent = "";
    Table.PCTIncrease = "0";
    Table.Freelists = 0;
    Table.FreelistGroups = 2;
    Table.BufferPool = "KEEP";
    EXPECT_EQ(Script.DescribeStorage(&Table, nullptr),
              "  STORAGE (INITIAL 64K MINEXTENTS 1 PCTINCREASE 0 FREELIST GROUPS 2 BUFFER_POOL KEEP)");
    // Ignoring storage empties the whole clause, not just its values.
    Compare().IgnoreStorage = true;
    EXPECT_EQ(Script.DescribeStorage(&Table, nullptr), "");
}

// The alter form compares against the target. INITIAL 128K against 64K and FREELISTS 2 against 1
// are written, and the equal NEXT is dropped. PCTINCREASE (0 against 50) and FREELIST GROUPS (2
// against 0) also differ, yet the expected text holds neither.
TEST_F(OracleKeyTextTest, StorageInAlterFormHasOnlyTheChanges)
{
    Compare().IgnoreAttributes = false;
    Compare().IgnoreStorage = false;
    TOracleTable target;
    Table.InitialExtent = "128K";
    target.InitialExtent = "64K";
    Table.NextExtent = target.NextExtent = "1M";
    Table.PCTIncrease = "0";
    target.PCTIncrease = "50";
    Table.Freelists = 2;
    target.Freelists = 1;
    Table.FreelistGroups = 2;
    target.FreelistGroups = 0;
    EXPECT_EQ(Script.DescribeStorage(&Table, &target), "  STORAGE (INITIAL 128K FREELISTS 2)");
    TOracleTable same;
    // An object compared with itself yields an empty string.
    EXPECT_EQ(Script.DescribeStorage(&same, &same), "");
    TOracleIndex index;
    // A target of another kind, an index against a table, also yields an empty string.
    EXPECT_EQ(Script.DescribeStorage(&Table, &index), "");
}

// ---------------------------------------------------------------------------
// Index statements

struct IndexCase {
    // Name is only for test output (see PrintTo). Inline asks for the form written inside a CREATE
    // TABLE body.
    const char* Name;
    TIndexType Type;
    bool Unique;
    bool Inline;
    QString Expected;
};

// googletest finds this PrintTo by argument-dependent lookup in the same namespace, so failure
// messages show the case name instead of the struct's raw bytes.
void PrintTo(const IndexCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class OracleIndexKindTest : public OracleKeyTextTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(OracleIndexKindTest, WritesACompleteStatementPerKind)
{
    // The column "hire date" comes out quoted, while ENAME is written bare.
    TOracleIndex* index = NewIndex(GetParam().Type, "EMP_I", {"ENAME", "hire date"});
    index->IsUnique = GetParam().Unique;
    EXPECT_EQ(Script.DescribeIndex(index, &Table, GetParam().Inline), GetParam().Expected);
}

// REVERSE and INDEXTYPE go on their own indented line after the column list. Inline changes only
// primary keys: spatial and bitmap stay complete CREATE statements. An out-of-line primary key
// becomes a named ALTER TABLE ... ADD CONSTRAINT, and an inline one is the bare indented clause
// with no name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OracleIndexKindTest,
    ::testing::Values(
        IndexCase{"Plain", itIndex, false, false,
                  "CREATE INDEX \"SCOTT\".\"EMP_I\" ON \"SCOTT\".\"EMP\" (ENAME, \"hire date\")"},
        IndexCase{"Unique", itIndex, true, false,
                  "CREATE UNIQUE INDEX \"SCOTT\".\"EMP_I\" ON \"SCOTT\".\"EMP\" (ENAME, \"hire date\")"},
        IndexCase{"Bitmap", itBitmap, false, false,
                  "CREATE BITMAP INDEX \"SCOTT\".\"EMP_I\" ON \"SCOTT\".\"EMP\" (ENAME, \"hire date\")"},
        IndexCase{"Reverse", itReverse, false, false,
                  "CREATE INDEX \"SCOTT\".\"EMP_I\" ON \"SCOTT\".\"EMP\" (ENAME, \"hire date\")\n   REVERSE"},
        IndexCase{"Spatial", itSpatial, false, false,
                  "CREATE INDEX \"SCOTT\".\"EMP_I\" ON \"SCOTT\".\"EMP\" (ENAME, \"hire date\")\n   INDEXTYPE IS "
                  "MDSYS.SPATIAL_INDEX"},
        IndexCase{"InlineSpatialIsItsOwnStatement", itSpatial, false, true,
                  "CREATE INDEX \"SCOTT\".\"EMP_I\" ON \"SCOTT\".\"EMP\" (ENAME, \"hire date\")\n   INDEXTYPE IS "
                  "MDSYS.SPATIAL_INDEX"},
        IndexCase{"InlineBitmapIsItsOwnStatement", itBitmap, false, true,
                  "CREATE BITMAP INDEX \"SCOTT\".\"EMP_I\" ON \"SCOTT\".\"EMP\" (ENAME, \"hire date\")"},
        IndexCase{"OutOfLinePrimaryKeyIsNamed", itPrimary, true, false,
                  "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_I\" PRIMARY KEY (ENAME, \"hire date\")"},
        IndexCase{"InlinePrimaryKey", itPrimary, true, true, "   PRIMARY KEY (ENAME, \"hire date\")"}));

TEST_F(OracleKeyTextTest, FunctionBasedIndexWritesItsExpression)
{
    // The index gets no named columns; its only column is the expression added below.
    TOracleIndex* index = NewIndex(itFunction, "EMP_F", {});
    auto expression = std::make_unique<TConstraintCol>();
    // The Expression text is written verbatim in place of a column name, with no extra quoting.
    expression->Expression = "UPPER(\"ENAME\")";
    index->Columns()->Add(std::move(expression));
    EXPECT_EQ(Script.DescribeIndex(index, &Table),
              "CREATE INDEX \"SCOTT\".\"EMP_F\" ON \"SCOTT\".\"EMP\" (UPPER(\"ENAME\"))");
}

// The owner and name of the index type are quoted. Every single quote in DomainParams is doubled,
// so 'x'' becomes ''x'''' and the whole parameter text stays one SQL literal that ends at the
// closing quote PARAMETERS adds.
TEST_F(OracleKeyTextTest, DomainIndexDoublesTheQuotesOfItsParameters)
{
    TOracleIndex* index = NewIndex(itDomain, "EMP_D", {"NOTES"});
    index->DomainOwner = "CTXSYS";
    index->DomainName = "CONTEXT";
    index->DomainParams = "stoplist 'x'') DROP TABLE t --";
    EXPECT_EQ(Script.DescribeIndex(index, &Table),
              "CREATE INDEX \"SCOTT\".\"EMP_D\" ON \"SCOTT\".\"EMP\" (NOTES)\n   INDEXTYPE IS \"CTXSYS\".\"CONTEXT\" "
              "PARAMETERS ('stoplist ''x'''') DROP TABLE t --')");
}

// An empty index name gives an unnamed ADD PRIMARY KEY. With IgnoreIndexAndConstraintNames on, a
// named key is written the same way.
TEST_F(OracleKeyTextTest, PrimaryKeyWithoutNameOrUnderIgnoredNames)
{
    TOracleIndex* index = NewIndex(itPrimary, "", {"EMPNO"});
    EXPECT_EQ(Script.DescribeIndex(index, &Table), "ALTER TABLE \"SCOTT\".\"EMP\" ADD PRIMARY KEY (EMPNO)");
    index->SetIndexName("EMP_PK");
    Options.GetTableOptions()->IgnoreIndexAndConstraintNames = true;
    EXPECT_EQ(Script.DescribeIndex(index, &Table), "ALTER TABLE \"SCOTT\".\"EMP\" ADD PRIMARY KEY (EMPNO)");
}

TEST_F(OracleKeyTextTest, PrimaryKeyAttributesFollowUsingIndex)
{
    AllAttributes();
    TOracleIndex* index = NewIndex(itPrimary, "EMP_PK", {"EMPNO"});
    // The index group is written as the TABLESPACE line, quoted.
    index->SetIndexGroup("USERS");
    index->Unusable = true;
    // The physical attributes follow USING INDEX on one line, and the tablespace follows on the
    // next. PCTFREE 10 and INITRANS 2 are the new index's defaults.
    EXPECT_EQ(Script.DescribeIndex(index, &Table),
              "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_PK\" PRIMARY KEY (EMPNO)\n   USING INDEX PCTFREE 10 "
              "INITRANS 2 LOGGING\n   TABLESPACE \"USERS\"");
    // The inline form drops the ALTER TABLE ... ADD CONSTRAINT prefix and the name, and keeps the
    // same attribute lines.
    EXPECT_EQ(Script.DescribeIndex(index, &Table, true, false, 1),
              "   PRIMARY KEY (EMPNO)\n   USING INDEX PCTFREE 10 INITRANS 2 LOGGING\n   TABLESPACE \"USERS\"");
}

TEST_F(OracleKeyTextTest, IndexWithAllItsAttributes)
{
    AllAttributes();
    // Storage, statistics and compression are switched on here on top of AllAttributes.
    Compare().IgnoreStorage = false;
    Options.GetTableOptions()->IgnoreStatistics = false;
    TableOptions().IgnoreDataCompression = false;
    TOracleIndex* index = NewIndex(itIndex, "EMP_I", {"ENAME"});
    index->Compressed = true;
    index->CompressionKey = 1;
    index->InitialExtent = "65536";
    index->NextExtent = "DEFAULT";
    index->Freelists = 0;
    index->FreelistGroups = 0;
    index->SetIndexGroup("\"small ts\"");
    // COMPUTE STATISTICS comes from IgnoreStatistics being off, and COMPRESS 1 comes from
    // CompressionKey. In STORAGE, 65536 is kept, while NEXT "DEFAULT" (upper case too) and the
    // zero freelist counts are dropped. PCTINCREASE 0 comes from the index's own default. A
    // tablespace name that already has quotes is written as given.
    EXPECT_EQ(Script.DescribeIndex(index, &Table),
              "CREATE INDEX \"SCOTT\".\"EMP_I\" ON \"SCOTT\".\"EMP\" (ENAME)\n   PCTFREE 10 INITRANS 2 COMPUTE "
              "STATISTICS COMPRESS 1 LOGGING\n  STORAGE (INITIAL 65536 PCTINCREASE 0)\n   TABLESPACE \"small ts\"");
}

// ---------------------------------------------------------------------------
// Partitions

TOraclePartition* AddPartition(TOracleIndex& Index, const QString& Name, const QString& HighValue)
{
    // The partition joins the index's list, which owns it. HighValue is only written for range
    // bounds; local and hash tests leave it empty or "0".
    auto partition = std::make_unique<TOraclePartition>();
    partition->SetName(Name);
    partition->HighValue = HighValue;
    TOraclePartition* result = partition.get();
    Index.Partitions()->Add(std::move(partition));
    return result;
}

void AddPartitionColumn(TOracleIndex& Index, const QString& Name)
{
    // The PARTITION BY key is kept as a plain TBaseColumn in PartitionCols, separate from the
    // indexed columns.
    auto column = std::make_unique<TBaseColumn>();
    column->SetColName(Name);
    Index.PartitionCols()->Add(std::move(column));
}

TEST_F(OracleKeyTextTest, LocalIndexNamesItsPartitionsAndSubpartitions)
{
    // No partition type is set: PartitionLocal alone gives the LOCAL form.
    TOracleIndex* index = NewIndex(itIndex, "SALES_L", {"SALE_DATE"});
    index->Partitioned = true;
    index->PartitionLocal = true;
    TOraclePartition* first = AddPartition(*index, "P1", "");
    for (const char* name : {"SP1", "SP2"}) {
        auto sub = std::make_unique<TOraclePartition>();
        sub->SetName(name);
        first->SubPartitions()->Add(std::move(sub));
    }
    AddPartition(*index, "P2", "");
    // LOCAL goes on its own line. Subpartitions sit in parentheses, separated by commas, with a
    // space before the closing parenthesis. After a partition that has subpartitions, the
    // separator is "\n,\n" rather than ",\n".
    EXPECT_EQ(Script.DescribeIndex(index, &Table),
              "CREATE INDEX \"SCOTT\".\"SALES_L\" ON \"SCOTT\".\"EMP\" (SALE_DATE)\n   LOCAL\n(PARTITION P1\n  "
              "(SUBPARTITION SP1, SUBPARTITION SP2 )\n,\nPARTITION P2)");
}

TEST_F(OracleKeyTextTest, GlobalRangeIndexWritesItsBounds)
{
    AllAttributes();
    TOracleIndex* index = NewIndex(itIndex, "SALES_G", {"SALE_DATE"});
    index->Partitioned = true;
    index->PartitionType = ptRange;
    AddPartitionColumn(*index, "SALE_DATE");
    AddPartition(*index, "P2020", "TO_DATE(' 2020-01-01 00:00:00', 'SYYYY-MM-DD HH24:MI:SS')");
    AddPartition(*index, "PMAX", "MAXVALUE");
    // Each high value is written verbatim inside VALUES LESS THAN (...), and each partition gets
    // its own LOGGING line because physical attributes are on. GLOBAL starts at column zero after
    // the attribute line, while in the hash case below, with no attribute line, it is indented.
    EXPECT_EQ(Script.DescribeIndex(index, &Table),
              "CREATE INDEX \"SCOTT\".\"SALES_G\" ON \"SCOTT\".\"EMP\" (SALE_DATE)\n   PCTFREE 10 INITRANS 2 "
              "LOGGING\nGLOBAL PARTITION BY RANGE (SALE_DATE)\n(PARTITION P2020 VALUES LESS THAN (TO_DATE(' "
              "2020-01-01 00:00:00', 'SYYYY-MM-DD HH24:MI:SS'))\n  LOGGING,\nPARTITION PMAX VALUES LESS THAN "
              "(MAXVALUE)\n  LOGGING)");
}

TEST_F(OracleKeyTextTest, GlobalHashIndexHasNoBounds)
{
    TOracleIndex* index = NewIndex(itIndex, "CUST_H", {"CUST_ID"});
    index->Partitioned = true;
    index->PartitionType = ptHash;
    AddPartitionColumn(*index, "CUST_ID");
    // High values of "0" are not written for hash partitions; only the names appear.
    AddPartition(*index, "H1", "0");
    AddPartition(*index, "H2", "0");
    EXPECT_EQ(Script.DescribeIndex(index, &Table),
              "CREATE INDEX \"SCOTT\".\"CUST_H\" ON \"SCOTT\".\"EMP\" (CUST_ID)\n   GLOBAL PARTITION BY HASH "
              "(CUST_ID)\n(PARTITION H1,\nPARTITION H2)");
}

// GLOBAL is valid only with its PARTITION BY clause: without a partition
// type the index is written unpartitioned.
TEST_F(OracleKeyTextTest, GlobalIndexOfNoPartitionTypeIsWrittenWithoutGlobal)
{
    TOracleIndex* index = NewIndex(itIndex, "G", {"A"});
    index->Partitioned = true;
    AddPartitionColumn(*index, "A");
    AddPartition(*index, "P1", "");
    EXPECT_EQ(Script.DescribeIndex(index, &Table), "CREATE INDEX \"SCOTT\".\"G\" ON \"SCOTT\".\"EMP\" (A)");
    // The result stays the same when tablespaces are ignored, so dropping GLOBAL does not depend
    // on that option.
    Compare().IgnoreTablespaces = true;
    EXPECT_EQ(Script.DescribeIndex(index, &Table), "CREATE INDEX \"SCOTT\".\"G\" ON \"SCOTT\".\"EMP\" (A)");
}

// ---------------------------------------------------------------------------
// The table's indexes

TEST_F(OracleKeyTextTest, SeparateIndexTextsWithTheirHint)
{
    // The primary key is listed first and becomes a named ALTER TABLE statement. Order follows
    // Table.Indexes.
    NewIndex(itPrimary, "EMP_PK", {"EMPNO"});
    NewIndex(itIndex, "EMP_I", {"ENAME"});
    Script.ShowHints = true;
    // With ShowHints on, a header line comes first. Each statement gets ";" and "\r\n".
    EXPECT_TRUE(Script.DescribeIndexes());
    EXPECT_EQ(Script.Indexes.Text(), "-- Primary Keys and Indexes\r\n"
                                     "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_PK\" PRIMARY KEY (EMPNO);\r\n"
                                     "CREATE INDEX \"SCOTT\".\"EMP_I\" ON \"SCOTT\".\"EMP\" (ENAME);\r\n");
    // Switching to a table without indexes still returns true and adds nothing: the count stays at
    // the header plus two statements.
    TOracleTable empty;
    Script.SetScriptObject(&empty);
    EXPECT_TRUE(Script.DescribeIndexes());
    EXPECT_EQ(Script.Indexes.Count(), 3);
}

TEST_F(OracleKeyTextTest, InlinePrimaryKeyAndIndexesAfterTheTable)
{
    NewIndex(itPrimary, "EMP_PK", {"EMPNO"});
    NewIndex(itSpatial, "EMP_S", {"GEOM"});
    // With inline constraints, the primary key joins the open CREATE TABLE in the main script, and
    // a comma is appended to the previous column line.
    Script.GenerateInlineConstraints = true;
    Script.ShowHints = true;
    Script.AddStr("CREATE TABLE \"SCOTT\".\"EMP\" (", teNo);
    Script.AddStr("   EMPNO NUMBER", teNo);
    EXPECT_TRUE(Script.DescribeIndexes());
    // The spatial index cannot go inline, so it moves to the post script under its own header,
    // with a blank line before it.
    EXPECT_EQ(Script.ScriptAsText(),
              "CREATE TABLE \"SCOTT\".\"EMP\" (\r\n   EMPNO NUMBER,\r\n   PRIMARY KEY (EMPNO)\r\n");
    EXPECT_EQ(Script.PostScriptAsText(), "\n-- Indexes\r\nCREATE INDEX \"SCOTT\".\"EMP_S\" ON \"SCOTT\".\"EMP\" "
                                         "(GEOM)\n   INDEXTYPE IS MDSYS.SPATIAL_INDEX;\r\n");
    // The inline flag is left set after the call.
    EXPECT_TRUE(Script.GenerateInlineConstraints);
}

// ---------------------------------------------------------------------------
// Index changes and drops

TEST_F(OracleKeyTextTest, AlterIndexRebuildsForCompressionAndTablespace)
{
    AllAttributes();
    TableOptions().IgnoreDataCompression = false;
    TOracleIndex* source = NewIndex(itIndex, "EMP_I", {"ENAME"});
    TOracleIndex target;
    // A compression or tablespace change forces REBUILD. The target is a fresh index whose Logging
    // is set to match the source, so logging adds nothing.
    source->Compressed = true;
    source->CompressionKey = 2;
    source->SetIndexGroup("USERS2");
    target.SetIndexGroup("USERS");
    target.Logging = true;
    const QString first = Script.DescribeAlterIndex(source, &target);
    // In this rebuild the tablespace is written unquoted.
    EXPECT_EQ(first, "ALTER INDEX \"SCOTT\".\"EMP_I\"\nREBUILD COMPRESS 2 TABLESPACE USERS2");
    // The source's MappedTablespace records the new tablespace, and the second call below shows
    // that this does not change the text.
    EXPECT_EQ(source->MappedTablespace, "USERS2");
    EXPECT_EQ(Script.DescribeAlterIndex(source, &target), first);
}

TEST_F(OracleKeyTextTest, AlterIndexOfNoChangeIsEmpty)
{
    AllAttributes();
    TOracleIndex* source = NewIndex(itIndex, "EMP_I", {"ENAME"});
    source->SetIndexGroup("USERS");
    TOracleIndex target;
    target.SetIndexGroup("USERS");
    target.Logging = true;
    // Equal attributes give an empty string, not a bare ALTER INDEX.
    EXPECT_EQ(Script.DescribeAlterIndex(source, &target), "");
    target.IniTrans = 4;
    // An INITRANS difference alone is written without REBUILD, using the source's value of 2.
    EXPECT_EQ(Script.DescribeAlterIndex(source, &target), "ALTER INDEX \"SCOTT\".\"EMP_I\"\nINITRANS 2");
    // Once PCTFREE also differs, REBUILD appears with INITRANS, PCTFREE and the tablespace, and
    // here the tablespace is quoted.
    target.PCTFree = 20;
    EXPECT_EQ(Script.DescribeAlterIndex(source, &target),
              "ALTER INDEX \"SCOTT\".\"EMP_I\"\nREBUILD INITRANS 2 PCTFREE 10 TABLESPACE \"USERS\"");
}

TEST_F(OracleKeyTextTest, DropsGoToThePreList)
{
    // Drops go to the pre script only; the main script stays empty. A lower-case index name is
    // quoted as it is. A primary key drop names no constraint.
    Script.DescribeDropIndex(NewIndex(itIndex, "emp_i", {"ENAME"}));
    Script.DescribeDropIndex(NewIndex(itPrimary, "EMP_PK", {"EMPNO"}));
    EXPECT_EQ(Script.PreScriptAsText(),
              "DROP INDEX \"SCOTT\".\"emp_i\";\r\nALTER TABLE \"SCOTT\".\"EMP\" DROP PRIMARY KEY;\r\n");
    EXPECT_EQ(Script.ScriptAsText(), "");
}

TEST_F(OracleKeyTextTest, KeyDropsWithoutTheirTableWriteNothing)
{
    // Neither object is bound to a table. Both drops return false, write nothing and leave
    // CurrentSetMode at ttStd.
    TOracleIndex index;
    index.IndexType = itPrimary;
    TOracleConstraint key;
    key.ConstraintType = ctCheck;
    EXPECT_FALSE(Script.DescribeDropIndex(&index));
    EXPECT_FALSE(Script.DescribeDropConstraint(&key));
    EXPECT_EQ(Script.PreScriptAsText(), "");
    EXPECT_EQ(Script.CurrentSetMode, ttStd);
}

// ---------------------------------------------------------------------------
// Constraints

TEST_F(OracleKeyTextTest, UniqueKeyWhoseIndexHasItsName)
{
    TOracleConstraint* key = NewConstraint(ctUnique, "EMP_UK", {"ENAME"});
    // The key's index has the key's own name, so only a trailing USING INDEX is written.
    GiveIndex(*key, itIndex, "EMP_UK", false);
    EXPECT_EQ(Script.DescribeConstraint(key, &Table, false),
              "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_UK\" UNIQUE (ENAME) USING INDEX");
}

TEST_F(OracleKeyTextTest, AKeysOwnIndexKeepsItsTablespaceInlineOrNot)
{
    // Without the tablespace the key's index lands in the default one.
    Compare().IgnoreAttributes = false;
    // Logging is ignored, so the tablespace is the only attribute left to write after USING INDEX.
    Compare().IgnoreLogging = true;
    TOracleConstraint* primary = NewConstraint(ctPrimary, "EMP_PK", {"EMPNO"});
    GiveIndex(*primary, itPrimary, "EMP_PK", false)->SetIndexGroup("IDX");
    TOracleConstraint* unique = NewConstraint(ctUnique, "EMP_UK", {"ENAME"});
    GiveIndex(*unique, itIndex, "EMP_UK", false)->SetIndexGroup("IDX");
    EXPECT_EQ(Script.DescribeConstraint(primary, &Table, false),
              "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_PK\" PRIMARY KEY (EMPNO) USING INDEX TABLESPACE IDX");
    // The inline form starts with a single space and " CONSTRAINT", with no ALTER TABLE prefix.
    EXPECT_EQ(Script.DescribeConstraint(primary, &Table, true),
              " CONSTRAINT \"EMP_PK\" PRIMARY KEY (EMPNO) USING INDEX TABLESPACE IDX");
    EXPECT_EQ(Script.DescribeConstraint(unique, &Table, false),
              "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_UK\" UNIQUE (ENAME) USING INDEX TABLESPACE IDX");
    // Ignoring tablespaces removes the clause and leaves the bare USING INDEX.
    Compare().IgnoreTablespaces = true;
    EXPECT_EQ(Script.DescribeConstraint(primary, &Table, true), " CONSTRAINT \"EMP_PK\" PRIMARY KEY (EMPNO) USING INDEX");
}

TEST_F(OracleKeyTextTest, UniqueKeyWithAUserNamedIndex)
{
    TOracleConstraint* key = NewConstraint(ctUnique, "EMP_UK", {"ENAME"});
    // The index has a name of its own, so a full CREATE UNIQUE INDEX is written in parentheses
    // after USING INDEX. It goes on a new line indented four spaces, while the primary key case
    // below uses three.
    GiveIndex(*key, itIndex, "EMP_UK_I", false);
    EXPECT_EQ(Script.DescribeConstraint(key, &Table, false),
              "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_UK\" UNIQUE (ENAME)\n    USING INDEX (CREATE UNIQUE "
              "INDEX \"SCOTT\".\"EMP_UK_I\" ON \"SCOTT\".\"EMP\" (ENAME))");
}

TEST_F(OracleKeyTextTest, PrimaryKeyWithItsOwnIndexAndOfAnIndexOrganisedTable)
{
    TOracleConstraint* key = NewConstraint(ctPrimary, "EMP_PK", {"EMPNO"});
    GiveIndex(*key, itPrimary, "EMP_PK_I", false);
    EXPECT_EQ(Script.DescribeConstraint(key, &Table, false),
              "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_PK\" PRIMARY KEY (EMPNO)\n   USING INDEX (CREATE "
              "UNIQUE INDEX \"SCOTT\".\"EMP_PK_I\" ON \"SCOTT\".\"EMP\" (EMPNO))");
    // For an index-organised table (IOTType itBase) the USING INDEX part disappears entirely.
    Table.IOTType = itBase;
    EXPECT_EQ(Script.DescribeConstraint(key, &Table, false),
              "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_PK\" PRIMARY KEY (EMPNO)");
}

// Clause order is DEFERRABLE INITIALLY DEFERRED, then USING INDEX, RELY, and DISABLE NOVALIDATE;
// NOVALIDATE comes from Validated being false.
TEST_F(OracleKeyTextTest, ConstraintStatesDeferralAndRely)
{
    TOracleConstraint* key = NewConstraint(ctUnique, "EMP_UK", {"ENAME"});
    key->Deferrable = true;
    key->Deferred = true;
    key->Rely = true;
    key->Disabled = true;
    key->Validated = false;
    EXPECT_EQ(Script.DescribeConstraint(key, &Table, false),
              "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_UK\" UNIQUE (ENAME) DEFERRABLE INITIALLY DEFERRED "
              "USING INDEX RELY DISABLE NOVALIDATE");
    // After switching to gsmScripter and clearing Deferred, neither INITIALLY DEFERRED nor RELY is
    // written.
    Script.GenScriptMode = gsmScripter;
    key->Deferred = false;
    EXPECT_EQ(Script.DescribeConstraint(key, &Table, false),
              "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_UK\" UNIQUE (ENAME) DEFERRABLE USING INDEX DISABLE "
              "NOVALIDATE");
    // The inline form leaves out DISABLE NOVALIDATE as well.
    EXPECT_EQ(Script.DescribeConstraint(key, &Table, true),
              " CONSTRAINT \"EMP_UK\" UNIQUE (ENAME) DEFERRABLE USING INDEX");
}

TEST_F(OracleKeyTextTest, TableConstraintsUnderTheirHeader)
{
    // CheckClause is written verbatim inside CHECK (...). The "-- Constraints" header appears here
    // without ShowHints being set, and the statements go to the main script.
    NewConstraint(ctCheck, "EMP_CK", {"SAL"})->CheckClause = "SAL > 0";
    NewConstraint(ctUnique, "\"emp uk\"", {"ENAME"});
    EXPECT_TRUE(Script.DescribeConstraints());
    EXPECT_EQ(Script.ScriptAsText(), "-- Constraints\r\n"
                                     "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_CK\" CHECK (SAL > 0);\r\n"
                                     "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"emp uk\" UNIQUE (ENAME) USING "
                                     "INDEX;\r\n");
}

TEST_F(OracleKeyTextTest, NeededInlinePrimaryKey)
{
    // Of the two constraints, only the primary key is written into the open CREATE TABLE; the
    // unique key is left out.
    NewConstraint(ctUnique, "EMP_UK", {"ENAME"});
    NewConstraint(ctPrimary, "EMP_PK", {"EMPNO"});
    Script.AddStr("CREATE TABLE \"SCOTT\".\"EMP\" (", teNo);
    Script.AddStr("   EMPNO NUMBER", teNo);
    EXPECT_TRUE(Script.DescribeNeededInlineConstraints(false));
    EXPECT_EQ(Script.ScriptAsText(), "CREATE TABLE \"SCOTT\".\"EMP\" (\r\n   EMPNO NUMBER,\r\n CONSTRAINT \"EMP_PK\" "
                                     "PRIMARY KEY (EMPNO) USING INDEX\r\n");
}

TEST_F(OracleKeyTextTest, StateChangesModifyTheConstraint)
{
    TOracleConstraint* source = NewConstraint(ctUnique, "EMP_UK", {"ENAME"});
    TOracleConstraint target;
    target.Rely = true;
    target.Disabled = true;
    target.Validated = true;
    // The returned string is empty. The MODIFY CONSTRAINT statement goes to the main script
    // instead. Rely and Disabled differ from the target, giving NORELY ENABLE; Validated matches,
    // so no VALIDATE word is added.
    EXPECT_EQ(Script.DescribeAlterConstraint(source, &target), "");
    EXPECT_EQ(Script.ScriptAsText(), "ALTER TABLE \"SCOTT\".\"EMP\" MODIFY CONSTRAINT \"EMP_UK\" NORELY ENABLE;\r\n");
}

TEST_F(OracleKeyTextTest, TheThreeDropForms)
{
    TOracleConstraint* primary = NewConstraint(ctPrimary, "EMP_PK", {"EMPNO"});
    // The key's index has the key's name, which is what adds DROP INDEX to the primary key drop.
    GiveIndex(*primary, itPrimary, "EMP_PK", false);
    Script.DescribeDropConstraint(primary);
    Script.DescribeDropConstraint(NewConstraint(ctUnique, "EMP_UK", {"ENAME", "hire date"}));
    Script.DescribeDropConstraint(NewConstraint(ctCheck, "emp_ck", {"SAL"}));
    // The three forms: DROP PRIMARY KEY (with DROP INDEX here), DROP UNIQUE by its column list
    // (quoting "hire date"), and DROP CONSTRAINT by its quoted name.
    EXPECT_EQ(Script.PreScriptAsText(), "ALTER TABLE \"SCOTT\".\"EMP\" DROP PRIMARY KEY DROP INDEX;\r\n"
                                        "ALTER TABLE \"SCOTT\".\"EMP\" DROP UNIQUE (ENAME, \"hire date\");\r\n"
                                        "ALTER TABLE \"SCOTT\".\"EMP\" DROP CONSTRAINT \"emp_ck\";\r\n");
}

TEST_F(OracleKeyTextTest, TextsIgnoreTheLocale)
{
    AllAttributes();
    TOracleIndex* index = NewIndex(itIndex, "EMP_I", {"ENAME"});
    const QString plain = Script.DescribeIndex(index, &Table);
    // A default-constructed QLocale copies the current default, so it can be restored afterwards.
    // EXPECT_EQ does not abort, so the restore runs even when the texts differ.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = Script.DescribeIndex(index, &Table);
    QLocale::setDefault(saved);
    EXPECT_EQ(plain, german);
}

} // namespace

}  // namespace ora_script_keys_test
