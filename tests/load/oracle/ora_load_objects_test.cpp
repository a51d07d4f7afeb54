/*
 * Tests the Oracle loader's synonym, sequence, database link and queue steps, and its
 * link-password masking, against rows replayed through Use or failures added to Fixtures. Each row
 * is a map from column position to value; positions left out act as null cells. Steps look items
 * up by owner.name keys, and several tests check those keys as well as the list order.
 * Parameterized suites cover the sequence limits per server version, the written forms of a link
 * password, and the object-filter kinds that make a step send no query.
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"

#include "model/base_list.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_schema.h"

#include <gtest/gtest.h>

namespace ora_load_objects_test {

namespace {

using ora_replay::Cells;
using ora_replay::GoldenSql;

class OracleLoadObjectsTest : public ora_replay::OracleReplayLoad {
protected:
    // Sets the login user and the included schemas, then hands Info to Connect again so that the
    // step's choice of select sees them. An empty Schemas string means no schema filter.
    void UseLogin(const char* User, const char* Schemas = "")
    {
        Info.SetUserName(QString::fromLatin1(User));
        Info.SetSchemaToInclude(QString::fromLatin1(Schemas));
        Connect.SetConnection(&Info);
    }

    template <class T>
    T* Item(const TBaseList& List, int Index) const
    {
        return List.ItemAs<T>(Index);
    }
};

TEST_F(OracleLoadObjectsTest, SynonymsPointAtTheirTargetAndRemoteOnesAtTheLink)
{
    // Positions: 0 name, 1 owner, 2 target owner, 3 target name, 4 link. BROKEN has no target
    // owner and is expected to be left out, giving three synonyms from four rows.
    Use("synonyms.sql", 5,
        {Cells{{0, QStringLiteral("DUAL")}, {1, QStringLiteral("PUBLIC")}, {2, QStringLiteral("SYS")},
             {3, QStringLiteral("DUAL")}},
            Cells{{0, QStringLiteral("REMOTE_EMP")}, {1, QStringLiteral("APP")}, {2, QStringLiteral("HR")},
                {3, QStringLiteral("EMP")}, {4, QStringLiteral("HQ.EXAMPLE.COM")}},
            Cells{{0, QStringLiteral("BROKEN")}, {1, QStringLiteral("APP")}, {3, QStringLiteral("EMP")}},
            Cells{{0, QStringLiteral("low")}, {1, QStringLiteral("APP")}, {2, QStringLiteral("APP")},
                {3, QStringLiteral("orders")}}});
    ASSERT_TRUE(Load.LoadSynonyms()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_TRUE(AlertTexts().isEmpty());
    const TBaseList& Synonyms = *Load.OraSchema()->Synonyms();
    ASSERT_EQ(Synonyms.Count(), 3);
    const auto* Public = Item<TOracleSynonym>(Synonyms, 0);
    // Owners are kept in their stored (scripted) form, as every owner.name key.
    EXPECT_EQ(Public->Owner(), QuoteOracleName(u"PUBLIC"));
    // The reference joins target owner and target name with a dot.
    EXPECT_EQ(Public->Reference, QStringLiteral("SYS.DUAL"));
    EXPECT_TRUE(Public->UseOraName);
    EXPECT_EQ(Public->ID(), Public->OraID());
    // For a remote synonym, the link is appended after "@".
    EXPECT_EQ(Item<TOracleSynonym>(Synonyms, 1)->Reference, QStringLiteral("HR.EMP@HQ.EXAMPLE.COM"));
    const auto* Lower = Item<TOracleSynonym>(Synonyms, 2);
    // Lower-case names are stored quoted, both in the synonym's name and in its reference.
    EXPECT_EQ(Lower->Name(), QStringLiteral("\"low\""));
    EXPECT_EQ(Lower->Reference, QStringLiteral("APP.\"orders\""));
    // Found by their owner.name keys, as the dependency step looks them up.
    EXPECT_EQ(Synonyms.GetDict(QStringLiteral("APP.\"low\"")), Lower);
    EXPECT_EQ(Synonyms.GetDict(QStringLiteral("APP.REMOTE_EMP")), Item<TOracleSynonym>(Synonyms, 1));
}

// The default limits of a sequence by server version, kept as text.
struct SequenceCase {
    // Server version string; it picks the default limits the step is expected to use for null
    // cells.
    QString Version;
    QString MinLimit;
    QString MaxLimit;
};

class OracleSequenceTest : public OracleLoadObjectsTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(OracleSequenceTest, KeepsTheLimitsAsText)
{
    UseVersion(GetParam().Version);
    // Positions: 0 name, 1 owner, 2 increment, 3 and 4 limits, 5 and 7 Y/N flags, 6 cache, 8 last
    // number. S_NULLS has no limit cells, so it is expected to get the version's defaults.
    Use("sequences.sql", 9,
        {Cells{{0, QStringLiteral("S_BIG")}, {1, QStringLiteral("APP")}, {2, QStringLiteral("1")},
             {3, GetParam().MinLimit}, {4, GetParam().MaxLimit}, {5, QStringLiteral("N")}, {6, QStringLiteral("20")},
             {7, QStringLiteral("N")}, {8, QStringLiteral("1041")}},
            Cells{{0, QStringLiteral("S_NULLS")}, {1, QStringLiteral("APP")}, {2, QStringLiteral("-1")},
                {5, QStringLiteral("Y")}, {6, QStringLiteral("0")}, {7, QStringLiteral("Y")},
                {8, QStringLiteral("1")}}});
    ASSERT_TRUE(Load.LoadSequences()) << AlertTexts().join(u'\n').toStdString();
    const TBaseList& Sequences = *Load.OraSchema()->Sequences();
    ASSERT_EQ(Sequences.Count(), 2);
    // Looked up by owner.name key, so a null result means the key form changed.
    const auto* Big = dynamic_cast<TOracleSequence*>(Sequences.GetDict(QStringLiteral("APP.S_BIG")));
    ASSERT_NE(Big, nullptr);
    EXPECT_EQ(Big->MinValue, GetParam().MinLimit);
    EXPECT_EQ(Big->MaxValue, GetParam().MaxLimit);
    EXPECT_FALSE(Big->Cycle);
    EXPECT_FALSE(Big->Order);
    EXPECT_EQ(Big->Cache, QStringLiteral("20"));
    EXPECT_EQ(Big->LastNumber, QStringLiteral("1041"));
    const auto* Nulls = dynamic_cast<TOracleSequence*>(Sequences.GetDict(QStringLiteral("APP.S_NULLS")));
    ASSERT_NE(Nulls, nullptr);
    EXPECT_EQ(Nulls->IncValue, QStringLiteral("-1"));
    EXPECT_EQ(Nulls->MinValue, GetParam().MinLimit);
    EXPECT_EQ(Nulls->MaxValue, GetParam().MaxLimit);
    EXPECT_TRUE(Nulls->Cycle);
    EXPECT_TRUE(Nulls->Order);
    // Each null limit of S_NULLS leaves one alert, min before max, and the step still returns
    // true.
    const QStringList Alerts = AlertTexts();
    ASSERT_EQ(Alerts.size(), 2);
    EXPECT_TRUE(Alerts[0].contains(QStringLiteral("Min value is null")));
    EXPECT_TRUE(Alerts[1].contains(QStringLiteral("Max value is null")));
}

INSTANTIATE_TEST_SUITE_P(Versions, OracleSequenceTest,
    ::testing::Values(SequenceCase{QStringLiteral("10.2.0.5"), QStringLiteral("-99999999999999999999999999"),
                          QStringLiteral("999999999999999999999999999")},
        SequenceCase{QStringLiteral("11.2.0.4.0"), QStringLiteral("-999999999999999999999999999"),
            QStringLiteral("9999999999999999999999999999")}));

TEST_F(OracleLoadObjectsTest, LinksWithoutTheDbaRoleBelongToTheUserAndKeepNoPassword)
{
    // No DBA role, so the step reads the user's own links from db_links_user.sql.
    UseLogin("scott");
    // Positions: 1 link name, 2 connect user, 3 host, 4 DDL. The rows carry no owner at position
    // 0, and the links are expected to belong to the logged-in user, written SCOTT.
    const QString Ddl = QStringLiteral("\n  CREATE DATABASE LINK \"HQ\"\n   CONNECT TO \"SCOTT\" IDENTIFIED BY VALUES "
                                       "':1'\n   USING 'hq.example.com'");
    const QString Plain = QStringLiteral("CREATE DATABASE LINK \"PUB\" USING 'pub'");
    Use("db_links_user.sql", 5,
        {Cells{{1, QStringLiteral("HQ")}, {2, QStringLiteral("SCOTT")}, {3, QStringLiteral("hq.example.com")},
             {4, Ddl}},
            Cells{{1, QStringLiteral("PUB")}, {3, QStringLiteral("pub")}, {4, Plain}}});
    ASSERT_TRUE(Load.LoadDBLinks()) << AlertTexts().join(u'\n').toStdString();
    const TBaseList& Links = *Load.OraSchema()->DBLinks();
    ASSERT_EQ(Links.Count(), 2);
    const auto* Hq = Item<TOracleDBLink>(Links, 0);
    EXPECT_EQ(Hq->Owner(), QStringLiteral("SCOTT"));
    EXPECT_EQ(Hq->User, QStringLiteral("SCOTT"));
    EXPECT_EQ(Hq->Host, QStringLiteral("hq.example.com"));
    EXPECT_TRUE(Hq->HasExtDef());
    // The VALUES form is replaced by the placeholder, so the encoded password is not kept in the
    // definition.
    EXPECT_FALSE(Hq->Definition().contains(QStringLiteral("':1'")));
    EXPECT_TRUE(Hq->Definition().contains(QStringLiteral("IDENTIFIED BY ") + TOracleLoad::LinkPasswordPlaceholder));
    // A DDL with no IDENTIFIED BY clause is kept as read, and it adds no alert.
    EXPECT_EQ(Item<TOracleDBLink>(Links, 1)->Definition(), Plain);
    // One warning, for the link whose password was taken out.
    const QStringList Alerts = AlertTexts();
    ASSERT_EQ(Alerts.size(), 1);
    // The warning names the link by owner.name.
    EXPECT_TRUE(Alerts[0].contains(QStringLiteral("SCOTT.HQ"))) << Alerts[0].toStdString();
}

TEST_F(OracleLoadObjectsTest, WithTheDbaRoleLinksOfEveryOwnerAreRead)
{
    // With the DBA role set, the step sends db_links_dba.sql and takes each link's owner from
    // position 0.
    Load.OraSchema()->DBARole = true;
    Use("db_links_dba.sql", 5,
        {Cells{{0, QStringLiteral("HR")}, {1, QStringLiteral("HQ")}, {4, QStringLiteral("CREATE DATABASE LINK")}}});
    ASSERT_TRUE(Load.LoadDBLinks()) << AlertTexts().join(u'\n').toStdString();
    ASSERT_EQ(Load.OraSchema()->DBLinks()->Count(), 1);
    EXPECT_EQ(Item<TOracleDBLink>(*Load.OraSchema()->DBLinks(), 0)->Owner(), QStringLiteral("HR"));
}

// Every written form of the password, and its encoded form, gives way to
// the placeholder.
struct MaskCase {
    // The link DDL and the text that must be gone from the result.
    QString Ddl;
    QString Secret;
};

class OracleLinkPasswordTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(OracleLinkPasswordTest, ThePasswordNeverStays)
{
    bool Masked = false;
    // Returns the masked DDL and reports through the flag whether a password was found. The
    // endsWith check shows the text after the password survives unchanged.
    const QString Result = TOracleLoad::MaskLinkPassword(GetParam().Ddl, &Masked);
    EXPECT_TRUE(Masked);
    EXPECT_FALSE(Result.contains(GetParam().Secret)) << Result.toStdString();
    EXPECT_TRUE(Result.contains(TOracleLoad::LinkPasswordPlaceholder)) << Result.toStdString();
    EXPECT_TRUE(Result.endsWith(QStringLiteral("USING 'hq'"))) << Result.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Forms, OracleLinkPasswordTest,
    ::testing::Values(MaskCase{QStringLiteral("CREATE DATABASE LINK HQ CONNECT TO SCOTT IDENTIFIED BY tiger USING 'hq'"),
                          QStringLiteral("tiger")},
        MaskCase{QStringLiteral("CREATE DATABASE LINK HQ CONNECT TO SCOTT identified by \"Ti ger\"\"x\" USING 'hq'"),
            QStringLiteral("Ti ger")},
        MaskCase{QStringLiteral("CREATE DATABASE LINK HQ CONNECT TO SCOTT IDENTIFIED BY VALUES "
                                "'05D1A2B3C4D5E6F708''09' USING 'hq'"),
            QStringLiteral("05D1A2B3C4D5E6F708")},
        MaskCase{QStringLiteral("CREATE DATABASE LINK HQ CONNECT TO SCOTT IDENTIFIED\n  BY\tVALUES ':1' USING 'hq'"),
            QStringLiteral("':1'")}));

TEST_F(OracleLoadObjectsTest, QueuesAreFiledUnderTheirQuotedDisplayName)
{
    // Positions: 0 owner, 1 queue name, 2 queue table, 3 queue type.
    Use("queues.sql", 4,
        {Cells{{0, QStringLiteral("APP")}, {1, QStringLiteral("orders_q")}, {2, QStringLiteral("ORDERS_QT")},
            {3, QStringLiteral("NORMAL_QUEUE")}}});
    ASSERT_TRUE(Load.LoadQueues()) << AlertTexts().join(u'\n').toStdString();
    // The queue is found by its quoted stored name, because the lower-case name needs quoting.
    EXPECT_TRUE(Load.IsQueueObject(QStringLiteral("APP"), QStringLiteral("\"orders_q\"")));
    const auto* Queue = Item<TOracleQueue>(*Load.OraSchema()->Queues(), 0);
    EXPECT_EQ(Queue->QueueTable, QStringLiteral("ORDERS_QT"));
    // The second run reads the list again from empty: each queue once.
    ASSERT_TRUE(Load.LoadQueuesAgain());
    EXPECT_EQ(Load.OraSchema()->Queues()->Count(), 1);
}

TEST_F(OracleLoadObjectsTest, AFailingQueueQueryAlertsAndTheLoadGoesOn)
{
    // Including HR makes the step send queues_hr.sql, which is the statement set to fail here.
    UseLogin("scott", "HR");
    DbFixtureStatement Failing;
    Failing.Sql = GoldenSql("queues_hr.sql");
    // An empty text would mean the golden file was not found, and the failing statement would
    // match nothing.
    ASSERT_FALSE(Failing.Sql.isEmpty());
    Failing.Fails = true;
    Failing.ErrorText = QStringLiteral("ORA-00942: table or view does not exist");
    Fixtures->Add(Failing);
    // A failed queue query is not fatal: the step returns true, leaves one alert and marks the
    // queue list incomplete.
    EXPECT_TRUE(Load.LoadQueues());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Load Queues - "))) << AlertTexts()[0].toStdString();
    EXPECT_TRUE(Load.OraSchema()->ListIncomplete(Load.OraSchema()->Queues()->ListName));
}

TEST_F(OracleLoadObjectsTest, AFailingSynonymQueryEndsTheLoad)
{
    DbFixtureStatement Failing;
    Failing.Sql = GoldenSql("synonyms.sql");
    Failing.Fails = true;
    Failing.ErrorText = QStringLiteral("ORA-00942: table or view does not exist");
    Fixtures->Add(Failing);
    // Unlike queues, a failed synonym query makes the step return false.
    EXPECT_FALSE(Load.LoadSynonyms());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Load Synonyms - ")));
}

// The object filter's kind entries skip their steps: no query is sent.
struct SkipCase {
    const char* Filter;
    // Pointer to the load step to run and to the schema list it fills.
    bool (TOracleLoad::*Step)();
    TBaseList* (TOracleSchema::*List)() const;
};

class OracleKindSkipTest : public OracleLoadObjectsTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(OracleKindSkipTest, SkipsTheStep)
{
    Connect.SetObjFilter(QString::fromLatin1(GetParam().Filter));
    // Called through the member pointers. A skipped step returns true with no alerts and an empty
    // list, even though no rows were given.
    EXPECT_TRUE((Load.*GetParam().Step)());
    EXPECT_TRUE(AlertTexts().isEmpty());
    EXPECT_EQ((Load.OraSchema()->*GetParam().List)()->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OracleKindSkipTest,
    ::testing::Values(SkipCase{"{Synonym}", &TOracleLoad::LoadSynonyms, &TOracleSchema::Synonyms},
        SkipCase{"{Sequence}", &TOracleLoad::LoadSequences, &TOracleSchema::Sequences},
        SkipCase{"{Queue}", &TOracleLoad::LoadQueues, &TOracleSchema::Queues}));

} // namespace

}  // namespace ora_load_objects_test
