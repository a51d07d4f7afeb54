/*
 * Builds the schema synchronisation script for a project item's run. Make clears the previous
 * state, checks that the run project is a schema comparison, and takes an engine for the target
 * schema's server type from the factory. GenStartResultList then turns the comparison results into
 * start rows that this object owns, and the engine receives raw pointers to them. PreparePrimary
 * plans the script and Generate writes its text. A std::runtime_error raised during that work
 * becomes the fixed error text plus a fatal alert. DroppedObjects reads the engine's make list
 * afterwards, so it works only while the engine from the last Make is kept.
 */
#include "script/schema_script.h"

#include "core/sqlqrx_error.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/object_type_names.h"
#include "model/schema.h"
#include "project/compare_results.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "script/engine/data_project_access.h"
#include "script/engine/make_script_engine.h"
#include "script/oracle_mysql/mysql_make_script_engine.h"
#include "script/oracle_mysql/ora_make_script_engine.h"
#include "script/sqlserver/sql_planning.h"

#include <stdexcept>
#include <utility>

namespace {

QString SchemaScriptObjectName(const TBasicObject* Object)
{
    // An object that is not a TBaseObject has no name or owner here, so the row gets empty
    // strings.
    const auto* named = dynamic_cast<const TBaseObject*>(Object);
    return named ? named->Name() : QString();
}

QString SchemaScriptObjectOwner(const TBasicObject* Object)
{
    const auto* named = dynamic_cast<const TBaseObject*>(Object);
    return named ? named->Owner() : QString();
}

TObjectType SchemaScriptObjectKind(const TBasicObject* Object, TObjectType Fallback)
{
    const auto* named = dynamic_cast<const TBaseObject*>(Object);
    return named ? named->ObjectType() : Fallback;
}

// A result is offered when its compared or planned status differs. An equal result is offered only
// in a not-supported group, and only when it exists on the target side alone: for example
// osSame/osSame with a target, no source and NotSupportedGroup set.
bool SchemaScriptOffersResult(const TCompareResultGroup& Group, const TCompareResult& Result)
{
    if (Result.Status != osSame || Result.FGenStatus != osSame) {
        return true;
    }
    return Group.NotSupportedGroup && Result.Target() && !Result.Source();
}

std::unique_ptr<TResult> SchemaScriptStartRow(int GroupPosition, TCompareResult& Result)
{
    auto row = std::make_unique<TResult>();
    // ID is the group's position, not the result's position within the group, and GroupID is
    // always 0.
    row->ID = GroupPosition;
    row->GroupID = 0;
    row->SourceName = SchemaScriptObjectName(Result.Source());
    row->SourceOwner = SchemaScriptObjectOwner(Result.Source());
    row->TargetName = SchemaScriptObjectName(Result.Target());
    row->TargetOwner = SchemaScriptObjectOwner(Result.Target());
    // When neither side is a named object, the row is shown as a table.
    row->TypeImgID = SchemaScriptObjectKind(Result.Source() ? Result.Source() : Result.Target(), otTable);
    row->Selected = Result.Selected() || Result.FScriptSelected;
    row->StateImgID = Result.Status;
    row->NotSupported = false;
    // The dependants' walk marks a result without planning its status; such
    // a row is scripted as compared, not left out as equal.
    row->Status = (Result.FScriptSelected && Result.FGenStatus != osSame) ? Result.FGenStatus : Result.Status;
    // The row is marked as coming from a dependency when the walk marked the result but the user
    // did not select it.
    row->FromDepend = Result.FScriptSelected && !Result.Selected();
    row->ForceRecreate = Result.FGenRecreate;
    // The row points into the result groups, so it stays valid only while the compare results
    // exist.
    row->CResult = &Result;
    return row;
}

} // namespace

std::unique_ptr<TMakeScriptEngine> NewSchemaMakeScriptEngine(TLoadType TargetType)
{
    switch (TargetType) {
    case ltSQLServer:
        return std::make_unique<TSQLSvr_MakeScriptEngine>();
    case ltOracle:
        return std::make_unique<TOracle_MakeScriptEngine>();
    case ltMySQL:
        return std::make_unique<TMySQL_MakeScriptEngine>();
    }
    // Any other load type gives no engine, and Make then returns false.
    return nullptr;
}

void GenStartResultList(TMakeScriptEngine& Engine, TCompareResults* Results, bool IgnoreDependents,
                        std::vector<std::unique_ptr<TResult>>& StartList)
{
    StartList.clear();
    // The dependency lists are set even when there are no results to offer.
    Engine.SetDependencyLists();
    if (!Results || !Results->ResultGroups()) {
        return;
    }
    // Skipped when dependents are ignored or every result is already selected.
    if (!IgnoreDependents && Results->TotalNotSelected() > 0) {
        Engine.CreateNeedList(Results);
    }
    TBaseList* groups = Results->ResultGroups();
    for (int g = 0; g < groups->Count(); ++g) {
        TCompareResultGroup* group = Results->Group(g);
        for (int r = 0; group && r < group->GetResultCount(); ++r) {
            TCompareResult* result = group->Result(r);
            if (result && SchemaScriptOffersResult(*group, *result)) {
                StartList.push_back(SchemaScriptStartRow(g, *result));
            }
        }
    }
    // The marks are cleared only after all rows are built, because the rows read them.
    for (int g = 0; g < groups->Count(); ++g) {
        TMakeScriptEngine::ResetSelected(Results->Group(g));
    }
}

QString InternalScriptErrorText()
{
    return QStringLiteral("Internal Script Error\r\n\r\nPlease contact support");
}

TSchemaScript::TSchemaScript()
    : FFactory(NewSchemaMakeScriptEngine)
{
}

TSchemaScript::TSchemaScript(TEngineFactory Factory)
    : FFactory(std::move(Factory))
{
}

TSchemaScript::~TSchemaScript() = default;

TSchema* TSchemaScript::TargetSchema() const
{
    return FEngine ? FEngine->TargetSchema() : nullptr;
}

TAlertList* TSchemaScript::Alerts() const
{
    return FEngine ? FEngine->Alerts() : nullptr;
}

bool TSchemaScript::Make(const TProjectListItem& Item)
{
    // State is reset first, so that an early false return leaves no script from a previous run.
    FProject = nullptr;
    FEngine.reset();
    FStartList.clear();
    FStartRows.clear();
    FText.clear();
    FGenerationFailed = false;
    TBaseProject* runProject = Item.RunProject();
    if (!runProject) {
        return false;
    }
    auto* project = dynamic_cast<TSchemaCompareProject*>(runProject);
    // A wrong project kind throws, whereas a missing schema only returns false.
    if (!project || IsDataCompareProject(project)) {
        throw ESqlqrxError(QStringLiteral("Unknown Schema Project Type in Script Generation"));
    }
    FProject = project;
    if (!project->SourceSchema() || !project->TargetSchema()) {
        return false;
    }
    // The side the script changes decides, whichever way the item runs.
    FEngine = FFactory(project->TargetSchema()->GetSchemaType());
    if (!FEngine) {
        return false;
    }
    // Both options are given before SetProject and the planning.
    FEngine->SetAsSingleScript(Item.AsSingleScript);
    FEngine->SetAllowDrops(Item.AllowDependDrops);
    try {
        FEngine->SetProject(project, Item.SwitchActive());
        GenStartResultList(*FEngine, project->CompareResults(), Item.IgnoreDependents, FStartList);
        // FStartRows holds non-owning pointers into FStartList, which keeps ownership while the
        // engine uses them.
        for (const std::unique_ptr<TResult>& row : FStartList) {
            FStartRows.push_back(row.get());
        }
        FEngine->SetStartResultList(&FStartRows);
        FEngine->PreparePrimary();
        Generate(Item.AsSingleScript);
    } catch (const std::runtime_error& Error) {
        // The planning gave up (a script manager that cannot serve these
        // schemas, a step that failed): the user gets the fixed text and
        // the alert keeps what went wrong.
        Failed(QString::fromUtf8(Error.what()));
    }
    // True is returned even after a failure; callers must check GenerationFailed to tell the two
    // apart.
    return true;
}

void TSchemaScript::Failed(const QString& Reason)
{
    FText = InternalScriptErrorText();
    FGenerationFailed = true;
    // The failure may come before the engine has created its alert list.
    if (!FEngine->Alerts()) {
        FEngine->CreateAlerts();
    }
    FEngine->Alerts()->AddAlert(esFatal, QStringLiteral("Internal Script Error"), Reason);
}

void TSchemaScript::Generate(bool AsSingleScript)
{
    if (AsSingleScript) {
        FEngine->GenerateSingleScript();
    } else {
        FEngine->GenerateScript();
    }
    FText = FEngine->ScriptText();
    // The text is kept here and the engine's copy is emptied.
    FEngine->Script().Clear();
}

QStringList TSchemaScript::DroppedObjects() const
{
    QStringList dropped;
    if (!FEngine) {
        return dropped;
    }
    for (const std::unique_ptr<TMakeItem>& item : FEngine->MakeList()) {
        const TBasicObject* target = item->Result ? item->Result->Target() : nullptr;
        // Only items with status osAdded and a target object are listed.
        if (item->Status != osAdded || !target) {
            continue;
        }
        const QString kind = ObjectTypeText(static_cast<TObjectType>(item->Kind), false);
        const QString name = target->DisplayName();
        // When the kind has no text, the name stands alone.
        dropped.append(kind.isEmpty() ? name : kind + u' ' + name);
    }
    return dropped;
}

QStringList DroppedObjectLogLines(const QStringList& DroppedObjects)
{
    QStringList lines;
    for (const QString& object : DroppedObjects) {
        // One line per object, in the order given.
        lines.append(QStringLiteral("Deployment Script drops ") + object);
    }
    return lines;
}
