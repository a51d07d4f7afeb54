/*
 * Drives the result grid: header clicks and sorting, the delayed refresh of the detail display
 * when the focused row changes, and the definition text of each side of a result. A focus change
 * starts FocusTimer, and its tick describes the current row through ObjectDefinition before
 * calling DisplayCompare. A focus change that arrives during a tick keeps the timer running for
 * another pass. GoSort keeps the model, the header's indicator and the layout's saved sort in
 * step. While a SQL 2008 table is described, a guard changes a table option and puts it back
 * afterwards.
 */
#include "ui/schema/schema_compare_form.h"

#include "model/base_object.h"
#include "model/general_definition.h"
#include "model/sqlserver/sql_tables.h"
#include "project/compare_results.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "project/project.h"
#include "project/window_messages.h"
#include "script/script_manager.h"
#include "ui/schema/compare_results_model.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

namespace {

// Switches the table option that hides the default lock escalation while a
// definition is described, and gives it its value back afterwards, also
// when describing fails.
class TSchemaCompareLockEscalationGuard {
public:
    TSchemaCompareLockEscalationGuard(TOptions* Options, const TBasicObject* Source, const TBasicObject* Target,
                                      bool& Saved)
        : FOptions(dynamic_cast<TCustomSQLSvrTableOptions*>(Options ? Options->GetTableOptions() : nullptr))
        , FSaved(Saved)
    {
        // The form's ShowLockEscalation receives the option's prior value, or false when the
        // options are not SQL Server table options.
        FSaved = FOptions && FOptions->IgnoreLockEscalation;
        const auto* source = dynamic_cast<const TSQL2008Table*>(Source);
        const auto* target = dynamic_cast<const TSQL2008Table*>(Target);
        // The option is only switched on when both sides are tables whose lock escalation is
        // leTable.
        if (FOptions && source && target && source->LockEscalation == leTable && target->LockEscalation == leTable) {
            FOptions->IgnoreLockEscalation = true;
        }
    }
    ~TSchemaCompareLockEscalationGuard()
    {
        // The destructor restores the value, so a Describe that throws still leaves the option as
        // it was.
        if (FOptions) {
            FOptions->IgnoreLockEscalation = FSaved;
        }
    }
    TSchemaCompareLockEscalationGuard(const TSchemaCompareLockEscalationGuard&) = delete;
    TSchemaCompareLockEscalationGuard& operator=(const TSchemaCompareLockEscalationGuard&) = delete;

private:
    TCustomSQLSvrTableOptions* FOptions;
    bool& FSaved;
};

} // namespace

void TfSchemaCompare::HeaderClicked(int Column, Qt::KeyboardModifiers Modifiers)
{
    // Only Ctrl-clicks on a sortable column sort, and each one flips the direction. For example,
    // an ascending sort (ActiveSortDir 0) gives Desc true.
    if (Column != ccSelect && Column >= 0 && Column < ccColumnCount && Modifiers.testFlag(Qt::ControlModifier)) {
        GoSort(Column, ActiveSortDir != 1, true);
        return;
    }
    // The header flips its indicator on any click; only a sort changes it.
    vtResults->header()->setSortIndicator(SortItemColumn(ActiveSortCol),
                                          ActiveSortDir == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfSchemaCompare::GoSort(int HitCol, bool Desc, bool FromClick)
{
    // With no rows there is nothing to sort, and ActiveSortCol stays unchanged.
    if (Blocked() || FClosed || FModel->rowCount() == 0) {
        return;
    }
    int column = 0;
    // Header columns and sort items are offset by one: a click on column 2 stores sort item 3. A
    // sort item from the display panel is mapped back through SortItemColumn.
    if (FromClick) {
        column = HitCol;
        ActiveSortCol = HitCol + 1;
    } else {
        ActiveSortCol = HitCol;
        column = SortItemColumn(HitCol);
    }
    ActiveSortDir = Desc ? 1 : 0;
    const Qt::SortOrder order = Desc ? Qt::DescendingOrder : Qt::AscendingOrder;
    FModel->SetActiveSortItem(ActiveSortCol);
    vtResults->header()->setSortIndicator(column, order);
    FModel->sort(column, order);
    if (CompareLayout) {
        CompareLayout->ResultsSort = SavedSortValue(ActiveSortCol, Desc);
    }
}

void TfSchemaCompare::FocusChanged()
{
    if (FPending || FDestroying) {
        return;
    }
    // A change that arrives while a tick is describing a row is only marked, so that the running
    // tick keeps the timer going.
    if (ChangingFocus) {
        ReFocus = true;
        return;
    }
    FocusTimer.start();
}

void TfSchemaCompare::FocusTick()
{
    if (FDestroying || AppClosing.load() || ChangingFocus) {
        return;
    }
    const QModelIndex current = vtResults->currentIndex();
    if (!current.isValid()) {
        FocusTimer.stop();
        return;
    }
    ChangingFocus = true;
    ReFocus = false;
    ShowNodeCompare(current);
    // The timer stops unless the focus moved during the describe. If it moved, the next tick shows
    // the newer row.
    if (!ReFocus) {
        FocusTimer.stop();
    }
    ChangingFocus = false;
    ReFocus = false;
}

void TfSchemaCompare::ShowNodeCompare(const QModelIndex& Index)
{
    const TResult* row = FModel->NodeRecord(Index);
    if (!row) {
        return;
    }
    DisplayCompare(ObjectDefinition(*row, true), ObjectDefinition(*row, false), row);
}

QString TfSchemaCompare::ObjectDefinition(const TResult& Row, bool SourceSide)
{
    if (!Row.CResult) {
        return {};
    }
    TBasicObject* object = SourceSide ? Row.CResult->Source() : Row.CResult->Target();
    TScriptManager* manager = SourceSide ? SMSource.get() : SMTarget.get();
    if (!object || !manager) {
        return {};
    }
    // General definitions are described as they are, without the lock-escalation guard.
    if (dynamic_cast<TGeneralDefinition*>(object)) {
        return manager->Describe(object);
    }
    if (!dynamic_cast<TBaseObject*>(object)) {
        return QStringLiteral("Internal Error: Cannot calculate the schema definition for this object type");
    }
    // The guard lives until Describe returns, so the option change covers only this description.
    const TSchemaCompareLockEscalationGuard guard(Project ? Project->Options() : nullptr, Row.CResult->Source(),
                                                  Row.CResult->Target(), ShowLockEscalation);
    return manager->Describe(object);
}

void TfSchemaCompare::MakeFirstFocusNode(bool Force)
{
    const QModelIndex current = vtResults->currentIndex();
    // When a row is already focused and Force is false, only the details are refreshed. Otherwise
    // the first visible row is focused, or the shown texts are cleared when no row is visible.
    if (!Force && current.isValid()) {
        FocusChanged();
    } else {
        const std::vector<QModelIndex> visible = ResultIndexes();
        const QModelIndex first = visible.empty() ? QModelIndex() : visible.front();
        if (first.isValid()) {
            vtResults->setCurrentIndex(first);
            vtResults->selectionModel()->select(
                first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            vtResults->scrollTo(first);
        } else {
            FShownSource.clear();
            FShownTarget.clear();
        }
    }
    // Keyboard focus is only taken when the grid is shown and can accept it.
    if (vtResults->isVisible() && vtResults->focusPolicy() != Qt::NoFocus) {
        vtResults->setFocus();
    }
}
