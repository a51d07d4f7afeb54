#pragma once

#include "datacompare/zarvo_data.h"
#include "sqltext/model_enums.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <span>
#include <vector>

class DbField;

class DbQuery;
class TAlertList;
class TBaseConnection;
class TBasePhysicalConnect;
class TDCTable;
class TDC_Result;
class TOptions;

// The dialect of the other side of a data comparison.
enum TCvtTo { cvtNone = 0, cvtSQLSvr = 1, cvtMySQL = 2, cvtOracle = 3 };

// Delivers the rows of one side of one table pair to the data compare
// engine, ordered by the compare key, each row as one value cell per field
// of the select list. The engine calls, per table: Prepare; while not Eof:
// FillRecData and Next as the merge decides; at the table's end ClearData
// and Close. Once per run: ValidateConnection before the first table and
// EndReader after the last. Every failure becomes an alert of the run,
// never an exception to the engine.
//
// A reader's connection and query belong to the thread that opened them:
// ValidateConnection runs on the thread that reads, and the reader is used
// on that thread only until EndReader.
class TBaseDataReader {
public:
    TBaseDataReader();
    virtual ~TBaseDataReader();
    TBaseDataReader(const TBaseDataReader&) = delete;
    TBaseDataReader& operator=(const TBaseDataReader&) = delete;

    // The side's table name as the server reads it; the base has none.
    virtual QString QualifiedName(const QString& Owner, const QString& Name) const;
    // The select statement of the current table: one row only (the probe)
    // or all of them in key order.
    virtual QString BuildSelect(bool TopOne);
    // Builds the cells for the open query; the base only clears them.
    virtual void PrepareColumns();
    virtual bool EstimateRowCount(TDCTable* TableItem);
    // Checks the mapped columns against the open probe.
    virtual bool CheckColumns(TDCTable* TableItem);
    virtual bool ValidateConnection();
    // Opens the table's rows; false, with an alert and ErrorState esFatal,
    // when the table cannot be read.
    virtual bool Prepare(TDCTable* TableItem);
    virtual bool Open();
    virtual void Close();
    virtual void Next();
    // Fills the cells from the current row; the row block's length (each
    // cell's head and payload), 0 with ErrorState esFatal on a failure. A
    // NULL field is stored as NULL, any other through FillRecCell; a query
    // whose column count changed or a value that cannot be read ends the
    // table.
    virtual qint64 FillRecData();
    virtual void ClearData();
    virtual void EndReader();
    // Whether cells of the kind are compared as text.
    virtual bool KnownStrTypes(int Value) const;

    // At the end of the rows: also when no query is open.
    virtual bool Eof() const;
    // Whether the rows come from a server (the reader has a connection):
    // reading them ahead on a thread of its own hides the server's waits.
    // Rows made in memory are read quicker on the merging thread, since
    // handing a row to another thread costs more than making it.
    virtual bool ReadsFromServer() const { return FPhysConnect != nullptr; }
    // Whether that server runs on this machine (its name is empty, this
    // machine's, or a loopback address): its threads then share the
    // processors with the comparison, and they, not the reading, set the
    // pace.
    virtual bool ServerOnThisMachine() const;
    // Adds an alert of Msg and State, keeps Msg as the last error; 0.
    qint64 ErrorResponse(const QString& Msg, TErrorState State, qint64 CurRec);
    // The data compare options of the project; false without them.
    bool MatchNullToString() const;
    bool RightTrimColumns() const;

    // Reading the rows failed after they opened: the reader stands at its
    // end, and what it delivered is not the whole table.
    bool ReadFailed() const { return FReadFailed; }

    bool IsTgt() const { return FIsTgt; }
    void SetIsTgt(bool Value) { FIsTgt = Value; }
    const QString& CurQuery() const { return FCurQuery; }
    TOptions* LoadOptions() const { return FLoadOptions; }
    void SetLoadOptions(TOptions* Value) { FLoadOptions = Value; }
    std::vector<TZarvoData>& RecData() { return FRecData; }
    const std::vector<TZarvoData>& RecData() const { return FRecData; }
    TBasePhysicalConnect* PhysConnect() const { return FPhysConnect; }
    virtual void SetPhysConnect(TBasePhysicalConnect* Value) { FPhysConnect = Value; }
    TBaseConnection* Connection() const { return FConnection; }
    void SetConnection(TBaseConnection* Value) { FConnection = Value; }
    const QString& LastErrorMgr() const { return FLastErrorMgr; }
    TCvtTo ConvertTo() const { return FConvertTo; }
    void SetConvertTo(TCvtTo Value) { FConvertTo = Value; }
    TAlertList* DataAlerts() const { return FDataAlerts; }
    void SetDataAlerts(TAlertList* Value) { FDataAlerts = Value; }
    TDCTable* TableItem() const { return FTableItem; }
    // The table BuildSelect describes; Prepare sets it.
    void SetTableItem(TDCTable* Value) { FTableItem = Value; }
    qint64 CurTotalRows() const { return FCurTotalRows; }
    bool TotalRowsAvail() const { return FTotalRowsAvail; }
    bool HasMySQL() const { return FHasMySQL; }
    void SetHasMySQL(bool Value) { FHasMySQL = Value; }
    TErrorState ErrorState() const { return FErrorState; }
    void SetErrorState(TErrorState Value) { FErrorState = Value; }
    quint8 AsSrcLoadType() const { return FAsSrcLoadType; }
    quint8 AsTgtLoadType() const { return FAsTgtLoadType; }
    DbQuery* Query() const { return FQ; }

    qint64 CurrentTableRow = 0;
    TDC_Result* CurrentResult = nullptr;

protected:
    // Fills one cell from a field that is not NULL; a value it cannot read
    // raises. The base reads nothing.
    virtual void FillRecCell(int Index, TZarvoData& Cell, const DbField& Field);
    // Fills the cells from Index on from the bytes the server sent for the
    // row (a null view for NULL), where the driver hands a row's bytes out
    // at once (a streamed MariaDB result): one call a row. Stops at the
    // first cell it leaves to FillRecCell and returns its index (Count when
    // it filled them all). The base takes only the NULLs.
    virtual int FillRecCellsRaw(const QByteArrayView* Row, int Index, int Count);
    // The side's own table name, for the alerts.
    QString SideTableName() const;
    QString SideOwner() const;
    // "Source query failed for " and the side's table; Detail follows
    // after a blank when given.
    void QueryFailed(const QString& Detail);
    // Adds Text to the current result's conversion messages.
    void AddConvertError(const QString& Text);

    TBasePhysicalConnect* FPhysConnect = nullptr;
    TAlertList* FDataAlerts = nullptr;
    bool FIsTgt = false;
    TOptions* FLoadOptions = nullptr;
    TDCTable* FTableItem = nullptr;
    bool FPrepared = false;
    std::vector<TZarvoData> FRecData;
    TBaseConnection* FConnection = nullptr;
    QString FLastErrorMgr;
    bool FTotalRowsAvail = false;
    qint64 FCurTotalRows = 0;
    bool FHasMySQL = false;
    TErrorState FErrorState = esNone;
    TCvtTo FConvertTo = cvtNone;
    DbQuery* FQ = nullptr;
    quint8 FAsSrcLoadType = 0;
    quint8 FAsTgtLoadType = 0;
    QChar FLeftBracket;
    QChar FRightBracket;
    QString FCurQuery;
    bool FReadFailed = false;

private:
    // The current row's bytes, reused from row to row.
    std::vector<QByteArrayView> FRawRow;
};
