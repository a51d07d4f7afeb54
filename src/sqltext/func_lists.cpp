#include "sqltext/func_lists.h"

#include <span>

namespace {

struct TFuncRow {
    const char* From;
    const char* To;
    int Position;
    const char* Literal;
    bool CallsOnly;
};

constexpr TFuncRow MySqlToSqlServer[] = {
    {"date_format", "CONVERT", 1, "", true},
    {"atan2", "ATN2", 0, "", true},
    {"ceil", "CEILING", 0, "", true},
    {"conv", "/*conv not supported*/", 0, "", true},
    {"log2", "/*log2 not supported*/", 0, "", true},
    {"crc32", "CHECKSUM", 0, "", true},
    {"hex", "CONVERT", 1, "", true},
    {"insert", "STUFF", 0, "", true},
    {"ln", "LOG", 0, "", true},
    {"locate", "CHARINDEX", 0, "", true},
    {"pow", "POWER", 0, "", true},
    {"truncate", "ROUND", 2, "1", true},
    {"from_unixtime", "/*from_unixtime not supported*/", 0, "", true},
    {"straight_join", "JOIN", 0, "", true},
    {"distinctrow", "DISTINCT", 0, "", true},
    {"high_priority", "", 0, "", true},
    {"sql_small_result", "", 0, "", true},
    {"sql_big_result", "", 0, "", true},
    {"sql_buffer_result", "", 0, "", true},
    {"sql_cache", "", 0, "", true},
    {"sql_no_cache", "", 0, "", true},
    {"sql_calc_found_rows", "", 0, "", true},
    {"getdate", "now", 0, "", true},
    {"repeat", "REPLICATE", 0, "", true},
    {"date_add", "/*date_add not supported*/", 0, "", true},
    {"STD", "STDEVP", 0, "", true},
    {"STDDEV", "STDEVP", 0, "", true},
    {"STDDEV_POP", "STDEVP", 0, "", true},
    {"STDDEV_SAMP", "STDEV", 0, "", true},
    {"VAR_POP", "VARP", 0, "", true},
    {"VAR_SAMP", "VAR", 0, "", true},
    {"VARIANCE", "VARP", 0, "", true},
    {"length", "LEN", 0, "", true},
    {"instr", "/*instr not supported*/", 0, "", true},
    {"ucase", "UPPER", 0, "", true},
    {"lcase", "LOWER", 0, "", true},
    {"substr", "SUBSTRING", 0, "", true},
    {"if", "IIF", 0, "", true},
};

// Entered under the Oracle dialect, so that only an Oracle text finds it.
constexpr TFuncRow MySqlToOracle[] = {
    {"date_format", "CONVERT", 0, "varchar(25)", true},
};

constexpr TFuncRow OracleToSqlServer[] = {
    {"chr", "char", 0, "", true},
    {"instr", "/*instr not supported*/", 0, "", true},
    {"ceil", "CEILING", 0, "", true},
    {"conv", "/*conv not supported*/", 0, "", true},
    {"log2", "/*log2 not supported*/", 0, "", true},
    {"crc32", "CHECKSUM", 0, "", true},
    {"decode", "IIF", 1, "", true},
    {"hex", "CONVERT", 1, "", true},
    {"insert", "STUFF", 0, "", true},
    {"ln", "LOG", 0, "", true},
    {"locate", "CHARINDEX", 0, "", true},
    {"pow", "POWER", 0, "", true},
    {"truncate", "ROUND", 2, "1", true},
    {"from_unixtime", "/*from_unixtime not supported*/", 0, "", true},
    {"straight_join", "JOIN", 0, "", true},
    {"distinctrow", "DISTINCT", 0, "", true},
    {"high_priority", "", 0, "", true},
    {"nvl", "isnull", 0, "", true},
    {"sql_small_result", "", 0, "", true},
    {"sql_big_result", "", 0, "", true},
    {"sql_buffer_result", "", 0, "", true},
    {"sql_cache", "", 0, "", true},
    {"sql_no_cache", "", 0, "", true},
    {"sql_calc_found_rows", "", 0, "", true},
    {"repeat", "REPLICATE", 0, "", true},
    {"date_add", "/*date_add not supported*/", 0, "", true},
    {"STD", "STDEVP", 0, "", true},
    {"STDDEV", "STDEVP", 0, "", true},
    {"STDDEV_POP", "STDEVP", 0, "", true},
    {"STDDEV_SAMP", "STDEV", 0, "", true},
    {"sysdate", "getdate()", 0, "", false},
    {"sys_guid", "NEWID", 0, "", true},
    {"VAR_POP", "VARP", 0, "", true},
    {"VAR_SAMP", "VAR", 0, "", true},
    {"VARIANCE", "VARP", 0, "", true},
    {"length", "LEN", 0, "", true},
    {"user", "user_name()", 0, "", false},
};

constexpr TFuncRow OracleToMySql[] = {
    {"chr", "char", 0, "", true},
    {"hex", "CONVERT", 1, "", true},
    {"initcap", "/*InitCap not supported*/", 0, "", true},
    {"length", "char_length", 0, "", true},
    {"lengthb", "length", 0, "", true},
    {"truncate", "TRUNC", 0, "", true},
    {"nvl", "IFNULL", 0, "", true},
    {"sys_guid", "replace(uuid(), '-','')", 0, "", false},
    {"sysdate", "sysdate()", 0, "", false},
    {"systimestamp", "current_timestamp", 0, "", false},
    {"user", "user()", 0, "", false},
};

// DATEADD, DATEDIFF, DATEPART, CAST and CONVERT have converters of their
// own (the parser adds them).
constexpr TFuncRow SqlServerToMySql[] = {
    {"date_format", "CONVERT", 0, "varchar(25)", true},
    {"atn2", "ATAN2", 0, "", true},
    {"ceiling", "CEIL", 0, "", true},
    {"conv", "/*conv not supported*/", 0, "", true},
    {"log2", "/*log2 not supported*/", 0, "", true},
    {"checksum", "crc32", 0, "", true},
    {"hex", "CONVERT", 1, "", true},
    {"log", "LN", 0, "", true},
    {"power", "POW", 0, "", true},
    {"trunc", "TRUNCATE", 0, "", true},
    {"GETDATE", "NOW()", 0, "", true},
    {"SYSDATETIME", "NOW(6)", 0, "", true},
    {"GETUTCDATE", "UTC_TIMESTAMP", 0, "", true},
    {"LEN", "CHAR_LENGTH", 0, "", true},
    {"STR", "CONVERT", 1, "CHAR", true},
    {"STUFF", "INSERT", 0, "", true},
    {"ISNULL", "IFNULL", 0, "", true},
    {"PRINT", "SELECT", 0, "", false},
    {"GO", "", 0, "", false},
    {"now", "GETDATE", 0, "", true},
    {"replicate", "REPEAT", 0, "", true},
    {"charindex", "locate", 0, "", true},
    {"replace", "REPLACE", 0, "", true},
    {"STDEV", "STDDEV_SAMP", 0, "", true},
};

constexpr TFuncRow SqlServerToOracle[] = {
    {"DATEDIFF", "/*DATEDIFF not supported*/", 0, "", true},
    {"atn2", "ATAN2", 0, "", true},
    {"ceiling", "CEIL", 0, "", true},
    {"char", "CHR", 0, "", true},
    {"hex", "CONVERT", 1, "", true},
    {"log", "LN", 0, "", true},
    {"log10", "LOG", 0, "10", true},
    {"power", "POWER", 0, "", true},
    {"PI", "3.1415926", 0, "", true},
    {"DEGREES", "/*DEGREES*/", 0, "", true},
    {"RADIANS", "/*RADIANS*/", 0, "", true},
    {"RAND", "/*RAND*/", 0, "", true},
    {"SQUARE", "/*SQUARE*/", 0, "", true},
    {"CHARINDEX", "/*CHARINDEX*/", 0, "", true},
    {"ISNULL", "COALESCE", 0, "", true},
    {"GO", "", 0, "", false},
    {"GETDATE", "SYSDATE", 0, "", false},
    {"replicate", "REPEAT", 0, "", true},
    {"left", "SUBSTR", 1, "1", true},
    {"right", "/*right not supported*/", 0, "", true},
    {"len", "LENGTH", 0, "", true},
    {"substring", "SUBSTR", 0, "", true},
    {"host_name", "SYS_CONTEXT('USERENV', 'SESSION_USER')", 0, "", true},
    {"suser_sname", "USER", 0, "", true},
    {"host_id", "TO_CHAR(UID)", 0, "", true},
    {"session_id", "TO_CHAR(UID)", 0, "", true},
    {"newid", "SYS_GUID()", 0, "", true},
};

void Load(TFuncMap& Map, std::span<const TFuncRow> Rows, TLangType Lang)
{
    Map.Clear();
    for (const TFuncRow& row : Rows) {
        Map.AddMap(QString::fromLatin1(row.From), QString::fromLatin1(row.To), Lang, row.Position,
                   QString::fromLatin1(row.Literal), row.CallsOnly);
    }
}

} // namespace

void LoadMySqlToSqlServerFuncs(TFuncMap& Map)
{
    Load(Map, MySqlToSqlServer, TLangType::ltMYSQL);
}

void LoadMySqlToOracleFuncs(TFuncMap& Map)
{
    Load(Map, MySqlToOracle, TLangType::ltOracle);
}

void LoadOracleToSqlServerFuncs(TFuncMap& Map)
{
    Load(Map, OracleToSqlServer, TLangType::ltOracle);
}

void LoadOracleToMySqlFuncs(TFuncMap& Map)
{
    Load(Map, OracleToMySql, TLangType::ltOracle);
}

void LoadSqlServerToMySqlFuncs(TFuncMap& Map)
{
    Load(Map, SqlServerToMySql, TLangType::ltSQLSvr);
}

void LoadSqlServerToOracleFuncs(TFuncMap& Map)
{
    Load(Map, SqlServerToOracle, TLangType::ltSQLSvr);
}
