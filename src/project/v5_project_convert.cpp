/*
 * Turns a loaded version-5 file into a current project. The connection count and the suggested
 * type choose the project type, and a project of that type is created, then named and typed after
 * the file name. It is then filled with the first connection as source, with the second as target
 * when it is a schema compare project, and with the converted options. V6Project is assigned only
 * at the end, after every check has passed.
 */
#include "project/v5_project.h"

#include "project/project.h"
#include "project/project_files.h"
#include "project/v5_conversion.h"

#include <optional>

namespace {

// The project type a file of ItemCount connections becomes; nothing when
// the suggestion fits no such project.
std::optional<TProjectType> V5ProjectType(qsizetype ItemCount, TProjectType SuggestProjectType)
{
    // One connection always gives a schema view, whatever was suggested. With two connections,
    // ptDataCompare or ptSchemaCompare is kept as suggested, and any suggestion other than these
    // or ptSchemaView gives nothing.
    if (ItemCount == 1 || SuggestProjectType == ptSchemaView) {
        return ptSchemaView;
    }
    if (SuggestProjectType == ptSchemaCompare || SuggestProjectType == ptDataCompare) {
        return SuggestProjectType;
    }
    return std::nullopt;
}

} // namespace

int TXML_V5_Project::ConvertToV6(std::unique_ptr<TBaseProject>& V6Project, TProjectType SuggestProjectType) const
{
    if (ConnectionItems.isEmpty()) {
        return V5NoConnections;
    }
    const std::optional<TProjectType> type = V5ProjectType(ConnectionItems.size(), SuggestProjectType);
    if (!type) {
        return V5TypeUnsupported;
    }
    std::unique_ptr<TBaseProject> project;
    // A failed creation is reported as an unsupported type as well, so the caller sees the same
    // result for both cases.
    if (CreateProjectOfType(FOwner, *type, project) != ProjectOpened || !project) {
        return V5TypeUnsupported;
    }
    project->SetProjectName(V5ProjectName(ProjectFileName));
    const QString connectionClass = V5ConnectionClassName(ProjectFileName);
    project->SetSourceType(connectionClass);
    auto* compare = dynamic_cast<TSchemaCompareProject*>(project.get());
    if (compare != nullptr) {
        compare->SetTargetType(connectionClass);
    }
    project->CreateOptions();
    FillV5Connection(ConnectionItems[0], *project->SourceConnection());
    // A third or later connection is never carried over.
    if (compare != nullptr && ConnectionItems.size() > 1) {
        FillV5Connection(ConnectionItems[1], *compare->TargetConnection());
    }
    if (project->Options() != nullptr) {
        ApplyV5Options(FZarvoOptions, *project->Options());
    }
    V6Project = std::move(project);
    return V5Converted;
}
