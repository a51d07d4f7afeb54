#include "app/run/callback_invoke.h"

#include <QObject>

#include <array>

namespace {

// Qt's invocation takes at most this many arguments.
constexpr int CallbackMaxArguments = 10;

} // namespace

QMetaMethod FindCallback(const QObject* Receiver, QByteArrayView Name, int ArgCount)
{
    if (!Receiver || Name.isEmpty())
        return {};
    const QMetaObject* meta = Receiver->metaObject();
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal && method.name() == Name
            && method.parameterCount() == ArgCount)
            return method;
    }
    return {};
}

bool InvokeCallback(QObject* Receiver, const QMetaMethod& Method, std::initializer_list<void*> Args)
{
    if (!Receiver || !Method.isValid() || int(Args.size()) != Method.parameterCount()
        || int(Args.size()) > CallbackMaxArguments)
        return false;
    // The type names are the method's own, so that a parameter spelt
    // through an alias or a namespace still matches.
    std::array<QByteArray, CallbackMaxArguments> typeNames;
    std::array<QGenericArgument, CallbackMaxArguments> args{};
    int i = 0;
    for (void* value : Args) {
        typeNames[size_t(i)] = Method.parameterTypeName(i);
        args[size_t(i)] = QGenericArgument(typeNames[size_t(i)].constData(), value);
        ++i;
    }
    return Method.invoke(Receiver, Qt::DirectConnection, args[0], args[1], args[2], args[3], args[4], args[5],
        args[6], args[7], args[8], args[9]);
}
