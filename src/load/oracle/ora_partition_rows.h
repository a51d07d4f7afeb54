#pragma once

#include "sqltext/model_enums.h"

#include <QString>
#include <QStringList>

class TOracleLoad;
class TOraclePartition;

// The partition selects of the Oracle loader and the readers that turn one
// of their rows into a partition item. Each select lives beside the reader
// of its rows, so that the positions the reader uses and the select list
// they count in change together.
//
// A reader fills Item from the row the loader's shared query stands on,
// without moving the query. On an error it leaves an alert naming the
// reader's kind, closes the query and answers false; the values read so
// far stay in Item.
bool ReadLobPartitionRow(TOraclePartition& Item, TOracleLoad& Load);
bool ReadIndexPartitionRow(TOraclePartition& Item, TOracleLoad& Load);
bool ReadTablePartitionRow(TOraclePartition& Item, TOracleLoad& Load);

// The selects for a server version, one line per entry, each a union of
// the partitions and the subpartitions in which a partition's row comes
// before the rows of its subpartitions. Filter is the schema condition on
// the owner column of both parts, empty for none.
QStringList LobPartitionQueryLines(TOracleVersion Version, const QString& Filter);
QStringList IndexPartitionQueryLines(TOracleVersion Version, const QString& Filter);
QStringList TablePartitionQueryLines(TOracleVersion Version, const QString& Filter);
