/*
 * Sets the object kind and the Quoted flag for procedures and functions, and gives each a fixed
 * script position.
 */
#include "model/routines.h"

TStoredProcedure::TStoredProcedure()
{
    SetObjectType(otSP);
    Quoted = true;
}

int TStoredProcedure::Get_ObjectScriptPosition() const
{
    return 40;
}

TUserFunction::TUserFunction()
{
    SetObjectType(otFunction);
    Quoted = true;
}

int TUserFunction::Get_ObjectScriptPosition() const
{
    return 10;
}
