#include "sqltext/map_parser.h"

#include "sqltext/data_map_list.h"
#include "sqltext/dialect_quotes.h"
#include "sqltext/sql_tokenizer.h"


using namespace SqlToken;

// Conversion of a whole definition into another dialect: the header words
// up to the object kind, then the converter of that kind.

namespace {

bool IsBlank(char16_t Kind)
{
    return Kind == tkWhiteSpace || Kind == tkLineComment || Kind == tkBlockComment;
}

bool SameText(const QString& A, QLatin1StringView B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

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
    CvtUserVar.clear();
    CvtMapList = MapNames;
    CvtOwnerList = &ASchemaList;
    QString result;
    try {
        TRun run(*this, Script, CvtFrom, true);
        result = ConvertDefinition(CvtFrom, CvtTo);
    } catch (...) {
        RethrowAsParserError();
    }
    return result;
}

QString TMapParser::ConvertDefinition(TCvtType CvtFrom, TCvtType CvtTo)
{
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
    FCreateWord.clear();
    FoundBreak = 0;
    OpenBracket = 0;
    bool holding = false;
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
            if (CvtTo == ctMySQL && FToken == tkLineComment && CurValue.size() > 2
                && !CurValue.startsWith(QLatin1String("-- "))) {
                CurValue.insert(2, QLatin1Char(' '));
            }
            if (holding) {
                FHoldStr += CurValue;
            } else {
                put(CurValue);
            }
        } else if (FCreateWord.isEmpty() && SameText(CurValue, QLatin1StringView("create"))) {
            FCreateWord = CurValue;
            holding = true;
            FoundBreak = 0;
            put(CurValue);
        } else if (DispatchKindWord(CvtFrom, CvtTo)) {
            break;
        } else if (SameText(CurValue, QLatin1StringView("as")) || SameText(CurValue, QLatin1StringView("begin"))
                   || !holding) {
            put(CurValue);
        }
    }
    return prefix + FProcessedScript;
}

bool TMapParser::DispatchKindWord(TCvtType CvtFrom, TCvtType CvtTo)
{
    if (SameText(CurValue, QLatin1StringView("view"))) {
        return CvtTo == ctOracle ? ConvertViewToOracle(CvtFrom, CvtTo) : ConvertViewDef(CvtFrom, CvtTo);
    }
    if (SameText(CurValue, QLatin1StringView("trigger"))) {
        return ConvertTriggerDef(CvtFrom, CvtTo);
    }
    if (SameText(CurValue, QLatin1StringView("procedure")) || SameText(CurValue, QLatin1StringView("proc"))) {
        return ConvertRoutine(CvtFrom, CvtTo, osProc);
    }
    if (SameText(CurValue, QLatin1StringView("function")) || SameText(CurValue, QLatin1StringView("func"))) {
        return ConvertRoutine(CvtFrom, CvtTo, osFunc);
    }
    if (SameText(CurValue, QLatin1StringView("type"))) {
        return ConvertTypeDef(CvtFrom, CvtTo);
    }
    return false;
}

bool TMapParser::ConvertViewDef(TCvtType CvtFrom, TCvtType CvtTo)
{
    return CopyRestMapped(CvtFrom, CvtTo);
}

bool TMapParser::ConvertViewToOracle(TCvtType CvtFrom, TCvtType CvtTo)
{
    return CopyRestMapped(CvtFrom, CvtTo);
}

bool TMapParser::ConvertRoutine(TCvtType CvtFrom, TCvtType CvtTo, TObjStyle)
{
    return CopyRestMapped(CvtFrom, CvtTo);
}

bool TMapParser::ConvertTypeDef(TCvtType CvtFrom, TCvtType CvtTo)
{
    return CopyRestMapped(CvtFrom, CvtTo);
}

bool TMapParser::ConvertTriggerDef(TCvtType CvtFrom, TCvtType CvtTo)
{
    return CopyRestMapped(CvtFrom, CvtTo);
}

bool TMapParser::CopyRestMapped(TCvtType CvtFrom, TCvtType CvtTo)
{
    // An Oracle header is written without its CREATE word by the dialect's
    // own converter; copied as it is, it keeps it.
    if (CvtTo == ctOracle) {
        FProcessedScript += FCreateWord;
    }
    FProcessedScript += FHoldStr + CurValue;
    FHoldStr.clear();
    QString lastWord;
    while (ProcessToken() != tkEnd) {
        if (FToken == u'.') {
            if (!lastWord.isEmpty() && FProcessedScript.endsWith(lastWord)) {
                FProcessedScript.chop(lastWord.size());
                const QString qualifier = MapQualifier(lastWord, CvtFrom, CvtTo);
                if (!qualifier.isEmpty()) {
                    FProcessedScript += qualifier + QLatin1Char('.');
                }
            } else {
                FProcessedScript += CurValue;
            }
            lastWord.clear();
        } else if (FToken == tkQuotedIdentifier) {
            lastWord = RequoteName(CurValue, CvtFrom, CvtTo);
            FProcessedScript += lastWord;
        } else if (FToken == tkIdentifier) {
            lastWord = MapArgumentToken(CvtFrom, CvtTo);
            FProcessedScript += lastWord;
        } else {
            FProcessedScript += CurValue;
        }
    }
    return true;
}
