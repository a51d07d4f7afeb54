/*
 * Exercises TDepender, which registers drop and create script items into a dependent list, by
 * checking what it keeps, refuses, numbers, sorts and reports. The DependerTest fixture connects
 * one collector to a fresh dependent list and alert list. Each test then registers items and reads
 * them back by position. Further groups cover ordering by step and ID, phase sorting against
 * dependency records (including Oracle quoted names), refusing drops of protected targets, and the
 * list helpers DependItemAt and ReorderEntries. A parametrized suite feeds the same changes to two
 * collectors, one over an indexed TDependentList and one over a plain list that is walked, and
 * requires identical answers after every change.
 */
#include "script/depender.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/catalog.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/list_helpers.h"
#include "script_test_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace depender_test {

namespace {

// The fixture's members are destroyed in reverse declaration order, so Collector goes first and
// never outlives the list and alert list it points to; the items are freed before the objects in
// Objects that they name.
class DependerTest : public ::testing::Test {
protected:
    DependerTest()
    {
        // Both connections are made before any registration; a collector without a dependent list
        // registers nothing, as DependerWithoutListTest shows.
        Collector.SetDependentList(Dependents.get());
        Collector.SetAlerts(&Alerts);
    }

    // Reads the registered item at a position in the dependent list, so expectations can refer to
    // items in registration order.
    TDependItem* Item(int Index) const { return Dependents->ItemAs<TDependItem>(Index); }

    TScriptTestObjects Objects;
    std::unique_ptr<TBaseList> Dependents = TScriptTestObjects::NewDependentList();
    TAlertList Alerts;
    TDepender Collector;
};

TEST_F(DependerTest, KeepsOneOfTwoEqualRegistrationsAndNumbersItemsByPosition)
{
    // Four registrations: the second equals the first, the third differs only in the drop step,
    // and the fourth differs only in having no parent table.
    TBaseObject* table = Objects.Object("T", otTable);
    TBaseObject* index = Objects.Object("IX", otIndex);
    Collector.NewDropScript(index, table, tdDropIndex);
    Collector.NewDropScript(index, table, tdDropIndex);
    Collector.NewDropScript(index, table, tdDropPK);
    Collector.NewDropScript(index, nullptr, tdDropIndex);
    // Three items remain, so the refused duplicate takes no number: the fourth call's item has ID
    // 2, not 3.
    ASSERT_EQ(Dependents->Count(), 3);
    EXPECT_EQ(Item(0)->ID, 0);
    EXPECT_EQ(Item(1)->DropAction, tdDropPK);
    EXPECT_EQ(Item(2)->ID, 2);
    EXPECT_EQ(Item(2)->TgtTable, nullptr);
}

// Each one-sided registration leaves its other step at tdNone, and a drop half and a create half
// of the same view are not merged into one item.
TEST_F(DependerTest, HalvesRegisteredApartMakeTwoItemsAndTogetherOne)
{
    TBaseObject* view = Objects.Object("V");
    Collector.NewCreateScript(view, nullptr, tdCreateView);
    Collector.NewDropScript(view, nullptr, tdDropView);
    ASSERT_EQ(Dependents->Count(), 2);
    EXPECT_EQ(Item(0)->DropAction, tdNone);
    EXPECT_EQ(Item(1)->CreateAction, tdNone);

    // The argument order is source, source parent, target, target parent, drop step, create step,
    // then the from-target flag.
    Collector.NewScript(view, nullptr, view, nullptr, tdDropView, tdCreateView, false);
    ASSERT_EQ(Dependents->Count(), 3);
    EXPECT_EQ(Item(2)->DropAction, tdDropView);
    EXPECT_EQ(Item(2)->CreateAction, tdCreateView);
    // The same halves from the target side are another item.
    Collector.NewScript(view, nullptr, view, nullptr, tdDropView, tdCreateView, true);
    EXPECT_EQ(Dependents->Count(), 4);
}

TEST_F(DependerTest, ItemNamesComeFromTheObjectOrItsParent)
{
    TBaseObject* table = Objects.Object("T", otTable);
    TBaseObject* other = Objects.Object("U", otTable);
    // The item has no source object but has source parent T, and target U with no parent:
    // SourceName falls back to the parent, giving "dbo.T", and DisplayName(true) names the target,
    // giving "dbo.U".
    TDependItem item(nullptr, table, other, nullptr, false);
    EXPECT_EQ(item.SourceName(), QStringLiteral("dbo.T"));
    EXPECT_EQ(item.DisplayName(true), QStringLiteral("dbo.U"));
    // With the last constructor argument false there is no create source; with it true, the target
    // object is returned instead.
    EXPECT_EQ(item.CreateSourceItem(), nullptr);
    EXPECT_EQ(TDependItem(nullptr, table, other, nullptr, true).CreateSourceItem(), other);
    // A default-constructed item has no objects, and its source name is a null QString.
    EXPECT_EQ(TDependItem().SourceName(), QString());
}

// With no dependent list set, every query returns its empty answer: no DDL item, a unique step,
// and position -1.
TEST(DependerWithoutListTest, RegistersNothingAndAnswersUnique)
{
    TScriptTestObjects objects;
    TDepender collector;
    collector.NewDropScript(objects.Object("V"), nullptr, tdDropView);
    EXPECT_EQ(collector.NewCreateDDL(objects.Object("D"), nullptr, tdStartDDLTrigger), nullptr);
    EXPECT_TRUE(collector.IsDropActionUnique(tdDropView));
    EXPECT_EQ(collector.ObjInActionList(nullptr, nullptr, true), -1);
}

TEST_F(DependerTest, AnswersWhatIsPlanned)
{
    TBaseObject* table = Objects.Object("T", otTable);
    TBaseObject* view = Objects.Object("V");
    // A create-view item and a drop-view item for the same view under table T, at positions 0 and
    // 1.
    Collector.NewCreateScript(view, table, tdCreateView);
    Collector.NewDropScript(view, table, tdDropView);
    // "Unique" means the step is not yet planned on that side: tdCreateView is already a create
    // step, but it is no item's drop step.
    EXPECT_FALSE(Collector.IsCreateActionUnique(tdCreateView));
    EXPECT_TRUE(Collector.IsDropActionUnique(tdCreateView));
    // The table counts as present for tdCreateView through being the view's parent.
    EXPECT_TRUE(Collector.ObjExistsForAction(table, tdCreateView));
    EXPECT_FALSE(Collector.ObjExistsForAction(table, tdDropView));
    // The flag picks the side: false finds the create item at 0 with no parent given, and true
    // finds the drop item at 1 when its parent T is given; an unmatched parent gives -1.
    EXPECT_EQ(Collector.ObjInActionList(view, nullptr, false), 0);
    EXPECT_EQ(Collector.ObjInActionList(view, table, true), 1);
    EXPECT_EQ(Collector.ObjInActionList(view, view, true), -1);
}

TEST(FindSourceObjectTest, FindsTheSourceIndexOfTheSameNameIgnoringCase)
{
    // The source table owns the index once it is moved into Indexes(), so sourceIndex stays valid
    // for the rest of the test.
    TBaseTable source;
    auto index = std::make_unique<TIndex>();
    index->SetIndexName(QStringLiteral("IX_Name"));
    TIndex* sourceIndex = index.get();
    source.Indexes()->Add(std::move(index));
    TIndex target;
    target.SetIndexName(QStringLiteral("ix_name"));
    // The lookup in the source table's indexes matches "ix_name" to "IX_Name" regardless of case;
    // a name with no match, or an object that is not an index, gives null.
    EXPECT_EQ(TDepender::FindSourceObject(&target, &source), sourceIndex);
    target.SetIndexName(QStringLiteral("IX_Other"));
    EXPECT_EQ(TDepender::FindSourceObject(&target, &source), nullptr);
    EXPECT_EQ(TDepender::FindSourceObject(&source, &source), nullptr);
}

TEST_F(DependerTest, ChangeScriptKeepsOnlyTheRecreateOfTheTable)
{
    // Four items: a column and an index belonging to T, the recreate of T, and a column of U.
    TBaseObject* table = Objects.Object("T", otTable);
    TBaseObject* other = Objects.Object("U", otTable);
    Collector.NewCreateScript(Objects.Object("C1"), table, tdCreateColumn);
    Collector.NewDropScript(Objects.Object("IX"), table, tdDropIndex);
    Collector.NewCreateScript(table, table, tdRecreateTable);
    Collector.NewCreateScript(Objects.Object("C2"), other, tdCreateColumn);
    // Afterwards only T's recreate and U's column are left, in their original order.
    Collector.ChangeScript(table);
    ASSERT_EQ(Dependents->Count(), 2);
    EXPECT_EQ(Item(0)->CreateAction, tdRecreateTable);
    EXPECT_EQ(Item(1)->SrcTable, other);
}

TEST_F(DependerTest, ResetDependentUndoesTheLastRegistrations)
{
    // Five view items with IDs 0 to 4, named "0" to "4".
    for (int i = 0; i < 5; ++i) {
        Collector.NewCreateScript(Objects.Object(QString::number(i)), nullptr, tdCreateView);
    }
    // The DDL item also goes into the dependent list as its sixth entry and is tracked in DDLList,
    // yet its ID is 0.
    TDependItem* ddl = Collector.NewCreateDDL(Objects.Object("DDL"), nullptr, tdStartDDLTrigger);
    ASSERT_EQ(Collector.DDLList().size(), 1u);
    EXPECT_EQ(ddl->ID, 0);
    // Truncating to three entries frees the items registered after the first three, the DDL item
    // among them.
    Collector.ResetDependent(3);
    ASSERT_EQ(Dependents->Count(), 3);
    EXPECT_EQ(Item(2)->SourceName(), QStringLiteral("dbo.2"));
    // The DDL list never keeps an item the dependent list has freed.
    EXPECT_TRUE(Collector.DDLList().empty());
}

TEST_F(DependerTest, SortUsingDependenciesOrdersByStepThenID)
{
    // IDs 0, 1, 2 in registration order; the schema step sorts ahead of the view step.
    Collector.NewCreateScript(Objects.Object("A"), nullptr, tdCreateView);
    Collector.NewCreateScript(Objects.Object("S"), nullptr, tdCreateSchema);
    Collector.NewCreateScript(Objects.Object("B"), nullptr, tdCreateView);
    // Expected order is S (ID 1), then A (0) and B (2): first by step, then ID within a step.
    Collector.SortUsingDependencies(*Dependents, false);
    EXPECT_EQ(Item(0)->ID, 1);
    EXPECT_EQ(Item(1)->ID, 0);
    EXPECT_EQ(Item(2)->ID, 2);
}

// The drop side sorts by the drop step, the create side by the create step,
// ties by ID whatever the list order; entries that are no items, in a list
// that has them, stay in front in their own order.
TEST_F(DependerTest, SortUsingDependenciesOrdersEitherSideAndPutsNonItemsFirst)
{
    // One hand-made item: its drop step, its create step and its ID, set without a collector.
    struct TSpec {
        TDescription Drop;
        TDescription Create;
        int ID;
    };
    // Drop pass: views IDs 4 and 1, then tables IDs 2 and 3, giving 1, 4, 2, 3. Create pass:
    // schemas IDs 4 and 3, then views 2 and 1, giving 3, 4, 1, 2.
    const std::vector<TSpec> specs{{tdDropView, tdCreateSchema, 4}, {tdDropTable, tdCreateView, 2},
                                   {tdDropView, tdCreateView, 1},   {tdDropTable, tdCreateSchema, 3}};
    // The vector owns the items; the lists built below only refer to them.
    std::vector<std::unique_ptr<TDependItem>> items;
    for (const TSpec& spec : specs) {
        items.push_back(std::make_unique<TDependItem>());
        items.back()->DropAction = spec.Drop;
        items.back()->CreateAction = spec.Create;
        items.back()->ID = spec.ID;
    }
    // A TBaseObject that is not a TDependItem, used as a non-item entry.
    TBaseObject stranger;
    for (const bool withStrangers : {false, true}) {
        // A fresh list in each round, so the strangers added in the second round do not carry over
        // into the first round's list.
        TBaseList list(QStringLiteral("Mirror"), nullptr, false);
        if (withStrangers) {
            // In the second round the stranger comes first and a null entry follows ID 2, so
            // non-items start at both the front and the middle of the list.
            list.AddRef(&stranger);
        }
        for (const auto& item : items) {
            list.AddRef(item.get());
            if (withStrangers && item->ID == 2) {
                list.AddRef(nullptr);
            }
        }
        // Records each entry in list order as its ID, -1 for a non-item object, or -2 for a null
        // entry.
        const auto ids = [&list] {
            std::vector<int> order;
            for (int i = 0; i < list.Count(); ++i) {
                const auto* item = dynamic_cast<const TDependItem*>(list.Items(i));
                order.push_back(item ? item->ID : (list.Items(i) ? -1 : -2));
            }
            return order;
        };
        // Non-items are expected in front, stranger then null, in the order they had.
        const std::vector<int> front = withStrangers ? std::vector<int>{-1, -2} : std::vector<int>{};
        const auto after = [&front](std::vector<int> Rest) {
            std::vector<int> order = front;
            order.insert(order.end(), Rest.begin(), Rest.end());
            return order;
        };
        // Views drop before tables; schemas are made before views.
        Collector.SortUsingDependencies(list, true);
        EXPECT_EQ(ids(), after({1, 4, 2, 3})) << withStrangers;
        // The second sort starts from the first sort's output, so the expected result shows the
        // create order does not depend on the order the entries came in.
        Collector.SortUsingDependencies(list, false);
        EXPECT_EQ(ids(), after({3, 4, 1, 2})) << withStrangers;
    }
}

// Items of one step and one ID keep their list order; a step outside the
// table of steps (an item made by hand) still sorts by its number.
TEST_F(DependerTest, SortUsingDependenciesKeepsTiesInListOrderAndSortsAnyStepNumber)
{
    // One case: each item's create step and ID, and the original positions expected after sorting.
    struct TCase {
        const char* Name;
        std::vector<int> Steps;
        std::vector<int> IDs;
        std::vector<int> Expected;   // list positions, sorted
    };
    // Traces: "equal keys" puts the schema at position 1 first, then the three view items with ID
    // 5 in list order 0, 2, 3; "step beyond the table" puts tdNone at 2 first, then the views by
    // ID (3 with ID 1, then 1 with ID 2), and step 200 at 0 last.
    const std::vector<TCase> cases{
        {"equal keys", {tdCreateView, tdCreateSchema, tdCreateView, tdCreateView}, {5, 9, 5, 5}, {1, 0, 2, 3}},
        {"IDs falling within a step", {tdCreateView, tdCreateView, tdCreateView}, {3, 2, 2}, {1, 2, 0}},
        {"step beyond the table", {200, tdCreateView, tdNone, tdCreateView}, {0, 2, 7, 1}, {2, 3, 1, 0}},
    };
    for (const TCase& spec : cases) {
        std::vector<std::unique_ptr<TDependItem>> items;
        TBaseList list(QStringLiteral("Mirror"), nullptr, false);
        // Steps and IDs are read in pairs, so each case gives them equal lengths.
        for (size_t i = 0; i < spec.Steps.size(); ++i) {
            items.push_back(std::make_unique<TDependItem>());
            // The cast lets a raw number such as 200 be stored as a step.
            items.back()->CreateAction = static_cast<TDescription>(spec.Steps[i]);
            items.back()->ID = spec.IDs[i];
            list.AddRef(items.back().get());
        }
        Collector.SortUsingDependencies(list, false);
        std::vector<int> positions;
        // Translates the sorted list back into original positions by comparing pointers.
        for (int i = 0; i < list.Count(); ++i) {
            for (size_t j = 0; j < items.size(); ++j) {
                if (list.Items(i) == items[j].get()) {
                    positions.push_back(static_cast<int>(j));
                }
            }
        }
        EXPECT_EQ(positions, spec.Expected) << spec.Name;
    }
}

TEST_F(DependerTest, AlertsReachTheAlertListOnce)
{
    // Two identical alerts; only one reaches the alert list.
    Collector.AddAlert(esWarning, "H", "Text", -1, "X", false);
    Collector.AddAlert(esWarning, "H", "Text", -1, "X", false);
    EXPECT_EQ(Alerts.Count(), 1);
    // Passing null does not detach the current alert list, which is still returned afterwards.
    Collector.SetAlerts(nullptr);
    EXPECT_EQ(Collector.Alerts(), &Alerts);
    Collector.ClearAlerts();
    EXPECT_EQ(Alerts.Count(), 0);
}

// ---------------------------------------------------------------------------
// Phase sort

TEST_F(DependerTest, PhaseSortWritesDropPhasesInOrder)
{
    // The drop pass takes its dependency records from the target side.
    Collector.SetTargetDependents(&Objects.Records());
    auto drops = TScriptTestObjects::NewMirrorList();
    // The registration order T, P, V, S is the reverse of the expected phase order, so the sort
    // has to move every item.
    Collector.NewDropScript(Objects.Object("T", otTable), nullptr, tdDropTable);
    Collector.NewDropScript(Objects.Object("P"), nullptr, tdDropProperty);
    Collector.NewDropScript(Objects.Object("V"), nullptr, tdDropView);
    Collector.NewDropScript(Objects.Object("S"), nullptr, tdStopDDLTrigger);
    for (int i = 0; i < Dependents->Count(); ++i) {
        // The mirror list refers to the same items, which remain owned by the dependent list.
        drops->AddRef(Item(i));
    }
    Collector.SortInPhases(*drops, true);
    // Expected drop phases: stop DDL trigger, then property, view and table; no alert is raised
    // for these steps.
    EXPECT_EQ(ItemNames(*drops, true),
              (std::vector<QString>{"dbo.S", "dbo.P", "dbo.V", "dbo.T"}));
    EXPECT_EQ(Alerts.Count(), 0);
}

TEST_F(DependerTest, PhaseSortKeepsAStepWithoutPhaseLastAndSaysSo)
{
    // The create pass takes its records from the source side.
    Collector.SetSourceDependents(&Objects.Records());
    auto creates = TScriptTestObjects::NewMirrorList();
    Collector.NewCreateScript(Objects.Object("PKG"), nullptr, tdAlterPackage);
    Collector.NewCreateScript(Objects.Object("V"), nullptr, tdCreateView);
    // tdDropRole is passed as a create step here and is placed in a phase of its own after the
    // view.
    Collector.NewCreateScript(Objects.Object("R"), nullptr, tdDropRole);
    Collector.NewCreateScript(Objects.Object("N"), nullptr, tdNone);
    for (int i = 0; i < Dependents->Count(); ++i) {
        creates->AddRef(Item(i));
    }
    Collector.SortInPhases(*creates, false);
    // The package, whose step has no phase, comes last, and the expected names contain no entry
    // for N, whose create step is tdNone.
    EXPECT_EQ(ItemNames(*creates, false), (std::vector<QString>{"dbo.V", "dbo.R", "dbo.PKG"}));
    ASSERT_EQ(Alerts.Count(), 1);
    // The internal alert names both the step and the object so the unhandled step can be traced
    // back.
    EXPECT_EQ(Alerts.Items(0)->AlertType, esInternal);
    EXPECT_TRUE(Alerts.Items(0)->Msg.contains("tdAlterPackage"));
    EXPECT_TRUE(Alerts.Items(0)->Msg.contains("dbo.PKG"));
}

TEST_F(DependerTest, PhaseSortWithoutDependencyRecordsLeavesTheList)
{
    // No dependency records are set, so the phase sort changes nothing: the schema is not moved
    // ahead of the view.
    auto creates = TScriptTestObjects::NewMirrorList();
    Collector.NewCreateScript(Objects.Object("V"), nullptr, tdCreateView);
    Collector.NewCreateScript(Objects.Object("S"), nullptr, tdCreateSchema);
    creates->AddRef(Item(0));
    creates->AddRef(Item(1));
    Collector.SortInPhases(*creates, false);
    EXPECT_EQ(ItemNames(*creates, false), (std::vector<QString>{"dbo.V", "dbo.S"}));
}

// Without records a phase keeps the order it came in, registration order or
// not, and an entry listed twice comes back once.
TEST_F(DependerTest, PhaseSortWithEmptyRecordsKeepsTheOrderAndEachItemOnce)
{
    // Records are set but hold nothing, so no record orders V1, V2 or V3.
    Collector.SetSourceDependents(&Objects.Records());
    for (const char* name : {"V3", "V1", "V2"}) {
        Collector.NewCreateScript(Objects.Object(QString::fromUtf8(name)), nullptr, tdCreateView);
    }
    struct TCase {
        std::vector<int> Entries;
        std::vector<QString> Sorted;
    };
    // The third case lists item 0 twice and expects it back once, at its first position.
    const std::vector<TCase> cases{
        {{0, 1, 2}, {"dbo.V3", "dbo.V1", "dbo.V2"}},
        {{2, 1, 0}, {"dbo.V2", "dbo.V1", "dbo.V3"}},
        {{0, 1, 0, 2}, {"dbo.V3", "dbo.V1", "dbo.V2"}},
    };
    for (const TCase& sortCase : cases) {
        auto creates = TScriptTestObjects::NewMirrorList();
        for (const int entry : sortCase.Entries) {
            creates->AddRef(Item(entry));
        }
        Collector.SortInPhases(*creates, false);
        EXPECT_EQ(ItemNames(*creates, false), sortCase.Sorted) << "entries " << sortCase.Entries.size();
    }
}

// The phases are put back without a guard against an item coming twice:
// the sorter must give each item back once, through a cycle of records, two
// items of one name and an entry listed twice, in either pass.
TEST_F(DependerTest, PhaseSortGivesEachItemBackOnce)
{
    // Adds one record saying the first name depends on the second; V1 to V2 to V3 to V1 form a
    // cycle, and V4 also depends on V2.
    const auto record = [this](const char* Referencing, const char* Referenced) {
        auto made = std::make_unique<TDependency>();
        made->ReferencingName = QString::fromUtf8(Referencing);
        made->ReferencedName = QString::fromUtf8(Referenced);
        Objects.Records().Add(std::move(made));
    };
    record("dbo.V1", "dbo.V2");
    record("dbo.V2", "dbo.V3");
    record("dbo.V3", "dbo.V1");
    record("dbo.V4", "dbo.V2");
    Collector.SetTargetDependents(&Objects.Records());
    Collector.SetSourceDependents(&Objects.Records());
    // "V1" appears twice; the count of ten asserted below shows the two V1 registrations are kept
    // as separate items.
    const std::vector<const char*> names{"V4", "V1", "V2", "V1", "V3"};
    for (const char* name : names) {
        Collector.NewDropScript(Objects.Object(QString::fromUtf8(name)), nullptr, tdDropView);
    }
    for (const char* name : names) {
        Collector.NewCreateScript(Objects.Object(QString::fromUtf8(name)), nullptr, tdCreateView);
    }
    ASSERT_EQ(Dependents->Count(), 2 * static_cast<int>(names.size()));
    for (const bool isDrop : {true, false}) {
        SCOPED_TRACE(isDrop ? "drop pass" : "create pass");
        // Drop items are at positions 0 to 4 and create items at 5 to 9, in the order of names.
        const int first = isDrop ? 0 : static_cast<int>(names.size());
        auto list = TScriptTestObjects::NewMirrorList();
        std::vector<const TPersistent*> expected;
        for (int i = first; i < first + static_cast<int>(names.size()); ++i) {
            list->AddRef(Item(i));
            expected.push_back(Item(i));
        }
        // The V2 item at offset 2 is listed a second time, so the list has six entries for five
        // items.
        list->AddRef(Item(first + 2));
        Collector.SortInPhases(*list, isDrop);
        std::vector<const TPersistent*> sorted;
        for (int i = 0; i < list->Count(); ++i) {
            sorted.push_back(list->Items(i));
        }
        // Both sides are sorted by address, so the comparison ignores order and checks only that
        // each item comes back exactly once.
        std::sort(expected.begin(), expected.end(), std::less<>());
        std::sort(sorted.begin(), sorted.end(), std::less<>());
        EXPECT_EQ(sorted, expected);
    }
}

// Oracle records name objects by their quoted names ("owner"."name"); the
// sort matches items by the same names and leaves the records as they are.
TEST_F(DependerTest, OraclePhaseSortMatchesQuotedNamesAndLeavesTheRecords)
{
    // The Oracle target makes the sort match records by quoted owner and name.
    Collector.SetCvtTo(ctOracle);
    Collector.SetSourceDependents(&Objects.Records());
    auto record = std::make_unique<TDependency>();
    record->ReferencingName = QStringLiteral("\"dbo\".\"V2\"");
    // V2 depends on V1, so V1 must come first even though it was registered second.
    record->ReferencedName = QStringLiteral("\"dbo\".\"V1\"");
    Objects.Records().Add(std::move(record));
    auto creates = TScriptTestObjects::NewMirrorList();
    Collector.NewCreateScript(Objects.Object("V2"), nullptr, tdCreateView);
    Collector.NewCreateScript(Objects.Object("V1"), nullptr, tdCreateView);
    creates->AddRef(Item(0));
    creates->AddRef(Item(1));
    Collector.SortInPhases(*creates, false);
    EXPECT_EQ(ItemNames(*creates, false), (std::vector<QString>{"dbo.V1", "dbo.V2"}));
    // The record keeps its quoted name after the sort; matching does not rewrite it.
    EXPECT_EQ(Objects.Records().ItemAs<TDependency>(0)->ReferencingName, QStringLiteral("\"dbo\".\"V2\""));
}

// In Oracle "v1" and V1 are two objects: a record on one orders nothing
// for the other, and a lower-case name is matched in its own case.
TEST_F(DependerTest, OraclePhaseSortTellsNamesOfAnotherCaseApart)
{
    Collector.SetCvtTo(ctOracle);
    Collector.SetSourceDependents(&Objects.Records());
    // Adds one record saying the first quoted name depends on the second.
    const auto record = [this](const char* Referencing, const char* Referenced) {
        auto made = std::make_unique<TDependency>();
        made->ReferencingName = QString::fromUtf8(Referencing);
        made->ReferencedName = QString::fromUtf8(Referenced);
        Objects.Records().Add(std::move(made));
    };
    // V2 depends on lower-case v1, and V1 depends on V3; V1 and v1 are separate objects.
    record("\"dbo\".\"V2\"", "\"dbo\".\"v1\"");
    record("\"dbo\".\"V1\"", "\"dbo\".\"V3\"");
    auto creates = TScriptTestObjects::NewMirrorList();
    for (const char* name : {"V1", "V2", "v1", "V3"}) {
        Collector.NewCreateScript(Objects.Object(QString::fromUtf8(name)), nullptr, tdCreateView);
    }
    for (int i = 0; i < Dependents->Count(); ++i) {
        creates->AddRef(Item(i));
    }
    Collector.SortInPhases(*creates, false);
    const std::vector<QString> order = ItemNames(*creates, false);
    // Position of a name in the sorted order, or the order's length if the name is missing.
    const auto at = [&order](const char* Name) {
        return std::find(order.begin(), order.end(), QString::fromUtf8(Name)) - order.begin();
    };
    EXPECT_LT(at("dbo.v1"), at("dbo.V2"));
    EXPECT_LT(at("dbo.V3"), at("dbo.V1"));
}

// ---------------------------------------------------------------------------
// Protected targets

class ProtectedDropTest : public DependerTest {
protected:
    ProtectedDropTest()
    {
        // Two separate objects both named KEEP: only Protected goes into the protected set, and
        // Source serves as the source of a recreate.
        Protected = Objects.Object("KEEP", otTable);
        Source = Objects.Object("KEEP", otTable);
        Targets.insert(Protected);
        Collector.SetProtectedTargets(&Targets);
    }

    TBaseObject* Protected;
    TBaseObject* Source;
    TProtectedTargets Targets;
};

TEST_F(ProtectedDropTest, RefusesAPlainDropWithOneAlertNamingTheObject)
{
    // Both calls try to drop Protected with nothing to create it again; both are refused, and the
    // alert list ends up with a single alert.
    Collector.NewDropScript(Protected, nullptr, tdDropTable);
    Collector.NewScript(nullptr, nullptr, Protected, nullptr, tdDropTable, tdNone, false);
    EXPECT_EQ(Dependents->Count(), 0);
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esBad);
    EXPECT_EQ(Alerts.Items(0)->ObjectName, QStringLiteral("dbo.KEEP"));
    EXPECT_TRUE(Alerts.Items(0)->Msg.contains("dbo.KEEP"));
    // The alert is a bad one, names the object in its fields and its text, and is flagged as a
    // drop.
    EXPECT_TRUE(Alerts.Items(0)->IsDrop);
}

TEST_F(ProtectedDropTest, RefusesALateDropRegisteredAsACreateStep)
{
    // A drop step passed as the create step is refused as well, on the target side with the
    // from-target flag set and on the source side without it.
    Collector.NewScript(nullptr, nullptr, Protected, nullptr, tdNone, tdDropSchema, true);
    Collector.NewScript(Protected, nullptr, nullptr, nullptr, tdNone, tdDropUser, false);
    EXPECT_EQ(Dependents->Count(), 0);
    EXPECT_EQ(Alerts.Count(), 1);
}

TEST_F(ProtectedDropTest, KeepsADropWithItsRecreateAndOtherObjectsDrops)
{
    // A drop of Protected paired with a recreate from Source is kept.
    Collector.NewScript(Source, nullptr, Protected, nullptr, tdDropTable, tdRecreateTable, false);
    Collector.NewDropScript(Objects.Object("OTHER", otTable), nullptr, tdDropTable);
    // Creating on Source is allowed, since only Protected is in the protected set.
    Collector.NewCreateScript(Source, nullptr, tdCreateExtProps);
    EXPECT_EQ(Dependents->Count(), 3);
    EXPECT_EQ(Alerts.Count(), 0);
}

// ---------------------------------------------------------------------------
// The duplicate check of a run's dependent list against a walk over the list

// The objects the cases name, the same for both collectors.
struct TCaseObjects {
    // The objects "A" and "B", which the cases look up by name.
    std::vector<TBaseObject*> Things;
    TBaseObject* Parent = nullptr;

    // Returns the first object with this name, or null when none has it, which is how "" means no
    // object.
    TBaseObject* Get(const char* Name) const
    {
        for (TBaseObject* thing : Things) {
            if (thing->Name() == QLatin1String(Name)) {
                return thing;
            }
        }
        return nullptr;
    }
};

// A named sequence of changes; each change receives a collector, the list it fills, and the shared
// objects.
class DuplicateCheckCase {
public:
    using TChange = std::function<void(TDepender& Collector, TBaseList& List, const TCaseObjects& Objects)>;
    const char* Name;
    std::vector<TChange> Changes;
};

// Lets gtest print a parameter as its case name instead of its bytes.
void PrintTo(const DuplicateCheckCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Two collectors given the same registrations and list changes: one over a
// dependent list of a run, which answers from its look-up table, one over a
// plain list, which walks it. They must keep and refuse the same items, and
// answer every question alike, after every change.
class DuplicateCheckTest : public ::testing::TestWithParam<DuplicateCheckCase> {
protected:
    // Both collectors use the same objects, so their items can be compared field by field.
    DuplicateCheckTest()
    {
        Indexed.SetDependentList(&IndexedList);
        Walked.SetDependentList(WalkedList.get());
        for (const char* name : {"A", "B"}) {
            Named.Things.push_back(Objects.Object(name));
        }
        Named.Parent = Objects.Object("P", otTable);
    }

    // The seven fields of every item, in list order.
    static std::vector<QString> Fields(const TBaseList& List)
    {
        // One line per entry: the source and target names with their parent names, both steps and
        // the from-target flag, or "(none)" for an entry that is not an item.
        std::vector<QString> fields;
        for (int i = 0; i < List.Count(); ++i) {
            const auto* item = List.ItemAs<TDependItem>(i);
            if (!item) {
                fields.push_back(QStringLiteral("(none)"));
                continue;
            }
            fields.push_back(QStringLiteral("%1/%2 %3/%4 %5 %6 %7")
                                 .arg(item->SourceName(), item->SrcTable ? item->SrcTable->Name() : QString(),
                                      item->TargetName(), item->TgtTable ? item->TgtTable->Name() : QString())
                                 .arg(int(item->DropAction))
                                 .arg(int(item->CreateAction))
                                 .arg(item->UseTarget));
        }
        return fields;
    }

    // Every key over the objects, parents and steps of the cases.
    std::vector<TDependItemKey> AllKeys() const
    {
        // 3 objects × 2 parents × 3 objects × 2 parents × 3 drop steps × 4 create steps × 2 flags
        // = 864 keys; null is included as a possible object and parent, and the DDL trigger step
        // is among the create steps.
        std::vector<TBasicObject*> objects{nullptr};
        objects.insert(objects.end(), Named.Things.begin(), Named.Things.end());
        TBaseObject* const parents[] = {nullptr, Named.Parent};
        const TDescription drops[] = {tdNone, tdDropIndex, tdDropView};
        const TDescription creates[] = {tdNone, tdCreateViewIndex, tdCreateView, tdStartDDLTrigger};
        std::vector<TDependItemKey> keys;
        for (TBasicObject* source : objects) {
            for (TBaseObject* sourceParent : parents) {
                for (TBasicObject* target : objects) {
                    for (TBaseObject* targetParent : parents) {
                        for (TDescription drop : drops) {
                            for (TDescription create : creates) {
                                for (bool fromTarget : {false, true}) {
                                    keys.push_back({source, sourceParent, target, targetParent, drop, create,
                                                    fromTarget});
                                }
                            }
                        }
                    }
                }
            }
        }
        return keys;
    }

    void ExpectSameAnswers(const QString& After)
    {
        SCOPED_TRACE(After.toStdString());
        // The lists must first agree entry by entry, or the per-key answers could not be compared.
        ASSERT_EQ(Fields(IndexedList), Fields(*WalkedList));
        for (const TDependItemKey& key : AllKeys()) {
            // For each key, the indexed list's answer must equal a walk over the plain list.
            ASSERT_EQ(IndexedList.HoldsItem(key), ListHoldsItem(*WalkedList, key))
                << "source " << (key.Source ? key.Source->DisplayName().toStdString() : "-") << ", target "
                << (key.Target ? key.Target->DisplayName().toStdString() : "-") << ", steps " << key.DropAction << "/"
                << key.CreateAction << ", from target " << key.CreateFromTarget;
            // It must also equal a walk over the indexed list itself, so its look-up table agrees
            // with its own entries.
            ASSERT_EQ(IndexedList.HoldsItem(key), ListHoldsItem(IndexedList, key));
        }
        ExpectSameAnswersByObject();
    }

    // Which items an object has on either side, with a test on their steps
    // as they are now.
    void ExpectSameAnswersByObject()
    {
        // Three filters: any item, items whose drop step is tdDropView, and items whose create
        // step is tdCreateView.
        const TDependItemTest tests[] = {[](const TDependItem&) { return true; },
                                         [](const TDependItem& Item) { return Item.DropAction == tdDropView; },
                                         [](const TDependItem& Item) { return Item.CreateAction == tdCreateView; }};
        // Null, the parent P, A and B on each side, giving 4 × 4 × 3 = 48 questions per check.
        std::vector<TBasicObject*> objects{nullptr, Named.Parent};
        objects.insert(objects.end(), Named.Things.begin(), Named.Things.end());
        for (const TBasicObject* source : objects) {
            for (const TBasicObject* target : objects) {
                for (size_t test = 0; test < std::size(tests); ++test) {
                    ASSERT_EQ(IndexedList.HasItemOf(source, target, tests[test]),
                              ListHasItemOf(*WalkedList, source, target, tests[test]))
                        << "source " << (source ? source->DisplayName().toStdString() : "-") << ", target "
                        << (target ? target->DisplayName().toStdString() : "-") << ", test " << test;
                }
            }
        }
    }

    TScriptTestObjects Objects;
    TCaseObjects Named;
    TDependentList IndexedList;
    std::unique_ptr<TBaseList> WalkedList = MakeList<TDependItem>("Walked");
    TDepender Indexed;
    TDepender Walked;
};

TEST_P(DuplicateCheckTest, KeepsAndRefusesWhatTheWalkKeepsAndRefuses)
{
    // Each change is applied to both collectors before the comparison; an ASSERT inside a helper
    // returns only from that helper, so HasFatalFailure ends the case at the first mismatch.
    int step = 0;
    for (const DuplicateCheckCase::TChange& change : GetParam().Changes) {
        change(Indexed, IndexedList, Named);
        change(Walked, *WalkedList, Named);
        ExpectSameAnswers(QStringLiteral("after change %1").arg(++step));
        if (HasFatalFailure()) {
            return;
        }
    }
}

// A registration of the objects named "A", "B" or "" (none), both with the
// parent "P" when asked.
DuplicateCheckCase::TChange Register(const char* Source, const char* Target, TDescription Drop, TDescription Create,
                                     bool Parent = false, bool FromTarget = false)
{
    // Names are captured by value as string-literal pointers and resolved when the change runs,
    // once for each collector's own call; a requested parent is used on both sides.
    return [=](TDepender& Collector, TBaseList&, const TCaseObjects& Objects) {
        TBaseObject* parent = Parent ? Objects.Parent : nullptr;
        Collector.NewScript(Objects.Get(Source), parent, Objects.Get(Target), parent, Drop, Create, FromTarget);
    };
}

// Changes one step of the item at Index, as planning cancels a half.
DuplicateCheckCase::TChange SetSteps(int Index, TDescription Drop, TDescription Create)
{
    // Writes the steps straight into the item without going through the collector, so only the
    // list itself records the change.
    return [=](TDepender&, TBaseList& List, const TCaseObjects&) {
        auto* item = List.ItemAs<TDependItem>(Index);
        item->DropAction = Drop;
        item->CreateAction = Create;
    };
}

DuplicateCheckCase::TChange PlainDelete(int Index)
{
    // Removes the entry directly from the list, without the collector being told.
    return [=](TDepender&, TBaseList& List, const TCaseObjects&) { List.Delete(Index); };
}

DuplicateCheckCase::TChange ResetTo(int Count)
{
    // Undoes through the collector, keeping the first Count entries.
    return [=](TDepender& Collector, TBaseList&, const TCaseObjects&) { Collector.ResetDependent(Count); };
}

// Takes every entry out and puts them back last first, as the assembly
// takes entries apart and settles them.
DuplicateCheckCase::TChange ExtractAndReverse()
{
    // Extracting from the end and appending in extraction order reverses the list: entries x, y, z
    // come back as z, y, x.
    return [](TDepender&, TBaseList& List, const TCaseObjects&) {
        std::vector<std::unique_ptr<TPersistent>> entries;
        while (List.Count() > 0) {
            entries.push_back(List.Extract(List.Count() - 1));
        }
        for (std::unique_ptr<TPersistent>& entry : entries) {
            List.Add(std::move(entry));
        }
    };
}

// In the first case the second and last registrations repeat the ones before them, and every other
// registration changes exactly one key field from its predecessor.
const DuplicateCheckCase DuplicateCases[] = {
    {"each field tells items apart",
     {Register("A", "", tdNone, tdCreateView), Register("A", "", tdNone, tdCreateView),
      Register("B", "", tdNone, tdCreateView), Register("A", "", tdNone, tdCreateView, true),
      Register("", "A", tdNone, tdCreateView), Register("A", "", tdDropView, tdCreateView),
      Register("A", "", tdNone, tdCreateViewIndex), Register("A", "", tdNone, tdCreateView, false, true),
      Register("A", "A", tdDropView, tdCreateView), Register("A", "A", tdDropView, tdCreateView)}},
    // A look-up table that kept an item undone by an abandoned attempt
    // would skip its registration when the attempt is made again.
    {"undone registrations come back",
     {Register("A", "", tdNone, tdCreateView), Register("B", "", tdNone, tdCreateView),
      Register("", "B", tdDropView, tdNone, true), ResetTo(1), Register("B", "", tdNone, tdCreateView),
      Register("", "B", tdDropView, tdNone, true), ResetTo(0), Register("A", "", tdNone, tdCreateView)}},
    {"a delete that bypasses the collector is seen",
     {Register("A", "", tdNone, tdCreateView), Register("B", "", tdNone, tdCreateView), PlainDelete(0),
      Register("A", "", tdNone, tdCreateView), Register("B", "", tdNone, tdCreateView), PlainDelete(1),
      Register("B", "", tdNone, tdCreateView)}},
    {"a cleared list takes everything again",
     {Register("A", "B", tdDropIndex, tdCreateViewIndex, true),
      [](TDepender&, TBaseList& List, const TCaseObjects&) { List.Clear(); },
      Register("A", "B", tdDropIndex, tdCreateViewIndex, true), Register("A", "B", tdDropIndex, tdCreateViewIndex, true)}},
    // A step cancelled after queueing: the item no longer stands for the
    // registration it was made from, and stands for its new steps.
    {"steps changed after queueing",
     {Register("A", "A", tdDropView, tdCreateView), SetSteps(0, tdNone, tdCreateView),
      Register("A", "A", tdDropView, tdCreateView), Register("A", "A", tdNone, tdCreateView),
      SetSteps(1, tdNone, tdNone), Register("A", "A", tdNone, tdNone), Register("A", "A", tdDropView, tdCreateView)}},
    {"reordered entries are still found",
     {Register("A", "", tdNone, tdCreateView), Register("B", "", tdNone, tdCreateViewIndex),
      Register("", "A", tdDropView, tdNone), ExtractAndReverse(), Register("", "A", tdDropView, tdNone),
      Register("A", "", tdNone, tdCreateView),
      [](TDepender& Collector, TBaseList& List, const TCaseObjects&) { Collector.SortUsingDependencies(List, false); },
      Register("B", "", tdNone, tdCreateViewIndex), Register("B", "", tdNone, tdCreateView)}},
    {"a table's items dropped for its recreation come back",
     {Register("A", "", tdNone, tdCreateViewIndex, true), Register("", "B", tdDropIndex, tdNone, true),
      Register("B", "", tdNone, tdCreateView),
      [](TDepender& Collector, TBaseList&, const TCaseObjects& Objects) { Collector.ChangeScript(Objects.Parent); },
      Register("A", "", tdNone, tdCreateViewIndex, true), Register("", "B", tdDropIndex, tdNone, true),
      Register("B", "", tdNone, tdCreateView)}},
    // Items appended without the check (DDL triggers) or by another
    // collector over the same list count as listed.
    {"items appended around the check count",
     {[](TDepender& Collector, TBaseList&, const TCaseObjects& Objects) {
          // A DDL item is appended; the next registration asks for the same object and step
          // through the duplicate check.
          Collector.NewCreateDDL(Objects.Get("A"), nullptr, tdStartDDLTrigger);
      },
      Register("A", "", tdNone, tdStartDDLTrigger),
      [](TDepender&, TBaseList& List, const TCaseObjects& Objects) {
          // A second collector adds a drop item to the same list and is destroyed when the lambda
          // returns, while its item stays in the list.
          TDepender other;
          other.SetDependentList(&List);
          other.NewDropScript(Objects.Get("B"), nullptr, tdDropView);
      },
      Register("", "B", tdDropView, tdNone),
      [](TDepender&, TBaseList& List, const TCaseObjects& Objects) {
          // A hand-made drop-index item for A is inserted at the front, and a null entry is
          // appended at the end; the next registration matches the inserted item.
          auto item = std::make_unique<TDependItem>(nullptr, nullptr, Objects.Get("A"), nullptr, false);
          item->DropAction = tdDropIndex;
          List.Insert(0, std::move(item));
          List.Add(nullptr);
      },
      Register("", "A", tdDropIndex, tdNone), Register("", "A", tdDropView, tdNone)}},
    // Entries freed and made again, where a new item may take a freed
    // item's place in memory: the sanitizer build sees any look at a freed
    // item.
    {"freed items are never looked at",
     {Register("A", "", tdNone, tdCreateView), Register("B", "", tdNone, tdCreateView), ResetTo(0),
      Register("B", "", tdNone, tdCreateViewIndex), PlainDelete(0), Register("A", "", tdNone, tdCreateViewIndex),
      Register("A", "", tdNone, tdCreateView)}},
};

// Runs KeepsAndRefusesWhatTheWalkKeepsAndRefuses once per case, each printed by its name.
INSTANTIATE_TEST_SUITE_P(Changes, DuplicateCheckTest, ::testing::ValuesIn(DuplicateCases));

// A script item of a class of its own, as a dialect may make them.
class TDerivedItem : public TDependItem {};

// An object of another class and a null entry both give null; the item and its subclass give
// themselves.
TEST(DependItemAtTest, AnswersItemsOfTheClassAndItsSubclassesOnly)
{
    TDependItem item;
    TDerivedItem derived;
    TBaseObject stranger;
    TBaseList list(QStringLiteral("Mirror"), nullptr, false);
    // The list refers to stack objects it does not own.
    for (TPersistent* entry : std::vector<TPersistent*>{&item, &derived, &stranger, nullptr}) {
        list.AddRef(entry);
    }
    EXPECT_EQ(DependItemAt(list, 0), &item);
    EXPECT_EQ(DependItemAt(list, 1), &derived);
    EXPECT_EQ(DependItemAt(list, 2), nullptr);
    EXPECT_EQ(DependItemAt(list, 3), nullptr);
}

// What an item's objects are is known from the item alone, for either side.
TEST(DependItemKindTest, TellsForeignKeysAndCatalogsOnEitherSide)
{
    // A foreign key, a catalog and a plain table, to see which flags each sets on either side.
    TForeignKey key;
    TCatalog catalog;
    TBaseTable table;
    struct TCase {
        const char* Name;
        TBasicObject* Source;
        TBasicObject* Target;
        bool SourceKey, TargetKey, SourceCatalog, TargetCatalog;
    };
    const std::vector<TCase> cases{
        {"a key made", &key, nullptr, true, false, false, false},
        {"a key dropped", nullptr, &key, false, true, false, false},
        {"a catalog changed", &catalog, &catalog, false, false, true, true},
        {"a table", &table, &table, false, false, false, false},
        {"no objects", nullptr, nullptr, false, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both sides get the table as parent, so only the source and target objects vary.
        const auto item = std::make_unique<TDependItem>(c.Source, &table, c.Target, &table, false);
        EXPECT_EQ(item->SrcIsForeignKey, c.SourceKey);
        EXPECT_EQ(item->TgtIsForeignKey, c.TargetKey);
        EXPECT_EQ(item->SrcIsCatalog, c.SourceCatalog);
        EXPECT_EQ(item->TgtIsCatalog, c.TargetCatalog);
    }
}

// The IDs of a list's items, in list order.
std::vector<int> ReorderedIDs(const TBaseList& List)
{
    // Assumes every entry is an item, since DependItemAt's result is dereferenced.
    std::vector<int> ids;
    for (int i = 0; i < List.Count(); ++i) {
        ids.push_back(DependItemAt(List, i)->ID);
    }
    return ids;
}

// Owning, mirror and name-indexed lists take the new order; an owning list
// still frees its items, a name index still finds them, and an order that
// is not a permutation changes nothing.
TEST(ReorderEntriesTest, PutsEveryKindOfListInTheGivenOrderOrRefusesTheOrder)
{
    // Order[i] is the old position that moves to new position i: {2, 0, 1} turns IDs 10, 11, 12
    // into 12, 10, 11.
    struct TCase {
        const char* Name;
        std::vector<size_t> Order;
        std::vector<int> Expected;   // empty: refused
    };
    const std::vector<TCase> cases{
        {"a permutation", {2, 0, 1}, {12, 10, 11}},
        {"the same order", {0, 1, 2}, {10, 11, 12}},
        {"too short", {1, 0}, {}},
        {"a position twice", {0, 0, 1}, {}},
        {"a position past the end", {0, 1, 3}, {}},
    };
    for (const TCase& c : cases) {
        // Owns the mirror list's items; the owning and named lists own their own copies.
        std::vector<std::unique_ptr<TDependItem>> borrowed;
        TBaseList owning(QStringLiteral("Owning"));
        TBaseList mirror(QStringLiteral("Mirror"), nullptr, false);
        TBaseList named(QStringLiteral("Named"));
        // The named list also files each item under its ID as a key, which must still work after
        // reordering.
        named.SetUseHashList(true);
        for (int id = 10; id < 13; ++id) {
            const auto make = [id] {
                auto item = std::make_unique<TDependItem>();
                item->ID = id;
                return item;
            };
            owning.Add(make());
            borrowed.push_back(make());
            mirror.AddRef(borrowed.back().get());
            named.AddDict(QString::number(id), make());
        }
        for (TBaseList* list : {&owning, &mirror, &named}) {
            SCOPED_TRACE(std::string(c.Name) + " on " + list->ListName.toStdString());
            if (c.Expected.empty()) {
                // A refused order throws std::invalid_argument and leaves IDs 10, 11, 12 in place.
                EXPECT_THROW(ReorderEntries(*list, c.Order), std::invalid_argument);
                EXPECT_EQ(ReorderedIDs(*list), (std::vector<int>{10, 11, 12}));
                continue;
            }
            ReorderEntries(*list, c.Order);
            EXPECT_EQ(ReorderedIDs(*list), c.Expected);
        }
        // Reordering must not change ownership; the extracted first entry is freed by `first` at
        // the end of the iteration.
        EXPECT_TRUE(owning.OwnsObjects());
        const std::unique_ptr<TPersistent> first = owning.Extract(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(static_cast<TDependItem*>(first.get())->ID, c.Expected.empty() ? 10 : c.Expected.front());
        for (int id = 10; id < 13; ++id) {
            // Each key must still lead to the item with that ID, whatever the order.
            const auto* filed = dynamic_cast<const TDependItem*>(named.GetDict(QString::number(id)));
            ASSERT_NE(filed, nullptr) << c.Name << " " << id;
            EXPECT_EQ(filed->ID, id) << c.Name;
        }
    }
}

} // namespace

}  // namespace depender_test
