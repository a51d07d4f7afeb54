/*
 * Hands the batched rows to Receive one at a time, setting Status to dsRow before each; an empty
 * batch answers dsRow.
 */
#include "app/run/row_batch.h"

TDataStatus ForEachBatchedRow(TRowBatch& Rows, const TBatchedRowReceiver& Receive)
{
    TDataStatus Status = dsRow;
    for (TBatchedRow& Item : Rows) {
        Status = dsRow;
        Receive(Item.Row, Item.RowsProcessed, Status);
        if (Status == dsPleaseStop)
            break;
    }
    return Status;
}
