/*
 * Finds an object's registered class from its dynamic type through TClassRegistry. The
 * meta-object, name and ancestry queries all go through ClassType.
 */
#include "core/persistent.h"

#include "core/class_registry.h"

#include <typeinfo>

const TClassInfo& TPersistent::ClassType() const
{
    return TClassRegistry::ClassOf(typeid(*this));
}

const QMetaObject* TPersistent::metaObject() const
{
    return ClassType().MetaObject();
}

QString TPersistent::ClassName() const
{
    return ClassType().Name();
}

bool TPersistent::InheritsFrom(const TClassInfo& Ancestor) const
{
    return ClassType().InheritsFrom(Ancestor);
}
