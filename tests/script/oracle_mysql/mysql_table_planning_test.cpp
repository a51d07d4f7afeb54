/*
 * Tests how the MySQL script engine plans a modified table. Most tests build table T on both sides
 * through `TMySQLTablePlan`, which wraps the engine fixture. They add sub-results for the
 * differing items, call `ScriptModifiedTable` through `Run`, and compare the fixture's recorded
 * step texts with the expected list; joined texts such as "A + B" form one entry. Other tests call
 * the engine's target look-ups and column-dependant planning directly, or read the column mapping
 * a table rebuild leaves behind. Parameterised suites print each case by its `Title` through
 * `PrintTo`.
 */
#include "script/oracle_mysql/mysql_make_script_engine.h"

#include "core/qstring_printer.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_table.h"
#include "mysql_engine_fixture.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/table_options.h"

#include <gtest/gtest.h>

namespace mysql_table_planning_test {

namespace {

// A MySQL table T on both sides, its comparison's result, and a table R on
// both sides whose key refers to T.
class TMySQLTablePlan {
public:
    // Both sides get the same columns, character set, collation and auto-increment, so an
    // untouched plan has nothing to script. Each test then changes only the source, or adds items,
    // to make the one difference it checks.
    TMySQLTablePlan()
    {
        Source = Plan.Table(Plan.Run.Source(), "T", 101, {"id", "a"});
        Target = Plan.Table(Plan.Run.Target(), "T", 201, {"id", "a"});
        for (TMySQLTable* table : {Source, Target}) {
            table->BaseCharSet = QStringLiteral("utf8mb4");
            table->BaseCollation = QStringLiteral("utf8mb4_general_ci");
            table->AutoInc = 5;
        }
        // The comparison result for T is marked modified. Sub-results added through `Item` hang
        // under it.
        Table = Plan.Run.Result(osModified, Source, Target);
    }

    // R referencing T through the index IndexName, on both sides.
    void ReferencedThrough(const QString& IndexName)
    {
        TMySQLTable* sourceR = Plan.Table(Plan.Run.Source(), "R", 102, {"id"});
        TMySQLTable* targetR = Plan.Table(Plan.Run.Target(), "R", 202, {"id"});
        Plan.Key(*sourceR, "fk_r", *Source, IndexName);
        Plan.Key(*targetR, "fk_r", *Target, IndexName);
    }

    // Adds a sub-result in group `Group` under T's result. A null side means the item exists only
    // on the other side. The tests show the status read from the target's view: `osDeleted` with a
    // source item only is planned as a creation, and `osAdded` with a target item only is planned
    // as a drop.
    TCompareResult* Item(const QString& Group, TObjectStatus Status, TBasicObject* SourceItem,
                         TBasicObject* TargetItem)
    {
        return Plan.Run.SubResult(*Table, Group, Status, SourceItem, TargetItem);
    }

    // Records T's result, prepares the fixture, then scripts the table. The engine reports a
    // chosen rebuild through `ReCreate`, which the tests then read.
    bool Run()
    {
        Plan.Run.Record(Table, otTable);
        Plan.Prepare();
        // The flag is cleared before each call, so a value left from an earlier run cannot stand
        // in for this run's decision.
        ReCreate = false;
        return Plan.Engine().ScriptModifiedTable(Table, ReCreate, false);
    }

    // Unlike the builder, each column points back to its index through `FullTextIndex`.
    // `OwnerName` is not set here.
    TMySQLFullTextIndex* FullText(TMySQLTable& On, const QString& Name, const QStringList& Columns)
    {
        auto index = std::make_unique<TMySQLFullTextIndex>();
        index->IndexName = Name;
        index->InTable = &On;
        for (const QString& name : Columns) {
            auto column = std::make_unique<TMySQLFullTextColumn>();
            column->ColName = name;
            column->FullTextIndex = index.get();
            index->FullTextColumns()->Add(std::move(column));
        }
        // The pointer is kept before the move, because `index` is empty afterwards.
        TMySQLFullTextIndex* made = index.get();
        On.FullTextIndexes()->Add(std::move(index));
        return made;
    }

    TMySQLEngineFixture Plan;
    TMySQLTable* Source = nullptr;
    TMySQLTable* Target = nullptr;
    // T's comparison result, made in the constructor and passed to the engine by `Run`.
    TCompareResult* Table = nullptr;
    // Set by the engine during `Run`; true when the whole table is to be rebuilt.
    bool ReCreate = false;
};

// Forms the expected text for steps that name an object by `DisplayName`. For example,
// `Named("tdAlterFullTextIndex", source)` gives "tdAlterFullTextIndex " followed by the index's
// display name.
QString Named(const char* Step, const TBasicObject* Object)
{
    return QLatin1String(Step) + QLatin1Char(' ') + Object->DisplayName();
}

// ---------------------------------------------------------------------------
// Table settings

TEST(MySQLTablePlanning, CollationDifferenceRebuildsTheTableWithItsRows)
{
    // Only the source collation differs, so the whole plan is a single rebuild step.
    TMySQLTablePlan table;
    table.Source->BaseCollation = QStringLiteral("utf8mb4_bin");
    table.Run();
    EXPECT_TRUE(table.ReCreate);
    EXPECT_EQ(table.Plan.Steps(), (QStringList{"tdRecreateTable T"}));
}

TEST(MySQLTablePlanning, CharacterSetDifferenceRebuildsTheTable)
{
    TMySQLTablePlan table;
    table.Source->BaseCharSet = QStringLiteral("latin1");
    table.Run();
    EXPECT_TRUE(table.ReCreate);
}

TEST(MySQLTablePlanning, IgnoredCollationPlansNothing)
{
    TMySQLTablePlan table;
    table.Source->BaseCollation = QStringLiteral("utf8mb4_bin");
    table.Source->BaseCharSet = QStringLiteral("latin1");
    // The tests show that one ignore option suppresses both differences: collation and character
    // set alike.
    table.Plan.TableOptions().IgnoreCollation = true;
    table.Run();
    EXPECT_FALSE(table.ReCreate);
    EXPECT_TRUE(table.Plan.Steps().isEmpty());
}

TEST(MySQLTablePlanning, AutoIncrementDifferenceIsOneAlter)
{
    TMySQLTablePlan table;
    // Source 100 against target 5 costs one alter, with no rebuild.
    table.Source->AutoInc = 100;
    table.Run();
    EXPECT_FALSE(table.ReCreate);
    EXPECT_EQ(table.Plan.Steps(), (QStringList{"tdAlterAutoInc T"}));
}

TEST(MySQLTablePlanning, IgnoredAutoIncrementPlansNothing)
{
    TMySQLTablePlan table;
    table.Source->AutoInc = 100;
    table.Plan.TableOptions().IgnoreAutoInc = true;
    table.Run();
    EXPECT_TRUE(table.Plan.Steps().isEmpty());
}

TEST(MySQLTablePlanning, UnknownAutoIncrementOfTheSourceIsNotWritten)
{
    TMySQLTablePlan table;
    // -1 in the source counts as unknown, so it is not written, even though the target holds 5.
    table.Source->AutoInc = -1;
    table.Run();
    EXPECT_TRUE(table.Plan.Steps().isEmpty());
}

TEST(MySQLTablePlanning, ForcedRebuildMarkAloneDoesNotRebuild)
{
    TMySQLTablePlan table;
    // The tests show that the mark on the result alone neither sets `ReCreate` nor adds any step.
    table.Table->FForceTableRecreate = true;
    table.Run();
    EXPECT_FALSE(table.ReCreate);
    EXPECT_TRUE(table.Plan.Steps().isEmpty());
}

// ---------------------------------------------------------------------------
// Indexes, keys and constraints

TEST(MySQLTablePlanning, NewPrimaryKeyIsATableItem)
{
    TMySQLTablePlan table;
    TIndex* key = table.Plan.Index(*table.Source, "PRIMARY", itPrimary, {"id"});
    // The key exists only in the source, so it is created as an item of the table.
    table.Item("Indexes", osDeleted, key, nullptr);
    table.Run();
    EXPECT_EQ(table.Plan.Steps(), (QStringList{"tdCreateTableItem PRIMARY"}));
}

TEST(MySQLTablePlanning, ModifiedPrimaryKeyRemakesTheKeysThatUseIt)
{
    TMySQLTablePlan table;
    table.ReferencedThrough("PRIMARY");
    TIndex* sourceKey = table.Plan.Index(*table.Source, "PRIMARY", itPrimary, {"id", "a"});
    TIndex* targetKey = table.Plan.Index(*table.Target, "PRIMARY", itPrimary, {"id"});
    // The expected order drops and remakes R's key around the index change, in one combined step.
    // The old index is then dropped before the new primary key is made.
    table.Item("Indexes", osModified, sourceKey, targetKey)->IndexModified = true;
    table.Run();
    EXPECT_EQ(table.Plan.Steps(), (QStringList{"tdDropRefFK fk_r + tdCreateRefFK fk_r", "tdDropIndex PRIMARY",
                                               "tdCreateTablePK PRIMARY"}));
}

TEST(MySQLTablePlanning, ModifiedPrimaryKeyRemakesTheSpatialIndexesOfItsTable)
{
    TMySQLTablePlan table;
    TIndex* sourceKey = table.Plan.Index(*table.Source, "PRIMARY", itPrimary, {"id", "a"});
    TIndex* targetKey = table.Plan.Index(*table.Target, "PRIMARY", itPrimary, {"id"});
    // Only the target has the spatial index "geo", yet the plan still drops and remakes it before
    // the primary key changes.
    table.Plan.Index(*table.Target, "geo", itSpatial, {"a"});
    table.Item("Indexes", osModified, sourceKey, targetKey)->IndexModified = true;
    table.Run();
    EXPECT_EQ(table.Plan.Steps(), (QStringList{"tdDropSpatialIndex geo + tdCreateTableItem geo", "tdDropIndex PRIMARY",
                                               "tdCreateTablePK PRIMARY"}));
}

TEST(MySQLTablePlanning, ModifiedUniqueConstraintRemakesTheKeysThatUseItThenItself)
{
    TMySQLTablePlan table;
    table.ReferencedThrough("uq");
    // Makes a column-less constraint "uq" on `On`. Each side gets its own constraint, and R's key
    // uses it by name.
    const auto constraint = [](TMySQLTable& On) {
        auto made = std::make_unique<TMySQLConstraint>();
        made->ConstraintName = QStringLiteral("uq");
        made->InTable = &On;
        TMySQLConstraint* kept = made.get();
        On.Constraints()->Add(std::move(made));
        return kept;
    };
    TCompareResult* item = table.Item("Constraints", osModified, constraint(*table.Source), constraint(*table.Target));
    item->ConstraintModified = true;
    table.Run();
    EXPECT_EQ(table.Plan.Steps(), (QStringList{"tdDropRefFK fk_r + tdCreateRefFK fk_r", "tdDropConstraint uq",
                                               "tdCreateTableItem uq"}));
}

TEST(MySQLTablePlanning, RemovedIndexDropsTheKeysThatUseItWithoutMakingThemAgain)
{
    TMySQLTablePlan table;
    table.ReferencedThrough("ix");
    TIndex* index = table.Plan.Index(*table.Target, "ix", itIndex, {"a"});
    // Only the target has "ix", so it is dropped. R's key that used it is dropped after it and is
    // not made again.
    table.Item("Indexes", osAdded, nullptr, index);
    table.Run();
    EXPECT_EQ(table.Plan.Steps(), (QStringList{"tdDropIndex ix", "tdDropRefFK fk_r"}));
}

TEST(MySQLTablePlanning, KeyWhoseReferencedTableIsNotBoundReferencesNothing)
{
    TMySQLTablePlan table;
    TMySQLTable* targetR = table.Plan.Table(table.Plan.Run.Target(), "R", 202, {"id"});
    // With `RefTable` cleared, the key no longer counts as a user of T's index, so only the index
    // is dropped.
    table.Plan.Key(*targetR, "fk_r", *table.Target, "ix")->RefTable = nullptr;
    TIndex* index = table.Plan.Index(*table.Target, "ix", itIndex, {"a"});
    table.Item("Indexes", osAdded, nullptr, index);
    table.Run();
    EXPECT_EQ(table.Plan.Steps(), (QStringList{"tdDropIndex ix"}));
}

// ---------------------------------------------------------------------------
// Full-text indexes

TEST(MySQLTablePlanning, ChangedFullTextIndexWithoutSubResultsIsAltered)
{
    TMySQLTablePlan table;
    TMySQLFullTextIndex* source = table.FullText(*table.Source, "ft", {"a"});
    TMySQLFullTextIndex* target = table.FullText(*table.Target, "ft", {"a"});
    // A plain modified result, with no sub-property flag, is planned as a single alter.
    table.Item("Full Text", osModified, source, target);
    table.Run();
    EXPECT_EQ(table.Plan.Steps(), (QStringList{Named("tdAlterFullTextIndex", source)}));
}

TEST(MySQLTablePlanning, ChangedFullTextIndexWithSameColumnsIsDroppedAndMadeAgain)
{
    TMySQLTablePlan table;
    TMySQLFullTextIndex* source = table.FullText(*table.Source, "ft", {"a"});
    TMySQLFullTextIndex* target = table.FullText(*table.Target, "ft", {"a"});
    TCompareResult* item = table.Item("Full Text", osModified, source, target);
    // With the flag set and its only column sub-result the same, the index is dropped and made
    // again as two separate steps.
    item->SubPropertyModified = true;
    table.Plan.Run.SubResult(*item, "Columns", osSame, source->FullTextColumns()->ItemAs<TBasicObject>(0),
                             target->FullTextColumns()->ItemAs<TBasicObject>(0));
    table.Run();
    EXPECT_EQ(table.Plan.Steps(),
              (QStringList{Named("tdDropFullTextIndex", target), Named("tdCreateFullTextIndex", source)}));
}

// One full-text column difference: `Title` names the case, and `Status` is the column sub-result's
// status.
struct TFullTextColumnCase {
    const char* Title;
    TObjectStatus Status;
};

void PrintTo(const TFullTextColumnCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class MySQLFullTextColumnTest : public ::testing::TestWithParam<TFullTextColumnCase> {};

// The source index has columns a and b, the target a and c. The second column, at list position 1,
// carries the case's status. For every status the plan is one combined drop and re-create.
TEST_P(MySQLFullTextColumnTest, RemakesTheWholeIndexFromTheSource)
{
    TMySQLTablePlan table;
    TMySQLFullTextIndex* source = table.FullText(*table.Source, "ft", {"a", "b"});
    TMySQLFullTextIndex* target = table.FullText(*table.Target, "ft", {"a", "c"});
    TCompareResult* item = table.Item("Full Text", osModified, source, target);
    item->SubPropertyModified = true;
    const TObjectStatus status = GetParam().Status;
    // An added column exists only in the target, so its source side is null. A deleted column
    // likewise has no target side.
    auto* sourceColumn = status == osAdded ? nullptr : source->FullTextColumns()->ItemAs<TBasicObject>(1);
    auto* targetColumn = status == osDeleted ? nullptr : target->FullTextColumns()->ItemAs<TBasicObject>(1);
    table.Plan.Run.SubResult(*item, "Columns", status, sourceColumn, targetColumn);
    table.Run();
    EXPECT_EQ(table.Plan.Steps(), (QStringList{Named("tdDropFullTextIndex", target) + " + " +
                                               Named("tdCreateFullTextIndex", source)}));
}

INSTANTIATE_TEST_SUITE_P(Columns, MySQLFullTextColumnTest,
                         ::testing::Values(TFullTextColumnCase{"a column only in the target", osAdded},
                                           TFullTextColumnCase{"a column only in the source", osDeleted},
                                           TFullTextColumnCase{"a changed column", osModified}));

// ---------------------------------------------------------------------------
// Look-ups in the target

struct TTargetItemCase {
    const char* Title;
    TIndexType SourceType;
    // The cases show the modes: 1 looks an index up by name, 2 finds the primary key even under
    // another name ("PRIMARY" against the target's "PK_T"), and 3 looks up a column.
    const char* SourceName;   // an index's name, or a column's in mode 3
    int Mode;
    bool IgnoreCase;
    bool Found;
};

void PrintTo(const TTargetItemCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class MySQLTargetTableHasItemTest : public ::testing::TestWithParam<TTargetItemCase> {};

TEST_P(MySQLTargetTableHasItemTest, FindsTheItemInTheTableOfTheSameName)
{
    const TTargetItemCase& c = GetParam();
    TMySQLTablePlan table;
    table.Plan.Index(*table.Target, "PK_T", itPrimary, {"id"});
    table.Plan.Index(*table.Target, "ix_a", itIndex, {"a"});
    // Decides whether "IX_A" matches the target's "ix_a".
    table.Plan.Run.Project().Options()->GetCompareOptions()->IgnoreObjectNameCase = c.IgnoreCase;
    const TBasicObject* item = nullptr;
    if (c.Mode == 3) {
        item = table.Plan.Run.Column(*table.Source, QString::fromLatin1(c.SourceName));
    } else {
        item = table.Plan.Index(*table.Source, QString::fromLatin1(c.SourceName), c.SourceType, {"a"});
    }
    EXPECT_EQ(table.Plan.Engine().TargetTableHasItem(item, c.Mode), c.Found);
    if (c.Mode != 3) {
        const TIndex* found = table.Plan.Engine().FindTargetIndex(static_cast<const TIndex*>(item), table.Source);
        // `FindTargetIndex` must return nothing for primary keys, even where `TargetTableHasItem`
        // finds one.
        EXPECT_EQ(found != nullptr, c.Found && c.SourceType != itPrimary);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, MySQLTargetTableHasItemTest,
    ::testing::Values(TTargetItemCase{"an index of the same name", itIndex, "ix_a", 1, false, true},
                      TTargetItemCase{"an index of another name", itIndex, "ix_b", 1, false, false},
                      TTargetItemCase{"a primary key of another name", itPrimary, "PRIMARY", 2, false, true},
                      TTargetItemCase{"an index named in other letter case", itIndex, "IX_A", 1, false, false},
                      TTargetItemCase{"an index named in other letter case, case ignored", itIndex, "IX_A", 1, true,
                                      true},
                      TTargetItemCase{"a column of the same name", itIndex, "a", 3, false, true},
                      TTargetItemCase{"a column of another name", itIndex, "b", 3, false, false}));

// ---------------------------------------------------------------------------
// Dependants of a column

TEST(MySQLColumnDependants, DroppedColumnDropsOnlyTheConstraintsOnIt)
{
    TMySQLTablePlan table;
    // Adds a one-column unique constraint to the target only.
    const auto unique = [&](const QString& Name, const QString& Column) {
        auto made = std::make_unique<TMySQLConstraint>();
        made->ConstraintName = Name;
        made->InTable = table.Target;
        auto entry = std::make_unique<TMySQLConstraintCol>();
        entry->SetColName(Column);
        made->Columns()->Add(std::move(entry));
        table.Target->Constraints()->Add(std::move(made));
    };
    unique("uq_a", "a");
    unique("uq_id", "id");
    // Position 1 is column "a", since T's columns are {"id", "a"}, so only "uq_a" depends on it.
    auto* column = table.Target->Columns()->ItemAs<TColumn>(1);
    table.Plan.Engine().DropColumnConstraints(column, table.Target, table.Source, true, true);
    EXPECT_EQ(table.Plan.Steps(), (QStringList{"tdDropConstraint uq_a"}));
}

struct TCheckCase {
    const char* Title;
    const char* Column;
    const char* Clause;
    bool Found;
};

void PrintTo(const TCheckCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class MySQLCheckConstraintTest : public ::testing::TestWithParam<TCheckCase> {};

// A check clause depends on the column only where the name appears in back quotes, with inner back
// quotes doubled. For example, column b`c is matched by `b``c` but not by `b`. A match drops the
// check and makes it again from the target.
TEST_P(MySQLCheckConstraintTest, CheckNamingTheColumnInBackQuotesIsMadeAgain)
{
    const TCheckCase& c = GetParam();
    TMySQLTablePlan table;
    TColumn* column = table.Plan.Run.Column(*table.Target, QString::fromUtf8(c.Column));
    auto check = std::make_unique<TMySQLConstraint>();
    check->ConstraintName = QStringLiteral("chk");
    check->CheckClause = QString::fromUtf8(c.Clause);
    table.Target->CheckConstraints()->Add(std::move(check));
    table.Plan.Engine().DropColumnConstraints(column, table.Target, table.Source, false, true);
    EXPECT_EQ(table.Plan.Steps(),
              c.Found ? QStringList{"tdDropConstraint chk + tdCreateTableItem chk from target"} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Clauses, MySQLCheckConstraintTest,
    ::testing::Values(TCheckCase{"the name quoted", "b", "(`b` > 0)", true},
                      TCheckCase{"the name bare", "b", "(b > 0)", false},
                      TCheckCase{"another name that ends alike", "b", "(`ab` > 0)", false},
                      TCheckCase{"a name with a back quote, doubled", "b`c", "(`b``c` > 0)", true},
                      TCheckCase{"a name with a back quote, only its start quoted", "b`c", "(`b` > 0)", false}));

TEST(MySQLColumnDependants, DroppedColumnDropsItsIndexes)
{
    TMySQLTablePlan table;
    table.Plan.Index(*table.Target, "ix_a", itIndex, {"a"});
    table.Plan.Index(*table.Target, "ix_id", itIndex, {"id"});
    // Position 1 is column "a". Only "ix_a" covers it, so "ix_id" stays.
    auto* column = table.Target->Columns()->ItemAs<TColumn>(1);
    table.Plan.Engine().DropColumnDependants(column, nullptr, nullptr, table.Target, false, true, false, false, true,
                                             false, false, false);
    EXPECT_EQ(table.Plan.Steps(), (QStringList{"tdDropIndex ix_a"}));
}

TEST(MySQLColumnDependants, AlteredColumnRemakesTheSourceIndexesOnIt)
{
    TMySQLTablePlan table;
    table.Plan.Index(*table.Source, "ix_a", itIndex, {"a"});
    table.Plan.Index(*table.Target, "ix_a", itIndex, {"a"});
    // This index exists only in the source and covers "a", so it is created. The shared "ix_a" is
    // dropped and made again.
    table.Plan.Index(*table.Source, "ix_new", itIndex, {"a", "id"});
    auto* column = table.Target->Columns()->ItemAs<TColumn>(1);
    table.Plan.Engine().DropColumnDependants(column, nullptr, nullptr, table.Target, false, false, true, false, true,
                                             false, false, false);
    EXPECT_EQ(table.Plan.Steps(),
              (QStringList{"tdDropIndex ix_a + tdCreateTableItem ix_a", "tdCreateTableItem ix_new"}));
}

// ---------------------------------------------------------------------------
// The copy of a rebuilt table's rows

TEST(MySQLTableRebuild, TheOldTableKeepsItsKeysUntilTheCopyIsDone)
{
    // A failed copy stops the script before the old table is dropped: the
    // table must still have its primary key and indexes then. Keys of
    // other tables that reference it are dropped, as the drop needs.
    TMySQLTablePlan table;
    // The collation difference forces a rebuild of T.
    table.Source->BaseCollation = QStringLiteral("utf8mb4_bin");
    for (TMySQLTable* side : {table.Source, table.Target}) {
        table.Plan.Index(*side, "PRIMARY", itPrimary, {"id"});
        table.Plan.Index(*side, "ix_a", itIndex, {"a"});
    }
    table.ReferencedThrough(QStringLiteral("PRIMARY"));
    table.Run();
    ASSERT_TRUE(table.ReCreate);
    const QStringList steps = table.Plan.Steps();
    EXPECT_TRUE(steps.contains(QStringLiteral("tdRecreateTable T"))) << steps.join(u'|').toStdString();
    // Neither primary-key nor index drops may appear, so the old table is still intact if the copy
    // fails.
    EXPECT_FALSE(steps.join(u'|').contains(QStringLiteral("tdDropIndex"))) << steps.join(u'|').toStdString();
    EXPECT_FALSE(steps.join(u'|').contains(QStringLiteral("tdDropPK"))) << steps.join(u'|').toStdString();
    // R's key "fk_r" must appear somewhere in the plan, because it references T.
    EXPECT_TRUE(steps.join(u'|').contains(QStringLiteral("fk_r"))) << steps.join(u'|').toStdString();
}

TEST(MySQLTableRebuild, NewNotNullColumnsAreFilledByTypeOrLeftOut)
{
    TMySQLTablePlan table;
    table.Source->BaseCollation = QStringLiteral("utf8mb4_bin");
    TColumn* en = table.Plan.Run.TypedColumn(*table.Source, "e enum");
    TColumn* number = table.Plan.Run.TypedColumn(*table.Source, "n int");
    for (TBaseTable* side : {static_cast<TBaseTable*>(table.Source), static_cast<TBaseTable*>(table.Target)}) {
        for (int c = 0; c < side->Columns()->Count(); ++c) {
            auto* column = side->Columns()->ItemAs<TColumn>(c);
            // Each column's base type is set to its full data type on both sides, so the rebuild
            // decides fills from types such as "enum" and "int".
            column->BaseType = column->DataType;
        }
    }
    table.Run();
    ASSERT_TRUE(table.ReCreate);
    // The enum column gets no fill and is left out of the copy. The int column is kept and filled
    // with "0".
    EXPECT_FALSE(en->Keep);
    EXPECT_TRUE(en->TargetName.isEmpty());
    EXPECT_TRUE(number->Keep);
    EXPECT_EQ(number->TargetName, QStringLiteral("0"));
    // Position 1 is the shared column "a". It is copied from the old table under its back-quoted
    // name.
    auto* kept = table.Source->Columns()->ItemAs<TColumn>(1);
    EXPECT_TRUE(kept->Keep);
    EXPECT_EQ(kept->TargetName, QStringLiteral("`a`"));
}

} // namespace

}  // namespace mysql_table_planning_test
