/*
 * Holds the actions a project runs once it has finished, and works out the file names they and the
 * run log use. Each action draws a random number from 0 to 9998 and an identifier hashed from that
 * number and the clock. A run takes actions through NextOnCompletion, which marks each one done;
 * ResetDoneList must clear those marks before another run. Actions that close the tab or the
 * application are held back until every other action is done. File names expand patterns from the
 * parent project, the environment's folders and clock, and a random number. The log's name is
 * worked out once and then cached.
 */
#include "project/oncompletion.h"

#include "core/class_registry.h"
#include "core/text_hash.h"
#include "project/script_hash.h"
#include "project/system_settings.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <array>

namespace {

constexpr int RandomLimit = 9999;   // random numbers run from 0 to 9998

int DrawRandomNum()
{
    return static_cast<int>(QRandomGenerator::global()->bounded(RandomLimit));
}

// The legacy code 99 counts too, so close-application actions from old files are also held back.
bool ClosesSomething(int ActionID)
{
    return ActionID == TCompleteItem::CloseTabAction || ActionID == TCompleteItem::CloseAppAction
           || ActionID == TCompleteItem::CloseAppLegacyAction;
}

} // namespace

TCompleteItem::TCompleteItem() : FRandomNum(DrawRandomNum())
{
    // The stamp reaches milliseconds; with the random number added, two actions made in the same
    // millisecond still differ unless they draw the same number.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
    OCID = TextHash(QString::number(FRandomNum) + stamp);
}

void TCompleteItem::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TCompleteItem*>(Source);
    if (!source || source == this) {
        return;
    }
    ActionID = source->ActionID;
    PrintAction = source->PrintAction;
    ItemName = source->ItemName;
    ErrorAction = source->ErrorAction;
    LogAction = source->LogAction;
    ErrorThreshold = source->ErrorThreshold;
    EmailTo = source->EmailTo;
    EmailCC = source->EmailCC;
    EmailBCC = source->EmailBCC;
    Subject = source->Subject;
    Body = source->Body;
    AttachmentList = source->AttachmentList;
    // The random number is copied, so a copy expands "%1" exactly as its source does.
    FRandomNum = source->FRandomNum;
    HideTab = source->HideTab;
    BulkExportStyle = source->BulkExportStyle;
    BulkExportMode = source->BulkExportMode;
    ExecScript = source->ExecScript;
    RunState = source->RunState;
    ExecScriptHash = source->ExecScriptHash;
    ExecScriptState = source->ExecScriptState;
    ExecScriptOnSrc = source->ExecScriptOnSrc;
    ExecScriptWait = source->ExecScriptWait;
    ExecAlways = source->ExecAlways;
    FDone = false;
}

int TCompleteItem::GetActionID() const
{
    // Only the reported value is translated; the stored ActionID keeps 99.
    return ActionID == CloseAppLegacyAction ? CloseAppAction : ActionID;
}

TOnCompletion* TCompleteItem::OnComp() const
{
    return dynamic_cast<TOnCompletion*>(Collection());
}

QString TCompleteItem::CalcFileName(const QString& Value, bool BlankSchemaInfo, bool NoFileStrip) const
{
    const TOnCompletion* list = OnComp();
    // Outside a list the value comes back unexpanded.
    return list ? list->CalcFileName(Value, this, BlankSchemaInfo, NoFileStrip) : Value;
}

QString TCompleteItem::GetSaveName(bool BlankName) const
{
    // BlankName is passed on as BlankSchemaInfo.
    return CalcFileName(ItemName, BlankName, false);
}

QString TCompleteItem::GetFullSaveName(const QString& DefaultExt) const
{
    QString name = CalcFileName(ItemName, false, false);
    // The folder is added only when the expanded name has none, and is empty outside a list. For
    // example, "diff" with DefaultExt "sql" becomes the script folder plus "diff.sql"; DefaultExt
    // is expected without its dot here.
    if (!HasFolderPart(name)) {
        const TOnCompletion* list = OnComp();
        name.prepend(list ? WithTrailingDelimiter(list->Environment().ScriptFolder) : QString());
    }
    if (!HasExtension(name)) {
        name += u'.' + DefaultExt;
    }
    return name;
}

QString TCompleteItem::BulkStyle() const
{
    static const std::array<const char*, 5> Styles{"", "Not Equal", "In Src", "Different", "In Tgt"};
    // The range check guards the table index: style 2 gives "In Src", while 7 or -1 gives empty.
    const bool known = BulkExportStyle >= 0 && static_cast<size_t>(BulkExportStyle) < Styles.size();
    return known ? QString::fromLatin1(Styles[BulkExportStyle]) : QString();
}

QString TCompleteItem::BulkDetails() const
{
    if (ActionID != BulkExportAction || ItemName.isEmpty()) {
        return QString();
    }
    // The save name, with schema info kept, gets a trailing delimiter, so it reads as a folder.
    return QStringLiteral("Save All %1 rows to %2").arg(BulkStyle(), WithTrailingDelimiter(GetSaveName(false)));
}

QString TCompleteItem::GetHashScript() const
{
    return ScriptIntegrityHash(ExecScript);
}

// The list draws one number of its own, used for "%1" in names expanded without an action, such as
// the log's.
TOnCompletion::TOnCompletion(const TCompletionProject* ParentPro)
    : TBaseCollection(TClassRegistry::ClassOf(typeid(TCompleteItem))),
      FLogRandom(QString::number(DrawRandomNum())),
      FParentProject(ParentPro)
{
}

void TOnCompletion::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TOnCompletion*>(Source);
    if (!source || source == this) {
        return;
    }
    // Items are replaced first, then the settings. The cached log name is copied too, so the
    // copy's GetLogFilename returns it without recomputing.
    TBaseCollection::Assign(source);
    Active = source->Active;
    ActiveLog = source->ActiveLog;
    AppendLog = source->AppendLog;
    LogFileName = source->LogFileName;
    FActualLogFilename = source->FActualLogFilename;
}

TCompleteItem* TOnCompletion::Add()
{
    return static_cast<TCompleteItem*>(TBaseCollection::Add());
}

TCompleteItem* TOnCompletion::GetItem(int Index) const
{
    return static_cast<TCompleteItem*>(Items(Index));
}

bool TOnCompletion::HasExecScript() const
{
    for (int i = 0; i < Count(); ++i) {
        // A script of whitespace only does not count.
        if (!GetItem(i)->ExecScript.trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

void TOnCompletion::ResetDoneList()
{
    for (int i = 0; i < Count(); ++i) {
        // Without this, a second run finds every action done and NextOnCompletion returns nullptr
        // at once.
        GetItem(i)->FDone = false;
    }
}

// The collection's own sort moves the items, where a sort by assignment
// would lose what an action's Assign leaves out (its identifier).
void TOnCompletion::Sort(const TBaseCollectionSortCompare& Compare)
{
    CustomSort(Compare, true);
}

int TOnCompletion::NextIndex() const
{
    // Returns the first action that is not done and not closing; closing ones are only remembered.
    // With [close tab, save, close app] none done, it picks 1, then 0, then 2.
    int firstClosing = -1;
    for (int i = 0; i < Count(); ++i) {
        const TCompleteItem* item = GetItem(i);
        if (item->FDone) {
            continue;
        }
        if (!ClosesSomething(item->ActionID)) {
            return i;
        }
        if (firstClosing < 0) {
            firstClosing = i;
        }
    }
    return firstClosing;
}

TCompleteItem* TOnCompletion::NextOnCompletion()
{
    const int index = NextIndex();
    if (index < 0) {
        return nullptr;
    }
    TCompleteItem* item = GetItem(index);
    // The link is the next action by list position, which is not always the one NextIndex picks
    // next; the last action gets nullptr.
    item->FNextOnCom = index + 1 < Count() ? GetItem(index + 1) : nullptr;
    item->FDone = true;
    return item;
}

int TOnCompletion::NextOnCompleteID() const
{
    const int index = NextIndex();
    // Uses the same choice without marking anything done, so calling it does not advance the run.
    return index < 0 ? -1 : GetItem(index)->ActionID;
}

QString TOnCompletion::CalcFileName(const QString& Value, const TCompleteItem* ACompItem, bool BlankSchemaInfo,
                                    bool NoFileStrip) const
{
    // An empty value stays empty without any expansion.
    if (Value.isEmpty()) {
        return QString();
    }
    TFileNamePatternValues values;
    if (FParentProject) {
        // NoFileStrip is passed negated, so stripping is on unless the caller turns it off.
        SetProjectPatternValues(*FParentProject, BlankSchemaInfo, !NoFileStrip, values);
    }
    values.ProjectFolder = FEnvironment.ProjectFolder;
    values.ReportFolder = FEnvironment.ReportFolder;
    values.ScriptFolder = FEnvironment.ScriptFolder;
    values.DocumentsFolder = FEnvironment.DocumentsFolder;
    // An action's own number, or the list's number when there is no action.
    values.RandomNum = ACompItem ? QString::number(ACompItem->FRandomNum) : FLogRandom;
    values.Moment = FEnvironment.CurrentTime();
    return ExpandFileNamePattern(Value, values);
}

QString TOnCompletion::CheckForFolder(const QString& Value, const QString& DefaultExt) const
{
    QString name = Value;
    if (!HasFolderPart(name)) {
        name.prepend(WithTrailingDelimiter(FEnvironment.ScriptFolder));
    }
    if (!HasExtension(name)) {
        // An extension with or without its dot gives the same result: "csv" and ".csv" both yield
        // "name.csv"; an empty one yields ".txt".
        const QString ext = DefaultExt.isEmpty() ? QStringLiteral(".txt") : DefaultExt;
        name += ext.startsWith(u'.') ? ext : u'.' + ext;
    }
    return name;
}

QString TOnCompletion::GetLogFilename()
{
    // Once cached, later changes to LogFileName, the project or the folders have no effect until
    // FActualLogFilename is cleared.
    if (!FActualLogFilename.isEmpty()) {
        return FActualLogFilename;
    }
    QString name;
    if (!LogFileName.isEmpty()) {
        name = CalcFileName(LogFileName, nullptr, false, false);
    } else {
        // The default base name gets the cleaned project name appended, when there is one.
        const QString project = FParentProject ? CleanInsertedName(FParentProject->Name, false) : QString();
        name = project.isEmpty() ? QStringLiteral("SQLZarvoLog") : QStringLiteral("SQLZarvoLog_") + project;
    }
    // A pattern naming only a folder still gets a file of the default name.
    QString fileName = FileNamePart(name);
    if (fileName.isEmpty()) {
        fileName = QStringLiteral("SQLZarvoLog");
    }
    const QString projectFolder = FParentProject ? FParentProject->Folder : QString();
    // OutputFolderFor receives the project folder and the whole expanded name; only the file part
    // is appended to the folder it returns.
    QString result = FEnvironment.OutputFolderFor(projectFolder, name) + fileName;
    if (!HasExtension(result)) {
        result += QStringLiteral(".txt");
    }
    FActualLogFilename = result;
    return result;
}

void RegisterOnCompletionClasses()
{
    RegisterClass<TCompleteItem>();
    RegisterClass<TOnCompletion>();
}

void TOnCompletion::TakeSystemFolders(const TSystemSettings& Settings)
{
    // Only empty folders are filled, so folders set through SetEnvironment take priority.
    const auto fill = [](QString& Folder, const QString& Value) {
        if (Folder.isEmpty()) {
            Folder = Value;
        }
    };
    fill(FEnvironment.ProjectFolder, Settings.ProjectFolder);
    fill(FEnvironment.ReportFolder, Settings.Reportfolder);
    fill(FEnvironment.ScriptFolder, Settings.Scriptfolder);
    fill(FEnvironment.DocumentsFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}
