#include "script/sqlserver/sql_svr_names.h"

#include "core/name_quoting.h"
#include "core/sql_literals.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// The reserved words of Transact-SQL, and GO: a bare GO would read as the
// batch separator when a statement wraps before it.
const char* const ReservedWords[] = {
    "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUTHORIZATION", "BACKUP", "BEGIN", "BETWEEN", "BREAK",
    "BROWSE", "BULK", "BY", "CASCADE", "CASE", "CHECK", "CHECKPOINT", "CLOSE", "CLUSTERED", "COALESCE", "COLLATE",
    "COLUMN", "COMMIT", "COMPUTE", "CONSTRAINT", "CONTAINS", "CONTAINSTABLE", "CONTINUE", "CONVERT", "CREATE",
    "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "DATABASE",
    "DBCC", "DEALLOCATE", "DECLARE", "DEFAULT", "DELETE", "DENY", "DESC", "DISK", "DISTINCT", "DISTRIBUTED",
    "DOUBLE", "DROP", "DUMP", "ELSE", "END", "ERRLVL", "ESCAPE", "EXCEPT", "EXEC", "EXECUTE", "EXISTS", "EXIT",
    "EXTERNAL", "FETCH", "FILE", "FILLFACTOR", "FOR", "FOREIGN", "FREETEXT", "FREETEXTTABLE", "FROM", "FULL",
    "FUNCTION", "GO", "GOTO", "GRANT", "GROUP", "HAVING", "HOLDLOCK", "IDENTITY", "IDENTITY_INSERT", "IDENTITYCOL",
    "IF", "IN", "INDEX", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN", "KEY", "KILL", "LEFT", "LIKE",
    "LINENO", "LOAD", "MERGE", "NATIONAL", "NOCHECK", "NONCLUSTERED", "NOT", "NULL", "NULLIF", "OF", "OFF",
    "OFFSETS", "ON", "OPEN", "OPENDATASOURCE", "OPENQUERY", "OPENROWSET", "OPENXML", "OPTION", "OR", "ORDER",
    "OUTER", "OVER", "PERCENT", "PIVOT", "PLAN", "PRECISION", "PRIMARY", "PRINT", "PROC", "PROCEDURE", "PUBLIC",
    "RAISERROR", "READ", "READTEXT", "RECONFIGURE", "REFERENCES", "REPLICATION", "RESTORE", "RESTRICT", "RETURN",
    "REVERT", "REVOKE", "RIGHT", "ROLLBACK", "ROWCOUNT", "ROWGUIDCOL", "RULE", "SAVE", "SCHEMA", "SECURITYAUDIT",
    "SELECT", "SEMANTICKEYPHRASETABLE", "SEMANTICSIMILARITYDETAILSTABLE", "SEMANTICSIMILARITYTABLE",
    "SESSION_USER", "SET", "SETUSER", "SHUTDOWN", "SOME", "STATISTICS", "SYSTEM_USER", "TABLE", "TABLESAMPLE",
    "TEXTSIZE", "THEN", "TO", "TOP", "TRAN", "TRANSACTION", "TRIGGER", "TRUNCATE", "TRY_CONVERT", "TSEQUAL",
    "UNION", "UNIQUE", "UNPIVOT", "UPDATE", "UPDATETEXT", "USE", "USER", "VALUES", "VARYING", "VIEW", "WAITFOR",
    "WHEN", "WHERE", "WHILE", "WITH", "WITHIN", "WRITETEXT"};

const QSet<QString>& ReservedWordSet()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* word : ReservedWords) {
            set.insert(QString::fromLatin1(word));
        }
        return set;
    }();
    return words;
}

bool IsAsciiLetter(QChar C)
{
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z');
}

bool IsAsciiDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

} // namespace

QString SqlSvrBracketed(QStringView Name)
{
    return QuoteWith(Name, u'[');
}

QString SqlSvrLiteral(QStringView Text)
{
    return u'N' + QuoteSqlServerString(Text, true);
}

bool IsSqlSvrReservedWord(QStringView Word)
{
    // Every name the scripts quote is asked about: an ASCII word of a
    // reserved word's length is upper-cased on the stack. Other letters take
    // Qt's case mapping, which turns some of them into ASCII (U+0131 into I).
    constexpr qsizetype Longest = 32;
    char16_t upper[Longest];
    if (Word.size() > Longest) {
        return ReservedWordSet().contains(Word.toString().toUpper());
    }
    for (qsizetype i = 0; i < Word.size(); ++i) {
        const char16_t c = Word[i].unicode();
        if (c >= 0x80) {
            return ReservedWordSet().contains(Word.toString().toUpper());
        }
        upper[i] = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
    }
    return ReservedWordSet().contains(QString::fromRawData(reinterpret_cast<const QChar*>(upper), Word.size()));
}

bool IsRegularSqlSvrName(QStringView Name)
{
    if (Name.isEmpty() || !(IsAsciiLetter(Name.front()) || Name.front() == u'_')) {
        return false;
    }
    for (const QChar c : Name) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'_' && c != u'@' && c != u'#' && c != u'$') {
            return false;
        }
    }
    return !IsSqlSvrReservedWord(Name);
}

bool IsBatchSeparatorRow(QStringView Line)
{
    // A row can only be a separator when "go" starts it after blanks: every
    // other row, nearly all of them, is answered without the expression.
    qsizetype first = 0;
    while (first < Line.size() && (Line[first] == u' ' || Line[first] == u'\t')) {
        ++first;
    }
    if (Line.size() - first < 2 || (Line[first] != u'g' && Line[first] != u'G') ||
        (Line[first + 1] != u'o' && Line[first + 1] != u'O')) {
        return false;
    }
    static const QRegularExpression separator(QStringLiteral("^[ \\t]*go(?:[ \\t]+[0-9]+)?[ \\t]*;?[ \\t]*(?:--.*)?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    return separator.match(Line).hasMatch();
}

bool HasBatchSeparatorRow(QStringView Text)
{
    // Nearly every name and text asked about is one line.
    if (std::none_of(Text.begin(), Text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; })) {
        return false;
    }
    qsizetype start = 0;
    bool afterBreak = false;
    for (qsizetype i = 0; i <= Text.size(); ++i) {
        if (i < Text.size() && Text[i] != u'\r' && Text[i] != u'\n') {
            continue;
        }
        if (afterBreak && IsBatchSeparatorRow(Text.sliced(start, i - start))) {
            return true;
        }
        afterBreak = true;
        start = i + 1;
    }
    return false;
}

bool IsSqlSvrCollationName(QStringView Value)
{
    if (Value.isEmpty()) {
        return false;
    }
    for (const QChar c : Value) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'_') {
            return false;
        }
    }
    return true;
}

QString CommentSafe(const QString& Value)
{
    QString text = Value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    text.replace(QChar(0x2028), u' ');
    text.replace(QChar(0x2029), u' ');
    text.replace(QStringLiteral("*/"), QStringLiteral("* /"));
    text.replace(QStringLiteral("/*"), QStringLiteral("/ *"));
    return text;
}

