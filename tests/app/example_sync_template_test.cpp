#include "project/connection.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/server_connections.h"
#include "project/temp_home.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace example_sync_template_test {
namespace {

// The example job's project files, filled as tools/example-sync fills them,
// read back through the program's own reader: a change of the file format
// breaks this test rather than the example.
struct TTemplateCase {
    const char* File;
    const char* Actions;  // the on-completion actions' identifiers
    const char* LogName;  // the run log's file name
};

class ExampleSyncTemplate : public ::testing::TestWithParam<TTemplateCase> {
protected:
    QString Fill(const QString& Template) const
    {
        QFile file(QStringLiteral(SQLQRX_EXAMPLES "/sync/") + Template);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Template.toStdString();
        QString text = QString::fromUtf8(file.readAll());
        text.replace(QStringLiteral("@HOST@"), QStringLiteral("127.0.0.1"))
            .replace(QStringLiteral("@PORT@"), QStringLiteral("33061"))
            .replace(QStringLiteral("@USER@"), QStringLiteral("sqlqrx_test"))
            .replace(QStringLiteral("@SOURCE_DB@"), QStringLiteral("example_sync_source"))
            .replace(QStringLiteral("@TARGET_DB@"), QStringLiteral("example_sync_target"))
            .replace(QStringLiteral("@OUTPUT@"), Home.Path() + QStringLiteral("out"));
        EXPECT_FALSE(text.contains(u'@')) << "a placeholder is left";
        // The job makes its output folder before the run, as here; the log
        // would go elsewhere without it.
        QDir().mkpath(Home.Path() + QStringLiteral("out"));
        const QString name = Home.Path() + QStringLiteral("example.rqx");
        QFile out(name);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        return name;
    }

    TTempHome Home;
};

TEST_P(ExampleSyncTemplate, ReadsAsATwoDatabaseMySqlProject)
{
    std::unique_ptr<TBaseProject> read;
    ASSERT_EQ(OpenProjectFile(nullptr, Fill(QString::fromUtf8(GetParam().File)), ptSchemaCompare, read),
              ProjectOpened)
        << (read ? read->ProcessError().toStdString() : std::string());
    auto* project = dynamic_cast<TSchemaCompareProject*>(read.get());
    ASSERT_NE(project, nullptr);
    const auto* source = dynamic_cast<const TMySQLConnection*>(project->SourceConnection());
    const auto* target = dynamic_cast<const TMySQLConnection*>(project->TargetConnection());
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(source->Database(), QStringLiteral("example_sync_source"));
    EXPECT_EQ(target->Database(), QStringLiteral("example_sync_target"));
    EXPECT_EQ(target->Port, 33061);
    EXPECT_EQ(source->UserName(), QStringLiteral("sqlqrx_test"));
    // The passwords come from their files only.
    EXPECT_TRUE(source->Password.isEmpty());
    EXPECT_TRUE(target->Password.isEmpty());
    ASSERT_NE(project->Options(), nullptr);
    TOnCompletion* list = project->OnCompletion();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Active);
    EXPECT_TRUE(list->ActiveLog);
    QStringList actions;
    for (int i = 0; i < list->Count(); ++i) {
        actions << QString::number(list->GetItem(i)->ActionID);
    }
    EXPECT_EQ(actions.join(u','), QString::fromUtf8(GetParam().Actions));
    EXPECT_EQ(list->GetLogFilename(), Home.Path() + QStringLiteral("out/") + QString::fromUtf8(GetParam().LogName));
}

INSTANTIATE_TEST_SUITE_P(Templates, ExampleSyncTemplate,
                         ::testing::Values(TTemplateCase{"sync.rqx.in", "1,2,20", "sync-log.txt"},
                                           TTemplateCase{"check.rqx.in", "", "check-log.txt"}));

} // namespace
} // namespace example_sync_template_test
