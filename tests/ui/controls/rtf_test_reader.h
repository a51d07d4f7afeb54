/*
 * A small RTF parser for tests. ReadRtfBack walks the bytes once and tracks group depth. It skips
 * the font and colour tables and collects body text from escaped characters, the u, par and tab
 * control words, and plain characters. The result also flags whether every brace closed.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <cctype>

// Reads RTF back the way a word processor would, just far enough to check
// what a writer produced: group balance and the body text.
struct TRtfReadBack {
    // True only when at least one group opened and every group closed again.
    bool Balanced = false;
    QString Text;
};

inline TRtfReadBack ReadRtfBack(const QByteArray& Rtf)
{
    TRtfReadBack Result;
    int Depth = 0;
    // The depth of a table group (fonts, colours) whose text is not body text.
    int SkipDepth = -1;
    // Input without any brace is reported unbalanced.
    bool EverOpened = false;
    for (qsizetype At = 0; At < Rtf.size(); ++At) {
        const char C = Rtf.at(At);
        if (C == '{') {
            ++Depth;
            EverOpened = true;
            // A table is recognised only when its control word directly follows the brace; if a
            // table is already being skipped, its outer depth is kept.
            if (Rtf.mid(At + 1, 8) == "\\fonttbl" || Rtf.mid(At + 1, 9) == "\\colortbl")
                SkipDepth = SkipDepth < 0 ? Depth : SkipDepth;
            continue;
        }
        if (C == '}') {
            if (Depth == SkipDepth)
                SkipDepth = -1;
            // A closing brace with no open group stops reading early and leaves Balanced false.
            if (--Depth < 0)
                return Result;
            continue;
        }
        const bool Body = SkipDepth < 0;
        if (C == '\\') {
            const char Next = At + 1 < Rtf.size() ? Rtf.at(At + 1) : '\0';
            // Escaped braces and backslashes are literal characters of the body text.
            if (Next == '\\' || Next == '{' || Next == '}') {
                if (Body)
                    Result.Text += QChar::fromLatin1(Next);
                ++At;
                continue;
            }
            qsizetype End = At + 1;
            while (End < Rtf.size() && std::isalpha(static_cast<unsigned char>(Rtf.at(End))))
                ++End;
            const QByteArray Word = Rtf.mid(At + 1, End - At - 1);
            qsizetype NumEnd = End;
            if (NumEnd < Rtf.size() && Rtf.at(NumEnd) == '-')
                ++NumEnd;
            while (NumEnd < Rtf.size() && std::isdigit(static_cast<unsigned char>(Rtf.at(NumEnd))))
                ++NumEnd;
            const int Number = Rtf.mid(End, NumEnd - End).toInt();
            At = NumEnd;
            // One space after a control word is its delimiter and is consumed; otherwise At steps
            // back so that the loop's increment lands on the next character.
            if (At < Rtf.size() && Rtf.at(At) == ' ')
                ;
            else
                --At;
            if (!Body)
                continue;
            if (Word == "u") {
                // The parameter is a signed 16-bit value, so -223 read as char16_t gives 65536 -
                // 223 = 0xFF21.
                Result.Text += QChar(static_cast<char16_t>(static_cast<qint16>(Number)));
                // The stand-in character for readers without Unicode.
                ++At;
            } else if (Word == "par") {
                Result.Text += u'\n';
            } else if (Word == "tab") {
                Result.Text += u'\t';
            }
            continue;
        }
        // Raw line breaks are formatting only; par carries the real ones.
        if (C == '\n' || C == '\r')
            continue;
        // Text outside every group is ignored.
        if (Body && Depth > 0)
            Result.Text += QChar::fromLatin1(C);
    }
    Result.Balanced = EverOpened && Depth == 0;
    return Result;
}
