#pragma once

#include "model/data_rows.h"
#include "sqltext/model_enums.h"

#include <functional>
#include <memory>
#include <vector>

// A select's rows that a worker hands to the main thread in one call: each
// with the rows-processed count its report carried, in arrival order. The
// rows are held in place, not each in an allocation of its own: the worker
// frees the record the connection made at once (and so makes the next one
// in the same memory), and a receiver keeps a row by moving it out.
struct TBatchedRow {
    TRowData Row;
    int RowsProcessed = 0;
};
using TRowBatch = std::vector<TBatchedRow>;

// A batch holds at most this many rows, so that a large result does not pay
// one thread hand-over per row, nor one per few hundred (each wakes the main
// thread, which costs most on a busy machine) ...
inline constexpr size_t RowBatchMaxRows = 2048;
// ... and a batch older than this (ms) goes with the next row that comes.
inline constexpr qint64 RowBatchMaxAgeMs = 100;

// A receiver of a select's rows may take them a batch at a time: beside its
// row callback (etiLoadData, named by the event record) it declares
//
//   Q_INVOKABLE void <name>Batch(void* Rows, TDataStatus& Status);
//
// where Rows is a TRowBatch. Status arrives as dsRow; answering dsPleaseStop
// ends the select as it does from the row callback. The receiver moves the
// rows it keeps out of the batch; the worker frees what is left.
inline constexpr const char* RowBatchCallbackSuffix = "Batch";

// Hands the rows of Rows in order to Receive, each as a report of its own
// that Receive may answer in Status (dsRow on arrival), until an answer is
// dsPleaseStop; answers the last answer. The rows after a stop stay in Rows.
using TBatchedRowReceiver = std::function<void(TRowData& Row, int RowsProcessed, TDataStatus& Status)>;
TDataStatus ForEachBatchedRow(TRowBatch& Rows, const TBatchedRowReceiver& Receive);
