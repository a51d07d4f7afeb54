/*
 * Tests how the engine plans a modified table and decides between altering it in place and
 * recreating it. TTablePlan builds table T on each side from short column specs. It rebuilds the
 * compare's result groups: a positional Columns group, then a by-name one when names or counts
 * differ. It then runs ScriptModifiedTable, and the tests read back the steps and alerts the
 * fixture recorded. Parameterised suites cover the AllowAutoMap, ForceAlterColumn and
 * PreserveColumnOrder options, single-column recreate tests, complete column changes and the hooks
 * for table items such as triggers and keys. A last suite checks that planning leaves the compare
 * results as they were and repeats its plan.
 */
#include "script/engine/make_script_engine.h"

#include "core/qstring_printer.h"
#include "engine_test_support.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/permission.h"
#include "model/trigger.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"

#include <gtest/gtest.h>

#include <memory>

namespace table_planning_test {

namespace {

// The properties the comparison would find different between two columns.
QString Differences(const TColumn& Source, const TColumn& Target)
{
    // Builds a list of the differing property names, each followed by a comma. For example, int
    // column B against int column C gives "ColName,". An empty result means the columns compare
    // equal, and Add turns that into osSame.
    QString fields;
    const auto differs = [&](bool Differ, const char* Name) {
        if (Differ) {
            fields += QLatin1String(Name) + QLatin1Char(',');
        }
    };
    differs(Source.ColName() != Target.ColName(), "ColName");
    differs(Source.DataType != Target.DataType, "DataType");
    differs(Source.RawSize() != Target.RawSize(), "RawSize");
    differs(Source.Precision != Target.Precision, "Precision");
    differs(Source.Scale != Target.Scale, "Scale");
    differs(Source.Nullable != Target.Nullable, "Nullable");
    differs(Source.DefaultValue != Target.DefaultValue, "DefaultValue");
    differs(Source.Identity != Target.Identity, "Identity");
    differs(Source.Computed != Target.Computed, "Computed");
    return fields;
}

// A table on both sides with the comparison's result made as the compare
// engine makes it: its columns paired by position, then by name when some
// name or the column count differs, and any further groups after them.
class TTablePlan {
public:
    // The table is always T, with ID 101 in the source and 201 in the target. Specs become columns
    // in list order, so a spec's position is its column position. The table result is osModified
    // with ColumnModified set.
    TTablePlan(const QStringList& NewSpecs, const QStringList& OldSpecs)
    {
        Source = Run.Table(Run.Source(), "T", 101);
        Target = Run.Table(Run.Target(), "T", 201);
        for (const QString& spec : NewSpecs) {
            Run.TypedColumn(*Source, spec);
        }
        for (const QString& spec : OldSpecs) {
            Run.TypedColumn(*Target, spec);
        }
        Table = Run.Result(osModified, Source, Target);
        Table->ColumnModified = true;
    }

    // Appends an empty group to the table result's properties. The list takes ownership, so the
    // returned pointer stays valid as long as the plan does. ColNamesList flags the by-name column
    // group.
    TCompareResultGroup* Group(const QString& Name, bool ColNamesList = false)
    {
        auto group = std::make_unique<TCompareResultGroup>();
        group->ObjectType = Name;
        group->ColNamesList = ColNamesList;
        TCompareResultGroup* made = group.get();
        Table->Properties()->Add(std::move(group));
        return made;
    }

    // Pairs two columns, either of which may be null, under the table result. When both sides are
    // present, the status comes from Differences. A source-only column is osDeleted (to create)
    // and a target-only one is osAdded (to drop).
    TCompareResult* Add(TCompareResultGroup* Group, TColumn* SourceColumn, TColumn* TargetColumn)
    {
        auto result = std::make_unique<TCompareResult>();
        result->SetSource(SourceColumn);
        result->SetTarget(TargetColumn);
        result->FResultParent = Table;
        if (SourceColumn && TargetColumn) {
            result->ModFieldsList = Differences(*SourceColumn, *TargetColumn);
            result->Status = result->ModFieldsList.isEmpty() ? osSame : osModified;
        } else {
            result->Status = SourceColumn ? osDeleted : osAdded;
        }
        TCompareResult* made = result.get();
        Group->Results()->Add(std::move(result));
        return made;
    }

    // Always adds both Columns groups but fills the by-name one only when needed. For example,
    // source a,b,x against target a,b gives three positional pairs, the last being (x, null). The
    // counts differ, so the by-name group gets a-a, b-b and x-null, and no target-only rows.
    void CompareColumns()
    {
        TCompareResultGroup* order = Group(QStringLiteral("Columns"));
        TCompareResultGroup* names = Group(QStringLiteral("Columns"), true);
        const int sources = Source->Columns()->Count();
        const int targets = Target->Columns()->Count();
        // Unequal counts alone are enough to fill the by-name group.
        bool namesDiffer = sources != targets;
        for (int k = 0; k < std::max(sources, targets); ++k) {
            auto* source = k < sources ? Source->Columns()->ItemAs<TColumn>(k) : nullptr;
            auto* target = k < targets ? Target->Columns()->ItemAs<TColumn>(k) : nullptr;
            Add(order, source, target);
            // A missing side or a name mismatch at any position also fills the by-name group.
            namesDiffer = namesDiffer || !source || !target || source->ColName() != target->ColName();
        }
        if (!namesDiffer) {
            return;
        }
        for (int s = 0; s < sources; ++s) {
            auto* source = Source->Columns()->ItemAs<TColumn>(s);
            // A source column with no target column of that name is paired with null.
            Add(names, source, static_cast<TColumn*>(Target->GetAColumn(source->ColName(), false)));
        }
        for (int t = 0; t < targets; ++t) {
            auto* target = Target->Columns()->ItemAs<TColumn>(t);
            // Target columns with no namesake in the source come last, as target-only rows.
            if (!Source->GetAColumn(target->ColName(), false)) {
                Add(names, nullptr, target);
            }
        }
    }

    // Compares the columns with a group after them, as usual.
    void Compare()
    {
        CompareColumns();
        // This group stays empty; it only follows the columns.
        Group(QStringLiteral("Indexes"));
    }

    bool Plan(bool CheckOnly = false)
    {
        // ReCreate is cleared first, so a second Plan starts exactly as the first did. The engine
        // reads and may set it through the reference.
        ReCreate = false;
        return Run.Engine().ScriptModifiedTable(Table, ReCreate, CheckOnly);
    }

    // Options live on the project; tests set them before Compare and Plan.
    TScriptOptions& ScriptOptions() { return *Run.Project().Options()->GetScriptOptions(); }
    TBaseTableOptions& TableOptions() { return *Run.Project().Options()->GetTableOptions(); }

    // Each plan owns its own fixture, so no state carries over between tests.
    TEngineFixture Run;
    TBaseTable* Source = nullptr;
    TBaseTable* Target = nullptr;
    TCompareResult* Table = nullptr;
    // Holds the recreate verdict from the last Plan.
    bool ReCreate = false;
};

// The warning expected whenever T is rebuilt; several rows below list it among their alerts.
const QString RecreateWarning = QStringLiteral("esWarning : The Target Table dbo.T will be recreated and any data is "
                                               "copied to the new table");

// ---------------------------------------------------------------------------
// Column changes

enum TOption { NoOption, AllowAutoMap, ForceAlterColumn, PreserveColOrder };

// One row of the column table: each side's specs, the one option switched on, and the expected
// verdict, steps and alerts in recorded order.
struct TColumnPlanCase {
    const char* Title;
    QStringList NewSpecs;
    QStringList OldSpecs;
    TOption Option;
    bool ReCreate;
    QStringList Steps;
    QStringList Alerts;
};

// Lets gtest print the case's title rather than its bytes when a check fails.
void PrintTo(const TColumnPlanCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class ProcessColumnsTest : public ::testing::TestWithParam<TColumnPlanCase> {};

TEST_P(ProcessColumnsTest, AltersInPlaceOrRecreates)
{
    const TColumnPlanCase& c = GetParam();
    TTablePlan plan(c.NewSpecs, c.OldSpecs);
    // Each option takes its value from the case, so at most one of the three is on.
    plan.ScriptOptions().AllowAutoMap = c.Option == AllowAutoMap;
    plan.ScriptOptions().ForceAlterColumn = c.Option == ForceAlterColumn;
    plan.TableOptions().PreserveColumnOrder = c.Option == PreserveColOrder;
    plan.Compare();
    // Set on the engine after Compare and before Plan; this suite lists only int, varchar and
    // decimal.
    plan.Run.Engine().CompatibleTypes = {"int", "varchar", "decimal"};
    plan.Plan();
    EXPECT_EQ(plan.ReCreate, c.ReCreate);
    EXPECT_EQ(plan.Run.Steps(), c.Steps);
    EXPECT_EQ(plan.Run.Alerts(), c.Alerts);
}

// A new nullable column is altered in, while a new NOT NULL column without a default recreates
// unless alters are forced. PreserveColumnOrder turns even the nullable case into a recreate. With
// auto-mapping, source C meets target B of the same type, so C is altered (renamed) rather than B
// dropped and C created. Without auto-mapping, B is dropped and C created. Lowering decimal 10,4
// to 8,2 still alters, but raises one fatal alert each for precision and for scale.
INSTANTIATE_TEST_SUITE_P(
    Tables, ProcessColumnsTest,
    ::testing::Values(
        TColumnPlanCase{"a new nullable column",
                        {"a int", "b int", "x int null"},
                        {"a int", "b int"},
                        NoOption,
                        false,
                        {"tdCreateColumn x", "tdUpdateTableCreates dbo.T"},
                        {}},
        TColumnPlanCase{"a new NOT NULL column without default",
                        {"a int", "x int"},
                        {"a int"},
                        NoOption,
                        true,
                        {"tdRecreateTable dbo.T"},
                        {RecreateWarning}},
        TColumnPlanCase{"a new NOT NULL column altered in when forced",
                        {"a int", "x int"},
                        {"a int"},
                        ForceAlterColumn,
                        false,
                        {"tdCreateColumn x", "tdUpdateTableCreates dbo.T"},
                        {}},
        TColumnPlanCase{"a new column with the column order preserved",
                        {"a int", "x int null"},
                        {"a int"},
                        PreserveColOrder,
                        true,
                        {"tdRecreateTable dbo.T"},
                        {RecreateWarning}},
        TColumnPlanCase{"every column dropped",
                        {"x int null"},
                        {"a varchar", "b varchar"},
                        NoOption,
                        true,
                        {"tdRecreateTable dbo.T"},
                        {"esBad : All columns in Target Table dbo.T are to be dropped or modified.", RecreateWarning,
                         "esBad Change of Name: Recreating dbo.T, \"x\" data type does not match aligned target "
                         "column type or size and target data cannot be transferred. [drop]",
                         "esBad Change of Name: Recreating dbo.T, DROPPING COLUMN \"a\" and data may be lost. [drop]",
                         "esBad Change of Name: Recreating dbo.T, DROPPING COLUMN \"b\" and data may be lost. "
                         "[drop]"}},
        TColumnPlanCase{"a renamed column mapped automatically",
                        {"a int", "C varchar", "d int"},
                        {"a int", "B varchar", "d int"},
                        AllowAutoMap,
                        false,
                        {"tdAlterColumn C", "tdUpdateTableCreates dbo.T"},
                        {"esWarning : Column C in dbo.T was automatically mapped to B and will be renamed"}},
        TColumnPlanCase{"a renamed column without automatic mapping",
                        {"a int", "C varchar null", "d int"},
                        {"a int", "B varchar null", "d int"},
                        NoOption,
                        false,
                        {"tdDropColumn B from target", "tdUpdateTableDrops dbo.T", "tdCreateColumn C",
                         "tdUpdateTableCreates dbo.T"},
                        {}},
        TColumnPlanCase{"a dropped column followed by an added one",
                        {"a int", "z int", "C varchar null"},
                        {"a int", "B varchar null", "z int"},
                        AllowAutoMap,
                        false,
                        {"tdAlterColumn C", "tdUpdateTableCreates dbo.T"},
                        {"esWarning : Column C in dbo.T was automatically mapped to B and will be renamed"}},
        TColumnPlanCase{"lower precision and scale",
                        {"a decimal 8,2"},
                        {"a decimal 10,4"},
                        NoOption,
                        false,
                        {"tdAlterColumn a", "tdUpdateTableCreates dbo.T"},
                        {"esFatal Change of size : Altering dbo.T changes precision for column \"a\". Data may be "
                         "lost and/or the script may fail.",
                         "esFatal Change of size : Altering dbo.T changes scale for column \"a\". Data may be lost "
                         "and/or the script may fail."}}));

TEST(ProcessColumnsTest, AnAutomaticRenameMarksBothColumnsAndTables)
{
    TTablePlan plan({"a int", "C varchar"}, {"a int", "B varchar"});
    plan.ScriptOptions().AllowAutoMap = true;
    plan.Compare();
    plan.Plan();
    // Position 1 on each side holds the renamed pair, C in the source and B in the target.
    auto* renamed = plan.Source->Columns()->ItemAs<TColumn>(1);
    auto* old = plan.Target->Columns()->ItemAs<TColumn>(1);
    // An automatic rename marks both columns, points each one's ReverseName at the other's name,
    // and marks both tables.
    EXPECT_TRUE(renamed->IsSchemaMapped && old->IsSchemaMapped);
    EXPECT_EQ(renamed->ReverseName, QStringLiteral("B"));
    EXPECT_EQ(old->ReverseName, QStringLiteral("C"));
    EXPECT_TRUE(plan.Source->IsSchemaMapped && plan.Target->IsSchemaMapped);
}

TEST(ProcessColumnsTest, ARenameOntoANameUsedOnBothSidesAsksForARecreate)
{
    // Each name, B and C, is used on both sides at swapped positions, so renaming C onto B would
    // collide with the existing B.
    TTablePlan plan({"C varchar", "B varchar"}, {"B varchar", "C varchar"});
    plan.ScriptOptions().AllowAutoMap = true;
    TCompareResultGroup* names = plan.Group(QStringLiteral("Columns"), true);
    auto* sourceC = plan.Source->Columns()->ItemAs<TColumn>(0);
    auto* targetB = plan.Target->Columns()->ItemAs<TColumn>(0);
    // The by-name group pairs source C with target C, the second target column.
    plan.Add(names, sourceC, plan.Target->Columns()->ItemAs<TColumn>(1));
    // The candidate rename is kept outside the groups and proposes that source C is the old B.
    TCompareResult rename;
    rename.SetSource(sourceC);
    rename.SetTarget(targetB);
    rename.ModFieldsList = QStringLiteral("ColName,");
    TTestEngine& engine = plan.Run.Engine();
    // Cleared first, so the check below shows that AutoMapColumn itself asked for the recreate.
    engine.WantReCreate = false;
    EXPECT_FALSE(engine.AutoMapColumn(&rename, names, false));
    EXPECT_TRUE(engine.WantReCreate);
    EXPECT_TRUE(sourceC->IsRecreate);
    // The refused mapping leaves the column flagged for a recreate rather than mapped.
    EXPECT_FALSE(sourceC->IsSchemaMapped);
}

// A column change alone: the alter steps, with the column's dependants (its
// foreign key dropped and created again) unless only its default changes.
struct TAlterCase {
    const char* Title;
    QString NewSpec;
    QStringList Steps;
};

void PrintTo(const TAlterCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class ColumnAlterTest : public ::testing::TestWithParam<TAlterCase> {};

TEST_P(ColumnAlterTest, TheDependantsGoOnlyWithAChangeBeyondTheDefault)
{
    TTablePlan plan({GetParam().NewSpec}, {"id int"});
    // R exists on both sides with an id column, and T gets a foreign key FK_T_R to its own side's
    // R.
    TBaseTable* other = plan.Run.Table(plan.Run.Target(), "R", 202, {"id"});
    TBaseTable* sourceOther = plan.Run.Table(plan.Run.Source(), "R", 102, {"id"});
    plan.Run.ForeignKey(*plan.Target, "FK_T_R", *other);
    plan.Run.ForeignKey(*plan.Source, "FK_T_R", *sourceOther);
    plan.Compare();
    plan.Plan();
    // Neither change forces a rebuild. The steps show the key dropped and created again around the
    // alter, recorded as one entry.
    EXPECT_FALSE(plan.ReCreate);
    EXPECT_EQ(plan.Run.Steps(), GetParam().Steps);
}

// "id int default" against "id int" differs only in DefaultValue, so the key stays. "id bigint"
// differs in DataType, so the key is rebuilt.
INSTANTIATE_TEST_SUITE_P(
    Changes, ColumnAlterTest,
    ::testing::Values(TAlterCase{"a new default", "id int default",
                                 {"tdAlterColumn id", "tdUpdateTableCreates dbo.T"}},
                      TAlterCase{"a wider type", "id bigint",
                                 {"tdDropRefFK FK_T_R + tdCreateRefFK FK_T_R", "tdAlterColumn id",
                                  "tdUpdateTableCreates dbo.T"}}));

// ---------------------------------------------------------------------------
// The table

TEST(ScriptModifiedTableTest, ARecreateAskedForByTheCallerHappensAtOnce)
{
    // The columns are identical, so only the caller's request can cause the recreate.
    TTablePlan plan({"a int"}, {"a int"});
    plan.Compare();
    // Set after Compare and passed straight to the engine rather than through Plan, which would
    // clear it.
    plan.ReCreate = true;
    EXPECT_TRUE(plan.Run.Engine().ScriptModifiedTable(plan.Table, plan.ReCreate, false));
    EXPECT_EQ(plan.Run.Steps(), (QStringList{"tdRecreateTable dbo.T"}));
}

TEST(ScriptModifiedTableTest, APreservedColumnOrderDiscardsTheStepsPlannedBeforeIt)
{
    // Same columns in swapped order, so only PreserveColumnOrder makes the order matter.
    TTablePlan plan({"b int null", "a int"}, {"a int", "b int null"});
    plan.TableOptions().PreserveColumnOrder = true;
    auto trigger = std::make_unique<TTrigger>();
    trigger->SetName(QStringLiteral("TR"));
    TTrigger* made = trigger.get();
    plan.Source->Triggers()->Add(std::move(trigger));
    // Add with no columns gives osAdded, so the trigger is set as the source afterwards and the
    // status is set to osDeleted next.
    plan.Add(plan.Group(QStringLiteral("Triggers")), nullptr, nullptr)->SetSource(made);
    // The Triggers group is group 0 because it was added before Compare. osDeleted makes it a
    // trigger to create, and its step must not outlast the recreate.
    plan.Table->Properties()->ItemAs<TCompareResultGroup>(0)->Result(0)->Status = osDeleted;
    plan.Compare();
    EXPECT_TRUE(plan.Plan());
    EXPECT_TRUE(plan.ReCreate);
    // The plan returns true, and the recreate is the only step left.
    EXPECT_EQ(plan.Run.Steps(), (QStringList{"tdRecreateTable dbo.T"}));
}

// Where the two column groups stand among the table's groups makes no
// difference to the column steps.
class ColumnGroupsPlaceTest : public ::testing::TestWithParam<bool> {};

TEST_P(ColumnGroupsPlaceTest, TheColumnStepsArePlannedWhereverTheGroupsStand)
{
    TTablePlan plan({"a int", "x int null"}, {"a int"});
    const bool columnsLast = GetParam();
    // When true, an empty Indexes group comes before both Columns groups; when false, it follows
    // them as usual.
    if (columnsLast) {
        plan.Group(QStringLiteral("Indexes"));
        plan.CompareColumns();
    } else {
        plan.Compare();
    }
    plan.Plan();
    EXPECT_EQ(plan.Run.Steps(), (QStringList{"tdCreateColumn x", "tdUpdateTableCreates dbo.T"}));
}

INSTANTIATE_TEST_SUITE_P(FirstOrLast, ColumnGroupsPlaceTest, ::testing::Bool());

// ---------------------------------------------------------------------------
// The compare results stay as the comparison left them

QStringList Snapshot(const TCompareResult& Table)
{
    // Flattens every group and result into text. For a group it records type, by-name flag,
    // difference total and result count. For a result it records both display names, status,
    // mapped flag and changed fields. Two snapshots are equal only when none of these changed.
    QStringList rows;
    for (int g = 0; g < Table.Properties()->Count(); ++g) {
        auto* group = Table.Properties()->ItemAs<TCompareResultGroup>(g);
        rows << QStringLiteral("group %1 %2 %3 %4")
                    .arg(group->ObjectType)
                    .arg(static_cast<int>(group->ColNamesList))
                    .arg(group->TotalDifferent())
                    .arg(group->Results()->Count());
        for (int r = 0; r < group->Results()->Count(); ++r) {
            const TCompareResult* result = group->Result(r);
            rows << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(result->Source() ? result->Source()->DisplayName() : QString())
                        .arg(result->Target() ? result->Target()->DisplayName() : QString())
                        .arg(static_cast<int>(result->Status))
                        .arg(static_cast<int>(result->FIsMapped))
                        .arg(result->ModFieldsList);
        }
    }
    return rows;
}

// Specs of each side and whether auto-mapping is on; the expected outcome is just that nothing
// changes.
struct TUntouchedCase {
    const char* Title;
    QStringList NewSpecs;
    QStringList OldSpecs;
    bool AllowAutoMap;
};

void PrintTo(const TUntouchedCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class PlanningLeavesResultsTest : public ::testing::TestWithParam<std::tuple<TUntouchedCase, bool>> {};

TEST_P(PlanningLeavesResultsTest, StatusMappingAndFieldsStayAsCompared)
{
    // checkOnly comes from the Bool half of the Combine, so every case runs once with it off and
    // once with it on.
    const auto& [c, checkOnly] = GetParam();
    TTablePlan plan(c.NewSpecs, c.OldSpecs);
    plan.ScriptOptions().AllowAutoMap = c.AllowAutoMap;
    plan.Compare();
    // Totals are computed before the snapshot, so it holds what the compare would give.
    for (int g = 0; g < plan.Table->Properties()->Count(); ++g) {
        plan.Table->Properties()->ItemAs<TCompareResultGroup>(g)->CalcTotals();
    }
    const QStringList before = Snapshot(*plan.Table);
    plan.Plan(checkOnly);
    EXPECT_EQ(Snapshot(*plan.Table), before);
    // A second planning finds what the first found.
    const QStringList steps = plan.Run.Steps();
    const bool recreate = plan.ReCreate;
    plan.Plan(checkOnly);
    // Plan clears ReCreate itself, so the second call starts from the same state as the first.
    EXPECT_EQ(plan.ReCreate, recreate);
    EXPECT_EQ(plan.Run.Steps(), steps);
}

// The first four cases plan alters with and without mapping; the last, a new NOT NULL column
// without a default, plans a recreate.
INSTANTIATE_TEST_SUITE_P(
    Tables, PlanningLeavesResultsTest,
    ::testing::Combine(
        ::testing::Values(TUntouchedCase{"a computed column changed",
                                         {"a int", "c int computed null"},
                                         {"a int", "c int null"},
                                         false},
                          TUntouchedCase{"a rename not mapped",
                                         {"a int", "C varchar null"},
                                         {"a int", "B varchar null"},
                                         false},
                          TUntouchedCase{"a rename mapped",
                                         {"a int", "C varchar null"},
                                         {"a int", "B varchar null"},
                                         true},
                          TUntouchedCase{"a dropped column followed by an added one",
                                         {"a int", "z int", "C varchar null"},
                                         {"a int", "B varchar null", "z int"},
                                         true},
                          TUntouchedCase{"a recreate", {"a int", "x int"}, {"a int"}, false}),
        ::testing::Bool()));

} // namespace

namespace {

// The columns of a change: a description of the source (new) and the
// target (old) column, either empty for none; "base:X" sets the base type.
TColumn* MadeColumn(TEngineFixture& Run, TBaseSchema& Schema, int ID, const QString& Spec)
{
    // An empty spec yields null, so a case can leave out one side.
    if (Spec.isEmpty()) {
        return nullptr;
    }
    // Each side's column gets its own table T, with the ID the caller gives.
    TBaseTable* table = Run.Table(Schema, "T", ID);
    QStringList words = Spec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString baseType;
    for (const QString& word : words) {
        if (word.startsWith(QLatin1String("base:"))) {
            // Drops the five characters of "base:". For example, "a int null base:timestamp" gives
            // base type timestamp and column spec "a int null".
            baseType = word.mid(5);
        }
    }
    // The base word is removed, so TypedColumn sees only the column spec.
    words.removeIf([](const QString& Word) { return Word.startsWith(QLatin1String("base:")); });
    TColumn* column = Run.TypedColumn(*table, words.join(QLatin1Char(' ')));
    // BaseType is set even when no base word was given, and is then empty.
    column->BaseType = baseType;
    return column;
}

// ---------------------------------------------------------------------------
// Whether one column change needs the table rebuilt

enum TRecreateOption { NoRecreateOption, ForceAlter, PreserveOrder, KeepIdentitySettings };

// A single column change for Table_RecreateTest. ModFields is given directly rather than computed,
// and Status follows the side rule: osDeleted for a source-only column, osAdded for a target-only
// one.
struct TRecreateTestCase {
    const char* Title;
    QString NewSpec;
    QString OldSpec;
    TObjectStatus Status;
    QString ModFields;
    TRecreateOption Option;
    bool Recreate;
    QStringList Alerts;
};

void PrintTo(const TRecreateTestCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class TableRecreateTestTest : public ::testing::TestWithParam<TRecreateTestCase> {};

TEST_P(TableRecreateTestTest, AsksForARebuildOnlyWhereAnAlterCannotDo)
{
    const TRecreateTestCase& c = GetParam();
    TEngineFixture run;
    // IgnoreIdentitySettings is on for every option except KeepIdentitySettings.
    run.Project().Options()->GetScriptOptions()->ForceAlterColumn = c.Option == ForceAlter;
    run.Project().Options()->GetTableOptions()->PreserveColumnOrder = c.Option == PreserveOrder;
    run.Project().Options()->GetTableOptions()->IgnoreIdentitySettings = c.Option != KeepIdentitySettings;
    TCompareResult change;
    change.SetSource(MadeColumn(run, run.Source(), 101, c.NewSpec));
    change.SetTarget(MadeColumn(run, run.Target(), 201, c.OldSpec));
    change.Status = c.Status;
    change.ModFieldsList = c.ModFields;
    // The sides always get different identity settings, "1, 1" against "1, 2". The last two rows
    // show the result then depends on whether those settings are kept or ignored.
    if (auto* source = dynamic_cast<TColumn*>(change.Source())) {
        source->IdentitySettings = QStringLiteral("1, 1");
    }
    if (auto* target = dynamic_cast<TColumn*>(change.Target())) {
        target->IdentitySettings = QStringLiteral("1, 2");
    }
    // The comma-bounded type list is passed in each call. In the rows, varchar from text
    // recreates, while varchar from char alters.
    EXPECT_EQ(run.Engine().Table_RecreateTest(&change, QStringLiteral(",text,ntext,"), false), c.Recreate);
    EXPECT_EQ(run.Alerts(), c.Alerts);
}

// Raised when a column becomes NOT NULL and a default covers the nulls already there.
const QString NowNotNull = QStringLiteral("esWarning : Column a in dbo.T is now Not Null forcing a Table Create.");
// Raised when a column becomes NOT NULL with no default.
const QString NullsFail = QStringLiteral("esBad : Column a in dbo.T is now Not Null requiring a Table Create. Any "
                                         "NULL values from target will fail.");

// A new NOT NULL column recreates unless it has a default, an identity, a computed value or a
// timestamp type, or alters are forced. Dropping an identity column recreates; dropping a plain
// one does not. Becoming NOT NULL recreates unless forced, with the warning when a default exists
// and the bad alert when none does. A timestamp base recreates either way.
INSTANTIATE_TEST_SUITE_P(
    Changes, TableRecreateTestTest,
    ::testing::Values(
        TRecreateTestCase{"an unchanged column", "a int", "a int", osSame, "", NoRecreateOption, false, {}},
        TRecreateTestCase{"a new NOT NULL column", "a int", "", osDeleted, "", NoRecreateOption, true, {}},
        TRecreateTestCase{"a new NOT NULL column, alters forced", "a int", "", osDeleted, "", ForceAlter, false, {}},
        TRecreateTestCase{"a new nullable column", "a int null", "", osDeleted, "", NoRecreateOption, false, {}},
        TRecreateTestCase{"a new nullable column, order kept", "a int null", "", osDeleted, "", PreserveOrder, true,
                          {}},
        TRecreateTestCase{"a new column with a default", "a int default", "", osDeleted, "", NoRecreateOption, false,
                          {}},
        TRecreateTestCase{"a new identity column", "a int identity", "", osDeleted, "", NoRecreateOption, false, {}},
        TRecreateTestCase{"a new computed column", "a int computed", "", osDeleted, "", NoRecreateOption, false, {}},
        TRecreateTestCase{"a new timestamp column", "a timestamp", "", osDeleted, "", NoRecreateOption, false, {}},
        TRecreateTestCase{"a dropped column", "", "a int", osAdded, "", NoRecreateOption, false, {}},
        TRecreateTestCase{"a dropped identity column", "", "a int identity", osAdded, "", NoRecreateOption, true, {}},
        TRecreateTestCase{"a timestamp that became NOT NULL", "a int base:timestamp", "a int null base:timestamp",
                          osModified, "Nullable,", NoRecreateOption, true, {NullsFail}},
        TRecreateTestCase{"a timestamp that became nullable", "a int null base:timestamp", "a int base:timestamp",
                          osModified, "Nullable,", NoRecreateOption, true,
                          {"esWarning : Timestamp Column a in dbo.T is has changed forcing a Table Create."}},
        TRecreateTestCase{"NOT NULL with a default", "a int default", "a int null default", osModified, "Nullable,",
                          NoRecreateOption, true, {NowNotNull}},
        TRecreateTestCase{"NOT NULL without a default", "a int", "a int null", osModified, "Nullable,",
                          NoRecreateOption, true, {NullsFail}},
        TRecreateTestCase{"NOT NULL altered when forced", "a int", "a int null", osModified, "Nullable,", ForceAlter,
                          false, {}},
        TRecreateTestCase{"another name", "b varchar", "a text", osModified, "ColName,DataType,", NoRecreateOption,
                          false, {}},
        TRecreateTestCase{"a changed identity", "a int identity", "a int", osModified, "Identity,", NoRecreateOption,
                          true, {}},
        TRecreateTestCase{"a type the alter cannot change", "a varchar", "a text", osModified, "DataType,",
                          NoRecreateOption, true, {}},
        TRecreateTestCase{"a type the alter cannot change, alters forced", "a varchar", "a text", osModified,
                          "DataType,", ForceAlter, false, {}},
        TRecreateTestCase{"a type the alter can change", "a varchar", "a char", osModified, "DataType,",
                          NoRecreateOption, false, {}},
        TRecreateTestCase{"identity settings that count", "a int", "a int", osModified, "IdentitySettings,",
                          KeepIdentitySettings, true, {}},
        TRecreateTestCase{"identity settings ignored", "a int", "a int", osModified, "IdentitySettings,",
                          NoRecreateOption, false, {}}));

// ---------------------------------------------------------------------------
// Whether a column change is complete

struct TCompleteCase {
    const char* Title;
    QString NewSpec;
    QString OldSpec;
    // Result is the return value; NotTgt and ReCreate are the flags the engine writes back through
    // references.
    bool Result;
    bool NotTgt;
    bool ReCreate;
    QStringList Alerts;
};

void PrintTo(const TCompleteCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class CompleteColChangeTest : public ::testing::TestWithParam<TCompleteCase> {};

TEST_P(CompleteColChangeTest, TellsAReplacedColumnFromAnAlteredOne)
{
    const TCompleteCase& c = GetParam();
    TEngineFixture run;
    TColumn* source = MadeColumn(run, run.Source(), 101, c.NewSpec);
    TColumn* target = MadeColumn(run, run.Target(), 201, c.OldSpec);
    // Both flags start false, so each expectation shows only what the call set.
    bool notTgt = false;
    bool reCreate = false;
    EXPECT_EQ(run.Engine().Table_CheckForCompleteColChange(source, target, notTgt, reCreate, true), c.Result);
    EXPECT_EQ(notTgt, c.NotTgt);
    EXPECT_EQ(reCreate, c.ReCreate);
    EXPECT_EQ(run.Alerts(), c.Alerts);
}

// The same type under another name is not complete but sets NotTgt. A changed type along with the
// name is complete, and if the column is NOT NULL without a default it also asks for a recreate
// with a bad alert. Different base types recreate without counting as complete, while another type
// of the same base changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CompleteColChangeTest,
    ::testing::Values(
        TCompleteCase{"no column", "", "", false, false, false, {}},
        TCompleteCase{"a new NOT NULL column", "a int", "", true, false, true, {}},
        TCompleteCase{"a new nullable column", "a int null", "", true, false, false, {}},
        TCompleteCase{"a dropped column", "", "a int", true, false, false, {}},
        TCompleteCase{"another name of the same type", "b int", "a int", false, true, false, {}},
        TCompleteCase{"another name and type, nullable", "b varchar null", "a int", true, false, false, {}},
        TCompleteCase{"another name and type, NOT NULL",
                      "b varchar",
                      "a int",
                      true,
                      false,
                      true,
                      {"esBad Recreate: Recreating dbo.T, \"b\" has no default value and is not null."}},
        TCompleteCase{"another base type", "a varchar base:varchar", "A int base:int", false, false, true, {}},
        TCompleteCase{"another type of the same base", "a mytext base:varchar", "a varchar base:varchar", false,
                      false, false, {}},
        TCompleteCase{"a column that became computed", "a int computed", "a int", true, false, true, {}},
        TCompleteCase{"the same column", "a int", "a int", false, false, false, {}}));

} // namespace

namespace {

enum class TItemKind { Trigger, ForeignKey, Index, Constraint, Property, Permission };

// Makes one detached item of the kind, named just enough for its step to show: trigger TR, key FK,
// constraint CK. Index, property and permission stay unnamed, which is why their steps show an
// empty name.
std::unique_ptr<TBasicObject> MadeItem(TItemKind Kind)
{
    switch (Kind) {
    case TItemKind::Trigger: {
        auto trigger = std::make_unique<TTrigger>();
        trigger->SetName(QStringLiteral("TR"));
        return trigger;
    }
    case TItemKind::ForeignKey: {
        auto key = std::make_unique<TForeignKey>();
        key->KeyName = QStringLiteral("FK");
        return key;
    }
    case TItemKind::Index:
        return std::make_unique<TIndex>();
    case TItemKind::Constraint: {
        auto constraint = std::make_unique<TConstraint>();
        constraint->ConstraintName = QStringLiteral("CK");
        return constraint;
    }
    case TItemKind::Property:
        return std::make_unique<TExtendedProperty>();
    case TItemKind::Permission:
        return std::make_unique<TPermission>();
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

// An item of the table only in the target (osAdded) or only in the source
// (osDeleted), handed to the base's table item hooks.
struct TItemCase {
    const char* Title;
    TItemKind Kind;
    TObjectStatus Status;
    bool Registered;
    QStringList Steps;
};

void PrintTo(const TItemCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class TableItemHooksTest : public ::testing::TestWithParam<TItemCase> {};

TEST_P(TableItemHooksTest, RegistersTheStepOfTheItemsKind)
{
    const TItemCase& c = GetParam();
    TEngineFixture run;
    TBaseTable* source = run.Table(run.Source(), "T", 101, {"a"});
    TBaseTable* target = run.Table(run.Target(), "T", 201, {"a"});
    TCompareResult* table = run.Result(osModified, source, target);
    // The test owns the item; the result only points at it.
    const std::unique_ptr<TBasicObject> object = MadeItem(c.Kind);
    TCompareResult item;
    item.Status = c.Status;
    // A target-only item goes to TableMod_CheckRemove and a source-only one to TableMod_CheckNew.
    if (c.Status == osAdded) {
        item.SetTarget(object.get());
    } else {
        item.SetSource(object.get());
    }
    int state = 0;
    TTestEngine& engine = run.Engine();
    const bool registered = c.Status == osAdded ? engine.TableMod_CheckRemove(&item, table, state)
                                                : engine.TableMod_CheckNew(&item, table, state);
    EXPECT_EQ(registered, c.Registered);
    EXPECT_EQ(run.Steps(), c.Steps);
}

// Indexes register nothing either way. A removed constraint is dropped later, while an added one
// registers nothing. Each other kind registers exactly one step of its own kind.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TableItemHooksTest,
    ::testing::Values(
        TItemCase{"a trigger removed", TItemKind::Trigger, osAdded, true, {"tdDropTrigger TR"}},
        TItemCase{"a foreign key removed", TItemKind::ForeignKey, osAdded, true, {"tdDropRefFK FK"}},
        TItemCase{"an index removed", TItemKind::Index, osAdded, false, {}},
        TItemCase{"a constraint removed", TItemKind::Constraint, osAdded, true, {"tdDropConstraintLater CK"}},
        TItemCase{"a property removed", TItemKind::Property, osAdded, true, {"tdReallyDropProperty "}},
        TItemCase{"a permission removed", TItemKind::Permission, osAdded, true, {"tdDropPerm "}},
        TItemCase{"a trigger added", TItemKind::Trigger, osDeleted, true, {"tdCreateTrigger TR"}},
        TItemCase{"a foreign key added", TItemKind::ForeignKey, osDeleted, true, {"tdCreateRefFK FK"}},
        TItemCase{"an index added", TItemKind::Index, osDeleted, false, {}},
        TItemCase{"a constraint added", TItemKind::Constraint, osDeleted, false, {}},
        TItemCase{"a property added", TItemKind::Property, osDeleted, true, {"tdCreateExtProp "}},
        TItemCase{"a permission added", TItemKind::Permission, osDeleted, true, {"tdCreatePerm "}}));

TEST(TableItemHooksTest, AConstraintAlreadyPlannedIsNotDroppedAgain)
{
    TEngineFixture run;
    TBaseTable* source = run.Table(run.Source(), "T", 101, {"a"});
    TBaseTable* target = run.Table(run.Target(), "T", 201, {"a"});
    TCompareResult* table = run.Result(osModified, source, target);
    TConstraint constraint;
    constraint.ConstraintName = QStringLiteral("CK");
    TCompareResult item;
    item.Status = osAdded;
    item.SetTarget(&constraint);
    run.Engine();
    // Registers a drop for this constraint before the hook runs.
    run.Manager().NewDropScript(&constraint, target, tdDropConstraint);
    int state = 0;
    EXPECT_FALSE(run.Engine().TableMod_CheckRemove(&item, table, state));
    // The one step left is the drop registered by hand above.
    EXPECT_EQ(run.Steps().size(), 1);
}

// A trigger on both sides: rebuilt when its text changed or nothing finer
// is known, only enabled again when that is all that changed.
struct TTriggerCase {
    const char* Title;
    bool DefinitionModified;
    bool WithSubResults;
    QString ModFields;
    QStringList Steps;
};

void PrintTo(const TTriggerCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class ModifiedTriggerTest : public ::testing::TestWithParam<TTriggerCase> {};

TEST_P(ModifiedTriggerTest, RebuildsOrEnablesTheTrigger)
{
    const TTriggerCase& c = GetParam();
    TEngineFixture run;
    TBaseTable* source = run.Table(run.Source(), "T", 101, {"a"});
    TBaseTable* target = run.Table(run.Target(), "T", 201, {"a"});
    TCompareResult* table = run.Result(osModified, source, target);
    TTrigger sourceTrigger;
    sourceTrigger.SetName(QStringLiteral("TR"));
    TTrigger targetTrigger;
    targetTrigger.SetName(QStringLiteral("TR"));
    // The trigger result sits in a Triggers sub-group of the table result.
    TCompareResult* item = run.SubResult(*table, "Triggers", osModified, &sourceTrigger, &targetTrigger);
    item->DefinitionModified = c.DefinitionModified;
    item->SubPropertyModified = c.WithSubResults;
    item->ModFieldsList = c.ModFields;
    // With sub-results on, the trigger result also gets one modified Properties child.
    if (c.WithSubResults) {
        run.SubResult(*item, "Properties", osModified, nullptr, nullptr);
    }
    int state = 0;
    // Every case reports the change as handled; only the steps differ.
    EXPECT_TRUE(run.Engine().TableMod_CheckModified(item, table, state));
    EXPECT_EQ(run.Steps(), c.Steps);
}

// A changed definition rebuilds the trigger, and so does a change to Enabled when there are no
// sub-results. A change to Enabled with sub-results only enables it again.
INSTANTIATE_TEST_SUITE_P(
    Changes, ModifiedTriggerTest,
    ::testing::Values(TTriggerCase{"a new text", true, true, "Definition,", {"tdDropTrigger TR", "tdCreateTrigger TR"}},
                      TTriggerCase{"nothing finer known", false, false, "Enabled,",
                                   {"tdDropTrigger TR", "tdCreateTrigger TR"}},
                      TTriggerCase{"enabled again", false, true, "Enabled,", {"tdEnableTrigger TR"}}));

} // namespace

}  // namespace table_planning_test
