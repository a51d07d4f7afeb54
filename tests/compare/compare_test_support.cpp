/*
 * Builds small in-memory schemas for the compare engine's tests and wraps a schema compare project
 * around a source and target pair. MakeSchema creates a schema by class name. The Add helpers
 * append items through one template that creates each item from the list's own store class.
 * TCompareRun sets up the project, hands both schemas to it and creates engines on demand. Group,
 * GroupNames, Result and SubGroup then read back the result tree that the project holds after a
 * run.
 */
#include "compare_test_support.h"

#include "core/class_registry.h"
#include "model/alert_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/permission.h"
#include "model/schema.h"
#include "project/project.h"

#include <stdexcept>

std::unique_ptr<TSchema> MakeSchema(const QString& ClassName)
{
    // Ownership stays with made until the cast succeeds, so a class that is not a schema, or a
    // null instance, makes the created object be destroyed as the exception unwinds.
    std::unique_ptr<TPersistent> made = CreateInstance(ClassName);
    auto* schema = dynamic_cast<TSchema*>(made.get());
    if (!schema) {
        throw std::logic_error("not a schema class: " + ClassName.toStdString());
    }
    // Released before it is rewrapped, or two owners would delete the same object.
    made.release();
    return std::unique_ptr<TSchema>(schema);
}

namespace {

template <class T>
T* AddItem(TBaseList* List)
{
    // Items come from the list's store class rather than from T, so the check below rejects a list
    // whose items are not T before anything is added.
    std::unique_ptr<TPersistent> made = List->StoreClass()->CreateInstance();
    auto* item = dynamic_cast<T*>(made.get());
    if (!item) {
        throw std::logic_error("unexpected item class of " + List->ListName.toStdString());
    }
    // item was taken before the move; moving the unique_ptr leaves the object where it is, so the
    // returned pointer stays valid.
    List->Add(std::move(made));
    return item;
}

} // namespace

TBaseObject* AddNamed(TBaseList* List, const QString& Name, const QString& Owner)
{
    auto* object = AddItem<TBaseObject>(List);
    object->SetName(Name);
    object->SetOwner(Owner);
    return object;
}

TBaseTable* AddTable(TSchema& Schema, const QString& Name, const QStringList& Columns, const QString& Owner)
{
    // A reference cast throws std::bad_cast when the schema is not a TBaseSchema.
    auto& base = dynamic_cast<TBaseSchema&>(Schema);
    auto* table = dynamic_cast<TBaseTable*>(AddNamed(base.Tables(), Name, Owner));
    for (const QString& column : Columns) {
        AddColumn(*table, column);
    }
    return table;
}

TColumn* AddColumn(TBaseTable& Table, const QString& Name, const QString& DataType)
{
    auto* column = AddItem<TColumn>(Table.Columns());
    column->SetColName(Name);
    // Count is read after the column was added, so the first column gets position 1 and the second
    // gets 2.
    column->SetColPos(Table.Columns()->Count());
    column->DataType = DataType;
    return column;
}

TPermission* AddPermission(TBaseList* List, const QString& User)
{
    auto* permission = AddItem<TPermission>(List);
    permission->User = User;
    return permission;
}

TCompareRun::TCompareRun(const QString& SourceClass, const QString& TargetClass, const QString& ConnectionClass,
                         const QString& TargetConnectionClass)
    : TCompareRun(MakeSchema(SourceClass), TargetClass, ConnectionClass, TargetConnectionClass)
{
}

TCompareRun::TCompareRun(std::unique_ptr<TSchema> source, const QString& TargetClass, const QString& ConnectionClass,
                         const QString& TargetConnectionClass)
    : FProject(std::make_unique<TSchemaCompareProject>())
{
    FProject->SetProjectType(ptSchemaCompare);
    FProject->SetSourceType(ConnectionClass);
    FProject->SetTargetType(TargetConnectionClass.isEmpty() ? ConnectionClass : TargetConnectionClass);
    FProject->CreateOptions();
    std::unique_ptr<TSchema> target = MakeSchema(TargetClass);
    // The raw pointers are taken before ownership moves to the project, so Source() and Target()
    // still name these schemas later.
    FSource = source.get();
    FTarget = target.get();
    FProject->SetSourceSchema(source.release(), false);
    FProject->SetTargetSchema(target.release(), false);
}

TCompareRun::~TCompareRun() = default;

TCompareEngine& TCompareRun::Engine()
{
    // Created lazily and then kept, so tests that call engine methods directly, without Run, work
    // on one engine across calls.
    if (!FEngine) {
        FEngine = std::make_unique<TCompareEngine>(FProject.get());
    }
    return *FEngine;
}

bool TCompareRun::Run(bool StopConvert)
{
    // Each Run replaces the engine, so settings made earlier through Engine() are lost.
    FEngine = std::make_unique<TCompareEngine>(FProject.get());
    FEngine->SetStopConvert(StopConvert);
    return FEngine->CompareSchemas();
}

TCompareResultGroup* TCompareRun::Group(const QString& ObjectType) const
{
    TBaseList* groups = FProject->CompareResults()->ResultGroups();
    for (int i = 0; i < groups->Count(); ++i) {
        auto* group = groups->ItemAs<TCompareResultGroup>(i);
        if (group->ObjectType == ObjectType) {
            return group;
        }
    }
    return nullptr;
}

QStringList TCompareRun::GroupNames() const
{
    QStringList names;
    TBaseList* groups = FProject->CompareResults()->ResultGroups();
    for (int i = 0; i < groups->Count(); ++i) {
        names.append(groups->ItemAs<TCompareResultGroup>(i)->ObjectType);
    }
    return names;
}

TCompareResult* TCompareRun::Result(const QString& ObjectType, const QString& Name) const
{
    TCompareResultGroup* group = Group(ObjectType);
    // A missing group ends the loop at once through the group test in its condition, giving
    // nullptr.
    for (int i = 0; group && i < group->Results()->Count(); ++i) {
        TCompareResult* result = group->Result(i);
        // The source side is preferred and a target-only result is named by its target; names
        // compare exactly, case included.
        const auto* object = dynamic_cast<const TBaseObject*>(result->Source() ? result->Source() : result->Target());
        if (object && object->Name() == Name) {
            return result;
        }
    }
    return nullptr;
}

QStringList TCompareRun::AlertTexts(const TSchema& Schema)
{
    QStringList texts;
    for (int i = 0; i < Schema.SchemaAlerts()->Count(); ++i) {
        texts.append(Schema.SchemaAlerts()->Items(i)->Msg);
    }
    return texts;
}

TCompareResultGroup* SubGroup(const TCompareResult& Result, const QString& ObjectType)
{
    // Only the result's direct Properties groups are searched, not deeper levels.
    for (int i = 0; i < Result.Properties()->Count(); ++i) {
        auto* group = Result.Properties()->ItemAs<TCompareResultGroup>(i);
        if (group->ObjectType == ObjectType) {
            return group;
        }
    }
    return nullptr;
}
