/*
 * Registers the model's root object, definition, list, schema, alert and data classes with the
 * class registry in one fixed sequence, starting from TBasicObject.
 */
#include "model/model_roots.h"

#include "model/alert_list.h"
#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/data_rows.h"
#include "model/definition.h"
#include "model/schema.h"

void RegisterModelRootClasses()
{
    RegisterClass<TBasicObject>();
    RegisterClass<TBaseObject>();
    RegisterClass<TBaseDefinition>();
    RegisterClass<TDefinition>();
    RegisterClass<TBaseList>();
    RegisterClass<TSchema>();
    RegisterClass<TAlertListItem>();
    RegisterClass<TAlertList>();
    RegisterClass<TData>();
}
