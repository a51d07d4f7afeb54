/*
 * Checks how the script engine drops and rebuilds objects that depend on a changed one: columns
 * and defaults that call a function, views on a table, foreign keys to a table, column dependants
 * and permissions. Each test builds source and target schemas with TEngineFixture, adds compare
 * results, calls Prepare and then one engine method. It then reads the dependent list back through
 * Steps as "drop + create" texts and compares them with the expected steps. The last tests check
 * alerts and the protected targets held back from incomplete lists.
 */
#include "script/engine/make_script_engine.h"

#include "core/qstring_printer.h"
#include "engine_test_support.h"
#include "model/alert_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/foreign_key.h"
#include "model/permission.h"
#include "model/routines.h"
#include "model/views.h"

#include <gtest/gtest.h>

namespace dependants_test {

namespace {

// ---------------------------------------------------------------------------
// Computed columns and defaults that call a re-created function

enum class TSourceTable { Same, Missing, LacksTheColumns };

// One case of the function test: a printable title, how the source table is set up, and the steps
// expected in order.
struct TFuncItemsCase {
    const char* Title;
    TSourceTable Source;
    QStringList Steps;
};

// Lets gtest name a failing case by its title.
void PrintTo(const TFuncItemsCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class DropDependentFuncItemsTest : public ::testing::TestWithParam<TFuncItemsCase> {};

TEST_P(DropDependentFuncItemsTest, DropsTheCallersAndBringsBackThoseThatStay)
{
    TEngineFixture run;
    TUserFunction* function = run.Function(run.Target(), "F", 201);
    TBaseTable* target = run.Table(run.Target(), "T", 202, {"a", "calc", "d", "other"});
    // Column 1 ("calc") computes through F and column 2 ("d") defaults to F, so both call the
    // function.
    target->Columns()->ItemAs<TColumn>(1)->ComputedValue = QStringLiteral("([dbo].[F]([a]))");
    target->Columns()->ItemAs<TColumn>(2)->DefaultValue = QStringLiteral("([dbo].[F]())");
    // Another letter case is another function.
    target->Columns()->ItemAs<TColumn>(3)->ComputedValue = QStringLiteral("(dbo.f([a]))");
    // Table 202 is recorded as depending on function 201, which lets the engine find the table as
    // a caller.
    run.Depends(run.Target(), 202, 201);
    // Missing adds no source table, so the expected steps rebuild calc and d from the target,
    // marked "from target".
    if (GetParam().Source == TSourceTable::Same) {
        run.Table(run.Source(), "T", 102, {"a", "calc", "d", "other"});
    } else if (GetParam().Source == TSourceTable::LacksTheColumns) {
        // The source table has only column a, and a modified result with ColumnModified for T is
        // recorded. The table's own change then removes calc and d, so the expected steps drop
        // them without creating them again.
        TBaseTable* source = run.Table(run.Source(), "T", 102, {"a"});
        TCompareResult* table = run.Result(osModified, source, target);
        table->ColumnModified = true;
        run.Record(table, otTable);
    }
    run.Prepare();
    run.Engine().DropDependentFuncItems(function);
    EXPECT_EQ(run.Steps(), GetParam().Steps);
}

// In every case "other" gets no step, since its call to dbo.f is not taken as a call to F.
INSTANTIATE_TEST_SUITE_P(
    SourceTables, DropDependentFuncItemsTest,
    ::testing::Values(
        TFuncItemsCase{"the source table has the columns",
                       TSourceTable::Same,
                       {"tdDropComputedColumn calc + tdCreateColumn calc", "tdUpdateTableCreates calc",
                        "tdDropDefault d + tdCreateDefault d"}},
        TFuncItemsCase{"a target-only table that stays",
                       TSourceTable::Missing,
                       {"tdDropComputedColumn calc + tdCreateColumn calc from target",
                        "tdUpdateTableCreates dbo.T from target", "tdDropDefault d + tdCreateDefault d from target"}},
        TFuncItemsCase{"the table's own change removes the columns",
                       TSourceTable::LacksTheColumns,
                       {"tdDropComputedColumn calc", "tdUpdateTableCreates dbo.T from target", "tdDropDefault d"}}));

// ---------------------------------------------------------------------------
// Views on a table

TEST(DropDependViewsTest, EachDependentViewIsDroppedAsItsMakeItemSays)
{
    // Views 202 to 205 depend on table 201. View 206 has a result but no dependency on the table.
    TEngineFixture run;
    TBaseTable* table = run.Table(run.Target(), "T", 201);
    TBaseView* changed = run.View(run.Target(), "Changed", 202);
    TBaseView* dropped = run.View(run.Target(), "Dropped", 203);
    TBaseView* unplanned = run.View(run.Target(), "Unplanned", 204);
    TBaseView* kept = run.View(run.Target(), "Kept", 205);
    TBaseView* unrelated = run.View(run.Target(), "Unrelated", 206);
    for (int view = 202; view <= 205; ++view) {
        run.Depends(run.Target(), view, 201);
    }
    // A modified result with a source view: the view is dropped and created again from the source.
    run.Record(run.Result(osModified, run.View(run.Source(), "Changed", 102), changed), otView);
    // An osAdded result with no source view: the view is dropped only.
    run.Record(run.Result(osAdded, nullptr, dropped), otView);
    // osColOrderDiffers with no source view: the view is dropped and created again from the
    // target.
    run.Record(run.Result(osColOrderDiffers, nullptr, kept), otView);
    run.Record(run.Result(osAdded, nullptr, unrelated), otView);
    // Unplanned depends on the table but has no recorded result, and the expected steps hold
    // nothing for it.
    Q_UNUSED(unplanned);
    run.Prepare();
    run.Engine().DropDependViews(table);
    EXPECT_EQ(run.Steps(), QStringList({"tdDropTmpView dbo.Changed + tdCreateView dbo.Changed",
                                        "tdDropTmpView dbo.Dropped",
                                        "tdDropTmpView dbo.Kept + tdCreateView dbo.Kept from target"}));
}

// ---------------------------------------------------------------------------
// Foreign keys

TEST(RecreateReferencingFKsTest, SkipsTheTablesOwnKeyToItself)
{
    TEngineFixture run;
    TBaseTable* parent = run.Table(run.Source(), "P", 101, {"id"});
    TBaseTable* child = run.Table(run.Source(), "C", 102, {"id"});
    run.ForeignKey(*parent, "fk_self", *parent);
    run.ForeignKey(*child, "fk_child", *parent);
    run.Prepare();
    // Only fk_child is expected, since fk_self references its own table.
    run.Engine().RecreateReferencingFKs(parent);
    EXPECT_EQ(run.Steps(), QStringList({"tdCreateRefFK fk_child"}));
}

TEST(DropReferencingFKsTest, OverTheSourceTablesAKeyTheTargetLacksIsOnlyCreated)
{
    TEngineFixture run;
    TBaseTable* parent = run.Table(run.Source(), "P", 101, {"id"});
    TBaseTable* child = run.Table(run.Source(), "C", 102, {"id"});
    run.ForeignKey(*child, "fk_new", *parent);
    run.Table(run.Target(), "P", 201, {"id"});
    run.Table(run.Target(), "C", 202, {"id"});
    run.Prepare();
    // The target has both tables but no key, so the source key is only created, with no drop step
    // before it.
    run.Engine().DropReferencingFKs(run.Source().Tables(), parent, QString(), 0, false);
    EXPECT_EQ(run.Steps(), QStringList({"tdCreateRefFK fk_new"}));
}

// Mode, Name and DropOnly go straight to DropReferencingFKs. Steps is the expected dependent list.
struct TReferencingCase {
    const char* Title;
    int Mode;
    const char* Name;
    bool DropOnly;
    QStringList Steps;
};

void PrintTo(const TReferencingCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

// A table of the target only that stays gets its key back as the target
// defines it.
class DropReferencingTargetFKsTest : public ::testing::TestWithParam<TReferencingCase> {};

TEST_P(DropReferencingTargetFKsTest, DropsTheTargetKeysAndRecreatesThemFromTheSource)
{
    TEngineFixture run;
    TBaseTable* sourceParent = run.Table(run.Source(), "P", 101, {"id"});
    TBaseTable* sourceChild = run.Table(run.Source(), "C", 102, {"id"});
    // Each key names index pk_p so that mode 1 can match it.
    run.ForeignKey(*sourceChild, "fk_c", *sourceParent)->FKIndex = QStringLiteral("pk_p");
    TBaseTable* targetParent = run.Table(run.Target(), "P", 201, {"id"});
    TBaseTable* targetChild = run.Table(run.Target(), "C", 202, {"id"});
    run.ForeignKey(*targetChild, "fk_c", *targetParent)->FKIndex = QStringLiteral("pk_p");
    // Extra exists only in the target, yet its key is still dropped and created again.
    TBaseTable* targetOnly = run.Table(run.Target(), "Extra", 203, {"id"});
    run.ForeignKey(*targetOnly, "fk_extra", *targetParent)->FKIndex = QStringLiteral("pk_p");
    run.Prepare();
    run.Engine().DropReferencingFKs(run.Target().Tables(), targetParent, GetParam().Name, GetParam().Mode,
                                    GetParam().DropOnly);
    EXPECT_EQ(run.Steps(), GetParam().Steps);
}

// Mode 0 takes every key to the table, mode 1 those on the index given by Name, and mode 2 those
// on the column given by Name. A name that matches nothing gives no steps, and DropOnly leaves out
// the creates.
INSTANTIATE_TEST_SUITE_P(
    Modes, DropReferencingTargetFKsTest,
    ::testing::Values(
        TReferencingCase{"the whole table",
                         0,
                         "",
                         false,
                         {"tdDropRefFK fk_c + tdCreateRefFK fk_c", "tdDropRefFK fk_extra + tdCreateRefFK fk_extra"}},
        TReferencingCase{"the whole table, dropping only", 0, "", true, {"tdDropRefFK fk_c", "tdDropRefFK fk_extra"}},
        TReferencingCase{"the index",
                         1,
                         "pk_p",
                         false,
                         {"tdDropRefFK fk_c + tdCreateRefFK fk_c", "tdDropRefFK fk_extra + tdCreateRefFK fk_extra"}},
        TReferencingCase{"another index", 1, "ix_other", false, {}},
        TReferencingCase{"the column",
                         2,
                         "id",
                         false,
                         {"tdDropRefFK fk_c + tdCreateRefFK fk_c", "tdDropRefFK fk_extra + tdCreateRefFK fk_extra"}},
        TReferencingCase{"another column", 2, "code", false, {}}));

TEST(DropColumnDependantsTest, WithoutASourceColumnTheKeysAreDroppedOnly)
{
    TEngineFixture run;
    TBaseTable* parent = run.Table(run.Target(), "P", 201, {"id"});
    TBaseTable* child = run.Table(run.Target(), "C", 202, {"id", "pid"});
    run.ForeignKey(*child, "fk_c", *parent, QStringLiteral("pid"));
    TBaseTable* sourceChild = run.Table(run.Source(), "C", 102, {"id"});
    run.Prepare();
    TColumn* column = child->Columns()->ItemAs<TColumn>(1);
    // The source column is null and all the flags after it are false.
    run.Engine().DropColumnDependants(column, nullptr, sourceChild, child, false, false, false, false, false, false,
                                      false, false);
    EXPECT_EQ(run.Steps(), QStringList({"tdDropRefFK fk_c"}));
}

// ---------------------------------------------------------------------------
// Permissions

TPermission* AddPermission(TBaseTable& Table, const QString& Name)
{
    // The permission's Column is what the expected step texts print as its name. The table's list
    // owns the permission, and the raw pointer is returned for building results.
    auto permission = std::make_unique<TPermission>();
    permission->Column = Name;
    TPermission* made = permission.get();
    Table.Permissions()->Add(std::move(permission));
    return made;
}

TEST(PermissionChangesTest, EachStatusHasItsStep)
{
    TEngineFixture run;
    TBaseTable* source = run.Table(run.Source(), "T", 101);
    TBaseTable* target = run.Table(run.Target(), "T", 201);
    TCompareResult* table = run.Result(osModified, source, target);
    // Added (target only) maps to a drop, modified to an alter, deleted (source only) to a create,
    // and same to no step.
    run.SubResult(*table, "Permissions", osAdded, nullptr, AddPermission(*target, "gone"));
    run.SubResult(*table, "Permissions", osModified, AddPermission(*source, "changed"),
                  AddPermission(*target, "changed"));
    run.SubResult(*table, "Permissions", osDeleted, AddPermission(*source, "new"), nullptr);
    run.SubResult(*table, "Permissions", osSame, AddPermission(*source, "kept"), AddPermission(*target, "kept"));
    // A result under the Columns group gets no step, even though it holds a permission.
    run.SubResult(*table, "Columns", osAdded, nullptr, AddPermission(*target, "not a permission"));
    run.Prepare();
    EXPECT_TRUE(run.Engine().CheckAndScriptForPermissionChanges(table));
    EXPECT_EQ(run.Steps(), QStringList({"tdDropPerm gone", "tdAlterPerm changed", "tdCreatePerm new"}));
}

TEST(PermissionChangesTest, APermissionFromAnIncompleteSourceListIsNotDropped)
{
    TEngineFixture run;
    TBaseTable* source = run.Table(run.Source(), "T", 101);
    TBaseTable* target = run.Table(run.Target(), "T", 201);
    TCompareResult* table = run.Result(osModified, source, target);
    // Passing false leaves this sub-result unselected.
    TCompareResult* unread = run.SubResult(*table, "Permissions", osAdded, nullptr, AddPermission(*target, "unread"),
                                           false);
    unread->FromIncompleteList = true;
    run.SubResult(*table, "Permissions", osAdded, nullptr, AddPermission(*target, "gone"));
    run.Record(table, otTable);
    run.Prepare();
    // The unread permission is not dropped. Instead one alert names it, while the other added
    // permission is still dropped.
    run.Engine().CheckAndScriptForPermissionChanges(table);
    EXPECT_EQ(run.Steps(), QStringList({"tdDropPerm gone"}));
    ASSERT_EQ(run.Engine().Alerts()->Count(), 1);
    EXPECT_EQ(run.Engine().Alerts()->Items(0)->ObjectName, QStringLiteral("unread"));
}

TEST(ProtectedTargetsTest, HoldTheUnselectedResultsOfIncompleteListsAtAnyDepth)
{
    TEngineFixture run;
    TBaseTable* flagged = run.Table(run.Target(), "Unread", 201);
    TBaseTable* chosen = run.Table(run.Target(), "Chosen", 202);
    TBaseTable* plain = run.Table(run.Target(), "Plain", 203);
    TBaseTable* source = run.Table(run.Source(), "T", 101);
    TBaseTable* target = run.Table(run.Target(), "T", 204);
    TPermission* nested = AddPermission(*target, "p");
    // Unselected and from an incomplete list, so it is expected among the protected targets.
    run.Result(osAdded, nullptr, flagged, false)->FromIncompleteList = true;
    // The user chose to drop it after all.
    run.Result(osAdded, nullptr, chosen, true)->FromIncompleteList = true;
    // Not from an incomplete list, so it is not protected even though it is unselected.
    run.Result(osAdded, nullptr, plain, false);
    TCompareResult* table = run.Result(osModified, source, target);
    // A permission nested under a table's result is protected in the same way as a top-level
    // result.
    run.SubResult(*table, "Permissions", osAdded, nullptr, nested, false)->FromIncompleteList = true;
    run.Prepare();
    const TProtectedTargets& held = run.Engine().ProtectedTargets();
    EXPECT_EQ(held, TProtectedTargets({flagged, nested}));
}

} // namespace

}  // namespace dependants_test
