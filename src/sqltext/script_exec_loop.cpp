// The main loop of the script batch splitter: where a batch ends, and which
// statements go to the statement readers.

#include "sqltext/script_exec.h"
#include "sqltext/script_exec_words.h"

#include <new>

using namespace Qt::StringLiterals;
using ScriptWords::In;

// Counters are reset even when nothing is loaded. The handler check comes after the lexer check,
// so a splitter with nothing loaded returns false without needing OnRunScript.
bool TScriptExec2::ProcessScript()
{
    CurValue.clear();
    FDMLCount = 0;
    FMessageCount = 0;
    if (!FLex) {
        return false;
    }
    if (!OnRunScript) {
        throw EScriptExecError("OnRunScript must be set before TScriptExec.ProcessScript can be called.");
    }
    // Out-of-memory and logic errors pass on unchanged. Any other standard exception from the
    // lexer, a step or a handler goes to ReportError with Continue false, and ReportError's answer
    // becomes the result.
    try {
        StartRun();
        return RunLoop();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& e) {
        return ReportError(QString::fromStdString(e.what()), false);
    }
}

// The language picks the batch delimiter on every run, so a value set through SetExecDelimiter
// beforehand is replaced: SQL Server gets "go", Oracle "/" and MySQL ";". The lexer is switched to
// the language here, after loading.
void TScriptExec2::StartRun()
{
    ParseError = false;
    FBufferedMode = false;
    FIsSelect = false;
    FLastWord.clear();
    MySQLDelim.clear();
    FLex->SetLanguage(FLang);
    switch (FLang) {
    case ltSQLServer: FExecDelimiter = u"go"_s; break;
    case ltOracle: FExecDelimiter = u"/"_s; break;
    case ltMySQL: FExecDelimiter = u";"_s; break;
    }
    FReuseToken = false;
}

// A token a reader stopped on is marked FReuseToken and handled here again instead of being read
// past. The checks run in this order: a MySQL DELIMITER command, a batch delimiter or semicolon,
// end of text, the common token step, and only then HandleWord. End returns true, whether it came
// from end of text or from a handler that stopped a batch. Only Stop, from a stopped DML run or
// DELIMITER block, returns false.
bool TScriptExec2::RunLoop()
{
    for (;;) {
        if (FReuseToken) {
            FReuseToken = false;
        } else {
            ReadToken();
        }
        if (IsPunctuationBreak() && AppendBeforePunctuation()) {
            continue;
        }
        TStep step = TStep::Next;
        if (IsDelimiterCommand()) {
            step = HandleDelimiterCommand();
        } else if (CurIsDelimiter() || IsSemicolon()) {
            step = HandleDelimiter();
        } else if (FToken == LexToken::EndOfText) {
            FEOF = true;
            step = TStep::End;
        } else if (!CommonTokenStep(false)) {
            step = HandleWord();
        }
        if (step == TStep::End) {
            EndStep();
            return true;
        }
        if (step == TStep::Stop) {
            return false;
        }
    }
}

// What is left is sent only at end of text: nesting is closed, buffered DML is sent, then the rest
// of the batch runs. When End came from a stopped batch, FEOF is false and nothing more runs.
void TScriptExec2::EndStep()
{
    if (!FEOF) {
        return;
    }
    PopOffAll(u"");
    FlushDMLBuffer(FIsSelect);
    RunBatch(FIsSelect);
}

TScriptExec2::TStep TScriptExec2::HandleDelimiter()
{
    FLastWord.clear();
    // An Oracle OPEN entry lasts only until the end of its statement.
    if (FLang == ltOracle) {
        PopOff(u"open");
    }
    const bool semicolon = IsSemicolon();
    // END; closes its block like END alone; only then does the ";" count.
    if (IsWordToken() && CurIs("end"_L1) && FEndsWith == tbSemiColon) {
        // Oracle appends END without its ";"; the other dialects keep it in the text.
        if (FLang == ltOracle) {
            AppendWithoutBreak();
        } else {
            AppendToken();
        }
        PopBlockOnEnd();
        // Inside an outer BEGIN, or on SQL Server where only GO ends a batch, the END; stays in
        // the current batch.
        if (InPopList(u"begin", false) || FLang == ltSQLServer) {
            return TStep::Next;
        }
        MySQLDelim.clear();
        return EndBatch(true);
    }
    // Inside a BEGIN block a delimiter or semicolon is only text of the block.
    if (InPopList(u"begin", false)) {
        AppendToken();
        return TStep::Next;
    }
    if (semicolon) {
        if (FLang == ltOracle) {
            // The server takes no ";" after a plain statement.
            if (!CurIsChar(u';')) {
                AppendWithoutBreak();
            }
        } else if (MySQLDelim.isEmpty()) {
            AppendToken();
        }
    }
    // An Oracle "/" inside an IF, CASE, LOOP, REPEAT or WHILE, or one that OracleSlashEnds
    // rejects, is appended as text and the batch goes on.
    if (FLang == ltOracle && !semicolon && CurIsDelimiter()) {
        const bool inControlBlock = SetInPopList({u"case", u"if", u"loop", u"repeat", u"while"});
        if (inControlBlock || !OracleSlashEnds()) {
            AppendToken();
            return TStep::Next;
        }
    }
    MySQLDelim.clear();
    // On SQL Server a semicolon ends only a statement. For example, "select 1; select 2" followed
    // by GO makes one batch.
    if (FLang == ltSQLServer && semicolon) {
        return TStep::Next;
    }
    return EndBatch(semicolon);
}

TScriptExec2::TStep TScriptExec2::EndBatch(bool AtSemicolon)
{
    // Open nesting entries are dropped so that no batch carries open blocks into the next.
    PopOffAll(u"");
    FMessageCount = 0;
    if (!AtSemicolon) {
        // After a delimiter such as GO, the rest of its line is skipped and reaches no batch.
        SkipRestOfLine();
    }
    bool answer = true;
    // In buffered mode the remaining text joins the DML buffer, and the whole buffer is sent as
    // one batch. Buffered mode ends and the statement count restarts.
    if (FBufferedMode) {
        FDMLBuffer.append(FProcessedScript);
        EmptyScript();
        FDMLCount = 0;
        FBufferedMode = false;
        answer = FlushDMLBuffer(FIsSelect);
    } else {
        answer = RunBatch(FIsSelect);
    }
    // A false answer ends the run. FIsSelect keeps its value and the blanks after the semicolon
    // are not skipped.
    if (!answer) {
        return TStep::End;
    }
    FIsSelect = false;
    if (AtSemicolon) {
        SkipBlanksAfterSemicolon();
    }
    return TStep::Next;
}

TScriptExec2::TStep TScriptExec2::HandleWord()
{
    // The order matters. Oracle SET, OPEN, END and BEGIN come first, then EXEC-like words outside
    // BEGIN blocks, DDL leads, block words and buffered mode. Messages, DCL, WITH, DML and queries
    // see only the words none of these took.
    if (FLang == ltOracle && !FBufferedMode && CurIs("set"_L1)) {
        return HandleOracleSet();
    }
    if (FLang == ltOracle && CurIs("open"_L1)) {
        PopOn(u"open", TCurrentMode::cmNone, FRowsRead);
    }
    if (CurIs("end"_L1)) {
        CloseBlockOnEnd();
        FLastWord = CurValue;
        return TStep::Next;
    }
    if (CurIs("begin"_L1)) {
        return HandleBegin();
    }
    const bool inBegin = InPopList(u"begin", false);
    // EXEC, EXECUTE, and MySQL CALL and DO clear FIsSelect, so an earlier SELECT in the batch no
    // longer makes it a query.
    if ((CurIs("exec"_L1) || CurIs("execute"_L1) || (FLang == ltMySQL && (CurIs("call"_L1) || CurIs("do"_L1)))) &&
        !inBegin) {
        FIsSelect = false;
        AppendToken();
        FLastWord = CurValue;
        return TStep::Next;
    }
    if (In(CurValue, ScriptWords::DDLLead) || (FLang == ltOracle && CurIs("declare"_L1))) {
        return HandleDDLWord();
    }
    if (OpenBlockWord(FLastWord)) {
        FLastWord = CurValue;
        return TStep::Next;
    }
    if (FBufferedMode) {
        return HandleBufferedWord();
    }
    const bool inIf = InPopList(u"if", false);
    // Inside an IF or a BEGIN block a message is part of the batch.
    if (In(CurValue, {"print"_L1, "rem"_L1, "remark"_L1}) && !inIf && !inBegin) {
        return HandlePrint();
    }
    // GRANT, DENY and REVOKE are read to their end and run at a semicolon outside SQL Server. The
    // token that stopped the read is handled again by the loop.
    if (In(CurValue, {"deny"_L1, "grant"_L1, "revoke"_L1})) {
        FLastWord = CurValue;
        AppendToken();
        const bool answer = ReadToStatementEnd(true, false);
        FReuseToken = true;
        return answer ? TStep::Next : TStep::End;
    }
    // WITH outside an IF is pushed, so a later MySQL SELECT under it still counts as a query.
    if (CurIs("with"_L1) && !inIf) {
        AppendToken();
        PopOn(u"with", TCurrentMode::cmNone, FRowsRead);
        FLastWord = CurValue;
        return TStep::Next;
    }
    // OPENROWSET leaves an "orset" mark. A BULK while the mark is on only removes it and joins the
    // text, skipping the checks below.
    if (CurIs("bulk"_L1) && InPopList(u"orset", false)) {
        AppendToken();
        PopOff(u"orset");
        FLastWord = CurValue;
        return TStep::Next;
    }
    if (CurIs("openrowset"_L1)) {
        PopOn(u"orset", TCurrentMode::cmNone, FRowsRead);
    }
    // Inside BEGIN ... END a DML statement is part of the block's batch.
    if (In(CurValue, ScriptWords::DMLLead) && !inBegin) {
        return ReadDMLStatements() ? TStep::Next : TStep::Stop;
    }
    // The word is upper-cased, suffixed with a comma and looked up in the comma-separated
    // OracleObjectWords. A match switches the rest of the batch to buffered mode, and the word
    // itself still goes through the checks below.
    if (FLang == ltOracle && !CurValue.isEmpty() &&
        ScriptWords::OracleObjectWords.contains(CurValue.toUpper() + u',')) {
        FBufferedMode = true;
    }
    // zarvoexec, SELECT, DECLARE, DBCC and MySQL SHOW are read to their statement end. Inside an
    // IF or BEGIN block they stay block text instead.
    const bool queryWord = In(CurValue, {"select"_L1, "declare"_L1, "dbcc"_L1, "zarvoexec"_L1}) ||
                           (FLang == ltMySQL && CurIs("show"_L1));
    if (queryWord && !inIf && !inBegin) {
        return HandleQueryWord();
    }
    FLastWord = CurValue;
    AppendToken();
    return TStep::Next;
}

TScriptExec2::TStep TScriptExec2::HandleBegin()
{
    // Buffered DML is sent first so statement order holds, then the whole PL/SQL block is read. A
    // token the reader left for reuse is not recorded as the last word.
    if (FLang == ltOracle) {
        if (!FlushDMLBuffer(false) || !ReadOracleStatement()) {
            return TStep::End;
        }
        FLastWord = FReuseToken ? QString() : CurValue;
        return TStep::Next;
    }
    ApplyBeginRule(FLastWord);
    return TStep::Next;
}

TScriptExec2::TStep TScriptExec2::HandleDDLWord()
{
    // Buffered DML is sent before the DDL statement so the server sees the script's order. A
    // failure of either ends the run.
    if (!FlushDMLBuffer(false) || !ReadDDLStatement()) {
        return TStep::End;
    }
    FLastWord = FReuseToken ? QString() : CurValue;
    return TStep::Next;
}

// Text collected before the message is a statement of its own: it runs
// first, so that emptying the batch for the message loses nothing.
TScriptExec2::TStep TScriptExec2::HandlePrint()
{
    if (!RunBatch(FIsSelect)) {
        return TStep::End;
    }
    FIsSelect = false;
    FMessageCount = 0;
    // REM and REMARK end at their line end; PRINT runs until a stop word, a delimiter or a
    // semicolon.
    const bool stopAtLineEnd = !CurIs("print"_L1);
    AppendToken();
    bool handedBack = false;
    if (!ReadPrintStatement(stopAtLineEnd, handedBack) || FEOF) {
        return TStep::End;
    }
    // When a stop word ended the message, the loop handles that word next instead of reading on.
    FReuseToken = handedBack;
    return TStep::Next;
}

TScriptExec2::TStep TScriptExec2::HandleQueryWord()
{
    FIsSelect = false;
    // zarvoexec is sent as EXEC, and its batch counts as a query.
    if (CurIs("zarvoexec"_L1)) {
        CurValue = u"exec"_s;
        FIsSelect = true;
    } else if (CurIs("select"_L1) || CurIs("show"_L1)) {
        // A MySQL SELECT is a query only at the start of its statement (or
        // after WITH); inside SET @a = (SELECT ...) it fetches nothing.
        FIsSelect = FLang != ltMySQL || !FHasStatementText || InPopList(u"with", false);
    }
    // FQueryStart and FQueryLeads let ReadToStatementEnd turn a MySQL SELECT of a single string at
    // the start of a batch into a message for OnPrint.
    FQueryStart = FProcessedScript.size();
    FQueryLeads = !FHasStatementText;
    AppendToken();
    if (!ReadToStatementEnd(true, FIsSelect)) {
        return TStep::End;
    }
    // An empty batch means the statement already ran at its semicolon, so the query flag must not
    // reach the next batch. Otherwise the flag stays for the batch that ends later.
    if (FProcessedScript.isEmpty()) {
        FIsSelect = false;
    }
    FReuseToken = true;
    return TStep::Next;
}

// Buffered statement mode: the statement's text collects in FDMLBuffer,
// and long runs of DML statements inside it are sent in parts.
TScriptExec2::TStep TScriptExec2::HandleBufferedWord()
{
    // Each DML lead word moves the text so far into FDMLBuffer and counts one statement. The test
    // is strictly greater, so with BufferDMLRows 500 the 502nd lead word sends a buffer of 501
    // statements, and each later part also holds 501. FMessageCount is not reset by a flush, so
    // the messages report 501, then 1002.
    if (In(CurValue, ScriptWords::DMLLead)) {
        FDMLBuffer.append(FProcessedScript);
        EmptyScript();
        if (qint64(FDMLCount) > qint64(FBufferDMLRows) || FDMLBuffer.size() >= FMaxDMLBuffer) {
            if (!FlushDMLBuffer(false)) {
                return TStep::End;
            }
            if (FPrintMsgOnBuffer) {
                PrintBufferedRowsMessage();
            }
            FDMLCount = 0;
        }
        ++FDMLCount;
        ++FMessageCount;
    }
    // Every token, DML or not, passes straight into the buffer once appended.
    AppendToken();
    FDMLBuffer.append(FProcessedScript);
    EmptyScript();
    FLastWord = CurValue;
    return TStep::Next;
}

void TScriptExec2::PrintBufferedRowsMessage()
{
    // The Continue that OnPrint sets is not read, so this message cannot stop the run.
    if (!OnPrint) {
        return;
    }
    bool answer = true;
    OnPrint(this, u"-- Processed %1 rows of a batch DML statement"_s.arg(FMessageCount), false, answer, FRowsRead);
}

// SET TRANSACTION, SET ROLE and SET CONSTRAINTS run on the server; any
// other SET line is a setting of the client (SQL*Plus), dropped whole.
TScriptExec2::TStep TScriptExec2::HandleOracleSet()
{
    // A SET followed directly by a line break is dropped alone.
    if (FEndsWith == tbCRLF) {
        return TStep::Next;
    }
    // SET and the blanks after it on the same line are held aside until the next token decides
    // whether they are sent.
    QString setText = CurValue + TBufferredLex::AddEnding(FEndsWith);
    for (;;) {
        ReadToken();
        if (FToken != LexToken::WhiteSpace || FEndsWith == tbCRLF || CurIsChar(u'\n')) {
            break;
        }
        setText.append(CurValue + TBufferredLex::AddEnding(FEndsWith));
    }
    // At end of text the held SET text is dropped, and the loop then ends the run on the reused
    // token.
    if (FToken == LexToken::EndOfText) {
        FReuseToken = true;
        return TStep::Next;
    }
    // A server SET keeps its held text, and the loop handles the word after SET as the statement
    // goes on.
    if (IsWordToken() && In(CurValue, ScriptWords::OracleServerSet)) {
        FProcessedScript.append(setText);
        FHasStatementText = true;
        FReuseToken = true;
        return TStep::Next;
    }
    // A client setting drops the word and the rest of its line, unless the token already ended the
    // line.
    if (FEndsWith != tbCRLF && !CurIsChar(u'\n')) {
        SkipRestOfLine();
    }
    return TStep::Next;
}
