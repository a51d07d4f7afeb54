#pragma once

#include <QByteArrayView>
#include <QVariant>
#include <QVariantList>

class TClassInfo;
class TPersistent;

// Published methods are Q_INVOKABLE members of a reflected class. They are
// found by name at run time, as the engines' optional hooks and the run
// control's callbacks are.

// True when the class publishes a method of that name.
bool HasMethod(const TClassInfo& Cls, QByteArrayView Name);

// Calls Instance's published method Name with Args. Each argument is
// converted to the declared parameter type; an object argument is passed as
// QVariant::fromValue<TPersistent*>(...) or any other pointer to a reflected
// class and must be of the parameter's class. Returns false, calling nothing,
// when no method of that name takes these arguments; exceptions thrown by the
// method pass through. The method's return value goes to Result when given.
bool InvokeMethod(TPersistent* Instance, QByteArrayView Name, const QVariantList& Args = {},
                  QVariant* Result = nullptr);
