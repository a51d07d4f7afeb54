/*
 * Runs the SQL tokenizer over the whole text once in the constructor and keeps every token's kind
 * and text, then answers index-based queries over that list. Lookups past either end give kind 0
 * or an empty string rather than failing, so the walking helpers (Next, Prev, Closing, PastGroup)
 * may step off the list without a range check.
 */
#include "sqltext/sql_token_list.h"

#include "sqltext/dialect_quotes.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <algorithm>

using namespace SqlToken;

TSqlTokenList::TSqlTokenList(const QString& Text, TCvtType Dialect)
{
    TStringStream stream(Text);
    TSQLTokenizer lex;
    lex.SetLanguage(LangOf(Dialect));
    // With this on, double-quoted text comes back as tkQuotedIdentifier rather than tkString.
    lex.SetQuotedIdentifier(true);
    lex.Initialize(&stream, TTokenizerState::tsNormal);
    for (char16_t kind = lex.NextToken(); kind != tkEnd; kind = lex.NextToken()) {
        FTokens.push_back(TSqlToken{kind, lex.TokenString()});
    }
}

const QString& TSqlTokenList::Text(std::size_t Index) const
{
    // Static, so the returned reference stays valid after the call.
    static const QString none;
    return Index < FTokens.size() ? FTokens[Index].Text : none;
}

bool TSqlTokenList::IsBlank(std::size_t Index) const
{
    const char16_t kind = Kind(Index);
    return kind == tkWhiteSpace || kind == tkLineComment || kind == tkBlockComment;
}

bool TSqlTokenList::IsWord(std::size_t Index, std::initializer_list<const char*> Words) const
{
    if (Index >= FTokens.size() || FTokens[Index].Kind != tkIdentifier) {
        return false;
    }
    for (const char* word : Words) {
        if (FTokens[Index].Text.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

std::size_t TSqlTokenList::Next(std::size_t Index) const
{
    std::size_t i = Index + 1;
    while (i < FTokens.size() && IsBlank(i)) {
        ++i;
    }
    return std::min(i, FTokens.size());
}

std::size_t TSqlTokenList::Prev(std::size_t Index) const
{
    // Prev of npos stays npos, so chained Prev calls need no check between them.
    if (Index == 0 || Index == npos) {
        return npos;
    }
    std::size_t i = Index - 1;
    while (IsBlank(i)) {
        if (i == 0) {
            return npos;
        }
        --i;
    }
    return i;
}

std::size_t TSqlTokenList::Closing(std::size_t Index) const
{
    const bool paren = IsChar(Index, u'(');
    int depth = 0;
    // Depth is counted from Index itself, so its own "(" or CASE makes it 1; for "( a ( b ) )"
    // from 0 depth goes 1,1,2,2,1,0 and the last ")" is returned.
    for (std::size_t i = Index; i < FTokens.size(); ++i) {
        if (paren) {
            depth += IsChar(i, u'(') ? 1 : IsChar(i, u')') ? -1 : 0;
        } else {
            depth += IsWord(i, {"case"}) ? 1 : IsWord(i, {"end"}) ? -1 : 0;
        }
        if (depth == 0) {
            return i;
        }
    }
    return FTokens.size();
}

std::size_t TSqlTokenList::PastGroup(std::size_t Index) const
{
    if (IsChar(Index, u'(') || IsWord(Index, {"case"})) {
        // Clamped because Closing returns Size() on unclosed groups.
        return std::min(Closing(Index) + 1, FTokens.size());
    }
    return Index + 1;
}

QString TSqlTokenList::Join(std::size_t From, std::size_t To) const
{
    QString result;
    for (std::size_t i = From; i < To && i < FTokens.size(); ++i) {
        result += FTokens[i].Text;
    }
    return result;
}
