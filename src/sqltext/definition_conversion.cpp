/*
 * Converts a whole CREATE definition from one SQL dialect into another. CvtSrcToTgtDef clears the
 * per-call state and first rewrites the whole script for its source dialect. ConvertDefinition
 * then loads the function map and the data type table for the dialect pair and copies the header
 * tokens until DispatchKindWord finds the object kind word. That word hands the rest of the text
 * to the converter for views, triggers, routines or types. Procedures, functions and triggers then
 * get a finishing pass that depends on the source and target.
 */
#include "sqltext/map_parser.h"

#include "sqltext/data_map_list.h"
#include "sqltext/dialect_quotes.h"
#include "sqltext/dialect_rewrites.h"
#include "sqltext/converter_text.h"
#include "sqltext/sql_tokenizer.h"

using namespace SqlToken;

// Conversion of a whole definition into another dialect: the header words
// up to the object kind, then the converter of that kind.

using namespace ConverterText;

namespace {

// A SQL Server or MySQL source picks by target; an Oracle source reaches the final return, which
// gives fmtORSS for a SQL Server target and fmtORMY for any other target.
TDataMapType TypeTableFor(TCvtType CvtFrom, TCvtType CvtTo)
{
    switch (CvtFrom) {
    case ctSqlSvr: return CvtTo == ctMySQL ? fmtSSMY : fmtSSOR;
    case ctMySQL: return CvtTo == ctSqlSvr ? fmtMYSS : fmtMYOR;
    case ctOracle: break;
    }
    return CvtTo == ctSqlSvr ? fmtORSS : fmtORMY;
}

void LoadDefinitionFuncs(TMapParser& Parser, TCvtType CvtFrom, TCvtType CvtTo)
{
    switch (CvtFrom) {
    case ctSqlSvr: CvtTo == ctMySQL ? Parser.LoadSSFuncs() : Parser.LoadSSFuncsToORa(); break;
    case ctMySQL: CvtTo == ctSqlSvr ? Parser.LoadMYSQLFuncs() : Parser.LoadOraFuncs(); break;
    case ctOracle: CvtTo == ctSqlSvr ? Parser.LoadOraFuncsToSS() : Parser.LoadOraFuncsToMySQL(); break;
    }
}

} // namespace

QString TMapParser::CvtSrcToTgtDef(const QString& Script, TCvtType CvtFrom, TCvtType CvtTo, const TMapName* MapNames,
                                   const QStringList& ASchemaList)
{
    // These are cleared on each call, so the alerts and the kind word of an earlier definition
    // never reach this one.
    CvtUserVar.clear();
    FConversionAlerts.clear();
    FDefinitionKind.clear();
    FCvtTo = CvtTo;
    QString result;
    try {
        // Whole-statement rewrites first: they need to see a whole
        // expression or query, which the token-by-token converters never do.
        const QString source = CvtFrom == ctSqlSvr && CvtTo != ctSqlSvr ? PrepareSqlServerText(Script, CvtTo, FConversionAlerts)
            : CvtFrom == ctOracle                                   ? PrepareOracleText(Script, CvtTo, FConversionAlerts)
                                                                    : PrepareMySqlText(Script, CvtTo, FConversionAlerts);
        CvtMapList = MapNames;
        CvtOwnerList = &ASchemaList;
        TRun run(*this, source, CvtFrom, true);
        result = ConvertDefinition(CvtFrom, CvtTo);
    } catch (...) {
        RethrowAsParserError();
    }
    // FDefinitionKind holds the first kind word in lower case, so "Proc" and "PROCEDURE" both
    // count as a routine here.
    const bool routine = IsOneOf(FDefinitionKind, {QLatin1StringView("procedure"), QLatin1StringView("proc"),
                                                   QLatin1StringView("function"), QLatin1StringView("func"),
                                                   QLatin1StringView("trigger")});
    if (CvtFrom == ctOracle && CvtTo == ctMySQL && routine) {
        result = FinishOracleToMySqlRoutine(result, FConversionAlerts);
    }
    if (CvtFrom == ctSqlSvr && CvtTo != ctSqlSvr && routine) {
        const bool procedure = IsOneOf(FDefinitionKind, {QLatin1StringView("procedure"), QLatin1StringView("proc")});
        result = CvtTo == ctMySQL ? FinishMySqlRoutine(result, procedure, FConversionAlerts)
                                  : FinishSqlServerToOracleRoutine(result, procedure, FConversionAlerts);
    }
    return result;
}

QString TMapParser::ConvertDefinition(TCvtType CvtFrom, TCvtType CvtTo)
{
    // Each call gets a fresh data map. Only a MySQL source sets a line break in InsertBreak and a
    // blank in Spacer; every other source leaves both empty.
    DataMapList = std::make_unique<TDataMapList>();
    InsertBreak.clear();
    Spacer.clear();
    if (CvtFrom == ctMySQL) {
        InsertBreak = QStringLiteral("\r\n");
        Spacer = QStringLiteral(" ");
    }
    LoadDefinitionFuncs(*this, CvtFrom, CvtTo);
    DataMapList->MapfromResource(QString(), TypeTableFor(CvtFrom, CvtTo));
    FHoldStr.clear();
    FoundBreak = 0;
    OpenBracket = 0;
    // From CREATE on, holding keeps header words out of FProcessedScript. CREATE itself and any AS
    // or BEGIN go into prefix, or are dropped for an Oracle target. Blanks go to FHoldStr, and
    // every other word before the kind word is dropped.
    bool holding = false;
    bool createSeen = false;
    QString prefix;
    const auto put = [&](const QString& Text) {
        if (!holding) {
            FProcessedScript += Text;
        } else if (CvtTo != ctOracle) {
            prefix += Text;
        }
    };
    while (ProcessToken() != tkEnd) {
        if (IsBlank(FToken)) {
            if (CvtTo == ctMySQL && FToken == tkLineComment) {
                SpaceLineComment(CurValue);
            }
            if (holding) {
                FHoldStr += CurValue;
            } else {
                put(CurValue);
            }
        } else if (!createSeen && SameText(CurValue, QLatin1StringView("create"))) {
            createSeen = true;
            holding = true;
            FoundBreak = 0;
            put(CurValue);
        } else if (DispatchKindWord(CvtFrom, CvtTo)) {
            // A true result from the kind's converter ends the loop; a word that is no kind word
            // gives false and falls through to the next branch.
            break;
        } else if (SameText(CurValue, QLatin1StringView("as")) || SameText(CurValue, QLatin1StringView("begin"))
                   || !holding) {
            put(CurValue);
        }
    }
    if (CvtTo == ctOracle) {
        // Without its CREATE word the Oracle form starts at the kind word.
        while (FProcessedScript.startsWith(QLatin1Char(' '))) {
            FProcessedScript.remove(0, 1);
        }
    }
    return prefix + FProcessedScript;
}

bool TMapParser::DispatchKindWord(TCvtType CvtFrom, TCvtType CvtTo)
{
    // Only the first kind word met is stored, so a later TYPE or VIEW word in the same call leaves
    // the routine test in CvtSrcToTgtDef unchanged.
    if (FDefinitionKind.isEmpty() && IsOneOf(CurValue, {QLatin1StringView("view"), QLatin1StringView("trigger"),
                                                         QLatin1StringView("procedure"), QLatin1StringView("proc"),
                                                         QLatin1StringView("function"), QLatin1StringView("func"),
                                                         QLatin1StringView("type")})) {
        FDefinitionKind = CurValue.toLower();
    }
    if (SameText(CurValue, QLatin1StringView("view"))) {
        // A view has a separate converter for an Oracle target; every other target uses
        // ConvertView.
        return CvtTo == ctOracle ? ConvertViewToOracle(CvtFrom, CvtTo) : ConvertView(CvtFrom, CvtTo);
    }
    if (SameText(CurValue, QLatin1StringView("trigger"))) {
        return ConvertTrigger(CvtFrom, CvtTo);
    }
    if (IsOneOf(CurValue, {QLatin1StringView("procedure"), QLatin1StringView("proc")})) {
        return ConvertRoutine(CvtFrom, CvtTo, false);
    }
    if (IsOneOf(CurValue, {QLatin1StringView("function"), QLatin1StringView("func")})) {
        return ConvertRoutine(CvtFrom, CvtTo, true);
    }
    if (SameText(CurValue, QLatin1StringView("type"))) {
        return ConvertType(CvtFrom, CvtTo);
    }
    return false;
}
