/*
 * Orders the records that pair a source object with a target object. Each record is judged by its
 * key object, the source when present and otherwise the target, so a one-sided record sorts among
 * paired ones. The two compare functions, by name and owner or by type and name, return 0 whenever
 * either record or key is of the wrong kind. SortOrderItems runs any such function as a stable
 * sort, and SortOrderItemsByNameOwner builds each name-owner text once before sorting.
 */
#include "compare/order_item.h"

#include "core/text_routines.h"
#include "model/base_object.h"
#include "model/constraint.h"
#include "model/foreign_key.h"
#include "model/index.h"

#include <algorithm>

namespace {

const TOrderItem* AsRecord(const TPersistent* Item)
{
    return dynamic_cast<const TOrderItem*>(Item);
}

QString NameOwnerText(const TBaseObject& Object)
{
    return Object.SortName() + QLatin1Char(' ') + Object.SortOWner();
}

// "type name": the type's ordinal as text, so that the collation orders it
// as text, as the records have always been ordered.
QString TypeNameText(int Type, const QString& Name)
{
    return QString::number(Type) + QLatin1Char(' ') + Name;
}

} // namespace

TBasicObject* TOrderItem::Key() const
{
    return Source ? Source : Target;
}

int TOrderItem::SortOrderItemNameOwner(const TPersistent* Item1, const TPersistent* Item2)
{
    const TOrderItem* record1 = AsRecord(Item1);
    const TOrderItem* record2 = AsRecord(Item2);
    // Records or keys of the wrong kind compare equal, so a stable sort keeps them in place
    // relative to each other.
    if (!record1 || !record2) {
        return 0;
    }
    const auto* key1 = dynamic_cast<const TBaseObject*>(record1->Key());
    const auto* key2 = dynamic_cast<const TBaseObject*>(record2->Key());
    if (!key1 || !key2) {
        return 0;
    }
    // Example: table ORDERS owned by SALES compares as "ORDERS SALES".
    return CompareNames(NameOwnerText(*key1), NameOwnerText(*key2));
}

int TOrderItem::SortOrderItemTypeName(const TPersistent* Item1, const TPersistent* Item2)
{
    const TOrderItem* record1 = AsRecord(Item1);
    const TOrderItem* record2 = AsRecord(Item2);
    if (!record1 || !record2 || !record1->Key() || !record2->Key()) {
        return 0;
    }
    const TBasicObject* key1 = record1->Key();
    const TBasicObject* key2 = record2->Key();
    // Both keys must be of the same kind. An index against a constraint or a foreign key compares
    // equal, as do keys of any other type.
    if (const auto* index1 = dynamic_cast<const TIndex*>(key1)) {
        const auto* index2 = dynamic_cast<const TIndex*>(key2);
        return index2 ? CompareNames(TypeNameText(index1->IndexType, index1->IndexName()),
                                     TypeNameText(index2->IndexType, index2->IndexName()))
                      : 0;
    }
    if (const auto* constraint1 = dynamic_cast<const TConstraint*>(key1)) {
        const auto* constraint2 = dynamic_cast<const TConstraint*>(key2);
        return constraint2 ? CompareNames(TypeNameText(constraint1->ConstraintType, constraint1->ConstraintName),
                                          TypeNameText(constraint2->ConstraintType, constraint2->ConstraintName))
                           : 0;
    }
    if (const auto* key1FK = dynamic_cast<const TForeignKey*>(key1)) {
        const auto* key2FK = dynamic_cast<const TForeignKey*>(key2);
        return key2FK ? CompareNames(key1FK->KeyName, key2FK->KeyName) : 0;
    }
    return 0;
}

void SortOrderItems(TOrderItems& Items, int (*Compare)(const TPersistent*, const TPersistent*))
{
    // Stable, so records that the function calls equal keep their input order.
    std::stable_sort(Items.begin(), Items.end(), [Compare](const auto& A, const auto& B) {
        return Compare(A.get(), B.get()) < 0;
    });
}

void SortOrderItemsByNameOwner(TOrderItems& Items)
{
    // Records without a named key compare equal to everything, as the
    // compare function says; they keep their place relative to each other.
    struct TKeyed {
        std::unique_ptr<TOrderItem> Item;
        QString Text;
        bool Named = false;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(Items.size());
    bool allNamed = true;
    // Moving each record out leaves Items holding null pointers until the loop below puts every
    // record back.
    for (auto& item : Items) {
        const auto* key = dynamic_cast<const TBaseObject*>(item->Key());
        keyed.push_back({std::move(item), key ? NameOwnerText(*key) : QString(), key != nullptr});
        allNamed = allNamed && key;
    }
    // The texts are built once each rather than at every comparison, and this sort runs only when
    // every record has a named key.
    if (allNamed) {
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const TKeyed& A, const TKeyed& B) { return CompareNames(A.Text, B.Text) < 0; });
    }
    for (size_t i = 0; i < keyed.size(); ++i) {
        Items[i] = std::move(keyed[i].Item);
    }
    // With any unnamed record the list goes back unsorted, and the record-by-record compare orders
    // it instead.
    if (!allNamed) {
        SortOrderItems(Items, &TOrderItem::SortOrderItemNameOwner);
    }
}
