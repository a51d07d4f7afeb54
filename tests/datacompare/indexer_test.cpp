/*
 * Checks that TIndexer writes queued selection changes into a compared table's index file and
 * handles files that fail. Each test writes a table through WriteTestTable into a temporary folder
 * and queues AddItem or ClearManual calls. The indexer is then stopped, either by its destructor
 * or by Terminate, before the entries are read back through TDC_Data. A file that cannot be opened
 * must leave its changes in TakeFailed and raise WriteFailed with their count.
 */
#include "datacompare/indexer.h"

#include "datacompare/dc_data.h"
#include "datacompare/dc_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace indexer_test {

using namespace DataCompareIndex;

namespace {

// Every row gets one Int32 cell of its index and the same status.
std::vector<TTestRow> Rows(int Count, int Status)
{
    std::vector<TTestRow> rows;
    for (int i = 0; i < Count; ++i) {
        rows.push_back({Status, {Int32Cell(i)}});
    }
    return rows;
}

// Every entry of a file: (Selected, ManualSelect) in entry order.
std::vector<std::pair<bool, int>> Selections(const QString& File)
{
    TDC_Data data;
    EXPECT_TRUE(data.Open(File, true));
    std::vector<std::pair<bool, int>> result;
    TIndexData entry;
    for (qint64 row = 0; row < data.TotalRows(); ++row) {
        EXPECT_TRUE(data.GetIndex(row, &entry, true, false));
        result.emplace_back(entry.Selected, entry.ManualSelect);
    }
    return result;
}

class TIndexerTest : public ::testing::Test {
protected:
    QTemporaryDir FDir;
};

TEST_F(TIndexerTest, WritesEveryQueuedChangeBeforeItEnds)
{
    const QString file = WriteTestTable(FDir.path(), Rows(1000, 0));
    {
        TIndexer indexer;
        for (int row = 0; row < 1000; ++row) {
            indexer.AddItem(file, row, row % 3 == 0, 0, true, false);
        }
    }
    const auto selections = Selections(file);
    ASSERT_EQ(selections.size(), 1000u);
    for (int row = 0; row < 1000; ++row) {
        // A change picked true records ManualSelect 2, and one picked false records 1.
        EXPECT_EQ(selections[row], std::make_pair(row % 3 == 0, row % 3 == 0 ? 2 : 1)) << row;
    }
}

TEST_F(TIndexerTest, ChangesForTwoFilesQueuedAlternatelyAllLand)
{
    QTemporaryDir other;
    const QString first = WriteTestTable(FDir.path(), Rows(50, 1));
    const QString second = WriteTestTable(other.path(), Rows(50, 2));
    TIndexer indexer;
    for (int row = 0; row < 50; ++row) {
        indexer.AddItem(first, row, false, 0, true, false);
        indexer.AddItem(second, row, true, 0, true, false);
    }
    // Terminate must drain both files' queues. Changes alternate between the files, so an indexer
    // that wrote only the file of the last change would fail.
    indexer.Terminate();

    EXPECT_EQ(Selections(first), (std::vector<std::pair<bool, int>>(50, {false, 1})));
    EXPECT_EQ(Selections(second), (std::vector<std::pair<bool, int>>(50, {true, 2})));
    EXPECT_TRUE(indexer.TakeFailed().empty());
}

TEST_F(TIndexerTest, ClearingOneKindLeavesTheOthersPicks)
{
    // Entries: 0 source only, 1 target only, 2-3 a different row.
    const QString file = WriteTestTable(
        FDir.path(), {{1, {Int32Cell(0)}}, {2, {Int32Cell(1)}}, {3, {Int32Cell(2)}}, {4, {Int32Cell(2)}}});
    TIndexer indexer;
    indexer.AddItem(file, 0, false, 0, true, false);
    indexer.AddItem(file, 1, true, 0, true, false);
    indexer.AddItem(file, 2, false, 0, true, false);
    // The call with 3 resets only entries 2 and 3, the pair of a differing row, to selected with
    // ManualSelect 0. The picks on entries 0 and 1 stay.
    indexer.ClearManual(file, true, 3);
    indexer.Terminate();

    EXPECT_EQ(Selections(file), (std::vector<std::pair<bool, int>>{{false, 1}, {true, 2}, {true, 0}, {true, 0}}));
}

TEST_F(TIndexerTest, ClearingAnIncompleteTableChangesNothing)
{
    // The table is written without CompleteTable, so it has no entries and ClearManual finds
    // nothing to change or fail on.
    const QString file = WriteTestTable(FDir.path(), Rows(3, 1), false);
    TIndexer indexer;
    indexer.ClearManual(file, false, 0);
    indexer.Terminate();

    EXPECT_TRUE(indexer.TakeFailed().empty());
    TDC_Data data;
    ASSERT_TRUE(data.Open(file, true));
    EXPECT_EQ(data.TotalRows(), 0);
}

TEST_F(TIndexerTest, KeepsAndReportsChangesForAFileThatDoesNotOpen)
{
    const QString missing = FDir.filePath(QStringLiteral("gone.Tmp"));
    TIndexer indexer;
    // The handlers are directly connected, so they may run on the indexer's own thread, and the
    // counters are atomic for that reason.
    std::atomic<qint64> reported = 0;
    std::atomic<int> emptied = 0;
    QObject::connect(
        &indexer, &TIndexer::WriteFailed, &indexer,
        [&](const QString& File, qint64 Count) {
            if (File == missing) {
                reported = Count;
            }
        },
        Qt::DirectConnection);
    QObject::connect(&indexer, &TIndexer::QueueEmptied, &indexer, [&]() { ++emptied; }, Qt::DirectConnection);
    indexer.AddItem(missing, 0, true, 0, true, false);
    indexer.AddItem(missing, 1, true, 0, true, false);
    indexer.Terminate();

    EXPECT_EQ(reported, 2);
    EXPECT_GE(emptied, 1);
    // Both queued changes are kept in their order, so the second still names row 1.
    const std::vector<TSaveIndexItem> failed = indexer.TakeFailed();
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[1].Row, 1);
    // After Terminate the indexer is no longer active, even though its last file failed.
    EXPECT_FALSE(indexer.IsActive());
}

} // namespace

}  // namespace indexer_test
