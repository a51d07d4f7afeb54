// The data browser's commands: the bottom bar, the actions menu (the copy
// commands), the zoom of a cell and drops from the object tree into the
// data editor.
#include "ui/schema/details_data_browser.h"

#include "model/base_table.h"
#include "model/views.h"
#include "project/layouts.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/data_rows.h"
#include "ui/data/zoom_detail.h"
#include "ui/schema/details_data_model.h"
#include "ui/schema/details_data_query.h"
#include "ui/schema/schema_details.h"
#include "ui/schema/schema_view.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>

#include <exception>
#include <new>
#include <set>

namespace {

// How long the copy commands' failure notes stay.
constexpr int DataActionsNoteMs = 10000;
// The zoom window's share of its host.
constexpr double DataZoomShare = 0.85;

// Separator between the rows CopySelectedRows puts on the clipboard; it is added only before a
// line that follows existing text, so the text never starts with a break.
const QString DataClipLineBreak = QStringLiteral("\r\n");

// Values joined with "," where an empty value adds nothing.
QString JoinClipValues(const QStringList& Values)
{
    // A comma goes in only once the line holds non-blank text. Empty values add nothing, so
    // {"a","","b"} gives "a,b" and {"","x"} gives "x". A value of only blanks adds no comma before
    // the next one, so {" ","y"} gives " y".
    QString line;
    for (const QString& value : Values) {
        if (value.isEmpty()) {
            continue;
        }
        if (!line.trimmed().isEmpty()) {
            line += QLatin1Char(',');
        }
        line += value;
    }
    return line;
}

} // namespace

// Builds the actions menu, owned by the pane. Each copy command is wrapped so that a
// std::exception thrown by it shows as a note on the pane for DataActionsNoteMs instead of leaving
// the slot.
void TDetailsDataBrowser::BuildActionsMenu()
{
    FDataActions = new QMenu(&Pane);
    FDataActions->setObjectName(QStringLiteral("pDataActions"));
    // Takes a member-function pointer and returns a slot that calls it on this browser inside the
    // try block.
    const auto guarded = [this](void (TDetailsDataBrowser::*Command)()) {
        return [this, Command] {
            try {
                (this->*Command)();
            } catch (const std::bad_alloc&) {
                // Out of memory is passed on rather than shown as a note.
                throw;
            } catch (const std::exception& error) {
                ShowNote(&Pane, QString::fromUtf8(error.what()), QImage(), DataActionsNoteMs);
            }
        };
    };
    FDataActions->addAction(QStringLiteral("Copy Cell"), this, guarded(&TDetailsDataBrowser::CopyCell));
    FDataActions->addAction(QStringLiteral("Copy Selected Rows"), this, guarded(&TDetailsDataBrowser::CopySelectedRows));
    FDataActions->addSeparator();
    FDataActions->addAction(QStringLiteral("Clear Clipboard"), this, guarded(&TDetailsDataBrowser::ClearClipboard));
    // The append choice is the pane's own action; CopyCell and CopySelectedRows read its checked
    // state.
    FDataActions->addAction(Pane.mAppendClip);
    FIncludeHeader = FDataActions->addAction(QStringLiteral("Include Header"));
    FIncludeHeader->setCheckable(true);
    // Writes the choice both to the pane and to its layout, so the layout keeps it.
    connect(FIncludeHeader, &QAction::triggered, this, [this](bool Checked) {
        Pane.IncHead = Checked;
        // A pane need not have a layout.
        if (Pane.ViewLayout) {
            Pane.ViewLayout->IncHead = Checked;
        }
    });
    // The pane's layout may have changed the choice since.
    connect(FDataActions, &QMenu::aboutToShow, this, [this] { FIncludeHeader->setChecked(Pane.IncHead); });
}

// Asks the running load to stop; with no active data set it does nothing.
void TDetailsDataBrowser::bCancelClick()
{
    if (FActiveDataRows) {
        FActiveDataRows->SetStopLoad(true);
    }
}

void TDetailsDataBrowser::bApplyLimitClick()
{
    // The click has already flipped the button; while a load runs it
    // changes nothing.
    if (!Pane.bCancel->isHidden()) {
        // Setting the state back undoes the click, so the button matches the load that is running.
        Pane.bApplyLimit->setChecked(!Pane.bApplyLimit->isChecked());
        return;
    }
    Pane.bApplyLimit->setToolTip(Pane.bApplyLimit->isChecked() ? QStringLiteral("Click to turn on the row limiter")
                                                               : QStringLiteral("Click to turn off the row limiter"));
    // Reloads the data with the new limiter state.
    LoadObjectData(true);
}

void TDetailsDataBrowser::bRefreshClick()
{
    // Reloads the object's data through the same path as the limiter button.
    LoadObjectData(true);
}

void TDetailsDataBrowser::CopyCell()
{
    // The current cell of the grid, not the selection; with no current cell nothing is copied.
    const QModelIndex cell = Pane.vtData->currentIndex();
    if (!cell.isValid()) {
        return;
    }
    QClipboard* clipboard = QApplication::clipboard();
    QString text;
    // Only the first copy, and only while appending is off, replaces the clipboard. Every later
    // copy appends to it with a space, even with appending off. For example, clipboard "abc" and
    // cell "42" give "abc 42".
    if (FirstClip && !Pane.mAppendClip->isChecked()) {
        FirstClip = false;
    } else {
        text = clipboard->text();
        if (!text.isEmpty()) {
            text += QLatin1Char(' ');
        }
    }
    // The uncut value, not the shortened text the grid shows.
    text += FModel->CellValue(cell.row(), cell.column());
    clipboard->setText(text);
}

void TDetailsDataBrowser::CopySelectedRows()
{
    // With appending on, the rows are added after the current clipboard text. Otherwise they
    // replace it, and FirstClip is cleared so a later CopyCell appends.
    QClipboard* clipboard = QApplication::clipboard();
    QString text;
    if (Pane.mAppendClip->isChecked()) {
        text = clipboard->text();
    } else {
        FirstClip = false;
    }
    // selectedIndexes yields one index per selected cell; the set keeps each row once and puts
    // them in ascending order, whatever the order of selection.
    std::set<int> rows;
    for (const QModelIndex& index : Pane.vtData->selectionModel()->selectedIndexes()) {
        rows.insert(index.row());
    }
    const auto addLine = [&text](const QString& Line) {
        if (!text.isEmpty()) {
            text += DataClipLineBreak;
        }
        text += Line;
    };
    // The caption line is added only when at least one row is selected, and it names every column.
    if (Pane.IncHead && !rows.empty()) {
        QStringList captions;
        for (int column = 0; column < FModel->columnCount(); ++column) {
            captions.append(FModel->Caption(column));
        }
        addLine(JoinClipValues(captions));
    }
    // Every column of a selected row is copied, even if only some of its cells are selected.
    for (const int row : rows) {
        QStringList values;
        for (int column = 0; column < FModel->columnCount(); ++column) {
            values.append(FModel->CellValue(row, column));
        }
        addLine(JoinClipValues(values));
    }
    // With nothing selected and appending off, this puts an empty text on the clipboard.
    clipboard->setText(text);
}

void TDetailsDataBrowser::ClearClipboard()
{
    QApplication::clipboard()->clear();
}

void TDetailsDataBrowser::ZoomCell()
{
    const QModelIndex cell = Pane.vtData->currentIndex();
    // An empty value, or no current cell, opens no zoom.
    const QString value = cell.isValid() ? FModel->CellValue(cell.row(), cell.column()) : QString();
    if (value.isEmpty()) {
        return;
    }
    // Closes a zoom that is still open, so FZoom refers to at most one window.
    DlgSubsResult();
    // The zoom sits over the pane's parent when there is one.
    QWidget* host = Pane.parentWidget() ? Pane.parentWidget() : &Pane;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* zoom = new TfZoomDetail(host);
    FZoom = zoom;
    zoom->SetSource(value);
    // The zoom's result callback closes and releases it through DlgSubsResult.
    zoom->OnSubsResult = [this](QObject*, const QString&, int) { DlgSubsResult(); };
    zoom->SetData();
    // The zoom takes 85% of the host: a 1000×600 host gives an 850×510 window.
    zoom->resize(static_cast<int>(std::lround(host->width() * DataZoomShare)),
                 static_cast<int>(std::lround(host->height() * DataZoomShare)));
    ShowBlockMsg(host, nullptr, zoom);
    zoom->Editor()->setFocus();
    QApplication::restoreOverrideCursor();
}

void TDetailsDataBrowser::DlgSubsResult()
{
    // With no zoom open there is nothing to close. FZoom is cleared before closing, so a nested
    // call returns here.
    if (!FZoom) {
        return;
    }
    TfZoomDetail* zoom = FZoom;
    FZoom = nullptr;
    CloseDimMsg(zoom->parentWidget(), nullptr, zoom);
    // The window may still close itself after this call.
    zoom->deleteLater();
}

bool TDetailsDataBrowser::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only the data editor's viewport is handled; every other watched object goes to the base
    // filter.
    if (Watched != Pane.DataSQL->viewport()) {
        return QObject::eventFilter(Watched, Event);
    }
    if (Event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(Event);
        // Only a node of the object tree is the browser's; any other text
        // goes to the editor as usual.
        if (auto* tree = qobject_cast<QAbstractItemView*>(drop->source())) {
            // Returning true consumes the drop, so the editor does not also insert the dragged
            // text.
            DataSQLDragDrop(tree, drop->modifiers());
            drop->acceptProposedAction();
            return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}

void TDetailsDataBrowser::DataSQLDragDrop(QAbstractItemView* Source, Qt::KeyboardModifiers Modifiers)
{
    // Takes the tree's current node, not the node under the drop point; an invalid one inserts
    // nothing.
    const QModelIndex node = Source ? Source->currentIndex() : QModelIndex();
    if (!node.isValid()) {
        return;
    }
    auto* view = qobject_cast<TfSchemaView*>(Pane.InfoParent);
    // A DropTextOf hook, when set, replaces the schema view's text. With neither the hook nor the
    // view, the text is empty and nothing is inserted.
    const TDropTextOf textOf = DropTextOf ? DropTextOf : [view](const QModelIndex& Node) {
        return view ? view->CalcDropNodeText(Node) : QString();
    };
    QString text;
    // A non-empty editor, or Shift held, inserts the node's text. Only a drop into an empty editor
    // without Shift can become a SELECT.
    if (!Pane.DataSQL->text().isEmpty() || Modifiers.testFlag(Qt::ShiftModifier)) {
        text = textOf(node);
    } else {
        // A DropObjectOf hook, when set, replaces the schema view's object lookup. Only tables and
        // views get a query; any other object falls back to the node's text.
        TBasicObject* object = DropObjectOf ? DropObjectOf(node) : (view ? view->GetDropObject(node) : nullptr);
        auto* base = dynamic_cast<TBaseObject*>(object);
        if (base && (dynamic_cast<TBaseTable*>(base) || dynamic_cast<TBaseView*>(base))) {
            // Quoted as the dialect quotes it, so that a name is never SQL;
            // a name the dialect refuses gives nothing.
            const QString select = Pane.ScriptManager()
                                       ? DetailsDataQuery(*Pane.ScriptManager(), *base, QStringLiteral("SELECT * FROM "))
                                       : QString();
            // The query ends with a line break so that typing continues on the next line.
            text = select.isEmpty() ? QString() : select + QLatin1Char('\n');
        } else {
            text = textOf(node);
        }
    }
    // An empty text leaves the editor and its focus unchanged.
    if (text.isEmpty()) {
        return;
    }
    // Replaces the selection, or inserts at the caret when nothing is selected.
    Pane.DataSQL->replaceSelectedText(text);
    Pane.DataSQL->viewport()->update();
    Pane.DataSQL->setFocus();
}
