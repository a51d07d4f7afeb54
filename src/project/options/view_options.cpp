#include "project/options/view_options.h"

#include "model/class_registry.h"

void RegisterViewOptionsClasses()
{
    RegisterClass<TBaseViewOptions>();
    RegisterClass<TSQLSvrViewOptions>();
    RegisterClass<TMySQLViewOptions>();
    RegisterClass<TOraViewOptions>();
}
