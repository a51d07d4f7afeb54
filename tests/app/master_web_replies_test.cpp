/*
 * Drives TMasterWebReplies through injected seams, so no network or window is needed: a fixed
 * clock, and recorders for notes, feedback hints and posts. The fixture's settings have the next
 * update check one day after that clock. Tests start an update check or send feedback, which both
 * reach Post. They then feed WebReturned a reply kind and text, and compare what was noted,
 * hinted, posted and scheduled. A negative kind is the failed form of the same action.
 */
#include "app/master_web_replies.h"

#include "core/date_time.h"
#include "project/system_settings.h"

#include <gtest/gtest.h>

#include <optional>

namespace master_web_replies_test {

const QDateTime RepliesClock(QDate(2026, 3, 10), QTime(14, 30));
const TDateTime RepliesStartCheck = DateTimeFrom(QDateTime(QDate(2026, 3, 11), QTime(14, 30)));

class RepliesFixture {
public:
    // Replies is built from MakeSeams in the initializer list, before the recorders declared below
    // it exist. This works because the lambdas keep only this and touch those members when called
    // later, so a fixture must stay where it was built.
    RepliesFixture()
        : Replies(MakeSeams())
    {
        Settings.NextCheck = RepliesStartCheck;
        Replies.SetSettings(&Settings);
    }

    TMasterWebReplies::TSeams MakeSeams()
    {
        TMasterWebReplies::TSeams seams;
        seams.Now = [] { return RepliesClock; };
        seams.ShowNote = [this](const QString& Text, int Milliseconds) {
            Notes << Text;
            NoteTimes << Milliseconds;
        };
        seams.SetFeedbackHint = [this](const QString& Text) { Hints << Text; };
        // Keeps the progress callback so a test can call it as a transfer would; the post starts
        // only if PostStarts is set.
        seams.Post = [this](TWebActionType Kind, const QStringList& Lines, TWebProg Progress) {
            Posted.push_back({Kind, Lines});
            LastProgress = std::move(Progress);
            return PostStarts;
        };
        return seams;
    }

    TSystemSettings Settings;
    TMasterWebReplies Replies;
    QStringList Notes;
    QList<int> NoteTimes;
    QStringList Hints;
    std::vector<std::pair<TWebActionType, QStringList>> Posted;
    TWebProg LastProgress;
    bool PostStarts = true;
};

enum TCheck { ckNone, ckManual, ckAutomatic };

// The check run first (if any), the kind and text given to WebReturned, the note expected (none if
// empty) and whether NextCheck must leave its start value.
struct TReplyCase {
    const char* Name;
    TCheck Check;
    qintptr Kind;
    QString Reply;
    std::optional<QString> Note;
    bool NextCheckMoved;
};

class MasterWebRepliesTest : public ::testing::TestWithParam<TReplyCase> {};

TEST_P(MasterWebRepliesTest, ReplyGivesTheNoteAndTheNextCheck)
{
    const TReplyCase& item = GetParam();
    RepliesFixture fixture;
    // With ckNone the reply arrives while no check is pending.
    if (item.Check != ckNone) {
        ASSERT_TRUE(fixture.Replies.StartUpdateCheck(item.Check == ckManual));
        ASSERT_EQ(fixture.Posted.size(), 1u);
        EXPECT_EQ(fixture.Posted[0].first, watVerCheck);
    }
    fixture.Replies.WebReturned(item.Kind, item.Reply);
    if (item.Note) {
        EXPECT_EQ(fixture.Notes, QStringList{*item.Note});
        EXPECT_EQ(fixture.NoteTimes, QList<int>{10000});
    } else {
        EXPECT_TRUE(fixture.Notes.isEmpty()) << fixture.Notes.join(QLatin1Char('|')).toStdString();
    }
    // Midnight seven days after the clock's date, 10 March to 17 March; every other case must keep
    // the start value.
    const TDateTime moved = DateTimeFrom(QDateTime(QDate(2026, 3, 17), QTime(0, 0)));
    EXPECT_EQ(fixture.Settings.NextCheck, item.NextCheckMoved ? moved : RepliesStartCheck);
    EXPECT_FALSE(fixture.Replies.CheckPending());
    EXPECT_FALSE(fixture.Replies.RunningBackgroundCheck());
}

const QString RepliesLatest = QStringLiteral("confirmed this is the latest version. You run 0.1");
const QString RepliesNews = QStringLiteral("Version 0.2 is out.<BR>It compares faster.");
const QString RepliesNewsNote =
    QStringLiteral("Just received the latest update info and \nVersion 0.2 is out.\nIt compares faster.");
const QString RepliesFailed = QStringLiteral("Check for updates failed. Try visiting https://www.sqlqrx.com");

// News has its <BR> turned into a line break and gets the received-info prefix. An automatic check
// stays quiet on RepliesLatest, yet the bare 36-character phrase is shown and moves the check like
// news. Failed checks show RepliesFailed whatever the reply text.
INSTANTIATE_TEST_SUITE_P(
    Cases, MasterWebRepliesTest,
    ::testing::Values(
        TReplyCase{"manual latest", ckManual, watVerCheck, RepliesLatest,
                   QStringLiteral("Just received the latest update info and \n") + RepliesLatest, false},
        TReplyCase{"manual news", ckManual, watVerCheck, RepliesNews, RepliesNewsNote, false},
        TReplyCase{"automatic latest says nothing", ckAutomatic, watVerCheck, RepliesLatest, std::nullopt, false},
        TReplyCase{"automatic news", ckAutomatic, watVerCheck, RepliesNews, RepliesNewsNote, true},
        TReplyCase{"automatic 36 characters", ckAutomatic, watVerCheck,
                   QStringLiteral("confirmed this is the latest version"),
                   QStringLiteral("Just received the latest update info and \nconfirmed this is the latest version"),
                   true},
        TReplyCase{"automatic failed", ckAutomatic, -watVerCheck, QStringLiteral("no route"), RepliesFailed, false},
        TReplyCase{"manual failed", ckManual, -watVerCheck, QStringLiteral("no route"), RepliesFailed, false},
        TReplyCase{"reply without a check", ckNone, watVerCheck, RepliesNews, std::nullopt, false},
        TReplyCase{"feedback sent", ckNone, watFeedback, QStringLiteral("Thank you for your feedback"),
                   QStringLiteral("Thank you for your feedback"), false},
        TReplyCase{"feedback failed", ckNone, -watFeedback, QStringLiteral("The server answered with HTTP status 500."),
                   QStringLiteral("Your feedback could not be sent.\nThe server answered with HTTP status 500."),
                   false}),
    [](const auto& Info) {
        // Test names may hold only letters, digits and underscores, so spaces become underscores.
        QString name = QString::fromLatin1(Info.param.Name);
        return name.replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

TEST(MasterWebRepliesFeedbackTest, FeedbackReplyResetsTheButtonHint)
{
    for (const qintptr kind : {qintptr(watFeedback), -qintptr(watFeedback)}) {
        RepliesFixture fixture;
        fixture.Replies.WebReturned(kind, QStringLiteral("reply"));
        EXPECT_EQ(fixture.Hints, QStringList{QStringLiteral("Provide us with feedback")});
    }
}

TEST(MasterWebRepliesFeedbackTest, OnlyUnsentEntriesArePostedAndMarked)
{
    RepliesFixture fixture;
    TFeedbackData sent;
    sent.Sent = true;
    sent.Comment = QStringLiteral("old");
    TFeedbackData plain;
    plain.Comment = QStringLiteral("new");
    plain.ScreenCap = "ffd8";   // a picture kept although the box was cleared
    TFeedbackData pictured;
    pictured.Comment = QStringLiteral("look");
    pictured.SendImage = true;
    pictured.ScreenCap = "ffd8ff";
    pictured.AllowContact = true;
    pictured.Email = QStringLiteral("ann@example.com");
    // Entries are posted in list order, so Posted[0] is plain and Posted[1] is pictured; the entry
    // already sent is skipped.
    fixture.Replies.SendFeedback({&sent, &plain, &pictured});
    ASSERT_EQ(fixture.Posted.size(), 2u);
    EXPECT_TRUE(plain.Sent);
    EXPECT_TRUE(pictured.Sent);
    const QStringList& plainLines = fixture.Posted[0].second;
    EXPECT_EQ(fixture.Posted[0].first, watFeedback);
    EXPECT_TRUE(plainLines.contains(QStringLiteral("Comment=new")));
    EXPECT_FALSE(plainLines.filter(QStringLiteral("ScreenCap=")).size()) << "no picture without the tick";
    EXPECT_FALSE(plainLines.filter(QStringLiteral("Email=")).size()) << "no address without consent";
    const QStringList& picturedLines = fixture.Posted[1].second;
    EXPECT_TRUE(picturedLines.contains(QStringLiteral("ScreenCap=ffd8ff")));
    EXPECT_TRUE(picturedLines.contains(QStringLiteral("Email=ann@example.com")));
}

TEST(MasterWebRepliesFeedbackTest, EntryWhosePostCannotStartStaysUnsent)
{
    RepliesFixture fixture;
    // A post that cannot start leaves Sent false, so the next SendFeedback tries the same entry
    // again.
    fixture.PostStarts = false;
    TFeedbackData entry;
    entry.Comment = QStringLiteral("hello");
    fixture.Replies.SendFeedback({&entry});
    EXPECT_FALSE(entry.Sent);
    fixture.PostStarts = true;
    fixture.Replies.SendFeedback({&entry});
    EXPECT_TRUE(entry.Sent);
}

TEST(MasterWebRepliesFeedbackTest, ProgressShowsOnTheHintWhileUnderWay)
{
    const struct {
        qint64 Total;
        qint64 Current;
        const char* Hint;
    } cases[] = {{200, 50, "Sent 25% of feedback data"}, {3, 2, "Sent 67% of feedback data"},
                 {0, 0, nullptr}, {200, 200, nullptr}};
    // 50 of 200 gives 25%, and 2 of 3 is 66.7% shown as 67%, so the percentage is rounded. A zero
    // total and a finished transfer leave the hint alone.
    for (const auto& item : cases) {
        RepliesFixture fixture;
        TFeedbackData entry;
        entry.Comment = QStringLiteral("x");
        fixture.Replies.SendFeedback({&entry});
        ASSERT_TRUE(fixture.LastProgress);
        bool cancel = false;
        fixture.LastProgress(nullptr, item.Total, item.Current, cancel);
        EXPECT_EQ(fixture.Hints, item.Hint ? QStringList{QString::fromLatin1(item.Hint)} : QStringList())
            << item.Total << "/" << item.Current;
        EXPECT_FALSE(cancel);
    }
}

TEST(MasterWebRepliesUpdateTest, OneCheckAtATime)
{
    RepliesFixture fixture;
    // False asks for an automatic check, which counts as running in the background; while it is
    // pending a second start, even a manual one, is refused and posts nothing.
    EXPECT_TRUE(fixture.Replies.StartUpdateCheck(false));
    EXPECT_TRUE(fixture.Replies.RunningBackgroundCheck());
    EXPECT_FALSE(fixture.Replies.StartUpdateCheck(true));
    EXPECT_EQ(fixture.Posted.size(), 1u);
    EXPECT_TRUE(fixture.Posted[0].second.contains(QStringLiteral("Action=UpdateCheck")));

    RepliesFixture refused;
    // When Post cannot start, the check fails and nothing is left pending to block a later one.
    refused.PostStarts = false;
    EXPECT_FALSE(refused.Replies.StartUpdateCheck(true));
    EXPECT_FALSE(refused.Replies.CheckPending());
}

} // namespace master_web_replies_test
