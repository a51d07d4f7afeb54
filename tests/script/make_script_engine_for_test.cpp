/*
 * Checks that CreateMakeScriptEngineFor returns the engine class matching each supported load type
 * and returns null for a load type it does not handle.
 */
#include "script/make_script_engine_for.h"

#include "script/engine/make_script_engine.h"
#include "script/oracle_mysql/mysql_make_script_engine.h"
#include "script/oracle_mysql/ora_make_script_engine.h"
#include "script/sqlserver/sql_planning.h"

#include <gtest/gtest.h>

namespace make_script_engine_for_test {

namespace {

// The test relies on dynamic_cast, so an engine derived from Engine also counts as one.
template <typename Engine>
bool IsEngine(const TMakeScriptEngine* Made)
{
    return dynamic_cast<const Engine*>(Made) != nullptr;
}

TEST(MakeScriptEngineFor, EachServerTypeGetsItsOwnEngine)
{
    const auto SqlServer = CreateMakeScriptEngineFor(ltSQLServer);
    const auto Oracle = CreateMakeScriptEngineFor(ltOracle);
    const auto MySql = CreateMakeScriptEngineFor(ltMySQL);
    EXPECT_TRUE(IsEngine<TSQLSvr_MakeScriptEngine>(SqlServer.get()));
    EXPECT_TRUE(IsEngine<TOracle_MakeScriptEngine>(Oracle.get()));
    EXPECT_TRUE(IsEngine<TMySQL_MakeScriptEngine>(MySql.get()));
    // These cross checks confirm that each server type gets a distinct engine, not one shared
    // class.
    EXPECT_FALSE(IsEngine<TMySQL_MakeScriptEngine>(SqlServer.get()));
    EXPECT_FALSE(IsEngine<TSQLSvr_MakeScriptEngine>(Oracle.get()));
}

TEST(MakeScriptEngineFor, UnknownTypeGetsNoEngine)
{
    // A load type value the factory does not handle must give no engine rather than a default one.
    EXPECT_EQ(CreateMakeScriptEngineFor(static_cast<TLoadType>(99)), nullptr);
}

}  // namespace

}  // namespace make_script_engine_for_test
