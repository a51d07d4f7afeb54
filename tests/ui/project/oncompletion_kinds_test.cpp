/*
 * Checks the text helpers for on-completion actions without any widget. It covers the details text
 * each kind shows, with the placeholders in its name expanded against a fixed project, folders and
 * clock. It also covers each kind's caption, the hint that a re-sort is due, the final stable
 * reorder and the plain comma split. The fixture gives one action list bound to a schema compare
 * project, and each details case adds one item to it.
 */
#include "ui/project/oncompletion_kinds.h"

#include "core/qstring_printer.h"
#include "project/oncompletion.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <vector>

namespace oncompletion_kinds_test {

namespace {

// Sales compares SRV1.db1 with SRV2.db2; the clock stands still.
class OnCompDetailsFixture {
public:
    OnCompDetailsFixture()
    {
        FProject.Name = QStringLiteral("Sales");
        FProject.FileName = QStringLiteral("/home/u/projects/Sales.rqx");
        FProject.Folder = QStringLiteral("/home/u/projects/");
        FProject.IsSchemaCompare = true;
        FProject.SourceSchema = TCompletionServerDB{QStringLiteral("SRV1"), QStringLiteral("db1")};
        FProject.TargetSchema = TCompletionServerDB{QStringLiteral("SRV2"), QStringLiteral("db2")};
        TCompletionEnvironment env;
        env.ProjectFolder = QStringLiteral("/out/proj/");
        env.ReportFolder = QStringLiteral("/out/rep");
        env.ScriptFolder = QStringLiteral("/out/scr/");
        env.DocumentsFolder = QStringLiteral("/home/u/Documents/");
        // A fixed clock makes the time placeholders expand to the same text on every run.
        env.Now = [] { return QDateTime(QDate(2026, 3, 7), QTime(21, 5, 4, 7)); };
        FList.SetEnvironment(env);
    }

    TCompletionProject FProject;
    // The list is bound to the project, whose name, servers and databases feed the expansion.
    TOnCompletion FList{&FProject};
};

// One item's fields, and the details text expected for it.
struct TDetailsCase {
    int Kind;
    QString ItemName;
    QString EmailTo;
    QString ExecScript;
    int BulkStyle;
    QString Expected;
};

class OnCompDetailsTest : public ::testing::TestWithParam<TDetailsCase> {};

const QString OnCompLongScript = QStringLiteral("UPDATE stats SET done = 1 WHERE day = CURRENT_DATE; -- nightly");

} // namespace

TEST_P(OnCompDetailsTest, ShowsTheKindsTextWithItsNameExpandedNow)
{
    OnCompDetailsFixture fixture;
    TCompleteItem* item = fixture.FList.Add();
    const TDetailsCase& c = GetParam();
    item->ActionID = c.Kind;
    // The random number is fixed so %1 expands to 795.
    item->FRandomNum = 795;
    item->ItemName = c.ItemName;
    item->EmailTo = c.EmailTo;
    item->ExecScript = c.ExecScript;
    item->BulkExportStyle = c.BulkStyle;
    // A kind that needs a name or settings shows a prompt when they are empty. Kinds 20 and 99
    // share a text, and -1 gets empty text.
    EXPECT_EQ(OnCompDetailsText(*item), c.Expected);
}

// %P gives the project name, and %a and %B give source and target as server_database, so
// %P_%a_%B_%1.sql becomes Sales_SRV1_db1_SRV2_db2_795.sql. A folder that already ends in a slash
// drops the separator typed after %F or %T, while %R keeps it. %H%N%S%Z give 21, 05, 04 and 007
// from the clock. Bulk style 3 adds Different, style 0 leaves two spaces, and the folder gets a
// trailing slash. A script shows its first 50 characters.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OnCompDetailsTest,
    ::testing::Values(
        TDetailsCase{0, {}, {}, {}, 0, QStringLiteral("No Additional Options - Opens new script tab")},
        TDetailsCase{1, QStringLiteral("%P_%a_%B_%1.sql"), {}, {}, 0,
                     QStringLiteral("Save as example Sales_SRV1_db1_SRV2_db2_795.sql")},
        TDetailsCase{1, {}, {}, {}, 0, QStringLiteral("Set a file name")},
        TDetailsCase{2, {}, {}, {}, 0, QStringLiteral("No Additional Options - Deploy changes after compare")},
        TDetailsCase{3, QStringLiteral("%F\\rep_%D%M%Y"), {}, {}, 0,
                     QStringLiteral("Save report as /out/proj/rep_07032026")},
        TDetailsCase{4, QStringLiteral("%R/%H%N%S%Z"), {}, {}, 0, QStringLiteral("Save report as /out/rep/210504007")},
        TDetailsCase{5, {}, {}, {}, 0, QStringLiteral("Define report options")},
        TDetailsCase{6, {}, QStringLiteral("ops@example.com"), {}, 0, QStringLiteral("Send email to ops@example.com")},
        TDetailsCase{7, {}, {}, {}, 0, QStringLiteral("Define email options")},
        TDetailsCase{8, QStringLiteral("Daily"), {}, {}, 0, QStringLiteral("Next Project Daily")},
        TDetailsCase{9, {}, {}, {}, 0, QStringLiteral("Define Next Project ")},
        TDetailsCase{10, QStringLiteral("%O\\snap_%y"), {}, {}, 0,
                     QStringLiteral("Save as /home/u/Documents/snap_2026")},
        TDetailsCase{11, QStringLiteral("%t%p"), {}, {}, 0, QStringLiteral("Save as /out/scr/Sales")},
        TDetailsCase{12, {}, {}, {}, 0, QStringLiteral("Define Snapshot Name ")},
        TDetailsCase{13, {}, {}, {}, 0, QStringLiteral("No other options required")},
        TDetailsCase{14, QStringLiteral("%T/bulk_%P"), {}, {}, 3,
                     QStringLiteral("Save All Different rows to /out/scr/bulk_Sales/")},
        TDetailsCase{14, QStringLiteral("exports"), {}, {}, 0, QStringLiteral("Save All  rows to exports/")},
        TDetailsCase{14, {}, {}, {}, 1, QStringLiteral("Define Bulk Save details ")},
        TDetailsCase{15, {}, {}, OnCompLongScript, 0, OnCompLongScript.left(50)},
        TDetailsCase{15, {}, {}, {}, 0, QStringLiteral("Define Exec Script details ")},
        TDetailsCase{20, {}, {}, {}, 0, QStringLiteral("No other options required")},
        TDetailsCase{99, {}, {}, {}, 0, QStringLiteral("No other options required")},
        TDetailsCase{-1, QStringLiteral("x"), {}, {}, 0, QString()}));

TEST(OnCompActionCaptionTest, ReadsTheOldCloseCodeAsTheNewOneAndNothingForNoKind)
{
    // Kind 99 is read as kind 20, while -1 and 21, outside the list, get no caption.
    EXPECT_EQ(OnCompActionCaption(99), OnCompActionCaption(20));
    EXPECT_EQ(OnCompActionCaption(20), QStringLiteral("Close SQL Zarvo"));
    EXPECT_EQ(OnCompActionCaption(-1), QString());
    EXPECT_EQ(OnCompActionCaption(21), QString());
}

struct TReSortCase {
    std::vector<int> Kinds;
    bool Suggested;
};

class OnCompReSortHintTest : public ::testing::TestWithParam<TReSortCase> {};

TEST_P(OnCompReSortHintTest, SuggestsOnlyWhenAHeavyActionPrecedesALighterOne)
{
    TOnCompletion list;
    // Each listed kind becomes one item, in order.
    for (const int kind : GetParam().Kinds) {
        list.Add()->ActionID = kind;
    }
    EXPECT_EQ(SuggestReSort(list), GetParam().Suggested);
}

// Kinds 1, 6, 5 need a re-sort because 6 stands before 5, and so do 99 before 13. An empty list
// never needs one.
INSTANTIATE_TEST_SUITE_P(Orders, OnCompReSortHintTest,
                         ::testing::Values(TReSortCase{{}, false},
                                           // Weights up to 8 may stand in any order.
                                           TReSortCase{{12, 1, 10, 14, 3}, false},
                                           TReSortCase{{1, 6, 5}, true},
                                           TReSortCase{{1, 5, 6, 7, 8, 13, 99}, false},
                                           TReSortCase{{99, 13}, true},
                                           // The two orders differ: kind 2 sorts before kind 5.
                                           TReSortCase{{2, 5}, true}));

TEST(OnCompFinalReorderTest, SortsByTheCommonSequenceAndKeepsEqualKindsInTheirOrder)
{
    TOnCompletion list;
    std::vector<int> ocids;
    for (const int kind : {99, 6, 15, 1, 6, 14, 0, 20}) {
        TCompleteItem* item = list.Add();
        item->ActionID = kind;
        ocids.push_back(item->OCID);
    }
    FinalReorder(list);
    std::vector<int> kinds;
    std::vector<int> order;
    for (int i = 0; i < list.Count(); ++i) {
        kinds.push_back(list.GetItem(i)->ActionID);
        order.push_back(list.GetItem(i)->OCID);
    }
    // 14 and 15 sort ahead of 6, and 99 sorts last, so the order follows the common sequence
    // rather than the kind numbers. The two 6s keep their first-to-last order, as their OCIDs
    // show.
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 14, 15, 6, 6, 20, 99}));
    EXPECT_EQ(order,
              (std::vector<int>{ocids[6], ocids[3], ocids[5], ocids[2], ocids[1], ocids[4], ocids[7], ocids[0]}));
}

TEST(OnCompSetCommaTextTest, SplitsAtEveryCommaWithoutQuotingAndDropsAnEmptyLastPart)
{
    QStringList list{QStringLiteral("old")};
    // Quotes do not protect the comma inside "b,c", and the empty part between ",," stays as an
    // empty string. Only the empty part after the last comma is dropped, and the old content is
    // replaced.
    SetCommaText(list, QStringLiteral(" a {12},\"b,c\",,d{0},"));
    EXPECT_EQ(list, (QStringList{QStringLiteral(" a {12}"), QStringLiteral("\"b"), QStringLiteral("c\""), QString(),
                                 QStringLiteral("d{0}")}));
    // Empty text leaves an empty list.
    SetCommaText(list, QString());
    EXPECT_TRUE(list.isEmpty());
}

} // namespace oncompletion_kinds_test
