#include "sqltext/sql_tokenizer.h"

#include "sqltext/sql_char_class.h"
#include "sqltext/stream.h"

#include <algorithm>
#include <cstring>

using namespace SqlToken;
using enum TTokenizerState;
using enum TLangType;

namespace {

// Small texts get a window of their own size; this floor leaves room for the
// two characters of look-ahead and the carried-over unread ones.
constexpr qsizetype MinWindowChars = 16;

constexpr char16_t LineSeparator = 0x2028;

bool IsLineEnd(char16_t C)
{
    return C == u'\r' || C == u'\n' || C == LineSeparator;
}

} // namespace

void TSQLTokenizer::Initialize(TStream* Stream, TTokenizerState State)
{
    FStream = Stream;
    FState = State;
    FOrigin = 0;
    FHeldBuffer = QString();
    FReplayToken = false;
    FHoldPosition = 0;
    FToken = tkNone;

    qsizetype capacity = 0;
    if (Stream != nullptr) {
        char16_t mark = 0;
        const qint64 got = Stream->Read(&mark, sizeof(mark));
        const bool isMark = got == qint64(sizeof(mark)) && (mark == 0xFEFF || mark == 0xFFFE);
        if (!isMark && got > 0) {
            Stream->Seek(-got, TSeekOrigin::soCurrent);
        }
        const qint64 remainingChars = (Stream->GetSize() - Stream->Position() + 1) / 2;
        capacity = qsizetype(std::clamp<qint64>(remainingChars, MinWindowChars, MaxWindowChars));
    }

    if (capacity == 0) {
        FBufPtr = FNoText;
    } else {
        if (FAllocated < capacity + 1) {
            FBuffer = std::make_unique_for_overwrite<char16_t[]>(size_t(capacity + 1));
            FAllocated = capacity + 1;
        }
        FBufPtr = FBuffer.get();
    }
    *FBufPtr = 0;
    FBufEnd = FBufPtr + capacity;
    FSourcePtr = FSourceEnd = FTokenPtr = FBufPtr;
}

qsizetype TSQLTokenizer::ReadStream(char16_t* Target, qsizetype MaxChars)
{
    if (FStream == nullptr || MaxChars <= 0) {
        return 0;
    }
    // A stream may deliver less than asked before its end; only an odd last
    // byte of the whole stream is left out.
    char* bytes = reinterpret_cast<char*>(Target);
    const qint64 wanted = qint64(MaxChars) * qint64(sizeof(char16_t));
    qint64 got = 0;
    while (got < wanted) {
        const qint64 n = FStream->Read(bytes + got, wanted - got);
        if (n <= 0) {
            break;
        }
        got += n;
    }
    return qsizetype(got / qint64(sizeof(char16_t)));
}

void TSQLTokenizer::ReadBuffer()
{
    if (FTokenPtr < FSourcePtr) {
        FHeldBuffer.append(QStringView(FTokenPtr, FSourcePtr));
    }
    const qsizetype unread = FSourceEnd - FSourcePtr;
    FOrigin += FSourcePtr - FBufPtr;
    std::memmove(FBufPtr, FSourcePtr, size_t(unread) * sizeof(char16_t));
    FSourceEnd = FBufPtr + unread;
    FSourceEnd += ReadStream(FSourceEnd, FBufEnd - FSourceEnd);
    *FSourceEnd = 0;
    FSourcePtr = FTokenPtr = FBufPtr;
}

bool TSQLTokenizer::EnsureChars(qsizetype Count)
{
    qsizetype available = FSourceEnd - FSourcePtr;
    while (available < Count) {
        ReadBuffer();
        const qsizetype now = FSourceEnd - FSourcePtr;
        if (now == available) {
            return false;
        }
        available = now;
    }
    return true;
}

bool TSQLTokenizer::Advance(qsizetype Count)
{
    if (EnsureChars(Count)) {
        FSourcePtr += Count;
        return true;
    }
    FSourcePtr = FSourceEnd;
    return false;
}

template <class Pred>
void TSQLTokenizer::TakeWhile(Pred Condition)
{
    for (;;) {
        char16_t* p = FSourcePtr;
        while (*p != 0 && Condition(*p)) {
            ++p;
        }
        FSourcePtr = p;
        if (p != FSourceEnd || !EnsureChars(1)) {
            return;
        }
    }
}

template <class Pred>
void TSQLTokenizer::TakeUntil(Pred Stop)
{
    for (;;) {
        char16_t* p = FSourcePtr;
        for (;; ++p) {
            const char16_t c = *p;
            if (c == 0 ? p == FSourceEnd : Stop(c)) {
                break;
            }
        }
        FSourcePtr = p;
        if (p != FSourceEnd || !EnsureChars(1)) {
            return;
        }
    }
}

char16_t TSQLTokenizer::NextToken()
{
    if (FReplayToken) {
        FReplayToken = false;
        return FToken;
    }
    if (!FHeldBuffer.isNull()) {
        FHeldBuffer = QString();
    }
    FTokenPtr = FSourcePtr;
    char16_t result = tkEnd;
    if (FSourcePtr != FSourceEnd || EnsureChars(1)) {
        FTokenPtr = FSourcePtr;
        result = FState == tsNormal ? ScanNormal() : ScanContinued();
        // A token that ends with the window: read on now, so that the end
        // of the window means the end of the text.
        if (FSourcePtr == FSourceEnd) {
            EnsureChars(1);
        }
    }
    FToken = result;
    return result;
}

char16_t TSQLTokenizer::GetToken()
{
    return FToken == tkNone ? NextToken() : FToken;
}

char16_t TSQLTokenizer::ScanNormal()
{
    const char16_t c = *FSourcePtr;
    switch (c) {
    case u'#':
        if (FLanguage == ltSQLSvr) {
            ReadIdentifier();
            return tkIdentifier;
        }
        SkipLineComment();
        return tkLineComment;
    case u'"':
        return ScanQuotedItem(c, tsDoubleQuoteString, FQuotedIdentifier ? tkQuotedIdentifier : tkString);
    case u'\'':
        return ScanQuotedItem(c, tsSingleQuoteString, tkString);
    case u'`':
        return ScanQuotedItem(c, tsBackQuoteString, FLanguage == ltMYSQL ? tkQuotedIdentifier : tkString);
    case u'[':
        return ScanQuotedItem(u']', tsIdentifier, tkQuotedIdentifier);
    case u'$':
        if (EnsureChars(2) && IsAsciiDigit(FSourcePtr[1])) {
            FSourcePtr += 2;
            TakeWhile(IsNumberChar);
            return tkInteger;
        }
        ReadIdentifier();
        return tkIdentifier;
    case u'-':
        ++FSourcePtr;
        if (EnsureChars(1) && *FSourcePtr == u'-') {
            FState = tsSLComment;
            ++FSourcePtr;
            SkipLineComment();
            return tkLineComment;
        }
        return c;
    case u'/':
        if (EnsureChars(2) && FSourcePtr[1] == u'*') {
            FState = tsComment;
            FSourcePtr += 2;
            SkipBlockComment(1);
            return tkBlockComment;
        }
        ++FSourcePtr;
        return c;
    case u'@': {
        const char16_t result = EnsureChars(2) && FSourcePtr[1] == u'@' ? tkSystemVariable : tkVariable;
        // "@" is a name character, so "@@name" is taken whole.
        ReadIdentifier();
        return result;
    }
    case u'N':
    case u'x':
        if (EnsureChars(2) && (FSourcePtr[1] == u'\'' || FSourcePtr[1] == u'"')) {
            const char16_t quote = FSourcePtr[1];
            ++FSourcePtr;
            return ScanQuotedItem(quote, quote == u'\'' ? tsSingleQuoteString : tsDoubleQuoteString,
                                  c == u'N' ? tkNationalString : tkHexString);
        }
        ReadIdentifier();
        return tkIdentifier;
    case 0:
        // A U+0000 inside the text (the window's end was handled before):
        // taken as blank so that nothing behind it is lost.
        ++FSourcePtr;
        return tkWhiteSpace;
    default:
        break;
    }
    if (IsAsciiDigit(c)) {
        return ScanNumber();
    }
    if (c == u'_' || IsLetterOrDigit(c)) {
        ReadIdentifier();
        return tkIdentifier;
    }
    ++FSourcePtr;
    return IsWhiteSpaceChar(c) ? tkWhiteSpace : c;
}

char16_t TSQLTokenizer::ScanContinued()
{
    switch (FState) {
    case tsSingleQuoteString:
        ReadQuoted(u'\'', false);
        CloseQuoted(u'\'');
        return tkString;
    case tsBackQuoteString:
        ReadQuoted(u'`', false);
        CloseQuoted(u'`');
        return FLanguage == ltMYSQL ? tkQuotedIdentifier : tkString;
    case tsDoubleQuoteString:
        ReadQuoted(u'"', false);
        CloseQuoted(u'"');
        return FQuotedIdentifier ? tkQuotedIdentifier : tkString;
    case tsIdentifier:
        ReadQuoted(u']', false);
        CloseQuoted(u']');
        return tkQuotedIdentifier;
    case tsComment:
        SkipBlockComment(1);
        return tkBlockComment;
    case tsSLComment:
        // The rest of a "--" comment: empty unless the text started inside
        // one; the line end brings normal text back.
        SkipLineComment();
        if (FSourcePtr != FSourceEnd && IsLineEnd(*FSourcePtr)) {
            FState = tsNormal;
        }
        return tkLineComment;
    case tsNormal:
        break;
    }
    return ScanNormal();
}

char16_t TSQLTokenizer::ScanNumber()
{
    if (*FSourcePtr == u'0' && EnsureChars(2) && FSourcePtr[1] == u'x') {
        FSourcePtr += 2;
        TakeWhile(IsHexDigit);
        return tkHexNumber;
    }
    TakeWhile(IsNumberChar);
    // Digits running into a word make a word (1e10, 2abc), unless the word
    // would be the text's last character.
    if (IsIdentChar(*FSourcePtr) && EnsureChars(2)) {
        TakeWhile(IsIdentChar);
        return tkIdentifier;
    }
    const char16_t c = *FSourcePtr;
    if (c != u'.' && c != u'E' && c != u'e') {
        return tkInteger;
    }
    if (c == u'.' && EnsureChars(2) && (FSourcePtr[1] == u'E' || FSourcePtr[1] == u'e')) {
        ++FSourcePtr;
    }
    if ((*FSourcePtr == u'E' || *FSourcePtr == u'e') && EnsureChars(2)
        && (FSourcePtr[1] == u'+' || FSourcePtr[1] == u'-')) {
        ++FSourcePtr;
    }
    ++FSourcePtr;
    TakeWhile(IsNumberChar);
    return tkFloat;
}

char16_t TSQLTokenizer::ScanQuotedItem(char16_t Quote, TTokenizerState ItemState, char16_t Kind)
{
    FState = ItemState;
    ReadQuoted(Quote, true);
    CloseQuoted(Quote);
    return Kind;
}

void TSQLTokenizer::ReadQuoted(char16_t Quote, bool SkipFirst)
{
    const bool backslashEscapes = FLanguage == ltMYSQL;
    if (SkipFirst) {
        ++FSourcePtr;
    }
    for (;;) {
        TakeUntil([Quote, backslashEscapes](char16_t C) {
            return C == Quote || (backslashEscapes && C == u'\\');
        });
        if (FSourcePtr == FSourceEnd) {
            return;
        }
        const bool onQuote = *FSourcePtr == Quote;
        if (!EnsureChars(2) || (onQuote && FSourcePtr[1] != Quote)) {
            return;
        }
        // A doubled quote, or in MySQL an escaped character: both belong to
        // the item.
        FSourcePtr += 2;
    }
}

void TSQLTokenizer::CloseQuoted(char16_t Quote)
{
    if (FSourcePtr == FSourceEnd) {
        return;
    }
    if (*FSourcePtr == Quote) {
        FState = tsNormal;
    }
    ++FSourcePtr;
}

void TSQLTokenizer::ReadIdentifier()
{
    ++FSourcePtr;
    TakeWhile(IsIdentChar);
}

void TSQLTokenizer::SkipLineComment()
{
    TakeUntil(IsLineEnd);
}

void TSQLTokenizer::SkipBlockComment(int Depth)
{
    for (;;) {
        TakeUntil([](char16_t C) { return C == u'*' || C == u'/'; });
        if (FSourcePtr == FSourceEnd) {
            return;
        }
        const bool twoLeft = EnsureChars(2);
        if (*FSourcePtr == u'/') {
            if (twoLeft && FSourcePtr[1] == u'*') {
                ++Depth;
            }
            Advance(2);
        } else if (twoLeft && FSourcePtr[1] == u'/') {
            FSourcePtr += 2;
            if (--Depth == 0) {
                FState = tsNormal;
                return;
            }
        } else {
            ++FSourcePtr;
        }
    }
}

QString TSQLTokenizer::TokenString() const
{
    const QStringView window(FTokenPtr, FSourcePtr);
    if (FHeldBuffer.isEmpty()) {
        return window.isEmpty() || window.size() > MaxCachedChars ? window.toString() : CachedText(window);
    }
    QString text = FHeldBuffer;
    text.append(window);
    return text;
}

QString TSQLTokenizer::CachedText(QStringView Text) const
{
    if (!FTextCache) {
        FTextCache = std::make_unique<QString[]>(TextCacheSlots);
    }
    size_t hash = size_t(Text.size());
    for (const QChar c : Text) {
        hash = hash * 31 + c.unicode();
    }
    QString& slot = FTextCache[(hash ^ (hash >> 10)) & (TextCacheSlots - 1)];
    if (slot != Text) {
        slot = Text.toString();
    }
    // A copy shares the slot's text; a caller that changes it gets its own.
    return slot;
}

QStringView TSQLTokenizer::TokenView()
{
    if (FHeldBuffer.isEmpty()) {
        return QStringView(FTokenPtr, FSourcePtr);
    }
    // A token that spans a refill is made whole in the held text once.
    FHeldBuffer.append(QStringView(FTokenPtr, FSourcePtr));
    FTokenPtr = FSourcePtr;
    return FHeldBuffer;
}

qsizetype TSQLTokenizer::TokenLength() const
{
    return FHeldBuffer.size() + (FSourcePtr - FTokenPtr);
}

bool TSQLTokenizer::TokenSymbolIs(QStringView S) const
{
    if (FToken != tkIdentifier || TokenLength() != S.size()) {
        return false;
    }
    if (FHeldBuffer.isEmpty()) {
        return QStringView(FTokenPtr, FSourcePtr).compare(S, Qt::CaseInsensitive) == 0;
    }
    return TokenString().compare(S, Qt::CaseInsensitive) == 0;
}

qint64 TSQLTokenizer::SourcePosition() const
{
    return FOrigin + (FSourcePtr - FBufPtr);
}

qint64 TSQLTokenizer::TokenPosition() const
{
    return FOrigin + (FTokenPtr - FBufPtr) - FHeldBuffer.size();
}

void TSQLTokenizer::RevertToStart()
{
    if (FToken != tkNone) {
        FReplayToken = true;
    }
}

void TSQLTokenizer::SetHold()
{
    FHoldPosition = SourcePosition();
}

void TSQLTokenizer::RevertToHold()
{
    const qint64 hold = FHoldPosition;
    if (FStream != nullptr) {
        FStream->Seek(0, TSeekOrigin::soBeginning);
    }
    Initialize(FStream, tsNormal);
    while (SourcePosition() < hold && NextToken() != tkEnd) {
    }
    FHoldPosition = hold;
}
