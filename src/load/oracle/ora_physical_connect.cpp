#include "load/oracle/ora_physical_connect.h"

#include "load/db/db_connection.h"
#include "load/db/db_query.h"
#include "project/server_connections.h"

namespace {

// Rows asked of the server per round trip.
constexpr int RowsPerFetch = 25;

// Type codes the Oracle call interface reports for a column (QOCI hands
// them out as the field's type): named object types and named collections
// (whose attributes a flattening client hands out as the columns after
// them), BLOB and LONG RAW.
constexpr int OciNamedType = 108;
constexpr int OciNamedCollection = 122;
constexpr int OciBlob = 113;
constexpr int OciLongRaw = 24;
// ODBC's long binary type (BLOB and LONG RAW through the Oracle ODBC driver)
// and its character types.
constexpr int OdbcLongVarBinary = -4;
constexpr int OdbcChar = 1;
constexpr int OdbcVarChar = 12;
constexpr int OdbcLongVarChar = -1;

const QString NullCell = QStringLiteral("(null)");

// A column of character data that the driver hands out as bytes: its bytes
// are ASCII text.
bool IsBytesOfText(const DbColumn& Column)
{
    return Column.Type.id() == QMetaType::QByteArray
        && (Column.SqlType == OdbcChar || Column.SqlType == OdbcVarChar || Column.SqlType == OdbcLongVarChar);
}

QString AsciiText(const QByteArray& Bytes)
{
    QString Text;
    Text.reserve(Bytes.size());
    for (const char Byte : Bytes)
        Text += static_cast<unsigned char>(Byte) < 0x80 ? QChar(static_cast<ushort>(Byte)) : QChar(u'?');
    return Text;
}

bool IsStructured(TFieldType Kind)
{
    return Kind == ftADT || Kind == ftArray;
}

// Closes the connection however the operation that opened it ends.
class CloseAtEnd {
public:
    explicit CloseAtEnd(TOraclePhysicalConnect& Connect)
        : FConnect(Connect)
    {
    }
    ~CloseAtEnd() { FConnect.CloseConnection(); }
    CloseAtEnd(const CloseAtEnd&) = delete;
    CloseAtEnd& operator=(const CloseAtEnd&) = delete;

private:
    TOraclePhysicalConnect& FConnect;
};

} // namespace

TOraclePhysicalConnect::TOraclePhysicalConnect(
    DbDriverFactory* Factory, TickClock* Clock, const TOracleClientLibrary* Client, QObject* Parent)
    : TBasePhysicalConnect(Parent)
    , FDB(std::make_unique<DbConnection>(DbConnectParams(), Factory, Clock))
{
    if (Client)
        FClient = *Client;
    // The schema list and the privilege check close the connection; the
    // loaders' next query opens it again.
    FDB->SetImplicitConnect(true);
    FExecDelim = QStringLiteral("/");
    FQ = CreateQuery();
}

TOraclePhysicalConnect::~TOraclePhysicalConnect()
{
    FQ.reset();
    FDB->Close();
}

const TOracleClientLibrary& TOraclePhysicalConnect::Client()
{
    if (!FClient)
        FClient = FindOracleClientLibrary();
    return *FClient;
}

TOracleConnection* TOraclePhysicalConnect::LocalConnectInfo() const
{
    return dynamic_cast<TOracleConnection*>(FConnectInfo);
}

QString TOraclePhysicalConnect::ConnectDescription() const
{
    return MaskOracleSecrets(FDB->Params().DatabaseName, FLogon.Password);
}

bool TOraclePhysicalConnect::GetIsSupported()
{
    return GetServerVersion() != svoNA;
}

QString TOraclePhysicalConnect::GetDriverText()
{
    const TOracleClientLibrary& Library = Client();
    if (Library.Oci)
        return QStringLiteral("Oracle, QOCI");
    if (!Library.OdbcDriver.isEmpty())
        return QStringLiteral("Oracle, QODBC ") + Library.OdbcDriver;
    return QStringLiteral("Oracle, no client");
}

std::unique_ptr<DbQuery> TOraclePhysicalConnect::CreateQuery()
{
    auto Query = std::make_unique<DbQuery>(*FDB);
    Query->SetFetchRows(RowsPerFetch);
    return Query;
}

std::unique_ptr<DbCommand> TOraclePhysicalConnect::CreateSQL()
{
    return std::make_unique<DbCommand>(*FDB);
}

void TOraclePhysicalConnect::SetConnection(TBaseConnection* Connect)
{
    TBasePhysicalConnect::SetConnection(Connect);
    FActualServerVersion.clear();
    FActualVersion.clear();
    FQ->Close();
    FDB->Close();
    FSetupError.clear();
    const TOracleConnection* Settings = LocalConnectInfo();
    DbConnectParams Params;
    if (!Settings) {
        FLogon = TOraLogon();
        FSetupError = QStringLiteral("The connection is not an Oracle connection.");
    } else if (const QString Unreadable = Settings->UnreadablePasswordError(); !Unreadable.isEmpty()) {
        FLogon = TOraLogon();
        FSetupError = Unreadable;
    } else {
        FLogon = OracleLogon(*Settings, Client().Installed(), FLogon.ConnectMode);
        try {
            Params = OracleConnectParams(FLogon, Client());
        } catch (const ESqlqrxError& E) {
            FSetupError = E.Message();
        }
    }
    FDB->SetParams(Params);
    // Settings that cannot connect are never tried behind a query's back.
    FDB->SetImplicitConnect(FSetupError.isEmpty());
}

bool TOraclePhysicalConnect::OpenConnection(TBaseConnection* Connect)
{
    TBasePhysicalConnect::OpenConnection(Connect);
    SetConnection(Connect);
    if (!FSetupError.isEmpty()) {
        FErrorMsg = FSetupError;
        return false;
    }
    try {
        FDB->Open();
    } catch (const ESqlqrxError& E) {
        FErrorMsg = MaskOracleSecrets(E.Message(), FLogon.Password);
        FDB->Close();
        return false;
    }
    return true;
}

bool TOraclePhysicalConnect::CloseConnection()
{
    FQ->Close();
    FDB->Close();
    return true;
}

bool TOraclePhysicalConnect::ReOpen()
{
    const bool Opened = OpenConnection(LocalConnectInfo());
    const bool Supported = GetIsSupported();
    return Opened && Supported;
}

bool TOraclePhysicalConnect::IPTest(TBaseConnection* Connect)
{
    SetConnection(Connect);
    if (!FSetupError.isEmpty())
        return false;
    try {
        FDB->Open();
    } catch (const ESqlqrxError&) {
        return false;
    }
    return true;
}

TOracleVersion TOraclePhysicalConnect::VersionOfText(const QString& Text)
{
    if (Text.startsWith(u'8'))
        return svo8i;
    if (Text.startsWith(u'9'))
        return svo9i;
    if (Text.startsWith(QLatin1String("10")))
        return svo10i;
    if (Text.startsWith(QLatin1String("11")) && Text.size() > 3) {
        if (Text[3] == u'1')
            return svo11i;
        if (Text[3] == u'2')
            return svo11_2i;
    }
    if (Text.startsWith(QLatin1String("12")))
        return svo12;
    if (Text.startsWith(QLatin1String("18")))
        return svo18;
    if (Text.startsWith(QLatin1String("19")))
        return svo19;
    return svoNA;
}

TOracleVersion TOraclePhysicalConnect::GetServerVersion()
{
    TOracleConnection* Connect = LocalConnectInfo();
    if (!Connect)
        return svoNA;
    TOracleVersion Version = svoNA;
    try {
        if (FActualServerVersion.isEmpty()) {
            FQ->Close();
            FQ->SQL().Clear();
            FQ->SQL().Add(QStringLiteral("Select version From sys.product_component_version Where Upper(product) Like "
                                         "'ORACLE%' Or Upper(product) Like 'PERSONAL ORACLE%'"));
            FQ->Open();
            if (!FQ->Eof())
                FActualServerVersion = FQ->Field(0).AsString();
            FQ->Close();
        }
        Version = VersionOfText(FActualServerVersion);
        FActualVersion = FActualServerVersion;
        Connect->ActualVersion = FActualServerVersion;
    } catch (const ESqlqrxError& E) {
        FErrorMsg = MaskOracleSecrets(E.Message(), FLogon.Password);
        FQ->Close();
    }
    return Version;
}

QString TOraclePhysicalConnect::ServerVerAsTxt(int SvrVer) const
{
    if (!FActualServerVersion.isEmpty())
        return FActualServerVersion;
    return TBasePhysicalConnect::ServerVerAsTxt(SvrVer);
}

QString TOraclePhysicalConnect::GetSchemaList()
{
    const TOracleConnection* Connect = LocalConnectInfo();
    if (!Connect)
        return QString();
    CloseAtEnd Closing(*this);
    QString Result;
    try {
        ReOpen();
        // Each name of the filter becomes a literal of its own, so that a
        // setting cannot change the statement.
        QStringList Excluded;
        for (const QString& Name : Connect->FSystemSchemaFilter.split(u',')) {
            const QString Trimmed = Name.trimmed();
            if (!Trimmed.isEmpty())
                Excluded.append(u'\'' + EscapeLiteral(Trimmed) + u'\'');
        }
        FQ->Close();
        FQ->SQL().Clear();
        FQ->SQL().Add(QStringLiteral("Select users.username"));
        FQ->SQL().Add(QStringLiteral("From sys.all_users users"));
        if (!Excluded.isEmpty())
            FQ->SQL().Add(QStringLiteral("where not users.username in (") + Excluded.join(u',') + QStringLiteral(") "));
        FQ->SQL().Add(QStringLiteral("Order by users.username"));
        FQ->Open();
        for (; !FQ->Eof(); FQ->Next()) {
            if (FQ->Field(0).IsNull())
                continue;
            if (!Result.isEmpty())
                Result += u',';
            Result += FQ->Field(0).AsString().toUpper();
        }
    } catch (const ESqlqrxError& E) {
        // The list holds what was read before the failure.
        FErrorMsg = MaskOracleSecrets(E.Message(), FLogon.Password);
    }
    return Result;
}

void TOraclePhysicalConnect::ReadPrivileges()
{
    FQ->Close();
    FQ->SQL().Clear();
    FQ->SQL().Add(QStringLiteral("Select privilege"));
    FQ->SQL().Add(QStringLiteral("From sys.user_sys_privs"));
    FQ->Open();
    const std::pair<QLatin1String, bool*> Privileges[] = {
        {QLatin1String("SELECT ANY TABLE"), &FSelectAnyTable},
        {QLatin1String("SELECT ANY DICTIONARY"), &FSelectAnyDictionary},
        {QLatin1String("CREATE ANY TRIGGER"), &FCreateAnyTrigger},
        {QLatin1String("EXECUTE ANY PROCEDURE"), &FExecuteAnyProcedure},
        {QLatin1String("EXECUTE ANY TYPE"), &FExecuteAnyType},
        {QLatin1String("CREATE SESSION"), &FCreateSession},
        {QLatin1String("SELECT ANY SEQUENCE"), &FSelectAnySequence},
    };
    for (; !FQ->Eof(); FQ->Next()) {
        if (FQ->Field(0).IsNull())
            continue;
        const QString Privilege = FQ->Field(0).AsString();
        for (const auto& [Name, Flag] : Privileges) {
            if (Privilege == Name)
                *Flag = true;
        }
    }
    FQ->Close();
}

void TOraclePhysicalConnect::ReadRoles()
{
    FQ->Close();
    FQ->SQL().Clear();
    FQ->SQL().Add(QStringLiteral("Select role"));
    FQ->SQL().Add(QStringLiteral("From session_roles"));
    FQ->SQL().Add(QStringLiteral("Where role in ('DBA', 'SELECT_CATALOG_ROLE')"));
    FQ->Open();
    for (; !FQ->Eof(); FQ->Next()) {
        if (FQ->Field(0).IsNull())
            continue;
        const QString Role = FQ->Field(0).AsString();
        // A session holding the DBA role reads the whole dictionary, as one
        // logged on as SYSDBA does.
        if (Role == QLatin1String("DBA"))
            FDBARole = true;
        else if (Role == QLatin1String("SELECT_CATALOG_ROLE"))
            FSelectCatalogRole = true;
    }
    FQ->Close();
}

bool TOraclePhysicalConnect::CheckUserPermissions()
{
    if (FPermissionsChecked)
        return true;
    if (!LocalConnectInfo())
        return false;
    CloseAtEnd Closing(*this);
    try {
        ReOpen();
        ReadPrivileges();
        ReadRoles();
        if (FLogon.ConnectMode == QLatin1String("cmSysDBA"))
            FDBARole = true;
        FPermissionsChecked = true;
    } catch (const ESqlqrxError& E) {
        FErrorMsg = MaskOracleSecrets(E.Message(), FLogon.Password);
        return false;
    }
    return true;
}

TFieldType TOraclePhysicalConnect::FieldKind(const DbColumn& Column) const
{
    if (Column.SqlType == OciNamedType)
        return ftADT;
    if (Column.SqlType == OciNamedCollection)
        return ftArray;
    if (Column.Type.id() == QMetaType::QByteArray
        && (Column.SqlType == OdbcLongVarBinary || Column.SqlType == OciBlob || Column.SqlType == OciLongRaw))
        return ftOraBlob;
    return TBasePhysicalConnect::FieldKind(Column);
}

std::vector<TOraFieldDef> TOraclePhysicalConnect::FieldDefsOf(const DbQuery& RS) const
{
    std::vector<TOraFieldDef> Defs;
    const int Count = RS.FieldCount();
    for (int Index = 0; Index < Count;) {
        TOraFieldDef Def{Index, FieldKind(RS.Column(Index)), 0};
        if (IsStructured(Def.Kind)) {
            const QString Prefix = RS.Column(Index).Name + u'.';
            while (Index + Def.ChildCount + 1 < Count
                && RS.Column(Index + Def.ChildCount + 1).Name.startsWith(Prefix, Qt::CaseInsensitive))
                ++Def.ChildCount;
        }
        Defs.push_back(Def);
        Index += 1 + Def.ChildCount;
    }
    return Defs;
}

QString TOraclePhysicalConnect::ValueText(const DbQuery& RS, int Index) const
{
    if (Index < 0 || Index >= RS.FieldCount())
        return NullCell;
    try {
        const DbField Field = RS.Field(Index);
        const DbColumn& Column = RS.Column(Index);
        const TFieldType Kind = FieldKind(Column);
        if (Kind == ftBlob || Kind == ftOraBlob || Kind == ftObject) {
            const QByteArray Bytes = Field.AsBytes();
            return QString::fromLatin1(BytesToHex(Bytes, Bytes.size()));
        }
        if (IsBytesOfText(Column))
            return AsciiText(Field.AsBytes());
        if (Field.IsNull())
            return QString();
        return Field.AsString().left(FMaxBlobSize);
    } catch (const ESqlqrxError& E) {
        return E.Message();
    }
}

QString TOraclePhysicalConnect::CellText(const DbQuery& RS, const TOraFieldDef& Def) const
{
    if (!IsStructured(Def.Kind))
        return ValueText(RS, Def.FieldNo);
    if (Def.FieldNo < 0 || Def.FieldNo >= RS.FieldCount() || RS.Field(Def.FieldNo).IsNull())
        return NullCell;
    if (Def.ChildCount == 0)
        return QStringLiteral("(Null)");
    QString Text;
    for (int Child = 1; Child <= Def.ChildCount; ++Child)
        Text += u' ' + ValueText(RS, Def.FieldNo + Child);
    return Text;
}

void TOraclePhysicalConnect::SetRow(const DbQuery* RS, int Status)
{
    SetRowOf(RS, RS ? FieldDefsOf(*RS) : std::vector<TOraFieldDef>(), Status);
}

void TOraclePhysicalConnect::SetRowOf(const DbQuery* RS, const std::vector<TOraFieldDef>& Defs, int Status)
{
    auto Row = std::make_unique<TRowData>();
    if (RS) {
        std::vector<QString> Texts(Defs.size());
        for (size_t Index = 0; Index < Defs.size(); ++Index) {
            if (GetStopDataLoad()) {
                CancelledByUser();
                return;
            }
            try {
                Texts[Index] = CellText(*RS, Defs[Index]);
            } catch (const ESqlqrxError& E) {
                Texts[Index] = E.Message();
            }
        }
        Row->ColData.Assign(Texts);
    }
    if (OnDataLoad) {
        Row->Status = Status;
        TDataStatus Answer = dsRow;
        OnDataLoad(this, Row.release(), 0, Answer);
    }
}
