#pragma once

#include "datacompare/base_data_reader.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

struct DbColumn;
class DbConnection;
class DbField;
class TDCColumn;
class TMySQLPhysicalConnect;

// Reads one side of a table pair from MySQL or MariaDB through the side's
// MySQL connection. The rows stream from the server (the client's
// unbuffered result): a table of any size takes the memory of one row. A
// streamed result tells its row count only at its end, so the progress
// total is the catalog's estimate.
//
// Every text key is ordered by the bytes of its UTF-16 form (lower-cased
// first when key case is ignored), whatever the column's collation, so that
// the server delivers the rows in the order the engine merges them.
class TMySQLDataReader : public TBaseDataReader {
public:
    TMySQLDataReader();
    ~TMySQLDataReader() override;

    // `database`.`table`, back quotes doubled.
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

    TMySQLPhysicalConnect* MySqlConnect() const;

    // The select-list part of one mapped column of this side; empty for a
    // column left out.
    QString ColumnExpression(const TDCColumn& Column) const;
    // The ORDER BY item of one key column of this side.
    QString KeyOrderItem(const TDCColumn& Column) const;

    // How a field of the result becomes a cell: the value kind and format
    // bytes by the server's field type, sign and character set.
    struct TCellPlan {
        quint8 Kind = 0;
        quint8 NumForm[2] = {0, 0};
        bool Single = false;      // FLOAT rather than DOUBLE
        bool Utf8Object = false;  // a text object kept as UTF-8 bytes
        bool Bits = false;        // BIT: the server sends its bytes, not digits
    };
    static TCellPlan PlanOf(const DbColumn& Column);
    // The last date text a date or date-time column read and its day:
    // rows in key order often share their day, which is then not counted
    // again.
    struct TDayMemo {
        char Text[10] = {};
        qint64 Days = 0;
        bool Known = false;
    };
    // How the bytes the server sent for a column (never NULL) become its
    // cell, chosen once a table from the cell plan, the trim option and the
    // other side's dialect, so that no row asks again; false when the value
    // is read through its field instead.
    using TRawFill = bool (*)(TZarvoData& Cell, TDayMemo& Day, QByteArrayView Raw);
    static TRawFill RawFillOf(const TCellPlan& Plan, bool Trim, bool OtherServer);

private:
    bool IgnoreKeyCase() const;
    void FillRecCell(int Index, TZarvoData& Cell, const DbField& Field) override;
    int FillRecCellsRaw(const QByteArrayView* Row, int Index, int Count) override;
    void FillCell(TZarvoData& Cell, const TCellPlan& Plan, const DbField& Field);

    // A column's way from the server's bytes to its cell, and its day memo.
    struct TRawColumn {
        TRawFill Fill = nullptr;
        TDayMemo Day;
    };

    DbConnection* FDB = nullptr;
    std::vector<TCellPlan> FPlans;
    std::vector<TRawColumn> FRawColumns;
    bool FTrim = false;
};
