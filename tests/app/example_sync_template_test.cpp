/*
 * Checks the example sync job's files in the examples folder against the program's own readers.
 * ExampleSyncTemplate fills each project template's @NAME@ placeholders with fixed values and
 * writes the result into a temporary home. It then opens that file as a schema comparison and
 * checks both sides, the options type and the on-completion list. ExampleSyncSnapshot loads each
 * example snapshot and compares its table and view names with those that the matching SQL file
 * creates.
 */
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "project/connection.h"
#include "project/file_schema.h"
#include "project/options/options.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/server_connections.h"
#include "project/snapshot_connections.h"
#include "project/temp_home.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace example_sync_template_test {
namespace {

// The folder comes from the SQLQRX_EXAMPLES macro at compile time; the trailing slash lets file
// names be appended directly.
const QString kExampleSyncFolder = QStringLiteral(SQLQRX_EXAMPLES "/sync/");

// The example job's project files, filled as tools/example-sync fills them,
// read back through the program's own reader: a change of the file format
// breaks this test rather than the example.
struct TTemplateCase {
    // A template in the example folder; Fill replaces its placeholders.
    const char* File;
    const char* Actions;      // the on-completion actions' identifiers
    const char* LogName;      // the run log's file name
    const char* SourceSide;   // a database, or the example's snapshot file
    const char* TargetSide;
};

// A failed open is recorded as a failure, but the function still returns, with empty text, so the
// test goes on.
QString ReadExampleText(const QString& Name)
{
    QFile file(kExampleSyncFolder + Name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name.toStdString();
    return QString::fromUtf8(file.readAll());
}

class ExampleSyncTemplate : public ::testing::TestWithParam<TTemplateCase> {
protected:
    // The values are fixed so that the checks below can compare them: port 33061, the user and
    // both database names. No placeholder supplies a password, and ExpectDatabaseSide expects
    // none.
    QString Fill(const QString& Template) const
    {
        QString text = ReadExampleText(Template);
        // @SNAPSHOT@ points into the temporary output folder, while @SOURCE_SNAPSHOT@ and
        // @TARGET_SNAPSHOT@ name the files kept in the example folder.
        text.replace(QStringLiteral("@HOST@"), QStringLiteral("127.0.0.1"))
            .replace(QStringLiteral("@PORT@"), QStringLiteral("33061"))
            .replace(QStringLiteral("@USER@"), QStringLiteral("sqlqrx_test"))
            .replace(QStringLiteral("@SOURCE_DB@"), QStringLiteral("example_sync_source"))
            .replace(QStringLiteral("@TARGET_DB@"), QStringLiteral("example_sync_target"))
            .replace(QStringLiteral("@DB@"), QStringLiteral("example_sync_source"))
            .replace(QStringLiteral("@SNAPSHOT@"), Home.Path() + QStringLiteral("out/source-snapshot.xml"))
            .replace(QStringLiteral("@SOURCE_SNAPSHOT@"), kExampleSyncFolder + QStringLiteral("source-snapshot.xml"))
            .replace(QStringLiteral("@TARGET_SNAPSHOT@"), kExampleSyncFolder + QStringLiteral("target-snapshot.xml"))
            .replace(QStringLiteral("@OUTPUT@"), Home.Path() + QStringLiteral("out"));
        // Any '@' left over fails the test, including a placeholder this list does not know.
        EXPECT_FALSE(text.contains(u'@')) << "a placeholder is left";
        // The job makes its output folder before the run, as here; the log
        // would go elsewhere without it.
        QDir().mkpath(Home.Path() + QStringLiteral("out"));
        // Each test has its own home folder, so every case writes its own example.rqx and returns
        // its path for OpenProjectFile.
        const QString name = Home.Path() + QStringLiteral("example.rqx");
        QFile out(name);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        return name;
    }

    TTempHome Home;
};

// A database side of the job's server, reached with the password files only.
void ExpectDatabaseSide(const TBaseConnection* Side, const QString& Database)
{
    // A failed cast ends only this helper through the ASSERT; the calling test goes on to its
    // other checks.
    const auto* mysql = dynamic_cast<const TMySQLConnection*>(Side);
    ASSERT_NE(mysql, nullptr) << Database.toStdString();
    EXPECT_EQ(mysql->Database(), Database);
    EXPECT_EQ(mysql->Port, 33061);
    EXPECT_EQ(mysql->UserName(), QStringLiteral("sqlqrx_test"));
    EXPECT_TRUE(mysql->Password.isEmpty());
}

void ExpectSnapshotSide(const TBaseConnection* Side, const QString& File)
{
    const auto* snapshot = dynamic_cast<const TSnapshotConnection*>(Side);
    ASSERT_NE(snapshot, nullptr) << File.toStdString();
    // The snapshot path must have been resolved into the example folder.
    EXPECT_EQ(snapshot->Filename, kExampleSyncFolder + File);
}

TEST_P(ExampleSyncTemplate, ReadsAsATwoSidedMySqlProject)
{
    std::unique_ptr<TBaseProject> read;
    // When a project was made but could not be opened, its ProcessError is printed.
    ASSERT_EQ(OpenProjectFile(nullptr, Fill(QString::fromUtf8(GetParam().File)), ptSchemaCompare, read),
              ProjectOpened)
        << (read ? read->ProcessError().toStdString() : std::string());
    auto* project = dynamic_cast<TSchemaCompareProject*>(read.get());
    ASSERT_NE(project, nullptr);
    // A side named with ".xml" must be a snapshot, and any other name a database; the
    // save-snapshot case names the source database on both sides.
    for (const auto& [side, expected] : {std::pair{project->SourceConnection(), GetParam().SourceSide},
                                         std::pair{project->TargetConnection(), GetParam().TargetSide}}) {
        const QString named = QString::fromUtf8(expected);
        if (named.endsWith(QStringLiteral(".xml"))) {
            ExpectSnapshotSide(side, named);
        } else {
            ExpectDatabaseSide(side, named);
        }
    }
    ASSERT_NE(project->Options(), nullptr);
    EXPECT_EQ(project->Options()->OptionsType(), otMySQLComp);
    TOnCompletion* list = project->OnCompletion();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Active);
    EXPECT_TRUE(list->ActiveLog);
    QStringList actions;
    // The identifiers are joined with commas in list order; a job with no actions gives the empty
    // string that check.rqx.in expects.
    for (int i = 0; i < list->Count(); ++i) {
        actions << QString::number(list->GetItem(i)->ActionID);
    }
    EXPECT_EQ(actions.join(u','), QString::fromUtf8(GetParam().Actions));
    // The log goes into the out folder that Fill made beforehand.
    EXPECT_EQ(list->GetLogFilename(), Home.Path() + QStringLiteral("out/") + QString::fromUtf8(GetParam().LogName));
}

INSTANTIATE_TEST_SUITE_P(
    Templates, ExampleSyncTemplate,
    ::testing::Values(
        TTemplateCase{"sync.rqx.in", "1,2,20", "sync-log.txt", "example_sync_source", "example_sync_target"},
        TTemplateCase{"check.rqx.in", "", "check-log.txt", "example_sync_source", "example_sync_target"},
        TTemplateCase{"save-snapshot.rqx.in", "12", "save-snapshot-log.txt", "example_sync_source",
                      "example_sync_source"},
        TTemplateCase{"snapshots.rqx.in", "1,20", "snapshots-log.txt", "source-snapshot.xml",
                      "target-snapshot.xml"}));

// The example snapshots, saved from the example databases, read back and
// hold the tables and views their SQL files make: a snapshot left behind by
// a change of the SQL files or of the snapshot format shows here.
struct TSnapshotCase {
    const char* Snapshot;
    const char* Sql;
    const char* Database;
};

class ExampleSyncSnapshot : public ::testing::TestWithParam<TSnapshotCase> {};

TEST_P(ExampleSyncSnapshot, ReadsBackWithTheObjectsOfItsDatabase)
{
    TFileSchema file;
    // FErrorMsg is printed if the load fails.
    ASSERT_TRUE(file.Load(kExampleSyncFolder + QString::fromUtf8(GetParam().Snapshot))) << file.FErrorMsg.toStdString();
    EXPECT_EQ(file.LoadType, ltMySQL);
    EXPECT_EQ(file.DatabaseName, QString::fromUtf8(GetParam().Database));
    const auto* schema = dynamic_cast<const TBaseSchema*>(file.Schema());
    ASSERT_NE(schema, nullptr);
    QStringList saved;
    // Tables and views are gathered together. A null list is passed over by the loop condition,
    // and an item that is not a TBaseObject is passed over by the cast.
    for (const TBaseList* list : {schema->Tables(), schema->Views()}) {
        for (int i = 0; list && i < list->Count(); ++i) {
            if (const auto* object = dynamic_cast<const TBaseObject*>(list->Items(i))) {
                saved << object->Name();
            }
        }
    }
    QStringList made;
    // Takes the first word after "CREATE TABLE" or "CREATE VIEW", matched case-sensitively, so
    // names in the SQL files must follow directly and unquoted.
    static const QRegularExpression creates(QStringLiteral("CREATE (?:TABLE|VIEW) (\\w+)"));
    for (const QRegularExpressionMatch& match : creates.globalMatch(ReadExampleText(QString::fromUtf8(GetParam().Sql)))) {
        made << match.captured(1);
    }
    // Sorting makes the order irrelevant, but a name that appears twice must appear twice on both
    // sides.
    saved.sort();
    made.sort();
    EXPECT_EQ(saved, made);
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, ExampleSyncSnapshot,
    ::testing::Values(TSnapshotCase{"source-snapshot.xml", "source.sql", "example_sync_source"},
                      TSnapshotCase{"target-snapshot.xml", "target.sql", "example_sync_target"}));

} // namespace
} // namespace example_sync_template_test
