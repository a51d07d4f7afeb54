/*
 * Feeds a SQL script token by token from a lexer into a growing batch text, and hands each
 * finished batch to the OnRunScript callback. A pop list tracks brackets and block words, so that
 * only text at the outer level is handed over as one batch. Load or LoadFromFile must come first:
 * each resets the state and builds a stream plus a lexer that borrows it, and Finish releases
 * both. ReadToken sets FToken, CurValue and FEndsWith, and the Append helpers write the token
 * together with the break character the lexer split off. Errors go to OnScriptError when it is set
 * and are otherwise thrown as EScriptExecError.
 */
#include "sqltext/script_exec.h"

#include "sqltext/mem_file_stream.h"
#include "sqltext/script_exec_words.h"
#include "sqltext/string_stream.h"

#include <QByteArray>
#include <QStringEncoder>

#include <algorithm>
#include <new>

using namespace Qt::StringLiterals;

TScriptExec2::TScriptExec2() = default;

// The lexer only borrows the stream, so it goes first.
TScriptExec2::~TScriptExec2()
{
    FLex.reset();
    FProcStream.reset();
}

void TScriptExec2::ResetForLoad()
{
    // Clears the collected batch, the row count, every pop list entry and the lexer, so a new load
    // starts from row zero; the caller then replaces the stream.
    EmptyScript();
    FEOF = false;
    FRowsRead = 0;
    PopOffAll(u"");
    FLex.reset();
}

// The text goes to the lexer as UTF-16 behind a byte-order mark, so that it
// is never mistaken for single-byte text, whatever its first characters.
void TScriptExec2::Load(const QString& Script)
{
    ResetForLoad();
    QStringEncoder toUtf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QByteArray bytes = toUtf16.encode(Script);
    FProcStream = std::make_unique<TStringStream>(std::move(bytes));
    // The lexer keeps only the pointer from get(), so FProcStream must outlive FLex, which the
    // destructor's order ensures.
    FLex = std::make_unique<TBufferredLex>(FProcStream.get());
    FLex->Initialize();
}

void TScriptExec2::LoadFromFile(const QString& ScriptFilename)
{
    ResetForLoad();
    // ResetForLoad has already released the lexer that pointed into the old stream, so dropping
    // the stream here leaves no lexer pointing into it.
    FProcStream.reset();
    FProcStream = std::make_unique<TMemFileStream>(ScriptFilename);
    FLex = std::make_unique<TBufferredLex>(FProcStream.get());
    FLex->Initialize();
}

void TScriptExec2::Finish()
{
    // Unlike ResetForLoad, this also drops the DML buffer and the stream, and it leaves FEOF and
    // FRowsRead as they are.
    PopOffAll(u"");
    EmptyScript();
    FDMLBuffer.clear();
    FLex.reset();
    FProcStream.reset();
}

quint16 TScriptExec2::ProcessToken(QString& Value)
{
    const int kind = FLex->NextToken();
    // Reuses the text's memory and copies the token straight into it: this
    // runs for every token of the script.
    const QStringView token = FLex->TokenView();
    Value.resize(token.size());
    if (!token.isEmpty()) {
        std::copy(token.begin(), token.end(), Value.data());
    }
    return quint16(kind);
}

void TScriptExec2::ReadToken()
{
    // A row is counted when the lexer split a CRLF off the token or the token is a line feed; line
    // ends inside multi-line tokens are counted by AppendCountingLines.
    FToken = ProcessToken(CurValue);
    FEndsWith = FLex->EndsWith();
    if (FEndsWith == tbCRLF || CurIsChar(u'\n')) {
        ++FRowsRead;
    }
}

void TScriptExec2::EmptyScript()
{
    FProcessedScript.resize(0);
    // The flag goes false with the text, so a batch holding only blanks and comments can be told
    // apart from one with statement text.
    FHasStatementText = false;
}

bool TScriptExec2::IsWordToken() const
{
    return FToken == LexToken::Word;
}

bool TScriptExec2::CurIs(QLatin1StringView Word) const
{
    return ScriptWords::Same(CurValue, Word);
}

bool TScriptExec2::CurIsDelimiter() const
{
    // An empty delimiter never matches; the comparison ignores case, so a word delimiter matches
    // in any spelling.
    return !FExecDelimiter.isEmpty() && CurValue.compare(FExecDelimiter, Qt::CaseInsensitive) == 0;
}

bool TScriptExec2::IsSemicolon() const
{
    // True when the lexer split a ';' off the end of the token or the token itself is ';'.
    return FEndsWith == tbSemiColon || CurIsChar(u';');
}

bool TScriptExec2::IsPunctuationBreak() const
{
    return FEndsWith == tbComma || FEndsWith == tbOpenBracket || FEndsWith == tbCloseBracket ||
           FEndsWith == tbFullStop;
}

void TScriptExec2::AppendWithoutBreak()
{
    // Blanks and comments are written but never mark the batch as having statement text; any other
    // non-empty token does, and the flag then stays set until EmptyScript.
    FProcessedScript.append(CurValue);
    switch (FToken) {
    case LexToken::WhiteSpace:
    case LexToken::LineComment:
    case LexToken::BlockComment:
        break;
    default:
        FHasStatementText = FHasStatementText || !CurValue.isEmpty();
        break;
    }
}

void TScriptExec2::AppendToken()
{
    AppendWithoutBreak();
    // The lexer splits at most one break character off the token; writing it back here keeps the
    // batch text the same as the source.
    switch (FEndsWith) {
    case tbNone: break;
    case tbSpace: FProcessedScript.append(u' '); break;
    case tbCRLF: FProcessedScript.append(u"\r\n"); break;
    case tbComma: FProcessedScript.append(u','); break;
    case tbLF: FProcessedScript.append(u'\n'); break;
    case tbOpenBracket: FProcessedScript.append(u'('); break;
    case tbCloseBracket: FProcessedScript.append(u')'); break;
    case tbSemiColon: FProcessedScript.append(u';'); break;
    case tbFullStop: FProcessedScript.append(u'.'); break;
    }
}

void TScriptExec2::CountLinesIn(QStringView Text)
{
    FRowsRead += int(Text.count(u'\n'));
}

void TScriptExec2::AppendCountingLines()
{
    AppendToken();
    // Only token kinds whose text can span lines are scanned for line feeds, on top of the break
    // already counted by ReadToken.
    switch (FToken) {
    case LexToken::String:
    case LexToken::BlockComment:
    case LexToken::HexNumber:
    case 13:
        CountLinesIn(CurValue);
        break;
    default:
        break;
    }
}

bool TScriptExec2::AppendBeforePunctuation()
{
    // The token itself is checked for a bracket first and its trailing break after, so a '(' whose
    // break is also '(' pushes twice.
    if (CurIsChar(u'(')) {
        PopOn(u"(", TCurrentMode::cmNone, FRowsRead);
    } else if (CurIsChar(u')')) {
        PopOff(u"(");
    }
    // A trailing bracket or full stop has the token written here and returns true; a comma does
    // the same unless the token is a word, and any other break returns false, leaving the token to
    // the caller.
    switch (FEndsWith) {
    case tbOpenBracket:
        PopOn(u"(", TCurrentMode::cmNone, FRowsRead);
        break;
    case tbCloseBracket:
        PopOff(u"(");
        break;
    case tbFullStop:
        break;
    case tbComma:
        if (IsWordToken()) {
            return false;
        }
        break;
    default:
        return false;
    }
    AppendCountingLines();
    return true;
}

// The shared handling of tokens that are not words; false when the token
// is left to the caller's word handling.
bool TScriptExec2::CommonTokenStep(bool AlwaysPushBracket)
{
    switch (FToken) {
    case LexToken::EndOfText:
        // At end of text nothing is written; FEOF tells the caller's loop to stop.
        FEOF = true;
        return true;
    case LexToken::WhiteSpace:
    case LexToken::LineComment:
    case LexToken::Variable:
    case LexToken::SystemVariable:
    case LexToken::QuotedName:
    case u'!':
    case u',':
    case u'.':
        AppendToken();
        return true;
    case LexToken::String:
    case LexToken::BlockComment:
    case LexToken::HexNumber:
    case 13:
        AppendCountingLines();
        return true;
    case u'(':
        // For "()" the lexer hands over '(' with ')' as its break, and AppendToken writes both
        // without popping, so the '(' is pushed only when AlwaysPushBracket asks for it.
        if (AlwaysPushBracket || FEndsWith != tbCloseBracket) {
            PopOn(u"(", TCurrentMode::cmNone, FRowsRead);
        }
        AppendToken();
        return true;
    case u')':
        // An unmatched ')' sets ParseError, but the token is still written and reading goes on.
        if (!PopOff(u"(")) {
            ParseError = true;
        }
        AppendToken();
        return true;
    default:
        return false;
    }
}

void TScriptExec2::CloseBlockOnEnd()
{
    AppendToken();
    PopBlockOnEnd();
}

void TScriptExec2::PopBlockOnEnd()
{
    // In SQL Server, END closes a CASE or a BEGIN, and an IF then left on top is closed with it,
    // because that IF governed the block that just ended. The || keeps ParseError once it is set.
    const QString top = FirstPopItem();
    if (FLang == ltSQLServer) {
        if (top == u"case") {
            ParseError = !PopOff(u"case") || ParseError;
        } else if (top == u"begin") {
            PopOff(u"begin");
        } else if (!PopOff(u"begin")) {
            ParseError = true;
        }
        if (FirstPopItem() == u"if") {
            PopOff(u"if");
        }
        return;
    }
    // Elsewhere END closes whatever block word is on top. A 'forloop' or 'whileloop' entry is
    // popped together with the FOR or WHILE under it, so END LOOP closes FOR ... LOOP in one step.
    if (top == u"case") {
        ParseError = !PopOff(u"case") || ParseError;
    } else if (top == u"if" || top == u"for" || top == u"while" || top == u"loop" || top == u"repeat" ||
               top == u"begin") {
        PopOff(top);
    } else if (top == u"forloop" || top == u"whileloop") {
        PopOff(top);
        const QStringView outer = top == u"forloop" ? u"for" : u"while";
        if (FirstPopItem() == outer) {
            PopOff(outer);
        }
    } else if (!PopOff(u"begin")) {
        ParseError = true;
    }
}

bool TScriptExec2::OpenBlockWord(QStringView LastWord)
{
    using ScriptWords::Same;
    if (FLang == ltSQLServer) {
        if (CurIs("case"_L1)) {
            AppendToken();
            PopOn(u"case", TCurrentMode::cmNone, FRowsRead);
            return true;
        }
        // ELSE pushes 'if' just as IF does, except inside a CASE, where ELSE belongs to the CASE;
        // PopBlockOnEnd removes that 'if' after the END of its block.
        if (CurIs("if"_L1) || (CurIs("else"_L1) && FirstPopItem() != u"case")) {
            PopOn(u"if", TCurrentMode::cmNone, FRowsRead);
            AppendToken();
            return true;
        }
        return false;
    }
    // A word right after END, as in END IF or END LOOP, opens nothing and is left to the caller.
    const bool afterEnd = Same(LastWord, "end"_L1);
    const bool inDelimiter = InPopList(u"delimiter", false);
    auto open = [this](QStringView Word) {
        PopOn(Word, TCurrentMode::cmNone, FRowsRead);
        AppendToken();
        return true;
    };
    // IF EXISTS removes the 'if' pushed for the IF before it, because no END IF follows. Inside a
    // delimiter block IF is never pushed, so there is nothing to remove.
    if (CurIs("exists"_L1) && Same(LastWord, "if"_L1) && !inDelimiter) {
        PopOff(u"if");
        AppendToken();
        return true;
    }
    if (afterEnd) {
        return false;
    }
    if (CurIs("case"_L1)) {
        return open(u"case");
    }
    if (CurIs("if"_L1) && !inDelimiter) {
        return open(u"if");
    }
    if (CurIs("while"_L1)) {
        return open(u"while");
    }
    if (CurIs("for"_L1)) {
        // FOR after OPEN only pops the 'open' entry and opens no loop.
        if (PopOff(u"open")) {
            AppendToken();
            return true;
        }
        return open(u"for");
    }
    if (CurIs("loop"_L1)) {
        // LOOP after FOR or WHILE is pushed as 'forloop' or 'whileloop', so that END can pop both
        // entries; a bare LOOP pushes 'loop'.
        const QString top = FirstPopItem();
        return open(top == u"for" ? u"forloop" : top == u"while" ? u"whileloop" : u"loop");
    }
    if (CurIs("repeat"_L1)) {
        return open(u"repeat");
    }
    return false;
}

// BEGIN inside a statement. In SQL Server BEGIN TRAN and its kin open no
// block, so the GO after them still ends the batch.
void TScriptExec2::ApplyBeginRule(QString& LastWord)
{
    AppendToken();
    // LastWord stays BEGIN even though ReadAfterBegin moves CurValue on, so the caller sees the
    // next word as following BEGIN.
    LastWord = CurValue;
    // A tab or a comment right after BEGIN leaves no break; the next word
    // still decides.
    if (FEndsWith == tbSpace || FEndsWith == tbNone) {
        ReadAfterBegin();
    }
    // By now CurValue may be the word after BEGIN; in SQL Server a word of BeginNoBlock keeps
    // BEGIN from pushing a block.
    if (FLang == ltSQLServer && ScriptWords::In(CurValue, ScriptWords::BeginNoBlock)) {
        return;
    }
    PopOn(u"begin", TCurrentMode::cmNone, FRowsRead);
}

void TScriptExec2::ReadAfterBegin()
{
    // Reads on to the first token that decides the block: blanks and comments within the line are
    // written and skipped, while a line break, string, bracket or any other token ends the
    // look-ahead.
    for (;;) {
        ReadToken();
        if (IsPunctuationBreak() && AppendBeforePunctuation()) {
            return;
        }
        switch (FToken) {
        case LexToken::EndOfText:
            FEOF = true;
            return;
        case LexToken::WhiteSpace:
            AppendToken();
            // Whitespace whose break is a line end or punctuation stops the look-ahead.
            if (FEndsWith != tbNone && FEndsWith != tbSpace) {
                return;
            }
            break;
        case LexToken::LineComment:
            AppendToken();
            break;
        case LexToken::BlockComment:
            AppendCountingLines();
            break;
        case LexToken::String:
        case LexToken::HexNumber:
        case 13:
            AppendCountingLines();
            return;
        case u'(':
            if (FEndsWith != tbCloseBracket) {
                PopOn(u"(", TCurrentMode::cmNone, FRowsRead);
            }
            AppendToken();
            return;
        case u')':
            if (!PopOff(u"(")) {
                ParseError = true;
            }
            AppendToken();
            return;
        default:
            // An empty block: END is left to the caller, so that it closes
            // the block just opened and its ";" is seen.
            if (IsWordToken() && CurIs("end"_L1)) {
                FReuseToken = true;
                return;
            }
            AppendToken();
            return;
        }
    }
}

bool TScriptExec2::DelimiterStartsLine() const
{
    if (FExecDelimiter.isEmpty() || QStringView(FProcessedScript).trimmed().size() < 2) {
        return false;
    }
    qsizetype i = FProcessedScript.size() - 1;
    // A one-character delimiter already written at the end is stepped over, and then only spaces
    // may precede a CR or LF. For "x\r\n  /" the '/' and two spaces are passed and '\n' gives
    // true; for "a /" the scan reaches 'a' and gives false. Index 0 is never checked.
    if (FProcessedScript.at(i) == FExecDelimiter.at(0) && FExecDelimiter.size() == 1) {
        --i;
    }
    for (; i > 0; --i) {
        const QChar c = FProcessedScript.at(i);
        if (c == u'\r' || c == u'\n') {
            return true;
        }
        if (c != u' ') {
            return false;
        }
    }
    return false;
}

// An Oracle "/" ends a statement only at the start of its line; anywhere
// else it is a division. With no text collected it stands alone.
bool TScriptExec2::OracleSlashEnds() const
{
    return QStringView(FProcessedScript).trimmed().isEmpty() || DelimiterStartsLine();
}

void TScriptExec2::SkipRestOfLine()
{
    // When a CRLF was already split off the token the line is over; otherwise the lexer reads past
    // the rest of the line, and nothing of it is written to the batch.
    if (FEndsWith != tbCRLF) {
        FLex->ReadToEOL(false);
    }
}

// After a ";" only blanks and comments on the rest of the line belong to
// the statement that ended; anything else starts the next statement and is
// handled next. The line end is kept, as the start of the next batch.
void TScriptExec2::SkipBlanksAfterSemicolon()
{
    // A ';' that ended its line, or one at end of text, leaves nothing to skip.
    if (FEndsWith == tbCRLF || FEOF) {
        return;
    }
    for (;;) {
        ReadToken();
        switch (FToken) {
        case LexToken::WhiteSpace:
            // Blanks that end the line are kept along with their break; blanks within the line are
            // dropped.
            if (FEndsWith == tbCRLF || CurIsChar(u'\n')) {
                AppendToken();
                return;
            }
            break;
        case LexToken::LineComment:
            // The comment runs to the line end, which the lexer took with it.
            if (FEndsWith == tbCRLF) {
                FProcessedScript.append(u"\r\n");
            }
            return;
        case LexToken::BlockComment:
            CountLinesIn(CurValue);
            if (FEndsWith == tbCRLF) {
                FProcessedScript.append(u"\r\n");
                return;
            }
            break;
        default:
            // FReuseToken makes the next read return this token again, so that it starts the next
            // statement.
            FReuseToken = true;
            return;
        }
    }
}

bool TScriptExec2::ReportError(const QString& Message, bool Continue)
{
    // With no handler every error is thrown; with one, the handler may change Continue, and the
    // changed value is returned.
    if (!OnScriptError) {
        throw EScriptExecError(Message.toStdString());
    }
    OnScriptError(this, Message, FProcessedScript, Continue, FRowsRead);
    return Continue;
}

bool TScriptExec2::RunBatch(bool IsSelect)
{
    bool answer = true;
    QString failure;
    const QStringView trimmed = QStringView(FProcessedScript).trimmed();
    // A batch of only blanks, a lone ';' or just the delimiter runs nothing, but it is still
    // cleared below.
    if (!trimmed.isEmpty() && trimmed != u";" && trimmed.compare(FExecDelimiter, Qt::CaseInsensitive) != 0) {
        try {
            QString errMsg;
            OnRunScript(this, FProcessedScript, IsSelect, answer, FRowsRead - 1, errMsg);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::logic_error&) {
            throw;
        } catch (const std::exception& e) {
            failure = QString::fromStdString(e.what());
            if (OnScriptError) {
                OnScriptError(this, failure, FProcessedScript, answer, FRowsRead);
                failure.clear();
            } else if (failure.isEmpty()) {
                failure = u"Error running a script batch."_s;
            }
        }
    }
    // The pop list and the batch are emptied before any rethrow, so the next batch starts empty
    // even after a failure.
    PopOffAll(u"");
    EmptyScript();
    if (!failure.isEmpty()) {
        throw EScriptExecError(failure.toStdString());
    }
    return answer;
}

bool TScriptExec2::FlushDMLBuffer(bool IsSelect)
{
    if (FDMLBuffer.isEmpty()) {
        return true;
    }
    // The buffered DML runs as a batch of its own. The text collected so far is set aside, and it
    // is put back with its statement flag afterwards, or when an exception passes; this matters
    // because RunBatch empties FProcessedScript.
    QString collected = std::move(FProcessedScript);
    const bool hadText = FHasStatementText;
    FProcessedScript = std::move(FDMLBuffer);
    FDMLBuffer = QString();
    FHasStatementText = true;
    bool answer = true;
    try {
        answer = RunBatch(IsSelect);
    } catch (...) {
        FProcessedScript = std::move(collected);
        FHasStatementText = hadText;
        throw;
    }
    FProcessedScript = std::move(collected);
    FHasStatementText = hadText;
    return answer;
}

bool TScriptExec2::PrintStatement(const QString& Text)
{
    bool answer = true;
    if (!OnPrint) {
        return answer;
    }
    // An N'...' prefix loses its N, and every single quote is then removed, so 'it''s' prints as
    // its. The handler is also told whether an IF is open on the pop list.
    QString message = Text.startsWith(u"N'") ? Text.mid(2) : Text;
    message.remove(u'\'');
    OnPrint(this, message, InPopList(u"if", false), answer, FRowsRead - 1);
    return answer;
}
