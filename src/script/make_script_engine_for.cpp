/*
 * Maps a target server type to a new make-script engine of that dialect, which the caller owns.
 */
#include "script/make_script_engine_for.h"

#include "script/engine/make_script_engine.h"
#include "script/oracle_mysql/mysql_make_script_engine.h"
#include "script/oracle_mysql/ora_make_script_engine.h"
#include "script/sqlserver/sql_planning.h"

std::unique_ptr<TMakeScriptEngine> CreateMakeScriptEngineFor(TLoadType TargetType)
{
    switch (TargetType) {
    case ltSQLServer:
        return std::make_unique<TSQLSvr_MakeScriptEngine>();
    case ltOracle:
        return std::make_unique<TOracle_MakeScriptEngine>();
    case ltMySQL:
        return std::make_unique<TMySQL_MakeScriptEngine>();
    }
    // Reached for any load type the switch does not list, so callers must test the result for
    // nullptr.
    return nullptr;
}
