#include "project/options/data_options.h"

#include "model/class_registry.h"

void RegisterDataOptionsClasses()
{
    RegisterClass<TBaseDataMapOptions>();
    RegisterClass<TSQLSvrDataMapOptions>();
    RegisterClass<TOraDataMapOptions>();
    RegisterClass<TMySQLDataMapOptions>();
    RegisterClass<TBaseDataCompareOptions>();
    RegisterClass<TSQLDataCompareOptions>();
    RegisterClass<TOraDataCompareOptions>();
    RegisterClass<TMySQLDataCompareOptions>();
    RegisterClass<TBaseDataScriptOptions>();
    RegisterClass<TSQLSvrDataScriptOptions>();
    RegisterClass<TMySQLDataScriptOptions>();
    RegisterClass<TOraDataScriptOptions>();
    RegisterClass<TBaseDataExportOptions>();
}
