// The row view's selection: check boxes, "Select" and "Deselect" and the
// tab's kind toggles. Each change goes at once into the pair's result and is
// queued to the index writer, from whose file the data script reads it.
#include "ui/data/data_cmp.h"

#include "datacompare/indexer.h"
#include "project/dc_result.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/data/data_cmp_delegate.h"
#include "ui/data/data_cmp_grid.h"

#include <QItemSelectionModel>
#include <QToolButton>

#include <algorithm>
#include <set>

namespace {

constexpr int DataCmpSelectNoteTime = 10000;

// One more or one fewer chosen row of a kind, never below none or above
// the kind's rows.
void DataCmpSelectAdjust(qint64& Total, bool Selected, qint64 Rows)
{
    Total += Selected ? 1 : -1;
    Total = std::max<qint64>(Total, 0);
    if (Rows > 0) {
        Total = std::min(Total, Rows);
    }
}

} // namespace

void TfDataCmp::WireSelection()
{
    FDelegate->OnCheckClick = [this](int Row) { Guard(QStringLiteral("Check"), [this, Row] { CheckClicked(Row); }); };
    connect(bSelect, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("Select"), [this] { SelectPage(true); }); });
    connect(bDeselect, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("Deselect"), [this] { SelectPage(false); }); });
}

bool TfDataCmp::Scripting() const
{
    return ScriptingActive && ScriptingActive();
}

int TfDataCmp::PageKind(int Page)
{
    switch (Page) {
    case 1:
        return 3;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

bool TfDataCmp::RowChecked(int Row)
{
    DataCompareIndex::TIndexData entry;
    return FModel->RowEntry(Row, entry) && FModel->NodeCheckState(entry) == Qt::Checked;
}

int TfDataCmp::RowStatus(int Row)
{
    DataCompareIndex::TIndexData entry;
    return FModel->RowEntry(Row, entry) ? entry.Status : -1;
}

void TfDataCmp::CheckClicked(int Row)
{
    if (Scripting() || !FModel->HasCheckBox(Row)) {
        return;
    }
    QItemSelectionModel* selection = FGrid->selectionModel();
    if (selection->isRowSelected(Row, {})) {
        CheckSelectedRows();
        return;
    }
    selection->setCurrentIndex(FModel->index(Row, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const bool checked = !RowChecked(Row);
    SetRowChecked(Row, checked);
    CheckOtherNode(Row, true);
    RecalcTabs(true);
}

// A click on a selected row flips every selected row. A difference is
// one row for the script, so each half passes its new state to the other,
// whichever of the two was selected.
void TfDataCmp::CheckSelectedRows()
{
    QModelIndexList rows = FGrid->selectionModel()->selectedRows();
    std::vector<int> walk;
    for (const QModelIndex& index : rows) {
        walk.push_back(index.row());
    }
    std::sort(walk.begin(), walk.end());
    std::set<int> done;
    for (const int row : walk) {
        if (done.contains(row)) {
            continue;
        }
        done.insert(row);
        if (!FModel->HasCheckBox(row) && RowStatus(row) != DataCompareIndex::StatusDiffTarget) {
            continue;
        }
        SetRowChecked(row, !RowChecked(row));
        DataCompareIndex::TIndexData entry;
        if (FModel->RowEntry(row, entry) && TDataCmpModel::KindOfStatus(entry.Status) == 3 &&
            (entry.Side == 1 || !done.contains(row - 1))) {
            done.insert(entry.Side == 1 ? row + 1 : row - 1);
            CheckOtherNode(row, true);
        }
    }
    RecalcTabs(true);
}

void TfDataCmp::SetRowChecked(int Row, bool Checked)
{
    CheckItem(RowStatus(Row), Checked);
    SaveIndex(Row, Checked);
}

// The other half of a difference takes Row's state: the next row for a
// source half, with BothWays the previous row for a target half.
void TfDataCmp::CheckOtherNode(int Row, bool BothWays)
{
    DataCompareIndex::TIndexData entry;
    if (!FModel->RowEntry(Row, entry) || FModel->KindOfStatus(entry.Status) != 3) {
        return;
    }
    const bool checked = RowChecked(Row);
    int partner = -1;
    int partnerStatus = -1;
    if (entry.Side == 1) {
        partner = Row + 1;
        partnerStatus = DataCompareIndex::StatusDiffTarget;
    } else if (BothWays) {
        partner = Row - 1;
        partnerStatus = DataCompareIndex::StatusDiffSource;
    }
    if (partner < 0 || RowStatus(partner) != partnerStatus) {
        return;
    }
    SetRowChecked(partner, checked);
}

void TfDataCmp::CheckItem(int Status, bool Selected)
{
    TDC_Result* result = FModel->CurrentResult;
    const int kind = TDataCmpModel::KindOfStatus(Status);
    if (result == nullptr || kind == 0) {
        return;
    }
    int& state = kind == 1 ? result->InSrcSelState : kind == 2 ? result->InTgtSelState : result->DiffSelState;
    state = TDC_Result::SomeSelected;
    if (!result->HadManual(kind)) {
        return;
    }
    // The kind was chosen as a whole after single checks: their marks are
    // stale, but only this kind's; the other kinds keep the user's picks.
    if (FIndexer) {
        FIndexer->ClearManual(FModel->FileName(), Selected, kind);
    }
    FModel->ResetKindSelection(kind, Selected);
    result->ClearHadManual(kind);
}

void TfDataCmp::SaveIndex(int Row, bool Selected)
{
    DataCompareIndex::TIndexData entry;
    if (!FModel->RowEntry(Row, entry)) {
        return;
    }
    if (TDC_Result* result = FModel->CurrentResult) {
        switch (entry.Status) {
        case DataCompareIndex::StatusInSource:
            DataCmpSelectAdjust(result->InSrcTotal, Selected, result->InSource);
            break;
        case DataCompareIndex::StatusInTarget:
            DataCmpSelectAdjust(result->InTgtTotal, Selected, result->InTarget);
            break;
        case DataCompareIndex::StatusDiffSource:
            DataCmpSelectAdjust(result->DiffSelTotal, Selected, result->Different);
            break;
        default:
            break;
        }
    }
    FModel->SetEntrySelection(Row, Selected, true);
    if (FIndexer) {
        FIndexer->AddItem(FModel->FileName(), entry.ID, Selected, 0, true, false);
    }
}

void TfDataCmp::RecalcTabs(bool TabsOnly)
{
    RefreshTabsOnly = TabsOnly;
    if (OnRecalcTabs) {
        OnRecalcTabs({}, {}, {}, {});
    }
    RefreshTabsOnly = false;
}

// Every entry of the kind is reset in the file, not only the rows on
// screen, so that no single choice made before outlives the whole-kind
// choice, even when the project is opened again later.
void TfDataCmp::ChangeSelection(int AType, bool Selected)
{
    if (Scripting() || AType < 0 || AType > 3) {
        return;
    }
    TDC_Result* result = FModel->CurrentResult;
    if (AType == 0 && result != nullptr) {
        result->SetInSourceSel(Selected);
        result->SetDiffSel(Selected);
        result->SetInTargetSel(Selected);
    }
    const std::vector<int> kinds = AType == 0 ? std::vector<int>{1, 2, 3} : std::vector<int>{AType};
    for (const int kind : kinds) {
        if (FIndexer && FModel->DCData() != nullptr) {
            FIndexer->ClearManual(FModel->FileName(), Selected, kind);
        }
        FModel->ResetKindSelection(kind, Selected);
    }
    FGrid->viewport()->update();
}

void TfDataCmp::SelectPage(bool Selected)
{
    if (Scripting()) {
        return;
    }
    const int kind = PageKind(FModel->CurPageIndex);
    ChangeSelection(kind, Selected);
    if (TDC_Result* result = FModel->CurrentResult) {
        if (kind == 0 || kind == 1) {
            result->SetInSourceSel(Selected);
        }
        if (kind == 0 || kind == 3) {
            result->SetDiffSel(Selected);
        }
        if (kind == 0 || kind == 2) {
            result->SetInTargetSel(Selected);
        }
    }
    RecalcTabs(false);
}

void TfDataCmp::SelectionWriteFailed(const QString& Filename, qint64 Count)
{
    ShowNote(MsgForm != nullptr ? MsgForm : this,
             QStringLiteral("%1 row selection change(s) could not be saved in the index file of \"%2\". A data "
                            "script made now would not honour them.")
                 .arg(Count)
                 .arg(TDC_Result::IndexFilenameOf(Filename)),
             {}, DataCmpSelectNoteTime);
}
