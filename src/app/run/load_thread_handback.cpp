/*
 * Hands a finished load worker's results to the receivers named in its event records, one record
 * after another. EventBackToMain fixes one run status and error text, then sends each record
 * through HandBack to a helper for its kind. Each helper calls the receiver through CallReceiver
 * with a fixed number of arguments. The list fields are cleared after each call that reached a
 * receiver. The data project is reset once the project data or the data script has gone back.
 */
#include "app/run/load_thread.h"

#include "app/run/callback_invoke.h"
#include "app/run/worker_factory.h"
#include "core/string_list.h"
#include "datacompare/data_script.h"
#include "datacompare/dc_engine.h"
#include "load/sqlserver/load.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/schema.h"
#include "project/connection.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"

// The final hand-back: each record's method receives the results of its
// kind. What changes owner is released only once the receiver was called
// with rsOK; everything else the worker keeps and frees at its end.

namespace {

// Logged to THLog once a hand-back begins, after the terminated check.
constexpr int HandBackCheckpoint = 4103;

// The kinds whose call marks the worker as waiting for the main thread.
bool HandBackIsFinal(TEventTypeItem Kind)
{
    // The list kinds (database, server, defaults and schema list) fall to default, so
    // FWaitingForExt stays false while their receivers run.
    switch (Kind) {
    case etiConnect:
    case etiLoadSchema:
    case etiLoadDataSchema:
    case etiComplexDepend:
    case etiLoadProjectData:
    case etiGenDataScript:
        return true;
    default:
        return false;
    }
}

} // namespace

void TLoadThread::EventBackToMain()
{
    // This is set before the terminated check, so a stopped worker is marked as at its end even
    // though it hands nothing back.
    FLoadIsAtAnEnd = true;
    if (Terminated())
        return;
    LogCheckpoint(THLog, HandBackCheckpoint);
    // The text is copied before the walk because FErrorMsg is cleared after each call that reached
    // a receiver; this way every record still gets the original message.
    const QString ErrorText = FErrorMsg;
    // A zero return value means failure and any other value success; the data schema and data
    // script helpers work out their status from ReturnValue themselves.
    const TRunStatus Status = ReturnValue() == 0 ? rsError : rsOK;
    for (const TEventRec& Record : Events) {
        if (Terminated())
            break;
        const bool Final = HandBackIsFinal(Record.EventType);
        if (Final)
            FWaitingForExt = true;
        const TCallOutcome Outcome = HandBack(Record, Status, ErrorText);
        // The flag is cleared after every call, whatever the outcome.
        FWaitingForExt = false;
        // A missing receiver ends the whole walk, while NoMethod (the progress and row kinds) just
        // moves on to the next record.
        if (Outcome == TCallOutcome::NoReceiver)
            break;
        if (Outcome == TCallOutcome::Called) {
            // A second record of the same kind receives empty lists.
            FErrorMsg.clear();
            ServerList.clear();
            DatabaseList.clear();
            Defaults.clear();
        }
    }
}

// The counts given to CallReceiver (3, 6, 8) match the number of argument pointers that each
// lambda passes to InvokeCallback.
TLoadThread::TCallOutcome TLoadThread::HandBack(const TEventRec& Record, TRunStatus Status, const QString& ErrorText)
{
    switch (Record.EventType) {
    case etiConnect:
        return CallReceiver(Record, 3, [&](QObject* Receiver, const QMetaMethod& Method) {
            // The values are copied into locals so that InvokeCallback gets pointers to storage
            // that lives through the call.
            QObject* Form = Applier;
            TConnectStatus Connected = LastConnectStatus;
            QString Msg = ErrorText;
            InvokeCallback(Receiver, Method, {&Form, &Connected, &Msg});
        });
    case etiDBList:
        return HandBackList(Record, DatabaseList);
    case etiServerList:
        return HandBackList(Record, ServerList);
    case etiServerDefaults:
        return HandBackList(Record, Defaults);
    case etiSchemaList:
        return HandBackSchemaList(Record, ErrorText);
    case etiLoadSchema:
        return HandBackLoadSchema(Record, Status, ErrorText);
    case etiLoadDataSchema:
        return HandBackLoadDataSchema(Record, ErrorText);
    case etiComplexDepend:
        // The analysis leaves its lists on the schema it analysed, which
        // went back with the schema load; nothing is left to hand over.
        return HandBackLoadComplete(Record, nullptr, Status, ErrorText, esFatal);
    case etiLoadProjectData:
        return HandBackProjectData(Record, Status, ErrorText);
    case etiGenDataScript:
        return HandBackDataScript(Record);
    default:
        // Progress and rows go back while the work runs.
        return TCallOutcome::NoMethod;
    }
}

TLoadThread::TCallOutcome TLoadThread::HandBackList(const TEventRec& Record, const QString& List)
{
    // The comma text goes as one string, in the order form, text, connect status; etiConnect uses
    // a different order: form, status, message.
    return CallReceiver(Record, 3, [&](QObject* Receiver, const QMetaMethod& Method) {
        QObject* Form = Applier;
        QString Text = List;
        TConnectStatus Connected = LastConnectStatus;
        InvokeCallback(Receiver, Method, {&Form, &Text, &Connected});
    });
}

TLoadThread::TCallOutcome TLoadThread::HandBackSchemaList(const TEventRec& Record, const QString& ErrorText)
{
    // Names is a local, so it is freed on return whatever the outcome; a receiver must copy what
    // it keeps.
    TStringList Names;
    Names.SetCommaText(DatabaseList);
    // The status comes from the last connect, not the run: csOK gives rsOK and anything else gives
    // rsError.
    return HandBackLoadComplete(Record, &Names, LastConnectStatus == csOK ? rsOK : rsError, ErrorText, esNone);
}

TLoadThread::TCallOutcome TLoadThread::HandBackLoadComplete(const TEventRec& Record, TPersistent* Item,
    TRunStatus Status, const QString& ErrorText, TErrorState ErrorState)
{
    // This is the shared six-argument form; Item itself is never released here, so each caller
    // decides on ownership.
    return CallReceiver(Record, 6, [&](QObject* Receiver, const QMetaMethod& Method) {
        int Id = ProjectItemID;
        TPersistent* NewItem = Item;
        TConnectSide OnSide = Side();
        TRunStatus RunStatus = Status;
        QString Msg = ErrorText;
        TErrorState State = ErrorState;
        InvokeCallback(Receiver, Method, {&Id, &NewItem, &OnSide, &RunStatus, &Msg, &State});
    });
}

TLoadThread::TCallOutcome TLoadThread::HandBackLoadSchema(const TEventRec& Record, TRunStatus Status,
    const QString& ErrorText)
{
    // A schema read from a file belongs to FSchema; a null one goes as esFatal.
    if (FConnection && TWorkerFactory::ReadsFile(*FConnection)) {
        TSchema* Read = FSchema.get();
        const TCallOutcome Outcome
            = HandBackLoadComplete(Record, Read, Status, ErrorText, Read ? esNone : esFatal);
        if (Outcome == TCallOutcome::Called && Read && Status == rsOK)
            (void)FSchema.release();
        return Outcome;
    }
    TLoad* Loader = FLoad.get();
    // With no loader, or on failure, the receiver gets no item and esFatal.
    if (!Loader || Status == rsError)
        return HandBackLoadComplete(Record, nullptr, Status, ErrorText, esFatal);
    if (TSchema* Loaded = Loader->Schema()) {
        // The loader's alerts are attached to the schema before it goes back.
        Loaded->SetSchemaAlerts(Loader->SchemaAlerts());
        const TCallOutcome Outcome = HandBackLoadComplete(Record, Loaded, Status, ErrorText, Loader->ErrorState());
        if (Outcome == TCallOutcome::Called && Status == rsOK)
            (void)Loader->TakeSchema().release();
        return Outcome;
    }
    // No schema: the alerts say why; they stay the loader's.
    Loader->SetErrorState(esPassingAlerts);
    return HandBackLoadComplete(Record, Loader->SchemaAlerts(), Status, ErrorText, esPassingAlerts);
}

TLoadThread::TCallOutcome TLoadThread::HandBackLoadDataSchema(const TEventRec& Record, const QString& ErrorText)
{
    // The status is worked out here the same way as in EventBackToMain.
    const TRunStatus Status = ReturnValue() == 0 ? rsError : rsOK;
    TLoad* Loader = FLoad.get();
    if (!Loader || Status == rsError)
        return HandBackLoadComplete(Record, nullptr, Status, ErrorText, esFatal);
    TSchema* Loaded = Loader->Schema();
    // Unlike the schema load, a missing schema here still goes with the loader's own error state,
    // not esPassingAlerts.
    if (Loaded)
        Loaded->SetSchemaAlerts(Loader->SchemaAlerts());
    const TCallOutcome Outcome = HandBackLoadComplete(Record, Loaded, Status, ErrorText, Loader->ErrorState());
    if (Outcome == TCallOutcome::Called && Loaded && Status == rsOK)
        (void)Loader->TakeSchema().release();
    return Outcome;
}

TLoadThread::TCallOutcome TLoadThread::HandBackProjectData(const TEventRec& Record, TRunStatus Status,
    const QString& ErrorText)
{
    std::unique_ptr<TBaseList> Results;
    std::unique_ptr<TDC_Tables> Tables;
    std::unique_ptr<TBaseSchema> TargetSchema;
    // The state stays esFatal unless an engine exists and the run did not fail.
    TErrorState State = esFatal;
    TBaseDCEngine* Engine = FDataCompare.get();
    if (Engine && Status != rsError) {
        // The engine's data alerts are added to the target data schema's alert list only when the
        // project, the schema, the alerts and that list all exist.
        if (FDataProject && FDataProject->TargetDataSchema() && Engine->DataAlerts()) {
            TAlertList* Alerts = FDataProject->TargetDataSchema()->SchemaAlerts();
            if (Alerts)
                Alerts->AddList(Engine->DataAlerts());
        }
        // Results are moved out of the engine into a new list that this function owns.
        Results = std::make_unique<TBaseList>();
        for (std::unique_ptr<TDC_Result>& Result : Engine->TakeDataResults())
            Results->Add(std::move(Result));
        if (FDataProject) {
            // The tables and the target schema leave the project before the call; if they are not
            // released below, these locals free them on return, and they do not go back to the
            // project.
            Tables = FDataProject->ReleaseMappedTables();
            TargetSchema = FDataProject->ReleaseTargetSchema();
        }
        State = esNone;
    }
    const TCallOutcome Outcome = CallReceiver(Record, 8, [&](QObject* Receiver, const QMetaMethod& Method) {
        int Id = ProjectItemID;
        TPersistent* NewItem = Results.get();
        TPersistent* TableMap = Tables.get();
        TPersistent* NewSchema = TargetSchema.get();
        TConnectSide OnSide = Side();
        TRunStatus RunStatus = Status;
        QString Msg = ErrorText;
        TErrorState ErrorState = State;
        InvokeCallback(Receiver, Method, {&Id, &NewItem, &TableMap, &NewSchema, &OnSide, &RunStatus, &Msg, &ErrorState});
    });
    // All three are released together, only when the receiver was called and the run succeeded.
    if (Outcome == TCallOutcome::Called && Status == rsOK) {
        (void)Results.release();
        (void)Tables.release();
        (void)TargetSchema.release();
    }
    // The project is reset whatever the outcome.
    FDataProject.reset();
    return Outcome;
}

TLoadThread::TCallOutcome TLoadThread::HandBackDataScript(const TEventRec& Record)
{
    // Success needs a nonzero return value, a script and an empty script error; for example, a
    // return value of 1 with a script error still gives rsError.
    TRunStatus Status = ReturnValue() != 0 && FDataScript && FDataScript->ErrorMsg.isEmpty() ? rsOK : rsError;
    TCallOutcome Outcome;
    if (Status == rsOK) {
        // On success the project notes (or null) go as the item, and the script file name goes in
        // the message slot.
        Outcome = HandBackLoadComplete(
            Record, FDataProject ? FDataProject->Notes() : nullptr, rsOK, FDataScript->ScriptFilename, esNone);
    } else {
        // The script's own error comes first; FErrorMsg may already be empty if an earlier
        // record's call cleared it.
        const QString Msg = FDataScript && !FDataScript->ErrorMsg.isEmpty() ? FDataScript->ErrorMsg : FErrorMsg;
        Outcome = HandBackLoadComplete(Record, nullptr, rsError, Msg, esFatal);
    }
    if (FDataScript)
        FDataScript->Project = nullptr;
    FDataProject.reset();
    return Outcome;
}
