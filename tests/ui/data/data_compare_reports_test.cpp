#include "data_compare_run_fixture.h"

#include "ui/controls/dimmer.h"
#include "ui/data/base_print.h"
#include "ui/data/data_compare_log.h"
#include "ui/data/server_print.h"

#include <QStringList>

#include <memory>
#include <stdexcept>

namespace data_compare_reports_test {

using namespace data_compare_run_fixture;
using TWay = TRoutedMessage::TWay;

// A report writer that makes no file: it records what it was asked and
// answers as told.
class TRecordingPrint : public TBasePrint {
public:
    bool PrintDataCompare() override
    {
        Calls << QStringLiteral("detail");
        FlagWhilePrinting = FAsOnCompEvent;
        return Answer;
    }
    bool PrintDataCompareSummary() override
    {
        Calls << QStringLiteral("summary");
        return Answer;
    }

    QStringList Calls;
    bool Answer = true;
    bool FlagWhilePrinting = false;
};

class DataCompareReportsTest : public DataCompareRunTest {
protected:
    void SetUp() override
    {
        DataCompareRunTest::SetUp();
        Form.MakePrint = [this](TLoadType Family) -> std::unique_ptr<TBasePrint> {
            Families.push_back(Family);
            if (Fails) {
                throw std::runtime_error("no writer");
            }
            return std::make_unique<TRecordingPrint>();
        };
    }

    TRecordingPrint* Writer() const { return dynamic_cast<TRecordingPrint*>(Form.Print()); }

    // The item's next On Completion step: a report action.
    void NextStep(TCompPrintAction Action, bool HideTab)
    {
        TCompleteItem* step = OnCompletion()->Add();
        step->ActionID = 5;
        step->PrintAction = Action;
        step->HideTab = HideTab;
        Item.SetNextOnCom(step);
    }

    std::vector<TLoadType> Families;
    bool Fails = false;
};

// The report step makes the report its action names, opens the report tab
// unless the step hides it, and always lets the run go on.
TEST_F(DataCompareReportsTest, OnCompletionReportStepMakesTheChosenReport)
{
    struct TCase {
        const char* Name;
        TCompPrintAction Action;
        bool Made;
        bool HideTab;
        QStringList Calls;
        bool OpensTab;
        int PrintType;
    };
    const std::vector<TCase> cases{
        {"summary", paData, true, false, {QStringLiteral("summary")}, true, 8},
        {"detail", paDataDetail, true, false, {QStringLiteral("detail")}, true, 9},
        {"detail, tab hidden", paDataDetail, true, true, {QStringLiteral("detail")}, false, 9},
        {"summary failed", paData, false, false, {QStringLiteral("summary")}, false, 8},
        {"not a data report", paSchemaSrc, true, false, {}, false, 0},
    };
    AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    LoadForm();
    ASSERT_NE(Writer(), nullptr);
    EXPECT_EQ(Families, std::vector<TLoadType>{Data()->TargetDataSchema()->SchemaType()});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Writer()->Calls.clear();
        Writer()->Answer = c.Made;
        Item.PrintType = 0;
        NextStep(c.Action, c.HideTab);
        TRunRecorder router;
        Deliver(WM_PRINT_DATA_REPORT, 5, Item.ID);

        EXPECT_EQ(Writer()->Calls, c.Calls);
        EXPECT_EQ(Item.PrintType, c.PrintType);
        std::vector<std::pair<TWay, quint32>> expected;
        if (c.OpensTab) {
            expected.emplace_back(TRoutedMessage::AllSent, WM_OPEN_REPORT_TAB);
        }
        expected.emplace_back(TRoutedMessage::ManagerPosted, WM_NEXT_ON_COMPLETION);
        EXPECT_EQ(router.Numbers(), expected);
        if (c.OpensTab) {
            EXPECT_EQ(router.Routed.front().Message.WParam, 9);
        }
    }
}

// The detailed report made for On Completion tells its writer so while it
// runs, under a dimmer of its own that goes when it is done.
TEST_F(DataCompareReportsTest, DetailedReportStepMarksTheWriterAndClosesItsDimmer)
{
    AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    LoadForm();
    NextStep(paDataDetail, false);
    TRunRecorder router;
    Deliver(WM_PRINT_DATA_REPORT, 5, Item.ID);
    EXPECT_TRUE(Writer()->FlagWhilePrinting);
    EXPECT_FALSE(Writer()->FAsOnCompEvent);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Form.findChildren<TfDimmer*>().isEmpty());

    // Asked by the user, the flag stays clear.
    EXPECT_TRUE(Form.PrintDataCompare());
    EXPECT_FALSE(Writer()->FlagWhilePrinting);
}

// Without a writer the step makes nothing but the run still goes on; the
// reports answer false.
TEST_F(DataCompareReportsTest, WithoutAWriterTheStepOnlyMovesOn)
{
    Fails = true;
    AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    LoadForm();
    EXPECT_EQ(Form.Print(), nullptr);
    EXPECT_FALSE(Form.PrintDataCompare());
    EXPECT_FALSE(Form.PrintDataCompareSummary());
    NextStep(paData, false);
    TRunRecorder router;
    Deliver(WM_PRINT_DATA_REPORT, 5, Item.ID);
    const std::vector<std::pair<TWay, quint32>> expected{{TRoutedMessage::ManagerPosted, WM_NEXT_ON_COMPLETION}};
    EXPECT_EQ(router.Numbers(), expected);
}

// A report finished for any item closes only a report's dimmer: the wait
// for this tab's own results stays.
TEST_F(DataCompareReportsTest, ReportDoneLeavesTheWaitForResults)
{
    Form.CurPMItem = &Item;
    Form.Pending(false);
    ASSERT_NE(Form.DimForm(), nullptr);
    Deliver(WM_REPORT_THREAD_DONE, 0, Item.ID + 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(Form.DimForm(), nullptr);
}

// The real writer of the target's server type is made by default.
TEST_F(DataCompareReportsTest, DefaultWriterFollowsTheTargetServerType)
{
    TfDataCompare form;
    for (TLoadType family : {ltSQLServer, ltMySQL, ltOracle}) {
        std::unique_ptr<TBasePrint> writer = form.MakePrint(family);
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(dynamic_cast<TMySQLPrint*>(writer.get()) != nullptr, family == ltMySQL);
        EXPECT_EQ(dynamic_cast<TOraclePrint*>(writer.get()) != nullptr, family == ltOracle);
        EXPECT_EQ(dynamic_cast<TSQLSvrPrint*>(writer.get()) != nullptr, family == ltSQLServer);
    }
}

// The summary lines: each pair counts once among the tables, the lines per
// kind keep their own counts, and the last line says what is equal.
TEST(DataCompareLogLines, SummaryCountsEachPairOnce)
{
    struct TCase {
        const char* Name;
        TDataCompareCounts Counts;
        QStringList Lines;
    };
    const std::vector<TCase> cases{
        {"no pairs",
         {},
         {QStringLiteral("0 Tables have a combined total of 0 differences"),
          QStringLiteral("0 Tables have 0 In Source only rows"), QStringLiteral("0 Tables have 0 Different rows"),
          QStringLiteral("0 Tables have 0 In Target only rows"),
          QStringLiteral("No tables have equal rows or one or more tables are empty")}},
        // One pair with rows only in the source and different rows.
        {"one pair, two kinds",
         {1, 1, 1, 0, 0, 3, 1, 0, 7},
         {QStringLiteral("1 Table has a combined total of 4 differences"),
          QStringLiteral("1 Table has 3 In Source only rows"), QStringLiteral("1 Table has 1 Different row"),
          QStringLiteral("0 Tables have 0 In Target only rows"),
          QStringLiteral("One table has 7 rows that are equal")}},
        {"one pair, one difference, one equal row",
         {1, 0, 1, 0, 0, 0, 1, 0, 1},
         {QStringLiteral("1 Table has a combined total of 1 difference"),
          QStringLiteral("0 Tables have 0 In Source only rows"), QStringLiteral("1 Table has 1 Different row"),
          QStringLiteral("0 Tables have 0 In Target only rows"), QStringLiteral("One table has 1 row that are equal")}},
        // Three pairs: one with all three kinds, one the same, one only in
        // the target.
        {"several pairs",
         {3, 1, 1, 2, 1, 2, 5, 4, 9},
         {QStringLiteral("3 Tables have a combined total of 11 differences"),
          QStringLiteral("1 Table has 2 In Source only rows"), QStringLiteral("1 Table has 5 Different rows"),
          QStringLiteral("2 Tables have 4 In Target only rows"),
          QStringLiteral("1 table is the same and combined 9 rows are equal")}},
        {"several pairs, none the same",
         {2, 1, 1, 0, 0, 1, 1, 0, 1},
         {QStringLiteral("2 Tables have a combined total of 2 differences"),
          QStringLiteral("1 Table has 1 In Source only row"), QStringLiteral("1 Table has 1 Different row"),
          QStringLiteral("0 Tables have 0 In Target only rows"),
          QStringLiteral("One or more tables combined have 1 row that are equal")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DataCompareResultLines(c.Counts), QStringList{QStringLiteral("Data Compare Results ")} + c.Lines);
    }
}

// A load writes the summary when the item asks for the default log, and
// hands the differences to the On Completion error threshold.
TEST_F(DataCompareReportsTest, LoadWritesTheSummaryToTheRunLog)
{
    AddPair(QStringLiteral("Orders"), 3, 1, 0, 7);
    AddPair(QStringLiteral("Lines"), 0, 0, 2, 4);
    AddPair(QStringLiteral("Notes"), 0, 0, 0, 5);
    Item.DoDefaultLog = true;
    LoadForm();
    EXPECT_EQ(OnCompletion()->FLastDErrorCount, 6);
    EXPECT_EQ(LogLines(),
              (QStringList{QString(), QStringLiteral("Data Compare Project: %1 ").arg(Data()->ProjectName()),
                           QStringLiteral("Source: srv1:orders, Target: srv2:orders "), QString(),
                           QStringLiteral("Data Compare Results "),
                           QStringLiteral("3 Tables have a combined total of 6 differences"),
                           QStringLiteral("1 Table has 3 In Source only rows"),
                           QStringLiteral("1 Table has 1 Different row"),
                           QStringLiteral("1 Table has 2 In Target only rows"),
                           QStringLiteral("1 table is the same and combined 16 rows are equal")}));
}

// Neither the default log nor an active On Completion log: nothing written.
TEST_F(DataCompareReportsTest, LoadWithoutALogWritesNothing)
{
    AddPair(QStringLiteral("Orders"), 3, 1, 0, 7);
    OnCompletion()->ActiveLog = true;
    LoadForm();
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("run.log"))));
}

} // namespace data_compare_reports_test
