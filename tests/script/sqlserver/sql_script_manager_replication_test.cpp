// Replication scripts of the SQL Server script manager: removing the
// subscriptions and articles of a publishing database and adding them
// back, the push agent and publication link of one subscription.

#include "script/sqlserver/sql_script_manager.h"

#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "model/base_list.h"
#include "model/sqlserver/replication.h"
#include "model/sqlserver/sql_schema.h"
#include "script/sqlserver/sql_script_factory.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_script_manager_replication_test {

namespace {

// Fixture with one 2016 schema named Shop that is both source and target of the manager, marked as
// a publisher on server PUBSRV. The manager runs in basic display mode. Tests fill the schema's
// publisher info through the helpers below and read back the manager's pre, standard and post
// lists.
class ReplicationTest : public ::testing::Test {
protected:
    ReplicationTest()
    {
        RegisterSqlSvrScriptClasses();
        Schema = Fx.Schema(2016, QStringLiteral("Shop"));
        Schema->ServerName = QStringLiteral("PUBSRV");
        // The NothingToScriptTest cases show what happens when this flag is false: each Describe
        // call leaves only a comment and returns an empty string.
        Schema->IsPublisher = true;
        // The schema view's command: one schema as source and target.
        Manager = std::make_unique<TSQLScriptManager>(Schema, Schema, false);
        Manager->SetOptions(&Fx.Options());
        Manager->BasicMode = true;
        Manager->GenScriptMode = gsmDisplay;
    }

    // Every helper adds its rows to this one publisher info, so rows build up across helper calls
    // within a test until a Clear call removes them.
    TSQLRepPublish& Info() { return *Schema->PublisherInfo(); }

    // Adds an article whose source and destination are both dbo.<Name>. Type defaults to 1,
    // Pre_Creation_Cmd is 1 and Ident_Range_Option is 2. Tests override single fields on the
    // returned pointer per case.
    TSQLRepArticle* Article(const QString& Publication, const QString& Name, int Type = 1)
    {
        TSQLRepArticle* article = Info().AddArticle();
        article->PubName = Publication;
        article->ArtName = Name;
        article->Source_Table_Schema = QStringLiteral("dbo");
        article->Source_Table = Name;
        article->Dest_Table = Name;
        article->Dest_Owner = QStringLiteral("dbo");
        article->AType = Type;
        article->Pre_Creation_Cmd = 1;
        article->Schema_Option = TBytes(QByteArray::fromHex("000000000803509F"));
        article->Ident_Range_Option = 2;
        return article;
    }

    // Adds one subscription row with Sync_Type 1. Nothing stops the same publication, subscriber
    // and database being added twice, which the restore test relies on.
    TSQLRepSubs* Subscription(const QString& Publication, const QString& Subscriber, const QString& Database)
    {
        TSQLRepSubs* sub = Info().AddSubscription();
        sub->PubName = Publication;
        sub->SubName = Subscriber;
        sub->Dest_DB = Database;
        sub->Sync_Type = 1;
        return sub;
    }

    // Adds a publication row by name. The link test shows that DescribeCreateSPLink writes nothing
    // for a subscription whose publication has no row here.
    TSQLRepPubs* Publication(const QString& Name)
    {
        TSQLRepPubs* pub = Info().AddPubs();
        pub->PubName = Name;
        return pub;
    }

    // All() joins all three lists, while Standard, Pre and Post each read a single list.
    QString All() const { return Manager->AllScriptsAsText(); }
    QString Standard() const { return Manager->Script().Text(); }
    QString Pre() const { return Manager->PreScript().Text(); }
    QString Post() const { return Manager->PostScript().Text(); }

    TSqlScriptFixture Fx;
    TSQLSvrBaseSchema* Schema = nullptr;
    std::unique_ptr<TSQLScriptManager> Manager;
};

// ---------------------------------------------------------------------------
// Goldens

TEST_F(ReplicationTest, RemovalDropsEachPublicationsSubscriptionsOnceThenEveryArticle)
{
    // Four rows across P, Q and lowercase p. The expected count of two sp_dropsubscription calls
    // means the lowercase p row adds no drop of its own next to P's.
    Subscription(QStringLiteral("P"), QStringLiteral("SUB1"), QStringLiteral("DB1"));
    Subscription(QStringLiteral("P"), QStringLiteral("SUB2"), QStringLiteral("DB1"));
    Subscription(QStringLiteral("Q"), QStringLiteral("SUB1"), QStringLiteral("DB2"));
    Subscription(QStringLiteral("p"), QStringLiteral("SUB1"), QStringLiteral("DB1"));
    Article(QStringLiteral("P"), QStringLiteral("Orders"));
    Article(QStringLiteral("Q"), QStringLiteral("Customers"));
    // The returned text must equal the standard list, so the call returns what it wrote there.
    const QString result = Manager->DescribeDropArticles(false);
    EXPECT_EQ(result, Standard());
    // Counted over all three lists together, so the test holds wherever the manager places the
    // drops.
    EXPECT_EQ(All().count(QStringLiteral("sp_dropsubscription")), 2);
    EXPECT_TRUE(WellFormedTsql(All()));
    EXPECT_TRUE(MatchesGolden(All(), QStringLiteral("replication_drop.sql")));
}

TEST_F(ReplicationTest, RestoringAddsArticlesThenOneSubscriptionPerPublicationSubscriberAndDatabase)
{
    // The three articles cover three cases: type 3 with a vertical partition and status 2; type 1
    // with an auto identity range and its own commands and status 17; and type 8 with no
    // pre-creation command and status 1.
    TSQLRepArticle* manual = Article(QStringLiteral("P"), QStringLiteral("Orders"), 3);
    manual->Vertical_Partition = true;
    manual->Status = 2;
    TSQLRepArticle* automatic = Article(QStringLiteral("Q"), QStringLiteral("Customers"), 1);
    automatic->Status = 17;
    automatic->Ident_Range_Option = 1;
    automatic->PubID_Range = 10000;
    automatic->IDent_Range = 1000;
    automatic->Threshold = 80;
    // In C++ source this literal is \\share\customers.sql, a path with two leading backslashes.
    automatic->Creation_Script = QStringLiteral("\\\\share\\customers.sql");
    automatic->Ins_Cmd = QStringLiteral("CALL sp_MSins_dboCustomers");
    automatic->Del_Cmd = QStringLiteral("CALL sp_MSdel_dboCustomers");
    automatic->Upd_Cmd = QStringLiteral("SCALL sp_MSupd_dboCustomers");
    TSQLRepArticle* plain = Article(QStringLiteral("Q"), QStringLiteral("Notes"), 8);
    plain->Status = 1;
    plain->Pre_Creation_Cmd = 0;
    // Three distinct publication, subscriber and database rows, plus the row below that differs
    // from the third only in case. The expected three sp_addsubscription calls mean that case-only
    // duplicate adds no call.
    Subscription(QStringLiteral("P"), QStringLiteral("SUB1"), QStringLiteral("DB1"));
    Subscription(QStringLiteral("Q"), QStringLiteral("SUB1"), QStringLiteral("DB1"))->Update_Mode = 1;
    Subscription(QStringLiteral("Q"), QStringLiteral("SUB1"), QStringLiteral("DB2"))->Sync_Type = 0;
    // A second row of the same subscription (one per article).
    Subscription(QStringLiteral("q"), QStringLiteral("sub1"), QStringLiteral("db2"));

    // As the schema view's command joins them.
    const QString articles = Manager->DescribeCreateArticles(false);
    // Captured before the subscriptions are described. The golden compares this capture followed
    // by the one taken after DescribeCreateSubs.
    const QString articleScript = All();
    EXPECT_EQ(articles, Standard());
    const QString subs = Manager->DescribeCreateSubs(false);
    EXPECT_EQ(subs, Standard());
    const QString subsScript = All();
    EXPECT_EQ(subsScript.count(QStringLiteral("sp_addsubscription")), 3);
    // Reinitialization calls are looked for in the post list only, and two of the three
    // subscriptions are expected to get one.
    EXPECT_EQ(Post().count(QStringLiteral("sp_reinitsubscription")), 2);
    EXPECT_TRUE(WellFormedTsql(articleScript + subsScript));
    EXPECT_TRUE(MatchesGolden(articleScript + subsScript, QStringLiteral("replication_create.sql")));
}

TEST_F(ReplicationTest, PushAgentAndPublicationLinkWriteNoPassword)
{
    // This publication row lets DescribeCreateSPLink find the publication of the windows
    // subscription.
    Publication(QStringLiteral("P"));
    // windows uses SecMode 1 with a full schedule. login uses SecMode 0 with a login name, a job
    // login and DTS_Package_Loc 1. The golden holds both agent calls and the link, in that order.
    TSQLRepSubs* windows = Subscription(QStringLiteral("P"), QStringLiteral("SUB1"), QStringLiteral("DB1"));
    windows->SecMode = 1;
    windows->freq_type = 64;
    windows->freq_int = 1;
    windows->freq_subday = 4;
    windows->freq_subday_int = 5;
    windows->freq_act_start_date = 20240101;
    windows->freq_act_end_date = 99991231;
    windows->freq_act_end_day = 235959;
    TSQLRepSubs* login = Subscription(QStringLiteral("P"), QStringLiteral("SUB2"), QStringLiteral("DB2"));
    login->SecMode = 0;
    login->Login_name = QStringLiteral("repl");
    login->Job_Login_name = QStringLiteral("DOMAIN\\agent");
    login->freq_type = 4;
    login->DTS_Package_Loc = 1;
    Manager->DescribeCreateAddAgent(Schema, windows);
    Manager->DescribeCreateAddAgent(Schema, login);
    Manager->DescribeCreateSPLink(Schema, windows);
    EXPECT_TRUE(WellFormedTsql(All()));
    EXPECT_TRUE(MatchesGolden(All(), QStringLiteral("replication_agent.sql")));
}

// ---------------------------------------------------------------------------
// Edge cases

struct StatusCase {
    const char* Label;
    int Status;
    const char* Line;   // empty: no status line
};

// Each case adds one article of publication P and sets only its Status.
class ArticleStatusTest : public ReplicationTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ArticleStatusTest, StatusLineCarriesTheStatusWithoutItsLowestBit)
{
    Article(QStringLiteral("P"), QStringLiteral("Orders"))->Status = GetParam().Status;
    const QString text = Manager->DescribeCreateArticles(false);
    const QString line = QString::fromLatin1(GetParam().Line);
    if (line.isEmpty()) {
        EXPECT_FALSE(text.contains(QStringLiteral("@status"))) << (text).toStdString();
    } else {
        // A matched line must be indented 19 spaces and followed by a comma and CRLF, so the
        // status is never the last parameter of the call.
        EXPECT_TRUE(text.contains(QString(19, u' ') + line + QStringLiteral(",\r\n"))) << (text).toStdString();
    }
}

// Expected pairs: status 2 writes @status = 0, status 17 writes @status = 16, and statuses 1 and 0
// write no @status line at all.
INSTANTIATE_TEST_SUITE_P(Statuses, ArticleStatusTest,
                         ::testing::Values(StatusCase{"Two", 2, "@status = 0"}, StatusCase{"Seventeen", 17, "@status = 16"},
                                           StatusCase{"One", 1, ""}, StatusCase{"Zero", 0, ""}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

struct EndCase {
    const char* Label;
    int Type;
    int RangeOption;
    QStringList LastLines;
};

class ArticleEndTest : public ReplicationTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ArticleEndTest, TheCallEndsWithPartitionAndIdentityRangeLines)
{
    TSQLRepArticle* article = Article(QStringLiteral("P"), QStringLiteral("Orders"), GetParam().Type);
    article->Ident_Range_Option = GetParam().RangeOption;
    article->PubID_Range = 100;
    // A value above the 32-bit range, so the check shows it written out in full as 5000000000.
    article->IDent_Range = 5000000000LL;
    article->Threshold = 90;
    Manager->DescribeCreateArticles(false);
    QStringList lines;
    for (int i = 0; i < Manager->Script().Count(); ++i) {
        lines << Manager->Script()[i];
    }
    // The call's lines before its empty line and the closing GO.
    ASSERT_GE(lines.size(), GetParam().LastLines.size() + 3);
    const QStringList last = lines.mid(lines.size() - 3 - GetParam().LastLines.size(), GetParam().LastLines.size());
    QStringList expected;
    for (const QString& line : GetParam().LastLines) {
        // Each expected line gets the 19-space indent that the call's parameter lines carry.
        expected << QString(19, u' ') + line;
    }
    EXPECT_EQ(last, expected);
}

// Manual option 2 ends on the manual line. Auto option 1 adds the pool range, range and threshold
// lines after it. Type 8 with option 0 has no vertical_partition line but adds
// force_invalidate_snapshot before 'none'. Only the last line of each case ends with a semicolon.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ArticleEndTest,
    ::testing::Values(EndCase{"ManualFilter", 3, 2,
                              {"@vertical_partition = N'false',", "@identityrangemanagementoption = N'manual';"}},
                      EndCase{"Auto", 3, 1,
                              {"@vertical_partition = N'false',", "@identityrangemanagementoption = N'auto',",
                               "@pub_identity_range = 100,", "@identity_range = 5000000000,", "@threshold = 90;"}},
                      EndCase{"ProcedureNoPartition", 8, 0,
                              {"@force_invalidate_snapshot = 1,", "@identityrangemanagementoption = N'none';"}}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// With an article but no subscription rows, nothing goes to pre and no "No Subscriptions" comment
// appears. The expected text even includes the space after the comma on the @article line.
TEST_F(ReplicationTest, PublisherWithoutSubscriptionsDropsOnlyItsArticles)
{
    Article(QStringLiteral("P"), QStringLiteral("Orders"));
    const QString result = Manager->DescribeDropArticles(false);
    EXPECT_EQ(Pre(), QString());
    EXPECT_FALSE(All().contains(QStringLiteral("sp_dropsubscription"))) << (All()).toStdString();
    EXPECT_FALSE(All().contains(QStringLiteral("No Subscriptions"))) << (All()).toStdString();
    EXPECT_EQ(result, QStringLiteral("EXEC sp_droparticle @publication = N'P',\r\n"
                                     "                    @article = N'Orders', \r\n"
                                     "                    @force_invalidate_snapshot=1;\r\n"
                                     "GO\r\n"
                                     "\r\n"));
}

struct NoDataCase {
    const char* Label;
    bool Publisher;
    // Runs one Describe method on the manager and returns its result.
    std::function<QString(TSQLScriptManager&)> Call;
    const char* Comment;
};

class NothingToScriptTest : public ReplicationTest, public ::testing::WithParamInterface<NoDataCase> {};

// Publisher false covers the non-publisher comments. Publisher true with empty publisher info
// covers the "none found" comments.
TEST_P(NothingToScriptTest, LeavesOnlyItsCommentAndAnEmptyResult)
{
    Schema->IsPublisher = GetParam().Publisher;
    // A line left in the post list beforehand. The checks below look only at the standard and pre
    // lists.
    Manager->PostScript().Add(QStringLiteral("-- left from before"));
    EXPECT_EQ(GetParam().Call(*Manager), QString());
    // The call must return an empty string, not its comment, while the standard list holds exactly
    // that comment and CRLF.
    EXPECT_EQ(Standard(), QString::fromLatin1(GetParam().Comment) + QStringLiteral("\r\n"));
    EXPECT_EQ(Pre(), QString());
}

// The two non-publisher wordings are split by method: DescribeDropSubs and DescribeCreateArticles
// use one, DescribeDropArticles and DescribeCreateSubs the other.
INSTANTIATE_TEST_SUITE_P(
    Calls, NothingToScriptTest,
    ::testing::Values(
        NoDataCase{"DropSubsNoPublisher", false, [](TSQLScriptManager& M) { return M.DescribeDropSubs(false); },
                   "-- This database is not a publisher for replication"},
        NoDataCase{"DropArticlesNoPublisher", false,
                   [](TSQLScriptManager& M) { return M.DescribeDropArticles(false); },
                   "-- This database is not configured for replication or set as a replication publisher"},
        NoDataCase{"CreateArticlesNoPublisher", false,
                   [](TSQLScriptManager& M) { return M.DescribeCreateArticles(false); },
                   "-- This database is not a publisher for replication"},
        NoDataCase{"CreateSubsNoPublisher", false, [](TSQLScriptManager& M) { return M.DescribeCreateSubs(false); },
                   "-- This database is not configured for replication or set as a replication publisher"},
        NoDataCase{"DropSubsNone", true, [](TSQLScriptManager& M) { return M.DescribeDropSubs(false); },
                   "-- No Subscriptions found to remove"},
        NoDataCase{"DropArticlesNone", true, [](TSQLScriptManager& M) { return M.DescribeDropArticles(false); },
                   "-- No articles found to remove"},
        NoDataCase{"CreateArticlesNone", true, [](TSQLScriptManager& M) { return M.DescribeCreateArticles(false); },
                   "-- No articles found to add"},
        NoDataCase{"CreateSubsNone", true, [](TSQLScriptManager& M) { return M.DescribeCreateSubs(false); },
                   "-- No Subscriptions found to Add"}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// Unlike the cases above, a line already in the standard list stays there, and the non-publisher
// comment is appended after it.
TEST_F(ReplicationTest, AddingArticlesToANonPublisherAppendsItsComment)
{
    Schema->IsPublisher = false;
    Manager->Script().Add(QStringLiteral("-- earlier"));
    Manager->DescribeCreateArticles(false);
    EXPECT_EQ(Standard(), QStringLiteral("-- earlier\r\n-- This database is not a publisher for replication\r\n"));
}

// A manager with Other as source and Shop as target. Passing true reads the target's articles.
// Passing false reads Other's, which has none, and returns an empty string.
TEST_F(ReplicationTest, TargetSchemaIsUsedWhenAsked)
{
    TSQLSvrBaseSchema* other = Fx.Schema(2016, QStringLiteral("Other"));
    TSQLScriptManager manager(other, Schema, false);
    Article(QStringLiteral("P"), QStringLiteral("Orders"));
    EXPECT_TRUE(manager.DescribeDropArticles(true).contains(QStringLiteral("sp_droparticle")));
    EXPECT_EQ(manager.DescribeDropArticles(false), QString());
}

// Freq_type 0 writes nothing. Freq_type 4 with Sub_Type 1 still writes nothing. Only Sub_Type 2
// writes the push agent call.
TEST_F(ReplicationTest, AgentIsWrittenOnlyForAScheduledPushSubscription)
{
    Publication(QStringLiteral("P"));
    TSQLRepSubs* sub = Subscription(QStringLiteral("P"), QStringLiteral("SUB1"), QStringLiteral("DB1"));
    sub->freq_type = 0;
    Manager->DescribeCreateAddAgent(Schema, sub);
    sub->freq_type = 4;
    sub->Sub_Type = 1;
    Manager->DescribeCreateAddAgent(Schema, sub);
    EXPECT_EQ(Standard(), QString());
    sub->Sub_Type = 2;
    Manager->DescribeCreateAddAgent(Schema, sub);
    EXPECT_TRUE(Standard().startsWith(QStringLiteral("EXEC sp_addpushsubscription_agent"))) << (Standard()).toStdString();
    // No link without the subscription's publication.
    TSQLRepSubs* orphan = Subscription(QStringLiteral("Gone"), QStringLiteral("SUB1"), QStringLiteral("DB1"));
    // Cleared so the check below sees only what the link call wrote.
    Manager->Script().Clear();
    Manager->DescribeCreateSPLink(Schema, orphan);
    EXPECT_EQ(Standard(), QString());
}

TEST_F(ReplicationTest, HostileNamesStayInsideTheirLiterals)
{
    // For each name, all article, subscription and publication rows are cleared, then rebuilt with
    // that name in every text field, the server name and the database name.
    for (const THostileName& hostile : HostileNames()) {
        Info().ClearArticles();
        Info().ClearSubscriptions();
        Info().ClearPubs();
        const QString& n = hostile.Name;
        Publication(n);
        TSQLRepArticle* article = Article(n, n);
        article->Source_Table_Schema = n;
        article->Dest_Owner = n;
        article->Creation_Script = n;
        article->Ins_Cmd = n;
        TSQLRepSubs* sub = Subscription(n, n, n);
        sub->Login_name = n;
        sub->Job_Login_name = n;
        sub->freq_type = 4;
        Schema->ServerName = n;
        Schema->DatabaseName = n;
        const auto all = [&] {
            // The returned text is dropped. Text starts from everything the three lists hold after
            // the drop call.
            QString text = Manager->DescribeDropArticles(false);
            text = Manager->AllScriptsAsText();
            Manager->DescribeCreateArticles(false);
            text += Manager->AllScriptsAsText();
            Manager->DescribeCreateSubs(false);
            text += Manager->AllScriptsAsText();
            // Cleared before the agent and link calls, so their output is added to text only once.
            Manager->PreScript().Clear();
            Manager->Script().Clear();
            Manager->PostScript().Clear();
            Manager->DescribeCreateAddAgent(Schema, sub);
            Manager->DescribeCreateSPLink(Schema, sub);
            return text + Manager->AllScriptsAsText();
        };
        if (hostile.Refused) {
            // A refused name must make one of the steps throw EScriptError instead of producing a
            // script.
            EXPECT_THROW(all(), EScriptError) << hostile.Label;
            continue;
        }
        const QString script = all();
        // Eight EXEC calls are expected over the drop, article, subscription, agent and link steps
        // for one article and one subscription.
        EXPECT_EQ(script.count(QStringLiteral("EXEC ")), 8) << hostile.Label;
        // Names marked HasSentinel pass HostileSentinel to the checker; the others pass an empty
        // string.
        EXPECT_TRUE(WellFormedTsql(script, hostile.HasSentinel ? HostileSentinel : QString())) << hostile.Label;
    }
}

} // namespace

}  // namespace sql_script_manager_replication_test
