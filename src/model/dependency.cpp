/*
 * Formats the two IDs of a dependency record as decimal text, and sorts lists of these records
 * through comparers that TBaseList::CustomSort calls for each pair.
 */
#include "model/dependency.h"

#include "model/base_list.h"

#include <compare>

namespace {

// A default record compared in place of any entry that is not a TDependency, so the comparers need
// no null branch.
const TDependency NoDependency;

const TDependency& AsDependency(const TPersistent* Item)
{
    const auto* dependency = dynamic_cast<const TDependency*>(Item);
    return dependency ? *dependency : NoDependency;
}

// Turns a three-way result into -1, 0 or 1, the form CustomSort comparers return.
int Sign(std::strong_ordering Order)
{
    return Order < 0 ? -1 : (Order > 0 ? 1 : 0);
}

// Compares the referenced ID only on a referencing tie. For example, (5,3) against (5,7) gives -1.
int CompareIDs(const TPersistent* Item1, const TPersistent* Item2)
{
    const TDependency& a = AsDependency(Item1);
    const TDependency& b = AsDependency(Item2);
    if (a.ReferencingID != b.ReferencingID) {
        return Sign(a.ReferencingID <=> b.ReferencingID);
    }
    return Sign(a.ReferencedID <=> b.ReferencedID);
}

int CompareNames(const TPersistent* Item1, const TPersistent* Item2)
{
    const TDependency& a = AsDependency(Item1);
    const TDependency& b = AsDependency(Item2);
    // A case-sensitive QString::compare, whose result keeps only its sign and is not reduced to -1
    // or 1.
    const int referencing = a.ReferencingName.compare(b.ReferencingName, Qt::CaseSensitive);
    return referencing != 0 ? referencing : a.ReferencedName.compare(b.ReferencedName, Qt::CaseSensitive);
}

} // namespace

QString TDependency::RefedAsStr() const
{
    return QString::number(ReferencedID);
}

QString TDependency::RefingAsStr() const
{
    return QString::number(ReferencingID);
}

void SortDependencyIDList(TBaseList* AList)
{
    if (AList) {
        AList->CustomSort(&CompareIDs);
    }
}

void SortDependencyNameList(TBaseList* AList)
{
    if (AList) {
        AList->CustomSort(&CompareNames);
    }
}
