/*
 * Converts default expressions, maps owner qualifiers and tests queries for a selected star, each
 * in one token run over the text. Every entry point opens a TRun and reads tokens through
 * ProcessToken, which leaves the text in CurValue and the kind in FToken. CvtForDefault and
 * ConvertForMap build FProcessedScript and return it. CvtForDefault first loads the function map
 * for its direction; ConvertForMap stores the name pairs and owner list that MapQualifier
 * consults. ConvertForMap and HasStar turn any failure into an EMapParserError.
 */
#include "core/text_routines.h"
#include "sqltext/map_parser.h"

#include "sqltext/dialect_quotes.h"
#include "sqltext/sql_tokenizer.h"


using namespace SqlToken;

// The entry points that convert expressions and scan queries: defaults,
// qualifier mapping and the star test.

namespace {

bool IsBlank(char16_t Kind)
{
    return Kind == tkWhiteSpace || Kind == tkLineComment || Kind == tkBlockComment;
}

bool IsStringKind(char16_t Kind)
{
    return Kind == tkString || Kind == tkNationalString;
}

// Tokens that never count as the word before a qualifier dot.
bool IsNonWord(char16_t Kind)
{
    if (IsBlank(Kind) || IsLiteralKind(Kind))
        return true;
    switch (Kind) {
    case u'(':
    case u')':
    case u';':
    case u'=':
    case u'.':
        return true;
    default:
        return false;
    }
}

} // namespace

QString TMapParser::CvtForDefault(const QString& Script, TCvtType CvtFrom, TCvtType CvtTo)
{
    QString concat;
    // Only the SQL Server and Oracle pair treats "+" as joining: towards Oracle it becomes "||",
    // towards SQL Server it stays "+". For any other direction concat stays empty and "+" falls
    // through to MapFunctionCall.
    if (CvtFrom == ctSqlSvr && CvtTo == ctOracle) {
        concat = QStringLiteral("||");
    } else if (CvtFrom == ctOracle && CvtTo == ctSqlSvr) {
        concat = QStringLiteral("+");
    }
    LoadForDirection(CvtFrom, CvtTo);
    TRun run(*this, Script, CvtFrom, false);
    bool operandSeen = false;
    char16_t lastKind = tkNone;
    for (;;) {
        const char16_t kind = ProcessToken();
        // A ";" ends the expression, and nothing after it is copied.
        if (kind == tkEnd || kind == u';') {
            break;
        }
        // Only these tokens set operandSeen, so a "+" that follows nothing but numbers or
        // variables is never turned into concat.
        if (IsStringKind(kind) || kind == tkHexString || kind == u'(' || kind == u')' || kind == u','
            || kind == u'.') {
            FProcessedScript += CurValue;
            operandSeen = true;
        } else if (IsBlank(kind) || kind == tkInteger || kind == tkFloat || kind == tkHexNumber
                   || kind == tkVariable || kind == tkSystemVariable) {
            FProcessedScript += CurValue;
        } else if (kind == u'+' && operandSeen && !concat.isEmpty()) {
            // Only a "+" next to a string literal joins texts; between
            // numbers it stays an addition.
            const bool afterString = IsStringKind(lastKind);
            // ReadBlanks(false) skips the blanks without writing them, leaving the next token's
            // kind in FToken. For 'a' + 1 the string before decides, giving 'a' || 1; for 1 + 2
            // neither side is a string, so "+" stays.
            const QString blanks = ReadBlanks(false);
            const bool beforeString = IsStringKind(FToken);
            FLex->RevertToStart();
            FProcessedScript += ((afterString || beforeString) ? concat : QStringLiteral("+")) + blanks;
        } else {
            FProcessedScript += MapFunctionCall(CurValue, CvtFrom, CvtTo);
        }
        // Blanks are not recorded, so lastKind is the last real token before a "+".
        if (!IsBlank(kind)) {
            lastKind = kind;
        }
    }
    return FProcessedScript;
}

void TMapParser::LoadForDirection(TCvtType CvtFrom, TCvtType CvtTo)
{
    if (CvtFrom == CvtTo) {
        // No equivalents within one dialect; an earlier direction's list
        // must not apply.
        MasterFuncMap.Clear();
        return;
    }
    // Any target other than the first one named goes to the second loader. SQL Server towards
    // anything but MySQL loads LoadSSFuncsToORa, and MySQL towards anything but SQL Server loads
    // LoadOraFuncs.
    switch (CvtFrom) {
    case ctSqlSvr: CvtTo == ctMySQL ? LoadSSFuncs() : LoadSSFuncsToORa(); break;
    case ctMySQL: CvtTo == ctSqlSvr ? LoadMYSQLFuncs() : LoadOraFuncs(); break;
    case ctOracle: CvtTo == ctSqlSvr ? LoadOraFuncsToSS() : LoadOraFuncsToMySQL(); break;
    }
}

QString TMapParser::ConvertForMap(const QString& Script, TCvtType CvtFrom, bool, const TMapName* MapNames,
                                  const QStringList* ASchemaList)
{
    CvtUserVar.clear();
    CvtMapList = MapNames;
    CvtOwnerList = ASchemaList;
    try {
        TRun run(*this, Script, CvtFrom, true);
        QString lastWord;
        while (ProcessToken() != tkEnd) {
            if (FToken != u'.') {
                // Blanks and the other non-words leave lastWord as it was. With "dbo . t" the
                // output then ends in a blank, not in lastWord, so the qualifier is copied as
                // written.
                if (FToken == tkQuotedIdentifier || !IsNonWord(FToken)) {
                    lastWord = CurValue;
                }
                FProcessedScript += CurValue;
                continue;
            }
            // The dot is always written; only the qualifier before it is mapped or dropped.
            if (!lastWord.isEmpty() && FProcessedScript.endsWith(lastWord)) {
                // For dbo.t the output ends with "dbo", which is cut off and replaced by
                // MapQualifier's answer and the dot; an empty answer drops both.
                FProcessedScript.chop(lastWord.size());
                // The source dialect is passed on both sides, so only the names change, not the
                // dialect.
                const QString qualifier = MapQualifier(lastWord, CvtFrom, CvtFrom);
                if (!qualifier.isEmpty()) {
                    FProcessedScript += qualifier + QLatin1Char('.');
                }
            } else {
                FProcessedScript += CurValue;
            }
            lastWord.clear();
        }
    } catch (...) {
        RethrowAsParserError();
    }
    return FProcessedScript;
}

bool TMapParser::HasStar(const QString& Script, TCvtType CvtFrom)
{
    int selects = 0;
    int stars = 0;
    try {
        TRun run(*this, Script, CvtFrom, true);
        // The scan stops only at a FROM reached after both a SELECT and a star. Otherwise it goes
        // on, so a "*" anywhere in the text, even a later multiplication, makes the answer true
        // once some SELECT appears.
        while (ProcessToken() != tkEnd) {
            if (IsBlank(FToken)) {
                continue;
            }
            if (SameText(CurValue, QLatin1StringView("select"))) {
                ++selects;
            } else if (CurValue == QLatin1String("*")) {
                ++stars;
            } else if (SameText(CurValue, QLatin1StringView("from")) && selects > 0 && stars > 0) {
                break;
            }
        }
    } catch (...) {
        RethrowAsParserError();
    }
    return selects > 0 && stars > 0;
}
