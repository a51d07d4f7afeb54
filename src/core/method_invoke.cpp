/*
 * Finds and calls Q_INVOKABLE methods of reflected gadget classes by name. InvokeMethod picks
 * candidates by name and argument count. ConvertArguments turns each argument into the parameter's
 * type through ConvertArgument, which passes objects as TPersistent* through the registry's
 * FromGadget and ToGadget. Call then hands the converted values to invokeOnGadget on the
 * instance's gadget pointer. The first candidate whose arguments all convert is the one called.
 */
#include "core/method_invoke.h"

#include "core/class_registry.h"
#include "core/persistent.h"

#include <QMetaMethod>

#include <array>
#include <optional>
#include <vector>

namespace {

// Qt's gadget invocation takes at most this many arguments.
constexpr qsizetype MaxArguments = 10;

// The object an argument holds: an invalid variant stands for no object, and
// any pointer to a reflected class for that object.
std::optional<TPersistent*> ObjectArgument(const QVariant& Arg)
{
    // A present but null result means "no object", while nullopt means the argument is not an
    // object at all.
    if (!Arg.isValid()) {
        return nullptr;
    }
    if (!Arg.metaType().flags().testFlag(QMetaType::PointerToGadget)) {
        return std::nullopt;
    }
    const TClassInfo* cls = TClassRegistry::Find(Arg.metaType().metaObject());
    if (!cls) {
        return std::nullopt;
    }
    // A pointer-typed variant stores the pointer itself, so constData points to that pointer.
    void* gadget = *static_cast<void* const*>(Arg.constData());
    return gadget ? cls->FromGadget(gadget) : nullptr;
}

std::optional<QVariant> ConvertArgument(const QVariant& Arg, QMetaType Param)
{
    // A value of exactly the parameter's type passes unchanged.
    if (Arg.metaType() == Param) {
        return Arg;
    }
    if (Param.flags().testFlag(QMetaType::PointerToGadget)) {
        const TClassInfo* paramClass = TClassRegistry::Find(Param.metaObject());
        const std::optional<TPersistent*> object = ObjectArgument(Arg);
        if (!paramClass || !object) {
            return std::nullopt;
        }
        void* gadget = paramClass->ToGadget(*object);
        // A null gadget for a non-null object means the object is not of the parameter's class. A
        // null object passes as a null pointer.
        if (*object && !gadget) {
            return std::nullopt;
        }
        return QVariant(Param, &gadget);
    }
    QVariant converted = Arg;
    if (!converted.convert(Param)) {
        return std::nullopt;
    }
    return converted;
}

std::optional<QVariantList> ConvertArguments(const QMetaMethod& Method, const QVariantList& Args)
{
    QVariantList converted;
    for (qsizetype i = 0; i < Args.size(); ++i) {
        // InvokeMethod has already matched the parameter count, so every index i names a
        // parameter.
        std::optional<QVariant> arg = ConvertArgument(Args[i], Method.parameterMetaType(int(i)));
        if (!arg) {
            return std::nullopt;
        }
        converted.append(*arg);
    }
    return converted;
}

void Call(const QMetaMethod& Method, TPersistent* Instance, const QVariantList& Args, QVariant* Result)
{
    void* gadget = TClassRegistry::Find(Method.enclosingMetaObject())->ToGadget(Instance);

    // QGenericArgument keeps only pointers, so the type names and Args must outlive the
    // invokeOnGadget call.
    std::vector<QByteArray> typeNames;
    typeNames.reserve(Args.size());
    // Slots with no argument stay default-constructed and nameless, which ends the argument list
    // for invokeOnGadget.
    std::array<QGenericArgument, MaxArguments> args{};
    for (qsizetype i = 0; i < Args.size(); ++i) {
        typeNames.push_back(Method.parameterTypeName(int(i)));
        args[i] = QGenericArgument(typeNames.back().constData(), Args[i].constData());
    }

    QVariant returned;
    QGenericReturnArgument returnArg;
    const QMetaType returnType = Method.returnMetaType();
    // A void method gets no return argument, and Result then receives an invalid variant.
    if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        returned = QVariant(returnType);
        returnArg = QGenericReturnArgument(Method.typeName(), returned.data());
    }
    Method.invokeOnGadget(gadget, returnArg, args[0], args[1], args[2], args[3], args[4], args[5], args[6],
                          args[7], args[8], args[9]);
    if (Result) {
        *Result = returned;
    }
}

} // namespace

bool HasMethod(const TClassInfo& Cls, QByteArrayView Name)
{
    const QMetaObject* meta = Cls.MetaObject();
    // methodCount includes inherited methods, and any parameter count matches.
    for (int i = 0; i < meta->methodCount(); ++i) {
        if (meta->method(i).name() == Name) {
            return true;
        }
    }
    return false;
}

bool InvokeMethod(TPersistent* Instance, QByteArrayView Name, const QVariantList& Args, QVariant* Result)
{
    // invokeOnGadget cannot take more than MaxArguments arguments, so no method could be called.
    if (!Instance || Args.size() > MaxArguments) {
        return false;
    }
    const QMetaObject* meta = Instance->metaObject();
    // From the most derived class down, so that a descendant's method of the
    // same name and arity is the one called.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        // The argument count is checked first, so conversion is only tried on candidates that
        // could take these arguments.
        if (method.name() != Name || method.parameterCount() != Args.size()) {
            continue;
        }
        // If conversion fails, the search moves on to the next method of that name and count, such
        // as an overload.
        if (const std::optional<QVariantList> args = ConvertArguments(method, Args)) {
            Call(method, Instance, *args, Result);
            return true;
        }
    }
    return false;
}
