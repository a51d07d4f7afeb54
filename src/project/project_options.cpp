/*
 * Maps the load types of a project's connections to its option set type through constant tables
 * indexed by server. ServerIndex rejects any load type other than SQL Server, Oracle or MySQL
 * before a table is read.
 */
#include "project/project_options.h"

#include "project/project.h"

#include <algorithm>

namespace {

int ServerIndex(TLoadType Type)
{
    if (Type != ltSQLServer && Type != ltOracle && Type != ltMySQL) {
        throw EProjectError("The Source Connection Load Type is not a value that can be used to define options");
    }
    // The tables are indexed by this value, so the three load types must be 0, 1 and 2 in table
    // order.
    return static_cast<int>(Type);
}

} // namespace

TOptionsType ViewOptionsType(TLoadType Source)
{
    static constexpr TOptionsType types[] = {otSSView, otOraView, otMySQLView};
    return types[ServerIndex(Source)];
}

TOptionsType CompareOptionsType(TLoadType Source, TLoadType Target)
{
    // Rows are the source: Oracle to SQL Server gives otOraSSComp.
    static constexpr TOptionsType types[3][3] = {
        {otSSComp, otSSOraComp, otSSMySQLComp},
        {otOraSSComp, otOraComp, otOraMySQLComp},
        {otMySQLSSComp, otMySQLOraComp, otMySQLComp},
    };
    return types[ServerIndex(Source)][ServerIndex(Target)];
}

TOptionsType DataCompareOptionsType(TLoadType Source, TLoadType Target)
{
    // Mirrored across the diagonal, so either direction gives the same pair type.
    static constexpr TOptionsType types[3][3] = {
        {otSSDataComp, otSSOraDataComp, otSSMySQLDataComp},
        {otSSOraDataComp, otOraDataComp, otOraMySQLDataComp},
        {otSSMySQLDataComp, otOraMySQLDataComp, otMySQLDataComp},
    };
    return types[ServerIndex(Source)][ServerIndex(Target)];
}
