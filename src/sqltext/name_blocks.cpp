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

void TNameBlocks::StartBlock(qsizetype Needed)
{
    QString block(std::max(Needed, FBlockChars), Qt::Uninitialized);
    FNext = reinterpret_cast<char16_t*>(block.data());
    FRoom = block.size();
    FBlock = std::move(block.data_ptr());
}
