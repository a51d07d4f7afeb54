#include "sqltext/name_blocks.h"

#include <algorithm>

void TNameBlocks::Start(qsizetype TextSize)
{
    // The joined and unquoted names of usual code take less than half of
    // its characters.
    FBlockChars = std::clamp<qsizetype>(TextSize / 2, 64, 2048);
    FBlock = QString::DataPointer();
    FNext = nullptr;
    FRoom = 0;
}

QString TNameBlocks::Keep(QStringView Text)
{
    // Each name is followed by a terminator, as the characters of every
    // string are.
    const qsizetype needed = Text.size() + 1;
    if (needed > FRoom) {
        QString block(std::max(needed, FBlockChars), Qt::Uninitialized);
        FNext = reinterpret_cast<char16_t*>(block.data());
        FRoom = block.size();
        FBlock = std::move(block.data_ptr());
    }
    std::copy_n(Text.utf16(), Text.size(), FNext);
    FNext[Text.size()] = u'\0';
    // A string over the name's place that shares the block.
    QString::DataPointer name(FBlock);
    name.ptr = FNext;
    name.size = Text.size();
    FNext += needed;
    FRoom -= needed;
    return QString(std::move(name));
}
