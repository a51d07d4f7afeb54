#include "script/engine/data_project_access.h"

#include "project/dc_project.h"

bool IsDataCompareProject(const TBaseProject* Project)
{
    return dynamic_cast<const TDataCompareProject*>(Project) != nullptr;
}

TStringList* DataCompareNotes(TBaseProject* Project)
{
    auto* project = dynamic_cast<TDataCompareProject*>(Project);
    return project ? project->Notes() : nullptr;
}
