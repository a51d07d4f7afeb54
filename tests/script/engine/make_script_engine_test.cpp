/*
 * Tests how the script engine builds its make list from a start list and how it answers look-ups
 * about that list. Each test uses a TEngineFixture to build source and target objects with
 * identifiers and hand-made comparison results, and records those results as start-list rows. It
 * then calls Prepare and checks the make list's order, the alerts raised, or the engine's look-up
 * answers. Rows must be recorded before Prepare, and look-ups are only meaningful after it.
 * Parameterized suites cover the Azure clustered-index alert, SimilarName, and owner matching
 * under the ignore and map options.
 */
#include "script/engine/make_script_engine.h"

#include "core/qstring_printer.h"
#include "data_project_factory.h"
#include "engine_test_support.h"
#include "model/alert_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/index.h"
#include "model/views.h"
#include "project/map_list.h"
#include "script/engine/data_project_access.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"

#include <gtest/gtest.h>

namespace make_script_engine_test {

namespace {

// Names each make item as "status name", so one list comparison checks both order and kind. A drop
// row has only a target object, so its name falls back to the target. In the expected lists, 1 is
// osAdded (target only, dropped) and 2 is osDeleted (source only, created).
QStringList MakeOrder(const TMakeScriptEngine& Engine)
{
    QStringList names;
    for (const auto& item : Engine.MakeList()) {
        // Assumes every item's result holds at least one object; a result with neither would be
        // dereferenced as null here.
        const TBasicObject* object = item->Result->Source() ? item->Result->Source() : item->Result->Target();
        names << QString::number(item->Status) + QLatin1Char(' ') + object->DisplayName();
    }
    return names;
}

// ---------------------------------------------------------------------------
// The make list

TEST(PreparePrimaryTest, DropsComeFirstInReverseScriptOrderThenCreatesThenPrincipalDrops)
{
    // Expected order for the six rows: first the three drops, with the view before the two tables
    // in recorded table order; then the creates, tables before views; last the role, a principal,
    // dropped after everything else even though it was recorded first.
    TEngineFixture run;
    TBaseObject* role = run.Add(run.Target().Roles(), "Auditors", 1);
    TBaseTable* oldTable = run.Table(run.Target(), "Old", 2);
    TBaseView* oldView = run.View(run.Target(), "OldView", 3);
    TBaseView* newView = run.View(run.Source(), "NewView", 4);
    TBaseTable* newTable = run.Table(run.Source(), "New", 5);
    TBaseTable* otherOld = run.Table(run.Target(), "Older", 6);
    run.Record(run.Result(osAdded, nullptr, role), otRole);
    run.Record(run.Result(osAdded, nullptr, oldTable), otTable);
    run.Record(run.Result(osDeleted, newView, nullptr), otView);
    run.Record(run.Result(osDeleted, newTable, nullptr), otTable);
    run.Record(run.Result(osAdded, nullptr, oldView), otView);
    run.Record(run.Result(osAdded, nullptr, otherOld), otTable);
    run.Prepare();
    EXPECT_EQ(MakeOrder(run.Engine()),
              QStringList({"1 dbo.OldView", "1 dbo.Old", "1 dbo.Older", "2 dbo.New", "2 dbo.NewView",
                           "1 dbo.Auditors"}));
    // Cross-checks every item: an item is a drop exactly when its result has no source object.
    for (size_t i = 0; i < run.Engine().MakeList().size(); ++i) {
        EXPECT_EQ(run.Engine().MakeList()[i]->Result->Source() == nullptr,
                  run.Engine().MakeList()[i]->Status == osAdded);
    }
}

TEST(PreparePrimaryTest, UnselectedAndUnsupportedRowsMakeNoItem)
{
    TEngineFixture run;
    TBaseTable* kept = run.Table(run.Source(), "Kept", 1);
    TBaseTable* unselected = run.Table(run.Source(), "Unselected", 2);
    TBaseTable* unsupported = run.Table(run.Source(), "Unsupported", 3);
    // Only the first row qualifies. The second passes Selected = false, and the third sets
    // NotSupported on the row Record returns, so only "Kept" reaches the make list.
    run.Record(run.Result(osDeleted, kept, nullptr), otTable);
    run.Record(run.Result(osDeleted, unselected, nullptr), otTable, false);
    run.Record(run.Result(osDeleted, unsupported, nullptr), otTable)->NotSupported = true;
    run.Prepare();
    EXPECT_EQ(MakeOrder(run.Engine()), QStringList({"2 dbo.Kept"}));
}

TEST(PreparePrimaryTest, WithoutAStartListRaisesTheFatalAlertAndMakesNothing)
{
    TEngineFixture run;
    // Clearing the start list before Prepare must make Prepare fail with exactly one fatal alert
    // instead of working on no rows.
    run.Engine().SetStartResultList(nullptr);
    run.Prepare();
    EXPECT_TRUE(run.Engine().MakeList().empty());
    ASSERT_NE(run.Engine().Alerts(), nullptr);
    ASSERT_EQ(run.Engine().Alerts()->Count(), 1);
    EXPECT_EQ(run.Engine().Alerts()->Items(0)->AlertType, esFatal);
}

// Title names the case; Alerts is the number of alerts Prepare should raise for a new table whose
// single index has the given flags.
struct TAzureCase {
    const char* Title;
    bool Clustered;
    bool PrimaryKey;
    int Alerts;
};

// Lets gtest print the case by its title in test names and failure messages.
void PrintTo(const TAzureCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class AzureClusteredIndexTest : public ::testing::TestWithParam<TAzureCase> {};

TEST_P(AzureClusteredIndexTest, ANewTableWithoutClusteredIndexIsReportedOnce)
{
    // The target is an Azure schema; the same new table on the default 2019 target raises no alert
    // in the test below.
    TEngineFixture run(QStringLiteral("TSQLAzureSchema"));
    TBaseTable* table = run.Table(run.Source(), "Heap", 1);
    auto index = std::make_unique<TIndex>();
    index->IndexType = GetParam().PrimaryKey ? itPrimary : itIndex;
    index->IsClustered = GetParam().Clustered;
    // The index is owned by the table's index list once moved in.
    table->Indexes()->Add(std::move(index));
    TBaseView* view = run.View(run.Source(), "V", 2);
    run.Record(run.Result(osDeleted, table, nullptr), otTable);
    run.Record(run.Result(osDeleted, view, nullptr), otView);
    // The view row is included to show the alert is raised only for the table. In the one alerting
    // case, both items are still made, so the alert does not remove the table.
    run.Prepare();
    const TAlertList* alerts = run.Engine().Alerts();
    // Alerts() may be null when nothing was raised, which is counted as zero.
    EXPECT_EQ(alerts ? alerts->Count() : 0, GetParam().Alerts);
    EXPECT_EQ(run.Engine().MakeList().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Indexes, AzureClusteredIndexTest,
                         ::testing::Values(TAzureCase{"a plain index", false, false, 1},
                                           TAzureCase{"a clustered index", true, false, 0},
                                           TAzureCase{"a primary key", false, true, 0}));

// A heap table, with no index at all, on a non-Azure target raises nothing.
TEST(PreparePrimaryTest, AnotherTargetLevelRaisesNoClusteredIndexAlert)
{
    TEngineFixture run;
    run.Record(run.Result(osDeleted, run.Table(run.Source(), "Heap", 1), nullptr), otTable);
    run.Prepare();
    EXPECT_TRUE(!run.Engine().Alerts() || run.Engine().Alerts()->Count() == 0);
}

// ---------------------------------------------------------------------------
// Binding and alerts

TEST(SetProjectTest, ADataCompareProjectLeavesNoTargetSchema)
{
    std::unique_ptr<TBaseProject> project = NewDataCompareProject();
    TEngineFixture run;
    TTestEngine engine;
    // With the schema compare project bound, TargetSchema is the fixture's target. Rebinding to
    // the data compare project clears it, while Project() follows the new binding.
    engine.SetProject(&run.Project(), false);
    EXPECT_EQ(engine.TargetSchema(), &run.Target());
    engine.SetProject(project.get(), false);
    EXPECT_EQ(engine.TargetSchema(), nullptr);
    EXPECT_EQ(engine.Project(), project.get());
}

TEST(SetAlertsTest, NoneKeepsTheListAndAnotherListIsCopied)
{
    TTestEngine engine;
    TAlertList given;
    given.AddAlert(esWarning, QStringLiteral("H"), QStringLiteral("first"));
    // SetAlerts copies the given list into a list of the engine's own. A later null leaves that
    // copy and its entry in place, which is why the pointer differs from &given.
    engine.SetAlerts(&given);
    ASSERT_EQ(engine.Alerts()->Count(), 1);
    engine.SetAlerts(nullptr);
    ASSERT_NE(engine.Alerts(), nullptr);
    EXPECT_EQ(engine.Alerts()->Count(), 1);
    EXPECT_NE(engine.Alerts(), &given);
}

TEST(MergeAlertsToNotesTest, OnlyADataCompareProjectTakesTheManagersAlertsAsNotes)
{
    std::unique_ptr<TBaseProject> project = NewDataCompareProject();
    TTestEngine engine;
    engine.SetProject(project.get(), false);
    engine.UseStandIn().AddAlert(esWarning, QStringLiteral("H"), QStringLiteral("rows may be lost"), -1, {}, false);
    engine.MergeAlertsToNotes();
    ASSERT_EQ(DataCompareNotes(project.get())->Count(), 1);
    EXPECT_EQ(DataCompareNotes(project.get())->Strings(0), QStringLiteral("rows may be lost"));

    // For a schema compare project, the merge leaves the project with no data-compare notes list
    // at all.
    TEngineFixture run;
    run.Engine().Scripter()->AddAlert(esWarning, QStringLiteral("H"), QStringLiteral("kept"), -1, {}, false);
    run.Engine().MergeAlertsToNotes();
    EXPECT_EQ(DataCompareNotes(&run.Project()), nullptr);
}

// ---------------------------------------------------------------------------
// Name similarity

struct TSimilarCase {
    // A and B are the two names compared; Similar is the expected answer of SimilarName.
    const char* A;
    const char* B;
    bool Similar;
};

void PrintTo(const TSimilarCase& Case, std::ostream* Out)
{
    *Out << Case.A << " / " << Case.B;
}

class SimilarNameTest : public ::testing::TestWithParam<TSimilarCase> {};

TEST_P(SimilarNameTest, ComparesTheSoundexCodesOfTheWholeNames)
{
    EXPECT_EQ(TMakeScriptEngine::SimilarName(GetParam().A, GetParam().B), GetParam().Similar);
}

// Each pair is similar only when the codes of the whole names are equal. "Smith" and "Smyth" share
// a code, while "Names" gains a coded letter that "Name" lacks.
INSTANTIATE_TEST_SUITE_P(
    Names, SimilarNameTest,
    ::testing::Values(TSimilarCase{"Name", "Names", false},
                      TSimilarCase{"Code", "CodeVersion", false},     // a longer name is another name
                      TSimilarCase{"Smith", "Smyth", true},
                      TSimilarCase{"Name", "Game", false},
                      TSimilarCase{"name", "Name", true},            // the first letter is upper-cased
                      TSimilarCase{"Bxax", "Bxhx", false},           // a vowel separates equal codes, H does not
                      TSimilarCase{"Bxhx", "Bxwx", true},            // H and W alike
                      TSimilarCase{"Bxax", "Bxyx", true},            // Y is a vowel
                      TSimilarCase{"Pfa", "Pa", true},               // F codes like the first letter P
                      TSimilarCase{"Pxa", "Pa", false},
                      TSimilarCase{"Ae", "Ai", true},                // uncoded letters pad with zeros
                      TSimilarCase{"Ab", "Ae", false},
                      TSimilarCase{"Ashcraft", "Ashkraft", true}));

// ---------------------------------------------------------------------------
// Look-ups

enum class TOwners { Plain, Ignored, MappedSourceToTarget, MappedBothWays };

// Found says whether each source object should pair with the target object of the same name under
// the case's owner options.
struct TLookupCase {
    const char* Title;
    TOwners Owners;
    const char* SourceOwner;
    const char* TargetOwner;
    bool Found;
};

void PrintTo(const TLookupCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class MakeLookupTest : public ::testing::TestWithParam<TLookupCase> {
protected:
    // The owner options are set before any object is built or Prepare runs, so matching during
    // Prepare already sees them. MappedBothWays adds the reverse entry, shop to sales.
    MakeLookupTest()
    {
        TBaseCompareOptions* compare = Run.Project().Options()->GetCompareOptions();
        compare->IgnoreOwners = GetParam().Owners == TOwners::Ignored;
        TMapList* map = Run.Project().MapList();
        if (GetParam().Owners == TOwners::MappedSourceToTarget || GetParam().Owners == TOwners::MappedBothWays) {
            map->SetActive(true);
            TMapItem* item = map->Add();
            item->SetSourceName(QStringLiteral("sales"));
            item->SetTargetName(QStringLiteral("shop"));
            if (GetParam().Owners == TOwners::MappedBothWays) {
                TMapItem* back = map->Add();
                back->SetSourceName(QStringLiteral("shop"));
                back->SetTargetName(QStringLiteral("sales"));
            }
        }
        // "V" and "T" exist on both sides. "Gone" in the target gets a drop row, and the source
        // "Gone" has no row of its own.
        SourceView = Run.View(Run.Source(), "V", 1, GetParam().SourceOwner);
        TargetView = Run.View(Run.Target(), "V", 2, GetParam().TargetOwner);
        SourceTable = Run.Table(Run.Source(), "T", 3, {}, GetParam().SourceOwner);
        TargetTable = Run.Table(Run.Target(), "T", 4, {}, GetParam().TargetOwner);
        TargetOnly = Run.Table(Run.Target(), "Gone", 5, {}, GetParam().TargetOwner);
        SameAsDropped = Run.Table(Run.Source(), "Gone", 6, {}, GetParam().SourceOwner);
        // Only the modified view and the dropped target table are put on the start list.
        Run.Record(Run.Result(osModified, SourceView, TargetView), otView);
        Run.Record(Run.Result(osAdded, nullptr, TargetOnly), otTable);
        Run.Prepare();
    }

    TEngineFixture Run;
    TBaseView* SourceView;
    TBaseView* TargetView;
    TBaseTable* SourceTable;
    TBaseTable* TargetTable;
    TBaseTable* TargetOnly;
    TBaseTable* SameAsDropped;
};

TEST_P(MakeLookupTest, MatchesOwnersAsTheComparisonPairedThem)
{
    TTestEngine& engine = Run.Engine();
    const bool found = GetParam().Found;
    // The view's make item is always found from its source object, but from the target view only
    // when the owners pair.
    const TMakeItem* item = engine.FindMakeItem(TargetView, otView, false);
    EXPECT_EQ(item != nullptr, found);
    EXPECT_EQ(engine.FindMakeItem(SourceView, otView, true) != nullptr, true);
    EXPECT_EQ(engine.FindMakeItem(SourceView, otTable, true), nullptr);
    EXPECT_EQ(engine.ExistsInTarget(SourceTable, otTable, true), found);
    EXPECT_EQ(engine.FindSourceObjectOfKind(TargetTable, otTable), found ? SourceTable : nullptr);
    // When no source table pairs with it, FindSourceTable returns the target table itself rather
    // than null.
    EXPECT_EQ(engine.FindSourceTable(TargetTable), found ? static_cast<TBaseObject*>(SourceTable) : TargetTable);
    // The table dropped from the target is dropped for a source table of
    // the name and owner too.
    EXPECT_EQ(engine.IsNotDropped(SameAsDropped, otTable, true), !found);
    EXPECT_EQ(engine.FindSourceTable(TargetOnly), found ? SameAsDropped : nullptr);
    // The dropped target table counts as rebuilt whatever the owners.
    EXPECT_TRUE(engine.IsRebuilt(TargetOnly, otTable, false));
}

// An owner missing from the map matches by its own name, as with shop and shop. Once the map sends
// sales to shop, a target owner of sales no longer pairs with a source owner of sales.
INSTANTIATE_TEST_SUITE_P(
    Owners, MakeLookupTest,
    ::testing::Values(TLookupCase{"same owner", TOwners::Plain, "dbo", "dbo", true},
                      TLookupCase{"other owner", TOwners::Plain, "dbo", "sales", false},
                      TLookupCase{"other owner, owners ignored", TOwners::Ignored, "dbo", "sales", true},
                      TLookupCase{"owner mapped to the target's", TOwners::MappedSourceToTarget, "sales", "shop",
                                  true},
                      TLookupCase{"owner unmapped beside a map", TOwners::MappedSourceToTarget, "shop", "shop",
                                  true},
                      TLookupCase{"owners swapped by the map", TOwners::MappedBothWays, "sales", "shop", true},
                      TLookupCase{"same name but swapped", TOwners::MappedBothWays, "sales", "sales", false}));

TEST(IsRebuiltTest, DependsOnWhatChanged)
{
    TEngineFixture run;
    TBaseTable* source = run.Table(run.Source(), "T", 1);
    TBaseTable* target = run.Table(run.Target(), "T", 2);
    TBaseView* sourceView = run.View(run.Source(), "V", 3);
    TBaseView* targetView = run.View(run.Target(), "V", 4);
    TCompareResult* table = run.Result(osModified, source, target);
    TCompareResult* view = run.Result(osModified, sourceView, targetView);
    table->SubPropertyModified = true;
    run.Record(table, otTable);
    run.Record(view, otView);
    run.Prepare();
    TTestEngine& engine = run.Engine();
    EXPECT_FALSE(engine.IsRebuilt(source, otTable, true));
    table->IndexModified = true;
    EXPECT_TRUE(engine.IsRebuilt(source, otTable, true));
    EXPECT_FALSE(engine.IsRebuilt(sourceView, otView, true));
    view->DefinitionModified = true;
    EXPECT_TRUE(engine.IsRebuilt(sourceView, otView, true));
    EXPECT_FALSE(engine.IsRebuilt(nullptr, otView, true));
}

TEST(SubItemLookupTest, ColumnsOfAChangedTableGoWithItsStepUnlessNamedAsChanged)
{
    TEngineFixture run;
    TBaseTable* source = run.Table(run.Source(), "T", 1, {"a", "b"});
    TBaseTable* target = run.Table(run.Target(), "T", 2, {"a", "b"});
    TBaseTable* other = run.Table(run.Source(), "U", 3, {"c"});
    run.Table(run.Target(), "U", 4, {"c"});
    TCompareResult* table = run.Result(osModified, source, target);
    table->ColumnModified = true;
    // ModFieldsList is a comma-separated list with a trailing comma. "B" picks out column b
    // despite the case difference, while column a is not named.
    table->ModFieldsList = QStringLiteral("B,Nullable,");
    run.Record(table, otTable);
    run.Prepare();
    TTestEngine& engine = run.Engine();
    auto column = [](TBaseTable* Table, int Index) { return Table->Columns()->ItemAs<TColumn>(Index); };
    // Column a, not in the list, reports needing its own step and being unchanged in the target.
    // Column b reports neither.
    EXPECT_TRUE(engine.SubItemNeedsOwnStep(column(source, 0), source));
    EXPECT_FALSE(engine.SubItemNeedsOwnStep(column(source, 1), source));
    EXPECT_TRUE(engine.TargetSubItemUnchanged(column(target, 0), target));
    EXPECT_FALSE(engine.TargetSubItemUnchanged(column(target, 1), target));
    // A table without make item: whether the target table has the column.
    EXPECT_TRUE(engine.SubItemNeedsOwnStep(column(other, 0), other));
    EXPECT_TRUE(engine.TargetTableHasItem(column(other, 0), 3));
    // The source column b is matched to the target table's column of the same name.
    EXPECT_EQ(engine.FindTargetColumn(column(source, 1)), column(target, 1));
}

} // namespace

}  // namespace make_script_engine_test
