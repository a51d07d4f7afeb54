/*
 * Tests the Oracle view loader against recorded catalog answers, replayed by the replay fixture
 * base instead of a live server. Each test picks a server version, records the rows of the view
 * select under a golden query file, then runs LoadViews or LoadViewColumns and checks the views
 * placed in the schema and the alerts left behind. ViewRow builds one catalog row with enough
 * filled cells to pass as a valid view, and the cases override single cells. LoadViewColumns is
 * only tested after LoadViews, because columns attach to views that already exist.
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"
#include "model/base_list.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_extended_property.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_views.h"

#include <gtest/gtest.h>

namespace ora_load_views_test {

namespace {

using ora_replay::Cells;

// Cell positions of one row of the view select. ViewColumns is the row width, which is 12 here,
// because it follows the last position Comments.
enum { Name, Owner, LastDdl, Text, OidText, TypeOwner, Type, Superview, ReadOnly, Editioning, Status, Comments,
    ViewColumns };
// Cell positions of one row of the column select. ColumnColumns, which is 5, is the row width.
enum { ColOwner, ColTable, ColName, ColId, ColHidden, ColumnColumns };

class OracleLoadViewsTest : public ora_replay::OracleReplayLoad {
protected:
    // Looks the key up in the loaded view list and casts it. The tests compare the result with
    // nullptr to prove that a row was left out.
    TOracleView* View(const QString& Key) const
    {
        return dynamic_cast<TOracleView*>(Schema().Views()->GetDict(Key));
    }

    // The defaults of owner APP, a short text and status VALID are the least a row needs to load
    // as a valid view. Each Extra cell replaces the default at its position or adds a cell there,
    // so a case only states what differs.
    static Cells ViewRow(const QString& ViewName, Cells Extra = {})
    {
        Cells Row{{Name, ViewName}, {Owner, QStringLiteral("APP")}, {Text, QStringLiteral("select 1 from dual")},
            {Status, QStringLiteral("VALID")}};
        for (const auto& [Pos, Value] : Extra)
            Row[Pos] = Value;
        return Row;
    }
};

// One version case: the server version text and the golden SQL file that the view query must match
// for it.
struct ViewQueryCase {
    QString Version;
    const char* Golden;
};

class OracleViewQueryTest : public OracleLoadViewsTest, public ::testing::WithParamInterface<ViewQueryCase> {};

TEST_P(OracleViewQueryTest, ReadsReadOnlyFromTheViewFromElevenOn)
{
    UseVersion(GetParam().Version);
    EXPECT_EQ(ora_replay::Joined(Load.ViewQueryLines(Connect.ServerVersion())),
        ora_replay::GoldenSql(GetParam().Golden));
}

INSTANTIATE_TEST_SUITE_P(Versions, OracleViewQueryTest,
    ::testing::Values(ViewQueryCase{QStringLiteral("9.2.0.8"), "views_10g.sql"},
        ViewQueryCase{QStringLiteral("10.2.0.5"), "views_10g.sql"},
        ViewQueryCase{QStringLiteral("11.1.0.7.0"), "views_11g.sql"},
        ViewQueryCase{QStringLiteral("19.0.0.0.0"), "views_11g.sql"}));

// Six rows go in and four views come out. The row named aq$x and the row named like the queue
// APP.ORDERS_Q, which is registered first, are both dropped. Names that are not upper case are
// keyed in quotes, as in APP."aq$x".
TEST_F(OracleLoadViewsTest, LeavesQueueViewsOutAndKeepsTextsCommentsAndSettings)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    auto Queue = std::make_unique<TOracleQueue>();
    Schema().Queues()->AddDict(QStringLiteral("APP.ORDERS_Q"), std::move(Queue));
    // CRLF line ends and non-ASCII characters check that the definition text is stored as read.
    const QString Windows = QStringLiteral("select \u00e9t\u00e9, '\u20ac'\r\nfrom t\r\n");
    const QString Unix = QStringLiteral("select 'Stra\u00dfe'\nfrom u\n");
    Use("views_11g.sql", ViewColumns,
        {ViewRow(QStringLiteral("aq$x")), ViewRow(QStringLiteral("ORDERS_Q")),
            ViewRow(QStringLiteral("COMMENTED"), {{Comments, QStringLiteral("Open orders")}, {Text, Windows}}),
            ViewRow(QStringLiteral("PLAIN"), {{Text, Unix}, {Status, QVariant()}}),
            ViewRow(QStringLiteral("RO"), {{ReadOnly, QStringLiteral("Y")}, {Status, QStringLiteral("INVALID")}}),
            ViewRow(QStringLiteral("obj_v"), {{OidText, QStringLiteral("WITH OBJECT IDENTIFIER (ID)")},
                {TypeOwner, QStringLiteral("APP")}, {Type, QStringLiteral("person_t")}})});

    ASSERT_TRUE(Load.LoadViews()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_EQ(Schema().Views()->Count(), 4);
    // Both dropped rows would have loaded as valid views, so a null here shows that queue views
    // are filtered out.
    EXPECT_EQ(View(QStringLiteral("APP.\"aq$x\"")), nullptr);
    EXPECT_EQ(View(QStringLiteral("APP.ORDERS_Q")), nullptr);

    const TOracleView* Commented = View(QStringLiteral("APP.COMMENTED"));
    ASSERT_NE(Commented, nullptr);
    EXPECT_EQ(Commented->Definition(), Windows);
    // The comment cell becomes the view's one extended property, with the view as its parent.
    ASSERT_EQ(Commented->Properties()->Count(), 1);
    const auto* Property = Commented->Properties()->ItemAs<TOracleExtendedProperty>(0);
    ASSERT_NE(Property, nullptr);
    EXPECT_EQ(Property->PropValue().toString(), QStringLiteral("Open orders"));
    EXPECT_EQ(Property->TypeDesc(), QStringLiteral("View"));
    EXPECT_EQ(Property->Parent(), QStringLiteral("COMMENTED"));
    EXPECT_EQ(Property->ParentOwner(), QStringLiteral("APP"));
    EXPECT_TRUE(Commented->Valid);
    EXPECT_TRUE(Commented->HasExtDef());
    EXPECT_EQ(Commented->ID(), Commented->OraID());

    const TOracleView* Plain = View(QStringLiteral("APP.PLAIN"));
    ASSERT_NE(Plain, nullptr);
    EXPECT_EQ(Plain->Definition(), Unix);
    EXPECT_EQ(Plain->Properties()->Count(), 0);
    // PLAIN has a null status and still loads as valid, so only the text INVALID marks a view
    // invalid.
    EXPECT_TRUE(Plain->Valid);
    EXPECT_FALSE(Plain->IsReadOnly);

    const TOracleView* ReadOnlyView = View(QStringLiteral("APP.RO"));
    ASSERT_NE(ReadOnlyView, nullptr);
    EXPECT_TRUE(ReadOnlyView->IsReadOnly);
    EXPECT_FALSE(ReadOnlyView->Valid);

    const TOracleView* Object = View(QStringLiteral("APP.\"obj_v\""));
    ASSERT_NE(Object, nullptr);
    EXPECT_EQ(Object->OIDText, QStringLiteral("WITH OBJECT IDENTIFIER (ID)"));
    EXPECT_EQ(Object->TypeOwner, QStringLiteral("APP"));
    // The type name is lower case, so it is stored quoted, while the owner APP stays bare.
    EXPECT_EQ(Object->TypeName, QStringLiteral("\"person_t\""));
    // The whole load, with its dropped rows and odd texts, must raise no alert.
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();
}

// The 10g row never fills the read-only cell, so the view must default to not read-only.
TEST_F(OracleLoadViewsTest, TenGViewsAreNotReadOnlyUntilTheirConstraintSaysSo)
{
    UseVersion(QStringLiteral("10.2.0.5"));
    Use("views_10g.sql", ViewColumns, {ViewRow(QStringLiteral("V"))});
    ASSERT_TRUE(Load.LoadViews()) << AlertTexts().join(u'\n').toStdString();
    ASSERT_NE(View(QStringLiteral("APP.V")), nullptr);
    EXPECT_FALSE(View(QStringLiteral("APP.V"))->IsReadOnly);
}

// A null text in one row gives one alert naming the null definition. The load still returns true,
// and both V and W are in the list.
TEST_F(OracleLoadViewsTest, ANullRequiredValueLeavesAnAlertAndTheLoadGoesOn)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    Use("views_11g.sql", ViewColumns, {ViewRow(QStringLiteral("V"), {{Text, QVariant()}}), ViewRow(QStringLiteral("W"))});
    ASSERT_TRUE(Load.LoadViews());
    EXPECT_EQ(Schema().Views()->Count(), 2);
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].contains(QStringLiteral("View definition is null")));
}

// No view select is recorded here, and an unrecorded select fails, as the next test shows. Success
// with no alert therefore proves the filter stopped the query before it was sent.
TEST_F(OracleLoadViewsTest, TheKindFilterSkipsTheQuery)
{
    Connect.SetObjFilter(QStringLiteral("{View}"));
    EXPECT_TRUE(Load.LoadViews());
    EXPECT_EQ(Schema().Views()->Count(), 0);
    EXPECT_TRUE(AlertTexts().isEmpty());
}

// Nothing is recorded, so the view select fails. The load reports false and leaves exactly one
// alert.
TEST_F(OracleLoadViewsTest, AQueryFailureIsOneAlertAndEndsTheLoad)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    // No rows are recorded for the view select, so the replay driver fails it.
    EXPECT_FALSE(Load.LoadViews());
    ASSERT_EQ(AlertTexts().size(), 1);
}

// Only view V exists, so the row for table T has nowhere to go. The row marked hidden YES is
// dropped. The last row has no hidden cell, is kept, and keeps its name with its space and
// non-ASCII letter unquoted.
TEST_F(OracleLoadViewsTest, ViewColumnsKeepTheCatalogTextAndLeaveHiddenOnesOut)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    Use("views_11g.sql", ViewColumns, {ViewRow(QStringLiteral("V"))});
    ASSERT_TRUE(Load.LoadViews());
    Use("view_columns.sql", ColumnColumns,
        {Cells{{ColOwner, QStringLiteral("APP")}, {ColTable, QStringLiteral("T")}, {ColName, QStringLiteral("ID")},
             {ColId, QStringLiteral("1")}, {ColHidden, QStringLiteral("NO")}},
            Cells{{ColOwner, QStringLiteral("APP")}, {ColTable, QStringLiteral("V")}, {ColName, QStringLiteral("ID")},
                {ColId, QStringLiteral("1")}, {ColHidden, QStringLiteral("NO")}},
            Cells{{ColOwner, QStringLiteral("APP")}, {ColTable, QStringLiteral("V")},
                {ColName, QStringLiteral("SYS_NC00002$")}, {ColHidden, QStringLiteral("YES")}},
            Cells{{ColOwner, QStringLiteral("APP")}, {ColTable, QStringLiteral("V")},
                {ColName, QStringLiteral("n\u00e4me col")}, {ColId, QStringLiteral("3")}}});
    ASSERT_TRUE(Load.LoadViewColumns()) << AlertTexts().join(u'\n').toStdString();
    const TOracleView* Loaded = View(QStringLiteral("APP.V"));
    ASSERT_NE(Loaded, nullptr);
    // Two columns are left of the three rows for V, in the order the catalog sent them.
    ASSERT_EQ(Loaded->Columns()->Count(), 2);
    EXPECT_EQ(Loaded->Columns()->ItemAs<TOracleColumn>(0)->ColName(), QStringLiteral("ID"));
    EXPECT_EQ(Loaded->Columns()->ItemAs<TOracleColumn>(1)->ColName(), QStringLiteral("n\u00e4me col"));
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();
}

} // namespace

}  // namespace ora_load_views_test
