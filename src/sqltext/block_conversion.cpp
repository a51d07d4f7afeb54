#include "sqltext/map_parser.h"

#include "sqltext/converter_text.h"
#include "sqltext/data_map_list.h"
#include "sqltext/dialect_quotes.h"
#include "sqltext/sql_tokenizer.h"

#include <array>

using namespace SqlToken;
using namespace ConverterText;

// Control-flow blocks (IF, WHILE, CASE) and DECLARE statements inside a
// routine body. The nesting stack holds the block words still open.

namespace {

// Words that start the next statement after a DECLARE.
constexpr std::array StatementWords = {
    QLatin1StringView("add"),    QLatin1StringView("alter"),    QLatin1StringView("case"),
    QLatin1StringView("check"),  QLatin1StringView("create"),   QLatin1StringView("declare"),
    QLatin1StringView("delete"), QLatin1StringView("drop"),     QLatin1StringView("exit"),
    QLatin1StringView("fetch"),  QLatin1StringView("for"),      QLatin1StringView("if"),
    QLatin1StringView("insert"), QLatin1StringView("kill"),     QLatin1StringView("load"),
    QLatin1StringView("procedure"), QLatin1StringView("read"),  QLatin1StringView("return"),
    QLatin1StringView("select"), QLatin1StringView("trunc"),    QLatin1StringView("truncate"),
    QLatin1StringView("update"), QLatin1StringView("use"),      QLatin1StringView("while"),
    QLatin1StringView("with"),
};

bool IsStatementWord(const QString& Word)
{
    return std::any_of(StatementWords.begin(), StatementWords.end(),
                       [&](QLatin1StringView W) { return SameText(Word, W); });
}

bool IsNameToken(char16_t Kind)
{
    return Kind == tkIdentifier || Kind == tkQuotedIdentifier || Kind == tkVariable;
}

bool IsBlockWord(const QString& Word)
{
    return IsOneOf(Word, {QLatin1StringView("while"), QLatin1StringView("if"), QLatin1StringView("case")});
}

} // namespace

void TMapParser::ConvertBlock(TCvtType CvtFrom, TCvtType CvtTo)
{
    PopOn(CurValue.toLower(), TCurrentMode::cmNone, 0);
    if (FEOF) {
        return;
    }
    TConvertState state;
    int depth = 0;
    while (ProcessToken() != tkEnd) {
        if (IsBlank(FToken)) {
            if (CvtTo == ctMySQL && FToken == tkLineComment) {
                SpaceLineComment(CurValue);
            }
            FProcessedScript += CurValue;
        } else if (FToken == tkVariable) {
            state.LastToken = MapVariableReference(CurValue, CvtFrom, true);
            FProcessedScript += state.LastToken;
        } else if (FToken == u',') {
            state.LastToken = CurValue;
            FProcessedScript += CurValue;
        } else if (bool ended = false; FToken == tkIdentifier && ConvertBlockWord(CvtFrom, CvtTo, state, ended)) {
            if (ended || FEOF) {
                return;
            }
        } else {
            WriteCommonToken(CvtFrom, CvtTo, state, depth);
        }
    }
}

bool TMapParser::ConvertBlockWord(TCvtType CvtFrom, TCvtType CvtTo, TConvertState& State, bool& Ended)
{
    const QString word = CurValue.toLower();
    if (word == QLatin1String("begin") || word == QLatin1String("when")) {
        if (word == QLatin1String("when") && InPopList(u"then", true)) {
            // The next WHEN of a CASE: the branch before it has ended.
            PopOff(u"then");
        }
        FProcessedScript += CurValue;
        PopOn(word, TCurrentMode::cmNone, 0);
    } else if (word == QLatin1String("exists")) {
        if (InPopList(u"if", true)) {
            PopOff(u"if");
        }
        FProcessedScript += CurValue;
        Ended = true;
    } else if (word == QLatin1String("create")) {
        Ended = ConvertNestedCreate(CvtFrom, CvtTo);
    } else if (IsBlockWord(word)) {
        FProcessedScript += CurValue;
        ConvertBlock(CvtFrom, CvtTo);
    } else if (word == QLatin1String("declare")) {
        ConvertDeclare(CvtFrom, CvtTo);
    } else if (word == QLatin1String("then")) {
        ConvertThen(CvtTo);
    } else if (word == QLatin1String("do") && CvtTo == ctSqlSvr && InPopList(u"while", true)) {
        WriteBeginLine();
    } else if (word == QLatin1String("else")) {
        ConvertElse(CvtFrom, CvtTo);
    } else if ((word == QLatin1String("elsif") || word == QLatin1String("elseif"))
               && (InPopList(u"if", true) || InPopList(u"then", true))) {
        // A branch of the IF on top, not a block of its own: SQL Server
        // closes the branch before and opens an IF in its ELSE (its THEN
        // becomes BEGIN like the first one's, and END IF closes the last).
        if (InPopList(u"then", true)) {
            PopOff(u"then");
        }
        FProcessedScript += CvtTo == ctSqlSvr ? QStringLiteral("END ELSE IF")
                            : CvtTo == ctMySQL ? QStringLiteral("ELSEIF")
                                               : QStringLiteral("ELSIF");
    } else if (word == QLatin1String("end")) {
        FProcessedScript += CurValue;
        Ended = EndBlock(CvtFrom, CvtTo);
    } else {
        return false;
    }
    State.LastToken = CurValue;
    return true;
}

void TMapParser::WriteBeginLine()
{
    if (!EndsWithLineBreak(FProcessedScript)) {
        FProcessedScript += QStringLiteral("\r\n");
    }
    FProcessedScript += QStringLiteral("BEGIN\r\n");
}

void TMapParser::ConvertThen(TCvtType CvtTo)
{
    if (CvtTo == ctSqlSvr && InPopList(u"if", true)) {
        WriteBeginLine();
        return;
    }
    PopOff(u"when");
    PopOn(u"then", TCurrentMode::cmNone, 0);
    FProcessedScript += CurValue;
}

void TMapParser::ConvertElse(TCvtType CvtFrom, TCvtType CvtTo)
{
    if (InPopList(u"when", true)) {
        PopOff(u"when");
        PopOn(u"then", TCurrentMode::cmNone, 0);
    } else if (CvtTo == ctSqlSvr && CvtFrom != ctSqlSvr && InPopList(u"if", true)) {
        // THEN became BEGIN, so the branch before ELSE is closed and the
        // one after it opened.
        FProcessedScript += QStringLiteral("END ELSE BEGIN");
        return;
    }
    FProcessedScript += CurValue;
}

bool TMapParser::EndBlock(TCvtType CvtFrom, TCvtType CvtTo)
{
    if (InPopList(u"begin", true)) {
        PopOff(u"begin");
        return false;
    }
    if (InPopList(u"then", true)) {
        PopOff(u"then");
    }
    for (const QLatin1StringView word :
         {QLatin1StringView("case"), QLatin1StringView("while"), QLatin1StringView("if")}) {
        const QString entry = word;
        if (InPopList(entry, true)) {
            PopOff(entry);
            FinishEndWord(word, CvtFrom, CvtTo);
            return true;
        }
    }
    return false;
}

void TMapParser::FinishEndWord(QLatin1StringView Word, TCvtType CvtFrom, TCvtType CvtTo)
{
    // MySQL and Oracle close a block with END IF, END WHILE or END CASE;
    // SQL Server with END alone.
    if (CvtFrom == ctSqlSvr) {
        return;
    }
    FProcessedScript += ReadBlanks(false);
    if (FToken == tkEnd) {
        return;
    }
    if (SameText(CurValue, Word)) {
        if (CvtTo != ctSqlSvr) {
            FProcessedScript += CurValue;
        }
        return;
    }
    FLex->RevertToStart();
}

bool TMapParser::ConvertDeclare(TCvtType CvtFrom, TCvtType CvtTo)
{
    FProcessedScript += CurValue;
    enum class TPart { Name, Type, Rest };
    TPart part = TPart::Name;
    int depth = 0;
    while (ProcessToken() != tkEnd) {
        if (IsBlank(FToken) || FToken == u'(' || FToken == u')' || FToken == u',' || FToken == u';') {
            FProcessedScript += CurValue;
            depth += FToken == u'(' ? 1 : FToken == u')' ? -1 : 0;
            if (FToken == u',' && depth == 0) {
                part = TPart::Name;
            } else if (FToken == u';') {
                return true;
            }
            continue;
        }
        if (FToken == tkIdentifier && IsStatementWord(CurValue)) {
            return ConvertDeclaredStatement(CvtFrom, CvtTo);
        }
        if (SameText(CurValue, QLatin1StringView("set")) && (CvtFrom != ctMySQL || part == TPart::Name)) {
            FProcessedScript += CurValue;
            return true;
        }
        if (part == TPart::Name && IsNameToken(FToken)) {
            const QString name = FToken == tkQuotedIdentifier ? StripDialectQuotes(CurValue, CvtFrom) : CurValue;
            FProcessedScript += ConvertVariableName(name, CvtFrom);
            part = TPart::Type;
        } else if (part == TPart::Type && SameText(CurValue, QLatin1StringView("as"))) {
            continue;
        } else if (part == TPart::Type && (FToken == tkIdentifier || FToken == tkQuotedIdentifier)) {
            FProcessedScript += MapDeclaredType(CvtFrom, CvtTo);
            part = TPart::Rest;
        } else if (FToken == tkVariable) {
            FProcessedScript += MapVariableReference(CurValue, CvtFrom, true);
        } else {
            FProcessedScript += CurValue;
        }
    }
    return false;
}

bool TMapParser::ConvertDeclaredStatement(TCvtType CvtFrom, TCvtType CvtTo)
{
    if (SameText(CurValue, QLatin1StringView("declare"))) {
        return ConvertDeclare(CvtFrom, CvtTo);
    }
    if (SameText(CurValue, QLatin1StringView("create"))) {
        ConvertNestedCreate(CvtFrom, CvtTo);
        return true;
    }
    FProcessedScript += CurValue;
    if (IsBlockWord(CurValue)) {
        ConvertBlock(CvtFrom, CvtTo);
    }
    return true;
}

QString TMapParser::MapDeclaredType(TCvtType CvtFrom, TCvtType CvtTo) const
{
    TDataItemMap* type = nullptr;
    if (DataMapList && DataMapList->MapSrc(StripDialectQuotes(CurValue, CvtFrom), type)) {
        type->CheckSx();
        return type->InternalType.isEmpty() ? type->NewName : type->InternalType;
    }
    return FToken == tkQuotedIdentifier ? RequoteName(CurValue, CvtFrom, CvtTo) : CurValue;
}

bool TMapParser::SkipToWord(QString Words)
{
    if (!Words.endsWith(QLatin1Char(','))) {
        Words += QLatin1Char(',');
    }
    const QString list = QLatin1Char(',') + Words;
    const bool stringEnds = Words == QLatin1String("\"\",");
    const QString heldValue = CurValue;
    const char16_t heldKind = FToken;
    FLex->SetHold();
    // Only names and blanks may stand between a characteristic's words.
    while (ProcessToken() == tkIdentifier || IsBlank(FToken) || (stringEnds && FToken == tkString)) {
        if ((stringEnds && FToken == tkString)
            || (FToken == tkIdentifier && list.contains(QLatin1Char(',') + CurValue + QLatin1Char(','), Qt::CaseInsensitive))) {
            CurValue.clear();
            return true;
        }
    }
    FLex->RevertToHold();
    CurValue = heldValue;
    FToken = heldKind;
    FEOF = false;
    return false;
}
