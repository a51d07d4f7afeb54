/*
 * Adds the column's ColPos and ID to the properties that comparisons skip.
 */
#include "model/base_column.h"

QString TBaseColumn::NoCompareList() const
{
    return TBasicObject::NoCompareList() + QStringLiteral(" ColPos, ID, ");
}
