// The index step of the Oracle loader: every index of the loaded tables,
// clusters and views with its columns or expressions, storage and
// partitioning; an index that backs a primary or unique key goes to that
// key, every other one to its owner's index list. A second query adds the
// join columns of bitmap join indexes.

#include "load/oracle/ora_load.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/oracle/ora_cluster.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_constraint_col.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"

#include <QHash>

#include <memory>

namespace {

// Positions of the index select.
enum IndexField {
    ixOwner, ixName, ixType, ixTableOwner, ixTableName, ixTableType, ixGenerated, ixUniqueness, ixStatus,
    ixCompression, ixPrefixLength, ixTablespace, ixDomainOwner, ixDomainName, ixParameters, ixIncludeColumn,
    ixColTableOwner, ixColTableName, ixColName, ixColPosition, ixDescend, ixExpression, ixIniTrans, ixMaxTrans,
    ixInitialExtent, ixNextExtent, ixMinExtents, ixMaxExtents, ixPctIncrease, ixPctFree, ixPctThreshold,
    ixFreelists, ixFreelistGroups, ixLogging, ixBufferPool, ixDegree, ixInstances, ixVisibility, ixPartitioned,
    ixPartitioningType, ixPartitionCount, ixSubpartitioningType, ixSubpartitionCount, ixInterval, ixLocality
};

// Positions of the bitmap join select.
enum BitmapField { bjOwner, bjName, bjInOwner, bjInTable, bjInColumn, bjOutOwner, bjOutTable, bjOutColumn };

const QString IndexProgress = QStringLiteral("Loading Indexes");
constexpr int IndexTotal = 500;

TIndexType IndexTypeOf(const QString& Text)
{
    static const std::pair<QLatin1String, TIndexType> Types[] = {{QLatin1String("NORMAL/REV"), itReverse},
        {QLatin1String("BITMAP"), itBitmap}, {QLatin1String("FUNCTION-BASED NORMAL"), itFunction},
        {QLatin1String("FUNCTION-BASED NORMAL/REV"), itFunctionReverse},
        {QLatin1String("FUNCTION-BASED BITMAP"), itFunctionBitmap}, {QLatin1String("CLUSTER"), itCluster},
        {QLatin1String("IOT - TOP"), itIOT}, {QLatin1String("DOMAIN"), itDomain}, {QLatin1String("XMLINDEX"), itXML}};
    for (const auto& [Word, Type] : Types) {
        if (Text == Word)
            return Type;
    }
    return itIndex;
}

// The partitioning texts of the catalog; a text not listed leaves Current.
// Reference partitioning and range subpartitioning (composite partitioning
// from 11g on) are mapped as well, so that such an index is not taken for
// one without them.
TPartitionType IndexPartitionTypeOf(const QString& Text, TPartitionType Current, bool Sub)
{
    if (Text.isEmpty() || (Sub && Text == QLatin1String("NONE")))
        return ptNone;
    static const std::pair<QLatin1String, TPartitionType> Types[] = {{QLatin1String("RANGE"), ptRange},
        {QLatin1String("HASH"), ptHash}, {QLatin1String("SYSTEM"), ptSystem}, {QLatin1String("LIST"), ptList}};
    for (const auto& [Word, Type] : Types) {
        if (Text == Word)
            return Type;
    }
    if (!Sub && Text == QLatin1String("REFERENCE"))
        return ptReference;
    return Current;
}

void ReadIndexRow(TOraStepRows& Rows, TOracleIndex& Index)
{
    Index.IndexOwner = Rows.Name(ixOwner, QString(), QStringLiteral("Index owner is null"));
    Index.SetIndexName(Rows.Name(ixName, QString(), QStringLiteral("Index name is null")));
    Index.IndexType = IndexTypeOf(Rows.Text(ixType, QString(), QStringLiteral("Index type is null")));
    Index.OwnerOwner = Rows.Name(ixTableOwner);
    Index.OwnerName = Rows.Name(ixTableName);
    if (Rows.Flag(ixTableType, QStringLiteral("CLUSTER")))
        Index.OwnerType = ioCluster;
    else if (Rows.Flag(ixTableType, QStringLiteral("VIEW")))
        Index.OwnerType = ioView;
    else
        Index.OwnerType = ioTable;
    Index.SysName = Rows.Flag(ixGenerated, QStringLiteral("Y"));
    Index.IsUnique = Rows.Flag(ixUniqueness, QStringLiteral("UNIQUE"));
    Index.Unusable = Rows.Flag(ixStatus, QStringLiteral("UNUSABLE"));
    Index.Compressed = Rows.Flag(ixCompression, QStringLiteral("ENABLED"));
    Index.CompressionKey = Rows.Int(ixPrefixLength, Index.CompressionKey);
    // In its stored form, as a table's tablespace: the two are compared and
    // one stands in for the other.
    Index.SetIndexGroup(Rows.Name(ixTablespace, Index.IndexGroup()));
    Index.DomainOwner = Rows.Name(ixDomainOwner);
    Index.DomainName = Rows.Name(ixDomainName);
    Index.DomainParams = Rows.Text(ixParameters);
    Index.LastColumn = Rows.Text(ixIncludeColumn);
    Index.IniTrans = Rows.Int(ixIniTrans, Index.IniTrans);
    Index.MaxTrans = Rows.Int(ixMaxTrans, Index.MaxTrans);
    Index.InitialExtent = TOracleLoad::CleanDefault(Rows.Text(ixInitialExtent, Index.InitialExtent));
    Index.NextExtent = TOracleLoad::CleanDefault(Rows.Text(ixNextExtent, Index.NextExtent));
    Index.MinExtent = TOracleLoad::CleanDefault(Rows.Text(ixMinExtents, Index.MinExtent));
    Index.MaxExtent = TOracleLoad::CleanDefault(Rows.Text(ixMaxExtents, Index.MaxExtent));
    Index.PCTIncrease = TOracleLoad::CleanDefault(Rows.Text(ixPctIncrease, Index.PCTIncrease));
    Index.PCTFree = Rows.Int(ixPctFree, Index.PCTFree);
    Index.PCTThreshold = Rows.Int(ixPctThreshold, Index.PCTThreshold);
    Index.Freelists = Rows.Int(ixFreelists, Index.Freelists);
    Index.FreelistGroups = Rows.Int(ixFreelistGroups, Index.FreelistGroups);
    Index.Logging = Rows.Flag(ixLogging, QStringLiteral("YES"));
    Index.BufferPool = Rows.Text(ixBufferPool, Index.BufferPool);
    Index.Degree = Rows.Text(ixDegree, Index.Degree);
    Index.Instances = Rows.Text(ixInstances, Index.Instances);
    // Indexes are visible or not from 11g on, where the index is of the
    // class that publishes it.
    Index.Visible = dynamic_cast<TOracle11Index*>(&Index) && Rows.Flag(ixVisibility, QStringLiteral("VISIBLE"));
    Index.Partitioned = Rows.Flag(ixPartitioned, QStringLiteral("YES"));
    if (!Index.Partitioned)
        return;
    Index.PartitionType = IndexPartitionTypeOf(Rows.Text(ixPartitioningType), Index.PartitionType, false);
    Index.PartitionCount = Rows.Int(ixPartitionCount, Index.PartitionCount);
    Index.PartitionSubType = IndexPartitionTypeOf(Rows.Text(ixSubpartitioningType), Index.PartitionSubType, true);
    Index.PartitionSubCount = Rows.Int(ixSubpartitionCount, Index.PartitionSubCount);
    Index.PartitionInterval = Rows.Text(ixInterval, Index.PartitionInterval);
    Index.PartitionLocal = Rows.Flag(ixLocality, QStringLiteral("LOCAL"));
    // A local index lives in the tablespaces of its table's partitions.
    if (Index.PartitionLocal)
        Index.SetIndexGroup(QString());
}

// The column rows of the index the query stands on; the query moves to the
// first row of the next index.
void ReadIndexColumns(TOraStepRows& Rows, DbQuery& Query, TOracleIndex& Index)
{
    while (!Query.Eof() && Rows.Name(ixName) == Index.IndexName() && Rows.Name(ixOwner) == Index.IndexOwner) {
        auto Column = std::make_unique<TOracleConstraintCol>();
        Column->TableOwner = Rows.Name(ixColTableOwner, QString(), QStringLiteral("Index column table owner is null"));
        Column->TableName = Rows.Name(ixColTableName, QString(), QStringLiteral("Index column table name is null"));
        Column->SetColName(Rows.Name(ixColName, QString(), QStringLiteral("Index column name is null")));
        Column->SetColPos(Rows.Int(ixColPosition, 0, QStringLiteral("Index column position not set")));
        Column->SortDir = Rows.Flag(ixDescend, QStringLiteral("ASC")) ? sdAsc : sdDesc;
        // A function-based column is its expression; the catalog names it
        // by a hidden system column.
        const QString Expression = Rows.Text(ixExpression);
        if (!Expression.isEmpty())
            Column->SetColName(Expression);
        Index.Columns()->Add(std::move(Column));
        Query.Next();
    }
}

QString IndexKey(const TOracleIndex& Index)
{
    return Index.IndexOwner + u'.' + Index.IndexName();
}

// The object an index is on, with its index and key lists.
struct TIndexHolder {
    TBaseObject* Object = nullptr;
    TOracleTable* Table = nullptr;          // when the owner is a table
    TBaseList* Indexes = nullptr;
    TBaseList* Constraints = nullptr;       // none for a cluster
};

TIndexHolder OwnerOf(const TOracleSchema& Target, const TOracleIndex& Index)
{
    const QString Key = Index.OwnerOwner + u'.' + Index.OwnerName;
    TIndexHolder Owner;
    switch (Index.OwnerType) {
    case ioCluster:
        if (auto* Cluster = dynamic_cast<TOracleCluster*>(Target.Clusters()->GetDict(Key)))
            Owner = {Cluster, nullptr, Cluster->Indexes(), nullptr};
        break;
    case ioView:
        if (auto* View = dynamic_cast<TOracleView*>(Target.Views()->GetDict(Key)))
            Owner = {View, nullptr, View->Indexes(), View->Constraints()};
        break;
    case ioTable:
        if (auto* Table = dynamic_cast<TOracleTable*>(Target.Tables()->GetDict(Key)))
            Owner = {Table, Table, Table->Indexes(), Table->Constraints()};
        break;
    }
    return Owner;
}

// The nested-table column whose storage column is the single column of
// Index; nullptr for any other index.
TPersistent* NestedTableOf(const TOracleSchema& Target, const TIndexHolder& Owner, const TOracleIndex& Index)
{
    if (!Owner.Table || Target.NestedTables()->Count() == 0 || Index.Columns()->Count() != 1)
        return nullptr;
    const auto* Column = Index.Columns()->ItemAs<TOracleConstraintCol>(0);
    return Column ? Target.NestedTables()->GetDict(Column->ColName()) : nullptr;
}

// Hands Index to the first key of the owner that it backs, and a copy
// without columns to every further one. The unique key Oracle keeps on a
// nested table's storage column is part of the nested table: it is
// deleted, and Discard tells that its index goes with it.
void AttachToKeys(TOracleLoad& Load, const TIndexHolder& Owner, bool Nested, std::unique_ptr<TOracleIndex>& Index,
    TOracleIndex& Kept, bool& Discard)
{
    const QString Key = IndexKey(Kept);
    for (int Position = 0; Owner.Constraints && Position < Owner.Constraints->Count();) {
        auto* Constraint = Owner.Constraints->ItemAs<TOracleConstraint>(Position);
        if (!Constraint || Constraint->IndexOwner + u'.' + Constraint->IndexName != Key) {
            ++Position;
            continue;
        }
        if (!Index) {
            // Every key owns its index.
            auto Copy = std::make_unique<TOracleIndex>();
            Copy->Assign(&Kept);
            Copy->InTableView = Owner.Object;
            Constraint->SetIndexed(Copy.release());
        } else if (Nested && Constraint->InTable
            && Load.Constraints()->GetDict(Constraint->ConstraintName + u'.' + Constraint->InTable->Owner())
                == Constraint) {
            Load.Constraints()->RemoveByDict(Constraint->ConstraintName + u'.' + Constraint->InTable->Owner(), false);
            Owner.Constraints->Delete(Position);
            Discard = true;
            continue;
        } else {
            Constraint->SetIndexed(Index.release());
        }
        ++Position;
    }
}

// Hands Index to the key it backs, or to its owner's index list, and files
// it in the loader's lists; answers the kept index, nullptr when it was
// freed (its owner not loaded, a nested table's, or of another schema and
// backing no key).
TOracleIndex* PlaceIndex(TOracleLoad& Load, TOracleSchema& Target, std::unique_ptr<TOracleIndex> Index)
{
    const TIndexHolder Owner = OwnerOf(Target, *Index);
    if (!Owner.Object)
        return nullptr;
    const bool Nested = NestedTableOf(Target, Owner, *Index) != nullptr;
    Index->InTableView = Owner.Object;
    TOracleIndex* Kept = Index.get();
    bool Discard = false;
    AttachToKeys(Load, Owner, Nested, Index, *Kept, Discard);
    const bool Attached = !Index;
    // An index already handed to a key stays with it.
    if (Discard && !Attached)
        return nullptr;

    if (!Load.SchemaFilter().isEmpty() && !Load.OwnerInSchemaFilter(Kept->IndexOwner)) {
        // An index of another schema is kept only for the key it backs.
        if (!Attached)
            return nullptr;
        Load.IndexDependencies()->AddRef(Kept);
    } else if (!Attached) {
        Owner.Indexes->Add(std::move(Index));
    }
    Load.Indexes()->AddDictRef(IndexKey(*Kept), Kept);
    return Kept;
}

// The join columns of the bitmap indexes waiting in Bitmaps, on the shared
// query; the progress goes on from the index rows.
void ReadBitmapJoinColumns(TOracleLoad& Load, TOraStepRows& Rows, QHash<QString, TOracleIndex*>& Bitmaps)
{
    DbQuery& Query = Load.Q();
    const QString Extra =
        Load.GetExtraIndexFilter(QStringLiteral("inds.index_owner"), QStringLiteral("inds.index_name"));
    Query.Close();
    SetLines(Query, Load.BitmapJoinQueryLines(Extra));
    Query.Open();
    while (!Query.Eof() && !Bitmaps.isEmpty()) {
        if (!Rows.Check())
            return;
        Rows.Advance(false);
        // Owner and name compare in the stored (quoted) form, so that a
        // lower-case name finds its index.
        const QString Key = Rows.Name(bjOwner, QString(), QStringLiteral("Index owner is null")) + u'.'
            + Rows.Name(bjName, QString(), QStringLiteral("Index name is null"));
        TOracleIndex* Index = Bitmaps.value(Key);
        if (!Index) {
            Query.Next();
            continue;
        }
        while (!Query.Eof() && Rows.Name(bjOwner) == Index->IndexOwner && Rows.Name(bjName) == Index->IndexName()) {
            auto Column = std::make_unique<TOracleConstraintCol>();
            Column->InTableOwner = Rows.Name(bjInOwner);
            Column->InTableName = Rows.Name(bjInTable);
            Column->InColName = Rows.Name(bjInColumn);
            Column->OutTableOwner = Rows.Name(bjOutOwner);
            Column->OutTableName = Rows.Name(bjOutTable);
            Column->OutColName = Rows.Name(bjOutColumn);
            Index->BitmapColumns()->Add(std::move(Column));
            Query.Next();
        }
        Bitmaps.remove(Key);
    }
}

} // namespace

QStringList TOracleLoad::IndexQueryLines(TOracleVersion Version, const QString& ExtraFilter) const
{
    const bool Eleven = Version >= svo11i;
    QStringList Lines{QStringLiteral("Select inds.owner, inds.index_name, inds.index_type,"),
        QStringLiteral("inds.table_owner, inds.table_name, inds.table_type, inds.generated,"),
        QStringLiteral("inds.uniqueness, inds.status, inds.compression, inds.prefix_length,"),
        QStringLiteral("COALESCE(inds.tablespace_name, pinds.def_tablespace_name),"),
        QStringLiteral("inds.ityp_owner, inds.ityp_name, COALESCE(inds.parameters, pinds.def_parameters),"),
        QStringLiteral("inds.include_column, cols.table_owner, cols.table_name, cols.column_name,"),
        QStringLiteral("cols.column_position, cols.descend, exps.column_expression,"),
        QStringLiteral("COALESCE(inds.ini_trans, pinds.def_ini_trans),"),
        QStringLiteral("COALESCE(inds.max_trans, pinds.def_max_trans),"),
        QStringLiteral("COALESCE(cast(inds.initial_extent as varchar2(40)), pinds.def_initial_extent),"),
        QStringLiteral("COALESCE(cast(inds.next_extent as varchar2(40)), pinds.def_next_extent),"),
        QStringLiteral("COALESCE(cast(inds.min_extents as varchar2(40)), pinds.def_min_extents),"),
        QStringLiteral("COALESCE(cast(inds.max_extents as varchar2(40)), pinds.def_max_extents),"),
        QStringLiteral("COALESCE(cast(inds.pct_increase as varchar2(40)), pinds.def_pct_increase),"),
        QStringLiteral("COALESCE(inds.pct_free, pinds.def_pct_free), inds.pct_threshold,"),
        QStringLiteral("COALESCE(inds.freelists, pinds.def_freelists),"),
        QStringLiteral("COALESCE(inds.freelist_groups, pinds.def_freelist_groups),"),
        QStringLiteral("inds.logging, COALESCE(inds.buffer_pool, pinds.def_buffer_pool),"),
        QStringLiteral("inds.degree, inds.instances,"),
        Eleven ? QStringLiteral("inds.visibility,") : QStringLiteral("null as visibility,"),
        QStringLiteral("inds.partitioned, pinds.partitioning_type, pinds.partition_count,"),
        QStringLiteral("pinds.subpartitioning_type, pinds.def_subpartition_count,"),
        Eleven ? QStringLiteral("pinds.interval,") : QStringLiteral("null as interval,"),
        QStringLiteral("pinds.locality"), QStringLiteral("From sys.all_indexes inds"),
        QStringLiteral("Inner Join sys.all_ind_columns cols"), QStringLiteral("On inds.index_name = cols.index_name"),
        QStringLiteral("And inds.owner = cols.index_owner"), QStringLiteral("Left Join sys.all_ind_expressions exps"),
        QStringLiteral("On inds.index_name = exps.index_name"), QStringLiteral("And inds.owner = exps.index_owner"),
        QStringLiteral("And cols.column_position = exps.column_position"),
        QStringLiteral("Left Join sys.all_part_indexes pinds"), QStringLiteral("On inds.index_name = pinds.index_name"),
        QStringLiteral("And inds.owner = pinds.owner"), QStringLiteral("Where inds.dropped <> 'YES'")};
    const QString Filter =
        ObjectFilter(QStringLiteral("inds.index_name"), QStringLiteral("inds.owner"), QStringLiteral("index"));
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    if (!ExtraFilter.isEmpty())
        Lines << ExtraFilter;
    Lines << QStringLiteral("Order by inds.table_name, inds.table_owner, inds.owner, inds.index_name, "
                            "cols.column_position");
    return Lines;
}

QStringList TOracleLoad::BitmapJoinQueryLines(const QString& ExtraFilter) const
{
    QStringList Lines{QStringLiteral("Select inds.index_owner, inds.index_name,"),
        QStringLiteral("inds.inner_table_owner, inds.inner_table_name, inds.inner_table_column,"),
        QStringLiteral("inds.outer_table_owner, inds.outer_table_name, inds.outer_table_column"),
        QStringLiteral("From sys.all_join_ind_columns inds")};
    const QString Filter =
        ObjectFilter(QStringLiteral("inds.index_name"), QStringLiteral("inds.index_owner"), QStringLiteral("index"));
    // The extra indexes widen a filtered select; a select without a filter
    // reads them already, and the extra list alone would narrow it to the
    // indexes of keys, which are never bitmap join indexes.
    if (!Filter.isEmpty()) {
        Lines << QStringLiteral("WHERE ") + Filter;
        if (!ExtraFilter.isEmpty())
            Lines << ExtraFilter;
    }
    Lines << QStringLiteral("Order by inds.index_owner, inds.index_name");
    return Lines;
}

bool TOracleLoad::LoadIndexes()
{
    return RunKindStep(QString(), QStringLiteral("Load Indexes"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the indexes into"));
        const TOracleVersion Version = OraConnect()->ServerVersion();
        const QString Extra = GetExtraIndexFilter(QStringLiteral("inds.owner"), QStringLiteral("inds.index_name"));
        DbQuery& Query = Q();
        SetLines(Query, IndexQueryLines(Version, Extra));
        Query.Open();
        TOraStepRows Rows(*this, Query, IndexProgress, IndexTotal, 0);
        // Bitmap indexes waiting for their join columns, by owner.name.
        QHash<QString, TOracleIndex*> Bitmaps;
        while (!Query.Eof()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            // Invisible indexes came with 11g.
            std::unique_ptr<TOracleIndex> Index;
            if (Version >= svo11i)
                Index = std::make_unique<TOracle11Index>();
            else
                Index = std::make_unique<TOracleIndex>();
            ReadIndexRow(Rows, *Index);
            ReadIndexColumns(Rows, Query, *Index);
            if (TOracleIndex* Kept = PlaceIndex(*this, *Target, std::move(Index)); Kept && Kept->IndexType == itBitmap)
                Bitmaps.insert(IndexKey(*Kept), Kept);
        }
        if (!Bitmaps.isEmpty() && !Rows.Stopped())
            ReadBitmapJoinColumns(*this, Rows, Bitmaps);
        Query.Close();
        return Rows.Finish();
    });
}

bool TOracleLoad::LoadIndexTypes()
{
    return RunKindStep(QString(), QStringLiteral("Index Types"),
        [this] { return !CancelProcess(QStringLiteral("Loading Load Index Types"), 100, 100); });
}
