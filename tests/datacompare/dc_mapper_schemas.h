#pragma once

#include "script/script_manager.h"
#include "script/script_steps.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

class TBaseSchema;
class TBaseTable;
class TColumn;
class TDataCompareProject;

// In-memory schemas of the three servers for the mapper's tests.
enum class TTestServer { SqlServer, MySQL, Oracle };

struct TTestColumn {
    QString Name;
    QString DataType = QStringLiteral("int");
    QString BaseType = QStringLiteral("int");
};

std::unique_ptr<TBaseSchema> NewTestSchema(TTestServer Server);
TBaseTable* AddTestTable(TBaseSchema& Schema, const QString& Owner, const QString& Name,
                         std::initializer_list<TTestColumn> Columns);
TColumn* AddTestColumn(TBaseTable& Table, const TTestColumn& Column);
// A primary key (a constraint on SQL Server, an index elsewhere) or a
// unique index over Columns.
void AddTestKey(TBaseTable& Table, const QString& Name, bool Primary, const QStringList& Columns);
// A table's columns as "name" entries, for pairs of many columns.
void AddTestColumns(TBaseTable& Table, int Count);

// Options of the data comparison of Source with Target.
void GiveTestOptions(TDataCompareProject& Project, TTestServer Source, TTestServer Target);

// Stands in for a server's script manager: answers the describe kinds the
// mapper asks for with texts built from the column and records each call.
class TRecordingScripter : public TScriptManager {
public:
    struct TCall {
        QString Column;
        TDescription Kind;
        bool WithBrackets;
    };

    explicit TRecordingScripter(TSchema* Schema, std::vector<TCall>* Calls);

    using TScriptManager::Describe;
    // tdDataType: the column's DataType; tdSelectColumn: "[name]";
    // tdRawSelectColumn: "CAST([name] AS varbinary(max))", with blanks
    // around that the mapper trims.
    QString Describe(TBasicObject* SchemaObject, TDescription Description) override;

private:
    std::vector<TCall>* FCalls;
};
