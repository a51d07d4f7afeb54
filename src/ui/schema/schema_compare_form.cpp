/*
 * Builds the schema compare window and routes its custom window messages. The window has a toolbar
 * with script, refresh and filter buttons, difference counters and a find box. Below it, an info
 * bar names source and target, above a vertical splitter with the results tree and the details
 * panel. BuildControls makes PM, gpInfo and vtResults before the selection, filter and layout
 * builders attach to them. Blocked() gates most work while a load is pending, the window is being
 * destroyed or the application is closing. Closing passes TabCloseQuery, then CloseTab, which
 * tears down once; the destructor calls CloseTab too.
 */
#include "ui/schema/schema_compare_form.h"

#include "model/schema.h"
#include "project/connection.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "script/script_manager.h"
#include "ui/data/base_print.h"
#include "ui/data/server_print.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/controls/msg_dialog.h"
#include "ui/schema/compare_item.h"
#include "ui/schema/compare_results_delegate.h"
#include "ui/schema/compare_results_model.h"
#include "ui/schema/compare_script_questions.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyleOptionHeader>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>
#include <iterator>

namespace {

QToolButton* SchemaCompareButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// Plain text keeps connection and project names from being read as rich text.
QLabel* SchemaCompareLabel(QWidget* Parent, const char* Name, const QString& Caption = {})
{
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(QString::fromLatin1(Name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The hint of a side's icon: the kind of its connection ("MySQL Source");
// empty for a kind without a name.
QString SchemaCompareSideHint(TConnectType Type, bool SourceSide)
{
    // The names follow the enum's order, so a negative value or one past the array's end gives an
    // empty hint.
    static const char* const kinds[] = {"SQL Server", "Oracle", "MySQL", "Snapshot", "Backup", "Folder"};
    const int index = static_cast<int>(Type);
    if (index < 0 || index >= static_cast<int>(std::size(kinds))) {
        return {};
    }
    return QString::fromLatin1(kinds[index]) + (SourceSide ? QStringLiteral(" Source") : QStringLiteral(" Target"));
}

// The grid's header: a click sorts only with Ctrl held, which the window
// decides; the header never sorts by itself.
class TSchemaCompareHeader : public QHeaderView {
public:
    // Clicks and the sort indicator are on, but sorting is left to HeaderClicked. Even the first
    // column can be moved.
    explicit TSchemaCompareHeader(QWidget* Parent)
        : QHeaderView(Qt::Horizontal, Parent)
    {
        setSectionsClickable(true);
        setSortIndicatorShown(true);
        setStretchLastSection(false);
        // The user drags the columns into the order the layout keeps.
        setSectionsMovable(true);
        setFirstSectionMovable(true);
    }

    // The alignment of each column's caption, as its cells have it.
    std::function<Qt::Alignment(int)> SectionAlignment;

protected:
    // When SectionAlignment is unset, the style's default caption alignment stays; otherwise
    // captions are always vertically centred.
    void initStyleOptionForIndex(QStyleOptionHeader* Option, int LogicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(Option, LogicalIndex);
        if (SectionAlignment) {
            Option->textAlignment = SectionAlignment(LogicalIndex) | Qt::AlignVCenter;
        }
    }
};

} // namespace

TfSchemaCompare::TfSchemaCompare(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fSchemaCompare"));
    setWindowTitle(QStringLiteral("Schema Compare"));
    MakePrint = [](TLoadType Family) { return CreateServerPrint(Family); };
    // FocusTimer repeats every 35 ms and calls FocusTick until stopped.
    FocusTimer.setInterval(35);
    FocusTimer.setSingleShot(false);
    connect(&FocusTimer, &QTimer::timeout, this, &TfSchemaCompare::FocusTick);
    // BuildControls must come first, since later builders place controls relative to widgets it
    // creates.
    BuildControls();
    BuildCommandControls();
    BuildCompareItemControls();
    ArrangeToolBar();
    ArrangeInfoBar();
}

TfSchemaCompare::~TfSchemaCompare()
{
    // FDestroying is set first so Blocked() and EndVisibleFilterPass skip widget work during
    // teardown. CloseTab does nothing if the tab already closed.
    FDestroying = true;
    delete FGroupRowFilter;
    // The model reads the rows in place: it lets go of them before they go.
    CloseTab();
}

void TfSchemaCompare::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolBar());
    layout->addWidget(BuildInfoBar());

    pResults = new QWidget(this);
    pResults->setObjectName(QStringLiteral("pResults"));
    auto* resultsLayout = new QVBoxLayout(pResults);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    // The caption shows until results replace it.
    pResultsCaption = SchemaCompareLabel(pResults, "pResultsCaption", QStringLiteral("Waiting for results..."));
    pResultsCaption->setAlignment(Qt::AlignCenter);
    resultsLayout->addWidget(pResultsCaption);
    vtResults = new QTreeView(pResults);
    vtResults->setObjectName(QStringLiteral("vtResults"));
    auto* header = new TSchemaCompareHeader(vtResults);
    // Header captions take the same alignment as the column's cells, through ColumnAlignment.
    header->SectionAlignment = [this](int Column) { return ColumnAlignment(Column); };
    vtResults->setHeader(header);
    vtResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtResults->setUniformRowHeights(false);
    vtResults->setAllColumnsShowFocus(true);
    vtResults->setMouseTracking(true);
    FModel = new TCompareResultsModel(this);
    FDelegate = new TCompareResultsDelegate(this);
    vtResults->setModel(FModel);
    vtResults->setItemDelegate(FDelegate);
    vtResults->setAccessibleName(QStringLiteral("Compare results"));
    resultsLayout->addWidget(vtResults, 1);
    connect(vtResults->header(), &QHeaderView::sectionClicked, this,
            [this](int Column) { HeaderClicked(Column, QGuiApplication::keyboardModifiers()); });
    connect(vtResults->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { FocusChanged(); });
    // A wide grid remembers the width the user gives the Type column.
    connect(vtResults->header(), &QHeaderView::sectionResized, this, [this](int Column, int, int NewSize) {
        // Resizes made while the grid is narrow are not remembered.
        if (Column == ccType && vtResults->viewport()->width() > TCompareResultsDelegate::TypeTextMinWidth) {
            FSessionColZeroSize = NewSize;
        }
    });

    // DisplayCompare later clears this label's text and gives it a layout to host the compare
    // display.
    pDetails = SchemaCompareLabel(this, "pDetails", QStringLiteral("Nothing Selected"));
    pDetails->setAlignment(Qt::AlignCenter);
    MainSplit = new QSplitter(Qt::Vertical, this);
    MainSplit->setObjectName(QStringLiteral("MainSplit"));
    MainSplit->addWidget(pResults);
    MainSplit->addWidget(pDetails);
    // The results get three parts of the height for each part the details get.
    MainSplit->setStretchFactor(0, 3);
    MainSplit->setStretchFactor(1, 1);
    layout->addWidget(MainSplit, 1);
    // These builders insert into PM's and gpInfo's layouts, so they run after BuildToolBar and
    // BuildInfoBar.
    BuildSelectionControls();
    BuildFilterControls();
    BuildLayoutControls();
}

QWidget* TfSchemaCompare::BuildToolBar()
{
    PM = new QWidget(this);
    PM->setObjectName(QStringLiteral("PM"));
    auto* bar = new QHBoxLayout(PM);
    bar->setContentsMargins(4, 2, 4, 2);
    bSync = SchemaCompareButton(PM, "bSync", QStringLiteral("Script"),
                                QStringLiteral("Generate and show deployment script for the target database."));
    bSingleScript = SchemaCompareButton(PM, "bSingleScript", QStringLiteral("Single"), {});
    bRefresh = SchemaCompareButton(PM, "bRefresh", QStringLiteral("Refresh"),
                                   QStringLiteral("Refresh the comparison by reloading the schema and comparing"));
    bDisplayOptions = SchemaCompareButton(PM, "bDisplayOptions", QStringLiteral("Display"),
                                          QStringLiteral("Display Options"));
    bFilter = SchemaCompareButton(PM, "bFilter", QStringLiteral("Filters"), QStringLiteral("Filter (F4)"));
    bApplyFilter = SchemaCompareButton(PM, "bApplyFilter", QStringLiteral("Cancel"),
                                       QStringLiteral("Cancel running filter. Filters already applied remain."));
    bAlerts = SchemaCompareButton(PM, "bAlerts", QStringLiteral("Alerts"),
                                  QStringLiteral("Display alerts relating to the load or schema compare"));
    bLog = SchemaCompareButton(PM, "bLog", QStringLiteral("Log"), QStringLiteral("Save Compare Log File"));
    bIgnoreDep = SchemaCompareButton(PM, "bIgnoreDep", QStringLiteral("Depend ON"), QStringLiteral("Dependencies"));
    bIgnoreDep->setCheckable(true);
    bRegEx = SchemaCompareButton(PM, "bRegEx", QStringLiteral(".*"), QStringLiteral("RegEx"));
    bRegEx->setCheckable(true);
    iSum = SchemaCompareButton(PM, "iSum", CompareCounterCaption(0),
                               QStringLiteral("Number of objects that are equal\r\nClick to filter and hide this "
                                              "difference type.\r\nThese objects do not change."));
    iAdded = SchemaCompareButton(PM, "iAdded", CompareCounterCaption(0),
                                 QStringLiteral("Number of objects not in the target\r\nClick to filter and hide this "
                                                "difference type.\r\nNot In Target objects will be added to the "
                                                "target when scripting source to target."));
    iDiff = SchemaCompareButton(PM, "iDiff", CompareCounterCaption(0),
                                QStringLiteral("Number of different objects\r\nClick to filter and hide this difference "
                                               "type.\r\nDifferent objects will be altered or drop and created\r\nin "
                                               "the target when scripting source to target."));
    iDelete = SchemaCompareButton(PM, "iDelete", CompareCounterCaption(0),
                                  QStringLiteral("Number of objects not in the source\r\nClick to filter and hide this "
                                                 "difference type.\r\nNot In Source objects will be dropped from the "
                                                 "target when scripting source to target."));
    // Each counter shows the state image of the rows it counts.
    const std::pair<QToolButton*, TObjectStatus> counters[] = {
        {iSum, osSame}, {iAdded, osDeleted}, {iDiff, osModified}, {iDelete, osAdded}};
    for (const auto& [counter, status] : counters) {
        // The image index is the status's integer value in the small list.
        counter->setIcon(QIcon(QPixmap::fromImage(ImgMgr().plSmall()->Image(static_cast<int>(status)))));
        counter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    eFind = new QLineEdit(PM);
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->setToolTip(QStringLiteral("Find/Filter (Ctrl + F)"));
    eFind->setAccessibleName(QStringLiteral("Find"));
    // Command buttons sit left, and the counters, RegEx and find box sit right of the stretch.
    // BuildFilterControls later inserts relative to eFind and bApplyFilter.
    for (QWidget* control : std::initializer_list<QWidget*>{bSync, bSingleScript, bRefresh, bDisplayOptions, bFilter,
                                                            bApplyFilter, bAlerts, bLog, bIgnoreDep}) {
        bar->addWidget(control);
    }
    bar->addStretch(1);
    for (QWidget* control : std::initializer_list<QWidget*>{iSum, iAdded, iDiff, iDelete, bRegEx, eFind}) {
        bar->addWidget(control);
    }
    return PM;
}

QWidget* TfSchemaCompare::BuildInfoBar()
{
    gpInfo = new QWidget(this);
    gpInfo->setObjectName(QStringLiteral("gpInfo"));
    auto* bar = new QHBoxLayout(gpInfo);
    bar->setContentsMargins(4, 2, 4, 2);
    iSource = SchemaCompareLabel(gpInfo, "iSource", QStringLiteral("\u25A0"));
    iTarget = SchemaCompareLabel(gpInfo, "iTarget", QStringLiteral("\u25A0"));
    lSource = SchemaCompareLabel(gpInfo, "lSource");
    lTarget = SchemaCompareLabel(gpInfo, "lTarget");
    lProject = SchemaCompareLabel(gpInfo, "lProject");
    lSelected = SchemaCompareLabel(gpInfo, "lSelected");
    auto* direction = SchemaCompareLabel(gpInfo, "lDirection", QStringLiteral("\u2192"));
    bExpandContract = SchemaCompareButton(gpInfo, "bExpandContract", QStringLiteral("+/-"),
                                          QStringLiteral("Expand/Contract all groups"));
    connect(bExpandContract, &QToolButton::clicked, this, [this] {
        if (Blocked() || !CompareLayout) {
            return;
        }
        // ExpandContract gets 1 while ExpandAll is set. The flag then flips, so each click does
        // the opposite of the last.
        ExpandContract(CompareLayout->ExpandAll ? 1 : 0);
        CompareLayout->ExpandAll = !CompareLayout->ExpandAll;
    });
    bar->addWidget(bExpandContract);
    bar->addWidget(iSource);
    bar->addWidget(lSource);
    bar->addWidget(direction);
    bar->addWidget(iTarget);
    bar->addWidget(lTarget);
    bar->addStretch(1);
    bar->addWidget(lSelected);
    bar->addWidget(lProject);
    return gpInfo;
}

void TfSchemaCompare::ConfigPageSize()
{
    const int dpi = logicalDpiY();
    // 120 dpi gives 9 points, less than 120 gives 11 (so 96 dpi gives 11), and more gives 8.
    const int points = dpi == 120 ? 9 : (dpi < 120 ? 11 : 8);
    for (QLabel* label : {lSource, lTarget, lProject, lSelected}) {
        QFont font = label->font();
        font.setPointSize(points);
        label->setFont(font);
    }
}

bool TfSchemaCompare::Blocked() const
{
    return FPending || FDestroying || AppClosing.load();
}

void TfSchemaCompare::SetTabCaption()
{
    // Without a project, caption and hint keep these defaults.
    FTabCaption = QStringLiteral("SC");
    FTabHint = QStringLiteral("Comparing two schema");
    if (!Project) {
        return;
    }
    const TBaseConnection* source = Project->SourceConnection();
    const TBaseConnection* target = Project->TargetConnection();
    const TSystemSettings* settings = GlobalSystemSettings();
    // The project setting names the tab by project. Otherwise it needs both connections, or the
    // caption stays "SC".
    if (settings && settings->TabDisplay == tnsProject) {
        FTabCaption = QStringLiteral("%1: %2").arg(QStringLiteral("SC"), Project->ProjectName());
    } else if (source && target) {
        FTabCaption = QStringLiteral("%1: %2 - %3")
                          .arg(QStringLiteral("SC"), source->ShortDisplayName(), target->ShortDisplayName());
    }
    if (source && target) {
        FTabHint = QStringLiteral("Schema Compare: %1 - %2").arg(source->DisplayName(), target->DisplayName());
    }
}

void TfSchemaCompare::SetStatus(int Modified, int Same, int NotInTarget, int NotInSource)
{
    iSum->setText(CompareCounterCaption(Same));
    iAdded->setText(CompareCounterCaption(NotInTarget));
    iDiff->setText(CompareCounterCaption(Modified));
    iDelete->setText(CompareCounterCaption(NotInSource));
    for (QToolButton* counter : {iSum, iAdded, iDiff, iDelete, bRegEx}) {
        counter->adjustSize();
        counter->show();
    }
    // Equal objects do not count, so 0 modified, 5 same and nothing missing gives false.
    SetDirectionState(Modified + NotInTarget + NotInSource > 0);
    SetStatusLayoutSizes();
}

QString TfSchemaCompare::SideLabel(bool SourceSide) const
{
    // CurPMItem must be set; SetInfoLayout checks it before calling.
    const QString itemText = SourceSide ? CurPMItem->Source : CurPMItem->Target;
    return itemText;
}

void TfSchemaCompare::SetInfoLayout()
{
    if (FDestroying || FPending || AppClosing.load() || !CompareFilter || !CurPMItem) {
        return;
    }
    lSource->setText(SideLabel(true));
    lTarget->setText(SideLabel(false));
    const TSchema* sourceSchema = Project ? Project->SourceSchema() : nullptr;
    const TSchema* targetSchema = Project ? Project->TargetSchema() : nullptr;
    lSource->setToolTip(sourceSchema ? QStringLiteral("Actual Version: %1").arg(sourceSchema->ServerVersion) : QString());
    lTarget->setToolTip(targetSchema ? QStringLiteral("Actual Version: %1").arg(targetSchema->ServerVersion) : QString());
    iSource->setToolTip(SchemaCompareSideHint(CurPMItem->SourceType, true));
    iTarget->setToolTip(SchemaCompareSideHint(CurPMItem->TargetType, false));
    FProjectCaption = QStringLiteral("Schema Compare: %1").arg(CurPMItem->ProjectName);
    lProject->setText(FProjectCaption);
    SetInfoLayoutSizes();
}

bool TfSchemaCompare::event(QEvent* Event)
{
    // The filter message is handled before the range check below.
    if (Event->type() == QEvent::Type(WM_APPLY_COMPARE_FILTER)) {
        RunVisibleFilterPass();
        return true;
    }
    if (Event->type() == QEvent::Resize) {
        // A resize still falls through to the base handler after FormResize.
        FormResize();
    }
    // Only types from WM_FIRST_MESSAGE up to but not including WM_DIMMER_CLOSE are read as window
    // messages.
    if (Event->type() < QEvent::Type(WM_FIRST_MESSAGE) || Event->type() >= QEvent::Type(WM_DIMMER_CLOSE)) {
        return QWidget::event(Event);
    }
    const auto* message = dynamic_cast<TWindowMessageEvent*>(Event);
    if (!message) {
        return QWidget::event(Event);
    }
    switch (message->Message.Msg) {
    case WM_PROJECT_STATUS: ProjectStatus(static_cast<int>(message->Message.LParam)); return true;
    case WM_PROJECT_SAVED:
    case WM_EDIT_FORM_CHANGED:
        if (!FPending) {
            SetTabCaption();
        }
        return true;
    case WM_FOCUS_OBJECT_TYPE:
        // LParam carries a pointer to the kind's text; a null pointer is ignored.
        if (const auto* kind = reinterpret_cast<const QString*>(message->Message.LParam)) {
            FocusObjectType(*kind);
        }
        return true;
    case WM_TAB_SELECTED:
        if (isVisible() && !FDestroying && !FPending && FModel->rowCount() > 0) {
            MakeFirstFocusNode(false);
        }
        return true;
    // A message the command handler does not take goes to the base handler.
    default: return HandleCommandMessage(Event, message->Message) || QWidget::event(Event);
    }
}

void TfSchemaCompare::ProjectStatus(int ItemID)
{
    // Only the running load of this window's own item updates the dimmer, and only while it is
    // pending. An empty update message shows the default wait text.
    if (!FPending || !CurPMItem || CurPMItem->ID != ItemID || !CurPMItem->Running || !FDimForm) {
        return;
    }
    FDimForm->UpdateWaitMsg(CurPMItem->UpdateMsg.isEmpty() ? QStringLiteral("Waiting for results..")
                                                           : CurPMItem->UpdateMsg);
}

bool TfSchemaCompare::TabCloseQuery()
{
    if (!CurPMItem) {
        return true;
    }
    // Only a running script asks for confirmation; a refusal keeps the tab open.
    if ((CurPMItem->Scripting || CurPMItem->DataScripting) &&
        !ConfirmCloseWhileScriptRuns(this, PM, CurPMItem->ID, !FDestroying)) {
        return false;
    }
    CurPMItem->RunStyle = rsNormal;
    return true;
}

void TfSchemaCompare::closeEvent(QCloseEvent* Event)
{
    if (!TabCloseQuery()) {
        Event->ignore();
        return;
    }
    CloseTab();
    QWidget::closeEvent(Event);
}

void TfSchemaCompare::CloseTab()
{
    // Runs once: the first call sets FClosed, and later calls from closeEvent or the destructor
    // return here.
    if (FClosed) {
        return;
    }
    FClosed = true;
    // The timer stops first so FocusTick cannot run on a half-torn-down window. The layout is
    // saved while the compare item still exists.
    FocusTimer.stop();
    SaveLayout(true);
    DropCompareItem();
    ReleaseDisplay();
    // The display and model let go of the rows before the script managers and rows are freed.
    FModel->SetRows(nullptr);
    SMSource.reset();
    SMTarget.reset();
    FRows.Clear();
    const TSystemSettings* settings = GlobalSystemSettings();
    // The switch state is reset unless the settings ask to keep it.
    if (CurPMItem && !(settings && settings->KeepSwitchState)) {
        CurPMItem->SetSwitchActive(false);
        CurPMItem->DidSwitch = false;
    }
    if (FDimForm) {
        FDimForm->CloseDimmer();
    }
}
