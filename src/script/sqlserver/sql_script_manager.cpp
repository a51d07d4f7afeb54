#include "script/sqlserver/sql_script_manager.h"

#include "script/base_script.h"

TSQLScriptManager::TSQLScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource)
    : TDialectScriptManager(SourceSchema, TargetSchema, DetectSource)
{
}

QString TSQLScriptManager::Describe_Start_Trans(bool ChangeState)
{
    const QString text = DialectScript().DescribeStartTrans();
    if (ChangeState) {
        ++FTransactionCount;
    }
    return text;
}

QString TSQLScriptManager::Describe_Top_Running_Trans(bool ChangeState)
{
    if (FTransactionCount >= 1) {
        return {};
    }
    const QString text = DialectScript().DescribeRestartTrans();
    if (ChangeState) {
        ++FTransactionCount;
    }
    return text;
}

QString TSQLScriptManager::Describe_Bot_Running_Trans(bool ChangeState)
{
    if (FTransactionCount <= 0) {
        return {};
    }
    const QString text = DialectScript().DescribeTestError(false);
    if (ChangeState) {
        --FTransactionCount;
        ++FTotalTrans;
    }
    return text;
}

QString TSQLScriptManager::Describe_Pause_Running_Trans(bool ChangeState)
{
    if (FTransactionCount <= 0) {
        return {};
    }
    const QString text = DialectScript().DescribePauseTrans();
    if (ChangeState) {
        --FTransactionCount;
    }
    return text;
}
