#pragma once

#include "script/recording_manager.h"
#include "script/sqlserver/sql_planning.h"

#include <QString>

#include <functional>
#include <memory>

// A recording manager whose start, end, file-space and transaction-end
// texts are one-line markers, so that the runs' assembly can be read.
class TRunRecordingManager : public TRecordingManager {
public:
    using TRecordingManager::TRecordingManager;

    QString Describe_Start() override { return QStringLiteral("START"); }
    QString Describe_MissingFileSpaces() override { return FileSpaces; }
    QString Describe_End() override { return QStringLiteral("END"); }
    QString Describe_End_Trans(bool TheLast, bool ChangeState) override;

    QString FileSpaces;
};

// The SQL Server engine with the recording manager in place of the T-SQL
// one. OnDropTable runs before the drop of a target-only table is planned.
class TRecordingSQLEngine : public TSQLSvr_MakeScriptEngine {
public:
    TRunRecordingManager* Manager() const { return FManager; }
    bool ScriptDropTable(TCompareResult* Result) override;

    std::function<void(TRecordingSQLEngine&)> OnDropTable;

protected:
    std::unique_ptr<TScriptManager> NewScriptManager() override;

private:
    TRunRecordingManager* FManager = nullptr;
};
