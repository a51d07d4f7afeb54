/*
 * Builds schema compare fixtures for engine tests. TEngineFixture owns a project whose source and
 * target schemas are made by class name, and it adds tables, views, functions, columns, foreign
 * keys and dependency records to them. It also adds compare results grouped by object class, and
 * Record lists chosen results as the engine's start list. Engine builds one TTestEngine on the
 * project with a TStandInManager as its scripter. Steps and Alerts turn the active engine's
 * dependent list and alerts into short texts for tests to compare.
 */
#include "engine_test_support.h"

#include "compare/compare_engine.h"
#include "core/class_registry.h"
#include "model/alert_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/dependency.h"
#include "model/foreign_key.h"
#include "model/routines.h"
#include "model/views.h"
#include "script/depender.h"
#include "script/script_steps.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

#include <stdexcept>

// Adds the names stored for this object in Answers, or nothing when there are none, and always
// reports success.
bool TStandInManager::GetDependentItems(TBasicObject* SchemaObject, TStringList& ADependList, bool IgnoreFK)
{
    Q_UNUSED(IgnoreFK);
    for (const QString& text : Answers.value(SchemaObject)) {
        ADependList.Add(text);
    }
    return true;
}

// Does nothing, so no schema bound check takes place.
void TStandInManager::SchemaBoundCheck(TBasicObject* FindObject)
{
    Q_UNUSED(FindObject);
}

// The manager is moved into the engine through AdoptScripter. The returned reference points at it
// there.
TStandInManager& TTestEngine::UseStandIn()
{
    auto manager = std::make_unique<TStandInManager>(FSourceSchema, FTargetSchema, false);
    TStandInManager& made = *manager;
    AdoptScripter(std::move(manager));
    return made;
}

// Compatible only when both columns exist, their type names are equal ignoring case, and that type
// is in CompatibleTypes. For example, "INT" and "int" with "int" listed gives true, while "int"
// and "bigint" gives false.
bool TTestEngine::ColTypesCompatible(const TColumn* SrcCol, const TColumn* TgtCol)
{
    return SrcCol && TgtCol && SrcCol->DataType.compare(TgtCol->DataType, Qt::CaseInsensitive) == 0 &&
           CompatibleTypes.contains(SrcCol->DataType, Qt::CaseInsensitive);
}

// When FillNotNull is set, the column's TargetName becomes "0". The return is FillNotNull itself,
// even when the column is null.
bool TTestEngine::SetNotNullFill(TColumn* Col)
{
    if (FillNotNull && Col) {
        Col->TargetName = QStringLiteral("0");
    }
    return FillNotNull;
}

// Each copy is recorded as "source<-target" column names for a test to check. Both columns are
// dereferenced.
void TTestEngine::SetCopyExpression(TColumn* SrcCol, TColumn* TgtCol)
{
    Copies << SrcCol->ColName() + QStringLiteral("<-") + TgtCol->ColName();
}

namespace {

// Makes the item through the list's StoreClass, so it has the class the list stores. A wrong class
// throws logic_error before anything is added. Otherwise the list takes ownership and the raw
// pointer is returned.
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

// Ownership moves to the typed pointer only after the cast succeeds, so a class that is not a
// schema is freed when made goes out of scope during the throw.
std::unique_ptr<TBaseSchema> NewSchema(const QString& ClassName)
{
    std::unique_ptr<TPersistent> made = CreateInstance(ClassName);
    auto* schema = dynamic_cast<TBaseSchema*>(made.get());
    if (!schema) {
        throw std::logic_error("not a schema class: " + ClassName.toStdString());
    }
    made.release();
    return std::unique_ptr<TBaseSchema>(schema);
}

// Uses the object's display name, then the parent's, then an empty string. This lets a step with
// only a table still show a name.
QString NameOf(const TBasicObject* Object, const TBaseObject* Parent)
{
    if (Object) {
        return Object->DisplayName();
    }
    return Parent ? Parent->DisplayName() : QString();
}

} // namespace

// Both schemas end up owned by the project, and FSource and FTarget keep raw pointers to them.
// Compare results start empty.
TEngineFixture::TEngineFixture(const QString& TargetClass, const QString& SourceClass, const QString& ConnectionType)
    : FProject(std::make_unique<TSchemaCompareProject>())
{
    FProject->SetProjectType(ptSchemaCompare);
    FProject->SetSourceType(ConnectionType);
    FProject->SetTargetType(ConnectionType);
    FProject->CreateOptions();
    std::unique_ptr<TBaseSchema> source = NewSchema(SourceClass);
    std::unique_ptr<TBaseSchema> target = NewSchema(TargetClass);
    FSource = source.get();
    FTarget = target.get();
    FProject->SetSourceSchema(source.release(), false);
    FProject->SetTargetSchema(target.release(), false);
    FProject->SetCompareResults(std::make_unique<TCompareResults>());
}

TEngineFixture::~TEngineFixture()
{
    // The engines are reset first so they go before FProject, whatever order the members are
    // declared in.
    FEngine.reset();
    FOtherEngine.reset();
}

const TMakeScriptEngine* TEngineFixture::ActiveEngine() const
{
    // When FOtherEngine is set, it takes the place of FEngine for Steps and Alerts.
    return FOtherEngine ? FOtherEngine.get() : FEngine.get();
}

TBaseObject* TEngineFixture::Add(TBaseList* List, const QString& Name, int ID, const QString& Owner)
{
    // Callers cast the result back to the concrete class the list stores, for example TBaseTable.
    auto* object = NewItem<TBaseObject>(List);
    object->SetName(Name);
    object->SetOwner(Owner);
    object->SetID(ID);
    return object;
}

TBaseTable* TEngineFixture::Table(TBaseSchema& Schema, const QString& Name, int ID, const QStringList& Columns,
                                  const QString& Owner)
{
    auto* table = dynamic_cast<TBaseTable*>(Add(Schema.Tables(), Name, ID, Owner));
    for (const QString& column : Columns) {
        Column(*table, column);
    }
    return table;
}

TBaseView* TEngineFixture::View(TBaseSchema& Schema, const QString& Name, int ID, const QString& Owner)
{
    return dynamic_cast<TBaseView*>(Add(Schema.Views(), Name, ID, Owner));
}

TUserFunction* TEngineFixture::Function(TBaseSchema& Schema, const QString& Name, int ID)
{
    return dynamic_cast<TUserFunction*>(Add(Schema.Functions(), Name, ID));
}

TColumn* TEngineFixture::Column(TBaseTable& Table, const QString& Name)
{
    auto* column = NewItem<TColumn>(Table.Columns());
    column->SetColName(Name);
    // The position is the count after adding, so the first column gets 1 and the fourth gets 4.
    column->SetColPos(Table.Columns()->Count());
    column->DataType = QStringLiteral("int");
    column->InTable = &Table;
    return column;
}

// Spec is "name type" followed by words: null, default, computed, identity, "p,s" for precision
// and scale, or a number for the size. For example, "amount decimal 18,2 null" gives precision 18,
// scale 2, raw size 9 and nullable.
TColumn* TEngineFixture::TypedColumn(TBaseTable& Table, const QString& Spec)
{
    const QStringList words = Spec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    TColumn* column = Column(Table, words.value(0));
    column->DataType = words.value(1);
    column->SetRawSize(10);
    for (int i = 2; i < words.size(); ++i) {
        const QString& word = words[i];
        if (word == QLatin1String("null")) {
            column->Nullable = true;
        } else if (word == QLatin1String("default")) {
            column->DefaultValue = QStringLiteral("((0))");
        } else if (word == QLatin1String("computed")) {
            column->Computed = true;
            column->ComputedValue = QStringLiteral("([a]+(1))");
        } else if (word == QLatin1String("identity")) {
            column->Identity = true;
        } else if (word.contains(QLatin1Char(','))) {
            column->Precision = word.section(QLatin1Char(','), 0, 0).toInt();
            column->Scale = word.section(QLatin1Char(','), 1, 1).toInt();
            // Words apply in order, so a plain number after "p,s" overrides this size of 9.
            column->SetRawSize(9);
        } else {
            column->SetRawSize(word.toInt());
        }
    }
    return column;
}

TForeignKey* TEngineFixture::ForeignKey(TBaseTable& From, const QString& Name, const TBaseTable& To,
                                        const QString& Column)
{
    auto* key = NewItem<TForeignKey>(From.ForeignKeys());
    key->KeyName = Name;
    key->RefTableName = To.Name();
    key->RefTableOwner = To.Owner();
    key->RefTableID = To.ID();
    key->FKTable = &From;
    // One constraint column of the same name is added on each side, with "Column" used for both
    // the key and the referenced table.
    NewItem<TConstraintCol>(key->Columns())->SetColName(Column);
    NewItem<TConstraintCol>(key->References())->SetColName(Column);
    return key;
}

void TEngineFixture::Depends(TBaseSchema& Schema, int ReferencingID, int ReferencedID)
{
    // The dependency list is made on first use. Each call adds one record, even one that repeats
    // an earlier pair.
    if (!Schema.ComplexDependencyList()) {
        Schema.SetComplexDependencyList(std::make_unique<TBaseList>(QStringLiteral("Dependencies")));
    }
    auto record = std::make_unique<TDependency>();
    record->ReferencingID = ReferencingID;
    record->ReferencedID = ReferencedID;
    Schema.ComplexDependencyList()->Add(std::move(record));
}

TCompareResult* AddGroupedResult(TCompareResults& Results, TObjectStatus Status, TBasicObject* Source,
                                 TBasicObject* Target, bool Selected, bool NotSupportedGroup)
{
    // The group key is the class name of the source object, or of the target when there is no
    // source, and "none" when both are null. " not supported" is appended for such groups, so two
    // results for tables of one class share a group.
    const TBasicObject* object = Source ? Source : Target;
    const QString kind = (object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("none")) +
                         (NotSupportedGroup ? QStringLiteral(" not supported") : QString());
    TBaseList* groups = Results.ResultGroups();
    TCompareResultGroup* group = nullptr;
    // The loop stops at the first group with that key. A new group is added only when none
    // matches.
    for (int i = 0; i < groups->Count() && !group; ++i) {
        auto* candidate = groups->ItemAs<TCompareResultGroup>(i);
        group = candidate->ObjectType == kind ? candidate : nullptr;
    }
    if (!group) {
        auto made = std::make_unique<TCompareResultGroup>();
        group = made.get();
        group->ObjectType = kind;
        group->NotSupportedGroup = NotSupportedGroup;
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

TCompareResult* TEngineFixture::Result(TObjectStatus Status, TBasicObject* Source, TBasicObject* Target,
                                       bool Selected)
{
    return AddGroupedResult(*FProject->CompareResults(), Status, Source, Target, Selected);
}

TCompareResult* TEngineFixture::SubResult(TCompareResult& Parent, const QString& Group, TObjectStatus Status,
                                          TBasicObject* Source, TBasicObject* Target, bool Selected)
{
    // Sub-results are grouped under the parent's Properties by the group name, for example
    // "Permissions".
    TCompareResultGroup* group = nullptr;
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
    result->SetSelected(Selected);
    // The back link ties the sub-result to its parent result.
    result->FResultParent = &Parent;
    TCompareResult* made = result.get();
    group->Results()->Add(std::move(result));
    return made;
}

TResult* TEngineFixture::Record(TCompareResult* Result, TObjectType Kind, bool Selected)
{
    auto record = std::make_unique<TResult>();
    record->CResult = Result;
    record->TypeImgID = Kind;
    // The status is copied from the result, or set to osSame when there is none. FRecords keeps
    // each record alive, and FStart is the start list handed to the engine.
    record->Status = Result ? Result->Status : osSame;
    record->Selected = Selected;
    FRecords.push_back(std::move(record));
    FStart.push_back(FRecords.back().get());
    return FRecords.back().get();
}

TTestEngine& TEngineFixture::Engine()
{
    // The engine is made only on the first call. It gets the project, its dependency lists, the
    // manager and the start list, and later calls return the same engine.
    if (!FEngine) {
        FEngine = std::make_unique<TTestEngine>();
        FEngine->SetProject(FProject.get(), false);
        FEngine->SetDependencyLists();
        FManager = &FEngine->UseStandIn();
        FEngine->SetStartResultList(&FStart);
    }
    return *FEngine;
}

void TEngineFixture::Prepare()
{
    if (FOtherEngine) {
        // The other engine is prepared when there is one, otherwise the engine that Engine makes.
        FOtherEngine->PreparePrimary();
    } else {
        Engine().PreparePrimary();
    }
}

void TEngineFixture::CompareAndRecord(bool AsCompared)
{
    TCompareEngine compare(FProject.get());
    // A failed compare is reported, but recording still goes on over whatever results exist.
    EXPECT_TRUE(compare.CompareSchemas()) << compare.ErrorMsg().toStdString();
    TBaseList* groups = FProject->CompareResults()->ResultGroups();
    for (int g = 0; g < groups->Count(); ++g) {
        auto* group = groups->ItemAs<TCompareResultGroup>(g);
        for (int r = 0; group && r < group->Results()->Count(); ++r) {
            TCompareResult* result = group->Result(r);
            const auto* object =
                dynamic_cast<const TBaseObject*>(result->Source() ? result->Source() : result->Target());
            // Only results whose object is not osSame are recorded. With AsCompared false every
            // record is selected, otherwise the compare's selection is kept.
            if (object && result->Status != osSame) {
                Record(result, object->ObjectType(), AsCompared ? result->Selected() : true);
            }
        }
    }
}

QStringList TEngineFixture::Steps() const
{
    const TMakeScriptEngine* engine = ActiveEngine();
    // With no engine yet, the result is an empty list.
    return StepsOf(engine ? engine->DependentList() : nullptr);
}

// Each item becomes "dropAction target + createAction source", with a half left out for tdNone and
// " from target" added when the create uses the target. For example, "tdDropRefFK fk_c +
// tdCreateRefFK fk_c". A null list gives no steps.
QStringList TEngineFixture::StepsOf(const TBaseList* DependentList)
{
    QStringList steps;
    const TBaseList* items = DependentList;
    for (int i = 0; items && i < items->Count(); ++i) {
        const auto* item = items->ItemAs<TDependItem>(i);
        QStringList halves;
        if (item->DropAction != tdNone) {
            halves << DescriptionKey(item->DropAction) + QLatin1Char(' ') + NameOf(item->TgtDepend, item->TgtTable);
        }
        if (item->CreateAction != tdNone) {
            halves << DescriptionKey(item->CreateAction) + QLatin1Char(' ') +
                          NameOf(item->CreateSourceItem(), item->CreateSourceTable()) +
                          (item->UseTarget ? QStringLiteral(" from target") : QString());
        }
        steps << halves.join(QStringLiteral(" + "));
    }
    return steps;
}

QStringList TEngineFixture::Alerts() const
{
    const TMakeScriptEngine* engine = ActiveEngine();
    return AlertsOf(engine ? engine->Alerts() : nullptr);
}

// Each alert becomes "level header: message", where level is the TErrorState key name, with "
// [drop]" added for a drop alert. A null list gives no texts.
QStringList TEngineFixture::AlertsOf(const TAlertList* Alerts)
{
    QStringList texts;
    const TAlertList* alerts = Alerts;
    for (int i = 0; alerts && i < alerts->Count(); ++i) {
        const TAlertListItem* alert = alerts->Items(i);
        const QString level = QString::fromLatin1(QMetaEnum::fromType<TErrorState>().valueToKey(alert->AlertType));
        texts << level + QLatin1Char(' ') + alert->Header + QStringLiteral(": ") + alert->Msg +
                     (alert->IsDrop ? QStringLiteral(" [drop]") : QString());
    }
    return texts;
}
