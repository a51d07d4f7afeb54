// The Display panel of the compare helper window: grouping, sort and the
// layout commands.

#include "project/layouts.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/schema/compare_item.h"
#include "ui/schema/compare_results_model.h"
#include "ui/schema/compare_row_texts.h"
#include "ui/schema/schema_compare_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

namespace {

constexpr int kDisplayPanelHeight = 249;

// Each of the three factories below parents the new control to Parent, so it is destroyed with the
// panel, and sets the object name from a Latin-1 literal and the tooltip; the caller still has to
// place the control in a layout.
QCheckBox* DisplayPanelCheck(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* box = new QCheckBox(Caption, Parent);
    box->setObjectName(QString::fromLatin1(Name));
    box->setToolTip(Hint);
    return box;
}

QPushButton* DisplayPanelButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setToolTip(Hint);
    return button;
}

QComboBox* DisplayPanelCombo(QWidget* Parent, const char* Name, const QStringList& Items, const QString& Hint)
{
    auto* box = new QComboBox(Parent);
    box->setObjectName(QString::fromLatin1(Name));
    box->addItems(Items);
    box->setToolTip(Hint);
    return box;
}

// Builds a What's This text: Header, one blank line, then Lines one per line. For Header "Change
// Sort" and Lines {"a", "b", {}} it returns "Change Sort\n\na\nb\n"; an empty entry in the middle
// gives a blank line, and a trailing empty entry gives a trailing newline.
QString DisplayPanelTip(const QString& Header, const QStringList& Lines)
{
    return Header + QStringLiteral("\n\n") + Lines.join(QLatin1Char('\n'));
}

} // namespace

// Creates the hidden Display panel and its controls as children of this window, lays them out on
// an eight-row grid, and wires each control to the tab's layout, grouping and sort operations.
void TfCompareItem::BuildDisplayPanel()
{
    pDisplay = new TZarvoDropPanel(this);
    pDisplay->setObjectName(QStringLiteral("pDisplay"));
    pDisplay->setVisible(false);
    pDisplay->resize(330, kDisplayPanelHeight);
    // The item order is the group style index: ChangeGroupStyle receives the chosen row, and
    // SetDisplayGroup accepts only 0 to 2, so the three entries must keep this order.
    cbGroup = DisplayPanelCombo(pDisplay, "cbGroup",
                                {QStringLiteral("None"), QStringLiteral("By Object"), QStringLiteral("By Difference")},
                                QStringLiteral("Change Display Grouping"));
    // The row index is what GoSort receives and what SavedSortItem is compared against when a
    // saved sort is restored, so reordering or inserting entries changes which sort a stored value
    // selects.
    cbSort = DisplayPanelCombo(pDisplay, "cbSort",
                               {QStringLiteral("Default"), QStringLiteral("Type"), QStringLiteral("Source Owner"),
                                QStringLiteral("Source Name"), QStringLiteral("Difference State"),
                                QStringLiteral("Selected"), QStringLiteral("Target Owner"),
                                QStringLiteral("Target Name"), QStringLiteral("Source Modified"),
                                QStringLiteral("Target Modified")},
                               QStringLiteral("Active Sort"));
    cbSort->setWhatsThis(DisplayPanelTip(QStringLiteral("Change Sort"),
                                         {QStringLiteral("Sort the schema compare results."),
                                          QStringLiteral("Alternatively Ctrl + Click the column heading"), {}}));
    cbDesc = DisplayPanelCheck(pDisplay, "cbDesc", QStringLiteral("Desc"), QStringLiteral("Sort in Descending order"));
    cbDesc->setWhatsThis(
        DisplayPanelTip(QStringLiteral("Change Sort"), {QStringLiteral("Force the sort to Descending order")}));
    cbSaveSort = DisplayPanelCheck(pDisplay, "cbSaveSort", QStringLiteral("Save Sort Order"),
                                   QStringLiteral("The current sort will persist each time you run this project."));
    cbShowModDate = DisplayPanelCheck(pDisplay, "cbShowModDate", QStringLiteral("Display Modified Date"),
                                      QStringLiteral("Show the schema last modified date"));
    cbShowModDate->setWhatsThis(DisplayPanelTip(
        QStringLiteral("Show Modified Date"),
        {QStringLiteral("Alter the schema compare display to include the object modified date."), {},
         QStringLiteral("Please note not all objects have a modified date")}));
    cbAutoSave = DisplayPanelCheck(pDisplay, "cbAutoSave", QStringLiteral("Auto Save Layout Changes"),
                                   QStringLiteral("Any layout change will be automatically saved"));
    bSaveLayout = DisplayPanelButton(pDisplay, "bSaveLayout", QStringLiteral("Save Display Layout"),
                                     QStringLiteral("Save Current Layout\r\nThis is only needed when Auto Save is off"));
    bMakeDefault =
        DisplayPanelButton(pDisplay, "bMakeDefault", QStringLiteral("Save as Default"),
                           QStringLiteral("Make the current display layout the default layout for all new projects"));
    bRevert = DisplayPanelButton(pDisplay, "bRevert", QStringLiteral("Revert to Default"),
                                 QStringLiteral("Apply the default layout to this project"));
    bNewStyle = DisplayPanelButton(pDisplay, "bNewStyle", QStringLiteral("Use New Style"),
                                   QStringLiteral("Apply the new version 6 layout to this project"));
    bV5Style = DisplayPanelButton(pDisplay, "bV5Style", QStringLiteral("Use V5 Style"),
                                  QStringLiteral("Apply the original SQL Zarvo V5 layout to this project"));
    bHelp = new QToolButton(pDisplay);
    bHelp->setObjectName(QStringLiteral("bHelp"));
    bHelp->setText(QStringLiteral("?"));
    bHelp->setToolTip(QStringLiteral("Show more information about display"));
    bHelp->setWhatsThis(DisplayPanelTip(
        QStringLiteral("Display Options"),
        {QStringLiteral("Drag the Compare Result Columns to the desired position."), {},
         QStringLiteral("Ctrl Click Column Header to sort the Compare Results."), {},
         QStringLiteral("Right Click the Column Header to change alignment of Results.")}));

    auto* grid = new QGridLayout(pDisplay);
    grid->addWidget(new QLabel(QStringLiteral("Group Display By:"), pDisplay), 0, 0);
    grid->addWidget(cbGroup, 0, 1, 1, 2);
    grid->addWidget(bHelp, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Current Sort:"), pDisplay), 1, 0);
    grid->addWidget(cbSort, 1, 1);
    grid->addWidget(cbDesc, 1, 2);
    grid->addWidget(cbSaveSort, 2, 1, 1, 2);
    grid->addWidget(cbShowModDate, 3, 1, 1, 2);
    grid->addWidget(cbAutoSave, 4, 1, 1, 2);
    grid->addWidget(bSaveLayout, 5, 0, 1, 2);
    grid->addWidget(bMakeDefault, 5, 2, 1, 2);
    grid->addWidget(bRevert, 6, 0, 1, 2);
    grid->addWidget(bNewStyle, 6, 2, 1, 2);
    grid->addWidget(bV5Style, 7, 0, 1, 2);

    // PauseGroupChange stops regrouping while SetDisplayGroup fills the controls. After a regroup
    // the tab picks its first focus node again, because the old node may belong to a group that no
    // longer exists.
    connect(cbGroup, &QComboBox::activated, this, [this](int Index) {
        if (!PauseGroupChange) {
            SchemaCompare->ChangeGroupStyle(Index);
            SchemaCompare->MakeFirstFocusNode(true);
        }
    });
    // Sort and Desc both go through DisplaySortChanged, so each change re-sorts with the current
    // values of both controls.
    connect(cbSort, &QComboBox::activated, this, [this] { DisplaySortChanged(); });
    connect(cbDesc, &QCheckBox::clicked, this, [this] { DisplaySortChanged(); });
    // Both check boxes only store their flag in the tab's layout. Nothing is saved here, and the
    // change is dropped when the tab has no layout.
    connect(cbSaveSort, &QCheckBox::clicked, this, [this](bool Checked) {
        if (SchemaCompare->CompareLayout) {
            SchemaCompare->CompareLayout->SaveSort = Checked;
        }
    });
    connect(cbAutoSave, &QCheckBox::clicked, this, [this](bool Checked) {
        if (SchemaCompare->CompareLayout) {
            SchemaCompare->CompareLayout->AutoSave = Checked;
        }
    });
    // Besides storing the flag, the model is switched and the grid viewport is repainted at once,
    // so the date column appears or disappears without waiting for another repaint.
    connect(cbShowModDate, &QCheckBox::clicked, this, [this](bool Checked) {
        if (PauseGroupChange || !SchemaCompare->CompareLayout) {
            return;
        }
        SchemaCompare->CompareLayout->ShowModDate = Checked;
        SchemaCompare->Model()->SetShowModDate(Checked);
        SchemaCompare->Grid()->viewport()->update();
    });
    // Passing false means CheckAuto is off, so the layout is saved even when auto save is off.
    connect(bSaveLayout, &QPushButton::clicked, this, [this] {
        if (SaveLayout) {
            SaveLayout(false);
        }
    });
    connect(bMakeDefault, &QPushButton::clicked, this, [this] { MakeLayoutDefault(); });
    // The three style buttons pass the codes 20, 21 and 22 to ChangeGroupStyle. These lie outside
    // the 0 to 2 range that cbGroup supplies.
    connect(bRevert, &QPushButton::clicked, this, [this] { SchemaCompare->ChangeGroupStyle(20); });
    connect(bNewStyle, &QPushButton::clicked, this, [this] { SchemaCompare->ChangeGroupStyle(21); });
    connect(bV5Style, &QPushButton::clicked, this, [this] { SchemaCompare->ChangeGroupStyle(22); });
}

void TfCompareItem::DisplaySortChanged()
{
    // Skipped while SetDisplayGroup restores the controls, so restoring a saved sort does not run
    // a sort of its own.
    if (!PauseGroupChange) {
        SchemaCompare->GoSort(cbSort->currentIndex(), cbDesc->isChecked(), false);
    }
}

void TfCompareItem::MakeLayoutDefault()
{
    // The window's current look is stored first, so that the default takes
    // what the user sees rather than what was saved last.
    if (SaveLayout) {
        SaveLayout(false);
    }
    // The default is written only when the item has a project list with a system layout and the
    // tab has a layout. Otherwise nothing happens, although the layout has already been saved
    // above.
    TProjectList* list = CurPMItem ? CurPMItem->ProjectList() : nullptr;
    if (list && list->SysLayout() && SchemaCompare->CompareLayout) {
        list->SysLayout()->MakeLayoutDefault(SchemaCompare->CompareLayout);
    }
}

void TfCompareItem::SetDisplayGroup(int CurrentStyle, const TCompareLayout* CL)
{
    // An out-of-range style or a null layout leaves every control as it was.
    if (CurrentStyle < 0 || CurrentStyle > 2 || !CL) {
        return;
    }
    // The flag stays raised while the controls are set, so the handlers that check it ignore these
    // programmatic changes. It must be lowered at the end, or every later user choice would be
    // ignored.
    PauseGroupChange = true;
    cbGroup->setCurrentIndex(CurrentStyle);
    cbAutoSave->setChecked(CL->AutoSave);
    cbSaveSort->setChecked(CL->SaveSort);
    cbShowModDate->setChecked(CL->ShowModDate);
    // Reset to Default and ascending first, so that with no saved sort (SaveSort off or
    // ResultsSort 0) the controls show the default order.
    cbSort->setCurrentIndex(0);
    cbDesc->setChecked(false);
    if (CL->SaveSort && CL->ResultsSort != 0) {
        cbDesc->setChecked(SavedSortDescending(CL->ResultsSort));
        const int item = SavedSortItem(CL->ResultsSort);
        // A saved item past the end of the list falls back to Default. For example, item 12
        // against the ten entries selects 0.
        cbSort->setCurrentIndex(item < cbSort->count() ? item : 0);
    }
    PauseGroupChange = false;
}
