#pragma once

#include "sqltext/model_enums.h"
#include "sqltext/cvt_type.h"
#include "sqltext/func_map.h"
#include "sqltext/poplist_mgr.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

class TDataMapList;
class TFuncParams;
class TMapName;
class TSQLTokenizer;
class TStringStream;

// A rewrite that failed on the way; what() carries the cause.
class EMapParserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The dialect mapper: rewrites SQL text of one dialect so that it reads in
// another, or so that its owner qualifiers follow the project's name pairs.
// It works token by token and copies what it does not rewrite. One parser
// serves one caller at a time; each call is one run over its own tokenizer.
class TMapParser : public TPoplistMgr {
    Q_GADGET

public:
    TMapParser();
    ~TMapParser() override;

    // A column default or check expression, converted token by token:
    // function names are mapped, "+" between strings becomes the target's
    // concatenation. Tokens it does not map pass through unchanged.
    QString CvtForDefault(const QString& Script, TCvtType CvtFrom, TCvtType CvtTo);
    // A whole view, procedure, function, trigger or type text; qualifiers go
    // through MapNames (may be nullptr) and known owners in ASchemaList.
    QString CvtSrcToTgtDef(const QString& Script, TCvtType CvtFrom, TCvtType CvtTo, const TMapName* MapNames,
                           const QStringList& ASchemaList);
    // The text with every qualifier before a "." mapped through the name
    // pairs (requoted when there are none). IgnoreOwners plays no part.
    QString ConvertForMap(const QString& Script, TCvtType CvtFrom, bool IgnoreOwners, const TMapName* MapNames,
                          const QStringList* ASchemaList);
    // The definition with the object name of its CREATE header replaced by
    // ExpectedName; the owner qualifier stays as written.
    QString DefinitionNameFixUp(const QString& Script, const QString& ExpectedName, const QString& ExpectedOwner);
    // Whether a query selects "*" (any "*" before FROM counts).
    bool HasStar(const QString& Script, TCvtType CvtFrom);
    // A SQL Server routine written for FromLevel without the options an older
    // level lacks: natively compiled module options, the ATOMIC block
    // options and READONLY of table-valued parameters. ToLevel plays no
    // part. Leaves ProcessedScript as it was.
    QString RemoveFuncProcFeatures(const QString& Script, TObjStyle ObjStyle, TSQLServerVersion FromLevel,
                                   TSQLServerVersion ToLevel) const;

    // Rewrites the owner qualifiers of a definition without changing its
    // dialect: drops them, maps them through MapNames, or writes
    // ExpectedOwner before the object name. True when the text was read to
    // its end; the text is then ProcessedScript(). HasCreate tells whether a
    // CREATE header was read through.
    bool ProcessObject(TCvtType LangFrom, bool QuoteIdentifier, const QString& Script, const TMapName* MapNames,
                       bool IgnoreOwner, bool IgnoreAll, const QString& ExpectedOwner, const QString& ExpectedName,
                       const QStringList* ASchemaList, int StripElements, bool& HasCreate,
                       const QString& ExpectedTableName, bool IncObjType);
    // The SQL Server script writer's form: rebuilds whole dotted names, can
    // put [dbo]. before an unqualified object name (ForceDBO) and strips the
    // replication clause.
    bool ProcessObjectV2(TCvtType LangFrom, bool QuoteIdentifier, const QString& Script, const TMapName* MapNames,
                         bool IgnoreOwner, bool IgnoreAll, const QString& ExpectedOwner, const QString& ExpectedName,
                         const QStringList* ASchemaList, int StripElements, bool& HasCreate,
                         const QString& ExpectedTableName, bool IncObjType, bool ForceDBO);

    // A MySQL view or routine definition in SQL Server syntax, and a SQL
    // Server one in MySQL syntax, in one token pass each. The CREATE header
    // loses its options; a SQL Server TOP becomes a LIMIT after its
    // statement (or a comment when it counts a percentage).
    QString ProcessFromMySQLDefToSS(bool QuoteIdentifier, const QString& Script);
    QString ProcessFromSSTOMySQLDef(bool QuoteIdentifier, const QString& Script);

    // Each clears the function map and loads the equivalents of one direction.
    void LoadSSFuncs();
    void LoadSSFuncsToORa();
    void LoadMYSQLFuncs();
    void LoadOraFuncs();
    void LoadOraFuncsToSS();
    void LoadOraFuncsToMySQL();

    // The converter of MySQL's date_format: a SQL Server CONVERT to
    // varchar(25) with the date style of the format (112 without one).
    // Item 0 carries the date argument, item 1 the format; the call text is
    // left in the current token text, where the function-call mapping
    // takes it from.
    void CvtDateFormat_Convert(TFuncMapItem& CoreItem, TFuncMap& AFuncMap);
    // The converters of CAST and CONVERT towards MySQL: the type becomes
    // the cast word MySQL reads, a CONVERT date style a DATE_FORMAT.
    // FromSqlServer: a cast to an integer cuts the fraction off, where
    // MySQL's SIGNED rounds.
    void CvtCast_ToMySQL(TFuncMapItem& CoreItem, TFuncMap& AFuncMap, bool FromSqlServer);
    void CvtConvert_ToMySQL(TFuncMapItem& CoreItem, TFuncMap& AFuncMap);
    // DATEADD, DATEDIFF and DATEPART towards MySQL, counting as SQL Server
    // counts (DATEDIFF counts the boundaries crossed).
    void CvtDateAdd_ToMySQL(TFuncMapItem& CoreItem, TFuncMap& AFuncMap);
    void CvtDateDiff_ToMySQL(TFuncMapItem& CoreItem, TFuncMap& AFuncMap);
    void CvtDatePart_ToMySQL(TFuncMapItem& CoreItem, TFuncMap& AFuncMap);
    // MySQL's IF(c, a, b) as a CASE, and GROUP_CONCAT(x [ORDER BY o]
    // [SEPARATOR s]) as SQL Server's STRING_AGG or Oracle's LISTAGG.
    void CvtIf_ToCase(TFuncMapItem& CoreItem, TFuncMap& AFuncMap);
    // Oracle's TO_CHAR and TO_NUMBER of one argument as MySQL casts, TO_CHAR
    // of a date and TO_DATE with a format literal as DATE_FORMAT and
    // STR_TO_DATE where every element of the format has an equivalent.
    void CvtToChar_ToMySQL(TFuncMapItem& CoreItem, TFuncMap& AFuncMap);
    void CvtToDate_ToMySQL(TFuncMapItem& CoreItem, TFuncMap& AFuncMap);
    void CvtToNumber_ToMySQL(TFuncMapItem& CoreItem, TFuncMap& AFuncMap);
    void CvtGroupConcat(TFuncMapItem& CoreItem, TFuncMap& AFuncMap, TCvtType CvtTo);

    // The constructs of the last CvtSrcToTgtDef that could not be carried
    // over with the same meaning, one text each; empty when everything was.
    const QStringList& ConversionAlerts() const { return FConversionAlerts; }

    const QString& ProcessedScript() const { return FProcessedScript; }
    const TFuncMap& FunctionMap() const { return MasterFuncMap; }
    bool ForceQuote() const { return FForceQuote; }
    void SetForceQuote(bool Value) { FForceQuote = Value; }
    bool ForceBrackets() const { return FForceBrackets; }
    void SetForceBrackets(bool Value) { FForceBrackets = Value; }
    bool NiceMySQL() const { return FNiceMySQL; }
    void SetNiceMySQL(bool Value) { FNiceMySQL = Value; }

protected:
    // Reads the next token into CurValue and answers its kind.
    char16_t ProcessToken();
    // Reads blank tokens, collecting their text; the first other token is
    // left current. With Append the blanks also go to the output.
    QString ReadBlanks(bool Append);
    // A word that may be a function name, converted together with its
    // argument list; the word unchanged when the map has no entry for it.
    QString MapFunctionCall(const QString& Word, TCvtType SrcDialect, TCvtType TgtDialect);
    // A qualifier that stood before a ".", mapped for the target; empty when
    // it is to be dropped.
    QString MapQualifier(const QString& Name, TCvtType SrcDialect, TCvtType TgtDialect) const;
    QString MapVariableReference(const QString& Name, TCvtType SrcDialect, bool ConvertNew);
    QString ConvertVariableName(const QString& Name, TCvtType SrcDialect);
    bool IsKnownOwner(const QString& Name) const;

    // The definition converters. Each is handed the current token (the kind
    // word, or the SELECT just written) and answers true when it has stopped;
    // the run has ended when FEOF is set.
    // A query after its SELECT, up to a ")" that closes a parenthesis opened
    // before it (written) or the end of the text.
    virtual bool ConvertSelectBody(TCvtType CvtFrom, TCvtType CvtTo);
    virtual bool ConvertView(TCvtType CvtFrom, TCvtType CvtTo);
    // The view's query alone, the form an Oracle view is compared in.
    virtual bool ConvertViewToOracle(TCvtType CvtFrom, TCvtType CvtTo);
    // The rest of a routine after its CREATE TABLE words.
    virtual bool ConvertCreateTable(TCvtType CvtFrom, TCvtType CvtTo);
    virtual bool ConvertRoutine(TCvtType CvtFrom, TCvtType CvtTo, bool IsFunction);
    virtual bool ConvertType(TCvtType CvtFrom, TCvtType CvtTo);
    virtual bool ConvertTrigger(TCvtType CvtFrom, TCvtType CvtTo);
    // Rethrows the exception being handled as an EMapParserError with the
    // same message; memory exhaustion and logic errors pass unchanged.
    [[noreturn]] static void RethrowAsParserError();

    // One run over Script: a fresh stream and tokenizer, freed when the run
    // ends however it ends.
    class TRun {
    public:
        TRun(TMapParser& Parser, const QString& Script, TCvtType Dialect, bool QuotedIdentifier);
        ~TRun();
        TRun(const TRun&) = delete;
        TRun& operator=(const TRun&) = delete;

    private:
        TMapParser& FParser;
    };

    std::unique_ptr<TSQLTokenizer> FLex;
    bool FEOF = false;
    std::unique_ptr<TStringStream> FProcStream;
    QString FProcessedScript;
    QString FHoldStr;
    bool FForceQuote = false;
    bool FForceBrackets = false;
    bool FNiceMySQL = true;
    char16_t FToken = 0;
    QString CurValue;
    TFuncMap MasterFuncMap;
    QStringList CvtUserVar;
    std::unique_ptr<TDataMapList> DataMapList;
    const TMapName* CvtMapList = nullptr;
    const QStringList* CvtOwnerList = nullptr;
    QStringList FConversionAlerts;
    // The target of the definition being converted: names of MySQL and
    // Oracle sources take SQL Server's "@" only when SQL Server reads them.
    TCvtType FCvtTo = ctSqlSvr;
    // The kind word of the definition being converted, lower-cased.
    QString FDefinitionKind;
    void AddConversionAlert(const QString& Construct);
    QString InsertBreak;
    QString Spacer;
    int OpenBracket = 0;
    int FoundBreak = 0;

private:
    friend class TProcessObjectRun;
    friend class TProcessObjectV2Run;
    friend class TMySqlDefinitionRun;

    bool ReadCallArguments(TFuncMap& WorkMap, TCvtType SrcDialect, TCvtType TgtDialect);
    QString MapArgumentToken(TCvtType SrcDialect, TCvtType TgtDialect);
    static QString WriteArguments(TFuncMap& WorkMap);
    void LoadForDirection(TCvtType CvtFrom, TCvtType CvtTo);
    QString ConvertDefinition(TCvtType CvtFrom, TCvtType CvtTo);
    bool DispatchKindWord(TCvtType CvtFrom, TCvtType CvtTo);

    // What a converter remembers between its tokens.
    struct TConvertState {
        QString LastToken;      // the last token written, for qualifiers and line breaks
        bool PastAs = false;    // the header has ended
        bool QueryStarted = false;
    };
    struct TRoutineState;
    enum class TRoutineKind { Procedure, Function, Trigger, Type };
    // Why a query ended: the text ended, a ")" closed the caller's
    // parenthesis, or a view option (WITH CHECK OPTION) follows; the option
    // text for the target is then in the out argument.
    enum class TQueryEnd { TextEnd, Bracket, ViewOption };
    enum class TWithKind { Hint, ViewOption, Other };

    // Shared token rules of the converters.
    void WriteHeaderStart();
    void WriteConverterBlank(TCvtType CvtFrom, TCvtType CvtTo, TConvertState& State, bool AskPastAs);
    void WriteCommonToken(TCvtType CvtFrom, TCvtType CvtTo, TConvertState& State, int& Depth);
    QString MapQuotedToken(TCvtType CvtFrom, TCvtType CvtTo, const TConvertState& State, int Depth);
    void WriteQualifierDot(TCvtType CvtFrom, TCvtType CvtTo, TConvertState& State);
    void WriteClauseWord(TCvtType CvtFrom, TConvertState& State);

    // Views and queries.
    TQueryEnd ConvertQuery(TCvtType CvtFrom, TCvtType CvtTo, QString& ViewOption);
    bool ConvertViewText(TCvtType CvtFrom, TCvtType CvtTo, bool QueryOnly);
    bool ConvertViewWord(TCvtType CvtFrom, TCvtType CvtTo, TConvertState& State, bool QueryOnly);
    TWithKind ReadWithClause(TCvtType CvtTo, QString& Text);
    bool ConvertQueryWord(TCvtType CvtFrom, TCvtType CvtTo, TConvertState& State, int& Depth, TQueryEnd& End,
                          QString& ViewOption);
    QString ReadViewOption();
    void WriteViewOption(const QString& Option, bool QueryOnly);
    bool SkipOptions(TCvtType CvtFrom, QString& Options, int Mode, TCvtType CvtTo);
    void SkipTopClause();

    // Routines.
    bool ConvertRoutineOf(TCvtType CvtFrom, TCvtType CvtTo, TRoutineKind Kind);
    void ConvertRoutineToken(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State);
    bool ConvertRoutineWord(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State);
    bool ConvertHeaderWord(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State);
    void ConvertRoutineVariable(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State);
    void ConvertRoutineBracket(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State);
    void AfterRoutineParams(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State);
    void ConvertBodyStart(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State);
    bool RemoveCharacteristic(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State);
    void ConvertReturns(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State);
    bool StartBodyWithoutBegin(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State);
    void ConvertReplicationFor();
    void StartRoutineBody(TCvtType CvtFrom, TCvtType CvtTo, TRoutineState& State);
    bool ConvertRoutineParams(TCvtType CvtFrom, TCvtType CvtTo, bool AsProc);
    void WriteRoutineParams(const TFuncParams& Params, TCvtType CvtFrom, TCvtType CvtTo, bool AsProc);
    void FinishRoutineParams(const QString& EndWord, bool BreakBefore, TCvtType CvtFrom, TCvtType CvtTo);
    void CopyReturnsTable();
    bool ConvertNestedCreate(TCvtType CvtFrom, TCvtType CvtTo);

    // Control-flow blocks and declarations inside a routine body.
    void ConvertBlock(TCvtType CvtFrom, TCvtType CvtTo);
    bool ConvertBlockWord(TCvtType CvtFrom, TCvtType CvtTo, TConvertState& State, bool& Ended);
    void ConvertThen(TCvtType CvtTo);
    void ConvertElse(TCvtType CvtFrom, TCvtType CvtTo);
    void WriteBeginLine();
    bool EndBlock(TCvtType CvtFrom, TCvtType CvtTo);
    void FinishEndWord(QLatin1StringView Word, TCvtType CvtFrom, TCvtType CvtTo);
    bool ConvertDeclare(TCvtType CvtFrom, TCvtType CvtTo);
    bool ConvertDeclaredStatement(TCvtType CvtFrom, TCvtType CvtTo);
    QString MapDeclaredType(TCvtType CvtFrom, TCvtType CvtTo) const;
    bool SkipToWord(QString Words);
};
