/*
 * Creates a source and a target database on the MariaDB test server, loads each as a MySQL schema,
 * and compares them into a project list item that holds the run project. The fixture records each
 * database it creates so TearDown can drop it. The databases must exist before Load or
 * ComparedItem read them by name. The test generates the item's script and replaces the database
 * names, host and timestamp with placeholders before matching the golden file. It then runs the
 * script on the target, checks the orders rows against a snapshot, and compares the two databases
 * again.
 */
#include "script/schema_script.h"

#include "compare/compare_engine.h"
#include "core/name_quoting.h"
#include "mariadb_test_database.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/mysql/mysql_schema.h"
#include "ora_golden.h"
#include "project/compare_results.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "script/oracle_mysql/mysql_make_script_engine.h"
#include "script/oracle_mysql/mysql_server_run.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <typeinfo>

namespace schema_script_server_test {

// The schema script of a project item from end to end on the MariaDB test
// server: two databases are made, loaded and compared as a run does, the
// item's script is pinned as a golden text, runs on the target, and a
// second comparison then finds the two equal with every row of the target
// still there.

namespace {

using sqlqrx::test::MariaDbSuite;

// Every database and table name spliced into SQL text in this file passes through this backquote
// quoting.
QString SchemaScriptQuoted(const QString& Name)
{
    return QuoteWith(Name, u'`');
}

// A table only in the source, a column whose type changed, a view only in
// the target; rows in every table.
QStringList SourceStatements()
{
    // Each %1 is replaced with the quoted database name in Make; the doubled quote in 'it''s' is
    // SQL's escape for one apostrophe.
    return {
        QStringLiteral("CREATE TABLE %1.orders (id INT NOT NULL PRIMARY KEY, qty BIGINT NULL, "
                       "note VARCHAR(20) NULL) ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE %1.customers (id INT NOT NULL PRIMARY KEY, name VARCHAR(30) NOT NULL) "
                       "ENGINE=InnoDB"),
        QStringLiteral("INSERT INTO %1.orders VALUES (1, 10, 'first'), (2, NULL, 'it''s')"),
        QStringLiteral("INSERT INTO %1.customers VALUES (1, 'Ann')"),
    };
}

QStringList TargetStatements()
{
    // Row 3 and the quoted text exist only in the target, so the later row check shows the script
    // kept target data rather than copying the source's rows.
    return {
        QStringLiteral("CREATE TABLE %1.orders (id INT NOT NULL PRIMARY KEY, qty INT NULL, "
                       "note VARCHAR(20) NULL) ENGINE=InnoDB"),
        QStringLiteral("CREATE VIEW %1.order_notes AS SELECT id, note FROM %1.orders"),
        QStringLiteral("INSERT INTO %1.orders VALUES (1, 7, 'kept'), (2, NULL, NULL), (3, -4, 'a \"b\"')"),
    };
}

// The reviewed MySQL script Name, compared byte for byte; on a difference
// the written script is kept beside the build as <Name>.actual.
::testing::AssertionResult MatchesMySqlGolden(const QString& Actual, const QString& Name)
{
    QFile golden(QStringLiteral(SQLQRX_TEST_FIXTURES "/script/mysql/") + Name);
    // A missing or unreadable golden yields an empty expectation, which the next check never
    // accepts, so an absent fixture always fails.
    const QString expected = golden.open(QIODevice::ReadOnly) ? QString::fromUtf8(golden.readAll()) : QString();
    if (!expected.isEmpty() && expected == Actual) {
        return ::testing::AssertionSuccess();
    }
    // The actual text is written relative to the current working directory, overwriting any
    // earlier copy.
    QFile kept(QDir::current().filePath(Name + QStringLiteral(".actual")));
    if (kept.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        kept.write(Actual.toUtf8());
    }
    return ::testing::AssertionFailure() << "differs from " << Name.toStdString() << " (kept as "
                                         << kept.fileName().toStdString() << "), "
                                         << OraGoldenLineDiff(expected, Actual);
}

class SchemaScriptServerTest : public MariaDbSuite {
protected:
    QString Make(const QString& Suffix, const QStringList& Statements)
    {
        // For example, a suite database named qa with suffix ss gives qa_ss.
        const QString name = QStringLiteral("%1_%2").arg(Db().Name(), Suffix);
        // The name is recorded before any SQL runs, so TearDown drops it even when a later
        // statement fails.
        Databases.append(name);
        Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + SchemaScriptQuoted(name));
        Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
                 .arg(SchemaScriptQuoted(name)));
        // The statement is taken by value because replace edits it in place; every %1 is replaced,
        // including both in the view statement.
        for (QString statement : Statements) {
            Exec(statement.replace(QStringLiteral("%1"), SchemaScriptQuoted(name)));
        }
        return name;
    }

    void TearDown() override
    {
        // The script run selects the target with USE and a failing test can leave it selected, so
        // the connection is first pointed back at the suite database; these results are not
        // checked.
        QSqlQuery(Database()).exec(QStringLiteral("USE ") + SchemaScriptQuoted(Db().Name()));
        for (const QString& name : Databases) {
            QSqlQuery(Database()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + SchemaScriptQuoted(name));
        }
    }

    static std::unique_ptr<TMySQLSchema> Load(const QString& Name)
    {
        QString error;
        std::unique_ptr<TMySQLSchema> schema = LoadMySqlDatabase(Db().Server(), Name, error);
        // EXPECT_NE records a failure but lets the test go on, so callers can receive a null
        // schema.
        EXPECT_NE(schema, nullptr) << error.toStdString();
        return schema;
    }

    // Every row of a table as "id|col=value|..." with NULL written as such.
    static QStringList RowsOf(const QString& DatabaseName, const QString& Table)
    {
        QStringList rows;
        QSqlQuery query(Database());
        // Ordering by id makes the before and after snapshots comparable line for line.
        const QString sql =
            QStringLiteral("SELECT * FROM %1.%2 ORDER BY id").arg(SchemaScriptQuoted(DatabaseName), SchemaScriptQuoted(Table));
        if (!query.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
            return rows;
        }
        while (query.next()) {
            QStringList cells;
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i) {
                // For example, target row (2, NULL, NULL) becomes "id=2|qty=NULL|note=NULL".
                cells << record.fieldName(i) + u'=' + (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
            }
            rows << cells.join(u'|');
        }
        return rows;
    }

    // An item whose run project holds the two databases compared, every
    // difference selected as the compare tab leaves it by default.
    static std::unique_ptr<TProjectListItem> ComparedItem(const QString& Source, const QString& Target)
    {
        auto project = std::make_unique<TSchemaCompareProject>();
        project->SetProjectType(ptSchemaCompare);
        project->SetSourceType(QStringLiteral("TMySQLConnection"));
        project->SetTargetType(QStringLiteral("TMySQLConnection"));
        project->CreateOptions();
        project->SetSourceSchema(Load(Source).release(), false);
        project->SetTargetSchema(Load(Target).release(), false);
        // The results object is attached before the engine runs, and the engine lives only inside
        // this block, ending before the results are read.
        project->SetCompareResults(std::make_unique<TCompareResults>());
        {
            TCompareEngine compare(project.get());
            EXPECT_TRUE(compare.CompareSchemas()) << compare.ErrorMsg().toStdString();
        }
        TBaseList* groups = project->CompareResults()->ResultGroups();
        for (int g = 0; g < groups->Count(); ++g) {
            TCompareResultGroup* group = project->CompareResults()->Group(g);
            for (int r = 0; r < group->GetResultCount(); ++r) {
                // Only results whose status is not osSame are selected, so the script covers
                // exactly the differences.
                group->Result(r)->SetSelected(group->Result(r)->Status != osSame);
            }
        }
        auto item = std::make_unique<TProjectListItem>();
        item->SetRunProject(std::move(project));
        return item;
    }

    // "<status> <object>" of every result that differs.
    static QStringList Differences(const TProjectListItem& Item)
    {
        QStringList found;
        // The cast relies on the run project being the schema compare project built by
        // ComparedItem.
        const auto* project = dynamic_cast<const TSchemaCompareProject*>(Item.RunProject());
        TCompareResults* results = project->CompareResults();
        for (int g = 0; g < results->ResultGroups()->Count(); ++g) {
            for (int r = 0; r < results->Group(g)->GetResultCount(); ++r) {
                const TCompareResult* result = results->Group(g)->Result(r);
                // A result can hold only a source or only a target object; the source's name is
                // preferred when both exist.
                const TBasicObject* object = result->Source() ? result->Source() : result->Target();
                if (result->Status != osSame && object) {
                    // The status is written as its integer value.
                    found << QStringLiteral("%1 %2").arg(int(result->Status)).arg(object->DisplayName());
                }
            }
        }
        return found;
    }

    QStringList Databases;
};

TEST_F(SchemaScriptServerTest, TheItemsScriptMakesTheTargetEqualAndKeepsEveryRow)
{
    const QString source = Make(QStringLiteral("ss"), SourceStatements());
    const QString target = Make(QStringLiteral("st"), TargetStatements());
    const QStringList rowsBefore = RowsOf(target, QStringLiteral("orders"));

    std::unique_ptr<TProjectListItem> item = ComparedItem(source, target);
    // With these two databases, the three expected differences are customers only in the source,
    // the changed type of orders.qty, and the order_notes view only in the target.
    ASSERT_EQ(Differences(*item).size(), 3) << Differences(*item).join(u'\n').toStdString();
    TSchemaScript script;
    ASSERT_TRUE(script.Make(*item));
    const TMakeScriptEngine& engine = *script.Engine();
    // typeid on a reference gives the dynamic type, so this checks that two MySQL connections
    // chose the MySQL script engine.
    EXPECT_EQ(typeid(engine), typeid(TMySQL_MakeScriptEngine));
    ASSERT_FALSE(script.GenerationFailed());
    QString pinned = script.Text();
    // Database names are replaced first, because the host pattern on the next line matches the
    // already substituted <target>.
    pinned.replace(source, QStringLiteral("<source>")).replace(target, QStringLiteral("<target>"));
    pinned.replace(Db().Server().Host + QStringLiteral(".<target>"), QStringLiteral("<server>.<target>"));
    // The captured generator text is kept and only the timestamp becomes <time>, so the golden
    // text does not depend on when the test ran.
    pinned.replace(QRegularExpression(QStringLiteral("Generated by (.*) on \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d")),
                   QStringLiteral("Generated by \\1 on <time>"));
    EXPECT_TRUE(MatchesMySqlGolden(pinned, QStringLiteral("schema_script_sync.sql")));
    const QStringList dropped = script.DroppedObjects();
    ASSERT_EQ(dropped.size(), 1) << dropped.join(u'\n').toStdString();
    EXPECT_TRUE(dropped[0].startsWith(QStringLiteral("View ")) && dropped[0].contains(QStringLiteral("order_notes")))
        << dropped[0].toStdString();

    // The script is prefixed with USE so unqualified statements act on the target; an empty list
    // from the run means no statement reported an error.
    EXPECT_EQ(RunMySqlScript(Database(), QStringLiteral("USE ") + SchemaScriptQuoted(target) + QStringLiteral(";\r\n") +
                                             script.Text()),
              QStringList());
    // The suite database is selected again before the rows are read.
    Exec(QStringLiteral("USE ") + SchemaScriptQuoted(Db().Name()));
    EXPECT_EQ(RowsOf(target, QStringLiteral("orders")), rowsBefore);

    // The second comparison reloads both schemas from the server, so it sees the target as the
    // script left it.
    std::unique_ptr<TProjectListItem> again = ComparedItem(source, target);
    EXPECT_EQ(Differences(*again), QStringList());
}

} // namespace

}  // namespace schema_script_server_test
