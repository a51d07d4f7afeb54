/*
 * Marks TSynonym objects as synonyms and adds ReferenceID to the base no-compare list.
 */
#include "model/synonym.h"

TSynonym::TSynonym()
{
    SetObjectType(otSynonym);
}

QString TSynonym::NoCompareList() const
{
    return TBaseDefinition::NoCompareList() + QStringLiteral(" ReferenceID, ");
}

int TSynonym::Get_ObjectScriptPosition() const
{
    return 70;
}
