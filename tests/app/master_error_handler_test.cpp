/*
 * Drives TMasterErrorHandler through its seams. Each way an error can leave the handler is
 * replaced by a lambda that records into a fixture vector, and the clock is a fixture field that
 * the tests move forward. Parameterised suites check three things: the spacing of shown errors
 * against ShowIntervalSeconds, the consent and quiet flags that choose between showing, posting
 * and stderr, and RedactErrorText's removal of names. Single tests cover the error limit, the
 * tracing pause during display, the fallback after a failed post, the extra resource and clipboard
 * texts, and the closing flag.
 */
#include "app/master_error_handler.h"

#include "core/run_control.h"
#include "project/window_messages.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace master_error_handler_test {
namespace {

// The handler with every way out recorded and a clock the test moves.
class MasterErrorHandlerTest : public ::testing::Test {
protected:
    // Builds a fresh seam set for each handler. Every lambda captures this, so a handler must not
    // outlive the fixture. ShowError also samples TracingPaused() at the moment of display, which
    // lets a test see the pause from inside the handler.
    TMasterErrorHandler::TSeams Seams()
    {
        TMasterErrorHandler::TSeams seams;
        seams.Now = [this] { return FNow; };
        seams.ShowError = [this](const QString& Text) {
            TracingSeenWhileShown = TracingPaused();
            Shown.push_back(Text);
        };
        seams.ShowPlain = [this](const QString& Text) { Plain.push_back(Text); };
        seams.ShowNote = [this](const QString& Text) { Notes.push_back(Text); };
        seams.PostReport = [this](const QString& Text) {
            Posted.push_back(Text);
            // Reporting success keeps the handler from falling back to the window; the fallback
            // test swaps in a seam that returns false.
            return true;
        };
        seams.WriteStderr = [this](const QString& Text) { Stderr.push_back(Text); };
        seams.Terminate = [this] { ++Terminations; };
        return seams;
    }

    // Resets the global tracing flag, so a test that stops mid-error cannot leave tracing paused
    // for the next test.
    void TearDown() override { SetTracingPaused(false); }

    // A fixed UTC start keeps time steps exact. Now reads the field when called, not when
    // captured, so addSecs between calls moves the handler's clock.
    QDateTime FNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    std::vector<QString> Shown;
    std::vector<QString> Plain;
    std::vector<QString> Notes;
    std::vector<QString> Posted;
    std::vector<QString> Stderr;
    int Terminations = 0;
    // Holds what TracingPaused() returned during the last ShowError call.
    bool TracingSeenWhileShown = false;
};

// The second error follows the first after SecondsApart seconds; ExpectedShown is how many of the
// two reach ShowError.
struct TSpacingCase {
    const char* Name;
    int SecondsApart;
    int ExpectedShown;
};

// Prints only the name, so gtest messages identify the case.
std::ostream& operator<<(std::ostream& Out, const TSpacingCase& Case)
{
    return Out << Case.Name;
}

class MasterErrorSpacingTest : public MasterErrorHandlerTest, public ::testing::WithParamInterface<TSpacingCase> {};

// Both errors are counted whatever the spacing; only the display of the second is held back.
// Without consent nothing is posted.
TEST_P(MasterErrorSpacingTest, ErrorsCloserThanTheIntervalAreOnlyCounted)
{
    TMasterErrorHandler handler(Seams());
    EXPECT_EQ(handler.GenericError(QStringLiteral("first"), false, false), TMasterErrorHandler::eoShown);
    FNow = FNow.addSecs(GetParam().SecondsApart);
    handler.GenericError(QStringLiteral("second"), false, false);
    EXPECT_EQ(static_cast<int>(Shown.size()), GetParam().ExpectedShown);
    EXPECT_EQ(handler.TotalErrorCount(), 2);
    EXPECT_TRUE(Posted.empty());
}

// The boundary pair shows the interval counts inclusively: ShowIntervalSeconds-1 seconds later
// gives 1 shown, while exactly ShowIntervalSeconds gives 2.
const TSpacingCase SpacingCases[] = {
    {"FiveSecondsApart", 5, 1},
    {"JustUnderTheInterval", TMasterErrorHandler::ShowIntervalSeconds - 1, 1},
    {"AtTheInterval", TMasterErrorHandler::ShowIntervalSeconds, 2},
    {"AMinuteApart", 60, 2},
};

// Each instantiation is named after its case's Name, so names must be unique, valid test
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, MasterErrorSpacingTest, ::testing::ValuesIn(SpacingCases),
                         [](const ::testing::TestParamInfo<TSpacingCase>& Info) { return std::string(Info.param.Name); });

// All MaxErrors calls return something other than eoTerminated. Call MaxErrors+1 terminates, and
// any later call is eoIgnored, so Terminate runs exactly once.
TEST_F(MasterErrorHandlerTest, TheErrorAfterTheLimitEndsTheProgramOnceAndNothingAfter)
{
    TMasterErrorHandler handler(Seams());
    for (int i = 0; i < TMasterErrorHandler::MaxErrors; ++i) {
        EXPECT_NE(handler.GenericError(QStringLiteral("again"), false, false), TMasterErrorHandler::eoTerminated);
    }
    EXPECT_EQ(Terminations, 0);
    EXPECT_EQ(handler.GenericError(QStringLiteral("one too many"), false, false), TMasterErrorHandler::eoTerminated);
    EXPECT_EQ(handler.GenericError(QStringLiteral("after the end"), false, false), TMasterErrorHandler::eoIgnored);
    EXPECT_EQ(Terminations, 1);
}

// Consent and Quiet are the two flags passed to GenericError; the counts are the expected sizes of
// the Shown, Posted and Stderr records.
struct TConsentCase {
    const char* Name;
    bool Consent;
    bool Quiet;
    TMasterErrorHandler::TErrorOutcome Outcome;
    size_t ShownCount;
    size_t PostedCount;
    size_t StderrCount;
};

std::ostream& operator<<(std::ostream& Out, const TConsentCase& Case)
{
    return Out << Case.Name;
}

class MasterErrorConsentTest : public MasterErrorHandlerTest, public ::testing::WithParamInterface<TConsentCase> {};

TEST_P(MasterErrorConsentTest, AReportLeavesOnlyWithConsentAndNeverInAQuietRun)
{
    const TConsentCase& check = GetParam();
    TMasterErrorHandler handler(Seams());
    EXPECT_EQ(handler.GenericError(QStringLiteral("Cannot open 'Sales'"), check.Consent, check.Quiet),
              check.Outcome);
    EXPECT_EQ(Shown.size(), check.ShownCount);
    EXPECT_EQ(Posted.size(), check.PostedCount);
    EXPECT_EQ(Stderr.size(), check.StderrCount);
    // The trace ring records again once the error was dealt with.
    EXPECT_FALSE(TracingPaused());
}

// Quiet wins over consent: both quiet rows end in eoQuiet with one stderr line and no post.
const TConsentCase ConsentCases[] = {
    {"NoConsentShowsTheError", false, false, TMasterErrorHandler::eoShown, 1, 0, 0},
    {"ConsentPostsTheReport", true, false, TMasterErrorHandler::eoPosted, 0, 1, 0},
    {"QuietRunWritesToStderr", false, true, TMasterErrorHandler::eoQuiet, 0, 0, 1},
    {"QuietRunWithConsentPostsNothing", true, true, TMasterErrorHandler::eoQuiet, 0, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, MasterErrorConsentTest, ::testing::ValuesIn(ConsentCases),
                         [](const ::testing::TestParamInfo<TConsentCase>& Info) { return std::string(Info.param.Name); });

// With consent but a post that fails, the outcome is eoShown and ShowError runs once while tracing
// is paused; tracing resumes after the call.
TEST_F(MasterErrorHandlerTest, TheShownErrorSeesTracingPausedAndAFailedPostFallsBackToTheWindow)
{
    TMasterErrorHandler::TSeams seams = Seams();
    seams.PostReport = [](const QString&) { return false; };
    TMasterErrorHandler handler(seams);
    EXPECT_EQ(handler.GenericError(QStringLiteral("lost"), true, false), TMasterErrorHandler::eoShown);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(TracingSeenWhileShown);
    EXPECT_FALSE(TracingPaused());
}

// The minute between the calls keeps the second error clear of the spacing interval. A resources
// error adds a plain tab hint, and a clipboard error repeats its text as a note.
TEST_F(MasterErrorHandlerTest, ResourceAndClipboardErrorsAddTheirOwnTexts)
{
    TMasterErrorHandler handler(Seams());
    handler.GenericError(QStringLiteral("Out of System Resources"), false, false);
    FNow = FNow.addSecs(60);
    handler.GenericError(QStringLiteral("Cannot open clipboard"), false, false);
    EXPECT_EQ(Plain, std::vector<QString>{QStringLiteral("Too many tabs open. Try closing one or more tabs.")});
    EXPECT_EQ(Notes, std::vector<QString>{QStringLiteral("Cannot open clipboard")});
}

// After SetClosing(true) an error is neither handled nor counted.
TEST_F(MasterErrorHandlerTest, AfterClosingNothingIsHandled)
{
    TMasterErrorHandler handler(Seams());
    handler.SetClosing(true);
    EXPECT_EQ(handler.GenericError(QStringLiteral("late"), false, false), TMasterErrorHandler::eoIgnored);
    EXPECT_EQ(handler.TotalErrorCount(), 0);
}

struct TRedactCase {
    const char* Name;
    const char* Text;
    const char* Expected;
};

std::ostream& operator<<(std::ostream& Out, const TRedactCase& Case)
{
    return Out << Case.Name;
}

// RedactErrorText reads the global CLIData. SetUp sets its source server and target user, and
// TearDown restores a default for other tests.
class RedactErrorTextTest : public ::testing::TestWithParam<TRedactCase> {
protected:
    void SetUp() override
    {
        CLIData() = TCLI_Data();
        CLIData().SrcServer = QStringLiteral("prod-db7");
        CLIData().TgtUser = QStringLiteral("alice");
    }
    void TearDown() override { CLIData() = TCLI_Data(); }
};

TEST_P(RedactErrorTextTest, NamesOfServersDatabasesUsersAndFilesAreTakenOut)
{
    EXPECT_EQ(RedactErrorText(QString::fromUtf8(GetParam().Text)), QString::fromUtf8(GetParam().Expected));
}

// The server is stored lower-case but appears upper-case in the text, so matching ignores case. A
// path's trailing full stop is removed with it, and a slash between words is not taken for a path.
const TRedactCase RedactCases[] = {
    {"QuotedDatabase", "Cannot open database 'Sales' now", "Cannot open database <removed> now"},
    {"BracketedAndDoubleQuoted", "Object [dbo].[Orders] in \"HR\"", "Object <removed>.<removed> in <removed>"},
    {"UnixPath", "Cannot write /home/bob/p.rqx.", "Cannot write <removed>"},
    {"WindowsPath", "Cannot read C:\\Users\\bob\\x.rqx", "Cannot read <removed>"},
    {"CommandLineServerAndUser", "Login for alice on PROD-DB7 failed", "Login for <removed> on <removed> failed"},
    {"SlashInsideAWordStays", "read and/or write", "read and/or write"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RedactErrorTextTest, ::testing::ValuesIn(RedactCases),
                         [](const ::testing::TestParamInfo<TRedactCase>& Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace master_error_handler_test
