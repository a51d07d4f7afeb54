#pragma once

#include "model/base_list.h"
#include "model/basic_object.h"
#include "core/class_registry.h"

#include <QString>

#include <memory>

// Small pieces that the Oracle model classes share when they make their
// lists and file their objects.

// A new list of TItem objects; TItem must be registered already.
template <class TItem>
std::unique_ptr<TBaseList> MakeOraList(const char* AListName, bool AOwnsObjects = true)
{
    return std::make_unique<TBaseList>(QString::fromLatin1(AListName), &TClassRegistry::ClassOf(typeid(TItem)),
                                       AOwnsObjects);
}

// Makes AList a list of TItem objects, with its name index on or off.
template <class TItem>
void SetOraItemClass(TBaseList& AList, bool UseIndex)
{
    AList.ChangeStoreClass(&TClassRegistry::ClassOf(typeid(TItem)));
    AList.SetUseHashList(UseIndex);
}

// Makes AList a list of the class named ClassName once that class is
// registered and descends from the list's present item class; until then
// the generic item class stays. For item classes registered by units that
// may come later than the list's owner.
inline void PreferItemClass(TBaseList& AList, QStringView ClassName)
{
    const TClassInfo* preferred = TClassRegistry::Find(ClassName);
    if (preferred && AList.StoreClass() && preferred->InheritsFrom(*AList.StoreClass())) {
        AList.ChangeStoreClass(preferred);
    }
}

// The DisplayName of AObject when it is a T, else empty: the key under which
// a list's name index files objects of that class.
template <class T>
QString DisplayNameIfOf(const TPersistent* AObject)
{
    const auto* object = dynamic_cast<const T*>(AObject);
    return object ? object->DisplayName() : QString();
}
