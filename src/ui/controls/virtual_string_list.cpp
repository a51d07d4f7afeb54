/*
 * Keeps a paged, file-backed view of a large text file. VirtualLoadFromFile reads the header and a
 * first page on the calling thread and shows its rows in the window. Unless that page reached the
 * end of the file, it also starts a TVirtualRowCalculator, whose Counted signal is queued back to
 * RowsCounted. While FPages is empty the store acts as a plain list over FRows; once it is filled,
 * TopLineChanged and LoadPageFor move the window page by page and refill FPrePage and FPostPage
 * around it. Strings answers from the window, those two buffers or a one-page cache.
 */
#include "ui/controls/virtual_string_list.h"

#include "ui/controls/virtual_row_calculator.h"

#include <algorithm>
#include <limits>
#include <utility>

TVirtualStringList::TVirtualStringList(TExpandAtWideGlyphs ExpandAtWideGlyphs, QObject* Parent)
    : QObject(Parent)
    , FExpandAtWideGlyphs(std::move(ExpandAtWideGlyphs))
{
}

TVirtualStringList::~TVirtualStringList()
{
    blockSignals(true);
    // The calculator is a QThread owned by FCalcRows, and a running QThread must not be destroyed,
    // so it is joined here first.
    StopCount();
}

void TVirtualStringList::StopCount()
{
    if (!FCalcRows)
        return;
    // Interruption ends the calculator's page loop early, and run() then stores nothing. wait()
    // joins the thread before reset destroys it. A Counted already queued finds FCalcRows null in
    // RowsCounted and is ignored.
    FCalcRows->requestInterruption();
    FCalcRows->wait();
    FCalcRows.reset();
}

void TVirtualStringList::FreePages()
{
    FPages.clear();
    FPrePage.clear();
    FPostPage.clear();
    // -1 marks the random-read cache as empty, so the next Strings miss reloads it.
    FHiddenPage = -1;
    FHiddenPageRows.clear();
    FHeader = TTextHeader();
    FTotalRows = 0;
    FPageRowStart = 0;
    FPageRowEnd = 0;
    FCurrentPage = 0;
    FCountError.clear();
}

void TVirtualStringList::VirtualLoadFromFile()
{
    if (FFilename.isEmpty())
        throw EVirtualStringList(QStringLiteral("Virtual strings requires a file name"));
    // The old count is stopped before pages are freed, so no result for the previous file can be
    // taken in after this point.
    StopCount();
    FreePages();
    Clear();
    FVirtualState = TVirtualState::vstInitial;
    // Page boundaries depend on the page size, so the size is fixed for this load; SetPageSize
    // only affects the next load.
    FLoadedPageSize = FPageSize;
    FHeader = ReadTextHeader(FFilename, FLoadedPageSize);
    // A file with no estimated rows leaves an empty store in vstInitial, with no count started and
    // no RowsCalcComplete.
    if (FHeader.EstNumRows == 0)
        return;

    TVPage first;
    std::vector<QString> rows;
    // TopLineChanged returns at once while this is set. It is lowered on the exception path as
    // well before rethrowing.
    FPageLoadActive = true;
    try {
        first = LoadFirstPage(rows);
    } catch (...) {
        FPageLoadActive = false;
        throw;
    }
    FPageLoadActive = false;
    FLineBreakStyle = first.LineBreakStyle;
    LoadWindow(std::move(rows));
    // During the count FPages is empty, so Count() reports the window's rows; FTotalRows is
    // replaced when RowsCounted sums every page.
    FPageRowEnd = FTotalRows = static_cast<int>(first.LastRow);
    if (first.Eof) {
        // One page: nothing left to count.
        FPages.push_back(std::move(first));
        FVirtualState = TVirtualState::vstActive;
        emit RowsCalcComplete();
        return;
    }
    // The thread gets its own copy of the first page and goes on from its EndPos, using the fixed
    // page size so its boundaries match later LoadBuffer reads.
    FCalcRows = std::make_unique<TVirtualRowCalculator>(first, FHeader.FileSize, FLoadedPageSize);
    // Counted is emitted on the counting thread; a queued connection runs RowsCounted later on
    // this object's thread.
    connect(FCalcRows.get(), &TVirtualRowCalculator::Counted, this,
            &TVirtualStringList::RowsCounted, Qt::QueuedConnection);
    FCalcRows->start();
}

// The chunk starts at the screen's rows times kVirtualFirstPageRowBytes, clamped to
// [kVirtualFirstPageMinSize, FLoadedPageSize]. It doubles while a read gives fewer rows than
// wanted; for example 25 rows for 40 wanted means another read with twice the bytes. Reaching the
// page size ends the loop at the latest. With FFirstPageRows 0, one full page is read.
TVPage TVirtualStringList::LoadFirstPage(std::vector<QString>& Rows) const
{
    // The first page is read before anything shows: only as many bytes as
    // the screen's rows need, grown while they do not hold them (long rows).
    qint64 chunk = FFirstPageRows > 0
        ? qBound<qint64>(kVirtualFirstPageMinSize, qint64(FFirstPageRows) * kVirtualFirstPageRowBytes, FLoadedPageSize)
        : FLoadedPageSize;
    for (;;) {
        TVPage first;
        first.Filename = FFilename;
        first.Encoding = FHeader.Encoding;
        // Rows is emptied on every pass, so only the last read's rows are returned.
        Rows.clear();
        first.Load(chunk, &Rows);
        if (first.Eof || chunk >= FLoadedPageSize || first.LastRow >= quint32(FFirstPageRows))
            return first;
        chunk = qMin(chunk * 2, FLoadedPageSize);
    }
}

void TVirtualStringList::RowsCounted()
{
    // A count that was stopped for a reload may still have posted its end;
    // only the running count's own end is taken.
    if (!FCalcRows || !FCalcRows->Finished())
        return;
    // Finished is true only after run() has stored its pages. Joining here lets reset destroy a
    // thread that has already stopped.
    FCalcRows->wait();
    std::vector<TVPage> pages = FCalcRows->TakePages();
    // When a page could not be read the pages end early, and rows past them cannot be found by
    // FindPage.
    FCountError = FCalcRows->Error();
    FCalcRows.reset();
    if (pages.empty())
        return;
    FPages = std::move(pages);
    FVirtualState = TVirtualState::vstActive;
    // Page rows are summed in 64 bits and clamped to the int range that row indexes use.
    qint64 total = 0;
    for (const TVPage& page : FPages)
        total += page.LastRow;
    FTotalRows = static_cast<int>(qMin<qint64>(total, std::numeric_limits<int>::max()));
    // The window stays on page 0, which LoadWindow already shows; page 0 has no previous page, so
    // only the following buffer is filled.
    FCurrentPage = 0;
    FPageRowStart = 0;
    FPageRowEnd = static_cast<int>(FPages.front().LastRow);
    if (FPages.size() > 1)
        LoadBuffer(1, FPostPage);
    emit RowsCalcComplete();
}

void TVirtualStringList::LoadWindow(std::vector<QString>&& Rows)
{
    // Clear emits Cleared, and RowsInserted then reports file row FPageRowStart, so callers must
    // set FPageRowStart before calling this.
    Clear();
    FRows.reserve(Rows.size());
    FWindowLongestLine = 0;
    for (QString& text : Rows) {
        // The longest line is counted in raw characters of this window only, not of the whole
        // file.
        FWindowLongestLine = qMax(FWindowLongestLine, static_cast<int>(text.size()));
        FRows.push_back(TRow{std::move(text)});
    }
    FCapacity = static_cast<int>(FRows.size());
    if (!FRows.empty())
        emit RowsInserted(FPageRowStart, static_cast<int>(FRows.size()));
}

void TVirtualStringList::LoadBuffer(int Page, std::vector<QString>& Buffer)
{
    Buffer.clear();
    if (Page < 0 || Page >= PageCount())
        return;
    // Count pages were read with DiscardContents set; this copy turns it off so the rows are
    // collected into Buffer.
    TVPage page = FPages[static_cast<size_t>(Page)];
    page.DiscardContents = false;
    try {
        page.Load(FLoadedPageSize, &Buffer);
    } catch (const EVirtualStringList&) {
        // A page that cannot be read again (the file went away) shows no rows.
        Buffer.clear();
    }
}

void TVirtualStringList::LoadPageFor(int Row)
{
    const int p = FindPage(Row);
    if (p < 0)
        return;
    FCurrentPage = p;
    TVPage page = FPages[static_cast<size_t>(p)];
    page.DiscardContents = false;
    FPageRowStart = static_cast<int>(page.StartRow);
    std::vector<QString> rows;
    // The flag covers both the read and the window swap, so a TopLineChanged reached while the
    // window is being replaced returns at once instead of loading another page.
    FPageLoadActive = true;
    try {
        page.Load(FLoadedPageSize, &rows);
    } catch (const EVirtualStringList&) {
        rows.clear();
    }
    LoadWindow(std::move(rows));
    FPageLoadActive = false;
    // For a page with StartRow 1200 and LastRow 600, the window covers rows 1200 to 1799 and
    // FPageRowEnd is 1800.
    FPageRowEnd = static_cast<int>(page.StartRow + page.LastRow);
    LoadBuffer(p - 1, FPrePage);
    LoadBuffer(p + 1, FPostPage);
}

void TVirtualStringList::TopLineChanged(int DisplayLCount, int OldValue, int NewValue)
{
    Q_UNUSED(DisplayLCount);
    Q_UNUSED(OldValue);
    // Paging starts only after the count, and only when NewValue leaves [FPageRowStart,
    // FPageRowEnd).
    if (FPageLoadActive || FPages.empty())
        return;
    if (NewValue < FPageRowStart || NewValue >= FPageRowEnd)
        LoadPageFor(NewValue);
}

int TVirtualStringList::Count() const
{
    return FPages.empty() ? static_cast<int>(FRows.size()) : FTotalRows;
}

// Binary search on StartRow. For pages starting at 0, 500 and 1000 with 500 rows each, Row 742
// gives upper_bound at page 2, whose previous page is page 1. Since 742 < 1000, the result is 1. A
// row past the last page's rows gives -1.
int TVirtualStringList::FindPage(int Row) const
{
    if (Row < 0 || FPages.empty())
        return -1;
    const auto after = std::upper_bound(FPages.begin(), FPages.end(), static_cast<quint32>(Row),
                                        [](quint32 R, const TVPage& P) { return R < P.StartRow; });
    if (after == FPages.begin())
        return -1;
    const auto page = std::prev(after);
    if (static_cast<quint32>(Row) >= page->StartRow + page->LastRow)
        return -1;
    return static_cast<int>(page - FPages.begin());
}

QString TVirtualStringList::Strings(int Row)
{
    if (Row < 0)
        return {};
    if (FPages.empty())
        return Row < static_cast<int>(FRows.size()) ? FRows[static_cast<size_t>(Row)].Text : QString();
    const int preCount = PrePageCount();
    // The previous buffer holds the page that ends just before the window. With FPageRowStart 1000
    // and 500 buffered rows, Row 999 maps to index 499.
    if (Row < FPageRowStart && FPageRowStart - Row <= preCount)
        return FPrePage[static_cast<size_t>(Row + preCount - FPageRowStart)];
    if (Row >= FPageRowEnd && Row < FTotalRows && Row - FPageRowEnd < PostPageCount())
        return FPostPage[static_cast<size_t>(Row - FPageRowEnd)];
    if (Row >= FPageRowStart && Row < FPageRowEnd) {
        const int local = Row - FPageRowStart;
        return local < static_cast<int>(FRows.size()) ? FRows[static_cast<size_t>(local)].Text
                                                       : QString();
    }
    const int p = FindPage(Row);
    if (p < 0)
        return {};
    // FHiddenPage is set only after the load returns, so an exception escaping LoadBuffer leaves
    // the cache marked empty rather than labelled with another page.
    if (FHiddenPage != p) {
        FHiddenPage = -1;
        LoadBuffer(p, FHiddenPageRows);
        FHiddenPage = p;
    }
    const size_t local = static_cast<size_t>(Row) - FPages[static_cast<size_t>(p)].StartRow;
    return local < FHiddenPageRows.size() ? FHiddenPageRows[local] : QString();
}

QString TVirtualStringList::Expand(const QString& Text, bool* HasTabs) const
{
    const bool tabs = Text.contains(QLatin1Char('\t'));
    if (HasTabs)
        *HasTabs = tabs;
    QString expanded;
    if (!tabs) {
        expanded = Text;
    } else {
        // Tab stops fall at multiples of the width, counted on the output so far. With width 8,
        // "ab\tc" becomes "ab", six spaces, then "c". qMax keeps a zero or negative width from
        // dividing by zero.
        const int width = qMax(1, FTabWidth);
        expanded.reserve(Text.size() + width);
        for (const QChar c : Text) {
            if (c == QLatin1Char('\t'))
                expanded.append(QString(width - expanded.size() % width, QLatin1Char(' ')));
            else
                expanded.append(c);
        }
    }
    return FExpandAtWideGlyphs ? FExpandAtWideGlyphs(expanded) : expanded;
}

QString TVirtualStringList::ExpandedStrings(int Row)
{
    if (Count() == 0 || Row < 0)
        return {};
    // Before the count the window is the whole list; after it, a row must also lie below
    // FPageRowEnd.
    if (Row >= FPageRowStart && Row < FPageRowStart + static_cast<int>(FRows.size())
        && (FPages.empty() || Row < FPageRowEnd)) {
        TRow& row = FRows[static_cast<size_t>(Row - FPageRowStart)];
        if (row.Flags & sfHasNoTabs)
            return row.Text;
        bool hasTabs = false;
        QString expanded = Expand(row.Text, &hasTabs);
        row.ExpandedLength = static_cast<int>(expanded.size());
        // Assigning Flags also clears sfExpandedLengthUnknown, so ExpandedStringLengths can use
        // the cached length.
        row.Flags = hasTabs ? sfHasTabs : sfHasNoTabs;
        return expanded;
    }
    // Rows outside the window and both buffers are not read from the file here; they expand to an
    // empty string.
    if (FPages.empty())
        return {};
    const int preCount = PrePageCount();
    if (Row < FPageRowStart && FPageRowStart - Row <= preCount)
        return Expand(FPrePage[static_cast<size_t>(Row + preCount - FPageRowStart)]);
    if (Row >= FPageRowEnd && Row - FPageRowEnd < PostPageCount())
        return Expand(FPostPage[static_cast<size_t>(Row - FPageRowEnd)]);
    return {};
}

int TVirtualStringList::ExpandedStringLengths(int Row)
{
    if (Row >= FPageRowStart && Row < FPageRowStart + static_cast<int>(FRows.size())) {
        const TRow& row = FRows[static_cast<size_t>(Row - FPageRowStart)];
        if (!(row.Flags & sfExpandedLengthUnknown))
            return row.ExpandedLength;
    }
    // For a window row this also fills the row's cached length as a side effect.
    return static_cast<int>(ExpandedStrings(Row).size());
}

void TVirtualStringList::SetTabWidth(int Value)
{
    if (Value == FTabWidth)
        return;
    FTabWidth = Value;
    for (TRow& row : FRows) {
        row.ExpandedLength = -1;
        // Every window row is marked unknown, and sfHasNoTabs is dropped, so the next
        // ExpandedStrings call expands the row again.
        row.Flags = static_cast<quint8>((row.Flags & ~sfHasNoTabs) | sfExpandedLengthUnknown);
    }
}

int TVirtualStringList::LengthOfLongestLine() const
{
    return FWindowLongestLine;
}

QString TVirtualStringList::GetSeparatedText(const QString& Separators)
{
    // The file is read afresh with its own page, independent of FPages and the window, so this
    // also works while the count runs.
    if (FFilename.isEmpty() || FVirtualState == TVirtualState::vstInActive)
        return {};
    const TTextHeader header = ReadTextHeader(FFilename, FLoadedPageSize);
    QString text;
    if (header.FileSize == 0)
        return text;
    TVPage page;
    page.Filename = FFilename;
    page.Encoding = header.Encoding;
    bool first = true;
    for (;;) {
        std::vector<QString> rows;
        page.Load(FLoadedPageSize, &rows);
        for (const QString& row : rows) {
            if (!first)
                text += Separators;
            text += row;
            first = false;
        }
        // Besides Eof, a page that did not advance also ends the loop, so the loop cannot repeat
        // the same offset.
        if (page.Eof || page.EndPos <= page.StartPos)
            break;
        page.StartPos = page.EndPos;
        page.EndPos = 0;
        page.StartRow += page.LastRow;
    }
    FTextEndsWithBreak = page.EndsWithBreak;
    return text;
}

QString TVirtualStringList::Text()
{
    const QString lineBreak = LineBreakOf(FLineBreakStyle);
    QString text = GetSeparatedText(lineBreak);
    // The break is not added when GetSeparatedText returned a null string.
    if (FTextEndsWithBreak && !text.isNull())
        text += lineBreak;
    return text;
}

QString TVirtualStringList::GetRangeText(TVTextPos BlockBegin, TVTextPos BlockEnd)
{
    QString text;
    for (int line = BlockBegin.Line; line <= BlockEnd.Line; ++line) {
        QString row = Strings(line);
        // The end is cut before the start is removed, so BlockEnd.Char counts from the row's start
        // even on a one-row range. For "abcdef" with Char 1 to 4, truncating gives "abcd" and then
        // "bcd".
        if (line == BlockEnd.Line)
            row.truncate(qMax(0, BlockEnd.Char));
        if (line == BlockBegin.Line)
            row.remove(0, qMax(0, BlockBegin.Char));
        else
            text += QStringLiteral("\r\n");
        text += row;
    }
    return text;
}

void TVirtualStringList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= static_cast<int>(FRows.size()))
        throw EVirtualStringList(QStringLiteral("Invalid stringlist index %1").arg(Index));
}

int TVirtualStringList::Add(const QString& S)
{
    const int index = static_cast<int>(FRows.size());
    FRows.push_back(TRow{S});
    FCapacity = qMax(FCapacity, index + 1);
    emit RowsInserted(index, 1);
    return index;
}

void TVirtualStringList::AddStrings(const QStringList& Strings)
{
    if (Strings.isEmpty())
        return;
    const int first = static_cast<int>(FRows.size());
    const int count = first + static_cast<int>(Strings.size());
    // Capacity is rounded up to a multiple of 16; for example, 10 rows plus 20 new ones give 30,
    // which becomes 32.
    FCapacity = qMax(FCapacity, (count + 15) / 16 * 16);
    FRows.reserve(static_cast<size_t>(FCapacity));
    for (const QString& s : Strings)
        FRows.push_back(TRow{s});
    emit RowsInserted(first, static_cast<int>(Strings.size()));
}

void TVirtualStringList::InsertItem(int Index, const QString& S)
{
    // An Index equal to the row count is allowed and appends.
    if (Index != static_cast<int>(FRows.size()))
        CheckIndex(Index);
    if (static_cast<int>(FRows.size()) >= FCapacity)
        FCapacity += FCapacity <= 64 ? 16 : FCapacity / 4;
    FRows.insert(FRows.begin() + Index, TRow{S});
}

void TVirtualStringList::Delete(int Index)
{
    CheckIndex(Index);
    FRows.erase(FRows.begin() + Index);
    emit RowsDeleted(Index, 1);
}

void TVirtualStringList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FRows[static_cast<size_t>(Index1)], FRows[static_cast<size_t>(Index2)]);
}

void TVirtualStringList::Clear()
{
    FRows.clear();
    FCapacity = 0;
    emit Cleared();
}

void TVirtualStringList::SetCapacity(int Value)
{
    if (Value < static_cast<int>(FRows.size()))
        throw EVirtualStringList(
            QStringLiteral("Stringlist capacity cannot be smaller than count"));
    FCapacity = Value;
    FRows.reserve(static_cast<size_t>(Value));
}
