/*
 * Handles the worker's callbacks for a schema load or schema compare run. LoadSchemaProcess takes
 * each side's result, while LoadMessage and LoadScriptMessage carry progress text. Every callback
 * first finds the item by ID and returns if the application is closing or the item is gone. A side
 * that loads hands its schema to StoreLoadedSchema, and once a compare project holds both schemas,
 * CompareRunSchemas runs and ShowRunResult follows. A failure goes through SchemaSideFailed,
 * SchemaSideUndefined or SchemaRunLost, each of which clears Running, kills a tab, sets CancelRun
 * and tells the forms.
 */
#include "app/tab_manager.h"

#include "app/run/control_unit.h"
#include "core/date_time.h"
#include "core/persistent.h"
#include "model/alert_list.h"
#include "model/schema.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/window_messages.h"

#include <QCoreApplication>

#include <array>

// The schema run's callbacks: each side's schema joins the item's run
// project, and the second one starts the comparison.

namespace {

// Alert text used when neither the alert list nor the worker gave any message.
const QString SchemaCbNoMessage =
    QStringLiteral("There was a critical error however for some unknown reason no message is available.");

// Posts the item's status change to the forms, with the item's ID as the message's last parameter.
void SchemaCbPostStatus(const TProjectListItem& Item)
{
    PostToAllForms(MakeMessage(WM_PROJECT_STATUS, 0, Item.ID));
}

// Posts the run failure for the item, then asks the forms to clear the error tab.
void SchemaCbPostFailed(const TProjectListItem& Item)
{
    PostToAllForms(MakeMessage(WM_RUN_FAILED, 0, Item.ID));
    PostToAllForms(MakeMessage(WM_CLEAR_ERROR_TAB, 0, 0));
}

// True once the program's own flag is set or Qt is shutting down; the callbacks then touch no
// item.
bool SchemaCbClosing()
{
    return AppClosing.load() || QCoreApplication::closingDown();
}

// The servers' own words for a refused login: SQL Server, MySQL, Oracle.
bool SchemaCbIsLoginFailure(const QString& Text)
{
    // Matched as case-insensitive substrings anywhere in the text, so "ERROR: ora-01017 ..."
    // counts as a refused login.
    static const std::array<QString, 3> refusals = {QStringLiteral("Login failed for user"),
                                                    QStringLiteral("Access denied for user"),
                                                    QStringLiteral("ORA-01017")};
    for (const QString& refusal : refusals) {
        if (Text.contains(refusal, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// Why a side failed: the last alert the load left, else the worker's text.
QString SchemaCbFailureText(const TPersistent* NewItem, TErrorState ErrorState, const QString& Msg)
{
    // With esPassingAlerts the item itself is the alert list; otherwise a schema's own alerts are
    // read. Any other type leaves alerts null, and the worker's text is used.
    const TAlertList* alerts = nullptr;
    if (ErrorState == esPassingAlerts) {
        alerts = dynamic_cast<const TAlertList*>(NewItem);
    } else if (const auto* schema = dynamic_cast<const TSchema*>(NewItem)) {
        alerts = schema->SchemaAlerts();
    }
    // Only the last alert counts, and only if its text is non-empty: three alerts whose last is
    // blank give Msg instead.
    if (alerts && alerts->Count() > 0 && !alerts->Items(alerts->Count() - 1)->Msg.isEmpty()) {
        return alerts->Items(alerts->Count() - 1)->Msg;
    }
    return Msg.isEmpty() ? SchemaCbNoMessage : Msg;
}

void SchemaCbMarkCompareFailed(TBaseProject* Project)
{
    // A null project or one without a completion object has nothing to mark.
    if (TOnCompletion* onCompletion = Project ? Project->OnCompletion() : nullptr) {
        onCompletion->FLastCompFail = true;
    }
}

} // namespace

void TTabManager::LoadSchemaProcess(int ProjectItemID, TPersistent* NewItem, TConnectSide Side, TRunStatus Status,
                                    const QString& Msg, TErrorState ErrorState)
{
    // What arrives with rsOK is this manager's to keep or free; an alert
    // list stays the worker's.
    std::unique_ptr<TPersistent> owned(Status == rsOK && ErrorState != esPassingAlerts ? NewItem : nullptr);
    try {
        TProjectListItem* item = ItemByID(ProjectItemID);
        // An item that stopped running, such as one whose other side already failed, gets no more
        // handling, and owned still frees what came with this call.
        if (SchemaCbClosing() || !item || !item->Running) {
            return;
        }
        // The alert is set to the worker's text first; SchemaRunLost then replaces it with its
        // own.
        if (!item->RunProject()) {
            item->SetAlertMsg(Msg);
            SchemaRunLost(*item);
            return;
        }
        // Nothing is owned here, since the status is not rsOK; the item only shows that it is
        // connecting.
        if (Status == rsConnecting) {
            item->ItemStatus = psNone;
            item->Connecting = true;
            SchemaCbPostStatus(*item);
            return;
        }
        item->Connecting = false;
        if (Status != rsOK) {
            SchemaSideFailed(*item, Side, SchemaCbFailureText(NewItem, ErrorState, Msg));
            return;
        }
        // A compare run stays running after one side; a plain view run ends here and its tab
        // becomes the schema view.
        const bool compareRun = item->RunProject()->GetIsCompareProject();
        if (compareRun) {
            item->ItemStatus = psLoadDone;
            item->UpdateMsg = Side == csiTarget ? QStringLiteral("Target Load Complete")
                                                : QStringLiteral("Source Load Complete");
        } else {
            item->LastRun = DateTimeNow();
            item->Running = false;
            ChangeTabState(item, false, ttSchemaView);
        }
        SchemaCbPostStatus(*item);
        // The cast shares owned's pointer without taking it: if it is not a schema, schema is null
        // and owned frees the object on return; if it is, owned lets go below so it is not freed
        // twice.
        std::unique_ptr<TSchema> schema(dynamic_cast<TSchema*>(owned.get()));
        if (!schema) {
            SchemaSideUndefined(*item, Side);
            return;
        }
        (void)owned.release();
        StoreLoadedSchema(*item, Side, std::move(schema));
        // A run that is not a compare, or a project that is not a compare project, shows its
        // result after the one side.
        auto* compare = dynamic_cast<TSchemaCompareProject*>(item->RunProject());
        if (!compareRun || !compare) {
            ShowRunResult(item);
            item->RunStyle = rsNormal;
            return;
        }
        // The first of the two sides to arrive returns here.
        if (!compare->SourceSchema() || !compare->TargetSchema()) {
            // The other side's call goes on.
            return;
        }
        // A comparison that fails shows no result.
        if (!CompareRunSchemas(*item, *compare)) {
            item->RunStyle = rsNormal;
            return;
        }
        ShowRunResult(item);
        item->RunStyle = rsNormal;
    } catch (const std::exception& error) {
        // The exception is reported and not rethrown; owned still frees the object.
        ReportError(QStringLiteral("Load Schema Process"), &error, teReport);
    }
}

// Used when the item has no run project: the run ends, the compare tab is killed and the schema
// tab is marked to close.
void TTabManager::SchemaRunLost(TProjectListItem& Item)
{
    Item.SetAlertMsg(QStringLiteral("Run Project has been lost in transit.|Sorry, this is likely an application error"));
    Item.Running = false;
    Item.LastRun = DateTimeNow();
    CancelRun = true;
    Item.CloseSchemaTab = true;
    SchemaCbPostStatus(Item);
    KillTab(&Item, ttSchemaCompare);
    PostToAllForms(MakeMessage(WM_CLEAR_ERROR_TAB, 0, 0));
}

// A side that failed ends the run: the other side's later call finds the
// item no longer running.
void TTabManager::SchemaSideFailed(TProjectListItem& Item, TConnectSide Side, const QString& Text)
{
    // Any existing alert is kept and the new one joined on, so "A" becomes "A + In Target: Login
    // failed for user ...".
    Item.ItemStatus = psLoadFailed;
    Item.Running = false;
    Item.LastRun = DateTimeNow();
    SchemaCbMarkCompareFailed(Item.RunProject());
    QString alert = Item.AlertMsg;
    if (!alert.isEmpty()) {
        alert += QStringLiteral(" + ");
    }
    alert += (Side == csiTarget ? QStringLiteral("In Target: ") : QStringLiteral("In Source: ")) + Text.trimmed();
    Item.SetAlertMsg(alert);
    // The next run asks for the password again.
    if (SchemaCbIsLoginFailure(Text)) {
        (Side == csiTarget ? Item.TargetPassword : Item.SourcePassword).clear();
    }
    Item.CloseSchemaTab = true;
    // The tab killed is the one for the item's own tab type.
    KillTab(&Item, Item.TabType());
    CancelRun = true;
    SchemaCbPostFailed(Item);
}

// A side that answered success without a schema has failed all the same.
void TTabManager::SchemaSideUndefined(TProjectListItem& Item, TConnectSide Side)
{
    // Ends the run exactly as SchemaSideFailed does, with a fixed alert that names the side.
    Item.ItemStatus = psLoadFailed;
    Item.Running = false;
    Item.LastRun = DateTimeNow();
    SchemaCbMarkCompareFailed(Item.RunProject());
    Item.SetAlertMsg(Side == csiTarget ? QStringLiteral("Target Load failed - schema not defined")
                                       : QStringLiteral("Source Load failed - schema not defined"));
    Item.CloseSchemaTab = true;
    KillTab(&Item, Item.TabType());
    CancelRun = true;
    SchemaCbPostFailed(Item);
}

void TTabManager::StoreLoadedSchema(TProjectListItem& Item, TConnectSide Side, std::unique_ptr<TSchema> Schema)
{
    // A source schema goes to any project; a target schema is kept only by a compare project.
    TBaseProject* project = Item.RunProject();
    if (Side == csiSource) {
        project->SetSourceSchema(Schema.release(), false);
    } else if (auto* compare = dynamic_cast<TSchemaCompareProject*>(project)) {
        compare->SetTargetSchema(Schema.release(), false);
    }
    // A target schema of a project that compares nothing is freed here.
}

// An rsError marks the item failed but does not end the run; every status, handled or not, is
// still posted.
void TTabManager::LoadMessage(int ProjectItemID, TConnectSide /*Side*/, TRunStatus Status, const QString& Msg,
                              int /*CurPos*/, int /*Total*/)
{
    try {
        TProjectListItem* item = ItemByID(ProjectItemID);
        if (SchemaCbClosing() || !item) {
            return;
        }
        switch (Status) {
        case rsError:
            item->ItemStatus = psLoadFailed;
            item->SetAlertMsg(Msg);
            break;
        case rsConnecting:
            item->UpdateMsg = Msg;
            item->Connecting = true;
            break;
        case rsProgress: item->UpdateMsg = Msg; break;
        case rsConnectDone:
            item->Connecting = false;
            item->UpdateMsg = Msg;
            break;
        default: break;
        }
        SchemaCbPostStatus(*item);
    } catch (const std::exception&) {
        // A progress text that cannot be shown must not stop the load.
    }
}

// Only rsProgress changes the text; the status is posted for every call.
void TTabManager::LoadScriptMessage(int ProjectItemID, TConnectSide /*Side*/, TRunStatus Status, const QString& Msg,
                                    int /*CurPos*/, int /*Total*/)
{
    try {
        TProjectListItem* item = ItemByID(ProjectItemID);
        if (SchemaCbClosing() || !item) {
            return;
        }
        if (Status == rsProgress) {
            item->UpdateMsg = Msg;
        }
        SchemaCbPostStatus(*item);
    } catch (const std::exception&) {
        // As above: the script goes on without its progress text.
    }
}
