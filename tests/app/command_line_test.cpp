/*
 * Tests the command-line parser against tables of cases: each argument list is parsed and every
 * field is compared with a TExpectedLine, whose defaults are those of an empty line. Further
 * tables check that a usage error names the word at fault but never its value. Other tests check
 * that password switches warn without repeating the password, and that password files and the
 * input stream fill in the passwords. The last tests check that ApplyCommandLine copies a parsed
 * line into the global command-line state, decoding stored passwords.
 */
#include "app/command_line.h"

#include "core/run_control.h"
#include "core/stored_password.h"
#include "project/command_line_state.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <ostream>

namespace command_line_test {
namespace {

// What a command line should give; the fields a case leaves alone are
// those of a line without arguments.
struct TExpectedLine {
    TCLI_Data Connection;
    bool RunRequested = false;
    bool RunAll = false;
    bool Quiet = false;
    bool AsHistory = false;
    // -1 is what a line gives when it has no usable /M value.
    int Monitor = -1;
    QStringList Projects;
    bool Help = false;
};

struct TParseCase {
    const char* Name;
    QStringList Arguments;
    TExpectedLine Expected;
};

void PrintTo(const TParseCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Each helper starts from the defaults and sets only what its case changes.
TExpectedLine WithServer(const QString& Server)
{
    TExpectedLine line;
    line.Connection.SrcServer = Server;
    return line;
}

TExpectedLine WithProjects(const QStringList& Projects)
{
    TExpectedLine line;
    line.Projects = Projects;
    // Naming a project also requests a run, so WithProjects sets both fields.
    line.RunRequested = true;
    return line;
}

TExpectedLine WithMonitor(int Monitor)
{
    TExpectedLine line;
    line.Monitor = Monitor;
    return line;
}

TExpectedLine WithConnection(const TCLI_Data& Data)
{
    TExpectedLine line;
    line.Connection = Data;
    return line;
}

TExpectedLine Flags(bool RunRequested, bool RunAll, bool Quiet, bool AsHistory)
{
    TExpectedLine line;
    line.RunRequested = RunRequested;
    line.RunAll = RunAll;
    line.Quiet = Quiet;
    line.AsHistory = AsHistory;
    return line;
}

TExpectedLine QuietProject(const QString& Project)
{
    TExpectedLine line = WithProjects({Project});
    line.Quiet = true;
    return line;
}

TExpectedLine HelpLine()
{
    TExpectedLine line;
    line.Help = true;
    return line;
}

class CommandLineParseTest : public ::testing::TestWithParam<TParseCase> {};

// Each field is compared on its own, so a failure names the field that differs.
TEST_P(CommandLineParseTest, GivesTheState)
{
    const TParseCase& param = GetParam();
    const TCommandLine line = ParseCommandLine(param.Arguments);
    const TExpectedLine& expected = param.Expected;
    EXPECT_TRUE(line.Error.isEmpty()) << line.Error.toStdString();
    EXPECT_EQ(line.Connection.SrcServer, expected.Connection.SrcServer);
    EXPECT_EQ(line.Connection.SrcUser, expected.Connection.SrcUser);
    EXPECT_EQ(line.Connection.SrcPass, expected.Connection.SrcPass);
    EXPECT_EQ(line.Connection.SrcDB, expected.Connection.SrcDB);
    EXPECT_EQ(line.Connection.TgtServer, expected.Connection.TgtServer);
    EXPECT_EQ(line.Connection.TgtUser, expected.Connection.TgtUser);
    EXPECT_EQ(line.Connection.TgtPass, expected.Connection.TgtPass);
    EXPECT_EQ(line.Connection.TgtDB, expected.Connection.TgtDB);
    EXPECT_EQ(line.RunRequested, expected.RunRequested);
    EXPECT_EQ(line.RunAll, expected.RunAll);
    EXPECT_EQ(line.Quiet, expected.Quiet);
    EXPECT_EQ(line.AsHistory, expected.AsHistory);
    EXPECT_EQ(line.Monitor, expected.Monitor);
    EXPECT_EQ(line.Projects, expected.Projects);
    EXPECT_EQ(line.HelpRequested, expected.Help);
}

// The initialiser's order pairs source and target for server, user, password and database. That is
// how each switch of the EverySwitch case lands in its own field.
const TCLI_Data EverySwitchData{QStringLiteral("s1"), QStringLiteral("t1"), QStringLiteral("su"),
                                QStringLiteral("tu"), QStringLiteral("sp"), QStringLiteral("tp"),
                                QStringLiteral("sd"), QStringLiteral("td")};

// Only upper-case names are switches, and the value starts after the first ':' or '=', so
// /SS:host:1433 keeps host:1433. A word starting with '/' that is not an exact switch, such as
// /Abc or /Reports/A.rqx, is a project kept in its case, and every word after '--' is a project. A
// later /M:x resets the monitor to -1 even after /M:2. /@ and /L are accepted and change nothing.
const TParseCase ParseCases[] = {
    {"NoArguments", {}, TExpectedLine()},
    {"EmptyWordsSkipped", {QString(), QStringLiteral("\"\"")}, TExpectedLine()},
    {"ColonValueKeepsLaterColons", {QStringLiteral("/SS:host:1433")}, WithServer(QStringLiteral("host:1433"))},
    {"EqualsValueKeepsLaterColons", {QStringLiteral("/SS=host:1433")}, WithServer(QStringLiteral("host:1433"))},
    {"BareValuedSwitchIsEmpty", {QStringLiteral("/SS")}, WithServer(QString())},
    {"LowerCaseSwitchIsAProject", {QStringLiteral("/ss:x")}, WithProjects({QStringLiteral("/ss:x")})},
    {"DashSwitch", {QStringLiteral("-SS=h")}, WithServer(QStringLiteral("h"))},
    {"EverySwitch",
     {QStringLiteral("/SS:s1"), QStringLiteral("-TS:t1"), QStringLiteral("--SU=su"), QStringLiteral("/TU=tu"),
      QStringLiteral("/SP:sp"), QStringLiteral("/TP:tp"), QStringLiteral("/SD:sd"), QStringLiteral("--TD:td")},
     WithConnection(EverySwitchData)},
    {"MonitorColon", {QStringLiteral("/M:2")}, WithMonitor(2)},
    {"MonitorEquals", {QStringLiteral("/M=2")}, WithMonitor(2)},
    {"MonitorBare", {QStringLiteral("/M")}, WithMonitor(-1)},
    {"MonitorNotANumber", {QStringLiteral("/M:2"), QStringLiteral("/M:x")}, WithMonitor(-1)},
    {"PathWithMonitorLetters", {QStringLiteral("/home/u/Mine/Model.rqx")},
     WithProjects({QStringLiteral("/home/u/Mine/Model.rqx")})},
    {"PathLikeSwitches", {QStringLiteral("/Reports/A.rqx"), QStringLiteral("/SSD/B.rqx")},
     WithProjects({QStringLiteral("/Reports/A.rqx"), QStringLiteral("/SSD/B.rqx")})},
    {"FileKeepsItsCase", {QStringLiteral("/home/u/Models/A.rqx")},
     WithProjects({QStringLiteral("/home/u/Models/A.rqx")})},
    {"QuotesRemovedCaseKept", {QStringLiteral("\"Sales Model\"")}, WithProjects({QStringLiteral("Sales Model")})},
    {"RunAll", {QStringLiteral("/A")}, Flags(true, true, false, false)},
    {"RunAllNeedsTheExactWord", {QStringLiteral("/Abc")}, WithProjects({QStringLiteral("/Abc")})},
    {"AsHistory", {QStringLiteral("/R")}, Flags(false, false, false, true)},
    {"QuietAloneRunsNothing", {QStringLiteral("-Q")}, Flags(false, false, true, false)},
    {"QuietRun", {QStringLiteral("/Q"), QStringLiteral("proj")}, QuietProject(QStringLiteral("proj"))},
    {"AcceptedWithoutEffect", {QStringLiteral("/@"), QStringLiteral("/L")}, TExpectedLine()},
    {"DoubleDashEndsSwitches", {QStringLiteral("--"), QStringLiteral("-Q")}, WithProjects({QStringLiteral("-Q")})},
    {"Help", {QStringLiteral("--help")}, HelpLine()},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineParseTest, ::testing::ValuesIn(ParseCases),
                         [](const ::testing::TestParamInfo<TParseCase>& Info) { return std::string(Info.param.Name); });

struct TUsageErrorCase {
    const char* Name;
    QStringList Arguments;
    const char* Named;   // what the message names
};

void PrintTo(const TUsageErrorCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class CommandLineUsageErrorTest : public ::testing::TestWithParam<TUsageErrorCase> {};

// The error must quote the word as typed, up to its ':' or '=', and must never include the value.
TEST_P(CommandLineUsageErrorTest, NamesTheWordButNoValue)
{
    const TCommandLine line = ParseCommandLine(GetParam().Arguments);
    EXPECT_TRUE(line.Error.contains(QLatin1StringView(GetParam().Named))) << line.Error.toStdString();
    EXPECT_FALSE(line.Error.contains(QLatin1StringView("secret"))) << line.Error.toStdString();
}

// Each of these is an error: a dash word that is no known switch, a lone '-', the single-dash
// spelling of help, a lower-case password switch, a value on a switch that takes none, and a
// password-file switch with no name.
const TUsageErrorCase UsageErrorCases[] = {
    {"UnknownDashSwitch", {QStringLiteral("-X")}, "-X"},
    {"LoneDash", {QStringLiteral("proj"), QStringLiteral("-")}, "-"},
    {"LongFormOfShortHelp", {QStringLiteral("-help")}, "-help"},
    {"MistypedPasswordSwitch", {QStringLiteral("-sp:secret")}, "-sp"},
    {"ValueOnAFlag", {QStringLiteral("--Q=secret")}, "--Q"},
    {"PasswordFileWithoutName", {QStringLiteral("--source-password-file=")}, "--source-password-file"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineUsageErrorTest, ::testing::ValuesIn(UsageErrorCases),
                         [](const ::testing::TestParamInfo<TUsageErrorCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// Passwords given on the command line are still accepted. Each such switch adds one warning, in
// argument order, naming the matching password-file switch. A bare /SP carries no password and
// adds no warning.
TEST(CommandLinePasswordTest, PasswordSwitchesWarnWithoutShowingThePassword)
{
    const TCommandLine line = ParseCommandLine({QStringLiteral("/SP:secret"), QStringLiteral("-TP=secret2")});
    ASSERT_EQ(line.Warnings.size(), 2);
    for (const QString& warning : line.Warnings) {
        EXPECT_FALSE(warning.contains(QLatin1StringView("secret"))) << warning.toStdString();
    }
    EXPECT_TRUE(line.Warnings[0].contains(QLatin1StringView("--source-password-file")));
    EXPECT_TRUE(line.Warnings[1].contains(QLatin1StringView("--target-password-file")));
    EXPECT_TRUE(ParseCommandLine({QStringLiteral("/SP")}).Warnings.isEmpty());
}

class CommandLinePasswordFileTest : public ::testing::Test {
protected:
    // Writes Contents as given, with no newline conversion, and returns the path. A failed open is
    // recorded without stopping the test.
    QString WriteFile(const QString& Name, const QByteArray& Contents)
    {
        const QString path = FDir.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Contents);
        return path;
    }

    QTemporaryDir FDir;
};

// Only the first line of each file is used, with its CR LF ending removed, and a ':' inside the
// password is kept. A file without a final newline gives its whole text.
TEST_F(CommandLinePasswordFileTest, FirstLineOfEachFile)
{
    TCommandLine line =
        ParseCommandLine({QStringLiteral("--source-password-file=") + WriteFile("s", "pa:ss word\r\nnext\n"),
                          QStringLiteral("--target-password-file:") + WriteFile("t", "!x")});
    QString noInput;
    QTextStream input(&noInput);
    ASSERT_TRUE(ReadCommandLinePasswords(line, input)) << line.Error.toStdString();
    EXPECT_EQ(line.Connection.SrcPass, QStringLiteral("pa:ss word"));
    EXPECT_EQ(line.Connection.TgtPass, QStringLiteral("!x"));
    EXPECT_TRUE(line.Warnings.isEmpty());
}

// With '-' both passwords come from the input stream, source first whatever the switch order:
// 'one' goes to the source even though the target switch came first.
TEST_F(CommandLinePasswordFileTest, DashReadsTheInputSourceFirst)
{
    TCommandLine line = ParseCommandLine(
        {QStringLiteral("--target-password-file=-"), QStringLiteral("--source-password-file=-")});
    QString text = QStringLiteral("one\ntwo\n");
    QTextStream input(&text);
    ASSERT_TRUE(ReadCommandLinePasswords(line, input));
    EXPECT_EQ(line.Connection.SrcPass, QStringLiteral("one"));
    EXPECT_EQ(line.Connection.TgtPass, QStringLiteral("two"));
}

// An unreadable file makes ReadCommandLinePasswords fail with an error that names the path.
TEST_F(CommandLinePasswordFileTest, MissingFileIsAnError)
{
    const QString missing = FDir.filePath(QStringLiteral("none"));
    TCommandLine line = ParseCommandLine({QStringLiteral("--source-password-file=") + missing});
    QString noInput;
    QTextStream input(&noInput);
    EXPECT_FALSE(ReadCommandLinePasswords(line, input));
    EXPECT_TRUE(line.Error.contains(missing)) << line.Error.toStdString();
}

// ApplyCommandLine sets global state, so each test resets it on teardown.
class CommandLineApplyTest : public ::testing::Test {
protected:
    void TearDown() override { ResetCmdLineState(); }
};

TEST_F(CommandLineApplyTest, StoredPasswordsAreDecodedAndTheStateSet)
{
    TCommandLine line = ParseCommandLine({QStringLiteral("/A"), QStringLiteral("/R"), QStringLiteral("/M:1"),
                                          QStringLiteral("/SS:src"), QStringLiteral("Proj")});
    // The source password is set in stored form and must be decoded. The target one is plain text
    // and must pass through unchanged.
    line.Connection.SrcPass = EncodeStoredPassword(u"plain one");
    line.Connection.TgtPass = QStringLiteral("typed");
    ApplyCommandLine(line);
    EXPECT_EQ(CLIData().SrcServer, QStringLiteral("src"));
    EXPECT_EQ(CLIData().SrcPass, QStringLiteral("plain one"));
    EXPECT_EQ(CLIData().TgtPass, QStringLiteral("typed"));
    EXPECT_TRUE(RunRequested.load());
    EXPECT_FALSE(QuietMode.load());
    EXPECT_TRUE(CmdLineState().CmdRunAll);
    EXPECT_TRUE(CmdLineState().CmdAsHistory);
    EXPECT_EQ(CmdLineState().CmdMonitor, 1);
    EXPECT_EQ(CmdLineState().CmdProjects, QStringList{QStringLiteral("Proj")});

    // Clearing empties both passwords and leaves the other connection fields alone.
    ClearCmdLinePasswords();
    EXPECT_TRUE(CLIData().SrcPass.isEmpty());
    EXPECT_TRUE(CLIData().TgtPass.isEmpty());
    EXPECT_EQ(CLIData().SrcServer, QStringLiteral("src"));
}

// Quiet mode takes effect only together with a run request (/A here). Applying an empty line turns
// it off again, so each apply replaces the earlier state.
TEST_F(CommandLineApplyTest, QuietOnlyForARequestedRun)
{
    ApplyCommandLine(ParseCommandLine({QStringLiteral("/Q")}));
    EXPECT_FALSE(QuietMode.load());
    EXPECT_FALSE(RunRequested.load());
    ApplyCommandLine(ParseCommandLine({QStringLiteral("/Q"), QStringLiteral("/A")}));
    EXPECT_TRUE(QuietMode.load());
    ApplyCommandLine(ParseCommandLine({}));
    EXPECT_FALSE(QuietMode.load());
    EXPECT_FALSE(CmdLineState().CmdRunAll);
}

} // namespace
} // namespace command_line_test
