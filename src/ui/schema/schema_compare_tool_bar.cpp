// The schema compare tab's tool bar: where its controls stand, and which
// tool buttons show their large look for the window's width.

#include "ui/schema/schema_compare_form.h"

#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/schema/compare_tool_bar_rules.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Takes every control out of a layout, leaving them where they are until
// they are placed again.
void SchemaToolBarEmpty(QLayout* Layout)
{
    while (QLayoutItem* item = Layout->takeAt(0)) {
        delete item;
    }
}

QIcon SchemaToolBarIcon(const TImageList* Images, int Index)
{
    return QIcon(QPixmap::fromImage(Images->Image(Index)));
}

} // namespace

void TfSchemaCompare::ArrangeToolBar()
{
    // The parts of the window added their controls to the bar in turn; the
    // bar is built again here in its final order.
    delete PM->layout();
    auto* bar = new QHBoxLayout(PM);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(3);

    auto* select = new QVBoxLayout;
    select->setSpacing(2);
    select->addWidget(bCheck);
    select->addWidget(bUnCheck);

    auto* divider = new QFrame(PM);
    divider->setObjectName(QStringLiteral("grVline"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    grVline = divider;

    FDependCluster = new QGridLayout;
    FDependCluster->setHorizontalSpacing(5);
    FDependCluster->setVerticalSpacing(4);
    FSingleCluster = new QGridLayout;
    FSingleCluster->setSpacing(3);
    FBeforeDisplay = new QHBoxLayout;
    FBeforeDisplay->setSpacing(5);

    // The search row above the counters, which read right to left: equal,
    // not in source, different, not in target.
    auto* findRow = new QHBoxLayout;
    findRow->setSpacing(2);
    for (QWidget* control : std::initializer_list<QWidget*>{bRegEx, bFindOptions, eFind, bAddFilter, bFindNext,
                                                            bFindPrevious}) {
        findRow->addWidget(control);
    }
    auto* counterRow = new QHBoxLayout;
    counterRow->setSpacing(5);
    counterRow->addStretch(1);
    for (QWidget* counter : std::initializer_list<QWidget*>{iAdded, iDiff, iDelete, iSum}) {
        counterRow->addWidget(counter);
    }
    auto* findBlock = new QVBoxLayout;
    findBlock->setSpacing(2);
    findBlock->addLayout(findRow);
    findBlock->addLayout(counterRow);

    for (QWidget* control : std::initializer_list<QWidget*>{bSync, bRefresh, bSnapshot, bEditProject, bPrint}) {
        bar->addWidget(control);
    }
    bar->addLayout(select);
    bar->addWidget(divider);
    bar->addLayout(FDependCluster);
    bar->addLayout(FSingleCluster);
    bar->addStretch(1);
    bar->addLayout(FBeforeDisplay);
    bar->addWidget(bDisplayOptions);
    // Cancel lies over Filters: a filter pass shows one in place of the
    // other, and nothing beside them moves.
    auto* filterCell = new QGridLayout;
    filterCell->addWidget(bFilter, 0, 0);
    filterCell->addWidget(bApplyFilter, 0, 0);
    bar->addLayout(filterCell);
    bar->addWidget(pbFilter);
    bar->addSpacing(8);
    bar->addLayout(findBlock);
    // The window's width decides the bar's arrangement, never the reverse:
    // a window narrower than the widest arrangement cuts the bar's end.
    PM->setSizePolicy(QSizePolicy::Ignored, PM->sizePolicy().verticalPolicy());
    ArrangeToolClusters(ChgToolState(), ChgOtherToolState());
    UpdateToolButtons();
    FitFilterCell();
}

void TfSchemaCompare::FitFilterCell()
{
    const int width = std::max(bFilter->sizeHint().width(), bApplyFilter->sizeHint().width());
    bFilter->setMinimumWidth(width);
    bApplyFilter->setMinimumWidth(width);
}

bool TfSchemaCompare::ChgToolState() const
{
    return CompareToolBarNarrow(!bAlerts->isHidden(), !bLog->isHidden(), width());
}

int TfSchemaCompare::ChgOtherToolState() const
{
    return CompareToolWidthClass(!bAlerts->isHidden(), !bLog->isHidden(), width());
}

void TfSchemaCompare::SetToolButtonMode(QToolButton* Button, bool Large, int LargeImage, int CompactImage)
{
    if (Button->isHidden()) {
        return;
    }
    Button->setAccessibleName(Button->text());
    if (Large) {
        Button->setIcon(SchemaToolBarIcon(ImgMgr().PNGList24(), LargeImage));
        Button->setIconSize(QSize(24, 24));
        Button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    } else if (CompactImage >= 0) {
        Button->setIcon(SchemaToolBarIcon(ImgMgr().PNGList16(), CompactImage));
        Button->setIconSize(QSize(16, 16));
        Button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        Button->setIcon(QIcon());
        Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}

void TfSchemaCompare::UpdateToolButtons()
{
    const bool narrow = ChgToolState();
    const TCompareToolModes modes = CompareToolModes(narrow, ChgOtherToolState());
    SetToolButtonMode(bIgnoreDep, modes.DependLarge, CompareDependImage(bIgnoreDep->isChecked()), -1);
    SetToolButtonMode(bAllowDrops, modes.AllowDropLarge, CompareAllowDropImage(bAllowDrops->isChecked()), -1);
    const TCompareToolImages single = CompareSingleImages();
    const TCompareToolImages alerts = CompareAlertsImages();
    const TCompareToolImages log = CompareLogImages();
    SetToolButtonMode(bSingleScript, modes.SingleLarge, single.Large, single.Compact);
    SetToolButtonMode(bAlerts, modes.AlertsLarge, alerts.Large, alerts.Compact);
    SetToolButtonMode(bLog, modes.LogLarge, log.Large, log.Compact);
}

void TfSchemaCompare::SetFindRowCompact(bool Compact)
{
    const struct {
        QToolButton* Button;
        QString Words;
        QString Symbol;
    } captions[] = {{bFindOptions, QStringLiteral("Options"), QStringLiteral("\u2026")},
                    {bAddFilter, QStringLiteral("Apply"), QStringLiteral("\u2713")},
                    {bFindNext, QStringLiteral("Next"), QStringLiteral("\u2193")},
                    {bFindPrevious, QStringLiteral("Previous"), QStringLiteral("\u2191")}};
    for (const auto& caption : captions) {
        if (caption.Button) {
            caption.Button->setText(Compact ? caption.Symbol : caption.Words);
        }
    }
    if (eFind) {
        eFind->setMinimumWidth(eFind->fontMetrics().horizontalAdvance(QLatin1Char('M')) * (Compact ? 4 : 12));
    }
}

void TfSchemaCompare::ArrangeToolClusters(bool Narrow, int WidthClass)
{
    QGridLayout* depend = FDependCluster;
    QGridLayout* single = FSingleCluster;
    QHBoxLayout* before = FBeforeDisplay;
    SchemaToolBarEmpty(depend);
    SchemaToolBarEmpty(single);
    SchemaToolBarEmpty(before);
    SetFindRowCompact(Narrow);
    // Narrow: Depend above Allow Drop; otherwise side by side.
    depend->addWidget(bIgnoreDep, 0, 0);
    depend->addWidget(bAllowDrops, Narrow ? 1 : 0, Narrow ? 0 : 1);

    const bool logShown = !bLog->isHidden();
    const bool belowSingle = WidthClass == 3 || WidthClass == 6;
    if (WidthClass == 7) {
        single->addWidget(bSingleScript, 0, 0);
    } else if (belowSingle) {
        single->addWidget(bSingleScript, 0, 0, 1, 2);
    } else {
        single->addWidget(bSingleScript, 0, 0, 2, 1);
    }
    switch (WidthClass) {
    case 7:
        // Single, Log and Alerts stacked.
        single->addWidget(bLog, 1, 0);
        single->addWidget(bAlerts, 2, 0);
        break;
    case 3:
    case 6:
        // Log below Single, Alerts beside it (below Single without Log).
        single->addWidget(bLog, 1, 0);
        single->addWidget(bAlerts, 1, logShown ? 1 : 0);
        break;
    case 2:
        single->addWidget(bLog, 0, 1);
        single->addWidget(bAlerts, 1, 1);
        break;
    case 4:
        single->addWidget(bLog, 0, 1);
        single->addWidget(bAlerts, logShown ? 1 : 0, 1);
        break;
    case 1:
        single->addWidget(bLog, 0, 1);
        before->addWidget(bAlerts);
        break;
    default:
        // Both before the Display button: Log, then Alerts next to Display.
        before->addWidget(bLog);
        before->addWidget(bAlerts);
        break;
    }
}

void TfSchemaCompare::SetStatusLayoutSizes()
{
    if (FDestroying || FPending || AppClosing.load() || !CompareFilter) {
        return;
    }
    ArrangeToolClusters(ChgToolState(), ChgOtherToolState());
    UpdateToolButtons();
    FitFilterCell();
}
