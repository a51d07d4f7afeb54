/*
 * Gives TConstraint its file-group reading, its comparison exclusions and its binding to a
 * converted table, plus two compare functions. SortConstraint compares a built text of type number
 * and name, while SortConstraintName calls the virtual GetCompareName and so also orders indexes.
 */
#include "model/constraint.h"

#include "model/base_object.h"
#include "core/locale_compare.h"
#include "core/format_invariant.h"

namespace {

QString ConstraintSortText(const TConstraint& Item)
{
    // The type's number leads the text, padded to two characters, so the locale compare orders by
    // type before it reaches the name.
    return FormatInvariant(QStringLiteral("%2d %s"), static_cast<int>(Item.ConstraintType), Item.ConstraintName);
}

} // namespace

QString TConstraint::ConstraintGroup() const
{
    return FConstraintGroup == DefaultFileGroup ? QString() : FConstraintGroup;
}

QString TConstraint::NoCompareList() const
{
    return TConstraintObject::NoCompareList() + QStringLiteral(" ConstraintName, ForceTrusted, ID, ");
}

void TConstraint::SetTableView(TPersistent* TableViewObject, TPersistent*)
{
    // A TableViewObject that is not a TBaseObject leaves InTable as it was.
    if (auto* owner = dynamic_cast<TBaseObject*>(TableViewObject)) {
        InTable = owner;
    }
}

int TConstraint::SortConstraint(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto* a = dynamic_cast<const TConstraint*>(Item1);
    const auto* b = dynamic_cast<const TConstraint*>(Item2);
    return a && b ? CompareTextLocale(ConstraintSortText(*a), ConstraintSortText(*b)) : 0;
}

int TConstraint::SortConstraintName(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto* a = dynamic_cast<const TConstraintObject*>(Item1);
    const auto* b = dynamic_cast<const TConstraintObject*>(Item2);
    return a && b ? CompareTextLocale(a->CompareName(), b->CompareName()) : 0;
}
