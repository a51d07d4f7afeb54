/*
 * Builds the shared table-mapping dialog. A title bar carries Done. A header holds a check-all
 * image, a new-objects combo and a filter edit. Below are the pair list over the project's mapped
 * tables and two lists of unmapped source and target tables, with a wait panel that takes their
 * place while schemas load. PreLoad shows the wait display; Load then shows either the failure
 * text or the filled lists and lets the subclass finish. Include changes, sorting and filtering
 * act on the project's table objects and then repaint the models. The dialog follows its parent's
 * size through an event filter installed when shown, and Done reports through OnResult.
 */
#include "ui/project/data_table_dialog.h"

#include "core/sqlqrx_error.h"
#include "datacompare/dc_table_mapper.h"
#include "project/dc_project.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/grad_panel.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/controls/new_combo.h"
#include "ui/controls/new_edit.h"
#include "ui/project/unmapped_tables_model.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The check image's halves: check all left of this x, uncheck all right.
constexpr int DataTableCheckHalf = 18;
// Indexes in the small image list for the two halves of the check image.
constexpr int DataTableCheckedImage = 6;
constexpr int DataTableUncheckedImage = 5;
// The filter edit's buttons: the options menu and apply / clear.
constexpr int DataTableMenuImage = 56;
constexpr int DataTableApplyImage = 1;
constexpr int DataTableClearImage = 23;
// Gap above the dialog inside its parent; parents wider than DataTableWideParent get a dialog
// three quarters their width.
constexpr int DataTableTopGap = 10;
constexpr int DataTableWideParent = 1024;

// A 36 x 18 picture: the checked image at x 1 and the unchecked one at x 19, matching the halves
// CheckImageClick tests.
QPixmap DataTableCheckImage()
{
    QImage image(2 * DataTableCheckHalf, DataTableCheckHalf, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ImgMgr().plSmall()->Draw(painter, QPoint(1, 1), DataTableCheckedImage);
    ImgMgr().plSmall()->Draw(painter, QPoint(DataTableCheckHalf + 1, 1), DataTableUncheckedImage);
    return QPixmap::fromImage(image);
}

QTreeView* DataTableListView(QAbstractItemModel* Model, QWidget* Parent, const QString& Name)
{
    // Flat one-level lists; uniform rows let the view skip measuring each row.
    auto* view = new QTreeView(Parent);
    view->setModel(Model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAccessibleName(Name);
    return view;
}

} // namespace

TDataTableDialog::TDataTableDialog(std::vector<TPairColumn> Columns, const QStringList& Captions,
                                   const TDialogTexts& Texts, QWidget* Parent)
    : QWidget(Parent)
{
    setAutoFillBackground(true);
    FMapModel = new TDataTablesModel(std::move(Columns), Captions, this);
    // Cell errors from the model become notes, deduplicated by ShowCellError.
    FMapModel->SetOnCellError([this](const QString& Msg) { ShowCellError(Msg); });
    FSrcModel = new TUnmappedTablesModel(true, this);
    FTgtModel = new TUnmappedTablesModel(false, this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    outer->addWidget(CreateTitleBar(Texts.Title));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(CreateHeaderPanel());
    FMapView = DataTableListView(FMapModel, this, QStringLiteral("Table pairs"));
    FMapView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FMapView->setSortingEnabled(false);
    FMapView->header()->setSectionsClickable(true);
    FMapView->header()->setStretchLastSection(false);
    // The view filter catches Space; the viewport filter catches resizes for SizeColumns.
    FMapView->installEventFilter(this);
    FMapView->viewport()->installEventFilter(this);
    // Stretch 2 to 1: the pair list gets two thirds of the spare height, the unmapped lists one
    // third.
    body->addWidget(FMapView, 2);
    body->addWidget(CreateUnmapPanel(Texts), 1);

    // The wait display takes the place of the lists, centred in it.
    FWaitPanel = new QWidget(this);
    auto* waitLayout = new QVBoxLayout(FWaitPanel);
    FWait = new QProgressBar(FWaitPanel);
    // A 0..0 range makes the bar a busy indicator with no value.
    FWait->setRange(0, 0);
    FWait->setTextVisible(false);
    FWait->setFixedWidth(fontMetrics().averageCharWidth() * 30);
    FLoadLabel = new QLabel(QStringLiteral("Loading Schema details..."), FWaitPanel);
    FLoadLabel->setAlignment(Qt::AlignCenter);
    waitLayout->addStretch(1);
    waitLayout->addWidget(FWait, 0, Qt::AlignHCenter);
    waitLayout->addWidget(FLoadLabel);
    waitLayout->addStretch(1);
    // In the same layout as the lists but hidden until PreLoad; ShowLists shows either it or the
    // lists, never both.
    body->addWidget(FWaitPanel, 1);
    outer->addLayout(body, 1);

    // A click in the include column toggles every selected row, not only the clicked one.
    connect(FMapView, &QTreeView::clicked, this, [this](const QModelIndex& Index) {
        if (FMapModel->ColumnKind(Index.column()) == TPairColumn::Include) {
            ChangeSelect(0);
        }
    });
    // Modifiers are read when the click arrives, so Alt held at that moment restores the stored
    // order.
    connect(FMapView->header(), &QHeaderView::sectionClicked, this,
            [this](int Column) { HeaderClick(Column, QApplication::keyboardModifiers()); });
    FWaitPanel->hide();
}

TDataTableDialog::~TDataTableDialog() = default;

void TDataTableDialog::ResetMapper()
{
    FMapper.reset();
    // The lists may be replaced by a reload; the next Load shows them again.
    Filled = false;
    FMapModel->SetTables(nullptr);
    FSrcModel->Fill(nullptr);
    FTgtModel->Fill(nullptr);
}

QWidget* TDataTableDialog::CreateTitleBar(const QString& Title)
{
    auto* bar = new TGradPanel(this);
    bar->setObjectName(QStringLiteral("pHead"));
    bar->SetCaption(QString());
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 6, 8, 6);
    auto* title = new QLabel(Title, bar);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    title->setFont(font);
    layout->addWidget(title, 1);
    FDone = new QPushButton(QStringLiteral("Done"), bar);
    FDone->setDefault(true);
    layout->addWidget(FDone);
    // Done goes through DoneClicked, which turns an ESqlqrxError into a note instead of letting it
    // leave the slot.
    connect(FDone, &QPushButton::clicked, this, [this] { DoneClicked(); });
    return bar;
}

QWidget* TDataTableDialog::CreateHeaderPanel()
{
    FHeader = new QWidget(this);
    FHeader->setObjectName(QStringLiteral("pHeader"));
    auto* layout = new QHBoxLayout(FHeader);
    layout->setContentsMargins(0, 0, 0, 4);
    FCheckImage = new QLabel(FHeader);
    FCheckImage->setPixmap(DataTableCheckImage());
    FCheckImage->setAccessibleName(QStringLiteral("Check all or none"));
    FCheckImage->setToolTip(QStringLiteral("Left: check all, right: uncheck all"));
    // Presses on the image reach eventFilter, which passes their x to CheckImageClick.
    FCheckImage->installEventFilter(this);
    layout->addWidget(FCheckImage);
    // Subclasses add to this layout through HeaderLayout.
    FHeaderLayout = new QHBoxLayout;
    layout->addLayout(FHeaderLayout);
    FCheckTables = new QLabel(QStringLiteral("Checked Tables are added to project"), FHeader);
    FHeaderLayout->addWidget(FCheckTables);
    layout->addStretch(1);

    FOptions = new TNewZarvoCombo(FHeader);
    FOptions->setAccessibleName(QStringLiteral("New objects"));
    FOptions->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The combo keeps its text whole; the header's labels give way first.
    FOptions->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // activated fires on user choices only, so filling the combo in ConfigSelectOptions does not
    // run OptionChosen.
    connect(FOptions, &QComboBox::activated, this, [this](int Index) { OptionChosen(Index); });
    layout->addWidget(FOptions);

    FFilter = new TNewEdit(FHeader);
    FFilter->setPlaceholderText(QStringLiteral("Filter"));
    FFilter->setAccessibleName(QStringLiteral("Filter"));
    FFilter->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
    FFilter->SetImages(ImgMgr().plSmall());
    // The left button opens the options menu; the right one shows apply, or clear while a filter
    // is active.
    FFilter->SetAllImageIndex(DataTableMenuImage, false);
    FFilter->SetAllImageIndex(DataTableApplyImage, true);
    FFilter->LeftButton()->SetVisible(true);
    FFilter->RightButton()->SetVisible(true);
    auto* menu = new QMenu(FFilter);
    FCaseSensitive = menu->addAction(QStringLiteral("Case sensitive"));
    FCaseSensitive->setCheckable(true);
    connect(FFilter, &TNewCustomEdit::LeftButtonClick, this,
            [this, menu] { menu->popup(FFilter->mapToGlobal(QPoint(0, FFilter->height()))); });
    // Clears the text only while filtered, then reapplies: apply when unfiltered, clear when
    // filtered.
    connect(FFilter, &TNewCustomEdit::RightButtonClick, this, [this] {
        if (FMapModel->Filtered()) {
            FFilter->clear();
        }
        ApplyFilter();
    });
    connect(FFilter, &QLineEdit::returnPressed, this, [this] { ApplyFilter(); });
    layout->addWidget(FFilter);
    return FHeader;
}

QWidget* TDataTableDialog::CreateUnmapPanel(const TDialogTexts& Texts)
{
    FUnmapPanel = new QWidget(this);
    FUnmapPanel->setObjectName(QStringLiteral("pUnmap"));
    auto* layout = new QVBoxLayout(FUnmapPanel);
    layout->setContentsMargins(0, 4, 0, 0);
    auto* lists = new QHBoxLayout;
    lists->setSpacing(4);
    FSrcView = DataTableListView(FSrcModel, FUnmapPanel, Texts.SrcCaption);
    FTgtView = DataTableListView(FTgtModel, FUnmapPanel, Texts.TgtCaption);
    // Each unmapped list gets its caption as a buddy label, standing in for its hidden header.
    for (auto [view, caption] : {std::pair{FSrcView, Texts.SrcCaption}, std::pair{FTgtView, Texts.TgtCaption}}) {
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        auto* label = new QLabel(caption, FUnmapPanel);
        label->setBuddy(view);
        column->addWidget(label);
        column->addWidget(view, 1);
        view->setHeaderHidden(true);
        lists->addLayout(column, 1);
    }
    layout->addLayout(lists, 1);
    // Subclasses place their buttons here through ButtonLayout.
    FButtonLayout = new QHBoxLayout;
    layout->addLayout(FButtonLayout);
    return FUnmapPanel;
}

void TDataTableDialog::FinishLayout()
{
    setTabOrder(FFilter, FMapView);
    setTabOrder(FMapView, FSrcView);
    setTabOrder(FSrcView, FTgtView);
}

// Null without a project; callers test for it.
TDC_Tables* TDataTableDialog::MappedTables() const { return Project ? Project->MappedTables() : nullptr; }

void TDataTableDialog::ShowCellError(const QString& Msg)
{
    // Every repaint asks again; one note of a text is enough.
    for (const TClearPanel* note : ShownNotes()) {
        if (note->Msg() == Msg) {
            return;
        }
    }
    // A note that cannot be shown at the top level goes on this dialog instead.
    if (!ShowNote(nullptr, Msg, QImage(), 10000)) {
        ShowNote(this, Msg, QImage(), 10000);
    }
}

void TDataTableDialog::ShowLists(bool Show)
{
    FHeader->setVisible(Show);
    FMapView->setVisible(Show);
    FUnmapPanel->setVisible(Show);
    FWaitPanel->setVisible(!Show);
}

void TDataTableDialog::PreLoad()
{
    ShowLists(false);
    // ShowAni marks the wait display as running; Load and bCloseClick clear it.
    ShowAni = true;
    FLoadLabel->setText(QStringLiteral("Loading Schema details..."));
    FWait->show();
    FLoadLabel->show();
}

void TDataTableDialog::Load(int FocusedPair)
{
    Q_UNUSED(FocusedPair);
    ShowAni = false;
    FWait->hide();
    // Either schema missing counts as a failed load; the lists stay hidden and only the label
    // shows, the bar already hidden.
    if (!Project || !Project->SourceDataSchema() || !Project->TargetDataSchema()) {
        ShowLists(false);
        FLoadLabel->setText(QStringLiteral("Schema load failed - Please try again later"));
        FLoadLabel->show();
        return;
    }
    // The mapper is kept across reloads; only ResetMapper drops it.
    if (!FMapper) {
        FMapper = std::make_unique<TDC_DataMapper>(Project);
    }
    FLoadLabel->hide();
    ShowLists(true);
    Filled = true;
    // Updates are off while both models refill, so the dialog repaints once.
    setUpdatesEnabled(false);
    FMapModel->SetTables(MappedTables());
    ShowUnmapped();
    setUpdatesEnabled(true);
    // A fresh fill is in the stored order, so any sort indicator is cleared.
    FSortColumn = -1;
    FMapView->header()->setSortIndicatorShown(false);
    // Subclass work runs after the fill and before the dialog is sized and the options combo is
    // set up.
    AfterLoad();
    FormResize();
    ConfigSelectOptions();
}

void TDataTableDialog::ShowMapped() { FMapModel->Refresh(); }

void TDataTableDialog::ShowUnmapped()
{
    // Both one-sided models take the same list; each was built with its own side flag, true for
    // source and false for target.
    const TDC_Tables* unmapped = Project ? Project->UnMappedTables() : nullptr;
    FSrcModel->Fill(unmapped);
    FTgtModel->Fill(unmapped);
}

std::vector<TDCTable*> TDataTableDialog::SelectedPairs() const
{
    std::vector<TDCTable*> tables;
    // Rows the model has no table for are skipped.
    for (const QModelIndex& index : FMapView->selectionModel()->selectedRows()) {
        if (TDCTable* table = FMapModel->Table(index.row())) {
            tables.push_back(table);
        }
    }
    return tables;
}

bool TDataTableDialog::AutoCheck() const
{
    const TSystemSettings* settings = GlobalSystemSettings();
    return (Project && Project->GetSelectionFlag(9)) || (settings && settings->AutoCheckDM);
}

void TDataTableDialog::SetIncluded(const std::vector<TDCTable*>& Tables, bool Include)
{
    const bool autoCheck = AutoCheck();
    for (TDCTable* table : Tables) {
        // Excluding always unselects; including selects only under auto check, else the selection
        // stays as it was.
        table->FInclude = Include;
        if (!Include) {
            table->SetSelected(false);
        } else if (autoCheck) {
            table->SetSelected(true);
        }
    }
    FMapModel->RepaintRows();
}

void TDataTableDialog::ChangeSelect(int State)
{
    const std::vector<TDCTable*> tables = SelectedPairs();
    // 1 includes and 2 excludes all rows. 0 flips each row on its own: rows included, excluded
    // become excluded, included.
    if (State != 0) {
        SetIncluded(tables, State == 1);
        return;
    }
    for (TDCTable* table : tables) {
        SetIncluded({table}, !table->FInclude);
    }
}

void TDataTableDialog::CheckImageClick(int X)
{
    std::vector<TDCTable*> tables = SelectedPairs();
    // With fewer than two rows selected the click acts on every row of the model; one selected row
    // among 50 changes all 50.
    if (tables.size() < 2) {
        tables.clear();
        for (int row = 0; row < FMapModel->rowCount(); ++row) {
            tables.push_back(FMapModel->Table(row));
        }
    }
    // x below 18 falls on the checked half and includes; 18 and above excludes.
    SetIncluded(tables, X < DataTableCheckHalf);
}

void TDataTableDialog::ConfigSelectOptions()
{
    const TDC_Tables* tables = MappedTables();
    // No list counts as zero new objects. The list is dereferenced only when newCount is above
    // zero.
    const int newCount = tables ? tables->NewCount() : 0;
    // Shown only when the list holds both new and existing objects.
    const bool show = newCount > 0 && tables->ExistCount() > 0;
    FOptions->clear();
    if (show) {
        // Entry 0 is a caption, e.g. "Found 1 New Object" or "Found 3 New Objects"; entries 1 and
        // 2 are the actions.
        FOptions->addItem(QStringLiteral("Found %1 New Object%2").arg(newCount).arg(newCount >= 2 ? "s" : ""));
        FOptions->addItem(QStringLiteral("Check All New Objects"));
        FOptions->addItem(QStringLiteral("De-Check All New Objects"));
        FOptions->SetItemIndex(0);
    }
    FOptions->setVisible(show);
}

void TDataTableDialog::OptionChosen(int Index)
{
    TDC_Tables* tables = MappedTables();
    // Choosing the caption entry does nothing.
    if (!tables || (Index != 1 && Index != 2)) {
        return;
    }
    TDCTable* first = nullptr;
    for (int i = 0; i < tables->Count(); ++i) {
        TDCTable* table = tables->GetItem(i);
        // Only tables flagged FNewMap change, their selection and include mark set together.
        if (!table->FNewMap) {
            continue;
        }
        table->SetSelected(Index == 1);
        table->FInclude = Index == 1;
        first = first ? first : table;
    }
    FMapModel->RepaintRows();
    // Scrolls to the first changed table when the model has a row for it.
    if (const int row = first ? FMapModel->RowOf(first) : -1; row >= 0) {
        FMapView->scrollTo(FMapModel->index(row, 0));
    }
    // The combo shows its caption again.
    FOptions->SetItemIndex(0);
}

void TDataTableDialog::ApplyFilter()
{
    FMapModel->ApplyFilter(FFilter->text(), FCaseSensitive->isChecked());
    // The right button's image tells whether it will clear or apply next.
    FFilter->SetAllImageIndex(FMapModel->Filtered() ? DataTableClearImage : DataTableApplyImage, true);
}

void TDataTableDialog::HeaderClick(int Column, Qt::KeyboardModifiers Modifiers)
{
    TDC_Tables* tables = MappedTables();
    // Ignored without a list or for a column outside the model.
    if (!tables || Column < 0 || Column >= FMapModel->columnCount()) {
        return;
    }
    QHeaderView* header = FMapView->header();
    // Alt sorts by stored position ascending and drops the indicator.
    if (Modifiers.testFlag(Qt::AltModifier)) {
        tables->SortList(mssPos, true);
        FSortColumn = -1;
        header->setSortIndicatorShown(false);
        ShowMapped();
        return;
    }
    const std::optional<TMapSortStyle> style = SortStyle(FMapModel->ColumnKind(Column));
    // Columns the subclass gives no style are not sortable.
    if (!style) {
        return;
    }
    // The sorted column clicked again flips direction; a new column starts ascending. Column 2
    // gives ascending, column 2 again descending, then column 3 ascending.
    FSortAscending = FSortColumn == Column ? !FSortAscending : true;
    FSortColumn = Column;
    tables->SortList(*style, FSortAscending);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(Column, FSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    ShowMapped();
}

void TDataTableDialog::AdjustInclusion()
{
    TDC_Tables* tables = MappedTables();
    // A non-null list means Project is set. Acts only under selection flag 9; flag 7 then goes
    // before flag 13, passing 0 or 1.
    if (!tables || !Project->GetSelectionFlag(9)) {
        return;
    }
    if (Project->GetSelectionFlag(7)) {
        tables->AdjustIncluded(0);
    } else if (Project->GetSelectionFlag(13)) {
        tables->AdjustIncluded(1);
    }
}

void TDataTableDialog::bCloseClick()
{
    if (!OnResult) {
        // Checked first, so without OnResult the wait display and inclusion stay untouched.
        throw ESqlqrxError(QStringLiteral("Internal error - not dlg event"));
    }
    ShowAni = false;
    FWait->hide();
    AdjustInclusion();
    // Reports result 1 with the dialog's object name.
    OnResult(this, objectName(), 1);
}

void TDataTableDialog::DoneClicked()
{
    try {
        bCloseClick();
    } catch (const ESqlqrxError& Error) {
        ShowNote(this, Error.Message(), QImage(), 10000);
    }
}

int TDataTableDialog::IncludeColumnWidth() const
{
    const QString caption = FMapModel->headerData(0, Qt::Horizontal).toString();
    // Caption width plus 16 px, never below 28; a 40 px caption gives 56.
    return std::max(FMapView->header()->fontMetrics().horizontalAdvance(caption) + 16, 28);
}

void TDataTableDialog::FormResize()
{
    QWidget* parent = parentWidget();
    // FResizing blocks a nested call while the geometry is set; without a parent there is nothing
    // to fit.
    if (FResizing || !parent) {
        return;
    }
    FResizing = true;
    const QSize area = parent->size();
    // A 1600 px parent gives w 1200 and left 200. An 800 px parent with a 900 px dialog gives w
    // 790 and left 5.
    const int w = area.width() > DataTableWideParent ? area.width() * 3 / 4 : std::min(width(), area.width() - 10);
    const int left = std::max((area.width() - w) / 2, 5);
    // Height is the parent's less 20, never negative.
    setGeometry(left, DataTableTopGap, w, std::max(area.height() - 20, 0));
    FResizing = false;
}

bool TDataTableDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FCheckImage && Event->type() == QEvent::MouseButtonPress) {
        // The press is consumed; its x within the label picks include or exclude.
        CheckImageClick(static_cast<QMouseEvent*>(Event)->position().toPoint().x());
        return true;
    }
    // Space toggles the selected rows and is consumed, so the view does not handle it.
    if (Watched == FMapView && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space) {
        ChangeSelect(0);
        return true;
    }
    // Viewport resizes resize the columns; the event still goes on to the view.
    if (Watched == FMapView->viewport() && Event->type() == QEvent::Resize) {
        SizeColumns(FMapView->viewport()->width());
    }
    if (Watched == parentWidget() && Event->type() == QEvent::Resize) {
        FormResize();
    }
    return QWidget::eventFilter(Watched, Event);
}

void TDataTableDialog::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (parentWidget()) {
        // Removed before installing, so each parent resize reaches FormResize once however often
        // the dialog is shown.
        parentWidget()->removeEventFilter(this);
        parentWidget()->installEventFilter(this);
    }
    FormResize();
}

void TDataTableDialog::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Subclass buttons are placed again after every resize.
    LayoutButtons();
}
