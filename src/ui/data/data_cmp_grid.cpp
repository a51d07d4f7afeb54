/*
 * Sets up the row view's grid as a table of fixed-height rows that are selected whole, with a
 * header that marks differing columns with a picture, and draws the model's empty-view text over
 * the viewport after each paint. SetDataModel keeps a typed pointer to the model, which the empty
 * text and the hints need; without a model both stay silent. Tooltips are handled in
 * viewportEvent: HintText asks the model for the cell's hint, drops a clipped-only hint when the
 * cell is not clipped, and breaks multi-line hints into lines of 64 characters.
 */
#include "ui/data/data_cmp_grid.h"

#include "core/sqlqrx_error.h"
#include "project/window_messages.h"
#include "ui/controls/tree_routines.h"
#include "ui/data/data_cmp_model.h"
#include "ui/data/data_cmp_pictures.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QToolTip>

namespace {

constexpr int DataCmpGridRowPadding = 6;
constexpr int DataCmpHexHintLine = 64;

// A long hexadecimal value as lines of a readable width.
QString DataCmpMultiLineHint(const QString& Text)
{
    QString lines;
    // Each pass appends the next 64 characters, so a 130-character value gives lines of 64, 64 and
    // 2, joined by newlines with none at the end.
    for (qsizetype at = 0; at < Text.size(); at += DataCmpHexHintLine) {
        if (!lines.isEmpty()) {
            lines += QLatin1Char('\n');
        }
        lines += Text.mid(at, DataCmpHexHintLine);
    }
    return lines;
}

} // namespace

TDataCmpHeaderView::TDataCmpHeaderView(QWidget* Parent) : TGradientHeaderView(Qt::Horizontal, Parent)
{
}

void TDataCmpHeaderView::initStyleOptionForIndex(QStyleOptionHeader* Option, int LogicalIndex) const
{
    TGradientHeaderView::initStyleOptionForIndex(Option, LogicalIndex);
    // The model gives a valid HeaderPictureRole value only to columns that carry a picture; any
    // valid value gets the one header picture, whatever it holds.
    if (model() != nullptr &&
        model()->headerData(LogicalIndex, orientation(), TDataCmpModel::HeaderPictureRole).isValid()) {
        Option->icon = QIcon(DataCmpHeaderPicture());
    }
}

TDataCmpGrid::TDataCmpGrid(QWidget* Parent) : QTableView(Parent)
{
    // The header is replaced before the header settings below, so they apply to the picture-aware
    // header and not to the default one.
    setHorizontalHeader(new TDataCmpHeaderView(this));
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    // A minimum of 1 pixel lets the width plan give a column any width above zero.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    // Fixed sections keep every row at the default section size that ApplyFont sets.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setShowGrid(true);
    setMouseTracking(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    // FRowHeight starts at -1, so this first call always sets the row height.
    ApplyFont(font());
}

void TDataCmpGrid::SetDataModel(TDataCmpModel* Model)
{
    FModel = Model;
    setModel(Model);
}

void TDataCmpGrid::ApplyFont(const QFont& Font)
{
    setFont(Font);
    // Setting the row height walks every row the header holds, also when
    // the height stays: each load applies the layout while the rows shown
    // before are still there.
    const int height = QFontMetrics(Font).height() + DataCmpGridRowPadding;
    // A font 13 pixels high gives rows of 19 pixels; a second call with the same font leaves the
    // header untouched.
    if (height != FRowHeight) {
        FRowHeight = height;
        verticalHeader()->setDefaultSectionSize(height);
    }
}

bool TDataCmpGrid::AnyRowVisible() const
{
    const int rows = model() != nullptr ? model()->rowCount() : 0;
    // The header counts the hidden rows, so 10 rows with all 10 hidden count as none visible and
    // the empty text appears.
    return rows > verticalHeader()->hiddenSectionCount();
}

void TDataCmpGrid::paintEvent(QPaintEvent* Event)
{
    QTableView::paintEvent(Event);
    // The text is drawn after the table so it sits over the cells; Painted is emitted once both
    // are done.
    PaintEmptyText();
    emit Painted();
}

void TDataCmpGrid::PaintEmptyText()
{
    if (FModel == nullptr) {
        return;
    }
    const QString text = FModel->EmptyViewText(AnyRowVisible());
    if (text.isEmpty()) {
        return;
    }
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, text);
}

QString TDataCmpGrid::HintText(const QModelIndex& Index) const
{
    if (FModel == nullptr || !Index.isValid()) {
        return {};
    }
    const TDataCmpModel::TDataCmpHint hint = FModel->Hint(Index.row(), Index.column());
    // A clipped-only hint is dropped when the whole text fits in the cell.
    if (hint.Text.isEmpty() ||
        (hint.OnlyWhenClipped && !IsTreeCellTextClipped(*this, Index, Index.column(), hint.Text))) {
        return {};
    }
    return hint.MultiLine ? DataCmpMultiLineHint(hint.Text) : hint.Text;
}

bool TDataCmpGrid::viewportEvent(QEvent* Event)
{
    if (Event->type() != QEvent::ToolTip) {
        return QTableView::viewportEvent(Event);
    }
    // Only tooltip events get this far, so the cast matches the event's real type.
    const auto* help = static_cast<QHelpEvent*>(Event);
    try {
        const QString text = HintText(indexAt(help->pos()));
        if (text.isEmpty()) {
            QToolTip::hideText();
            // With no hint, any tip already shown is hidden and the event is marked as ignored.
            Event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, viewport());
        }
    } catch (const ESqlqrxError& error) {
        // A read error while building the hint is logged with no dialog, and the event still
        // counts as handled.
        ReportErrorSilent(QStringLiteral("Data Compare Hint"), &error, teReport);
    }
    return true;
}
