/*
 * Lets the user choose, for each data comparison pair, which kinds of rows to export, then hands
 * those choices out one at a time to whoever handles OnResult. TBulkExportModel holds the pairs
 * and their four check flags. A TDataCompareHeader draws the choose-pictures and sort marks
 * through callbacks into that model. Export stores the folder, resets the cursor made of
 * CurExportNode, CurExportCol and CurExportActive, and calls OnResult with 0. Each later
 * GetCurrentExportItem call moves that cursor forward. The columns are fitted again to the
 * viewport width on every resize.
 */
#include "ui/data/bulk_data_export.h"

#include "core/sqlqrx_error.h"
#include "project/dc_result.h"
#include "project/system_settings.h"
#include "ui/controls/msg_dialog.h"
#include "ui/data/bulk_export_model.h"
#include "ui/data/data_compare_delegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// These are fixed pixel widths for the type, identical and four check columns; the two name
// columns share whatever width of the viewport is left.
constexpr int BulkTypeWidth = 45;
constexpr int BulkIdenticalWidth = 85;
constexpr int BulkCheckWidth = 100;
// A check column released away from its pictures grows to BulkWidenedCheckColumn only when it is
// narrower than BulkNarrowCheckColumn. SizeColumns gives check columns exactly 100, so this only
// acts after the user has narrowed one.
constexpr int BulkNarrowCheckColumn = 100;
constexpr int BulkWidenedCheckColumn = 112;
constexpr int BulkMinNameWidth = 40;
// Load resizes the dialog to this size on every call.
constexpr int BulkDialogWidth = 800;
constexpr int BulkDialogHeight = 570;

} // namespace

TfBulkDataExport::TfBulkDataExport(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fBulkDataExport"));
    setWindowTitle(QStringLiteral("Bulk Data Export"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    BuildControls();
    // The default chooser is a directory dialog parented to this widget. Cancelling it gives an
    // empty string, which makes bExportClick return without starting a walk.
    AskFolder = [this](const QString& StartFolder) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("SQL Zarvo Data Export"), StartFolder);
    };
}

TfBulkDataExport::~TfBulkDataExport() = default;

void TfBulkDataExport::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    lTitle = new QLabel(QStringLiteral("Bulk Data Export"), this);
    QFont title = lTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.3);
    lTitle->setFont(title);
    lHelp = new QLabel(QStringLiteral("Check the kinds of rows to export for each table. The pictures at the left of "
                                      "a column header check or clear that kind for every table."),
                       this);
    lHelp->setObjectName(QStringLiteral("lHelp"));
    lHelp->setWordWrap(true);
    layout->addWidget(lTitle);
    layout->addWidget(lHelp);

    FModel = new TBulkExportModel(this);
    vtExport = new QTreeView(this);
    vtExport->setObjectName(QStringLiteral("vtExport"));
    FHeader = new TDataCompareHeader(nullptr, vtExport);
    // The header calls these at paint time. Pictures appear only on colInSource to colExportAll,
    // and the sort mark follows whatever FModel->sort last stored.
    FHeader->HasChoosePictures = [](int Column) { return TBulkExportModel::IsCheckColumn(Column); };
    FHeader->Caption = [](int Column) { return TBulkExportModel::ColumnCaption(Column); };
    FHeader->SortState = [this] { return std::pair(FModel->SortColumn(), FModel->SortOrder()); };
    FHeader->setStretchLastSection(false);
    vtExport->setHeader(FHeader);
    vtExport->setModel(FModel);
    vtExport->setRootIsDecorated(false);
    vtExport->setUniformRowHeights(true);
    vtExport->setAllColumnsShowFocus(true);
    vtExport->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtExport->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtExport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtExport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(vtExport, 1);
    // The filter sits on the viewport rather than the view, so the width SizeColumns reads is the
    // client area without the frame and vertical scroll bar.
    vtExport->viewport()->installEventFilter(this);
    // SectionReleased passes the column and the X of the release; HeaderReleased then chooses
    // between a choose-picture, widening and sorting.
    connect(FHeader, &TDataCompareHeader::SectionReleased, this, &TfBulkDataExport::HeaderReleased);
    connect(vtExport, &QTreeView::clicked, this, &TfBulkDataExport::CellClicked);

    auto* bottom = new QHBoxLayout;
    cbFormat = new QComboBox(this);
    cbFormat->setObjectName(QStringLiteral("cbFormat"));
    cbFormat->addItems({QStringLiteral("CSV"), QStringLiteral("HTML")});
    cbFormat->setCurrentIndex(0);
    cbSideBySide = new QCheckBox(QStringLiteral("Use Side by Side Style"), this);
    cbSideBySide->setObjectName(QStringLiteral("cbSideBySide"));
    cbSideBySide->setToolTip(QStringLiteral("Use the side by side format to export data"));
    pbExport = new QProgressBar(this);
    pbExport->setObjectName(QStringLiteral("pbExport"));
    pbExport->hide();
    bExport = new QPushButton(QStringLiteral("&Export"), this);
    bExport->setObjectName(QStringLiteral("bExport"));
    bExport->setToolTip(QStringLiteral("Export all selected items"));
    bClose = new QPushButton(QStringLiteral("&Cancel"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bottom->addWidget(cbFormat);
    bottom->addWidget(cbSideBySide);
    bottom->addWidget(pbExport, 1);
    bottom->addStretch(1);
    bottom->addWidget(bExport);
    bottom->addWidget(bClose);
    layout->addLayout(bottom);
    // bExportClick throws ESqlqrxError when no OnResult is set. It is caught here and shown as a
    // message, so it never leaves the Qt slot.
    connect(bExport, &QPushButton::clicked, this, [this] {
        try {
            bExportClick();
        } catch (const ESqlqrxError& Error) {
            ShowMsgOK(QStringLiteral("BulkExportError"), this, nullptr, windowTitle(), Error.Message());
        }
    });
    connect(bClose, &QPushButton::clicked, this, &TfBulkDataExport::bCloseClick);
}

void TfBulkDataExport::Load(const TBaseList* AResults)
{
    // The walk cursor is reset so that an earlier export's position cannot carry over. The folder
    // starts at the settings' Scriptfolder, or empty when no settings exist. Focusing row 0 gives
    // CellClicked and HeaderReleased a current row.
    resize(BulkDialogWidth, BulkDialogHeight);
    DataCompareResults = AResults;
    FModel->SetResults(AResults);
    CurExportNode = -1;
    CurExportCol = -1;
    CurExportActive = false;
    const TSystemSettings* settings = GlobalSystemSettings();
    CurExportFolder = settings ? settings->Scriptfolder : QString();
    if (FModel->rowCount() > 0) {
        vtExport->setCurrentIndex(FModel->index(0, 0));
    }
    SizeColumns();
}

// Maps a check column of the row at CurExportNode to the kind code the walk hands out: in source
// 1, in target 2, different 3, export all 0. A column counts only when its flag is set and the
// pair has rows of that kind, and export all counts identical rows too. Example: with flags set,
// InSource 0 and Different 4, colInSource gives -1 and colDifferent gives 3.
int TfBulkDataExport::KindOfColumn(int Column) const
{
    const TDC_Result* result = FModel->Result(CurExportNode);
    if (!result || !FModel->Flag(CurExportNode, Column)) {
        return -1;
    }
    switch (Column) {
    case TBulkExportModel::colInSource: return result->InSource > 0 ? 1 : -1;
    case TBulkExportModel::colDifferent: return result->Different > 0 ? 3 : -1;
    case TBulkExportModel::colInTarget: return result->InTarget > 0 ? 2 : -1;
    case TBulkExportModel::colExportAll:
        return result->Identical + result->InSource + result->Different + result->InTarget > 0 ? 0 : -1;
    default: return -1;
    }
}

// Each call resumes after the last column handed out, trying colInSource, colDifferent,
// colInTarget and colExportAll of a row before moving on. Example: a pair with every flag set,
// Identical 5, InSource 3, Different 0 and InTarget 2 yields kinds 1, 2 and 0 on three calls. Past
// the last row the call clears CurExportActive and reports 1 once; later calls return -1 without
// reporting. Style is written only while a walk is active.
void TfBulkDataExport::GetCurrentExportItem(int& Index, int& AType, int& Style)
{
    Index = -1;
    AType = -1;
    if (!CurExportActive) {
        return;
    }
    // Format index 0 (CSV) gives style 1, and index 1 (HTML) gives style 2.
    Style = cbFormat->currentIndex() + 1;
    for (;;) {
        // The short circuit advances only when a column is in progress. Stepping past colExportAll
        // sets -1, so the block below moves to the next row.
        if (CurExportCol >= 0 && ++CurExportCol > TBulkExportModel::colExportAll) {
            CurExportCol = -1;
        }
        if (CurExportCol < 0) {
            // -1 means no row has been visited yet, so the first step lands on row 0.
            CurExportNode = CurExportNode < 0 ? 0 : CurExportNode + 1;
            if (CurExportNode >= FModel->rowCount()) {
                CurExportActive = false;
                Report(1);
                return;
            }
            CurExportCol = TBulkExportModel::colInSource;
        }
        const int kind = KindOfColumn(CurExportCol);
        if (kind >= 0) {
            // ResultIndex is the pair's position in the result list, not its row. Sorting the view
            // changes the order in which pairs come out, but not the index the owner gets for each
            // pair.
            Index = FModel->ResultIndex(CurExportNode);
            AType = kind;
            return;
        }
    }
}

// Styles 0 and 5 both need the Export All flag. Style 5 leaves identical rows out of the count, so
// a pair with only identical rows qualifies for 0 but not for 5. Any other style, 4 included,
// never qualifies.
bool TfBulkDataExport::QualifiesForOnCom(int Row, int Style) const
{
    const TDC_Result* result = FModel->Result(Row);
    if (!result) {
        return false;
    }
    const bool all = FModel->Flag(Row, TBulkExportModel::colExportAll);
    switch (Style) {
    case 0: return all && result->Identical + result->InSource + result->Different + result->InTarget > 0;
    case 1: return FModel->Flag(Row, TBulkExportModel::colInSource) && result->InSource > 0;
    case 2: return FModel->Flag(Row, TBulkExportModel::colInTarget) && result->InTarget > 0;
    case 3: return FModel->Flag(Row, TBulkExportModel::colDifferent) && result->Different > 0;
    case 5: return all && result->InSource + result->Different + result->InTarget > 0;
    default: return false;
    }
}

// Returns at most one item per row, with AType equal to Style, starting after CurExportNode. Load
// sets CurExportNode to -1, so Load must run first. Unlike GetCurrentExportItem, this ignores
// CurExportActive and does not report 1 at the end; it only clears the flag.
void TfBulkDataExport::GetCurrentExportItemForOnCom(int& Index, int& AType, int Style)
{
    Index = -1;
    AType = -1;
    for (;;) {
        CurExportNode = CurExportNode < 0 ? 0 : CurExportNode + 1;
        if (CurExportNode >= FModel->rowCount()) {
            CurExportActive = false;
            return;
        }
        if (QualifiesForOnCom(CurExportNode, Style)) {
            Index = FModel->ResultIndex(CurExportNode);
            AType = Style;
            return;
        }
    }
}

void TfBulkDataExport::Report(int ModalResult)
{
    // With no handler set, the result is dropped.
    if (OnResult) {
        OnResult(this, objectName(), ModalResult);
    }
}

void TfBulkDataExport::bExportClick()
{
    const QString folder = AskFolder ? AskFolder(CurExportFolder) : QString();
    if (folder.isEmpty()) {
        return;
    }
    CurExportFolder = folder;
    // The walk state is set before OnResult is checked, so the handler called with 0 sees a fresh
    // cursor and can start calling GetCurrentExportItem at once. Without a handler, the flag is
    // cleared again before the throw.
    CurExportNode = -1;
    CurExportCol = -1;
    CurExportActive = true;
    if (!OnResult) {
        CurExportActive = false;
        throw ESqlqrxError(QStringLiteral("Internal error - not dlg event"));
    }
    OnResult(this, objectName(), 0);
}

void TfBulkDataExport::bCloseClick()
{
    // The flag is cleared first, so a GetCurrentExportItem call made from the handler returns -1
    // without reporting 1 a second time.
    CurExportActive = false;
    Report(1);
    close();
}

void TfBulkDataExport::ShowProgress(int Done, int Total)
{
    // Example: Done 3 of Total 12 shows a quarter full. A Total of 0 turns the Qt bar into a busy
    // indicator. The bar is shown, and Export disabled, only while a walk is active.
    pbExport->setRange(0, Total);
    pbExport->setValue(Done);
    pbExport->setVisible(CurExportActive);
    bExport->setEnabled(!CurExportActive);
}

void TfBulkDataExport::CellClicked(const QModelIndex& Index)
{
    // Flags cannot change during a walk, because the walk reads them as it goes. The row flipped
    // is the view's current row.
    if (Index.isValid() && TBulkExportModel::IsCheckColumn(Index.column()) && !CurExportActive) {
        FModel->FlipFlag(vtExport->currentIndex().row(), Index.column());
    }
}

void TfBulkDataExport::HeaderReleased(int Column, int X)
{
    if (TBulkExportModel::IsCheckColumn(Column)) {
        // PictureAt gives 0 away from the pictures. A positive value checks the column on every
        // row and a negative one clears it; focus then returns to the row that had it, or to row
        // 0.
        if (const int picture = TDataCompareHeader::PictureAt(X); picture != 0) {
            const QModelIndex focused = vtExport->currentIndex();
            FModel->SetFlagOfAll(Column, picture > 0);
            vtExport->setCurrentIndex(focused.isValid() ? focused : FModel->index(0, 0));
            return;
        }
        // This is reached only on a release away from the pictures, and the release still sorts
        // below.
        if (FHeader->sectionSize(Column) < BulkNarrowCheckColumn) {
            FHeader->resizeSection(Column, BulkWidenedCheckColumn);
        }
    }
    // colType is not sortable here. The next order comes from the current sort column and order.
    if (Column < TBulkExportModel::colSrcOwner || Column > TBulkExportModel::colExportAll) {
        return;
    }
    FModel->sort(Column, TDataCompareHeader::NextSortOrder(FModel->SortColumn(), FModel->SortOrder(), Column));
    // The header paints its sort mark from SortState, so it is repainted here after sorting.
    FHeader->viewport()->update();
}

void TfBulkDataExport::SizeColumns()
{
    // Four check columns of 100 plus 45 and 85 make 530 fixed pixels. Example: a viewport 761 wide
    // leaves 231, split as 115 for the owner and 116 for the name. Below about 610 pixels each
    // name column keeps its 40-pixel floor.
    const int fixed = BulkTypeWidth + BulkIdenticalWidth + 4 * BulkCheckWidth;
    const int rest = vtExport->viewport()->width() - fixed;
    FHeader->resizeSection(TBulkExportModel::colType, BulkTypeWidth);
    FHeader->resizeSection(TBulkExportModel::colIdentical, BulkIdenticalWidth);
    for (int column = TBulkExportModel::colInSource; column <= TBulkExportModel::colExportAll; ++column) {
        FHeader->resizeSection(column, BulkCheckWidth);
    }
    FHeader->resizeSection(TBulkExportModel::colSrcOwner, std::max(BulkMinNameWidth, rest / 2));
    FHeader->resizeSection(TBulkExportModel::colSrcName, std::max(BulkMinNameWidth, rest - rest / 2));
}

bool TfBulkDataExport::eventFilter(QObject* Watched, QEvent* Event)
{
    // The columns follow the list's client width, whatever resized it.
    if (Watched == vtExport->viewport() && Event->type() == QEvent::Resize) {
        SizeColumns();
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfBulkDataExport::paintEvent(QPaintEvent* Event)
{
    QWidget::paintEvent(Event);
    // The frame is drawn after the normal paint so it lies on top.
    QPainter painter(this);
    painter.setPen(QColor(QRgb(ExportFrameColor)));
    // Shrinking the rectangle by one pixel keeps its right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
