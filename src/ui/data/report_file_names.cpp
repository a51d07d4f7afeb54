/*
 * Builds report file names from a cleaned stem and a drawn number, and creates each file
 * exclusively so that an existing report is never reused. ReportNameStem cleans the code, the
 * project name and each dot-separated part of the suffix. CreateNewReportFile draws numbers, uses
 * ReportFileInFolder to check that the resolved name still lies directly in Folder, and opens with
 * NewOnly, drawing again only when the name is already taken.
 */
#include "ui/data/report_file_names.h"

#include "core/sqlqrx_error.h"
#include "project/project_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// Numbers below this give the six places of a report name.
constexpr quint32 ReportNameNumberLimit = 999999;
// A folder this full of reports is not worth drawing for any longer.
constexpr int ReportNameMaxDraws = 10000;

// Parts that clean to nothing are dropped, so the rejoined suffix never holds two dots in a row or
// a leading or trailing dot.
QString CleanReportSuffix(const QString& Suffix)
{
    QStringList parts;
    for (const QString& part : Suffix.split(u'.')) {
        const QString cleaned = CleanFileName(part, false, true);
        if (!cleaned.isEmpty()) {
            parts.append(cleaned);
        }
    }
    return parts.join(u'.');
}

} // namespace

QString ReportNameStem(const QString& Code, const QString& ProjectName, const QString& Suffix)
{
    const QString project = ProjectName.isEmpty() ? QStringLiteral("NotDefined") : ProjectName;
    return CleanFileName(Code, false, true) + CleanFileName(project, false, false) + CleanReportSuffix(Suffix);
}

bool ReportFileInFolder(const QString& Folder, const QString& FileName)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing folder fails the
    // check instead of matching an empty parent.
    const QString folder = QFileInfo(Folder).canonicalFilePath();
    // Only the name's folder is resolved, so the check works before the file itself exists.
    const QString parent = QFileInfo(QFileInfo(FileName).absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && folder == parent;
}

QString CreateNewReportFile(const QString& Folder, const QString& Stem, const TReportNumberSource& Numbers)
{
    for (int draw = 0; draw < ReportNameMaxDraws; ++draw) {
        // The modulo keeps a test source in the same range as the system draw: 0 to 999998.
        const quint32 number = Numbers ? Numbers() % ReportNameNumberLimit
                                       : QRandomGenerator::system()->bounded(ReportNameNumberLimit);
        // Folder is joined without a separator, so it must end with one; a stem that would step
        // out of the folder is caught just below.
        const QString fileName = Folder + Stem + QStringLiteral("_%1.html").arg(number, 6);
        if (!ReportFileInFolder(Folder, fileName)) {
            throw ESqlqrxError(QStringLiteral("The report name %1 lies outside the report folder").arg(fileName));
        }
        QFile file(fileName);
        // NewOnly fails on an existing name, so no earlier report is opened or truncated.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return fileName;
        }
        // A symlink whose target is missing fails exists but still holds the name, so it also
        // leads to another draw; any other failure cannot be cured by a new number.
        if (!QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink()) {
            throw ESqlqrxError(QStringLiteral("Cannot create %1: %2").arg(fileName, file.errorString()));
        }
    }
    throw ESqlqrxError(QStringLiteral("No free report name in %1").arg(Folder));
}
