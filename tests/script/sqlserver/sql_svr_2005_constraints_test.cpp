// The 2005-and-later constraint definitions: unique and check constraints
// inline and as statements, the WITH NOCHECK and NOCHECK CONSTRAINT rules,
// the embedded definitions of table types and the 2008 constraint list.

#include "core/format_invariant.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/table_partition.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "sql_2005_definitions_support.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_2005_constraints_test {

namespace {

const QString Dbo = QStringLiteral("dbo");

// Makes a constraint of the given name and type and hands it to List, which owns it from then on.
// The raw pointer is taken before the move because the unique_ptr is empty afterwards, and it
// stays valid for as long as the list keeps the item.
TSQL2008Constraint* NewConstraint(TBaseList& List, const QString& Name, TConstraintType Kind)
{
    auto constraint = std::make_unique<TSQL2008Constraint>();
    constraint->ConstraintName = Name;
    constraint->ConstraintType = Kind;
    TSQL2008Constraint* result = constraint.get();
    List.Add(std::move(constraint));
    return result;
}

// Check constraints go into the table's CheckConstraints list, apart from the unique constraints
// in Constraints. InTable points back at the table so the constraint can reach its owner when it
// is scripted.
TSQL2008Constraint* NewCheck(TBaseTable& Table, const QString& Name, const QString& Clause)
{
    TSQL2008Constraint* check = NewConstraint(*Table.CheckConstraints(), Name, ctCheck);
    check->CheckClause = Clause;
    check->InTable = &Table;
    return check;
}

// Unique constraints go into the table's Constraints list with their key columns, and InTable
// points back at the table like a check's does.
TSQL2008Constraint* NewUnique(TBaseTable& Table, const QString& Name, std::initializer_list<QString> Columns)
{
    TSQL2008Constraint* unique = NewConstraint(*Table.Constraints(), Name, ctUnique);
    AddKeyColumns(*unique, Columns);
    unique->InTable = &Table;
    return unique;
}

class Constraint2005Test : public ::testing::Test {
protected:
    // Clears each table ignore flag that would drop part of a constraint's text, so fill factors,
    // file groups, compression, statistics, replication, NOCHECK and page or row locks all reach
    // the output. Table T under dbo is the default object every script describes.
    Constraint2005Test()
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        TBaseTableOptions& table = *Fx.Options().GetTableOptions();
        table.IgnoreFileGroups = false;
        table.IgnoreDataCompression = false;
        table.IgnoreFillFactors = false;
        table.IgnoreSTATISTICS__NORECOMPUTE = false;
        table.IgnoreWithNOCHECK = false;
        table.IgnoreReplicationSettings = false;
        Fx.CompareOptions().IgnorePageLock_andRowLock = false;
        Table = Fx.Object<TSQL2017Table>(Dbo, QStringLiteral("T"), otTable);
    }

    // Source and target are the same schema at Level, so nothing is compared against another
    // version. The object defaults to Table, and GenScriptAs is set to Level as well, so each call
    // writes for a single server level.
    std::unique_ptr<TSQL2005DefinitionsScript> Script(int Level, TBasicObject* Object = nullptr)
    {
        auto script = std::make_unique<TSQL2005DefinitionsScript>(Fx.Schema(Level), Fx.Schema(Level),
                                                                  Object ? Object : Table, nullptr, nullptr);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = gsmScripter;
        script->GenScriptAs = Level;
        return script;
    }

    // The constraint as a statement, with what follows it in Constraints.
    QString Statement(TSQLSvrScript& S, TConstraint* Constraint)
    {
        // Describes the constraint as a standalone statement rather than inline. Its text is read
        // from the whole Constraints list and not from the return value, so anything already in
        // that list comes back with it.
        S.DescribeConstraint(Constraint, QStringLiteral("T"), Dbo, false, true);
        return S.Constraints().Text();
    }

    TSqlScriptFixture Fx;
    TSQL2017Table* Table = nullptr;
};

// Five constraints on T are scripted as statements at three levels and checked against a stored
// golden file and a T-SQL syntax check.
TEST_F(Constraint2005Test, StatementsGolden)
{
    TSQL2008Constraint* unique = NewUnique(*Table, QStringLiteral("UQ_T_Code"), {QStringLiteral("Code")});
    unique->FillFactor = 90;
    unique->PadIndex = true;
    unique->NoRecompute = true;
    unique->AllowPageLocks = false;
    // The unique constraint is placed on partition scheme PS1 by its Code column, with partition 1
    // page-compressed, so the golden shows the scheme clause and the per-partition compression.
    unique->SetConstraintGroup(QStringLiteral("PS1"));
    unique->PartitionCol = QStringLiteral("Code");
    auto partition = std::make_unique<TSQLTablePartition>();
    partition->Partition = 1;
    partition->Compression = dcPage;
    unique->Partitions()->Add(std::move(partition));
    TSQL2008Constraint* clustered = NewUnique(*Table, QStringLiteral("UQ_T_Name"), {QStringLiteral("Name")});
    clustered->IsClustered = true;
    TSQL2008Constraint* check = NewCheck(*Table, QStringLiteral("CK_T_Qty"), QStringLiteral("([Qty]>(0))"));
    check->NotReplicated = true;
    TSQL2008Constraint* off = NewCheck(*Table, QStringLiteral("CK_T_Off"), QStringLiteral("([Qty]<(10))"));
    off->NotTrusted = true;
    off->Disabled = true;
    TSQL2008Constraint* kept = NewCheck(*Table, QStringLiteral("CK_T_Kept"), QStringLiteral("([Qty]<(20))"));
    kept->NotTrusted = true;
    kept->Disabled = true;
    // By the CheckTrustTest table, -1 with a disabled, untrusted check keeps WITH NOCHECK on the
    // ADD but drops the NOCHECK CONSTRAINT statement. Off, left at 0, gets both the WITH NOCHECK
    // and the disabling statement.
    kept->ForceTrusted = -1;

    // Set before any script is made, so all three levels write with WITH NOCHECK ignored.
    Fx.Options().GetTableOptions()->IgnoreWithNOCHECK = true;
    QString text;
    // Each level gets its own script, and a "-- level" line before its statements tells the
    // sections apart in the golden file.
    for (const int level : {2016, 2013, 2006}) {
        auto script = Script(level);
        text += FormatInvariant(QStringLiteral("-- %d\r\n"), level);
        for (TConstraint* constraint : std::initializer_list<TConstraint*>{unique, clustered, check, off, kept}) {
            text += Statement(*script, constraint);
        }
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("constraints_2005.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// The first four fields after Label describe the source check and the option. The last two are the
// expected outcome: whether the ADD carries WITH NOCHECK, and whether a NOCHECK CONSTRAINT
// statement follows it.
struct NoCheckCase {
    const char* Label;
    bool NotTrusted;
    bool Disabled;
    bool IgnoreWithNoCheck;
    int ForceTrusted;
    bool AddedWithNoCheck;
    bool DisabledAfterwards;
};

class CheckTrustTest : public Constraint2005Test, public ::testing::WithParamInterface<NoCheckCase> {};

TEST_P(CheckTrustTest, AddsWithNoCheckAndDisablesAsTheSourceIs)
{
    const NoCheckCase& c = GetParam();
    TSQL2008Constraint* check = NewCheck(*Table, QStringLiteral("CK"), QStringLiteral("([A]>(0))"));
    check->NotTrusted = c.NotTrusted;
    check->Disabled = c.Disabled;
    check->ForceTrusted = c.ForceTrusted;
    Fx.Options().GetTableOptions()->IgnoreWithNOCHECK = c.IgnoreWithNoCheck;
    auto script = Script(2016);
    const QString text = Statement(*script, check);
    // This and the next check are complementary, so each case must produce exactly one of the two
    // ADD forms.
    EXPECT_EQ(text.contains(QStringLiteral("ALTER TABLE [dbo].[T] WITH NOCHECK ADD CONSTRAINT [CK] CHECK")),
              c.AddedWithNoCheck)
        << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK] CHECK")), !c.AddedWithNoCheck);
    EXPECT_EQ(text.contains(QStringLiteral("ALTER TABLE [dbo].[T] NOCHECK CONSTRAINT [CK]")), c.DisabledAfterwards);
}

// Reading the rows: an untrusted, enabled check gets WITH NOCHECK unless the option ignores it. A
// disabled, untrusted one keeps WITH NOCHECK even when ignored. ForceTrusted -2 forces WITH
// NOCHECK even on a trusted check. Disabling follows Disabled except where ForceTrusted is -1.
// Label becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    TrustStates, CheckTrustTest,
    ::testing::Values(NoCheckCase{"Trusted", false, false, false, 0, false, false},
                      NoCheckCase{"Untrusted", true, false, false, 0, true, false},
                      NoCheckCase{"UntrustedIgnoringNoCheck", true, false, true, 0, false, false},
                      NoCheckCase{"DisabledIgnoringNoCheck", true, true, true, 0, true, true},
                      NoCheckCase{"DisabledTrustLeftAlone", true, true, true, -1, true, false},
                      NoCheckCase{"AlwaysWithNoCheck", false, false, false, -2, true, false},
                      NoCheckCase{"DisabledButTrusted", false, true, false, 0, false, true},
                      NoCheckCase{"DisabledAlwaysWithNoCheck", true, true, false, -2, true, true}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(Constraint2005Test, InlineConstraintsGolden)
{
    TSQL2008Constraint* unique = NewUnique(*Table, QStringLiteral("UQ_T_Code"), {QStringLiteral("Code")});
    unique->FillFactor = 70;
    unique->SetConstraintGroup(QStringLiteral("FG1"));
    TSQL2008Constraint* check = NewCheck(*Table, QStringLiteral("CK_T_Qty"), QStringLiteral("([Qty]>(0))"));
    check->NotReplicated = true;
    TSQL2008Constraint* off = NewCheck(*Table, QStringLiteral("CK_T_Off"), QStringLiteral("([Qty]<(9))"));
    off->Disabled = true;

    auto script = Script(2016);
    // A column line is already in the script, so the inline constraints are written after an
    // existing column.
    script->AddStr(QStringLiteral("   [Code] [int] NOT NULL"), teNo);
    // The script starts in ttPre mode, and the check after the call expects an inline description
    // to leave it in ttStd.
    script->CurrentSetMode = ttPre;
    // Inline, a check carries no name even where names are wanted, unless
    // the statement that disables it afterwards in the post list must find
    // it by its name.
    EXPECT_EQ(script->DescribeConstraint(unique, QStringLiteral("T"), Dbo, true, false),
              QStringLiteral("   CONSTRAINT [UQ_T_Code] UNIQUE NONCLUSTERED ([Code]) WITH (FILLFACTOR = 70) "
                             "ON [FG1]"));
    EXPECT_EQ(script->CurrentSetMode, ttStd);
    script->DescribeConstraint(check, QStringLiteral("T"), Dbo, true, false);
    script->DescribeConstraint(off, QStringLiteral("T"), Dbo, true, false);
    // With names suppressed and inline generation on, a statement-form request must add nothing to
    // the Constraints list. The count check after the call shows this.
    script->SetNoNameConstraint(true);
    script->GenerateInlineConstraints = true;
    script->DescribeConstraint(unique, QStringLiteral("T"), Dbo, false, false);
    EXPECT_EQ(script->Constraints().Count(), 0);
    const QString text = AllLists(*script);
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("constraints_2005_inline.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// Only the named unique constraint is given a temporary name. The check adds no temporary entry,
// and the one entry kept holds CType 0 and the original name UQ_T. Once names are suppressed, a
// second describe of the same unique adds none, so exactly one is taken.
TEST_F(Constraint2005Test, TemporaryNamesOnlyForNamedUniqueConstraints)
{
    TSQL2008Constraint* unique = NewUnique(*Table, QStringLiteral("UQ_T"), {QStringLiteral("Code")});
    TSQL2008Constraint* check = NewCheck(*Table, QStringLiteral("CK_T"), QStringLiteral("([A]>(0))"));
    auto script = Script(2016);
    script->SetUseTempName(true);
    EXPECT_EQ(script->DescribeConstraint(unique, QStringLiteral("T"), Dbo, true, false),
              QStringLiteral("   CONSTRAINT [_zarvo_xxx_UQ_T] UNIQUE NONCLUSTERED ([Code])"));
    script->DescribeConstraint(check, QStringLiteral("T"), Dbo, true, false);
    ASSERT_NE(script->GetNextTempConstraint(), nullptr);
    EXPECT_EQ(script->GetNextTempConstraint()->CType, 0);
    EXPECT_EQ(script->GetNextTempConstraint()->Original, QStringLiteral("UQ_T"));
    script->SetNoNameConstraint(true);
    script->DescribeConstraint(unique, QStringLiteral("T"), Dbo, true, false);
    EXPECT_EQ(script->TakeTempConstraints(), 1);
}

// With every index and constraint ignored, each entry point returns empty or false and writes
// nothing to any list.
TEST_F(Constraint2005Test, NothingWhenIndexesAndConstraintsAreIgnored)
{
    TSQL2008Constraint* unique = NewUnique(*Table, QStringLiteral("UQ_T"), {QStringLiteral("Code")});
    NewCheck(*Table, QStringLiteral("CK_T"), QStringLiteral("([A]>(0))"));
    Fx.Options().GetTableOptions()->IgnoreAllIndexesAndConstraints = true;
    auto script = Script(2016);
    EXPECT_EQ(script->DescribeConstraint(unique, QStringLiteral("T"), Dbo, false, false), QString());
    EXPECT_FALSE(script->DescribeEmbeddedConstraints());
    EXPECT_FALSE(script->Describe2008Constraints());
    EXPECT_EQ(AllLists(*script) + script->Constraints().Text(), QString());
}

// A table type: key, unique constraint, plain index and check constraint,
// all inside its column list and none of them named but the index.
TEST_F(Constraint2005Test, TableTypeEmbeddedGolden)
{
    // The table type has a clustered key and a plain index, given as indexes, plus a unique and a
    // check constraint as constraints.
    auto* type = Fx.Object<TUDTTable>(Dbo, QStringLiteral("TT"), otTable);
    auto key = std::make_unique<TSQL2019Index>();
    key->SetIndexName(QStringLiteral("PK__TT__1"));
    key->IndexType = itPrimary;
    key->IsClustered = true;
    key->InTableView = type;
    AddKeyColumns(*key, {QStringLiteral("Id")});
    type->Indexes()->Add(std::move(key));
    auto plain = std::make_unique<TSQL2019Index>();
    plain->SetIndexName(QStringLiteral("IX_TT_Name"));
    plain->IndexType = itIndex;
    plain->InTableView = type;
    plain->AllowPageLocks = false;
    AddKeyColumns(*plain, {QStringLiteral("Name")});
    type->Indexes()->Add(std::move(plain));
    // System-generated names mark these constraints, so the embedded definitions leave them
    // unnamed.
    NewUnique(*type, QStringLiteral("UQ__TT__2"), {QStringLiteral("Code")})->SystemGeneratedName = true;
    NewCheck(*type, QStringLiteral("CK__TT__3"), QStringLiteral("([Code]>(0))"))->SystemGeneratedName = true;

    QString text;
    for (const int level : {2012, 2014, 2017}) {
        auto script = Script(level, type);
        script->GenerateInlineConstraints = true;
        script->SetNoNameConstraint(true);
        script->AddStr(QStringLiteral("CREATE TYPE [dbo].[TT] AS TABLE ("), teNo);
        script->AddStr(QStringLiteral("   [Id] [int] NOT NULL,"), teNo);
        script->AddStr(QStringLiteral("   [Code] [int] NULL,"), teNo);
        // The last column line has no trailing comma. The embedded definitions that follow must
        // supply whatever separator the golden expects.
        script->AddStr(QStringLiteral("   [Name] [nvarchar](20) NULL   "), teNo);
        ASSERT_TRUE(script->DescribeEmbeddedConstraints());
        EXPECT_TRUE(script->HasInlineConstraints);
        script->AddStr(QStringLiteral(")"), teNo);
        text += FormatInvariant(QStringLiteral("-- %d\r\n"), level) + script->Script().Text();
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("constraints_2005_table_type.sql")));
    EXPECT_TRUE(WellFormedTsql(text));

    // Only a table's definitions are embedded.
    TSQL2008Index notATable;
    auto other = Script(2016, &notATable);
    other->HasInlineConstraints = true;
    EXPECT_FALSE(other->DescribeEmbeddedConstraints());
    EXPECT_FALSE(other->HasInlineConstraints);
}

TEST_F(Constraint2005Test, EmbeddedKeyUnderItsOwnOrATemporaryName)
{
    auto key = std::make_unique<TSQL2019Index>();
    key->SetIndexName(QStringLiteral("PK_T"));
    key->IndexType = itPrimary;
    key->IsClustered = true;
    key->InTableView = Table;
    AddKeyColumns(*key, {QStringLiteral("Id")});
    auto index = std::make_unique<TSQL2019Index>();
    index->SetIndexName(QStringLiteral("IX_T"));
    index->IndexType = itIndex;
    index->InTableView = Table;
    AddKeyColumns(*index, {QStringLiteral("Name")});
    Table->Indexes()->Add(std::move(index));
    // The key is added after the plain index, so it is found as the primary key by its type and
    // not by its place in the list.
    Table->Indexes()->Add(std::move(key));

    auto plain = Script(2016);
    plain->AddStr(QStringLiteral("   [Id] [int] NOT NULL,"), teNo);
    // The column line already ends in a comma and stays as it is, and the key follows as a
    // CONSTRAINT line under its own name.
    ASSERT_TRUE(plain->DescribeEmbeddedPK(false));
    EXPECT_TRUE(plain->HasInlineConstraints);
    EXPECT_EQ(plain->Script().ToStringList(),
              (QStringList{QStringLiteral("   [Id] [int] NOT NULL,"),
                           QStringLiteral("   CONSTRAINT [PK_T] PRIMARY KEY CLUSTERED ([Id])")}));

    auto rebuilt = Script(2016);
    rebuilt->TempTableName = QStringLiteral("_zarvo_xxx_T");
    // Here the column line has no comma, and the expected output shows one appended before the key
    // line. With a temporary table name, the key takes a temporary name, and its original name,
    // owner and temporary index name are recorded on the script.
    rebuilt->AddStr(QStringLiteral("   [Id] [int] NOT NULL"), teNo);
    ASSERT_TRUE(rebuilt->DescribeEmbeddedPK(true));
    EXPECT_EQ(rebuilt->Script().ToStringList(),
              (QStringList{QStringLiteral("   [Id] [int] NOT NULL,"),
                           QStringLiteral("   CONSTRAINT [_zarvo_xxx_PK_T] PRIMARY KEY CLUSTERED ([Id])")}));
    EXPECT_EQ(rebuilt->OriginalPK, QStringLiteral("PK_T"));
    EXPECT_EQ(rebuilt->OriginalPKOwner, Dbo);
    EXPECT_EQ(rebuilt->TempIndexName, QStringLiteral("_zarvo_xxx_PK_T"));

    // With no key, DescribeEmbeddedPK still returns true but writes nothing and clears
    // HasInlineConstraints.
    auto* bare = Fx.Object<TSQL2017Table>(Dbo, QStringLiteral("B"), otTable);
    auto keyless = Script(2016, bare);
    keyless->HasInlineConstraints = true;
    EXPECT_TRUE(keyless->DescribeEmbeddedPK(false));
    EXPECT_FALSE(keyless->HasInlineConstraints);
    EXPECT_EQ(keyless->Script().Count(), 0);
}

// Both of T's unique constraints are written as statements in the Constraints list, and they feed
// the golden file.
TEST_F(Constraint2005Test, ConstraintList2008Golden)
{
    NewUnique(*Table, QStringLiteral("UQ_T_A"), {QStringLiteral("A")});
    NewUnique(*Table, QStringLiteral("UQ_T_B"), {QStringLiteral("B")})->IsClustered = true;
    // Table F has a FILESTREAM column. Its unique constraint must not appear in Constraints,
    // although Describe2008Constraints still returns true for it.
    auto* stream = Fx.Object<TSQL2017Table>(Dbo, QStringLiteral("F"), otTable);
    NewUnique(*stream, QStringLiteral("UQ_F_Row"), {QStringLiteral("RowId")});
    auto column = std::make_unique<TSQL2017Column>();
    column->SetColName(QStringLiteral("Data"));
    column->IsFilestream = true;
    stream->Columns()->Add(std::move(column));

    auto script = Script(2016);
    script->ShowHints = true;
    script->ShowPrint = true;
    ASSERT_TRUE(script->Describe2008Constraints());
    QString text = script->Constraints().Text();
    // A FILESTREAM table's unique constraints stand in its CREATE TABLE.
    auto fileStream = Script(2016, stream);
    fileStream->ShowHints = true;
    fileStream->ShowPrint = true;
    ASSERT_TRUE(fileStream->Describe2008Constraints());
    EXPECT_EQ(fileStream->Constraints().Count(), 0);
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("constraints_2008_list.sql")));
    EXPECT_TRUE(WellFormedTsql(text));

    // A 2005 table is not handled by the 2008 constraint list, so the call returns false.
    auto* older = Fx.Object<TSQL2005Table>(Dbo, QStringLiteral("O"), otTable);
    EXPECT_FALSE(Script(2016, older)->Describe2008Constraints());
}

} // namespace

}  // namespace sql_svr_2005_constraints_test
