/*
 * Constructs Oracle sequences, synonyms, database links, queues, XML schema collections and
 * schemas, setting UseOraName and, except for queues, the object type. Sequences, synonyms and
 * schema collections also make their permission list hold TOraclePermission. Sequences shorten SQL
 * Server names, and several classes key their name index by display name.
 */
#include "model/oracle/ora_other_objects.h"

#include "model/list_helpers.h"
#include "model/oracle/ora_name_rules.h"
#include "model/oracle/ora_permission.h"

TOracleSequence::TOracleSequence()
{
    SetObjectType(otSequence);
    UseOraName = true;
    SetItemClass<TOraclePermission>(*Permissions(), false);
}

QString TOracleSequence::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                                  TDataMapList* FuncMapList)
{
    const QString result = TBaseSequence::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Unlike an index name, a sequence name from SQL Server is only shortened to 30 characters and
    // is not quoted.
    return PropName == QLatin1String("Name") && IsTSqlObject(ObjClass) ? FixUpIdentifier(result, OracleNameLength)
                                                                       : result;
}

QString TOracleSequence::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOracleSequence>(AObject);
}

TOracleSynonym::TOracleSynonym()
{
    SetObjectType(otSynonym);
    UseOraName = true;
    SetItemClass<TOraclePermission>(*Permissions(), false);
}

TOracleDBLink::TOracleDBLink()
{
    SetObjectType(otDBLink);
    UseOraName = true;
}

TOracleQueue::TOracleQueue()
{
    // The queue sets no object type, unlike the other constructors here.
    UseOraName = true;
}

QString TOracleQueue::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOracleQueue>(AObject);
}

TOraXMLSchemaCollection::TOraXMLSchemaCollection()
{
    SetObjectType(otXMLSchemaCollection);
    UseOraName = true;
    SetItemClass<TOraclePermission>(*Permissions(), false);
}

QString TOraXMLSchemaCollection::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOraXMLSchemaCollection>(AObject);
}

TOraDBSchema::TOraDBSchema()
{
    SetObjectType(otSchema);
    UseOraName = true;
}
