#include "script/script_layer_classes.h"

#include "core/class_registry.h"
#include "script/base_script.h"
#include "script/depend_sorter.h"
#include "script/depender.h"

void RegisterScriptLayerClasses()
{
    RegisterClass<TDependItem>();
    RegisterClass<TDependReference>();
    RegisterClass<TChangeItem>();
    RegisterClass<TInsertColumn>();
    RegisterClass<TDepender>();
    RegisterClass<TDependSorter>();
    RegisterClass<TBaseScript>();
}
