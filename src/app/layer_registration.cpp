/*
 * Calls each layer's registration function in a fixed order: core and SQL text first, then model,
 * persistence and project, and the load, compare, script and data-compare layers last.
 */
#include "app/layer_registration.h"

#include "compare/compare_layer_classes.h"
#include "core/core_classes.h"
#include "datacompare/datacompare_layer_classes.h"
#include "load/load_layer_classes.h"
#include "model/model_classes.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "script/script_layer_classes.h"
#include "sqltext/sqltext_classes.h"

void RegisterAllLayerClasses()
{
    RegisterCoreClasses();
    RegisterSQLTextClasses();
    RegisterModelClasses();
    RegisterPersistClasses();
    RegisterProjectLayerClasses();
    RegisterLoadLayerClasses();
    RegisterCompareLayerClasses();
    RegisterScriptLayerClasses();
    RegisterDataCompareLayerClasses();
}
