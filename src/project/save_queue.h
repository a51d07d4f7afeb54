#pragma once

#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;
class QThread;
class TBaseProject;

// One queued save. The queue saves its own copy of the project, so the
// window may go on changing the live one; a project handed over with
// FreeProjectAfterSave is saved itself and freed after its save.
struct TGlobalSaveItem {
    std::unique_ptr<TBaseProject> Project;   // nullptr for save type 2
    // Which project this is: its ID, or without one (-1) the file it was
    // queued to be saved to. Never the object's address, which a later
    // project may reuse.
    int ProjectID = -1;
    QString OriginFile;
    // The system settings' choice of formatted XML as the project was
    // queued: the save thread never reads the settings themselves.
    std::optional<bool> FormatXML;
    int SaveType = 1;                        // 1 and 3 save; 2 is only removed
    bool IsImmediate = false;
    bool Hidden = false;        // no longer handed out to readers, still saved
    bool FreeProject = false;   // the project was handed over to the queue
    quint64 Version = 0;        // changes whenever the queued project is replaced
    // The entry's own number in its queue, never given twice: a save run
    // knows the entries it has done by it, not by their addresses, which an
    // entry queued meanwhile may reuse.
    quint64 Serial = 0;
    QString LastError;          // why the last save failed
};

// The queue of projects waiting to be written by the save thread. Every
// routine takes the queue's lock only for its own look or change, so a
// lookup never waits for a whole save run.
class TGlobalSaveList {
public:
    TGlobalSaveList();
    ~TGlobalSaveList();
    TGlobalSaveList(const TGlobalSaveList&) = delete;
    TGlobalSaveList& operator=(const TGlobalSaveList&) = delete;

    // Types 1 and 3 queue a copy of Project (a project queued already, known
    // by its ID, gets its copy refreshed); type 2 queues an entry without a project; other
    // types and nullptr do nothing.
    void QueueProjectSave(const TBaseProject* Project, int SaveType, bool IsImmediate);
    int QueuedSaveCount(const TBaseProject* Project) const;
    // Fills Target from the first visible queued project saved to
    // FullFileName; false when none waits.
    bool CopyQueuedProject(const QString& FullFileName, TBaseProject& Target) const;
    // Whether a visible queued project waits to be saved to FullFileName.
    bool FindQueuedProject(const QString& FullFileName) const;
    // Hides the first visible queued project saved to FullFileName; false
    // when none waits.
    bool ReleaseQueuedProject(const QString& FullFileName);
    // The queue takes Project over (Project becomes nullptr) and frees it
    // once saved; false, leaving Project with the caller, when it is not
    // queued.
    bool FreeProjectAfterSave(std::unique_ptr<TBaseProject>& Project);
    // Saves every item once. A saved item leaves the queue unless it was
    // queued anew meanwhile; a failed one stays for the next run and its
    // failure is reported. Answers the number of failures.
    int SaveAll();
    int Count() const;
    // The items' last errors, in queue order.
    QStringList Errors() const;

private:
    struct TTaken;
    bool TakeNext(std::vector<quint64>& Done, TTaken& Taken);
    // Appends a new entry with the next serial; under the lock.
    TGlobalSaveItem& AddItem();
    void Finish(const TTaken& Taken, bool Saved, const QString& Error);

    mutable QMutex FLock;
    std::vector<std::unique_ptr<TGlobalSaveItem>> FItems;
    quint64 FNextVersion = 1;
    quint64 FNextSerial = 1;
};

// The queue of the run, made and freed by the main window; nullptr while it
// does not exist. Installing it lets opened projects take their queued copy.
TGlobalSaveList* GlobalSaveList();
void SetGlobalSaveList(TGlobalSaveList* Value);

// Runs one save run of the global queue on its own thread.
class TProjectSaver {
public:
    TProjectSaver();
    // Waits for a running save.
    ~TProjectSaver();
    TProjectSaver(const TProjectSaver&) = delete;
    TProjectSaver& operator=(const TProjectSaver&) = delete;

    // Starts a save run; FOnFinished runs on the thread that owns the
    // saver's context once it has ended.
    void SaveAll();
    // Waits until the current run has ended. On the main thread it runs an
    // event loop meanwhile, so that what the run reports still arrives.
    void Wait();

    std::function<void()> FOnFinished;

private:
    // On the owner's thread: runs FOnFinished of each of its savers whose
    // run has ended.
    static void TellFinishedRuns();
    // How long the owner waits for the thread between taking its events.
    static constexpr int WaitStepMSecs = 10;

    std::unique_ptr<QObject> FContext;
    std::unique_ptr<QThread> TS;
};
