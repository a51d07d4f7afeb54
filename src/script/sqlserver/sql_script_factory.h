#pragma once

#include "script/dialect_manager.h"
#include "sqltext/model_enums.h"

#include <QString>

#include <memory>

class TBasicObject;
class TMapList;
class TSchema;
class TScriptManager;
class TSQLSvrScript;

// Which SQL Server script class writes an object: by the script kind a
// writer asks for and the version group of the source schema. Kind 8 takes
// the class the object itself names; every other cell is fixed.

// The script kinds are the shared ones (skTable ... skSearchPropertyList).

enum class TSqlVersionGroup { None, V2000, V2005, V2008Up };

TSqlVersionGroup SqlVersionGroup(TSQLServerVersion Version);

// The class name of a kind in a group; empty when the group has none for
// it, and for kind 8, whose class the object names.
QString SqlScriptClassName(int Kind, TSqlVersionGroup Group);

// The start of the error for an object naming an unregistered class:
// "Unknown Class Type SV8: ", "SV9: " or "SV10+: ".
QString UnknownClassPrefix(TSqlVersionGroup Group);

// Registers the SQL Server script classes built so far under their names;
// called once at start-up with the layer's classes.
void RegisterSqlSvrScriptClasses();

// A registered SQL Server script class made over the given schemas, map
// list and manager (which may be absent), as a script makes the child
// scripts of the parts of its object; nullptr when no class of that name
// is registered.
std::unique_ptr<TSQLSvrScript> MakeSqlSvrScript(const QString& ClassName, TSchema* ASchema, TSchema* ATargetSchema,
                                                TBasicObject* AScriptObject, TMapList* AMapList,
                                                TScriptManager* ScriptMgr);
