/*
 * Implements error items and their ordered list. The list's item class is looked up in the class
 * registry by type, not registered the way TServerList registers its item class.
 */
#include "project/sys_err_list.h"

#include "core/class_registry.h"

void TSysErrorItem::Assign(const TPersistent* Source)
{
    if (const auto* source = dynamic_cast<const TSysErrorItem*>(Source)) {
        ErrID = source->ErrID;
        ErrMsg = source->ErrMsg;
        LocationData = source->LocationData;
        Sent = source->Sent;
    }
}

TSysErrList::TSysErrList()
    : TCollection(TClassRegistry::ClassOf(typeid(TSysErrorItem)))
{
}

TSysErrorItem* TSysErrList::Add()
{
    return static_cast<TSysErrorItem*>(TCollection::Add());
}

TSysErrorItem* TSysErrList::GetItem(int Index) const
{
    return static_cast<TSysErrorItem*>(Items(Index));
}

void RegisterSysErrListClasses()
{
    RegisterClass<TSysErrorItem>();
    RegisterClass<TSysErrList>();
}
