/*
 * Gives the test engine and manager their one-line markers and hooks: the drop hook runs before
 * the engine's own drop planning, and each new manager is remembered for Manager().
 */
#include "sql_engine_test_support.h"


QString TRunRecordingManager::Describe_End_Trans(bool TheLast, bool ChangeState)
{
    Q_UNUSED(TheLast);
    Q_UNUSED(ChangeState);
    return QStringLiteral("END TRAN");
}

bool TRecordingSQLEngine::ScriptDropTable(TCompareResult* Result)
{
    if (OnDropTable) {
        OnDropTable(*this);
    }
    return TSQLSvr_MakeScriptEngine::ScriptDropTable(Result);
}

std::unique_ptr<TScriptManager> TRecordingSQLEngine::NewScriptManager()
{
    auto manager = std::make_unique<TRunRecordingManager>(FSourceSchema, FTargetSchema);
    FManager = manager.get();
    return manager;
}
