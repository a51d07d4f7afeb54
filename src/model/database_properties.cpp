/*
 * Builds the database-level object, which owns one list named after the lkProperties kind with
 * TExtendedProperty items, has object type otDB and has a fixed display name.
 */
#include "model/database_properties.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/extended_property.h"
#include "model/list_kind.h"

TDatabaseProperties::TDatabaseProperties()
    : FProperties(std::make_unique<TBaseList>(QString::fromLatin1(ListKindName(lkProperties)),
                                              &TClassRegistry::ClassOf(typeid(TExtendedProperty))))
{
    SetObjectType(otDB);
    SetName(QStringLiteral("Database Properties"));
}

TDatabaseProperties::~TDatabaseProperties() = default;
