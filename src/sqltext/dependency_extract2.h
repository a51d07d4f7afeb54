#pragma once

#include "sqltext/dependency_extract_base.h"
#include "sqltext/name_blocks.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <bit>
#include <cstdint>
#include <vector>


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

    using THandler = void (TDependencyExtract2::*)(QStringView buffer, QString& currentToken,
                                                   TProcessedMode& Processed);

    explicit TDependencyExtract2(TCvtType CvtFrom);
    ~TDependencyExtract2() override;

    bool LoadReservedWords() override;
    bool ProcessObject(bool QuoteIdentifier, const QString& Script) override;

    // The handler bound to word, nullptr when none is.
    THandler WordTest(const QString& word);
    // The handler of that name on this class, nullptr when it has none.
    static THandler HandlerNamed(QStringView Name);

    void ReadToken(QString& Token) { ReadTokenInLine(Token); }
    // Read at every token: in line in the token routine, which the loops
    // that read most tokens hold in line themselves.
    [[gnu::always_inline]] void ReadTokenInLine(QString& Token)
    {
        // Tests in the order of how often each class comes, which costs
        // less than a jump through a table.
        const TTokenClass tokenClass = ReadSignificantToken<true>(Token, true);
        if (tokenClass == TTokenClass::tcWord) {
            // A word is the comma exactly when the tokenizer read one.
            FCurTokenState = FToken == u',' ? TTokenState::tsRealComma : TTokenState::tsIdentifier;
        } else if (tokenClass == TTokenClass::tcLiteral || tokenClass == TTokenClass::tcOperator) {
            FCurTokenState = TTokenState::tsIgnoreToken;
        } else if (tokenClass == TTokenClass::tcQuoted) {
            FCurTokenState = TTokenState::tsIdentifier;
        } else if (tokenClass == TTokenClass::tcVariable) {
            FCurTokenState = TTokenState::tsUserVar;
        }
        // The end of the text keeps the state of the token before it.
    }
    void ProcessNextToken(QStringView buffer, TProcessedMode& Processed, bool NoDispatch, QString& currentToken);
    // In line where it is asked: about one call in five finds no name to
    // read, which then costs no call.
    [[gnu::always_inline]] void ReadReferenceName(TProcessedMode& Processed, QString& currentToken, TNameKind Kind)
    {
        FTargetName = false;
        if (currentToken.isEmpty() || IsCharToken(currentToken, u'\0') || IsCharToken(currentToken, u',')) {
            return;
        }
        ReadNameFromToken(Processed, currentToken, Kind);
    }

    void AddColumn(const QString& Name);
    void AddTable(const QString& Name);
    void AddFunction(const QString& Name);
    void AddDataType(const QString& Name);
    void AddIndex(const QString& Name);
    void AddOther(const QString& Name);
    static bool IsHierarchyMethod(QStringView Name);

    // A name as read: its text, and the token string holding exactly that
    // text when there is one, for a list to keep without a copy.
    struct TNameRef {
        QStringView Text;
        const QString* Whole = nullptr;
        // Known to hold no quote: the lists take it as it stands.
        bool QuoteFree = false;
    };

    // Keyword handlers, bound by name in the keyword table.
    void OpenBracket(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void TriggerActionMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void TriggerOnNameMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void CreateAlterMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void FromMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void AsMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void BeginMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void CaseMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void CastFunction(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void CheckMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void CollateMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void CommaMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ConstraintMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ContainsTableFunction(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ContentMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ConvertFunction(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void CreateFunctionMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void CursorMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void DeclareFunction(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void DefaultMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void DeleteMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ExecMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ExternalMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void FetchMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ForMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void FullTextMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void GeneratedMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void GotoMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void GroupMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void HavingMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void HistoryTableMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void IfMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void IndexMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void InsertMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void IntoMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void IsMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void MaskedMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void MatchedMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void MergeMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void NameMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void NextMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void OnMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void OpenDataSourceMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void OpenJSONMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void OpenQueryMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void OpenXMLMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void OptionMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void OrderMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void OutputMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void OverMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void PivotMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void PrimaryKey(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ProcedureMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ReferencesMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ReturnsMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void SelectMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void SequenceMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void SetMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void SynonymMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void TableMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void TiesMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void TopMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void TransMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void TriggerMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void UDTMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void UnionMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void UpdateMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ValueMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void CallMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ValuesMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ViewMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void WhereMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void WithMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void BlankMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void IgnoreToken(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void SystemFunction(QStringView buffer, QString& currentToken, TProcessedMode& Processed);

protected:
    void ResetRunState() override;
    void TokenLoop() override;

private:
    // Helpers that handlers run; no keyword is bound to them.
    void FunctionArgsMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void SubItemMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void FromToFunction(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void TableSourceMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ParamsMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ColumnDefinitionMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ColumnTypeMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void ComputedColumnMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void DataTypeDetailMode(QStringView buffer, QString& currentToken, TProcessedMode& Processed);

    // The loop patterns the handlers share.
    // Word is a lower-case word written in the source, pushed without a copy.
    template <qsizetype N>
    void ClauseLoop(const char16_t (&Word)[N], TNameKind Kind, QStringView buffer, QString& currentToken,
                    TProcessedMode& Processed, bool OneElement = false)
    {
        const TConstruct construct(*this, Word);
        ClauseLoopBody(Kind, buffer, currentToken, Processed, OneElement);
    }
    void ClauseLoopBody(TNameKind Kind, QStringView buffer, QString& currentToken, TProcessedMode& Processed,
                        bool OneElement = false);
    // Reads a definition: the own name first, then every statement to the
    // end of the text. AfterName runs once the own name was read.
    template <class TAfterName>
    void DefinitionLoop(const QString& Word, QStringView buffer, QString& currentToken,
                        TProcessedMode& Processed, TAfterName AfterName);
    // INSERT, UPDATE, MERGE: the first name is the target table, the later
    // ones columns.
    // Word is a lower-case word kept without a copy (LiteralWord).
    void DataChangeLoop(const QString& Word, bool NoTarget, QStringView buffer, QString& currentToken,
                        TProcessedMode& Processed);
    // Reads tokens until one of the stops; pmIgnore is reset on the way.
    void SkipUntilBreak(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    void SkipTypeArguments(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    // Beyond this many open constructs every token ends the open loops, so
    // that deeply nested text unwinds instead of exhausting the stack.
    static constexpr int MaxOpenConstructs = 1500;
    // The count alone does not bound the stack: a frame's size depends on
    // the build (unoptimised, sanitized and in-line frames differ many
    // times). Once the handlers of a walk hold more than this much stack,
    // every token ends the open loops as well, well inside the smallest
    // thread stack the program reads on.
    static constexpr std::uintptr_t MaxWalkStack = 1024 * 1024;
    // The lowest frame address the walk's handlers may reach; 0 outside a
    // walk.
    std::uintptr_t FStackFloor = 0;
    bool BeyondStackFloor() const
    {
        return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < FStackFloor;
    }
    // The token routine's body, in line in the loops that read most tokens.
    [[gnu::always_inline]] void NextToken(QStringView buffer, TProcessedMode& Processed, bool NoDispatch,
                                          QString& currentToken);
    // Info is known, of no keyword and no built-in type: a token that no
    // handler takes.
    static bool IsPlainWord(const TWordInfo& Info)
    {
        constexpr quint32 mask = std::bit_cast<quint32>(TWordInfo{true, wfSystemType, 0}) |
                                 std::bit_cast<quint32>(TWordInfo{false, 0, -1 - 0x7FFF});
        constexpr quint32 plain = std::bit_cast<quint32>(TWordInfo{true, 0, -1 - 0x7FFF});
        return (std::bit_cast<quint32>(Info) & mask) == plain;
    }
    // The dispatch of a token that is a built-in type or whose handler is
    // not known for the walk; false when the token routine is to return at
    // once.
    [[gnu::noinline]] bool DispatchOther(QStringView buffer, QString& currentToken, TProcessedMode& Processed);
    // ReadReferenceName once currentToken may start a name.
    void ReadNameFromToken(TProcessedMode& Processed, QString& currentToken, TNameKind Kind);
    // In line in ReadNameFromToken, its one caller, which records nearly
    // every name through it.
    [[gnu::always_inline]] void RecordName(const TNameRef& Name, TNameKind Kind, QString& currentToken,
                                           TProcessedMode& Processed);
    // In line in RecordName: nearly every name recorded is a column's.
    [[gnu::always_inline]] void AddColumnName(const TNameRef& Name);
    void AddTableName(const TNameRef& Name);
    void AddFunctionName(const TNameRef& Name);
    void AddDataTypeName(const TNameRef& Name);
    void AddIndexName(const TNameRef& Name);
    void AddOtherName(const TNameRef& Name);
    bool LastWasRealComma(const QString& currentToken) const;
    // The token just read holds no quote: a plain word (whose characters
    // are name characters) or punctuation other than a quote.
    bool LastTokenQuoteFree() const
    {
        return FToken == SqlToken::tkIdentifier ||
               (TSQLTokenizer::IsOneCharToken(FToken) && !NameQuotes::IsQuote(FToken));
    }
    // The token just read is quoted and holds no quote inside its quotes,
    // and no character beyond ASCII: a quoted token's look-up answers
    // (Known) only then. Whether the quotes at its ends are a pair is not
    // told.
    bool LastTokenInsideQuoteFree() const
    {
        return FToken == SqlToken::tkQuotedIdentifier && LastWordInfo().Known;
    }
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
    // After the call of a rowset function (OPENJSON, OPENXML, a table-valued
    // function or method): its WITH schema, its alias and the alias's
    // column list are passed over.
    void SkipRowsetAlias();
    // After USING in a FROM list: a join's column list in brackets is
    // passed over (true); else nothing is read.
    bool SkipJoinColumns();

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
        // In line: every construct a handler opens ends here, and the top
        // entry is nearly always its own, which takes no search.
        [[gnu::always_inline]] ~TConstruct() { FOwner.PopOffKept(FWord); }
        TConstruct(const TConstruct&) = delete;
        TConstruct& operator=(const TConstruct&) = delete;

    private:
        TDependencyExtract2& FOwner;
        // The word as the stack keeps it.
        QString FWord;
    };

    TTokenState FCurTokenState = TTokenState::tsIgnoreToken;
    bool FActiveSysFunc = false;
    // The built-in function's word SystemFunction read, held only while
    // FActiveSysFunc is set (SystemFunction empties it as it ends).
    QString FSysFuncName;
    bool FFromName = false;
    // The next word is the target table of a data change: a built-in
    // function's name there is the table's (INSERT INTO log (...)).
    bool FTargetName = false;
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
    // Name without its quotes, as the reference lists keep names.
    static QString UnquotedText(const QString& Name);
    TBoundHandlers<THandler> FBound;
    // The handlers of the shared keyword table, by entry, and that table.
    const std::vector<THandler>* FSharedHandlers = nullptr;
    const void* FSharedTable = nullptr;
    // While a text is walked: the handler of each entry of the keyword
    // table when it is the shared one (else nullptr, and each look-up
    // resolves), fixed for the whole walk.
    const THandler* FRunHandlers = nullptr;

    // Beside each reference list while a text is walked: the text of
    // every entry, in list order, so that a name being recorded is looked
    // up without making a string of it first. Every change a walk makes to
    // the lists goes through RecordUnique and RemoveTable.
    struct TListIndex {
        QVarLengthArray<QStringView, 32> Entries;
    };
    bool FWalking = false;
    TListIndex FTableIndex;
    TListIndex FColumnIndex;
    TListIndex FFunctionIndex;
    TListIndex FDataTypeIndex;
    TListIndex FIndexIndex;
    TListIndex FOtherIndex;
    // The characters of the names a walk records that are no token string
    // as they stand (joined or unquoted), many to a block: each name is a
    // string over its place in the block, which lives while any of them
    // does, so that a name takes no allocation of its own.
    TNameBlocks FNameBlocks;
    static constexpr int FirstListCapacity = 16;
    // In line in the routine of each list, as a call cost as much as the
    // search of a short list.
    template <class TName>
    [[gnu::always_inline]] void RecordUnique(TStringList& List, TListIndex& Index, const TName& Name);
    // Two texts equal as SameSizedText compares them, in line in the search
    // of a list: nearly every entry differs from the name in length or in
    // its first character, which tells them apart without a call (two ASCII
    // characters are one ignoring case only as the cases of a letter).
    static bool SameEntryText(QStringView A, QStringView B)
    {
        if (A.size() != B.size()) {
            return false;
        }
        if (!A.isEmpty()) {
            const char16_t a = A.front().unicode();
            const char16_t b = B.front().unicode();
            if (a != b && (a | b) < 0x80 && (a | 0x20) != (b | 0x20)) {
                return false;
            }
        }
        return SameSizedText(A, B);
    }
    // Deletes entry Index of the tables, keeping its list index in step.
    void RemoveTable(int Index);
};

inline void TDependencyExtract2::NextToken(QStringView buffer, TProcessedMode& Processed, bool NoDispatch,
                                           QString& currentToken)
{
    FFoundSysType = false;
    ReadTokenInLine(currentToken);
    if (AtEOF || IsEndToken(currentToken)) {
        Processed = TProcessedMode::pmEnd;
    } else if (!currentToken.isEmpty() && !NoDispatch) {
        if (FActiveSysFunc) {
            if (!IsCharToken(currentToken, u'(')) {
                return;
            }
            FActiveSysFunc = false;
            // The name is only set while FActiveSysFunc is: the test of the
            // one flag serves at every other token.
            FSysFuncName.clear();
        }
        if (MoreOpenThan(MaxOpenConstructs) || BeyondStackFloor()) {
            Processed = TProcessedMode::pmEnd;
            return;
        }
        const TWordInfo& info = LastWordInfo();
        if (IsPlainWord(info)) {
            // No keyword and no built-in type, as nearly every name is:
            // nothing to dispatch, told by one test of its four bytes.
        } else if (FPrevTokenValue == u'.') {
            // A word after a dot is a part of a name (dbo.Queue), never the
            // keyword it spells.
        } else if (FRunHandlers != nullptr && info.Known && (info.Flags & wfSystemType) == 0) {
            // The usual token: no built-in type, and its handler, if any,
            // known for the whole walk.
            if (info.Keyword >= 0) {
                if (const THandler handler = FRunHandlers[info.Keyword]) {
                    (this->*handler)(buffer, currentToken, Processed);
                }
            }
        } else if (!DispatchOther(buffer, currentToken, Processed)) {
            return;
        }
    }
    FFromName = false;
}
