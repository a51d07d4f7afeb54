/*
 * Runs a whole data compare through the run control unit, with fakes in place of everything
 * outside the program. TDataRunFactory hands out connections that open nothing, loaders that build
 * a schema from a function or fail with a set alert, and readers with no rows. Each test sets the
 * factory's schemas or failure text, then calls Run, which issues taDataRunProject and waits for
 * the loader thread. It then checks the one OnProjectData call's arguments and the OnLoadMessage
 * progress texts. The readers write the conversion they were validated with into the factory's
 * atomics, which start at -1 so a test can tell whether validation happened at all.
 */
#include "app/run/control_unit.h"

#include "app/run/load_thread.h"
#include "app/run/worker_factory.h"
#include "datacompare/base_data_reader.h"
#include "datacompare/dc_mapper_schemas.h"
#include "load/sqlserver/load.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "model/alert_list.h"
#include "model/base_schema.h"
#include "project/dc_project.h"
#include "project/dc_tables.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/snapshot_connections.h"
#include "project/system_settings.h"
#include "run_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace worker_data_compare_test {

using run_test::TRecordingReceiver;
using run_test::WaitForWorker;

// A live connection to a supported server that opens nothing.
class TSupportedConnect : public run_test::TFakeConnect {
public:
    // Always true, so every connection this class stands for counts as supported.
    bool GetIsSupported() override { return true; }
};

// A loader whose data schema is made by a function, or that fails with the
// alert it is given.
class TMadeLoad : public TLoad {
public:
    // An empty FailAlert makes the loader succeed with the schema Make builds; any other text
    // makes it fail with that text.
    TMadeLoad(TBasePhysicalConnect* Connect, std::function<std::unique_ptr<TBaseSchema>()> Make, QString FailAlert)
        : TLoad(Connect)
        , FMake(std::move(Make))
        , FFailAlert(std::move(FailAlert))
    {
    }

    bool LoadDataSchema() override
    {
        // A set alert wins over the schema function, which is then never called.
        if (!FFailAlert.isEmpty()) {
            // The alert is fatal and filed under "Tables"; the source-failure test expects this
            // text to reach the run's error message.
            AddAlert(FFailAlert, esFatal, QStringLiteral("Tables"));
            return false;
        }
        // Make runs on every load, so each side and each run gets its own schema object.
        SetSchema(FMake());
        return true;
    }

private:
    std::function<std::unique_ptr<TBaseSchema>()> FMake;
    QString FFailAlert;
};

// A reader of a table without rows; it notes its conversion when the
// comparison validates it.
class TEmptyReader : public TBaseDataReader {
public:
    // The pointer goes into one of the factory's atomics; the fixture keeps the factory alive past
    // the worker's end.
    explicit TEmptyReader(std::atomic<int>* ConvertToSeen)
        : FConvertToSeen(ConvertToSeen)
    {
    }
    bool ValidateConnection() override
    {
        // Records ConvertTo when the comparison validates the reader, so a test can tell which
        // side converts. The value is atomic because the worker thread writes it and the test
        // thread reads it after the wait.
        FConvertToSeen->store(ConvertTo());
        return true;
    }
    bool ReadsFromServer() const override { return false; }
    bool Prepare(TDCTable* Table) override
    {
        // Runs the base preparation, then clears the error state so the empty table counts as
        // ready.
        TBaseDataReader::Prepare(Table);
        FErrorState = esNone;
        return true;
    }

private:
    std::atomic<int>* FConvertToSeen;
};

// The real data comparison over fake connections, loaders and readers: a
// side's loader is chosen by its connection's database name.
class TDataRunFactory : public TWorkerFactory {
public:
    std::function<std::unique_ptr<TBaseSchema>()> SourceSchema;
    std::function<std::unique_ptr<TBaseSchema>()> TargetSchema;
    QString SourceFailAlert;
    // -1 means that side's reader was never validated; the nothing-to-compare cases expect the
    // source to stay at -1.
    std::atomic<int> SourceConvertTo{-1};
    std::atomic<int> TargetConvertTo{-1};

    std::unique_ptr<TBasePhysicalConnect> CreatePhysicalConnect(const TBaseConnection& Connection) override
    {
        // Connections that ReadsFile accepts get no live connection at all.
        if (ReadsFile(Connection))
            return nullptr;
        return std::make_unique<TSupportedConnect>();
    }
    std::unique_ptr<TLoad> CreateLoad(const TBaseConnection& Connection, TBasePhysicalConnect* Connect) override
    {
        // The fixture names the target database "tgt" and the source "src", so this is how the two
        // sides are told apart. The cast relies on both of the fixture's sides being
        // TSQLConnection.
        const bool Target = static_cast<const TSQLConnection&>(Connection).Database() == QLatin1String("tgt");
        // Only the source can be made to fail; the target is always given an empty alert.
        return std::make_unique<TMadeLoad>(
            Connect, Target ? TargetSchema : SourceSchema, Target ? QString() : SourceFailAlert);
    }
    std::unique_ptr<TBaseDataReader> CreateDataReader(
        TBaseConnection& Connection, TBasePhysicalConnect&, bool IsTarget) override
    {
        // Each side's reader reports into its own atomic, picked by IsTarget.
        auto Reader = std::make_unique<TEmptyReader>(IsTarget ? &TargetConvertTo : &SourceConvertTo);
        Reader->SetConnection(&Connection);
        // The side flag is what separates the target reader, which the first test expects to
        // convert, from the source reader.
        Reader->SetIsTgt(IsTarget);
        return Reader;
    }
};

// Returns a schema maker rather than a schema, so each load builds a fresh one. The names are
// copied into the lambda, which therefore outlives the initializer list. Each name becomes table
// shop.<name> with columns id and qty and a primary key on id. An empty list gives a schema with
// no tables. For example, SchemaOf({"orders"}) yields a MySQL-kind schema holding shop.orders.
std::function<std::unique_ptr<TBaseSchema>()> SchemaOf(std::initializer_list<QString> Tables)
{
    // The copy is what the lambda captures, because the initializer list itself does not last past
    // this call.
    const QStringList Names(Tables);
    return [Names] {
        std::unique_ptr<TBaseSchema> Schema = NewTestSchema(TTestServer::MySQL);
        for (const QString& Name : Names) {
            TBaseTable* Table = AddTestTable(*Schema, QStringLiteral("shop"), Name,
                {TTestColumn{QStringLiteral("id")}, TTestColumn{QStringLiteral("qty")}});
            AddTestKey(*Table, QStringLiteral("PRIMARY"), true, {QStringLiteral("id")});
        }
        return Schema;
    };
}

// A data compare project of two SQL Server databases run by the run control.
class WorkerDataCompareTest : public ::testing::Test {
protected:
    WorkerDataCompareTest()
    {
        // Both folders point into a temporary folder of this test, which is removed along with the
        // fixture.
        Settings.Tempfolder = Temp.path();
        Settings.Scriptfolder = Temp.path();
        // The run reads the global settings; the destructor sets them back to null so no later
        // test sees this freed object.
        SetGlobalSystemSettings(&Settings);
        Project.SetSourceType(QStringLiteral("TSQLConnection"));
        Project.SetTargetType(QStringLiteral("TSQLConnection"));
        const std::pair<TBaseConnection*, const char*> Sides[]
            = {{Project.SourceConnection(), "src"}, {Project.TargetConnection(), "tgt"}};
        for (const auto& [Connection, Name] : Sides) {
            Connection->SetServerName(QStringLiteral("db.example"));
            // These database names are what TDataRunFactory::CreateLoad goes by when it picks a
            // side's schema and failure.
            static_cast<TSQLConnection*>(Connection)->SetDatabase(QString::fromLatin1(Name));
        }
        Project.CreateOptions();
        Item.ID = 11;
        // By default both sides hold the same orders table, so the mapping finds one pair to
        // compare.
        Factory->SourceSchema = SchemaOf({QStringLiteral("orders")});
        Factory->TargetSchema = SchemaOf({QStringLiteral("orders")});
    }
    ~WorkerDataCompareTest() override { SetGlobalSystemSettings(nullptr); }

    // Runs the comparison; the one hand-back call's arguments.
    QStringList Run()
    {
        // OnLoadMessage carries the progress texts and OnProjectData carries the result; the
        // receiver records both.
        EXPECT_TRUE(Control->Command(taDataRunProject, &Item,
            {MakeEventRec(etiLoadMessage, QStringLiteral("OnLoadMessage")),
                MakeEventRec(etiLoadProjectData, QStringLiteral("OnProjectData"))},
            nullptr, &Receiver, &Project));
        // The receiver is filled from the worker thread, so it is read only after the worker has
        // ended.
        EXPECT_TRUE(WaitForWorker(Control->LoaderThread()));
        const auto Calls = Receiver.CallsOf(QStringLiteral("OnProjectData"));
        EXPECT_EQ(Calls.size(), 1u);
        // An empty list on a missing call makes the callers' size assertion fail rather than index
        // out of range.
        return Calls.empty() ? QStringList() : Calls.front().Args;
    }

    // The progress text is argument 3 of each OnLoadMessage call, kept in the order the calls
    // arrived.
    QStringList Progress() const
    {
        QStringList Texts;
        for (const auto& Call : Receiver.CallsOf(QStringLiteral("OnLoadMessage")))
            Texts.append(Call.Args[3]);
        return Texts;
    }

    QTemporaryDir Temp;
    TSystemSettings Settings;
    TDataCompareProject Project;
    TProjectListItem Item;
    TRecordingReceiver Receiver;
    std::shared_ptr<TDataRunFactory> Factory = std::make_shared<TDataRunFactory>();
    // Declared last, so it is destroyed first, before the receiver, project and settings it was
    // handed. It shares ownership of the factory with the fixture.
    std::unique_ptr<TControlUnit> Control = std::make_unique<TControlUnit>(nullptr, Factory);
};

TEST_F(WorkerDataCompareTest, ComparesTheMappedTablesAndHandsTheResultsOver)
{
    const QStringList Args = Run();
    // Argument 5 is the result code and 6 its text, printed if the code is wrong. Arguments 1 to 3
    // name the classes of the list, its items and the schema that are handed over.
    ASSERT_EQ(Args.size(), 8);
    EXPECT_EQ(Args[5], QString::number(rsOK)) << Args[6].toStdString();
    EXPECT_EQ(Args[1], QStringLiteral("TBaseList"));
    EXPECT_EQ(Args[2], QStringLiteral("TDC_Tables"));
    EXPECT_EQ(Args[3], QStringLiteral("TMySQLSchema"));
    const QString Host = QStringLiteral("db.example");
    // The run's steps, then the engine's own reports through the same relay.
    EXPECT_EQ(Progress().mid(0, 10),
        (QStringList{QStringLiteral("Connecting to ") + Host, QStringLiteral("Connected to ") + Host,
            QStringLiteral("Connecting to ") + Host, QStringLiteral("Connected to ") + Host,
            QStringLiteral("Loading source schema..."), QStringLiteral("Loading target schema..."),
            QStringLiteral("Mapping Schema..."), QStringLiteral("Mapping Schema Complete..."),
            QStringLiteral("Refreshing mapped items"), QStringLiteral("Starting Compare...")}));
    // The engine's last report names the compared table.
    EXPECT_TRUE(Progress().last().startsWith(QStringLiteral("Completed compare of orders")));
    // Two SQL Server sides: only the target converts, towards SQL Server.
    EXPECT_EQ(Factory->SourceConvertTo.load(), int(cvtNone));
    EXPECT_EQ(Factory->TargetConvertTo.load(), int(cvtSQLSvr));
}

TEST_F(WorkerDataCompareTest, AStopDuringTheComparisonHandsNoResultsOver)
{
    // The hook runs on the worker as each message is relayed. Calls.back() is the message just
    // recorded, so the stop lands right as the comparison starts.
    Receiver.DuringLoadMessage = [this] {
        if (Receiver.Calls.back().Args[3] == QLatin1String("Starting Compare..."))
            Control->LoaderThread()->StopDataLoad();
    };
    const QStringList Args = Run();
    ASSERT_EQ(Args.size(), 8);
    EXPECT_EQ(Args[5], QString::number(rsError));
    EXPECT_EQ(Args[6], QStringLiteral("Cancelled by user"));
    // "null" in place of a class name means no list and no schema are handed over.
    EXPECT_EQ(Args[1], QStringLiteral("null"));
    EXPECT_EQ(Args[3], QStringLiteral("null"));
}

// A run that finds nothing to compare: how the project and the schemas are,
// and the text the receiver gets.
struct TNothingCase {
    // Used as the suffix of each generated test's name.
    const char* Name;
    // True keeps orders on both sides plus a deselected pair; false empties both schemas.
    bool TablesOnBothSides;
    bool ShownSettings;
    QString Expected;
};

// Joins the fixture with the case parameter, so each case gets a fresh project, factory and
// control unit.
class NothingToCompareTest : public WorkerDataCompareTest, public ::testing::WithParamInterface<TNothingCase> {};

TEST_P(NothingToCompareTest, SaysWhyAndHandsNothingOver)
{
    Project.ShownSettings = GetParam().ShownSettings;
    if (GetParam().TablesOnBothSides) {
        // A pair kept from an earlier run, deselected, in a manual project.
        Project.SetUpdateMode(2);
        TDCTable* Pair = Project.MappedTables()->Add();
        Pair->SrcOwner = Pair->TgtOwner = QStringLiteral("shop");
        Pair->SrcTable = Pair->TgtTable = QStringLiteral("orders");
        Pair->SetSelected(false);
    } else {
        // Schemas with no tables leave the mapping with no pairs at all.
        Factory->SourceSchema = SchemaOf({});
        Factory->TargetSchema = SchemaOf({});
    }
    const QStringList Args = Run();
    ASSERT_EQ(Args.size(), 8);
    EXPECT_EQ(Args[5], QString::number(rsError));
    EXPECT_EQ(Args[6], GetParam().Expected);
    EXPECT_EQ(Args[1], QStringLiteral("null"));
    // The run stops before comparing, so no reader is validated and the source atomic keeps its
    // starting -1.
    EXPECT_FALSE(Progress().contains(QStringLiteral("Starting Compare...")));
    EXPECT_EQ(Factory->SourceConvertTo.load(), -1);
}

// The first two cases differ only in ShownSettings, which alone changes the text given for an
// empty mapping.
INSTANTIATE_TEST_SUITE_P(Runs, NothingToCompareTest,
    ::testing::Values(TNothingCase{"NoTablesAfterSettingsWereShown", false, true,
                          QStringLiteral("Has the schema changed? Nothing found to Data Compare.")},
        TNothingCase{"NoTables", false, false,
            QStringLiteral("Nothing found to Data Compare. Try editing the project and Select Tables.")},
        TNothingCase{"NoTableSelected", true, false,
            QStringLiteral("There are tables available but nothing selected. Edit project.")}),
    [](const ::testing::TestParamInfo<TNothingCase>& Info) { return std::string(Info.param.Name); });

TEST_F(WorkerDataCompareTest, ASnapshotSourceDoesNothingAndReportsAnError)
{
    auto Snapshot = std::make_unique<TSnapshotConnection>();
    Snapshot->Filename = Temp.filePath(QStringLiteral("side.snp"));
    // The project adopts the released connection and owns it from here on.
    Project.AdoptSourceConnection(Snapshot.release());
    const QStringList Args = Run();
    ASSERT_EQ(Args.size(), 8);
    EXPECT_EQ(Args[5], QString::number(rsError));
    EXPECT_FALSE(Args[6].isEmpty());
    // No progress at all: the run fails before it reports a single connection attempt.
    EXPECT_TRUE(Progress().isEmpty());
}

TEST_F(WorkerDataCompareTest, ASourceLoadFailingWithoutTextGivesItsLastAlert)
{
    Factory->SourceFailAlert = QStringLiteral("no rights on shop.orders");
    const QStringList Args = Run();
    ASSERT_EQ(Args.size(), 8);
    EXPECT_EQ(Args[5], QString::number(rsError));
    EXPECT_TRUE(Args[6].contains(QStringLiteral("no rights on shop.orders"))) << Args[6].toStdString();
    // The target schema is never loaded once the source has failed.
    EXPECT_FALSE(Progress().contains(QStringLiteral("Loading target schema...")));
}

TEST_F(WorkerDataCompareTest, TheScriptOfAComparisonWithoutResultsIsNothingToRun)
{
    // Script generation runs here with no comparison done before. Argument 3 of OnLoadComplete is
    // the result code and argument 4 the script, which must come back empty with an OK code.
    ASSERT_TRUE(Control->Command(taGenDataScript, &Item,
        {MakeEventRec(etiGenDataScript, QStringLiteral("OnLoadComplete"))}, nullptr, &Receiver, &Project));
    ASSERT_TRUE(WaitForWorker(Control->LoaderThread()));
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnLoadComplete"));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls.front().Args[3], QString::number(rsOK)) << Calls.front().Args[4].toStdString();
    EXPECT_TRUE(Calls.front().Args[4].isEmpty());
}

} // namespace worker_data_compare_test
