/*
 * Keeps a project's identity (name, folder, file name), its connections, option set, name map and
 * on-completion list, and adds a source and a target schema side for schema comparisons.
 * Connections are made by class name through the class registry. Loading reads the file into a
 * fresh instance of the same class and then Assigns it to this project. Saving runs BeforeSave,
 * the write and AfterSave in that order, with AfterSave guaranteed by a guard. Name, folder,
 * file-name and source-connection changes made through the setters, and Assign, refresh
 * FCompletionProject, the description that the on-completion list reads.
 */
#include "project/project.h"

#include "core/class_registry.h"
#include "model/schema.h"
#include "project/compare_results.h"
#include "project/connection.h"
#include "project/map_list.h"
#include "project/oncompletion.h"
#include "project/options/options.h"
#include "project/persist/fast_xml_writer.h"
#include "project/persist/property_copier.h"
#include "project/dc_project.h"
#include "project/project_files.h"
#include "project/project_options.h"
#include "project/snapshot_connections.h"
#include "project/system_settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Text of the EProjectError that MakeConnection throws when a name does not give a connection
// class.
const QString UnknownConnectionMessage =
    QStringLiteral("Unknown Connection Type, Please confirm your project is valid.");

// Puts the held passwords back however the save ends.
struct TAfterSaveGuard {
    std::function<void()> Restore;
    // The destructor runs on every exit from WriteProjectFile. That covers the early false return
    // from BeforeSave and an exception from the writer, so held passwords are always restored.
    ~TAfterSaveGuard() { Restore(); }
};

} // namespace

// The on-completion list is given the address of FCompletionProject. That member is therefore only
// ever updated in place, never replaced.
TBaseProject::TBaseProject(QObject* Owner)
    : FOwner(Owner)
    , FMapList(std::make_unique<TMapList>())
    , FOnCompletion(std::make_unique<TOnCompletion>(&FCompletionProject))
    , FNewProject(std::make_unique<TPFXML>())
{
}

TBaseProject::~TBaseProject() = default;

void TBaseProject::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TBaseProject*>(Source);
    // A source of any other class returns here and leaves every field unchanged.
    if (!source) {
        return;
    }
    CopyPublishedProperties(source, this);
    FFilename = source->FFilename;
    FIsLoaded = source->FIsLoaded;
    FLastRun = source->FLastRun;
    FProcessError = source->FProcessError;
    FProjectID = source->FProjectID;
    FRunAsCmdLine = source->FRunAsCmdLine;
    FRunAction = source->FRunAction;
    FFilePath = source->FFilePath;
    FFileExtSpelling = source->FFileExtSpelling;
    // The fields above are copied directly and bypass the setters, so the completion description
    // is rebuilt here.
    RefreshCompletionProject();
}

QString TBaseProject::ProjectTypeText() const
{
    static const QString texts[] = {QStringLiteral("Schema Compare"), QStringLiteral("Data Compare"),
                                    QStringLiteral("Schema View"), QStringLiteral("Help Builder"),
                                    QStringLiteral("Snapshot")};
    const int type = GetProjectType();
    // The array is indexed by the enum's ordinal. For example, ptSnapshot (4) gives "Snapshot".
    // ptNone and any value outside 0..4 give an empty text.
    return type >= 0 && type < TProjectType::ptNone ? texts[type] : QString();
}

QString TBaseProject::GetFullFileName() const
{
    // Folder "/p/", name "Demo" and no spelling give "/p/Demo.rqx". After opening "Demo.RQX" the
    // result is "/p/Demo.RQX".
    return FFilePath + FFilename + (FFileExtSpelling.isEmpty() ? GetFileExt() : FFileExtSpelling);
}

void TBaseProject::SetFullFileName(const QString& Path)
{
    const QFileInfo info(Path);
    SetFilePath(info.path());
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(u'.');
    // The test is dot > 0, so a name such as ".rqx" is kept whole as the file name, with no
    // extension.
    SetFilename(dot > 0 ? name.left(dot) : name);
    // A file named "X.RQX" is found again under its own spelling: file
    // names are case-sensitive here.
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    // This must come after SetFilename, which clears the spelling when the name changes.
    // "/d/X.RQX" keeps ".RQX". "/d/X.txt" keeps nothing, so the project is later written as
    // "X.rqx".
    FFileExtSpelling = extension.compare(GetFileExt(), Qt::CaseInsensitive) == 0 ? extension : QString();
}

void TBaseProject::SetFilePath(const QString& Value)
{
    // The trailing delimiter lets GetFullFileName join folder and name without a separator.
    FFilePath = WithTrailingDelimiter(Value);
    RefreshCompletionProject();
}

void TBaseProject::SetFilename(const QString& Value)
{
    const QString name = Value.trimmed();
    // Names are compared after trimming. An unchanged name keeps the extension spelling and is not
    // marked changed.
    if (name != FFilename) {
        FFilename = name;
        FFileExtSpelling.clear();
        MarkNameChanged();
        RefreshCompletionProject();
    }
}

void TBaseProject::MakeFileName()
{
    // CleanFileName may return an empty name. BeforeSave checks for that before a save.
    SetFilename(CleanFileName(FProjectName, false, false));
}

void TBaseProject::SetProjectName(const QString& Value)
{
    if (Value != FProjectName) {
        FProjectName = Value;
        MarkNameChanged();
        // Each rename of the project also renames its file.
        MakeFileName();
        RefreshCompletionProject();
    }
}

void TBaseProject::MarkNameChanged()
{
    // Only counts changes made after a load. Names set while a project is being built or read are
    // not marked.
    if (FIsLoaded) {
        FProjectNameChanged = true;
    }
}

std::unique_ptr<TBaseConnection> TBaseProject::MakeConnection(const QString& Value) const
{
    const TClassInfo* cls = TClassRegistry::Find(Value);
    const TClassInfo* base = TClassRegistry::Find(u"TBaseConnection");
    std::unique_ptr<TPersistent> made;
    // The class must be registered and derive from TBaseConnection. Otherwise made stays empty and
    // the cast below yields null.
    if (cls && base && cls->InheritsFrom(*base)) {
        made = cls->CreateInstance();
    }
    auto* connection = dynamic_cast<TBaseConnection*>(made.get());
    if (!connection) {
        throw EProjectError(UnknownConnectionMessage.toStdString());
    }
    // Ownership is released only once the cast succeeded. On the failing path, made still frees
    // the instance while the exception unwinds.
    made.release();
    // FOwner is a QPointer, so a destroyed owner reads as null and the snapshot connection then
    // gets no owner.
    if (auto* snapshot = dynamic_cast<TSnapshotConnection*>(connection); snapshot && FOwner) {
        snapshot->SetOwner(FOwner);
    }
    return std::unique_ptr<TBaseConnection>(connection);
}

void TBaseProject::SetSourceType(const QString& Value)
{
    // The same type with an existing connection keeps that connection and its settings.
    if (Value == FSourceType && FSourceConnection) {
        return;
    }
    // The type is stored only after MakeConnection succeeds. A throw leaves the old type and
    // connection in place.
    FSourceConnection = MakeConnection(Value);
    FSourceType = Value;
    RefreshCompletionProject();
}

void TBaseProject::AdoptSourceConnection(TBaseConnection* Value)
{
    FSourceConnection.reset(Value);
    // Passing null drops the connection but keeps the previous FSourceType.
    if (Value) {
        FSourceType = Value->ClassName();
    }
    RefreshCompletionProject();
}

void TBaseProject::AdoptOptions(TOptions* Value)
{
    FOptions.reset(Value);
}

void TBaseProject::SetSourceSchema(TSchema* NewSchema, bool DoingSwitch)
{
    FSource.Set(NewSchema, DoingSwitch);
}

void TBaseProject::ResetToBackupSchema()
{
    FSource.ResetToBackup();
}

bool TBaseProject::PartOfSchema(int ID) const
{
    return SourceSchema() && SourceSchema()->ObjectIDPartofSchema(ID);
}

void TBaseProject::UseOptionsType(TOptionsType Type)
{
    if (FOptions && FOptions->OptionsType() == Type) {
        return;
    }
    auto options = std::make_unique<TOptions>();
    options->ExternalFolder = FExtProjectFolder;
    // A project without its own external folder takes the system settings' project folder, when
    // those settings exist.
    if (options->ExternalFolder.isEmpty() && GlobalSystemSettings()) {
        options->ExternalFolder = GlobalSystemSettings()->ProjectFolder;
    }
    options->SetOptionsType(Type);
    FOptions = std::move(options);
}

void TBaseProject::CreateOptions()
{
    // Compare projects and projects without a source connection are left without an option set
    // here.
    if (GetIsCompareProject() || !FSourceConnection) {
        return;
    }
    UseOptionsType(ViewOptionsType(FSourceConnection->GetLoadType()));
}

bool TBaseProject::LoadProject()
{
    FProcessError.clear();
    if (!QDir(FFilePath).exists()) {
        FProcessError = QStringLiteral("The project path %1 no longer exists").arg(FFilePath);
        return false;
    }
    if (!QFileInfo::exists(GetFullFileName())) {
        FProcessError = QStringLiteral("The project file %1 no longer exists").arg(FFilePath + FFilename);
        return false;
    }
    // The file is read into a fresh project of this class and taken over
    // only once it was read whole: a file that fails midway leaves this
    // project as it was, never partly filled.
    std::unique_ptr<TBaseProject> loaded = FreshCopyForLoad();
    bool read = false;
    try {
        // loaded is null when this class cannot be instantiated, and the message below reports
        // that case.
        read = loaded && loaded->FNewProject->LoadObjectFromFile(QStringLiteral("Project"), GetFullFileName(),
                                                                 loaded.get());
        if (!read) {
            FProcessError = loaded ? loaded->FNewProject->LastError()
                                   : QStringLiteral("No project of the class %1 can be made").arg(ClassName());
        }
    } catch (const std::exception& e) {
        FProcessError = QString::fromUtf8(e.what());
        read = false;
    }
    if (!read) {
        FIsLoaded = false;
        return false;
    }
    // Assign copies FIsLoaded, so it is set on the read copy first to end up true here.
    loaded->FIsLoaded = true;
    Assign(loaded.get());
    // The name map is validated only after the read project has been taken over.
    FMapList->Validate();
    return true;
}

std::unique_ptr<TBaseProject> TBaseProject::FreshCopyForLoad() const
{
    std::unique_ptr<TPersistent> made = ClassType().CreateInstance();
    auto* project = dynamic_cast<TBaseProject*>(made.get());
    if (!project) {
        return nullptr;
    }
    made.release();
    std::unique_ptr<TBaseProject> result(project);
    // What the file does not hold stays as this project has it.
    result->FOwner = FOwner;
    result->FFilePath = FFilePath;
    result->FFilename = FFilename;
    result->FFileExtSpelling = FFileExtSpelling;
    result->FLastRun = FLastRun;
    result->FProjectID = FProjectID;
    result->FRunAsCmdLine = FRunAsCmdLine;
    result->FRunAction = FRunAction;
    return result;
}

void TBaseProject::HoldSecrets(TBaseConnection* Connection)
{
    // One hold per call. A compare project adds a second hold for its target. All holds are
    // released together in AfterSave.
    FHeldSecrets.push_back(std::make_unique<TUnsavedSecretsHold>(Connection));
}

bool TBaseProject::BeforeSave()
{
    if (!QDir(FFilePath).exists()) {
        FProcessError = QStringLiteral("The project path %1 no longer exists").arg(FFilePath);
        return false;
    }
    if (FFilename.isEmpty()) {
        MakeFileName();
        if (FFilename.isEmpty()) {
            FProcessError =
                QStringLiteral("The project file name is blank, please ensure the project name is not empty");
            return false;
        }
    }
    // Secrets are held only after both checks pass, so a failed check holds nothing.
    HoldSecrets(FSourceConnection.get());
    return true;
}

bool TBaseProject::AfterSave()
{
    FHeldSecrets.clear();
    return true;
}

bool TBaseProject::SaveProject()
{
    return WriteProjectFile();
}

bool TBaseProject::WriteProjectFile()
{
    const TAfterSaveGuard guard{[this] { AfterSave(); }};
    if (!BeforeSave()) {
        return false;
    }
    FProcessError.clear();
    // The changed flag is reset before the write, whether or not the write then succeeds.
    FProjectNameChanged = false;
    if (FMapList->Active()) {
        // Unmapped entries of an active name map are removed before the write, so they never reach
        // the file.
        FMapList->RemoveUnmapped();
    }
    // An explicit FFormatXML wins over the system settings. With neither, the writer keeps its
    // current setting.
    if (FFormatXML) {
        FNewProject->SetAddCRLF(*FFormatXML);
    } else if (const TSystemSettings* settings = GlobalSystemSettings()) {
        FNewProject->SetAddCRLF(settings->FormatProjectXML);
    }
    return FNewProject->SaveObjectToFile(QStringLiteral("Project"), GetFullFileName(), this);
}

bool TBaseProject::BeginOnCompletion()
{
    if (FOnCompletionRunning || !FOnCompletion || !FOnCompletion->Active) {
        return false;
    }
    // The completion description is refreshed and the done list reset, so each run starts from the
    // first action with current data.
    RefreshCompletionProject();
    FOnCompletion->ResetDoneList();
    FOnCompletionRunning = true;
    return true;
}

TCompleteItem* TBaseProject::NextOnCompletion()
{
    // Without a run in progress this returns null, and NextOnCompleteID returns -1.
    return FOnCompletionRunning ? FOnCompletion->NextOnCompletion() : nullptr;
}

int TBaseProject::NextOnCompleteID() const
{
    return FOnCompletionRunning ? FOnCompletion->NextOnCompleteID() : -1;
}

void TBaseProject::EndOnCompletion()
{
    FOnCompletionRunning = false;
}

void TBaseProject::RefreshCompletionProject()
{
    FCompletionProject.Name = FProjectName;
    FCompletionProject.FileName = FFilename;
    FCompletionProject.Folder = FFilePath;
    FCompletionProject.IsSchemaCompare = GetProjectType() == ptSchemaCompare;
    // The entry is reset first, so a project without a source connection leaves no stale server or
    // database behind.
    FCompletionProject.SourceConnection.reset();
    if (FSourceConnection) {
        FCompletionProject.SourceConnection =
            TCompletionServerDB{FSourceConnection->ServerName(), FSourceConnection->Database()};
    }
}

TSchemaViewProject::TSchemaViewProject(QObject* Owner)
    : TSmallProject(Owner)
{
    // Constructors set the type, but a ProjectType read from a file can still overwrite it.
    SetProjectType(ptSchemaView);
}

void TSchemaViewProject::Assign(const TPersistent* Source)
{
    TSmallProject::Assign(Source);
    // Extra fields are copied only from a source of this class. Any other project copies the base
    // fields only.
    if (const auto* source = dynamic_cast<const TSchemaViewProject*>(Source)) {
        SchemaFilterActive = source->SchemaFilterActive;
    }
}

TSnapProject::TSnapProject(QObject* Owner)
    : TSmallProject(Owner)
{
    SetProjectType(ptSnapshot);
}

void TSnapProject::Assign(const TPersistent* Source)
{
    TSmallProject::Assign(Source);
    if (const auto* source = dynamic_cast<const TSnapProject*>(Source)) {
        DefaultSnapshot = source->DefaultSnapshot;
        SchemaFilterActive = source->SchemaFilterActive;
    }
}

TSchemaCompareProject::TSchemaCompareProject(QObject* Owner)
    : TStandardProject(Owner)
{
    SetProjectType(ptSchemaCompare);
}

TSchemaCompareProject::~TSchemaCompareProject() = default;

void TSchemaCompareProject::Assign(const TPersistent* Source)
{
    TStandardProject::Assign(Source);
}

void TSchemaCompareProject::SetTargetType(const QString& Value)
{
    // "" becomes "TSQLConnection", and "TSQLConnection" with a connection already made returns
    // early.
    const QString name = Value.isEmpty() ? QStringLiteral("TSQLConnection") : Value;
    if (name == FTargetType && FTargetConnection) {
        return;
    }
    FTargetConnection = MakeConnection(name);
    FTargetType = name;
}

void TSchemaCompareProject::AdoptTargetConnection(TBaseConnection* Value)
{
    FTargetConnection.reset(Value);
    if (Value) {
        FTargetType = Value->ClassName();
    }
}

void TSchemaCompareProject::SetTargetSchema(TSchema* NewSchema, bool DoingSwitch)
{
    // Results are cleared only for a different, non-null schema. Setting the same schema again
    // keeps them.
    if (NewSchema && NewSchema != TargetSchema()) {
        ClearCompareResults();
    }
    FTarget.Set(NewSchema, DoingSwitch);
}

void TSchemaCompareProject::SetSourceSchema(TSchema* NewSchema, bool DoingSwitch)
{
    if (NewSchema && NewSchema != SourceSchema()) {
        ClearCompareResults();
    }
    TStandardProject::SetSourceSchema(NewSchema, DoingSwitch);
}

void TSchemaCompareProject::ClearCompareResults()
{
    if (FCompareResults) {
        FCompareResults->ClearList();
    }
}

void TSchemaCompareProject::SetCompareResults(std::unique_ptr<TCompareResults> Value)
{
    FCompareResults = std::move(Value);
}

void TSchemaCompareProject::ResetToBackupSchema()
{
    ClearCompareResults();
    TStandardProject::ResetToBackupSchema();
    FTarget.ResetToBackup();
}

bool TSchemaCompareProject::PartOfSchema(int ID) const
{
    // When a target schema is present only it is asked, and the source schema is not consulted.
    if (TargetSchema()) {
        return TargetSchema()->ObjectIDPartofSchema(ID);
    }
    return TStandardProject::PartOfSchema(ID);
}

void TSchemaCompareProject::CreateOptions()
{
    // A project whose type is not schema compare, or that lacks either connection, falls back to
    // the base choice.
    if (GetProjectType() != ptSchemaCompare || !SourceConnection() || !FTargetConnection) {
        TStandardProject::CreateOptions();
        return;
    }
    UseOptionsType(CompareOptionsType(SourceConnection()->GetLoadType(), FTargetConnection->GetLoadType()));
}

// Exchanging only the current schemas while a backup exists on one side
// would leave each side owning the other's backup; the sides are exchanged
// whole instead.
void TSchemaCompareProject::Switch()
{
    ClearCompareResults();
    // Without a backup on both sides, the two sides are swapped whole.
    if (!FSource.Backup() || !FTarget.Backup()) {
        FSource.Swap(FTarget);
        return;
    }
    FSource.DropCurrentUnlessBackup();
    FTarget.DropCurrentUnlessBackup();
    FSource.SwapBackups(FTarget);
    // The exchanged backups become the current schemas, marked as a switch. These setters clear
    // the already empty results again.
    SetTargetSchema(FTarget.Backup(), true);
    SetSourceSchema(FSource.Backup(), true);
}

bool TSchemaCompareProject::BeforeSave()
{
    if (!TStandardProject::BeforeSave()) {
        return false;
    }
    // The target's secrets are held only when the base checks passed. If they fail, nothing is
    // held, and AfterSave has nothing to restore.
    HoldSecrets(FTargetConnection.get());
    return true;
}

void RegisterProjectClasses()
{
    // Registering the classes by name lets the registry create them. FreshCopyForLoad relies on
    // ClassType().CreateInstance() to make a project of the same class.
    RegisterClass<TBaseProject>();
    RegisterClass<TRemoteProject>();
    RegisterClass<TSmallProject>();
    RegisterClass<TSchemaViewProject>();
    RegisterClass<TSnapProject>();
    RegisterClass<TStandardProject>();
    RegisterClass<TSchemaCompareProject>();
    RegisterDataCompareProjectClasses();
}
