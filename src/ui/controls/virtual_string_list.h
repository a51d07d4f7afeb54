#pragma once

#include "ui/controls/virtual_page.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TVirtualRowCalculator;

enum class TVirtualState : quint8 { vstInActive, vstInitial, vstThread, vstActive };

// Row flags of the window's rows, kept for the expanded (tab-converted) text.
enum TSynEditStringFlag : quint8 {
    sfHasTabs = 1,
    sfHasNoTabs = 2,
    sfExpandedLengthUnknown = 4,
};

// A position in the text: 0-based row and column.
struct TVTextPos {
    int Line = 0;
    int Char = 0;
};

// A file-backed, paged, read-only row store for scripts too large to hold
// as text. The window holds the rows of one page, two buffers the pages
// before and after it, and a cache one more page for random reads; a
// counting thread reads the file once to learn where every page starts.
// Until that count ends the store is a plain list of the first page's rows.
class TVirtualStringList : public QObject {
    Q_OBJECT

public:
    using TExpandAtWideGlyphs = std::function<QString(const QString&)>;

    explicit TVirtualStringList(TExpandAtWideGlyphs ExpandAtWideGlyphs = {},
                                QObject* Parent = nullptr);
    ~TVirtualStringList() override;

    const QString& Filename() const { return FFilename; }
    void SetFilename(const QString& Value) { FFilename = Value; }
    // Bytes per page for the next load.
    qint64 PageSize() const { return FPageSize; }
    void SetPageSize(qint64 Value) { FPageSize = Value > 0 ? Value : kVirtualPageSize; }
    // Rows the next load's first page should hold (the screen's): the first
    // page is then read in a few kilobytes instead of a whole page, so that
    // the file shows sooner; 0 reads a whole page.
    int FirstPageRows() const { return FFirstPageRows; }
    void SetFirstPageRows(int Value) { FFirstPageRows = qMax(0, Value); }

    // Loads the first page and starts the count; raises EVirtualStringList
    // without a file name or when the file cannot be read.
    void VirtualLoadFromFile();
    // The editor's top line is about to change to NewValue: moves the window
    // to that row's page when it lies outside the window.
    void TopLineChanged(int DisplayLCount, int OldValue, int NewValue);

    int Count() const;
    // Row Row by its index in the file; empty when there is none.
    QString Strings(int Row);
    QString ExpandedStrings(int Row);
    int ExpandedStringLengths(int Row);
    // Text with its tabs expanded as the rows are: the prefix of a row
    // expands to the prefix of the row's expanded text.
    QString ExpandText(const QString& Text) const { return Expand(Text); }
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int Value);
    int LengthOfLongestLine() const;
    int FindPage(int Row) const;

    // The whole file, read page by page without moving the window.
    QString Text();
    // Every row of the file joined with Separators, read page by page.
    QString GetSeparatedText(const QString& Separators);
    QString GetRangeText(TVTextPos BlockBegin, TVTextPos BlockEnd);

    // The window's rows, by index local to the window.
    int Add(const QString& S);
    void AddStrings(const QStringList& Strings);
    void InsertItem(int Index, const QString& S);
    void Delete(int Index);
    void Exchange(int Index1, int Index2);
    void Clear();
    int Capacity() const { return FCapacity; }
    void SetCapacity(int Value);

    bool PageLoadActive() const { return FPageLoadActive; }
    int PageRowStart() const { return FPageRowStart; }
    int PageRowEnd() const { return FPageRowEnd; }
    int CurrentPage() const { return FCurrentPage; }
    int PageCount() const { return static_cast<int>(FPages.size()); }
    int PrePageCount() const { return static_cast<int>(FPrePage.size()); }
    int PostPageCount() const { return static_cast<int>(FPostPage.size()); }
    TVirtualState VirtualState() const { return FVirtualState; }
    const TTextHeader& Header() const { return FHeader; }
    TLineBreakStyle LineBreakStyle() const { return FLineBreakStyle; }
    bool Counting() const { return FCalcRows != nullptr; }
    // Why the count stopped before the end of the file; empty when it did not.
    const QString& CountError() const { return FCountError; }

signals:
    void RowsCalcComplete();
    void RowsInserted(int Index, int Count);
    void RowsDeleted(int Index, int Count);
    void Cleared();

private slots:
    void RowsCounted();

private:
    struct TRow {
        QString Text;
        int ExpandedLength = -1;
        quint8 Flags = sfExpandedLengthUnknown;
    };

    void StopCount();
    void FreePages();
    TVPage LoadFirstPage(std::vector<QString>& Rows) const;
    void LoadWindow(std::vector<QString>&& Rows);
    void LoadPageFor(int Row);
    void LoadBuffer(int Page, std::vector<QString>& Buffer);
    QString Expand(const QString& Text, bool* HasTabs = nullptr) const;
    void CheckIndex(int Index) const;

    QString FFilename;
    qint64 FPageSize = kVirtualPageSize;
    int FFirstPageRows = 0;
    TExpandAtWideGlyphs FExpandAtWideGlyphs;
    TTextHeader FHeader;
    TLineBreakStyle FLineBreakStyle = TLineBreakStyle::sffDos;
    TVirtualState FVirtualState = TVirtualState::vstInActive;
    int FTotalRows = 0;
    int FPageRowStart = 0;
    int FPageRowEnd = 0;
    int FCurrentPage = 0;
    int FWindowLongestLine = 0;
    bool FTextEndsWithBreak = false;
    qint64 FLoadedPageSize = kVirtualPageSize;
    int FTabWidth = 8;
    int FCapacity = 0;
    bool FPageLoadActive = false;
    std::vector<TVPage> FPages;
    std::vector<TRow> FRows;
    std::vector<QString> FPrePage;
    std::vector<QString> FPostPage;
    int FHiddenPage = -1;
    std::vector<QString> FHiddenPageRows;
    std::unique_ptr<TVirtualRowCalculator> FCalcRows;
    QString FCountError;
};
