/*
 * Shows the rows of one compared table pair in a grid backed by TDataCmpModel, with a toolbar, a
 * search box and an options menu around it. Load and page changes rebuild the model's rows;
 * AfterRebuild then drops search and highlight state and applies column and row visibility and
 * widths again. User actions run through Guard, which reports runtime errors instead of letting
 * them leave the handler. An event filter on the widget and its children catches Ctrl+D, F3 and
 * Ctrl+click on a column header. A TIndexer is created on the first load with data and is ended
 * when the view closes.
 */
#include "ui/data/data_cmp.h"

#include "datacompare/indexer.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/data/data_cmp_delegate.h"
#include "ui/data/data_cmp_grid.h"
#include "ui/data/data_cmp_pictures.h"
#include "ui/data/zoom_data.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <new>
#include <stdexcept>

namespace {

// SearchTimer interval, in milliseconds.
constexpr int DataCmpSearchInterval = 6000;
// Passed to ShowNote as the display time of the note about rows not saved.
constexpr int DataCmpAlertTime = 10000;
// The page index that ToggleNoEquals switches to and back from page 0. SetNoEqualsButton offers
// showing equal rows again on this page.
constexpr int DataCmpNoEqualsPage = 9;

QToolButton* DataCmpToolButton(QWidget* Parent, const QString& Hint, const QIcon& Icon)
{
    // Each toolbar button gets its hint as both tooltip and accessible name.
    auto* button = new QToolButton(Parent);
    button->setAutoRaise(true);
    button->setToolTip(Hint);
    button->setAccessibleName(Hint);
    button->setIcon(Icon);
    return button;
}

bool DataCmpIsCtrlD(const QKeyEvent* Key)
{
    // Modifiers must match exactly, so Ctrl+Shift+D does not count.
    return Key->key() == Qt::Key_D && Key->modifiers() == Qt::ControlModifier;
}

} // namespace

TfDataCmp::TfDataCmp(QWidget* Parent)
    : QWidget(Parent)
    , FModel(new TDataCmpModel(this))
{
    // The order matters here. The toolbar must exist before the layout reaches it through
    // bSelect's parent, and WatchCtrlD runs last because it only filters the children that exist
    // when it is called.
    setWindowTitle(QStringLiteral("Data Compare Results"));
    FGrid = new TDataCmpGrid(this);
    FGrid->setObjectName(QStringLiteral("VET"));
    FGrid->SetDataModel(FModel);
    FDelegate = new TDataCmpDelegate(FModel, FGrid);
    FGrid->setItemDelegate(FDelegate);
    SearchTimer = new QTimer(this);
    SearchTimer->setInterval(DataCmpSearchInterval);
    CreateOptionsMenu();
    CreateToolBar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bSelect->parentWidget());
    layout->addWidget(FGrid, 1);
    WireSelection();
    WireNavigation();
    WireSearch();
    WireZoom();
    WatchCtrlD();
}

TfDataCmp::~TfDataCmp()
{
    // The dimmer of an open zoom dialog lives on the results panel.
    DlgSubsResult(nullptr, {}, 0);
    TerminateIndexer();
}

void TfDataCmp::CreateToolBar()
{
    auto* pToolBar = new QWidget(this);
    pToolBar->setObjectName(QStringLiteral("pToolBar"));
    auto* bar = new QHBoxLayout(pToolBar);
    bar->setContentsMargins(2, 2, 2, 2);
    const QStyle* look = style();
    // bSelect comes first because CreateFindBox finds the toolbar through its parent.
    bSelect = DataCmpToolButton(pToolBar, QStringLiteral("Check selected or all rows"),
                                look->standardIcon(QStyle::SP_DialogApplyButton));
    bDeselect = DataCmpToolButton(pToolBar, QStringLiteral("Uncheck selected or all rows"),
                                  look->standardIcon(QStyle::SP_DialogCancelButton));
    bNextDiff = DataCmpToolButton(pToolBar, QStringLiteral("Next difference"), look->standardIcon(QStyle::SP_ArrowDown));
    bPrevDiff = DataCmpToolButton(pToolBar, QStringLiteral("Previous difference"),
                                  look->standardIcon(QStyle::SP_ArrowUp));
    bChangeView = DataCmpToolButton(pToolBar, {}, {});
    bDiffCol = DataCmpToolButton(pToolBar, QStringLiteral("Display only different columns"),
                                 DataCmpHeaderPicture());
    bDiffCol->setCheckable(true);
    bNoEquals = DataCmpToolButton(pToolBar, {}, {});
    bAlert = DataCmpToolButton(pToolBar, QStringLiteral("Rows not saved"),
                               look->standardIcon(QStyle::SP_MessageBoxWarning));
    // The alert, different-columns and hide-equals buttons start hidden. Load shows them once it
    // knows whether identical data is stored and whether the pair has differences.
    bAlert->setVisible(false);
    bDiffCol->setVisible(false);
    SetChangeViewButton();
    SetNoEqualsButton(0);
    bNoEquals->setVisible(false);
    CreateFindBox();
    bOptions = DataCmpToolButton(pToolBar, QStringLiteral("Options"), {});
    bOptions->setText(QStringLiteral("Options"));
    bOptions->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QWidget* control : std::initializer_list<QWidget*>{bSelect, bDeselect, bNextDiff, bPrevDiff, bChangeView,
                                                            bDiffCol, bNoEquals, bAlert}) {
        bar->addWidget(control);
    }
    bar->addStretch(1);
    for (QWidget* control : std::initializer_list<QWidget*>{bFind, bFindDown, bPrev, bOptions}) {
        bar->addWidget(control);
    }
    connect(bChangeView, &QToolButton::clicked, this, [this] { Guard(QStringLiteral("Change View"), [this] { ChangeView(); }); });
    connect(bDiffCol, &QToolButton::toggled, this,
            [this](bool Down) { Guard(QStringLiteral("Different Columns"), [this, Down] { SetDiffColumnsOnly(Down); }); });
    connect(bNoEquals, &QToolButton::clicked, this, [this] { Guard(QStringLiteral("Hide Equal Rows"), [this] { ToggleNoEquals(); }); });
    connect(bAlert, &QToolButton::clicked, this, [this] { Guard(QStringLiteral("Rows Not Saved"), [this] { ShowAlertNote(); }); });
    connect(bOptions, &QToolButton::clicked, this, [this] {
        // The menu opens under the button, shifted 5 pixels to the left.
        popOptions->popup(bOptions->mapToGlobal(QPoint(-5, bOptions->height())));
    });
}

void TfDataCmp::CreateFindBox()
{
    QWidget* bar = bSelect->parentWidget();
    bFind = new QLineEdit(bar);
    bFind->setPlaceholderText(QStringLiteral("Search"));
    bFind->setToolTip(QStringLiteral("Search or Filter display by choosing from left button\r\nUse RegEx expressions or "
                                     "just enter plain text.\r\nPress F3 to search again, always searches from "
                                     "current row."));
    bFind->setAccessibleName(QStringLiteral("Search"));
    Pop = new QMenu(this);
    auto* modes = new QActionGroup(Pop);
    // Search and Filter form an exclusive group with Search checked. The line edit's leading icon
    // opens this menu below the box.
    miSearch = Pop->addAction(QStringLiteral("Search"));
    miFilter = Pop->addAction(QStringLiteral("Filter"));
    for (QAction* mode : {miSearch, miFilter}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }
    miSearch->setChecked(true);
    Pop->addSeparator();
    miCaseSensitive = Pop->addAction(QStringLiteral("Case sensitive"));
    miCaseSensitive->setCheckable(true);
    QAction* menu = bFind->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    connect(menu, &QAction::triggered, this, [this] { Pop->popup(bFind->mapToGlobal(QPoint(0, bFind->height()))); });
    // Shown while a search runs or a filter is applied; hiding it stops
    // the search.
    FClearAction = bFind->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    FClearAction->setToolTip(QStringLiteral("Clear"));
    FClearAction->setVisible(false);
    bFindDown = DataCmpToolButton(bar, QStringLiteral("Find next"), style()->standardIcon(QStyle::SP_ArrowDown));
    bPrev = DataCmpToolButton(bar, QStringLiteral("Find Previous"), style()->standardIcon(QStyle::SP_ArrowUp));
}

void TfDataCmp::CreateOptionsMenu()
{
    popOptions = new QMenu(this);
    QAction* bigger = popOptions->addAction(QStringLiteral("Increase Font Size"));
    QAction* smaller = popOptions->addAction(QStringLiteral("Decrease Font Size"));
    QAction* revert = popOptions->addAction(QStringLiteral("Revert to default"));
    popOptions->addSeparator();
    miZoomData = popOptions->addAction(QStringLiteral("Zoom Data (Dbl Click)"));
    connect(miZoomData, &QAction::triggered, this, [this] { Guard(QStringLiteral("Zoom Data"), [this] { ZoomData(); }); });
    popOptions->addSeparator();
    // Auto Fit is checkable, and its triggered signal passes the new state to SetAutoFit.
    miAutoFit = popOptions->addAction(QStringLiteral("Auto Fit Column Headings"));
    miAutoFit->setCheckable(true);
    connect(bigger, &QAction::triggered, this, [this] { Guard(QStringLiteral("Font Size"), [this] { ChangeFontSize(1); }); });
    connect(smaller, &QAction::triggered, this, [this] { Guard(QStringLiteral("Font Size"), [this] { ChangeFontSize(-1); }); });
    connect(revert, &QAction::triggered, this, [this] { Guard(QStringLiteral("Font Size"), [this] { RevertFontSize(); }); });
    connect(miAutoFit, &QAction::triggered, this,
            [this](bool Checked) { Guard(QStringLiteral("Auto Fit"), [this, Checked] { SetAutoFit(Checked); }); });
}

// Ctrl+D works anywhere in the view, also where a child would take the
// key for itself.
void TfDataCmp::WatchCtrlD()
{
    installEventFilter(this);
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        child->installEventFilter(this);
    }
}

bool TfDataCmp::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    // A Ctrl+left click on the header viewport is consumed, so the header itself never handles
    // that press.
    if (type == QEvent::MouseButtonPress && Watched == FGrid->horizontalHeader()->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        // Ctrl+click on a column goes to the next row differing in it.
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ControlModifier) {
            // logicalIndexAt gives -1 away from any section, and NextDiffInColumn receives that
            // value unchanged.
            const int column = FGrid->horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
            Guard(QStringLiteral("Next Difference"), [this, column] { NextDiffInColumn(column); });
            return true;
        }
    }
    if (type == QEvent::KeyPress && Watched == FGrid) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // F3 repeats the search from the focused row; during a search it
        // stops it.
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
            // F3 is consumed even when nothing runs, so the grid never sees it. In filter mode, or
            // with an empty box, it does nothing.
            if (!FilterMode() && !bFind->text().isEmpty()) {
                Guard(QStringLiteral("Find"), [this] {
                    if (SearchRunning()) {
                        ClearButtonClicked();
                    } else {
                        FindClicked(false);
                    }
                });
            }
            return true;
        }
    }
    // Ctrl+D is claimed at ShortcutOverride, and the press is swallowed. The toggle runs once on
    // the key release, and auto-repeat releases are skipped, so holding the keys toggles only
    // once. All three event types return true, so no child acts on the key.
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (DataCmpIsCtrlD(key)) {
            if (type == QEvent::ShortcutOverride) {
                // Taken here so that no child's shortcut claims it.
                key->accept();
                return true;
            }
            if (type == QEvent::KeyRelease && !key->isAutoRepeat()) {
                Guard(QStringLiteral("Hide Equal Rows"), [this] { ToggleNoEquals(); });
            }
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// Only runtime_error and its subclasses are reported, through ReportErrorSilent under the action's
// name, and then swallowed. Out-of-memory, logic errors and any other exception go on to the
// caller.
void TfDataCmp::Guard(const QString& Where, const std::function<void()>& Handler)
{
    try {
        Handler();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::runtime_error& error) {
        ReportErrorSilent(QStringLiteral("Data Compare ") + Where, &error, teReport);
    }
}

void TfDataCmp::Load()
{
    // The alert button shows when the model does not store identical data. A runtime error from
    // ApplyLayout or the model's Load becomes FLoadError and leaves FHasDifferences false. That
    // keeps the different-columns and hide-equals buttons hidden.
    FLoadError.clear();
    // Another pair's rows: no filter, search or highlight carries over.
    FModel->FilterActive = false;
    StopSearch();
    bAlert->setVisible(!FModel->StoreIdenticalData);
    bDiffCol->setChecked(false);
    try {
        ApplyLayout();
        FModel->Load();
        FLoadError = FModel->LoadError();
        // The writer starts with the first load that found the result files.
        if (FModel->DCData() != nullptr && !FIndexer) {
            FIndexer = std::make_unique<TIndexer>();
            // The connection is queued, so SelectionWriteFailed runs later from the event loop
            // rather than inside the indexer's emit.
            connect(FIndexer.get(), &TIndexer::WriteFailed, this, &TfDataCmp::SelectionWriteFailed,
                    Qt::QueuedConnection);
        }
        AfterRebuild();
        // A load that reports an error counts as having no differences, even if the model finds
        // some.
        FHasDifferences = FLoadError.isEmpty() && FModel->HasDifferences();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::runtime_error& error) {
        FLoadError = QString::fromUtf8(error.what());
        FHasDifferences = false;
    }
    bDiffCol->setVisible(FHasDifferences);
    SetNoEqualsButton(FModel->CurPageIndex);
}

void TfDataCmp::RefreshView(int Index)
{
    // Pages that PageStyle maps to a style filter the model again; for other pages only
    // CurPageIndex changes. The different-columns button is released either way.
    Guard(QStringLiteral("Refresh View"), [this, Index] {
        bDiffCol->setChecked(false);
        TCalcStyle style = CompareResultEnums::csAll;
        if (TDataCmpModel::PageStyle(Index, style)) {
            GoPrimaryFilter(style);
        }
        FModel->CurPageIndex = Index;
        SetNoEqualsButton(Index);
    });
}

void TfDataCmp::GoPrimaryFilter(TCalcStyle Style)
{
    FModel->GoPrimaryFilter(Style);
    AfterRebuild();
}

void TfDataCmp::CloseData()
{
    FModel->CloseData();
    FHiddenWidths.clear();
}

// Runs after every rebuild of the model's rows, from Load and GoPrimaryFilter.
void TfDataCmp::AfterRebuild()
{
    FHiddenWidths.clear();
    // Row numbers of the old rows mean nothing now.
    StopSearch();
    EndHighlight();
    SetChangeViewButton();
    ApplyColumnVisibility();
    ApplyRowVisibility();
    SetColW();
}

void TfDataCmp::SetChangeViewButton()
{
    const bool sideBySide = FModel->ViewMode() == TDataCmpModel::vmSideBySide;
    // The icon and hint name the layout a click switches to, not the one shown.
    const QString hint = sideBySide ? QStringLiteral("Change to above - below view")
                                    : QStringLiteral("Change to side by side view");
    bChangeView->setIcon(DataCmpButtonPicture(sideBySide ? 9 : 10));
    bChangeView->setToolTip(hint);
    bChangeView->setAccessibleName(hint);
}

// A side-by-side difference is one row: its target half, which the source
// half's row shows, is hidden but still counted. A filter hides the rows it
// rejects, which stay in the model so that a half still finds its partner.
void TfDataCmp::ApplyRowVisibility()
{
    const int rows = FModel->rowCount();
    const bool sideBySide = FModel->ViewMode() == TDataCmpModel::vmSideBySide;
    const bool filtering = FModel->FilterActive;
    // A reset keeps the header's hidden rows when the row count stays.
    if (!sideBySide && !filtering && FGrid->verticalHeader()->hiddenSectionCount() == 0) {
        return;
    }
    // Repaints are held off while rows are hidden one by one, and only rows whose state changes
    // are touched.
    FGrid->setUpdatesEnabled(false);
    for (int row = 0; row < rows; ++row) {
        const bool hidden = (sideBySide && FModel->IsRowHidden(row)) || FModel->RowFilteredOut(row);
        if (FGrid->isRowHidden(row) != hidden) {
            FGrid->setRowHidden(row, hidden);
        }
    }
    FGrid->setUpdatesEnabled(true);
}

void TfDataCmp::ChangeView()
{
    // Search and filter are dropped on both the model and the reader, and column sizes are saved
    // before the mode flips. RefreshView then rebuilds the current page in the new layout.
    StopSearch();
    ShowClearButton(false);
    bDiffCol->setChecked(false);
    SetNoEqualsButton(FModel->CurPageIndex);
    // An applied filter is dropped with the layout.
    FModel->FilterActive = false;
    // The reader is absent when no data has been loaded.
    if (TDC_Data* reader = FModel->DCData()) {
        reader->FilterActive = false;
    }
    SaveColSizes();
    FModel->SetViewMode(FModel->ViewMode() == TDataCmpModel::vmSideBySide ? TDataCmpModel::vmStandard
                                                                         : TDataCmpModel::vmSideBySide);
    RefreshView(FModel->CurPageIndex);
}

void TfDataCmp::SetNoEqualsButton(int Page)
{
    // Example: page 9 gets the picture and hint for showing equal rows again, and any other page
    // gets those for hiding them. The button is visible only with differences and on page 0 or 9.
    FNoEqualsPicture = Page == DataCmpNoEqualsPage ? 14 : 17;
    const QString hint = Page == DataCmpNoEqualsPage ? QStringLiteral("Remove filter and show rows that are the same")
                                                     : QStringLiteral("Hide rows that are the same");
    bNoEquals->setIcon(DataCmpButtonPicture(FNoEqualsPicture));
    bNoEquals->setToolTip(hint);
    bNoEquals->setAccessibleName(hint);
    bNoEquals->setVisible(FHasDifferences && (Page == 0 || Page == DataCmpNoEqualsPage));
}

// Only where the button is offered: on another page the view would leave
// the tab of rows its owner shows.
void TfDataCmp::ToggleNoEquals()
{
    if (bNoEquals->isHidden()) {
        return;
    }
    // The picture records the current page. 14 is set only for page 9, so a click there goes back
    // to page 0; from any other page a click goes to page 9.
    const int page = FNoEqualsPicture == 14 ? 0 : DataCmpNoEqualsPage;
    SetNoEqualsButton(page);
    RefreshView(page);
}

void TfDataCmp::ShowAlertNote()
{
    // The note attaches to MsgForm when it is set, otherwise to this view.
    ShowNote(MsgForm != nullptr ? MsgForm : this,
             QStringLiteral("This project does not save identical records. Edit the project and choose Storage to "
                            "change this option"),
             {}, DataCmpAlertTime);
}

void TfDataCmp::Msg(const QString& Text, bool IsError)
{
    // Only OnMsg receives IsError; the fallback box shows the text as information either way.
    if (OnMsg) {
        OnMsg(Text, IsError);
        return;
    }
    QMessageBox::information(this, windowTitle(), Text);
}

void TfDataCmp::closeEvent(QCloseEvent* Event)
{
    // This runs inside Guard, so a runtime error during cleanup is reported and the close still
    // goes on. DlgSubsResult is called before CloseData.
    Guard(QStringLiteral("Close"), [this] {
        StopSearch();
        DlgSubsResult(nullptr, {}, 0);
        CloseData();
        TerminateIndexer();
    });
    QWidget::closeEvent(Event);
}

// The writer finishes what is queued before it ends, so no selection change
// made before closing is lost.
void TfDataCmp::TerminateIndexer()
{
    if (FIndexer) {
        FIndexer->Terminate();
        // After the reset, a second call, such as the one from the destructor after closeEvent,
        // does nothing.
        FIndexer.reset();
    }
}
