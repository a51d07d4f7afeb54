#include "model/sequence.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/extended_property.h"
#include "model/permission.h"

TBaseSequence::TBaseSequence()
    : FProperties(std::make_unique<TBaseList>(QStringLiteral("Properties"),
                                              &TClassRegistry::ClassOf(typeid(TExtendedProperty)))),
      FPermissions(std::make_unique<TBaseList>(QStringLiteral("Permissions"),
                                               &TClassRegistry::ClassOf(typeid(TPermission))))
{
}

TBaseSequence::~TBaseSequence() = default;
