/*
 * Tests TDC_DataMapper against two MariaDB databases on the test server, built once per suite and
 * named with the process id. SetUpTestSuite builds both and stores any failure in FBuildError, and
 * each test's SetUp reports that failure instead of running. SetUp sets the project's options and
 * loads both databases as data schemas, one as the source and one as the target. The tests then
 * map them and check the pairs, keys, column pairs and one-sided tables. The refresh tests reload
 * the schemas, or change the target first and put it back, before mapping again with Map(true).
 * TearDownTestSuite drops both databases.
 */
#include "datacompare/dc_table_mapper.h"

#include "datacompare/dc_mariadb_schema.h"
#include "mariadb_test_database.h"
#include "model/base_schema.h"
#include "project/dc_project.h"
#include "project/options/data_options.h"
#include "project/options/options.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>

namespace dc_mapper_mariadb_test {

namespace {

using sqlqrx::test::MariaDbSuite;

// Doubles each backtick and wraps the whole name in backticks, so a`b becomes `a``b`.
QString BackQuoted(const QString& Name)
{
    QString Doubled = Name;
    Doubled.replace(u'`', QStringLiteral("``"));
    return u'`' + Doubled + u'`';
}

// Two databases on the test server that differ the way real copies drift
// apart: a table on one side only, a column on one side only, a table and a
// column whose names differ in letter case, a table keyed only by a unique
// index and one without any key. Each is loaded by the MySQL catalog loader
// and the two are mapped as a data comparison.
class DataMapperMariaDbTest : public MariaDbSuite {
public:
    static void SetUpTestSuite()
    {
        MariaDbSuite::SetUpTestSuite();
        const qint64 Pid = QCoreApplication::applicationPid();
        FSource = QStringLiteral("sqlqrx_dcm_src_%1").arg(Pid);
        FTarget = QStringLiteral("sqlqrx_dcm_tgt_%1").arg(Pid);
        // A build failure is stored rather than thrown, so each test fails with its message in
        // SetUp.
        try {
            Build();
        } catch (const std::exception& E) {
            FBuildError = QString::fromUtf8(E.what());
        }
    }

    static void TearDownTestSuite()
    {
        // Errors while dropping are swallowed so that the base suite's teardown still runs.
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
        MariaDbSuite::SetUp();
        // GTEST_FAIL returns from SetUp, so the options and schemas are not loaded after a failed
        // build.
        if (!FBuildError.isEmpty())
            GTEST_FAIL() << FBuildError.toStdString();
        GiveOptions();
        LoadSide(FSource, false);
        LoadSide(FTarget, true);
    }

    static void Build()
    {
        const QString Src = BackQuoted(FSource);
        const QString Tgt = BackQuoted(FTarget);
        // The layout: Orders against orders differ in letter case, note exists only in the source
        // and extra only in the target; codes is keyed only by ux_code; heap has no key; src_only
        // and tgt_only exist on one side each.
        const QStringList Statements{
            QStringLiteral("CREATE DATABASE %1").arg(Src),
            QStringLiteral("CREATE DATABASE %1").arg(Tgt),
            QStringLiteral("CREATE TABLE %1.Orders (id INT PRIMARY KEY, Customer VARCHAR(20), "
                           "total DECIMAL(10,2), note VARCHAR(50)) ENGINE=InnoDB")
                .arg(Src),
            QStringLiteral("CREATE TABLE %1.orders (id INT PRIMARY KEY, customer VARCHAR(20), "
                           "total DECIMAL(10,2), extra INT) ENGINE=InnoDB")
                .arg(Tgt),
            QStringLiteral("CREATE TABLE %1.codes (id INT NOT NULL, code VARCHAR(10) NOT NULL, label TEXT, "
                           "UNIQUE KEY ux_code (code)) ENGINE=InnoDB")
                .arg(Src),
            QStringLiteral("CREATE TABLE %1.codes (id INT NOT NULL, code VARCHAR(10) NOT NULL, label TEXT, "
                           "UNIQUE KEY ux_code (code)) ENGINE=InnoDB")
                .arg(Tgt),
            QStringLiteral("CREATE TABLE %1.heap (a INT, b INT) ENGINE=InnoDB").arg(Src),
            QStringLiteral("CREATE TABLE %1.heap (a INT, b INT) ENGINE=InnoDB").arg(Tgt),
            QStringLiteral("CREATE TABLE %1.src_only (id INT PRIMARY KEY) ENGINE=InnoDB").arg(Src),
            QStringLiteral("CREATE TABLE %1.tgt_only (id INT PRIMARY KEY) ENGINE=InnoDB").arg(Tgt)};
        for (const QString& Statement : Statements)
            Exec(Statement);
    }

    void GiveOptions()
    {
        // The options are released into the project through AdoptOptions. Views are excluded,
        // underscores and spaces in names are not ignored, update mode is set to 1, and every
        // selection flag is cleared.
        auto Options = std::make_unique<TOptions>();
        Options->SetOptionsType(otMySQLDataComp);
        Project.AdoptOptions(Options.release());
        MapOptions()->IncludeViews = false;
        MapOptions()->IgnoreUnderscore_inName = false;
        MapOptions()->IgnoreSpace_inName = false;
        Project.SetUpdateMode(1);
        for (int N = 1; N <= TDataCompareProject::SelectionFlagCount; ++N)
            Project.SetSelectionFlag(N, false);
    }

    // Loads one database as a data schema, with its name as the tables'
    // owner so that the two sides' owners differ.
    void LoadSide(const QString& Database, bool Target)
    {
        QString Error;
        std::unique_ptr<TBaseSchema> Schema = sqlqrx::test::LoadMariaDbDataSchema(Db().Server(), Database, Error);
        // ASSERT_NE returns only from LoadSide, so a failed load still lets the calling test go on
        // with the side it had.
        ASSERT_NE(Schema, nullptr) << Error.toStdString();
        if (Target)
            Project.SetTargetDataSchema(std::move(Schema));
        else
            Project.SetSourceDataSchema(std::move(Schema));
    }

    TBaseDataMapOptions* MapOptions() const { return Project.Options()->DataMapOptions(); }

    // Returns the first mapped pair whose source table name matches exactly, or nullptr if there
    // is none.
    TDCTable* PairOf(const QString& SrcTable) const
    {
        for (int I = 0; I < Project.MappedTables()->Count(); ++I) {
            if (Project.MappedTables()->GetItem(I)->SrcTable == SrcTable)
                return Project.MappedTables()->GetItem(I);
        }
        return nullptr;
    }

    // The one-sided tables as "<" source or ">" target names.
    QStringList OneSided() const
    {
        QStringList Names;
        for (int I = 0; I < Project.UnMappedTables()->Count(); ++I) {
            const TDCTable* Entry = Project.UnMappedTables()->GetItem(I);
            // An empty source name marks a table that exists only in the target.
            Names.append(Entry->SrcTable.isEmpty() ? u'>' + Entry->TgtTable : u'<' + Entry->SrcTable);
        }
        Names.sort();
        return Names;
    }

    // The column pairs as "source=target", then one-sided columns as
    // "<source" or ">target".
    static QStringList ColumnsOf(const TDCTable& Pair)
    {
        QStringList Names;
        for (int I = 0; I < Pair.MappedCols()->Count(); ++I) {
            const TDCColumn* Column = Pair.MappedCols()->GetItem(I);
            Names.append(Column->SrcCol + u'=' + Column->TgtCol);
        }
        for (int I = 0; I < Pair.UnMappedCols()->Count(); ++I) {
            const TDCColumn* Column = Pair.UnMappedCols()->GetItem(I);
            Names.append(Column->SrcCol.isEmpty() ? u'>' + Column->TgtCol : u'<' + Column->SrcCol);
        }
        return Names;
    }

    // The source names of the pair's index columns, in the index's order.
    static QStringList KeyOf(const TDCTable& Pair)
    {
        QStringList Names;
        for (int I = 0; I < Pair.IndexCols()->Count(); ++I)
            Names.append(Pair.IndexCols()->GetItem(I)->SrcCol);
        return Names;
    }

    TDataCompareProject Project;
    // Set once in SetUpTestSuite and shared by every test in the suite.
    static QString FSource;
    static QString FTarget;
    static QString FBuildError;
};

QString DataMapperMariaDbTest::FSource;
QString DataMapperMariaDbTest::FTarget;
QString DataMapperMariaDbTest::FBuildError;

TEST_F(DataMapperMariaDbTest, PairsTheLoadedDatabasesWithTheirKeysAndColumns)
{
    // With case ignored, Orders pairs with orders. The three pairs are Orders, codes and heap, and
    // the two one-sided tables are src_only and tgt_only.
    MapOptions()->IgnoreObjectNameCase = true;
    TDC_DataMapper Mapper(&Project);
    ASSERT_TRUE(Mapper.Map(false)) << Mapper.AlertList().join(u'\n').toStdString();

    // The owners are the two database names: a MySQL source pairs across them.
    ASSERT_EQ(Project.MappedTables()->Count(), 3);
    EXPECT_EQ(OneSided(), (QStringList{QStringLiteral("<src_only"), QStringLiteral(">tgt_only")}));

    const TDCTable* Orders = PairOf(QStringLiteral("Orders"));
    ASSERT_NE(Orders, nullptr);
    EXPECT_EQ(Orders->TgtTable, QStringLiteral("orders"));
    EXPECT_EQ(Orders->SrcOwner, FSource);
    EXPECT_EQ(Orders->TgtOwner, FTarget);
    EXPECT_TRUE(Orders->Selected());
    EXPECT_EQ(Orders->IndexName, QStringLiteral("PRIMARY"));
    EXPECT_EQ(KeyOf(*Orders), QStringList{QStringLiteral("id")});
    EXPECT_EQ(ColumnsOf(*Orders),
              (QStringList{QStringLiteral("id=id"), QStringLiteral("Customer=customer"), QStringLiteral("total=total"),
                           QStringLiteral("<note"), QStringLiteral(">extra")}));

    // No primary key: the unique index keys the pair.
    const TDCTable* Codes = PairOf(QStringLiteral("codes"));
    ASSERT_NE(Codes, nullptr);
    EXPECT_TRUE(Codes->Selected());
    EXPECT_EQ(Codes->IndexName, QStringLiteral("ux_code"));
    EXPECT_EQ(KeyOf(*Codes), QStringList{QStringLiteral("code")});
    EXPECT_EQ(ColumnsOf(*Codes),
              (QStringList{QStringLiteral("id=id"), QStringLiteral("code=code"), QStringLiteral("label=label")}));

    // No key at all: paired but left out of the run.
    const TDCTable* Heap = PairOf(QStringLiteral("heap"));
    ASSERT_NE(Heap, nullptr);
    EXPECT_FALSE(Heap->Selected());
    EXPECT_TRUE(Heap->IndexName.isEmpty());
    EXPECT_EQ(ColumnsOf(*Heap), (QStringList{QStringLiteral("a=a"), QStringLiteral("b=b")}));

    // heap is paired but unselected, so only 2 of the 3 pairs count as selected.
    EXPECT_EQ(Mapper.NumMappedSelected(), 2);
    EXPECT_EQ(Mapper.NumUnmappedObjects(), 2);
}

TEST_F(DataMapperMariaDbTest, NamesDifferingInCaseStayApartUnlessCaseIsIgnored)
{
    // With case kept, Orders and orders stay one-sided, while codes and heap still pair.
    MapOptions()->IgnoreObjectNameCase = false;
    TDC_DataMapper Mapper(&Project);
    ASSERT_TRUE(Mapper.Map(false)) << Mapper.AlertList().join(u'\n').toStdString();

    EXPECT_EQ(PairOf(QStringLiteral("Orders")), nullptr);
    EXPECT_NE(PairOf(QStringLiteral("codes")), nullptr);
    EXPECT_NE(PairOf(QStringLiteral("heap")), nullptr);
    EXPECT_EQ(OneSided(), (QStringList{QStringLiteral("<Orders"), QStringLiteral("<src_only"),
                                       QStringLiteral(">orders"), QStringLiteral(">tgt_only")}));

    // Guessing pairs them all the same.
    EXPECT_EQ(Mapper.GuessMapTables(false), 1);
    const TDCTable* Orders = PairOf(QStringLiteral("Orders"));
    ASSERT_NE(Orders, nullptr);
    EXPECT_EQ(Orders->TgtTable, QStringLiteral("orders"));
    EXPECT_EQ(Orders->IndexName, QStringLiteral("PRIMARY"));
}

TEST_F(DataMapperMariaDbTest, ARefreshAgainstReloadedSchemasKeepsThePairs)
{
    MapOptions()->IgnoreObjectNameCase = true;
    {
        TDC_DataMapper Mapper(&Project);
        ASSERT_TRUE(Mapper.Map(false));
    }
    // The filter is set before both sides reload, so that the refresh can be seen to keep it.
    PairOf(QStringLiteral("codes"))->SrcFilter = QStringLiteral("code > 'a'");
    LoadSide(FSource, false);
    LoadSide(FTarget, true);

    TDC_DataMapper Mapper(&Project);
    // Running is set, and Map(true) refreshes the existing pairs instead of starting over.
    Mapper.Running = true;
    ASSERT_TRUE(Mapper.Map(true)) << Mapper.AlertList().join(u'\n').toStdString();
    EXPECT_EQ(Project.MappedTables()->Count(), 3);
    const TDCTable* Codes = PairOf(QStringLiteral("codes"));
    ASSERT_NE(Codes, nullptr);
    EXPECT_EQ(Codes->SrcFilter, QStringLiteral("code > 'a'"));
    EXPECT_EQ(Codes->IndexName, QStringLiteral("ux_code"));
    EXPECT_FALSE(Codes->FSrcNotAvail);
    EXPECT_FALSE(Codes->FTgtNotAvail);
    const TDCTable* Orders = PairOf(QStringLiteral("Orders"));
    ASSERT_NE(Orders, nullptr);
    EXPECT_EQ(Orders->IndexName, QStringLiteral("PRIMARY"));
    EXPECT_TRUE(Orders->Selected());
}

TEST_F(DataMapperMariaDbTest, ARefreshAfterDropsOnTheTargetKeepsThePairsAndSaysSo)
{
    MapOptions()->IgnoreObjectNameCase = true;
    {
        TDC_DataMapper Mapper(&Project);
        ASSERT_TRUE(Mapper.Map(false));
    }
    PairOf(QStringLiteral("heap"))->SrcFilter = QStringLiteral("a > 1");
    const QString Tgt = BackQuoted(FTarget);
    // The target loses orders.total and heap before it is reloaded. The database is then rebuilt,
    // but the loaded target schema still lacks both.
    Exec(QStringLiteral("ALTER TABLE %1.orders DROP COLUMN total").arg(Tgt));
    Exec(QStringLiteral("DROP TABLE %1.heap").arg(Tgt));
    LoadSide(FTarget, true);
    // The suite's other tests see the database as it was built.
    Exec(QStringLiteral("ALTER TABLE %1.orders ADD COLUMN total DECIMAL(10,2) AFTER customer").arg(Tgt));
    Exec(QStringLiteral("CREATE TABLE %1.heap (a INT, b INT) ENGINE=InnoDB").arg(Tgt));
    LoadSide(FSource, false);

    TDC_DataMapper Mapper(&Project);
    Mapper.Running = true;
    ASSERT_TRUE(Mapper.Map(true));
    const QString Alerts = Mapper.AlertList().join(u'\n');
    EXPECT_EQ(Project.MappedTables()->Count(), 3);

    const TDCTable* Heap = PairOf(QStringLiteral("heap"));
    ASSERT_NE(Heap, nullptr);
    // heap keeps its pair and its filter but is marked unavailable on the target, and an alert
    // names it.
    EXPECT_TRUE(Heap->FTgtNotAvail);
    EXPECT_FALSE(Heap->FSrcNotAvail);
    EXPECT_EQ(Heap->SrcFilter, QStringLiteral("a > 1"));
    EXPECT_TRUE(Alerts.contains(QStringLiteral("heap"))) << Alerts.toStdString();

    const TDCTable* Orders = PairOf(QStringLiteral("Orders"));
    ASSERT_NE(Orders, nullptr);
    EXPECT_TRUE(Orders->Selected());
    EXPECT_EQ(KeyOf(*Orders), QStringList{QStringLiteral("id")});
    const QStringList Columns = ColumnsOf(*Orders);
    EXPECT_TRUE(Columns.contains(QStringLiteral("id=id"))) << Columns.join(u' ').toStdString();
    EXPECT_TRUE(Columns.contains(QStringLiteral("Customer=customer"))) << Columns.join(u' ').toStdString();
    // The dropped column loses its pair, the other columns keep theirs, and an alert names total.
    EXPECT_FALSE(Columns.contains(QStringLiteral("total=total"))) << Columns.join(u' ').toStdString();
    EXPECT_TRUE(Alerts.contains(QStringLiteral("total"))) << Alerts.toStdString();
}

} // namespace

}  // namespace dc_mapper_mariadb_test
