/*
 * Each Service Broker class sets its object type in its constructor and names its script class.
 * Contracts and routes add property names to the list left out of comparison. Contract messages
 * and event notifications also choose the item class of their permission lists.
 * RegisterSQLServerBrokerClasses adds all ten classes, TSQL2008Queue included, to the registry.
 */
#include "model/sqlserver/sql_broker.h"

#include "core/class_registry.h"
#include "model/sqlserver/sql_permission.h"
#include "core/string_list.h"

TMessageType::TMessageType()
{
    SetObjectType(otMessageType);
}

QString TMessageType::ScriptClass() const
{
    return QStringLiteral("TSQLSvrMessageTypeScript");
}

TContractMessage::TContractMessage()
{
    // TSQLBaseObject's constructor has already made Permissions a TSQL2005Permission list; this
    // switches it to TSQLPermission.
    SetItemClass<TSQLPermission>(*Permissions());
}

QString TContractMessage::ScriptClass() const
{
    return QStringLiteral("TSQLSvrContractMessageScript");
}

TContract::TContract() : FMessages(MakeList<TContractMessage>("Messages"))
{
    SetObjectType(otContract);
}

TContract::~TContract() = default;

QString TContract::NoCompareList() const
{
    // Appends to the base list in its space-and-comma form, so Messages is left out of comparison
    // along with everything the base excludes.
    return TSQLDefinition::NoCompareList() + QStringLiteral(" Messages, ");
}

QString TContract::ScriptClass() const
{
    return QStringLiteral("TSQLSvrContractScript");
}

TQueue::TQueue()
{
    SetObjectType(otQueue);
}

QString TQueue::ScriptClass() const
{
    return QStringLiteral("TSQLSvrQueueScript");
}

// The string list is made here, so Contracts and SetContracts never meet a null pointer.
TService::TService() : FContracts(std::make_unique<TStringList>())
{
    SetObjectType(otService);
}

TService::~TService() = default;

QString TService::ScriptClass() const
{
    return QStringLiteral("TSQLSvrServiceScript");
}

QString TService::Contracts() const
{
    return FContracts->Text();
}

void TService::SetContracts(const QString& Value)
{
    FContracts->SetText(Value);
}

TRoute::TRoute()
{
    SetObjectType(otRoute);
}

QString TRoute::NoCompareList() const
{
    return TSQLDefinition::NoCompareList() + QStringLiteral(" Lifetime, Definition, ");
}

QString TRoute::ScriptClass() const
{
    return QStringLiteral("TSQLSvrRouteScript");
}

TRemoteServiceBinding::TRemoteServiceBinding()
{
    SetObjectType(otRemoteServiceBinding);
}

QString TRemoteServiceBinding::ScriptClass() const
{
    return QStringLiteral("TSQLSvrRemoteServiceBindingScript");
}

TSQLBrokerPriority::TSQLBrokerPriority()
{
    SetObjectType(otBrokerPriority);
}

QString TSQLBrokerPriority::ScriptClass() const
{
    return QStringLiteral("TSQLSvrBrokerPriorityScript");
}

TEventNotification::TEventNotification()
{
    SetObjectType(otEventNotification);
    // Runs after TSQLDefinition's constructor has set TSQLPermission, so event notifications end
    // up with TSQL2005Permission instead.
    SetItemClass<TSQL2005Permission>(*Permissions());
}

QString TEventNotification::ScriptClass() const
{
    return QStringLiteral("TSQLSvrEventNotificationScript");
}

void RegisterSQLServerBrokerClasses()
{
    RegisterClass<TMessageType>();
    RegisterClass<TContractMessage>();
    RegisterClass<TContract>();
    RegisterClass<TQueue>();
    RegisterClass<TSQL2008Queue>();
    RegisterClass<TService>();
    RegisterClass<TRoute>();
    RegisterClass<TRemoteServiceBinding>();
    RegisterClass<TSQLBrokerPriority>();
    RegisterClass<TEventNotification>();
}
