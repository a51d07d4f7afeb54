/*
 * Checks the text that TMySQLScript writes without a server. It covers start and end settings,
 * CREATE DATABASE, statement endings, name quoting, progress rows, index, constraint and drop
 * statements, the alter forms of views, procedures and triggers, module refresh, embedded
 * triggers, option handling, and removal of a database qualifier from view text. The fixture holds
 * a source and a target schema, MySQL-type options, a table items owned by shop, and one script
 * built on them. Tests add indexes to the table and compare the script's CRLF-joined text.
 * TTriggerTextScript replaces the trigger script factory so the order and failure of embedded
 * triggers can be observed.
 */
#include "script/oracle_mysql/mysql_script.h"

#include "model/base_list.h"
#include "model/constraint_col.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "project/options/options.h"

#include <gtest/gtest.h>

#include <memory>

namespace mysql_script_test {

namespace {

// Writes a trigger's definition as its text; counts the scripts made.
class TTriggerTextScript : public TMySQLScript {
public:
    using TMySQLScript::TMySQLScript;

    // Writes the trigger's definition as one semicolon-ended row, or a question mark when the
    // object is not a trigger, and always reports success.
    bool Describe() override
    {
        const auto* trigger = dynamic_cast<const TMySQLTrigger*>(GetScriptObject());
        AddStr(trigger ? trigger->Definition() : QStringLiteral("?"), teSemi);
        return true;
    }

    // TriggerScripts counts the factory's calls; with CanMakeScripts false the factory returns
    // null, which GenEmbeddedTrigger must turn into an EScriptError.
    int TriggerScripts = 0;
    bool CanMakeScripts = true;

protected:
    std::unique_ptr<TBaseScript> NewTriggerScript(TBasicObject* ATrigger) override
    {
        if (!CanMakeScripts) {
            return nullptr;
        }
        ++TriggerScripts;
        // Each made script shares this script's schemas and map list and is of this same class, so
        // its Describe writes the trigger's definition.
        return std::make_unique<TTriggerTextScript>(GetSchema(), GetTargetSchema(), ATrigger, MapList(), nullptr);
    }
};

// Appends one key column per name in the given order; the order is the order the columns appear in
// the written key.
void AddColumns(TBaseList& List, std::initializer_list<QString> Names)
{
    for (const QString& name : Names) {
        auto column = std::make_unique<TMySQLConstraintCol>();
        column->SetColName(name);
        List.Add(std::move(column));
    }
}

class MySQLScriptTest : public ::testing::Test {
protected:
    MySQLScriptTest()
    {
        // The MySQL options type comes first, because ScriptOptions casts to the MySQL script
        // options; tests that change options call SetOptions again before checking the script.
        Options.SetOptionsType(otMySQLComp);
        Script.SetOptions(&Options);
        Table.SetName(QStringLiteral("items"));
        Table.SetOwner(QStringLiteral("shop"));
        Table.Engine = QStringLiteral("InnoDB");
    }

    // The reference dynamic_cast throws std::bad_cast if the options are not the MySQL kind.
    TMySQLScriptOptions& ScriptOptions() { return dynamic_cast<TMySQLScriptOptions&>(*Options.GetScriptOptions()); }
    TBaseTableOptions& TableOptions() { return *Options.GetTableOptions(); }

    // The table takes ownership; the returned pointer stays valid as long as the fixture's table.
    TMySQLIndex* NewIndex(TIndexType Type, const QString& Name, std::initializer_list<QString> Columns)
    {
        auto index = std::make_unique<TMySQLIndex>();
        index->IndexType = Type;
        index->SetIndexName(Name);
        index->InTableView = &Table;
        AddColumns(*index->Columns(), Columns);
        TMySQLIndex* result = index.get();
        Table.Indexes()->Add(std::move(index));
        return result;
    }
    // Only the current list; the pre and post lists and the Indexes list are read separately.
    QString Text() const { return Script.ScriptAsText(); }

    TMySQLSchema Schema;
    TMySQLSchema Target;
    TOptions Options;
    TMySQLTable Table;
    TMySQLScript Script{&Schema, &Target, nullptr, nullptr, nullptr};
};

// ---------------------------------------------------------------------------
// Start and end of a script

struct StartCase {
    const char* Name;
    TMySQLVersion Version;
    bool AddUse;
    const char* Database;
    // What follows the saved and changed sql_mode.
    const char* Expected;
};

class MySQLStartSettingsTest : public MySQLScriptTest, public ::testing::WithParamInterface<StartCase> {};

// What the mode becomes is shown on the server; here, that the mode is
// saved, derived from the session's own on every server version, and that
// the unique checks and the USE follow.
TEST_P(MySQLStartSettingsTest, SavesTheModesAndAddsToTheSessionsMode)
{
    Target.SchemaVersion = GetParam().Version;
    Target.DatabaseName = QString::fromUtf8(GetParam().Database);
    ScriptOptions().AddUseInSchema = GetParam().AddUse;
    const QString text = Script.DescribeScriptStartSettings();
    // The first CRLF-separated row holds the sql_mode change; the rest of the text is compared
    // whole against Expected.
    const QString modeLine = text.section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_TRUE(modeLine.startsWith(QStringLiteral("SET @OLD_ZARVO_SQLMODE=@@SQL_MODE, SQL_MODE=")));
    // The new mode must be an expression built from the session's mode, never a quoted literal
    // that would replace it.
    EXPECT_FALSE(modeLine.contains(QStringLiteral("SQL_MODE='"))) << modeLine.toStdString();
    EXPECT_EQ(text.mid(modeLine.size()), QString::fromUtf8(GetParam().Expected));
}

// The rows after the mode are the same on svMy55, svMy57 and svMy6; the USE row is added only with
// AddUse, and a back quote in the name is doubled, so sh`op; DROP becomes `sh``op; DROP`.
INSTANTIATE_TEST_SUITE_P(
    Targets, MySQLStartSettingsTest,
    ::testing::Values(StartCase{"MariaDbWithoutUse", svMy55, false, "shop",
                                "\r\nSET @OLD_ZARVO_UNQCHKS_MODE=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0;\r\n"},
                      StartCase{"MariaDbWithUse", svMy57, true, "shop",
                                "\r\nSET @OLD_ZARVO_UNQCHKS_MODE=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0;\r\n"
                                "\r\nUSE `shop`;"},
                      StartCase{"MySql8", svMy6, false, "shop",
                                "\r\nSET @OLD_ZARVO_UNQCHKS_MODE=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0;\r\n"},
                      StartCase{"UseOfANameWithABackQuote", svMy6, true, "sh`op; DROP",
                                "\r\nSET @OLD_ZARVO_UNQCHKS_MODE=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0;\r\n"
                                "\r\nUSE `sh``op; DROP`;"}),
    [](const ::testing::TestParamInfo<StartCase>& Info) { return std::string(Info.param.Name); });

// Without a target schema there is no database to name, so no USE row is written even with
// AddUseInSchema on.
TEST_F(MySQLScriptTest, NoUseRowWithoutATargetSchema)
{
    ScriptOptions().AddUseInSchema = true;
    TMySQLScript script{&Schema, nullptr, nullptr, nullptr, nullptr};
    script.SetOptions(&Options);
    EXPECT_FALSE(script.DescribeScriptStartSettings().contains(QStringLiteral("\nUSE ")));
}

TEST_F(MySQLScriptTest, EndSettingsRestoreTheModesAndThereAreNoTransactionTexts)
{
    // A progress select comes first, then unique checks and sql_mode are restored in the reverse
    // of the order the start saved them.
    EXPECT_EQ(Script.DescribeScriptEndSettings(), "\r\nSELECT 'Script complete';\r\n\r\n"
                                                  "SET UNIQUE_CHECKS=@OLD_ZARVO_UNQCHKS_MODE;\r\n"
                                                  "SET SQL_MODE=@OLD_ZARVO_SQLMODE;");
    // Each transaction text is empty for this script.
    EXPECT_EQ(Script.DescribeStartTrans(), "");
    EXPECT_EQ(Script.DescribeTestError(true), "");
    EXPECT_EQ(Script.DescribeRestartTrans(), "");
    EXPECT_EQ(Script.DescribeCommit(), "");
}

// ---------------------------------------------------------------------------
// Create database

struct CreateDbCase {
    const char* Name;
    const char* Details;
    const char* Expected;
};

class MySQLCreateDbTest : public MySQLScriptTest, public ::testing::WithParamInterface<CreateDbCase> {};

TEST_P(MySQLCreateDbTest, WritesTheStatementFromFourEntries)
{
    // The details split on commas into exactly four entries; the first is trimmed and back-quoted,
    // the third and fourth give the character set and collation, and an upper-case NONE leaves its
    // clause out. A lower-case none is a set name like any other, and a set that is not a plain
    // word is back-quoted. Three or five entries give the failure comment instead of a statement.
    EXPECT_EQ(Script.Describe_CreateDB(QString::fromUtf8(GetParam().Details)), QString::fromUtf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Details, MySQLCreateDbTest,
    ::testing::Values(
        CreateDbCase{"CharsetOnly", "shop,x,utf8,NONE",
                     "CREATE DATABASE `shop`\r\n   DEFAULT CHARACTER SET = utf8\r\n;\r\n"},
        CreateDbCase{"CharsetAndCollation", " shop ,x,utf8mb4,utf8mb4_bin",
                     "CREATE DATABASE `shop`\r\n   DEFAULT CHARACTER SET = utf8mb4\r\n"
                     "   DEFAULT COLLATE = utf8mb4_bin\r\n;\r\n"},
        CreateDbCase{"Neither", "shop,x,NONE,NONE", "CREATE DATABASE `shop`\r\n;\r\n"},
        CreateDbCase{"LowerCaseNoneIsACharset", "shop,x,none,NONE",
                     "CREATE DATABASE `shop`\r\n   DEFAULT CHARACTER SET = none\r\n;\r\n"},
        CreateDbCase{"HostileNames", "my`db,x,utf8; DROP,NONE",
                     "CREATE DATABASE `my``db`\r\n   DEFAULT CHARACTER SET = `utf8; DROP`\r\n;\r\n"},
        CreateDbCase{"ThreeEntries", "shop,utf8,NONE", "-- Failed: The Scripter could not find the Database Name"},
        CreateDbCase{"FiveEntries", "shop,x,utf8,NONE,y",
                     "-- Failed: The Scripter could not find the Database Name"}),
    [](const ::testing::TestParamInfo<CreateDbCase>& Info) { return std::string(Info.param.Name); });

TEST_F(MySQLScriptTest, CreateDatabaseKeepsItsQuotesWithoutBrackets)
{
    // Turning brackets off leaves object names bare, as items shows, but the database name in
    // CREATE DATABASE keeps its back quotes.
    Script.WithBrackets = false;
    EXPECT_TRUE(Script.Describe_CreateDB(QStringLiteral("shop,x,NONE,NONE")).startsWith("CREATE DATABASE `shop`"));
    EXPECT_EQ(Script.ObjectScriptName(&Table), "items");
}

// ---------------------------------------------------------------------------
// Endings and names

TEST_F(MySQLScriptTest, GoAndNoneEndingsBecomeSemicolonsAndNoGoRowIsWritten)
{
    // With WithSemi, both teGO and teNone rows end in a semicolon and no separate GO row appears;
    // AddRow writes its text as given and sets LastRowsAdded to 1.
    Script.WithSemi = true;
    Script.AddStr(QStringLiteral("SELECT 1"), teGO);
    Script.AddStr(QStringLiteral("SELECT 2"), teNone);
    Script.AddRow(QStringLiteral("SELECT 3"));
    EXPECT_EQ(Text(), "SELECT 1;\r\nSELECT 2;\r\nSELECT 3\r\n");
    EXPECT_EQ(Script.LastRowsAdded, 1);
    Script.ClearAllScript();
    // Without WithSemi a teNone row gets no semicolon, but a teGO row still ends in one.
    Script.WithSemi = false;
    Script.AddStr(QStringLiteral("SELECT 4"), teNone);
    Script.AddStr(QStringLiteral("SELECT 5"), teGO);
    EXPECT_EQ(Text(), "SELECT 4\r\nSELECT 5;\r\n");
}

TEST_F(MySQLScriptTest, ObjectNamesAreBackQuotedUnqualifiedAndLowerCasedOnRequest)
{
    // A back quote inside the name is doubled, and the name is never qualified by the owner shop.
    Table.SetName(QStringLiteral("It`ems"));
    EXPECT_EQ(Script.ObjectScriptName(&Table), "`It``ems`");
    // ForceLowercase takes effect once SetOptions reads the options again; TempTableName then
    // replaces the table's own name, and a null object yields an empty name.
    ScriptOptions().ForceLowercase = true;
    Script.SetOptions(&Options);
    EXPECT_EQ(Script.ObjectScriptName(&Table), "`it``ems`");
    Script.TempTableName = QStringLiteral("Tmp_x");
    EXPECT_EQ(Script.ObjectScriptName(&Table), "`tmp_x`");
    EXPECT_EQ(Script.ObjectScriptName(nullptr), "");
}

TEST_F(MySQLScriptTest, ProgressRowsAreEscapedSelects)
{
    // Each progress row is a blank row then a SELECT of a quoted literal. The prefix is Creating,
    // or Altering with AsAlter, and the text is used as given when the second argument is true.
    // Quotes and backslashes gain a backslash, so it'e\ms becomes it\'e\\ms.
    Script.ShowPrint = true;
    Script.DoShowPrint(QStringLiteral("shop.it'e\\ms table"), false);
    Script.AsAlter = true;
    Script.DoShowPrint(QStringLiteral("v"), false);
    Script.DoShowPrint(QStringLiteral("Dropping x"), true);
    EXPECT_EQ(Text(), "\r\nSELECT 'Creating shop.it\\'e\\\\ms table';\r\n\r\nSELECT 'Altering v';\r\n"
                      "\r\nSELECT 'Dropping x';\r\n");
}

// ---------------------------------------------------------------------------
// Indexes

struct IndexCase {
    const char* Name;
    TIndexType Type;
    const char* IndexName;
    bool Unique;
    const char* Engine;
    bool ForceInline;
    // In these cases 0 writes every kind, 1 leaves out plain indexes, and 2 leaves out the primary
    // key.
    int PKMode;
    bool IgnoreNames;
    TGenScriptMode Mode;
    const char* Expected;
};

class MySQLIndexTest : public MySQLScriptTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(MySQLIndexTest, WritesTheIndexText)
{
    const IndexCase& c = GetParam();
    Table.Engine = QString::fromUtf8(c.Engine);
    TableOptions().IgnoreIndexAndConstraintNames = c.IgnoreNames;
    Script.GenScriptMode = c.Mode;
    TMySQLIndex* index = NewIndex(c.Type, QString::fromUtf8(c.IndexName), {"id", "na`me"});
    index->IsUnique = c.Unique;
    index->IndexStyle = QStringLiteral("HASH");
    // The same index is asked for twice; with the fourth argument true every case yields empty
    // text.
    EXPECT_EQ(Script.DescribeIndex(index, Table.Name(), c.ForceInline, false, c.PKMode),
              QString::fromUtf8(c.Expected));
    EXPECT_EQ(Script.DescribeIndex(index, Table.Name(), c.ForceInline, true, c.PKMode), "");
}

// A primary key named PRIMARY in any case, or any primary when names are ignored, has no name in
// its text, while other names become ADD CONSTRAINT. Names are dropped from plain indexes only in
// gsmCompare. HASH is written only for a MEMORY table, ForceInline changes only primary and
// spatial keys, and a bitmap index gives no text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MySQLIndexTest,
    ::testing::Values(
        IndexCase{"PrimaryNamedPrimary", itPrimary, "PRIMARY", false, "InnoDB", false, 0, false, gsmCompare,
                  "ALTER TABLE `items` ADD PRIMARY KEY (`id`, `na``me`)"},
        IndexCase{"PrimaryInline", itPrimary, "primary", false, "InnoDB", true, 1, false, gsmCompare,
                  "   PRIMARY KEY (`id`, `na``me`)"},
        IndexCase{"PrimaryWithAName", itPrimary, "pk`x", false, "InnoDB", false, 1, false, gsmCompare,
                  "ALTER TABLE `items` ADD CONSTRAINT `pk``x` PRIMARY KEY (`id`, `na``me`)"},
        IndexCase{"PrimaryNamesIgnored", itPrimary, "pk", false, "InnoDB", false, 0, true, gsmScripter,
                  "ALTER TABLE `items` ADD PRIMARY KEY (`id`, `na``me`)"},
        IndexCase{"PrimaryNotInPKMode2", itPrimary, "PRIMARY", false, "InnoDB", false, 2, false, gsmCompare, ""},
        IndexCase{"Plain", itIndex, "ix", false, "InnoDB", false, 0, false, gsmCompare,
                  "CREATE INDEX `ix` ON `items` (`id`, `na``me`)"},
        IndexCase{"PlainInlineIsStillAStatement", itIndex, "ix", false, "InnoDB", true, 2, false, gsmCompare,
                  "CREATE INDEX `ix` ON `items` (`id`, `na``me`)"},
        IndexCase{"Unique", itIndex, "ux", true, "InnoDB", false, 2, false, gsmCompare,
                  "CREATE UNIQUE INDEX `ux` ON `items` (`id`, `na``me`)"},
        IndexCase{"PlainNotInPKMode1", itIndex, "ix", false, "InnoDB", false, 1, false, gsmCompare, ""},
        IndexCase{"NamesIgnoredInCompare", itIndex, "ix", false, "InnoDB", false, 0, true, gsmCompare,
                  "CREATE INDEX ON `items` (`id`, `na``me`)"},
        IndexCase{"NamesKeptInScripter", itIndex, "ix", false, "InnoDB", false, 0, true, gsmScripter,
                  "CREATE INDEX `ix` ON `items` (`id`, `na``me`)"},
        IndexCase{"MemoryHash", itIndex, "ix", false, "MEMORY", false, 0, false, gsmCompare,
                  "CREATE INDEX `ix` ON `items` (`id`, `na``me`) USING HASH"},
        IndexCase{"SpatialInline", itSpatial, "sp", false, "InnoDB", true, 1, false, gsmCompare,
                  "   SPATIAL KEY `sp` (`id`, `na``me`)"},
        IndexCase{"SpatialSeparate", itSpatial, "sp", false, "InnoDB", false, 2, false, gsmCompare,
                  "CREATE SPATIAL INDEX `sp` ON `items` (`id`, `na``me`)"},
        IndexCase{"OtherType", itBitmap, "bx", false, "InnoDB", false, 0, false, gsmCompare, ""}),
    [](const ::testing::TestParamInfo<IndexCase>& Info) { return std::string(Info.param.Name); });

TEST_F(MySQLScriptTest, KeyColumnsKeepTheirPrefixAndOrder)
{
    // The second column's name holds a parenthesis, so it must be quoted whole rather than read as
    // a prefix.
    TMySQLIndex* index = NewIndex(itIndex, QStringLiteral("ix"), {"title", "a(b"});
    dynamic_cast<TMySQLConstraintCol*>(index->Columns()->Items(0))->Size = QStringLiteral("10");
    dynamic_cast<TMySQLConstraintCol*>(index->Columns()->Items(1))->SortDir = sdDesc;
    // The prefix length follows the quoted name, and DESC follows the column it sorts.
    EXPECT_EQ(Script.DescribeIndex(index, Table.Name()), "CREATE INDEX `ix` ON `items` (`title`(10), `a(b` DESC)");
}

TEST_F(MySQLScriptTest, InlinePassWritesPrimaryAndSpatialKeysAfterTheColumns)
{
    NewIndex(itIndex, QStringLiteral("ix"), {"b"});
    NewIndex(itPrimary, QStringLiteral("PRIMARY"), {"id"});
    // The server reports a prefix length for a spatial key's column that
    // the key cannot be created with.
    TMySQLIndex* spatial = NewIndex(itSpatial, QStringLiteral("sp"), {"g"});
    dynamic_cast<TMySQLConstraintCol*>(spatial->Columns()->Items(0))->Size = QStringLiteral("32");
    Script.SetScriptObject(&Table);
    // The inline pass must add the comma to this last column row itself; the post-list row is
    // there to show that the pass empties that list.
    Script.AddStr(QStringLiteral("   `id` int NOT NULL"), teNo);
    Script.AddStr(QStringLiteral("dropped"), teNo, ttPost);
    // Only primary and spatial keys are written inline, and the spatial key loses the reported
    // prefix; afterwards GenerateInlineConstraints is false, and a separate DescribeIndex also
    // leaves the prefix out.
    Script.DescribeNeededInlineConstraints();
    EXPECT_EQ(Text(), "   `id` int NOT NULL,\r\n   PRIMARY KEY (`id`),\r\n   SPATIAL KEY `sp` (`g`)\r\n");
    EXPECT_EQ(Script.PostScriptAsText(), "");
    EXPECT_FALSE(Script.GenerateInlineConstraints);
    EXPECT_EQ(Script.DescribeIndex(spatial, Table.Name()), "CREATE SPATIAL INDEX `sp` ON `items` (`g`)");
}

TEST_F(MySQLScriptTest, SeparatePassCollectsTheOtherIndexes)
{
    NewIndex(itPrimary, QStringLiteral("PRIMARY"), {"id"});
    NewIndex(itIndex, QStringLiteral("ix"), {"b"});
    NewIndex(itIndex, QStringLiteral("ux"), {"c"})->IsUnique = true;
    Script.SetScriptObject(&Table);
    // DescribeIndexes writes a header and every index but the primary key into the Indexes list,
    // leaving the current list empty; with no script object it returns false.
    EXPECT_TRUE(Script.DescribeIndexes());
    EXPECT_EQ(Script.Indexes.Text(), "\r\n-- Indexes\r\nCREATE INDEX `ix` ON `items` (`b`);\r\n"
                                     "CREATE UNIQUE INDEX `ux` ON `items` (`c`);\r\n");
    EXPECT_EQ(Text(), "");
    TMySQLScript noObject{&Schema, &Target, nullptr, nullptr, nullptr};
    EXPECT_FALSE(noObject.DescribeIndexes());
}

TEST_F(MySQLScriptTest, ConstraintsAreUniqueIndexesWithoutAStyle)
{
    // The table is MEMORY, yet no USING clause appears, because a constraint has no index style.
    Table.Engine = QStringLiteral("MEMORY");
    TMySQLConstraint constraint;
    constraint.ConstraintName = QStringLiteral("u`q");
    constraint.ConstraintType = ctUnique;
    constraint.InTable = &Table;
    AddColumns(*constraint.Columns(), {"a", "b"});
    EXPECT_EQ(Script.DescribeConstraint(&constraint, Table.Name()), "CREATE UNIQUE INDEX `u``q` ON `items` (`a`, `b`)");
    // With the fourth argument true the constraint yields empty text; ignoring names drops the
    // constraint's name, and DescribeConstraints adds nothing to the current list.
    EXPECT_EQ(Script.DescribeConstraint(&constraint, Table.Name(), false, true), "");
    TableOptions().IgnoreIndexAndConstraintNames = true;
    EXPECT_EQ(Script.DescribeConstraint(&constraint, Table.Name()), "CREATE UNIQUE INDEX ON `items` (`a`, `b`)");
    EXPECT_TRUE(Script.DescribeConstraints());
    EXPECT_EQ(Text(), "");
}

// ---------------------------------------------------------------------------
// Drops

TEST_F(MySQLScriptTest, DropsWriteAProgressRowAndOneStatement)
{
    Script.ShowPrint = true;
    TMySQLIndex* pk = NewIndex(itPrimary, QStringLiteral("PRIMARY"), {"id"});
    TMySQLIndex* ix = NewIndex(itIndex, QStringLiteral("i`x"), {"b"});
    // The table drop goes to the current list; the first index drop switches to the pre list,
    // where the full-text and constraint drops follow. The primary key is dropped by DROP PRIMARY
    // KEY rather than by its name, and a null constraint or object returns false.
    EXPECT_TRUE(Script.DescribeDrop(&Table));
    EXPECT_TRUE(Script.DescribeDropIndex(pk));
    EXPECT_TRUE(Script.DescribeDropIndex(ix));
    TMySQLFullTextIndex fullText;
    fullText.IndexName = QStringLiteral("ft");
    fullText.InTable = &Table;
    EXPECT_TRUE(Script.DescribeDropFullTextIndex(&fullText));
    TMySQLConstraint constraint;
    constraint.ConstraintName = QStringLiteral("uq");
    constraint.InTable = &Table;
    EXPECT_TRUE(Script.DescribeDropConstraint(&constraint));
    EXPECT_FALSE(Script.DescribeDropConstraint(nullptr));
    EXPECT_FALSE(Script.DescribeDrop(nullptr));

    // The first drop went to the current list; the index drops set the
    // pre list, where the rest follow.
    EXPECT_EQ(Text(), "\r\nSELECT 'Dropping Table shop.items';\r\nDROP TABLE `items`;\r\n");
    // Progress rows name the owner and the table, and leave a back quote as it is, since it needs
    // no escape inside a string literal.
    EXPECT_EQ(Script.PreScriptAsText(),
              "\r\nSELECT 'Dropping Primary Key PRIMARY from shop.items';\r\n"
              "ALTER TABLE `items` DROP PRIMARY KEY;\r\n"
              "\r\nSELECT 'Dropping Index i`x from shop.items';\r\n"
              "ALTER TABLE `items` DROP INDEX `i``x`;\r\n"
              "\r\nSELECT 'Dropping Full Text Index ft from shop.items';\r\n"
              "ALTER TABLE `items` DROP INDEX `ft`;\r\n"
              "\r\nSELECT 'Dropping Constraint uq';\r\n"
              "ALTER TABLE `items` DROP CONSTRAINT `uq`;\r\n");
}

// ---------------------------------------------------------------------------
// Alter of a definition

TEST_F(MySQLScriptTest, AlterOfAViewReplacesIt)
{
    TMySQLView view;
    view.SetName(QStringLiteral("v`1"));
    // Every form becomes a CREATE OR REPLACE VIEW row: a CREATE VIEW head is rewritten, a bare
    // select gets the head with the back-quoted name, and a head that already replaces is kept as
    // written.
    view.SetDefinition(QStringLiteral("CREATE VIEW `v``1` AS select 1 AS `a`"));
    EXPECT_TRUE(Script.DescribeAlter(&view, 0));
    view.SetDefinition(QStringLiteral("select 2 AS `a`"));
    EXPECT_TRUE(Script.DescribeAlter(&view, 0));
    view.SetDefinition(QStringLiteral("create or replace view `v``1` as select 3"));
    EXPECT_TRUE(Script.DescribeAlter(&view, 0));
    EXPECT_EQ(Text(), "CREATE OR REPLACE VIEW `v``1` AS select 1 AS `a`;\r\n"
                      "CREATE OR REPLACE VIEW `v``1` AS select 2 AS `a`;\r\n"
                      "create or replace view `v``1` as select 3;\r\n");
}

TEST_F(MySQLScriptTest, AlterOfAProcedureDropsAndCreatesItInADelimiterBlock)
{
    TMySQLStoredProcedure procedure;
    procedure.SetName(QStringLiteral("p`1"));
    procedure.SetDefinition(QStringLiteral("CREATE PROCEDURE `p``1`()\nBEGIN\n  SELECT 1;\nEND"));
    // The procedure is dropped if it exists, then recreated inside a DELIMITER $$ block. Its LF
    // line ends become CRLF, $$ follows END, and the delimiter is set back to a semicolon.
    EXPECT_TRUE(Script.DescribeAlter(&procedure, 0));
    EXPECT_EQ(Text(), "DROP PROCEDURE IF EXISTS `p``1`;\r\nDELIMITER $$\r\n"
                      "CREATE PROCEDURE `p``1`()\r\nBEGIN\r\n  SELECT 1;\r\nEND$$\r\nDELIMITER ;\r\n");
}

TEST_F(MySQLScriptTest, AlterOfATriggerDropsAndCreatesItInADelimiterBlock)
{
    TMySQLTrigger trigger;
    trigger.SetName(QStringLiteral("t`r"));
    trigger.TriggerBefore = false;
    trigger.TriggerEvent = QStringLiteral("INSERT");
    trigger.OwnerName = QStringLiteral("it`ems");
    trigger.SetDefinition(QStringLiteral("SET @n = @n + 1"));
    // The head is built from the trigger's parts: TriggerBefore false gives AFTER, then the event,
    // the back-quoted owner table and FOR EACH ROW before the body.
    EXPECT_TRUE(Script.DescribeAlter(&trigger, 0));
    EXPECT_EQ(Text(), "DROP TRIGGER IF EXISTS `t``r`;\r\nDELIMITER $$\r\n"
                      "CREATE TRIGGER `t``r` AFTER INSERT ON `it``ems`\r\n FOR EACH ROW SET @n = @n + 1$$\r\n"
                      "DELIMITER ;\r\n");
}

TEST_F(MySQLScriptTest, AlterNeedsADefinition)
{
    // A null object and an object with no definition both throw rather than writing an empty
    // alter.
    EXPECT_THROW(Script.DescribeAlter(nullptr, 0), EScriptError);
    EXPECT_THROW(Script.DescribeAlter(&Table, 0), EScriptError);
}

// ---------------------------------------------------------------------------
// Refresh of a module and triggers

TEST_F(MySQLScriptTest, RefreshModuleByKind)
{
    TMySQLView view;
    view.SetName(QStringLiteral("v`1"));
    TMySQLUserFunction function;
    function.SetName(QStringLiteral("f"));
    Script.ShowHints = true;
    Script.ShowPrint = true;
    // For a view the text goes to the current list and the return is empty; hints add a header row
    // and ShowPrint a progress row naming the back-quoted view.
    Script.SetScriptObject(&view);
    EXPECT_EQ(Script.DescribeRefreshModule(), "");
    EXPECT_EQ(Text(), "-- Refresh Module\r\n\r\nSELECT 'Creating `v``1` Refresh Module';\r\nALTER VIEW `v``1`;\r\n");
    Script.ShowHints = false;
    Script.ShowPrint = false;
    Script.SetScriptObject(&function);
    // Each call leaves only its own rows in the current list, so only the function's ALTER
    // remains.
    Script.DescribeRefreshModule();
    EXPECT_EQ(Text(), "ALTER FUNCTION `f`;\r\n");
    Script.SetScriptObject(&Table);
    // An object that is neither a view nor a routine gets a comment row instead of a statement.
    Script.DescribeRefreshModule();
    EXPECT_EQ(Text(), "-- Cannot apply an action to this object `items`;\r\n");
}

TEST_F(MySQLScriptTest, EmbeddedTriggersFollowTheTableInListOrder)
{
    for (const char* body : {"first", "second"}) {
        auto trigger = std::make_unique<TMySQLTrigger>();
        trigger->SetDefinition(QString::fromUtf8(body));
        Table.Triggers()->Add(std::move(trigger));
    }
    TTriggerTextScript script{&Schema, &Target, &Table, nullptr, nullptr};
    script.SetOptions(&Options);
    script.ShowHints = true;
    // Without IncludeTriggerinTable no trigger script is made at all.
    script.GenEmbeddedTrigger(&Table);
    EXPECT_EQ(script.TriggerScripts, 0);   // only with IncludeTriggerinTable
    script.IncludeTriggerinTable = true;
    // One script is made per trigger, and their rows follow a hints header in the table's list
    // order.
    script.GenEmbeddedTrigger(&Table);
    EXPECT_EQ(script.TriggerScripts, 2);
    EXPECT_EQ(script.ScriptAsText(), "\r\n-- Triggers\r\nfirst;\r\nsecond;\r\n");

    // A trigger that cannot be written stops the run rather than going
    // missing from the script.
    script.CanMakeScripts = false;
    // A factory that returns null makes GenEmbeddedTrigger throw, and DescribeTrigger of a null
    // object returns false.
    EXPECT_THROW(script.GenEmbeddedTrigger(&Table), EScriptError);
    EXPECT_FALSE(script.DescribeTrigger(nullptr));
}

// ---------------------------------------------------------------------------
// Settings

TEST_F(MySQLScriptTest, LaterOptionsOverrideEarlierOnes)
{
    ScriptOptions().AddSemi = false;
    ScriptOptions().ShowBrackets = false;
    ScriptOptions().IndentSpaces = 5;
    // SetOptions copies AddSemi, ShowBrackets and IndentSpaces from the script options into the
    // script's own fields.
    Script.SetOptions(&Options);
    EXPECT_FALSE(Script.WithSemi);
    EXPECT_FALSE(Script.WithBrackets);
    EXPECT_EQ(Script.IndentSpaces, 5);

    // With UseInternalScriptOptions on, the internal set is read instead of the ordinary one.
    Options.UseInternalScriptOptions = true;
    Options.InternalScriptOptions()->ShowBrackets = true;
    Options.InternalScriptOptions()->AddSemi = true;
    Script.SetOptions(&Options);
    EXPECT_TRUE(Script.WithSemi);
    EXPECT_TRUE(Script.WithBrackets);

    TMySQLScript copy{&Schema, &Target, nullptr, nullptr, nullptr};
    Script.IndentSpaces = 7;
    Script.WithBrackets = false;
    // SetItems copies the script's current fields, including values set directly and not through
    // options.
    copy.SetItems(Script);
    EXPECT_EQ(copy.IndentSpaces, 7);
    EXPECT_FALSE(copy.WithBrackets);
}

} // namespace

namespace {

// A view's text as the server gives it, and what is left once the view's
// own database no longer qualifies its names.
struct TQualifierCase {
    const char* Name;
    const char* Text;
    const char* Expected;
};

class MySQLDatabaseQualifierTest : public ::testing::TestWithParam<TQualifierCase> {};

TEST_P(MySQLDatabaseQualifierTest, OnlyTheQualifyingNameIsTakenOff)
{
    // Only `shop` followed by a dot, outside string literals, is taken off. The literal
    // '`shop`.x', a doubled back quote inside `my``shop`, an alias `shop` with no dot after it,
    // and the other database `shop2` are all kept.
    EXPECT_EQ(WithoutMySqlDatabaseQualifier(QString::fromUtf8(GetParam().Text), QStringLiteral("shop")),
              QString::fromUtf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MySQLDatabaseQualifierTest,
    ::testing::Values(
        TQualifierCase{"TablesAndColumns", "select `shop`.`t`.`a` AS `a` from `shop`.`t`",
                       "select `t`.`a` AS `a` from `t`"},
        TQualifierCase{"StringHoldingTheName", "select '`shop`.x' AS `a` from `shop`.`t`",
                       "select '`shop`.x' AS `a` from `t`"},
        TQualifierCase{"NameEndingInTheName", "select `my``shop`.`a` from `old shop`.`t`",
                       "select `my``shop`.`a` from `old shop`.`t`"},
        TQualifierCase{"NameAsAColumnAlias", "select 1 AS `shop` from `shop`.`t`", "select 1 AS `shop` from `t`"},
        TQualifierCase{"OtherDatabaseKept", "select 1 from `shop2`.`t`", "select 1 from `shop2`.`t`"}),
    [](const ::testing::TestParamInfo<TQualifierCase>& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace mysql_script_test
