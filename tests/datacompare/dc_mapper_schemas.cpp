/*
 * Builds small in-memory SQL Server, MySQL and Oracle schemas, plus a recording script manager,
 * for the data compare mapper's tests. NewTestSchema makes the empty schema. AddTestTable picks
 * the table class from the schema's SchemaType and fills it through AddTestColumn. AddTestColumn
 * and AddTestKey pick the column and key classes from the table's own dynamic type through
 * ServerOf, so a table must be created before its columns and keys. GiveTestOptions hands the
 * project an options object whose type depends on the source and target servers.
 * TRecordingScripter answers the mapper's describe requests from the column alone.
 */
#include "datacompare/dc_mapper_schemas.h"

#include "model/base_list.h"
#include "model/constraint_col.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/dc_project.h"
#include "project/options/options.h"

namespace {

// Tells the server from the table's dynamic type. A table that is neither a MySQL nor an Oracle
// table counts as SQL Server.
TTestServer ServerOf(const TBaseTable& Table)
{
    if (dynamic_cast<const TMySQLTable*>(&Table)) {
        return TTestServer::MySQL;
    }
    if (dynamic_cast<const TOracleTable*>(&Table)) {
        return TTestServer::Oracle;
    }
    return TTestServer::SqlServer;
}

void AddKeyColumns(TConstraintObject& Key, const QStringList& Columns)
{
    // Each name becomes one key column, in the given order. An empty list leaves the key with no
    // columns.
    for (const QString& name : Columns) {
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(name);
        Key.Columns()->Add(std::move(column));
    }
}

} // namespace

std::unique_ptr<TBaseSchema> NewTestSchema(TTestServer Server)
{
    switch (Server) {
    case TTestServer::SqlServer:
        return std::make_unique<TSQL2019Schema>();
    case TTestServer::MySQL:
        return std::make_unique<TMySQLSchema>();
    case TTestServer::Oracle:
        return std::make_unique<TOracle12Schema>();
    }
    return nullptr;
}

TBaseTable* AddTestTable(TBaseSchema& Schema, const QString& Owner, const QString& Name,
                         std::initializer_list<TTestColumn> Columns)
{
    std::unique_ptr<TBaseTable> table;
    switch (Schema.SchemaType()) {
    case ltSQLServer:
        table = std::make_unique<TSQL2016Table>();
        break;
    case ltMySQL:
        table = std::make_unique<TMySQLTable>();
        break;
    case ltOracle:
        table = std::make_unique<TOracleTable>();
        break;
    }
    // The table is named, owned and linked to its schema before it moves into the schema's list.
    table->SetName(Name);
    table->SetOwner(Owner);
    table->ParentSchema = &Schema;
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. It
    // stays valid because the schema's list now owns the table.
    TBaseTable* added = table.get();
    Schema.Tables()->Add(std::move(table));
    // Columns are added only once the table is in the schema. AddTestColumn chooses each column's
    // class from this table's type.
    for (const TTestColumn& column : Columns) {
        AddTestColumn(*added, column);
    }
    return added;
}

TColumn* AddTestColumn(TBaseTable& Table, const TTestColumn& Column)
{
    std::unique_ptr<TColumn> column;
    switch (ServerOf(Table)) {
    case TTestServer::SqlServer:
        column = std::make_unique<TSQL2016Column>();
        break;
    case TTestServer::MySQL:
        column = std::make_unique<TMySQLColumn>();
        break;
    case TTestServer::Oracle:
        column = std::make_unique<TOracleColumn>();
        break;
    }
    column->SetColName(Column.Name);
    column->DataType = Column.DataType;
    column->BaseType = Column.BaseType;
    // The back link lets code holding only the column reach its table.
    column->InTable = &Table;
    TColumn* added = column.get();
    Table.Columns()->Add(std::move(column));
    return added;
}

void AddTestColumns(TBaseTable& Table, int Count)
{
    for (int i = 0; i < Count; ++i) {
        // Uses TTestColumn's defaults, so every column is "int" for both DataType and BaseType.
        // For example, Count 3 gives col0, col1 and col2, and a Count of 0 or less adds nothing.
        AddTestColumn(Table, {QStringLiteral("col%1").arg(i)});
    }
}

void AddTestKey(TBaseTable& Table, const QString& Name, bool Primary, const QStringList& Columns)
{
    const TTestServer server = ServerOf(Table);
    // Only a SQL Server primary key becomes a constraint in Constraints(). Every other key becomes
    // an index in Indexes().
    if (server == TTestServer::SqlServer && Primary) {
        auto key = std::make_unique<TSQL2008Constraint>();
        key->ConstraintName = Name;
        key->ConstraintType = ctPrimary;
        AddKeyColumns(*key, Columns);
        Table.Constraints()->Add(std::move(key));
        return;
    }
    std::unique_ptr<TIndex> index;
    switch (server) {
    case TTestServer::SqlServer:
        index = std::make_unique<TSQL2019Index>();
        break;
    case TTestServer::MySQL:
        index = std::make_unique<TMySQLIndex>();
        break;
    case TTestServer::Oracle:
        index = std::make_unique<TOracleIndex>();
        break;
    }
    index->SetIndexName(Name);
    index->IndexType = Primary ? itPrimary : itIndex;
    // Set for every index, primary or not, so a non-primary key here is always a unique index.
    index->IsUnique = true;
    AddKeyColumns(*index, Columns);
    Table.Indexes()->Add(std::move(index));
}

void GiveTestOptions(TDataCompareProject& Project, TTestServer Source, TTestServer Target)
{
    // Indexed by the enum's order (SqlServer 0, MySQL 1, Oracle 2). The table is symmetric, so
    // swapping source and target gives the same type: MySQL with Oracle gives types[1][2],
    // otOraMySQLDataComp, and Oracle with MySQL gives types[2][1], the same value.
    static constexpr TOptionsType types[3][3] = {
        {otSSDataComp, otSSMySQLDataComp, otSSOraDataComp},
        {otSSMySQLDataComp, otMySQLDataComp, otOraMySQLDataComp},
        {otSSOraDataComp, otOraMySQLDataComp, otOraDataComp},
    };
    auto options = std::make_unique<TOptions>();
    options->SetOptionsType(types[static_cast<int>(Source)][static_cast<int>(Target)]);
    // release() hands the raw pointer to the project, which adopts it. The unique_ptr no longer
    // deletes it.
    Project.AdoptOptions(options.release());
}

TRecordingScripter::TRecordingScripter(TSchema* Schema, std::vector<TCall>* Calls)
    : TScriptManager(Schema, nullptr, true), FCalls(Calls)
{
}

QString TRecordingScripter::Describe(TBasicObject* SchemaObject, TDescription Description)
{
    const auto* column = dynamic_cast<const TColumn*>(SchemaObject);
    if (!column) {
        return {};
    }
    if (FCalls) {
        // Every request on a column is recorded before its answer is chosen, including kinds that
        // get an empty answer. WithBrackets is recorded as the scripter holds it at the time of
        // the call.
        FCalls->push_back({column->ColName(), Description, WithBrackets});
    }
    switch (Description) {
    case tdDataType:
        return column->DataType;
    case tdSelectColumn:
        // The blanks around the bracketed name are part of the answer. The mapper is expected to
        // trim them.
        return QStringLiteral(" [%1] ").arg(column->ColName());
    case tdRawSelectColumn:
        return QStringLiteral(" CAST([%1] AS varbinary(max)) ").arg(column->ColName());
    default:
        return {};
    }
}
