/*
 * Answers whether a called name is a built-in function of an Oracle or MySQL source, so that the
 * dependency readers can leave such calls out. Each word list is turned into a TAsciiWordIndex
 * only once, on its first use, and kept in a function-local static. BuiltInIndex picks that index
 * by dialect and gives null for any other dialect, which makes both member tests answer false.
 * IsDialectBuiltIn strips quotes first unless the name is plain ASCII without quotes, while
 * IsUnquotedDialectBuiltIn passes the view as it is. Both end in IndexHoldsCall.
 */
#include "sqltext/dependency_extract_base.h"

#include "sqltext/keyword_table.h"

// The built-in functions of MySQL and Oracle that the readers' keyword
// tables (written for SQL Server) do not know. A call of one of them names
// no object of the schema, so it is no dependency.

namespace {

// Lower-case names, each made a key of the MySQL index by IndexOf. The list is read nowhere else,
// so a name added here counts as a built-in for MySQL sources from the first lookup on.
const char* const MySQLFunctions[] = {
    "abs", "acos", "adddate", "addtime", "aes_decrypt", "aes_encrypt", "any_value", "ascii", "asin", "atan",
    "atan2", "avg", "benchmark", "bin", "bit_and", "bit_count", "bit_length", "bit_or", "bit_xor", "ceil",
    "ceiling", "char", "char_length", "character_length", "charset", "coalesce", "collation", "compress",
    "concat", "concat_ws", "connection_id", "conv", "convert_tz", "cos", "cot", "count", "crc32", "curdate",
    "current_date", "current_time", "current_timestamp", "current_user", "curtime", "database", "date",
    "date_add", "date_format", "date_sub", "datediff", "day", "dayname", "dayofmonth", "dayofweek",
    "dayofyear", "degrees", "elt", "exp", "export_set", "extract", "field", "find_in_set", "floor", "format",
    "found_rows", "from_base64", "from_days", "from_unixtime", "get_format", "get_lock", "greatest",
    "group_concat", "hex", "hour", "if", "ifnull", "inet_aton", "inet_ntoa", "insert", "instr", "is_free_lock",
    "is_used_lock", "isnull", "json_array", "json_arrayagg", "json_contains", "json_contains_path",
    "json_extract", "json_insert", "json_keys", "json_length", "json_merge_patch", "json_object",
    "json_objectagg", "json_quote", "json_remove", "json_replace", "json_search", "json_set", "json_table",
    "json_type", "json_unquote", "json_valid", "last_day", "last_insert_id", "lcase", "least", "left", "length",
    "ln", "localtime", "localtimestamp", "locate", "log", "log10", "log2", "lower", "lpad", "ltrim",
    "make_set", "makedate", "maketime", "max", "md5", "microsecond", "mid", "min", "minute", "mod", "month",
    "monthname", "now", "nullif", "oct", "octet_length", "ord", "period_add", "period_diff", "pi", "position",
    "pow", "power", "quarter", "quote", "radians", "rand", "regexp_instr", "regexp_like", "regexp_replace",
    "regexp_substr", "release_lock", "repeat", "replace", "reverse", "right", "round", "row_count", "rpad",
    "rtrim", "sec_to_time", "second", "session_user", "sha", "sha1", "sha2", "sign", "sin", "sleep", "soundex",
    "space", "sqrt", "std", "stddev", "stddev_pop", "stddev_samp", "str_to_date", "strcmp", "subdate", "substr",
    "substring", "substring_index", "subtime", "sum", "sysdate", "system_user", "tan", "time", "time_format",
    "time_to_sec", "timediff", "timestamp", "timestampadd", "timestampdiff", "to_base64", "to_days",
    "to_seconds", "trim", "truncate", "ucase", "uncompress", "unhex", "unix_timestamp", "upper", "user",
    "utc_date", "utc_time", "utc_timestamp", "uuid", "uuid_short", "var_pop", "var_samp", "variance", "version",
    "week", "weekday", "weekofyear", "weight_string", "year", "yearweek",
};

// Used the same way for Oracle sources. The two lists feed separate indexes, so a word meant for
// both dialects, such as abs, needs an entry in each.
const char* const OracleFunctions[] = {
    "abs", "acos", "add_months", "appendchildxml", "ascii", "asciistr", "asin", "atan", "atan2", "avg",
    "bin_to_num", "bitand", "cardinality", "cast", "ceil", "chartorowid", "chr", "coalesce", "collect",
    "compose", "concat", "convert", "corr", "cos", "cosh", "count", "covar_pop", "covar_samp", "cume_dist",
    "current_date", "current_timestamp", "dbtimezone", "decode", "decompose", "dense_rank", "deref", "dump",
    "empty_blob", "empty_clob", "exists", "existsnode", "exp", "extract", "extractvalue", "first_value", "floor",
    "from_tz", "greatest", "group_id", "grouping", "grouping_id", "hextoraw", "initcap", "instr", "lag",
    "last_day", "last_value", "lead", "least", "length", "lengthb", "listagg", "ln", "lnnvl", "localtimestamp",
    "log", "lower", "lpad", "ltrim", "max", "median", "min", "mod", "months_between", "multiset", "nanvl",
    "new_time", "next_day", "nls_initcap", "nls_lower", "nls_upper", "nlssort", "ntile", "nullif",
    "numtodsinterval", "numtoyminterval", "nvl", "nvl2", "ora_hash", "percent_rank", "percentile_cont",
    "percentile_disc", "power", "raise_application_error", "rank", "rawtohex", "ratio_to_report", "ref",
    "regexp_count", "regexp_instr", "regexp_like", "regexp_replace", "regexp_substr", "remainder", "replace",
    "round", "row_number", "rowidtochar", "rpad", "rtrim", "sessiontimezone", "sign", "sin", "sinh", "soundex",
    "sqlcode", "sqlerrm", "sqrt", "stddev", "substr", "substrb", "sum", "sys_context", "sys_extract_utc",
    "sys_guid", "sys_xmlagg", "sysdate", "systimestamp", "table", "tan", "tanh", "to_binary_double",
    "to_binary_float", "to_char", "to_clob", "to_date", "to_dsinterval", "to_lob", "to_multi_byte", "to_nchar",
    "to_nclob", "to_number", "to_single_byte", "to_timestamp", "to_timestamp_tz", "to_yminterval", "translate",
    "treat", "trim", "trunc", "tz_offset", "uid", "unistr", "upper", "user", "userenv", "value", "var_pop",
    "var_samp", "variance", "vsize", "width_bucket", "xmlagg", "xmlattributes", "xmlcast", "xmlcdata",
    "xmlcolattval", "xmlcomment", "xmlconcat", "xmlelement", "xmlexists", "xmlforest", "xmlparse", "xmlpi",
    "xmlquery", "xmlroot", "xmlsequence", "xmlserialize", "xmltable", "xmltype", "json_array", "json_arrayagg",
    "json_exists", "json_object", "json_objectagg", "json_query", "json_serialize", "json_table", "json_value",
    // GROUP BY ROLLUP (...) and CUBE (...) are written as calls.
    "cube", "rollup",
};

// Sets every word of the list to 1. IndexHoldsCall counts a word as held only when Find returns
// more than 0, so the value set here must stay positive. The words are ASCII, so the Latin-1
// conversion leaves their characters unchanged.
TAsciiWordIndex IndexOf(std::span<const char* const> Words)
{
    TAsciiWordIndex index;
    for (const char* word : Words) {
        index.Set(QString::fromLatin1(word), 1);
    }
    return index;
}

// The index of the dialect's built-in functions; none for SQL Server,
// whose keyword table knows its own.
const TAsciiWordIndex* BuiltInIndex(TCvtType Dialect)
{
    if (Dialect == ctOracle) {
        // Built on the first Oracle lookup and kept for the life of the program, so the list is
        // indexed once and the returned pointer stays valid. C++ runs this first build only once,
        // even when threads race to it.
        static const TAsciiWordIndex oracle = IndexOf(OracleFunctions);
        return &oracle;
    }
    if (Dialect == ctMySQL) {
        static const TAsciiWordIndex mysql = IndexOf(MySQLFunctions);
        return &mysql;
    }
    // Every other dialect, SQL Server included, gets null, and both member tests then answer
    // false.
    return nullptr;
}

// Most words called are no built-in: the index tells most of them so by
// their shape, before hashing them. A name with an owner is the schema's
// own: as no function word holds a dot, the index answers it so without
// a test of its own.
bool IndexHoldsCall(const TAsciiWordIndex& Index, QStringView Name)
{
    bool ascii = true;
    // MayHold turns most words away by their shape alone, and only the words that pass it are
    // looked up with Find. The ascii flag is handed to Find and is not read afterwards.
    return Index.MayHold(Name) && Index.Find(Name, ascii) > 0;
}

} // namespace

bool TBaseDependencyExtract::IsDialectBuiltIn(const QString& Name) const
{
    const TAsciiWordIndex* index = BuiltInIndex(FCvtFrom);
    if (index == nullptr) {
        return false;
    }
    // Nearly every name called is plain ASCII: it goes to the index as it is.
    if (NameQuotes::IsAsciiQuoteFree(Name)) {
        return IndexHoldsCall(*index, Name);
    }
    return IndexHoldsCall(*index, StripQuotes(Name));
}

// For callers whose view is already free of quotes. Nothing is stripped here, so a quoted name
// passed in is looked up with its quotes.
bool TBaseDependencyExtract::IsUnquotedDialectBuiltIn(QStringView Name) const
{
    const TAsciiWordIndex* index = BuiltInIndex(FCvtFrom);
    return index != nullptr && IndexHoldsCall(*index, Name);
}
