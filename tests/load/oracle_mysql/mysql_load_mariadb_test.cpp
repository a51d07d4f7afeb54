/*
 * Runs the MySQL schema loader against a live MariaDB server supplied by MariaDbSuite and checks
 * what it reads back. Once per suite, Build creates a database whose name holds a quote, a back
 * quote and a blank, a table in the suite's own database, a low-rights user, and tables, keys, a
 * view, routines and triggers of each kind the loader reads. Each test calls Run, which connects,
 * loads and keeps the loader, connection, settings and options together in a LoadRun, then
 * inspects the schema, its tables and the alerts. TearDownTestSuite drops the database and the
 * user. A second fixture runs one load while the server's global sql_mode includes
 * NO_BACKSLASH_ESCAPES and drops its own database afterwards.
 */
#include "load/oracle_mysql/mysql_load.h"

#include "core/qstring_printer.h"
#include "core/sql_literals.h"
#include "load/db/db_connection.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "project/options/load_options.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace mysql_load_mariadb_test {

namespace {

using sqlqrx::test::MariaDbSuite;

// Quotes Name as a MySQL identifier by doubling each back quote and wrapping the result in back
// quotes, e.g. it's `odd` becomes `it's ``odd```.
QString BackQuoted(const QString& Name)
{
    QString Doubled = Name;
    Doubled.replace(u'`', QStringLiteral("``"));
    return u'`' + Doubled + u'`';
}

// One loaded schema with the objects that came with it.
struct LoadRun {
    // Run passes this object's address to SetConnection, so it is kept in the same struct as the
    // connection that is given it.
    TMySQLConnection Settings;
    // The definition filler installed by Run expects to receive exactly this object's address.
    TOptions Options;
    std::unique_ptr<TMySQLPhysicalConnect> Connect = std::make_unique<TMySQLPhysicalConnect>();
    // Declared after Connect, so by the language's reverse-order rule the loader is destroyed
    // before the connection it was built on.
    std::unique_ptr<TMySQLLoad> Load;
    // Incremented by the definition filler installed in Run; the tests expect one call per load.
    int FillerCalls = 0;
    // The schema most recently handed to the filler, compared with Schema() to show the filler saw
    // the loaded schema.
    TSchema* Filled = nullptr;
    // The return value of LoadSchema or LoadDataSchema, whichever Run called.
    bool Result = false;

    // The cast yields null if the loader's schema is not a MySQL schema.
    TMySQLSchema* Schema() const { return dynamic_cast<TMySQLSchema*>(Load->Schema()); }

    // Every alert message in list order; tests join these into failure messages.
    QStringList Alerts() const
    {
        QStringList Texts;
        for (int I = 0; I < Load->SchemaAlerts()->Count(); ++I)
            Texts.append(Load->SchemaAlerts()->Items(I)->Msg);
        return Texts;
    }

    // Only the messages whose AlertType equals Type, e.g. esWarning for the low-rights test.
    QStringList Alerts(TErrorState Type) const
    {
        QStringList Texts;
        for (int I = 0; I < Load->SchemaAlerts()->Count(); ++I) {
            if (Load->SchemaAlerts()->Items(I)->AlertType == Type)
                Texts.append(Load->SchemaAlerts()->Items(I)->Msg);
        }
        return Texts;
    }

    // Linear search by exact, unquoted name; returns null when no table matches, as for the
    // filtered skip_me, and passes over items ItemAs does not give as a table.
    TMySQLTable* Table(const QString& Name) const
    {
        TBaseList* Tables = Schema()->Tables();
        for (int I = 0; I < Tables->Count(); ++I) {
            auto* T = Tables->ItemAs<TMySQLTable>(I);
            if (T && T->Name() == Name)
                return T;
        }
        return nullptr;
    }
};

// Same search as LoadRun::Table for any list type, used for views, procedures and functions.
template <class T>
T* Named(TBaseList* List, const QString& Name)
{
    for (int I = 0; I < List->Count(); ++I) {
        auto* Item = List->ItemAs<T>(I);
        if (Item && Item->Name() == Name)
            return Item;
    }
    return nullptr;
}

// A null result from GetAColumn stays null through the cast.
TMySQLColumn* ColumnOf(const TMySQLTable& Table, const QString& Name)
{
    return dynamic_cast<TMySQLColumn*>(Table.GetAColumn(Name, false));
}

// Matches IndexName rather than Name, so the primary key is found as "PRIMARY".
TMySQLIndex* IndexOf(const TMySQLTable& Table, const QString& Name)
{
    for (int I = 0; I < Table.Indexes()->Count(); ++I) {
        auto* Index = Table.Indexes()->ItemAs<TMySQLIndex>(I);
        if (Index && Index->IndexName() == Name)
            return Index;
    }
    return nullptr;
}

// A database whose name holds a quote, a back quote and a blank, with
// tables, keys, views, routines and triggers of the kinds the loader reads.
class MySQLLoadMariaDbTest : public MariaDbSuite {
public:
    // Build errors are caught and kept, not thrown, so the suite still starts and each test fails
    // in SetUp with the message.
    static void SetUpTestSuite()
    {
        MariaDbSuite::SetUpTestSuite();
        // The process id keeps concurrent runs on one server apart; the quote, back quote and
        // blank test the loader's quoting.
        FTarget = QStringLiteral("sqlqrx_ld'q`b %1").arg(QCoreApplication::applicationPid());
        FLowUser = QStringLiteral("sqlqrx_ld_%1").arg(QCoreApplication::applicationPid());
        try {
            Build();
        } catch (const std::exception& E) {
            FBuildError = QString::fromUtf8(E.what());
        }
    }

    // Errors are swallowed so the base suite's teardown always runs; the user host matches the one
    // in CREATE USER.
    static void TearDownTestSuite()
    {
        try {
            Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(FTarget));
            Exec(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(FLowUser));
        } catch (const std::exception&) {
        }
        MariaDbSuite::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        if (!FBuildError.isEmpty())
            GTEST_FAIL() << FBuildError.toStdString();
    }

    // The statement order matters: the other database's target table before fk_ext refers to it,
    // the database before its tables, parent before child, tables before the view and triggers,
    // the user before its grant.
    static void Build()
    {
        const QString Target = BackQuoted(FTarget);
        const QString Other = BackQuoted(Db().Name());
        // A table outside the loaded database, so fk_ext points across databases and the key test
        // can expect exactly one alert for it.
        Exec(QStringLiteral("CREATE TABLE %1.target (id INT PRIMARY KEY) ENGINE=InnoDB").arg(Other));
        // The latin1 defaults are what the first test expects at schema level; the odd table
        // overrides them with its own utf8mb4 collation.
        Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET latin1 COLLATE latin1_swedish_ci").arg(Target));
        const QStringList Statements{
            QStringLiteral("CREATE TABLE %1.`it's ``odd`` table` (id INT AUTO_INCREMENT PRIMARY KEY, "
                           "a VARCHAR(10) DEFAULT 'abc', b VARCHAR(5) DEFAULT '', c VARCHAR(9) DEFAULT 'it''s', "
                           "n INT NULL, v VARCHAR(5) NULL, "
                           "ts TIMESTAMP NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(), "
                           "z INT DEFAULT 0, bt BIT(1) DEFAULT b'1', body TEXT, g GEOMETRY NOT NULL, "
                           "UNIQUE KEY uq_a (a), KEY pfx (body(10)), SPATIAL KEY sp (g), FULLTEXT KEY ft (body)) "
                           "ENGINE=InnoDB AUTO_INCREMENT=42 COMMENT='odd one' COLLATE utf8mb4_general_ci"),
            QStringLiteral("CREATE TABLE %1.mem (id INT NOT NULL, KEY h (id) USING HASH) ENGINE=MEMORY"),
            QStringLiteral("CREATE TABLE %1.parent (id INT NOT NULL, k INT NOT NULL, PRIMARY KEY (id, k)) "
                           "ENGINE=InnoDB"),
            QStringLiteral("CREATE TABLE %1.child (id INT PRIMARY KEY, pid INT, pk INT, ext INT, "
                           "CONSTRAINT fk_two FOREIGN KEY (pid, pk) REFERENCES %1.parent (id, k) ON DELETE CASCADE, "
                           "CONSTRAINT fk_ext FOREIGN KEY (ext) REFERENCES %2.target (id)) ENGINE=InnoDB"),
            QStringLiteral("CREATE TABLE %1.skip_me (id INT) ENGINE=InnoDB"),
            QStringLiteral("CREATE VIEW %1.`v one` AS SELECT id, k FROM %1.parent"),
            QStringLiteral("CREATE PROCEDURE %1.`p'q`() SELECT 1"),
            QStringLiteral("CREATE FUNCTION %1.f1() RETURNS INT DETERMINISTIC RETURN 1"),
            QStringLiteral("CREATE TRIGGER %1.trg_child BEFORE INSERT ON %1.child FOR EACH ROW SET NEW.ext = NULL"),
            QStringLiteral("CREATE TRIGGER %1.trg_skip AFTER INSERT ON %1.skip_me FOR EACH ROW SET @x = 1"),
            QStringLiteral("CREATE USER '%3'@'127.0.0.1' IDENTIFIED BY '%4'"),
            QStringLiteral("GRANT SELECT, EXECUTE ON %1.* TO '%3'@'127.0.0.1'")};
        // Taken by value because replace changes the string in place.
        for (QString Statement : Statements) {
            // Each placeholder by its own number: not every statement has all.
            Statement.replace(QStringLiteral("%1"), Target)
                .replace(QStringLiteral("%2"), Other)
                .replace(QStringLiteral("%3"), FLowUser)
                .replace(QStringLiteral("%4"), LowPassword());
            Exec(Statement);
        }
    }

    // Built from the server password so it differs per setup, e.g. "secret" gives "Lw-secret"; the
    // same value serves CREATE USER and Run with LowRights.
    static QString LowPassword() { return QStringLiteral("Lw-") + Db().Server().Password.left(16); }

    // UseOwner sets the UseMySQLOwner option, LowRights logs in as the user granted only SELECT
    // and EXECUTE, and DataSchema calls LoadDataSchema instead of LoadSchema.
    static std::unique_ptr<LoadRun> Run(bool UseOwner = false, bool LowRights = false, bool DataSchema = false)
    {
        auto Made = std::make_unique<LoadRun>();
        TMySQLConnection& Settings = Made->Settings;
        Settings.SetServerName(Db().Server().Host);
        Settings.Port = Db().Server().Port;
        Settings.SetUserName(LowRights ? FLowUser : Db().Server().User);
        Settings.Password = LowRights ? LowPassword() : Db().Server().Password;
        Settings.SetDatabase(FTarget);
        Settings.ConnectionTimeOut = 10;
        Made->Options.SetOptionsType(otMySQLComp);
        Made->Options.LoadOptions()->UseMySQLOwner = UseOwner;
        Made->Connect->SetConnection(&Settings);
        // The tests expect this filter to leave out skip_me and trg_skip.
        Made->Connect->SetObjFilter(QStringLiteral("\"<table>skip%\""));
        Made->Load = std::make_unique<TMySQLLoad>(Made->Connect.get());
        Made->Load->SetLoadOptions(&Made->Options);
        // The lambda captures the raw pointer because Made itself is moved out on return, while
        // the heap LoadRun it owns keeps its address.
        LoadRun* Raw = Made.get();
        // Counts its calls, records the schema and checks the options pointer, then returns true
        // so the load can finish.
        Made->Load->SetDefinitionFiller([Raw](TSchema* Schema, TOptions* Options, TMapList*) {
            ++Raw->FillerCalls;
            Raw->Filled = Schema;
            EXPECT_EQ(Options, &Raw->Options);
            return true;
        });
        // The load runs here, so every test receives a completed load and only inspects it.
        Made->Result = DataSchema ? Made->Load->LoadDataSchema() : Made->Load->LoadSchema();
        return Made;
    }

    // Shared by every test in the suite and set once in SetUpTestSuite.
    static QString FTarget;
    static QString FLowUser;
    static QString FBuildError;
};

// Out-of-class definitions the static members need.
QString MySQLLoadMariaDbTest::FTarget;
QString MySQLLoadMariaDbTest::FLowUser;
QString MySQLLoadMariaDbTest::FBuildError;

// Checks schema-level values, that the filler ran once on the loaded schema, that the connection
// is closed afterwards, and per-table values of the odd and memory tables.
TEST_F(MySQLLoadMariaDbTest, LoadsTheDatabaseAndItsTables)
{
    const auto R = Run();
    ASSERT_TRUE(R->Result) << R->Alerts().join(u'\n').toStdString();
    TMySQLSchema* S = R->Schema();
    EXPECT_EQ(S->DatabaseName, FTarget);
    EXPECT_EQ(S->SchemaVersion, svMy57);
    EXPECT_EQ(S->DefaultCharSet, QStringLiteral("latin1"));
    EXPECT_EQ(S->DatabaseCollation, QStringLiteral("latin1_swedish_ci"));
    EXPECT_EQ(S->DefaultEngine, QStringLiteral("InnoDB"));
    EXPECT_EQ(S->SchemasList, FTarget);
    EXPECT_EQ(R->FillerCalls, 1);
    EXPECT_EQ(R->Filled, S);
    EXPECT_FALSE(R->Connect->DB().Connected());

    // The name comes back unquoted: the doubled back quotes in CREATE TABLE stand for single ones.
    TMySQLTable* Odd = R->Table(QStringLiteral("it's `odd` table"));
    ASSERT_NE(Odd, nullptr);
    EXPECT_EQ(Odd->Engine, QStringLiteral("InnoDB"));
    EXPECT_EQ(Odd->AutoInc, 42);
    EXPECT_EQ(Odd->TableComment, QStringLiteral("odd one"));
    EXPECT_EQ(Odd->BaseCollation, QStringLiteral("utf8mb4_general_ci"));
    // The table names only a collation; utf8mb4 is the character set expected from it.
    EXPECT_EQ(Odd->BaseCharSet, QStringLiteral("utf8mb4"));
    // Without the owner option tables carry no owner; the owner test expects the database name
    // instead.
    EXPECT_TRUE(Odd->Owner().isEmpty());
    TMySQLTable* Mem = R->Table(QStringLiteral("mem"));
    ASSERT_NE(Mem, nullptr);
    EXPECT_EQ(Mem->Engine, QStringLiteral("MEMORY"));
    // The filter leaves the table out, and its trigger with it.
    EXPECT_EQ(R->Table(QStringLiteral("skip_me")), nullptr);
    // No table of the loaded schema may carry trg_skip, whose table the filter left out.
    for (int I = 0; I < S->Tables()->Count(); ++I) {
        const auto* T = S->Tables()->ItemAs<TMySQLTable>(I);
        for (int K = 0; K < T->Triggers()->Count(); ++K)
            EXPECT_NE(T->Triggers()->ItemAs<TMySQLTrigger>(K)->Name(), QStringLiteral("trg_skip"));
    }
}

// Expected HasDefault and DefaultValue for one column of the odd table.
struct DefaultCase {
    const char* Column;
    bool HasDefault;
    QString Value;
};

// Expects one form for defaults: string literals quoted with inner quotes doubled, as 'it''s',
// expressions, numbers and bit literals bare, and none for nullable columns without a default or
// for TEXT.
TEST_F(MySQLLoadMariaDbTest, ColumnDefaultsComeInOneForm)
{
    const auto R = Run();
    ASSERT_TRUE(R->Result) << R->Alerts().join(u'\n').toStdString();
    TMySQLTable* Odd = R->Table(QStringLiteral("it's `odd` table"));
    ASSERT_NE(Odd, nullptr);
    const DefaultCase Cases[] = {{"a", true, QStringLiteral("'abc'")}, {"b", true, QStringLiteral("''")},
        {"c", true, QStringLiteral("'it''s'")}, {"n", false, QString()}, {"v", false, QString()},
        {"ts", true, QStringLiteral("current_timestamp()")}, {"z", true, QStringLiteral("0")},
        {"bt", true, QStringLiteral("b'1'")}, {"body", false, QString()}};
    for (const DefaultCase& Case : Cases) {
        SCOPED_TRACE(Case.Column);
        TMySQLColumn* Column = ColumnOf(*Odd, QString::fromLatin1(Case.Column));
        ASSERT_NE(Column, nullptr);
        EXPECT_EQ(Column->HasDefault, Case.HasDefault);
        EXPECT_EQ(Column->DefaultValue, Case.Value);
    }
    TMySQLColumn* Id = ColumnOf(*Odd, QStringLiteral("id"));
    ASSERT_NE(Id, nullptr);
    EXPECT_TRUE(Id->Identity);
    // Positions count from 1; id is the first column.
    EXPECT_EQ(Id->ColPos(), 1);
    EXPECT_EQ(ColumnOf(*Odd, QStringLiteral("ts"))->Extra.toLower(),
        QStringLiteral("on update current_timestamp()"));
    EXPECT_TRUE(ColumnOf(*Odd, QStringLiteral("n"))->Nullable);
    // The declared VARCHAR length 10.
    EXPECT_EQ(ColumnOf(*Odd, QStringLiteral("a"))->RawSize(), 10);
    // The column takes the table's utf8mb4, not the database's latin1.
    EXPECT_EQ(ColumnOf(*Odd, QStringLiteral("a"))->CharSetName, QStringLiteral("utf8mb4"));
}

TEST_F(MySQLLoadMariaDbTest, LoadsIndexesAndFullTextIndexes)
{
    const auto R = Run();
    ASSERT_TRUE(R->Result) << R->Alerts().join(u'\n').toStdString();
    TMySQLTable* Odd = R->Table(QStringLiteral("it's `odd` table"));
    ASSERT_NE(Odd, nullptr);
    TMySQLIndex* Primary = IndexOf(*Odd, QStringLiteral("PRIMARY"));
    ASSERT_NE(Primary, nullptr);
    // The primary key is both itPrimary and unique, while uq_a is unique with type itIndex:
    // uniqueness is a flag, not a type.
    EXPECT_EQ(Primary->IndexType, itPrimary);
    EXPECT_TRUE(Primary->IsUnique);
    TMySQLIndex* Unique = IndexOf(*Odd, QStringLiteral("uq_a"));
    ASSERT_NE(Unique, nullptr);
    EXPECT_TRUE(Unique->IsUnique);
    EXPECT_EQ(Unique->IndexType, itIndex);
    TMySQLIndex* Prefix = IndexOf(*Odd, QStringLiteral("pfx"));
    ASSERT_NE(Prefix, nullptr);
    ASSERT_EQ(Prefix->Columns()->Count(), 1);
    // The prefix length from body(10) is kept on the index column as the string "10".
    EXPECT_EQ(Prefix->Columns()->ItemAs<TMySQLConstraintCol>(0)->Size, QStringLiteral("10"));
    TMySQLIndex* Spatial = IndexOf(*Odd, QStringLiteral("sp"));
    ASSERT_NE(Spatial, nullptr);
    EXPECT_EQ(Spatial->IndexType, itSpatial);
    // FULLTEXT keys go to their own list, while the SPATIAL key stays among the indexes with type
    // itSpatial.
    ASSERT_EQ(Odd->FullTextIndexes()->Count(), 1);
    auto* FullText = Odd->FullTextIndexes()->ItemAs<TMySQLFullTextIndex>(0);
    EXPECT_EQ(FullText->IndexName, QStringLiteral("ft"));
    ASSERT_EQ(FullText->FullTextColumns()->Count(), 1);
    EXPECT_EQ(FullText->FullTextColumns()->ItemAs<TMySQLFullTextColumn>(0)->ColName, QStringLiteral("body"));

    TMySQLTable* Mem = R->Table(QStringLiteral("mem"));
    ASSERT_NE(Mem, nullptr);
    TMySQLIndex* Hash = IndexOf(*Mem, QStringLiteral("h"));
    ASSERT_NE(Hash, nullptr);
    // USING HASH on the MEMORY table shows up as the index style.
    EXPECT_EQ(Hash->IndexStyle, QStringLiteral("HASH"));
}

// Only fk_two is kept as a key; fk_ext, which points to the other database, must appear in exactly
// one alert naming it.
TEST_F(MySQLLoadMariaDbTest, ATwoColumnKeyLoadsAndAKeyToAnotherDatabaseGivesOneAlert)
{
    const auto R = Run();
    ASSERT_TRUE(R->Result) << R->Alerts().join(u'\n').toStdString();
    TMySQLTable* Child = R->Table(QStringLiteral("child"));
    ASSERT_NE(Child, nullptr);
    ASSERT_EQ(Child->ForeignKeys()->Count(), 1);
    auto* Key = Child->ForeignKeys()->ItemAs<TMySQLForeignKey>(0);
    EXPECT_EQ(Key->KeyName, QStringLiteral("fk_two"));
    // The reference is resolved to the loaded parent table itself, and RefTableID to that table's
    // ID.
    EXPECT_EQ(Key->RefTable, R->Table(QStringLiteral("parent")));
    EXPECT_EQ(Key->RefTableID, R->Table(QStringLiteral("parent"))->ID());
    EXPECT_EQ(Key->DeleteAction, raCascade);
    ASSERT_EQ(Key->Columns()->Count(), 2);
    ASSERT_EQ(Key->References()->Count(), 2);
    // Column order is kept on both sides: the second local column pk pairs with the second
    // referenced column k.
    EXPECT_EQ(Key->Columns()->ItemAs<TMySQLConstraintCol>(1)->ColName(), QStringLiteral("pk"));
    EXPECT_EQ(Key->References()->ItemAs<TMySQLConstraintCol>(1)->ColName(), QStringLiteral("k"));
    QStringList KeyAlerts;
    for (const QString& Alert : R->Alerts()) {
        if (Alert.contains(QStringLiteral("fk_ext")))
            KeyAlerts.append(Alert);
    }
    EXPECT_EQ(KeyAlerts.size(), 1) << R->Alerts().join(u'\n').toStdString();
}

// Checks the view, both routines and the child's trigger, including that IDs run in load order.
TEST_F(MySQLLoadMariaDbTest, LoadsViewsRoutinesAndTriggersWithRunningIdentifiers)
{
    const auto R = Run();
    ASSERT_TRUE(R->Result) << R->Alerts().join(u'\n').toStdString();
    TMySQLSchema* S = R->Schema();
    auto* View = Named<TMySQLView>(S->Views(), QStringLiteral("v one"));
    ASSERT_NE(View, nullptr);
    EXPECT_TRUE(View->HasExtDef());
    EXPECT_TRUE(View->Definition().contains(QStringLiteral("parent"))) << View->Definition().toStdString();
    auto* Procedure = Named<TMySQLStoredProcedure>(S->Procedures(), QStringLiteral("p'q"));
    ASSERT_NE(Procedure, nullptr);
    EXPECT_TRUE(Procedure->Definition().startsWith(QStringLiteral("CREATE"))) << Procedure->Definition().toStdString();
    EXPECT_TRUE(Procedure->HasExtDef());
    EXPECT_FALSE(Procedure->Encrypted);
    auto* Function = Named<TMySQLUserFunction>(S->Functions(), QStringLiteral("f1"));
    ASSERT_NE(Function, nullptr);
    EXPECT_TRUE(Function->Definition().contains(QStringLiteral("RETURN 1")));
    EXPECT_FALSE(Function->Encrypted);
    TMySQLTable* Child = R->Table(QStringLiteral("child"));
    ASSERT_EQ(Child->Triggers()->Count(), 1);
    auto* Trigger = Child->Triggers()->ItemAs<TMySQLTrigger>(0);
    EXPECT_EQ(Trigger->Name(), QStringLiteral("trg_child"));
    EXPECT_TRUE(Trigger->TriggerBefore);
    EXPECT_EQ(Trigger->TriggerEvent, QStringLiteral("INSERT"));
    EXPECT_TRUE(Trigger->OwnerFound);
    // The definition holds only the trigger body, not the CREATE TRIGGER header.
    EXPECT_EQ(Trigger->Definition(), QStringLiteral("SET NEW.ext = NULL"));
    // Tables first, then views, procedures, functions and triggers.
    EXPECT_LT(Child->ID(), View->ID());
    EXPECT_LT(View->ID(), Procedure->ID());
    EXPECT_LT(Procedure->ID(), Function->ID());
    EXPECT_LT(Function->ID(), Trigger->ID());
}

TEST_F(MySQLLoadMariaDbTest, WithTheOwnerOptionEveryObjectCarriesTheDatabaseName)
{
    // Run with UseOwner set.
    const auto R = Run(true);
    ASSERT_TRUE(R->Result) << R->Alerts().join(u'\n').toStdString();
    TMySQLTable* Odd = R->Table(QStringLiteral("it's `odd` table"));
    ASSERT_NE(Odd, nullptr);
    EXPECT_EQ(Odd->Owner(), FTarget);
    // Columns still load when the owner option is on.
    EXPECT_GT(Odd->Columns()->Count(), 0);
    EXPECT_EQ(Named<TMySQLView>(R->Schema()->Views(), QStringLiteral("v one"))->Owner(), FTarget);
    EXPECT_EQ(Named<TMySQLUserFunction>(R->Schema()->Functions(), QStringLiteral("f1"))->Owner(), FTarget);
}

// The low-rights user has only SELECT and EXECUTE, so bodies cannot be read: each object must
// still load with an empty definition, no external definition, and a warning naming it.
TEST_F(MySQLLoadMariaDbTest, AUserWhoCannotReadBodiesKeepsEveryViewAndRoutineWithAWarning)
{
    const auto R = Run(false, true);
    ASSERT_TRUE(R->Result) << R->Alerts().join(u'\n').toStdString();
    TMySQLSchema* S = R->Schema();
    auto* View = Named<TMySQLView>(S->Views(), QStringLiteral("v one"));
    ASSERT_NE(View, nullptr);
    EXPECT_TRUE(View->Definition().isEmpty());
    EXPECT_FALSE(View->HasExtDef());
    auto* Procedure = Named<TMySQLStoredProcedure>(S->Procedures(), QStringLiteral("p'q"));
    ASSERT_NE(Procedure, nullptr);
    EXPECT_FALSE(Procedure->HasExtDef());
    // Unreadable routines are held back from scripts as encrypted ones are.
    EXPECT_TRUE(Procedure->Encrypted);
    auto* Function = Named<TMySQLUserFunction>(S->Functions(), QStringLiteral("f1"));
    ASSERT_NE(Function, nullptr);
    EXPECT_FALSE(Function->HasExtDef());
    EXPECT_TRUE(Function->Encrypted);
    const QStringList Warnings = R->Alerts(esWarning);
    for (const char* Name : {"v one", "p'q", "f1"}) {
        bool Named = false;
        for (const QString& Warning : Warnings)
            Named = Named || Warning.contains(QString::fromUtf8(Name));
        EXPECT_TRUE(Named) << Name << " in " << Warnings.join(u'\n').toStdString();
    }
}

// LoadDataSchema keeps tables, keys and views, leaves the procedures list empty, still calls the
// filler once and closes the connection.
TEST_F(MySQLLoadMariaDbTest, TheDataSchemaLoadsTablesViewsAndKeysButNoRoutines)
{
    const auto R = Run(false, false, true);
    ASSERT_TRUE(R->Result) << R->Alerts().join(u'\n').toStdString();
    EXPECT_NE(R->Table(QStringLiteral("child")), nullptr);
    EXPECT_EQ(R->Table(QStringLiteral("child"))->ForeignKeys()->Count(), 1);
    EXPECT_NE(Named<TMySQLView>(R->Schema()->Views(), QStringLiteral("v one")), nullptr);
    EXPECT_EQ(R->Schema()->Procedures()->Count(), 0);
    EXPECT_EQ(R->FillerCalls, 1);
    EXPECT_FALSE(R->Connect->DB().Connected());
}

// A wrong password must make LoadSchema return false with a fatal first alert; no options or
// filler are set for this load.
TEST_F(MySQLLoadMariaDbTest, AFailedConnectionFailsTheLoadWithAFatalAlert)
{
    TMySQLConnection Settings;
    Settings.SetServerName(Db().Server().Host);
    Settings.Port = Db().Server().Port;
    Settings.SetUserName(Db().Server().User);
    Settings.Password = QStringLiteral("not-the-password");
    Settings.SetDatabase(FTarget);
    TMySQLPhysicalConnect Connect;
    Connect.SetConnection(&Settings);
    TMySQLLoad Load(&Connect);
    EXPECT_FALSE(Load.LoadSchema());
    ASSERT_GT(Load.SchemaAlerts()->Count(), 0);
    EXPECT_EQ(Load.SchemaAlerts()->Items(0)->AlertType, esFatal);
    // The alert text must not contain the password that was used.
    EXPECT_FALSE(Load.SchemaAlerts()->Items(0)->Msg.contains(Settings.Password));
}

// The server's global mode with NO_BACKSLASH_ESCAPES, as a server may be set
// up: every new session starts under it. The guard gives the server its own
// global mode back however the test ends (other suites meet the server while
// it is set; their sessions take the flag out as the program's do).
class TNoBackslashGlobalMode {
public:
    // Reads the global mode and sets it again with NO_BACKSLASH_ESCAPES appended, e.g.
    // STRICT_TRANS_TABLES becomes STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES; throwing here means
    // the destructor never runs, so nothing is restored that was not changed.
    explicit TNoBackslashGlobalMode(const QSqlDatabase& Connection)
        : FConnection(Connection)
    {
        QSqlQuery Query(FConnection);
        if (!Query.exec(QStringLiteral("SELECT @@GLOBAL.sql_mode")) || !Query.next())
            throw std::runtime_error("the global sql_mode cannot be read");
        FSaved = Query.value(0).toString();
        if (!QSqlQuery(FConnection).exec(QStringLiteral("SET GLOBAL sql_mode = ") +
                QuoteMySqlString(FSaved + QStringLiteral(",NO_BACKSLASH_ESCAPES"))))
            throw std::runtime_error("the global sql_mode cannot be set");
    }
    ~TNoBackslashGlobalMode()
    {
        // The result is ignored, so the destructor never throws during unwinding.
        QSqlQuery(FConnection).exec(QStringLiteral("SET GLOBAL sql_mode = ") + QuoteMySqlString(FSaved));
    }
    // A copy would restore the saved mode a second time.
    TNoBackslashGlobalMode(const TNoBackslashGlobalMode&) = delete;
    TNoBackslashGlobalMode& operator=(const TNoBackslashGlobalMode&) = delete;

private:
    QSqlDatabase FConnection;
    QString FSaved;
};

// TearDown drops the database named in FName, if the test set one.
class MySQLLoadUnderNoBackslashEscapesTest : public MariaDbSuite {
protected:
    void TearDown() override
    {
        // FName stays empty when the test stopped before naming a database.
        if (!FName.isEmpty())
            QSqlQuery(Database()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(FName));
    }

    QString FName;
};

// A database (MySQL's schema) whose name holds a quote, a backslash and a
// back quote, and literals with backslashes, loads as it is.
TEST_F(MySQLLoadUnderNoBackslashEscapesTest, NamesAndLiteralsWithBackslashesLoadAsTheyAre)
{
    // A name with a quote, a backslash, a back quote and a blank.
    FName = QStringLiteral("sqlqrx_nbe'\\d`q %1").arg(QCoreApplication::applicationPid());
    Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(FName));
    Exec(QStringLiteral("CREATE DATABASE ") + BackQuoted(FName));
    // Created before the guard switches the global mode; the comment and default literals carry
    // backslashes that must come back unchanged.
    Exec(QStringLiteral("CREATE TABLE %1.`t\\'s` (id INT PRIMARY KEY, path VARCHAR(20) DEFAULT %2 COMMENT %3) "
                        "COMMENT %4")
             .arg(BackQuoted(FName), QuoteMySqlString(QStringLiteral("C:\\temp")),
                 QuoteMySqlString(QStringLiteral("it's \\ here")), QuoteMySqlString(QStringLiteral("a\\b"))));
    // Lives until the test returns, so the load below runs under the flag and the mode is restored
    // even when an ASSERT ends the test early.
    const TNoBackslashGlobalMode Mode(Database());

    TMySQLConnection Settings;
    Settings.SetServerName(Db().Server().Host);
    Settings.Port = Db().Server().Port;
    Settings.SetUserName(Db().Server().User);
    Settings.Password = Db().Server().Password;
    Settings.SetDatabase(FName);
    Settings.ConnectionTimeOut = 10;
    TOptions Options;
    Options.SetOptionsType(otMySQLComp);
    TMySQLPhysicalConnect Connect;
    Connect.SetConnection(&Settings);
    TMySQLLoad Load(&Connect);
    Load.SetLoadOptions(&Options);
    // A filler that does nothing and lets the load succeed.
    Load.SetDefinitionFiller([](TSchema*, TOptions*, TMapList*) { return true; });
    QStringList Alerts;
    // Alerts are collected before any assertion so a failure can print them.
    const bool Loaded = Load.LoadSchema();
    for (int I = 0; I < Load.SchemaAlerts()->Count(); ++I)
        Alerts.append(Load.SchemaAlerts()->Items(I)->Msg);
    ASSERT_TRUE(Loaded) << Alerts.join(u'\n').toStdString();
    auto* Schema = dynamic_cast<TMySQLSchema*>(Load.Schema());
    ASSERT_NE(Schema, nullptr);
    EXPECT_EQ(Schema->DatabaseName, FName);
    ASSERT_EQ(Schema->Tables()->Count(), 1) << Alerts.join(u'\n').toStdString();
    auto* Table = Schema->Tables()->ItemAs<TMySQLTable>(0);
    // The backslash and quote in the table name come back exactly as created.
    EXPECT_EQ(Table->Name(), QStringLiteral("t\\'s"));
    EXPECT_EQ(Table->TableComment, QStringLiteral("a\\b"));
    TMySQLColumn* Path = ColumnOf(*Table, QStringLiteral("path"));
    ASSERT_NE(Path, nullptr);
    // The default is reported in the form QuoteMySqlString gives the same text.
    EXPECT_EQ(Path->DefaultValue, QuoteMySqlString(QStringLiteral("C:\\temp")));
    EXPECT_EQ(Path->Comment, QStringLiteral("it's \\ here"));
}

} // namespace

}  // namespace mysql_load_mariadb_test
