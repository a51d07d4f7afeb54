/*
 * Implements the shared base of the catalog loaders. The virtual open, close and load methods here
 * do nothing, and derived loaders override them. During a load, readers call the NullCheck family
 * to turn catalog values into defaults and alerts. They call CancelProcess to report progress and
 * to learn whether a stop was asked for. They call MapDef to rewrite definitions through the name
 * map that SetMapList builds. Alerts collect in FSchemaAlerts, and the schema is kept until
 * TakeSchema hands it on.
 */
#include "load/sqlserver/load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "model/alert_list.h"
#include "model/schema.h"
#include "project/map_list.h"
#include "sqltext/map_name.h"
#include "sqltext/map_parser.h"

#include <exception>
#include <new>
#include <stdexcept>

namespace {

// The severities whose null checks are worth telling the user; the others
// substitute the default silently.
bool RaisesNullAlert(TErrorState State)
{
    // Any other severity, such as esNone or esIgnore, gives the default without an alert.
    return State == esFatal || State == esBad || State == esWarning;
}

constexpr qint64 ThrottleWithTotalMs = 300;
constexpr qint64 ThrottleMs = 20;

} // namespace

TLoadValue TLoadValue::FromField(const DbField& Field)
{
    if (Field.IsNull())
        return Null();
    return TLoadValue(Field.Value());
}

TLoad::TLoad(TBasePhysicalConnect* APhysicalConnect)
    : FPhysicalConnect(APhysicalConnect)
    , FSchemaAlerts(std::make_unique<TAlertList>())
    , FMapParser(std::make_unique<TMapParser>())
    , FClock(&DefaultTickClock())
{
}

TLoad::~TLoad()
{
    FSchemaAlerts->Clear();
}

void TLoad::SetSchema(std::unique_ptr<TSchema> Value)
{
    FSchema = std::move(Value);
}

std::unique_ptr<TSchema> TLoad::TakeSchema()
{
    // The flag is set even when there was no schema to hand over.
    FSchemaReleased = true;
    return std::move(FSchema);
}

void TLoad::SetErrorMsg(const QString& Value)
{
    FErrorMsg = Value;
    FHasError = !Value.isEmpty();
}

void TLoad::SetOpenConnection_Results(const QString& Value)
{
    FOpenConnection_Results = Value;
}

void TLoad::SetMapList(TMapList* Value)
{
    FMapList = Value;
    // Names of a list given before must not outlive it: with owners ignored
    // the mapping runs on whatever names are held.
    if (Value && Value->Active())
        FMapNames = CreateMapNames(Value);
    else
        FMapNames.reset();
}

bool TLoad::MapActive() const
{
    return FMapList && FMapList->Active();
}

bool TLoad::OpenConnection(TBaseConnection* Connect)
{
    return Connect != nullptr;
}

bool TLoad::CloseConnection()
{
    return true;
}

bool TLoad::LoadSchema()
{
    return false;
}

bool TLoad::LoadDataSchema()
{
    return false;
}

bool TLoad::FillSchemaDefs(TSchema*, TOptions*, TMapList*)
{
    return true;
}

bool TLoad::CancelProcess(const QString& Msg, int Count, int Total)
{
    // Checked first, so a stop is answered without any handler and without waiting for the
    // throttle.
    if (StopLoad())
        return true;
    const qint64 Now = FClock->Ticks();
    if (!FOnProcess)
        return false;
    // The first event always goes out. With the last event at 1000 and now at 1200, Total 10 is
    // held back (200 < 300) while Total 1 is sent (200 >= 20).
    if (FEventMsgTime) {
        const qint64 Elapsed = Now - *FEventMsgTime;
        if (Total > 1 && Elapsed < ThrottleWithTotalMs)
            return false;
        if (Elapsed < ThrottleMs)
            return false;
    }
    // The time is recorded before the handler runs, so its own duration does not shorten the next
    // interval.
    FEventMsgTime = Now;
    FOnProcess(Msg, Count, Total, rsProgress);
    // Read again so that a stop set while the handler ran is seen at once.
    return StopLoad();
}

void TLoad::AddAlert(const QString& Msg, TErrorState ErrorState, const QString& ObjectName)
{
    TAlertListItem* Item = FSchemaAlerts->Add();
    Item->Msg = FormatInvariant(QStringLiteral("Within:%s - %s"), ObjectName, Msg);
    Item->AlertType = ErrorState;
    Item->ObjectName = ObjectName;
}

QVariant TLoad::NullCheck(const TLoadValue& Value, const QVariant& Default, TErrorState ErrorState,
                          const QString& ErrorMsg)
{
    // An unassigned value is not NULL, so it returns an invalid QVariant rather than the default.
    if (!Value.IsNull())
        return Value.Value();
    if (RaisesNullAlert(ErrorState))
        AddAlert(ErrorMsg, ErrorState, QStringLiteral("Value Assign"));
    return Default;
}

QVariant TLoad::NullCheck(const DbField& Value, const QVariant& Default, TErrorState, const QString&)
{
    try {
        if (Value.IsNull())
            return Default;
        return Value.Value();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception&) {
        // A value the driver cannot hand out reads as missing.
        return Default;
    }
}

qint64 TLoad::NullCheck64(const TLoadValue& Value, qint64 Default, TErrorState ErrorState, const QString& ErrorMsg)
{
    // An unassigned value skips this branch. Its empty text then fails the conversion, so it too
    // returns Default, but without an alert.
    if (Value.IsNull()) {
        if (RaisesNullAlert(ErrorState))
            AddAlert(ErrorMsg, ErrorState, QString());
        return Default;
    }
    bool Ok = false;
    // " 42 " gives 42, while "4.2" or "" fails and gives Default.
    const qint64 Result = Value.Value().toString().trimmed().toLongLong(&Ok);
    return Ok ? Result : Default;
}

QString TLoad::MapDef(const QString& Def, TCvtType DefType, bool UseQuoteDelims, bool IgnoreOwner, bool IgnoreAll,
                      const QString& ExpectedOwner, const QString& ExpectedName)
{
    // With IgnoreOwner set, the parser runs even when the map is inactive, and FMapNames may then
    // be null.
    if (!MapActive() && !IgnoreOwner)
        return QString();
    bool HasCreate = false;
    switch (DefType) {
    case ctMySQL:
        // MySQL returns the converted text directly. Oracle and SQL Server go through
        // ProcessObject and then ProcessedScript; the SQL Server path gives no expected name, and
        // HasCreate is not used afterwards.
        return FMapParser->ConvertForMap(Def, ctMySQL, IgnoreOwner, FMapNames.get(), &FSchemaList);
    case ctOracle:
        FMapParser->ProcessObject(ctOracle, UseQuoteDelims, Def, FMapNames.get(), IgnoreOwner, IgnoreAll,
                                  ExpectedOwner, ExpectedName, &FSchemaList, 0, HasCreate, QString(), false);
        break;
    case ctSqlSvr:
        FMapParser->ProcessObject(ctSqlSvr, UseQuoteDelims, Def, FMapNames.get(), IgnoreOwner, IgnoreAll,
                                  ExpectedOwner, QString(), &FSchemaList, 0, HasCreate, QString(), false);
        break;
    }
    return FMapParser->ProcessedScript();
}

QString TLoad::FixDefName(const QString& Def, const QString& OrgOwner, const QString& NewName)
{
    return FMapParser->DefinitionNameFixUp(Def, NewName, OrgOwner);
}

std::unique_ptr<TMapName> TLoad::CreateMapNames(const TMapList* Value)
{
    auto Result = std::make_unique<TMapName>();
    if (Value) {
        // One pair per item, added in list order; a null list gives an empty map.
        for (int I = 0; I < Value->Count(); ++I) {
            const TMapItem* Item = Value->GetItem(I);
            Result->Add(Item->SourceName(), Item->TargetName());
        }
    }
    return Result;
}
