/*
 * Registers the persistence layer's classes by delegating to the plain-list registration.
 */
#include "project/persist/persist_classes.h"

#include "project/persist/plain_list.h"

void RegisterPersistClasses()
{
    RegisterPlainListClasses();
}
