// The cluster steps of the Oracle loader: the clusters with their storage,
// hash settings and key columns, filed among the tables until the column
// step has filled their columns and then moved to the cluster list; and the
// supplemental log groups of the tables.

#include "load/oracle/ora_load.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/oracle/ora_cluster.h"
#include "model/oracle/ora_log_group.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "project/server_connections.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Positions of the cluster select.
enum ClusterField {
    // Each name is the column index of the matching field in the select that ClusterQueryLines
    // builds, counting from clOwner at 0 to clHashExpression at 25, so a column added to or moved
    // in that select must be moved here too.
    clOwner, clName, clTablespace, clPctFree, clPctUsed, clKeySize, clIniTrans, clMaxTrans, clInitialExtent,
    clNextExtent, clMinExtents, clMaxExtents, clPctIncrease, clFreelists, clFreelistGroups, clDegree, clInstances,
    clCache, clDependencies, clSingleTable, clBufferPool, clFlashCache, clCellFlashCache, clType, clHashKeys,
    clHashExpression
};

// Positions of the cluster column select.
enum ClusterColumnField { ccOwner, ccCluster, ccColumn, ccTable, ccTableColumn };

// Positions of the log group select.
enum LogGroupField { lgOwner, lgTable, lgName, lgType, lgAlways, lgGenerated, lgColumn, lgPosition, lgLogging };

// Matches the catalog's log group type text exactly and case-sensitively against the four
// key-based kinds; any other text, including a differently spelled or padded one, falls through to
// lgUser.
TLogGroupType LogGroupTypeOf(const QString& Text)
{
    // Static, so the table is built once and shared by every call.
    static const std::pair<QLatin1String, TLogGroupType> Types[] = {
        {QLatin1String("PRIMARY KEY LOGGING"), lgPrimaryKey}, {QLatin1String("UNIQUE KEY LOGGING"), lgUniqueKey},
        {QLatin1String("FOREIGN KEY LOGGING"), lgForeignKey}, {QLatin1String("ALL COLUMN LOGGING"), lgAllColumns}};
    for (const auto& [Word, Type] : Types) {
        if (Text == Word)
            return Type;
    }
    return lgUser;
}

} // namespace

// The dba_ views are read only when the schema reports SELECT ANY DICTIONARY or the DBA role; with
// no schema this gives false, and the loader uses the user_ views.
bool TOracleLoad::ClustersFromDictionary() const
{
    const TOracleSchema* Target = OraSchema();
    return Target && (Target->SelectAnyDictionary || Target->DBARole);
}

QString TOracleLoad::ConnectedUser() const
{
    // Oracle files an unquoted logon name in upper case, as the catalog
    // shows the user's own objects.
    const TOracleConnection* Info = OraConnect() ? OraConnect()->LocalConnectInfo() : nullptr;
    // Empty when there is no connection or no connect info; the cluster step passes this as the
    // owner fallback for null owner columns.
    return Info ? Info->UserName().toUpper() : QString();
}

// The owner column is selected as null in the user_ form, so ReadClusterRow falls back to the
// connected user as owner.
QStringList TOracleLoad::ClusterQueryLines(TOracleVersion Version) const
{
    const bool Dba = ClustersFromDictionary();
    QStringList Lines;
    Lines << (Dba ? QStringLiteral("Select c.owner, c.cluster_name, c.tablespace_name, c.pct_free,")
                  : QStringLiteral("Select null as owner, c.cluster_name, c.tablespace_name, c.pct_free,"));
    Lines << QStringLiteral("c.pct_used, c.key_size, c.ini_trans, c.max_trans, c.initial_extent,")
          << QStringLiteral("c.next_extent, c.min_extents, c.max_extents, c.pct_increase, c.freelists,")
          << QStringLiteral("c.freelist_groups, c.degree, c.instances, c.cache, c.dependencies,")
          << QStringLiteral("c.single_table, c.buffer_pool,");
    // Servers older than svo11_2i get null placeholders instead, which keeps every later column at
    // the position ClusterField gives it.
    Lines << (Version >= svo11_2i ? QStringLiteral("c.flash_cache, c.cell_flash_cache,")
                                  : QStringLiteral("null as flash_cache, null as cell_flash_cache,"));
    Lines << QStringLiteral("c.cluster_type, c.hashkeys, h.hash_expression");
    if (Dba) {
        // A left join, so a cluster with no hash expression still comes back, with a null
        // expression.
        Lines << QStringLiteral("From sys.dba_clusters c Left Join sys.dba_cluster_hash_expressions h On c.owner = "
                                "h.owner And c.cluster_name = h.cluster_name");
        // The filter covers the owner only, because the name column argument is empty; an empty
        // filter adds no WHERE clause at all.
        const QString Filter = OraConnect() ? OraConnect()->GetObjFilterQuery(QString(), QStringLiteral("c.owner"),
                                                  QStringLiteral("cluster"))
                                            : QString();
        if (!Filter.isEmpty())
            Lines << QStringLiteral("WHERE ") + Filter;
        Lines << QStringLiteral("Order by c.cluster_name, c.owner");
    } else {
        // The user_ views hold the connected user's clusters only; the
        // schema list is applied to that user before any query is sent.
        Lines << QStringLiteral("From sys.user_clusters c Left Join sys.user_cluster_hash_expressions h On "
                                "c.cluster_name = h.cluster_name")
              << QStringLiteral("Order by c.cluster_name");
    }
    return Lines;
}

// Takes the same dictionary-or-user choice as ClusterQueryLines, so both selects agree on whether
// owners are real or null. LoadClusters relies on that agreement to pair each cluster with its key
// columns.
QStringList TOracleLoad::ClusterColumnQueryLines() const
{
    if (!ClustersFromDictionary()) {
        return {QStringLiteral("Select null as owner, c.cluster_name, c.clu_column_name, c.table_name, c.tab_column_name"),
            QStringLiteral("From sys.user_clu_columns c"), QStringLiteral("Order By c.cluster_name")};
    }
    QStringList Lines{QStringLiteral("Select c.owner, c.cluster_name, c.clu_column_name, c.table_name, c.tab_column_name"),
        QStringLiteral("From sys.dba_clu_columns c")};
    const QString Filter = OraConnect()
        ? OraConnect()->GetObjFilterQuery(QString(), QStringLiteral("c.owner"), QStringLiteral("cluster"))
        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral("WHERE ") + Filter;
    Lines << QStringLiteral("Order By c.cluster_name, c.owner");
    return Lines;
}

// Reads the all_ views whatever the privileges. The left join gives a group without columns one
// row with null column fields. The ORDER BY puts each group's rows next to each other in position
// order, which LoadLogGroups needs to tell where one group ends.
QStringList TOracleLoad::LogGroupQueryLines() const
{
    QStringList Lines{QStringLiteral("Select l.owner, l.table_name, l.log_group_name, l.log_group_type,"),
        QStringLiteral("l.always, l.generated, c.column_name, c.position, c.logging_property"),
        QStringLiteral("From sys.all_log_groups l"), QStringLiteral("Left Join sys.all_log_group_columns c"),
        QStringLiteral("On l.owner = c.owner"), QStringLiteral("And l.table_name = c.table_name"),
        QStringLiteral("And l.log_group_name = c.log_group_name")};
    const QString Filter = OraConnect()
        ? OraConnect()->GetObjFilterQuery(QString(), QStringLiteral("l.owner"), QStringLiteral("log group"))
        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral("WHERE ") + Filter;
    Lines << QStringLiteral("Order by l.owner, l.table_name, l.log_group_name, c.position");
    return Lines;
}

// Reads every key column into a map first, then walks the cluster rows and moves each cluster's
// columns into it. The clusters are filed among the tables for now. When not reading the
// dictionary, only the connected user's clusters are visible. For example, with the include list
// {HR} and user SCOTT, the list is marked incomplete and the step returns at once. With {SCOTT},
// nothing is marked and the clusters are read. With {HR, SCOTT}, or with an empty list, the list
// is marked incomplete but the clusters are still read.
bool TOracleLoad::LoadClusters()
{
    return RunKindStep(QString(), QStringLiteral("Load Clusters"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the clusters into"));
        const bool Dba = ClustersFromDictionary();
        const QString User = ConnectedUser();
        if (!Dba) {
            const TOracleConnection* Info = OraConnect()->LocalConnectInfo();
            const QStringList Include = Info ? Info->SchemaToIncludeNames() : QStringList();
            // The clusters of any other owner wanted stay unread.
            if (Include.size() != 1 || Include[0].compare(User, Qt::CaseInsensitive) != 0)
                Target->MarkListIncomplete(*Target->Clusters());
            // When the include list names other owners only, there is nothing to read; the step
            // reports full progress and returns true unless CancelProcess reports a cancel.
            if (!Include.isEmpty() && !Include.contains(User, Qt::CaseInsensitive))
                return !CancelProcess(QStringLiteral("Loading Clusters"), 100, 100);
        }

        DbQuery& Query = Q();
        // A second query object, because Q() carries the cluster select and both selects are
        // opened before either is read.
        const std::unique_ptr<DbQuery> ColumnQuery = OraConnect()->CreateQuery();
        SetLines(Query, ClusterQueryLines(OraConnect()->ServerVersion()));
        SetLines(*ColumnQuery, ClusterColumnQueryLines());
        Query.Open();
        ColumnQuery->Open();

        // The key columns by cluster, each cluster's rows in server order.
        std::unordered_map<QString, std::vector<std::unique_ptr<TOracleClusterColumn>>> KeyColumns;
        TOraStepRows ColumnRows(*this, *ColumnQuery, QString());
        for (; !ColumnQuery->Eof(); ColumnQuery->Next()) {
            // A null owner, as the user_ form always gives, becomes the connected user, matching
            // the fallback that ReadClusterRow uses for the cluster itself.
            const QString Owner = ColumnRows.Text(ccOwner, User);
            const QString Cluster = ColumnRows.Name(ccCluster, QString(), QStringLiteral("Cluster name is null"));
            auto Column = std::make_unique<TOracleClusterColumn>();
            Column->Column = ColumnRows.Text(ccColumn, QString(), QStringLiteral("Cluster column is null"));
            Column->TableOwner = Owner;
            Column->TableName = ColumnRows.Text(ccTable, QString(), QStringLiteral("Cluster table name is null"));
            Column->TableColumn = ColumnRows.Text(ccTableColumn, QString(), QStringLiteral("Cluster table column is null"));
            // The owner is quoted here in the same way ReadClusterRow quotes the cluster's owner,
            // so the key matches the look-up below. Including the owner keeps same-named clusters
            // of different owners apart.
            KeyColumns[QuoteOracleName(Owner) + u'.' + Cluster].push_back(std::move(Column));
        }

        // Rows.Check returning false ends the loop early; Finish then decides whether the step
        // counts as completed.
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Clusters"), 500);
        for (; !Query.Eof(); Query.Next()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            auto Cluster = std::make_unique<TOracleCluster>();
            ReadClusterRow(Rows, *Cluster, User);
            // Each entry is moved once and then erased. Columns whose cluster never appears among
            // the cluster rows are destroyed with the map when the step ends.
            if (const auto Found = KeyColumns.find(Cluster->Owner() + u'.' + Cluster->Name());
                Found != KeyColumns.end()) {
                for (std::unique_ptr<TOracleClusterColumn>& Column : Found->second)
                    Cluster->ClusterColumns()->Add(std::move(Column));
                KeyColumns.erase(Found);
            }
            const QString Key = Cluster->DisplayName();
            Target->Tables()->AddDict(Key, std::move(Cluster));
        }
        // Both queries are closed whether the loop ran to the end or stopped early.
        const bool Completed = Rows.Finish();
        Query.Close();
        ColumnQuery->Close();
        return Completed;
    });
}

// Each numeric or text field passes the cluster's current value as its fallback, so a null column
// leaves the model's default in place. Extent sizes and the percentage increase are read as text
// and go through CleanDefault.
void TOracleLoad::ReadClusterRow(TOraStepRows& Rows, TOracleCluster& Cluster, const QString& User)
{
    Cluster.UseOraName = true;
    // The owner is quoted before it is stored, and LoadClusters builds its key-column map keys the
    // same way.
    Cluster.SetOwner(QuoteOracleName(Rows.Text(clOwner, User)));
    Cluster.SetName(Rows.Name(clName, QString(), QStringLiteral("Cluster name is null")));
    Cluster.SetFileGroup(Rows.Name(clTablespace, Cluster.FileGroup()));
    Cluster.PCTFree = Rows.Int(clPctFree, Cluster.PCTFree);
    Cluster.PCTUsed = Rows.Int(clPctUsed, Cluster.PCTUsed);
    Cluster.KeySize = Rows.Int(clKeySize, Cluster.KeySize);
    Cluster.IniTrans = Rows.Int(clIniTrans, Cluster.IniTrans);
    Cluster.MaxTrans = Rows.Int(clMaxTrans, Cluster.MaxTrans);
    Cluster.InitialExtent = CleanDefault(Rows.Text(clInitialExtent, Cluster.InitialExtent));
    Cluster.NextExtent = CleanDefault(Rows.Text(clNextExtent, Cluster.NextExtent));
    Cluster.MinExtent = CleanDefault(Rows.Text(clMinExtents, Cluster.MinExtent));
    Cluster.MaxExtent = CleanDefault(Rows.Text(clMaxExtents, Cluster.MaxExtent));
    Cluster.PCTIncrease = CleanDefault(Rows.Text(clPctIncrease, Cluster.PCTIncrease));
    Cluster.Freelists = Rows.Int(clFreelists, Cluster.Freelists);
    Cluster.FreelistGroups = Rows.Int(clFreelistGroups, Cluster.FreelistGroups);
    Cluster.Degree = Rows.Text(clDegree, Cluster.Degree);
    Cluster.Instances = Rows.Text(clInstances, Cluster.Instances);
    // Flag is true only when the column's text equals the given value, so for example a
    // dependencies value other than ENABLED gives false.
    Cluster.Cache = Rows.Flag(clCache, QStringLiteral("Y"));
    Cluster.Dependencies = Rows.Flag(clDependencies, QStringLiteral("ENABLED"));
    Cluster.SingleTable = Rows.Flag(clSingleTable, QStringLiteral("Y"));
    Cluster.BufferPool = Rows.Text(clBufferPool, Cluster.BufferPool);
    Cluster.FlashCache = Rows.Text(clFlashCache, Cluster.FlashCache);
    Cluster.CellFlashCache = Rows.Text(clCellFlashCache, Cluster.CellFlashCache);
    // The type is required, as the error text passed with it shows; only the text HASH marks a
    // hash cluster, and any other type gives false.
    Cluster.HashCluster = Rows.Text(clType, QString(), QStringLiteral("Cluster type is null")) == QLatin1String("HASH");
    // A null hash key count gives 0, and a null expression gives the Text default.
    Cluster.HashKeys = Rows.Int(clHashKeys, 0);
    Cluster.HashExpression = Rows.Text(clHashExpression);
}

// Moves every cluster that LoadClusters filed among the tables into the schema's cluster list,
// then re-sorts the tables. With no schema there is nothing to move, and it reports success. An
// ESqlqrxError becomes an alert and a false result.
bool TOracleLoad::SeparateClusters()
{
    try {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            return true;
        TBaseList& Tables = *Target->Tables();
        // The index only advances past non-clusters, because Extract removes the item and the next
        // one slides into its place. For example, with [T1, C1, T2], index 1 extracts C1, and
        // index 1 then holds T2.
        for (int Index = 0; Index < Tables.Count();) {
            const auto* Cluster = Tables.ItemAs<TOracleCluster>(Index);
            if (!Cluster) {
                ++Index;
                continue;
            }
            // Taking it out of the tables also drops its key there, so a
            // look-up of a table never meets a cluster; the index step finds
            // it here under the same key.
            const QString Key = Cluster->DisplayName();
            Target->Clusters()->AddDict(Key, Tables.Extract(Index));
        }
        Tables.SortNameOwnerList();
        return true;
    } catch (const ESqlqrxError& E) {
        AddAlert(E.Message(), esBad, QStringLiteral("Load Clusters"));
        return false;
    }
}

// First gathers every log group with its columns into a map keyed by owner.table, then walks the
// table list once and moves each table's groups onto it. Groups whose table is not in the list are
// destroyed with the map.
bool TOracleLoad::LoadLogGroups()
{
    return RunKindStep(QString(), QStringLiteral("Load Log Groups"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the log groups into"));
        DbQuery& Query = Q();
        SetLines(Query, LogGroupQueryLines());
        Query.Open();

        // The groups by table, in server order: the rows are grouped by key
        // rather than walked beside the table list, whose order need not be
        // the server's.
        std::unordered_map<QString, std::vector<std::unique_ptr<TOracleLogGroup>>> Groups;
        TOraStepRows Rows(*this, Query, QString());
        for (; !Query.Eof(); Query.Next()) {
            const QString Owner = Rows.Name(lgOwner, QString(), QStringLiteral("Log group owner is null"));
            const QString Table = Rows.Name(lgTable, QString(), QStringLiteral("Log group owner name is null"));
            const QString Name = Rows.Name(lgName, QString(), QStringLiteral("Log group name is null"));
            // The key is built from the same name form as Table->Owner() + '.' + Table->Name() in
            // the attaching loop below, so that the two keys match.
            std::vector<std::unique_ptr<TOracleLogGroup>>& OfTable = Groups[Owner + u'.' + Table];
            // A new group starts when the table has none yet or the last group's name differs. For
            // example, the rows (EMP, G1, A), (EMP, G1, B), (EMP, G2, null) give G1 with columns A
            // and B, and G2 with no columns.
            if (OfTable.empty() || OfTable.back()->LogGroup != Name) {
                auto Group = std::make_unique<TOracleLogGroup>();
                Group->SetOwner(Owner);
                // The group's model name is the table's name; the group's own name is kept in
                // LogGroup.
                Group->SetName(Table);
                Group->LogGroup = Name;
                Group->LogGroupType = LogGroupTypeOf(Rows.Text(lgType, QString(), QStringLiteral("Log group type is null")));
                Group->Always = Rows.Flag(lgAlways, QStringLiteral("ALWAYS"));
                Group->Generated = Rows.Flag(lgGenerated, QStringLiteral("GENERATED NAME"));
                OfTable.push_back(std::move(Group));
            }
            // A group without columns comes as one row without a column.
            if (Rows.IsNull(lgColumn))
                continue;
            auto Column = std::make_unique<TOracleLogColumn>();
            Column->ColName = Rows.Text(lgColumn, QString(), QStringLiteral("Log column name is null"));
            // Position is required when a column is present; rows with no column never reach this
            // point.
            Column->Position = Rows.Int(lgPosition, 0, QStringLiteral("Log column position is null"));
            Column->Logging = Rows.Flag(lgLogging, QStringLiteral("LOG"));
            OfTable.back()->LogColumns()->Add(std::move(Column));
        }
        Query.Close();

        TBaseList& Tables = *Target->Tables();
        // Progress counts tables rather than rows, because the query is already closed and the
        // work left is the walk over the table list.
        TOraStepRows Progress(*this, Query, QStringLiteral("Loading Log Groups"), Tables.Count(), 0);
        // The loop stops as soon as every gathered group has been placed, so the remaining tables
        // are not visited.
        for (int Index = 0; Index < Tables.Count() && !Groups.empty(); ++Index) {
            if (!Progress.Check())
                break;
            Progress.Advance(false);
            auto* Table = Tables.ItemAs<TOracleTable>(Index);
            // Items that are not tables, such as clusters still filed here, are skipped.
            if (!Table)
                continue;
            const auto Found = Groups.find(Table->Owner() + u'.' + Table->Name());
            if (Found == Groups.end())
                continue;
            for (std::unique_ptr<TOracleLogGroup>& Group : Found->second)
                Table->LogGroups()->Add(std::move(Group));
            Groups.erase(Found);
        }
        return Progress.Finish();
    });
}
