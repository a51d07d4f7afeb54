/*
 * Builds the column-mapping panel of a data compare. It shows a grid of mapped source and target
 * columns above two lists of unmapped columns, with buttons to map, unmap, auto-map and re-sort,
 * plus a drop panel for editing a column's conversion. The constructor lays out these parts and
 * connects the buttons, lists and grid to their handlers. PreLoad swaps the parts for a busy
 * indicator until ShowParts(true) brings them back. The panel sizes itself to its parent:
 * showEvent starts filtering the parent's resizes, ResizeToFit centres the panel, and viewport
 * resizes recompute the five grid column widths.
 */
#include "ui/project/data_col_selection.h"

#include "core/sqlqrx_error.h"
#include "datacompare/dc_table_mapper.h"
#include "project/dc_tables.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/grad_panel.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/controls/sql_editor.h"
#include "ui/project/map_cols_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString ColSelHelpText = QString(QChar(0x200B)) + QStringLiteral(
    "Source and Target Columns are automatically matched (mapped) and checked ready for data compare and "
    "scripting. De-check the select option to stop comparing the column but retain the column for display and "
    "scripting. Unmap the column to exclude entirely from the data compare process. Use Convert to load the data "
    "in the converted format, any SQL function can be used.");
// Parent width above which the panel takes 85% of the parent's width and the help text gets the
// shorter height.
constexpr int ColSelWideParent = 1200;
// Viewport width above which each side column gets ColSelSideWidth; at or below it, each side
// column gets a quarter of the width.
constexpr int ColSelWideGrid = 599;
constexpr int ColSelSideWidth = 150;
// Fixed width of the selected-flag column, which SizeGridColumns subtracts before splitting the
// rest.
constexpr int ColSelSelectedWidth = 66;

QPushButton* ColSelButton(QWidget* Parent, const QString& Name, const QString& Caption, const QString& TipTitle,
                          const QString& Tip)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(Name);
    // Both parts are HTML-escaped because the <b> tag makes the tooltip rich text, and a "<" in a
    // tip would otherwise be read as markup.
    button->setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(TipTitle.toHtmlEscaped(), Tip.toHtmlEscaped()));
    return button;
}

QToolButton* ColSelImageButton(QWidget* Parent, const QString& Name, int Image, const QString& Hint)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(Name);
    // The icon comes from the shared small image list, picked by index.
    button->setIcon(QIcon(QPixmap::fromImage(ImgMgr().plSmall()->Image(Image))));
    button->setToolTip(Hint);
    button->setAccessibleName(Hint);
    button->setAutoRaise(true);
    return button;
}

QListWidget* ColSelList(QWidget* Parent, const QString& Name, const QString& Caption)
{
    auto* list = new QListWidget(Parent);
    list->setObjectName(Name);
    list->setAccessibleName(Caption);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

} // namespace

TfDataColSelection::TfDataColSelection(QWidget* Parent)
    : QWidget(Parent)
{
    setWindowTitle(QStringLiteral("Col Selection"));
    setAutoFillBackground(true);
    // The model is created before the layout because CreateGridArea attaches it to the tree view.
    FMapModel = new TMapColsModel(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    outer->addWidget(CreateTitleBar());
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 4, 6, 6);
    lHelp = new QLabel(ColSelHelpText, this);
    lHelp->setObjectName(QStringLiteral("lHelp"));
    lHelp->setWordWrap(true);
    lHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body->addWidget(lHelp);
    // The stretch factors of 2 and 1 give the grid two thirds of the spare height and the unmapped
    // lists one third.
    body->addWidget(CreateGridArea(), 2);
    body->addWidget(CreateListArea(), 1);

    FWaitArea = new QWidget(this);
    auto* waitLayout = new QVBoxLayout(FWaitArea);
    gWait = new QProgressBar(FWaitArea);
    // A range of 0 to 0 makes the bar run as a busy indicator with no progress value.
    gWait->setRange(0, 0);
    gWait->setTextVisible(false);
    gWait->setFixedWidth(fontMetrics().averageCharWidth() * 30);
    lLoad = new QLabel(QStringLiteral("Loading Schema details..."), FWaitArea);
    lLoad->setAlignment(Qt::AlignCenter);
    waitLayout->addStretch(1);
    waitLayout->addWidget(gWait, 0, Qt::AlignHCenter);
    waitLayout->addWidget(lLoad);
    waitLayout->addStretch(1);
    // The wait area sits in the same body as the grid and lists but starts hidden; ShowParts shows
    // it only while they are hidden.
    body->addWidget(FWaitArea, 1);
    FWaitArea->hide();
    outer->addLayout(body, 1);
    // The convert panel is not added to the body layout; it lives in its own drop-down host.
    CreateConvertPanel();
    ConnectCommands();
    setTabOrder(vtMapCols, lbSrc);
    setTabOrder(lbSrc, lbTgt);
}

TfDataColSelection::~TfDataColSelection() = default;

void TfDataColSelection::ResetMapper()
{
    FMapper.reset();
    // The pair may go with the list that a reload empties.
    FPair = nullptr;
    // The column being edited in the convert panel is dropped together with the pair, and the
    // model is then told to show no pair.
    FEditCol = nullptr;
    FMapModel->SetPair(nullptr);
}

QWidget* TfDataColSelection::CreateTitleBar()
{
    auto* bar = new TGradPanel(this);
    bar->setObjectName(QStringLiteral("pHead"));
    bar->SetCaption(QString());
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 6, 8, 6);
    lTitle = new QLabel(bar);
    lTitle->setObjectName(QStringLiteral("lTitle"));
    QFont font = lTitle->font();
    font.setBold(true);
    // The title is bold and 15% larger than the label's default font.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    lTitle->setFont(font);
    layout->addWidget(lTitle, 1);
    bClose = new QPushButton(QStringLiteral("Done"), bar);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setDefault(true);
    layout->addWidget(bClose);
    return bar;
}

QWidget* TfDataColSelection::CreateGridArea()
{
    FGridArea = new QWidget(this);
    auto* layout = new QVBoxLayout(FGridArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* checks = new QHBoxLayout;
    iSelectAll = ColSelImageButton(FGridArea, QStringLiteral("iSelectAll"), TMapColsModel::CheckedImage,
                                   QStringLiteral("Check all mapped columns"));
    iSelectNone = ColSelImageButton(FGridArea, QStringLiteral("iSelectNone"), TMapColsModel::UncheckedImage,
                                    QStringLiteral("Remove check from all mapped columns"));
    checks->addWidget(iSelectAll);
    checks->addWidget(iSelectNone);
    checks->addStretch(1);
    layout->addLayout(checks);
    vtMapCols = new QTreeView(FGridArea);
    vtMapCols->setObjectName(QStringLiteral("vtMapCols"));
    vtMapCols->setAccessibleName(QStringLiteral("Mapped columns"));
    vtMapCols->setModel(FMapModel);
    // The delegate is parented to the view, so it is deleted with it.
    vtMapCols->setItemDelegate(new TMapColsDelegate(vtMapCols));
    vtMapCols->setRootIsDecorated(false);
    vtMapCols->setUniformRowHeights(true);
    vtMapCols->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The last section is not stretched because SizeGridColumns sets all five widths itself.
    vtMapCols->header()->setStretchLastSection(false);
    vtMapCols->header()->setSectionsClickable(true);
    // Viewport resizes reach eventFilter, which fits the columns to the new viewport width.
    vtMapCols->viewport()->installEventFilter(this);
    layout->addWidget(vtMapCols, 1);
    return FGridArea;
}

QWidget* TfDataColSelection::CreateListArea()
{
    FListArea = new QWidget(this);
    auto* grid = new QGridLayout(FListArea);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(4);
    lbSrc = ColSelList(FListArea, QStringLiteral("lbSrc"), QStringLiteral("Unmapped Source"));
    lbTgt = ColSelList(FListArea, QStringLiteral("lbTgt"), QStringLiteral("Unmapped Target"));
    auto* srcLabel = new QLabel(QStringLiteral("Unmapped Source"), FListArea);
    auto* tgtLabel = new QLabel(QStringLiteral("Unmapped Target"), FListArea);
    srcLabel->setBuddy(lbSrc);
    tgtLabel->setBuddy(lbTgt);

    bMap = ColSelButton(FListArea, QStringLiteral("bMap"), QStringLiteral("&Map"), QStringLiteral("Map Columns"),
                        QStringLiteral("Map Selected Source and Target Objects. A shortcut us to double click once "
                                       "both are selected."));
    bAutoMap = ColSelButton(FListArea, QStringLiteral("bAutoMap"), QStringLiteral("Auto Map"),
                            QStringLiteral("Auto Map"),
                            QStringLiteral("Automatically matches source and target columns with the same name and "
                                           "add to the map list"));
    bGuess = ColSelButton(FListArea, QStringLiteral("bGuess"), QStringLiteral("&Guess"), QStringLiteral("Guess"),
                          QStringLiteral("Match columns based on best guess"));
    bResort = ColSelButton(FListArea, QStringLiteral("bResort"), QStringLiteral("Re-Sort"),
                           QStringLiteral("Re-sort Columns"),
                           QStringLiteral("Re-sort the columns into the original column order using the source as "
                                          "the base for the order."));
    bUnmap = ColSelButton(FListArea, QStringLiteral("bUnmap"), QStringLiteral("&Remove Map"),
                          QStringLiteral("Remove Map"),
                          QStringLiteral("Removing mapping from selected columns. Shortcut: Double click"));
    bClearAll = ColSelButton(FListArea, QStringLiteral("bClearAll"), QStringLiteral("Clear All Mapped"),
                             QStringLiteral("Unmap All Columns"), QStringLiteral("Clear all mapped columns"));

    auto* srcButtons = new QHBoxLayout;
    for (QPushButton* button : {bMap, bAutoMap, bGuess, bResort}) {
        srcButtons->addWidget(button);
    }
    srcButtons->addStretch(1);
    auto* tgtButtons = new QHBoxLayout;
    tgtButtons->addWidget(bUnmap);
    tgtButtons->addWidget(bClearAll);
    tgtButtons->addStretch(1);
    grid->addLayout(srcButtons, 0, 0);
    grid->addLayout(tgtButtons, 0, 1);
    grid->addWidget(srcLabel, 1, 0);
    grid->addWidget(tgtLabel, 1, 1);
    grid->addWidget(lbSrc, 2, 0);
    grid->addWidget(lbTgt, 2, 1);
    // Only the list row grows, and the two columns split the width equally.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return FListArea;
}

void TfDataColSelection::CreateConvertPanel()
{
    FConvertHost = new TDropDownPanel(this);
    FConvertHost->setObjectName(QStringLiteral("DropPanel"));
    FConvertHost->FocusOnClose = false;
    // Closing the host ends the conversion edit through ConvertDone, whichever way it is closed.
    FConvertHost->OnClose = [this](QObject*, bool) { ConvertDone(); };
    dpConvert = new TZarvoDropPanel(FConvertHost);
    dpConvert->setObjectName(QStringLiteral("dpConvert"));
    dpConvert->setFrameShape(QFrame::Box);
    dpConvert->hide();
    auto* layout = new QVBoxLayout(dpConvert);
    layout->setContentsMargins(6, 4, 6, 6);
    auto* head = new QHBoxLayout;
    lConvertTitle = new QLabel(QStringLiteral("Data Conversion"), dpConvert);
    QFont bold = lConvertTitle->font();
    bold.setBold(true);
    lConvertTitle->setFont(bold);
    layout->addWidget(lConvertTitle);
    head->addStretch(1);
    bCopyOver = new QPushButton(QStringLiteral("Copy"), dpConvert);
    bCopyOver->setObjectName(QStringLiteral("bCopyOver"));
    bCopyOver->setToolTip(QStringLiteral("Copy over to the opposite column conversion"));
    bCopyFrom = new QPushButton(QStringLiteral("Copy"), dpConvert);
    bCopyFrom->setObjectName(QStringLiteral("bCopyFrom"));
    bCopyFrom->setToolTip(QStringLiteral("Copy from the opposite column conversion"));
    head->addWidget(bCopyOver);
    head->addWidget(bCopyFrom);
    layout->addLayout(head);
    eConvert = new TSQLEditor(dpConvert);
    eConvert->setObjectName(QStringLiteral("eConvert"));
    eConvert->setAccessibleName(QStringLiteral("Conversion"));
    for (int margin = 0; margin < 3; ++margin) {
        eConvert->setMarginWidth(margin, 0);
    }
    layout->addWidget(eConvert, 1);
    auto* example = new QLabel(
        QStringLiteral("Eg. ROUND([MYCol], 1) where [MyCol] is the selected column and the column is a decimal type"),
        dpConvert);
    example->setWordWrap(true);
    layout->addWidget(example);
    cbOnlyCompare = new QCheckBox(QStringLiteral("Only Compare"), dpConvert);
    cbOnlyCompare->setObjectName(QStringLiteral("cbOnlyCompare"));
    cbOnlyCompare->setToolTip(
        QStringLiteral("Use the data conversion for compare only and save/display the original value "));
    layout->addWidget(cbOnlyCompare);
    dpConvert->resize(300, 180);
}

void TfDataColSelection::ConnectCommands()
{
    connect(bMap, &QPushButton::clicked, this, [this] { bMapClick(); });
    // A double-click in an unmapped list maps with that list passed to bMapClick; the Map button
    // passes none.
    connect(lbSrc, &QListWidget::itemDoubleClicked, this, [this] { bMapClick(lbSrc); });
    connect(lbTgt, &QListWidget::itemDoubleClicked, this, [this] { bMapClick(lbTgt); });
    connect(bUnmap, &QPushButton::clicked, this, &TfDataColSelection::bUnmapClick);
    connect(bClearAll, &QPushButton::clicked, this, &TfDataColSelection::bClearAllClick);
    connect(bAutoMap, &QPushButton::clicked, this, &TfDataColSelection::bAutoMapClick);
    // Guess and Auto Map run the same handler.
    connect(bGuess, &QPushButton::clicked, this, &TfDataColSelection::bAutoMapClick);
    connect(bResort, &QPushButton::clicked, this, &TfDataColSelection::bResortClick);
    connect(iSelectAll, &QToolButton::clicked, this, [this] { SelectAllClick(true); });
    connect(iSelectNone, &QToolButton::clicked, this, [this] { SelectAllClick(false); });
    connect(bCopyOver, &QPushButton::clicked, this, &TfDataColSelection::bCopyOverClick);
    connect(bCopyFrom, &QPushButton::clicked, this, &TfDataColSelection::bCopyFromClick);
    connect(bClose, &QPushButton::clicked, this, [this] {
        // An ESqlqrxError from closing is shown as a note with its message instead of leaving the
        // slot.
        try {
            bCloseClick();
        } catch (const ESqlqrxError& Error) {
            ShowNote(this, Error.Message(), QImage(), 10000);
        }
    });
    connect(vtMapCols, &QTreeView::clicked, this,
            [this](const QModelIndex& Index) { GridClick(Index.row(), Index.column()); });
    connect(vtMapCols->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& Current) { bUnmap->setEnabled(Current.isValid()); });
    connect(vtMapCols, &QTreeView::doubleClicked, this, [this](const QModelIndex& Index) {
        // A double-click on a source or target cell unmaps; on the other columns it does nothing
        // here.
        if (Index.column() == TMapColsModel::ColSource || Index.column() == TMapColsModel::ColTarget) {
            bUnmapClick();
        }
    });
    connect(vtMapCols->header(), &QHeaderView::sectionClicked, this,
            [this](int Column) { HeaderClick(Column, QApplication::keyboardModifiers()); });
}

void TfDataColSelection::ShowParts(bool Show)
{
    lHelp->setVisible(Show);
    FGridArea->setVisible(Show);
    FListArea->setVisible(Show);
    // The wait area is shown exactly when the other parts are hidden, and hidden when they are
    // shown.
    FWaitArea->setVisible(!Show);
}

void TfDataColSelection::PreLoad()
{
    ShowParts(false);
    lLoad->setText(QStringLiteral("Loading Schema details..."));
    gWait->show();
}

void TfDataColSelection::SizeGridColumns(int Width)
{
    QHeaderView* header = vtMapCols->header();
    // For a width of 800, each side column is 150 and each convert column is (800-300-66)/2 = 217,
    // which adds up to 800. For a width of 400, each side is 100 and each convert column is
    // (400-200-66)/2 = 67.
    const int sideWidth = Width > ColSelWideGrid ? ColSelSideWidth : Width / 4;
    // A convert column is never narrower than 20. For a width of 100, (100-50-66)/2 gives -8, so
    // 20 is used and the columns overflow the viewport.
    const int convertWidth = std::max((Width - 2 * sideWidth - ColSelSelectedWidth) / 2, 20);
    header->resizeSection(TMapColsModel::ColSrcCvt, convertWidth);
    header->resizeSection(TMapColsModel::ColSource, sideWidth);
    header->resizeSection(TMapColsModel::ColSelected, ColSelSelectedWidth);
    header->resizeSection(TMapColsModel::ColTarget, sideWidth);
    header->resizeSection(TMapColsModel::ColTgtCvt, convertWidth);
}

void TfDataColSelection::ResizeToFit()
{
    QWidget* parent = parentWidget();
    // FResizing blocks a nested call while setGeometry is running; a panel with no parent is left
    // as it is.
    if (FResizing || !parent) {
        return;
    }
    FResizing = true;
    const QSize area = parent->size();
    // The wrapping help text gets more height in narrower parents: 78 up to a width of 1200, and
    // 60 above that.
    lHelp->setFixedHeight(area.width() <= ColSelWideParent ? 78 : 60);
    // The grid keeps at least two thirds of the parent height minus the help height. For example,
    // a parent 900 high with help 78 high gives 900 - 300 - 78 = 522.
    FGridArea->setMinimumHeight(area.height() - area.height() / 3 - lHelp->height());
    // A parent 1600 wide gives w = 1360 and left = 120. A parent 1000 wide keeps the panel's
    // current width, capped at 990, centred with left at least 5.
    const int w = area.width() > ColSelWideParent ? area.width() * 85 / 100 : std::min(width(), area.width() - 10);
    const int left = std::max((area.width() - w) / 2, 5);
    // The panel sits 10 pixels from the top with 10 free below, and its height is never negative.
    setGeometry(left, 10, w, std::max(area.height() - 20, 0));
    FResizing = false;
}

bool TfDataColSelection::eventFilter(QObject* Watched, QEvent* Event)
{
    // The two checks are independent, so a resize of either watched object is handled by its own
    // branch.
    if (Watched == vtMapCols->viewport() && Event->type() == QEvent::Resize) {
        SizeGridColumns(vtMapCols->viewport()->width());
    }
    if (Watched == parentWidget() && Event->type() == QEvent::Resize) {
        ResizeToFit();
    }
    // Resize events are only observed, never consumed, so the watched objects still handle them.
    return QWidget::eventFilter(Watched, Event);
}

void TfDataColSelection::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (parentWidget()) {
        // The filter is installed again on each show, so the current parent's resizes reach
        // eventFilter.
        parentWidget()->removeEventFilter(this);
        parentWidget()->installEventFilter(this);
    }
    // The panel is fitted to its parent at once, without waiting for the parent to resize.
    ResizeToFit();
}

void TfDataColSelection::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // The panel's own resizes also refit the grid columns to the viewport width.
    SizeGridColumns(vtMapCols->viewport()->width());
}
