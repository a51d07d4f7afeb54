// The statement readers of the script batch splitter: DDL statements per
// dialect, runs of DML statements, messages, and statements read to their
// end.

#include "sqltext/script_exec.h"
#include "sqltext/script_exec_words.h"

#include <new>

using namespace Qt::StringLiterals;
using ScriptWords::In;
using ScriptWords::Same;

namespace {

// A DDL statement is read on a nesting stack of its own; the entries set
// aside do not outlive the batch the statement ends, so they are dropped
// afterwards rather than piling up.
class THeldPopList {
public:
    // The destructor runs on every way out of a reader, both returns and rethrown exceptions. So
    // HoldPopList is always matched by RestorePopList and the cleanup of what the statement left.
    explicit THeldPopList(TPoplistMgr& Mgr) : FMgr(Mgr) { FMgr.HoldPopList(); }
    ~THeldPopList()
    {
        FMgr.RestorePopList();
        FMgr.PopOffAll(u"");
    }
    THeldPopList(const THeldPopList&) = delete;
    THeldPopList& operator=(const THeldPopList&) = delete;

private:
    TPoplistMgr& FMgr;
};

QString ExceptionText(const std::exception& E)
{
    return QString::fromStdString(E.what());
}

} // namespace

bool TScriptExec2::ReadDDLStatement()
{
    // Any language value other than Oracle and MySQL is read by the SQL Server reader.
    switch (FLang) {
    case ltOracle: return ReadOracleStatement();
    case ltMySQL: return ReadMySQLStatement();
    case ltSQLServer: break;
    }
    return ReadSQLServerStatement();
}

// At a delimiter the rest of its line is skipped before the batch runs. CurValue is cleared so
// callers that record it as their last word, such as HandleDDLWord, record an empty one. Blanks
// after a semicolon are skipped only when the batch ran.
bool TScriptExec2::EndDDLStatement(bool AtSemicolon)
{
    if (!AtSemicolon) {
        SkipRestOfLine();
    }
    const bool answer = RunBatch(false);
    PopOffAll(u"");
    CurValue.clear();
    if (answer && AtSemicolon) {
        SkipBlanksAfterSemicolon();
    }
    return answer;
}

bool TScriptExec2::DDLAtEndOfText()
{
    // The DML buffer is sent ahead of the collected DDL text. When that send fails, the DDL text
    // is not run.
    FEOF = true;
    return FlushDMLBuffer(false) && RunBatch(false);
}

bool TScriptExec2::ReadSQLServerStatement()
{
    // Only a batch delimiter ends this reading, not a semicolon. The first word after a lead is
    // appended directly, so the word naming the object bypasses the block rules. A DDL lead at
    // nesting depth zero starts a new reading within the same batch.
    THeldPopList held(*this);
    // This is the Continue given to ReportError when a step throws. Memory and logic errors pass
    // on, and for any other standard exception ReportError's answer is returned.
    const bool answer = true;
    try {
        AppendToken();
        QString lastWord;
        bool firstWord = true;
        for (;;) {
            if (FReuseToken) {
                FReuseToken = false;
            } else {
                ReadToken();
            }
            if (IsPunctuationBreak() && AppendBeforePunctuation()) {
                continue;
            }
            if (FToken == LexToken::EndOfText) {
                return DDLAtEndOfText();
            }
            if (CommonTokenStep(true)) {
                continue;
            }
            if (firstWord) {
                firstWord = false;
                AppendToken();
            } else if (CurIsDelimiter()) {
                return EndDDLStatement(false);
            } else if (In(CurValue, ScriptWords::DDLLead) && PopCount() == 0) {
                // The next statement joins this batch: a new reading.
                AppendToken();
                lastWord.clear();
                firstWord = true;
            } else {
                ReadBlockWord(lastWord);
            }
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& e) {
        return ReportError(ExceptionText(e), answer);
    }
}

namespace {

// Reading state of one Oracle DDL statement.
struct TOracleReading {
    // Kind stays Unknown until the word naming the object is seen. Unknown and TableLike end at a
    // ";", while Routine and Other need a "/" line unless LanguageSeen is set.
    enum { Unknown, TableLike, Routine, Other } Kind = Unknown;
    // Set once the body starts, by a body word, BEGIN, ENABLE, DISABLE or AGGREGATE. Block words
    // open blocks only after that.
    bool BodyStarted = false;
    // Set for a call specification or an AGGREGATE routine; the statement then ends at its ";"
    // whatever its kind.
    bool LanguageSeen = false;
    // The previous word, passed to the BEGIN and block rules and used by the LANGUAGE and EXECUTE
    // tests.
    QString LastWord;

    void Start(QStringView LeadWord)
    {
        // COMMENT ends at its ";", and DECLARE starts an anonymous PL/SQL block read like a
        // routine. Any other lead waits for its object word.
        Kind = Same(LeadWord, "comment"_L1) ? TableLike : Same(LeadWord, "declare"_L1) ? Routine : Unknown;
        BodyStarted = false;
        LanguageSeen = false;
        LastWord.clear();
    }
    bool EndsAtSemicolon() const { return Kind == Unknown || Kind == TableLike; }
};

} // namespace

// The statement ends at a "/" that starts its line, or at a ";" when its kind allows. A DDL lead
// at nesting depth zero restarts the reading within the same batch.
bool TScriptExec2::ReadOracleStatement()
{
    THeldPopList held(*this);
    const bool answer = true;
    try {
        TOracleReading r;
        r.Start(CurValue);
        AppendToken();
        for (;;) {
            if (FReuseToken) {
                FReuseToken = false;
            } else {
                ReadToken();
            }
            if (IsPunctuationBreak() && AppendBeforePunctuation()) {
                continue;
            }
            if (FToken == LexToken::EndOfText) {
                return DDLAtEndOfText();
            }
            // A token carrying a ";" break skips the common step, so its bracket and END handling
            // happen below.
            const bool semicolonBreak = FEndsWith == tbSemiColon;
            if (!semicolonBreak && CommonTokenStep(true)) {
                continue;
            }
            // Words in OraclePrefix are passed over. The first other word picks the kind:
            // OracleTableLike first, then OracleRoutine, otherwise Other.
            if (r.Kind == TOracleReading::Unknown && !r.BodyStarted && !In(CurValue, ScriptWords::OraclePrefix)) {
                r.Kind = In(CurValue, ScriptWords::OracleTableLike) ? TOracleReading::TableLike
                         : In(CurValue, ScriptWords::OracleRoutine) ? TOracleReading::Routine
                                                                    : TOracleReading::Other;
                AppendToken();
                r.LastWord = CurValue;
                continue;
            }
            // LANGUAGE right after the IS or AS that opens the body makes a
            // call specification, which has no PL/SQL body and ends at ";".
            if (!r.LanguageSeen && CurIs("language"_L1) &&
                (!r.BodyStarted || In(r.LastWord, {"is"_L1, "as"_L1}))) {
                r.LanguageSeen = true;
                AppendToken();
                r.LastWord = CurValue;
                continue;
            }
            // ENABLE or DISABLE before a body makes the statement end at its ";", and no later
            // word starts a body.
            if (!r.BodyStarted && (CurIs("enable"_L1) || CurIs("disable"_L1))) {
                r.Kind = TOracleReading::Unknown;
                r.BodyStarted = true;
            }
            // A "/" inside a line is appended as text; one that starts its line ends the
            // statement.
            if (CurIsDelimiter() && !semicolonBreak) {
                if (!DelimiterStartsLine()) {
                    AppendToken();
                    r.LastWord = CurValue;
                    continue;
                }
                return EndDDLStatement(false);
            }
            if (semicolonBreak || CurIsChar(u';')) {
                // A ")" carrying the ";" skipped the common step, so its bracket is closed here.
                if (CurIsChar(u')')) {
                    PopOff(u"(");
                }
                if (!r.EndsAtSemicolon() && !r.LanguageSeen) {
                    // Inside a PL/SQL unit a ";" is text; its "/" line ends it.
                    if (CurIs("end"_L1)) {
                        CloseBlockOnEnd();
                    } else {
                        AppendToken();
                    }
                    r.LastWord = CurValue;
                    continue;
                }
                // The ";" is not sent. A lone ";" is not appended, and a word carrying one is
                // appended without it.
                if (!CurIsChar(u';')) {
                    AppendWithoutBreak();
                }
                return EndDDLStatement(true);
            }
            // A new DDL lead outside any block starts a new reading in the same batch.
            if (In(CurValue, ScriptWords::DDLLead) && PopCount() == 0) {
                r.Start(CurValue);
                AppendToken();
                continue;
            }
            // A body word right after EXECUTE does not start a body.
            if (!r.BodyStarted && In(CurValue, ScriptWords::OracleBodyStart) && !Same(r.LastWord, "execute"_L1)) {
                r.BodyStarted = true;
            } else if (!r.BodyStarted && CurIs("aggregate"_L1) && r.Kind == TOracleReading::Routine) {
                r.BodyStarted = true;
                r.LanguageSeen = true;
            }
            if (CurIs("open"_L1)) {
                AppendToken();
                PopOn(u"open", TCurrentMode::cmNone, FRowsRead);
            } else if (CurIs("end"_L1)) {
                CloseBlockOnEnd();
                r.LastWord = CurValue;
            } else if (CurIs("begin"_L1)) {
                ApplyBeginRule(r.LastWord);
                r.BodyStarted = true;
                r.LastWord = CurValue;
            } else if (r.BodyStarted && OpenBlockWord(r.LastWord)) {
                r.LastWord = CurValue;
            } else {
                r.LastWord = CurValue;
                AppendToken();
            }
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& e) {
        return ReportError(ExceptionText(e), answer);
    }
}

bool TScriptExec2::ReadMySQLStatement()
{
    // The first word after the lead, past any DEFINER clause, picks Table, Routine (from
    // MySQLRoutine) or Other. A ";" ends the statement, except inside a BEGIN block of anything
    // but a table.
    THeldPopList held(*this);
    const bool answer = true;
    try {
        enum { Unknown, Table, Routine, Other } kind = Unknown;
        QString lastWord;
        AppendToken();
        for (;;) {
            if (FReuseToken) {
                FReuseToken = false;
            } else {
                ReadToken();
            }
            if (IsPunctuationBreak() && AppendBeforePunctuation()) {
                continue;
            }
            if (FToken == LexToken::EndOfText) {
                return DDLAtEndOfText();
            }
            // Tokens at a delimiter skip the common step, so the END and ";" rules below see them.
            const bool atDelimiter = CurIsDelimiter() || FEndsWith == tbSemiColon;
            if (!atDelimiter && CommonTokenStep(true)) {
                continue;
            }
            // After the DEFINER clauses the object word is current and takes the kind test below.
            // End of text there runs what was collected.
            if (CurIs("definer"_L1)) {
                SkipToMySQLObjectWord();
                if (FEOF) {
                    return DDLAtEndOfText();
                }
            }
            if (kind == Unknown) {
                kind = CurIs("table"_L1) ? Table : In(CurValue, ScriptWords::MySQLRoutine) ? Routine : Other;
                AppendToken();
                continue;
            }
            if (atDelimiter) {
                if (CurIs("end"_L1)) {
                    CloseBlockOnEnd();
                } else {
                    AppendToken();
                }
                lastWord = CurValue;
                // Inside a routine body a ";" is text.
                if (kind != Table && InPopList(u"begin", false)) {
                    continue;
                }
                return EndDDLStatement(true);
            }
            // A DDL lead outside any block starts a new reading in the same batch, with the kind
            // unknown again.
            if (In(CurValue, ScriptWords::DDLLead) && PopCount() == 0) {
                kind = Unknown;
                lastWord.clear();
                AppendToken();
            } else {
                ReadBlockWord(lastWord);
            }
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& e) {
        return ReportError(ExceptionText(e), answer);
    }
}

// The DEFINER clause, and the ALGORITHM and SQL SECURITY clauses around it,
// pass as text up to the word that names the kind of object.
void TScriptExec2::SkipToMySQLObjectWord()
{
    // DEFINER itself joins the text. The object word found is left current and unappended, for the
    // caller to classify.
    AppendToken();
    for (;;) {
        ReadToken();
        if (FToken == LexToken::EndOfText) {
            FEOF = true;
            return;
        }
        if (FToken != LexToken::WhiteSpace && In(CurValue, ScriptWords::MySQLObject)) {
            return;
        }
        AppendToken();
    }
}

bool TScriptExec2::ReadDMLStatements()
{
    // Collects DML into one batch until the first semicolon or delimiter. Starting false, this is
    // the Continue an exception report gets. It is also the result of a break out of the loop,
    // unless end of text was reached, in which case the result is the run of what is left.
    bool answer = false;
    try {
        AppendToken();
        quint32 dmlCount = 0;
        for (;;) {
            if (FReuseToken) {
                FReuseToken = false;
            } else {
                ReadToken();
            }
            if (IsPunctuationBreak() && AppendBeforePunctuation()) {
                continue;
            }
            const bool semicolon = IsSemicolon();
            const bool delimiter = CurIsDelimiter();
            // An Oracle "/" inside a line is a division.
            if (delimiter && !semicolon && FLang == ltOracle && !DelimiterStartsLine()) {
                AppendToken();
                continue;
            }
            if (semicolon || delimiter) {
                // A token carrying a ";" break joins the text, without the ";" on Oracle. A lone
                // ";" is not appended.
                if (FEndsWith == tbSemiColon && !delimiter) {
                    if (FLang == ltOracle) {
                        AppendWithoutBreak();
                    } else {
                        AppendToken();
                    }
                }
                // After a delimiter such as GO, the rest of its line is skipped.
                if (!semicolon) {
                    SkipRestOfLine();
                }
                answer = RunBatch(false);
                if (answer && semicolon) {
                    SkipBlanksAfterSemicolon();
                }
                // A token left for reuse stays in CurValue for the main loop; otherwise CurValue
                // is cleared.
                if (!FReuseToken) {
                    CurValue.clear();
                }
                return answer;
            }
            if (FToken == LexToken::EndOfText) {
                FEOF = true;
                break;
            }
            if (CommonTokenStep(true)) {
                continue;
            }
            // Collected DML runs before the DDL reader takes over. A failed DDL read leaves the
            // loop.
            if (In(CurValue, ScriptWords::DDLLead) || (FLang == ltOracle && CurIs("declare"_L1))) {
                if (!RunBatch(false)) {
                    return false;
                }
                if (!ReadDDLStatement()) {
                    break;
                }
                return true;
            }
            // For a message, collected DML runs first and the count restarts. The message is read
            // and printed, and the token that ended it is handled next.
            if (In(CurValue, {"print"_L1, "rem"_L1, "remark"_L1})) {
                if (!RunBatch(false)) {
                    return false;
                }
                dmlCount = 0;
                const bool stopAtLineEnd = !CurIs("print"_L1);
                AppendToken();
                bool handedBack = false;
                if (!ReadPrintStatement(stopAtLineEnd, handedBack) || FEOF) {
                    break;
                }
                FReuseToken = handedBack;
                continue;
            }
            // The lead word that started the run is not counted. So with BufferDMLRows 500 and no
            // semicolons, the 503rd lead word runs a batch of 502 statements, and later batches
            // hold 501. The batch also runs when its text reaches MaxDMLBuffer characters.
            if (In(CurValue, ScriptWords::DMLLead)) {
                if (qint64(dmlCount) > qint64(FBufferDMLRows) || FProcessedScript.size() >= FMaxDMLBuffer) {
                    if (!RunBatch(false)) {
                        return false;
                    }
                    dmlCount = 0;
                }
                ++dmlCount;
            }
            AppendToken();
        }
        if (FEOF) {
            answer = RunBatch(false);
        }
        return answer;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& e) {
        return ReportError(ExceptionText(e), answer);
    }
}

bool TScriptExec2::ReadPrintStatement(bool StopAtLineEnd, bool& HandedBack)
{
    // The message is built from the tokens after the message word, with their breaks. The word
    // itself, appended by the caller, is dropped when the batch is emptied at the end. HandedBack
    // tells the caller that the current token ended the message and must be handled again.
    QString message;
    HandedBack = false;
    const auto add = [this, &message] {
        message.append(CurValue);
        message.append(TBufferredLex::AddEnding(FEndsWith));
        // String, hex-number and kind 13 tokens are passed to CountLinesIn so the row count stays
        // right.
        if (FToken == LexToken::String || FToken == LexToken::HexNumber || FToken == 13) {
            CountLinesIn(CurValue);
        }
    };
    for (;;) {
        ReadToken();
        // Brackets are tracked so stop words inside parentheses do not end a non-Oracle message.
        if (FEndsWith == tbOpenBracket) {
            PopOn(u"(", TCurrentMode::cmNone, FRowsRead);
            add();
            continue;
        }
        if (FEndsWith == tbCloseBracket) {
            if (!PopOff(u"(")) {
                ParseError = true;
            }
            add();
            continue;
        }
        const bool lineEnd = FEndsWith == tbCRLF || CurIsChar(u'\n');
        if (FToken == LexToken::EndOfText) {
            FEOF = true;
            break;
        }
        if (FToken == LexToken::WhiteSpace) {
            // An Oracle message ends at its line end.
            if (FLang == ltOracle && lineEnd) {
                break;
            }
            add();
            continue;
        }
        if (FToken == LexToken::LineComment || FToken == LexToken::BlockComment) {
            // Comments stay out of the message; a line comment takes the
            // line end with it.
            if (FToken == LexToken::BlockComment) {
                CountLinesIn(CurValue);
            }
            if (lineEnd && (StopAtLineEnd || FLang == ltOracle)) {
                break;
            }
            continue;
        }
        // A delimiter ends the message, and its line is skipped after printing.
        if (CurIsDelimiter()) {
            break;
        }
        // A token carrying ";" ends the message; its text is kept without the break.
        if (FEndsWith == tbSemiColon) {
            message.append(CurValue);
            break;
        }
        if (IsWordToken() || CurIsChar(u';')) {
            // Outside Oracle and outside brackets, words of MessageStop1 and MessageStop2 end the
            // message. Words of MessageStop3 and MessageEnd, and a lone ";", end it anywhere. In
            // all these cases the token is handed back.
            const bool stopWord = FLang != ltOracle && !InPopList(u"(", false) &&
                                  (In(CurValue, ScriptWords::MessageStop1) || In(CurValue, ScriptWords::MessageStop2));
            if (stopWord || In(CurValue, ScriptWords::MessageStop3) || In(CurValue, ScriptWords::MessageEnd) ||
                CurIsChar(u';')) {
                HandedBack = true;
                break;
            }
        }
        add();
        // REM and REMARK stop at the first token that ends its line.
        if (FEndsWith == tbCRLF && StopAtLineEnd) {
            break;
        }
    }
    const bool answer = PrintStatement(message);
    if (!HandedBack && CurIsDelimiter()) {
        SkipRestOfLine();
    }
    EmptyScript();
    return answer;
}

bool TScriptExec2::ReadToStatementEnd(bool RunOnSemicolon, bool IsSelect)
{
    // Appends tokens up to the statement end. Outside SQL Server a semicolon runs the batch when
    // RunOnSemicolon is set, empties it and reads the next token for the caller to reuse. A
    // delimiter returns with the delimiter current and unappended. End of text returns true,
    // leaving the text in the batch for EndStep.
    const bool firstIsSelect = CurIs("select"_L1);
    int valueTokens = 0;
    bool onlyStrings = true;
    // Tokens other than blanks and comments are counted, noting whether all were strings, to find
    // a MySQL SELECT of one string.
    const auto counts = [&](bool IsString) {
        ++valueTokens;
        onlyStrings = onlyStrings && IsString;
    };
    for (;;) {
        ReadToken();
        if (IsPunctuationBreak() && AppendBeforePunctuation()) {
            counts(false);
            continue;
        }
        if (RunOnSemicolon && FLang != ltSQLServer && IsSemicolon()) {
            if (FEndsWith == tbSemiColon) {
                AppendWithoutBreak();
                counts(FToken == LexToken::String);
            }
            bool answer = true;
            // For example, "SELECT 'Step 2';" at the start of its batch has one value token, a
            // string. So the text from SELECT on goes to OnPrint instead of the server, and the
            // answer stays true.
            const bool message = FLang == ltMySQL && firstIsSelect && FQueryLeads && valueTokens == 1 && onlyStrings;
            if (message) {
                PrintStatement(FProcessedScript.mid(FQueryStart) + TBufferredLex::AddEnding(FEndsWith));
            } else {
                answer = RunBatch(IsSelect);
            }
            EmptyScript();
            ReadToken();
            return answer;
        }
        switch (FToken) {
        case LexToken::EndOfText:
            FEOF = true;
            return true;
        case LexToken::String:
        case LexToken::BlockComment:
        case LexToken::HexNumber:
        case 13:
            AppendCountingLines();
            if (FToken != LexToken::BlockComment) {
                counts(FToken == LexToken::String);
            }
            break;
        case LexToken::WhiteSpace:
        case LexToken::LineComment:
            AppendToken();
            break;
        case u'(':
            if (FEndsWith != tbCloseBracket) {
                PopOn(u"(", TCurrentMode::cmNone, FRowsRead);
            }
            AppendToken();
            counts(false);
            break;
        case u')':
            if (!PopOff(u"(")) {
                ParseError = true;
            }
            AppendToken();
            counts(false);
            break;
        default:
            // An Oracle "/" inside a line stays text; only a delimiter that starts its line ends
            // the statement here.
            if (CurIsDelimiter() && (FLang != ltOracle || DelimiterStartsLine())) {
                return true;
            }
            AppendToken();
            counts(false);
            break;
        }
    }
}

// A word of a statement body: END closes its block, BEGIN opens one by its
// rule, a block word opens one, anything else joins the statement.
void TScriptExec2::ReadBlockWord(QString& LastWord)
{
    // LastWord is the word before the current one, as the BEGIN rule and OpenBlockWord see it.
    // BEGIN leaves updating it to ApplyBeginRule.
    if (CurIs("end"_L1)) {
        CloseBlockOnEnd();
        LastWord = CurValue;
    } else if (CurIs("begin"_L1)) {
        ApplyBeginRule(LastWord);
    } else if (OpenBlockWord(LastWord)) {
        LastWord = CurValue;
    } else {
        LastWord = CurValue;
        AppendToken();
    }
}
