/*
 * Builds an Oracle index with its owned partition and bitmap lists and serves comparison, name
 * translation, its name-index key and column text. The constructor makes the column list hold
 * TOracleConstraintCol, the class DisplayColumns reads each column as.
 */
#include "model/oracle/ora_index.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "model/oracle/ora_constraint_col.h"
#include "model/oracle/ora_name_rules.h"
#include "model/list_helpers.h"
#include "model/oracle/ora_partition.h"

TOracleIndex::TOracleIndex()
    : FPartitions(MakeList<TOraclePartition>("Partitions")),
      FPartitionCols(MakeList<TBaseColumn>("PartitionCols")),
      FSubpartitionCols(MakeList<TBaseColumn>("SubpartitionCols")),
      FBitmapColumns(MakeList<TOracleConstraintCol>("BitmapColumns"))
{
    LeftBracket.clear();
    RightBracket.clear();
    SetItemClass<TOracleConstraintCol>(*Columns());
}

TOracleIndex::~TOracleIndex() = default;

QString TOracleIndex::NoCompareList() const
{
    // Each added name keeps a leading space and a trailing comma, so that the names of the base
    // list and of any further subclass stay separated.
    return TIndex::NoCompareList()
        + QStringLiteral(" InitialExtent, MinExtent, NextExtent, MaxExtent, MaxTrans, Partitions, Instances, SysName,"
                         " IndexGroup, ");
}

QString TOracleIndex::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                               TDataMapList* FuncMapList)
{
    const QString result = TIndex::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Only an IndexName taken from a SQL Server object is cut to 30 characters and quoted; a MySQL
    // name passes as the base class returns it.
    if (PropName == QLatin1String("IndexName") && IsTSqlObject(ObjClass)) {
        return OracleConvertedName(*this, result);
    }
    return result;
}

QString TOracleIndex::GetDictName(const TPersistent* AObject) const
{
    const auto* index = dynamic_cast<const TOracleIndex*>(AObject);
    if (!index) {
        return {};
    }
    QString owner = index->IndexOwner;
    // Example: index IX_A with no owner on a table owned by APP gives "IX_A.APP"; with neither an
    // owner nor a table it gives "IX_A.".
    if (owner.isEmpty() && index->InTableView) {
        owner = index->InTableView->Owner();
    }
    return index->IndexName() + QLatin1Char('.') + owner;
}

QString TOracleIndex::DisplayColumns(const TBaseList* AList, bool UseBrackets, bool) const
{
    // A null AList means the index's own columns; an item that is not a TOracleConstraintCol is
    // skipped and adds no separator.
    const TBaseList* list = AList ? AList : Columns();
    QString result;
    for (int i = 0; list && i < list->Count(); ++i) {
        const auto* column = list->ItemAs<TOracleConstraintCol>(i);
        if (!column) {
            continue;
        }
        if (!result.isEmpty()) {
            result += QStringLiteral(", ");
        }
        const QString name = column->ColName();
        // An expression is written as it stands and wins over the name. Example: UPPER(NAME), then
        // a descending column ID, with UseBrackets set gives UPPER(NAME), "ID" DESC.
        if (!column->Expression.isEmpty()) {
            result += column->Expression;
        } else if (!UseBrackets || name.contains(QLatin1Char('"'))) {
            result += name;   // a quoted name is written as it is
        } else {
            result += QLatin1Char('"') + name + QLatin1Char('"');
        }
        if (column->SortDir == sdDesc) {
            result += QStringLiteral(" DESC");
        }
    }
    return result;
}
