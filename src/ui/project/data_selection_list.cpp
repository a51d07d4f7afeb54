/*
 * Builds and drives the table-pair selection page of a data compare project. The page has a button
 * row, a filter row with info labels, and a stacked list area holding the pair tree and a loading
 * panel. The tree shows FPairs, a model over the project's mapped tables. Its custom header draws
 * select-all and deselect-all images and records where in FHeaderCheckPoint, and its delegate adds
 * button images to the focused row. Mouse and key events from the tree, its viewport and its
 * header viewport reach eventFilter, which turns them into CellClick, HeaderClick or
 * ToggleSelected. Drop-down panels of fDataSelItem report back through the *PanelClosed methods,
 * and any user change to selection, key or filters can switch an automatic project to manual once.
 */
#include "ui/project/data_selection.h"

#include "core/sqlqrx_error.h"
#include "datacompare/dc_table_mapper.h"
#include "project/dc_project.h"
#include "project/filter_list.h"
#include "project/project_list_item.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/controls/new_edit.h"
#include "ui/project/data_sel_item.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Indexes into ImgMgr().plSmall(); index 56 serves both as the cell button image and as the filter
// edit's menu image.
constexpr int DataSelListCheckedImage = 6;
constexpr int DataSelListUncheckedImage = 5;
constexpr int DataSelListButtonImage = 56;
constexpr int DataSelListFilterImage = 94;
constexpr int DataSelListFilterFocusImage = 95;
constexpr int DataSelListApplyImage = 1;
constexpr int DataSelListClearImage = 23;
constexpr int DataSelListMenuImage = 56;
// The header's select-all and deselect-all images, each this wide.
constexpr int DataSelListHeaderImage = 16;
// The button area at the right end of the key and column cells.
constexpr int DataSelListCellButton = 20;
// Page width in pixels at or above which ApplyLayout keeps the Set Filters caption; narrower pages
// show its image alone.
constexpr int DataSelListWidePage = 850;
// Fixed check column width, also taken off the viewport width before SizeColumns shares out the
// rest.
constexpr int DataSelListCheckWidth = 60;
// Text colors of lInfoIndex: the first when some pairs have no key, the second when all are keyed.
const QColor DataSelListNoKeyColor(Qt::red);
const QColor DataSelListKeyedColor(7, 118, 150);

// Copies image Index out of plSmall as a pixmap, for icons.
QPixmap DataSelListImage(int Index) { return QPixmap::fromImage(ImgMgr().plSmall()->Image(Index)); }

// Gives "s" for every count but 1, so 0 gives "0 tables" and 1 gives "1 table".
QString DataSelListPlural(int Count) { return Count != 1 ? QStringLiteral("s") : QString(); }

// The header of the pair list: the check column shows the select-all and
// the deselect-all image side by side, and tells the page where it drew them.
class TDataSelListHeader : public QHeaderView {
public:
    // CheckPoint points at a QPoint held by the page; the header writes it on every paint of the
    // check section, so it must outlive the header.
    TDataSelListHeader(QWidget* Parent, QPoint* CheckPoint)
        : QHeaderView(Qt::Horizontal, Parent)
        , FCheckPoint(CheckPoint)
    {
    }

protected:
    // Draws the normal section first, then, for the check column only, the two images, and stores
    // their offset from the section's left edge for HeaderClick.
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override
    {
        // The style may leave its clip behind: the images draw on a clean state.
        Painter->save();
        QHeaderView::paintSection(Painter, Rect, LogicalIndex);
        Painter->restore();
        if (LogicalIndex != TDataPairsModel::ColCheck) {
            return;
        }
        // Example: a 24 pixel high section gives at = (4, 4), so the select-all image spans x 4 to
        // 19 and the deselect-all image x 20 to 35 inside the section.
        const QPoint at(4, (Rect.height() - DataSelListHeaderImage) / 2);
        ImgMgr().plSmall()->Draw(*Painter, Rect.topLeft() + at, DataSelListCheckedImage);
        ImgMgr().plSmall()->Draw(*Painter, Rect.topLeft() + at + QPoint(DataSelListHeaderImage, 0),
                                 DataSelListUncheckedImage);
        *FCheckPoint = at;
    }

private:
    // Not owned; see the constructor.
    QPoint* FCheckPoint;
};

// Draws the button images of the focused row: at the right end of the key
// and column cells, and in the filter cell.
class TDataSelListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Every cell is aligned left and vertically centred, and the check and filter icons are
    // centred; only cells of the view's current row get the button images. The parent must be the
    // view for the focus test to work.
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        const auto* view = qobject_cast<QAbstractItemView*>(parent());
        // Only the row is compared, so every column of the current row counts as focused.
        const bool focused = view && view->currentIndex().row() == Index.row();
        const int column = Index.column();
        Option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (column == TDataPairsModel::ColCheck || column == TDataPairsModel::ColFiltered) {
            Option->decorationAlignment = Qt::AlignCenter;
        }
        if (!focused) {
            return;
        }
        if (column == TDataPairsModel::ColIndex || column == TDataPairsModel::ColColumns) {
            Option->features |= QStyleOptionViewItem::HasDecoration;
            Option->icon = QIcon(DataSelListImage(DataSelListButtonImage));
            Option->decorationPosition = QStyleOptionViewItem::Right;
            Option->decorationSize = QSize(16, 16);
        } else if (column == TDataPairsModel::ColFiltered) {
            // Reads the icon the model supplied before replacing it: a model icon means the pair
            // is filtered, so the focus filter image is shown instead of the plain button.
            const bool filtered = !Option->icon.isNull();
            Option->features |= QStyleOptionViewItem::HasDecoration;
            Option->icon = QIcon(DataSelListImage(filtered ? DataSelListFilterFocusImage : DataSelListButtonImage));
            Option->decorationSize = QSize(16, 16);
        }
    }
};

} // namespace

// ---- construction

void TfDataSelection::CreateControls()
{
    // Stacks title, button row, filter row and list area; the stretch of 1 gives all spare height
    // to the list.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 10, 6, 6);
    lTitle = new QLabel(this);
    lTitle->setObjectName(QStringLiteral("lTitle"));
    QFont titleFont = lTitle->font();
    titleFont.setBold(true);
    // The title is bold and 1.2 times the default point size.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    lTitle->setFont(titleFont);
    layout->addWidget(lTitle);
    layout->addWidget(CreateButtonRow());
    layout->addWidget(CreateFilterRow());
    layout->addWidget(CreateListArea(), 1);
}

QWidget* TfDataSelection::CreateButtonRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    // Makes a named push button with a tooltip and appends it to the row; buttons added before the
    // stretch sit at the left, Reload Schema and Settings at the right.
    const auto button = [row, layout](const QString& Name, const QString& Caption, const QString& Hint) {
        auto* made = new QPushButton(Caption, row);
        made->setObjectName(Name);
        made->setToolTip(Hint);
        layout->addWidget(made);
        return made;
    };
    bObjectMapping = button(QStringLiteral("bObjectMapping"), QStringLiteral("Select Tables"),
                            QStringLiteral("Choose the tables and views to compare"));
    bColSelection = button(QStringLiteral("bColSelection"), QStringLiteral("Configure Columns"),
                           QStringLiteral("Map and choose the columns of the focused table"));
    bSortSelection = button(QStringLiteral("bSortSelection"), QStringLiteral("Select Index"),
                            QStringLiteral("Choose the key that pairs the rows of the focused table"));
    bFilters = button(QStringLiteral("bFilters"), QStringLiteral("Set Filters"),
                      QStringLiteral("Set the row filters of the focused table"));
    // Only Set Filters carries an image, which lets ApplyLayout drop its caption on narrow pages.
    bFilters->setIcon(QIcon(DataSelListImage(DataSelListFilterImage)));
    layout->addStretch(1);
    bRefresh = button(QStringLiteral("bRefresh"), QStringLiteral("Reload Schema"),
                      QStringLiteral("Load both schemas again"));
    bSettings = button(QStringLiteral("bSettings"), QStringLiteral("Settings"),
                       QStringLiteral("The data compare settings of the project"));
    connect(bObjectMapping, &QPushButton::clicked, this, &TfDataSelection::bObjectMappingClick);
    connect(bColSelection, &QPushButton::clicked, this, &TfDataSelection::bColSelectionClick);
    connect(bSortSelection, &QPushButton::clicked, this, &TfDataSelection::bSortSelectionClick);
    connect(bFilters, &QPushButton::clicked, this, &TfDataSelection::bFiltersClick);
    connect(bRefresh, &QPushButton::clicked, this, &TfDataSelection::bRefreshClick);
    connect(bSettings, &QPushButton::clicked, this, &TfDataSelection::bSettingsClick);
    return row;
}

QWidget* TfDataSelection::CreateFilterRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 4);
    // The three info labels stack in one column; lDBChanged stays hidden until SetDBChanged(true).
    auto* info = new QVBoxLayout;
    lInfoSelect = new QLabel(row);
    lInfoSelect->setObjectName(QStringLiteral("lInfoSelect"));
    lInfoIndex = new QLabel(row);
    lInfoIndex->setObjectName(QStringLiteral("lInfoIndex"));
    lDBChanged = new QLabel(QStringLiteral("Database Changed - Tables may not exist"), row);
    lDBChanged->setObjectName(QStringLiteral("lDBChanged"));
    lDBChanged->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    lDBChanged->hide();
    info->addWidget(lInfoSelect);
    info->addWidget(lInfoIndex);
    info->addWidget(lDBChanged);
    layout->addLayout(info, 1);

    // Opens the owner filter drop-down; OwnerPanelClosed puts an image on it while an owner or
    // hide-selected filter is active.
    bFilter = new QToolButton(row);
    bFilter->setObjectName(QStringLiteral("bFilter"));
    bFilter->setText(QStringLiteral("Filter"));
    bFilter->setToolTip(QStringLiteral("Hide the tables of owners, or the selected tables"));
    bFilter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bFilter);
    eFilter = new TNewEdit(row);
    eFilter->setObjectName(QStringLiteral("eFilter"));
    eFilter->setPlaceholderText(QStringLiteral("Filter"));
    eFilter->setAccessibleName(QStringLiteral("Filter"));
    eFilter->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
    eFilter->SetImages(ImgMgr().plSmall());
    // The left edit button shows the menu image and the right one the apply image; ApplyTextFilter
    // swaps the right one to the clear image while a text filter is set.
    eFilter->SetAllImageIndex(DataSelListMenuImage, false);
    eFilter->SetAllImageIndex(DataSelListApplyImage, true);
    eFilter->LeftButton()->SetVisible(true);
    eFilter->RightButton()->SetVisible(true);
    // The menu is owned by the edit; its Case sensitive check is read only when a text filter is
    // next applied.
    auto* menu = new QMenu(eFilter);
    mCaseSensitive = menu->addAction(QStringLiteral("Case sensitive"));
    mCaseSensitive->setCheckable(true);
    layout->addWidget(eFilter);

    connect(bFilter, &QToolButton::clicked, this, &TfDataSelection::bFilterClick);
    // Pops the menu just below the edit's left edge.
    connect(eFilter, &TNewCustomEdit::LeftButtonClick, this,
            [this, menu] { menu->popup(eFilter->mapToGlobal(QPoint(0, eFilter->height()))); });
    // With no text filter in the model the right button applies the typed text; otherwise it
    // clears the text filter and also the owner and hide-selected filters, removes bFilter's image
    // and refreshes, since ClearTextFilter itself does not refresh.
    connect(eFilter, &TNewCustomEdit::RightButtonClick, this, [this] {
        if (FPairs->Filter().Text.isEmpty()) {
            ApplyTextFilter();
        } else {
            ClearTextFilter();
            TDataPairFilter filter = FPairs->Filter();
            filter.Owners.clear();
            filter.HideSelected = false;
            FPairs->SetFilter(filter);
            bFilter->setIcon(QIcon());
            RefreshList();
        }
    });
    // Return applies the typed text even while a filter is active, replacing it.
    connect(eFilter, &QLineEdit::returnPressed, this, &TfDataSelection::ApplyTextFilter);
    return row;
}

QWidget* TfDataSelection::CreateListArea()
{
    // The stack holds the tree first and the loading panel second, in the order they are added.
    pListStack = new QStackedWidget(this);
    vtMapped = new QTreeView(pListStack);
    vtMapped->setObjectName(QStringLiteral("vtMapped"));
    vtMapped->setAccessibleName(QStringLiteral("Tables and views to compare"));
    // The header writes the check image position into FHeaderCheckPoint, which HeaderClick reads.
    vtMapped->setHeader(new TDataSelListHeader(vtMapped, &FHeaderCheckPoint));
    vtMapped->setModel(FPairs);
    vtMapped->setItemDelegate(new TDataSelListDelegate(vtMapped));
    vtMapped->setRootIsDecorated(false);
    vtMapped->setUniformRowHeights(false);
    vtMapped->setAllColumnsShowFocus(true);
    vtMapped->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtMapped->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No cell editing: clicks are handled by eventFilter on mouse release instead.
    vtMapped->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtMapped->header()->setStretchLastSection(false);
    // Sections are not clickable, so sorting comes only from header viewport releases caught in
    // eventFilter, which pass HeaderClick the x inside the section.
    vtMapped->header()->setSectionsClickable(false);
    vtMapped->header()->setSectionResizeMode(QHeaderView::Interactive);
    // The tree gets Space presses, its viewport gets resizes and cell releases, and the header
    // viewport gets header releases, all in eventFilter.
    vtMapped->installEventFilter(this);
    vtMapped->viewport()->installEventFilter(this);
    vtMapped->header()->viewport()->installEventFilter(this);
    // Emits dataChanged over every column of the new and the old current row so the delegate
    // redraws both; an invalid index, such as no previous row, is skipped.
    connect(vtMapped->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& Now, const QModelIndex& Before) {
                // The button images follow the focused row.
                for (const QModelIndex& index : {Now, Before}) {
                    if (index.isValid()) {
                        emit FPairs->dataChanged(FPairs->index(index.row(), 0),
                                                 FPairs->index(index.row(), TDataPairsModel::ColCount - 1));
                    }
                }
            });
    pListStack->addWidget(vtMapped);

    pLoading = new QWidget(pListStack);
    pLoading->setObjectName(QStringLiteral("pLoading"));
    auto* loading = new QVBoxLayout(pLoading);
    gWait = new QProgressBar(pLoading);
    // A 0 to 0 range makes the bar a busy indicator with no progress.
    gWait->setRange(0, 0);
    gWait->setTextVisible(false);
    gWait->setFixedWidth(fontMetrics().averageCharWidth() * 30);
    lLoad = new QLabel(pLoading);
    lLoad->setObjectName(QStringLiteral("lLoad"));
    lLoad->setAlignment(Qt::AlignCenter);
    lLoad->setWordWrap(true);
    // Stretches of 1 above and 2 below put the bar and text above the middle.
    loading->addStretch(1);
    loading->addWidget(gWait, 0, Qt::AlignHCenter);
    loading->addWidget(lLoad);
    loading->addStretch(2);
    pListStack->addWidget(pLoading);
    return pListStack;
}

// ---- the list

void TfDataSelection::RefreshList()
{
    // The focused pair is kept by pointer across the rebuild; when RowOf gives a negative row, as
    // for a pair no longer shown, focus falls back to row 0, which FocusPair ignores on an empty
    // list.
    TDCTable* focused = FocusedPair();
    FPairs->SetTables(FProject ? FProject->MappedTables() : nullptr);
    // Counts all mapped tables, not the rows the filters leave shown.
    FListCount = FProject ? FProject->MappedTables()->Count() : 0;
    FocusPair(std::max(FPairs->RowOf(focused), 0));
}

// Unselects every mapped pair whose FInclude is false, shown or not, then rebuilds the list.
void TfDataSelection::HideExcluded()
{
    if (!FProject) {
        return;
    }
    TDC_Tables* tables = FProject->MappedTables();
    for (int i = 0; i < tables->Count(); ++i) {
        TDCTable* pair = tables->GetItem(i);
        if (!pair->FInclude) {
            pair->SetSelected(false);
        }
    }
    RefreshList();
}

// Rows out of range are ignored; otherwise the row becomes current and the only selected row.
void TfDataSelection::FocusPair(int Row)
{
    if (Row >= 0 && Row < FPairs->rowCount()) {
        vtMapped->selectionModel()->setCurrentIndex(FPairs->index(Row, 0), QItemSelectionModel::ClearAndSelect |
                                                                               QItemSelectionModel::Rows);
    }
}

// Repaints every row through the model, not only the focused one.
void TfDataSelection::RedrawFocused() { FPairs->RepaintRows(); }

// Null when the tree is not built yet or no row is current.
TDCTable* TfDataSelection::FocusedPair() const
{
    const QModelIndex current = vtMapped ? vtMapped->currentIndex() : QModelIndex();
    return current.isValid() ? FPairs->Table(current.row()) : nullptr;
}

// Gives the pair's place in the project's full mapped table list rather than its tree row, or -1
// with no focused pair or no project.
int TfDataSelection::FocusedPairNumber() const
{
    const TDCTable* pair = FocusedPair();
    return pair && FProject ? FProject->MappedTables()->IndexOf(pair) : -1;
}

// Focuses the tree only when it has rows and is visible, otherwise the Select Tables button.
void TfDataSelection::GoSetFocus()
{
    if (FPairs->rowCount() > 0 && vtMapped->isVisible()) {
        vtMapped->setFocus();
    } else {
        bObjectMapping->setFocus();
    }
}

// ---- selection changes

bool TfDataSelection::IsAutomatic() const { return FProject && FProject->UpdateMode() == 1; }

// Acts only on an automatic project and only until FAutoAlertDone is set: it sends status 1,
// frames Settings, sets update mode 2, the manual mode in UpdateInfo's titles, and refreshes the
// title.
void TfDataSelection::SwitchToManual()
{
    if (!IsAutomatic() || FAutoAlertDone) {
        return;
    }
    FAutoAlertDone = true;
    SendStatus(1);
    SetFramed(bSettings, true);
    FProject->SetUpdateMode(2);
    UpdateInfo();
}

// The switch to manual runs before any pair changes. Each selected row flips, but an unselected
// pair is selected only if it has an index name or a custom index. Example: rows checked,
// unchecked keyed and unchecked unkeyed become unchecked, checked and unchecked.
void TfDataSelection::ToggleSelected()
{
    if (!FProject) {
        return;
    }
    SwitchToManual();
    for (const QModelIndex& index : vtMapped->selectionModel()->selectedRows()) {
        TDCTable* pair = FPairs->Table(index.row());
        if (!pair) {
            continue;
        }
        if (pair->Selected()) {
            pair->SetSelected(false);
        } else if (!pair->IndexName.isEmpty() || pair->HasCustomIndex) {
            pair->SetSelected(true);
        }
    }
    FPairs->RepaintRows();
    UpdateInfo();
}

// While the project is automatic a click only switches it to manual and returns, leaving the
// selection as it was; otherwise selecting checks the keyed shown rows and deselecting clears all
// shown rows.
void TfDataSelection::SelectAllShown(bool Select)
{
    if (!FProject) {
        return;
    }
    if (IsAutomatic()) {
        SwitchToManual();
        return;
    }
    SelectRows(Select ? TRowSelect::Keyed : TRowSelect::None);
}

// Walks only the rows the filters show, so hidden pairs keep their state. Keyed and NewKeyed only
// add selections and never clear one; NewKeyed takes new mappings with an index name, or any pair
// with a custom index.
void TfDataSelection::SelectRows(TRowSelect How)
{
    for (int row = 0; row < FPairs->rowCount(); ++row) {
        TDCTable* pair = FPairs->Table(row);
        switch (How) {
        case TRowSelect::None:
            pair->SetSelected(false);
            break;
        case TRowSelect::Keyed:
            if (!pair->IndexName.isEmpty() || pair->HasCustomIndex) {
                pair->SetSelected(true);
            }
            break;
        case TRowSelect::NewKeyed:
            if ((pair->FNewMap && !pair->IndexName.isEmpty()) || pair->HasCustomIndex) {
                pair->SetSelected(true);
            }
            break;
        }
    }
    FPairs->RepaintRows();
    UpdateInfo();
}

// X is measured from the section's left edge. In the check column the first image width after
// FHeaderCheckPoint selects all and the next deselects all; a negative stored x skips this test.
// Example: point x 4 and X 10 gives offset 6, select all; X 25 gives 21, deselect all.
void TfDataSelection::HeaderClick(int Column, int X, Qt::KeyboardModifiers Modifiers)
{
    if (!FProject) {
        return;
    }
    if (Column == TDataPairsModel::ColCheck && FHeaderCheckPoint.x() >= 0) {
        const int offset = X - FHeaderCheckPoint.x();
        if (offset >= 0 && offset < DataSelListHeaderImage) {
            SelectAllShown(true);
            return;
        }
        if (offset >= DataSelListHeaderImage && offset < 2 * DataSelListHeaderImage) {
            SelectAllShown(false);
            return;
        }
    }
    // Any other click in the check column sorts by selection; columns other than check, owner,
    // name and key return without sorting.
    TMapSortStyle style = mssSelected;
    switch (Column) {
    case TDataPairsModel::ColCheck: style = mssSelected; break;
    case TDataPairsModel::ColOwner: style = mssOwner; break;
    case TDataPairsModel::ColName: style = mssName; break;
    case TDataPairsModel::ColIndex: style = mssIndex; break;
    default: return;
    }
    QHeaderView* header = vtMapped->header();
    // Alt with the owner or name column restores mssPos order ascending and hides the indicator;
    // FSortColumn becomes -1 so the next plain click starts ascending.
    const bool byPosition =
        Modifiers.testFlag(Qt::AltModifier) && (Column == TDataPairsModel::ColOwner || Column == TDataPairsModel::ColName);
    if (byPosition) {
        FProject->MappedTables()->SortList(mssPos, true);
        FSortColumn = -1;
        header->setSortIndicatorShown(false);
    } else {
        // Clicking the sorted column again reverses the order, and a new column starts ascending:
        // Name, Name, Owner gives ascending, descending, ascending.
        FSortAscending = FSortColumn == Column ? !FSortAscending : true;
        FSortColumn = Column;
        FProject->MappedTables()->SortList(style, FSortAscending);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(Column, FSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    // The sort reorders the project's table list itself, so the model is rebuilt from it.
    RefreshList();
}

// X is measured from the cell's left edge. The key and column cells react only in their last 20
// pixels, so a 150 pixel cell reacts for X 130 to 149, and the filter cell reacts anywhere.
// FocusPair runs first so the panel opens for the clicked row.
void TfDataSelection::CellClick(int Row, int Column, int X)
{
    if (!FPairs->Table(Row)) {
        return;
    }
    const int width = vtMapped->header()->sectionSize(Column);
    const bool buttonArea = X >= width - DataSelListCellButton;
    switch (Column) {
    case TDataPairsModel::ColCheck:
        ToggleSelected();
        return;
    case TDataPairsModel::ColIndex:
        if (buttonArea) {
            FocusPair(Row);
            bSortSelectionClick();
        }
        return;
    case TDataPairsModel::ColColumns:
        if (buttonArea) {
            FocusPair(Row);
            bColSelectionClick();
        }
        return;
    case TDataPairsModel::ColFiltered:
        FocusPair(Row);
        bFiltersClick();
        return;
    default:
        return;
    }
}

// ---- the panels

void TfDataSelection::ShowPanelAtRow(QWidget* Panel, int Column)
{
    // Nothing shows without a current row. The panel opens below the current row's cell in Column,
    // with its left edge held at 0 or more for a cell scrolled partly out of view.
    const QModelIndex current = vtMapped->currentIndex();
    if (!current.isValid()) {
        return;
    }
    const QRect cell = vtMapped->visualRect(FPairs->index(current.row(), Column));
    const QPoint at = vtMapped->viewport()->mapToGlobal(QPoint(std::max(cell.left(), 0), cell.bottom()));
    FDropDown->ShowPop(at.x(), at.y(), Panel, true);
}

// In automatic mode a pair with mapped columns and a key is selected before its key columns are
// recalculated. If no key columns result, the mapper, FMapper first, else the panel item's, is
// told, and the pair is unselected even when just selected. An ESqlqrxError is shown as a note,
// and the redraw and info update run either way.
void TfDataSelection::IndexPanelClosed()
{
    TDCTable* pair = fDataSelItem->Pair();
    if (!pair || !FProject) {
        return;
    }
    try {
        if (IsAutomatic() && pair->MappedCols()->Count() > 0 && (!pair->IndexName.isEmpty() || pair->HasCustomIndex)) {
            pair->SetSelected(true);
        }
        pair->CalcIndexCols(false);
        if (pair->IndexCols()->Count() == 0) {
            if (TDC_DataMapper* mapper = FMapper ? FMapper.get() : fDataSelItem->Mapper()) {
                mapper->NoIndex(pair);
            }
            pair->SetSelected(false);
        }
        if (fDataSelItem->Changed) {
            SwitchToManual();
        }
    } catch (const ESqlqrxError& Error) {
        ShowFailureNote(Error.Message());
    }
    RedrawFocused();
    UpdateInfo();
}

// dpFilterDone runs first so the pair holds the edited filters before they are compared with
// FFiltersBefore; a change to either the source or the target filter switches to manual.
void TfDataSelection::FilterPanelClosed()
{
    fDataSelItem->dpFilterDone();
    const TDCTable* pair = fDataSelItem->Pair();
    if (pair && std::pair(pair->SrcFilter, pair->TgtFilter) != FFiltersBefore) {
        SwitchToManual();
    }
    RedrawFocused();
}

// Only the first rule counts, and a blank or all-space value means no owner filter; the stored
// value is upper-cased but not trimmed, so " scott " becomes " SCOTT ". bFilter gets the image
// while either filter is active.
void TfDataSelection::OwnerPanelClosed()
{
    const TFilterList* rules = fDataSelItem->FilterList();
    const bool ownerRule = rules && rules->Count() > 0 && !rules->GetItem(0)->Value.trimmed().isEmpty();
    const bool hideSelected = fDataSelItem->cbHideSelected->isChecked();
    TDataPairFilter filter = FPairs->Filter();
    filter.Owners = ownerRule ? rules->GetItem(0)->Value.toUpper() : QString();
    filter.HideSelected = hideSelected;
    FPairs->SetFilter(filter);
    bFilter->setIcon(ownerRule || hideSelected ? QIcon(DataSelListImage(DataSelListFilterFocusImage)) : QIcon());
    RefreshList();
}

// Does nothing until the panel item exists; the owner filter drop-down opens at bFilter.
void TfDataSelection::bFilterClick()
{
    if (!fDataSelItem) {
        return;
    }
    FDropDown->ShowPop(bFilter, fDataSelItem->dpOwnerFilter, true);
}

// Empty text removes the text filter and keeps the apply image; any other text sets the clear
// image, so the next right button click clears.
void TfDataSelection::ApplyTextFilter()
{
    TDataPairFilter filter = FPairs->Filter();
    filter.Text = eFilter->text();
    filter.CaseSensitive = mCaseSensitive->isChecked();
    FPairs->SetFilter(filter);
    eFilter->SetAllImageIndex(filter.Text.isEmpty() ? DataSelListApplyImage : DataSelListClearImage, true);
    RefreshList();
}

// Does not rebuild the list; the caller must call RefreshList.
void TfDataSelection::ClearTextFilter()
{
    eFilter->clear();
    TDataPairFilter filter = FPairs->Filter();
    filter.Text.clear();
    FPairs->SetFilter(filter);
    eFilter->SetAllImageIndex(DataSelListApplyImage, true);
}

// ---- information, status and layout

QString TfDataSelection::Title() const { return lTitle->text(); }
QString TfDataSelection::InfoSelectText() const { return lInfoSelect->text(); }
QString TfDataSelection::InfoIndexText() const { return lInfoIndex->text(); }

// Without a mapper the title has no mode and the first label counts mapped tables, as "1 selected
// table.". With one, it shows not-included and keyless counts, colors the key line, and adds the
// mode to the title: mode 1 or no project reads Automatic, 2 Manual, any other value
// Semi-Automatic.
void TfDataSelection::UpdateInfo()
{
    const QString title = QStringLiteral("Select Tables & Views for Data Compare");
    if (!FMapper) {
        lTitle->setText(title);
        const int pairs = FProject ? FProject->MappedTables()->Count() : 0;
        lInfoSelect->setText(FProject ? QStringLiteral("%1 selected table%2. Click Select Tables to choose more tables")
                                            .arg(pairs)
                                            .arg(DataSelListPlural(pairs))
                                      : QString());
        lInfoIndex->clear();
        return;
    }
    const int notIncluded = FMapper->NumNotIncluded();
    lInfoSelect->setText(notIncluded > 0 ? QStringLiteral("%1 Table/View%2 not selected. Click Select Tables to change.")
                                               .arg(notIncluded)
                                               .arg(DataSelListPlural(notIncluded))
                                         : QStringLiteral("All mapped Tables shown"));
    const int noKey = FMapper->NumNoKey();
    lInfoIndex->setText(noKey > 0 ? QStringLiteral("No Compare for %1 without index. Click Select Index").arg(noKey)
                                  : QStringLiteral("All objects indexed"));
    QPalette palette = lInfoIndex->palette();
    palette.setColor(QPalette::WindowText, noKey > 0 ? DataSelListNoKeyColor : DataSelListKeyedColor);
    lInfoIndex->setPalette(palette);
    const int mode = FProject ? FProject->UpdateMode() : 1;
    lTitle->setText(title + (mode == 1   ? QStringLiteral(" - Automatic project")
                             : mode == 2 ? QStringLiteral(" - Manual project")
                                         : QStringLiteral(" - Semi-Automatic project")));
}

// Activating is ignored while the project has no mapped and no unmapped tables; clearing always
// hides the label and unframes both buttons.
void TfDataSelection::SetDBChanged(bool Active)
{
    if (Active) {
        const bool hasEntries =
            FProject && (FProject->MappedTables()->Count() > 0 || FProject->UnMappedTables()->Count() > 0);
        if (!hasEntries) {
            return;
        }
        lDBChanged->show();
        SetFramed(bRefresh, true);
        SetFramed(bObjectMapping, true);
        FConnectChanged = true;
        // The pairs no longer match the connections: the next load maps again.
        FLoaded = false;
        return;
    }
    lDBChanged->hide();
    SetFramed(bRefresh, false);
    SetFramed(bObjectMapping, false);
    FConnectChanged = false;
}

// The dynamic property keeps the state readable by ButtonFramed, and the style sheet draws the
// orange border; FSettingsFramed mirrors only the Settings button.
void TfDataSelection::SetFramed(QPushButton* Button, bool Framed)
{
    Button->setProperty("Framed", Framed);
    Button->setStyleSheet(Framed ? QStringLiteral("QPushButton { border: 2px solid #e07800; border-radius: 3px; "
                                                  "padding: 3px 10px; }")
                                 : QString());
    if (Button == bSettings) {
        FSettingsFramed = Framed;
    }
}

bool TfDataSelection::ButtonFramed(const QPushButton* Button) const { return Button->property("Framed").toBool(); }

// Delivers the project status message with WParam and the project list item's ID to PPForm at once
// through sendEvent; without a form or list item nothing is sent.
void TfDataSelection::SendStatus(int WParam)
{
    if (!PPForm || !FProjectListItem) {
        return;
    }
    TWindowMessageEvent message(MakeMessage(WM_PROJECT_STATUS, WParam, FProjectListItem->ID));
    QCoreApplication::sendEvent(PPForm, &message);
}

// At width 800 and a Filtered header of about 70 pixels: columns 150, owner 180, name and key
// (800-60-150-180-70)/2 = 170 each. At 400 the rest would be 35 and is raised to 40, so the
// columns overflow and scroll.
void TfDataSelection::SizeColumns()
{
    const int width = vtMapped->viewport()->width();
    QHeaderView* header = vtMapped->header();
    const int columns = width > 599 ? 150 : width / 4;
    const int owner = width > 719 ? 180 : width / 4;
    const int filtered = header->fontMetrics().horizontalAdvance(QStringLiteral("Filtered")) + 24;
    const int rest = std::max((width - DataSelListCheckWidth - columns - owner - filtered) / 2, 40);
    header->resizeSection(TDataPairsModel::ColCheck, DataSelListCheckWidth);
    header->resizeSection(TDataPairsModel::ColOwner, owner);
    header->resizeSection(TDataPairsModel::ColName, rest);
    header->resizeSection(TDataPairsModel::ColIndex, rest);
    header->resizeSection(TDataPairsModel::ColColumns, columns);
    header->resizeSection(TDataPairsModel::ColFiltered, filtered);
}

void TfDataSelection::ApplyLayout()
{
    // A narrow page shows the filter button's image alone.
    const bool wide = width() >= DataSelListWidePage;
    // The accessible name stays set so the button keeps its name when its caption is dropped.
    bFilters->setText(wide ? QStringLiteral("Set Filters") : QString());
    bFilters->setAccessibleName(QStringLiteral("Set Filters"));
    SizeColumns();
}

void TfDataSelection::resizeEvent(QResizeEvent* Event)
{
    // The base resize runs first so width() already holds the new size.
    QWidget::resizeEvent(Event);
    ApplyLayout();
}

// Space on the tree toggles the selected rows and is consumed. Cell and header releases pass x
// measured from the cell's or section's left edge. Every other event, these releases included,
// goes on to the base filter.
bool TfDataSelection::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == vtMapped && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space) {
        ToggleSelected();
        return true;
    }
    if (Watched == vtMapped->viewport()) {
        if (Event->type() == QEvent::Resize) {
            SizeColumns();
        } else if (Event->type() == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
            const QModelIndex index = vtMapped->indexAt(at);
            if (index.isValid()) {
                CellClick(index.row(), index.column(), at.x() - vtMapped->visualRect(index).left());
            }
        }
    }
    if (Watched == vtMapped->header()->viewport() && Event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        QHeaderView* header = vtMapped->header();
        const int x = mouse->position().toPoint().x();
        const int column = header->logicalIndexAt(x);
        if (column >= 0) {
            HeaderClick(column, x - header->sectionViewportPosition(column), mouse->modifiers());
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
