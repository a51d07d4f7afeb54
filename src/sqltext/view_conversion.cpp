/*
 * Converts view definitions and the SELECT queries inside them from one SQL dialect to another, as
 * methods of TMapParser. ProcessToken reads each token into FToken and CurValue, and the converted
 * text is appended to FProcessedScript. ConvertView and ConvertViewToOracle run ConvertViewText,
 * which passes the header up to AS and hands each SELECT to ConvertQuery. ConvertQuery recurses
 * into nested SELECTs and returns how it stopped, so each caller decides where a view option is
 * written and when its bracket count drops. FLex->RevertToStart puts back the current token, and
 * the next ProcessToken reads it again.
 */
#include "sqltext/map_parser.h"

#include "core/text_routines.h"
#include "sqltext/converter_text.h"
#include "sqltext/sql_tokenizer.h"

using namespace SqlToken;
using namespace ConverterText;

// Views and the queries inside definitions, converted token by token.

namespace {

// At bracket depth 0 these words start a new clause and get the InsertBreak line break.
bool IsClauseWord(const QString& Word)
{
    return IsOneOf(Word, {QLatin1StringView("from"), QLatin1StringView("group"), QLatin1StringView("where")});
}

// Whether an option list holds more than its WITH and separators.
bool HasOptionWords(const QString& Options)
{
    // Skips the four characters of "with" that SkipOptions puts at the start of its text, so "with
    // schemabinding " is true and "with  " is false.
    const QStringView rest = QStringView(Options).mid(4);
    return std::any_of(rest.begin(), rest.end(), [](QChar C) { return C.isLetterOrNumber(); });
}

} // namespace

// Converts a bare query body and writes a trailing view option only if the query ended on one. A
// bracket or the end of the text adds nothing, and the result is always true.
bool TMapParser::ConvertSelectBody(TCvtType CvtFrom, TCvtType CvtTo)
{
    QString option;
    if (ConvertQuery(CvtFrom, CvtTo, option) == TQueryEnd::ViewOption) {
        WriteViewOption(option, false);
    }
    return true;
}

// depth counts brackets opened inside this query. The ')' that takes it below zero closes the
// bracket the query was opened in, so a nested query returns Bracket with that ')' already
// written.
TMapParser::TQueryEnd TMapParser::ConvertQuery(TCvtType CvtFrom, TCvtType CvtTo, QString& ViewOption)
{
    TConvertState state;
    // Inside a query every list comma of a MySQL text gets its line break.
    state.PastAs = true;
    state.LastToken = CurValue;
    int depth = 0;
    while (ProcessToken() != tkEnd) {
        if (IsBlank(FToken)) {
            WriteConverterBlank(CvtFrom, CvtTo, state, false);
            continue;
        }
        if (FToken == u')') {
            FProcessedScript += CurValue;
            if (--depth < 0) {
                return TQueryEnd::Bracket;
            }
            continue;
        }
        // The first '|' is only remembered in LastToken. The second, finding it there, writes '+',
        // so "a || b" becomes "a + b".
        if (FToken == u'|' && CvtFrom == ctOracle && CvtTo == ctSqlSvr) {
            // Oracle's "||" joins texts; SQL Server joins them with "+".
            if (state.LastToken == QLatin1String("|")) {
                FProcessedScript += QLatin1Char('+');
                state.LastToken = QStringLiteral("+");
            } else {
                state.LastToken = CurValue;
            }
            continue;
        }
        if (FToken == tkIdentifier) {
            TQueryEnd end = TQueryEnd::TextEnd;
            if (ConvertQueryWord(CvtFrom, CvtTo, state, depth, end, ViewOption)) {
                // A view option ends the query here. A word that was read up to the end of the
                // text (FEOF) also ends it, because the loop has nothing left to read.
                if (end != TQueryEnd::TextEnd || FEOF) {
                    return end;
                }
                continue;
            }
        }
        if (IsWordToken(FToken)) {
            // Words and operators: function names are mapped, nothing else.
            state.LastToken = MapFunctionCall(CurValue, CvtFrom, CvtTo);
            FProcessedScript += state.LastToken;
            continue;
        }
        WriteCommonToken(CvtFrom, CvtTo, state, depth);
    }
    return TQueryEnd::TextEnd;
}

// Returns true when it has consumed the word; End changes only when a view option was found, and
// the caller passes TextEnd in.
bool TMapParser::ConvertQueryWord(TCvtType CvtFrom, TCvtType CvtTo, TConvertState& State, int& Depth,
                                  TQueryEnd& End, QString& ViewOption)
{
    // Only a top-level WITH is examined here; inside brackets it falls through as an ordinary
    // word.
    if (SameText(CurValue, QLatin1StringView("with")) && Depth == 0) {
        QString text;
        const TWithKind kind = ReadWithClause(CvtTo, text);
        if (kind == TWithKind::ViewOption) {
            ViewOption = text;
            End = TQueryEnd::ViewOption;
        } else if (text.isEmpty()) {
            ChopTrailingSpaces(FProcessedScript);
        } else {
            FProcessedScript += text;
            State.LastToken = QStringLiteral("with");
        }
        return true;
    }
    // A SELECT inside brackets opens a subquery. The recursive call runs up to the ')' that closes
    // it, and that bracket is then taken off this query's depth.
    if (SameText(CurValue, QLatin1StringView("select")) && Depth > 0) {
        WriteClauseWord(CvtFrom, State);
        QString option;
        switch (ConvertQuery(CvtFrom, CvtTo, option)) {
        case TQueryEnd::Bracket: --Depth; break;
        case TQueryEnd::ViewOption: ViewOption = option; End = TQueryEnd::ViewOption; break;
        case TQueryEnd::TextEnd: break;
        }
        return true;
    }
    if (IsClauseWord(CurValue) && Depth == 0) {
        // With a break configured, the blanks before the clause word are removed first, so "a
        // from" becomes "a", the break, then "from".
        if (!InsertBreak.isEmpty()) {
            ChopTrailingSpaces(FProcessedScript);
        }
        FProcessedScript += InsertBreak + CurValue;
        State.LastToken = CurValue;
        return true;
    }
    // TOP is dropped only when converting away from SQL Server; a SQL Server target keeps it.
    if (SameText(CurValue, QLatin1StringView("top")) && CvtFrom == ctSqlSvr && CvtTo != ctSqlSvr) {
        SkipTopClause();
        return true;
    }
    return false;
}

// Reads the blanks after WITH and decides by the first token after them; the blanks read are kept
// in every returned Text.
TMapParser::TWithKind TMapParser::ReadWithClause(TCvtType CvtTo, QString& Text)
{
    const QString with = CurValue;
    const QString blanks = ReadBlanks(false);
    if (FToken == u'(') {
        // A table hint list: only SQL Server reads it.
        QString hint = with + blanks + CurValue;
        int depth = 1;
        // depth starts at 1 for the '(' already read. The loop stops after the matching ')' or at
        // the end of the text, so "with (nolock)" collects exactly "with (nolock)".
        while (depth > 0 && ProcessToken() != tkEnd) {
            hint += CurValue;
            depth += FToken == u'(' ? 1 : FToken == u')' ? -1 : 0;
        }
        Text = CvtTo == ctSqlSvr ? hint : QString();
        return TWithKind::Hint;
    }
    // These words follow WITH only in a view's check or read-only option.
    if (IsOneOf(CurValue, {QLatin1StringView("check"), QLatin1StringView("cascaded"), QLatin1StringView("local"),
                           QLatin1StringView("read")})) {
        Text = ReadViewOption();
        return TWithKind::ViewOption;
    }
    // Anything else (WITH ROLLUP, a common table expression) stays; the
    // word after it is read again by the caller.
    Text = with + blanks;
    // The token after the blanks is put back, and Text carries only the WITH and its blanks.
    FLex->RevertToStart();
    return TWithKind::Other;
}

QString TMapParser::ReadViewOption()
{
    QStringList words;
    // Collects the identifiers across blanks and stops at the first other token, such as ';',
    // which is then put back.
    while (FToken == tkIdentifier || IsBlank(FToken)) {
        if (FToken == tkIdentifier) {
            words.append(CurValue);
        }
        ProcessToken();
    }
    FLex->RevertToStart();
    // Every dialect knows the check option; CASCADED is the default of the
    // one that knows LOCAL, and READ ONLY has no equivalent elsewhere.
    if (words.contains(QLatin1String("check"), Qt::CaseInsensitive)) {
        return QStringLiteral("WITH CHECK OPTION");
    }
    return {};
}

// A query-only conversion drops the option, and an empty option writes nothing; both remove the
// trailing blanks left before it.
void TMapParser::WriteViewOption(const QString& Option, bool QueryOnly)
{
    if (QueryOnly || Option.isEmpty()) {
        ChopTrailingSpaces(FProcessedScript);
        return;
    }
    FProcessedScript += Option;
}

bool TMapParser::ConvertView(TCvtType CvtFrom, TCvtType CvtTo)
{
    WriteHeaderStart();
    return ConvertViewText(CvtFrom, CvtTo, false);
}

// FHoldStr, FoundBreak and OpenBracket keep their values between calls, so they are reset first.
// The header is discarded at AS, so only the query remains, without a trailing semicolon or outer
// whitespace.
bool TMapParser::ConvertViewToOracle(TCvtType CvtFrom, TCvtType CvtTo)
{
    FHoldStr.clear();
    FoundBreak = 0;
    OpenBracket = 0;
    ConvertViewText(CvtFrom, CvtTo, true);
    FProcessedScript = TrimTrailingSemicolon(FProcessedScript).trimmed();
    return true;
}

bool TMapParser::ConvertViewText(TCvtType CvtFrom, TCvtType CvtTo, bool QueryOnly)
{
    TConvertState state;
    while (ProcessToken() != tkEnd) {
        if (IsBlank(FToken)) {
            // In query-only mode the blanks before AS are dropped, because the header is cleared
            // there anyway.
            if (!QueryOnly || state.PastAs) {
                WriteConverterBlank(CvtFrom, CvtTo, state, true);
            }
            continue;
        }
        if (!ConvertViewWord(CvtFrom, CvtTo, state, QueryOnly)) {
            WriteCommonToken(CvtFrom, CvtTo, state, OpenBracket);
        }
    }
    return true;
}

bool TMapParser::ConvertViewWord(TCvtType CvtFrom, TCvtType CvtTo, TConvertState& State, bool QueryOnly)
{
    // Before AS only the WITH options and the AS (or IS) word are handled here.
    if (!State.PastAs) {
        if (SameText(CurValue, QLatin1StringView("with"))) {
            QString options;
            // SkipOptions stops on AS or BEGIN; putting that word back lets the next token reach
            // the AS branch. Options are kept only for targets other than MySQL and only when they
            // hold a word.
            if (SkipOptions(CvtFrom, options, 0, CvtTo)) {
                if (!QueryOnly && CvtTo != ctMySQL && HasOptionWords(options)) {
                    FProcessedScript += options;
                }
                FLex->RevertToStart();
            }
            return true;
        }
        if (SameText(CurValue, QLatin1StringView("as")) || (!QueryOnly && SameText(CurValue, QLatin1StringView("is")))) {
            State.PastAs = true;
            FoundBreak = -1;
            if (QueryOnly) {
                // Clearing here drops everything written before AS, leaving only the query.
                FProcessedScript.clear();
            } else {
                FProcessedScript += CurValue;
                State.LastToken = CurValue;
            }
            return true;
        }
        // In query-only mode every other header token counts as handled and writes nothing; in
        // full mode it goes to WriteCommonToken.
        return QueryOnly;
    }
    if (SameText(CurValue, QLatin1StringView("with"))) {
        // A WITH before the first top-level SELECT, or one inside brackets, is written as an
        // ordinary token.
        if (!State.QueryStarted || OpenBracket > 0) {
            return false;
        }
        QString text;
        if (ReadWithClause(CvtTo, text) == TWithKind::ViewOption) {
            WriteViewOption(text, QueryOnly);
        } else {
            FProcessedScript += text;
        }
        return true;
    }
    if (SameText(CurValue, QLatin1StringView("select"))) {
        // Set by the first SELECT outside brackets, and it stays set for the rest of the view.
        State.QueryStarted = State.QueryStarted || OpenBracket == 0;
        WriteClauseWord(CvtFrom, State);
        QString option;
        switch (ConvertQuery(CvtFrom, CvtTo, option)) {
        // The subquery's closing ')' was written by ConvertQuery, so the view's own bracket count
        // drops by one to match.
        case TQueryEnd::Bracket: --OpenBracket; break;
        case TQueryEnd::ViewOption: WriteViewOption(option, QueryOnly); break;
        case TQueryEnd::TextEnd: break;
        }
        return true;
    }
    if (IsClauseWord(CurValue) && OpenBracket == 0) {
        WriteClauseWord(CvtFrom, State);
        return true;
    }
    return false;
}

// Collects the text from WITH up to AS or BEGIN. The AS of an EXECUTE AS pair does not end it, and
// neither word is collected. With Mode 0 from SQL Server only blanks are collected. At the end of
// the text it returns false and leaves Options unchanged.
bool TMapParser::SkipOptions(TCvtType CvtFrom, QString& Options, int Mode, TCvtType)
{
    QString collected = CurValue;
    bool executeAs = false;
    while (ProcessToken() != tkEnd) {
        if (IsBlank(FToken)) {
            collected += CurValue;
        } else if (SameText(CurValue, QLatin1StringView("execute"))) {
            executeAs = true;
        } else if (SameText(CurValue, QLatin1StringView("as")) && executeAs) {
            executeAs = false;
        } else if (SameText(CurValue, QLatin1StringView("as")) || SameText(CurValue, QLatin1StringView("begin"))) {
            Options = collected;
            return true;
        } else if (Mode != 0 || CvtFrom != ctSqlSvr) {
            collected += CurValue;
        }
    }
    return false;
}

// Drops TOP and its count, which is a bracketed expression or the one token after the blanks,
// along with any PERCENT or WITH TIES after it. Single-space blanks are dropped, and other blanks
// are kept.
void TMapParser::SkipTopClause()
{
    ReadBlanks(false);
    if (FToken == u'(') {
        int depth = 1;
        while (depth > 0 && ProcessToken() != tkEnd) {
            depth += FToken == u'(' ? 1 : FToken == u')' ? -1 : 0;
        }
    }
    if (FToken == tkEnd) {
        return;
    }
    QString blanks;
    while (ProcessToken() != tkEnd) {
        if (IsBlank(FToken)) {
            if (CurValue != QLatin1String(" ")) {
                blanks += CurValue;
            }
        } else if (IsOneOf(CurValue, {QLatin1StringView("percent"), QLatin1StringView("with")})) {
            continue;
        } else {
            FProcessedScript += blanks;
            // TIES is the last word of the clause and is dropped; any other token is put back.
            if (!SameText(CurValue, QLatin1StringView("ties"))) {
                // The token after the clause goes through the query's rules.
                FLex->RevertToStart();
            }
            return;
        }
    }
    // At the end of the text the kept blanks are still written.
    FProcessedScript += blanks;
}
