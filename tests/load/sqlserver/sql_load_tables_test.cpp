/*
 * Tests the SQL Server 2000 table and column loads of TSQLLoad against a replay connection. The
 * fixture gives the loader the test clock and a 2000 schema. Its Answer helper makes the replay
 * driver answer one golden query with fixture rows, and other helpers seed tables and collect
 * alert messages. Parameterized cases compare the generated table and column query texts with
 * golden entries under different system-object, version and collation settings. The remaining
 * tests check the loaded tables, full-text entries and columns, a stop during the load, the case
 * of no tables, and a failing query.
 */
#include "load/sqlserver/sql_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql_load_tables_support.h"
#include "model/alert_list.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

#include <memory>

namespace sql_load_tables_test {

namespace {

class Tables2000Test : public ReplayLoadTest {
protected:
    Tables2000Test()
    {
        // The loader reads time from the fixture's Clock, which tests can move forward themselves.
        Loader.SetClock(&Clock);
        Loader.SetSchema(std::make_unique<TSQL2000Schema>());
        // Reports a 2000-level server (8.00.2039) to the loader; a parameterized case may replace
        // it with its own version before building a query.
        UseServerVersion(QStringLiteral("8.00.2039"), QStringLiteral("Standard Edition"));
    }

    // The reference form of dynamic_cast throws std::bad_cast if the loader's schema is not a
    // TSQLSvrBaseSchema.
    TSQLSvrBaseSchema& Schema() { return dynamic_cast<TSQLSvrBaseSchema&>(*Loader.Schema()); }
    TSQL2000Table& TableAt(int Index) { return *Schema().Tables()->ItemAs<TSQL2000Table>(Index); }

    // Finds the query lines stored under Golden and makes the replay driver answer exactly those
    // lines with the columns and rows in Body. A failed ASSERT_TRUE returns only from this helper,
    // so the calling test carries on without a fixture.
    void Answer(const char* GoldenFile, const char* Golden, const QString& Body)
    {
        const auto Goldens = ReadQueryGoldens(GoldenFile);
        ASSERT_TRUE(Goldens.contains(QString::fromLatin1(Golden))) << Golden;
        UseFixtureText(StatementFor(Goldens.value(QString::fromLatin1(Golden)), Body));
    }

    // Adds table T<ID> with the given text file group so a column load has tables to attach to;
    // the returned reference points at the heap object the list now owns.
    TSQL2000Table& AddTable(int ID, const QString& TextFileGroup)
    {
        auto Table = std::make_unique<TSQL2000Table>();
        TSQL2000Table& Result = *Table;
        Table->SetID(ID);
        Table->SetName(QStringLiteral("T%1").arg(ID));
        Table->SetTextFileGroup(TextFileGroup);
        Schema().Tables()->Add(std::move(Table));
        return Result;
    }

    // Gathers each alert message in order, so a test can compare all of them with one expected
    // list.
    QStringList AlertTexts() const
    {
        QStringList Result;
        for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index)
            Result << Loader.SchemaAlerts()->Items(Index)->Msg;
        return Result;
    }

    // Built on the fixture's Connect as a member, so it exists before the constructor body sets
    // its clock and schema.
    TSQLLoad Loader{&Connect};
};

// One golden comparison: the golden file and entry name, table query (true) or column query
// (false), whether system databases load, an optional product version replacing 8.00.2039, and the
// collation-order setting.
struct Query2000Case {
    const char* GoldenFile;
    const char* Golden;
    bool Tables;
    bool SystemObjects;
    const char* ProductVersion;
    bool IgnoreCollation;
};

class Query2000Test : public Tables2000Test, public ::testing::WithParamInterface<Query2000Case> {};

TEST_P(Query2000Test, MatchesTheGoldenText)
{
    const Query2000Case& Case = GetParam();
    // A null ProductVersion keeps the server version set in the fixture constructor.
    if (Case.ProductVersion)
        UseServerVersion(QString::fromLatin1(Case.ProductVersion), QStringLiteral("Standard Edition"));
    Info.LoadSystemDatabases = Case.SystemObjects;
    Loader.SetIgnoreCollationOrder(Case.IgnoreCollation);
    const auto Goldens = ReadQueryGoldens(Case.GoldenFile);
    // The query lines are joined with newlines, matching how the golden lines are joined below.
    const QString Actual = (Case.Tables ? Loader.TableQuery2000() : Loader.ColumnQuery2000()).join(QLatin1Char('\n'));
    // On a mismatch the message shows the actual text under the golden's "== name" header.
    EXPECT_EQ(Actual, Goldens.value(QString::fromLatin1(Case.Golden)).join(QLatin1Char('\n')))
        << "== " << Case.Golden << "\n"
        << Actual.toStdString();
}

// The last two cases share the "2000 collation ignored" entry: one sets IgnoreCollation, the other
// leaves it off but reports server 7.00.1063, and both must give the same text.
INSTANTIATE_TEST_SUITE_P(
    Queries, Query2000Test,
    ::testing::Values(Query2000Case{"table_queries.golden", "2000", true, false, nullptr, false},
                      Query2000Case{"table_queries.golden", "2000 system objects", true, true, nullptr, false},
                      Query2000Case{"column_queries.golden", "2000", false, false, nullptr, false},
                      Query2000Case{"column_queries.golden", "2000 system objects", false, true, nullptr, false},
                      Query2000Case{"column_queries.golden", "2000 collation ignored", false, false, nullptr, true},
                      Query2000Case{"column_queries.golden", "2000 collation ignored", false, false, "7.00.1063",
                                    false}));

TEST_F(Tables2000Test, TablesWithAnActiveFullTextIndexGetTheirEntry)
{
    // Catalog 5 is the only one loaded, so a row naming it gets "BooksCatalog", while rows with no
    // catalog id or an unknown id get an entry with an empty catalog name.
    auto Catalog = std::make_unique<TSQLCatalog>();
    Catalog->SetID(5);
    Catalog->SetName(QStringLiteral("BooksCatalog"));
    Schema().Catalogs()->Add(std::move(Catalog));
    Answer("table_queries.golden", "2000", ReadFixtureBody("tables_2000.rows"));
    ASSERT_TRUE(Loader.LoadTables());
    EXPECT_EQ(AlertTexts(), QStringList());
    // tables_2000.rows yields five tables, and the checks below address them by position 0 to 4.
    ASSERT_EQ(Schema().Tables()->Count(), 5);

    TSQL2000Table& Authors = TableAt(0);
    EXPECT_EQ(Authors.ID(), 1977058079);
    EXPECT_EQ(Authors.Name(), QStringLiteral("Authors"));
    EXPECT_EQ(Authors.Owner(), QStringLiteral("dbo"));
    EXPECT_EQ(Authors.FileGroup(), QStringLiteral("PRIMARY"));
    EXPECT_EQ(Authors.TextFileGroup(), QStringLiteral("TextData"));
    EXPECT_EQ(Authors.ParentSchema, &Schema());
    ASSERT_EQ(Authors.FullTextIndexes()->Count(), 1);
    const auto* Index = Authors.FullTextIndexes()->ItemAs<TSQLFullTextIndex>(0);
    ASSERT_NE(Index, nullptr);
    EXPECT_TRUE(Index->IndexActive);
    EXPECT_EQ(Index->Catalog, QStringLiteral("BooksCatalog"));
    EXPECT_EQ(Index->UniqueIndex, QString());

    // No catalog id, or one not loaded: the entry names none.
    ASSERT_EQ(TableAt(1).FullTextIndexes()->Count(), 1);
    EXPECT_EQ(TableAt(1).FullTextIndexes()->ItemAs<TSQLFullTextIndex>(0)->Catalog, QString());
    EXPECT_EQ(TableAt(4).FullTextIndexes()->ItemAs<TSQLFullTextIndex>(0)->Catalog, QString());
    // Table 2 has no active full-text index and so gets no entry. Of tables 2 and 3, only table 3
    // comes out marked as a system object.
    EXPECT_EQ(TableAt(2).FullTextIndexes()->Count(), 0);
    EXPECT_FALSE(TableAt(2).SystemObject());
    EXPECT_TRUE(TableAt(3).SystemObject());
}

TEST_F(Tables2000Test, AStopKeepsTheTablesReadAndAnswersTrue)
{
    // Nine columns in the table query's layout, then twelve plain rows with NULL file groups, no
    // full-text index and no system flags.
    QString Body = QStringLiteral("column: \"id\" int 10 0\ncolumn: \"name\" QString 128 0\ncolumn: \"owner\" QString 128 0\n"
                                  "column: \"tablegroup\" QString 128 0\ncolumn: \"textimagegroup\" QString 128 0\n"
                                  "column: \"activefulltextindex\" int 10 0\ncolumn: \"catalogid\" int 10 0\n"
                                  "column: \"IsMSShipped\" int 10 0\ncolumn: \"IsSystemTable\" int 10 0\n");
    for (int ID = 1; ID <= 12; ++ID)
        Body += QStringLiteral("row: \"%1\" \"t%1\" \"dbo\" NULL NULL \"0\" NULL \"0\" \"0\"\n").arg(ID);
    Answer("table_queries.golden", "2000", Body);
    // Every progress report sets the stop flag, so the load ends at its first report.
    Loader.SetOnProcess([this](const QString&, int, int, TRunStatus) { Loader.SetStopLoad(true); });
    EXPECT_TRUE(Loader.LoadTables());
    // Nine of the twelve rows are kept. A stop still answers true and leaves StopLoad set.
    EXPECT_EQ(Schema().Tables()->Count(), 9);
    EXPECT_TRUE(Loader.StopLoad());
}

TEST_F(Tables2000Test, ColumnsFollowTheTableList)
{
    // All four tables start with text file group TXT. After the load Authors and Empty have none,
    // while Blurbs and After keep TXT.
    TSQL2000Table& Authors = AddTable(10, QStringLiteral("TXT"));
    TSQL2000Table& Empty = AddTable(12, QStringLiteral("TXT"));
    TSQL2000Table& Blurbs = AddTable(20, QStringLiteral("TXT"));
    TSQL2000Table& After = AddTable(30, QStringLiteral("TXT"));
    Answer("column_queries.golden", "2000", ReadFixtureBody("columns_2000.rows"));
    ASSERT_TRUE(Loader.LoadColumns());
    EXPECT_EQ(AlertTexts(), QStringList());

    ASSERT_EQ(Authors.Columns()->Count(), 4);
    const auto& AuID = *Authors.Columns()->ItemAs<TSQL2000Column>(0);
    EXPECT_EQ(AuID.ColName(), QStringLiteral("au_id"));
    EXPECT_EQ(AuID.DataType, QString());
    EXPECT_EQ(AuID.UDTType, 260);
    EXPECT_EQ(AuID.BaseType, QStringLiteral("varchar"));
    // Character types have no precision.
    EXPECT_EQ(AuID.Precision, 0);
    EXPECT_EQ(AuID.RawSize(), 11);
    EXPECT_EQ(AuID.InTable, &Authors);
    const auto& Price = *Authors.Columns()->ItemAs<TSQL2000Column>(1);
    EXPECT_EQ(Price.Precision, 19);
    EXPECT_EQ(Price.Scale, 4);
    EXPECT_TRUE(Price.Nullable);
    EXPECT_TRUE(Price.Identity);
    EXPECT_TRUE(Price.NotForReplication);
    // A default text over two syscomments rows is one column.
    const auto& Notes = *Authors.Columns()->ItemAs<TSQL2000Column>(2);
    EXPECT_EQ(Notes.DefaultValue, QStringLiteral("('a long default')"));
    const auto& Bound = *Authors.Columns()->ItemAs<TSQL2000Column>(3);
    EXPECT_EQ(Bound.ColName(), QStringLiteral("bound"));
    EXPECT_EQ(Bound.DefaultValue, QStringLiteral("[dbo].[DefZero]"));
    EXPECT_EQ(Bound.RuleName, QStringLiteral("RulePos"));
    EXPECT_TRUE(Bound.GUIDCol);
    EXPECT_EQ(Authors.TextFileGroup(), QString());

    EXPECT_EQ(Empty.Columns()->Count(), 0);
    EXPECT_EQ(Empty.TextFileGroup(), QString());
    ASSERT_EQ(Blurbs.Columns()->Count(), 2);
    EXPECT_EQ(Blurbs.TextFileGroup(), QStringLiteral("TXT"));
    EXPECT_TRUE(Blurbs.Columns()->ItemAs<TSQL2000Column>(1)->Computed);
    EXPECT_EQ(After.TextFileGroup(), QStringLiteral("TXT"));
}

TEST_F(Tables2000Test, ColumnsOfNoTablesAskNothing)
{
    // With no tables the column load succeeds and adds no alert, even though no fixture answer is
    // set.
    EXPECT_TRUE(Loader.LoadColumns());
    EXPECT_EQ(AlertTexts(), QStringList());
}

TEST_F(Tables2000Test, AFailingColumnQueryIsReported)
{
    // No fixture answer is set, so the column query fails. The load answers false and leaves one
    // alert prefixed "Within:Columns - ".
    AddTable(10, QString());
    EXPECT_FALSE(Loader.LoadColumns());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Columns - ")));
}

} // namespace

}  // namespace sql_load_tables_test
