#pragma once

#include "model/base_list.h"
#include "model/basic_object.h"
#include "model/class_registry.h"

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

// The DisplayName of AObject when it is a T, else empty: the key under which
// a list's name index files objects of that class.
template <class T>
QString DisplayNameIfOf(const TPersistent* AObject)
{
    const auto* object = dynamic_cast<const T*>(AObject);
    return object ? object->DisplayName() : QString();
}
