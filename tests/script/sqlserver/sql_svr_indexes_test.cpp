// Indexes, primary keys and statistics at the 2000, 2008 and first Azure
// levels, their lists, drops and the versioning switch; the constraint
// lists and the temporary names of a recreated table.

#include "script/sqlserver/sql_svr_script.h"

#include "core/format_invariant.h"
#include "core/qstring_printer.h"
#include "model/constraint_col.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"
#include "model/sqlserver/table_partition.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_script_manager.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_indexes_test {

namespace {

// Appends one key column by name, and the index's column list takes ownership.
void AddColumn(TIndex& Index, const QString& Name)
{
    auto column = std::make_unique<TConstraintCol>();
    column->SetColName(Name);
    Index.Columns()->Add(std::move(column));
}

// Adds a partition row with its number and compression, and the list takes ownership.
void AddPartition(TBaseList& List, int Number, TDataCompression Compression)
{
    auto partition = std::make_unique<TSQLTablePartition>();
    partition->Partition = Number;
    partition->Compression = Compression;
    List.Add(std::move(partition));
}

// A table [dbo].[T] with a clustered primary key, a unique clustered index
// with included columns on a partition scheme, a statistic, a compressed
// index and a disabled one.
class IndexScriptTest : public ::testing::Test {
protected:
    IndexScriptTest()
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        // File groups and data compression are not ignored, so FG1, PS1 and the partition
        // compressions can reach the text.
        Fx.Options().GetTableOptions()->IgnoreFileGroups = false;
        Fx.Options().GetTableOptions()->IgnoreDataCompression = false;
        Table = Fx.Object<TSQL2014Table>(QStringLiteral("dbo"), QStringLiteral("T"), otTable);
        // PK_T is a clustered primary key on Id with fill factor 90 and PadIndex, stored in FG1.
        PK = NewIndex(QStringLiteral("PK_T"), itPrimary, {QStringLiteral("Id")});
        PK->IsClustered = true;
        PK->IsUnique = true;
        PK->FillFactor = 90;
        PK->PadIndex = true;
        PK->SetIndexGroup(QStringLiteral("FG1"));
        // IX_T_Code is a unique clustered index on Code that ignores duplicate keys and has no
        // page locks. It has fill factor 80, includes Name and Qty, and sits on PS1 partitioned by
        // Code.
        Unique = NewIndex(QStringLiteral("IX_T_Code"), itIndex, {QStringLiteral("Code")});
        Unique->IsUnique = true;
        Unique->IsClustered = true;
        Unique->PadIndex = true;
        Unique->FillFactor = 80;
        Unique->IgnoreDupKey = true;
        Unique->AllowPageLocks = false;
        Unique->Included()->Add(QStringLiteral("Name"));
        Unique->Included()->Add(QStringLiteral("Qty"));
        Unique->SetIndexGroup(QStringLiteral("PS1"));
        Unique->PartitionCol = QStringLiteral("Code");
        // ST_T_Name is a statistic with NoRecompute and a fill factor of 50, so the golden shows
        // which of these settings a statistic keeps.
        Statistic = NewIndex(QStringLiteral("ST_T_Name"), itIndex, {QStringLiteral("Name")});
        Statistic->Statistic = true;
        Statistic->NoRecompute = true;
        Statistic->FillFactor = 50;
        // IX_T_Qty has three partitions: row, page and none.
        Compressed = NewIndex(QStringLiteral("IX_T_Qty"), itIndex, {QStringLiteral("Qty")});
        AddPartition(*Compressed->Partitions(), 1, dcRow);
        AddPartition(*Compressed->Partitions(), 2, dcPage);
        AddPartition(*Compressed->Partitions(), 3, dcNone);
        // IX_T_Off covers Qty and then Name and is disabled.
        Disabled = NewIndex(QStringLiteral("IX_T_Off"), itIndex, {QStringLiteral("Qty"), QStringLiteral("Name")});
        Disabled->Disabled = true;
    }

    // Builds an index that points back to Table, adds its columns in the order given and moves it
    // into the table's index list. The pointer returned stays valid while Table owns the index.
    TSQL2014Index* NewIndex(const QString& Name, TIndexType Kind, std::initializer_list<QString> Columns)
    {
        auto index = std::make_unique<TSQL2014Index>();
        index->SetIndexName(Name);
        index->IndexType = Kind;
        index->InTableView = Table;
        for (const QString& column : Columns) {
            AddColumn(*index, column);
        }
        TSQL2014Index* result = index.get();
        Table->Indexes()->Add(std::move(index));
        return result;
    }

    // Source and target schemas are at the same level, and the script targets that level too.
    // Object defaults to Table.
    std::unique_ptr<TSQLSvrScript> Script(int Level, TBasicObject* Object = nullptr)
    {
        auto script = Fx.Script(Object ? Object : Table, Fx.Schema(Level), Fx.Schema(Level));
        script->GenScriptAs = Level;
        return script;
    }

    // Writes each of the five indexes on its own, in mode 0, for table T of owner dbo, one per
    // row, in the order the golden expects.
    QString Each(TSQLSvrScript& S)
    {
        QString text;
        for (TIndex* index : std::initializer_list<TIndex*>{PK, Unique, Statistic, Compressed, Disabled}) {
            text += S.DescribeIndex(index, QStringLiteral("T"), QStringLiteral("dbo"), false, 0, false) +
                    QStringLiteral("\r\n");
        }
        return text;
    }

    TSqlScriptFixture Fx;
    TSQL2014Table* Table = nullptr;
    TSQL2014Index* PK = nullptr;
    TSQL2014Index* Unique = nullptr;
    TSQL2014Index* Statistic = nullptr;
    TSQL2014Index* Compressed = nullptr;
    TSQL2014Index* Disabled = nullptr;
};

TEST_F(IndexScriptTest, IndexTextsByLevelGolden)
{
    QString text;
    // The levels run 2000, 2008, then 2006, which the drop cases label Azure. The golden keeps
    // this order.
    for (const int level : {2000, 2008, 2006}) {
        text += FormatInvariant(QStringLiteral("-- level %d\r\n"), level);
        auto script = Script(level);
        text += Each(*script);
    }
    // Inside CREATE TABLE: the key alone, no test, no storage.
    auto inlined = Script(2008);
    // A column row comes first, as in CREATE TABLE, so the inline key follows it.
    inlined->AddStr(QStringLiteral("   [Id] [int] NOT NULL"), teNo);
    ASSERT_TRUE(inlined->DescribeInlineIndexes());
    EXPECT_TRUE(inlined->GenerateInlineConstraints);
    text += QStringLiteral("-- inline\r\n") + inlined->Script().Text();

    // The list of a table, with the NOEXEC guard of a single transaction.
    Fx.ScriptOptions().SingleTransaction = true;
    Fx.ScriptOptions().UseTransactions = true;
    auto listed = Script(2008);
    listed->ShowHints = true;
    ASSERT_TRUE(listed->DescribeNonInlineIndexes());
    EXPECT_FALSE(listed->GenerateInlineConstraints);
    text += QStringLiteral("-- standalone\r\n") + listed->Indexes().Text();

    // Outside scripter mode names may be left out.
    Fx.Options().GetTableOptions()->IgnoreIndexAndConstraintNames = true;
    auto unnamed = Script(2008);
    // Names are left out only outside scripter mode, so this script uses display mode.
    unnamed->GenScriptMode = gsmDisplay;
    unnamed->ShowHints = true;
    ASSERT_TRUE(unnamed->DescribeIndexes());
    text += QStringLiteral("-- display without names\r\n") + unnamed->Indexes().Text();

    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("indexes.sql")));
}

TEST_F(IndexScriptTest, TableWithoutIndexesGivesNoHint)
{
    // With no indexes, DescribeIndexes still succeeds but writes nothing, not even the hint.
    auto* empty = Fx.Object<TSQL2014Table>(QStringLiteral("dbo"), QStringLiteral("E"), otTable);
    auto script = Script(2008, empty);
    script->ShowHints = true;
    EXPECT_TRUE(script->DescribeIndexes());
    EXPECT_EQ(script->Indexes().Count(), 0);
}

TEST_F(IndexScriptTest, PrimaryKeyOnlyLeavesTheOtherIndexesOut)
{
    // This option keeps the primary key and leaves every other index out.
    Fx.Options().GetTableOptions()->IgnoreIndexesAndConstraints = true;
    auto script = Script(2008);
    ASSERT_TRUE(script->DescribeIndexes());
    EXPECT_TRUE(script->Indexes().Text().contains(QStringLiteral("PRIMARY KEY")));
    EXPECT_FALSE(script->Indexes().Text().contains(QStringLiteral("INDEX")));
    // The drop of IX_T_Code must not both succeed and write its name.
    EXPECT_FALSE(script->DescribeDropIndex(Unique) && AllLists(*script).contains(QStringLiteral("IX_T_Code")));
}

TEST_F(IndexScriptTest, NothingWhenAllIndexesAreIgnored)
{
    // Ignoring all indexes and constraints empties every writer. There is no index text, both
    // builders answer false, and the lists stay empty.
    Fx.Options().GetTableOptions()->IgnoreAllIndexesAndConstraints = true;
    auto script = Script(2008);
    EXPECT_EQ(script->DescribeIndex(PK, QStringLiteral("T"), QStringLiteral("dbo"), false, 0, false), QString());
    EXPECT_FALSE(script->DescribeIndexes());
    EXPECT_FALSE(script->DescribeDropIndex(PK));
    EXPECT_EQ(AllLists(*script), QString());
}

TEST_F(IndexScriptTest, KeyModesSelectKeysOrIndexes)
{
    auto script = Script(2008);
    const QString table = QStringLiteral("T");
    const QString owner = QStringLiteral("dbo");
    // Mode 1 writes only keys and mode 2 only other indexes. Modes 3 and 4 write neither of these
    // two.
    EXPECT_NE(script->DescribeIndex(PK, table, owner, false, 1, false), QString());
    EXPECT_EQ(script->DescribeIndex(PK, table, owner, false, 2, false), QString());
    EXPECT_EQ(script->DescribeIndex(Unique, table, owner, false, 1, false), QString());
    EXPECT_NE(script->DescribeIndex(Unique, table, owner, false, 2, false), QString());
    for (const int mode : {3, 4}) {
        EXPECT_EQ(script->DescribeIndex(PK, table, owner, false, mode, false), QString());
        EXPECT_EQ(script->DescribeIndex(Unique, table, owner, false, mode, false), QString());
    }
    // The option is set after the script was made, yet the statistic is still left out, so the
    // option is read on each call.
    Fx.Options().GetTableOptions()->IgnoreStatistics = true;
    EXPECT_EQ(script->DescribeIndex(Statistic, table, owner, false, 0, false), QString());
}

struct CompressionCase {
    const char* Label;
    // Holds a partition number and compression per row. Number 0 is the whole-table entry, as the
    // case names show.
    std::vector<std::pair<int, TDataCompression>> Partitions;
    bool IgnoreFileGroups;
    int Level;
    QString Text;
};

class DataCompressionTest : public ::testing::TestWithParam<CompressionCase> {};

TEST_P(DataCompressionTest, ListsRowAndPageCompression)
{
    TSqlScriptFixture fx;
    fx.Options().GetTableOptions()->IgnoreFileGroups = GetParam().IgnoreFileGroups;
    // A plain table on the stack whose partitions carry only compression.
    TSQL2014Table table;
    for (const auto& [number, compression] : GetParam().Partitions) {
        AddPartition(*table.Partitions(), number, compression);
    }
    auto script = fx.Script(&table);
    script->GenScriptAs = GetParam().Level;
    EXPECT_EQ(script->DescribeDataCompression(&table), GetParam().Text);
}

// Two compressed partitions list each with its number. Ignoring file groups keeps only a
// partition-0 entry, so partitions 1 and 2 give nothing. A single entry gets no number,
// columnstore and none add nothing, and before 2008 nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Partitions, DataCompressionTest,
    ::testing::Values(
        CompressionCase{"RowAndPage", {{1, dcRow}, {2, dcPage}}, false, 2008,
                        "DATA_COMPRESSION = ROW ON PARTITIONS (1), DATA_COMPRESSION = PAGE ON PARTITIONS (2)"},
        CompressionCase{"WholeTableIgnoringFileGroups", {{0, dcPage}}, true, 2016, "DATA_COMPRESSION = PAGE"},
        CompressionCase{"OnlyTheWholeTableEntryWhenIgnoringFileGroups", {{1, dcRow}, {2, dcPage}}, true, 2016, ""},
        CompressionCase{"SingleEntryHasNoPartitionNumber", {{1, dcRow}}, false, 2016, "DATA_COMPRESSION = ROW"},
        CompressionCase{"ColumnstoreAddsNothing", {{1, dcColStore}, {2, dcNone}}, false, 2016, ""},
        CompressionCase{"NotBefore2008", {{1, dcRow}, {2, dcPage}}, false, 2005, ""}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST(DataCompressionText, NamesEveryKind)
{
    // DataCompressionText is static and maps each TDataCompression value to its keyword.
    EXPECT_EQ(TSQLSvrScript::DataCompressionText(dcNone), QStringLiteral("NONE"));
    EXPECT_EQ(TSQLSvrScript::DataCompressionText(dcRow), QStringLiteral("ROW"));
    EXPECT_EQ(TSQLSvrScript::DataCompressionText(dcPage), QStringLiteral("PAGE"));
    EXPECT_EQ(TSQLSvrScript::DataCompressionText(dcColStore), QStringLiteral("COLUMNSTORE"));
    EXPECT_EQ(TSQLSvrScript::DataCompressionText(dcColStoreAchive), QStringLiteral("COLUMNSTORE_ARCHIVE"));
}

TEST_F(IndexScriptTest, DropsGolden)
{
    QString text;
    for (TIndex* index : std::initializer_list<TIndex*>{PK, Unique, Statistic}) {
        // Each index gets a fresh 2016 script, and the owner override is down after each drop.
        auto script = Script(2016);
        ASSERT_TRUE(script->DescribeDropIndex(index));
        EXPECT_FALSE(script->OverrideNoOwner());
        text += AllLists(*script);
    }
    // A memory-optimised table's index goes by ALTER TABLE, outside the
    // transaction.
    auto* memory = Fx.Object<TSQL2014Table>(QStringLiteral("dbo"), QStringLiteral("M"), otTable);
    memory->IsMemoryOpt = true;
    TSQL2014Index hash;
    hash.SetIndexName(QStringLiteral("IX_M"));
    hash.IndexType = itIndex;
    hash.InTableView = memory;
    // A real manager, so the drop can ask it to stop the transaction. IsMemType answers 1 for the
    // memory-optimised table.
    TSQLScriptManager manager(Fx.Schema(2016), Fx.Schema(2016), false);
    TSQLSvrScript script(manager.SourceSchema(), manager.TargetSchema(), memory, nullptr, &manager);
    script.SetOptions(&Fx.Options());
    script.GenScriptMode = gsmScripter;
    script.ShowPrint = true;
    ASSERT_TRUE(script.DescribeDropIndex(&hash));
    EXPECT_TRUE(manager.StopTransaction);
    EXPECT_EQ(script.IsMemType(), 1);
    text += AllLists(script);

    // Switching versioning round a key of a system-versioned table.
    Table->TemporalType = 2;
    auto versioning = Script(2016);
    EXPECT_FALSE(versioning->DescribeIndexVersioning(PK, false));
    EXPECT_FALSE(versioning->DescribeIndexVersioning(Unique, true));
    text += AllLists(*versioning);

    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("index_drops.sql")));
    // Besides matching the golden, the whole drop text must parse.
    EXPECT_TRUE(WellFormedTsql(text));
}

// The statement that drops an index is the one the target level accepts:
// SQL Server 2000 knows only table.index, 2005 and later take the ON form.
struct DropFormCase {
    const char* Label;
    int Level;
    const char* IndexName;
    const char* Statement;
};

// The index fixture with a parameter, so each case renames Unique before dropping it.
class DropIndexFormTest : public IndexScriptTest, public ::testing::WithParamInterface<DropFormCase> {};

TEST_P(DropIndexFormTest, WritesTheFormTheTargetLevelAccepts)
{
    const DropFormCase& c = GetParam();
    // A closing bracket in the name is doubled inside brackets, so IX]x becomes [IX]]x].
    Unique->SetIndexName(QString::fromUtf8(c.IndexName));
    auto script = Script(c.Level);
    ASSERT_TRUE(script->DescribeDropIndex(Unique));
    // The main list as rows, one of which must equal the expected statement exactly.
    const QStringList rows = script->Script().ToStringList();
    EXPECT_TRUE(rows.contains(QString::fromUtf8(c.Statement))) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(WellFormedTsql(AllLists(*script)));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, DropIndexFormTest,
    ::testing::Values(DropFormCase{"Sql2000", 2000, "IX_T_Code", "DROP INDEX [dbo].[T].[IX_T_Code]"},
                      DropFormCase{"Sql2000ClosingBracket", 2000, "IX]x", "DROP INDEX [dbo].[T].[IX]]x]"},
                      DropFormCase{"Sql2005", 2005, "IX_T_Code", "DROP INDEX [IX_T_Code] ON [dbo].[T]"},
                      DropFormCase{"Sql2016", 2016, "IX_T_Code", "DROP INDEX [IX_T_Code] ON [dbo].[T]"},
                      DropFormCase{"Azure", 2006, "IX_T_Code", "DROP INDEX [IX_T_Code] ON [dbo].[T]"}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// An index drop names the table with its owner for its own statement and
// leaves the owner override as it found it, raised or not.
TEST_F(IndexScriptTest, DropLeavesTheOwnerOverrideAsItFoundIt)
{
    // Runs once with the override down and once with it up.
    for (const bool before : {false, true}) {
        auto script = Script(2016);
        script->SetOverrideNoOwner(before);
        ASSERT_TRUE(script->DescribeDropIndex(Unique));
        EXPECT_EQ(script->OverrideNoOwner(), before);
        EXPECT_TRUE(script->Script().Text().contains(QStringLiteral(" ON [dbo].[T]")))
            << script->Script().Text().toStdString();
    }
}

TEST_F(IndexScriptTest, DropPKDropsOnlyTheKey)
{
    auto script = Script(2016);
    // DescribeDropPK answers false here, yet it writes the drop of PK_T and no other index.
    EXPECT_FALSE(script->DescribeDropPK(Table));
    EXPECT_TRUE(AllLists(*script).contains(QStringLiteral("DROP CONSTRAINT [PK_T]")));
    EXPECT_FALSE(AllLists(*script).contains(QStringLiteral("IX_T")));
}

// A table script's constraint writer, as the table classes have one.
class ConstraintWriter : public TSQLSvrScript {
public:
    using TSQLSvrScript::TSQLSvrScript;
    QString DescribeConstraint(TConstraint* CItem, const QString&, const QString&, bool ForceInline,
                               bool) override
    {
        // Records each constraint as "inline" or "alone" plus its name instead of real text, and
        // answers nothing. The tests can then see which constraints each list asked for, and in
        // which way.
        FConstraints.Add(FormatInvariant(QStringLiteral("%s %s"), ForceInline ? QStringLiteral("inline")
                                                                              : QStringLiteral("alone"),
                                         CItem->DisplayName()));
        return {};
    }
};

TEST_F(IndexScriptTest, ConstraintListsOpenWithPrintGoAndHint)
{
    auto check = std::make_unique<TSQL2005Constraint>();
    check->ConstraintName = QStringLiteral("CK_T");
    Table->CheckConstraints()->Add(std::move(check));
    auto unique = std::make_unique<TSQL2005Constraint>();
    unique->ConstraintName = QStringLiteral("UQ_T");
    Table->Constraints()->Add(std::move(unique));

    ConstraintWriter writer(nullptr, nullptr, Table, nullptr, nullptr);
    writer.SetOptions(&Fx.Options());
    writer.ShowHints = true;
    writer.ShowPrint = true;
    // Each list call starts the list again: print, GO, hint, then the constraints. Here that is
    // only UQ_T, because CK_T sits among the check constraints.
    ASSERT_TRUE(writer.DescribeConstraints());
    EXPECT_EQ(writer.Constraints().ToStringList(),
              (QStringList{QStringLiteral("PRINT N'Creating Constraints for dbo.T'"), QStringLiteral("GO"),
                           QStringLiteral("-- Constraints"), QStringLiteral("alone UQ_T")}));
    // The check list starts again and holds only CK_T.
    ASSERT_TRUE(writer.DescribeCheckConstraints());
    EXPECT_EQ(writer.Constraints().ToStringList(),
              (QStringList{QStringLiteral("PRINT N'Creating Check Constraints for dbo.T'"), QStringLiteral("GO"),
                           QStringLiteral("-- Check Constraints"), QStringLiteral("alone CK_T")}));
    // The needed inline constraints come out inline and set GenerateInlineConstraints, without a
    // message or hint.
    ASSERT_TRUE(writer.DescribeNeededInlineConstraints());
    EXPECT_TRUE(writer.GenerateInlineConstraints);
    EXPECT_EQ(writer.Constraints().ToStringList(), QStringList{QStringLiteral("inline UQ_T")});
    // Inline, the list carries neither message nor hint.
    ASSERT_TRUE(writer.DescribeConstraints());
    EXPECT_EQ(writer.Constraints().ToStringList(), QStringList{QStringLiteral("alone UQ_T")});
}

TEST_F(IndexScriptTest, CheckConstraintsOfAViewAreRefused)
{
    // A view of its own on the stack.
    TSQL2008View view;
    auto script = Fx.Script(&view);
    try {
        script->DescribeCheckConstraints();
        FAIL() << "a view was taken for a table";
    } catch (const EScriptError& error) {
        // The exact message is part of what is tested.
        EXPECT_STREQ(error.what(), "TESTING - expected a table but got something else");
    }
    // With no object, both constraint writers answer false.
    auto none = Fx.Script(nullptr);
    EXPECT_FALSE(none->DescribeCheckConstraints());
    EXPECT_FALSE(none->DescribeConstraints());
}

TEST_F(IndexScriptTest, NoChildScriptsWhereTheyAreNotWanted)
{
    // At the Azure level 2006 no fulltext index is dropped, and none is dropped when fulltext
    // indexes are ignored either.
    auto azure = Script(2006);
    EXPECT_FALSE(azure->DescribeDropFullTextIndex());
    Fx.CompareOptions().IgnoreFullTextIndexes = true;
    auto ignored = Script(2016);
    EXPECT_FALSE(ignored->DescribeDropFullTextIndex());
    // Triggers are embedded only when asked, and only those the table has.
    auto triggers = Script(2016);
    triggers->ShowHints = true;
    // Runs first with embedding off, then on. Table has no triggers, so both calls leave every
    // list empty.
    triggers->GenEmbeddedTrigger(Table);
    triggers->IncludeTriggerinTable = true;
    triggers->GenEmbeddedTrigger(Table);
    EXPECT_EQ(AllLists(*triggers), QString());
}

TEST(TempConstraintNames, FirstInFirstOutAndNoneForAnEmptyName)
{
    // A script with no schemas, object or manager. Its temporary names form a queue that is read
    // from the head.
    TSQLSvrScript script(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(script.GetNextTempConstraint(), nullptr);
    // An empty name gives an empty temporary name and queues nothing.
    EXPECT_EQ(script.NewTempConstraint(QStringLiteral("[dbo].[T]"), QString(), 1), QString());
    EXPECT_EQ(script.GetNextTempConstraint(), nullptr);
    const QString first = script.NewTempConstraint(QStringLiteral("[dbo].[T]"), QStringLiteral("IX_A"), 1);
    const QString second = script.NewTempConstraint(QStringLiteral("[dbo].[T]"), QStringLiteral("UQ_B"), 2);
    // The temporary name is the given name behind a fixed prefix. The head of the queue keeps
    // Original, Owner and CType.
    EXPECT_EQ(first, QStringLiteral("_zarvo_xxx_IX_A"));
    ASSERT_NE(script.GetNextTempConstraint(), nullptr);
    EXPECT_EQ(script.GetNextTempConstraint()->Original, QStringLiteral("IX_A"));
    EXPECT_EQ(script.GetNextTempConstraint()->Owner, QStringLiteral("[dbo].[T]"));
    EXPECT_EQ(script.GetNextTempConstraint()->CType, 1);
    // Deleting the head brings up the second entry.
    script.DeleteNextTempConstraint();
    ASSERT_NE(script.GetNextTempConstraint(), nullptr);
    EXPECT_EQ(script.GetNextTempConstraint()->TempName, second);
    EXPECT_EQ(script.GetNextTempConstraint()->CType, 2);
    script.DeleteNextTempConstraint();
    EXPECT_EQ(script.GetNextTempConstraint(), nullptr);
    // Deleting from an empty queue must do nothing.
    script.DeleteNextTempConstraint();
}

} // namespace

}  // namespace sql_svr_indexes_test
