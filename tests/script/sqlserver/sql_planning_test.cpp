/*
 * Checks the whole SQL Server planning walk that CoreGenerateScript runs over recorded compare
 * results. It covers drop steps for objects only in the target, create and ownership steps for
 * objects only in the source, alter or drop-and-create steps for changed objects, alerts for what
 * an Azure target or an encrypted definition cannot take, and mechanics of the walk such as
 * dependants and items appended mid-walk. TWalk pairs the fixture with a recording engine. Tests
 * add objects through a schema list accessor, record a result with its object kind, call Plan and
 * compare the recorded step and alert strings.
 */
#include "script/sqlserver/sql_planning.h"

#include "script/engine/engine_test_support.h"
#include "model/alert_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/index.h"
#include "model/routines.h"
#include "model/fulltext_index.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_views.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "model/udt.h"
#include "model/views.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "sql_engine_test_support.h"

#include <gtest/gtest.h>

namespace sql_planning_test {

namespace {

// The reference cast throws std::bad_cast when the schema is not a SQL Server schema.
TSQLSvrSchema& Sql(TBaseSchema& Schema)
{
    return dynamic_cast<TSQLSvrSchema&>(Schema);
}

// The planning walk on a fixture of two schemas, the SQL Server engine
// bound to it.
class TWalk {
public:
    // Defaults to a 2019 target; Azure cases pass their own class.
    explicit TWalk(const QString& TargetClass = QStringLiteral("TSQL2019Schema"))
        : Run(TargetClass), Engine(Run.BindEngine(std::make_unique<TRecordingSQLEngine>()))
    {
    }

    // List picks which of the schema's collections receives the object; Run.Add gives it the name
    // and id.
    TBaseObject* Object(TBaseSchema& Schema, TBaseList* (*List)(TSQLSvrSchema&), const QString& Name, int ID)
    {
        return Run.Add(List(Sql(Schema)), Name, ID);
    }
    // Dependency lists must be set and the fixture prepared before CoreGenerateScript. Returns the
    // first make item, or nullptr when the walk produced none.
    TMakeItem* Plan()
    {
        Engine.SetDependencyLists();
        Run.Prepare();
        Engine.CoreGenerateScript(nullptr);
        return Engine.MakeList().empty() ? nullptr : Engine.MakeList().front().get();
    }
    QStringList Steps() const { return Run.Steps(); }
    QStringList Alerts() const { return Run.Alerts(); }

    TEngineFixture Run;
    // Bound to the engine that Run owns, so it must stay declared after Run.
    TRecordingSQLEngine& Engine;
};

using TListOf = TBaseList* (*)(TSQLSvrSchema&);

// ---------------------------------------------------------------------------
// Objects only in the target

struct TDropCase {
    const char* Name;
    TListOf List;
    // Object kind used when the result is recorded.
    TObjectType Kind;
    QStringList Steps;
};

class DropByKindTest : public ::testing::TestWithParam<TDropCase> {};

// osAdded with no source means the object exists only in the target, so it is dropped; target
// objects use id 201.
TEST_P(DropByKindTest, PlansTheDropStepsOfTheKind)
{
    const TDropCase& c = GetParam();
    TWalk walk;
    TBaseObject* target = walk.Object(walk.Run.Target(), c.List, QString::fromLatin1(c.Name), 201);
    walk.Run.Record(walk.Run.Result(osAdded, nullptr, target), c.Kind);
    walk.Plan();
    EXPECT_EQ(walk.Steps(), c.Steps);
}

// Tables drop triggers and foreign keys before themselves and views drop triggers first. Partition
// functions and schemes are deferred, and a schema is dropped from target.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DropByKindTest,
    ::testing::Values(
        TDropCase{"T", [](TSQLSvrSchema& s) { return s.Tables(); }, otTable,
                  {"tdDropAllTriggers dbo.T", "tdDropAllFKs dbo.T", "tdDropTable dbo.T"}},
        TDropCase{"V", [](TSQLSvrSchema& s) { return s.Views(); }, otView,
                  {"tdDropAllTriggers dbo.V", "tdDropView dbo.V"}},
        TDropCase{"F", [](TSQLSvrSchema& s) { return s.Functions(); }, otFunction, {"tdDropObject dbo.F"}},
        TDropCase{"P", [](TSQLSvrSchema& s) { return s.Procedures(); }, otSP, {"tdDropObject dbo.P"}},
        TDropCase{"U", [](TSQLSvrSchema& s) { return s.Users(); }, otUser, {"tdDropUser dbo.U"}},
        TDropCase{"R", [](TSQLSvrSchema& s) { return s.Roles(); }, otRole, {"tdDropRole dbo.R"}},
        TDropCase{"D", [](TSQLSvrSchema& s) { return s.DDLTriggers(); }, otDDLTrigger, {"tdDropDDLTrigger dbo.D"}},
        TDropCase{"A", [](TSQLSvrSchema& s) { return s.Assemblies(); }, otAssembly, {"tdDropAssembly dbo.A"}},
        TDropCase{"M", [](TSQLSvrSchema& s) { return s.MessageTypes(); }, otMessageType, {"tdDropMessageType dbo.M"}},
        TDropCase{"Q", [](TSQLSvrSchema& s) { return s.Queues(); }, otQueue, {"tdDropQueue dbo.Q"}},
        TDropCase{"S", [](TSQLSvrSchema& s) { return s.Sequences(); }, otSequence, {"tdDropSequence dbo.S"}},
        TDropCase{"sales", [](TSQLSvrSchema& s) { return s.Schemas(); }, otSchema, {"tdDropSchema dbo.sales from target"}},
        TDropCase{"PF", [](TSQLSvrSchema& s) { return s.PartitionFunctions(); }, otPartitionFunction,
                  {"tdDropPartitionFLater dbo.PF"}},
        TDropCase{"PS", [](TSQLSvrSchema& s) { return s.PartitionSchemes(); }, otPartitionScheme,
                  {"tdDropPartitionLater dbo.PS"}},
        TDropCase{"Syn", [](TSQLSvrSchema& s) { return s.Synonyms(); }, otSynonym, {"tdDropObject dbo.Syn"}}));

// A schema-bound view gets an extra unbinding step ahead of its trigger and view drops.
TEST(SqlPlanningDropTest, ASchemaBoundViewIsUnboundFirst)
{
    TWalk walk;
    auto* view = walk.Run.View(walk.Run.Target(), "V", 201);
    view->SchemaBound = true;
    walk.Run.Record(walk.Run.Result(osAdded, nullptr, view), otView);
    walk.Plan();
    EXPECT_EQ(walk.Steps(), (QStringList{"tdDropSchemaBoundView dbo.V", "tdDropAllTriggers dbo.V", "tdDropView dbo.V"}));
}

// A collection that a column still uses waits for the create phase; the
// xml columns are released first.
TEST(SqlPlanningDropTest, AnXmlSchemaCollectionStillInUseIsDroppedLate)
{
    // Runs once with the xml column naming the collection and once naming another. The default on
    // doc is released first in both cases; only the in-use collection is deferred.
    for (const bool inUse : {true, false}) {
        TWalk walk;
        TBaseObject* collection =
            walk.Object(walk.Run.Target(), [](TSQLSvrSchema& s) { return s.XMLSchemaCollections(); }, "X", 201);
        TBaseTable* table = walk.Run.Table(walk.Run.Target(), "T", 202);
        auto* column = dynamic_cast<TSQLColumn*>(walk.Run.TypedColumn(*table, "doc xml"));
        ASSERT_NE(column, nullptr);
        column->CollectionName = inUse ? QStringLiteral("X") : QStringLiteral("Other");
        column->CollectionOwner = QStringLiteral("dbo");
        walk.Run.Record(walk.Run.Result(osAdded, nullptr, collection), otXMLSchemaCollection);
        walk.Plan();
        const QString drop = inUse ? QStringLiteral("tdDropSchemaCollectionLater dbo.X from target")
                                   : QStringLiteral("tdDropSchemaCollection dbo.X");
        EXPECT_EQ(walk.Steps(), (QStringList{"tdUnbindDefault doc", drop})) << inUse;
    }
}

// ---------------------------------------------------------------------------
// Objects only in the source

struct TCreateCase {
    const char* Name;
    TListOf List;
    TObjectType Kind;
    bool WithPrincipal;
    QStringList Steps;
};

class CreateByKindTest : public ::testing::TestWithParam<TCreateCase> {};

// osDeleted with no target means the object exists only in the source, so it is created. The
// ownership step appears only for kinds that get one: tables and procedures do, while users,
// roles, schemas, assemblies, queues and contracts get none despite a principal.
TEST_P(CreateByKindTest, PlansTheCreateStepsAndTheOwnershipWhereTheKindHasOne)
{
    const TCreateCase& c = GetParam();
    TWalk walk;
    TBaseObject* source = walk.Object(walk.Run.Source(), c.List, QString::fromLatin1(c.Name), 101);
    if (c.WithPrincipal) {
        source->SetPrincipal(QStringLiteral("someone"));
    }
    walk.Run.Record(walk.Run.Result(osDeleted, source, nullptr), c.Kind);
    walk.Plan();
    EXPECT_EQ(walk.Steps(), c.Steps);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CreateByKindTest,
    ::testing::Values(
        TCreateCase{"T", [](TSQLSvrSchema& s) { return s.Tables(); }, otTable, false, {"tdCreateObject dbo.T"}},
        TCreateCase{"T", [](TSQLSvrSchema& s) { return s.Tables(); }, otTable, true,
                    {"tdCreateObject dbo.T", "tdCreateAuth dbo.T"}},
        TCreateCase{"P", [](TSQLSvrSchema& s) { return s.Procedures(); }, otSP, true,
                    {"tdCreateObject dbo.P", "tdCreateAuth dbo.P"}},
        TCreateCase{"V", [](TSQLSvrSchema& s) { return s.Views(); }, otView, false, {"tdCreateView dbo.V"}},
        TCreateCase{"Ru", [](TSQLSvrSchema& s) { return s.Rules(); }, otRule, false, {"tdCreateRule dbo.Ru"}},
        TCreateCase{"U", [](TSQLSvrSchema& s) { return s.Users(); }, otUser, true, {"tdCreateObject dbo.U"}},
        TCreateCase{"R", [](TSQLSvrSchema& s) { return s.Roles(); }, otRole, true, {"tdCreateRole dbo.R"}},
        TCreateCase{"sales", [](TSQLSvrSchema& s) { return s.Schemas(); }, otSchema, true, {"tdCreateSchema dbo.sales"}},
        TCreateCase{"A", [](TSQLSvrSchema& s) { return s.Assemblies(); }, otAssembly, true, {"tdCreateAssembly dbo.A"}},
        TCreateCase{"Q", [](TSQLSvrSchema& s) { return s.Queues(); }, otQueue, true, {"tdCreateQueue dbo.Q"}},
        TCreateCase{"S", [](TSQLSvrSchema& s) { return s.Sequences(); }, otSequence, false,
                    {"tdCreateSequence dbo.S"}},
        TCreateCase{"C", [](TSQLSvrSchema& s) { return s.Contracts(); }, otContract, true, {"tdCreateObject dbo.C"}}));

// A temporal type 1 table only in the source gets its ownership step but no create step.
TEST(SqlPlanningCreateTest, AHistoryTableGetsOnlyItsOwnershipStep)
{
    TWalk walk;
    auto* history = dynamic_cast<TSQL2008Table*>(walk.Run.Table(walk.Run.Source(), "T_History", 101));
    ASSERT_NE(history, nullptr);
    history->TemporalType = 1;
    history->SetPrincipal(QStringLiteral("someone"));
    walk.Run.Record(walk.Run.Result(osDeleted, history, nullptr), otTable);
    walk.Plan();
    EXPECT_EQ(walk.Steps(), QStringList{"tdCreateAuth dbo.T_History"});
}

// When objects are dropped and made anew, a changed rule still goes
// through its own alteration step (which unbinds it before the drop and
// binds it again); a plain drop and create would leave its columns unbound.
TEST(SqlPlanningAlterTest, AChangedRuleIsAlteredByItsOwnStepAlsoWhenObjectsAreMadeAnew)
{
    // Although drop-and-recreate is on, the rule's differing definition must come out as the
    // single alteration step.
    TWalk walk;
    walk.Run.Project().Options()->GetScriptOptions()->DropAndRecreateObjects = true;
    TListOf rules = [](TSQLSvrSchema& s) { return s.Rules(); };
    TBaseObject* source = walk.Object(walk.Run.Source(), rules, QStringLiteral("Ru"), 101);
    TBaseObject* target = walk.Object(walk.Run.Target(), rules, QStringLiteral("Ru"), 201);
    dynamic_cast<TSQLRule&>(*source).SetDefinition(QStringLiteral("CREATE RULE [dbo].[Ru] AS @value > 0"));
    dynamic_cast<TSQLRule&>(*target).SetDefinition(QStringLiteral("CREATE RULE [dbo].[Ru] AS @value >= 0"));
    TCompareResult* result = walk.Run.Result(osModified, source, target);
    result->DefinitionModified = true;
    walk.Run.Record(result, otRule);
    walk.Plan();
    EXPECT_EQ(walk.Steps(), QStringList{"tdAlterDefObject dbo.Ru"});
}

struct TAzureCase {
    const char* Name;
    TListOf List;
    TObjectType Kind;
    QStringList Alerts;
};

class AzureUnsupportedTest : public ::testing::TestWithParam<TAzureCase> {};

// On an Azure target, a diagram and a CLR user type each yield one alert and no step.
TEST_P(AzureUnsupportedTest, GivesTheAlertAndNoStep)
{
    const TAzureCase& c = GetParam();
    TWalk walk(QStringLiteral("TSQLAzureSchema"));
    TBaseObject* source = walk.Object(walk.Run.Source(), c.List, QString::fromLatin1(c.Name), 101);
    // Only the user type case matches this cast, and it is made a CLR type so the platform check
    // applies.
    if (auto* udt = dynamic_cast<TUDT*>(source)) {
        udt->UDTType = utCLRType;
    }
    walk.Run.Record(walk.Run.Result(osDeleted, source, nullptr), c.Kind);
    walk.Plan();
    EXPECT_EQ(walk.Steps(), QStringList());
    EXPECT_EQ(walk.Alerts(), c.Alerts);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AzureUnsupportedTest,
    ::testing::Values(TAzureCase{"Dia", [](TSQLSvrSchema& s) { return s.Diagrams(); }, otDiagram,
                                 {"esBad No SysDiagrams: The target database does not support Diagrams."}},
                      TAzureCase{"Clr", [](TSQLSvrSchema& s) { return s.UDTs(); }, otUDT,
                                 {"esWarning CLR Type Object: dbo.Clr CLR UDT is not supported on this platform."}}));

// The source reports schema level 2000, and the target holds only a dbo schema. Two tables in
// sales and one in the default owner are created, and exactly one special-schema step results,
// attached to the first sales table A; B reuses it and C needs none.
TEST(SqlPlanningCreateTest, OneSchemaIsCreatedPerOwnerThatTheTargetLacks)
{
    TWalk walk;
    walk.Run.Source().OriginalSchemaLevel = 2000;
    TBaseObject* dbo = walk.Object(walk.Run.Target(), [](TSQLSvrSchema& s) { return s.Schemas(); }, "dbo", 200);
    dynamic_cast<TDBSchema&>(*dbo).SchemaName = QStringLiteral("dbo");
    TBaseTable* first = walk.Run.Table(walk.Run.Source(), "A", 101, {}, QStringLiteral("sales"));
    TBaseTable* second = walk.Run.Table(walk.Run.Source(), "B", 102, {}, QStringLiteral("sales"));
    TBaseTable* known = walk.Run.Table(walk.Run.Source(), "C", 103);
    for (TBaseTable* table : {first, second, known}) {
        walk.Run.Record(walk.Run.Result(osDeleted, table, nullptr), otTable);
    }
    walk.Plan();
    EXPECT_EQ(walk.Steps().filter(QStringLiteral("tdCreateSpecialSchema")),
              QStringList{"tdCreateSpecialSchema sales.A"});
}

// Dropping catalog Cat first drops the table's and the view's full-text indexes naming it, in that
// order, then the catalog.
TEST(SqlPlanningDropTest, AFullTextCatalogTakesTheFullTextIndexesNamingItAlong)
{
    TWalk walk;
    TBaseObject* catalog = walk.Object(walk.Run.Target(), [](TSQLSvrSchema& s) { return s.Catalogs(); }, "Cat", 201);
    TBaseTable* table = walk.Run.Table(walk.Run.Target(), "T", 202);
    auto* view = dynamic_cast<TSQL2005View*>(walk.Run.View(walk.Run.Target(), "V", 203));
    ASSERT_NE(view, nullptr);
    // The table index is made through the list's stored class; the view index is built directly
    // and handed over with SetFullTextIndex.
    std::unique_ptr<TPersistent> made = table->FullTextIndexes()->StoreClass()->CreateInstance();
    dynamic_cast<TFullTextIndex&>(*made).Catalog = QStringLiteral("Cat");
    table->FullTextIndexes()->Add(std::move(made));
    auto* viewIndex = new TSQLFullTextIndex;
    viewIndex->Catalog = QStringLiteral("Cat");
    view->SetFullTextIndex(viewIndex);
    walk.Run.Record(walk.Run.Result(osAdded, nullptr, catalog), otCatalog);
    walk.Plan();
    EXPECT_EQ(walk.Steps(),
              (QStringList{"tdDropFullTextIndex Cat", "tdDropFullTextVIndex Cat", "tdDropCatalog dbo.Cat"}));
}

TEST(SqlPlanningCreateTest, AFileTableSwitchesFileStreamOnWhereTheTargetHasItOff)
{
    // The source file table state is 2. With a target state of 0, a set-filestream step precedes
    // the create; with 2, only the create remains.
    for (const int targetState : {0, 2}) {
        TWalk walk;
        dynamic_cast<TSQL2012Schema&>(walk.Run.Source()).FileTablesState = 2;
        dynamic_cast<TSQL2012Schema&>(walk.Run.Target()).FileTablesState = targetState;
        TBaseObject* table = walk.Object(
            walk.Run.Source(), [](TSQLSvrSchema& s) { return dynamic_cast<TSQL2012Schema&>(s).FileTables(); }, "F",
            101);
        walk.Run.Record(walk.Run.Result(osDeleted, table, nullptr), otFileTable);
        walk.Plan();
        const QStringList expected = targetState == 0 ? QStringList{"tdSetFileStream dbo.F", "tdCreateObject dbo.F"}
                                                       : QStringList{"tdCreateObject dbo.F"};
        EXPECT_EQ(walk.Steps(), expected) << targetState;
    }
}

// ---------------------------------------------------------------------------
// The walk itself

TEST(SqlPlanningWalkTest, AnAutomaticallyAddedDependantIsAnnouncedBeforeItsSteps)
{
    // A result flagged as added through a dependency produces a suggestion alert as well as its
    // normal create step.
    TWalk walk;
    TBaseView* view = walk.Run.View(walk.Run.Source(), "V", 101);
    walk.Run.Record(walk.Run.Result(osDeleted, view, nullptr), otView)->FromDepend = true;
    walk.Plan();
    EXPECT_EQ(walk.Alerts(), QStringList{"esSuggestion Dependent Object: Dependent dbo.V was automatically added"});
    EXPECT_EQ(walk.Steps(), QStringList{"tdCreateView dbo.V"});
}

TEST(SqlPlanningWalkTest, AnItemAppendedWhileTheWalkRunsIsPlannedInTheSameWalk)
{
    // The view's result is created but not recorded (last argument false), so it reaches the walk
    // only through the callback.
    TWalk walk;
    TBaseTable* table = walk.Run.Table(walk.Run.Target(), "T", 201);
    TBaseView* view = walk.Run.View(walk.Run.Target(), "V", 202);
    TCompareResult* viewResult = walk.Run.Result(osAdded, nullptr, view, false);
    walk.Run.Record(walk.Run.Result(osAdded, nullptr, table), otTable);
    // Appends only while the make list holds just the table item, so the view is added at most
    // once; the walk must then plan it as well.
    walk.Engine.OnDropTable = [&](TRecordingSQLEngine& Engine) {
        if (Engine.MakeList().size() == 1) {
            auto item = std::make_unique<TMakeItem>();
            item->Kind = otView;
            item->Status = osAdded;
            item->Result = viewResult;
            Engine.AppendMakeItem(std::move(item));
        }
    };
    walk.Plan();
    EXPECT_TRUE(walk.Steps().contains(QStringLiteral("tdDropView dbo.V")));
}

// No results are recorded, yet the single-transaction option alone yields a warning.
TEST(SqlPlanningWalkTest, ASingleTransactionIsRemindedOf)
{
    TWalk walk;
    walk.Run.Project().Options()->GetScriptOptions()->SingleTransaction = true;
    walk.Plan();
    EXPECT_EQ(walk.Alerts(), QStringList{"esWarning Single Transaction Active: Single Transaction Active - just a "
                                         "reminder that any error prevents the deployment from occurring."});
}

// ---------------------------------------------------------------------------
// Modules whose definition could not be read

struct TEncryptedCase {
    const char* Name;
    TListOf List;
    TObjectType Kind;
};

class EncryptedSourceTest : public ::testing::TestWithParam<TEncryptedCase> {};

// With drop-and-recreate on and the definition marked changed, an encrypted source gives no step
// in either the source-only or the modified case, only one alert naming the object.
TEST_P(EncryptedSourceTest, IsNeitherCreatedNorChangedButAnnounced)
{
    const TEncryptedCase& c = GetParam();
    for (const bool modified : {false, true}) {
        TWalk walk;
        walk.Run.Project().Options()->GetScriptOptions()->DropAndRecreateObjects = true;
        auto* source = dynamic_cast<TComplexDefinition*>(
            walk.Object(walk.Run.Source(), c.List, QString::fromLatin1(c.Name), 101));
        ASSERT_NE(source, nullptr);
        source->Encrypted = true;
        source->SetPrincipal(QStringLiteral("someone"));
        TBaseObject* target = modified ? walk.Object(walk.Run.Target(), c.List, QString::fromLatin1(c.Name), 201)
                                       : nullptr;
        TCompareResult* result = walk.Run.Result(modified ? osModified : osDeleted, source, target);
        result->DefinitionModified = true;
        walk.Run.Record(result, c.Kind);
        walk.Plan();
        EXPECT_EQ(walk.Steps(), QStringList()) << modified;
        ASSERT_EQ(walk.Alerts().size(), 1) << modified;
        EXPECT_TRUE(walk.Alerts().front().startsWith(QStringLiteral("esBad Encrypted Definition: dbo.") +
                                                     QString::fromLatin1(c.Name)))
            << walk.Alerts().front().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EncryptedSourceTest,
                         ::testing::Values(TEncryptedCase{"V", [](TSQLSvrSchema& s) { return s.Views(); }, otView},
                                           TEncryptedCase{"P", [](TSQLSvrSchema& s) { return s.Procedures(); }, otSP}));

// Two target views depend on table 201, and only the hidden one is encrypted. Dropping the table's
// dependent views rebuilds the readable one from the target, while the encrypted one gets an alert
// and stays.
TEST(SqlPlanningEncryptedTest, AnEncryptedDependentViewOfARebuiltTableStaysAsItIs)
{
    TWalk walk;
    TBaseTable* table = walk.Run.Table(walk.Run.Target(), "T", 201);
    TBaseView* readable = walk.Run.View(walk.Run.Target(), "Readable", 202);
    TBaseView* hidden = walk.Run.View(walk.Run.Target(), "Hidden", 203);
    hidden->Encrypted = true;
    walk.Run.Depends(walk.Run.Target(), 202, 201);
    walk.Run.Depends(walk.Run.Target(), 203, 201);
    walk.Run.Record(walk.Run.Result(osColOrderDiffers, nullptr, readable), otView);
    walk.Run.Record(walk.Run.Result(osColOrderDiffers, nullptr, hidden), otView);
    walk.Engine.SetDependencyLists();
    walk.Run.Prepare();
    walk.Engine.DropDependViews(table);
    EXPECT_EQ(walk.Steps(), QStringList{"tdDropTmpView dbo.Readable + tdCreateView dbo.Readable from target"});
    ASSERT_EQ(walk.Alerts().size(), 1);
    EXPECT_TRUE(walk.Alerts().front().startsWith(QStringLiteral("esBad Encrypted Definition: dbo.Hidden")));
}

// The drop half registered before the refused create half is undone, and a
// later drop half of the same target is refused too.
TEST(SqlPlanningEncryptedTest, ADropWhoseRecreationIsRefusedIsUndone)
{
    // The three NewScript calls register a drop half, a create half that the encrypted source
    // refuses, and a later drop of the same target. The result is no steps and exactly one alert.
    TWalk walk;
    TBaseView* source = walk.Run.View(walk.Run.Source(), "V", 101);
    TBaseView* target = walk.Run.View(walk.Run.Target(), "V", 201);
    source->Encrypted = true;
    walk.Run.Prepare();
    TDepender& collector = *walk.Engine.Scripter();
    collector.NewScript(source, nullptr, target, nullptr, tdDropDependObject, tdNone, false);
    collector.NewScript(source, nullptr, target, nullptr, tdNone, tdCreateObject, false);
    collector.NewScript(nullptr, nullptr, target, nullptr, tdDropView, tdNone, false);
    EXPECT_EQ(walk.Steps(), QStringList());
    EXPECT_EQ(walk.Alerts().size(), 1);
}

// ---------------------------------------------------------------------------
// Changed objects

TEST(SqlPlanningModifiedTest, SimpleKindsAreDroppedAndCreatedAgain)
{
    // A changed service has no alter path here; it comes out as one combined drop-and-create step.
    TWalk walk;
    TBaseObject* source = walk.Object(walk.Run.Source(), [](TSQLSvrSchema& s) { return s.Services(); }, "Svc", 101);
    TBaseObject* target = walk.Object(walk.Run.Target(), [](TSQLSvrSchema& s) { return s.Services(); }, "Svc", 201);
    walk.Run.Record(walk.Run.Result(osModified, source, target), otService);
    walk.Plan();
    EXPECT_EQ(walk.Steps(), QStringList{"tdDropService dbo.Svc + tdCreateService dbo.Svc"});
}

TEST(SqlPlanningModifiedTest, AChangedViewDefinitionIsAltered)
{
    // The source is marked as having an external definition, and a definition change on a view
    // plans a single alter.
    TWalk walk;
    TBaseView* source = walk.Run.View(walk.Run.Source(), "V", 101);
    TBaseView* target = walk.Run.View(walk.Run.Target(), "V", 201);
    source->SetHasExtDef(true);
    TCompareResult* result = walk.Run.Result(osModified, source, target);
    result->DefinitionModified = true;
    walk.Run.Record(result, otView);
    walk.Plan();
    EXPECT_EQ(walk.Steps(), QStringList{"tdAlterDefView dbo.V"});
}

} // namespace

}  // namespace sql_planning_test
