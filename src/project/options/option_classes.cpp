/*
 * Registers each family of option classes in turn, then the option set class that holds their
 * objects.
 */
#include "project/options/option_classes.h"

#include "core/class_registry.h"
#include "project/options/options.h"

void RegisterOptionClasses()
{
    RegisterBaseOptionsClasses();
    RegisterLoadOptionsClasses();
    RegisterTableOptionsClasses();
    RegisterCompareOptionsClasses();
    RegisterViewOptionsClasses();
    RegisterScriptOptionsClasses();
    RegisterDataOptionsClasses();
    RegisterDataScriptOptionsClasses();
    RegisterDataExportOptionsClasses();
    RegisterClass<TOptions>();
}
