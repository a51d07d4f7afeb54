#pragma once

#include "core/date_time.h"
#include "script/sqlserver/sql_svr_script.h"

class TQueue;
class TRoute;

// The Service Broker objects of a database: message types, contracts,
// queues, services, routes, remote service bindings and broker priorities.
// Each writes one CREATE statement; five also write their owner change.

class TSQLSvrMessageTypeScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    QString Describe_AlterAuth() override;
};

class TSQLSvrContractScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
    QString Describe_AlterAuth() override;
};

// A contract's messages are part of its statement: nothing of their own.
class TSQLSvrContractMessageScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
};

class TSQLSvrQueueScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;

private:
    // Poison-message handling is written for a 2008 queue from a 2008 or
    // later source that is not Azure SQL.
    bool WithPoisonHandling(const TQueue& Queue) const;
    void WriteActivation(const TQueue& Queue, bool MoreFollows);
};

class TSQLSvrServiceScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
    QString Describe_AlterAuth() override;
    // The contract lines, each bracketed and indented, with commas between.
    QStringList ContractLines();
};

// A route that expires is created through dynamic SQL that works out its
// lifetime in seconds when the script runs.
class TSQLSvrRouteScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
    QString Describe_AlterAuth() override;

private:
    // The CREATE ROUTE statement; Lifetime, when not empty, is the text
    // written after LIFETIME =.
    QStringList StatementLines(const TRoute& Route, const QString& Lifetime);
};

class TSQLSvrRemoteServiceBindingScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    QString Describe_AlterAuth() override;
};

class TSQLSvrBrokerPriorityScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    // The drop tests the priorities' own view: one on sys.objects would
    // never find the priority, and the DROP would never run.
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
};

// A day count as "yyyy-mm-ddThh:nn:ss.zzz", whatever the locale of the
// program; the server reads that form the same under every session
// language and date format.
QString IsoDateTimeText(TDateTime Value);

// The queue a service or event notification names, as dependency lists
// name objects: the mapped owner without brackets, a dot and the queue
// name, or the name alone where owners are ignored or none is given.
QString DependencyQueueName(TSQLSvrScript& Script, const QString& Owner, const QString& Name);
