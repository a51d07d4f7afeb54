/*
 * Turns the project list and the project groups into a two-level Qt item model for the project
 * manager's tree, and decides which project rows the filters hide. Rebuild sorts the lists, then
 * fills FRoots either with one root per group holding that group's projects as children, or with
 * one root per project. Rows store only a group index or a project ID, and every lookup goes back
 * to the lists. ApplyFilters sets each project row's Hidden flag, first from the type and check
 * settings and then from the search box's regular expression, and signals FilterApplied for the
 * view to act on. An index's internal ID is 0 for a root row and the root's row plus one for a
 * child, which is how parent, ItemAt and GroupAt find their row.
 */
#include "app/project_tree_model.h"

#include "core/date_time.h"
#include "project/project_groups.h"
#include "project/project_list.h"

#include <QFont>
#include <QLocale>
#include <QSize>
#include <QRegularExpression>

namespace {

// The name, and the details beneath the header's "Project Details".
constexpr int ProjectTreeColumns = 2;
// Height every row asks of the view until SetRowHeights changes it.
constexpr int ProjectTreeRowHeight = 26;

// Removes a switch of the text filter, with the blank before it first.
bool TakeProjectFilterSwitch(QString& Text, const QString& Switch)
{
    if (!Text.contains(Switch)) {
        return false;
    }
    Text.remove(QLatin1Char(' ') + Switch);
    Text.remove(Switch);
    return true;
}

QString ProjectRunDateText(TDateTime LastRun)
{
    // Formats the last run as year, month abbreviation, day and hour#minute in the system locale,
    // lower-cased like the rest of the filter subject.
    return QLocale().toString(QDateTimeFrom(LastRun), QStringLiteral("yyyy/MMM/dd/hh'#'mm")).toLower();
}

} // namespace

// Maps SortValue to a sort: 1 is run date ascending, 2 is name ascending, 3 is name descending,
// and any other value is run date descending; the grouped display uses ssGroupRunDate and
// ssGroupName instead.
TProjectSortOrder ProjectSortOrder(int SortValue, bool Grouped)
{
    switch (SortValue) {
    case 1:
        return {Grouped ? ssGroupRunDate : ssRunDate, true};
    case 2:
        return {Grouped ? ssGroupName : ssProjectName, true};
    case 3:
        return {Grouped ? ssGroupName : ssProjectName, false};
    default:
        return {Grouped ? ssGroupRunDate : ssRunDate, false};
    }
}

// Lower-cases the text before stripping both switches, so "Prod /T" gives Expression "prod" with
// TargetOnly set; both switches may be set at once.
TProjectTextFilter ParseProjectTextFilter(const QString& FilterText)
{
    TProjectTextFilter filter;
    QString text = FilterText.toLower();
    filter.SourceOnly = TakeProjectFilterSwitch(text, QStringLiteral("/s"));
    filter.TargetOnly = TakeProjectFilterSwitch(text, QStringLiteral("/t"));
    filter.Expression = text;
    return filter;
}

// Joins, each after a blank, the name (only with neither switch), the source unless /t, the target
// unless /s or the item is a schema view, and always the run date; with both switches only the run
// date remains.
QString ProjectFilterSubject(const TProjectListItem& Item, const TProjectTextFilter& Filter)
{
    QString subject;
    if (!Filter.SourceOnly && !Filter.TargetOnly) {
        subject = Item.ProjectName.toLower();
    }
    if (!Filter.TargetOnly) {
        subject += QLatin1Char(' ') + Item.Source.toLower();
    }
    if (!Filter.SourceOnly && Item.ProjectType != ptSchemaView) {
        subject += QLatin1Char(' ') + Item.Target.toLower();
    }
    subject += QLatin1Char(' ') + ProjectRunDateText(Item.LastRun);
    return subject;
}

// Picks the first band whose limit is at least the font size: 14 pixels gives 85, 18 gives 120,
// and 19 gives Unchanged.
int ProjectTreeDefaultRowHeight(int CaptionFontPixels, int Unchanged)
{
    struct TCaptionRowHeight {
        int MaxPixels;
        int RowHeight;
    };
    static constexpr TCaptionRowHeight Heights[] = {{11, 65}, {16, 85}, {18, 120}};
    for (const TCaptionRowHeight& height : Heights) {
        if (CaptionFontPixels <= height.MaxPixels) {
            return height.RowHeight;
        }
    }
    return Unchanged;
}

TProjectTreeModel::TProjectTreeModel(TProjectList* ProjectList, TProjectGroups* ProjectGroups, QObject* Parent)
    : QAbstractItemModel(Parent),
      FProjectList(ProjectList),
      FProjectGroups(ProjectGroups),
      FGroupRowHeight(ProjectTreeRowHeight),
      FProjectRowHeight(ProjectTreeRowHeight)
{
}

void TProjectTreeModel::SetRowHeights(int GroupRowHeight, int ProjectRowHeight)
{
    // Unchanged heights return early, sparing the view a full relayout.
    if (GroupRowHeight == FGroupRowHeight && ProjectRowHeight == FProjectRowHeight) {
        return;
    }
    // Qt has no signal for a changed size hint of every row: the layout
    // change makes the view measure the rows again.
    emit layoutAboutToBeChanged();
    FGroupRowHeight = GroupRowHeight;
    FProjectRowHeight = ProjectRowHeight;
    emit layoutChanged();
}

// Groups are shown only when wanted and at least one exists. The projects are sorted and indexed
// before the rows are built, so children and flat rows follow the sort order; the filters run
// after the reset so FilterApplied refers to the new rows.
void TProjectTreeModel::Rebuild(bool SortGroups)
{
    beginResetModel();
    FRoots.clear();
    FDisplayWithGroups = FGroupsWanted && FProjectGroups->Count() > 0;
    if (FDisplayWithGroups) {
        if (SortGroups) {
            FProjectGroups->Sort(gssFavName, true);
        }
        SortProjects(true);
        FProjectList->SetIndex(true, FProjectGroups);
        BuildGrouped();
    } else {
        SortProjects(false);
        FProjectList->SetIndex(false, FProjectGroups);
        BuildFlat();
    }
    endResetModel();
    ApplyFilters();
}

void TProjectTreeModel::SortProjects(bool Grouped)
{
    const TProjectSortOrder order = ProjectSortOrder(FProjectList->ProjectSettings()->SortValue, Grouped);
    FProjectList->Sort(order.Style, order.Ascending);
}

// Builds one root per group in group order, with the projects whose ProjectGroupID equals the
// group's GroupID as children; a project matching no group gets no row. This costs one comparison
// per pair of group and project.
void TProjectTreeModel::BuildGrouped()
{
    for (int g = 0; g < FProjectGroups->Count(); ++g) {
        TRootRow root;
        root.GroupIndex = g;
        const int groupID = FProjectGroups->GetItem(g)->GroupID;
        for (int i = 0; i < FProjectList->Count(); ++i) {
            const TProjectListItem* item = FProjectList->GetItem(i);
            if (item->ProjectGroupID == groupID) {
                root.Children.push_back(TProjectRow{item->ID, false});
            }
        }
        FRoots.push_back(std::move(root));
    }
}

void TProjectTreeModel::BuildFlat()
{
    for (int i = 0; i < FProjectList->Count(); ++i) {
        TRootRow root;
        root.Project.ItemID = FProjectList->GetItem(i)->ID;
        FRoots.push_back(std::move(root));
    }
}

// Visits each project row: a root's own row only in the flat display, and the children, which only
// group roots have.
template <typename Visit> void TProjectTreeModel::ForEachProjectRow(Visit&& Visitor)
{
    for (TRootRow& root : FRoots) {
        if (root.GroupIndex < 0) {
            Visitor(root.Project);
        }
        for (TProjectRow& child : root.Children) {
            Visitor(child);
        }
    }
}

template <typename Visit> void TProjectTreeModel::ForEachProjectRow(Visit&& Visitor) const
{
    for (const TRootRow& root : FRoots) {
        if (root.GroupIndex < 0) {
            Visitor(root.Project);
        }
        for (const TProjectRow& child : root.Children) {
            Visitor(child);
        }
    }
}

// A null item is never hidden. A type switched off in the settings hides its projects; otherwise,
// with AllChecked set, every unchecked project is hidden.
bool TProjectTreeModel::HiddenByDisplayFilter(const TProjectListItem* Item) const
{
    if (!Item) {
        return false;
    }
    TProjectListSettings& settings = *FProjectList->ProjectSettings();
    switch (Item->ProjectType) {
    case ptSchemaCompare:
        if (settings.CompareFilter()) {
            return true;
        }
        break;
    case ptSchemaView:
        if (settings.SchemaViewFilter()) {
            return true;
        }
        break;
    case ptDataCompare:
        if (settings.DataFilter()) {
            return true;
        }
        break;
    default:
        break;
    }
    return settings.AllChecked() && !Item->Selected;
}

// Compiles the expression case-insensitively for each item; "prod|test" keeps the items whose
// subject contains either word.
bool TProjectTreeModel::HiddenByTextFilter(const TProjectListItem& Item, const TProjectTextFilter& Filter) const
{
    const QRegularExpression expression(Filter.Expression, QRegularExpression::CaseInsensitiveOption);
    // An expression still being typed may not be valid yet: it hides nothing.
    if (!expression.isValid()) {
        return false;
    }
    return !expression.match(ProjectFilterSubject(Item, Filter)).hasMatch();
}

// The first pass recomputes every row from the display settings, dropping any earlier text hiding;
// the second runs the text filter only on rows still shown. A row whose ID is no longer in the
// list stays visible.
void TProjectTreeModel::ApplyFilters()
{
    ForEachProjectRow([this](TProjectRow& Row) {
        Row.Hidden = HiddenByDisplayFilter(FProjectList->FindByID(Row.ItemID));
    });
    if (!FTextFilter.isEmpty()) {
        const TProjectTextFilter filter = ParseProjectTextFilter(FTextFilter);
        ForEachProjectRow([this, &filter](TProjectRow& Row) {
            const TProjectListItem* item = FProjectList->FindByID(Row.ItemID);
            if (item && !Row.Hidden) {
                Row.Hidden = HiddenByTextFilter(*item, filter);
            }
        });
    }
    emit FilterApplied();
}

void TProjectTreeModel::SetTextFilter(const QString& FilterText)
{
    FTextFilter = FilterText;
    ApplyFilters();
}

// Decodes the internal ID: 0 means a root row, which has a project row only in the flat display,
// and n means child Index.row() of root n-1. For example, the third child of root 0 has row 2 and
// ID 1.
const TProjectTreeModel::TProjectRow* TProjectTreeModel::ProjectRowAt(const QModelIndex& Index) const
{
    if (!Index.isValid()) {
        return nullptr;
    }
    const quintptr parentRow = Index.internalId();
    if (parentRow == 0) {
        const TRootRow& root = FRoots[static_cast<size_t>(Index.row())];
        return root.GroupIndex < 0 ? &root.Project : nullptr;
    }
    return &FRoots[parentRow - 1].Children[static_cast<size_t>(Index.row())];
}

bool TProjectTreeModel::IsRowHidden(const QModelIndex& Index) const
{
    const TProjectRow* row = ProjectRowAt(Index);
    return row && row->Hidden;
}

TProjectListItem* TProjectTreeModel::ItemAt(const QModelIndex& Index) const
{
    const TProjectRow* row = ProjectRowAt(Index);
    return row ? FProjectList->FindByID(row->ItemID) : nullptr;
}

TProjectGroup* TProjectTreeModel::GroupAt(const QModelIndex& Index) const
{
    if (!Index.isValid() || Index.internalId() != 0) {
        return nullptr;
    }
    const int groupIndex = FRoots[static_cast<size_t>(Index.row())].GroupIndex;
    return groupIndex >= 0 ? FProjectGroups->GetItem(groupIndex) : nullptr;
}

// Searches linearly by ID and returns the column-0 index, or an invalid one when the item has no
// row.
QModelIndex TProjectTreeModel::IndexOfItem(const TProjectListItem* Item) const
{
    if (!Item) {
        return {};
    }
    for (size_t r = 0; r < FRoots.size(); ++r) {
        const TRootRow& root = FRoots[r];
        if (root.GroupIndex < 0 && root.Project.ItemID == Item->ID) {
            return createIndex(static_cast<int>(r), 0, quintptr(0));
        }
        for (size_t c = 0; c < root.Children.size(); ++c) {
            if (root.Children[c].ItemID == Item->ID) {
                return createIndex(static_cast<int>(c), 0, quintptr(r + 1));
            }
        }
    }
    return {};
}

std::vector<QModelIndex> TProjectTreeModel::ProjectRows() const
{
    std::vector<QModelIndex> rows;
    for (size_t r = 0; r < FRoots.size(); ++r) {
        if (FRoots[r].GroupIndex < 0) {
            rows.push_back(createIndex(static_cast<int>(r), 0, quintptr(0)));
        }
        for (size_t c = 0; c < FRoots[r].Children.size(); ++c) {
            rows.push_back(createIndex(static_cast<int>(c), 0, quintptr(r + 1)));
        }
    }
    return rows;
}

int TProjectTreeModel::ProjectRowCount() const
{
    int count = 0;
    ForEachProjectRow([&count](const TProjectRow&) { ++count; });
    return count;
}

int TProjectTreeModel::VisibleProjectRowCount() const
{
    int count = 0;
    ForEachProjectRow([&count](const TProjectRow& Row) { count += Row.Hidden ? 0 : 1; });
    return count;
}

QString TProjectTreeModel::HeaderCaption() const
{
    const int total = ProjectRowCount();
    const int visible = VisibleProjectRowCount();
    if (visible == total) {
        return QStringLiteral("Project Details");
    }
    return QStringLiteral("Details  (%1 shown out of %2)").arg(visible).arg(total);
}

// Roots get internal ID 0 and children their root's row plus 1; a child can have no children of
// its own.
QModelIndex TProjectTreeModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    if (Column < 0 || Column >= ProjectTreeColumns || Row < 0) {
        return {};
    }
    if (!Parent.isValid()) {
        return Row < static_cast<int>(FRoots.size()) ? createIndex(Row, Column, quintptr(0)) : QModelIndex();
    }
    if (Parent.internalId() != 0) {
        return {};
    }
    const TRootRow& root = FRoots[static_cast<size_t>(Parent.row())];
    return Row < static_cast<int>(root.Children.size()) ? createIndex(Row, Column, quintptr(Parent.row() + 1))
                                                        : QModelIndex();
}

// A root has no parent; a child's parent is root internalId-1 in column 0.
QModelIndex TProjectTreeModel::parent(const QModelIndex& Child) const
{
    if (!Child.isValid() || Child.internalId() == 0) {
        return {};
    }
    return createIndex(static_cast<int>(Child.internalId() - 1), 0, quintptr(0));
}

int TProjectTreeModel::rowCount(const QModelIndex& Parent) const
{
    if (!Parent.isValid()) {
        return static_cast<int>(FRoots.size());
    }
    // Only column 0 of a root has children, as the view expects of a tree.
    if (Parent.internalId() != 0 || Parent.column() != 0) {
        return 0;
    }
    return static_cast<int>(FRoots[static_cast<size_t>(Parent.row())].Children.size());
}

int TProjectTreeModel::columnCount(const QModelIndex& /*Parent*/) const
{
    return ProjectTreeColumns;
}

// The size hint comes first, so every column gets the group or project height. Column 1 shows the
// detail text by asking column 0 for DetailRole.
QVariant TProjectTreeModel::data(const QModelIndex& Index, int Role) const
{
    if (Role == Qt::SizeHintRole) {
        return QSize(-1, GroupAt(Index) ? FGroupRowHeight : FProjectRowHeight);
    }
    if (Index.column() == 1 && Role == Qt::DisplayRole) {
        return data(Index.siblingAtColumn(0), DetailRole);
    }
    if (const TProjectGroup* group = GroupAt(Index)) {
        switch (Role) {
        case Qt::DisplayRole:
            return group->GroupName;
        case Qt::FontRole: {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        case Qt::ToolTipRole:
        case DetailRole:
            return group->Description;
        case IsGroupRole:
            return true;
        default:
            return {};
        }
    }
    const TProjectListItem* item = ItemAt(Index);
    if (!item) {
        return {};
    }
    switch (Role) {
    case Qt::DisplayRole:
        return item->ProjectName;
    case Qt::ToolTipRole:
    case DetailRole:
        // The detail reads "type:  source" for a schema view, and for other types the source and
        // target together follow the type.
        return QStringLiteral("%1:  %2").arg(item->ProjectTypeText(), item->ProjectType == ptSchemaView
                                                                           ? item->Source
                                                                           : item->SourceAndTarget());
    case Qt::CheckStateRole:
        if (Index.column() != 0) {
            return {};
        }
        return item->Selected ? Qt::Checked : Qt::Unchecked;
    case ItemIDRole:
        return item->ID;
    case IsGroupRole:
        return false;
    default:
        return {};
    }
}

// Only the check state can be set here; any value other than Qt::Checked, partial included,
// unchecks the project.
bool TProjectTreeModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    TProjectListItem* item = ItemAt(Index);
    if (!item || Role != Qt::CheckStateRole) {
        return false;
    }
    item->Selected = Value.toInt() == Qt::Checked;
    emit dataChanged(Index, Index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TProjectTreeModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Group rows are only enabled and selectable, while project rows can also be checked.
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (const TProjectListItem* item = ItemAt(Index)) {
        result |= Qt::ItemIsUserCheckable;
        // Only a row that waits for a password opens its editor.
        if (item->ItemStatus == psNeedPass || item->DataItemStatus == psNeedPass) {
            result |= Qt::ItemIsEditable;
        }
    }
    return result;
}
