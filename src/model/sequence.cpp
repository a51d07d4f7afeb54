/*
 * Builds the two owned lists of every sequence, named with ListKindName of their kinds and with
 * extended properties and permissions as their item classes.
 */
#include "model/sequence.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/extended_property.h"
#include "model/permission.h"
#include "model/list_kind.h"

TBaseSequence::TBaseSequence()
    : FProperties(std::make_unique<TBaseList>(QString::fromLatin1(ListKindName(lkProperties)),
                                              &TClassRegistry::ClassOf(typeid(TExtendedProperty)))),
      FPermissions(std::make_unique<TBaseList>(QString::fromLatin1(ListKindName(lkPermissions)),
                                               &TClassRegistry::ClassOf(typeid(TPermission))))
{
}

TBaseSequence::~TBaseSequence() = default;
