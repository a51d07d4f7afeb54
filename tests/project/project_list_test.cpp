/*
 * Tests project list entries and the list that holds them. Covered here are default Untitled
 * names, copy names checked against files on disk, source and target text helpers, and the script
 * display string. Also covered are password prompts, ID allocation, favourites, sorting, group
 * numbering, display settings, and importing project files. Entries are mostly built in memory
 * through AddNamed, while checks involving names on disk write into a QTemporaryDir.
 * ProjectImportTest writes small XML project files and calls ImportV6Project, checking either the
 * entry added or the message given back.
 */
#include "project/project_list.h"

#include "project/filter_list.h"
#include "project/oncompletion.h"
#include "project/project_groups.h"
#include "project/connection.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace project_list_test {

namespace {

// ID defaults to -2 as a "leave it" marker, so the ID assigned by Add is kept unless one is
// passed. This still lets a test set -1 explicitly.
TProjectListItem* AddNamed(TProjectList& List, const QString& Name, int ID = -2)
{
    TProjectListItem* item = List.Add();
    item->ProjectName = Name;
    if (ID != -2) {
        item->ID = ID;
    }
    return item;
}

// ASSERT_TRUE in this void helper only ends the helper, not the calling test.
void WriteFile(const QString& Path, const QByteArray& Content = "x")
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Content);
}

TEST(ProjectListItemTest, UntitledNamesFollowTheHighestNumber)
{
    TProjectList list;
    // "untitled 7x" does not end in a plain number and is ignored, so the highest number is 3 and
    // Add names the new entry "Untitled 4".
    AddNamed(list, QStringLiteral("Untitled 3"));
    AddNamed(list, QStringLiteral("untitled 7x"));
    AddNamed(list, QStringLiteral("Sales"));
    EXPECT_EQ(list.Add()->ProjectName, QStringLiteral("Untitled 4"));
    // Matching ignores case and extra spaces; a bare "Untitled" counts as 0.
    EXPECT_EQ(TProjectListItem::UntitledNumber(QStringLiteral("UNTITLED  12 ")), 12);
    EXPECT_EQ(TProjectListItem::UntitledNumber(QStringLiteral("Untitled")), 0);

    // Names are compared without case against the other entries. Item 2 may take "SALES" because
    // the only clash is its own name.
    EXPECT_FALSE(list.GetItem(2)->AllowProjectName(QStringLiteral("untitled 3")));
    EXPECT_TRUE(list.GetItem(2)->AllowProjectName(QStringLiteral("SALES")));
    EXPECT_EQ(list.FindByName(QStringLiteral("sales")), list.GetItem(2));
}

struct DupNameCase {
    const char* Name;
    // Base names written as .rqx files in the original's folder, so they count as taken.
    std::vector<const char*> Existing;   // files beside the original
    const char* Expected;
};

class DupNameTest : public ::testing::TestWithParam<DupNameCase> {};

TEST_P(DupNameTest, FindsTheFirstFreeCopyName)
{
    const DupNameCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* existing : c.Existing) {
        WriteFile(dir.filePath(QString::fromLatin1(existing) + QStringLiteral(".rqx")));
    }
    const QString original = dir.filePath(QStringLiteral("orig.rqx"));
    EXPECT_EQ(TProjectListItem::CreateDupName(QString::fromLatin1(c.Name), original), QString::fromLatin1(c.Expected));
}

// Examples: "A" becomes "A_Copy", or "A_Copy3" when "A_Copy" and "A_Copy2" exist. A name already
// ending in a copy suffix of one or two digits, matched without case, is stripped and numbered
// from 2, so "A_Copy5" gives "A_Copy2". A three-digit suffix is not recognised, so "A_Copy123"
// just gets "_Copy" appended.
INSTANTIATE_TEST_SUITE_P(
    Names, DupNameTest,
    ::testing::Values(DupNameCase{"A", {}, "A_Copy"}, DupNameCase{"A", {"A_Copy", "A_Copy2"}, "A_Copy3"},
                      DupNameCase{"A_Copy5", {}, "A_Copy2"}, DupNameCase{"A_copy12", {"A_Copy2"}, "A_Copy3"},
                      DupNameCase{"A_Copy123", {}, "A_Copy123_Copy"}));

TEST(DupNameTest, GivesUpWhenEveryCopyNameIsTaken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("P_Copy.rqx")));
    // Fills every candidate from "P_Copy" to "P_Copy98", leaving no free name. Freeing "P_Copy98"
    // shows it is the last number tried.
    for (int i = 2; i <= 98; ++i) {
        WriteFile(dir.filePath(QStringLiteral("P_Copy%1.rqx").arg(i)));
    }
    EXPECT_TRUE(TProjectListItem::CreateDupName(QStringLiteral("P"), dir.filePath(QStringLiteral("P.rqx"))).isEmpty());
    QFile::remove(dir.filePath(QStringLiteral("P_Copy98.rqx")));
    EXPECT_EQ(TProjectListItem::CreateDupName(QStringLiteral("P"), dir.filePath(QStringLiteral("P.rqx"))),
              QStringLiteral("P_Copy98"));
}

TEST(ProjectListItemTest, TextsAndFlags)
{
    TProjectListItem item;
    item.Source = QStringLiteral("srv:db:x");
    item.Target = QStringLiteral("t");
    // The server is the text before the first colon and the database is everything after it; text
    // without a colon is all database.
    EXPECT_EQ(TProjectListItem::ExtractServer(item.Source), QStringLiteral("srv"));
    EXPECT_EQ(TProjectListItem::ExtractDB(item.Source), QStringLiteral("db:x"));
    EXPECT_EQ(TProjectListItem::ExtractDB(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(item.SourceAndTarget(), QStringLiteral("srv:db:x - t"));
    item.ProjectType = ptDataCompare;
    EXPECT_EQ(item.ProjectTypeText(), QStringLiteral("Data Compare"));
    EXPECT_EQ(item.TabType(), ttDataCompare);
    // Help builder projects have no tab type.
    item.ProjectType = ptHelpBuilder;
    EXPECT_EQ(item.TabType(), ttNA);

    item.ProjectFilename = QStringLiteral("/p/a b/proj.rqx");
    // ProjectPath keeps the trailing separator.
    EXPECT_EQ(item.ProjectPath(), QStringLiteral("/p/a b/"));
    // The suffix goes before the extension; NewFileName gets the new base name without folder or
    // extension. An empty filename makes ForceNameChange return false.
    EXPECT_TRUE(item.ForceNameChange(QStringLiteral("_2")));
    EXPECT_EQ(item.ProjectFilename, QStringLiteral("/p/a b/proj_2.rqx"));
    EXPECT_EQ(item.NewFileName, QStringLiteral("proj_2"));
    item.ProjectFilename.clear();
    EXPECT_FALSE(item.ForceNameChange(QStringLiteral("_2")));
}

TEST(ProjectListItemTest, ScriptDisplaySettings)
{
    TProjectListItem item;
    // The string is empty, so the font size falls back to 9.
    EXPECT_EQ(item.GetScriptFontSize(), 9);
    item.SetScriptFontSize(7);
    // The first two characters hold the font size, right-aligned.
    EXPECT_EQ(item.ScriptDisplayCfg, QByteArray(" 7"));
    item.SetScriptDisplayFlag(5, true);
    // Flag 5 is the fifth character, padded with spaces up to it. Asking for flag 8, past the end,
    // reads as false.
    EXPECT_EQ(item.ScriptDisplayCfg, QByteArray(" 7  Y"));
    EXPECT_TRUE(item.GetScriptDisplayFlag(5));
    EXPECT_FALSE(item.GetScriptDisplayFlag(8));
    // A negative flag index changes nothing. A font size of 123 is cut to its first two digits,
    // 12.
    item.SetScriptDisplayFlag(-1, true);
    item.SetScriptFontSize(123);
    EXPECT_EQ(item.ScriptDisplayCfg, QByteArray("12  Y"));
    EXPECT_EQ(item.GetScriptFontSize(), 12);
    // Text that is not a number in the size field also falls back to 9.
    item.ScriptDisplayCfg = "ab";
    EXPECT_EQ(item.GetScriptFontSize(), 9);
}

TEST(ProjectListItemTest, PasswordsAreNotAskedForFileSources)
{
    TProjectListItem item;
    EXPECT_TRUE(item.GetAskSrcPassword());
    EXPECT_FALSE(item.HasSourcePassword());
    // With a snapshot source no source password is asked for, and the source counts as already
    // having one.
    item.SourceType = TConnectType::ctSnapshot;
    EXPECT_FALSE(item.GetAskSrcPassword());
    EXPECT_TRUE(item.HasSourcePassword());
    EXPECT_FALSE(item.HasTargetPassword());
    item.TargetPassword = QStringLiteral("pw");
    EXPECT_TRUE(item.HasTargetPassword());
    item.TargetPassword.clear();
    // A schema view project needs no target password, so HasTargetPassword is true even with none
    // typed.
    item.ProjectType = ptSchemaView;
    EXPECT_TRUE(item.HasTargetPassword());
}

TEST(ProjectListItemTest, SavedStateAndRunFlags)
{
    TProjectListItem item;
    item.IsChanged = true;
    // Marking a save date also clears IsNew and IsChanged.
    item.SetLastSaved(TDateTime{45000});
    EXPECT_TRUE(item.Saved());
    EXPECT_FALSE(item.IsNew);
    EXPECT_FALSE(item.IsChanged);

    TCompleteItem closeAll;
    closeAll.ActionID = 99;
    item.SetSwitchActive(true);
    item.Printing = true;
    // Pointing the next on-completion step at action 99 makes EnditAll true.
    item.SetNextOnCom(&closeAll);
    EXPECT_TRUE(item.EnditAll());
    // ResetVariables turns an active switch into DidSwitch and clears printing and the next step.
    // EnditAll still stays true afterwards.
    item.ResetVariables();
    EXPECT_TRUE(item.DidSwitch);
    EXPECT_FALSE(item.SwitchActive());
    EXPECT_FALSE(item.Printing);
    EXPECT_EQ(item.NextOnCom(), nullptr);
    EXPECT_TRUE(item.EnditAll());
}

TEST(ProjectListItemTest, DeselectedObjectsAreKeptByName)
{
    TProjectListItem item;
    item.AddUnSelected(QStringLiteral("dbo.Orders"));
    EXPECT_TRUE(item.IsUnselected(QStringLiteral("dbo.Orders")));
    // Names match exactly, so a shorter prefix is not treated as deselected.
    EXPECT_FALSE(item.IsUnselected(QStringLiteral("dbo.Order")));
    item.RemoveUnselected(QStringLiteral("dbo.Orders"));
    EXPECT_FALSE(item.IsUnselected(QStringLiteral("dbo.Orders")));
    item.AddUnSelected(QStringLiteral("x"));
    item.ClearUnselected();
    EXPECT_FALSE(item.IsUnselected(QStringLiteral("x")));
}

TEST(ProjectListItemTest, AssignKeepsAnExistingID)
{
    TProjectList list;
    TProjectListItem* source = AddNamed(list, QStringLiteral("Src"), 5);
    source->FilterList()->Add()->Value = QStringLiteral("T%");
    source->SetSaved(true);
    source->Running = true;
    source->AlertMsg = QStringLiteral("alert");
    TProjectListItem* target = AddNamed(list, QStringLiteral("Tgt"), 8);
    target->FilterList()->Add();
    // The target keeps its own ID 8 and takes everything else. Its filter list is replaced rather
    // than appended, and runtime state such as Running, the saved flag and AlertMsg is copied too.
    target->Assign(source);
    EXPECT_EQ(target->ID, 8);
    EXPECT_EQ(target->ProjectName, QStringLiteral("Src"));
    ASSERT_EQ(target->FilterList()->Count(), 1);
    EXPECT_EQ(target->FilterList()->GetItem(0)->Value, QStringLiteral("T%"));
    EXPECT_TRUE(target->Running);
    EXPECT_TRUE(target->Saved());
    EXPECT_FALSE(target->IsNew);
    EXPECT_EQ(target->AlertMsg, QStringLiteral("alert"));

    TProjectListItem fresh;
    // An item made outside any list takes the source's ID, 5.
    fresh.Assign(source);
    EXPECT_EQ(fresh.ID, 5);
}

TEST(ProjectListItemTest, FindsMovedProjectFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("std"));
    WriteFile(dir.filePath(QStringLiteral("my_proj.rqx")));
    WriteFile(dir.filePath(QStringLiteral("std/moved.rqx")));
    TProjectListItem item;
    // An empty ProjectFilename is never found.
    EXPECT_FALSE(item.TestProjectFileName(dir.path()));

    // Spaces in the stored name are tried as underscores, finding "my_proj.rqx".
    item.ProjectFilename = dir.filePath(QStringLiteral("my proj.rqx"));
    EXPECT_TRUE(item.TestProjectFileName(dir.path()));
    EXPECT_EQ(item.ProjectFilename, dir.filePath(QStringLiteral("my_proj.rqx")));

    // The stored folder "gone" does not exist, so the file name is looked up in the folder given.
    item.ProjectFilename = dir.filePath(QStringLiteral("gone/moved.rqx"));
    EXPECT_TRUE(item.TestProjectFileName(dir.filePath(QStringLiteral("std"))));
    EXPECT_EQ(item.ProjectFilename, dir.filePath(QStringLiteral("std/moved.rqx")));

    // A file missing from a folder that exists is not looked for elsewhere.
    item.ProjectFilename = dir.filePath(QStringLiteral("moved.rqx"));
    EXPECT_FALSE(item.TestProjectFileName(dir.filePath(QStringLiteral("std"))));

    // ChangeProjectPath succeeds only when the file exists in the new folder. A folder that is
    // missing, or one without moved.rqx, leaves it false.
    EXPECT_TRUE(item.ChangeProjectPath(dir.filePath(QStringLiteral("std"))));
    EXPECT_EQ(item.ProjectFilename, dir.filePath(QStringLiteral("std/moved.rqx")));
    EXPECT_FALSE(item.ChangeProjectPath(dir.filePath(QStringLiteral("none"))));
    EXPECT_FALSE(item.ChangeProjectPath(dir.path()));
}

TEST(ProjectListTest, NewEntriesTakeTheFirstFreeID)
{
    TProjectList list;
    // Each list picks the lowest unused ID: 0 when empty, 2 to fill the gap in {0,1,3}, 0 when
    // only {1,2} exist, and 2 after {0,1}.
    EXPECT_EQ(list.Add()->ID, 0);
    TProjectList gap;
    for (int id : {0, 1, 3}) {
        AddNamed(gap, QStringLiteral("p%1").arg(id), id);
    }
    EXPECT_EQ(gap.Add()->ID, 2);
    TProjectList noZero;
    for (int id : {1, 2}) {
        AddNamed(noZero, QStringLiteral("p%1").arg(id), id);
    }
    EXPECT_EQ(noZero.Add()->ID, 0);
    TProjectList full;
    for (int id : {0, 1}) {
        AddNamed(full, QStringLiteral("p%1").arg(id), id);
    }
    EXPECT_EQ(full.Add()->ID, 2);
    // With IDs 0 to 2 in use, FIXNewID returns 3.
    EXPECT_EQ(full.FIXNewID(), 3);
    EXPECT_EQ(full.FindByID(2), full.GetItem(2));
    // The named project is left out of the comma list. The third entry, added without a name, got
    // "Untitled 1".
    EXPECT_EQ(full.GetProjectCommaList(QStringLiteral("p1")), QStringLiteral("p0,Untitled 1"));
}

TEST(ProjectListTest, FavouritesCloseTheGapWhenCleared)
{
    TProjectList list;
    for (int i = 0; i < 3; ++i) {
        list.Add();
    }
    // Favourites number 1 to 3 in call order. Index 5 is out of range and changes nothing checked
    // here.
    list.MakeFavourite(0);
    list.MakeFavourite(1);
    list.MakeFavourite(2);
    list.MakeFavourite(5);
    // Clearing the second favourite moves the third down from 3 to 2, so the numbers stay
    // consecutive.
    list.ClearFavourite(1);
    EXPECT_EQ(list.GetItem(0)->Favourite, 1);
    EXPECT_EQ(list.GetItem(1)->Favourite, 0);
    EXPECT_EQ(list.GetItem(2)->Favourite, 2);
}

struct SortEntry {
    const char* Name;
    int Group;
    int Favourite;
    double LastRun;
};

struct ListSortCase {
    TSortStyle Style;
    bool Ascending;
    std::vector<const char*> Expected;
};

class ProjectListSortTest : public ::testing::TestWithParam<ListSortCase> {};

TEST_P(ProjectListSortTest, OrdersEntries)
{
    const ListSortCase& c = GetParam();
    // Insertion order matters: equal keys keep it, which is why Alpha/2 comes before Alpha/1 in
    // both name sorts. Charlie is the only favourite, and Alpha/2 has never run.
    const std::vector<SortEntry> entries = {
        {"delta", 1, 0, 40000}, {"Alpha", 2, 0, 0},     {"charlie", 1, 1, 42000},
        {"bravo", 2, 0, 41000}, {"echo", 1, 0, 39000}, {"Alpha", 1, 0, 40000},
    };
    TProjectList list;
    for (const SortEntry& entry : entries) {
        TProjectListItem* item = AddNamed(list, QString::fromLatin1(entry.Name));
        item->ProjectGroupID = entry.Group;
        item->Favourite = entry.Favourite;
        item->LastRun = TDateTime{entry.LastRun};
    }
    // Loaded() is called before sorting, as after reading a list.
    list.Loaded();
    list.Sort(c.Style, c.Ascending);
    std::vector<QString> order;
    for (int i = 0; i < list.Count(); ++i) {
        order.push_back(list.GetItem(i)->ProjectName + u'/' + QString::number(list.GetItem(i)->ProjectGroupID));
    }
    std::vector<QString> expected;
    for (const char* name : c.Expected) {
        expected.push_back(QString::fromLatin1(name));
    }
    EXPECT_EQ(order, expected);
}

// Name sorts ignore case, with the favourite charlie always first. For run dates, Alpha/2 (never
// run) counts as now and sorts as the latest. Delta and Alpha/1 share 40000 and keep their
// insertion order. In ssGroupRunDate, groups stay ascending and only run dates within each group
// are descending. In ssGroupName descending, group 2 comes first, and charlie leads only within
// group 1.
INSTANTIATE_TEST_SUITE_P(
    Styles, ProjectListSortTest,
    ::testing::Values(
        ListSortCase{ssProjectName, true, {"charlie/1", "Alpha/2", "Alpha/1", "bravo/2", "delta/1", "echo/1"}},
        ListSortCase{ssProjectName, false, {"charlie/1", "echo/1", "delta/1", "bravo/2", "Alpha/2", "Alpha/1"}},
        // Never run counts as now; equal run dates keep their display order.
        ListSortCase{ssRunDate, true, {"charlie/1", "echo/1", "delta/1", "Alpha/1", "bravo/2", "Alpha/2"}},
        ListSortCase{ssRunDate, false, {"charlie/1", "Alpha/2", "bravo/2", "delta/1", "Alpha/1", "echo/1"}},
        ListSortCase{ssGroupRunDate, false, {"charlie/1", "delta/1", "Alpha/1", "echo/1", "Alpha/2", "bravo/2"}},
        // Descending groups, favourites still first within a group.
        ListSortCase{ssGroupName, false, {"bravo/2", "Alpha/2", "charlie/1", "echo/1", "delta/1", "Alpha/1"}},
        ListSortCase{ssGroupName, true, {"charlie/1", "Alpha/1", "delta/1", "echo/1", "Alpha/2", "bravo/2"}}));

TEST(ProjectListTest, ActiveGroupsAddUnknownGroupsAndNumberEntries)
{
    TProjectGroups groups;
    TProjectGroup* known = groups.Add();
    known->GroupID = 0;
    TProjectList list;
    AddNamed(list, QStringLiteral("a"), 3)->ProjectGroupID = 0;
    // Item b gets ID -1 and item c ID 9. Group 7 is not in groups, so SetActiveGroups adds it
    // under the name "Unknown Group".
    AddNamed(list, QStringLiteral("b"), -1)->ProjectGroupID = 7;
    AddNamed(list, QStringLiteral("c"), 9)->ProjectGroupID = 7;
    list.SetActiveGroups(&groups);
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_EQ(groups.GetItem(1)->GroupID, 7);
    EXPECT_EQ(groups.GetItem(1)->GroupName, QStringLiteral("Unknown Group"));
    EXPECT_EQ(groups.ActiveCount(), 2);
    // Entries are renumbered by position, so IDs 3 and 9 become 0 and 2.
    EXPECT_EQ(list.GetItem(0)->ID, 0);
    EXPECT_EQ(list.GetItem(2)->ID, 2);

    // With groups on, NodeIndex counts within the group: c is the second entry of group 7, so its
    // index is 1. Group -1 looks across the whole list, where index 0 is a.
    list.SetIndex(true, &groups);
    EXPECT_EQ(list.GetItem(2)->NodeIndex, 1);
    EXPECT_EQ(list.FindByGroupIndex(7, 1), list.GetItem(2));
    EXPECT_EQ(list.FindByGroupIndex(-1, 0), list.GetItem(0));
    EXPECT_EQ(list.CountInGroup(7), 2);
    // Only entries in group 7 are selected.
    list.SetSelect(7, true);
    EXPECT_FALSE(list.GetItem(0)->Selected);
    EXPECT_TRUE(list.GetItem(1)->Selected);
    // With groups off, NodeIndex is the list position.
    list.SetIndex(false, nullptr);
    EXPECT_EQ(list.GetItem(2)->NodeIndex, 2);
}

TEST(ProjectListSettingsTest, DisplayFlags)
{
    TProjectList list;
    // A list's own settings start with SortValue 4, while a standalone settings object starts at
    // 0.
    EXPECT_EQ(list.ProjectSettings()->SortValue, 4);
    TProjectListSettings settings;
    EXPECT_EQ(settings.SortValue, 0);
    EXPECT_FALSE(settings.GroupsOn());
    settings.SetGroupsOn(true);
    // Turning groups on writes "X" at the fifth position of the six-character filter.
    EXPECT_EQ(settings.DisplayFilter, QByteArray("    X "));
    settings.DisplayFilter = "X";
    // Reading a flag past the end pads DisplayFilter with spaces to three characters. The first
    // character "X" is the compare filter.
    EXPECT_FALSE(settings.SchemaViewFilter());
    EXPECT_EQ(settings.DisplayFilter, QByteArray("X  "));
    EXPECT_TRUE(settings.CompareFilter());
    settings.TextFilter = QStringLiteral("abc");
    // AssignSettings copies every field, so SortValue drops from 4 to 0.
    list.AssignSettings(&settings);
    EXPECT_EQ(list.ProjectSettings()->TextFilter, QStringLiteral("abc"));
    EXPECT_EQ(list.ProjectSettings()->SortValue, 0);
}

class ProjectImportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    // A project file whose first elements are Body, padded to a realistic length.
    QString MakeProject(const QString& Name, const QByteArray& Body)
    {
        const QString path = Dir.filePath(Name);
        // The 80-character padding keeps even a short body above the 100-byte minimum, which the
        // short-file test shows.
        WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SchemaCompareProject>\r\n" + Body
                            + "\r\n<Options><Padding>" + QByteArray(80, 'x') + "</Padding></Options>\r\n"
                            + "</SchemaCompareProject>\r\n");
        return path;
    }

    bool Import(const QString& Path, bool DoAdd = true)
    {
        // Cleared first so a failing import cannot be judged by values left from the previous
        // call.
        Item = nullptr;
        Message.clear();
        return List.ImportV6Project(Path, Item, Message, DoAdd);
    }

    QTemporaryDir Dir;
    TProjectList List;
    TProjectListItem* Item = nullptr;
    QString Message;
};

TEST_F(ProjectImportTest, AddsAnEntryNamedAndTypedByTheFile)
{
    const QString path =
        MakeProject(QStringLiteral("p.rqx"), "<ProjectName>Sales sync</ProjectName>\r\n<ProjectType>1</ProjectType>");
    ASSERT_TRUE(Import(path)) << Message.toStdString();
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(Item, List.GetItem(0));
    EXPECT_EQ(Item->ProjectName, QStringLiteral("Sales sync"));
    // A ProjectType of 1 gives a data compare project, and the new entry becomes the last active
    // one.
    EXPECT_EQ(Item->ProjectType, ptDataCompare);
    EXPECT_EQ(Item->ProjectFilename, path);
    EXPECT_FALSE(Item->IsTemporary);
    EXPECT_EQ(List.ProjectSettings()->LastActive, Item->ID);

    // The same file again changes nothing.
    ASSERT_TRUE(Import(path));
    EXPECT_EQ(List.Count(), 1);
    EXPECT_EQ(Item, List.GetItem(0));

    // The same name in another file gets a copy name; without DoAdd the
    // entry lives for this run only.
    const QString other = MakeProject(QStringLiteral("q.rqx"),
                                      "<ProjectName>Sales sync</ProjectName><ProjectType>0</ProjectType>");
    // Without DoAdd the entry is marked temporary. Its clashing name gets the "_Copy" suffix.
    ASSERT_TRUE(Import(other, false));
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(Item->ProjectName, QStringLiteral("Sales sync_Copy"));
    EXPECT_TRUE(Item->IsTemporary);
}

struct ImportFailureCase {
    const char* Body;
    const char* Message;
};

class ProjectImportFailureTest : public ProjectImportTest, public ::testing::WithParamInterface<ImportFailureCase> {};

TEST_P(ProjectImportFailureTest, RefusesWithItsMessage)
{
    const QString path = MakeProject(QStringLiteral("bad.rqx"), GetParam().Body);
    EXPECT_FALSE(Import(path));
    EXPECT_EQ(Message, QString::fromLatin1(GetParam().Message));
    EXPECT_EQ(List.Count(), 0);
}

// The project type must follow the project name, be numeric and be in range. A file with Version
// but no ProjectName gets the older-project message, which contains a literal backslash-n.
INSTANTIATE_TEST_SUITE_P(
    Messages, ProjectImportFailureTest,
    ::testing::Values(
        ImportFailureCase{"<ProjectType>1</ProjectType><ProjectName>A</ProjectName>",
                          "Cannot find the Project Type line - is this a valid SQL Zarvo project?"},
        ImportFailureCase{"<ProjectName>A</ProjectName><ProjectType>one</ProjectType>",
                          "Cannot calculate the project type - is this a valid SQL Zarvo project?"},
        ImportFailureCase{"<ProjectName>A</ProjectName><ProjectType>17</ProjectType>",
                          "Cannot calculate the project type - is this a valid SQL Zarvo project?"},
        ImportFailureCase{"<Version>5</Version><Name>A</Name>",
                          "An older project should have either an SZP or OZP extension. Try changing the extension "
                          "and re-import.\\nIf this doesn't help then the file is possibly the wrong type or corrupt."},
        ImportFailureCase{"<Name>A</Name>", "Cannot find the Project Name line - is this a valid SQL Zarvo project?"}));

TEST_F(ProjectImportTest, RefusesMissingAndShortFiles)
{
    EXPECT_FALSE(Import(Dir.filePath(QStringLiteral("none.rqx"))));
    EXPECT_EQ(Message, QStringLiteral("Cannot locate the import file"));
    const QString shortFile = Dir.filePath(QStringLiteral("short.rqx"));
    // A 99-byte file fails the length check. At 100 bytes the check passes and the missing project
    // name is reported instead.
    WriteFile(shortFile, QByteArray(99, ' '));
    EXPECT_FALSE(Import(shortFile));
    EXPECT_EQ(Message, QStringLiteral("The project file does not appear to be valid or is corrupt. The length of the "
                                      "file is less than expected"));
    WriteFile(shortFile, QByteArray(100, ' '));
    EXPECT_FALSE(Import(shortFile));
    EXPECT_EQ(Message, QStringLiteral("Cannot find the Project Name line - is this a valid SQL Zarvo project?"));
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(ProjectImportTest, ListsAProjectFileWrittenByTheProjectClasses)
{
    TTempHome home;
    std::unique_ptr<TBaseProject> project;
    // The project is created, named and saved into Dir by the project classes themselves.
    // Importing it must read back the same name and type.
    ASSERT_EQ(CreateProjectOfType(nullptr, ptSchemaView, project), ProjectOpened);
    project->SetProjectName(QStringLiteral("Catalogue view"));
    project->SetFilePath(Dir.path());
    ASSERT_TRUE(project->SaveProject()) << project->ProcessError().toStdString();
    ASSERT_TRUE(Import(project->GetFullFileName())) << Message.toStdString();
    EXPECT_EQ(Item->ProjectName, QStringLiteral("Catalogue view"));
    EXPECT_EQ(Item->ProjectType, ptSchemaView);
}

TEST(ProjectListItemTest, RunProjectConnectionsTakeTheTypedPasswords)
{
    TTempHome home;
    std::unique_ptr<TBaseProject> project;
    ASSERT_EQ(CreateProjectOfType(nullptr, ptSchemaCompare, project), ProjectOpened);
    auto* compare = dynamic_cast<TSchemaCompareProject*>(project.get());
    ASSERT_NE(compare, nullptr);
    compare->SetSourceType(QStringLiteral("TSQLConnection"));
    compare->SetTargetType(QStringLiteral("TSQLConnection"));
    ASSERT_NE(compare->SourceConnection(), nullptr);
    ASSERT_NE(compare->TargetConnection(), nullptr);
    compare->SourceConnection()->SavePassword = false;
    compare->TargetConnection()->SavePassword = true;
    TProjectListItem item;
    // The item takes ownership of the project, so the raw pointer compare stays valid while the
    // item lives. From here on the password checks read the run project's connections.
    item.SetRunProject(std::move(project));
    EXPECT_FALSE(item.HasSourcePassword());
    // A typed source password satisfies the check and is copied into the source connection.
    item.SourcePassword = QStringLiteral("typed");
    EXPECT_TRUE(item.HasSourcePassword());
    EXPECT_EQ(compare->SourceConnection()->Password, QStringLiteral("typed"));
    // A kept password needs nothing typed.
    EXPECT_TRUE(item.HasTargetPassword());
    compare->TargetConnection()->SavePassword = false;
    EXPECT_FALSE(item.HasTargetPassword());
}

TEST(TagScannerTest, GivesUpAfterThirtyOneOpeningTags)
{
    QString text;
    for (int i = 0; i < 31; ++i) {
        text += QStringLiteral("<E%1>v</E%1>").arg(i);
    }
    // The Wanted tag is the 32nd opening tag here, one past the limit, so it is not found.
    TTagScanner late(text + QStringLiteral("<Wanted>w</Wanted> "));
    EXPECT_FALSE(late.FindTagValue(QStringLiteral("Wanted")));
    // The Wanted tag carrying an attribute is skipped, and the value comes from the plain one that
    // follows.
    TTagScanner inTime(QStringLiteral("<a>1</a>\r\n<Wanted attr=\"x\">no</Wanted><Wanted>yes</Wanted> "));
    EXPECT_EQ(inTime.FindTagValue(QStringLiteral("Wanted")), QStringLiteral("yes"));
}

} // namespace

}  // namespace project_list_test
