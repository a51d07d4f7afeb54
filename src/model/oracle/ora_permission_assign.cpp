#include "model/oracle/ora_permission.h"

#include "model/base_list.h"
#include "model/general_definition.h"
#include "model/oracle/ora_table.h"
#include "model/principals.h"
#include "model/sequence.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// The list in which AObject keeps its privileges; nullptr for objects that
// take none.
TBaseList* PermissionListOf(TPersistent* AObject)
{
    if (auto* table = dynamic_cast<TOracleTable*>(AObject)) {
        return table->Permissions();
    }
    if (auto* sequence = dynamic_cast<TBaseSequence*>(AObject)) {
        return sequence->Permissions();
    }
    if (auto* definition = dynamic_cast<TGeneralDefinition*>(AObject)) {
        return definition->Permissions();
    }
    return nullptr;
}

// Positions in APermissions of the privileges on each object, in list order.
QHash<QString, std::vector<int>> PositionsByObject(const TBaseList& APermissions)
{
    QHash<QString, std::vector<int>> positions;
    for (int i = 0; i < APermissions.Count(); ++i) {
        if (const auto* permission = APermissions.ItemAs<TOraclePermission>(i)) {
            positions[permission->ObjectKey()].push_back(i);
        }
    }
    return positions;
}

// For each position of APermissions, the list that takes that privilege.
std::vector<TBaseList*> ChooseTakers(const TBaseList& AObjects, const TBaseList& APermissions)
{
    std::vector<TBaseList*> takers(static_cast<size_t>(APermissions.Count()), nullptr);
    QHash<QString, std::vector<int>> positions = PositionsByObject(APermissions);
    for (int i = 0; i < AObjects.Count() && !positions.isEmpty(); ++i) {
        auto* object = AObjects.ItemAs<TBaseObject>(i);
        TBaseList* target = object ? PermissionListOf(object) : nullptr;
        const auto found = target ? positions.constFind(object->DisplayName()) : positions.constEnd();
        if (found == positions.constEnd()) {
            continue;
        }
        const bool isUser = dynamic_cast<TBaseUser*>(object) != nullptr;
        for (const int position : found.value()) {
            takers[static_cast<size_t>(position)] = target;
            if (isUser) {
                APermissions.ItemAs<TOraclePermission>(position)->Name.clear();
            }
        }
        positions.erase(found);
    }
    return takers;
}

// Every item of AList in order, with ownership; AList is left empty. The
// items of a list that does not own them belong to the caller from now on.
std::vector<std::unique_ptr<TPersistent>> TakeAll(TBaseList& AList)
{
    std::vector<std::unique_ptr<TPersistent>> items;
    items.reserve(static_cast<size_t>(AList.Count()));
    if (AList.OwnsObjects()) {
        while (AList.Count() > 0) {
            items.push_back(AList.Extract(AList.Count() - 1));
        }
        std::reverse(items.begin(), items.end());
        return items;
    }
    for (int i = 0; i < AList.Count(); ++i) {
        items.emplace_back(AList.Items(i));
    }
    AList.Clear();
    return items;
}

void PutBack(TBaseList& AList, std::unique_ptr<TPersistent> AItem)
{
    if (AList.OwnsObjects()) {
        AList.Add(std::move(AItem));
    } else {
        AList.AddRef(AItem.release());
    }
}

// Moves the chosen privileges to their takers in list order; the others
// stay, in their order.
void MoveToTakers(TBaseList& APermissions, const std::vector<TBaseList*>& Takers)
{
    if (std::none_of(Takers.begin(), Takers.end(), [](const TBaseList* taker) { return taker != nullptr; })) {
        return;
    }
    std::vector<std::unique_ptr<TPersistent>> items = TakeAll(APermissions);
    for (size_t i = 0; i < items.size(); ++i) {
        if (Takers[i]) {
            Takers[i]->Add(std::move(items[i]));
        } else {
            PutBack(APermissions, std::move(items[i]));
        }
    }
}

} // namespace

bool TOraclePermission::AssignPermissions(TBaseList* Objects, void* Permissions, void*)
{
    auto* permissions = static_cast<TBaseList*>(Permissions);
    if (!Objects || !permissions) {
        return false;
    }
    if (Objects->Count() == 0 || !Objects->ItemAs<TBaseObject>(0)) {
        return true;
    }
    MoveToTakers(*permissions, ChooseTakers(*Objects, *permissions));
    return true;
}
