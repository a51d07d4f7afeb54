/*
 * Registers the reflected classes of the project layer with the class registry. It calls each
 * module's own registration function in one fixed sequence, from compare results and options
 * through connections, lists, groups and layouts to the project list, projects and system errors.
 */
#include "project/project_layer_classes.h"

#include "project/compare_results.h"
#include "project/connection.h"
#include "project/filter_list.h"
#include "project/history_list.h"
#include "project/layouts.h"
#include "project/map_list.h"
#include "project/oncompletion.h"
#include "project/options/option_classes.h"
#include "project/project.h"
#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/server_list.h"
#include "project/sys_err_list.h"
#include "project/system_settings.h"

void RegisterProjectLayerClasses()
{
    RegisterCompareResultClasses();
    RegisterOnCompletionClasses();
    RegisterOptionClasses();
    RegisterSystemSettingsClasses();
    RegisterConnectionClasses();
    RegisterMapListClasses();
    RegisterFilterListClasses();
    RegisterProjectGroupClasses();
    RegisterServerListClasses();
    RegisterLayoutClasses();
    RegisterHistoryListClasses();
    RegisterProjectListClasses();
    RegisterProjectClasses();
    RegisterSysErrListClasses();
}
