/*
 * Tests the loading of replication metadata (publications, their articles, subscriptions and
 * subscriber schedules) from scripted query answers. Each test picks a server version and marks
 * the database as a publisher through Published, then scripts answers for statements in the
 * replication golden file with Answer, AnswerProcedure or Fail, and calls Loader.LoadReplication
 * once. ResultOf turns a column list and sparse rows into the answer text, so a row only names the
 * positions a test cares about. The checks cover the resulting publication, article and
 * subscription lists, the alerts raised and which lists count as incompletely loaded.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/base_list.h"
#include "model/sqlserver/replication.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace sql2005_load_replication_test {

namespace {

// Golden file that holds every replication statement these tests answer or fail; statements are
// picked by the key given beside it.
const char* const ReplicationGoldens = "replication_queries.golden";

// A result column of a replication procedure: its name and Qt type.
struct ProcColumn {
    // Column name exactly as the procedure returns it, with spaces where the procedure has them.
    const char* Name;
    // Qt type name written into the column header of the scripted result.
    const char* Type;
};

// The columns of each procedure as far as the loader reads them.
const std::vector<ProcColumn> PublicationColumns = {
    {"pubid", "int"}, {"name", "QString"}, {"restricted", "int"}, {"status", "int"}, {"task", "int"},
    {"replication frequency", "int"}, {"synchronization method", "int"}, {"description", "QString"},
    {"immediate_sync", "bool"}, {"enabled_for_internet", "bool"}, {"allow_push", "bool"}, {"allow_pull", "bool"}};

// Thirty columns; the null-value test keeps only the first 20 to act as an older procedure that
// lacks the identity range columns.
const std::vector<ProcColumn> ArticleColumns = {
    {"article id", "int"}, {"article name", "QString"}, {"base object", "QString"},
    {"destination object", "QString"}, {"synchronization object", "QString"}, {"type", "int"}, {"status", "int"},
    {"filter", "QString"}, {"description", "QString"}, {"insert_command", "QString"},
    {"update_command", "QString"}, {"delete_command", "QString"}, {"creation script path", "QString"},
    {"vertical partition", "bool"}, {"pre_creation_cmd", "int"}, {"filter_clause", "QString"},
    {"schema_option", "QByteArray"}, {"dest_owner", "QString"}, {"source_owner", "QString"},
    {"unqua_source_object", "QString"}, {"sync_object_owner", "QString"}, {"unqualified_sync_object", "QString"},
    {"filter_owner", "QString"}, {"unqua_filter", "QString"}, {"auto_identity_range", "int"},
    {"publisher_identity_range", "int"}, {"identity_range", "qlonglong"}, {"threshold", "qlonglong"},
    {"identityrangemanagementoption", "int"}, {"fire_triggers_on_snapshot", "bool"}};

// Position 15 is dts_package_location and 16 subscriber_security_mode; the value test relies on
// these positions.
const std::vector<ProcColumn> SubscriptionColumns = {
    {"subscriber", "QString"}, {"publication", "QString"}, {"article", "QString"},
    {"destination database", "QString"}, {"subscription status", "int"}, {"synchronization type", "int"},
    {"subscription type", "int"}, {"full subscription", "bool"}, {"subscription name", "QString"},
    {"update mode", "int"}, {"distribution job id", "QByteArray"}, {"loopback_detection", "bool"},
    {"offload_enabled", "bool"}, {"offload_server", "QString"}, {"dts_package_name", "QString"},
    {"dts_package_location", "int"}, {"subscriber_security_mode", "int"}, {"subscriber_login", "QString"},
    {"subscriber_password", "QString"}, {"job_login", "QString"}};

// Positions 8 to 17 carry the schedule values that the value test expects in the subscription's
// freq_ fields.
const std::vector<ProcColumn> SubscriberInfoColumns = {
    {"publisher", "QString"}, {"subscriber", "QString"}, {"type", "int"}, {"login", "QString"},
    {"password", "QString"}, {"commit_batch_size", "int"}, {"status_batch_size", "int"},
    {"flush_frequency", "int"}, {"frequency_type", "int"}, {"frequency_interval", "int"},
    {"frequency_relative_interval", "int"}, {"frequency_recurrence_factor", "int"}, {"frequency_subday", "int"},
    {"frequency_subday_interval", "int"}, {"active_start_time_of_day", "int"}, {"active_end_time_of_day", "int"},
    {"active_start_date", "int"}, {"active_end_date", "int"}};

// One row: the values at the positions given, NULL elsewhere.
using Cells = std::map<int, std::string>;

// Builds the text of a scripted result: one header line per column, then one line per row. For
// example, Publication("Sales", "1") against the 12 publication columns gives "row: NULL \"Sales\"
// NULL \"1\"" followed by eight more " NULL" entries.
QString ResultOf(const std::vector<ProcColumn>& Columns, const std::vector<Cells>& Rows)
{
    QString Body;
    // Every column gets the same fixed size and scale after its type.
    for (const ProcColumn& Column : Columns)
        Body += QStringLiteral("column: \"%1\" %2 128 0\n").arg(QLatin1String(Column.Name), QLatin1String(Column.Type));
    for (const Cells& Row : Rows) {
        Body += QStringLiteral("row:");
        // Walks all column positions, not just the keys of the row, so each row has exactly as
        // many cells as there are columns.
        for (int Pos = 0; Pos < static_cast<int>(Columns.size()); ++Pos) {
            // A position missing from the map is written as an unquoted NULL, which is how the
            // tests give the loader null values.
            const auto Found = Row.find(Pos);
            // A value is put in double quotes as it stands; the value test writes a doubled
            // backslash here and expects one back, so the quoted text is unescaped when read.
            Body += Found == Row.end() ? QStringLiteral(" NULL")
                                       : QStringLiteral(" \"%1\"").arg(QString::fromStdString(Found->second));
        }
        Body += QLatin1Char('\n');
    }
    return Body;
}

// Result of the "article count" statement: one int column named count with a single row.
QString CountOf(int Count)
{
    return QStringLiteral("column: \"count\" int 10 0\nrow: \"%1\"\n").arg(Count);
}

// Sets only name (position 1) and status (position 3); the first ReplicationCase gives status "0"
// to a publication the loader must leave out.
Cells Publication(const std::string& Name, const std::string& Status)
{
    return {{1, Name}, {3, Status}};
}

// Fills only the article name; every other article column is NULL.
Cells Article(const std::string& Name)
{
    return {{1, Name}};
}

// Fills the first four subscription columns: subscriber, publication, article and destination
// database.
Cells Subscription(const std::string& Subscriber, const std::string& Pub, const std::string& Article,
                   const std::string& DestDB)
{
    return {{0, Subscriber}, {1, Pub}, {2, Article}, {3, DestDB}};
}

// Sets the publisher column to "SHOPSRV" and frequency_type (position 8) to the value the loader
// copies into freq_type.
Cells Schedule(const std::string& FreqType)
{
    return {{1, "SHOPSRV"}, {8, FreqType}};
}

// A replicated database: the publication rows, and for each golden the
// rows it answers (a golden left out is not to be asked).
struct ReplicationCase {
    // Shown by PrintTo as the name of the case in test output.
    const char* Title;
    // Server version handed to UseVersion.
    const char* Version;
    // Answer of the "publications" statement.
    std::vector<Cells> Publications;
    // Each entry answers the statement "articles <publication>".
    std::map<std::string, std::vector<Cells>> Articles;        // by publication
    // Each entry answers the statement "subscriptions <publication>"; an empty vector answers with
    // no rows.
    std::map<std::string, std::vector<Cells>> Subscriptions;   // by publication
    // Each entry answers the statement "subscriber <subscriber>"; an empty vector gives no
    // schedule row.
    std::map<std::string, std::vector<Cells>> Schedules;       // by subscriber
    // "publication", "publication.article", "publication|subscriber|database|article|freq_type"
    std::vector<const char*> Pubs;
    // Expected article list in order, each as "publication.article".
    std::vector<const char*> ArticleNames;
    // Expected subscription list in order, in the pipe-joined form shown above; the last field is
    // freq_type, which is 0 when no schedule row came back.
    std::vector<const char*> Subs;
};

// gtest finds this overload through the argument type and uses it to print a parameter, so a
// failing case shows its title and version instead of raw bytes.
void PrintTo(const ReplicationCase& Case, std::ostream* Out)
{
    *Out << Case.Title << " on " << Case.Version;
}

// Fixture shared by all tests here; it adds helpers that script replication answers and flatten
// the loaded lists into strings that can be compared.
class ReplicationLoadTest : public ModernLoadTest {
protected:
    // Sets the server version, sets IsPublisher so the loader does not skip replication (the skip
    // test shows a non-publisher reads nothing), and returns the publisher info object whose lists
    // the loader fills.
    TSQLRepPublish& Published(const QString& Version)
    {
        UseVersion(Version);
        Schema->IsPublisher = true;
        return *Schema->PublisherInfo();
    }

    // Answers one golden statement with a result made by ResultOf.
    void AnswerProcedure(const std::string& Golden, const std::vector<ProcColumn>& Columns,
                         const std::vector<Cells>& Rows)
    {
        Answer(ReplicationGoldens, QString::fromStdString(Golden), ResultOf(Columns, Rows));
    }

    // Maps every item of a list to a string in list order; an item that is not of type T (ItemAs
    // gives null) appears as "?", so a wrong item type fails the comparison instead of crashing.
    template <class T, class TName>
    static QStringList Names(const TBaseList& List, TName Name)
    {
        QStringList Result;
        for (int Index = 0; Index < List.Count(); ++Index) {
            const T* Item = List.ItemAs<T>(Index);
            Result << (Item ? Name(*Item) : QStringLiteral("?"));
        }
        return Result;
    }
    static QStringList PubNames(const TSQLRepPublish& Publish)
    {
        return Names<TSQLRepPubs>(*Publish.Pubs(), [](const TSQLRepPubs& Pub) { return Pub.PubName; });
    }
    static QStringList ArticleNames(const TSQLRepPublish& Publish)
    {
        return Names<TSQLRepArticle>(*Publish.Articles(), [](const TSQLRepArticle& Article) {
            // For example, publication "Sales" with article "Orders" gives "Sales.Orders".
            return Article.PubName + u'.' + Article.ArtName;
        });
    }
    static QStringList SubNames(const TSQLRepPublish& Publish)
    {
        return Names<TSQLRepSubs>(*Publish.Subscriptions(), [](const TSQLRepSubs& Sub) {
            // Joins publication, subscriber, destination database, article and freq_type, for
            // example "Sales|SHOPSRV|Archive|Orders|4".
            return QStringList({Sub.PubName, Sub.SubName, Sub.Dest_DB, Sub.ArticleName,
                                QString::number(Sub.freq_type)})
                .join(u'|');
        });
    }
};

// Turns a case's expected C strings into a QStringList so they can be compared with the helpers'
// output.
QStringList Texts(const std::vector<const char*>& Items)
{
    QStringList Result;
    for (const char* Item : Items)
        Result << QString::fromUtf8(Item);
    return Result;
}

class ReplicationCaseTest : public ReplicationLoadTest, public ::testing::WithParamInterface<ReplicationCase> {};

// Runs one full load for each ReplicationCase and compares all three lists in order, with no
// alerts and no incomplete lists.
TEST_P(ReplicationCaseTest, RecordsTheActivePublicationsAndTheirSubscriptions)
{
    const ReplicationCase& Case = GetParam();
    TSQLRepPublish& Publish = Published(QString::fromLatin1(Case.Version));
    // The article count is scripted as 3 in every case, including the case that has no article
    // rows, so only the per-publication answers differ between cases.
    Answer(ReplicationGoldens, QStringLiteral("article count"), CountOf(3));
    AnswerProcedure("publications", PublicationColumns, Case.Publications);
    // Only publications named in the case get answers; per the ReplicationCase comment, a
    // statement that is not answered fails, so the load would break if the loader asked about a
    // left-out publication.
    for (const auto& [Pub, Rows] : Case.Articles)
        AnswerProcedure("articles " + Pub, ArticleColumns, Rows);
    for (const auto& [Pub, Rows] : Case.Subscriptions)
        AnswerProcedure("subscriptions " + Pub, SubscriptionColumns, Rows);
    for (const auto& [Subscriber, Rows] : Case.Schedules)
        AnswerProcedure("subscriber " + Subscriber, SubscriberInfoColumns, Rows);

    // The single call reads count, publications, articles, subscriptions and schedules in one
    // pass.
    EXPECT_TRUE(Loader.LoadReplication());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema->IncompleteLists(), QStringList());
    EXPECT_EQ(PubNames(Publish), Texts(Case.Pubs));
    EXPECT_EQ(ArticleNames(Publish), Texts(Case.ArticleNames));
    EXPECT_EQ(SubNames(Publish), Texts(Case.Subs));
}

// Each case checks one loading rule: status 0 filtering, quotes in names, equal database names
// under different publications, merging of subscription rows, and an empty publication.
INSTANTIATE_TEST_SUITE_P(
    Databases, ReplicationCaseTest,
    ::testing::Values(
        ReplicationCase{"an inactive publication is left out with its articles and subscriptions",
                        "sv9",
                        {Publication("Sales", "1"), Publication("O'Brien's", "0")},
                        {{"Sales", {Article("Orders"), Article("Lines")}}},
                        {{"Sales", {}}},
                        {},
                        {"Sales"},
                        {"Sales.Orders", "Sales.Lines"},
                        {}},
        ReplicationCase{"a publication named with quotes is asked in literals",
                        "sv10",
                        {Publication("O'Brien's", "1")},
                        {{"O'Brien's", {Article("Orders")}}},
                        {{"O'Brien's", {Subscription("O'Hara", "O'Brien's", "Orders", "Archive")}}},
                        {{"O'Hara", {Schedule("64")}}},
                        {"O'Brien's"},
                        {"O'Brien's.Orders"},
                        {"O'Brien's|O'Hara|Archive|Orders|64"}},
        ReplicationCase{"two publications subscribed into one database both keep their subscription",
                        "sv14",
                        {Publication("Sales", "1"), Publication("O'Brien's", "1")},
                        {{"Sales", {Article("Orders")}}, {"O'Brien's", {Article("Stock")}}},
                        {{"Sales", {Subscription("SHOPSRV", "Sales", "Orders", "Archive")}},
                         {"O'Brien's", {Subscription("SHOPSRV", "O'Brien's", "Stock", "ARCHIVE")}}},
                        {{"SHOPSRV", {Schedule("4")}}},
                        {"Sales", "O'Brien's"},
                        {"Sales.Orders", "O'Brien's.Stock"},
                        {"Sales|SHOPSRV|Archive|Orders|4", "O'Brien's|SHOPSRV|ARCHIVE|Stock|4"}},
        ReplicationCase{"the article rows of one subscription give one subscription",
                        "sv19",
                        {Publication("Sales", "1")},
                        {{"Sales", {Article("Orders"), Article("Lines")}}},
                        {{"Sales",
                          {Subscription("SHOPSRV", "Sales", "Orders", "Archive"),
                           Subscription("SHOPSRV", "Sales", "Lines", "archive"),
                           Subscription("O'Hara", "Sales", "Orders", "Archive"),
                           Subscription("SHOPSRV", "Sales", "Orders", "Reports")}}},
                        {{"SHOPSRV", {Schedule("4")}}, {"O'Hara", {}}},
                        {"Sales"},
                        {"Sales.Orders", "Sales.Lines"},
                        // O'Hara has no schedule row: no push agent is written for it.
                        {"Sales|SHOPSRV|Archive|Orders|4", "Sales|O'Hara|Archive|Orders|0",
                         "Sales|SHOPSRV|Reports|Orders|4"}},
        ReplicationCase{"a publication without articles or subscribers is kept alone",
                        "sv16",
                        {Publication("Sales", "1")},
                        {{"Sales", {}}},
                        {{"Sales", {}}},
                        {},
                        {"Sales"},
                        {},
                        {}}));

// Scripts one row per procedure with a distinct value in nearly every column, then checks each
// field of the loaded objects, so a field read from the wrong position shows up as a mismatch.
TEST_F(ReplicationLoadTest, ReadsEveryValueFromItsColumn)
{
    TSQLRepPublish& Publish = Published(QStringLiteral("sv16"));
    // A count of 1 matches the single article row scripted below.
    Answer(ReplicationGoldens, QStringLiteral("article count"), CountOf(1));
    AnswerProcedure("publications", PublicationColumns,
                    {{{0, "7"}, {1, "Sales"}, {3, "1"}, {5, "1"}, {6, "3"}, {7, "Daily sales"}, {10, "True"},
                      {11, "False"}}});
    AnswerProcedure("articles Sales", ArticleColumns,
                    {{{0, "21"}, {1, "Orders"}, {2, "OrdersBase"}, {3, "OrdersCopy"}, {5, "8"}, {6, "25"},
                      {7, "OrdersFilter"}, {8, "Order rows"}, {9, "CALL sp_ins"}, {10, "SCALL sp_upd"},
                      {11, "XCALL sp_del"}, {12, "/scripts/orders.sql"}, {13, "True"}, {14, "2"},
                      {15, "Region = 1"}, {16, "000000000803509F"}, {17, "arch"}, {18, "sales"},
                      {19, "OrdersSource"}, {24, "1"}, {25, "1000"}, {26, "5000000000"}, {27, "80"},
                      {28, "2"}, {29, "True"}}});
    AnswerProcedure("subscriptions Sales", SubscriptionColumns,
                    {{{0, "SHOPSRV"}, {1, "Sales"}, {2, "Orders"}, {3, "Archive"}, {4, "2"}, {5, "1"}, {6, "1"},
                      {7, "True"}, {8, "SHOPSRV:Archive"}, {9, "1"}, {11, "True"}, {15, "1"}, {16, "0"},
                      {17, "repl"}, {19, "DOMAIN\\\\agent"}}});
    AnswerProcedure("subscriber SHOPSRV", SubscriberInfoColumns,
                    {{{8, "4"}, {9, "1"}, {10, "2"}, {11, "3"}, {12, "8"}, {13, "15"}, {14, "100"},
                      {15, "235959"}, {16, "20240101"}, {17, "99991231"}}});

    // ASSERT rather than EXPECT, because the checks below read the first item of each list and
    // need the load to have worked; any alerts are printed on failure.
    ASSERT_TRUE(Loader.LoadReplication()) << AlertTexts().join(u'\n').toStdString();
    ASSERT_EQ(Publish.Pubs()->Count(), 1);
    const auto& Pub = *Publish.Pubs()->ItemAs<TSQLRepPubs>(0);
    EXPECT_EQ(Pub.PubName, QStringLiteral("Sales"));
    EXPECT_EQ(Pub.Status, 1);
    EXPECT_EQ(Pub.RepFreq, 1);
    EXPECT_EQ(Pub.SyncMeth, 3);
    EXPECT_EQ(Pub.Description, QStringLiteral("Daily sales"));
    EXPECT_TRUE(Pub.Allow_Push);
    EXPECT_FALSE(Pub.Allow_Pull);
    // Expected false even though a subscription row is answered for this publication.
    EXPECT_FALSE(Pub.Has_Subs);

    ASSERT_EQ(Publish.Articles()->Count(), 1);
    const auto& Art = *Publish.Articles()->ItemAs<TSQLRepArticle>(0);
    EXPECT_EQ(Art.PubName, QStringLiteral("Sales"));
    EXPECT_EQ(Art.ArtName, QStringLiteral("Orders"));
    EXPECT_EQ(Art.ABaseObject, QStringLiteral("OrdersBase"));
    EXPECT_EQ(Art.Dest_Table, QStringLiteral("OrdersCopy"));
    EXPECT_EQ(Art.AType, 8);
    EXPECT_EQ(Art.Status, 25);
    EXPECT_EQ(Art.Filter, QStringLiteral("OrdersFilter"));
    EXPECT_EQ(Art.Description, QStringLiteral("Order rows"));
    EXPECT_EQ(Art.Ins_Cmd, QStringLiteral("CALL sp_ins"));
    EXPECT_EQ(Art.Upd_Cmd, QStringLiteral("SCALL sp_upd"));
    EXPECT_EQ(Art.Del_Cmd, QStringLiteral("XCALL sp_del"));
    EXPECT_EQ(Art.Creation_Script, QStringLiteral("/scripts/orders.sql"));
    EXPECT_TRUE(Art.Vertical_Partition);
    EXPECT_EQ(Art.Pre_Creation_Cmd, 2);
    EXPECT_EQ(Art.Filter_Clause, QStringLiteral("Region = 1"));
    // The schema option is compared through SchemaOptionsStr as the same hex text that was
    // scripted.
    EXPECT_EQ(Art.SchemaOptionsStr(), QStringLiteral("000000000803509F"));
    EXPECT_EQ(Art.Dest_Owner, QStringLiteral("arch"));
    EXPECT_EQ(Art.Source_Table_Schema, QStringLiteral("sales"));
    EXPECT_EQ(Art.Source_Table, QStringLiteral("OrdersSource"));
    EXPECT_TRUE(Art.AutoID_Range);
    EXPECT_EQ(Art.PubID_Range, 1000);
    EXPECT_EQ(Art.IDent_Range, Q_INT64_C(5000000000));
    EXPECT_EQ(Art.Threshold, 80);
    EXPECT_EQ(Art.Ident_Range_Option, 2);
    EXPECT_TRUE(Art.Fire_Triggers_On_Snapshot);

    ASSERT_EQ(Publish.Subscriptions()->Count(), 1);
    const auto& Sub = *Publish.Subscriptions()->ItemAs<TSQLRepSubs>(0);
    EXPECT_EQ(Sub.SubName, QStringLiteral("SHOPSRV"));
    EXPECT_EQ(Sub.PubName, QStringLiteral("Sales"));
    EXPECT_EQ(Sub.ArticleName, QStringLiteral("Orders"));
    EXPECT_EQ(Sub.Dest_DB, QStringLiteral("Archive"));
    EXPECT_EQ(Sub.Status, 2);
    EXPECT_EQ(Sub.Sync_Type, 1);
    EXPECT_EQ(Sub.Sub_Type, 1);
    EXPECT_TRUE(Sub.Full_Sub);
    EXPECT_EQ(Sub.SrvName, QStringLiteral("SHOPSRV:Archive"));
    EXPECT_EQ(Sub.Update_Mode, 1);
    EXPECT_TRUE(Sub.Loopback);
    EXPECT_EQ(Sub.DTS_Package_Loc, 1);
    // subscriber_security_mode was given as "0"; this shows position 16 is read and not left at a
    // default.
    EXPECT_EQ(Sub.SecMode, 0);
    EXPECT_EQ(Sub.Login_name, QStringLiteral("repl"));
    EXPECT_EQ(Sub.Job_Login_name, QStringLiteral("DOMAIN\\agent"));
    // The ten schedule fields are compared as one vector, in the same order as positions 8 to 17
    // of the subscriber answer.
    EXPECT_EQ((std::vector<int>{Sub.freq_type, Sub.freq_int, Sub.freq_rel_int, Sub.freq_rec_fact, Sub.freq_subday,
                                Sub.freq_subday_int, Sub.freq_act_start_day, Sub.freq_act_end_day,
                                Sub.freq_act_start_date, Sub.freq_act_end_date}),
              (std::vector<int>{4, 1, 2, 3, 8, 15, 100, 235959, 20240101, 99991231}));
    // No scripted column feeds freq_type2, so it keeps 0.
    EXPECT_EQ(Sub.freq_type2, 0);
}

// Checks that NULL cells and columns missing from the result leave fields at their defaults and
// raise no alert.
TEST_F(ReplicationLoadTest, NullValuesAndMissingColumnsGiveTheDefaultsWithoutAlerts)
{
    TSQLRepPublish& Publish = Published(QStringLiteral("sv10"));
    Answer(ReplicationGoldens, QStringLiteral("article count"), CountOf(1));
    AnswerProcedure("publications", PublicationColumns, {Publication("Sales", "1")});
    // An older procedure that stops before the identity range columns.
    AnswerProcedure("articles Sales",
                    std::vector<ProcColumn>(ArticleColumns.begin(), ArticleColumns.begin() + 20),
                    {Article("Orders")});
    // An empty subscription answer means no subscriber statement follows, so none is scripted.
    AnswerProcedure("subscriptions Sales", SubscriptionColumns, {});

    ASSERT_TRUE(Loader.LoadReplication()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Publish.Articles()->Count(), 1);
    const auto& Art = *Publish.Articles()->ItemAs<TSQLRepArticle>(0);
    EXPECT_EQ(Art.ArtName, QStringLiteral("Orders"));
    EXPECT_TRUE(Art.Description.isEmpty());
    // The NULL schema_option leaves the byte array empty.
    EXPECT_TRUE(Art.Schema_Option.isEmpty());
    EXPECT_FALSE(Art.AutoID_Range);
    // identity_range is absent from the result, not just NULL, and still gives 0.
    EXPECT_EQ(Art.IDent_Range, 0);
    EXPECT_FALSE(Art.Fire_Triggers_On_Snapshot);
}

// Each of these reads nothing: no statement is answered, so any would fail.
struct SkipCase {
    const char* Title;
    // Value put into Schema->IsPublisher before loading.
    bool Publisher;
    // Object filter text passed to Connect.SetObjFilter; an empty string leaves the filter empty.
    const char* Filter;
};

void PrintTo(const SkipCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class ReplicationSkipTest : public ReplicationLoadTest, public ::testing::WithParamInterface<SkipCase> {};

// Passing needs LoadReplication to return true with no alert and no publication, while no
// statement at all has been answered.
TEST_P(ReplicationSkipTest, ReadsNothing)
{
    UseVersion(QStringLiteral("sv16"));
    Schema->IsPublisher = GetParam().Publisher;
    Connect.SetObjFilter(QString::fromLatin1(GetParam().Filter));
    EXPECT_TRUE(Loader.LoadReplication());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema->PublisherInfo()->Pubs()->Count(), 0);
}

// One case skips because the database is not a publisher, the other because the filter excludes
// publisher articles even though the database is a publisher.
INSTANTIATE_TEST_SUITE_P(Skips, ReplicationSkipTest,
                         ::testing::Values(SkipCase{"an unpublished database", false, ""},
                                           SkipCase{"the kind filtered out", true, "\"{Publisher Articles}\""}));

// Only the count is answered, and it is 0; asking for publications would hit an unanswered
// statement, so the load has to stop after the count.
TEST_F(ReplicationLoadTest, NoArticlesGivesNoPublication)
{
    TSQLRepPublish& Publish = Published(QStringLiteral("sv16"));
    Answer(ReplicationGoldens, QStringLiteral("article count"), CountOf(0));
    EXPECT_TRUE(Loader.LoadReplication());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Publish.Pubs()->Count(), 0);
}

// A failing statement: what was read before stays, the alert names the
// step, and the replication list counts as incompletely loaded.
struct FailureCase {
    // Name printed for the case.
    const char* Title;
    // Golden key of the statement made to fail.
    const char* Failing;
    // Publications expected in the list after the failure: empty when the count or publication
    // statement fails, "Sales" when a later statement fails.
    std::vector<const char*> Pubs;
};

void PrintTo(const FailureCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class ReplicationFailureTest : public ReplicationLoadTest, public ::testing::WithParamInterface<FailureCase> {};

// Every statement up to the failing one is answered normally, so the load gets exactly as far as
// that statement.
TEST_P(ReplicationFailureTest, LeavesTheAlertAndMarksTheListIncomplete)
{
    const FailureCase& Case = GetParam();
    TSQLRepPublish& Publish = Published(QStringLiteral("sv16"));
    Answer(ReplicationGoldens, QStringLiteral("article count"), CountOf(2));
    AnswerProcedure("publications", PublicationColumns, {Publication("Sales", "1")});
    AnswerProcedure("articles Sales", ArticleColumns, {Article("Orders")});
    AnswerProcedure("subscriptions Sales", SubscriptionColumns, {});
    // The failing statement is named by the parameter; the same key may also have a normal answer
    // above, and the test expects it to fail.
    Fail(ReplicationGoldens, QString::fromLatin1(Case.Failing), QStringLiteral("permission denied"));

    EXPECT_FALSE(Loader.LoadReplication());
    // Exactly one alert: the failure ends the load, so no later statement adds a second alert.
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("Replication"));
    EXPECT_TRUE(Alert(0)->Msg.contains(QStringLiteral("permission denied"))) << Alert(0)->Msg.toStdString();
    // All three lists are marked incomplete whichever statement failed, even the ones read before
    // it.
    for (const TBaseList* List : {Publish.Pubs(), Publish.Articles(), Publish.Subscriptions()})
        EXPECT_TRUE(Schema->ListIncomplete(*List)) << List->ListName.toStdString();
    EXPECT_EQ(PubNames(Publish), Texts(Case.Pubs));
}

INSTANTIATE_TEST_SUITE_P(Statements, ReplicationFailureTest,
                         ::testing::Values(FailureCase{"the count", "article count", {}},
                                           FailureCase{"the publications", "publications", {}},
                                           FailureCase{"the articles", "articles Sales", {"Sales"}},
                                           FailureCase{"the subscriptions", "subscriptions Sales", {"Sales"}}));

// A failing schedule statement is the one failure here that only warns: the load returns true, the
// subscription stays with freq_type 0, and no list is marked incomplete.
TEST_F(ReplicationLoadTest, AFailingScheduleKeepsTheSubscriptionWithAWarning)
{
    TSQLRepPublish& Publish = Published(QStringLiteral("sv16"));
    Answer(ReplicationGoldens, QStringLiteral("article count"), CountOf(1));
    AnswerProcedure("publications", PublicationColumns, {Publication("Sales", "1")});
    AnswerProcedure("articles Sales", ArticleColumns, {Article("Orders")});
    AnswerProcedure("subscriptions Sales", SubscriptionColumns,
                    {Subscription("SHOPSRV", "Sales", "Orders", "Archive")});
    Fail(ReplicationGoldens, QStringLiteral("subscriber SHOPSRV"), QStringLiteral("no such subscriber"));

    EXPECT_TRUE(Loader.LoadReplication());
    EXPECT_EQ(SubNames(Publish), QStringList{QStringLiteral("Sales|SHOPSRV|Archive|Orders|0")});
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->AlertType, esWarning);
    // The warning names the subscriber whose schedule could not be read.
    EXPECT_TRUE(Alert(0)->Msg.contains(QStringLiteral("SHOPSRV"))) << Alert(0)->Msg.toStdString();
    EXPECT_EQ(Schema->IncompleteLists(), QStringList());
}

// Stops the load partway through the publications and checks that the first publication stays in
// the list.
TEST_F(ReplicationLoadTest, AStopAmongThePublicationsKeepsThoseReadAndTheirSubscriptions)
{
    TSQLRepPublish& Publish = Published(QStringLiteral("sv16"));
    // RecordProgress(2) is set before loading; with it the load returns false and no alert is
    // raised.
    RecordProgress(2);
    Answer(ReplicationGoldens, QStringLiteral("article count"), CountOf(2));
    AnswerProcedure("publications", PublicationColumns,
                    {Publication("Sales", "1"), Publication("O'Brien's", "1")});
    AnswerProcedure("articles Sales", ArticleColumns, {Article("Orders")});
    AnswerProcedure("subscriptions Sales", SubscriptionColumns, {});

    EXPECT_FALSE(Loader.LoadReplication());
    // The first progress report recorded is the article step with the number 2.
    EXPECT_EQ(Reports.first(), QStringLiteral("Loading Articles 2"));
    EXPECT_EQ(PubNames(Publish), QStringList{QStringLiteral("Sales")});
    // Stopping is not an error: no alert is raised.
    EXPECT_EQ(AlertTexts(), QStringList());
}

} // namespace

}  // namespace sql2005_load_replication_test
