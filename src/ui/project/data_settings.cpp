/*
 * A settings panel for a data compare project, laid over its parent: a list of four sections on
 * the left switches a stack of pages for update mode and flags, other flags, storage and reset.
 * Flag check boxes are kept in FFlagBoxes by selection flag number; Load fills every box from
 * FProject, and Save writes them back through DataSettingsFlags. bCloseClick saves and hands
 * OnResult a code telling how much to reload. ChangeItem keeps FSection, the list's current row
 * and the shown page in step, and while shown the panel filters its parent's resizes to recentre
 * itself through DataSettingsBounds.
 */
#include "ui/project/data_settings.h"

#include "core/sqlqrx_error.h"
#include "project/dc_project.h"
#include "project/options/data_options.h"
#include "project/options/options.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/grad_panel.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Preferred panel height; DataSettingsBounds uses less on shorter parents.
constexpr int DataSettingsHeight = 630;
// Smallest left gap, and the top used when the panel is taller than its parent.
constexpr int DataSettingsMargin = 5;
// The amber mark of plSmall beside a section changed without being shown.
constexpr int DataSettingsChangedImage = 60;

// A bold caption at 1.15 times the default point size.
QLabel* DataSettingsHeading(const QString& Caption, QWidget* Parent)
{
    auto* label = new QLabel(Caption, Parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

// A wrapping note whose text can be selected with the mouse.
QLabel* DataSettingsNote(const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Every page is built on this layout, since AddFlagBox and AddStoreBox cast Page->layout() to
// QVBoxLayout.
QVBoxLayout* DataSettingsPageLayout(QWidget* Page, const QString& Heading)
{
    auto* layout = new QVBoxLayout(Page);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(DataSettingsHeading(Heading, Page));
    layout->addSpacing(6);
    return layout;
}

} // namespace

// Centres a panel of Width in the parent. A 1000 by 700 parent with width 800 gives 100, 35, 800,
// 630; a 700 by 500 parent gives height 490 and left 5, raised from -50. Height never goes below
// 0.
QRect DataSettingsBounds(const QSize& ParentSize, int Width)
{
    const int height =
        ParentSize.height() < DataSettingsHeight ? ParentSize.height() - 10 : DataSettingsHeight;
    int left = (ParentSize.width() - Width) / 2;
    int top = (ParentSize.height() - height) / 2;
    if (top < 0) {
        top = DataSettingsMargin;
    }
    left = std::max(left, DataSettingsMargin);
    return {left, top, Width, std::max(height, 0)};
}

TfDataSettings::TfDataSettings(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fDataSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    outer->addWidget(CreateTitleBar());

    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    FSections = new QListWidget(this);
    FSections->setAccessibleName(QStringLiteral("Sections"));
    // The captions must stay in the order the pages are added below, since row n shows page n.
    for (const char* caption : {"Project Settings", "Other Settings", "Storage Settings", "Reset Project"}) {
        FSections->addItem(QString::fromLatin1(caption));
    }
    // Wide enough for the longest caption plus about six characters.
    FSections->setFixedWidth(FSections->sizeHintForColumn(0) + fontMetrics().averageCharWidth() * 6);
    body->addWidget(FSections);

    FPages = new QStackedWidget(this);
    FPages->addWidget(CreateProjectPage());
    FPages->addWidget(CreateOtherPage());
    FPages->addWidget(CreateStoragePage());
    FPages->addWidget(CreateResetPage());
    body->addWidget(FPages, 1);
    outer->addLayout(body, 1);

    // Sections are numbered from 1, rows from 0; the guard skips the call when ChangeItem itself
    // moved the row.
    connect(FSections, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (Row >= 0 && Row + 1 != FSection) {
            ChangeItem(Row + 1);
        }
    });
    // Tab goes from the section list to the Automatic radio button.
    setTabOrder(FSections, FAuto);
    resize(fontMetrics().averageCharWidth() * 110, DataSettingsHeight);
    // Starts on section 1, the project page.
    ChangeItem(1);
}

TfDataSettings::~TfDataSettings() = default;

QWidget* TfDataSettings::CreateTitleBar()
{
    FTitle = new TGradPanel(this);
    FTitle->setObjectName(QStringLiteral("pTitle"));
    FTitle->SetCaption(QString());
    auto* layout = new QHBoxLayout(FTitle);
    layout->setContentsMargins(10, 6, 8, 6);
    layout->addWidget(DataSettingsHeading(QStringLiteral("Configure the Data Compare Project Settings"), FTitle), 1);
    FDone = new QPushButton(QStringLiteral("Done"), FTitle);
    FDone->setDefault(true);
    layout->addWidget(FDone);
    // Done goes through DoneClicked so an error from bCloseClick shows as a note instead of
    // escaping.
    connect(FDone, &QPushButton::clicked, this, [this] { DoneClicked(); });
    return FTitle;
}

QWidget* TfDataSettings::CreateProjectPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pProjSettings"));
    QVBoxLayout* layout = DataSettingsPageLayout(page, QStringLiteral("Project Update Settings"));
    auto* modes = new QHBoxLayout;
    FAuto = new QRadioButton(QStringLiteral("Automatic Update"), page);
    FAuto->setToolTip(QStringLiteral("The default if table selection is not selected.\r\nTables are constantly "
                                     "remapped to keep up to date\r\nwith schema changes. Matched tables are "
                                     "automatically \r\nincluded if they have a primary key."));
    FManual = new QRadioButton(QStringLiteral("Manual Update"), page);
    FSemi = new QRadioButton(QStringLiteral("Semi-Automatic Update"), page);
    for (QRadioButton* button : {FAuto, FManual, FSemi}) {
        modes->addWidget(button);
        // Each click recomputes the mode from the three buttons, which enables or disables the
        // semi-automatic boxes.
        connect(button, &QRadioButton::clicked, this, [this] { ChangeMode(ChosenMode()); });
    }
    modes->addStretch(1);
    layout->addLayout(modes);
    layout->addSpacing(6);
    // Each number is the project selection flag the box loads and saves; ChangeMode enables 6, 7,
    // 13, 8, 9 and 15 only in mode 3.
    AddFlagBox(page, 6, QStringLiteral("Automatic reload schema upon edit"));
    AddFlagBox(page, 7, QStringLiteral("Auto include all Tables in project"));
    AddFlagBox(page, 13, QStringLiteral("Auto include only newly discovered Tables && Columns"));
    AddFlagBox(page, 8, QStringLiteral("Auto add all Columns to project"));
    AddFlagBox(page, 9, QStringLiteral("Select All newly included tables ready for compare"));
    AddFlagBox(page, 15, QStringLiteral("Update at Design Time only"));
    // Not a flag box: Save writes it into the data map options, and bCloseClick compares it with
    // OIncViews.
    FIncludeViews = new QCheckBox(QStringLiteral("Include Views in table list"), page);
    FIncludeViews->setObjectName(QStringLiteral("cbIncludeViews"));
    layout->addWidget(FIncludeViews);
    layout->addSpacing(8);

    FV5 = new QPushButton(QStringLiteral("Set to V5 Style"), page);
    FV5->setToolTip(QStringLiteral("Configure the settings to recreate \r\nthe SQL Zarvo Version 5 style of project."));
    connect(FV5, &QPushButton::clicked, this, [this] { bV5Click(); });
    auto* v5Row = new QHBoxLayout;
    v5Row->addWidget(FV5);
    v5Row->addStretch(1);
    layout->addLayout(v5Row);
    layout->addSpacing(8);

    QLabel* memo = DataSettingsNote(
        QStringLiteral("Automatic: the table list follows every schema change; matched tables with a primary "
                       "key are included on their own.\n\n"
                       "Manual: only the tables you include are compared; the list changes only when you edit "
                       "it.\n\n"
                       "Semi-Automatic: the boxes above choose what is reloaded, included and selected on its "
                       "own."),
        page);
    memo->setFrameShape(QFrame::StyledPanel);
    memo->setMargin(6);
    layout->addWidget(memo);
    layout->addStretch(1);
    return page;
}

QWidget* TfDataSettings::CreateOtherPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pOther"));
    QVBoxLayout* layout = DataSettingsPageLayout(page, QStringLiteral("Other Settings"));
    // The boxes on this page are not touched by ChangeMode, so they stay editable in every mode.
    AddFlagBox(page, 10, QStringLiteral("Hide Table mapping"));
    AddFlagBox(page, 11, QStringLiteral("Stop Compare on Missing Table"));
    AddFlagBox(page, 12, QStringLiteral("Ignore Table Compare on Missing Column"));
    layout->addSpacing(8);
    // Shown in the order 3, 5, 4, which Boxes reads back by number.
    AddFlagBox(page, 3, QStringLiteral("Auto remove check for In Source Rows (Insert rows on Target)"));
    AddFlagBox(page, 5, QStringLiteral("Auto remove check for Different Rows (Update rows on Target)"));
    AddFlagBox(page, 4, QStringLiteral("Auto remove check for In Target Rows (Delete rows on Target)"));
    layout->addStretch(1);
    return page;
}

QWidget* TfDataSettings::CreateStoragePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pStorage"));
    QVBoxLayout* layout = DataSettingsPageLayout(page, QStringLiteral("Storage Settings"));
    // Each storage box reruns SetStoreWarn when toggled.
    FStoreIdentical = AddStoreBox(page, QStringLiteral("Save Identical results row data for display"));
    FStoreInSource = AddStoreBox(page, QStringLiteral("Save In Source Row data (needed for scripting)"));
    FStoreDiff = AddStoreBox(page, QStringLiteral("Save Different Row data (needed for scripting)"));
    FStoreInTarget = AddStoreBox(page, QStringLiteral("Save In Target Row data (needed for scripting)"));
    layout->addSpacing(10);
    FStoreWarn = DataSettingsHeading(QStringLiteral("Warning: No Data will be Saved !"), page);
    FStoreWarnDetail = DataSettingsNote(QStringLiteral("For script generation data must be saved locally and the "
                                                       "above settings will not save any data."),
                                        page);
    // Both warning labels are drawn in red and shown only while no storage box is checked.
    for (QLabel* warning : {FStoreWarn, FStoreWarnDetail}) {
        QPalette palette = warning->palette();
        palette.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
        warning->setPalette(palette);
        layout->addWidget(warning);
    }
    layout->addStretch(1);
    return page;
}

QWidget* TfDataSettings::CreateResetPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pReset"));
    QVBoxLayout* layout = DataSettingsPageLayout(page, QStringLiteral("Reset All Project Settings"));
    FReset = new QPushButton(QStringLiteral("Reset All Settings"), page);
    // Checkable so it shows whether a reset is pending; bResetClick keeps it equal to
    // FForceReload.
    FReset->setCheckable(true);
    FReset->setToolTip(QStringLiteral("Reset all settings"));
    connect(FReset, &QPushButton::clicked, this, [this] { bResetClick(); });
    auto* row = new QHBoxLayout;
    row->addWidget(FReset);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addWidget(DataSettingsNote(
        QStringLiteral("Click Reset All to begin the data compare project from scratch.\r\n\r\nThe schema will be "
                       "re-loaded and automatically mapped based on your project options. \r\nAny previous "
                       "mappings, filters, sort columns and other settings will be removed."),
        page));
    layout->addStretch(1);
    return page;
}

// The box is named cbFlagN and registered under Flag; a second box for the same flag would replace
// the first in the map.
QCheckBox* TfDataSettings::AddFlagBox(QWidget* Page, int Flag, const QString& Caption)
{
    auto* box = new QCheckBox(Caption, Page);
    box->setObjectName(QStringLiteral("cbFlag%1").arg(Flag));
    static_cast<QVBoxLayout*>(Page->layout())->addWidget(box);
    FFlagBoxes[Flag] = box;
    return box;
}

QCheckBox* TfDataSettings::AddStoreBox(QWidget* Page, const QString& Caption)
{
    auto* box = new QCheckBox(Caption, Page);
    static_cast<QVBoxLayout*>(Page->layout())->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this] { SetStoreWarn(); });
    return box;
}

// Null for a number no page registered; Boxes, ChangeMode and bV5Click use the result directly, so
// they rely on the numbers the page builders add.
QCheckBox* TfDataSettings::FlagBox(int N) const
{
    const auto found = FFlagBoxes.find(N);
    return found == FFlagBoxes.end() ? nullptr : found->second;
}

// With no project it closes at once. Otherwise it shows section 1, drops any pending reset and the
// Other marker, and keeps the views setting in OIncViews for bCloseClick. The mode's radio button
// and box states are set before the flags are loaded.
void TfDataSettings::Load()
{
    if (!FProject) {
        bCloseClick();
        return;
    }
    ChangeItem(1);
    FForceReload = false;
    FReset->setChecked(false);
    ShowOtherMarker(false);
    const TBaseDataMapOptions* mapOptions = FProject->Options() ? FProject->Options()->DataMapOptions() : nullptr;
    OIncViews = mapOptions && mapOptions->IncludeViews;
    const int mode = FProject->UpdateMode();
    (mode == 2 ? FManual : mode == 3 ? FSemi : FAuto)->setChecked(true);
    ChangeMode(mode);
    for (const auto& [flag, box] : FFlagBoxes) {
        box->setChecked(FProject->GetSelectionFlag(flag));
    }
    FIncludeViews->setChecked(OIncViews);
    FStoreIdentical->setChecked(FProject->StoreIdenticalData);
    FStoreInSource->setChecked(FProject->StoreInSourceData);
    FStoreDiff->setChecked(FProject->StoreDiffData);
    FStoreInTarget->setChecked(FProject->StoreInTargetData);
    SetStoreWarn();
}

// Mode 2 for Manual, 3 for Semi-Automatic, and 1 otherwise, also when none is checked.
int TfDataSettings::ChosenMode() const
{
    if (FManual->isChecked()) {
        return 2;
    }
    return FSemi->isChecked() ? 3 : 1;
}

// Reads the chosen mode and each flag box by number into one record, which Save turns into flags.
TDataSettingsBoxes TfDataSettings::Boxes() const
{
    TDataSettingsBoxes boxes;
    boxes.UpdateMode = ChosenMode();
    boxes.AutoReload = FlagBox(6)->isChecked();
    boxes.AutoNewTables = FlagBox(7)->isChecked();
    boxes.AutoNewCols = FlagBox(8)->isChecked();
    boxes.AutoCheckTables = FlagBox(9)->isChecked();
    boxes.HideMapTables = FlagBox(10)->isChecked();
    boxes.StopOnErr = FlagBox(11)->isChecked();
    boxes.IgnoreMissCol = FlagBox(12)->isChecked();
    boxes.NewlyDiscovered = FlagBox(13)->isChecked();
    boxes.DesignTime = FlagBox(15)->isChecked();
    boxes.RemoveCheckSource = FlagBox(3)->isChecked();
    boxes.RemoveCheckTarget = FlagBox(4)->isChecked();
    boxes.RemoveCheckDiff = FlagBox(5)->isChecked();
    return boxes;
}

// Does nothing without a project. Every flag number from 1 to TDataSettingsFlags::Count is
// written, not only those with boxes, and ShownSettings is set on each save.
void TfDataSettings::Save()
{
    if (!FProject) {
        return;
    }
    const TDataSettingsBoxes boxes = Boxes();
    FProject->SetUpdateMode(boxes.UpdateMode);
    if (TBaseDataMapOptions* mapOptions = FProject->Options() ? FProject->Options()->DataMapOptions() : nullptr) {
        mapOptions->IncludeViews = FIncludeViews->isChecked();
    }
    const TDataSettingsFlags flags = DataSettingsFlags(boxes);
    for (int n = 1; n <= TDataSettingsFlags::Count; ++n) {
        FProject->SetSelectionFlag(n, flags.At(n));
    }
    FProject->StoreIdenticalData = FStoreIdentical->isChecked();
    FProject->StoreInSourceData = FStoreInSource->isChecked();
    FProject->StoreDiffData = FStoreDiff->isChecked();
    FProject->StoreInTargetData = FStoreInTarget->isChecked();
    FProject->ShownSettings = true;
}

// Only Semi-Automatic makes the six update boxes editable; disabled boxes keep their checks.
void TfDataSettings::ChangeMode(int Mode)
{
    const bool semi = Mode == 3;
    for (const int flag : {6, 7, 13, 8, 9, 15}) {
        FlagBox(flag)->setEnabled(semi);
    }
}

// Numbers outside 1 to the page count are ignored. Showing section 2 clears its changed marker,
// and section 3 rechecks the storage warning.
void TfDataSettings::ChangeItem(int Section)
{
    if (Section < 1 || Section > FPages->count()) {
        return;
    }
    FSection = Section;
    FPages->setCurrentIndex(Section - 1);
    if (FSections->currentRow() != Section - 1) {
        FSections->setCurrentRow(Section - 1);
    }
    if (Section == 2) {
        ShowOtherMarker(false);
    } else if (Section == 3) {
        SetStoreWarn();
    }
}

// The marker goes on list row 1, Other Settings, as an image and a tooltip.
void TfDataSettings::ShowOtherMarker(bool Show)
{
    FOtherChanged = Show;
    QListWidgetItem* item = FSections->item(1);
    item->setIcon(Show ? QIcon(QPixmap::fromImage(ImgMgr().plSmall()->Image(DataSettingsChangedImage)))
                       : QIcon());
    item->setToolTip(Show ? QStringLiteral("Changed") : QString());
}

bool TfDataSettings::StoreWarningShown() const { return !FStoreWarn->isHidden(); }

// Shows both warnings only when all four storage boxes are unchecked.
void TfDataSettings::SetStoreWarn()
{
    const bool noneStored = !FStoreIdentical->isChecked() && !FStoreInSource->isChecked() &&
                            !FStoreDiff->isChecked() && !FStoreInTarget->isChecked();
    FStoreWarn->setVisible(noneStored);
    FStoreWarnDetail->setVisible(noneStored);
}

// Throws ESqlqrxError without a result handler. Code 3 is chosen before Save when Automatic is
// picked for a project not in mode 1. After Save, a changed views setting gives 3; otherwise a
// pending reset gives 2. With no project the code is 1.
void TfDataSettings::bCloseClick()
{
    if (!OnResult) {
        throw ESqlqrxError(QStringLiteral("Internal error - not dlg event"));
    }
    int code = FAuto->isChecked() && FProject && FProject->UpdateMode() != 1 ? 3 : 1;
    Save();
    const TBaseDataMapOptions* mapOptions =
        FProject && FProject->Options() ? FProject->Options()->DataMapOptions() : nullptr;
    if (mapOptions && mapOptions->IncludeViews != OIncViews) {
        code = 3;
    } else if (FForceReload) {
        code = 2;
    }
    OnResult(this, objectName(), code);
}

void TfDataSettings::DoneClicked()
{
    try {
        bCloseClick();
    } catch (const ESqlqrxError& Error) {
        // Any error from closing is shown as a note over the panel instead of closing it.
        ShowNote(this, Error.Message(), QImage(), 10000);
    }
}

// Picks Semi-Automatic and sets nine flags. Flag 10 sits on the Other page, so its row is marked
// changed until it is visited; nothing is stored until Save.
void TfDataSettings::bV5Click()
{
    FSemi->setChecked(true);
    ChangeMode(3);
    const std::pair<int, bool> v5[] = {{6, true},  {7, true},   {13, false}, {8, true},  {9, false},
                                       {10, true}, {15, true},  {11, false}, {12, false}};
    for (const auto& [flag, on] : v5) {
        FlagBox(flag)->setChecked(on);
    }
    ShowOtherMarker(true);
}

// Each click flips the pending reload, and the button is set to match so both stay in step.
void TfDataSettings::bResetClick()
{
    FForceReload = !FForceReload;
    FReset->setChecked(FForceReload);
}

// Keeps the panel's own width and recentres it in the parent; FResizing stops a nested call while
// the geometry is being set.
void TfDataSettings::FormResize()
{
    if (FResizing || !parentWidget()) {
        return;
    }
    FResizing = true;
    setGeometry(DataSettingsBounds(parentWidget()->size(), width()));
    FResizing = false;
}

bool TfDataSettings::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == parentWidget() && Event->type() == QEvent::Resize) {
        FormResize();
    }
    // Resize events still reach the parent after the panel has moved.
    return QWidget::eventFilter(Watched, Event);
}

void TfDataSettings::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (parentWidget()) {
        // Removing before installing leaves a single install across repeated shows.
        parentWidget()->removeEventFilter(this);
        parentWidget()->installEventFilter(this);
    }
    // Placed on every show, so a parent resized while the panel was hidden is handled too.
    FormResize();
}
