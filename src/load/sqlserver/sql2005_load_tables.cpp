/*
 * Loads user tables, with their partitions, and system tables into the server schema. LoadTables
 * first counts filegroups into FTotalFileGroups, which TableQuery reads to choose between
 * data-space joins and NULL placeholders. It then walks the version-dependent query and has
 * FillTable build one table per row, with the table class chosen by server version. FillTable
 * reads columns by fixed index in the order TableQuery emits them, so the two must change
 * together. On table-type servers, ReadPartitionRows consumes a table's partition rows and moves
 * the shared query on itself.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/date_time.h"
#include "core/format_invariant.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/stop_load_names.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/table_partition.h"

#include <QDateTime>

#include <new>
#include <stdexcept>

namespace {

// Versions for which TableQuery selects the memory-optimized columns, when the schema allows them.
// FillTable reads those columns at indexes 14 to 16.
bool InMemoryGroup(TSQLServerVersion Version)
{
    return Version == svAZ12 || Version == sv14 || Version == sv16 || Version == sv17 || Version == sv19;
}

// Versions whose query adds the temporal, period and remote archive columns (indexes 17 to 28)
// with their joins.
bool InTemporalGroup(TSQLServerVersion Version)
{
    return Version == svAZ12 || Version == sv16 || Version == sv17 || Version == sv19;
}

// Versions whose query adds the history retention and graph columns (indexes 29 to 32).
bool In2017Group(TSQLServerVersion Version)
{
    return Version == svAZ12 || Version == sv17 || Version == sv19;
}

// Versions whose query filters out file tables with is_filetable = 0, since LoadFileTables loads
// those separately.
bool InFileTableGroup(TSQLServerVersion Version)
{
    return Version == sv11 || Version == sv14 || Version == sv16 || Version == sv17 || Version == sv19;
}

std::unique_ptr<TSQLTable> NewTable(TSQLServerVersion Version, bool AllowMemoryBased)
{
    // svAZ12 picks its memory-based class only when the schema allows memory-based tables. sv17
    // and sv19 share one class, and every version not listed falls back to TSQL2005Table.
    switch (Version) {
    case svAZ:
        return std::make_unique<TSQLAzureTable>();
    case svAZ12:
        if (AllowMemoryBased)
            return std::make_unique<TSQLAzure12MTable>();
        return std::make_unique<TSQLAzure12Table>();
    case sv17:
    case sv19:
        return std::make_unique<TSQL2017Table>();
    case sv16:
        return std::make_unique<TSQL2016Table>();
    case sv14:
        return std::make_unique<TSQL2014Table>();
    case sv11:
        return std::make_unique<TSQL2012Table>();
    case sv10:
        return std::make_unique<TSQL2008Table>();
    default:
        return std::make_unique<TSQL2005Table>();
    }
}

// The lock_escalation value of sys.tables; -1 (NULL) and unknown values
// leave Current.
TLockEscalation LockEscalationOf(int Value, TLockEscalation Current)
{
    // Example: 2 gives leAuto and -1 gives Current back. Any value outside -1 to 2 gives leNotSet.
    switch (Value) {
    case -1:
        return Current;
    case 0:
        return leTable;
    case 1:
        return leDisable;
    case 2:
        return leAuto;
    default:
        return leNotSet;
    }
}

// A column of the current row as the server sent it, for a message.
QString RawText(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    // A NULL field comes out as the word NULL, so an alert still shows that the ID or name was
    // missing.
    return Field.IsNull() ? QStringLiteral("NULL") : Field.Value().toString();
}

} // namespace

bool TSQL2005Load::LoadTables()
{
    // A kind marked to be skipped returns true, the same as a completed load.
    if (SQLConnect() && SQLConnect()->IsStopLoad(StopLoadName(TStopLoadKind::Table)))
        return true;
    if (CancelProcess(QStringLiteral("Loading Tables"), 1, 1))
        return false;
    bool Result = true;
    try {
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        Query.Close();
        // With filegroups ignored, or on svAZ, the count is set to 0. TableQuery then selects NULL
        // in place of every filegroup column and leaves out their joins.
        if (IgnoreFileGroupsOn() || ServerVersion() == svAZ) {
            FTotalFileGroups = 0;
        } else {
            try {
                Query.SQL().Clear();
                Query.SQL().Add(QStringLiteral("Select Count(*) From sys.filegroups WITH (NOLOCK)"));
                Query.Open();
                FTotalFileGroups = Query.Field(0).AsInteger();
                Query.Close();
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::logic_error&) {
                throw;
            } catch (const std::exception&) {
                // Without the count the query leaves the file-group columns
                // out.
                Query.Close();
            }
        }
        SetLines(Query, TableQuery());
        Query.Open();
        // On table-type servers, FillTable moves the query on itself through ReadPartitionRows,
        // past every partition row of the table. Calling Next here as well would skip the next
        // table's first row.
        const bool AdvancesItself = IsTableTypeServer(ServerVersion());
        for (int Row = 1; !Query.Eof();) {
            // Row starts at 1 and grows after this test, so cancellation is checked before the
            // second, fourth and every further even-numbered table.
            if (Row % 2 == 0 && CancelProcess(QStringLiteral("Loading Tables"), Row, 1)) {
                Result = false;
                break;
            }
            ++Row;
            // A table that cannot be read must not go missing: the compare
            // would take it as absent and the script would drop it.
            if (!FillTable()) {
                Result = false;
                break;
            }
            if (!AdvancesItself)
                Query.Next();
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        // A failure outside a single row, such as the query failing to open, raises one alert and
        // marks the load failed.
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Tables"));
        Result = false;
    }
    // A cancel at this point still reports the load as failed, even after every row was read.
    if (CancelProcess(QStringLiteral("Tables Loaded"), 1, 1))
        Result = false;
    return Result;
}

QStringList TSQL2005Load::TableQuery()
{
    const TSQLServerVersion Version = ServerVersion();
    const bool FileGroups = FTotalFileGroups > 0;
    QStringList Lines{QStringLiteral("Select tbl.object_id, tbl.name, s.name as owner,"),
                      QStringLiteral("dp.name as principal, tbl.modify_date,")};
    // The NULL placeholders keep indexes 5 to 7 in place, so FillTable reads the same positions
    // with or without filegroups.
    Lines << (FileGroups ? QStringLiteral("dspace.name as tablegroup, textdsspace.name as textimagegroup, "
                                          "icol.column_id as partitioncol,")
                         : QStringLiteral("null as tablegroup, null as textimagegroup, null as partitioncol,"));
    // FillTable reads index 8 as the system flag, so these lines must yield exactly that one
    // column.
    Lines << SystemObjectColumnLines(QStringLiteral("tbl"), false);
    if (IsTableTypeServer(Version)) {
        // These are indexes 9 to 11, then 12 and 13 on the next line. Again, placeholders keep the
        // positions when filegroups are off.
        Lines << (FileGroups
                      ? QStringLiteral(", fspace.name as filestream, par.data_compression, par.partition_number")
                      : QStringLiteral(", null as filestream, null as data_compression, null as partition_number"));
        Lines << QStringLiteral(", tbl.lock_escalation, trk.is_track_columns_updated_on");
    }
    // The placeholders keep indexes 14 to 16 taken on servers without memory-optimized tables, so
    // the temporal columns that follow stay at 17.
    if (InMemoryGroup(Version) && SQLSchema().AllowMemoryBased())
        Lines << QStringLiteral(", tbl.is_memory_optimized, tbl.durability, tbl.durability_desc");
    else
        Lines << QStringLiteral(", null as is_memory_optimized, null as durability, null as durability_desc");
    if (InTemporalGroup(Version)) {
        Lines << QStringLiteral(", tbl.temporal_type, tbl.history_table_id, tbl.is_remote_data_archive_enabled, "
                                "tbl.is_external")
              << QStringLiteral(", per.name as periodname") << QStringLiteral(", per.period_type")
              << QStringLiteral(", per.start_column_id") << QStringLiteral(", per.end_column_id")
              << QStringLiteral(", rdat.remote_table_name") << QStringLiteral(", rdat.filter_predicate")
              << QStringLiteral(", rdat.migration_direction") << QStringLiteral(", rdat.is_migration_paused");
    }
    if (In2017Group(Version)) {
        Lines << QStringLiteral(", tbl.history_retention_period")
              << QStringLiteral(", tbl.history_retention_period_unit_desc") << QStringLiteral(", tbl.is_node")
              << QStringLiteral(", tbl.is_edge");
    }
    Lines << QStringLiteral("From sys.tables tbl WITH (NOLOCK)")
          << QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)")
          << QStringLiteral("On tbl.schema_id = s.schema_id")
          << QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)")
          << QStringLiteral("On tbl.principal_id = dp.principal_id");
    if (FileGroups) {
        // index_id 0 or 1 is the heap or the clustered index, which carries the table's data
        // space. Index columns with a nonzero partition ordinal give the partitioning column.
        Lines << QStringLiteral("Left Join sys.indexes idx WITH (NOLOCK)")
              << QStringLiteral("On tbl.object_id = idx.object_id") << QStringLiteral("And idx.index_id <= 1")
              << QStringLiteral("Left Join sys.data_spaces as dspace WITH (NOLOCK)")
              << QStringLiteral("On idx.data_space_id = dspace.data_space_id")
              << QStringLiteral("Left Join sys.data_spaces as textdsspace WITH (NOLOCK)")
              << QStringLiteral("On tbl.lob_data_space_id = textdsspace.data_space_id AND (textdsspace.is_default=0 "
                                "or textdsspace.type <> 'FX')")
              << QStringLiteral("Left Join sys.index_columns icol WITH (NOLOCK)")
              << QStringLiteral("On idx.object_id = icol.object_id And idx.index_id = icol.index_id")
              << QStringLiteral("And icol.partition_ordinal != 0");
    }
    if (IsTableTypeServer(Version)) {
        if (FileGroups) {
            // Joining sys.partitions gives one row per partition of the table, which is why one
            // table can span several rows.
            Lines << QStringLiteral("Left Join sys.filegroups as fspace WITH (NOLOCK)")
                  << QStringLiteral("On tbl.filestream_data_space_id = fspace.data_space_id")
                  << QStringLiteral("Left Join sys.partitions as par WITH (NOLOCK)")
                  << QStringLiteral("On tbl.object_id = par.object_id") << QStringLiteral("And par.index_id <=1");
        }
        Lines << QStringLiteral("Left Join sys.change_tracking_tables as trk WITH (NOLOCK)")
              << QStringLiteral("On tbl.object_id = trk.object_id");
        if (InTemporalGroup(Version)) {
            Lines << QStringLiteral("Left Join sys.periods as per WITH (NOLOCK)")
                  << QStringLiteral("On tbl.object_id = per.object_id")
                  << QStringLiteral("Left Join sys.remote_data_archive_tables as rdat WITH (NOLOCK)")
                  << QStringLiteral("On tbl.object_id = rdat.object_id");
        }
    }
    Lines << QStringLiteral("Where OBJECTPROPERTY(tbl.object_id, N'TableIsFake') = 0");
    Lines << NotShippedFilterLines(QStringLiteral("tbl"));
    const QString Filter = SQLConnect() ? SQLConnect()->GetObjFilterQuery(QStringLiteral("tbl.name"),
                                                                          QStringLiteral("s.name"),
                                                                          QStringLiteral("table"))
                                        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    if (InFileTableGroup(Version))
        Lines << QStringLiteral("And tbl.is_filetable = 0");
    // Ordering by object ID keeps all rows of one table together, which ReadPartitionRows depends
    // on.
    Lines << QStringLiteral("Order By tbl.object_id");
    return Lines;
}

bool TSQL2005Load::FillTable()
{
    const TSQLServerVersion Version = ServerVersion();
    TSQLSvrBaseSchema& Target = SQLSchema();
    DbQuery& Query = Q();
    std::unique_ptr<TSQLTable> Table = NewTable(Version, Target.AllowMemoryBased());
    try {
        Table->ParentSchema = &Target;
        Table->SetID(ReadInt(Query, 0, -1, esBad, QStringLiteral("ID is Null for Table")));
        Table->SetName(ReadText(Query, 1, QStringLiteral("-1"), esBad,
                                FormatInvariant(QStringLiteral("Table Name is Null for Table ID %d"), Table->ID())));
        Table->SetOwner(ReadText(Query, 2, QStringLiteral("-1"), esBad,
                                 FormatInvariant(QStringLiteral("Owner is Null for Table %s"), Table->Name())));
        Table->SetPrincipal(ReadText(Query, 3, QString(), esIgnore, QString()));
        ReadModifiedDate(Query, 4, *Table);
        // Azure versions get fixed primary filegroups and skip indexes 5 to 7 altogether.
        if (Version == svAZ || Version == svAZ12) {
            Table->SetFileGroup(QStringLiteral("primary"));
            Table->SetTextFileGroup(QStringLiteral("primary"));
        } else {
            // A NULL filegroup falls back to the schema's DefaultFileGroup.
            Table->SetFileGroup(ReadText(Query, 5, Target.DefaultFileGroup, esIgnore, QString()));
            Table->SetTextFileGroup(ReadText(Query, 6, Target.DefaultFileGroup, esIgnore, QString()));
            Table->DefaultFileGroup = Target.DefaultFileGroup;
            Table->PartitionCol = ReadText(Query, 7, QString(), esIgnore, QString());
        }
        Table->SetSystemObject(ReadBool(Query, 8, false, esIgnore, QString()));
        // Only a TSQL2008Table on a table-type server reads indexes 9 and above and its partition
        // rows.
        if (auto* Later = dynamic_cast<TSQL2008Table*>(Table.get()); Later && IsTableTypeServer(Version)) {
            Later->Filestream = ReadText(Query, 9, QString(), esIgnore, QString());
            Later->LockEscalation =
                LockEscalationOf(ReadInt(Query, 12, -1, esIgnore, QString()), Later->LockEscalation);
            // A table with no change tracking row joins to NULL here, so a NULL column means
            // tracking is off, and the column flag stays untouched.
            Later->ChangesTrack = !Query.Field(13).IsNull();
            if (Later->ChangesTrack)
                Later->ChangesTrackColumn = Query.Field(13).AsBoolean();
            const bool Memory = InMemoryGroup(Version) && Target.AllowMemoryBased();
            if (Memory) {
                Later->IsMemoryOpt = ReadBool(Query, 14, false, esIgnore, QString());
                Later->Durability = ReadInt(Query, 15, 0, esIgnore, QString());
                // The durability text is kept only for a memory-optimized table.
                Later->DuraDesc = Later->IsMemoryOpt ? ReadText(Query, 16, QString(), esIgnore, QString()) : QString();
            }
            if (InTemporalGroup(Version)) {
                Later->TemporalType = ReadInt(Query, 17, 0, esIgnore, QString());
                Later->HistoryTable_ID = ReadInt(Query, 18, -1, esIgnore, QString());
                Later->Is_RDA_Enabled = ReadBool(Query, 19, false, esIgnore, QString());
                Later->IsExternal = ReadBool(Query, 20, false, esIgnore, QString());
                Later->PeriodName = ReadText(Query, 21, QString(), esIgnore, QString());
                Later->PeriodType = ReadInt(Query, 22, 0, esIgnore, QString());
                Later->PerColStart = ReadInt(Query, 23, -1, esIgnore, QString());
                Later->PerColEnd = ReadInt(Query, 24, -1, esIgnore, QString());
                Later->RDTableName = ReadText(Query, 25, QString(), esIgnore, QString());
                Later->FilterPredicate = ReadText(Query, 26, QString(), esIgnore, QString());
                Later->MigrationDir = ReadInt(Query, 27, 0, esIgnore, QString());
                Later->MigrationState = ReadBool(Query, 28, false, esIgnore, QString());
                // The period's column names are known only after the columns.
                Later->PerColumnStart.clear();
                Later->PerColumnEnd.clear();
            }
            if (In2017Group(Version)) {
                Later->HistoryRetentionPeriod = ReadInt(Query, 29, -1, esIgnore, QString());
                Later->HistoryRetentionUnit = ReadText(Query, 30, QString(), esIgnore, QString());
                Later->IsGraphNode = ReadBool(Query, 31, false, esIgnore, QString());
                Later->IsGraphEdge = ReadBool(Query, 32, false, esIgnore, QString());
            }
            // Must come last: it moves the query past this table's rows, so no column of this row
            // can be read after it.
            ReadPartitionRows(*Later, Memory && Later->IsMemoryOpt);
        }
        const int ID = Table->ID();
        // The ID is taken first because the call moves Table away.
        Target.Tables()->AddByID(ID, std::move(Table));
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(FormatInvariant(QStringLiteral("Table ID %s (%s) could not be read: %s"), RawText(Query, 0),
                                 RawText(Query, 1), LoadFailureText(Error)),
                 esBad, QStringLiteral("Tables"));
        return false;
    }
}

void TSQL2005Load::ReadPartitionRows(TSQL2008Table& Table, bool MemoryOptimized)
{
    DbQuery& Query = Q();
    // With filegroups ignored, the partition rows are still walked, only not kept, so the query
    // still ends up on the next table.
    const bool Keep = !IgnoreFileGroupsOn();
    // The current row is the table's own, whatever its id reads as: the
    // walk always moves on.
    do {
        if (Keep)
            Table.Partitions()->Add(ReadPartition(Query, MemoryOptimized));
        Query.Next();
    } while (!Query.Eof() && !Query.Field(0).IsNull() && Query.Field(0).AsInteger() == Table.ID());
}

std::unique_ptr<TSQLTablePartition> TSQL2005Load::ReadPartition(const DbQuery& Query, bool MemoryOptimized)
{
    auto Partition = std::make_unique<TSQLTablePartition>();
    // A memory-optimized table keeps the default partition number.
    if (!MemoryOptimized)
        Partition->Partition = ReadInt(Query, 11, Partition->Partition, esIgnore, QString());
    try {
        const int Compression = ReadInt(Query, 10, Partition->Compression, esIgnore, QString());
        // A value the enumeration does not name keeps the default.
        if (Compression >= dcNone && Compression <= dcColStoreAchive)
            Partition->Compression = static_cast<TDataCompression>(Compression);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception&) {
        // An unreadable compression leaves the partition uncompressed.
    }
    return Partition;
}

bool TSQL2005Load::LoadSystemTables()
{
    bool Result = true;
    try {
        // Asked before the query opens: the connection asks the server on
        // the same query.
        const TSQLServerVersion Version = ServerVersion();
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        Query.Close();
        Query.SQL().Clear();
        for (const QString& Line :
             {QStringLiteral("Select tbl.object_id, tbl.name, s.name as owner, tbl.modify_date"),
              QStringLiteral("From sys.all_objects tbl WITH (NOLOCK)"),
              QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)"),
              QStringLiteral("On tbl.schema_id = s.schema_id"), QStringLiteral("Where tbl.type = N'S'"),
              QStringLiteral("And OBJECTPROPERTY(tbl.object_id, 'TableIsFake') = 0"),
              QStringLiteral("Order By tbl.object_id")})
            Query.SQL().Add(Line);
        Query.Open();
        TSQLSvrBaseSchema& Target = SQLSchema();
        for (int Row = 1; !Query.Eof(); ++Row) {
            // A cancel returns at once. The closer still closes the query, and the ID list is left
            // unsorted.
            if (Row % 2 == 0 && CancelProcess(QStringLiteral("Loading System Tables"), Row, 1))
                return false;
            // Only the header of a system table is read; everything else
            // keeps the table's defaults.
            std::unique_ptr<TSQLTable> Table = NewTable(Version, Target.AllowMemoryBased());
            Table->ParentSchema = &Target;
            Table->SetID(ReadInt(Query, 0, -1, esBad, QStringLiteral("ID is Null for Table")));
            Table->SetName(ReadText(
                Query, 1, QStringLiteral("-1"), esBad,
                FormatInvariant(QStringLiteral("Table Name is Null for Table ID %d"), Table->ID())));
            Table->SetOwner(ReadText(Query, 2, QStringLiteral("-1"), esBad,
                                     FormatInvariant(QStringLiteral("Owner is Null for Table %s"), Table->Name())));
            ReadModifiedDate(Query, 3, *Table);
            // Every row here is marked as a system object, whatever the table class would default
            // to.
            Table->SetSystemObject(true);
            const int ID = Table->ID();
            Target.Tables()->AddByID(ID, std::move(Table));
            Query.Next();
        }
        // Sorted once, after every row was added, rather than per table.
        Target.Tables()->SortIDList();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("System Tables"));
        Result = false;
    }
    return Result;
}
