#pragma once

#include "script/sqlserver/sql_svr_script.h"

class TSQLFullTextColumn;
class TSQLFullTextIndex;

// The full-text index of a table or view: the 2000 form through
// sp_fulltext_table and sp_fulltext_column.
class TSQLSvrFullTextScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    virtual bool DescribeFTColDrop(TBasicObject* SchemaTargetObject, TBasicObject* FTable);
    virtual bool DescribeFTColAdd(TBasicObject* SchemaTargetObject, TBasicObject* FTable);
    // Mode 1 switches the index on or off; the 2000 form writes nothing.
    // Virtual, so that a 2005 object reached through this class still
    // writes its statement.
    virtual bool DescribeAlter(int Mode);

protected:
    // Azure's first generation and the compare options leave full-text
    // indexes out.
    bool Skipped() const;
    void StopTransaction();
};

// SQL Server 2005 and later: CREATE, ALTER and DROP FULLTEXT INDEX, run
// outside the script's transaction.
class TSQLSvr2005FullTextScript : public TSQLSvrFullTextScript {
    Q_GADGET

public:
    TSQLSvr2005FullTextScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject,
                              TMapList* AMapList, TScriptManager* ScriptMgr);

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    bool DescribeFTColDrop(TBasicObject* SchemaTargetObject, TBasicObject* FTable) override;
    bool DescribeFTColAdd(TBasicObject* SchemaTargetObject, TBasicObject* FTable) override;
    bool DescribeAlter(int Mode) override;
    bool DescribeStopSearchList();

private:
    TSQLFullTextIndex* IndexForCreate() const;
    QString ColumnLine(const TSQLFullTextColumn& Column, bool Last);
    QString OptionText(const TSQLFullTextIndex& Index);
    void WriteCreate(TSQLFullTextIndex& Index);
};
