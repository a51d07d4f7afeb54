/*
 * Loads one table pair into the column grid and the two one-sided lists, and carries out the
 * page's mapping and conversion commands. Load finds the pair by position; LoadPair creates the
 * mapper on first use and hands the pair to the grid model; ShowUnmapped fills lbSrc and lbTgt
 * with entries that each hold a pointer to their column. Map, unmap, clear and auto-map go through
 * FMapper and then call RefreshAll, which redraws the grid and rebuilds both lists. OpenConvert
 * records the column and side being edited in FEditCol and FEditSource, which ConvertDone and the
 * copy buttons use, and bCloseClick settles the pair's key columns before raising OnResult.
 */
#include "ui/project/data_col_selection.h"

#include "core/sqlqrx_error.h"
#include "datacompare/dc_table_mapper.h"
#include "project/dc_project.h"
#include "project/dc_tables.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/sql_editor.h"
#include "ui/project/data_sel_item.h"
#include "ui/project/map_cols_model.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace {

// The one-sided column an entry of lbSrc or lbTgt stands for.
constexpr int ColSelColumnRole = Qt::UserRole;

// Turns the integer stored by ShowUnmapped back into the column pointer. It only means something
// while the pair's one-sided list is unchanged, so every command that maps rebuilds the lists
// afterwards.
TDCColumn* ColSelItemColumn(const QListWidgetItem* Item)
{
    return reinterpret_cast<TDCColumn*>(Item->data(ColSelColumnRole).value<quintptr>());
}

// The selected entries of a list, top to bottom.
std::vector<QListWidgetItem*> ColSelSelectedItems(const QListWidget* List)
{
    // Scanning row by row gives top-to-bottom order. bMapClick relies on this order to pair the
    // i-th chosen source with the i-th chosen target.
    std::vector<QListWidgetItem*> items;
    for (int row = 0; row < List->count(); ++row) {
        if (List->item(row)->isSelected()) {
            items.push_back(List->item(row));
        }
    }
    return items;
}

} // namespace

// Gives nullptr when MappedTables is missing or the position is negative or past the end; Load
// treats nullptr as a request to ignore.
TDCTable* TfDataColSelection::PairAt(int TableNumber) const
{
    return MappedTables && TableNumber >= 0 && TableNumber < MappedTables->Count()
               ? MappedTables->GetItem(TableNumber)
               : nullptr;
}

void TfDataColSelection::Load(int TableNumber)
{
    // The page is reset before the MappedTables check, so even the throw leaves no stale edit or
    // wait bar. Changed is cleared here, but ShowUnmapped inside LoadPair sets it again whenever
    // the pair has any one-sided column.
    Changed = false;
    gWait->hide();
    ShowParts(true);
    bUnmap->setEnabled(false);
    // Dropping the pending conversion edit keeps ConvertDone and the copy buttons from writing
    // into a column of the previous pair.
    FEditCol = nullptr;
    if (!MappedTables) {
        throw ESqlqrxError(QStringLiteral("Internal error - no mapping data available"));
    }
    TDCTable* pair = PairAt(TableNumber);
    if (!pair) {
        return;
    }
    // What could be filled stays shown and the page goes on; the note says
    // why the rest is missing.
    try {
        LoadPair(pair);
    } catch (const ESqlqrxError& Error) {
        ShowNote(this, Error.Message(), QImage(), 10000);
    }
}

// The mapper lives until ResetMapper. Title examples: tables "A" and "B" give "A/B"; "A" with
// owner "dbo" on both sides gives "dbo.A"; "A" with no owner gives "A". Equal table names with
// different owners fall into the first branch and show "A/A".
void TfDataColSelection::LoadPair(TDCTable* Pair)
{
    if (!FMapper) {
        FMapper = std::make_unique<TDC_DataMapper>(Project);
    }
    FPair = Pair;
    if (Pair->SrcTable != Pair->TgtTable || Pair->SrcOwner != Pair->TgtOwner) {
        lTitle->setText(QStringLiteral("Mapped and Unmapped Columns for %1/%2").arg(Pair->SrcTable, Pair->TgtTable));
    } else if (!Pair->SrcOwner.isEmpty()) {
        lTitle->setText(QStringLiteral("Mapped and Unmapped Columns for %1.%2").arg(Pair->SrcOwner, Pair->SrcTable));
    } else {
        lTitle->setText(QStringLiteral("Mapped and Unmapped Columns for %1").arg(Pair->SrcTable));
    }
    // A new pair starts unsorted, and FSortColumn -1 makes the next header click sort ascending.
    FSortColumn = -1;
    vtMapCols->header()->setSortIndicatorShown(false);
    // Painting is held back while the model, the lists and the column widths change together, so
    // they appear in one step.
    setUpdatesEnabled(false);
    FMapModel->SetBrackets(SrcLeftBracket, SrcRightBracket, TgtLeftBracket, TgtRightBracket);
    FMapModel->SetPair(Pair);
    ShowUnmapped();
    ResizeToFit();
    setUpdatesEnabled(true);
}

void TfDataColSelection::ShowMapped() { FMapModel->Refresh(); }

// A column in state cmsIgnored appears in both lists, cmsNoTarget only in lbSrc, and cmsNoSource
// only in lbTgt. Each entry reads "name (type)", for example "ID (int)". Without a pair both lists
// stay empty.
void TfDataColSelection::ShowUnmapped()
{
    lbSrc->clear();
    lbTgt->clear();
    const TDC_Columns* oneSided = FPair ? FPair->UnMappedCols() : nullptr;
    for (int i = 0; oneSided && i < oneSided->Count(); ++i) {
        TDCColumn* column = oneSided->GetItem(i);
        const auto add = [column](QListWidget* List, const QString& Name, const QString& Type) {
            auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(Name, Type), List);
            item->setData(ColSelColumnRole, QVariant::fromValue(reinterpret_cast<quintptr>(column)));
        };
        if (column->MapState == cmsNoTarget || column->MapState == cmsIgnored) {
            add(lbSrc, column->SrcCol, column->GetSrcType());
            Changed = true;
        }
        if (column->MapState == cmsNoSource || column->MapState == cmsIgnored) {
            add(lbTgt, column->TgtCol, column->GetTgtType());
            Changed = true;
        }
    }
}

void TfDataColSelection::RefreshAll()
{
    ShowMapped();
    ShowUnmapped();
}

void TfDataColSelection::SelectPartner(QListWidget* From)
{
    // Example: choosing source "CustID" with no target chosen selects target "custid". Only the
    // first chosen source counts, and the first match from the top wins.
    const bool fromSource = From == lbSrc;
    QListWidget* to = fromSource ? lbTgt : lbSrc;
    const std::vector<QListWidgetItem*> chosen = ColSelSelectedItems(From);
    // A selection the user already made on the other side is kept.
    if (chosen.empty() || !ColSelSelectedItems(to).empty()) {
        return;
    }
    const TDCColumn* column = ColSelItemColumn(chosen.front());
    const QString name = fromSource ? column->SrcCol : column->TgtCol;
    for (int row = 0; row < to->count(); ++row) {
        const TDCColumn* candidate = ColSelItemColumn(to->item(row));
        if ((fromSource ? candidate->TgtCol : candidate->SrcCol).compare(name, Qt::CaseInsensitive) == 0) {
            to->item(row)->setSelected(true);
            return;
        }
    }
}

// A double click first picks the partner, then maps the entries pairwise by position. With three
// sources and two targets chosen, the first two sources are mapped and the third is left alone.
void TfDataColSelection::bMapClick(QListWidget* FromList)
{
    if (!FPair || !FMapper) {
        return;
    }
    if (FromList == lbSrc || FromList == lbTgt) {
        SelectPartner(FromList);
    }
    const std::vector<QListWidgetItem*> sources = ColSelSelectedItems(lbSrc);
    const std::vector<QListWidgetItem*> targets = ColSelSelectedItems(lbTgt);
    const size_t pairs = std::min(sources.size(), targets.size());
    // The list entries point into the one-sided list that mapping shrinks:
    // take the columns' copies first.
    std::vector<std::pair<TDCColumn, TDCColumn>> chosen(pairs);
    for (size_t i = 0; i < pairs; ++i) {
        chosen[i].first.Assign(ColSelItemColumn(sources[i]));
        chosen[i].second.Assign(ColSelItemColumn(targets[i]));
    }
    for (const auto& [source, target] : chosen) {
        FMapper->DoMapCol(FPair, &source, &target, true);
        Changed = true;
    }
    // Rebuilding the lists drops the entries whose pointers the mapping made stale.
    RefreshAll();
}

void TfDataColSelection::bUnmapClick()
{
    if (!FPair || !FMapper) {
        return;
    }
    // Each grid row is passed to the mapper as the position of a mapped column.
    std::vector<int> rows;
    for (const QModelIndex& index : vtMapCols->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // From the bottom, so that the rows above keep their positions.
    std::sort(rows.rbegin(), rows.rend());
    for (const int row : rows) {
        FMapper->DoUnMapCol(FPair, row, nullptr, nullptr);
        Changed = true;
    }
    RefreshAll();
}

void TfDataColSelection::bClearAllClick()
{
    if (!FPair || !FMapper) {
        return;
    }
    // The count is read once, and removal runs from the last column to the first, so each
    // remaining position stays valid.
    for (int row = FPair->MappedCols()->Count() - 1; row >= 0; --row) {
        FMapper->DoUnMapCol(FPair, row, nullptr, nullptr);
        Changed = true;
    }
    RefreshAll();
}

void TfDataColSelection::bAutoMapClick()
{
    if (!FPair || !FMapper) {
        return;
    }
    // Auto mapping is followed by a sort. Changed is set even when no new column got mapped.
    FMapper->AutoMapColumns(FPair);
    FMapper->SortMapCols(FPair);
    Changed = true;
    RefreshAll();
}

void TfDataColSelection::bResortClick()
{
    if (!FPair || !FMapper) {
        return;
    }
    // Only the order of mapped columns changes, so the grid is redrawn but the lists are not
    // rebuilt.
    FMapper->SortMapCols(FPair);
    Changed = true;
    ShowMapped();
}

void TfDataColSelection::SelectAllClick(bool Select)
{
    // Columns flagged FIgnoreCompare keep their check. Changed is set only if at least one column
    // was touched.
    for (int row = 0; FPair && row < FPair->MappedCols()->Count(); ++row) {
        TDCColumn* column = FPair->MappedCols()->GetItem(row);
        if (!column->FIgnoreCompare) {
            column->Selected = Select;
            Changed = true;
        }
    }
    FMapModel->RepaintRows();
}

void TfDataColSelection::GridClick(int Row, int Column)
{
    TDCColumn* column = FMapModel->Column(Row);
    if (!column || column->FIgnoreCompare) {
        return;
    }
    // The check column toggles Selected, each conversion column opens the editor for its side, and
    // any other column does nothing.
    if (Column == TMapColsModel::ColSelected) {
        column->Selected = !column->Selected;
        Changed = true;
        FMapModel->RepaintRows();
    } else if (Column == TMapColsModel::ColSrcCvt || Column == TMapColsModel::ColTgtCvt) {
        OpenConvert(Row, Column == TMapColsModel::ColSrcCvt);
    }
}

void TfDataColSelection::HeaderClick(int Column, Qt::KeyboardModifiers Modifiers)
{
    if (!FPair || (Column != TMapColsModel::ColSource && Column != TMapColsModel::ColTarget)) {
        return;
    }
    QHeaderView* header = vtMapCols->header();
    // Alt+click restores position order and hides the indicator. Otherwise a repeat click on the
    // same column flips the direction and a new column starts ascending: Source gives ascending,
    // Source again gives descending, then Target gives ascending. The pair's own list is sorted,
    // so the order stays in the data.
    if (Modifiers.testFlag(Qt::AltModifier)) {
        FPair->MappedCols()->SortList(mcssPos, true);
        FSortColumn = -1;
        header->setSortIndicatorShown(false);
    } else {
        FSortAscending = FSortColumn == Column ? !FSortAscending : true;
        FSortColumn = Column;
        FPair->MappedCols()->SortList(Column == TMapColsModel::ColSource ? mcssName : mcssTgtName, FSortAscending);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(Column, FSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    ShowMapped();
}

void TfDataColSelection::OpenConvert(int Row, bool Source)
{
    TDCColumn* column = FMapModel->Column(Row);
    if (!column || column->FIgnoreCompare) {
        return;
    }
    // The edit target is recorded even when the page is hidden and the popup does not open.
    FEditCol = column;
    FEditSource = Source;
    lConvertTitle->setText(Source ? QStringLiteral("Source Conversion") : QStringLiteral("Target Conversion"));
    eConvert->setText(Source ? column->SrcCvt : column->TgtCvt);
    cbOnlyCompare->setChecked(Source ? column->SrcOC : column->TgtOC);
    const int section = Source ? TMapColsModel::ColSrcCvt : TMapColsModel::ColTgtCvt;
    const QRect cell = vtMapCols->visualRect(FMapModel->index(Row, section));
    const QPoint below = vtMapCols->viewport()->mapToGlobal(cell.bottomLeft());
    // The popup is at least as wide as the cell's section and never narrower than its preferred
    // width; it opens just below the cell.
    dpConvert->resize(std::max(vtMapCols->header()->sectionSize(section), dpConvert->sizeHint().width()),
                      dpConvert->height());
    if (isVisible()) {
        FConvertHost->ShowPop(below.x(), below.y(), dpConvert, true);
    }
}

void TfDataColSelection::ConvertDone()
{
    if (!FEditCol) {
        return;
    }
    QString& conversion = FEditSource ? FEditCol->SrcCvt : FEditCol->TgtCvt;
    // Changed follows only a real text change. The Only Compare box, though, is written to both
    // SrcOC and TgtOC whatever the edited side.
    if (eConvert->text() != conversion) {
        Changed = true;
    }
    conversion = eConvert->text();
    FEditCol->SrcOC = cbOnlyCompare->isChecked();
    FEditCol->TgtOC = cbOnlyCompare->isChecked();
    // Clearing the edit target turns later copies and repeat calls into no-ops until OpenConvert
    // runs again.
    FEditCol = nullptr;
    FMapModel->RepaintRows();
}

void TfDataColSelection::bCopyOverClick()
{
    if (!FEditCol) {
        return;
    }
    // Editing the source sends the editor's text straight into TgtCvt. Editing the target loads
    // SrcCvt into the editor, where it is stored only by ConvertDone. bCopyFromClick mirrors this,
    // and both set Changed unconditionally.
    if (FEditSource) {
        FEditCol->TgtCvt = eConvert->text();
    } else {
        eConvert->setText(FEditCol->SrcCvt);
    }
    Changed = true;
}

void TfDataColSelection::bCopyFromClick()
{
    if (!FEditCol) {
        return;
    }
    if (FEditSource) {
        eConvert->setText(FEditCol->TgtCvt);
    } else {
        FEditCol->SrcCvt = eConvert->text();
    }
    Changed = true;
}

void TfDataColSelection::bCloseClick()
{
    gWait->hide();
    if (DataSelItem) {
        DataSelItem->eSrcWhere->clear();
        DataSelItem->eTgtWhere->clear();
    }
    // Index columns are recalculated first; a pair with no mapped column having IndexPos above 0
    // gets NoIndex and is deselected.
    if (FPair) {
        FPair->CalcIndexCols(false);
        const TDC_Columns* columns = FPair->MappedCols();
        bool keyed = false;
        for (int i = 0; i < columns->Count() && !keyed; ++i) {
            keyed = columns->GetItem(i)->IndexPos > 0;
        }
        if (!keyed) {
            if (FMapper) {
                FMapper->NoIndex(FPair);
            }
            FPair->SetSelected(false);
        }
    }
    // The throw comes after the where-clauses and the pair have already been changed. The result
    // code passed on success is 1.
    if (!OnResult) {
        throw ESqlqrxError(QStringLiteral("Internal error - not dlg event"));
    }
    OnResult(this, QString(), 1);
}
