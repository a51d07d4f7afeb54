#pragma once

#include <QString>

class TBaseDefinition;
class TDataMapList;
class TPersistent;

// The kinds of SQL Server code objects whose definitions are converted from
// another dialect.
enum class TSQLCodeKind { View, Routine };

// The conversion of a view, procedure, function or trigger from Oracle or
// MySQL, for the TransStr hook of Target. From Oracle, "Name" and "Owner" lose their double quotes and the
// "Definition" gets the CREATE header that SQL Server texts carry; the
// definition then goes through the dialect mapper of Target, and Oracle
// definitions (and MySQL view definitions) are kept as Target's MappedDef.
// Any other source, or property, keeps Value.
QString ConvertCodeFromDialect(TBaseDefinition& Target, TSQLCodeKind Kind, const QString& Value,
                               const QString& PropName, const TPersistent* Source, TDataMapList* FuncMapList);

// "CREATE VIEW [Owner].[Name]", a line break, "AS", a line break and
// Definition; a closing bracket inside a name is doubled.
QString OracleViewText(const QString& Owner, const QString& Name, const QString& Definition);
