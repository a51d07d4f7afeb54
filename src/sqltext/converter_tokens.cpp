#include "sqltext/map_parser.h"

#include "sqltext/converter_text.h"
#include "sqltext/data_map_list.h"
#include "sqltext/dialect_quotes.h"
#include "sqltext/sql_tokenizer.h"

using namespace SqlToken;
using namespace ConverterText;

// The token rules that every definition converter shares.

void TMapParser::WriteHeaderStart()
{
    // The blanks after CREATE are kept only when they carry a comment.
    FProcessedScript += FHoldStr.trimmed().isEmpty() ? QStringLiteral(" ") : FHoldStr;
    FHoldStr.clear();
    FProcessedScript += CurValue;
    FoundBreak = 0;
    OpenBracket = 0;
}

void TMapParser::WriteConverterBlank(TCvtType CvtFrom, TCvtType CvtTo, TConvertState& State, bool AskPastAs)
{
    if (CvtFrom == ctMySQL) {
        // MySQL keeps a definition on one line; line breaks are inserted
        // after list commas until the text shows breaks of its own.
        const bool lineBreak = CurValue == QLatin1String("\r") || CurValue == QLatin1String("\n");
        if (!InsertBreak.isEmpty() && CurValue == QLatin1String("\r")) {
            ++FoundBreak;
        }
        if (State.LastToken != QLatin1String(",") && FoundBreak > 0 && (State.PastAs || !AskPastAs)) {
            InsertBreak.clear();
            Spacer.clear();
        }
        if (!InsertBreak.isEmpty() && lineBreak) {
            if (State.LastToken == QLatin1String(",")) {
                return;
            }
            if (SameText(State.LastToken, QLatin1StringView("as"))) {
                State.LastToken.clear();
            }
        }
    }
    if (CvtTo == ctMySQL && FToken == tkLineComment) {
        SpaceLineComment(CurValue);
    }
    FProcessedScript += CurValue;
}

void TMapParser::WriteCommonToken(TCvtType CvtFrom, TCvtType CvtTo, TConvertState& State, int& Depth)
{
    switch (FToken) {
    case tkQuotedIdentifier:
        State.LastToken = MapQuotedToken(CvtFrom, CvtTo, State, Depth);
        FProcessedScript += State.LastToken;
        return;
    case u'(':
        FProcessedScript += CurValue;
        ++Depth;
        return;
    case u')':
        FProcessedScript += CurValue;
        --Depth;
        return;
    case u',':
        State.LastToken = CurValue;
        FProcessedScript += CurValue;
        if (CvtFrom == ctMySQL && State.PastAs) {
            FProcessedScript += InsertBreak + Spacer;
        }
        return;
    case u'.':
        WriteQualifierDot(CvtFrom, CvtTo, State);
        return;
    default:
        break;
    }
    if (IsValueToken(FToken) || FToken == u';' || FToken == u'=') {
        State.LastToken = CurValue;
        FProcessedScript += CurValue;
        return;
    }
    if (IsOneOf(State.LastToken, {QLatin1StringView("into"), QLatin1StringView("from"), QLatin1StringView("join"),
                                  QLatin1StringView("update"), QLatin1StringView("table")})) {
        // A table name, never a call: INSERT INTO log (id) must not become LN(id).
        State.LastToken = CurValue;
        FProcessedScript += CurValue;
        return;
    }
    State.LastToken = MapArgumentToken(CvtFrom, CvtTo);
    FProcessedScript += State.LastToken;
}

QString TMapParser::MapQuotedToken(TCvtType CvtFrom, TCvtType CvtTo, const TConvertState& State, int Depth)
{
    // A quoted name is read as a type only as the target of a CAST or
    // CONVERT: elsewhere it names a column, and a column called [date] or
    // [text] must keep its name.
    if (DataMapList && Depth > 0 && SameText(State.LastToken, QLatin1StringView("as"))) {
        TDataItemMap* type = nullptr;
        if (DataMapList->MapSrc(StripDialectQuotes(CurValue, CvtFrom), type)) {
            type->CheckSx();
            return type->MappedType();
        }
    }
    return RequoteName(CurValue, CvtFrom, CvtTo);
}

void TMapParser::WriteQualifierDot(TCvtType CvtFrom, TCvtType CvtTo, TConvertState& State)
{
    if (!State.LastToken.isEmpty() && FProcessedScript.endsWith(State.LastToken)) {
        FProcessedScript.chop(State.LastToken.size());
        const QString qualifier = MapQualifier(State.LastToken, CvtFrom, CvtTo);
        if (!qualifier.isEmpty()) {
            FProcessedScript += qualifier + QLatin1Char('.');
        }
    } else {
        // Only a qualifier may be mapped or dropped; the dot after anything
        // else is part of the text.
        FProcessedScript += CurValue;
    }
    State.LastToken.clear();
}

void TMapParser::WriteClauseWord(TCvtType CvtFrom, TConvertState& State)
{
    if (CvtFrom != ctMySQL || SameText(State.LastToken, QLatin1StringView("as"))) {
        if (!InsertBreak.isEmpty()) {
            ChopTrailingSpaces(FProcessedScript);
        }
        FProcessedScript += InsertBreak;
    }
    FProcessedScript += CurValue;
    State.LastToken = CurValue;
}
