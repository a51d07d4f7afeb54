/*
 * Loads database schemas, sequences, plan guides and event notifications from the SQL Server
 * catalog into the loader's schema model. Each Load method fills a TKindLoad with a caption,
 * progress text and select lines, then passes it with a per-row lambda to LoadKind, and
 * KindSucceeded turns the outcome into the bool returned. The lambda builds one model object per
 * row and adds it to the matching list of the TSQLSvrSchema. Null or malformed columns are
 * reported through AddAlert and replaced by defaults, so the row is still loaded. Event
 * notifications first read the database's broker identifier with a separate query, then fold
 * several catalog rows into one object.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/stop_load_names.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "sqltext/data_map_list.h"

#include <QRegularExpression>

#include <QHash>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// Columns of the database schema query.
enum DBSchemaColumn { dsID, dsName, dsOwner };

// Columns of the sequence query.
enum SequenceColumn {
    // Positions follow the select list of LoadSequences column for column; the last three,
    // sqPrincipal, sqType and sqTypeSchema, read dp.name, tp.name and sstp.name, so reordering the
    // select means reordering these.
    sqID, sqName, sqOwner, sqModified, sqPrincipalID, sqSchemaID, sqStart, sqIncrement, sqMinimum, sqMaximum,
    sqCycling, sqCached, sqCacheSize, sqPrecision, sqScale, sqCurrent, sqExhausted, sqPrincipal, sqType,
    sqTypeSchema
};

// Columns of the plan guide query.
enum PlanGuideColumn {
    // pgObject and pgObjectOwner come from left joins, so both are null for a guide that has no
    // scope object.
    pgID, pgName, pgModified, pgDisabled, pgQuery, pgScopeType, pgBatch, pgParameters, pgHints, pgObject,
    pgObjectOwner
};

// Columns of the event notification query.
enum NotificationColumn {
    // enQueue and enQueueOwner are null unless parent_class is 1, because the queue join carries
    // that condition; enCreator only matters as null or not.
    enID, enName, enOwner, enModified, enParentClass, enQueue, enQueueOwner, enService, enBroker, enCreator,
    enEventType
};

// Throws instead of returning null when Schema is not a TSQLSvrSchema; a null Schema also throws,
// since dynamic_cast of a null pointer yields null. What names the missing part in the error text.
TSQLSvrSchema& FullSchema(TSchema* Schema, const char* What)
{
    auto* Result = dynamic_cast<TSQLSvrSchema*>(Schema);
    if (!Result)
        throw ESqlqrxError(QStringLiteral("The schema has no %1").arg(QLatin1String(What)));
    return *Result;
}

} // namespace

// Builds the schema select line by line; a WHERE is added only when the connection returns a
// filter, and the replication clause picks WHERE or AND to match.
QStringList TSQL2005Load::DBSchemaQuery()
{
    // With system databases loaded the owner is the principal's name; otherwise the schema name is
    // selected again in the owner column, so dsOwner is never the only source of a name.
    QStringList Lines{QStringLiteral("Select s.schema_id, s.name, %1 as owner")
                          .arg(LoadSystemDatabases() ? QStringLiteral("dp.name") : QStringLiteral("s.name")),
                      QStringLiteral("From sys.schemas s WITH (NOLOCK)"),
                      QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                      QStringLiteral("On s.principal_id = dp.principal_id")};
    // Without an SQL connection there is no filter, and the query lists every schema.
    const QString Filter =
        SQLConnect() ? SQLConnect()->GetObjFilterQuery(QStringLiteral("s.name"), QString(), QStringLiteral("schema"))
                     : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" WHERE ") + Filter;
    const TOptions* Options = LoadOptions();
    const auto* Tables = Options ? Options->GetTableOptions() : nullptr;
    // Example: with no filter the query gets "WHERE s.name NOT like 'MSmerge_%'"; with a filter it
    // gets the same test prefixed by AND after the filter's own WHERE.
    if (Tables && Tables->IgnoreReplicationSettings)
        Lines << (Filter.isEmpty() ? QStringLiteral("WHERE s.name NOT like 'MSmerge_%'")
                                   : QStringLiteral("AND s.name NOT like 'MSmerge_%'"));
    Lines << QStringLiteral("Order By s.name");
    return Lines;
}

// Loads the database schemas into the TSQLSvrSchema, after first copying the connection's own
// schema list into SchemasList. The row lambda also records each lowercased name in the loader's
// SchemaList and, when present, in the function map list.
bool TSQL2005Load::LoadSchemas()
{
    // The names the connection was asked for come first, whatever the
    // catalog answers after.
    if (Schema() && PhysicalConnect()) {
        try {
            Schema()->SchemasList = PhysicalConnect()->SchemaList();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::logic_error&) {
            throw;
        } catch (const std::exception& Error) {
            AddAlert(LoadFailureText(Error), esWarning, QStringLiteral("Schemas"));
        }
    }
    const auto* Compare =
        dynamic_cast<const TSQLSvrCompareOptions*>(LoadOptions() ? LoadOptions()->GetCompareOptions() : nullptr);
    // dbo counts as a user schema only when compare options exist and do not ignore it; without
    // compare options it stays a system schema.
    const bool DBOIsUser = Compare && !Compare->IgnoreDBO;

    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Schema);
    Kind.Caption = QStringLiteral("Schemas");
    Kind.Progress = QStringLiteral("Loading Schemas");
    Kind.Total = 1;
    Kind.Select = DBSchemaQuery();
    // Runs once per catalog row; FullSchema is called on each row, so a schema of the wrong type
    // stops the load at the first row.
    return KindSucceeded(LoadKind(Kind, [this, DBOIsUser](DbQuery& Query) {
        TSQLSvrSchema& Target = FullSchema(Schema(), "database schemas");
        auto Item = std::make_unique<TDBSchema>();
        Item->SetID(RowInt(Query, dsID));
        Item->SchemaName = ReadText(Query, dsName, Item->SchemaName, esBad,
                                    FormatInvariant(QStringLiteral("Schema Name is Null for Database Schema ID %d "),
                                                    Item->ID()));
        Item->SetName(Item->SchemaName);
        Item->SetPrincipal(ReadText(Query, dsOwner, Item->Principal(), esIgnore, QString()));
        const QString Lower = Item->SchemaName.toLower();
        // Names are lowercased before they go into both lists, so later lookups in them must
        // lowercase too.
        SchemaList() << Lower;
        if (Target.FuncMapList)
            Target.FuncMapList->SchemaList << Lower;
        // The fixed schemas and the role schemas are the server's; dbo is
        // the user's own unless it is to be ignored.
        Item->IsSystem = (Item->ID() < 5 || Item->ID() > 16383) && !(Item->ID() == 1 && DBOIsUser);
        Target.Schemas()->Add(std::move(Item));
    }));
}

// Returns the column as a 64-bit integer, or Default with a bad alert when it is null or not a
// number. A whole number outside the qint64 range is clamped to the nearest limit with an alert.
qint64 TSQL2005Load::ReadSequenceValue(const DbQuery& Query, int Index, qint64 Default, const QString& Property,
                                       const QString& SequenceName)
{
    const DbField Field = Query.Field(Index);
    if (Field.IsNull()) {
        AddAlert(FormatInvariant(QStringLiteral("%s is Null in Sequence %s"), Property, SequenceName), esBad, QString());
        return Default;
    }
    // Trimmed first, so a value such as " 5 " parses as 5.
    const QString Text = Field.AsString().trimmed();
    bool Ok = false;
    const qint64 Value = Text.toLongLong(&Ok);
    if (Ok)
        return Value;
    // A decimal sequence may hold values beyond bigint; the nearest limit
    // keeps the script's bound on the right side, and the alert says so.
    static const QRegularExpression Number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]*)?$"));
    if (!Number.match(Text).hasMatch()) {
        AddAlert(FormatInvariant(QStringLiteral("%s of Sequence %s is no number: %s"), Property, SequenceName, Text),
                 esBad, QStringLiteral("Sequences"));
        return Default;
    }
    // Example: "99999999999999999999" loads as 9223372036854775807 and "-99999999999999999999" as
    // -9223372036854775808, the sign alone choosing the limit.
    const qint64 Limit = Text.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                           : std::numeric_limits<qint64>::max();
    AddAlert(FormatInvariant(QStringLiteral("%s of Sequence %s is %s, beyond bigint; it is loaded as %s"), Property,
                             SequenceName, Text, QString::number(Limit)),
             esBad, QStringLiteral("Sequences"));
    return Limit;
}

// Loads sequences with their owner, principal and data type through left joins, ordered by name,
// and adds each one to the SQL schema's sequence list.
bool TSQL2005Load::LoadSequences()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Sequence);
    Kind.Caption = QStringLiteral("Sequences");
    Kind.Progress = QStringLiteral("Loading Sequences");
    Kind.Total = 10;
    Kind.Select = {QStringLiteral("SELECT s.object_id, s.name, ss.name as owner,"),
                   QStringLiteral("s.modify_date, s.principal_id, s.schema_id, s.start_value, s.increment, "
                                  "s.minimum_value,"),
                   QStringLiteral("s.maximum_value, s.is_cycling, s.is_cached, s.cache_size, s.precision, s.scale, "),
                   QStringLiteral("s.current_value, s.is_exhausted, dp.name, tp.name, sstp.name"),
                   QStringLiteral("FROM sys.sequences s WITH (NOLOCK)"),
                   QStringLiteral("LEFT JOIN sys.schemas ss WITH (NOLOCK)"),
                   QStringLiteral("  ON s.schema_id = ss.schema_id"),
                   QStringLiteral("LEFT JOIN sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("  ON s.principal_id = dp.principal_id"),
                   QStringLiteral("LEFT JOIN sys.types tp WITH (NOLOCK)"),
                   QStringLiteral("  ON s.user_type_id = tp.user_type_id"),
                   QStringLiteral("LEFT JOIN sys.schemas sstp WITH (NOLOCK)"),
                   QStringLiteral("  ON tp.schema_id = sstp.schema_id")};
    Kind.NameColumn = QStringLiteral("s.name");
    Kind.SchemaColumn = QStringLiteral("ss.name");
    Kind.ListName = QStringLiteral("sequence");
    Kind.OrderBy = {QStringLiteral("Order By s.name")};
    return KindSucceeded(LoadKind(Kind, [this](DbQuery& Query) {
        auto Sequence = std::make_unique<TSequence>();
        Sequence->SetID(RowInt(Query, sqID));
        Sequence->SetName(ReadText(Query, sqName, Sequence->Name(), esBad,
                                   FormatInvariant(QStringLiteral("Name is Null Sequence ID %d"), Sequence->ID())));
        Sequence->SetOwner(ReadText(Query, sqOwner, Sequence->Owner(), esIgnore, QString()));
        Sequence->SetPrincipal(ReadText(Query, sqPrincipal, Sequence->Principal(), esIgnore, QString()));
        ReadModifiedDate(Query, sqModified, *Sequence);
        const QString Name = Sequence->Name();
        // The name is read before the numeric values so that every alert from ReadSequenceValue
        // can name the sequence; each value falls back to the object's current field.
        Sequence->StartValue = ReadSequenceValue(Query, sqStart, Sequence->StartValue, QStringLiteral("StartValue"), Name);
        Sequence->Increment = ReadSequenceValue(Query, sqIncrement, Sequence->Increment, QStringLiteral("Increment"), Name);
        Sequence->Minimum = ReadSequenceValue(Query, sqMinimum, Sequence->Minimum, QStringLiteral("Minimum"), Name);
        Sequence->Maximum = ReadSequenceValue(Query, sqMaximum, Sequence->Maximum, QStringLiteral("Maximum"), Name);
        Sequence->CurrentValue =
            ReadSequenceValue(Query, sqCurrent, Sequence->CurrentValue, QStringLiteral("CurrentValue"), Name);
        Sequence->isCycling = ReadBool(Query, sqCycling, false, esIgnore, QString());
        Sequence->isCached = ReadBool(Query, sqCached, false, esIgnore, QString());
        Sequence->CacheSize = ReadInt(Query, sqCacheSize, Sequence->CacheSize, esIgnore, QString());
        Sequence->SysType = ReadText(Query, sqType, QString(), esIgnore, QString());
        Sequence->UserType = ReadText(Query, sqTypeSchema, QString(), esIgnore, QString());
        const DbField Precision = Query.Field(sqPrecision);
        const DbField Scale = Query.Field(sqScale);
        // Size is "precision, scale", for example "18, 0"; a null part is left empty, so a null
        // precision gives ", 0".
        Sequence->Size = (Precision.IsNull() ? QString() : Precision.AsString()) + QStringLiteral(", ") +
                         (Scale.IsNull() ? QString() : Scale.AsString());
        Sequence->IsExhausted = ReadBool(Query, sqExhausted, Sequence->IsExhausted, esBad,
                                         FormatInvariant(QStringLiteral("IsExhausted is Null in Sequence %s"), Name));
        SQLSchema().Sequences()->Add(std::move(Sequence));
    }));
}

// Returns an empty string when the guide has no scope object. Otherwise it quotes the object name
// with QuoteWith and '['; when the owner is not null it is quoted the same way and joined in front
// with a dot.
QString TSQL2005Load::PlanGuideScopeObject(const DbQuery& Query, int ObjectColumn, int OwnerColumn)
{
    const DbField Object = Query.Field(ObjectColumn);
    if (Object.IsNull())
        return QString();
    const DbField Owner = Query.Field(OwnerColumn);
    const QString Name = QuoteWith(Object.AsString(), QLatin1Char('['));
    return Owner.IsNull() ? Name : QuoteWith(Owner.AsString(), QLatin1Char('[')) + QLatin1Char('.') + Name;
}

bool TSQL2005Load::LoadPlanGuides()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::PlanGuide);
    Kind.Caption = QStringLiteral("Plan Guides");
    Kind.Progress = QStringLiteral("Loading Plan Guides");
    Kind.Count = {QStringLiteral("Select Count(*) From sys.plan_guides WITH (NOLOCK)")};
    Kind.Select = {QStringLiteral("Select pg.plan_guide_id, pg.name, pg.modify_date,"),
                   QStringLiteral("pg.is_disabled, pg.query_text, pg.scope_type,"),
                   QStringLiteral("pg.scope_batch, pg.parameters, pg.hints,"),
                   QStringLiteral("obj.name as object_name, s.name as object_owner"),
                   QStringLiteral("From sys.plan_guides pg WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.objects obj WITH (NOLOCK)"),
                   QStringLiteral("On pg.scope_object_id = obj.object_id"),
                   QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)"),
                   QStringLiteral("On obj.schema_id = s.schema_id")};
    Kind.NameColumn = QStringLiteral("pg.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("planguide");
    Kind.OrderBy = {QStringLiteral("Order By pg.name")};
    return KindSucceeded(LoadKind(Kind, [this](DbQuery& Query) {
        auto Guide = std::make_unique<TSQLPlanGuide>();
        Guide->SetID(RowInt(Query, pgID));
        Guide->SetName(ReadText(Query, pgName, Guide->Name(), esBad,
                                FormatInvariant(QStringLiteral("Name is Null in Plan Guides ID %d"), Guide->ID())));
        const QString Name = Guide->Name();
        // Builds null-value messages that name the guide, formatting each given text with the
        // guide name in place of %s.
        auto Null = [&Name](const char* Text) { return FormatInvariant(QString::fromLatin1(Text), Name); };
        ReadModifiedDate(Query, pgModified, *Guide);
        Guide->Disabled = ReadBool(Query, pgDisabled, Guide->Disabled, esBad, Null("Disabled is Null in %s"));
        Guide->Query = ReadText(Query, pgQuery, Guide->Query, esBad, Null("Query is Null in %s"));
        // A null scope type reads as 0 and, like any value other than 1, 2 or 3, leaves ScopeType
        // as the new guide set it.
        switch (ReadInt(Query, pgScopeType, 0, esBad, Null("ScopeType is Null in %s"))) {
        case 1:
            Guide->ScopeType = stObject;
            break;
        case 2:
            Guide->ScopeType = stSQL;
            break;
        case 3:
            Guide->ScopeType = stTemplate;
            break;
        default:
            break;
        }
        Guide->ScopeBatch = ReadText(Query, pgBatch, Guide->ScopeBatch, esBad, Null("ScopeBatch is Null in %s"));
        Guide->Parameters =
            ReadText(Query, pgParameters, Guide->Parameters, esBad, Null("Parameters is Null in %s"));
        Guide->Hints = ReadText(Query, pgHints, Guide->Hints, esBad, Null("Hints is Null in %s"));
        Guide->ScopeObject = PlanGuideScopeObject(Query, pgObject, pgObjectOwner);
        FullSchema(Schema(), "plan guides").PlanGuides()->Add(std::move(Guide));
    }));
}

// Single quotes in the name are doubled, so a name such as a'b becomes N'a''b' inside the
// statement.
QStringList TSQL2005Load::BrokerIdentifierQuery(const QString& DatabaseName)
{
    return {QStringLiteral("Select service_broker_guid From sys.databases d WITH (NOLOCK) Where d.name = N'") +
            QString(DatabaseName).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'')};
}

// Loads event notifications, one object per notification id, with all its event types joined into
// one sorted text. Returns true without loading when this kind is on the stop list, and false when
// the broker identifier cannot be read.
bool TSQL2005Load::LoadEventNotifications()
{
    // A stopped kind counts as success, so callers go on with the next kind.
    if (SQLConnect() && SQLConnect()->IsStopLoad(StopLoadName(TStopLoadKind::EventNotification)))
        return true;
    QString Broker;
    try {
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        // The shared query Q() is closed before new lines are set; TQueryCloser is meant to close
        // it again on every exit, including the throw path.
        Query.Close();
        SetLines(Query, BrokerIdentifierQuery(Schema() ? Schema()->DatabaseName : QString()));
        Query.Open();
        // No row leaves Broker empty, and then no notification can match CurrentDatabase unless
        // its broker instance is empty too. Stripping the first and last character turns "{ABC}"
        // into "ABC".
        if (!Query.Eof()) {
            Broker = ReadText(Query, 0, QString(), esBad,
                              QStringLiteral("Database Service Broker Count is Null in Database Service Broker"));
            // The catalog writes the identifier in braces; the notifications
            // name it without.
            if (!Broker.isEmpty())
                Broker = Broker.mid(1, Broker.size() - 2);
        }
    } catch (const std::exception& Error) {
        // Any std::exception here, including allocation failures, becomes a bad alert, and the
        // notifications are not loaded.
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Event Notifications"));
        return false;
    }

    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::EventNotification);
    Kind.Caption = QStringLiteral("Event Notifications");
    Kind.Progress = QStringLiteral("Loading Event Notifications");
    Kind.Total = 1;
    Kind.Select = {QStringLiteral("Select en.object_id, en.name, dp.name as owner,"),
                   QStringLiteral("en.modify_date, en.parent_class,"),
                   QStringLiteral("q.name as queue_name, s.name as queue_owner,"),
                   QStringLiteral("en.service_name, en.broker_instance, en.creator_sid, et.type_name as event_type"),
                   QStringLiteral("From sys.event_notifications en WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On en.principal_id = dp.principal_id"),
                   QStringLiteral("Left Join sys.service_queues q WITH (NOLOCK)"),
                   QStringLiteral("On en.parent_id = q.object_id And en.parent_class = 1"),
                   QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)"),
                   QStringLiteral("On q.schema_id = s.schema_id"),
                   QStringLiteral("Left Join sys.events e WITH (NOLOCK)"),
                   QStringLiteral("On en.object_id = e.object_id"),
                   QStringLiteral("Left Join sys.event_notification_event_types et WITH (NOLOCK)"),
                   QStringLiteral("On e.type = et.type")};
    Kind.NameColumn = QStringLiteral("en.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("eventnotification");
    Kind.OrderBy = {QStringLiteral("Order By en.name")};

    // The catalog gives a row per event type; a notification is one object
    // holding all its types, so that it is compared and created once.
    QHash<int, TEventNotification*> ByID;
    QHash<int, QStringList> EventTypes;
    // The lambda captures by reference, so ByID, EventTypes and Broker are shared across all rows
    // of this one load.
    const bool Result = KindSucceeded(LoadKind(Kind, [&](DbQuery& Query) {
        const int ID = RowInt(Query, enID);
        // Only the first row of an id builds the object; later rows for that id add just their
        // event type, so the other columns of later rows are not read.
        TEventNotification* Notification = ByID.value(ID);
        if (!Notification) {
            auto Made = std::make_unique<TEventNotification>();
            Made->SetID(ID);
            Made->SetName(ReadText(Query, enName, Made->Name(), esBad,
                                   FormatInvariant(QStringLiteral("Name is Null in Event Notifications ID %d"), ID)));
            const QString Name = Made->Name();
            auto Null = [&Name](const char* Text) { return FormatInvariant(QString::fromLatin1(Text), Name); };
            Made->SetPrincipal(ReadText(Query, enOwner, Made->Principal(), esBad, Null("Principal is Null in %s")));
            ReadModifiedDate(Query, enModified, *Made);
            // parent_class 0 marks a database-scoped notification; any other value, including a
            // null read by RowInt, gives false.
            Made->DatabaseScope = RowInt(Query, enParentClass) == 0;
            Made->QueueName = ReadText(Query, enQueue, QString(), esIgnore, QString());
            Made->QueueOwner = ReadText(Query, enQueueOwner, QString(), esIgnore, QString());
            Made->ServiceName = ReadText(Query, enService, QString(), esBad, Null("Service Name is Null in %s"));
            Made->BrokerInstance = ReadText(Query, enBroker, QString(), esBad, Null("Broker Instance is Null in %s"));
            // Compares the stripped broker guid with this row's broker instance as plain text, so
            // case or braces must match exactly.
            Made->CurrentDatabase = Made->BrokerInstance == Broker;
            // FanIn is true whenever creator_sid is present, whatever its value.
            Made->FanIn = !Query.Field(enCreator).IsNull();
            Notification = Made.get();
            // The raw pointer is taken before ownership passes to the schema's list, so the later
            // rows of this id update the object the list holds.
            ByID.insert(ID, Notification);
            FullSchema(Schema(), "event notifications").EventNotifications()->Add(std::move(Made));
        }
        const QString EventType = ReadText(Query, enEventType, QString(), esBad,
                                           FormatInvariant(QStringLiteral("Event Type is Null in %s"),
                                                           Notification->Name()));
        // Empty types are skipped and repeats are dropped; rows with types B, A, B give the list
        // B, A.
        if (!EventType.isEmpty() && !EventTypes[ID].contains(EventType))
            EventTypes[ID] << EventType;
    }));
    // Each notification's types are sorted and joined after all rows are read: B, A becomes "A,
    // B". Hash order does not matter because each result goes to its own object.
    for (auto It = ByID.cbegin(); It != ByID.cend(); ++It) {
        QStringList Types = EventTypes.value(It.key());
        std::sort(Types.begin(), Types.end());
        It.value()->EventType = Types.join(QStringLiteral(", "));
    }
    return Result;
}
