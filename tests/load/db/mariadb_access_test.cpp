/*
 * Runs the database layer against a live MariaDB test server through the QMYSQL driver. It covers
 * value reads of each column kind, raw row views, streaming of many rows, error reports,
 * affected-row counts, refused logins, nested and concurrent sessions, and statements recorded to
 * a fixture file that a replay driver then serves. MakeKinds writes three known rows with
 * QSqlQuery, and OpenKinds reads them back through DbQuery ordered by id. The tests can therefore
 * check row 1 (values), row 2 (NULLs) and row 3 (zeros and empty values) by position.
 */
#include "load/db/db_query.h"
#include "load/db/replay_driver.h"
#include "mariadb_test_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace mariadb_access_test {

namespace {

using sqlqrx::test::MariaDbSuite;

// The layer on the real MariaDB test server, through QMYSQL.
class MariaDbAccessTest : public MariaDbSuite {
protected:
    // Every connection in these tests uses these values, apart from one with a changed password.
    // The five-second connect timeout bounds a test whose server cannot be reached.
    static DbConnectParams Params()
    {
        DbConnectParams P;
        P.DriverName = QStringLiteral("QMYSQL");
        P.HostName = Db().Server().Host;
        P.Port = Db().Server().Port;
        P.DatabaseName = Db().Name();
        P.UserName = Db().Server().User;
        P.Password = Db().Server().Password;
        P.ConnectOptions = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5");
        return P;
    }

    // A row of every kind, a row of NULLs and a row of zeros and empty values.
    static void MakeKinds()
    {
        // IF NOT EXISTS and the DELETE after it let MakeKinds run more than once on one database
        // and still leave exactly rows 1, 2 and 3.
        Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS kinds (id INT PRIMARY KEY, i INT, big BIGINT, f DOUBLE, "
                            "dec30 DECIMAL(30,2), txt VARCHAR(50), dt DATETIME(6), d DATE, bin VARBINARY(32))"));
        Exec(QStringLiteral("DELETE FROM kinds"));
        // The rows are written with QSqlQuery rather than the layer under test, so writing does
        // not depend on the reading code.
        QSqlQuery Insert(Database());
        ASSERT_TRUE(Insert.prepare(QStringLiteral("INSERT INTO kinds VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a read through floating
        // point would change it. The decimal has 30 digits, and the datetime has six fractional
        // digits. The binary value holds zero and 0xFF bytes.
        const QVariantList Full{1, -7, Q_INT64_C(9007199254740993), 2.5, QStringLiteral("1234567890123456789012345678.91"),
            Unicode(), QStringLiteral("2024-02-29 23:59:58.123456"), QDate(1999, 12, 31), QByteArray("\0\xff\0z", 4)};
        const QVariantList Nulls{2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
            QVariant()};
        // Zeros, empty text and empty bytes let the tests tell non-NULL empty values from row 2's
        // NULLs.
        const QVariantList Zeros{3, 0, 0, 0.0, QStringLiteral("0"), QStringLiteral(""),
            QStringLiteral("1000-01-01 00:00:00"), QDate(2000, 1, 1), QByteArray("")};
        // All nine placeholders are bound again for each row before exec.
        for (const QVariantList& Row : {Full, Nulls, Zeros}) {
            for (int I = 0; I < Row.size(); ++I)
                Insert.bindValue(I, Row[I]);
            ASSERT_TRUE(Insert.exec()) << Insert.lastError().text().toStdString();
        }
    }

    static QString Unicode() { return QStringLiteral("Grüße ∑ 日本 🐬"); }

    static void OpenKinds(DbQuery& Query)
    {
        // The list is cleared first, so the same query object can be opened again with the same
        // text.
        Query.SQL().Clear();
        Query.SQL().Add(QStringLiteral("SELECT id, i, big, f, dec30, txt, dt, d, bin"));
        Query.SQL().Add(QStringLiteral("FROM kinds"));
        // The ordering fixes the row sequence 1, 2, 3 that every test relies on.
        Query.SQL().Add(QStringLiteral("ORDER BY id"));
        Query.Open();
    }
};

TEST_F(MariaDbAccessTest, EveryKindComesBackAsWritten)
{
    MakeKinds();
    DbConnection Connection(Params());
    DbQuery Query(Connection);
    OpenKinds(Query);

    ASSERT_FALSE(Query.Eof());
    EXPECT_EQ(Query.FieldByName(QStringLiteral("i")).AsInteger(), -7);
    EXPECT_EQ(Query.FieldByName(QStringLiteral("big")).AsLargeInt(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(Query.FieldByName(QStringLiteral("f")).AsFloat(), 2.5);
    EXPECT_EQ(Query.FieldByName(QStringLiteral("dec30")).AsString(), QStringLiteral("1234567890123456789012345678.91"));
    EXPECT_EQ(Query.FieldByName(QStringLiteral("txt")).AsString(), Unicode());
    // As text the datetime keeps all six fractional digits. AsDateTime cuts it to 123 milliseconds
    // and marks it UTC.
    EXPECT_EQ(Query.FieldByName(QStringLiteral("dt")).AsString(), QStringLiteral("2024-02-29 23:59:58.123456"));
    EXPECT_EQ(Query.FieldByName(QStringLiteral("dt")).AsDateTime(),
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC));
    EXPECT_EQ(Query.FieldByName(QStringLiteral("d")).AsDate(), QDate(1999, 12, 31));
    EXPECT_EQ(Query.FieldByName(QStringLiteral("bin")).AsBytes(), QByteArray("\0\xff\0z", 4));
    // Binary values read as text are their hexadecimal digits, not their bytes.
    EXPECT_EQ(Query.FieldByName(QStringLiteral("bin")).AsString(), QStringLiteral("00FF007A"));

    Query.Next();
    ASSERT_FALSE(Query.Eof());
    // The loop starts at 1 because field 0 is id, which is never NULL.
    for (int I = 1; I < Query.FieldCount(); ++I) {
        EXPECT_TRUE(Query.Field(I).IsNull()) << Query.Field(I).FieldName().toStdString();
        EXPECT_EQ(Query.Field(I).AsString(), QString());
    }

    Query.Next();
    ASSERT_FALSE(Query.Eof());
    for (int I = 1; I < Query.FieldCount(); ++I)
        EXPECT_FALSE(Query.Field(I).IsNull()) << Query.Field(I).FieldName().toStdString();
    EXPECT_EQ(Query.FieldByName(QStringLiteral("i")).AsInteger(), 0);
    // A zero DECIMAL(30,2) reads with both of its places.
    EXPECT_EQ(Query.FieldByName(QStringLiteral("dec30")).AsString(), QStringLiteral("0.00"));
    // An empty QString compares equal to QString(), so this check alone cannot tell empty from
    // NULL. The IsNull check above does.
    EXPECT_EQ(Query.FieldByName(QStringLiteral("txt")).AsString(), QString());
    EXPECT_TRUE(Query.FieldByName(QStringLiteral("bin")).AsBytes().isEmpty());
    // A decimal with a zero fraction is an integer too.
    EXPECT_EQ(Query.FieldByName(QStringLiteral("dec30")).AsLargeInt(), 0);

    Query.Next();
    EXPECT_TRUE(Query.Eof());
    // Past the last row no field has a value.
    EXPECT_THROW(Query.Field(1).IsNull(), EDbError);
    EXPECT_THROW(Query.Field(5).AsString(), EDbError);
    EXPECT_THROW(Query.Field(2).AsLargeInt(), EDbError);
}

// Integers and date-times are read without a QVariant between: each row
// gives what the field's value holds, NULL included.
TEST_F(MariaDbAccessTest, QuickIntegerAndDateTimeReadsGiveTheValue)
{
    MakeKinds();
    DbConnection Connection(Params());
    DbQuery Query(Connection);
    OpenKinds(Query);
    int Rows = 0;
    // Next and the row counter advance together, so Rows ends as the number of rows read.
    for (; !Query.Eof(); Query.Next(), ++Rows) {
        for (const QString& Name : {QStringLiteral("id"), QStringLiteral("i"), QStringLiteral("big")}) {
            const DbField Field = Query.FieldByName(Name);
            // For NULL, AsLargeInt gives 0 and AsDateTime an invalid QDateTime. Value() goes
            // through QVariant and serves as the reference.
            EXPECT_EQ(Field.AsLargeInt(), Field.IsNull() ? 0 : Field.Value().toLongLong()) << Name.toStdString();
        }
        const DbField Stamp = Query.FieldByName(QStringLiteral("dt"));
        EXPECT_EQ(Stamp.AsDateTime(), Stamp.IsNull() ? QDateTime() : Stamp.Value().toDateTime());
        const DbField Day = Query.FieldByName(QStringLiteral("d"));
        // A DATE read as a date-time is midnight UTC of that day.
        EXPECT_EQ(Day.AsDateTime(), Day.IsNull() ? QDateTime() : QDateTime(Day.Value().toDate(), QTime(0, 0), Qt::UTC));
    }
    EXPECT_EQ(Rows, 3);
}

TEST_F(MariaDbAccessTest, RawRowGivesTheSentBytesAndTellsNullFromEmpty)
{
    MakeKinds();
    DbConnection Connection(Params());
    DbQuery Query(Connection);
    OpenKinds(Query);
    std::vector<QByteArrayView> Views;

    // RawRow fills Views with one view per field and returns true while the query is on a row.
    ASSERT_TRUE(Query.RawRow(Views));
    ASSERT_EQ(static_cast<int>(Views.size()), Query.FieldCount());
    // The views hold the server's text: -7 as two characters, the decimal unrounded, the datetime
    // with six digits, and the binary value as its four bytes rather than AsString's hex.
    EXPECT_EQ(Views[1], QByteArrayView("-7"));
    EXPECT_EQ(Views[4], QByteArrayView("1234567890123456789012345678.91"));
    EXPECT_EQ(QString::fromUtf8(Views[5]), Unicode());
    EXPECT_EQ(Views[6], QByteArrayView("2024-02-29 23:59:58.123456"));
    EXPECT_EQ(Views[8], QByteArrayView("\0\xff\0z", 4));

    Query.Next();
    ASSERT_TRUE(Query.RawRow(Views));
    // A NULL gives a null view. The loop starts at 1 because id is always set.
    for (size_t I = 1; I < Views.size(); ++I)
        EXPECT_TRUE(Views[I].isNull()) << I;

    Query.Next();
    ASSERT_TRUE(Query.RawRow(Views));
    for (size_t I = 1; I < Views.size(); ++I)
        EXPECT_FALSE(Views[I].isNull()) << I;
    // Empty text and empty bytes give views that are empty but not null.
    EXPECT_TRUE(Views[5].isEmpty());
    EXPECT_TRUE(Views[8].isEmpty());

    // Past the last row there is nothing to hand out.
    Query.Next();
    ASSERT_TRUE(Query.Eof());
    EXPECT_THROW(Query.RawRow(Views), EDbError);
}

TEST_F(MariaDbAccessTest, HundredThousandRowsStreamInKeyOrder)
{
    Exec(QStringLiteral("CREATE TABLE many (id INT PRIMARY KEY, name VARCHAR(20))"));
    // seq_1_to_100000 is a sequence-engine table, so this fills ids 1 to 100000 with the names
    // "row 1" to "row 100000".
    Exec(QStringLiteral("INSERT INTO many SELECT seq, CONCAT('row ', seq) FROM seq_1_to_100000"));
    DbConnection Connection(Params());
    DbQuery Query(Connection);
    Query.SQL().Add(QStringLiteral("SELECT id, name FROM many ORDER BY id"));
    Query.Open();
    int Expected = 1;
    int Wrong = 0;
    while (!Query.Eof()) {
        // Mismatches are counted rather than asserted per row, so a fault gives one failure
        // instead of up to 100000.
        if (Query.Field(0).AsInteger() != Expected || Query.Field(1).AsString() != QStringLiteral("row %1").arg(Expected))
            ++Wrong;
        ++Expected;
        Query.Next();
    }
    // Expected ends one past the last id read.
    EXPECT_EQ(Expected - 1, 100000);
    EXPECT_EQ(Wrong, 0);
}

TEST_F(MariaDbAccessTest, FailingStatementGivesTheServersMessageAndCodes)
{
    DbConnection Connection(Params());
    DbQuery Query(Connection);
    Query.SQL().Add(QStringLiteral("SELECT * FROM no_such_table"));
    try {
        Query.Open();
        FAIL() << "the statement opened";
    } catch (const EDbError& Error) {
        EXPECT_TRUE(Error.Message().contains(QStringLiteral("no_such_table' doesn't exist"))) << Error.what();
        EXPECT_EQ(Error.NativeCode(), 1146);
        EXPECT_EQ(Error.SqlState(), QStringLiteral("42S02"));
        // The error carries the statement as the SQL list holds it, with a CRLF after the line.
        EXPECT_EQ(Error.Statement(), QStringLiteral("SELECT * FROM no_such_table\r\n"));
    }
    // The session serves the next statement.
    Query.SQL().Clear();
    Query.SQL().Add(QStringLiteral("SELECT 1"));
    Query.Open();
    EXPECT_EQ(Query.Field(0).AsInteger(), 1);

    // A DbCommand on the same connection reports a failure through the same EDbError.
    DbCommand Command(Connection);
    Command.SQL().Add(QStringLiteral("DROP TABLE no_such_table"));
    try {
        Command.Execute();
        FAIL() << "the command ran";
    } catch (const EDbError& Error) {
        EXPECT_EQ(Error.NativeCode(), 1051);
    }
}

TEST_F(MariaDbAccessTest, CommandTellsTheRowsItChanged)
{
    MakeKinds();
    DbConnection Connection(Params());
    DbCommand Command(Connection);
    Command.SQL().Add(QStringLiteral("UPDATE kinds SET i = 5 WHERE id < 3"));
    // Rows 1 and 2 match id < 3, and both change (-7 and NULL become 5), so the count is 2.
    EXPECT_EQ(Command.Execute(), 2);
}

TEST_F(MariaDbAccessTest, WrongPasswordIsRefusedWithTheServersReason)
{
    DbConnectParams Wrong = Params();
    Wrong.Password = QStringLiteral("not-the-password-%1").arg(Wrong.Password.size());
    DbConnection Connection(Wrong);
    try {
        Connection.Open();
        FAIL() << "a wrong password was accepted";
    } catch (const EDbError& Error) {
        EXPECT_TRUE(Error.Message().contains(QStringLiteral("Access denied"))) << Error.what();
        // The message must not repeat the password that was sent.
        EXPECT_FALSE(Error.Message().contains(Wrong.Password));
        EXPECT_EQ(Error.NativeCode(), 1045);
    }
    // A refused Open leaves the connection closed.
    EXPECT_FALSE(Connection.Connected());
}

TEST_F(MariaDbAccessTest, NestedReadsUseASecondSession)
{
    MakeKinds();
    DbConnection Connection(Params());
    DbQuery Outer(Connection);
    // Three outer rows times three inner rows give 9 pairs. The inner query runs while the outer
    // one is still reading. A fresh Inner is made for each outer row, yet the count stays at 2, so
    // the second session is reused.
    OpenKinds(Outer);
    int Pairs = 0;
    while (!Outer.Eof()) {
        DbQuery Inner(Connection);
        OpenKinds(Inner);
        while (!Inner.Eof()) {
            ++Pairs;
            Inner.Next();
        }
        Outer.Next();
    }
    EXPECT_EQ(Pairs, 9);
    EXPECT_EQ(Connection.SessionCount(), 2);
}

TEST_F(MariaDbAccessTest, SessionsOnTwoThreadsReadAtTheSameTime)
{
    Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS threads_rows (id INT PRIMARY KEY)"));
    // INSERT IGNORE skips ids already present, so a rerun still leaves exactly ids 1 to 5000.
    Exec(QStringLiteral("INSERT IGNORE INTO threads_rows SELECT seq FROM seq_1_to_5000"));
    // The parameters are read once on the main thread. Each thread builds its own connection from
    // this copy.
    const DbConnectParams P = Params();
    qint64 Sums[2] = {0, 0};
    QString Errors[2];
    // Standard threads: their joins order what each wrote before the checks
    // where ThreadSanitizer sees it (QThread::wait does so inside Qt).
    std::thread Threads[2];
    for (int T = 0; T < 2; ++T) {
        // Captures are by reference. Each thread writes only its own Sums[T] and Errors[T].
        Threads[T] = std::thread([&, T] {
            try {
                DbConnection Connection(P);
                DbQuery Query(Connection);
                Query.SQL().Add(QStringLiteral("SELECT id FROM threads_rows ORDER BY id"));
                Query.Open();
                while (!Query.Eof()) {
                    Sums[T] += Query.Field(0).AsLargeInt();
                    Query.Next();
                }
            } catch (const EDbError& Error) {
                // The error is caught inside the thread, because an exception leaving a
                // std::thread's function calls std::terminate.
                Errors[T] = Error.Message();
            }
        });
    }
    for (auto& Thread : Threads)
        Thread.join();
    for (int T = 0; T < 2; ++T) {
        EXPECT_EQ(Errors[T], QString());
        // The ids 1 to 5000 sum to 5000 * 5001 / 2 = 12502500 on each thread.
        EXPECT_EQ(Sums[T], Q_INT64_C(5000) * 5001 / 2);
    }
}

TEST_F(MariaDbAccessTest, RecordedStatementsReplayWithEqualResults)
{
    MakeKinds();
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString File = Folder.filePath(QStringLiteral("recorded.fixture"));

    std::vector<std::vector<QVariant>> Recorded;
    std::vector<DbColumn> RecordedColumns;
    {
        DbConnection Connection(Params());
        Connection.SetRecordFile(File);
        DbQuery Query(Connection);
        OpenKinds(Query);
        for (int I = 0; I < Query.FieldCount(); ++I)
            RecordedColumns.push_back(Query.Column(I));
        for (; !Query.Eof(); Query.Next()) {
            std::vector<QVariant> Row;
            for (int I = 0; I < Query.FieldCount(); ++I)
                Row.push_back(Query.Field(I).Value());
            Recorded.push_back(Row);
        }
        DbQuery Failing(Connection);
        Failing.SQL().Add(QStringLiteral("SELECT * FROM no_such_table"));
        // The failing statement is recorded too, for the failure check at the end.
        EXPECT_THROW(Failing.Open(), EDbError);
    }

    auto Fixtures = std::make_shared<DbFixtureSet>();
    Fixtures->LoadFile(File);
    ReplayDriverFactory Factory(Fixtures);
    // Default connect parameters are used with the replay factory, and results come from the
    // loaded fixtures.
    DbConnection Replay(DbConnectParams(), &Factory);
    DbQuery Query(Replay);
    // OpenKinds builds the same three lines as during recording, so the statement text matches the
    // recorded one.
    OpenKinds(Query);
    ASSERT_EQ(Query.FieldCount(), static_cast<int>(RecordedColumns.size()));
    for (int I = 0; I < Query.FieldCount(); ++I) {
        EXPECT_EQ(Query.Column(I).Name, RecordedColumns[static_cast<size_t>(I)].Name);
        EXPECT_EQ(Query.Column(I).Type, RecordedColumns[static_cast<size_t>(I)].Type);
    }
    size_t Row = 0;
    for (; !Query.Eof(); Query.Next(), ++Row) {
        ASSERT_LT(Row, Recorded.size());
        for (int I = 0; I < Query.FieldCount(); ++I) {
            const QVariant& Expected = Recorded[Row][static_cast<size_t>(I)];
            // Null-ness and value are checked separately, and each failure names its row and
            // column.
            EXPECT_EQ(Query.Field(I).IsNull(), Expected.isNull()) << Row << " " << I;
            EXPECT_EQ(Query.Field(I).Value(), Expected) << Row << " " << I;
        }
    }
    // The replay must give exactly the recorded number of rows, no fewer.
    EXPECT_EQ(Row, Recorded.size());

    DbQuery Failing(Replay);
    Failing.SQL().Add(QStringLiteral("SELECT * FROM no_such_table"));
    try {
        Failing.Open();
        FAIL() << "the recorded failure opened on replay";
    } catch (const EDbError& Error) {
        // The replayed failure must carry the codes the server gave while recording.
        EXPECT_EQ(Error.NativeCode(), 1146);
        EXPECT_EQ(Error.SqlState(), QStringLiteral("42S02"));
    }
}

} // namespace

}  // namespace mariadb_access_test
