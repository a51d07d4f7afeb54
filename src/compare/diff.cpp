/*
 * Computes a row-by-row difference of two integer or character sequences as change records, and
 * compares line lists through per-line CRC-32 hashes. Execute and ExecuteLines clear the previous
 * result and hand the sequences to Run, which works through a stack of pending ranges. For each
 * range, ProcessRange trims the common ends, then records plain adds or deletes, or has PushSplit
 * search from both ends and push the two halves. AddChange and AppendMatch append records in
 * sequence order, filling skipped equal elements as matches and pairing deletes with adds into
 * modifies. fLastCompareRec tracks the last index reached in each sequence and the last kind
 * written, and fDiffStats counts each kind as records are made and merged.
 */
#include "compare/diff.h"

#include <array>
#include <climits>

namespace {

// Sentinels for diagonals not yet reached: any real y on a forward diagonal is above Lowest, and
// any on a backward diagonal is below Highest, so a neighbour holding a sentinel is never chosen.
constexpr int Lowest = -INT_MAX;   // the forward search has reached nothing
constexpr int Highest = INT_MAX;   // the backward search has reached nothing

// Both overloads map an element to an int, so the templates below compare and store integers and
// characters the same way; a QChar gives its UTF-16 code unit.
int Value(int Element)
{
    return Element;
}

int Value(QChar Element)
{
    return Element.unicode();
}

// The CRC table and three more derived from it, so that four bytes take one
// step (slicing by four): row k gives the remainder of a byte followed by k
// zero bytes.
using TCrcTables = std::array<std::array<quint32, 256>, 4>;

const TCrcTables& CrcTables()
{
    static const TCrcTables tables = [] {
        TCrcTables rows{};
        // Row 0 holds each byte's remainder after eight shift-and-xor steps, one per bit, least
        // significant bit first.
        for (quint32 i = 0; i < 256; ++i) {
            quint32 value = i;
            for (int bit = 0; bit < 8; ++bit) {
                value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            }
            rows[0][i] = value;
        }
        // Row k extends row k-1 by one zero byte: the low byte is shifted out and folded back
        // through row 0.
        for (size_t k = 1; k < rows.size(); ++k) {
            for (quint32 i = 0; i < 256; ++i) {
                rows[k][i] = (rows[k - 1][i] >> 8) ^ rows[0][rows[k - 1][i] & 0xFF];
            }
        }
        return rows;
    }();
    return tables;
}

// Marks a run in progress and ends it however the run ends.
class TRunGuard {
public:
    // Resetting in the destructor clears fExecuting also when a run leaves by an exception, so
    // later Execute calls are not refused.
    explicit TRunGuard(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~TRunGuard() { FFlag = false; }
    TRunGuard(const TRunGuard&) = delete;
    TRunGuard& operator=(const TRunGuard&) = delete;

private:
    bool& FFlag;
};

} // namespace

quint32 TDiff::LineHash(quint32 Hash, const void* Data, int Length)
{
    if (!Data) {
        return Hash;
    }
    const auto* bytes = static_cast<const unsigned char*>(Data);
    const TCrcTables& tables = CrcTables();
    int i = 0;
    // Four bytes per step, read little-endian, give the same result as the byte loop below; e.g.
    // Length 6 takes one four-byte step and two single-byte steps. A zero or negative Length runs
    // neither loop and returns Hash.
    for (; i + 4 <= Length; i += 4) {
        Hash ^= quint32(bytes[i]) | quint32(bytes[i + 1]) << 8 | quint32(bytes[i + 2]) << 16
                | quint32(bytes[i + 3]) << 24;
        // The xored word goes through four zero bytes at once: its lowest byte still has three
        // bytes to follow, hence row 3, down to the highest byte with row 0.
        Hash = tables[3][Hash & 0xFF] ^ tables[2][(Hash >> 8) & 0xFF] ^ tables[1][(Hash >> 16) & 0xFF]
               ^ tables[0][Hash >> 24];
    }
    for (; i < Length; ++i) {
        Hash = (Hash >> 8) ^ tables[0][(Hash ^ bytes[i]) & 0xFF];
    }
    return Hash;
}

quint32 TDiff::HashLine(const QString& Line)
{
    // Two bytes per code unit, low first: "A" (0x0041) contributes 0x41 then 0x00, so the high
    // bytes take part in the hash.
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<size_t>(Line.size()) * 2);
    for (const QChar c : Line) {
        bytes.push_back(static_cast<unsigned char>(c.unicode() & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c.unicode() >> 8));
    }
    return LineHash(0xFFFFFFFFu, bytes.data(), static_cast<int>(bytes.size()));
}

// Text1, Text2 and the capacity of fCompareList stay; the -1 indexes of a fresh fLastCompareRec
// let AddChange and AppendMatch start at element 0.
void TDiff::Clear()
{
    fCompareList.clear();
    fLastCompareRec = TCompareRec();
    fDiffStats = TDiffStats();
    Ints1 = Ints2 = nullptr;
    Chrs1 = Chrs2 = nullptr;
}

// Swapping with empty vectors gives their memory back, which clear() would keep.
void TDiff::ReleaseRoom()
{
    Clear();
    std::vector<TCompareRec>().swap(fCompareList);
    std::vector<TRange>().swap(fDiffList);
}

bool TDiff::Execute(const int* pints1, const int* pints2, int len1, int len2)
{
    // Checked before Clear, so a nested call during a run leaves the current records and pointers
    // untouched.
    if (fExecuting) {
        return false;
    }
    Clear();
    fCompareInts = true;
    Ints1 = pints1;
    Ints2 = pints2;
    return Run(pints1, pints2, len1, len2);
}

bool TDiff::Execute(const QChar* pchrs1, const QChar* pchrs2, int len1, int len2)
{
    if (fExecuting) {
        return false;
    }
    Clear();
    fCompareInts = false;
    Chrs1 = pchrs1;
    Chrs2 = pchrs2;
    return Run(pchrs1, pchrs2, len1, len2);
}

template <class TElement>
bool TDiff::Run(const TElement* Seq1, const TElement* Seq2, int len1, int len2)
{
    TRunGuard running(fExecuting);
    // Negative lengths count as empty sequences.
    len1 = std::max(0, len1);
    len2 = std::max(0, len2);
    // Each record consumes at least one element of one sequence, so len1 + len2 records always
    // fit.
    fCompareList.reserve(static_cast<size_t>(len1) + static_cast<size_t>(len2));
    // Diagonal k = y - x runs from -(len1 + 1) to len2 + 1, each diagonal of a range plus one on
    // each side for the k - 1 and k + 1 reads; e.g. len1 3 and len2 2 give 8 entries, with
    // diagonal 0 at entry 4.
    const size_t diagonals = static_cast<size_t>(len1) + static_cast<size_t>(len2) + 3;
    DiagBufferF.assign(diagonals, 0);
    DiagBufferB.assign(diagonals, 0);
    DiagF = DiagBufferF.data() + len1 + 1;
    DiagB = DiagBufferB.data() + len1 + 1;
    struct TBuffers {
        TDiff& Owner;
        ~TBuffers()
        {
            // Swapped out, not assigned {}: that assigns an empty list and
            // keeps the room, 8 bytes a line of both texts for as long as
            // the object lives.
            std::vector<int>().swap(Owner.DiagBufferF);
            std::vector<int>().swap(Owner.DiagBufferB);
            // The diagonal pointers are cleared along with the buffers so none outlives them;
            // fDiffList is only non-empty here when the run ended by an exception.
            Owner.DiagF = Owner.DiagB = nullptr;
            Owner.fDiffList.clear();
        }
    } buffers{*this};

    fDiffList.push_back({0, 0, len1, len2});
    // PushSplit pushes the later half first, so the earlier half is popped first and ranges are
    // handled left to right, the order AddChange needs to append records.
    while (!fDiffList.empty()) {
        const TRange range = fDiffList.back();
        fDiffList.pop_back();
        ProcessRange(Seq1, Seq2, range);
    }
    // A merged delete and add whose values turn out equal is a match after all, and the counts
    // move accordingly.
    for (TCompareRec& record : fCompareList) {
        if (record.Kind == ckModify && record.int1 == record.int2) {
            record.Kind = ckNone;
            --fDiffStats.modifies;
            ++fDiffStats.matches;
        }
    }
    // The common tail trimmed from the last ranges was never recorded; matches cover it up to the
    // last element of the first sequence.
    while (fLastCompareRec.oldIndex1 < len1 - 1) {
        AppendMatch(Seq1, Seq2);
    }
    return true;
}

template <class TElement>
void TDiff::ProcessRange(const TElement* Seq1, const TElement* Seq2, const TRange& Range)
{
    int start1 = Range.Start1;
    int start2 = Range.Start2;
    int count1 = Range.Count1;
    int count2 = Range.Count2;
    // Common leading elements are not recorded here; AddChange fills them in as matches when it
    // catches up to a later start.
    while (count1 > 0 && count2 > 0 && Value(Seq1[start1]) == Value(Seq2[start2])) {
        ++start1;
        ++start2;
        --count1;
        --count2;
    }
    while (count1 > 0 && count2 > 0 &&
           Value(Seq1[start1 + count1 - 1]) == Value(Seq2[start2 + count2 - 1])) {
        --count1;
        --count2;
    }
    // start1 is the first unequal position in the first sequence, so the adds go after element
    // start1 - 1.
    if (count1 == 0) {
        AddChange(Seq1, Seq2, start1, count2, ckAdd);
    } else if (count2 == 0) {
        AddChange(Seq1, Seq2, start1, count1, ckDelete);
    } else if (count1 == 1 && count2 == 1) {
        AddChange(Seq1, Seq2, start1, 1, ckDelete);
        AddChange(Seq1, Seq2, start1, 1, ckAdd);
    } else if (!PushSplit(Seq1, Seq2, {start1, start2, count1, count2})) {
        // A split that leaves the range whole would never end; the range
        // then counts as replaced.
        AddChange(Seq1, Seq2, start1, count1, ckDelete);
        // Starting at start1 + count1 places the adds right after the deletes, so no match comes
        // between and AddChange pairs them into modifies.
        AddChange(Seq1, Seq2, start1 + count1, count2, ckAdd);
    }
}

template <class TElement>
bool TDiff::PushSplit(const TElement* Seq1, const TElement* Seq2, const TRange& Range)
{
    const int count1 = Range.Count1;
    const int count2 = Range.Count2;
    const TElement* s1 = Seq1 + Range.Start1;
    const TElement* s2 = Seq2 + Range.Start2;
    // F[k] is the furthest y reached on diagonal k = y - x from the front of the range, B[k] the
    // lowest y reached from the back; x and y are offsets within the range, -1 meaning before its
    // first element.
    int* F = DiagF;
    int* B = DiagB;
    // d is the diagonal through the range's last elements.
    const int d = count2 - count1;
    for (int k = -(count1 + 1); k <= count2 + 1; ++k) {
        F[k] = Lowest;
        B[k] = Highest;
    }
    // These seeds make forward(0) start at (-1, -1), before both first elements, and backward(d)
    // start at (count1 - 1, count2 - 1), the last ones.
    F[1] = -1;
    B[d + 1] = count2;

    bool found = false;
    bool progress = false;
    // Splits at the meeting point: before takes x + 1 and y + 1 elements, after takes the rest.
    // E.g. counts 5 and 4 meeting at x 1, y 2 give before 2 and 3 and after 3 and 1. A split that
    // keeps the whole range on one side is not pushed, and progress stays false.
    const auto push = [&](int x, int y) {
        found = true;
        const TRange after{Range.Start1 + x + 1, Range.Start2 + y + 1, count1 - x - 1, count2 - y - 1};
        const TRange before{Range.Start1, Range.Start2, x + 1, y + 1};
        const bool whole = (before.Count1 == count1 && before.Count2 == count2) ||
                           (after.Count1 == count1 && after.Count2 == count2);
        if (!whole) {
            progress = true;
            fDiffList.push_back(after);
            fDiffList.push_back(before);
        }
    };
    const auto forward = [&](int k) {
        // Extends from whichever neighbour diagonal reached further: from k + 1 with the same y,
        // skipping one first-sequence element, or from k - 1 with y one higher, skipping one
        // second-sequence element.
        int y = F[k + 1] > F[k - 1] ? F[k + 1] : F[k - 1] + 1;
        int x = y - k;
        // Follows equal elements by comparing the next pair, stopping before the range's end.
        while (x < count1 - 1 && y < count2 - 1 && Value(s1[x + 1]) == Value(s2[y + 1])) {
            ++x;
            ++y;
        }
        F[k] = y;
        // The forward path has reached or passed the backward one on this diagonal, so the two
        // meet here.
        if (F[k] >= B[k]) {
            push(x, y);
        }
        return found;
    };
    const auto backward = [&](int k) {
        // Mirror of forward: it takes the lower neighbour and steps down, and its snake compares
        // the current pair, stopping at the first unequal one or at -1.
        int y = B[k - 1] < B[k + 1] ? B[k - 1] : B[k + 1] - 1;
        int x = y - k;
        while (x >= 0 && y >= 0 && Value(s1[x]) == Value(s2[y])) {
            --x;
            --y;
        }
        B[k] = y;
        if (F[k] >= B[k]) {
            push(x, y);
        }
        return found;
    };
    // up and down probe diagonals in ascending or descending order and stop at the first one that
    // meets.
    const auto up = [](int From, int To, const auto& Probe) {
        for (int k = From; k <= To; ++k) {
            if (Probe(k)) {
                return true;
            }
        }
        return false;
    };
    const auto down = [](int From, int To, const auto& Probe) {
        for (int k = From; k >= To; --k) {
            if (Probe(k)) {
                return true;
            }
        }
        return false;
    };
    // Each pass p widens the band of probed diagonals by one on each side, forward probes before
    // backward ones, with the order mirrored by the sign of d; forward(d) and backward(0) come
    // last in each pass. The first meeting returns progress; if no pass meets, the result is
    // false.
    for (int p = 0; p <= count1 + count2; ++p) {
        const bool done =
            d >= 0 ? (up(-p, d - 1, forward) || down(d + p, d + 1, forward) || down(d + p, 1, backward) ||
                      up(-p, -1, backward) || forward(d) || backward(0))
                   : (down(p, d + 1, forward) || up(d - p, d - 1, forward) || up(d - p, -1, backward) ||
                      down(p, 1, backward) || forward(d) || backward(0));
        if (done) {
            return progress;
        }
    }
    return false;
}

template <class TElement>
void TDiff::AppendMatch(const TElement* Seq1, const TElement* Seq2)
{
    // Advances both indexes by one and stores both values; setting the last kind to ckNone keeps a
    // later add or delete from merging across this match.
    TCompareRec record;
    record.Kind = ckNone;
    record.oldIndex1 = ++fLastCompareRec.oldIndex1;
    record.oldIndex2 = ++fLastCompareRec.oldIndex2;
    record.int1 = Value(Seq1[record.oldIndex1]);
    record.int2 = Value(Seq2[record.oldIndex2]);
    fLastCompareRec.Kind = ckNone;
    fCompareList.push_back(record);
    ++fDiffStats.matches;
}

template <class TElement>
void TDiff::AddChange(const TElement* Seq1, const TElement* Seq2, int Start, int Count, TChangeKind Kind)
{
    // Catches up with equal elements skipped by the trimming: e.g. a last oldIndex1 of 2 and Start
    // 5 append matches for first-sequence elements 3 and 4.
    while (fLastCompareRec.oldIndex1 < Start - 1) {
        AppendMatch(Seq1, Seq2);
    }
    // The first record of the run of Kind records at the end of the list.
    const auto firstOfTrailingRun = [this](TChangeKind RunKind) {
        size_t first = fCompareList.size();
        while (first > 0 && fCompareList[first - 1].Kind == RunKind) {
            --first;
        }
        return first;
    };
    for (int i = 0; i < Count; ++i) {
        switch (Kind) {
        case ckNone:
            AppendMatch(Seq1, Seq2);
            break;
        case ckAdd:
            // An add after deletes pairs with the oldest unpaired delete of the trailing run,
            // turning it into a modify; e.g. deletes D0 D1 D2 then two adds give M M D. The last
            // kind stays ckDelete until the run's final delete is paired, so the next add takes
            // the next delete.
            if (fLastCompareRec.Kind == ckDelete) {
                const size_t at = firstOfTrailingRun(ckDelete);
                TCompareRec& record = fCompareList[at];
                record.Kind = ckModify;
                record.oldIndex2 = ++fLastCompareRec.oldIndex2;
                record.int2 = Value(Seq2[record.oldIndex2]);
                --fDiffStats.deletes;
                ++fDiffStats.modifies;
                if (at + 1 == fCompareList.size()) {
                    fLastCompareRec.Kind = ckModify;
                }
            } else {
                // With no delete to pair, the add stands alone after first-sequence element
                // oldIndex1.
                TCompareRec record;
                record.Kind = ckAdd;
                record.oldIndex1 = fLastCompareRec.oldIndex1;
                record.oldIndex2 = ++fLastCompareRec.oldIndex2;
                record.int2 = Value(Seq2[record.oldIndex2]);
                fCompareList.push_back(record);
                fLastCompareRec.Kind = ckAdd;
                ++fDiffStats.adds;
            }
            break;
        case ckDelete:
            // Mirror of the add case: a delete after adds pairs with the oldest unpaired add of
            // the trailing run.
            if (fLastCompareRec.Kind == ckAdd) {
                const size_t at = firstOfTrailingRun(ckAdd);
                TCompareRec& record = fCompareList[at];
                record.Kind = ckModify;
                record.oldIndex1 = ++fLastCompareRec.oldIndex1;
                record.int1 = Value(Seq1[record.oldIndex1]);
                --fDiffStats.adds;
                ++fDiffStats.modifies;
                if (at + 1 == fCompareList.size()) {
                    fLastCompareRec.Kind = ckModify;
                }
            } else {
                TCompareRec record;
                record.Kind = ckDelete;
                record.oldIndex1 = ++fLastCompareRec.oldIndex1;
                record.oldIndex2 = fLastCompareRec.oldIndex2;
                record.int1 = Value(Seq1[record.oldIndex1]);
                fCompareList.push_back(record);
                fLastCompareRec.Kind = ckDelete;
                ++fDiffStats.deletes;
            }
            break;
        case ckModify:
            break;
        }
    }
}

bool TDiff::ExecuteLines(const QStringList& List1, const QStringList& List2, bool IgnoreCase)
{
    // Checked before hashing, so a nested call changes nothing, Text1 and Text2 included.
    if (fExecuting) {
        return false;
    }
    std::vector<int> hashes1;
    std::vector<int> hashes2;
    hashes1.reserve(static_cast<size_t>(List1.size()));
    hashes2.reserve(static_cast<size_t>(List2.size()));
    for (const QString& line : List1) {
        // Hashes are kept as int by bit pattern, and lines compare equal exactly when their hashes
        // do.
        hashes1.push_back(static_cast<int>(HashLine(IgnoreCase ? line.toLower() : line)));
    }
    for (const QString& line : List2) {
        hashes2.push_back(static_cast<int>(HashLine(IgnoreCase ? line.toLower() : line)));
    }
    const bool done =
        Execute(hashes1.data(), hashes2.data(), static_cast<int>(hashes1.size()), static_cast<int>(hashes2.size()));
    // The hashes live only for this call; the records keep their values.
    Ints1 = Ints2 = nullptr;
    // Stored after Execute, whose Clear leaves them alone; GetAlignedLines reads them through the
    // records' indexes.
    Text1 = List1;
    Text2 = List2;
    return done;
}

void TDiff::GetAlignedLines(QStringList& Out1, QStringList& Out2, std::vector<quint32>& Tags) const
{
    Out1.clear();
    Out2.clear();
    Tags.clear();
    // An index outside the stored text, such as after an integer Execute with text from an earlier
    // ExecuteLines or none, gives an empty line.
    const auto line = [](const QStringList& Text, int Index) {
        return Index >= 0 && Index < Text.size() ? Text.at(Index) : QString();
    };
    // Rows follow the record order, so row i of both outputs and Tags[i] belong to record i.
    for (const TCompareRec& record : fCompareList) {
        switch (record.Kind) {
        case ckNone:
            Out1.append(line(Text1, record.oldIndex1));
            Out2.append(line(Text2, record.oldIndex2));
            Tags.push_back(TagNone);
            break;
        case ckAdd:
            Out1.append(QString());
            Out2.append(line(Text2, record.oldIndex2));
            Tags.push_back(TagAdd);
            break;
        case ckDelete:
            Out1.append(line(Text1, record.oldIndex1));
            Out2.append(QString());
            Tags.push_back(TagDelete);
            break;
        case ckModify:
            Out1.append(line(Text1, record.oldIndex1));
            Out2.append(line(Text2, record.oldIndex2));
            Tags.push_back(TagModify);
            break;
        }
    }
}
