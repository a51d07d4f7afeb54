/*
 * Builds and drives a two-sided compare view for one compare result: a movable tab bar picks
 * either a text page, where the two definitions are diffed side by side with titles, an
 * extended-line strip and a find bar, or a grid page, where two table views share one row set and
 * scroll together around a status column. Initialise takes the options and script managers; Load
 * then takes each new pair of definitions and its result, resets search and cursor state, works
 * out tab totals and visibility, and shows the selected tab. Menu toggles write through to the
 * shared Layout() record, and SetLayout and ApplyLayoutOptions read it back. FRestoringTabs marks
 * tab changes made by the code, so the tab bar's signal handlers skip them.
 */
#include "ui/schema/compare_display.h"

#include "model/base_table.h"
#include "model/sqlserver/sql_tables.h"
#include "project/compare_results.h"
#include "project/layouts.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "project/system_settings.h"
#include "script/script_manager.h"
#include "script/script_steps.h"
#include "ui/schema/cmp_graph.h"
#include "ui/schema/compare_display_grid.h"
#include "ui/schema/compare_layout_rules.h"
#include "ui/schema/zarvo_cmp_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kCompareDisplayCaptions[] = {"SQL", "Columns", "Indexes", "Foreign Keys", "Constraints",
                                                "Triggers", "Properties", "Permissions"};

// Makes a bare strip that paints its own background. Without autoFillBackground the Window colour
// in its palette would not be drawn.
QWidget* CompareDisplayStrip(QWidget* Parent, quint32 Bgr)
{
    auto* strip = new QWidget(Parent);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, QColorFromBgr(Bgr));
    strip->setPalette(palette);
    return strip;
}

// Each strip gets its own small close button; the caller connects what closing means.
QToolButton* CompareDisplayCloseButton(QWidget* Parent)
{
    auto* button = new QToolButton(Parent);
    button->setText(QStringLiteral("×"));
    button->setAutoRaise(true);
    button->setFixedSize(20, 20);
    button->setToolTip(QStringLiteral("Close extended display"));
    button->setAccessibleName(QStringLiteral("Close extended display"));
    return button;
}

// Tints the edit field through its Base palette role. The find bar uses this to flag a failed
// search and later to clear the flag.
void CompareDisplaySetBase(QLineEdit* Edit, const QColor& Color)
{
    QPalette palette = Edit->palette();
    palette.setColor(QPalette::Base, Color);
    Edit->setPalette(palette);
}

// Decides whether the table tabs apply. A missing result, or a missing side, counts as fitting. A
// source must be a TBaseTable that is not a TSQLFileTable, and a target only a TBaseTable. So a
// result with both sides null gives true, while a file table on the source side gives false.
bool CompareDisplayIsTableMode(const TCompareResult* Result)
{
    if (!Result)
        return true;
    const TBasicObject* source = Result->Source();
    const TBasicObject* target = Result->Target();
    const bool sourceFits = !source || (dynamic_cast<const TBaseTable*>(source) &&
                                        !dynamic_cast<const TSQLFileTable*>(source));
    const bool targetFits = !target || dynamic_cast<const TBaseTable*>(target);
    return sourceFits && targetFits;
}

} // namespace

TfCompareDisplay::TfCompareDisplay(QWidget* Parent)
    : QWidget(Parent)
{
    // The tab bar and options button sit on one row above a stacked widget. Page 0 holds the text
    // compare and page 1 holds the grids, and other methods switch pages by those indexes.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    CreateTabBar();
    top->addWidget(FTabBar, 1);
    FOptionsButton = new QToolButton(this);
    FOptionsButton->setText(QStringLiteral("…"));
    FOptionsButton->setToolTip(QStringLiteral("Display options"));
    FOptionsButton->setAccessibleName(QStringLiteral("Display options"));
    top->addWidget(FOptionsButton);
    root->addLayout(top);

    FPages = new QStackedWidget(this);
    FPages->addWidget(CreateSqlPage());
    FPages->addWidget(CreateGridPage());
    root->addWidget(FPages, 1);
    // The menu is built after both pages exist. SetUpPanel runs last because it needs the FPanel
    // that CreateSqlPage makes.
    CreateOptionsMenu();
    connect(FOptionsButton, &QToolButton::clicked, this, [this] {
        // Opens the menu just below the button, shifted 5 pixels to the left.
        const QPoint at = FOptionsButton->mapToGlobal(QPoint(-5, FOptionsButton->height()));
        FOptionsMenu->popup(at);
    });
    SetUpPanel();
}

TfCompareDisplay::~TfCompareDisplay() = default;

void TfCompareDisplay::CreateTabBar()
{
    FTabBar = new QTabBar(this);
    // The tabs can be moved, so a tab's index is not its id. Each tab stores its id as tab data,
    // and GetTabItem looks up the index from it.
    FTabBar->setMovable(true);
    FTabBar->setTabsClosable(false);
    FTabBar->setExpanding(false);
    FTabBar->setDrawBase(false);
    // Tab ids run from 0 and index kCompareDisplayCaptions, which gives each tab its first
    // caption.
    for (int id = 0; id < tabCount; ++id) {
        const int index = FTabBar->addTab(QString::fromLatin1(kCompareDisplayCaptions[id]));
        FTabBar->setTabData(index, id);
    }
    // Changes the code makes while FRestoringTabs is set are ignored. Otherwise ApplyTabs would
    // reload content halfway through, and reordering would be saved back as if the user had done
    // it.
    connect(FTabBar, &QTabBar::currentChanged, this, [this](int Index) {
        if (!FRestoringTabs && Index >= 0)
            TabBarTabSelected(Index);
    });
    connect(FTabBar, &QTabBar::tabMoved, this, [this] {
        if (!FRestoringTabs)
            SaveTabsOrder();
    });
}

QWidget* TfCompareDisplay::CreateSqlPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateTitleStrip());
    layout->addWidget(CreateExtendStrip());
    FPanel = new TZarvoCmpPanel(page);
    layout->addWidget(FPanel, 1);
    layout->addWidget(CreateFindBar());
    return page;
}

QWidget* TfCompareDisplay::CreateTitleStrip()
{
    // The labels ignore their width hint, so long object names are cut off rather than widening
    // the panel. PlainText stops names from being read as markup.
    FTitle = CompareDisplayStrip(this, 0xFFFFFF);
    auto* layout = new QHBoxLayout(FTitle);
    layout->setContentsMargins(3, 2, 0, 2);
    FSourceTitle = new QLabel(FTitle);
    FTargetTitle = new QLabel(FTitle);
    for (QLabel* title : {FSourceTitle, FTargetTitle}) {
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        title->setTextFormat(Qt::PlainText);
        title->setMinimumWidth(0);
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(title, 1);
    }
    auto* close = CompareDisplayCloseButton(FTitle);
    layout->addWidget(close);
    // Clears the check first, because mShowTitleClick reads the action's state to decide
    // visibility and what to store.
    connect(close, &QToolButton::clicked, this, [this] {
        FTitleAction->setChecked(false);
        mShowTitleClick();
    });
    return FTitle;
}

QWidget* TfCompareDisplay::CreateExtendStrip()
{
    // Two read-only lines that show the full text of the current row on each side. The hover
    // handler, cursor moves and mouse releases all fill them.
    FExtendInfo = CompareDisplayStrip(this, 0xF4FFFF);
    auto* layout = new QHBoxLayout(FExtendInfo);
    layout->setContentsMargins(2, 1, 0, 1);
    auto* edits = new QVBoxLayout;
    edits->setSpacing(1);
    FExtSource = new QLineEdit(FExtendInfo);
    FExtTarget = new QLineEdit(FExtendInfo);
    FExtSource->setAccessibleName(QStringLiteral("Source line"));
    FExtTarget->setAccessibleName(QStringLiteral("Target line"));
    CompareDisplaySetBase(FExtSource, QColorFromBgr(0xE7FEF3));
    CompareDisplaySetBase(FExtTarget, QColorFromBgr(0xFEF8ED));
    for (QLineEdit* edit : {FExtSource, FExtTarget}) {
        edit->setReadOnly(true);
        edit->setFrame(false);
        edits->addWidget(edit);
    }
    layout->addLayout(edits, 1);
    auto* close = CompareDisplayCloseButton(FExtendInfo);
    layout->addWidget(close, 0, Qt::AlignTop);
    // Closing the strip here changes the widget, the menu check and the layout directly, without
    // going through mShowExtendedTextClick.
    connect(close, &QToolButton::clicked, this, [this] {
        FExtendInfo->hide();
        FExtTextAction->setChecked(false);
        if (Layout())
            Layout()->ShowExtDetail = false;
    });
    return FExtendInfo;
}

QWidget* TfCompareDisplay::CreateFindBar()
{
    FFindBar = CompareDisplayStrip(this, 0xFDF2D7);
    auto* layout = new QHBoxLayout(FFindBar);
    layout->setContentsMargins(4, 3, 0, 3);
    FFind = new QLineEdit(FFindBar);
    FFind->setPlaceholderText(QStringLiteral("Search"));
    FFind->setAccessibleName(QStringLiteral("Search"));
    layout->addWidget(FFind, 1);
    auto* down = new QPushButton(QStringLiteral("Find next"), FFindBar);
    auto* up = new QPushButton(QStringLiteral("Find Previous"), FFindBar);
    FCaseSensitive = new QCheckBox(QStringLiteral("Case sensitive"), FFindBar);
    FWholeWords = new QCheckBox(QStringLiteral("Whole words"), FFindBar);
    FUseRegEx = new QCheckBox(QStringLiteral("Use RegEx"), FFindBar);
    FUseRegEx->setToolTip(QStringLiteral("Search using regular expressions"));
    for (QWidget* control : std::initializer_list<QWidget*>{down, up, FCaseSensitive, FWholeWords, FUseRegEx})
        layout->addWidget(control);
    auto* close = CompareDisplayCloseButton(FFindBar);
    layout->addWidget(close);
    // A failed search tints the search field. This single-shot 5000 ms timer puts the field back
    // to white, and starting it again restarts the wait.
    FSearchTimer = new QTimer(this);
    FSearchTimer->setSingleShot(true);
    FSearchTimer->setInterval(5000);
    connect(FSearchTimer, &QTimer::timeout, this, [this] { CompareDisplaySetBase(FFind, Qt::white); });
    connect(down, &QPushButton::clicked, this, &TfCompareDisplay::bDownClick);
    connect(up, &QPushButton::clicked, this, &TfCompareDisplay::bUpClick);
    // Pressing Return in the field searches forwards, the same as Find next.
    connect(FFind, &QLineEdit::returnPressed, this, &TfCompareDisplay::bDownClick);
    connect(FUseRegEx, &QCheckBox::toggled, this, [this](bool On) { FPanel->SetUseRegEx(On); });
    connect(close, &QToolButton::clicked, FFindBar, &QWidget::hide);
    // The find bar starts hidden. It appears through the menu's Find action or Ctrl+S in an
    // editor.
    FFindBar->hide();
    return FFindBar;
}

QWidget* TfCompareDisplay::CreateGridPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FModelSrc = new TCompareGridModel(1, this);
    FModelTgt = new TCompareGridModel(2, this);
    // Both grids get the same look and behaviour. The event filter on each viewport sends resizes
    // to ResizeCols, and right-clicking a grid opens the same options menu as the button.
    auto makeGrid = [this, page](TCompareGridModel* Model, const QString& Name) {
        auto* grid = new QTableView(page);
        grid->setModel(Model);
        grid->setAccessibleName(Name);
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setShowGrid(false);
        grid->setWordWrap(false);
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->setDefaultSectionSize(22);
        grid->horizontalHeader()->setHighlightSections(false);
        grid->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background: #e6f7ff; border: none;"
                           " border-bottom: 1px solid #b4e4fe; border-right: 1px solid #b4e4fe; padding: 2px; }"));
        grid->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
        grid->setItemDelegate(new TCompareCheckDelegate(grid));
        grid->viewport()->installEventFilter(this);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint& At) { FOptionsMenu->popup(grid->viewport()->mapToGlobal(At)); });
        return grid;
    };
    FGridSrc = makeGrid(FModelSrc, QStringLiteral("Source parts"));
    FGridTgt = makeGrid(FModelTgt, QStringLiteral("Target parts"));
    FCenterCol = new TCompareStatusColumn(FGridSrc, FGridTgt, page);
    layout->addWidget(FGridSrc, 1);
    layout->addWidget(FCenterCol);
    layout->addWidget(FGridTgt, 1);
    // Both grids scroll as one, and the status images follow.
    for (auto [from, to] : {std::pair{FGridSrc, FGridTgt}, std::pair{FGridTgt, FGridSrc}}) {
        QTableView* other = to;
        // Setting the other bar to the same value emits nothing further, because QScrollBar does
        // not signal when the value is unchanged, so the two-way link stops after one step.
        // Vertical moves also repaint the centre column so its images stay lined up with the rows.
        connect(from->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, other](int Value) {
            other->verticalScrollBar()->setValue(Value);
            FCenterCol->update();
        });
        connect(from->horizontalScrollBar(), &QScrollBar::valueChanged, other->horizontalScrollBar(),
                &QScrollBar::setValue);
    }
    return page;
}

// Adds a menu entry wired to a member handler. The handlers read the action's checked state after
// Qt has toggled it.
QAction* TfCompareDisplay::AddOption(const QString& Caption, bool Checkable, void (TfCompareDisplay::*Handler)())
{
    QAction* action = FOptionsMenu->addAction(Caption);
    action->setCheckable(Checkable);
    connect(action, &QAction::triggered, this, Handler);
    return action;
}

void TfCompareDisplay::CreateOptionsMenu()
{
    FOptionsMenu = new QMenu(this);
    // Ctrl+S is tied to the action, and the action is also added to this widget, so the shortcut
    // works while focus is anywhere inside the display.
    QAction* find = AddOption(QStringLiteral("&Find"), false, &TfCompareDisplay::mFindClick);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(find);
    QAction* separator = FOptionsMenu->addSeparator();
    FLineNumbersAction = AddOption(QStringLiteral("Show &Line Numbers"), true, &TfCompareDisplay::mShowLineNumbersClick);
    FDiffsOnlyAction = AddOption(QStringLiteral("Show Differences &Only"), true, &TfCompareDisplay::mShowDiffsOnlyClick);
    FGraphAction = AddOption(QStringLiteral("Show &Graphic Overview"), true, &TfCompareDisplay::mShowGraphicOverviewClick);
    FExtTextAction = AddOption(QStringLiteral("Show &Extended Text"), true, &TfCompareDisplay::mShowExtendedTextClick);
    FTitleAction = AddOption(QStringLiteral("Show Title"), true, &TfCompareDisplay::mShowTitleClick);
    FMouseExtAction = AddOption(QStringLiteral("Allow &Mouse Extended"), true, &TfCompareDisplay::mAllowMouseExtendedClick);
    // These entries only make sense for text compare. SetPopOptions hides them whenever the
    // current tab is not the SQL tab.
    FSqlOnlyActions = {find, separator, FLineNumbersAction, FDiffsOnlyAction, FGraphAction,
                       FExtTextAction, FTitleAction, FMouseExtAction};
    FOptionsMenu->addSeparator();
    AddOption(QStringLiteral("&Increase Font Size"), false, &TfCompareDisplay::mIncreaseFontSizeClick);
    AddOption(QStringLiteral("&Decrease Font Size"), false, &TfCompareDisplay::mDecreaseFontSizeClick);
    AddOption(QStringLiteral("&Reset Font Size"), false, &TfCompareDisplay::mResetFontSizeClick);
    FSpecialCharsAction = AddOption(QStringLiteral("Show &Special Characters"), true, &TfCompareDisplay::ShowWhitespace1Click);
    FKeepHighAction = AddOption(QStringLiteral("Keep Filter Highlighting"), true, &TfCompareDisplay::mKeepHighClick);
    // The starting checks must match the panel's starting state. Line numbers are on in
    // SetUpPanel, the title strip starts visible, and hover text is allowed.
    FTitleAction->setChecked(true);
    FMouseExtAction->setChecked(true);
    FLineNumbersAction->setChecked(true);
}

void TfCompareDisplay::SetUpPanel()
{
    FPanel->SetCenterColor(QColorFromBgr(0xFFFAF4));
    FPanel->SetCenterWidth(30);
    FPanel->SetGraphWidth(15);
    TGraphSettings graph = FPanel->GraphOptions();
    graph.SetGraphColor(0xF0FBFF);
    graph.SetLeftEmpty(0x2EC550);
    graph.SetRightEmpty(0xFF7575);
    graph.SetDifferent(0x0080FF);
    graph.SetScroller(0xB8E2E1);
    FPanel->SetGraphOptions(graph);
    FPanel->SetImageLeft(5);
    FPanel->SetDiffBtnsShow(true);
    FPanel->SetIgnoreCase(true);
    FPanel->SetIgnoreTabs(false);
    FPanel->SetIgnoreSpaces(false);
    FPanel->SetDiffModLineCol(QColorFromBgr(0xDAFAE7));
    FPanel->SetDiffAddLineCol(QColorFromBgr(0xF5F5F5));
    FPanel->SetDiffDelLineCol(QColorFromBgr(0xF5F5F5));
    FPanel->SetDiffHighLineCol(QColorFromBgr(0xA8F7C9));
    FPanel->SetReadOnly(true);
    FPanel->SetShowLineNums(true);
    FPanel->SetShowSyntaxColor(true);
    FPanel->SetShowExtendedMenu(false);
    FPanel->SetTabWidth(8);
    FPanel->SetSearchHighlightColor(QColorFromBgr(0xFDD1A6), Qt::black);
    // Each editor reports cursor moves to DoCommandProcessed. The hover callback passes Line - 1,
    // which the code treats as a zero-based row for ShowExtText. Mouse releases come through the
    // viewport filter, and key presses through the editor filter.
    for (TSQLEditor* editor : {FPanel->SynEditLeft(), FPanel->SynEditRight()}) {
        connect(editor, &QsciScintilla::cursorPositionChanged, this, [this, editor] { DoCommandProcessed(editor); });
        editor->OnMouseCursor = [this, editor](int Line, int, Qt::CursorShape&) {
            if (FShowMouseOverExtText && editor->isVisible())
                ShowExtText(Line - 1);
        };
        editor->viewport()->installEventFilter(this);
        editor->installEventFilter(this);
    }
}

// The two schema arguments are not used. With no options, only the editor styling and the state
// resets at the end take effect.
void TfCompareDisplay::Initialise(TSchema*, TSchema*, TOptions* AOptions, TScriptManager* SrcScriptMgr,
                                  TScriptManager* TgtScriptMgr)
{
    if (AOptions) {
        FOptions = AOptions;
        const TBaseCompareOptions* compare = AOptions->GetCompareOptions();
        const TBaseTableOptions* table = AOptions->GetTableOptions();
        if (compare && table) {
            FPanel->SetIgnoreCase(compare->IgnoreScriptCase);
            FPanel->SetIgnoreSpaces(compare->IgnoreSpaces);
            FPanel->SetIgnoreTabs(compare->IgnoreTabs);
            // Name order is chosen only when the table options sort columns by name. Both it and
            // FIgnoreCase reach the grid rows through SetGridMode.
            FUseNameOrder = table->SortColumnsBy == scColumnName;
            FIgnoreCase = compare->IgnoreObjectNameCase;
        } else {
            // Unreadable options: compare leniently, in position order.
            FPanel->SetIgnoreCase(true);
            FPanel->SetIgnoreSpaces(true);
            FPanel->SetIgnoreTabs(true);
            FUseNameOrder = false;
        }
        // A tab stop of zero or less leaves the tab width of 8 set in SetUpPanel.
        if (const TSystemSettings* settings = GlobalSystemSettings(); settings && settings->TabStops > 0)
            FPanel->SetTabWidth(settings->TabStops);
    }
    const TSystemSettings* settings = GlobalSystemSettings();
    for (TSQLEditor* editor : {FPanel->SynEditLeft(), FPanel->SynEditRight()}) {
        editor->SetActiveLineColor(QColorFromBgr(0xF0F5F9));
        editor->setAutoIndent(true);
        editor->setIndentationsUseTabs(settings && settings->SQLDisplayTabs);
        editor->setPaper(Qt::white);
    }
    // Sets LastRow to -1 so the next cursor move always counts as a new row. Setting
    // FLastTabSelected to 0 makes the tab with id 0 the one to restore.
    LastRow = -1;
    FLastTabSelected = 0;
    SourceScriptManager = SrcScriptMgr;
    TargetScriptManager = TgtScriptMgr;
}

void TfCompareDisplay::Load(const QString& DefinitionA, const QString& DefinitionB, const TCompareResult* aCR)
{
    // Nothing is loaded while the application shuts down, since the widgets may already be going
    // away.
    if (QCoreApplication::closingDown())
        return;
    LastRow = -1;
    MasterDefSrc = DefinitionA;
    MasterDefTgt = DefinitionB;
    FTotals = {};
    CR = aCR;
    BulkFind.clear();
    FPanel->ClearSearchTerm();
    if (CR) {
        // Tab totals are only worked out when either side is a table. Otherwise the spacing rule
        // is read again from the compare options.
        if (dynamic_cast<const TBaseTable*>(CR->Source()) || dynamic_cast<const TBaseTable*>(CR->Target()))
            FTotals = CalcTabTotals(*CR);
        else if (FOptions && FOptions->GetCompareOptions())
            FPanel->SetIgnoreSpaces(FOptions->GetCompareOptions()->IgnoreSpaces);
        // The compare state is only changed when a result exists and at least one side is present;
        // otherwise the previous state stays.
        if (CR->Source() && CR->Target())
            FCompareState = lcsBoth;
        else if (CR->Source())
            FCompareState = lcsSource;
        else if (CR->Target())
            FCompareState = lcsTarget;
    }
    const bool specialChars = Layout() && Layout()->ShowSpecialChars;
    for (TSQLEditor* editor : {FPanel->SynEditLeft(), FPanel->SynEditRight()})
        editor->setWhitespaceVisibility(specialChars ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
    FSpecialCharsAction->setChecked(specialChars);
    // The order matters. Tabs and layout options must be applied, and ApplyLayoutOptions must have
    // set the title check, before mShowTitleClick and the titles. The last call shows content by
    // hand because ApplyTabs muted the currentChanged handler.
    ApplyTabs();
    ApplyLayoutOptions();
    // InitFind makes the first search after a load start at the top of both texts.
    InitFind = true;
    FFindBar->hide();
    mShowTitleClick();
    ApplyTitles();
    TabBarTabSelected(FTabBar->currentIndex());
}

QString TfCompareDisplay::TabCaption(int Id) const
{
    // FTotals[Id - 1] belongs to tab Id, and the SQL tab has no total. For example, id 1 with a
    // total of 12 gives "Columns (12)", and a total of 0 leaves the plain caption.
    const QString base = QString::fromLatin1(kCompareDisplayCaptions[Id]);
    const int total = Id == tabSQL ? 0 : FTotals[static_cast<size_t>(Id - 1)];
    return total >= 1 ? QStringLiteral("%1 (%2)").arg(base).arg(total) : base;
}

void TfCompareDisplay::ApplyTabs()
{
    // The guard covers renaming, hiding, moving and reselecting tabs. It is lowered only after
    // setCurrentIndex.
    FRestoringTabs = true;
    int selected = GetTabItem(tabSQL);
    if (CompareDisplayIsTableMode(CR)) {
        for (int id = 0; id < tabCount; ++id) {
            const int index = GetTabItem(id);
            FTabBar->setTabText(index, TabCaption(id));
            // In MySQL mode the foreign key, properties and permissions tabs are hidden.
            const bool hidden = FTabsMode == tmoMySQL &&
                                (id == tabForeignKeys || id == tabProperties || id == tabPermissions);
            FTabBar->setTabVisible(index, !hidden);
        }
        ApplyTabsOrder();
        const int last = GetTabItem(FLastTabSelected);
        // Goes back to the user's last tab if it is still visible. Otherwise the SQL tab is
        // selected.
        if (last >= 0 && FTabBar->isTabVisible(last))
            selected = last;
    } else {
        // An object that is not a table only offers the SQL tab.
        for (int id = 0; id < tabCount; ++id)
            FTabBar->setTabVisible(GetTabItem(id), id == tabSQL);
        selected = GetTabItem(tabSQL);
    }
    FTabBar->setCurrentIndex(selected);
    FRestoringTabs = false;
}

void TfCompareDisplay::ApplyTabsOrder()
{
    if (!Layout())
        return;
    // Placed position by position, so that each move leaves the places
    // before it as they are.
    const std::vector<int> tabs = CompareTabsByPosition(Layout()->TabsOrder, FTabBar->count());
    for (int position = 0; position < static_cast<int>(tabs.size()); ++position) {
        const int id = tabs[static_cast<size_t>(position)];
        const int index = id >= 0 && id < tabCount ? GetTabItem(id) : -1;
        if (index >= 0 && index != position)
            FTabBar->moveTab(index, position);
    }
}

QString TfCompareDisplay::CurrentTabsOrder() const
{
    // Builds a list that maps each id, in turn, to its current index. A tab that is not found
    // gives -1.
    std::vector<int> positions;
    for (int id = 0; id < tabCount; ++id)
        positions.push_back(GetTabItem(id));
    return CompareTabsOrderText(positions);
}

void TfCompareDisplay::SaveTabsOrder()
{
    if (!Layout())
        return;
    Layout()->TabsOrder = CurrentTabsOrder();
    // Writing the order to disk is left to the owner's callback, if one is set.
    if (FOwner.SaveLayout)
        FOwner.SaveLayout();
}

// Reapplies the stored tab order and the extended strip from the layout, then refits the grid
// columns.
void TfCompareDisplay::SetLayout()
{
    if (!Layout())
        return;
    FRestoringTabs = true;
    ApplyTabsOrder();
    FRestoringTabs = false;
    FExtendInfo->setVisible(Layout()->ShowExtDetail);
    FExtTextAction->setChecked(Layout()->ShowExtDetail);
    DoAResize();
}

int TfCompareDisplay::GetTabItem(int Id) const
{
    // A linear search over the tab data. It returns -1 when no tab carries the id.
    for (int index = 0; index < FTabBar->count(); ++index) {
        if (FTabBar->tabData(index).toInt() == Id)
            return index;
    }
    return -1;
}

int TfCompareDisplay::CurrentPage() const
{
    return FPages->currentIndex();
}

void TfCompareDisplay::ApplyLayoutOptions()
{
    const TCompareLayout* layout = Layout();
    if (!layout)
        return;
    // Copies every stored view flag into the panel and widgets, then sets each menu check to
    // match. That way the handlers, which read the checks, store the same values back.
    FPanel->SetShowOnlyDiffs(layout->ShowDiffsOnly);
    FPanel->SetShowLineNums(layout->ShowLineNums);
    FPanel->SetAutoGraph(layout->ShowGraphic);
    FPanel->ShowGraph(layout->ShowGraphic);
    FExtendInfo->setVisible(layout->ShowExtDetail);
    FShowMouseOverExtText = layout->ShowWithMouseOver;
    FPanel->ChangeClear(layout->KeepHighlight);
    FDiffsOnlyAction->setChecked(layout->ShowDiffsOnly);
    FLineNumbersAction->setChecked(layout->ShowLineNums);
    FGraphAction->setChecked(layout->ShowGraphic);
    FExtTextAction->setChecked(layout->ShowExtDetail);
    FMouseExtAction->setChecked(layout->ShowWithMouseOver);
    FKeepHighAction->setChecked(layout->KeepHighlight);
    FTitleAction->setChecked(!layout->HideTitle);
}

void TfCompareDisplay::ApplyTitles()
{
    // When the owner reports that the direction is switched, the prefixes swap: the left title
    // reads "Target: " and the right reads "Source: ".
    const bool switched = FOwner.DirectionSwitched && FOwner.DirectionSwitched();
    const QString leftPrefix = switched ? QStringLiteral("Target: ") : QStringLiteral("Source: ");
    const QString rightPrefix = switched ? QStringLiteral("Source: ") : QStringLiteral("Target: ");
    auto title = [](const QString& Prefix, const TBasicObject* Object) {
        const auto* object = dynamic_cast<const TBaseObject*>(Object);
        // A null side, or one that is not a TBaseObject, shows a placeholder instead of a name.
        return Prefix + (object ? object->DisplayName() : QStringLiteral("Object not in database"));
    };
    FSourceTitle->setText(title(leftPrefix, CR ? CR->Source() : nullptr));
    FTargetTitle->setText(title(rightPrefix, CR ? CR->Target() : nullptr));
}

void TfCompareDisplay::TabBarTabSelected(int Index)
{
    if (QCoreApplication::closingDown() || Index < 0)
        return;
    // The tab data, not the position, chooses the content, so reordering tabs changes nothing
    // here.
    const int id = FTabBar->tabData(Index).toInt();
    switch (id) {
    case tabSQL:
        ShowDefinitions(MasterDefSrc, MasterDefTgt);
        break;
    case tabTriggers:
        ShowDefinitions(TriggerText(CR ? CR->Source() : nullptr, SourceScriptManager),
                        TriggerText(CR ? CR->Target() : nullptr, TargetScriptManager));
        break;
    default: {
        // Entries follow the caption order. The gdmNA entries sit at the positions of the SQL and
        // Triggers captions, which the cases above handle.
        static const TGridDisplayMode modes[] = {gdmNA, gdmColumn, gdmIndex, gdmForeignKey, gdmConstraint,
                                                 gdmNA, gdmProperty, gdmPermission};
        SetGridMode(modes[id]);
        FPages->setCurrentIndex(1);
        break;
    }
    }
    SetPopOptions();
    // A tab forced on by a non-table object is not the user's choice.
    if (CompareDisplayIsTableMode(CR))
        FLastTabSelected = id;
}

QString TfCompareDisplay::TriggerText(const TBasicObject* Object, TScriptManager* Scripts) const
{
    if (!Scripts || !dynamic_cast<const TBaseTable*>(Object))
        return QString();
    // Trigger text is only described for a table that has a script manager. Describe takes a
    // non-const pointer, so the const is cast away.
    return Scripts->Describe(const_cast<TBasicObject*>(Object), ScriptEnums::tdTrigger);
}

void TfCompareDisplay::ShowDefinitions(const QString& Left, const QString& Right)
{
    FExtSource->clear();
    FExtTarget->clear();
    // Lines are split on LF, and a trailing CR is cut from each. That way CRLF and LF text compare
    // line for line, not as a difference on every line.
    FPanel->SetLeftText(Left.split(QLatin1Char('\n')));
    FPanel->SetRightText(Right.split(QLatin1Char('\n')));
    for (QStringList* lines : {&FPanel->LeftText(), &FPanel->RightText()}) {
        for (QString& line : *lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        }
    }
    // The diff runs only after both sides are cleaned, then the text page is shown.
    FPanel->Compare();
    FPages->setCurrentIndex(0);
}

void TfCompareDisplay::SetGridMode(TGridDisplayMode Mode)
{
    FCurrentDisplayMode = Mode;
    TCompareGridRows::TSetup setup;
    setup.Result = CR;
    setup.State = FCompareState;
    setup.Mode = Mode;
    setup.UseNameOrder = FUseNameOrder;
    setup.IgnoreCase = FIgnoreCase;
    setup.SourceScripts = SourceScriptManager;
    setup.TargetScripts = TargetScriptManager;
    // One row set is shared by both models, so the two grids always hold the same row count and
    // line up row for row. The preset column widths can then be overwritten by ResizeCols.
    auto rows = std::make_shared<const TCompareGridRows>(setup);
    FModelSrc->SetRows(rows);
    FModelTgt->SetRows(rows);
    for (QTableView* grid : {FGridSrc, FGridTgt}) {
        for (int column = 0; column < rows->ColumnCount(); ++column)
            grid->setColumnWidth(column, TCompareGridRows::ColumnWidth(Mode, column));
    }
    ResizeCols();
    FCenterCol->update();
}

// Spreads the viewport width over the columns. A "Null" column is fixed at 50, and the last column
// gets two shares less 50. For example, a 400 px viewport with 4 columns gives shares of 100, and
// with one "Null" column that is not last the widths are 100, 50, 100, 150. When a share would
// fall under 50 the preset widths are kept.
void TfCompareDisplay::ResizeCols()
{
    for (QTableView* grid : {FGridSrc, FGridTgt}) {
        const int count = grid->model()->columnCount();
        // An empty model or a narrow viewport ends the whole call, not just this grid's turn.
        if (count == 0)
            return;
        const int share = grid->viewport()->width() / count;
        if (share < 50)
            return;
        for (int column = 0; column < count; ++column) {
            const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
            if (caption == u"Null")
                grid->setColumnWidth(column, 50);
            else
                grid->setColumnWidth(column, column == count - 1 ? 2 * share - 50 : share);
        }
    }
}

void TfCompareDisplay::DoAResize()
{
    ResizeCols();
    FCenterCol->update();
}

void TfCompareDisplay::SetPopOptions()
{
    // When no tab is current, the SQL-only entries are hidden.
    const bool sql = FTabBar->currentIndex() >= 0 && FTabBar->tabData(FTabBar->currentIndex()).toInt() == tabSQL;
    for (QAction* action : FSqlOnlyActions)
        action->setVisible(sql);
}

void TfCompareDisplay::ShowExtText(int Row)
{
    auto line = [Row](const TSQLEditor* Editor) {
        // A row outside either editor gives an empty line, so a side with fewer lines shows
        // nothing. Line breaks are removed so the single-line field shows only the text.
        return Row >= 0 && Row < Editor->lines() ? Editor->text(Row).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'))
                                                 : QString();
    };
    FExtSource->setText(line(FPanel->SynEditLeft()));
    FExtTarget->setText(line(FPanel->SynEditRight()));
    // Moves the cursor back to the start so the beginning of a long line is in view.
    FExtSource->setCursorPosition(0);
    FExtTarget->setCursorPosition(0);
}

void TfCompareDisplay::PostShowExtText()
{
    // Posts the request to run later, after the editor has handled the mouse release that
    // triggered it. An event filter runs before that handling, so the cursor may not have moved
    // yet.
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(WM_SHOW_EXT_TEXT)));
}

void TfCompareDisplay::customEvent(QEvent* Event)
{
    if (Event->type() != static_cast<QEvent::Type>(WM_SHOW_EXT_TEXT)) {
        QWidget::customEvent(Event);
        return;
    }
    // ShowingExtText stops a nested run. The right editor's line is shown last, so its row is what
    // both fields end up showing.
    if (ShowingExtText || QCoreApplication::closingDown())
        return;
    ShowingExtText = true;
    int line = 0;
    int index = 0;
    FPanel->SynEditLeft()->getCursorPosition(&line, &index);
    ShowExtText(line);
    FPanel->SynEditRight()->getCursorPosition(&line, &index);
    ShowExtText(line);
    ShowingExtText = false;
}

void TfCompareDisplay::UpdateCursorPos(TSQLEditor* Sender)
{
    // Keeps the other editor on the same row. If it is on another line it jumps to column 0 of
    // this one; if it is already on the line it keeps its column.
    TSQLEditor* other = Sender == FPanel->SynEditLeft() ? FPanel->SynEditRight() : FPanel->SynEditLeft();
    int line = 0;
    int index = 0;
    Sender->getCursorPosition(&line, &index);
    int otherLine = 0;
    int otherIndex = 0;
    other->getCursorPosition(&otherLine, &otherIndex);
    if (otherLine != line)
        other->setCursorPosition(line, 0);
    else
        other->setCursorPosition(otherLine, otherIndex);
}

void TfCompareDisplay::DoCommandProcessed(TSQLEditor* Sender)
{
    int line = 0;
    int index = 0;
    Sender->getCursorPosition(&line, &index);
    // The check against LastRow stops a ping-pong. UpdateCursorPos moves the other editor, which
    // fires its own cursor signal back here with the same line, and that call returns at once.
    if (line == LastRow)
        return;
    LastRow = line;
    UpdateCursorPos(Sender);
    ShowExtText(line);
}

bool TfCompareDisplay::eventFilter(QObject* Watched, QEvent* Event)
{
    // The columns share the width the grid has once it is laid out.
    if (Event->type() == QEvent::Resize && (Watched == FGridSrc->viewport() || Watched == FGridTgt->viewport())) {
        ResizeCols();
        FCenterCol->update();
    }
    for (TSQLEditor* editor : {FPanel->SynEditLeft(), FPanel->SynEditRight()}) {
        if (Event->type() == QEvent::MouseButtonRelease && Watched == editor->viewport()) {
            UpdateCursorPos(editor);
            // With hover text off, a click is what fills the extended strip. It fills once now,
            // and again after the editor has moved its cursor.
            if (!FShowMouseOverExtText) {
                int line = 0;
                int index = 0;
                editor->getCursorPosition(&line, &index);
                ShowExtText(line);
                PostShowExtText();
            }
        }
        if (Event->type() == QEvent::KeyPress && Watched == editor) {
            const auto* key = static_cast<QKeyEvent*>(Event);
            // Only Ctrl+S with no other modifier opens the find bar. The event is used up so the
            // editor does not handle the key as well.
            if (key->key() == Qt::Key_S && key->modifiers() == Qt::ControlModifier) {
                ShowFindBar();
                return true;
            }
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfCompareDisplay::ShowFindBar()
{
    FFindBar->show();
    // Focus is moved only when the field is enabled.
    if (FFind->isEnabled())
        FFind->setFocus();
}

void TfCompareDisplay::FindInBoth(const QString& Text, bool Forwards, bool Init)
{
    // Search works only on the text page and never with empty text.
    if (FPages->currentIndex() != 0 || Text.isEmpty())
        return;
    bool anyFound = false;
    for (TSQLEditor* editor : {FPanel->SynEditLeft(), FPanel->SynEditRight()}) {
        int caretLine = 0;
        int caretIndex = 0;
        editor->getCursorPosition(&caretLine, &caretIndex);
        int line = Init ? 0 : caretLine;
        int index = Init ? 0 : caretIndex;
        int toLine = 0;
        int toIndex = 0;
        // Backwards starts before the present match so that it is not found again.
        if (!Init && !Forwards && editor->hasSelectedText())
            editor->getSelection(&line, &index, &toLine, &toIndex);
        // The panel gave both editors the search engine "Use RegEx" chose.
        const bool found = editor->FindText(Text, FCaseSensitive->isChecked(), FWholeWords->isChecked(), Forwards,
                                            line, index);
        if (found)
            anyFound = true;
        else
            editor->setCursorPosition(caretLine, caretIndex);
    }
    if (!anyFound) {
        // The tint shows only when neither side matched. The timer clears it after 5 s.
        CompareDisplaySetBase(FFind, QColorFromBgr(0xC1C1FF));
        FSearchTimer->start();
    }
}

void TfCompareDisplay::bDownClick()
{
    FindInBoth(FFind->text(), true, InitFind);
    // InitFind is cleared after any search, so only the first search after a load starts at the
    // top.
    InitFind = false;
}

void TfCompareDisplay::bUpClick()
{
    FindInBoth(FFind->text(), false, InitFind);
    InitFind = false;
}

TSQLEditor::TRegExMatches TfCompareDisplay::HighlightRegEx(const QString& LineText, const QString& Pattern)
{
    TSQLEditor::TRegExMatches matches;
    const QRegularExpression expression(Pattern);
    // An invalid pattern gives no matches rather than an error. Zero-length matches are dropped so
    // nothing is highlighted with no width.
    if (!expression.isValid())
        return matches;
    for (auto it = expression.globalMatch(LineText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength() > 0)
            matches.append({static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength())});
    }
    return matches;
}

void TfCompareDisplay::AddSearchTerm(const QString& Value, THighlightOperator HOper, bool IgnoreCase)
{
    // The regex callback is installed once, the first time a term is added. A callback already set
    // is kept.
    if (!FPanel->OnHighlightRegEx)
        FPanel->OnHighlightRegEx = &TfCompareDisplay::HighlightRegEx;
    FPanel->AddSearchTerm(Value, HOper, IgnoreCase);
}

void TfCompareDisplay::mFindClick()
{
    ShowFindBar();
}

void TfCompareDisplay::mShowLineNumbersClick()
{
    FPanel->SetShowLineNums(FLineNumbersAction->isChecked());
    if (Layout())
        Layout()->ShowLineNums = FLineNumbersAction->isChecked();
    SetPopOptions();
}

void TfCompareDisplay::mShowDiffsOnlyClick()
{
    // The panel reads the action's checked state for itself; the stored flag mirrors it.
    FPanel->mSetDiff(FDiffsOnlyAction);
    if (Layout())
        Layout()->ShowDiffsOnly = FDiffsOnlyAction->isChecked();
    SetPopOptions();
}

void TfCompareDisplay::mShowGraphicOverviewClick()
{
    FPanel->ShowGraph(FGraphAction->isChecked());
    if (Layout())
        Layout()->ShowGraphic = FGraphAction->isChecked();
    SetPopOptions();
}

void TfCompareDisplay::mShowExtendedTextClick()
{
    FExtendInfo->setVisible(FExtTextAction->isChecked());
    if (Layout())
        Layout()->ShowExtDetail = FExtTextAction->isChecked();
}

void TfCompareDisplay::mShowTitleClick()
{
    FTitle->setVisible(FTitleAction->isChecked());
    if (Layout())
        Layout()->HideTitle = !FTitleAction->isChecked();
}

void TfCompareDisplay::mAllowMouseExtendedClick()
{
    FShowMouseOverExtText = FMouseExtAction->isChecked();
    if (Layout())
        Layout()->ShowWithMouseOver = FShowMouseOverExtText;
}

// Sets the point size on both grids together. The layout stores the text panel's font size, not
// the grid's.
void TfCompareDisplay::SetGridFontSize(int Size)
{
    QFont font = FGridSrc->font();
    font.setPointSize(Size);
    FGridSrc->setFont(font);
    FGridTgt->setFont(font);
    if (Layout())
        Layout()->FontSize = FPanel->FontSize();
}

void TfCompareDisplay::mIncreaseFontSizeClick()
{
    FPanel->Zoom(1);
    const int size = FGridSrc->font().pointSize();
    // The grid font grows until it reaches 20 and then stays. For example, 9 becomes 10, and 20
    // stays 20. The panel zooms separately.
    SetGridFontSize(size >= 20 ? size : size + 1);
}

void TfCompareDisplay::mDecreaseFontSizeClick()
{
    FPanel->Zoom(-1);
    const int size = FGridSrc->font().pointSize();
    // The grid font shrinks until it reaches 2. A size of 3 still drops to 2; below 3 it stays as
    // it is.
    SetGridFontSize(size < 3 ? size : size - 1);
}

void TfCompareDisplay::mResetFontSizeClick()
{
    FPanel->ZoomRevert();
    // The panel returns to its own zoom, and the grids go back to 9 point.
    SetGridFontSize(9);
}

void TfCompareDisplay::ShowWhitespace1Click()
{
    const bool on = FSpecialCharsAction->isChecked();
    if (Layout())
        Layout()->ShowSpecialChars = on;
    for (TSQLEditor* editor : {FPanel->SynEditLeft(), FPanel->SynEditRight()})
        editor->setWhitespaceVisibility(on ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
    // Repaints the panel so its own painting follows the change.
    FPanel->update();
}

void TfCompareDisplay::mKeepHighClick()
{
    if (Layout())
        Layout()->KeepHighlight = FKeepHighAction->isChecked();
    // The stored flag and the panel's behaviour both follow the menu check.
    FPanel->ChangeClear(FKeepHighAction->isChecked());
}
