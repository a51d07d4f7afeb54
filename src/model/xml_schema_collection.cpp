/*
 * Sets the object type and script position; the script class is empty.
 */
#include "model/xml_schema_collection.h"

TBaseXMLSchemaCollection::TBaseXMLSchemaCollection()
{
    SetObjectType(otXMLSchemaCollection);
}

int TBaseXMLSchemaCollection::Get_ObjectScriptPosition() const
{
    return 11;
}

QString TBaseXMLSchemaCollection::ScriptClass() const
{
    return {};
}
