#include "model/model_roots.h"

#include "model/alert_list.h"
#include "core/base_collection.h"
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
    RegisterClass<TBaseCollection>();
    RegisterClass<TSchema>();
    RegisterClass<TAlertListItem>();
    RegisterClass<TAlertList>();
    RegisterClass<TData>();
}
