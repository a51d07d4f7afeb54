#include "ui/schema/drop_panels_cntr.h"

#include "ui/controls/drop_down_panel.h"
#include "ui/schema/db_list_info.h"
#include "ui/schema/server_list_info.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QVBoxLayout* DropPanelLayout(QWidget* Panel)
{
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

void SetUpDropDownTree(QTreeView& Tree)
{
    QPalette palette = Tree.palette();
    palette.setColor(QPalette::Base, Qt::white);
    Tree.setPalette(palette);
    Tree.setFrameShape(QFrame::NoFrame);
    Tree.setHeaderHidden(true);
    Tree.setSelectionBehavior(QAbstractItemView::SelectRows);
    Tree.setSelectionMode(QAbstractItemView::SingleSelection);
    Tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tree.setMouseTracking(true);
    Tree.viewport()->setAttribute(Qt::WA_Hover);
    Tree.setDragEnabled(false);
    Tree.setAcceptDrops(false);
    Tree.setDragDropMode(QAbstractItemView::NoDragDrop);
    Tree.setUniformRowHeights(true);
    Tree.setItemDelegate(new TDropTreeRowDelegate(&Tree));
}

QSize TDropTreeRowDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QSize size = QStyledItemDelegate::sizeHint(Option, Index);
    size.setHeight(std::max(size.height(), RowHeight));
    return size;
}

TfDPCntr::TfDPCntr(QWidget* Parent) : QWidget(Parent)
{
    // The container only owns the panels; the combos show them.
    setVisible(false);
    CreateServerPanel();
    CreateDBPanel();
}

TfDPCntr::~TfDPCntr() = default;

void TfDPCntr::CreateServerPanel()
{
    ServerDropDownPanel = new TZarvoDropPanel(this);
    ServerDropDownPanel->setObjectName("ServerDropDownPanel");
    ServerDropDownPanel->setVisible(false);
    ServerDropDownPanel->resize(371, 250);
    VT = new QTreeView(ServerDropDownPanel);
    VT->setObjectName("VT");
    SetUpDropDownTree(*VT);
    DropPanelLayout(ServerDropDownPanel)->addWidget(VT);
}

void TfDPCntr::CreateDBPanel()
{
    DBDropDownPanel = new TZarvoDropPanel(this);
    DBDropDownPanel->setObjectName("DBDropDownPanel");
    DBDropDownPanel->setVisible(false);
    DBDropDownPanel->resize(300, 250);
    lInfo = new QLabel(tr("Loading database list..."), DBDropDownPanel);
    lInfo->setObjectName("lInfo");
    lInfo->setAlignment(Qt::AlignCenter);
    lInfo->setWordWrap(true);
    PB = new QProgressBar(DBDropDownPanel);
    PB->setObjectName("PB");
    PB->setTextVisible(false);
    PB->setVisible(false);
    VTd = new QTreeView(DBDropDownPanel);
    VTd->setObjectName("VTd");
    SetUpDropDownTree(*VTd);
    VTd->setRootIsDecorated(false);
    // The message and the bar keep clear of the panel's edges.
    auto* infoLayout = new QVBoxLayout;
    const int margin = fontMetrics().height();
    infoLayout->setContentsMargins(margin, 0, margin, 0);
    infoLayout->setSpacing(margin / 2);
    infoLayout->addWidget(lInfo);
    infoLayout->addWidget(PB);
    QVBoxLayout* layout = DropPanelLayout(DBDropDownPanel);
    layout->addStretch();
    layout->addLayout(infoLayout);
    layout->addStretch();
    layout->addWidget(VTd, 1);
}

TServerListInfo* TfDPCntr::CreateSLI()
{
    return new TServerListInfo(this, VT);
}

TDBListInfo* TfDPCntr::CreateDBLI()
{
    return new TDBListInfo(this, VTd);
}
