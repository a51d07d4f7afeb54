#include "script/sqlserver/sql_svr_xml_event_script.h"

#include "core/format_invariant.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_definitions.h"
#include "script/sqlserver/sql_svr_broker_script.h"
#include "script/sqlserver/sql_svr_object_lines.h"

#include <QRegularExpression>

namespace {

constexpr int XmlSchemaCollectionForm = 5;

// The event list stands bare after FOR: only names of events and event
// groups, separated by commas.
bool IsEventList(const QString& Text)
{
    static const QRegularExpression list(
        QStringLiteral("^[ \\t]*[A-Za-z0-9_]+([ \\t]*,[ \\t]*[A-Za-z0-9_]+)*[ \\t]*$"));
    return list.match(Text).hasMatch();
}

} // namespace

// ---------------------------------------------------------------------------
// XML schema collections

bool TSQLSvrXMLSchemaCollectionScript::Describe()
{
    ClearAllScript();
    auto* collection = dynamic_cast<TXMLSchemaCollection*>(FScriptObject);
    if (!collection) {
        return false;
    }
    AddHint(*this, QStringLiteral("-- XML Schema Collection"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s XML Schema Collection"), ObjectPrintName(collection)), false);
    const QString schema = collection->Owner().isEmpty() ? QString() : MapOwner(collection->Owner(), true, true, true);
    AddGuard(*this, collection->Name(), true, XmlSchemaCollectionForm, schema);
    // Both the statement and the owner change name the collection with its
    // schema: unqualified, the name would be looked up in the default
    // schema of whoever runs the script.
    const QString name = ObjectScriptName(collection);
    AddStr(FormatInvariant(QStringLiteral("CREATE XML SCHEMA COLLECTION %s AS"), name), teNo);
    if (!collection->XMLDef.isEmpty()) {
        RefuseBatchBreak(u'\n' + collection->XMLDef);
        AddStr(collection->XMLDef, teNo);
    }
    AddStr(Literal(collection->Content), teGO);
    if (AuthorizationWanted(*this, *collection)) {
        AddStr(FormatInvariant(QStringLiteral("ALTER AUTHORIZATION ON XML Schema Collection::%s To %s"), name,
                               MappedPrincipal(*this, *collection)),
               teGO);
    }
    if (ShowProperties) {
        DescribePermissions();
    }
    AddExtendedProperties(*this, collection->Properties());
    return true;
}

QString TSQLSvrXMLSchemaCollectionScript::Describe_AlterAuth()
{
    auto* collection = dynamic_cast<TXMLSchemaCollection*>(FScriptObject);
    QString result;
    if (collection && AuthorizationWanted(*this, *collection)) {
        DoShowPrint(FormatInvariant(QStringLiteral("Alter %s XML Schema Collection Authorization"),
                                    ObjectPrintName(collection)),
                    true);
        result = FormatInvariant(QStringLiteral("ALTER AUTHORIZATION ON XML Schema Collection::%s TO %s"),
                                 ObjectScriptName(collection), MappedPrincipal(*this, *collection));
    }
    if (result.isEmpty()) {
        AddGo(nullptr);
    } else {
        AddStr(result, teGO);
    }
    return result;
}

bool TSQLSvrXMLSchemaCollectionScript::GetDependentItems(TStringList& ADependList, bool IgnoreFK)
{
    return TSQLSvrScript::GetDependentItems(ADependList, IgnoreFK);
}

// ---------------------------------------------------------------------------
// Event notifications

QString TSQLSvrEventNotificationScript::Scope(const TEventNotification& Notification)
{
    if (Notification.DatabaseScope) {
        return QStringLiteral("ON DATABASE");
    }
    return QStringLiteral("ON QUEUE ") + OwnerQualifiedName(Notification.QueueOwner, Notification.QueueName);
}

bool TSQLSvrEventNotificationScript::Describe()
{
    ClearAllScript();
    auto* notification = dynamic_cast<TEventNotification*>(FScriptObject);
    if (!notification) {
        return false;
    }
    if (!IsEventList(notification->EventType)) {
        throw ObjectError(notification,
                          FormatInvariant(QStringLiteral("\"%s\" is no list of event names"), notification->EventType));
    }
    AddHint(*this, QStringLiteral("-- Event Notification"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Event Notification"), notification->DisplayName()), false);
    // Event notifications are not in sys.objects: a test there would never
    // find one, and the drop would never run.
    AddViewGuard(*this, QStringLiteral("sys.event_notifications"), notification->Name(), true);
    AddStr(QStringLiteral("CREATE EVENT NOTIFICATION ") + QuoteName(notification->Name()), teNo);
    AddStr(Scope(*notification), teNo);
    if (notification->FanIn) {
        AddStr(QStringLiteral("WITH FAN_IN"), teNo);
    }
    AddStr(QStringLiteral("FOR ") + notification->EventType.trimmed(), teNo);
    AddStr(FormatInvariant(QStringLiteral("TO SERVICE %s, %s"), Literal(notification->ServiceName),
                           notification->CurrentDatabase ? QStringLiteral("'current database'")
                                                         : PlainLiteral(*this, notification->BrokerInstance)),
           teNo);
    AddGo(nullptr);
    if (ShowProperties) {
        DescribePermissions();
    }
    AddExtendedProperties(*this, notification->Properties());
    return true;
}

bool TSQLSvrEventNotificationScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    auto* notification = dynamic_cast<TEventNotification*>(SchemaTargetObject);
    if (!notification) {
        notification = dynamic_cast<TEventNotification*>(FScriptObject);
    }
    if (!notification) {
        return false;
    }
    AddHint(*this, QStringLiteral("-- Event Notification"));
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping %s Event Notification"), notification->DisplayName()), true);
    AddViewGuard(*this, QStringLiteral("sys.event_notifications"), notification->Name(), false);
    AddStr(QStringLiteral("DROP EVENT NOTIFICATION ") + QuoteName(notification->Name()), teNo);
    AddStr(Scope(*notification), teGO);
    return true;
}

bool TSQLSvrEventNotificationScript::GetDependentItems(TStringList& ADependList, bool IgnoreFK)
{
    const bool result = TSQLSvrScript::GetDependentItems(ADependList, IgnoreFK);
    if (const auto* notification = dynamic_cast<const TEventNotification*>(FScriptObject)) {
        if (!notification->QueueName.isEmpty()) {
            ADependList.Add(DependencyQueueName(*this, notification->QueueOwner, notification->QueueName));
        }
        if (!notification->ServiceName.isEmpty()) {
            ADependList.Add(notification->ServiceName);
        }
    }
    return result;
}
