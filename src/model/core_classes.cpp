#include "model/core_classes.h"

#include "model/collection.h"

void RegisterCoreClasses()
{
    RegisterCollectionClasses();
}
