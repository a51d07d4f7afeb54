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
// little more than hashing one of them. The right text is walked a few
// lines behind the left one, while the facing left lines are still in the
// processor's cache. The look-up table keeps its room for the next texts of
// a like size.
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
    // A right line that no numbered line matched while the left text was
    // still being numbered: numbered once the left text is done.
    struct TWaitingLine {
        int Line;
        quint64 LineHash;
    };

    quint64 Hash(QStringView Line);
    // The number of the line at Place, which has this hash.
    int Intern(quint64 LineHash, int Place);
    // The slot of the first line with the text of the line at Place: an
    // empty slot when there is none yet.
    size_t Find(quint64 LineHash, int Place) const;
    size_t SlotOf(quint64 LineHash) const;
    // Empties the table with room for Count lines.
    void Reset(size_t Count);
    void Grow();
    void HashLeft(std::vector<int>& LeftIds, std::vector<int>& RightIds);
    // Numbers the right lines that can be numbered with the first Numbered
    // left lines numbered.
    void HashRight(size_t Numbered, const std::vector<int>& LeftIds, std::vector<int>& RightIds);
    // Takes the number of the next right line, which differs from the facing
    // left line; false when it has to wait for more left lines.
    bool HashDifferingRight(size_t Numbered, std::vector<int>& RightIds);
    QStringView LineAt(int Place) const;

    const QStringList* FLeft = nullptr;
    const QStringList* FRight = nullptr;
    std::vector<TSlot> FSlots;
    int FSlotBits = 0;
    size_t FUsed = 0;
    QString FNormalised;
    // Where the walk of the right text stands: the next right line, the left
    // line facing it, and the next right line's hash once taken.
    size_t FNextRight = 0;
    size_t FFacing = 0;
    bool FNextHashed = false;
    quint64 FNextHash = 0;
    // Right lines in a row that matched no left line yet; past a few the
    // right text waits until the left one is numbered.
    int FUnmatchedRun = 0;
    bool FRightWaits = false;
    std::vector<TWaitingLine> FWaiting;
};
