/*
 * Moves the pane's view settings between the view's layout record and its controls: search and
 * replace options, row limit, splitter heights, special characters, font size, clipboard and
 * header choices, and tab order. SetLayout and SetSQLViewLayout read the record into the controls,
 * and SaveLayout writes the controls back. Closing saves first, then closes an open dialog and
 * stops data loads. Resizing re-derives both splitters. A refresh request for the pane's own
 * project item sets DoingRefresh, after which SetObject and SetTable return at once.
 */
#include "ui/schema/schema_details.h"

#include "project/layouts.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/sql_editor.h"
#include "ui/schema/details_layout_rules.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include <cmath>
#include <exception>
#include <new>

namespace {

// This is the data editor's share of the Data page when a resize leaves the result area too little
// room.
constexpr double kDataEditorShare = 0.8;

} // namespace

void TfSchemaDetails::SetLayout()
{
    if (!ViewLayout) {
        return;
    }
    const TDetailsSearchChecks checks = SearchOptionsFromText(ViewLayout->SearchOptions);
    // The checks are applied by position in this order, the same order SaveLayout writes them.
    // Special characters and append-to-clipboard are set separately.
    QAction* const actions[] = {mCaseSensitive, mWholeWords, mWrapSearch, mAllowRegEx, mKeepFilterHighlight};
    for (size_t i = 0; i < checks.size(); ++i) {
        actions[i]->setChecked(checks[i]);
    }
    FReplaceOptions = ReplaceOptionsFromText(ViewLayout->ReplaceOptions);
    eRows->setText(QString::number(ViewLayout->FilterRows));
    ApplyRowLimiter(ViewLayout->ActiveRowFilter);
    ApplyDataSplit(ViewLayout->GridSplitHeight);
    ApplyGridSplit(ViewLayout->SplitHeight);
    mAppendClip->setChecked(ViewLayout->AppendClip);
    IncHead = ViewLayout->IncHead;
    ApplyTabOrder(ViewLayout->DetailTabOrder);
}

void TfSchemaDetails::SaveLayout()
{
    if (!ViewLayout) {
        return;
    }
    ViewLayout->SearchOptions = SearchOptionsText({mCaseSensitive->isChecked(), mWholeWords->isChecked(),
                                                   mWrapSearch->isChecked(), mAllowRegEx->isChecked(),
                                                   mKeepFilterHighlight->isChecked()});
    ViewLayout->ReplaceOptions = ReplaceOptionsText(FReplaceOptions);
    bool isNumber = false;
    const int rows = eRows->text().trimmed().toInt(&isNumber);
    // Text that is not a whole number, such as an empty box or "1k", is stored as 1000 rows.
    ViewLayout->FilterRows = isNumber ? rows : 1000;
    // The limit button is checked when the limiter is off, so the stored flag is its inverse, as
    // ApplyRowLimiter reads it.
    ViewLayout->ActiveRowFilter = !bApplyLimit->isChecked();
    ViewLayout->GridSplitHeight = DataSQL->height();
    ViewLayout->SplitHeight = GridHeight();
    ViewLayout->SpecialChars = mShowSpecialChars->isChecked();
    ViewLayout->AppendClip = mAppendClip->isChecked();
    ViewLayout->IncHead = IncHead;
    // Positions are stored by tab id from 0 to kTabCount-1, and a tab that is not found stores -1.
    QList<int> positions;
    for (int id = 0; id < kTabCount; ++id) {
        positions.append(TabIndexOf(id));
    }
    ViewLayout->DetailTabOrder = TabOrderText(positions);
}

void TfSchemaDetails::SetSQLViewLayout()
{
    if (!ViewLayout) {
        return;
    }
    mShowSpecialChars->setChecked(ViewLayout->SpecialChars);
    // The fixed-width system font is used, at the stored point size when that is positive and
    // otherwise at its own size.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (ViewLayout->SQLFontSize > 0) {
        font.setPointSize(ViewLayout->SQLFontSize);
    }
    for (TSQLEditor* editor : {SQLText, DataSQL}) {
        editor->setWhitespaceVisibility(ViewLayout->SpecialChars ? QsciScintilla::WsVisible
                                                                 : QsciScintilla::WsInvisible);
        editor->SetEditorFont(font);
    }
}

void TfSchemaDetails::ApplyTabOrder(const QByteArray& Text)
{
    if (Text.isEmpty()) {
        return;
    }
    // The flag is restored rather than cleared, so a caller already inside a tab update keeps it.
    // The signal blocker keeps these moves from emitting the tab bar's signals.
    const bool wasUpdating = FTabsUpdating;
    FTabsUpdating = true;
    const QSignalBlocker noMoveSaves(TabBar);
    for (int position = 0; position < TabBar->count(); ++position) {
        // Each position takes the id stored for it and moves that tab there. An id that is out of
        // range or not found is skipped, and that tab stays where it is.
        const int id = TabAtPosition(Text, position);
        const int from = TabIndexOf(id);
        if (id < TabBar->count() && from >= 0 && from != position) {
            TabBar->moveTab(from, position);
        }
    }
    FTabsUpdating = wasUpdating;
}

void TfSchemaDetails::ApplyRowLimiter(bool Active)
{
    bApplyLimit->setChecked(!Active);
    bApplyLimit->setToolTip(Active ? QStringLiteral("Click to turn off the row limiter")
                                   : QStringLiteral("Click to turn on the row limiter"));
}

void TfSchemaDetails::ApplyDataSplit(int Height)
{
    const int page = pData->height();
    // The room is the page minus the row bar and 75 pixels, and a stored height beyond it gives
    // the editor half the page. For example, a 600-pixel page with a 25-pixel bar has room 500,
    // and a stored 550 splits into 300 and 300. The result area always keeps at least 1 pixel.
    const int room = page - pBase->sizeHint().height() - 75;
    const int editor = Height > room ? page / 2 : Height;
    Split->setSizes({editor, std::max(page - editor, 1)});
}

void TfSchemaDetails::ApplyGridSplit(int Height)
{
    // A stored height that leaves less than 10 pixels of the grid page falls back to kGridShare of
    // the whole pane's height.
    const int grid = Height < pColumns->height() - 10 ? Height
                                                       : static_cast<int>(std::lround(height() * kGridShare));
    SetGridHeight(grid);
}

void TfSchemaDetails::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Every resize resets the grid to kGridShare of the pane's height, so a dragged split does not
    // survive it. The search panel is also placed again for the current search type.
    SetGridHeight(static_cast<int>(std::lround(height() * kGridShare)));
    SetSearchPanel(FSearchType);
    // When the result area starts less than 50 pixels above the page's bottom, the data editor is
    // cut back to kDataEditorShare of the Data page; for example, a 500-pixel page gives 400 and
    // 100.
    if (DataSQL->isVisible() && PageList->height() - PageList->y() - 50 < pResults->y()) {
        const int editor = static_cast<int>(std::lround(pData->height() * kDataEditorShare));
        Split->setSizes({editor, std::max(pData->height() - editor, 1)});
    }
}

void TfSchemaDetails::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Nothing is reselected while the application is closing, in query or text mode, or when no
    // object is shown.
    if (AppClosing.load() || FQueryMode || !FDetails) {
        return;
    }
    try {
        ReselectTab();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // Showing the pane again must not fail over a tab that cannot be
        // filled now; the user may select it again.
    }
}

void TfSchemaDetails::closeEvent(QCloseEvent* Event)
{
    SaveLayout();
    DlgSubsResult();
    StopAllData();
    Event->accept();
}

bool TfSchemaDetails::event(QEvent* Event)
{
    // Only a window message event of the refresh type is handled here. Any other event, or one of
    // that type but of another class, goes to QWidget.
    if (Event->type() == static_cast<QEvent::Type>(WM_REFRESH_REQUEST)) {
        if (auto* message = dynamic_cast<TWindowMessageEvent*>(Event)) {
            RefreshRequested(message->Message.LParam);
            return true;
        }
    }
    return QWidget::event(Event);
}

void TfSchemaDetails::RefreshRequested(qintptr ProjectItemID)
{
    // The flag is set only for the project item this pane shows, and it is not cleared here.
    if (CurPMItem && ProjectItemID == CurPMItem->ID) {
        DoingRefresh = true;
    }
}
