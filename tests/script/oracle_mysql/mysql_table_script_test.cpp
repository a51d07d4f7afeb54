/*
 * Tests that the MySQL table script generator writes the expected SQL text for creating, altering,
 * dropping and recreating tables, and that such scripts run on a MariaDB test server. The unit
 * tests build tables with TMySQLTableBuilder and point a TMySQLTableScript at them with the
 * fixture's shared options and alert list. Each calls one Describe method, then compares
 * ScriptAsText, whose lines end in CRLF, and the raised alerts against exact expectations. The
 * server tests run the generated text through RunMySqlScript, expect an empty error list, and then
 * inspect the result with SHOW CREATE TABLE, SELECT or row counts. Names holding backticks, quotes
 * and spaces check that quoting doubles backticks and escapes quotes.
 */
#include "script/oracle_mysql/mysql_table_script.h"

#include "core/name_quoting.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/foreign_key.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "project/options/options.h"
#include "script/depender.h"
#include "script/oracle_mysql/mysql_server_run.h"
#include "script/oracle_mysql/mysql_table_builder.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace mysql_table_script_test {

namespace {

// The copy list of a recreate: each name copied from the same name, or
// NULL for an empty target name.
std::unique_ptr<TBaseList> InsertColumns(std::initializer_list<std::pair<QString, QString>> Names)
{
    // Each entry sets the copy flag from its target name, so an entry built with QString() has an
    // empty target and a false flag.
    auto list = std::make_unique<TBaseList>(QStringLiteral("InsertColumns"));
    for (const auto& [source, target] : Names) {
        auto column = std::make_unique<TInsertColumn>();
        column->SourceName = source;
        column->TargetName = target;
        column->IsTargetDefined = !target.isEmpty();
        list->Add(std::move(column));
    }
    return list;
}

// Every unit test starts from an empty items table with MySQL-compatible options and an empty
// alert list; the print lines in the expectations show the schema's table as shop.items.
class MySQLTableScriptTest : public ::testing::Test {
protected:
    MySQLTableScriptTest()
    {
        // The options type is set before the script receives the options, so the script options
        // seen through ScriptOptions are the MySQL kind.
        Options.SetOptionsType(otMySQLComp);
        Script.SetOptions(&Options);
        Script.SetAlerts(&Alerts);
    }

    // The reference dynamic_cast throws std::bad_cast if the script options are not
    // TMySQLScriptOptions.
    TMySQLScriptOptions& ScriptOptions() { return dynamic_cast<TMySQLScriptOptions&>(*Options.GetScriptOptions()); }
    QString Text() const { return Script.ScriptAsText(); }

    TMySQLSchema Schema;
    TOptions Options;
    TAlertList Alerts;
    TMySQLTableBuilder Items{QStringLiteral("items")};
    TMySQLTableBuilder Owners{QStringLiteral("owners")};
    // Members are initialised in declaration order, so Schema and Items are already built when
    // their addresses reach the script's constructor.
    TMySQLTableScript Script{&Schema, nullptr, &Items.Table, nullptr, nullptr};
};

TEST_F(MySQLTableScriptTest, CreateTableWithColumnsKeysOptionsAndIndexes)
{
    Items.Column(QStringLiteral("id"), QStringLiteral("int"), false).Identity = true;
    Items.Column(QStringLiteral("name"), QStringLiteral("varchar"), true);
    Items.Index(itPrimary, QStringLiteral("PRIMARY"), QStringLiteral("id"));
    Items.Index(itIndex, QStringLiteral("ix"), QStringLiteral("name"));
    // ShowPrint adds the leading SELECT 'Creating shop.items table' line; with hints off no hint
    // text enters the script.
    Script.ShowPrint = true;
    Script.ShowHints = false;
    ASSERT_TRUE(Script.Describe());
    EXPECT_EQ(Text(), "\r\nSELECT 'Creating shop.items table';\r\n"
                      "CREATE TABLE `items` (\r\n"
                      "   `id` int NOT NULL AUTO_INCREMENT,\r\n"
                      "   `name` varchar(40) DEFAULT NULL,\r\n"
                      "   PRIMARY KEY (`id`)\r\n"
                      ")  ENGINE=InnoDB;\r\n"
                      "\r\n-- Indexes\r\n"
                      "CREATE INDEX `ix` ON `items` (`name`);\r\n");
    // A script whose object is a column rather than a table writes no table and reports false.
    TMySQLColumn column;
    TMySQLTableScript other{&Schema, nullptr, &column, nullptr, nullptr};
    EXPECT_FALSE(other.Describe());
}

// One row of the closing-line table; an AutoInc of -1 adds no AUTO_INCREMENT clause, and Name
// becomes the test's name.
struct OptionsCase {
    const char* Name;
    const char* Engine;
    qint64 AutoInc;
    bool UseDefaultEngine;
    bool IgnoreCollation;
    const char* Comment;
    const char* Expected;
};

class MySQLTableOptionsTest : public MySQLTableScriptTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(MySQLTableOptionsTest, ClosingRow)
{
    const OptionsCase& c = GetParam();
    Items.Table.Engine = QString::fromUtf8(c.Engine);
    Items.Table.AutoInc = c.AutoInc;
    Items.Table.BaseCharSet = QStringLiteral("utf8mb4");
    Items.Table.BaseCollation = QStringLiteral("utf8mb4_bin");
    Items.Table.TableComment = QString::fromUtf8(c.Comment);
    // The schema's engine differs from the table's, so the DefaultEngine case shows which of the
    // two is written.
    Schema.DefaultEngine = QStringLiteral("MyISAM");
    ScriptOptions().UseDefaultEngine = c.UseDefaultEngine;
    Options.GetTableOptions()->IgnoreCollation = c.IgnoreCollation;
    Script.SetOptions(&Options);
    Script.GenScriptMode = gsmScripter;
    // In scripter mode only the closing row of the CREATE TABLE statement is written, so the whole
    // text is that row and a CRLF.
    Script.DescribeTableOptions(Items.Table);
    EXPECT_EQ(Text(), QString::fromUtf8(c.Expected) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Options, MySQLTableOptionsTest,
    ::testing::Values(
        OptionsCase{"Engine", "InnoDB", -1, false, true, "", ")  ENGINE=InnoDB;"},
        OptionsCase{"AutoIncrement", "InnoDB", 42, false, true, "", ")  ENGINE=InnoDB AUTO_INCREMENT=42;"},
        OptionsCase{"DefaultEngine", "InnoDB", -1, true, true, "", ")  ENGINE=MyISAM;"},
        OptionsCase{"NoEngine", "", -1, false, true, "", ");"},
        OptionsCase{"CharsetAndCollate", "InnoDB", -1, false, false, "",
                    ")  ENGINE=InnoDB CHARSET=utf8mb4 COLLATE=utf8mb4_bin;"},
        OptionsCase{"CommentWithAQuote", "InnoDB", -1, false, true, "it's \\ ok",
                    ")  ENGINE=InnoDB COMMENT='it\\'s \\\\ ok';"}),
    [](const ::testing::TestParamInfo<OptionsCase>& Info) { return std::string(Info.param.Name); });

// The backtick in fk`1 must come out doubled; the expectation writes ON DELETE CASCADE for the
// first key with no ON UPDATE clause for its RESTRICT action, while the second key's default
// actions are spelled out as NO ACTION.
TEST_F(MySQLTableScriptTest, ForeignKeysByActionAndADisabledKeyWarns)
{
    Owners.Column(QStringLiteral("id"), QStringLiteral("int"), false);
    TMySQLForeignKey& restrict =
        Items.ForeignKey(QStringLiteral("fk`1"), QStringLiteral("owner"), Owners.Table, QStringLiteral("id"));
    restrict.UpdateAction = raRestrict;
    restrict.DeleteAction = raCascade;
    TMySQLForeignKey& none =
        Items.ForeignKey(QStringLiteral("fk2"), QStringLiteral("owner"), Owners.Table, QStringLiteral("id"));
    none.Disabled = true;
    Script.ShowHints = true;
    Script.DescribeFKs();
    EXPECT_EQ(Text(), "\r\n-- Foreign Keys\r\n"
                      "ALTER TABLE `items` ADD CONSTRAINT `fk``1` FOREIGN KEY (`owner`) REFERENCES `owners` (`id`)"
                      " ON DELETE CASCADE;\r\n"
                      "ALTER TABLE `items` ADD CONSTRAINT `fk2` FOREIGN KEY (`owner`) REFERENCES `owners` (`id`)"
                      " ON UPDATE NO ACTION ON DELETE NO ACTION;\r\n");
    // The disabled key still gets its ADD CONSTRAINT and raises the single warning instead.
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esWarning);
    EXPECT_FALSE(Text().contains("NOCHECK"));

    // Clearing the script lets the drop statement be compared on its own.
    Script.ClearAllScript();
    EXPECT_TRUE(Script.DescribeDropFK(&restrict));
    EXPECT_EQ(Text(), "ALTER TABLE `items` DROP FOREIGN KEY `fk``1`;\r\n");
    // With foreign keys ignored, dropping one writes nothing and reports false.
    Options.GetTableOptions()->IgnoreForeignKeys = true;
    EXPECT_FALSE(Script.DescribeDropFK(&restrict));
}

// In scripter mode Describe writes no foreign key, even with a key defined on the table.
TEST_F(MySQLTableScriptTest, ScripterModeLeavesForeignKeysAndTriggersToTheirItems)
{
    Items.Column(QStringLiteral("owner"), QStringLiteral("int"), true);
    Items.ForeignKey(QStringLiteral("fk"), QStringLiteral("owner"), Owners.Table, QStringLiteral("id"));
    Script.GenScriptMode = gsmScripter;
    Script.IncludeTriggerinTable = true;
    ASSERT_TRUE(Script.Describe());
    EXPECT_FALSE(Text().contains("FOREIGN KEY"));
}

// The prefix length "10" follows the column name in parentheses, and the header line keeps its
// semicolon as shown.
TEST_F(MySQLTableScriptTest, FullTextIndexWithAPrefix)
{
    Items.FullText(QStringLiteral("f`t"), QStringLiteral("body"), QStringLiteral("10"));
    Script.ShowHints = false;
    EXPECT_TRUE(Script.DescribeFullTextIndexes(Items.Table));
    EXPECT_EQ(Text(), "\r\n-- Full Text Indexes;\r\nCREATE FULLTEXT INDEX `f``t` ON `items` (`body` (10));\r\n");
}

// Modes 1 and 4 give the ALTER and CREATE heads, mode 3 gives an empty string, and mode 0 opens a
// CREATE on TempTableName when one is set.
TEST_F(MySQLTableScriptTest, NamesAndDrop)
{
    Script.ShowPrint = true;
    EXPECT_EQ(Script.DescribeName(1), "ALTER TABLE `items`");
    EXPECT_EQ(Script.DescribeName(4), "CREATE TABLE `items`");
    EXPECT_EQ(Script.DescribeName(3), "");
    Script.TempTableName = QStringLiteral("tmp");
    EXPECT_EQ(Script.DescribeName(0), "CREATE TABLE `tmp` (");
    // The temporary name is cleared so the drop below targets the real table name.
    Script.TempTableName.clear();
    EXPECT_TRUE(Script.DescribeDrop(&Items.Table));
    EXPECT_EQ(Text(), "\r\nSELECT 'Dropping Table shop.items';\r\nDROP TABLE `items`;\r\n");
    // Dropping a null table writes nothing and reports false.
    EXPECT_FALSE(Script.DescribeDrop(nullptr));
}

// ---------------------------------------------------------------------------
// Column and property changes

TEST_F(MySQLTableScriptTest, TwoAddedColumnsMakeOneStatementAndANotNullOneWarns)
{
    // Column b` has a backtick, so its name must come out as `b```.
    TMySQLColumn& nullable = Items.Column(QStringLiteral("a"), QStringLiteral("int"), true);
    TMySQLColumn& notNull = Items.Column(QStringLiteral("b`"), QStringLiteral("int"), false);
    EXPECT_TRUE(Script.DescribeColumnAdd({&nullable, &notNull}));
    // Each in its place in the table.
    EXPECT_EQ(Text(), "ALTER TABLE `items`\r\n   ADD COLUMN `a` int DEFAULT NULL FIRST,\r\n"
                      "   ADD COLUMN `b``` int NOT NULL AFTER `a`;\r\n");
    // Only the NOT NULL column with no default raises the "Not Null Col" alert.
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->Header, "Not Null Col");
    // An empty list writes nothing and reports false; a table passed in place of a column throws
    // EScriptError.
    EXPECT_FALSE(Script.DescribeColumnAdd({}));
    EXPECT_THROW(Script.DescribeColumnAdd({&Items.Table}), EScriptError);
}

// Mode 300 renames with CHANGE from the old name, 0 rewrites with MODIFY, 2 sets the default and 3
// drops it; mode 1 reports true yet adds nothing, which is why five calls give four statements.
TEST_F(MySQLTableScriptTest, ColumnAltersByMode)
{
    TMySQLColumn& column = Items.Column(QStringLiteral("new name"), QStringLiteral("varchar"), false);
    column.HasDefault = true;
    column.DefaultValue = QStringLiteral("x");
    EXPECT_TRUE(Script.DescribeColumnAlter(&column, 300, QStringLiteral("old`name")));
    EXPECT_TRUE(Script.DescribeColumnAlter(&column, 0, QString()));
    EXPECT_TRUE(Script.DescribeColumnAlter(&column, 2, QString()));
    EXPECT_TRUE(Script.DescribeColumnAlter(&column, 3, QString()));
    EXPECT_TRUE(Script.DescribeColumnAlter(&column, 1, QString()));
    // A null column reports false and adds nothing.
    EXPECT_FALSE(Script.DescribeColumnAlter(nullptr, 0, QString()));
    EXPECT_EQ(Text(), "ALTER TABLE `items`\r\n"
                      "   CHANGE `old``name` `new name` varchar(40) NOT NULL DEFAULT 'x';\r\n"
                      "ALTER TABLE `items`\r\n"
                      "   MODIFY COLUMN `new name` varchar(40) NOT NULL DEFAULT 'x';\r\n"
                      "ALTER TABLE `items` ALTER COLUMN `new name` SET DEFAULT 'x';\r\n"
                      "ALTER TABLE `items` ALTER COLUMN `new name` DROP DEFAULT;\r\n");
}

TEST_F(MySQLTableScriptTest, DroppedColumnWarnsOfDataLoss)
{
    TMySQLColumn& column = Items.Column(QStringLiteral("gone"), QStringLiteral("int"), true);
    EXPECT_TRUE(Script.DescribeColumnDrop(&column));
    EXPECT_EQ(Text(), "ALTER TABLE `items` DROP COLUMN `gone`;\r\n");
    ASSERT_EQ(Alerts.Count(), 1);
    // Dropping a column is rated esBad because its data is lost.
    EXPECT_EQ(Alerts.Items(0)->AlertType, esBad);
    EXPECT_EQ(Alerts.Items(0)->Header, "Drop Column");
}

// Mode 1 writes only AUTO_INCREMENT, mode 3 adds the character set and collation, and mode 2 with
// collation ignored writes nothing, so two lines are expected.
TEST_F(MySQLTableScriptTest, TablePropertiesUseCharacterSetAndCollate)
{
    Items.Table.AutoInc = 7;
    Items.Table.BaseCharSet = QStringLiteral("utf8mb4");
    Items.Table.BaseCollation = QStringLiteral("utf8mb4_bin");
    Script.DescribeOtherTableProperties(1);
    Script.DescribeOtherTableProperties(3);
    Options.GetTableOptions()->IgnoreCollation = true;
    Script.DescribeOtherTableProperties(2);
    EXPECT_EQ(Text(), "ALTER TABLE `items` AUTO_INCREMENT = 7;\r\n"
                      "ALTER TABLE `items` AUTO_INCREMENT = 7, CHARACTER SET = utf8mb4 COLLATE = utf8mb4_bin;\r\n");
}

TEST_F(MySQLTableScriptTest, SelectListOfTheColumns)
{
    Items.Column(QStringLiteral("a"), QStringLiteral("int"), true);
    Items.Column(QStringLiteral("b c"), QStringLiteral("int"), true);
    // The column list is written as a SELECT over the table, each name quoted on its own line.
    Script.DescribeColumns(true);
    EXPECT_EQ(Text(), "SELECT\r\n   `a`,\r\n   `b c`\r\nFROM `items`\r\n");
    TStringList depends;
    // After the first column is given a default value, the dependency search is expected to find
    // exactly one item.
    Items.Table.Columns()->ItemAs<TMySQLColumn>(0)->DefaultValue = QStringLiteral("1");
    EXPECT_TRUE(Script.GetDependentItems(depends, false));
    EXPECT_EQ(depends.Count(), 1);
}

// ---------------------------------------------------------------------------
// Recreate

TEST_F(MySQLTableScriptTest, RecreateCopiesTheRowsAndDropsTheOriginalOnlyWhenTheCopyHoldsThemAll)
{
    Items.Column(QStringLiteral("id"), QStringLiteral("int"), false);
    Items.Column(QStringLiteral("new col"), QStringLiteral("int"), true);
    Items.Index(itPrimary, QStringLiteral("PRIMARY"), QStringLiteral("id"));
    Items.Index(itIndex, QStringLiteral("ix"), QStringLiteral("new col"));
    // The target has the same name and no columns.
    TMySQLTableBuilder target(QStringLiteral("items"));
    const std::unique_ptr<TBaseList> columns =
        InsertColumns({{QStringLiteral("id"), QStringLiteral("id")}, {QStringLiteral("new col"), QString()}});
    Script.InsertColumns = columns.get();
    Script.ShowHints = false;
    ASSERT_TRUE(Script.DescribeAsReCreate(&target.Table));
    EXPECT_EQ(Text(), "CREATE TABLE `Tmp_zarvo_xxx_items` (\r\n"
                      "   `id` int NOT NULL,\r\n"
                      "   `new col` int DEFAULT NULL,\r\n"
                      "   PRIMARY KEY (`id`)\r\n"
                      ")  ENGINE=InnoDB;\r\n"
                      "\r\nINSERT INTO `Tmp_zarvo_xxx_items` \r\n"
                      "   (`id`, `new col`)\r\n"
                      "   SELECT `id`, NULL\r\n"
                      "   FROM `items`;\r\n"
                      "\r\nSET @SQLQRX_REBUILD_DROP = IF((SELECT COUNT(*) FROM `Tmp_zarvo_xxx_items`) = "
                      "(SELECT COUNT(*) FROM `items`), 'DROP TABLE `items`', 'SIGNAL SQLSTATE \\'45000\\' SET "
                      "MESSAGE_TEXT = \\'The copy of items does not hold all its rows: it is not dropped\\'');\r\n"
                      "PREPARE sqlqrx_rebuild_drop FROM @SQLQRX_REBUILD_DROP;\r\n"
                      "EXECUTE sqlqrx_rebuild_drop;\r\n"
                      "DEALLOCATE PREPARE sqlqrx_rebuild_drop;\r\n"
                      "ALTER TABLE `Tmp_zarvo_xxx_items` RENAME TO `items`;\r\n"
                      "CREATE INDEX `ix` ON `items` (`new col`);\r\n");
    // The temporary name is cleared once the recreate script is written.
    EXPECT_EQ(Script.TempTableName, "");
}

// A null copy list and an empty one must both leave the script empty and raise one esBad alert
// naming the table.
TEST_F(MySQLTableScriptTest, RecreateWithoutColumnsToCopyWritesNothingAndAlerts)
{
    Items.Column(QStringLiteral("id"), QStringLiteral("int"), false);
    const std::unique_ptr<TBaseList> empty = InsertColumns({});
    for (TBaseList* columns : {static_cast<TBaseList*>(nullptr), empty.get()}) {
        // Alerts are cleared on each pass so the count checks only this pass.
        Alerts.Clear();
        Script.InsertColumns = columns;
        EXPECT_FALSE(Script.DescribeAsReCreate(&Items.Table));
        EXPECT_EQ(Text(), "");
        ASSERT_EQ(Alerts.Count(), 1);
        EXPECT_EQ(Alerts.Items(0)->AlertType, esBad);
        EXPECT_TRUE(Alerts.Items(0)->Msg.contains("shop.items"));
    }
}

// Length is the number of 'n' characters in the table name; Hashed says whether the temporary name
// must differ from prefix plus name.
struct TempNameCase {
    int Length;
    bool Hashed;
};

class MySQLRecreateNameTest : public ::testing::TestWithParam<TempNameCase> {};

// The 14-character prefix plus a 50-character name makes 64, so names of 50 or fewer are kept
// whole; from 51 on the name is shortened and hashed to stay within 64.
TEST_P(MySQLRecreateNameTest, StaysWithinSixtyFourCharacters)
{
    const QString name(GetParam().Length, u'n');
    const QString temporary = TMySQLTableScript::RecreateTableName(name);
    EXPECT_LE(temporary.size(), 64);
    EXPECT_TRUE(temporary.startsWith(QStringLiteral("Tmp_zarvo_xxx_n")));
    EXPECT_EQ(temporary == QStringLiteral("Tmp_zarvo_xxx_") + name, !GetParam().Hashed);
    // Names that share their start still get their own temporary name.
    EXPECT_NE(TMySQLTableScript::RecreateTableName(name + u'a'), TMySQLTableScript::RecreateTableName(name + u'b'));
}

INSTANTIATE_TEST_SUITE_P(Lengths, MySQLRecreateNameTest,
                         ::testing::Values(TempNameCase{1, false}, TempNameCase{50, false}, TempNameCase{51, true},
                                           TempNameCase{64, true}, TempNameCase{200, true}));

// ---------------------------------------------------------------------------
// On the MariaDB test server

using sqlqrx::test::MariaDbSuite;

// Run returns the errors of running the script, an empty list when every statement succeeded.
class MySQLTableScriptServerTest : public MariaDbSuite {
protected:
    static QStringList Run(const QString& Text) { return RunMySqlScript(Database(), Text); }

    // Created writes the full CREATE script for one table, with print lines and hints on, using
    // the fixture's options.
    QString Created(TMySQLTable& Table)
    {
        TMySQLTableScript script{&Schema, nullptr, &Table, nullptr, nullptr};
        script.SetOptions(&Options);
        script.ShowPrint = true;
        script.ShowHints = true;
        EXPECT_TRUE(script.Describe());
        return script.ScriptAsText();
    }

    TMySQLSchema Schema;
    TOptions Options;
};

// Names with backticks, quotes, a double quote and a space check the quoting against the server
// itself.
TEST_F(MySQLTableScriptServerTest, TablesWithHostileNamesAreCreated)
{
    Options.SetOptionsType(otMySQLComp);
    TMySQLTableBuilder owners(QStringLiteral("own`ers 'x'"));
    owners.Column(QStringLiteral("i`d"), QStringLiteral("int"), false);
    owners.Index(itPrimary, QStringLiteral("PRIMARY"), QStringLiteral("i`d"));
    TMySQLTableBuilder items(QStringLiteral("it`ems \"y\""));
    items.Table.TableComment = QStringLiteral("it's \\ here");
    items.Table.AutoInc = 42;
    items.Column(QStringLiteral("i`d"), QStringLiteral("int"), false).Identity = true;
    items.Column(QStringLiteral("own er"), QStringLiteral("int"), true);
    items.Column(QStringLiteral("bo'dy"), QStringLiteral("text"), true);
    items.Index(itPrimary, QStringLiteral("PRIMARY"), QStringLiteral("i`d"));
    items.Index(itIndex, QStringLiteral("ix 'o'"), QStringLiteral("own er"));
    items.ForeignKey(QStringLiteral("f`k"), QStringLiteral("own er"), owners.Table, QStringLiteral("i`d"))
        .DeleteAction = raCascade;
    items.FullText(QStringLiteral("f`t"), QStringLiteral("bo'dy"), QString());

    // Leftover tables from an earlier run are dropped first; items goes before owners because its
    // foreign key refers to owners.
    for (const QString& name : {items.Table.Name(), owners.Table.Name()}) {
        Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QuoteWith(name, u'`'));
    }
    // Owners is created first so the foreign key in the items script has a table to refer to.
    const QString script = Created(owners.Table) + Created(items.Table);
    ASSERT_EQ(Run(script), QStringList()) << script.toStdString();

    QSqlQuery query(Database());
    ASSERT_TRUE(query.exec(QStringLiteral("SHOW CREATE TABLE ") + QuoteWith(items.Table.Name(), u'`')));
    ASSERT_TRUE(query.next());
    const QString shown = query.value(1).toString();
    EXPECT_TRUE(shown.contains(QStringLiteral("AUTO_INCREMENT=42"))) << shown.toStdString();
    // The server shows the stored comment with its quote doubled and its backslash escaped.
    EXPECT_TRUE(shown.contains(QStringLiteral("COMMENT='it''s \\\\ here'"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("CONSTRAINT `f``k` FOREIGN KEY (`own er`) REFERENCES `own``ers 'x'`")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("FULLTEXT KEY `f``t` (`bo'dy`)"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("KEY `ix 'o'` (`own er`)"))) << shown.toStdString();

    // Items is dropped before owners, since its foreign key still refers to owners.
    for (const QString& name : {items.Table.Name(), owners.Table.Name()}) {
        Exec(QStringLiteral("DROP TABLE ") + QuoteWith(name, u'`'));
    }
}

// The table is created by hand with `old name` and `keep`, then each column and property change
// runs against it.
TEST_F(MySQLTableScriptServerTest, ColumnAndPropertyChangesRun)
{
    Options.SetOptionsType(otMySQLComp);
    TMySQLTableBuilder items(QStringLiteral("ch`anges 'x'"));
    items.Table.BaseCharSet = QStringLiteral("utf8mb4");
    items.Table.BaseCollation = QStringLiteral("utf8mb4_bin");
    items.Table.AutoInc = 5;
    Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QuoteWith(items.Table.Name(), u'`'));
    Exec(QStringLiteral("CREATE TABLE ") + QuoteWith(items.Table.Name(), u'`') +
         QStringLiteral(" (`old name` int, `keep` int)"));
    TMySQLColumn& renamed = items.Column(QStringLiteral("new`name"), QStringLiteral("varchar"), true);
    renamed.HasDefault = true;
    renamed.DefaultValue = QStringLiteral("it's");
    TMySQLColumn& added = items.Column(QStringLiteral("ad ded"), QStringLiteral("int"), true);
    TMySQLColumn& second = items.Column(QStringLiteral("select"), QStringLiteral("int"), true);
    TMySQLColumn& dropped = items.Column(QStringLiteral("keep"), QStringLiteral("int"), true);

    TMySQLTableScript script{&Schema, nullptr, &items.Table, nullptr, nullptr};
    script.SetOptions(&Options);
    // The rename gives the column the default 'it's'; dropping and then setting it again leaves
    // that default in place for the MODIFY that follows.
    script.DescribeColumnAlter(&renamed, 300, QStringLiteral("old name"));
    script.DescribeColumnAdd({&added, &second});
    script.DescribeColumnAlter(&renamed, 3, QString());
    script.DescribeColumnAlter(&renamed, 2, QString());
    script.DescribeColumnAlter(&renamed, 0, QString());
    script.DescribeColumnDrop(&dropped);
    script.DescribeOtherTableProperties(3);
    ASSERT_EQ(Run(script.ScriptAsText()), QStringList()) << script.ScriptAsText().toStdString();
    // Only `ad ded` is given, so `new``name` takes its default and the reserved word `select` is
    // read back as NULL.
    Exec(QStringLiteral("INSERT INTO ") + QuoteWith(items.Table.Name(), u'`') +
         QStringLiteral(" (`ad ded`) VALUES (1)"));
    QSqlQuery query(Database());
    ASSERT_TRUE(
        query.exec(QStringLiteral("SELECT `new``name`, `select` FROM ") + QuoteWith(items.Table.Name(), u'`')));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), "it's");
    Exec(QStringLiteral("DROP TABLE ") + QuoteWith(items.Table.Name(), u'`'));
}

class MySQLRecreateServerTest : public MySQLTableScriptServerTest {
protected:
    // Returns -1 when the count query fails or gives no row.
    static int RowCount(const QString& Table)
    {
        QSqlQuery query(Database());
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QuoteWith(Table, u'`')) || !query.next()) {
            return -1;
        }
        return query.value(0).toInt();
    }

    // The table as the source wants it: the old columns and a new one.
    QString Recreate(TMySQLTableBuilder& Source, TBaseList* Columns)
    {
        TMySQLTableScript script{&Schema, nullptr, &Source.Table, nullptr, nullptr};
        script.SetOptions(&Options);
        script.InsertColumns = Columns;
        TMySQLTableBuilder target(Source.Table.Name());
        script.DescribeAsReCreate(&target.Table);
        return script.ScriptAsText();
    }
};

TEST_F(MySQLRecreateServerTest, KeepsEveryRowOfALongNamedTable)
{
    Options.SetOptionsType(otMySQLComp);
    // The 11-character start plus 53 'n' makes a 64-character name, the longest allowed, so its
    // temporary name must be hashed.
    const QString name = QStringLiteral("ta`ble 'x' ") + QString(64 - 11, u'n');
    ASSERT_EQ(name.size(), 64);
    Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QuoteWith(name, u'`'));
    Exec(QStringLiteral("CREATE TABLE ") + QuoteWith(name, u'`') + QStringLiteral(" (`select` int, `b c` text)"));
    Exec(QStringLiteral("INSERT INTO ") + QuoteWith(name, u'`') + QStringLiteral(" VALUES (1, 'a'), (2, 'b')"));

    TMySQLTableBuilder source(name);
    source.Column(QStringLiteral("select"), QStringLiteral("int"), true);
    source.Column(QStringLiteral("b c"), QStringLiteral("text"), true);
    source.Column(QStringLiteral("added"), QStringLiteral("int"), true);
    const std::unique_ptr<TBaseList> columns =
        InsertColumns({{QStringLiteral("select"), QStringLiteral("select")},
                       {QStringLiteral("b c"), QStringLiteral("b c")},
                       {QStringLiteral("added"), QString()}});
    const QString script = Recreate(source, columns.get());
    ASSERT_EQ(Run(script), QStringList()) << script.toStdString();
    // Both rows survive, and the added column is NULL in the copied rows.
    EXPECT_EQ(RowCount(name), 2);
    QSqlQuery query(Database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT `b c` FROM ") + QuoteWith(name, u'`') +
                           QStringLiteral(" WHERE `select` = 2 AND added IS NULL")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), "b");
    Exec(QStringLiteral("DROP TABLE ") + QuoteWith(name, u'`'));
}

TEST_F(MySQLRecreateServerTest, AFailedCreateStopsTheRunWithTheOriginalIntact)
{
    Options.SetOptionsType(otMySQLComp);
    const QString name = QStringLiteral("kept");
    // A table already holding the temporary name makes the recreate's CREATE TABLE fail.
    const QString blocker = TMySQLTableScript::RecreateTableName(name);
    for (const QString& table : {name, blocker}) {
        Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QuoteWith(table, u'`'));
        Exec(QStringLiteral("CREATE TABLE ") + QuoteWith(table, u'`') + QStringLiteral(" (a int)"));
    }
    Exec(QStringLiteral("INSERT INTO kept VALUES (1), (2), (3)"));

    TMySQLTableBuilder source(name);
    source.Column(QStringLiteral("a"), QStringLiteral("int"), true);
    const std::unique_ptr<TBaseList> columns = InsertColumns({{QStringLiteral("a"), QStringLiteral("a")}});
    // The run stops at its one error, so the original keeps all three rows.
    EXPECT_EQ(Run(Recreate(source, columns.get())).size(), 1);
    EXPECT_EQ(RowCount(name), 3);

    // Without columns to copy there is nothing to run, and no DROP.
    const QString withoutCopy = Recreate(source, nullptr);
    EXPECT_FALSE(withoutCopy.contains(QStringLiteral("DROP")));
    EXPECT_EQ(RowCount(name), 3);
    for (const QString& table : {name, blocker}) {
        Exec(QStringLiteral("DROP TABLE ") + QuoteWith(table, u'`'));
    }
}

} // namespace

}  // namespace mysql_table_script_test
