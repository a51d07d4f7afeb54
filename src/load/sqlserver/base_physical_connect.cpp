/*
 * Runs SQL scripts and single statements for a server connection and reports everything as
 * callbacks: selects give a header (OnDataHeader) and rows (OnDataLoad), commands, prints and
 * errors give one message row each through SetExecRow, and a run ends with dsDone
 * (OnDataComplete). RunScript creates the script splitter, the command (QExec) and the select
 * (QOpenQry) through CreateSQL and CreateQuery, and the splitter calls back HandleRunScript,
 * HandlePrint and HandleScriptError for each piece. FRunResult, FDataLoadFailed,
 * FSelectErrorEndsScript and the stop flag are shared by these steps and reset at the start of
 * each run. Filter texts are also turned here into NOT LIKE and IN clauses for the loaders' own
 * queries.
 */
#include "load/sqlserver/base_physical_connect.h"

#include "core/format_invariant.h"
#include "core/hex_routines.h"
#include "core/sql_literals.h"
#include "load/db/db_query.h"
#include "load/db/tick_clock.h"
#include "load/stop_load_names.h"
#include "project/connection.h"
#include "sqltext/script_exec.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <array>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The longest text of a value that is not a number, date or binary value
// that a row carries.
constexpr qsizetype MaxFieldText = 102400;
// The text a row carries for NULL.
constexpr QLatin1StringView NullText("(null)");
// The error rows of failed commands quote this much of the statement.
constexpr qsizetype QuotedStatementLength = 500;
// While this many rows have not been delivered, a select that has run longer
// than RowStatusSwitchMs marks its rows as arriving slowly (status 1 for 2).
constexpr int RowStatusRows = 100;
constexpr qint64 RowStatusSwitchMs = 2000;
constexpr int RowStatusFast = 2;
constexpr int RowStatusSlow = 1;

// Indexed by the TFieldType value, so the order must follow the enum; the assertion checks only
// that the count matches.
constexpr std::array FieldTypeNames{
    "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency", "BCD", "Date", "Time",
    "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic", "FmtMemo", "ParadoxOle", "DBaseOle",
    "TypedBinary", "Cursor", "FixedChar", "WideString", "Largeint", "ADT", "Array", "Reference", "DataSet",
    "OraBlob", "OraClob", "Variant", "Interface", "IDispatch", "Guid", "TimeStamp", "FMTBcd", "FixedWideChar",
    "WideMemo", "OraTimeStamp", "OraInterval", "LongWord", "Shortint", "Byte", "Extended", "Connection", "Params",
    "Stream", "TimeStampOffset", "Object", "Single"};
static_assert(FieldTypeNames.size() == ftSingle + 1, "one name per field type");

// Floating and decimal kinds: FieldText falls back to the raw variant text when formatting one of
// these fails.
bool IsNumberType(TFieldType Type)
{
    switch (Type) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle:
        return true;
    default:
        return false;
    }
}

// Date, time and binary kinds: FieldText returns their text whole, never cut to MaxFieldText.
bool IsUncutType(TFieldType Type)
{
    switch (Type) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftTimeStampOffset:
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
        return true;
    default:
        return false;
    }
}

// dsSuspendTable is not a stop here, so a print row answered with it lets the script go on.
bool AsksToStop(TDataStatus Status)
{
    return Status == dsPleaseStop || Status == dsPause;
}

// The answer to the error row of a failed statement: a stop, a pause, or
// dsSuspendTable (the receiver's error limit) ends the script there.
bool ErrorAnswerEndsScript(TDataStatus Status)
{
    return AsksToStop(Status) || Status == dsSuspendTable;
}

// A packet-size setting above this bounds the text of a joined DML batch to
// nine tenths of the packet.
constexpr int SmallestBoundingPacket = 1024;

// The messages of a run that report rows of a batch of DML statements.
const QString BatchRowsMessage = QStringLiteral("rows of a batch DML statement");

// Closes the select of a statement and clears the active flag however the
// statement ends.
class ActiveScope {
public:
    // Sets the flag on entry; the destructor undoes it on every exit, exceptions included.
    ActiveScope(bool& Active, DbQuery* Query)
        : FActive(Active)
        , FQuery(Query)
    {
        FActive = true;
    }
    // With a null query only the flag is managed (the command path of ExecuteQuery).
    ~ActiveScope()
    {
        if (FQuery)
            FQuery->Close();
        FActive = false;
    }
    ActiveScope(const ActiveScope&) = delete;
    ActiveScope& operator=(const ActiveScope&) = delete;

private:
    bool& FActive;
    DbQuery* FQuery;
};

} // namespace

// Maps the driver's column type to a field kind; unknown types give ftUnknown. Lengths decide
// between the short and long kinds: a text column of length 4000 is ftWideString, of 4001
// ftWideMemo; a byte column above 8000 is ftBlob.
TFieldType FieldTypeOf(const DbColumn& Column)
{
    switch (Column.Type.id()) {
    case QMetaType::QString:
        return Column.Length > 4000 ? ftWideMemo : ftWideString;
    case QMetaType::QByteArray:
        return Column.Length > 8000 ? ftBlob : ftVarBytes;
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::SChar:
    case QMetaType::Char:
        return ftShortint;
    case QMetaType::UChar:
        return ftByte;
    case QMetaType::Short:
        return ftSmallint;
    case QMetaType::UShort:
        return ftWord;
    case QMetaType::Int:
    case QMetaType::Long:
        return ftInteger;
    case QMetaType::UInt:
    case QMetaType::ULong:
        return ftLongWord;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ftLargeint;
    case QMetaType::Float:
        return ftSingle;
    case QMetaType::Double:
        return ftFloat;
    case QMetaType::QDate:
        return ftDate;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::QDateTime:
        return ftDateTime;
    case QMetaType::QUuid:
        return ftGuid;
    case QMetaType::QVariant:
        return ftVariant;
    default:
        return ftUnknown;
    }
}

// The keyword is kept (\1) and only its value replaced: "IDENTIFIED BY 'a''b'" becomes "IDENTIFIED
// BY '*****'", and "PASSWORD=abc," becomes "PASSWORD='*****',". The possessive quantifiers keep
// the pattern from backtracking over long literals; the expression is compiled once.
QString MaskSecretLiterals(const QString& Statement)
{
    // A quoted literal (quotes doubled inside, a backslash escaping the next
    // character as MySQL reads it, possibly cut off at the end) or a bare
    // word such as a hashed password's hexadecimal constant. Reading a
    // backslash as an escape can only mask more, never less.
    static const QRegularExpression Secret(
        QStringLiteral(R"((PASSWORD\s*=\s*|SECRET\s*=\s*|IDENTIFIED\s+BY\s+))"
                       R"((N?'(?:[^'\\]++|''|\\.)*+(?:'|$)|"(?:[^"\\]++|""|\\.)*+(?:"|$)|[^\s,;)]+))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString Result = Statement;
    return Result.replace(Secret, QStringLiteral("\\1'*****'"));
}

// The filter lists exist for the object's whole life, so their users never check them for null.
TBasePhysicalConnect::TBasePhysicalConnect(QObject* Parent)
    : QObject(Parent)
    , FObjFilterList(std::make_unique<TStringList>())
    , FColFilterList(std::make_unique<TStringList>())
{
}

TBasePhysicalConnect::~TBasePhysicalConnect() = default;

// The base makes no query: OpenQuery then reports an internal error unless a subclass overrides
// this.
std::unique_ptr<DbQuery> TBasePhysicalConnect::CreateQuery()
{
    return nullptr;
}

// The base makes no command: ExecuteQuery then reports an internal error unless a subclass
// overrides this.
std::unique_ptr<DbCommand> TBasePhysicalConnect::CreateSQL()
{
    return nullptr;
}

// A stop comes either from the flag or from an interruption request on the loading thread, when
// one is set.
bool TBasePhysicalConnect::GetStopDataLoad() const
{
    return FStopDataLoad.load() || (FInThread && FInThread->isInterruptionRequested());
}

// The raw text is kept beside its parsed list; entries in braces are read by IsStopLoad, the
// others by GetObjFilterQuery.
void TBasePhysicalConnect::SetObjFilter(const QString& Value)
{
    FObjFilter = Value;
    FObjFilterList->SetDelimitedText(Value);
}

void TBasePhysicalConnect::SetColFilter(const QString& Value)
{
    FColFilter = Value;
    FColFilterList->SetDelimitedText(Value);
}

// Called by the splitter for each statement. A stop ends the run first; a value that failed in an
// earlier select ends it next, before the statement is counted.
void TBasePhysicalConnect::HandleRunScript(
    QObject* Sender, const QString& Script, bool Select, bool& Continue, int RowsProcessed, QString& ErrMsg)
{
    Q_UNUSED(Sender);
    if (GetStopDataLoad()) {
        CancelledByUser();
        Continue = false;
        return;
    }
    if (FDataLoadFailed) {
        Continue = false;
        FRunResult.Stopped = true;
        return;
    }
    ++FRunResult.Statements;
    if (Select) {
        // Reset so that only this select's error answer decides whether the script ends.
        FSelectErrorEndsScript = false;
        if (!OpenQuery(Script))
            FSelects.clear();
        if (FSelectErrorEndsScript)
            Continue = false;
    } else {
        // Cleared so that ErrMsg carries only this statement's error.
        FErrorMsg.clear();
        Continue = ExecuteQuery(Script, RowsProcessed);
        ErrMsg = FErrorMsg;
    }
    if (!Continue)
        FRunResult.Stopped = true;
}

// A message naming batch DML rows is reported as dsBatchPrint, others as dsPrint; inside an IF
// block no row is sent and the status stays, so Continue is true.
void TBasePhysicalConnect::HandlePrint(
    QObject* Sender, const QString& Statement, bool InIfBlock, bool& Continue, int RowsProcessed)
{
    Q_UNUSED(Sender);
    if (GetStopDataLoad()) {
        CancelledByUser();
        Continue = false;
        return;
    }
    TDataStatus Status = Statement.contains(BatchRowsMessage) ? dsBatchPrint : dsPrint;
    if (!InIfBlock)
        SetExecRow(Statement, 0, RowsProcessed, Status);
    Continue = !AsksToStop(Status);
}

TScriptRunResult TBasePhysicalConnect::ProcessScriptBlock(const QString& Script)
{
    return RunScript([&Script](TScriptExec2& Exec) { Exec.Load(Script); });
}

// A missing file still gives an error row (so Failed is 1 and FirstFailure is the message) and a
// dsDone, without running anything.
TScriptRunResult TBasePhysicalConnect::ProcessScriptFile(const QString& Filename)
{
    if (!QFileInfo(Filename).isFile()) {
        FRunResult = TScriptRunResult();
        ReportRunFailure(FormatInvariant(QStringLiteral("Script File \"%s\" was not found"), Filename));
        // A run that never started still ends, so that its receiver does
        // not wait for it.
        if (OnDataComplete) {
            TDataStatus Status = dsDone;
            OnDataComplete(this, 0, Status, nullptr);
        }
        return FRunResult;
    }
    return RunScript([&Filename](TScriptExec2& Exec) { Exec.LoadFromFile(Filename); });
}

// The error row's answer is not used here: callers set Stopped themselves.
void TBasePhysicalConnect::ReportRunFailure(const QString& Message)
{
    FErrorMsg = Message;
    TDataStatus Status = dsError;
    SetExecRow(FErrorMsg, 1, 0, Status);
}

namespace {

// Ends a script run whatever happens in it: the splitter lets its text go
// and is freed, the select and the command are closed and freed, and the
// client connection they ran on is closed, so that nothing a script left
// behind (an open transaction, session settings) outlives its run.
class ScriptRunScope {
public:
    // Holds references to the member pointers, so it sees the objects RunScript assigns after the
    // scope is made.
    ScriptRunScope(std::unique_ptr<TScriptExec2>& Exec, std::unique_ptr<DbQuery>& Select,
        std::unique_ptr<DbCommand>& Command)
        : FExec(Exec)
        , FSelect(Select)
        , FCommand(Command)
    {
    }
    // The splitter is finished first, then the select is closed before its connection, then the
    // command's connection is closed.
    ~ScriptRunScope()
    {
        if (FExec)
            FExec->Finish();
        FExec.reset();
        if (FSelect) {
            FSelect->Close();
            if (FSelect->Connection())
                FSelect->Connection()->Close();
        }
        FSelect.reset();
        if (FCommand && FCommand->Connection())
            FCommand->Connection()->Close();
        FCommand.reset();
    }
    ScriptRunScope(const ScriptRunScope&) = delete;
    ScriptRunScope& operator=(const ScriptRunScope&) = delete;

private:
    std::unique_ptr<TScriptExec2>& FExec;
    std::unique_ptr<DbQuery>& FSelect;
    std::unique_ptr<DbCommand>& FCommand;
};

} // namespace

// The scope is built before anything is created, so a throw from CreateSQL, CreateQuery or loading
// still ends in cleanup; only after the scope has closed everything are the stop flag read and
// dsDone sent.
TScriptRunResult TBasePhysicalConnect::RunScript(const std::function<void(TScriptExec2&)>& Load)
{
    FRunResult = TScriptRunResult();
    {
        ScriptRunScope Scope(FScriptExec, QOpenQry, QExec);
        FScriptExec = std::make_unique<TScriptExec2>();
        TScriptExec2& Exec = *FScriptExec;
        Exec.OnRunScript = [this](TScriptExec2*, const QString& Script, bool Select, bool& Continue,
                               int RowsProcessed, QString& ErrMsg) {
            HandleRunScript(this, Script, Select, Continue, RowsProcessed, ErrMsg);
        };
        Exec.OnPrint = [this](TScriptExec2*, const QString& Statement, bool InIfBlock, bool& Continue,
                           int RowsProcessed) {
            HandlePrint(this, Statement, InIfBlock, Continue, RowsProcessed);
            FRunResult.Stopped = FRunResult.Stopped || !Continue;
        };
        Exec.OnScriptError = [this](TScriptExec2*, const QString& Message, const QString& Statement, bool& Continue,
                                 int RowsProcessed) {
            HandleScriptError(this, Message, Statement, Continue, RowsProcessed);
            FRunResult.Stopped = FRunResult.Stopped || !Continue;
        };
        // Without a bound connection the script is split as a SQL Server script.
        Exec.SetLang(FConnectInfo ? FConnectInfo->GetLoadType() : ltSQLServer);
        // Example: a packet of 4194304 bytes gives a buffer of 3774873. The multiplication is
        // widened so that a packet near the int limit does not overflow; a packet of 1024 or less,
        // including -1 from a failed read, leaves the splitter's own buffer.
        if (FMaxPacketSize > SmallestBoundingPacket)
            Exec.SetMaxDMLBuffer(static_cast<int>(static_cast<qint64>(FMaxPacketSize) * 9 / 10));
        FSelects.clear();
        // A value that failed in an earlier select does not stop this run.
        FDataLoadFailed = false;
        // Created inside the try, so a failure to create them is an error row and a stopped run
        // rather than an exception to the caller.
        try {
            QExec = CreateSQL();
            QOpenQry = CreateQuery();
            Load(Exec);
            Exec.SetExecDelimiter(FExecDelim);
            Exec.ProcessScript();
        } catch (const ESqlqrxError& E) {
            ReportRunFailure(E.Message());
            FRunResult.Stopped = true;
        } catch (const std::exception& E) {
            ReportRunFailure(QString::fromUtf8(E.what()));
            FRunResult.Stopped = true;
        }
    }
    if (GetStopDataLoad())
        FRunResult.Stopped = true;
    if (OnDataComplete) {
        TDataStatus Status = dsDone;
        OnDataComplete(this, 0, Status, nullptr);
    }
    return FRunResult;
}

// The receiver's answer to the error row decides: a stop, a pause or dsSuspendTable ends the
// script.
void TBasePhysicalConnect::HandleScriptError(
    QObject* Sender, const QString& ErrorMsg, const QString& Statement, bool& Continue, int RowsProcessed)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Statement);
    TDataStatus Status = dsError;
    SetExecRow(ErrorMsg, 1, RowsProcessed, Status);
    Continue = !ErrorAnswerEndsScript(Status);
}

// The base takes the schemas to include from the connection; SchemaIncludeList quotes them for the
// filters.
void TBasePhysicalConnect::SetConnection(TBaseConnection* Connect)
{
    FConnectInfo = Connect;
    FSchemaToInclude = Connect ? Connect->SchemaToIncludeNames() : QStringList();
}

// Resets the error text and both stop flags for a new connection; connecting itself is left to
// subclasses, so the base answers false.
bool TBasePhysicalConnect::OpenConnection(TBaseConnection* Connect)
{
    Q_UNUSED(Connect);
    FErrorMsg.clear();
    FDataLoadFailed = false;
    FStopDataLoad.store(false);
    return false;
}

void TBasePhysicalConnect::ErrConnect(const EDbError& E, bool& Fail)
{
    Q_UNUSED(Fail);
    FErrorMsg = E.Message();
}

TFieldType TBasePhysicalConnect::FieldKind(const DbColumn& Column) const
{
    return FieldTypeOf(Column);
}

QString TBasePhysicalConnect::CommandErrorText(const ESqlqrxError& E) const
{
    return E.Message();
}

// The header's ownership passes to the OnDataHeader receiver; without one the header is freed
// here. A stop while reading columns sends no header at all; a null query sends one with no
// columns.
void TBasePhysicalConnect::SetHeader(const DbQuery* RS)
{
    auto Header = std::make_unique<TRowHeader>();
    Header->SQLConnect = GetDriverText();
    const int Count = RS ? RS->FieldCount() : 0;
    for (int Index = 0; Index < Count; ++Index) {
        if (GetStopDataLoad()) {
            CancelledByUser();
            return;
        }
        const DbColumn& Column = RS->Column(Index);
        const TFieldType Type = FieldKind(Column);
        TDataHeader Item;
        Item.ColPos = Index;
        Item.ColName = Column.Name;
        Item.ColType = Type;
        Item.ColSize = Column.Length;
        Item.ColDecimal = Column.Precision;
        Item.DisplayWidth = -1;
        Item.ColTypeString = BaseTypeToString(Type);
        Header->ColHeader.push_back(std::move(Item));
    }
    if (OnDataHeader) {
        TDataStatus Status = dsHeader;
        OnDataHeader(this, Header.release(), Status);
    }
}

// Order of cases: NULL gives "(null)", numbers get their formatted text (raw text, or "#Err" when
// that is empty, if formatting throws), date, time and binary values are whole, and any other text
// is cut to 102400 characters. A read error of the value gives "<Data Read Error>".
QString TBasePhysicalConnect::FieldText(const DbQuery& RS, int Index) const
{
    try {
        const DbField Field = RS.Field(Index);
        if (Field.IsNull())
            return NullText.toString();
        const TFieldType Type = FieldKind(RS.Column(Index));
        if (IsNumberType(Type)) {
            try {
                return Field.AsString();
            } catch (const ESqlqrxError&) {
                const QString Text = Field.Value().toString();
                return Text.isEmpty() ? QStringLiteral("#Err") : Text;
            }
        }
        if (IsUncutType(Type))
            return Field.AsString();
        return Field.AsString().left(MaxFieldText);
    } catch (const ESqlqrxError&) {
        return QStringLiteral("<Data Read Error>");
    }
}

// Fast path over the undecoded row; false when the query offers none, and SetRow then reads each
// field through FieldText.
bool TBasePhysicalConnect::RawRowTexts(const DbQuery& RS, TColTexts& Texts)
{
    if (!RS.RawRow(FRawRow))
        return false;
    const int Count = static_cast<int>(FRawRow.size());
    // Room for the texts as they come (a byte a character): rows of plain
    // texts are made in one allocation of their size.
    qsizetype Chars = 0;
    // Example: values "abc", NULL and "hello" reserve 3 + 6 + 5 = 14 characters.
    for (const QByteArrayView Raw : FRawRow)
        Chars += Raw.isNull() ? NullText.size() : Raw.size();
    Texts.Reserve(static_cast<size_t>(Count), Chars);
    for (int Index = 0; Index < Count; ++Index) {
        // A stop leaves the row part-filled but answers true: SetRow checks the stop next and
        // drops the row.
        if (GetStopDataLoad())
            return true;
        const QByteArrayView Raw = FRawRow[static_cast<size_t>(Index)];
        const DbColumn& Column = RS.Column(Index);
        // Raw bytes are taken as UTF-8 only for columns marked as text and no longer than
        // MaxFieldText bytes; any other value goes through FieldText for its cut and formatting.
        if (Raw.isNull())
            Texts.Append(NullText);
        else if (Column.RawIsText && Raw.size() <= MaxFieldText)
            Texts.Append(QUtf8StringView(Raw.data(), Raw.size()));
        else
            Texts.Append(FieldText(RS, Index));
    }
    // Texts that were not ASCII, or made otherwise, leave room behind.
    Texts.Squeeze();
    return true;
}

// The row's ownership passes to the OnDataLoad receiver; a stop while reading fields drops it
// without delivering. A null query delivers a row with no columns.
void TBasePhysicalConnect::SetRow(const DbQuery* RS, int Status)
{
    auto Row = std::make_unique<TRowData>();
    Row->Status = Status;
    const int Count = RS ? RS->FieldCount() : 0;
    if (Count > 0 && RawRowTexts(*RS, Row->ColData)) {
        if (GetStopDataLoad()) {
            CancelledByUser();
            return;
        }
    } else {
        // The texts first, so that the row's block is made once at its size.
        std::vector<QString> Texts;
        Texts.reserve(static_cast<size_t>(Count));
        for (int Index = 0; Index < Count; ++Index) {
            if (GetStopDataLoad()) {
                CancelledByUser();
                return;
            }
            Texts.push_back(FieldText(*RS, Index));
        }
        Row->ColData.Assign(Texts);
    }
    if (OnDataLoad) {
        TDataStatus Answer = dsRow;
        OnDataLoad(this, Row.release(), 0, Answer);
    }
}

// Status goes both ways: the receiver may replace it (for example with dsPleaseStop), and callers
// read the answer back. Failures are counted even without a receiver; Failed++ == 0 keeps the
// first failure's message only.
void TBasePhysicalConnect::SetExecRow(const QString& Msg, int Icon, int RowsProcessed, TDataStatus& Status)
{
    // Every failure of a script run passes here as its error row.
    if (Status == dsError) {
        if (FRunResult.Failed++ == 0)
            FRunResult.FirstFailure = Msg;
    }
    if (!OnDataLoad)
        return;
    auto Row = std::make_unique<TRowData>();
    Row->ColData = {TColData{Msg}, TColData{QString::number(Icon)}};
    Row->Status = Status;
    TDataStatus Answer = Status;
    OnDataLoad(this, Row.release(), RowsProcessed, Answer);
    Status = Answer;
}

// An empty statement answers false with no error row. Own is declared before Active, so a select
// made here is closed by the scope before it is freed.
bool TBasePhysicalConnect::OpenQuery(const QString& Query)
{
    if (GetStopDataLoad()) {
        CancelledByUser();
        return false;
    }
    if (Query.trimmed().isEmpty())
        return false;
    std::unique_ptr<DbQuery> Own;
    DbQuery* Select = QOpenQry.get();
    if (!Select) {
        Own = CreateQuery();
        Select = Own.get();
    }
    if (!Select) {
        FErrorMsg = QStringLiteral("Internal Error - Database connection not created");
        return false;
    }
    ActiveScope Active(FDataLoadActive, Select);
    try {
        Select->SQL().SetText(Query);
        Select->Open();
    } catch (const ESqlqrxError& E) {
        // An open failure is reported at row 0 through HandleScriptError, whose answer is kept for
        // HandleRunScript.
        FErrorMsg = FormatInvariant(QStringLiteral("Query Failed%s%s"), CRLF, E.Message());
        bool Continue = true;
        HandleScriptError(this, FErrorMsg, Query, Continue, 0);
        FSelectErrorEndsScript = !Continue;
        return false;
    }
    if (GetStopDataLoad()) {
        CancelledByUser();
        return false;
    }
    SetHeader(Select);
    return DeliverRows(*Select);
}

// Rows start with status 2; if more than 2000 clock ticks pass while fewer than 100 rows have gone
// out, later rows get status 1 and never switch back. A MaxRecords of -1 means no limit.
bool TBasePhysicalConnect::DeliverRows(DbQuery& Select)
{
    const TickClock& Clock = Select.Connection() ? Select.Connection()->Clock() : DefaultTickClock();
    const qint64 Start = Clock.Ticks();
    const int MaxRecords = FConnectInfo ? FConnectInfo->FMaxRecords : -1;
    int Status = RowStatusFast;
    int Delivered = 0;
    try {
        while (!Select.Eof()) {
            if (Delivered < RowStatusRows && Status == RowStatusFast && Clock.Ticks() - Start > RowStatusSwitchMs)
                Status = RowStatusSlow;
            SetRow(&Select, Status);
            if (GetStopDataLoad()) {
                CancelledByUser();
                return false;
            }
            if (FDataLoadFailed)
                return false;
            ++Delivered;
            // The limit counts as the rows before the one that ends reading.
            if (MaxRecords >= 0 && Delivered > MaxRecords)
                break;
            Select.Next();
        }
    } catch (const ESqlqrxError& E) {
        // Reading a later row failed: reported as a failed select.
        FErrorMsg = FormatInvariant(QStringLiteral("Query Failed%s%s"), CRLF, E.Message());
        bool Continue = true;
        // The error row is placed at the count of rows already delivered.
        HandleScriptError(this, FErrorMsg, Select.SQL().Text(), Continue, Delivered);
        FSelectErrorEndsScript = !Continue;
        return false;
    }
    return true;
}

// The error row goes at position 0 while the success row goes at ScriptRowPos; the line in the
// message is one-based, so ScriptRowPos 4 reads "(Line:5)". The statement is masked and cut to 500
// characters.
bool TBasePhysicalConnect::ExecuteQuery(const QString& Query, int ScriptRowPos)
{
    if (Query.trimmed().isEmpty())
        return false;
    if (GetStopDataLoad()) {
        CancelledByUser();
        return false;
    }
    std::unique_ptr<DbCommand> Own;
    DbCommand* Command = QExec.get();
    if (!Command) {
        Own = CreateSQL();
        Command = Own.get();
    }
    if (!Command) {
        FErrorMsg = QStringLiteral("Internal Error - Database connection not created");
        return false;
    }
    ActiveScope Active(FDataLoadActive, nullptr);
    try {
        Command->SQL().SetText(Query);
        Command->Execute();
    } catch (const ESqlqrxError& E) {
        FErrorMsg = FormatInvariant(QStringLiteral("%s (Line:%d)%sIn: %s"), CommandErrorText(E), ScriptRowPos + 1, CRLF,
            MaskSecretLiterals(Query).left(QuotedStatementLength));
        TDataStatus Status = dsError;
        SetExecRow(FErrorMsg, 1, 0, Status);
        return !ErrorAnswerEndsScript(Status);
    }
    TDataStatus Status = dsExecute;
    SetExecRow(QStringLiteral("Command executed"), 0, ScriptRowPos, Status);
    return true;
}

QString TBasePhysicalConnect::EscapeLiteral(QStringView Text) const
{
    return EscapeSqlString(Text, false);
}

// An entry "{Name}" stops the load of that name; entries in braces under an older spelling are
// mapped to the current name and compared without case.
bool TBasePhysicalConnect::IsStopLoad(const QString& LoadName) const
{
    if (FObjFilterList->IndexOf(u'{' + LoadName + u'}') >= 0)
        return true;
    // A token stored under a spelling that earlier versions offered stops
    // its kind as well.
    for (int I = 0; I < FObjFilterList->Count(); ++I) {
        const QString& Entry = (*FObjFilterList)[I];
        if (Entry.startsWith(u'{') && Entry.endsWith(u'}')
            && StopLoadNameOfOldSpelling(Entry.mid(1, Entry.size() - 2)).compare(LoadName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TBasePhysicalConnect::ServerVerAsTxt(int SvrVer) const
{
    Q_UNUSED(SvrVer);
    return QStringLiteral("Unknown Server");
}

// Each name is escaped and quoted: names a and b give 'a','b'; no names give an empty text.
QString TBasePhysicalConnect::SchemaIncludeList() const
{
    QStringList Quoted;
    for (const QString& Name : FSchemaToInclude)
        Quoted.append(u'\'' + EscapeLiteral(Name) + u'\'');
    return Quoted.join(u',');
}

// Empty unless both the list and the column are given; with IFNULL and column s gives
// "IFNULL(s,<null text>) IN ('a','b')".
QString TBasePhysicalConnect::SchemaIncludeClause(const QString& SchemaIncName) const
{
    const QString List = SchemaIncludeList();
    if (List.isEmpty() || SchemaIncName.isEmpty())
        return QString();
    return FormatInvariant(QStringLiteral("%s(%s,%s) IN (%s)"), IsNullCmd(), SchemaIncName, IsNullTxt(), List);
}

// Entries in braces are stop tokens and are skipped. An entry with "<" applies only when it holds
// "<AListName>" (any case), and its pattern is the text after the first ">"; entries without "<"
// apply to every list. Example: list Tables and entry "<Tables>tmp%" give "(IFNULL(col,<null
// text>) NOT LIKE 'tmp%' )". With no ColName only the schema clause is returned.
QString TBasePhysicalConnect::GetObjFilterQuery(
    const QString& ColName, const QString& SchemaIncName, const QString& AListName) const
{
    QString Result;
    if (!ColName.isEmpty()) {
        const QString ListTag = u'<' + AListName + u'>';
        for (int Index = 0; Index < FObjFilterList->Count(); ++Index) {
            const QString& Entry = FObjFilterList->Strings(Index);
            if (Entry.startsWith(u'{'))
                continue;
            if (Entry.contains(u'<') && !Entry.contains(ListTag, Qt::CaseInsensitive))
                continue;
            const qsizetype Close = Entry.indexOf(u'>');
            const QString Pattern = Close >= 0 ? Entry.mid(Close + 1) : Entry;
            if (!Result.isEmpty())
                Result += QStringLiteral(" AND ");
            Result += FormatInvariant(QStringLiteral("%s(%s,%s) NOT LIKE '%s' "), IsNullCmd(), ColName, IsNullTxt(),
                EscapeLiteral(Pattern));
        }
        if (!Result.isEmpty())
            Result = u'(' + Result + u')';
    }
    const QString Schemas = SchemaIncludeClause(SchemaIncName);
    if (!Schemas.isEmpty()) {
        if (!Result.isEmpty())
            Result += QStringLiteral(" AND ");
        Result += Schemas;
    }
    return Result;
}

// Every entry becomes " col NOT LIKE 'pattern' ", joined by AND, without brackets or IFNULL; an
// empty list gives an empty text.
QString TBasePhysicalConnect::GetColFilterQuery(const QString& ColName) const
{
    QString Result;
    for (int Index = 0; Index < FColFilterList->Count(); ++Index) {
        if (!Result.isEmpty())
            Result += QStringLiteral(" AND ");
        Result += FormatInvariant(
            QStringLiteral(" %s NOT LIKE '%s' "), ColName, EscapeLiteral(FColFilterList->Strings(Index)));
    }
    return Result;
}

QString TBasePhysicalConnect::GetColFilterQuery(const QString& ColName, const QString& SchemaIncName) const
{
    QString Result = GetColFilterQuery(ColName);
    const QString Schemas = SchemaIncludeClause(SchemaIncName);
    if (!Schemas.isEmpty()) {
        if (!Result.isEmpty())
            Result += QStringLiteral(" AND ");
        Result += Schemas;
    }
    return Result;
}

// An ID outside the table gives an empty text.
QString TBasePhysicalConnect::BaseTypeToString(int ID)
{
    if (ID < 0 || ID >= static_cast<int>(FieldTypeNames.size()))
        return QString();
    return QString::fromLatin1(FieldTypeNames[static_cast<size_t>(ID)]);
}

// A value that is not bytes sets FDataLoadFailed: DeliverRows then stops the select and
// HandleRunScript ends the run at its next statement. An empty byte array gives "0x".
QString TBasePhysicalConnect::VariantToHex(const QVariant& Value)
{
    if (Value.typeId() != QMetaType::QByteArray) {
        FErrorMsg = FormatInvariant(QStringLiteral("Could not convert a value of type %s to bytes"),
            QString::fromLatin1(Value.metaType().isValid() ? Value.metaType().name() : "(null)"));
        FDataLoadFailed = true;
        return QString();
    }
    const QByteArray Bytes = Value.toByteArray();
    return QStringLiteral("0x") + ::BytesToHex(Bytes, Bytes.size(), false);
}

// Empty data or a size of 0 or less gives an empty array.
QByteArray TBasePhysicalConnect::BytesToHex(QByteArrayView Data, qsizetype Size)
{
    if (Data.isEmpty() || Size <= 0)
        return QByteArray();
    return ::BytesToHex(Data, Size, false).toLatin1();
}
