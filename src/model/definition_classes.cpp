/*
 * Registers the generic definition-level model classes with TClassRegistry so that ClassOf and
 * Find can resolve them by type or by name. Constructors such as those of TDatabaseProperties and
 * TGeneralDefinition look up their list item classes in that registry, so this runs before such
 * objects are made.
 */
#include "model/definition_classes.h"

#include "model/base_schema.h"
#include "model/catalog.h"
#include "core/class_registry.h"
#include "model/database_properties.h"
#include "model/dependency.h"
#include "model/extended_property.h"
#include "model/general_definition.h"
#include "model/permission.h"
#include "model/principals.h"
#include "model/routines.h"
#include "model/sequence.h"
#include "model/synonym.h"
#include "model/trigger.h"
#include "model/udt.h"
#include "model/views.h"
#include "model/xml_schema_collection.h"

void RegisterDefinitionClasses()
{
    // The item classes of the Permissions and Properties lists are registered ahead of the classes
    // whose constructors build those lists.
    RegisterClass<TPermission>();
    RegisterClass<TExtendedProperty>();
    RegisterClass<TDependency>();
    RegisterClass<TGeneralDefinition>();
    RegisterClass<TComplexDefinition>();
    RegisterClass<TTrigger>();
    RegisterClass<TBaseView>();
    RegisterClass<TStoredProcedure>();
    RegisterClass<TUserFunction>();
    RegisterClass<TSynonym>();
    RegisterClass<TUDT>();
    RegisterClass<TBaseXMLSchemaCollection>();
    RegisterClass<TBaseSequence>();
    RegisterClass<TCatalog>();
    RegisterClass<TDatabaseProperties>();
    RegisterClass<TBaseUser>();
    RegisterClass<TRole>();
    RegisterClass<TBaseSchema>();
}
