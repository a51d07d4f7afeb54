/*
 * Answers questions about an object's class by name. It uses either a substring match on the
 * object's own ClassName, or exact and ancestry checks through the class registry keyed by the
 * object's dynamic type.
 */
#include "core/class_name_match.h"

#include "core/class_registry.h"
#include "core/persistent.h"

#include <typeinfo>

namespace {

const TClassInfo* RegisteredClassOf(const TPersistent* Object)
{
    // typeid of the dereferenced object gives its dynamic type, so a derived object is looked up
    // under its own class.
    return Object ? TClassRegistry::Find(typeid(*Object)) : nullptr;
}

} // namespace

bool ClassNameContains(const TPersistent* Object, QLatin1StringView Part)
{
    return Object && Object->ClassName().contains(Part, Qt::CaseInsensitive);
}

bool ClassNameIs(const TPersistent* Object, QStringView Name)
{
    const TClassInfo* cls = RegisteredClassOf(Object);
    return cls && QStringView(cls->Name()).compare(Name, Qt::CaseInsensitive) == 0;
}

bool InheritsFromClassNamed(const TPersistent* Object, QStringView AncestorName)
{
    const TClassInfo* cls = RegisteredClassOf(Object);
    const TClassInfo* ancestor = TClassRegistry::Find(AncestorName);
    return cls && ancestor && cls->InheritsFrom(*ancestor);
}
