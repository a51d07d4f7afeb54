// A project file, opened as a project of each kind the program opens.

#include "../fuzz_targets.h"

#include "project/project.h"
#include "project/project_files.h"

#include <memory>

void FuzzProjectFile(TFuzzBytes Data)
{
    static constexpr TProjectType Types[] = {ptSchemaCompare, ptDataCompare, ptSchemaView, ptSnapshot};
    // The kind comes from the input's length modulo four, so the same bytes made one byte longer
    // open as the next kind; for example, 10 bytes give index 2, ptSchemaView.
    const TProjectType type = Types[Data.size() % std::size(Types)];
    const QString path = WriteFuzzFile(QStringLiteral("project.rqx"), Data);
    ExpectOnlyProjectErrors([&] {
        std::unique_ptr<TBaseProject> project;
        const int result = OpenProjectFile(nullptr, path, type, project);
        // Only a failed load that still hands back a project must carry a reason; a failed load
        // with no project passes.
        if (result == ProjectLoadFailed && project != nullptr && project->ProcessError().isEmpty()) {
            throw EFuzzInvariant("a project that failed to load gives no reason");
        }
    });
}
