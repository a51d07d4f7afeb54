/*
 * Writes the SQL Server Service Broker statements for message types, contracts, queues, services,
 * routes, remote service bindings and broker priorities. Each Describe clears the script, casts
 * FScriptObject to its model type and returns false if the cast fails; otherwise it writes a hint,
 * a print line, a guard, the CREATE statement, a GO and the extended properties.
 * Describe_AlterAuth for message types, contracts, services, routes and bindings goes through
 * AlterAuthorization, which writes a GO even when it has no statement. GetDependentItems adds the
 * names each statement refers to after the base list, so these are scripted first. Expiring routes
 * run through exec() with a lifetime worked out when the script runs.
 */
#include "script/sqlserver/sql_svr_broker_script.h"

#include "core/format_invariant.h"
#include "core/string_list.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_schema.h"
#include "script/sqlserver/sql_svr_names.h"
#include "script/sqlserver/sql_svr_object_lines.h"
#include "script/sqlserver/sql_svr_object_scripts.h"

#include <QDate>

#include <cmath>

namespace {

// Guard forms passed to AddGuard as they stand; each object kind uses its own, and the queue uses
// the plain object form.
constexpr int ObjectForm = 0;
constexpr int RemoteServiceBindingForm = 12;
constexpr int RouteForm = 15;
constexpr int MessageTypeForm = 17;
constexpr int ServiceForm = 25;
constexpr int ContractForm = 26;

// Holds only for the two GenScriptAs values listed; a queue's ON filegroup clause is skipped when
// it holds.
bool TargetIsAzure(const TSQLSvrScript& Script)
{
    return Script.GenScriptAs == 2006 || Script.GenScriptAs == 2013;
}

// The owner change of a broker object: announced, then the statement as a
// batch line; without one only the batch end.
QString AlterAuthorization(TSQLSvrScript& Script, const TBaseObject* Object, const QString& Announcement,
                           const QString& ClassName)
{
    // Stays empty when Object is null or no authorization is wanted, so the caller gets an empty
    // string and the script gets only a batch end.
    QString result;
    if (Object && AuthorizationWanted(Script, *Object)) {
        Script.DoShowPrint(Announcement, true);
        result = FormatInvariant(QStringLiteral("ALTER AUTHORIZATION ON %s::%s TO %s"), ClassName,
                                 Script.QuoteName(Object->Name()), MappedPrincipal(Script, *Object));
    }
    if (result.isEmpty()) {
        Script.AddGo(nullptr);
    } else {
        Script.AddStr(result, teGO);
    }
    return result;
}

// Lines joined by commas: every line but the last ends in one.
void AddCommaLines(TSQLSvrScript& Script, const QStringList& Lines)
{
    // An empty list adds nothing; for three lines, the first two get a trailing comma and the
    // third is written bare.
    for (int i = 0; i < Lines.size(); ++i) {
        Script.AddStr(i + 1 < Lines.size() ? Lines[i] + u',' : Lines[i], teNo);
    }
}

void AddPermissionsAndProperties(TSQLSvrScript& Script, TBaseList* Properties)
{
    // Permissions are described only when ShowProperties is set, but extended properties are
    // always added.
    if (Script.ShowProperties) {
        Script.DescribePermissions();
    }
    AddExtendedProperties(Script, Properties);
}

} // namespace

// Value counts days from 1899-12-30, and its fraction is the time of day. For example, a fraction
// of .75 gives 64800000 ms, written as 18:00:00.000.
QString IsoDateTimeText(TDateTime Value)
{
    constexpr double MSecsPerDay = 86400000.0;
    // floor rather than truncation keeps the fraction in [0, 1) for negative values too: -0.25
    // becomes day -1 at 18:00.
    const double days = std::floor(Value.Value);
    qint64 msecs = qRound64((Value.Value - days) * MSecsPerDay);
    QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    // Rounding can reach a whole day; for example, a fraction of .9999999999 rounds to 86400000
    // ms. That value moves to midnight of the next day, so the hour never reads 24.
    if (msecs >= qint64(MSecsPerDay)) {
        date = date.addDays(1);
        msecs -= qint64(MSecsPerDay);
    }
    // The precisions pad with zeros, so the year has four digits, the milliseconds three and every
    // other field two.
    return FormatInvariant(QStringLiteral("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3d"), date.year(), date.month(), date.day(),
                           int(msecs / 3600000), int(msecs / 60000 % 60), int(msecs / 1000 % 60), int(msecs % 1000));
}

QString DependencyQueueName(TSQLSvrScript& Script, const QString& Owner, const QString& Name)
{
    // An empty owner, or a script that ignores owners, gives the bare name. Otherwise the owner
    // goes through MapOwner and is joined to the name by a dot.
    if (Owner.isEmpty() || OwnersIgnoredBy(Script)) {
        return Name;
    }
    return Script.MapOwner(Owner, true, true, true) + u'.' + Name;
}

// ---------------------------------------------------------------------------
// Message types

bool TSQLSvrMessageTypeScript::Describe()
{
    ClearAllScript();
    auto* type = dynamic_cast<TMessageType*>(FScriptObject);
    if (!type) {
        return false;
    }
    // The same order is used for every broker kind: hint, print line, guard, statement, GO, then
    // permissions and properties.
    AddHint(*this, QStringLiteral("-- Message Type"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Message Type"), ObjectPrintName(type)), false);
    AddGuard(*this, type->Name(), true, MessageTypeForm);
    AddStr(QStringLiteral("CREATE MESSAGE TYPE ") + QuoteName(type->Name()), teNo);
    AddAuthorizationLine(*this, *type);
    // A vtXML type with no collection is only checked for well-formed XML. A type with a
    // collection must be valid against it, so the owner-qualified collection follows on its own
    // line.
    switch (type->Validation) {
    case vtNone:
        AddStr(QStringLiteral("VALIDATION = NONE"), teNo);
        break;
    case vtXML:
        if (type->CollectionName.isEmpty()) {
            AddStr(QStringLiteral("VALIDATION = WELL_FORMED_XML"), teNo);
        } else {
            AddStr(QStringLiteral("VALIDATION = VALID_XML"), teNo);
            AddStr(QStringLiteral("WITH SCHEMA COLLECTION ") +
                       OwnerQualifiedName(type->CollectionOwner, type->CollectionName),
                   teNo);
        }
        break;
    case vtEmpty:
        AddStr(QStringLiteral("VALIDATION = EMPTY"), teNo);
        break;
    }
    AddGo(nullptr);
    // Unlike queues, services and routes, message types and contracts also get their permissions
    // when ShowProperties is set.
    AddPermissionsAndProperties(*this, type->Properties());
    return true;
}

QString TSQLSvrMessageTypeScript::Describe_AlterAuth()
{
    auto* type = dynamic_cast<TMessageType*>(FScriptObject);
    return AlterAuthorization(
        *this, type, FormatInvariant(QStringLiteral("Alter %s Message Type Authorization"), ObjectPrintName(type)),
        QStringLiteral("Message Type"));
}

// ---------------------------------------------------------------------------
// Contracts

bool TSQLSvrContractScript::Describe()
{
    ClearAllScript();
    auto* contract = dynamic_cast<TContract*>(FScriptObject);
    if (!contract) {
        return false;
    }
    AddHint(*this, QStringLiteral("-- Contract"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Contract"), ObjectPrintName(contract)), false);
    // Contracts are not in sys.objects: the test reads their own view.
    AddGuard(*this, contract->Name(), true, ContractForm);
    AddStr(QStringLiteral("CREATE CONTRACT ") + QuoteName(contract->Name()), teNo);
    AddAuthorizationLine(*this, *contract);
    AddStr(QStringLiteral("("), teNo);
    QStringList lines;
    // Each message becomes one indented line naming who may send it; entries that are not
    // TContractMessage are skipped.
    const TBaseList* messages = contract->Messages();
    for (int i = 0; i < messages->Count(); ++i) {
        const auto* message = messages->ItemAs<TContractMessage>(i);
        if (!message) {
            continue;
        }
        QString line = FormatInvariant(QStringLiteral("%s%s SENT BY"), ISpaces(), QuoteName(message->Name()));
        switch (message->SentBy) {
        case sbInitiator:
            line = FormatInvariant(QStringLiteral("%s INITIATOR"), line);
            break;
        case sbTarget:
            line = FormatInvariant(QStringLiteral("%s TARGET"), line);
            break;
        case sbAny:
            line = FormatInvariant(QStringLiteral("%s ANY"), line);
            break;
        }
        lines.append(line);
    }
    // With no messages, the parentheses are written with nothing between them.
    AddCommaLines(*this, lines);
    AddStr(QStringLiteral(")"), teNo);
    AddGo(nullptr);
    AddPermissionsAndProperties(*this, contract->Properties());
    return true;
}

bool TSQLSvrContractScript::GetDependentItems(TStringList& ADependList, bool IgnoreFK)
{
    // The base list comes first; the message names are added after it so the message types are
    // created before the contract.
    const bool result = TSQLSvrScript::GetDependentItems(ADependList, IgnoreFK);
    if (const auto* contract = dynamic_cast<const TContract*>(FScriptObject)) {
        for (int i = 0; i < contract->Messages()->Count(); ++i) {
            if (const auto* message = contract->Messages()->ItemAs<TContractMessage>(i)) {
                ADependList.Add(message->Name());
            }
        }
    }
    return result;
}

QString TSQLSvrContractScript::Describe_AlterAuth()
{
    auto* contract = dynamic_cast<TContract*>(FScriptObject);
    return AlterAuthorization(
        *this, contract, FormatInvariant(QStringLiteral("Alter %s Contract Authorization"), ObjectPrintName(contract)),
        QStringLiteral("Contract"));
}

// Writes nothing, but reports true when the object is a contract message, because the message
// lines are written by the contract's statement.
bool TSQLSvrContractMessageScript::Describe()
{
    ClearAllScript();
    return dynamic_cast<TContractMessage*>(FScriptObject) != nullptr;
}

// ---------------------------------------------------------------------------
// Queues

bool TSQLSvrQueueScript::WithPoisonHandling(const TQueue& Queue) const
{
    // Both casts must succeed: the source schema must be a SQL Server schema and the queue must be
    // the 2008 class. Describe relies on the second cast when it reads PoisonMsgHandling.
    const auto* source = dynamic_cast<const TSQLSvrBaseSchema*>(FSchema);
    if (!source || !dynamic_cast<const TSQL2008Queue*>(&Queue)) {
        return false;
    }
    // Only the versions listed give true; any other version, including the default case, leaves
    // the clause out.
    switch (source->SchemaVersion) {
    case sv10:
    case sv11:
    case sv14:
    case sv16:
    case sv17:
    case sv19:
        return true;
    default:
        return false;
    }
}

void TSQLSvrQueueScript::WriteActivation(const TQueue& Queue, bool MoreFollows)
{
    QStringList parts;
    QList<bool> quoted;
    // The name must split into one to three non-empty parts. For example, "dbo..proc" has an empty
    // middle part and "a.b.c.d" has four, and each of these throws naming the queue.
    if (!SplitSqlSvrObjectName(Queue.ActivationProcedure, parts, quoted) || parts.size() > 3 ||
        parts.contains(QString())) {
        throw ObjectError(&Queue, FormatInvariant(QStringLiteral("its activation procedure \"%s\" is no procedure "
                                                                 "name"),
                                                  Queue.ActivationProcedure));
    }
    QStringList procedure;
    // Each part is quoted again by QuoteName, whether or not it was quoted in the model.
    for (const QString& part : parts) {
        procedure.append(QuoteName(part));
    }
    const QString indent = ISpaces();
    const QString twice = indent + indent;
    // MoreFollows adds the comma after the closing parenthesis only when another option comes
    // after the ACTIVATION block.
    const QString suffix = MoreFollows ? QStringLiteral(",") : QString();
    AddStr(indent + QStringLiteral("ACTIVATION ("), teNo);
    AddStr(twice + (Queue.ActivationEnabled ? QStringLiteral("STATUS = ON,") : QStringLiteral("STATUS = OFF,")), teNo);
    AddStr(twice + QStringLiteral("PROCEDURE_NAME = ") + procedure.join(u'.') + u',', teNo);
    AddStr(twice + FormatInvariant(QStringLiteral("MAX_QUEUE_READERS = %d,"), Queue.MaxReaders), teNo);
    QString executeAs;
    // The comparison is exact and case-sensitive, so "self" is taken as a principal name and
    // written as a literal.
    if (Queue.ExecuteAs == u"SELF" || Queue.ExecuteAs == u"CALLER" || Queue.ExecuteAs == u"OWNER") {
        executeAs = Queue.ExecuteAs;
    } else {
        // A principal is named by a string literal; bare, its name would
        // be read as part of the statement.
        executeAs = PlainLiteral(*this, Queue.ExecuteAs);
    }
    AddStr(twice + QStringLiteral("EXECUTE AS ") + executeAs + u')' + suffix, teNo);
}

bool TSQLSvrQueueScript::Describe()
{
    ClearAllScript();
    auto* queue = dynamic_cast<TQueue*>(FScriptObject);
    if (!queue) {
        return false;
    }
    const bool poison = WithPoisonHandling(*queue);
    // An empty activation procedure leaves out the whole ACTIVATION block.
    const bool activation = !queue->ActivationProcedure.isEmpty();
    const QString indent = ISpaces();
    const QString name = ObjectScriptName(queue);
    AddHint(*this, QStringLiteral("-- Queue"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Queue"), ObjectPrintName(queue)), false);
    AddGuard(*this, name, true, ObjectForm);
    AddStr(QStringLiteral("CREATE QUEUE ") + name, teNo);
    AddStr(QStringLiteral("WITH"), teNo);
    AddStr(indent + (queue->ReceiveEnabled ? QStringLiteral("STATUS = ON,") : QStringLiteral("STATUS = OFF,")), teNo);
    // The server takes the options with or without commas between them;
    // the forms of the 2008 class carry them.
    AddStr(indent + (queue->RetentionEnabled ? QStringLiteral("RETENTION = ON") : QStringLiteral("RETENTION = OFF")) +
               (poison ? QStringLiteral(",") : QString()),
           teNo);
    // RETENTION ends with a comma only when poison handling follows. With activation but no poison
    // handling, the ACTIVATION block follows RETENTION with no comma between them.
    if (activation) {
        WriteActivation(*queue, poison);
    }
    if (poison) {
        const auto* queue2008 = dynamic_cast<const TSQL2008Queue*>(queue);
        AddStr(indent + (queue2008->PoisonMsgHandling ? QStringLiteral("POISON_MESSAGE_HANDLING (STATUS = ON)")
                                                      : QStringLiteral("POISON_MESSAGE_HANDLING (STATUS = OFF)")),
               teNo);
    }
    // The filegroup clause is left out for the Azure targets and for queues with no filegroup.
    if (!TargetIsAzure(*this) && !queue->FileGroup().isEmpty()) {
        AddStr(QStringLiteral("ON ") + QuoteName(queue->FileGroup()), teNo);
    }
    AddGo(nullptr);
    // Queues add only extended properties; they do not describe permissions.
    AddExtendedProperties(*this, queue->Properties());
    return true;
}

// ---------------------------------------------------------------------------
// Services

QStringList TSQLSvrServiceScript::ContractLines()
{
    QStringList lines;
    const auto* service = dynamic_cast<const TService*>(FScriptObject);
    // Returns an empty list for anything that is not a service, so Describe then writes no
    // contract parentheses.
    if (!service) {
        return lines;
    }
    const TStringList* contracts = service->ContractList();
    for (int i = 0; i < contracts->Count(); ++i) {
        // Every entry but the last ends with a comma; for example, two contracts give "  [A]," and
        // "  [B]".
        lines.append(ISpaces() + QuoteName((*contracts)[i]) +
                     (i + 1 < contracts->Count() ? QStringLiteral(",") : QString()));
    }
    return lines;
}

bool TSQLSvrServiceScript::Describe()
{
    ClearAllScript();
    auto* service = dynamic_cast<TService*>(FScriptObject);
    if (!service) {
        return false;
    }
    AddHint(*this, QStringLiteral("-- Service"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Service"), service->DisplayName()), false);
    // Services are not in sys.objects: the test reads their own view.
    AddGuard(*this, service->Name(), true, ServiceForm);
    AddStr(QStringLiteral("CREATE SERVICE ") + QuoteName(service->Name()), teNo);
    AddAuthorizationLine(*this, *service);
    // The queue is named with its owner, and the dependency list uses the same pair through
    // DependencyQueueName.
    AddStr(QStringLiteral("ON QUEUE ") + OwnerQualifiedName(service->QueueOwner, service->QueueName), teNo);
    const QStringList contracts = ContractLines();
    // A service with no contracts is written without parentheses rather than with an empty pair.
    if (!contracts.isEmpty()) {
        AddStr(QStringLiteral("("), teNo);
        for (const QString& line : contracts) {
            AddStr(line, teNo);
        }
        AddStr(QStringLiteral(")"), teNo);
    }
    AddGo(nullptr);
    AddExtendedProperties(*this, service->Properties());
    return true;
}

bool TSQLSvrServiceScript::GetDependentItems(TStringList& ADependList, bool IgnoreFK)
{
    const bool result = TSQLSvrScript::GetDependentItems(ADependList, IgnoreFK);
    if (const auto* service = dynamic_cast<const TService*>(FScriptObject)) {
        // The queue comes before the contracts, and only when the service names one, so both are
        // scripted before the service.
        if (!service->QueueName.isEmpty()) {
            ADependList.Add(DependencyQueueName(*this, service->QueueOwner, service->QueueName));
        }
        const TStringList* contracts = service->ContractList();
        for (int i = 0; i < contracts->Count(); ++i) {
            ADependList.Add((*contracts)[i]);
        }
    }
    return result;
}

QString TSQLSvrServiceScript::Describe_AlterAuth()
{
    auto* service = dynamic_cast<TService*>(FScriptObject);
    return AlterAuthorization(
        *this, service,
        FormatInvariant(QStringLiteral("Alter %s Service Authorization"), service ? service->DisplayName() : QString()),
        QStringLiteral("Service"));
}

// ---------------------------------------------------------------------------
// Routes

QStringList TSQLSvrRouteScript::StatementLines(const TRoute& Route, const QString& Lifetime)
{
    // The first line is the statement head; the authorization clause, if any, is its own line
    // before the options.
    QStringList lines{QStringLiteral("CREATE ROUTE ") + QuoteName(Route.Name())};
    const QString authorization = AuthorizationClause(*this, Route);
    if (!authorization.isEmpty()) {
        lines.append(authorization);
    }
    // The options in their documented order; only ADDRESS is required.
    QStringList options;
    if (!Route.ServiceName.isEmpty()) {
        options.append(QStringLiteral("SERVICE_NAME = ") + Literal(Route.ServiceName));
    }
    if (!Route.BrokerInstance.isEmpty()) {
        options.append(QStringLiteral("BROKER_INSTANCE = ") + Literal(Route.BrokerInstance));
    }
    if (!Lifetime.isEmpty()) {
        // Lifetime is written as given, with no quoting, so Describe can pass a variable name
        // here.
        options.append(QStringLiteral("LIFETIME = ") + Lifetime);
    }
    // ADDRESS is always added, so options is never empty and the first() call below always has an
    // element.
    options.append(QStringLiteral("ADDRESS = ") + Literal(Route.Address));
    if (!Route.MirrorAddress.isEmpty()) {
        options.append(QStringLiteral("MIRROR_ADDRESS = ") + Literal(Route.MirrorAddress));
    }
    // Commas go on every option but the last; for example, SERVICE_NAME and ADDRESS give
    // "SERVICE_NAME = 'x'," and then "ADDRESS = 'y'".
    for (int i = 0; i + 1 < options.size(); ++i) {
        options[i] += u',';
    }
    options.first().prepend(QStringLiteral("WITH "));
    return lines + options;
}

bool TSQLSvrRouteScript::Describe()
{
    ClearAllScript();
    auto* route = dynamic_cast<TRoute*>(FScriptObject);
    if (!route) {
        return false;
    }
    AddHint(*this, QStringLiteral("-- Route"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Route"), route->DisplayName()), false);
    // A lifetime of zero or less means the route does not expire, so the statement is written
    // directly with no LIFETIME option.
    if (route->Lifetime.Value <= 0) {
        AddGuard(*this, route->Name(), true, RouteForm);
        for (const QString& line : StatementLines(*route, QString())) {
            AddStr(line, teNo);
        }
        AddGo(nullptr);
        AddExtendedProperties(*this, route->Properties());
        return true;
    }
    // The statement runs through exec('...'): every quote of it is doubled
    // once more for the outer literal, except those that close and reopen
    // it around the lifetime. EXEC joins only texts, so the seconds are
    // kept in a text variable.
    const QString expires = IsoDateTimeText(route->Lifetime);
    AddStr(QStringLiteral("declare @Lifetime NVARCHAR(12)"), teNo);
    // The seconds left until the expiry are computed on the server at run time. A moment already
    // past gives 1 instead of a negative count, and the text fits the NVARCHAR(12) variable.
    AddStr(FormatInvariant(QStringLiteral("Set @Lifetime = CAST(Case When DATEDIFF(s, getutcdate(), CAST('%s' AS "
                                          "DATETIME)) < 0 Then 1 Else DATEDIFF(s, getutcdate(), CAST('%s' AS "
                                          "DATETIME)) End AS NVARCHAR(12))"),
                           expires, expires),
           teNo);
    // The guard comes after the variable is set, so the declare and set run whether or not the
    // route already exists.
    AddGuard(*this, route->Name(), true, RouteForm);
    // The lifetime's line is known by its whole text: every other option
    // line starts with its own keyword.
    const QString standIn = QStringLiteral("@Lifetime");
    // ADDRESS always follows LIFETIME, so the lifetime line always ends in a comma and matches
    // this text exactly.
    const QString lifetimeLine = QStringLiteral("LIFETIME = ") + standIn + u',';
    QStringList lines = StatementLines(*route, standIn);
    for (QString& line : lines) {
        // The lifetime line starts with WITH when there is no SERVICE_NAME or BROKER_INSTANCE;
        // replace keeps that prefix and swaps only the option.
        if (line == lifetimeLine || line == QStringLiteral("WITH ") + lifetimeLine) {
            line.replace(lifetimeLine, QStringLiteral("LIFETIME = ' + @Lifetime + ',"));
        } else {
            // For example, "ADDRESS = 'a'" becomes "ADDRESS = ''a''", which reads back as the
            // original line inside the exec literal.
            line.replace(u'\'', QStringLiteral("''"));
        }
    }
    // The literal opens on the CREATE ROUTE line and closes after the last option, so the whole
    // statement is one exec argument.
    lines.first().prepend(QStringLiteral("exec('"));
    lines.last() += QStringLiteral("')");
    for (const QString& line : lines) {
        AddStr(line, teNo);
    }
    AddGo(nullptr);
    AddExtendedProperties(*this, route->Properties());
    return true;
}

bool TSQLSvrRouteScript::GetDependentItems(TStringList& ADependList, bool IgnoreFK)
{
    const bool result = TSQLSvrScript::GetDependentItems(ADependList, IgnoreFK);
    const auto* route = dynamic_cast<const TRoute*>(FScriptObject);
    // A route with no service name adds nothing of its own to the dependency list.
    if (route && !route->ServiceName.isEmpty()) {
        ADependList.Add(route->ServiceName);
    }
    return result;
}

QString TSQLSvrRouteScript::Describe_AlterAuth()
{
    auto* route = dynamic_cast<TRoute*>(FScriptObject);
    return AlterAuthorization(
        *this, route,
        FormatInvariant(QStringLiteral("Alter %s Route Authorization"), route ? route->DisplayName() : QString()),
        QStringLiteral("Route"));
}

// ---------------------------------------------------------------------------
// Remote service bindings

bool TSQLSvrRemoteServiceBindingScript::Describe()
{
    ClearAllScript();
    auto* binding = dynamic_cast<TRemoteServiceBinding*>(FScriptObject);
    if (!binding) {
        return false;
    }
    AddHint(*this, QStringLiteral("-- Remote Service Binding"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Remote Service Binding"), binding->DisplayName()), false);
    AddGuard(*this, binding->Name(), true, RemoteServiceBindingForm);
    AddStr(QStringLiteral("CREATE REMOTE SERVICE BINDING ") + QuoteName(binding->Name()), teNo);
    AddAuthorizationLine(*this, *binding);
    // The target service is written as a string literal, while the remote user is a bracketed
    // name.
    AddStr(QStringLiteral("TO SERVICE ") + PlainLiteral(*this, binding->ServiceName), teNo);
    // USER always ends with a comma because ANONYMOUS is always written after it.
    AddStr(FormatInvariant(QStringLiteral("WITH USER = %s,"), QuoteName(binding->RemoteUser)), teNo);
    AddStr(binding->Anonymous ? QStringLiteral("ANONYMOUS = ON") : QStringLiteral("ANONYMOUS = OFF"), teNo);
    AddGo(nullptr);
    AddExtendedProperties(*this, binding->Properties());
    return true;
}

QString TSQLSvrRemoteServiceBindingScript::Describe_AlterAuth()
{
    auto* binding = dynamic_cast<TRemoteServiceBinding*>(FScriptObject);
    return AlterAuthorization(*this, binding,
                              FormatInvariant(QStringLiteral("Alter %s Remote Service Binding Authorization"),
                                              binding ? binding->DisplayName() : QString()),
                              QStringLiteral("Remote Service Binding"));
}

// ---------------------------------------------------------------------------
// Broker priorities

bool TSQLSvrBrokerPriorityScript::Describe()
{
    ClearAllScript();
    auto* priority = dynamic_cast<TSQLBrokerPriority*>(FScriptObject);
    if (!priority) {
        return false;
    }
    const QString indent = ISpaces();
    AddHint(*this, QStringLiteral("-- Broker Priority"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Broker Priority"), priority->DisplayName()), false);
    // Priorities are not in sys.objects.
    AddViewGuard(*this, QStringLiteral("sys.conversation_priorities"), priority->Name(), true);
    AddStr(QStringLiteral("CREATE BROKER PRIORITY ") + QuoteName(priority->Name()), teNo);
    AddStr(QStringLiteral("FOR CONVERSATION"), teNo);
    // An empty contract, local service or remote service is written as ANY. The remote service is
    // a string literal, while the contract and local service are bracketed names.
    AddStr(QStringLiteral("SET (CONTRACT_NAME = ") +
               (priority->ServiceContract.isEmpty() ? QStringLiteral("ANY") : QuoteName(priority->ServiceContract)) +
               u',',
           teNo);
    AddStr(indent + QStringLiteral("LOCAL_SERVICE_NAME = ") +
               (priority->LocalService.isEmpty() ? QStringLiteral("ANY") : QuoteName(priority->LocalService)) + u',',
           teNo);
    AddStr(indent + QStringLiteral("REMOTE_SERVICE_NAME = ") +
               (priority->RemoteService.isEmpty() ? QStringLiteral("ANY") : Literal(priority->RemoteService)) + u',',
           teNo);
    // A priority of 5 is written as DEFAULT; any other value is written as its number.
    AddStr(indent + (priority->Priority == 5
                         ? QStringLiteral("PRIORITY_LEVEL = DEFAULT)")
                         : FormatInvariant(QStringLiteral("PRIORITY_LEVEL = %d)"), priority->Priority)),
           teNo);
    AddGo(nullptr);
    AddExtendedProperties(*this, priority->Properties());
    return true;
}

bool TSQLSvrBrokerPriorityScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    auto* priority = dynamic_cast<TSQLBrokerPriority*>(SchemaTargetObject);
    if (!priority) {
        return false;
    }
    DoShowPrint(
        FormatInvariant(QStringLiteral("Dropping %s %s"), KindName(priority->ObjectType()), ObjectPrintName(priority)),
        true);
    // The drop uses the same view and name as the create, with false in place of the create's
    // true.
    AddViewGuard(*this, QStringLiteral("sys.conversation_priorities"), priority->Name(), false);
    AddStr(QStringLiteral("DROP BROKER PRIORITY ") + QuoteName(priority->Name()), teGO);
    return true;
}
