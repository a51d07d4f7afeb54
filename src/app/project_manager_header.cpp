// The project manager's header: the labels and buttons over the rows,
// placed from the rows' zones so that each stands over what it concerns.

#include "app/project_manager_form.h"

#include "app/project_drop_panels.h"
#include "app/project_item_form.h"
#include "app/project_item_paint.h"
#include "app/project_item_sizes.h"
#include "app/project_tree_model.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {

constexpr int ProjectHeaderButtonSize = 20;
constexpr int ProjectHeaderGlyphSize = 14;

} // namespace

// Creates the header's labels, separators and buttons without placing them; PlaceHeader positions
// them once the tree reports its bounds. FActions.Sort is read here, so the command actions must
// already exist for the Sort button to carry the sort command.
QWidget* TfProjectManager::BuildHeaderPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pHeader"));
    FHeader.Project = new QLabel(QStringLiteral("Project"), panel);
    FHeader.Project->setObjectName(QStringLiteral("lProjectHeader"));
    lDetail = new QLabel(QStringLiteral("Project Details"), panel);
    lDetail->setObjectName(QStringLiteral("lDetail"));
    // The loop takes each array slot by reference, so the new separators are stored in FHeader
    // itself.
    for (QFrame*& separator : FHeader.Separators) {
        separator = new QFrame(panel);
        separator->setFrameShape(QFrame::VLine);
        separator->setFrameShadow(QFrame::Sunken);
    }
    // Each button gets its hint as both tooltip and accessible name, and a click calls Run; Run is
    // captured by copy because the argument is a temporary.
    const auto add = [this, panel](const char* Name, TProjectRowGlyph Glyph, const QString& Hint,
                                   const std::function<void()>& Run) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(Name));
        button->setIcon(ProjectRowGlyphIcon(Glyph, ProjectHeaderGlyphSize));
        button->setToolTip(Hint);
        button->setAccessibleName(Hint);
        button->setAutoRaise(true);
        button->resize(ProjectHeaderButtonSize, ProjectHeaderButtonSize);
        connect(button, &QToolButton::clicked, this, [Run] { Run(); });
        return button;
    };
    // Refiltering after checking keeps the shown-checked-only filter and the header in step with
    // the new marks.
    FHeader.Check = add("iAllCheck", TProjectRowGlyph::GroupCheck, QStringLiteral("Check All Projects"), [this] {
        MarkProjectListItems(-1, true);
        FilterProjectListByStyle();
    });
    FHeader.UnCheck = add("iAllUnCheck", TProjectRowGlyph::GroupUnCheck, QStringLiteral("De-check All Projects"), [this] {
        MarkProjectListItems(-1, false);
        FilterProjectListByStyle();
    });
    FHeader.Expand = add("iExpandCollapse", TProjectRowGlyph::GroupDown, QStringLiteral("Expand/Contract all groups"),
                         [this] { ExpandCollapseAll(); });
    FHeader.Run = add("iGroupRun", TProjectRowGlyph::Run, QStringLiteral("Run All Checked Projects"), [this] {
        // Run, Edit and Delete honour CommandsBlocked; checking, unchecking and expanding do not.
        if (!CommandsBlocked()) {
            GroupAction(atRun, -1);
        }
    });
    FHeader.Edit = add("bEditAll", TProjectRowGlyph::Edit, QStringLiteral("Edit All Checked Projects"), [this] {
        if (!CommandsBlocked()) {
            GroupAction(atEdit, -1);
        }
    });
    FHeader.Delete = add("iDeleteGroup", TProjectRowGlyph::Delete, QStringLiteral("Delete All Checked Projects"), [this] {
        if (!CommandsBlocked()) {
            GroupAction(atDelete, -1);
        }
    });
    FHeader.Sort = new QToolButton(panel);
    FHeader.Sort->setObjectName(QStringLiteral("bSort"));
    FHeader.Sort->setDefaultAction(FActions.Sort);
    FHeader.Sort->setAutoRaise(true);
    // The height fits the taller of a button and a text line plus 6 pixels: a font 16 pixels high
    // gives max(20, 16) + 6 = 26.
    panel->setFixedHeight(std::max(ProjectHeaderButtonSize, fontMetrics().height()) + 6);
    // Queued, so PlaceHeader runs from the event loop after the code that emitted the new bounds
    // has returned.
    connect(this, &TfProjectManager::TreeBoundsChanged, this, &TfProjectManager::PlaceHeader, Qt::QueuedConnection);
    return panel;
}

// Works out the same zones the rows paint in from the painter's current sizes and the viewport's
// width, so the header lines up with the rows.
void TfProjectManager::PlaceHeader()
{
    const TProjItemSizes& sizes = FItemPainter->CurrentItemSizes();
    const int rowWidth = vEd->viewport()->width();
    // The rows start at the tree's viewport.
    const int offset = vEd->viewport()->mapTo(this, QPoint(0, 0)).x() - FHeaderPanel->x();
    int actionLefts[3];
    for (int i = 0; i < 3; ++i) {
        actionLefts[i] = ProjectRowActionImageLeft(sizes, rowWidth, i);
    }
    const TProjectHeaderPlacement placement = ProjectHeaderPlacement(sizes, actionLefts);
    const int headerHeight = FHeaderPanel->height();
    for (int i = 0; i < 3; ++i) {
        // Each separator is 2 pixels wide and leaves 2 pixels free above and below.
        FHeader.Separators[i]->setGeometry(offset + placement.Separators[i], 2, 2, headerHeight - 4);
    }
    const auto centre = [offset, headerHeight](QLabel* Label, int Centre) {
        // The label is sized to its text first, so its width is known: centre 100 and width 40 put
        // its left edge at offset + 80.
        Label->adjustSize();
        Label->move(offset + Centre - Label->width() / 2, (headerHeight - Label->height()) / 2);
    };
    centre(FHeader.Project, placement.ProjectCentre);
    centre(lDetail, placement.DetailCentre);
    const int top = (headerHeight - ProjectHeaderButtonSize) / 2;
    QToolButton* firstButtons[] = {FHeader.Check, FHeader.UnCheck, FHeader.Expand};
    for (int i = 0; i < 3; ++i) {
        // Packed from the left 2 pixels apart: offset + 2, + 24 and + 46.
        firstButtons[i]->move(offset + 2 + i * (ProjectHeaderButtonSize + 2), top);
    }
    QToolButton* actionButtons[] = {FHeader.Run, FHeader.Edit, FHeader.Delete};
    for (int i = 0; i < 3; ++i) {
        actionButtons[i]->move(offset + placement.ButtonLefts[i], top);
    }
    FHeader.Sort->adjustSize();
    // Sits 4 pixels left of the Run button, so Run must already have been moved.
    FHeader.Sort->move(FHeader.Run->x() - FHeader.Sort->width() - 4, (headerHeight - FHeader.Sort->height()) / 2);
    // The history panel's height follows this form's height.
    FDropPanels->SetHistoryHeight(ProjectHistoryPanelHeight(height()));
}
