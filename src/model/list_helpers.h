#pragma once

#include "core/class_registry.h"
#include "model/base_list.h"
#include "model/basic_object.h"

#include <QString>
#include <QStringView>

#include <memory>

// How the model classes, generic and of every server family, make their
// lists and choose their lists' item classes.

// A new list of TItem objects, with its name index on or off; TItem must be
// registered already.
template <class TItem>
std::unique_ptr<TBaseList> MakeList(const char* ListName, bool UseHashList = false)
{
    auto list = std::make_unique<TBaseList>(QString::fromLatin1(ListName), &TClassRegistry::ClassOf(typeid(TItem)));
    list->SetUseHashList(UseHashList);
    return list;
}

// A new list of TItem objects that it does not own: it mirrors objects that
// other lists hold.
template <class TItem>
std::unique_ptr<TBaseList> MakeMirrorList(const char* ListName, bool UseHashList = false)
{
    auto list = std::make_unique<TBaseList>(QString::fromLatin1(ListName), &TClassRegistry::ClassOf(typeid(TItem)),
                                            false);
    list->SetUseHashList(UseHashList);
    return list;
}

// A new list whose item class is known by its registered name, as the
// per-level class matrix of SQL Server names them; those names also reach
// classes of other units.
std::unique_ptr<TBaseList> MakeList(const char* ListName, QStringView ItemClass);

// Makes List a list of TItem objects; its name index stays as it is.
template <class TItem>
void SetItemClass(TBaseList& List)
{
    List.ChangeStoreClass(&TClassRegistry::ClassOf(typeid(TItem)));
}

// Makes List a list of TItem objects, with its name index on or off.
template <class TItem>
void SetItemClass(TBaseList& List, bool UseHashList)
{
    SetItemClass<TItem>(List);
    List.SetUseHashList(UseHashList);
}

// Makes the class named ClassName the item class of List.
void SetItemClass(TBaseList& List, QStringView ClassName);

// The registered class named Name; throws std::logic_error when there is
// none, since every model class is registered before the first object is
// made.
const TClassInfo& RequireClass(QStringView Name);

// Makes List a list of the class named ClassName once that class is
// registered and descends from the list's present item class; until then
// the generic item class stays. For item classes registered by units that
// may come later than the list's owner.
inline void PreferItemClass(TBaseList& List, QStringView ClassName)
{
    const TClassInfo* preferred = TClassRegistry::Find(ClassName);
    if (preferred && List.StoreClass() && preferred->InheritsFrom(*List.StoreClass())) {
        List.ChangeStoreClass(preferred);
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
