/*
 * Checks DeploymentSummaryEntries against golden files. Each case supplies an error count and a
 * logging setting. The entries, joined by LF with a final LF, must equal the fixture file byte for
 * byte.
 */
#include "ui/data/deployment_summary.h"

#include "core/qstring_printer.h"

#include <QFile>

#include <gtest/gtest.h>

namespace deployment_summary_test {

namespace {

// The entries of one run's summary, one per line of the golden (an entry
// that spans lines keeps its CR LF).
struct TSummaryCase {
    const char* Name;
    int Errors;
    int LogScriptErrors;
    const char* Golden;
};

class DeploymentSummaryTest : public ::testing::TestWithParam<TSummaryCase> {};

TEST_P(DeploymentSummaryTest, TheCompletionLogGetsTheCountAndWhatTheLoggingAllows)
{
    // SQLQRX_TEST_FIXTURES is a string literal, so it is concatenated with the folder path at
    // compile time.
    QFile File(QStringLiteral(SQLQRX_TEST_FIXTURES "/ui/script_messages/") + QString::fromLatin1(GetParam().Golden));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << File.fileName().toStdString();
    const QString Expected = QString::fromUtf8(File.readAll());
    // Every case passes the same two rows and time, so only the counts change the entries.
    const QStringList Rows{QStringLiteral("failed (Line:2)"), QStringLiteral("*** Script completed with 1 error ***")};
    const QStringList Entries = DeploymentSummaryEntries(GetParam().Errors, GetParam().LogScriptErrors,
        QStringLiteral("2026-03-01 10:00:00"), Rows);
    // The final LF matches a golden file that ends with a newline.
    EXPECT_EQ(Entries.join(u'\n') + u'\n', Expected);
}

// Each case's Name becomes its test name, for example
// Runs/DeploymentSummaryTest.ThreeErrorsLogged/….
INSTANTIATE_TEST_SUITE_P(Runs, DeploymentSummaryTest,
    ::testing::Values(TSummaryCase{"NoError", 0, 0, "completion_none.txt"},
        TSummaryCase{"OneErrorLoggingOff", 1, 0, "completion_one_off.txt"},
        TSummaryCase{"ThreeErrorsLogged", 3, 2, "completion_three_logged.txt"},
        TSummaryCase{"TwelveErrorsLoggingOff", 12, 0, "completion_twelve_off.txt"}),
    [](const ::testing::TestParamInfo<TSummaryCase>& Info) { return std::string(Info.param.Name); });

} // namespace

} // namespace deployment_summary_test
