#pragma once

#include "script/sqlserver/sql_svr_script.h"

#include <QString>

class TSQLTrigger;

// A trigger of a table, a view or the database: its create script (T-SQL
// from its definition, CLR from the model) with its disabled state, firing
// order and extended properties, and the statements that drop, enable and
// disable it.
class TSQLSvrTriggerScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    // Drops the described trigger; the argument is not consulted.
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    virtual void DescribeCLRTrigger(TSQLTrigger* Trigger);

    // A database trigger is tested over sys.triggers: it is no schema
    // object, and sys.objects never lists it.
    QString Describe_IfE_Def(TBaseObject* ItemName, const QString& DefText, int FromWhere) override;

    bool DescribeDisable(bool WithClear);
    bool DescribeEnable();
    bool DescribeFirstLast();

private:
    TSQLTrigger* Trigger() const;
    // The table or view the trigger belongs to, qualified.
    QString ParentName(const TSQLTrigger& Trigger);
    void DescribeSQLTrigger(TSQLTrigger& Trigger);
    // A CLR trigger built from the model without any event to fire on (the
    // model holds no DDL events): its statement cannot be written.
    static bool ClrEventsUnknown(const TSQLTrigger& Trigger);
    // Leaves a comment instead of the statement and tells the user.
    void RefuseClrTrigger(const TSQLTrigger& Trigger);
};
