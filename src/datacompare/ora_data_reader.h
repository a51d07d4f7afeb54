#pragma once

#include "datacompare/base_data_reader.h"

#include <QString>
#include <QStringList>

#include <vector>

struct DbColumn;
class DbConnection;
class DbField;
class TDCColumn;
class TOraclePhysicalConnect;

// Reads one side of a table pair from Oracle through the side's Oracle
// connection: a probe of one row to check the columns, then every row in
// key order. Texts, dates and times are kept as UTF-16 text, numbers as
// exact text (selected through TO_CHAR), binary values as bytes. Dates,
// timestamps and intervals are selected as text too, with the sign of the
// year and every fraction digit.
//
// Every name is double-quoted, so a mixed-case or unusual name reads the
// column it names. Text keys are ordered by their binary sort key, so the
// server's order is the merge's whatever the session's linguistic sort.
// A table that cannot be read is reported and skipped; the reader stays
// usable for the next table.
class TOracleDataReader : public TBaseDataReader {
public:
    TOracleDataReader();
    ~TOracleDataReader() override;

    // "owner"."table", double quotes doubled.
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

    TOraclePhysicalConnect* OraConnect() const;

    // The select-list part of one mapped column of this side; empty for a
    // column left out. A TO_CHAR the reader chooses is kept as the side's
    // conversion expression.
    QString ColumnExpression(TDCColumn& Column) const;
    // The ORDER BY items of one key column of this side.
    QString KeyOrderItem(const TDCColumn& Column) const;
    // The name the result gives the column: the alias of a number read as
    // text, else the column's own name.
    QString ResultName(const TDCColumn& Column) const;

    // How a field of the result becomes a cell.
    struct TCellPlan {
        quint8 Kind = 0;
        quint8 NumForm[2] = {0, 0};
        bool Fixed = false;  // a fixed-length text, trimmed when asked to
    };
    // Oci: the column comes from QOCI, whose codes are OCI's external types;
    // otherwise from QODBC, whose codes are ODBC's SQL types.
    static TCellPlan PlanOf(const DbColumn& Column, bool Oci);

private:
    bool IgnoreKeyCase() const;
    // The result names of the timestamps (else of the dates) the select
    // reads as text.
    QStringList DateTimeResultNames(bool Timestamps) const;
    void FillRecCell(int Index, TZarvoData& Cell, const DbField& Field) override;
    void FillCell(TZarvoData& Cell, const TCellPlan& Plan, const DbField& Field);

    DbConnection* FDB = nullptr;
    std::vector<TCellPlan> FPlans;
    bool FTrimFixed = false;
};
