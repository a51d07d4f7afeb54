#pragma once

// The dialects between which the mapper rewrites SQL text.
enum TCvtType { ctSqlSvr, ctMySQL, ctOracle };

// The kind of routine text a rewrite works on.
enum TObjStyle { osProc, osFunc, osTrigger };
