#include "script/depender.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/base_table.h"
#include "model/index.h"
#include "model/list_helpers.h"
#include "script_test_objects.h"

#include <gtest/gtest.h>

namespace {

class DependerTest : public ::testing::Test {
protected:
    DependerTest()
    {
        Collector.SetDependentList(Dependents.get());
        Collector.SetAlerts(&Alerts);
    }

    TDependItem* Item(int Index) const { return Dependents->ItemAs<TDependItem>(Index); }

    TScriptTestObjects Objects;
    std::unique_ptr<TBaseList> Dependents = TScriptTestObjects::NewDependentList();
    TAlertList Alerts;
    TDepender Collector;
};

TEST_F(DependerTest, KeepsOneOfTwoEqualRegistrationsAndNumbersItemsByPosition)
{
    TBaseObject* table = Objects.Object("T", otTable);
    TBaseObject* index = Objects.Object("IX", otIndex);
    Collector.NewDropScript(index, table, tdDropIndex);
    Collector.NewDropScript(index, table, tdDropIndex);
    Collector.NewDropScript(index, table, tdDropPK);
    Collector.NewDropScript(index, nullptr, tdDropIndex);
    ASSERT_EQ(Dependents->Count(), 3);
    EXPECT_EQ(Item(0)->ID, 0);
    EXPECT_EQ(Item(1)->DropAction, tdDropPK);
    EXPECT_EQ(Item(2)->ID, 2);
    EXPECT_EQ(Item(2)->TgtTable, nullptr);
}

TEST_F(DependerTest, HalvesRegisteredApartMakeTwoItemsAndTogetherOne)
{
    TBaseObject* view = Objects.Object("V");
    Collector.NewCreateScript(view, nullptr, tdCreateView);
    Collector.NewDropScript(view, nullptr, tdDropView);
    ASSERT_EQ(Dependents->Count(), 2);
    EXPECT_EQ(Item(0)->DropAction, tdNone);
    EXPECT_EQ(Item(1)->CreateAction, tdNone);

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
    TDependItem item;
    item.SrcTable = table;
    item.TgtDepend = other;
    EXPECT_EQ(item.SourceName(), QStringLiteral("dbo.T"));
    EXPECT_EQ(item.DisplayName(true), QStringLiteral("dbo.U"));
    item.UseTarget = true;
    EXPECT_EQ(item.CreateSourceItem(), other);
    EXPECT_EQ(TDependItem().SourceName(), QString());
}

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
    Collector.NewCreateScript(view, table, tdCreateView);
    Collector.NewDropScript(view, table, tdDropView);
    EXPECT_FALSE(Collector.IsCreateActionUnique(tdCreateView));
    EXPECT_TRUE(Collector.IsDropActionUnique(tdCreateView));
    EXPECT_TRUE(Collector.ObjExistsForAction(table, tdCreateView));
    EXPECT_FALSE(Collector.ObjExistsForAction(table, tdDropView));
    EXPECT_EQ(Collector.ObjInActionList(view, nullptr, false), 0);
    EXPECT_EQ(Collector.ObjInActionList(view, table, true), 1);
    EXPECT_EQ(Collector.ObjInActionList(view, view, true), -1);
}

TEST(FindSourceObjectTest, FindsTheSourceIndexOfTheSameNameIgnoringCase)
{
    TBaseTable source;
    auto index = std::make_unique<TIndex>();
    index->SetIndexName(QStringLiteral("IX_Name"));
    TIndex* sourceIndex = index.get();
    source.Indexes()->Add(std::move(index));
    TIndex target;
    target.SetIndexName(QStringLiteral("ix_name"));
    EXPECT_EQ(TDepender::FindSourceObject(&target, &source), sourceIndex);
    target.SetIndexName(QStringLiteral("IX_Other"));
    EXPECT_EQ(TDepender::FindSourceObject(&target, &source), nullptr);
    EXPECT_EQ(TDepender::FindSourceObject(&source, &source), nullptr);
}

TEST_F(DependerTest, ChangeScriptKeepsOnlyTheRecreateOfTheTable)
{
    TBaseObject* table = Objects.Object("T", otTable);
    TBaseObject* other = Objects.Object("U", otTable);
    Collector.NewCreateScript(Objects.Object("C1"), table, tdCreateColumn);
    Collector.NewDropScript(Objects.Object("IX"), table, tdDropIndex);
    Collector.NewCreateScript(table, table, tdRecreateTable);
    Collector.NewCreateScript(Objects.Object("C2"), other, tdCreateColumn);
    Collector.ChangeScript(table);
    ASSERT_EQ(Dependents->Count(), 2);
    EXPECT_EQ(Item(0)->CreateAction, tdRecreateTable);
    EXPECT_EQ(Item(1)->SrcTable, other);
}

TEST_F(DependerTest, ResetDependentUndoesTheLastRegistrations)
{
    for (int i = 0; i < 5; ++i) {
        Collector.NewCreateScript(Objects.Object(QString::number(i)), nullptr, tdCreateView);
    }
    TDependItem* ddl = Collector.NewCreateDDL(Objects.Object("DDL"), nullptr, tdStartDDLTrigger);
    ASSERT_EQ(Collector.DDLList().size(), 1u);
    EXPECT_EQ(ddl->ID, 0);
    Collector.ResetDependent(3);
    ASSERT_EQ(Dependents->Count(), 3);
    EXPECT_EQ(Item(2)->SourceName(), QStringLiteral("dbo.2"));
    // The DDL list never keeps an item the dependent list has freed.
    EXPECT_TRUE(Collector.DDLList().empty());
}

TEST_F(DependerTest, SortUsingDependenciesOrdersByStepThenID)
{
    Collector.NewCreateScript(Objects.Object("A"), nullptr, tdCreateView);
    Collector.NewCreateScript(Objects.Object("S"), nullptr, tdCreateSchema);
    Collector.NewCreateScript(Objects.Object("B"), nullptr, tdCreateView);
    Collector.SortUsingDependencies(*Dependents, false);
    EXPECT_EQ(Item(0)->ID, 1);
    EXPECT_EQ(Item(1)->ID, 0);
    EXPECT_EQ(Item(2)->ID, 2);
}

TEST_F(DependerTest, AlertsReachTheAlertListOnce)
{
    Collector.AddAlert(esWarning, "H", "Text", -1, "X", false);
    Collector.AddAlert(esWarning, "H", "Text", -1, "X", false);
    EXPECT_EQ(Alerts.Count(), 1);
    Collector.SetAlerts(nullptr);
    EXPECT_EQ(Collector.Alerts(), &Alerts);
    Collector.ClearAlerts();
    EXPECT_EQ(Alerts.Count(), 0);
}

// ---------------------------------------------------------------------------
// Phase sort

TEST_F(DependerTest, PhaseSortWritesDropPhasesInOrder)
{
    Collector.SetTargetDependents(&Objects.Records());
    auto drops = TScriptTestObjects::NewMirrorList();
    Collector.NewDropScript(Objects.Object("T", otTable), nullptr, tdDropTable);
    Collector.NewDropScript(Objects.Object("P"), nullptr, tdDropProperty);
    Collector.NewDropScript(Objects.Object("V"), nullptr, tdDropView);
    Collector.NewDropScript(Objects.Object("S"), nullptr, tdStopDDLTrigger);
    for (int i = 0; i < Dependents->Count(); ++i) {
        drops->AddRef(Item(i));
    }
    Collector.SortInPhases(*drops, true);
    EXPECT_EQ(ItemNames(*drops, true),
              (std::vector<QString>{"dbo.S", "dbo.P", "dbo.V", "dbo.T"}));
    EXPECT_EQ(Alerts.Count(), 0);
}

TEST_F(DependerTest, PhaseSortKeepsAStepWithoutPhaseLastAndSaysSo)
{
    Collector.SetSourceDependents(&Objects.Records());
    auto creates = TScriptTestObjects::NewMirrorList();
    Collector.NewCreateScript(Objects.Object("PKG"), nullptr, tdAlterPackage);
    Collector.NewCreateScript(Objects.Object("V"), nullptr, tdCreateView);
    Collector.NewCreateScript(Objects.Object("R"), nullptr, tdDropRole);
    Collector.NewCreateScript(Objects.Object("N"), nullptr, tdNone);
    for (int i = 0; i < Dependents->Count(); ++i) {
        creates->AddRef(Item(i));
    }
    Collector.SortInPhases(*creates, false);
    EXPECT_EQ(ItemNames(*creates, false), (std::vector<QString>{"dbo.V", "dbo.R", "dbo.PKG"}));
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esInternal);
    EXPECT_TRUE(Alerts.Items(0)->Msg.contains("tdAlterPackage"));
    EXPECT_TRUE(Alerts.Items(0)->Msg.contains("dbo.PKG"));
}

TEST_F(DependerTest, PhaseSortWithoutDependencyRecordsLeavesTheList)
{
    auto creates = TScriptTestObjects::NewMirrorList();
    Collector.NewCreateScript(Objects.Object("V"), nullptr, tdCreateView);
    Collector.NewCreateScript(Objects.Object("S"), nullptr, tdCreateSchema);
    creates->AddRef(Item(0));
    creates->AddRef(Item(1));
    Collector.SortInPhases(*creates, false);
    EXPECT_EQ(ItemNames(*creates, false), (std::vector<QString>{"dbo.V", "dbo.S"}));
}

TEST_F(DependerTest, OraclePhaseSortMatchesNamesWithoutTheirQuotes)
{
    Collector.SetCvtTo(ctOracle);
    Collector.SetSourceDependents(&Objects.Records());
    auto record = std::make_unique<TDependency>();
    record->ReferencingName = QStringLiteral("\"dbo\".\"V2\"");
    record->ReferencedName = QStringLiteral("\"dbo\".\"V1\"");
    Objects.Records().Add(std::move(record));
    auto creates = TScriptTestObjects::NewMirrorList();
    Collector.NewCreateScript(Objects.Object("V2"), nullptr, tdCreateView);
    Collector.NewCreateScript(Objects.Object("V1"), nullptr, tdCreateView);
    creates->AddRef(Item(0));
    creates->AddRef(Item(1));
    Collector.SortInPhases(*creates, false);
    EXPECT_EQ(ItemNames(*creates, false), (std::vector<QString>{"dbo.V1", "dbo.V2"}));
    EXPECT_EQ(Objects.Records().ItemAs<TDependency>(0)->ReferencingName, QStringLiteral("dbo.V2"));
}

// ---------------------------------------------------------------------------
// Protected targets

class ProtectedDropTest : public DependerTest {
protected:
    ProtectedDropTest()
    {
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
    Collector.NewDropScript(Protected, nullptr, tdDropTable);
    Collector.NewScript(nullptr, nullptr, Protected, nullptr, tdDropTable, tdNone, false);
    EXPECT_EQ(Dependents->Count(), 0);
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esBad);
    EXPECT_EQ(Alerts.Items(0)->ObjectName, QStringLiteral("dbo.KEEP"));
    EXPECT_TRUE(Alerts.Items(0)->Msg.contains("dbo.KEEP"));
    EXPECT_TRUE(Alerts.Items(0)->IsDrop);
}

TEST_F(ProtectedDropTest, RefusesALateDropRegisteredAsACreateStep)
{
    Collector.NewScript(nullptr, nullptr, Protected, nullptr, tdNone, tdDropSchema, true);
    Collector.NewScript(Protected, nullptr, nullptr, nullptr, tdNone, tdDropUser, false);
    EXPECT_EQ(Dependents->Count(), 0);
    EXPECT_EQ(Alerts.Count(), 1);
}

TEST_F(ProtectedDropTest, KeepsADropWithItsRecreateAndOtherObjectsDrops)
{
    Collector.NewScript(Source, nullptr, Protected, nullptr, tdDropTable, tdRecreateTable, false);
    Collector.NewDropScript(Objects.Object("OTHER", otTable), nullptr, tdDropTable);
    Collector.NewCreateScript(Source, nullptr, tdCreateExtProps);
    EXPECT_EQ(Dependents->Count(), 3);
    EXPECT_EQ(Alerts.Count(), 0);
}

} // namespace
