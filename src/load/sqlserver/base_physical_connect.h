#pragma once

#include "core/run_control.h"
#include "core/string_list.h"
#include "model/data_rows.h"
#include "sqltext/model_enums.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

struct DbColumn;
class DbCommand;
class DbQuery;
class EDbError;
class ESqlqrxError;
class QThread;
class TBaseConnection;
class TScriptExec2;

// The kinds of values a result column holds, as the row and header events
// describe them. Only their names leave the program (BaseTypeToString); the
// numbers are nobody's file format.
enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate, ftTime,
    ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle,
    ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet,
    ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar,
    ftWideMemo, ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte, ftExtended, ftConnection, ftParams,
    ftStream, ftTimeStampOffset, ftObject, ftSingle
};

// The field type of a column as the access layer describes it.
TFieldType FieldTypeOf(const DbColumn& Column);

// The statement text with the literal after PASSWORD =, SECRET = and
// IDENTIFIED BY replaced by '*****', so that an error row or a log that
// quotes a failed statement never shows a secret.
QString MaskSecretLiterals(const QString& Statement);

// What one script run did: the statements it sent, how many of them failed
// (a failure of the run itself counts as one), whether it ended before the
// script's end (a stop request, the receiver's answer, or a failure the
// server type does not go on after) and the text of the first failure.
struct TScriptRunResult {
    int Statements = 0;
    int Failed = 0;
    bool Stopped = false;
    QString FirstFailure;

    // Every statement ran, and none failed.
    bool Succeeded() const { return Failed == 0 && !Stopped; }
};

// The connection to one database server that every server type derives its
// own from: the bound project connection, the error text, the object and
// column filters as SQL fragments, the stop flags, and the row events through
// which selects and commands report. One worker thread uses it; only the stop
// flag is set from another. It is a QObject only to be the sender that the
// data events name; having no signals, slots or properties, it needs no
// meta-object of its own.
class TBasePhysicalConnect : public QObject {
public:
    explicit TBasePhysicalConnect(QObject* Parent = nullptr);
    ~TBasePhysicalConnect() override;

    TBaseConnection* ConnectInfo() const { return FConnectInfo; }
    const QString& ErrorMsg() const { return FErrorMsg; }
    void SetErrorMsg(const QString& Value) { FErrorMsg = Value; }
    bool DataLoadFailed() const { return FDataLoadFailed; }
    // Set from any thread to stop the running select, command or script.
    void SetStopDataLoad(bool Value) { FStopDataLoad.store(Value); }
    // The stop flag, or the worker thread (InThread) asked to stop.
    bool GetStopDataLoad() const;
    bool StopDataLoad() const { return GetStopDataLoad(); }
    bool DataLoadActive() const { return FDataLoadActive; }
    bool StopLoad() const { return FStopLoad; }
    bool IsSupported() { return GetIsSupported(); }
    QString SchemaList() { return GetSchemaList(); }
    QThread* InThread() const { return FInThread; }
    void SetInThread(QThread* Value) { FInThread = Value; }
    const QString& ActualVersion() const { return FActualVersion; }

    const QString& ObjFilter() const { return FObjFilter; }
    void SetObjFilter(const QString& Value);
    const QString& ColFilter() const { return FColFilter; }
    void SetColFilter(const QString& Value);
    const TStringList& ObjFilterList() const { return *FObjFilterList; }
    const TStringList& ColFilterList() const { return *FColFilterList; }

    const QString& ExecDelim() const { return FExecDelim; }
    void SetExecDelim(const QString& Value) { FExecDelim = Value; }
    int MaxPacketSize() const { return FMaxPacketSize; }
    void SetMaxPacketSize(int Value) { FMaxPacketSize = Value; }
    int MaxBlobSize() const { return FMaxBlobSize; }
    void SetMaxBlobSize(int Value) { FMaxBlobSize = Value; }
    bool ReturnBlobsValues() const { return FReturnBlobsValues; }
    void SetReturnBlobsValues(bool Value) { FReturnBlobsValues = Value; }

    TDataLoadEvent OnDataLoad;
    TDataHeaderEvent OnDataHeader;
    TDataLoadCompleteEvent OnDataComplete;

    virtual bool GetIsSupported() { return false; }
    virtual QString GetDriverText() { return QStringLiteral("base connect"); }
    // A select and a command on the server's client connection; the base
    // has none.
    virtual std::unique_ptr<DbQuery> CreateQuery();
    virtual std::unique_ptr<DbCommand> CreateSQL();
    // The batch handler of a script run: a select batch is opened with its
    // rows, any other runs as a command; RowsProcessed is the batch's line in
    // the script. Continue becomes false on a stop or when the receiver
    // asked to stop.
    virtual void HandleRunScript(QObject* Sender, const QString& Script, bool Select, bool& Continue,
        int RowsProcessed, QString& ErrMsg);
    // Reports a message of a script run (PRINT and the like) as a message
    // row, unless it stands inside an IF block and so runs on the server.
    virtual void HandlePrint(QObject* Sender, const QString& Statement, bool InIfBlock, bool& Continue,
        int RowsProcessed);
    // Reports a failed batch or select as an error row; Continue becomes
    // false when the receiver asked to stop or pause, or answered
    // dsSuspendTable.
    virtual void HandleScriptError(QObject* Sender, const QString& ErrorMsg, const QString& Statement,
        bool& Continue, int RowsProcessed);
    virtual QString GetSchemaList() { return QString(); }

    // Binds the project connection (not owned) and takes its schema list.
    virtual void SetConnection(TBaseConnection* Connect);
    virtual bool OpenConnection(TBaseConnection* Connect);
    virtual bool CloseConnection() { return false; }
    // The client connection's error: its text becomes ErrorMsg.
    virtual void ErrConnect(const EDbError& E, bool& Fail);
    virtual bool CheckUserPermissions() { return true; }

    // Runs a script text or file batch by batch, split by the dialect of the
    // bound connection; every batch, message and failure reaches OnDataLoad
    // as a row, and the receiver's answers decide whether the run goes on.
    // OnDataComplete ends every run. The result counts the failed
    // statements; a missing file or a failure of the run itself is one,
    // with ErrorMsg and an error row; a run stopped on request is stopped
    // and leaves "Cancelled by user".
    [[nodiscard]] TScriptRunResult ProcessScriptBlock(const QString& Script);
    [[nodiscard]] TScriptRunResult ProcessScriptFile(const QString& Filename);
    // The splitter of the running script; nullptr outside a run.
    TScriptExec2* ScriptExec() const { return FScriptExec.get(); }

    // The kind of value a result column holds, for the header and the row
    // texts; servers whose driver describes its columns more closely
    // override it.
    virtual TFieldType FieldKind(const DbColumn& Column) const;
    // The header event for the columns of RS (nullptr: no columns).
    virtual void SetHeader(const DbQuery* RS);
    // The row event for the current row of RS, the row's status Status.
    virtual void SetRow(const DbQuery* RS, int Status);
    // A message row of two cells, Msg and Icon (0 message, 1 error); Status
    // is the row's status and comes back as the receiver answered.
    virtual void SetExecRow(const QString& Msg, int Icon, int RowsProcessed, TDataStatus& Status);
    // Runs a select and reports its header and rows; false on a failure, a
    // stop or a failed value.
    virtual bool OpenQuery(const QString& Query);
    // Runs a command and reports it as a message row; a failure becomes an
    // error row, and the answer is false only when the receiver answers it
    // with a stop, a pause or dsSuspendTable.
    virtual bool ExecuteQuery(const QString& Query, int ScriptRowPos);

    virtual QString IsNullCmd() const { return QStringLiteral("ISNULL"); }
    virtual QString IsNullTxt() const { return QStringLiteral("''"); }
    // The body of a string literal of the server's dialect holding Text
    // (without the enclosing quotes): quotes doubled.
    virtual QString EscapeLiteral(QStringView Text) const;

    // Whether the object filter asks to skip the object kind LoadName.
    virtual bool IsStopLoad(const QString& LoadName) const;
    virtual void Set_MaxPacket() { FMaxPacketSize = -1; }
    virtual QString ServerVerAsTxt(int SvrVer) const;

    // The WHERE fragment leaving out the names of the object filter in the
    // column ColName for the list AListName, and keeping only the schemas to
    // include in the column SchemaIncName.
    QString GetObjFilterQuery(const QString& ColName, const QString& SchemaIncName, const QString& AListName) const;
    QString GetColFilterQuery(const QString& ColName) const;
    QString GetColFilterQuery(const QString& ColName, const QString& SchemaIncName) const;

    static QString BaseTypeToString(int ID);
    // "0x" and the hexadecimal digits of a binary value; a value that is
    // not binary sets ErrorMsg and DataLoadFailed and gives an empty text.
    QString VariantToHex(const QVariant& Value);
    // Two upper-case digits for each of the first Size bytes of Data.
    static QByteArray BytesToHex(QByteArrayView Data, qsizetype Size);

public:
    // This connection's own checkpoints, kept without a lock on its
    // worker's thread; it starts as a copy of its worker's list.
    TTraceLog THLog;

protected:
    // The IN list of the schemas to include, each a literal of the dialect;
    // empty when there is no schema filter.
    QString SchemaIncludeList() const;
    // The schema clause of the filter fragments, empty without a filter.
    QString SchemaIncludeClause(const QString& SchemaIncName) const;
    // The text of one value of the current row in the base form.
    QString FieldText(const DbQuery& RS, int Index) const;
    void CancelledByUser() { FErrorMsg = QStringLiteral("Cancelled by user"); }
    // Delivers the rows of an open select; false on a stop or failed value.
    bool DeliverRows(DbQuery& Query);
    // The server's message of a failed command, as its error row quotes it.
    virtual QString CommandErrorText(const ESqlqrxError& E) const;

    TBaseConnection* FConnectInfo = nullptr;
    QString FErrorMsg;
    bool FDataLoadFailed = false;
    std::atomic<bool> FStopDataLoad{false};
    bool FDataLoadActive = false;
    bool FStopLoad = false;
    QString FSelects;
    QThread* FInThread = nullptr;
    QString FColFilter;
    QString FObjFilter;
    QStringList FSchemaToInclude;   // the names, unquoted
    QString FExecDelim = QStringLiteral("go");
    int FMaxPacketSize = -1;
    QString FActualVersion;
    int FMaxBlobSize = 102400;
    bool FReturnBlobsValues = true;
    // The splitter and the command and select objects of a script run;
    // outside one, OpenQuery and ExecuteQuery make their own for the
    // statement.
    std::unique_ptr<TScriptExec2> FScriptExec;
    std::unique_ptr<DbCommand> QExec;
    std::unique_ptr<DbQuery> QOpenQry;
    std::unique_ptr<TStringList> FObjFilterList;
    std::unique_ptr<TStringList> FColFilterList;
    // What the running script has done so far.
    TScriptRunResult FRunResult;
    // The receiver answered a failed select of the script with an end.
    bool FSelectErrorEndsScript = false;

private:
    // A script run once the splitter is made; Load puts the text into it.
    TScriptRunResult RunScript(const std::function<void(TScriptExec2&)>& Load);
    // The current row's cells from the bytes the server sent, where the
    // driver keeps them; false (Texts untouched) where it does not.
    bool RawRowTexts(const DbQuery& RS, TColTexts& Texts);

    // The server's bytes of the row being made, reused from row to row.
    std::vector<QByteArrayView> FRawRow;
    void ReportRunFailure(const QString& Message);
};
