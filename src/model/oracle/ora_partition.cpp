/*
 * Gives partitions and subpartition-template entries their sort text, their comparison by position
 * and the property names they leave out of comparison, and registers both classes. Both sort texts
 * end in the item's Position.
 */
#include "model/oracle/ora_partition.h"

#include "model/list_helpers.h"

#include <QLatin1Char>

// The partition owns its "Subpartitions" list through FSubPartitions, so the list and its items
// are freed with the partition.
TOraclePartition::TOraclePartition() : FSubPartitions(MakeList<TOraclePartition>("Subpartitions")) {}

// Defined here and not in the header, where TBaseList is only forward-declared, because unique_ptr
// needs the complete type to delete it.
TOraclePartition::~TOraclePartition() = default;

QString TOraclePartition::Get_SortValue() const
{
    const QString position = QString::number(Position);
    if (PartitionItemType == piLob) {
        // For example, Column "DOC", LobName "L1" and Position 3 give "DOC L1 3".
        return Column + QLatin1Char(' ') + LobName + QLatin1Char(' ') + position;
    }
    return Partition + QLatin1Char(' ') + position;
}

QString TOraclePartition::NoCompareList() const
{
    // Keeps the leading space and the trailing ", " so the added names stay separated from the
    // base list and from anything appended after them.
    return TBaseObject::NoCompareList()
        + QStringLiteral(" Position, FlashCache, CellFlashCache, Deduplication, CompressFor, PCTUsed, ");
}

QString TOraclePartition::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOraclePartition>(AObject);
}

int TOraclePartition::SortColumn(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto* first = dynamic_cast<const TOraclePartition*>(Item1);
    const auto* second = dynamic_cast<const TOraclePartition*>(Item2);
    if (!first || !second) {
        return 0;
    }
    // Yields -1, 0 or 1 without subtracting, so large positions cannot overflow; Position 2
    // against 5 gives 0 - 1 = -1.
    return (first->Position > second->Position) - (first->Position < second->Position);
}

QString TOracleSubpartitionTemplate::Get_SortValue() const
{
    // For example, Subpartition "SP1" and Position 2 give "SP1 2".
    return Subpartition + QLatin1Char(' ') + QString::number(Position);
}

void RegisterOraclePartitionClasses()
{
    RegisterClass<TOraclePartition>();
    RegisterClass<TOracleSubpartitionTemplate>();
}
