/*
 * Wraps run-time object creation and hooks called by name, so that a std::runtime_error becomes a
 * null object or an error text instead of unwinding the caller. Each hook wrapper forwards its
 * arguments as object variants to InvokeCatchingRuntimeErrors.
 */
#include "project/persist/rtti_invoke.h"

#include "core/class_registry.h"
#include "core/method_invoke.h"
#include "model/schema.h"

#include <stdexcept>

namespace {

// The hook's run-time error as text, empty when it ran (or is absent).
QString InvokeCatchingRuntimeErrors(TPersistent* Item, QByteArrayView Method, const QVariantList& Args = {})
{
    // A null item has no hook to run and reports no error.
    if (!Item) {
        return {};
    }
    try {
        InvokeMethod(Item, Method, Args);
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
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

QString InvokeSetTableView(TPersistent* Item, TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    return InvokeCatchingRuntimeErrors(Item, "SetTableView", {ObjectArg(TableViewObject), ObjectArg(OriginalObject)});
}

QString InvokeFixUpSnapshot(TPersistent* Item)
{
    return InvokeCatchingRuntimeErrors(Item, "FixUpSnapshot");
}

QString InvokeSetFK(TPersistent* SourceSchema, TPersistent* TargetSchema)
{
    // Only the source is checked for being a schema; the target is invoked as given.
    if (dynamic_cast<TSchema*>(SourceSchema)) {
        return InvokeCatchingRuntimeErrors(TargetSchema, "SetFK", {ObjectArg(SourceSchema)});
    }
    return {};
}
