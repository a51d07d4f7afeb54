/*
 * Implements one catalogue entry of the project list: it names entries against the other entries
 * of its owning list, finds and renames the project file by editing the ProjectFilename string
 * only, decides whether a run has the passwords it needs, and packs the script font size and
 * display flags into ScriptDisplayCfg. Name checks and the untitled numbering walk the owning list
 * found through Collection(), and act as if the entry were alone when there is none. The entry
 * owns its edit and run copies and both filter lists. The password checks write typed passwords
 * into the run copy's connections, so they only reach a run once SetRunProject has been called.
 */
#include "project/project_list_item.h"

#include "core/file_name_routines.h"
#include "core/text_routines.h"
#include "project/connection.h"
#include "project/filter_list.h"
#include "project/oncompletion.h"
#include "project/persist/property_copier.h"
#include "project/project.h"
#include "project/project_list.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

// Matched in any letter case; its trailing blank is where UntitledNumber starts parsing.
const QString UntitledPrefix = QStringLiteral("Untitled ");
const QString CopySuffix = QStringLiteral("_Copy");
// The action that closes the application once every job has ended.
constexpr int CloseApplicationAction = 99;
// CreateDupName stops once its counter reaches this, so "_Copy98" is the last numbered name it
// tries.
constexpr int LastCopyNumber = 99;
// Used when the first two characters of ScriptDisplayCfg hold no readable number.
constexpr int DefaultScriptFontSize = 9;
// How long a running project is given to notice that its entry goes.
constexpr unsigned long RunningGraceMSecs = 1000;

QString FolderOf(const QString& FileName)
{
    // QFileInfo::path gives "." for a bare name, so "Sales.zpr" yields "./" and "/p/Sales.zpr"
    // yields "/p/".
    const QString folder = QFileInfo(FileName).path();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString WithSlash(const QString& Folder)
{
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// ".ext", or empty for a name without one.
QString ExtensionOf(const QString& FileName)
{
    // Only the last suffix counts: "a.v1.zpr" gives ".zpr".
    const QString suffix = QFileInfo(FileName).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}

// AName without a "_copy" suffix followed by at most two characters.
QString WithoutCopySuffix(const QString& AName, bool& HadSuffix)
{
    // The position is treated as 1-based, with 0 meaning not found. For "Report_Copy2", "_copy" is
    // at 7 and 12 - 6 = 6 is within 5 + 2, so the result is "Report". "Report_Copy123" leaves 8
    // characters and keeps its whole name.
    const qsizetype position = LastPos(u"_copy", AName.toLower());
    HadSuffix = position > 0 && AName.size() - (position - 1) <= CopySuffix.size() + 2;
    return HadSuffix ? AName.left(position - 1) : AName;
}

} // namespace

TProjectListItem::TProjectListItem()
    : FFilterList(std::make_unique<TFilterList>()), FDataFilterList(std::make_unique<TFilterList>())
{
}

TProjectListItem::~TProjectListItem()
{
    // Blocks the destroying thread for a second when the run copy is still marked running, before
    // the unique_ptr frees it.
    if (FRunProject && Running) {
        QThread::msleep(RunningGraceMSecs);
    }
}

void TProjectListItem::SetEditProject(std::unique_ptr<TBaseProject> Value)
{
    FEditProject = std::move(Value);
}

void TProjectListItem::SetRunProject(std::unique_ptr<TBaseProject> Value)
{
    FRunProject = std::move(Value);
}

void TProjectListItem::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TProjectListItem*>(Source);
    if (!source) {
        return;
    }
    // Kept so that copying over an entry that already sits in the list does not give it the
    // source's ID.
    const int ownID = ID;
    // The copier adds to collections, so the filters are emptied first.
    FFilterList->Clear();
    FDataFilterList->Clear();
    // Copies the Q_PROPERTY values; everything after this line is run state, which is not
    // published.
    CopyPublishedProperties(source, this);
    if (ownID != -1) {
        ID = ownID;
    }
    IsNew = source->IsNew;
    IsDup = source->IsDup;
    // Runs after the property copy, so the source's saved flag wins over any marking made while
    // LastSaved was written. IsChanged is copied afterwards, so SetSaved(true) cannot clear the
    // source's value.
    SetSaved(source->FSaved);
    IsChanged = source->IsChanged;
    Running = source->Running;
    Loading = source->Loading;
    Comparing = source->Comparing;
    StartedRun = source->StartedRun;
    ItemStatus = source->ItemStatus;
    AlertMsg = source->AlertMsg;
    AlertMsgTarget = source->AlertMsgTarget;
    CompareCfgID = source->CompareCfgID;
}

TProjectList* TProjectListItem::ProjectList() const
{
    // nullptr both outside any collection and when the collection is not a TProjectList.
    return dynamic_cast<TProjectList*>(Collection());
}

bool TProjectListItem::AllowProjectName(const QString& AName) const
{
    const TProjectList* list = ProjectList();
    // Without a list the loop never runs and every name is allowed.
    for (int i = 0; list && i < list->Count(); ++i) {
        const TProjectListItem* other = list->GetItem(i);
        // Skips itself, so renaming an entry to its own name in another letter case passes.
        if (other != this && other->ProjectName.compare(AName, Qt::CaseInsensitive) == 0) {
            return false;
        }
    }
    return true;
}

int TProjectListItem::UntitledNumber(const QString& Name)
{
    if (!Name.startsWith(UntitledPrefix, Qt::CaseInsensitive)) {
        return 0;
    }
    bool isNumber = false;
    // Starts at the prefix's trailing blank, which is trimmed away: "Untitled 12" parses " 12" as
    // 12, while "Untitled x" gives 0.
    const int number = Name.mid(UntitledPrefix.size() - 1).trimmed().toInt(&isNumber);
    return isNumber ? number : 0;
}

bool TProjectListItem::SetUntitledName()
{
    // Counts its own name too. With "Untitled 2" and "Untitled 5" in the list the name becomes
    // "Untitled 6"; with none it becomes "Untitled 1".
    int highest = UntitledNumber(ProjectName);
    const TProjectList* list = ProjectList();
    for (int i = 0; list && i < list->Count(); ++i) {
        highest = std::max(highest, UntitledNumber(list->GetItem(i)->ProjectName));
    }
    ProjectName = UntitledPrefix + QString::number(highest + 1);
    return true;
}

QString TProjectListItem::CreateDupName(const QString& AName, const QString& OrgFile)
{
    const QString folder = FolderOf(OrgFile);
    const QString extension = ExtensionOf(OrgFile);
    bool hadSuffix = false;
    const QString base = WithoutCopySuffix(AName, hadSuffix);
    // A name that already ends in a copy suffix skips the plain "_Copy" and starts at 2.
    // "Report_Copy" tries "Report_Copy2" first, while "Report" tries "Report_Copy" and then
    // "Report_Copy2".
    QString candidate = hadSuffix ? base + CopySuffix + u'2' : base + CopySuffix;
    int counter = hadSuffix ? 3 : 2;
    // Only a file beside OrgFile, with OrgFile's folder and extension, is checked; entry names in
    // the list are not compared.
    while (QFileInfo::exists(folder + candidate + extension)) {
        // The counter reaches 99 just after "_Copy98" is tried, so an existing "_Copy98" ends the
        // search with an empty name.
        if (counter >= LastCopyNumber) {
            return QString();
        }
        candidate = base + CopySuffix + QString::number(counter);
        ++counter;
    }
    return candidate;
}

bool TProjectListItem::ForceNameChange(const QString& AddTxt)
{
    if (ProjectFilename.isEmpty()) {
        return false;
    }
    const QFileInfo file(ProjectFilename);
    // completeBaseName keeps inner dots: "/p/Sales.v1.zpr" with AddTxt "_2" becomes
    // "/p/Sales.v1_2.zpr". No file on disk is renamed.
    NewFileName = file.completeBaseName() + AddTxt;
    ProjectFilename = FolderOf(ProjectFilename) + NewFileName + ExtensionOf(ProjectFilename);
    return true;
}

void TProjectListItem::Delete()
{
    if (Collection()) {
        // Removes the entry by index through its collection; outside one nothing happens.
        Collection()->Delete(Index());
    }
}

QString TProjectListItem::ProjectTypeText() const
{
    switch (ProjectType) {
    case ptSchemaCompare: return QStringLiteral("Schema Compare");
    case ptDataCompare: return QStringLiteral("Data Compare");
    case ptSchemaView: return QStringLiteral("Schema View");
    case ptHelpBuilder: return QStringLiteral("Help Builder");
    case ptSnapshot: return QStringLiteral("Snapshot");
    // Also taken by any other project type, which gets no label.
    default: return QString();
    }
}

QString TProjectListItem::ProjectPath() const
{
    return FolderOf(ProjectFilename);
}

QString TProjectListItem::SourceAndTarget() const
{
    // For example "srv:db1 - srv:db2".
    return QStringLiteral("%1 - %2").arg(Source, Target);
}

QString TProjectListItem::ExtractServer(const QString& Value)
{
    // Splits at the first colon only: "srv:db" gives "srv" here and "db" in ExtractDB.
    const qsizetype colon = Value.indexOf(u':');
    return colon < 0 ? Value : Value.left(colon);
}

QString TProjectListItem::ExtractDB(const QString& Value)
{
    const qsizetype colon = Value.indexOf(u':');
    return colon < 0 ? Value : Value.mid(colon + 1);
}

bool TProjectListItem::IsFileSource(TConnectType Type)
{
    // These three connect types read files rather than a server, so they never ask for a password.
    return Type == TConnectType::ctSnapshot || Type == TConnectType::ctBackup || Type == TConnectType::ctFolder;
}

// A connection that needs a password takes the one typed for this run;
// false when none was typed.
bool TProjectListItem::TakeTypedPassword(TBaseConnection* Connection, const QString& Typed)
{
    // No connection, a file source, or a connection that needs no password counts as satisfied,
    // and Password is left alone.
    if (!Connection || IsFileSource(Connection->ConnectType()) || !Connection->GetNeedsPassword()) {
        return true;
    }
    if (Typed.isEmpty()) {
        return false;
    }
    // Written into the run copy's connection, so the typed value reaches the run only through this
    // call.
    Connection->Password = Typed;
    return true;
}

bool TProjectListItem::HasSourcePassword()
{
    if (IsFileSource(SourceType)) {
        return true;
    }
    // With a run copy, the check and the password go to its source connection; without one, only
    // the stored ask flag and the typed text decide.
    if (FRunProject) {
        return TakeTypedPassword(FRunProject->SourceConnection(), SourcePassword);
    }
    return !FAskSrcPassword || !SourcePassword.isEmpty();
}

bool TProjectListItem::HasTargetPassword()
{
    // A schema view has no target side.
    if (ProjectType == ptSchemaView || IsFileSource(TargetType)) {
        return true;
    }
    // A run copy that is not a compare project falls through to the stored flag check. A compare
    // copy that is not a TSchemaCompareProject is passed as nullptr and counts as satisfied.
    if (FRunProject && FRunProject->GetIsCompareProject()) {
        const auto* compare = dynamic_cast<const TSchemaCompareProject*>(FRunProject.get());
        return TakeTypedPassword(compare ? compare->TargetConnection() : nullptr, TargetPassword);
    }
    return !FAskTgtPassword || !TargetPassword.isEmpty();
}

void TProjectListItem::ResetVariables()
{
    // Records that a switch happened before clearing it; DidSwitch itself is never cleared here.
    if (FSwitchActive) {
        DidSwitch = true;
    }
    FSwitchActive = false;
    SkipRequested = false;
    Printing = false;
    Emailing = false;
    GeneratingScript = false;
    DataScripting = false;
    Scripting = false;
    Updated = false;
    DataUpdated = false;
    // Drops the pointer only, since FNextOnCom is not owned.
    FNextOnCom = nullptr;
}

bool TProjectListItem::TestProjectFileName(const QString& DefaultPath)
{
    if (ProjectFilename.trimmed().isEmpty()) {
        return false;
    }
    const QFileInfo file(ProjectFilename);
    if (file.isFile()) {
        return true;
    }
    // Tried only when the named file is missing; a relative result is placed in the original
    // folder.
    const QString underscored = FindUnderscoredFileName(ProjectFilename, FolderOf(ProjectFilename));
    if (!underscored.isEmpty() && underscored != ProjectFilename) {
        ProjectFilename = QFileInfo(underscored).isAbsolute() ? underscored : FolderOf(ProjectFilename) + underscored;
        return true;
    }
    // DefaultPath is searched only when the file's own folder is gone and DefaultPath exists; a
    // missing file in an existing folder ends in false.
    if (QFileInfo(file.path()).isDir() || !QFileInfo(DefaultPath).isDir()) {
        return false;
    }
    const QString moved = WithSlash(DefaultPath) + file.fileName();
    if (!QFileInfo(moved).isFile()) {
        return false;
    }
    ProjectFilename = moved;
    return true;
}

bool TProjectListItem::ChangeProjectPath(const QString& NewPath)
{
    // ProjectFilename changes only when a file of the same name exists in NewPath; otherwise it
    // stays untouched and false is returned.
    if (ProjectFilename.trimmed().isEmpty() || !QFileInfo(NewPath).isDir()) {
        return false;
    }
    const QString moved = WithSlash(NewPath) + QFileInfo(ProjectFilename).fileName();
    if (!QFileInfo(moved).isFile()) {
        return false;
    }
    ProjectFilename = moved;
    return true;
}

void TProjectListItem::SetLastSaved(TDateTime Value)
{
    FLastSaved = Value;
    SetSaved(true);
}

void TProjectListItem::SetSaved(bool Value)
{
    // Setting false leaves IsNew and IsChanged as they are.
    FSaved = Value;
    if (Value) {
        IsNew = false;
        IsChanged = false;
    }
}

bool TProjectListItem::GetAskSrcPassword() const
{
    // The stored flag itself is kept, so switching back to a server type asks again.
    return FAskSrcPassword && !IsFileSource(SourceType);
}

bool TProjectListItem::GetAskTgtPassword() const
{
    return FAskTgtPassword && !IsFileSource(TargetType);
}

TTabType TProjectListItem::GetTabType() const
{
    switch (ProjectType) {
    case ptSchemaCompare: return ttSchemaCompare;
    case ptDataCompare: return ttDataCompare;
    case ptSchemaView: return ttSchemaView;
    case ptSnapshot: return ttSnapshot;
    // ptHelpBuilder has a label in ProjectTypeText but no tab here, so it gets ttNA.
    default: return ttNA;
    }
}

void TProjectListItem::SetNextOnCom(TCompleteItem* Value)
{
    FNextOnCom = Value;
    // Only ever set here; a later call with another action leaves it true.
    if (Value && Value->ActionID == CloseApplicationAction) {
        FEnditAll = true;
    }
}

int TProjectListItem::GetScriptFontSize() const
{
    if (ScriptDisplayCfg.size() < 2) {
        return DefaultScriptFontSize;
    }
    bool isNumber = false;
    // "12Y" gives 12, " 9Y" gives 9 after trimming, and "YY" is not a number, so it falls back to
    // 9.
    const int size = ScriptDisplayCfg.left(2).trimmed().toInt(&isNumber);
    return isNumber ? size : DefaultScriptFontSize;
}

void TProjectListItem::SetScriptFontSize(int Value)
{
    if (ScriptDisplayCfg.size() < 2) {
        // Makes room for the two size characters before they are replaced; a one-character value
        // becomes three long.
        ScriptDisplayCfg += "  ";
    }
    // Right-justified to two characters, so 7 is written as " 7" and GetScriptFontSize reads it
    // back after trimming.
    const QByteArray formatted = QByteArray::number(Value).rightJustified(2, ' ').left(2);
    ScriptDisplayCfg.replace(0, 2, formatted);
}

bool TProjectListItem::GetScriptDisplayFlag(int N) const
{
    // N is 1-based, and positions past the end read as unset.
    return N >= 1 && ScriptDisplayCfg.size() >= N && ScriptDisplayCfg.at(N - 1) == 'Y';
}

void TProjectListItem::SetScriptDisplayFlag(int N, bool Value)
{
    if (N < 1) {
        return;
    }
    if (ScriptDisplayCfg.size() < N) {
        // Pads with blanks so that position N exists; the blanks read as unset flags.
        ScriptDisplayCfg = ScriptDisplayCfg.leftJustified(N, ' ');
    }
    ScriptDisplayCfg[N - 1] = Value ? 'Y' : ' ';
}
