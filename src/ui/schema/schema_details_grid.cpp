/*
 * Fills the object grid of the Columns page from the shown object in one display mode, and drives
 * the property panel that a splitter places below the grid. SetGrid rebuilds the model and sizes
 * its columns, then focuses the first row. GridFocusChanged then fills the panel for that row: a
 * property list, the trigger editor for triggers, or nothing for full text. ShowHideProps and
 * SetGridHeight share out the splitter, and LastGridHeight keeps the grid's height across a hide
 * so the next show can restore it. SearchGrid only works while the grid page is shown.
 */
#include "ui/schema/schema_details.h"

#include "model/base_object.h"
#include "model/base_schema.h"
#include "script/script_manager.h"
#include "ui/controls/sql_editor.h"
#include "ui/schema/details_grid_model.h"
#include "ui/schema/details_grid_props.h"
#include "ui/schema/details_grid_search.h"
#include "ui/schema/details_props_list.h"
#include "ui/schema/details_props_model.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeView>

#include <cmath>
#include <numeric>
#include <exception>
#include <new>

// The model is rebuilt from the shown object, schema, script manager and options as they are at
// this call, so the grid reflects whatever SetScriptMgr and SetObject have set so far.
void TfSchemaDetails::SetGrid(TGridDisplayMode Mode)
{
    FCurrentDisplayMode = Mode;
    DataFound = false;
    TDetailsGridSource source;
    source.Mode = Mode;
    source.Object = FDetails;
    source.Schema = FMasterSchema;
    source.Scripts = FScriptManager.get();
    source.Options = FOptions;
    FGridModel->SetSource(source);
    // Stretch-last is turned off so that only columns flagged AutoSize stretch; the others get
    // their fixed Width and stay user-resizable.
    QHeaderView* header = Grid->horizontalHeader();
    header->setStretchLastSection(false);
    const QList<TDetailsGridColumn>& columns = FGridModel->Columns();
    for (int i = 0; i < columns.size(); ++i) {
        header->setSectionResizeMode(i, columns.at(i).AutoSize ? QHeaderView::Stretch : QHeaderView::Interactive);
        if (!columns.at(i).AutoSize) {
            header->resizeSection(i, columns.at(i).Width);
        }
    }
    const bool hasRows = FGridModel->rowCount() > 0;
    // An empty grid hides the panel and empties its list, so no properties of the previous object
    // stay on show.
    ShowHideProps(!hasRows);
    if (hasRows) {
        // Focusing the first row fills the property panel.
        Grid->setCurrentIndex(FGridModel->index(0, 0));
    } else {
        FPropList->Clear();
        FPropsModel->Reload();
    }
}

void TfSchemaDetails::GridFocusChanged(int Row)
{
    // Rows outside the model, such as -1 for no current row, are ignored.
    if (Row < 0 || Row >= FGridModel->rowCount()) {
        return;
    }
    // Full-text rows have no properties, so the panel is emptied and hidden. Triggers show their
    // script instead, and every other mode lists the row's properties.
    if (FCurrentDisplayMode == gdmFullText) {
        FPropList->Clear();
        FPropsModel->Reload();
        ShowHideProps(true);
    } else if (FCurrentDisplayMode == gdmTriggers) {
        FillTriggerEditor(Row);
    } else {
        FillDetailsProps(FGridModel->Source(), Row, *FPropList);
        seTrigger->hide();
        vtProps->show();
        FPropsModel->Reload();
    }
    Grid->scrollTo(FGridModel->index(Row, 0));
}

void TfSchemaDetails::FillTriggerEditor(int Row)
{
    FPropList->Clear();
    FPropsModel->Reload();
    vtProps->hide();
    seTrigger->show();
    try {
        // Any std::exception other than bad_alloc from building the script becomes a single SQL
        // comment line in the editor. Out-of-memory is rethrown.
        seTrigger->setText(Describe(DetailsGridRowObject(FGridModel->Source(), Row)));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        // The editor says why the trigger has no script instead of showing
        // the previous trigger's.
        seTrigger->setText(QStringLiteral("-- ") + QString::fromUtf8(error.what()));
    }
}

int TfSchemaDetails::GridHeight() const
{
    // QList::value gives 0 when the splitter has no sizes yet.
    return Splitter->sizes().value(0);
}

void TfSchemaDetails::SetGridHeight(int Height)
{
    // The splitter shares out the room it has now; before it has been laid
    // out (or with the panel hidden) there is nothing to share.
    const QList<int> sizes = Splitter->sizes();
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    // With sizes 400 and 200 (total 600) and Height 450, the grid gets 450 and the panel 150. A
    // Height of 0 or of 600 and more changes nothing.
    if (Splitter->widget(1)->isHidden() || Height <= 0 || total <= Height) {
        return;
    }
    Splitter->setSizes({Height, total - Height});
}

void TfSchemaDetails::ShowHideProps(bool Hide)
{
    QWidget* lower = Splitter->widget(1);
    const int page = pColumns->height();
    if (Hide) {
        // The grid height is remembered only while the panel was showing and the grid did not fill
        // the page, so a collapsed split is never stored.
        if (lower->isVisible() && GridHeight() < page) {
            LastGridHeight = GridHeight();
        }
        vtProps->hide();
        seTrigger->hide();
        lower->hide();
        return;
    }
    lower->show();
    if (FCurrentDisplayMode != gdmTriggers) {
        vtProps->show();
    }
    // A remembered height wins while it fits the page. Otherwise, if the grid takes all but the
    // handle, it gets kGridShare of the page; for example, a 500-pixel page gives 330.
    if (LastGridHeight > 0 && LastGridHeight < page) {
        SetGridHeight(LastGridHeight);
    } else if (GridHeight() >= page - Splitter->handleWidth()) {
        SetGridHeight(static_cast<int>(std::lround(page * kGridShare)));
    }
}

bool TfSchemaDetails::SearchGrid(const QString& Text, int Flags)
{
    if (PageList->currentIndex() != dpColumns) {
        return false;
    }
    // The search starts from the current row. A result of -1 means no match, and the selection
    // then stays where it was.
    const int row = FindDetailsGridRow(*FGridModel, Grid->currentIndex().row(), Text, Flags);
    if (row < 0) {
        return false;
    }
    Grid->setCurrentIndex(FGridModel->index(row, 0));
    Grid->scrollTo(FGridModel->index(row, 0));
    return true;
}
