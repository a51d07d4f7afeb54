/*
 * Registers each script option class with the class registry: first the base and the shared
 * schema-compare class, then one class per server or server pair.
 */
#include "project/options/script_options.h"

#include "model/class_registry.h"

void RegisterScriptOptionsClasses()
{
    RegisterClass<TBaseScriptOptions>();
    RegisterClass<TScriptOptions>();
    RegisterClass<TSQLSvrScriptOptions>();
    RegisterClass<TMySQLScriptOptions>();
    RegisterClass<TSSMySQLScriptOptions>();
    RegisterClass<TOraScriptOptions>();
    RegisterClass<TSSOraScriptOptions>();
    RegisterClass<TMyOraScriptOptions>();
    RegisterClass<TOraSSScriptOptions>();
}
