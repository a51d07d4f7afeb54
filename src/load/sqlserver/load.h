#pragma once

#include "core/run_control.h"
#include "load/db/tick_clock.h"
#include "project/window_messages.h"
#include "sqltext/cvt_type.h"
#include "sqltext/model_enums.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <memory>
#include <optional>

class DbField;
class TAlertList;
class TBaseConnection;
class TBasePhysicalConnect;
class TMapList;
class TMapName;
class TMapParser;
class TOptions;
class TSchema;

// A value as a catalog reader hands it to the null checks: a server NULL,
// a value, or nothing assigned at all. NULL and unassigned are told apart:
// only NULL falls back to a default.
class TLoadValue {
public:
    // Unassigned.
    TLoadValue() = default;
    // An invalid QVariant is unassigned, a null one of a type NULL.
    TLoadValue(QVariant Value)
        : FKind(!Value.isValid() ? TKind::Unassigned : Value.isNull() ? TKind::Null : TKind::Value)
        , FValue(std::move(Value))
    {
    }
    static TLoadValue Null() { return TLoadValue(TKind::Null); }
    // The current value of a result column: NULL when the server sent NULL.
    static TLoadValue FromField(const DbField& Field);

    bool IsNull() const { return FKind == TKind::Null; }
    bool IsUnassigned() const { return FKind == TKind::Unassigned; }
    // The value; an invalid QVariant when NULL or unassigned.
    QVariant Value() const { return FKind == TKind::Value ? FValue : QVariant(); }

private:
    enum class TKind { Unassigned, Null, Value };
    explicit TLoadValue(TKind Kind)
        : FKind(Kind)
    {
    }

    TKind FKind = TKind::Unassigned;
    QVariant FValue;
};

// The catalog loader every server's loader derives from. It loads nothing
// itself: it holds what every loader shares (the schema being built, the
// alerts, the error text, the stop request, the name maps) and the services
// the per-kind readers use: alerts, null checks with defaults, the
// throttled progress report that also answers the stop request, and the
// rewriting of definitions through the name map.
//
// A loader runs on one worker thread; only StopLoad is set from another.
class TLoad {
public:
    // APhysicalConnect is kept, not owned; it may be nullptr.
    explicit TLoad(TBasePhysicalConnect* APhysicalConnect);
    virtual ~TLoad();
    TLoad(const TLoad&) = delete;
    TLoad& operator=(const TLoad&) = delete;

    TBasePhysicalConnect* PhysicalConnect() const { return FPhysicalConnect; }

    // The schema being built. The loader frees a schema it still holds when
    // it is destroyed (a failed load); a finished one is taken over with
    // TakeSchema.
    TSchema* Schema() const { return FSchema.get(); }
    void SetSchema(std::unique_ptr<TSchema> Value);
    // Hands the schema over and marks it released; nullptr when there is
    // none.
    std::unique_ptr<TSchema> TakeSchema();
    bool SchemaReleased() const { return FSchemaReleased; }

    const QString& ErrorMsg() const { return FErrorMsg; }
    // HasError follows the text: set for a text, cleared for none.
    void SetErrorMsg(const QString& Value);
    bool HasError() const { return FHasError; }
    void SetHasError(bool Value) { FHasError = Value; }
    TErrorState ErrorState() const { return FErrorState; }
    void SetErrorState(TErrorState Value) { FErrorState = Value; }
    const QString& OpenConnection_Results() const { return FOpenConnection_Results; }
    virtual void SetOpenConnection_Results(const QString& Value);
    bool IsSupported() const { return GetIsSupported(); }

    TAlertList* SchemaAlerts() const { return FSchemaAlerts.get(); }

    TOptions* LoadOptions() const { return FLoadOptions; }
    void SetLoadOptions(TOptions* Value) { FLoadOptions = Value; }

    // Set by the controlling thread to stop the load; every step reads it.
    bool StopLoad() const { return FStopLoad.load(std::memory_order_relaxed); }
    void SetStopLoad(bool Value) { FStopLoad.store(Value, std::memory_order_relaxed); }

    TMapList* MapList() const { return FMapList; }
    // Keeps the list (not owned) and, for an active list, builds MapNames
    // from it, replacing the ones built before; any other list leaves none.
    void SetMapList(TMapList* Value);
    const TMapName* MapNames() const { return FMapNames.get(); }
    bool MapActive() const;

    const TLoadMessageEvent& OnProcess() const { return FOnProcess; }
    void SetOnProcess(TLoadMessageEvent Value) { FOnProcess = std::move(Value); }
    bool IsTarget() const { return FIsTarget; }
    void SetIsTarget(bool Value) { FIsTarget = Value; }

    // Lower-case names of the database's schemas, for the name mapping.
    QStringList& SchemaList() { return FSchemaList; }
    const QStringList& SchemaList() const { return FSchemaList; }

    // The clock of the progress throttle (the system's unless set; not owned).
    void SetClock(TickClock* Value) { FClock = Value ? Value : &DefaultTickClock(); }
    TickClock& Clock() const { return *FClock; }
    // When the last progress event went out; none before the first.
    std::optional<qint64> EventMsgTime() const { return FEventMsgTime; }

    virtual bool OpenConnection(TBaseConnection* Connect);
    virtual bool CloseConnection();
    virtual bool LoadSchema();
    virtual bool LoadDataSchema();
    virtual bool FillSchemaDefs(TSchema* ASchema, TOptions* ALoadOptions, TMapList* AMapList);
    // Reports progress to OnProcess, at most once per 300 ms when Total is
    // above 1, else once per 20 ms; answers whether the load is to stop.
    virtual bool CancelProcess(const QString& Msg, int Count, int Total);

    // Adds "Within:<ObjectName> - <Msg>" to the alerts, duplicates kept.
    void AddAlert(const QString& Msg, TErrorState ErrorState, const QString& ObjectName);
    // Value, or Default when Value is NULL; a NULL also raises an alert
    // (object name "Value Assign") for esFatal, esBad and esWarning. The
    // result keeps the default's type: a caller reading text from an integer
    // default gets its digits.
    QVariant NullCheck(const TLoadValue& Value, const QVariant& Default, TErrorState ErrorState,
                       const QString& ErrorMsg);
    // A column's value, or Default when it is NULL or cannot be read; never
    // an alert.
    QVariant NullCheck(const DbField& Value, const QVariant& Default, TErrorState ErrorState,
                       const QString& ErrorMsg);
    // Value as a 64-bit integer read from its text; Default for NULL (with
    // the alert of NullCheck but no object name) or a text that is no number.
    qint64 NullCheck64(const TLoadValue& Value, qint64 Default, TErrorState ErrorState, const QString& ErrorMsg);

    // Def with its owner qualifiers mapped through the name map; empty when
    // the map is inactive and IgnoreOwner is not set.
    QString MapDef(const QString& Def, TCvtType DefType, bool UseQuoteDelims, bool IgnoreOwner, bool IgnoreAll,
                   const QString& ExpectedOwner, const QString& ExpectedName);
    // Def with NewName as the object name of its CREATE header.
    QString FixDefName(const QString& Def, const QString& OrgOwner, const QString& NewName);
    // One source-to-target pair per item of Value; empty for none.
    static std::unique_ptr<TMapName> CreateMapNames(const TMapList* Value);

    // This loader's own checkpoints, kept without a lock on its worker's
    // thread; it starts as a copy of its worker's list.
    TTraceLog THLog;

protected:
    virtual bool GetIsSupported() const { return false; }
    TMapParser& MapParser() const { return *FMapParser; }

private:
    TBasePhysicalConnect* FPhysicalConnect;
    QString FErrorMsg;
    bool FHasError = false;
    QString FOpenConnection_Results;
    std::unique_ptr<TSchema> FSchema;
    std::unique_ptr<TAlertList> FSchemaAlerts;
    bool FSchemaReleased = false;
    TOptions* FLoadOptions = nullptr;
    std::atomic<bool> FStopLoad{false};
    TMapList* FMapList = nullptr;
    TErrorState FErrorState = esNone;
    TLoadMessageEvent FOnProcess;
    std::optional<qint64> FEventMsgTime;
    QStringList FSchemaList;
    std::unique_ptr<TMapName> FMapNames;
    bool FIsTarget = false;
    std::unique_ptr<TMapParser> FMapParser;
    TickClock* FClock;
};
