/*
 * Splits script or markup text into tokens one at a time. Initialize fills FStringBuffer with
 * either the whole decoded source (ReadWhole) or the first block (ReadBlock). Every later
 * character read goes through At, which pulls in further blocks when the position reaches the
 * buffer's end. NextToken resets the per-token state and lets ScanToken choose a scanner by the
 * current character. It then records where the token's text lies and takes at most one break
 * character after it. FBufPtr, FTokenStart and FTokenPos are offsets into the buffer, so ReadBlock
 * shifts them all by the same amount when it drops text from the front.
 */
#include "sqltext/buffered_lex.h"

#include "core/code_page.h"
#include "core/text_routines.h"
#include "sqltext/mem_file_stream.h"
#include "sqltext/quoted_item_rules.h"
#include "sqltext/sql_char_class.h"
#include "sqltext/stream.h"

#include <algorithm>
#include <limits>

namespace {

// What DetectTextEncoding answers for a whole in-memory source.
constexpr int UnmarkedUtf16 = 0;
constexpr int SingleByte = 1;
constexpr int MarkedUtf16 = 2;
constexpr int MarkedUtf8 = 3;
// Only this many leading bytes go to DetectTextEncoding, which is enough for a three-byte UTF-8
// mark or a two-byte UTF-16 mark.
constexpr qsizetype HeadSize = 4;

constexpr char16_t LineSeparator = 0x2028;

const char* const ShortReadMessage = "Unable to read file stream.";

// These are the two quotes that can follow an N prefix to make a string; a backtick after N does
// not count.
bool IsQuoteChar(char16_t C)
{
    return C == u'"' || C == u'\'';
}

// UTF-8 and UTF-16 get a stateful decoder that holds back the bytes of a character cut by a
// block's end. teNone and teASCII get an invalid one, which sends DecodeBlock to AnsiToUnicode.
QStringDecoder DecoderFor(TTextEncoding Encoding)
{
    switch (Encoding) {
    case TTextEncoding::teUTF8:
        return QStringDecoder(QStringConverter::Utf8);
    case TTextEncoding::teUnicode:
        return QStringDecoder(QStringConverter::Utf16LE);
    case TTextEncoding::teNone:
    case TTextEncoding::teASCII:
        break;
    }
    return {};
}

} // namespace

// Only a TMemFileStream is read block by block, using its own encoding and single-byte flag. Any
// other stream leaves FIsBuffered false, so Initialize reads it whole.
TBufferredLex::TBufferredLex(TStream* Stream) : FStream(Stream)
{
    if (auto* file = dynamic_cast<TMemFileStream*>(FStream)) {
        FIsBuffered = true;
        FIsSingle = file->IsSingle();
        FDecoder = DecoderFor(file->Encoding());
    }
}

void TBufferredLex::Initialize()
{
    FStringBuffer.clear();
    FBufPtr = 0;
    FTokenStart = 0;
    FStreamSize = FStream->Size();
    if (!FIsBuffered) {
        ReadWhole();
        return;
    }
    // Counting starts at the stream's current position, so bytes before it are never decoded and
    // MoreToRead compares against the full size.
    FBlocksRead = FStream->Position();
    ReadBlock(false);
}

// A source other than the file stream is small (a script held in memory):
// it is decoded whole after judging its encoding from the first bytes.
void TBufferredLex::ReadWhole()
{
    // A position past the size gives a negative count, which the max turns into an empty buffer.
    const qint64 count = FStreamSize - FStream->Position();
    QByteArray bytes(std::max<qint64>(count, 0), Qt::Uninitialized);
    if (!bytes.isEmpty() && FStream->Read(bytes.data(), bytes.size()) < bytes.size()) {
        throw EBufferedLexError(ShortReadMessage);
    }
    // A byte-order mark counts even when nothing follows it.
    const int kind = DetectTextEncoding(QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), HeadSize)));
    QByteArrayView text(bytes);
    switch (kind) {
    case MarkedUtf8:
        FStringBuffer = QString::fromUtf8(text.sliced(3));
        break;
    case SingleByte:
        FStringBuffer = AnsiToUnicode(text);
        break;
    case MarkedUtf16:
    case UnmarkedUtf16:
    default:
        FIsSingle = false;
        // Both UTF-16 answers, and any unknown one, decode little-endian; only a marked source
        // drops its two mark bytes. FIsSingle turns false because the text is multi-byte.
        FStringBuffer = QStringDecoder(QStringConverter::Utf16LE).decode(text.sliced(kind == MarkedUtf16 ? 2 : 0));
        break;
    }
    // The whole text is one buffer, so the buffer size reports its length, capped at the largest
    // quint32.
    FMaxBufferSize = quint32(std::min<qsizetype>(FStringBuffer.size(), std::numeric_limits<quint32>::max()));
}

QString TBufferredLex::DecodeBlock(const QByteArray& Bytes)
{
    // The stored decoder keeps its state between calls, so a character split across two blocks
    // comes out whole with the second block.
    return FDecoder.isValid() ? FDecoder.decode(Bytes) : AnsiToUnicode(Bytes);
}

// Appends the next block, dropping the text before the current token (or,
// with DiscardBuffer, before the current character).
bool TBufferredLex::ReadBlock(bool DiscardBuffer)
{
    if (!MoreToRead()) {
        return false;
    }
    // At most one buffer's worth of bytes is read. With 65534 per block and 100000 bytes left,
    // 65534 are read now and 34466 on the next call.
    const qint64 count = std::min<qint64>(FMaxBufferSize, FStreamSize - FBlocksRead);
    QByteArray bytes(count, Qt::Uninitialized);
    if (FStream->Read(bytes.data(), count) < count) {
        throw EBufferedLexError(ShortReadMessage);
    }
    FBlocksRead += count;
    // Without DiscardBuffer the kept text starts at the current token's start, so a token scanned
    // across the boundary stays whole. The min keeps it from starting past the current character.
    const qsizetype keepFrom = DiscardBuffer ? FBufPtr : std::min(FTokenStart, FBufPtr);
    // If the dropped text reaches into the last token's text and that text was never copied,
    // TokenString copies it now so TokenView stays valid after the removal.
    if (!FTokenStringValid && keepFrom > FTokenPos) {
        TokenString();   // the last token's text leaves the buffer
    }
    FStringBuffer.remove(0, keepFrom);
    // FTokenPos goes below zero only when the token's text is already held in FTokenString, so
    // TokenView no longer reads the buffer.
    FTokenPos -= keepFrom;
    FStringBuffer.append(DecodeBlock(bytes));
    FBufPtr -= keepFrom;
    // With DiscardBuffer the text before the current character is gone, so a token start inside it
    // is clamped to the buffer's front.
    FTokenStart = std::max<qsizetype>(FTokenStart - keepFrom, 0);
    return true;
}

char16_t TBufferredLex::At(qsizetype Offset)
{
    // This is a loop because one block can add no character at all, as when its bytes end inside a
    // multi-byte character that the decoder holds back.
    while (FBufPtr + Offset >= FStringBuffer.size()) {
        if (!ReadBlock(false)) {
            return 0;
        }
    }
    return FStringBuffer[FBufPtr + Offset].unicode();
}

void TBufferredLex::Step(qsizetype Count)
{
    // Stepping stops at a NUL, which is what At answers past the end, so Step(2) on the last
    // character moves only once. PrevChar and PrevChar2 keep the last two characters passed.
    for (qsizetype i = 0; i < Count && Cur() != 0; ++i) {
        PrevChar2 = PrevChar;
        PrevChar = FStringBuffer[FBufPtr];
        ++FBufPtr;
    }
}

// Unlike Step, this does not stop at a NUL within the text. It then makes sure a current character
// is loaded, passing DiscardBuffer on to ReadBlock.
bool TBufferredLex::NextChar(bool DiscardBuffer)
{
    if (FBufPtr < FStringBuffer.size()) {
        PrevChar2 = PrevChar;
        PrevChar = FStringBuffer[FBufPtr];
        ++FBufPtr;
    }
    while (FBufPtr >= FStringBuffer.size()) {
        if (!ReadBlock(DiscardBuffer)) {
            return false;
        }
    }
    return true;
}

void TBufferredLex::ReadToEOL(bool IncLF)
{
    for (char16_t c = Cur(); c != 0 && c != u'\n' && c != u'\r'; c = Cur()) {
        Step();
    }
    // With IncLF, a CR LF pair, a lone CR or a lone LF counts as one line end; an LF CR pair
    // passes only the LF.
    if (IncLF) {
        if (Cur() == u'\r') {
            Step();
        }
        if (Cur() == u'\n') {
            Step();
        }
    }
}

QString TBufferredLex::AddEnding(TTokenBreak TB)
{
    // tbCRLF answers "\r\n" even when the source had a lone line feed, since BreakOf maps '\n' to
    // it.
    switch (TB) {
    case tbSpace: return QStringLiteral(" ");
    case tbCRLF: return QStringLiteral("\r\n");
    case tbComma: return QStringLiteral(",");
    case tbLF: return QStringLiteral("\n");
    case tbOpenBracket: return QStringLiteral("(");
    case tbCloseBracket: return QStringLiteral(")");
    case tbSemiColon: return QStringLiteral(";");
    case tbFullStop: return QStringLiteral(".");
    case tbNone: break;
    }
    return {};
}

// A carriage return is not a break here, because NextToken and TakeTokenText deal with it before
// the ending is taken.
TTokenBreak TBufferredLex::BreakOf(char16_t Char)
{
    switch (Char) {
    case u'\n': return tbCRLF;
    case u' ': return tbSpace;
    case u',': return tbComma;
    case u'(': return tbOpenBracket;
    case u')': return tbCloseBracket;
    case u';': return tbSemiColon;
    case u'.': return tbFullStop;
    default: return tbNone;
    }
}

void TBufferredLex::SetLanguage(TLoadType Value)
{
    FLanguage = Value;
    FIncSquareBrackets = Value == ltSQLServer;
}

void TBufferredLex::SetIsSingle(bool Value)
{
    if (Value == FIsSingle) {
        return;
    }
    FIsSingle = Value;
    // The buffer size is set again because whether it must be even depends on FIsSingle.
    if (FIsBuffered) {
        SetMaxBufferSize(FMaxBufferSize);
    }
}

void TBufferredLex::SetMaxBufferSize(quint32 Value)
{
    if (!FIsBuffered) {
        return;
    }
    if (Value < 2) {
        throw EBufferedLexError("Stream buffer size too small");
    }
    // An odd size is raised to the next even one for multi-byte text, so 65535 becomes 65536 and a
    // block holds whole two-byte units.
    FMaxBufferSize = (Value % 2 != 0 && !FIsSingle) ? Value + 1 : Value;
}

int TBufferredLex::NextToken()
{
    FTokenString.clear();
    FTokenStringValid = true;
    FTokenLen = 0;
    FEndsWith = tbNone;
    FLexState = lsNorm;
    HasCR = false;
    FTokenIsSingle = false;
    FTokenStart = FBufPtr;
    FToken = ScanToken();
    if (FToken == LexToken::EndOfText) {
        return FToken;
    }
    // A carriage return right after a token other than white space or a tag is passed as part of
    // it. For "abc\r\n" the word passes the CR, TakeTokenText leaves it out because an LF follows,
    // and TakeEnding takes the LF as tbCRLF.
    const bool spacing = FToken == LexToken::WhiteSpace && !FTokenIsSingle;
    const bool tag = !FTokenIsSingle && (FToken == LexToken::OpenTag || FToken == LexToken::CloseTag);
    if (!spacing && !tag) {
        SkipCarriageReturn();
    }
    TakeTokenText();
    // A tag or a multi-character block comment takes no ending, so the character after it stays
    // for the next token.
    if (!tag && !(FToken == LexToken::BlockComment && !FTokenIsSingle)) {
        TakeEnding();
    }
    return FToken;
}

int TBufferredLex::ScanToken()
{
    const char16_t c = Cur();
    // A space, line feed, comma or full stop is answered without a step. The token's text is then
    // empty and TakeEnding takes that character as its ending.
    switch (c) {
    case 0:
        return LexToken::EndOfText;
    case u'\n':
    case u' ':
        return LexToken::WhiteSpace;
    case LineSeparator:
        Step();
        return LexToken::WhiteSpace;
    case u'\r':
        return ScanCarriageReturn();
    case u'"':
    case u'\'':
    case u'`':
        if (FIsXMLStyle) {
            return SingleChar();
        }
        Step();
        return ScanQuoted(c, c == u'`' ? LexToken::QuotedName : LexToken::String);
    case u'#':
        return ScanHash();
    case u',':
    case u'.':
        return LexToken::Word;
    case u'-':
        // "--" starts a line comment only when inline comments are allowed; a lone '-' is a single
        // character.
        return FAllowInlineComments && At(1) == u'-' ? ScanLineComment() : SingleChar();
    case u'/':
        if (FAllowComments && At(1) == u'*') {
            return ScanBlockComment();
        }
        if (FAllowInlineComments && FDblSlashComment && At(1) == u'/') {
            return ScanLineComment();
        }
        Step();
        return LexToken::Word;
    case u'<':
        Step();
        return LexToken::OpenTag;
    case u'>':
        Step();
        return LexToken::CloseTag;
    case u'@':
        return ScanAtSign();
    case u'N':
        // For N'text' or N"text", the N and the quote are both stepped over and stay in the
        // token's text.
        if (!FIsXMLStyle && IsQuoteChar(At(1))) {
            const char16_t quote = At(1);
            Step(2);
            return ScanQuoted(quote, LexToken::String);
        }
        return ScanIdentifier(LexToken::Word);
    case u'[':
        if (FIsXMLStyle) {
            return SingleChar();
        }
        Step();
        return ScanQuoted(u']', LexToken::QuotedName);
    default:
        break;
    }
    if (IsAsciiDigit(c)) {
        return ScanNumber();
    }
    // Anything no rule takes is a single character whose kind is its own code; for example, '*'
    // gives 42.
    return IsIdentChar(c) ? ScanIdentifier(LexToken::Word) : SingleChar();
}

// A carriage return is white space: with a line feed after it the two make
// one line break, and a lone one is kept as the token's text, so that a tag
// after it is still seen as a tag.
int TBufferredLex::ScanCarriageReturn()
{
    HasCR = true;
    Step();
    return LexToken::WhiteSpace;
}

int TBufferredLex::SingleChar()
{
    const char16_t c = Cur();
    Step();
    FTokenIsSingle = true;
    return c;
}

// Called past the opening character. A doubled closing character stays in
// the token; in a MySQL string a backslash escapes the next character; a NUL
// ends an unterminated token.
int TBufferredLex::ScanQuoted(char16_t Close, int Kind)
{
    // Only MySQL quotes accepted by MySqlQuoteTakesBackslashEscapes treat a backslash as an
    // escape. Step(2) passes both characters, so 'it\'s' does not end at the escaped quote.
    const bool backslashEscapes = IsMySQL() && MySqlQuoteTakesBackslashEscapes(Close);
    for (char16_t c = Cur(); c != 0; c = Cur()) {
        if (backslashEscapes && c == u'\\') {
            Step(2);
            continue;
        }
        Step();
        // A doubled closing character, as in 'it''s' or [a]]b], is passed and the scan goes on.
        if (c == Close) {
            if (Cur() != Close) {
                break;
            }
            Step();
        }
    }
    return Kind;
}

int TBufferredLex::ScanNumber()
{
    Step();
    // A first digit followed by x or X starts a hex number, as in 0x1F.
    if (Cur() == u'x' || Cur() == u'X') {
        Step();
        while (IsHexDigit(Cur())) {
            Step();
        }
        return LexToken::HexNumber;
    }
    while (IsAsciiDigit(Cur())) {
        Step();
    }
    // An e counts as an exponent only before a digit or a sign, so "1e5" stays a number while
    // MySQL reads "1ea" as a name.
    const auto exponentFollows = [this] {
        const char16_t next = At(1);
        return (Cur() == u'e' || Cur() == u'E') && (IsAsciiDigit(next) || next == u'+' || next == u'-');
    };
    // A MySQL name may begin with digits.
    if (IsMySQL() && IsIdentChar(Cur()) && !exponentFollows()) {
        return ScanIdentifier(LexToken::QuotedName);
    }
    int kind = LexToken::Integer;
    // A full stop makes the number decimal even with no digits after it, as in "12.".
    if (Cur() == u'.') {
        kind = LexToken::Decimal;
        Step();
        while (IsAsciiDigit(Cur())) {
            Step();
        }
    }
    if (Cur() == u'e' || Cur() == u'E') {
        kind = LexToken::Decimal;
        Step();
        if (Cur() == u'+' || Cur() == u'-') {
            Step();
        }
        while (IsAsciiDigit(Cur())) {
            Step();
        }
    }
    return kind;
}

// Runs over the buffer directly, since names and values make up most of a
// file; a block is read only when the name reaches the buffer's end.
int TBufferredLex::ScanIdentifier(int Kind)
{
    for (;;) {
        // Each pass reads data and size afresh, because Cur() at the buffer's end may call
        // ReadBlock, which moves and shortens the buffer.
        const QChar* data = FStringBuffer.constData();
        const qsizetype size = FStringBuffer.size();
        qsizetype pos = FBufPtr;
        while (pos < size && data[pos].unicode() != 0 && IsIdentChar(data[pos].unicode())) {
            ++pos;
        }
        if (pos > FBufPtr) {
            // PrevChar and PrevChar2 are updated as Step would update them, taking the earlier
            // PrevChar when only one character was passed.
            PrevChar2 = pos - FBufPtr >= 2 ? data[pos - 2] : PrevChar;
            PrevChar = data[pos - 1];
            FBufPtr = pos;
        }
        // Stopping before the buffer's end means a non-name character was met. At the end, Cur()
        // reads the next block, and NUL means the text is over.
        if (pos < size || Cur() == 0) {
            return Kind;
        }
    }
}

int TBufferredLex::ScanLineComment()
{
    // The line end stays unread so that TakeEnding can take it as the comment's ending.
    ReadToEOL(false);
    return LexToken::LineComment;
}

int TBufferredLex::ScanBlockComment()
{
    Step(2);
    for (char16_t c = Cur(); c != 0; c = Cur()) {
        if (c == u'*' && At(1) == u'/') {
            Step(2);
            break;
        }
        Step();
    }
    return LexToken::BlockComment;
}

int TBufferredLex::ScanAtSign()
{
    // "@@name" is a system variable and "@name" a variable; a lone "@" is a word with just that
    // character.
    Step();
    if (Cur() == u'@') {
        Step();
        return ScanIdentifier(LexToken::SystemVariable);
    }
    return IsIdentChar(Cur()) ? ScanIdentifier(LexToken::Variable) : LexToken::Word;
}

int TBufferredLex::ScanHash()
{
    // In MySQL with comments allowed, '#' starts a line comment; otherwise "#name" is one word
    // including the hash.
    if (IsMySQL() && FAllowComments) {
        return ScanLineComment();
    }
    Step();
    return ScanIdentifier(LexToken::Word);
}

void TBufferredLex::SkipCarriageReturn()
{
    if (Cur() == u'\r') {
        HasCR = true;
        Step();
    }
}

// The text from the token's start to the current character, without the
// carriage return of a CR LF that ends it.
void TBufferredLex::TakeTokenText()
{
    const bool atLineFeed = Cur() == u'\n';
    qsizetype end = FBufPtr;
    // With "abc\r\n" and the position on the LF, end moves back over the CR, giving a length of 3.
    if (atLineFeed && end > FTokenStart && FStringBuffer[end - 1] == u'\r') {
        --end;
    }
    FTokenPos = FTokenStart;
    FTokenLen = end - FTokenStart;
    // Only the range is stored. The copy is made by TokenString when asked for, or before
    // ReadBlock removes the range from the buffer.
    FTokenStringValid = false;
}

const QString& TBufferredLex::TokenString() const
{
    if (!FTokenStringValid) {
        FTokenString = TokenView().toString();
        FTokenStringValid = true;
    }
    return FTokenString;
}

void TBufferredLex::TakeEnding()
{
    FEndsWith = BreakOf(Cur());
    // Only a recognised break is stepped over; tbNone leaves the character for the next token.
    if (FLexState == lsNorm && FEndsWith != tbNone) {
        Step();
    }
}
