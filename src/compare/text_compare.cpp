/*
 * Compares two lists of lines into display rows, then compares each paired line word by word.
 * Lines are normalised by the ignore-case, ignore-spaces and ignore-tabs switches, then interned
 * into integer ids through an open-addressing hash table so that Diff runs on ids. Each run of
 * changes between equal rows is paired by token likeness, and each paired line is split into words
 * that DiffB compares to give column ranges. Compare must run before the rows, counts and word
 * differences are read, and it frees its interned texts before returning. FindCRLFDiff is a
 * separate pass for texts whose lines compared equal, marking rows whose line endings differ.
 */
#include "compare/text_compare.h"

#include <QtEndian>

#include <algorithm>
#include <iterator>

#include <utility>

namespace {

bool IsTextCompareDiff(quint8 Kind)
{
    // Equal rows are the only kind the forward and backward searches pass over.
    return Kind == rkAdded || Kind == rkModified || Kind == rkDeleted;
}

// The slot where a hash's probe starts: CRCs of lines that differ in a few
// characters differ in a few bits, so the bits are mixed first.
size_t TextCompareSlot(quint32 Hash, size_t Mask)
{
    // The 64-bit product of the 32-bit hash keeps its upper half, and Mask, one less than the
    // power-of-two table size, picks the slot.
    return static_cast<size_t>((Hash * 0x9E3779B97F4A7C15ull) >> 32) & Mask;
}

// Whether a word holds blanks only: it ends no word of its own.
bool IsBlankWord(QStringView Word)
{
    // An empty view also counts as blank.
    return std::all_of(Word.begin(), Word.end(), [](QChar C) { return C.isSpace(); });
}

// The open run of changed words on one side: its start column, -1 when
// none is open.
struct TTextCompareRun {
    int Start = -1;

    // Extends the run by Word, or opens it there.
    void Extend(const TWordPos& Word)
    {
        if (Start < 0)
            Start = Word.Start;
    }
    // The run's start and its range up to the end of Word, and closes it.
    std::pair<int, int> Close(const TWordPos& Word)
    {
        // With no open run, the range is Word alone. For example, a run opened at column 5 and
        // closed on a word at 12 of length 4 gives (5, 11).
        const int start = Start < 0 ? Word.Start : Start;
        Start = -1;
        return {start, Word.Start + Word.Length - start};
    }
};

} // namespace

template <class TSameText>
int TTextCompare::THashInterner::Id(quint32 Hash, int Ref, TSameText SameText)
{
    // The table grows before it would pass half full, so a probe always reaches a free slot. The
    // first call on an empty table grows it to 16.
    if ((FUsed + 1) * 2 > FSlots.size())
        Grow(FUsed + 1);
    const size_t mask = FSlots.size() - 1;
    // Ids are hash values. When a stored entry has the same hash but SameText denies the match,
    // the hash is stepped by one and probed again. Colliding texts thus get hash, hash+1 and so
    // on, and the same text always finds its first id.
    for (;; ++Hash) {
        size_t at = TextCompareSlot(Hash, mask);
        // A slot with a negative Ref is free, and probing is linear with wraparound.
        while (FSlots[at].Ref >= 0 && FSlots[at].Id != Hash)
            at = (at + 1) & mask;
        if (FSlots[at].Ref < 0) {
            FSlots[at] = {Hash, Ref};
            ++FUsed;
            return static_cast<int>(Hash);
        }
        if (SameText(FSlots[at].Ref))
            return static_cast<int>(Hash);
    }
}

void TTextCompare::THashInterner::Clear()
{
    // The small table of one line's words is used again for the next line;
    // a larger one is given back (assigning {} would keep its room).
    if (FSlots.size() <= kKeptSlots)
        std::fill(FSlots.begin(), FSlots.end(), TSlot{});
    else
        std::vector<TSlot>().swap(FSlots);
    FUsed = 0;
}

void TTextCompare::THashInterner::Grow(size_t Count)
{
    // The new size is the smallest power of two from 16 up that is at least twice Count. For
    // example, Count 9 gives 32.
    size_t size = 16;
    while (size < Count * 2)
        size *= 2;
    std::vector<TSlot> old = std::exchange(FSlots, std::vector<TSlot>(size));
    const size_t mask = size - 1;
    for (const TSlot& slot : old) {
        if (slot.Ref < 0)
            continue;
        // Stored entries are already distinct, so they are placed by their id with no text check.
        size_t at = TextCompareSlot(slot.Id, mask);
        while (FSlots[at].Ref >= 0)
            at = (at + 1) & mask;
        FSlots[at] = slot;
    }
}

TTextCompare::TTextCompare() = default;

void TTextCompare::Clear()
{
    // clear() on a list shared with the caller would allocate a new one.
    FLeft = QStringList();
    FRight = QStringList();
    FRows.clear();
    FWordDiffList.clear();
    FDiffCount = 0;
    FFullRowCount = 0;
    Diff.Clear();
    DiffB.Clear();
    FLineIds.Clear();
    FWordIds.Clear();
    // Swapping with an empty vector frees the interned lines' room, which clear() would keep.
    std::vector<QString>().swap(FInternedLines);
    ForgetWords();
}

void TTextCompare::ReleaseRoom()
{
    // ReleaseRoom frees only working buffers, so rows and word differences stay readable.
    FLineNumbers.ReleaseRoom();
    std::vector<int>().swap(FHash1);
    std::vector<int>().swap(FHash2);
    Diff.ReleaseRoom();
    DiffB.ReleaseRoom();
}

quint32 TTextCompare::Hash(const QString& Text) const
{
    // Without a custom HashText, the UTF-16 units are hashed as bytes (twice the character count)
    // on little-endian hosts.
    if (HashText)
        return HashText(Text);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        return TDiff::LineHash(0xFFFFFFFFu, Text.utf16(), static_cast<int>(Text.size()) * 2);
    else
        return TDiff::HashLine(Text);
}

QString TTextCompare::LeftRowText(int Row) const
{
    // Out-of-range rows, and rows with no line on this side, give an empty string.
    if (Row < 0 || Row >= RowCount() || FRows[static_cast<size_t>(Row)].LeftLine < 0)
        return QString();
    return FLeft.at(FRows[static_cast<size_t>(Row)].LeftLine);
}

QString TTextCompare::RightRowText(int Row) const
{
    if (Row < 0 || Row >= RowCount() || FRows[static_cast<size_t>(Row)].RightLine < 0)
        return QString();
    return FRight.at(FRows[static_cast<size_t>(Row)].RightLine);
}

bool TTextCompare::Compare(const QStringList& Left, const QStringList& Right)
{
    Clear();
    FLeft = Left;
    FRight = Right;
    // A list facing an empty one skips Diff. Two empty lists go through CompareLines.
    if (!FLeft.isEmpty() && FRight.isEmpty())
        CompareOneSided(FLeft, rkDeleted);
    else if (FLeft.isEmpty() && !FRight.isEmpty())
        CompareOneSided(FRight, rkAdded);
    else
        CompareLines();
    // The interned texts served this comparison only.
    FLineIds.Clear();
    std::vector<QString>().swap(FInternedLines);
    ForgetWords();
    // Compare always returns true.
    return true;
}

void TTextCompare::AddRow(TCmpRowKind Kind, int LeftLine, int RightLine, int Number)
{
    FRows.push_back({Kind, LeftLine, RightLine, Number});
}

void TTextCompare::CompareOneSided(const QStringList& Lines, TCmpRowKind Kind)
{
    const int count = static_cast<int>(Lines.size());
    FRows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        AddRow(Kind, Kind == rkDeleted ? i : -1, Kind == rkAdded ? i : -1, i);
    FDiffCount = count;
    FFullRowCount = count;
}

void TTextCompare::CompareLines()
{
    FLineNumbers.Flags = Normalisation();
    FLineNumbers.HashText = HashText;
    // The two lists become id lists of equal lines, which Diff turns into change records.
    FLineNumbers.Number(FLeft, FRight, FHash1, FHash2);
    Diff.Execute(FHash1.data(), FHash2.data(), static_cast<int>(FHash1.size()),
                 static_cast<int>(FHash2.size()));
    FRows.reserve(static_cast<size_t>(Diff.Count()));
    // The lines between two equal rows form one block of change.
    std::vector<int> blockLeft;
    std::vector<int> blockRight;
    int n = 0;
    for (const TCompareRec& record : Diff.Changes()) {
        if (record.Kind == ckNone) {
            if (!blockLeft.empty() || !blockRight.empty())
                AddChangeBlock(blockLeft, blockRight, n);
            // n still counts equal rows hidden by OnlyDiffs, so FFullRowCount is the count with
            // them shown.
            if (!OnlyDiffs)
                FRows.push_back({rkEqual, record.oldIndex1, record.oldIndex2, n});
            ++n;
            continue;
        }
        // A modify record puts a line on both sides, an add record only on the right, and a delete
        // record only on the left.
        if (record.Kind != ckAdd)
            blockLeft.push_back(record.oldIndex1);
        if (record.Kind != ckDelete)
            blockRight.push_back(record.oldIndex2);
    }
    AddChangeBlock(blockLeft, blockRight, n);
    FFullRowCount = n;
    Diff.Clear();
}

void TTextCompare::AddChangeBlock(std::vector<int>& Left, std::vector<int>& Right, int& Number)
{
    // AddChangeBlock sorts both sides' lines and finds pairs. Unpaired lines before each pair
    // become deleted rows, then added rows, so order is kept. For example, Left [3,4] and Right
    // [7] paired as (1,0) give deleted 3, then 4 against 7. Every row of a block counts as a
    // difference.
    if (Left.empty() && Right.empty())
        return;
    std::sort(Left.begin(), Left.end());
    std::sort(Right.begin(), Right.end());
    // One line against one faces it whether or not the two are alike.
    std::vector<std::pair<int, int>> pairs;
    // A single line facing a single line skips the search and falls back to pairing (0,0).
    if (Left.size() != 1 || Right.size() != 1)
        pairs = PairSimilarLines(Left, Right);
    if (pairs.empty()) {
        // Nothing alike: the lines face each other in order.
        for (int i = 0; i < static_cast<int>(std::min(Left.size(), Right.size())); ++i)
            pairs.emplace_back(i, i);
    }
    size_t nextLeft = 0;
    size_t nextRight = 0;
    const auto addOneSided = [&](size_t LeftEnd, size_t RightEnd) {
        for (; nextLeft < LeftEnd; ++nextLeft, ++Number, ++FDiffCount)
            AddRow(rkDeleted, Left[nextLeft], -1, Number);
        for (; nextRight < RightEnd; ++nextRight, ++Number, ++FDiffCount)
            AddRow(rkAdded, -1, Right[nextRight], Number);
    };
    for (const auto& [left, right] : pairs) {
        addOneSided(static_cast<size_t>(left), static_cast<size_t>(right));
        const int leftLine = Left[nextLeft++];
        const int rightLine = Right[nextRight++];
        // RowCount() before AddRow is the index the row is about to take, so its word differences
        // point at it.
        const bool differs = CompareLineWords(FLeft.at(leftLine), FRight.at(rightLine), RowCount());
        // Lines that differ only where the word split does not look (a tab
        // against a blank) show as equal yet count as a difference.
        AddRow(differs ? rkModified : rkEqual, leftLine, rightLine, Number);
        ++Number;
        ++FDiffCount;
    }
    addOneSided(Left.size(), Right.size());
    Left.clear();
    Right.clear();
}

std::vector<QString> TTextCompare::LineTokens(int LineIndex, bool LeftSide) const
{
    // Tokens are runs of letters, digits, _, @ and #. They are sorted so set_intersection can
    // count shared ones, with repeats kept.
    const QString line = NormaliseLine(LeftSide ? FLeft.at(LineIndex) : FRight.at(LineIndex));
    std::vector<QString> tokens;
    QString token;
    for (const QChar c : line) {
        if (c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#') {
            token.append(c);
        } else if (!token.isEmpty()) {
            tokens.push_back(token);
            token.clear();
        }
    }
    if (!token.isEmpty())
        tokens.push_back(token);
    std::sort(tokens.begin(), tokens.end());
    return tokens;
}

std::vector<std::pair<int, int>> TTextCompare::PairSimilarLines(const std::vector<int>& Left,
                                                                 const std::vector<int>& Right) const
{
    const size_t k = Left.size();
    const size_t m = Right.size();
    // An empty side, or a block over kMaxPairedCells, returns no pairs, so AddChangeBlock faces
    // lines in order.
    if (k == 0 || m == 0 || k * m > kMaxPairedCells)
        return {};
    std::vector<std::vector<QString>> tokensL(k);
    std::vector<std::vector<QString>> tokensR(m);
    for (size_t i = 0; i < k; ++i)
        tokensL[i] = LineTokens(Left[i], true);
    for (size_t j = 0; j < m; ++j)
        tokensR[j] = LineTokens(Right[j], false);
    const auto similarity = [&](size_t I, size_t J) {
        const std::vector<QString>& a = tokensL[I];
        const std::vector<QString>& b = tokensR[J];
        if (a.empty() || b.empty())
            return 0.0;
        std::vector<QString> common;
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
        // Likeness is twice the shared tokens over the total tokens. For example, {a,b,c} against
        // {a,b,d} gives 4/6, about 0.67. A line with no tokens scores 0.
        return 2.0 * static_cast<double>(common.size()) / static_cast<double>(a.size() + b.size());
    };
    // The order-keeping pairing of the greatest total likeness, over pairs
    // alike enough to show as one changed line.
    std::vector<double> score((k + 1) * (m + 1), 0.0);
    std::vector<char> paired(k * m, 0);
    const auto at = [m](size_t I, size_t J) { return I * (m + 1) + J; };
    for (size_t i = 1; i <= k; ++i) {
        for (size_t j = 1; j <= m; ++j) {
            double best = std::max(score[at(i - 1, j)], score[at(i, j - 1)]);
            const double alike = similarity(i - 1, j - 1);
            // The strict comparison prefers skipping a line on a tie.
            if (alike >= kPairedSimilarity && score[at(i - 1, j - 1)] + alike > best) {
                best = score[at(i - 1, j - 1)] + alike;
                paired[(i - 1) * m + (j - 1)] = 1;
            }
            score[at(i, j)] = best;
        }
    }
    std::vector<std::pair<int, int>> pairs;
    // Tracing back from the last cell takes each pair whose diagonal won, and otherwise steps to
    // the neighbour carrying the same score.
    for (size_t i = k, j = m; i > 0 && j > 0;) {
        if (paired[(i - 1) * m + (j - 1)]) {
            pairs.emplace_back(static_cast<int>(i - 1), static_cast<int>(j - 1));
            --i;
            --j;
        } else if (score[at(i, j)] == score[at(i - 1, j)]) {
            --i;
        } else {
            --j;
        }
    }
    std::reverse(pairs.begin(), pairs.end());
    return pairs;
}

TLineNormalisation TTextCompare::Normalisation() const
{
    return {IgnoreCase, IgnoreSpaces, IgnoreTabs};
}

QString TTextCompare::NormaliseLine(const QString& Value) const
{
    QString normalised;
    NormaliseTextLine(Value, Normalisation(), normalised);
    return normalised;
}

void TTextCompare::ParseToHash(const QString& Value, std::vector<int>& AHashList)
{
    // Each line is stored under its index so a later line with the same id can be checked against
    // it. The normalised text goes into a member buffer that the check reuses.
    const int ref = static_cast<int>(FInternedLines.size());
    FInternedLines.push_back(Value);
    NormaliseTextLine(Value, Normalisation(), FNormalised);
    // An identical line needs no normalising to be recognised.
    AHashList.push_back(FLineIds.Id(Hash(FNormalised), ref, [this, &Value](int Owner) {
        const QString& owner = FInternedLines[static_cast<size_t>(Owner)];
        if (owner == Value)
            return true;
        NormaliseTextLine(owner, Normalisation(), FOwnerNormalised);
        return FOwnerNormalised == FNormalised;
    }));
}

void TTextCompare::ForgetWords()
{
    FWordIds.Clear();
    FInternedWordSpans.clear();
    // Keeps the room for the next line's words.
    FInternedWordText.resize(0);
}

quint32 TTextCompare::WordHash(QStringView Word) const
{
    // A custom HashText forces a copy of the word into a QString.
    if (HashText)
        return HashText(Word.toString());
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        return TDiff::LineHash(0xFFFFFFFFu, Word.utf16(), static_cast<int>(Word.size()) * 2);
    else
        return TDiff::HashLine(Word.toString());
}

int TTextCompare::WordId(qsizetype Begin, qsizetype End)
{
    const QStringView text(FInternedWordText);
    const QStringView word = text.sliced(Begin, End - Begin);
    const int ref = static_cast<int>(FInternedWordSpans.size());
    // A span is recorded on every call, even for a repeated word, and its index is the ref passed
    // to the table.
    FInternedWordSpans.emplace_back(Begin, End - Begin);
    return FWordIds.Id(WordHash(word), ref, [&](int Owner) {
        const auto [start, length] = FInternedWordSpans[static_cast<size_t>(Owner)];
        return text.sliced(start, length) == word;
    });
}

std::vector<TWordPos> TTextCompare::ParseWordsToHash(const QString& Value, std::vector<int>& HashList)
{
    std::vector<TWordPos> words;
    SplitWords(Value, words, HashList);
    return words;
}

void TTextCompare::SplitWords(const QString& Value, std::vector<TWordPos>& Words, std::vector<int>& HashList)
{
    // SplitWords copies each word into FInternedWordText and records a 1-based start and length.
    // Words are lowercased when IgnoreCase is set. Tabs and line breaks end a word without being
    // copied. Outside quotes, a space or comma ends a word, and a parenthesis always does. For
    // example, "a b" gives words "a " at {1,1} and "b" at {2,2}.
    Words.clear();
    HashList.clear();
    // The words are written after those interned so far, into room for the
    // whole line; the word being collected runs from wordBegin to end.
    const qsizetype base = FInternedWordText.size();
    // Each input character is copied at most once, so this room is enough, and no later resize
    // moves text.
    FInternedWordText.resize(base + Value.size());
    char16_t* text = reinterpret_cast<char16_t*>(FInternedWordText.data());
    qsizetype wordBegin = base;
    qsizetype end = base;
    int wordStart = 0;
    int state = lqsOutside;
    // A word's range runs from the character that ended the previous word up
    // to, not including, the one that ends it; a blank word waits for more.
    const auto flush = [&](int Offset) {
        if (IsBlankWord(QStringView(text + wordBegin, end - wordBegin)))
            return;
        // wordStart starts at 0, so the first word begins at column 1.
        Words.push_back({wordStart + 1, Offset - wordStart});
        wordStart = Offset;
        HashList.push_back(WordId(wordBegin, end));
        wordBegin = end;
    };
    const auto append = [&](QChar C) { text[end++] = C.unicode(); };
    const int length = static_cast<int>(Value.size());
    for (int i = 0; i < length; ++i) {
        const QChar c = Value.at(i);
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            flush(i);
        } else if (c == u' ') {
            // With IgnoreSpaces, the space is dropped, yet it still ends the word.
            if (state == lqsOutside && IgnoreSpaces) {
                flush(i);
            } else {
                append(c);
                if (state == lqsOutside)
                    flush(i);
            }
        } else if (IsLineQuote(c.unicode())) {
            StepLineQuote(c.unicode(), state);
            append(c);
        } else if (c == u'(' || c == u')') {
            append(c);
            flush(i + 1);
        } else if (c == u',') {
            append(c);
            if (state == lqsOutside)
                flush(i);
        } else {
            append(IgnoreCase ? QChar(LowerLineUnit(c.unicode())) : c);
        }
    }
    flush(length);
    // A blank left over belongs to no word.
    FInternedWordText.resize(wordBegin);
}

bool TTextCompare::CompareLineWords(const QString& Left, const QString& Right, int Row)
{
    // CompareLineWords turns each run of consecutive records of one kind into a single range.
    // Records whose indices fall outside the word lists are skipped. It returns true only when it
    // added a difference for this line.
    SplitWords(Left, FLeftWords, FLeftWordIds);
    SplitWords(Right, FRightWords, FRightWordIds);
    const std::vector<TWordPos>& words1 = FLeftWords;
    const std::vector<TWordPos>& words2 = FRightWords;
    DiffB.Execute(FLeftWordIds.data(), FRightWordIds.data(), static_cast<int>(FLeftWordIds.size()),
                  static_cast<int>(FRightWordIds.size()));
    const auto valid = [](const std::vector<TWordPos>& Words, int Index) {
        return Index >= 0 && Index < static_cast<int>(Words.size());
    };
    // FWordDiffList holds the differences of all rows, so only entries added after this point
    // count for this line.
    const size_t before = FWordDiffList.size();
    TTextCompareRun runL;
    TTextCompareRun runR;
    const std::vector<TCompareRec>& changes = DiffB.Changes();
    for (size_t i = 0; i < changes.size(); ++i) {
        const TCompareRec& record = changes[i];
        // A run continues while the next record has the same kind, whatever its indices.
        const bool continues = i + 1 < changes.size() && changes[i + 1].Kind == record.Kind;
        const bool hasLeft = valid(words1, record.oldIndex1);
        const bool hasRight = valid(words2, record.oldIndex2);
        TWordDiff found;
        found.Line = Row;
        if (record.Kind == ckAdd && hasRight) {
            const TWordPos& word = words2[static_cast<size_t>(record.oldIndex2)];
            if (continues) {
                runR.Extend(word);
                continue;
            }
            std::tie(found.StartPosR, found.RangeR) = runR.Close(word);
            found.DiffType = rkAdded;
        } else if (record.Kind == ckDelete && hasLeft) {
            const TWordPos& word = words1[static_cast<size_t>(record.oldIndex1)];
            if (continues) {
                runL.Extend(word);
                continue;
            }
            std::tie(found.StartPosL, found.RangeL) = runL.Close(word);
            found.DiffType = rkDeleted;
        } else if (record.Kind == ckModify && hasLeft && hasRight) {
            const TWordPos& left = words1[static_cast<size_t>(record.oldIndex1)];
            const TWordPos& right = words2[static_cast<size_t>(record.oldIndex2)];
            if (continues) {
                runL.Extend(left);
                runR.Extend(right);
                continue;
            }
            std::tie(found.StartPosL, found.RangeL) = runL.Close(left);
            std::tie(found.StartPosR, found.RangeR) = runR.Close(right);
            found.DiffType = rkModified;
        } else {
            continue;
        }
        FWordDiffList.push_back(found);
    }
    DiffB.Clear();
    // The line's interned words are dropped after each pair of lines.
    ForgetWords();
    return FWordDiffList.size() > before;
}

int TTextCompare::FindDiffForward(int Start) const
{
    // A negative start is raised to row 0, and -1 means no difference lies ahead.
    for (int row = qMax(0, Start); row < RowCount(); ++row) {
        if (IsTextCompareDiff(FRows[static_cast<size_t>(row)].Kind))
            return row;
    }
    return -1;
}

int TTextCompare::FindDiffBackward(int Start) const
{
    for (int row = qMin(Start, RowCount() - 1); row >= 0; --row) {
        if (IsTextCompareDiff(FRows[static_cast<size_t>(row)].Kind))
            return row;
    }
    return -1;
}

bool TTextCompare::FindCRLFDiff(const QString& Left, const QString& Right)
{
    // FindCRLFDiff only looks at texts whose comparison counted no difference. It returns true
    // when the texts still differ ignoring case, whether or not any row was marked.
    if (FDiffCount != 0)
        return false;
    QString left = Left;
    QString right = Right;
    // Blanks that the comparison ignored are no difference here either.
    if (IgnoreSpaces) {
        left.remove(u' ');
        right.remove(u' ');
    }
    if (left.toLower() == right.toLower())
        return false;
    // A zero entry means no hidden difference on that row. Side 2 marks a row where the left has a
    // CR the right lacks, and side 1 marks one where the left has an LF the right lacks.
    FHiddenDiff.assign(FRows.size(), 0);
    const auto mark = [this](int Row, int Side) {
        if (Row >= 0 && Row < static_cast<int>(FHiddenDiff.size()))
            FHiddenDiff[static_cast<size_t>(Row)] = Side;
    };
    const auto at = [](const QString& Text, qsizetype Index) {
        return Index < Text.size() ? Text.at(Index) : QChar();
    };
    qsizetype i = 0;
    qsizetype j = 0;
    int row = 0;
    // The texts are walked in step, and the walk stops at the end of the shorter text.
    while (i < left.size() && j < right.size()) {
        if (left.at(i) != right.at(j)) {
            if (left.at(i) == u'\r' && right.at(j) != u'\r')
                mark(row, 2);
            else if (left.at(i) == u'\n' && right.at(j) != u'\n')
                mark(row, 1);
            // A tab on one side only is stepped over so the texts stay aligned.
            if (left.at(i) == u'\t')
                ++i;
            else if (right.at(j) == u'\t')
                ++j;
        }
        const QChar l = at(left, i);
        const QChar r = at(right, j);
        // For example, left "a\r\nb" against right "a\nb" marks row 0 with side 2. The left's LF
        // is skipped, and both reach "b" on row 1.
        if (l == u'\r' && r == u'\r') {
            const bool leftLF = at(left, i + 1) == u'\n';
            const bool rightLF = at(right, j + 1) == u'\n';
            if (!leftLF) {
                ++row;
                if (rightLF)
                    ++j;
            } else if (!rightLF) {
                ++row;
                mark(row, 2);
                ++i;
            }
        } else if (l == u'\r' && r == u'\n') {
            if (at(left, i + 1) == u'\n')
                ++i;
            ++row;
        } else if (l == u'\n' && r == u'\n') {
            ++row;
        } else if (l == u'\n' && r == u'\r') {
            if (at(right, j + 1) == u'\n')
                ++j;
            ++row;
        }
        ++i;
        ++j;
    }
    return true;
}
