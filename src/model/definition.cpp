/*
 * Returns the unmapped definition text to scripts, and adds the naming flags of TDefinition to the
 * list of properties that comparisons skip.
 */
#include "model/definition.h"

QString TBaseDefinition::GetFilledDefinition() const
{
    return FDefinition;
}

QString TDefinition::NoCompareList() const
{
    return TBaseDefinition::NoCompareList()
        + QStringLiteral(" QualifiedName, IncorrectName, OwnerLine, OwnerPos, BracketName, QuoteName, NameFixed, ");
}
