// MySQL DELIMITER blocks: the mysql client's command that changes the
// statement delimiter, so that the semicolons of a routine body stay text.
// The command lines are never sent to the server; each statement of a block
// is sent without its delimiter.

#include "sqltext/script_exec.h"

using namespace Qt::StringLiterals;

// DELIMITER is a client command only where a statement starts; elsewhere it
// is a name.
bool TScriptExec2::IsDelimiterCommand() const
{
    return FLang == ltMySQL && IsWordToken() && CurIs("delimiter"_L1) && !FHasStatementText;
}

TScriptExec2::TStep TScriptExec2::HandleDelimiterCommand()
{
    const QString delimiter = ReadMySQLDelimiter();
    if (FEOF) {
        return TStep::End;
    }
    if (delimiter.isEmpty() || delimiter == u";") {
        MySQLDelim.clear();
        return TStep::Next;
    }
    MySQLDelim = delimiter;
    return RunDelimitedBlock();
}

// The rest of the DELIMITER line without blanks and comments; a DELIMITER
// at the end of its line takes the next line.
QString TScriptExec2::ReadMySQLDelimiter()
{
    QString delimiter = FEndsWith == tbSemiColon ? u";"_s : QString();
    for (;;) {
        ReadToken();
        if (FToken == LexToken::EndOfText) {
            FEOF = true;
            return {};
        }
        const bool blank = FToken == LexToken::WhiteSpace || FToken == LexToken::LineComment ||
                           FToken == LexToken::BlockComment;
        if (!blank) {
            delimiter.append(CurValue);
        }
        if (FEndsWith == tbCRLF || CurIsChar(u'\n') || CurIsChar(u'\r')) {
            if (!delimiter.isEmpty()) {
                return delimiter;
            }
            continue;
        }
        if (!blank && FEndsWith != tbSpace) {
            delimiter.append(TBufferredLex::AddEnding(FEndsWith));
        }
    }
}

// Takes the current delimiter, compared exactly, off the end of the batch.
bool TScriptExec2::EndsWithMySQLDelimiter()
{
    if (MySQLDelim.isEmpty()) {
        return false;
    }
    const QStringView text(FProcessedScript);
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace()) {
        --end;
    }
    if (end < MySQLDelim.size() || text.sliced(end - MySQLDelim.size(), MySQLDelim.size()) != MySQLDelim) {
        return false;
    }
    FProcessedScript.truncate(end - MySQLDelim.size());
    return true;
}

// Runs each statement of the block as it ends. A stop ends the run at once;
// text after the last delimiter at the end of the script is its last
// statement. Only the delimiter ends a statement: semicolons, BEGIN and END
// are text.
TScriptExec2::TStep TScriptExec2::RunDelimitedBlock()
{
    for (;;) {
        ReadToken();
        if (!(IsPunctuationBreak() && AppendBeforePunctuation())) {
            switch (FToken) {
            case LexToken::EndOfText:
                FEOF = true;
                return RunBatch(false) ? TStep::End : TStep::Stop;
            case LexToken::LineComment:
                AppendToken();
                // A delimiter inside a comment ends nothing.
                continue;
            case LexToken::BlockComment:
                AppendCountingLines();
                continue;
            case LexToken::String:
            case LexToken::HexNumber:
            case 13:
                AppendCountingLines();
                break;
            case u'(':
                if (FEndsWith != tbCloseBracket) {
                    PopOn(u"(", TCurrentMode::cmNone, FRowsRead);
                }
                AppendToken();
                break;
            case u')':
                if (!PopOff(u"(")) {
                    ParseError = true;
                }
                AppendToken();
                break;
            default:
                if (IsDelimiterCommand()) {
                    const QString delimiter = ReadMySQLDelimiter();
                    if (FEOF) {
                        return TStep::End;
                    }
                    if (delimiter.isEmpty() || delimiter == u";") {
                        MySQLDelim.clear();
                        return TStep::Next;
                    }
                    MySQLDelim = delimiter;
                    continue;
                }
                AppendToken();
                break;
            }
        }
        if (EndsWithMySQLDelimiter() && !RunBatch(false)) {
            return TStep::Stop;
        }
    }
}
