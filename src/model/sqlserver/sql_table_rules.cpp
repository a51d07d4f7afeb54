/*
 * Holds the SQL Server table rules used when tables are converted, scripted or inspected. On
 * conversion, TransStr strips double quotes from the names of Oracle tables and clears or carries
 * values between table versions. SetTableView then adds what SQL Server needs: a clustered unique
 * index for each Oracle primary key and, for 2008-level schemas, a default partition. The
 * remaining methods answer what scripts ask of a table, such as its first uniqueidentifier column,
 * its primary key name and its period columns. They also report whether any column is sparse,
 * filestream or large enough to need a TEXTIMAGE filegroup.
 */
#include "model/sqlserver/sql_tables.h"

#include "model/base_list.h"
#include "core/class_name_match.h"
#include "core/class_registry.h"
#include "model/constraint.h"
#include "model/constraint_col.h"
#include "model/fulltext_index.h"
#include "model/index.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/table_partition.h"
#include "core/name_quoting.h"

#include <QStringList>

#include <stdexcept>

namespace {

bool FromOracleOnly(const TPersistent* Source)
{
    // A class name with both "oracle" and "mysql" in it is not treated as Oracle, so the
    // Oracle-only rules skip it.
    return ClassNameContains(Source, QLatin1StringView("oracle"))
           && !ClassNameContains(Source, QLatin1StringView("mysql"));
}

bool IsOneOf(const QString& Value, const QStringList& Items)
{
    return Items.contains(Value, Qt::CaseInsensitive);
}

// A column whose values may be too large for the row, so that the table
// needs a TEXTIMAGE filegroup.
bool HoldsLargeValues(const TColumn& Column)
{
    static const QStringList LargeTypes{QStringLiteral("ntext"),          QStringLiteral("text"),
                                        QStringLiteral("nvarchar (max)"), QStringLiteral("varchar (max)"),
                                        QStringLiteral("varbinary (max)"), QStringLiteral("xml")};
    static const QStringList LargeBaseTypes{QStringLiteral("binary"), QStringLiteral("image"),
                                            QStringLiteral("ntext"),  QStringLiteral("text"),
                                            QStringLiteral("xml")};
    static const QStringList MaxBaseTypes{QStringLiteral("varbinary"), QStringLiteral("nvarchar"),
                                          QStringLiteral("varchar")};
    // For example, nvarchar with RawSize -1 counts as large, while nvarchar with a size of 50 does
    // not; xml counts by either its data type or its base type.
    return IsOneOf(Column.DataType, LargeTypes) || IsOneOf(Column.BaseType, LargeBaseTypes)
           || (IsOneOf(Column.BaseType, MaxBaseTypes) && Column.RawSize() == -1);
}

template <class TColumnClass, class Predicate>
bool AnyColumn(const TBaseList& Columns, Predicate Test)
{
    for (int i = 0; i < Columns.Count(); ++i) {
        // Items not of TColumnClass are passed over, and the search stops at the first column the
        // test accepts.
        if (const auto* column = Columns.ItemAs<TColumnClass>(i); column && Test(*column)) {
            return true;
        }
    }
    return false;
}

} // namespace

QString TSQLTable::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                            TDataMapList* FuncMapList)
{
    const QString result = TBaseTable::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Only the Name property is unquoted, after the base translation has run.
    if (PropName == QLatin1String("Name") && FromOracleOnly(ObjClass)) {
        return RemoveDoubleQuotes(result);
    }
    return result;
}

void TSQLTable::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    // The base conversion runs first, so the key indexes are added to a table whose own properties
    // are already set.
    TBaseTable::SetTableView(TableViewObject, OriginalObject);
    const auto* source = dynamic_cast<const TBaseTable*>(OriginalObject);
    if (!source || !FromOracleOnly(source)) {
        return;
    }
    for (int i = 0; i < source->Constraints()->Count(); ++i) {
        if (const auto* key = source->Constraints()->ItemAs<TConstraint>(i); key && key->IsPK()) {
            AddIndexForOracleKey(*key);
        }
    }
}

// SQL Server enforces a primary key through a clustered unique index; the
// index takes this table's own index class.
void TSQLTable::AddIndexForOracleKey(const TConstraint& Key)
{
    std::unique_ptr<TPersistent> made = TBaseList::GetNewObject(*Indexes()->StoreClass());
    auto* index = dynamic_cast<TIndex*>(made.get());
    // When the index list's item class is no TIndex, the new object is dropped and the key gets no
    // index.
    if (!index) {
        return;
    }
    index->SetIndexName(RemoveDoubleQuotes(Key.ConstraintName));
    index->InTableView = this;
    index->IndexType = itPrimary;
    index->Statistic = false;
    index->IsUnique = true;
    index->IsClustered = true;
    for (int i = 0; i < Key.Columns()->Count(); ++i) {
        try {
            // Each key column is copied into a new TConstraintCol, with its name unquoted and its
            // position, active flag and sort direction kept.
            const auto* from = Key.Columns()->ItemAs<TConstraintCol>(i);
            if (!from) {
                continue;
            }
            auto column = std::make_unique<TConstraintCol>();
            column->SetColName(RemoveDoubleQuotes(from->ColName()));
            column->SetColPos(from->ColPos());
            column->SetActive(from->Active());
            column->SortDir = from->SortDir;
            index->Columns()->Add(std::move(column));
        } catch (const std::runtime_error&) {
            // The key keeps the columns that could be read.
        }
    }
    // The list takes ownership of the index, which already points at this table through
    // InTableView.
    Indexes()->Add(std::move(made));
}

QString TSQLTable::FindUniqIdentInCols() const
{
    for (int i = 0; i < Columns()->Count(); ++i) {
        const auto* column = Columns()->ItemAs<TColumn>(i);
        if (column && column->DataType.compare(QLatin1String("uniqueidentifier"), Qt::CaseInsensitive) == 0) {
            // Only the first uniqueidentifier column is returned, with its name bracket-quoted; a
            // table without one gives an empty text.
            return QuoteWith(column->ColName(), QLatin1Char('['));
        }
    }
    return {};
}

QString TSQLTable::FindPKName() const
{
    QString result;
    for (int i = 0; i < Indexes()->Count(); ++i) {
        // The loop does not stop at a match, so with several primary key indexes the last one's
        // name is returned.
        if (const auto* index = Indexes()->ItemAs<TIndex>(i); index && index->IsPK()) {
            result = index->DisplayName();
        }
    }
    return result;
}

bool TSQLTable::HasFullTextIndex() const
{
    return FullTextIndexes()->Count() > 0;
}

bool TSQLTable::HasSparseCols() const
{
    return AnyColumn<TSQL2008Column>(*Columns(), [](const TSQL2008Column& Column) { return Column.IsSparse; });
}

void TSQLTable::CheckObjConversion(TPersistent*, TPersistent*) {}

QString TSQL2000Table::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                TDataMapList* FuncMapList)
{
    const QString result = TSQLTable::TransStr(Value, PropName, ObjClass, FuncMapList);
    // A file group coming from a 2005 or Azure table is cleared, whatever the base translation
    // returned.
    if (PropName == QLatin1String("FileGroup")
        && (dynamic_cast<const TSQL2005Table*>(ObjClass) || dynamic_cast<const TSQLAzureTable*>(ObjClass))) {
        return {};
    }
    return result;
}

bool TSQL2005Table::CanHaveTextImage() const
{
    return AnyColumn<TColumn>(*Columns(), HoldsLargeValues);
}

QString TSQL2008Table::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                TDataMapList* FuncMapList)
{
    const QString result = TSQLTable::TransStr(Value, PropName, ObjClass, FuncMapList);
    if (PropName == QLatin1String("HistoryTableName")) {
        if (const auto* source = dynamic_cast<const TSQL2008Table*>(ObjClass)) {
            // Translating the history table name also copies the source's HistoryTable_ID into
            // this table.
            HistoryTable_ID = source->HistoryTable_ID;
        }
    }
    return result;
}

void TSQL2008Table::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    TSQL2005Table::SetTableView(TableViewObject, OriginalObject);
    const bool partitionedLevel = InheritsFromClassNamed(TableViewObject, u"TSQL2008Schema")
                                  || InheritsFromClassNamed(TableViewObject, u"TSQLAzure12Schema");
    // Only a table of a 2008 or Azure 12 schema with no partitions gets one, numbered 1 and
    // uncompressed; an existing partition list is kept as it is.
    if (partitionedLevel && Partitions()->Count() == 0) {
        auto partition = std::make_unique<TSQLTablePartition>();
        partition->Partition = 1;
        partition->Compression = dcNone;
        Partitions()->Add(std::move(partition));
    }
}

bool TSQL2008Table::HasFileStream() const
{
    return AnyColumn<TSQL2008Column>(*Columns(), [](const TSQL2008Column& Column) { return Column.IsFilestream; });
}

QString TSQL2008Table::GetPeriodCol(bool IsEnd) const
{
    const int position = IsEnd ? PerColEnd : PerColStart;
    // A position of zero or below means no period column; otherwise PerColStart 3, for example,
    // names the column whose ColPos is 3.
    if (position <= 0) {
        return {};
    }
    for (int i = 0; i < Columns()->Count(); ++i) {
        if (const auto* column = Columns()->ItemAs<TColumn>(i); column && column->ColPos() == position) {
            return column->DisplayName();
        }
    }
    return {};
}

bool TSQL2017Table::HasColumns() const
{
    // A table that is neither a graph node nor a graph edge always has columns; a graph table has
    // them only when some TSQL2008Column has GraphType 0.
    if (!IsGraphNode && !IsGraphEdge) {
        return true;
    }
    return AnyColumn<TSQL2008Column>(*Columns(), [](const TSQL2008Column& Column) { return Column.GraphType == 0; });
}
