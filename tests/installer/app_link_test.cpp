/*
 * Tests the desktop launcher entry. DesktopExecValue must quote a program path so that
 * LaunchedProgram, which applies the launcher's string and quoting rules, gets the path back
 * unchanged. AppLinkFileName must follow XDG_DATA_HOME. WriteAppLink must write an entry the
 * system's desktop entry validator accepts even for an awkward path, and it must refuse a path
 * with a line break, giving a reason and leaving no file.
 */
#include "installer/app_link.h"

#include "core/qstring_printer.h"
#include "installer/payload_stage_fixture.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace app_link_test {

// The program path a desktop launcher runs for an Exec value of one quoted
// argument: the string rule (backslash pairs) first, then the quoting rule
// and the field code "%%". Empty when the value is not one quoted argument.
QString LaunchedProgram(const QString& Exec)
{
    // The first pass collapses each doubled backslash into one: the Quote case's value
    // "/opt/it\\"s/..." becomes "/opt/it\"s/...".
    QString value;
    for (qsizetype i = 0; i < Exec.size(); ++i) {
        value += Exec[i];
        if (Exec[i] == QLatin1Char('\\') && i + 1 < Exec.size() && Exec[i + 1] == QLatin1Char('\\')) {
            ++i;
        }
    }
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"'))) {
        return QString();
    }
    QString program;
    // The second pass walks the text between the outer quotes: a backslash takes the next
    // character literally, an unescaped quote means more than one argument, and "%" takes the next
    // character, so "%%" yields "%". The Quote case ends as /opt/it"s/....
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\')) {
            ++i;
        } else if (value[i] == QLatin1Char('"')) {
            return QString();
        } else if (value[i] == QLatin1Char('%')) {
            ++i;
        }
        program += value[i];
    }
    return program;
}

// Name labels the generated test, Program is the path given, and Exec is the exact value expected,
// both written in UTF-8.
struct ExecCase {
    const char* Name;
    const char* Program;
    const char* Exec;
};

// Lets the test framework print a failing parameter by its name instead of its raw bytes.
void PrintTo(const ExecCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class DesktopExecValueTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(DesktopExecValueTest, QuotesThePathSoTheLauncherRunsItUnchanged)
{
    const QString exec = DesktopExecValue(QString::fromUtf8(GetParam().Program));
    EXPECT_EQ(exec, QString::fromUtf8(GetParam().Exec));
    // The round trip catches quoting that is valid text but runs a different program.
    EXPECT_EQ(LaunchedProgram(exec), QString::fromUtf8(GetParam().Program));
}

INSTANTIATE_TEST_SUITE_P(Paths, DesktopExecValueTest,
    ::testing::Values(
        ExecCase{"Plain", "/home/u/.local/opt/sqlqrx/bin/sqlqrx", R"("/home/u/.local/opt/sqlqrx/bin/sqlqrx")"},
        ExecCase{"Blanks", "/home/a b/my apps/bin/sqlqrx", R"("/home/a b/my apps/bin/sqlqrx")"},
        ExecCase{"Percent", "/opt/100%/bin/sqlqrx", R"("/opt/100%%/bin/sqlqrx")"},
        ExecCase{"Quote", "/opt/it\"s/bin/sqlqrx", R"("/opt/it\\"s/bin/sqlqrx")"},
        ExecCase{"DollarAndBackQuote", "/opt/$HOME`x`/sqlqrx", R"("/opt/\\$HOME\\`x\\`/sqlqrx")"},
        ExecCase{"Backslash", "/opt/a\\b/sqlqrx", R"("/opt/a\\\\b/sqlqrx")"},
        ExecCase{"Unicode", "/home/r\xc3\xa9sum\xc3\xa9/sqlqrx", "\"/home/r\xc3\xa9sum\xc3\xa9/sqlqrx\""}),
    [](const ::testing::TestParamInfo<ExecCase>& info) { return std::string(info.param.Name); });

TEST(AppLink, IsWrittenUnderTheUsersDataFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The variable is unset at the end so later tests see the user's own data folder; a failed
    // EXPECT does not return early, so the unset is always reached.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    EXPECT_EQ(AppLinkFileName(), home.path() + "/applications/sqlqrx.desktop");
    qunsetenv("XDG_DATA_HOME");
}

TEST(AppLink, IsAnEntryTheValidatorAcceptsForAnAwkwardPath)
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty()) {
        // The validator is looked up on PATH; without it the test is skipped, not failed.
        GTEST_SKIP() << "desktop-file-validate is not installed (tools/install-deps)";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The path combines a percent sign, both kinds of quote, blanks and a dollar sign, which need
    // escaping under the launcher's rules.
    const QString program = folder.path() + "/100% \"it's\" $x/bin/sqlqrx";
    const QString link = folder.path() + "/applications/sqlqrx.desktop";
    QString error;
    ASSERT_TRUE(WriteAppLink(link, program, "SQL Server + Oracle + MySQL Compare and View tool", error))
        << error.toStdString();
    const QByteArray entry = ReadWholeFile(link);
    EXPECT_TRUE(entry.contains("\nComment=SQL Server + Oracle + MySQL Compare and View tool\n")) << entry.constData();
    // The Path line is the program's folder, the path without its file name, written with no
    // escaping.
    EXPECT_TRUE(entry.contains(("\nPath=" + folder.path() + "/100% \"it's\" $x/bin\n").toUtf8())) << entry.constData();
    EXPECT_TRUE(entry.contains("/share/icons/hicolor/scalable/apps/sqlqrx.svg\n")) << entry.constData();
    QProcess validate;
    validate.start(validator, {link});
    // The validator is given up to thirty seconds, and its output is shown when it rejects the
    // entry.
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().constData();
}

TEST(AppLink, AProgramNoEntryCanNameWritesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString link = folder.path() + "/applications/sqlqrx.desktop";
    QString error;
    // A line break cannot be named in an entry, so the Exec value is empty and WriteAppLink fails
    // with a reason instead of writing a partial file.
    EXPECT_TRUE(DesktopExecValue("/opt/two\nlines/sqlqrx").isEmpty());
    EXPECT_FALSE(WriteAppLink(link, "/opt/two\nlines/sqlqrx", "SQL QRX", error));
    EXPECT_TRUE(error.contains("cannot name the program")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(link));
}

} // namespace app_link_test
