/*
 * Builds the data compare tab's widgets and sends their keyboard and mouse input to the tab's
 * actions. The constructor creates the model, a single-shot focus timer and the default OnNote and
 * MakePrint handlers. It then builds the toolbar, the info strip, the results list and the record
 * tabs, runs the wiring steps, and hides the result controls until results are loaded. The event
 * filter sits on the find box, the list and the list's viewport. It turns Return, Enter, F3,
 * Space, tooltips and plain left clicks into DoFind, CheckSelectedRows, ShowCellHint and
 * CellClicked.
 */
#include "ui/data/data_compare.h"

#include "project/layouts.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/data/data_cmp.h"
#include "ui/data/data_compare_cells.h"
#include "ui/data/data_compare_delegate.h"
#include "ui/data/data_compare_model.h"
#include "ui/data/server_print.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Milliseconds the single-shot focus timer waits before FocusTimerFired runs.
constexpr int DataCompareFocusDelayMs = 15;
// How long, in milliseconds, the default OnNote toast stays over the list (10 seconds).
constexpr int DataCompareNoteMs = 10000;
// Indices into the small image list for the find-options, filter and direction pictures; the find
// and direction pictures share index 25.
constexpr int DataCompareFindImage = 25;
constexpr int DataCompareFilterImage = 42;
constexpr int DataCompareDirectionImage = 25;

// Turns the small image list's picture at Index into an icon by way of a pixmap.
QIcon DCFormSmallIcon(int Index)
{
    return QIcon(QPixmap::fromImage(ImgMgr().plSmall()->Image(Index)));
}

// Makes an auto-raised tool button owned by Parent; the object name lets the button be found by
// name, and an empty Hint leaves it without a tooltip.
QToolButton* DCFormTextButton(QWidget* Parent, const QString& Name, const QString& Caption, const QString& Hint = {})
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(Name);
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Order matters here: FModel must exist before BuildControls hands it to the header, delegate and
// list. Every Wire and Build step connects to widgets that BuildControls has already made.
TfDataCompare::TfDataCompare(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fDataCompare"));
    FModel = new TDataCompareModel(this);
    FFocusTimer = new QTimer(this);
    FFocusTimer->setSingleShot(true);
    FFocusTimer->setInterval(DataCompareFocusDelayMs);
    // Each timeout, after the last restart, runs the delayed focus handling once.
    connect(FFocusTimer, &QTimer::timeout, this, [this] { FocusTimerFired(); });
    // The default note is a toast over the list, with small picture 60 (the same picture as the
    // alerts button), lasting DataCompareNoteMs.
    OnNote = [this](const QString& Text) {
        ShowNote(vtResults, Text, ImgMgr().plSmall()->Image(60), DataCompareNoteMs);
    };
    MakePrint = [](TLoadType Family) { return CreateServerPrint(Family); };
    BuildControls();
    WireSyncControls();
    BuildExportControls();
    WireList();
    WireLayout();
    // Nothing is shown until results are loaded.
    ShowResultControls(false);
}

TfDataCompare::~TfDataCompare()
{
    // Set first so that work reached during teardown, such as a queued bulk walk step, sees the
    // flag and returns early.
    FDestroying = true;
    // Keeps a queued focus move from running while the row view below is being deleted.
    FFocusTimer->stop();
    // The row view reads the project's result files through its model;
    // it goes before the results it points into.
    delete FCD.data();
}

// Stacks the toolbar over pResults. pResults holds the info strip above a vertical splitter, with
// the list on top and the details pane below, and only pResults takes extra height.
void TfDataCompare::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolBar());

    pResults = new QWidget(this);
    pResults->setObjectName(QStringLiteral("pResults"));
    auto* results = new QVBoxLayout(pResults);
    results->setContentsMargins(0, 0, 0, 0);
    results->setSpacing(0);
    results->addWidget(BuildInfoStrip());

    MainSplit = new QSplitter(Qt::Vertical, pResults);
    MainSplit->setObjectName(QStringLiteral("MainSplit"));
    // Neither the list nor the details pane can be dragged shut.
    MainSplit->setChildrenCollapsible(false);
    vtResults = new QTreeView(MainSplit);
    vtResults->setObjectName(QStringLiteral("vtResults"));
    // The header and the delegate both read the model to draw the column pictures, so both are
    // built on FModel before the view gets them.
    FHeader = new TDataCompareHeader(FModel, vtResults);
    vtResults->setHeader(FHeader);
    vtResults->setModel(FModel);
    FDelegate = new TDataCompareDelegate(FModel, vtResults);
    vtResults->setItemDelegate(FDelegate);
    vtResults->setRootIsDecorated(false);
    vtResults->setUniformRowHeights(true);
    vtResults->setAllColumnsShowFocus(true);
    // Whole rows are selected and several may be selected at once; editing is off because choices
    // are toggled by clicks seen in the event filter.
    vtResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtResults->setMouseTracking(true);
    // The last column does not stretch, so every column keeps its own width; columns can be
    // reordered by dragging.
    FHeader->setStretchLastSection(false);
    FHeader->setSectionsMovable(true);
    // Widths to start from; the pictures of the type, count and options
    // columns need these at least.
    const int widths[] = {43, 120, 200, 65, 95, 93, 90, 200, 120, 92};
    // widths holds 10 entries, so this loop relies on ColumnCount being at most 10.
    for (int column = 0; column < DataCompareCells::ColumnCount; ++column) {
        FHeader->resizeSection(column, widths[column]);
    }
    MainSplit->addWidget(vtResults);
    MainSplit->addWidget(BuildDetails());
    // Equal stretch factors split extra height evenly between the list and the details pane.
    MainSplit->setStretchFactor(0, 1);
    MainSplit->setStretchFactor(1, 1);
    results->addWidget(MainSplit, 1);
    layout->addWidget(pResults, 1);
}

// Lays out the bar: command buttons at the left, the hidden alerts button, a stretch, then a
// right-hand column with the find row above the count row. The finished bar is PM, which is
// returned.
QWidget* TfDataCompare::BuildToolBar()
{
    PM = new QWidget(this);
    PM->setObjectName(QStringLiteral("PM"));
    PM->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(PM);
    bar->setContentsMargins(6, 4, 15, 4);
    PMCommands = new QHBoxLayout;
    bSync = DCFormTextButton(PM, QStringLiteral("bSync"), QStringLiteral("Script"),
                             QStringLiteral("Generate deployment script for the target database."));
    bRefresh = DCFormTextButton(PM, QStringLiteral("bRefresh"), QStringLiteral("Refresh"),
                                QStringLiteral("Refresh the comparison by reloading the data and comparing"));
    bEditProject = DCFormTextButton(PM, QStringLiteral("bEditProject"), QStringLiteral("Edit Project"));
    for (QToolButton* command : {bSync, bRefresh, bEditProject}) {
        PMCommands->addWidget(command);
    }
    bar->addLayout(PMCommands);
    // Icon-only button; it starts hidden.
    bAlerts = DCFormTextButton(PM, QStringLiteral("bAlerts"), QString(),
                         QStringLiteral("Display alerts relating to the load or schema compare"));
    bAlerts->setIcon(DCFormSmallIcon(60));
    bAlerts->setAccessibleName(QStringLiteral("Alerts"));
    bAlerts->hide();
    bar->addWidget(bAlerts);
    bar->addStretch(1);

    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(BuildFindBox());
    bPrevious = DCFormTextButton(PM, QStringLiteral("bPrevious"), QStringLiteral("Previous"),
                           QStringLiteral("Find Previous"));
    bNext = DCFormTextButton(PM, QStringLiteral("bNext"), QStringLiteral("Next"), QStringLiteral("Find next (F3)"));
    findRow->addWidget(bPrevious);
    findRow->addWidget(bNext);
    bSelectAll = DCFormTextButton(PM, QStringLiteral("bSelectAll"), QStringLiteral("Select All"));
    bDeselectAll = DCFormTextButton(PM, QStringLiteral("bDeselectAll"), QStringLiteral("Select None"));
    findRow->addWidget(bSelectAll);
    findRow->addWidget(bDeselectAll);
    right->addLayout(findRow);

    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(5);
    lFilterHint = new QLabel(QStringLiteral("Filter"), PM);
    lFilterHint->setObjectName(QStringLiteral("lFilterHint"));
    lFilterHint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lStatus = new QLabel(PM);
    lStatus->setObjectName(QStringLiteral("lStatus"));
    lStatus->hide();
    // The filter hint and the hidden status label share the row's free width equally, ahead of the
    // four count buttons.
    countRow->addWidget(lFilterHint, 1);
    countRow->addWidget(lStatus, 1);
    iAdded = MakeCountButton(QStringLiteral("iAdded"), 1, QStringLiteral("Tables with rows only in the source"));
    iDiff = MakeCountButton(QStringLiteral("iDiff"), 3, QStringLiteral("Tables with different rows"));
    iDelete = MakeCountButton(QStringLiteral("iDelete"), 2, QStringLiteral("Tables with rows only in the target"));
    iSum = MakeCountButton(QStringLiteral("iSum"), 35, QStringLiteral("Tables without differences"));
    for (QToolButton* counter : {iAdded, iDiff, iDelete, iSum}) {
        countRow->addWidget(counter);
    }
    right->addLayout(countRow);
    bar->addLayout(right);

    connect(bEditProject, &QToolButton::clicked, this, [this] { EditProject(); });
    connect(bAlerts, &QToolButton::clicked, this, [this] { ShowAlerts(); });
    // Next searches forward and Previous backward; neither one clears the box.
    connect(bNext, &QToolButton::clicked, this, [this] { DoFind(false, false); });
    connect(bPrevious, &QToolButton::clicked, this, [this] { DoFind(true, false); });
    // rkAll applies the choice to pairs of every kind.
    connect(bSelectAll, &QToolButton::clicked, this, [this] { SelectAllOfKind(DataCompareCells::rkAll, true); });
    connect(bDeselectAll, &QToolButton::clicked, this, [this] { SelectAllOfKind(DataCompareCells::rkAll, false); });
    return PM;
}

// Each count button is checkable and reads " 0" until SetStatus fills it in. A click passes the
// button itself to CountButtonClicked, which tells the four filters apart by pointer.
QToolButton* TfDataCompare::MakeCountButton(const QString& Name, int Picture, const QString& Hint)
{
    QToolButton* button = DCFormTextButton(PM, Name, QStringLiteral(" 0"), Hint);
    button->setCheckable(true);
    button->setIcon(DCFormSmallIcon(Picture));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAccessibleName(Hint);
    connect(button, &QToolButton::clicked, this, [this, button] { CountButtonClicked(button); });
    return button;
}

// Builds the find box with a leading options action and a trailing clear action; the clear action
// starts hidden. Toggling a menu item sets fIgnoreOwner or fCaseSensitive for later finds.
QWidget* TfDataCompare::BuildFindBox()
{
    bFind = new QLineEdit(PM);
    bFind->setObjectName(QStringLiteral("bFind"));
    bFind->setPlaceholderText(QStringLiteral("Find table"));
    bFind->setAccessibleName(QStringLiteral("Find table"));
    // At least 24 widths of 'x' wide; with a 7-pixel 'x' that gives 168 pixels.
    bFind->setMinimumWidth(bFind->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
    popFind = new QMenu(bFind);
    miIgnoreSchemaName = popFind->addAction(QStringLiteral("&Ignore Schema Name"));
    miIgnoreSchemaName->setCheckable(true);
    miCaseSensitive = popFind->addAction(QStringLiteral("Case Sensitive"));
    miCaseSensitive->setCheckable(true);
    QAction* options = bFind->addAction(DCFormSmallIcon(DataCompareFindImage), QLineEdit::LeadingPosition);
    options->setToolTip(QStringLiteral("Find options"));
    connect(options, &QAction::triggered, this,
            [this] { popFind->popup(bFind->mapToGlobal(QPoint(0, bFind->height()))); });
    bFindClear = bFind->addAction(DCFormSmallIcon(23), QLineEdit::TrailingPosition);
    bFindClear->setToolTip(QStringLiteral("Clear"));
    bFindClear->setVisible(false);
    // Clear=true makes DoFind empty the box.
    connect(bFindClear, &QAction::triggered, this, [this] { DoFind(false, true); });
    connect(miIgnoreSchemaName, &QAction::toggled, this, [this](bool On) { fIgnoreOwner = On; });
    connect(miCaseSensitive, &QAction::toggled, this, [this](bool On) { fCaseSensitive = On; });
    // Lets eventFilter take Return, Enter and F3 before the line edit sees them.
    bFind->installEventFilter(this);
    return bFind;
}

// The first row shows the project, then the source, the direction button and the target, centred
// between two stretches, then the On Completion label. The second row holds the filter picture and
// text, both hidden at first.
QWidget* TfDataCompare::BuildInfoStrip()
{
    gpInfo = new QWidget(pResults);
    gpInfo->setObjectName(QStringLiteral("gpInfo"));
    auto* strip = new QVBoxLayout(gpInfo);
    strip->setContentsMargins(6, 2, 6, 2);
    strip->setSpacing(1);
    auto* sides = new QHBoxLayout;
    sides->setSpacing(5);
    lProject = new QLabel(gpInfo);
    lProject->setObjectName(QStringLiteral("lProject"));
    iSource = new QLabel(gpInfo);
    lSource = new QLabel(gpInfo);
    lSource->setObjectName(QStringLiteral("lSource"));
    bDirection = DCFormTextButton(gpInfo, QStringLiteral("bDirection"), QString(), QStringLiteral("Change script direction"));
    bDirection->setAccessibleName(QStringLiteral("Change script direction"));
    bDirection->setIcon(QIcon(QPixmap::fromImage(ImgMgr().plSmall()->Image(DataCompareDirectionImage))));
    lTarget = new QLabel(gpInfo);
    lTarget->setObjectName(QStringLiteral("lTarget"));
    iTarget = new QLabel(gpInfo);
    sides->addWidget(lProject);
    sides->addStretch(1);
    sides->addWidget(iSource);
    sides->addWidget(lSource);
    sides->addWidget(bDirection);
    sides->addWidget(lTarget);
    sides->addWidget(iTarget);
    sides->addStretch(1);
    // Hidden until On Completion events run.
    lDoingOC = new QLabel(QStringLiteral("Running On Completion Events"), gpInfo);
    lDoingOC->setObjectName(QStringLiteral("lDoingOC"));
    lDoingOC->hide();
    sides->addWidget(lDoingOC);
    strip->addLayout(sides);

    auto* filterRow = new QHBoxLayout;
    iFilter = new QLabel(gpInfo);
    iFilter->setPixmap(QPixmap::fromImage(ImgMgr().plSmall()->Image(DataCompareFilterImage)));
    lFilter = new QLabel(gpInfo);
    lFilter->setObjectName(QStringLiteral("lFilter"));
    filterRow->addStretch(1);
    filterRow->addWidget(iFilter);
    filterRow->addWidget(lFilter);
    filterRow->addStretch(1);
    strip->addLayout(filterRow);
    iFilter->hide();
    lFilter->hide();
    return gpInfo;
}

QWidget* TfDataCompare::BuildDetails()
{
    pDetails = new QWidget(MainSplit);
    pDetails->setObjectName(QStringLiteral("pDetails"));
    FDetailsLayout = new QVBoxLayout(pDetails);
    FDetailsLayout->setContentsMargins(0, 0, 0, 0);
    FDetailsLayout->setSpacing(0);
    tabRecords = new QTabBar(pDetails);
    tabRecords->setObjectName(QStringLiteral("tabRecords"));
    // The data of a tab is the page of the row view it shows.
    const std::pair<const char*, int> pages[] = {{"All Records", 0}, {"Different", 1}, {"In Source", 2},
                                                 {"In Target", 3}};
    for (const auto& [caption, page] : pages) {
        tabRecords->setTabData(tabRecords->addTab(QString::fromLatin1(caption)), page);
    }
    tabRecords->setCurrentIndex(0);
    FDetailsLayout->addWidget(tabRecords);
    FDetailsLayout->addStretch(1);
    // Does nothing while no row view exists. Otherwise the current column sizes are saved before
    // RefreshView switches to the page held in the new tab's data.
    connect(tabRecords, &QTabBar::currentChanged, this, [this](int Index) {
        if (FCD) {
            FCD->SaveColSizes();
            FCD->RefreshView(tabRecords->tabData(Index).toInt());
        }
    });
    return pDetails;
}

// A released header section goes to HeaderReleased, and a change of current row goes to
// FocusMoved. Key events are filtered on the view, while tooltips and clicks are filtered on its
// viewport, which receives the mouse events.
void TfDataCompare::WireList()
{
    connect(FHeader, &TDataCompareHeader::SectionReleased, this, &TfDataCompare::HeaderReleased);
    connect(vtResults->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { FocusMoved(); });
    vtResults->installEventFilter(this);
    vtResults->viewport()->installEventFilter(this);
}

bool TfDataCompare::eventFilter(QObject* Watched, QEvent* Event)
{
    // Shift reverses the search, so Shift+F3 or Shift+Enter finds the previous match; returning
    // true keeps the key from the line edit.
    if (Watched == bFind && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F3) {
            DoFind(key->modifiers().testFlag(Qt::ShiftModifier), false);
            return true;
        }
    }
    if (Watched == vtResults && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_F3) {
            DoFind(key->modifiers().testFlag(Qt::ShiftModifier), false);
            return true;
        }
        // Consumed here, so Space toggles the choices of the selected rows instead of reaching the
        // tree view.
        if (key->key() == Qt::Key_Space) {
            CheckSelectedRows();
            return true;
        }
    }
    // Tooltips are handled entirely here; a mouse release still passes on to the base class after
    // CellClicked.
    if (Watched == vtResults->viewport()) {
        if (Event->type() == QEvent::ToolTip) {
            ShowCellHint(static_cast<QHelpEvent*>(Event)->pos());
            return true;
        }
        if (Event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(Event);
            const QModelIndex node = vtResults->indexAt(mouse->position().toPoint());
            // Only unmodified left clicks on a cell toggle choices, so Ctrl and Shift clicks only
            // change the selection.
            if (mouse->button() == Qt::LeftButton && node.isValid() && mouse->modifiers() == Qt::NoModifier) {
                // X is measured from the cell's left edge. For example, a click at viewport x 530
                // in a cell starting at 500 passes 30, which ToggleCell uses to find the option
                // picture.
                CellClicked(node, mouse->position().toPoint().x() - vtResults->visualRect(node).left());
            }
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
