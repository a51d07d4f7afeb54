/*
 * Gives the name that every list of each kind carries; the schema matches a loader's
 * incomplete-list mark to lists by this name.
 */
#include "model/list_kind.h"

const char* ListKindName(TListKind Kind)
{
    switch (Kind) {
    case lkIndexes:
        return "Indexes";
    case lkConstraints:
        return "Constraints";
    case lkCheckConstraints:
        return "CheckConstraints";
    case lkForeignKeys:
        return "Foreign Keys";
    case lkPermissions:
        return "Permissions";
    case lkProperties:
        return "Properties";
    case lkNumberedProcedures:
        return "Numbered Procedures";
    }
    // Reached only for a value outside the enumeration, which gets an empty name.
    return "";
}
