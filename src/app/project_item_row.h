#pragma once

#include "app/project_item_colors.h"
#include "app/project_item_sizes.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class TProjectGroup;
class TProjectListItem;

// The controls a project row and a group row show, in the order in which a
// click or a hint looks for the one under the mouse.
enum class TProjectRowControl {
    iChecked,
    iUnchecked,
    iOnComp,
    iProjectType,
    lProject,
    lProjectType,
    iSrcLock,
    iSource,
    lSourceServerTitle,
    lSourceDatabaseTitle,
    lSourceServer,
    lSourceDatabase,
    iTgtLock,
    iTarget,
    lTargetServerTitle,
    lTargetDatabaseTitle,
    lTargetServer,
    lTargetDatabase,
    lLastRun,
    PG,
    lPause,
    iRun,
    iEdit,
    iDelete,
    iFavourite,
    iAlertClose,
    iError,
    lError,
    sError,
    lPGLabel,
    lGroupName,
    iGroupUp,
    iGroupDown,
    iGroupRun,
    iGroupCheck,
    iGroupUnCheck,
    iDeleteGroup,
    iGroupFavourite,
};

// The small pictures the row draws itself.
enum class TProjectRowGlyph { Run, Edit, Delete, Lock, AlertClose, OnComp, GroupUp, GroupDown, GroupRun, GroupCheck,
                              GroupUnCheck, GroupDelete };

// Where a control's picture comes from: one of the shared lists, or a
// small glyph the row draws itself.
enum class TProjectRowImage { None, ProjectGroup, List24, List16, Glyph };

// One control of a row as it is painted and hit: bounds relative to the
// row's top left, its text or image, its hint and whether a click on it
// does something.
struct TProjectRowPart {
    TProjectRowControl Control = TProjectRowControl::lProject;
    QRect Bounds;
    bool Visible = true;
    QString Text;
    QString Hint;
    TProjectRowImage ImageList = TProjectRowImage::None;
    int ImageIndex = -1;
    bool Clickable = false;
    bool Bold = false;
    // Labels: the pixel height of the font; 0 the row's font.
    int FontPixels = 0;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
};

// A whole row: its controls, height and colours.
struct TProjectRowPicture {
    std::vector<TProjectRowPart> Parts;
    int Height = 0;
    TProjectFill Fill = TProjectFill::StdFill;
    int DarkSteps = 0;
    bool ErrorFrame = false;
    QColor BottomLine;
    QColor TopLine;
    bool IsGroup = false;

    TProjectRowPart* Find(TProjectRowControl Control);
    const TProjectRowPart* Find(TProjectRowControl Control) const;
};

// What a row needs besides its item to lay itself out.
struct TProjectRowContext {
    TProjItemSizes Sizes;
    TProjectItemFontLayout Font;
    TProjectRowState State;
    int RowWidth = 0;
    bool AllowDelete = false;
    // The pixel height of the row's font.
    int LineHeight = 12;
    // Measures a text in the font of FontPixels (0 the row's font).
    std::function<int(const QString& Text, int FontPixels)> TextWidth;
};

// The left edge of a project row's action image: 0 run, 1 edit, 2 delete.
int ProjectRowActionImageLeft(const TProjItemSizes& Sizes, int RowWidth, int Index);

// Fills the picture of a project row (the row form's project panel).
TProjectRowPicture SetProjectItem(const TProjectListItem& Item, const TProjectRowContext& Context);

// The group row: caption "%s (%d)", the images of the focused or hot row,
// its lines.
struct TProjectGroupRowInput {
    QString Name;
    int Count = 0;
    int Favourite = 0;
    bool Expanded = false;
    bool PreviousExpanded = false;
};
TProjectRowPicture SetProjectGroupItem(const TProjectGroupRowInput& Group, const TProjectRowContext& Context);

// The first visible control under Point (relative to the row) that answers:
// for a click one with an action, for a hint one with a hint.
const TProjectRowPart* ClickedProjectRowPart(const TProjectRowPicture& Row, const QPoint& Point);
const TProjectRowPart* HintedProjectRowPart(const TProjectRowPicture& Row, const QPoint& Point);
