/*
 * Runs a full compare-and-synchronise cycle against a live MariaDB server. Two databases with
 * quote, backtick and space in their names are filled with hostile table names, column names and
 * values. The engine compares them through two MySQL data readers, the MySQL script engine writes
 * a script from the results, and the script is run on the target over a physical connection. A
 * second compare must then find no difference. The database names are fixed once per process,
 * while each test's SetUp rebuilds both databases, so a test may change data freely.
 */
#include "datacompare/dc_engine.h"
#include "datacompare/dc_mariadb_schema.h"
#include "datacompare/dc_table_mapper.h"
#include "datacompare/dc_mapper_schemas.h"
#include "datacompare/mysql_data_make_script_engine.h"
#include "datacompare/mysql_data_reader.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/data_rows.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_options.h"
#include "project/options/data_script_options.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "project/system_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace mysql_data_round_trip_test {

namespace {

using sqlqrx::test::MariaDbSuite;

// Copies Name before replace so the argument stays untouched; for example a`b becomes `a``b`.
QString BackQuoted(const QString& Name)
{
    return u'`' + QString(Name).replace(u'`', QStringLiteral("``")) + u'`';
}

// MySQL's literal of Text for building the fixtures, escapes and all.
QString Lit(const QString& Text)
{
    // Escapes NUL, LF, CR, Ctrl-Z, quote and backslash with backslashes; for example it's becomes
    // 'it\'s'. The literal is read correctly only while the session keeps backslash escapes on, as
    // the fixture statements do.
    QString Result = QStringLiteral("'");
    for (const QChar C : Text) {
        switch (C.unicode()) {
        case 0: Result += QStringLiteral("\\0"); break;
        case u'\n': Result += QStringLiteral("\\n"); break;
        case u'\r': Result += QStringLiteral("\\r"); break;
        // 26 is the character MySQL writes as \Z.
        case 26: Result += QStringLiteral("\\Z"); break;
        case u'\'': Result += QStringLiteral("\\'"); break;
        case u'\\': Result += QStringLiteral("\\\\"); break;
        default: Result += C;
        }
    }
    return Result + u'\'';
}

// Holds a quote, a backtick, brackets, a space, a dot, a percent sign, a double dash and non-Latin
// letters, so every quoting path for table names is exercised.
const QString HostileTable = QStringLiteral("t'`[b] .%--Ωж");
// A reserved word used as a table name.
const QString KeyTable = QStringLiteral("select");

// Name and full SQL type go into CREATE TABLE, and Base is the mapped base type. Key is the key
// position, 1 for the primary key and -1 for none.
struct TCol {
    QString Name;
    QString Type;
    QString Base;
    int Key;
};

const std::vector<TCol>& HostileColumns()
{
    // Built once. k is the only key; the other columns reach the edges of their types, from
    // LONGTEXT and DECIMAL(65,30) to DATETIME(6), BIGINT UNSIGNED and LONGBLOB.
    static const std::vector<TCol> Columns{
        {QStringLiteral("k"), QStringLiteral("INT"), QStringLiteral("int"), 1},
        {QStringLiteral("c'`[ ].%--"), QStringLiteral("LONGTEXT"), QStringLiteral("longtext"), -1},
        {QStringLiteral("from"), QStringLiteral("DOUBLE"), QStringLiteral("double"), -1},
        {QStringLiteral("Ωж"), QStringLiteral("DECIMAL(65,30)"), QStringLiteral("decimal"), -1},
        {QStringLiteral("dt"), QStringLiteral("DATETIME(6)"), QStringLiteral("datetime"), -1},
        {QStringLiteral("u"), QStringLiteral("BIGINT UNSIGNED"), QStringLiteral("bigint"), -1},
        {QStringLiteral("b"), QStringLiteral("LONGBLOB"), QStringLiteral("longblob"), -1},
        {QStringLiteral("v"), QStringLiteral("VARCHAR(50)"), QStringLiteral("varchar"), -1},
    };
    return Columns;
}

// A hex literal of the 256 byte values in ascending order: "0x" followed by 512 digits. For
// example I = 10 adds "0a".
QString AllBytes()
{
    QString Hex = QStringLiteral("0x");
    for (int I = 0; I < 256; ++I)
        Hex += QStringLiteral("%1").arg(I, 2, 16, QLatin1Char('0'));
    return Hex;
}

// The source rows: every hostile value once.
QStringList SourceRows()
{
    // 3000 x's, then a backslash, a quote, an LF and an emoji (two code units), then 1500 y's:
    // 4505 UTF-16 units in all.
    const QString LongText = QString(3000, u'x') + QStringLiteral("\\'\n😀") + QString(1500, u'y');
    // Row 1 holds the largest BIGINT UNSIGNED and all 256 bytes. Row 2 holds the largest double, a
    // full-width DECIMAL(65,30), the first microsecond of year 1000 and empty blob and varchar
    // values. Rows 3 and 4 hold the smallest normal and subnormal doubles, the long text and the
    // last DATETIME(6) microsecond. Row 5 has an empty text, and row 6 has NULL and -0.0.
    return {
        QStringLiteral("(1,%1,0,0,'2020-01-31 13:45:00.123456',18446744073709551615,%2,%3)")
            .arg(Lit(QStringLiteral("it's \"q\" `b` \\ end\\")), AllBytes(), Lit(QStringLiteral("trail  "))),
        QStringLiteral("(2,%1,1.7976931348623157e308,99999999999999999999999999999999999.999999999999999999999999999999,"
                       "'1000-01-01 00:00:00.000001',0,'',%2)")
            .arg(Lit(QString::fromUtf16(u"nul\0 cr\r lf\n tab\t z\x1A", 21)), Lit(QString()))
            ,
        QStringLiteral("(3,%1,2.2250738585072014e-308,-0.000000000000000000000000000001,NULL,1,0x%2,NULL)")
            .arg(Lit(LongText), QString(5000, u'A')),
        QStringLiteral("(4,%1,4.9e-324,0.5,'9999-12-31 23:59:59.999999',2,0x00,%2)")
            .arg(Lit(QStringLiteral("😀Ωж中")), Lit(QStringLiteral("--'; DROP TABLE x; --"))),
        QStringLiteral("(5,'',-1.5,1,NULL,3,NULL,%1)").arg(Lit(QStringLiteral("\\"))),
        QStringLiteral("(6,NULL,-0.0,2,NULL,4,0xFF,'')"),
    };
}

// The target: rows 1 and 2 missing, 3 to 5 different, 6 the same, 7 and 8
// only here.
QStringList TargetRows()
{
    // Row 4 differs by one microsecond, by its blob byte and by v. Row 5's literal holds four
    // backslashes, so the stored v is two backslashes against the source's one. Row 6 equals the
    // source.
    return {
        QStringLiteral("(3,'old',0,0,NULL,0,NULL,NULL)"),
        QStringLiteral("(4,NULL,1,0.5,'9999-12-31 23:59:59.999998',2,0x01,'x')"),
        QStringLiteral("(5,NULL,-1.5,1,NULL,3,NULL,'\\\\\\\\')"),
        QStringLiteral("(6,NULL,-0.0,2,NULL,4,0xFF,'')"),
        QStringLiteral("(7,'gone',0,0,NULL,0,NULL,NULL)"),
        QStringLiteral("(8,'gone too',0,0,NULL,0,NULL,NULL)"),
    };
}

// Compare, script and run on MariaDB: two databases named and filled with
// hostile names and values; the script makes the target equal the source.
class MySQLDataRoundTripTest : public MariaDbSuite {
public:
    // The process id keeps two runs on the same server from sharing databases. The source name
    // also holds a quote and a backtick, the target name a space.
    static void SetUpTestSuite()
    {
        MariaDbSuite::SetUpTestSuite();
        const qint64 Pid = QCoreApplication::applicationPid();
        FSource = QStringLiteral("sqlqrx_rt_src'`%1").arg(Pid);
        FTarget = QStringLiteral("sqlqrx_rt_tgt %1").arg(Pid);
    }

    static void TearDownTestSuite()
    {
        // Exceptions from Exec are swallowed so the base teardown still runs.
        try {
            Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(FSource));
            Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(FTarget));
        } catch (const std::exception&) {
        }
        MariaDbSuite::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        // The temporary folder serves as temp, project and script folder; Build then recreates
        // both databases for this test.
        MariaDbSuite::SetUp();
        ASSERT_TRUE(Temp.isValid());
        ASSERT_TRUE(QDir(Temp.path()).mkpath(QStringLiteral("scripts")));
        Settings.Tempfolder = Temp.path();
        Settings.ProjectFolder = Temp.path();
        Settings.Scriptfolder = QDir(Temp.path()).filePath(QStringLiteral("scripts"));
        Build();
    }

    static void Build()
    {
        for (const QString& Db : {FSource, FTarget}) {
            // Only the target's dup table gets UNIQUE (v). The source's dup rows (2,7) and (3,7)
            // share v, so the script's third insert collides there.
            const QString Unique = Db == FTarget ? QStringLiteral(", UNIQUE (v)") : QString();
            Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(Db));
            // utf8mb4 is needed to store the emoji values.
            Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(BackQuoted(Db)));
            QStringList Defs;
            for (const TCol& Col : HostileColumns())
                Defs << BackQuoted(Col.Name) + u' ' + Col.Type + (Col.Key > 0 ? QStringLiteral(" PRIMARY KEY") : QString());
            Exec(QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(BackQuoted(Db), BackQuoted(HostileTable), Defs.join(u',')));
            // The key's utf8mb4_general_ci collation is case-insensitive, so the server treats the
            // source's 'B' and the target's 'b' as the same key.
            Exec(QStringLiteral("CREATE TABLE %1.%2 (`name` VARCHAR(20) COLLATE utf8mb4_general_ci PRIMARY KEY, "
                                "`order` INT)")
                     .arg(BackQuoted(Db), BackQuoted(KeyTable)));
            Exec(QStringLiteral("CREATE TABLE %1.dup (k INT PRIMARY KEY, v INT%2)").arg(BackQuoted(Db), Unique));
            Exec(QStringLiteral("CREATE TABLE %1.auto0 (k INT AUTO_INCREMENT PRIMARY KEY, v INT)").arg(BackQuoted(Db)));
            // Both sides start with keys 5 and 1. The source then moves key 5 to 0 and the target
            // drops it, so the script must insert key 0.
            Exec(QStringLiteral("INSERT INTO %1.auto0 VALUES (5,1),(1,2)").arg(BackQuoted(Db)));
        }
        // The key 0 is set by an update, which no mode turns into a new
        // number; the target lacks that row.
        Exec(QStringLiteral("UPDATE %1.auto0 SET k = 0 WHERE k = 5").arg(BackQuoted(FSource)));
        Exec(QStringLiteral("DELETE FROM %1.auto0 WHERE k = 5").arg(BackQuoted(FTarget)));
        Exec(QStringLiteral("INSERT INTO %1.dup VALUES (1,5),(2,7),(3,7),(4,8)").arg(BackQuoted(FSource)));
        Exec(QStringLiteral("INSERT INTO %1.%2 VALUES %3")
                 .arg(BackQuoted(FSource), BackQuoted(HostileTable), SourceRows().join(u',')));
        Exec(QStringLiteral("INSERT INTO %1.%2 VALUES %3")
                 .arg(BackQuoted(FTarget), BackQuoted(HostileTable), TargetRows().join(u',')));
        Exec(QStringLiteral("INSERT INTO %1.%2 VALUES (%3,1),(%4,2),(%5,3),('B',4)")
                 .arg(BackQuoted(FSource), BackQuoted(KeyTable), Lit(QStringLiteral("it's")),
                      Lit(QStringLiteral("a\\")), Lit(QStringLiteral("😀"))));
        Exec(QStringLiteral("INSERT INTO %1.%2 VALUES (%3,9),(%4,2),('gone',5),('b',4)")
                 .arg(BackQuoted(FTarget), BackQuoted(KeyTable), Lit(QStringLiteral("it's")),
                      Lit(QStringLiteral("a\\"))));
    }

    // A fresh connection description for Database on the test server; the caller owns it.
    std::unique_ptr<TMySQLConnection> Connection(const QString& Database) const
    {
        const sqlqrx::test::MariaDbServer& Server = Db().Server();
        auto Info = std::make_unique<TMySQLConnection>();
        Info->SetServerName(Server.Host);
        Info->Port = Server.Port;
        Info->SetUserName(Server.User);
        Info->Password = Server.Password;
        Info->SetDatabase(Database);
        Info->ConnectionTimeOut = 10;
        return Info;
    }

    // OnlyTable's pair as the data mapper makes it from the two databases
    // loaded by the MySQL catalog loader.
    void MapLoadedTable(TDC_Tables& Tables)
    {
        // Both schemas are loaded by the catalog loader with views excluded, then mapped, and only
        // the pair whose SrcTable equals OnlyTable is copied into Tables.
        TDataCompareProject Project;
        auto Options = std::make_unique<TOptions>();
        Options->SetOptionsType(otMySQLDataComp);
        Project.AdoptOptions(Options.release());
        Project.Options()->DataMapOptions()->IncludeViews = false;
        for (const bool Target : {false, true}) {
            QString Error;
            std::unique_ptr<TBaseSchema> Schema =
                sqlqrx::test::LoadMariaDbDataSchema(Db().Server(), Target ? FTarget : FSource, Error);
            // A fatal assertion here returns only from this helper, so the caller keeps running
            // after it.
            ASSERT_NE(Schema, nullptr) << Error.toStdString();
            if (Target)
                Project.SetTargetDataSchema(std::move(Schema));
            else
                Project.SetSourceDataSchema(std::move(Schema));
        }
        TDC_DataMapper Mapper(&Project);
        ASSERT_TRUE(Mapper.Map(false)) << Mapper.AlertList().join(u'\n').toStdString();
        for (int I = 0; I < Project.MappedTables()->Count(); ++I) {
            if (Project.MappedTables()->GetItem(I)->SrcTable == OnlyTable) {
                TDCTable* Table = Tables.Add();
                Table->Assign(Project.MappedTables()->GetItem(I));
                Table->SetSelected(true);
            }
        }
        // Exactly one pair must match OnlyTable.
        ASSERT_EQ(Tables.Count(), 1);
    }

    void MapTables(TDC_Tables& Tables)
    {
        // There are three mappings: the loader's for OnlyTable, a hand-made k/v int pair for
        // OnlyTable, or the two hostile tables.
        if (MapByLoader) {
            MapLoadedTable(Tables);
            return;
        }
        if (!OnlyTable.isEmpty()) {
            TDCTable* Table = Tables.Add();
            Table->SrcOwner = FSource;
            Table->TgtOwner = FTarget;
            Table->SrcTable = Table->TgtTable = OnlyTable;
            Table->SetSelected(true);
            for (const char* Name : {"k", "v"}) {
                TDCColumn* Column = Table->MappedCols()->Add();
                Column->SrcCol = Column->TgtCol = QString::fromLatin1(Name);
                // Both columns are typed int, which fits dup and auto0. The gen table is mapped
                // through the loader instead.
                Column->SrcBaseType = Column->TgtBaseType = Column->SrcType = Column->TgtType = QStringLiteral("int");
                Column->IndexPos = Column->SrcCol == u"k" ? 1 : -1;
                Column->Selected = true;
            }
            return;
        }
        auto Add = [&Tables](const QString& Name, const std::vector<TCol>& Columns) {
            TDCTable* Table = Tables.Add();
            Table->SrcOwner = FSource;
            Table->TgtOwner = FTarget;
            Table->SrcTable = Table->TgtTable = Name;
            Table->SetSelected(true);
            for (const TCol& Col : Columns) {
                TDCColumn* Column = Tables.GetItem(Tables.Count() - 1)->MappedCols()->Add();
                Column->SrcCol = Column->TgtCol = Col.Name;
                Column->SrcBaseType = Column->TgtBaseType = Col.Base;
                // The full type is lowered, so DECIMAL(65,30) is mapped as decimal(65,30).
                Column->SrcType = Column->TgtType = Col.Type.toLower();
                Column->IndexPos = Col.Key;
                Column->Selected = true;
            }
        };
        Add(HostileTable, HostileColumns());
        Add(KeyTable, {{QStringLiteral("name"), QStringLiteral("varchar(20)"), QStringLiteral("varchar"), 1},
                       {QStringLiteral("order"), QStringLiteral("int"), QStringLiteral("int"), -1}});
    }

    // Compares the two databases; the results, or an empty list with the
    // failure.
    std::vector<std::unique_ptr<TDC_Result>> Compare(TDC_Tables& Tables, TOptions& Options)
    {
        // Each side gets its own connection description and physical connection. All are locals,
        // so the results are taken before they leave scope.
        auto SrcInfo = Connection(FSource);
        auto TgtInfo = Connection(FTarget);
        TMySQLPhysicalConnect SrcConnect;
        TMySQLPhysicalConnect TgtConnect;
        auto Source = std::make_unique<TMySQLDataReader>();
        Source->SetPhysConnect(&SrcConnect);
        Source->SetConnection(SrcInfo.get());
        auto Target = std::make_unique<TMySQLDataReader>();
        Target->SetIsTgt(true);
        Target->SetPhysConnect(&TgtConnect);
        Target->SetConnection(TgtInfo.get());
        TBaseDCEngine Engine;
        Engine.SetSrcReader(std::move(Source));
        Engine.SetTgtReader(std::move(Target));
        Engine.SetLoadOptions(&Options);
        Engine.SetSysSettings(&Settings);
        Engine.SetMappedTables(&Tables);
        // Reports 1 GiB (1 << 30 bytes) free for any path.
        Engine.FreeBytes = [](const QString&) { return qint64(1) << 30; };
        const bool Ok = Engine.Compare();
        EXPECT_TRUE(Ok) << Engine.FatalErrorMsg().toStdString();
        // Each data alert fails the test on its own line.
        for (int I = 0; I < Engine.DataAlerts()->Count(); ++I)
            ADD_FAILURE() << Engine.DataAlerts()->Items(I)->Msg.toStdString();
        // Returns an empty list when Compare fails, so callers see the count mismatch as well.
        return Ok ? Engine.TakeDataResults() : std::vector<std::unique_ptr<TDC_Result>>{};
    }

    // Compares, writes the script and runs it on the target (after
    // ModeLine, when given, in the same session); the script's text.
    QString Synchronise(const QString& ModeLine)
    {
        TDataCompareProject Project;
        // MySQL on both sides, no header comments, and transactions in the script, so one block
        // wraps all of its statements.
        GiveTestOptions(Project, TTestServer::MySQL, TTestServer::MySQL);
        Project.Options()->GetDataScriptOptions()->AddHeaderComments = false;
        dynamic_cast<TMySQLDataScriptOptions*>(Project.Options()->GetDataScriptOptions())->AddTransactions_toScript =
            true;
        auto Schema = NewTestSchema(TTestServer::MySQL);
        Schema->DatabaseName = FTarget;
        Project.SetTargetDataSchema(std::move(Schema));
        MapTables(*Project.MappedTables());
        auto Results = std::make_unique<TBaseList>(QStringLiteral("results"), nullptr, true);
        for (auto& Result : Compare(*Project.MappedTables(), *Project.Options())) {
            // Every result is selected for source-only, target-only and different rows, so the
            // script inserts, deletes and updates.
            Result->SetInSourceSel(true);
            Result->SetInTargetSel(true);
            Result->SetDiffSel(true);
            Results->Add(std::move(Result));
        }
        // Two results for the hostile pair, one when OnlyTable names a single table.
        EXPECT_EQ(Results->Count(), OnlyTable.isEmpty() ? 2 : 1);
        Project.SetDataCompareResults(std::move(Results));

        TMySQL_Data_MakeScriptEngine Engine;
        Engine.SysSettings = &Settings;
        Engine.SetProject(&Project, false);
        Engine.GenerateScript();
        EXPECT_EQ(Engine.FailureCount(), 0);
        if (Engine.ScriptFileName.isEmpty())
            return {};
        QFile File(Engine.ScriptFileName);
        EXPECT_TRUE(File.open(QIODevice::ReadOnly));
        QStringDecoder Decoder(QStringConverter::Utf16LE);
        // The script is UTF-16LE; mid(2) skips its two-byte byte-order mark.
        const QString Script = Decoder.decode(File.readAll().mid(2));
        File.close();
        QString Run = Engine.ScriptFileName;
        // ModeLine is prepended in a copy of the script, with the FF FE byte-order mark written
        // again, so it runs first in the same session.
        if (!ModeLine.isEmpty()) {
            Run = QDir(Temp.path()).filePath(QStringLiteral("with_mode.sql"));
            QFile Out(Run);
            EXPECT_TRUE(Out.open(QIODevice::WriteOnly));
            QStringEncoder Encoder(QStringConverter::Utf16LE);
            Out.write("\xFF\xFE", 2);
            Out.write(Encoder.encode(ModeLine + QStringLiteral("\r\n") + Script));
        }
        auto TgtInfo = Connection(FTarget);
        TMySQLPhysicalConnect Connect;
        Connect.SetConnection(TgtInfo.get());
        Errors.clear();
        // The callback takes ownership of every row it receives. An error row's first column text
        // is recorded and the run is told to stop.
        Connect.OnDataLoad = [this](QObject*, PRowData Data, int, TDataStatus& Status) {
            std::unique_ptr<TRowData> Owned(Data);
            if (Owned->Status == dsError && !Owned->ColData.empty()) {
                Errors << Owned->ColData.front().Text;
                // What the runner does with a data script: stop at its
                // first error.
                Status = dsPleaseStop;
            }
        };
        LastRun = Connect.ProcessScriptFile(Run);
        // The dup tests expect a failing statement, so these checks are left to them.
        if (OnlyTable != QLatin1String("dup")) {
            EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
            EXPECT_TRUE(LastRun.Succeeded()) << LastRun.FirstFailure.toStdString();
        }
        return Script;
    }

    // Expects two results, so it serves only the hostile-table mapping, with OnlyTable empty.
    void ExpectNoDifference()
    {
        TDC_Tables Tables;
        MapTables(Tables);
        TOptions Options;
        GiveOptions(Options);
        const auto Results = Compare(Tables, Options);
        ASSERT_EQ(Results.size(), 2u);
        for (const auto& Result : Results) {
            EXPECT_TRUE(Result->Completed);
            EXPECT_EQ(Result->InSource + Result->InTarget + Result->Different, 0) << Result->TgtName.toStdString();
        }
    }

    static void GiveOptions(TOptions& Options) { Options.SetOptionsType(otMySQLDataComp); }

    // Static so that SetUpTestSuite sets the names once for every test in the suite.
    static inline QString FSource;
    static inline QString FTarget;
    // The one table compared, when not the two hostile ones.
    QString OnlyTable;
    // OnlyTable is mapped from the loaded databases, not by hand.
    bool MapByLoader = false;
    QStringList Errors;
    TScriptRunResult LastRun;
    QTemporaryDir Temp;
    TSystemSettings Settings;
};

TEST_F(MySQLDataRoundTripTest, ScriptMakesTheTargetEqualTheSource)
{
    // The default session mode; afterwards a fresh compare must find nothing in source only, in
    // target only or different.
    const QString Script = Synchronise(QString());
    EXPECT_TRUE(Script.contains(QStringLiteral("=CONCAT(")));
    ExpectNoDifference();
}

TEST_F(MySQLDataRoundTripTest, ScriptReadsItsEscapesUnderNoBackslashEscapes)
{
    // With NO_BACKSLASH_ESCAPES the server reads backslashes as plain characters, so the script's
    // literals must still arrive as the source holds them.
    Synchronise(QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES');"));
    ExpectNoDifference();
}

TEST_F(MySQLDataRoundTripTest, FailingStatementStopsTheRunAndLeavesTheTableUnchanged)
{
    // The target's unique key refuses the third row: the rows before it in
    // the same block are rolled back and the fourth is never sent.
    OnlyTable = QStringLiteral("dup");
    Synchronise(QString());
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors.front().contains(QStringLiteral("Duplicate"), Qt::CaseInsensitive)) << Errors.front().toStdString();
    EXPECT_EQ(LastRun.Failed, 1);
    EXPECT_TRUE(LastRun.Stopped);
    EXPECT_EQ(LastRun.FirstFailure, Errors.front());
    // The target's dup table starts empty, so a count of 0 means no insert survived.
    QSqlQuery Query(Database());
    ASSERT_TRUE(Query.exec(QStringLiteral("SELECT COUNT(*) FROM %1.dup").arg(BackQuoted(FTarget))));
    ASSERT_TRUE(Query.next());
    EXPECT_EQ(Query.value(0).toInt(), 0);
}

TEST_F(MySQLDataRoundTripTest, AScriptWithTransactionsThatFailsInItsInsertsLeavesTheTargetAsItWas)
{
    // The target's own row is deleted first; the unique key then refuses
    // the third insert. All of it is one transaction: the row comes back.
    OnlyTable = QStringLiteral("dup");
    // This row is not in the source, so the script deletes it before its inserts.
    Exec(QStringLiteral("INSERT INTO %1.dup VALUES (9,9)").arg(BackQuoted(FTarget)));
    const QString Script = Synchronise(QString());
    EXPECT_EQ(Script.count(QStringLiteral("START TRANSACTION;")), 1) << Script.toStdString();
    EXPECT_EQ(Script.count(QStringLiteral("COMMIT;")), 1) << Script.toStdString();
    ASSERT_EQ(Errors.size(), 1);
    QSqlQuery Query(Database());
    ASSERT_TRUE(Query.exec(QStringLiteral("SELECT k, v FROM %1.dup ORDER BY k").arg(BackQuoted(FTarget))));
    QStringList Rows;
    while (Query.next())
        Rows << QStringLiteral("%1,%2").arg(Query.value(0).toString(), Query.value(1).toString());
    EXPECT_EQ(Rows, QStringList{QStringLiteral("9,9")});
}

TEST_F(MySQLDataRoundTripTest, AKeyOfZeroArrivesAsZeroWhateverTheSessionsMode)
{
    OnlyTable = QStringLiteral("auto0");
    // Strict mode without NO_AUTO_VALUE_ON_ZERO, under which an inserted 0 would normally draw a
    // new auto-increment number.
    Synchronise(QStringLiteral("SET SESSION sql_mode = 'STRICT_TRANS_TABLES';"));
    QSqlQuery Query(Database());
    ASSERT_TRUE(Query.exec(QStringLiteral("SELECT k, v FROM %1.auto0 ORDER BY k").arg(BackQuoted(FTarget))));
    QStringList Rows;
    while (Query.next())
        Rows.append(Query.value(0).toString() + u'|' + Query.value(1).toString());
    // The target must end with key 0 carrying v = 1, next to the unchanged 1|2.
    EXPECT_EQ(Rows, QStringList({QStringLiteral("0|1"), QStringLiteral("1|2")}));
}

// Generated columns take their values from the server: the script leaves
// them out of its INSERT and UPDATE lists, and they come out equal.
TEST_F(MySQLDataRoundTripTest, GeneratedColumnsAreLeftToTheServer)
{
    OnlyTable = QStringLiteral("gen");
    MapByLoader = true;
    for (const QString& Database : {FSource, FTarget}) {
        // v is a*2 and virtual, s is 'n-' plus a and stored. A NULL a makes both NULL.
        Exec(QStringLiteral("CREATE TABLE %1.gen (k INT PRIMARY KEY, a INT NULL, v INT AS (a * 2) VIRTUAL, "
                            "s VARCHAR(30) AS (CONCAT('n-', a)) STORED, z VARCHAR(10) NULL)")
                 .arg(BackQuoted(Database)));
    }
    // After synchronising, row 1 has v = 10 and s = n-5, and row 3 has NULL in a, v and s.
    Exec(QStringLiteral("INSERT INTO %1.gen (k, a, z) VALUES (1, 5, 'one'), (2, 6, 'two'), (3, NULL, 'three')")
             .arg(BackQuoted(FSource)));
    Exec(QStringLiteral("INSERT INTO %1.gen (k, a, z) VALUES (2, 7, 'two'), (3, 1, 'old'), (4, 9, 'gone')")
             .arg(BackQuoted(FTarget)));
    const QString Script = Synchronise(QString());
    // The generated columns must not appear anywhere in the script.
    EXPECT_FALSE(Script.contains(QStringLiteral("`v`"))) << Script.toStdString();
    EXPECT_FALSE(Script.contains(QStringLiteral("`s`"))) << Script.toStdString();
    const auto Rows = [](const QString& Name) {
        QStringList Found;
        QSqlQuery Query(Database());
        EXPECT_TRUE(Query.exec(QStringLiteral("SELECT k, a, v, s, z FROM %1.gen ORDER BY k").arg(BackQuoted(Name))));
        while (Query.next()) {
            QStringList Values;
            for (int I = 0; I < 5; ++I)
                Values << (Query.isNull(I) ? QStringLiteral("NULL") : Query.value(I).toString());
            Found << Values.join(u'|');
        }
        return Found;
    };
    EXPECT_EQ(Rows(FTarget), Rows(FSource));
    // Key 4 is deleted and key 1 inserted, leaving 1, 2 and 3.
    EXPECT_EQ(Rows(FTarget).size(), 3);
}

} // namespace

}  // namespace mysql_data_round_trip_test
