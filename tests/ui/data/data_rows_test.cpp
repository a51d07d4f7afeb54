/*
 * Tests that a data set fed status reports through LoadData and LoadDataBatch, as the worker sends
 * them, raises its events at the expected points and answers with the expected status. The fixture
 * connects each event to a counter or a message list and fixes the clock so LastLoaded can be
 * compared exactly. Its helpers send one row or many rows. The cases cover the display update at
 * the hundredth row, a stop, a failure, execute messages, the held-row cap, batched rows, and
 * detaching the events through Stopping.
 */
#include "ui/data/data_rows.h"

#include "app/run/row_batch.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

namespace data_rows_test {

namespace {

// A data set fed as the worker feeds it, counting the events it raises.
class DataRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Rows.OnDone = [this](TDataRows*) { ++Done; };
        Rows.OnStopped = [this](TDataRows*) { ++Stopped; };
        Rows.OnRowUpdate = [this](TDataRows*) { ++Updates; };
        Rows.OnHeader = [this](TDataRows*) { ++Headers; };
        Rows.OnDataError = [this](QObject*, const QString& Msg, int, TDataStatus&, void*) { Errors.append(Msg); };
        Rows.OnDataExecute = [this](QObject*, const QString& Msg, int, TDataStatus&, void*) { Executed.append(Msg); };
        // A fixed time lets the stop test compare LastLoaded with an exact value after dsStopped
        // stamps it.
        Rows.SetClock([] { return QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC); });
    }

    // The status the data set answers.
    TDataStatus Send(TDataStatus Status, void* Data = nullptr, const QString& Msg = QString())
    {
        // The value returned is Status after LoadData has answered it, for example dsRow coming
        // back as dsPleaseStop once a stop was asked.
        Rows.LoadData(Data, Msg, Status, 0);
        return Status;
    }

    TDataStatus SendRow(const QString& Text)
    {
        auto row = std::make_unique<TRowData>();
        row->ColData = {TColData{Text}};
        // release() hands the row to the data set as a raw pointer, so the helper no longer
        // deletes it.
        return Send(dsRow, row.release());
    }

    TDataStatus SendRows(int Count)
    {
        // Starting from dsRow means a count of zero answers dsRow. Only the answer to the last row
        // is returned.
        TDataStatus answer = dsRow;
        for (int i = 0; i < Count; ++i) {
            // Each row's text is its index, so Row(i) reads back as i, which the cap and batch
            // tests rely on.
            answer = SendRow(QString::number(i));
        }
        return answer;
    }

    TDataRows Rows{nullptr, nullptr};
    int Done = 0;
    int Stopped = 0;
    int Updates = 0;
    int Headers = 0;
    QStringList Errors;
    QStringList Executed;
};

TEST_F(DataRowsTest, TheHundredthRowUpdatesTheDisplayOnceAndNoOtherDoes)
{
    struct Case {
        int Rows;
        int Updates;
    };
    // The cases are 99 rows with no update, 100 rows with one update, and 250 rows with still one
    // update. The display update comes only at the hundredth row, not at the two-hundredth.
    for (const Case c : {Case{99, 0}, Case{100, 1}, Case{250, 1}}) {
        // Clear and the reset counter make each case start from an empty set.
        Rows.Clear();
        Updates = 0;
        SendRows(c.Rows);
        EXPECT_EQ(Rows.RowCount(), c.Rows);
        EXPECT_EQ(Updates, c.Updates) << c.Rows << " rows";
    }
}

TEST_F(DataRowsTest, AfterAStopNoRowIsKeptAndTheNextEndingReportEndsTheLoadOnce)
{
    auto header = std::make_unique<TRowHeader>();
    header->ColHeader.resize(1);
    EXPECT_EQ(Send(dsHeader, header.release()), dsHeader);
    EXPECT_EQ(Headers, 1);
    SendRows(3);
    // Once a stop is asked, the rows and execute messages that follow are answered with
    // dsPleaseStop and dropped. The load stays incomplete until the worker's dsStopped arrives.
    Rows.SetStopLoad(true);
    EXPECT_EQ(SendRow(QStringLiteral("late")), dsPleaseStop);
    EXPECT_EQ(Send(dsExecute, nullptr, QStringLiteral("ignored")), dsPleaseStop);
    EXPECT_EQ(Rows.RowCount(), 3);
    EXPECT_FALSE(Rows.LoadCompleted());

    // The worker's dsStopped ends the load. It raises OnStopped once, clears the stop flag and
    // stamps LastLoaded from the clock.
    EXPECT_EQ(Send(dsStopped), dsStopped);
    EXPECT_EQ(Stopped, 1);
    EXPECT_TRUE(Rows.LoadCompleted());
    EXPECT_FALSE(Rows.StopLoad());
    EXPECT_EQ(Rows.LastLoaded(), QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
    // Later ending reports reach nobody.
    Send(dsDone);
    // The total stays 1, so neither ending report raises an event a second time.
    Send(dsStopped);
    EXPECT_EQ(Done + Stopped, 1);
    EXPECT_TRUE(Executed.isEmpty());
}

TEST_F(DataRowsTest, AFailureEndsTheLoadWithItsMessageAndAsksTheWorkerToStop)
{
    // A failure is answered with dsPleaseStop, reported through OnDataError and marks the load
    // complete at once, before the worker stops.
    EXPECT_EQ(Send(dsError, nullptr, QStringLiteral("Table 'x' doesn't exist")), dsPleaseStop);
    EXPECT_EQ(Errors, QStringList{QStringLiteral("Table 'x' doesn't exist")});
    EXPECT_TRUE(Rows.HasError());
    EXPECT_TRUE(Rows.LoadCompleted());
    EXPECT_EQ(SendRow(QStringLiteral("after")), dsPleaseStop);
    EXPECT_EQ(Rows.RowCount(), 0);
    // After a failure, the worker's dsStopped raises neither OnDone nor OnStopped.
    Send(dsStopped);
    EXPECT_EQ(Done + Stopped, 0);
}

TEST_F(DataRowsTest, AnExecuteMessageEndsTheLoadOnlyOnce)
{
    // The second execute message and the later dsDone are both swallowed, so OnDataExecute fires
    // once and OnDone never fires.
    Send(dsExecute, nullptr, QStringLiteral("Command executed"));
    Send(dsExecute, nullptr, QStringLiteral("Command executed"));
    Send(dsDone);
    EXPECT_EQ(Executed.size(), 1);
    EXPECT_TRUE(Rows.HasExecMsg());
    EXPECT_EQ(Done, 0);
}

TEST_F(DataRowsTest, RowsBeyondTheCapAreDroppedAndTheReadEndsAsDone)
{
    Rows.SetMaxHeldRows(3);
    EXPECT_EQ(SendRows(3), dsRow);
    EXPECT_FALSE(Rows.CapReached());
    // With a cap of 3, the fourth row is dropped and answered with dsPleaseStop, and CapReached
    // turns true only now.
    EXPECT_EQ(SendRow(QStringLiteral("fourth")), dsPleaseStop);
    EXPECT_EQ(Rows.RowCount(), 3);
    EXPECT_TRUE(Rows.CapReached());
    EXPECT_EQ(Rows.Row(2)->ColData[0].Text, QStringLiteral("2"));
    // The worker's answer to the stop is the end of a complete read.
    Send(dsStopped);
    EXPECT_EQ(Done, 1);
    EXPECT_EQ(Stopped, 0);
}

// A select's rows a batch at a time, as the worker hands them: each as a row
// of its own.
TEST_F(DataRowsTest, RowsInBatchesAreKeptInOrderUpToTheCapWithTheUpdateAtTheHundredthRow)
{
    // Three batches of 60 are sent against a cap of 150. After 60 rows there is no update. At 120
    // rows the batch crosses the hundredth row, giving one update. The third batch would reach
    // 180, so only 30 of its rows are kept.
    Rows.SetMaxHeldRows(150);
    int Next = 0;
    const auto SendBatch = [&](int Count) {
        TRowBatch Batch;
        for (int i = 0; i < Count; ++i) {
            auto row = std::make_unique<TRowData>();
            row->ColData = {TColData{QString::number(Next++)}};
            Batch.push_back({std::move(*row), Next});
        }
        TDataStatus Status = dsRow;
        Rows.LoadDataBatch(&Batch, Status);
        return Status;
    };
    EXPECT_EQ(SendBatch(60), dsRow);
    EXPECT_EQ(Updates, 0);
    EXPECT_EQ(SendBatch(60), dsRow);
    EXPECT_EQ(Updates, 1);
    // This batch crosses the cap: the read is asked to stop.
    EXPECT_EQ(SendBatch(60), dsPleaseStop);
    EXPECT_EQ(Updates, 1);
    ASSERT_EQ(Rows.RowCount(), 150);
    EXPECT_TRUE(Rows.CapReached());
    // The first, hundredth and last kept rows hold their own indexes, so order survives across
    // batches.
    for (int i : {0, 99, 149})
        EXPECT_EQ(Rows.Row(i)->ColData[0].Text, QString::number(i));
}

TEST_F(DataRowsTest, StoppingDetachesTheLoadEvents)
{
    // Calling Stopping before loading detaches the events, so 100 rows and dsDone raise no update
    // or done event. The load still completes.
    Rows.Stopping();
    SendRows(100);
    Send(dsDone);
    EXPECT_EQ(Updates + Done, 0);
    EXPECT_TRUE(Rows.LoadCompleted());
}

} // namespace

} // namespace data_rows_test
