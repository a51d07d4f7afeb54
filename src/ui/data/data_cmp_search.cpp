// The row view's find box: a search that walks the rows in slices from the
// event loop, and a filter that hides the rows its pattern does not match.
// Patterns are regular expressions; one that does not compile matches
// nothing and marks the box.
#include "ui/data/data_cmp.h"

#include "ui/data/data_cmp_grid.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// Milliseconds the found row stays highlighted; it is passed to HighlightRow.
constexpr int DataCmpSearchHighlightTime = 3000;
// Rows a search reads before the event loop runs again: few enough that a
// click on the clear button is seen at once.
constexpr int DataCmpSearchSliceRows = 2000;

QRegularExpression DataCmpSearchPattern(const QString& Text, bool CaseSensitive)
{
    // The find text is compiled as given, with no escaping, so characters such as "." or "(" act
    // as pattern syntax.
    return QRegularExpression(Text, CaseSensitive ? QRegularExpression::NoPatternOption
                                                  : QRegularExpression::CaseInsensitiveOption);
}

} // namespace

void TfDataCmp::WireSearch()
{
    FSliceTimer = new QTimer(this);
    // A zero interval fires whenever the event loop is idle, so a long search runs as a chain of
    // slices instead of blocking input.
    FSliceTimer->setInterval(0);
    connect(FSliceTimer, &QTimer::timeout, this, [this] { Guard(QStringLiteral("Search"), [this] { SearchSlice(); }); });
    // SearchTimer only removes the red mark that MarkFindBox puts on the box; its interval is not
    // set in this file.
    connect(SearchTimer, &QTimer::timeout, this, [this] { SearchTimerTimer(); });
    connect(bFindDown, &QToolButton::clicked, this, [this] { Guard(QStringLiteral("Find"), [this] { FindClicked(false); }); });
    connect(bPrev, &QToolButton::clicked, this, [this] { Guard(QStringLiteral("Find"), [this] { FindClicked(true); }); });
    connect(bFind, &QLineEdit::returnPressed, this,
            [this] { Guard(QStringLiteral("Find"), [this] { FindClicked(false); }); });
    connect(FClearAction, &QAction::triggered, this,
            [this] { Guard(QStringLiteral("Clear Find"), [this] { ClearButtonClicked(); }); });
    connect(miSearch, &QAction::triggered, this,
            [this] { Guard(QStringLiteral("Search Mode"), [this] { SetSearchMode(true); }); });
    connect(miFilter, &QAction::triggered, this,
            [this] { Guard(QStringLiteral("Filter Mode"), [this] { SetFilterMode(true); }); });
    connect(miCaseSensitive, &QAction::triggered, this, [this] {
        Guard(QStringLiteral("Case Sensitive"), [this] {
            SaveLayout();
            bFind->setFocus();
        });
    });
}

void TfDataCmp::FindClicked(bool Backwards)
{
    // An empty box only beeps; no search runs and no filter is applied or cleared.
    if (bFind->text().isEmpty()) {
        QApplication::beep();
        return;
    }
    if (FilterMode()) {
        RunFilter();
    } else {
        RunSearch(Backwards);
    }
    bFind->update();
}

bool TfDataCmp::SearchRunning() const
{
    return FSliceTimer != nullptr && FSliceTimer->isActive();
}

void TfDataCmp::RunSearch(bool Backwards)
{
    // Any running search is stopped and an old mark removed before the new pattern is compiled, so
    // nothing from the last search carries over.
    StopSearch();
    SearchTimerTimer();
    FSearchExpression = DataCmpSearchPattern(bFind->text(), CaseSensitive());
    // A pattern that does not compile marks the box and never starts the slice timer.
    if (!FSearchExpression.isValid()) {
        MarkFindBox();
        return;
    }
    const int focused = FocusedRow();
    FSearchStep = Backwards ? -1 : 1;
    // With no focused row, a search starts at an end: the last row going backwards, row 0 going
    // forwards. Otherwise it starts next to the focus; for example, focused row 10 going backwards
    // starts at row 9.
    if (focused < 0) {
        FSearchRow = Backwards ? FModel->rowCount() - 1 : 0;
    } else {
        FSearchRow = focused + FSearchStep;
    }
    ShowClearButton(true);
    FSliceTimer->start();
}

void TfDataCmp::SearchSlice()
{
    for (int read = 0; read < DataCmpSearchSliceRows; ++read) {
        // Running past either end stops the search without wrapping round and marks the box as
        // "not found".
        if (FSearchRow < 0 || FSearchRow >= FModel->rowCount()) {
            StopSearch();
            MarkFindBox();
            FGrid->setFocus();
            return;
        }
        const int row = FSearchRow;
        // The position moves on before the row is tested, so the next slice resumes after this row
        // and a new search never finds the focused row again.
        FSearchRow += FSearchStep;
        // Hidden rows are skipped but still count toward the slice's 2000 reads.
        if (!RowVisible(row)) {
            continue;
        }
        const int column = RowMatch(row);
        if (column >= 0) {
            StopSearch();
            FocusFoundRow(row);
            HighlightRow(row, hmFind, DataCmpSearchHighlightTime, column);
            return;
        }
    }
}

// The first data column of Row whose whole text matches; -1 when none.
int TfDataCmp::RowMatch(int Row)
{
    // Data columns start after the view's own columns: two in the side-by-side layout, three
    // otherwise. Cells that cannot be read or are empty never match.
    const int first = FModel->ViewMode() == TDataCmpModel::vmSideBySide ? 2 : 3;
    for (int column = first; column < FModel->columnCount(); ++column) {
        QString text;
        if (FModel->FieldText(Row, column, text) && !text.isEmpty() && FSearchExpression.match(text).hasMatch()) {
            return column;
        }
    }
    return -1;
}

bool TfDataCmp::CompareData(const QString& SearchText, const QString& Text) const
{
    if (SearchText.isEmpty() || Text.isEmpty()) {
        return false;
    }
    // The pattern is compiled again on each call; the expression kept for the running search is
    // not used here.
    const QRegularExpression pattern = DataCmpSearchPattern(SearchText, CaseSensitive());
    return pattern.isValid() && pattern.match(Text).hasMatch();
}

void TfDataCmp::StopSearch()
{
    if (FSliceTimer != nullptr) {
        FSliceTimer->stop();
    }
    // The clear button stays while a filter is applied.
    if (FClearAction != nullptr && !FModel->FilterActive) {
        FClearAction->setVisible(false);
    }
}

void TfDataCmp::ShowClearButton(bool Show)
{
    FClearAction->setVisible(Show);
}

void TfDataCmp::MarkFindBox()
{
    // The flag lets SearchTimerTimer reset the style sheet only when this method set it.
    FFindBoxMarked = true;
    bFind->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid red; background-color: rgb(255, 215, 215); }"));
    SearchTimer->start();
}

void TfDataCmp::SearchTimerTimer()
{
    // Called directly as well, to remove a mark at once; it stops the timer whether or not the box
    // is marked.
    SearchTimer->stop();
    if (FFindBoxMarked) {
        FFindBoxMarked = false;
        bFind->setStyleSheet({});
    }
}

void TfDataCmp::ClearButtonClicked()
{
    ShowClearButton(false);
    StopSearch();
    // The filter is cleared only in filter mode; in search mode the button just stops the search.
    if (FilterMode() && FModel->FilterActive) {
        ClearFilter();
    }
}

bool TfDataCmp::FilterActive() const
{
    return FModel->FilterActive;
}

// The page is built again as a rebuild does (the reader reset, a restricted
// page's rows found along its chain in order), then the rows the pattern
// rejects are hidden; the page's restriction stays in both layouts.
void TfDataCmp::RunFilter()
{
    StopSearch();
    SearchTimerTimer();
    TDC_Data* reader = FModel->DCData();
    // Without an active reader nothing is filtered, although any running search has already been
    // stopped.
    if (reader == nullptr || !reader->Active()) {
        return;
    }
    const QString text = bFind->text();
    // The model's and the reader's filter state are set before GoPrimaryFilter rebuilds the page,
    // so the rebuild applies the new pattern.
    FModel->FilterActive = true;
    reader->SetFilter(text);
    reader->SetCaseSensitiveFilter(CaseSensitive());
    reader->FilterActive = true;
    ShowClearButton(true);
    GoPrimaryFilter(FModel->LastFilterStyle());
    // An invalid pattern is still applied; the box is marked only after the rebuild.
    if (!DataCmpSearchPattern(text, CaseSensitive()).isValid()) {
        MarkFindBox();
    }
}

void TfDataCmp::ClearFilter()
{
    // The reader may be missing, but the model's flag is cleared and the page rebuilt in any case.
    if (TDC_Data* reader = FModel->DCData()) {
        reader->SetFilter({});
        reader->FilterActive = false;
    }
    FModel->FilterActive = false;
    ShowClearButton(false);
    GoPrimaryFilter(FModel->LastFilterStyle());
}

void TfDataCmp::SetSearchMode(bool ByUser)
{
    miSearch->setChecked(true);
    miFilter->setChecked(false);
    bFindDown->setVisible(true);
    bPrev->setVisible(true);
    // Without ByUser, only the check marks and the find buttons change; the filter, placeholder,
    // focus and saved layout are left alone.
    if (!ByUser) {
        return;
    }
    // Switching to search drops any active filter, so all rows show again.
    if (FModel->FilterActive) {
        ClearFilter();
    }
    bFind->setPlaceholderText(QStringLiteral("Search text"));
    bFind->setFocus();
    SaveLayout();
}

void TfDataCmp::SetFilterMode(bool ByUser)
{
    miFilter->setChecked(true);
    miSearch->setChecked(false);
    bFindDown->setVisible(false);
    bPrev->setVisible(false);
    if (!ByUser) {
        return;
    }
    // Switching to filter mode stops a running search but filters nothing until Find is used.
    StopSearch();
    bFind->setPlaceholderText(QStringLiteral("Filter"));
    SaveLayout();
    bFind->setFocus();
}
