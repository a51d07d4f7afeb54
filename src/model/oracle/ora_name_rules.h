#pragma once

#include <QString>

class TBasicObject;
class TPersistent;

// The naming rules the Oracle classes share when an object of another
// server becomes an Oracle object in a conversion.

// Oracle identifiers are at most 30 characters long.
constexpr int OracleNameLength = 30;

// Name shortened to Oracle's length through Target (which notes that it
// shortened) and quoted where Oracle needs it.
QString OracleConvertedName(TBasicObject& Target, const QString& Name);

// Whether ObjClass is an object of the same class as Target, or of another
// class (both false for no object).
bool IsSameClass(const TPersistent& Target, const TPersistent* ObjClass);
bool IsOtherClass(const TPersistent& Target, const TPersistent* ObjClass);

// Whether ObjClass is a SQL Server object: its class name holds "TSQL" and
// not "MySQL".
bool IsTSqlObject(const TPersistent* ObjClass);
