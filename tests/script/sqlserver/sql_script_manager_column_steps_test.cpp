// The pending column changes of a table as the SQL Server script manager
// writes them, one altered column, and the steps that move defaults, rules,
// types and XML schema collections on and off columns: what each writes,
// what it queues for later and what it leaves to the user with an alert.

#include "script/sqlserver/sql_script_manager.h"

#include "compare/compare_engine.h"
#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/depender.h"
#include "script/engine/engine_test_support.h"
#include "script/sqlserver/sql_planning.h"
#include "script/sqlserver/sql_script_factory.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace sql_script_manager_column_steps_test {

namespace {

// Every expected script line ends in carriage return and line feed, as the manager writes them.
const QString CRLF = QStringLiteral("\r\n");

// Builds an expected script text from rows, appending CRLF after each row including the last, so
// Lines({"GO"}) is "GO\r\n".
QString Lines(std::initializer_list<const char*> Rows)
{
    QString text;
    for (const char* row : Rows) {
        text += QString::fromUtf8(row) + CRLF;
    }
    return text;
}

// Every test here drives one TSQLScriptManager directly over a 2016 source and target schema,
// feeding it change items or depend items and reading back its text, its queued steps and its
// alerts.
class ColumnStepsTest : public ::testing::Test {
protected:
    // Registration comes first so the manager can make its script classes; existence checks are
    // turned off so expected texts hold the bare statements, and transactions are turned on for
    // the memory-optimised test.
    ColumnStepsTest()
    {
        RegisterSqlSvrScriptClasses();
        Fx.ScriptOptions().AddNotExistCheck = false;
        Fx.ScriptOptions().UseTransactions = true;
        MakeManager(2016);
    }

    // Each call makes two new schemas and a new manager, replacing the old manager; schemas and
    // objects made before stay alive in the fixture, so tables and columns of earlier calls can
    // still be used.
    void MakeManager(int TargetLevel)
    {
        Source = Fx.Schema(2016, QStringLiteral("Src"));
        Target = Fx.Schema(TargetLevel, QStringLiteral("Tgt"));
        Manager = std::make_unique<TSQLScriptManager>(Source, Target, false);
        Manager->SetOptions(&Fx.Options());
        Manager->SetDependentList(&Dependents);
        Manager->SetAlerts(&Alerts);
        // Hints come out as PRINT lines, which is why expected texts begin with PRINT N'Altering
        // Table ...'.
        Manager->ScriptHintMode = hmAsPrint;
        Manager->GenScriptMode = gsmScripter;
    }

    // Every table is owned by dbo, so scripts name it [dbo].[Name].
    TSQL2016Table* Table(const QString& Name)
    {
        return Fx.Object<TSQL2016Table>(QStringLiteral("dbo"), Name, otTable);
    }

    // The raw size is 4 for int and 20 for any other type, so a varchar column comes out as
    // [varchar] (20); every column is nullable, hence NULL in the expected texts.
    TSQL2016Column* Column(TBaseTable* Table, const QString& Name, const QString& Type = QStringLiteral("int"),
                           int Position = 0)
    {
        auto column = std::make_unique<TSQL2016Column>();
        column->SetColName(Name);
        column->DataType = Type;
        column->BaseType = Type;
        column->SetRawSize(Type == u"int" ? 4 : 20);
        column->Nullable = true;
        column->SetColPos(Position);
        // The column records its table and the table owns the column; tests that need an unbound
        // column set InTable back to null afterwards.
        column->InTable = Table;
        auto* result = column.get();
        Table->Columns()->Add(std::move(column));
        return result;
    }

    // As the expected texts show, action 1 adds the source column, 2 alters target into source and
    // 3 drops the target column; each side's table is taken from its column.
    void Change(int Action, TColumn* Src, TColumn* Tgt)
    {
        auto change = std::make_unique<TChangeItem>();
        change->SrcItem = Src;
        change->TgtItem = Tgt;
        change->SrcTable = Src ? Src->InTable : nullptr;
        change->TgtTable = Tgt ? Tgt->InTable : nullptr;
        change->Action = Action;
        Changes.Add(std::move(change));
    }

    // The column names of the changes still pending.
    QStringList Pending() const
    {
        QStringList names;
        for (int i = 0; i < Changes.Count(); ++i) {
            const auto* change = Changes.ItemAs<TChangeItem>(i);
            const auto* column = dynamic_cast<const TColumn*>(change->SrcItem ? change->SrcItem : change->TgtItem);
            names << column->ColName();
        }
        return names;
    }

    // The text of all the manager's scripts, which the tests compare whole or search in.
    QString Text() const { return Manager->AllScriptsAsText(); }
    // The queued steps of the Dependents list as short strings such as "tdBindDefault C".
    QStringList Steps() const { return TEngineFixture::StepsOf(&Dependents); }
    QStringList AlertTexts() const { return TEngineFixture::AlertsOf(&Alerts); }

    // Declared first so it is destroyed last: the manager, the change list and the alerts all
    // point into schemas and objects the fixture owns, and they go before it.
    TSqlScriptFixture Fx;
    TSQLSvrBaseSchema* Source = nullptr;
    TSQLSvrBaseSchema* Target = nullptr;
    // Receives the steps the manager queues for later instead of writing them now.
    TBaseList Dependents{QStringLiteral("Dependents")};
    // The pending column changes of any number of tables; the manager takes out those it writes.
    TBaseList Changes{QStringLiteral("Changes")};
    TAlertList Alerts;
    std::unique_ptr<TSQLScriptManager> Manager;
};

// ---------------------------------------------------------------------------
// Groups

TEST_F(ColumnStepsTest, OnlyTheAskedTablesChangesAreWrittenAndTakenOff)
{
    auto* orders = Table(QStringLiteral("Orders"));
    auto* other = Table(QStringLiteral("Other"));
    Change(1, Column(other, QStringLiteral("Extra")), nullptr);
    Change(1, Column(orders, QStringLiteral("Note"), QStringLiteral("varchar")), nullptr);
    Change(3, nullptr, Column(other, QStringLiteral("Gone")));

    // Only the Orders changes are written; both changes of Other stay, and the expectation is that
    // they come back as Gone then Extra rather than in the order they were added.
    Manager->DescribeTableItems(&Changes, orders, nullptr);

    EXPECT_EQ(Pending(), (QStringList{QStringLiteral("Gone"), QStringLiteral("Extra")}));
    EXPECT_EQ(Text(), Lines({"PRINT N'Altering Table dbo.Orders'", "GO", "ALTER TABLE [dbo].[Orders] ADD",
                             "       [Note] [varchar] (20) NULL", "GO"}));
}

// A column bound to no table is written with the table of its step; with
// no table at all the change is refused aloud instead of waiting for a
// group that never comes.
TEST_F(ColumnStepsTest, AnUnboundColumnTakesTheTableOfItsStepOrIsAlerted)
{
    auto* orders = Table(QStringLiteral("Orders"));
    auto* note = Column(orders, QStringLiteral("Note"), QStringLiteral("varchar"));
    // The column stays in the table's column list but no longer names its table, so the manager
    // must take the table from the depend item.
    note->InTable = nullptr;
    // The second argument gives the step its table; the create action makes this an added column
    // that waits to be written.
    TDependItem add(note, orders, nullptr, nullptr, false);
    add.CreateAction = tdCreateColumn;
    TDependItem update(nullptr, orders, nullptr, nullptr, false);
    update.CreateAction = tdUpdateTableCreates;
    // The addition alone writes nothing; the table-creates update that follows is what writes the
    // waiting ADD statement, as the expected text shows.
    Manager->Describe(&add, false);
    Manager->Describe(&update, false);
    EXPECT_EQ(Text(), Lines({"PRINT N'Altering Table dbo.Orders'", "GO", "ALTER TABLE [dbo].[Orders] ADD",
                             "       [Note] [varchar] (20) NULL", "GO"}));
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();

    // With neither the column nor the step naming a table, nothing may wait: the alter list stays
    // empty and one alert names the column.
    TDependItem orphan(note, nullptr, nullptr, nullptr, false);
    orphan.CreateAction = tdCreateColumn;
    Manager->Describe(&orphan, false);
    EXPECT_EQ(Manager->AlterList()->Count(), 0);
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts().first().contains(QStringLiteral("Note"))) << AlertTexts().first().toStdString();
}

TEST_F(ColumnStepsTest, AdditionsShareOneStatementInColumnOrderAndQueueTheirProperties)
{
    auto* table = Table(QStringLiteral("T"));
    // Columns are made in the order C, A, B with positions 3, 1, 2, so the sorted output A, B, C
    // cannot come from insertion order.
    auto* c = Column(table, QStringLiteral("C"), QStringLiteral("int"), 3);
    auto* a = Column(table, QStringLiteral("A"), QStringLiteral("int"), 1);
    auto* b = Column(table, QStringLiteral("B"), QStringLiteral("int"), 2);
    auto property = std::make_unique<TExtendedProperty>();
    property->SetPropName(QStringLiteral("MS_Description"));
    property->SetPropValue(QStringLiteral("the b"));
    property->SetPropValueDT(QStringLiteral("nvarchar"));
    // The property's owner name is the column B, so it belongs to that column and is queued as a
    // step rather than written with the ADD.
    property->SetOwnerName(QStringLiteral("B"));
    table->Properties()->Add(std::move(property));
    for (TColumn* column : {c, a, b}) {
        Change(1, column, nullptr);
    }

    Manager->DescribeTableItems(&Changes, table, nullptr);

    EXPECT_EQ(Text(), Lines({"PRINT N'Altering Table dbo.T'", "GO", "ALTER TABLE [dbo].[T] ADD", "       [A] [int] NULL,",
                             "       [B] [int] NULL,", "       [C] [int] NULL", "GO"}));
    EXPECT_EQ(Steps(), QStringList{QStringLiteral("tdCreateExtProp MS_Description")});
    // Every change of the table was written, so none stay pending.
    EXPECT_EQ(Changes.Count(), 0);
}

// The changes of several tables wait in one list, and more may join it
// between two tables: each table's statement lists its columns in their
// order, whatever order they joined in.
TEST_F(ColumnStepsTest, EachTablesAdditionsComeInColumnOrderWhateverTheyJoinedIn)
{
    auto* first = Table(QStringLiteral("First"));
    auto* second = Table(QStringLiteral("Second"));
    // Second's Y joins first, and First's columns join in the order B, A, so neither table's
    // statement can follow join order.
    Change(1, Column(second, QStringLiteral("Y"), QStringLiteral("int"), 2), nullptr);
    Change(1, Column(first, QStringLiteral("B"), QStringLiteral("int"), 2), nullptr);
    Change(1, Column(first, QStringLiteral("A"), QStringLiteral("int"), 1), nullptr);

    Manager->DescribeTableItems(&Changes, first, nullptr);
    EXPECT_EQ(Text(), Lines({"PRINT N'Altering Table dbo.First'", "GO", "ALTER TABLE [dbo].[First] ADD",
                             "       [A] [int] NULL,", "       [B] [int] NULL", "GO"}));
    EXPECT_EQ(Pending(), QStringList{QStringLiteral("Y")});

    // X joins after First was written but before Second is, and still comes before Y because its
    // position is 1.
    Change(1, Column(second, QStringLiteral("X"), QStringLiteral("int"), 1), nullptr);
    Manager->DescribeTableItems(&Changes, second, nullptr);
    EXPECT_EQ(Text(), Lines({"PRINT N'Altering Table dbo.Second'", "GO", "ALTER TABLE [dbo].[Second] ADD",
                             "       [X] [int] NULL,", "       [Y] [int] NULL", "GO"}));
    EXPECT_EQ(Changes.Count(), 0);
}

// Many tables' changes wait interleaved in one list, and some join it
// between two tables: each table is written with its own changes only,
// group by group in script order, and a change that joins after its table
// was written stays pending.
TEST_F(ColumnStepsTest, ManyTablesChangesAreWrittenTableByTableInTheirOrder)
{
    // Six tables, each with a separate source and target object of the same name, so target-side
    // changes point at a different table object than source-side ones.
    constexpr int TableCount = 6;
    std::vector<TBaseTable*> sources;
    std::vector<TBaseTable*> targets;
    for (int k = 0; k < TableCount; ++k) {
        sources.push_back(Table(QStringLiteral("T%1").arg(k)));
        targets.push_back(Table(QStringLiteral("T%1").arg(k)));
    }
    // Kind 0 adds A at position 2, kind 1 drops Old, kind 2 adds B at position 1, and kind 3
    // alters C from int on the target to varchar.
    const auto change = [this, &sources, &targets](int Kind, int K) {
        const QString n = QString::number(K);
        switch (Kind) {
        case 0:
            Change(1, Column(sources[K], QStringLiteral("A") + n, QStringLiteral("int"), 2), nullptr);
            break;
        case 1:
            Change(3, nullptr, Column(targets[K], QStringLiteral("Old") + n));
            break;
        case 2:
            Change(1, Column(sources[K], QStringLiteral("B") + n, QStringLiteral("int"), 1), nullptr);
            break;
        default:
            Change(2, Column(sources[K], QStringLiteral("C") + n, QStringLiteral("int"), 3),
                   Column(targets[K], QStringLiteral("C") + n, QStringLiteral("varchar")));
            break;
        }
    };
    for (int kind = 0; kind < 4; ++kind) {
        for (int k = 0; k < TableCount; ++k) {
            // Since 5 and 6 share no factor, (k*5+kind)%6 visits every table once per kind in a
            // shuffled order: for kind 0 the tables come as 0, 5, 4, 3, 2, 1, so the changes of
            // all tables interleave in the list.
            change(kind, (k * 5 + kind) % TableCount);
        }
    }
    // The tables and the columns of each call, in the order written.
    const QRegularExpression written(QStringLiteral(R"(Altering Table dbo\.(T\d)|\[((?:A|B|C|D|Old)\d)\])"));
    QStringList order;
    // The tables are written in an order unrelated to both table number and join order.
    for (const int k : {3, 0, 5, 1, 4, 2}) {
        // D2 and D3 join before the fifth table is written: table 2 is still to come, so D2 is
        // written with it, while table 3 went first, so D3 is left waiting.
        if (k == 4) {
            Change(1, Column(sources[2], QStringLiteral("D2"), QStringLiteral("int"), 0), nullptr);
            Change(1, Column(sources[3], QStringLiteral("D3"), QStringLiteral("int"), 0), nullptr);
        }
        Manager->DescribeTableItems(&Changes, sources[static_cast<size_t>(k)], targets[static_cast<size_t>(k)]);
        QStringList names;
        for (const QRegularExpressionMatch& match : written.globalMatch(Text())) {
            // A table match adds "T3:", a column match the bare name, so each entry reads like
            // "T3: Old3 C3 B3 A3".
            names << (match.hasCaptured(1) ? match.captured(1) + u':' : match.captured(2));
        }
        order << names.join(u' ');
    }
    // Within each table the drop comes first, then the alteration, then the additions in column
    // order: B before A by position, and D2 at position 0 before both.
    EXPECT_EQ(order, (QStringList{"T3: Old3 C3 B3 A3", "T0: Old0 C0 B0 A0", "T5: Old5 C5 B5 A5", "T1: Old1 C1 B1 A1",
                                  "T4: Old4 C4 B4 A4", "T2: Old2 C2 D2 B2 A2"}));
    EXPECT_EQ(Pending(), QStringList{QStringLiteral("D3")});
}

// The manager keeps the pending changes filed by table between calls: a
// list emptied and filled anew, whose new changes may take the places in
// memory of freed ones, or another list, is followed all the same.
TEST_F(ColumnStepsTest, ChangesFiledBetweenCallsFollowTheListWhateverHappensToIt)
{
    auto* first = Table(QStringLiteral("First"));
    auto* second = Table(QStringLiteral("Second"));
    // Writes the changes of one table from the given list and returns the names of the int columns
    // in the text, in the order they appear.
    const auto writtenColumns = [this](TBaseList& Alter, TBaseTable* Table) {
        Manager->DescribeTableItems(&Alter, Table, nullptr);
        const QRegularExpression column(QStringLiteral(R"(\[(\w+)\] \[int\])"));
        QStringList names;
        for (const QRegularExpressionMatch& match : column.globalMatch(Text())) {
            names << match.captured(1);
        }
        return names;
    };
    Change(1, Column(first, QStringLiteral("A")), nullptr);
    Change(1, Column(second, QStringLiteral("X")), nullptr);
    EXPECT_EQ(writtenColumns(Changes, first), QStringList{QStringLiteral("A")});
    for (int round = 0; round < 3; ++round) {
        // Clearing frees the change items, so the new ones can be allocated where freed ones were;
        // the manager must still see them as new changes of their own tables.
        Changes.Clear();
        Change(1, Column(second, QStringLiteral("Y%1").arg(round), QStringLiteral("int"), 2), nullptr);
        Change(1, Column(first, QStringLiteral("B%1").arg(round)), nullptr);
        // X joins last but has position 1, so it is written before Y at position 2.
        Change(1, Column(second, QStringLiteral("X%1").arg(round), QStringLiteral("int"), 1), nullptr);
        EXPECT_EQ(writtenColumns(Changes, second),
                  (QStringList{QStringLiteral("X%1").arg(round), QStringLiteral("Y%1").arg(round)}));
        EXPECT_EQ(Pending(), QStringList{QStringLiteral("B%1").arg(round)});
    }
    // A second list, filled by hand because Change always adds to Changes; writing First from it
    // must not touch the B2 change still waiting in Changes.
    TBaseList other{QStringLiteral("Other changes")};
    auto change = std::make_unique<TChangeItem>();
    change->SrcItem = Column(first, QStringLiteral("C"));
    change->SrcTable = first;
    change->Action = 1;
    other.Add(std::move(change));
    EXPECT_EQ(writtenColumns(other, first), QStringList{QStringLiteral("C")});
    // The B2 left over from the last round is still found in the original list after the other
    // list was used.
    EXPECT_EQ(writtenColumns(Changes, first), QStringList{QStringLiteral("B2")});
    EXPECT_EQ(Changes.Count(), 0);
}

TEST_F(ColumnStepsTest, IndividualAdditionsPutTheComputedColumnLastAndQueueNothing)
{
    // With columns written one by one, each addition gets its own ALTER TABLE ... ADD, which is
    // why three are counted below.
    Fx.ScriptOptions().ScriptColumnsIndividually = true;
    auto* table = Table(QStringLiteral("T"));
    auto* total = Column(table, QStringLiteral("Total"), QStringLiteral("int"), 1);
    // Total has the lowest position yet must come after A and B, as a computed column over them.
    total->Computed = true;
    total->ComputedValue = QStringLiteral("([A]+[B])");
    auto* a = Column(table, QStringLiteral("A"), QStringLiteral("int"), 2);
    auto* b = Column(table, QStringLiteral("B"), QStringLiteral("int"), 3);
    for (TColumn* column : {total, a, b}) {
        Change(1, column, nullptr);
    }

    Manager->DescribeTableItems(&Changes, table, nullptr);

    const QString text = Text();
    const qsizetype atA = text.indexOf(QStringLiteral("[A] [int]"));
    const qsizetype atB = text.indexOf(QStringLiteral("[B] [int]"));
    const qsizetype atTotal = text.indexOf(QStringLiteral("[Total] AS"));
    ASSERT_TRUE(atA >= 0 && atB >= 0 && atTotal >= 0) << text.toStdString();
    EXPECT_LT(atA, atB);
    EXPECT_LT(atB, atTotal);
    EXPECT_EQ(text.count(QStringLiteral("ALTER TABLE [dbo].[T] ADD")), 3) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Altering Table")), 1);
    // No step is queued, unlike the one-statement form that queues properties.
    EXPECT_TRUE(Steps().isEmpty()) << Steps().join(u'|').toStdString();
    EXPECT_TRUE(WellFormedTsql(text));
}

TEST_F(ColumnStepsTest, OnePrintBeforeTheFirstGroupThatWrites)
{
    auto* source = Table(QStringLiteral("T"));
    auto* target = Table(QStringLiteral("T"));
    // An alteration with no difference writes nothing: its group gets no
    // print; the drop and the addition after it share one.
    Change(2, Column(source, QStringLiteral("Same")), Column(target, QStringLiteral("Same")));
    Change(3, nullptr, Column(target, QStringLiteral("Old")));
    Change(1, Column(source, QStringLiteral("New")), nullptr);

    Manager->DescribeTableItems(&Changes, source, target);

    EXPECT_EQ(Text(), Lines({"PRINT N'Altering Table dbo.T'", "GO", "PRINT N'Dropping Column Old'", "GO",
                             "ALTER TABLE [dbo].[T] DROP COLUMN [Old]", "GO", "ALTER TABLE [dbo].[T] ADD",
                             "       [New] [int] NULL", "GO"}));
}

TEST_F(ColumnStepsTest, AGroupThatWritesNothingGetsNoPrint)
{
    auto* source = Table(QStringLiteral("T"));
    auto* target = Table(QStringLiteral("T"));
    Change(2, Column(source, QStringLiteral("Same")), Column(target, QStringLiteral("Same")));

    Manager->DescribeTableItems(&Changes, source, target);

    // With nothing written there is no print at all, and the change is still taken off the list.
    EXPECT_EQ(Text(), QString());
    EXPECT_EQ(Changes.Count(), 0);
}

TEST_F(ColumnStepsTest, AChangeOfAMemoryOptimisedTableStaysOutOfTransactions)
{
    auto* table = Table(QStringLiteral("M"));
    // The expectation is that the manager stops the transaction for a change to this table.
    table->IsMemoryOpt = true;
    Change(1, Column(table, QStringLiteral("N")), nullptr);
    Manager->DescribeTableItems(&Changes, table, nullptr);
    EXPECT_TRUE(Manager->StopTransaction);
}

// ---------------------------------------------------------------------------
// One altered column

class ColumnAlterTest : public ColumnStepsTest {
protected:
    // Source and target each hold a table T with an int column C, so with no change at all the two
    // columns are equal; every test changes what it checks.
    ColumnAlterTest()
    {
        SourceTable = Table(QStringLiteral("T"));
        TargetTable = Table(QStringLiteral("T"));
        Src = Column(SourceTable, QStringLiteral("C"));
        Tgt = Column(TargetTable, QStringLiteral("C"));
    }

    // Writes the alteration of C between the two sides of T.
    void Alter() { Manager->DescribeTableColumnAlter(Src, Tgt, SourceTable, TargetTable); }

    TSQL2016Table* SourceTable;
    TSQL2016Table* TargetTable;
    TSQL2016Column* Src;
    TSQL2016Column* Tgt;
};

TEST_F(ColumnAlterTest, ATypeChangeWithRowGuidGivesOnlyTheFullAlter)
{
    // Both the type and the rowguid flag differ, and the expected text shows the full ALTER COLUMN
    // alone, with no separate ROWGUIDCOL statement.
    Src->DataType = Src->BaseType = QStringLiteral("uniqueidentifier");
    Src->SetRawSize(16);
    Src->GUIDCol = true;
    Alter();
    EXPECT_EQ(Text(), Lines({"ALTER TABLE [dbo].[T]", "    ALTER COLUMN [C] [uniqueidentifier] NULL", "GO"}));
}

TEST_F(ColumnAlterTest, ARenameComesFromTheTargetTablesScript)
{
    auto* renamed = Table(QStringLiteral("Renamed"));
    // The target column moves to a table named Renamed, and the expected sp_rename names that
    // target table, not the source table T.
    Tgt->InTable = renamed;
    Src->SetColName(QStringLiteral("New"));
    Manager->DescribeTableColumnAlter(Src, Tgt, SourceTable, renamed);
    EXPECT_EQ(Text(), Lines({"exec sp_rename N'[dbo].[Renamed].[C]', N'New', N'COLUMN'", "GO"}));
}

TEST_F(ColumnAlterTest, SmallChangesOnTheirSidesWithoutAFullAlter)
{
    // A rowguid only on the target and not-for-replication only on the source: each is written as
    // its own small statement, the drop before the add, with no full ALTER COLUMN.
    Tgt->GUIDCol = true;
    Src->NotForReplication = true;
    Alter();
    EXPECT_EQ(Text(), Lines({"ALTER TABLE [dbo].[T]", "    ALTER COLUMN [C] DROP ROWGUIDCOL", "GO",
                             "ALTER TABLE [dbo].[T]", "    ALTER COLUMN [C] ADD NOT FOR REPLICATION", "GO"}));
}

// Source and Target are the default texts of the two columns, SourceRule the rule name on the
// source column, and Steps the queued steps expected in order.
struct TDefaultCase {
    const char* Label;
    const char* Source;
    const char* Target;
    const char* SourceRule;
    QStringList Steps;
};

class ColumnDefaultQueueTest : public ColumnAlterTest, public ::testing::WithParamInterface<TDefaultCase> {};

TEST_P(ColumnDefaultQueueTest, TheDefaultAndRuleStepsQueued)
{
    // Nothing is written directly: default and rule changes only queue steps, as the empty text
    // check shows.
    const TDefaultCase& c = GetParam();
    Src->DefaultValue = QString::fromLatin1(c.Source);
    Tgt->DefaultValue = QString::fromLatin1(c.Target);
    Src->RuleName = QString::fromLatin1(c.SourceRule);
    Alter();
    EXPECT_EQ(Steps(), c.Steps);
    EXPECT_EQ(Text(), QString());
}

// Turns the row of step names into the form Steps() returns.
QStringList StepList(std::initializer_list<const char*> Steps)
{
    QStringList steps;
    for (const char* step : Steps) {
        steps << QString::fromLatin1(step);
    }
    return steps;
}

// The cases show the split by default kind: a gone expression like ((0)) queues tdDropDefault, a
// gone bound name like [dbo].[DF] queues tdUnbindDefault, and any new default queues tdBindDefault
// after the removal.
INSTANTIATE_TEST_SUITE_P(
    Bits, ColumnDefaultQueueTest,
    ::testing::Values(
        TDefaultCase{"NewDefault", "((0))", "", "", StepList({"tdBindDefault C"})},
        TDefaultCase{"NewBoundDefault", "[dbo].[DF]", "", "", StepList({"tdBindDefault C"})},
        TDefaultCase{"DefaultGone", "", "((0))", "", StepList({"tdDropDefault C"})},
        TDefaultCase{"BoundDefaultGone", "", "[dbo].[DF]", "", StepList({"tdUnbindDefault C"})},
        TDefaultCase{"NewDefaultAndRule", "((0))", "", "R", StepList({"tdBindDefault C", "tdBindRule C"})},
        TDefaultCase{"ChangedDefaultAndRule", "((1))", "((0))", "R",
                     StepList({"tdDropDefault C", "tdBindDefault C", "tdBindRule C"})},
        TDefaultCase{"BoundReplacesConstraint", "[dbo].[DF]", "((0))", "",
                     StepList({"tdDropDefault C", "tdBindDefault C"})},
        TDefaultCase{"BoundReplacesBound", "[dbo].[DF]", "[dbo].[Old]", "",
                     StepList({"tdUnbindDefault C", "tdBindDefault C"})}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// Level is the target server level, Written the one ALTER COLUMN line expected between ALTER TABLE
// and GO or null for no text, and Alerted whether one warning is expected.
struct TMaskCase {
    const char* Label;
    int Level;
    bool SourceMasked;
    bool TargetMasked;
    const char* Written;
    bool Alerted;
};

class ColumnMaskTest : public ColumnAlterTest, public ::testing::WithParamInterface<TMaskCase> {};

TEST_P(ColumnMaskTest, MaskChangesAreWrittenWhereTheLevelHasMasks)
{
    const TMaskCase& c = GetParam();
    // Replaces the manager with one whose target schema is at the case's level; the columns made
    // in the constructor are reused.
    MakeManager(c.Level);
    for (auto [column, masked] : {std::pair{Src, c.SourceMasked}, std::pair{Tgt, c.TargetMasked}}) {
        column->IsMasked = masked;
        column->MaskFunction = masked ? QStringLiteral("default()") : QString();
    }
    // When both sides are masked, the target's function becomes email() so it differs from the
    // source's default().
    if (c.SourceMasked && c.TargetMasked) {
        Tgt->MaskFunction = QStringLiteral("email()");
    }
    Alter();
    // A null Written means no text at all, as for the 2014 target, which gets a warning instead.
    EXPECT_EQ(Text(), c.Written ? Lines({"ALTER TABLE [dbo].[T]", c.Written, "GO"}) : QString());
    const QStringList alerts = AlertTexts();
    EXPECT_EQ(alerts.size(), c.Alerted ? 1 : 0) << alerts.join(u'|').toStdString();
    if (c.Alerted) {
        EXPECT_TRUE(alerts[0].startsWith(QStringLiteral("esWarning"))) << alerts[0].toStdString();
        EXPECT_TRUE(alerts[0].contains(QStringLiteral("column C in table dbo.T"))) << alerts[0].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ColumnMaskTest,
    ::testing::Values(
        TMaskCase{"Added2016", 2016, true, false, "    ALTER COLUMN [C] ADD MASKED WITH (FUNCTION=N'default()')",
                  false},
        TMaskCase{"Dropped2016", 2016, false, true, "    ALTER COLUMN [C] DROP MASKED", false},
        TMaskCase{"FunctionChanged2016", 2016, true, true,
                  "    ALTER COLUMN [C] ADD MASKED WITH (FUNCTION=N'default()')", false},
        TMaskCase{"Added2014", 2014, true, false, nullptr, true}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(ColumnAlterTest, AFullAlterKeepsTheMaskChange)
{
    // The int-to-bigint change forces the full alter; the expectation is that the target's mask is
    // still dropped after it.
    Src->DataType = Src->BaseType = QStringLiteral("bigint");
    Src->SetRawSize(8);
    Tgt->IsMasked = true;
    Tgt->MaskFunction = QStringLiteral("default()");
    Alter();
    EXPECT_TRUE(Text().endsWith(Lines({"ALTER TABLE [dbo].[T]", "    ALTER COLUMN [C] DROP MASKED", "GO"})))
        << Text().toStdString();
}

TEST_F(ColumnAlterTest, AFullAlterOfAMaskedColumnPutsTheMaskBackAfterIt)
{
    Src->DataType = Src->BaseType = QStringLiteral("bigint");
    Src->SetRawSize(8);
    // Both sides carry the same mask, and the expected text writes the full alter first and then
    // adds the mask again.
    for (TSQL2016Column* column : {Src, Tgt}) {
        column->IsMasked = true;
        column->MaskFunction = QStringLiteral("default()");
    }
    Alter();
    EXPECT_EQ(Text(), Lines({"ALTER TABLE [dbo].[T]", "    ALTER COLUMN [C] [bigint] NULL", "GO", "ALTER TABLE [dbo].[T]",
                             "    ALTER COLUMN [C] ADD MASKED WITH (FUNCTION=N'default()')", "GO"}));
}

// Differ changes the source column in a way an ALTER COLUMN cannot carry; Named is the text the
// warning must contain.
struct TStorageCase {
    const char* Label;
    std::function<void(TSQL2016Column&)> Differ;
    const char* Named;
};

class ColumnStorageTest : public ColumnAlterTest, public ::testing::WithParamInterface<TStorageCase> {};

TEST_P(ColumnStorageTest, AnUnalterableDifferenceIsNamedUnlessTheTableIsRebuilt)
{
    const TStorageCase& c = GetParam();
    c.Differ(*Src);
    Alter();
    const QStringList alerts = AlertTexts();
    ASSERT_EQ(alerts.size(), 1) << alerts.join(u'|').toStdString();
    EXPECT_TRUE(alerts[0].startsWith(QStringLiteral("esWarning"))) << alerts[0].toStdString();
    EXPECT_TRUE(alerts[0].contains(QString::fromLatin1(c.Named))) << alerts[0].toStdString();
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("column C in table dbo.T"))) << alerts[0].toStdString();

    // Alerts are cleared so the second check sees only the second alter's warnings.
    Alerts.Clear();
    // Queues a recreate step for the table pair; with the table about to be rebuilt, the same
    // alter gives no warning.
    Manager->NewScript(SourceTable, nullptr, TargetTable, nullptr, tdNone, tdRecreateTable, false);
    Alter();
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ColumnStorageTest,
    ::testing::Values(TStorageCase{"Filestream", [](auto& C) { C.IsFilestream = true; }, "FILESTREAM"},
                      TStorageCase{"ColumnSet", [](auto& C) { C.IsColumnSet = true; }, "column set"}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// Many tables with an unalterable column each, over a run's own dependent
// list: the warning names exactly the tables that no queued step rebuilds
// as the list stands at each alter, whatever was appended, re-stepped or
// taken out between the alters.
class ManyTablesStorageTest : public ColumnStepsTest {
protected:
    // The manager is moved to RunDependents, a list the test edits by hand between alters;
    // Dependents is no longer used here.
    ManyTablesStorageTest()
    {
        Manager->SetDependentList(&RunDependents);
        for (int i = 0; i < 10; ++i) {
            const QString name = QStringLiteral("T%1").arg(i);
            SourceTables.push_back(Table(name));
            TargetTables.push_back(Table(name));
            SourceColumns.push_back(Column(SourceTables.back(), QStringLiteral("C")));
            TargetColumns.push_back(Column(TargetTables.back(), QStringLiteral("C")));
            // Every source column is FILESTREAM and every target column is not, so each alter is
            // one the manager cannot write and must warn about unless the table is rebuilt.
            SourceColumns.back()->IsFilestream = true;
        }
    }

    // The tables named by the warnings of one alter of every table's column.
    QStringList WarnedTables()
    {
        // Clears the alerts and alters every table's column once, then takes the table name out of
        // each warning; a warning without that phrase gives an empty name.
        Alerts.Clear();
        for (size_t i = 0; i < SourceTables.size(); ++i) {
            Manager->DescribeTableColumnAlter(SourceColumns[i], TargetColumns[i], SourceTables[i], TargetTables[i]);
        }
        static const QRegularExpression named(QStringLiteral("in table dbo\\.(T\\d+)"));
        QStringList tables;
        for (const QString& alert : AlertTexts()) {
            tables << named.match(alert).captured(1);
        }
        return tables;
    }

    // Requires a non-empty list.
    TDependItem* Last() { return RunDependents.ItemAs<TDependItem>(RunDependents.Count() - 1); }

    TDependentList RunDependents;
    std::vector<TSQL2016Table*> SourceTables;
    std::vector<TSQL2016Table*> TargetTables;
    std::vector<TSQL2016Column*> SourceColumns;
    std::vector<TSQL2016Column*> TargetColumns;
};

TEST_F(ManyTablesStorageTest, WarnsForTheTablesNoQueuedStepRebuilds)
{
    const auto& src = SourceTables;
    const auto& tgt = TargetTables;
    // From these steps the expectation follows that T5, T7 and T8 are warned: a step on the column
    // only naming T5 as parent, tdCreateAllIndexes for T7, and a drop with tdRecreateTable for T8
    // do not count as rebuilding the table.
    Manager->NewScript(src[0], nullptr, tgt[0], nullptr, tdNone, tdRecreateTable, false);
    Manager->NewCreateScript(src[1], nullptr, tdRecreateTableNoEnc);
    Manager->NewDropScript(tgt[2], nullptr, tdRecreateTableNoEnc);
    Manager->NewCreateScript(src[3], nullptr, tdCreateArchiveObject);
    Manager->NewCreateScript(src[4], nullptr, tdCreateEarlyArchiveObject);
    // Only the table itself counts, not a step on its column or one
    // that merely names the table as parent.
    Manager->NewCreateScript(SourceColumns[5], src[5], tdRecreateTable);
    Manager->NewScript(nullptr, nullptr, tgt[6], nullptr, tdNone, tdRecreateTable, true);
    Manager->NewCreateScript(src[7], nullptr, tdCreateAllIndexes);
    Manager->NewDropScript(tgt[8], nullptr, tdRecreateTable);
    Manager->NewCreateScript(src[9], nullptr, tdRecreateTable);
    EXPECT_EQ(WarnedTables(), QStringList({"T5", "T7", "T8"}));

    // Steps cancelled and queued between the alters, entries taken out.
    RunDependents.ItemAs<TDependItem>(0)->CreateAction = tdNone;
    Manager->NewCreateScript(tgt[7], nullptr, tdRecreateTable);
    Manager->NewDropScript(tgt[7], nullptr, tdRecreateTableNoEnc);
    RunDependents.DeleteAt(1);
    Manager->NewCreateScript(src[5], nullptr, tdCreateEarlyArchiveObject);
    Last()->CreateAction = tdCreateAllIndexes;
    EXPECT_EQ(WarnedTables(), QStringList({"T0", "T1", "T5", "T8"}));

    // Taking out the last entry and then, with the list as it stands, entry 2 leaves T3 unrebuilt;
    // T1's new recreate is reset by ResetDependent, and T0 gains a drop with tdRecreateTableNoEnc,
    // giving T1, T3, T5 and T8.
    RunDependents.Delete(RunDependents.Count() - 1);
    RunDependents.Extract(2).reset();
    Manager->NewCreateScript(src[1], nullptr, tdRecreateTable);
    Manager->ResetDependent(RunDependents.Count() - 1);
    Manager->NewDropScript(tgt[0], nullptr, tdRecreateTableNoEnc);
    EXPECT_EQ(WarnedTables(), QStringList({"T1", "T3", "T5", "T8"}));
}

TEST_F(ColumnAlterTest, WithoutATargetTheColumnIsWrittenWhole)
{
    const QString whole = Lines({"ALTER TABLE [dbo].[T]", "    ALTER COLUMN [C] [int] NULL", "GO"});
    // With no target column the whole column is written, whether the target table is absent or
    // given.
    Manager->DescribeTableColumnAlter(Src, nullptr, SourceTable, nullptr);
    EXPECT_EQ(Text(), whole);
    // Cleared so the second call's text is compared alone.
    Manager->ClearAllScripts();
    Manager->DescribeTableColumnAlter(Src, nullptr, SourceTable, TargetTable);
    EXPECT_EQ(Text(), whole);
}

TEST_F(ColumnAlterTest, WithoutASourceColumnTheStepFailsClearly)
{
    // A null source column throws EScriptError rather than writing anything.
    EXPECT_THROW(Manager->DescribeTableColumnAlter(nullptr, Tgt, SourceTable, TargetTable), EScriptError);
}

// ---------------------------------------------------------------------------
// Defaults, rules and types

class TypeStepsTest : public ColumnStepsTest {
protected:
    // Adds a dbo-owned object of type T to the given list and returns a raw pointer to it; the
    // list owns it.
    template <class T>
    T* Add(TBaseList* List, const QString& Name)
    {
        auto object = std::make_unique<T>();
        object->SetOwner(QStringLiteral("dbo"));
        object->SetName(Name);
        T* result = object.get();
        List->Add(std::move(object));
        return result;
    }

    // A user-defined type over int bound to the given default; the default's owner is dbo only
    // when a default is named, so an empty Default leaves the type unbound.
    TSQL2008UDT* Type(TSQLSvrBaseSchema* Schema, const QString& Name, const QString& Default)
    {
        auto* udt = Add<TSQL2008UDT>(Schema->UDTs(), Name);
        udt->SetObjectType(otUDT);
        udt->BaseType = QStringLiteral("int");
        udt->DefaultName = Default;
        udt->DefaultOwner = Default.isEmpty() ? QString() : QStringLiteral("dbo");
        return udt;
    }
};

TEST_F(TypeStepsTest, ADefaultBoundToTwoTypesIsUnboundFromBothAndBoundAgainAfterItsDrop)
{
    auto* dropped = Add<TSQLDefault>(Target->Defaults(), QStringLiteral("DF"));
    dropped->SetObjectType(otDefault);
    // DF also exists on the source side, which is why the unbound types are bound to it again
    // after the drop.
    Add<TSQLDefault>(Source->Defaults(), QStringLiteral("DF"))->SetObjectType(otDefault);
    // A and B are bound to DF and Other to DF2, so only A and B must be unbound.
    Type(Target, QStringLiteral("A"), QStringLiteral("DF"));
    Type(Target, QStringLiteral("B"), QStringLiteral("DF"));
    Type(Target, QStringLiteral("Other"), QStringLiteral("DF2"));

    Manager->DescribeDefaultDrop(dropped);

    const QString text = Text();
    EXPECT_EQ(text.count(QStringLiteral("exec sp_unbindefault")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("exec sp_unbindefault N'[dbo].[A]', futureonly")));
    EXPECT_TRUE(text.contains(QStringLiteral("exec sp_unbindefault N'[dbo].[B]', futureonly")));
    // Every unbind must come before the drop, since the drop follows the last sp_unbindefault in
    // the text.
    EXPECT_GT(text.indexOf(QStringLiteral("DROP DEFAULT [dbo].[DF]")), text.lastIndexOf(QStringLiteral("sp_unbindefault")))
        << text.toStdString();
    EXPECT_EQ(Steps(), (QStringList{QStringLiteral("tdReBind dbo.A"), QStringLiteral("tdReBind dbo.B")}));
}

TEST_F(TypeStepsTest, ADefaultGoneFromTheSourceIsNotBoundAgain)
{
    // No DF on the source side, so after the drop nothing is queued to bind again.
    auto* dropped = Add<TSQLDefault>(Target->Defaults(), QStringLiteral("DF"));
    dropped->SetObjectType(otDefault);
    Type(Target, QStringLiteral("A"), QStringLiteral("DF"));
    Manager->DescribeDefaultDrop(dropped);
    EXPECT_TRUE(Text().contains(QStringLiteral("sp_unbindefault N'[dbo].[A]'"))) << Text().toStdString();
    EXPECT_TRUE(Steps().isEmpty()) << Steps().join(u'|').toStdString();
}

TEST_F(TypeStepsTest, EachBindingOfATypeIsUnboundAlone)
{
    auto* udt = Type(Target, QStringLiteral("A"), QStringLiteral("DF"));
    udt->RuleName = QStringLiteral("R");
    udt->RuleOwner = QStringLiteral("dbo");
    // The expectations show each call's text on its own: the drop unbinds only the default,
    // DescribeRuleUnbind only the rule, DescribeUnbindUDT both, and DescribeReBind binds the
    // default again.
    Manager->DescribeDefaultDrop(udt);
    EXPECT_TRUE(Text().contains(QStringLiteral("sp_unbindefault"))) << Text().toStdString();
    EXPECT_FALSE(Text().contains(QStringLiteral("sp_unbindrule"))) << Text().toStdString();
    Manager->DescribeRuleUnbind(udt);
    EXPECT_TRUE(Text().contains(QStringLiteral("exec sp_unbindrule N'[dbo].[A]', futureonly"))) << Text().toStdString();
    EXPECT_FALSE(Text().contains(QStringLiteral("sp_unbindefault"))) << Text().toStdString();
    Manager->DescribeUnbindUDT(udt);
    EXPECT_TRUE(Text().contains(QStringLiteral("sp_unbindefault")) && Text().contains(QStringLiteral("sp_unbindrule")))
        << Text().toStdString();
    Manager->DescribeReBind(udt);
    EXPECT_TRUE(Text().contains(QStringLiteral("exec sp_bindefault N'[dbo].[DF]', N'[dbo].[A]', futureonly")))
        << Text().toStdString();
}

TEST_F(TypeStepsTest, ATypeChangedInPlaceBindsOnlyWhenABindingDiffers)
{
    auto* source = Type(Source, QStringLiteral("A"), QStringLiteral("DF"));
    auto* target = Type(Target, QStringLiteral("A"), QStringLiteral("DF"));
    // Identical types give no text; after a rule is added to the source only, the change is
    // written as a bind.
    Manager->DescribeUDTAsAlter(source, target);
    EXPECT_EQ(Text(), QString());
    source->RuleName = QStringLiteral("R");
    source->RuleOwner = QStringLiteral("dbo");
    Manager->DescribeUDTAsAlter(source, target);
    EXPECT_TRUE(Text().contains(QStringLiteral("exec sp_bindrule N'[dbo].[R]', N'[dbo].[A]', futureonly")))
        << Text().toStdString();
}

TEST_F(TypeStepsTest, ColumnsOfAChangedTypeMoveDownToTheBaseTypeAndBackUp)
{
    auto* udt = Type(Target, QStringLiteral("Money2"), QString());
    udt->BaseType = QStringLiteral("decimal");
    auto* table = Table(QStringLiteral("T"));
    auto* column = Column(table, QStringLiteral("Price"), QStringLiteral("Money2"));
    // A column typed Money2 whose base type is decimal(10, 2) and which carries a bound default.
    column->BaseType = QStringLiteral("decimal");
    column->Precision = 10;
    column->Scale = 2;
    column->UDT = udt;
    column->UDTType = 1;
    column->SetRawSize(9);
    column->UDTOwner = QStringLiteral("dbo");
    column->DefaultValue = QStringLiteral("[dbo].[DF]");
    // Only the target side is given, so the first call moves the column down to its base type and
    // queues the unbinding of its default.
    TDependItem item(nullptr, nullptr, column, table, false);

    Manager->DescribeUDTColumnChange(&item, false);
    EXPECT_TRUE(Text().contains(QStringLiteral("ALTER TABLE [dbo].[T] ALTER COLUMN [Price] [decimal] (10, 2)")))
        << Text().toStdString();
    EXPECT_EQ(Steps(), QStringList{QStringLiteral("tdUnbindDefault Price")});

    // Both the queued steps and the text are emptied so the second phase is checked alone.
    Dependents.Clear();
    Manager->ClearAllScripts();
    // With both sides and true, nothing is written; the column's return onto the type is queued as
    // an alter of the column and an update of the table's creates.
    TDependItem both(column, table, column, table, false);
    Manager->DescribeUDTColumnChange(&both, true);
    EXPECT_EQ(Text(), QString());
    EXPECT_EQ(Steps(), (QStringList{QStringLiteral("tdAlterColumn Price"), QStringLiteral("tdUpdateTableCreates dbo.T")}));
}

TEST_F(TypeStepsTest, XmlCollectionColumnsAreFreedAndBoundAgain)
{
    auto* table = Table(QStringLiteral("T"));
    auto* column = Column(table, QStringLiteral("Doc"), QStringLiteral("xml"));
    // The column is bound to the dbo.Schemas collection; false frees it to plain xml with no
    // collection named, true binds it back with CONTENT.
    column->CollectionID = 7;
    column->CollectionName = QStringLiteral("Schemas");
    column->CollectionOwner = QStringLiteral("dbo");
    auto* collection = Fx.Object<TXMLSchemaCollection>(QStringLiteral("dbo"), QStringLiteral("Schemas"),
                                                      otXMLSchemaCollection);

    Manager->DescribeXMLCollectionColumns(column, collection, false);
    const QString freed = Text();
    EXPECT_TRUE(freed.contains(QStringLiteral("ALTER TABLE [dbo].[T] ALTER COLUMN [Doc] [xml]"))) << freed.toStdString();
    EXPECT_FALSE(freed.contains(QStringLiteral("[Schemas]"))) << freed.toStdString();

    Manager->ClearAllScripts();
    Manager->DescribeXMLCollectionColumns(column, collection, true);
    EXPECT_TRUE(Text().contains(QStringLiteral("(CONTENT [dbo].[Schemas])"))) << Text().toStdString();
}

// The default carries a constraint name, and the property whose owner is that name is queued as a
// step after the constraint is written.
TEST_F(TypeStepsTest, AColumnDefaultIsBoundWithItsProperties)
{
    auto* table = Table(QStringLiteral("T"));
    auto* column = Column(table, QStringLiteral("Qty"));
    column->DefaultValue = QStringLiteral("((0))");
    column->SetDefaultName(QStringLiteral("DF_Qty"));
    auto property = std::make_unique<TExtendedProperty>();
    property->SetPropName(QStringLiteral("MS_Description"));
    property->SetPropValue(QStringLiteral("none yet"));
    property->SetPropValueDT(QStringLiteral("nvarchar"));
    property->SetOwnerName(QStringLiteral("DF_Qty"));
    table->Properties()->Add(std::move(property));

    Manager->DescribeColumnDefault(column);

    EXPECT_TRUE(Text().contains(QStringLiteral("ADD CONSTRAINT [DF_Qty] DEFAULT ((0)) FOR [Qty]"))) << Text().toStdString();
    EXPECT_EQ(Steps(), QStringList{QStringLiteral("tdCreateExtProp MS_Description")});
}

// ---------------------------------------------------------------------------
// End to end: an altered table compared, planned and written

TEST(ColumnChangesEndToEndTest, AlteredColumnsOfACompareReachTheScript)
{
    // Runs a full compare, plan and script generation over two 2016 schemas instead of calling
    // manager steps one by one.
    TEngineFixture run(QStringLiteral("TSQL2016Schema"), QStringLiteral("TSQL2016Schema"));
    RegisterSqlSvrScriptClasses();
    auto* options = dynamic_cast<TSQLSvrScriptOptions*>(run.Project().Options()->GetScriptOptions());
    // Pre and post scripts and header comments are emptied so the script holds only the generated
    // statements.
    options->PreScript.clear();
    options->PostScript.clear();
    options->AddHeaderComments = false;
    for (TBaseSchema* schema : {&run.Source(), &run.Target()}) {
        const bool source = schema == &run.Source();
        TBaseTable* orders = run.Table(*schema, QStringLiteral("Orders"), source ? 1 : 101, {});
        // Id and Code are the same on both sides, Note differs in size and Qty has a default on
        // the source only.
        for (const char* spec : {"Id int", source ? "Note nvarchar 200 null" : "Note nvarchar 100 null",
                                 source ? "Qty int default" : "Qty int", "Code varchar 20"}) {
            TColumn* column = run.TypedColumn(*orders, QString::fromLatin1(spec));
            column->BaseType = column->DataType;
            column->SetRawSize(column->RawSize());
        }
    }
    run.CompareAndRecord();
    TSQLSvr_MakeScriptEngine& engine = run.BindEngine(std::make_unique<TSQLSvr_MakeScriptEngine>());
    run.Prepare();
    engine.GenerateScript();
    const QString script = engine.ScriptText();

    // The widened column in the table's column changes, the new default as
    // a step of its own; the unchanged columns nowhere.
    EXPECT_EQ(script.count(QStringLiteral("PRINT N'Altering Table dbo.Orders'")), 1) << script.toStdString();
    for (const char* expected : {"ALTER TABLE [dbo].[Orders]\r\n    ALTER COLUMN [Note] [nvarchar] (100) NULL\r\nGO",
                                 "ALTER TABLE [dbo].[Orders] ADD DEFAULT ((0)) FOR [Qty]\r\nGO"}) {
        EXPECT_EQ(script.count(QString::fromLatin1(expected)), 1) << expected << "\n" << script.toStdString();
    }
    // Code is unchanged, so it must not appear anywhere in the script.
    EXPECT_FALSE(script.contains(QStringLiteral("[Code]"))) << script.toStdString();
    EXPECT_TRUE(WellFormedTsql(script));
}

TEST(ColumnChangesEndToEndTest, ColumnsOfARebuiltTypeLeaveItAndComeBack)
{
    TEngineFixture run(QStringLiteral("TSQL2016Schema"), QStringLiteral("TSQL2016Schema"));
    RegisterSqlSvrScriptClasses();
    auto* options = dynamic_cast<TSQLSvrScriptOptions*>(run.Project().Options()->GetScriptOptions());
    options->PreScript.clear();
    options->PostScript.clear();
    options->AddHeaderComments = false;
    for (TBaseSchema* schema : {&run.Source(), &run.Target()}) {
        const bool source = schema == &run.Source();
        // The type Amount exists on both sides with precision 12 on the source and 10 on the
        // target, so the type itself has to be made anew.
        auto* udt = dynamic_cast<TUDT*>(run.Add(schema->UDTs(), QStringLiteral("Amount"), source ? 50 : 150));
        ASSERT_NE(udt, nullptr);
        udt->SetObjectType(otUDT);
        udt->BaseType = QStringLiteral("decimal");
        udt->Precision = source ? 12 : 10;
        udt->Scale = 2;
        udt->SetRawSize(9);
        TBaseTable* orders = run.Table(*schema, QStringLiteral("Orders"), source ? 1 : 101, {});
        run.TypedColumn(*orders, QStringLiteral("Id int"));
        TColumn* price = run.TypedColumn(*orders, QStringLiteral("Price decimal 10,2 null"));
        // On each side Price is typed Amount, with its precision taken from that side's type.
        price->DataType = QStringLiteral("Amount");
        price->BaseType = QStringLiteral("decimal");
        price->Precision = udt->Precision;
        price->UDT = udt;
        price->UDTType = 1;
        price->UDTOwner = QStringLiteral("dbo");
        price->SetRawSize(9);
    }
    run.CompareAndRecord();
    TSQLSvr_MakeScriptEngine& engine = run.BindEngine(std::make_unique<TSQLSvr_MakeScriptEngine>());
    run.Prepare();
    engine.GenerateScript();
    const QString script = engine.ScriptText();
    // The column leaves the type for its base type, the type is made anew,
    // and the column goes back onto it through the table's column changes.
    qsizetype at = 0;
    for (const char* statement : {"ALTER TABLE [dbo].[Orders] ALTER COLUMN [Price] [decimal] (10, 2) NULL\r\nGO",
                                  "DROP TYPE [dbo].[Amount]\r\nGO",
                                  "CREATE TYPE [dbo].[Amount] FROM [decimal](12, 2) NOT NULL\r\nGO",
                                  "PRINT N'Altering Table dbo.Orders'\r\nGO\r\nALTER TABLE [dbo].[Orders]\r\n"
                                  "    ALTER COLUMN [Price] [dbo].[Amount] NULL\r\nGO"}) {
        const qsizetype found = script.indexOf(QString::fromLatin1(statement), at);
        EXPECT_GE(found, at) << statement << "\n" << script.toStdString();
        // Taking the maximum keeps the search start from going back to -1 when a statement is not
        // found; that failure is already reported by the check above.
        at = std::max(at, found);
    }
    EXPECT_TRUE(TEngineFixture::AlertsOf(engine.Alerts()).isEmpty());
    EXPECT_TRUE(WellFormedTsql(script));
}

// ---------------------------------------------------------------------------
// Hostile names

TEST_F(TypeStepsTest, HostileTypeRuleAndDefaultNamesStayInsideTheirQuoting)
{
    // Names that scripts refuse are skipped; every other hostile name is put into a default, a
    // type, a rule, a table and a column.
    for (const THostileName& hostile : HostileNames()) {
        if (hostile.Refused) {
            continue;
        }
        const QString name = hostile.Name;
        auto* dropped = Add<TSQLDefault>(Target->Defaults(), QStringLiteral("DF") + name);
        dropped->SetObjectType(otDefault);
        Add<TSQLDefault>(Source->Defaults(), QStringLiteral("DF") + name)->SetObjectType(otDefault);
        auto* udt = Type(Target, QStringLiteral("T") + name, QStringLiteral("DF") + name);
        udt->RuleName = QStringLiteral("R") + name;
        udt->RuleOwner = QStringLiteral("dbo");
        auto* table = Table(QStringLiteral("Tab") + name);
        auto* column = Column(table, QStringLiteral("C") + name);
        // The column's default is a bracketed bound name holding the hostile text, so the hostile
        // text also reaches the unbind and bind statements.
        column->DefaultValue = QStringLiteral("[dbo].[DF") + name + u']';
        column->RuleName = QStringLiteral("R") + name;
        column->RuleOwner = QStringLiteral("dbo");
        QString text;
        const std::function<void()> steps[] = {
            [&] { Manager->DescribeDefaultDrop(dropped); },  [&] { Manager->DescribeRuleUnbind(udt); },
            [&] { Manager->DescribeReBind(udt); },           [&] { Manager->DescribeUnbindUDT(udt); },
            [&] { Manager->DescribeUnbindDefault(column); }, [&] { Manager->DescribeRuleUnbind(column); },
            [&] { Manager->DescribeColumnDefault(column); },
        };
        // The scripts are cleared before each step and each step's text is appended, so the
        // combined text holds every step's statements once.
        for (const auto& step : steps) {
            Manager->ClearAllScripts();
            step();
            text += Text();
        }
        EXPECT_TRUE(text.contains(QStringLiteral("sp_unbindrule"))) << hostile.Label;
        // Names with the sentinel must show it only inside literals, bracketed identifiers and
        // comments; reserved names pass an empty sentinel.
        EXPECT_TRUE(WellFormedTsql(text, hostile.HasSentinel ? HostileSentinel : QString()))
            << hostile.Label << text.toStdString();
    }
}

TEST_F(ColumnStepsTest, HostileTableAndColumnNamesStayInsideTheirQuoting)
{
    // Both the one-statement form and the guarded single statements.
    for (const bool individually : {false, true}) {
        // Existence checks go on only in the one-by-one form, so both the plain statements and the
        // guarded ones are checked.
        Fx.ScriptOptions().ScriptColumnsIndividually = individually;
        Fx.ScriptOptions().AddNotExistCheck = individually;
        for (const THostileName& hostile : HostileNames()) {
            if (hostile.Refused) {
                continue;
            }
            Manager->ClearAllScripts();
            auto* source = Table(QStringLiteral("T") + hostile.Name);
            auto* target = Table(QStringLiteral("T") + hostile.Name);
            auto* renamed = Column(source, QStringLiteral("N") + hostile.Name);
            auto* old = Column(target, QStringLiteral("O") + hostile.Name);
            old->DefaultValue = QStringLiteral("[dbo].[D") + hostile.Name + u']';
            // The two columns have different names, so the alteration is a rename; the old
            // column's bound default carries the hostile name as well.
            Change(2, renamed, old);
            Change(3, nullptr, Column(target, QStringLiteral("D") + hostile.Name));
            Change(1, Column(source, QStringLiteral("A") + hostile.Name), nullptr);
            // Changes is not emptied between names; each call writes only the changes of the table
            // it is given.
            Manager->DescribeTableItems(&Changes, source, target);
            const QString text = Text();
            EXPECT_TRUE(text.contains(QStringLiteral("Altering Table"))) << hostile.Label;
            EXPECT_TRUE(WellFormedTsql(text, hostile.HasSentinel ? HostileSentinel : QString()))
                << hostile.Label << individually;
        }
    }
}

} // namespace

}  // namespace sql_script_manager_column_steps_test
