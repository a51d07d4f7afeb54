#include "model/database_properties.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/extended_property.h"

TDatabaseProperties::TDatabaseProperties()
    : FProperties(std::make_unique<TBaseList>(QStringLiteral("Properties"),
                                              &TClassRegistry::ClassOf(typeid(TExtendedProperty))))
{
    SetObjectType(otDB);
    SetName(QStringLiteral("Database Properties"));
}

TDatabaseProperties::~TDatabaseProperties() = default;
