#include "datacompare/base_data_reader.h"

#include "core/format_invariant.h"
#include "core/sqlqrx_error.h"
#include "core/string_list.h"
#include "load/db/db_query.h"
#include "load/sqlserver/base_physical_connect.h"
#include "model/alert_list.h"
#include "project/connection.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_options.h"
#include "project/options/options.h"

#include <QSysInfo>

namespace {

const QString AlertHeader = QStringLiteral("Data Compare");

const TBaseDataCompareOptions* CompareOptionsOf(const TOptions* Options)
{
    return Options != nullptr ? Options->GetDataCompareOptions() : nullptr;
}

// The host of a server name: "host\instance", "host,port",
// "host:port/service", "tcp:host" and "[v6 address]:port" give their host; a
// bare IPv6 address is its own host.
QString DcReaderHostOf(const QString& ServerName)
{
    QString Name = ServerName.trimmed();
    if (Name.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        Name = Name.mid(4);
    if (Name.startsWith(u'[')) {
        const qsizetype End = Name.indexOf(u']');
        return End > 0 ? Name.mid(1, End - 1) : Name.mid(1);
    }
    if (Name.count(u':') > 1)
        return Name;
    for (qsizetype I = 0; I < Name.size(); ++I) {
        const QChar C = Name.at(I);
        if (C == u'\\' || C == u',' || C == u':' || C == u'/')
            return Name.left(I);
    }
    return Name;
}

} // namespace

TBaseDataReader::TBaseDataReader() = default;

bool TBaseDataReader::ServerOnThisMachine() const
{
    if (!ReadsFromServer() || !FConnection)
        return false;
    const QString Host = DcReaderHostOf(FConnection->ServerName());
    return Host.isEmpty() || Host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || Host == QLatin1String("(local)") || Host == QLatin1String(".") || Host.startsWith(QLatin1String("127."))
        || Host == QLatin1String("::1") || Host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

TBaseDataReader::~TBaseDataReader() = default;

QString TBaseDataReader::QualifiedName(const QString&, const QString&) const
{
    return {};
}

QString TBaseDataReader::BuildSelect(bool)
{
    return {};
}

void TBaseDataReader::PrepareColumns()
{
    ClearData();
}

bool TBaseDataReader::EstimateRowCount(TDCTable*)
{
    FTotalRowsAvail = false;
    return false;
}

bool TBaseDataReader::CheckColumns(TDCTable*)
{
    return false;
}

bool TBaseDataReader::ValidateConnection()
{
    if (FPhysConnect == nullptr) {
        ErrorResponse(QStringLiteral("No connection to read the data from"), esFatal, 0);
        return false;
    }
    const QString Name = FConnection != nullptr ? FConnection->DisplayName() : QString();
    try {
        if (!FPhysConnect->OpenConnection(FConnection)) {
            ErrorResponse(FPhysConnect->ErrorMsg(), esFatal, 0);
            return false;
        }
        if (!FPhysConnect->IsSupported()) {
            // Without an alert the run would end with no word of why.
            ErrorResponse(FormatInvariant(QStringLiteral("The server version of %s is not supported|%s"),
                              {Name, FPhysConnect->ErrorMsg()}),
                esFatal, 0);
            return false;
        }
        return true;
    } catch (const ESqlqrxError& E) {
        // The message holds a backslash and an "n", not a line break.
        ErrorResponse(FormatInvariant(QStringLiteral("Cannot connect to %s|Attempt to connect returned the following\\n%s"),
                          {Name, E.Message()}),
            esFatal, 0);
        return false;
    }
}

bool TBaseDataReader::Prepare(TDCTable* TableItem)
{
    FTableItem = TableItem;
    FCurQuery.clear();
    FTotalRowsAvail = false;
    FCurTotalRows = 0;
    CurrentTableRow = 0;
    FReadFailed = false;
    return false;
}

bool TBaseDataReader::Open()
{
    return false;
}

void TBaseDataReader::Close()
{
}

void TBaseDataReader::Next()
{
    if (Eof())
        return;
    try {
        FQ->Next();
        ++CurrentTableRow;
    } catch (const ESqlqrxError& E) {
        // The rows after a failed read are unknown: the reader ends here and
        // says so, so that no row of the other side counts as missing here.
        FReadFailed = true;
        FQ->Close();
        if (CurrentResult == nullptr || CurrentResult->FErrProceedState != 1) {
            ErrorResponse(FormatInvariant(QStringLiteral("Read failure at record %d for Source %s%s%s"),
                              {CurrentTableRow, SideTableName(), QStringLiteral("\r\n"), E.Message()}),
                esBad, CurrentTableRow);
            if (CurrentResult != nullptr)
                CurrentResult->FErrProceedState = 0;
        }
    }
}

qint64 TBaseDataReader::FillRecData()
{
    const int Count = FQ != nullptr && FQ->Active() ? FQ->FieldCount() : 0;
    if (Count != static_cast<int>(FRecData.size())) {
        ErrorResponse(FormatInvariant(QStringLiteral("Query no longer returning %d columns and expected %s columns"),
                          {Count, QString::number(FRecData.size())}),
            esFatal, CurrentTableRow);
        FErrorState = esFatal;
        return 0;
    }
    if (Count == 0)
        return 0;
    qint64 Length = 0;
    int I = 0;
    try {
        // A driver that hands the whole row's bytes out at once saves a
        // field look-up and its checks per value; a cell the reader does not
        // take from the bytes is still read through its field.
        // An empty text is stored as read: the comparison alone matches it
        // to NULL when asked to, and a script writes it as it is.
        if (FQ->RawRow(FRawRow)) {
            while ((I = FillRecCellsRaw(FRawRow.data(), I, Count)) < Count) {
                FillRecCell(I, FRecData[static_cast<size_t>(I)], FQ->Field(I));
                ++I;
            }
        } else {
            for (; I < Count; ++I) {
                TZarvoData& Cell = FRecData[static_cast<size_t>(I)];
                const DbField Field = FQ->Field(I);
                if (Field.IsNull())
                    Cell.SetNull();
                else
                    FillRecCell(I, Cell, Field);
            }
        }
        for (const TZarvoData& Cell : FRecData)
            Length += Cell.CellLength();
    } catch (const ESqlqrxError& E) {
        // A value that cannot be read would be compared as something it is
        // not: the table stops here.
        ErrorResponse(FormatInvariant(QStringLiteral("Read failure at record %d for Source %s%s%s"),
                          {CurrentTableRow, SideTableName(), QStringLiteral("\r\n"),
                              FQ->Column(I).Name + QStringLiteral(": ") + E.Message()}),
            esFatal, CurrentTableRow);
        FErrorState = esFatal;
        return 0;
    }
    return Length;
}

void TBaseDataReader::FillRecCell(int /*Index*/, TZarvoData& /*Cell*/, const DbField& /*Field*/) {}

int TBaseDataReader::FillRecCellsRaw(const QByteArrayView* Row, int Index, int Count)
{
    for (; Index < Count && Row[Index].isNull(); ++Index)
        FRecData[static_cast<size_t>(Index)].SetNull();
    return Index;
}

void TBaseDataReader::ClearData()
{
    FRecData.clear();
}

void TBaseDataReader::EndReader()
{
    if (FPhysConnect == nullptr)
        return;
    try {
        FPhysConnect->CloseConnection();
    } catch (const ESqlqrxError&) {
        // Closing at the end of the run: nothing is left to lose.
    }
}

bool TBaseDataReader::KnownStrTypes(int) const
{
    return false;
}

bool TBaseDataReader::Eof() const
{
    return FQ == nullptr || !FQ->Active() || FQ->Eof();
}

qint64 TBaseDataReader::ErrorResponse(const QString& Msg, TErrorState State, qint64)
{
    if (FDataAlerts != nullptr)
        FDataAlerts->AddAlert(State, AlertHeader, Msg, -1, QString());
    FLastErrorMgr = Msg;
    return 0;
}

bool TBaseDataReader::MatchNullToString() const
{
    const TBaseDataCompareOptions* Options = CompareOptionsOf(FLoadOptions);
    return Options != nullptr && Options->MatchNull_toString;
}

bool TBaseDataReader::RightTrimColumns() const
{
    const TBaseDataCompareOptions* Options = CompareOptionsOf(FLoadOptions);
    return Options != nullptr && Options->RightTrimColumns;
}

QString TBaseDataReader::SideTableName() const
{
    if (FTableItem == nullptr)
        return {};
    return FIsTgt ? FTableItem->TgtTable : FTableItem->SrcTable;
}

QString TBaseDataReader::SideOwner() const
{
    if (FTableItem == nullptr)
        return {};
    return FIsTgt ? FTableItem->TgtOwner : FTableItem->SrcOwner;
}

void TBaseDataReader::QueryFailed(const QString& Detail)
{
    QString Msg = QStringLiteral("Source query failed for ") + SideTableName();
    if (!Detail.isEmpty())
        Msg += u' ' + Detail;
    ErrorResponse(Msg, esBad, CurrentTableRow);
    FErrorState = esFatal;
}

void TBaseDataReader::AddConvertError(const QString& Text)
{
    if (CurrentResult != nullptr)
        CurrentResult->ConvertError()->Add(Text);
}
