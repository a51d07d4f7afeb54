/*
 * Tests how the compare engine pairs the columns, indexes and foreign keys of a table T built in
 * memory on both sides of a TCompareRun, and which status and flags it sets. Column results come
 * in two groups of the table result, one aligned by position and one by name. Rows flattens each
 * group into source/target/status strings for comparison with the expected rows. Further suites
 * check hidden columns, column sorting, a column reader that throws during the by-name step, index
 * and foreign-key pairing under the name and owner options, and Ignore Foreign Keys across three
 * server families.
 */
#include "compare/compare_engine.h"

#include "compare_test_classes.h"
#include "compare_test_support.h"
#include "core/class_registry.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "project/options/options.h"
#include "project/project.h"

#include <gtest/gtest.h>

#include <string>

namespace column_compare_test {

namespace {

// A row of a column group as "source/target/status", a missing side as "-".
std::string Row(const TCompareResult& Result)
{
    // Non-column objects and empty sides print as "-", so a row stays readable when only one side
    // exists.
    const auto name = [](const TBasicObject* Object) {
        const auto* column = dynamic_cast<const TColumn*>(Object);
        return column ? column->ColName().toStdString() : std::string("-");
    };
    // Status prints as its integer value; in the expected rows 0 marks an equal pair, 1 a
    // target-only column, 2 a source-only one and 3 a pair that differs.
    return name(Result.Source()) + "/" + name(Result.Target()) + "/" + std::to_string(Result.Status);
}

std::vector<std::string> Rows(const TCompareResultGroup* Group)
{
    std::vector<std::string> rows;
    // A null group yields no rows instead of being dereferenced.
    for (int i = 0; Group && i < Group->Results()->Count(); ++i) {
        rows.push_back(Row(*Group->Result(i)));
    }
    return rows;
}

// The positional and the by-name column groups of a table result.
std::pair<TCompareResultGroup*, TCompareResultGroup*> ColumnGroups(const TCompareResult& Table)
{
    TCompareResultGroup* positional = nullptr;
    TCompareResultGroup* byName = nullptr;
    for (int i = 0; i < Table.Properties()->Count(); ++i) {
        auto* group = Table.Properties()->ItemAs<TCompareResultGroup>(i);
        // Both column groups share the object type, and a group with ColNamesList set is the
        // by-name one; if either group is absent, its pointer stays null for the caller to assert.
        if (group->ObjectType == u"Columns") {
            (group->ColNamesList ? byName : positional) = group;
        }
    }
    return {positional, byName};
}

QStringList ColumnNames(const TBaseTable& Table)
{
    QStringList names;
    for (int i = 0; i < Table.Columns()->Count(); ++i) {
        names.append(Table.Columns()->ItemAs<TColumn>(i)->ColName());
    }
    return names;
}

// One column scenario: the names on each side, the PreserveColumnOrder option, the rows expected
// in each group and the table's final status.
struct TColumnCase {
    const char* Title;
    QStringList Source;
    QStringList Target;
    bool PreserveColOrder;
    std::vector<std::string> Positional;
    std::vector<std::string> ByName;
    TObjectStatus Status;
};

// Lets gtest name each case by its title in failure output.
void PrintTo(const TColumnCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class CompareColumnsTest : public ::testing::TestWithParam<TColumnCase> {};

TEST_P(CompareColumnsTest, AlignsColumnsByPositionThenByName)
{
    const TColumnCase& c = GetParam();
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    run.Project().Options()->GetTableOptions()->PreserveColumnOrder = c.PreserveColOrder;
    // Both sides use the table name T, so the tables pair by name and only their columns differ.
    AddTable(run.Source(), QStringLiteral("T"), c.Source);
    AddTable(run.Target(), QStringLiteral("T"), c.Target);
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    TCompareResult* table = run.Result(QStringLiteral("Tables"), QStringLiteral("T"));
    ASSERT_NE(table, nullptr);
    const auto [positional, byName] = ColumnGroups(*table);
    ASSERT_NE(positional, nullptr);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(Rows(positional), c.Positional);
    EXPECT_EQ(Rows(byName), c.ByName);
    EXPECT_EQ(table->Status, c.Status);
    // The table is selected and marked ColumnModified only when its status is osModified, not for
    // a mere order difference.
    EXPECT_EQ(table->Selected(), c.Status == osModified);
    EXPECT_EQ(table->ColumnModified, c.Status == osModified);
}

// In the swap case, positionally a pairs with a, the target's c has no source partner and is
// target-only, b then pairs with b, and the source's c is left over; by name all three pair as
// equal. This is osColOrderDiffers without PreserveColumnOrder and osModified with it. The rename
// pairs b with x positionally as a differing row, but by name it leaves b source-only and x
// target-only. When every positional row is equal, the by-name group is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareColumnsTest,
    ::testing::Values(
        TColumnCase{"equal", {"a", "b"}, {"a", "b"}, false, {"a/a/0", "b/b/0"}, {}, osSame},
        TColumnCase{"two columns swapped",
                    {"a", "b", "c"},
                    {"a", "c", "b"},
                    false,
                    {"a/a/0", "-/c/1", "b/b/0", "c/-/2"},
                    {"a/a/0", "b/b/0", "c/c/0"},
                    osColOrderDiffers},
        TColumnCase{"two columns swapped, order preserved",
                    {"a", "b", "c"},
                    {"a", "c", "b"},
                    true,
                    {"a/a/0", "-/c/1", "b/b/0", "c/-/2"},
                    {"a/a/0", "b/b/0", "c/c/0"},
                    osModified},
        TColumnCase{"a column added at the end",
                    {"a", "b"},
                    {"a", "b", "c"},
                    false,
                    {"a/a/0", "b/b/0", "-/c/1"},
                    {"a/a/0", "b/b/0", "-/c/1"},
                    osModified},
        TColumnCase{"a middle column renamed",
                    {"a", "b", "c"},
                    {"a", "x", "c"},
                    false,
                    {"a/a/0", "b/x/3", "c/c/0"},
                    {"a/a/0", "b/-/2", "c/c/0", "-/x/1"},
                    osModified}));

TEST(CompareColumnsDetailTest, ARenamedColumnDiffersInItsName)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    AddTable(run.Source(), QStringLiteral("T"), {"a", "b", "c"});
    AddTable(run.Target(), QStringLiteral("T"), {"a", "x", "c"});
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    const auto [positional, byName] = ColumnGroups(*run.Result(QStringLiteral("Tables"), QStringLiteral("T")));
    ASSERT_EQ(positional->Results()->Count(), 3);
    // ModFieldsList names each differing field followed by a comma, so the renamed pair lists
    // ColName.
    EXPECT_TRUE(positional->Result(1)->ModFieldsList.contains(QStringLiteral("ColName,")));
    EXPECT_TRUE(positional->Result(1)->ColumnModified);
}

TEST(CompareColumnsDetailTest, HiddenColumnsTakeNoPart)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    TBaseTable* source = AddTable(run.Source(), QStringLiteral("T"), {"a", "b", "c"});
    AddTable(run.Target(), QStringLiteral("T"), {"a", "c", "b"});
    // Hides the source's column c and adds a hidden h, leaving only a and b visible against the
    // target's a, c, b.
    source->Columns()->ItemAs<TColumn>(2)->HiddenColumn = true;
    AddColumn(*source, QStringLiteral("h"))->HiddenColumn = true;
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    const auto [positional, byName] = ColumnGroups(*run.Result(QStringLiteral("Tables"), QStringLiteral("T")));
    // Hidden columns appear in neither group, so the target's c is the only extra column on either
    // side.
    EXPECT_EQ(Rows(positional), (std::vector<std::string>{"a/a/0", "-/c/1", "b/b/0"}));
    EXPECT_EQ(Rows(byName), (std::vector<std::string>{"a/a/0", "b/b/0", "-/c/1"}));
}

struct TSortColsCase {
    TSortColumnsBy SortBy;
    QStringList SourceOrder;
    QStringList TargetOrder;
};

class SortColumnsByTest : public ::testing::TestWithParam<TSortColsCase> {};

TEST_P(SortColumnsByTest, LeavesTheColumnListsInTheChosenOrder)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    run.Project().Options()->GetTableOptions()->SortColumnsBy = GetParam().SortBy;
    TBaseTable* source = AddTable(run.Source(), QStringLiteral("T"), {"c", "a", "b"});
    TBaseTable* target = AddTable(run.Target(), QStringLiteral("T"), {"c", "b", "a"});
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    // scColumnPos leaves each side as loaded, while scColumnName leaves both lists sorted by name
    // after the run.
    EXPECT_EQ(ColumnNames(*source), GetParam().SourceOrder);
    EXPECT_EQ(ColumnNames(*target), GetParam().TargetOrder);
}

INSTANTIATE_TEST_SUITE_P(Orders, SortColumnsByTest,
                         ::testing::Values(TSortColsCase{scColumnPos, {"c", "a", "b"}, {"c", "b", "a"}},
                                           TSortColsCase{scColumnName, {"a", "b", "c"}, {"a", "b", "c"}}));

TEST(CompareColumnsFailureTest, AFailureByNameLeavesOrderAndPositionsAsLoaded)
{
    // Registers TSampleColumn, whose ThrowsByName flag is set on the source columns below to make
    // the by-name step fail.
    RegisterCompareTestClasses();
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    TBaseTable* source = AddTable(run.Source(), QStringLiteral("T"), {});
    TBaseTable* target = AddTable(run.Target(), QStringLiteral("T"), {});
    const auto addColumns = [](TBaseTable& Table, const QStringList& Names, bool Throws) {
        for (const QString& name : Names) {
            auto column = std::make_unique<TSampleColumn>();
            column->SetColName(name);
            // Positions are 1-based, one past the current count.
            column->SetColPos(Table.Columns()->Count() + 1);
            column->DataType = QStringLiteral("int");
            column->ThrowsByName = Throws;
            Table.Columns()->Add(std::move(column));
        }
    };
    addColumns(*source, {"a", "b", "c"}, true);
    addColumns(*target, {"a", "c", "b"}, false);
    // The run fails with the reader's message, and both tables keep their loaded order and
    // positions 1 to n, so a failure during reordering leaves nothing half done.
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Engine().ErrorMsg(), QStringLiteral("the column reader failed"));
    EXPECT_EQ(ColumnNames(*source), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(ColumnNames(*target), (QStringList{"a", "c", "b"}));
    for (const TBaseTable* table : {source, target}) {
        for (int i = 0; i < table->Columns()->Count(); ++i) {
            EXPECT_EQ(table->Columns()->ItemAs<TColumn>(i)->ColPos(), i + 1);
        }
    }
}

TIndex* AddIndex(TBaseTable& Table, const QString& Name, const QStringList& Columns)
{
    // Created through the list's StoreClass so the index has the class the table's family expects.
    std::unique_ptr<TPersistent> made = Table.Indexes()->StoreClass()->CreateInstance();
    auto* index = dynamic_cast<TIndex*>(made.get());
    Table.Indexes()->Add(std::move(made));
    index->SetIndexName(Name);
    index->IndexType = itIndex;
    for (const QString& column : Columns) {
        auto col = std::make_unique<TConstraintCol>();
        col->SetColName(column);
        col->SetColPos(index->Columns()->Count() + 1);
        index->Columns()->Add(std::move(col));
    }
    return index;
}

// The raw pointer returned stays usable after the move because the table's ForeignKeys list now
// owns the key.
TForeignKey* AddForeignKey(TBaseTable& Table, const QString& Name, TBaseTable* RefTable)
{
    auto key = std::make_unique<TForeignKey>();
    TForeignKey* added = key.get();
    key->KeyName = Name;
    key->RefTable = RefTable;
    // Each key gets one column a in both Columns and References, so keys differ only in name and
    // referenced table.
    for (TBaseList* list : {key->Columns(), key->References()}) {
        auto col = std::make_unique<TConstraintCol>();
        col->SetColName(QStringLiteral("a"));
        col->SetColPos(1);
        list->Add(std::move(col));
    }
    Table.ForeignKeys()->Add(std::move(key));
    return added;
}

struct TKeyCase {
    const char* Title;
    bool IgnoreNames;
    QStringList SourceColumns;
    QStringList TargetColumns;
    bool Paired;
};

void PrintTo(const TKeyCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class IndexPairingTest : public ::testing::TestWithParam<TKeyCase> {};

TEST_P(IndexPairingTest, PairsDifferentlyNamedIndexesByColumnsOnlyWhenNamesAreIgnored)
{
    const TKeyCase& c = GetParam();
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    // With names ignored, two differently named indexes pair only when their column lists match in
    // order and length.
    run.Project().Options()->GetTableOptions()->IgnoreIndexAndConstraintNames = c.IgnoreNames;
    AddIndex(*AddTable(run.Source(), QStringLiteral("T"), {"a", "b"}), QStringLiteral("ix_one"), c.SourceColumns);
    AddIndex(*AddTable(run.Target(), QStringLiteral("T"), {"a", "b"}), QStringLiteral("ix_two"), c.TargetColumns);
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    TCompareResult* table = run.Result(QStringLiteral("Tables"), QStringLiteral("T"));
    TCompareResultGroup* indexes = SubGroup(*table, QStringLiteral("Indexes"));
    ASSERT_NE(indexes, nullptr);
    // Paired indexes give one row holding both sides; unpaired ones give a row for each side and
    // mark the table IndexModified.
    ASSERT_EQ(indexes->Results()->Count(), c.Paired ? 1 : 2);
    if (c.Paired) {
        EXPECT_TRUE(indexes->Result(0)->Source() && indexes->Result(0)->Target());
    }
    if (!c.Paired) {
        EXPECT_TRUE(table->IndexModified);
    }
}

// The last two cases ignore names but differ in columns or in column count, so their indexes stay
// unpaired.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexPairingTest,
    ::testing::Values(TKeyCase{"names ignored", true, {"a"}, {"a"}, true},
                      TKeyCase{"names compared", false, {"a"}, {"a"}, false},
                      TKeyCase{"other columns", true, {"a"}, {"b"}, false},
                      TKeyCase{"columns of other length", true, {"a"}, {"a", "b"}, false}));

TEST(IndexPairingTest, PairsIndexesOfOneNameWhateverTheirColumns)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    AddIndex(*AddTable(run.Source(), QStringLiteral("T"), {"a", "b"}), QStringLiteral("ix"), {"a"});
    AddIndex(*AddTable(run.Target(), QStringLiteral("T"), {"a", "b"}), QStringLiteral("IX"), {"b"});
    // With name case ignored, ix and IX count as one name, so they pair even though their columns
    // differ, and the row is osModified.
    run.Project().Options()->GetCompareOptions()->IgnoreObjectNameCase = true;
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    TCompareResultGroup* indexes =
        SubGroup(*run.Result(QStringLiteral("Tables"), QStringLiteral("T")), QStringLiteral("Indexes"));
    ASSERT_EQ(indexes->Results()->Count(), 1);
    EXPECT_EQ(indexes->Result(0)->Status, osModified);
}

struct TForeignKeyCase {
    const char* Title;
    bool IgnoreNames;
    const char* TargetKeyName;
    const char* TargetRefOwner;
    bool IgnoreOwners;
    // Expected row count: 1 when the keys pair, 2 when each side stands alone.
    int Rows;
    TObjectStatus Status;   // of the first row
};

void PrintTo(const TForeignKeyCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class ForeignKeyPairingTest : public ::testing::TestWithParam<TForeignKeyCase> {};

TEST_P(ForeignKeyPairingTest, PairsKeysAndComparesTheirReferencedTables)
{
    const TForeignKeyCase& c = GetParam();
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    run.Project().Options()->GetTableOptions()->IgnoreForeignKeyNames = c.IgnoreNames;
    run.Project().Options()->GetCompareOptions()->IgnoreOwners = c.IgnoreOwners;
    TBaseTable* sourceRef = AddTable(run.Source(), QStringLiteral("R"), {"a"});
    // The target's referenced table R gets the case's owner, dbo or sales; sales makes the
    // referenced tables differ.
    TBaseTable* targetRef = AddTable(run.Target(), QStringLiteral("R"), {"a"}, QString::fromLatin1(c.TargetRefOwner));
    AddForeignKey(*AddTable(run.Source(), QStringLiteral("T"), {"a"}), QStringLiteral("fk_t"), sourceRef);
    AddForeignKey(*AddTable(run.Target(), QStringLiteral("T"), {"a"}), QString::fromLatin1(c.TargetKeyName),
                  targetRef);
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    TCompareResult* table = run.Result(QStringLiteral("Tables"), QStringLiteral("T"));
    ASSERT_NE(table, nullptr);
    TCompareResultGroup* keys = SubGroup(*table, QStringLiteral("Foreign Keys"));
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->Results()->Count(), c.Rows);
    EXPECT_EQ(keys->Result(0)->Status, c.Status);
    // For the owner mismatch on a same-named key, the key row is not selected, yet the table is
    // still marked FKModified and osModified.
    if (QString::fromLatin1(c.TargetKeyName) == u"fk_t" && c.Status == osModified) {
        EXPECT_FALSE(keys->Result(0)->Selected());
        EXPECT_TRUE(table->FKModified);
        EXPECT_EQ(table->Status, osModified);
    }
}

// Different key names give two unpaired rows, the first osAdded, unless names are ignored; a
// referenced table of another owner pairs as osModified unless owners are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignKeyPairingTest,
    ::testing::Values(TForeignKeyCase{"equal", false, "fk_t", "dbo", false, 1, osSame},
                      TForeignKeyCase{"other names, names ignored", true, "fk_other", "dbo", false, 1, osSame},
                      TForeignKeyCase{"other names", false, "fk_other", "dbo", false, 2, osAdded},
                      TForeignKeyCase{"a referenced table of another owner", false, "fk_t", "sales", false, 1,
                                      osModified},
                      TForeignKeyCase{"another owner, owners ignored", false, "fk_t", "sales", true, 1, osSame}));

// "Ignore Foreign Keys" leaves the table's foreign keys out of the
// comparison in every server family: the rule names the tables' published
// list property, which every family's tables call ForeignKeys.
struct TIgnoredKeysCase {
    const char* SchemaClass;
    const char* ConnectionClass;
};

void PrintTo(const TIgnoredKeysCase& Case, std::ostream* Out)
{
    *Out << Case.SchemaClass;
}

class IgnoredForeignKeysTest : public ::testing::TestWithParam<TIgnoredKeysCase> {};

TEST_P(IgnoredForeignKeysTest, AKeyOnOneSideLeavesTheTableEqual)
{
    const TIgnoredKeysCase& c = GetParam();
    // Each pass builds a fresh run so the option is the only difference: comparing keys makes the
    // lone key a difference, while ignoring them leaves T osSame.
    for (const bool ignore : {false, true}) {
        TCompareRun run(QString::fromLatin1(c.SchemaClass), QString::fromLatin1(c.SchemaClass),
                        QString::fromLatin1(c.ConnectionClass));
        run.Project().Options()->GetTableOptions()->IgnoreForeignKeys = ignore;
        TBaseTable* sourceRef = AddTable(run.Source(), QStringLiteral("R"), {"a"});
        AddTable(run.Target(), QStringLiteral("R"), {"a"});
        TBaseTable* source = AddTable(run.Source(), QStringLiteral("T"), {"a"});
        AddTable(run.Target(), QStringLiteral("T"), {"a"});
        // Created through StoreClass so each family gets its own foreign-key class; the key exists
        // only on the source side.
        std::unique_ptr<TPersistent> made = source->ForeignKeys()->StoreClass()->CreateInstance();
        auto* key = dynamic_cast<TForeignKey*>(made.get());
        ASSERT_NE(key, nullptr);
        key->KeyName = QStringLiteral("fk_t");
        key->RefTable = sourceRef;
        source->ForeignKeys()->Add(std::move(made));
        ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
        TCompareResult* table = run.Result(QStringLiteral("Tables"), QStringLiteral("T"));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->Status, ignore ? osSame : osModified) << (ignore ? "ignored" : "compared");
    }
}

INSTANTIATE_TEST_SUITE_P(Families, IgnoredForeignKeysTest,
                         ::testing::Values(TIgnoredKeysCase{"TSQL2019Schema", "TSQLConnection"},
                                           TIgnoredKeysCase{"TOracle11Schema", "TOracleConnection"},
                                           TIgnoredKeysCase{"TMySQLSchema", "TMySQLConnection"}));

} // namespace

}  // namespace column_compare_test
