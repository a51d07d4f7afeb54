// The partition step of the Oracle loader: the partitions and subpartitions
// of LOB columns, indexes and tables, the subpartition templates and the
// partitioning key columns, in five selects read forward once. Each row
// finds the object it names by its key, so the order of the model's lists
// plays no part, and the rows of one object keep the server's order.

#include "load/oracle/ora_load.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_partition_rows.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_column.h"
#include "model/base_list.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_lob.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"

#include <memory>

namespace {

// Reads five catalog selects in turn over the loader's one query and attaches each row to the
// model object it names. LOB partitions go on the LOB of a table column, index partitions on
// indexes, and table partitions and subpartition templates on tables. Key columns go on the
// partition or subpartition column lists of an index or table. One TPartitionWalk and one
// TOraStepRows serve all five selects, so LoadPartitions must reopen the query with the next
// select's lines before it calls each walk. Rows whose object is not in the model are stepped
// over.
enum LobKeyField { lkOwner, lkTable, lkColumn, lkLobPartition = 5 };
enum PartitionKeyField { pkOwner, pkName, pkPartition };
enum TemplateField { stOwner, stTable, stSubpartition, stPosition, stTablespace, stHighBound };
enum KeyColumnField { kcOwner, kcName, kcType, kcColumn, kcPosition, kcLevel };

// One progress label and one total of 500 serve all five walks. NextUnit counts a unit for each
// new object key in the LOB, index and template walks, and in the key column walk for each table
// row or each index.
const QString Progress = QStringLiteral("Loading Partitions");
constexpr int ProgressTotal = 500;

// Alert texts for null key fields, passed to the row reader. They are shared across walks, so a
// null index name is reported with OwnerNameIsNull.
const QString OwnerIsNull = QStringLiteral("Partition owner is null");
const QString OwnerNameIsNull = QStringLiteral("Partition owner name is null");
const QString NameIsNull = QStringLiteral("Partition name is null");

// The walks of the five selects over the shared query, with the one
// progress counter they share. A walk answers false when a row reader
// failed: the reader has left its alert and closed the query.
class TPartitionWalk {
public:
    // The query comes from the loader, not from the rows reader, so both must wrap the same query;
    // otherwise the walk's Eof and Next would move rows the reader never reads.
    TPartitionWalk(TOracleLoad& Load, TOracleSchema& Target, TOraStepRows& Rows)
        : FLoad(Load)
        , FTarget(Target)
        , FQuery(Load.Q())
        , FRows(Rows)
    {
    }

    // The three partition walks answer false only when a Read...Row call fails. Ending early
    // because the reader asked to stop still answers true, so the caller goes on to the next
    // select.
    bool LobPartitions();
    bool IndexPartitions();
    bool TablePartitions();
    // These two walks set fields directly and answer nothing; a stop only ends the walk.
    void Templates();
    void KeyColumns();

private:
    // Before one unit of progress: false when the walk is to end.
    bool NextUnit()
    {
        // A unit is counted with Advance only after Check passes, so a refused Check leaves the
        // counter where it was.
        if (!FRows.Check())
            return false;
        FRows.Advance(false);
        return true;
    }
    TOracleTable* Table(const QString& Owner, const QString& Name) const
    {
        // Tables are found in the schema's dictionary by an owner.name key; owner HR and table EMP
        // give HR.EMP. The dynamic_cast turns an entry that is not an Oracle table into null, and
        // callers skip rows whose lookup is null.
        return dynamic_cast<TOracleTable*>(FTarget.Tables()->GetDict(Owner + u'.' + Name));
    }
    TOracleIndex* Index(const QString& Owner, const QString& Name) const
    {
        // Indexes come from the loader's own index dictionary, not from the target schema, so
        // index partitions and index key columns attach only to indexes the loader already holds.
        return dynamic_cast<TOracleIndex*>(FLoad.Indexes()->GetDict(Owner + u'.' + Name));
    }
    static TOracleLob* LobOf(const TOracleTable& Table, const QString& Column);
    // The owner.name key of the table the current row names.
    QString TableKey(int OwnerPos, int NamePos, const QString& NameAlert) const
    {
        // The alerts are passed here so a null owner or name is reported once per row; the lookups
        // that follow read the same fields again without alerts.
        return FRows.Name(OwnerPos, QString(), OwnerIsNull) + u'.' + FRows.Name(NamePos, QString(), NameAlert);
    }

    TOracleLoad& FLoad;
    TOracleSchema& FTarget;
    DbQuery& FQuery;
    TOraStepRows& FRows;
};

// Searches the table's columns in order by exact name, and the first match decides, even when its
// Lob is null. Null is also returned when no column matches or the table has no columns.
TOracleLob* TPartitionWalk::LobOf(const TOracleTable& Table, const QString& Column)
{
    for (int Index = 0; Index < Table.Columns()->Count(); ++Index) {
        const auto* Item = Table.Columns()->ItemAs<TOracleColumn>(Index);
        if (Item && Item->ColName() == Column)
            return Item->Lob();
    }
    return nullptr;
}

bool TPartitionWalk::LobPartitions()
{
    // Unit holds the key that last counted progress. First makes the very first row count a unit
    // even if its key equals the empty Unit.
    QString Unit;
    bool First = true;
    while (!FQuery.Eof()) {
        const QString Key = TableKey(lkOwner, lkTable, OwnerNameIsNull);
        // A new table key costs one progress unit. When NextUnit refuses, the walk ends and
        // answers true, leaving the remaining rows unread.
        if (First || Key != Unit) {
            if (!NextUnit())
                return true;
            Unit = Key;
            First = false;
        }
        const QString Column = FRows.Name(lkColumn, QString(), QStringLiteral("Partition column name is null"));
        TOracleTable* Owner = Table(FRows.Name(lkOwner), FRows.Name(lkTable));
        TOracleLob* Lob = Owner ? LobOf(*Owner, Column) : nullptr;
        // A row is skipped alone when its table or column is not in the model or the column has no
        // LOB. The subpartition rows that follow it are met by the outer loop and skipped the same
        // way.
        if (!Lob) {
            FQuery.Next();
            continue;
        }
        auto Item = std::make_unique<TOraclePartition>();
        // On a failed read the new item is dropped unattached; the reader has already closed the
        // query.
        if (!ReadLobPartitionRow(*Item, FLoad))
            return false;
        FQuery.Next();
        // The rows of its subpartitions follow the partition's own row.
        while (!FQuery.Eof() && FRows.Name(lkOwner) + u'.' + FRows.Name(lkTable) == Key
            && FRows.Name(lkColumn) == Column && FRows.Text(lkLobPartition) == Item->LobPartition) {
            auto Sub = std::make_unique<TOraclePartition>();
            if (!ReadLobPartitionRow(*Sub, FLoad))
                return false;
            Item->SubPartitions()->Add(std::move(Sub));
            FQuery.Next();
        }
        // The partition is added to the LOB only after all its subpartitions are read, so a failed
        // subpartition read leaves nothing half-attached.
        Lob->Partitions()->Add(std::move(Item));
    }
    return true;
}

bool TPartitionWalk::IndexPartitions()
{
    QString Unit;
    bool First = true;
    while (!FQuery.Eof()) {
        const QString Owner = FRows.Name(pkOwner, QString(), OwnerIsNull);
        const QString Name = FRows.Name(pkName, QString(), OwnerNameIsNull);
        const QString Key = Owner + u'.' + Name;
        if (First || Key != Unit) {
            if (!NextUnit())
                return true;
            Unit = Key;
            First = false;
        }
        // An index key with no index in the loader skips only this row; its subpartition rows are
        // then skipped one by one.
        TOracleIndex* Target = Index(Owner, Name);
        if (!Target) {
            FQuery.Next();
            continue;
        }
        auto Item = std::make_unique<TOraclePartition>();
        if (!ReadIndexPartitionRow(*Item, FLoad))
            return false;
        FQuery.Next();
        // Subpartitions are the rows right after the partition with the same owner, index name and
        // partition name. The first row that differs starts the next partition.
        while (!FQuery.Eof() && FRows.Name(pkOwner) == Owner && FRows.Name(pkName) == Name
            && FRows.Text(pkPartition) == Item->Partition) {
            auto Sub = std::make_unique<TOraclePartition>();
            if (!ReadIndexPartitionRow(*Sub, FLoad))
                return false;
            Item->SubPartitions()->Add(std::move(Sub));
            FQuery.Next();
        }
        Target->Partitions()->Add(std::move(Item));
    }
    return true;
}

bool TPartitionWalk::TablePartitions()
{
    // This walk counts no progress: it is not asked to stop.
    for (; !FQuery.Eof(); FQuery.Next()) {
        // Each row is one table partition, with no subpartition grouping. Rows of tables not in
        // the model are stepped over by the for loop's Next.
        TOracleTable* Owner = Table(FRows.Name(pkOwner, QString(), OwnerIsNull), FRows.Name(pkName, QString(), NameIsNull));
        if (!Owner)
            continue;
        auto Item = std::make_unique<TOraclePartition>();
        // A half-read item is not kept.
        if (!ReadTablePartitionRow(*Item, FLoad))
            return false;
        Owner->Partitions()->Add(std::move(Item));
    }
    return true;
}

void TPartitionWalk::Templates()
{
    QString Unit;
    bool First = true;
    // Each row is one template entry. Progress counts once per owner.table key, and the select's
    // table-then-owner order keeps those rows together.
    for (; !FQuery.Eof(); FQuery.Next()) {
        const QString Key = TableKey(stOwner, stTable, OwnerNameIsNull);
        if (First || Key != Unit) {
            if (!NextUnit())
                return;
            Unit = Key;
            First = false;
        }
        TOracleTable* Owner = Table(FRows.Name(stOwner), FRows.Name(stTable));
        if (!Owner)
            continue;
        auto Item = std::make_unique<TOracleSubpartitionTemplate>();
        Item->SetOwner(FRows.Name(stOwner, QString(), OwnerIsNull));
        Item->SetName(FRows.Name(stTable, QString(), NameIsNull));
        Item->Subpartition = FRows.Text(stSubpartition);
        // Only owner and name carry alerts; position, subpartition, tablespace and bound are read
        // without them, and a null position reads as 0.
        Item->Position = FRows.Int(stPosition, 0);
        Item->Tablespace = FRows.Name(stTablespace);
        Item->HighBound = FRows.Text(stHighBound);
        Owner->SubpartitionTemplates()->Add(std::move(Item));
    }
}

void TPartitionWalk::KeyColumns()
{
    QString Unit;
    while (!FQuery.Eof()) {
        // Only the type INDEX sends a row to an index; any other type is looked up as a table.
        const bool OfIndex =
            FRows.Text(kcType, QString(), QStringLiteral("Partition type is null")) == QLatin1String("INDEX");
        const QString Owner = FRows.Name(kcOwner, QString(), OwnerIsNull);
        const QString Name = FRows.Name(kcName, QString(), NameIsNull);
        // A unit is one row of a table, or the rows of one index.
        const QString UnitKey = OfIndex ? QStringLiteral("INDEX ") + Owner + u'.' + Name : QString();
        // For a table row UnitKey is empty, so every table row counts a unit, while index rows
        // count one unit per index. Three key rows of index HR.IX count one unit; three rows of
        // table HR.T count three.
        if ((UnitKey.isEmpty() || UnitKey != Unit) && !NextUnit())
            return;
        Unit = UnitKey;
        TBaseList* Level1 = nullptr;
        TBaseList* Level2 = nullptr;
        if (OfIndex) {
            if (TOracleIndex* Target = Index(Owner, Name)) {
                Level1 = Target->PartitionCols();
                Level2 = Target->SubpartitionCols();
            }
        } else if (TOracleTable* Target = Table(Owner, Name)) {
            Level1 = Target->PartitionCols();
            Level2 = Target->SubpartitionCols();
        }
        if (Level1) {
            auto Column = std::make_unique<TBaseColumn>();
            Column->SetColName(FRows.Text(kcColumn, QString(), QStringLiteral("Partition column is null")));
            Column->SetColPos(FRows.Int(kcPosition, 0, QStringLiteral("Partition column position is null")));
            // A null level reads as 1 with an alert, which puts the column in the partition list.
            // Any level other than 1 goes to the subpartition list.
            const int Level = FRows.Int(kcLevel, 1, QStringLiteral("Partition column level is null"));
            (Level == 1 ? Level1 : Level2)->Add(std::move(Column));
        }
        // Next runs for every row, matched or not, so no row is read twice and the loop always
        // ends.
        FQuery.Next();
    }
}

} // namespace

QStringList TOracleLoad::SubpartitionTemplateQueryLines() const
{
    // The column order matches TemplateField; an empty filter leaves the select without WHERE.
    QStringList Lines{QStringLiteral("Select p.user_name, p.table_name, p.subpartition_name,"),
        QStringLiteral("p.subpartition_position, p.tablespace_name, p.high_bound"),
        QStringLiteral("From sys.all_subpartition_templates p")};
    const QString Filter = ObjectFilter(QString(), QStringLiteral("p.user_name"), QStringLiteral("partition"));
    if (!Filter.isEmpty())
        Lines << QStringLiteral("WHERE ") + Filter;
    // Sorting by table name and then owner keeps each table's rows together, as the template
    // walk's progress units need.
    Lines << QStringLiteral("Order by p.table_name, p.user_name, p.subpartition_name, p.subpartition_position");
    return Lines;
}

QStringList TOracleLoad::PartitionKeyQueryLines() const
{
    // The same owner filter is added to both halves of the union.
    const QString Filter = ObjectFilter(QString(), QStringLiteral("p.owner"), QStringLiteral("partition"));
    QStringList Lines{
        QStringLiteral("Select p.owner, p.name, p.object_type, p.column_name, p.column_position, 1 as lvl"),
        QStringLiteral("From sys.all_part_key_columns p")};
    if (!Filter.isEmpty())
        Lines << QStringLiteral("WHERE ") + Filter;
    Lines << QStringLiteral("Union All")
          << QStringLiteral("Select p.owner, p.name, p.object_type, p.column_name, p.column_position, 2 as lvl")
          << QStringLiteral("From sys.all_subpart_key_columns p");
    if (!Filter.isEmpty())
        Lines << QStringLiteral("WHERE ") + Filter;
    // The constant lvl of each half tells partition keys, 1, from subpartition keys, 2. The order
    // keeps each index's rows together, which KeyColumns needs to count one unit per index.
    Lines << QStringLiteral("Order by object_type, name, owner, lvl, column_position");
    return Lines;
}

bool TOracleLoad::LoadPartitions()
{
    // The body runs inside RunKindStep with an empty stop name, and the missing-schema error
    // thrown below is left to it.
    return RunKindStep(QString(), QStringLiteral("Load Partitions"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the partitions into"));
        // The server version shapes only the three partition selects; the template and key column
        // selects are the same for every version.
        const TOracleVersion Version = OraConnect()->ServerVersion();
        // The owner filters differ only in the owner column; all use the partition filter kind.
        const auto OwnerFilter = [this](const char* Column) {
            return ObjectFilter(QString(), QString::fromLatin1(Column), QStringLiteral("partition"));
        };
        DbQuery& Query = Q();
        SetLines(Query, LobPartitionQueryLines(Version, OwnerFilter("p.table_owner")));
        Query.Open();
        // Built once after the first open, and its counter runs on through all five selects;
        // Finish is called only after the last one.
        TOraStepRows Rows(*this, Query, Progress, ProgressTotal, 1);
        TPartitionWalk Walk(*this, *Target, Rows);
        // A failed walk returns at once, skipping the remaining selects and Finish.
        if (!Walk.LobPartitions())
            return false;

        // The one query is closed and relined for each select in turn.
        Query.Close();
        SetLines(Query, IndexPartitionQueryLines(Version, OwnerFilter("p.index_owner")));
        Query.Open();
        if (!Walk.IndexPartitions())
            return false;

        Query.Close();
        SetLines(Query, TablePartitionQueryLines(Version, OwnerFilter("p.table_owner")));
        Query.Open();
        if (!Walk.TablePartitions())
            return false;

        Query.Close();
        SetLines(Query, SubpartitionTemplateQueryLines());
        Query.Open();
        Walk.Templates();

        Query.Close();
        SetLines(Query, PartitionKeyQueryLines());
        Query.Open();
        Walk.KeyColumns();
        Query.Close();
        return Rows.Finish();
    });
}
