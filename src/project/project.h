#pragma once

#include "core/date_time.h"
#include "core/persistent.h"
#include "project/completion_file_name.h"
#include "project/options/option_enums.h"
#include "project/project_enums.h"
#include "project/schema_side.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

class QObject;
class TBaseConnection;
class TCompareResults;
class TMapList;
class TCompleteItem;
class TOnCompletion;
class TOptions;
class TPFXML;
class TSchema;
class TUnsavedSecretsHold;

// A project whose connections or option set cannot be made as asked.
class EProjectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a user creates, saves, runs and reopens: its identity, its
// connections, option set, name map and on-completion actions, and while it
// is open the schemas loaded for it. The classes below differ in what they
// publish, which is what their project file holds.
class TBaseProject : public TPersistent {
    Q_GADGET

public:
    explicit TBaseProject(QObject* Owner = nullptr);
    ~TBaseProject() override;

    // From another project: every published property, then its file name,
    // loaded flag, last run, error text, identifier, command-line flag, run
    // action and folder. Any other Source changes nothing.
    virtual void Assign(const TPersistent* Source);

    virtual QString GetFileExt() const { return QStringLiteral(".rqx"); }
    virtual bool GetIsCompareProject() const { return false; }
    virtual TProjectType GetProjectType() const { return FProjectType; }
    void SetProjectType(TProjectType Value) { FProjectType = Value; }
    // The project's display text of its type; empty for ptNone.
    QString ProjectTypeText() const;

    // Reads GetFullFileName into a project not loaded before (as
    // OpenProjectFile makes it); false with ProcessError on failure, and then
    // the project is left as it was.
    virtual bool LoadProject();
    // Writes GetFullFileName; false with ProcessError (empty for a failed
    // write) on failure. Passwords not to be saved are never written.
    virtual bool SaveProject();
    virtual void ResetToBackupSchema();
    // Picks the option set that suits the connections' server types.
    virtual void CreateOptions();
    virtual bool PartOfSchema(int ID) const;

    QString GetFullFileName() const;
    void SetFullFileName(const QString& Path);
    const QString& FilePath() const { return FFilePath; }
    void SetFilePath(const QString& Value);
    const QString& Filename() const { return FFilename; }
    void SetFilename(const QString& Value);
    virtual void MakeFileName();

    const QString& ProjectName() const { return FProjectName; }
    void SetProjectName(const QString& Value);

    const QString& SourceType() const { return FSourceType; }
    // Replaces the source connection by a new one of the registered
    // connection class Value; EProjectError for any other name.
    void SetSourceType(const QString& Value);
    TBaseConnection* SourceConnection() const { return FSourceConnection.get(); }
    // Takes ownership.
    void AdoptSourceConnection(TBaseConnection* Value);

    TOptions* Options() const { return FOptions.get(); }
    // Takes ownership.
    void AdoptOptions(TOptions* Value);
    TMapList* MapList() const { return FMapList.get(); }
    TOnCompletion* OnCompletion() const { return FOnCompletion.get(); }
    // The on-completion run of the project: Begin starts it from the first
    // action, with the list's project description filled from the project
    // (false while one runs or when the list is not active); the Next calls
    // take the actions in run order (none without a run); End finishes it,
    // so that the next run of the project can begin its own.
    bool BeginOnCompletion();
    TCompleteItem* NextOnCompletion();
    int NextOnCompleteID() const;
    void EndOnCompletion();
    bool OnCompletionRunning() const { return FOnCompletionRunning; }

    const QString& ObjectLoadFilter() const { return FObjectLoadFilter; }
    void SetObjectLoadFilter(const QString& Value) { FObjectLoadFilter = Value; }
    int GroupID() const { return FGroupID; }
    void SetGroupID(int Value) { FGroupID = Value; }

    // The first schema set on a side becomes its backup and lives as long as
    // the project; later ones replace the current schema. The project takes
    // ownership; nullptr changes nothing.
    TSchema* SourceSchema() const { return FSource.Current(); }
    virtual void SetSourceSchema(TSchema* NewSchema, bool DoingSwitch);
    const QString& BackupSrcType() const { return FSource.BackupType(); }
    void SaveSchema(bool Source) { Q_UNUSED(Source); }

    // The description the on-completion actions read.
    const TCompletionProject& CompletionProject() const { return FCompletionProject; }

    const QString& ProcessError() const { return FProcessError; }
    bool IsLoaded() const { return FIsLoaded; }
    bool ProjectNameChanged() const { return FProjectNameChanged; }
    QObject* Owner() const { return FOwner; }

    QString ColumnLoadFilter;
    TSoundOnDone SoundOnDone = sodNone;
    bool AutoRefreshAfterCompare = false;
    TDateTime FLastRun;
    bool FRunAsCmdLine = false;
    int FProjectID = -1;
    TRunAction FRunAction = raLoadSourceSchema;
    bool FDidSwitch = false;
    int FMaxPacket = 0;
    QString FExtProjectFolder;   // external folder of a newly made option set
    bool FHasChanged = false;
    // Whether the file is written formatted; without a value the system
    // settings decide. The save thread's copies carry their own value and
    // never read the settings.
    std::optional<bool> FFormatXML;

protected:
    // Checks the folder and the file name and empties the passwords not to
    // be saved; AfterSave puts them back.
    virtual bool BeforeSave();
    virtual bool AfterSave();
    // Holds the secrets of Connection aside for the save in progress.
    void HoldSecrets(TBaseConnection* Connection);
    // Writes the project itself, with BeforeSave and AfterSave around it.
    bool WriteProjectFile();
    // Replaces the option set unless it already has type Type.
    void UseOptionsType(TOptionsType Type);
    // A new connection of the registered connection class Value, given the
    // project's owner when it keeps a snapshot; EProjectError otherwise.
    std::unique_ptr<TBaseConnection> MakeConnection(const QString& Value) const;
    void RefreshCompletionProject();
    // A new project of this class carrying what a project file does not hold
    // (owner, place, identity, run state).
    std::unique_ptr<TBaseProject> FreshCopyForLoad() const;

    TSchemaSide FSource;
    QString FProcessError;

private:
    void MarkNameChanged();

    QPointer<QObject> FOwner;
    QString FFilename;
    // The extension as the file was named, when it differs from
    // GetFileExt() in letter case only; empty otherwise.
    QString FFileExtSpelling;
    QString FProjectName;
    bool FIsLoaded = false;
    TProjectType FProjectType = TProjectType::ptNone;
    int FGroupID = 0;
    QString FFilePath;
    std::unique_ptr<TBaseConnection> FSourceConnection;
    QString FSourceType;
    std::unique_ptr<TOptions> FOptions;
    std::unique_ptr<TMapList> FMapList;
    QString FObjectLoadFilter;
    TCompletionProject FCompletionProject;
    std::unique_ptr<TOnCompletion> FOnCompletion;
    bool FOnCompletionRunning = false;
    bool FProjectNameChanged = false;
    std::vector<std::unique_ptr<TUnsavedSecretsHold>> FHeldSecrets;
    std::unique_ptr<TPFXML> FNewProject;
};

// A project that publishes only what a remote run needs; nothing makes one.
class TRemoteProject : public TBaseProject {
    Q_GADGET
    Q_PROPERTY(TProjectType ProjectType READ GetProjectType WRITE SetProjectType)
    Q_PROPERTY(QString SourceType READ SourceType WRITE SetSourceType)
    Q_PROPERTY(TBaseConnection* SourceConnection READ SourceConnection WRITE AdoptSourceConnection)
    Q_PROPERTY(TOptions* Options READ Options WRITE AdoptOptions)
    Q_PROPERTY(QString ObjectLoadFilter READ ObjectLoadFilter WRITE SetObjectLoadFilter)
    Q_PROPERTY(QString ColumnLoadFilter MEMBER ColumnLoadFilter)

public:
    using TBaseProject::TBaseProject;
};

// A project of one source.
class TSmallProject : public TBaseProject {
    Q_GADGET
    Q_PROPERTY(QString ProjectName READ ProjectName WRITE SetProjectName)
    Q_PROPERTY(TProjectType ProjectType READ GetProjectType WRITE SetProjectType)
    Q_PROPERTY(QString SourceType READ SourceType WRITE SetSourceType)
    Q_PROPERTY(TBaseConnection* SourceConnection READ SourceConnection WRITE AdoptSourceConnection)
    Q_PROPERTY(TOptions* Options READ Options WRITE AdoptOptions)
    Q_PROPERTY(QString ObjectLoadFilter READ ObjectLoadFilter WRITE SetObjectLoadFilter)
    Q_PROPERTY(QString ColumnLoadFilter MEMBER ColumnLoadFilter)
    Q_PROPERTY(TOnCompletion* OnCompletion READ OnCompletion)
    Q_PROPERTY(TSoundOnDone SoundOnDone MEMBER SoundOnDone)

public:
    using TBaseProject::TBaseProject;
};

// A view of one schema.
class TSchemaViewProject : public TSmallProject {
    Q_GADGET
    Q_PROPERTY(int GroupID READ GroupID WRITE SetGroupID)
    Q_PROPERTY(TMapList* MapList READ MapList)
    Q_PROPERTY(bool SchemaFilterActive MEMBER SchemaFilterActive)

public:
    explicit TSchemaViewProject(QObject* Owner = nullptr);
    void Assign(const TPersistent* Source) override;

    bool SchemaFilterActive = false;
};

// The snapshot manager of one source.
class TSnapProject : public TSmallProject {
    Q_GADGET
    Q_PROPERTY(QString DefaultSnapshot MEMBER DefaultSnapshot)
    Q_PROPERTY(bool SchemaFilterActive MEMBER SchemaFilterActive)

public:
    explicit TSnapProject(QObject* Owner = nullptr);
    void Assign(const TPersistent* Source) override;

    QString DefaultSnapshot;
    bool FForceProjectNameChange = false;
    bool SchemaFilterActive = false;
};

// A project with a name map, the base of the comparisons.
class TStandardProject : public TBaseProject {
    Q_GADGET
    Q_PROPERTY(QString ProjectName READ ProjectName WRITE SetProjectName)
    Q_PROPERTY(TProjectType ProjectType READ GetProjectType WRITE SetProjectType)
    Q_PROPERTY(QString SourceType READ SourceType WRITE SetSourceType)
    Q_PROPERTY(TBaseConnection* SourceConnection READ SourceConnection WRITE AdoptSourceConnection)
    Q_PROPERTY(TOptions* Options READ Options WRITE AdoptOptions)
    Q_PROPERTY(QString ObjectLoadFilter READ ObjectLoadFilter WRITE SetObjectLoadFilter)
    Q_PROPERTY(QString ColumnLoadFilter MEMBER ColumnLoadFilter)
    Q_PROPERTY(TOnCompletion* OnCompletion READ OnCompletion)
    Q_PROPERTY(TSoundOnDone SoundOnDone MEMBER SoundOnDone)
    Q_PROPERTY(TMapList* MapList READ MapList)
    Q_PROPERTY(bool AutoRefreshAfterCompare MEMBER AutoRefreshAfterCompare)
    Q_PROPERTY(int GroupID READ GroupID WRITE SetGroupID)

public:
    using TBaseProject::TBaseProject;
};

// The comparison of a source schema with a target schema.
class TSchemaCompareProject : public TStandardProject {
    Q_GADGET
    Q_PROPERTY(QString TargetType READ TargetType WRITE SetTargetType)
    Q_PROPERTY(TBaseConnection* TargetConnection READ TargetConnection WRITE AdoptTargetConnection)
    Q_PROPERTY(TOptions* TargetOptions READ TargetOptions)

public:
    explicit TSchemaCompareProject(QObject* Owner = nullptr);
    ~TSchemaCompareProject() override;

    void Assign(const TPersistent* Source) override;
    bool GetIsCompareProject() const override { return true; }
    // Replacing or resetting a side's schema empties the compare results
    // first: they point into the schema that is replaced, which may be freed.
    void SetSourceSchema(TSchema* NewSchema, bool DoingSwitch) override;
    void ResetToBackupSchema() override;
    void CreateOptions() override;
    bool PartOfSchema(int ID) const override;
    virtual void QRXOptions() {}

    const QString& TargetType() const { return FTargetType; }
    // As SetSourceType; an empty Value means "TSQLConnection".
    void SetTargetType(const QString& Value);
    TBaseConnection* TargetConnection() const { return FTargetConnection.get(); }
    void AdoptTargetConnection(TBaseConnection* Value);
    // Never made by the project: stored as an empty element.
    TOptions* TargetOptions() const { return FTargetOptions.get(); }

    TSchema* TargetSchema() const { return FTarget.Current(); }
    void SetTargetSchema(TSchema* NewSchema, bool DoingSwitch);
    const QString& BackupTgtType() const { return FTarget.BackupType(); }
    TCompareResults* CompareResults() const { return FCompareResults.get(); }
    void SetCompareResults(std::unique_ptr<TCompareResults> Value);

    // Exchanges the loaded schemas of the two sides (and their backups);
    // connections, options and the name map stay.
    void Switch();

    TSchema* FSourceDependSchema = nullptr;   // not owned
    QString FCompareLogFileName;

protected:
    bool BeforeSave() override;

private:
    void ClearCompareResults();

    TSchemaSide FTarget;
    std::unique_ptr<TBaseConnection> FTargetConnection;
    QString FTargetType;
    std::unique_ptr<TCompareResults> FCompareResults;
    std::unique_ptr<TOptions> FTargetOptions;
};

// Registers the project classes.
void RegisterProjectClasses();
