// A project file of version 5, read and made into a current project.

#include "../fuzz_targets.h"

#include "project/project.h"
#include "project/v5_project.h"

#include <QFileInfo>

#include <memory>

void FuzzV5ProjectFile(TFuzzBytes Data)
{
    static constexpr TProjectType Suggested[] = {ProjectEnums::ptNone, ptSchemaCompare, ptDataCompare, ptSchemaView};
    // The suggested kind is the length modulo four and includes ptNone, so conversion also runs
    // with no kind suggested.
    const TProjectType suggested = Suggested[Data.size() % std::size(Suggested)];
    // Even lengths are written as .szp and odd ones as .ozp; together with the choice above, .szp
    // meets ptNone and ptDataCompare, and .ozp meets ptSchemaCompare and ptSchemaView.
    const QString path = WriteFuzzFile(Data.size() % 2 == 0 ? QStringLiteral("p.szp") : QStringLiteral("p.ozp"), Data);
    ExpectOnlyProjectErrors([&] {
        TXML_V5_Project reader;
        reader.DefaultPath = QFileInfo(path).path();
        // A failed read must give a reason, and conversion runs only after a successful read.
        if (!reader.LoadFile(path)) {
            if (reader.LoadError().isEmpty()) {
                throw EFuzzInvariant("a version-5 project that failed to load gives no reason");
            }
            return;
        }
        std::unique_ptr<TBaseProject> project;
        reader.ConvertToV6(project, suggested);
    });
}
