#pragma once

#include "sqltext/model_enums.h"
#include "sqltext/buffered_lex.h"
#include "sqltext/poplist_mgr.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <stdexcept>

class TStream;
class TScriptExec2;

// Raised by the splitter itself, and in place of an exception from a step
// or a handler when no error handler takes it.
class EScriptExecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Handlers of the splitter's events; Continue arrives true, and false stops
// the run. The ErrMsg that an OnRunScript handler leaves is not used.
using TRunScriptEvent = std::function<void(TScriptExec2* Sender, const QString& Script, bool Select, bool& Continue,
                                           int RowsProcessed, QString& ErrMsg)>;
using TPrintEvent =
    std::function<void(TScriptExec2* Sender, const QString& Statement, bool InIfBlock, bool& Continue, int RowsProcessed)>;
using TScriptErrorEvent = std::function<void(TScriptExec2* Sender, const QString& ErrorMsg, const QString& Statement,
                                             bool& Continue, int RowsProcessed)>;
using TScriptBreakEvent =
    std::function<void(TScriptExec2* Sender, const QString& Script, bool Select, bool& Continue, int RowsProcessed)>;

// Cuts a SQL Server, Oracle or MySQL script into the batches a server runs
// one at a time, and hands each to OnRunScript; messages (PRINT, REM, the
// MySQL progress SELECTs) go to OnPrint instead. Runs of DML statements are
// joined into batches bounded by BufferDMLRows statements and MaxDMLBuffer
// characters. The script is read through the buffered lexer, so a script
// file of any size is split in bounded memory.
//
// Order of calls: set the handlers and properties, Load or LoadFromFile,
// ProcessScript, Finish; the splitter may then be loaded again.
class TScriptExec2 : public TPoplistMgr {
    Q_GADGET
    Q_PROPERTY(QString ExecDelimiter READ ExecDelimiter WRITE SetExecDelimiter)
    Q_PROPERTY(TLoadType Lang READ Lang WRITE SetLang)
    Q_PROPERTY(int BufferDMLRows READ BufferDMLRows WRITE SetBufferDMLRows)
    Q_PROPERTY(int MaxDMLBuffer READ MaxDMLBuffer WRITE SetMaxDMLBuffer)
    Q_PROPERTY(bool PrintMsgOnBuffer READ PrintMsgOnBuffer WRITE SetPrintMsgOnBuffer)

public:
    TScriptExec2();
    ~TScriptExec2() override;

    void Load(const QString& Script);
    // Opens the file read-only and decodes it by its byte-order mark; throws
    // EStreamError when it cannot be opened.
    void LoadFromFile(const QString& ScriptFilename);
    // Runs the loaded script. False when nothing is loaded, when a handler
    // stopped a run of DML statements, or when the error handler said so.
    bool ProcessScript();
    void Finish();
    quint16 ProcessToken(QString& Value);

    QString ExecDelimiter() const { return FExecDelimiter; }
    void SetExecDelimiter(const QString& Value) { FExecDelimiter = Value; }
    TLoadType Lang() const { return FLang; }
    void SetLang(TLoadType Value) { FLang = Value; }
    int BufferDMLRows() const { return FBufferDMLRows; }
    void SetBufferDMLRows(int Value) { FBufferDMLRows = Value; }
    int MaxDMLBuffer() const { return FMaxDMLBuffer; }
    void SetMaxDMLBuffer(int Value) { FMaxDMLBuffer = Value; }
    bool PrintMsgOnBuffer() const { return FPrintMsgOnBuffer; }
    void SetPrintMsgOnBuffer(bool Value) { FPrintMsgOnBuffer = Value; }

    TRunScriptEvent OnRunScript;
    TPrintEvent OnPrint;
    TScriptErrorEvent OnScriptError;
    // Kept for owners that bind it; no step raises it.
    TScriptBreakEvent OnScriptBreak;

    // Set when a closing bracket or END finds nothing open; only informs.
    bool ParseError = false;

private:
    // What a step of the main loop tells the loop to do next.
    enum class TStep { Next, End, Stop };

    // Shared steps.
    void ReadToken();
    void AppendToken();
    void AppendCountingLines();
    void AppendWithoutBreak();
    void CountLinesIn(QStringView Text);
    bool AppendBeforePunctuation();
    bool CommonTokenStep(bool AlwaysPushBracket);
    void CloseBlockOnEnd();
    void PopBlockOnEnd();
    bool OpenBlockWord(QStringView LastWord);
    void ApplyBeginRule(QString& LastWord);
    void ReadBlockWord(QString& LastWord);
    void ReadAfterBegin();
    bool DelimiterStartsLine() const;
    bool OracleSlashEnds() const;
    void SkipRestOfLine();
    void SkipBlanksAfterSemicolon();
    bool RunBatch(bool IsSelect);
    bool FlushDMLBuffer(bool IsSelect);
    bool PrintStatement(const QString& Text);
    bool ReportError(const QString& Message, bool Continue);
    void EmptyScript();
    void ResetForLoad();
    bool IsPunctuationBreak() const;
    bool IsSemicolon() const;
    bool IsWordToken() const;
    bool CurIs(QLatin1StringView Word) const;
    // Whether the current token is the one character C; asked of nearly
    // every token, so it neither measures nor converts a literal.
    bool CurIsChar(char16_t C) const { return CurValue.size() == 1 && CurValue.front().unicode() == C; }
    bool CurIsDelimiter() const;

    // Main loop.
    void StartRun();
    bool RunLoop();
    TStep HandleDelimiter();
    TStep HandleWord();
    TStep HandleBegin();
    TStep HandleDDLWord();
    TStep HandlePrint();
    TStep HandleQueryWord();
    TStep HandleBufferedWord();
    TStep HandleOracleSet();
    TStep EndBatch(bool AtSemicolon);
    void EndStep();
    void PrintBufferedRowsMessage();

    // MySQL DELIMITER blocks.
    bool IsDelimiterCommand() const;
    TStep HandleDelimiterCommand();
    QString ReadMySQLDelimiter();
    TStep RunDelimitedBlock();
    bool EndsWithMySQLDelimiter();

    // Statement readers.
    bool ReadDDLStatement();
    bool ReadSQLServerStatement();
    bool ReadOracleStatement();
    bool ReadMySQLStatement();
    bool ReadDMLStatements();
    bool ReadPrintStatement(bool StopAtLineEnd, bool& HandedBack);
    bool ReadToStatementEnd(bool RunOnSemicolon, bool IsSelect);
    bool EndDDLStatement(bool AtSemicolon);
    bool DDLAtEndOfText();
    void SkipToMySQLObjectWord();

    std::unique_ptr<TStream> FProcStream;
    std::unique_ptr<TBufferredLex> FLex;
    bool FEOF = false;
    QString FProcessedScript;
    int FRowsRead = 0;
    QString FExecDelimiter = QStringLiteral("go");
    TLoadType FLang = ltSQLServer;
    int FBufferDMLRows = 500;
    bool FPrintMsgOnBuffer = true;
    QString FDMLBuffer;
    int FMaxDMLBuffer = 4194304;
    QString MySQLDelim;
    quint16 FToken = 0;
    TTokenBreak FEndsWith = tbNone;
    QString CurValue;

    // State of one run.
    QString FLastWord;
    bool FReuseToken = false;
    bool FIsSelect = false;
    bool FBufferedMode = false;
    quint32 FDMLCount = 0;
    int FMessageCount = 0;
    // Significant text (not blanks or comments) was collected into the
    // batch since it was last emptied.
    bool FHasStatementText = false;
    // Where the statement read by ReadToStatementEnd starts in the batch,
    // and whether only blanks and comments come before it.
    qsizetype FQueryStart = 0;
    bool FQueryLeads = false;
};
