/*
 * Converts a routine's parameter list between dialects during TMapParser's pass over the script,
 * with FProcessedScript as the shared output. ConvertRoutineParams reads tokens through
 * ProcessToken and splits the list at top-level commas into a TFuncParams. WriteRoutineParams
 * writes that list in the target form and records each name so that the body's references follow.
 * FinishRoutineParams then handles the word that ended a SQL Server procedure list without
 * brackets.
 */
#include "sqltext/map_parser.h"

#include "sqltext/converter_text.h"
#include "sqltext/func_params.h"
#include "sqltext/sql_tokenizer.h"

using namespace SqlToken;
using namespace ConverterText;

// A routine's parameter list, read in the source dialect and written in the
// target's form.

bool TMapParser::ConvertRoutineParams(TCvtType CvtFrom, TCvtType CvtTo, bool AsProc)
{
    const bool atBracket = FToken == u'(';
    // A function's list must start at "("; a procedure needs only a current token, which may be
    // its first parameter. Returning false here consumes nothing.
    if (AsProc ? CurValue.isEmpty() : !atBracket) {
        return false;
    }
    TFuncParams params;
    params.DataMapList = DataMapList.get();
    params.CvtFrom = CvtFrom;
    params.CvtTo = CvtTo;
    // What was read, written back when the text ends inside the list.
    QString read = CurValue;
    // The opening "(" is not part of the first parameter's text, but the first token of an
    // unbracketed list is.
    QString text = atBracket ? QString() : CurValue;
    QString endWord;
    bool breakBefore = false;
    // Counting parentheses keeps "(@a decimal(10, 2), @b int)" to two parameters: the comma inside
    // decimal comes at depth 2 and stays in the text.
    int depth = 1;
    for (;;) {
        if (ProcessToken() == tkEnd) {
            FProcessedScript += read;
            return false;
        }
        read += CurValue;
        if (FToken == u')' && depth == 1) {
            params.Add().SetValue(text);
            break;
        }
        if (FToken == u',' && depth == 1) {
            params.Add().SetValue(text);
            text.clear();
            continue;
        }
        // At depth 1, a SQL Server procedure's list also ends at AS, BEGIN, FOR or WITH; that word
        // is kept and is written or handled after the list.
        if (CvtFrom == ctSqlSvr && AsProc && depth == 1 && FToken == tkIdentifier
            && IsOneOf(CurValue, {QLatin1StringView("as"), QLatin1StringView("begin"), QLatin1StringView("for"),
                                  QLatin1StringView("with")})) {
            endWord = CurValue;
            // A line break in the last parameter's text later puts the end word on a new line.
            breakBefore = text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
            params.Add().SetValue(text);
            break;
        }
        depth += FToken == u'(' ? 1 : FToken == u')' ? -1 : 0;
        text += CurValue;
    }
    WriteRoutineParams(params, CvtFrom, CvtTo, AsProc);
    if (!endWord.isEmpty()) {
        FinishRoutineParams(endWord, breakBefore, CvtFrom, CvtTo);
    }
    return true;
}

void TMapParser::WriteRoutineParams(const TFuncParams& Params, TCvtType CvtFrom, TCvtType CvtTo, bool AsProc)
{
    if (Params.Count() == 0) {
        return;
    }
    switch (CvtTo) {
    case ctSqlSvr:
        FProcessedScript += Params.ExportAsSQLSvr(AsProc);
        break;
    case ctMySQL:
        // Trailing whitespace is chopped so that the MySQL list follows the preceding text
        // directly.
        while (!FProcessedScript.isEmpty() && FProcessedScript.back().isSpace()) {
            FProcessedScript.chop(1);
        }
        FProcessedScript += Params.ExportAsMySQL();
        break;
    case ctOracle:
        FProcessedScript += Params.ExportAsOracle();
        break;
    }
    // Recorded, so that the body's references take the target's form.
    for (int i = 0; i < Params.Count(); ++i) {
        const TFuncParamItem& item = Params.GetItem(i);
        if (!item.Ignore && !item.PName.isEmpty()) {
            // A SQL Server source gets the @ prefix back before ConvertVariableName records the
            // name.
            ConvertVariableName(CvtFrom == ctSqlSvr ? QLatin1Char('@') + item.PName : item.PName, CvtFrom);
            if (CvtTo == ctMySQL && !item.PDefault.trimmed().isEmpty()) {
                AddConversionAlert(QStringLiteral("the default value of the parameter %1").arg(item.PName));
            }
            // An alert is raised only when converting between dialects with a DataMapList present
            // and the parameter's type is not known.
            if (CvtTo != CvtFrom && DataMapList && !item.TypeKnown()) {
                AddConversionAlert(QStringLiteral("the parameter %1 of the type %2").arg(item.PName, item.SourceType()));
            }
        }
    }
}

void TMapParser::FinishRoutineParams(const QString& EndWord, bool BreakBefore, TCvtType CvtFrom, TCvtType CvtTo)
{
    if (SameText(EndWord, QLatin1StringView("with"))) {
        QString options;
        // SkipOptions deals with the WITH options; the end word itself is not written.
        SkipOptions(CvtFrom, options, 0, CvtTo);
        return;
    }
    if (SameText(EndWord, QLatin1StringView("for"))) {
        // FOR REPLICATION: the word after FOR goes with it.
        ReadBlanks(false);
        return;
    }
    if (SameText(EndWord, QLatin1StringView("as")) && CvtTo != ctSqlSvr) {
        // The body start writes what the target needs in its place.
        return;
    }
    // Any other end word, such as BEGIN, or AS for a SQL Server target, is written back, on a new
    // line when the parameter text held one.
    FProcessedScript += (BreakBefore ? QStringLiteral("\r\n") : QString()) + EndWord;
}
