#pragma once

#include "datacompare/base_data_reader.h"
#include "datacompare/sql_value_kinds.h"

#include <QString>

#include <vector>

class DbConnection;
class DbField;
class TDCColumn;
class TSQLPhysicalConnect;

// Reads one side of a table pair from SQL Server or Azure SQL through the
// side's SQL Server connection (QODBC over FreeTDS): a probe of one row to
// check the columns, then every row in key order.
//
// Character keys are ordered by code point (a binary collation) whatever
// the database's collation, lower-cased first when key case is ignored, so
// that the server's order is the order in which the engine merges.
class TSQLSvrDataReader : public TBaseDataReader {
public:
    TSQLSvrDataReader();
    ~TSQLSvrDataReader() override;

    // Each part in brackets, closing brackets doubled.
    QString QualifiedName(const QString& Owner, const QString& Name) const override;
    QString BuildSelect(bool TopOne) override;
    void PrepareColumns() override;
    bool EstimateRowCount(TDCTable* TableItem) override;
    bool CheckColumns(TDCTable* TableItem) override;
    bool ValidateConnection() override;
    bool Prepare(TDCTable* TableItem) override;
    bool Open() override;
    void Close() override;
    void EndReader() override;
    bool KnownStrTypes(int Value) const override;

    // The physical connection as SQL Server's; nullptr for another kind.
    TSQLPhysicalConnect* SqlConnect() const;
    DbConnection* DB() const { return FDB; }

    // The select-list part of one mapped column of this side; empty for a
    // column left out. A CAST the reader chooses is kept as the side's
    // conversion expression.
    QString ColumnExpression(TDCColumn& Column) const;
    // The ORDER BY item of one key column of this side.
    QString KeyOrderItem(const TDCColumn& Column) const;

private:
    // The data type of the mapped column behind a field of the result, by
    // the field's name without the reader's alias prefixes.
    QString FieldTypeName(const QString& FieldName) const;
    bool IgnoreKeyCase() const;
    void FillRecCell(int Index, TZarvoData& Cell, const DbField& Field) override;
    void FillCell(TZarvoData& Cell, const TSqlCellPlan& Plan, const DbField& Field);

    DbConnection* FDB = nullptr;
    std::vector<TSqlCellPlan> FPlans;
    // The client's trimming of trailing blanks, set by Open.
    bool FTrimFixed = false;
    bool FTrimVariable = false;
};
