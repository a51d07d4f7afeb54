#pragma once

#include "sqltext/cvt_type.h"

#include <QString>

#include <utility>

class TBaseList;
class TComplexDependAnalysis;
class TMapList;
class TBaseObject;
class TBasicObject;
class TOptions;
class TSchema;

// The texts of the schema view's Actions menu, apart from the window: the
// dependency list of one object, the refresh script of the views and
// functions that select "*", and the replication scripts of a SQL Server
// publisher.

// The dialect of a schema for the dependency analysis and the star test:
// MySQL for a MySQL schema, Oracle for the Oracle family, else SQL Server.
TCvtType SchemaDialect(const TSchema* Schema);

// Runs the dependency analysis of Schema in its dialect and sorts the list
// it leaves by referencing, then referenced name. Empty when the analysis
// ran clean, else the text that opens the dependency list: the error the
// analysis reported, or the exception that escaped it.
QString RunDependAnalysis(TComplexDependAnalysis& Analysis, TSchema* Schema, const TOptions* Options,
                          const TMapList* MapList);

// The dependency text of Object over the analysis's lists (Depends of
// TDependency, object on object; SchemaDepends, object on its database
// schema). A whole number in FindText lists every dependency whose
// referenced identifier holds those digits; otherwise the objects that
// depend on Object, then those it depends on. Without Depends, no sections.
QString DependsListText(const TBaseList* Depends, const TBaseList* SchemaDepends, const TBaseObject& Object,
                        TCvtType Dialect, const QString& FindText);

// Appends the refresh script of one object to Script: Style 1 a view, 2 a
// function; the text "Cannot generate a script for this object " and the
// object's name for a server family without a script manager.
void GenScriptOfStyle(int Style, TBasicObject* Object, QString& Script, TSchema* Schema, TOptions* Options);

// The refresh scripts of every view, then every function, whose definition
// selects "*", joined by an empty line; empty when there is none.
QString StarViewScript(TSchema* Schema, TOptions* Options);

// The replication scripts of a SQL Server schema: the one that drops the
// subscriptions and articles, and the one that creates the articles and
// subscriptions again. Empty texts for another server family.
std::pair<QString, QString> ReplicationScripts(TSchema* Schema, TOptions* Options);
