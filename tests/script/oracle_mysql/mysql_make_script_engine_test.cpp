/*
 * Unit tests of the MySQL make-script engine, run through the fixture. Each test records compare
 * results between in-memory source and target schemas and calls Prepare to build the make list. It
 * then runs the engine and checks the planned steps, alerts or assembled script text produced
 * through the recording manager. A result with osAdded has only a target object, which is dropped;
 * osDeleted has only a source object, which is created. Parameterised suites cover each object
 * kind and each way a non-table object can be modified.
 */
#include "script/oracle_mysql/mysql_make_script_engine.h"

#include "core/qstring_printer.h"
#include "model/base_table.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_table.h"
#include "model/permission.h"
#include "model/principals.h"
#include "model/views.h"
#include "mysql_engine_fixture.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "script/base_script.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace mysql_make_script_engine_test {

namespace {

// The non-empty lines of a script text.
QStringList Lines(const QString& Text)
{
    // Accepts LF or CRLF and skips empty parts, so blank lines never count; for example
    // "a\r\n\r\nb" gives {"a", "b"}.
    return Text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------------------
// The kinds of objects only in the target (dropped) or only in the source
// (created)

struct TKindCase {
    const char* Title;
    TObjectStatus Status;
    TObjectType Kind;
    // The expected steps, each an action followed by the object name, in the order the engine
    // plans them.
    QStringList Steps;
};

// Lets gtest name a failing case by its title instead of dumping its bytes.
void PrintTo(const TKindCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

// The object of a kind, named "x", in the list the MySQL schema keeps for
// it or kept by the fixture.
TBaseObject* ObjectOfKind(TMySQLEngineFixture& Plan, TBaseSchema& Schema, TObjectType Kind)
{
    switch (Kind) {
    case otTable:
        // The ID is one more than the schema's current table count, so each table made here gets
        // an unused ID.
        return Plan.Table(Schema, QStringLiteral("x"), Schema.Tables()->Count() + 1, {QStringLiteral("id")});
    case otView:
        return Plan.Run.View(Schema, QStringLiteral("x"), 2, QString());
    case otRole:
        return Plan.Loose<TRole>(QStringLiteral("x"));
    case otSP:
        return Plan.Loose<TMySQLStoredProcedure>(QStringLiteral("x"));
    default:
        // Kinds with no case of their own, such as schemas, partition objects and rules, get a
        // plain TBaseObject kept by the fixture.
        return Plan.Loose<TBaseObject>(QStringLiteral("x"));
    }
}

class MySQLKindPlanningTest : public ::testing::TestWithParam<TKindCase> {};

TEST_P(MySQLKindPlanningTest, PlansTheStepsOfTheKind)
{
    const TKindCase& c = GetParam();
    TMySQLEngineFixture plan;
    // An osAdded result carries only a target object, so the object is built in the target; any
    // other status builds it in the source.
    TBaseSchema& side = c.Status == osAdded ? plan.Run.Target() : plan.Run.Source();
    TBaseObject* object = ObjectOfKind(plan, side, c.Kind);
    plan.Run.Record(c.Status == osAdded ? plan.Run.Result(osAdded, nullptr, object)
                                        : plan.Run.Result(osDeleted, object, nullptr),
                    c.Kind);
    // Prepare must run before CoreGenerateScript, which works from the make list that Prepare
    // builds.
    plan.Prepare();
    plan.Engine().CoreGenerateScript(nullptr);
    EXPECT_EQ(plan.Steps(), c.Steps);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MySQLKindPlanningTest,
    ::testing::Values(TKindCase{"a dropped table", osAdded, otTable, {"tdDropAllFKs x", "tdDropTable x"}},
                      TKindCase{"a dropped view", osAdded, otView, {"tdDropView x"}},
                      TKindCase{"a dropped role", osAdded, otRole, {"tdDropRole x"}},
                      TKindCase{"a dropped schema", osAdded, otSchema, {"tdDropSchema x"}},
                      TKindCase{"a dropped partition function", osAdded, otPartitionFunction,
                                {"tdDropPartitionLater x"}},
                      TKindCase{"a dropped partition scheme", osAdded, otPartitionScheme, {"tdDropPartitionLater x"}},
                      TKindCase{"a dropped procedure", osAdded, otSP, {"tdDropObject x"}},
                      TKindCase{"a new table", osDeleted, otTable, {"tdCreateObject x"}},
                      TKindCase{"a new view", osDeleted, otView, {"tdCreateView x"}},
                      TKindCase{"a new rule", osDeleted, otRule, {"tdCreateRule x"}},
                      TKindCase{"a new role", osDeleted, otRole, {"tdCreateRole x"}},
                      TKindCase{"a new schema", osDeleted, otSchema, {"tdCreateSchema x"}},
                      TKindCase{"a new procedure", osDeleted, otSP, {"tdCreateObject x"}}));

// A role only in the source is created, yet the engine stores tdCreateRole as the item's
// DropAction and leaves CreateAction at tdNone.
TEST(MySQLKindPlanning, NewRoleIsHandedOverAsADropListItem)
{
    TMySQLEngineFixture plan;
    auto* role = plan.Loose<TRole>(QStringLiteral("r"));
    plan.Run.Record(plan.Run.Result(osDeleted, role, nullptr), otRole);
    plan.Prepare();
    plan.Engine().CoreGenerateScript(nullptr);
    ASSERT_EQ(plan.Engine().DependentList()->Count(), 1);
    const auto* item = plan.Engine().DependentList()->ItemAs<TDependItem>(0);
    EXPECT_EQ(item->DropAction, tdCreateRole);
    EXPECT_EQ(item->CreateAction, tdNone);
}

TEST(MySQLKindPlanning, DroppedTableDropsTheKeysOfOtherTablesThatReferenceIt)
{
    TMySQLEngineFixture plan;
    TMySQLTable* parent = plan.Table(plan.Run.Target(), "parent", 1, {"id"});
    TMySQLTable* child = plan.Table(plan.Run.Target(), "child", 2, {"id"});
    // The child's key points at the parent through its primary index, so dropping the parent must
    // first drop this key.
    plan.Key(*child, "fk_child_parent", *parent, "PRIMARY");
    // The child stays: it is on the source side too.
    TMySQLTable* sourceChild = plan.Table(plan.Run.Source(), "child", 12, {"id"});
    Q_UNUSED(sourceChild);
    // Only the parent is recorded as dropped; the key of the surviving child appears as
    // tdDropRefFK ahead of the parent's own steps.
    plan.Run.Record(plan.Run.Result(osAdded, nullptr, parent), otTable);
    plan.Prepare();
    plan.Engine().CoreGenerateScript(nullptr);
    EXPECT_EQ(plan.Steps(), (QStringList{"tdDropRefFK fk_child_parent", "tdDropAllFKs parent", "tdDropTable parent"}));
}

TEST(MySQLKindPlanning, AutomaticallyAddedItemLeavesASuggestion)
{
    TMySQLEngineFixture plan;
    TBaseObject* view = plan.Run.View(plan.Run.Source(), "v", 3, QString());
    // Record returns the recorded result, and setting FromDepend on it makes the engine add the
    // suggestion alert checked below.
    plan.Run.Record(plan.Run.Result(osDeleted, view, nullptr), otView)->FromDepend = true;
    plan.Prepare();
    plan.Engine().CoreGenerateScript(nullptr);
    EXPECT_EQ(plan.Alerts(), (QStringList{"esSuggestion Dependent Object: Dependent v was automatically added"}));
}

// ---------------------------------------------------------------------------
// Modified objects other than tables

struct TModifiedCase {
    const char* Title;
    TObjectType Kind;
    // Runs after the modified result is made and before it is recorded, to mark what changed or to
    // change the project's options.
    std::function<void(TMySQLEngineFixture&, TCompareResult&)> Arrange;
    QStringList Steps;
};

void PrintTo(const TModifiedCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class MySQLModifiedObjectTest : public ::testing::TestWithParam<TModifiedCase> {};

TEST_P(MySQLModifiedObjectTest, PlansADropAndCreateOrAnAlterOfTheSubItems)
{
    const TModifiedCase& c = GetParam();
    TMySQLEngineFixture plan;
    TBaseObject* source = nullptr;
    TBaseObject* target = nullptr;
    // Views live in the schemas' view lists, while triggers and procedures are loose objects; both
    // sides are named "x".
    if (c.Kind == otView) {
        source = plan.Run.View(plan.Run.Source(), "x", 1, QString());
        target = plan.Run.View(plan.Run.Target(), "x", 2, QString());
    } else if (c.Kind == otDDLTrigger) {
        source = plan.Loose<TMySQLTrigger>("x");
        target = plan.Loose<TMySQLTrigger>("x");
    } else {
        source = plan.Loose<TMySQLStoredProcedure>("x");
        target = plan.Loose<TMySQLStoredProcedure>("x");
    }
    TCompareResult* result = plan.Run.Result(osModified, source, target);
    c.Arrange(plan, *result);
    plan.Run.Record(result, c.Kind);
    plan.Prepare();
    plan.Engine().CoreGenerateScript(nullptr);
    EXPECT_EQ(plan.Steps(), c.Steps);
}

// Flags the definition as changed and marks the source as having an external definition, through a
// cast to TBaseDefinition.
void DefinitionChanged(TMySQLEngineFixture&, TCompareResult& Result)
{
    Result.DefinitionModified = true;
    dynamic_cast<TBaseDefinition*>(Result.Source())->SetHasExtDef(true);
}

// Expected steps joined by " + " hold both actions for the one object "x"; the other cases give
// one step per permission or trigger action.
INSTANTIATE_TEST_SUITE_P(
    Objects, MySQLModifiedObjectTest,
    ::testing::Values(
        TModifiedCase{"a procedure whose definition changed", otSP, DefinitionChanged,
                      {"tdDropObject x + tdCreateObject x"}},
        TModifiedCase{"a view whose definition changed", otView, DefinitionChanged, {"tdDropView x + tdCreateView x"}},
        TModifiedCase{"a view changed in a listed property", otView,
                      [](TMySQLEngineFixture&, TCompareResult& R) { R.ModFieldsList = QStringLiteral("CheckOption,"); },
                      {"tdDropObject x + tdCreateObject x"}},
        TModifiedCase{"a procedure when objects are always dropped and created", otSP,
                      [](TMySQLEngineFixture& P, TCompareResult&) {
                          // This project-wide option makes an unchanged procedure drop-and-create
                          // as well.
                          P.Run.Project().Options()->GetScriptOptions()->DropAndRecreateObjects = true;
                      },
                      {"tdDropObject x + tdCreateObject x"}},
        TModifiedCase{"a procedure with a permission more, one less and one changed", otSP,
                      [](TMySQLEngineFixture& P, TCompareResult& R) {
                          // Sub results follow the same convention: an osAdded sub result with
                          // only a target is dropped, and an osDeleted one with only a source is
                          // created.
                          R.SubPropertyModified = true;
                          auto* dropped = P.Loose<TMySQLPermission>("gone");
                          auto* added = P.Loose<TMySQLPermission>("new");
                          auto* changed = P.Loose<TMySQLPermission>("changed");
                          P.Run.SubResult(R, "Permissions", osAdded, nullptr, dropped);
                          P.Run.SubResult(R, "Permissions", osDeleted, added, nullptr);
                          P.Run.SubResult(R, "Permissions", osModified, changed, changed);
                      },
                      {"tdDropPerm gone", "tdCreatePerm new", "tdAlterPerm changed"}},
        TModifiedCase{"a DDL trigger switched on", otDDLTrigger,
                      [](TMySQLEngineFixture&, TCompareResult& R) {
                          // The target trigger is disabled and Enabled is listed as changed, so an
                          // enable step comes before the drop and create.
                          dynamic_cast<TTrigger*>(R.Target())->Enabled = false;
                          R.ModFieldsList = QStringLiteral("Enabled,");
                      },
                      {"tdEnableTrigger x", "tdDropObject x + tdCreateObject x"}}));

// ---------------------------------------------------------------------------
// The whole script and the single script

TEST(MySQLScriptAssembly, EndTextStandsEvenWhenNothingIsScriptedFollowedByThePostScript)
{
    // With nothing recorded, the start text still opens the pre-transaction script and the end
    // text still closes the post-transaction script. Each is followed by its option's script,
    // while the main script stays empty.
    TMySQLEngineFixture plan;
    TScriptOptions* options = plan.Run.Project().Options()->GetScriptOptions();
    options->PreScript = QStringLiteral("SET @pre = 1;");
    options->PostScript = QStringLiteral("SET @post = 1;");
    plan.Prepare();
    plan.Engine().GenerateScript();
    EXPECT_EQ(Lines(plan.Engine().PreTransScript().Text()),
              (QStringList{"-- start", "SET @pre = 1;"}));
    EXPECT_EQ(plan.Engine().Script().Count(), 0);
    EXPECT_EQ(Lines(plan.Engine().PostTransScript().Text()),
              (QStringList{"-- end", "SET @post = 1;"}));
}

TEST(MySQLScriptAssembly, BlankPreAndPostScriptsAddNothing)
{
    TMySQLEngineFixture plan;
    TScriptOptions* options = plan.Run.Project().Options()->GetScriptOptions();
    // Whitespace-only scripts add no lines, leaving just the manager's start and end texts.
    options->PreScript = QStringLiteral("  \n ");
    options->PostScript = QStringLiteral(" ");
    plan.Prepare();
    plan.Engine().GenerateScript();
    EXPECT_EQ(Lines(plan.Engine().ScriptText()),
              (QStringList{"-- start", "-- end"}));
}

TEST(MySQLScriptAssembly, WholeScriptHoldsThePlannedSteps)
{
    TMySQLEngineFixture plan;
    // A procedure only in the source appears once between the start and end texts.
    plan.Run.Record(plan.Run.Result(osDeleted, plan.Loose<TMySQLStoredProcedure>("p"), nullptr), otSP);
    plan.Prepare();
    plan.Engine().GenerateScript();
    EXPECT_EQ(Lines(plan.Engine().ScriptText()),
              (QStringList{"-- start", "tdCreateObject p", "-- end"}));
}

TEST(MySQLScriptAssembly, SingleScriptHoldsOneBlockPerObjectAndTheEndText)
{
    TMySQLEngineFixture plan;
    for (const char* name : {"p1", "p2", "p3"}) {
        plan.Run.Record(plan.Run.Result(osDeleted, plan.Loose<TMySQLStoredProcedure>(name), nullptr), otSP);
    }
    TScriptOptions* options = plan.Run.Project().Options()->GetScriptOptions();
    // The option is set to false here so that the check after the run shows the single script
    // leaves it as it was.
    options->AddNotExistCheck = false;
    plan.Prepare();
    // PreText makes the recording manager write a "PRE" line ahead of the block for p2 only.
    plan.Manager().PreText = {QStringLiteral("p2")};
    plan.Engine().GenerateSingleScript();
    EXPECT_EQ(Lines(plan.Engine().ScriptText()),
              (QStringList{"-- start", "tdCreateObject p1", "PRE tdCreateObject p2", "tdCreateObject p2",
                           "tdCreateObject p3", "-- end"}));
    EXPECT_FALSE(options->AddNotExistCheck);
}

TEST(MySQLScriptAssembly, SingleScriptRestoresTheExistenceCheckWhenARunFails)
{
    TMySQLEngineFixture plan;
    plan.Run.Record(plan.Run.Result(osDeleted, plan.Loose<TMySQLStoredProcedure>("p"), nullptr), otSP);
    TScriptOptions* options = plan.Run.Project().Options()->GetScriptOptions();
    options->AddNotExistCheck = false;
    plan.Prepare();
    // FailOn makes the recording manager throw while scripting "p"; the option must still read
    // false after the exception.
    plan.Manager().FailOn = QStringLiteral("p");
    EXPECT_ANY_THROW(plan.Engine().GenerateSingleScript());
    EXPECT_FALSE(options->AddNotExistCheck);
}

TEST(MySQLScriptAssembly, EngineWithoutAManagerRefusesToRun)
{
    // An engine bound to no project has no script manager, so generating raises EScriptError.
    TMySQL_MakeScriptEngine engine;
    EXPECT_THROW(engine.GenerateScript(), EScriptError);
}

TEST(MySQLScriptAssembly, BindingMakesTheMySQLScriptManager)
{
    TMySQLEngineFixture plan;
    TMySQL_MakeScriptEngine engine;
    // Binding a project is enough to install the MySQL script manager, set to scripter mode.
    engine.SetProject(&plan.Run.Project(), false);
    EXPECT_NE(dynamic_cast<TMySQLScriptManager*>(engine.Scripter()), nullptr);
    EXPECT_EQ(engine.Scripter()->GenScriptMode, gsmScripter);
}

} // namespace

}  // namespace mysql_make_script_engine_test
