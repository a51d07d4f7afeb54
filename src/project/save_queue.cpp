/*
 * Keeps the process-wide queue of project copies waiting to be written, and runs save passes over
 * it on a worker thread. QueueProjectSave copies the project through its own class and adds or
 * refreshes an entry matched by project ID or origin file, while other threads look up, copy or
 * hide entries by file name, each under the queue's mutex. SaveAll takes one entry at a time by
 * serial, copies it under the lock, saves the copy outside it, and Finish removes the entry only
 * if its version is unchanged. TProjectSaver runs that pass on a QThread and, once it ends,
 * records itself in a locked list and posts a queued call so that FOnFinished runs on the owner's
 * thread.
 */
#include "project/save_queue.h"

#include "core/class_registry.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/window_messages.h"

#include "project/system_settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// Atomic because the save thread reads it while the main window installs or clears it.
std::atomic<TGlobalSaveList*> GlobalList{nullptr};

// A copy of Project made through its own class.
std::unique_ptr<TBaseProject> CopyOf(const TBaseProject& Project)
{
    // CreateInstance makes an object of Project's dynamic class. If that is not a TBaseProject,
    // `made` frees it on return; ownership passes from `made` to result only after the cast
    // succeeds, so the object is freed exactly once either way.
    std::unique_ptr<TPersistent> made = Project.ClassType().CreateInstance();
    auto* copy = dynamic_cast<TBaseProject*>(made.get());
    if (!copy) {
        return nullptr;
    }
    made.release();
    std::unique_ptr<TBaseProject> result(copy);
    result->Assign(&Project);
    return result;
}

bool SavesProject(int SaveType)
{
    // Only types 1 and 3 write a project; type 2 entries carry none and are dropped unsaved.
    return SaveType == 1 || SaveType == 3;
}

bool IsQueuedFor(const TGlobalSaveItem& Item, const TBaseProject& Project)
{
    // When either side has an ID, the IDs alone decide: a project with ID 7 never matches an entry
    // with ID -1, even for the same file. Two ID-less sides match by file name, and an empty name
    // never matches.
    if (Project.FProjectID >= 0 || Item.ProjectID >= 0) {
        return Item.ProjectID == Project.FProjectID;
    }
    return !Item.OriginFile.isEmpty() && Item.OriginFile == Project.GetFullFileName();
}

std::optional<bool> FormatXMLSetting()
{
    // Read on the queueing thread so that the save thread never reads the settings; without
    // installed settings the choice stays unset.
    if (const TSystemSettings* settings = GlobalSystemSettings()) {
        return settings->FormatProjectXML;
    }
    return std::nullopt;
}

} // namespace

// A snapshot of one entry, used outside the lock: the serial finds the entry again, the version
// shows whether it was replaced meanwhile, and Copy is the pass's own project to save.
struct TGlobalSaveList::TTaken {
    quint64 Serial = 0;
    quint64 Version = 0;
    std::unique_ptr<TBaseProject> Copy;
};

TGlobalSaveList::TGlobalSaveList() = default;
TGlobalSaveList::~TGlobalSaveList() = default;

void TGlobalSaveList::QueueProjectSave(const TBaseProject* Project, int SaveType, bool IsImmediate)
{
    if (SaveType == 2) {
        const QMutexLocker lock(&FLock);
        TGlobalSaveItem& item = AddItem();
        item.SaveType = SaveType;
        item.IsImmediate = IsImmediate;
        return;
    }
    if (!SavesProject(SaveType) || !Project) {
        return;
    }
    // The copy and the format choice are made before the lock is taken, so lookups do not wait
    // while a project is copied; a failed copy queues nothing.
    std::unique_ptr<TBaseProject> copy = CopyOf(*Project);
    if (!copy) {
        return;
    }
    const std::optional<bool> formatXML = FormatXMLSetting();
    const QMutexLocker lock(&FLock);
    // An entry holding a handed-over project is passed by, so a new request appends a second entry
    // instead of replacing the project the queue owns.
    const auto found = std::find_if(FItems.begin(), FItems.end(), [&](const auto& Item) {
        return IsQueuedFor(*Item, *Project) && !Item->FreeProject;
    });
    TGlobalSaveItem* item = found != FItems.end() ? found->get() : nullptr;
    if (!item) {
        item = &AddItem();
        item->ProjectID = Project->FProjectID;
        item->OriginFile = Project->GetFullFileName();
        item->SaveType = SaveType;
        item->IsImmediate = IsImmediate;
    }
    // A found entry keeps its first save type and immediacy; only its copy, format choice and
    // version change. The new version tells a pass that is saving the older copy to leave the
    // entry queued.
    item->FormatXML = formatXML;
    item->Project = std::move(copy);
    item->Version = FNextVersion++;
}

TGlobalSaveItem& TGlobalSaveList::AddItem()
{
    FItems.push_back(std::make_unique<TGlobalSaveItem>());
    // Serials start at 1 and only grow, so a number never names two entries of one queue.
    FItems.back()->Serial = FNextSerial++;
    return *FItems.back();
}

int TGlobalSaveList::QueuedSaveCount(const TBaseProject* Project) const
{
    const QMutexLocker lock(&FLock);
    // A nullptr Project counts zero.
    return static_cast<int>(
        std::count_if(FItems.begin(), FItems.end(), [&](const auto& Item) { return Project && IsQueuedFor(*Item, *Project); }));
}

bool TGlobalSaveList::CopyQueuedProject(const QString& FullFileName, TBaseProject& Target) const
{
    const QMutexLocker lock(&FLock);
    for (const auto& item : FItems) {
        // The first match in queue order wins; hidden entries are passed by here but still saved.
        if (item->Project && !item->Hidden && item->Project->GetFullFileName() == FullFileName) {
            Target.Assign(item->Project.get());
            return true;
        }
    }
    return false;
}

bool TGlobalSaveList::FindQueuedProject(const QString& FullFileName) const
{
    const QMutexLocker lock(&FLock);
    return std::any_of(FItems.begin(), FItems.end(), [&](const auto& Item) {
        return Item->Project && !Item->Hidden && Item->Project->GetFullFileName() == FullFileName;
    });
}

bool TGlobalSaveList::ReleaseQueuedProject(const QString& FullFileName)
{
    const QMutexLocker lock(&FLock);
    for (const auto& item : FItems) {
        if (item->Project && !item->Hidden && item->Project->GetFullFileName() == FullFileName) {
            // Hiding only stops later lookups; the entry stays queued and is saved as usual.
            item->Hidden = true;
            return true;
        }
    }
    return false;
}

bool TGlobalSaveList::FreeProjectAfterSave(std::unique_ptr<TBaseProject>& Project)
{
    if (!Project) {
        return false;
    }
    const QMutexLocker lock(&FLock);
    for (const auto& item : FItems) {
        // Only the first entry not yet holding a handed-over project takes it, so one queue never
        // owns two live copies of a project through one handover.
        if (IsQueuedFor(*item, *Project) && !item->FreeProject) {
            // The live project is the newest version; it replaces the copy.
            item->Project = std::move(Project);
            item->FreeProject = true;
            // A new version keeps a pass that is saving the older copy from removing this entry,
            // so the handed-over project is saved too.
            item->Version = FNextVersion++;
            return true;
        }
    }
    return false;
}

bool TGlobalSaveList::TakeNext(std::vector<quint64>& Done, TTaken& Taken)
{
    const QMutexLocker lock(&FLock);
    for (auto it = FItems.begin(); it != FItems.end();) {
        TGlobalSaveItem* item = it->get();
        // Entries done in this pass are passed by their serial, so each is taken at most once per
        // SaveAll, even one that failed and stays; entries queued during the pass get new serials
        // and are taken in it.
        if (std::find(Done.begin(), Done.end(), item->Serial) != Done.end()) {
            ++it;
            continue;
        }
        // Entries without a project, or of a type that does not save, are dropped here without a
        // save.
        if (!item->Project || !SavesProject(item->SaveType)) {
            it = FItems.erase(it);
            continue;
        }
        Done.push_back(item->Serial);
        Taken.Serial = item->Serial;
        Taken.Version = item->Version;
        // The copy is made under the lock because QueueProjectSave or FreeProjectAfterSave may
        // replace the entry's project while the save runs; if the copy cannot be made, Taken.Copy
        // stays empty and SaveAll counts a failure.
        Taken.Copy = CopyOf(*item->Project);
        if (Taken.Copy) {
            // The queued format choice travels with the copy, so saving needs no settings.
            Taken.Copy->FFormatXML = item->FormatXML;
        }
        return true;
    }
    return false;
}

void TGlobalSaveList::Finish(const TTaken& Taken, bool Saved, const QString& Error)
{
    const QMutexLocker lock(&FLock);
    const auto found =
        std::find_if(FItems.begin(), FItems.end(), [&](const auto& Item) { return Item->Serial == Taken.Serial; });
    // No entry with this serial is left, so there is nothing to record or remove.
    if (found == FItems.end()) {
        return;
    }
    // A failure keeps the entry for the next pass with its error. A success removes it only when
    // the version still matches: taken at version 5 but queued again as 9, it stays so the newer
    // project is saved later. Erasing frees its project, a handed-over one included.
    if (!Saved) {
        (*found)->LastError = Error;
    } else if ((*found)->Version == Taken.Version) {
        FItems.erase(found);
    }
}

int TGlobalSaveList::SaveAll()
{
    int failures = 0;
    std::vector<quint64> done;
    TTaken taken;
    // Saving runs outside the queue lock, so windows may queue and look up projects meanwhile;
    // resetting taken after each round frees that round's copy before the next is made.
    while (TakeNext(done, taken)) {
        bool saved = false;
        QString error;
        try {
            saved = taken.Copy && taken.Copy->SaveProject();
            if (!saved) {
                error = taken.Copy ? taken.Copy->ProcessError() : QString();
            }
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        if (!saved) {
            ++failures;
            const QString name = taken.Copy ? taken.Copy->GetFullFileName() : QString();
            ReportErrorText(QStringLiteral("The project %1 could not be saved; it stays queued and is saved "
                                           "again later.")
                                .arg(name),
                            error, teReport);
        }
        Finish(taken, saved, error);
        taken = TTaken();
    }
    return failures;
}

int TGlobalSaveList::Count() const
{
    const QMutexLocker lock(&FLock);
    return static_cast<int>(FItems.size());
}

QStringList TGlobalSaveList::Errors() const
{
    const QMutexLocker lock(&FLock);
    QStringList errors;
    for (const auto& item : FItems) {
        // One text per entry in queue order; empty for an entry that has not failed.
        errors << item->LastError;
    }
    return errors;
}

TGlobalSaveList* GlobalSaveList()
{
    return GlobalList.load();
}

void SetGlobalSaveList(TGlobalSaveList* Value)
{
    // Installing the queue also installs the copier that lets opened projects fill themselves from
    // a queued copy; clearing it removes the copier as well.
    GlobalList.store(Value);
    if (!Value) {
        SetQueuedProjectCopier(nullptr);
        return;
    }
    SetQueuedProjectCopier([Value](const QString& FullFileName, TBaseProject& Target) {
        return Value->CopyQueuedProject(FullFileName, Target);
    });
}

namespace {

// Savers whose run has ended and whose owner has not been told yet. The save
// thread adds its saver and posts the owner's thread a wake-up under this
// lock, and the owner's thread takes the lock first: Qt's event queue orders
// the wake-up too, but inside libQt6Core, where ThreadSanitizer cannot see
// it, so the wake-up itself carries nothing.
std::mutex FinishedLock;
// Holds savers until their owner's thread has run their callbacks; a saver's destructor removes
// itself from this list.
std::vector<TProjectSaver*> FinishedSavers;

} // namespace

void TProjectSaver::TellFinishedRuns()
{
    std::vector<TProjectSaver*> finished;
    {
        const std::lock_guard lock(FinishedLock);
        // stable_partition moves the savers whose context lives on this thread to the end, where
        // they are taken out; the others stay for a call on their own thread.
        QThread* here = QThread::currentThread();
        const auto mine = std::stable_partition(FinishedSavers.begin(), FinishedSavers.end(),
                                                [here](const TProjectSaver* Saver) {
                                                    return Saver->FContext->thread() != here;
                                                });
        finished.assign(mine, FinishedSavers.end());
        FinishedSavers.erase(mine, FinishedSavers.end());
    }
    // The callbacks run after the lock is released, so an FOnFinished that starts a new run, which
    // takes the same lock, does not block on it.
    for (TProjectSaver* saver : finished) {
        if (saver->FOnFinished) {
            saver->FOnFinished();
        }
    }
}

// The context object lives on the constructing thread; that thread is where TellFinishedRuns and
// FOnFinished run.
TProjectSaver::TProjectSaver() : FContext(std::make_unique<QObject>()) {}

TProjectSaver::~TProjectSaver()
{
    // Waiting first ends the thread before this saver is taken off the list, so the thread cannot
    // add it again after the erase.
    Wait();
    const std::lock_guard lock(FinishedLock);
    std::erase(FinishedSavers, this);
}

void TProjectSaver::SaveAll()
{
    // Waiting first keeps one run per saver at a time; reset then frees the finished thread object
    // before the new one takes its place.
    Wait();
    TS.reset(QThread::create([this] {
        if (TGlobalSaveList* list = GlobalSaveList()) {
            list->SaveAll();
        }
        // Adding the saver and posting the call happen under one lock, so TellFinishedRuns on the
        // owner's thread always finds the saver. A call that finds none, its saver taken already
        // by an earlier call, does nothing.
        const std::lock_guard lock(FinishedLock);
        FinishedSavers.push_back(this);
        QMetaObject::invokeMethod(FContext.get(), [] { TellFinishedRuns(); }, Qt::QueuedConnection);
    }));
    TS->start();
}

void TProjectSaver::Wait()
{
    if (!TS) {
        return;
    }
    // The run reports failures to the windows; a main thread blocked in
    // wait() could never take those reports, so it takes its events between
    // short waits until the thread has finished. (No signal of the thread
    // is connected: Qt would build its queued call on the save thread and
    // free it here in an order ThreadSanitizer cannot see.)
    QCoreApplication* app = QCoreApplication::instance();
    // Only the application's main thread takes its events between 10 ms waits; any other thread,
    // or no application, goes straight to the plain wait.
    if (app && QThread::currentThread() == app->thread()) {
        while (!TS->wait(QDeadlineTimer(WaitStepMSecs))) {
            QCoreApplication::processEvents();
        }
    }
    // Returns at once after the loop above, and is the whole wait on other threads.
    TS->wait();
}
