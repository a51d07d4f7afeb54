/*
 * Tests the SQL Server engine's security-related planning. This covers column encryption keys and
 * the columns they encrypt, users and their logins, role changes, security policies on a rebuilt
 * table, schema-bound views, versioned tables and GetNeededObject. TSecurity binds a recording
 * engine to a fixture whose target schema class each test may choose. Its Prepare sets the
 * dependency lists and then prepares the run, so objects must exist before it is called. TKeyRun
 * and TUserRun build their objects and call Prepare in their constructors. Tests that use them
 * therefore change only options, result flags or permissions before calling the planner, and read
 * back the recorded steps and alerts.
 */
#include "script/sqlserver/sql_planning.h"

#include "model/alert_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/principals.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_security.h"
#include "model/sqlserver/sql_tables.h"
#include "model/views.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/engine/engine_test_support.h"
#include "sql_engine_test_support.h"

#include <gtest/gtest.h>

namespace sql_planning_security_test {

namespace {

// A reference dynamic_cast throws std::bad_cast when the schema is not a TSQLSvrSchema, instead of
// returning null.
TSQLSvrSchema& Sql(TBaseSchema& Schema)
{
    return dynamic_cast<TSQLSvrSchema&>(Schema);
}

// Run is declared before Engine because Engine is initialised from it in the constructor.
class TSecurity {
public:
    explicit TSecurity(const QString& TargetClass = QStringLiteral("TSQL2019Schema"))
        : Run(TargetClass), Engine(Run.BindEngine(std::make_unique<TRecordingSQLEngine>()))
    {
    }
    void Prepare()
    {
        Engine.SetDependencyLists();
        Run.Prepare();
    }

    TEngineFixture Run;
    TRecordingSQLEngine& Engine;
};

// ---------------------------------------------------------------------------
// Column encryption keys

// A key that encrypts two columns of one table; the source table has them
// too.
struct TKeyRun : TSecurity {
    // The key is called CEK on both sides. Only the target table's ssn and card columns (positions
    // 1 and 2) are set to encrypt with it, with the name written in lower case.
    TKeyRun()
    {
        auto& targetSchema = Sql(Run.Target());
        auto& sourceSchema = Sql(Run.Source());
        SourceKey = Run.Add(sourceSchema.ColEncKeys(), "CEK", 101);
        TargetKey = Run.Add(targetSchema.ColEncKeys(), "CEK", 201);
        TBaseTable* source = Run.Table(Run.Source(), "T", 102, {"id", "ssn", "card"});
        TBaseTable* target = Run.Table(Run.Target(), "T", 202, {"id", "ssn", "card"});
        Q_UNUSED(source);
        for (int c = 1; c <= 2; ++c) {
            target->Columns()->ItemAs<TSQL2008Column>(c)->ColEncKey = QStringLiteral("cek");
        }
        // The result and Prepare are done here, so tests only set Allow_Encrypt_Drop before
        // calling AlterCEK.
        Result = Run.Result(osModified, SourceKey, TargetKey);
        Prepare();
    }
    TBaseObject* SourceKey = nullptr;
    TBaseObject* TargetKey = nullptr;
    TCompareResult* Result = nullptr;
};

TEST(SqlAlterCEKTest, WithDropsAllowedTheColumnsAreDroppedAndAddedEmptyWithFatalAlerts)
{
    TKeyRun run;
    run.Run.Project().Options()->GetTableOptions()->Allow_Encrypt_Drop = true;
    run.Engine.AlterCEK(run.Result, false);
    // The expected steps are the combined key drop and create, then a drop and add for each column
    // in column order, and finally one update of the table's creates.
    EXPECT_EQ(run.Run.Steps(),
              (QStringList{"tdDropCEK dbo.CEK + tdCreateCEK dbo.CEK", "tdDropComputedColumn ssn",
                           "tdCreateColumn ssn", "tdDropComputedColumn card", "tdCreateColumn card",
                           "tdUpdateTableCreates dbo.T"}));
    // One fatal alert is expected per encrypted column, two in all.
    EXPECT_EQ(run.Run.Alerts().filter(QStringLiteral("esFatal Drop Columns")).size(), 2);
}

// Without the explicit permission the data stays: the key alone is planned
// and the script stops there.
TEST(SqlAlterCEKTest, WithoutDropsAllowedOnlyTheKeyIsPlannedAndTheColumnsAreNamed)
{
    TKeyRun run;
    run.Run.Project().Options()->GetTableOptions()->Allow_Encrypt_Drop = false;
    run.Engine.AlterCEK(run.Result, false);
    EXPECT_EQ(run.Run.Steps(), QStringList{"tdDropCEK dbo.CEK + tdCreateCEK dbo.CEK"});
    // Exactly one alert is expected, and it names both columns with schema and table, as dbo.T.ssn
    // and dbo.T.card.
    ASSERT_EQ(run.Run.Alerts().size(), 1);
    const QString alert = run.Run.Alerts().front();
    EXPECT_TRUE(alert.startsWith(QStringLiteral("esBad Column Encryption Key In Use"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(QStringLiteral("dbo.T.ssn")) && alert.contains(QStringLiteral("dbo.T.card")));
}

// ---------------------------------------------------------------------------
// Users

// Two 2005-class users, each with a login of the name given.
struct TUserRun : TSecurity {
    // Each side gets user app (ids 101 and 201) with a login whose name is given. An empty name
    // stands for a user without a login.
    TUserRun(const QString& SourceLogin, const QString& TargetLogin)
    {
        Source = dynamic_cast<TSQL2005User*>(Run.Add(Run.Source().Users(), "app", 101));
        Target = dynamic_cast<TSQL2005User*>(Run.Add(Run.Target().Users(), "app", 201));
        Source->SetLogin(new TSQL2005Login);
        Target->SetLogin(new TSQL2005Login);
        Source->Login()->SetName(SourceLogin);
        Target->Login()->SetName(TargetLogin);
        Result = Run.Result(osModified, Source, Target);
        Prepare();
    }
    TSQL2005User* Source = nullptr;
    TSQL2005User* Target = nullptr;
    TCompareResult* Result = nullptr;
};

TEST(SqlModifiedUserTest, TwoUsersOfThe2000ClassGiveNothing)
{
    // A 2000-class target with plain TSQLUser objects. Even with DefinitionModified set, no step
    // is expected.
    TSecurity run(QStringLiteral("TSQL2000Schema"));
    auto* source = new TSQLUser;
    auto* target = new TSQLUser;
    run.Run.Source().Users()->Add(std::unique_ptr<TPersistent>(source));
    run.Run.Target().Users()->Add(std::unique_ptr<TPersistent>(target));
    TCompareResult* result = run.Run.Result(osModified, source, target);
    result->DefinitionModified = true;
    run.Prepare();
    run.Engine.ModifiedUser(result);
    EXPECT_EQ(run.Run.Steps(), QStringList());
}

TEST(SqlModifiedUserTest, ADisabledLoginIsReportedAndNeverDropped)
{
    TUserRun run(QStringLiteral("app_login"), QStringLiteral("app_login"));
    // Same login name on both sides, but the target login is disabled and has a language. The test
    // expects a single alter of the user and one warning naming Language and Disabled.
    run.Target->Login()->Disabled = true;
    run.Target->Login()->Language = QStringLiteral("Deutsch");
    run.Result->DefinitionModified = true;
    run.Engine.ModifiedUser(run.Result);
    EXPECT_EQ(run.Run.Steps(), QStringList{"tdAlterObject dbo.app"});
    ASSERT_EQ(run.Run.Alerts().size(), 1);
    EXPECT_TRUE(run.Run.Alerts().front().startsWith(QStringLiteral("esWarning Login Not Changed: The server login")));
    EXPECT_TRUE(run.Run.Alerts().front().contains(QStringLiteral("Language, Disabled")));
}

TEST(SqlModifiedUserTest, ASourceUserWithoutLoginLeavesTheTargetsLoginAlone)
{
    TUserRun run(QString(), QStringLiteral("app_login"));
    run.Result->DefinitionModified = true;
    run.Engine.ModifiedUser(run.Result);
    // No step may mention the target's login, and one alert reporting the missing login is
    // expected.
    EXPECT_EQ(run.Run.Steps().filter(QStringLiteral("app_login")), QStringList());
    ASSERT_EQ(run.Run.Alerts().size(), 1);
    EXPECT_TRUE(run.Run.Alerts().front().contains(QStringLiteral("has no login")));
}

TEST(SqlModifiedUserTest, AChangedPermissionsGroupGivesOnePermissionStep)
{
    TUserRun run(QStringLiteral("l"), QStringLiteral("l"));
    // Adds a Permissions group under the result and marks it modified at item 0 of Properties.
    // This alone is expected to give one create-permissions step.
    run.Run.SubResult(*run.Result, QStringLiteral("Permissions"), osModified, nullptr, nullptr);
    dynamic_cast<TCompareResultGroup*>(run.Result->Properties()->Items(0))->Modified = true;
    run.Engine.ModifiedUser(run.Result);
    EXPECT_EQ(run.Run.Steps(), QStringList{"tdCreatePerms dbo.app"});
}

TEST(SqlModifiedUserTest, OtherwiseTheTargetPermissionsAreDroppedAndCreatedAgain)
{
    TUserRun run(QStringLiteral("l"), QStringLiteral("l"));
    // With no permissions group in the result, each of the two target permissions is expected to
    // be dropped, followed by one create-permissions step for the user.
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<TPersistent> made = run.Target->Permissions()->StoreClass()->CreateInstance();
        run.Target->Permissions()->Add(std::move(made));
    }
    run.Engine.ModifiedUser(run.Result);
    const QStringList steps = run.Run.Steps();
    ASSERT_EQ(steps.size(), 3);
    EXPECT_TRUE(steps[0].startsWith(QStringLiteral("tdDropPerm")));
    EXPECT_TRUE(steps[1].startsWith(QStringLiteral("tdDropPerm")));
    EXPECT_EQ(steps[2], QStringLiteral("tdCreatePerms dbo.app"));
}

// ---------------------------------------------------------------------------
// Roles

struct TRoleCase {
    // Change selects how the source role differs from the target role, and Step is the one step
    // expected for it.
    const char* Change;
    const char* Step;
};

class ModifiedRoleTest : public ::testing::TestWithParam<TRoleCase> {};

TEST_P(ModifiedRoleTest, PlansTheStepOfTheChange)
{
    TSecurity run;
    auto* source = dynamic_cast<TRole*>(run.Run.Add(run.Run.Source().Roles(), "r", 101));
    auto* target = dynamic_cast<TRole*>(run.Run.Add(run.Run.Target().Roles(), "r", 201));
    // Both roles start with alice as a member, so only the change applied below differs.
    source->Users()->Add(QStringLiteral("alice"));
    target->Users()->Add(QStringLiteral("alice"));
    TCompareResult* result = run.Run.Result(osModified, source, target);
    const QString change = QString::fromLatin1(GetParam().Change);
    if (change == QLatin1String("member")) {
        source->Users()->Add(QStringLiteral("bob"));
    } else if (change == QLatin1String("schema")) {
        source->DefaultSchema = QStringLiteral("sales");
        result->ModFieldsList = QStringLiteral("DefaultSchema,");
    } else if (change == QLatin1String("owner")) {
        source->SetPrincipal(QStringLiteral("boss"));
        result->ModFieldsList = QStringLiteral("Principal,");
    }
    run.Prepare();
    run.Engine.ModifiedRole(result);
    EXPECT_EQ(run.Run.Steps(), QStringList{QString::fromLatin1(GetParam().Step)});
}

INSTANTIATE_TEST_SUITE_P(Changes, ModifiedRoleTest,
                         ::testing::Values(TRoleCase{"member", "tdAlterRoleMember dbo.r"},
                                           TRoleCase{"schema", "tdAlterCommon dbo.r"},
                                           TRoleCase{"owner", "tdAlterAuth dbo.r"}));

// ---------------------------------------------------------------------------
// Objects depending on a rebuilt table

TEST(SqlCheckForSecurityPolicyTest, AnEnabledPolicyOnARebuiltTableIsDroppedAndTheSourcesCreatedAgain)
{
    // The 2016 target expects the enabled policy to be dropped and created again. The 2014 target
    // expects no steps.
    for (const char* targetClass : {"TSQL2016Schema", "TSQL2014Schema"}) {
        TSecurity run(QString::fromLatin1(targetClass));
        TBaseTable* source = run.Run.Table(run.Run.Source(), "T", 101);
        TBaseTable* target = run.Run.Table(run.Run.Target(), "T", 201);
        const auto addPolicy = [&](TBaseSchema& Schema, int ID) {
            TBaseList* policies = Sql(Schema).SecurityPolicy();
            // Schemas whose SecurityPolicy list is null get no policy, and the helper returns
            // without adding one.
            if (!policies) {
                return;
            }
            auto* policy = dynamic_cast<TSQLSecurityPolicy*>(run.Run.Add(policies, "Filter", ID));
            policy->IsEnabled = true;
            std::unique_ptr<TPersistent> made = policy->Predicates()->StoreClass()->CreateInstance();
            auto& predicate = dynamic_cast<TSQLSecurityPredicates&>(*made);
            // The predicate's names differ in case from the table's dbo.T, and the 2016 case still
            // expects the policy to be found for T.
            predicate.BoundName = QStringLiteral("t");
            predicate.BoundOwner = QStringLiteral("DBO");
            policy->Predicates()->Add(std::move(made));
        };
        addPolicy(run.Run.Source(), 102);
        addPolicy(run.Run.Target(), 202);
        run.Prepare();
        run.Engine.CheckForSecurityPolicy(source, target);
        const QStringList expected = QString::fromLatin1(targetClass) == QLatin1String("TSQL2016Schema")
                                         ? QStringList{"tdDropSecPolicy dbo.Filter", "tdCreateSecPolicy dbo.Filter"}
                                         : QStringList();
        EXPECT_EQ(run.Run.Steps(), expected) << targetClass;
    }
}

TEST(SqlCheckForSchemaBoundPermDropsTest, AViewRebuiltByItsOwnItemIsCreatedOnce)
{
    TSecurity run;
    TBaseView* source = run.Run.View(run.Run.Source(), "V", 101);
    TBaseView* target = run.Run.View(run.Run.Target(), "V", 201);
    TCompareResult* result = run.Run.Result(osModified, source, target);
    result->DefinitionModified = true;
    run.Run.Record(result, otView);
    run.Prepare();
    // The view's drop and create are scripted before the check runs. The check is expected to keep
    // only the drop step and mark the source view with RebuildAll.
    run.Engine.Scripter()->NewScript(source, nullptr, target, nullptr, tdDropSchemaBoundView, tdCreateSchemaBoundView,
                                     false);
    run.Engine.CheckForSchemaBoundPermDrops();
    EXPECT_EQ(run.Run.Steps(), QStringList{"tdDropSchemaBoundView dbo.V"});
    EXPECT_TRUE(source->RebuildAll);
}

TEST(SqlDependObjectCheckTest, ARebuiltSystemVersionedTableStopsItsVersioning)
{
    TSecurity run;
    TBaseTable* source = run.Run.Table(run.Run.Source(), "T", 101);
    auto* target = dynamic_cast<TSQL2008Table*>(run.Run.Table(run.Run.Target(), "T", 201));
    // The target T has a TemporalType of 2 and a history table. The extra table Plain must not add
    // any step.
    target->TemporalType = 2;
    target->HistoryTableName = QStringLiteral("T_History");
    target->HistoryTableOwner = QStringLiteral("dbo");
    run.Run.Table(run.Run.Target(), "Plain", 202);
    run.Prepare();
    run.Engine.DependObjectCheck(source, target, true);
    EXPECT_EQ(run.Run.Steps(), QStringList{"tdStopIndexVer dbo.T"});
}

TEST(SqlGetNeededObjectTest, FindsTheVersionedTableOfAHistoryTableAndNoneForAnOrdinaryOne)
{
    TSecurity run;
    auto* versioned = dynamic_cast<TSQL2008Table*>(run.Run.Table(run.Run.Target(), "T", 201));
    // The history table is registered as T_HISTORY while the versioned table names it T_History,
    // and the lookup is still expected to find it.
    versioned->HistoryTableName = QStringLiteral("T_History");
    versioned->HistoryTableOwner = QStringLiteral("dbo");
    TBaseTable* history = run.Run.Table(run.Run.Target(), "T_HISTORY", 202);
    TBaseTable* plain = run.Run.Table(run.Run.Target(), "Plain", 203);
    run.Prepare();
    // With a last argument of 1, the history table leads to its versioned table. With 2, the
    // versioned table returns itself. Plain gives nullptr with either argument.
    EXPECT_EQ(run.Engine.GetNeededObject(history, false, 1, 1), versioned);
    EXPECT_EQ(run.Engine.GetNeededObject(versioned, false, 1, 2), versioned);
    EXPECT_EQ(run.Engine.GetNeededObject(plain, false, 1, 2), nullptr);
    EXPECT_EQ(run.Engine.GetNeededObject(plain, false, 1, 1), nullptr);
}

} // namespace

}  // namespace sql_planning_security_test
