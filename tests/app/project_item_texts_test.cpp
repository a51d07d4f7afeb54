/*
 * Table-driven checks of the free functions that turn a project list row into display text: the
 * message headline, the last-run caption, the one-line alert and its hint, and the delete hint.
 * Each parameterised suite builds a string or a TProjectListItem from one case struct, calls one
 * function and compares the result with the case's expected text. New behaviour is covered by
 * adding a case, not a new test body.
 */
#include "app/project_item_texts.h"

#include "core/date_time.h"
#include "project/project_list_item.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace project_item_texts_test {
namespace {

// One headline case: the raw update message, and the text expected back once it is trimmed and cut
// at the first bar.
struct THeadlineCase {
    QString Msg;
    QString Headline;
};

class ProjectMessageHeadlineTest : public ::testing::TestWithParam<THeadlineCase> {};

// The cases show trimming on both sides. A leading bar or empty input gives an empty headline:
// "|tail" yields "" because nothing comes before the bar.
TEST_P(ProjectMessageHeadlineTest, TakesTheTextBeforeTheFirstBar)
{
    EXPECT_EQ(ProjectMessageHeadline(GetParam().Msg), GetParam().Headline);
}

INSTANTIATE_TEST_SUITE_P(Messages, ProjectMessageHeadlineTest,
                         ::testing::Values(THeadlineCase{"  Loading tables | 12 of 40|x", "Loading tables"},
                                           THeadlineCase{" Comparing ", "Comparing"}, THeadlineCase{"|tail", ""},
                                           THeadlineCase{"", ""}));

// The row state a last-run case sets up before the call. Each value selects one branch of the
// switch below.
enum TRunLook { Never, RanBefore, GeneratingScript, Scripting, RunningWithMsg, RunningNoMsg };

struct TLastRunCase {
    const char* Name;
    TRunLook Look;
    bool Wide;
    QString Prefix;   // the text, or its start when a time follows
    // When set, the text must begin with Prefix and add more than six characters, with no "Never"
    // in it, because the exact form of the time is not pinned down.
    bool TimeFollows;
};

class ProjectLastRunTextTest : public ::testing::TestWithParam<TLastRunCase> {};

TEST_P(ProjectLastRunTextTest, SaysWhatTheRowIsDoing)
{
    TProjectListItem item;
    // Every case starts from the same message and start time, so only the flags set in the switch
    // decide which text is shown.
    item.UpdateMsg = QStringLiteral("Loading source|details");
    item.StartedRun = DateTimeFrom(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    switch (GetParam().Look) {
    case RanBefore: item.LastRun = DateTimeFrom(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))); break;
    case GeneratingScript:
        item.GeneratingScript = true;
        item.Running = true;
        break;
    case Scripting: item.Scripting = true; break;
    case RunningWithMsg: item.DataRunning = true; break;
    // The message is cleared here so that the run's start time is shown instead of a headline.
    case RunningNoMsg:
        item.Running = true;
        item.UpdateMsg.clear();
        break;
    case Never: break;
    }
    const QString text = ProjectLastRunText(item, GetParam().Wide);
    if (GetParam().TimeFollows) {
        EXPECT_TRUE(text.startsWith(GetParam().Prefix)) << text.toStdString();
        // With an empty narrow prefix, this means the whole text must be longer than six
        // characters.
        EXPECT_GT(text.size(), GetParam().Prefix.size() + 6) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Never")));
    } else {
        EXPECT_EQ(text, GetParam().Prefix);
    }
}

// The generator lambda turns each case's Name into its test name, so a failing branch is reported
// by name.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProjectLastRunTextTest,
    ::testing::Values(TLastRunCase{"NeverNarrow", Never, false, "Never Run", false},
                      TLastRunCase{"NeverWide", Never, true, "Last Run: Never", false},
                      TLastRunCase{"RanWide", RanBefore, true, "Last Run: ", true},
                      TLastRunCase{"RanNarrow", RanBefore, false, "", true},
                      TLastRunCase{"Generating", GeneratingScript, true, "Loading source", false},
                      TLastRunCase{"Scripting", Scripting, false, "Executing script..", false},
                      TLastRunCase{"RunningShowsTheHeadline", RunningWithMsg, true, "Loading source", false},
                      TLastRunCase{"RunningWithoutMessageWide", RunningNoMsg, true, "Run Started: ", true},
                      TLastRunCase{"RunningWithoutMessageNarrow", RunningNoMsg, false, "", true}),
    [](const ::testing::TestParamInfo<TLastRunCase>& Info) { return std::string(Info.param.Name); });

struct TAlertCase {
    QString Alert;
    QString Target;
    QString Line;
    QString Hint;
};

class ProjectAlertTextTest : public ::testing::TestWithParam<TAlertCase> {};

TEST_P(ProjectAlertTextTest, ShortLineAndFullHint)
{
    TProjectListItem item;
    item.AlertMsg = GetParam().Alert;
    item.AlertMsgTarget = GetParam().Target;
    EXPECT_EQ(ProjectAlertLine(item), GetParam().Line);
    EXPECT_EQ(ProjectAlertHint(item), GetParam().Hint);
}

// In the first case the line keeps only the text before the bar, trimmed, with CR LF turned into
// one space. The hint keeps the raw text and only turns the bar into a newline. In the second case
// a literal backslash-n becomes a space in the line and a newline in the hint, <BR> breaks only
// the hint, and the target is appended to both.
INSTANTIATE_TEST_SUITE_P(
    Alerts, ProjectAlertTextTest,
    ::testing::Values(TAlertCase{"  Login failed\r\nfor sa|Server said no  ", "", "Login failed for sa",
                                 "  Login failed\r\nfor sa\nServer said no  "},
                      TAlertCase{"Cannot connect\\nretry<BR>later", "(target)", "Cannot connect retry<BR>later (target)",
                                 "Cannot connect\nretry\nlater (target)"},
                      TAlertCase{"Plain", "", "Plain", "Plain"}));

// The flag decides the wording: false keeps the "will remain" text about the file, true drops it
// for "deleted".
TEST(ProjectDeleteHintTest, SaysTheFileGoesWhenDeletingRemovesIt)
{
    EXPECT_TRUE(ProjectDeleteHint(false).contains(QStringLiteral("will remain")));
    EXPECT_FALSE(ProjectDeleteHint(true).contains(QStringLiteral("remain")));
    EXPECT_TRUE(ProjectDeleteHint(true).contains(QStringLiteral("deleted")));
}

} // namespace
} // namespace project_item_texts_test
