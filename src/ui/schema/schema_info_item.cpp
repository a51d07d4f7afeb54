// The schema view's group panel: the filter drop panel, the print drop
// panel and the group list.

#include "ui/schema/schema_info_item.h"

#include "project/filter_list.h"
#include "project/project_files.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/schema/drop_panels_cntr.h"
#include "ui/schema/filter_panel_parts.h"
#include "ui/schema/schema_group_list.h"
#include "ui/schema/schema_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// ResizeSettings sets the filter drop panel to 90% of the view's height, clamped between these two
// bounds; the panel starts 900 wide and the filter lists are placed 290 wide.
constexpr int kInfoItemSettingsMaxHeight = 680;
constexpr int kInfoItemSettingsMinHeight = 347;
constexpr int kInfoItemSettingsWidth = 900;
constexpr int kInfoItemListWidth = 290;
// Failure notes for import and export stay up for 10 seconds.
constexpr int kInfoItemNoteMs = 10000;

} // namespace

TfSInfoItem::TfSInfoItem(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fSInfoItem"));
    hide();
    BuildSettings();
    BuildPrintPanel();
    // The list is created after both drop panels; all three are handed to the view, which shows
    // them while this form stays hidden.
    vGroupInfo = new TGroupRowsView(this);
    vGroupInfo->OnFindRequest = [this](const QString& Text) {
        // The view's filter handler finds the object in the tree.
        if (SchemaView) {
            // Posted, not sent, so the filter is applied after the click handler has returned.
            QCoreApplication::postEvent(SchemaView, new TTextMessageEvent(WM_APPLY_VIEW_FILTER, 1, Text));
        }
    };
    // The lambdas read SchemaView when called, so the view can be set after construction; the
    // dialog is parented to the view when there is one.
    AskImportFileName = [this] { return AskFilterFileToImport(SchemaView ? static_cast<QWidget*>(SchemaView) : this); };
    AskExportFileName = [this](const QString& Proposed) {
        return AskFilterFileToExport(SchemaView ? static_cast<QWidget*>(SchemaView) : this, Proposed);
    };
}

TfSInfoItem::~TfSInfoItem()
{
    // The panels may live in the view by now. The filter manager goes
    // before the drop panel that holds its panels.
    delete fFilterTree;
    delete pSettings;
    delete dpPrint;
    // vGroupInfo is a QPointer, which is null if the list was already destroyed, so this delete
    // then does nothing.
    delete vGroupInfo.data();
}

void TfSInfoItem::BuildSettings()
{
    // The filter drop panel starts at its minimum height and 900 wide, on a white background,
    // until ResizeSettings sizes it to the view.
    pSettings = new TZarvoDropPanel(this);
    pSettings->setObjectName(QStringLiteral("pSettings"));
    pSettings->hide();
    pSettings->setAutoFillBackground(true);
    QPalette white = pSettings->palette();
    white.setColor(QPalette::Window, Qt::white);
    pSettings->setPalette(white);
    pSettings->setMinimumHeight(kInfoItemSettingsMinHeight);
    pSettings->resize(kInfoItemSettingsWidth, kInfoItemSettingsMinHeight);
    // The manager exists only after InitFilterMgr, so each handler checks for it before use.
    pSettings->OnDrop = [this](QObject*) {
        if (fFilterTree) {
            fFilterTree->NotSetFilters();
            fFilterTree->NoFiltersMsg();
        }
    };
    // Closing stops the manager's tNotSet timer and tells the view the filter closed, which is the
    // same call ApplyFilters uses to apply the rules.
    pSettings->OnClose = [this](QObject*, bool) {
        if (fFilterTree) {
            fFilterTree->tNotSet->stop();
        }
        if (SchemaView) {
            SchemaView->bFilterClosed();
        }
    };
    // The header must be built after pSettings, its parent. pFilter, pOwner and pFilterResults
    // start as empty hosts: InitFilterMgr fills them through AdoptFilterPanels and ResizeSettings
    // positions them.
    pTextFilter = BuildFilterHeader();
    pBaseSettings = new QWidget(pSettings);
    pBaseSettings->setObjectName(QStringLiteral("pBaseSettings"));
    pFilter = new QWidget(pBaseSettings);
    pFilter->setObjectName(QStringLiteral("pFilter"));
    pOwner = new QWidget(pBaseSettings);
    pOwner->setObjectName(QStringLiteral("pOwner"));
    pFilterResults = new QWidget(pBaseSettings);
    pFilterResults->setObjectName(QStringLiteral("pFilterResults"));
}

QWidget* TfSInfoItem::BuildFilterHeader()
{
    auto* header = new QWidget(pSettings);
    header->setObjectName(QStringLiteral("pTextFilter"));
    // The item order must match the indexes faExclude and faInclude that SetFilterHeader,
    // ClearAllFilters and SetRemoteTextFilter set on this combo.
    cbFilterAction = FilterPanelCombo(
        header, "cbFilterAction", {QStringLiteral("Exclude - A Match Hides Row"), QStringLiteral("Include - A Match Shows Row")},
        QStringLiteral("When applying the filter exclude (hide) rows that match or \r\ninclude (show only) rows that match."));
    cbPersist = new QCheckBox(QStringLiteral("Persist Filters"), header);
    cbPersist->setObjectName(QStringLiteral("cbPersist"));
    cbPersist->setToolTip(QStringLiteral("The filter will be applied whenever this project is run."));
    bClearAll = FilterPanelButton(header, "bClearAll", QStringLiteral("Clear All Filters"),
                                  QStringLiteral("Remove all filters"));
    bLoadFilter = FilterPanelButton(header, "bLoadFilter", QStringLiteral("Import"),
                                    QStringLiteral("Load a filter from file"));
    bSaveFilter = FilterPanelButton(header, "bSaveFilter", QStringLiteral("Export"),
                                    QStringLiteral("Save the current filter to file"));
    bCase = FilterPanelToggle(header, "bCase", QStringLiteral("Case Sensitive"),
                              QStringLiteral("When pressed all filters are case sensitive"));

    auto* rows = new QVBoxLayout(header);
    rows->setContentsMargins(6, 4, 6, 4);
    auto* caption = new QLabel(QStringLiteral("Text Filter"), header);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    rows->addWidget(caption);
    auto* controls = new QHBoxLayout;
    auto* actionLabel = new QLabel(QStringLiteral("Filter Action:"), header);
    actionLabel->setBuddy(cbFilterAction);
    controls->addWidget(actionLabel);
    controls->addWidget(cbFilterAction);
    controls->addWidget(cbPersist);
    controls->addStretch(1);
    // These buttons sit right of the stretch, in this order from left to right.
    for (QWidget* button : std::initializer_list<QWidget*>{bCase, bClearAll, bLoadFilter, bSaveFilter}) {
        controls->addWidget(button);
    }
    rows->addLayout(controls);

    // activated fires only on a user's choice, not on setCurrentIndex, so the index changes made
    // in code never loop back into the manager.
    connect(cbFilterAction, &QComboBox::activated, this, [this](int Index) {
        if (fFilterTree) {
            fFilterTree->ChangeFilterAction(Index);
        }
    });
    // clicked fires only on user clicks, so SetFilterHeader's setChecked does not write Persist
    // back.
    connect(cbPersist, &QCheckBox::clicked, this, [this](bool Checked) {
        if (SchemaFilter) {
            SchemaFilter->Persist = Checked;
        }
    });
    connect(bClearAll, &QPushButton::clicked, this, [this] { ClearAllFilters(); });
    connect(bLoadFilter, &QPushButton::clicked, this, [this] { ImportFilter(); });
    connect(bSaveFilter, &QPushButton::clicked, this, [this] { ExportFilter(); });
    // By the time clicked fires, the toggle's checked state has already flipped, and CaseClicked
    // reads that new state.
    connect(bCase, &QToolButton::clicked, this, [this] { CaseClicked(); });
    return header;
}

void TfSInfoItem::BuildPrintPanel()
{
    dpPrint = new TZarvoDropPanel(this);
    dpPrint->setObjectName(QStringLiteral("dpPrint"));
    dpPrint->setWindowTitle(QStringLiteral("Print Options"));
    dpPrint->hide();
    auto* layout = new QVBoxLayout(dpPrint);
    layout->setContentsMargins(8, 6, 8, 8);
    auto* caption = new QLabel(QStringLiteral("Print Selection"), dpPrint);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    bSchemaTree = FilterPanelButton(dpPrint, "bSchemaTree", QStringLiteral("Schema Tree"),
                                    QStringLiteral("Print Entire Schema Tree"));
    bCurrentObject = FilterPanelButton(dpPrint, "bCurrentObject", QStringLiteral("Current Object"),
                                       QStringLiteral("Print Current Schema Object"));
    layout->addWidget(bSchemaTree);
    layout->addWidget(bCurrentObject);
    // The print panel is sized once to its caption and two buttons.
    dpPrint->adjustSize();
    connect(bSchemaTree, &QPushButton::clicked, this, [this] {
        if (OnPrint) {
            // false prints the whole schema tree and true the current object, following OnPrint's
            // parameter.
            OnPrint(false);
        }
    });
    connect(bCurrentObject, &QPushButton::clicked, this, [this] {
        if (OnPrint) {
            OnPrint(true);
        }
    });
}

void TfSInfoItem::InitFilterMgr()
{
    // The manager is created only once: its panels are adopted before the project and filter list
    // are set. Later calls skip this block and only re-initialise rules and owners, resync the
    // header and resize.
    if (!fFilterTree) {
        fFilterTree = new TfDPCntr(this);
        fFilterTree->hide();
        AdoptFilterPanels(*fFilterTree, pFilter, pFilterResults, pOwner);
        fFilterTree->SetAddAnS(true);
        fFilterTree->pOwner->update();
        fFilterTree->SetProject(FProject);
        fFilterTree->SetCompareFilter(SchemaFilter);
    }
    fFilterTree->InitFilterMgr(false);
    fFilterTree->InitOwners(false);
    fFilterTree->SetFilterActionIndex(cbFilterAction->currentIndex());
    SetFilterHeader();
    // Without a view, the panel's current height is used and goes through the same clamping.
    ResizeSettings(SchemaView ? SchemaView->height() : pSettings->height());
}

void TfSInfoItem::DisplayFilterMgr()
{
    if (fFilterTree) {
        fFilterTree->DisplayFilterMgr();
    }
}

QString TfSInfoItem::GetRemoteFilter() const
{
    return fFilterTree ? fFilterTree->GetRemoteFilter() : QString();
}

int TfSInfoItem::SetRemoteTextFilter(const QString& Text, int FilterObject, bool CaseSensitive, int Operator)
{
    // Returns 0 without a manager or filter list, and otherwise 1 only if the manager accepted the
    // rule.
    if (!fFilterTree || !SchemaFilter) {
        return 0;
    }
    // ForceRegEx is copied from the list on every call, so the manager reads Text the same way the
    // list does.
    fFilterTree->SetForceRegEx(SchemaFilter->ForceRegEx);
    // A first rule from the find box shows only what matches it.
    if (SchemaFilter->Count() == 0) {
        cbFilterAction->setCurrentIndex(faInclude);
        fFilterTree->SetFilterActionIndex(faInclude);
        SchemaFilter->FilterAction = faInclude;
    }
    // The case setting is stored on the whole list, not on this one rule.
    SchemaFilter->GlobalCaseSensitive = CaseSensitive;
    return fFilterTree->SetRemoteTextFilter(Text, FilterObject, Operator) ? 1 : 0;
}

void TfSInfoItem::RemoteClearAll()
{
    if (fFilterTree) {
        fFilterTree->ClearRemoteFilter();
    }
}

void TfSInfoItem::SetFilterHeader()
{
    // Without a list the header falls back to not persisted and exclude, and bCase is left as it
    // was.
    if (!SchemaFilter) {
        cbPersist->setChecked(false);
        cbFilterAction->setCurrentIndex(faExclude);
        return;
    }
    cbPersist->setChecked(SchemaFilter->Persist);
    bCase->setChecked(SchemaFilter->GlobalCaseSensitive);
    // Only faInclude shows include; any other stored action shows exclude.
    cbFilterAction->setCurrentIndex(SchemaFilter->FilterAction == faInclude ? faInclude : faExclude);
    if (fFilterTree) {
        fFilterTree->RefreshCalcList();
    }
}

void TfSInfoItem::ResizeSettings(int ViewHeight)
{
    // Examples: view height 500 gives 450; 1000 gives 900, capped to 680; 300 gives 270, raised to
    // 347.
    const int height = std::min(static_cast<int>(ViewHeight * 0.9), kInfoItemSettingsMaxHeight);
    pSettings->resize(pSettings->width(), std::max(height, kInfoItemSettingsMinHeight));
    // The header takes its preferred height at the top, and pBaseSettings fills the rest of the
    // panel.
    const int headerHeight = pTextFilter->sizeHint().height();
    pTextFilter->setGeometry(0, 0, pSettings->width(), headerHeight);
    pBaseSettings->setGeometry(0, headerHeight, pSettings->width(), pSettings->height() - headerHeight);
    // A half goes to the even neighbour, as the default rounding does.
    const int ownerHeight = static_cast<int>(std::nearbyint(pSettings->height() * 0.3));
    PlaceFilterPanels(pBaseSettings, pFilter, pFilterResults, pOwner, ownerHeight, kInfoItemListWidth);
}

void TfSInfoItem::ShowGroupList(const QStringList& GroupList)
{
    // The QPointer guard covers the view having destroyed the list.
    if (vGroupInfo) {
        vGroupInfo->SetLines(GroupList);
    }
}

void TfSInfoItem::ClearAllFilters()
{
    // Needs both; the manager's ClearAll clears the rules, and only the combo is reset here.
    if (!SchemaFilter || !fFilterTree) {
        return;
    }
    fFilterTree->ClearAll();
    cbFilterAction->setCurrentIndex(faExclude);
}

void TfSInfoItem::CaseClicked()
{
    if (!SchemaFilter) {
        return;
    }
    // The toggle's state is applied to the whole list through SetFilterCase.
    SetFilterCase(*SchemaFilter, bCase->isChecked());
}

void TfSInfoItem::ShowFilterNote(const QString& Text)
{
    // The note is anchored to the open filter panel, otherwise to the view, otherwise to this
    // hidden form.
    QWidget* owner = pSettings->isVisible() ? static_cast<QWidget*>(pSettings)
                                            : (SchemaView ? static_cast<QWidget*>(SchemaView) : this);
    ShowNote(owner, Text, QImage(), kInfoItemNoteMs);
}

void TfSInfoItem::ImportFilter()
{
    const QString fileName = AskImportFileName ? AskImportFileName() : QString();
    // An empty name, from a cancelled dialog or a missing asker, ends quietly.
    if (fileName.isEmpty() || !SchemaFilter) {
        return;
    }
    // Read aside and swapped in only once read: a bad file keeps the rules.
    TFilterList imported;
    if (const QString failure = ReadFilterFileAside(fileName, imported); !failure.isEmpty()) {
        ShowFilterNote(QStringLiteral("The filter file %1 was not imported: %2").arg(fileName, failure));
        return;
    }
    // The manager must exist before ClearAllFilters, which does nothing without it; then the old
    // rules are cleared, the imported copy assigned, shown through InitFilterMgr and applied.
    if (!fFilterTree) {
        InitFilterMgr();
    }
    ClearAllFilters();
    SchemaFilter->Assign(&imported);
    InitFilterMgr();
    ApplyFilters();
}

void TfSInfoItem::ExportFilter()
{
    if (!SchemaFilter || !AskExportFileName) {
        return;
    }
    QString proposed = FExportFileName;
    // A bare name the tab proposed before is proposed afresh; a path the
    // user chose is offered again.
    if (proposed.isEmpty() || proposed.left(3).compare(QStringLiteral("ZVF"), Qt::CaseInsensitive) == 0) {
        const QString project = CurPMItem ? CurPMItem->ProjectName : QString();
        proposed = QStringLiteral("ZVF_%1.xml").arg(CleanFileName(project, false, false));
    }
    const QString fileName = AskExportFileName(proposed);
    if (fileName.isEmpty()) {
        return;
    }
    // The name is kept before writing, so it is proposed again even if the write fails.
    FExportFileName = fileName;
    if (const QString failure = WriteFilterFile(fileName, *SchemaFilter); !failure.isEmpty()) {
        ShowFilterNote(QStringLiteral("The filter was not exported: %1").arg(failure));
    }
}

void TfSInfoItem::ApplyFilters()
{
    // Applying means telling the view the filter closed; without a view nothing is applied.
    if (SchemaView) {
        SchemaView->bFilterClosed();
    }
}
