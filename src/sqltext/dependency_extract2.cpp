#include "sqltext/dependency_extract2.h"

#include "core/text_routines.h"
#include "sqltext/sql_tokenizer.h"

#include <algorithm>
#include <memory>
#include <utility>

using TProcessedMode = TDependencyExtract2::TProcessedMode;
using TTokenState = TDependencyExtract2::TTokenState;
using enum TDependencyExtract2::TProcessedMode;

namespace {

using TNameRef = TDependencyExtract2::TNameRef;

// The characters of a name: on the stack while they fit, as nearly every
// name does, else on the heap.
class TNameChars {
public:
    TNameChars() = default;
    TNameChars(const TNameChars&) = delete;
    TNameChars& operator=(const TNameChars&) = delete;

    QStringView View() const { return QStringView(FData, FSize); }
    const char16_t* Data() const { return FData; }
    void Clear() { FSize = 0; }
    // In line: the parts of nearly every dotted name of MySQL text come
    // here, a few characters each.
    [[gnu::always_inline]] void Append(const char16_t* Chars, qsizetype Count)
    {
        if (FSize + Count > FCapacity) {
            Grow(FSize + Count);
        }
        CopyShort(FData + FSize, Chars, Count);
        FSize += Count;
    }
    void Append(char16_t C) { Append(&C, 1); }
    // Room for Count more characters, written at End and taken by Extend.
    void Reserve(qsizetype Count)
    {
        if (FSize + Count > FCapacity) {
            Grow(FSize + Count);
        }
    }
    char16_t* End() { return FData + FSize; }
    void Extend(const char16_t* NewEnd) { FSize = NewEnd - FData; }

private:
    [[gnu::noinline]] void Grow(qsizetype Needed)
    {
        const qsizetype capacity = std::max(Needed, FCapacity * 2);
        auto heap = std::make_unique<char16_t[]>(size_t(capacity));
        std::copy_n(FData, FSize, heap.get());
        FHeap = std::move(heap);
        FData = FHeap.get();
        FCapacity = capacity;
    }

    static constexpr qsizetype LocalSize = 48;
    char16_t FLocal[LocalSize];
    char16_t* FData = FLocal;
    qsizetype FSize = 0;
    qsizetype FCapacity = LocalSize;
    std::unique_ptr<char16_t[]> FHeap;
};

// The name being read by ReadReferenceName: the token itself while it is
// one token, its parts joined once it has more. A part in one pair of
// quotes is joined without them while every part before it is free of
// quotes, which leaves the name as the lists keep it (its quotes would be
// dropped alike) and spares the lists the search for quotes.
//
// Parts free of quotes that follow each other in the text that Lex reads in
// place, as those of nearly every dotted name do, are the characters from
// the first to the last where they lie: they are copied only once a part
// comes from elsewhere.
class TNameText {
public:
    // InsideQuoteFree tells that First, if quoted, holds no quote inside.
    TNameText(const QString& First, bool QuoteFree, bool InsideQuoteFree, const TSQLTokenizer* Lex)
        : FWhole(First), FView(FWhole), FQuoteFree(QuoteFree), FWholeInsideQuoteFree(InsideQuoteFree), FLex(Lex)
    {
    }
    TNameText(const TNameText&) = delete;
    TNameText& operator=(const TNameText&) = delete;

    // Asked at every token of the name.
    QStringView View() const { return FView; }
    TNameRef Ref() const
    {
        if (!FJoined && FWholeInsideQuoteFree) {
            // The inside of one pair of quotes is the name as the lists
            // keep it, which they would otherwise search for quotes.
            if (const QStringView inside = SimplyQuotedInside(FWhole); !inside.isNull()) {
                return {inside, nullptr, true};
            }
        }
        return {FView, FJoined ? nullptr : &FWhole, FQuoteFree};
    }
    void Reset(const QString& First = QString(), bool QuoteFree = true)
    {
        FWhole = First;
        FView = FWhole;
        FJoined = false;
        FSpanEnd = nullptr;
        FQuoteFree = QuoteFree;
        FWholeInsideQuoteFree = false;
    }
    // The dot token just read.
    void AppendDot()
    {
        // The dot where it lies, while the name may stay where it lies.
        const bool mayStay = FJoined ? FSpanEnd != nullptr : FQuoteFree;
        const QStringView dot =
            mayStay && FLex != nullptr && FLex->ReadsInPlace() ? FLex->TokenViewInPlace() : QStringView();
        Append(IsCharToken(dot, u'.') ? dot : QStringView(u"."), true);
    }
    // QuoteFree tells that Part holds no quote, InsideQuoteFree that it
    // holds none inside its quotes.
    [[gnu::always_inline]] void Append(QStringView Part, bool QuoteFree, bool InsideQuoteFree = false)
    {
        if (!FJoined) {
            FJoined = true;
            const QStringView whole(FWhole);
            if (QuoteFree && FQuoteFree && whole.end() == Part.begin() && InText(whole) && InText(Part)) {
                FSpanBegin = whole.utf16();
                FSpanEnd = Part.utf16() + Part.size();
                FView = QStringView(FSpanBegin, FSpanEnd);
                return;
            }
            FChars.Clear();
            const bool wholeQuoteFree = FQuoteFree;
            FQuoteFree = true;
            AppendPart(FWhole, wholeQuoteFree, FWholeInsideQuoteFree);
        } else if (FSpanEnd != nullptr) {
            if (QuoteFree && Part.utf16() == FSpanEnd && InText(Part)) {
                FSpanEnd += Part.size();
                FView = QStringView(FSpanBegin, FSpanEnd);
                return;
            }
            // Every part so far was free of quotes.
            FChars.Clear();
            FChars.Append(FSpanBegin, FSpanEnd - FSpanBegin);
            FSpanEnd = nullptr;
        }
        AppendPart(Part, QuoteFree, InsideQuoteFree);
        FView = FChars.View();
    }

private:
    // Part lies in the text read in place, which outlives the name.
    bool InText(QStringView Part) const
    {
        const QStringView text = FLex != nullptr ? FLex->TextInPlace() : QStringView();
        return !Part.isEmpty() && Part.utf16() >= text.utf16() &&
               Part.utf16() + Part.size() <= text.utf16() + text.size();
    }
    [[gnu::always_inline]] void AppendPart(QStringView Part, bool QuoteFree, bool InsideQuoteFree)
    {
        if (QuoteFree || !FQuoteFree || !AppendSimplyQuoted(Part, InsideQuoteFree)) {
            FChars.Append(Part.utf16(), Part.size());
            FQuoteFree = FQuoteFree && QuoteFree;
        }
    }
    // Appends what is inside Part when Part is "x", `x` or [x] with no
    // quote inside; else appends nothing and answers false. A text that
    // ends with a dot inside its quotes keeps them, as the handlers ask
    // whether the name read so far ends with a dot. The characters are
    // tested for quotes as they are copied: nearly every part of a name of
    // MySQL text is one such. InsideQuoteFree: its inside is known to hold
    // no quote, and is copied as it stands.
    [[gnu::always_inline]] bool AppendSimplyQuoted(QStringView Part, bool InsideQuoteFree)
    {
        const QStringView inside = SimplyQuotedInside(Part);
        if (inside.isNull() || inside.endsWith(u'.')) {
            return false;
        }
        if (InsideQuoteFree) {
            FChars.Append(inside.utf16(), inside.size());
            return true;
        }
        return AppendQuotedInside(Part);
    }
    // AppendSimplyQuoted for an inside not known to be free of quotes.
    [[gnu::noinline]] bool AppendQuotedInside(QStringView Part)
    {
        const qsizetype size = Part.size();
        const char16_t* chars = Part.utf16();
        FChars.Reserve(size - 2);
        char16_t* out = FChars.End();
        for (qsizetype i = 1; i < size - 1; ++i) {
            if (NameQuotes::IsQuote(chars[i])) {
                return false;
            }
            out[i - 1] = chars[i];
        }
        FChars.Extend(out + size - 2);
        return true;
    }

    // What is inside the quotes when Part is "x", `x` or [x] (x not
    // empty); a null view when it is not so quoted.
    static QStringView SimplyQuotedInside(QStringView Part)
    {
        const qsizetype size = Part.size();
        if (size < 3) {
            return {};
        }
        const char16_t* chars = Part.utf16();
        const char16_t open = chars[0];
        const char16_t close = open == u'[' ? u']' : open;
        if ((open != u'"' && open != u'`' && open != u'[') || chars[size - 1] != close) {
            return {};
        }
        return QStringView(chars + 1, size - 2);
    }

    QString FWhole;
    TNameChars FChars;
    // The name as it stands: FWhole, the span or FChars.
    QStringView FView;
    bool FJoined = false;
    // No quote in the name as it stands.
    bool FQuoteFree;
    // FWhole holds no quote inside its quotes (if it has any).
    bool FWholeInsideQuoteFree;
    const TSQLTokenizer* FLex;
    // The joined name where it lies in the text read in place; FSpanEnd is
    // null when the name is in FChars.
    const char16_t* FSpanBegin = nullptr;
    const char16_t* FSpanEnd = nullptr;
};

// A name without its quotes, as the lists keep it; its characters are
// copied only when it had quotes.
class TUnquotedName {
public:
    // The usual name has no quotes and takes no call.
    explicit TUnquotedName(const TNameRef& Name) : FText(Name.Text), FWhole(Name.Whole)
    {
        if (!Name.QuoteFree) {
            Unquote();
        }
    }
    TUnquotedName(const TUnquotedName&) = delete;
    TUnquotedName& operator=(const TUnquotedName&) = delete;

    QStringView Text() const { return FText; }
    void Append(char16_t C)
    {
        if (FText.utf16() != FChars.Data()) {
            FChars.Clear();
            FChars.Append(FText.utf16(), FText.size());
        }
        FChars.Append(C);
        FText = FChars.View();
        FWhole = nullptr;
    }
    // The name as a string, the token string itself where that holds it.
    QString ToString() const { return FWhole != nullptr ? *FWhole : FText.toString(); }
    // The same for a look-up, without a copy: valid while this name is.
    QString ToLookUp() const
    {
        return FWhole != nullptr ? *FWhole
                                 : QString::fromRawData(reinterpret_cast<const QChar*>(FText.utf16()), FText.size());
    }
    // The token string that holds exactly the name, if one does.
    const QString* Whole() const { return FWhole; }

private:
    // Takes the quotes out of the name, whose characters are then copied
    // if it has any.
    [[gnu::noinline]] void Unquote()
    {
        const qsizetype first = NameQuotes::FirstQuote(FText);
        if (first == FText.size()) {
            return;
        }
        // The name without its quotes is no longer than with them: one
        // reservation, and the runs are copied without a test each.
        FChars.Reserve(FText.size());
        char16_t* out = FChars.End();
        out = std::copy_n(FText.utf16(), first, out);
        NameQuotes::PutUnquoted(FText, first, [&out](const char16_t* Chars, qsizetype Count) {
            for (qsizetype i = 0; i < Count; ++i) {
                out[i] = Chars[i];
            }
            out += Count;
        });
        FChars.Extend(out);
        FText = FChars.View();
        FWhole = nullptr;
    }

    QStringView FText;
    const QString* FWhole = nullptr;
    TNameChars FChars;
};

} // namespace

QString TDependencyExtract2::UnquotedText(const QString& Name)
{
    return TUnquotedName({Name, &Name}).ToString();
}

TDependencyExtract2::TConstruct::TConstruct(TDependencyExtract2& Owner, QStringView Word, TCurrentMode Mode)
    : FOwner(Owner)
{
    FOwner.PopOn(Word, Mode, -1);
    FWord = FOwner.FirstPopItem();
}

TDependencyExtract2::TDependencyExtract2(TCvtType CvtFrom) : TBaseDependencyExtract(CvtFrom)
{
    LoadReservedWords();
}

TDependencyExtract2::~TDependencyExtract2()
{
    ClearReservedWords();
}

bool TDependencyExtract2::ProcessObject(bool QuoteIdentifier, const QString& Script)
{
    FNameBlocks.Start(Script.size());
    return WalkText(QuoteIdentifier, Script);
}

void TDependencyExtract2::ResetRunState()
{
    FActiveSysFunc = false;
    FSysFuncName.clear();
    FFromName = false;
    FTargetName = false;
    FCurTokenState = TTokenState::tsIgnoreToken;
}

void TDependencyExtract2::TokenLoop()
{
    // The handlers of the keyword table's entries cannot change while a
    // text is walked: found once here rather than at every token.
    FRunHandlers = FReserved && FSharedHandlers != nullptr && FReserved->Identity() == FSharedTable
        ? FSharedHandlers->data()
        : nullptr;
    // The lists take their entries through their indexes from here on.
    for (TListIndex* index : {&FTableIndex, &FColumnIndex, &FFunctionIndex, &FDataTypeIndex, &FIndexIndex,
                              &FOtherIndex}) {
        index->Entries.clear();
    }
    struct TWalk {
        TWalk(bool& Walking, std::uintptr_t& StackFloor) : FWalking(Walking), FStackFloor(StackFloor)
        {
            FWalking = true;
            // The frame's own address, not a local's: a sanitizer may keep
            // locals elsewhere.
            const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
            FStackFloor = here > MaxWalkStack ? here - MaxWalkStack : 0;
        }
        ~TWalk()
        {
            FWalking = false;
            FStackFloor = 0;
        }
        bool& FWalking;
        std::uintptr_t& FStackFloor;
    } const walk(FWalking, FStackFloor);
    TProcessedMode processed = pmCheck;
    QString token;
    const TConstruct block(*this, u"begin");
    while (!AtEOF) {
        ProcessNextToken(QStringView(), processed, false, token);
        processed = pmCheck;
    }
}

TDependencyExtract2::THandler TDependencyExtract2::WordTest(const QString& word)
{
    return FBound.Find(Reserved(), word,
                       [](const char* Name) { return HandlerNamed(QString::fromLatin1(Name)); });
}

void TDependencyExtract2::ProcessNextToken(QStringView buffer, TProcessedMode& Processed, bool NoDispatch,
                                           QString& currentToken)
{
    NextToken(buffer, Processed, NoDispatch, currentToken);
}

bool TDependencyExtract2::DispatchOther(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    if (!FTargetName && LastIsSystemType(currentToken)) {
        FFoundSysType = true;
        SkipTypeArguments(buffer, currentToken, Processed);
        if (AtEOF || Processed == pmEnd) {
            return false;
        }
    }
    // currentToken is the last token read, looked up once already.
    const TWordInfo& info = LastWordInfo();
    THandler handler = nullptr;
    if (FRunHandlers != nullptr && info.Known) {
        if (info.Keyword >= 0) {
            handler = FRunHandlers[info.Keyword];
        }
    } else {
        handler = info.Known ? FBound.FindAt(Reserved(), info.Keyword,
                                             [](const char* Name) { return HandlerNamed(QString::fromLatin1(Name)); })
                             : WordTest(currentToken);
    }
    if (handler != nullptr) {
        (this->*handler)(buffer, currentToken, Processed);
    }
    return true;
}

void TDependencyExtract2::SkipTypeArguments(QStringView, QString& currentToken, TProcessedMode& Processed)
{
    if (SameText(currentToken, u"xml")) {
        return;
    }
    ReadToken(currentToken);
    if (IsCharToken(currentToken, u'(')) {
        while (!AtEOF && !IsCharToken(currentToken, u')')) {
            ReadToken(currentToken);
        }
        ReadToken(currentToken);
    }
    if (AtEOF || IsEndToken(currentToken)) {
        Processed = pmEnd;
    }
}

void TDependencyExtract2::ReadNameFromToken(TProcessedMode& Processed, QString& currentToken, TNameKind Kind)
{
    // A name of one token is that token's string; the parts of a dotted
    // one are joined on the stack.
    TNameText name(currentToken, LastTokenQuoteFree(), LastTokenInsideQuoteFree(), FLex);
    if (!FSysFuncName.isEmpty()) {
        name.Reset(FSysFuncName + currentToken, LastTokenQuoteFree());
        FSysFuncName.clear();
    }
    bool afterDot = IsCharToken(currentToken, u'.');
    bool stop = false;
    for (;;) {
        FFromName = true;
        NextToken(name.View(), Processed, false, currentToken);
        FFromName = false;
        const TTokenState state = FCurTokenState;
        if (state == TTokenState::tsUserVar && IsLastPop(u"procedure")) {
            Processed = pmCheck;
            return;
        }
        // The character of a token of one, else none: taken once for the
        // tests below, which nearly every token reaches.
        const char16_t single = currentToken.size() == 1 ? currentToken.at(0).unicode() : u'\0';
        // The token is looked at first: it is seldom one of these two.
        if ((single == u')' && IsLastPop(u"subitem")) ||
            (currentToken.size() == 2 && SameText(currentToken, u"as") && IsLastPop(u"cast"))) {
            stop = true;
        }
        if (Processed == pmIgnore) {
            name.Reset();
            afterDot = false;
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            Processed = pmCheck;
        } else if (single == u',' || Processed == pmEnd || stop || AtEOF) {
            RecordName(name.Ref(), Kind, currentToken, Processed);
            return;
        } else if (single == u'.') {
            afterDot = true;
            name.AppendDot();
        } else if (state == TTokenState::tsIdentifier && afterDot) {
            afterDot = false;
            name.Append(currentToken, LastTokenQuoteFree(), LastTokenInsideQuoteFree());
        } else if (state == TTokenState::tsIdentifier && Kind == nkTable) {
            NoteTableAlias(currentToken);
        }
        if (AtEOF) {
            return;
        }
    }
}

void TDependencyExtract2::RecordName(const TNameRef& Name, TNameKind Kind, QString& currentToken,
                                     TProcessedMode& Processed)
{
    // Columns and tables first: nearly every name is one, and a test is
    // cheaper than the jump through a table.
    if (Kind == nkColumn) {
        AddColumnName(Name);
        return;
    }
    if (Kind == nkTable) {
        AddTableName(Name);
        return;
    }
    switch (Kind) {
    case nkColumn:
    case nkTable:
        break;
    case nkFunction: AddFunctionName(Name); break;
    case nkDataType:
        AddDataTypeName(Name);
        // That ")" closed the type's own argument list.
        if (IsCharToken(currentToken, u')') && !IsLastPop(u"cast")) {
            Processed = pmCheck;
            currentToken.clear();
        }
        break;
    case nkIndex: AddIndexName(Name); break;
    case nkOther: AddOtherName(Name); break;
    case nkOwnName: break;
    }
}

void TDependencyExtract2::UnreadToken()
{
    // At the end of the text the tokenizer answers the end again.
    FLex->RevertToStart();
    AtEOF = false;
}

QStringView TDependencyExtract2::RawToken() const
{
    return FLex->TokenView();
}

bool TDependencyExtract2::LastWasRealComma(const QString& currentToken) const
{
    return FCurTokenState == TTokenState::tsRealComma && IsCharToken(currentToken, u',');
}

void TDependencyExtract2::AddColumn(const QString& Name)
{
    AddColumnName({Name, &Name});
}

void TDependencyExtract2::AddTable(const QString& Name)
{
    AddTableName({Name, &Name});
}

void TDependencyExtract2::AddFunction(const QString& Name)
{
    AddFunctionName({Name, &Name});
}

void TDependencyExtract2::AddDataType(const QString& Name)
{
    AddDataTypeName({Name, &Name});
}

void TDependencyExtract2::AddIndex(const QString& Name)
{
    AddIndexName({Name, &Name});
}

void TDependencyExtract2::AddOther(const QString& Name)
{
    AddOtherName({Name, &Name});
}

template <class TName>
void TDependencyExtract2::RecordUnique(TStringList& List, TListIndex& Index, const TName& Name)
{
    if (!FWalking || List.Sorted() || List.CaseSensitive()) {
        AddUnique(List, Lasting(Name.ToString()));
        return;
    }
    if (Index.Entries.size() != List.Count()) {
        // Entries the walk did not make (Others keeps those of earlier texts).
        Index.Entries.clear();
        for (int i = 0; i < List.Count(); ++i) {
            Index.Entries.append(QStringView(List[i]));
        }
    }
    // As TStringList::IndexOf compares, without making a string of the name.
    const QStringView text = Name.Text();
    for (const QStringView entry : Index.Entries) {
        if (SameEntryText(entry, text)) {
            return;
        }
    }
    if (List.Count() == 0) {
        // Room for the usual number of names of one text at once.
        List.Reserve(FirstListCapacity);
    }
    // The token string is shared without a temporary copy (each copy of a
    // shared string is an atomic count). The list's copy shares the
    // characters of the string added, which the index views. A string
    // that owns no characters is a token over the text itself, which the
    // list outlives: its characters are copied.
    if (const QString* whole = Name.Whole(); whole != nullptr && whole->data_ptr().isMutable()) {
        List.AddInLine(QString(*whole));
        Index.Entries.append(QStringView(*whole));
    } else {
        // The name moves into the list: its characters stay where the
        // index views them.
        QString kept = FNameBlocks.Keep(Name.Text());
        Index.Entries.append(QStringView(kept));
        List.AddInLine(std::move(kept));
    }
}

void TDependencyExtract2::RemoveTable(int Index)
{
    FTables.Delete(Index);
    if (FTableIndex.Entries.size() == FTables.Count() + 1) {
        FTableIndex.Entries.remove(Index);
    }
}

void TDependencyExtract2::AddColumnName(const TNameRef& Name)
{
    TUnquotedName name(Name);
    if (name.Text().isEmpty()) {
        return;
    }
    if (name.Text().endsWith(u'.')) {
        name.Append(u'*');
    }
    RecordUnique(FColumns, FColumnIndex, name);
}

void TDependencyExtract2::AddTableName(const TNameRef& Name)
{
    const TUnquotedName name(Name);
    const QStringView text = name.Text();
    // Temporary tables are not references, nor are the rows a SQL Server
    // trigger reads as the tables inserted and deleted.
    const bool triggerRows = FCvtFrom == ctSqlSvr && (text.size() == 8 || text.size() == 7) &&
                             (SameText(text, u"inserted") || SameText(text, u"deleted")) &&
                             InPopList(u"trigger", false);
    if (!text.isEmpty() && !text.startsWith(u'#') && !triggerRows) {
        if (FUpdateAliases != nullptr && text.size() == FUpdateAliases->Target.size() &&
            SameText(text, FUpdateAliases->Target)) {
            FUpdateAliases->TargetIsTable = true;
        }
        RecordUnique(FTables, FTableIndex, name);
    }
}

void TDependencyExtract2::AddFunctionName(const TNameRef& Name)
{
    const TUnquotedName name(Name);
    if (name.Text().isEmpty()) {
        return;
    }
    if (IsDialectBuiltIn(name.ToLookUp())) {
        return;
    }
    if (IsHierarchyMethod(name.Text())) {
        // A method of a hierarchyid or xml column: the column is the reference.
        const qsizetype dot = name.Text().lastIndexOf(u'.');
        if (dot > 0) {
            AddColumnName({name.Text().left(dot)});
        }
        return;
    }
    RecordUnique(FFunctions, FFunctionIndex, name);
}

void TDependencyExtract2::AddDataTypeName(const TNameRef& Name)
{
    // MySQL has no user-defined types: every name in a type's place is a
    // built-in type, a parameter or a routine characteristic.
    if (FCvtFrom == ctMySQL) {
        return;
    }
    const TUnquotedName name(Name);
    if (!IsSystemType(name.ToLookUp())) {
        RecordUnique(FDataTypes, FDataTypeIndex, name);
    }
}

void TDependencyExtract2::AddIndexName(const TNameRef& Name)
{
    const TUnquotedName name(Name);
    if (!name.Text().isEmpty()) {
        RecordUnique(FIndexes, FIndexIndex, name);
    }
}

void TDependencyExtract2::AddOtherName(const TNameRef& Name)
{
    const TUnquotedName name(Name);
    if (!name.Text().isEmpty()) {
        RecordUnique(FOthers, FOtherIndex, name);
    }
}

bool TDependencyExtract2::IsHierarchyMethod(QStringView Name)
{
    // The methods of the hierarchyid and xml types.
    static const char16_t* const methods[] = {u"getancestor", u"getdescendant", u"getlevel", u"getroot",
                                              u"getreparentedvalue", u"isdescendantof", u"parse", u"read",
                                              u"tostring", u"write", u"value", u"exist", u"modify", u"nodes",
                                              u"query"};
    static const TAsciiWordIndex index = [] {
        TAsciiWordIndex words;
        for (const char16_t* method : methods) {
            words.Set(QStringView(method), 1);
        }
        return words;
    }();
    const qsizetype dot = Name.lastIndexOf(u'.');
    if (dot < 0) {
        return false;
    }
    const QStringView method = Name.mid(dot + 1);
    bool ascii = true;
    const int found = index.Find(method, ascii);
    if (ascii) {
        return found > 0;
    }
    return std::any_of(std::begin(methods), std::end(methods),
                       [method](const char16_t* Method) { return SameText(method, QStringView(Method)); });
}

void TDependencyExtract2::ClauseLoopBody(TNameKind Kind, QStringView buffer, QString& currentToken,
                                         TProcessedMode& Processed, bool OneElement)
{
    do {
        NextToken(buffer, Processed, false, currentToken);
        if (Processed == pmCheck) {
            ReadReferenceName(Processed, currentToken, Kind);
            if (OneElement && LastWasRealComma(currentToken)) {
                break;
            }
        } else if (Processed == pmIgnore) {
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            Processed = pmCheck;
            break;
        }
    } while (!AtEOF && Processed != pmEnd);
}

void TDependencyExtract2::SkipUntilBreak(QStringView buffer, QString& currentToken, TProcessedMode& Processed)
{
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed == pmIgnore) {
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            Processed = pmCheck;
            break;
        }
    } while (!AtEOF && Processed != pmEnd);
}
