#pragma once

// The word lists of the script batch splitter; private to its sources.

#include <QLatin1StringView>
#include <QStringView>

#include <initializer_list>

namespace ScriptWords {

using namespace Qt::StringLiterals;
using TWords = std::initializer_list<QLatin1StringView>;

// The length test first: most words of a script differ in length from a
// keyword, and this runs for every word of a large data script.
inline bool Same(QStringView Value, QLatin1StringView Word)
{
    return Value.size() == Word.size() && Value.compare(Word, Qt::CaseInsensitive) == 0;
}

inline bool In(QStringView Value, TWords Words)
{
    for (const QLatin1StringView word : Words) {
        if (Same(Value, word)) {
            return true;
        }
    }
    return false;
}

inline constexpr TWords DDLLead = {"alter"_L1, "create"_L1, "comment"_L1};
inline constexpr TWords DMLLead = {"bulk"_L1,     "delete"_L1, "insert"_L1,     "merge"_L1,
                                   "readtext"_L1, "update"_L1, "updatetext"_L1, "writetext"_L1};
inline constexpr TWords OracleControl = {"case"_L1, "if"_L1, "loop"_L1, "repeat"_L1, "while"_L1};
// The words after BEGIN in SQL Server that start a transaction or a
// conversation rather than a block.
inline constexpr TWords BeginNoBlock = {"tran"_L1,        "trans"_L1,  "transaction"_L1,
                                        "distributed"_L1, "dialog"_L1, "conversation"_L1};
// Oracle SET statements the server runs; every other SET line is a setting
// of the client (SQL*Plus) and is dropped.
inline constexpr TWords OracleServerSet = {"transaction"_L1, "role"_L1, "constraint"_L1, "constraints"_L1};

inline constexpr TWords MessageStop1 = {"bulk"_L1, "delete"_L1, "insert"_L1, "merge"_L1, "select"_L1, "update"_L1};
inline constexpr TWords MessageStop2 = {"alter"_L1, "create"_L1,   "disable"_L1, "drop"_L1,
                                        "enable"_L1, "truncate"_L1, "trunc"_L1};
inline constexpr TWords MessageStop3 = {"execute"_L1, "exec"_L1,   "set"_L1,    "print"_L1,  "if"_L1,
                                        "raiserror"_L1, "close"_L1, "deny"_L1,   "grant"_L1,  "open"_L1,
                                        "revert"_L1,  "revoke"_L1, "backup"_L1, "restore"_L1, "begin"_L1};
inline constexpr TWords MessageEnd = {"commit"_L1, "rollback"_L1, "end"_L1};

inline constexpr TWords OraclePrefix = {"bitmap"_L1, "global"_L1,  "force"_L1,     "no"_L1,    "or"_L1,
                                        "public"_L1, "replace"_L1, "temporary"_L1, "unique"_L1};
inline constexpr TWords OracleTableLike = {"index"_L1,    "indextype"_L1, "materialized"_L1,
                                           "operator"_L1, "queue"_L1,     "sequence"_L1,
                                           "synonym"_L1,  "table"_L1,     "view"_L1};
inline constexpr TWords OracleRoutine = {"function"_L1, "proc"_L1, "procedure"_L1, "trigger"_L1, "package"_L1};
inline constexpr TWords OracleBodyStart = {"is"_L1, "on"_L1, "declare"_L1, "using"_L1, "as"_L1};
inline constexpr TWords MySQLRoutine = {"function"_L1, "proc"_L1, "procedure"_L1, "trigger"_L1};
inline constexpr TWords MySQLObject = {"database"_L1,  "event"_L1,     "index"_L1,      "function"_L1, "logfile"_L1,
                                       "procedure"_L1, "tablespace"_L1, "trigger"_L1, "view"_L1};

// Words whose upper-case form followed by a comma occurs in this text put
// the Oracle main loop into buffered statement mode.
inline constexpr QLatin1StringView OracleObjectWords = "JAVA,FUNCTION,PACKAGE,PROCEDURE,TRIGGER,TYPE,BODY,"_L1;

} // namespace ScriptWords
