#include "load/oracle/ora_partition_rows.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load.h"
#include "load/oracle/ora_load_step.h"
#include "model/oracle/ora_partition.h"

#include <functional>

namespace {

const QString OwnerIsNull = QStringLiteral("Partition owner is null");
const QString NameIsNull = QStringLiteral("Partition name is null");

// Runs Read on the loader's query; an error becomes the alert under
// Caption, closes the query and answers false.
bool ReadRow(TOracleLoad& Load, const QString& Caption, const std::function<void(TOraStepRows&)>& Read)
{
    DbQuery& Query = Load.Q();
    try {
        TOraStepRows Rows(Load, Query, QString());
        Read(Rows);
        return true;
    } catch (const ESqlqrxError& E) {
        Load.AddAlert(E.Message(), esBad, Caption);
        Query.Close();
        return false;
    }
}

void AddFilter(QStringList& Lines, const QString& Filter)
{
    if (!Filter.isEmpty())
        Lines << QStringLiteral("WHERE ") + Filter;
}

// ---------------------------------------------------------------------
// LOB partitions and subpartitions: 37 columns.

enum LobField {
    lpOwner, lpTable, lpColumn, lpLobName, lpPartition, lpLobPartition, lpLobIndexPartition,
    lpLobIndexSubpartition, lpPartitionPosition, lpSubpartitionPosition, lpSubpartition, lpLobSubpartition,
    lpTablespace, lpComposite, lpChunk, lpPctVersion, lpCache, lpInRow, lpInitialExtent, lpNextExtent,
    lpMinExtents, lpMaxExtents, lpMaxSize, lpRetention, lpMinRetention, lpPctIncrease, lpFreelists,
    lpFreelistGroups, lpLogging, lpBufferPool, lpFlashCache, lpCellFlashCache, lpEncrypt, lpCompression,
    lpDeduplication, lpSecureFile, lpSegmentCreated
};

} // namespace

QStringList LobPartitionQueryLines(TOracleVersion Version, const QString& Filter)
{
    const bool Eleven = Version >= svo11i;
    const bool ElevenTwo = Version >= svo11_2i;
    QStringList Lines{
        QStringLiteral("Select p.table_owner, p.table_name, p.column_name, p.lob_name, p.partition_name,"),
        QStringLiteral("p.lob_partition_name, p.lob_indpart_name, null as lob_indsubpart_name,"),
        QStringLiteral("p.partition_position, null as subpartition_position, null as subpartition_name,"),
        QStringLiteral("null as lob_subpartition_name, p.tablespace_name, p.composite,"),
        QStringLiteral("p.chunk, p.pctversion, p.cache, p.in_row, p.initial_extent, p.next_extent, p.min_extents, "
                       "p.max_extents,"),
        Eleven ? QStringLiteral("p.max_size, p.retention, p.minretention,")
               : QStringLiteral("null as max_size, null as retention, null as minretention,"),
        QStringLiteral("p.pct_increase, p.freelists, p.freelist_groups, p.logging, p.buffer_pool,"),
        ElevenTwo ? QStringLiteral("p.flash_cache, p.cell_flash_cache,")
                  : QStringLiteral("null as flash_cache, null as cell_flash_cache,")};
    if (ElevenTwo)
        Lines << QStringLiteral("p.encrypt, p.compression, p.deduplication, p.securefile, p.segment_created");
    else if (Eleven)
        Lines << QStringLiteral("p.encrypt, p.compression, p.deduplication, p.securefile, null as segment_created");
    else
        Lines << QStringLiteral("null as encrypt, null as compression, null as deduplication, null as securefile, "
                                "null as segment_created");
    Lines << QStringLiteral("From sys.all_lob_partitions p");
    AddFilter(Lines, Filter);
    Lines << QStringLiteral("Union All")
          << QStringLiteral("Select p.table_owner, p.table_name, p.column_name, p.lob_name, null as partition_name,")
          << QStringLiteral("p.lob_partition_name, null as lob_indpart_name, p.lob_indsubpart_name,")
          << QStringLiteral("l.partition_position, p.subpartition_position, p.subpartition_name,")
          << QStringLiteral("p.lob_subpartition_name, p.tablespace_name, null as composite,");
    if (ElevenTwo) {
        Lines << QStringLiteral("p.chunk, p.pctversion, p.cache, p.in_row, p.initial_extent, p.next_extent, "
                                "p.min_extents,")
              << QStringLiteral("p.max_extents, p.max_size, p.retention, p.minretention, p.pct_increase, p.freelists,")
              << QStringLiteral("p.freelist_groups, p.logging, p.buffer_pool, p.flash_cache, p.cell_flash_cache,")
              << QStringLiteral("p.encrypt, p.compression, p.deduplication, p.securefile, p.segment_created");
    } else {
        // Up to 11.1 the numbers of this view are cast to the text type of
        // the partition view's columns, which the union needs alike.
        Lines << QStringLiteral("p.chunk, p.pctversion, p.cache, p.in_row, cast(p.initial_extent as varchar2(40)) "
                                "as initial_extent, cast(p.next_extent as varchar2(40)) as next_extent, "
                                "cast(p.min_extents as varchar2(40)) as min_extents,");
        if (Eleven) {
            Lines << QStringLiteral("cast(p.max_extents as varchar2(40)) as max_extents, cast(p.max_size as "
                                    "varchar2(40)) as max_size, p.retention, cast(p.minretention as varchar2(40)) "
                                    "as minretention, cast(p.pct_increase as varchar2(40)) as pct_increase,")
                  << QStringLiteral("cast(p.freelists as varchar2(40)) as freelists, cast(p.freelist_groups as "
                                    "varchar2(40)) as freelist_groups, p.logging, p.buffer_pool, null as flash_cache, "
                                    "null as cell_flash_cache,")
                  << QStringLiteral("p.encrypt, p.compression, p.deduplication, p.securefile, null as segment_created");
        } else {
            Lines << QStringLiteral("cast(p.max_extents as varchar2(40)) as max_extents, null as max_size, null as "
                                    "retention, null as minretention, cast(p.pct_increase as varchar2(40)) as "
                                    "pct_increase, cast(p.freelists as varchar2(40)) as freelists,")
                  << QStringLiteral("cast(p.freelist_groups as varchar2(40)) as freelist_groups, p.logging, "
                                    "p.buffer_pool, null as flash_cache, null as cell_flash_cache,")
                  << QStringLiteral("null as encrypt, null as compression, null as deduplication, null as "
                                    "securefile, null as segment_created");
        }
    }
    Lines << QStringLiteral("From sys.all_lob_subpartitions p inner join sys.all_lob_partitions l")
          << QStringLiteral("On p.table_owner = l.table_owner and p.table_name = l.table_name and p.column_name = "
                            "l.column_name and p.lob_partition_name = l.lob_partition_name");
    AddFilter(Lines, Filter);
    // Oracle sorts NULL last: the partition's own row, whose subpartition
    // position is NULL, must come first.
    Lines << QStringLiteral("Order by table_name, table_owner, column_name, lob_partition_name, partition_position, "
                            "subpartition_position NULLS FIRST");
    return Lines;
}

bool ReadLobPartitionRow(TOraclePartition& Item, TOracleLoad& Load)
{
    Item.PartitionItemType = piLob;
    return ReadRow(Load, QStringLiteral("LOB PArtition"), [&Item](TOraStepRows& Rows) {
        Item.SetOwner(Rows.Name(lpOwner, QString(), OwnerIsNull));
        Item.SetName(Rows.Name(lpTable, QString(), NameIsNull));
        Item.Column = Rows.Text(lpColumn, QString(), QStringLiteral("Partition column is null"));
        Item.LobName = Rows.Name(lpLobName);
        Item.Partition = Rows.Text(lpPartition);
        Item.LobPartition = Rows.Text(lpLobPartition);
        Item.LobIndexPartition = Rows.Text(lpLobIndexPartition);
        Item.Subpartition = Rows.Text(lpSubpartition);
        const bool Sub = !Item.Subpartition.isEmpty();
        if (Sub) {
            Item.LobIndexSubPartition = Rows.Text(lpLobIndexSubpartition);
            Item.LobSubpartition = Rows.Text(lpLobSubpartition);
        }
        Item.Position = Rows.Int(Sub ? lpSubpartitionPosition : lpPartitionPosition, 0);
        Item.Tablespace = Rows.Name(lpTablespace);
        Item.Composite = Rows.Flag(lpComposite, QStringLiteral("YES"));
        Item.Chunk = Rows.Int(lpChunk, 0);
        Item.PCTVersion = Rows.Int(lpPctVersion, 0);
        Item.Cache = MapText(Rows.Text(lpCache),
            {{QLatin1String("YES"), lcmYes}, {QLatin1String("NO"), lcmNo}, {QLatin1String("CACHEREADS"), lcmCacheReads}},
            lcmNo);
        Item.InRow = Rows.Flag(lpInRow, QStringLiteral("YES"));
        Item.InitialExtent = TOracleLoad::CleanDefault(Rows.Text(lpInitialExtent));
        Item.NextExtent = TOracleLoad::CleanDefault(Rows.Text(lpNextExtent));
        Item.MinExtent = TOracleLoad::CleanDefault(Rows.Text(lpMinExtents));
        Item.MaxExtent = TOracleLoad::CleanDefault(Rows.Text(lpMaxExtents));
        Item.MaxSize = Rows.Text(lpMaxSize);
        Item.Retention = MapText(Rows.Text(lpRetention),
            {{QLatin1String("YES"), reYes}, {QLatin1String("NO"), reNo}, {QLatin1String("AUTO"), reAuto},
                {QLatin1String("MIN"), reMin}, {QLatin1String("MAX"), reMax}, {QLatin1String("DEFAULT"), reDefault},
                {QLatin1String("INVALID"), reInvalid}},
            reNone);
        Item.MinRetention = Rows.Text(lpMinRetention);
        Item.PCTIncrease = Rows.Text(lpPctIncrease);
        Item.Freelists = Rows.Text(lpFreelists);
        Item.FreelistGroups = Rows.Text(lpFreelistGroups);
        Item.Logging = Rows.Flag(lpLogging, QStringLiteral("YES"));
        Item.BufferPool = Rows.Text(lpBufferPool);
        Item.FlashCache = Rows.Text(lpFlashCache);
        Item.CellFlashCache = Rows.Text(lpCellFlashCache);
        Item.Encrypt = MapText(Rows.Text(lpEncrypt), {{QLatin1String("YES"), leYes}, {QLatin1String("NO"), leNo}}, leNone);
        Item.Compression = MapText(Rows.Text(lpCompression),
            {{QLatin1String("LOW"), lcLow}, {QLatin1String("MEDIUM"), lcMedium}, {QLatin1String("HIGH"), lcHigh},
                {QLatin1String("NO"), lcNo}},
            lcNone);
        Item.Deduplication =
            MapText(Rows.Text(lpDeduplication), {{QLatin1String("LOB"), ldLob}, {QLatin1String("NO"), ldNo}}, ldNone);
        Item.SecureFile = Rows.Flag(lpSecureFile, QStringLiteral("YES"));
        Item.SegmentCreated = Rows.Flag(lpSegmentCreated, QStringLiteral("YES"));
    });
}

namespace {

// ---------------------------------------------------------------------
// Index and table partitions: the columns both selects share come first
// and in the same places.

enum PartitionField {
    prOwner, prName, prPartition, prPartitionPosition, prSubpartitionPosition, prSubpartition, prTablespace,
    prComposite, prInitialExtent, prNextExtent, prMinExtent, prMaxExtent, prMaxSize, prPctIncrease, prFreelists,
    prFreelistGroups, prLogging, prBufferPool, prFlashCache, prCellFlashCache, prCompression
};

// Index partitions: 29 columns.
enum IndexPartitionField {
    ipSegmentCreated = prCompression + 1, ipHighValue, ipHighValueLength, ipPctFree, ipIniTrans, ipMaxTrans,
    ipParameters, ipInterval
};

// Table partitions: 30 columns.
enum TablePartitionField {
    tpCompressFor = prCompression + 1, tpSegmentCreated, tpHighValue, tpHighValueLength, tpPctFree, tpPctUsed,
    tpIniTrans, tpMaxTrans, tpInterval
};

// The shared columns, up to the partition's compression.
void ReadSharedColumns(TOraStepRows& Rows, TOraclePartition& Item)
{
    Item.SetOwner(Rows.Name(prOwner, QString(), OwnerIsNull));
    Item.SetName(Rows.Name(prName, QString(), NameIsNull));
    Item.Partition = Rows.Text(prPartition);
    Item.Subpartition = Rows.Text(prSubpartition);
    Item.Position = Rows.Int(Item.Subpartition.isEmpty() ? prPartitionPosition : prSubpartitionPosition, 0);
    Item.Tablespace = Rows.Name(prTablespace);
    Item.Composite = Rows.Flag(prComposite, QStringLiteral("YES"));
    Item.InitialExtent = TOracleLoad::CleanDefault(Rows.Text(prInitialExtent));
    Item.NextExtent = TOracleLoad::CleanDefault(Rows.Text(prNextExtent));
    Item.MinExtent = TOracleLoad::CleanDefault(Rows.Text(prMinExtent));
    Item.MaxExtent = TOracleLoad::CleanDefault(Rows.Text(prMaxExtent));
    Item.MaxSize = TOracleLoad::CleanDefault(Rows.Text(prMaxSize));
    Item.PCTIncrease = TOracleLoad::CleanDefault(Rows.Text(prPctIncrease));
    Item.Freelists = Rows.Text(prFreelists);
    Item.FreelistGroups = Rows.Text(prFreelistGroups);
    Item.Logging = Rows.Flag(prLogging, QStringLiteral("YES"));
    Item.BufferPool = Rows.Text(prBufferPool);
    Item.FlashCache = Rows.Text(prFlashCache);
    Item.CellFlashCache = Rows.Text(prCellFlashCache);
    Item.Compression = MapText(Rows.Text(prCompression),
        {{QLatin1String("ENABLED"), lcEnabled}, {QLatin1String("DISABLED"), lcDisabled}}, lcNone);
}

// A hash partition has no bound: the catalog's NULL reads as 0.
QString HighValueOf(TOraStepRows& Rows, int Pos)
{
    return Rows.Text(Pos, QString::number(0));
}

// The lines one part of the index or table select shares.
void AddStorageLines(QStringList& Lines, TOracleVersion Version)
{
    Lines << (Version >= svo11i ? QStringLiteral("p.max_size,") : QStringLiteral("null as max_size,"))
          << QStringLiteral("p.pct_increase, p.freelists, p.freelist_groups, p.logging, p.buffer_pool,")
          << (Version >= svo11_2i ? QStringLiteral("p.flash_cache, p.cell_flash_cache,")
                                  : QStringLiteral("null as flash_cache, null as cell_flash_cache,"));
}

QString IntervalLine(TOracleVersion Version)
{
    return Version >= svo11_2i ? QStringLiteral("p.interval") : QStringLiteral("null as interval");
}

} // namespace

QStringList IndexPartitionQueryLines(TOracleVersion Version, const QString& Filter)
{
    const auto AddVersionLines = [Version](QStringList& Lines) {
        AddStorageLines(Lines, Version);
        Lines << (Version >= svo11i ? QStringLiteral("p.compression,") : QStringLiteral("null as compression,"))
              << (Version >= svo11_2i ? QStringLiteral("p.segment_created,")
                                      : QStringLiteral("null as segment_created,"));
    };
    QStringList Lines{QStringLiteral("Select p.index_owner, p.index_name, p.partition_name,"),
        QStringLiteral("p.partition_position, null as subpartition_position, null as subpartition_name,"),
        QStringLiteral("p.tablespace_name, p.composite, p.initial_extent, p.next_extent, p.min_extent, p.max_extent,")};
    AddVersionLines(Lines);
    Lines << QStringLiteral("p.high_value, p.high_value_length,")
          << QStringLiteral("p.pct_free, p.ini_trans, p.max_trans, p.parameters,") << IntervalLine(Version)
          << QStringLiteral("From sys.all_ind_partitions p");
    AddFilter(Lines, Filter);
    Lines << QStringLiteral("Union All") << QStringLiteral("Select p.index_owner, p.index_name, p.partition_name,")
          << QStringLiteral("l.partition_position, p.subpartition_position, p.subpartition_name,")
          << QStringLiteral("p.tablespace_name, null as composite, p.initial_extent, p.next_extent, p.min_extent, "
                            "p.max_extent,");
    AddVersionLines(Lines);
    Lines << QStringLiteral("p.high_value, p.high_value_length,")
          << QStringLiteral("p.pct_free, p.ini_trans, p.max_trans, null as parameters,") << IntervalLine(Version)
          << QStringLiteral("From sys.all_ind_subpartitions p inner join sys.all_ind_partitions l")
          << QStringLiteral("On p.index_owner = l.index_owner and p.index_name = l.index_name and p.partition_name = "
                            "l.partition_name");
    AddFilter(Lines, Filter);
    Lines << QStringLiteral("Order by index_name, index_owner, partition_name, partition_position, "
                            "subpartition_position NULLS FIRST");
    return Lines;
}

bool ReadIndexPartitionRow(TOraclePartition& Item, TOracleLoad& Load)
{
    Item.PartitionItemType = piIndex;
    return ReadRow(Load, QStringLiteral("Index Partition"), [&Item](TOraStepRows& Rows) {
        ReadSharedColumns(Rows, Item);
        Item.SegmentCreated = Rows.Flag(ipSegmentCreated, QStringLiteral("YES"));
        Item.HighValue = HighValueOf(Rows, ipHighValue);
        Item.HighValueLength = Rows.Int(ipHighValueLength, 0);
        Item.PCTFree = Rows.Int(ipPctFree, 0);
        Item.IniTrans = Rows.Int(ipIniTrans, 0);
        Item.MaxTrans = Rows.Int(ipMaxTrans, 0);
        Item.Parameters = Rows.Text(ipParameters);
        Item.Interval = Rows.Flag(ipInterval, QStringLiteral("YES"));
    });
}

QStringList TablePartitionQueryLines(TOracleVersion Version, const QString& Filter)
{
    const auto AddVersionLines = [Version](QStringList& Lines) {
        AddStorageLines(Lines, Version);
        if (Version >= svo11_2i)
            Lines << QStringLiteral("p.compression, p.compress_for, p.segment_created,");
        else if (Version == svo11i)
            Lines << QStringLiteral("p.compression, p.compress_for, null as segment_created,");
        else if (Version == svo10i)
            Lines << QStringLiteral("p.compression, null as compress_for, null as segment_created,");
        else
            Lines << QStringLiteral("null as compression, null as compress_for, null as segment_created,");
        Lines << QStringLiteral("p.high_value, p.high_value_length, p.pct_free, p.pct_used, p.ini_trans, p.max_trans,")
              << IntervalLine(Version);
    };
    QStringList Lines{QStringLiteral("Select p.table_owner, p.table_name, p.partition_name,"),
        QStringLiteral("p.partition_position, null as subpartition_position, null as subpartition_name,"),
        QStringLiteral("p.tablespace_name, p.composite, p.initial_extent, p.next_extent, p.min_extent, p.max_extent,")};
    AddVersionLines(Lines);
    Lines << QStringLiteral("From sys.all_tab_partitions p");
    AddFilter(Lines, Filter);
    Lines << QStringLiteral("Union All") << QStringLiteral("Select p.table_owner, p.table_name, p.partition_name,")
          << QStringLiteral("l.partition_position, p.subpartition_position, p.subpartition_name,")
          << QStringLiteral("p.tablespace_name, null as composite, p.initial_extent, p.next_extent, p.min_extent, "
                            "p.max_extent,");
    AddVersionLines(Lines);
    Lines << QStringLiteral("From sys.all_tab_subpartitions p inner join sys.all_tab_partitions l")
          << QStringLiteral("On p.table_owner = l.table_owner and p.table_name = l.table_name and p.partition_name = "
                            "l.partition_name");
    AddFilter(Lines, Filter);
    Lines << QStringLiteral("Order by table_name, table_owner, partition_position, subpartition_position NULLS FIRST");
    return Lines;
}

bool ReadTablePartitionRow(TOraclePartition& Item, TOracleLoad& Load)
{
    Item.PartitionItemType = piTable;
    return ReadRow(Load, QStringLiteral("Table Partition"), [&Item](TOraStepRows& Rows) {
        ReadSharedColumns(Rows, Item);
        Item.CompressFor = MapText(Rows.Text(tpCompressFor),
            {{QLatin1String("BASIC"), cfBasic}, {QLatin1String("OLTP"), cfOLTP}, {QLatin1String("QUERY LOW"), cfQueryLow},
                {QLatin1String("QUERY HIGH"), cfQueryHigh}, {QLatin1String("ARCHIVE LOW"), cfArchiveLow},
                {QLatin1String("ARCHIVE HIGH"), cfArchiveHigh}},
            cfOff);
        Item.SegmentCreated = Rows.Flag(tpSegmentCreated, QStringLiteral("YES"));
        Item.HighValue = HighValueOf(Rows, tpHighValue);
        Item.HighValueLength = Rows.Int(tpHighValueLength, 0);
        Item.PCTFree = Rows.Int(tpPctFree, 0);
        Item.PCTUsed = Rows.Int(tpPctUsed, 0);
        Item.IniTrans = Rows.Int(tpIniTrans, 0);
        Item.MaxTrans = Rows.Int(tpMaxTrans, 0);
        Item.Interval = Rows.Flag(tpInterval, QStringLiteral("YES"));
    });
}
