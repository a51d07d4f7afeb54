#pragma once

#include "core/text_routines.h"
#include "sqltext/sql_tokenizer.h"

#include <QLatin1StringView>
#include <QString>

#include <initializer_list>

// Small token and text tests shared by the definition converters.
namespace ConverterText {

inline bool IsBlank(char16_t Kind)
{
    return Kind == SqlToken::tkWhiteSpace || Kind == SqlToken::tkLineComment || Kind == SqlToken::tkBlockComment;
}

// Literals, numbers and variables: written as they stand.
inline bool IsValueToken(char16_t Kind)
{
    switch (Kind) {
    case SqlToken::tkString:
    case SqlToken::tkInteger:
    case SqlToken::tkFloat:
    case SqlToken::tkHexNumber:
    case SqlToken::tkVariable:
    case SqlToken::tkSystemVariable:
    case SqlToken::tkHexString:
    case SqlToken::tkNationalString:
        return true;
    default:
        return false;
    }
}

// Words and operator characters; not the punctuation that the common
// token rules handle.
inline bool IsWordToken(char16_t Kind)
{
    if (Kind == SqlToken::tkIdentifier || Kind == SqlToken::tkNone) {
        return true;
    }
    switch (Kind) {
    case u'(': case u')': case u',': case u'.': case u';': case u'=':
        return false;
    default:
        return Kind > SqlToken::tkQuotedIdentifier;
    }
}

inline bool IsOneOf(const QString& Word, std::initializer_list<QLatin1StringView> Words)
{
    for (const QLatin1StringView w : Words) {
        if (SameText(Word, w)) {
            return true;
        }
    }
    return false;
}

inline bool EndsWithLineBreak(const QString& Text)
{
    return Text.endsWith(QLatin1Char('\n')) || Text.endsWith(QLatin1Char('\r'));
}

// Drops spaces and tabs at the end, so that a line break or a dropped
// clause does not leave them dangling.
inline void ChopTrailingSpaces(QString& Text)
{
    qsizetype end = Text.size();
    while (end > 0 && (Text[end - 1] == QLatin1Char(' ') || Text[end - 1] == QLatin1Char('\t'))) {
        --end;
    }
    Text.truncate(end);
}

// MySQL reads "--" as a comment only when a blank follows it.
inline void SpaceLineComment(QString& Comment)
{
    if (Comment.size() > 2 && Comment.startsWith(QLatin1String("--")) && !Comment.startsWith(QLatin1String("-- "))) {
        Comment.insert(2, QLatin1Char(' '));
    }
}

} // namespace ConverterText
