#include "model/definition_classes.h"

#include "model/class_registry.h"
#include "model/extended_property.h"
#include "model/general_definition.h"
#include "model/permission.h"
#include "model/trigger.h"

void RegisterDefinitionClasses()
{
    RegisterClass<TPermission>();
    RegisterClass<TExtendedProperty>();
    RegisterClass<TGeneralDefinition>();
    RegisterClass<TComplexDefinition>();
    RegisterClass<TTrigger>();
}
