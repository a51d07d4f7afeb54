/*
 * Builds and drives the form's row-filter and owner-filter panels. LoadFilter takes a pair by
 * number, fills the completion lists from its mapped columns and puts its stored filters into the
 * two SQL editors. dpFilterDone writes them back through StoredRowFilter, which trims the text and
 * strips a leading WHERE. The completers read the lists through lambdas, so they see each reload
 * without being made again. The owner panel shows the owner list of a filter manager that
 * InitFilterMgr makes once and binds to the project and the form's filter list on every call.
 */
#include "ui/project/data_sel_item.h"

#include "project/dc_project.h"
#include "project/filter_list.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/sql_editor.h"
#include "ui/project/data_sel_filter_text.h"
#include "ui/project/filter_completer.h"
#include "ui/schema/drop_panels_cntr.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString DataSelFilterInfo = QStringLiteral(
    "Apply data load filter. This adds a WHERE clause to the SELECT statement used by SQL Zarvo. Use any valid SQL "
    "statement in the filter and no need to add the WHERE to the start. Click Copy to copy the source filter to "
    "target filter.");

TSQLEditor* DataSelFilterEditor(QWidget* Parent, const QString& Name)
{
    auto* editor = new TSQLEditor(Parent);
    editor->setObjectName(Name);
    // The accessible name follows the object name: only "eSrcWhere" is named as the source, and
    // any other name as the target.
    editor->setAccessibleName(Name == QLatin1String("eSrcWhere") ? QStringLiteral("Source filter")
                                                                 : QStringLiteral("Target filter"));
    // A filter is a line or two: no line numbers or fold margin.
    for (int margin = 0; margin < 3; ++margin) {
        editor->setMarginWidth(margin, 0);
    }
    editor->setAutoCompletionCaseSensitivity(false);
    return editor;
}

} // namespace

void TfDataSelItem::CreateFilterPanel()
{
    dpFilter = new TZarvoDropPanel(this);
    dpFilter->setObjectName(QStringLiteral("dpFilter"));
    dpFilter->setFrameShape(QFrame::Box);
    dpFilter->hide();
    auto* outer = new QVBoxLayout(dpFilter);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    auto* titleBar = new QHBoxLayout;
    lFilterTitle = new QLabel(dpFilter);
    lFilterTitle->setObjectName(QStringLiteral("lFilterTitle"));
    QFont bold = lFilterTitle->font();
    bold.setBold(true);
    lFilterTitle->setFont(bold);
    titleBar->addWidget(lFilterTitle, 1);
    bCopy = new QPushButton(QStringLiteral("Copy"), dpFilter);
    bCopy->setObjectName(QStringLiteral("bCopy"));
    bCopy->setToolTip(QStringLiteral("Copy source text to target"));
    titleBar->addWidget(bCopy);
    titleBar->setContentsMargins(8, 6, 8, 0);
    outer->addLayout(titleBar);

    auto* body = new QGridLayout;
    body->setContentsMargins(8, 4, 8, 8);
    lFilterInfo = new QLabel(dpFilter);
    lFilterInfo->setWordWrap(true);
    body->addWidget(lFilterInfo, 0, 0, 1, 2);
    eSrcWhere = DataSelFilterEditor(dpFilter, QStringLiteral("eSrcWhere"));
    eTgtWhere = DataSelFilterEditor(dpFilter, QStringLiteral("eTgtWhere"));
    auto* srcLabel = new QLabel(QStringLiteral("Source"), dpFilter);
    auto* tgtLabel = new QLabel(QStringLiteral("Target"), dpFilter);
    srcLabel->setBuddy(eSrcWhere);
    tgtLabel->setBuddy(eTgtWhere);
    body->addWidget(srcLabel, 1, 0);
    body->addWidget(tgtLabel, 1, 1);
    body->addWidget(eSrcWhere, 2, 0);
    body->addWidget(eTgtWhere, 2, 1);
    body->setRowStretch(2, 1);
    outer->addLayout(body, 1);
    dpFilter->resize(640, 260);
    // Tab goes from source to target and then to Copy.
    setTabOrder(eSrcWhere, eTgtWhere);
    setTabOrder(eTgtWhere, bCopy);

    // Each lambda returns the list as it is when called, so the lists rebuilt by LoadFilter reach
    // the completers without setting them up again.
    FSrcCompleter = new TFilterCompleter(eSrcWhere, [this] { return FSrcCompletion; });
    FTgtCompleter = new TFilterCompleter(eTgtWhere, [this] { return FTgtCompletion; });
    connect(bCopy, &QPushButton::clicked, this, &TfDataSelItem::bCopyClick);
    // The panel starts with a general title and text; LoadFilter later replaces the title with the
    // pair's name.
    SetFilterTxt(0);
}

void TfDataSelItem::SetFilterTxt(int Mode)
{
    // Any other mode leaves both labels as they are.
    if (Mode == 0) {
        lFilterTitle->setText(QStringLiteral("Define Row Filters for object"));
        lFilterInfo->setText(DataSelFilterInfo);
    }
}

void TfDataSelItem::BuildCompletionLists()
{
    FSrcCompletion.clear();
    FTgtCompletion.clear();
    // FPair must already be set; LoadFilter sets it just before this call.
    const TDC_Columns* columns = FPair->MappedCols();
    for (int i = 0; i < columns->Count(); ++i) {
        const TDCColumn* column = columns->GetItem(i);
        // A column mapped on one side only adds its name to that side's list alone.
        if (!column->SrcCol.isEmpty()) {
            FSrcCompletion << column->SrcCol;
        }
        if (!column->TgtCol.isEmpty()) {
            FTgtCompletion << column->TgtCol;
        }
    }
}

void TfDataSelItem::LoadFilter(int TableNumber)
{
    TDCTable* pair = PairAt(TableNumber);
    if (!pair) {
        return;
    }
    // FPair is shared with the key panel, so the panel loaded last decides which pair dpFilterDone
    // writes to.
    FPair = pair;
    lFilterTitle->setText(DataSelPairTitle(*pair, QStringLiteral("Define Filter for %1")));
    BuildCompletionLists();
    // The filters are shown as they were stored, without a leading WHERE.
    eSrcWhere->setText(pair->SrcFilter);
    eTgtWhere->setText(pair->TgtFilter);
}

// The text is copied as typed; it is only trimmed and stripped when dpFilterDone stores it.
void TfDataSelItem::bCopyClick() { eTgtWhere->setText(eSrcWhere->text()); }

void TfDataSelItem::dpFilterDone()
{
    // With no pair loaded, the editors' text is dropped, yet the panel still hides and Changed is
    // set.
    if (FPair) {
        FPair->SrcFilter = StoredRowFilter(eSrcWhere->text());
        FPair->TgtFilter = StoredRowFilter(eTgtWhere->text());
    }
    // The page runs this as its drop-down closes; closing it here again
    // would run it twice.
    dpFilter->hide();
    Changed = true;
}

void TfDataSelItem::CreateOwnerPanel()
{
    dpOwnerFilter = new TZarvoDropPanel(this);
    dpOwnerFilter->setObjectName(QStringLiteral("dpOwnerFilter"));
    dpOwnerFilter->setFrameShape(QFrame::Box);
    dpOwnerFilter->hide();
    auto* layout = new QVBoxLayout(dpOwnerFilter);
    layout->setContentsMargins(4, 4, 4, 4);
    // FOwnerArea starts empty; InitFilterMgr later places the filter manager's owner list in it.
    FOwnerArea = new QWidget(dpOwnerFilter);
    FOwnerArea->setObjectName(QStringLiteral("pFilterMgr"));
    auto* areaLayout = new QVBoxLayout(FOwnerArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FOwnerArea, 1);
    cbHideSelected = new QCheckBox(QStringLiteral("Hide selected tables/views"), dpOwnerFilter);
    cbHideSelected->setObjectName(QStringLiteral("cbHideSelected"));
    cbHideSelected->setToolTip(QStringLiteral("Hide the selected (active) tables/views\n"
                                              "displaying only the unselected items."));
    layout->addWidget(cbHideSelected);
    dpOwnerFilter->resize(300, 320);
}

void TfDataSelItem::InitFilterMgr()
{
    // The manager is made and placed only once; later calls bind the project and the filter list
    // again and refresh.
    if (!FFilterMgr) {
        FFilterMgr = new TfDPCntr(this);
        FFilterMgr->setObjectName(QStringLiteral("FilterMgr"));
        // The owner list is the part of the filter manager this panel shows.
        FOwnerArea->layout()->addWidget(FFilterMgr->pOwner);
        FFilterMgr->pOwner->show();
    }
    FFilterMgr->SetProject(Project);
    FFilterMgr->SetCompareFilter(FFilterList.get());
    RefreshFilterMgr();
}

void TfDataSelItem::RefreshFilterMgr()
{
    // Nothing is refreshed before InitFilterMgr has made the manager.
    if (!FFilterMgr) {
        return;
    }
    FFilterMgr->InitOwners(true);
    FFilterMgr->DisplayFilterMgr();
}
