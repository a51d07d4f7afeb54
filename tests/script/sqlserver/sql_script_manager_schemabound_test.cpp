// Schema-bound views and DDL triggers in the SQL Server script manager:
// which views a changed object unbinds and binds again, what those two
// steps write, and where the DDL triggers are switched off and on.

#include "script/sqlserver/sql_script_manager.h"

#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/constraint_col.h"
#include "model/dependency.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_views.h"
#include "project/options/script_options.h"
#include "script/engine/engine_test_support.h"
#include "script/sqlserver/sql_script_factory.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace sql_script_manager_schemabound_test {

namespace {

// Builds an item through the list's store class, so the item has the class the list stores. It
// then checks that class is T before adding it. On a mismatch it throws logic_error naming the
// list; the item is not added and is destroyed with the unique_ptr. The list owns the added item,
// and the raw pointer stays valid only as long as the list keeps it.
template <class T>
T* NewItem(TBaseList* List)
{
    std::unique_ptr<TPersistent> made = List->StoreClass()->CreateInstance();
    auto* item = dynamic_cast<T*>(made.get());
    if (!item) {
        throw std::logic_error("unexpected item class of " + List->ListName.toStdString());
    }
    List->Add(std::move(made));
    return item;
}

// Fixture with two 2016 schemas, Src and Tgt, and options set to no not-exist checks, no
// transactions, and GO between batches. The manager queues its steps in Dependents, reads the
// source and target dependency records, and writes warnings to Alerts.
class SchemaBoundTest : public ::testing::Test {
protected:
    SchemaBoundTest()
    {
        RegisterSqlSvrScriptClasses();
        Fx.ScriptOptions().AddNotExistCheck = false;
        Fx.ScriptOptions().UseTransactions = false;
        Fx.ScriptOptions().AddGO = true;
        Source = Fx.Schema(2016, QStringLiteral("Src"));
        Target = Fx.Schema(2016, QStringLiteral("Tgt"));
        Manager = std::make_unique<TSQLScriptManager>(Source, Target, false);
        Manager->SetOptions(&Fx.Options());
        // These lists are members of the fixture, so they outlive the manager's use of them in
        // each test.
        Manager->SetDependentList(&Dependents);
        Manager->SetSourceDependents(&SourceDeps);
        Manager->SetTargetDependents(&TargetDeps);
        Manager->SetAlerts(&Alerts);
        Manager->ScriptHintMode = hmAsPrint;
        Manager->GenScriptMode = gsmScripter;
        Manager->GenScriptAs = 2016;
    }

    // Adds a dbo view with the given ID to a schema's view list. Its definition carries WITH
    // SCHEMABINDING only when SchemaBound is true.
    TSQLView* View(TSchema* Schema, const QString& Name, int ID, bool SchemaBound = true,
                   const QString& Body = QStringLiteral("SELECT Id FROM dbo.T"))
    {
        auto* view = NewItem<TSQLView>(dynamic_cast<TBaseSchema*>(Schema)->GetViews());
        view->SetOwner(QStringLiteral("dbo"));
        view->SetName(Name);
        view->SetID(ID);
        view->SetObjectType(otView);
        view->SchemaBound = SchemaBound;
        view->Quoted = true;
        QString quoted = Name;
        // Worked example: the name a]b gives [dbo].[a]]b] in the definition, so a name containing
        // a bracket stays inside its quoting.
        quoted.replace(QStringLiteral("]"), QStringLiteral("]]"));
        view->SetDefinition(QStringLiteral("CREATE VIEW [dbo].[") + quoted + u']' +
                            (SchemaBound ? QStringLiteral(" WITH SCHEMABINDING") : QString()) +
                            QStringLiteral("\r\nAS\r\n") + Body);
        return view;
    }

    // Adds a record saying the object with ID Referencing uses the object with ID Referenced. The
    // schema-bound walk matches on these IDs only.
    static void Depends(TBaseList& Records, int Referencing, int Referenced)
    {
        auto record = std::make_unique<TDependency>();
        record->ReferencingID = Referencing;
        record->ReferencedID = Referenced;
        Records.Add(std::move(record));
    }

    // Makes a dbo.T table object through the fixture with the given ID, and passes it to
    // SchemaBoundCheck as the changed object.
    TSQLTable* Table(int ID)
    {
        auto* table = Fx.Object<TSQLTable>(QStringLiteral("dbo"), QStringLiteral("T"), otTable);
        table->SetID(ID);
        return table;
    }

    void Property(TSQLView& View, const QString& Name, const QString& Value)
    {
        auto property = std::make_unique<TExtendedProperty>();
        property->SetPropName(Name);
        property->SetPropValue(Value);
        property->SetPropValueDT(QStringLiteral("nvarchar"));
        View.Properties()->Add(std::move(property));
    }

    // Adds one SELECT permission on the view for Grantee, with ProtectType 205 and owner class
    // OBJECT.
    void Permission(TSQLView& View, const QString& Grantee)
    {
        auto permission = std::make_unique<TSQLPermission>();
        permission->User = Grantee;
        permission->ActionName = QStringLiteral("SELECT");
        permission->ProtectType = 205;
        permission->OwnerClass = QStringLiteral("OBJECT");
        View.Permissions()->Add(std::move(permission));
    }

    // Adds a one-column index on Id tied to the view. A clustered index is also made unique. The
    // view's index list takes ownership, so the returned pointer comes from get() before the move.
    TSQL2014Index* Index(TSQLView& View, const QString& Name, bool Clustered)
    {
        auto index = std::make_unique<TSQL2014Index>();
        index->SetIndexName(Name);
        index->IndexType = itIndex;
        index->IsClustered = Clustered;
        index->IsUnique = Clustered;
        index->InTableView = &View;
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(QStringLiteral("Id"));
        index->Columns()->Add(std::move(column));
        TSQL2014Index* result = index.get();
        View.Indexes()->Add(std::move(index));
        return result;
    }

    // The views the queued steps unbind, in the order they were queued.
    QStringList Unbound() const
    {
        QStringList names;
        for (int i = 0; i < Dependents.Count(); ++i) {
            const auto* item = Dependents.ItemAs<TDependItem>(i);
            // Only schema-bound view drops are collected. Each of them must be paired with the
            // schema-bound create action, and that is checked in place.
            if (item->DropAction == tdDropSchemaBoundView) {
                EXPECT_EQ(item->CreateAction, tdCreateSchemaBoundView);
                // TgtDepend holds the target view that the step unbinds.
                names << dynamic_cast<const TBaseObject*>(item->TgtDepend)->Name();
            }
        }
        return names;
    }

    // Looks up the manager's target record by exact view name and returns the first match, or
    // nullptr when no record has that name.
    const TSchemaBoundItem* Record(const QString& Name) const
    {
        for (const auto& item : Manager->TargetSBList()) {
            if (item->View->Name() == Name) {
                return item.get();
            }
        }
        return nullptr;
    }

    QString Assembled()
    {
        // Turns the queued steps into script lines before the lists are joined. Without this call
        // the lists hold nothing from the steps.
        Manager->GoMakeScripts();
        return Manager->AllScriptsAsText();
    }

    TSqlScriptFixture Fx;
    TSchema* Source = nullptr;
    TSchema* Target = nullptr;
    TBaseList Dependents{QStringLiteral("Dependents")};
    TBaseList SourceDeps{QStringLiteral("Source Dependencies")};
    TBaseList TargetDeps{QStringLiteral("Target Dependencies")};
    TAlertList Alerts;
    std::unique_ptr<TSQLScriptManager> Manager;
};

// ---------------------------------------------------------------------------
// Which views a changed object unbinds

struct ViewSpec {
    const char* Name;
    int ID;
    bool SchemaBound;
    bool Encrypted;
};

struct CheckCase {
    const char* Label;
    std::vector<ViewSpec> Views;
    // Referencing and referenced ID, in the order the records are listed.
    std::vector<std::pair<int, int>> Records;
    // ID of the changed object, passed to SchemaBoundCheck as a table with that ID.
    int Changed;
    QStringList Unbound;
};

class SchemaBoundCheckTest : public SchemaBoundTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SchemaBoundCheckTest, QueuesEveryBoundViewAboveTheChangedObjectAndNoOther)
{
    const CheckCase& c = GetParam();
    for (const ViewSpec& spec : c.Views) {
        View(Target, QString::fromLatin1(spec.Name), spec.ID, spec.SchemaBound)->Encrypted = spec.Encrypted;
    }
    for (const auto& [referencing, referenced] : c.Records) {
        Depends(TargetDeps, referencing, referenced);
    }
    // The records are built from the dependency lists first, so the check below has them to work
    // from.
    Manager->GenerateSchemaBoundRefList();
    Manager->SchemaBoundCheck(Table(c.Changed));
    EXPECT_EQ(Unbound(), c.Unbound);
}

INSTANTIATE_TEST_SUITE_P(
    Views, SchemaBoundCheckTest,
    ::testing::Values(
        // V2 stands on V1, which stands on T: the view above is unbound
        // first.
        CheckCase{"ChainThroughAView", {{"V1", 30, true, false}, {"V2", 31, true, false}},
                  {{30, 12}, {31, 30}}, 12, {"V2", "V1"}},
        // The ID 12 is not the ID 112.
        CheckCase{"WholeIDsOnly", {{"On112", 40, true, false}, {"On12", 41, true, false}},
                  {{40, 112}, {41, 12}}, 12, {"On12"}},
        CheckCase{"LongerIDNotFoundForShorter", {{"On112", 40, true, false}}, {{40, 112}}, 12, {}},
        // The top of a three-view chain listed first and the records in no
        // order: the top still depends on the table.
        CheckCase{"ChainListedTopFirst",
                  {{"V3", 32, true, false}, {"V1", 30, true, false}, {"V2", 31, true, false}},
                  {{32, 31}, {31, 30}, {30, 12}}, 12, {"V3", "V2", "V1"}},
        CheckCase{"ChangedViewUnbindsOnlyTheViewsAboveIt",
                  {{"V1", 30, true, false}, {"V2", 31, true, false}, {"V3", 32, true, false}},
                  {{30, 12}, {31, 30}, {32, 31}}, 31, {"V3"}},
        CheckCase{"UnboundAndEncryptedViewsAreLeftAlone",
                  {{"Plain", 30, false, false}, {"Hidden", 31, true, true}}, {{30, 12}, {31, 12}}, 12, {}},
        CheckCase{"ViewWithoutRecordsNeverUnbound", {{"V1", 30, true, false}}, {}, 12, {}},
        // Records that reference each other in a circle still end.
        CheckCase{"CircleEnds", {{"A", 50, true, false}, {"B", 51, true, false}},
                  {{50, 51}, {51, 50}, {50, 12}}, 12, {"A", "B"}}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// V2 stands on V1, which stands on table 12. So V2's record holds both 30 and 12, while V1's holds
// only 12. The source list is built separately from the source records.
TEST_F(SchemaBoundTest, TheViewAboveHoldsTheObjectsOfTheViewItStandsOn)
{
    View(Target, QStringLiteral("V1"), 30);
    View(Target, QStringLiteral("V2"), 31);
    Depends(TargetDeps, 30, 12);
    Depends(TargetDeps, 31, 30);
    Depends(SourceDeps, 5, 4);
    View(Source, QStringLiteral("V1"), 5);
    Manager->GenerateSchemaBoundRefList();
    ASSERT_NE(Record(QStringLiteral("V2")), nullptr);
    // The set of object IDs each view rests on, whether directly or through the views beneath it.
    EXPECT_EQ(Record(QStringLiteral("V2"))->ContainsObjects, (std::set<int>{12, 30}));
    EXPECT_EQ(Record(QStringLiteral("V1"))->ContainsObjects, (std::set<int>{12}));
    ASSERT_EQ(Manager->SourceSBList().size(), 1U);
    EXPECT_EQ(Manager->SourceSBList().front()->ContainsObjects, (std::set<int>{4}));

    // Built again for a second run, not added to.
    Manager->GenerateSchemaBoundRefList();
    // Still two records after the second build, not four.
    EXPECT_EQ(Manager->TargetSBList().size(), 2U);
    Manager->ClearSBLists();
    EXPECT_TRUE(Manager->TargetSBList().empty());
    EXPECT_TRUE(Manager->SourceSBList().empty());
}

// Target Totals has two source views of that name, IDs 3 and 4, and the step binds the later one.
// Alone has only a lowercase source, so its step uses the target view itself as source.
TEST_F(SchemaBoundTest, TheStepBindsTheLastSourceViewOfTheSameNameOrElseTheTargetViewItself)
{
    TSQLView* bound = View(Target, QStringLiteral("Totals"), 30);
    TSQLView* alone = View(Target, QStringLiteral("Alone"), 31);
    Depends(TargetDeps, 30, 12);
    Depends(TargetDeps, 31, 12);
    View(Source, QStringLiteral("Totals"), 3);
    TSQLView* later = View(Source, QStringLiteral("Totals"), 4);
    View(Source, QStringLiteral("alone"), 5);
    Manager->GenerateSchemaBoundRefList();
    Manager->SchemaBoundCheck(Table(12));
    ASSERT_EQ(Dependents.Count(), 2);
    const auto* first = Dependents.ItemAs<TDependItem>(0);
    const auto* second = Dependents.ItemAs<TDependItem>(1);
    EXPECT_EQ(first->TgtDepend, bound);
    EXPECT_EQ(first->SrcDepend, later);
    // Names compare exactly: "alone" is not the source of "Alone".
    EXPECT_EQ(second->TgtDepend, alone);
    EXPECT_EQ(second->SrcDepend, alone);
    EXPECT_EQ(Manager->FindSourceView(alone), nullptr);
}

// ---------------------------------------------------------------------------
// What the two steps write

TEST_F(SchemaBoundTest, UnbindAndRebindAlterTheViewInPlaceKeepingPropertiesAndPermissions)
{
    const QString body = QStringLiteral("SELECT Id, COUNT_BIG(*) AS N FROM dbo.T GROUP BY Id");
    for (TSchema* schema : {Source, Target}) {
        // Both schemas carry the same view with two properties, a permission and two indexes. Only
        // the target has a dependency record, on ID 12.
        TSQLView* view = View(schema, QStringLiteral("Totals"), schema == Target ? 30 : 3, true, body);
        Property(*view, QStringLiteral("MS_Description"), QStringLiteral("order totals"));
        Property(*view, QStringLiteral("Owner"), QStringLiteral("sales"));
        Permission(*view, QStringLiteral("reader"));
        Index(*view, QStringLiteral("IX_Totals"), true);
        Index(*view, QStringLiteral("IX_Totals_N"), false);
    }
    Depends(TargetDeps, 30, 12);
    Manager->GenerateSchemaBoundRefList();
    Manager->SchemaBoundCheck(Table(12));
    const QString script = Assembled();
    EXPECT_TRUE(WellFormedTsql(script));
    EXPECT_TRUE(MatchesGolden(script, QStringLiteral("schemabound_rebind.sql")));
    // Nothing that would lose what the view carries.
    for (const char* lost : {"DROP VIEW", "sp_dropextendedproperty", "REVOKE", "DENY"}) {
        EXPECT_FALSE(script.contains(QString::fromLatin1(lost))) << lost;
    }
}

// Without transactions nothing rolls the unbinding back when the script
// stops before the rebinding: the user is told which view is at stake.
TEST_F(SchemaBoundTest, OnlyWithoutTransactionsTheUnbindingWarns)
{
    TSQLView* view = View(Target, QStringLiteral("Totals"), 30);
    Index(*view, QStringLiteral("IX_Totals"), true);
    for (const bool transactions : {true, false}) {
        Alerts.Clear();
        Fx.ScriptOptions().UseTransactions = transactions;
        // Both the unbinding and the rebinding return false in this test. One warning naming "View
        // dbo.Totals" is expected only when transactions are off.
        ASSERT_FALSE(Manager->DescribeSchemaBoundAlter(view, true));
        ASSERT_EQ(Alerts.Count(), transactions ? 0 : 1);
        if (!transactions) {
            EXPECT_EQ(Alerts.Items(0)->AlertType, esWarning);
            EXPECT_TRUE(Alerts.Items(0)->Msg.contains(QStringLiteral("View dbo.Totals"))) << Alerts.Items(0)->Msg.toStdString();
        }
        // The rebinding call; it must not add a second warning.
        Manager->DescribeSchemaBoundAlter(view, false);
        EXPECT_EQ(Alerts.Count(), transactions ? 0 : 1) << "the rebinding adds nothing";
    }
}

// A view with no indexes gets only two ALTER VIEW statements, and just one of them has WITH
// SCHEMABINDING. No index lines are written.
TEST_F(SchemaBoundTest, AViewWithoutIndexesIsOnlyAlteredTwice)
{
    View(Target, QStringLiteral("Plain"), 30);
    Depends(TargetDeps, 30, 12);
    Manager->GenerateSchemaBoundRefList();
    Manager->SchemaBoundCheck(Table(12));
    const QString script = Assembled();
    EXPECT_EQ(script.count(QStringLiteral("ALTER VIEW")), 2) << (script).toStdString();
    EXPECT_EQ(script.count(QStringLiteral("WITH SCHEMABINDING")), 1) << (script).toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("INDEX"))) << (script).toStdString();
    EXPECT_TRUE(WellFormedTsql(script));
}

// Expected order in the script: the full-text drop, then the unbinding alter, then the unique
// clustered key index, then a single full-text create.
TEST_F(SchemaBoundTest, AFullTextIndexGoesBeforeTheUnbindingAndComesBackAfterItsKeyIndex)
{
    TSQLView* view = View(Target, QStringLiteral("Docs"), 30, true, QStringLiteral("SELECT Id, Body FROM dbo.T"));
    Index(*view, QStringLiteral("IX_Docs"), true);
    auto fullText = std::make_unique<TSQL2012FullTextIndex>();
    fullText->Catalog = QStringLiteral("Cat");
    fullText->UniqueIndex = QStringLiteral("IX_Docs");
    fullText->IndexActive = true;
    auto column = std::make_unique<TSQLFullTextColumn>();
    column->ColName = QStringLiteral("Body");
    column->Language = 1033;
    fullText->FullTextColumns()->Add(std::move(column));
    // The view takes ownership of the released full-text index.
    view->SetFullTextIndex(fullText.release());
    Depends(TargetDeps, 30, 12);
    Manager->GenerateSchemaBoundRefList();
    Manager->SchemaBoundCheck(Table(12));
    const QString script = Assembled();
    const qsizetype dropped = script.indexOf(QStringLiteral("DROP FULLTEXT INDEX"));
    const qsizetype unbound = script.indexOf(QStringLiteral("ALTER VIEW"));
    const qsizetype keyIndex = script.indexOf(QStringLiteral("CREATE UNIQUE CLUSTERED INDEX [IX_Docs]"));
    const qsizetype created = script.indexOf(QStringLiteral("CREATE FULLTEXT INDEX"));
    EXPECT_GE(dropped, 0) << script.toStdString();
    EXPECT_LT(dropped, unbound) << script.toStdString();
    EXPECT_GT(keyIndex, unbound) << script.toStdString();
    EXPECT_GT(created, keyIndex) << script.toStdString();
    EXPECT_EQ(script.count(QStringLiteral("CREATE FULLTEXT INDEX")), 1) << script.toStdString();
    EXPECT_TRUE(WellFormedTsql(script));
}

// The changed index is already queued through NewScript with drop and create view index actions.
// The alter then adds only one step, a secondary create for IX_Other, so IX_Totals is not queued a
// second time.
TEST_F(SchemaBoundTest, AnIndexTheRunCreatesAnywayIsNotQueuedTwice)
{
    TSQLView* source = View(Source, QStringLiteral("Totals"), 3);
    TSQL2014Index* changed = Index(*source, QStringLiteral("IX_Totals"), true);
    Index(*source, QStringLiteral("IX_Other"), false);
    TSQLView* target = View(Target, QStringLiteral("Totals"), 30);
    TSQL2014Index* old = Index(*target, QStringLiteral("IX_Totals"), true);
    Manager->NewScript(changed, source, old, target, tdDropViewIndex, tdCreateViewIndex, false);
    Manager->DescribeSchemaBoundAlter(source, false);
    const QStringList steps = TEngineFixture::StepsOf(&Dependents);
    ASSERT_EQ(steps.size(), 2) << steps.join(u'\n').toStdString();
    EXPECT_TRUE(steps[1].startsWith(QStringLiteral("tdCreateSecViewIndex"))) << steps[1].toStdString();
}

// A view of no SQL Server class that names the view script: the script
// writes nothing for it.
class TForeignView : public TBaseView {
public:
    // Names the SQL Server view script class although the object is not a TSQLView.
    QString ScriptClass() const override { return QStringLiteral("TSQLSvr2005ViewScript"); }
};

struct GoCase {
    const char* Label;
    QStringList Before;
    QStringList After;
};

class SchemaBoundGoTest : public SchemaBoundTest, public ::testing::WithParamInterface<GoCase> {};

TEST_P(SchemaBoundGoTest, AddsAGoOnlyWhereTheListDoesNotEndWithOne)
{
    TForeignView view;
    // With this flag set, the expected lists below show the lines added beforehand still in place
    // after the call.
    Manager->OverrideClear = true;
    for (const QString& line : GetParam().Before) {
        Manager->Script().Add(line);
    }
    EXPECT_FALSE(Manager->DescribeSchemaBoundAlter(&view, true));
    QStringList after;
    for (int i = 0; i < Manager->Script().Count(); ++i) {
        after << Manager->Script()[i];
    }
    EXPECT_EQ(after, GetParam().After);
}

// A lowercase " go " with spaces, followed by a blank line, counts as ending in GO, so nothing is
// added. A line containing 'go' only inside a string does not count, so GO is appended.
INSTANTIATE_TEST_SUITE_P(
    Lists, SchemaBoundGoTest,
    ::testing::Values(GoCase{"LowerCaseGoThenBlank", {"SELECT 1", " go ", ""}, {"SELECT 1", " go ", ""}},
                      GoCase{"NoGo", {"SELECT 1"}, {"SELECT 1", "GO"}},
                      GoCase{"GoInsideALine", {"SELECT 'go'"}, {"SELECT 'go'", "GO"}}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// A table and a null pointer are not views. Both calls return false, leave the list as it was, and
// queue no steps.
TEST_F(SchemaBoundTest, NoViewWritesNothing)
{
    Manager->Script().Add(QStringLiteral("SELECT 1"));
    EXPECT_FALSE(Manager->DescribeSchemaBoundAlter(Table(12), true));
    EXPECT_FALSE(Manager->DescribeSchemaBoundAlter(nullptr, false));
    EXPECT_EQ(Manager->Script().Text(), QStringLiteral("SELECT 1\r\n"));
    EXPECT_EQ(Dependents.Count(), 0);
}

// Each pass clears the queued steps, the target records and both schemas' view lists before
// building the view again with the hostile name.
TEST_F(SchemaBoundTest, HostileViewNamesStayInsideTheirQuoting)
{
    for (const THostileName& hostile : HostileNames()) {
        Dependents.Clear();
        TargetDeps.Clear();
        dynamic_cast<TBaseSchema*>(Target)->GetViews()->Clear();
        dynamic_cast<TBaseSchema*>(Source)->GetViews()->Clear();
        TSQLView* view = View(Target, hostile.Name, 30);
        // The index name carries the hostile name as well, so the index lines are checked too.
        Index(*view, QStringLiteral("IX_") + hostile.Name, true);
        Depends(TargetDeps, 30, 12);
        Manager->GenerateSchemaBoundRefList();
        Manager->SchemaBoundCheck(Table(12));
        if (hostile.Refused) {
            EXPECT_THROW(Assembled(), EScriptError) << hostile.Label;
            continue;
        }
        const QString script = Assembled();
        // Both the unbinding and the rebinding alter must still be present for every accepted
        // name.
        EXPECT_EQ(script.count(QStringLiteral("ALTER VIEW")), 2) << hostile.Label;
        EXPECT_TRUE(WellFormedTsql(script, hostile.HasSentinel ? HostileSentinel : QString())) << hostile.Label;
    }
}

// ---------------------------------------------------------------------------
// DDL triggers

class DDLTriggerTest : public SchemaBoundTest {
protected:
    // Adds a database-scoped DDL trigger with the given enabled state to a schema's DDL trigger
    // list.
    TSQLTrigger* DDLTrigger(TSchema* Schema, const QString& Name, bool Enabled)
    {
        auto* trigger = NewItem<TSQLTrigger>(dynamic_cast<TBaseSchema*>(Schema)->DDLTriggers());
        trigger->SetName(Name);
        trigger->SetObjectType(otDDLTrigger);
        trigger->TriggerOwner = toDB;
        trigger->Enabled = Enabled;
        trigger->SetDefinition(QStringLiteral("CREATE TRIGGER [") + Name +
                               QStringLiteral("] ON DATABASE FOR CREATE_TABLE AS PRINT 1"));
        return trigger;
    }

    // Something for the script to do between switching the triggers off
    // and on: a script with nothing else to do is empty.
    void AViewToRebind()
    {
        // One schema-bound view on table 12, queued so that the script has steps between stopping
        // and starting the triggers.
        View(Target, QStringLiteral("Totals"), 30);
        Depends(TargetDeps, 30, 12);
        Manager->GenerateSchemaBoundRefList();
        Manager->SchemaBoundCheck(Table(12));
    }
};

// Three enabled target triggers, plus two source triggers of which only AuditA is enabled. The
// golden fixes where the triggers are switched off and on around the view steps.
TEST_F(DDLTriggerTest, EnabledTargetTriggersAreSwitchedOffFirstAndTheSourcesOnAtTheEnd)
{
    Fx.ScriptOptions().DisableDDLTriggers = true;
    for (const char* name : {"AuditA", "AuditB", "AuditC"}) {
        DDLTrigger(Target, QString::fromLatin1(name), true);
    }
    DDLTrigger(Source, QStringLiteral("Off"), false);
    DDLTrigger(Source, QStringLiteral("AuditA"), true);
    AViewToRebind();
    // Called after the view steps are queued.
    Manager->GenerateDDLTrigersDeps();
    const QString script = Assembled();
    EXPECT_TRUE(WellFormedTsql(script));
    EXPECT_TRUE(MatchesGolden(script, QStringLiteral("ddl_triggers.sql")));
}

// Both enabled source triggers must be enabled again by name, not just the first one.
TEST_F(DDLTriggerTest, EverySourceTriggerThatWasEnabledIsEnabledAgain)
{
    Fx.ScriptOptions().DisableDDLTriggers = true;
    DDLTrigger(Target, QStringLiteral("AuditA"), true);
    DDLTrigger(Target, QStringLiteral("AuditB"), true);
    DDLTrigger(Source, QStringLiteral("AuditA"), true);
    DDLTrigger(Source, QStringLiteral("AuditB"), true);
    AViewToRebind();
    Manager->GenerateDDLTrigersDeps();
    const QString script = Assembled();
    EXPECT_TRUE(script.contains(QStringLiteral("ENABLE TRIGGER [AuditA] ON DATABASE"))) << (script).toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("ENABLE TRIGGER [AuditB] ON DATABASE"))) << (script).toStdString();
}

struct TriggerCase {
    const char* Label;
    bool Option;
    bool TargetEnabled;
    bool SourceEnabled;
    QStringList Steps;
};

class DDLTriggerStepsTest : public DDLTriggerTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(DDLTriggerStepsTest, QueuesOneStopForTheTargetAndAStartPerEnabledSourceTrigger)
{
    const TriggerCase& c = GetParam();
    Fx.ScriptOptions().DisableDDLTriggers = c.Option;
    DDLTrigger(Target, QStringLiteral("One"), c.TargetEnabled);
    DDLTrigger(Target, QStringLiteral("Two"), c.TargetEnabled);
    DDLTrigger(Target, QStringLiteral("Three"), c.TargetEnabled);
    DDLTrigger(Source, QStringLiteral("One"), c.SourceEnabled);
    Manager->GenerateDDLTrigersDeps();
    QStringList steps;
    for (const QString& step : TEngineFixture::StepsOf(&Dependents)) {
        // Keeps only the first word of each step, which is the step's action name.
        steps << step.section(u' ', 0, 0);
    }
    EXPECT_EQ(steps, c.Steps);
}

// With the option off nothing is queued. Three enabled target triggers still queue a single stop.
// The one source trigger queues a start only when it is enabled.
INSTANTIATE_TEST_SUITE_P(
    Options, DDLTriggerStepsTest,
    ::testing::Values(TriggerCase{"OffWritesNothing", false, true, true, {}},
                      TriggerCase{"ThreeEnabledOneStop", true, true, false, {"tdStopDDLTrigger"}},
                      TriggerCase{"NoneEnabledNoStop", true, false, true, {"tdStartDDLTrigger"}},
                      TriggerCase{"Both", true, true, true, {"tdStopDDLTrigger", "tdStartDDLTrigger"}},
                      TriggerCase{"NoneAnywhere", true, false, false, {}}),
    [](const auto& Info) { return std::string(Info.param.Label); });

} // namespace

}  // namespace sql_script_manager_schemabound_test
