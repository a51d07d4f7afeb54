// The filter panels of the drop-panel container: the kind list, the owner
// list and the rule rows over the filter manager.

#include "project/window_messages.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/filter_kind_models.h"
#include "ui/schema/filter_rule_row.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// How long NotSetFilters keeps its marks before tNotSetTimer clears them; it is tNotSet's
// interval.
constexpr int FilterPanelsNoteMs = 5000;
// The pixel gap left of, above and between rule rows in SBContents; stacking, resizing and
// CreateRow all place rows by it.
constexpr int FilterPanelsRowGap = 2;

// The filter panels use no outer margins and a 2-pixel gap between the button row and the list.
QVBoxLayout* FilterPanelsLayout(QWidget* Panel)
{
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return layout;
}

} // namespace

// The kind and owner models read the manager's ButtonsMain and OwnerList, so manager changes show
// after a Reload or a viewport update.
void TfDPCntr::CreateFilterPanels()
{
    pObjectTree = CreateListPanel(QStringLiteral("pObjectTree"), vtFilter, tr("Object kinds"));
    vtFilter->setObjectName(QStringLiteral("vtFilter"));
    FKindModel = new TFilterKindModel(FFilter.ButtonsMain(), this);
    vtFilter->setModel(FKindModel);
    // The check and picture columns stay narrow, and the name column gets most of the width before
    // the last section stretches.
    vtFilter->header()->resizeSection(TFilterKindModel::ColCheck, 25);
    vtFilter->header()->resizeSection(TFilterKindModel::ColPic, 25);
    vtFilter->header()->resizeSection(TFilterKindModel::ColName, 230);

    pOwner = CreateListPanel(QStringLiteral("pOwner"), vtOwner, tr("Owners"));
    vtOwner->setObjectName(QStringLiteral("vtOwner"));
    FOwnerModel = new TFilterOwnerModel(FFilter.OwnerList(), this);
    vtOwner->setModel(FOwnerModel);
    vtOwner->header()->resizeSection(TFilterOwnerModel::ColCheck, 25);
    vtOwner->header()->resizeSection(TFilterOwnerModel::ColName, 230);

    CreateRulePanel();
    // A kind that the manager wants focused is passed on to the windows as a broadcast message.
    FFilter.OnFocusObjectType = [this](const QString& KindName) { SendFocusObjectType(KindName); };
}

// Builds a hidden panel with Hide All and Show All buttons over a multi-select list and returns
// the list through View. Hide All sends action 1 and Show All sends action 2 to ChangeFilterSelect
// or ChangeOwnerSelect.
QWidget* TfDPCntr::CreateListPanel(const QString& Name, QTreeView*& View, const QString& ListName)
{
    auto* panel = new QWidget(this);
    panel->setObjectName(Name);
    panel->setVisible(false);
    panel->resize(290, 300);
    auto* hideAll = new QPushButton(tr("Hide All"), panel);
    auto* showAll = new QPushButton(tr("Show All"), panel);
    hideAll->setToolTip(tr("Hide all %1").arg(ListName.toLower()));
    showAll->setToolTip(tr("Show all %1").arg(ListName.toLower()));
    View = new QTreeView(panel);
    View->setAccessibleName(ListName);
    View->setRootIsDecorated(false);
    View->setHeaderHidden(true);
    View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    View->setSelectionBehavior(QAbstractItemView::SelectRows);
    View->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    View->setItemDelegate(new TFilterMarkDelegate(View));
    View->header()->setStretchLastSection(true);
    // Mouse releases arrive at the viewport and key presses at the view, so both are filtered.
    View->viewport()->installEventFilter(this);
    View->installEventFilter(this);
    // Only the name "pObjectTree" routes to the kind actions; any other name routes to the owners.
    const bool kinds = Name == u"pObjectTree";
    connect(hideAll, &QPushButton::clicked, this, [this, kinds] { kinds ? ChangeFilterSelect(1) : ChangeOwnerSelect(1); });
    connect(showAll, &QPushButton::clicked, this, [this, kinds] { kinds ? ChangeFilterSelect(2) : ChangeOwnerSelect(2); });
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 0);
    buttons->addWidget(hideAll);
    buttons->addWidget(showAll);
    buttons->addStretch();
    QVBoxLayout* layout = FilterPanelsLayout(panel);
    layout->addLayout(buttons);
    layout->addWidget(View, 1);
    return panel;
}

// Builds the rule panel: the Add button, the clickable advice label, the scroll area of rule rows
// with its empty message, the hidden template row pBase and the note timer.
void TfDPCntr::CreateRulePanel()
{
    pFilterResults = new QWidget(this);
    pFilterResults->setObjectName(QStringLiteral("pFilterResults"));
    pFilterResults->setVisible(false);
    pFilterResults->resize(560, 300);
    bAddFilter = new QPushButton(QStringLiteral("&Add Text Filter"), pFilterResults);
    bAddFilter->setObjectName(QStringLiteral("bAddFilter"));
    bAddFilter->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A new text filter row starts with no text, looks in objects and uses the contains operator;
    // Id -1 asks for a new row.
    connect(bAddFilter, &QPushButton::clicked, this, [this] { SetTextFilterRow(-1, QString(), fioObject, foContains); });
    lMsg = new QLabel(pFilterResults);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setCursor(Qt::PointingHandCursor);
    lMsg->setToolTip(tr("Click to change the joins below"));
    lMsg->setVisible(false);
    // A release on the label is caught in eventFilter and passed to the manager's AdviceClicked.
    lMsg->installEventFilter(this);
    SB = new QScrollArea(pFilterResults);
    SB->setObjectName(QStringLiteral("SB"));
    // SBContents is not resized by the scroll area; ResizeItems sets its size to fit the rows.
    SB->setWidgetResizable(false);
    SB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SBContents = new QWidget;
    SBContents->setObjectName(QStringLiteral("SBContents"));
    SB->setWidget(SBContents);
    // A resize of the viewport refits the rule rows to the new width.
    SB->viewport()->installEventFilter(this);
    lNoFilter = new QLabel(QStringLiteral("No filters defined"), SBContents);
    lNoFilter->setObjectName(QStringLiteral("lNoFilter"));
    lNoFilter->move(8, 8);
    // pBase starts with no choices until InitFilterMgr gives it some; it stays hidden and every
    // row takes its width.
    pBase = new TFilterRuleRow({}, pFilterResults);
    pBase->setObjectName(QStringLiteral("pBase"));
    pBase->setVisible(false);
    tNotSet = new QTimer(this);
    tNotSet->setObjectName(QStringLiteral("tNotSet"));
    tNotSet->setInterval(FilterPanelsNoteMs);
    connect(tNotSet, &QTimer::timeout, this, [this] { tNotSetTimer(); });
    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 0);
    top->addWidget(bAddFilter, 0, Qt::AlignLeft);
    top->addWidget(lMsg, 1);
    QVBoxLayout* layout = FilterPanelsLayout(pFilterResults);
    layout->addLayout(top);
    layout->addWidget(SB, 1);
}

void TfDPCntr::SetCompareFilter(TFilterList* Value)
{
    FFilter.CompareFilter = Value;
    if (Value) {
        // A newly set rule list takes on the manager's ForceRegEx; a null list only clears the
        // pointer.
        Value->ForceRegEx = FFilter.ForceRegEx();
    }
}

void TfDPCntr::InitFilterMgr(bool HasCompareResult)
{
    FFilter.InitFilterMgr(HasCompareResult);
    // The template's choices are refreshed after the manager's init, because that init can change
    // them.
    pBase->SetChoices({FFilter.ApplyToChoices(), FFilter.LookInChoices()});
    FKindModel->Reload();
}

void TfDPCntr::InitOwners(bool AsDataSelect)
{
    // The list is rebuilt before a missing rule list is reported.
    try {
        FFilter.InitOwners(AsDataSelect);
    } catch (...) {
        FOwnerModel->Reload();
        // The error goes on to the caller after the reload.
        throw;
    }
    FOwnerModel->Reload();
}

void TfDPCntr::DisplayFilterMgr()
{
    FKindModel->Reload();
    FOwnerModel->Reload();
    vtFilter->setVisible(true);
    vtOwner->setVisible(true);
}

// Gives the selected row numbers in the order the selection model reports them.
QList<int> TfDPCntr::SelectedRows(const QTreeView& View) const
{
    QList<int> rows;
    for (const QModelIndex& index : View.selectionModel()->selectedRows()) {
        rows << index.row();
    }
    return rows;
}

void TfDPCntr::ChangeFilterSelect(int Action)
{
    const QList<int> selected = SelectedRows(*vtFilter);
    FFilter.ChangeFilterSelect(Action, selected);
    // Only a toggle, action 0, reports to OnActExecute: once per selected row whose action is
    // enabled. For example, three selected rows with two enabled give two calls.
    if (Action == 0 && OnActExecute) {
        for (const int row : selected) {
            if (FFilter.ButtonsMain().at(static_cast<size_t>(row)).Action.Enabled) {
                OnActExecute(this);
            }
        }
    }
    // The model is not reset, so the viewport is repainted to show the new check states.
    vtFilter->viewport()->update();
}

void TfDPCntr::ChangeOwnerSelect(int Action)
{
    FFilter.ChangeOwnerSelect(Action, SelectedRows(*vtOwner));
    vtOwner->viewport()->update();
}

void TfDPCntr::ChangeFilterAction(int Index)
{
    FFilter.ChangeFilterAction(Index);
}

bool TfDPCntr::SetCompareFilter(const QString& FilterText, int ID, bool IsSystemFilter)
{
    return FFilter.SetCompareFilter(FilterText, ID, IsSystemFilter);
}

void TfDPCntr::SetTextFilterRow(int Id, const QString& PrepText, int PrepMode, int PrepOper)
{
    // Updates are held off while the manager creates, moves or fills rows, so the scroll area
    // repaints once at the end.
    SB->setUpdatesEnabled(false);
    FFilter.SetTextFilterRow(Id, PrepText, PrepMode, PrepOper);
    SB->setUpdatesEnabled(true);
}

bool TfDPCntr::SetRemoteTextFilter(const QString& FilterValue, int FilterType, int OperType)
{
    return FFilter.SetRemoteTextFilter(FilterValue, FilterType, OperType);
}

void TfDPCntr::ClearRemoteFilter()
{
    FFilter.ClearRemoteFilter();
}

void TfDPCntr::DeleteCompareFilter(int Index)
{
    FFilter.DeleteCompareFilter(Index);
}

void TfDPCntr::ClearAll()
{
    FFilter.ClearAll();
    vtFilter->viewport()->update();
    vtOwner->viewport()->update();
}

void TfDPCntr::RefreshCalcList()
{
    SB->setUpdatesEnabled(false);
    FFilter.RefreshCalcList();
    SB->setUpdatesEnabled(true);
}

// Stacks the rows from the top and renumbers them. With ForceResize each row returns to RowHeight,
// which drops a note height. With ForInsert numbering starts at 1 and skips one more after a first
// row whose lock shows; three rows with the first locked get 1, 3 and 4.
void TfDPCntr::RefreshPanelDisplay(bool ForceResize, bool ForInsert)
{
    int number = ForInsert ? 1 : 0;
    int top = FilterPanelsRowGap;
    for (size_t i = 0; i < FCalcItems.size(); ++i) {
        TFilterRuleRow* row = FCalcItems[i];
        if (ForceResize) {
            row->setFixedHeight(TFilterRuleRow::RowHeight);
        }
        row->move(FilterPanelsRowGap, top);
        top += row->height() + FilterPanelsRowGap;
        row->SetNumber(number++);
        if (ForInsert && i == 0 && !row->iLock->isHidden()) {
            ++number;
        }
    }
}

void TfDPCntr::ResizeItems()
{
    int rowsHeight = FilterPanelsRowGap;
    for (const TFilterRuleRow* row : FCalcItems) {
        rowsHeight += row->height() + FilterPanelsRowGap;
    }
    // 5 pixels are kept free, and 20 more when the rows are taller than the viewport, leaving room
    // for the vertical scroll bar. For example, a width of 400 and three 28-pixel rows (total 92)
    // in a 280-pixel viewport give 395.
    int width = SB->width() - 5;
    if (rowsHeight > SB->viewport()->height()) {
        width -= 20;
    }
    pBase->resize(std::max(width, 0), pBase->height());
    for (TFilterRuleRow* row : FCalcItems) {
        row->resize(pBase->width(), row->height());
    }
    // The contents are at least as tall as the viewport and wide enough for the rows plus their
    // side gaps.
    SBContents->resize(pBase->width() + 2 * FilterPanelsRowGap, std::max(rowsHeight, SB->viewport()->height()));
}

void TfDPCntr::NoFiltersMsg()
{
    lNoFilter->setVisible(FCalcItems.empty());
}

bool TfDPCntr::NotSetFilters()
{
    // With no rule list nothing is marked and the timer is not started.
    if (!FFilter.CompareFilter) {
        return false;
    }
    bool marked = false;
    int top = FilterPanelsRowGap;
    for (TFilterRuleRow* row : FCalcItems) {
        if (row->WaitsForApply()) {
            // A waiting row grows to NoteRowHeight, so every row is moved again below it.
            row->setFixedHeight(TFilterRuleRow::NoteRowHeight);
            row->ShowNote(true);
            marked = true;
        }
        row->move(FilterPanelsRowGap, top);
        top += row->height() + FilterPanelsRowGap;
    }
    QCoreApplication::processEvents();
    ResizeItems();
    if (marked) {
        // The marks last until the timer fires; with nothing marked it is not started.
        tNotSet->start();
    }
    return marked;
}

void TfDPCntr::tNotSetTimer()
{
    // The timer repeats, so it is stopped here to act only once for each NotSetFilters.
    tNotSet->stop();
    for (TFilterRuleRow* row : FCalcItems) {
        row->ShowNote(false);
    }
    // ForceResize brings the marked rows back to RowHeight and closes the gaps.
    RefreshPanelDisplay(true, false);
    ResizeItems();
    NoFiltersMsg();
}

int TfDPCntr::CountNotFilteredItems(const QTreeView* VTree, const QModelIndex& Node)
{
    // A null view, or a view with no model, counts 0.
    if (!VTree || !VTree->model()) {
        return 0;
    }
    int count = 0;
    const int rows = VTree->model()->rowCount(Node);
    for (int row = 0; row < rows; ++row) {
        // Only rows hidden in this view are left out, for example by a host's filtering.
        if (!VTree->isRowHidden(row, Node)) {
            ++count;
        }
    }
    return count;
}

void TfDPCntr::RemoteMouseScroll(QObject* Sender, Qt::KeyboardModifiers Shift, int WheelDelta, const QPoint& MousePos,
                                 bool& Handled)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Shift);
    // MousePos is global and is mapped into each widget, so a hidden widget never takes the wheel.
    const auto over = [&MousePos](const QWidget* Widget) {
        return Widget->isVisible() && Widget->rect().contains(Widget->mapFromGlobal(MousePos));
    };
    QScrollBar* bar = nullptr;
    // The kind list is checked before the rule rows; the owner list is not handled here.
    if (over(vtFilter)) {
        bar = vtFilter->verticalScrollBar();
    } else if (over(SB)) {
        bar = SB->verticalScrollBar();
    }
    if (bar) {
        // A positive delta (wheel up) lowers the value: 100 with a delta of 120 becomes 0 after
        // the bar clamps it.
        bar->setValue(bar->value() - WheelDelta);
        // Handled is set only when a bar scrolled and is left as it was otherwise.
        Handled = true;
    }
}

bool TfDPCntr::ListClicked(QTreeView& View, QMouseEvent& Event)
{
    const QModelIndex index = View.indexAt(Event.position().toPoint());
    if (!index.isValid() || Event.button() != Qt::LeftButton) {
        return false;
    }
    const bool kinds = &View == vtFilter;
    // A click in column 0 toggles the selected rows; returning false lets the view still handle
    // the release.
    if (index.column() == 0) {
        kinds ? ChangeFilterSelect(0) : ChangeOwnerSelect(0);
        return false;
    }
    if (kinds && Event.modifiers().testFlag(Qt::ControlModifier)) {
        // Ctrl would toggle the row's selection; the kind clicked is the one to locate.
        View.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ChangeFilterSelect(9);
        return true;
    }
    return false;
}

bool TfDPCntr::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonRelease) {
        for (QTreeView* view : {vtFilter, vtOwner}) {
            if (view && Watched == view->viewport()) {
                // A release on either list's viewport is decided by ListClicked, whose result says
                // whether the view sees it.
                return ListClicked(*view, *static_cast<QMouseEvent*>(Event));
            }
        }
        if (Watched == lMsg) {
            FFilter.AdviceClicked();
            return true;
        }
    }
    // Space reaches the views themselves, not their viewports, and toggles the selected rows.
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space) {
        if (Watched == vtFilter) {
            ChangeFilterSelect(0);
            return true;
        }
        if (Watched == vtOwner) {
            ChangeOwnerSelect(0);
            return true;
        }
    }
    // pBase is checked because ResizeItems uses it and it is created after this filter is
    // installed.
    if (Event->type() == QEvent::Resize && pBase && Watched == SB->viewport()) {
        ResizeItems();
    }
    // A resize is still passed on, so the viewport lays itself out as usual.
    return QWidget::eventFilter(Watched, Event);
}

void TfDPCntr::SendFocusObjectType(const QString& KindName)
{
    QString name = KindName;
    // The message holds the address of a local copy, which is valid only until this method
    // returns, so receivers must read it during the broadcast.
    TMessage message = MakeMessage(WM_FOCUS_OBJECT_TYPE, 0, reinterpret_cast<qintptr>(&name));
    BroadcastMessage(message, false);
}

void TfDPCntr::ApplyRow(TFilterRuleRow* Row)
{
    // An empty text with the row's number applies the row's edited values to the rule at that
    // number.
    FFilter.SetCompareFilter(QString(), Row->Number(), false);
}

void TfDPCntr::RowEdited(TFilterRuleRow* Row, bool LookIn)
{
    Q_UNUSED(LookIn);
    // The Apply button appears only when the manager reports that the edit needs applying.
    if (FFilter.RowEdited(Row->Number())) {
        Row->bApply->setVisible(true);
    }
}

void TfDPCntr::RowActionClicked(TFilterRuleRow* Row)
{
    const int number = Row->Number();
    // Only a system rule at a number inside the rule list reacts; rows beyond the list's count are
    // ignored.
    if (FFilter.CompareFilter && number < FFilter.CompareFilter->Count()
        && FFilter.CompareFilter->GetItem(number)->SystemFilter) {
        FFilter.SetCompareFilter(QString(), number, true);
    }
}

// ---- the rule rows, for the rule logic

int TfDPCntr::RowCount() const
{
    return static_cast<int>(FCalcItems.size());
}

TFilterRowValues TfDPCntr::RowValues(int Row) const
{
    // at() throws std::out_of_range for a position outside the rows.
    return FCalcItems.at(static_cast<size_t>(Row))->Values();
}

int TfDPCntr::CreateRow()
{
    // The new row goes below the last one, as wide as pBase and RowHeight tall. For example, rows
    // at 2 and 32, each 28 tall, put the new one at 62.
    auto* row = new TFilterRuleRow({FFilter.ApplyToChoices(), FFilter.LookInChoices()}, SBContents);
    const int top = FCalcItems.empty() ? FilterPanelsRowGap
                                       : FCalcItems.back()->y() + FCalcItems.back()->height() + FilterPanelsRowGap;
    row->setGeometry(FilterPanelsRowGap, top, pBase->width(), TFilterRuleRow::RowHeight);
    // Its number is its position before the push, so it equals the returned index.
    row->SetNumber(RowCount());
    connect(row, &TFilterRuleRow::ApplyClicked, this, &TfDPCntr::ApplyRow);
    // A delete passes the row's current number, so the number must match the rule's position in
    // the rule list.
    connect(row, &TFilterRuleRow::DeleteClicked, this, [this](TFilterRuleRow* Sender) { DeleteCompareFilter(Sender->Number()); });
    connect(row, &TFilterRuleRow::RowEdited, this, &TfDPCntr::RowEdited);
    connect(row, &TFilterRuleRow::RowActionClicked, this, &TfDPCntr::RowActionClicked);
    FCalcItems.push_back(row);
    row->show();
    return RowCount() - 1;
}

void TfDPCntr::ShowRow(int Row, const TFilterRowDisplay& Display)
{
    FCalcItems.at(static_cast<size_t>(Row))->ShowDisplay(Display);
}

void TfDPCntr::RemoveRow(int Row)
{
    TFilterRuleRow* row = FCalcItems.at(static_cast<size_t>(Row));
    // Removal does not renumber the rows that follow; RestackRows does.
    FCalcItems.erase(FCalcItems.begin() + Row);
    // The row may be removed from its own button's click.
    row->hide();
    row->deleteLater();
}

void TfDPCntr::MarkRowApplied(int Row)
{
    FCalcItems.at(static_cast<size_t>(Row))->MarkApplied();
}

void TfDPCntr::ShowRowChoices(int Row, int Operator, int RowAction)
{
    // A row number past the end is ignored rather than thrown on.
    if (Row < RowCount()) {
        FCalcItems.at(static_cast<size_t>(Row))->ShowChoices(Operator, RowAction);
    }
}

void TfDPCntr::RestackRows()
{
    // The rows are renumbered from 0, returned to RowHeight and refitted, and then the empty
    // message is updated.
    RefreshPanelDisplay(true, false);
    ResizeItems();
    NoFiltersMsg();
}

void TfDPCntr::RowsChanged()
{
    // The rows are refitted without being renumbered or moved.
    ResizeItems();
    NoFiltersMsg();
}

void TfDPCntr::StopNoteTimer()
{
    tNotSet->stop();
}

void TfDPCntr::ShowAdvice(const QString& Text)
{
    lMsg->setText(Text);
    // Empty text hides the label, so no empty space is left where it was clickable.
    lMsg->setVisible(!Text.isEmpty());
}
