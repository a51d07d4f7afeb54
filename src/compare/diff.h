#pragma once

#include <QChar>
#include <QStringList>

#include <cstdint>
#include <vector>

// What one change record says about its elements.
enum TChangeKind {
    ckNone,     // the two elements are equal
    ckAdd,      // an element of the second sequence without a partner
    ckDelete,   // an element of the first sequence without a partner
    ckModify,   // an element of each sequence on one row, which differ
};

// One row of a difference. An add record's oldIndex1 is the index of the
// last first-sequence element before it (-1 at the start), a delete
// record's oldIndex2 likewise; the side without an element holds 0.
struct TCompareRec {
    TChangeKind Kind = ckNone;
    int oldIndex1 = -1;
    int oldIndex2 = -1;
    // The elements: integers, or characters as their UTF-16 code units.
    int int1 = 0;
    int int2 = 0;
    QChar chr1() const { return QChar(static_cast<char16_t>(int1)); }
    QChar chr2() const { return QChar(static_cast<char16_t>(int2)); }
};

struct TDiffStats {
    int matches = 0;
    int adds = 0;
    int deletes = 0;
    int modifies = 0;
};

// The difference of two sequences of integers or characters: a list of
// change records that walks both from start to end. The search runs from
// both ends of a range at once and splits the range where the two meet, in
// the manner of the O(NP) comparison of Wu, Manber, Myers and Miller, over
// a stack of pending ranges rather than by recursion, so that memory stays
// linear in the two lengths. A front end compares two lists of lines
// through their hashes.
//
// One object serves any number of runs; each run forgets the one before.
// The sequences and lines are borrowed for a run and the GetAlignedLines
// after it.
class TDiff {
public:
    // The tags of GetAlignedLines.
    static constexpr quint32 TagNone = 0;
    static constexpr quint32 TagAdd = 0xF0CCA8;
    static constexpr quint32 TagDelete = 0xBB77FF;
    static constexpr quint32 TagModify = 0x6FFB8A;

    TDiff() = default;
    TDiff(const TDiff&) = delete;
    TDiff& operator=(const TDiff&) = delete;

    // False, changing nothing, when called while a run is in progress.
    bool Execute(const int* pints1, const int* pints2, int len1, int len2);
    bool Execute(const QChar* pchrs1, const QChar* pchrs2, int len1, int len2);
    void Clear();
    // Clear, also giving back the room of the records that the next run
    // would reuse.
    void ReleaseRoom();

    int Count() const { return static_cast<int>(fCompareList.size()); }
    const TDiffStats& DiffStats() const { return fDiffStats; }
    TCompareRec ChangeAt(int Index) const { return fCompareList.at(static_cast<size_t>(Index)); }
    // The change records in order, for a walk over all of them.
    const std::vector<TCompareRec>& Changes() const { return fCompareList; }

    // Compares two lists line by line through LineHash (lines lower-cased
    // first with IgnoreCase): two different lines of equal hash count as
    // equal.
    bool ExecuteLines(const QStringList& List1, const QStringList& List2, bool IgnoreCase);
    // The lines of the last ExecuteLines aligned row by row, one row per
    // change record, an empty line where a side has none; Tags gets each
    // row's tag.
    void GetAlignedLines(QStringList& Out1, QStringList& Out2, std::vector<quint32>& Tags) const;

    // Table-driven CRC-32 (reflected polynomial 0xEDB88320) of Length bytes
    // continued from Hash, without a final inversion; nullptr Data leaves
    // Hash unchanged.
    static quint32 LineHash(quint32 Hash, const void* Data, int Length);
    // LineHash from 0xFFFFFFFF over the UTF-16 code units of Line, low byte
    // first.
    static quint32 HashLine(const QString& Line);

private:
    struct TRange {
        int Start1;
        int Start2;
        int Count1;
        int Count2;
    };

    template <class TElement>
    bool Run(const TElement* Seq1, const TElement* Seq2, int len1, int len2);
    template <class TElement>
    void ProcessRange(const TElement* Seq1, const TElement* Seq2, const TRange& Range);
    template <class TElement>
    bool PushSplit(const TElement* Seq1, const TElement* Seq2, const TRange& Range);
    template <class TElement>
    void AddChange(const TElement* Seq1, const TElement* Seq2, int Start, int Count, TChangeKind Kind);
    template <class TElement>
    void AppendMatch(const TElement* Seq1, const TElement* Seq2);

    std::vector<TCompareRec> fCompareList;
    std::vector<TRange> fDiffList;
    bool fExecuting = false;
    bool fCompareInts = false;
    std::vector<int> DiagBufferF;
    std::vector<int> DiagBufferB;
    int* DiagF = nullptr;   // DiagBufferF as seen from diagonal 0
    int* DiagB = nullptr;
    const int* Ints1 = nullptr;
    const int* Ints2 = nullptr;
    const QChar* Chrs1 = nullptr;
    const QChar* Chrs2 = nullptr;
    TDiffStats fDiffStats;
    TCompareRec fLastCompareRec;
    QStringList Text1;
    QStringList Text2;
};
