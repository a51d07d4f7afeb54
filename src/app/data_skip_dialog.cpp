/*
 * Shows the tables of a paused data comparison and lets the user flip each table that has not
 * started between compare and skip. Load only stores the list; the rows are built on the first
 * show, taking their text and icon from RowText and RowImage. A click and the Space key both go to
 * ToggleRow, which edits the entry's State in place and refreshes that one row. OK or Cancel calls
 * FOnDone once and closes the dialog.
 */
#include "app/data_skip_dialog.h"

#include "ui/controls/control_routines.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The two states ToggleRow switches between; it leaves any other state alone.
constexpr int DataSkipNotStarted = 0;
constexpr int DataSkipAbandoned = 3;

QString DataSkipTableText(const TBreakTable& Entry)
{
    return Entry.Owner.isEmpty() ? Entry.Table : Entry.Owner + QLatin1Char('.') + Entry.Table;
}

} // namespace

// Maps states 0 to 3 to fixed indexes in the small image list. Any other state gets -1, which
// UpdateRow shows as no icon.
int DataSkipStateImage(int State)
{
    switch (State) {
    case 0: return 42;
    case 1: return 60;
    case 2: return 23;
    case 3: return 25;
    default: return -1;
    }
}

TfDataSkip::TfDataSkip(QWidget* Parent)
    : QWidget(Parent), FGrid(new QListWidget(this)), bOK(new QPushButton(QStringLiteral("OK"), this)),
      bCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("fDataSkip"));
    setWindowTitle(QStringLiteral("Skip"));
    PrepareDimmedForm(this);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Skip Data Compare Items"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* explanation = new QLabel(QStringLiteral("Some Tables may have large volumes of data and are naturally slow "
                                                  "to compare. Click a row to disable the compare for now."),
                                   this);
    explanation->setWordWrap(true);
    FGrid->setObjectName(QStringLiteral("Grid"));
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The filter lets Space toggle the current row, just as a click does.
    FGrid->installEventFilter(this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bCancel->setObjectName(QStringLiteral("bCancel"));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(bOK);
    buttons->addWidget(bCancel);
    layout->addWidget(title);
    layout->addWidget(explanation);
    layout->addWidget(FGrid, 1);
    layout->addLayout(buttons);
    resize(420, 360);
    connect(FGrid, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) { ToggleRow(FGrid->row(Item)); });
    connect(bOK, &QPushButton::clicked, this, [this] { Finish(true); });
    connect(bCancel, &QPushButton::clicked, this, [this] { Finish(false); });
}

void TfDataSkip::Load(TBreakTables* List)
{
    // Only the pointer is kept. FShown is reset so the next show rebuilds the rows from this list.
    AList = List;
    FShown = false;
}

void TfDataSkip::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (!FShown) {
        FShown = true;
        FillGrid();
    }
}

void TfDataSkip::FillGrid()
{
    FGrid->clear();
    // One empty item is added per entry and filled by UpdateRow, so row i of the widget matches
    // entry i of the list.
    for (int row = 0; row < RowCount(); ++row) {
        FGrid->addItem(new QListWidgetItem());
        UpdateRow(row);
    }
    if (RowCount() > 0) {
        FGrid->setCurrentRow(0);
    }
}

int TfDataSkip::RowCount() const
{
    return AList ? static_cast<int>(AList->size()) : 0;
}

QString TfDataSkip::RowText(int Row) const
{
    // An out-of-range row gives empty text here and -1 from RowImage, so callers need no bounds
    // check.
    return Row >= 0 && Row < RowCount() ? DataSkipTableText((*AList)[Row]) : QString();
}

int TfDataSkip::RowImage(int Row) const
{
    return Row >= 0 && Row < RowCount() ? DataSkipStateImage((*AList)[Row].State) : -1;
}

void TfDataSkip::UpdateRow(int Row)
{
    QListWidgetItem* item = FGrid->item(Row);
    if (!item) {
        return;
    }
    item->setText(RowText(Row));
    const int image = RowImage(Row);
    item->setIcon(image < 0 ? QIcon() : QIcon(QPixmap::fromImage(ImgMgr().plSmall()->Image(image))));
}

void TfDataSkip::ToggleRow(int Row)
{
    if (Row < 0 || Row >= RowCount()) {
        return;
    }
    // Example: state 0 becomes 3 and state 3 becomes 0; states 1 and 2 return without repainting.
    int& state = (*AList)[Row].State;
    if (state == DataSkipNotStarted) {
        state = DataSkipAbandoned;
    } else if (state == DataSkipAbandoned) {
        state = DataSkipNotStarted;
    } else {
        return;
    }
    UpdateRow(Row);
}

bool TfDataSkip::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FGrid && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space) {
        ToggleRow(FGrid->currentRow());
        // Returning true consumes the Space key, so the list view does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfDataSkip::Finish(bool OK)
{
    // FDone makes a second OK or Cancel click do nothing, so FOnDone runs only once.
    if (FDone) {
        return;
    }
    FDone = true;
    if (FOnDone) {
        FOnDone(this, OK);
    }
    close();
}
