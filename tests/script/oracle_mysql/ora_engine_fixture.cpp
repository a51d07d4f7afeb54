/*
 * Builds an in-memory schema compare project with two Oracle schemas and lets a test fill it with
 * objects, target dependency records, hand-made compare results and start-list records. It then
 * binds an Oracle script engine with a counting recording manager and turns what the engine
 * planned back into strings. Engine creates the engine lazily: the recorder is adopted before
 * SetProject, then the dependency lists and the start list follow. Prepare and Plan drive the
 * engine in stages, and Steps and Alerts read its dependent list and alerts. The fixture owns
 * objects not held by a schema, the start records and the engine.
 */
#include "ora_engine_fixture.h"

#include "core/class_registry.h"
#include "model/alert_list.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/dependency.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "script/depender.h"
#include "script/script_steps.h"

#include <QMetaEnum>

#include <stdexcept>

TOraRecorder::TOraRecorder(int* SBListClears) : FSBListClears(SBListClears)
{
    // Cleared in the constructor, so the recorder starts with no transaction frame around the
    // script.
    WithTransactions = false;
}

QString TOraRecorder::Describe(TDependItem* DependItem, bool IsDrop)
{
    // No bound options or no script options count as false, so each Describe call appends exactly
    // one entry.
    const TScriptOptions* script = Options() ? Options()->GetScriptOptions() : nullptr;
    // Sampled per described item, so a test can see the option as it stood at that moment of the
    // run rather than only at the end.
    NotExistCheckSeen.append(script && script->AddNotExistCheck);
    return TRecordingManager::Describe(DependItem, IsDrop);
}

void TOraRecorder::ClearSBLists()
{
    // Only counts calls; the base version is not called, and a null counter skips counting.
    if (FSBListClears) {
        ++*FSBListClears;
    }
}

TOraRecorder& TOraTestEngine::UseRecorder(int* SBListClears)
{
    auto recorder = std::make_unique<TOraRecorder>(SBListClears);
    // The reference is taken before the unique_ptr is moved away; it stays valid as long as the
    // engine keeps the adopted recorder.
    TOraRecorder& made = *recorder;
    AdoptScripter(std::move(recorder));
    return made;
}

namespace {

std::unique_ptr<TBaseSchema> NewOracleSchema()
{
    // The registry returns a TPersistent, so the result must be narrowed to a schema before use.
    std::unique_ptr<TPersistent> made = CreateInstance(u"TOracle11Schema");
    auto* schema = dynamic_cast<TBaseSchema*>(made.get());
    if (!schema) {
        throw std::logic_error("the Oracle schema class is not registered");
    }
    // Released only after the cast succeeds; on the throw above, `made` still frees the wrong
    // object.
    made.release();
    return std::unique_ptr<TBaseSchema>(schema);
}

QString NameOf(const TBasicObject* Object, const TBaseObject* Parent)
{
    if (Object) {
        return Object->DisplayName();
    }
    // Falls back to the parent's name when the item itself is null, and gives an empty name when
    // both are null.
    return Parent ? Parent->DisplayName() : QString();
}

} // namespace

TOraEngineFixture::TOraEngineFixture() : FProject(std::make_unique<TSchemaCompareProject>())
{
    FProject->SetProjectType(ptSchemaCompare);
    FProject->SetSourceType(QStringLiteral("TOracleConnection"));
    FProject->SetTargetType(QStringLiteral("TOracleConnection"));
    FProject->CreateOptions();
    std::unique_ptr<TBaseSchema> source = NewOracleSchema();
    std::unique_ptr<TBaseSchema> target = NewOracleSchema();
    // Raw pointers are kept for Source() and Target() before the unique_ptrs release the schemas
    // into the project.
    FSource = source.get();
    FTarget = target.get();
    FProject->SetSourceSchema(source.release(), false);
    FProject->SetTargetSchema(target.release(), false);
    FProject->SetCompareResults(std::make_unique<TCompareResults>());
}

TOraEngineFixture::~TOraEngineFixture()
{
    // Reset in the body, so the engine is gone while the project, records, start list and objects
    // it points into still exist.
    FEngine.reset();
}

TScriptOptions& TOraEngineFixture::ScriptOptions()
{
    return *FProject->Options()->GetScriptOptions();
}

TBaseObject* TOraEngineFixture::Object(const QString& ClassName, const QString& Name, int ID, bool InSource)
{
    std::unique_ptr<TPersistent> made = CreateInstance(ClassName);
    auto* object = dynamic_cast<TBaseObject*>(made.get());
    if (!object) {
        throw std::logic_error("not a schema object class: " + ClassName.toStdString());
    }
    object->SetName(Name);
    object->SetOwner(QStringLiteral("HR"));
    object->SetID(ID);
    // Tables go into the chosen schema's table list; every other class stays in FObjects, so
    // InSource matters only for tables.
    if (dynamic_cast<TBaseTable*>(object)) {
        (InSource ? FSource : FTarget)->Tables()->Add(std::move(made));
    } else {
        FObjects.push_back(std::move(made));
    }
    return object;
}

TBasicObject* TOraEngineFixture::Part(const QString& ClassName)
{
    std::unique_ptr<TPersistent> made = CreateInstance(ClassName);
    auto* part = dynamic_cast<TBasicObject*>(made.get());
    if (!part) {
        throw std::logic_error("not an object class: " + ClassName.toStdString());
    }
    FObjects.push_back(std::move(made));
    return part;
}

void TOraEngineFixture::TargetDepends(int ReferencingID, int ReferencedID)
{
    // The dependency list is created on first use, so a schema without dependencies keeps a null
    // list.
    if (!FTarget->ComplexDependencyList()) {
        FTarget->SetComplexDependencyList(std::make_unique<TBaseList>(QStringLiteral("Dependencies")));
    }
    auto record = std::make_unique<TDependency>();
    record->ReferencingID = ReferencingID;
    record->ReferencedID = ReferencedID;
    FTarget->ComplexDependencyList()->Add(std::move(record));
}

TCompareResult* TOraEngineFixture::Result(TObjectStatus Status, TBasicObject* Source, TBasicObject* Target,
                                          bool Selected)
{
    const TBasicObject* object = Source ? Source : Target;
    // Groups are keyed by the class name of Source, or of Target when Source is null, and "none"
    // when both are null; two TOracleTable results therefore land in one group.
    const QString kind = object ? object->ClassName() : QStringLiteral("none");
    TBaseList* groups = FProject->CompareResults()->ResultGroups();
    TCompareResultGroup* group = nullptr;
    // The loop stops at the first group whose type matches, so a duplicate group is never created
    // here.
    for (int i = 0; i < groups->Count() && !group; ++i) {
        auto* candidate = groups->ItemAs<TCompareResultGroup>(i);
        group = candidate->ObjectType == kind ? candidate : nullptr;
    }
    if (!group) {
        auto made = std::make_unique<TCompareResultGroup>();
        group = made.get();
        group->ObjectType = kind;
        groups->Add(std::move(made));
    }
    auto result = std::make_unique<TCompareResult>();
    result->Status = Status;
    result->SetSource(Source);
    result->SetTarget(Target);
    result->SetSelected(Selected);
    TCompareResult* made = result.get();
    group->Results()->Add(std::move(result));
    return made;
}

TCompareResult* TOraEngineFixture::SubResult(TCompareResult& Parent, const QString& Group, TObjectStatus Status,
                                             TBasicObject* Source, TBasicObject* Target)
{
    TCompareResultGroup* group = nullptr;
    // Same lookup as Result, but within Parent's property groups and keyed by the given group
    // name.
    for (int i = 0; i < Parent.Properties()->Count() && !group; ++i) {
        auto* candidate = Parent.Properties()->ItemAs<TCompareResultGroup>(i);
        group = candidate->ObjectType == Group ? candidate : nullptr;
    }
    if (!group) {
        auto made = std::make_unique<TCompareResultGroup>();
        group = made.get();
        group->ObjectType = Group;
        Parent.Properties()->Add(std::move(made));
    }
    auto result = std::make_unique<TCompareResult>();
    result->Status = Status;
    result->SetSource(Source);
    result->SetTarget(Target);
    result->FResultParent = &Parent;
    TCompareResult* made = result.get();
    group->Results()->Add(std::move(result));
    // Any non-osSame child marks the parent; the flag is never cleared here, so one modified child
    // is enough.
    if (Status != osSame) {
        Parent.SubPropertyModified = true;
    }
    return made;
}

TResult* TOraEngineFixture::Record(TCompareResult* Result, TObjectType Kind, bool ForceRecreate, bool FromDepend)
{
    auto record = std::make_unique<TResult>();
    record->CResult = Result;
    record->TypeImgID = Kind;
    // A null result is recorded as osSame.
    record->Status = Result ? Result->Status : osSame;
    record->Selected = true;
    record->ForceRecreate = ForceRecreate;
    record->FromDepend = FromDepend;
    FRecords.push_back(std::move(record));
    // Each record is owned by FRecords and listed in FStart in creation order; the engine receives
    // FStart by pointer.
    FStart.push_back(FRecords.back().get());
    return FRecords.back().get();
}

TOraTestEngine& TOraEngineFixture::Engine()
{
    // Built on first use; the recorder must be adopted before SetProject so that the binding
    // configures it.
    if (!FEngine) {
        FEngine = std::make_unique<TOraTestEngine>();
        FRecorder = &FEngine->UseRecorder(&FSBListClears);
        FEngine->SetProject(FProject.get(), false);
        FEngine->SetDependencyLists();
        FEngine->SetStartResultList(&FStart);
    }
    return *FEngine;
}

void TOraEngineFixture::Prepare()
{
    // The need list is built from the project's compare results before PreparePrimary runs.
    Engine().CreateNeedList(FProject->CompareResults());
    Engine().PreparePrimary();
}

void TOraEngineFixture::Plan()
{
    Prepare();
    // Runs only the core generation after Prepare.
    Engine().CoreGenerateScript(nullptr);
}

QStringList TOraEngineFixture::Steps() const
{
    QStringList steps;
    // Before Engine has been called, there is no engine and the list is empty.
    const TBaseList* items = FEngine ? FEngine->DependentList() : nullptr;
    for (int i = 0; items && i < items->Count(); ++i) {
        const auto* item = items->ItemAs<TDependItem>(i);
        QStringList halves;
        if (item->DropAction != tdNone) {
            halves << QStringLiteral("drop ") + DescriptionKey(item->DropAction) + QLatin1Char(' ') +
                          NameOf(item->TgtDepend, item->TgtTable);
        }
        if (item->CreateAction != tdNone) {
            halves << QStringLiteral("create ") + DescriptionKey(item->CreateAction) + QLatin1Char(' ') +
                          NameOf(item->CreateSourceItem(), item->CreateSourceTable()) +
                          (item->UseTarget ? QStringLiteral(" from target") : QString());
        }
        // One row per item, for example "drop S T + create S T from target"; an item with both
        // actions tdNone gives an empty row.
        steps << halves.join(QStringLiteral(" + "));
    }
    return steps;
}

QStringList TOraEngineFixture::Alerts() const
{
    QStringList texts;
    const TAlertList* alerts = FEngine ? FEngine->Alerts() : nullptr;
    for (int i = 0; alerts && i < alerts->Count(); ++i) {
        const TAlertListItem* alert = alerts->Items(i);
        // The level is the name of the TErrorState value, looked up through Qt's meta-enum.
        const QString level = QString::fromLatin1(QMetaEnum::fromType<TErrorState>().valueToKey(alert->AlertType));
        texts << level + QLatin1Char(' ') + alert->Header + QStringLiteral(": ") + alert->Msg;
    }
    return texts;
}
