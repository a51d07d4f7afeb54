/*
 * Builds LOB storage with an owned partition list and leaves retention, segment creation and
 * tablespace out of comparison. It keys the LOB and VARRAY name indexes by display name and
 * registers all four classes.
 */
#include "model/oracle/ora_lob.h"

#include "model/list_helpers.h"
#include "model/oracle/ora_partition.h"

TOracleLob::TOracleLob() : FPartitions(MakeList<TOraclePartition>("Partitions")) {}

TOracleLob::~TOracleLob() = default;

QString TOracleLob::NoCompareList() const
{
    return TBasicObject::NoCompareList() + QStringLiteral(" Retention, SegmentCreated, Tablespace, ");
}

QString TOracleLob::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOracleLob>(AObject);
}

QString TOracleVArray::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOracleVArray>(AObject);
}

void RegisterOracleLobClasses()
{
    RegisterClass<TOracleLob>();
    RegisterClass<TOracle8Lob>();
    RegisterClass<TOracle11Lob>();
    RegisterClass<TOracleVArray>();
}
