// Whole synchronisation scripts end to end: two SQL Server schemas holding
// objects of many kinds besides tables, compared for real, planned by the
// SQL Server engine and written by the SQL Server script manager into one
// framed script.

#include "compare/compare_engine.h"
#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "model/base_table.h"
#include "model/extended_property.h"
#include "model/general_definition.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "script/engine/engine_test_support.h"
#include "script/sqlserver/sql_planning.h"
#include "script/sqlserver/sql_script_factory.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace sql_object_sync_test {

namespace {

using TNamer = std::function<QString(const char*)>;

// Identity namer: hands back the base name as Latin-1 text, so every object keeps the plain name
// written in the test.
QString Plain(const char* Base)
{
    return QString::fromLatin1(Base);
}

// Asks the list's store class for a fresh instance and casts it before ownership moves into the
// list, because `made` is empty after the move; a wrong class throws `std::logic_error` naming the
// list, and the returned pointer lives as long as the list keeps the item.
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

// Builds both schemas of a fixture made from the given class name and "TSQL2016Schema", then
// produces one whole script from them; every object and owner name goes through `N`, so a hostile
// namer reaches each identifier the script writes.
class TObjectSync {
public:
    // Script classes are registered before the options are read; emptying the pre and post scripts
    // and turning header comments off leaves only generated statements to compare, and the objects
    // are built last, after the options are set.
    TObjectSync(const QString& TargetClass, const TNamer& Name)
        : Run(TargetClass, QStringLiteral("TSQL2016Schema")), N(Name)
    {
        RegisterSqlSvrScriptClasses();
        auto* options = dynamic_cast<TSQLSvrScriptOptions*>(Run.Project().Options()->GetScriptOptions());
        options->PreScript.clear();
        options->PostScript.clear();
        options->AddHeaderComments = false;
        options->UseTransactions = true;
        options->SingleTransaction = false;
        Build();
    }

    template <class T = TBaseObject>
    T* Object(TBaseList* List, const char* Name, int ID, const char* Owner = "dbo")
    {
        // A null `Owner` gives an empty owner, as roles and owned schemas use; any other owner
        // also passes through the namer.
        auto* object = NewItem<T>(List);
        object->SetName(N(Name));
        object->SetOwner(Owner ? N(Owner) : QString());
        object->SetID(ID);
        return object;
    }

    // A module whose text names itself as the server keeps it.
    template <class T = TGeneralDefinition>
    T* Module(TBaseList* List, const char* Kind, const char* Name, int ID, const QString& Body)
    {
        auto* module = Object<T>(List, Name, ID);
        // The definition text is marked as held externally as well as set, so the module's own
        // text is what the script uses.
        module->SetDefinition(FormatModule(Kind, Name, Body));
        module->SetHasExtDef(true);
        return module;
    }

    // Doubles each `]` so the name cannot end the bracket quoting early, e.g. name `a]b` gives
    // `CREATE VIEW [dbo].[a]]b] AS ...`; the kind and the `dbo` schema are written as given,
    // whatever owner the object has.
    QString FormatModule(const char* Kind, const char* Name, const QString& Body) const
    {
        const QString name = N(Name);
        QString quoted = name;
        quoted.replace(QStringLiteral("]"), QStringLiteral("]]"));
        return QStringLiteral("CREATE %1 [dbo].[%2] ").arg(QString::fromLatin1(Kind), quoted) + Body;
    }

    // A sequence where the schema's level has them.
    void Sequence(TBaseSchema& Schema, const char* Name, int ID)
    {
        // Probes the list by creating a throwaway instance; with no sequence list, a store class
        // that cannot create, or one that is not a `TSequence`, the function returns and the
        // schema simply lacks the sequence.
        const TClassInfo* store = Schema.Sequences() ? Schema.Sequences()->StoreClass() : nullptr;
        std::unique_ptr<TPersistent> probe = store && store->CanCreate() ? store->CreateInstance() : nullptr;
        if (!dynamic_cast<TSequence*>(probe.get())) {
            return;
        }
        auto* sequence = Object<TSequence>(Schema.Sequences(), Name, ID);
        // Fixed settings, so the old and new sequences differ only in name and ID.
        sequence->StartValue = 1;
        sequence->Increment = 1;
        sequence->Minimum = 1;
        sequence->Maximum = 1000000;
        sequence->SysType = QStringLiteral("bigint");
    }

    // Source and target share a view and a procedure whose texts differ;
    // each side has objects of its own: the source's are created, the
    // target's dropped.
    void Build()
    {
        // Target IDs are offset by 100, so no ID is shared between the sides, e.g. `OrderView` is
        // 2 in the source and 102 in the target.
        for (TBaseSchema* schema : {&Run.Source(), &Run.Target()}) {
            const bool source = schema == &Run.Source();
            auto* sql = dynamic_cast<TSQLSvrBaseSchema*>(schema);
            const int base = source ? 0 : 100;

            // The one-column `Orders` table exists on both sides and is what the synonym refers
            // to.
            TBaseTable* orders = Run.Table(*schema, N("Orders"), base + 1, {});
            Run.TypedColumn(*orders, QStringLiteral("Id int"));

            Module(schema->Views(), "VIEW", "OrderView", base + 2,
                   source ? QStringLiteral("AS SELECT 2 AS Two") : QStringLiteral("AS SELECT 1 AS One"));
            Module(schema->Procedures(), "PROCEDURE", "OrderCount", base + 3,
                   source ? QStringLiteral("AS SELECT 2") : QStringLiteral("AS SELECT 1"));
            if (source) {
                Module(schema->Views(), "VIEW", "NewView", 4, QStringLiteral("AS SELECT 4 AS Four"));
                Module(schema->Procedures(), "PROCEDURE", "NewProc", 5, QStringLiteral("AS SELECT 5"));
                Module(schema->Functions(), "FUNCTION", "NewFunc", 6,
                       QStringLiteral("() RETURNS int AS BEGIN RETURN 6 END"));
                Sequence(*schema, "NewSeq", 7);
                Object(schema->Roles(), "NewRole", 8, nullptr);
                auto* synonym = Object<TSQLSynonym>(schema->Synonyms(), "NewSyn", 9);
                QString table = N("Orders");
                // `replace` changes `table` in place, doubling `]` so the reference stays quoted.
                synonym->Reference = QStringLiteral("[dbo].[%1]").arg(table.replace(u']', QStringLiteral("]]")));
                // Only `TSQLSvrSchema` has a schema list; other source classes get no owned
                // schema.
                if (auto* later = dynamic_cast<TSQLSvrSchema*>(sql)) {
                    auto* owned = Object<TDBSchema>(later->Schemas(), "NewSchema", 10, nullptr);
                    owned->SchemaName = N("NewSchema");
                    owned->SetPrincipal(QStringLiteral("dbo"));
                }
            } else {
                Module(schema->Views(), "VIEW", "OldView", 104, QStringLiteral("AS SELECT 4 AS Four"));
                Module(schema->Procedures(), "PROCEDURE", "OldProc", 105, QStringLiteral("AS SELECT 5"));
                Sequence(*schema, "OldSeq", 107);
                Object(schema->Roles(), "OldRole", 108, nullptr);
            }
        }
    }

    // Records the comparison first, binds the engine before `Prepare`, and only then generates,
    // returning the script text the engine built.
    QString Script()
    {
        Run.CompareAndRecord();
        TSQLSvr_MakeScriptEngine& engine = Run.BindEngine(std::make_unique<TSQLSvr_MakeScriptEngine>());
        Run.Prepare();
        engine.GenerateScript();
        return engine.ScriptText();
    }

    TEngineFixture Run;
    TNamer N;
};

// `Label` names the test instance, `SchemaClass` is the class passed to the fixture and `Golden`
// the reviewed script file.
struct TargetCase {
    const char* Label;
    const char* SchemaClass;
    const char* Golden;
};

class ObjectSyncTest : public ::testing::TestWithParam<TargetCase> {};

// The script must both parse as T-SQL and match the golden file for its target class.
TEST_P(ObjectSyncTest, TheFramedScriptIsTheReviewedOne)
{
    const TargetCase& c = GetParam();
    TObjectSync sync(QString::fromLatin1(c.SchemaClass), &Plain);
    const QString script = sync.Script();
    EXPECT_TRUE(WellFormedTsql(script));
    EXPECT_TRUE(MatchesGolden(script, QString::fromLatin1(c.Golden)));
}

// The generator turns each case's `Label` into the instance name, e.g.
// `Targets/ObjectSyncTest.TheFramedScriptIsTheReviewedOne/Sql2008`.
INSTANTIATE_TEST_SUITE_P(Targets, ObjectSyncTest,
                         ::testing::Values(TargetCase{"Sql2016", "TSQL2016Schema", "object_sync_2016.sql"},
                                           TargetCase{"Sql2008", "TSQL2008Schema", "object_sync_2008.sql"},
                                           TargetCase{"Azure2013", "TSQLAzure12Schema", "object_sync_2013.sql"}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

// A 2008 server has no sequences: the source's sequence cannot be carried
// over, and the user is told which one rather than finding it missing.
TEST(ObjectSyncLevelTest, ASequenceTheTargetLevelCannotHoldIsNamedInAnAlert)
{
    TObjectSync sync(QStringLiteral("TSQL2008Schema"), &Plain);
    const QString script = sync.Script();
    EXPECT_FALSE(script.contains(QStringLiteral("NewSeq")));
    // Alerts from the source schema and from the fixture are pooled, so the message counts
    // wherever it was raised; the join prints them all if the count is wrong.
    QStringList alerts = TEngineFixture::AlertsOf(sync.Run.Project().SourceSchema()->SchemaAlerts());
    alerts << sync.Run.Alerts();
    const QStringList naming = alerts.filter(QStringLiteral("NewSeq"));
    ASSERT_EQ(naming.size(), 1) << alerts.join(u'\n').toStdString();
    // Either an error or a warning severity is accepted, as long as exactly one alert names the
    // sequence.
    EXPECT_TRUE(naming[0].startsWith(QStringLiteral("esBad")) || naming[0].startsWith(QStringLiteral("esWarning")))
        << naming[0].toStdString();
}

TEST(ObjectSyncHostileTest, EveryHostileNameStaysInsideItsQuoting)
{
    // Names marked `Refused` are skipped; every other one builds a fresh sync whose every name
    // carries the hostile text.
    for (const THostileName& hostile : HostileNames()) {
        if (hostile.Refused) {
            continue;
        }
        // Keeps at most the last 128 characters, SQL Server's identifier limit, so the hostile
        // suffix survives and the base may be cut.
        const TNamer name = [&hostile](const char* Base) {
            const QString full = QString::fromLatin1(Base) + hostile.Name;
            return full.size() > 128 ? full.right(128) : full;
        };
        TObjectSync sync(QStringLiteral("TSQL2016Schema"), name);
        const QString script = sync.Script();
        EXPECT_FALSE(script.isEmpty()) << hostile.Label;
        // The sentinel, when the name carries one, is handed to the checker; otherwise an empty
        // string is passed.
        EXPECT_TRUE(WellFormedTsql(script, hostile.HasSentinel ? HostileSentinel : QString())) << hostile.Label;
    }
}

} // namespace

}  // namespace sql_object_sync_test
