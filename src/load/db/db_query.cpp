/*
 * Runs statements for DbQuery and DbCommand on a session borrowed from the DbConnection, and lets
 * DbField read typed values of the current row. A result comes from the native MySQL reader when
 * MySqlNativeAvailable accepts the session, and otherwise from a forward-only QSqlQuery. In record
 * mode all rows are read at once, appended to the fixture file and replayed from memory. DbField
 * tries the raw row texts a source exposes first, then falls back to QVariant values with a
 * conversion for each type. A query holds its session until its rows end or it closes, then hands
 * it back for reuse.
 */
#include "load/db/db_query.h"

#include "load/db/db_fixture.h"
#include "load/db/db_raw_value.h"
#include "load/db/mysql_native.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <limits>

namespace {

// The rows of a Qt driver's result.
class QtResultSource : public DbResultSource {
public:
    QtResultSource(const QSqlDatabase& Database, const QString& Sql,
        const std::function<EDbError(const QSqlError&)>& MakeError)
        : FQuery(Database)
        , FMakeError(MakeError)
    {
        // Rows are only ever read forward, so forward-only spares the driver from keeping earlier
        // rows for seeking back.
        FQuery.setForwardOnly(true);
        // Decimals come as text, with all their digits.
        FQuery.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // A failed exec throws the EDbError that MakeError builds, which names the statement.
        if (!FQuery.exec(Sql))
            throw FMakeError(FQuery.lastError());
        // A result set records each column's name, type, length, precision and driver type code.
        // Any other statement records the affected count instead, which stays -1 for a result set.
        if (FQuery.isSelect()) {
            const QSqlRecord Record = FQuery.record();
            for (int I = 0; I < Record.count(); ++I) {
                const QSqlField Field = Record.field(I);
                FColumns.push_back(DbColumn{Field.name(), Field.metaType(), Field.length(), Field.precision(), Field.typeID()});
            }
        } else {
            FAffected = FQuery.numRowsAffected();
        }
    }

    const std::vector<DbColumn>& Columns() const override { return FColumns; }

    bool Fetch() override
    {
        // An inactive query, or one without a result set, has no rows, so Fetch ends at once.
        if (!FQuery.isActive() || !FQuery.isSelect())
            return false;
        if (FQuery.next())
            return true;
        // When next() fails with an error set, reading broke mid-result, so Fetch throws instead
        // of reporting a normal end.
        if (FQuery.lastError().isValid())
            throw FMakeError(FQuery.lastError());
        return false;
    }

    bool IsNull(int Index) const override { return FQuery.isNull(Index); }

    QVariant Value(int Index) const override
    {
        QVariant V = FQuery.value(Index);
        // A non-null date-time keeps its date and clock time but is relabelled as UTC without any
        // conversion.
        if (V.typeId() == QMetaType::QDateTime && !V.isNull()) {
            const QDateTime Local = V.toDateTime();
            return QDateTime(Local.date(), Local.time(), Qt::UTC);
        }
        return V;
    }

    void Finish() override { FQuery.finish(); }
    int RowsAffected() const override { return FAffected; }

private:
    QSqlQuery FQuery;
    std::function<EDbError(const QSqlError&)> FMakeError;
    std::vector<DbColumn> FColumns;
    int FAffected = -1;
};

// Rows held in memory: what record mode read and wrote to its fixture.
class MemoryResultSource : public DbResultSource {
public:
    // Owns the recorded statement and hands out its rows in order.
    explicit MemoryResultSource(DbFixtureStatement Statement)
        : FStatement(std::move(Statement))
    {
    }

    const std::vector<DbColumn>& Columns() const override { return FStatement.Columns; }

    bool Fetch() override
    {
        // FNext is the next row to hand out, and FRow is the current row that Cell reads; FRow is
        // meaningful only after Fetch has returned true.
        if (FNext >= FStatement.Rows.size())
            return false;
        FRow = FNext++;
        return true;
    }

    bool IsNull(int Index) const override { return Cell(Index).isNull(); }
    QVariant Value(int Index) const override { return Cell(Index); }
    int RowsAffected() const override { return FStatement.RowsAffected; }

private:
    const QVariant& Cell(int Index) const { return FStatement.Rows[FRow][static_cast<size_t>(Index)]; }

    DbFixtureStatement FStatement;
    size_t FNext = 0;
    size_t FRow = 0;
};

// Drains a source into a fixture statement: columns, affected count, then every row, with nulls
// stored as null QVariants of the column's type. The source is fetched to its end, so it has no
// rows left afterwards. HasRows is set only when there are columns.
DbFixtureStatement RecordRows(DbResultSource& Source, const QString& Sql)
{
    DbFixtureStatement Statement;
    Statement.Sql = Sql;
    Statement.Columns = Source.Columns();
    Statement.HasRows = !Statement.Columns.empty();
    Statement.RowsAffected = Source.RowsAffected();
    const int Count = static_cast<int>(Statement.Columns.size());
    while (Source.Fetch()) {
        std::vector<QVariant> Row;
        Row.reserve(static_cast<size_t>(Count));
        for (int I = 0; I < Count; ++I) {
            const QMetaType Type = Statement.Columns[static_cast<size_t>(I)].Type;
            Row.push_back(Source.IsNull(I) ? QVariant(Type, nullptr) : Source.Value(I));
        }
        Statement.Rows.push_back(std::move(Row));
    }
    return Statement;
}

// Writes the failing statement to the record file with the error's message, SQLSTATE and native
// code.
void RecordFailure(const QString& Path, const QString& Sql, const EDbError& Error)
{
    DbFixtureStatement Statement;
    Statement.Sql = Sql;
    Statement.Fails = true;
    Statement.ErrorText = Error.Message();
    Statement.SqlState = Error.SqlState();
    Statement.NativeCode = Error.NativeCode();
    DbFixtureSet::Append(Path, Statement);
}

// Strings and byte arrays are the values the As... conversions parse as text.
bool IsText(const QVariant& Value)
{
    return Value.typeId() == QMetaType::QString || Value.typeId() == QMetaType::QByteArray;
}

} // namespace

// ---------------------------------------------------------------------------
// DbField

const QString& DbField::FieldName() const
{
    return FQuery->Column(FIndex).Name;
}

QMetaType DbField::DataType() const
{
    return FQuery->Column(FIndex).Type;
}

bool DbField::IsNull() const
{
    // When the source exposes raw texts, a null pointer for this field means SQL NULL; otherwise
    // the source decides.
    const DbResultSource& Source = FQuery->RowSource(FIndex);
    if (const char* const* Texts = Source.RawTexts())
        return Texts[FIndex] == nullptr;
    return Source.IsNull(FIndex);
}

QVariant DbField::Value() const
{
    return FQuery->RowSource(FIndex).Value(FIndex);
}

QString DbField::AsString() const
{
    const DbResultSource& Source = FQuery->RowSource(FIndex);
    // Raw text is used only for columns flagged RawIsText, and a null raw pointer gives a null
    // QString. Other columns go through the source's own Text.
    if (const char* const* Texts = Source.RawTexts(); Texts && FQuery->FColumns[FIndex].RawIsText) {
        const char* Text = Texts[FIndex];
        return Text ? RawString(Text, static_cast<qsizetype>(Source.RawLengths()[FIndex])) : QString();
    }
    if (Source.IsNull(FIndex))
        return QString();
    return Source.Text(FIndex);
}

void DbField::ConversionFailed(const char* What) const
{
    // The message quotes at most the first 100 characters of the value.
    throw EDbError(QStringLiteral("The value \"%1\" of the field %2 is not %3")
                       .arg(AsString().left(100), FieldName(), QString::fromLatin1(What)));
}

qint64 DbField::AsLargeInt() const
{
    const DbResultSource& Source = FQuery->RowSource(FIndex);
    // Raw path: 32- and 64-bit integer columns parse their text directly and a null gives 0. Other
    // raw forms fall through to the QVariant path below.
    if (const char* const* Texts = Source.RawTexts()) {
        const char* Text = Texts[FIndex];
        if (!Text)
            return 0;
        const qsizetype Length = static_cast<qsizetype>(Source.RawLengths()[FIndex]);
        switch (FQuery->FColumns[FIndex].RawForm) {
        case DbRawForm::Int32: return RawInt32(Text, Length);
        case DbRawForm::Int64: return RawInt64(Text, Length);
        default: break;
        }
    } else if (Source.IsNull(FIndex)) {
        return 0;
    }
    // A Bool gives 1 or 0. A double converts only when it is finite, whole and below 9.2e18 in
    // magnitude, which keeps the cast inside qint64's range: 3.0 gives 3 and 3.5 fails.
    const QVariant V = Value();
    bool Ok = false;
    if (V.typeId() == QMetaType::Bool)
        return V.toBool() ? 1 : 0;
    if (!IsText(V)) {
        if (V.typeId() == QMetaType::Double) {
            const double D = V.toDouble();
            if (std::isfinite(D) && D == std::trunc(D) && std::abs(D) < 9.2e18)
                return static_cast<qint64>(D);
            ConversionFailed("an integer");
        }
        const qint64 N = V.toLongLong(&Ok);
        if (Ok)
            return N;
        ConversionFailed("an integer");
    }
    // Text is trimmed and read as an integer first. If that fails, a whole decimal is accepted,
    // e.g. "1e3" gives 1000, while "12.5" fails.
    const QString Text = V.toString().trimmed();
    const qint64 N = Text.toLongLong(&Ok);
    if (Ok)
        return N;
    // A decimal text with a zero fraction ("12.00") is an integer too.
    const double D = Text.toDouble(&Ok);
    if (Ok && D == std::trunc(D) && std::abs(D) < 9.2e18)
        return static_cast<qint64>(D);
    ConversionFailed("an integer");
}

int DbField::AsInteger() const
{
    // Checks the 64-bit result against int's range, e.g. 3000000000 is above the maximum and
    // fails.
    const qint64 N = AsLargeInt();
    if (N < std::numeric_limits<int>::min() || N > std::numeric_limits<int>::max())
        ConversionFailed("a 32-bit integer");
    return static_cast<int>(N);
}

double DbField::AsFloat() const
{
    if (IsNull())
        return 0;
    const QVariant V = Value();
    bool Ok = false;
    const double D = IsText(V) ? V.toString().trimmed().toDouble(&Ok) : V.toDouble(&Ok);
    if (!Ok)
        ConversionFailed("a number");
    return D;
}

bool DbField::AsBoolean() const
{
    if (IsNull())
        return false;
    const QVariant V = Value();
    // A value that is not text is true when nonzero as a double. Text accepts true and false in
    // any case, and 1 and 0; anything else, e.g. "yes", fails.
    if (V.typeId() == QMetaType::Bool)
        return V.toBool();
    if (!IsText(V)) {
        bool Ok = false;
        const double D = V.toDouble(&Ok);
        if (!Ok)
            ConversionFailed("a Boolean");
        return D != 0;
    }
    const QString Text = V.toString().trimmed();
    if (Text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || Text == QLatin1String("1"))
        return true;
    if (Text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || Text == QLatin1String("0"))
        return false;
    ConversionFailed("a Boolean");
}

QDateTime DbField::AsDateTime() const
{
    const DbResultSource& Source = FQuery->RowSource(FIndex);
    // Raw date-time and date columns parse their text, and a date gets midnight UTC.
    if (const char* const* Texts = Source.RawTexts()) {
        const char* Text = Texts[FIndex];
        if (!Text)
            return QDateTime();
        const qsizetype Length = static_cast<qsizetype>(Source.RawLengths()[FIndex]);
        switch (FQuery->FColumns[FIndex].RawForm) {
        case DbRawForm::DateTime: return RawDateTime(Text, Length);
        case DbRawForm::Date: return QDateTime(RawDate(Text, Length), QTime(0, 0), Qt::UTC);
        default: break;
        }
    } else if (Source.IsNull(FIndex)) {
        return QDateTime();
    }
    const QVariant V = Value();
    // A string is tried as ISO with milliseconds, then its first 23 characters with a space and
    // milliseconds, then its first 19 without, so digits beyond milliseconds are cut off. Whatever
    // parses is labelled UTC.
    switch (V.typeId()) {
    case QMetaType::QDateTime: return V.toDateTime();
    case QMetaType::QDate: return QDateTime(V.toDate(), QTime(0, 0), Qt::UTC);
    case QMetaType::QString: {
        const QString Text = V.toString().trimmed();
        QDateTime Parsed = QDateTime::fromString(Text, Qt::ISODateWithMs);
        if (!Parsed.isValid())
            Parsed = QDateTime::fromString(Text.left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (!Parsed.isValid())
            Parsed = QDateTime::fromString(Text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (Parsed.isValid())
            return QDateTime(Parsed.date(), Parsed.time(), Qt::UTC);
        break;
    }
    default: break;
    }
    ConversionFailed("a date and time");
}

QDate DbField::AsDate() const
{
    if (IsNull())
        return QDate();
    const QVariant V = Value();
    if (V.typeId() == QMetaType::QDate)
        return V.toDate();
    // Any value that is not a QDate goes through AsDateTime, so its parsing rules and errors
    // apply.
    return AsDateTime().date();
}

QTime DbField::AsTime() const
{
    if (IsNull())
        return QTime();
    const QVariant V = Value();
    if (V.typeId() == QMetaType::QTime)
        return V.toTime();
    if (V.typeId() == QMetaType::QDateTime)
        return V.toDateTime().time();
    if (V.typeId() == QMetaType::QString) {
        const QString Text = V.toString().trimmed();
        // Text tries HH:mm:ss.zzz on its first 12 characters, then HH:mm:ss on its first 8.
        QTime Parsed = QTime::fromString(Text.left(12), QStringLiteral("HH:mm:ss.zzz"));
        if (!Parsed.isValid())
            Parsed = QTime::fromString(Text.left(8), QStringLiteral("HH:mm:ss"));
        if (Parsed.isValid())
            return Parsed;
    }
    ConversionFailed("a time");
}

QByteArray DbField::AsBytes() const
{
    const DbResultSource& Source = FQuery->RowSource(FIndex);
    // Raw bytes are copied with their stored length, so zero bytes inside the value are kept.
    if (const char* const* Texts = Source.RawTexts()) {
        const char* Text = Texts[FIndex];
        return Text ? QByteArray(Text, static_cast<qsizetype>(Source.RawLengths()[FIndex])) : QByteArray();
    }
    if (Source.IsNull(FIndex))
        return QByteArray();
    return Source.Bytes(FIndex);
}

// Gives a view of the current row's raw text without copying. Returns false for SQL NULL, or when
// the source exposes no raw texts.
bool DbField::RawText(QByteArrayView& View) const
{
    const DbResultSource& Source = FQuery->RowSource(FIndex);
    if (const char* const* Texts = Source.RawTexts()) {
        const char* Text = Texts[FIndex];
        if (!Text)
            return false;
        View = QByteArrayView(Text, static_cast<qsizetype>(Source.RawLengths()[FIndex]));
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// DbQuery

DbQuery::DbQuery(DbConnection& Connection)
    : FConnection(&Connection)
{
    // Registering lets the connection close this query when the connection closes.
    FConnection->Attach(this);
}

DbQuery::~DbQuery()
{
    Close();
    if (FConnection)
        FConnection->Detach(this);
}

void DbQuery::Open()
{
    // Reopening first drops any earlier result and returns its session.
    Close();
    if (!FConnection)
        throw EDbError(QStringLiteral("The query has no connection"));
    const QString Sql = FSQL.Text();
    if (Sql.trimmed().isEmpty())
        throw EDbError(QStringLiteral("The query has no text"));
    // Per the connection's settings, this may open an extra session when the main one is busy, or
    // throw.
    DbConnection::Session& Session = FConnection->AcquireSession();
    FSession = &Session;
    const QString& RecordFile = FConnection->RecordFile();
    try {
        std::unique_ptr<DbResultSource> Source;
        if (MySqlNativeAvailable(Session.Database)) {
            Source = MySqlNativeOpen(Session.Database, Sql);
        } else {
            // The lambda keeps the connection pointer and a reference to the session, and builds
            // the EDbError for this statement whenever QtResultSource fails.
            DbConnection* Owner = FConnection;
            Source = std::make_unique<QtResultSource>(Session.Database, Sql,
                [Owner, &Session, Sql](const QSqlError& Error) { return Owner->Error(Error, Session, Sql); });
        }
        // Record mode reads every row now, then drops the live source so the driver's result ends.
        // It appends the fixture and serves the same rows from memory.
        if (!RecordFile.isEmpty()) {
            DbFixtureStatement Statement = RecordRows(*Source, Sql);
            Source.reset();
            DbFixtureSet::Append(RecordFile, Statement);
            Source = std::make_unique<MemoryResultSource>(std::move(Statement));
        }
        SetResult(std::move(Source));
        // Next moves onto the first row; an empty result sets FEof and hands the session back at
        // once.
        FEof = false;
        Next();
    } catch (const EDbError& Error) {
        // On failure the session goes back before the error is rethrown. Only errors that name a
        // statement are recorded, so a failed connect is not written as the statement's failure.
        SetResult(nullptr);
        ReleaseSession();
        if (!RecordFile.isEmpty() && !Error.Statement().isEmpty())
            RecordFailure(RecordFile, Sql, Error);
        throw;
    } catch (...) {
        SetResult(nullptr);
        ReleaseSession();
        throw;
    }
}

void DbQuery::Close()
{
    // The result is dropped before the session is released, so the driver's active result ends
    // before the session is reused.
    SetResult(nullptr);
    ReleaseSession();
    FEof = true;
}

void DbQuery::Next()
{
    if (!FResult || FEof)
        return;
    if (!FResult->Fetch()) {
        // The end of the rows ends the result, so that the session serves
        // the next statement while the query stays open.
        FEof = true;
        FResult->Finish();
        ReleaseSession();
    }
}

void DbQuery::ReleaseSession()
{
    // FSession is cleared even without a connection, so a second release does nothing.
    if (FSession && FConnection)
        FConnection->ReleaseSession(*FSession);
    FSession = nullptr;
}

qulonglong DbQuery::SessionThreadId() const
{
    // Gives the server thread id only while the rows are still being read, and 0 at the end or
    // without a session.
    return FSession && !FEof ? MySqlNativeThreadId(FSession->Database) : 0;
}

void DbQuery::SetResult(std::unique_ptr<DbResultSource> Source)
{
    // FColumns points into the source's column vector and is cleared together with it; FFieldCount
    // caches that vector's size.
    FResult = std::move(Source);
    FColumns = FResult ? FResult->Columns().data() : nullptr;
    FFieldCount = FResult ? static_cast<int>(FResult->Columns().size()) : 0;
}

void DbQuery::NoSuchColumn(int Index) const
{
    // Without a result the message says the query is not open; otherwise it names the index and
    // the field count.
    if (!FResult)
        throw EDbError(QStringLiteral("The query is not open"));
    throw EDbError(QStringLiteral("The query has no field %1; it has %2").arg(Index).arg(FFieldCount));
}

int DbQuery::FieldIndex(const QString& Name) const
{
    const int Count = FieldCount();
    for (int I = 0; I < Count; ++I) {
        // Names match without regard to case and the first match wins; -1 means no field has the
        // name.
        if (FResult->Columns()[static_cast<size_t>(I)].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return I;
    }
    return -1;
}

DbField DbQuery::FieldByName(const QString& Name) const
{
    if (!FResult)
        throw EDbError(QStringLiteral("The query is not open"));
    const int Index = FieldIndex(Name);
    if (Index < 0)
        throw EDbError(QStringLiteral("Field '%1' not found").arg(Name));
    return DbField(*this, Index);
}

// Fills one view per field from the raw texts, with a default view for a NULL. Returns false and
// leaves Views untouched when the source gives no raw texts.
bool DbQuery::RawRow(std::vector<QByteArrayView>& Views) const
{
    if (!FResult)
        throw EDbError(QStringLiteral("The query is not open"));
    if (FEof)
        throw EDbError(QStringLiteral("The query has no current row: it is at the end of its rows"));
    const int Count = FieldCount();
    const char* const* Texts = FResult->RawTexts();
    if (!Texts)
        return false;
    const unsigned long* Lengths = FResult->RawLengths();
    Views.resize(static_cast<size_t>(Count));
    for (int I = 0; I < Count; ++I)
        Views[static_cast<size_t>(I)] = Texts[I] ? QByteArrayView(Texts[I], static_cast<qsizetype>(Lengths[I])) : QByteArrayView();
    return true;
}

void DbQuery::NoCurrentRow()
{
    throw EDbError(QStringLiteral("The query has no current row: it is at the end of its rows"));
}

// ---------------------------------------------------------------------------
// DbCommand

int DbCommand::Execute()
{
    // Runs a statement without rows and returns its affected count. The native path reads the
    // count from a source opened for the purpose, and the Qt path from a QSqlQuery.
    const QString Sql = FSQL.Text();
    if (Sql.trimmed().isEmpty())
        throw EDbError(QStringLiteral("The command has no text"));
    DbConnection::Session& Session = FConnection->AcquireSession();
    const QString& RecordFile = FConnection->RecordFile();
    int Affected = -1;
    try {
        if (MySqlNativeAvailable(Session.Database)) {
            // The temporary source is destroyed at the end of this statement, so its result ends
            // before the session goes back.
            Affected = MySqlNativeOpen(Session.Database, Sql)->RowsAffected();
        } else {
            QSqlQuery Query(Session.Database);
            if (!Query.exec(Sql))
                throw FConnection->Error(Query.lastError(), Session, Sql);
            Affected = Query.numRowsAffected();
        }
    } catch (const EDbError& Error) {
        // A failure hands the session back and, in record mode, writes a failing statement; here
        // every EDbError is recorded, including one that names no statement.
        FConnection->ReleaseSession(Session);
        if (!RecordFile.isEmpty())
            RecordFailure(RecordFile, Sql, Error);
        throw;
    } catch (...) {
        FConnection->ReleaseSession(Session);
        throw;
    }
    // The session is released before the fixture is written, so a failed write leaves no session
    // held.
    FConnection->ReleaseSession(Session);
    // A successful command is recorded as a statement with only its affected count.
    if (!RecordFile.isEmpty()) {
        DbFixtureStatement Statement;
        Statement.Sql = Sql;
        Statement.RowsAffected = Affected;
        DbFixtureSet::Append(RecordFile, Statement);
    }
    return Affected;
}
