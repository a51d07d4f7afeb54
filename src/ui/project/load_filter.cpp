/*
 * Edits a project's two exclusion lists, the object filters and the column filters, each held in a
 * QStringListModel. Load reads the project's comma-delimited strings into the models through a
 * TStringList codec. Each add, replace or delete then writes both lists back through StoreFilters.
 * FProject comes from the project list item's edit project when there is one, else from the
 * argument. Unchecking Active clears both lists and stores empty filters.
 */
#include "ui/project/load_filter.h"

#include "core/sqlqrx_error.h"
#include "core/string_list.h"
#include "load/stop_load_names.h"
#include "project/project.h"
#include "project/project_list_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* LoadFilterButton(const QString& Text, const QString& Hint, QWidget* Parent)
{
    // An empty Hint leaves the button without a tooltip.
    auto* button = new QPushButton(Text, Parent);
    button->setToolTip(Hint);
    return button;
}

QListView* LoadFilterList(const QString& Name, QStringListModel* Model, QWidget* Parent)
{
    auto* view = new QListView(Parent);
    view->setObjectName(Name);
    view->setAccessibleName(Name);
    view->setModel(Model);
    // Entries cannot be edited in place; they change only through the buttons and keys, each of
    // which calls StoreFilters.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

// The codec of both filters: "," between entries, '"' around an entry that
// holds a blank or a quote.
void LoadFilterCodec(TStringList& List)
{
    // Fill and StoreFilters both call this, so text is written back with the same codec it is read
    // with.
    List.SetDelimiter(u',');
    List.SetQuoteChar(u'"');
}

// An entry never holds the delimiter.
QString LoadFilterEntry(const QString& Text)
{
    // "ab,cd" becomes "abcd", one entry rather than two.
    return QString(Text).remove(u',');
}

} // namespace

QStringList LoadFilterTokens()
{
    QStringList tokens;
    // Each stop-load name becomes a reserved token in braces, as "{TABLE}" in the Add All tooltip.
    for (const QString& name : StopLoadNames()) {
        tokens.append(QLatin1Char('{') + name + QLatin1Char('}'));
    }
    return tokens;
}

TfLoadFilter::TfLoadFilter(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fLoadFilter"));
    // The models exist before CreateControls, which binds the list views to them.
    FObjects = new QStringListModel(this);
    FColumns = new QStringListModel(this);
    CreateControls();
    ConnectControls();
    // The panels stay disabled until Load sets Active from the lists' contents.
    EnablePanels(false);
}

TfLoadFilter::~TfLoadFilter() = default;

void TfLoadFilter::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("Restrict Object and Table Column Loading"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    cbActive = new QCheckBox(QStringLiteral("Load Filter Acti&ve"), this);
    cbActive->setObjectName(QStringLiteral("cbLoadFilterActive"));
    cbActive->setToolTip(QStringLiteral("Set Load Filter"));
    auto* explain = new QLabel(QStringLiteral("Both Load Filters use the LIKE operator and wildcards like % can be "
                                              "used. <Object Type> applies the filter to only that object type. "
                                              "E.g. <table>%filter% to Tables."),
                               this);
    // Plain text keeps "<Object Type>" and "<table>" from being read as tags.
    explain->setTextFormat(Qt::PlainText);
    explain->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addSpacing(16);
    top->addWidget(cbActive);
    top->addStretch(1);
    auto* panels = new QHBoxLayout;
    panels->setSpacing(5);
    pObjectFilter = CreateObjectPanel();
    pColFilter = CreateColumnPanel();
    panels->addWidget(pObjectFilter, 1);
    panels->addWidget(pColFilter, 1);
    layout->addLayout(top);
    layout->addWidget(explain);
    layout->addLayout(panels, 1);
}

QGroupBox* TfLoadFilter::CreateObjectPanel()
{
    auto* panel = new QGroupBox(QStringLiteral("Exclude objects matching filter"), this);
    cbNewObj = new QComboBox(panel);
    cbNewObj->setObjectName(QStringLiteral("cbNewObj"));
    cbNewObj->setEditable(true);
    cbNewObj->setInsertPolicy(QComboBox::NoInsert);
    cbNewObj->lineEdit()->setPlaceholderText(QStringLiteral("Add New Object Text"));
    cbNewObj->addItems(LoadFilterTokens());
    // Index -1 leaves the edit field empty instead of showing the first token.
    cbNewObj->setCurrentIndex(-1);
    lbObjList = LoadFilterList(QStringLiteral("lbObjList"), FObjects, panel);
    // The hint, then the screen tip that explains the filter.
    bAddObj = LoadFilterButton(QStringLiteral("Add"), QString(), panel);
    bAddObj->setToolTip(QStringLiteral(
        "Add text to Object Filter List<br>Use % symbol for like<br><br>"
        "<b>Object Exclude Filter</b><br>During the schema load process a text filter can be applied so specific "
        "objects are excluded from the final schema load. The filter is a SQL query using \"not like\" so % can be "
        "applied. Each text item is ANDed together.<br>Additionally there are a number of reserved code words shown "
        "in the drop down that prevent the entire loading of an object type. These codes override any text filter "
        "for that object type."));
    bOvrObj = LoadFilterButton(QStringLiteral("Replace"), QStringLiteral("Overwrite current row"), panel);
    bDelRowObj = LoadFilterButton(QStringLiteral("Delete Row"), QStringLiteral("Remove selected row"), panel);
    bDelAllObj = LoadFilterButton(QStringLiteral("Remove All"), QStringLiteral("Remove all object filters"), panel);
    bAddAll = LoadFilterButton(QStringLiteral("Add All"),
                               QStringLiteral("Add all standard items such as {TABLE} to the list."), panel);
    auto* grid = new QGridLayout(panel);
    grid->addWidget(cbNewObj, 0, 0);
    grid->addWidget(bAddObj, 0, 1);
    // The list spans five grid rows beside the buttons; row 5 takes the stretch, so the buttons
    // stay packed at the top.
    grid->addWidget(lbObjList, 1, 0, 5, 1);
    grid->addWidget(bOvrObj, 1, 1);
    grid->addWidget(bDelRowObj, 2, 1);
    grid->addWidget(bDelAllObj, 3, 1);
    grid->addWidget(bAddAll, 4, 1);
    grid->setRowStretch(5, 1);
    return panel;
}

QGroupBox* TfLoadFilter::CreateColumnPanel()
{
    auto* panel = new QGroupBox(QStringLiteral("Exclude Column names matching filter"), this);
    eNewCol = new QLineEdit(panel);
    eNewCol->setObjectName(QStringLiteral("eNewCol"));
    eNewCol->setPlaceholderText(QStringLiteral("Add New Column name"));
    lbColList = LoadFilterList(QStringLiteral("lbColList"), FColumns, panel);
    bAddCol = LoadFilterButton(QStringLiteral("Add"), QStringLiteral("Add text to Column Filter List\r\nUse % symbol for like"),
                               panel);
    bOvrCol = LoadFilterButton(QStringLiteral("Replace"), QStringLiteral("Overwrite current row"), panel);
    bDelRowCol = LoadFilterButton(QStringLiteral("Delete Row"), QStringLiteral("Remove selected Column filters"), panel);
    bDelAllCol = LoadFilterButton(QStringLiteral("Remove All"), QStringLiteral("Remove all Column filters"), panel);
    auto* grid = new QGridLayout(panel);
    grid->addWidget(eNewCol, 0, 0);
    grid->addWidget(bAddCol, 0, 1);
    // As in the object panel, the list spans the rows beside the buttons and the last row
    // stretches.
    grid->addWidget(lbColList, 1, 0, 4, 1);
    grid->addWidget(bOvrCol, 1, 1);
    grid->addWidget(bDelRowCol, 2, 1);
    grid->addWidget(bDelAllCol, 3, 1);
    grid->setRowStretch(4, 1);
    return panel;
}

void TfLoadFilter::ConnectControls()
{
    // clicked fires only on user action, so setChecked in Load does not run cbActiveClick and
    // clear the lists.
    connect(cbActive, &QCheckBox::clicked, this, &TfLoadFilter::cbActiveClick);
    connect(bAddObj, &QPushButton::clicked, this, &TfLoadFilter::bAddObjClick);
    connect(bOvrObj, &QPushButton::clicked, this, &TfLoadFilter::bOvrObjClick);
    connect(bDelRowObj, &QPushButton::clicked, this, &TfLoadFilter::bDelRowObjClick);
    connect(bDelAllObj, &QPushButton::clicked, this, &TfLoadFilter::bDelAllObjClick);
    connect(bAddAll, &QPushButton::clicked, this, &TfLoadFilter::bAddAllClick);
    connect(bAddCol, &QPushButton::clicked, this, &TfLoadFilter::bAddColClick);
    connect(bOvrCol, &QPushButton::clicked, this, &TfLoadFilter::bOvrColClick);
    connect(bDelRowCol, &QPushButton::clicked, this, &TfLoadFilter::bDelRowColClick);
    connect(bDelAllCol, &QPushButton::clicked, this, &TfLoadFilter::bDelAllColClick);
    // A double-click copies an entry into the edit field, so it can be changed and put back with
    // Replace.
    connect(lbObjList, &QListView::doubleClicked, this,
            [this](const QModelIndex& Index) { cbNewObj->setEditText(Index.data().toString()); });
    connect(lbColList, &QListView::doubleClicked, this,
            [this](const QModelIndex& Index) { eNewCol->setText(Index.data().toString()); });
    // The combo box's line edit is watched because it, not the combo box, receives the typed keys.
    for (QObject* watched : {static_cast<QObject*>(cbNewObj->lineEdit()), static_cast<QObject*>(eNewCol),
                             static_cast<QObject*>(lbObjList), static_cast<QObject*>(lbColList)}) {
        watched->installEventFilter(this);
    }
}

bool TfLoadFilter::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(Watched, Event);
    }
    const int key = static_cast<QKeyEvent*>(Event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter in an edit field acts as Add and is consumed.
    if (enter && Watched == cbNewObj->lineEdit()) {
        bAddObjClick();
        return true;
    }
    if (enter && Watched == eNewCol) {
        bAddColClick();
        return true;
    }
    if (key == Qt::Key_Delete && (Watched == lbObjList || Watched == lbColList)) {
        // Delete in a list acts as Delete Row for that list.
        Watched == lbObjList ? bDelRowObjClick() : bDelRowColClick();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfLoadFilter::UpdateProject(TBaseProject* Project)
{
    // The list item's edit project wins over Project when it exists; otherwise Project is used as
    // given, nullptr included.
    FProject = FProjectListItem && FProjectListItem->EditProject() ? FProjectListItem->EditProject() : Project;
}

void TfLoadFilter::Load(TBaseProject* Project)
{
    UpdateProject(Project);
    if (!FProject) {
        // Only Load throws on a missing project; the edit handlers just store nothing, through the
        // check in StoreFilters.
        throw ESqlqrxError(QStringLiteral("Edit Project nil at mapping load"));
    }
    // StoreFilters returns at once while FLoading is set.
    FLoading = true;
    Fill(FObjects, FProject->ObjectLoadFilter());
    Fill(FColumns, FProject->ColumnLoadFilter);
    // Active is derived from the contents: one object filter and no column filters still checks
    // it.
    const bool active = FObjects->rowCount() > 0 || FColumns->rowCount() > 0;
    cbActive->setChecked(active);
    EnablePanels(active);
    FLoading = false;
}

void TfLoadFilter::Fill(QStringListModel* List, const QString& Delimited)
{
    TStringList codec;
    LoadFilterCodec(codec);
    codec.SetDelimitedText(Delimited.trimmed());
    QStringList entries;
    for (int i = 0; i < codec.Count(); ++i) {
        // Empty entries, for example from ",,", are dropped, so the list shows no blank rows.
        if (!codec[i].isEmpty()) {
            entries.append(codec[i]);
        }
    }
    List->setStringList(entries);
}

void TfLoadFilter::StoreFilters()
{
    // With no project, or while Load fills the lists, nothing is written.
    if (!FProject || FLoading) {
        return;
    }
    // Each list is joined with the same codec that Fill splits with.
    const auto delimited = [](const QStringListModel* List) {
        TStringList codec;
        LoadFilterCodec(codec);
        for (const QString& entry : List->stringList()) {
            codec.Add(entry);
        }
        return codec.DelimitedText().trimmed();
    };
    FProject->SetObjectLoadFilter(delimited(FObjects));
    FProject->ColumnLoadFilter = delimited(FColumns);
}

QStringList TfLoadFilter::ObjectEntries() const
{
    // The entries as shown, already stripped of commas and outer blanks.
    return FObjects->stringList();
}

QStringList TfLoadFilter::ColumnEntries() const
{
    return FColumns->stringList();
}

void TfLoadFilter::EnablePanels(bool Enabled)
{
    pObjectFilter->setEnabled(Enabled);
    pColFilter->setEnabled(Enabled);
}

void TfLoadFilter::cbActiveClick()
{
    const bool on = cbActive->isChecked();
    EnablePanels(on);
    // Turning Active off clears both lists and writes empty filters, which Load reads back as
    // inactive. Turning it on with empty lists only enables the panels, and the next Load shows it
    // off again.
    if (!on) {
        FObjects->setStringList({});
        FColumns->setStringList({});
        StoreFilters();
    }
}

bool TfLoadFilter::AddEntry(QStringListModel* List, const QString& Text)
{
    // " %tmp%, " gives "%tmp%", while " , " gives an empty entry and nothing is added.
    const QString entry = LoadFilterEntry(Text).trimmed();
    if (entry.isEmpty()) {
        return false;
    }
    const int row = List->rowCount();
    // The entry is appended at the end, and the same text can be added twice.
    List->insertRows(row, 1);
    List->setData(List->index(row), entry);
    return true;
}

bool TfLoadFilter::ReplaceEntry(QListView* View, const QString& Text)
{
    const QString entry = LoadFilterEntry(Text).trimmed();
    const QModelIndex current = View->currentIndex();
    // Replace needs both non-empty text and a current row; otherwise it returns false and nothing
    // is stored.
    if (entry.isEmpty() || !current.isValid()) {
        return false;
    }
    View->model()->setData(current, entry);
    return true;
}

bool TfLoadFilter::DeleteEntry(QListView* View, bool Reselect)
{
    const QModelIndex current = View->currentIndex();
    if (!current.isValid()) {
        return false;
    }
    const int row = current.row();
    QAbstractItemModel* model = View->model();
    model->removeRows(row, 1);
    if (Reselect && model->rowCount() > 0) {
        // Removing the last of three rows (row 2) makes row 1 current, while removing row 0 makes
        // the new row 0 current.
        View->setCurrentIndex(model->index(std::min(row, model->rowCount() - 1), 0));
    }
    return true;
}

void TfLoadFilter::bAddObjClick()
{
    if (AddEntry(FObjects, cbNewObj->currentText())) {
        // The object text is cleared after an add; the column text is kept.
        cbNewObj->setEditText(QString());
        StoreFilters();
    }
}

void TfLoadFilter::bOvrObjClick()
{
    if (ReplaceEntry(lbObjList, cbNewObj->currentText())) {
        StoreFilters();
    }
}

void TfLoadFilter::bDelRowObjClick()
{
    if (DeleteEntry(lbObjList, true)) {
        StoreFilters();
    }
}

void TfLoadFilter::bDelAllObjClick()
{
    // Remove All leaves Active checked, but the stored filter is empty, so the next Load shows it
    // inactive.
    FObjects->setStringList({});
    StoreFilters();
}

void TfLoadFilter::bAddAllClick()
{
    QStringList entries = FObjects->stringList();
    for (const QString& token : LoadFilterTokens()) {
        // Tokens already present in any case are skipped: "{table}" keeps "{TABLE}" from being
        // added again. Existing entries keep their order, and missing tokens go at the end.
        const bool held = std::any_of(entries.cbegin(), entries.cend(), [&token](const QString& Entry) {
            return Entry.compare(token, Qt::CaseInsensitive) == 0;
        });
        if (!held) {
            entries.append(token);
        }
    }
    FObjects->setStringList(entries);
    StoreFilters();
}

void TfLoadFilter::bAddColClick()
{
    // The column text stays for the next similar name.
    if (AddEntry(FColumns, eNewCol->text())) {
        StoreFilters();
    }
}

void TfLoadFilter::bOvrColClick()
{
    if (ReplaceEntry(lbColList, eNewCol->text())) {
        StoreFilters();
    }
}

void TfLoadFilter::bDelRowColClick()
{
    // Unlike the object list, the column list passes Reselect false, so DeleteEntry sets no
    // current row after the delete.
    if (DeleteEntry(lbColList, false)) {
        StoreFilters();
    }
}

void TfLoadFilter::bDelAllColClick()
{
    FColumns->setStringList({});
    StoreFilters();
}
