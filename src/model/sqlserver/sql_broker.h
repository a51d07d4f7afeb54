/*
 * Declares the Service Broker classes of the model. TContractMessage is a TSQLBaseObject held in a
 * contract's Messages list; every other class derives from TSQLDefinition, directly or, for
 * TSQL2008Queue, through TQueue. The definition classes each answer a fixed script position and a
 * script class name, and expose their settings as Qt properties. TQueue hides its default file
 * group behind FileGroup. TService keeps its contracts in an owned string list, which is read and
 * written as lines of text.
 */
#pragma once

#include "core/date_time.h"
#include "model/sqlserver/sql_bases.h"
#include "model/sqlserver/sqlserver_enums.h"

#include <QString>

#include <memory>

class TStringList;

// The Service Broker objects of a database: message types, contracts with
// their messages, queues, services, routes, remote service bindings, broker
// priorities and event notifications.

class TMessageType : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(TValidationType Validation MEMBER Validation)
    Q_PROPERTY(QString CollectionName MEMBER CollectionName)
    Q_PROPERTY(QString CollectionOwner MEMBER CollectionOwner)

public:
    TMessageType();

    // A constant, so every message type takes the same script position whatever it defines.
    int Get_ObjectScriptPosition() const override { return 43; }
    QString ScriptClass() const override;

    TValidationType Validation = vtNone;
    QString CollectionName;    // the XML schema collection that validates
    // The owner of CollectionName, kept apart from the name.
    QString CollectionOwner;
};

// One message type of a contract; named as the message type.
class TContractMessage : public TSQLBaseObject {
    Q_GADGET
    Q_PROPERTY(TSentBy SentBy MEMBER SentBy)

public:
    TContractMessage();

    QString ScriptClass() const override;

    // A new contract message starts as sent by sbInitiator.
    TSentBy SentBy = sbInitiator;
};

class TContract : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(TBaseList* Messages READ Messages)

public:
    TContract();
    ~TContract() override;

    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override { return 42; }
    QString ScriptClass() const override;

    // "Messages" of TContractMessage, owned.
    TBaseList* Messages() const { return FMessages.get(); }

private:
    // NoCompareList names Messages, so contracts are compared without this list.
    std::unique_ptr<TBaseList> FMessages;
};

class TQueue : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(int MaxReaders MEMBER MaxReaders)
    Q_PROPERTY(QString ActivationProcedure MEMBER ActivationProcedure)
    Q_PROPERTY(QString ExecuteAs MEMBER ExecuteAs)
    Q_PROPERTY(bool ActivationEnabled MEMBER ActivationEnabled)
    Q_PROPERTY(bool ReceiveEnabled MEMBER ReceiveEnabled)
    Q_PROPERTY(bool EnqueueEnabled MEMBER EnqueueEnabled)
    Q_PROPERTY(bool RetentionEnabled MEMBER RetentionEnabled)
    Q_PROPERTY(QString FileGroup READ FileGroup WRITE SetFileGroup)

public:
    TQueue();

    int Get_ObjectScriptPosition() const override { return 41; }
    QString ScriptClass() const override;

    // The file group, read as empty when it is the default one.
    QString FileGroup() const { return FFileGroup == DefaultFileGroup ? QString() : FFileGroup; }
    // Stores Value as given; FileGroup compares it with DefaultFileGroup only when read, and the
    // comparison is case-sensitive. Example: with DefaultFileGroup "PRIMARY", setting "PRIMARY"
    // reads back empty, but "primary" reads back unchanged. Changing DefaultFileGroup later also
    // changes what FileGroup answers.
    void SetFileGroup(const QString& Value) { FFileGroup = Value; }

    int MaxReaders = 0;
    QString ActivationProcedure;
    QString ExecuteAs;
    bool ActivationEnabled = false;
    bool ReceiveEnabled = false;
    bool EnqueueEnabled = false;
    bool RetentionEnabled = false;
    // A public field separate from FFileGroup; when both are empty, FileGroup reads empty either
    // way.
    QString DefaultFileGroup;

private:
    QString FFileGroup;
};

// Inherits TQueue's constructor, object type, script position and script class; only the
// PoisonMsgHandling flag is added.
class TSQL2008Queue : public TQueue {
    Q_GADGET
    Q_PROPERTY(bool PoisonMsgHandling MEMBER PoisonMsgHandling)

public:
    TSQL2008Queue() = default;

    bool PoisonMsgHandling = false;
};

class TService : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(QString QueueName MEMBER QueueName)
    Q_PROPERTY(QString QueueOwner MEMBER QueueOwner)
    Q_PROPERTY(QString Contracts READ Contracts WRITE SetContracts)

public:
    TService();
    ~TService() override;

    int Get_ObjectScriptPosition() const override { return 39; }
    QString ScriptClass() const override;

    // The contract names, one per line; writing replaces them all.
    QString Contracts() const;
    void SetContracts(const QString& Value);
    // Gives direct access to the owned list, so edits through it show in Contracts, and a later
    // SetContracts replaces them.
    TStringList* ContractList() const { return FContracts.get(); }

    QString QueueName;
    QString QueueOwner;

private:
    // Created in the constructor and not replaced afterwards, so ContractList answers the same
    // pointer for the service's whole life.
    std::unique_ptr<TStringList> FContracts;
};

class TRoute : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(QString ServiceName MEMBER ServiceName)
    Q_PROPERTY(QString BrokerInstance MEMBER BrokerInstance)
    Q_PROPERTY(TDateTime Lifetime MEMBER Lifetime)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QString MirrorAddress MEMBER MirrorAddress)

public:
    TRoute();

    // Adds Lifetime and Definition to the names the base already excludes from comparison.
    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override { return 37; }
    QString ScriptClass() const override;

    QString ServiceName;
    QString BrokerInstance;
    // Listed in NoCompareList, so it takes no part in comparing routes.
    TDateTime Lifetime;
    QString Address;
    QString MirrorAddress;
};

class TRemoteServiceBinding : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(QString ServiceName MEMBER ServiceName)
    Q_PROPERTY(QString RemoteUser MEMBER RemoteUser)
    Q_PROPERTY(bool Anonymous MEMBER Anonymous)

public:
    TRemoteServiceBinding();

    int Get_ObjectScriptPosition() const override { return 38; }
    QString ScriptClass() const override;

    QString ServiceName;
    QString RemoteUser;
    bool Anonymous = false;
};

class TSQLBrokerPriority : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(QString ServiceContract MEMBER ServiceContract)
    Q_PROPERTY(QString LocalService MEMBER LocalService)
    Q_PROPERTY(QString RemoteService MEMBER RemoteService)
    Q_PROPERTY(int Priority MEMBER Priority)

public:
    TSQLBrokerPriority();

    int Get_ObjectScriptPosition() const override { return 48; }
    QString ScriptClass() const override;

    QString ServiceContract;
    QString LocalService;
    QString RemoteService;
    int Priority = 0;
};

class TEventNotification : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(bool DatabaseScope MEMBER DatabaseScope)
    Q_PROPERTY(QString QueueName MEMBER QueueName)
    Q_PROPERTY(QString QueueOwner MEMBER QueueOwner)
    Q_PROPERTY(QString ServiceName MEMBER ServiceName)
    Q_PROPERTY(QString BrokerInstance MEMBER BrokerInstance)
    Q_PROPERTY(bool CurrentDatabase MEMBER CurrentDatabase)
    Q_PROPERTY(bool FanIn MEMBER FanIn)
    Q_PROPERTY(QString EventType MEMBER EventType)

public:
    // Permissions hold TSQL2005Permission entries.
    TEventNotification();

    int Get_ObjectScriptPosition() const override { return 40; }
    QString ScriptClass() const override;

    bool DatabaseScope = false;
    QString QueueName;
    QString QueueOwner;
    QString ServiceName;
    QString BrokerInstance;
    bool CurrentDatabase = false;
    bool FanIn = false;
    QString EventType;
};

void RegisterSQLServerBrokerClasses();
