/*
 * Builds and drives the form's key panel: a title, a combo of the pair's existing indexes ending
 * in "Custom Sort", and a tree over the pair's mapped columns through TKeyColumnsModel. PreLoad
 * shows a busy bar. Load then takes the pair by its number in the project's mapped tables, makes
 * the mapper on first use, fills the combo and binds the model. Combo choices, clicks on a Pos
 * cell and header clicks change the pair through the mapper or its column list, set Changed and
 * refresh the model. Resizes of the viewport, caught by eventFilter, keep the column widths
 * fitted.
 */
#include "ui/project/data_sel_item.h"

#include "core/string_list.h"
#include "datacompare/dc_table_mapper.h"
#include "project/dc_project.h"
#include "project/filter_list.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/project/key_columns_model.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// This is both the combo's placeholder, shown while no entry is current, and the text of its last
// item. cbSortChange and PosClick rely on that item being last.
const QString DataSelItemCustomSort = QStringLiteral("Custom Sort");
// Below this grid width the type columns take a quarter each.
constexpr int DataSelItemWideGrid = 599;
constexpr int DataSelItemTypeWidth = 150;
constexpr int DataSelItemPosWidth = 60;

QLabel* DataSelItemTitle(QWidget* Parent, const QString& Name)
{
    auto* title = new QLabel(Parent);
    title->setObjectName(Name);
    // The palette's Window colour is only painted when the label fills its own background.
    title->setAutoFillBackground(true);
    title->setMargin(4);
    QPalette palette = title->palette();
    palette.setColor(QPalette::Window, QColor(0x60, 0x6b, 0x78));
    palette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(palette);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return title;
}

QLabel* DataSelItemText(QWidget* Parent, const QString& Text)
{
    auto* label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

QString DataSelPairTitle(const TDCTable& Pair, const QString& Format)
{
    // When names or owners differ, both names are shown: EMP and EMPLOYEES give "EMP/EMPLOYEES".
    // Equal sides give owner and name, as in "HR.EMP".
    if (Pair.SrcTable != Pair.TgtTable || Pair.SrcOwner != Pair.TgtOwner) {
        return Format.arg(Pair.SrcTable + u'/' + Pair.TgtTable);
    }
    return Format.arg(Pair.SrcOwner + u'.' + Pair.SrcTable);
}

TfDataSelItem::TfDataSelItem(QWidget* Parent)
    : QWidget(Parent)
    , FFilterList(std::make_unique<TFilterList>())
{
    // Only the panels are shown, inside the page's drop-down host.
    setVisible(false);
    // These calls set the panel pointers and FKeyModel, which the later methods use without
    // checking them.
    CreateIndexPanel();
    CreateFilterPanel();
    CreateOwnerPanel();
}

TfDataSelItem::~TfDataSelItem() = default;

void TfDataSelItem::ResetMapper()
{
    FMapper.reset();
    // The pair may go with the list that a reload empties.
    FPair = nullptr;
    // The model is cleared as well, so it no longer reads a pair that may be freed.
    FKeyModel->SetPair(nullptr);
}

void TfDataSelItem::CreateIndexPanel()
{
    dpIndexMap = new TZarvoDropPanel(this);
    dpIndexMap->setObjectName(QStringLiteral("dpIndexMap"));
    dpIndexMap->setFrameShape(QFrame::Box);
    dpIndexMap->hide();
    auto* outer = new QVBoxLayout(dpIndexMap);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    lTitle = DataSelItemTitle(dpIndexMap, QStringLiteral("lTitle"));
    outer->addWidget(lTitle);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 6, 8, 8);
    auto* indexLabel = new QLabel(QStringLiteral("Existing Primary key or Index:"), dpIndexMap);
    body->addWidget(indexLabel);
    cbSort = new QComboBox(dpIndexMap);
    cbSort->setObjectName(QStringLiteral("cbSort"));
    cbSort->setPlaceholderText(DataSelItemCustomSort);
    cbSort->setMinimumContentsLength(30);
    indexLabel->setBuddy(cbSort);
    body->addWidget(cbSort, 0, Qt::AlignLeft);
    body->addWidget(DataSelItemText(
        dpIndexMap, QStringLiteral("Data compare requires a unique value or set of values per row to identify added or "
                                   "deleted rows. The table/view will also be sorted into this order. Normally the "
                                   "primary key of a table is the ideal sort item.")));
    body->addWidget(new QLabel(QStringLiteral("Click Pos column to customize"), dpIndexMap));

    // The form owns the model, not the panel, and ResetMapper clears its pair.
    FKeyModel = new TKeyColumnsModel(this);
    vtMapCols = new QTreeView(dpIndexMap);
    vtMapCols->setObjectName(QStringLiteral("vtMapCols"));
    vtMapCols->setAccessibleName(QStringLiteral("Key columns"));
    vtMapCols->setModel(FKeyModel);
    vtMapCols->setRootIsDecorated(false);
    vtMapCols->setUniformRowHeights(true);
    vtMapCols->header()->setStretchLastSection(false);
    vtMapCols->header()->setSectionsClickable(true);
    // Resizes of the viewport reach eventFilter, which fits the columns again.
    vtMapCols->viewport()->installEventFilter(this);
    body->addWidget(vtMapCols, 1);

    gWait = new QProgressBar(dpIndexMap);
    // A range of 0 to 0 makes the bar a busy indicator with no progress value.
    gWait->setRange(0, 0);
    gWait->setTextVisible(false);
    lLoad = new QLabel(QStringLiteral("Loading Schema details..."), dpIndexMap);
    lLoad->setAlignment(Qt::AlignCenter);
    body->addWidget(gWait);
    body->addWidget(lLoad);
    gWait->hide();
    lLoad->hide();
    outer->addLayout(body, 1);
    dpIndexMap->resize(640, 360);

    // activated fires only on a user's choice, so setCurrentIndex in FillSortCombo and PosClick
    // does not run cbSortChange again.
    connect(cbSort, &QComboBox::activated, this, &TfDataSelItem::cbSortChange);
    connect(vtMapCols, &QTreeView::clicked, this, [this](const QModelIndex& Index) {
        // Only the Pos column changes whether a column is in the key; clicks on other cells do
        // nothing here.
        if (Index.column() == TKeyColumnsModel::ColPos) {
            PosClick(Index.row());
        }
    });
    connect(vtMapCols->header(), &QHeaderView::sectionClicked, this,
            [this](int Column) { HeaderClick(Column, QApplication::keyboardModifiers()); });
}

TDCTable* TfDataSelItem::PairAt(int TableNumber) const
{
    const TDC_Tables* tables = Project ? Project->MappedTables() : nullptr;
    // A missing project, a missing list or a number out of range gives nullptr, which Load and
    // LoadFilter treat as nothing to load.
    return tables && TableNumber >= 0 && TableNumber < tables->Count() ? tables->GetItem(TableNumber) : nullptr;
}

void TfDataSelItem::PreLoad()
{
    vtMapCols->hide();
    gWait->show();
    lLoad->setText(QStringLiteral("Loading Schema details..."));
    lLoad->show();
    lTitle->setText(QStringLiteral("Define Sort for Data Compare"));
}

void TfDataSelItem::Load(int TableNumber)
{
    TDCTable* pair = PairAt(TableNumber);
    if (!pair) {
        return;
    }
    gWait->hide();
    lLoad->hide();
    vtMapCols->show();
    Changed = false;
    if (!FMapper) {
        // The mapper is kept from one load to the next and is only made again after ResetMapper
        // dropped it.
        FMapper = std::make_unique<TDC_DataMapper>(Project);
    }
    FPair = pair;
    lTitle->setText(DataSelPairTitle(*pair, QStringLiteral("Define Sort for %1")));
    pair->CalcIndexCols(false);
    FillSortCombo();
    // A new pair starts without a header sort, so the first header click sorts ascending.
    FSortColumn = -1;
    vtMapCols->header()->setSortIndicatorShown(false);
    FKeyModel->SetPair(pair);
    // The widths are fitted now because the viewport may not be resized again.
    SizeKeyColumns(vtMapCols->viewport()->width());
}

void TfDataSelItem::FillSortCombo()
{
    TStringList names;
    // GetIndexList gives the index names as comma text, split here into the combo's entries.
    names.SetCommaText(FMapper->GetIndexList(FPair));
    cbSort->clear();
    cbSort->addItems(names.ToStringList());
    cbSort->addItem(DataSelItemCustomSort);
    if (FPair->HasCustomIndex) {
        // A custom key selects "Custom Sort", which is always the last item.
        cbSort->setCurrentIndex(cbSort->count() - 1);
        return;
    }
    const int index = FPair->IndexName.isEmpty() ? -1 : cbSort->findText(FPair->IndexName);
    // An empty or unknown name, or one matching the last item, leaves nothing selected, so the
    // placeholder shows.
    cbSort->setCurrentIndex(index >= 0 && index < cbSort->count() - 1 ? index : -1);
}

void TfDataSelItem::SizeKeyColumns(int Width)
{
    QHeaderView* header = vtMapCols->header();
    // A width of 800 gives types of 150 and names of (800-300-60)/2 = 220. A width of 400 gives
    // types of 100 and names of (400-200-60)/2 = 70. Names never go below 20.
    const int typeWidth = Width > DataSelItemWideGrid ? DataSelItemTypeWidth : Width / 4;
    const int nameWidth = std::max((Width - 2 * typeWidth - DataSelItemPosWidth) / 2, 20);
    header->resizeSection(TKeyColumnsModel::ColSrcType, typeWidth);
    header->resizeSection(TKeyColumnsModel::ColSrcName, nameWidth);
    header->resizeSection(TKeyColumnsModel::ColPos, DataSelItemPosWidth);
    header->resizeSection(TKeyColumnsModel::ColTgtName, nameWidth);
    header->resizeSection(TKeyColumnsModel::ColTgtType, typeWidth);
}

void TfDataSelItem::RedrawKey() { FKeyModel->Refresh(); }

void TfDataSelItem::cbSortChange(int Index)
{
    // Choices are ignored until Load has set the pair and the mapper, and when the index is
    // negative.
    if (!FPair || !FMapper || Index < 0) {
        return;
    }
    // The last item is always "Custom Sort"; every other item is an index name from the mapper's
    // list.
    if (Index == cbSort->count() - 1) {
        FMapper->ClearIndexForCustom(FPair);
    } else {
        FMapper->SetIndexTo(cbSort->itemText(Index), FPair);
    }
    Changed = true;
    RedrawKey();
}

void TfDataSelItem::PosClick(int Row)
{
    // Row is used directly as a position in MappedCols. HeaderClick sorts that list in place, so
    // rows and positions stay in step.
    if (!FPair || !FMapper || Row < 0 || Row >= FPair->MappedCols()->Count()) {
        return;
    }
    const TDCColumn* column = FPair->MappedCols()->GetItem(Row);
    // A column not allowed in an index is left alone, and Changed stays false.
    if (!column->GetAllowedInIndex()) {
        return;
    }
    Changed = true;
    // An IndexPos above 0 marks a column that is already in the key.
    const bool inKey = column->IndexPos > 0;
    // Adding a column to a named index first clears that index, so the new key starts empty and
    // custom instead of extending the index.
    if (!inKey && !FPair->HasCustomIndex) {
        FMapper->ClearIndexForCustom(FPair);
        cbSort->setCurrentIndex(cbSort->count() - 1);
    }
    if (inKey) {
        FMapper->RemoveIndexForCustom(Row, FPair);
        // What is left of an index is no longer that index: the pair must
        // not go on naming it as its key.
        if (!FPair->HasCustomIndex) {
            FPair->HasCustomIndex = true;
            FPair->IndexName.clear();
            cbSort->setCurrentIndex(cbSort->count() - 1);
        }
    } else {
        FMapper->AddIndexForCustom(Row, FPair);
    }
    RedrawKey();
}

void TfDataSelItem::HeaderClick(int Column, Qt::KeyboardModifiers Modifiers)
{
    std::optional<TMapColSortStyle> style;
    switch (Column) {
    case TKeyColumnsModel::ColSrcName: style = mcssName; break;
    case TKeyColumnsModel::ColPos: style = mcssIndPos; break;
    case TKeyColumnsModel::ColTgtName: style = mcssTgtName; break;
    default: break;
    }
    if (!FPair || !style) {
        return;
    }
    QHeaderView* header = vtMapCols->header();
    // Alt puts the column list back in position order and hides the indicator, whichever of the
    // three headers was clicked.
    if (Modifiers.testFlag(Qt::AltModifier)) {
        FPair->MappedCols()->SortList(mcssPos, true);
        FSortColumn = -1;
        header->setSortIndicatorShown(false);
    } else {
        // A second click on the same header flips the direction; a click on a different header
        // starts ascending.
        FSortAscending = FSortColumn == Column ? !FSortAscending : true;
        FSortColumn = Column;
        FPair->MappedCols()->SortList(*style, FSortAscending);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(Column, FSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    RedrawKey();
}

bool TfDataSelItem::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == vtMapCols->viewport() && Event->type() == QEvent::Resize) {
        SizeKeyColumns(vtMapCols->viewport()->width());
    }
    // The base result is returned, so the viewport still handles the resize itself.
    return QWidget::eventFilter(Watched, Event);
}
