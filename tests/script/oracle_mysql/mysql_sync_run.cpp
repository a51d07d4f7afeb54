/*
 * Builds a schema compare project from two loaded MySQL schemas, compares them, selects each
 * differing result, and has the MySQL script engine write a script for that selection. The
 * TMySqlSync returned owns the project, the TResult records, and the engine whose start list
 * points into those records, so they all live as long as the sync does. Differences and Script
 * hold what the tests inspect, and Alerts reads the engine's warnings.
 */
#include "script/oracle_mysql/mysql_sync_run.h"

#include "compare/compare_engine.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/mysql/mysql_schema.h"
#include "project/compare_results.h"
#include "project/options/options.h"
#include "project/project.h"
#include "script/oracle_mysql/mysql_make_script_engine.h"

#include <gtest/gtest.h>

// The project exists from construction, so CompareAndScriptMySql can configure it in place.
TMySqlSync::TMySqlSync() : Project(std::make_unique<TSchemaCompareProject>()) {}

TMySqlSync::~TMySqlSync() = default;

QStringList TMySqlSync::Alerts() const
{
    QStringList texts;
    // Without an engine, or when the engine has no alert list, the loop does not run and the list
    // is empty.
    const TAlertList* alerts = Engine ? Engine->Alerts() : nullptr;
    for (int i = 0; alerts && i < alerts->Count(); ++i) {
        texts.append(alerts->Items(i)->Msg);
    }
    return texts;
}

namespace {

// Every result that differs, selected for the script.
void SelectMySqlSyncDifferences(TMySqlSync& Sync)
{
    // Walks each result group and each result in it. Groups that do not cast to
    // TCompareResultGroup are skipped by the group check in the loop.
    TBaseList* groups = Sync.Project->CompareResults()->ResultGroups();
    for (int g = 0; g < groups->Count(); ++g) {
        auto* group = groups->ItemAs<TCompareResultGroup>(g);
        for (int r = 0; group && r < group->Results()->Count(); ++r) {
            TCompareResult* result = group->Result(r);
            const auto* object =
                dynamic_cast<const TBaseObject*>(result->Source() ? result->Source() : result->Target());
            // A result that is the same on both sides, or whose source and target are both absent,
            // adds nothing.
            if (!object || result->Status == osSame) {
                continue;
            }
            // Formats the status as its integer value followed by the object's display name; the
            // tests compare these strings with an empty list.
            Sync.Differences.append(QStringLiteral("%1 %2").arg(int(result->Status)).arg(object->DisplayName()));
            auto record = std::make_unique<TResult>();
            record->CResult = result;
            record->TypeImgID = object->ObjectType();
            record->Status = result->Status;
            record->Selected = true;
            // Start holds raw pointers to records owned by Records, and it is the list handed to
            // the engine as its start results.
            Sync.Start.push_back(record.get());
            Sync.Records.push_back(std::move(record));
        }
    }
}

} // namespace

std::unique_ptr<TMySqlSync> CompareAndScriptMySql(std::unique_ptr<TMySQLSchema> Source,
                                                  std::unique_ptr<TMySQLSchema> Target)
{
    auto sync = std::make_unique<TMySqlSync>();
    TSchemaCompareProject& project = *sync->Project;
    project.SetProjectType(ptSchemaCompare);
    project.SetSourceType(QStringLiteral("TMySQLConnection"));
    project.SetTargetType(QStringLiteral("TMySQLConnection"));
    project.CreateOptions();
    project.SetSourceSchema(Source.release(), false);
    project.SetTargetSchema(Target.release(), false);
    // A fresh results object for the compare engine to fill.
    project.SetCompareResults(std::make_unique<TCompareResults>());
    {
        // Scoped so the compare engine is destroyed before its results are read and scripted.
        TCompareEngine compare(&project);
        // A failed compare records a failure but does not stop the function, so a script is still
        // attempted.
        EXPECT_TRUE(compare.CompareSchemas()) << compare.ErrorMsg().toStdString();
    }
    SelectMySqlSyncDifferences(*sync);
    // The engine is driven through these steps in order: project, dependency lists, start results,
    // primary preparation, then generation. The script text is read last.
    sync->Engine = std::make_unique<TMySQL_MakeScriptEngine>();
    sync->Engine->SetProject(&project, false);
    sync->Engine->SetDependencyLists();
    sync->Engine->SetStartResultList(&sync->Start);
    sync->Engine->PreparePrimary();
    sync->Engine->GenerateScript();
    sync->Script = sync->Engine->ScriptText();
    return sync;
}
