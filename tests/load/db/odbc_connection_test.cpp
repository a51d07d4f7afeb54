/*
 * Tests TODBCConnection against a unixODBC setup written into a temporary folder. The setup has
 * one FreeTDS driver entry, a system data source and a user data source, and the tests check
 * listing, attribute errors, failed browsing and failed connecting. Every such test runs its body
 * through InOwnProcess, which starts a separate process, points ODBCSYSINI and ODBCINI at the
 * folder before any ODBC call, and collects failed checks as text in TProblems instead of gtest
 * assertions. The other tests check, without ODBC, how DateField parses dates and how a field
 * collection tracks changes and keys.
 */
#include "load/db/odbc_connection.h"

#include "core/qstring_printer.h"
#include "load/db/odbc_driver.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace odbc_connection_test {

namespace {

// An environment variable set for one test and given back after it.
class ScopedEnvironment {
public:
    // Stores only the pointer to Name, so the name must outlive the object; every caller here
    // passes a string literal.
    ScopedEnvironment(const char* Name, const QByteArray& Value)
        : FName(Name)
    {
        // Remembers whether the variable existed at all, so that the destructor can tell an empty
        // old value from no old value.
        if (qEnvironmentVariableIsSet(Name))
            FOld = qgetenv(Name);
        qputenv(Name, Value);
    }
    ~ScopedEnvironment()
    {
        // Restores the earlier value, or removes the variable if it was not set before.
        if (FOld)
            qputenv(FName, *FOld);
        else
            qunsetenv(FName);
    }
    // Copying is deleted so that exactly one object restores the variable.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* FName;
    std::optional<QByteArray> FOld;
};

// A unixODBC configuration in a temporary folder: the FreeTDS driver and a
// system and a user data source using it. The driver manager keeps the
// first configuration folder it reads for the rest of the process, so each
// test runs in a process of its own, which sets the folder before its first
// ODBC call and leaves the test executable's own configuration alone.
class OdbcConnectionTest : public ::testing::Test {
protected:
    using TProblems = QStringList;

    // Records What as a problem when Ok is false; the child process prints these problems and
    // exits with 1.
    static void Expect(TProblems& Problems, bool Ok, const QString& What)
    {
        if (!Ok)
            Problems << What;
    }

    // Runs Body in a fresh process with the temporary configuration; the
    // test fails with Body's problems, or a leak LeakSanitizer finds there.
    void InOwnProcess(const std::function<void(TProblems&)>& Body)
    {
        // The threadsafe style starts the child by running the test executable again for this one
        // test. This gives the child a fresh driver manager that has not yet read any
        // configuration folder.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                TProblems Problems;
                {
                    QTemporaryDir Dir;
                    const ScopedEnvironment SysIni("ODBCSYSINI", Dir.path().toLocal8Bit());
                    const ScopedEnvironment UserIni("ODBCINI", Dir.filePath(QStringLiteral("user-odbc.ini")).toLocal8Bit());
                    Write(Dir, "odbcinst.ini", "[FreeTDS]\nDescription = TDS driver\nDriver = " + FreeTdsLibrary() +
                                                   "\nFileUsage = 1\nFileExtns = *.tds,*.sql\n");
                    Write(Dir, "odbc.ini", "[ShopDSN]\nDriver = FreeTDS\nServer = 127.0.0.1\nPort = 1\n");
                    Write(Dir, "user-odbc.ini", "[MineDSN]\nDriver = FreeTDS\nServer = 127.0.0.1\nPort = 1\n");
                    Body(Problems);
                }
                for (const QString& Problem : Problems)
                    std::fprintf(stderr, "%s\n", Problem.toLocal8Bit().constData());
                std::fflush(stderr);
                std::exit(Problems.isEmpty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }

    // Asks OdbcDriverSetting for a name that is not registered and gives it a configuration path
    // that does not exist. The answer can then only be the first candidate library found on disk,
    // or empty, and empty falls back to the generic path.
    static QByteArray FreeTdsLibrary()
    {
        const QString Setting = OdbcDriverSetting(QStringLiteral("FreeTDS-not-registered"),
            {QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so"),
                QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so"),
                QStringLiteral("/usr/lib/odbc/libtdsodbc.so")},
            QStringLiteral("/nonexistent"));
        return Setting.isEmpty() ? QByteArray("/usr/lib/odbc/libtdsodbc.so") : Setting.toLocal8Bit();
    }

    // A failed open is ignored; the missing file then shows up later as a missing driver or data
    // source in the test's problems.
    static void Write(const QTemporaryDir& Dir, const char* Name, const QByteArray& Text)
    {
        QFile File(Dir.filePath(QString::fromLatin1(Name)));
        if (File.open(QIODevice::WriteOnly))
            File.write(Text);
    }
};

TEST_F(OdbcConnectionTest, ListsTheDriversAndDataSourcesOfTheConfiguration)
{
    InOwnProcess([](TProblems& Problems) {
        TODBCConnection Connection;
        const QStringList Drivers = Connection.Drivers();
        // The joined list goes into the problem text so that a failure shows what was actually
        // found.
        Expect(Problems, Drivers.contains(QStringLiteral("FreeTDS")), QStringLiteral("drivers: ") + Drivers.join(u','));
        const QStringList Sources = Connection.DataSources();
        // Both must be listed: ShopDSN from the system file and MineDSN from the user file named
        // by ODBCINI.
        Expect(Problems, Sources.contains(QStringLiteral("ShopDSN")) && Sources.contains(QStringLiteral("MineDSN")),
               QStringLiteral("data sources: ") + Sources.join(u','));
        Expect(Problems, Connection.DataSourceFileUse(QStringLiteral("FreeTDS")) == 1, QStringLiteral("file use"));
        // A driver with no entry reports -1 instead of a usage value.
        Expect(Problems, Connection.DataSourceFileUse(QStringLiteral("NoSuchDriver")) == -1,
               QStringLiteral("file use of a missing driver"));
        // The extension lookup ignores case: "*.SQL" matches the registered "*.sql" and gives only
        // FreeTDS.
        Expect(Problems, Connection.DataSourceFileExt(QStringLiteral("*.SQL")) == QStringList{QStringLiteral("FreeTDS")},
               QStringLiteral("drivers of *.sql"));
        // In the filter the registered comma-separated extensions appear joined by semicolons
        // after the driver name and a bar.
        Expect(Problems, Connection.DataSourceFilter().contains(QStringLiteral("FreeTDS|*.tds;*.sql")),
               QStringLiteral("filter: ") + Connection.DataSourceFilter());
    });
}

// SetConnectAttr writes "error" into its result argument when the driver manager refuses a value.
// When the value is accepted it leaves the argument as it was, which the preset "unchanged" text
// detects.
TEST_F(OdbcConnectionTest, ARefusedAttributeGivesError)
{
    InOwnProcess([](TProblems& Problems) {
        TODBCConnection Connection;
        QString Result;
        // An invalid cursor-library setting is refused by the driver manager.
        Connection.SetConnectAttr(SQL_ATTR_ODBC_CURSORS, 77, Result, SQL_IS_UINTEGER);
        Expect(Problems, Result == QStringLiteral("error"), QStringLiteral("refused: ") + Result);
        QString Accepted = QStringLiteral("unchanged");
        Connection.SetConnectAttr(SQL_ATTR_ODBC_CURSORS, SQL_CUR_USE_DRIVER, Accepted, SQL_IS_UINTEGER);
        Expect(Problems, Accepted == QStringLiteral("unchanged"), QStringLiteral("accepted: ") + Accepted);
    });
}

TEST_F(OdbcConnectionTest, ABrowseOfAMissingDriverLeavesTheAnswerAndTheListEmpty)
{
    InOwnProcess([](TProblems& Problems) {
        TODBCConnection Connection;
        QString Result = QStringLiteral("unchanged");
        // No driver of that name is registered, so browsing fails at once.
        Connection.BrowseConnect(0, QStringLiteral("Driver={SQL Server}"), Result);
        // A failed browse must not write a partial answer into Result.
        Expect(Problems, Result == QStringLiteral("unchanged"), QStringLiteral("answer: ") + Result);
        Expect(Problems, !Connection.LastError().isEmpty(), QStringLiteral("no diagnostic"));
        // BrowseSQLServers is static and finds nothing in this configuration.
        Expect(Problems, TODBCConnection::BrowseSQLServers().isEmpty(), QStringLiteral("a browse answer"));
    });
}

TEST_F(OdbcConnectionTest, ADataSourceThatDoesNotExistDoesNotConnect)
{
    InOwnProcess([](TProblems& Problems) {
        TODBCConnection Connection;
        // FullConnect gives a negative result when the data source does not exist, and it leaves a
        // diagnostic in LastError.
        Expect(Problems, Connection.FullConnect(QStringLiteral("NoSuchDSN")) < 0, QStringLiteral("connected"));
        Expect(Problems, !Connection.LastError().isEmpty(), QStringLiteral("no diagnostic"));
        bool Raised = false;
        try {
            // With no connection, ExecDirect must throw EODBCError instead of returning quietly.
            Connection.ExecDirect(QStringLiteral("select 1"));
        } catch (const EODBCError&) {
            Raised = true;
        }
        Expect(Problems, Raised, QStringLiteral("a statement ran without a connection"));
    });
}

struct DateCase {
    const char* Text;
    QDate Date;
};

class OdbcDateFieldTest : public ::testing::TestWithParam<DateCase> {};

// DateField accepts ISO year-month-day, day.month.year and day/month/two-digit year. The slash
// cases map 24 to 2024 and 99 to 1999, while a day that does not exist, such as 30 February, or
// text that is not a date gives a null QDate.
TEST_P(OdbcDateFieldTest, ReadsTheThreeForms)
{
    EXPECT_EQ(TODBCConnection::DateField(QString::fromLatin1(GetParam().Text)), GetParam().Date);
}

INSTANTIATE_TEST_SUITE_P(Forms, OdbcDateFieldTest,
                         ::testing::Values(DateCase{"2024-03-17", QDate(2024, 3, 17)},
                                           DateCase{"17.03.2024", QDate(2024, 3, 17)},
                                           DateCase{"17/03/24", QDate(2024, 3, 17)},
                                           DateCase{"17/03/99", QDate(1999, 3, 17)},
                                           DateCase{"2024-02-30", QDate()},
                                           DateCase{"yesterday", QDate()}));

TEST(OdbcFieldCollectionTest, KnowsWhetherAFieldIsAKey)
{
    // A new field starts unchanged; setting its name marks it changed. HasKey turns true once any
    // field in the collection has Key set.
    TODBCFieldCollection Fields;
    TODBCField* Name = Fields.Add();
    EXPECT_FALSE(Name->Changed());
    Name->SetFieldName(QStringLiteral("Name"));
    EXPECT_TRUE(Name->Changed());
    EXPECT_FALSE(Fields.HasKey());
    Fields.Add()->Key = true;
    EXPECT_TRUE(Fields.HasKey());
    EXPECT_EQ(Fields.Count(), 2);
}

} // namespace

}  // namespace odbc_connection_test
