/*
 * Copies simple published values from one object to another by walking the source class's
 * properties and looking each one up by name in the target class. CopyValue then moves the value
 * through the typed getter and setter that fit the kind.
 */
#include "core/property_assign.h"

#include "core/class_registry.h"
#include "core/persistent.h"
#include "core/prop_info.h"

namespace {

bool IsAssignedKind(TPropKind Kind)
{
    return IsOrdinalKind(Kind) || IsFloatKind(Kind) || IsStringKind(Kind) || Kind == TPropKind::Int64;
}

void CopyValue(const TPropInfo& From, const TPersistent& Source, const TPropInfo& Into, TPersistent& Target)
{
    if (IsOrdinalKind(From.Kind())) {
        Into.SetOrd(&Target, From.GetOrd(&Source));
    } else if (IsFloatKind(From.Kind())) {
        Into.SetFloat(&Target, From.GetFloat(&Source));
    } else if (IsStringKind(From.Kind())) {
        Into.SetStr(&Target, From.GetStr(&Source));
    } else {
        // After IsAssignedKind has filtered the kinds, only Int64 reaches this branch.
        Into.SetInt64(&Target, From.GetInt64(&Source));
    }
}

} // namespace

void AssignPublishedProperties(const TPersistent& Source, TPersistent& Target)
{
    const TClassInfo& targetClass = Target.ClassType();
    for (const TPropInfo& from : Source.ClassType().Properties()) {
        if (!IsAssignedKind(from.Kind()) || !from.IsStored(&Source)) {
            continue;
        }
        const TPropInfo* into = targetClass.FindProperty(from.Name());
        // An equal kind is required because each typed setter throws on a property of another
        // kind.
        if (into && into->Kind() == from.Kind() && into->HasSetter()) {
            CopyValue(from, Source, *into, Target);
        }
    }
}
