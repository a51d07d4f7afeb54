/*
 * Builds the picture of one project-manager row as a list of parts. Each part carries a control
 * id, row-relative bounds, an image, glyph or text, and flags for visibility, clicks and hints.
 * SetProjectItem lays a project row out left to right from the zone widths in Ctx.Sizes: name
 * zone, source and target details, last run with progress bar, and action buttons measured from
 * the row's right edge. It then adds the error line and applies the colours. The error line and
 * colour steps look up earlier parts through Find and dereference them unchecked, so this order
 * must stay. SetProjectGroupItem builds a group row, and the two hit-test functions answer clicks
 * and hints from the same picture.
 */
#include "app/project_item_row.h"

#include "app/project_item_texts.h"
#include "project/project_list_item.h"

#include <algorithm>

namespace {

using TItemRowCtl = TProjectRowControl;

constexpr int ProjectRowImage16 = 16;
constexpr int ProjectRowImage24 = 24;
constexpr int ProjectRowLabelHeight = 16;
constexpr int ProjectRowFirstLineTop = 8;
constexpr int ProjectRowSecondLineTop = 28;
constexpr int ProjectRowTypeImageLeft = 36;
constexpr int ProjectRowTitleGap = 21;
constexpr int ProjectRowProgressHeight = 10;
// The error line starts just below the standard row height, so it only shows on rows made taller
// than that.
constexpr int ProjectRowErrorTop = ProjectRowStdHeight + 2;
constexpr int ProjectRowErrorHeight = 26;
// A 16 px image plus a 4 px gap between neighbouring buttons.
constexpr int ProjectRowImageStep = 20;

// Appends a part with default fields and returns the stored element. Callers set its fields before
// the next part is added.
TProjectRowPart& ProjectRowAdd(TProjectRowPicture& Row, TItemRowCtl Control, const QRect& Bounds)
{
    TProjectRowPart part;
    part.Control = Control;
    part.Bounds = Bounds;
    Row.Parts.push_back(part);
    return Row.Parts.back();
}

TProjectRowPart& ProjectRowAddImage(TProjectRowPicture& Row, TItemRowCtl Control, const QRect& Bounds,
                                    TProjectRowImage List, int Index, const QString& Hint, bool Clickable)
{
    TProjectRowPart& part = ProjectRowAdd(Row, Control, Bounds);
    part.ImageList = List;
    part.ImageIndex = Index;
    part.Hint = Hint;
    part.Clickable = Clickable;
    return part;
}

// Glyphs are always 16x16 and clickable. The glyph enum travels in ImageIndex, which
// PaintProjectRowImage casts back.
TProjectRowPart& ProjectRowAddGlyph(TProjectRowPicture& Row, TItemRowCtl Control, const QPoint& At,
                                    TProjectRowGlyph Glyph, const QString& Hint)
{
    return ProjectRowAddImage(Row, Control, QRect(At, QSize(ProjectRowImage16, ProjectRowImage16)),
                              TProjectRowImage::Glyph, static_cast<int>(Glyph), Hint, true);
}

TProjectRowPart& ProjectRowAddLabel(TProjectRowPicture& Row, TItemRowCtl Control, const QRect& Bounds,
                                    const QString& Text)
{
    TProjectRowPart& part = ProjectRowAdd(Row, Control, Bounds);
    part.Text = Text;
    return part;
}

struct TProjectTypeLook {
    int Image;
    QString Hint;
};

// Any project type other than data compare and schema view gets the structure-compare image and
// hint.
TProjectTypeLook ProjectRowTypeLook(TProjectType Type)
{
    switch (Type) {
    case ptDataCompare: return {31, QStringLiteral("Compare the data of two databases")};
    case ptSchemaView: return {27, QStringLiteral("View the Schema and Data of database")};
    default: return {28, QStringLiteral("Compare the Structure of two databases")};
    }
}

struct TProjectSideLook {
    int Image;
    QString Hint;
};

// Oracle, MySQL and SQL Server have separate source and target images, while snapshot, backup and
// folder share one for both sides. An unlisted type falls back to the SQL Server images with an
// empty hint, so it shows no tooltip.
TProjectSideLook ProjectRowSideLook(TConnectType Type, bool Target)
{
    const QString side = Target ? QStringLiteral(" Target") : QStringLiteral(" Source");
    switch (Type) {
    case TConnectType::ctOracle: return {Target ? 6 : 5, QStringLiteral("Oracle") + side};
    case TConnectType::ctMySQL: return {Target ? 8 : 7, QStringLiteral("MySQL") + side};
    case TConnectType::ctSnapshot: return {4, QStringLiteral("Snapshot") + side};
    case TConnectType::ctBackup: return {4, QStringLiteral("Backup") + side};
    case TConnectType::ctFolder: return {4, QStringLiteral("Folder") + side};
    case TConnectType::ctSQLServer: return {Target ? 3 : 2, QStringLiteral("SQL Server") + side};
    }
    return {Target ? 3 : 2, QString()};
}

// Any of the three activities counts as progress. It shows the bar and raises the last-run label.
bool ProjectRowIsProgressing(const TProjectListItem& Item)
{
    return Item.Running || Item.DataRunning || Item.GeneratingScript;
}

// Only these four statuses count as failures, checked in both the structure status and the data
// status.
bool ProjectRowShowsError(const TProjectListItem& Item)
{
    const auto failed = [](TItemStatus Status) {
        return Status == psMissing || Status == psLoadFailed || Status == psCntFailed || Status == psInternalFail;
    };
    return failed(Item.ItemStatus) || failed(Item.DataItemStatus);
}

// The left column: check marks, the on-completion marker, the type image,
// the name and the type text.
void ProjectRowAddNameZone(TProjectRowPicture& Row, const TProjectListItem& Item, const TProjectRowContext& Ctx)
{
    // Vertically centres a 16 px image in the standard row. The check mark sits 10 px above that
    // line and the on-completion marker 12 px below.
    const int mid = (ProjectRowStdHeight - ProjectRowImage16) / 2;
    const QRect check(6, mid - 10, ProjectRowImage16, ProjectRowImage16);
    // Checked and unchecked share one box, and exactly one of them is visible by Selected. A click
    // therefore only ever meets the one shown.
    ProjectRowAddImage(Row, TItemRowCtl::iChecked, check, TProjectRowImage::List16, 36,
                       QStringLiteral("Remove this project from the selected projects"), true)
        .Visible = Item.Selected;
    ProjectRowAddImage(Row, TItemRowCtl::iUnchecked, check, TProjectRowImage::List16, 35,
                       QStringLiteral("Add this project to the selected projects"), true)
        .Visible = !Item.Selected;
    TProjectRowPart& onComp = ProjectRowAddGlyph(Row, TItemRowCtl::iOnComp, QPoint(6, mid + 12), TProjectRowGlyph::OnComp,
                                                 QStringLiteral("On Completion events active"));
    // The marker only tells; its click does nothing.
    onComp.Clickable = false;
    onComp.Visible = Item.HasOnCompletion;
    const TProjectTypeLook type = ProjectRowTypeLook(Item.ProjectType);
    ProjectRowAddImage(Row, TItemRowCtl::iProjectType,
                       QRect(ProjectRowTypeImageLeft, (ProjectRowStdHeight - ProjectRowImage24) / 2, ProjectRowImage24,
                             ProjectRowImage24),
                       TProjectRowImage::List24, type.Image, type.Hint, false);
    // The name and type labels start 5 px into the Project zone, which follows the FirstButtons
    // zone.
    const int left = Ctx.Sizes.FirstButtons + 5;
    const int width = Ctx.Sizes.Project - 5;
    TProjectRowPart& name = ProjectRowAddLabel(Row, TItemRowCtl::lProject,
                                               QRect(left, Ctx.Font.ProjectTop, width, Ctx.LineHeight + 3),
                                               Item.ProjectName);
    name.Hint = Item.ProjectFilename;
    name.Bold = true;
    // The "Project Type: " prefix is only added when the Project zone is wider than 200 px.
    const QString typeText = Ctx.Sizes.Project > 200 ? QStringLiteral("Project Type: ") + Item.ProjectTypeText()
                                                     : Item.ProjectTypeText();
    ProjectRowAddLabel(Row, TItemRowCtl::lProjectType, QRect(left, ProjectRowSecondLineTop, width, ProjectRowLabelHeight),
                       typeText);
}

// Inputs for one connection column; ValueWidth is the width given to the server and database
// values.
struct TProjectSideInput {
    QString Connection;
    TConnectType Type;
    bool AskPassword;
    bool Target;
    int Left;
    int ValueWidth;
};

// One connection column: its image or lock, titles and values.
void ProjectRowAddSide(TProjectRowPicture& Row, const TProjectSideInput& Side, const TProjectRowContext& Ctx)
{
    // Titles are shown only when the detail zone is at least 500 px. Otherwise they are empty with
    // zero width, and the values move left to take their place.
    const bool wide = Ctx.Sizes.Detail >= 500;
    const QString serverTitle = wide ? QStringLiteral("Server:") : QString();
    const QString databaseTitle = wide ? QStringLiteral("Database:") : QString();
    const int titleLeft = Side.Left + ProjectRowTitleGap;
    const int titleWidth = wide ? Ctx.TextWidth(databaseTitle, 0) : 0;
    // Example: a column at Left 300 that is narrow gives valueLeft 300 + 21 + 0 + 5 = 326. If
    // wide, and "Database:" measures 60 px, it gives 386.
    const int valueLeft = titleLeft + titleWidth + 5;
    const TProjectSideLook look = ProjectRowSideLook(Side.Type, Side.Target);
    // The lock sits under the connection image at top 3 + 16 + 2 = 21. When no password is asked,
    // the image drops to the second line instead and the lock is hidden.
    const int lockTop = 3 + ProjectRowImage16 + 2;
    TProjectRowPart& lock = ProjectRowAddGlyph(Row, Side.Target ? TItemRowCtl::iTgtLock : TItemRowCtl::iSrcLock,
                                               QPoint(Side.Left, lockTop), TProjectRowGlyph::Lock,
                                               QStringLiteral("Click to enter password\r\nPassword was not saved with "
                                                              "the project and \r\nmaybe required to connect."));
    lock.Visible = Side.AskPassword;
    const int imageTop = Side.AskPassword ? 3 : ProjectRowSecondLineTop;
    ProjectRowAddImage(Row, Side.Target ? TItemRowCtl::iTarget : TItemRowCtl::iSource,
                       QRect(Side.Left, imageTop, ProjectRowImage16, ProjectRowImage16), TProjectRowImage::ProjectGroup,
                       look.Image, look.Hint, false);
    const QRect serverTitleBounds(titleLeft, ProjectRowFirstLineTop, titleWidth, ProjectRowLabelHeight);
    const QRect databaseTitleBounds(titleLeft, ProjectRowSecondLineTop, titleWidth, ProjectRowLabelHeight);
    ProjectRowAddLabel(Row, Side.Target ? TItemRowCtl::lTargetServerTitle : TItemRowCtl::lSourceServerTitle, serverTitleBounds,
                       serverTitle);
    ProjectRowAddLabel(Row, Side.Target ? TItemRowCtl::lTargetDatabaseTitle : TItemRowCtl::lSourceDatabaseTitle,
                       databaseTitleBounds, databaseTitle);
    // An empty connection or a lone colon counts as undefined and shows the placeholder texts
    // instead of extracted names.
    const bool defined = !Side.Connection.isEmpty() && Side.Connection != QLatin1String(":");
    const QString server =
        defined ? TProjectListItem::ExtractServer(Side.Connection) : QStringLiteral("No Server Defined");
    const QString database =
        defined ? TProjectListItem::ExtractDB(Side.Connection) : QStringLiteral("No Database Defined");
    // A negative width becomes 0, so a cramped zone yields empty labels rather than inverted
    // rectangles.
    const int valueWidth = std::max(0, Side.ValueWidth >= 0 ? Side.ValueWidth : 0);
    ProjectRowAddLabel(Row, Side.Target ? TItemRowCtl::lTargetServer : TItemRowCtl::lSourceServer,
                       QRect(valueLeft, ProjectRowFirstLineTop, valueWidth, ProjectRowLabelHeight), server);
    ProjectRowAddLabel(Row, Side.Target ? TItemRowCtl::lTargetDatabase : TItemRowCtl::lSourceDatabase,
                       QRect(valueLeft, ProjectRowSecondLineTop, valueWidth, ProjectRowLabelHeight), database);
}

// Repeats ProjectRowAddSide's valueLeft formula so that value widths can be sized before the side
// is built. The two formulas must change together.
int ProjectRowValueLeft(int ColumnLeft, const TProjectRowContext& Ctx)
{
    const bool wide = Ctx.Sizes.Detail >= 500;
    return ColumnLeft + ProjectRowTitleGap + (wide ? Ctx.TextWidth(QStringLiteral("Database:"), 0) : 0) + 5;
}

void ProjectRowAddDetails(TProjectRowPicture& Row, const TProjectListItem& Item, const TProjectRowContext& Ctx)
{
    // zone is the left edge of the detail area, and middle is its centre where the target column
    // begins.
    const int zone = Ctx.Sizes.FirstButtons + Ctx.Sizes.Project;
    const int sourceLeft = zone + 5;
    const int middle = zone + Ctx.Sizes.Detail / 2;
    // Relies on enum order: only types up to ptDataCompare have a target connection.
    const bool hasTarget = Item.ProjectType <= ptDataCompare;
    // A schema view has no target column: its values take the room.
    const int sourceValueLeft = ProjectRowValueLeft(sourceLeft, Ctx);
    // Example, narrow details: zone 300, Detail 400, middle 500, sourceValueLeft 331. This gives a
    // source width of 169 with a target, or 300 + 400 - 331 - 5 = 364 for a schema view.
    const int sourceWidth = hasTarget ? middle - sourceValueLeft : zone + Ctx.Sizes.Detail - sourceValueLeft - 5;
    ProjectRowAddSide(Row, {Item.Source, Item.SourceType, Item.GetAskSrcPassword(), false, sourceLeft, sourceWidth},
                      Ctx);
    if (!hasTarget) {
        return;
    }
    // The target reuses the source's value width, so both columns get equal value space.
    const int targetLeft = middle + 5;
    ProjectRowAddSide(Row,
                      {Item.Target, Item.TargetType, Item.GetAskTgtPassword(), true, targetLeft, middle - sourceValueLeft},
                      Ctx);
}

void ProjectRowAddLastRun(TProjectRowPicture& Row, const TProjectListItem& Item, const TProjectRowContext& Ctx)
{
    // The last-run zone follows the details. Its label is 5 px narrower than the Action zone.
    const int left = Ctx.Sizes.FirstButtons + Ctx.Sizes.Project + Ctx.Sizes.Detail + 5;
    const int width = Ctx.Sizes.Action - 5;
    const bool progressing = ProjectRowIsProgressing(Item);
    // While progressing, the label moves to top 5 so that the bar fits below it; otherwise the
    // label is centred.
    const int top = progressing ? 5 : (ProjectRowStdHeight - ProjectRowLabelHeight) / 2;
    const QString text = ProjectLastRunText(Item, Ctx.Sizes.Action >= ProjectWideActionZone);
    TProjectRowPart& label = ProjectRowAddLabel(Row, TItemRowCtl::lLastRun, QRect(left, top, width, ProjectRowLabelHeight),
                                                text);
    // The font size is fitted so that the text fits the label's width, measuring each candidate
    // pixel size through Ctx.TextWidth.
    label.FontPixels = FitLastRunFontPixels(width, ProjectRowLabelHeight,
                                            [&](int Pixels) { return Ctx.TextWidth(text, Pixels); });
    // The bar sits 6 px above the bottom of the standard row and is always added, with only its
    // visibility following progress.
    TProjectRowPart& progress =
        ProjectRowAdd(Row, TItemRowCtl::PG,
                      QRect(left, ProjectRowStdHeight - ProjectRowProgressHeight - 6, width, ProjectRowProgressHeight));
    progress.Visible = progressing;
}

} // namespace

// Action buttons are measured from the row's right edge, 20 px apart. Example: RowWidth 1000 and
// ActionButtons 90 put buttons 0, 1 and 2 at 912, 932 and 952.
int ProjectRowActionImageLeft(const TProjItemSizes& Sizes, int RowWidth, int Index)
{
    return RowWidth - Sizes.ActionButtons + 2 + Index * ProjectRowImageStep;
}

namespace {

void ProjectRowAddActions(TProjectRowPicture& Row, const TProjectListItem& Item, const TProjectRowContext& Ctx)
{
    // Same origin as ProjectRowActionImageLeft with index 0; the favourite image below uses it at
    // step 3.
    const int left = Ctx.RowWidth - Ctx.Sizes.ActionButtons + 2;
    const int top = (ProjectRowStdHeight - ProjectRowImage16) / 2;
    // Run, edit, delete and favourite appear only on the focused row or the row under the mouse.
    // ProjectRowApplyColour later adds run and edit for selected rows.
    const bool shown = Ctx.State.Focused || Ctx.State.Hot;
    TProjectRowPart& pause = ProjectRowAddLabel(Row, TItemRowCtl::lPause, QRect(left, top + 19, 40, 14),
                                                QStringLiteral("Skip"));
    pause.Hint = QStringLiteral("Override data compare selection and select tables to skip");
    pause.Clickable = true;
    // The Skip link sits under the buttons and only shows while a data compare runs.
    pause.Visible = Item.DataRunning;
    const std::pair<TItemRowCtl, TProjectRowGlyph> glyphs[] = {{TItemRowCtl::iRun, TProjectRowGlyph::Run},
                                                          {TItemRowCtl::iEdit, TProjectRowGlyph::Edit},
                                                          {TItemRowCtl::iDelete, TProjectRowGlyph::Delete}};
    const QString hints[] = {QStringLiteral("Run this project"), QStringLiteral("Edit this project"),
                             ProjectDeleteHint(Ctx.AllowDelete)};
    for (int i = 0; i < 3; ++i) {
        ProjectRowAddGlyph(Row, glyphs[i].first, QPoint(ProjectRowActionImageLeft(Ctx.Sizes, Ctx.RowWidth, i), top),
                           glyphs[i].second,
                           hints[i])
            .Visible = shown;
    }
    // Any Favourite value of 1 or more counts as a favourite and picks image 1; otherwise image 0.
    const bool favourite = Item.Favourite >= 1;
    ProjectRowAddImage(Row, TItemRowCtl::iFavourite,
                       QRect(left + 3 * ProjectRowImageStep, top, ProjectRowImage16, ProjectRowImage16),
                       TProjectRowImage::ProjectGroup, favourite ? 1 : 0,
                       favourite ? QStringLiteral("Remove this project from favorites")
                                 : QStringLiteral("Make this project a favorite"),
                       true)
        .Visible = shown;
}

// The error line under a failed row, from the type image to where the
// favourite image stands.
void ProjectRowAddErrorLine(TProjectRowPicture& Row, const TProjectListItem& Item)
{
    // The error line shows for a failed status unless either status is psNeedPass. Its parts are
    // added either way, and only their visibility changes.
    const bool show = ProjectRowShowsError(Item) && Item.ItemStatus != psNeedPass && Item.DataItemStatus != psNeedPass;
    // Needs the favourite image and the name label to exist already. Find would return null if
    // this ran before the name zone and actions were added.
    const QRect favourite = Row.Find(TItemRowCtl::iFavourite)->Bounds;
    const QRect name = Row.Find(TItemRowCtl::lProject)->Bounds;
    const int errorLeft = ProjectRowTypeImageLeft - 8;
    // The clear button takes the favourite's x on the error line. Its bounds are copied at once
    // for the label and shape below.
    const QRect close = ProjectRowAddGlyph(Row, TItemRowCtl::iAlertClose, QPoint(favourite.left(), ProjectRowErrorTop + 5),
                                           TProjectRowGlyph::AlertClose, QStringLiteral("Clear error message"))
                            .Bounds;
    // The image index depends only on whether ItemStatus is psMsg.
    ProjectRowAddImage(Row, TItemRowCtl::iError,
                       QRect(errorLeft, ProjectRowErrorTop + 1, ProjectRowImage24, ProjectRowImage24),
                       TProjectRowImage::List24, Item.ItemStatus == psMsg ? 10 : 6, QString(), false);
    // The error text runs from the name's left edge to 5 px before the clear button.
    ProjectRowAddLabel(Row, TItemRowCtl::lError,
                       QRect(name.left(), ProjectRowErrorTop + 5, close.left() - 5 - name.left(), ProjectRowLabelHeight),
                       ProjectAlertLine(Item))
        .Hint = ProjectAlertHint(Item);
    // The background runs from 5 px left of the error image to the clear button's right edge, 26
    // px tall.
    ProjectRowAdd(Row, TItemRowCtl::sError,
                  QRect(QPoint(errorLeft - 5, ProjectRowErrorTop),
                        QPoint(close.right(), ProjectRowErrorTop + ProjectRowErrorHeight - 1)));
    // All four error parts share one visibility. The found parts are always present, so the
    // lookups cannot be null here.
    for (TItemRowCtl control : {TItemRowCtl::iAlertClose, TItemRowCtl::iError, TItemRowCtl::lError, TItemRowCtl::sError}) {
        Row.Find(control)->Visible = show;
    }
}

void ProjectRowApplyColour(TProjectRowPicture& Row, const TProjectListItem& Item, const TProjectRowContext& Ctx)
{
    // The fill, darkening steps and error frame all come from the item and its row state.
    const TProjectRowColour colour = SetProjectItemColor(Item, Ctx.State);
    Row.Fill = colour.Fill;
    Row.DarkSteps = colour.DarkSteps;
    Row.ErrorFrame = colour.ErrorFrame;
    // A last-row line replaces the faded separator with a solid one.
    if (colour.LastRowLine) {
        Row.BottomLine = ProjectLastRowLineColour;
    }
    // Selected or focused rows always show run and edit even when not hot, while delete and
    // favourite keep the hot rule. This must run after ProjectRowAddActions to override it.
    if (Ctx.State.Focused || Ctx.State.Selected) {
        Row.Find(TItemRowCtl::iRun)->Visible = true;
        Row.Find(TItemRowCtl::iEdit)->Visible = true;
    }
}

// One search serves both Find overloads, with auto* keeping the row's constness. It returns the
// first part with that control, or nullptr.
template <typename TRow> auto* ProjectRowFindIn(TRow& Row, TProjectRowControl Control)
{
    const auto found = std::find_if(Row.Parts.begin(), Row.Parts.end(),
                                    [Control](const TProjectRowPart& Part) { return Part.Control == Control; });
    return found == Row.Parts.end() ? nullptr : &*found;
}

} // namespace

TProjectRowPart* TProjectRowPicture::Find(TProjectRowControl Control)
{
    return ProjectRowFindIn(*this, Control);
}

const TProjectRowPart* TProjectRowPicture::Find(TProjectRowControl Control) const
{
    return ProjectRowFindIn(*this, Control);
}

TProjectRowPicture SetProjectItem(const TProjectListItem& Item, const TProjectRowContext& Context)
{
    TProjectRowPicture row;
    // The height comes from CalcNodeHeight rather than the laid-out parts.
    row.Height = CalcNodeHeight(&Item);
    ProjectRowAddNameZone(row, Item, Context);
    ProjectRowAddDetails(row, Item, Context);
    ProjectRowAddLastRun(row, Item, Context);
    ProjectRowAddActions(row, Item, Context);
    // The error line and colour steps must come last because they look up parts added by the
    // earlier steps.
    ProjectRowAddErrorLine(row, Item);
    ProjectRowApplyColour(row, Item, Context);
    return row;
}

// Group rows have a fixed height and their own fill and bottom line; they carry no project data.
TProjectRowPicture SetProjectGroupItem(const TProjectGroupRowInput& Group, const TProjectRowContext& Context)
{
    TProjectRowPicture row;
    row.IsGroup = true;
    row.Height = ProjectGroupRowHeight;
    row.Fill = ProjectGroupFill(Context.State);
    row.BottomLine = ProjectGroupBottomLineColour;
    // A top line is drawn when the group above is expanded, so a separator closes off that group's
    // projects.
    if (Group.PreviousExpanded) {
        row.TopLine = ProjectGroupBottomLineColour;
    }
    const int top = (ProjectGroupRowHeight - ProjectRowImage16) / 2;
    const bool shown = Context.State.Focused || Context.State.Hot;
    const bool favourite = Group.Favourite >= 1;
    ProjectRowAddImage(row, TItemRowCtl::iGroupFavourite, QRect(6, top, ProjectRowImage16, ProjectRowImage16),
                       TProjectRowImage::ProjectGroup, favourite ? 1 : 0,
                       favourite ? QStringLiteral("Remove this group from favorites")
                                 : QStringLiteral("Add this group as a favorite group"),
                       true)
        .Visible = shown;
    const QString caption = QStringLiteral("Project Group:");
    const int labelLeft = 28;
    // Measured in the plain font at its default size, since a pixel size of 0 means no override.
    const int labelWidth = Context.TextWidth(caption, 0);
    const int labelTop = Context.Font.ProjectTop + 2;
    ProjectRowAddLabel(row, TItemRowCtl::lPGLabel, QRect(labelLeft, labelTop, labelWidth, ProjectRowLabelHeight), caption);
    // The label below is the plain width enlarged by a fifth plus 8 px to hold the bold text.
    // Example: 100 px becomes 128 px.
    const QString name = QStringLiteral("%1 (%2)").arg(Group.Name).arg(Group.Count);
    // The name is drawn bold; the measure is of the plain font.
    TProjectRowPart& nameLabel = ProjectRowAddLabel(
        row, TItemRowCtl::lGroupName,
        QRect(labelLeft + labelWidth + 4, labelTop, Context.TextWidth(name, 0) * 6 / 5 + 8, ProjectRowLabelHeight), name);
    nameLabel.Hint = QStringLiteral("Click to edit the group name");
    nameLabel.Clickable = true;
    nameLabel.Bold = true;
    // Both arrows share one box 22 px from the right edge. Only one is visible, chosen by
    // Expanded.
    const QPoint expandAt(Context.RowWidth - 22, top);
    // An empty hint means the arrows give no tooltip, but they still answer clicks.
    ProjectRowAddGlyph(row, TItemRowCtl::iGroupUp, expandAt, TProjectRowGlyph::GroupUp, QString()).Visible =
        !Group.Expanded;
    ProjectRowAddGlyph(row, TItemRowCtl::iGroupDown, expandAt, TProjectRowGlyph::GroupDown, QString()).Visible =
        Group.Expanded;
    // The four group buttons start two steps left of the action zone, 20 px apart. Example:
    // RowWidth 1000 and ActionButtons 90 give 870, 890, 910 and 930.
    const int left = Context.RowWidth - Context.Sizes.ActionButtons - 2 * ProjectRowImageStep;
    const struct {
        TItemRowCtl Control;
        TProjectRowGlyph Glyph;
        const char* Hint;
    } actions[] = {
        {TItemRowCtl::iGroupRun, TProjectRowGlyph::GroupRun, "Run all projects in this group"},
        {TItemRowCtl::iGroupCheck, TProjectRowGlyph::GroupCheck, "Select all projects in this group"},
        {TItemRowCtl::iGroupUnCheck, TProjectRowGlyph::GroupUnCheck, "Deselect all projects in this group"},
        {TItemRowCtl::iDeleteGroup, TProjectRowGlyph::GroupDelete,
         "Delete this group and optionally delete all projects within the group"},
    };
    for (int i = 0; i < 4; ++i) {
        ProjectRowAddGlyph(row, actions[i].Control, QPoint(left + i * ProjectRowImageStep, top), actions[i].Glyph,
                           QString::fromLatin1(actions[i].Hint))
            .Visible = shown;
    }
    return row;
}

// Point must be row-relative like the bounds. It returns the first visible, clickable part
// containing Point in insertion order, or nullptr.
const TProjectRowPart* ClickedProjectRowPart(const TProjectRowPicture& Row, const QPoint& Point)
{
    for (const TProjectRowPart& part : Row.Parts) {
        if (part.Visible && part.Clickable && part.Bounds.contains(Point)) {
            return &part;
        }
    }
    return nullptr;
}

// Uses the same search as clicks but looks for any visible part with a non-empty hint.
// Non-clickable parts such as the type image can therefore still show hints.
const TProjectRowPart* HintedProjectRowPart(const TProjectRowPicture& Row, const QPoint& Point)
{
    for (const TProjectRowPart& part : Row.Parts) {
        if (part.Visible && !part.Hint.isEmpty() && part.Bounds.contains(Point)) {
            return &part;
        }
    }
    return nullptr;
}
