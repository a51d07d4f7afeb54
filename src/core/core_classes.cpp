/*
 * Registers collection classes, then string-list classes, with the registry.
 */
#include "core/core_classes.h"

#include "core/collection.h"
#include "core/string_list.h"

void RegisterCoreClasses()
{
    RegisterCollectionClasses();
    RegisterStringListClasses();
}
