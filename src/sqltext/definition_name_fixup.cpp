#include "core/text_routines.h"
#include "sqltext/map_parser.h"

#include "core/name_quoting.h"
#include "sqltext/dialect_quotes.h"
#include "sqltext/sql_tokenizer.h"


using namespace SqlToken;

// Replacing the object name in a definition's CREATE header. The nesting
// stack counts the header words passed: CREATE, then the kind word; while it
// holds both, tokens belong to the name, and the name ends at the first word
// that follows a name in a header.

namespace {

bool InWordList(QLatin1StringView List, const QString& Word)
{
    return List.contains(QLatin1Char(',') + Word + QLatin1Char(','), Qt::CaseInsensitive);
}

// "on" ends a trigger's name, so that its table is never taken for it.
constexpr QLatin1StringView NameEndWords(",as,authorization,begin,external,for,from,on,returns,with,");
constexpr QLatin1StringView KindWords(",assembly,func,function,proc,procedure,trigger,type,view,");

// ExpectedName written the way the replaced token was: inside the same
// delimiters, with the closing one doubled, so that no name can end its
// quoting early. A bare name that is no plain identifier gets brackets.
QString QuotedLike(const QString& Token, const QString& ExpectedName)
{
    if (IsQuotedName(Token)) {
        return QuoteWith(ExpectedName, Token.front());
    }
    return HasNonNameChars(ExpectedName) || ExpectedName.contains(QLatin1Char('.'))
        ? QuoteWith(ExpectedName, QLatin1Char('['))
        : ExpectedName;
}

} // namespace

QString TMapParser::DefinitionNameFixUp(const QString& Script, const QString& ExpectedName, const QString&)
{
    QString head;
    QString namePart;
    // The last name token of the name part: where it starts and its text.
    qsizetype nameAt = -1;
    QString nameToken;
    const auto place = [&] {
        if (PopCount() < 2) {
            head += CurValue;
        } else if (PopCount() == 2) {
            if (FToken == tkIdentifier || FToken == tkQuotedIdentifier) {
                nameAt = namePart.size();
                nameToken = CurValue;
            }
            namePart += CurValue;
        } else {
            FProcessedScript += CurValue;
        }
    };
    const auto endName = [&] {
        if (PopCount() == 2) {
            if (nameAt >= 0) {
                namePart.replace(nameAt, nameToken.size(), QuotedLike(nameToken, ExpectedName));
            }
            PopOn(u"done", TCurrentMode::cmNone, 0);
        }
    };
    const auto headerWord = [&] {
        if (PopCount() == 2) {
            endName();
        }
        if (PopCount() > 2) {
            place();
        } else if (SameText(CurValue, QLatin1StringView("create"))) {
            PopOn(u"create", TCurrentMode::cmNone, 0);
            place();
        } else {
            place();
            if (InWordList(KindWords, CurValue) && InPopList(u"create", false)) {
                PopOn(CurValue, TCurrentMode::cmNone, 0);
            }
        }
    };
    try {
        TRun run(*this, Script, ctSqlSvr, true);
        while (ProcessToken() != tkEnd) {
            switch (FToken) {
            case tkIdentifier:
            case tkString:
            case tkQuotedIdentifier:
            case u'.':
                if (PopCount() == 2 && InWordList(NameEndWords, CurValue)) {
                    endName();
                }
                PopCount() >= 2 ? place() : headerWord();
                break;
            case tkWhiteSpace:
                place();
                break;
            case tkLineComment:
            case tkBlockComment:
                endName();
                place();
                break;
            default:
                headerWord();
                break;
            }
        }
    } catch (...) {
        RethrowAsParserError();
    }
    return head + namePart + FProcessedScript;
}
