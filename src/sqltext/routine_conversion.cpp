/*
 * Converts a procedure, function, trigger or type definition from one dialect to another, token by
 * token. ConvertRoutineOf writes the header start and passes each token to ConvertRoutineToken
 * with a TRoutineState. Header words, the parameter list and RETURNS are handled until a
 * body-start word makes StartRoutineBody add what the target needs: (), AS, or a BEGIN whose END
 * ConvertRoutineOf appends at the end. MySQL characteristics and SQL Server's FOR REPLICATION are
 * dropped. Inside the body, blocks, DECLARE and nested CREATE statements go to their own
 * converters.
 */
#include "sqltext/map_parser.h"

#include "core/text_routines.h"
#include "sqltext/converter_text.h"
#include "sqltext/data_map_list.h"
#include "sqltext/dialect_quotes.h"
#include "sqltext/func_params.h"
#include "sqltext/sql_tokenizer.h"

using namespace SqlToken;
using namespace ConverterText;

// Procedures, functions, triggers and types: the header with its parameter
// list and options, then the body.

struct TMapParser::TRoutineState {
    // Parsing state shared by the common token writers, and handed to them with each call.
    TConvertState Common;
    TRoutineKind Kind = TRoutineKind::Procedure;
    bool BodyStarted = false;
    bool ReturnsSeen = false;
    bool AsWritten = false;
    // Set when the converter wrote a BEGIN itself, so ConvertRoutineOf must add the matching END.
    bool EndNeeded = false;
    // The parameter list is converted only once; a later bracket or variable is written as
    // ordinary text.
    bool ParamsRead = false;
    // Only removed MySQL characteristics stand after the AS written for them.
    bool CharacteristicsOnly = false;
    // Raised for each BEGIN and lowered for each END read.
    int BeginDepth = 0;

    bool IsFunction() const { return Kind == TRoutineKind::Function; }
    bool HasParams() const { return Kind == TRoutineKind::Procedure || Kind == TRoutineKind::Function; }
    void StartBody()
    {
        BodyStarted = true;
        // Marks the body start in Common as well, so the shared writers treat later tokens as body
        // text.
        Common.PastAs = true;
    }
};

namespace {

// MySQL routine characteristics and the word that ends each of them.
struct TCharacteristic {
    // Until is passed to SkipToWord as it stands.
    QLatin1StringView Word;
    QLatin1StringView Until;
};

// For each MySQL characteristic, RemoveCharacteristic skips from its first word through Until.
constexpr TCharacteristic Characteristics[] = {
    {QLatin1StringView("sql"), QLatin1StringView("invoker,definer")},
    {QLatin1StringView("language"), QLatin1StringView("sql")},
    {QLatin1StringView("reads"), QLatin1StringView("data")},
    {QLatin1StringView("modifies"), QLatin1StringView("data")},
    {QLatin1StringView("contains"), QLatin1StringView("sql")},
    {QLatin1StringView("not"), QLatin1StringView("deterministic")},
    {QLatin1StringView("comment"), QLatin1StringView("\"\"")},
};

bool IsBodyStartWord(const QString& Word, TCvtType CvtFrom)
{
    // IS opens a body only in Oracle; AS and BEGIN open one in every dialect.
    return IsOneOf(Word, {QLatin1StringView("as"), QLatin1StringView("begin")})
        || (CvtFrom == ctOracle && SameText(Word, QLatin1StringView("is")));
}

} // namespace

bool TMapParser::ConvertRoutine(TCvtType CvtFrom, TCvtType CvtTo, bool IsFunction)
{
    return ConvertRoutineOf(CvtFrom, CvtTo, IsFunction ? TRoutineKind::Function : TRoutineKind::Procedure);
}

bool TMapParser::ConvertTrigger(TCvtType CvtFrom, TCvtType CvtTo)
{
    return ConvertRoutineOf(CvtFrom, CvtTo, TRoutineKind::Trigger);
}

bool TMapParser::ConvertType(TCvtType CvtFrom, TCvtType CvtTo)
{
    return ConvertRoutineOf(CvtFrom, CvtTo, TRoutineKind::Type);
}

bool TMapParser::ConvertRoutineOf(TCvtType CvtFrom, TCvtType CvtTo, TRoutineKind Kind)
{
    // The header start is written before any token is read, and every token then goes through
    // ConvertRoutineToken.
    WriteHeaderStart();
    TRoutineState state;
    state.Kind = Kind;
    while (!FEOF && ProcessToken() != tkEnd) {
        ConvertRoutineToken(CvtFrom, CvtTo, state);
    }
    // For a target other than SQL Server, a semicolon is put before any trailing blanks, unless
    // the text already ends in ";" or BEGIN. Example: for Oracle, "SELECT 1\r\n" becomes "SELECT
    // 1;\r\n", followed by END;.
    if (state.EndNeeded) {
        if (CvtTo != ctSqlSvr) {
            // The last statement of a body that had no BEGIN ends before the
            // END that closes it; Oracle ends the block itself with ";".
            const QString trimmed = FProcessedScript.trimmed();
            if (!trimmed.endsWith(QLatin1Char(';')) && !trimmed.endsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive)) {
                qsizetype end = FProcessedScript.size();
                while (end > 0 && FProcessedScript[end - 1].isSpace()) {
                    --end;
                }
                FProcessedScript.insert(end, QLatin1Char(';'));
            }
        }
        if (!EndsWithLineBreak(FProcessedScript)) {
            FProcessedScript += QStringLiteral("\r\n");
        }
        FProcessedScript += CvtTo == ctOracle ? QStringLiteral("END;\r\n") : QStringLiteral("END\r\n");
    }
    return true;
}

void TMapParser::ConvertRoutineToken(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State)
{
    TConvertState& common = State.Common;
    if (IsBlank(FToken)) {
        WriteConverterBlank(CvtFrom, CvtTo, common, true);
        return;
    }
    // A MySQL characteristic is dropped before any other rule sees it.
    if (FToken == tkIdentifier && RemoveCharacteristic(CvtFrom, CvtTo, State)) {
        return;
    }
    // Any other token ends a stretch made only of characteristics, so later words are no longer
    // taken as characteristics.
    State.CharacteristicsOnly = false;
    switch (FToken) {
    case tkVariable:
        ConvertRoutineVariable(CvtFrom, CvtTo, State);
        return;
    case u'(':
        ConvertRoutineBracket(CvtFrom, CvtTo, State);
        return;
    case u',':
        common.LastToken = CurValue;
        FProcessedScript += CurValue;
        // A comma in a MySQL body is followed by a line break and the spacer.
        if (State.BodyStarted && CvtFrom == ctMySQL) {
            FProcessedScript += InsertBreak + Spacer;
        }
        return;
    default:
        break;
    }
    if (FToken == tkIdentifier && ConvertRoutineWord(CvtFrom, CvtTo, State)) {
        return;
    }
    // Other header words, such as the routine name and its options, are written through
    // MapVariableReference with false.
    if (IsWordToken(FToken) && !State.BodyStarted && !State.ReturnsSeen) {
        // Header words: the routine name and its options.
        common.LastToken = MapVariableReference(CurValue, CvtFrom, false);
        FProcessedScript += common.LastToken;
        return;
    }
    WriteCommonToken(CvtFrom, CvtTo, common, OpenBracket);
}

bool TMapParser::ConvertRoutineWord(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State)
{
    // Header rules come first, so a WITH or FOR in the body is not taken for a routine option.
    if (!State.BodyStarted && ConvertHeaderWord(CvtFrom, CvtTo, State)) {
        return true;
    }
    if (IsBodyStartWord(CurValue, CvtFrom)) {
        ConvertBodyStart(CvtFrom, CvtTo, State);
        return true;
    }
    if (State.BodyStarted && SameText(CurValue, QLatin1StringView("create"))) {
        ConvertNestedCreate(CvtFrom, CvtTo);
        return true;
    }
    if (IsOneOf(CurValue, {QLatin1StringView("while"), QLatin1StringView("case"), QLatin1StringView("if")})) {
        FProcessedScript += CurValue;
        State.Common.LastToken = CurValue;
        ConvertBlock(CvtFrom, CvtTo);
        State.StartBody();
        return true;
    }
    if (SameText(CurValue, QLatin1StringView("declare"))) {
        ConvertDeclare(CvtFrom, CvtTo);
        State.StartBody();
        return true;
    }
    if (SameText(CurValue, QLatin1StringView("end"))) {
        // An END is written as it stands, and BeginDepth is lowered.
        --State.BeginDepth;
        FProcessedScript += CurValue;
        State.Common.LastToken = CurValue;
        return true;
    }
    return false;
}

bool TMapParser::ConvertHeaderWord(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State)
{
    if (SameText(CurValue, QLatin1StringView("with"))) {
        // Routine options (EXECUTE AS, ENCRYPTION, RECOMPILE) have no
        // equivalent; the word that ends them starts the body.
        QString options;
        // When SkipOptions succeeds, FoundBreak is reset and the word that ended the options is
        // read again, as the existing comment requires.
        if (SkipOptions(CvtFrom, options, 0, CvtTo)) {
            FoundBreak = -1;
            FLex->RevertToStart();
        }
        return true;
    }
    if (CvtFrom == ctSqlSvr && SameText(CurValue, QLatin1StringView("for"))) {
        ConvertReplicationFor();
        return true;
    }
    // RETURNS is taken only once, and only for a function.
    if (State.IsFunction() && !State.ReturnsSeen && SameText(CurValue, QLatin1StringView("returns"))) {
        ConvertReturns(CvtFrom, CvtTo, State);
        return true;
    }
    // A MySQL body may start with a statement instead of BEGIN; this applies only when converting
    // to another dialect.
    return CvtFrom == ctMySQL && CvtTo != ctMySQL && StartBodyWithoutBegin(CvtFrom, CvtTo, State);
}

void TMapParser::ConvertRoutineVariable(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State)
{
    // Outside a procedure header that still awaits its parameters, a variable is written through
    // MapVariableReference with true.
    if (State.BodyStarted || State.Kind != TRoutineKind::Procedure || State.ParamsRead) {
        State.Common.LastToken = MapVariableReference(CurValue, CvtFrom, true);
        FProcessedScript += State.Common.LastToken;
        return;
    }
    // A SQL Server procedure's parameters follow its name without parentheses.
    State.ParamsRead = true;
    // StartRoutineBody runs only when ConvertRoutineParams returns true.
    if (ConvertRoutineParams(CvtFrom, CvtTo, true)) {
        AfterRoutineParams(CvtFrom, CvtTo, State);
    }
}

void TMapParser::ConvertRoutineBracket(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State)
{
    // Any other bracket is copied and counted in OpenBracket.
    if (State.BodyStarted || State.ReturnsSeen || State.ParamsRead || !State.HasParams()) {
        FProcessedScript += CurValue;
        ++OpenBracket;
        return;
    }
    State.ParamsRead = true;
    // Parameters are read with true for a procedure and false for a function.
    if (ConvertRoutineParams(CvtFrom, CvtTo, !State.IsFunction())) {
        AfterRoutineParams(CvtFrom, CvtTo, State);
    }
}

void TMapParser::AfterRoutineParams(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State)
{
    // Both tests are made before StartRoutineBody, because it may clear CurValue.
    const bool bodyWord = IsBodyStartWord(CurValue, CvtFrom);
    const bool begin = SameText(CurValue, QLatin1StringView("begin"));
    StartRoutineBody(CvtFrom, CvtTo, State);
    if (bodyWord) {
        FoundBreak = -1;
        State.StartBody();
    }
    if (begin) {
        ++State.BeginDepth;
    }
}

void TMapParser::ConvertBodyStart(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State)
{
    const bool begin = SameText(CurValue, QLatin1StringView("begin"));
    // A procedure body opened straight with BEGIN gets an AS before it, unless the target is
    // MySQL.
    if (begin && CvtTo != ctMySQL && State.Kind == TRoutineKind::Procedure && !State.BodyStarted) {
        FProcessedScript += QStringLiteral("AS ");
    }
    if (!State.BodyStarted) {
        StartRoutineBody(CvtFrom, CvtTo, State);
    }
    FoundBreak = -1;
    FProcessedScript += CurValue;
    // StartRoutineBody may leave CurValue empty after taking the AS; LastToken then keeps its
    // previous value.
    if (!CurValue.isEmpty()) {
        State.Common.LastToken = CurValue;
    }
    State.StartBody();
    if (begin) {
        ++State.BeginDepth;
    }
}

void TMapParser::StartRoutineBody(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State)
{
    // The work is done only when a SQL Server routine, other than a type, is converted to another
    // dialect and the current word is AS.
    if (CvtFrom != ctSqlSvr || CvtTo == ctSqlSvr || State.Kind == TRoutineKind::Type
        || !SameText(CurValue, QLatin1StringView("as"))) {
        return;
    }
    // MySQL and Oracle write an empty parameter list, and a body is a
    // BEGIN ... END block; the AS of SQL Server goes (Oracle writes its own).
    // Oracle writes a routine without parameters without brackets.
    if (State.HasParams() && CvtTo != ctOracle && !FProcessedScript.contains(QLatin1Char('('))) {
        if (EndsWithLineBreak(FProcessedScript)) {
            FProcessedScript = InsertBeforeTrailingLineBreak(u"()", FProcessedScript);
        } else {
            while (!FProcessedScript.isEmpty() && FProcessedScript.back().isSpace()) {
                FProcessedScript.chop(1);
            }
            FProcessedScript += QStringLiteral("()");
        }
    }
    // The blanks after AS are read up to the next token, and AS itself is never written.
    const QString blanks = ReadBlanks(false);
    if (FToken == tkEnd) {
        FProcessedScript += blanks;
        CurValue.clear();
        return;
    }
    ChopTrailingSpaces(FProcessedScript);
    if (CvtTo == ctOracle) {
        FProcessedScript += QStringLiteral(" AS");
    }
    // A BEGIN that follows AS is kept, with the blanks between them or a single space.
    if (SameText(CurValue, QLatin1StringView("begin"))) {
        FProcessedScript += (blanks.isEmpty() ? QStringLiteral(" ") : blanks) + CurValue;
    } else {
        if (!EndsWithLineBreak(FProcessedScript)) {
            FProcessedScript += QStringLiteral("\r\n");
        }
        // The BEGIN is written by the converter, so EndNeeded asks ConvertRoutineOf to add the
        // END.
        FProcessedScript += QStringLiteral("BEGIN") + blanks;
        State.EndNeeded = true;
        // The first body token goes through the body rules.
        FLex->RevertToStart();
    }
    ++State.BeginDepth;
    // ConvertBodyStart appends CurValue after this call, so clearing it keeps the AS out of the
    // output.
    CurValue.clear();
}

bool TMapParser::RemoveCharacteristic(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State)
{
    // Characteristics are removed only when converting MySQL to another dialect, and only in the
    // header or in a stretch made only of characteristics.
    if (CvtFrom != ctMySQL || CvtTo == ctMySQL || (State.BodyStarted && !State.CharacteristicsOnly)) {
        return false;
    }
    if (SameText(CurValue, QLatin1StringView("deterministic"))) {
        return true;
    }
    if (SameText(CurValue, QLatin1StringView("charset"))) {
        // The value after CHARSET is read by ReadBlanks and not written, so both words are
        // dropped.
        ReadBlanks(false);
        return true;
    }
    for (const TCharacteristic& characteristic : Characteristics) {
        if (!SameText(CurValue, characteristic.Word)) {
            continue;
        }
        // When SkipToWord fails, the word is left to the other rules.
        if (!SkipToWord(QString(characteristic.Until))) {
            return false;
        }
        // A procedure gets AS once, after its first characteristic. CharacteristicsOnly lets the
        // characteristics after it still be removed.
        if (State.Kind == TRoutineKind::Procedure && !State.AsWritten) {
            ChopTrailingSpaces(FProcessedScript);
            FProcessedScript += QStringLiteral(" AS");
            State.AsWritten = true;
            State.StartBody();
            State.CharacteristicsOnly = true;
        }
        return true;
    }
    return false;
}

void TMapParser::ConvertReturns(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State)
{
    FProcessedScript += CurValue;
    State.Common.LastToken = CurValue;
    State.ReturnsSeen = true;
    ReadBlanks(true);
    if (FToken == tkEnd) {
        return;
    }
    // A SQL Server table variable in RETURNS is renamed, and its table definition is copied.
    if (CvtFrom == ctSqlSvr && FToken == tkVariable) {
        // A table variable: the table definition is copied as it stands.
        CurValue = ConvertVariableName(CurValue, CvtFrom);
        CopyReturnsTable();
        return;
    }
    if (FToken == tkIdentifier || FToken == tkQuotedIdentifier) {
        State.Common.LastToken = MapDeclaredType(CvtFrom, CvtTo);
        FProcessedScript += State.Common.LastToken;
        return;
    }
    // Any other token is read again through the normal rules.
    FLex->RevertToStart();
}

void TMapParser::CopyReturnsTable()
{
    FProcessedScript += CurValue;
    while (ProcessToken() != tkEnd) {
        FProcessedScript += CurValue;
        // Copying stops after the bracket that closes the definition, or at ";" or AS; this
        // assumes OpenBracket is zero on entry. Example: TABLE (a int, b varchar(10)) makes
        // OpenBracket 1, 2, 1, 0, and stops after the last ")".
        if (FToken == u'(') {
            ++OpenBracket;
        } else if (FToken == u')' && --OpenBracket <= 0) {
            OpenBracket = 0;
            return;
        } else if (FToken == u';' || SameText(CurValue, QLatin1StringView("as"))) {
            return;
        }
    }
}

bool TMapParser::StartBodyWithoutBegin(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State)
{
    if (!IsOneOf(CurValue, {QLatin1StringView("select"), QLatin1StringView("update"), QLatin1StringView("return"),
                            QLatin1StringView("delete")})) {
        return false;
    }
    ChopTrailingSpaces(FProcessedScript);
    // A procedure gets AS on its own line. A function that has read RETURNS gets BEGIN, with END
    // added later, for SQL Server, or AS for Oracle.
    if (State.Kind == TRoutineKind::Procedure) {
        FProcessedScript += QStringLiteral(" AS\r\n");
    } else if (State.IsFunction() && State.ReturnsSeen && CvtTo == ctSqlSvr) {
        FProcessedScript += QStringLiteral("\r\nBEGIN\r\n");
        State.EndNeeded = true;
    } else if (State.IsFunction() && State.ReturnsSeen && CvtTo == ctOracle) {
        FProcessedScript += QStringLiteral("\r\nAS\r\n");
    } else {
        return false;
    }
    State.StartBody();
    // The statement word is then written by the common rules, as the first word of the body.
    WriteCommonToken(CvtFrom, CvtTo, State.Common, OpenBracket);
    return true;
}

void TMapParser::ConvertReplicationFor()
{
    // FOR REPLICATION has no equivalent; any other FOR (a trigger's
    // FOR INSERT) stays.
    const QString forWord = CurValue;
    // Example: in FOR REPLICATION, both words and the blanks between them are dropped. In FOR
    // INSERT, FOR and its blanks are written and INSERT is read again.
    const QString blanks = ReadBlanks(false);
    if (SameText(CurValue, QLatin1StringView("replication"))) {
        return;
    }
    FProcessedScript += forWord + blanks;
    FLex->RevertToStart();
}

bool TMapParser::ConvertNestedCreate(TCvtType CvtFrom, TCvtType CvtTo)
{
    FProcessedScript += CurValue;
    const QString blanks = ReadBlanks(false);
    if (FToken == tkEnd) {
        FProcessedScript += blanks;
        return true;
    }
    // For VIEW, the blanks are passed to ConvertView through FHoldStr and not written here.
    if (SameText(CurValue, QLatin1StringView("view"))) {
        FHoldStr = blanks;
        return ConvertView(CvtFrom, CvtTo);
    }
    FProcessedScript += blanks + CurValue;
    if (SameText(CurValue, QLatin1StringView("table"))) {
        return ConvertCreateTable(CvtFrom, CvtTo);
    }
    return false;
}

bool TMapParser::ConvertCreateTable(TCvtType CvtFrom, TCvtType CvtTo)
{
    TConvertState state;
    // The table rules consume every token up to the end of the text, so no token after a nested
    // CREATE TABLE returns to the routine loop.
    while (ProcessToken() != tkEnd) {
        if (IsBlank(FToken)) {
            WriteConverterBlank(CvtFrom, CvtTo, state, true);
        } else if (FToken == u',') {
            state.LastToken = CurValue;
            FProcessedScript += CurValue;
        } else if (IsWordToken(FToken)) {
            state.LastToken = MapFunctionCall(CurValue, CvtFrom, CvtTo);
            FProcessedScript += state.LastToken;
        } else {
            WriteCommonToken(CvtFrom, CvtTo, state, OpenBracket);
        }
    }
    return true;
}
