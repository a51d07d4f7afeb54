/*
 * Writes a data compare result for the benchmarks through the result writer and builds the project
 * that describes it. Each row is five typed cells stored with a status. After all rows, one column
 * is marked as the differing one, the table is completed and the writer closed. A failed step or
 * any alert raises an exception. The project has one pair, table Item under dbo on both sides,
 * with five selected columns of the same names.
 */
#include "data/data_cmp_bench_files.h"

#include "datacompare/dc_index_records.h"
#include "datacompare/dc_result_writer.h"
#include "model/alert_list.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"

#include <stdexcept>
#include <vector>

namespace {

// Index of the cell that changes in difference rows; it matches cells[2] below.
constexpr int DataCmpBenchDiffColumn = 2;

// Five cells: a key, two texts, a big integer, a double.
std::vector<TZarvoData> DataCmpBenchCells(qint32 Key, bool Differs)
{
    std::vector<TZarvoData> cells(5);
    const qint64 big = 1234567890123LL + Key;
    const double real = 3.25;
    cells[0].ValType = vkInt32;
    cells[0].SetPayload(&Key, sizeof Key);
    cells[1].ValType = vkString;
    cells[1].SetPayload("some text!", 10);
    cells[2].ValType = vkString;
    // Both texts are exactly 20 characters, so difference rows and identical rows store payloads
    // of the same size.
    cells[2].SetPayload(Differs ? "changed value......." : "a longer text value.", 20);
    cells[2].Status = Differs ? ZarvoDiffersBit : 0;
    cells[3].ValType = vkInt64;
    cells[3].SetPayload(&big, sizeof big);
    cells[4].ValType = vkFloat;
    cells[4].SetPayload(&real, sizeof real);
    return cells;
}

} // namespace

// Stored rows: of every two hundred, one difference (its source and target
// halves), the rest identical: 1 % of the entries (10,000 of 1,000,000) are
// in the Diff chain.
QString DataCmpBenchWrite(const QString& Folder, const QString& Name, qint64 Rows)
{
    TAlertList alerts;
    TDCResultWriter writer(&alerts);
    const QString rowFile = writer.CreateFiles(Folder, Name);
    for (qint64 row = 0; row < Rows; ++row) {
        // Places 198 and 199 of each block of 200 are a pair. For example, row 398 is a source
        // half and row 399 a target half, so 1,000,000 rows give 5,000 pairs and 10,000 Diff
        // entries.
        const qint64 place = row % 200;
        const int status = place == 198   ? DataCompareIndex::StatusDiffSource
                           : place == 199 ? DataCompareIndex::StatusDiffTarget
                                          : DataCompareIndex::StatusIdentical;
        writer.StoreRow(DataCmpBenchCells(static_cast<qint32>(row), place >= 198), status);
    }
    writer.SetDiffBit(DataCmpBenchDiffColumn);
    TDC_Result result;
    if (!writer.CompleteTable(0, &result) || !writer.Close() || alerts.Count() != 0) {
        throw std::runtime_error("the result files were not written");
    }
    return rowFile;
}

std::unique_ptr<TDataCompareProject> DataCmpBenchProject()
{
    auto project = std::make_unique<TDataCompareProject>();
    TDCTable* pair = project->MappedTables()->Add();
    pair->SrcTable = pair->TgtTable = QStringLiteral("Item");
    pair->SrcOwner = pair->TgtOwner = QStringLiteral("dbo");
    int position = 0;
    for (const char* name : {"id", "name", "note", "amount", "ratio"}) {
        TDCColumn* column = pair->MappedCols()->Add();
        column->SrcCol = column->TgtCol = QString::fromLatin1(name);
        // Only the first column, id, gets IndexPos 1; all others get -1.
        column->IndexPos = position++ == 0 ? 1 : -1;
        column->Selected = true;
    }
    return project;
}

