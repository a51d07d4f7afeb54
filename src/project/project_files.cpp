/*
 * Opens projects by type and file name, and turns text into usable file names. OpenProjectFile
 * builds an empty project through CreateProjectOfType. It then tries a copy waiting in the
 * background save queue, using the copier installed with SetQueuedProjectCopier, and only after
 * that reads the file from disk or its underscored variant. The copier is state shared between
 * threads behind one mutex. CleanFileName strips characters and, for paths, tidies the folder
 * steps before cutting the result to length.
 */
#include "project/project_files.h"

#include "project/dc_project.h"
#include "project/project.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace {

// Guards QueuedCopier, which one thread may replace while another is looking a project up.
QMutex QueuedLookupLock;
TQueuedProjectCopier QueuedCopier;

constexpr int MaxFileNameLength = 254;

int LoadInto(TBaseProject& Project, const QString& FileName)
{
    // The name stays set on the project whether or not the load succeeds.
    Project.SetFullFileName(FileName);
    return Project.LoadProject() ? ProjectOpened : ProjectLoadFailed;
}

// A path with "/" between its folders; a backslash, as in names written on
// Windows, separates them as well. Empty, "." and ".." steps go, so a name
// never climbs out of a folder; a leading separator keeps the path absolute.
QString CleanFilePathSteps(const QString& Path)
{
    // Example: "\a\..\b" becomes "/a/../b" and splits into "", "a", "..", "b". The leading empty
    // step marks it absolute, and only "a" and "b" survive, giving "/a/b". A ".." is dropped
    // rather than resolved, so "x/../y" gives "x/y".
    QStringList steps = QString(Path).replace(u'\\', u'/').split(u'/');
    // A lone "/" splits into two empty steps and ends up as an empty string, not "/".
    const bool absolute = steps.size() > 1 && steps.front().isEmpty();
    steps.removeIf([](const QString& Step) {
        return Step.isEmpty() || Step == QLatin1String(".") || Step == QLatin1String("..");
    });
    const QString joined = steps.join(u'/');
    return absolute && !joined.isEmpty() ? u'/' + joined : joined;
}

} // namespace

int CreateProjectOfType(QObject* Owner, TProjectType Type, std::unique_ptr<TBaseProject>& Project)
{
    // Emptied first, so an unsupported type leaves Project null.
    Project.reset();
    switch (Type) {
    case ptSchemaCompare:
        Project = std::make_unique<TSchemaCompareProject>(Owner);
        break;
    case ptDataCompare:
        Project = std::make_unique<TDataCompareProject>(Owner);
        break;
    case ptSchemaView:
        Project = std::make_unique<TSchemaViewProject>(Owner);
        break;
    case ptSnapshot:
        Project = std::make_unique<TSnapProject>(Owner);
        break;
    default:
        return ProjectTypeUnsupported;
    }
    Project->SetProjectType(Type);
    return ProjectOpened;
}

void SetQueuedProjectCopier(TQueuedProjectCopier Copier)
{
    const QMutexLocker lock(&QueuedLookupLock);
    QueuedCopier = std::move(Copier);
}

bool CopyQueuedProject(const QString& FullFileName, TBaseProject& Target)
{
    TQueuedProjectCopier copier;
    {
        const QMutexLocker lock(&QueuedLookupLock);
        copier = QueuedCopier;
    }
    // The lock covers only the copy of the function, so the copier runs with the lock released and
    // a new copier can be installed meanwhile; an empty copier answers false.
    return copier && copier(FullFileName, Target);
}

int OpenProjectFile(QObject* Owner, const QString& FileName, TProjectType Type,
                    std::unique_ptr<TBaseProject>& Project)
{
    if (const int code = CreateProjectOfType(Owner, Type, Project); code != ProjectOpened) {
        return code;
    }
    try {
        // The waiting copy is looked up under the name as given, before any disk access; only
        // std::exception is caught, and then the file is read instead.
        if (CopyQueuedProject(FileName, *Project)) {
            return ProjectOpened;
        }
    } catch (const std::exception&) {
        // The file is the fallback when the waiting copy cannot be taken.
    }
    if (QFileInfo::exists(FileName)) {
        return LoadInto(*Project, FileName);
    }
    const QFileInfo info(FileName);
    const QString name = info.fileName();
    if (name.contains(u' ')) {
        // Only the last part of the path changes: "/p/My Proj.rqx" is tried as "/p/My_Proj.rqx",
        // while blanks in folder names stay.
        const QString underscored = info.dir().filePath(QString(name).replace(u' ', u'_'));
        if (QFileInfo::exists(underscored)) {
            return LoadInto(*Project, underscored);
        }
    }
    return ProjectFileMissing;
}

QString CleanFileName(const QString& Text, bool AllowPath, bool RemoveDots)
{
    QString removed = QStringLiteral("<>|\"*?");
    if (!AllowPath) {
        removed += QStringLiteral("/\\:");
    }
    if (RemoveDots) {
        removed += u'.';
    }
    QString result;
    result.reserve(Text.size());
    for (const QChar c : Text) {
        if (!removed.contains(c)) {
            result += c;
        }
    }
    // The cut to 254 characters comes after the steps are tidied, so it can end inside a folder or
    // file name.
    return (AllowPath ? CleanFilePathSteps(result) : result).left(MaxFileNameLength);
}
