#pragma once

#include "script/sqlserver/sql_svr_script.h"

class TEventNotification;

// XML schema collections: the collection's XML in one literal, then its
// owner change.
class TSQLSvrXMLSchemaCollectionScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
    QString Describe_AlterAuth() override;
};

// Event notifications on the database or on a queue, created and dropped.
class TSQLSvrEventNotificationScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;

private:
    QString Scope(const TEventNotification& Notification);
};
