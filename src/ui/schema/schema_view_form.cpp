// The schema view's window: its controls, keys and window messages.

#include "ui/schema/schema_view.h"

#include "project/analysis/complex_depend_analysis.h"
#include "project/filter_list.h"
#include "project/layouts.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/data/alerts_form.h"
#include "ui/data/server_print.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/schema_details.h"
#include "ui/schema/schema_info_item.h"
#include "ui/schema/schema_tree.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The splitter leaves at least this much of the window to the right side.
constexpr int kSchemaViewMinRight = 160;

// Builds the schema view's widgets, toolbar, find box, status bar and keyboard actions, and routes
// window messages to the view. Buttons forward to shared QActions, so a click and its shortcut
// take one path, and most commands first check Guarded(), which only lets them through between a
// finished load and a close or destruction. Custom events in the window message range arrive
// through event() and go through HandleMessage, which acts on them only when their LParam names
// this view's project item. The details tab at index zero is fixed; closing the window closes
// every other tab and drops the per-view lists and the dependency analysis. The button helper
// makes text-only tool buttons, whose accessible name falls back to the hint up to its first
// carriage return when the caption is empty.
QToolButton* SchemaViewButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setAccessibleName(Caption.isEmpty() ? Hint.section(QLatin1Char('\r'), 0, 0) : Caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QLabel* SchemaViewLabel(QWidget* Parent, const char* Name, const QString& Caption = {})
{
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(QString::fromLatin1(Name));
    // Plain text keeps captions, such as object or server names, from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QAction* SchemaViewAction(QWidget* Owner, const char* Name, const QString& Caption, const QKeySequence& Key)
{
    auto* action = new QAction(Caption, Owner);
    action->setObjectName(QString::fromLatin1(Name));
    action->setShortcut(Key);
    // The shortcut fires only while focus is in this view or one of its children, so several open
    // views do not clash; adding the action to the owner is what makes the shortcut live.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Owner->addAction(action);
    return action;
}

bool SchemaViewShiftHeld()
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

} // namespace

TfSchemaView::TfSchemaView(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fSchemaView"));
    setWindowTitle(QStringLiteral("Schema View"));
    // The print object for a load type is made through this factory.
    ReportMaker = [](TLoadType Family) { return CreateServerPrint(Family); };
    // BuildActions must follow BuildControls, because it connects the toolbar buttons that
    // BuildToolBar creates.
    BuildControls();
    BuildActions();
}

TfSchemaView::~TfSchemaView()
{
    // Set first, so Guarded and IsOwnItem turn any call made during teardown into a no-op.
    FDestroying = true;
    if (FDimForm) {
        FDimForm->CloseDimmer();
    }
    // The panes' script manager goes with the details pane: the tree lets
    // go of it first.
    if (ASchemaTree) {
        ASchemaTree->ScriptManager = nullptr;
    }
}

void TfSchemaView::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolBar());

    pBase = new QWidget(this);
    pBase->setObjectName(QStringLiteral("pBase"));
    auto* baseLayout = new QHBoxLayout(pBase);
    baseLayout->setContentsMargins(0, 0, 0, 0);
    Splitter = new QSplitter(Qt::Horizontal, pBase);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    baseLayout->addWidget(Splitter);

    pLeft = new QWidget(Splitter);
    pLeft->setObjectName(QStringLiteral("pLeft"));
    auto* leftLayout = new QVBoxLayout(pLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    pTree = new QWidget(pLeft);
    pTree->setObjectName(QStringLiteral("pTree"));
    auto* treeLayout = new QVBoxLayout(pTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    lNoObjects = SchemaViewLabel(pTree, "lNoObjects", QStringLiteral("No Objects Found"));
    lNoObjects->setAlignment(Qt::AlignCenter);
    treeLayout->addWidget(lNoObjects);
    pFilter = SchemaViewLabel(pLeft, "pFilter");
    pFilter->setMargin(3);
    pFilter->hide();
    // The tree takes all spare height; the filter summary label sits under it and stays hidden
    // until a filter pass gives a summary.
    leftLayout->addWidget(pTree, 1);
    leftLayout->addWidget(pFilter);

    pSchemaInfo = new QWidget(Splitter);
    pSchemaInfo->setObjectName(QStringLiteral("pSchemaInfo"));
    auto* infoLayout = new QVBoxLayout(pSchemaInfo);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->setSpacing(0);
    TabBar = new QTabBar(pSchemaInfo);
    TabBar->setObjectName(QStringLiteral("TabBar"));
    TabBar->setTabsClosable(true);
    TabBar->setExpanding(false);
    TabBar->setDocumentMode(true);
    pPanes = new QStackedWidget(pSchemaInfo);
    pPanes->setObjectName(QStringLiteral("pPanes"));
    lSelectObject = SchemaViewLabel(pPanes, "lSelectObject", QStringLiteral("Select an Object to Display"));
    lSelectObject->setAlignment(Qt::AlignCenter);
    // The pane stack holds this prompt, the group panel and, once loaded, the details pane;
    // DismantleForRefresh brings the prompt back.
    pPanes->addWidget(lSelectObject);
    // Where the group list of a group node goes; empty until it is built.
    pGroupInfo = new QWidget(pPanes);
    pGroupInfo->setObjectName(QStringLiteral("pGroupInfo"));
    pGroupInfo->setAutoFillBackground(true);
    QPalette white = pGroupInfo->palette();
    white.setColor(QPalette::Window, Qt::white);
    pGroupInfo->setPalette(white);
    auto* groupLayout = new QVBoxLayout(pGroupInfo);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    pPanes->addWidget(pGroupInfo);
    infoLayout->addWidget(TabBar);
    infoLayout->addWidget(pPanes, 1);
    // The details tab, always the first and never closed.
    const int details = TabBar->addTab(QStringLiteral("Schema Details"));
    // The tab's data holds its view type, which TabTag reads back to tell the details tab from
    // query and text tabs.
    TabBar->setTabData(details, int(svtDetails));
    // Removing both buttons keeps the details tab from being closed by the user; TabCloseQuery
    // also stops at index one.
    TabBar->setTabButton(details, QTabBar::RightSide, nullptr);
    TabBar->setTabButton(details, QTabBar::LeftSide, nullptr);
    connect(TabBar, &QTabBar::currentChanged, this, [this](int Index) { TabBarTabSelected(Index, true); });
    connect(TabBar, &QTabBar::tabBarDoubleClicked, this, [this](int Index) {
        if (TabTag(Index) == svtDetails) {
            DetailsTabDoubleClicked();
        }
    });
    connect(TabBar, &QTabBar::tabCloseRequested, this, [this](int Index) { CloseTab(Index); });

    // Only the right side grows when the window is resized, so the tree keeps the width taken from
    // the layout.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    connect(Splitter, &QSplitter::splitterMoved, this, [this] {
        // The right side keeps room for its tabs.
        const int right = width() - pLeft->width();
        if (right < kSchemaViewMinRight) {
            // Example: in an 800 pixel view with the tree dragged to 700, the right side has 100,
            // less than 160, so the sizes become 640 and 160.
            Splitter->setSizes({std::max(0, width() - kSchemaViewMinRight), kSchemaViewMinRight});
        }
    });
    layout->addWidget(pBase, 1);
    layout->addWidget(BuildStatusBar());
}

QWidget* TfSchemaView::BuildToolBar()
{
    PM = new QWidget(this);
    PM->setObjectName(QStringLiteral("PM"));
    auto* bar = new QHBoxLayout(PM);
    bar->setContentsMargins(4, 2, 4, 2);
    bSnapshot = SchemaViewButton(PM, "bSnapshot", QStringLiteral("Snapshot"),
                                 QStringLiteral("Create Snapshot\nSave the current schema as a snapshot"));
    bNewQuery = SchemaViewButton(PM, "bNewQuery", QStringLiteral("New Query"),
                                 QStringLiteral("Create a new Query tab (Ctrl N)"));
    bRunQuery = SchemaViewButton(PM, "bRunQuery", QStringLiteral("Run Query"), QStringLiteral("Run the current query"));
    bRefresh = SchemaViewButton(PM, "bRefresh", QStringLiteral("Refresh"),
                                QStringLiteral("Reload the schema from the server"));
    bPrint = SchemaViewButton(PM, "bPrint", QStringLiteral("Print"), QStringLiteral("Print the schema tree"));
    lBarSplit = new QFrame(PM);
    lBarSplit->setObjectName(QStringLiteral("lBarSplit"));
    static_cast<QFrame*>(lBarSplit)->setFrameShape(QFrame::VLine);
    bActions = SchemaViewButton(PM, "bActions", QStringLiteral("Actions"), {});
    bAlerts = SchemaViewButton(PM, "bAlerts", QStringLiteral("Alerts"),
                               QStringLiteral("Display alerts relating to the load or schema compare"));
    bFilter = SchemaViewButton(PM, "bFilter", QStringLiteral("&Filters"),
                               QStringLiteral("Apply filters to the schema tree"));
    bRegEx = SchemaViewButton(PM, "bRegEx", QStringLiteral(".*"), QStringLiteral("Force RegEx for all filters and searches"));
    bRegEx->setCheckable(true);
    BuildFindBox();
    bAddFilter = SchemaViewButton(PM, "bAddFilter", QStringLiteral("Filter"),
                                  QStringLiteral("Apply as Filter to everything.\r\nShift+Click to apply filter to "
                                                 "object names\r\nSee Filters for more details"));
    bSearch = SchemaViewButton(PM, "bSearch", QStringLiteral("Search"),
                               QStringLiteral("Search down the object tree looking in everything\r\nShift+Click to "
                                              "look in objects names only\r\nCtrl+F3 to search next"));
    pbFilter = new QProgressBar(PM);
    pbFilter->setObjectName(QStringLiteral("pbFilter"));
    // A range of zero to zero makes the bar an endless busy indicator; ApplyFilterMsg shows it
    // only during a filter pass.
    pbFilter->setRange(0, 0);
    pbFilter->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 8);
    pbFilter->hide();
    // These start hidden; on load the alerts button is passed to the alert list.
    bAlerts->hide();
    bRunQuery->hide();
    lBarSplit->hide();
    // The snapshot, query, refresh, print and actions controls sit left of the stretch, and the
    // find and filter controls sit right of it.
    for (QWidget* control : std::initializer_list<QWidget*>{bSnapshot, bNewQuery, bRunQuery, bRefresh, bPrint,
                                                            lBarSplit, bActions}) {
        bar->addWidget(control);
    }
    bar->addStretch(1);
    for (QWidget* control : std::initializer_list<QWidget*>{pbFilter, bAlerts, bFilter, bRegEx, eFind, bAddFilter,
                                                            bSearch}) {
        bar->addWidget(control);
    }

    popActions = new QMenu(this);
    popActions->setObjectName(QStringLiteral("popActions"));
    mShowDepends = popActions->addAction(QStringLiteral("Show Depends"), this, [this] { GenerateDependsList(); });
    mRefreshStarViews =
        popActions->addAction(QStringLiteral("Refresh * Views"), this, [this] { GenerateStarViewList(); });
    mReplicationScript =
        popActions->addAction(QStringLiteral("Replication Script"), this, [this] { GenerateArticles(); });
    // Stays disabled until Load finds a SQL Server schema that is a publisher.
    mReplicationScript->setEnabled(false);
    // With Shift held the table's JSON layout instead.
    mLaravelMigration = popActions->addAction(QStringLiteral("Generate Laravel Migration"), this, [this] {
        if (SchemaViewShiftHeld()) {
            MakeJsonTable();
        } else {
            MakeLaravelTable();
        }
    });
    connect(bActions, &QToolButton::clicked, this, [this] {
        // The menu opens two pixels below the button's bottom edge.
        popActions->popup(bActions->mapToGlobal(QPoint(0, bActions->height() + 2)));
    });
    connect(bSnapshot, &QToolButton::clicked, this, [this] { SnapshotClicked(); });
    connect(bPrint, &QToolButton::clicked, this, [this] { ShowPrintPanel(); });
    connect(bFilter, &QToolButton::clicked, this, [this] { ShowFilter(); });
    connect(bRegEx, &QToolButton::clicked, this, [this] { RegExClicked(); });
    connect(bAddFilter, &QToolButton::clicked, this, [this] { ApplyAsFilter(SchemaViewShiftHeld()); });
    connect(bSearch, &QToolButton::clicked, this, [this] { Search(SchemaViewShiftHeld()); });
    connect(bAlerts, &QToolButton::clicked, this, [this] {
        // Without an alert form there is nothing to show; the drop-down panel is made once and
        // then reused.
        if (!fAlerts || Guarded()) {
            return;
        }
        if (!FAlertsPopup) {
            FAlertsPopup = std::make_unique<TDropDownPanel>(this);
        }
        FAlertsPopup->ShowPop(bAlerts, fAlerts->dpAlerts(), false);
    });
    return PM;
}

void TfSchemaView::BuildFindBox()
{
    eFind = new QLineEdit(PM);
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->setPlaceholderText(QStringLiteral("Filter"));
    eFind->setAccessibleName(QStringLiteral("Find or filter"));
    eFind->setToolTip(QStringLiteral("Search or Filter display, use RegEx expression or just enter plain text to "
                                     "filter.\nPress Enter to apply filter to everything (a deep search) \nPress "
                                     "Shift+Enter to apply filter to object names only.\nSee the details by clicking "
                                     "Filters"));
    // Wide enough for about fourteen M characters in the box's font.
    eFind->setMinimumWidth(eFind->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 14);
    popFilter = new QMenu(eFind);
    popFilter->setObjectName(QStringLiteral("popFilter"));
    mIgnoreSchema = popFilter->addAction(QStringLiteral("Ignore Schema/Owner Name"));
    mDeepSearch = popFilter->addAction(QStringLiteral("Deep Search"));
    mCase = popFilter->addAction(QStringLiteral("Case sensitive"));
    for (QAction* item : {mIgnoreSchema, mDeepSearch, mCase}) {
        item->setCheckable(true);
    }
    // Deep search is on by default, so Enter and the Filter button search object data unless Shift
    // is held.
    mDeepSearch->setChecked(true);
    QAction* options = eFind->addAction(QIcon(), QLineEdit::LeadingPosition);
    options->setText(QStringLiteral("Find options"));
    options->setMenu(popFilter);
    connect(options, &QAction::triggered, this,
            [this] { popFilter->popup(eFind->mapToGlobal(QPoint(0, eFind->height()))); });
    aClearFind = eFind->addAction(QIcon(), QLineEdit::TrailingPosition);
    aClearFind->setText(QStringLiteral("Clear"));
    // Shown once a filter is applied or restored by Load, and hidden again by ClearFindFilter
    // after a full clear.
    aClearFind->setVisible(false);
    connect(aClearFind, &QAction::triggered, this, [this] { ClearFindFilter(); });
    // Enter applies the text as a filter; the key goes no further.
    connect(eFind, &QLineEdit::returnPressed, this, [this] { ApplyAsFilter(SchemaViewShiftHeld()); });
}

QWidget* TfSchemaView::BuildStatusBar()
{
    gpInfo = new QWidget(this);
    gpInfo->setObjectName(QStringLiteral("gpInfo"));
    auto* bar = new QHBoxLayout(gpInfo);
    bar->setContentsMargins(4, 2, 4, 2);
    bExpandContract = SchemaViewButton(gpInfo, "bExpandContract", QStringLiteral("+/-"),
                                       QStringLiteral("Expand/Contract all groups"));
    connect(bExpandContract, &QToolButton::clicked, this, [this] { ExpandContractClicked(); });
    iSource = SchemaViewLabel(gpInfo, "iSource");
    lSource = SchemaViewLabel(gpInfo, "lSource");
    lDoingOC = SchemaViewLabel(gpInfo, "lDoingOC", QStringLiteral("Running On Completion Events"));
    lDoingOC->hide();
    bar->addWidget(bExpandContract);
    bar->addWidget(iSource);
    bar->addWidget(lSource);
    bar->addStretch(1);
    bar->addWidget(lDoingOC);
    return gpInfo;
}

void TfSchemaView::BuildActions()
{
    aNewQry = SchemaViewAction(this, "aNewQry", QStringLiteral("New Query"), QKeySequence(Qt::CTRL | Qt::Key_N));
    aNewQry->setToolTip(QStringLiteral("Create a new Query tab (Ctrl N)"));
    aRunQuery = SchemaViewAction(this, "aRunQuery", QStringLiteral("Run Query"), QKeySequence(Qt::Key_F6));
    aRefreshSchema = SchemaViewAction(this, "aRefreshSchema", QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5));
    aPrintSchema = SchemaViewAction(this, "aPrintSchema", QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    aNextSearch = SchemaViewAction(this, "aNextSearch", QStringLiteral("Next"), QKeySequence(Qt::CTRL | Qt::Key_F3));
    connect(aNewQry, &QAction::triggered, this, [this] { NewQry(QString()); });
    // The button triggers the action, so a click and Ctrl+N go through the same handler.
    connect(bNewQuery, &QToolButton::clicked, aNewQry, &QAction::trigger);
    connect(aRunQuery, &QAction::triggered, this, [this] {
        // F6 runs a query only when the current tab is a query tab that has a details pane.
        if (!Guarded() && TabTag(TabBar->currentIndex()) == svtQuery) {
            if (TfSchemaDetails* pane = TabPane(TabBar->currentIndex())) {
                pane->RunQuery();
            }
        }
    });
    connect(bRunQuery, &QToolButton::clicked, aRunQuery, &QAction::trigger);
    connect(aRefreshSchema, &QAction::triggered, this, [this] { Refresh(true); });
    connect(bRefresh, &QToolButton::clicked, aRefreshSchema, &QAction::trigger);
    connect(aPrintSchema, &QAction::triggered, this, [this] { PrintClicked(false); });
    connect(aNextSearch, &QAction::triggered, this, [this] { Search(false); });
    // Each entry gives the action name, its keys, the direction, and whether the move stays among
    // siblings (Ctrl) or goes through children (Ctrl+Alt).
    const struct {
        const char* Name;
        QKeyCombination Key;
        bool Next;
        bool Sibling;
    } moves[] = {{"aNextObject", Qt::CTRL | Qt::Key_Down, true, true},
                 {"aPrevObject", Qt::CTRL | Qt::Key_Up, false, true},
                 {"aNextChild", Qt::CTRL | Qt::ALT | Qt::Key_Down, true, false},
                 {"aPrevChild", Qt::CTRL | Qt::ALT | Qt::Key_Up, false, false}};
    for (const auto& move : moves) {
        // The caption is the name without its first letter, so aNextObject shows as NextObject.
        QAction* action = SchemaViewAction(this, move.Name, QString::fromLatin1(move.Name + 1), QKeySequence(move.Key));
        connect(action, &QAction::triggered, this, [this, Next = move.Next, Sibling = move.Sibling] {
            if (Guarded() || !ASchemaTree) {
                return;
            }
            if (Next) {
                ASchemaTree->NextObject(Sibling);
            } else {
                ASchemaTree->PrevObject(Sibling);
            }
        });
    }
}

bool TfSchemaView::Guarded() const
{
    // True while tearing down, after close, before a project item is set, while waiting for
    // results, or once the app is closing.
    return FDestroying || FClosed || !CurPMItem || FPending || AppClosing.load();
}

bool TfSchemaView::IsOwnItem(qintptr ItemID) const
{
    // Unlike Guarded, this ignores FClosed and FPending, so messages such as the project status
    // update reach the view while it waits.
    return CurPMItem && CurPMItem->ID == ItemID && !AppClosing.load() && !FDestroying;
}

bool TfSchemaView::event(QEvent* Event)
{
    if (Event->type() == QEvent::Type(WM_APPLY_VIEW_FILTER)) {
        // Only a text message event carries find text; a plain window message makes a filter pass.
        const auto* text = dynamic_cast<const TTextMessageEvent*>(Event);
        ApplyFilterMsg(text != nullptr, text ? text->Text : QString());
        return true;
    }
    // Messages from WM_FIRST_MESSAGE up to, but not including, WM_DIMMER_CLOSE go to
    // HandleMessage; anything it declines, and every other event, goes on to QWidget.
    if (Event->type() >= QEvent::Type(WM_FIRST_MESSAGE) && Event->type() < QEvent::Type(WM_DIMMER_CLOSE)) {
        if (const auto* message = dynamic_cast<const TWindowMessageEvent*>(Event)) {
            if (HandleMessage(message->Message.Msg, message->Message.WParam, message->Message.LParam)) {
                return true;
            }
        }
    }
    return QWidget::event(Event);
}

bool TfSchemaView::HandleMessage(quint32 Msg, qintptr /*WParam*/, qintptr LParam)
{
    // The first switch picks the messages this view handles; any other returns false, so the event
    // goes on to the base class.
    switch (Msg) {
    case WM_PROJECT_STATUS:
    case WM_TAB_SELECTED:
    case WM_REFRESH_REQUEST:
    case WM_PRINT_SCHEMA_TREE:
    case WM_SAVE_VIEW_SNAPSHOT:
    case WM_ON_COMPLETION_DONE:
    case WM_TOGGLE_FILTER_PANEL:
    case WM_EDIT_FORM_CHANGED: break;
    default: return false;
    }
    // A handled message for another project item is consumed but ignored.
    if (!IsOwnItem(LParam)) {
        return true;
    }
    switch (Msg) {
    case WM_PROJECT_STATUS: ProjectStatusMsg(); break;
    case WM_TAB_SELECTED: PMSelected(); break;
    case WM_REFRESH_REQUEST:
        if (ASchemaTree) {
            // The tree gets the refreshing item's ID, and the details pane is marked as
            // refreshing.
            ASchemaTree->RefreshRequested(static_cast<int>(LParam));
        }
        if (ASchemaDetails) {
            ASchemaDetails->DoingRefresh = true;
        }
        break;
    case WM_PRINT_SCHEMA_TREE: OnCompPrintMsg(); break;
    case WM_SAVE_VIEW_SNAPSHOT: OnCompSnapshotMsg(); break;
    // The on-completion steps are done, so the controls locked in Load are enabled again.
    case WM_ON_COMPLETION_DONE: LockForOmComp(true); break;
    case WM_TOGGLE_FILTER_PANEL:
        // Skipped while the view is waiting for results.
        if (!FPending) {
            ShowFilter();
        }
        break;
    case WM_EDIT_FORM_CHANGED:
        if (!FPending) {
            UpdateCaption();
        }
        break;
    default: break;
    }
    return true;
}

void TfSchemaView::ProjectStatusMsg()
{
    // The wait text changes only while the dimmer exists and the item is still running; an empty
    // update message falls back to a fixed text.
    if (!FPending || !FDimForm || !CurPMItem->Running) {
        return;
    }
    FDimForm->UpdateWaitMsg(CurPMItem->UpdateMsg.isEmpty() ? QStringLiteral("Waiting for results..")
                                                           : CurPMItem->UpdateMsg);
}

void TfSchemaView::PMSelected()
{
    setToolTip(QString());
    if (AppCloseRequested.load() || !ASchemaTree || FPending) {
        return;
    }
    if (TabTag(TabBar->currentIndex()) == svtQuery) {
        // With a query tab current, the tree's IgnorePM flag is set before the tab is reselected
        // and the tree is told of the selection.
        ASchemaTree->IgnorePM = true;
    }
    TabBarTabSelected(TabBar->currentIndex(), true);
    ASchemaTree->PMSelected();
}

void TfSchemaView::ShowFilter()
{
    if (Guarded() || !pSettings) {
        return;
    }
    // A second press on Filters closes the open panel instead of opening it again; the panel is
    // made once and kept.
    if (FFilterPopup && FFilterPopup->isVisible()) {
        FFilterPopup->ClosePop(false, false);
        return;
    }
    if (!FFilterPopup) {
        FFilterPopup = std::make_unique<TDropDownPanel>(this);
    }
    if (SInfoItem) {
        // The settings panel is sized to the view's height before it drops down.
        SInfoItem->ResizeSettings(height());
    }
    FFilterPopup->ShowPop(bFilter, pSettings, false);
}

void TfSchemaView::ShowPrintPanel()
{
    if (Guarded() || !SInfoItem) {
        return;
    }
    // Works as a toggle like the filter panel: a press while it shows closes it.
    if (FPrintPopup && FPrintPopup->isVisible()) {
        FPrintPopup->ClosePop(false, false);
        return;
    }
    if (!FPrintPopup) {
        FPrintPopup = std::make_unique<TDropDownPanel>(this);
    }
    FPrintPopup->ShowPop(bPrint, SInfoItem->dpPrint, false);
}

void TfSchemaView::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Once shown, the tree focuses its first node.
    if (!FDestroying && !AppClosing.load() && ASchemaTree && CurPMItem) {
        // Posting WM_TAB_SELECTED with the item's own ID runs PMSelected after the show finishes,
        // by the same path as a tab switch.
        QCoreApplication::postEvent(this, new TWindowMessageEvent(MakeMessage(WM_TAB_SELECTED, 0, CurPMItem->ID)));
    }
}

bool TfSchemaView::TabCloseQuery()
{
    // The layout is saved first, while the splitter and panes still have their sizes.
    SaveLayout();
    // Closes tabs from the last one down and stops when one is left, so the details tab at index
    // zero stays.
    while (TabBar->count() > 1) {
        CloseTab(TabBar->count() - 1);
    }
    return true;
}

void TfSchemaView::closeEvent(QCloseEvent* Event)
{
    if (!TabCloseQuery()) {
        Event->ignore();
        return;
    }
    // From here Guarded returns true, so late signals and posted messages do nothing.
    FClosed = true;
    if (ASchemaDetails) {
        ASchemaDetails->DlgSubsResult();
    }
    // A filter that is not marked to persist starts empty the next time.
    if (SchemaFilter && !SchemaFilter->Persist) {
        SchemaFilter->Reset();
    }
    QueryList.clear();
    GroupList.clear();
    // Dropping the analysis makes the next dependency list run it again.
    CDA.reset();
    QWidget::closeEvent(Event);
}
