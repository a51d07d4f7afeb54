/*
 * Keeps the project manager's catalogue of project entries together with the settings of its view.
 * An added entry gets a free ID and an untitled name, plus a display position that loading
 * renumbers and sorting uses as the last tie-break. Entries name their group by ID, and
 * SetActiveGroups adds any group the entries name but the group collection lacks. Saving is
 * bracketed: BeforeListSave holds out filters that are not persisted and drops temporary entries,
 * and AfterListSave must follow to give the filters back. Deleting an entry can delete its project
 * file, subject to IsDeletableProjectFile.
 */
#include "project/project_list.h"

#include "core/class_registry.h"
#include "project/favourites.h"
#include "project/filter_list.h"
#include "project/layouts.h"
#include "project/project_groups.h"
#include "project/system_settings.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const QString UnknownGroupName = QStringLiteral("Unknown Group");
const QString ProjectFileSuffix = QStringLiteral("rqx");
constexpr int ListSortValue = 4;

int CompareValues(auto A, auto B)
{
    return A < B ? -1 : (A > B ? 1 : 0);
}

int Directed(int Order, bool Ascending)
{
    return Ascending ? Order : -Order;
}

// Holds the filters of List that are not to be kept in the file.
void HoldUnpersisted(TFilterList& List, std::unique_ptr<TFilterList>& Held)
{
    // Nothing is held for a list that is persisted or empty, so Held stays empty and GiveBack has
    // nothing to restore.
    if (List.Persist || List.Count() == 0) {
        return;
    }
    Held = std::make_unique<TFilterList>();
    Held->Assign(&List);
    List.Clear();
}

void GiveBack(TFilterList& List, std::unique_ptr<TFilterList>& Held)
{
    // Filters are given back only while the list is still not persisted; Held is released either
    // way, so each save starts without a held copy.
    if (!List.Persist && Held) {
        List.Assign(Held.get());
    }
    Held.reset();
}

} // namespace

bool TProjectListSettings::GetFlag(int N)
{
    if (N < 1) {
        return false;
    }
    // Flags count from 1, so flag N is character N - 1. Reading or setting a flag past the end
    // pads the text with blanks to N + 1 characters: GetFlag(7) on the default six blanks grows it
    // to eight and answers false.
    if (DisplayFilter.size() < N) {
        DisplayFilter = DisplayFilter.leftJustified(N + 1, ' ');
    }
    return DisplayFilter.at(N - 1) == 'X';
}

void TProjectListSettings::SetFlag(int N, bool Value)
{
    if (N < 1) {
        return;
    }
    if (DisplayFilter.size() < N) {
        DisplayFilter = DisplayFilter.leftJustified(N + 1, ' ');
    }
    DisplayFilter[N - 1] = Value ? 'X' : ' ';
}

TProjectElements MakeProjectElements(TProjectGroups* ProjectGroups, TServerList* ServerList)
{
    return TProjectElements{ProjectGroups, ServerList};
}

TProjectList::TProjectList()
    : TBaseCollection(RegisterClass<TProjectListItem>()), FSysLayout(std::make_unique<TSystemLayoutCfg>()),
      FProjectSettings(std::make_unique<TProjectListSettings>())
{
    FProjectSettings->SortValue = ListSortValue;
}

TProjectList::~TProjectList() = default;

TProjectListItem* TProjectList::Add()
{
    auto* item = static_cast<TProjectListItem*>(TBaseCollection::Add());
    // Count() already includes the new entry, so this is its index; NextFreeID likewise leaves
    // this last entry out.
    item->FDisplayPosition = Count() - 1;
    item->ID = NextFreeID();
    item->SetUntitledName();
    return item;
}

TProjectListItem* TProjectList::GetItem(int Index) const
{
    return static_cast<TProjectListItem*>(Items(Index));
}

bool IsDeletableProjectFile(const QString& Filename, const QString& ProjectFolder)
{
    const QFileInfo file(Filename);
    // The suffix is checked on the name given and again on the resolved path below, so a link
    // named ".rqx" that leads to another kind of file is refused.
    if (Filename.trimmed().isEmpty() || ProjectFolder.trimmed().isEmpty() || !file.isFile()
        || file.suffix().compare(ProjectFileSuffix, Qt::CaseInsensitive) != 0) {
        return false;
    }
    // Links and ".." are resolved, so a name that only looks as if it lay in
    // the folder is refused.
    const QString folder = QFileInfo(ProjectFolder).canonicalFilePath();
    const QString path = file.canonicalFilePath();
    // Appending "/" keeps a sibling such as "/p2/a.rqx" out when the folder is "/p". Canonical
    // paths are empty for paths that do not exist, so such a file is refused.
    return !folder.isEmpty() && !path.isEmpty() && path.startsWith(folder + u'/')
           && QFileInfo(path).suffix().compare(ProjectFileSuffix, Qt::CaseInsensitive) == 0;
}

void TProjectList::Delete(int Index)
{
    if (!ValidIndex(Index)) {
        return;
    }
    const TProjectListItem* item = GetItem(Index);
    const TSystemSettings* settings = GlobalSystemSettings();
    // The file goes before the entry, while item still points into the collection. Without system
    // settings, only the entry is removed.
    if (settings && settings->AllowDelete && !item->IsTemporary
        && IsDeletableProjectFile(item->ProjectFilename, settings->ProjectFolder)) {
        QFile::remove(item->ProjectFilename);
    }
    TBaseCollection::Delete(Index);
}

void TProjectList::RemoveEntry(int Index)
{
    if (ValidIndex(Index)) {
        TBaseCollection::Delete(Index);
    }
}

int TProjectList::NextFreeID() const
{
    // One entry or none means the new entry is alone, and it gets 0.
    if (Count() <= 1) {
        return 0;
    }
    std::vector<int> ids;
    for (int i = 0; i < Count() - 1; ++i) {
        ids.push_back(GetItem(i)->ID);
    }
    std::sort(ids.begin(), ids.end());
    // The first place where a sorted ID differs from its index is a gap: IDs 0, 1, 3 give 2. With
    // no gap, as for 0, 1, 2, the answer is the size, 3.
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
        if (ids[i] != i) {
            return i;
        }
    }
    return static_cast<int>(ids.size());
}

TProjectListItem* TProjectList::FindByID(int ProjectID) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->ID == ProjectID) {
            return GetItem(i);
        }
    }
    return nullptr;
}

TProjectListItem* TProjectList::FindByName(const QString& AProjectName) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->ProjectName.compare(AProjectName, Qt::CaseInsensitive) == 0) {
            return GetItem(i);
        }
    }
    return nullptr;
}

TProjectListItem* TProjectList::FindByGroupIndex(int GroupID, int NodeIndex) const
{
    for (int i = 0; i < Count(); ++i) {
        const TProjectListItem* item = GetItem(i);
        // Returns the first match in list order. NodeIndex comes from SetIndex, so its numbering
        // must be current.
        if (item->NodeIndex == NodeIndex && (GroupID == -1 || item->ProjectGroupID == GroupID)) {
            return GetItem(i);
        }
    }
    return nullptr;
}

int TProjectList::FIXNewID()
{
    for (int i = 0; i < Count(); ++i) {
        GetItem(i)->ID = i;
    }
    return Count();
}

QString TProjectList::GetProjectCommaList(const QString& ExcludeValue) const
{
    QStringList names;
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->ProjectName != ExcludeValue) {
            names.append(GetItem(i)->ProjectName);
        }
    }
    return names.join(u',');
}

int TProjectList::CountInGroup(int GroupID) const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        count += GetItem(i)->ProjectGroupID == GroupID ? 1 : 0;
    }
    return count;
}

int TProjectList::RunningCount() const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        count += GetItem(i)->Running ? 1 : 0;
    }
    return count;
}

void TProjectList::SetSelect(int GroupID, bool Action)
{
    for (int i = 0; i < Count(); ++i) {
        if (GroupID == -1 || GetItem(i)->ProjectGroupID == GroupID) {
            GetItem(i)->Selected = Action;
        }
    }
}

void TProjectList::SetIndex(bool WithGroups, const TProjectGroups* ProjectGroups)
{
    if (!WithGroups || !ProjectGroups) {
        for (int i = 0; i < Count(); ++i) {
            GetItem(i)->NodeIndex = i;
        }
        return;
    }
    // With groups, NodeIndex counts from 0 inside each group in list order: entries in groups 1,
    // 2, 1 get 0, 0, 1. Entries whose group is missing from ProjectGroups keep their old
    // NodeIndex.
    for (int g = 0; g < ProjectGroups->Count(); ++g) {
        const int groupID = ProjectGroups->GetItem(g)->GroupID;
        int node = 0;
        for (int i = 0; i < Count(); ++i) {
            if (GetItem(i)->ProjectGroupID == groupID) {
                GetItem(i)->NodeIndex = node++;
            }
        }
    }
}

void TProjectList::SetActiveGroups(TProjectGroups* AProjectGroup)
{
    if (!AProjectGroup) {
        return;
    }
    // Each missing group is added once, so the passes end.
    bool anyWithoutID = false;
    for (int i = 0; i < Count(); ++i) {
        TProjectListItem* item = GetItem(i);
        anyWithoutID = anyWithoutID || item->ID == -1;
        item->FDisplayPosition = i;
        // This pass only sets Active; flags that are already true stay true.
        const int position = AProjectGroup->IDPosInList(item->ProjectGroupID);
        if (position < 0) {
            TProjectGroup* added = AProjectGroup->Add();
            added->GroupName = UnknownGroupName;
            added->GroupID = item->ProjectGroupID;
            // After adding a group, the pass starts again from the first entry. The added group
            // takes the entry's own group ID in place of the one Add chose. Example: entries in
            // groups 1 and 7, with only group 1 known, add an "Unknown Group" with ID 7, and then
            // both groups end active.
            SetActiveGroups(AProjectGroup);
            return;
        }
        AProjectGroup->GetItem(position)->Active = true;
    }
    if (anyWithoutID) {
        // One entry still at ID -1 makes every ID equal to its position, so IDs already held can
        // change as well.
        FIXNewID();
    }
}

void TProjectList::MakeFavourite(int Index)
{
    MakeFavouriteAt(*this, Index);
}

void TProjectList::ClearFavourite(int Index)
{
    ClearFavouriteAt(*this, Index);
}

int TProjectList::Compare(TSortStyle SortStyle, bool Ascending, double Now, const TProjectListItem& A,
                          const TProjectListItem& B) const
{
    const double now = Now;
    const auto lastRun = [now](const TProjectListItem& Item) {
        return Item.LastRun.Value == 0 ? now : Item.LastRun.Value;
    };
    const auto byGroup = [&](bool Directional) {
        // The group key follows the direction only when sorting by group and name; by run date the
        // groups stay ascending and only the run dates turn. The favourite rank never follows the
        // direction.
        return Directed(CompareValues(A.ProjectGroupID, B.ProjectGroupID), Directional ? Ascending : true);
    };
    const auto byFavourite = [&] { return CompareValues(FavouriteRank(A.Favourite), FavouriteRank(B.Favourite)); };
    const auto byName = [&] {
        // Names compare in lower case, so letter case alone does not separate them.
        return Directed(CompareValues(A.ProjectName.toLower(), B.ProjectName.toLower()), Ascending);
    };
    const auto byRun = [&] { return Directed(CompareValues(lastRun(A), lastRun(B)), Ascending); };

    std::vector<std::function<int()>> keys;
    // A style not listed leaves no keys, so only display position decides.
    switch (SortStyle) {
    case ssGroupRunDate: keys = {[&] { return byGroup(false); }, byFavourite, byRun}; break;
    case ssGroupName: keys = {[&] { return byGroup(true); }, byFavourite, byName}; break;
    case ssProjectName: keys = {byFavourite, byName}; break;
    case ssRunDate: keys = {byFavourite, byRun}; break;
    }
    for (const auto& key : keys) {
        if (const int order = key()) {
            return order;
        }
    }
    // Equal keys fall back to display position, which the direction does not reverse.
    return CompareValues(A.FDisplayPosition, B.FDisplayPosition);
}

void TProjectList::Sort(TSortStyle SortStyle, bool Ascending)
{
    // The keys apply the direction themselves, so the sort runs ascending.
    // A project never run counts as run now, the same moment for the whole sort.
    const double now = DateTimeNow().Value;
    CustomSort(
        [this, SortStyle, Ascending, now](const TBaseCollection&, int Index1, int Index2) {
            return Compare(SortStyle, Ascending, now, *GetItem(Index1), *GetItem(Index2));
        },
        true);
}

void TProjectList::Loaded()
{
    TBaseCollection::Loaded();
    for (int i = 0; i < Count(); ++i) {
        GetItem(i)->FDisplayPosition = i;
    }
}

void TProjectList::BeforeListSave()
{
    for (int i = 0; i < Count(); ++i) {
        TProjectListItem* item = GetItem(i);
        // Filters are held before temporary entries are dropped; a temporary entry's held copy
        // goes with it.
        HoldUnpersisted(*item->FFilterList, item->FHeldFilterList);
        HoldUnpersisted(*item->FDataFilterList, item->FHeldDataFilterList);
    }
    // Runs backwards so that deleting an entry does not shift the ones still to be visited. Delete
    // removes no file here, since it skips temporary entries.
    for (int i = Count() - 1; i >= 0; --i) {
        if (GetItem(i)->IsTemporary) {
            Delete(i);
        }
    }
}

void TProjectList::AfterListSave()
{
    for (int i = 0; i < Count(); ++i) {
        TProjectListItem* item = GetItem(i);
        GiveBack(*item->FFilterList, item->FHeldFilterList);
        GiveBack(*item->FDataFilterList, item->FHeldDataFilterList);
    }
}

void TProjectList::AssignSettings(const TProjectListSettings* From)
{
    if (!From) {
        return;
    }
    FProjectSettings->DisplayFilter = From->DisplayFilter;
    FProjectSettings->SortValue = From->SortValue;
    FProjectSettings->TextFilter = From->TextFilter;
    FProjectSettings->LastActive = From->LastActive;
}

void RegisterProjectListClasses()
{
    RegisterClass<TProjectListItem>();
    RegisterClass<TProjectList>();
    RegisterClass<TProjectListSettings>();
}
