#include "model/core_classes.h"

#include "model/collection.h"
#include "sqltext/poplist_mgr.h"

void RegisterCoreClasses()
{
    RegisterCollectionClasses();
    RegisterPoplistMgrClasses();
}
