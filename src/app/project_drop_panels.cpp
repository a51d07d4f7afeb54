/*
 * Builds and drives the project manager's three drop-down panels: type filters, sort order and run
 * history. Each panel is a TZarvoDropPanel shown inside its own TDropDownPanel popup. Toggle opens
 * or closes a panel, refreshing and focusing the history first. The history panel shows a
 * THistoryList through TProjectHistoryModel and lets the user run, clear, load or save it, with
 * Enter and Delete taken by an event filter. Sort clicks and history runs are passed back to the
 * owning TfProjectManager.
 */
#include "app/project_drop_panels.h"

#include "app/project_history_model.h"
#include "app/project_manager_form.h"
#include "project/history_list.h"
#include "project/project_list.h"
#include "project/system_settings.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/gradient_header.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fixed width in pixels of the history view's type icon column.
constexpr int ProjectDropTypeColumnWidth = 36;
// Initial width in pixels of the history panel.
constexpr int ProjectDropHistoryWidth = 460;

// Makes a checkable, text-only toggle that stretches across its layout cell so the toggles in a
// column line up.
QToolButton* MakeProjectDropToggle(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// Makes a bold label, used as a heading above toggles in the filter grid.
QLabel* MakeProjectDropHeading(QWidget* Parent, const QString& Text)
{
    auto* label = new QLabel(Text, Parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QPushButton* MakeProjectDropButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setToolTip(Hint);
    return button;
}

} // namespace

TProjectHistoryView::TProjectHistoryView(QWidget* Parent) : QTreeView(Parent) {}

// Draws a gray "No History" placeholder after normal painting, when there is no model or it has no
// rows.
void TProjectHistoryView::paintEvent(QPaintEvent* Event)
{
    QTreeView::paintEvent(Event);
    if (model() && model()->rowCount() > 0) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(Qt::gray);
    const QString text = QStringLiteral("No History");
    const QFontMetrics metrics(painter.font());
    const QRect area = viewport()->rect();
    // The placeholder is centered horizontally, a third of the way down: a 400-pixel-wide viewport
    // and an 80-pixel text put it at x 160.
    painter.drawText(area.width() / 2 - metrics.horizontalAdvance(text) / 2, area.height() / 3, text);
}

// The three popups are parented to the owner, and the panels are built at once so they exist
// before any Toggle.
TfProjectDropPanels::TfProjectDropPanels(TfProjectManager* Owner)
    : QObject(Owner),
      FOwner(Owner),
      FFilterPopup(new TDropDownPanel(Owner)),
      FSortPopup(new TDropDownPanel(Owner)),
      FHistoryPopup(new TDropDownPanel(Owner))
{
    BuildFilterPanel();
    BuildSortPanel();
    BuildHistoryPanel();
}

TfProjectDropPanels::~TfProjectDropPanels() = default;

void TfProjectDropPanels::BuildFilterPanel()
{
    // Each panel is built hidden; its popup shows it through ShowPop.
    dpFilter = new TZarvoDropPanel(FOwner);
    dpFilter->setObjectName(QStringLiteral("dpFilter"));
    dpFilter->setAccessibleName(QStringLiteral("Project Filter"));
    dpFilter->hide();
    auto* grid = new QGridLayout(dpFilter);
    bHideCompare = MakeProjectDropToggle(dpFilter, "bHideCompare", QStringLiteral("Schema Compare"),
                                         QStringLiteral("Hide Schema Compare projects"));
    bHideSchemaView = MakeProjectDropToggle(dpFilter, "bHideSchemaView", QStringLiteral("Schema View"),
                                            QStringLiteral("Hide Schema view projects"));
    bHideData = MakeProjectDropToggle(dpFilter, "bHideData", QStringLiteral("Data Compare"),
                                      QStringLiteral("Hide data compare projects"));
    bHideGroups = MakeProjectDropToggle(dpFilter, "bHideGroups", QStringLiteral("Project Groups ON"),
                                        QStringLiteral("Click to display projects ignoring project grouping"));
    bShowChecked = MakeProjectDropToggle(dpFilter, "bShowChecked", QStringLiteral("All Checked Projects"),
                                         QStringLiteral("Display only checked projects"));
    // Column 0 holds the three type toggles under their heading; column 1 stacks two headings,
    // each over one toggle.
    grid->addWidget(MakeProjectDropHeading(dpFilter, QStringLiteral("Hide Project Types")), 0, 0);
    grid->addWidget(bHideCompare, 1, 0);
    grid->addWidget(bHideSchemaView, 2, 0);
    grid->addWidget(bHideData, 3, 0);
    grid->addWidget(MakeProjectDropHeading(dpFilter, QStringLiteral("Hide Groups")), 0, 1);
    grid->addWidget(bHideGroups, 1, 1);
    grid->addWidget(MakeProjectDropHeading(dpFilter, QStringLiteral("Reveal")), 2, 1);
    grid->addWidget(bShowChecked, 3, 1);
    dpFilter->adjustSize();
}

void TfProjectDropPanels::BuildSortPanel()
{
    pSort = new TZarvoDropPanel(FOwner);
    pSort->setObjectName(QStringLiteral("pSort"));
    pSort->setAccessibleName(QStringLiteral("Project Sort"));
    pSort->hide();
    auto* column = new QVBoxLayout(pSort);
    FSortButtons = new QButtonGroup(pSort);
    // Exclusive, so checking one sort order unchecks the others.
    FSortButtons->setExclusive(true);
    bByRunDateAsc = MakeProjectDropToggle(pSort, "bByRunDateAsc", QStringLiteral("By Run Date Oldest First"), QString());
    bByProjNameAsc = MakeProjectDropToggle(pSort, "bByProjNameAsc", QStringLiteral("By Name Ascending"), QString());
    bByRunDateDec = MakeProjectDropToggle(pSort, "bByRunDateDec", QStringLiteral("By Run Date Recent First"),
                                          QStringLiteral("Projects that have never run to appear\r\nahead of other "
                                                         "projects."));
    bByProjNameDec = MakeProjectDropToggle(pSort, "bByProjNameDec", QStringLiteral("By Name Descending"), QString());
    // The sort values as the list's display settings store them.
    const std::pair<QToolButton*, int> buttons[] = {
        {bByRunDateAsc, 1}, {bByProjNameAsc, 2}, {bByRunDateDec, 0}, {bByProjNameDec, 3}};
    // The button ids are the stored sort values, so idClicked and PressSortButton work with those
    // values directly.
    for (const auto& [button, value] : buttons) {
        FSortButtons->addButton(button, value);
        column->addWidget(button);
    }
    // A sort click applies at once and closes the sort popup.
    connect(FSortButtons, &QButtonGroup::idClicked, this, [this](int Value) {
        FOwner->ApplySortValue(Value);
        Close(TProjectDropKind::Sort);
    });
    pSort->adjustSize();
}

void TfProjectDropPanels::BuildHistoryPanel()
{
    dpHistory = new TZarvoDropPanel(FOwner);
    dpHistory->setObjectName(QStringLiteral("dpHistory"));
    dpHistory->setAccessibleName(QStringLiteral("Project History"));
    dpHistory->hide();
    auto* column = new QVBoxLayout(dpHistory);
    // The view subclass supplies the empty-list placeholder.
    vHistory = new TProjectHistoryView(dpHistory);
    vHistory->setObjectName(QStringLiteral("vHistory"));
    vHistory->setRootIsDecorated(false);
    vHistory->setUniformRowHeights(true);
    vHistory->setIconSize(QSize(24, 24));
    vHistory->setHeader(new TGradientHeaderView(Qt::Horizontal, vHistory));
    // The model is parented to this object, and ShowHistory points it at whatever list is shown.
    FHistoryModel = new TProjectHistoryModel(this);
    vHistory->setModel(FHistoryModel);
    // The name column takes the spare width instead of the last column, while the last-run column
    // fits its contents.
    vHistory->header()->setStretchLastSection(false);
    vHistory->header()->setSectionResizeMode(TProjectHistoryModel::TypeColumn, QHeaderView::Fixed);
    vHistory->header()->setSectionResizeMode(TProjectHistoryModel::NameColumn, QHeaderView::Stretch);
    vHistory->header()->setSectionResizeMode(TProjectHistoryModel::LastRunColumn, QHeaderView::ResizeToContents);
    vHistory->setColumnWidth(TProjectHistoryModel::TypeColumn, ProjectDropTypeColumnWidth);
    // Lets eventFilter take Enter and Delete before the view handles them.
    vHistory->installEventFilter(this);
    // Stretch factor 1 gives the view all extra height, keeping the button row at its natural
    // size.
    column->addWidget(vHistory, 1);
    auto* buttons = new QHBoxLayout;
    cbAutoExecHistory = new QCheckBox(QStringLiteral("Auto Deploy"), dpHistory);
    cbAutoExecHistory->setObjectName(QStringLiteral("cbAutoExecHistory"));
    cbAutoExecHistory->setToolTip(QStringLiteral("Automatically generate and run any sync script."));
    QPushButton* run = MakeProjectDropButton(dpHistory, "bRunHistory", QStringLiteral("Run"),
                                             QStringLiteral("Run selected project."));
    QPushButton* clear = MakeProjectDropButton(dpHistory, "bClearList", QStringLiteral("Clear"),
                                               QStringLiteral("Clear the History list"));
    QPushButton* load = MakeProjectDropButton(
        dpHistory, "bLoadHistory", QStringLiteral("Load"),
        QStringLiteral("Load history list\r\nThis will overwrite the current in memory list"));
    QPushButton* save = MakeProjectDropButton(dpHistory, "bSaveHistory", QStringLiteral("Save"),
                                              QStringLiteral("Save this history list"));
    buttons->addWidget(cbAutoExecHistory);
    buttons->addStretch();
    for (QPushButton* button : {run, clear, load, save}) {
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    connect(run, &QPushButton::clicked, this, &TfProjectDropPanels::RunCurrentHistory);
    connect(clear, &QPushButton::clicked, this, [this] {
        // Clear does nothing until a list has been shown.
        if (THistoryList* list = FHistoryModel->HistoryList()) {
            list->Clear();
            FHistoryModel->Reload();
        }
    });
    connect(load, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(dpHistory, QStringLiteral("Load History"), QString(),
                                                          QStringLiteral("XML (*.xml);;Any (*)"));
        // A cancelled dialog returns an empty name and loads nothing.
        if (!name.isEmpty()) {
            LoadHistoryFrom(name);
        }
    });
    connect(save, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getSaveFileName(dpHistory, QStringLiteral("Save History"), QString(),
                                                          QStringLiteral("XML (*.xml);;All (*)"));
        if (!name.isEmpty()) {
            SaveHistoryTo(name);
        }
    });
    // A single click only focuses the entry's project; a double click runs it.
    connect(vHistory, &QAbstractItemView::clicked, this, &TfProjectDropPanels::FocusHistoryProject);
    connect(vHistory, &QAbstractItemView::doubleClicked, this, &TfProjectDropPanels::RunCurrentHistory);
    // Starts at 460 by 300 pixels; SetHistoryHeight later changes only the height.
    dpHistory->resize(ProjectDropHistoryWidth, 300);
}

bool TfProjectDropPanels::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only key presses on the history view are handled here.
    if (Watched != vHistory || Event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(Watched, Event);
    }
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        RunCurrentHistory();
        return true;
    }
    if (key == Qt::Key_Delete) {
        // Delete removes the current row from the model.
        FHistoryModel->RemoveRow(vHistory->currentIndex().row());
        return true;
    }
    // Other keys return false so the view keeps its own navigation.
    return false;
}

TZarvoDropPanel* TfProjectDropPanels::Panel(TProjectDropKind Kind) const
{
    switch (Kind) {
    case TProjectDropKind::Filter: return dpFilter;
    case TProjectDropKind::Sort: return pSort;
    // Any other kind falls to the history panel, matching PopupOf.
    default: return dpHistory;
    }
}

TDropDownPanel* TfProjectDropPanels::PopupOf(TProjectDropKind Kind) const
{
    switch (Kind) {
    case TProjectDropKind::Filter: return FFilterPopup;
    case TProjectDropKind::Sort: return FSortPopup;
    default: return FHistoryPopup;
    }
}

bool TfProjectDropPanels::IsOpen(TProjectDropKind Kind) const
{
    // Open means the popup is visible, not the panel.
    return PopupOf(Kind)->isVisible();
}

void TfProjectDropPanels::Toggle(TProjectDropKind Kind, QWidget* Button)
{
    if (IsOpen(Kind)) {
        Close(Kind);
        return;
    }
    // The history is refreshed from the owner before showing, so the popup lists the current
    // entries.
    if (Kind == TProjectDropKind::History) {
        ShowHistory(&FOwner->HistoryList());
    }
    PopupOf(Kind)->ShowPop(Button, Panel(Kind), false);
    if (Kind == TProjectDropKind::History) {
        // Focus is set after ShowPop, once the view is on screen.
        HistoryFocus();
    }
}

void TfProjectDropPanels::Close(TProjectDropKind Kind)
{
    PopupOf(Kind)->ClosePop(false, false);
}

void TfProjectDropPanels::PressSortButton(int SortValue)
{
    // An unknown sort value checks By Run Date Recent First, value 0.
    QAbstractButton* button = FSortButtons->button(SortValue);
    (button ? button : bByRunDateDec)->setChecked(true);
}

void TfProjectDropPanels::ShowHistory(THistoryList* List)
{
    if (List) {
        // The list is sorted before the model reads it; a null list is passed on unsorted.
        List->Sort(false);
    }
    FHistoryModel->SetHistoryList(List);
}

void TfProjectDropPanels::HistoryFocus()
{
    vHistory->setFocus();
    // With no current row, the first row's name cell becomes current, so Enter runs it without a
    // click.
    if (!vHistory->currentIndex().isValid() && FHistoryModel->rowCount() > 0) {
        vHistory->setCurrentIndex(FHistoryModel->index(0, TProjectHistoryModel::NameColumn));
    }
}

bool TfProjectDropPanels::LoadHistoryFrom(const QString& FileName)
{
    TSystemSettings* settings = GlobalSystemSettings();
    THistoryList* list = FHistoryModel->HistoryList();
    // Fails when there are no global settings, no shown list, or the load reports failure.
    if (!settings || !list || !settings->LoadProjectHistory(list, FileName)) {
        return false;
    }
    // The owner checks the loaded history before the model is refreshed from it.
    FOwner->CheckHistory();
    ShowHistory(list);
    return true;
}

bool TfProjectDropPanels::SaveHistoryTo(const QString& FileName) const
{
    TSystemSettings* settings = GlobalSystemSettings();
    const THistoryList* list = FHistoryModel->HistoryList();
    // False when settings or list are missing, or when saving fails.
    return settings && list && settings->SaveProjectHistory(list, FileName);
}

void TfProjectDropPanels::RunCurrentHistory()
{
    // Runs only when the current index gives an entry; the Auto Deploy box decides automatic
    // deployment.
    if (const THistoryItem* entry = FHistoryModel->EntryAt(vHistory->currentIndex())) {
        FOwner->RunHistory(entry->PID, cbAutoExecHistory->isChecked());
    }
}

void TfProjectDropPanels::FocusHistoryProject(const QModelIndex& Index)
{
    const THistoryItem* entry = FHistoryModel->EntryAt(Index);
    // Focuses nothing when there is no entry or its project ID is no longer in the project list.
    if (TProjectListItem* item = entry ? FOwner->ProjectList().FindByID(entry->PID) : nullptr) {
        FOwner->FocusNode(item);
    }
}

void TfProjectDropPanels::SetHistoryHeight(int Height)
{
    // Keeps the width and sets only the height.
    dpHistory->resize(dpHistory->width(), Height);
}
