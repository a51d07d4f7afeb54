// The schema compare tab's info bar: both sides around the direction
// button in the first row; under it the switched direction's row, the
// on-completion notice and the filter note; the bar's height by what its
// second row shows.

#include "ui/schema/schema_compare_form.h"

#include "project/filter_list.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {

// The width the shown controls of a row half take, less those of Except.
int InfoBarUsedWidth(const QHBoxLayout* Half, std::initializer_list<const QWidget*> Except)
{
    int used = 0;
    for (int at = 0; at < Half->count(); ++at) {
        const QWidget* control = Half->itemAt(at)->widget();
        if (control && std::find(Except.begin(), Except.end(), control) == Except.end() && !control->isHidden()) {
            used += control->sizeHint().width() + Half->spacing();
        }
    }
    return used;
}

// Text shortened with an ellipsis to Room pixels.
void InfoBarFitText(QLabel* Label, const QString& Text, int Room)
{
    Label->setText(Label->fontMetrics().elidedText(Text, Qt::ElideRight, std::max(Room, 0)));
}

} // namespace

void TfSchemaCompare::ArrangeInfoBar()
{
    delete gpInfo->layout();
    // The first row: source on the left of the direction button (or the
    // switched display's warning), target on its right.
    FInfoTopLeft = new QHBoxLayout;
    FInfoTopLeft->setSpacing(5);
    for (QWidget* control : std::initializer_list<QWidget*>{bExpandContract, lProject}) {
        FInfoTopLeft->addWidget(control);
    }
    FInfoTopLeft->addStretch(1);
    FInfoTopLeft->addWidget(iSource);
    FInfoTopLeft->addWidget(lSource);
    auto* topCentre = new QHBoxLayout;
    topCentre->setSpacing(3);
    for (QWidget* control : std::initializer_list<QWidget*>{ISWarn, lWarnSwitch, bDirection}) {
        topCentre->addWidget(control);
    }
    auto* topRight = new QHBoxLayout;
    topRight->setSpacing(5);
    for (QWidget* control : std::initializer_list<QWidget*>{lTarget, iTarget, lSelected}) {
        topRight->addWidget(control);
    }
    topRight->addStretch(1);

    // The second row: the notice on the left, the switched sides around
    // the switched direction button, the filter note on the right.
    FInfoBelowLeft = new QHBoxLayout;
    FInfoBelowLeft->setSpacing(5);
    FInfoBelowLeft->addWidget(lOnCompNotice);
    FInfoBelowLeft->addStretch(1);
    FInfoBelowLeft->addWidget(iSTarget);
    FInfoBelowLeft->addWidget(lSTarget);
    auto* note = new QHBoxLayout;
    note->setSpacing(2);
    note->addWidget(iFilter);
    note->addWidget(lFiltered);
    auto* belowRight = new QHBoxLayout;
    belowRight->setSpacing(5);
    belowRight->addWidget(lSSource);
    belowRight->addWidget(iSSource);
    belowRight->addStretch(1);
    belowRight->addLayout(note);

    const auto makeRow = [](QLayout* Left, QLayout* Right) {
        auto* row = new QGridLayout;
        row->setHorizontalSpacing(5);
        row->addLayout(Left, 0, 0);
        row->addLayout(Right, 0, 2);
        row->setColumnStretch(0, 1);
        row->setColumnStretch(2, 1);
        return row;
    };
    FInfoGrid = makeRow(FInfoTopLeft, topRight);
    FInfoGrid->addLayout(topCentre, 0, 1, Qt::AlignCenter);
    FInfoGridBelow = makeRow(FInfoBelowLeft, belowRight);
    FInfoGridBelow->addWidget(bSDirection, 0, 1, Qt::AlignCenter);
    auto* rows = new QVBoxLayout(gpInfo);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(1);
    rows->addLayout(FInfoGrid);
    rows->addLayout(FInfoGridBelow);
    // The halves are set for each width, so they never hold the window wide.
    gpInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

TCompareInfoBarState TfSchemaCompare::InfoBarState() const
{
    TCompareInfoBarState state;
    state.HasRules = CompareFilter && CompareFilter->HasFilters();
    state.NoticeShown = !lOnCompNotice->isHidden();
    state.RowsFiltered = FTotalFiltered > 0;
    state.SelectionAction = CompareFilter && CompareFilter->FilterAction == faSelection;
    state.Switched = !bSDirection->isHidden();
    state.NoteIsMessage = FFilterNoteIsMessage;
    return state;
}

void TfSchemaCompare::ArrangeInfoRows()
{
    const TCompareInfoBarShape shape = CompareInfoBarShape(InfoBarState());
    const bool noteShown = shape.NoteShown && !FFilterNote.isEmpty();
    lFiltered->setVisible(noteShown);
    iFilter->setVisible(noteShown);
    // Above the note the project label would leave the first row's left
    // half to the expand button alone.
    QHBoxLayout* projectRow = shape.ProjectBelow ? FInfoBelowLeft : FInfoTopLeft;
    if (projectRow->indexOf(lProject) < 0) {
        FInfoTopLeft->removeWidget(lProject);
        FInfoBelowLeft->removeWidget(lProject);
        projectRow->insertWidget(shape.ProjectBelow ? 0 : 1, lProject);
    }
    // Every line of text the rows may show sets their least height, so that
    // the bar's height depends on its shape alone.
    int textHeight = 0;
    for (const QWidget* text : std::initializer_list<const QWidget*>{lProject, lOnCompNotice, lFiltered, iFilter}) {
        textHeight = std::max(textHeight, text->sizeHint().height());
    }
    FInfoGrid->setRowMinimumHeight(0, textHeight);
    // A one-row bar has no second row at all.
    FInfoGridBelow->setRowMinimumHeight(0, shape.Height > CompareInfoBarOneRow ? textHeight : 0);
    // The designed height holds unless the controls need more.
    gpInfo->layout()->invalidate();
    gpInfo->setFixedHeight(std::max(shape.Height, gpInfo->layout()->sizeHint().height()));
    gpInfo->layout()->activate();
}

void TfSchemaCompare::ArrangeInfoColumns()
{
    const QMargins margins = gpInfo->layout()->contentsMargins();
    const int inner = width() - margins.left() - margins.right();
    // Both halves of a row take half of what its middle leaves, so that the
    // middle stands in the middle of the bar.
    const auto setHalves = [inner](QGridLayout* Row) {
        const QLayoutItem* middle = Row->itemAtPosition(0, 1);
        const int centre = middle && !middle->isEmpty() ? middle->sizeHint().width() : 0;
        const int half = std::max((inner - centre) / 2 - Row->horizontalSpacing(), 0);
        Row->setColumnMinimumWidth(0, half);
        Row->setColumnMinimumWidth(2, half);
        return half;
    };
    QLayout* warningCell = FInfoGrid->itemAtPosition(0, 1)->layout();
    warningCell->setContentsMargins(0, 0, 0, 0);
    int topHalf = setHalves(FInfoGrid);
    const int belowHalf = setHalves(FInfoGridBelow);
    if (CurPMItem && !bSDirection->isHidden()) {
        // Each switched side is shortened to what its half leaves; the
        // project label gives way to it.
        const int leftRoom = belowHalf - InfoBarUsedWidth(FInfoBelowLeft, {lSTarget, lProject});
        InfoBarFitText(lSTarget, SideLabel(false), leftRoom);
        const auto* belowRight = static_cast<const QHBoxLayout*>(FInfoGridBelow->itemAtPosition(0, 2)->layout());
        int rightRoom = belowHalf - InfoBarUsedWidth(belowRight, {lSSource});
        if (!lFiltered->isHidden()) {
            rightRoom -= iFilter->sizeHint().width() + lFiltered->sizeHint().width() + 7;
        }
        InfoBarFitText(lSSource, SideLabel(true), rightRoom);
        // The warning stands centred between the switched row's icons,
        // which the sides' lengths move off the bar's middle.
        gpInfo->layout()->invalidate();
        gpInfo->layout()->activate();
        const int icons = (iSTarget->geometry().left() + iSSource->geometry().right()) / 2;
        const QRect warning = ISWarn->geometry().united(lWarnSwitch->geometry());
        const int shift = icons - (warning.left() + warning.width() / 2);
        warningCell->setContentsMargins(std::max(2 * shift, 0), 0, std::max(-2 * shift, 0), 0);
        topHalf = setHalves(FInfoGrid);
    }
    // The project label takes what its half leaves, and is left out when
    // that would show hardly anything.
    const bool below = FInfoBelowLeft->indexOf(lProject) >= 0;
    const int room = below ? belowHalf - InfoBarUsedWidth(FInfoBelowLeft, {lProject})
                           : topHalf - InfoBarUsedWidth(FInfoTopLeft, {lProject});
    InfoBarFitText(lProject, FProjectCaption, room);
    lProject->setVisible(room > 10);
}

void TfSchemaCompare::SetInfoLayoutSizes()
{
    if (FDestroying || FPending || AppClosing.load() || !CompareFilter) {
        return;
    }
    // Texts and rows change without the width changing, so both parts run
    // on every call.
    ArrangeInfoRows();
    ArrangeInfoColumns();
    gpInfo->layout()->activate();
}

void TfSchemaCompare::ShowFilterNote()
{
    lFiltered->setText(FFilterNote);
    if (!FDestroying) {
        ArrangeInfoRows();
    }
}
