/*
 * Tests the Oracle cluster and log-group load steps against replayed query results instead of a
 * server. The OracleReplayLoad fixture's Use gives a golden SQL file's query a row count and rows,
 * and Load's queries receive those rows. LoadClusters first puts clusters into the schema's table
 * list with their key columns. LoadColumns then fills them like tables, and only SeparateClusters
 * moves them into the cluster list; the main test runs the steps in that order. Other tests cover
 * query choice by version and dictionary access, the user-view path under schema lists, alerts
 * from a failing query, and log groups reaching tables by owner and name.
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"

#include "model/base_list.h"
#include "model/oracle/ora_cluster.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_log_group.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"

#include <gtest/gtest.h>

#include <memory>

namespace ora_load_clusters_test {

namespace {

using ora_replay::Cells;
using ora_replay::GoldenSql;

// Positions of the cluster select.
enum { Owner, Name, Tablespace, PctFree, PctUsed, KeySize, IniTrans, MaxTrans, InitialExtent, NextExtent, MinExtents,
    MaxExtents, PctIncrease, Freelists, FreelistGroups, Degree, Instances, Cache, Dependencies, SingleTable,
    BufferPool, FlashCache, CellFlashCache, ClusterType, HashKeys, HashExpression, ClusterFields };

// Field counts of the cluster-key, log-group and column selects, given to Use along with their
// rows.
enum { ClusterColumnFields = 5, LogGroupFields = 9, ColumnFields = 23 };

class OracleLoadClustersTest : public ora_replay::OracleReplayLoad {
protected:
    // Adds a table with Oracle naming, keyed by its DisplayName ("APP.EMP" for APP, EMP), the same
    // key the tests look clusters up by. The schema list takes ownership; the returned pointer
    // lets a test compare the same object later.
    TOracleTable* AddTable(const char* Owner, const char* Name)
    {
        auto Made = std::make_unique<TOracleTable>();
        Made->UseOraName = true;
        Made->SetOwner(QString::fromLatin1(Owner));
        Made->SetName(QString::fromLatin1(Name));
        TOracleTable* Result = Made.get();
        const QString Key = Result->DisplayName();
        Load.OraSchema()->Tables()->AddDict(Key, std::move(Made));
        return Result;
    }

    // Sets the connected user and schema list; the user-view path of LoadClusters reads them
    // through Connect.
    void UseLogin(const char* User, const char* Schemas)
    {
        Info.SetUserName(QString::fromLatin1(User));
        Info.SetSchemaToInclude(QString::fromLatin1(Schemas));
        Connect.SetConnection(&Info);
    }

    // Looks a cluster up in the table list, where LoadClusters leaves it until SeparateClusters.
    // Returns null when the key is missing or the entry is a plain table.
    TOracleCluster* InTables(const QString& Key) const
    {
        return dynamic_cast<TOracleCluster*>(Load.OraSchema()->Tables()->GetDict(Key));
    }
};

// Cache is "    N" with leading spaces, yet the test expects Cache false, so the loader must trim
// it. Owner is left out when null, as in rows from the user views, and Extra cells overwrite by
// position.
Cells ClusterRow(const char* OwnerText, const char* NameText, const char* Type, Cells Extra = {})
{
    Cells Row{{Name, QString::fromLatin1(NameText)}, {Tablespace, QStringLiteral("APP_DATA")},
        {ClusterType, QString::fromLatin1(Type)}, {Cache, QStringLiteral("    N")}};
    if (OwnerText)
        Row[Owner] = QString::fromLatin1(OwnerText);
    for (const auto& [Pos, Value] : Extra)
        Row[Pos] = Value;
    return Row;
}

Cells KeyColumn(const char* Owner, const char* Cluster, const char* Column, const char* Table, const char* TableColumn)
{
    // Cells 0 to 4 are owner, cluster, key column, table and table column.
    Cells Row{{1, QString::fromLatin1(Cluster)}, {2, QString::fromLatin1(Column)}, {3, QString::fromLatin1(Table)},
        {4, QString::fromLatin1(TableColumn)}};
    if (Owner)
        Row[0] = QString::fromLatin1(Owner);
    return Row;
}

// Renders each key column as COLUMN=OWNER.TABLE.TABLECOLUMN, e.g. DEPTNO=APP.EMP.DEPTNO, so order
// and content compare as one list.
QStringList KeyColumnsOf(const TOracleCluster& Cluster)
{
    QStringList Texts;
    for (int Index = 0; Index < Cluster.ClusterColumns()->Count(); ++Index) {
        const auto* Column = Cluster.ClusterColumns()->ItemAs<TOracleClusterColumn>(Index);
        Texts << Column->Column + u'=' + Column->TableOwner + u'.' + Column->TableName + u'.' + Column->TableColumn;
    }
    return Texts;
}

struct ClusterQueryCase {
    QString Version;
    bool Dictionary;
    const char* Clusters;
    const char* Columns;
};

class OracleClusterQueryTest : public OracleLoadClustersTest,
                               public ::testing::WithParamInterface<ClusterQueryCase> {};

// The generated lines are joined with CRLF, plus a trailing CRLF, and compared to the golden file
// text. Version 11.2 with dictionary access picks the dba files; 10.2 without it picks the user
// files.
TEST_P(OracleClusterQueryTest, ChoosesTheViewsOnceByDictionaryAccess)
{
    UseVersion(GetParam().Version);
    Load.OraSchema()->SelectAnyDictionary = GetParam().Dictionary;
    EXPECT_EQ(Load.ClusterQueryLines(Connect.ServerVersion()).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
        GoldenSql(GetParam().Clusters));
    EXPECT_EQ(Load.ClusterColumnQueryLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
        GoldenSql(GetParam().Columns));
}

INSTANTIATE_TEST_SUITE_P(Paths, OracleClusterQueryTest,
    ::testing::Values(
        ClusterQueryCase{QStringLiteral("11.2.0.4.0"), true, "clusters_dba_11_2.sql", "cluster_columns_dba.sql"},
        ClusterQueryCase{QStringLiteral("10.2.0.5"), false, "clusters_user_10g.sql", "cluster_columns_user.sql"}));

TEST_F(OracleLoadClustersTest, ClustersTakeTheirColumnsAndThenLeaveTheTables)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    Load.OraSchema()->DBARole = true;
    TOracleTable* Emp = AddTable("APP", "EMP");
    // HC's InitialExtent of DEFAULT is expected to load as empty. IC differs only in PCTFree and
    // SingleTable, and HR.IC shares a name with APP.IC.
    Use("clusters_dba_11_2.sql", ClusterFields,
        {ClusterRow("APP", "HC", "HASH", {{KeySize, QStringLiteral("512")}, {HashKeys, QStringLiteral("1000")},
             {HashExpression, QStringLiteral("mod(id, 100)")}, {FlashCache, QStringLiteral("KEEP")},
             {InitialExtent, QStringLiteral("DEFAULT")}}),
            ClusterRow("APP", "IC", "INDEX", {{PctFree, QStringLiteral("20")}, {SingleTable, QStringLiteral("Y")}}),
            ClusterRow("HR", "IC", "INDEX")});
    // The key columns arrive in another order than the clusters.
    Use("cluster_columns_dba.sql", ClusterColumnFields,
        {KeyColumn("APP", "IC", "DEPTNO", "EMP", "DEPTNO"), KeyColumn("APP", "IC", "LOC", "EMP", "LOC"),
            KeyColumn("APP", "GONE", "X", "T", "X"), KeyColumn("APP", "HC", "ID", "ORDERS", "ORDER_ID"),
            KeyColumn("HR", "IC", "K", "JOBS", "JOB_ID")});
    ASSERT_TRUE(Load.LoadClusters()) << AlertTexts().join(u'\n').toStdString();
    // The key column for APP.GONE names no loaded cluster and is dropped without any alert.
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();

    TOracleCluster* Hash = InTables(QStringLiteral("APP.HC"));
    TOracleCluster* Index = InTables(QStringLiteral("APP.IC"));
    TOracleCluster* Other = InTables(QStringLiteral("HR.IC"));
    ASSERT_NE(Hash, nullptr);
    ASSERT_NE(Index, nullptr);
    ASSERT_NE(Other, nullptr);
    EXPECT_TRUE(Hash->UseOraName);
    EXPECT_TRUE(Hash->HashCluster);
    EXPECT_EQ(Hash->HashKeys, 1000);
    EXPECT_EQ(Hash->HashExpression, QStringLiteral("mod(id, 100)"));
    EXPECT_EQ(Hash->KeySize, 512);
    EXPECT_EQ(Hash->FlashCache, QStringLiteral("KEEP"));
    EXPECT_EQ(Hash->InitialExtent, QString());
    EXPECT_EQ(Hash->FileGroup(), QStringLiteral("APP_DATA"));
    EXPECT_FALSE(Hash->Cache);
    EXPECT_FALSE(Index->HashCluster);
    EXPECT_EQ(Index->HashExpression, QString());
    EXPECT_EQ(Index->HashKeys, 0);
    // No key size cell was given, so the index cluster keeps a new cluster's default.
    EXPECT_EQ(Index->KeySize, TOracleCluster().KeySize);
    EXPECT_EQ(Index->PCTFree, 20);
    EXPECT_TRUE(Index->SingleTable);
    EXPECT_EQ(KeyColumnsOf(*Index),
        (QStringList{QStringLiteral("DEPTNO=APP.EMP.DEPTNO"), QStringLiteral("LOC=APP.EMP.LOC")}));
    EXPECT_EQ(KeyColumnsOf(*Hash), QStringList{QStringLiteral("ID=APP.ORDERS.ORDER_ID")});
    // HR.IC receives only HR's key column, so key columns match clusters by owner as well as by
    // name.
    EXPECT_EQ(KeyColumnsOf(*Other), QStringList{QStringLiteral("K=HR.JOBS.JOB_ID")});

    // The column step fills the cluster like a table.
    Load.OraSchema()->Tables()->SortNameOwnerList();
    // The column step matches rows by owner and name across the sorted list, so it needs
    // SortNameOwnerList first. One column goes to cluster APP.IC and one to table APP.EMP.
    Use("columns.sql", ColumnFields,
        {Cells{{0, QStringLiteral("APP")}, {1, QStringLiteral("IC")}, {2, QStringLiteral("1")},
             {3, QStringLiteral("DEPTNO")}, {5, QStringLiteral("NUMBER")}, {8, QStringLiteral("2")}},
            Cells{{0, QStringLiteral("APP")}, {1, QStringLiteral("EMP")}, {2, QStringLiteral("1")},
                {3, QStringLiteral("DEPTNO")}, {5, QStringLiteral("NUMBER")}}});
    // LoadColumns also runs these queries; they are replayed with no rows so each one still
    // succeeds.
    Use("refs.sql", 7, {});
    Use("lobs_11_2.sql", 20, {});
    Use("varrays.sql", 9, {});
    ASSERT_TRUE(Load.LoadColumns()) << AlertTexts().join(u'\n').toStdString();
    ASSERT_EQ(Index->Columns()->Count(), 1);
    EXPECT_EQ(Index->Columns()->ItemAs<TOracleColumn>(0)->ColName(), QStringLiteral("DEPTNO"));
    EXPECT_EQ(Emp->Columns()->Count(), 1);

    // After separation only EMP stays a table. The three clusters move to the cluster list as the
    // same objects, which is why Index is found there again.
    ASSERT_TRUE(Load.SeparateClusters());
    const TBaseList& Tables = *Load.OraSchema()->Tables();
    ASSERT_EQ(Tables.Count(), 1);
    EXPECT_EQ(Tables.Items(0), Emp);
    for (const char* Key : {"APP.HC", "APP.IC", "HR.IC"}) {
        SCOPED_TRACE(Key);
        EXPECT_EQ(Tables.GetDict(QString::fromLatin1(Key)), nullptr);
        EXPECT_NE(dynamic_cast<TOracleCluster*>(Load.OraSchema()->Clusters()->GetDict(QString::fromLatin1(Key))),
            nullptr);
    }
    EXPECT_EQ(Load.OraSchema()->Clusters()->GetDict(QStringLiteral("APP.IC")), Index);
    EXPECT_EQ(Load.OraSchema()->Clusters()->Count(), 3);
}

// Without dictionary access the user_ views give the user's own clusters;
// a schema list either names that user or leaves all of them out.
struct UserPathCase {
    const char* Schemas;
    // Whether the user-view queries are expected to run and return rows.
    bool Loaded;
    bool Complete;   // no other owner's clusters were wanted
};

class OracleUserClustersTest : public OracleLoadClustersTest, public ::testing::WithParamInterface<UserPathCase> {};

// The login is lowercase scott, but clusters are expected under SCOTT. With schema list HR the
// connected user is excluded, so no query runs and the step still succeeds. Only the list SCOTT
// leaves the cluster list complete; an empty list or HR,SCOTT wants other owners' clusters too.
TEST_P(OracleUserClustersTest, TheSchemaListAppliesToTheConnectedUser)
{
    UseLogin("scott", GetParam().Schemas);
    UseVersion(QStringLiteral("10.2.0.5"));
    if (GetParam().Loaded) {
        Use("clusters_user_10g.sql", ClusterFields,
            {ClusterRow(nullptr, "HC", "HASH", {{HashKeys, QStringLiteral("10")}, {HashExpression, QStringLiteral("id")}}),
                ClusterRow(nullptr, "IC", "INDEX")});
        Use("cluster_columns_user.sql", ClusterColumnFields,
            {KeyColumn(nullptr, "HC", "ID", "T1", "ID"), KeyColumn(nullptr, "IC", "K", "T2", "K")});
    }
    // Without rows replayed any query would fail the step.
    ASSERT_TRUE(Load.LoadClusters()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_EQ(Load.OraSchema()->Tables()->Count(), GetParam().Loaded ? 2 : 0);
    EXPECT_EQ(Load.OraSchema()->ListIncomplete(Load.OraSchema()->Clusters()->ListName), !GetParam().Complete);
    if (!GetParam().Loaded)
        return;
    const TOracleCluster* Index = InTables(QStringLiteral("SCOTT.IC"));
    ASSERT_NE(Index, nullptr);
    EXPECT_EQ(Index->Owner(), QStringLiteral("SCOTT"));
    // The user path gives no flash cache, so the field stays empty.
    EXPECT_EQ(Index->FlashCache, QString());
    EXPECT_EQ(KeyColumnsOf(*Index), QStringList{QStringLiteral("K=SCOTT.T2.K")});
    EXPECT_NE(InTables(QStringLiteral("SCOTT.HC")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SchemaLists, OracleUserClustersTest,
    ::testing::Values(UserPathCase{"", true, false}, UserPathCase{"SCOTT", true, true},
        UserPathCase{"HR,SCOTT", true, false}, UserPathCase{"HR", false, false}));

// A failing query makes LoadClusters return false and leaves exactly one alert prefixed with the
// step name.
TEST_F(OracleLoadClustersTest, AFailingClusterQueryLeavesOneAlert)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    Load.OraSchema()->DBARole = true;
    DbFixtureStatement Failing;
    Failing.Sql = GoldenSql("clusters_dba_11_2.sql");
    Failing.Fails = true;
    Failing.ErrorText = QStringLiteral("ORA-00942: table or view does not exist");
    Fixtures->Add(Failing);
    EXPECT_FALSE(Load.LoadClusters());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Load Clusters - "))) << AlertTexts()[0].toStdString();
}

// Cells 0 to 5 are owner, table, group, type, the always text (CONDITIONAL by default) and the
// generated text (USER NAME by default). Cells 6 to 8 carry column, position and logging text for
// user groups.
Cells GroupRow(const char* Owner, const char* Table, const char* Group, const char* Type, Cells Extra = {})
{
    Cells Row{{0, QString::fromLatin1(Owner)}, {1, QString::fromLatin1(Table)}, {2, QString::fromLatin1(Group)},
        {3, QString::fromLatin1(Type)}, {4, QStringLiteral("CONDITIONAL")}, {5, QStringLiteral("USER NAME")}};
    for (const auto& [Pos, Value] : Extra)
        Row[Pos] = Value;
    return Row;
}

// Two rows for APP.T1 G_USER merge into one group with two columns. GENERATED NAME sets Generated,
// ALWAYS sets Always, and LOG versus NO LOG sets Logging. The APP.T9 row has no table and is
// dropped without an alert.
TEST_F(OracleLoadClustersTest, LogGroupsReachTheirTablesWhateverTheListOrder)
{
    // The list is not in the server's order, and two owners share a name.
    TOracleTable* HrT1 = AddTable("HR", "T1");
    TOracleTable* AppT2 = AddTable("APP", "T2");
    TOracleTable* AppT1 = AddTable("APP", "T1");
    const QString Log = QStringLiteral("LOG");
    Use("log_groups.sql", LogGroupFields,
        {GroupRow("APP", "T1", "G_PK", "PRIMARY KEY LOGGING", {{5, QStringLiteral("GENERATED NAME")}}),
            GroupRow("APP", "T1", "G_USER", "USER LOG GROUP",
                {{4, QStringLiteral("ALWAYS")}, {6, QStringLiteral("A")}, {7, QStringLiteral("1")}, {8, Log}}),
            GroupRow("APP", "T1", "G_USER", "USER LOG GROUP",
                {{4, QStringLiteral("ALWAYS")}, {6, QStringLiteral("B")}, {7, QStringLiteral("2")},
                    {8, QStringLiteral("NO LOG")}}),
            GroupRow("APP", "T2", "G_ALL", "ALL COLUMN LOGGING"),
            GroupRow("APP", "T9", "G_GONE", "UNIQUE KEY LOGGING"),
            GroupRow("HR", "T1", "G_FK", "FOREIGN KEY LOGGING"),
            GroupRow("HR", "T1", "g_uk", "UNIQUE KEY LOGGING")});
    ASSERT_TRUE(Load.LoadLogGroups()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();

    ASSERT_EQ(AppT1->LogGroups()->Count(), 2);
    const auto* Pk = AppT1->LogGroups()->ItemAs<TOracleLogGroup>(0);
    EXPECT_EQ(Pk->LogGroup, QStringLiteral("G_PK"));
    EXPECT_EQ(Pk->LogGroupType, lgPrimaryKey);
    EXPECT_TRUE(Pk->Generated);
    EXPECT_FALSE(Pk->Always);
    // The primary-key row carries no column cell, so the group has no log columns.
    EXPECT_EQ(Pk->LogColumns()->Count(), 0);
    // The group takes the owner and name of its table.
    EXPECT_EQ(Pk->Owner(), QStringLiteral("APP"));
    EXPECT_EQ(Pk->Name(), QStringLiteral("T1"));
    const auto* User = AppT1->LogGroups()->ItemAs<TOracleLogGroup>(1);
    EXPECT_EQ(User->LogGroupType, lgUser);
    EXPECT_TRUE(User->Always);
    EXPECT_FALSE(User->Generated);
    ASSERT_EQ(User->LogColumns()->Count(), 2);
    const auto* A = User->LogColumns()->ItemAs<TOracleLogColumn>(0);
    const auto* B = User->LogColumns()->ItemAs<TOracleLogColumn>(1);
    EXPECT_EQ(A->ColName, QStringLiteral("A"));
    EXPECT_EQ(A->Position, 1);
    EXPECT_TRUE(A->Logging);
    EXPECT_EQ(B->ColName, QStringLiteral("B"));
    EXPECT_EQ(B->Position, 2);
    EXPECT_FALSE(B->Logging);

    ASSERT_EQ(AppT2->LogGroups()->Count(), 1);
    EXPECT_EQ(AppT2->LogGroups()->ItemAs<TOracleLogGroup>(0)->LogGroupType, lgAllColumns);
    ASSERT_EQ(HrT1->LogGroups()->Count(), 2);
    EXPECT_EQ(HrT1->LogGroups()->ItemAs<TOracleLogGroup>(0)->LogGroupType, lgForeignKey);
    // A lowercase group name is stored in double quotes.
    EXPECT_EQ(HrT1->LogGroups()->ItemAs<TOracleLogGroup>(1)->LogGroup, QStringLiteral("\"g_uk\""));
    EXPECT_EQ(HrT1->LogGroups()->ItemAs<TOracleLogGroup>(1)->LogGroupType, lgUniqueKey);
}

// A user group row with no position cell keeps its column with position 0. It raises one alert,
// and LoadLogGroups still returns true.
TEST_F(OracleLoadClustersTest, ANullPositionKeepsTheLogColumnWithAnAlert)
{
    TOracleTable* Table = AddTable("APP", "T1");
    Use("log_groups.sql", LogGroupFields,
        {GroupRow("APP", "T1", "G", "USER LOG GROUP", {{6, QStringLiteral("A")}, {8, QStringLiteral("LOG")}})});
    ASSERT_TRUE(Load.LoadLogGroups());
    ASSERT_EQ(Table->LogGroups()->Count(), 1);
    const auto* Group = Table->LogGroups()->ItemAs<TOracleLogGroup>(0);
    ASSERT_EQ(Group->LogColumns()->Count(), 1);
    EXPECT_EQ(Group->LogColumns()->ItemAs<TOracleLogColumn>(0)->Position, 0);
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].contains(QStringLiteral("Log column position is null")));
}

} // namespace

}  // namespace ora_load_clusters_test
