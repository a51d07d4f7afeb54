/*
 * Reads the Service Broker objects of a SQL Server database into the schema: message types,
 * contracts, queues, services, routes, remote service bindings and broker priorities. Each Load
 * method fills a TKindLoad with count and select text. It then passes a row callback to LoadKind,
 * or to LoadGroupedKind where one object spans several rows, and adds the built objects to the
 * matching list of the TSQLSvrSchema. AddShippedExclusion leaves the server's own objects out of
 * the query unless system databases are loaded. Five of the kinds go through BrokerKindResult,
 * which marks a failed kind's list incomplete and lets the load go on.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/date_time.h"
#include "core/format_invariant.h"
#include "core/sqlqrx_error.h"
#include "core/string_list.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_version_sets.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_schema.h"

#include <new>
#include <optional>
#include <stdexcept>

namespace {

// Each enum lists its kind's select columns in order; the values are the field indexes the
// callbacks read, so a column added to a query needs an entry here at the same position.
enum MessageTypeColumn { mcID, mcName, mcOwner, mcValidation, mcCollection, mcCollectionOwner };
enum ContractColumn { ccID, ccName, ccOwner, ccMessage, ccByInitiator, ccByTarget };
// qcPoison is the last index and is only read when the 2012 column is appended to the select,
// right after is_ms_shipped.
enum QueueColumn {
    qcID,
    qcName,
    qcOwner,
    qcModified,
    qcMaxReaders,
    qcActivation,
    qcExecuteAs,
    qcActivationEnabled,
    qcReceiveEnabled,
    qcEnqueueEnabled,
    qcRetentionEnabled,
    qcFileGroup,
    qcShipped,
    qcPoison
};
enum ServiceColumn { scID, scName, scOwner, scQueue, scQueueOwner, scContract };
enum RouteColumn { rcID, rcName, rcOwner, rcService, rcBroker, rcLifetime, rcAddress, rcMirror };
enum BindingColumn { bcID, bcName, bcOwner, bcService, bcRemoteUser, bcAnonymous };
enum PriorityColumn { pcID, pcName, pcContract, pcLocalService, pcRemoteService, pcPriority };

// The validation of a message type by the first letter of the catalog's
// code; a letter not listed leaves the type's own.
struct TValidationCode {
    QChar Letter;
    TValidationType Validation;
};
// Every entry is tried against the code. The letters differ, so at most one matches, and an empty
// code matches none.
const TValidationCode ValidationCodes[] = {
    {QLatin1Char('E'), vtEmpty},
    {QLatin1Char('N'), vtNone},
    {QLatin1Char('X'), vtXML},
};

// The route the server creates in every database; it is no user object.
const QString AutoCreatedRoute = QStringLiteral("AutoCreatedLocal");

// Throws instead of returning null, so each Load method can use the result directly; the cast
// happens before any query runs.
TSQLSvrSchema& BrokerSchema(TSQLSvrBaseSchema& Schema)
{
    auto* Result = dynamic_cast<TSQLSvrSchema*>(&Schema);
    if (!Result)
        throw ESqlqrxError(QStringLiteral("The schema has no Service Broker objects"));
    return *Result;
}

// A NULL bit reads as false, the same as 0.
bool Flag(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return !Field.IsNull() && Field.AsBoolean();
}

// The value of a date column, or none for NULL or a value that is no date.
std::optional<TDateTime> OptionalDate(const DbQuery& Query, int Index)
{
    // Out-of-memory and logic errors still propagate. Their handlers must come first because both
    // types derive from std::exception, and the last handler would otherwise swallow them.
    try {
        const DbField Field = Query.Field(Index);
        if (Field.IsNull())
            return std::nullopt;
        const QDateTime Moment = Field.AsDateTime();
        // An invalid QDateTime falls through to the empty result, just like a NULL.
        if (Moment.isValid())
            return DateTimeFrom(Moment);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception&) {
        // The date only informs; the object stays without one.
    }
    return std::nullopt;
}

} // namespace

bool TSQL2005Load::BrokerKindResult(TKindResult Result, const TBaseList& List)
{
    // The objects read before a failure stay; the list is marked so that
    // the other side's objects of the kind are not taken for new ones.
    if (Result == TKindResult::Failed) {
        SQLSchema().MarkListIncomplete(List);
        // Returning true lets the caller go on with the next kind instead of ending the load.
        return true;
    }
    // Done and every other result are judged by KindSucceeded, the same way non-broker kinds are.
    return KindSucceeded(Result);
}

bool TSQL2005Load::LoadMessageTypes()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::MessageType);
    Kind.Caption = QStringLiteral("Message Types");
    Kind.Progress = QStringLiteral("Loading Message Types");
    Kind.Count = {QStringLiteral("Select Count(*) From sys.service_message_types WITH (NOLOCK)")};
    Kind.Select = {QStringLiteral("Select m.message_type_id, m.name, dp.name as owner,"),
                   QStringLiteral("m.validation, x.name as collection_name, s.name as collection_owner"),
                   QStringLiteral("From sys.service_message_types m WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On m.principal_id = dp.principal_id"),
                   QStringLiteral("Left Outer Join sys.xml_schema_collections x WITH (NOLOCK)"),
                   QStringLiteral("On m.xml_collection_id = x.xml_collection_id"),
                   QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)"),
                   QStringLiteral("On x.schema_id = s.schema_id")};
    // The message types the server ships have the ids 1 to 14.
    AddShippedExclusion(Kind, QStringLiteral("Where m.message_type_id > 14"));
    Kind.NameColumn = QStringLiteral("m.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("messagetype");
    Kind.OrderBy = {QStringLiteral("Order By m.name")};

    // The list is looked up before LoadKind so the callback adds to it directly and
    // BrokerKindResult can mark it on failure.
    TBaseList& List = *BrokerSchema(SQLSchema()).MessageTypes();
    return BrokerKindResult(LoadKind(Kind,
                                     [this, &List](DbQuery& Query) {
                                         auto Type = std::make_unique<TMessageType>();
                                         Type->SetID(RowInt(Query, mcID));
                                         Type->SetName(ReadText(
                                             Query, mcName, Type->Name(), esBad,
                                             FormatInvariant(QStringLiteral("Name is Null for MessageType ID %d"),
                                                             Type->ID())));
                                         Type->SetPrincipal(
                                             ReadText(Query, mcOwner, Type->Principal(), esIgnore, QString()));
                                         // A NULL validation is reported as bad and yields an
                                         // empty code, which leaves Validation unchanged.
                                         const QString Code = ReadText(
                                             Query, mcValidation, QString(), esBad,
                                             FormatInvariant(QStringLiteral("vtype is Null in %s"), Type->Name()));
                                         // Only the first letter counts. A code starting with X
                                         // gives vtXML, and a code starting with any letter not in
                                         // the table keeps the type's default.
                                         for (const TValidationCode& Entry : ValidationCodes) {
                                             if (Code.startsWith(Entry.Letter))
                                                 Type->Validation = Entry.Validation;
                                         }
                                         Type->CollectionName = ReadText(Query, mcCollection, Type->CollectionName,
                                                                         esIgnore, QString());
                                         Type->CollectionOwner = ReadText(Query, mcCollectionOwner,
                                                                          Type->CollectionOwner, esIgnore, QString());
                                         List.Add(std::move(Type));
                                     }),
                            List);
}

bool TSQL2005Load::LoadContracts()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Contract);
    Kind.Caption = QStringLiteral("Contracts");
    Kind.Progress = QStringLiteral("Loading Contracts");
    Kind.Count = {QStringLiteral("Select Count(*) From sys.service_contracts WITH (NOLOCK)")};
    Kind.Select = {QStringLiteral("Select sc.service_contract_id, sc.name, dp.name as owner,"),
                   QStringLiteral("mt.name as message_name, mu.is_sent_by_initiator, mu.is_sent_by_target"),
                   QStringLiteral("From sys.service_contracts sc WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On sc.principal_id = dp.principal_id"),
                   QStringLiteral("Inner Join sys.service_contract_message_usages mu WITH (NOLOCK)"),
                   QStringLiteral("On sc.service_contract_id = mu.service_contract_id"),
                   QStringLiteral("Inner Join sys.service_message_types mt WITH (NOLOCK)"),
                   QStringLiteral("On mu.message_type_id = mt.message_type_id")};
    // Contracts with ids up to 6 are left out only when system databases are not loaded.
    AddShippedExclusion(Kind, QStringLiteral("Where sc.service_contract_id > 6"));
    Kind.NameColumn = QStringLiteral("sc.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("contract");
    // Ordering by contract name keeps each contract's rows adjacent for the grouping below, and
    // orders its messages by message name.
    Kind.OrderBy = {QStringLiteral("Order By sc.name, mt.name")};

    TBaseList& List = *BrokerSchema(SQLSchema()).Contracts();
    // A contract joins the list once all its rows are read.
    std::unique_ptr<TContract> Current;
    const TKindResult Result = LoadGroupedKind(Kind, [this, &List, &Current](DbQuery& Query) {
        const int ID = RowInt(Query, ccID);
        // The first row, or a row with a new id, starts a contract; the previous one is complete
        // at that point and moves into the list.
        const bool Began = !Current || Current->ID() != ID;
        if (Began) {
            if (Current)
                List.Add(std::move(Current));
            Current = std::make_unique<TContract>();
            Current->SetID(ID);
            Current->SetName(ReadText(Query, ccName, Current->Name(), esBad, QStringLiteral("Name is Null in ")));
            Current->SetPrincipal(ReadText(Query, ccOwner, Current->Principal(), esIgnore, QString()));
        }
        auto Message = std::make_unique<TContractMessage>();
        Message->SetName(ReadText(Query, ccMessage, Message->Name(), esIgnore, QString()));
        const bool ByInitiator = Flag(Query, ccByInitiator);
        const bool ByTarget = Flag(Query, ccByTarget);
        // Both flags set gives any, initiator alone gives initiator, and target alone or neither
        // gives target: 1 and 0 give sbInitiator, 0 and 0 give sbTarget.
        Message->SentBy = ByInitiator && ByTarget ? sbAny : (ByInitiator ? sbInitiator : sbTarget);
        Current->Messages()->Add(std::move(Message));
        // The return is true only for a contract's first row, however many message rows follow.
        return Began;
    });
    // The last contract is still held here. It joins the list only when the load is Done; after a
    // failure or stop it is destroyed with Current.
    if (Result == TKindResult::Done && Current)
        List.Add(std::move(Current));
    return BrokerKindResult(Result, List);
}

bool TSQL2005Load::LoadQueues()
{
    const TSQLServerVersion Version = ServerVersion();
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Queue);
    Kind.Caption = QStringLiteral("Queues");
    Kind.Progress = QStringLiteral("Loading Queues");
    Kind.Count = {QStringLiteral("Select Count(*) From sys.service_queues WITH (NOLOCK)")};
    // The CASE turns the execute-as id into text: -2 gives OWNER, NULL gives CALLER, an id equal
    // to the queue's schema id gives SELF, and any other id gives the principal's name.
    Kind.Select = {QStringLiteral("Select q.object_id, q.name, s.name as owner,"),
                   QStringLiteral("q.modify_date, q.max_readers, q.activation_procedure,"),
                   QStringLiteral("Case When q.execute_as_principal_id = -2 Then N'OWNER'"),
                   QStringLiteral("When q.execute_as_principal_id Is Null Then N'CALLER'"),
                   QStringLiteral("When q.execute_as_principal_id = q.schema_id Then N'SELF'"),
                   QStringLiteral("Else dp.name End As execute_as,"),
                   QStringLiteral("q.is_activation_enabled, q.is_receive_enabled, q.is_enqueue_enabled,"),
                   QStringLiteral("q.is_retention_enabled,"),
                   QStringLiteral("fg.name as filegroup,"),
                   QStringLiteral("q.is_ms_shipped")};
    // The column is added from 2012 on. Its leading comma continues the select list after
    // is_ms_shipped, which puts it at the qcPoison index.
    const bool Poison = InVersionSet(TVersionSet::Since2012, Version);
    if (Poison)
        Kind.Select << QStringLiteral(",q.is_poison_message_handling_enabled");
    // The queue's internal table and its index with id below 2 lead to the filegroup. These are
    // inner joins, so a queue is read only when all three rows are found.
    Kind.Select << QStringLiteral("From sys.service_queues q WITH (NOLOCK)")
                << QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)")
                << QStringLiteral("On q.schema_id = s.schema_id")
                << QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)")
                << QStringLiteral("On q.execute_as_principal_id = dp.principal_id")
                << QStringLiteral("Inner Join sys.internal_tables it WITH (NOLOCK)")
                << QStringLiteral("On q.object_id = it.parent_object_id")
                << QStringLiteral("Inner Join sys.indexes i WITH (NOLOCK)")
                << QStringLiteral("On it.object_id = i.object_id And i.index_id < 2")
                << QStringLiteral("Inner Join sys.filegroups fg WITH (NOLOCK)")
                << QStringLiteral("On i.data_space_id = fg.data_space_id");
    // Only queues with is_ms_shipped = 0 are read, unless system databases are loaded.
    AddShippedExclusion(Kind, QStringLiteral("Where q.is_ms_shipped = 0"));
    Kind.NameColumn = QStringLiteral("q.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("queue");
    Kind.OrderBy = {QStringLiteral("Order By q.name")};

    TSQLSvrSchema& Target = BrokerSchema(SQLSchema());
    TBaseList& List = *Target.Queues();
    // The version checks run once here rather than for each row in the callback.
    const bool Class2008 = InVersionSet(TVersionSet::OnPremises2008Up, Version);
    const bool Azure = InVersionSet(TVersionSet::Azure, Version);
    return BrokerKindResult(
        LoadKind(Kind,
                 [&](DbQuery& Query) {
                     std::unique_ptr<TQueue> Queue;
                     TSQL2008Queue* Queue2008 = nullptr;
                     // On on-premises 2008-up servers the queue is a TSQL2008Queue. Queue2008
                     // keeps a typed pointer to it for the poison flag and stays null otherwise.
                     if (Class2008) {
                         auto Made = std::make_unique<TSQL2008Queue>();
                         Queue2008 = Made.get();
                         Queue = std::move(Made);
                     } else {
                         Queue = std::make_unique<TQueue>();
                     }
                     Queue->SetID(RowInt(Query, qcID));
                     Queue->SetName(ReadText(Query, qcName, Queue->Name(), esBad, QStringLiteral("Name is Null in ")));
                     Queue->SetOwner(
                         ReadText(Query, qcOwner, Queue->Owner(), esBad, QStringLiteral("Owner is Null in ")));
                     ReadModifiedDate(Query, qcModified, *Queue);
                     // RowInt reads max_readers with no NULL handling of its own here.
                     Queue->MaxReaders = RowInt(Query, qcMaxReaders);
                     Queue->ActivationProcedure =
                         ReadText(Query, qcActivation, Queue->ActivationProcedure, esIgnore, QString());
                     // ExecuteAs is NULL only when the CASE reaches its last branch and no
                     // principal matches; that case is reported as bad.
                     Queue->ExecuteAs =
                         ReadText(Query, qcExecuteAs, Queue->ExecuteAs, esBad,
                                  FormatInvariant(QStringLiteral("ExecuteAs is Null in %s"), Queue->Name()));
                     Queue->ActivationEnabled = Flag(Query, qcActivationEnabled);
                     Queue->ReceiveEnabled = Flag(Query, qcReceiveEnabled);
                     Queue->EnqueueEnabled = Flag(Query, qcEnqueueEnabled);
                     Queue->RetentionEnabled = Flag(Query, qcRetentionEnabled);
                     // The fallback passed is the queue's current SystemObject value, and a NULL
                     // is reported as bad.
                     Queue->SetSystemObject(
                         ReadBool(Query, qcShipped, Queue->SystemObject(), esBad,
                                  FormatInvariant(QStringLiteral("SystemObject is Null in %s"), Queue->Name())));
                     // Both are needed: the column exists only with Poison, and the field only on
                     // the 2008 class.
                     if (Poison && Queue2008)
                         Queue2008->PoisonMsgHandling = Flag(Query, qcPoison);
                     // On Azure the filegroup column is not used. Every queue gets primary, and
                     // the schema's default filegroup is not copied.
                     if (Azure) {
                         Queue->SetFileGroup(QStringLiteral("primary"));
                     } else {
                         Queue->SetFileGroup(ReadText(Query, qcFileGroup, Queue->FileGroup(), esIgnore, QString()));
                         // The schema's default filegroup is copied as it stands when the row is
                         // read.
                         Queue->DefaultFileGroup = Target.DefaultFileGroup;
                     }
                     List.Add(std::move(Queue));
                 }),
        List);
}

bool TSQL2005Load::LoadServices()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Service);
    Kind.Caption = QStringLiteral("Services");
    Kind.Progress = QStringLiteral("Loading Services");
    Kind.Count = {QStringLiteral("Select Count(*) From sys.services WITH (NOLOCK)")};
    Kind.Select = {QStringLiteral("Select s.service_id, s.name, dp.name as owner,"),
                   QStringLiteral("sq.name as queue_name, ss.name as queue_owner,"),
                   QStringLiteral("sc.name as contract_name"),
                   QStringLiteral("From sys.services s WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On s.principal_id = dp.principal_id"),
                   QStringLiteral("Inner Join sys.service_queues sq WITH (NOLOCK)"),
                   QStringLiteral("On s.service_queue_id = sq.object_id"),
                   QStringLiteral("Left Join sys.schemas ss WITH (NOLOCK)"),
                   QStringLiteral("On sq.schema_id = ss.schema_id"),
                   QStringLiteral("Left Join sys.service_contract_usages cu WITH (NOLOCK)"),
                   QStringLiteral("On s.service_id = cu.service_id"),
                   QStringLiteral("Left Join sys.service_contracts sc WITH (NOLOCK)"),
                   QStringLiteral("On cu.service_contract_id = sc.service_contract_id")};
    // Service ids up to 3 are left out unless system databases are loaded.
    AddShippedExclusion(Kind, QStringLiteral("Where s.service_id > 3"));
    Kind.NameColumn = QStringLiteral("s.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("service");
    Kind.OrderBy = {QStringLiteral("Order By s.name")};

    TBaseList& List = *BrokerSchema(SQLSchema()).Services();
    std::unique_ptr<TService> Current;
    // Rows come one per contract usage. The left joins give a service with no contracts a single
    // row whose contract is NULL.
    const TKindResult Result = LoadGroupedKind(Kind, [this, &List, &Current](DbQuery& Query) {
        const int ID = RowInt(Query, scID);
        // The ordering is by service name only, so grouping by id relies on a service's rows
        // arriving together under that order.
        const bool Began = !Current || Current->ID() != ID;
        if (Began) {
            if (Current)
                List.Add(std::move(Current));
            Current = std::make_unique<TService>();
            Current->SetID(ID);
            Current->SetName(ReadText(Query, scName, Current->Name(), esBad,
                                      FormatInvariant(QStringLiteral("Name is Null for Service ID %d"), ID)));
            Current->SetPrincipal(ReadText(Query, scOwner, Current->Principal(), esIgnore, QString()));
            Current->QueueName = ReadText(Query, scQueue, Current->QueueName, esIgnore, QString());
            Current->QueueOwner = ReadText(Query, scQueueOwner, Current->QueueOwner, esIgnore, QString());
        }
        // A NULL contract adds nothing, so a service without contracts ends with an empty contract
        // list.
        if (!Query.Field(scContract).IsNull())
            Current->ContractList()->Add(Query.Field(scContract).AsString());
        return Began;
    });
    // The last service joins the list only when the load is Done, as with contracts.
    if (Result == TKindResult::Done && Current)
        List.Add(std::move(Current));
    // Unlike the other broker kinds, a failure here ends the load.
    return KindSucceeded(Result);
}

bool TSQL2005Load::LoadRoutes()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Route);
    Kind.Caption = QStringLiteral("Routes");
    Kind.Progress = QStringLiteral("Loading Routes");
    Kind.Count = {QStringLiteral("Select Count(*) From sys.routes WITH (NOLOCK)")};
    Kind.Select = {QStringLiteral("Select r.route_id, r.name, dp.name as owner,"),
                   QStringLiteral("r.remote_service_name, r.broker_instance,"),
                   QStringLiteral("r.lifetime, r.address, r.mirror_address"),
                   QStringLiteral("From sys.routes r WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On r.principal_id = dp.principal_id")};
    Kind.NameColumn = QStringLiteral("r.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("route");
    Kind.OrderBy = {QStringLiteral("Order By r.name")};
    int Count = 0;
    // Count is given to CancelProcess as both position and total once all routes are read.
    Kind.CountRead = &Count;

    TBaseList& List = *BrokerSchema(SQLSchema()).Routes();
    // Routes have no id range to exclude in SQL, so when system databases are not loaded the
    // server's own route is dropped in the callback instead.
    const bool SkipShipped = !LoadSystemDatabases();
    const TKindResult Result = LoadKind(Kind, [&](DbQuery& Query) {
        // The server's own route is told by its name, row by row.
        if (SkipShipped && !Query.Field(rcName).IsNull() && Query.Field(rcName).AsString() == AutoCreatedRoute)
            return;
        auto Route = std::make_unique<TRoute>();
        Route->SetID(RowInt(Query, rcID));
        Route->SetName(ReadText(Query, rcName, Route->Name(), esBad, QStringLiteral("Name is Null in ")));
        Route->SetPrincipal(ReadText(Query, rcOwner, Route->Principal(), esIgnore, QString()));
        Route->ServiceName = ReadText(Query, rcService, Route->ServiceName, esIgnore, QString());
        Route->BrokerInstance = ReadText(Query, rcBroker, Route->BrokerInstance, esIgnore, QString());
        // A NULL or unreadable lifetime leaves Route->Lifetime as the new route had it.
        if (const auto Lifetime = OptionalDate(Query, rcLifetime))
            Route->Lifetime = *Lifetime;
        Route->Address = ReadText(Query, rcAddress, Route->Address, esIgnore, QString());
        Route->MirrorAddress = ReadText(Query, rcMirror, Route->MirrorAddress, esIgnore, QString());
        List.Add(std::move(Route));
    });
    // After a full read, the kind's result is the negation of CancelProcess; other results go
    // through BrokerKindResult.
    if (Result == TKindResult::Done)
        return !CancelProcess(Kind.Progress, Count, Count);
    return BrokerKindResult(Result, List);
}

bool TSQL2005Load::LoadRemoteServiceBindings()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::RemoteServiceBinding);
    Kind.Caption = QStringLiteral("Remote Service Bindings");
    Kind.Progress = QStringLiteral("Loading Remote Service Bindings");
    Kind.Count = {QStringLiteral("Select Count(*) From sys.remote_service_bindings WITH (NOLOCK)")};
    Kind.Select = {QStringLiteral("Select rsb.remote_service_binding_id, rsb.name, dp.name as owner,"),
                   QStringLiteral("rsb.remote_service_name, rdp.name as remote_user, rsb.is_anonymous_on"),
                   QStringLiteral("From sys.remote_service_bindings rsb WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On rsb.principal_id = dp.principal_id"),
                   QStringLiteral("Left Join sys.database_principals rdp WITH (NOLOCK)"),
                   QStringLiteral("On rsb.remote_principal_id = rdp.principal_id")};
    Kind.NameColumn = QStringLiteral("rsb.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("remoteservicebinding");
    Kind.OrderBy = {QStringLiteral("Order By rsb.name")};

    // Like routes, bindings have no shipped exclusion, so every row of the catalog view is read.
    TBaseList& List = *BrokerSchema(SQLSchema()).RemoteServiceBindings();
    return BrokerKindResult(
        LoadKind(Kind,
                 [this, &List](DbQuery& Query) {
                     auto Binding = std::make_unique<TRemoteServiceBinding>();
                     Binding->SetID(RowInt(Query, bcID));
                     Binding->SetName(ReadText(
                         Query, bcName, Binding->Name(), esBad,
                         FormatInvariant(QStringLiteral("Name is Null for Remote Service Binding %d "), Binding->ID())));
                     Binding->SetPrincipal(ReadText(Query, bcOwner, Binding->Principal(), esIgnore, QString()));
                     // ServiceName and RemoteUser are both reported as bad when NULL. RemoteUser
                     // comes from a left join, so a remote principal id with no match reads as
                     // NULL.
                     Binding->ServiceName =
                         ReadText(Query, bcService, Binding->ServiceName, esBad,
                                  FormatInvariant(QStringLiteral("ServiceName is Null in %s"), Binding->Name()));
                     Binding->RemoteUser =
                         ReadText(Query, bcRemoteUser, Binding->RemoteUser, esBad,
                                  FormatInvariant(QStringLiteral("RemoteUser is Null in %s"), Binding->Name()));
                     // A NULL is_anonymous_on reads as not anonymous.
                     Binding->Anonymous = Flag(Query, bcAnonymous);
                     List.Add(std::move(Binding));
                 }),
        List);
}

bool TSQL2005Load::LoadBrokerPriorities()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::BrokerPriority);
    Kind.Caption = QStringLiteral("Broker Priorities");
    Kind.Progress = QStringLiteral("Loading Broker Priorities");
    Kind.Count = {QStringLiteral("Select Count(*) From sys.conversation_priorities WITH (NOLOCK)")};
    Kind.Select = {QStringLiteral("Select cp.priority_id, cp.name, sc.name as service_contract,"),
                   QStringLiteral("ls.name as local_service, cp.remote_service_name, cp.priority"),
                   QStringLiteral("From sys.conversation_priorities cp WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.service_contracts sc WITH (NOLOCK)"),
                   QStringLiteral("On cp.service_contract_id = sc.service_contract_id"),
                   QStringLiteral("Left Join sys.services AS ls WITH (NOLOCK)"),
                   QStringLiteral("On cp.local_service_id = ls.service_id")};
    // No NameColumn, SchemaColumn or ListName is set for priorities, and no shipped rows are
    // excluded.
    Kind.OrderBy = {QStringLiteral("Order By cp.name")};

    TBaseList& List = *BrokerSchema(SQLSchema()).BrokerPriorities();
    // KindSucceeded is used directly, so a failure here ends the load and no list is marked
    // incomplete.
    return KindSucceeded(LoadKind(Kind, [this, &List](DbQuery& Query) {
        auto Priority = std::make_unique<TSQLBrokerPriority>();
        Priority->SetID(RowInt(Query, pcID));
        Priority->SetName(
            ReadText(Query, pcName, Priority->Name(), esBad,
                     FormatInvariant(QStringLiteral("Name is Null in Broker Priority ID %d"), Priority->ID())));
        // ANY contract, local or remote service reads as NULL: the alert
        // says so and the property stays empty.
        Priority->ServiceContract =
            ReadText(Query, pcContract, Priority->ServiceContract, esBad,
                     FormatInvariant(QStringLiteral("ServiceContract is Null in %s"), Priority->Name()));
        Priority->LocalService =
            ReadText(Query, pcLocalService, Priority->LocalService, esBad,
                     FormatInvariant(QStringLiteral("LocalService is Null in %s"), Priority->Name()));
        Priority->RemoteService =
            ReadText(Query, pcRemoteService, Priority->RemoteService, esBad,
                     FormatInvariant(QStringLiteral("RemoteService is Null in %s"), Priority->Name()));
        // The current Priority is passed as the fallback, and a NULL priority is reported as bad.
        Priority->Priority =
            ReadInt(Query, pcPriority, Priority->Priority, esBad,
                    FormatInvariant(QStringLiteral("Priority is Null in %s"), Priority->Name()));
        List.Add(std::move(Priority));
    }));
}

// When system databases are loaded, nothing is added and FilterPrefix keeps whatever value it had.
void TSQL2005Load::AddShippedExclusion(TKindLoad& Kind, const QString& Line) const
{
    // The filter then follows the exclusion's own WHERE.
    if (LoadSystemDatabases())
        return;
    // The line has to begin with Where, since it follows the last join of the select.
    Kind.Select << Line;
    Kind.FilterPrefix = QStringLiteral(" AND ");
}
