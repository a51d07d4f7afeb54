#include "sqltext/map_parser.h"

#include "sqltext/sql_tokenizer.h"


using namespace SqlToken;

// Replacing the object name in a definition's CREATE header. The nesting
// stack counts the header words passed: CREATE, then the kind word; while it
// holds both, tokens belong to the name, and the name ends at the first word
// that follows a name in a header.

namespace {

bool SameText(const QString& A, QLatin1StringView B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

bool InWordList(QLatin1StringView List, const QString& Word)
{
    return List.contains(QLatin1Char(',') + Word + QLatin1Char(','), Qt::CaseInsensitive);
}

// "on" ends a trigger's name, so that its table is never taken for it.
constexpr QLatin1StringView NameEndWords(",as,authorization,begin,external,for,from,on,returns,with,");
constexpr QLatin1StringView KindWords(",assembly,func,function,proc,procedure,trigger,type,view,");

bool IsNameBlank(QChar C)
{
    return C == QLatin1Char(' ') || C == QLatin1Char('\t') || C == QLatin1Char('\n') || C == QLatin1Char('\r');
}

// The name part with its last name replaced; unchanged when it holds none.
QString ReplaceLastName(const QString& NamePart, const QString& ExpectedName)
{
    qsizetype end = NamePart.size() - 1;
    bool bracketed = false;
    while (end >= 0 && (IsNameBlank(NamePart[end]) || NamePart[end] == QLatin1Char(']'))) {
        bracketed = bracketed || NamePart[end] == QLatin1Char(']');
        --end;
    }
    bool quoted = false;
    if (end >= 0 && NamePart[end] == QLatin1Char('"')) {
        quoted = true;
        --end;
    }
    if (end < 0) {
        return NamePart;
    }
    qsizetype start = end;
    while (start > 0) {
        const QChar c = NamePart[start - 1];
        const bool stop = quoted      ? c == QLatin1Char('"')
                          : bracketed ? c == QLatin1Char('[')
                                      : (IsNameBlank(c) || c == QLatin1Char('.'));
        if (stop) {
            break;
        }
        --start;
    }
    QString result = NamePart;
    return result.replace(start, end - start + 1, ExpectedName);
}

} // namespace

QString TMapParser::DefinitionNameFixUp(const QString& Script, const QString& ExpectedName, const QString&)
{
    QString head;
    QString namePart;
    const auto place = [&] {
        if (PopCount() < 2) {
            head += CurValue;
        } else if (PopCount() == 2) {
            namePart += CurValue;
        } else {
            FProcessedScript += CurValue;
        }
    };
    const auto endName = [&] {
        if (PopCount() == 2) {
            namePart = ReplaceLastName(namePart, ExpectedName);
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
