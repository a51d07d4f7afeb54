/*
 * Checks how the SQL Server planner turns one modified object into recorded steps and alerts. Each
 * test makes a `TChange` on a "TSQL2019Schema" fixture bound to a recording engine, adds a
 * same-named pair with `Pair`, sets the differences by hand, and calls `Plan`. `Plan` records one
 * modified compare result, builds the engine's dependency lists, prepares the fixture and runs the
 * core generation. Assertions then read the fixture's step strings and alert strings.
 */
#include "script/sqlserver/sql_planning.h"

#include "model/alert_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/routines.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/trigger.h"
#include "model/udt.h"
#include "model/views.h"
#include "script/engine/engine_test_support.h"
#include "sql_engine_test_support.h"

#include <gtest/gtest.h>

namespace sql_planning_alter_test {

namespace {

// A reference `dynamic_cast` throws `std::bad_cast` rather than yielding null when the schema is
// of another class.
TSQLSvrSchema& Sql(TBaseSchema& Schema)
{
    return dynamic_cast<TSQLSvrSchema&>(Schema);
}

using TListOf = TBaseList* (*)(TSQLSvrSchema&);

// A changed object of one kind on both sides, planned by the walk.
class TChange {
public:
    // `Run` is declared before `Engine`, so the fixture exists when the initializer binds the
    // engine to it.
    TChange() : Run(QStringLiteral("TSQL2019Schema")), Engine(Run.BindEngine(std::make_unique<TRecordingSQLEngine>()))
    {
    }

    // IDs are fixed at 101 for the source and 201 for the target, so each `TChange` holds one
    // pair; a failed cast is reported but the null pointers are still returned.
    template <class T>
    std::pair<T*, T*> Pair(TListOf List, const QString& Name)
    {
        auto* source = dynamic_cast<T*>(Run.Add(List(Sql(Run.Source())), Name, 101));
        auto* target = dynamic_cast<T*>(Run.Add(List(Sql(Run.Target())), Name, 201));
        EXPECT_TRUE(source && target);
        return {source, target};
    }
    // `Fields` is the comma-terminated list of changed fields, e.g. "SchemaBound,", and
    // `DefinitionModified` marks a text change. The result is recorded before the dependency lists
    // are built and the fixture is prepared, and generation runs last.
    TCompareResult* Plan(TBasicObject* Source, TBasicObject* Target, TObjectType Kind, const QString& Fields = {},
                         bool DefinitionModified = false)
    {
        TCompareResult* result = Run.Result(osModified, Source, Target);
        result->ModFieldsList = Fields;
        result->DefinitionModified = DefinitionModified;
        Run.Record(result, Kind);
        Engine.SetDependencyLists();
        Run.Prepare();
        Engine.CoreGenerateScript(nullptr);
        return result;
    }

    TEngineFixture Run;
    TRecordingSQLEngine& Engine;
};

// A schema-binding change comes out as one combined drop-and-create step, not two steps and not an
// alter.
TEST(SqlModifiedObjectTest, ASchemaBindingChangeIsPlannedOnce)
{
    TChange change;
    auto [source, target] = change.Pair<TBaseView>([](TSQLSvrSchema& s) { return s.Views(); }, "V");
    source->SchemaBound = true;
    source->SetHasExtDef(true);
    change.Plan(source, target, otView, QStringLiteral("SchemaBound,"), true);
    EXPECT_EQ(change.Run.Steps(), QStringList{"tdDropView dbo.V + tdCreateView dbo.V"});
}

// `Fields` is the changed-field list given to `Plan`; `Steps` is the exact step list expected.
struct TOwnerCase {
    const char* Fields;
    QStringList Steps;
};

class OwnerChangeTest : public ::testing::TestWithParam<TOwnerCase> {};

// A principal change alone only hands the procedure over; adding `ExecuteAs` to the fields also
// yields an alter after the handover.
TEST_P(OwnerChangeTest, HandsTheObjectOverAndAltersOnlyForOtherChanges)
{
    TChange change;
    auto [source, target] = change.Pair<TStoredProcedure>([](TSQLSvrSchema& s) { return s.Procedures(); }, "P");
    source->SetPrincipal(QStringLiteral("boss"));
    change.Plan(source, target, otSP, QString::fromLatin1(GetParam().Fields));
    EXPECT_EQ(change.Run.Steps(), GetParam().Steps);
}

INSTANTIATE_TEST_SUITE_P(Fields, OwnerChangeTest,
                         ::testing::Values(TOwnerCase{"Principal,", {"tdCreateAuth dbo.P"}},
                                           TOwnerCase{"Principal,ExecuteAs,",
                                                      {"tdCreateAuth dbo.P", "tdAlterDefObject dbo.P"}}));

// Even a comment-only change rebuilds a natively compiled procedure, as a drop step followed by a
// create step.
TEST(SqlModifiedObjectTest, ANativelyCompiledProcedureIsDroppedAndCreated)
{
    TChange change;
    auto [source, target] = change.Pair<TSQLStoredProcedure>([](TSQLSvrSchema& s) { return s.Procedures(); }, "P");
    source->NativeCompile = true;
    change.Plan(source, target, otSP, QStringLiteral("Comment,"));
    EXPECT_EQ(change.Run.Steps(), (QStringList{"tdDropDependObject dbo.P", "tdCreateObject dbo.P"}));
}

// With only `Enabled` changed, the single step disables the trigger.
TEST(SqlModifiedDDLTriggerTest, ATriggerThatWasOnlyDisabledIsDisabled)
{
    TChange change;
    auto [source, target] = change.Pair<TTrigger>([](TSQLSvrSchema& s) { return s.DDLTriggers(); }, "D");
    source->Enabled = false;
    change.Plan(source, target, otDDLTrigger, QStringLiteral("Enabled,"));
    EXPECT_EQ(change.Run.Steps(), QStringList{"tdDisableTrigger dbo.D"});
}

// ---------------------------------------------------------------------------
// User-defined types

TEST(SqlModifiedUDTTest, ANewBaseTypeRebuildsTheTypeItsColumnsAndItsRoutines)
{
    // Steps are checked by containment, not order: the type is dropped and created, the dependent
    // function `F` is rebuilt, the column's default is unbound, and some step alters `amount`
    // down.
    TChange change;
    auto [source, target] = change.Pair<TUDT>([](TSQLSvrSchema& s) { return s.UDTs(); }, "Money");
    source->BaseType = QStringLiteral("decimal");
    target->BaseType = QStringLiteral("money");
    TBaseTable* sourceTable = change.Run.Table(change.Run.Source(), "T", 102);
    TBaseTable* targetTable = change.Run.Table(change.Run.Target(), "T", 202);
    TColumn* sourceColumn = change.Run.TypedColumn(*sourceTable, "amount Money");
    TColumn* targetColumn = change.Run.TypedColumn(*targetTable, "amount Money");
    sourceColumn->UDT = source;
    targetColumn->UDT = target;
    sourceColumn->DefaultValue = QStringLiteral("[dbo].[zero]");
    targetColumn->DefaultValue = QStringLiteral("[dbo].[zero]");
    TUserFunction* function = change.Run.Function(change.Run.Target(), "F", 203);
    change.Run.Function(change.Run.Source(), "F", 103);
    // Marks the target's `F` as depending on the target type; `F` also exists in the source, so it
    // can be created again.
    change.Run.Depends(change.Run.Target(), function->ID(), target->ID());
    change.Plan(source, target, otUDT);
    const QStringList steps = change.Run.Steps();
    for (const char* expected :
         {"tdDropUDT dbo.Money", "tdDropDependObject dbo.F", "tdCreateObject dbo.F", "tdCreateUDTObject dbo.Money",
          "tdUnbindDefault amount"}) {
        EXPECT_TRUE(steps.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                   << steps.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_FALSE(steps.filter(QStringLiteral("tdAlterDownUDT amount")).isEmpty())
        << steps.join(QLatin1Char('\n')).toStdString();
}

// An encrypted dependent has no readable text to recreate, so no step names it and exactly one
// error alert does.
TEST(SqlModifiedUDTTest, AnEncryptedRoutineUsingTheTypeIsKeptAndNamed)
{
    TChange change;
    auto [source, target] = change.Pair<TUDT>([](TSQLSvrSchema& s) { return s.UDTs(); }, "Money");
    source->BaseType = QStringLiteral("decimal");
    target->BaseType = QStringLiteral("money");
    TUserFunction* function = change.Run.Function(change.Run.Target(), "Hidden", 203);
    function->Encrypted = true;
    change.Run.Depends(change.Run.Target(), function->ID(), target->ID());
    change.Plan(source, target, otUDT);
    EXPECT_TRUE(change.Run.Steps().filter(QStringLiteral("Hidden")).isEmpty())
        << change.Run.Steps().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(change.Run.Alerts().size(), 1);
    EXPECT_TRUE(change.Run.Alerts().front().startsWith(QStringLiteral("esBad Encrypted Definition: dbo.Hidden")));
}

// Source and target differ only in their default, and no field list is passed; the result is a
// single alter of the type.
TEST(SqlModifiedUDTTest, OnlyANewDefaultAltersTheType)
{
    TChange change;
    auto [source, target] = change.Pair<TUDT>([](TSQLSvrSchema& s) { return s.UDTs(); }, "Money");
    source->DefaultName = QStringLiteral("zero");
    source->DefaultOwner = QStringLiteral("dbo");
    change.Plan(source, target, otUDT);
    EXPECT_EQ(change.Run.Steps(), QStringList{"tdAlterUDTObject dbo.Money"});
}

// ---------------------------------------------------------------------------
// Assemblies, queues, sequences

TEST(SqlModifiedObjectTest, AChangedAssemblyRecreatesTheModulesNamingItFromTheTarget)
{
    // The reference is written `[lib]` while the assembly is `Lib`, and the expected steps show it
    // still matches; `Plain` names no assembly and gets no step. The procedure is rebuilt from the
    // target before the assembly is altered.
    TChange change;
    auto [source, target] = change.Pair<TBaseDefinition>([](TSQLSvrSchema& s) { return s.Assemblies(); }, "Lib");
    source->SetHasExtDef(true);
    auto* clr = dynamic_cast<TBaseDefinition*>(change.Run.Add(change.Run.Target().Procedures(), "ClrProc", 202));
    clr->SetDefinition(QStringLiteral("CREATE PROCEDURE ClrProc AS EXTERNAL NAME [lib].[Namespace.Class].[Run]"));
    auto* plain = dynamic_cast<TBaseDefinition*>(change.Run.Add(change.Run.Target().Procedures(), "Plain", 203));
    plain->SetDefinition(QStringLiteral("CREATE PROCEDURE Plain AS SELECT 1"));
    change.Plan(source, target, otAssembly, QString(), true);
    EXPECT_EQ(change.Run.Steps(), (QStringList{"tdDropObject dbo.ClrProc + tdCreateObject dbo.ClrProc from target",
                                               "tdAlterDefObject dbo.Lib"}));
}

TEST(SqlModifiedQueueTest, TheServicesOfTheQueueAreDroppedAndCreatedAroundIt)
{
    TChange change;
    auto [source, target] = change.Pair<TBaseObject>([](TSQLSvrSchema& s) { return s.Queues(); }, "Q");
    // `S1` and `S2` name queue `q` and `Other` names `Q2`, so only the first two are rebuilt,
    // before the queue itself.
    for (const char* name : {"S1", "S2", "Other"}) {
        for (TBaseSchema* schema : {&change.Run.Source(), &change.Run.Target()}) {
            auto* service = dynamic_cast<TService*>(change.Run.Add(Sql(*schema).Services(), name, 300));
            service->QueueName = QString::fromLatin1(name) == QLatin1String("Other") ? QStringLiteral("Q2")
                                                                                     : QStringLiteral("q");
            service->QueueOwner = QStringLiteral("dbo");
        }
    }
    change.Plan(source, target, otQueue, QStringLiteral("Activation,"));
    EXPECT_EQ(change.Run.Steps(),
              (QStringList{"tdDropService dbo.S1 + tdCreateService dbo.S1",
                           "tdDropService dbo.S2 + tdCreateService dbo.S2", "tdDropQueue dbo.Q + tdCreateQueue dbo.Q"}));
}

struct TSequenceCase {
    const char* Change;
    QStringList Steps;
    // `Change` picks which property differs: "increment", "start" or "type".
    const char* Alert;   // the start of the one alert, or nullptr for none
};

class ModifiedSequenceTest : public ::testing::TestWithParam<TSequenceCase> {};

// A sequence is never dropped: it would start again and hand out values the
// target has used.
TEST_P(ModifiedSequenceTest, AltersWhatAnAlterCanChangeAndNeverRestarts)
{
    // The "type" case also changes the increment, yet expects no step, so the type mismatch stops
    // the alter as a whole.
    TChange change;
    auto [source, target] = change.Pair<TSequence>([](TSQLSvrSchema& s) { return s.Sequences(); }, "S");
    const QString what = QString::fromLatin1(GetParam().Change);
    if (what == QLatin1String("increment")) {
        source->Increment = 5;
    } else if (what == QLatin1String("start")) {
        source->StartValue = 1000;
    } else if (what == QLatin1String("type")) {
        source->SysType = QStringLiteral("bigint");
        target->SysType = QStringLiteral("int");
        source->Increment = 5;
    }
    change.Plan(source, target, otSequence, QStringLiteral("Changed,"));
    EXPECT_EQ(change.Run.Steps(), GetParam().Steps);
    const QStringList alerts = change.Run.Alerts();
    if (GetParam().Alert) {
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts.front().startsWith(QString::fromLatin1(GetParam().Alert))) << alerts.front().toStdString();
    } else {
        EXPECT_EQ(alerts, QStringList());
    }
}

// An increment change alters the sequence with no alert; a new start value gives no step and a
// warning; a type change gives no step and an error.
INSTANTIATE_TEST_SUITE_P(
    Changes, ModifiedSequenceTest,
    ::testing::Values(TSequenceCase{"increment", {"tdAlterDefObject dbo.S"}, nullptr},
                      TSequenceCase{"start", {}, "esWarning Sequence Start Value: "},
                      TSequenceCase{"type", {}, "esBad Sequence Type Changed: The type of sequence dbo.S"}));

} // namespace

}  // namespace sql_planning_alter_test
