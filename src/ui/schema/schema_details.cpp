/*
 * Builds the schema details pane. It has an actions bar with search controls, a movable tab bar,
 * and a stack of three pages: the SQL definition, a data query above its results, and a column
 * grid above a property tree. The constructor builds the widgets and menus, then wires signals,
 * and only then creates the data browser around the finished form. Tab changes reach
 * TabBarTabSelected through the id each tab stores, because tabs can be moved. Splitter moves
 * record heights, and a single-shot timer calls DataLoadDue a moment after it is started. The
 * destructor frees the data browser, the pages and the models in a fixed order.
 */
#include "ui/schema/schema_details.h"

#include "project/layouts.h"
#include "script/script_manager.h"
#include "ui/controls/gradient_header.h"
#include "ui/controls/line_regex_search.h"
#include "ui/schema/details_data_browser.h"
#include "ui/controls/sql_editor.h"
#include "ui/controls/sql_editor_commands.h"
#include "ui/schema/details_grid_model.h"
#include "ui/schema/details_props_list.h"
#include "ui/schema/details_props_model.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Shows the data a moment after the Data tab was selected.
constexpr int kDataLoadDelayMs = 300;

// The caption doubles as the accessible name, so the button has a spoken name even where an arrow
// is drawn in place of its text.
QToolButton* PaneButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setAccessibleName(Caption);
    button->setAutoRaise(true);
    return button;
}

QLabel* PaneLabel(QWidget* Parent, const char* Name, const QString& Caption)
{
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(QString::fromLatin1(Name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Used for the window, each page and the results panel, so their contents fill them edge to edge.
QVBoxLayout* PageLayout(QWidget* Page)
{
    auto* layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The grids are read-only with one selected row. Rows are the font height plus 6 pixels, so a
// 16-pixel font gives 22-pixel rows.
void SetUpTable(QTableView* Table)
{
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    Table->setWordWrap(false);
    Table->setAlternatingRowColors(true);
}

} // namespace

TfSchemaDetails::TfSchemaDetails(QWidget* Parent)
    : QWidget(Parent)
    , FPropList(std::make_unique<TPropsList>())
    , FPropInfo(std::make_unique<TInfoProp>())
{
    setObjectName(QStringLiteral("fSchemaDetails"));
    BuildWindow();
    BuildSearchMenu();
    BuildEditorTools();
    // Signals are connected after the widgets exist, because ConnectSignals reads TabBar, Grid,
    // Split, Splitter and FocusTimer.
    ConnectSignals();
    // The data browser is created last and takes the whole form, so every widget it may reach is
    // already built.
    FDataBrowser = new TDetailsDataBrowser(*this);
}

TfSchemaDetails::~TfSchemaDetails()
{
    FDestroying = true;
    // Data work is stopped before the browser and grids it uses are deleted.
    StopAllData();
    // The data sets read the grid's font while they are measured: they go
    // while the widgets are there.
    delete FDataBrowser;
    FDataBrowser = nullptr;
    // The views and models read the property list, which goes before the
    // widget's children would.
    delete PageList;
    // Deleting PageList removes Grid and vtProps first, so no view still holds a model when the
    // models go.
    delete FPropsModel;
    delete FGridModel;
}

void TfSchemaDetails::BuildWindow()
{
    auto* layout = PageLayout(this);
    pActions = BuildActionsBar();
    layout->addWidget(pActions);
    BuildTabBar();
    layout->addWidget(TabBar);
    // The stack exists before the pages because each page is created as its child.
    PageList = new QStackedWidget(this);
    PageList->setObjectName(QStringLiteral("PageList"));
    pSQL = BuildSQLPage();
    pData = BuildDataPage();
    pColumns = BuildColumnsPage();
    // Eight tabs share these three pages: SQL is at index 0, Data at 1 and Columns at 2.
    PageList->addWidget(pSQL);
    PageList->addWidget(pData);
    PageList->addWidget(pColumns);
    layout->addWidget(PageList, 1);
    FocusTimer = new QTimer(this);
    FocusTimer->setSingleShot(true);
    // Single-shot, so restarting the timer within 300 ms postpones DataLoadDue instead of running
    // it twice.
    FocusTimer->setInterval(kDataLoadDelayMs);
}

QWidget* TfSchemaDetails::BuildActionsBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pActions"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 2, 2);
    row->addWidget(PaneLabel(bar, "lActions", QStringLiteral("Actions")));
    lSearchMsg = PaneLabel(bar, "lSearchMsg", QStringLiteral("Not Found"));
    lRO = PaneLabel(bar, "lRO", QStringLiteral("Read Only"));
    lLoading = PaneLabel(bar, "lLoading", QStringLiteral("Reading file - Done a partial load"));
    // The status labels are hidden until a search miss, a read-only text or a partial load calls
    // for them.
    for (QLabel* label : {lSearchMsg, lRO, lLoading}) {
        label->hide();
        row->addWidget(label);
    }
    row->addStretch(1);
    auto* small = new QWidget(bar);
    small->setObjectName(QStringLiteral("pSmallPanel"));
    auto* find = new QHBoxLayout(small);
    find->setContentsMargins(0, 0, 0, 0);
    find->setSpacing(2);
    eFind = new QLineEdit(small);
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->setPlaceholderText(QStringLiteral("Search Text"));
    eFind->setAccessibleName(QStringLiteral("Search Text"));
    // The search box is at least 24 'x' widths wide, for example 168 pixels when 'x' is 7 pixels.
    eFind->setMinimumWidth(eFind->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
    bNext = PaneButton(small, "bNext", QStringLiteral("Find"), QStringLiteral("Find Next (F3)"));
    bNext->setArrowType(Qt::DownArrow);
    bPrev = PaneButton(small, "bPrev", QStringLiteral("Find"), QStringLiteral("Find Previous"));
    bPrev->setArrowType(Qt::UpArrow);
    bReplace = PaneButton(small, "bReplace", QStringLiteral("Replace"), QStringLiteral("Search and Replace text (Ctrl + R)"));
    bSQLAction = PaneButton(small, "bSQLAction", QStringLiteral("Options"), QStringLiteral("Edit Options (Ctrl+E)"));
    find->addWidget(eFind);
    for (QToolButton* button : {bNext, bPrev, bReplace, bSQLAction}) {
        find->addWidget(button);
    }
    row->addWidget(small);
    return bar;
}

void TfSchemaDetails::BuildTabBar()
{
    TabBar = new QTabBar(this);
    TabBar->setObjectName(QStringLiteral("TabBar"));
    TabBar->setMovable(true);
    TabBar->setTabsClosable(false);
    TabBar->setExpanding(false);
    TabBar->setDrawBase(true);
    TabBar->setUsesScrollButtons(true);
    const QStringList captions{QStringLiteral("SQL"),         QStringLiteral("Columns"),  QStringLiteral("Indexes"),
                               QStringLiteral("Foreign Keys"), QStringLiteral("Constraints"), QStringLiteral("Triggers"),
                               QStringLiteral("FullText"),     QStringLiteral("Data")};
    // Each tab stores its id in its tab data. After a drag the index changes but the id stays, so
    // Data still reports 7 when dragged to the front.
    for (int id = 0; id < kTabCount; ++id) {
        const int index = TabBar->addTab(captions.at(id));
        TabBar->setTabData(index, id);
    }
}

QWidget* TfSchemaDetails::BuildSQLPage()
{
    auto* page = new QWidget(PageList);
    page->setObjectName(QStringLiteral("pSQL"));
    SQLText = new TSQLEditor(page);
    SQLText->setObjectName(QStringLiteral("SQLText"));
    SQLText->setAccessibleName(QStringLiteral("Definition"));
    SQLText->setReadOnly(true);
    PageLayout(page)->addWidget(SQLText);
    return page;
}

QWidget* TfSchemaDetails::BuildDataPage()
{
    auto* page = new QWidget(PageList);
    page->setObjectName(QStringLiteral("pData"));
    Split = new QSplitter(Qt::Vertical, page);
    Split->setObjectName(QStringLiteral("Split"));
    Split->setChildrenCollapsible(false);
    // The query editor sits above the results, and the results take the extra height (stretch
    // factor 1).
    DataSQL = new TSQLEditor(Split);
    DataSQL->setObjectName(QStringLiteral("DataSQL"));
    DataSQL->setAccessibleName(QStringLiteral("Data query"));
    pResults = new QWidget(Split);
    pResults->setObjectName(QStringLiteral("pResults"));
    auto* results = PageLayout(pResults);
    lNoResults = PaneLabel(pResults, "lNoResults", QStringLiteral("No results found"));
    lNoResults->setAlignment(Qt::AlignCenter);
    mMsg = new QTextEdit(pResults);
    mMsg->setObjectName(QStringLiteral("mMsg"));
    mMsg->setReadOnly(true);
    mMsg->hide();
    vtData = new QTableView(pResults);
    vtData->setObjectName(QStringLiteral("vtData"));
    auto* dataHeader = new TGradientHeaderView(Qt::Horizontal, vtData);
    dataHeader->setSectionsClickable(true);
    vtData->setHorizontalHeader(dataHeader);
    SetUpTable(vtData);
    // The data grid overrides SetUpTable's whole-row selection so single cells can be selected.
    vtData->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Of the three result views, only lNoResults shows at first; mMsg and vtData are hidden until
    // used.
    vtData->hide();
    pBase = BuildResultsBar();
    results->addWidget(lNoResults, 1);
    results->addWidget(mMsg, 1);
    results->addWidget(vtData, 1);
    results->addWidget(pBase);
    Split->addWidget(DataSQL);
    Split->addWidget(pResults);
    Split->setStretchFactor(1, 1);
    PageLayout(page)->addWidget(Split);
    return page;
}

QWidget* TfSchemaDetails::BuildResultsBar()
{
    auto* bar = new QWidget(pResults);
    bar->setObjectName(QStringLiteral("pBase"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(PaneLabel(bar, "lRows", QStringLiteral("Rows:")));
    // The row limit starts at 1000, and the box is about ten digits wide.
    eRows = new QLineEdit(QStringLiteral("1000"), bar);
    eRows->setObjectName(QStringLiteral("eRows"));
    eRows->setAccessibleName(QStringLiteral("Row limit"));
    eRows->setMaximumWidth(eRows->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    row->addWidget(eRows);
    bApplyLimit = PaneButton(bar, "bApplyLimit", QStringLiteral("Apply Limit"),
                             QStringLiteral("Click to turn off the row limiter"));
    bApplyLimit->setCheckable(true);
    bCancel = PaneButton(bar, "bCancel", QStringLiteral("Cancel Load"), QStringLiteral("Stop data load"));
    // Cancel stays disabled until a load is running.
    bCancel->setEnabled(false);
    bRefresh = PaneButton(bar, "bRefresh", QStringLiteral("Refresh"),
                          QStringLiteral("Re-run the query or apply a new row filter"));
    bActions = PaneButton(bar, "bActions", QStringLiteral("Actions"), QStringLiteral("Actions"));
    for (QToolButton* button : {bApplyLimit, bCancel, bRefresh, bActions}) {
        row->addWidget(button);
    }
    PB = new QProgressBar(bar);
    PB->setObjectName(QStringLiteral("PB"));
    // A range of 0 to 0 makes the progress bar a busy indicator with no percentage.
    PB->setRange(0, 0);
    PB->setMaximumWidth(120);
    PB->hide();
    row->addWidget(PB);
    row->addStretch(1);
    LNumRows = PaneLabel(bar, "LNumRows", QString());
    row->addWidget(LNumRows);
    return bar;
}

QWidget* TfSchemaDetails::BuildColumnsPage()
{
    auto* page = new QWidget(PageList);
    page->setObjectName(QStringLiteral("pColumns"));
    Splitter = new QSplitter(Qt::Vertical, page);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    Grid = new QTableView(Splitter);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setAccessibleName(QStringLiteral("Object grid"));
    SetUpTable(Grid);
    // The grid and property models have this form as their parent but are deleted explicitly in
    // the destructor, after the views.
    FGridModel = new TDetailsGridModel(this);
    Grid->setModel(FGridModel);
    Grid->horizontalHeader()->setSectionsMovable(false);
    Grid->horizontalHeader()->setHighlightSections(false);
    auto* lower = new QWidget(Splitter);
    lower->setObjectName(QStringLiteral("pProps"));
    auto* props = PageLayout(lower);
    vtProps = new QTreeView(lower);
    vtProps->setObjectName(QStringLiteral("vtProps"));
    vtProps->setAccessibleName(QStringLiteral("Properties"));
    // The property model reads FPropList by reference, so the list must outlive the model.
    FPropsModel = new TPropsListModel(*FPropList, this);
    vtProps->setModel(FPropsModel);
    vtProps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtProps->setAlternatingRowColors(true);
    // Most properties have no sub-properties; those that do open on a
    // double click.
    vtProps->setRootIsDecorated(false);
    vtProps->header()->resizeSection(0, 220);
    seTrigger = new TSQLEditor(lower);
    seTrigger->setObjectName(QStringLiteral("seTrigger"));
    seTrigger->setAccessibleName(QStringLiteral("Trigger definition"));
    seTrigger->setReadOnly(true);
    seTrigger->hide();
    props->addWidget(vtProps);
    props->addWidget(seTrigger);
    Splitter->addWidget(Grid);
    Splitter->addWidget(lower);
    // The grid gets two thirds of the splitter's height and the properties one third.
    Splitter->setStretchFactor(0, 2);
    Splitter->setStretchFactor(1, 1);
    PageLayout(page)->addWidget(Splitter);
    return page;
}

void TfSchemaDetails::BuildSearchMenu()
{
    popSearch = new QMenu(this);
    popSearch->setObjectName(QStringLiteral("popSearch"));
    const auto check = [this](const QString& Caption) {
        QAction* action = popSearch->addAction(Caption);
        action->setCheckable(true);
        return action;
    };
    mCaseSensitive = check(QStringLiteral("Case Sensitive"));
    mWholeWords = check(QStringLiteral("Whole Words"));
    mWrapSearch = check(QStringLiteral("Wrap Search"));
    mAllowRegEx = check(QStringLiteral("Allow RegEx"));
    mKeepFilterHighlight = check(QStringLiteral("Keep Filter Highlighting"));
    // These two actions belong to the form and are not added to popSearch here.
    mShowSpecialChars = new QAction(QStringLiteral("Show Special Chars"), this);
    mShowSpecialChars->setCheckable(true);
    mAppendClip = new QAction(QStringLiteral("Append to Clipboard"), this);
    mAppendClip->setCheckable(true);
}

void TfSchemaDetails::ConnectSignals()
{
    connect(TabBar, &QTabBar::currentChanged, this, [this](int Index) {
        // FTabsUpdating keeps programmatic tab changes from acting as a selection; an index of -1
        // (no current tab) is ignored.
        if (!FTabsUpdating && Index >= 0) {
            TabBarTabSelected(TabBar->tabData(Index).toInt());
        }
    });
    // Moving a tab or toggling filter highlighting saves the layout at once.
    connect(TabBar, &QTabBar::tabMoved, this, [this] { SaveLayout(); });
    connect(mKeepFilterHighlight, &QAction::toggled, this, [this] { SaveLayout(); });
    connect(FocusTimer, &QTimer::timeout, this, &TfSchemaDetails::DataLoadDue);
    // The grid has a selection model only after BuildColumnsPage set FGridModel, so this
    // connection must follow it.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& Current) {
                if (Current.isValid()) {
                    GridFocusChanged(Current.row());
                }
            });
    connect(Split, &QSplitter::splitterMoved, this, [this] {
        // Both heights are stored only while a ViewLayout is attached; otherwise the move is not
        // kept.
        if (ViewLayout) {
            ViewLayout->GridSplitHeight = DataSQL->height();
            ViewLayout->SplitHeight = GridHeight();
        }
    });
    connect(Splitter, &QSplitter::splitterMoved, this, [this] {
        // LastGridHeight is updated only while the grid is shorter than the whole Columns page.
        if (GridHeight() < pColumns->height()) {
            LastGridHeight = GridHeight();
        }
    });
}
