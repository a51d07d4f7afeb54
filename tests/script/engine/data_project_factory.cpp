/*
 * Builds a data compare project, handed back as its base project type.
 */
#include "data_project_factory.h"

#include "project/dc_project.h"

std::unique_ptr<TBaseProject> NewDataCompareProject()
{
    return std::make_unique<TDataCompareProject>();
}
