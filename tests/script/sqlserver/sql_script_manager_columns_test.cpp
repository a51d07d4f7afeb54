// The differences of two columns as the manager reads them: each bit set by
// its difference and cleared by the option that ignores it, and the test for
// a full ALTER COLUMN. The writing of a table's pending column changes is in
// sql_script_manager_column_steps_test.cpp.

#include "script/sqlserver/sql_script_manager.h"

#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/compare_options.h"
#include "project/options/table_options.h"
#include "script/depender.h"
#include "script/engine/engine_test_support.h"
#include "sql_script_harness.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_script_manager_columns_test {

namespace {

// One row of the bit table: a difference put on a pair of otherwise equal columns, the single bit
// it must set in the mask from GetColumnChanges, and the table option, if any, that must clear it.
struct TBitCase {
    const char* Label;
    // Shift count, not a mask. For example, 19 stands for 1 << 19 = 524288 in the expected result.
    int Bit;
    // Makes the difference on the source and target columns.
    std::function<void(TSQL2016Column&, TSQL2016Column&)> Differ;
    // The table option that hides it; null when none does.
    bool TBaseTableOptions::*Ignore;
};

// Each parameter runs with its own fixture, so options changed by one case do not carry into
// another.
class SqlColumnChangesTest : public ::testing::TestWithParam<TBitCase> {
protected:
    // Builds a plain int column named C with size 4. Source and target start equal, so the only
    // difference is the one the case's Differ adds.
    static std::unique_ptr<TSQL2016Column> Column()
    {
        auto column = std::make_unique<TSQL2016Column>();
        column->SetColName(QStringLiteral("C"));
        column->DataType = QStringLiteral("int");
        column->BaseType = QStringLiteral("int");
        column->SetRawSize(4);
        return column;
    }

    // Returns the change mask for one case, with the case's ignore option set to Ignored. A new
    // manager and new columns are built on each call.
    int Bits(bool Ignored)
    {
        TSQLScriptManager manager(Fx.Schema(2016, QStringLiteral("Src")), Fx.Schema(2016), false);
        // Writes through the member pointer into the fixture's table options. Cases without an
        // option leave the options untouched.
        if (GetParam().Ignore) {
            Fx.Options().GetTableOptions()->*(GetParam().Ignore) = Ignored;
        }
        // The manager is given the fixture's options by address, and Fx is a member that outlives
        // this local manager.
        manager.SetOptions(&Fx.Options());
        auto source = Column();
        auto target = Column();
        // Only the lambda's edits separate the two columns, so any other bit in the result comes
        // from the manager.
        GetParam().Differ(*source, *target);
        return manager.GetColumnChanges(source.get(), target.get());
    }

    TSqlScriptFixture Fx;
};

TEST_P(SqlColumnChangesTest, BitSetByItsDifferenceOnly)
{
    // Exact equality also checks that no other bit is set beside the expected one.
    EXPECT_EQ(Bits(false), 1 << GetParam().Bit);
    if (GetParam().Ignore) {
        // With its option on, the difference must clear the whole mask, not just its own bit.
        EXPECT_EQ(Bits(true), 0);
    }
}

// Takes the base TColumn, so the same helper sets the default on both 2016 columns.
void Default(TColumn& Column, const char* Value) { Column.DefaultValue = QString::fromUtf8(Value); }

// Test names come from Label, so labels must be unique and use only letters, digits or
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Bits, SqlColumnChangesTest,
    ::testing::Values(
        TBitCase{"Rename", 0, [](auto& S, auto&) { S.SetColName(QStringLiteral("D")); }, nullptr},
        TBitCase{"SourceDefault", 1, [](auto& S, auto&) { Default(S, "((0))"); }, &TBaseTableOptions::IgnoreDefaults},
        TBitCase{"SourceBoundDefault", 2, [](auto& S, auto&) { Default(S, "[dbo].[DF]"); },
                 &TBaseTableOptions::IgnoreDefaults},
        TBitCase{"SourceRule", 3, [](auto& S, auto&) { S.RuleName = QStringLiteral("R"); }, nullptr},
        TBitCase{"TargetDefault", 4, [](auto&, auto& T) { Default(T, "((0))"); }, &TBaseTableOptions::IgnoreDefaults},
        TBitCase{"TargetBoundDefault", 5, [](auto&, auto& T) { Default(T, "[dbo].[DF]"); },
                 &TBaseTableOptions::IgnoreDefaults},
        TBitCase{"DefaultsDiffer", 6,
                 [](auto& S, auto& T) {
                     // Both sides have a default, so the expected mask holds only bit 6 and not
                     // the one-sided bits 1 and 4.
                     Default(S, "((1))");
                     Default(T, "((0))");
                 },
                 &TBaseTableOptions::IgnoreDefaults},
        TBitCase{"DefaultNamesDiffer", 6,
                 [](auto& S, auto& T) {
                     // The default values match, and only the names differ. The result is still
                     // bit 6, but IgnoreDefaultNames hides it rather than IgnoreDefaults.
                     Default(S, "((0))");
                     Default(T, "((0))");
                     S.SetDefaultName(QStringLiteral("DF_A"));
                     T.SetDefaultName(QStringLiteral("DF_B"));
                 },
                 &TBaseTableOptions::IgnoreDefaultNames},
        TBitCase{"BoundDefaultsDiffer", 7,
                 [](auto& S, auto& T) {
                     // Two bracketed defaults, like the one-sided bound case (bit 2 vs bit 1),
                     // land on a bit of their own: 7 instead of 6.
                     Default(S, "[dbo].[A]");
                     Default(T, "[dbo].[B]");
                 },
                 &TBaseTableOptions::IgnoreDefaults},
        TBitCase{"TargetRuleOnly", 8, [](auto&, auto& T) { T.RuleName = QStringLiteral("R"); }, nullptr},
        TBitCase{"SourceRowGuid", 9, [](auto& S, auto&) { S.GUIDCol = true; }, nullptr},
        TBitCase{"TargetRowGuid", 10, [](auto&, auto& T) { T.GUIDCol = true; }, nullptr},
        TBitCase{"SourceNotForReplication", 11, [](auto& S, auto&) { S.NotForReplication = true; },
                 &TBaseTableOptions::IgnoreReplicationSettings},
        TBitCase{"TargetNotForReplication", 12, [](auto&, auto& T) { T.NotForReplication = true; },
                 &TBaseTableOptions::IgnoreReplicationSettings},
        TBitCase{"SourceSparse", 13, [](auto& S, auto&) { S.IsSparse = true; }, nullptr},
        TBitCase{"TargetSparse", 14, [](auto&, auto& T) { T.IsSparse = true; }, nullptr},
        TBitCase{"SourceFilestream", 15, [](auto& S, auto&) { S.IsFilestream = true; }, nullptr},
        TBitCase{"TargetFilestream", 16, [](auto&, auto& T) { T.IsFilestream = true; }, nullptr},
        TBitCase{"SourceColumnSet", 17, [](auto& S, auto&) { S.IsColumnSet = true; }, nullptr},
        TBitCase{"TargetColumnSet", 18, [](auto&, auto& T) { T.IsColumnSet = true; }, nullptr},
        TBitCase{"Collation", 19, [](auto& S, auto&) { S.Collation = QStringLiteral("Latin1_General_CS_AS"); },
                 &TBaseTableOptions::IgnoreCollation},
        TBitCase{"SourceXmlCollection", 20, [](auto& S, auto&) { S.CollectionName = QStringLiteral("X"); }, nullptr},
        TBitCase{"TargetXmlCollection", 21, [](auto&, auto& T) { T.CollectionName = QStringLiteral("X"); }, nullptr},
        TBitCase{"SourceMasked", 25,
                 [](auto& S, auto&) {
                     // A mask function is set beside the flag, so the column reads as fully
                     // masked.
                     S.IsMasked = true;
                     S.MaskFunction = QStringLiteral("default()");
                 },
                 nullptr},
        TBitCase{"TargetMasked", 26,
                 [](auto&, auto& T) {
                     T.IsMasked = true;
                     T.MaskFunction = QStringLiteral("default()");
                 },
                 nullptr}),
    [](const ::testing::TestParamInfo<TBitCase>& Info) { return std::string(Info.param.Label); });

// Both columns are default-constructed and differ only in their XML collection.
TEST(SqlColumnChangesOwnerTest, BothXmlCollectionBitsAndOwnerOnlyDifference)
{
    TSqlScriptFixture fx;
    TSQLScriptManager manager(fx.Schema(2016, QStringLiteral("Src")), fx.Schema(2016), false);
    manager.SetOptions(&fx.Options());
    TSQL2016Column source;
    TSQL2016Column target;
    source.CollectionName = QStringLiteral("A");
    target.CollectionName = QStringLiteral("B");
    // Differing collection names set both collection bits, (1 << 20) | (1 << 21), rather than one
    // bit.
    EXPECT_EQ(manager.GetColumnChanges(&source, &target), (1 << 20) | (1 << 21));
    target.CollectionName = QStringLiteral("A");
    source.CollectionOwner = QStringLiteral("dbo");
    target.CollectionOwner = QStringLiteral("sales");
    // With equal names and differing owners, the mask is the same two bits as for differing names.
    EXPECT_EQ(manager.GetColumnChanges(&source, &target), (1 << 20) | (1 << 21));
    // A null target gives 0 even though the source still has a collection.
    EXPECT_EQ(manager.GetColumnChanges(&source, nullptr), 0);
}

TEST(SqlColumnChangesOwnerTest, NameCaseFollowsTheCompareOption)
{
    TSqlScriptFixture fx;
    TSQL2016Column source;
    TSQL2016Column target;
    source.SetColName(QStringLiteral("Name"));
    target.SetColName(QStringLiteral("NAME"));
    // Runs case-sensitive first, then case-insensitive.
    for (const bool ignoreCase : {false, true}) {
        fx.CompareOptions().IgnoreObjectNameCase = ignoreCase;
        // The manager is rebuilt inside the loop, so it is created after this pass's
        // IgnoreObjectNameCase value is set.
        TSQLScriptManager manager(fx.Schema(2016, QStringLiteral("Src")), fx.Schema(2016), false);
        manager.SetOptions(&fx.Options());
        // A result of 1 is bit 0, the rename bit. Streaming ignoreCase into the failure message
        // shows which pass failed.
        EXPECT_EQ(manager.GetColumnChanges(&source, &target), ignoreCase ? 0 : 1) << ignoreCase;
    }
}

// Changed is the value ColumnTypeChanged must return once Change has been applied to the source
// alone.
struct TTypeCase {
    const char* Label;
    std::function<void(TSQL2016Column&)> Change;
    bool Changed;
};

class SqlColumnTypeChangedTest : public ::testing::TestWithParam<TTypeCase> {};

// Both columns start as decimal(10,2), so each case measures a single edit against an equal
// target.
TEST_P(SqlColumnTypeChangedTest, FullAlterWhenTheDefinitionChanges)
{
    TSqlScriptFixture fx;
    TSQLScriptManager manager(fx.Schema(2016, QStringLiteral("Src")), fx.Schema(2016), false);
    manager.SetOptions(&fx.Options());
    TSQL2016Column source;
    TSQL2016Column target;
    for (TSQL2016Column* column : {&source, &target}) {
        column->DataType = QStringLiteral("decimal");
        column->BaseType = QStringLiteral("decimal");
        column->Precision = 10;
        column->Scale = 2;
    }
    // Only the source is edited. For example, Precision 12 against 10 must return true.
    GetParam().Change(source);
    EXPECT_EQ(manager.ColumnTypeChanged(&source, &target), GetParam().Changed);
}

// RenameOnly expects false, because a name change is reported through the change bits and is not
// part of the definition this check compares.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlColumnTypeChangedTest,
    ::testing::Values(TTypeCase{"Same", [](auto&) {}, false},
                      TTypeCase{"RenameOnly", [](auto& S) { S.SetColName(QStringLiteral("X")); }, false},
                      TTypeCase{"BaseType", [](auto& S) { S.BaseType = QStringLiteral("numeric"); }, true},
                      TTypeCase{"Nullable", [](auto& S) { S.Nullable = true; }, true},
                      TTypeCase{"Computed", [](auto& S) { S.Computed = true; }, true},
                      TTypeCase{"ComputedText", [](auto& S) { S.ComputedValue = QStringLiteral("([a]+(1))"); }, true},
                      TTypeCase{"XmlDocument", [](auto& S) { S.IsXMLDocument = true; }, true},
                      TTypeCase{"TypeOwner", [](auto& S) { S.UDTOwner = QStringLiteral("sales"); }, true},
                      TTypeCase{"Precision", [](auto& S) { S.Precision = 12; }, true},
                      TTypeCase{"Scale", [](auto& S) { S.Scale = 4; }, true}),
    [](const ::testing::TestParamInfo<TTypeCase>& Info) { return std::string(Info.param.Label); });

} // namespace

}  // namespace sql_script_manager_columns_test
