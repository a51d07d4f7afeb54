/*
 * Tests the writer of Oracle table DDL. The fixture builds the table SCOTT.EMP in memory with two
 * NUMBER columns. It wires an options object and an alert list into a TOracleTableScript. Each
 * test sets a few options or model fields, calls one Describe* method, and compares the pre-, main
 * and post-script text with golden text, and often the alerts raised. Parameterised suites cover
 * compression kinds, partition types, column alter modes, storage changes and primary-key renames
 * during a recreate. The recreate fixture fixes the random source so tests can rebuild the
 * temporary names inside their expected text.
 */
#include "script/oracle_mysql/ora_table_script.h"

#include "core/sqlqrx_error.h"

#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/constraint_col.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_tablespace.h"
#include "project/options/options.h"
#include "script/depender.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace ora_table_script_test {

namespace {

// Appends one TConstraintCol per name, in the order given, moving ownership into the list. An
// empty Names leaves the list as it was. It fills constraint, index and foreign-key column lists,
// and the foreign key's referenced columns.
void AddKeyColumns(TBaseList& List, std::initializer_list<QString> Names)
{
    for (const QString& name : Names) {
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(name);
        List.Add(std::move(column));
    }
}

// The table SCOTT.EMP (EMPNO NUMBER NOT NULL, ENAME NUMBER NULL). The
// physical clauses are off unless a test switches them on, so each golden
// text shows what it is about.
class OracleTableScriptTest : public ::testing::Test {
protected:
    // Sets the options so that only what a test switches on shows up in the golden text.
    // SetOptionsType runs before the first Compare() or TableOptions() call. Those helpers cast to
    // the Oracle option types and throw std::bad_cast if the objects are of another type.
    OracleTableScriptTest()
    {
        Options.SetOptionsType(otOraComp);
        Compare().IgnoreOwners = false;
        Compare().IgnoreAttributes = true;
        Compare().IgnoreTablespaces = false;
        Compare().IgnorePermissions = true;
        Options.GetTableOptions()->IgnoreStatistics = true;
        Options.GetTableOptions()->IgnoreIndexAndConstraintNames = false;
        Options.GetTableOptions()->IgnoreDefaults = false;
        TableOptions().IgnoreDataCompression = true;
        // The owner and name give the quoted "SCOTT"."EMP" seen in every statement. EMPNO is added
        // first with NOT NULL and ENAME second with NULL, so they get positions 1 and 2.
        Table.SetOwner("SCOTT");
        Table.SetName("EMP");
        Table.Logging = true;
        AddColumn(Table, "EMPNO", false);
        AddColumn(Table, "ENAME", true);
        Schema.ServerVersion = "11.2.0.4.0";
        Script.SetOptions(&Options);
        // Three spaces give the indent of the column lines in every golden CREATE TABLE.
        Script.IndentSpaces = 3;
        Script.ShowHints = false;
        // Every alert the script raises lands in Alerts, which the tests count and inspect; the
        // list starts empty for each test.
        Script.SetAlerts(&Alerts);
    }

    // Reference dynamic_casts give typed access to the Oracle-only fields. A wrong dynamic type
    // throws std::bad_cast instead of yielding a null pointer.
    TOraCompareOptions& Compare() { return dynamic_cast<TOraCompareOptions&>(*Options.GetCompareOptions()); }
    TOraTableOptions& TableOptions() { return dynamic_cast<TOraTableOptions&>(*Options.GetTableOptions()); }

    // Static so the recreate fixture can fill its Target table too. The position is the current
    // count plus one, so positions are 1-based in the order added: a third column added to EMP
    // gets 3. The returned pointer refers to the column now owned by the table's list and stays
    // valid while that table lives.
    static TOracleColumn* AddColumn(TOracleTable& ATable, const QString& Name, bool Nullable)
    {
        auto column = std::make_unique<TOracleColumn>();
        column->SetColName(Name);
        column->DataType = "NUMBER";
        column->BaseType = "number";
        column->Nullable = Nullable;
        column->InTable = &ATable;
        column->SetColPos(ATable.Columns()->Count() + 1);
        TOracleColumn* result = column.get();
        ATable.Columns()->Add(std::move(column));
        return result;
    }

    // Puts the key on the fixture's own table; see AddPrimaryKeyTo.
    TOracleConstraint* AddPrimaryKey(const QString& Name, const QString& IndexName, bool SysName)
    {
        return AddPrimaryKeyTo(Table, Name, IndexName, SysName);
    }

    // Builds a validated primary key on EMPNO of the given table. Its index is a unique
    // primary-type index of the given name, owned by SCOTT, logging on, also on EMPNO. The index
    // is handed to the constraint through SetIndexed as a raw pointer, while the constraint itself
    // goes into the table's list as a unique_ptr. Static so recreate tests can give Target an old
    // key of other names.
    static TOracleConstraint* AddPrimaryKeyTo(TOracleTable& Table, const QString& Name, const QString& IndexName,
                                              bool SysName)
    {
        auto constraint = std::make_unique<TOracleConstraint>();
        constraint->ConstraintType = ctPrimary;
        constraint->ConstraintName = Name;
        constraint->IndexName = IndexName;
        constraint->InTable = &Table;
        constraint->Validated = true;
        AddKeyColumns(*constraint->Columns(), {"EMPNO"});
        auto* index = new TOracleIndex();
        index->IndexType = itPrimary;
        index->IsUnique = true;
        index->SetIndexName(IndexName);
        index->IndexOwner = "SCOTT";
        index->InTableView = &Table;
        index->SysName = SysName;
        index->Logging = true;
        AddKeyColumns(*index->Columns(), {"EMPNO"});
        constraint->SetIndexed(index);
        TOracleConstraint* result = constraint.get();
        Table.Constraints()->Add(std::move(constraint));
        return result;
    }

    // Adds a non-unique, logging index owned by SCOTT on the named columns to the fixture table.
    // It returns the list-owned index so a test can change it further.
    TOracleIndex* AddIndex(const QString& Name, std::initializer_list<QString> Columns)
    {
        auto index = std::make_unique<TOracleIndex>();
        index->IndexType = itIndex;
        index->SetIndexName(Name);
        index->IndexOwner = "SCOTT";
        index->InTableView = &Table;
        index->Logging = true;
        AddKeyColumns(*index->Columns(), Columns);
        TOracleIndex* result = index.get();
        Table.Indexes()->Add(std::move(index));
        return result;
    }

    // Joins the three parts in the order they run: pre-script, main script, post-script. Golden
    // texts that start with renames or end after the block depend on this order.
    QString Text() const { return Script.PreScriptAsText() + Script.ScriptAsText() + Script.PostScriptAsText(); }

    // The EXPECT is non-fatal, so a failed Describe is reported but the text is still returned and
    // compared. WritingTwiceGivesTheSameText calls this twice and expects equal texts, so Describe
    // must not add onto an earlier script.
    QString Created()
    {
        EXPECT_TRUE(Script.Describe());
        return Text();
    }

    TOracle11Schema Schema;
    TOptions Options;
    TOracleTable Table;
    TAlertList Alerts;
    // Declared last so it is built after Schema, Options, Table and Alerts, whose addresses it
    // holds, and destroyed before them. The second argument is the target schema; it is null here,
    // and a separate script with a target is built in the tablespace alert test.
    TOracleTableScript Script{&Schema, nullptr, &Table, nullptr, nullptr};
};

// ---------------------------------------------------------------------------
// Create

TEST_F(OracleTableScriptTest, HeapTableWithPrimaryKeyAndIndex)
{
    // With no IOT type set, the primary key is not written inside the CREATE. It follows as an
    // ALTER TABLE ... ADD CONSTRAINT ... USING INDEX, and the plain index follows as its own
    // CREATE INDEX.
    AddPrimaryKey("EMP_PK", "EMP_PK", false);
    AddIndex("EMP_I", {"ENAME"});
    EXPECT_EQ(Created(),
              "CREATE TABLE \"SCOTT\".\"EMP\" (\r\n"
              "   EMPNO NUMBER NOT NULL,\r\n"
              "   ENAME NUMBER NULL\r\n"
              ");\r\n"
              "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_PK\" PRIMARY KEY (EMPNO) USING INDEX;\r\n"
              "CREATE INDEX \"SCOTT\".\"EMP_I\" ON \"SCOTT\".\"EMP\" (ENAME);\r\n");
}

TEST_F(OracleTableScriptTest, WritingTwiceGivesTheSameText)
{
    Compare().IgnoreAttributes = false;
    Compare().IgnoreLogging = false;
    Compare().IgnorePhysicalAttributes = false;
    Compare().IgnoreStorage = true;
    Table.IOTType = itBase;
    TOracleConstraint* key = AddPrimaryKey("EMP_PK", "EMP_PK", false);
    // The tablespace is set only on the key's index, not on the table.
    key->Indexed()->SetIndexGroup("USERS");
    const QString first = Created();
    EXPECT_EQ(Table.FileGroup(), "USERS");
    EXPECT_EQ(Created(), first);
}

// An index-organised table with overflow gets its primary key inline, closed by the ORGANIZATION
// INDEX clause. PCTTHRESHOLD comes from the key index. INCLUDING names the column held in IOTName.
// TABLESPACE is the key index's group. PCTFREE 10 and INITRANS 2 appear because physical
// attributes are switched on, though this test does not set them.
TEST_F(OracleTableScriptTest, IndexOrganisedTableWithOverflow)
{
    Compare().IgnoreAttributes = false;
    Compare().IgnoreLogging = false;
    Compare().IgnorePhysicalAttributes = false;
    Compare().IgnoreStorage = true;
    Table.IOTType = itOverflow;
    Table.IOTName = "ENAME";
    TOracleConstraint* key = AddPrimaryKey("EMP_PK", "EMP_PK", false);
    key->Indexed()->PCTThreshold = 50;
    key->Indexed()->LastColumn = "2";
    key->Indexed()->SetIndexGroup("USERS");
    EXPECT_EQ(Created(),
              "CREATE TABLE \"SCOTT\".\"EMP\" (\r\n"
              "   EMPNO NUMBER NOT NULL,\r\n"
              "   ENAME NUMBER NULL,\r\n"
              " CONSTRAINT \"EMP_PK\" PRIMARY KEY (EMPNO)\r\n"
              ") ORGANIZATION INDEX PCTTHRESHOLD 50 INCLUDING ENAME OVERFLOW LOGGING "
              "PCTFREE 10 INITRANS 2\n  TABLESPACE \"USERS\";\r\n");
}

// An external table writes only its organisation clause. The table's tablespace USERS is set yet
// absent from the golden text. The locations are joined with commas, and the quote in it's.csv is
// doubled to 'it''s.csv'.
TEST_F(OracleTableScriptTest, ExternalTableWritesItsOrganisationOnly)
{
    Compare().IgnoreAttributes = false;
    Compare().IgnoreLogging = false;
    Table.SetFileGroup("USERS");
    Table.ExternalName = "ORACLE_LOADER";
    Table.ExternalDirectory = "DATA_DIR";
    Table.ExternalAccess = "RECORDS DELIMITED BY NEWLINE";
    Table.ExternalRejectLimit = "UNLIMITED";
    Table.ExternalLocations()->Add("a.csv");
    Table.ExternalLocations()->Add("b.csv");
    Table.ExternalLocations()->Add("it's.csv");
    EXPECT_EQ(Created(),
              "CREATE TABLE \"SCOTT\".\"EMP\" (\r\n"
              "   EMPNO NUMBER NOT NULL,\r\n"
              "   ENAME NUMBER NULL\r\n"
              ")\nORGANIZATION EXTERNAL\n(TYPE ORACLE_LOADER\n DEFAULT DIRECTORY DATA_DIR\n"
              " ACCESS PARAMETERS (\nRECORDS DELIMITED BY NEWLINE)\n"
              "LOCATION ('a.csv','b.csv','it''s.csv'))\nREJECT LIMIT UNLIMITED;\r\n");
}

// One compression setting and the clause expected right after the closing parenthesis of the
// CREATE; Name also names the test instance.
struct CompressionCase {
    const char* Name;
    bool Compression;
    TCompressFor CompressFor;
    const char* Clause;
};

// Lets gtest show a case by its name in failure output instead of its raw bytes.
void PrintTo(const CompressionCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class OracleTableCompressionTest : public OracleTableScriptTest,
                                   public ::testing::WithParamInterface<CompressionCase> {};

// Only the compression clause varies between cases, so the rest of the text is fixed here.
TEST_P(OracleTableCompressionTest, ClauseFollowsTheKind)
{
    TableOptions().IgnoreDataCompression = false;
    Table.Compression = GetParam().Compression;
    Table.CompressFor = GetParam().CompressFor;
    EXPECT_EQ(Created(), QString("CREATE TABLE \"SCOTT\".\"EMP\" (\r\n   EMPNO NUMBER NOT NULL,\r\n"
                                 "   ENAME NUMBER NULL\r\n)") +
                             GetParam().Clause + ";\r\n");
}

// "Off" writes NOCOMPRESS even though its kind is cfBasic, because the flag is false.
// "OnWithoutKind" writes no clause at all, because the kind is cfOff. The lambda names each
// instance after Name, so the names must be unique and hold only letters, digits or underscores,
// as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OracleTableCompressionTest,
    ::testing::Values(CompressionCase{"Off", false, cfBasic, " NOCOMPRESS"},
                      CompressionCase{"OnWithoutKind", true, cfOff, ""},
                      CompressionCase{"Basic", true, cfBasic, " COMPRESS FOR BASIC"},
                      CompressionCase{"OLTP", true, cfOLTP, " COMPRESS FOR OLTP"},
                      CompressionCase{"QueryLow", true, cfQueryLow, " COMPRESS FOR QUERY LOW"},
                      CompressionCase{"QueryHigh", true, cfQueryHigh, " COMPRESS FOR QUERY HIGH"},
                      CompressionCase{"ArchiveLow", true, cfArchiveLow, " COMPRESS FOR ARCHIVE LOW"},
                      CompressionCase{"ArchiveHigh", true, cfArchiveHigh, " COMPRESS FOR ARCHIVE HIGH"},
                      CompressionCase{"DirectLoad", true, cfDirectLoadOnly, " COMPRESS FOR DIRECT_LOAD OPERATIONS"},
                      CompressionCase{"AllOperations", true, cfForAllOperations, " COMPRESS FOR ALL OPERATIONS"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The target schema knows only the SYSTEM tablespace, held in a hashed dictionary, while the table
// asks for USERS. In scripter mode the CREATE is still written, and exactly one esBad alert names
// the missing tablespace and the table.
TEST_F(OracleTableScriptTest, MissingTablespaceInTheTargetRaisesAnAlertInScripterMode)
{
    TOracle11Schema target;
    auto known = std::make_unique<TOracleCatalog>();
    known->SetName("SYSTEM");
    auto tablespaces = std::make_unique<TBaseList>(QStringLiteral("Tablespaces"));
    tablespaces->SetUseHashList(true);
    tablespaces->AddDict("SYSTEM", std::move(known));
    target.SetTablespaces(std::move(tablespaces));
    // Unlike the fixture's Script, this one is given the target schema, so tablespaces are looked
    // up there; it gets the same options and alert list.
    TOracleTableScript script(&Schema, &target, &Table, nullptr, nullptr);
    script.SetOptions(&Options);
    script.SetAlerts(&Alerts);
    script.GenScriptMode = gsmScripter;
    script.ShowHints = false;
    Table.SetFileGroup("USERS");
    EXPECT_TRUE(script.Describe());
    EXPECT_TRUE(script.ScriptAsText().startsWith("CREATE TABLE \"SCOTT\".\"EMP\" ("));
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esBad);
    EXPECT_EQ(Alerts.Items(0)->Header, "No TableSpace");
    EXPECT_EQ(Alerts.Items(0)->Msg, "Tablespace USERS for \"SCOTT\".\"EMP\" not found in Target");
}

// ---------------------------------------------------------------------------
// Partitions

TOraclePartition* AddPartition(TBaseList& List, const QString& Name, const QString& HighValue,
                               const QString& Tablespace)
{
    // Builds a table-level partition with a name, bound and tablespace, owned by the given list.
    // An empty tablespace writes no TABLESPACE clause, as for P2 in the golden texts.
    auto partition = std::make_unique<TOraclePartition>();
    partition->PartitionItemType = piTable;
    partition->Partition = Name;
    partition->HighValue = HighValue;
    partition->Tablespace = Tablespace;
    TOraclePartition* result = partition.get();
    List.Add(std::move(partition));
    return result;
}

// Partition type, subpartition type (ptNone for none) and the expected partition clause.
struct PartitionCase {
    const char* Name;
    TPartitionType Type;
    TPartitionType SubType;
    const char* Clause;
};

// Prints only the case name in gtest output.
void PrintTo(const PartitionCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class OracleTablePartitionTest : public OracleTableScriptTest,
                                 public ::testing::WithParamInterface<PartitionCase> {};

// Every partition case writes the same columns; only the partition clause after the closing
// parenthesis differs.
TEST_P(OracleTablePartitionTest, WrittenByItsType)
{
    Compare().IgnoreAttributes = false;
    Compare().IgnoreLogging = true;
    Table.IsPartitioned = true;
    Table.PartitionType = GetParam().Type;
    Table.PartitionSubType = GetParam().SubType;
    // The partition column "hire date" is lower case with a space, so it is written quoted. The
    // subpartition column EMPNO is written bare.
    for (auto [list, name] :
         {std::pair{Table.PartitionCols(), "hire date"}, std::pair{Table.SubpartitionCols(), "EMPNO"}}) {
        auto column = std::make_unique<TOracleColumn>();
        column->SetColName(name);
        list->Add(std::move(column));
    }
    // P1 has the bound 10 and tablespace USERS. P2 has MAXVALUE and no tablespace, so no
    // TABLESPACE clause follows it.
    AddPartition(*Table.Partitions(), "P1", "10", "USERS");
    TOraclePartition* second = AddPartition(*Table.Partitions(), "P2", "MAXVALUE", "");
    // The golden RangeHash text puts both subpartitions under P2: first P2_S1 from the partition's
    // own list, with its tablespace, then P2_S2 from the flat list entry whose Partition is P2.
    if (GetParam().SubType != ptNone) {
        // One subpartition owned by its partition, one in the flat list.
        AddPartition(*second->SubPartitions(), "P2", "", "USERS")->Subpartition = "P2_S1";
        AddPartition(*Table.Partitions(), "P2", "", "")->Subpartition = "P2_S2";
    }
    EXPECT_EQ(Created(), QString("CREATE TABLE \"SCOTT\".\"EMP\" (\r\n   EMPNO NUMBER NOT NULL,\r\n"
                                 "   ENAME NUMBER NULL\r\n)") +
                             GetParam().Clause + ";\r\n");
}

// Range writes VALUES LESS THAN, List writes VALUES, and Hash writes only the partition names. The
// bound is copied as given, so even the list case writes (MAXVALUE). Partitions are separated by a
// comma and a newline.
INSTANTIATE_TEST_SUITE_P(
    Types, OracleTablePartitionTest,
    ::testing::Values(
        PartitionCase{"Range", ptRange, ptNone,
                      "\nPARTITION BY RANGE (\"hire date\")\n(PARTITION P1 VALUES LESS THAN (10)\n"
                      " TABLESPACE \"USERS\","
                      "\nPARTITION P2 VALUES LESS THAN (MAXVALUE))"},
        PartitionCase{"List", ptList, ptNone,
                      "\nPARTITION BY LIST (\"hire date\")\n(PARTITION P1 VALUES (10)\n TABLESPACE \"USERS\","
                      "\nPARTITION P2 VALUES (MAXVALUE))"},
        PartitionCase{"Hash", ptHash, ptNone,
                      "\nPARTITION BY HASH (\"hire date\")\n(PARTITION P1\n TABLESPACE \"USERS\",\nPARTITION P2)"},
        PartitionCase{"RangeHash", ptRange, ptHash,
                      "\nPARTITION BY RANGE (\"hire date\")\nSUBPARTITION BY HASH (EMPNO)"
                      "\n(PARTITION P1 VALUES LESS THAN (10)\n TABLESPACE \"USERS\","
                      "\nPARTITION P2 VALUES LESS THAN (MAXVALUE)\n (SUBPARTITION P2_S1\n TABLESPACE \"USERS\","
                      "\n  SUBPARTITION P2_S2))"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// With tablespaces ignored, the whole partition clause is left out, not only its TABLESPACE parts;
// the test checks that the word PARTITION never appears.
TEST_F(OracleTableScriptTest, IgnoredTablespacesLeaveOutThePartitions)
{
    Compare().IgnoreTablespaces = true;
    Table.IsPartitioned = true;
    Table.PartitionType = ptRange;
    AddPartition(*Table.Partitions(), "P1", "10", "USERS");
    EXPECT_FALSE(Created().contains("PARTITION"));
}

// ---------------------------------------------------------------------------
// Columns of an existing table

TEST_F(OracleTableScriptTest, AddingTwoColumnsIsOneStatementAndWarnsOfANotNullWithoutDefault)
{
    // Both new columns go into one ALTER TABLE ... ADD list. The lower-case name comm is quoted.
    // Only SAL is NOT NULL without a default, so exactly one warning is raised; the nullable comm
    // raises none.
    TOracleColumn* sal = AddColumn(Table, "SAL", false);
    TOracleColumn* comm = AddColumn(Table, "comm", true);
    QList<TBasicObject*> columns{sal, comm};
    EXPECT_TRUE(Script.DescribeColumnAdd(&columns));
    EXPECT_EQ(Text(), "ALTER TABLE \"SCOTT\".\"EMP\"\r\n   ADD (\r\n   SAL NUMBER NOT NULL,\r\n"
                      "   \"comm\" NUMBER NULL\r\n   );\r\n");
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esWarning);
    EXPECT_EQ(Alerts.Items(0)->Header, "Not Null Col");
    EXPECT_EQ(Alerts.Items(0)->Msg, "Without a default the addition of SAL into \"SCOTT\".\"EMP\" may fail");
    // Something that is not a column after the first leaves no comma behind.
    Script.ClearAllScript();
    // The table is not a column; it is skipped and leaves no comma after comm.
    QList<TBasicObject*> mixed{comm, &Table};
    EXPECT_TRUE(Script.DescribeColumnAdd(&mixed));
    EXPECT_EQ(Text(), "ALTER TABLE \"SCOTT\".\"EMP\"\r\n   ADD (\r\n   \"comm\" NUMBER NULL\r\n   );\r\n");
    // An empty list returns false without writing. A list with no column at all throws
    // EScriptError.
    QList<TBasicObject*> empty;
    EXPECT_FALSE(Script.DescribeColumnAdd(&empty));
    QList<TBasicObject*> notColumns{&Table};
    EXPECT_THROW(Script.DescribeColumnAdd(&notColumns), EScriptError);
}

// Mode is the plain integer passed to DescribeColumnAlter; Expected is the whole text, empty when
// nothing is written.
struct AlterCase {
    const char* Name;
    int Mode;
    const char* Expected;
};

void PrintTo(const AlterCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class OracleColumnAlterTest : public OracleTableScriptTest, public ::testing::WithParamInterface<AlterCase> {};

// ENAME is renamed to "e name", so every case writes the quoted new name. "OLD NAME" is used only
// by the rename case. The call is expected to return true for every mode, including the one that
// writes nothing.
TEST_P(OracleColumnAlterTest, WritesTheChangeOfItsMode)
{
    TOracleColumn* column = Table.Columns()->ItemAs<TOracleColumn>(1);
    column->SetColName("e name");
    column->DefaultValue = "'x'";
    EXPECT_TRUE(Script.DescribeColumnAlter(column, GetParam().Mode, "OLD NAME"));
    EXPECT_EQ(Text(), GetParam().Expected);
}

// Modes 0 and 1 write MODIFY on a second line indented four spaces, and 0 carries the default
// along with the type. Modes 2 and 3 are single-line default changes. 300 renames from the old
// name and 301 makes the column nullable. Mode 7 writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Modes, OracleColumnAlterTest,
    ::testing::Values(
        AlterCase{"Type", 0, "ALTER TABLE \"SCOTT\".\"EMP\"\r\n    MODIFY (\"e name\" NUMBER DEFAULT 'x');\r\n"},
        AlterCase{"NotNull", 1, "ALTER TABLE \"SCOTT\".\"EMP\"\r\n    MODIFY (\"e name\" NOT NULL);\r\n"},
        AlterCase{"DefaultSet", 2, "ALTER TABLE \"SCOTT\".\"EMP\" MODIFY (\"e name\" DEFAULT 'x');\r\n"},
        AlterCase{"DefaultRemoved", 3, "ALTER TABLE \"SCOTT\".\"EMP\" MODIFY (\"e name\" DEFAULT NULL);\r\n"},
        AlterCase{"Rename", 300, "ALTER TABLE \"SCOTT\".\"EMP\"\r\n    RENAME COLUMN \"OLD NAME\" TO \"e name\";\r\n"},
        AlterCase{"Nullable", 301, "ALTER TABLE \"SCOTT\".\"EMP\"\r\n    MODIFY (\"e name\" NULL);\r\n"},
        AlterCase{"Unknown", 7, ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A drop writes one statement and raises one esBad alert warning of data loss, naming the column
// unquoted and the table quoted.
TEST_F(OracleTableScriptTest, DroppingAColumnWarnsOfDataLoss)
{
    EXPECT_TRUE(Script.DescribeColumnDrop(Table.Columns()->ItemAs<TOracleColumn>(1)));
    EXPECT_EQ(Text(), "ALTER TABLE \"SCOTT\".\"EMP\" DROP COLUMN \"ENAME\";\r\n");
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esBad);
    EXPECT_EQ(Alerts.Items(0)->Header, "Drop Column");
    EXPECT_EQ(Alerts.Items(0)->Msg,
              "The Column ENAME on Table \"SCOTT\".\"EMP\" will be dropped and data loss may occur");
}

// With UDTType set as here and UDTOwner SCOTT, the new type is written owner-qualified and quoted
// as "SCOTT"."NAME_T", while the column name stays bare.
TEST_F(OracleTableScriptTest, TypeChangeToAUserDefinedTypeUsesModify)
{
    TOracleColumn* column = Table.Columns()->ItemAs<TOracleColumn>(1);
    column->UDTType = 7;
    column->DataType = "NAME_T";
    column->BaseType = "NAME_T";
    column->UDTOwner = "SCOTT";
    EXPECT_TRUE(Script.DescribeAlterDataType(column, false));
    EXPECT_EQ(Text(), "ALTER TABLE \"SCOTT\".\"EMP\" MODIFY (ENAME \"SCOTT\".\"NAME_T\");\r\n");
}

// A type change that fails while it is written is reported and not taken
// for written; a fault of the program itself goes on up.
TEST_F(OracleTableScriptTest, AFailedTypeChangeIsReportedAndNotTakenForWritten)
{
    // Throwing from OnWantOwner shows that the type change consults the table's owner callback
    // while writing. An ESqlqrxError is caught: the call returns false, writes nothing, and raises
    // one alert carrying the error's message and the unqualified table name.
    TOracleColumn* column = Table.Columns()->ItemAs<TOracleColumn>(1);
    column->UDTType = 7;
    column->DataType = "NAME_T";
    column->UDTOwner = "SCOTT";
    Table.OnWantOwner = [](TPersistent*, QString&, bool) { throw ESqlqrxError(QStringLiteral("no owner mapping")); };
    EXPECT_FALSE(Script.DescribeAlterDataType(column, false));
    EXPECT_EQ(Text(), "");
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->Msg,
              "The type change of column ENAME on table EMP could not be scripted: no owner mapping");

    // Any other exception, here std::logic_error, is not caught and reaches the caller.
    Table.OnWantOwner = [](TPersistent*, QString&, bool) { throw std::logic_error("a fault"); };
    EXPECT_THROW(Script.DescribeAlterDataType(column, false), std::logic_error);
}

// With AsAlter set, the default is written as its own ALTER TABLE ... MODIFY, keeping the doubled
// quote of the value as given.
TEST_F(OracleTableScriptTest, DefaultOfAColumnUnlessDefaultsAreIgnored)
{
    TOracleColumn* column = Table.Columns()->ItemAs<TOracleColumn>(1);
    column->DefaultValue = "'it''s'";
    Script.AsAlter = true;
    EXPECT_TRUE(Script.DescribeDefault(column));
    EXPECT_EQ(Text(), "ALTER TABLE \"SCOTT\".\"EMP\" MODIFY (ENAME DEFAULT 'it''s');\r\n");
    Script.ClearAllScript();
    // With defaults ignored the call still reports success but writes nothing.
    Options.GetTableOptions()->IgnoreDefaults = true;
    EXPECT_TRUE(Script.DescribeDefault(column));
    EXPECT_EQ(Text(), "");
}

// The unique constraint is skipped; disable and enable name only the primary key. Its name,
// already quoted, is written once, not quoted again.
TEST_F(OracleTableScriptTest, PrimaryKeyOffAndOnNamesOnlyTheKey)
{
    auto unique = std::make_unique<TOracleConstraint>();
    unique->ConstraintType = ctUnique;
    unique->ConstraintName = "EMP_UK";
    Table.Constraints()->Add(std::move(unique));
    AddPrimaryKey("\"emp pk\"", "\"emp pk\"", false);
    EXPECT_TRUE(Script.DescribeDisableConstraint());
    EXPECT_TRUE(Script.DescribeEnableConstraint());
    EXPECT_EQ(Text(), "ALTER TABLE \"SCOTT\".\"EMP\" MODIFY CONSTRAINT \"emp pk\" DISABLE;\r\n"
                      "ALTER TABLE \"SCOTT\".\"EMP\" MODIFY CONSTRAINT \"emp pk\" ENABLE;\r\n");
}

// ---------------------------------------------------------------------------
// Recreate

class OracleTableRecreateTest : public OracleTableScriptTest {
protected:
    // Target is the existing table, SCOTT.EMP with EMPNO only. RandomSource returns a fixed value,
    // so GenRecreateTableName and GenRecreateKeyName can be called again after the script is
    // written and give the names used inside it.
    OracleTableRecreateTest()
    {
        Target.SetOwner("SCOTT");
        Target.SetName("EMP");
        AddColumn(Target, "EMPNO", false);
        Script.RandomSource = [](int) { return 5; };
    }

    // Adds one insert mapping; IsTargetDefined is false exactly when TargetName is empty.
    // Script.InsertColumns keeps raw pointers, and Mapping owns the objects, so they live as long
    // as the fixture.
    void Map(const QString& Source, const QString& TargetName)
    {
        auto column = std::make_unique<TInsertColumn>();
        column->SourceName = Source;
        column->TargetName = TargetName;
        column->IsTargetDefined = !TargetName.isEmpty();
        Script.InsertColumns.append(column.get());
        Mapping.push_back(std::move(column));
    }

    TOracleTable Target;
    std::vector<std::unique_ptr<TInsertColumn>> Mapping;
};

// ENAME is mapped to no target name, so the golden copy selects NULL for it.
TEST_F(OracleTableRecreateTest, CopyDropAndRenameAreOneBlock)
{
    AddIndex("EMP_I", {"ENAME"});
    Map("EMPNO", "EMPNO");
    Map("ENAME", "");
    ASSERT_TRUE(Script.DescribeAsReCreate(&Target));
    const QString temp = Script.GenRecreateTableName("EMP");
    // The new table is created under a temporary name. One PL/SQL block then locks the old table,
    // copies the rows, and compares SQL%ROWCOUNT with a fresh COUNT(*). On a mismatch it raises
    // error -20001 and keeps the old table; otherwise it drops the old table and renames the new
    // one. The index is created afterwards on the final name.
    EXPECT_EQ(Text(), "CREATE TABLE \"SCOTT\"." + temp + " (\r\n"
                      "   EMPNO NUMBER NOT NULL,\r\n"
                      "   ENAME NUMBER NULL\r\n"
                      ");\r\n"
                      "\nDECLARE\n"
                      "   copied NUMBER;\n"
                      "   kept NUMBER;\n"
                      "BEGIN\n"
                      "   LOCK TABLE \"SCOTT\".\"EMP\" IN EXCLUSIVE MODE;\n"
                      "   INSERT INTO \"SCOTT\"." + temp + " (\"EMPNO\", \"ENAME\")\n"
                      "   SELECT EMPNO, NULL FROM \"SCOTT\".\"EMP\";\n"
                      "   copied := SQL%ROWCOUNT;\n"
                      "   SELECT COUNT(*) INTO kept FROM \"SCOTT\".\"EMP\";\n"
                      "   IF copied <> kept THEN\n"
                      "      RAISE_APPLICATION_ERROR(-20001, 'The copy of \"SCOTT\".\"EMP\" into \"SCOTT\"." + temp +
                      " is incomplete: \"SCOTT\".\"EMP\" is kept' || ' (' || copied || ' of ' || kept || ' rows)');\n"
                      "   END IF;\n"
                      "   EXECUTE IMMEDIATE 'DROP TABLE \"SCOTT\".\"EMP\"';\n"
                      "   EXECUTE IMMEDIATE 'ALTER TABLE \"SCOTT\"." + temp + " RENAME TO \"EMP\"';\n"
                      "END;\r\n"
                      "/\r\n"
                      "CREATE INDEX \"SCOTT\".\"EMP_I\" ON \"SCOTT\".\"EMP\" (ENAME);\r\n");
    // The drop stands only inside the block, after the copy and its check.
    const QString text = Text();
    // These checks pin the order apart from the golden text: a single DROP TABLE, inside the
    // block, after both the copy and the count check.
    EXPECT_EQ(text.count("DROP TABLE"), 1);
    EXPECT_LT(text.indexOf("INSERT INTO"), text.indexOf("DROP TABLE"));
    EXPECT_LT(text.indexOf("IF copied <> kept"), text.indexOf("DROP TABLE"));
    EXPECT_LT(text.indexOf("BEGIN"), text.indexOf("INSERT INTO"));
    EXPECT_LT(text.indexOf("DROP TABLE"), text.indexOf("END;"));
    // A mapped copy raises no alert.
    EXPECT_EQ(Alerts.Count(), 0);
}

// The new table takes its primary key inline, under the name the old
// table's key may hold: the old key and its index move to their temporary
// names before the CREATE, and stay on the old table until the block drops
// it after the proved copy.
struct TKeyRenameCase {
    // Names the test instance.
    const char* Title;
    const char* NewIndex;   // the new key's index; another name adds it after the swap
    const char* OldKey;     // empty: the old table has no primary key
    const char* OldIndex;
    // Whether the old key and its index are expected to be renamed before the CREATE.
    bool Renamed;
};

void PrintTo(const TKeyRenameCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class OracleTableKeyRenameTest : public OracleTableRecreateTest,
                                 public ::testing::WithParamInterface<TKeyRenameCase> {};

// The old key is never dropped: it either moves aside under temporary names or, with no clash,
// stays untouched.
TEST_P(OracleTableKeyRenameTest, OldKeyIsRenamedNotDropped)
{
    const TKeyRenameCase& c = GetParam();
    AddPrimaryKey("EMP_PK", QString::fromLatin1(c.NewIndex), false);
    // An empty OldKey string leaves Target without a primary key.
    if (*c.OldKey) {
        AddPrimaryKeyTo(Target, QString::fromLatin1(c.OldKey), QString::fromLatin1(c.OldIndex), false);
    }
    Map("EMPNO", "EMPNO");
    ASSERT_TRUE(Script.DescribeAsReCreate(&Target));
    const QString text = Text();
    EXPECT_FALSE(text.contains("DROP PRIMARY KEY")) << text.toStdString();
    EXPECT_FALSE(text.contains("DROP CONSTRAINT")) << text.toStdString();
    if (!c.Renamed) {
        EXPECT_FALSE(text.contains("RENAME CONSTRAINT")) << text.toStdString();
        EXPECT_FALSE(text.contains("ALTER INDEX")) << text.toStdString();
        return;
    }
    const QString oldKey = QString::fromLatin1(c.OldKey);
    const QString oldIndex = QString::fromLatin1(c.OldIndex);
    // The expected prefix renames the old constraint, then its index, each to its generated
    // temporary name, and only then creates the temporary table. The old names are written quoted,
    // so "old pk ix" with spaces works too.
    const QString renames = "ALTER TABLE \"SCOTT\".\"EMP\" RENAME CONSTRAINT \"" + oldKey + "\" TO " +
                            Script.GenRecreateKeyName("EMP", oldKey) + ";\r\n" +
                            "ALTER INDEX \"SCOTT\".\"" + oldIndex + "\" RENAME TO " +
                            Script.GenRecreateKeyName("EMP", oldIndex) + ";\r\n";
    EXPECT_TRUE(text.startsWith(renames + "CREATE TABLE \"SCOTT\"." + Script.GenRecreateTableName("EMP")))
        << text.toStdString();
    // The constraint is renamed once only, not again after the swap.
    EXPECT_EQ(text.count("RENAME CONSTRAINT"), 1);
    // The old table keeps its renamed key until the drop after the check.
    EXPECT_LT(text.indexOf("IF copied <> kept"), text.indexOf("DROP TABLE"));
}

// Same names clash, so the old key and index are renamed. Other names are renamed too. With no old
// key nothing is renamed. When the new key uses another index name it is added after the swap, not
// inline, so nothing clashes and nothing is renamed.
INSTANTIATE_TEST_SUITE_P(
    Cases, OracleTableKeyRenameTest,
    ::testing::Values(TKeyRenameCase{"OldKeyOfTheSameName", "EMP_PK", "EMP_PK", "EMP_PK", true},
                      TKeyRenameCase{"OldKeyOfOtherNames", "EMP_PK", "OLD_PK", "old pk ix", true},
                      TKeyRenameCase{"NoOldKey", "EMP_PK", "", "", false},
                      TKeyRenameCase{"NewKeyAddedAfterTheSwap", "EMP_PK_IX", "EMP_PK", "EMP_PK", false}),
    [](const ::testing::TestParamInfo<TKeyRenameCase>& Info) { return std::string(Info.param.Title); });

// Because the key's index name differs from the key name, constraints are not inline when a target
// exists, but are inline without one. The ADD CONSTRAINT must follow the block's END.
TEST_F(OracleTableRecreateTest, PrimaryKeyOfAnotherIndexNameFollowsTheSwap)
{
    AddPrimaryKey("EMP_PK", "EMP_PK_IX", false);
    Map("EMPNO", "EMPNO");
    EXPECT_FALSE(Script.IsInlineConstraints(&Target));
    EXPECT_TRUE(Script.IsInlineConstraints(nullptr));
    ASSERT_TRUE(Script.DescribeAsReCreate(&Target));
    const QString text = Text();
    EXPECT_LT(text.indexOf("END;"), text.indexOf("ADD CONSTRAINT \"EMP_PK\" PRIMARY KEY"));
}

// Both rounds refuse: first with no mapping at all, then with a mapping but the new table external
// over an existing heap table. Each returns false, writes nothing, and raises one esBad alert
// naming the table. A fresh alert list per round keeps the count at one.
TEST_F(OracleTableRecreateTest, WithoutACopyATableWithRowsIsLeftAsItIs)
{
    // No mapping; then a new external table over an existing heap table.
    for (bool external : {false, true}) {
        TAlertList alerts;
        Script.SetAlerts(&alerts);
        if (external) {
            Map("EMPNO", "EMPNO");
            Table.ExternalName = "ORACLE_LOADER";
        }
        ASSERT_FALSE(Script.DescribeAsReCreate(&Target));
        EXPECT_EQ(Text(), "");
        ASSERT_EQ(alerts.Count(), 1);
        EXPECT_EQ(alerts.Items(0)->AlertType, esBad);
        EXPECT_TRUE(alerts.Items(0)->Msg.contains("\"SCOTT\".\"EMP\"")) << alerts.Items(0)->Msg.toStdString();
    }
}

// An existing external table holds no rows of its own to keep, so no INSERT is written. It is
// dropped and the temporary table renamed with plain statements after the CREATE.
TEST_F(OracleTableRecreateTest, AnExistingExternalTableIsReplacedWithoutACopy)
{
    Target.ExternalName = "ORACLE_LOADER";
    Map("EMPNO", "EMPNO");
    ASSERT_TRUE(Script.DescribeAsReCreate(&Target));
    const QString temp = Script.GenRecreateTableName("EMP");
    EXPECT_FALSE(Text().contains("INSERT"));
    EXPECT_TRUE(Text().endsWith(");\r\n\nDROP TABLE \"SCOTT\".\"EMP\";\r\nALTER TABLE \"SCOTT\"." + temp +
                                " RENAME TO \"EMP\";\r\n"))
        << Text().toStdString();
}

// ---------------------------------------------------------------------------
// Changed attributes

TEST_F(OracleTableScriptTest, ChangedLoggingWithTheSameTablespaceIsAPlainAlter)
{
    // Only logging differs and the tablespace is the same, so one ALTER TABLE without MOVE is
    // written. The test expects the table's MappedTablespace to be set to USERS by this call.
    Compare().IgnoreAttributes = false;
    Compare().IgnoreLogging = false;
    Compare().IgnorePhysicalAttributes = true;
    Compare().IgnoreStorage = true;
    AddIndex("EMP_I", {"ENAME"});
    TOracleTable target;
    target.SetFileGroup("USERS");
    target.Logging = true;
    Table.SetFileGroup("USERS");
    Table.Logging = false;
    EXPECT_TRUE(Script.DescribeOtherTableProperties(&target));
    EXPECT_EQ(Text(), "ALTER TABLE \"SCOTT\".\"EMP\"\n NOLOGGING;\r\n");
    EXPECT_EQ(Table.MappedTablespace, "USERS");
}

// A new tablespace needs a MOVE, and each index is rebuilt after it in list order. EMP_I is
// written bare, while "emp i2" is quoted because of its space and lower case.
TEST_F(OracleTableScriptTest, ChangedTablespaceMovesAndRebuildsEveryIndex)
{
    Compare().IgnoreAttributes = false;
    Compare().IgnoreLogging = false;
    Compare().IgnorePhysicalAttributes = true;
    Compare().IgnoreStorage = true;
    AddIndex("EMP_I", {"ENAME"});
    AddIndex("emp i2", {"EMPNO"});
    TOracleTable target;
    target.SetFileGroup("USERS");
    target.Logging = true;
    Table.SetFileGroup("DATA");
    EXPECT_TRUE(Script.DescribeOtherTableProperties(&target));
    EXPECT_EQ(Text(), "ALTER TABLE \"SCOTT\".\"EMP\" MOVE\n TABLESPACE \"DATA\";\r\n"
                      "ALTER INDEX \"SCOTT\".EMP_I REBUILD;\r\n"
                      "ALTER INDEX \"SCOTT\".\"emp i2\" REBUILD;\r\n");
}

// The table's INITIAL and NEXT extents and the text expected against a target with 64K for both.
struct AttributeCase {
    const char* Name;
    const char* Initial;
    const char* Next;
    const char* Expected;
};

void PrintTo(const AttributeCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class OracleTableStorageChangeTest : public OracleTableScriptTest,
                                     public ::testing::WithParamInterface<AttributeCase> {};

// Storage that ALTER TABLE can change stays a plain ALTER; a value only a
// move can change moves the table and rebuilds its index.
TEST_P(OracleTableStorageChangeTest, MovesOnlyForWhatNeedsAMove)
{
    // Only storage is compared, so logging and physical attributes cannot add to the text.
    Compare().IgnoreAttributes = false;
    Compare().IgnoreLogging = true;
    Compare().IgnorePhysicalAttributes = true;
    Compare().IgnoreStorage = false;
    AddIndex("EMP_I", {"ENAME"});
    TOracleTable target;
    target.InitialExtent = "64K";
    target.NextExtent = "64K";
    Table.InitialExtent = GetParam().Initial;
    Table.NextExtent = GetParam().Next;
    EXPECT_TRUE(Script.DescribeOtherTableProperties(&target));
    EXPECT_EQ(Text(), GetParam().Expected);
}

// Equal extents write nothing. A new NEXT is a plain ALTER TABLE STORAGE. A new INITIAL moves the
// table and rebuilds its index.
INSTANTIATE_TEST_SUITE_P(
    Storage, OracleTableStorageChangeTest,
    ::testing::Values(AttributeCase{"Unchanged", "64K", "64K", ""},
                      AttributeCase{"Next", "64K", "1M", "ALTER TABLE \"SCOTT\".\"EMP\"\n  STORAGE (NEXT 1M);\r\n"},
                      AttributeCase{"Initial", "1M", "64K",
                                    "ALTER TABLE \"SCOTT\".\"EMP\" MOVE\n  STORAGE (INITIAL 1M);\r\n"
                                    "ALTER INDEX \"SCOTT\".EMP_I REBUILD;\r\n"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// For an index-organised table, logging is compared on the primary key's index, not on the table.
// The table's own Logging is true from the fixture, yet NOLOGGING is written because the key index
// is off while the target's key index is on. Compression is switched on in the same statement.
TEST_F(OracleTableScriptTest, IndexOrganisedAttributesFollowTheKeyIndex)
{
    Compare().IgnoreAttributes = false;
    Compare().IgnoreLogging = false;
    TableOptions().IgnoreDataCompression = false;
    Table.IOTType = itBase;
    AddPrimaryKey("EMP_PK", "EMP_PK", false)->Indexed()->Logging = false;
    TOracleTable target;
    target.IOTType = itBase;
    target.Compression = false;
    auto key = std::make_unique<TOracleConstraint>();
    key->ConstraintType = ctPrimary;
    auto* index = new TOracleIndex();
    index->Logging = true;
    key->SetIndexed(index);
    target.Constraints()->Add(std::move(key));
    Table.Compression = true;
    Table.CompressFor = cfOLTP;
    EXPECT_TRUE(Script.DescribeOtherTableProperties(&target));
    EXPECT_EQ(Text(), "ALTER TABLE \"SCOTT\".\"EMP\"\n NOLOGGING COMPRESS FOR OLTP;\r\n");
}

// ---------------------------------------------------------------------------
// Foreign keys

TEST_F(OracleTableScriptTest, ForeignKeyOptionsAndADisabledKey)
{
    // Each option the key carries appears in the ADD CONSTRAINT in a fixed order. The lower-case
    // referenced table and "dept no" are quoted, DEPTNO is bare. A disabled key is still added,
    // then disabled by a second statement.
    auto key = std::make_unique<TOracleForeignKey>();
    key->KeyName = "EMP_FK";
    key->FKTable = &Table;
    key->RefTableOwner = "SCOTT";
    key->RefTableName = "dept";
    key->DeleteAction = raCascade;
    key->Deferrable = true;
    key->Deferred = true;
    key->Rely = true;
    key->Validated = false;
    key->Disabled = true;
    AddKeyColumns(*key->Columns(), {"DEPTNO"});
    AddKeyColumns(*key->References(), {"dept no"});
    Table.ForeignKeys()->Add(std::move(key));
    EXPECT_TRUE(Script.DescribeFKs());
    EXPECT_EQ(Text(), "ALTER TABLE \"SCOTT\".\"EMP\" ADD CONSTRAINT \"EMP_FK\" FOREIGN KEY (DEPTNO) REFERENCES "
                      "\"SCOTT\".\"dept\" (\"dept no\") ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED RELY "
                      "NOVALIDATE;\r\n"
                      "ALTER TABLE \"SCOTT\".\"EMP\" DISABLE CONSTRAINT \"EMP_FK\";\r\n");
    Script.ClearAllScript();
    // With foreign keys ignored the call returns false and writes nothing.
    TableOptions().IgnoreForeignKeys = true;
    EXPECT_FALSE(Script.DescribeFKs());
    EXPECT_EQ(Text(), "");
}

// ---------------------------------------------------------------------------
// Select list, names, locale

TEST_F(OracleTableScriptTest, SelectListLeavesOutHiddenColumns)
{
    // The hidden column is left out of the select list. Unlike in CREATE, every selected name is
    // quoted, EMPNO included, one per line with the three-space indent.
    AddColumn(Table, "SYS_HIDDEN", true)->HiddenColumn = true;
    AddColumn(Table, "date", true);
    EXPECT_TRUE(Script.DescribeColumns(true));
    EXPECT_EQ(Text(), "SELECT\r\n   \"EMPNO\",\r\n   \"ENAME\",\r\n   \"date\"\r\nFROM \"SCOTT\".\"EMP\"\r\n");
}

TEST_F(OracleTableScriptTest, NamesAreQuotedOnce)
{
    // Names given already quoted are written as they are, not quoted twice. The upper-case column
    // DATE is written quoted as well.
    Table.SetName("\"emp\"");
    Table.Columns()->ItemAs<TOracleColumn>(0)->SetColName("DATE");
    Table.Columns()->ItemAs<TOracleColumn>(1)->SetColName("\"e name\"");
    EXPECT_EQ(Created(),
              "CREATE TABLE \"SCOTT\".\"emp\" (\r\n   \"DATE\" NUMBER NOT NULL,\r\n"
              "   \"e name\" NUMBER NULL\r\n);\r\n");
    Script.ClearAllScript();
    // The drop uses the same once-quoted table name.
    Script.DescribeDrop(&Table);
    EXPECT_EQ(Text(), "DROP TABLE \"SCOTT\".\"emp\";\r\n");
}

TEST_F(OracleTableScriptTest, TextsIgnoreTheLocale)
{
    // Physical attributes are switched on so PCTFREE and INITRANS are written.
    Compare().IgnoreAttributes = false;
    Compare().IgnorePhysicalAttributes = false;
    Table.PCTFree = 1234;
    Table.IniTrans = 2;
    const QString expected = Created();
    // A default-constructed QLocale copies the current default locale, so it can be restored
    // afterwards.
    const QLocale saved;
    // The German locale groups thousands with a dot, so 1234 would read 1.234 if it were formatted
    // by locale. The text must stay the same. The EXPECT is non-fatal, so the restore below always
    // runs.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Created(), expected);
    QLocale::setDefault(saved);
    EXPECT_TRUE(expected.contains(" PCTFREE 1234 INITRANS 2")) << expected.toStdString();
}

} // namespace

}  // namespace ora_table_script_test
