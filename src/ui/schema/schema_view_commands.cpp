// The schema view's commands: the filter pass and its summary, the find box,
// refresh, and the lock while the on-completion steps run.

#include "ui/schema/schema_view.h"

#include "project/filter_list.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/schema_details.h"
#include "ui/schema/schema_info_item.h"
#include "ui/schema/schema_tree.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>

namespace {

// Commands reach the schema tree in two ways. Searches go straight to it, while filter changes
// post WM_APPLY_VIEW_FILTER to the view, so the pass runs later from the event loop through
// event() and ApplyFilterMsg. A filter pass shows a busy bar and rebuilds the tree with its
// painting paused, then writes the summary line and updates the filter image. Refresh first asks
// the user when data sets are still loading, then broadcasts the refresh request tagged with the
// item's ID for HandleMessage to pick up.
constexpr int kViewCommandsNoteMs = 10000;
// The filter button's image without and with filter rules.
constexpr int kViewCommandsFilterImage = 14;
constexpr int kViewCommandsFilteredImage = 26;

class TViewCommandsBusyCursor {
public:
    // Sets the wait cursor for the object's lifetime; the destructor restores it on every exit
    // path, including the early return for a find.
    TViewCommandsBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TViewCommandsBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TViewCommandsBusyCursor(const TViewCommandsBusyCursor&) = delete;
    TViewCommandsBusyCursor& operator=(const TViewCommandsBusyCursor&) = delete;
};

QString ViewCommandsPlural(int Count)
{
    // Gives "s" for any count other than one, zero included: 0 objects, 1 object, 2 objects.
    return Count == 1 ? QString() : QStringLiteral("s");
}

} // namespace

void TfSchemaView::bFilterClosed()
{
    if (Guarded()) {
        return;
    }
    // Posting instead of calling defers the pass until control returns to the event loop; a plain
    // window message makes event() run a filter pass, not a find.
    QCoreApplication::postEvent(this, new TWindowMessageEvent(MakeMessage(WM_APPLY_VIEW_FILTER, 0, 0)));
}

void TfSchemaView::ApplyFilterPass()
{
    ApplyFilterMsg(false, QString());
}

void TfSchemaView::ApplyFilterMsg(bool Find, const QString& Text)
{
    if (Guarded() || !SchemaFilter || !ASchemaTree) {
        return;
    }
    const TViewCommandsBusyCursor busy;
    if (Find) {
        ASchemaTree->FindItem(Text);
        return;
    }
    pbFilter->show();
    // Painting is paused while the filter rebuilds the tree, and turned back on once the summary
    // is set.
    ASchemaTree->Tree()->setUpdatesEnabled(false);
    try {
        ASchemaTree->ApplyFilter();
    } catch (const EFilterListError& error) {
        ShowNote(this, QString::fromUtf8(error.what()), QImage(), kViewCommandsNoteMs);
    }
    const QString summary = FilterSummary();
    pFilter->setText(summary);
    pFilter->setVisible(!summary.isEmpty());
    ASchemaTree->Tree()->setUpdatesEnabled(true);
    if (ASchemaDetails) {
        ASchemaDetails->SetFilterHighlight();
    }
    FFilterImage = SchemaFilter->HasFilters() ? kViewCommandsFilteredImage : kViewCommandsFilterImage;
    // The group list is rebuilt only when it is the visible pane and a node is focused.
    if (pPanes->currentWidget() == pGroupInfo && ASchemaTree->FocusedNode().isValid()) {
        ShowGroupLevel(QString());
    }
    ASchemaTree->MakeFirstFocusNode(false);
    pbFilter->hide();
}

QString TfSchemaView::FilterSummary() const
{
    // When nothing is filtered the summary is empty, which hides the label.
    if (ASchemaTree->FTotalFiltered < 1) {
        return {};
    }
    if (SchemaFilter->FilterAction == faInclude) {
        // Constant nodes are left out of the include count: with 120 nodes after the filter, 20 of
        // them constant, and 300 level one objects, the text reads Including 100 objects of 300.
        const int included = ASchemaTree->FTotalAfterFilter - ASchemaTree->FTotalConstAfterFilter;
        return QStringLiteral("Including %1 object%2 of %3")
            .arg(included)
            .arg(ViewCommandsPlural(included))
            .arg(ASchemaTree->TotalLevel1());
    }
    return QStringLiteral("Excluding %1 object%2 of %3")
        .arg(ASchemaTree->FTotalFiltered)
        .arg(ViewCommandsPlural(ASchemaTree->FTotalFiltered))
        .arg(ASchemaTree->TotalLevel1());
}

void TfSchemaView::ApplyAsFilter(bool ShiftHeld)
{
    if (Guarded() || !SInfoItem || !FFilterPanels || !SchemaFilter || eFind->text().isEmpty()) {
        return;
    }
    aClearFind->setVisible(true);
    // Deep search looks in object data, but Shift, from the button or from Shift+Enter, narrows it
    // to object names.
    const int lookIn = mDeepSearch->isChecked() && !ShiftHeld ? fioData : fioObject;
    SInfoItem->SetRemoteTextFilter(eFind->text(), lookIn, mCase->isChecked(), 0);
    bFilterClosed();
}

void TfSchemaView::ClearFindFilter()
{
    if (Guarded() || !FFilterPanels) {
        return;
    }
    // An edited text first returns to the applied one.
    const QString applied = FFilterPanels->GetRemoteFilter();
    // Example: with "cust" applied and "custo" typed, the first Clear puts "cust" back; a second
    // Clear empties the box, hides the clear button and drops the remote filter.
    if (eFind->text() != applied && !applied.isEmpty()) {
        eFind->setText(applied);
        return;
    }
    eFind->clear();
    aClearFind->setVisible(false);
    FFilterPanels->ClearRemoteFilter();
    bFilterClosed();
}

bool TfSchemaView::Search(bool ShiftHeld)
{
    if (Guarded() || !ASchemaTree) {
        return false;
    }
    fSearchActive = true;
    int features = 0;
    // Shift turns deep search off for this search only; Ctrl+F3 always calls this as if Shift were
    // not held.
    if (mDeepSearch->isChecked() && !ShiftHeld) {
        features |= ffDeepSearch;
    }
    if (mCase->isChecked()) {
        features |= ffCaseSensitive;
    }
    if (mIgnoreSchema->isChecked()) {
        features |= ffIgnoreName;
    }
    return ASchemaTree->SearchItem(eFind->text(), features);
}

bool TfSchemaView::ConfirmRefreshWhileLoading()
{
    if (!ASchemaDetails || !ASchemaDetails->AnyActiveDataRows()) {
        return true;
    }
    const QString title = QStringLiteral("Cannot Refresh at this time");
    const int answer =
        ShowMsg(QStringLiteral("RefWarn"), this, PM, title,
                QStringLiteral("The Data tab is currently loading one or more data sets and a refresh will conflict "
                               "with this load. Would you like to cancel the load and refresh?"),
                bttYesNo);
    // The modal dialog lets events run, so the view or the details pane may be going away by the
    // time it closes; each is checked again.
    if (answer != mrDlgYes || FDestroying || AppClosing.load() || !ASchemaDetails) {
        return false;
    }
    ASchemaDetails->StopAllData();
    // Lets the stopped loads process their stop before the rows are counted again.
    QCoreApplication::processEvents();
    if (FDestroying || AppClosing.load() || !ASchemaDetails) {
        return false;
    }
    if (ASchemaDetails->AnyActiveDataRows()) {
        ShowMsgOK(QStringLiteral("RefWarn"), this, PM, title,
                  QStringLiteral("The load process have been asked to stop however this is taking a little longer "
                                 "than expected. Try refresh again in a few seconds"));
        return false;
    }
    return true;
}

void TfSchemaView::Refresh(bool ByUser)
{
    if (Guarded() || !ConfirmRefreshWhileLoading()) {
        return;
    }
    CurPMItem->RunStyle = rsRefreshSchema;
    const int item = CurPMItem->ID;
    if (ByUser) {
        // A user refresh first asks to close the item's other project tabs. Both messages carry
        // the item ID in LParam, and HandleMessage acts only on those with its own ID.
        TMessage close = MakeMessage(WM_CLOSE_PROJECT_TABS, 2, item);
        BroadcastMessage(close, false);
    }
    TMessage refresh = MakeMessage(WM_REFRESH_REQUEST, 0, item);
    BroadcastMessage(refresh, false);
}
