/*
 * Tests the data-compare engine by feeding it rows held in memory through a fake reader on each
 * side, then checking the counts, the stored result file, the alerts, the progress messages and
 * the pause list that it produces. EngineTest builds one engine that owns two TFakeReader objects.
 * The fixture keeps raw pointers to them so that tests can set rows after ownership has moved.
 * Every EngineTest test runs three times: with both sides read on the calling thread, and with
 * read-ahead room of 1 and of 64 rows. The EngineReadThreads tests build a fresh engine for each
 * case and compare the thread that last filled a row with the test's own thread. ExpectMergeCases
 * adds one table per case and runs all of them in a single Compare, then matches results to cases
 * by their position.
 */
#include "datacompare/dc_engine.h"

#include "datacompare/dc_data.h"
#include "datacompare/dc_test_support.h"
#include "load/db/tick_clock.h"
#include "model/alert_list.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "project/system_settings.h"

#include <QSysInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace dc_engine_test {

namespace {

// A row of the test tables: an int key and a text.
std::vector<TZarvoData> Row(qint32 Id, const char* Name)
{
    // Cells come in the order of the two columns that AddTestTable maps: Id first, then Name.
    return {Int32Cell(Id), TextCell(QByteArray(Name))};
}

using TRows = std::vector<std::vector<TZarvoData>>;

// A row of the test tables keyed by Key instead of an int.
std::vector<TZarvoData> KeyRow(TZarvoData Key, const char* Name)
{
    return {std::move(Key), TextCell(QByteArray(Name))};
}

// A table merged from the rows of each side, and what its result holds.
struct TMergeCase {
    const char* Name;
    TRows Src;
    TRows Tgt;
    // These are the expected counts in the table's TDC_Result. When Completed is false,
    // ExpectMergeCases also expects the key-order alert for this table.
    int Identical;
    int Different;
    int InSource;
    int InTarget;
    int Errors;
    bool Completed;
};

// A table pair of the test tables (Id keyed, Name) in dbo on both sides.
TDCTable* AddTestTable(TDC_Tables& Tables, const QString& Name, bool Selected = true)
{
    // Each call appends a new pair. Both columns are mapped and selected on both sides, and the
    // pair is selected unless Selected is false.
    TDCTable* Table = Tables.Add();
    Table->SrcOwner = QStringLiteral("dbo");
    Table->SrcTable = Name;
    Table->TgtOwner = QStringLiteral("dbo");
    Table->TgtTable = Name;
    Table->SetSelected(Selected);
    for (const char* Column : {"Id", "Name"}) {
        TDCColumn* Item = Table->MappedCols()->Add();
        Item->SrcCol = Item->TgtCol = QString::fromLatin1(Column);
        Item->Selected = true;
    }
    // IndexPos 1 makes Id the only key column. RowWithoutAComparedCellIsAnError moves the key to
    // Name by setting Id to 0 and Name to 1.
    Table->MappedCols()->GetItem(0)->IndexPos = 1;
    return Table;
}

// A reader of rows held in the test.
class TFakeReader : public TBaseDataReader {
public:
    // Prepare serves these rows when ByTable has no entry for the table. Because Prepare only
    // overwrites Rows when it finds an entry, a table without an entry gets whatever Rows last
    // held.
    std::vector<std::vector<TZarvoData>> Rows;
    // Rows of a table by its source name, in place of Rows.
    std::map<QString, std::vector<std::vector<TZarvoData>>> ByTable;
    bool FailConnect = false;
    bool FailPrepare = false;
    // The Next that moves to this row fails; -1 none.
    int FailingNext = -1;
    // FillRecData of this row fails fatally; -1 none.
    int FatalFill = -1;

    // Stands for a server's reader, unless told to make its rows in memory.
    bool ServerLike = true;
    // The thread of the last FillRecData.
    std::thread::id ReadOn;

    bool ValidateConnection() override { return !FailConnect; }
    bool ReadsFromServer() const override { return ServerLike; }
    // Prepare runs once per table on the same reader, so it resets the error state and the
    // position each time. With FailPrepare set, it reports the failure and leaves the reader
    // closed in esFatal.
    bool Prepare(TDCTable* Table) override
    {
        TBaseDataReader::Prepare(Table);
        FErrorState = esNone;
        if (const auto Found = ByTable.find(Table->SrcTable); Found != ByTable.end())
            Rows = Found->second;
        FPos = 0;
        FOpen = !FailPrepare;
        if (FailPrepare) {
            ErrorResponse(QStringLiteral("Source query failed for ") + Table->SrcTable, esBad, 0);
            FErrorState = esFatal;
            return false;
        }
        // A known total lets the engine's progress give percentages and estimates.
        // ProgressTellsTheEstimateAndIsThrottled depends on this.
        FTotalRowsAvail = true;
        FCurTotalRows = qint64(Rows.size());
        return true;
    }
    // A closed reader counts as ended, so a failed Prepare or a failed Next stops reading.
    bool Eof() const override { return !FOpen || FPos >= Rows.size(); }
    qint64 FillRecData() override
    {
        // FPos counts from 0, so FatalFill = 1 fails the second row. FatalReadFailsTheRun expects
        // the message to say record 2.
        if (int(FPos) == FatalFill) {
            FErrorState = esFatal;
            return 0;
        }
        // This is recorded only for rows that fill successfully. The thread tests compare it with
        // the test's thread to tell whether reading ran on a thread of its own.
        ReadOn = std::this_thread::get_id();
        FRecData = Rows[FPos];
        return RowBlockLength(FRecData);
    }
    void Next() override
    {
        if (Eof())
            return;
        // FailingNext names the row that Next would move to. With FailingNext = 1, only row 0 is
        // read; the reader then closes with FReadFailed set, and Eof turns true.
        if (int(FPos) + 1 == FailingNext) {
            FReadFailed = true;
            FOpen = false;
            ErrorResponse(QStringLiteral("Read failure"), esBad, CurrentTableRow);
            return;
        }
        ++FPos;
        ++CurrentTableRow;
    }
    void Close() override { FOpen = false; }

private:
    size_t FPos = 0;
    bool FOpen = false;
};

// The merge reads both sides on the calling thread (0) or each ahead on a
// thread of its own with room for so many rows.
class EngineTest : public ::testing::TestWithParam<int> {
protected:
    // The clock starts at 100000 ticks, and each progress message advances it by Step. With Step
    // at 500, messages are half a second apart, which is where the progress test's "0.5s" comes
    // from.
    EngineTest()
    {
        Clock.Advance(100000);
        Options.SetOptionsType(otSSDataComp);
        Settings.Tempfolder = Temp.path();
        auto SrcOwned = std::make_unique<TFakeReader>();
        auto TgtOwned = std::make_unique<TFakeReader>();
        TgtOwned->SetIsTgt(true);
        // These are taken before ownership moves. They stay usable while Engine, which owns the
        // readers, lives.
        Src = SrcOwned.get();
        Tgt = TgtOwned.get();
        Engine.SetSrcReader(std::move(SrcOwned));
        Engine.SetTgtReader(std::move(TgtOwned));
        Engine.SetLoadOptions(&Options);
        Engine.SetSysSettings(&Settings);
        Engine.SetMappedTables(&Tables);
        Engine.SetClock(&Clock);
        // Free space comes from FreeMiB: 100 MiB normally, 4 MiB in the test that expects the run
        // to stop for lack of space.
        Engine.FreeBytes = [this](const QString&) { return FreeMiB * 1048576; };
        Engine.StoreIdenticalData = true;
        // Parameter 0 turns parallel reading off. Parameters 1 and 64 turn it on with that many
        // rows of read-ahead room.
        Engine.ParallelRead = GetParam() > 0;
        Engine.ReadAhead = GetParam();
        // Every progress message is recorded and moves the clock. When Answer is set, its return
        // value replaces the status, and that is how tests stop or abandon a run from inside it.
        Engine.OnProcess = [this](QString& Msg, int, int, TDataStatus& Status, int, int) {
            Messages << Msg;
            Clock.Advance(Step);
            if (Answer)
                Status = Answer(Msg);
        };
    }

    TDCTable* AddTable(const QString& Name, bool Selected = true) { return AddTestTable(Tables, Name, Selected); }

    QString AlertTexts() const
    {
        QStringList Texts;
        for (int I = 0; I < Engine.DataAlerts()->Count(); ++I)
            Texts << Engine.DataAlerts()->Items(I)->Msg;
        return Texts.join(QStringLiteral(" // "));
    }

    // This is a substring match over every alert joined together. So "rows of A did not come in
    // key order" matches the longer alert that begins "The source rows of A…".
    bool HasAlert(const QString& Msg) const { return AlertTexts().contains(Msg); }

    // Compares one table per case in one run; a table that is not completed
    // says its rows came out of key order.
    void ExpectMergeCases(const std::vector<TMergeCase>& Cases)
    {
        // All tables run in one Compare. Results are taken by index, so the results must come out
        // one per table in the order the tables were added.
        for (const TMergeCase& Case : Cases) {
            const QString Name = QString::fromLatin1(Case.Name);
            AddTable(Name);
            Src->ByTable[Name] = Case.Src;
            Tgt->ByTable[Name] = Case.Tgt;
        }
        ASSERT_TRUE(Engine.Compare()) << AlertTexts().toStdString();
        ASSERT_EQ(Engine.DataResults().size(), Cases.size());
        for (size_t I = 0; I < Cases.size(); ++I) {
            const TMergeCase& Case = Cases[I];
            SCOPED_TRACE(Case.Name);
            const TDC_Result& Result = *Engine.DataResults()[I];
            EXPECT_EQ(Result.Identical, Case.Identical);
            EXPECT_EQ(Result.Different, Case.Different);
            EXPECT_EQ(Result.InSource, Case.InSource);
            EXPECT_EQ(Result.InTarget, Case.InTarget);
            EXPECT_EQ(Result.Errors, Case.Errors);
            EXPECT_EQ(Result.Completed, Case.Completed);
            // An incomplete case must raise the key-order alert, and a complete case must raise
            // none.
            EXPECT_EQ(
                HasAlert(QStringLiteral("rows of %1 did not come in key order").arg(QString::fromLatin1(Case.Name))),
                !Case.Completed)
                << AlertTexts().toStdString();
        }
    }

    QTemporaryDir Temp;
    ManualTickClock Clock;
    TOptions Options;
    TSystemSettings Settings;
    TDC_Tables Tables;
    TBaseDCEngine Engine;
    TFakeReader* Src = nullptr;
    TFakeReader* Tgt = nullptr;
    // Size in MiB that FreeBytes reports; it is scaled by 1048576.
    qint64 FreeMiB = 100;
    qint64 Step = 500;
    QStringList Messages;
    // Unset by default, so the engine's status passes through unchanged.
    std::function<TDataStatus(const QString&)> Answer;
};

// Reading ahead hides a server's waits; rows made in memory are read
// quicker where they are merged. Either side from a server gives both a
// thread of their own, and ParallelRead off gives neither.
TEST(EngineReadThreads, ReadAheadWhereASideReadsFromAServer)
{
    // Threaded is whether each reader's rows were filled on a thread other than the test's.
    struct TCase {
        bool SrcServer;
        bool TgtServer;
        bool Parallel;
        bool Threaded;
    };
    const TCase Cases[] = {
        {false, false, true, false},
        {true, false, true, true},
        {false, true, true, true},
        {true, true, true, true},
        {true, true, false, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(::testing::Message() << "source server " << Case.SrcServer << ", target server "
                                          << Case.TgtServer << ", parallel " << Case.Parallel);
        // Each case builds its own temp folder, options, tables, readers and engine. No clock or
        // free-space function is set here.
        QTemporaryDir Temp;
        TOptions Options;
        Options.SetOptionsType(otSSDataComp);
        TSystemSettings Settings;
        Settings.Tempfolder = Temp.path();
        TDC_Tables Tables;
        AddTestTable(Tables, QStringLiteral("Item"));
        auto Src = std::make_unique<TFakeReader>();
        auto Tgt = std::make_unique<TFakeReader>();
        Tgt->SetIsTgt(true);
        Src->ServerLike = Case.SrcServer;
        Tgt->ServerLike = Case.TgtServer;
        Src->Rows = {Row(1, "a"), Row(2, "b")};
        Tgt->Rows = {Row(1, "a"), Row(2, "x"), Row(3, "c")};
        // These references are taken before the readers move into the engine, so ReadOn can be
        // checked after Compare.
        const TFakeReader& SrcRead = *Src;
        const TFakeReader& TgtRead = *Tgt;
        TBaseDCEngine Engine;
        Engine.SetSrcReader(std::move(Src));
        Engine.SetTgtReader(std::move(Tgt));
        Engine.SetLoadOptions(&Options);
        Engine.SetSysSettings(&Settings);
        Engine.SetMappedTables(&Tables);
        Engine.ParallelRead = Case.Parallel;
        ASSERT_TRUE(Engine.Compare());
        EXPECT_EQ(SrcRead.ReadOn != std::this_thread::get_id(), Case.Threaded);
        EXPECT_EQ(TgtRead.ReadOn != std::this_thread::get_id(), Case.Threaded);
        // Source has 1 a and 2 b; target has 1 a, 2 x and 3 c. So 1 matches, 2 differs in Name,
        // and 3 is only in the target, whichever thread did the reading.
        const TDC_Result& Result = *Engine.DataResults()[0];
        EXPECT_EQ(Result.Identical, 1);
        EXPECT_EQ(Result.Different, 1);
        EXPECT_EQ(Result.InTarget, 1);
        EXPECT_TRUE(Result.Completed);
    }
}

// A server is on this machine by its host: empty, localhost, this
// machine's name or a loopback address, whatever instance, port or service
// follows it.
TEST(EngineReadThreads, ServerOnThisMachineByItsHost)
{
    struct TCase {
        QString ServerName;
        bool Local;
    };
    // The local names carry an instance, port or service after a loopback or empty host. Among the
    // remote ones, "localhost" after a backslash is an instance name, not the host, and
    // 2001:db8::1 is not loopback.
    const TCase Cases[] = {
        {QString(), true},
        {QStringLiteral("localhost"), true},
        {QStringLiteral("LocalHost\\SQLEXPRESS"), true},
        {QStringLiteral("127.0.0.1,1433"), true},
        {QStringLiteral("tcp:127.0.0.1"), true},
        {QStringLiteral("localhost:1521/XE"), true},
        {QStringLiteral("[::1]:3306"), true},
        {QStringLiteral("::1"), true},
        {QStringLiteral("(local)"), true},
        {QStringLiteral("."), true},
        {QSysInfo::machineHostName(), true},
        {QStringLiteral("db.example.com"), false},
        {QStringLiteral("10.0.0.5:1521/XE"), false},
        {QStringLiteral("tcp:dbhost,1433"), false},
        {QStringLiteral("dbhost\\localhost"), false},
        {QStringLiteral("2001:db8::1"), false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.ServerName.toStdString());
        // The connection only carries the server name that the reader checks.
        TMySQLConnection Connection;
        Connection.SetServerName(Case.ServerName);
        TFakeReader Reader;
        Reader.SetConnection(&Connection);
        EXPECT_EQ(Reader.ServerOnThisMachine(), Case.Local);
        // Rows made in memory come from no server at all.
        Reader.ServerLike = false;
        EXPECT_FALSE(Reader.ServerOnThisMachine());
    }
}

// A server on this machine sets the pace itself: both sides read on the
// merging thread unless a side reads from another machine, or threads are
// asked for servers on this machine too. The rows compare the same either way.
TEST(EngineReadThreads, ServersOnThisMachineAreReadOnTheMergingThread)
{
    struct TCase {
        const char* SrcServer;
        const char* TgtServer;
        bool ThreadsForLocal;
        bool Threaded;
    };
    // When both servers are local, neither side is threaded unless ThreadsForLocal is set. When
    // either server is remote, both sides are threaded.
    const TCase Cases[] = {
        {"localhost", "127.0.0.1", false, false},
        {"localhost", "127.0.0.1", true, true},
        {"localhost", "db.example.com", false, true},
        {"db.example.com", "localhost", false, true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(::testing::Message() << Case.SrcServer << " / " << Case.TgtServer << ", threads for local "
                                          << Case.ThreadsForLocal);
        QTemporaryDir Temp;
        TOptions Options;
        Options.SetOptionsType(otSSDataComp);
        TSystemSettings Settings;
        Settings.Tempfolder = Temp.path();
        TDC_Tables Tables;
        AddTestTable(Tables, QStringLiteral("Item"));
        TMySQLConnection SrcConnection;
        SrcConnection.SetServerName(QString::fromLatin1(Case.SrcServer));
        TMySQLConnection TgtConnection;
        TgtConnection.SetServerName(QString::fromLatin1(Case.TgtServer));
        auto Src = std::make_unique<TFakeReader>();
        auto Tgt = std::make_unique<TFakeReader>();
        Tgt->SetIsTgt(true);
        Src->SetConnection(&SrcConnection);
        Tgt->SetConnection(&TgtConnection);
        Src->Rows = {Row(1, "a"), Row(2, "b")};
        Tgt->Rows = {Row(1, "a"), Row(2, "x"), Row(3, "c")};
        const TFakeReader& SrcRead = *Src;
        const TFakeReader& TgtRead = *Tgt;
        TBaseDCEngine Engine;
        Engine.SetSrcReader(std::move(Src));
        Engine.SetTgtReader(std::move(Tgt));
        Engine.SetLoadOptions(&Options);
        Engine.SetSysSettings(&Settings);
        Engine.SetMappedTables(&Tables);
        // ThreadsForLocalServers is the only read setting this test changes.
        Engine.ThreadsForLocalServers = Case.ThreadsForLocal;
        ASSERT_TRUE(Engine.Compare());
        EXPECT_EQ(SrcRead.ReadOn != std::this_thread::get_id(), Case.Threaded);
        EXPECT_EQ(TgtRead.ReadOn != std::this_thread::get_id(), Case.Threaded);
        const TDC_Result& Result = *Engine.DataResults()[0];
        EXPECT_EQ(Result.Identical, 1);
        EXPECT_EQ(Result.Different, 1);
        EXPECT_EQ(Result.InTarget, 1);
        EXPECT_TRUE(Result.Completed);
    }
}

TEST_P(EngineTest, CountsAndStoresEveryKindOfRow)
{
    AddTable(QStringLiteral("Item"));
    // Keys 1 and 5 match, 2 differs (b vs x), 3 is only in the source and 4 only in the target.
    // That gives Identical 2, and Different, InSource and InTarget 1 each.
    Src->Rows = {Row(1, "a"), Row(2, "b"), Row(3, "c"), Row(5, "e")};
    Tgt->Rows = {Row(1, "a"), Row(2, "x"), Row(4, "d"), Row(5, "e")};
    ASSERT_TRUE(Engine.Compare()) << AlertTexts().toStdString();
    ASSERT_EQ(Engine.DataResults().size(), 1u);
    const TDC_Result& Result = *Engine.DataResults()[0];
    EXPECT_EQ(Result.Identical, 2);
    EXPECT_EQ(Result.Different, 1);
    EXPECT_EQ(Result.InSource, 1);
    EXPECT_EQ(Result.InTarget, 1);
    EXPECT_EQ(Result.Errors, 0);
    EXPECT_EQ(Result.DiffSelTotal, 1);
    EXPECT_TRUE(Result.Completed);
    EXPECT_EQ(Tables.GetItem(0)->FCompareState.load(), TCompareState::csDone);

    // Reopens the file the result points to. Its header counts agree: slot 0 holds the 2 identical
    // rows, and each of the other four slots holds one row here.
    TDC_Data Data;
    ASSERT_TRUE(Data.Open(Result.Filename, true));
    const DataCompareIndex::TDataHeader& Header = Data.DataHeader();
    EXPECT_EQ(Header.TotalRows[0], 2);
    EXPECT_EQ(Header.TotalRows[1], 1);
    EXPECT_EQ(Header.TotalRows[2], 1);
    EXPECT_EQ(Header.TotalRows[3], 1);
    EXPECT_EQ(Header.TotalRows[4], 1);
}

TEST_P(EngineTest, EmptySourceHasEveryRowOnlyInTheTarget)
{
    // The source reader has no rows, so both target rows count as InTarget.
    AddTable(QStringLiteral("Item"));
    Tgt->Rows = {Row(1, "a"), Row(2, "b")};
    ASSERT_TRUE(Engine.Compare()) << AlertTexts().toStdString();
    const TDC_Result& Result = *Engine.DataResults()[0];
    EXPECT_EQ(Result.InTarget, 2);
    EXPECT_EQ(Result.Identical + Result.InSource + Result.Different, 0);
    EXPECT_TRUE(Result.Completed);
}

TEST_P(EngineTest, TablesLeftOutAreNotCounted)
{
    // B is unselected, and C is selected but already abandoned. "1 of 2" shows that C still counts
    // towards the total, yet it is skipped with an alert and gets no result.
    AddTable(QStringLiteral("A"));
    AddTable(QStringLiteral("B"), false);
    AddTable(QStringLiteral("C"))->FCompareState = TCompareState::csAbandon;
    ASSERT_TRUE(Engine.Compare()) << AlertTexts().toStdString();
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_EQ(Messages.front(), QStringLiteral("Opening 1 of 2 - A "));
    EXPECT_TRUE(HasAlert(QStringLiteral("The table/view C was ignored during compare")));
    EXPECT_EQ(Engine.DataResults().size(), 1u);
}

TEST_P(EngineTest, PauseAnswerAbandonsAndResumesTables)
{
    AddTable(QStringLiteral("A"));
    AddTable(QStringLiteral("B"));
    AddTable(QStringLiteral("C"), false);
    // Entries read "state:owner.table", separated by commas, for the selected tables only. The
    // unselected C is absent.
    EXPECT_EQ(Engine.ActiveTables(), QStringLiteral("0:dbo.A,0:dbo.B"));
    Engine.UpdateTables(QStringLiteral("3:dbo.A,3:dbo.B"));
    EXPECT_EQ(Engine.ActiveTables(), QStringLiteral("3:dbo.A,3:dbo.B"));
    // "x" is not a number, so B keeps state 3 while A goes back to 0.
    Engine.UpdateTables(QStringLiteral("0:dbo.A,x:dbo.B"));
    EXPECT_EQ(Engine.ActiveTables(), QStringLiteral("0:dbo.A,3:dbo.B"));
}

// The pause's answer names its tables: a name holding a comma and a colon
// is one table, and the tables around it keep their own states.
TEST_P(EngineTest, PauseListMatchesTablesByName)
{
    AddTable(QStringLiteral("A"));
    AddTable(QStringLiteral("a, b:c"));
    AddTable(QStringLiteral("D"));
    // Index 1 holds the name with a comma and a colon. Its text would split wrongly as
    // "state:owner.table" pieces, which is why the list form is used here.
    TBreakTables Answer = Engine.ActiveTableList();
    ASSERT_EQ(Answer.size(), 3);
    EXPECT_EQ(Answer[1].Table, QStringLiteral("a, b:c"));
    Answer[1].State = 3;
    std::swap(Answer[0], Answer[2]);   // matched by name, not by place
    Engine.UpdateTables(Answer);
    EXPECT_EQ(Engine.ActiveTables(), QStringLiteral("0:dbo.A,3:dbo.a, b:c,0:dbo.D"));
    // "missing" matches no table and is ignored. A and D are not named, so they keep their states,
    // and the commas in "a, b:c" go back to 0.
    Engine.UpdateTables(TBreakTables{TBreakTable{0, QStringLiteral("dbo"), QStringLiteral("a, b:c")},
        TBreakTable{3, QStringLiteral("dbo"), QStringLiteral("missing")}});
    EXPECT_EQ(Engine.ActiveTables(), QStringLiteral("0:dbo.A,0:dbo.a, b:c,0:dbo.D"));
}

TEST_P(EngineTest, TooLittleFreeSpaceStopsBeforeTheFirstTable)
{
    // 4 MiB is too little, so Compare fails before opening A. The message quotes the temp folder
    // and the 4 mb, and no result is made.
    FreeMiB = 4;
    AddTable(QStringLiteral("A"));
    EXPECT_FALSE(Engine.Compare());
    EXPECT_EQ(Engine.FatalErrorMsg(),
        QStringLiteral("Your data store %1 does not have enough space to proceed. Space available is only 4 mb.")
            .arg(Temp.path()));
    EXPECT_TRUE(Engine.DataResults().empty());
}

TEST_P(EngineTest, StopAskedThroughAProgressAnswerGoesThrough)
{
    AddTable(QStringLiteral("A"));
    // Answer returns dsStopped at the first progress message. Compare still reports success, and
    // stoploc records 1.
    Answer = [](const QString&) { return dsStopped; };
    EXPECT_TRUE(Engine.Compare());
    EXPECT_EQ(Engine.stoploc, 1);
}

TEST_P(EngineTest, StopBeforeAnyTableFails)
{
    AddTable(QStringLiteral("A"));
    // Stop is set before any table starts, so Compare returns false.
    Engine.SetStopCompare(true);
    EXPECT_FALSE(Engine.Compare());
}

TEST_P(EngineTest, FatalReadFailsTheRun)
{
    AddTable(QStringLiteral("A"));
    Src->Rows = {Row(1, "a"), Row(2, "b")};
    Tgt->Rows = {Row(1, "a"), Row(2, "b")};
    // The second source row fails fatally. The whole run fails, and A's result exists but is not
    // complete.
    Src->FatalFill = 1;
    EXPECT_FALSE(Engine.Compare());
    EXPECT_EQ(Engine.FatalErrorMsg(), QStringLiteral("Data Load Failure at record 2 for Source A"));
    EXPECT_FALSE(Engine.DataResults()[0]->Completed);
}

TEST_P(EngineTest, ReadFailureFailsOnlyItsTable)
{
    AddTable(QStringLiteral("A"));
    Src->Rows = {Row(1, "a"), Row(2, "b"), Row(3, "c")};
    Tgt->Rows = {Row(1, "a"), Row(2, "b"), Row(3, "c")};
    // The source stops after its first row. The target's rows 2 and 3 are not counted as
    // target-only, because the source ended by failure, not by running out of rows.
    Src->FailingNext = 1;
    EXPECT_TRUE(Engine.Compare()) << AlertTexts().toStdString();
    ASSERT_EQ(Engine.DataResults().size(), 1u);
    EXPECT_FALSE(Engine.DataResults()[0]->Completed);
    // Nothing after the failure counts as missing from the source.
    EXPECT_EQ(Engine.DataResults()[0]->InTarget, 0);
}

TEST_P(EngineTest, KeyOutOfOrderFailsOnlyItsTable)
{
    AddTable(QStringLiteral("A"));
    AddTable(QStringLiteral("B"));
    Src->ByTable[QStringLiteral("A")] = {Row(1, "a"), Row(3, "c"), Row(2, "b")};
    Src->ByTable[QStringLiteral("B")] = {Row(1, "a"), Row(2, "b")};
    // The target has no ByTable entry, so both A and B read these three rows. A's source falls
    // back from 3 to 2, and the alert names key 2. B completes even though the target has a row 3
    // that B's source lacks.
    Tgt->Rows = {Row(1, "a"), Row(2, "b"), Row(3, "c")};
    EXPECT_TRUE(Engine.Compare()) << AlertTexts().toStdString();
    ASSERT_EQ(Engine.DataResults().size(), 2u);
    EXPECT_FALSE(Engine.DataResults()[0]->Completed);
    EXPECT_TRUE(HasAlert(QStringLiteral("The source rows of A did not come in key order or their key is not unique at the "
                                        "key (2); the table was not compared")))
        << AlertTexts().toStdString();
    EXPECT_TRUE(Engine.DataResults()[1]->Completed);
}

TEST_P(EngineTest, RepeatedKeyFailsTheTable)
{
    AddTable(QStringLiteral("A"));
    // A repeated key fails the table like a key out of order. Compare's return value is not
    // checked here.
    Src->Rows = {Row(1, "a"), Row(1, "b")};
    Tgt->Rows = {Row(1, "a")};
    Engine.Compare();
    EXPECT_FALSE(Engine.DataResults()[0]->Completed);
}

TEST_P(EngineTest, ProgressTellsTheEstimateAndIsThrottled)
{
    AddTable(QStringLiteral("T"));
    for (int I = 1; I <= 8; ++I) {
        Src->Rows.push_back(Row(I, "a"));
        Tgt->Rows.push_back(Row(I, "a"));
    }
    ASSERT_TRUE(Engine.Compare()) << AlertTexts().toStdString();
    // The numbers fit 16 records, 8 per side: 4 done at 25%, 12 left, and 0.5 s between messages
    // from Step.
    EXPECT_TRUE(Messages.contains(QStringLiteral("Comparing T @ 0%, Processing 1 of 1")))
        << Messages.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(Messages.contains(
        QStringLiteral("Comparing T @ 25%, Processing 1 of 1|Last 4 records in 0.5s with 12 left,about 1 second to go")))
        << Messages.join(QStringLiteral("\n")).toStdString();

    // Messages closer than 400 ms are not sent.
    Messages.clear();
    // With 100 ms between messages, every percentage message after the first comes within 400 ms
    // of the last one sent, so only one is expected.
    Step = 100;
    Engine.Compare();
    EXPECT_EQ(Messages.filter(QStringLiteral("Comparing T @")).size(), 1)
        << Messages.join(QStringLiteral("\n")).toStdString();
}

// A row without a cell the comparison needs is an error of its own: never
// matched as equal, the rows around it compared as usual.
TEST_P(EngineTest, RowWithoutAComparedCellIsAnError)
{
    struct TCase {
        int KeyColumn;
        const char* Alert;
    };
    TDCTable* Table = AddTable(QStringLiteral("A"));
    // In the first case Id is the key, so a missing Name is a field error. In the second case Name
    // is the key, so a missing Name is a key error.
    for (const TCase& Case : {TCase{0, "Field Compare Error: the value 2 is not in the row"},
             TCase{1, "Key Field Compare Error: the key value 2 is not in the row"}}) {
        SCOPED_TRACE(Case.Alert);
        // Resetting the state lets the same table run again. Results pile up across runs, so the
        // newest one is taken with back().
        Table->FCompareState = TCompareState::csNotStarted;
        Table->MappedCols()->GetItem(0)->IndexPos = Case.KeyColumn == 0 ? 1 : 0;
        Table->MappedCols()->GetItem(1)->IndexPos = Case.KeyColumn == 1 ? 1 : 0;
        Src->Rows = {Row(1, "a"), Row(2, "b")};
        // The target's first row holds only its Id cell. That row counts as 1 error, and row 2
        // still matches.
        Tgt->Rows = {{Int32Cell(1)}, Row(2, "b")};
        ASSERT_TRUE(Engine.Compare()) << AlertTexts().toStdString();
        const TDC_Result& Result = *Engine.DataResults().back();
        EXPECT_EQ(Result.Errors, 1);
        EXPECT_EQ(Result.Identical, 1);
        EXPECT_EQ(Result.Different + Result.InSource + Result.InTarget, 0);
        EXPECT_TRUE(HasAlert(QString::fromLatin1(Case.Alert))) << AlertTexts().toStdString();
    }
}

// A column compared only through its conversion on both sides holds two
// cells, the converted value first; the next column's value follows both.
TEST_P(EngineTest, OnlyComparedColumnComparesItsFirstCellAndSkipsTheSecond)
{
    TDCTable* Table = AddTable(QStringLiteral("A"));
    TDCColumn* Name = Table->MappedCols()->GetItem(1);
    Name->SrcOC = Name->TgtOC = true;
    TDCColumn* Other = Table->MappedCols()->Add();
    Other->SrcCol = Other->TgtCol = QStringLiteral("Other");
    Other->Selected = true;
    const auto Cells = [](qint32 Id, const char* Converted, const char* Raw, const char* Next) {
        return std::vector<TZarvoData>{Int32Cell(Id), TextCell(Converted), TextCell(Raw), TextCell(Next)};
    };
    // Row 1 agrees on the converted value and on Other but not on the raw cell, and counts as
    // identical. Row 2 differs only in Other (x vs y).
    Src->Rows = {Cells(1, "A", "a", "x"), Cells(2, "B", "b", "x")};
    Tgt->Rows = {Cells(1, "A", "other raw", "x"), Cells(2, "B", "b", "y")};
    ASSERT_TRUE(Engine.Compare()) << AlertTexts().toStdString();
    const TDC_Result& Result = *Engine.DataResults()[0];
    EXPECT_EQ(Result.Identical, 1);
    EXPECT_EQ(Result.Different, 1);
    TDC_Data Data;
    ASSERT_TRUE(Data.Open(Result.Filename, true));
    EXPECT_TRUE(Data.DataHeader().DiffBit(3));
    EXPECT_FALSE(Data.DataHeader().DiffBit(2));
}

TEST_P(EngineTest, TableAbandonedWhileComparedKeepsItsRowsButIsNotComplete)
{
    AddTable(QStringLiteral("A"));
    for (int I = 1; I <= 40; ++I) {
        Src->Rows.push_back(Row(I, "a"));
        Tgt->Rows.push_back(Row(I, "a"));
    }
    // The pause dialog's answer, relayed while the engine waits for it.
    Answer = [this](const QString& Msg) {
        if (Msg.startsWith(QStringLiteral("Comparing A @")) && !Msg.contains(QStringLiteral("@ 0%")))
            Engine.UpdateTables(QStringLiteral("3:dbo.A"));
        return dsRow;
    };
    EXPECT_TRUE(Engine.Compare()) << AlertTexts().toStdString();
    const TDC_Result& Result = *Engine.DataResults()[0];
    EXPECT_GT(Result.Identical, 0);
    EXPECT_LT(Result.Identical, 40);
    EXPECT_FALSE(Result.Completed);
    EXPECT_EQ(Tables.GetItem(0)->FCompareState.load(), TCompareState::csDone);
}

// Keys the merge takes as integers (32 or 64 bits, not NULL, in a whole
// row) and keys it compares cell by cell meet in one table: in the order
// check of a side and in the matching of the two sides.
TEST_P(EngineTest, IntegerKeysAndOtherKeysMergeAsOne)
{
    // Eight little-endian bytes tagged as a 64-bit integer.
    const auto Int64Cell = [](qint64 Value) {
        QByteArray Bytes(8, '\0');
        qToLittleEndian<qint64>(Value, Bytes.data());
        return BytesCell(vkInt64, Bytes);
    };
    // Only two bytes but tagged vkInt32: a key that is cut short.
    const auto ShortInt32Cell = [](qint16 Value) {
        QByteArray Bytes(2, '\0');
        qToLittleEndian<qint16>(Value, Bytes.data());
        return BytesCell(vkInt32, Bytes);
    };
    ExpectMergeCases({
        {"NullKeysFirst",
            {KeyRow(NullCell(vkInt32), "a"), Row(1, "a"), Row(2, "b"), Row(3, "c")},
            {KeyRow(NullCell(vkInt32), "a"), Row(1, "a"), Row(2, "x"), Row(4, "d")}, 2, 1, 1, 1, 0, true},
        {"NullKeysWithOtherFields", {KeyRow(NullCell(vkInt32), "a"), Row(1, "a")},
            {KeyRow(NullCell(vkInt64), "b"), Row(1, "a")}, 1, 1, 0, 0, 0, true},
        {"IntegersAcrossWidths", {Row(1, "a"), KeyRow(Int64Cell(2), "b"), Row(3, "c"), Row(5, "e")},
            {KeyRow(Int64Cell(1), "a"), Row(2, "b"), KeyRow(Int64Cell(4), "d"), KeyRow(Int64Cell(5), "e")}, 3, 0, 1,
            1, 0, true},
        {"IntegerCutShort", {Row(1, "a"), KeyRow(ShortInt32Cell(2), "b"), Row(3, "c")},
            {Row(1, "a"), Row(2, "b"), KeyRow(ShortInt32Cell(3), "c")}, 3, 0, 0, 0, 0, true},
        {"TextKeyAmongIntegers", {Row(5, "a"), KeyRow(TextCell("6"), "b"), Row(7, "c")},
            {Row(5, "a"), KeyRow(TextCell("6"), "x"), Row(8, "d")}, 1, 1, 1, 1, 0, true},
        {"FieldsDifferAtTheirLastByte",
            {Row(1, "abcdefghijklm"), Row(2, "abcdefghij"), Row(3, "abcdefgh"), Row(4, "abc"), Row(5, "abc"),
                Row(6, "same text")},
            {Row(1, "abcdefghijklx"), Row(2, "abcdefghix"), Row(3, "abcdefgx"), Row(4, "abx"), Row(5, "abcd"),
                Row(6, "same text")},
            1, 5, 0, 0, 0, true},
        {"SourceOutOfOrderAcrossWidths", {Row(2, "b"), KeyRow(Int64Cell(1), "a")}, {Row(1, "a"), Row(2, "b")}, 1, 0,
            0, 1, 0, false},
        {"SourceKeyRepeatedAcrossWidths", {Row(1, "a"), KeyRow(Int64Cell(1), "b")}, {Row(1, "a"), Row(2, "b")}, 1, 0,
            0, 0, 0, false},
        {"TargetNullKeyAfterAnInteger", {Row(1, "a"), Row(2, "b")}, {Row(1, "a"), KeyRow(NullCell(vkInt32), "b")}, 1,
            0, 0, 0, 0, false},
        {"TargetOutOfOrderAfterAShortKey", {Row(1, "a"), Row(2, "b")},
            {KeyRow(ShortInt32Cell(2), "b"), Row(1, "a")}, 1, 0, 1, 0, 0, false},
    });
}

// A stretch of rows keyed by integers meets a row it cannot take (a key
// cut short, of another width, number form or length, a short row, a text
// key, a key out of order) after some rows it took: the row is compared as
// any other, the order check looks at the key before it, and the rows after
// it are taken again.
TEST_P(EngineTest, IntegerKeyStretchesLeaveAtARowTheyCannotTakeAndComeBack)
{
    // Writes Value little-endian and then truncates it to Size bytes. For example, Size 2 keeps
    // the low two bytes of 5, and Size 6 keeps six bytes of 3. NumForm0 is passed through
    // unchanged.
    const auto IntCell = [](quint8 Kind, qint64 Value, int Size, quint8 NumForm0 = 0) {
        QByteArray Bytes(8, '\0');
        qToLittleEndian<qint64>(Value, Bytes.data());
        Bytes.resize(Size);
        return BytesCell(Kind, Bytes, NumForm0);
    };
    const auto Int64Row = [&](qint64 Id, const char* Name) { return KeyRow(IntCell(vkInt64, Id, 8), Name); };
    // Rows First to Last, each named "a".
    const auto Rows = [](int First, int Last) {
        TRows Result;
        for (int Id = First; Id <= Last; ++Id)
            Result.push_back(Row(Id, "a"));
        return Result;
    };
    // Concatenates the parts in order.
    const auto Join = [](std::initializer_list<TRows> Parts) {
        TRows Result;
        for (const TRows& Part : Parts)
            Result.insert(Result.end(), Part.begin(), Part.end());
        return Result;
    };
    ExpectMergeCases({
        {"KeyCutShort", Join({Rows(1, 4), {KeyRow(IntCell(vkInt32, 5, 2), "a")}, Rows(6, 9)}),
            Join({Rows(1, 8), {Row(9, "b")}}), 8, 1, 0, 0, 0, true},
        {"TargetKeyCutShortOutOfOrder", Rows(1, 9), Join({Rows(1, 4), {KeyRow(IntCell(vkInt32, 3, 2), "a")}}), 4,
            0, 0, 0, 0, false},
        {"SourceKeyOutOfOrderAfterComingBack",
            Join({Rows(1, 3), {KeyRow(IntCell(vkInt32, 4, 2), "a")}, Rows(5, 7), Rows(6, 6)}), Rows(1, 9), 7, 0, 0, 0,
            0, false},
        {"KeyRepeatedAfterComingBack", Rows(1, 9),
            Join({Rows(1, 2), {KeyRow(IntCell(vkInt32, 3, 6), "a")}, Rows(4, 6), Rows(6, 6)}), 6, 0, 0, 0, 0, false},
        {"WiderKeysBetweenNarrowOnes",
            Join({Rows(1, 3), {Int64Row(4, "a"), Int64Row(5, "a"), Int64Row(6, "x")}, Rows(7, 8)}),
            Join({{Int64Row(1, "a"), Int64Row(2, "a")}, Rows(3, 8)}), 7, 1, 0, 0, 0, true},
        {"TextKeyAfterWideKeys", {Int64Row(1, "a"), Int64Row(2, "a"), Int64Row(3, "a"), KeyRow(TextCell("4"), "a")},
            {Int64Row(1, "a"), Int64Row(2, "a"), Int64Row(3, "a"), KeyRow(TextCell("4"), "a")}, 4, 0, 0, 0, 0, true},
        {"TextKeyBeforeItsIntegerAfterWideKeys", {Int64Row(1, "a"), Int64Row(2, "a"), Int64Row(3, "a"),
            KeyRow(TextCell("2"), "a")}, Rows(1, 4), 3, 0, 0, 0, 0, false},
        {"KeysWithANumberForm",
            {KeyRow(IntCell(vkInt32, 1, 4, 7), "a"), KeyRow(IntCell(vkInt32, 2, 4, 7), "a"),
                KeyRow(IntCell(vkInt32, 3, 4, 7), "a"), KeyRow(IntCell(vkInt32, 4, 4, 3), "a"),
                KeyRow(TextCell("3"), "a")},
            Rows(1, 6), 4, 0, 0, 0, 0, false},
        {"RowWithoutItsFieldAfterAStretch", Join({Rows(1, 4), {{Int32Cell(5)}}, Rows(6, 8)}), Rows(1, 8), 7, 0, 0,
            0, 1, true},
        {"TargetRowMissingAfterAStretch", Rows(1, 8), Join({Rows(1, 3), Rows(5, 8)}), 7, 0, 1, 0, 0, true},
        {"SourceRowMissingAfterAStretch", Join({Rows(1, 3), Rows(5, 8)}), Rows(1, 8), 7, 0, 0, 1, 0, true},
    });
}

TEST_P(EngineTest, AverageMinutesKeepsTheLastThirtyEstimates)
{
    // The average is over the values given so far: 10, then (10+20)/2 = 15.
    EXPECT_EQ(Engine.AverageMinutes(10), 10);
    EXPECT_EQ(Engine.AverageMinutes(20), 15);
    for (int I = 0; I < 40; ++I)
        Engine.AverageMinutes(2);
    // After 40 calls with 2, the last thirty values are 29 twos and then 32: (58+32)/30 = 3.
    EXPECT_EQ(Engine.AverageMinutes(32), 3);
}

// The instances are named OnOneThread, AheadBy1 and AheadBy64.
INSTANTIATE_TEST_SUITE_P(Reading, EngineTest, ::testing::Values(0, 1, 64),
    [](const ::testing::TestParamInfo<int>& Info) {
        return Info.param == 0 ? std::string("OnOneThread") : "AheadBy" + std::to_string(Info.param);
    });

} // namespace

}  // namespace dc_engine_test
