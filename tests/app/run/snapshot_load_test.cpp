/*
 * Loads snapshot files as a side's schema through the run control's loader worker and checks what
 * the receiver gets back. Each test sets the snapshot connection's filename, issues taLoadSchema
 * with progress and completion callbacks, and waits for the worker to finish. Options adopted by
 * the item's edit project are set before the load, so they steer what it fills. Cases cover golden
 * files of two server families, a truncated file, a SQL Server snapshot written out of order, and
 * a fixture whose definitions cannot be scripted.
 */
#include "app/run/control_unit.h"

#include "app/run/load_thread.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/file_schema.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/snapshot_connections.h"
#include "run_test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace snapshot_load_test {

using run_test::TRecordingReceiver;
using run_test::WaitForWorker;

// Schema loads of a snapshot side through the run control's workers.
class SnapshotLoadTest : public ::testing::Test {
protected:
    // Sets the file, gives the item ID 5 and starts the command; it returns without waiting, so
    // the caller must wait on the worker.
    TLoadThread* LoadSchema(const QString& Filename)
    {
        Connection.Filename = Filename;
        Item.ID = 5;
        EXPECT_TRUE(Control.Command(taLoadSchema, &Item,
            {MakeEventRec(etiLoadMessage, QStringLiteral("OnLoadMessage")),
                MakeEventRec(etiLoadSchema, QStringLiteral("OnLoadComplete"))},
            nullptr, &Receiver, &Connection));
        return Control.LoaderThread();
    }

    // The message text (Args[3]) of each recorded progress call, in order.
    QStringList Progress() const
    {
        QStringList Texts;
        for (const auto& Call : Receiver.CallsOf(QStringLiteral("OnLoadMessage")))
            Texts.append(Call.Args[3]);
        return Texts;
    }

    TRecordingReceiver Receiver;
    TSnapshotConnection Connection;
    TProjectListItem Item;
    TControlUnit Control;
};

// A snapshot file of one server family and the schema class it holds.
struct TFamilyCase {
    // A file name under the golden fixtures folder.
    const char* File;
    // Expected as Args[1], the class name DescribeItem records for the handed-over item.
    const char* SchemaClass;
    // Set on the project's options before the load.
    TOptionsType Options;
};

class SnapshotFamilyTest : public SnapshotLoadTest, public ::testing::WithParamInterface<TFamilyCase> {};

TEST_P(SnapshotFamilyTest, LoadsSortsAndHandsTheSchemaOver)
{
    // The project's options steer the definitions the load fills.
    auto Options = std::make_unique<TOptions>();
    // The options pass to the project through release(), and the project moves into the item; this
    // has to happen before LoadSchema starts the worker.
    Options->SetOptionsType(GetParam().Options);
    auto Project = std::make_unique<TStandardProject>();
    Project->AdoptOptions(Options.release());
    Item.SetEditProject(std::move(Project));
    TLoadThread* Worker
        = LoadSchema(QStringLiteral(SQLQRX_SOURCE_DIR "/tests/fixtures/golden/") + QString::fromUtf8(GetParam().File));
    ASSERT_TRUE(WaitForWorker(Worker));
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnLoadComplete"));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls.front().Args[3], QString::number(rsOK)) << Calls.front().Args[4].toStdString();
    // The file must hold the family's own schema class.
    EXPECT_EQ(Calls.front().Args[1], QString::fromUtf8(GetParam().SchemaClass));
    ASSERT_EQ(Receiver.Taken.size(), 1u);
    const auto* Schema = dynamic_cast<const TBaseSchema*>(Receiver.Taken.front().get());
    ASSERT_NE(Schema, nullptr);
    // Sorted as a live load sorts: tables by name, then owner.
    for (int I = 1; I < Schema->Tables()->Count(); ++I)
        EXPECT_LE(TBaseList::SortNameOwner(Schema->Tables()->Items(I - 1), Schema->Tables()->Items(I)), 0);
    // Exactly these two messages, in this order, with nothing between them.
    EXPECT_EQ(Progress(), (QStringList{QStringLiteral("Starting Schema Load from file..."),
                              QStringLiteral("Completed Schema Load...")}));
}

INSTANTIATE_TEST_SUITE_P(Families, SnapshotFamilyTest,
    ::testing::Values(TFamilyCase{"snapshot_mysql8.xml", "TMySQLSchema", otMySQLComp},
        TFamilyCase{"snapshot_oracle11.xml", "TOracle11Schema", otOraComp}),
    [](const auto& Info) { return std::string(Info.param.SchemaClass); });

TEST_F(SnapshotLoadTest, AnUnreadableFileGivesNoSchemaAndSaysSo)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Filename = Dir.filePath(QStringLiteral("broken.snp"));
    QFile File(Filename);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // The elements are left unclosed and name a class that does not exist, so the read cannot
    // produce a schema.
    File.write("<Snapshot><Schema Class=\"NoSuchSchema\">");
    File.close();

    TLoadThread* Worker = LoadSchema(Filename);
    ASSERT_TRUE(WaitForWorker(Worker));
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnLoadComplete"));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls.front().Args[1], QStringLiteral("null"));
    EXPECT_EQ(Calls.front().Args[3], QString::number(rsError));
    // The exact text handed with the failure.
    EXPECT_EQ(Calls.front().Args[4], QStringLiteral("Cannot load snapshot"));
    EXPECT_TRUE(Receiver.Taken.empty());
}

// A SQL Server snapshot of two tables stored out of order: the load hands
// them over sorted, as a live load would.
TEST_F(SnapshotLoadTest, ASQLServerSnapshotComesBackSortedByName)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Filename = Dir.filePath(QStringLiteral("server.snp"));
    {
        // Lives on the stack for this block only; its tables are written in this order and then
        // freed when the block ends.
        TSQL2019Schema Written;
        // Written as zeta, then alpha, the reverse of sorted order, so a sorted result proves the
        // load sorts.
        for (const char* Name : {"zeta", "alpha"}) {
            auto Table = std::make_unique<TSQL2014Table>();
            Table->SetName(QString::fromUtf8(Name));
            Table->SetOwner(QStringLiteral("dbo"));
            Written.Tables()->Add(std::move(Table));
        }
        TFileSchema Saver;
        Saver.LoadType = ltSQLServer;
        Saver.SetSchema(&Written);   // borrowed for the save
        // The result is kept so that the release below runs before the assertion can return.
        const bool Saved = Saver.Save(Filename);
        (void)Saver.ReleaseSchema().release();
        ASSERT_TRUE(Saved) << Saver.FErrorMsg.toStdString();
    }
    auto Options = std::make_unique<TOptions>();
    // Must be set before the load, like the family cases above.
    Options->SetOptionsType(otSSComp);
    auto Project = std::make_unique<TStandardProject>();
    Project->AdoptOptions(Options.release());
    Item.SetEditProject(std::move(Project));

    TLoadThread* Worker = LoadSchema(Filename);
    ASSERT_TRUE(WaitForWorker(Worker));
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnLoadComplete"));
    ASSERT_EQ(Calls.size(), 1u);
    ASSERT_EQ(Calls.front().Args[3], QString::number(rsOK)) << Calls.front().Args[4].toStdString();
    ASSERT_EQ(Receiver.Taken.size(), 1u);
    const auto* Schema = dynamic_cast<const TBaseSchema*>(Receiver.Taken.front().get());
    ASSERT_NE(Schema, nullptr);
    ASSERT_EQ(Schema->Tables()->Count(), 2);
    // Sorted by name, alpha now comes first although it was written second.
    EXPECT_EQ(Schema->Tables()->ItemAs<TBaseObject>(0)->Name(), QStringLiteral("alpha"));
    EXPECT_EQ(Schema->Tables()->ItemAs<TBaseObject>(1)->Name(), QStringLiteral("zeta"));
}

// Definitions that cannot be written would compare as equal whatever they
// hold: such a snapshot fails its load as a live load would.
TEST_F(SnapshotLoadTest, AnUnscriptableDefinitionFailsTheLoad)
{
    auto Options = std::make_unique<TOptions>();
    Options->SetOptionsType(otSSComp);
    auto Project = std::make_unique<TStandardProject>();
    Project->AdoptOptions(Options.release());
    Item.SetEditProject(std::move(Project));
    // The format fixture holds a parameter without a name.
    TLoadThread* Worker = LoadSchema(QStringLiteral(SQLQRX_SOURCE_DIR "/tests/fixtures/golden/snapshot_sql2019.xml"));
    ASSERT_TRUE(WaitForWorker(Worker));
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnLoadComplete"));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls.front().Args[3], QString::number(rsError));
    // Only a non-empty reason is required, not any fixed text.
    EXPECT_FALSE(Calls.front().Args[4].isEmpty());
    EXPECT_TRUE(Receiver.Taken.empty());
}

} // namespace snapshot_load_test
