/*
 * Drives TMySQLScriptManager directly with objects built in memory, in scripter mode, and checks
 * the statements, error rows, dependent steps and alerts it produces. The fixture wires the
 * manager to its options, alert list and dependent list, and gives it two tables named t: Source
 * and Target. Both tables have an int id at position 1 and a nullable varchar name at position 2.
 * Some tests call a single describe method and read Script, PreScript or all text. Others queue
 * column changes with ColumnUpdate and then flush AlterList with DescribeTableItems, or register
 * dependent items and call Describe, and check how the manager groups and orders the resulting
 * statements.
 */
#include "script/oracle_mysql/mysql_script_manager.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/extended_property.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_schema.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/base_script.h"
#include "script/oracle_mysql/mysql_table_builder.h"
#include "script/script_test_objects.h"

#include <gtest/gtest.h>

namespace mysql_script_manager_items_test {

namespace {

class MySQLScriptManagerItemsTest : public ::testing::Test {
protected:
    // Both tables get the same two columns, so any difference a test sees comes from what that
    // test changes.
    MySQLScriptManagerItemsTest()
    {
        Options.SetOptionsType(otMySQLComp);
        Manager.SetOptions(&Options);
        Manager.SetAlerts(&Alerts);
        Manager.SetDependentList(Dependents.get());
        Manager.GenScriptMode = gsmScripter;
        for (TMySQLTableBuilder* table : {&Source, &Target}) {
            table->Column(QStringLiteral("id"), QStringLiteral("int"), false).SetColPos(1);
            table->Column(QStringLiteral("name"), QStringLiteral("varchar"), true).SetColPos(2);
        }
    }

    // The steps registered so far, "drop/create" by their step names.
    QStringList Steps() const
    {
        // Each entry reads as DropAction/CreateAction, e.g. "tdDropSpatialIndex/tdNone" for an
        // item that only drops.
        QStringList steps;
        for (int i = 0; i < Dependents->Count(); ++i) {
            const auto* item = Dependents->ItemAs<TDependItem>(i);
            steps.append(DescriptionKey(item->DropAction) + u'/' + DescriptionKey(item->CreateAction));
        }
        return steps;
    }

    QString Text() const { return Manager.AllScriptsAsText(); }

    TOptions Options;
    TAlertList Alerts;
    // Manager keeps pointers to this list, Options, Alerts and Schema. All of them are declared
    // before it, so they exist when it is built and outlive it.
    std::unique_ptr<TBaseList> Dependents = TScriptTestObjects::NewDependentList();
    TMySQLSchema Schema;
    TMySQLScriptManager Manager{&Schema, &Schema, false};
    TMySQLTableBuilder Source{QStringLiteral("t")};
    TMySQLTableBuilder Target{QStringLiteral("t")};
};

// ---------------------------------------------------------------------------
// Table items

TEST_F(MySQLScriptManagerItemsTest, DroppingAForeignKeyWritesItsDrop)
{
    TMySQLTableBuilder parent(QStringLiteral("p"));
    // The back quote in the name checks quoting: the expected drop doubles it.
    TMySQLForeignKey& key = Target.ForeignKey(QStringLiteral("fk`1"), QStringLiteral("id"), parent.Table,
                                              QStringLiteral("id"));
    // A drop has no source item, so only the target key and table are passed.
    Manager.DescribeRawTableItemScript(nullptr, &key, nullptr, &Target.Table, sDrop, tdDropTableItem, false);
    EXPECT_TRUE(Text().contains("ALTER TABLE `t` DROP FOREIGN KEY `fk``1`;")) << Text().toStdString();
}

TEST_F(MySQLScriptManagerItemsTest, ADropOfAnUnknownObjectIsAnErrorRowBeforeTheScript)
{
    TMySQLEngines engines;
    // An object that is not a table item becomes an error row in PreScript rather than a
    // statement. A null target, checked next, throws instead.
    Manager.DescribeRawTableItemScript(nullptr, &engines, nullptr, &Target.Table, sDrop, tdDropTableItem, false);
    EXPECT_EQ(Manager.PreScript().ToStringList(),
              QStringList{QStringLiteral("** ERROR ** Unknown script object TMySQLEngines")});
    EXPECT_THROW(Manager.DescribeRawTableItemScript(nullptr, nullptr, nullptr, nullptr, sDrop, tdDropTableItem, false),
                 EScriptError);
}

struct TIndexAlterCase {
    TIndexType TargetType;
    const char* DropStep;
};

class MySQLIndexAlterItemTest : public MySQLScriptManagerItemsTest,
                                public ::testing::WithParamInterface<TIndexAlterCase> {};

TEST_P(MySQLIndexAlterItemTest, BecomesADropAndACreateItem)
{
    // The index keeps its name but changes its column, and in some cases its type. The alter
    // writes no text itself; it registers a separate drop step and create step.
    TMySQLIndex& source = Source.Index(itIndex, QStringLiteral("ix"), QStringLiteral("name"));
    TMySQLIndex& target = Target.Index(GetParam().TargetType, QStringLiteral("ix"), QStringLiteral("id"));
    Manager.DescribeRawTableItemScript(&source, &target, &Source.Table, &Target.Table, sAlter, tdAlterTableItem,
                                       false);
    EXPECT_EQ(Text(), QString());
    EXPECT_EQ(Steps(), (QStringList{QString::fromLatin1(GetParam().DropStep) + QStringLiteral("/tdNone"),
                                    QStringLiteral("tdNone/tdCreateTableItem")}));
}

// Only a spatial target index gets its own drop step; a plain or primary index uses the general
// table item drop.
INSTANTIATE_TEST_SUITE_P(Types, MySQLIndexAlterItemTest,
                         ::testing::Values(TIndexAlterCase{itSpatial, "tdDropSpatialIndex"},
                                           TIndexAlterCase{itIndex, "tdDropTableItem"},
                                           TIndexAlterCase{itPrimary, "tdDropTableItem"}));

TEST_F(MySQLScriptManagerItemsTest, UnknownItemsAreErrorRowsOfTheScript)
{
    TExtendedProperty property;
    // An extended property is not a table item, so create and alter each give one error row. After
    // the second call Script holds only the alter row.
    Manager.DescribeRawTableItemScript(&property, nullptr, &Source.Table, &Target.Table, sCreate,
                                       tdCreateTableItem, false);
    EXPECT_EQ(Manager.Script().ToStringList(),
              QStringList{QStringLiteral("-- ERROR CANNOT CREATE TABLE ITEM TExtendedProperty")});
    Manager.DescribeRawTableItemScript(&property, nullptr, &Source.Table, &Target.Table, sAlter, tdAlterTableItem,
                                       false);
    EXPECT_EQ(Manager.Script().ToStringList(), QStringList{QStringLiteral("-- ERROR Alter TExtendedProperty")});
    EXPECT_THROW(Manager.DescribeRawTableItemScript(nullptr, nullptr, &Source.Table, &Target.Table, sCreate,
                                                    tdCreateTableItem, false),
                 EScriptError);
}

TEST_F(MySQLScriptManagerItemsTest, TableOptionsAndTriggers)
{
    // The source values are written as the table's new auto increment and character set options.
    Source.Table.AutoInc = 42;
    Source.Table.BaseCharSet = QStringLiteral("latin1");
    Source.Table.BaseCollation = QStringLiteral("latin1_swedish_ci");
    Manager.DescribeRawTableItemScript(&Source.Table, &Target.Table, &Source.Table, &Target.Table, sAlter,
                                       tdAlterAutoInc, false);
    EXPECT_TRUE(Text().contains("ALTER TABLE `t` AUTO_INCREMENT = 42;")) << Text().toStdString();
    Manager.DescribeRawTableItemScript(&Source.Table, &Target.Table, &Source.Table, &Target.Table, sAlter,
                                       tdAlterCharset, false);
    EXPECT_TRUE(Text().contains("ALTER TABLE `t` CHARACTER SET = latin1 COLLATE = latin1_swedish_ci;")) << Text().toStdString();

    // A changed trigger is dropped first: the target has it already.
    TMySQLTrigger trigger;
    trigger.SetName(QStringLiteral("tr"));
    trigger.TriggerEvent = QStringLiteral("INSERT");
    trigger.OwnerName = QStringLiteral("t");
    trigger.SetDefinition(QStringLiteral("SET NEW.id = 1"));
    Manager.DescribeRawTableItemScript(&trigger, &trigger, &Source.Table, &Target.Table, sAlter, tdAlterTableItem,
                                       false);
    const QString text = Text();
    const qsizetype drop = text.indexOf("DROP TRIGGER IF EXISTS `tr`;");
    const qsizetype create = text.indexOf("CREATE TRIGGER `tr` BEFORE INSERT ON `t`");
    EXPECT_GE(drop, 0) << text.toStdString();
    EXPECT_GT(create, drop) << text.toStdString();
    // The object item path is expected to write the drop before the create as well.
    Manager.DescribeRawObjectItemScript(&trigger, &trigger, &Source.Table, &Target.Table, sAlter,
                                        tdAlterObjectItem);
    EXPECT_GT(Text().indexOf("CREATE TRIGGER"), Text().indexOf("DROP TRIGGER IF EXISTS `tr`;")) << Text().toStdString();
    EXPECT_GE(Text().indexOf("DROP TRIGGER IF EXISTS `tr`;"), 0) << Text().toStdString();
}

// ---------------------------------------------------------------------------
// Grouped column changes

class MySQLGroupedColumnsTest : public MySQLScriptManagerItemsTest {
protected:
    // Adds a nullable int column at the given position.
    TMySQLColumn& Add(TMySQLTableBuilder& Table, const QString& Name, int Position)
    {
        TMySQLColumn& column = Table.Column(Name, QStringLiteral("int"), true);
        column.SetColPos(Position);
        return column;
    }
};

TEST_F(MySQLGroupedColumnsTest, AdditionsOfATableAreOneStatementAfterTheDropsOfAnother)
{
    TMySQLTableBuilder other(QStringLiteral("o"));
    TMySQLColumn& dropped = other.Column(QStringLiteral("old"), QStringLiteral("int"), true);
    // Columns are queued out of order (positions 5, 3, 4) with a drop from another table in
    // between. The expected output shows o's drop written first, then t's additions as one ALTER
    // in column order, each placed after the one before it; c1 goes after name, at position 2.
    Manager.ColumnUpdate(&Add(Source, QStringLiteral("c3"), 5), nullptr, 1);
    Manager.ColumnUpdate(&Add(Source, QStringLiteral("c1"), 3), nullptr, 1);
    Manager.ColumnUpdate(nullptr, &dropped, 3);
    Manager.ColumnUpdate(&Add(Source, QStringLiteral("c2"), 4), nullptr, 1);
    Manager.DescribeTableItems(Manager.AlterList(), nullptr, nullptr);
    // DescribeTableItems empties the queue it writes.
    EXPECT_EQ(Manager.AlterList()->Count(), 0);
    const QStringList rows = Manager.Script().ToStringList();
    const QStringList expected{
        QStringLiteral("\r\nSELECT 'Altering Table shop.o';"),
        QStringLiteral("ALTER TABLE `o` DROP COLUMN `old`;"),
        QString(),
        QString(),
        QStringLiteral("\r\nSELECT 'Altering Table shop.t';"),
        QStringLiteral("ALTER TABLE `t`"),
        QStringLiteral("   ADD COLUMN `c1` int DEFAULT NULL AFTER `name`,"),
        QStringLiteral("   ADD COLUMN `c2` int DEFAULT NULL AFTER `c1`,"),
        QStringLiteral("   ADD COLUMN `c3` int DEFAULT NULL AFTER `c2`;"),
    };
    EXPECT_EQ(rows, expected);
}

// A column bound to no table is written with the table of its step; with
// no table at all the change is refused aloud instead of being written
// against no table.
TEST_F(MySQLGroupedColumnsTest, AnUnboundColumnTakesTheTableOfItsStepOrIsAlerted)
{
    TMySQLColumn& added = Add(Source, QStringLiteral("c1"), 3);
    added.InTable = nullptr;
    // The add step is queued, and the update step with tdUpdateTableCreates writes the queued
    // change as an ALTER of Source's table.
    TDependItem add(&added, &Source.Table, nullptr, nullptr, false);
    add.CreateAction = tdCreateColumn;
    TDependItem update(nullptr, &Source.Table, nullptr, nullptr, false);
    update.CreateAction = tdUpdateTableCreates;
    Manager.Describe(&add, false);
    Manager.Describe(&update, false);
    const QStringList rows = Manager.Script().ToStringList();
    const QStringList expected{
        QStringLiteral("\r\nSELECT 'Altering Table shop.t';"),
        QStringLiteral("ALTER TABLE `t`"),
        // Its place among the columns is read from its table: unknown here,
        // so it goes last.
        QStringLiteral("   ADD COLUMN `c1` int DEFAULT NULL;"),
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(Alerts.Count(), 0);

    // With neither the column nor the step naming a table, nothing is queued and a single alert
    // names the column.
    TDependItem orphan(&added, nullptr, nullptr, nullptr, false);
    orphan.CreateAction = tdCreateColumn;
    Manager.Describe(&orphan, false);
    EXPECT_EQ(Manager.AlterList()->Count(), 0);
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_TRUE(Alerts.Items(0)->Msg.contains(QStringLiteral("c1"))) << Alerts.Items(0)->Msg.toStdString();
}

TEST_F(MySQLGroupedColumnsTest, ComputedColumnsComeLast)
{
    // The computed column has the lower position (1) but is queued first. The plain column is
    // still written before it.
    TMySQLColumn& computed = Add(Source, QStringLiteral("total"), 1);
    computed.Computed = true;
    computed.ComputedValue = QStringLiteral("`id` + 1");
    Manager.ColumnUpdate(&computed, nullptr, 1);
    Manager.ColumnUpdate(&Add(Source, QStringLiteral("plain"), 2), nullptr, 1);
    Manager.DescribeTableItems(Manager.AlterList(), nullptr, nullptr);
    const QString text = Text();
    EXPECT_GT(text.indexOf("`total`"), text.indexOf("`plain`")) << text.toStdString();
    // Each goes to its place: the later one not after the one added later.
    EXPECT_TRUE(text.contains("`plain` int DEFAULT NULL AFTER `name`,")) << text.toStdString();
    EXPECT_TRUE(text.contains("AS (`id` + 1) VIRTUAL AFTER `id`;")) << text.toStdString();
}

struct TColumnAlterCase {
    // Test name suffix, used by the name generator below.
    const char* Name;
    // Mutates the source and target columns before the change is queued.
    std::function<void(TMySQLColumn& Source, TMySQLColumn& Target)> Change;
    const char* Expected;   // a row of the script
    const char* Absent;     // a text the script must not hold
    // The number of alerts the change is expected to raise.
    int Alerts = 0;
};

class MySQLColumnAlterTest : public MySQLScriptManagerItemsTest,
                             public ::testing::WithParamInterface<TColumnAlterCase> {};

TEST_P(MySQLColumnAlterTest, WritesTheChange)
{
    TMySQLTableBuilder target(QStringLiteral("tt"));
    // Item 1 of Source's columns is name. The old column, name, is in a separate table tt.
    auto* source = Source.Table.Columns()->ItemAs<TMySQLColumn>(1);
    TMySQLColumn& old = target.Column(QStringLiteral("name"), QStringLiteral("varchar"), true);
    old.SetColPos(2);
    GetParam().Change(*source, old);
    Manager.ColumnUpdate(source, &old, 2);
    Manager.DescribeTableItems(Manager.AlterList(), nullptr, nullptr);
    const QStringList rows = Manager.Script().ToStringList();
    // Expected must equal a whole script row; Absent may not appear anywhere in the text.
    EXPECT_TRUE(rows.contains(QString::fromLatin1(GetParam().Expected))) << Text().toStdString();
    EXPECT_FALSE(Text().contains(QString::fromLatin1(GetParam().Absent))) << Text().toStdString();
    EXPECT_EQ(Alerts.Count(), GetParam().Alerts);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MySQLColumnAlterTest,
    ::testing::Values(
        TColumnAlterCase{"LostDefault",
                         [](TMySQLColumn&, TMySQLColumn& Target) {
                             // Only the target has a default, so only the default is dropped and
                             // no MODIFY is written.
                             Target.HasDefault = true;
                             Target.DefaultValue = QStringLiteral("'x'");
                         },
                         "ALTER TABLE `tt` ALTER COLUMN `name` DROP DEFAULT;", "MODIFY"},
        TColumnAlterCase{"AddedDefault",
                         [](TMySQLColumn& Source, TMySQLColumn&) {
                             // A default added alone becomes SET DEFAULT, with the quoted literal
                             // kept as given.
                             Source.HasDefault = true;
                             Source.DefaultValue = QStringLiteral("'it''s'");
                         },
                         "ALTER TABLE `t` ALTER COLUMN `name` SET DEFAULT 'it''s';", "MODIFY"},
        TColumnAlterCase{"Nullability",
                         [](TMySQLColumn& Source, TMySQLColumn&) { Source.Nullable = false; },
                         "   MODIFY COLUMN `name` varchar(40) NOT NULL;", "DEFAULT", 1},
        TColumnAlterCase{"NullabilityWithADefault",
                         [](TMySQLColumn& Source, TMySQLColumn&) {
                             Source.Nullable = false;
                             Source.HasDefault = true;
                             Source.DefaultValue = QStringLiteral("'-'");
                         },
                         "UPDATE `t` SET `name` = '-' WHERE `name` IS NULL;", "DROP"},
        TColumnAlterCase{"Rename",
                         [](TMySQLColumn&, TMySQLColumn& Target) { Target.SetColName(QStringLiteral("o`ld")); },
                         "   CHANGE `o``ld` `name` varchar(40) DEFAULT NULL;", "MODIFY"}),
    [](const ::testing::TestParamInfo<TColumnAlterCase>& Info) { return std::string(Info.param.Name); });

TEST_F(MySQLScriptManagerItemsTest, ColumnDifferenceBits)
{
    auto* source = Source.Table.Columns()->ItemAs<TMySQLColumn>(1);
    auto* target = Target.Table.Columns()->ItemAs<TMySQLColumn>(1);
    // Identical columns give no difference bits. A new collation sets bit 19, unless the table
    // options ignore collation. A new name sets bit 0 alone and, unlike nullability, does not
    // count as a type change.
    EXPECT_EQ(Manager.GetColumnChanges(source, target), 0);
    source->Collation = QStringLiteral("utf8mb4_bin");
    EXPECT_EQ(Manager.GetColumnChanges(source, target), 1 << 19);
    Options.GetTableOptions()->IgnoreCollation = true;
    EXPECT_EQ(Manager.GetColumnChanges(source, target), 0);
    target->SetColName(QStringLiteral("other"));
    EXPECT_EQ(Manager.GetColumnChanges(source, target), 1 << 0);
    EXPECT_FALSE(Manager.ColumnTypeChanged(source, target));
    source->Nullable = false;
    EXPECT_TRUE(Manager.ColumnTypeChanged(source, target));
}

// ---------------------------------------------------------------------------
// A table item on its own

TEST_F(MySQLScriptManagerItemsTest, CreatingAnItemOnItsOwn)
{
    // An index of a table gives a CREATE INDEX statement. An index without an owner gives the
    // message text instead of a statement, a trigger gives an empty text, and an object that is
    // not a table item throws.
    TMySQLIndex& index = Source.Index(itIndex, QStringLiteral("ix"), QStringLiteral("name"));
    EXPECT_EQ(Manager.DescribeCreateTableItem(&index), "CREATE INDEX `ix` ON `t` (`name`)");
    TMySQLIndex loose;
    loose.SetIndexName(QStringLiteral("lost"));
    EXPECT_EQ(Manager.DescribeCreateTableItem(&loose),
              "Internal Problem: Dont understand who owns this index or even if the index has an owner... lost");
    TMySQLTrigger trigger;
    EXPECT_EQ(Manager.DescribeCreateTableItem(&trigger), QString());
    TExtendedProperty property;
    EXPECT_THROW(Manager.DescribeCreateTableItem(&property), EScriptError);
}

} // namespace

}  // namespace mysql_script_manager_items_test
