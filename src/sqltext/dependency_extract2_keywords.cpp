/*
 * Builds the keyword table that the SQL reader dispatches on, and turns each handler name in it
 * into a member function. LoadReservedWords first runs the base class load. It then makes the
 * table from Bindings plus every word of SystemFunctions, all of which are bound to
 * "SystemFunction". It resolves the table's handler names through HandlerNamed, derives word
 * indexes from the same table, and shares all of it into this reader's FReserved, FBound and word
 * look-ups. The table, the handlers and the indexes are function-local statics, so they are built
 * on the first call and reused by every later call on any instance.
 */
#include "sqltext/dependency_extract2.h"

#include <QHash>
#include <QStringList>


// The keyword table of the current reader: each keyword with the name of
// its handler.

namespace {

// In table order. Two keywords are bound twice, and the binding added last
// is the one a look-up finds: "partition" skips as a plain word, and
// "database" clears the word after the ON of a trigger (ON DATABASE) rather
// than skipping a whole statement, which inside a trigger would pass over
// the body's first statement.
const TKeywordBinding Bindings[] = {
    {"OpenBracket", "("},
    {"TriggerActionMode", "after before instead"},
    {"CallMode", "call"},
    {"CreateAlterMode", "alter create drop"},
    {"FromMode", "apply from join using"},
    {"AsMode", "as"},
    {"BeginMode", "begin"},
    {"CaseMode", "case"},
    {"CastFunction", "cast"},
    {"CheckMode", "check"},
    {"CollateMode", "collate"},
    {"CommaMode", "else then when"},
    {"ConstraintMode", "constraint"},
    {"ContainsTableFunction",
     "containstable freetexttable semantickeyphrasetable semanticsimilaritytable "
     "semanticsimilaritydetailstable"},
    {"ContentMode", "content document"},
    {"ConvertFunction", "convert"},
    {"CreateFunctionMode", "function func"},
    {"TriggerMode", "trigger trig"},
    {"CursorMode", "cursor"},
    {"DeclareFunction", "declare"},
    {"DefaultMode", "default"},
    {"DeleteMode", "delete"},
    {"ExecMode", "exec execute"},
    {"ExternalMode", "external"},
    {"FetchMode", "fetch"},
    {"ForMode", "for"},
    {"FullTextMode", "fulltext"},
    {"GeneratedMode", "generated"},
    {"GotoMode", "goto"},
    {"GroupMode", "group"},
    {"HavingMode", "having"},
    {"HistoryTableMode", "history_table"},
    {"IfMode", "if while"},
    {"IndexMode", "index statistics"},
    {"InsertMode", "insert"},
    {"IntoMode", "into"},
    {"IsMode", "is"},
    {"MaskedMode", "masked"},
    {"MatchedMode", "matched"},
    {"MergeMode", "merge"},
    {"NameMode", "name"},
    {"NextMode", "next"},
    {"OnMode", "on"},
    {"OpenDataSourceMode", "opendatasource openrowset"},
    {"OpenJSONMode", "openjson"},
    {"OpenQueryMode", "openquery"},
    {"OpenXMLMode", "openxml"},
    {"OptionMode", "option"},
    {"OrderMode", "order"},
    {"OutputMode", "out output"},
    {"OverMode", "over"},
    {"PivotMode", "pivot"},
    {"PrimaryKey", "primary"},
    {"ProcedureMode", "procedure proc"},
    {"ReferencesMode", "references"},
    {"ReturnsMode", "returns"},
    {"SelectMode", "print return select"},
    {"SequenceMode", "sequence"},
    {"SetMode", "set"},
    {"SynonymMode", "synonym"},
    {"TableMode", "table"},
    {"TiesMode", "ties"},
    {"TopMode", "top"},
    {"TransMode", "transaction trans"},
    {"UDTMode", "type"},
    {"UnionMode", "union except intersect"},
    {"UpdateMode", "update"},
    {"ValueMode", "value"},
    {"ValuesMode", "values"},
    {"ViewMode", "view"},
    {"WhereMode", "where"},
    {"WithMode", "with"},
    {"BlankMode",
     "aggregate assembly asymmetric availability broker catalog certificate cryptographic database "
     "endpoint master message partition remote role route rule schema symmetric"},
    {"IgnoreToken",
     "absolute always asc authorization block break by clustered commit continue cross current cycle "
     "desc distinct filter first forward_only full fullscan hash hidden increment inner language last "
     "left nonclustered of off open optimistic optimize outer partition percent period predicate prior "
     "queue relative rescan right rollback row rowguidcol sample search server service unique varying"},
    {"TriggerOnNameMode", "all database"},
};

// Built-in function names, each bound by MakeKeywordTable to the handler named "SystemFunction".
// That handler decides at each use whether the word opens a call or is only a name, such as a
// column called year or a table dbo.Log. Adding a word here makes it a word of the keyword table,
// so a plain name spelled the same way goes through SystemFunction before it is read as a name.
const char* const SystemFunctions[] = {
        "abs", "acos", "applock_mode", "applock_test", "app_name", "ascii", "asin", "assemblyproperty",
        "asymkeyproperty", "asymkey_id", "atan", "atn2", "avg", "binary_checksum", "ceiling", "certencoded",
        "certprivatekey", "certproperty", "cert_id", "charindex", "checksum", "checksum_agg", "choose",
        "coalesce", "collationproperty", "columnproperty", "columns_updated", "col_length", "col_name",
        "connectionproperty", "context_info", "cos", "cot", "count", "count_big", "crypt_gen_random",
        "cume_dist", "current_date", "current_request_id", "current_time", "current_timestamp",
        "current_user", "cursor_status", "databaseproperty", "databasepropertyex", "database_principal_id",
        "datalength", "dateadd", "datediff", "datefromparts", "datename", "datepart", "datetime2fromparts",
        "datetimefromparts", "datetimeoffsetfromparts", "day", "db_id", "db_name", "decryptbyasymkey",
        "decryptbycert", "decryptbykey", "decryptbykeyautoasymkey", "decryptbykeyautocert",
        "decryptbypassphrase", "degrees", "dense_rank", "difference", "encryptbyasymkey", "encryptbycert",
        "encryptbykey", "encryptbypassphrase", "eomonth", "error_line", "error_message", "error_number",
        "error_procedure", "error_severity", "error_state", "eventdata", "exists", "exp", "filegroupproperty",
        "filegroup_id", "filegroup_name", "fileproperty", "file_id", "file_idex", "file_name", "first_value",
        "floor", "fn_helpcollations", "fn_listextendedproperty", "fn_servershareddrives",
        "fn_trace_geteventinfo", "fn_trace_getfilterinfo", "fn_trace_getinfo", "fn_trace_gettable",
        "fn_virtualfilestats", "format", "formatmessage", "fulltextcatalogproperty",
        "fulltextserviceproperty", "getansinull", "getdate", "getutcdate",
        "get_filestream_transaction_context", "grouping", "grouping_id", "hashbytes", "has_dbaccess",
        "has_perms_by_name", "host_id", "host_name", "ident_current", "ident_incr", "ident_seed", "iif",
        "iifindexkey_property", "indexproperty", "index_col", "isdate", "isjson", "isnull", "isnumeric", "is_member",
        "is_objectsigned", "is_rolemember", "is_srvrolemember", "json_modify", "json_query", "json_value",
        "key_guid", "key_id", "key_name", "lag", "last_value", "lead", "len", "log", "log10", "loginproperty",
        "lower", "ltrim", "max", "min", "min_active_rowversion", "month", "newid", "newsequentialid", "ntile",
        "nullif", "objectproperty", "objectpropertyex", "object_definition", "object_id", "object_name",
        "object_schema_name", "original_db_name", "original_login", "parse", "parsename", "patindex",
        "percentile_cont", "percentile_disc", "percent_rank", "permissions", "pi", "power",
        "publishingservername", "pwdcompare", "pwdencrypt", "quotename", "radians", "rand", "rank", "replace",
        "replicate", "reverse", "round", "rowcount_big", "row_number", "rtrim", "schema_id", "schema_name",
        "scope_identity", "serverproperty", "sessionproperty", "session_user", "sign", "signbyasymkey",
        "signbycert", "sin", "smalldatetimefromparts", "soundex", "space", "sql_variant_property", "sqrt",
        "square", "stats_date", "stdev", "stdevp", "str", "stuff", "substring", "sum", "suser_sid",
        "suser_sname", "switchoffset", "symkeyproperty", "sysdatetime", "sysdatetimeoffset", "system_time",
        "system_user", "sysutcdatetime", "tan", "tertiary_weights", "textptr", "textvalid", "timefromparts",
        "todatetimeoffset", "trigger_nestlevel", "try_convert", "try_parse", "typeproperty", "type_id",
        "type_name", "unicode", "upper", "user_id", "user_name", "var", "varp", "verifysignedbyasymkey",
        "verifysignedbycert", "xact_state", "year",
};

} // namespace

// Returns false only when the base load fails; in that case FReserved, FBound and the shared
// pointers are not touched here. Otherwise it installs the shared table and handlers and returns
// true, and a second call installs the same statics again.
bool TDependencyExtract2::LoadReservedWords()
{
    // The base load runs first, and nothing of this reader's table is installed unless it
    // succeeded.
    if (!TBaseDependencyExtract::LoadReservedWords()) {
        return false;
    }
    // Built once, at the first call, from Bindings in table order and from SystemFunctions under
    // the single handler name "SystemFunction"; the note above Bindings says which of two bindings
    // of one word a look-up finds.
    static const TKeywordTable table = MakeKeywordTable(Bindings, SystemFunctions, "SystemFunction");
    // Resolves each handler name of the table in one pass. The Latin-1 C string is turned into the
    // QString that HandlerNamed's hash is keyed by, and a name with no entry there yields nullptr.
    static const std::vector<THandler> handlers = TBoundHandlers<THandler>::ResolveAll(
        table, [](const char* Name) { return HandlerNamed(QString::fromLatin1(Name)); });
    *FReserved = table;
    // Cleared before the share, so each load binds the handlers afresh to the table just assigned
    // to FReserved.
    FBound.Clear();
    FBound.Share(*FReserved, handlers);
    // Points at the static vector, which lives until the program ends, so this pointer stays valid
    // for the whole life of the reader.
    FSharedHandlers = &handlers;
    // Records the identity of the table now held by FReserved, which is the shared static table
    // just assigned.
    FSharedTable = FReserved->Identity();
    // Built only once from the same static table, so the word indexes line up with the table
    // shared into FReserved on every load.
    static const TWordIndexes words = MakeWordIndexes(table);
    ShareWords(*FReserved, words);
    return true;
}

// Maps a handler name to the member function of that name, or to nullptr when the name is unknown.
// The hash is a static built on the first call, and the view is copied into a QString for each
// look-up. Every handler name used in Bindings, plus "SystemFunction", needs an entry here, or the
// keyword is bound to nullptr.
TDependencyExtract2::THandler TDependencyExtract2::HandlerNamed(QStringView Name)
{
    using T = TDependencyExtract2;
    static const QHash<QString, THandler> handlers = {
        {"AsMode", &T::AsMode},
        {"BeginMode", &T::BeginMode},
        {"BlankMode", &T::BlankMode},
        {"CallMode", &T::CallMode},
        {"CaseMode", &T::CaseMode},
        {"CastFunction", &T::CastFunction},
        {"CheckMode", &T::CheckMode},
        {"CollateMode", &T::CollateMode},
        {"CommaMode", &T::CommaMode},
        {"ConstraintMode", &T::ConstraintMode},
        {"ContainsTableFunction", &T::ContainsTableFunction},
        {"ContentMode", &T::ContentMode},
        {"ConvertFunction", &T::ConvertFunction},
        {"CreateAlterMode", &T::CreateAlterMode},
        {"CreateFunctionMode", &T::CreateFunctionMode},
        {"CursorMode", &T::CursorMode},
        {"DeclareFunction", &T::DeclareFunction},
        {"DefaultMode", &T::DefaultMode},
        {"DeleteMode", &T::DeleteMode},
        {"ExecMode", &T::ExecMode},
        {"ExternalMode", &T::ExternalMode},
        {"FetchMode", &T::FetchMode},
        {"ForMode", &T::ForMode},
        {"FromMode", &T::FromMode},
        {"FullTextMode", &T::FullTextMode},
        {"GeneratedMode", &T::GeneratedMode},
        {"GotoMode", &T::GotoMode},
        {"GroupMode", &T::GroupMode},
        {"HavingMode", &T::HavingMode},
        {"HistoryTableMode", &T::HistoryTableMode},
        {"IfMode", &T::IfMode},
        {"IgnoreToken", &T::IgnoreToken},
        {"IndexMode", &T::IndexMode},
        {"InsertMode", &T::InsertMode},
        {"IntoMode", &T::IntoMode},
        {"IsMode", &T::IsMode},
        {"MaskedMode", &T::MaskedMode},
        {"MatchedMode", &T::MatchedMode},
        {"MergeMode", &T::MergeMode},
        {"NameMode", &T::NameMode},
        {"NextMode", &T::NextMode},
        {"OnMode", &T::OnMode},
        {"OpenBracket", &T::OpenBracket},
        {"OpenDataSourceMode", &T::OpenDataSourceMode},
        {"OpenJSONMode", &T::OpenJSONMode},
        {"OpenQueryMode", &T::OpenQueryMode},
        {"OpenXMLMode", &T::OpenXMLMode},
        {"OptionMode", &T::OptionMode},
        {"OrderMode", &T::OrderMode},
        {"OutputMode", &T::OutputMode},
        {"OverMode", &T::OverMode},
        {"PivotMode", &T::PivotMode},
        {"PrimaryKey", &T::PrimaryKey},
        {"ProcedureMode", &T::ProcedureMode},
        {"ReferencesMode", &T::ReferencesMode},
        {"ReturnsMode", &T::ReturnsMode},
        {"SelectMode", &T::SelectMode},
        {"SequenceMode", &T::SequenceMode},
        {"SetMode", &T::SetMode},
        {"SynonymMode", &T::SynonymMode},
        {"SystemFunction", &T::SystemFunction},
        {"TableMode", &T::TableMode},
        {"TiesMode", &T::TiesMode},
        {"TopMode", &T::TopMode},
        {"TransMode", &T::TransMode},
        {"TriggerActionMode", &T::TriggerActionMode},
        {"TriggerMode", &T::TriggerMode},
        {"TriggerOnNameMode", &T::TriggerOnNameMode},
        {"UDTMode", &T::UDTMode},
        {"UnionMode", &T::UnionMode},
        {"UpdateMode", &T::UpdateMode},
        {"ValueMode", &T::ValueMode},
        {"ValuesMode", &T::ValuesMode},
        {"ViewMode", &T::ViewMode},
        {"WhereMode", &T::WhereMode},
        {"WithMode", &T::WithMode},
    };
    // QHash::value with nullptr as the default, so a misspelt or missing name gives nullptr rather
    // than inserting an entry.
    return handlers.value(Name.toString(), nullptr);
}
