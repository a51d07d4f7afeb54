/*
 * Builds the container's panels, all hidden, when it is constructed: the server panel around tree
 * VT, the database panel around a loading message, a hidden progress bar and tree VTd, and then
 * the filter panels. The container passes itself to its filter manager as the row model, so the
 * manager creates, shows and removes rule rows through the container's overrides. CreateSLI and
 * CreateDBLI make list components tied to VT and VTd, so they can only be used after the
 * constructor has run.
 */
#include "ui/schema/drop_panels_cntr.h"

#include "ui/controls/drop_down_panel.h"
#include "ui/schema/db_list_info.h"
#include "ui/schema/drop_down_tree.h"
#include "ui/schema/server_list_info.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

QVBoxLayout* DropPanelLayout(QWidget* Panel)
{
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

// The private base is built before any member, so FFilter gets an already built row model; its row
// methods use SB, pBase and FCalcItems, which exist only once the constructor has finished.
TfDPCntr::TfDPCntr(QWidget* Parent) : QWidget(Parent), FFilter(static_cast<TFilterRowModel&>(*this))
{
    // The container only owns the panels; the combos and hosts show them.
    setVisible(false);
    CreateServerPanel();
    CreateDBPanel();
    CreateFilterPanels();
}

TfDPCntr::~TfDPCntr() = default;

void TfDPCntr::CreateServerPanel()
{
    ServerDropDownPanel = new TZarvoDropPanel(this);
    ServerDropDownPanel->setObjectName("ServerDropDownPanel");
    ServerDropDownPanel->setVisible(false);
    // Initial sizes only; a host's drop-down may resize the panel when it shows it.
    ServerDropDownPanel->resize(371, 250);
    VT = new TDropDownTree(ServerDropDownPanel);
    VT->setObjectName("VT");
    VT->setAccessibleName(tr("Remembered servers"));
    DropPanelLayout(ServerDropDownPanel)->addWidget(VT);
}

void TfDPCntr::CreateDBPanel()
{
    DBDropDownPanel = new TZarvoDropPanel(this);
    DBDropDownPanel->setObjectName("DBDropDownPanel");
    DBDropDownPanel->setVisible(false);
    DBDropDownPanel->resize(300, 250);
    // The message and the progress bar share the panel with VTd; the host shows whichever fits the
    // loading state.
    lInfo = new QLabel(tr("Loading database list..."), DBDropDownPanel);
    lInfo->setObjectName("lInfo");
    lInfo->setAlignment(Qt::AlignCenter);
    lInfo->setWordWrap(true);
    PB = new QProgressBar(DBDropDownPanel);
    PB->setObjectName("PB");
    PB->setAccessibleName(tr("Loading database list"));
    PB->setTextVisible(false);
    PB->setVisible(false);
    VTd = new TDropDownTree(DBDropDownPanel);
    VTd->setObjectName("VTd");
    VTd->setAccessibleName(tr("Databases"));
    VTd->setRootIsDecorated(false);
    // The message and the bar keep clear of the panel's edges.
    auto* infoLayout = new QVBoxLayout;
    // The side margins and the gap are one and a half font lines, so they scale with the font.
    const int margin = fontMetrics().height();
    infoLayout->setContentsMargins(margin, 0, margin, 0);
    infoLayout->setSpacing(margin / 2);
    infoLayout->addWidget(lInfo);
    infoLayout->addWidget(PB);
    QVBoxLayout* layout = DropPanelLayout(DBDropDownPanel);
    layout->addStretch();
    layout->addLayout(infoLayout);
    layout->addStretch();
    // VTd's stretch factor of 1 gives it the spare height; the message sits between the two plain
    // stretches.
    layout->addWidget(VTd, 1);
}

TServerListInfo* TfDPCntr::CreateSLI()
{
    // Each call makes another component over the same VT tree.
    return new TServerListInfo(this, VT);
}

TDBListInfo* TfDPCntr::CreateDBLI()
{
    return new TDBListInfo(this, VTd);
}
