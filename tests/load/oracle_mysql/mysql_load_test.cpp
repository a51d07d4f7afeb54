/*
 * Tests the MySQL schema loader at two levels: pure helpers that normalise column defaults, strip
 * EXTRA markers and decide from a version string which catalog features a server has, and whole
 * schema loads replayed from recorded rows. Statement renders one query's SQL lines, columns and
 * rows, or its error, as fixture text. ServerRows chains these for a database shop with tables t1
 * and t2, varying the queries by server class. ReplayLoad parses that text, wires a replay driver
 * factory into a physical connection and builds the loader, then reads back alerts and tables.
 */
#include "load/oracle_mysql/mysql_load.h"

#include "core/qstring_printer.h"
#include "load/db/db_connection.h"
#include "load/db/replay_driver.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "model/alert_list.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <optional>
#include <vector>

namespace mysql_load_test {

namespace {

// ---- column defaults ----

struct DefaultCase {
    // Name becomes the gtest case name through the lambda at the end of the instantiation, so each
    // must be unique and usable as an identifier.
    const char* Name;
    QString BaseType;
    QString Raw;
    // RawIsNull marks a NULL COLUMN_DEFAULT, which differs from an empty Raw: MySqlEmptyText and
    // MySqlNull differ in this flag, and only the first gets a default of ''.
    bool RawIsNull;
    // With QuotedByServer the server already gives literals quoted and expressions bare, so Raw is
    // kept as it is, except that the word NULL means no default.
    bool QuotedByServer;
    // Generated stands for the DEFAULT_GENERATED marker in EXTRA: with it uuid() becomes (uuid()),
    // while CURRENT_TIMESTAMP and CURRENT_TIMESTAMP(3) stay bare.
    bool Generated;
    // HasDefault and Value are the expected result; when HasDefault is false, Value is expected to
    // be a null QString.
    bool HasDefault;
    QString Value;
};

class MySQLColumnDefaultTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(MySQLColumnDefaultTest, BringsEveryServersFormToOne)
{
    const DefaultCase& Case = GetParam();
    // The five inputs go straight to MySQLColumnDefault, and both fields of the result are
    // compared, so every server form must map to one normalised text.
    const TMySQLDefault Default =
        MySQLColumnDefault(Case.BaseType, Case.Raw, Case.RawIsNull, Case.QuotedByServer, Case.Generated);
    EXPECT_EQ(Default.HasDefault, Case.HasDefault);
    EXPECT_EQ(Default.Value, Case.Value);
}

// Examples from the cases: unquoted abc on a varchar becomes 'abc', it's becomes 'it''s' with the
// quote doubled, a single backslash becomes two, a date literal is quoted, and an int's 0 stays
// bare.
INSTANTIATE_TEST_SUITE_P(Defaults, MySQLColumnDefaultTest,
    ::testing::Values(
        // MySQL's raw texts.
        DefaultCase{"MySqlText", QStringLiteral("varchar"), QStringLiteral("abc"), false, false, false, true,
            QStringLiteral("'abc'")},
        DefaultCase{"MySqlEmptyText", QStringLiteral("varchar"), QString(""), false, false, false, true,
            QStringLiteral("''")},
        DefaultCase{"MySqlQuoteDoubled", QStringLiteral("char"), QStringLiteral("it's"), false, false, false, true,
            QStringLiteral("'it''s'")},
        DefaultCase{"MySqlBackslashDoubled", QStringLiteral("varchar"), QStringLiteral("a\\b"), false, false, false,
            true, QStringLiteral("'a\\\\b'")},
        DefaultCase{"MySqlEnum", QStringLiteral("enum"), QStringLiteral("red"), false, false, false, true,
            QStringLiteral("'red'")},
        DefaultCase{"MySqlNumber", QStringLiteral("int"), QStringLiteral("0"), false, false, false, true,
            QStringLiteral("0")},
        DefaultCase{"MySqlCurrentTimestamp", QStringLiteral("timestamp"), QStringLiteral("CURRENT_TIMESTAMP"), false,
            false, true, true, QStringLiteral("CURRENT_TIMESTAMP")},
        DefaultCase{"MySqlDateLiteral", QStringLiteral("date"), QStringLiteral("2020-01-31"), false, false, false,
            true, QStringLiteral("'2020-01-31'")},
        DefaultCase{"MySql8Expression", QStringLiteral("varchar"), QStringLiteral("uuid()"), false, false, true, true,
            QStringLiteral("(uuid())")},
        DefaultCase{"MySql8DateExpression", QStringLiteral("date"), QStringLiteral("curdate()"), false, false, true,
            true, QStringLiteral("(curdate())")},
        DefaultCase{"MySql8CurrentTimestampOfADatetime", QStringLiteral("datetime"),
            QStringLiteral("CURRENT_TIMESTAMP(3)"), false, false, true, true, QStringLiteral("CURRENT_TIMESTAMP(3)")},
        DefaultCase{"MySqlNull", QStringLiteral("int"), QString(), true, false, false, false, QString()},
        // MariaDB 10.2.7 and later: quoted literals, bare expressions, the
        // word NULL.
        DefaultCase{"MariaDbText", QStringLiteral("varchar"), QStringLiteral("'it''s'"), false, true, false, true,
            QStringLiteral("'it''s'")},
        DefaultCase{"MariaDbExpression", QStringLiteral("timestamp"), QStringLiteral("current_timestamp()"), false,
            true, false, true, QStringLiteral("current_timestamp()")},
        DefaultCase{"MariaDbBits", QStringLiteral("bit"), QStringLiteral("b'1'"), false, true, false, true,
            QStringLiteral("b'1'")},
        DefaultCase{"MariaDbNullWord", QStringLiteral("varchar"), QStringLiteral("NULL"), false, true, false, false,
            QString()},
        DefaultCase{"MariaDbNoDefault", QStringLiteral("int"), QString(), true, true, false, false, QString()}),
    [](const ::testing::TestParamInfo<DefaultCase>& Info) { return std::string(Info.param.Name); });

TEST(MySQLColumnExtraTest, DropsTheDefaultGeneratedMarkerAndKeepsTheRest)
{
    // Only the DEFAULT_GENERATED word and the space after it go. Text that holds only the marker
    // gives an empty string, and any other extra passes unchanged.
    EXPECT_EQ(MySQLColumnExtra(QStringLiteral("DEFAULT_GENERATED on update CURRENT_TIMESTAMP")),
        QStringLiteral("on update CURRENT_TIMESTAMP"));
    EXPECT_EQ(MySQLColumnExtra(QStringLiteral("DEFAULT_GENERATED")), QString());
    EXPECT_EQ(MySQLColumnExtra(QStringLiteral("auto_increment")), QStringLiteral("auto_increment"));
}

TEST(MySQLServerHasGenerationExpressionsTest, FromMySql5_7_6AndMariaDb10_2_5)
{
    // The bool selects the version line: with true the threshold is 10.2.5, with false it is
    // 5.7.6. Because 10.11.6 passes, the parts are compared as numbers; as text it would sort
    // below 10.2.5.
    EXPECT_TRUE(MySQLServerHasGenerationExpressions(QStringLiteral("10.2.5"), true));
    EXPECT_TRUE(MySQLServerHasGenerationExpressions(QStringLiteral("10.11.6"), true));
    EXPECT_FALSE(MySQLServerHasGenerationExpressions(QStringLiteral("10.2.4"), true));
    EXPECT_TRUE(MySQLServerHasGenerationExpressions(QStringLiteral("5.7.6"), false));
    EXPECT_TRUE(MySQLServerHasGenerationExpressions(QStringLiteral("8.0.21"), false));
    EXPECT_FALSE(MySQLServerHasGenerationExpressions(QStringLiteral("5.7.5"), false));
    EXPECT_FALSE(MySQLServerHasGenerationExpressions(QStringLiteral("5.5.62"), false));
}

TEST(MySQLServerQuotesDefaultsTest, OnlyMariaDbFrom10_2_7QuotesItsDefaults)
{
    // Only the true line ever quotes, from 10.2.7 on. 10.2.6 and 10.1.48 fall just below, and a
    // false server never quotes.
    EXPECT_TRUE(MySQLServerQuotesDefaults(QStringLiteral("10.2.7"), true));
    EXPECT_TRUE(MySQLServerQuotesDefaults(QStringLiteral("10.11.6"), true));
    EXPECT_FALSE(MySQLServerQuotesDefaults(QStringLiteral("10.2.6"), true));
    EXPECT_FALSE(MySQLServerQuotesDefaults(QStringLiteral("10.1.48"), true));
    EXPECT_FALSE(MySQLServerQuotesDefaults(QStringLiteral("8.0.21"), false));
}

// ---- recorded rows of MySQL servers ----

const QString Null = QStringLiteral("\x01NULL");

// One statement of the fixture: its lines, its columns (all text) and rows,
// or its failure.
QString Statement(const QStringList& Lines, const QStringList& Columns, const std::vector<QStringList>& Rows,
    const QString& Failure = QString())
{
    // Each block starts with statement and gives each query line on its own sql: line, before
    // either an error or its columns and rows.
    QString Text = QStringLiteral("statement\n");
    for (const QString& Line : Lines)
        Text += QStringLiteral("sql: ") + Line + u'\n';
    // A failure replaces the columns and rows: the block gets an error line with fixed codes and
    // the Failure text in quotes, then ends.
    if (!Failure.isEmpty())
        return Text + QStringLiteral("error: 42000 1142 \"%1\"\nend\n").arg(Failure);
    for (const QString& Column : Columns)
        Text += QStringLiteral("column: \"%1\" QString 255 0\n").arg(Column);
    for (const QStringList& Row : Rows) {
        Text += QStringLiteral("row:");
        for (const QString& Value : Row) {
            // Only the Null marker is written as a bare NULL. Any other value, the empty string
            // included, is quoted, so empty and NULL stay apart.
            if (Value == Null)
                Text += QStringLiteral(" NULL");
            else
                Text += QStringLiteral(" \"%1\"").arg(QString(Value).replace(u'\\', QStringLiteral("\\\\")));
        }
        Text += u'\n';
    }
    return Text + QStringLiteral("end\n");
}

struct MySqlServerCase {
    const char* Name;
    QString Version;
    // Class is the class the loader must report, and it picks the optional queries: svMy6 adds the
    // CHECK query and the DEFAULT_GENERATED marker, and every class except svMy50 adds the
    // partitions query.
    TMySQLVersion Class;
    bool Engines;       // the engine list is read
    bool IndexComments; // index comments are read
    bool ForeignKeys;   // keys are read
    // Generation defaults to false, so cases written with seven values leave it off. When on, it
    // adds GENERATION_EXPRESSION and a generated column named doubled.
    bool Generation = false;   // generated columns' expressions are read
};

// The rows a MySQL server of Case's version gives for a database "shop"
// with a table t1 and a table t2 whose key refers to t1.
QString ServerRows(const MySqlServerCase& Case, bool KeyQueryFails)
{
    // Only svMy6 is treated as the 8.0 server here. It changes the EXTRA text of changed and adds
    // the CHECK constraints block.
    const bool My8 = Case.Class == svMy6;
    QString Text;
    // VERSION() is recorded first; its answer is what the test expects back as SchemaVersion and
    // ServerVersion.
    Text += Statement({QStringLiteral("SELECT VERSION()")}, {QStringLiteral("VERSION()")}, {{Case.Version}});
    Text += Statement({QStringLiteral("select DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME FROM "
                                      "INFORMATION_SCHEMA.SCHEMATA WHERE SCHEMA_NAME ='shop'")},
        {QStringLiteral("a"), QStringLiteral("b")}, {{QStringLiteral("utf8mb4"), QStringLiteral("utf8mb4_bin")}});
    // Three engines are recorded, but the test expects two, so FEDERATED, with SUPPORT NO and a
    // NULL TRANSACTIONS, must be left out. InnoDB's DEFAULT support makes it the default engine.
    // Without this block, the load reports no engines and an empty default.
    if (Case.Engines)
        Text += Statement({QStringLiteral("select ENGINE, SUPPORT, TRANSACTIONS FROM INFORMATION_SCHEMA.ENGINES")},
            {QStringLiteral("ENGINE"), QStringLiteral("SUPPORT"), QStringLiteral("TRANSACTIONS")},
            {{QStringLiteral("InnoDB"), QStringLiteral("DEFAULT"), QStringLiteral("YES")},
                {QStringLiteral("MyISAM"), QStringLiteral("YES"), QStringLiteral("NO")},
                {QStringLiteral("FEDERATED"), QStringLiteral("NO"), Null}});
    // The value 1 recorded here is what the test expects as LowercaseNames.
    Text += Statement({QStringLiteral("SHOW VARIABLES LIKE 'lower_case_table_names'")},
        {QStringLiteral("Variable_name"), QStringLiteral("Value")},
        {{QStringLiteral("lower_case_table_names"), QStringLiteral("1")}});
    // t1 has AUTO_INCREMENT 7, read back as AutoInc. t2's is NULL, and both comments are empty
    // rather than NULL.
    Text += Statement({QStringLiteral("Select TABLE_NAME, ENGINE, AUTO_INCREMENT, TABLE_COLLATION, TABLE_COMMENT"),
                          QStringLiteral("FROM INFORMATION_SCHEMA.TABLES"),
                          QStringLiteral("WHERE TABLE_TYPE='BASE TABLE' AND TABLE_SCHEMA = 'shop'"),
                          QStringLiteral("Order By TABLE_NAME")},
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")},
        {{QStringLiteral("t1"), QStringLiteral("InnoDB"), QStringLiteral("7"), QStringLiteral("utf8mb4_bin"),
             QString("")},
            {QStringLiteral("t2"), QStringLiteral("InnoDB"), Null, QStringLiteral("utf8mb4_bin"), QString("")}});
    // The order of ColumnNames must match the order of values in every row; extra columns are
    // appended to both.
    QStringList ColumnNames{QStringLiteral("COLUMN_NAME"), QStringLiteral("TABLE_NAME"),
        QStringLiteral("ORDINAL_POSITION"), QStringLiteral("DATA_TYPE"), QStringLiteral("CHARACTER_MAXIMUM_LENGTH"),
        QStringLiteral("NUMERIC_PRECISION"), QStringLiteral("NUMERIC_SCALE"), QStringLiteral("COLLATION_NAME"),
        QStringLiteral("IS_NULLABLE"), QStringLiteral("COLUMN_DEFAULT"), QStringLiteral("EXTRA"),
        QStringLiteral("COLUMN_TYPE"), QStringLiteral("COLUMN_COMMENT"), QStringLiteral("CHARACTER_SET_NAME")};
    // On svMy6 the EXTRA of changed carries DEFAULT_GENERATED in front. The test expects the same
    // Extra on every server, so the loader must drop the marker.
    const QString Updated = My8 ? QStringLiteral("DEFAULT_GENERATED on update CURRENT_TIMESTAMP")
                                : QStringLiteral("on update CURRENT_TIMESTAMP");
    QStringList ColumnLines{QStringLiteral("SELECT COLUMN_NAME, TABLE_NAME, ORDINAL_POSITION, DATA_TYPE,"),
        QStringLiteral("CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE, COLLATION_NAME,"),
        QStringLiteral("IS_NULLABLE, COLUMN_DEFAULT, EXTRA, COLUMN_TYPE, COLUMN_COMMENT, CHARACTER_SET_NAME")};
    // The rows cover an unsigned auto_increment key, a text default holding a quote, a varchar
    // with a NULL default and a timestamp default. They are sorted by table and ordinal as the
    // query's ORDER BY asks.
    std::vector<QStringList> ColumnRows{
        {QStringLiteral("id"), QStringLiteral("t1"), QStringLiteral("1"), QStringLiteral("int"), Null,
             QStringLiteral("10"), QStringLiteral("0"), Null, QStringLiteral("NO"), Null,
             QStringLiteral("auto_increment"), QStringLiteral("int(10) unsigned"), QString(""), Null},
            {QStringLiteral("name"), QStringLiteral("t1"), QStringLiteral("2"), QStringLiteral("varchar"),
                QStringLiteral("20"), Null, Null, QStringLiteral("utf8mb4_bin"), QStringLiteral("YES"),
                QStringLiteral("it's"), QString(""), QStringLiteral("varchar(20)"), QString(""),
                QStringLiteral("utf8mb4")},
            {QStringLiteral("note"), QStringLiteral("t1"), QStringLiteral("3"), QStringLiteral("varchar"),
                QStringLiteral("20"), Null, Null, QStringLiteral("utf8mb4_bin"), QStringLiteral("YES"), Null,
                QString(""), QStringLiteral("varchar(20)"), QString(""), QStringLiteral("utf8mb4")},
            {QStringLiteral("changed"), QStringLiteral("t1"), QStringLiteral("4"), QStringLiteral("timestamp"), Null,
                Null, Null, Null, QStringLiteral("NO"), QStringLiteral("CURRENT_TIMESTAMP"), Updated,
                QStringLiteral("timestamp"), QString(""), Null},
            {QStringLiteral("id"), QStringLiteral("t2"), QStringLiteral("1"), QStringLiteral("int"), Null,
                QStringLiteral("10"), QStringLiteral("0"), Null, QStringLiteral("NO"), Null, QString(""),
                QStringLiteral("int(11)"), QString(""), Null},
            {QStringLiteral("t1_id"), QStringLiteral("t2"), QStringLiteral("2"), QStringLiteral("int"), Null,
                QStringLiteral("10"), QStringLiteral("0"), Null, QStringLiteral("YES"), Null, QString(""),
                QStringLiteral("int(11)"), QString(""), Null}};
    if (Case.Generation) {
        // MySQL reads an empty expression for a column that is not generated.
        ColumnLines << QStringLiteral(", GENERATION_EXPRESSION");
        // Every existing row gets an empty expression, so that each row keeps as many values as
        // ColumnNames.
        ColumnNames << QStringLiteral("GENERATION_EXPRESSION");
        for (QStringList& Row : ColumnRows)
            Row << QString("");
        // Inserting at index 4 puts doubled after the four t1 rows and before t2's, which keeps
        // the ORDER BY TABLE_NAME, ORDINAL_POSITION order.
        ColumnRows.insert(ColumnRows.begin() + 4, {QStringLiteral("doubled"), QStringLiteral("t1"), QStringLiteral("5"),
            QStringLiteral("int"), Null, QStringLiteral("10"), QStringLiteral("0"), Null, QStringLiteral("YES"), Null,
            QStringLiteral("STORED GENERATED"), QStringLiteral("int(11)"), QString(""), Null,
            QStringLiteral("(`id` * 2)")});
    }
    // The FROM and ORDER BY lines are appended last, after the optional column, so the query text
    // reads the same with or without it.
    ColumnLines << QStringLiteral("FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = 'shop'")
                << QStringLiteral("ORDER BY TABLE_NAME, ORDINAL_POSITION");
    Text += Statement(ColumnLines, ColumnNames, ColumnRows);
    // A query that finds nothing still needs a header, so a single placeholder column x with no
    // rows stands in for every empty result below.
    const QStringList Nothing{QStringLiteral("x")};
    Text += Statement({QStringLiteral("SELECT TABLE_NAME, VIEW_DEFINITION, CHECK_OPTION, IS_UPDATABLE, DEFINER, "
                                      "SECURITY_TYPE"),
                          QStringLiteral("FROM INFORMATION_SCHEMA.VIEWS"), QStringLiteral("WHERE TABLE_SCHEMA = 'shop'"),
                          QStringLiteral("ORDER BY TABLE_NAME")},
        Nothing, {});
    // One ROUTINES block is recorded per type: procedures first, then functions.
    for (const char* Type : {"PROCEDURE", "FUNCTION"})
        Text += Statement({QStringLiteral("SELECT ROUTINE_NAME"), QStringLiteral("FROM INFORMATION_SCHEMA.ROUTINES"),
                              QStringLiteral("WHERE ROUTINE_SCHEMA = 'shop'"),
                              QStringLiteral("AND ROUTINE_TYPE = '%1'").arg(QString::fromLatin1(Type)),
                              QStringLiteral("ORDER BY ROUTINE_NAME")},
            Nothing, {});
    Text += Statement({QStringLiteral("SELECT TRIGGER_NAME, EVENT_OBJECT_TABLE, ACTION_STATEMENT, ACTION_TIMING, "
                                      "EVENT_MANIPULATION"),
                          QStringLiteral("FROM INFORMATION_SCHEMA.TRIGGERS"),
                          QStringLiteral("WHERE TRIGGER_SCHEMA = 'shop'"), QStringLiteral("ORDER BY TRIGGER_NAME")},
        Nothing, {});
    QStringList IndexLines{QStringLiteral("SELECT INDEX_NAME, TABLE_NAME, COLUMN_NAME,"),
        QStringLiteral("SEQ_IN_INDEX, NON_UNIQUE, INDEX_TYPE, SUB_PART")};
    QStringList IndexColumns{QStringLiteral("INDEX_NAME"), QStringLiteral("TABLE_NAME"), QStringLiteral("COLUMN_NAME"),
        QStringLiteral("SEQ_IN_INDEX"), QStringLiteral("NON_UNIQUE"), QStringLiteral("INDEX_TYPE"),
        QStringLiteral("SUB_PART")};
    // t1 has only its primary key and t2 one non-unique index on t1_id; the test expects exactly
    // one index on t2.
    std::vector<QStringList> IndexRows{{QStringLiteral("PRIMARY"), QStringLiteral("t1"), QStringLiteral("id"),
                                           QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("BTREE"), Null},
        {QStringLiteral("ix_t1"), QStringLiteral("t2"), QStringLiteral("t1_id"), QStringLiteral("1"),
            QStringLiteral("1"), QStringLiteral("BTREE"), Null}};
    // Index comments add a column after SUB_PART. t2's comment, by parent, is what the test reads
    // back, and t1's is empty.
    if (Case.IndexComments) {
        IndexLines << QStringLiteral(", INDEX_COMMENT");
        IndexColumns << QStringLiteral("INDEX_COMMENT");
        IndexRows[0] << QString("");
        IndexRows[1] << QStringLiteral("by parent");
    }
    IndexLines << QStringLiteral("FROM INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA = 'shop'")
               << QStringLiteral("ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX");
    Text += Statement(IndexLines, IndexColumns, IndexRows);
    // The single key row links t2.t1_id to shop.t1.id with delete rule SET NULL. With
    // KeyQueryFails the block carries the denial text instead of this row.
    if (Case.ForeignKeys)
        Text += Statement({QStringLiteral("select rc.CONSTRAINT_NAME, rc.CONSTRAINT_SCHEMA, rc.TABLE_NAME"),
                              QStringLiteral(",rc.UPDATE_RULE, rc.DELETE_RULE, rc.REFERENCED_TABLE_NAME"),
                              QStringLiteral(",cu.COLUMN_NAME, cu.ORDINAL_POSITION, cu.POSITION_IN_UNIQUE_CONSTRAINT"),
                              QStringLiteral(",cu.REFERENCED_TABLE_SCHEMA, cu.REFERENCED_COLUMN_NAME"),
                              QStringLiteral("from INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS rc"),
                              QStringLiteral("inner join INFORMATION_SCHEMA.KEY_COLUMN_USAGE cu"),
                              QStringLiteral("on rc.CONSTRAINT_NAME = cu.CONSTRAINT_NAME and rc.CONSTRAINT_SCHEMA = "
                                             "cu.CONSTRAINT_SCHEMA"),
                              QStringLiteral("where rc.CONSTRAINT_SCHEMA = 'shop'"),
                              QStringLiteral("order by rc.TABLE_NAME, rc.CONSTRAINT_NAME, cu.ORDINAL_POSITION")},
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
                QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("h"), QStringLiteral("i"),
                QStringLiteral("j"), QStringLiteral("k")},
            {{QStringLiteral("fk_t2"), QStringLiteral("shop"), QStringLiteral("t2"), QStringLiteral("NO ACTION"),
                QStringLiteral("SET NULL"), QStringLiteral("t1"), QStringLiteral("t1_id"), QStringLiteral("1"),
                QStringLiteral("1"), QStringLiteral("shop"), QStringLiteral("id")}},
            KeyQueryFails ? QStringLiteral("SELECT command denied") : QString());
    // CHECK constraints from MySQL 8.0.16, partitions from 5.1.
    if (My8)
        Text += Statement({QStringLiteral("SELECT tc.TABLE_NAME, tc.CONSTRAINT_NAME, cc.CHECK_CLAUSE"),
                              QStringLiteral("FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS tc"),
                              QStringLiteral("JOIN INFORMATION_SCHEMA.CHECK_CONSTRAINTS cc"),
                              QStringLiteral("ON cc.CONSTRAINT_SCHEMA = tc.CONSTRAINT_SCHEMA AND cc.CONSTRAINT_NAME = "
                                             "tc.CONSTRAINT_NAME"),
                              QStringLiteral("WHERE tc.CONSTRAINT_TYPE = 'CHECK' AND tc.TABLE_SCHEMA = 'shop'"),
                              QStringLiteral("ORDER BY tc.TABLE_NAME, tc.CONSTRAINT_NAME")},
            {QStringLiteral("TABLE_NAME"), QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("CHECK_CLAUSE")},
            {{QStringLiteral("t1"), QStringLiteral("chk_name"), QStringLiteral("(`name` <> _utf8mb4'')")}});
    // Only t2 is listed as partitioned, so UnheldPartitioning is expected on t2 and never on t1.
    if (Case.Class != svMy50)
        Text += Statement({QStringLiteral("SELECT DISTINCT TABLE_NAME FROM INFORMATION_SCHEMA.PARTITIONS"),
                              QStringLiteral("WHERE PARTITION_NAME IS NOT NULL AND TABLE_SCHEMA = 'shop'"),
                              QStringLiteral("ORDER BY TABLE_NAME")},
            {QStringLiteral("TABLE_NAME")}, {{QStringLiteral("t2")}});
    return Text;
}

// Holds every piece of one replayed load. Members are destroyed in reverse order of declaration,
// so Load goes before the Connect it points to, and Connect before Settings and Factory.
struct ReplayLoad {
    explicit ReplayLoad(const QString& Rows)
        : Fixtures(std::make_shared<DbFixtureSet>())
    {
        // The fixture set is filled before the factory is built from it, and the factory shares
        // ownership of it.
        Fixtures->Parse(Rows, QStringLiteral("mysql rows"));
        Factory = std::make_unique<ReplayDriverFactory>(Fixtures);
        // The connect gets a raw pointer to the factory, so Factory must outlive Connect.
        Connect = std::make_unique<TMySQLPhysicalConnect>(Factory.get());
        Settings.SetDatabase(QStringLiteral("shop"));
        // Settings is handed over by address. The SSL test changes UseSSL afterwards and then
        // calls SetConnection again.
        Connect->SetConnection(&Settings);
        Load = std::make_unique<TMySQLLoad>(Connect.get());
    }

    // With no type, every alert text is returned; with a type, only alerts of that type. Both keep
    // the order in which the load raised them.
    QStringList Alerts(std::optional<TErrorState> Type = std::nullopt) const
    {
        QStringList Texts;
        for (int I = 0; I < Load->SchemaAlerts()->Count(); ++I) {
            if (!Type || Load->SchemaAlerts()->Items(I)->AlertType == *Type)
                Texts.append(Load->SchemaAlerts()->Items(I)->Msg);
        }
        return Texts;
    }

    // Casts the loader's schema to the MySQL model to reach its version, engine and case fields.
    TMySQLSchema& Schema() const { return *dynamic_cast<TMySQLSchema*>(Load->Schema()); }
    // A linear search by exact name that returns nullptr when no table matches; the tests then
    // stop with ASSERT_NE.
    TMySQLTable* Table(const QString& Name) const
    {
        for (int I = 0; I < Schema().Tables()->Count(); ++I) {
            auto* T = Schema().Tables()->ItemAs<TMySQLTable>(I);
            if (T->Name() == Name)
                return T;
        }
        return nullptr;
    }

    std::shared_ptr<DbFixtureSet> Fixtures;
    std::unique_ptr<ReplayDriverFactory> Factory;
    TMySQLConnection Settings;
    std::unique_ptr<TMySQLPhysicalConnect> Connect;
    std::unique_ptr<TMySQLLoad> Load;
};

class MySQLServerLoadTest : public ::testing::TestWithParam<MySqlServerCase> {};

TEST_P(MySQLServerLoadTest, LoadsWhatTheServersCatalogHas)
{
    const MySqlServerCase& Case = GetParam();
    // false: the key query returns its row.
    ReplayLoad R(ServerRows(Case, false));
    // On failure, every alert is printed to show why the load stopped.
    ASSERT_TRUE(R.Load->LoadSchema()) << R.Alerts().join(u'\n').toStdString();
    TMySQLSchema& S = R.Schema();
    EXPECT_EQ(S.SchemaVersion, Case.Class);
    // Only the part before the first dash is kept, so 5.7.30-log is stored as 5.7.30.
    EXPECT_EQ(S.ServerVersion, Case.Version.section(u'-', 0, 0));
    EXPECT_EQ(S.LowercaseNames, 1);
    EXPECT_EQ(S.Engines()->Count(), Case.Engines ? 2 : 0);
    EXPECT_EQ(S.DefaultEngine, Case.Engines ? QStringLiteral("InnoDB") : QString());

    TMySQLTable* T1 = R.Table(QStringLiteral("t1"));
    ASSERT_NE(T1, nullptr);
    EXPECT_EQ(T1->AutoInc, 7);
    auto* Name = dynamic_cast<TMySQLColumn*>(T1->GetAColumn(QStringLiteral("name"), false));
    ASSERT_NE(Name, nullptr);
    // The raw it's from the fixture comes back quoted, with the quote doubled.
    EXPECT_EQ(Name->DefaultValue, QStringLiteral("'it''s'"));
    auto* Note = dynamic_cast<TMySQLColumn*>(T1->GetAColumn(QStringLiteral("note"), false));
    ASSERT_NE(Note, nullptr);
    EXPECT_FALSE(Note->HasDefault);
    auto* Changed = dynamic_cast<TMySQLColumn*>(T1->GetAColumn(QStringLiteral("changed"), false));
    ASSERT_NE(Changed, nullptr);
    EXPECT_EQ(Changed->DefaultValue, QStringLiteral("CURRENT_TIMESTAMP"));
    // Extra is the same on every server, because the DEFAULT_GENERATED recorded for svMy6 is
    // dropped.
    EXPECT_EQ(Changed->Extra, QStringLiteral("on update CURRENT_TIMESTAMP"));
    auto* Id = dynamic_cast<TMySQLColumn*>(T1->GetAColumn(QStringLiteral("id"), false));
    EXPECT_TRUE(Id->Identity);
    EXPECT_TRUE(Id->IsUnsigned);
    EXPECT_FALSE(Id->Computed);
    EXPECT_TRUE(Id->ComputedValue.isEmpty());
    auto* Doubled = dynamic_cast<TMySQLColumn*>(T1->GetAColumn(QStringLiteral("doubled"), false));
    // doubled exists only when the fixture added it, so its presence must equal Case.Generation.
    ASSERT_EQ(Doubled != nullptr, Case.Generation);
    if (Doubled) {
        EXPECT_TRUE(Doubled->Computed);
        EXPECT_EQ(Doubled->ComputedValue, QStringLiteral("(`id` * 2)"));
        // STORED comes from the EXTRA text STORED GENERATED.
        EXPECT_EQ(Doubled->GeneratedStorage(), QStringLiteral("STORED"));
    }

    TMySQLTable* T2 = R.Table(QStringLiteral("t2"));
    ASSERT_NE(T2, nullptr);
    ASSERT_EQ(T2->Indexes()->Count(), 1);
    EXPECT_EQ(T2->Indexes()->ItemAs<TMySQLIndex>(0)->Comment,
        Case.IndexComments ? QStringLiteral("by parent") : QString());
    // Without the key query, no key is loaded.
    EXPECT_EQ(T2->ForeignKeys()->Count(), Case.ForeignKeys ? 1 : 0);
    // The parts the model does not hold are noted, each table's in a warning.
    const bool Checks = Case.Class == svMy6;
    const bool Partitions = Case.Class != svMy50;
    EXPECT_EQ(T1->UnheldCheckNames, Checks ? QStringList{QStringLiteral("chk_name")} : QStringList());
    EXPECT_EQ(T1->UnheldCheckClauses, Checks ? QStringList{QStringLiteral("(`name` <> _utf8mb4'')")} : QStringList());
    EXPECT_FALSE(T1->UnheldPartitioning);
    EXPECT_TRUE(T2->UnheldCheckNames.isEmpty());
    EXPECT_EQ(T2->UnheldPartitioning, Partitions);
    const QStringList Warnings = R.Alerts(esWarning);
    const auto Noted = std::count_if(Warnings.begin(), Warnings.end(),
        [](const QString& Alert) { return Alert.contains(QStringLiteral("not compared or scripted")); });
    // One note per table with unheld parts: t1 for its check on svMy6, and t2 for partitions on
    // every class except svMy50. That makes 2 for MySql80 and 0 for MySql50.
    EXPECT_EQ(Noted, int(Checks) + int(Partitions)) << Warnings.join(u'\n').toStdString();
    if (Case.ForeignKeys) {
        auto* Key = T2->ForeignKeys()->ItemAs<TMySQLForeignKey>(0);
        EXPECT_EQ(Key->RefTable, T1);
        // DELETE_RULE SET NULL maps to raSetNull, and RefTable points at the loaded t1 object
        // itself.
        EXPECT_EQ(Key->DeleteAction, raSetNull);
        EXPECT_EQ(Warnings.size(), Noted) << R.Alerts().join(u'\n').toStdString();
    } else {
        // When keys are not read, the load raises exactly one warning beyond the notes.
        EXPECT_EQ(Warnings.size(), Noted + 1) << R.Alerts().join(u'\n').toStdString();
    }
}

// Only the first two cases set Generation; the rest leave it at false. MySql57 is the only case
// whose version string carries a suffix.
INSTANTIATE_TEST_SUITE_P(Servers, MySQLServerLoadTest,
    ::testing::Values(MySqlServerCase{"MySql80", QStringLiteral("8.0.21"), svMy6, true, true, true, true},
        MySqlServerCase{"MySql57", QStringLiteral("5.7.30-log"), svMy57, true, true, true, true},
        MySqlServerCase{"MySql55", QStringLiteral("5.5.62"), svMy55, true, true, true},
        MySqlServerCase{"MySql51", QStringLiteral("5.1.73"), svMy51, true, false, true},
        MySqlServerCase{"MySql50", QStringLiteral("5.0.96"), svMy50, false, false, false}),
    [](const ::testing::TestParamInfo<MySqlServerCase>& Info) { return std::string(Info.param.Name); });

TEST(MySQLForeignKeyLoadTest, AFailingKeyQueryFailsTheLoadWithItsAlert)
{
    // The same svMy6 rows as MySql80, but with the foreign key block answering with an error.
    ReplayLoad R(ServerRows(MySqlServerCase{"MySql80", QStringLiteral("8.0.21"), svMy6, true, true, true, true}, true));
    EXPECT_FALSE(R.Load->LoadSchema());
    const QStringList Bad = R.Alerts(esBad);
    ASSERT_EQ(Bad.size(), 1) << R.Alerts().join(u'\n').toStdString();
    // The alert names the failing step before the server's own text.
    EXPECT_TRUE(Bad[0].startsWith(QStringLiteral("Within:Foreign Key - "))) << Bad[0].toStdString();
    EXPECT_TRUE(Bad[0].contains(QStringLiteral("SELECT command denied")));
    // After the failed load, the connection is no longer connected.
    EXPECT_FALSE(R.Connect->DB().Connected());
}

} // namespace

namespace {

// HaveSsl is the server's have_ssl value, and Text is the exact reason the load must report.
struct SslRefusalCase {
    const char* Name;
    QString HaveSsl;
    QString Text;
};

class MySQLSslRefusalTest : public ::testing::TestWithParam<SslRefusalCase> {};

TEST_P(MySQLSslRefusalTest, ASessionWithoutTlsStopsTheLoadWithItsReason)
{
    // Only three statements are recorded. The empty Ssl_cipher value makes this a session without
    // TLS, and no catalog rows exist, so no table can be loaded.
    QString Rows = Statement({QStringLiteral("SELECT VERSION()")}, {QStringLiteral("VERSION()")},
        {{QStringLiteral("8.0.21")}});
    Rows += Statement({QStringLiteral("SHOW STATUS LIKE 'Ssl_cipher';")},
        {QStringLiteral("Variable_name"), QStringLiteral("Value")}, {{QStringLiteral("Ssl_cipher"), QString("")}});
    Rows += Statement({QStringLiteral("SHOW GLOBAL VARIABLES LIKE 'have_ssl';")},
        {QStringLiteral("Variable_name"), QStringLiteral("Value")}, {{QStringLiteral("have_ssl"), GetParam().HaveSsl}});
    ReplayLoad R(Rows);
    // UseSSL is set after construction, so SetConnection is called again with the changed
    // settings.
    R.Settings.UseSSL = true;
    R.Connect->SetConnection(&R.Settings);
    EXPECT_FALSE(R.Load->LoadSchema());
    // The reason must be the only bad alert, prefixed with the step that raised it.
    EXPECT_EQ(R.Alerts(esBad), QStringList{QStringLiteral("Within:MySQL Load Schema - ") + GetParam().Text});
    EXPECT_EQ(R.Schema().Tables()->Count(), 0);
}

// DISABLED produces its own reason, while YES together with the empty cipher produces the
// empty-cipher reason.
INSTANTIATE_TEST_SUITE_P(Servers, MySQLSslRefusalTest,
    ::testing::Values(SslRefusalCase{"Disabled", QStringLiteral("DISABLED"),
                          QStringLiteral("You requested an SSL connection and the server has returned DISABLED. To "
                                         "continue disable SSL.")},
        SslRefusalCase{"NoCipher", QStringLiteral("YES"),
            QStringLiteral("You requested an SSL connection and the server has returned an empty Cipher value. To "
                           "continue disable SSL.")}),
    [](const ::testing::TestParamInfo<SslRefusalCase>& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace mysql_load_test
