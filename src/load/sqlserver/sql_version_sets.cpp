/*
 * Answers whether a server version belongs to a named group of versions, each group kept as a
 * 32-bit mask in a constant table that InVersionSet scans.
 */
#include "load/sqlserver/sql_version_sets.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace {

// Sets bit N for each version whose enum value is N, so every value used must stay below 32.
constexpr std::uint32_t Mask(std::initializer_list<TSQLServerVersion> Versions)
{
    std::uint32_t Result = 0;
    for (const TSQLServerVersion Version : Versions)
        Result |= std::uint32_t{1} << static_cast<unsigned>(Version);
    return Result;
}

struct TVersionSetRow {
    TVersionSet Set;
    std::uint32_t Versions;
};

// One row per set: the versions it holds.
constexpr std::array<TVersionSetRow, 6> VersionSets{{
    {TVersionSet::AllButAzure, Mask({sv9, sv10, svAZ12, sv11, sv14, sv16, sv17, sv19})},
    {TVersionSet::AllBut2005, Mask({svAZ, sv10, svAZ12, sv11, sv14, sv16, sv17, sv19})},
    {TVersionSet::OnPremises2008Up, Mask({sv10, sv11, sv14, sv16, sv17, sv19})},
    {TVersionSet::Since2012, Mask({sv11, sv14, sv16, sv17, sv19})},
    {TVersionSet::Since2014, Mask({sv14, sv16, sv17, sv19})},
    {TVersionSet::Azure, Mask({svAZ, svAZ12})},
}};

} // namespace

// Linear search over the table; a set without a row gives false.
bool InVersionSet(TVersionSet Set, TSQLServerVersion Version)
{
    for (const TVersionSetRow& Row : VersionSets) {
        if (Row.Set == Set)
            return (Row.Versions & Mask({Version})) != 0;
    }
    return false;
}
