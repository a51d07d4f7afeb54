/*
 * Unit tests for the Schema Filter page, using a run control that only records requests. Each test
 * answers the last recorded load by hand through AnswerLoad. LoadPage sets the project's filter
 * flag and loads the page, and NowShow asks for names when the list is empty. The answer fills the
 * model and ticks the names in the connection's include list. When that list is empty, the user's
 * own schema is ticked instead. Each tick or untick rewrites the include list in list order.
 */
#include "ui/project/schema_filter.h"

#include "connect_test_support.h"
#include "core/string_list.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "ui/project/schema_name_model.h"

#include <QCheckBox>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

namespace schema_filter_test {

using namespace connect_test_support;

// A schema view project over an Oracle source "orcl" for user scott, its
// Schema Filter page, and a run control that only records the requests.
class SchemaFilterTest : public ::testing::Test {
protected:
    SchemaFilterTest()
    {
        FItem = FList.Add();
        FItem->ID = 9;
        FSource.SetServerName(QStringLiteral("orcl"));
        FSource.SetUserName(QStringLiteral("scott"));
        // Cleared after the names are set, so each test starts from a connection with no pending
        // change. A change would empty the list and fetch again.
        FSource.FHasConnectChanged = false;
        FPage.SetConnections(&FSource, nullptr);
    }

    // Loads the page with the filter on (or off) as the project has it.
    void LoadPage(bool FilterOn)
    {
        FProject.SchemaFilterActive = FilterOn;
        FPage.Load(&FProject, FItem);
    }
    // The server's answer to the last request: the names, or an error.
    void Answer(const QStringList& Names, TRunStatus Status = rsOK, const QString& Msg = QString())
    {
        TStringList list;
        for (const QString& name : Names) {
            list.Add(name);
        }
        // A fatal assertion inside this helper returns only from the helper, and the calling test
        // then goes on.
        ASSERT_FALSE(FRun.Commands.empty());
        // Always answers the newest request. Status defaults to rsOK, and an error test passes
        // rsError with the server's message as Msg.
        ASSERT_TRUE(FRun.AnswerLoad(FRun.Commands.size() - 1, &list, Status, Msg));
    }
    // Shows the page and answers its request with Names.
    void ShowWith(const QStringList& Names)
    {
        FPage.NowShow();
        Answer(Names);
    }
    // Names in the model's list order, not the order they were ticked.
    QStringList Checked() const { return FPage.SchemaList()->CheckedNames(); }

    TRecordingRunControl FRun;
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TSchemaViewProject FProject;
    TOracleConnection FSource;
    TfSchemaFilter FPage;
};

TEST_F(SchemaFilterTest, FirstFetchAsksTheRunControlAndChecksTheUsersSchema)
{
    LoadPage(true);
    FPage.NowShow();
    // Exactly one request, for this item and this connection, carrying one event of type
    // etiSchemaList.
    ASSERT_EQ(FRun.Commands.size(), 1u);
    const TRecordedCommand& request = FRun.Commands.front();
    EXPECT_EQ(request.Action, taLoadSchemaNames);
    EXPECT_EQ(request.Item, FItem);
    EXPECT_EQ(request.Connection, &FSource);
    ASSERT_EQ(request.Events.size(), 1);
    EXPECT_EQ(request.Events.front().EventType, etiSchemaList);
    EXPECT_EQ(FPage.NoticeText(), QStringLiteral("Loading..."));
    EXPECT_EQ(FPage.Heading(), QStringLiteral("Schema List - Retrieving list from server"));

    Answer({QStringLiteral("HR"), QStringLiteral("SCOTT")});
    // The connection's user name matches the listed schema whatever its case, so with no include
    // list that schema alone is ticked. It is written back with the listed spelling.
    EXPECT_EQ(Checked(), QStringList{QStringLiteral("SCOTT")});
    EXPECT_EQ(FSource.SchemaToIncludeNames(), QStringList{QStringLiteral("SCOTT")});
    EXPECT_TRUE(FPage.NoticeText().isEmpty());
    EXPECT_EQ(FPage.Heading(), QStringLiteral("Schema List"));

    // A list that holds names is not fetched again.
    FPage.NowShow();
    EXPECT_EQ(FRun.Commands.size(), 1u);
}

// The include list decides the checks on whole names, whatever their case,
// and is rebuilt from the checks so that it names the same schemas.
struct IncludeCase {
    // The include list as saved, before any parsing.
    const char* Stored;
    // The names the server answers with, in that order.
    QStringList Listed;
    // The expected ticks, which must also equal the rebuilt include list, in list order.
    QStringList Checked;
};

class SchemaFilterIncludeTest : public SchemaFilterTest, public ::testing::WithParamInterface<IncludeCase> {};

TEST_P(SchemaFilterIncludeTest, ChecksTheIncludedNamesAndKeepsThemIncluded)
{
    // The setter takes the saved form, so quotes and commas in Stored are parsed, not matched
    // literally.
    FSource.SetSchemaToInclude(QString::fromUtf8(GetParam().Stored));
    LoadPage(true);
    ShowWith(GetParam().Listed);
    EXPECT_EQ(Checked(), GetParam().Checked);
    EXPECT_EQ(FSource.SchemaToIncludeNames(), GetParam().Checked);
}

// Each case traces one matching rule. "hr,sales" ticks HR and SALES regardless of case and leaves
// SYS. The quoted "'HR'" loses its quotes, and neither R nor H is a whole match. In the last case,
// quoting keeps "a,b" as one name and the doubled quote stands for one quote, so "a" and "b" stay
// unticked.
INSTANTIATE_TEST_SUITE_P(
    Lists, SchemaFilterIncludeTest,
    ::testing::Values(
        IncludeCase{"hr,sales", {QStringLiteral("HR"), QStringLiteral("SALES"), QStringLiteral("SYS")},
                    {QStringLiteral("HR"), QStringLiteral("SALES")}},
        // A name that is the tail of an included one is another schema.
        IncludeCase{"HR", {QStringLiteral("HR"), QStringLiteral("R")}, {QStringLiteral("HR")}},
        IncludeCase{"'HR'", {QStringLiteral("R"), QStringLiteral("H")}, {}},
        IncludeCase{"'a,b','O''Brien'",
                    {QStringLiteral("a"), QStringLiteral("a,b"), QStringLiteral("O'Brien"), QStringLiteral("b")},
                    {QStringLiteral("a,b"), QStringLiteral("O'Brien")}}));

TEST_F(SchemaFilterTest, NamesWithCommasAndQuotesSurviveTheSavedForm)
{
    LoadPage(true);
    ShowWith({QStringLiteral("a,b"), QStringLiteral("O'Brien"), QStringLiteral("c")});
    // Ticked in reverse, yet the expected include list follows list order.
    FPage.SchemaList()->setData(FPage.SchemaList()->index(1), Qt::Checked, Qt::CheckStateRole);
    FPage.SchemaList()->setData(FPage.SchemaList()->index(0), Qt::Checked, Qt::CheckStateRole);
    const QStringList expected{QStringLiteral("a,b"), QStringLiteral("O'Brien")};
    EXPECT_EQ(FSource.SchemaToIncludeNames(), expected);

    // What a project file keeps checks the same names on the next fetch.
    TOracleConnection reread;
    reread.SetServerName(QStringLiteral("orcl"));
    // The saved form from GetSchemaToInclude must quote names holding commas or quotes, so that a
    // fresh connection splits them back into the same two names.
    reread.SetSchemaToInclude(FSource.GetSchemaToInclude());
    FPage.SetConnections(&reread, nullptr);
    // Refresh fetches again even though the list already holds names.
    FPage.bRefreshClick();
    Answer({QStringLiteral("c"), QStringLiteral("O'Brien"), QStringLiteral("a,b"), QStringLiteral("a")});
    // The answer comes in a new order, and the ticks follow the new list order.
    EXPECT_EQ(Checked(), (QStringList{QStringLiteral("O'Brien"), QStringLiteral("a,b")}));
}

TEST_F(SchemaFilterTest, AChangedServerEmptiesTheListAndTheNextShowingFetchesAgain)
{
    LoadPage(true);
    ShowWith({QStringLiteral("HR"), QStringLiteral("SCOTT")});
    // A new server name makes the next showing empty the list and send a second request.
    FSource.SetServerName(QStringLiteral("orcl2"));
    FPage.NowShow();
    EXPECT_EQ(FPage.SchemaList()->Count(), 0);
    ASSERT_EQ(FRun.Commands.size(), 2u);
    Answer({QStringLiteral("SCOTT"), QStringLiteral("SYS")});
    EXPECT_EQ(FPage.SchemaList()->Names(), (QStringList{QStringLiteral("SCOTT"), QStringLiteral("SYS")}));

    // The editor's word that the details changed does the same.
    FPage.ConnectChanged();
    FPage.NowShow();
    EXPECT_EQ(FRun.Commands.size(), 3u);
}

TEST_F(SchemaFilterTest, DeselectAllLeavesNoSchemaToInclude)
{
    FSource.SetSchemaToInclude(QStringLiteral("hr,sales"));
    LoadPage(true);
    ShowWith({QStringLiteral("HR"), QStringLiteral("SALES")});
    // Clears both the model's ticks and the stored string, not only the names list.
    FPage.DeselectAllButton()->click();
    EXPECT_TRUE(Checked().isEmpty());
    EXPECT_TRUE(FSource.SchemaToIncludeNames().isEmpty());
    EXPECT_TRUE(FSource.GetSchemaToInclude().isEmpty());
}

TEST_F(SchemaFilterTest, SwitchingTheFilterOffEmptiesTheIncludeListAndKeepsTheChecks)
{
    FSource.SetSchemaToInclude(QStringLiteral("hr"));
    LoadPage(true);
    ShowWith({QStringLiteral("HR"), QStringLiteral("SALES")});
    // Switching off empties only the connection's include list; the ticks stay in the model, so
    // switching on can rebuild the list without a fetch.
    FPage.FilterBox()->click();
    EXPECT_FALSE(FProject.SchemaFilterActive);
    EXPECT_TRUE(FSource.GetSchemaToInclude().isEmpty());
    EXPECT_EQ(Checked(), QStringList{QStringLiteral("HR")});
    EXPECT_EQ(FPage.NoticeText(), QStringLiteral("Check Filter Schema for list"));
    EXPECT_FALSE(FPage.RefreshButton()->isEnabled());
    EXPECT_FALSE(FPage.DeselectAllButton()->isEnabled());

    // On again: the checks are the include list once more, without a fetch.
    FPage.FilterBox()->click();
    EXPECT_TRUE(FProject.SchemaFilterActive);
    EXPECT_EQ(FSource.SchemaToIncludeNames(), QStringList{QStringLiteral("HR")});
    EXPECT_EQ(FRun.Commands.size(), 1u);
    EXPECT_TRUE(FPage.NoticeText().isEmpty());
}

TEST_F(SchemaFilterTest, LoadingWithTheFilterOffClearsTheIncludeList)
{
    FSource.SetSchemaToInclude(QStringLiteral("hr"));
    // Loading with the filter off clears the stored list at once, and showing the page then sends
    // no request.
    LoadPage(false);
    EXPECT_TRUE(FSource.GetSchemaToInclude().isEmpty());
    EXPECT_FALSE(FPage.FilterBox()->isChecked());
    FPage.NowShow();
    EXPECT_TRUE(FRun.Commands.empty());
}

TEST_F(SchemaFilterTest, AFetchErrorShowsAsTheNoticeAndChangesNothing)
{
    FSource.SetSchemaToInclude(QStringLiteral("hr"));
    LoadPage(true);
    FPage.NowShow();
    // On an error, the notice shows the message and the stored list keeps its lowercase "hr",
    // since nothing is rebuilt.
    Answer({}, rsError, QStringLiteral("ORA-12541: TNS:no listener"));
    EXPECT_EQ(FPage.NoticeText(), QStringLiteral("ORA-12541: TNS:no listener"));
    EXPECT_EQ(FSource.SchemaToIncludeNames(), QStringList{QStringLiteral("hr")});
    EXPECT_EQ(FPage.Heading(), QStringLiteral("Schema List"));
}

TEST_F(SchemaFilterTest, AMissingServerNameIsNamedAndNothingIsAsked)
{
    // An empty server name stops the fetch before any request is recorded.
    FSource.SetServerName(QString());
    LoadPage(true);
    FPage.NowShow();
    EXPECT_EQ(FPage.NoticeText(), QStringLiteral("Server not defined - Cannot load"));
    EXPECT_TRUE(FRun.Commands.empty());
}

TEST_F(SchemaFilterTest, EveryCheckRebuildsTheIncludeListInListOrder)
{
    LoadPage(true);
    ShowWith({QStringLiteral("A"), QStringLiteral("SCOTT"), QStringLiteral("C")});
    // The connection's own user schema is already ticked after the answer, so ticking C and then A
    // gives all three names in list order.
    FPage.SchemaList()->setData(FPage.SchemaList()->index(2), Qt::Checked, Qt::CheckStateRole);
    FPage.SchemaList()->setData(FPage.SchemaList()->index(0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(FSource.CleanSchemaToInclude(), QStringLiteral("A,SCOTT,C"));
    FPage.SchemaList()->setData(FPage.SchemaList()->index(1), Qt::Unchecked, Qt::CheckStateRole);
    // Unticking the middle row removes only that name; the rest keep list order.
    EXPECT_EQ(FSource.CleanSchemaToInclude(), QStringLiteral("A,C"));
}

} // namespace schema_filter_test
