/*
 * Turns an on-completion mail action's comma-separated attachment list into files. Each entry is
 * resolved to a path: a numbered action's output, the run log, or a project output file. That path
 * is completed and checked on disk, with an .xml fallback. It is admitted only when it is a file
 * of this run or lies under an output folder. Admitted names are quoted for the attachment list
 * and the rest go to Skipped, while OnCompMailBody fills the log placeholder into the mail body.
 */
#include "app/oncompletion_mail.h"

#include "model/util/html_text.h"
#include "project/oncompletion.h"
#include "project/system_settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The action whose number an attachment entry names, or nullptr.
const TCompleteItem* OnCompMailAction(const TOnCompletion& List, int Number)
{
    for (int i = 0; i < List.Count(); ++i) {
        // Entries name actions by OCID, not by their index in the list.
        if (const TCompleteItem* item = List.GetItem(i); item && item->OCID == Number) {
            return item;
        }
    }
    return nullptr;
}

QString OnCompMailReportPrefix(TCompPrintAction Action)
{
    switch (Action) {
    case paCompSchema: return QStringLiteral("SCSum");
    case paCoSchemaDetail: return QStringLiteral("SC");
    case paData: return QStringLiteral("DC");
    case paDataDetail: return QStringLiteral("DA");
    default: return QString();
    }
}

QString OnCompMailFolder(const TSystemSettings* Settings, const QString& ProjectFolder, const QString& Name,
                         int Kind)
{
    // Without settings the folder is empty, so the name stays as given.
    return Settings ? Settings->CheckOutputFolder(ProjectFolder, Name, Kind) : QString();
}

// Name in the output folder of Kind, unless it names its own full path.
QString OnCompMailInFolder(const TSystemSettings* Settings, const QString& ProjectFolder, const QString& Name,
                           int Kind, const QString& Prefix)
{
    if (QDir::isAbsolutePath(Name)) {
        const QFileInfo info(Name);
        // The prefix goes before the file name: "/out/a.html" with "SC" gives "/out/SCa.html".
        return info.path() + u'/' + Prefix + info.fileName();
    }
    return OnCompMailFolder(Settings, ProjectFolder, Name, Kind) + Prefix + Name;
}

// The file an entry names before its folder and extension are completed;
// empty when the entry names none. Ext receives the default extension.
QString OnCompMailEntryFile(TOnCompletion& List, const QString& Entry, const TSystemSettings* Settings,
                            const QString& ProjectFolder, QString& Ext)
{
    QString entry = Entry.trimmed();
    // An entry is unquoted only when it starts with a quote, and then every quote in it is
    // removed.
    if (entry.startsWith(u'"')) {
        entry.remove(u'"');
    }
    QString name = entry;
    int number = -1;
    // "Report {3}" gives name "Report" and number 3, while "{}" or a missing "}" names nothing.
    if (const qsizetype open = entry.indexOf(u'{'); open >= 0) {
        const qsizetype close = entry.indexOf(u'}', open);
        const QString digits = close < 0 ? QString() : entry.mid(open + 1, close - open - 1).trimmed();
        if (digits.isEmpty()) {
            return QString();
        }
        bool isNumber = false;
        number = digits.toInt(&isNumber);
        // A non-numeric number leaves -1, so the text before the brace is used as a plain name.
        number = isNumber ? number : -1;
        name = entry.left(open).trimmed();
    }
    if (number >= 1) {
        const TCompleteItem* action = OnCompMailAction(List, number);
        if (!action) {
            return QString();
        }
        const int id = action->GetActionID();
        // Action IDs 3 to 5 write reports and get .html; other actions get .sql.
        const bool report = id >= 3 && id <= 5;
        Ext = report ? QStringLiteral(".html") : QStringLiteral(".sql");
        // The file the action actually wrote in this run wins over its computed name.
        if (!action->FActualFileName.isEmpty()) {
            return action->FActualFileName;
        }
        const QString expanded = action->CalcFileName(action->ItemName, false, false);
        const QString prefix = report ? OnCompMailReportPrefix(action->PrintAction) : QString();
        return OnCompMailInFolder(Settings, ProjectFolder, expanded, TSystemSettings::ReportOutput, prefix);
    }
    // {0} names the run log, but only while a log is active.
    if (number == 0) {
        Ext = QStringLiteral(".txt");
        return List.ActiveLog ? List.GetLogFilename() : QString();
    }
    if (name.isEmpty()) {
        return QString();
    }
    const QString expanded = List.CalcFileName(name, nullptr, false, false);
    return OnCompMailInFolder(Settings, ProjectFolder, expanded, TSystemSettings::ProjectOutput, QString());
}

QString OnCompMailCleanFolder(const QString& Folder)
{
    return Folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(Folder).absoluteFilePath()) + u'/';
}

// Whether File belongs to this run or lies in one of the output folders.
bool OnCompMailAllowed(TOnCompletion& List, const QString& File, const TSystemSettings* Settings,
                       const QString& ProjectFolder)
{
    // Canonical paths are empty for missing files and resolve links and "..", so the comparisons
    // below see the real location.
    const QString path = QFileInfo(File).canonicalFilePath();
    if (path.isEmpty()) {
        return false;
    }
    const auto same = [&path](const QString& Other) {
        return !Other.isEmpty() && QFileInfo(Other).canonicalFilePath() == path;
    };
    if (List.ActiveLog && same(List.GetLogFilename())) {
        return true;
    }
    for (int i = 0; i < List.Count(); ++i) {
        if (same(List.GetItem(i)->FActualFileName)) {
            return true;
        }
    }
    QStringList folders{List.Environment().ScriptFolder, List.Environment().ReportFolder};
    for (int kind : {TSystemSettings::ScriptOutput, TSystemSettings::ReportOutput, TSystemSettings::ProjectOutput}) {
        folders << OnCompMailFolder(Settings, ProjectFolder, QString(), kind);
    }
    for (const QString& folder : folders) {
        const QString canonical = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
        // The folder ends in "/", so a folder "/out" does not admit "/output/x".
        if (!canonical.isEmpty() && path.startsWith(OnCompMailCleanFolder(canonical))) {
            return true;
        }
    }
    return false;
}

// A file name as the mail's attachment list takes it: quoted, with its
// quotes doubled, when it holds a separator or a quote.
QString OnCompMailQuotedFile(const QString& File)
{
    if (!File.contains(u',') && !File.contains(u';') && !File.contains(u'"')) {
        return File;
    }
    // He"x.sql becomes "He""x.sql".
    return u'"' + QString(File).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

} // namespace

TOnCompAttachments OnCompMailAttachments(TOnCompletion& List, const TCompleteItem& Action,
                                         const TSystemSettings* Settings, const QString& ProjectFolder)
{
    TOnCompAttachments result;
    QStringList attached;
    // Empty parts between commas are skipped.
    for (const QString& entry : Action.AttachmentList.split(u',', Qt::SkipEmptyParts)) {
        QString ext;
        const QString named = OnCompMailEntryFile(List, entry, Settings, ProjectFolder, ext);
        if (named.isEmpty()) {
            continue;
        }
        QString file = List.CheckForFolder(named, ext);
        // A missing file is retried as XML with the same base: "/out/r.html" becomes "/out/r.xml".
        if (!QFileInfo::exists(file)) {
            const QFileInfo info(file);
            file = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".xml");
            if (!QFileInfo::exists(file)) {
                continue;
            }
        }
        // Files that exist but are not allowed are reported, while entries that resolve to no
        // existing file are dropped silently.
        if (OnCompMailAllowed(List, file, Settings, ProjectFolder)) {
            attached << OnCompMailQuotedFile(file);
        } else {
            result.Skipped << file;
        }
    }
    result.Attachments = attached.join(u',');
    return result;
}

QString OnCompMailBody(const QString& Body, const QString& LogText)
{
    QString body = Body;
    return body.replace(QStringLiteral("<Will Insert Log Here>"), EncodeHTMLText(LogText), Qt::CaseInsensitive);
}
