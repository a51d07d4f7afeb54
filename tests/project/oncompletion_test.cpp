/*
 * Checks the list of actions run when a comparison finishes. It covers the order in which actions
 * are taken, what an action copies on Assign, and how file and log names are expanded from
 * patterns using a project, an environment of folders and a fixed clock. Tests give the list an
 * environment before expanding names, so the results do not depend on the machine. Taking actions
 * marks them done, and ResetDoneList lets the same list be taken again.
 */
#include "project/oncompletion.h"

#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "project/script_hash.h"
#include "project/system_settings.h"

#include <QDir>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace oncompletion_test {

namespace {

// The clock every environment returns, so time and date patterns expand to fixed text.
const QDateTime FixedMoment(QDate(2026, 3, 7), QTime(21, 5, 4, 7));

// Each folder ends in a separator, and Now returns FixedMoment.
TCompletionEnvironment SampleEnvironment()
{
    TCompletionEnvironment env;
    env.ProjectFolder = QStringLiteral("/out/proj/");
    env.ReportFolder = QStringLiteral("/out/rep/");
    env.ScriptFolder = QStringLiteral("/out/scr/");
    env.DocumentsFolder = QStringLiteral("/home/u/Documents/");
    env.Now = [] { return FixedMoment; };
    return env;
}

TCompletionProject SalesProject()
{
    TCompletionProject project;
    project.Name = QStringLiteral("Sales");
    project.FileName = QStringLiteral("/home/u/projects/Sales.szc");
    project.Folder = QStringLiteral("/home/u/projects/");
    // The server and database names contain a backslash and a dot, so the tests can show what
    // expansion removes.
    project.SourceSchema = TCompletionServerDB{QStringLiteral("SRV\\INST"), QStringLiteral("db.1")};
    return project;
}

std::vector<int> TakeAll(TOnCompletion& List)
{
    std::vector<int> taken;
    // Each call marks the item it returns as done. The loop ends when the call returns null.
    while (TCompleteItem* item = List.NextOnCompletion()) {
        taken.push_back(item->ActionID);
    }
    return taken;
}

void AddActions(TOnCompletion& List, const std::vector<int>& Codes)
{
    for (const int code : Codes) {
        List.Add()->ActionID = code;
    }
}

} // namespace

struct RunOrderCase {
    const char* Name;
    std::vector<int> Codes;
    std::vector<int> Order;
};

// Lets gtest name each case by its Name field instead of dumping its bytes.
void PrintTo(const RunOrderCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class RunOrderTest : public ::testing::TestWithParam<RunOrderCase> {};

TEST_P(RunOrderTest, TakesClosingActionsLast)
{
    TOnCompletion list;
    AddActions(list, GetParam().Codes);
    // NextOnCompleteID only looks ahead: the full order is still taken afterwards. It returns -1
    // once nothing is left.
    EXPECT_EQ(list.NextOnCompleteID(), GetParam().Order.empty() ? -1 : GetParam().Order.front());
    EXPECT_EQ(TakeAll(list), GetParam().Order);
    EXPECT_EQ(list.NextOnCompleteID(), -1);

    list.ResetDoneList();
    EXPECT_EQ(TakeAll(list), GetParam().Order);
}

// Codes 13 and 99 move behind the others and keep their list order among themselves. Lists without
// them run in list order.
INSTANTIATE_TEST_SUITE_P(Lists, RunOrderTest, ::testing::Values(
    RunOrderCase{"CloseTabAndAppAfterOthers", {13, 2, 99, 0}, {2, 0, 13, 99}},
    RunOrderCase{"ClosingOnlyInListOrder", {20, 13, 99}, {20, 13, 99}},
    RunOrderCase{"PlainListOrder", {1, 3, 15, 6}, {1, 3, 15, 6}},
    RunOrderCase{"Empty", {}, {}}));

TEST(OnCompletion, TakingAnActionLinksTheNextInListOrder)
{
    TOnCompletion list;
    AddActions(list, {13, 2, 0});
    TCompleteItem* first = list.NextOnCompletion();
    EXPECT_EQ(first->ActionID, 2);
    EXPECT_TRUE(first->FDone);
    // FNextOnCom points to the next item by list index, whether or not that item is done. The last
    // item gets null, and the first item points to the second.
    EXPECT_EQ(first->FNextOnCom, list.GetItem(2));
    EXPECT_EQ(list.NextOnCompletion()->FNextOnCom, nullptr);
    EXPECT_EQ(list.NextOnCompletion()->FNextOnCom, list.GetItem(1));
}

TEST(CompleteItem, StartsWithItsDefaultsAndReportsOldCloseCodeAsTwenty)
{
    TOnCompletion list;
    TCompleteItem* item = list.Add();
    EXPECT_EQ(item->ActionID, -1);
    EXPECT_EQ(item->FProjectItemID, -1);
    EXPECT_EQ(item->ErrorAction, caNotDefined);
    EXPECT_EQ(item->ExecScriptWait, 60);
    EXPECT_TRUE(item->ExecAlways);
    // Each item gets a random number from 0 to 9998, and the list gets one in the same range.
    EXPECT_GE(item->FRandomNum, 0);
    EXPECT_LE(item->FRandomNum, 9998);
    EXPECT_EQ(item->OnComp(), &list);
    const int logRandom = list.FLogRandom.toInt();
    EXPECT_TRUE(logRandom >= 0 && logRandom <= 9998);

    item->ActionID = 99;
    // GetActionID reports code 99 as 20 and other codes unchanged.
    EXPECT_EQ(item->GetActionID(), 20);
    item->ActionID = 13;
    EXPECT_EQ(item->GetActionID(), 13);

    QStringList names;
    for (const TPropInfo& prop : TClassRegistry::Find(u"TCompleteItem")->Properties()) {
        names << prop.Name();
    }
    // Registered properties come in this order. Run-time fields such as FDone and FProjectItemID
    // are not among them.
    EXPECT_EQ(names, QStringList({"ActionID", "PrintAction", "ItemName", "ErrorAction", "LogAction", "ErrorThreshold",
                                  "HideTab", "BulkExportStyle", "BulkExportMode", "ExecScript", "ExecScriptHash",
                                  "ExecScriptState", "ExecScriptOnSrc", "ExecScriptWait", "ExecAlways", "EmailTo",
                                  "EmailCC", "EmailBCC", "Subject", "Body", "AttachmentList", "RunState",
                                  "EmailOnDiff", "OCID"}));
}

TEST(CompleteItem, AssignCopiesSettingsButNotIdentityOrRunState)
{
    TOnCompletion list;
    TCompleteItem* from = list.Add();
    from->ActionID = 15;
    from->PrintAction = paData;
    from->ItemName = QStringLiteral("%p.sql");
    from->ErrorAction = caStopOnError;
    from->LogAction = laEmailLog;
    from->ErrorThreshold = 3;
    from->EmailTo = QStringLiteral("a@b");
    from->EmailCC = QStringLiteral("c@d");
    from->EmailBCC = QStringLiteral("e@f");
    from->Subject = QStringLiteral("S");
    from->Body = QStringLiteral("B");
    from->AttachmentList = QStringLiteral("x,y");
    from->HideTab = true;
    from->BulkExportStyle = 2;
    from->BulkExportMode = 17;
    from->ExecScript = QStringLiteral("select 1");
    from->RunState = 2;
    from->ExecScriptHash = from->GetHashScript();
    from->ExecScriptState = 1;
    from->ExecScriptOnSrc = true;
    from->ExecScriptWait = -1;
    from->ExecAlways = false;
    from->EmailOnDiff = true;
    from->FProjectItemID = 8;
    from->FActualFileName = QStringLiteral("/x");

    TCompleteItem* to = list.Add();
    to->FDone = true;
    const int ownID = to->OCID;
    // The target was done, and after Assign it is not. It keeps its OCID and its own EmailOnDiff,
    // FProjectItemID and FActualFileName, while every other setting and FRandomNum come from the
    // source.
    to->Assign(from);
    EXPECT_EQ(to->ActionID, 15);
    EXPECT_EQ(to->PrintAction, paData);
    EXPECT_EQ(to->ItemName, from->ItemName);
    EXPECT_EQ(to->ErrorAction, caStopOnError);
    EXPECT_EQ(to->LogAction, laEmailLog);
    EXPECT_EQ(to->ErrorThreshold, 3);
    EXPECT_EQ(QStringList({to->EmailTo, to->EmailCC, to->EmailBCC, to->Subject, to->Body, to->AttachmentList}),
              QStringList({"a@b", "c@d", "e@f", "S", "B", "x,y"}));
    EXPECT_EQ(to->FRandomNum, from->FRandomNum);
    EXPECT_TRUE(to->HideTab);
    EXPECT_EQ(to->BulkExportStyle, 2);
    EXPECT_EQ(to->BulkExportMode, 17);
    EXPECT_EQ(to->ExecScript, from->ExecScript);
    EXPECT_EQ(to->RunState, 2);
    EXPECT_EQ(to->ExecScriptHash, from->ExecScriptHash);
    EXPECT_EQ(to->ExecScriptState, 1);
    EXPECT_TRUE(to->ExecScriptOnSrc);
    EXPECT_EQ(to->ExecScriptWait, -1);
    EXPECT_FALSE(to->ExecAlways);
    EXPECT_FALSE(to->FDone);
    EXPECT_EQ(to->OCID, ownID);
    EXPECT_FALSE(to->EmailOnDiff);
    EXPECT_EQ(to->FProjectItemID, -1);
    EXPECT_TRUE(to->FActualFileName.isEmpty());
}

TEST(OnCompletion, SortMovesActionsWithAllTheirData)
{
    TOnCompletion list;
    AddActions(list, {5, 1, 3});
    list.GetItem(0)->EmailOnDiff = true;
    const QList<int> ids{list.GetItem(0)->OCID, list.GetItem(1)->OCID, list.GetItem(2)->OCID};
    // The comparator returns the difference of the codes, so a negative result puts A first.
    list.Sort([](const TBaseCollection& List, int A, int B) {
        const auto* a = static_cast<const TCompleteItem*>(List.GetItem(A));
        const auto* b = static_cast<const TCompleteItem*>(List.GetItem(B));
        return a->ActionID - b->ActionID;
    });
    EXPECT_EQ(list.GetItem(0)->ActionID, 1);
    EXPECT_EQ(list.GetItem(2)->ActionID, 5);
    EXPECT_TRUE(list.GetItem(2)->EmailOnDiff);
    // The items move whole, so each OCID follows its action: the OCID of action 5, first in the
    // original list, is now at index 2.
    EXPECT_EQ(QList<int>({list.GetItem(2)->OCID, list.GetItem(0)->OCID, list.GetItem(1)->OCID}), ids);
}

TEST(OnCompletion, AssignCopiesActionsAndLogSettings)
{
    TOnCompletion from;
    AddActions(from, {1, 20});
    from.GetItem(0)->ExecScript = QStringLiteral("  exec x  ");
    from.Active = from.ActiveLog = from.AppendLog = true;
    from.LogFileName = QStringLiteral("%p_log");
    from.FActualLogFilename = QStringLiteral("/l/x.txt");

    TOnCompletion to;
    AddActions(to, {7, 7, 7});
    // Assign replaces the three items with copies of the two, and copies the log switches, the
    // pattern and the already worked-out log name.
    to.Assign(&from);
    ASSERT_EQ(to.Count(), 2);
    EXPECT_EQ(to.GetItem(1)->ActionID, 20);
    EXPECT_TRUE(to.Active && to.ActiveLog && to.AppendLog);
    EXPECT_EQ(to.LogFileName, from.LogFileName);
    EXPECT_EQ(to.FActualLogFilename, from.FActualLogFilename);
    EXPECT_TRUE(to.HasExecScript());
    // A script made only of whitespace counts as no script.
    to.GetItem(0)->ExecScript = QStringLiteral(" \t\r\n");
    EXPECT_FALSE(to.HasExecScript());
}

struct CalcFileNameCase {
    const char* Name;
    QString Pattern;
    bool WithProject;
    bool Blank;
    QString Expanded;
};

void PrintTo(const CalcFileNameCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class CalcFileNameTest : public ::testing::TestWithParam<CalcFileNameCase> {};

// The item's FRandomNum of 5 is not used: with no item given, %1 expands to the list's FLogRandom
// of 77.
TEST_P(CalcFileNameTest, ExpandsWithTheProjectAndFixedClock)
{
    const TCompletionProject project = SalesProject();
    TOnCompletion list(GetParam().WithProject ? &project : nullptr);
    list.SetEnvironment(SampleEnvironment());
    list.FLogRandom = QStringLiteral("77");
    TCompleteItem* item = list.Add();
    item->FRandomNum = 5;
    EXPECT_EQ(list.CalcFileName(GetParam().Pattern, nullptr, GetParam().Blank, false), GetParam().Expanded);
    // Expanding names leaves the project it reads unchanged.
    EXPECT_EQ(project.FileName, SalesProject().FileName);
}

// %A joins server and database with '_' after dropping the backslash and the dot, which gives
// SRVINST_db1. %D gives the day 07 and %h%n gives 2105. Without a project, the project patterns
// stay as written.
INSTANTIATE_TEST_SUITE_P(Patterns, CalcFileNameTest, ::testing::Values(
    CalcFileNameCase{"ProjectServerDay", "%P_%A_%D.sql", true, false, "Sales_SRVINST_db1_07.sql"},
    CalcFileNameCase{"FolderAndProject", "%F\\%P", true, false, "/out/proj/Sales"},
    CalcFileNameCase{"NoProjectKeepsProjectPatterns", "%p_%a_%b_%h%n_%1", false, false, "%p_%a_%b_2105_77"},
    CalcFileNameCase{"EmptyValue", "", true, false, ""}));

TEST(OnCompletion, ProjectNamesNeverLeaveTheOutputFolder)
{
    TCompletionProject project = SalesProject();
    project.FileName = QStringLiteral("/home/u/projects/%f..%t");
    project.IsSchemaCompare = true;
    project.SourceSchema = TCompletionServerDB{QStringLiteral("/../../etc"), QStringLiteral("%f")};
    project.TargetSchema = TCompletionServerDB{QStringLiteral("..\\..\\root"), QStringLiteral("x/../..")};
    TOnCompletion list(&project);
    list.SetEnvironment(SampleEnvironment());

    // %t gives the script folder. The project name "%f." comes from the file name, and its '%'
    // text is not expanded again. Slashes, backslashes and dots are dropped from the server and
    // database names.
    const QString name = list.CalcFileName(QStringLiteral("%t%p/%a/%b.sql"), nullptr, false, false);
    EXPECT_EQ(name, QStringLiteral("/out/scr/%f./etc_%f/root_x.sql"));
    EXPECT_TRUE(QDir::cleanPath(name).startsWith(QStringLiteral("/out/scr/")));
}

// A list made for a project has no folders until the program gives it the
// user's: then "%T" and "%R" name them, while folders set already stay.
TEST(OnCompletion, TheUsersFoldersFillOnlyWhatIsNotSet)
{
    TSystemSettings settings;
    settings.ProjectFolder = QStringLiteral("/home/u/projects/");
    settings.Reportfolder = QStringLiteral("/home/u/reports/");
    settings.Scriptfolder = QStringLiteral("/home/u/scripts/");
    TOnCompletion list;
    // Before the folders are taken, %T expands to nothing and its separator goes with it.
    EXPECT_EQ(list.CalcFileName(QStringLiteral("%T/x.sql"), nullptr, false, false), QStringLiteral("x.sql"));

    list.TakeSystemFolders(settings);
    EXPECT_EQ(list.CalcFileName(QStringLiteral("%T/x.sql"), nullptr, false, false),
              QStringLiteral("/home/u/scripts/x.sql"));
    EXPECT_EQ(list.CalcFileName(QStringLiteral("%R\\r.html"), nullptr, false, false),
              QStringLiteral("/home/u/reports/r.html"));
    // TakeSystemFolders also fills DocumentsFolder.
    EXPECT_FALSE(list.Environment().DocumentsFolder.isEmpty());

    TOnCompletion injected;
    injected.SetEnvironment(SampleEnvironment());
    // Folders the environment already holds are not replaced.
    injected.TakeSystemFolders(settings);
    EXPECT_EQ(injected.Environment().ScriptFolder, SampleEnvironment().ScriptFolder);
    EXPECT_EQ(injected.Environment().ProjectFolder, SampleEnvironment().ProjectFolder);
}

TEST(OnCompletion, RandomNumberComesFromTheAction)
{
    TOnCompletion list;
    list.SetEnvironment(SampleEnvironment());
    TCompleteItem* item = list.Add();
    item->FRandomNum = 123;
    item->ItemName = QStringLiteral("%t\\Run_%1");
    // An item's own name uses its FRandomNum for %1. GetFullSaveName adds the extension only when
    // the name has none, so ".html" stays.
    EXPECT_EQ(item->GetSaveName(false), QStringLiteral("/out/scr/Run_123"));
    EXPECT_EQ(item->GetFullSaveName(QStringLiteral("sql")), QStringLiteral("/out/scr/Run_123.sql"));
    item->ItemName = QStringLiteral("Run_%1.html");
    EXPECT_EQ(item->GetFullSaveName(QStringLiteral("sql")), QStringLiteral("/out/scr/Run_123.html"));
}

TEST(OnCompletion, CheckForFolderAddsScriptFolderAndExtension)
{
    TOnCompletion list;
    list.SetEnvironment(SampleEnvironment());
    // A bare name gets the script folder and an extension: ".txt" when none is given.
    EXPECT_EQ(list.CheckForFolder(QStringLiteral("a"), QString()), QStringLiteral("/out/scr/a.txt"));
    EXPECT_EQ(list.CheckForFolder(QStringLiteral("a"), QStringLiteral(".sql")), QStringLiteral("/out/scr/a.sql"));
    // A name that already has a folder and an extension comes back unchanged.
    EXPECT_EQ(list.CheckForFolder(QStringLiteral("/d/a.csv"), QStringLiteral(".sql")), QStringLiteral("/d/a.csv"));
}

struct BulkCase {
    int Style;
    QString StyleText;
};

void PrintTo(const BulkCase& Case, std::ostream* os)
{
    *os << "style " << Case.Style;
}

class BulkDetailsTest : public ::testing::TestWithParam<BulkCase> {};

TEST_P(BulkDetailsTest, DescribesTheExport)
{
    TOnCompletion list;
    list.SetEnvironment(SampleEnvironment());
    TCompleteItem* item = list.Add();
    item->BulkExportStyle = GetParam().Style;
    // Styles 1 to 4 have texts. 0 and 5 give empty text.
    EXPECT_EQ(item->BulkStyle(), GetParam().StyleText);
    item->ActionID = TCompleteItem::BulkExportAction;
    // Details appear only for the bulk export action with a non-empty ItemName. Here %o expands to
    // the documents folder.
    EXPECT_TRUE(item->BulkDetails().isEmpty());
    item->ItemName = QStringLiteral("%o");
    EXPECT_EQ(item->BulkDetails(),
              QStringLiteral("Save All %1 rows to /home/u/Documents/").arg(GetParam().StyleText));
    item->ActionID = 1;
    EXPECT_TRUE(item->BulkDetails().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Styles, BulkDetailsTest, ::testing::Values(
    BulkCase{0, ""}, BulkCase{1, "Not Equal"}, BulkCase{2, "In Src"}, BulkCase{3, "Different"}, BulkCase{4, "In Tgt"},
    BulkCase{5, ""}));

TEST(OnCompletion, LogFileNameIsWorkedOutOnceInTheOutputFolder)
{
    const TCompletionProject project = SalesProject();
    TOnCompletion list(&project);
    TCompletionEnvironment env = SampleEnvironment();
    QString askedFolder;
    // The callback records the folder it was asked about, so the test can check that it received
    // the project folder.
    env.OutputFolder = [&askedFolder](const QString& ProjectFolder, const QString&) {
        askedFolder = ProjectFolder;
        return QStringLiteral("/logs");
    };
    list.SetEnvironment(env);
    // With no pattern, the name is the default log name plus the project name, in the folder the
    // callback returned.
    EXPECT_EQ(list.GetLogFilename(), QStringLiteral("/logs/SQLZarvoLog_Sales.txt"));
    EXPECT_EQ(askedFolder, project.Folder);

    list.LogFileName = QStringLiteral("%p_%y");
    // The name already worked out is kept, so changing LogFileName has no effect until
    // FActualLogFilename is cleared.
    EXPECT_EQ(list.GetLogFilename(), QStringLiteral("/logs/SQLZarvoLog_Sales.txt"));
    list.FActualLogFilename.clear();
    // %y gives the fixed year, and ".txt" is added because the pattern has no extension.
    EXPECT_EQ(list.GetLogFilename(), QStringLiteral("/logs/Sales_2026.txt"));
    list.FActualLogFilename.clear();
    list.LogFileName = QStringLiteral("%t/run.log");
    // The file keeps its own name and extension but lands in the callback's folder.
    EXPECT_EQ(list.GetLogFilename(), QStringLiteral("/logs/run.log"));
}

TEST(OnCompletion, LogFileNameWithoutProjectOrSettingsFolder)
{
    QTemporaryDir scripts;
    ASSERT_TRUE(scripts.isValid());
    TOnCompletion list;
    TCompletionEnvironment env;
    env.ScriptFolder = scripts.path();
    list.SetEnvironment(env);
    // Without a project or an OutputFolder callback, the default name goes into the script folder.
    EXPECT_EQ(list.GetLogFilename(), scripts.path() + QStringLiteral("/SQLZarvoLog.txt"));

    // A name in an existing folder stays there.
    TOnCompletion named;
    named.SetEnvironment(TCompletionEnvironment{});
    named.LogFileName = scripts.path() + QStringLiteral("/own");
    EXPECT_EQ(named.GetLogFilename(), scripts.path() + QStringLiteral("/own.txt"));
}

TEST(CompleteItem, HashScriptFollowsTheScriptText)
{
    TOnCompletion list;
    TCompleteItem* item = list.Add();
    item->ExecScript = QStringLiteral("   ");
    // Whitespace alone gives an empty hash.
    EXPECT_TRUE(item->GetHashScript().isEmpty());
    item->ExecScript = QStringLiteral("exec dbo.Nightly");
    EXPECT_EQ(item->GetHashScript(), ScriptIntegrityHash(item->ExecScript));
    // The hash is ScriptIntegrityHash of the text, 64 characters long.
    EXPECT_EQ(item->GetHashScript().size(), 64);
}

TEST(CompleteItem, IdentifiersVary)
{
    TOnCompletion list;
    QSet<int> ids;
    for (int i = 0; i < 20; ++i) {
        ids.insert(list.Add()->OCID);
    }
    // Twenty new items must not all share one OCID.
    EXPECT_GT(ids.size(), 1);
}

}  // namespace oncompletion_test
