/*
 * Turns one line of SQL into HTML. The line is tokenized for the chosen dialect, and each token's
 * text is encoded with AppendHTMLText. Tokens of certain kinds are wrapped in a span whose class
 * SqlHtmlOpenTag picks. An identifier gets the keyword span only when IsSqlHtmlKeyword finds its
 * upper-case form in the sorted table by binary search. Any tail the tokenizer did not consume is
 * appended as plain encoded text, so the output covers the whole line.
 */
#include "ui/data/sql_html_highlighter.h"

#include "model/util/html_text.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace {

// The words shown as keywords, upper case and sorted (standard views, which
// compare in line).
constexpr std::array<std::u16string_view, 112> SqlHtmlKeywords{
    u"ADD", u"ALGORITHM", u"ALL", u"ALTER", u"AND", u"AS", u"ASC", u"AUTO_INCREMENT", u"BEGIN", u"BETWEEN",
    u"BIGINT", u"BINARY", u"BIT", u"BLOB", u"BY", u"CASCADE", u"CASE", u"CHAR", u"CHARACTER", u"CHARSET",
    u"CHECK", u"CLUSTERED", u"COLLATE", u"COLUMN", u"COMMENT", u"CONSTRAINT", u"CREATE", u"CROSS", u"DATE",
    u"DATETIME", u"DECIMAL", u"DECLARE", u"DEFAULT", u"DEFINER", u"DELETE", u"DESC", u"DISTINCT", u"DOUBLE",
    u"DROP", u"EACH", u"ELSE", u"END", u"ENGINE", u"EXEC", u"EXECUTE", u"EXISTS", u"FLOAT", u"FOR", u"FOREIGN",
    u"FROM", u"FULL", u"FUNCTION", u"GO", u"GROUP", u"HAVING", u"IDENTITY", u"IF", u"IN", u"INDEX", u"INNER",
    u"INSERT", u"INT", u"INTEGER", u"INTO", u"IS", u"JOIN", u"KEY", u"LEFT", u"LIKE", u"LONGTEXT", u"NOCHECK",
    u"NONCLUSTERED", u"NOT", u"NULL", u"NUMERIC", u"NVARCHAR", u"ON", u"OR", u"ORDER", u"OUTER", u"PACKAGE",
    u"PRIMARY", u"PROCEDURE", u"REFERENCES", u"REPLACE", u"RETURN", u"RETURNS", u"RIGHT", u"ROW", u"SCHEMA",
    u"SELECT", u"SET", u"SMALLINT", u"TABLE", u"TEXT", u"THEN", u"TIMESTAMP", u"TINYINT", u"TRIGGER", u"UNION",
    u"UNIQUE", u"UNSIGNED", u"UPDATE", u"USING", u"VALUES", u"VARCHAR", u"VIEW", u"WHEN", u"WHERE", u"WHILE",
    u"WITH", u"WITHOUT"};

// Case-insensitive lookup. std::binary_search needs SqlHtmlKeywords to stay upper case and sorted
// by char16_t value, so a word added out of order makes lookups fail without any error.
bool IsSqlHtmlKeyword(QStringView Word)
{
    // The longest table entry, AUTO_INCREMENT, has 14 characters. Any word over 16 is rejected
    // before it could overrun the fixed upper buffer.
    constexpr qsizetype longest = 16;
    if (Word.size() > longest) {
        return false;
    }
    // Nearly every word is ASCII: upper-cased here without a text of its
    // own. Any other character goes through the full case mapping, which
    // may turn it into an ASCII letter.
    std::array<char16_t, longest> upper{};
    for (qsizetype i = 0; i < Word.size(); ++i) {
        const char16_t c = Word[i].unicode();
        // On the first non-ASCII unit, Qt's full upper-casing handles the whole word instead. For
        // example, "ſelect" with a long s maps to SELECT and is found.
        if (c >= 0x80) {
            const QString mapped = Word.toString().toUpper();
            return std::binary_search(SqlHtmlKeywords.begin(), SqlHtmlKeywords.end(),
                                      std::u16string_view(reinterpret_cast<const char16_t*>(mapped.utf16()),
                                                          size_t(mapped.size())));
        }
        // ASCII fold subtracts 0x20 from 'a' to 'z', so 'f' (0x66) becomes 'F' (0x46). Digits, '_'
        // and other characters are copied unchanged.
        upper[size_t(i)] = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
    }
    return std::binary_search(SqlHtmlKeywords.begin(), SqlHtmlKeywords.end(),
                              std::u16string_view(upper.data(), size_t(Word.size())));
}

// The opening tag of a token's span; empty for plain text.
QStringView SqlHtmlOpenTag(char16_t Token, QStringView Text)
{
    using namespace SqlToken;
    // Token kinds not listed here, such as operators and symbols, get an empty view and stay plain
    // text.
    switch (Token) {
    case tkString:
    case tkNationalString:
    case tkHexString: return u"<span class=\"sql1-string\">";
    case tkInteger:
    case tkFloat:
    case tkHexNumber: return u"<span class=\"sql1-number\">";
    case tkLineComment:
    case tkBlockComment: return u"<span class=\"sql1-comment\">";
    case tkVariable:
    case tkSystemVariable: return u"<span class=\"sql1-variable\">";
    case tkQuotedIdentifier: return u"<span class=\"sql1-identifier\">";
    // Only plain identifiers are looked up as keywords. A keyword written as a quoted identifier
    // keeps the identifier class.
    case tkIdentifier: return IsSqlHtmlKeyword(Text) ? QStringView(u"<span class=\"sql1-keyword\">") : QStringView();
    default: return QStringView();
    }
}

void AppendSqlHtmlToken(QString& Html, QStringView OpenTag, QStringView Text)
{
    // An empty tag means no span: the text is encoded and appended bare.
    if (OpenTag.isEmpty()) {
        AppendHTMLText(Html, Text);
        return;
    }
    Html += OpenTag;
    AppendHTMLText(Html, Text);
    Html += u"</span>";
}

} // namespace

QString SqlLineToHtml(QStringView Line, TLangType Language)
{
    QString html;
    // The view is copied into a QString because AppendSqlLineHtml takes const QString&.
    AppendSqlLineHtml(html, Line.toString(), Language);
    return html;
}

void AppendSqlLineHtml(QString& Html, const QString& Line, TLangType Language)
{
    // The tokenizer reads a text without a NUL where it lies.
    const QString text = Line.contains(QChar(0)) ? QString(Line).replace(QChar(0), QChar(0xFFFD)) : Line;
    TStringStream stream(text);
    TSQLTokenizer tokenizer;
    tokenizer.SetLanguage(Language);
    tokenizer.Initialize(&stream);
    // Holds the source position after the last token, so the tail check below knows how far the
    // tokenizer got. It stays 0 when no token comes at all.
    qsizetype taken = 0;
    for (char16_t token = tokenizer.NextToken(); token != SqlToken::tkEnd; token = tokenizer.NextToken()) {
        const QStringView view = tokenizer.TokenView();
        AppendSqlHtmlToken(Html, SqlHtmlOpenTag(token, view), view);
        taken = tokenizer.SourcePosition();
    }
    // Whatever the tokenizer did not take still belongs to the line.
    if (taken < text.size()) {
        // For example, a 10-character line whose tokenizer stopped at position 7 gets characters 7
        // to 9 appended as encoded plain text.
        AppendHTMLText(Html, QStringView(text).mid(taken));
    }
}
