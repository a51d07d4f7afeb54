/*
 * Builds and drives the script display: a TSQLEditor above a result panel in a vertical splitter,
 * an action bar for searching the script, a base bar over the message list, and menus for text and
 * data actions. Scripts arrive through Load as editable text, or through LoadFromFile in the
 * editor's paged virtual mode, and several methods branch on VirtualMode to use the plain or paged
 * editor API. Two single-shot timers coordinate work: FtimerLoad delays the loading indicator
 * until LoadingPagesDone ends it, and FtimerRows batches run rows into ShowPendingRows. Display
 * settings are read from and written back to the current project item as numbered flags.
 */
#include "ui/data/std_data_display.h"

#include "core/sqlqrx_error.h"
#include "model/schema.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/result_grid_model.h"
#include "ui/data/result_rows.h"
#include "ui/data/script_messages_model.h"
#include "ui/data/script_messages_view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Paging a script file shows its indicator only after this long.
constexpr int StdDataDisplayLoadingMs = 2000;
// How long the rows of a run gather before the lists take them.
constexpr int StdDataDisplayRowBatchMs = 100;
// The duration handed to ShowNote for the notes LoadFromFile raises.
constexpr int StdDataDisplayNoteMs = 10000;
// How long "Not Found" stays beside the search edit.
constexpr int StdDataDisplayNotFoundMs = 5000;
// The display settings kept in the project item: flag 3 special
// characters, 4 to 7 the search options, 8 word wrap.
constexpr int StdDataDisplaySpecialCharsFlag = 3;
// The four search options use flags 4 to 7 in list order: case sensitive, whole words, wrap
// search, regex.
constexpr int StdDataDisplayFirstSearchFlag = 4;
constexpr int StdDataDisplayWordWrapFlag = 8;
// The text size the size commands keep within, and its reset value.
constexpr int StdDataDisplayMaxFontSize = 21;
// The menu lambdas keep sizes between 3 and 21; SetFontSize itself applies any value it gets,
// including a size restored from the project item.
constexpr int StdDataDisplayMinFontSize = 3;
constexpr int StdDataDisplayDefaultFontSize = 9;

// The hint serves as both tooltip and accessible name, falling back to the button text when the
// hint is empty.
QToolButton* StdDataDisplayButton(QWidget* Parent, const QString& Name, const QString& Text, const QString& Hint)
{
    auto* Button = new QToolButton(Parent);
    Button->setObjectName(Name);
    Button->setText(Text);
    Button->setToolTip(Hint.isEmpty() ? Text : Hint);
    Button->setAccessibleName(Hint.isEmpty() ? Text : Hint);
    Button->setAutoRaise(true);
    return Button;
}

// Checkable menu entries whose checked state the search, wrap and special-character code reads
// directly.
QAction* StdDataDisplayOption(QMenu* Menu, const QString& Name, const QString& Text)
{
    QAction* Option = Menu->addAction(Text);
    Option->setObjectName(Name);
    Option->setCheckable(true);
    return Option;
}

} // namespace

// Order matters here. BuildActionBar and BuildResultPanel create the widgets that the later
// builders attach menus and actions to (FbSQLAction, FbActions, FvtResults). The splitter below
// can only take FpResult once BuildResultPanel has made it.
TfStdDataDisplay::TfStdDataDisplay(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fStdDataDisplay"));
    FEditorFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    FEditorFont.setPointSize(StdDataDisplayDefaultFontSize);
    FDataSQL = new TSQLEditor(this);
    FDataSQL->setObjectName(QStringLiteral("DataSQL"));
    FDataSQL->setMarginLineNumbers(0, true);
    FDataSQL->SetEditorFont(FEditorFont);
    BuildActionBar();
    BuildResultPanel();
    BuildTextActions();
    BuildDataActions();
    BuildEditorCommands();

    FSplit = new QSplitter(Qt::Vertical, this);
    FSplit->setObjectName(QStringLiteral("Split"));
    FSplit->setChildrenCollapsible(false);
    FSplit->addWidget(FDataSQL);
    FSplit->addWidget(FpResult);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(FpActions);
    Layout->addWidget(FSplit, 1);

    // Because the timer is single-shot, one start gathers all rows arriving within 100 ms into a
    // single ShowPendingRows call.
    FtimerRows = new QTimer(this);
    FtimerRows->setSingleShot(true);
    FtimerRows->setInterval(StdDataDisplayRowBatchMs);
    connect(FtimerRows, &QTimer::timeout, this, &TfStdDataDisplay::ShowPendingRows);

    FtimerLoad = new QTimer(this);
    FtimerLoad->setSingleShot(true);
    FtimerLoad->setInterval(StdDataDisplayLoadingMs);
    // The indicator appears only if the pages are still uncounted when the two seconds pass; a
    // finished count has already set FPagesLoaded.
    connect(FtimerLoad, &QTimer::timeout, this, [this] {
        if (!FPagesLoaded)
            SetLoading(true);
    });
    // Starts hidden, and with the load timer stopped, since SetLoading always stops FtimerLoad.
    SetLoading(false);
    ShowOnlySQL();
}

TfStdDataDisplay::~TfStdDataDisplay()
{
    // Set first so that a late RowsCalcComplete reaching LoadingPagesDone is ignored.
    FDestroying = true;
    if (FActiveDataRows) {
        // A report still on its way is ignored, but its stop still answered.
        FActiveDataRows->SetBaseFormDestroying(true);
        FActiveDataRows->SetStopLoad(true);
    }
    // The models are Qt children, deleted by the base destructor after the unique_ptr
    // FActiveDataRows is already freed. Detaching them here leaves them pointing at no rows.
    FMessages->SetRows(nullptr);
    FGrid->SetRows(nullptr);
}

void TfStdDataDisplay::BuildActionBar()
{
    FpActions = new QWidget(this);
    FpActions->setObjectName(QStringLiteral("pActions"));
    FpActions->setAutoFillBackground(true);
    FpActions->setBackgroundRole(QPalette::AlternateBase);
    FlLoading = new QLabel(QStringLiteral("Calculating Pages"), FpActions);
    FlLoading->setObjectName(QStringLiteral("lLoading"));
    FPBStart = new QProgressBar(FpActions);
    FPBStart->setObjectName(QStringLiteral("PBStart"));
    // A 0..0 range makes Qt draw a busy indicator rather than a percentage.
    FPBStart->setRange(0, 0);
    FPBStart->setMaximumWidth(fontMetrics().averageCharWidth() * 20);
    FlSearchMsg = new QLabel(QStringLiteral("Not Found"), FpActions);
    FlSearchMsg->setObjectName(QStringLiteral("lSearchMsg"));
    FlSearchMsg->setVisible(false);
    FeFind = new QLineEdit(FpActions);
    FeFind->setObjectName(QStringLiteral("eFind"));
    FeFind->setAccessibleName(QStringLiteral("Find in script"));
    FeFind->setPlaceholderText(QStringLiteral("Find in script"));
    FeFind->setClearButtonEnabled(true);
    FeFind->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
    FpopSearch = new QMenu(this);
    FpopSearch->setObjectName(QStringLiteral("popSearch"));
    FmCaseSensitive = StdDataDisplayOption(FpopSearch, QStringLiteral("mCaseSensitive"), QStringLiteral("Case Sensitive"));
    FmWholeWords = StdDataDisplayOption(FpopSearch, QStringLiteral("mWholeWords"), QStringLiteral("Whole Words"));
    FmWrapSearch = StdDataDisplayOption(FpopSearch, QStringLiteral("mWrapSearch"), QStringLiteral("Wrap Search"));
    FmAllowRegEx = StdDataDisplayOption(FpopSearch, QStringLiteral("mAllowRegEx"), QStringLiteral("Allow RegEx"));
    FbSearchOptions = StdDataDisplayButton(FpActions, QStringLiteral("bSearchOptions"), QStringLiteral("Options"),
        QStringLiteral("Search options"));
    FbSearchOptions->setMenu(FpopSearch);
    FbSearchOptions->setPopupMode(QToolButton::InstantPopup);
    // Every search option re-bolds the Options button when toggled, so the button shows at a
    // glance that the search is narrowed.
    for (QAction* Option : FpopSearch->actions())
        connect(Option, &QAction::toggled, this, [this] { UpdateSearchOptionsImage(); });
    FbNext = StdDataDisplayButton(FpActions, QStringLiteral("bNext"), QStringLiteral("Next"),
        QStringLiteral("Find Next (F3)"));
    FbPrev = StdDataDisplayButton(FpActions, QStringLiteral("bPrev"), QStringLiteral("Previous"),
        QStringLiteral("Find Previous"));
    FbSQLAction = StdDataDisplayButton(FpActions, QStringLiteral("bSQLAction"), QStringLiteral("Edit"),
        QStringLiteral("Edit Options (Ctrl+E)"));
    connect(FbNext, &QToolButton::clicked, this, [this] { FindInScript(false); });
    connect(FbPrev, &QToolButton::clicked, this, [this] { FindInScript(true); });
    connect(FeFind, &QLineEdit::returnPressed, this, [this] { FindInScript(false); });
    // Editing the search text hides a stale "Not Found" at once.
    connect(FeFind, &QLineEdit::textEdited, FlSearchMsg, &QLabel::hide);

    auto* Bar = new QHBoxLayout(FpActions);
    Bar->setContentsMargins(4, 2, 4, 2);
    Bar->addWidget(FlLoading);
    Bar->addWidget(FPBStart);
    Bar->addStretch(1);
    Bar->addWidget(FlSearchMsg);
    Bar->addWidget(FbSearchOptions);
    Bar->addWidget(FeFind);
    Bar->addWidget(FbNext);
    Bar->addWidget(FbPrev);
    Bar->addWidget(FbSQLAction);
}

void TfStdDataDisplay::BuildResultPanel()
{
    FpResult = new QWidget(this);
    FpResult->setObjectName(QStringLiteral("pResult"));
    FpBase = new QWidget(FpResult);
    FpBase->setObjectName(QStringLiteral("pBase"));
    FlErrCount = new QLabel(QStringLiteral("Zero Errors"), FpBase);
    FlErrCount->setObjectName(QStringLiteral("lErrCount"));
    FbErrFilter = StdDataDisplayButton(FpBase, QStringLiteral("bErrFilter"), QStringLiteral("Only Errors"), QString());
    FbErrFilter->setCheckable(true);
    FeDataFind = new QLineEdit(FpBase);
    FeDataFind->setObjectName(QStringLiteral("eDataFind"));
    FeDataFind->setAccessibleName(QStringLiteral("Find in messages"));
    FeDataFind->setPlaceholderText(QStringLiteral("Find in messages"));
    FeDataFind->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
    FbDataNext = StdDataDisplayButton(FpBase, QStringLiteral("bDataNext"), QStringLiteral("Next"),
        QStringLiteral("Find Next"));
    FbDataPrev = StdDataDisplayButton(FpBase, QStringLiteral("bDataPrev"), QStringLiteral("Previous"),
        QStringLiteral("Find Previous"));
    FbActions = StdDataDisplayButton(FpBase, QStringLiteral("bActions"), QStringLiteral("Actions"), QString());
    FPB = new QProgressBar(FpBase);
    FPB->setObjectName(QStringLiteral("PB"));
    FPB->setRange(0, 0);
    FPB->setMaximumWidth(fontMetrics().averageCharWidth() * 20);
    FPB->setVisible(false);
    // The button's toggled signal is the single path into FilterErrors, including F4 from the
    // event filter.
    connect(FbErrFilter, &QToolButton::toggled, this, [this](bool On) { FilterErrors(On); });
    connect(FbDataNext, &QToolButton::clicked, this, [this] { FindMessage(false); });
    connect(FbDataPrev, &QToolButton::clicked, this, [this] { FindMessage(true); });
    connect(FeDataFind, &QLineEdit::returnPressed, this, [this] { FindMessage(false); });
    auto* Bar = new QHBoxLayout(FpBase);
    Bar->setContentsMargins(4, 2, 4, 2);
    Bar->addWidget(FlErrCount);
    Bar->addWidget(FPB);
    Bar->addStretch(1);
    Bar->addWidget(FbErrFilter);
    Bar->addWidget(FeDataFind);
    Bar->addWidget(FbDataNext);
    Bar->addWidget(FbDataPrev);
    Bar->addWidget(FbActions);

    FMessages = new TScriptMessagesModel(this);
    FvtResults = new TScriptMessagesView(FpResult);
    FvtResults->setObjectName(QStringLiteral("vtResults"));
    FvtResults->setModel(FMessages);
    FvtResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FvtResults->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter catch Return, Enter and F4 pressed in the message list.
    FvtResults->installEventFilter(this);
    connect(FvtResults, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& Index) { GotoMessageLine(Index); });
    // A child of the list so it lies over it; it starts hidden and is only made visible by other
    // code.
    FpEmpty = new QLabel(QStringLiteral("There are no errors"), FvtResults);
    FpEmpty->setObjectName(QStringLiteral("pEmpty"));
    FpEmpty->setAlignment(Qt::AlignCenter);
    FpEmpty->setAutoFillBackground(true);
    FpEmpty->setVisible(false);

    FGrid = new TResultGridModel(this);
    FvtData = new QTableView(FpResult);
    FvtData->setObjectName(QStringLiteral("vtData"));
    FvtData->setModel(FGrid);
    FvtData->setVisible(false);
    FResultSplit = new QSplitter(Qt::Vertical, FpResult);
    FResultSplit->setObjectName(QStringLiteral("ResultSplit"));
    FResultSplit->setChildrenCollapsible(false);
    FResultSplit->addWidget(FvtData);
    FResultSplit->addWidget(FvtResults);

    auto* Panel = new QVBoxLayout(FpResult);
    Panel->setContentsMargins(0, 0, 0, 0);
    Panel->setSpacing(0);
    Panel->addWidget(FpBase);
    Panel->addWidget(FResultSplit, 1);
}

void TfStdDataDisplay::BuildTextActions()
{
    FpopTextActions = new QMenu(this);
    FpopTextActions->setObjectName(QStringLiteral("popTextActions"));
    FmWordWrap = StdDataDisplayOption(FpopTextActions, QStringLiteral("mWordWrap"), QStringLiteral("Word Wrap"));
    FmShowSpecialChars = StdDataDisplayOption(FpopTextActions, QStringLiteral("mShowSpecialChars"),
        QStringLiteral("Show Special Chars"));
    FpopTextActions->addSeparator();
    QAction* Increase = FpopTextActions->addAction(QStringLiteral("Increase Text Size"));
    QAction* Decrease = FpopTextActions->addAction(QStringLiteral("Decrease Text Size"));
    QAction* Reset = FpopTextActions->addAction(QStringLiteral("Reset Text Size"));
    Increase->setObjectName(QStringLiteral("mIncreaseSize"));
    Decrease->setObjectName(QStringLiteral("mDecreaseSize"));
    Reset->setObjectName(QStringLiteral("mResetSize"));
    connect(FmWordWrap, &QAction::triggered, this, [this](bool On) { SetEditorWordWrap(On); });
    connect(FmShowSpecialChars, &QAction::triggered, this, [this](bool On) { SetShowSpecialChars(On); });
    connect(Increase, &QAction::triggered, this, [this] {
        // The check is FFontSize <= 20, so the largest size reachable by Increase is 21.
        if (FFontSize <= StdDataDisplayMaxFontSize - 1)
            SetFontSize(FFontSize + 1);
    });
    connect(Decrease, &QAction::triggered, this, [this] {
        // Stops at 3; a size already below 3 is never lowered further.
        if (FFontSize > StdDataDisplayMinFontSize)
            SetFontSize(FFontSize - 1);
    });
    connect(Reset, &QAction::triggered, this, [this] { SetFontSize(StdDataDisplayDefaultFontSize); });
    FbSQLAction->setMenu(FpopTextActions);
    FbSQLAction->setPopupMode(QToolButton::InstantPopup);
}

void TfStdDataDisplay::BuildDataActions()
{
    FpopDataActions = new QMenu(this);
    FpopDataActions->setObjectName(QStringLiteral("popDataActions"));
    QAction* SelectAll = FpopDataActions->addAction(QStringLiteral("Select All"));
    QAction* CopySelection = FpopDataActions->addAction(QStringLiteral("Copy Selection"));
    CopySelection->setShortcut(QKeySequence::Copy);
    // A widget-context shortcut only fires for a widget that holds the action, hence addAction on
    // FvtResults: Ctrl+C copies while focus is in the list.
    CopySelection->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FvtResults->addAction(CopySelection);
    QAction* SaveHtml = FpopDataActions->addAction(QStringLiteral("Save As HTML"));
    QAction* SaveText = FpopDataActions->addAction(QStringLiteral("Save as Text"));
    connect(SelectAll, &QAction::triggered, FvtResults, &QAbstractItemView::selectAll);
    connect(CopySelection, &QAction::triggered, this, [this] { CopySelectedMessages(); });
    connect(SaveHtml, &QAction::triggered, this, [this] { SaveMessagesAs(ssHTML); });
    connect(SaveText, &QAction::triggered, this, [this] { SaveMessagesAs(ssText); });
    FbActions->setMenu(FpopDataActions);
    FbActions->setPopupMode(QToolButton::InstantPopup);
    // The request reports a position in viewport coordinates, so it is mapped from the viewport,
    // not from the view.
    connect(FvtResults, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& At) { FpopDataActions->popup(FvtResults->viewport()->mapToGlobal(At)); });
}

void TfStdDataDisplay::PrepareEditor()
{
    const TSystemSettings* Settings = GlobalSystemSettings();
    FDataSQL->setAutoIndent(true);
    // Without global settings, tabs are off. Tab width falls back to 8 then, and also when
    // TabStops is 0 or less.
    FDataSQL->setIndentationsUseTabs(Settings && Settings->SQLDisplayTabs);
    FDataSQL->setTabWidth(Settings && Settings->TabStops > 0 ? Settings->TabStops : 8);
    FDataSQL->SetEditorFont(FEditorFont);
}

// A null schema leaves everything as it was. Settings are restored before PrepareEditor, which
// applies FEditorFont again with the restored size.
void TfStdDataDisplay::Load(TSchema* ASchema, const QString& SQL)
{
    if (!ASchema)
        return;
    FScriptFromFile = false;
    FSchema = ASchema;
    FDataSQL->SetVirtualMode(false);
    FDataSQL->setText(SQL);
    FDataSQL->setReadOnly(false);
    FCreateDBMode = false;
    FRunning = false;
    RestoreDisplaySettings();
    PrepareEditor();
    ShowOnlySQL();
}

// Unlike Load, this path does not restore the item's display settings; it keeps whatever the
// display already had.
void TfStdDataDisplay::LoadFromFile(TSchema* ASchema, const QString& Filename)
{
    if (!ASchema)
        return;
    if (Filename.isEmpty()) {
        ShowNote(this, QStringLiteral("The filename was lost during the process. Perhaps the file could not be created"),
            QImage(), StdDataDisplayNoteMs);
        return;
    }
    FScriptFromFile = true;
    FSchema = ASchema;
    FDataSQL->SetVirtualMode(true);
    FScriptFilename = Filename;
    FCreateDBMode = false;
    FRunning = false;
    PrepareEditor();
    FPagesLoaded = false;
    // UniqueConnection keeps repeated loads of the same editor from connecting the count signal
    // twice.
    connect(FDataSQL->VirtualLines(), &TVirtualStringList::RowsCalcComplete, this, &TfStdDataDisplay::LoadingPagesDone,
        Qt::UniqueConnection);
    // Started before reading, so only a count still running after two seconds shows the indicator.
    FtimerLoad->start();
    try {
        FDataSQL->VirtualLoadFromFile(Filename);
    } catch (const ESqlqrxError& E) {
        // Only ESqlqrxError is caught. Then the indicator timer stops, a note is shown, and the
        // code still falls through to the counting check and ShowOnlySQL.
        FtimerLoad->stop();
        ShowNote(this, QStringLiteral("Cannot load script file\r\n%1").arg(E.Message()), QImage(), StdDataDisplayNoteMs);
    }
    // A file small enough to count at once is done before the timer fires.
    if (!FDataSQL->VirtualLines()->Counting())
        LoadingPagesDone();
    ShowOnlySQL();
}

void TfStdDataDisplay::SetLoading(bool IsOn)
{
    FtimerLoad->stop();
    FlLoading->setVisible(IsOn);
    FPBStart->setVisible(IsOn);
}

void TfStdDataDisplay::LoadingPagesDone()
{
    // Count signals after the app begins closing or the display begins destruction are ignored.
    if (AppClosing || FDestroying)
        return;
    SetLoading(false);
    // Wrap is reapplied only on the first completion after FPagesLoaded was cleared, not on
    // repeated signals.
    const bool WasLoaded = FPagesLoaded;
    FPagesLoaded = true;
    // The wrap layer was built over the first page only.
    if (!WasLoaded && FmWordWrap->isChecked() && FDataSQL->VirtualMode())
        FDataSQL->SetWordWrap(true);
}

void TfStdDataDisplay::ShowOnlySQL()
{
    FpResult->setVisible(false);
    // Handle 1 is the one between editor and result panel; QSplitter never shows handle 0.
    FSplit->handle(1)->setVisible(false);
}

void TfStdDataDisplay::ShowSQLAndMore(int Style)
{
    FpResult->setVisible(true);
    FSplit->handle(1)->setVisible(true);
    // Splits the height evenly, so 600 px gives 300 and 300. qMax keeps each part at least 1 when
    // the splitter is not laid out yet.
    const int Half = qMax(1, FSplit->height() / 2);
    FSplit->setSizes({Half, Half});
    if (Style == 1) {
        FvtResults->setVisible(true);
        // The grid shows only with active rows, a loaded header and at least one column. Other
        // styles leave both lists as they were.
        FvtData->setVisible(FActiveDataRows && FActiveDataRows->LoadedHeader() && FGrid->columnCount() > 0);
    }
}

void TfStdDataDisplay::ShowHeaderGrid()
{
    FGrid->ShowNewRows();
    FvtData->setVisible(true);
}

void TfStdDataDisplay::RestoreDisplaySettings()
{
    if (!FCurPMItem)
        return;
    // Each setter also updates its menu check, so the menus match the stored item.
    SetFontSize(FCurPMItem->GetScriptFontSize());
    SetShowSpecialChars(FCurPMItem->GetScriptDisplayFlag(StdDataDisplaySpecialCharsFlag));
    const QList<QAction*> Options{FmCaseSensitive, FmWholeWords, FmWrapSearch, FmAllowRegEx};
    for (int Index = 0; Index < Options.size(); ++Index)
        Options[Index]->setChecked(FCurPMItem->GetScriptDisplayFlag(StdDataDisplayFirstSearchFlag + Index));
    SetEditorWordWrap(FCurPMItem->GetScriptDisplayFlag(StdDataDisplayWordWrapFlag));
    UpdateSearchOptionsImage();
}

void TfStdDataDisplay::StoreDisplaySettings()
{
    if (!FCurPMItem)
        return;
    FCurPMItem->SetScriptFontSize(FFontSize);
    FCurPMItem->SetScriptDisplayFlag(StdDataDisplaySpecialCharsFlag, FmShowSpecialChars->isChecked());
    const QList<QAction*> Options{FmCaseSensitive, FmWholeWords, FmWrapSearch, FmAllowRegEx};
    for (int Index = 0; Index < Options.size(); ++Index)
        FCurPMItem->SetScriptDisplayFlag(StdDataDisplayFirstSearchFlag + Index, Options[Index]->isChecked());
    FCurPMItem->SetScriptDisplayFlag(StdDataDisplayWordWrapFlag, FmWordWrap->isChecked());
}

void TfStdDataDisplay::SetFontSize(int Value)
{
    // Changes the stored font's size and pushes it to the editor; PrepareEditor applies the same
    // FEditorFont on every load.
    FFontSize = Value;
    FEditorFont.setPointSize(Value);
    FDataSQL->SetEditorFont(FEditorFont);
}

void TfStdDataDisplay::SetShowSpecialChars(bool Value)
{
    FmShowSpecialChars->setChecked(Value);
    // One switch drives both whitespace marks and line-end marks.
    FDataSQL->setWhitespaceVisibility(Value ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
    FDataSQL->setEolVisibility(Value);
}

void TfStdDataDisplay::SetEditorWordWrap(bool Value)
{
    FmWordWrap->setChecked(Value);
    // In paged mode a wrap change makes the store page again. FPagesLoaded is cleared and the
    // indicator timer is restarted, so LoadingPagesDone runs once more.
    if (FDataSQL->VirtualMode()) {
        // The store pages again for the wrapped layout.
        FPagesLoaded = false;
        FtimerLoad->start();
    }
    FDataSQL->SetWordWrap(Value);
    // When counting finished during SetWordWrap, no signal is awaited and the pages are marked
    // done here.
    if (FDataSQL->VirtualMode() && !FDataSQL->VirtualLines()->Counting())
        LoadingPagesDone();
}

void TfStdDataDisplay::UpdateSearchOptionsImage()
{
    const bool Any = FmCaseSensitive->isChecked() || FmWholeWords->isChecked() || FmWrapSearch->isChecked()
        || FmAllowRegEx->isChecked();
    // Bold tells that an option narrows the search.
    QFont Font = FbSearchOptions->font();
    Font.setBold(Any);
    FbSearchOptions->setFont(Font);
}

void TfStdDataDisplay::FindInScript(bool Backwards)
{
    const QString Text = FeFind->text();
    if (Text.isEmpty())
        return;
    bool Found = false;
    // Paged mode searches through VirtualSearchReplace with an empty replacement; a count above
    // zero means found.
    if (FDataSQL->VirtualMode()) {
        TSynSearchOptions Options;
        if (Backwards)
            Options |= ssoBackwards;
        if (FmCaseSensitive->isChecked())
            Options |= ssoMatchCase;
        if (FmWholeWords->isChecked())
            Options |= ssoWholeWord;
        FDataSQL->SetRegExSearch(FmAllowRegEx->isChecked());
        Found = FDataSQL->VirtualSearchReplace(Text, QString(), Options) > 0;
    } else {
        int Line = 0;
        int Index = 0;
        FDataSQL->getCursorPosition(&Line, &Index);
        // Backwards with a selection starts from the selection's start, so the current match is
        // not found again.
        if (Backwards && FDataSQL->hasSelectedText()) {
            int LineTo = 0;
            int IndexTo = 0;
            FDataSQL->getSelection(&Line, &Index, &LineTo, &IndexTo);
        }
        // Both modes read a regular expression in ECMAScript syntax.
        const bool RegEx = FmAllowRegEx->isChecked();
        Found = FDataSQL->findFirst(Text, RegEx, FmCaseSensitive->isChecked(), FmWholeWords->isChecked(),
            FmWrapSearch->isChecked(), !Backwards, Line, Index, true, false, RegEx);
    }
    // "Not Found" hides itself after five seconds, or earlier once the search text is edited.
    FlSearchMsg->setVisible(!Found);
    if (!Found)
        QTimer::singleShot(StdDataDisplayNotFoundMs, FlSearchMsg, &QLabel::hide);
}

void TfStdDataDisplay::CopyScript()
{
    // The plain text of the selection, or of the whole script when nothing
    // is selected.
    if (FDataSQL->VirtualMode()) {
        // Paged text is copied by the virtual view's own clipboard code.
        FDataSQL->VirtualView()->CopyToClipboard();
        return;
    }
    QApplication::clipboard()->setText(FDataSQL->hasSelectedText() ? FDataSQL->selectedText() : FDataSQL->text());
}

bool TfStdDataDisplay::event(QEvent* Event)
{
    const auto Type = static_cast<quint32>(Event->type());
    // Focus moves to the editor only when the app is not closing and the editor is enabled and
    // visible. The message is consumed either way.
    if (Type == WM_TAB_SELECTED) {
        if (!AppClosing && !AppCloseRequested && FDataSQL->isEnabled() && FDataSQL->isVisible())
            FDataSQL->setFocus();
        return true;
    }
    if (Type == WM_COPY_SCRIPT) {
        CopyScript();
        return true;
    }
    return QWidget::event(Event);
}

void TfStdDataDisplay::closeEvent(QCloseEvent* Event)
{
    // Settings are stored before any stop, so closing during a run still keeps them.
    StoreDisplaySettings();
    // A stop is sent only for rows whose load has started.
    if (FActiveDataRows && FActiveDataRows->LoadStarted())
        SetStop(true);
    Event->accept();
}

bool TfStdDataDisplay::eventFilter(QObject* Watched, QEvent* Event)
{
    // Return or Enter jumps to the line of the current message. F4 toggles the error filter only
    // while the display is visible.
    if (Watched == FvtResults && Event->type() == QEvent::KeyPress) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
            GotoMessageLine(FvtResults->currentIndex());
            return true;
        }
        if (Key->key() == Qt::Key_F4 && isVisible()) {
            FbErrFilter->toggle();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
