#pragma once

#include "compare/diff.h"
#include "compare/text_line_hash.h"
#include "compare/text_line_ids.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

// The kind of one aligned row; the in-line difference records use the same
// codes for what happened to a run of words.
enum TCmpRowKind : quint8 {
    rkEqual = 0,
    rkAdded = 1,     // only in the right text: a filler row on the left
    rkModified = 2,  // a left line paired with a different right line
    rkDeleted = 3,   // only in the left text: a filler row on the right
};

// One in-line difference of a modified row: the character ranges of a run
// of changed words on each side. Start positions are 1-based character
// columns, ranges lengths in characters; an added run has no left range, a
// deleted one no right range.
struct TWordDiff {
    int Line = 0;  // the 0-based aligned row
    quint8 DiffType = rkEqual;
    quint8 Side = 0;
    int StartPosL = 0;
    int RangeL = 0;
    int StartPosR = 0;
    int RangeR = 0;
};

// One row of the aligned display. A side without a line holds -1.
struct TCmpRow {
    quint8 Kind = rkEqual;
    int LeftLine = -1;
    int RightLine = -1;
    // The 0-based row this one has in the full comparison, also when only
    // the differing rows are kept.
    int Number = 0;
};

// Where one word of a line lies: 1-based start column and length, in
// characters.
struct TWordPos {
    int Start = 0;
    int Length = 0;
};

// The side-by-side comparison of two texts, without a window: hashes every
// line (normalised by the ignore flags), aligns the two hash sequences with
// TDiff into rows, with an empty filler row facing each line that one side
// lacks, and for every modified pair records which word runs differ. Within
// a block of changed lines, lines that share enough of their words face each
// other; when none do, the lines face each other in order. The
// text compare panel shows the result; reports read it directly.
//
// Two lines count as equal only when their normalised texts are: a hash
// shared by different texts is moved on to a free value before the
// alignment sees it.
class TTextCompare {
public:
    TTextCompare();
    TTextCompare(const TTextCompare&) = delete;
    TTextCompare& operator=(const TTextCompare&) = delete;

    bool IgnoreCase = true;
    bool IgnoreSpaces = false;
    bool IgnoreTabs = false;
    // Keep only the differing rows.
    bool OnlyDiffs = false;
    // The hash of a normalised line or word: CRC-32 of its UTF-16LE code
    // units for words and ParseToHash, and a faster hash of the same text
    // for the lines of Compare, unless replaced.
    std::function<quint32(const QString&)> HashText;

    // Aligns the two texts; forgets the previous result. Always true.
    bool Compare(const QStringList& Left, const QStringList& Right);
    void Clear();
    // Gives back the room a comparison keeps for the next one (the line
    // table, the line numbers, the alignment's records); the result stays.
    // For a result that is kept long while no other comparison follows soon.
    void ReleaseRoom();

    const std::vector<TCmpRow>& Rows() const { return FRows; }
    int RowCount() const { return static_cast<int>(FRows.size()); }
    // The text shown on a row on each side; empty for a filler row.
    QString LeftRowText(int Row) const;
    QString RightRowText(int Row) const;
    const std::vector<TWordDiff>& WordDiffList() const { return FWordDiffList; }
    // The rows that differ, counted in the full comparison.
    int DiffCount() const { return FDiffCount; }
    // The number of rows of the full comparison (the only-differences mode
    // keeps fewer).
    int FullRowCount() const { return FFullRowCount; }

    // Whether two texts whose lines all matched still differ, in their line
    // breaks only; marks each row whose line break differs in HiddenDiff (1:
    // the left side lacks the carriage return, 2: the right side does).
    bool FindCRLFDiff(const QString& Left, const QString& Right);
    const std::vector<int>& HiddenDiff() const { return FHiddenDiff; }

    // The line as the comparison sees it: tabs and blanks dropped as the
    // ignore flags say (blanks inside quotes and brackets always count),
    // lower-cased with IgnoreCase.
    QString NormaliseLine(const QString& Value) const;
    // Appends the hash of one normalised line.
    void ParseToHash(const QString& Value, std::vector<int>& AHashList);
    // Splits one line into words: their positions, and their hashes into
    // HashList (cleared first).
    std::vector<TWordPos> ParseWordsToHash(const QString& Value, std::vector<int>& HashList);
    // The word comparison of one modified pair shown on Row: appends a
    // record per run of changed words; true when it appended one.
    bool CompareLineWords(const QString& Left, const QString& Right, int Row);

    // The first differing row from Start forwards (or backwards), -1 when
    // there is none; rows are 0-based.
    int FindDiffForward(int Start) const;
    int FindDiffBackward(int Start) const;

private:
    // Gives each distinct text its own number: its hash, moved on past the
    // values that other texts took. A text is known by a reference of the
    // caller's; SameText(earlier reference) says whether an earlier text with
    // the hash is this one, and is asked only when the hash is taken.
    class THashInterner {
    public:
        template <class TSameText>
        int Id(quint32 Hash, int Ref, TSameText SameText);
        void Clear();

    private:
        struct TSlot {
            quint32 Id = 0;
            int Ref = -1;  // -1: empty
        };
        void Grow(size_t Count);

        // Clear keeps a table this small for the next words.
        static constexpr size_t kKeptSlots = 1024;

        std::vector<TSlot> FSlots;
        size_t FUsed = 0;
    };

    TLineNormalisation Normalisation() const;
    quint32 WordHash(QStringView Word) const;
    // The number of the word interned from FInternedWordText's Begin to End.
    int WordId(qsizetype Begin, qsizetype End);
    void ForgetWords();
    quint32 Hash(const QString& Text) const;
    void CompareOneSided(const QStringList& Lines, TCmpRowKind Kind);
    void CompareLines();
    // Adds the rows of one block of changed lines (indexes into the left and
    // right text; emptied): lines alike enough face each other as modified
    // rows, the others get filler rows.
    void AddChangeBlock(std::vector<int>& Left, std::vector<int>& Right, int& Number);
    // Which lines of a block to pair, as positions in Left and Right in
    // order; empty when none are alike or the block is too large to weigh.
    std::vector<std::pair<int, int>> PairSimilarLines(const std::vector<int>& Left,
                                                      const std::vector<int>& Right) const;
    // ParseWordsToHash into Words and HashList, whose room is reused.
    void SplitWords(const QString& Value, std::vector<TWordPos>& Words, std::vector<int>& HashList);
    // The words and numbers of a normalised line, sorted.
    std::vector<QString> LineTokens(int LineIndex, bool LeftSide) const;

    // Two lines sharing this share of their words are one changed line.
    static constexpr double kPairedSimilarity = 0.4;
    // Beyond this many line pairs a block pairs its lines in order.
    static constexpr size_t kMaxPairedCells = 1000000;
    void AddRow(TCmpRowKind Kind, int LeftLine, int RightLine, int Number);

    QStringList FLeft;
    QStringList FRight;
    std::vector<TCmpRow> FRows;
    std::vector<TWordDiff> FWordDiffList;
    std::vector<int> FHiddenDiff;
    int FDiffCount = 0;
    int FFullRowCount = 0;
    TDiff Diff;
    TDiff DiffB;
    // The line numbers of the two texts the alignment compares; their room
    // is kept for the next comparison.
    TTextLineIds FLineNumbers;
    std::vector<int> FHash1;
    std::vector<int> FHash2;
    THashInterner FLineIds;
    THashInterner FWordIds;
    // The lines given to ParseToHash, by their references (their places in
    // the list).
    std::vector<QString> FInternedLines;
    // The words of the line pair being compared, one after another, and
    // each word's start and length by its reference.
    QString FInternedWordText;
    std::vector<std::pair<qsizetype, qsizetype>> FInternedWordSpans;
    QString FNormalised;
    QString FOwnerNormalised;
    // The words of the two lines CompareLineWords compares, and their
    // numbers; kept for the next pair.
    std::vector<TWordPos> FLeftWords;
    std::vector<TWordPos> FRightWords;
    std::vector<int> FLeftWordIds;
    std::vector<int> FRightWordIds;
};
