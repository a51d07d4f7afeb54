#pragma once

#include "sqltext/func_map.h"

// The built-in function-name equivalents of each direction. Each Load
// clears the map and adds one list; every entry of a list carries the
// list's source dialect. A rename whose arguments differ from the source's
// is written as a "not supported" comment rather than a call that would
// silently mean something else.
void LoadMySqlToSqlServerFuncs(TFuncMap& Map);
void LoadMySqlToOracleFuncs(TFuncMap& Map);
void LoadOracleToSqlServerFuncs(TFuncMap& Map);
void LoadOracleToMySqlFuncs(TFuncMap& Map);
void LoadSqlServerToMySqlFuncs(TFuncMap& Map);
void LoadSqlServerToOracleFuncs(TFuncMap& Map);
