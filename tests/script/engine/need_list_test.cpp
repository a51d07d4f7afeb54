/*
 * Exercises how the engine builds its need list. Each test registers objects in the source and
 * target schemas and links them by dependency records or manager answers. It then selects some
 * compare results and calls CreateNeedList, checking which results get pulled in and marked. A
 * result holding only a source object carries osDeleted, meaning the object is to be created; one
 * holding only a target object carries osAdded, meaning it is to be dropped. The last test checks
 * ResetSelected on its own.
 */
#include "script/engine/make_script_engine.h"

#include "core/qstring_printer.h"
#include "engine_test_support.h"
#include "model/base_table.h"
#include "model/dependency.h"
#include "model/sqlserver/sql_schema.h"
#include "model/routines.h"
#include "model/views.h"

#include <gtest/gtest.h>

namespace need_list_test {

namespace {

// Source objects carry identifiers from 100, target objects from 200: a
// dependency record of one side never names an object of the other.
class NeedListTest : public ::testing::Test {
protected:
    // Builds the need list from all of the project's compare results. The drop test calls it
    // twice, the second time after allowing drops, and checks the mark each call leaves.
    void Select()
    {
        Run.Engine().CreateNeedList(Run.Project().CompareResults());
    }
    // Reads the mark the walk sets on a result it pulls in. This mark is separate from the planned
    // status FGenStatus.
    static bool Marked(const TCompareResult* Result) { return Result->FScriptSelected; }
    // Counts only the entries the walk added. In the tests with one selected result and one
    // dependency, this is 1 and entry 0 is the needed result, so the selected results themselves
    // are not listed.
    size_t Needed() { return Run.Engine().NeedList().size(); }

    // Gives each test its project, the source and target schemas, the engine and its manager.
    TEngineFixture Run;
};

TEST_F(NeedListTest, NoDifferenceMarksNothing)
{
    TBaseTable* source = Run.Table(Run.Source(), "T", 101);
    TBaseTable* target = Run.Table(Run.Target(), "T", 201);
    // The last argument leaves this unchanged pair unselected.
    TCompareResult* same = Run.Result(osSame, source, target, false);
    Select();
    EXPECT_EQ(Needed(), 0u);
    EXPECT_FALSE(Marked(same));
    // Even an unchanged pair still reaches the engine's target list, which holds this one entry.
    EXPECT_EQ(Run.Engine().TargetList().Count(), 1);
}

TEST_F(NeedListTest, ASelectedNewViewNeedsTheUnselectedNewTableItReads)
{
    TBaseView* view = Run.View(Run.Source(), "V", 101);
    TBaseTable* table = Run.Table(Run.Source(), "T", 102);
    // Records in the source dependency list that object 101 (the view) reads object 102 (the
    // table).
    Run.Depends(Run.Source(), 101, 102);
    Run.Result(osDeleted, view, nullptr, true);
    TCompareResult* tableResult = Run.Result(osDeleted, table, nullptr, false);
    Select();
    ASSERT_EQ(Needed(), 1u);
    EXPECT_EQ(Run.Engine().NeedList()[0]->Result, tableResult);
    EXPECT_TRUE(Marked(tableResult));
    // Pulling the table in sets its planned status to its compare status, osDeleted, that is,
    // create it.
    EXPECT_EQ(tableResult->FGenStatus, osDeleted);
}

TEST_F(NeedListTest, ATableThatIsUnchangedInTheTargetIsNotNeeded)
{
    TBaseView* view = Run.View(Run.Source(), "V", 101);
    TBaseTable* table = Run.Table(Run.Source(), "T", 102);
    Run.Depends(Run.Source(), 101, 102);
    Run.Result(osDeleted, view, nullptr, true);
    // The table exists unchanged on both sides, so the view's need for it is already met in the
    // target.
    TCompareResult* tableResult = Run.Result(osSame, table, Run.Table(Run.Target(), "T", 102), false);
    Select();
    EXPECT_EQ(Needed(), 0u);
    EXPECT_FALSE(Marked(tableResult));
}

TEST_F(NeedListTest, ASelectedModifiedTableMarksTheTargetViewsOnItWhateverTheirChange)
{
    TBaseTable* source = Run.Table(Run.Source(), "T", 101);
    TBaseTable* target = Run.Table(Run.Target(), "T", 201);
    TBaseView* sourceView = Run.View(Run.Source(), "V", 102);
    TBaseView* targetView = Run.View(Run.Target(), "V", 202);
    // In the target, view 202 reads table 201, so a column change to that table reaches the view.
    Run.Depends(Run.Target(), 202, 201);
    TCompareResult* table = Run.Result(osModified, source, target, true);
    // ColumnModified is what makes the table's change reach the objects depending on it in the
    // target.
    table->ColumnModified = true;
    TCompareResult* view = Run.Result(osModified, sourceView, targetView, false);
    Select();
    EXPECT_TRUE(Marked(view));
    // Only the view is counted: the selected table is not in the list.
    EXPECT_EQ(Needed(), 1u);
}

TEST_F(NeedListTest, AViewChangedOnlyInItsIndexesPassesOnItsDependantsButNotItsNeeds)
{
    TBaseView* sourceView = Run.View(Run.Source(), "V", 101);
    TBaseView* targetView = Run.View(Run.Target(), "V", 201);
    TBaseTable* newTable = Run.Table(Run.Source(), "N", 102);
    TBaseView* sourceOuter = Run.View(Run.Source(), "Outer", 103);
    TBaseView* targetOuter = Run.View(Run.Target(), "Outer", 203);
    Run.Depends(Run.Source(), 101, 102);
    // Outer reads the view in the target, while in the source the view reads the new table N.
    Run.Depends(Run.Target(), 203, 201);
    TCompareResult* view = Run.Result(osModified, sourceView, targetView, true);
    // An index-only change marks the target dependant Outer, but does not pull in the view's own
    // source need.
    view->IndexModified = true;
    TCompareResult* table = Run.Result(osDeleted, newTable, nullptr, false);
    TCompareResult* outer = Run.Result(osModified, sourceOuter, targetOuter, false);
    Select();
    EXPECT_FALSE(Marked(table));
    EXPECT_TRUE(Marked(outer));
}

TEST_F(NeedListTest, ASelectedDropMarksItsDependantsOnlyWhenDropsAreFollowed)
{
    TBaseTable* dropped = Run.Table(Run.Target(), "Old", 201);
    TBaseView* sourceView = Run.View(Run.Source(), "V", 102);
    TBaseView* targetView = Run.View(Run.Target(), "V", 202);
    Run.Depends(Run.Target(), 202, 201);
    // A target-only result is a drop. Its dependants stay unmarked until SetAllowDrops(true) is
    // set.
    Run.Result(osAdded, nullptr, dropped, true);
    TCompareResult* view = Run.Result(osModified, sourceView, targetView, false);
    Select();
    EXPECT_FALSE(Marked(view));
    Run.Engine().SetAllowDrops(true);
    Select();
    EXPECT_TRUE(Marked(view));
}

TEST_F(NeedListTest, TheManagersAnswersAreFollowedTransitively)
{
    TBaseView* view = Run.View(Run.Source(), "V", 101);
    TBaseTable* table = Run.Table(Run.Source(), "T", 102);
    TStoredProcedure* first = dynamic_cast<TStoredProcedure*>(Run.Add(Run.Source().Procedures(), "P1", 103));
    TStoredProcedure* second = dynamic_cast<TStoredProcedure*>(Run.Add(Run.Source().Procedures(), "P2", 104));
    Run.Depends(Run.Source(), 101, 102);
    Run.Result(osDeleted, view, nullptr, true);
    Run.Result(osDeleted, table, nullptr, false);
    TCompareResult* firstResult = Run.Result(osDeleted, first, nullptr, false);
    TCompareResult* secondResult = Run.Result(osDeleted, second, nullptr, false);
    // Engine() is called before Manager(), the same order the constraint test in the other file
    // keeps.
    Run.Engine();
    // Answers map an object to the identifiers reported for it. The table leads to 103 (P1) and to
    // 999, which names no object and adds nothing. P1 leads on to 104 (P2) and back to 102, the
    // table already listed, so the list ends with three entries.
    Run.Manager().Answers.insert(table, {QStringLiteral("103"), QStringLiteral("999")});
    Run.Manager().Answers.insert(first, {QStringLiteral("104"), QStringLiteral("102")});
    Select();
    const auto& needs = Run.Engine().NeedList();
    ASSERT_EQ(needs.size(), 3u);
    // Entries follow the order of discovery: the table, then P1 found through it, then P2 found
    // through P1.
    EXPECT_EQ(needs[1]->Result, firstResult);
    EXPECT_EQ(needs[2]->Result, secondResult);
    EXPECT_TRUE(needs[2]->AutoAdded);
    EXPECT_EQ(needs[2]->Status, osDeleted);
    EXPECT_TRUE(Marked(secondResult));
    // The walk sets only the mark; the planned status stays as it was.
    EXPECT_EQ(secondResult->FGenStatus, osSame);
}

} // namespace

namespace {

TEST_F(NeedListTest, ANewTableInANewDatabaseSchemaNeedsTheSchema)
{
    // The source schema must be a SQL Server schema here; a reference dynamic_cast throws
    // std::bad_cast otherwise. Its Schemas list holds the database schema "sales".
    TBaseObject* schema = Run.Add(dynamic_cast<TSQLSvrSchema&>(Run.Source()).Schemas(), "sales", 105, QString());
    TBaseTable* table = Run.Table(Run.Source(), "T", 106, {}, QStringLiteral("sales"));
    // Schema dependencies come from their own list, which is handed to the source schema with
    // ownership.
    auto depends = std::make_unique<TBaseList>(QStringLiteral("Schema Dependencies"));
    auto record = std::make_unique<TDependency>();
    // The record writes "Sales" while the schema is "sales", so the match this test expects does
    // not depend on case.
    record->ReferencedName = QStringLiteral("Sales");
    depends->Add(std::move(record));
    Run.Source().SetSchemaDependList(std::move(depends));
    TCompareResult* schemaResult = Run.Result(osDeleted, schema, nullptr, false);
    Run.Result(osDeleted, table, nullptr, true);
    Select();
    EXPECT_TRUE(Marked(schemaResult));
    EXPECT_EQ(Needed(), 1u);
}

TEST(ResetSelectedTest, ClearsWhatTheDependentSelectionMarked)
{
    TEngineFixture run;
    // Sets all three fields the dependent selection writes, so the reset can be seen on each of
    // them.
    TCompareResult* result = run.Result(osDeleted, run.Table(run.Source(), "T", 101), nullptr, false);
    result->FScriptSelected = true;
    result->FGenStatus = osDeleted;
    result->FGenRecreate = true;
    TMakeScriptEngine::ResetSelected(run.Project().CompareResults()->Group(0));
    // A null group is accepted as well.
    TMakeScriptEngine::ResetSelected(nullptr);
    EXPECT_FALSE(result->FScriptSelected);
    EXPECT_EQ(result->FGenStatus, osSame);
    EXPECT_FALSE(result->FGenRecreate);
}

} // namespace

}  // namespace need_list_test
