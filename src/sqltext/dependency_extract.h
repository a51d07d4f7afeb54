#pragma once

#include "core/text_routines.h"
#include "sqltext/dependency_extract_base.h"
#include "sqltext/name_blocks.h"
#include "sqltext/sql_tokenizer.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// SameWord for a token of the word's size.
template <size_t N>
bool SameSizedWord(QStringView Token, const char16_t (&Word)[N])
{
    for (size_t i = 0; i + 1 < N; ++i) {
        const char16_t c = Token[qsizetype(i)].unicode();
        if (c >= 0x80) {
            return SameText(Token, QStringView(Word, qsizetype(N - 1)));
        }
        if ((c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c) != Word[i]) {
            return false;
        }
    }
    return true;
}

// Token is Word (an ASCII word in lower case) ignoring case, as SameText
// tells. The readers ask this at nearly every token: a token of another
// length is told apart in line, where it is asked, and an ASCII one
// without a call.
template <size_t N>
[[gnu::always_inline]] inline bool SameWord(QStringView Token, const char16_t (&Word)[N])
{
    return Token.size() == qsizetype(N - 1) && SameSizedWord(Token, Word);
}

// The older dependency reader, used for SQL Server and MySQL text when the
// load options ask for it, and the base of the Oracle reader.
//
// End tokens (END, GO, ";", ")") are pushed on the nesting stack and
// reported through EndFlagged; every statement end empties the stack.
// Handlers assemble dotted names themselves and decide by the parse mode of
// the innermost construct. Only tables, functions, data types and indexes
// are recorded.
class TDependencyExtract : public TBaseDependencyExtract {
    Q_GADGET

public:
    // What the caller of the token routine or of a handler does next.
    enum class TProcessedMode {
        pmCheck,    // the token may be part of a name
        pmFunction, // a call or an expression in brackets was read: drop the name
        pmContinue, // the token was dealt with
        pmBreak,    // a declaration reader records and stops
        pmTable     // a table or type definition was read
    };

    using THandler = void (TDependencyExtract::*)(const QString& buffer, QString& currentToken,
                                                  TProcessedMode& Processed);

    explicit TDependencyExtract(TCvtType CvtFrom);
    ~TDependencyExtract() override;

    bool LoadReservedWords() override;
    bool ProcessObject(bool QuoteIdentifier, const QString& Script) override;

    // The handler bound to word, nullptr when none is.
    THandler WordTest(const QString& word);
    // The handler of Token, the token just read, from the look-up made as
    // it was read. Asked at nearly every token: while the keyword table is
    // the class's own, it is one index into the class's handlers.
    THandler LastTokenHandler(const QString& Token)
    {
        // A token known to be no keyword, as nearly every name and
        // punctuation is, is answered first, by one test of the four
        // bytes of its information.
        const TWordInfo& info = LastWordInfo();
        constexpr quint32 knownNonKeyword =
            std::bit_cast<quint32>(TWordInfo{true, 0, 0}) | std::bit_cast<quint32>(TWordInfo{false, 0, -1 - 0x7FFF});
        if ((std::bit_cast<quint32>(info) & knownNonKeyword) == knownNonKeyword) {
            return nullptr;
        }
        // A word after a dot is part of a name (dbo.Value, hr.type), not
        // the keyword it spells.
        if (FPrevTokenValue == u'.') {
            return nullptr;
        }
        if (info.Keyword < 0) {
            return info.Known ? nullptr : FindTokenHandler(Token);
        }
        return info.Known && FRunHandlers != nullptr ? FRunHandlers[info.Keyword] : FindTokenHandler(Token);
    }
    // The handler of that name on the running object's class; a subclass
    // answers for its own handlers first.
    virtual THandler HandlerNamed(QStringView Name) const;

    void ReadToken(QString& Token);
    // Reads the next token and runs its handler (none with NoDispatch).
    // One routine for most handlers, so that its code stays at hand.
    void ProcessNextToken(const QString& buffer, TProcessedMode& Processed, bool NoDispatch, QString& currentToken);
    // The same in line, for the few loops that read most tokens (queries,
    // FROM lists, call arguments, PL/SQL blocks): there a token costs no
    // call of its own.
    [[gnu::always_inline]] void ProcessNextTokenInLine(const QString& buffer, TProcessedMode& Processed,
                                                       QString& currentToken, bool NoDispatch = false)
    {
        ReadSignificantToken(currentToken, false);
        FLastToken.Take(currentToken);
        if (AtDepthLimit() || AtEOF || IsEndToken(currentToken)) {
            EndRead(currentToken);
            return;
        }
        if (NoDispatch || currentToken.isEmpty()) {
            return;
        }
        if (const THandler handler = LastTokenHandler(currentToken)) {
            RunHandler(handler, buffer, currentToken, Processed);
        }
    }

    // Each records a name as written without its quotes (a closing quote
    // doubled inside quotes stays as one); the lists keep copies, so Name
    // may be a string over a name buffer.
    void AddTable(QStringView Name);
    void AddFunction(QStringView Name);
    void AddDataType(QStringView Name);
    void AddIndex(QStringView Name);
    void AddColumn(QStringView Name);

    // An end token or the end of the text was just read.
    bool EndFlagged = false;
    // The last token read was a variable.
    bool userVariable() const { return FToken == SqlToken::tkVariable; }
    // The AS or IS of a routine header was seen.
    bool asFound = false;
    // The common table expression being read, in lower case.
    QString WithTable;

    // Keyword handlers, bound by name in the keyword table. Those whose
    // loops read most tokens (FROM lists, calls, queries, PL/SQL blocks)
    // are flattened: the reading of a token is taken into their loops
    // whole instead of a call per token.
    void AsMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void BeginMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CaseMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CastFunction(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CommaMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ConvertFunction(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CreateAlterMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CreateFunctionMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void CursorMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void DeclareFunction(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void DeleteMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void DropMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ExecMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void FetchMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ForMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ForceSeekMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    [[gnu::flatten]] void FromMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    [[gnu::flatten]] void FunctionMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void GroupMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void HistoryTable(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void IgnoreToken(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void IndexMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void InsertMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void MatchMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void MergeMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void NextValue(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void OnMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void OpenQueryMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void OptionMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void OrderMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ProcedureMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void RowValue(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void SecurityMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    [[gnu::flatten]] void SelectMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void SetMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void StartValue(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void SystemFunction(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void TableMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void TopMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void TriggerMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void TruncateMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void UDTMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void UnderMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void UnionMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void UpdateMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ValueNext(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ViewMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void WhereMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void WithMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);

protected:
    void ResetRunState() override;
    void TokenLoop() override;

    // For a subclass that fills the table itself once it is constructed.
    TDependencyExtract(TCvtType CvtFrom, bool LoadWords);
    // This class's keyword table, made once, which a subclass extends.
    static const TKeywordTable& OwnKeywordTable();

    // The characters of the name buffers of the running handlers, a slot
    // each, taken and given back in the order of the calls. Handlers nest
    // as deep as the text does, so the slots are kept here rather than in
    // each handler's frame: a deeply nested text takes no more stack than
    // it did with a string per buffer.
    class TNameSlots {
    public:
        static constexpr qsizetype SlotChars = 64;
        char16_t* Take() { return FUsed < FirstSlots ? FFirst + SlotChars * FUsed++ : TakeMore(); }
        void GiveBack() { --FUsed; }

    private:
        char16_t* TakeMore();
        static constexpr qsizetype FirstSlots = 16;
        char16_t FFirst[FirstSlots * SlotChars];
        // The slots beyond the first ones, one allocation each.
        std::vector<std::unique_ptr<char16_t[]>> FMore;
        qsizetype FUsed = 0;
    };

    // A dotted name put together token by token: "." allows the next part,
    // and a part is taken only while allowed (so an alias is left out).
    // The characters go to a slot of the reader, as a name is short, so
    // that putting names together allocates nothing: Text() gives them as
    // a string over the slot, to be read while the buffer lives and never
    // kept (the Add routines keep a copy).
    class TNameBuffer {
    public:
        explicit TNameBuffer(TNameSlots& Slots)
            : FSlots(Slots), FText(QString::DataPointer::fromRawData(Slots.Take(), 0))
        {
        }
        ~TNameBuffer() { FSlots.GiveBack(); }
        TNameBuffer(const TNameBuffer&) = delete;
        TNameBuffer& operator=(const TNameBuffer&) = delete;

        bool Append = true;
        // Asked at nearly every token, so kept in line.
        [[gnu::always_inline]] void Take(const QString& Token)
        {
            const auto* chars = reinterpret_cast<const char16_t*>(Token.constData());
            if (Token.size() == 1) {
                switch (chars[0]) {
                case u';':
                case u'(':
                case u')':
                    // An end token or bracket a nested handler left behind
                    // is no name part.
                    return;
                case u'.':
                    Put(chars, 1);
                    Append = true;
                    return;
                default:
                    break;
                }
            }
            if (Append) {
                Put(chars, Token.size());
                Append = !Token.isEmpty() && chars[Token.size() - 1] == u'.';
            }
        }
        void Clear()
        {
            if (FText.data_ptr().d == nullptr) {
                FText.data_ptr().size = 0;
                FRoom = TNameSlots::SlotChars;
            } else {
                FText.resize(0);
            }
            Append = true;
        }
        // A string over the characters whose length follows them, so that
        // reading the name as a string costs nothing.
        const QString& Text() const { return FText; }
        QStringView View() const { return FText; }
        bool IsEmpty() const { return FText.isEmpty(); }
        bool EndsWithDot() const { return !FText.isEmpty() && FText.back() == u'.'; }

    private:
        void Put(const char16_t* Chars, qsizetype Count)
        {
            if (Count <= FRoom) {
                auto& text = FText.data_ptr();
                CopyShort(text.ptr + text.size, Chars, Count);
                text.size += Count;
                FRoom -= Count;
            } else {
                PutBeyondSlot(Chars, Count);
            }
        }
        // A name longer than a slot: its characters move to a string of
        // their own.
        void PutBeyondSlot(const char16_t* Chars, qsizetype Count);

        TNameSlots& FSlots;
        QString FText;
        // The characters the slot has left, -1 once the characters have a
        // string of their own: one test tells whether a part fits.
        qsizetype FRoom = TNameSlots::SlotChars;
    };

    // A handler's token and mode, kept in its own frame while its loop
    // reads: there the loop reaches them directly, where behind the
    // caller's references, which every call in the loop may change, they
    // would be loaded again at each token. The caller has them back as the
    // handler ends, also by an exception. It pays in a loop that holds many
    // values at once (a query's); in a smaller one the exchange costs more
    // than the loads it saves.
    class THandlerToken {
    public:
        THandlerToken(QString& Token, TProcessedMode& Processed)
            : Processed(Processed), FCallerToken(Token), FCallerProcessed(Processed)
        {
            Text.swap(Token);
        }
        ~THandlerToken()
        {
            FCallerToken.swap(Text);
            FCallerProcessed = Processed;
        }
        THandlerToken(const THandlerToken&) = delete;
        THandlerToken& operator=(const THandlerToken&) = delete;

        QString Text;
        TProcessedMode Processed;

    private:
        QString& FCallerToken;
        TProcessedMode& FCallerProcessed;
    };

    // The last token the token routine read, as it took it (before a
    // handler changed it). Taken at every token: a text over constant or
    // kept characters, as nearly every token's is, is pointed at, as those
    // stay; the handlers compare it only with short words, so of any other
    // text a short one's characters are copied. Neither costs an
    // allocation or a reference count.
    class TLastToken {
    public:
        [[gnu::always_inline]] void Take(const QString& Token)
        {
            const QString::DataPointer& text = Token.data_ptr();
            if (text.d == nullptr) {
                FChars = text.ptr;
                FSize = text.size;
            } else {
                Take(QStringView(Token));
            }
        }
        void Take(QStringView Token)
        {
            FSize = Token.size();
            if (FSize <= MaxChars) {
                CopyShort(FOwn, Token.utf16(), FSize);
            }
            FChars = FOwn;
        }
        template <size_t N>
        bool Is(const char16_t (&Word)[N]) const
        {
            static_assert(N - 1 <= MaxChars, "the words compared are short");
            return FSize == qsizetype(N - 1) && SameWord(QStringView(FChars, FSize), Word);
        }
        bool IsChar(char16_t C) const { return FSize == 1 && FChars[0] == C; }

    private:
        // The longest word compared (EXCEPTION).
        static constexpr qsizetype MaxChars = 9;
        char16_t FOwn[MaxChars];
        const char16_t* FChars = FOwn;
        qsizetype FSize = 0;
    };

    // An end token as the nesting stack keeps it (in lower case); kept in
    // line, as every statement and bracket ends with one. An end word is
    // always the same string, so that the stack tells it by its characters'
    // place (IsLastPopKept, PopOffKept).
    [[gnu::always_inline]] static QString EndWord(const QString& Token)
    {
        return EndWordOr(Token, [](const QString& Other) { return Other.toLower(); });
    }
    // EndWord for a caller that compares the word with the stack and with
    // end words ignoring case alone. A handler may read on past the token
    // it was given, which is then no end word: an ASCII one stands as it
    // is, as the comparisons take it alike, without a lower-case copy.
    [[gnu::always_inline]] static QString EndWordToCompare(const QString& Token)
    {
        return EndWordOr(Token, [](const QString& Other) {
            return TAsciiWordIndex::IsAscii(Other) ? Other : Other.toLower();
        });
    }
    // The end word of Token, or Other(Token) for any other token.
    template <class TOther>
    [[gnu::always_inline]] static QString EndWordOr(const QString& Token, TOther Other)
    {
        // The stack keeps words in lower case; these need no copy to be so.
        if (IsCharToken(Token, u';')) {
            return LiteralWord(u";");
        }
        if (IsCharToken(Token, u')')) {
            return LiteralWord(u")");
        }
        if (SameWord(Token, u"end")) {
            return LiteralWord(u"end");
        }
        if (SameWord(Token, u"go")) {
            return LiteralWord(u"go");
        }
        return Other(Token);
    }
    // The end of the text or an end token was read, or the handlers nest
    // too deep (the text ends there): the end goes on the stack. Apart from
    // the token routine, so that its path for other tokens keeps few
    // registers.
    [[gnu::noinline]] void EndRead(const QString& Token);
    [[gnu::noinline]] void RunHandler(THandler Handler, const QString& buffer, QString& currentToken,
                                      TProcessedMode& Processed);
    // The token just read is read again by the next token routine; an end
    // token it pushed is taken back.
    void UnreadToken(const QString& Token);
    // A look at the next token without the token routine: it is read
    // ahead, and PutBack or PutBackAsRead gives it back before anything
    // else is read, to be read again. False (nothing read) where only the
    // token routine reads it as it should: at the end of the text, at "$"
    // (passed over), or while an end token is flagged.
    bool ReadAhead(char16_t& Value, QStringView& Text);
    void PutBack() { FLex->RevertToStart(); }
    // Takes the token read ahead as read: the token values and the last
    // token are left as the token routine leaves them for a token it
    // reads without a handler, which is not an end token.
    void TakeAsRead(char16_t Value, QStringView Text);
    // The same for a token given back, as UnreadToken leaves them.
    void PutBackAsRead(char16_t Value, QStringView Text)
    {
        TakeAsRead(Value, Text);
        PutBack();
    }
    // Whether a handler run now reads as at the end of the text.
    bool AtDepthLimit() const { return FAtDepthLimit; }
    // The text of the token just read, as written (operators included).
    QStringView RawToken() const;
    // The names after INTO of a query of MySQL or PL/SQL, which are
    // variables: read up to FROM or the end of the statement.
    void SkipIntoTargets();
    // seq.NEXTVAL and seq.CURRVAL name a sequence. Asked at nearly every
    // name part: other lengths are passed over in line.
    void NoteSequence(const QString& Name, const QString& Token)
    {
        if (Token.size() == 7) {
            NoteSequenceOf(Name, Token);
        }
    }
    void NoteSequenceOf(const QString& Name, const QString& Token);
    // The token just read is a word (a name or keyword as written).
    bool IsWordToken() const;
    // PL/SQL statements of one word that call nothing (NULL, COMMIT...).
    static bool IsBareStatementWord(const QString& Word);
    // After "(": the rest of Oracle's outer-join marker (+) is read.
    bool IsOuterJoinMarker();
    // After the "(" the token routine just read: the text after it starts
    // a token that is no "+" (a name, number, string, bracket...), told
    // from its first character without reading it. False where a look
    // cannot tell.
    bool NoPlusFollows() const;
    // The same through the token routine alone; Plus: the "+" is read.
    bool IsOuterJoinMarkerInFull(bool Plus);
    // Reads a dotted name without dispatching: the name, and the token
    // after it read again by the next token routine.
    void ReadDottedName(TNameBuffer& Name);
    // After ON NESTED of an Oracle trigger: TABLE, the column and OF.
    void SkipNestedTableColumn();
    // A word such as OR REPLACE or FORCE between CREATE and the kind.
    bool IsCreateOption(const QString& Token) const;

    // The last token the token routine read, as it took it.
    TLastToken FLastToken;
    TNameSlots FNameSlots;

    // Reads up to the next end token, passing over calls and tables.
    void ReadToEnd(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    // Pops the end token just read when it stands on top; a ")" is the
    // caller's own closing bracket, so its end is taken back.
    void PopEndToken(const QString& Token);
    // A handler read a construct (asked at every token of several loops).
    static bool IsResetMode(TProcessedMode Mode)
    {
        return Mode == TProcessedMode::pmFunction || Mode == TProcessedMode::pmContinue ||
               Mode == TProcessedMode::pmTable;
    }
    void PushConstruct(QStringView Word, TCurrentMode Mode);
    // Keeps Word itself when it is in lower case already.
    void PushConstruct(const QString& Word, TCurrentMode Mode);
    // Word is a lower-case ASCII word, as the stack keeps it: it goes on
    // without a copy or a check, and PopConstruct takes it off again
    // without comparing it.
    template <qsizetype N>
    void PushConstruct(const char16_t (&Word)[N], TCurrentMode Mode)
    {
        PushKept(LiteralWord(Word), Mode);
    }
    // Pushes a lower-case ASCII word (one written in the source, or an end
    // word), as the stack keeps it.
    void PushKept(const QString& Word, TCurrentMode Mode)
    {
        FPushedShapes |= ShapeBit(Word.size(), Word.isEmpty() ? u'\0' : Word[0].unicode());
        PopOnKept(Word, Mode, -1);
    }
    // Whether Word (a lower-case ASCII word) is open, as the nesting stack
    // answers it; a word of a shape never pushed since the stack was last
    // empty is answered without looking at the stack.
    using TPoplistMgr::InPopList;
    template <size_t N>
    bool InPopList(const char16_t (&Word)[N], bool Next) const
    {
        static_assert(N > 1, "a word");
        return (FPushedShapes & ShapeBit(qsizetype(N - 1), Word[0])) != 0 &&
               TPoplistMgr::InPopList(Word, Next);
    }
    // The stack was emptied: no word is open.
    void ForgetPushedWords() { FPushedShapes = 0; }
    template <qsizetype N>
    void PopConstruct(const char16_t (&Word)[N])
    {
        PopOffKept(QStringView(Word, N - 1));
    }

private:
    // The characters of the names a walk records.
    TNameBlocks FNameBlocks;
    // Room for the usual number of names of one text, taken at a list's
    // first name rather than grown name by name.
    static constexpr int FirstListCapacity = 16;
    // Appends Name (without quotes) unless List holds it already, ignoring
    // case; a copy is made only for a name that is new to it.
    void Record(TStringList& List, QStringView Name);
    // INSERT, UPDATE, DELETE: the target table; Word is the statement's
    // word in lower case.
    void DataChangeTarget(const QString& Word, TCurrentMode Mode, QString& currentToken, TProcessedMode& Processed);
    // In line in its callers: a call nested in a call nests the two, and
    // one frame fewer per level leaves more of the stack for deep text.
    [[gnu::always_inline]] inline void ReadCallArguments(QString& currentToken, TProcessedMode& Processed);
    void ReadTypeName(QString& currentToken, TProcessedMode& Processed, bool StopAtComma);

protected:
    TBoundHandlers<THandler> FBound;
    // The handlers resolved for the class's own keyword table, in its
    // order, and that table (LoadReservedWords sets both).
    void ShareHandlers(const TKeywordTable& Table, const std::vector<THandler>& Handlers);

private:
    THandler FindTokenHandler(const QString& Token);
    const std::vector<THandler>* FClassHandlers = nullptr;
    const void* FClassHandlersTable = nullptr;
    // Those handlers while a text is walked over the class's own table.
    const THandler* FRunHandlers = nullptr;
    // A bit per shape (length and first character) of the words pushed
    // since the stack was last empty. ASCII letters count as lower case, as
    // the stack keeps them; a word with other characters sets every bit.
    static constexpr quint64 ShapeBit(qsizetype Size, char16_t First)
    {
        return quint64(1) << ((quint64(Size) * 7 + (First | 0x20)) & 63);
    }
    // The same for any word.
    void NotePushed(QStringView Word)
    {
        // Every character is ASCII when no bit above ASCII is set in any.
        char16_t bits = 0;
        for (const QChar c : Word) {
            bits |= c.unicode();
        }
        FPushedShapes |= bits >= 0x80 ? ~quint64(0) : ShapeBit(Word.size(), Word.isEmpty() ? u'\0' : Word[0].unicode());
    }
    quint64 FPushedShapes = 0;
    // Handlers run inside one another (each construct read runs its own).
    // At the limit the text is taken to end, so that absurdly nested text
    // ends with what was read up to there instead of exhausting the stack.
    // A walk starts at depth 0.
    static constexpr int MaxHandlerDepth = 1500;
    int FHandlerDepth = 0;
    // The depth alone does not bound the stack: a frame's size depends on
    // the build (unoptimised and sanitized frames are many times larger).
    // A walk also ends when its handlers hold more than this much stack,
    // well inside the smallest thread stack the program reads on.
    static constexpr std::uintptr_t MaxHandlerStack = 1024 * 1024;
    std::uintptr_t FStackStart = 0;
    bool FStackExhausted = false;
    // Either limit is reached: kept as one flag, as the token routine asks
    // it at every token, and set again as each handler starts and ends.
    bool FAtDepthLimit = false;
    // A security policy was read in this text: only then can a query stand
    // in one, which every query would otherwise look for on the stack.
    bool FSecurityRead = false;
};
