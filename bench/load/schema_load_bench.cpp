// The whole load of a SQL Server 2019 database on the replay driver:
// 20,000 tables of 20 columns, two indexes and a foreign key each, loaded
// by LoadSchema with every loader that exists (the kinds without one answer
// at once; a loader that joins later finds its statements answered empty).
// Measured against a bare read of the same rows through the same driver,
// the best of several runs of each, the two taking turns; the goal guards
// against a look-up per row in any loader.
//
//   schema_load_bench [--tables N] [--runs N]
//   SCHEMA_LOAD_BENCH_TRACE=1 shows the statements answered empty.
//
// The statements are found by running the load: every statement the
// fixtures do not answer is answered empty (a count with 0), and the
// table, column and index queries with the generated rows, whose cells
// follow the loader tests' row files.

#include "bench_goal.h"
#include "core/core_classes.h"
#include "load/db/db_connection.h"
#include "load/db/db_fixture.h"
#include "load/db/db_query.h"
#include "load/db/replay_driver.h"
#include "load/db/tick_clock.h"
#include "load/load_layer_classes.h"
#include "load/sqlserver/sql2005_load.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "model/alert_list.h"
#include "model/model_classes.h"
#include "model/sqlserver/sql_schema.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "project/options/options.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "project/server_connections.h"
#include "sqltext/sqltext_classes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// Fixture keys end with this line end. Template looks a statement up with it, Answer appends it,
// Text joins lines with it and BareReadMs splits on it, so each answer's text has the same form as
// the lookup.
const QString LineEnd = QStringLiteral("\r\n");
// Prepare looks for this prefix in the load's alerts and takes the SQL that follows it as a
// statement to answer.
const QString Missing = QStringLiteral("No fixture answers the statement:\n");

// The columns and first row of a loader test's row file.
DbFixtureStatement Template(const char* Name)
{
    QFile File(QStringLiteral(SQLQRX_FIXTURES "/sqlserver_load/") + QString::fromLatin1(Name));
    if (!File.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(std::string("cannot read ") + Name);
    DbFixtureSet Set;
    // The row file's text is wrapped as a one-statement fixture whose SQL is "template", so the
    // parser reads its columns and rows. The lookup key carries the line end, the same form Answer
    // gives its keys.
    Set.Parse(QStringLiteral("statement\nsql: template\n") + QString::fromUtf8(File.readAll())
                  + QStringLiteral("end\n"),
              QString::fromLatin1(Name));
    const DbFixtureStatement* Found = Set.Find(QStringLiteral("template") + LineEnd);
    // Callers copy Rows[0], and the index row file also needs Rows[1], so an empty statement must
    // fail here and not later.
    if (!Found || Found->Rows.empty())
        throw std::runtime_error(std::string("no rows in ") + Name);
    return *Found;
}

QVariant Int(int Value)
{
    return QVariant(Value);
}

// The loader with its query builders open to the bench.
class BenchLoad : public TSQL2005Load {
public:
    using TSQL2005Load::TSQL2005Load;
};

// Prepare must run before LoadMs or BareReadMs, since only Prepare fills FBig and adds the answers
// with all the rows. Without it the bare read finds no rows and throws.
class Bench {
public:
    // Members are built in declaration order. FClock is declared before FConnect, so it exists
    // when its address is passed. A missing or empty row file throws from Template before the body
    // runs.
    explicit Bench(int Tables)
        : FTables(Tables)
        , FFixtures(std::make_shared<DbFixtureSet>())
        , FFactory(FFixtures)
        , FConnect(&FFactory, &FClock)
        , FTableRow(Template("tables_sv19.rows"))
        , FColumnRow(Template("columns_sv19.rows"))
        , FIndexRow(Template("indexes_sv19.rows"))
        , FKeyRow(Template("foreign_keys_sv10.rows"))
    {
        FClock.Advance(100000);
        FInfo.SetServerName(QStringLiteral("bench"));
        FInfo.SetDatabase(QStringLiteral("Shop"));
        FConnect.SetConnection(&FInfo);
        FOptions.SetOptionsType(otSSComp);
        // The version and edition query is answered before any round, so every load, including the
        // first, finds one row for it.
        Answer(QStringLiteral("SELECT SERVERPROPERTY('productversion'), SERVERPROPERTY('edition')"),
               {{QStringLiteral("v"), QMetaType(QMetaType::QString)}, {QStringLiteral("e"), QMetaType(QMetaType::QString)}},
               {{QStringLiteral("15.0.2000.5"), QStringLiteral("Developer Edition (64-bit)")}});
    }

    // Runs the load until every statement it makes is answered, on a few
    // tables, then answers the big statements with all the rows.
    void Prepare()
    {
        // Each round adds an answer for every statement the previous load reported missing. The
        // loop stops at the first round that adds none, or throws after 200 rounds.
        for (int Round = 0; Round < 200; ++Round) {
            // In the first round only, the big queries are answered with 3 tables. This keeps the
            // discovery loads small. The query texts come from a separate builder loader with the
            // same options.
            if (Round == 0) {
                BenchLoad Builder(&FConnect);
                Builder.SetLoadOptions(&FOptions);
                AnswerRows(Builder, 3);
            }
            // A fresh loader each round, so each load sees all the answers added so far.
            BenchLoad Loader(&FConnect);
            Loader.SetLoadOptions(&FOptions);
            const bool Loaded = Loader.LoadSchema();
            int Added = 0;
            // Each alert containing the missing-statement prefix yields one statement. That
            // statement is the text after the prefix, cut before the nearest-fixture hint when one
            // follows.
            for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index) {
                const QString& Msg = Loader.SchemaAlerts()->Items(Index)->Msg;
                const qsizetype At = Msg.indexOf(Missing);
                if (At < 0)
                    continue;
                QString Sql = Msg.mid(At + Missing.size());
                const qsizetype End = Sql.indexOf(QStringLiteral("\nThe nearest fixture ("));
                if (End >= 0)
                    Sql.truncate(End);
                AnswerEmpty(Sql);
                if (qEnvironmentVariableIsSet("SCHEMA_LOAD_BENCH_TRACE"))
                    std::fprintf(stderr, "answered empty: %s\n----\n", qPrintable(Sql));
                ++Added;
            }
            // A round that adds nothing while the load still fails has failed for some other
            // reason than a missing answer, so it throws with the loader's error. Otherwise the
            // big queries are answered with FTables tables.
            if (Added == 0) {
                if (!Loaded)
                    throw std::runtime_error("the load fails: " + Loader.ErrorMsg().toStdString());
                BenchLoad Sizer(&FConnect);
                Sizer.SetLoadOptions(&FOptions);
                AnswerRows(Sizer, FTables);
                return;
            }
        }
        throw std::runtime_error("the load keeps asking new statements");
    }

    // Loaded: tables, columns, indexes and foreign keys of the loaded schema.
    qint64 LoadMs(int& Loaded, int& Columns, int& Indexes, int& Keys)
    {
        // The counts are added to, not reset, so the caller must pass zeros; Run does.
        BenchLoad Loader(&FConnect);
        Loader.SetLoadOptions(&FOptions);
        // Only LoadSchema is timed; counting the loaded objects afterwards is outside the
        // measurement.
        QElapsedTimer Timer;
        Timer.start();
        if (!Loader.LoadSchema())
            throw std::runtime_error("the load fails: " + Loader.ErrorMsg().toStdString());
        const qint64 Ms = Timer.elapsed();
        // The reference dynamic_cast throws std::bad_cast if the schema is no TBaseSchema, and
        // main's std::exception handler reports it.
        const TBaseList& Tables = *dynamic_cast<TBaseSchema&>(*Loader.Schema()).Tables();
        Loaded = Tables.Count();
        for (int Index = 0; Index < Tables.Count(); ++Index) {
            const auto* Table = Tables.ItemAs<TBaseTable>(Index);
            Columns += Table->Columns()->Count();
            Indexes += Table->Indexes()->Count();
            Keys += Table->ForeignKeys()->Count();
        }
        return Ms;
    }

    // Every cell of the big statements read through the same driver.
    qint64 BareReadMs()
    {
        // One query is reused for all four big statements; it is closed and its SQL cleared before
        // each one.
        std::unique_ptr<DbQuery> Query = FConnect.CreateQuery();
        QElapsedTimer Timer;
        Timer.start();
        qint64 Cells = 0;
        for (const QString& Sql : FBig) {
            Query->Close();
            Query->SQL().Clear();
            // The fixture text is split back into lines. SkipEmptyParts drops the empty piece
            // after the trailing line end.
            for (const QString& Line : Sql.split(LineEnd, Qt::SkipEmptyParts))
                Query->SQL().Add(Line);
            Query->Open();
            for (; !Query->Eof(); Query->Next()) {
                for (int Col = 0; Col < Query->FieldCount(); ++Col)
                    Cells += Query->Field(Col).IsNull() ? 0 : Query->Field(Col).AsString().size();
            }
        }
        Query->Close();
        // No cells means the big statements had no rows, as happens when Prepare has not run.
        if (Cells == 0)
            throw std::runtime_error("the bare read found no rows");
        return Timer.elapsed();
    }

private:
    // The line end is appended only when missing, so keys match the texts Text builds. HasRows is
    // set even when Rows is empty, so empty answers also carry a column.
    void Answer(const QString& Sql, std::vector<DbColumn> Columns, std::vector<std::vector<QVariant>> Rows)
    {
        DbFixtureStatement Statement;
        Statement.Sql = Sql.endsWith(LineEnd) ? Sql : Sql + LineEnd;
        Statement.HasRows = true;
        Statement.Columns = std::move(Columns);
        Statement.Rows = std::move(Rows);
        Statement.Origin = QStringLiteral("bench");
        FFixtures->Add(std::move(Statement));
    }

    void AnswerEmpty(const QString& Sql)
    {
        std::vector<std::vector<QVariant>> Rows;
        // Only count queries get a row, a single 0, matched case-insensitively: "SELECT COUNT(*)
        // ..." gets one row {0}, while any other statement gets its column "c" and no rows.
        if (Sql.startsWith(QLatin1String("select count("), Qt::CaseInsensitive))
            Rows.push_back({Int(0)});
        Answer(Sql, {{QStringLiteral("c"), QMetaType(QMetaType::Int)}}, std::move(Rows));
    }

    // For example, {"SELECT a", "FROM t"} gives "SELECT a\r\nFROM t\r\n".
    static QString Text(const QStringList& Lines) { return Lines.join(LineEnd) + LineEnd; }

    // The query texts as the load makes them: extended properties and the
    // file-group count are not answered by the bench's fixtures, and the
    // memory-optimised flag reads false.
    void AnswerRows(BenchLoad& Loader, int Tables)
    {
        auto Schema = std::make_unique<TSQL2019Schema>();
        Schema->IgnoreExtendedProperties = true;
        Schema->SetAllowMemoryBased(false);
        Loader.SetSchema(std::move(Schema));
        if (qEnvironmentVariableIsSet("SCHEMA_LOAD_BENCH_TRACE"))
            std::fprintf(stderr, "table query: %s\n----\n", qPrintable(Text(Loader.TableQuery())));
        // FBig holds the four texts in a fixed order: tables, columns, indexes, foreign keys. The
        // answers given below and the row counts Run checks both depend on that order.
        FBig = {Text(Loader.TableQuery()), Text(Loader.ColumnQuery(0, 0, 0)), Text(Loader.IndexQuery()),
                Text(Loader.ForeignKeyQuery())};
        std::vector<std::vector<QVariant>> TableRows;
        std::vector<std::vector<QVariant>> ColumnRows;
        std::vector<std::vector<QVariant>> IndexRows;
        std::vector<std::vector<QVariant>> KeyRows;
        for (int Table = 0; Table < Tables; ++Table) {
            // Table IDs start at 1000, so table 0 is 1000 and table 19999 is 20999. KeyRow
            // recovers the table number by subtracting 1000.
            const int ID = 1000 + Table;
            // Each generated row is a copy of the template row, and cells not set here keep the
            // row file's values.
            auto Row = FTableRow.Rows[0];
            Row[0] = Int(ID);
            Row[1] = QStringLiteral("Table%1").arg(Table);
            Row[2] = QStringLiteral("dbo");
            Row[31] = false;
            Row[32] = false;
            TableRows.push_back(std::move(Row));
            // Columns 1 to 20 are named C1 to C20; Run expects exactly 20 per table.
            for (int Column = 1; Column <= 20; ++Column) {
                auto Cells = FColumnRow.Rows[0];
                Cells[0] = Int(ID);
                Cells[1] = Int(Column);
                Cells[2] = QStringLiteral("C%1").arg(Column);
                Cells[3] = Int(56);
                Cells[4] = Int(56);
                Cells[5] = Int(4);
                // A QVariant built from only a metatype is a null of that type, so this cell reads
                // as a null int.
                Cells[42] = QVariant(QMetaType(QMetaType::Int));
                ColumnRows.push_back(std::move(Cells));
            }
            for (int Index = 0; Index < 2; ++Index) {
                // Index rows copy the row file's second row. Index 0 covers C1 and index 1 covers
                // C2, named IX_<table>_0 and IX_<table>_1.
                auto Cells = FIndexRow.Rows[1];
                Cells[0] = Int(ID);
                Cells[1] = QStringLiteral("IX_%1_%2").arg(Table).arg(Index);
                Cells[11] = QStringLiteral("C%1").arg(Index + 1);
                Cells[12] = Int(1);
                Cells[23] = Int(Index + 2);
                IndexRows.push_back(std::move(Cells));
            }
            // The referenced table is (Table * 7 + 1) % Tables. With 20000 tables, table 3 refers
            // to table 22, ID 1022. With 10 tables, table 9 refers to 64 % 10 = 4.
            KeyRows.push_back(KeyRow(ID, 1000 + (Table * 7 + 1) % Tables, Table));
        }
        Answer(FBig[0], FTableRow.Columns, std::move(TableRows));
        Answer(FBig[1], FColumnRow.Columns, std::move(ColumnRows));
        Answer(FBig[2], FIndexRow.Columns, std::move(IndexRows));
        Answer(FBig[3], FKeyRow.Columns, std::move(KeyRows));
    }

    // A one-column key from column 2 of the table onto column 1 of the
    // referenced one, which its first index covers.
    std::vector<QVariant> KeyRow(int ID, int RefID, int Table) const
    {
        auto Cells = FKeyRow.Rows[0];
        Cells[0] = Int(ID);
        Cells[1] = Int(RefID);
        Cells[2] = QStringLiteral("FK_%1").arg(Table);
        Cells[3] = Int(2);
        Cells[4] = Int(1);
        Cells[5] = Int(1);
        // The referenced index name is rebuilt from the ID, so 1022 gives "IX_22_0", the first
        // index generated for table 22.
        Cells[6] = QStringLiteral("IX_%1_0").arg(RefID - 1000);
        return Cells;
    }

    int FTables;
    // The replay factory is built from this same pointer, and answers are added through it
    // throughout Prepare.
    std::shared_ptr<DbFixtureSet> FFixtures;
    ReplayDriverFactory FFactory;
    ManualTickClock FClock;
    TSQLConnection FInfo;
    TSQLPhysicalConnect FConnect;
    TOptions FOptions;
    DbFixtureStatement FTableRow;
    DbFixtureStatement FColumnRow;
    DbFixtureStatement FIndexRow;
    DbFixtureStatement FKeyRow;
    // The four big query texts; empty until Prepare runs AnswerRows.
    QStringList FBig;
};

// Setup and Prepare run once. Each round then times a bare read followed by a load, and -1 marks a
// best time not yet taken.
int Run(int Tables, int Runs)
{
    Bench Setup(Tables);
    Setup.Prepare();
    qint64 Bare = -1;
    qint64 Load = -1;
    for (int Round = 0; Round < Runs; ++Round) {
        const qint64 BareMs = Setup.BareReadMs();
        int Loaded = 0;
        int Columns = 0;
        int Indexes = 0;
        int Keys = 0;
        const qint64 LoadMs = Setup.LoadMs(Loaded, Columns, Indexes, Keys);
        // The expected counts follow the generated rows: 20 columns, 2 indexes and 1 foreign key
        // per table. Any difference ends the run with 1 before a ratio is printed.
        if (Loaded != Tables || Columns != 20 * Tables || Indexes != 2 * Tables || Keys != Tables) {
            std::fprintf(stderr,
                         "schema_load_bench: %d tables, %d columns, %d indexes and %d foreign keys loaded for %d "
                         "tables\n",
                         Loaded, Columns, Indexes, Keys, Tables);
            return 1;
        }
        Bare = Bare < 0 ? BareMs : std::min(Bare, BareMs);
        Load = Load < 0 ? LoadMs : std::min(Load, LoadMs);
    }
    // The best load time is compared with the best bare read; the goal printed below allows a
    // factor of 5.
    const double Ratio = BenchRatio(double(Load), double(Bare));
    std::printf("\nWhole SQL Server 2019 load on the replay driver, %d tables of 20 columns, 2 indexes and a "
                "foreign key, best of %d runs\n",
                Tables, Runs);
    std::printf("%-40s %10lld\n", "bare read of the rows, ms", static_cast<long long>(Bare));
    std::printf("%-40s %10lld\n", "LoadSchema, ms", static_cast<long long>(Load));
    PrintRatioGoal("the load within 5x the bare read", Ratio, 5.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Every class registration runs before any loader or schema is built, and the arguments are
    // read after the application object exists.
    QCoreApplication App(argc, argv);
    RegisterCoreClasses();
    RegisterSQLTextClasses();
    RegisterModelClasses();
    RegisterPersistClasses();
    RegisterProjectLayerClasses();
    RegisterLoadLayerClasses();
    const QStringList Args = App.arguments();
    try {
        const qsizetype TablesAt = Args.indexOf(QStringLiteral("--tables"));
        // Index 0 is the program name, so a match must be past it and followed by a value.
        // Otherwise the default 20000 applies. A value that is not a number reads as 0.
        const int Tables = TablesAt > 0 && TablesAt + 1 < Args.size() ? Args[TablesAt + 1].toInt() : 20000;
        const qsizetype RunsAt = Args.indexOf(QStringLiteral("--runs"));
        const int Runs = RunsAt > 0 && RunsAt + 1 < Args.size() ? Args[RunsAt + 1].toInt() : 3;
        // The table count is raised to at least 10 and the run count to at least 1, so "--tables
        // 0" still loads 10 tables.
        return Run(std::max(10, Tables), std::max(1, Runs));
    } catch (const std::exception& Error) {
        // Any std::exception from the row files, a failing load or a bad cast is printed here, and
        // the exit code is 1.
        std::fprintf(stderr, "schema_load_bench: %s\n", Error.what());
        return 1;
    }
}
