/*
 * Tests the replication model. TSQLRepArticle turns its codes into the texts scripts use: article
 * type, status, identity range option, pre-creation command and schema options as hex. TSQLRepSubs
 * also names its codes. TSQLRepPublish owns three lists for publications, articles and
 * subscriptions, adds to and clears them, and finds a publication or pull setting by name. Article
 * type is checked through a parameterized table of code and expected text. The last test makes
 * sure all four classes can be found in the registry by name.
 */
#include "model/sqlserver/replication.h"

#include "model/base_list.h"
#include "core/class_registry.h"

#include <gtest/gtest.h>

namespace replication_test {

namespace {

// One row of the article type table: a code and the text CalcType must give, read as Latin-1.
struct ArticleTypeCase {
    int AType;
    const char* Expected;
};

class ArticleTypeTest : public ::testing::TestWithParam<ArticleTypeCase> {};

// The subscription is created inside the publish object's list and stays owned there; the helper
// only fills in its publication name and type.
TSQLRepSubs* AddSub(TSQLRepPublish& Publish, const QString& PubName, int SubType)
{
    TSQLRepSubs* sub = Publish.AddSubscription();
    sub->PubName = PubName;
    sub->Sub_Type = SubType;
    return sub;
}

} // namespace

TEST_P(ArticleTypeTest, NamesTheArticleTypeForScripts)
{
    TSQLRepArticle article;
    article.AType = GetParam().AType;
    EXPECT_EQ(article.CalcType(), QString::fromLatin1(GetParam().Expected));
}

// The expected text depends on the whole code, not on each bit alone. 0 and 1 both give
// "logbased", and 24 adds "serializable" to 8's "proc exec". 320 (256 + 64) is "indexed view
// schema only", yet 321, one more, is plain "logbased".
INSTANTIATE_TEST_SUITE_P(Codes, ArticleTypeTest, ::testing::Values(
    ArticleTypeCase{0, "logbased"}, ArticleTypeCase{1, "logbased"}, ArticleTypeCase{3, "logbased manualfilter"},
    ArticleTypeCase{5, "logbased manualview"}, ArticleTypeCase{7, "logbased manualboth"},
    ArticleTypeCase{8, "proc exec"}, ArticleTypeCase{24, "serializable proc exec"},
    ArticleTypeCase{32, "proc schema only"}, ArticleTypeCase{64, "view schema only"},
    ArticleTypeCase{96, "aggregate schema only"}, ArticleTypeCase{128, "func schema only"},
    ArticleTypeCase{257, "indexed view logbased"}, ArticleTypeCase{259, "indexed view logbased manualfilter"},
    ArticleTypeCase{261, "indexed view logbased manualview"},
    ArticleTypeCase{263, "indexed view logbased manualboth"}, ArticleTypeCase{320, "indexed view schema only"},
    ArticleTypeCase{321, "logbased"}));

TEST(SQLRepArticle, StatusDropsItsLowestBitOnlyWhenSet)
{
    TSQLRepArticle article;
    // Odd codes drop to the next lower even value (17 gives 16, 1 gives 0, -1 gives -2), while
    // even codes, 16 included, give 0.
    const struct { int Status; int Expected; } cases[] = {{17, 16}, {16, 0}, {1, 0}, {0, 0}, {-1, -2}};
    for (const auto& c : cases) {
        article.Status = c.Status;
        EXPECT_EQ(article.CalcStatus(), c.Expected) << c.Status;
    }
}

TEST(SQLRepArticle, CodeTexts)
{
    TSQLRepArticle article;
    const QString ranges[] = {QStringLiteral("none"), QStringLiteral("auto"), QStringLiteral("manual"),
                              QStringLiteral("none")};
    const QString commands[] = {QString(), QStringLiteral("drop"), QStringLiteral("delete"),
                                QStringLiteral("truncate")};
    // Codes 0 to 3 give none, auto, manual and none again for the range, and empty, drop, delete
    // and truncate for the command.
    for (int code = 0; code < 4; ++code) {
        article.Ident_Range_Option = code;
        article.Pre_Creation_Cmd = code;
        EXPECT_EQ(article.IdentRangeOptionAsStr(), ranges[code]) << code;
        EXPECT_EQ(article.PreCreateCmdName(), commands[code]) << code;
    }
    // An out-of-range command code such as 4 gives an empty name.
    article.Pre_Creation_Cmd = 4;
    EXPECT_TRUE(article.PreCreateCmdName().isEmpty());
}

TEST(SQLRepArticle, SchemaOptionsAreHexDigitsOnOneLine)
{
    TSQLRepArticle article;
    // An empty option array gives an empty string.
    EXPECT_TRUE(article.SchemaOptionsStr().isEmpty());
    article.Schema_Option = QByteArray::fromHex("00000000080350DF");
    EXPECT_EQ(article.SchemaOptionsStr(), QStringLiteral("00000000080350DF"));
    // Each byte becomes two uppercase hex digits with no separators or line breaks, so 200 bytes
    // of 0xAB give 400 characters.
    article.Schema_Option = QByteArray(200, '\xAB');
    EXPECT_EQ(article.SchemaOptionsStr(), QStringLiteral("AB").repeated(200));
}

TEST(SQLRepSubs, CodeTexts)
{
    TSQLRepSubs sub;
    // All three codes default to 0, which reads as Push, read only and distributor.
    EXPECT_EQ(sub.SubTypeName(), QStringLiteral("Push"));
    EXPECT_EQ(sub.Update_ModeAsStr(), QStringLiteral("read only"));
    EXPECT_EQ(sub.DTS_PackLocAsStr(), QStringLiteral("distributor"));
    sub.Sub_Type = 1;
    sub.Update_Mode = 1;
    sub.DTS_Package_Loc = 1;
    EXPECT_EQ(sub.SubTypeName(), QStringLiteral("Pull"));
    EXPECT_EQ(sub.Update_ModeAsStr(), QStringLiteral("failover"));
    EXPECT_EQ(sub.DTS_PackLocAsStr(), QStringLiteral("subscriber"));
    // Only type 1 reads as Pull; 2 falls back to Push.
    sub.Sub_Type = 2;
    EXPECT_EQ(sub.SubTypeName(), QStringLiteral("Push"));
}

TEST(SQLRepPublish, AddsAndClearsItsThreeLists)
{
    TSQLRepPublish publish;
    EXPECT_EQ(publish.Pubs()->Count(), 0);
    TSQLRepPubs* pub = publish.AddPubs();
    TSQLRepArticle* article = publish.AddArticle();
    publish.AddArticle();
    TSQLRepSubs* sub = publish.AddSubscription();
    // Each Add call returns the very item it stored in its list.
    EXPECT_EQ(publish.Pubs()->Items(0), pub);
    EXPECT_EQ(publish.Articles()->Items(0), article);
    EXPECT_EQ(publish.Articles()->Count(), 2);
    EXPECT_EQ(publish.Subscriptions()->Items(0), sub);
    EXPECT_TRUE(pub->PubName.isEmpty());
    EXPECT_FALSE(sub->Full_Sub);

    // Clearing one list leaves the other two untouched.
    publish.ClearArticles();
    EXPECT_EQ(publish.Articles()->Count(), 0);
    EXPECT_EQ(publish.Pubs()->Count(), 1);
    publish.ClearPubs();
    publish.ClearSubscriptions();
    EXPECT_EQ(publish.Pubs()->Count(), 0);
    EXPECT_EQ(publish.Subscriptions()->Count(), 0);
}

TEST(SQLRepPublish, FindsThePublicationOfASubscriptionIgnoringCase)
{
    TSQLRepPublish publish;
    publish.AddPubs()->PubName = QStringLiteral("Orders");
    TSQLRepPubs* sales = publish.AddPubs();
    sales->PubName = QStringLiteral("Sales");
    publish.AddPubs()->PubName = QStringLiteral("SALES");
    TSQLRepSubs* sub = AddSub(publish, QStringLiteral("sales"), 0);
    // Names match ignoring case and the first match wins, so "sales" finds "Sales" ahead of
    // "SALES" added after it.
    EXPECT_EQ(publish.GetPub(sub), sales);
    sub->PubName = QStringLiteral("Stock");
    // An unknown name or a null subscription gives nullptr.
    EXPECT_EQ(publish.GetPub(sub), nullptr);
    EXPECT_EQ(publish.GetPub(nullptr), nullptr);
}

TEST(SQLRepPublish, PullPublicationFollowsTheFirstMatchingSubscription)
{
    TSQLRepPublish publish;
    AddSub(publish, QStringLiteral("Orders"), 0);
    AddSub(publish, QStringLiteral("Sales"), 1);
    AddSub(publish, QStringLiteral("Sales"), 0);
    EXPECT_FALSE(publish.IsPullPublish(QStringLiteral("orders")));
    // The first subscription with a matching name decides. "Sales" is found first with type 1, so
    // the answer is true even though a later "Sales" has type 0.
    EXPECT_TRUE(publish.IsPullPublish(QStringLiteral("SALES")));
    // A name with no subscription gives false.
    EXPECT_FALSE(publish.IsPullPublish(QStringLiteral("Stock")));
}

// A snapshot names each of them by class, so each must be registered to be
// read back.
TEST(SQLRepPublish, EveryClassIsRegistered)
{
    for (const char16_t* name : {u"TSQLRepPublish", u"TSQLRepPubs", u"TSQLRepArticle", u"TSQLRepSubs"}) {
        EXPECT_NE(TClassRegistry::Find(QStringView(name)), nullptr) << QString::fromUtf16(name).toStdString();
    }
}

}  // namespace replication_test
