#include "model/core_classes.h"

#include "model/collection.h"
#include "model/model_roots.h"
#include "sqltext/poplist_mgr.h"

void RegisterCoreClasses()
{
    RegisterCollectionClasses();
    RegisterModelRootClasses();
    RegisterPoplistMgrClasses();
}
