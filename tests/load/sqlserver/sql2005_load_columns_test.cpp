/*
 * Checks how TablesTestLoad builds the column statement and merges its rows into tables and table
 * types across SQL Server versions. ColumnsLoadTest creates a schema for a version and gives it to
 * the loader, adds tables and table types by ID, then replays statements in order: the count
 * statements for defaults, constraints and rules, then the column statement taken from
 * column_queries.golden with rows from a file. ColumnQueryTest only compares the text ColumnQuery
 * builds for given counts and options against the goldens. The other tests load columns and check
 * per-version fields, how partition columns are resolved, the alerts left after a failing
 * statement, and the result of a stop.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql_load_tables_support.h"
#include "model/alert_list.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace sql2005_load_columns_test {

namespace {

// Builds one replayed statement: the SQL text, a single unnamed int column and one row holding the
// count. For example, CountStatement(DefaultCount, 2) answers that count statement with 2.
QString CountStatement(const QString& Sql, int Count)
{
    return QStringLiteral("statement\nsql: %1\ncolumn: \"\" int 10 0\nrow: \"%2\"\nend\n").arg(Sql).arg(Count);
}

// Count statements the loader runs before the column statement. The counts read from them decide
// which joins the column query carries. The sv19 test replays none of them, and its load still
// succeeds.
const QString DefaultCount = QStringLiteral(
    "Select Count(*) From sys.objects obj WITH (NOLOCK) Where obj.type = N'D' And Not (obj.parent_object_id > 0)");
const QString ConstraintCount = QStringLiteral("Select Count(*) From sys.default_constraints WITH (NOLOCK)");
const QString RuleCount = QStringLiteral(
    "Select Count(*) From sys.objects obj WITH (NOLOCK) Where obj.type = N'R' And Not (obj.parent_object_id > 0)");

class ColumnsLoadTest : public ReplayLoadTest {
protected:
    // The loader reads time from Clock, so a test can move time forward by hand, as the stop test
    // does.
    ColumnsLoadTest()
    {
        Loader.SetClock(&Clock);
        Options.SetOptionsType(otSSComp);
    }

    // Sets the server version text, then moves a new schema for that version into the loader. The
    // returned reference stays valid because the loader now owns the schema.
    TSQLSvrBaseSchema& UseVersion(const QString& Name)
    {
        const ServerVersionText& Version = VersionText(Name);
        UseServerVersion(QString::fromLatin1(Version.ProductVersion), QString::fromLatin1(Version.Edition));
        auto Made = SchemaForVersion(Name);
        TSQLSvrBaseSchema& Result = *Made;
        Loader.SetSchema(std::move(Made));
        return Result;
    }

    // The ASSERT returns early if the golden name is missing, so no statement is replayed for it.
    // Otherwise the golden SQL is paired with the rows body from the file.
    void AnswerColumns(const char* Golden, const char* Body)
    {
        const auto Goldens = ReadQueryGoldens("column_queries.golden");
        ASSERT_TRUE(Goldens.contains(QString::fromLatin1(Golden))) << Golden;
        UseFixtureText(StatementFor(Goldens.value(QString::fromLatin1(Golden)), ReadFixtureBody(Body)));
    }

    // Names the table "T<ID>" and adds it to the schema's table list by ID. PartitionCol is set as
    // given, as a position text such as "2", which the load may replace with a column name.
    template <class T>
    T& AddTable(int ID, const QString& TextFileGroup = QString(), const QString& PartitionCol = QString())
    {
        auto Table = std::make_unique<T>();
        T& Result = *Table;
        Table->SetID(ID);
        Table->SetName(QStringLiteral("T%1").arg(ID));
        Table->SetTextFileGroup(TextFileGroup);
        Table->PartitionCol = PartitionCol;
        dynamic_cast<TSQLSvrBaseSchema&>(*Loader.Schema()).Tables()->AddByID(ID, std::move(Table));
        return Result;
    }

    // Wraps one table type with ID TableID in a TSQL2008UDT, adds it to the schema's UDTs, and
    // returns its table so tests can read the columns loaded into it.
    TUDTTable& AddTableType(int TableID)
    {
        auto Type = std::make_unique<TSQL2008UDT>();
        Type->AddTable(TableID, QStringLiteral("TT%1").arg(TableID), QStringLiteral("dbo"), false);
        TUDTTable& Result = *Type->Table();
        dynamic_cast<TSQLSvrBaseSchema&>(*Loader.Schema()).UDTs()->Add(std::move(Type));
        return Result;
    }

    QStringList ColumnNames(const TBaseColumnObject& Table) const
    {
        QStringList Result;
        for (int Index = 0; Index < Table.Columns()->Count(); ++Index)
            Result << Table.Columns()->ItemAs<TColumn>(Index)->ColName();
        return Result;
    }

    template <class T>
    const T& Column(const TBaseColumnObject& Table, int Index) const
    {
        return dynamic_cast<const T&>(*Table.Columns()->Items(Index));
    }

    // Collects the message of each schema alert, in order.
    QStringList AlertTexts() const
    {
        QStringList Result;
        for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index)
            Result << Loader.SchemaAlerts()->Items(Index)->Msg;
        return Result;
    }

    TOptions Options;
    // Declared after Options, so Options already exists when the loader is built. Tests must still
    // call SetLoadOptions before the options take effect.
    TablesTestLoad Loader{&Connect};
};

// Golden name of the expected text and the version to load. Next come the default, constraint and
// rule counts passed to ColumnQuery. SystemObjects sets Info.LoadSystemDatabases,
// IgnoreReplication sets the table option, and ColFilter is applied only when not null.
struct ColumnQueryCase {
    const char* Golden;
    const char* Version;
    int Defaults;
    int Constraints;
    int Rules;
    bool SystemObjects;
    bool IgnoreReplication;
    const char* ColFilter;
};

class ColumnQueryTest : public ColumnsLoadTest, public ::testing::WithParamInterface<ColumnQueryCase> {};

// Joins the lines of both texts with newlines and compares them. On a mismatch the full generated
// text is printed after the golden name.
TEST_P(ColumnQueryTest, MatchesTheGoldenText)
{
    const ColumnQueryCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    Info.LoadSystemDatabases = Case.SystemObjects;
    Options.GetTableOptions()->IgnoreReplicationSettings = Case.IgnoreReplication;
    Loader.SetLoadOptions(&Options);
    if (Case.ColFilter)
        Connect.SetColFilter(QString::fromLatin1(Case.ColFilter));
    const auto Goldens = ReadQueryGoldens("column_queries.golden");
    const QString Actual = Loader.ColumnQuery(Case.Defaults, Case.Constraints, Case.Rules).join(QLatin1Char('\n'));
    EXPECT_EQ(Actual, Goldens.value(QString::fromLatin1(Case.Golden)).join(QLatin1Char('\n')))
        << "== " << Case.Golden << "\n"
        << Actual.toStdString();
}

// The counts decide which joins appear. For example, sv9 with one default and one rule differs
// from "sv9 constraints only", which has four constraints and no default or rule.
INSTANTIATE_TEST_SUITE_P(
    Versions, ColumnQueryTest,
    ::testing::Values(ColumnQueryCase{"sv9", "sv9", 1, 0, 1, false, false, nullptr},
                      ColumnQueryCase{"sv9 constraints only", "sv9", 0, 4, 0, false, false, nullptr},
                      ColumnQueryCase{"sv9 system objects, replication ignored, filtered", "sv9", 0, 0, 0, true, true,
                                      "\"tmp%\""},
                      ColumnQueryCase{"svAZ", "svAZ", 0, 2, 0, false, false, nullptr},
                      ColumnQueryCase{"sv10", "sv10", 1, 0, 1, false, false, nullptr},
                      ColumnQueryCase{"svAZ12 no defaults or rules", "svAZ12", 0, 0, 0, false, false, nullptr},
                      ColumnQueryCase{"sv14", "sv14", 1, 0, 1, false, false, nullptr},
                      ColumnQueryCase{"sv16 replication ignored", "sv16", 1, 0, 1, false, true, nullptr},
                      ColumnQueryCase{"sv16 system objects", "sv16", 1, 0, 1, true, false, nullptr},
                      ColumnQueryCase{"sv19 no defaults or rules", "sv19", 0, 0, 0, false, false, nullptr}));

// Four tables and three table types are added, and rows for IDs outside them are skipped. Orders
// starts with PartitionCol "2", which the load replaces with the name of the second column,
// "Region".
TEST_F(ColumnsLoadTest, ColumnsOf2016AreMergedWithTablesAndTableTypes)
{
    UseVersion(QStringLiteral("sv16"));
    Options.GetTableOptions()->IgnoreReplicationSettings = true;
    Loader.SetLoadOptions(&Options);
    UseFixtureText(CountStatement(DefaultCount, 2) + CountStatement(RuleCount, 1));
    AnswerColumns("sv16 replication ignored", "columns_sv16.rows");
    auto& Orders = AddTable<TSQL2016Table>(101, QStringLiteral("TXT"), QStringLiteral("2"));
    auto& Empty = AddTable<TSQL2016Table>(103, QStringLiteral("TXT"));
    auto& Merged = AddTable<TSQL2016Table>(105, QStringLiteral("TXT"));
    auto& After = AddTable<TSQL2016Table>(107, QStringLiteral("TXT"));
    TUDTTable& Keys = AddTableType(2001);
    TUDTTable& Unused = AddTableType(2002);
    TUDTTable& Only = AddTableType(2003);

    ASSERT_TRUE(Loader.LoadColumns());
    EXPECT_EQ(AlertTexts(), QStringList());

    // The rows of tables not in the list (100, 104) are passed over.
    EXPECT_EQ(ColumnNames(Orders), (QStringList{QStringLiteral("ID"), QStringLiteral("Region"), QStringLiteral("Total"),
                                                QStringLiteral("Note"), QStringLiteral("Doc"), QStringLiteral("Secret")}));
    // The first column has ColPos 1. Identity settings come out as "(1, 1)".
    const auto& ID = Column<TSQL2016Column>(Orders, 0);
    EXPECT_EQ(ID.ID(), 101);
    EXPECT_EQ(ID.ColPos(), 1);
    EXPECT_EQ(ID.DataType, QStringLiteral("int"));
    EXPECT_EQ(ID.UDTType, -1);
    EXPECT_TRUE(ID.Identity);
    EXPECT_EQ(ID.IdentitySettings, QStringLiteral("(1, 1)"));
    EXPECT_TRUE(ID.NotForReplication);
    EXPECT_EQ(ID.InTable, &Orders);

    const auto& Region = Column<TSQL2016Column>(Orders, 1);
    // A column of a user type has an empty DataType. UDTType holds the type ID, and BaseType holds
    // the system type beneath it.
    EXPECT_EQ(Region.DataType, QString());
    EXPECT_EQ(Region.UDTType, 300);
    EXPECT_EQ(Region.BaseType, QStringLiteral("nvarchar"));
    EXPECT_EQ(Region.Collation, QStringLiteral("Latin1_General_CI_AS"));
    EXPECT_TRUE(Region.Nullable);
    EXPECT_EQ(Orders.PartitionCol, QStringLiteral("Region"));

    const auto& Total = Column<TSQL2016Column>(Orders, 2);
    EXPECT_TRUE(Total.Computed);
    // A computed column has RawSize 0 and keeps its expression in ComputedValue.
    EXPECT_EQ(Total.RawSize(), 0);
    EXPECT_EQ(Total.ComputedValue, QStringLiteral("([ID]*(2))"));
    EXPECT_TRUE(Total.Persisted);

    // One column, whatever the number of syscomments rows of its default.
    const auto& Note = Column<TSQL2016Column>(Orders, 3);
    EXPECT_EQ(Note.DefaultID, 900);
    EXPECT_EQ(Note.DefaultName(), QStringLiteral("DF_Orders_Note"));
    EXPECT_EQ(Note.DefaultValue, QStringLiteral("(N'first half second half')"));

    const auto& Doc = Column<TSQL2016Column>(Orders, 4);
    EXPECT_EQ(Doc.CollectionID, 65536);
    EXPECT_EQ(Doc.CollectionName, QStringLiteral("OrderSchema"));
    EXPECT_EQ(Doc.CollectionOwner, QStringLiteral("sales"));
    EXPECT_TRUE(Doc.IsXMLDocument);

    const auto& Secret = Column<TSQL2016Column>(Orders, 5);
    EXPECT_EQ(Secret.EncType, 1);
    EXPECT_EQ(Secret.EncName, QStringLiteral("AEAD_AES_256_CBC_HMAC_SHA_256"));
    EXPECT_EQ(Secret.ColEncKeyID, 3);
    EXPECT_EQ(Secret.ColEncKey, QStringLiteral("CEK1"));
    EXPECT_TRUE(Secret.IsMasked);
    EXPECT_EQ(Secret.MaskFunction, QStringLiteral("default()"));
    // A large-value column keeps the text filegroup.
    EXPECT_EQ(Orders.TextFileGroup(), QStringLiteral("TXT"));

    // Reached without rows: no columns, and no text filegroup.
    EXPECT_EQ(Empty.Columns()->Count(), 0);
    EXPECT_EQ(Empty.TextFileGroup(), QString());

    // The merge replication row-guid column never reaches the table.
    EXPECT_EQ(ColumnNames(Merged), (QStringList{QStringLiteral("ValidFrom"), QStringLiteral("Amount")}));
    // The ValidFrom column is generated always with type 1 and hidden. The next column carries a
    // rule, with its ID, name and owner.
    EXPECT_EQ(Column<TSQL2016Column>(Merged, 0).GenAlwaysType, 1);
    EXPECT_TRUE(Column<TSQL2016Column>(Merged, 0).IsHidden);
    EXPECT_EQ(Column<TSQL2016Column>(Merged, 1).RuleID, 910);
    EXPECT_EQ(Column<TSQL2016Column>(Merged, 1).RuleName, QStringLiteral("PositiveRule"));
    EXPECT_EQ(Column<TSQL2016Column>(Merged, 1).RuleOwner, QStringLiteral("dbo"));

    // After the last table row the walk stops: the table is not visited.
    EXPECT_EQ(After.TextFileGroup(), QStringLiteral("TXT"));

    // Table types are filled in a separate pass, and InTable points at the type's table. A type
    // without rows keeps an empty list.
    EXPECT_EQ(ColumnNames(Keys), (QStringList{QStringLiteral("Key"), QStringLiteral("Value")}));
    EXPECT_EQ(Column<TSQL2016Column>(Keys, 0).InTable, &Keys);
    EXPECT_EQ(Unused.Columns()->Count(), 0);
    EXPECT_EQ(ColumnNames(Only), QStringList{QStringLiteral("Only")});
}

// No count statement is replayed, so the golden without default or rule joins must match. The
// columns carry no default name or value.
TEST_F(ColumnsLoadTest, GraphColumnsOf2019AreLeftOutAndFailedCountsLeaveTheJoinsOut)
{
    UseVersion(QStringLiteral("sv19"));
    // No count can be read: the query selects null defaults and rules.
    AnswerColumns("sv19 no defaults or rules", "columns_sv19.rows");
    auto& Person = AddTable<TSQL2017Table>(201);
    auto& Knows = AddTable<TSQL2017Table>(202);
    ASSERT_TRUE(Loader.LoadColumns());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(ColumnNames(Person), QStringList{QStringLiteral("Name")});
    EXPECT_EQ(Column<TSQL2017Column>(Person, 0).DefaultName(), QString());
    EXPECT_EQ(Column<TSQL2017Column>(Person, 0).DefaultValue, QString());
    EXPECT_EQ(ColumnNames(Knows), QStringList{QStringLiteral("Since")});
    EXPECT_EQ(Column<TSQL2017Column>(Knows, 0).DataType, QStringLiteral("date"));
}

// On Azure 12 PartitionCol keeps the given "2" instead of a column name, and IsSparse stays false.
TEST_F(ColumnsLoadTest, AzureKeepsThePartitionColumnIdAndHasNoSparseFlags)
{
    UseVersion(QStringLiteral("svAZ12"));
    UseFixtureText(CountStatement(DefaultCount, 0) + CountStatement(ConstraintCount, 0) + CountStatement(RuleCount, 0));
    AnswerColumns("svAZ12 no defaults or rules", "columns_svAZ12.rows");
    auto& Metrics = AddTable<TSQLAzure12Table>(301, QString(), QStringLiteral("2"));
    ASSERT_TRUE(Loader.LoadColumns());
    EXPECT_EQ(ColumnNames(Metrics), (QStringList{QStringLiteral("Day"), QStringLiteral("Region")}));
    EXPECT_EQ(Metrics.PartitionCol, QStringLiteral("2"));
    EXPECT_FALSE(Column<TSQLAzure12Column>(Metrics, 1).IsSparse);
}

// On sv10 PartitionCol "1" becomes "Entry", the first column. The filestream column is made as
// exactly TSQL2008Column.
TEST_F(ColumnsLoadTest, SparseAndFilestreamFlagsOf2008)
{
    UseVersion(QStringLiteral("sv10"));
    UseFixtureText(CountStatement(DefaultCount, 1) + CountStatement(RuleCount, 1));
    AnswerColumns("sv10", "columns_sv10.rows");
    auto& Ledger = AddTable<TSQL2008Table>(401, QString(), QStringLiteral("1"));
    auto& Files = AddTable<TSQL2008Table>(402);
    ASSERT_TRUE(Loader.LoadColumns());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Ledger.PartitionCol, QStringLiteral("Entry"));
    ASSERT_EQ(ColumnNames(Ledger), (QStringList{QStringLiteral("Entry"), QStringLiteral("Memo")}));
    EXPECT_FALSE(Column<TSQL2008Column>(Ledger, 0).IsSparse);
    EXPECT_TRUE(Column<TSQL2008Column>(Ledger, 1).IsSparse);
    ASSERT_EQ(Files.Columns()->Count(), 1);
    EXPECT_TRUE(Column<TSQL2008Column>(Files, 0).IsFilestream);
    const auto& FirstColumn = *Files.Columns()->Items(0);
    EXPECT_EQ(typeid(FirstColumn), typeid(TSQL2008Column));
}

// First Azure: three count statements with two constraints. The single column reads AnsiPadded
// false and Persisted true, and PartitionCol keeps "1".
TEST_F(ColumnsLoadTest, FirstAzureReadsOnlyWhatItHas)
{
    UseVersion(QStringLiteral("svAZ"));
    UseFixtureText(CountStatement(DefaultCount, 0) + CountStatement(ConstraintCount, 2) + CountStatement(RuleCount, 0));
    AnswerColumns("svAZ", "columns_svAZ.rows");
    auto& Logs = AddTable<TSQLAzureTable>(21, QString(), QStringLiteral("1"));
    ASSERT_TRUE(Loader.LoadColumns());
    // The NULL collection id is not read there, so no alert.
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Logs.Columns()->Count(), 1);
    const auto& At = Column<TSQLAzureColumn>(Logs, 0);
    EXPECT_FALSE(At.AnsiPadded);
    EXPECT_TRUE(At.Persisted);
    EXPECT_EQ(At.DataType, QStringLiteral("datetime"));
    EXPECT_EQ(Logs.PartitionCol, QStringLiteral("1"));
}

// With four constraints and no defaults or rules, the default name comes from the constraint row,
// ID 800 named DF_ID, and the text filegroup is kept.
TEST_F(ColumnsLoadTest, ConstraintsOnlyOn2005NameTheDefault)
{
    UseVersion(QStringLiteral("sv9"));
    UseFixtureText(CountStatement(DefaultCount, 0) + CountStatement(ConstraintCount, 4) + CountStatement(RuleCount, 0));
    AnswerColumns("sv9 constraints only", "columns_sv9.rows");
    auto& Customers = AddTable<TSQL2005Table>(11, QStringLiteral("TXT"));
    ASSERT_TRUE(Loader.LoadColumns());
    ASSERT_EQ(ColumnNames(Customers), (QStringList{QStringLiteral("ID"), QStringLiteral("Photo")}));
    const auto& ID = Column<TSQL2005Column>(Customers, 0);
    EXPECT_EQ(ID.DefaultID, 800);
    EXPECT_EQ(ID.DefaultName(), QStringLiteral("DF_ID"));
    EXPECT_EQ(Customers.TextFileGroup(), QStringLiteral("TXT"));
}

// The column statement is not answered, so opening it fails. The message goes through the channel,
// and processEvents is needed before reading Shown because it arrives through the event loop.
TEST_F(ColumnsLoadTest, AFailingQueryLeavesAnAlertWithTheStep)
{
    UseVersion(QStringLiteral("sv16"));
    UseFixtureText(CountStatement(DefaultCount, 0) + CountStatement(ConstraintCount, 0) + CountStatement(RuleCount, 0));
    AddTable<TSQL2016Table>(101);
    QObject Receiver;
    QStringList Shown;
    Loader.SetMessageChannel(&Receiver, [&Shown](const QString& Text) { Shown << Text; });
    EXPECT_FALSE(Loader.LoadColumns());
    QCoreApplication::processEvents();
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("Error at 7, Cmd Timeout: "))) << Shown[0].toStdString();
    const QStringList Alerts = AlertTexts();
    // Two alerts are left: one for the Columns step that ends with step 7, and one that repeats
    // the shown message.
    ASSERT_EQ(Alerts.size(), 2);
    EXPECT_TRUE(Alerts[0].startsWith(QStringLiteral("Within:Columns - "))) << Alerts[0].toStdString();
    // The step of opening the column query.
    EXPECT_TRUE(Alerts[0].endsWith(QStringLiteral(" 7"))) << Alerts[0].toStdString();
    // The message shown stays with the load as well.
    EXPECT_EQ(Alerts[1], QStringLiteral("Within:Alert - ") + Shown[0]);
}

// Both a table and a table type are added, so a stop during the table pass must also keep the
// table-type pass from filling Keys.
TEST_F(ColumnsLoadTest, AStopEndsBothPassesWithFalse)
{
    UseVersion(QStringLiteral("sv16"));
    UseFixtureText(CountStatement(DefaultCount, 2) + CountStatement(RuleCount, 1));
    Options.GetTableOptions()->IgnoreReplicationSettings = true;
    Loader.SetLoadOptions(&Options);
    AnswerColumns("sv16 replication ignored", "columns_sv16.rows");
    auto& Orders = AddTable<TSQL2016Table>(101);
    TUDTTable& Keys = AddTableType(2001);
    int Calls = 0;
    // Each progress report moves the clock forward by 1000.
    Loader.SetOnProcess([&](const QString&, int, int, TRunStatus) {
        Clock.Advance(1000);
        // The first report inside the table pass asks to stop.
        if (++Calls == 2)
            Loader.SetStopLoad(true);
    });
    EXPECT_FALSE(Loader.LoadColumns());
    EXPECT_EQ(Orders.Columns()->Count(), 0);
    EXPECT_EQ(Keys.Columns()->Count(), 0);
}

} // namespace

}  // namespace sql2005_load_columns_test
