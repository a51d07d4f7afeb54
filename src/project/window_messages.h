#pragma once

#include "sqltext/model_enums.h"

#include <QEvent>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <optional>

class QObject;
class TPersistent;

// Windows, the tab manager and the run control talk through numbered
// messages. A message travels as a TWindowMessageEvent whose event type is
// the message number; the windows handle the numbers they know in event().

// The numbers in use, from the first one (11024) upward. The first
// parameter is WParam, the second LParam; "item" is a project list item's
// identifier.
enum : quint32 {
    // A drop-down pop-up's own, which it sends to itself: repaint it; close
    // it (first: something was chosen, second: focus the opening control).
    WM_DROP_REPAINT = 1911,
    WM_DROP_CLOSE = 1912,
    WM_FIRST_MESSAGE = 11024,
    // Lay the receiving project editor or connection panel out again.
    WM_RELAYOUT = 11024,
    // Second the item (1 from the project scanner); first 1: no tree refresh.
    WM_PROJECT_SAVED = 11026,
    WM_RUN_PROJECT = 11028,
    WM_SAVE_PROJECT_LIST = 11030,
    // Second the item: its project editor selects its Map & Filter tab.
    WM_SHOW_MAP_TAB = 11032,
    WM_PROJECT_STATUS = 11033,
    // First 0 save, 1 settings taken from a new project folder's file, 2
    // project folder changed, 99 save only the project list.
    WM_SAVE_SYSTEM_SETTINGS = 11034,
    WM_APP_STARTUP = 11035,
    WM_OPEN_SCRIPT_TAB = 11036,
    WM_TAB_SELECTED = 11037,
    WM_LIST_SETTINGS_CHANGED = 11038,
    WM_REFRESH_REQUEST = 11039,
    // First the report kind, second the item.
    WM_OPEN_REPORT_TAB = 11040,
    WM_RUN_FAILED = 11042,
    // First 0 all tabs of the item, 1, 2 or 4 its running tabs, 3 the
    // current tab; second the item.
    WM_CLOSE_PROJECT_TABS = 11043,
    // The new-database dialog's script is to be shown; second the item.
    WM_OPEN_NEW_DB_TAB = 11044,
    // The item's create-database run ended: first the error text (0 for
    // success), second the item.
    WM_CREATE_DB_DONE = 11045,
    WM_EDIT_PROJECT = 11046,
    WM_CREATE_DB_STARTED = 11047,
    // The feedback window's unsent entries are to be posted.
    WM_SEND_FEEDBACK = 11048,
    WM_OPEN_HELP_TAB = 11049,
    WM_CHECK_PROJECT_NAME = 11055,
    // A connection test of the item ended: first 1 for the target side, 0
    // for the source; second the item.
    WM_TEST_CONNECT_DONE = 11056,
    // First's low byte the sync-on-completion choice, second the item.
    WM_OPEN_DATA_SCRIPT_TAB = 11057,
    // First the export kind: the data compare tab exports the focused pair.
    WM_EXPORT_DATA = 11058,
    // Sent by the script tab as it closes; second the item.
    WM_SCRIPT_TAB_CLOSED = 11059,
    // A connection frame of the item changed its details; second the item.
    WM_CONNECT_DETAILS_CHANGED = 11060,
    WM_SHOW_ALERTS = 11062,
    // Second the item: stop its running script (the script tab ends it).
    WM_STOP_SCRIPT = 11064,
    // A script or query run of the item (second) started or ended.
    WM_SCRIPT_STATE_CHANGED = 11065,
    // A script run ended: first the number of failed statements, second the
    // item.
    WM_SCRIPT_DONE = 11066,
    WM_HANDLE_ERROR = 11073,
    // The project editor selected its Map & Filter tab: the container shows
    // its pages.
    WM_MAP_TAB_SELECTED = 11074,
    WM_NEXT_ON_COMPLETION = 11075,
    // First negative: the item's tab of that tab kind (-99 its own kind).
    WM_JUMP_TO_TAB = 11078,
    // The on-completion steps a view performs: first a variant, second the
    // item; the view posts WM_NEXT_ON_COMPLETION when done.
    WM_PRINT_SCHEMA_TREE = 11079,
    WM_PRINT_COMPARE_DETAILS = 11080,
    WM_PRINT_EXEC_SUMMARY = 11081,
    WM_PRINT_DATA_REPORT = 11082,
    WM_SAVE_VIEW_SNAPSHOT = 11083,
    WM_SAVE_SNAPSHOT = 11084,
    WM_SAVE_SNAPSHOT_QUIET = 11085,
    WM_ON_COMPLETION_DONE = 11089,
    WM_START_PROJECT_MANAGER = 11094,
    WM_CLEAR_ERROR_TAB = 11096,
    WM_BULK_EXPORT_ON_COMPLETION = 11098,
    WM_SWITCH_ACTIVE_PROJECT = 11100,
    WM_SHOW_NEW_DATABASE = 11101,
    // Posted by the row view to itself: show its value zoom dialog.
    WM_SHOW_ZOOM = 11102,
    // Second a pointer to an object kind's singular display name.
    WM_FOCUS_OBJECT_TYPE = 11103,
    WM_COPY_SCRIPT = 11104,
    // Posted to the project manager when its background saver has ended.
    WM_SAVER_FINISHED = 11105,
    // First the tab kind, second the item.
    WM_PROJECT_TAB_CLOSED = 11106,
    // First the item, second the TEmail, freed by the sender after the send.
    WM_SEND_EMAIL = 11107,
    WM_TOGGLE_FILTER_PANEL = 11108,
    WM_TOGGLE_DISPLAY_PANEL = 11109,
    WM_EDIT_FORM_CHANGED = 11110,
    // A step text for the item's view: a TTextMessageEvent, whose second
    // parameter points to the text, so the first names the item.
    WM_RUNNING_SCRIPT = 11111,
    // The item's report tab closed with Auto Delete.
    WM_PRINT_FILE_CLOSED = 11112,
    WM_REPORT_THREAD_DONE = 11113,
    // The services' own messages, from 12024 upward. The dimmer's and the
    // dialog's are sent to the dimmer or the dialog itself, never broadcast.
    WM_DIMMER_CLOSE = 12024,
    WM_DIMMER_RESIZED = 12025,
    // The installer's net access test ended: first 1 when the site answered.
    WM_NET_TEST_RESULT = 12049,
    // First the web request kind, negated on failure; second the reply text.
    WM_WEB_RETURNED = 12050,
    WM_EMAIL_DONE = 12052,
    WM_DIALOG_DONE = 12053,
    // Posted to the main window on every tab switch; second 1 for browser tabs.
    WM_TAB_APP_CHANGED = 12054,
    WM_GROUP_SORT_CHANGED = 12057,
    // The main window was resized: dimmed dialogs capture their background
    // again.
    WM_MAIN_RESIZED = 31025,
    // Posted by the schema compare tab to itself when its filter changed.
    WM_APPLY_COMPARE_FILTER = 35072,
};

// A message and its answer. The parameters are pointer-sized, so a message
// may carry a pointer to a block that its receiver then owns.
struct TMessage {
    quint32 Msg = 0;
    qintptr WParam = 0;
    qintptr LParam = 0;
    qintptr Result = 0;
};

TMessage MakeMessage(quint32 Msg, qintptr WParam, qintptr LParam);

// The event that carries a message to a window. A receiver that answers a
// sent message sets Message.Result.
class TWindowMessageEvent : public QEvent {
public:
    explicit TWindowMessageEvent(const TMessage& AMessage);
    TMessage Message;
};

// A message whose LParam points to a text that the event itself owns, so
// that the text is freed with the event also when no window takes it. The
// receiver reads the text while it handles the message.
class TTextMessageEvent : public TWindowMessageEvent {
public:
    TTextMessageEvent(quint32 Msg, qintptr WParam, const QString& AText);

    const QString Text;
};

// Set by the main window as it closes, for the whole program: while set,
// messages reach no window, workers stop posting and long loops stop.
extern std::atomic<bool> AppClosing;
extern std::atomic<bool> AppCloseRequested;

// Delivers messages to the windows. The window library installs one at
// start-up; without one (the command line, tests) messages reach nobody.
class TWindowMessageRouter {
public:
    virtual ~TWindowMessageRouter() = default;
    // Every live window in turn; answers the number of windows.
    virtual int Broadcast(TMessage& Message, bool Post) = 0;
    virtual void SendToProjectManager(TMessage& Message) = 0;
    virtual void PostToProjectManager(const TMessage& Message) = 0;
    virtual void PostToMainForm(const TMessage& Message) = 0;
    // Posts a TTextMessageEvent to every live window, each event owning its
    // own copy of Text. Without windows (tests, the command line) the text
    // goes out as a sent Broadcast whose LParam points to it for the call.
    virtual int BroadcastText(quint32 Msg, qintptr WParam, const QString& Text);
};

// Installs Router (not owned; nullptr removes it). Installed on the main
// thread before any worker starts.
void SetWindowMessageRouter(TWindowMessageRouter* Router);

int BroadcastMessage(TMessage& Message, bool Post);
int PostToAllForms(const TMessage& Message);
// A text message for every window (TWindowMessageRouter::BroadcastText).
int PostTextToAllForms(quint32 Msg, qintptr WParam, const QString& Text);
void SendToProjectManager(TMessage& Message);
void PostToProjectManager(const TMessage& Message);
void PostToMainForm(const TMessage& Message);

// The run control's vocabulary.
enum TEventTypeItem {
    etiConnect,
    etiDBList,
    etiServerList,
    etiSchemaList,
    etiLoadSchema,
    etiRunProject,
    etiLoadData,
    etiLoadProjectData,
    etiLoadMessage,
    etiLoadDataMsg,
    etiComplexDepend,
    etiServerDefaults,
    etiLoadDataSchema,
    etiGenDataScript,
};

enum TCUAction {
    taTestConnect,
    taLoadDatabases,
    taLoadServers,
    taLoadSchemaNames,
    taSchemaRunProject,
    taDataRunProject,
    taLoadSchema,
    taLoadData,
    taStopData,
    taComplexDepend,
    taServerDefaults,
    taLoadDataSchema,
    taGenDataScript,
    taFreeObject,
    taListObjects,
};

enum TConnectStatus { csOK, csError, csNotSupported, csUnknown };
enum TRunStatus { rsOK, rsError, rsNotSupported, rsUnknown, rsConnecting, rsProgress, rsConnectDone, rsCancel };
enum TConnectSide { csiSource, csiTarget };

// A callback a worker makes: the kind of event and the name of the
// receiver's method, looked up by name when the worker reports.
struct TEventRec {
    TEventTypeItem EventType = etiConnect;
    QString EventName;
};

TEventRec MakeEventRec(TEventTypeItem EventType, const QString& EventName);

// The signatures of the receivers' methods named in a TEventRec, by kind.
using TConnectEvent = std::function<void(QObject* CallForm, TConnectStatus Status, const QString& Msg)>;
using TDBEvent = std::function<void(QObject* CallForm, const QString& DBList, TConnectStatus Status)>;
using TLoadComplete = std::function<void(int ProjectItemID, TPersistent* NewItem, TConnectSide Side,
                                         TRunStatus Status, const QString& Msg, TErrorState ErrorState)>;
using TDataLoadComplete = std::function<void(int ProjectItemID, TPersistent* NewItem, TPersistent* TableMap,
                                             TPersistent* NewSchema, TConnectSide Side, TRunStatus Status,
                                             const QString& Msg, TErrorState ErrorState)>;
using TLoadMessage = std::function<void(int ProjectItemID, TConnectSide Side, TRunStatus Status, const QString& Msg,
                                        int CurPos, int Total)>;
using TLoadMessageEvent = std::function<void(const QString& Msg, int CurRec, int TotalRec, TRunStatus Status)>;
using TZarvoDataEvent =
    std::function<void(void* Data, const QString& ErrorMsg, TDataStatus& Status, int RowsProcessed)>;
using TLoadDataMsgEvent = std::function<void(QString& Msg, int CurRec, int TotalRec, TDataStatus& Status,
                                             int RowsProcessed, int ProjectItemID)>;

// Error reports for the main window. Each report is queued with its own
// copies of the texts (the exception is gone by the time the main window
// reads it) and announced by one WM_HANDLE_ERROR; the main window takes the
// reports one by one, so reports from several threads never overwrite each
// other.
enum TErrorMode { teReport, teNoReport, teHidden };

struct TErrorRec {
    QString EMsg;
    QString ExceptionClass;    // empty when no exception was given
    QString ExceptionMessage;
    TErrorMode Mode = teReport;
    bool Silent = false;       // passed on in the background, not shown
};

// Queues a report and posts WM_HANDLE_ERROR to the main window.
void ReportError(const QString& Text, const std::exception* E, TErrorMode Mode);
void ReportErrorSilent(const QString& Text, const std::exception* E, TErrorMode Mode);
// Text, or Text, two line breaks and Detail when Detail is not empty.
void ReportErrorText(const QString& Text, const QString& Detail, TErrorMode Mode);
void ReportException(const QString& Text, const std::exception& E);

// The oldest report not yet taken, removed from the queue; nothing when the
// queue is empty. Safe from any thread.
std::optional<TErrorRec> TakeErrorRec();
int PendingErrorRecCount();
// Drops every report not yet taken, as the application closes.
void DiscardErrorRecs();

// The connection values given on the command line, and whether the command
// line asked for an unattended run.
struct TCLI_Data {
    QString SrcServer;
    QString TgtServer;
    QString SrcUser;
    QString TgtUser;
    QString SrcPass;
    QString TgtPass;
    QString SrcDB;
    QString TgtDB;
};

TCLI_Data& CLIData();
bool CLIRun();
void SetCLIRun(bool Value);

// The objects an unattended run has started; meaningful, and changed, only
// while the command-line run flag is on. Main thread only.
void AddAutoRunItem(const void* Item);
bool IsAutoRunItem(const void* Item);
void RemoveAutoRunItem(const void* Item);
// Forgets every started object, as a new run of the program begins.
void ClearAutoRunItems();
