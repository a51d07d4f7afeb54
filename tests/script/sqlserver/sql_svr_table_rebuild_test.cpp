// The rebuild of a table through a temporary table: the copy, the checked
// drop of the old table, the renames, and the state of the temporary name.

#include "script/sqlserver/sql_svr_table_script.h"

#include "core/qstring_printer.h"
#include "model/base_list.h"
#include "model/constraint_col.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "script/depender.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "sql_script_harness.h"
#include "sqltext/script_exec.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_svr_table_rebuild_test {

namespace {

// One row of the column mapping a test gives; Map copies each field onto a TInsertColumn, and an
// empty Target turns into IsTargetDefined being false.
struct MapEntry {
    MapEntry(QString ASource, QString ATarget, QString ACast = {}, bool AIdentity = false, bool APeriod = false)
        : Source(std::move(ASource)), Target(std::move(ATarget)), Cast(std::move(ACast)), Identity(AIdentity),
          Period(APeriod)
    {
    }
    QString Source;
    QString Target;   // empty: no old column feeds it
    // Goes to CastValue. The fixture's default mapping gives Code a CAST expression, and the
    // refused-copy test hides a GO line inside one.
    QString Cast;
    // Goes to HasIdentity; only the key column's entry sets it in the default mapping.
    bool Identity;
    // Goes to TemporalType; RemoveTemporalInsertColumns takes out exactly the entries that set it.
    bool Period;
};

// Chooses the table class by level: 2000 gives TSQL2000Table, 2006 gives TSQLAzureTable, and every
// other level, 2013 and 2016 among them, gives TSQL2016Table.
std::unique_ptr<TSQLTable> NewTable(int Level)
{
    if (Level == 2000) {
        return std::make_unique<TSQL2000Table>();
    }
    if (Level == 2006) {
        return std::make_unique<TSQLAzureTable>();
    }
    return std::make_unique<TSQL2016Table>();
}

// The new table Owner.Name (columns Id, Code, Added and a clustered key)
// rebuilt over the old table of the same name; the mapping a test gives.
class RebuildFixture {
public:
    // Table and Old both get the identity key column and Code, but only Table gets Added and the
    // clustered key, so the rebuild always has one new column with no old source. The parameter
    // Level, not the member, feeds Fx.Schema in the initialiser, and Fx is declared before Manager
    // so it exists by then.
    explicit RebuildFixture(int Level, const QString& Owner = QStringLiteral("dbo"),
                            const QString& Name = QStringLiteral("T"), const QString& ColumnName = QStringLiteral("Id"))
        : Level(Level), Manager(Fx.Schema(Level), Fx.Schema(Level), false)
    {
        // Both options start on; the checked-drop cases switch UseTransactions off to see the
        // batches without transaction handling.
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.ScriptOptions().UseTransactions = true;
        Table = Make(Owner, Name);
        Old = Make(Owner, Name);
        for (TSQLTable* table : {Table, Old}) {
            // Every column gets IdentitySettings "(1,1)", but only this one is marked as an
            // identity.
            Column(table, ColumnName, QStringLiteral("int"), false)->Identity = true;
            Column(table, QStringLiteral("Code"), QStringLiteral("varchar"), true);
        }
        Column(Table, QStringLiteral("Added"), QStringLiteral("int"), true);
        auto pk = std::make_unique<TSQLIndex>();
        // The default name T gives PK_T, the name the replace test queues as a temporary
        // constraint.
        pk->SetIndexName(QStringLiteral("PK_") + Name);
        pk->IndexType = itPrimary;
        pk->IsClustered = true;
        pk->InTableView = Table;
        auto key = std::make_unique<TConstraintCol>();
        key->SetColName(ColumnName);
        pk->Columns()->Add(std::move(key));
        Table->Indexes()->Add(std::move(pk));
        // The key is mapped to its bracketed name, so "Id" becomes "[Id]"; Code is copied through
        // a cast, and Added has no source.
        Map({{ColumnName, SqlSvrName(ColumnName), {}, true},
             {QStringLiteral("Code"), QStringLiteral("[Code]"), QStringLiteral("CAST([Code] AS varchar(20))")},
             {QStringLiteral("Added"), {}}});
    }

    // Doubles each closing bracket before wrapping, so a]b becomes [a]]b]; hostile column names
    // reach the mapping this way.
    static QString SqlSvrName(const QString& Name) { return u'[' + QString(Name).replace(u']', QStringLiteral("]]")) + u']'; }

    // Hands the new table to Fx.Keep and returns the pointer Keep gives back, so the test never
    // owns the table.
    TSQLTable* Make(const QString& Owner, const QString& Name)
    {
        auto table = NewTable(Level);
        table->SetOwner(Owner);
        table->SetName(Name);
        table->SetObjectType(otTable);
        return Fx.Keep(std::move(table));
    }

    // The class follows the level as NewTable does. The raw size is 4 for int and 20 for any other
    // type, which is why Code shows as varchar (20) in the default test.
    TColumn* Column(TSQLTable* Table, const QString& Name, const QString& Type, bool Nullable)
    {
        std::unique_ptr<TColumn> column;
        if (Level == 2000) {
            column = std::make_unique<TSQL2000Column>();
        } else {
            column = std::make_unique<TSQL2016Column>();
        }
        column->SetColName(Name);
        column->DataType = Type;
        column->BaseType = Type;
        column->SetRawSize(Type == u"int" ? 4 : 20);
        column->Nullable = Nullable;
        column->IdentitySettings = QStringLiteral("(1,1)");
        column->InTable = Table;
        // The pointer is taken before the move, because the unique_ptr is empty once Add has it.
        TColumn* result = column.get();
        Table->Columns()->Add(std::move(column));
        return result;
    }

    // Clears the mapping first, so each call replaces the whole mapping; Map({}) leaves it empty,
    // the nothing-to-copy case.
    void Map(const std::vector<MapEntry>& Entries)
    {
        Mapping.Clear();
        for (const MapEntry& e : Entries) {
            auto entry = std::make_unique<TInsertColumn>();
            entry->SourceName = e.Source;
            entry->IsTargetDefined = !e.Target.isEmpty();
            entry->TargetName = e.Target;
            entry->CastValue = e.Cast;
            entry->HasIdentity = e.Identity;
            entry->TemporalType = e.Period;
            Mapping.Add(std::move(entry));
        }
    }

    // Each call builds a fresh script over Table with the same Manager, Mapping and Dependents, so
    // a later Map call is seen by any script already built.
    std::unique_ptr<TSQLSvrTableScript> Script()
    {
        auto script = std::make_unique<TSQLSvrTableScript>(Fx.Schema(Level), Fx.Schema(Level), Table, nullptr,
                                                           &Manager);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = gsmScripter;
        script->GenScriptAs = Level;
        script->ShowPrint = true;
        script->SetInsertColumns(&Mapping);
        script->SetDependentList(&Dependents);
        return script;
    }

    int Level;
    TSqlScriptFixture Fx;
    TSQLScriptManager Manager;
    // Scripts keep a pointer to this list and to Mapping, so both must outlive every script a test
    // builds from the fixture.
    TBaseList Dependents{QStringLiteral("Dependents")};
    TBaseList Mapping{QStringLiteral("InsertColumns")};
    TSQLTable* Table = nullptr;
    TSQLTable* Old = nullptr;
};

// Registers the script classes before each test; the parameterised suites below make the same call
// themselves.
class TableRebuildTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterSqlSvrScriptClasses(); }
};

// The optional Prepare runs before the rebuild, for example to queue a temporary constraint.
// Afterwards the temporary table name must be empty and the constraint queue drained, whatever
// Prepare added.
QString Rebuilt(RebuildFixture& F, const std::function<void(TSQLSvrTableScript&)>& Prepare = {})
{
    auto script = F.Script();
    if (Prepare) {
        Prepare(*script);
    }
    EXPECT_TRUE(script->DescribeAsReCreate(F.Old));
    EXPECT_EQ(script->TempTableName, QString());
    EXPECT_EQ(script->GetNextTempConstraint(), nullptr);
    return AllLists(*script);
}

// Four rebuilds go into one golden file. The three levels use the default mapping, and one 2000
// case has no transactions, ignores owners and maps a period column. One 2016 case has an empty
// mapping, and in another the old table is system-versioned and both memory flags are set.
TEST_F(TableRebuildTest, RebuildGolden)
{
    QString text;
    // The order sets the order of the sections in the golden text, so changing it changes the
    // expected file.
    for (int level : {2000, 2016, 2006}) {
        RebuildFixture f(level);
        text += QStringLiteral("-- ==== level %1, identity, transactions\r\n").arg(level) + Rebuilt(f);
    }
    {
        RebuildFixture f(2000);
        f.Fx.ScriptOptions().UseTransactions = false;
        f.Fx.CompareOptions().IgnoreOwners = true;
        // The key column is left out of this mapping, so no entry carries an identity, and
        // ValidFrom is the only period entry.
        f.Map({{QStringLiteral("Code"), QStringLiteral("[Code]")},
               {QStringLiteral("Added"), {}},
               {QStringLiteral("ValidFrom"), QStringLiteral("[ValidFrom]"), {}, false, true}});
        text += QStringLiteral("-- ==== owners ignored, no transactions, a period column\r\n") +
                Rebuilt(f, [](TSQLSvrTableScript& S) {
                    // This queued rename must be used up by the rebuild, because Rebuilt checks
                    // that GetNextTempConstraint returns null afterwards.
                    S.NewTempConstraint(QStringLiteral("[dbo].[T]"), QStringLiteral("IX_T_Code"), 1);
                });
    }
    {
        RebuildFixture f(2016);
        f.Map({});
        text += QStringLiteral("-- ==== nothing to copy\r\n") + Rebuilt(f);
    }
    {
        RebuildFixture f(2016);
        // Level 2016 makes Old a TSQL2016Table, so the cast cannot give null here.
        auto* versioned = dynamic_cast<TSQL2016Table*>(f.Old);
        // The golden section labels this setting system-versioned; the history table lives in a
        // different schema from the table.
        versioned->TemporalType = 2;
        versioned->HistoryTableOwner = QStringLiteral("hist");
        versioned->HistoryTableName = QStringLiteral("T_History");
        text += QStringLiteral("-- ==== system-versioned old table\r\n") + Rebuilt(f, [](TSQLSvrTableScript& S) {
                    S.TargetIsMem = true;
                    S.SourceIsMem = true;
                });
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("table_rebuild.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// The batches a server would run, as the script runner cuts them.
QStringList RunBatches(const QString& Script)
{
    QStringList batches;
    TScriptExec2 exec;
    exec.SetLang(ltSQLServer);
    // Collects each batch the runner hands over, in order; the print callback drops print output
    // so only batches are seen.
    exec.OnRunScript = [&batches](TScriptExec2*, const QString& Batch, bool, bool&, int, QString&) {
        batches << Batch;
    };
    exec.OnPrint = [](TScriptExec2*, const QString&, bool, bool&, int) {};
    exec.Load(Script);
    // ProcessScript must succeed, so a script the runner cannot cut also fails the calling test.
    EXPECT_TRUE(exec.ProcessScript());
    exec.Finish();
    return batches;
}

// When Identity is false the mapping is cut down to Code alone, so no entry has an identity. When
// Empty is set the mapping is empty.
struct DropCase {
    const char* Name;
    bool Transactions;
    bool Identity;
    bool Empty;
};

class CheckedDropTest : public ::testing::TestWithParam<DropCase> {};

// In every batch that drops dbo.T, the row-count comparison against the temporary table must come
// before the drop, and SET NOEXEC ON must come after it. The batch must also raise an error naming
// the table and test @@TRANCOUNT only when transactions are on. Across the whole script, exactly
// one batch may drop the table.
TEST_P(CheckedDropTest, TheOldTableIsDroppedOnlyAfterTheCountsAgreeInTheSameBatch)
{
    RegisterSqlSvrScriptClasses();
    const DropCase& c = GetParam();
    RebuildFixture f(2000);
    f.Fx.ScriptOptions().UseTransactions = c.Transactions;
    if (c.Empty) {
        f.Map({});
    } else if (!c.Identity) {
        f.Map({{QStringLiteral("Code"), QStringLiteral("[Code]")}});
    }
    const QString script = Rebuilt(f);
    int drops = 0;
    for (const QString& batch : RunBatches(script)) {
        const qsizetype drop = batch.indexOf(QStringLiteral("DROP TABLE [dbo].[T]"));
        if (drop < 0) {
            continue;
        }
        ++drops;
        const qsizetype count = batch.indexOf(
            QStringLiteral("IF (SELECT COUNT_BIG(*) FROM [dbo].[T]) = (SELECT COUNT_BIG(*) FROM [dbo].[_zarvo_xxx_T])"));
        const qsizetype stop = batch.indexOf(QStringLiteral("SET NOEXEC ON"));
        ASSERT_GE(count, 0) << batch.toStdString();
        EXPECT_LT(count, drop);
        EXPECT_GT(stop, drop) << "the stop follows the drop it stands in for";
        EXPECT_TRUE(batch.contains(QStringLiteral("RAISERROR(")));
        EXPECT_TRUE(batch.contains(QStringLiteral("N'[dbo].[T]'")));
        EXPECT_EQ(batch.contains(QStringLiteral("(@@TRANCOUNT > 0)")), c.Transactions);
        // The check must rest on the row counts alone, never on @@ERROR.
        EXPECT_FALSE(batch.contains(QStringLiteral("@@ERROR"))) << "no proof rests on @@ERROR";
    }
    EXPECT_EQ(drops, 1) << script.toStdString();
}

// Each case's Name becomes the test name, so names must stay unique and be valid test-name
// characters.
INSTANTIATE_TEST_SUITE_P(Cases, CheckedDropTest,
                         ::testing::Values(DropCase{"TransactionsIdentity", true, true, false},
                                           DropCase{"TransactionsPlain", true, false, false},
                                           DropCase{"NoTransactionsIdentity", false, true, false},
                                           DropCase{"NoTransactionsPlain", false, false, false},
                                           DropCase{"EmptyMappingTransactions", true, false, true},
                                           DropCase{"EmptyMappingNoTransactions", false, false, true}),
                         [](const ::testing::TestParamInfo<DropCase>& Info) { return std::string(Info.param.Name); });

// Each pair holds the level and whether DBCC CHECKIDENT is expected in the copy.
class ReseedTest : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(ReseedTest, TheAzureLevelsLeaveTheReseedOut)
{
    RegisterSqlSvrScriptClasses();
    RebuildFixture f(GetParam().first);
    auto script = f.Script();
    // Copying into the temporary table with the default mapping, whose key entry has an identity,
    // must write SET IDENTITY_INSERT at every level.
    ASSERT_TRUE(script->CopyTableData(f.Table, true));
    const QString text = script->Script().Text();
    EXPECT_TRUE(text.contains(QStringLiteral("SET IDENTITY_INSERT")));
    EXPECT_EQ(text.contains(QStringLiteral("DBCC CHECKIDENT")), GetParam().second) << text.toStdString();
}

// Levels 2000 and 2016 expect the reseed; 2006 and 2013 expect none.
INSTANTIATE_TEST_SUITE_P(Levels, ReseedTest,
                         ::testing::Values(std::pair{2000, true}, std::pair{2016, true}, std::pair{2006, false},
                                           std::pair{2013, false}));

// The copy may change the temporary name while it works, but it must put back whatever it found.
// That covers both an empty name and a set one, in both directions.
TEST_F(TableRebuildTest, CopyLeavesTheTemporaryNameAsItFoundIt)
{
    RebuildFixture f(2000);
    for (const QString& name : {QString(), QStringLiteral("_zarvo_xxx_T")}) {
        for (bool intoTemp : {true, false}) {
            auto script = f.Script();
            script->TempTableName = name;
            ASSERT_TRUE(script->CopyTableData(f.Table, intoTemp));
            EXPECT_EQ(script->TempTableName, name);
        }
    }
    // With no mapping, the copy writes only the no-match comment and still reports success.
    f.Map({});
    auto script = f.Script();
    script->TempTableName = QStringLiteral("_zarvo_xxx_T");
    ASSERT_TRUE(script->CopyTableData(f.Table, true));
    EXPECT_EQ(script->TempTableName, QStringLiteral("_zarvo_xxx_T"));
    EXPECT_EQ(script->Script().Text(), QStringLiteral("-- No matching columns found to copy from target\r\n"));
}

TEST_F(TableRebuildTest, ARefusedCopyExpressionRaisesAndRestoresTheTemporaryName)
{
    RebuildFixture f(2000);
    // A GO line inside the cast expression must make the copy throw EScriptError. Even then the
    // temporary name must be restored and no INSERT written.
    f.Map({{QStringLiteral("Code"), QStringLiteral("[Code]"), QStringLiteral("CAST([Code]\r\nGO\r\n AS int)")}});
    auto script = f.Script();
    script->TempTableName = QStringLiteral("_zarvo_xxx_T");
    EXPECT_THROW(script->CopyTableData(f.Table, true), EScriptError);
    EXPECT_EQ(script->TempTableName, QStringLiteral("_zarvo_xxx_T"));
    EXPECT_FALSE(script->Script().Text().contains(QStringLiteral("INSERT")));
}

// Copying back (false) makes dbo.T the target and the temporary table the source, both for the
// identity insert and for the reseed.
TEST_F(TableRebuildTest, CopyBackNamesBothTablesTheOtherWayRound)
{
    RebuildFixture f(2016);
    auto script = f.Script();
    script->TempTableName = QStringLiteral("_zarvo_xxx_T");
    ASSERT_TRUE(script->CopyTableData(f.Table, false));
    const QString text = script->Script().Text();
    EXPECT_TRUE(text.contains(QStringLiteral("SET IDENTITY_INSERT [dbo].[T] ON"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("INSERT INTO [dbo].[T]\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("FROM [dbo].[_zarvo_xxx_T]")));
    EXPECT_TRUE(text.contains(QStringLiteral("DBCC CHECKIDENT(N'[dbo].[T]', RESEED, @SeedVal)")));
    // The receiving table continues after the identity of the table the
    // rows came from, never below its own.
    EXPECT_TRUE(text.contains(QStringLiteral("SELECT @SeedVal = IDENT_CURRENT(N'[dbo].[_zarvo_xxx_T]')")));
    // The reseed is guarded so that it only raises dbo.T's identity.
    EXPECT_TRUE(text.contains(QStringLiteral("@SeedVal > IDENT_CURRENT(N'[dbo].[T]')")));
}

// ReplaceOldTable must clear the temporary name and drain the queue. The queued index renames must
// be written in the order they were queued, PK_T before IX_T, and the temporary table must be
// renamed to T.
TEST_F(TableRebuildTest, ReplaceLeavesNoTemporaryNameAndRenamesFirstInFirstOut)
{
    RebuildFixture f(2000);
    auto script = f.Script();
    script->TempTableName = QStringLiteral("_zarvo_xxx_T");
    script->NewTempConstraint(QStringLiteral("[dbo].[T]"), QStringLiteral("PK_T"), 1);
    script->NewTempConstraint(QStringLiteral("[dbo].[T]"), QStringLiteral("IX_T"), 1);
    ASSERT_TRUE(script->ReplaceOldTable(f.Table, nullptr));
    EXPECT_EQ(script->TempTableName, QString());
    EXPECT_EQ(script->GetNextTempConstraint(), nullptr);
    const QString text = script->Script().Text();
    const qsizetype first = text.indexOf(QStringLiteral("N'[dbo].[T].[_zarvo_xxx_PK_T]', N'PK_T', N'INDEX'"));
    const qsizetype second = text.indexOf(QStringLiteral("N'[dbo].[T].[_zarvo_xxx_IX_T]', N'IX_T', N'INDEX'"));
    ASSERT_GE(first, 0) << text.toStdString();
    EXPECT_GT(second, first);
    EXPECT_TRUE(text.contains(QStringLiteral("exec sp_rename N'[dbo].[_zarvo_xxx_T]', N'T'")));
}

// The new table stands beside the old one until the checked drop: its named
// default takes a temporary name (the old table's constraint holds the
// real one) and gets the real one after the drop; an unnamed one needs
// nothing.
TEST_F(TableRebuildTest, ANamedDefaultIsRenamedOnlyAfterTheOldTableIsDropped)
{
    // Each level builds its own fixture, so the defaults set on one level's columns do not reach
    // the other's.
    for (const int level : {2000, 2016}) {
        RebuildFixture f(level);
        for (TSQLTable* table : {f.Table, f.Old}) {
            // Item 1 is Code, because columns are added in the order Id, Code, Added.
            auto* code = table->Columns()->ItemAs<TColumn>(1);
            code->DefaultValue = QStringLiteral("('x')");
            code->SetDefaultName(QStringLiteral("DF_T_Code"));
        }
        // Item 2, Added, exists only on Table, and its default has no name.
        f.Table->Columns()->ItemAs<TColumn>(2)->DefaultValue = QStringLiteral("((0))");
        const QString text = Rebuilt(f);
        const qsizetype create = text.indexOf(QStringLiteral("[Code] [varchar] (20) NULL CONSTRAINT "
                                                             "[_zarvo_xxx_DF_T_Code] DEFAULT ('x')"));
        const qsizetype unnamed = text.indexOf(QStringLiteral("[Added] [int] NULL DEFAULT ((0))"));
        const qsizetype drop = text.indexOf(QStringLiteral("DROP TABLE [dbo].[T]"));
        const qsizetype rename =
            text.indexOf(QStringLiteral("exec sp_rename N'[dbo].[_zarvo_xxx_DF_T_Code]', N'DF_T_Code', N'OBJECT'"));
        ASSERT_GE(create, 0) << level << text.toStdString();
        EXPECT_GT(unnamed, create) << level << text.toStdString();
        EXPECT_GT(drop, unnamed) << level << text.toStdString();
        EXPECT_GT(rename, drop) << level << text.toStdString();
        // sp_rename appears exactly twice in the whole rebuild, and one of the two is the
        // default's rename.
        EXPECT_EQ(text.count(QStringLiteral("sp_rename")), 2) << level << text.toStdString();
        EXPECT_TRUE(WellFormedTsql(text));
    }
}

// Removing the period entries from A, From, B, To must leave A then B and write nothing. Once the
// mapping is empty, the same call writes the no-match comment.
TEST_F(TableRebuildTest, RemovingPeriodColumnsKeepsTheOthersInOrder)
{
    RebuildFixture f(2016);
    f.Map({{QStringLiteral("A"), QStringLiteral("[A]")},
           {QStringLiteral("From"), QStringLiteral("[From]"), {}, false, true},
           {QStringLiteral("B"), QStringLiteral("[B]")},
           {QStringLiteral("To"), QStringLiteral("[To]"), {}, false, true}});
    auto script = f.Script();
    script->RemoveTemporalInsertColumns();
    ASSERT_EQ(f.Mapping.Count(), 2);
    EXPECT_EQ(f.Mapping.ItemAs<TInsertColumn>(0)->SourceName, QStringLiteral("A"));
    EXPECT_EQ(f.Mapping.ItemAs<TInsertColumn>(1)->SourceName, QStringLiteral("B"));
    EXPECT_EQ(AllLists(*script), QString());
    f.Map({});
    script->RemoveTemporalInsertColumns();
    EXPECT_EQ(script->Script().Text(), QStringLiteral("-- No matching columns found to copy from target\r\n"));
}

// The object here is a column, not a table, so the rebuild refuses and writes nothing.
TEST_F(TableRebuildTest, NoTableNoRebuild)
{
    RebuildFixture f(2000);
    auto script = std::make_unique<TSQLSvrTableScript>(f.Fx.Schema(2000), f.Fx.Schema(2000),
                                                       f.Table->Columns()->ItemAs<TColumn>(0), nullptr, &f.Manager);
    script->SetOptions(&f.Fx.Options());
    EXPECT_FALSE(script->DescribeAsReCreate(f.Old));
    EXPECT_EQ(AllLists(*script), QString());
}

// ---------------------------------------------------------------------------
// Hostile names through every column change and the rebuild

struct HostileRebuildCase {
    THostileName Name;
    const char* Role;
};

// Every hostile name is tried in each of three places: owner, table and key column.
std::vector<HostileRebuildCase> HostileRebuildCases()
{
    std::vector<HostileRebuildCase> cases;
    for (const THostileName& name : HostileNames()) {
        for (const char* role : {"Owner", "Table", "Column"}) {
            cases.push_back({name, role});
        }
    }
    return cases;
}

class HostileRebuildTest : public ::testing::TestWithParam<HostileRebuildCase> {};

// The hostile name is also used as the key column's default name, rule name and UDT owner, and
// every column change is run on top of the rebuild. A name either raises EScriptError and is
// marked Refused, or passes and gives well-formed T-SQL, checked for the sentinel when the name
// carries one.
TEST_P(HostileRebuildTest, EveryChangeStaysWellFormed)
{
    RegisterSqlSvrScriptClasses();
    const QString role = QString::fromLatin1(GetParam().Role);
    const QString name = GetParam().Name.Name;
    for (int level : {2000, 2016}) {
        RebuildFixture f(level, role == u"Owner" ? name : QStringLiteral("dbo"),
                         role == u"Table" ? name : QStringLiteral("T"), role == u"Column" ? name : QStringLiteral("Id"));
        TColumn* column = f.Table->Columns()->ItemAs<TColumn>(0);
        column->DefaultValue = QStringLiteral("[dbo].[D]");
        column->SetDefaultName(name);
        column->RuleName = name;
        column->UDTType = 1;
        column->UDTOwner = name;
        QString text;
        bool refused = false;
        try {
            text += Rebuilt(f, [&name](TSQLSvrTableScript& S) { S.NewTempConstraint(name, name, 1); });
            auto script = f.Script();
            TBaseList added(QStringLiteral("Added"), nullptr, false);
            added.AddRef(column);
            script->DescribeColumnAdd(&added);
            script->DescribeColumnIndAdd(column);
            // The mode values are passed through as they are; each one is run with the hostile
            // name.
            for (int mode : {0, 1, 300, 500}) {
                script->DescribeColumnAlter(column, mode, name);
            }
            script->DescribeColumnDrop(column);
            script->DescribeAlterDataType(column, false);
            script->DescribeAlterDataType(column, true);
            script->DescribeDefault(column);
            script->DescribeRule(column);
            script->DescribeDropDefault(column, false);
            script->DescribeDropRule(column);
            // The default value is changed and the drop repeated, so DescribeDropDefault is also
            // run with a second default value.
            column->DefaultValue = QStringLiteral("(0)");
            script->DescribeDropDefault(column, false);
            script->DefaultNeedsToBeUnbound();
            text += AllLists(*script);
        } catch (const EScriptError& error) {
            refused = true;
            EXPECT_TRUE(GetParam().Name.Refused) << error.what();
        }
        if (!refused) {
            EXPECT_FALSE(GetParam().Name.Refused) << text.toStdString();
            EXPECT_TRUE(WellFormedTsql(text, GetParam().Name.HasSentinel ? HostileSentinel : QString()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Names, HostileRebuildTest, ::testing::ValuesIn(HostileRebuildCases()),
                         [](const ::testing::TestParamInfo<HostileRebuildCase>& Info) {
                             return std::string(Info.param.Name.Label) + Info.param.Role;
                         });

} // namespace

}  // namespace sql_svr_table_rebuild_test
