#pragma once

#include <QString>
#include <QStringView>

#include <cstring>

// Copies the few characters of a token or name part in line: a call of
// memmove costs more than such a copy. A count between a width and twice
// it is two copies of that width, which may overlap each other, so the
// usual word takes no loop and no tail (To and From never overlap).
inline void CopyShort(char16_t* To, const char16_t* From, qsizetype Count)
{
    constexpr qsizetype wide = 8;
    if (Count >= wide) {
        qsizetype i = 0;
        for (; Count - i > 2 * wide; i += wide) {
            std::memcpy(To + i, From + i, wide * sizeof(char16_t));
        }
        std::memcpy(To + i, From + i, wide * sizeof(char16_t));
        std::memcpy(To + Count - wide, From + Count - wide, wide * sizeof(char16_t));
    } else if (Count >= 4) {
        std::memcpy(To, From, 4 * sizeof(char16_t));
        std::memcpy(To + Count - 4, From + Count - 4, 4 * sizeof(char16_t));
    } else if (Count >= 2) {
        std::memcpy(To, From, 2 * sizeof(char16_t));
        std::memcpy(To + Count - 2, From + Count - 2, 2 * sizeof(char16_t));
    } else if (Count == 1) {
        To[0] = From[0];
    }
}

// The characters of the names a dependency reader records, many to a block:
// each name is a string over its place in a block, which lives while any of
// them does, so that a name takes no allocation of its own.
class TNameBlocks {
public:
    // A new text: its first name starts a block of about as many characters
    // as a text of TextSize gives names.
    void Start(qsizetype TextSize);
    // A string over a copy of Text in the current block. In line: a reader
    // keeps most of the names it records this way.
    QString Keep(QStringView Text)
    {
        // Each name is followed by a terminator, as the characters of every
        // string are.
        const qsizetype needed = Text.size() + 1;
        if (needed > FRoom) {
            StartBlock(needed);
        }
        CopyShort(FNext, Text.utf16(), Text.size());
        FNext[Text.size()] = u'\0';
        // A string over the name's place that shares the block.
        QString::DataPointer name(FBlock);
        name.ptr = FNext;
        name.size = Text.size();
        FNext += needed;
        FRoom -= needed;
        return QString(std::move(name));
    }

private:
    // A new block with room for at least Needed characters.
    void StartBlock(qsizetype Needed);

    QString::DataPointer FBlock;
    char16_t* FNext = nullptr;
    qsizetype FRoom = 0;
    qsizetype FBlockChars = 256;
};
