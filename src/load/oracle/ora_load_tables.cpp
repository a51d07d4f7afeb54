// The table step of the Oracle loader: every relational and object table
// of the visible schemas with its storage, organisation, compression and
// partitioning, then the attributes of the external tables.

#include "load/oracle/ora_load.h"

#include "core/sqlqrx_error.h"
#include "core/string_list.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/oracle/ora_extended_property.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"

#include <memory>

namespace {

// Positions of the table select.
enum TableField {
    // The order must match the columns of TableQueryLines one for one. The version branches there
    // put a null in place of any column an older server lacks, so these positions hold on every
    // server version.
    tfName, tfOwner, tfComments, tfTablespace, tfClusterOwner, tfClusterName, tfIotType, tfIotName, tfPctFree,
    tfPctUsed, tfIniTrans, tfMaxTrans, tfInitialExtent, tfNextExtent, tfMinExtents, tfMaxExtents, tfPctIncrease,
    tfFreelists, tfFreelistGroups, tfLogging, tfDegree, tfInstances, tfCache, tfTableLock, tfTypeOwner, tfType,
    tfTemporary, tfDuration, tfSecondary, tfNested, tfReadOnly, tfBufferPool, tfFlashCache, tfCellFlashCache,
    tfRowMovement, tfDependencies, tfCompression, tfCompressFor, tfPartitioningType, tfSubpartitioningType,
    tfPartitionCount, tfSubpartitionCount, tfRefConstraint, tfInterval, tfParentTable, tfParentColumn,
    tfReturnType, tfQueueType, tfPartitioned
};

// Positions of the external-table select.
enum ExternalField { efOwner, efName, efTypeName, efDirectory, efAccess, efRejectLimit, efLocation };

// A NULL iot_type means an ordinary table. IOT and IOT_OVERFLOW are matched exactly, and any other
// value is taken as a mapping table.
TIOTType IOTTypeOf(const TOraStepRows& Rows)
{
    if (Rows.IsNull(tfIotType))
        return itOff;
    if (Rows.Flag(tfIotType, QStringLiteral("IOT")))
        return itBase;
    if (Rows.Flag(tfIotType, QStringLiteral("IOT_OVERFLOW")))
        return itOverflow;
    return itMapping;
}

// The match is exact and case-sensitive. NULL arrives as an empty text and, like any unlisted
// word, gives ptNone.
TPartitionType TablePartitionTypeOf(const QString& Text)
{
    static const std::pair<QLatin1String, TPartitionType> Types[] = {
        {QLatin1String("RANGE"), ptRange}, {QLatin1String("HASH"), ptHash}, {QLatin1String("SYSTEM"), ptSystem},
        {QLatin1String("LIST"), ptList}, {QLatin1String("REFERENCE"), ptReference}};
    for (const auto& [Word, Type] : Types) {
        if (Text == Word)
            return Type;
    }
    return ptNone;
}

// No compression, or no compress_for text, gives cfOff. A listed text gives its kind, and any
// other text, for example BASIC, falls back to cfBasic.
TCompressFor CompressForOf(const QString& Text, bool Compression)
{
    if (Text.isEmpty() || !Compression)
        return cfOff;
    static const std::pair<QLatin1String, TCompressFor> Kinds[] = {{QLatin1String("OLTP"), cfOLTP},
        {QLatin1String("QUERY LOW"), cfQueryLow}, {QLatin1String("QUERY HIGH"), cfQueryHigh},
        {QLatin1String("ARCHIVE LOW"), cfArchiveLow}, {QLatin1String("ARCHIVE HIGH"), cfArchiveHigh},
        {QLatin1String("DIRECT LOAD ONLY"), cfDirectLoadOnly},
        {QLatin1String("FOR ALL OPERATIONS"), cfForAllOperations}};
    for (const auto& [Word, Kind] : Kinds) {
        if (Text == Word)
            return Kind;
    }
    return cfBasic;
}

// Tables Oracle keeps as logs of snapshots (materialized views).
bool IsSnapshotLogComment(const QString& Comment)
{
    // Lowering the comment first makes the prefix tests case-insensitive; an empty comment matches
    // none of them.
    const QString Lower = Comment.toLower();
    return Lower.startsWith(QLatin1String("snapshot log for master table"))
        || Lower.startsWith(QLatin1String("temporary updatable snapshot log"))
        || Lower.startsWith(QLatin1String("log of updates to snapshot table"));
}

} // namespace

// Builds the table select line by line, choosing per server version between a real column and a
// null placeholder, so that every version returns the same column positions. Partition defaults
// from all_part_tables fill in the storage values that the table row leaves NULL.
QStringList TOracleLoad::TableQueryLines(TOracleVersion Version) const
{
    QStringList Lines{QStringLiteral("Select tbls.table_name, tbls.owner, com.comments,"),
        QStringLiteral("COALESCE(tbls.tablespace_name, ptbl.def_tablespace_name),"),
        QStringLiteral("tbls.cluster_owner, tbls.cluster_name, tbls.iot_type, tbls.iot_name,"),
        QStringLiteral("COALESCE(tbls.pct_free, ptbl.def_pct_free), COALESCE(tbls.pct_used, ptbl.def_pct_used),"),
        QStringLiteral("COALESCE(tbls.ini_trans, ptbl.def_ini_trans), COALESCE(tbls.max_trans, ptbl.def_max_trans),"),
        QStringLiteral("COALESCE(cast(tbls.initial_extent as varchar2(40)), ptbl.def_initial_extent),"),
        QStringLiteral("COALESCE(cast(tbls.next_extent as varchar2(40)), ptbl.def_next_extent),"),
        QStringLiteral("COALESCE(cast(tbls.min_extents as varchar2(40)), ptbl.def_min_extents),"),
        QStringLiteral("COALESCE(cast(tbls.max_extents as varchar2(40)), ptbl.def_max_extents),"),
        QStringLiteral("COALESCE(cast(tbls.pct_increase as varchar2(40)), ptbl.def_pct_increase),"),
        QStringLiteral("COALESCE(tbls.freelists, ptbl.def_freelists),"),
        QStringLiteral("COALESCE(tbls.freelist_groups, ptbl.def_freelist_groups),"),
        QStringLiteral("tbls.logging, tbls.degree, tbls.instances, tbls.cache, tbls.table_lock,"),
        QStringLiteral("tbls.table_type_owner, tbls.table_type, tbls.temporary, tbls.duration,"),
        QStringLiteral("tbls.secondary, tbls.nested,")};
    Lines << (Version < svo11i ? QStringLiteral("null as read_only,") : QStringLiteral("atbl.read_only,"));
    Lines << QStringLiteral("COALESCE(atbl.buffer_pool, ptbl.def_buffer_pool),");
    if (Version < svo11_2i) {
        Lines << QStringLiteral("null as flash_cache, null as cell_flash_cache,");
    } else {
        Lines << QStringLiteral("COALESCE(atbl.flash_cache, ptbl.def_flash_cache),")
              << QStringLiteral("COALESCE(atbl.cell_flash_cache, ptbl.def_cell_flash_cache),");
    }
    Lines << QStringLiteral("tbls.row_movement, tbls.dependencies, COALESCE(atbl.compression, tbls.compression),");
    Lines << (Version < svo11i ? QStringLiteral("null as compress_for,")
                               : QStringLiteral("COALESCE(atbl.compress_for, tbls.compress_for),"));
    Lines << QStringLiteral("ptbl.partitioning_type, ptbl.subpartitioning_type, ptbl.partition_count,")
          << QStringLiteral("ptbl.def_subpartition_count,");
    Lines << (Version < svo11i ? QStringLiteral("null as ref_ptn_constraint_name, null as interval,")
                               : QStringLiteral("ptbl.ref_ptn_constraint_name, ptbl.interval,"));
    Lines << QStringLiteral("ntbl.parent_table_name, ntbl.parent_table_column, ntbl.return_type");
    // Queue types come from all_queue_tables, which is joined only from 10i on. Before that, qtype
    // is always null and queue tables are found only by IsQueueObject.
    Lines << (Version < svo10i ? QStringLiteral(",null as qtype") : QStringLiteral(",qt.type as qtype"));
    Lines << QStringLiteral(",tbls.partitioned") << QStringLiteral("From sys.all_all_tables tbls")
          << QStringLiteral("Left Join sys.all_tables atbl") << QStringLiteral("On tbls.owner = atbl.owner")
          << QStringLiteral("And tbls.table_name = atbl.table_name") << QStringLiteral("Left Join all_part_tables ptbl")
          << QStringLiteral("On tbls.owner = ptbl.owner") << QStringLiteral("And tbls.table_name = ptbl.table_name")
          << QStringLiteral("Left Join all_nested_tables ntbl") << QStringLiteral("On tbls.owner = ntbl.owner")
          << QStringLiteral("And tbls.table_name = ntbl.table_name");
    if (Version >= svo10i) {
        Lines << QStringLiteral("Left Join all_queue_tables qt") << QStringLiteral("On tbls.owner = qt.owner")
              << QStringLiteral("And tbls.table_name = qt.queue_table");
    }
    Lines << QStringLiteral("Left Join all_tab_comments com") << QStringLiteral("On tbls.owner = com.owner")
          << QStringLiteral("And tbls.table_name = com.table_name") << QStringLiteral("And com.table_type = 'TABLE'")
          << QStringLiteral("Where tbls.dropped <> 'YES' AND") << QStringLiteral("      tbls.nested = 'NO' AND")
          << QStringLiteral("      NVL(tbls.object_id_type,'$') <> 'SYSTEM GENERATED' AND")
          << QStringLiteral("      tbls.secondary = 'N'");
    // The object filter comes from the physical connection and may be empty; with no connection
    // there is no filter. It is added with AND because the fixed Where clause is already in place.
    const QString Filter = OraConnect() ? OraConnect()->GetObjFilterQuery(QStringLiteral("tbls.table_name"),
                                              QStringLiteral("tbls.owner"), QStringLiteral("table"))
                                        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    Lines << QStringLiteral("Order By tbls.table_name, tbls.owner");
    return Lines;
}

// Returns one row per external location, sorted by table, so a table with several locations comes
// back as neighbouring rows; ReadExternalTables relies on that grouping. This query has no Where
// of its own, so the filter opens one.
QStringList TOracleLoad::ExternalTableQueryLines() const
{
    QStringList Lines{QStringLiteral("Select etbl.owner, etbl.table_name, etbl.type_name,"),
        QStringLiteral("etbl.default_directory_name, etbl.access_parameters,"),
        QStringLiteral("etbl.reject_limit, eloc.location"), QStringLiteral("From sys.all_external_tables etbl"),
        QStringLiteral("Left Join sys.all_external_locations eloc"), QStringLiteral("On etbl.owner = eloc.owner"),
        QStringLiteral("And etbl.table_name = eloc.table_name")};
    const QString Filter = OraConnect() ? OraConnect()->GetObjFilterQuery(QStringLiteral("etbl.table_name"),
                                              QStringLiteral("etbl.owner"), QStringLiteral("table"))
                                        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral("WHERE ") + Filter;
    Lines << QStringLiteral("Order By etbl.table_name, etbl.owner");
    return Lines;
}

// Reads every table row into the schema's table list, then, in the same step, the external-table
// attributes for those tables. Progress is reported at 90 of 100 after the tables and at 100 after
// the external part.
bool TOracleLoad::LoadTables()
{
    return RunKindStep(StopLoadName(TStopLoadKind::Table), QStringLiteral("Load Tables"), [this] {
        TOracleSchema* Target = OraSchema();
        // Without a target schema the step fails with an error before any row is read.
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the tables into"));
        DbQuery& Query = Q();
        SetLines(Query, TableQueryLines(OraConnect()->ServerVersion()));
        Query.Open();
        // The default total of 1000 grows by a thousand each time the counter reaches it, because
        // Advance is called with true.
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Tables"));
        while (!Query.Eof()) {
            // Check runs before any field is read, so a stop leaves the current row unread.
            if (!Rows.Check())
                break;
            Rows.Advance(true);
            // A queue table is recognised either by its qtype column or by IsQueueObject, which
            // receives the names in their quoted form. Such tables are skipped entirely.
            const bool QueueTable = !Rows.IsNull(tfQueueType)
                || IsQueueObject(Rows.Name(tfOwner), Rows.Name(tfName));
            if (!QueueTable) {
                auto Table = std::make_unique<TOracleTable>();
                // ReadTableRow sets the IOT type along with the rest, and that value decides below
                // whether the table is kept.
                ReadTableRow(Rows, *Table);
                // The overflow segment of an index-organised table is part
                // of that table.
                if (Table->IOTType != itOverflow) {
                    const QString Key = Table->DisplayName();
                    // The list takes ownership under the display name. A table that is not added
                    // is freed when Table leaves scope at the end of the iteration.
                    Target->Tables()->AddDict(Key, std::move(Table));
                }
            }
            Query.Next();
        }
        // After a stop no report is made here, and ReadExternalTables then ends at its first
        // Check.
        if (!Rows.Stopped())
            Rows.Finish(90);
        // ReadExternalTables shares Rows, so its counter continues from the table rows, and a stop
        // seen there also makes the closing Finish return false.
        ReadExternalTables(Rows);
        // The step's result is this closing report; a stop recorded earlier by Check or by
        // Finish(90) makes it false.
        const bool Completed = Rows.Finish();
        Query.Close();
        return Completed;
    });
}

// Fills one table from the current row. Each optional value falls back to the table's own current
// value when the column is NULL, so the object's initial defaults survive; name and owner are
// required and raise their alerts when NULL.
void TOracleLoad::ReadTableRow(TOraStepRows& Rows, TOracleTable& Table)
{
    Table.UseOraName = true;
    Table.SetName(Rows.Name(tfName, QString(), QStringLiteral("Table name is null")));
    Table.SetOwner(Rows.Name(tfOwner, QString(), QStringLiteral("Table owner is null")));
    Table.SetID(Table.OraID());
    Table.SetSystemObject(false);
    // Read once and used twice: for the comment property and, at the end, for the Hidden test. A
    // NULL comment reads as empty.
    const QString Comment = Rows.Text(tfComments);
    // Only a non-NULL comment becomes an extended property of the table, with both its parent type
    // and its owner type set to Table.
    if (!Rows.IsNull(tfComments)) {
        auto Property = std::make_unique<TOracleExtendedProperty>();
        Property->SetParent(Table.Name());
        Property->SetParentOwner(Table.Owner());
        Property->SetParentType(QStringLiteral("Table"));
        Property->SetOwnerType(QStringLiteral("Table"));
        Property->SetTypeDesc(Property->OwnerType());
        Property->SetPropValue(Comment);
        Table.Properties()->Add(std::move(Property));
    }
    Table.SetFileGroup(Rows.Name(tfTablespace, Table.FileGroup()));
    Table.Cluster = Rows.Name(tfClusterName, Table.Cluster);
    Table.ClusterOwner = Rows.Name(tfClusterOwner, Table.ClusterOwner);
    // Decided before the IOT name is read, because only overflow and mapping tables must have one.
    Table.IOTType = IOTTypeOf(Rows);
    if (Table.IOTType == itOverflow || Table.IOTType == itMapping)
        Table.IOTName = Rows.Name(tfIotName, QString(), QStringLiteral("Table IOT name is null"));

    // Numeric storage values go through Int: when the select gives NULL even after the partition
    // defaults, the table's current value is kept.
    Table.PCTFree = Rows.Int(tfPctFree, Table.PCTFree);
    Table.PCTUsed = Rows.Int(tfPctUsed, Table.PCTUsed);
    Table.IniTrans = Rows.Int(tfIniTrans, Table.IniTrans);
    Table.MaxTrans = Rows.Int(tfMaxTrans, Table.MaxTrans);
    // The select casts these values to varchar2 so that COALESCE can take the partition defaults
    // in their place; the text then passes through CleanDefault.
    Table.InitialExtent = CleanDefault(Rows.Text(tfInitialExtent, Table.InitialExtent));
    Table.NextExtent = CleanDefault(Rows.Text(tfNextExtent, Table.NextExtent));
    Table.MinExtent = CleanDefault(Rows.Text(tfMinExtents, Table.MinExtent));
    Table.MaxExtent = CleanDefault(Rows.Text(tfMaxExtents, Table.MaxExtent));
    Table.PCTIncrease = CleanDefault(Rows.Text(tfPctIncrease, Table.PCTIncrease));
    Table.Freelists = Rows.Int(tfFreelists, Table.Freelists);
    Table.FreelistGroups = Rows.Int(tfFreelistGroups, Table.FreelistGroups);
    // Flags compare exactly and treat NULL as false. The expected literal differs by column: YES
    // for logging, but Y for cache.
    Table.Logging = Rows.Flag(tfLogging, QStringLiteral("YES"));
    Table.Degree = Rows.Text(tfDegree, Table.Degree);
    Table.Instances = Rows.Text(tfInstances, Table.Instances);
    Table.Cache = Rows.Flag(tfCache, QStringLiteral("Y"));
    Table.TableLock = Rows.Flag(tfTableLock, QStringLiteral("ENABLED"));

    // The type of an object table is set only when both its owner and its name are present;
    // otherwise the defaults stay.
    if (!Rows.IsNull(tfTypeOwner) && !Rows.IsNull(tfType)) {
        Table.TypeOwner = Rows.Name(tfTypeOwner);
        Table.TypeName = Rows.Name(tfType);
    }
    Table.Temporary = Rows.Flag(tfTemporary, QStringLiteral("Y"));
    // A NULL duration gives tdOff; SYS$SESSION gives tdSession, and any other value gives
    // tdTransaction.
    if (Rows.IsNull(tfDuration))
        Table.Duration = tdOff;
    else
        Table.Duration = Rows.Flag(tfDuration, QStringLiteral("SYS$SESSION")) ? tdSession : tdTransaction;
    Table.Secondary = Rows.Flag(tfSecondary, QStringLiteral("Y"));
    Table.IsReadOnly = Rows.Flag(tfReadOnly, QStringLiteral("YES"));
    Table.RowMovement = Rows.Flag(tfRowMovement, QStringLiteral("ENABLED"));
    Table.Dependencies = Rows.Flag(tfDependencies, QStringLiteral("ENABLED"));
    Table.Compression = Rows.Flag(tfCompression, QStringLiteral("ENABLED"));
    // Must follow the Compression line, since CompressForOf returns cfOff whenever compression is
    // off.
    Table.CompressFor = CompressForOf(Rows.Text(tfCompressFor), Table.Compression);

    Table.BufferPool = Rows.Text(tfBufferPool, Table.BufferPool);
    Table.FlashCache = Rows.Text(tfFlashCache, Table.FlashCache);
    Table.CellFlashCache = Rows.Text(tfCellFlashCache, Table.CellFlashCache);
    Table.Nested = Rows.Flag(tfNested, QStringLiteral("YES"));
    Table.IsPartitioned = Rows.Flag(tfPartitioned, QStringLiteral("YES"));
    // The same mapping serves both the partitioning and the subpartitioning type; NULL, for a
    // table that is not partitioned, gives ptNone.
    Table.PartitionType = TablePartitionTypeOf(Rows.Text(tfPartitioningType));
    Table.PartitionSubType = TablePartitionTypeOf(Rows.Text(tfSubpartitioningType));
    Table.PartitionCount = Rows.Int(tfPartitionCount, Table.PartitionCount);
    Table.PartitionSubCount = Rows.Int(tfSubpartitionCount, Table.PartitionSubCount);
    Table.PartitionConstraint = Rows.Text(tfRefConstraint, Table.PartitionConstraint);
    Table.PartitionInterval = Rows.Text(tfInterval, Table.PartitionInterval);
    Table.Hidden = IsSnapshotLogComment(Comment);
}

// Adds external attributes to the tables LoadTables has already loaded, continuing that step's row
// counter and stop state. OraSchema must be non-null here; LoadTables checks it before calling.
void TOracleLoad::ReadExternalTables(TOraStepRows& Rows)
{
    TBaseList& Tables = *OraSchema()->Tables();
    // Rows reads its fields through the query it was built on, while this loop steps the query Q()
    // returns. The two have to be the same object for the values to belong to the current row.
    DbQuery& Query = Q();
    SetLines(Query, ExternalTableQueryLines());
    Query.Open();
    while (!Query.Eof()) {
        if (!Rows.Check())
            break;
        // With false, the counter runs on past the total instead of raising it.
        Rows.Advance(false);
        const QString Owner = Rows.Name(efOwner, QString(), QStringLiteral("External table owner is null"));
        const QString Name = Rows.Name(efName, QString(), QStringLiteral("External table name is null"));
        // Owner and name are in their quoted form, joined by a dot.
        const QString Key = Owner + u'.' + Name;
        auto* Table = dynamic_cast<TOracleTable*>(Tables.GetDict(Key));
        // An external table that is not among the loaded tables is skipped. Each of its location
        // rows comes round the outer loop and is passed over the same way.
        if (!Table) {
            Query.Next();
            continue;
        }
        // These take the values of the first location row; NULLs keep what the table already has.
        Table->ExternalName = Rows.Name(efTypeName, Table->ExternalName);
        Table->ExternalDirectory = Rows.Text(efDirectory, Table->ExternalDirectory);
        Table->ExternalAccess = Rows.Text(efAccess, Table->ExternalAccess);
        Table->ExternalRejectLimit = Rows.Text(efRejectLimit, Table->ExternalRejectLimit);
        Table->ExternalLocations()->Clear();
        // One row per location, grouped by table.
        while (!Query.Eof() && Rows.Name(efTypeName) == Table->ExternalName
            && Rows.Name(efOwner) + u'.' + Rows.Name(efName) == Key) {
            // The inner loop advances the query itself, so when the key changes, the outer loop
            // picks up the next table's first row without another Next. Each location is required
            // and raises an alert when NULL.
            const QString Location = Rows.Text(efLocation, QString(), QStringLiteral("External location is null"));
            Table->ExternalLocations()->Add(Location);
            Query.Next();
        }
    }
}
