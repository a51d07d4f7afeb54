#include "project/persist/rtti_invoke.h"

#include "model/class_registry.h"
#include "model/method_invoke.h"
#include "model/schema.h"

#include <stdexcept>

namespace {

void InvokeIgnoringRuntimeErrors(TPersistent* Item, QByteArrayView Method, const QVariantList& Args = {})
{
    if (!Item) {
        return;
    }
    try {
        InvokeMethod(Item, Method, Args);
    } catch (const std::runtime_error&) {
    }
}

QVariant ObjectArg(TPersistent* Object)
{
    return QVariant::fromValue(Object);
}

} // namespace

std::unique_ptr<TPersistent> RttiCreateInstance(const TClassInfo& Cls)
{
    try {
        return Cls.CreateInstance();
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

void InvokeSetTableView(TPersistent* Item, TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    InvokeIgnoringRuntimeErrors(Item, "SetTableView", {ObjectArg(TableViewObject), ObjectArg(OriginalObject)});
}

void InvokeFixUpSnapshot(TPersistent* Item)
{
    InvokeIgnoringRuntimeErrors(Item, "FixUpSnapshot");
}

void InvokeSetFK(TPersistent* SourceSchema, TPersistent* TargetSchema)
{
    if (dynamic_cast<TSchema*>(SourceSchema)) {
        InvokeIgnoringRuntimeErrors(TargetSchema, "SetFK", {ObjectArg(SourceSchema)});
    }
}
