#pragma once

#include "compare/text_line_hash.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Numbers the lines of two texts for their alignment: two lines get the
// same number exactly when their normalised texts are equal, so that the
// alignment compares integers only. A line's number is the place of the
// first line with its text, counting the left text first.
//
// Every left line is hashed. A right line that is the very same text as the
// left line facing it in order takes that line's number unhashed; only the
// others are hashed and looked up, so two versions of a definition cost
// little more than hashing one of them. The look-up table keeps its room
// for the next texts of a like size.
class TTextLineIds {
public:
    TLineNormalisation Flags;
    // Replaces the built-in hash; it gets the normalised line.
    std::function<quint32(const QString&)> HashText;

    void Number(const QStringList& Left, const QStringList& Right, std::vector<int>& LeftIds,
                std::vector<int>& RightIds);

private:
    // All zero: empty.
    struct TSlot {
        quint32 Tag;    // the high half of the hash
        int OwnerPlus1; // the first line with the text, plus 1
    };

    quint64 Hash(QStringView Line);
    // The number of the line at Place, which has this hash.
    int Intern(quint64 LineHash, int Place);
    size_t SlotOf(quint64 LineHash) const;
    // Empties the table with room for Count lines.
    void Reset(size_t Count);
    void Grow();
    void HashLeft(std::vector<int>& LeftIds);
    void HashRight(const std::vector<int>& LeftIds, std::vector<int>& RightIds);
    QStringView LineAt(int Place) const;

    const QStringList* FLeft = nullptr;
    const QStringList* FRight = nullptr;
    std::vector<TSlot> FSlots;
    int FSlotBits = 0;
    size_t FUsed = 0;
    QString FNormalised;
};
