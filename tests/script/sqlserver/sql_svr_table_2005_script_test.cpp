// The 2005-and-later table script: the table end by level, graph tables,
// storage clauses and their alerts, the WITH options, inline keys, steps in
// scripter mode, large-value columns, column changes and transactions.

#include "script/sqlserver/sql_svr_table_script.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/constraint_col.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/table_partition.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/depender.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_table_2005_script_test {

namespace {

// The stretch option comes from the stretch writer; this one stands in.
class StretchingTableScript : public TSQLSvr2012TableScript {
public:
    using TSQLSvr2012TableScript::TSQLSvr2012TableScript;
    QString DescribeRemoteDataArchive() override
    {
        const auto* table = dynamic_cast<const TSQL2008Table*>(GetScriptObject());
        return table && table->Is_RDA_Enabled ? QStringLiteral("REMOTE_DATA_ARCHIVE = ON (MIGRATION_STATE = OUTBOUND)")
                                               : QString();
    }
};

QString Section(const char* Label, const QString& Text)
{
    return QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + Text;
}

// Fixture for the single tests. Every script made by Script() writes into one manager, one
// dependents list and one alert list, so alerts and queued steps pile up across scripts within a
// test. Fx is declared before Manager, so its schemas already exist when Manager is built from
// them.
class Table2005ScriptTest : public ::testing::Test {
protected:
    // Registration comes before any script is made. Existence checks are off so the output is bare
    // DDL. File groups and data compression are not ignored, so storage clauses reach the text
    // unless a test turns them off.
    Table2005ScriptTest() : Manager(Fx.Schema(2016), Fx.Schema(2016), false)
    {
        RegisterSqlSvrScriptClasses();
        Fx.ScriptOptions().AddNotExistCheck = false;
        Fx.Options().GetTableOptions()->IgnoreFileGroups = false;
        Fx.Options().GetTableOptions()->IgnoreDataCompression = false;
    }

    // Tables default to TSQL2017Table and always get owner dbo and type otTable, so every scripted
    // name here is [dbo].[Name].
    template <class TTable = TSQL2017Table>
    TTable* NewTable(const QString& Name)
    {
        return Fx.Object<TTable>(QStringLiteral("dbo"), Name, otTable);
    }

    // Adds a nullable column whose DataType and BaseType are equal, so it is never an alias type.
    // The size goes in raw: the tests pass -1 for the max types. The table's column list takes the
    // object, and the returned pointer is kept only for setting further flags.
    TSQL2017Column* Column(TSQL2008Table* Table, const QString& Name, const QString& Type, int Size)
    {
        auto column = std::make_unique<TSQL2017Column>();
        column->SetColName(Name);
        column->DataType = Type;
        column->BaseType = Type;
        column->SetRawSize(Size);
        column->Nullable = true;
        column->InTable = Table;
        TSQL2017Column* result = column.get();
        Table->Columns()->Add(std::move(column));
        return result;
    }

    // Makes a clustered primary key named "PK_" plus the table name, for example PK_M for table M.
    // Its one key column is given by name only, so the name must match a column added with
    // Column().
    TSQL2014Index* PrimaryKey(TSQL2008Table* Table, const QString& Column)
    {
        auto index = std::make_unique<TSQL2014Index>();
        index->SetIndexName(QStringLiteral("PK_") + Table->Name());
        index->IndexType = itPrimary;
        index->IsClustered = true;
        index->InTableView = Table;
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(Column);
        index->Columns()->Add(std::move(column));
        TSQL2014Index* result = index.get();
        Table->Indexes()->Add(std::move(index));
        return result;
    }

    // Hints, PRINT lines, extended properties and properties are all switched off, so the lists
    // hold only statements and the golden text stays short. Level is the version number the script
    // writes for, given through GenScriptAs.
    template <class TScript = TSQLSvr2012TableScript>
    std::unique_ptr<TScript> Script(TBasicObject* Table, int Level, TGenScriptMode Mode = gsmDisplay)
    {
        auto script = std::make_unique<TScript>(Fx.Schema(2016), Fx.Schema(2016), Table, nullptr, &Manager);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = Level;
        script->ShowHints = false;
        script->ShowPrint = false;
        script->ShowExtended = false;
        script->ShowProperties = false;
        script->SetDependentList(&Dependents);
        script->SetAlerts(&Alerts);
        return script;
    }

    // Builds a script, expects Describe() to succeed and returns all of the script's lists joined
    // by AllLists.
    template <class TScript = TSQLSvr2012TableScript>
    QString Created(TBasicObject* Table, int Level, TGenScriptMode Mode = gsmDisplay)
    {
        auto script = Script<TScript>(Table, Level, Mode);
        EXPECT_TRUE(script->Describe());
        return AllLists(*script);
    }

    TSqlScriptFixture Fx;
    TSQLScriptManager Manager;
    TBaseList Dependents{QStringLiteral("Dependents")};
    TAlertList Alerts;
};

// Scripts a series of tables at their levels, labels each block with Section(), and compares the
// whole text with table_2005.sql. The text must also parse as T-SQL.
TEST_F(Table2005ScriptTest, TableEndGolden)
{
    QString text;
    // The 2005 case uses the 2005 table, column and script classes throughout, with a varchar of
    // raw size -1 so that a text file group clause has a large-value column to apply to.
    auto* plain = NewTable<TSQL2005Table>(QStringLiteral("P"));
    plain->SetFileGroup(QStringLiteral("FG"));
    plain->SetTextFileGroup(QStringLiteral("TFG"));
    auto plainColumn = std::make_unique<TSQL2005Column>();
    plainColumn->SetColName(QStringLiteral("Doc"));
    plainColumn->DataType = QStringLiteral("varchar");
    plainColumn->BaseType = QStringLiteral("varchar");
    plainColumn->SetRawSize(-1);
    plainColumn->Nullable = true;
    plainColumn->InTable = plain;
    plain->Columns()->Add(std::move(plainColumn));
    text += Section("2005 filegroups", Created<TSQLSvr2005TableScript>(plain, 2005));

    auto* azure = NewTable(QStringLiteral("A"));
    azure->SetFileGroup(QStringLiteral("FG"));
    Column(azure, QStringLiteral("Id"), QStringLiteral("int"), 4);
    text += Section("2006", Created(azure, 2006));

    // The node table is scripted twice on the same object: first with only the two
    // GraphType-marked columns, then after an ordinary column is added. The golden file therefore
    // holds both shapes.
    auto* node = NewTable(QStringLiteral("N"));
    node->IsGraphNode = true;
    Column(node, QStringLiteral("graph_id_1"), QStringLiteral("bigint"), 8)->GraphType = 1;
    Column(node, QStringLiteral("$node_id_2"), QStringLiteral("nvarchar"), 1000)->GraphType = 2;
    text += Section("2017 node, graph columns only", Created(node, 2017));
    Column(node, QStringLiteral("Name"), QStringLiteral("nvarchar"), 100);
    text += Section("2017 node with a column", Created(node, 2017));

    // PartitionCol names the Code column added below. The file group "PS" is what the partition
    // clause takes, while TFG is a separate text file group for the text column.
    auto* partitioned = NewTable(QStringLiteral("Part"));
    partitioned->SetFileGroup(QStringLiteral("PS"));
    partitioned->PartitionCol = QStringLiteral("Code");
    partitioned->SetTextFileGroup(QStringLiteral("TFG"));
    Column(partitioned, QStringLiteral("Code"), QStringLiteral("int"), 4);
    Column(partitioned, QStringLiteral("Doc"), QStringLiteral("text"), 16);
    text += Section("2008 partitioned", Created(partitioned, 2008));

    // One memory-optimised, versioned, stretch-enabled table with a primary key is scripted at
    // three levels through StretchingTableScript.
    auto* memory = NewTable(QStringLiteral("M"));
    memory->IsMemoryOpt = true;
    memory->DuraDesc = QStringLiteral("SCHEMA_AND_DATA");
    memory->TemporalType = 2;
    memory->HistoryTableOwner = QStringLiteral("hist");
    memory->HistoryTableName = QStringLiteral("M_History");
    memory->Is_RDA_Enabled = true;
    Column(memory, QStringLiteral("Id"), QStringLiteral("int"), 4);
    PrimaryKey(memory, QStringLiteral("Id"));
    // StopTransaction is reset before each level, so the check below sees only that level's
    // script. The ternary picks labels as follows: 2016 gives the stretched label, 2014 gives
    // "2014 memory", and 2012 falls through to "2012 memory".
    for (int level : {2016, 2014, 2012}) {
        Manager.StopTransaction = false;
        auto script = Script<StretchingTableScript>(memory, level);
        ASSERT_TRUE(script->Describe());
        text += Section(level == 2016 ? "2016 memory, versioned, stretched"
                                      : (level == 2014 ? "2014 memory" : "2012 memory"),
                        AllLists(*script));
        // At each of the three levels the memory table must make the script clear the manager's
        // transaction flag, and IsMemType() must report 1.
        EXPECT_TRUE(Manager.StopTransaction) << level;
        EXPECT_EQ(script->IsMemType(), 1) << level;
    }

    // Page compression is set on partition 1. The table is scripted before and after a sparse
    // column is added, so the golden file shows both shapes.
    auto* sparse = NewTable(QStringLiteral("Sp"));
    Column(sparse, QStringLiteral("Id"), QStringLiteral("int"), 4);
    auto partition = std::make_unique<TSQLTablePartition>();
    partition->Partition = 1;
    partition->Compression = dcPage;
    sparse->Partitions()->Add(std::move(partition));
    text += Section("2019 compressed", Created(sparse, 2019));
    Column(sparse, QStringLiteral("Rare"), QStringLiteral("int"), 4)->IsSparse = true;
    text += Section("2019 compressed, sparse column", Created(sparse, 2019));

    auto* stream = NewTable(QStringLiteral("F"));
    stream->Filestream = QStringLiteral("FS");
    Column(stream, QStringLiteral("Id"), QStringLiteral("int"), 4);
    Column(stream, QStringLiteral("Data"), QStringLiteral("varbinary"), -1)->IsFilestream = true;
    PrimaryKey(stream, QStringLiteral("Id"));
    // The filestream table gets a varbinary(max) filestream column and a primary key, which the
    // section label says is written inline in the CREATE.
    text += Section("2008 filestream, key inline", Created(stream, 2008));

    // Besides its primary key, table K gets a unique constraint on Code with PadIndex set, so two
    // inline keys sit in one CREATE.
    auto* keyed = NewTable(QStringLiteral("K"));
    Column(keyed, QStringLiteral("Id"), QStringLiteral("int"), 4);
    Column(keyed, QStringLiteral("Code"), QStringLiteral("int"), 4);
    PrimaryKey(keyed, QStringLiteral("Id"));
    auto unique = std::make_unique<TSQL2008Constraint>();
    unique->ConstraintName = QStringLiteral("UQ_K_Code");
    unique->ConstraintType = ctUnique;
    unique->PadIndex = true;
    unique->InTable = keyed;
    auto uniqueColumn = std::make_unique<TConstraintCol>();
    uniqueColumn->SetColName(QStringLiteral("Code"));
    unique->Columns()->Add(std::move(uniqueColumn));
    keyed->Constraints()->Add(std::move(unique));
    text += Section("2008 key and unique constraint", Created(keyed, 2008));

    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("table_2005.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// With file groups ignored, neither name may reach the text. The shared alert list must end with
// exactly two alerts, one per table, in scripting order: a warning for the file group, then an
// esBad alert for the file stream.
TEST_F(Table2005ScriptTest, HiddenFileGroupsRaiseOneAlertPerTable)
{
    Fx.Options().GetTableOptions()->IgnoreFileGroups = true;
    auto* table = NewTable(QStringLiteral("T"));
    table->SetFileGroup(QStringLiteral("FG"));
    Column(table, QStringLiteral("Id"), QStringLiteral("int"), 4);
    auto* stream = NewTable(QStringLiteral("F"));
    stream->Filestream = QStringLiteral("FS");
    Column(stream, QStringLiteral("Id"), QStringLiteral("int"), 4);

    EXPECT_FALSE(Created(table, 2016).contains(QStringLiteral("[FG]")));
    EXPECT_FALSE(Created(stream, 2016).contains(QStringLiteral("[FS]")));
    ASSERT_EQ(Alerts.Count(), 2);
    EXPECT_EQ(Alerts.Items(0)->Header, QStringLiteral("File Groups Hidden"));
    EXPECT_EQ(Alerts.Items(0)->Msg, QStringLiteral("File Groups have been ignored and dbo.T uses a FileGroup"));
    EXPECT_EQ(Alerts.Items(0)->AlertType, esWarning);
    EXPECT_EQ(Alerts.Items(1)->Header, QStringLiteral("File Stream Hidden"));
    EXPECT_EQ(Alerts.Items(1)->AlertType, esBad);
}

// Scripter mode writes only the CREATE with its column and a GO. The follow-up work is queued in
// Dependents as four items, each with the table as its source, in this order: checks, triggers,
// extended properties, permissions.
TEST_F(Table2005ScriptTest, ScripterModeQueuesFourSteps)
{
    auto* table = NewTable(QStringLiteral("T"));
    Column(table, QStringLiteral("Id"), QStringLiteral("int"), 4);
    const QString text = Created(table, 2016, gsmScripter);
    EXPECT_EQ(text, QStringLiteral("CREATE TABLE [dbo].[T] (\r\n   [Id] [int] NULL\r\n)\r\nGO\r\n"));
    QList<TDescription> steps;
    for (int i = 0; i < Dependents.Count(); ++i) {
        EXPECT_EQ(Dependents.ItemAs<TDependItem>(i)->SrcDepend, table);
        steps.append(Dependents.ItemAs<TDependItem>(i)->CreateAction);
    }
    EXPECT_EQ(steps, (QList<TDescription>{tdCreateChecks, tdCreateTriggers, tdCreateExtProps, tdCreatePerms}));
}

// Unlike the memory-optimised case in the golden test, a plain table must leave the manager's
// transaction flag as it was.
TEST_F(Table2005ScriptTest, TheTableEndDecidesTheTransactionForTheWholeCreate)
{
    auto* table = NewTable(QStringLiteral("T"));
    Column(table, QStringLiteral("Id"), QStringLiteral("int"), 4);
    Manager.StopTransaction = false;
    Created(table, 2016);
    EXPECT_FALSE(Manager.StopTransaction);
}

// A durability value that is not a bare keyword must make Describe() throw EScriptError rather
// than copy the text into the WITH clause.
TEST_F(Table2005ScriptTest, MemoryDurabilityMustBeAKeyword)
{
    auto* table = NewTable(QStringLiteral("M"));
    table->IsMemoryOpt = true;
    table->DuraDesc = QStringLiteral("SCHEMA_ONLY) DROP TABLE x --");
    Column(table, QStringLiteral("Id"), QStringLiteral("int"), 4);
    auto script = Script(table, 2016);
    EXPECT_THROW(script->Describe(), EScriptError);
}

struct TextImageCase {
    const char* Label;
    const char* DataType;
    const char* BaseType;
    int RawSize;
    bool Expected;
};

// Needs no fixture: the test calls HasTextImageColumns statically on a one-column table built on
// the stack.
class TextImageColumnsTest : public ::testing::TestWithParam<TextImageCase> {};

TEST_P(TextImageColumnsTest, FindsLargeValueColumns)
{
    TSQL2016Table table;
    auto column = std::make_unique<TSQL2016Column>();
    column->SetColName(QStringLiteral("c"));
    column->DataType = QString::fromLatin1(GetParam().DataType);
    column->BaseType = QString::fromLatin1(GetParam().BaseType);
    column->SetRawSize(GetParam().RawSize);
    table.Columns()->Add(std::move(column));
    EXPECT_EQ(TSQLSvr2005TableScript::HasTextImageColumns(table), GetParam().Expected);
}

// The cases expect true for max, text, image, xml and binary types, and for an alias whose
// BaseType is text. They also expect true when DataType is empty, even though BaseType is int.
// Short varchar, nvarchar and int columns are expected to give false.
INSTANTIATE_TEST_SUITE_P(Types, TextImageColumnsTest,
                         ::testing::Values(TextImageCase{"Varchar50", "varchar", "varchar", 50, false},
                                           TextImageCase{"Nvarchar100", "nvarchar", "nvarchar", 100, false},
                                           TextImageCase{"Int", "int", "int", 4, false},
                                           TextImageCase{"VarbinaryMax", "varbinary", "varbinary", -1, true},
                                           TextImageCase{"Text", "text", "text", 16, true},
                                           TextImageCase{"Image", "image", "image", 16, true},
                                           TextImageCase{"Xml", "xml", "xml", -1, true},
                                           TextImageCase{"Binary", "binary", "binary", 10, true},
                                           TextImageCase{"AliasOfText", "MyText", "text", 16, true},
                                           TextImageCase{"EmptyTypeText", "", "int", 4, true}),
                         [](const ::testing::TestParamInfo<TextImageCase>& Info) { return Info.param.Label; });

// ---------------------------------------------------------------------------
// Column alters

struct AlterCase {
    // Mode is the number passed to DescribeColumnAlter, and the labels say which change it asks
    // for. Result is the expected return value, and Text is the expected output, which is empty in
    // every false case.
    const char* Label;
    int Level;
    int Mode;
    bool Result;
    QString Text;
};

class TableColumnAlterTest : public Table2005ScriptTest, public ::testing::WithParamInterface<AlterCase> {};

// The mask function holds double quotes, and the new name d'x holds a single quote. The rename
// case therefore expects N'd''x', with the quote doubled inside the literal.
TEST_P(TableColumnAlterTest, WritesTheModesStatement)
{
    auto* table = NewTable(QStringLiteral("T"));
    TSQL2017Column* column = Column(table, QStringLiteral("c"), QStringLiteral("int"), 4);
    column->IsMasked = true;
    column->MaskFunction = QStringLiteral("partial(1,\"X\",0)");
    auto script = Script(table, GetParam().Level);
    EXPECT_EQ(script->DescribeColumnAlter(column, GetParam().Mode, QStringLiteral("d'x")), GetParam().Result);
    EXPECT_EQ(AllLists(*script), GetParam().Text);
    EXPECT_TRUE(WellFormedTsql(AllLists(*script)));
}

// At level 2006 only the rename is written, and mode 10 returns false. Masks need 2016: at 2014
// mode 500 returns false. An unknown mode, 7, also returns false with no text.
INSTANTIATE_TEST_SUITE_P(
    Modes, TableColumnAlterTest,
    ::testing::Values(
        AlterCase{"NotForReplicationAtFirstAzure", 2006, 10, false, QString()},
        AlterCase{"RenameAtFirstAzure", 2006, 300, true,
                  QStringLiteral("exec sp_rename N'[dbo].[T].[c]', N'd''x', N'COLUMN'\r\nGO\r\n")},
        AlterCase{"NotForReplication", 2016, 10, true,
                  QStringLiteral("ALTER TABLE [dbo].[T]\r\n    ALTER COLUMN [c] ADD NOT FOR REPLICATION\r\nGO\r\n")},
        AlterCase{"DropMask", 2016, 400, true,
                  QStringLiteral("ALTER TABLE [dbo].[T]\r\n    ALTER COLUMN [c] DROP MASKED\r\nGO\r\n")},
        AlterCase{"AddMask", 2016, 500, true,
                  QStringLiteral("ALTER TABLE [dbo].[T]\r\n    ALTER COLUMN [c] ADD MASKED WITH "
                                 "(FUNCTION=N'partial(1,\"X\",0)')\r\nGO\r\n")},
        AlterCase{"NoMasksBefore2016", 2014, 500, false, QString()},
        AlterCase{"UnknownMode", 2016, 7, false, QString()}),
    [](const ::testing::TestParamInfo<AlterCase>& Info) { return Info.param.Label; });

// On a memory-optimised table both the alter (mode 100) and the drop must clear StopTransaction.
// The same script object reports IsMemType() 1 after the alter and 2 after the drop.
TEST_F(Table2005ScriptTest, ColumnChangesOfAMemoryOptimisedTableRunOutsideTransactions)
{
    auto* table = NewTable(QStringLiteral("M"));
    table->IsMemoryOpt = true;
    TSQL2017Column* column = Column(table, QStringLiteral("c"), QStringLiteral("int"), 4);
    auto script = Script(table, 2016);
    Manager.StopTransaction = false;
    ASSERT_TRUE(script->DescribeColumnAlter(column, 100, QString()));
    EXPECT_TRUE(Manager.StopTransaction);
    EXPECT_EQ(script->IsMemType(), 1);
    Manager.StopTransaction = false;
    script->DescribeColumnDrop(column);
    EXPECT_TRUE(Manager.StopTransaction);
    EXPECT_EQ(script->IsMemType(), 2);
}

// ---------------------------------------------------------------------------
// Hostile names

class HostileTable2005Test : public Table2005ScriptTest, public ::testing::WithParamInterface<THostileName> {};

// One hostile name fills the owner, table, file groups, filestream, history table, key column,
// column and new column name. Either the whole run succeeds or an EScriptError ends it, and the
// case's Refused flag says which outcome is expected.
TEST_P(HostileTable2005Test, TableColumnAndFileGroupNamesStayQuoted)
{
    const QString name = GetParam().Name;
    QString text;
    try {
        auto* table = Fx.Object<TSQL2017Table>(name, name, otTable);
        table->SetFileGroup(name);
        table->SetTextFileGroup(name);
        table->Filestream = name;
        table->IsMemoryOpt = true;
        table->DuraDesc = QStringLiteral("SCHEMA_AND_DATA");
        table->TemporalType = 2;
        table->HistoryTableOwner = name;
        table->HistoryTableName = name;
        TSQL2017Column* column = Column(table, name, QStringLiteral("text"), 16);
        PrimaryKey(table, name);
        // Each level is scripted in both display and scripter mode. Then 2019 is scripted with the
        // partition column set, then six alter modes using the name as the new name. The alters'
        // return values are ignored, and only the collected text is checked.
        for (int level : {2005, 2008, 2016, 2017}) {
            text += Created(table, level) + Created(table, level, gsmScripter);
        }
        table->PartitionCol = name;
        text += Created(table, 2019);
        for (int mode : {0, 1, 100, 300, 400, 500}) {
            auto script = Script(table, 2016);
            script->DescribeColumnAlter(column, mode, name);
            text += AllLists(*script);
        }
    } catch (const EScriptError& error) {
        EXPECT_TRUE(GetParam().Refused) << error.what();
        return;
    }
    // Reaching this line means nothing threw, so the case must not expect a refusal. The text is
    // checked for well-formed T-SQL, with the sentinel passed when the case carries one.
    EXPECT_FALSE(GetParam().Refused) << text.toStdString();
    EXPECT_TRUE(WellFormedTsql(text, GetParam().HasSentinel ? HostileSentinel : QString()));
}

INSTANTIATE_TEST_SUITE_P(Names, HostileTable2005Test, ::testing::ValuesIn(HostileNames()),
                         [](const ::testing::TestParamInfo<THostileName>& Info) { return Info.param.Label; });

} // namespace

}  // namespace sql_svr_table_2005_script_test
