/*
 * Builds and filters SQL completion names. SchemaCompletionNames gathers table and view display
 * names. GetPrevToken tokenizes the text before the caret and keeps the trailing run of name
 * tokens. MemberCompletionList and EntriesStartingWith filter candidates by what was typed. Each
 * dotted part is stripped of [], "" or `` quotes before comparing, so a typed [Sales Data] lists
 * Orders for the name Sales Data.Orders.
 */
#include "ui/schema/details_completion_names.h"

#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/basic_object.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <vector>

namespace {

// Dots and tokens of kind tkNone count as name parts too; any other token ends the run.
bool IsNamePart(char16_t Token)
{
    return Token == SqlToken::tkIdentifier || Token == SqlToken::tkQuotedIdentifier || Token == SqlToken::tkNone
           || Token == u'.';
}

// A name part without its quotes: [a b], "a b" and `a b` give a b.
QString Unquoted(const QString& Part)
{
    if (Part.size() >= 2) {
        const QChar first = Part.front();
        const QChar last = Part.back();
        if ((first == u'[' && last == u']') || (first == u'"' && last == u'"') || (first == u'`' && last == u'`')) {
            return Part.mid(1, Part.size() - 2);
        }
    }
    if (Part.startsWith(u'[') || Part.startsWith(u'"') || Part.startsWith(u'`')) {
        // A quoted part still being typed.
        return Part.mid(1);
    }
    return Part;
}

QString UnquotedName(const QString& Name)
{
    // Each dotted part is unquoted on its own: [dbo].[Cu gives dbo.Cu.
    QStringList parts = Name.split(u'.');
    for (QString& part : parts) {
        part = Unquoted(part);
    }
    return parts.join(u'.');
}

void AddDisplayNames(const TBaseList* List, QStringList& Names)
{
    // A null list adds nothing, and items that are not TBasicObject are skipped.
    for (int i = 0; List && i < List->Count(); ++i) {
        if (const auto* object = List->ItemAs<TBasicObject>(i)) {
            Names.append(object->DisplayName());
        }
    }
}

} // namespace

QStringList SchemaCompletionNames(const TBaseSchema& Schema)
{
    QStringList names;
    AddDisplayNames(Schema.Tables(), names);
    AddDisplayNames(Schema.Views(), names);
    return names;
}

QString GetPrevToken(const QString& LineBeforeCaret)
{
    TStringStream stream(LineBeforeCaret);
    TSQLTokenizer tokenizer;
    tokenizer.Initialize(&stream);
    std::vector<std::pair<char16_t, QString>> tokens;
    // All tokens are collected first, because the name is read backwards from the last one.
    for (char16_t token = tokenizer.NextToken(); token != SqlToken::tkEnd; token = tokenizer.NextToken()) {
        tokens.emplace_back(token, tokenizer.TokenString());
    }
    QString name;
    // Parts are prepended from the end until the first non-name token, so "select dbo.Cu" gives
    // "dbo.Cu".
    for (auto it = tokens.rbegin(); it != tokens.rend() && IsNamePart(it->first); ++it) {
        name.prepend(it->second);
    }
    return name;
}

QStringList MemberCompletionList(const QStringList& Names, const QString& Word)
{
    QStringList members;
    const QString prefix = UnquotedName(Word).toLower() + u'.';
    // The prefix always ends in the added dot, so a size below 2 means Word unquoted to nothing:
    // an empty Word, or a lone "[", lists no members.
    if (prefix.size() < 2) {
        return members;
    }
    for (const QString& name : Names) {
        if (name.toLower().startsWith(prefix)) {
            // The rest is cut from the name as given, keeping its case: the prefix "dbo." on
            // "DBO.Customers" gives "Customers".
            members.append(name.mid(prefix.size()));
        }
    }
    return members;
}

QStringList EntriesStartingWith(const QStringList& Entries, const QString& Typed)
{
    QStringList matching;
    // Only Typed is unquoted, and entries are compared as they stand: a typed [Cu matches
    // Customers.
    const QString typed = Unquoted(Typed);
    for (const QString& entry : Entries) {
        if (entry.startsWith(typed, Qt::CaseInsensitive)) {
            matching.append(entry);
        }
    }
    return matching;
}
