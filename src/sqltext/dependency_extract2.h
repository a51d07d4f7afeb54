#pragma once

#include "sqltext/dependency_extract_base.h"

#include <QString>
#include <QStringView>


// The dependency reader for SQL Server and MySQL text.
//
// Literals and variables reach the handlers as empty tokens and operators as
// a comma that separates names, so a handler sees only words and
// punctuation. A name is read by ReadReferenceName, which dispatches the
// tokens after it: a keyword after a name starts its handler with the name
// as buffer ("(" after a name becomes a function call, a clause keyword
// ends a table list). A name is recorded when its reader ends, so a name
// whose reading enclosed a nested clause comes after that clause's names.
class TDependencyExtract2 : public TBaseDependencyExtract {
    Q_GADGET

public:
    // What the caller of the token routine or of a handler does next.
    enum class TProcessedMode {
        pmCheck,  // the token is not used up; it may start a name
        pmIgnore, // dealt with; reset to pmCheck and read on
        pmEnd,    // an end token or the end of the text: end the loop
        pmBreak   // end the loop and reset to pmCheck
    };
    // The class of the last token read.
    enum class TTokenState {
        tsIgnoreToken, // a literal, a system variable, or an operator made a separator
        tsUserVar,     // a variable
        tsIdentifier,  // a word, quoted identifier or punctuation
        tsRealComma    // a comma written in the text
    };
    // What ReadReferenceName records a name as.
    enum TNameKind { nkColumn, nkTable, nkFunction, nkDataType, nkIndex, nkOther, nkOwnName };

    using THandler = void (TDependencyExtract2::*)(const QString& buffer, QString& currentToken,
                                                   TProcessedMode& Processed);

    explicit TDependencyExtract2(TCvtType CvtFrom);
    ~TDependencyExtract2() override;

    bool LoadReservedWords() override;
    bool ProcessObject(bool QuoteIdentifier, const QString& Script) override;

    // The handler bound to word, nullptr when none is.
    THandler WordTest(const QString& word);
    // The handler of that name on this class, nullptr when it has none.
    static THandler HandlerNamed(QStringView Name);

    // Read at every token, so kept in line.
    void ReadToken(QString& Token)
    {
        switch (ReadSignificantToken(Token, true)) {
        case TTokenClass::tcEnd:
            break;
        case TTokenClass::tcLiteral:
        case TTokenClass::tcOperator:
            FCurTokenState = TTokenState::tsIgnoreToken;
            break;
        case TTokenClass::tcVariable:
            FCurTokenState = TTokenState::tsUserVar;
            break;
        case TTokenClass::tcQuoted:
            FCurTokenState = TTokenState::tsIdentifier;
            break;
        case TTokenClass::tcWord:
            FCurTokenState = IsCharToken(Token, u',') ? TTokenState::tsRealComma : TTokenState::tsIdentifier;
            break;
        }
    }
    void ProcessNextToken(const QString& buffer, TProcessedMode& Processed, bool NoDispatch, QString& currentToken);
    void ReadReferenceName(TProcessedMode& Processed, QString& currentToken, TNameKind Kind);

    void AddColumn(const QString& Name);
    void AddTable(const QString& Name);
    void AddFunction(const QString& Name);
    void AddDataType(const QString& Name);
    void AddIndex(const QString& Name);
    void AddOther(const QString& Name);
    static bool IsHierarchyMethod(const QString& Name);

    // Keyword handlers, bound by name in the keyword table.
    void OpenBracket(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void TriggerActionMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void TriggerOnNameMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CreateAlterMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void FromMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void AsMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void BeginMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CaseMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CastFunction(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CheckMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CollateMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CommaMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ConstraintMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ContainsTableFunction(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ContentMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ConvertFunction(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CreateFunctionMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CursorMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void DeclareFunction(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void DefaultMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void DeleteMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ExecMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ExternalMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void FetchMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ForMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void FullTextMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void GeneratedMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void GotoMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void GroupMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void HavingMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void HistoryTableMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void IfMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void IndexMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void InsertMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void IntoMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void IsMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void MaskedMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void MatchedMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void MergeMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void NameMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void NextMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void OnMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void OpenDataSourceMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void OpenJSONMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void OpenQueryMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void OpenXMLMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void OptionMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void OrderMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void OutputMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void OverMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void PivotMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void PrimaryKey(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ProcedureMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ReferencesMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ReturnsMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void SelectMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void SequenceMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void SetMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void SynonymMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void TableMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void TiesMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void TopMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void TransMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void TriggerMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void UDTMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void UnionMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void UpdateMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ValueMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CallMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ValuesMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ViewMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void WhereMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void WithMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void BlankMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void IgnoreToken(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void SystemFunction(const QString& buffer, QString& currentToken, TProcessedMode& Processed);

protected:
    void ResetRunState() override;
    void TokenLoop() override;

private:
    // Helpers that handlers run; no keyword is bound to them.
    void FunctionArgsMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void SubItemMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void FromToFunction(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void TableSourceMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ParamsMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ColumnDefinitionMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ColumnTypeMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ComputedColumnMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void DataTypeDetailMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);

    // The loop patterns the handlers share.
    // Word is a lower-case word written in the source, pushed without a copy.
    template <qsizetype N>
    void ClauseLoop(const char16_t (&Word)[N], TNameKind Kind, const QString& buffer, QString& currentToken,
                    TProcessedMode& Processed, bool OneElement = false)
    {
        const TConstruct construct(*this, Word);
        ClauseLoopBody(Kind, buffer, currentToken, Processed, OneElement);
    }
    void ClauseLoopBody(TNameKind Kind, const QString& buffer, QString& currentToken, TProcessedMode& Processed,
                        bool OneElement = false);
    // Reads a definition: the own name first, then every statement to the
    // end of the text. AfterName runs once the own name was read.
    template <class TAfterName>
    void DefinitionLoop(const QString& Word, const QString& buffer, QString& currentToken,
                        TProcessedMode& Processed, TAfterName AfterName);
    // INSERT, UPDATE, MERGE: the first name is the target table, the later
    // ones columns.
    void DataChangeLoop(QStringView Word, bool NoTarget, const QString& buffer, QString& currentToken,
                        TProcessedMode& Processed);
    // Reads tokens until one of the stops; pmIgnore is reset on the way.
    void SkipUntilBreak(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void SkipTypeArguments(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void RecordName(const QString& Name, TNameKind Kind, QString& currentToken, TProcessedMode& Processed);
    bool LastWasRealComma(const QString& currentToken) const;
    // The token just read is read again by the next ReadToken.
    void UnreadToken();
    // The text of the token just read, as written (operators included).
    QStringView RawToken() const;
    // The clauses that FOR opens after a table or a query, which name no
    // object: a period of a temporal table, FOR XML, FOR JSON, FOR UPDATE.
    void SkipPeriod();
    void SkipValue();
    void SkipBracketed();
    void SkipQueryOptions();
    void SkipColumnAliases();

    // Pushes a construct word and pops it again when the scope ends.
    class TConstruct {
    public:
        TConstruct(TDependencyExtract2& Owner, QStringView Word, TCurrentMode Mode = TCurrentMode::cmNone);
        TConstruct(TDependencyExtract2& Owner, const QString& Word, TCurrentMode Mode = TCurrentMode::cmNone)
            : FOwner(Owner)
        {
            FOwner.PopOn(Word, Mode, -1);
            FWord = FOwner.FirstPopItem();
        }
        // A lower-case word written in the source, kept without a copy.
        template <qsizetype N>
        TConstruct(TDependencyExtract2& Owner, const char16_t (&Word)[N], TCurrentMode Mode = TCurrentMode::cmNone)
            : FOwner(Owner), FWord(LiteralWord(Word))
        {
            FOwner.PopOnKept(FWord, Mode, -1);
        }
        ~TConstruct();
        TConstruct(const TConstruct&) = delete;
        TConstruct& operator=(const TConstruct&) = delete;

    private:
        TDependencyExtract2& FOwner;
        // The word as the stack keeps it.
        QString FWord;
    };

    TTokenState FCurTokenState = TTokenState::tsIgnoreToken;
    bool FActiveSysFunc = false;
    QString FSysFuncName;
    bool FFromName = false;
    bool FFoundSysType = false;
    // While an UPDATE is read: its target when that is a bare name, whether
    // the name was also read as a table, and the table aliases seen. T-SQL's
    // UPDATE x SET ... FROM dbo.T x names the alias as the target.
    struct TUpdateAliases {
        QString Target;
        bool TargetIsTable = false;
        QStringList Aliases;
    };
    TUpdateAliases* FUpdateAliases = nullptr;
    void NoteTableAlias(const QString& Alias);
    TBoundHandlers<THandler> FBound;
};
