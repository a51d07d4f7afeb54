#pragma once

#include "sqltext/model_enums.h"

#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <stdexcept>

class TStream;

// Raised when the lexer's source cannot deliver what its size promised, or
// when it is given a block size it cannot work with.
class EBufferedLexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TLexState { lsNone, lsNorm };

// The break character taken after a token.
enum TTokenBreak { tbNone, tbSpace, tbCRLF, tbComma, tbLF, tbOpenBracket, tbCloseBracket, tbSemiColon, tbFullStop };

// Token kinds answered by NextToken; any other value is a single character
// that fits no rule, and the kind is its own code.
namespace LexToken {
constexpr int EndOfText = 0;
constexpr int Word = 2;
constexpr int String = 3;
constexpr int Integer = 4;
constexpr int Decimal = 5;
constexpr int WhiteSpace = 7;
constexpr int LineComment = 8;
constexpr int BlockComment = 9;
constexpr int Variable = 10;
constexpr int SystemVariable = 11;
constexpr int HexNumber = 12;
constexpr int QuotedName = 14;
constexpr int OpenTag = 15;
constexpr int CloseTag = 16;
} // namespace LexToken

// A character lexer over a stream, shared by the light XML reader and the
// SQL script batch runner. Over the file stream (TMemFileStream) it decodes
// the text block by block, so a file of any size needs one block of memory;
// a token that spans blocks is carried whole into the next buffer, and a
// multi-byte character split by a block boundary is kept by the stateful
// decoder. Any other stream is read at once.
//
// Every token carries at most one ending character (a space, line break,
// ",", "(", ")", ";" or "."), so joining each token's text with the text of
// its ending gives the source back, with lone line feeds as CR LF.
class TBufferredLex {
public:
    static constexpr quint32 DefaultBufferSize = 65534;

    // Stream is not owned and must outlive the lexer.
    explicit TBufferredLex(TStream* Stream);
    TBufferredLex(const TBufferredLex&) = delete;
    TBufferredLex& operator=(const TBufferredLex&) = delete;

    // Reads the size and the first block; EBufferedLexError "Unable to read
    // file stream." when a read comes up short.
    void Initialize();
    int NextToken();
    // Moves one character on; false at the end of the text. With
    // DiscardBuffer the token begun so far is not carried into a new block.
    bool NextChar(bool DiscardBuffer = false);
    // Moves to the next NUL, line feed or carriage return; with IncLF past a
    // carriage return and then one more.
    void ReadToEOL(bool IncLF);
    static QString AddEnding(TTokenBreak TB);

    void SetLanguage(TLoadType Value);
    TLoadType Language() const { return FLanguage; }
    void SetIsSingle(bool Value);
    bool IsSingle() const { return FIsSingle; }
    // Buffered lexers only; below 2 raises "Stream buffer size too small".
    // Multi-byte text gets an even size.
    void SetMaxBufferSize(quint32 Value);
    quint32 MaxBufferSize() const { return FMaxBufferSize; }
    // Offset of the current character within the current buffer.
    qsizetype GetCurrentPtr() const { return FBufPtr; }

    const QString& TokenString() const;
    // The last token's text without a copy; valid until the next token.
    QStringView TokenView() const
    {
        return FTokenStringValid ? QStringView(FTokenString) : QStringView(FStringBuffer).mid(FTokenPos, FTokenLen);
    }
    int Token() const { return FToken; }
    TTokenBreak EndsWith() const { return FEndsWith; }
    TLexState LexState() const { return FLexState; }

    bool FIncSquareBrackets = true;
    bool FAllowInlineComments = true;
    bool FAllowComments = true;
    bool FIsXMLStyle = false;
    bool FDblSlashComment = false;
    bool HasCR = false;
    QChar PrevChar;
    QChar PrevChar2;

private:
    // The character Offset places after the current one, reading blocks as
    // needed; NUL past the end of the text.
    char16_t At(qsizetype Offset = 0);
    char16_t Cur() { return At(0); }
    void Step(qsizetype Count = 1);
    bool ReadBlock(bool DiscardBuffer);
    QString DecodeBlock(const QByteArray& Bytes);
    void ReadWhole();
    bool MoreToRead() const { return FIsBuffered && FBlocksRead < FStreamSize; }

    int ScanToken();
    int ScanQuoted(char16_t Close, int Kind);
    int ScanNumber();
    int ScanIdentifier(int Kind);
    int ScanLineComment();
    int ScanBlockComment();
    int ScanAtSign();
    int ScanHash();
    int ScanCarriageReturn();
    int SingleChar();
    void SkipCarriageReturn();
    void TakeTokenText();
    void TakeEnding();
    static TTokenBreak BreakOf(char16_t Char);
    bool IsMySQL() const { return FLanguage == ltMySQL; }

    quint32 FMaxBufferSize = DefaultBufferSize;
    mutable QString FTokenString;  // made from the buffer when asked for
    mutable bool FTokenStringValid = true;
    qsizetype FTokenPos = 0;
    qsizetype FTokenLen = 0;
    TLexState FLexState = lsNorm;
    TTokenBreak FEndsWith = tbNone;
    TLoadType FLanguage = ltSQLServer;
    bool FIsSingle = true;
    bool FIsBuffered = false;
    qint64 FBlocksRead = 0;       // bytes of the stream decoded so far
    TStream* FStream;
    int FToken = 0;
    qint64 FStreamSize = 0;
    qsizetype FBufPtr = 0;        // current position in FStringBuffer
    QString FStringBuffer;        // decoded text from the current token's start
    qsizetype FTokenStart = 0;
    bool FTokenIsSingle = false;  // the last token was one character of no rule
    QStringDecoder FDecoder;
};
