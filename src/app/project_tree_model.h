#pragma once

#include "project/project_list_item.h"

#include <QAbstractItemModel>
#include <QString>

#include <vector>

class TProjectGroup;
class TProjectGroups;
class TProjectList;

// How the project list is ordered for one SortValue of the display settings.
struct TProjectSortOrder {
    TSortStyle Style = ssRunDate;
    bool Ascending = false;
};
TProjectSortOrder ProjectSortOrder(int SortValue, bool Grouped);

// The text filter of the search box, taken apart: the expression and the
// switches "/s" (match the sources only) and "/t" (the targets only).
struct TProjectTextFilter {
    QString Expression;
    bool SourceOnly = false;
    bool TargetOnly = false;
};
TProjectTextFilter ParseProjectTextFilter(const QString& FilterText);
// What the text filter matches an item against.
QString ProjectFilterSubject(const TProjectListItem& Item, const TProjectTextFilter& Filter);

// The tree's default row height for the pixel size of the screen's caption
// font (its character height): taller rows for larger fonts, and Unchanged
// above the sizes the table knows.
int ProjectTreeDefaultRowHeight(int CaptionFontPixels, int Unchanged);

// The project manager's tree, without widgets: the groups as root rows with
// their projects as children, or the projects as root rows, and which
// project rows the display and text filters hide. Groups are named by
// their index in the groups, projects by their ID, so a row keeps its
// project while the list is sorted or grows. The lists are not owned.
class TProjectTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum TRole { ItemIDRole = Qt::UserRole + 1, IsGroupRole, DetailRole };

    TProjectTreeModel(TProjectList* ProjectList, TProjectGroups* ProjectGroups, QObject* Parent = nullptr);

    // Builds the rows afresh from the lists and the display settings:
    // sorts the projects (and the groups, when asked), numbers them, then
    // applies the filters.
    void Rebuild(bool SortGroups);
    // Applies the type and check filters, then the text filter.
    void ApplyFilters();
    void SetTextFilter(const QString& FilterText);
    QString TextFilter() const { return FTextFilter; }
    // Grouping as the user chose it; groups are shown only when some exist.
    void SetGroupsWanted(bool Wanted) { FGroupsWanted = Wanted; }
    bool DisplayWithGroups() const { return FDisplayWithGroups; }

    // The heights the rows ask of the view until each row is measured by
    // what it shows.
    void SetRowHeights(int GroupRowHeight, int ProjectRowHeight);
    int GroupRowHeight() const { return FGroupRowHeight; }
    int ProjectRowHeight() const { return FProjectRowHeight; }

    bool IsRowHidden(const QModelIndex& Index) const;
    TProjectListItem* ItemAt(const QModelIndex& Index) const;
    TProjectGroup* GroupAt(const QModelIndex& Index) const;
    QModelIndex IndexOfItem(const TProjectListItem* Item) const;
    // Every project row in tree order.
    std::vector<QModelIndex> ProjectRows() const;

    int ProjectRowCount() const;
    int VisibleProjectRowCount() const;
    // "Project Details" when no project row is hidden, else how many show.
    QString HeaderCaption() const;

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

signals:
    // The hidden rows changed; the view applies them.
    void FilterApplied();

private:
    struct TProjectRow {
        int ItemID = -1;
        bool Hidden = false;
    };
    struct TRootRow {
        int GroupIndex = -1;   // -1: a project row of the flat display
        TProjectRow Project;
        std::vector<TProjectRow> Children;
    };

    void BuildGrouped();
    void BuildFlat();
    void SortProjects(bool Grouped);
    bool HiddenByDisplayFilter(const TProjectListItem* Item) const;
    bool HiddenByTextFilter(const TProjectListItem& Item, const TProjectTextFilter& Filter) const;
    const TProjectRow* ProjectRowAt(const QModelIndex& Index) const;
    template <typename Visit> void ForEachProjectRow(Visit&& Visitor);
    template <typename Visit> void ForEachProjectRow(Visit&& Visitor) const;

    TProjectList* FProjectList;
    TProjectGroups* FProjectGroups;
    std::vector<TRootRow> FRoots;
    QString FTextFilter;
    bool FGroupsWanted = false;
    bool FDisplayWithGroups = false;
    int FGroupRowHeight;
    int FProjectRowHeight;
};
