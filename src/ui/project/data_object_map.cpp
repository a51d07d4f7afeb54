/*
 * Builds the table-mapping dialog on TDataTableDialog by adding a hint, the mapping buttons and an
 * Auto Find box, then wiring them to the grid of pairs (vtMap) and the lists of unpaired tables
 * (lbSrc, lbTgt, backed by SrcModel and TgtModel). Map removes the two chosen entries from the
 * unpaired models before asking the mapper to pair them. Unmapping, Clear All, Auto Map, Guess and
 * Clear Auto also go through Mapper and then redraw through ShowMapped, ShowUnmapped,
 * ConfigSelectOptions and UpdateMapButton. The Map button is enabled only while each list has a
 * current entry that is also selected.
 */
#include "ui/project/data_object_map.h"

#include "datacompare/dc_table_mapper.h"
#include "project/dc_project.h"
#include "ui/project/unmapped_tables_model.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

namespace {

// Example: table "ORDERS" on both sides with owners "A" and "B" gives "ORDERSAB". A name or owner
// equal on both sides is added once.
QString ObjectMapSearchText(const TDCTable& Table)
{
    QString text = Table.SrcTable;
    if (Table.TgtTable != Table.SrcTable) {
        text += Table.TgtTable;
    }
    text += Table.SrcOwner;
    if (Table.TgtOwner != Table.SrcOwner) {
        text += Table.TgtOwner;
    }
    return text;
}

// A current row that has been deselected yields nullptr, so it neither enables Map nor gets
// paired.
TDCTable* ObjectMapChosen(const QTreeView* View, const TUnmappedTablesModel* Model)
{
    const QModelIndex current = View->selectionModel()->currentIndex();
    return View->selectionModel()->isSelected(current) ? Model->Entry(current.row()) : nullptr;
}

} // namespace

// Column kinds and captions line up by position, so the fifth column, the target owner, is also
// captioned "Owner".
TfDataObjectMap::TfDataObjectMap(QWidget* Parent)
    : TDataTableDialog({TPairColumn::Include, TPairColumn::Owner, TPairColumn::Source, TPairColumn::Target,
                        TPairColumn::TgtOwner},
                       {QStringLiteral("Include"), QStringLiteral("Owner"), QStringLiteral("Source"),
                        QStringLiteral("Target"), QStringLiteral("Owner")},
                       {QStringLiteral("Mapped and Unmapped Tables and Views"), QStringLiteral("Unmapped Source"),
                        QStringLiteral("Unmapped Target")},
                       Parent)
{
    setObjectName(QStringLiteral("fDataObjectMap"));
    setWindowTitle(QStringLiteral("Mapped and Unmapped Tables and Views"));
    MapModel()->SetSearchText(ObjectMapSearchText);
    auto* hint = new QLabel(QStringLiteral("Double Click Mapped object to Unmap"), this);
    hint->setEnabled(false);
    HeaderLayout()->addSpacing(12);
    // A hint gives way to the filter and the combo on a narrow dialog.
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    HeaderLayout()->addWidget(hint);

    // Map, Remove Map and Clear All sit left of the Auto Find box; the stretch pushes Auto Map,
    // Guess and Clear Auto to the right.
    FMap = AddButton(QStringLiteral("Map"), QString());
    FRemoveMap = AddButton(QStringLiteral("Remove Map"), QString());
    FClearAll = AddButton(QStringLiteral("Clear All"), QString());
    FAutoFind = new QCheckBox(QStringLiteral("Auto"), this);
    // The dialog may narrow down to the short caption.
    FAutoFind->setMinimumWidth(FAutoFind->sizeHint().width());
    FAutoFind->setText(QStringLiteral("Auto Find Target"));
    FAutoFind->setChecked(true);
    FAutoFind->setToolTip(
        QStringLiteral("Automatically select target object when selecting a source of the same name"));
    ButtonLayout()->addWidget(FAutoFind);
    ButtonLayout()->addStretch(1);
    FAutoMap = AddButton(QStringLiteral("Auto Map"), QStringLiteral("Automatically map objects with matching names"));
    FGuess = AddButton(QStringLiteral("Guess"), QStringLiteral("Match tables  based on best guess"));
    FClearAuto =
        AddButton(QStringLiteral("Clear Auto"), QStringLiteral("Clear Auto Map Items or fresh Auto Map items"));

    connect(FMap, &QPushButton::clicked, this, [this] { MapClick(); });
    connect(FRemoveMap, &QPushButton::clicked, this, [this] { RemoveMapClick(); });
    connect(FClearAll, &QPushButton::clicked, this, [this] { ClearAllClick(); });
    connect(FAutoMap, &QPushButton::clicked, this, [this] { AutoMapClick(); });
    connect(FGuess, &QPushButton::clicked, this, [this] { GuessClick(); });
    connect(FClearAuto, &QPushButton::clicked, this, [this] { ClearAutoClick(); });
    // Choosing a source may also choose its target before the button state is updated; choosing a
    // target only updates the button.
    connect(lbSrc()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SourceChosen(); });
    connect(lbTgt()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateMapButton(); });
    connect(lbSrc(), &QTreeView::doubleClicked, this, [this] { MapClick(); });
    connect(lbTgt(), &QTreeView::doubleClicked, this, [this] { MapClick(); });
    // A double click on any column except Include unmaps the selected pairs; clicks on the Include
    // column are left to the check box.
    connect(vtMap(), &QTreeView::doubleClicked, this, [this](const QModelIndex& Index) {
        if (MapModel()->ColumnKind(Index.column()) != TPairColumn::Include) {
            RemoveMapClick();
        }
    });
    // Remove Map follows the grid's current index, not its selection.
    connect(vtMap()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current) { FRemoveMap->setEnabled(Current.isValid()); });
    UpdateMapButton();
    FinishLayout();
    // The first size is in font units: 130 average character widths by 40 lines.
    resize(fontMetrics().averageCharWidth() * 130, fontMetrics().height() * 40);
}

TfDataObjectMap::~TfDataObjectMap() = default;

// The button is appended to the button row in call order; an empty hint leaves it without a
// tooltip.
QPushButton* TfDataObjectMap::AddButton(const QString& Caption, const QString& Hint)
{
    auto* button = new QPushButton(Caption, this);
    button->setToolTip(Hint);
    ButtonLayout()->addWidget(button);
    return button;
}

void TfDataObjectMap::AfterLoad()
{
    // Update mode 1 shows the automatic-mode text, and any other mode shows the checked-tables
    // text.
    lCheckTables()->setText(Project->UpdateMode() == 1
                                ? QStringLiteral("Automatic mode active, all available tables will be added.")
                                : QStringLiteral("Checked Tables are added to project"));
    // Remove Map stays off until a grid row becomes current again.
    FRemoveMap->setEnabled(false);
    UpdateMapButton();
}

std::optional<TMapSortStyle> TfDataObjectMap::SortStyle(TPairColumn Kind) const
{
    // Kinds without a case here yield nullopt.
    switch (Kind) {
    case TPairColumn::Include:
        return mssSelected;
    case TPairColumn::Owner:
        return mssOwner;
    case TPairColumn::Source:
        return mssName;
    case TPairColumn::Target:
        return mssTgtName;
    case TPairColumn::TgtOwner:
        return mssTgtOwner;
    }
    return std::nullopt;
}

// Example: Width 1000 and include 40 leave rest 960, so owner = 960/4*4/5 = 192 and name = 480 -
// 192 = 288. The sections become 40, 192, 288, 288 and 960 - 576 - 192 = 192. The last section
// takes the rounding remainder, so the sections fill Width exactly; a Width below the include
// width gives every other section 0.
void TfDataObjectMap::SizeColumns(int Width)
{
    const int include = IncludeColumnWidth();
    const int rest = std::max(Width - include, 0);
    const int owner = rest / 4 * 4 / 5;
    const int name = rest / 2 - owner;
    QHeaderView* header = vtMap()->header();
    header->resizeSection(0, include);
    header->resizeSection(1, owner);
    header->resizeSection(2, name);
    header->resizeSection(3, name);
    header->resizeSection(4, rest - 2 * name - owner);
}

void TfDataObjectMap::LayoutButtons()
{
    // The box keeps its full caption only where the buttons leave it room.
    FAutoFind->setText(QStringLiteral("Auto Find Target"));
    // The full caption was set first so that sizeHint measures it. The needed width adds the box,
    // eight spacings, 12 pixels and all six buttons; anything wider than the dialog switches to
    // the short caption.
    int needed = FAutoFind->sizeHint().width() + 8 * ButtonLayout()->spacing() + 12;
    for (QPushButton* button : {FMap, FRemoveMap, FClearAll, FAutoMap, FGuess, FClearAuto}) {
        needed += button->sizeHint().width();
    }
    if (needed > width()) {
        FAutoFind->setText(QStringLiteral("Auto"));
    }
}

void TfDataObjectMap::SourceChosen()
{
    const TDCTable* source = ObjectMapChosen(lbSrc(), SrcModel());
    if (source && FAutoFind->isChecked()) {
        const QString text = UnmappedEntryText(*source, true);
        // An owner-qualified entry (one containing a dot) is matched by its name part only, and
        // any other entry by its whole text. In both cases the last matching target row is chosen
        // and replaces the target selection.
        const int row = text.contains(u'.') ? TgtModel()->LastRowWithName(UnmappedEntryName(text))
                                            : TgtModel()->LastRowWithText(text);
        if (row >= 0) {
            const QModelIndex index = TgtModel()->index(row, 0);
            lbTgt()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            lbTgt()->scrollTo(index);
        }
    }
    UpdateMapButton();
}

void TfDataObjectMap::UpdateMapButton()
{
    FMap->setEnabled(ObjectMapChosen(lbSrc(), SrcModel()) && ObjectMapChosen(lbTgt(), TgtModel()));
}

void TfDataObjectMap::MapClick()
{
    TDCTable* source = ObjectMapChosen(lbSrc(), SrcModel());
    TDCTable* target = ObjectMapChosen(lbTgt(), TgtModel());
    if (!Mapper() || !source || !target) {
        return;
    }
    // The rows go before the mapper frees their entries.
    SrcModel()->RemoveEntry(source);
    TgtModel()->RemoveEntry(target);
    // The two entries were removed from the lists directly, so only the grid and the options are
    // redrawn.
    Mapper()->AddNewMapEntry(source, target, true, true, false);
    ShowMapped();
    ConfigSelectOptions();
    UpdateMapButton();
}

void TfDataObjectMap::Unpair(const std::vector<TDCTable*>& Pairs)
{
    if (!Mapper()) {
        return;
    }
    for (TDCTable* pair : Pairs) {
        // The position is looked up anew for each pair because each removal shifts the pairs after
        // it. The lists are rebuilt after each removal.
        Mapper()->RemoveMapTable(MappedTables()->IndexOf(pair));
        ShowUnmapped();
    }
    ShowMapped();
    ConfigSelectOptions();
    UpdateMapButton();
}

void TfDataObjectMap::RemoveMapClick() { Unpair(SelectedPairs()); }

void TfDataObjectMap::ClearAllClick()
{
    // The pointers are copied first because Unpair removes pairs from MappedTables while it walks
    // the list.
    std::vector<TDCTable*> pairs;
    for (int i = 0; MappedTables() && i < MappedTables()->Count(); ++i) {
        pairs.push_back(MappedTables()->GetItem(i));
    }
    Unpair(pairs);
}

void TfDataObjectMap::Rebuild(int Changes)
{
    // Only a mapper result above zero redraws the views; zero leaves them as they are.
    if (Changes > 0) {
        ShowMapped();
        ShowUnmapped();
        ConfigSelectOptions();
        UpdateMapButton();
    }
}

void TfDataObjectMap::AutoMapClick()
{
    if (Mapper()) {
        Rebuild(Mapper()->AutoMapTables(true));
    }
}

void TfDataObjectMap::GuessClick()
{
    if (Mapper()) {
        Rebuild(Mapper()->GuessMapTables(true));
    }
}

void TfDataObjectMap::ClearAutoClick()
{
    if (Mapper()) {
        Rebuild(Mapper()->RemoveAutoMapTables());
    }
}
