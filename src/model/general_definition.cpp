/*
 * Builds the two owned lists that every general definition starts with: Properties of
 * TExtendedProperty and Permissions of TPermission. Their item classes are looked up in the class
 * registry, so they must be registered first.
 */
#include "model/general_definition.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/extended_property.h"
#include "model/permission.h"

TGeneralDefinition::TGeneralDefinition()
    : FProperties(std::make_unique<TBaseList>(QStringLiteral("Properties"),
                                              &TClassRegistry::ClassOf(typeid(TExtendedProperty)))),
      FPermissions(std::make_unique<TBaseList>(QStringLiteral("Permissions"),
                                               &TClassRegistry::ClassOf(typeid(TPermission))))
{
}

TGeneralDefinition::~TGeneralDefinition() = default;
