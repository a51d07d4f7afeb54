#pragma once

#include <QString>
#include <QStringView>

// The characters of the names a dependency reader records, many to a block:
// each name is a string over its place in a block, which lives while any of
// them does, so that a name takes no allocation of its own.
class TNameBlocks {
public:
    // A new text: its first name starts a block of about as many characters
    // as a text of TextSize gives names.
    void Start(qsizetype TextSize);
    // A string over a copy of Text in the current block.
    QString Keep(QStringView Text);

private:
    QString::DataPointer FBlock;
    char16_t* FNext = nullptr;
    qsizetype FRoom = 0;
    qsizetype FBlockChars = 256;
};
