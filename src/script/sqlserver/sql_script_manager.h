#pragma once

#include "script/dialect_manager.h"

// The SQL Server script manager. Its transaction writers keep the counters
// the assembly relies on: opening adds one running transaction, closing
// ends one and counts it, pausing ends one; the re-open is written only
// while none runs, the error test and the pause only while one does.
class TSQLScriptManager : public TDialectScriptManager {
    Q_GADGET

public:
    TSQLScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource);

    QString Describe_Start_Trans(bool ChangeState) override;
    QString Describe_Top_Running_Trans(bool ChangeState) override;
    QString Describe_Bot_Running_Trans(bool ChangeState) override;
    QString Describe_Pause_Running_Trans(bool ChangeState) override;
};
