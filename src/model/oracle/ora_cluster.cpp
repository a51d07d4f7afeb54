/*
 * Builds a cluster with its owned cluster-column list, gives clusters their dictionary name and
 * registers both classes, columns first.
 */
#include "model/oracle/ora_cluster.h"

#include "model/list_helpers.h"

#include <QStringList>

TOracleCluster::TOracleCluster() : FClusterColumns(MakeList<TOracleClusterColumn>("Cluster Columns")) {}

TOracleCluster::~TOracleCluster() = default;

QString TOracleCluster::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOracleCluster>(AObject);
}

QString TOracleClusterColumn::Get_SortValue() const
{
    // E.g. C1, HR, EMP, DEPTNO gives "C1 HR EMP DEPTNO"; empty fields leave doubled spaces.
    return QStringList{Column, TableOwner, TableName, TableColumn}.join(QLatin1Char(' '));
}

void RegisterOracleClusterClasses()
{
    RegisterClass<TOracleClusterColumn>();
    RegisterClass<TOracleCluster>();
}
