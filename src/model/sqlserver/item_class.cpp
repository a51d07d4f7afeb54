/*
 * Looks up model classes by their registered name and makes one the item class of a list, throwing
 * std::logic_error rather than passing on a null class.
 */
#include "model/list_helpers.h"

#include "model/base_list.h"
#include "core/class_registry.h"

#include <stdexcept>

const TClassInfo& RequireClass(QStringView Name)
{
    if (const TClassInfo* found = TClassRegistry::Find(Name)) {
        return *found;
    }
    throw std::logic_error("the model class " + Name.toString().toStdString() + " is not registered");
}

void SetItemClass(TBaseList& List, QStringView ClassName)
{
    List.ChangeStoreClass(&RequireClass(ClassName));
}
