#pragma once

#include <array>

// The child lists that many objects have one each of: every table its own
// indexes, keys and permissions. A loader that could not read such lists
// completely marks the kind for the whole schema, as no single list object
// stands for them all; the model names every list of a kind by ListKindName,
// so a mark always reaches the lists it means.
enum TListKind {
    lkIndexes,
    lkConstraints,
    lkCheckConstraints,
    lkForeignKeys,
    lkPermissions,
    lkProperties,
    lkNumberedProcedures,
};

inline constexpr std::array<TListKind, 7> AllListKinds = {lkIndexes,     lkConstraints, lkCheckConstraints,
                                                         lkForeignKeys, lkPermissions, lkProperties,
                                                         lkNumberedProcedures};

// The name of every list of the kind.
const char* ListKindName(TListKind Kind);
