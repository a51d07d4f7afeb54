/*
 * Marks triggers with their object type and Quoted on, adds ParentID to the no-compare list and
 * names the trigger script class.
 */
#include "model/trigger.h"

TTrigger::TTrigger()
{
    SetObjectType(otTrigger);
    Quoted = true;
}

QString TTrigger::NoCompareList() const
{
    return TBaseDefinition::NoCompareList() + QStringLiteral(" ParentID, ");
}

int TTrigger::Get_ObjectScriptPosition() const
{
    return 55;
}

QString TTrigger::ScriptClass() const
{
    return QStringLiteral("TSQLSvrTriggerScript");
}
