/*
 * Checks that a MySQL-family database, loaded live on one side and passed through a snapshot file
 * on the other, compares with no differences. The suite builds one test database with a table
 * comment, defaults, a unique key, a foreign key, an index and a view. RoundTrip saves a loaded
 * schema, reads the file back, and has a loader with no connection sort it and fill its
 * definitions. CollectDifferences walks the result tree and records every result that is not equal
 * along with its modification flags, so a failure names what changed.
 */
#include "compare/compare_engine.h"
#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_mysql_load.h"
#include "model/base_column.h"
#include "model/base_object.h"
#include "project/compare_results.h"
#include "project/file_schema.h"
#include "project/project.h"
#include "project/server_connections.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace mysql_snapshot_compare_test {

namespace {

// A database the MySQL loader reads, saved as a snapshot file and read back
// as a snapshot run does, compared with the same database again.
class MySqlSnapshotCompareTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Setup errors are caught and stored rather than thrown, so each test then fails in SetUp
        // with the message.
        try {
            FDb = std::make_unique<sqlqrx::test::MariaDbTestDatabase>(QStringLiteral("snap_cmp"));
            FDb->Exec(QStringLiteral("CREATE TABLE customers (id INT PRIMARY KEY AUTO_INCREMENT, "
                                     "name VARCHAR(40) NOT NULL DEFAULT 'none', born DATE NULL, "
                                     "UNIQUE KEY customer_name (name)) COMMENT 'who buys'"));
            FDb->Exec(QStringLiteral("CREATE TABLE orders (id INT PRIMARY KEY, customer INT NOT NULL, "
                                     "total DECIMAL(10,2) DEFAULT 0.00, note TEXT, "
                                     "CONSTRAINT order_customer FOREIGN KEY (customer) REFERENCES customers (id))"));
            FDb->Exec(QStringLiteral("CREATE INDEX order_total ON orders (total)"));
            FDb->Exec(QStringLiteral("CREATE VIEW order_notes AS SELECT id, note FROM orders"));
        } catch (const std::runtime_error& error) {
            FError = QString::fromUtf8(error.what());
        }
    }
    static void TearDownTestSuite() { FDb.reset(); }

    // The ASSERT ends the test before its body when the database could not be built.
    void SetUp() override { ASSERT_TRUE(FError.isEmpty()) << FError.toStdString(); }


    // Saved, read back, and sorted and completed by the loader on no
    // connection, as a snapshot is before a comparison.
    static std::unique_ptr<TSchema> RoundTrip(std::unique_ptr<TSchema> Live, TOptions& Options)
    {
        // QTemporaryDir removes its folder when it goes out of scope, so the file lives only for
        // this function.
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("snapshot.xml"));
        TFileSchema saved;
        saved.LoadType = ltMySQL;
        saved.DatabaseName = FDb->Name();
        // saved takes the schema, and Live is empty afterwards.
        saved.SetSchema(Live.release());
        EXPECT_TRUE(saved.Save(fileName)) << saved.FErrorMsg.toStdString();
        TFileSchema read;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning a
        // value; a failed load gives no schema, nullptr is returned below, and the test catches
        // it.
        EXPECT_TRUE(read.Load(fileName)) << read.FErrorMsg.toStdString();
        std::unique_ptr<TSchema> schema = read.ReleaseSchema();
        if (!schema) {
            return schema;
        }
        // SnapshotLoad_Cleanup runs before the loader takes the schema; the loader is built with
        // no connection and gets only the options.
        schema->SnapshotLoad_Cleanup();
        TMySQLLoad sorter(nullptr);
        sorter.SetSchema(std::move(schema));
        sorter.SetLoadOptions(&Options);
        EXPECT_TRUE(sorter.SortSchema());
        // The sorted schema is taken back from the loader before FillSchemaDefs, which is handed
        // it and the options explicitly.
        std::unique_ptr<TSchema> sorted = sorter.TakeSchema();
        EXPECT_TRUE(sorter.FillSchemaDefs(sorted.get(), &Options, nullptr)) << sorter.ErrorMsg().toStdString();
        return sorted;
    }

    // The name a result's object is known by: a column's, or an object's.
    static QString ResultName(const TCompareResult& Result)
    {
        const TBasicObject* object = Result.Source() ? Result.Source() : Result.Target();
        // Columns are named by ColName and other named objects by Name; anything else gives an
        // empty string.
        if (const auto* column = dynamic_cast<const TBaseColumn*>(object)) {
            return column->ColName();
        }
        const auto* named = dynamic_cast<const TBaseObject*>(object);
        return named ? named->Name() : QString();
    }

    // Every result under Result that is not equal, with what made it so.
    static void CollectDifferences(const TCompareResult& Result, const QString& Path, QStringList& Found)
    {
        // Each result that is not equal is recorded with its status number, changed fields and
        // each modification flag, so the failure message shows which part differed.
        if (Result.Status != osSame) {
            Found << QStringLiteral("%1 status %2 fields '%3' col %4 idx %5 con %6 fk %7 sub %8 def %9")
                         .arg(Path)
                         .arg(static_cast<int>(Result.Status))
                         .arg(Result.ModFieldsList)
                         .arg(Result.ColumnModified)
                         .arg(Result.IndexModified)
                         .arg(Result.ConstraintModified)
                         .arg(Result.FKModified)
                         .arg(Result.SubPropertyModified)
                         .arg(Result.DefinitionModified);
        }
        const TBaseList* groups = Result.Properties();
        // Properties may be null, hence the guard; nested results are visited whatever their
        // parent's status, and the path grows by /Group:name.
        for (int g = 0; groups && g < groups->Count(); ++g) {
            const auto* group = groups->ItemAs<TCompareResultGroup>(g);
            for (int r = 0; group && r < group->GetResultCount(); ++r) {
                const TCompareResult* child = group->Result(r);
                CollectDifferences(*child, Path + QLatin1Char('/') + group->ObjectType + QLatin1Char(':') +
                                               ResultName(*child),
                                   Found);
            }
        }
    }

    static std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> FDb;
    static QString FError;
};

// Definitions of the static members shared by the whole suite.
std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> MySqlSnapshotCompareTest::FDb;
QString MySqlSnapshotCompareTest::FError;

TEST_F(MySqlSnapshotCompareTest, SnapshotOfADatabaseComparesEqualWithIt)
{
    TSchemaCompareProject project;
    project.SetProjectType(ptSchemaCompare);
    project.SetSourceType(QStringLiteral("TMySQLConnection"));
    project.SetTargetType(QStringLiteral("TMySQLConnection"));
    project.CreateOptions();
    // The reference casts throw std::bad_cast if the project creates connections of another class.
    auto& source = dynamic_cast<TMySQLConnection&>(*project.SourceConnection());
    auto& target = dynamic_cast<TMySQLConnection&>(*project.TargetConnection());
    sqlqrx::test::PointAtMariaDb(source, *FDb);
    sqlqrx::test::PointAtMariaDb(target, *FDb);
    // Both sides read the same database, so any difference can come only from the save, load, sort
    // and fill steps of the snapshot.
    project.SetSourceSchema(sqlqrx::test::LoadMariaDbSchema(source, *project.Options()).release(), false);
    std::unique_ptr<TSchema> snapshot = RoundTrip(sqlqrx::test::LoadMariaDbSchema(target, *project.Options()), *project.Options());
    ASSERT_NE(snapshot, nullptr);
    project.SetTargetSchema(snapshot.release(), false);
    project.SetCompareResults(std::make_unique<TCompareResults>());
    TCompareEngine compare(&project);
    ASSERT_TRUE(compare.CompareSchemas()) << compare.ErrorMsg().toStdString();

    // The results are read from the project after the comparison, not from the engine.
    const TCompareResults* results = project.CompareResults();
    QStringList differences;
    int compared = 0;
    for (int g = 0; g < results->ResultGroups()->Count(); ++g) {
        const TCompareResultGroup* group = results->Group(g);
        for (int r = 0; r < group->GetResultCount(); ++r) {
            const TCompareResult* result = group->Result(r);
            ++compared;
            CollectDifferences(*result, group->ObjectType + QLatin1Char(':') + ResultName(*result), differences);
        }
    }
    // At least three top-level results must have been compared, so an empty comparison cannot pass
    // by showing no differences.
    EXPECT_GE(compared, 3);
    EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
}

} // namespace

} // namespace mysql_snapshot_compare_test
