/*
 * Lays out the connection page: two side columns, each with a data-source panel above a row of
 * buttons, sized from the room on the page and what the panels need. ConfigMainPosition sets the
 * project area's geometry and sizes the header fields. It then activates the layout so pPages has
 * its real size, and only after that calls PlacePanels, which reads pPages' width and height.
 * CreateButtonRows must run after the side columns and the buttons exist, because PlacePanels
 * reads the first row's size hint. PlacePanels ends with UpdateButtonRows, which colours each row
 * and hides the test button of a file source.
 */
#include "ui/project/edit_project.h"

#include "project/connection.h"
#include "ui/project/edit_project_layout.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The room the page hosts keep around their page.
constexpr int EditPlacePageMargin = 10;
constexpr int EditPlaceHeaderHeight = 85;

// Moves Panel into Column (at the top) unless it is there already.
void EditPlaceIntoColumn(TfDataSource* Panel, QWidget* Column, QWidget* OtherColumn)
{
    // The column is taken to hold the QVBoxLayout that CreateConnectionPage gives it; index 0 puts
    // the panel above the button row that CreateButtonRows appended.
    auto* layout = static_cast<QVBoxLayout*>(Column->layout());
    // A null panel, or one already in this column, leaves both columns as they are, so a repeated
    // call only moves a panel that changed sides.
    if (!Panel || layout->indexOf(Panel) >= 0) {
        return;
    }
    // Taking the panel out of the other column first keeps it from sitting in two layouts at once.
    OtherColumn->layout()->removeWidget(Panel);
    layout->insertWidget(0, Panel);
}

} // namespace

void TfEditProject::CreateButtonRows()
{
    // Side 0 is the source column, side 1 the target column. Stretches on both ends centre the
    // buttons: the source row holds only its test button, the target row Copy, Swap, a 12-pixel
    // gap and its test button.
    for (int side = 0; side < 2; ++side) {
        auto* row = new QWidget(pSides[side]);
        row->setObjectName(side == 0 ? QStringLiteral("pSourceButtons") : QStringLiteral("pTargetButtons"));
        // Auto-fill lets the Window colour that UpdateButtonRows sets in the palette paint the
        // row's background.
        row->setAutoFillBackground(true);
        auto* buttons = new QHBoxLayout(row);
        buttons->setContentsMargins(6, 4, 6, 4);
        buttons->addStretch(1);
        if (side == 0) {
            buttons->addWidget(bSourceTest);
        } else {
            buttons->addWidget(bCopy);
            buttons->addWidget(bSwap);
            buttons->addSpacing(12);
            buttons->addWidget(bTargetTest);
        }
        buttons->addStretch(1);
        pSides[side]->layout()->addWidget(row);
        pButtonRows[side] = row;
    }
}

void TfEditProject::ConfigMainPosition()
{
    pProject->setGeometry(EditProjectPanelRect(width(), height()));
    PlaceHeader();
    // Activating applies the new geometry now, so pPages already has its final size when
    // PlacePanels reads it.
    pProject->layout()->activate();
    PlacePanels();
}

void TfEditProject::PlaceHeader()
{
    pHeader->setMinimumHeight(EditPlaceHeaderHeight);
    const TEditHeaderLabels labels{lNameLabel->sizeHint().width(), lTypeLabel->sizeHint().width(),
                                   lGroupLabel->sizeHint().width()};
    // EditHeaderLayout divides the project area's width among the header fields; the labels'
    // natural widths are passed along, and the result also says which labels stay visible.
    const TEditHeaderLayout header = EditHeaderLayout(pProject->width(), labels);
    eProjectName->setFixedWidth(header.NameWidth);
    cbProjectType->setFixedWidth(header.TypeWidth);
    cbProjectGroup->setFixedWidth(header.GroupWidth);
    cbPlay->setFixedWidth(header.SoundWidth);
    lNameLabel->setVisible(header.NameLabel);
    lTypeLabel->setVisible(header.TypeLabel);
    lGroupLabel->setVisible(header.GroupLabel);
    // The sound label shows and hides together with the group label, by the same flag.
    lSoundLabel->setVisible(header.GroupLabel);
}

void TfEditProject::PlacePanels()
{
    // Source goes to column 0 and target to column 1; after SwapPanels exchanges the pointers,
    // this is what moves each panel into its new column. Without a target panel the target column
    // is hidden.
    EditPlaceIntoColumn(FSource, pSides[0], pSides[1]);
    EditPlaceIntoColumn(FTarget, pSides[1], pSides[0]);
    pSides[1]->setVisible(FTarget != nullptr);

    TEditConnectPageInput page;
    // The margin is taken off both edges: a page 800 wide leaves 780 for the panels.
    page.PageWidth = pPages->width() - 2 * EditPlacePageMargin;
    page.PageHeight = pPages->height() - 2 * EditPlacePageMargin;
    page.ButtonRowHeight = pButtonRows[0]->sizeHint().height();
    page.DataCompare = FProjectType == ptDataCompare;
    // The needs of both panels are merged by taking the largest value of each; a missing panel is
    // skipped, so a single-sided project sizes from the source alone.
    for (TfDataSource* panel : {FSource, FTarget}) {
        if (!panel) {
            continue;
        }
        page.InsertHeight = std::max(page.InsertHeight, panel->InsertItemHeight());
        // The frame's own widgets may ask for more than its stated minimum.
        page.FrameMinHeight = std::max(page.FrameMinHeight, panel->minimumSizeHint().height());
        if (const TfConnectForm* frame = panel->ActiveConnectForm()) {
            page.FrameMinWidth = std::max({page.FrameMinWidth, frame->MinDisplayWidth(),
                                           frame->minimumSizeHint().width()});
            page.FrameMinHeight = std::max(page.FrameMinHeight, frame->MinDisplayHeight());
        }
    }
    const TEditConnectPageLayout layout = EditConnectPageLayout(page);
    auto* panels = static_cast<QHBoxLayout*>(pPanels->layout());
    panels->setContentsMargins(0, layout.Top, 0, 0);
    panels->setSpacing(layout.Gap);
    // The page's layout gives the panels exactly their room, rows included.
    pPanels->setFixedHeight(layout.Top + layout.PanelHeight + page.ButtonRowHeight);
    for (int side = 0; side < 2; ++side) {
        if (TfDataSource* panel = side == 0 ? FSource : FTarget) {
            panel->setFixedSize(layout.PanelWidth, layout.PanelHeight);
        }
        // Each row and column takes the panel width even on a side without a panel, so both
        // columns stay the same size.
        pButtonRows[side]->setFixedSize(layout.PanelWidth, page.ButtonRowHeight);
        pSides[side]->setFixedSize(layout.PanelWidth, layout.PanelHeight + page.ButtonRowHeight);
    }
    lDCInfo->setFixedWidth(layout.DCInfoWidth);
    // The info label shows only when the layout leaves room for it and it has text.
    lDCInfo->setVisible(layout.ShowDCInfo && !lDCInfo->text().isEmpty());
    UpdateButtonRows();
}

void TfEditProject::UpdateButtonRows()
{
    for (int side = 0; side < 2; ++side) {
        const TfDataSource* panel = side == 0 ? FSource : FTarget;
        if (!panel) {
            continue;
        }
        QPalette palette = pButtonRows[side]->palette();
        palette.setColor(QPalette::Window, TfDataSource::PanelColor(panel->ConnectType()));
        pButtonRows[side]->setPalette(palette);
        TestButton(side == 0 ? dsmSource : dsmTarget)->setVisible(!TfDataSource::IsFileSource(panel->ConnectType()));
    }
}
