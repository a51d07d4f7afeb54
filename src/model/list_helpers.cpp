/*
 * Resolves item classes by their registered name for list creation and item class changes. Both
 * paths go through RequireClass, so an unknown name throws instead of leaving the list without an
 * item class.
 */
#include "model/list_helpers.h"

#include <stdexcept>

std::unique_ptr<TBaseList> MakeList(const char* ListName, QStringView ItemClass)
{
    return std::make_unique<TBaseList>(QString::fromLatin1(ListName), &RequireClass(ItemClass));
}

void SetItemClass(TBaseList& List, QStringView ClassName)
{
    List.ChangeStoreClass(&RequireClass(ClassName));
}

const TClassInfo& RequireClass(QStringView Name)
{
    if (const TClassInfo* found = TClassRegistry::Find(Name)) {
        return *found;
    }
    // The message names the missing class.
    throw std::logic_error("the model class " + Name.toString().toStdString() + " is not registered");
}
