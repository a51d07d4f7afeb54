/*
 * Builds the sort keys for Oracle privileges and the key under which a privilege finds its object,
 * and registers the permission class. Both comparators go through one helper that casts both items
 * and compares the text of their keys with CompareTextLocale.
 */
#include "model/oracle/ora_permission.h"

#include "model/base_object.h"
#include "core/class_registry.h"
#include "core/locale_compare.h"
#include "core/format_invariant.h"

namespace {

// With User "U1", Grantor "G1", ActionName "SELECT", ProtectType 205, an empty Column and no
// hierarchy option, this gives "U1 G1 SELECT 205  0". %2d only pads values under 10, and the
// hierarchy option is written as "-1" or "0".
QString SortText(const TOraclePermission& Item)
{
    return FormatInvariant(QStringLiteral("%s %s %s %2d %s %s"), Item.User, Item.Grantor, Item.ActionName,
                           Item.ProtectType, Item.Column,
                           Item.Hierarchy ? QStringLiteral("-1") : QStringLiteral("0"));
}

template <class TKey>
int CompareBy(const TPersistent* Item1, const TPersistent* Item2, TKey Key)
{
    const auto* a = dynamic_cast<const TOraclePermission*>(Item1);
    const auto* b = dynamic_cast<const TOraclePermission*>(Item2);
    // Returns 0 when either item is not a TOraclePermission, so mixed items compare as equal.
    return a && b ? CompareTextLocale(Key(*a), Key(*b)) : 0;
}

} // namespace

QString TOraclePermission::ObjectKey() const
{
    // Delegates to JoinOwnerAndName, so the key has the same form as the objects' DisplayName that
    // assignment matches against.
    return JoinOwnerAndName(Owner, Name);
}

int TOraclePermission::SortPermission(const TPersistent* Item1, const TPersistent* Item2)
{
    return CompareBy(Item1, Item2, SortText);
}

int TOraclePermission::TempSortPermission(const TPersistent* Item1, const TPersistent* Item2)
{
    // For example, Name "EMP" and Owner "HR" give the key "EMP HR", so privileges group by object
    // name first.
    return CompareBy(Item1, Item2,
                     [](const TOraclePermission& Item) { return Item.Name + QLatin1Char(' ') + Item.Owner; });
}

void RegisterOraclePermissionClasses()
{
    RegisterClass<TOraclePermission>();
}
