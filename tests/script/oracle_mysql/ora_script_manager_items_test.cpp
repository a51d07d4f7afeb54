/*
 * Tests how TOracleScriptManager routes table items, object items and column changes: which text
 * lands in the pre, main or post script, which follow-up steps are queued on the dependent list,
 * and when an alert or an EScriptError results. The fixture builds two matching SCOTT.EMP tables,
 * Source and Target, each with EMPNO (not null) and ENAME (nullable) as NUMBER columns. The
 * manager is wired to the options, the alert list and a dependent list from TScriptTestObjects,
 * and Steps() reads queued items back as "drop/create" names. Column tests queue changes and then
 * flush the alter list through DescribeTableItems or Describe, checking the order of text rather
 * than whole strings. The last test runs a full plan through GoMakeScripts between the start and
 * end texts.
 */
#include "script/oracle_mysql/ora_mysql_script_managers.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/constraint_col.h"
#include "model/extended_property.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/depender.h"
#include "script/script_steps.h"
#include "script/script_test_objects.h"

#include <gtest/gtest.h>

#include <functional>

namespace ora_script_manager_items_test {

namespace {

class OracleItemsTest : public ::testing::Test {
protected:
    OracleItemsTest()
    {
        Options.SetOptionsType(otOraComp);
        auto& compare = dynamic_cast<TOraCompareOptions&>(*Options.GetCompareOptions());
        compare.IgnoreOwners = false;
        compare.IgnoreAttributes = true;
        Options.GetTableOptions()->IgnoreStatistics = true;
        Options.GetTableOptions()->IgnoreIndexAndConstraintNames = false;
        Options.GetTableOptions()->IgnoreDefaults = false;
        Manager.SetOptions(&Options);
        Manager.SetAlerts(&Alerts);
        Manager.SetDependentList(Dependents.get());
        Manager.GenScriptMode = gsmScripter;
        // Both tables start identical, so every difference a test sees comes from its own edits.
        for (TOracleTable* table : {&Source, &Target}) {
            table->SetOwner(QStringLiteral("SCOTT"));
            table->SetName(QStringLiteral("EMP"));
            table->Logging = true;
            AddColumn(*table, QStringLiteral("EMPNO"), false);
            AddColumn(*table, QStringLiteral("ENAME"), true);
        }
    }

    static TOracleColumn* AddColumn(TOracleTable& Table, const QString& Name, bool Nullable)
    {
        auto column = std::make_unique<TOracleColumn>();
        column->SetColName(Name);
        column->DataType = QStringLiteral("NUMBER");
        column->BaseType = QStringLiteral("number");
        column->Nullable = Nullable;
        column->InTable = &Table;
        // Positions are one-based and follow insertion order: EMPNO is 1, ENAME is 2, and a third
        // column gets 3.
        column->SetColPos(Table.Columns()->Count() + 1);
        TOracleColumn* result = column.get();
        Table.Columns()->Add(std::move(column));
        return result;
    }

    static TOracleIndex* AddIndex(TOracleTable& Table, const QString& Name, TIndexType Type)
    {
        // Every index made here covers the single column ENAME.
        auto index = std::make_unique<TOracleIndex>();
        index->IndexType = Type;
        index->SetIndexName(Name);
        index->IndexOwner = QStringLiteral("SCOTT");
        index->InTableView = &Table;
        index->Logging = true;
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(QStringLiteral("ENAME"));
        index->Columns()->Add(std::move(column));
        TOracleIndex* result = index.get();
        Table.Indexes()->Add(std::move(index));
        return result;
    }

    // Index is zero-based into Columns, so Col(Table, 1) is ENAME.
    TOracleColumn* Col(TOracleTable& Table, int Index) { return Table.Columns()->ItemAs<TOracleColumn>(Index); }

    // The steps registered so far, "drop/create" by their step names.
    QStringList Steps() const
    {
        // An unset side reads as tdNone, so a create-only item shows as
        // "tdNone/tdCreateTableItem".
        QStringList steps;
        for (int i = 0; i < Dependents->Count(); ++i) {
            const auto* item = Dependents->ItemAs<TDependItem>(i);
            steps.append(DescriptionKey(item->DropAction) + u'/' + DescriptionKey(item->CreateAction));
        }
        return steps;
    }

    // All script lists are joined, so this cannot tell which list a text went to; tests that care
    // read PreScript(), Script() or PostScript() directly.
    QString Text() const { return Manager.AllScriptsAsText(); }

    TOptions Options;
    TAlertList Alerts;
    std::unique_ptr<TBaseList> Dependents = TScriptTestObjects::NewDependentList();
    TOracle10Schema Schema;
    // Schema is declared earlier, so it exists before the manager takes its address; the alert and
    // dependent lists are handed over in the constructor body.
    TOracleScriptManager Manager{&Schema, &Schema, false};
    TOracleTable Source;
    TOracleTable Target;
};

// ---------------------------------------------------------------------------
// Table items

TEST_F(OracleItemsTest, DroppingAForeignKeyRecreatesItsCommentWhenTheItemIsRedone)
{
    auto key = std::make_unique<TOracleForeignKey>();
    key->KeyName = QStringLiteral("EMP_FK");
    key->FKTable = &Target;
    TOracleForeignKey* fk = key.get();
    Target.ForeignKeys()->Add(std::move(key));
    auto comment = std::make_unique<TExtendedProperty>();
    // The comment is tied to the key only through its owner name, which is set to the key's
    // display name.
    comment->SetOwnerName(fk->DisplayName());
    Target.Properties()->Add(std::move(comment));

    // With the last argument false, the drop is written and no step is queued.
    Manager.DescribeRawTableItemScript(nullptr, fk, nullptr, &Target, sDrop, tdDropTableItem, false);
    EXPECT_TRUE(Text().contains("DROP CONSTRAINT")) << Text().toStdString();
    EXPECT_TRUE(Text().contains("EMP_FK")) << Text().toStdString();
    EXPECT_EQ(Steps(), QStringList());
    // With true, one step with no drop and tdCreateTableItem as its create action is queued.
    Manager.DescribeRawTableItemScript(nullptr, fk, nullptr, &Target, sDrop, tdDropTableItem, true);
    EXPECT_EQ(Steps(), QStringList{QStringLiteral("tdNone/tdCreateTableItem")});
}

TEST_F(OracleItemsTest, AnUnknownDropTargetIsAnErrorRowAndAnAlert)
{
    TOraXMLSchemaCollection collection;
    // A type the manager does not handle as a drop target becomes an error row in the pre script,
    // plus one esBad alert.
    Manager.DescribeRawTableItemScript(nullptr, &collection, nullptr, &Target, sDrop, tdDropTableItem, false);
    EXPECT_EQ(Manager.PreScript().ToStringList(),
              QStringList{QStringLiteral("** ERROR ** Unknown script object TOraXMLSchemaCollection")});
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esBad);
    // With neither object given, the drop throws. A create with no source object throws too.
    EXPECT_THROW(Manager.DescribeRawTableItemScript(nullptr, nullptr, nullptr, nullptr, sDrop, tdDropTableItem, false),
                 EScriptError);
    EXPECT_THROW(Manager.DescribeRawTableItemScript(nullptr, nullptr, &Source, &Target, sCreate, tdCreateTableItem,
                                                    false),
                 EScriptError);
}

TEST_F(OracleItemsTest, AnUnknownCreateSourceIsAnErrorRowOfTheScript)
{
    TOraXMLSchemaCollection collection;
    // On create, the error row goes to the main script, and on alter a shorter error row is
    // written; each call adds one alert.
    Manager.DescribeRawTableItemScript(&collection, nullptr, &Source, &Target, sCreate, tdCreateTableItem, false);
    EXPECT_EQ(Manager.Script().ToStringList(),
              QStringList{QStringLiteral("-- ERROR CANNOT CREATE TABLE ITEM TOraXMLSchemaCollection")});
    Manager.DescribeRawTableItemScript(&collection, nullptr, &Source, &Target, sAlter, tdAlterTableItem, false);
    EXPECT_EQ(Manager.Script().ToStringList(), QStringList{QStringLiteral("-- ERROR Alter TOraXMLSchemaCollection")});
    EXPECT_EQ(Alerts.Count(), 2);
}

struct TIndexAlterCase {
    TIndexType TargetType;
    const char* DropStep;
};

class OracleIndexAlterTableItemTest : public OracleItemsTest, public ::testing::WithParamInterface<TIndexAlterCase> {};

TEST_P(OracleIndexAlterTableItemTest, BecomesADropAndACreateItem)
{
    // An index alter writes no text now. It queues a drop step and then a create step, and the
    // drop action depends on the target's type: tdDropSpatialIndex for spatial and tdDropTableItem
    // otherwise.
    TOracleIndex* source = AddIndex(Source, QStringLiteral("EMP_IX"), itIndex);
    TOracleIndex* target = AddIndex(Target, QStringLiteral("EMP_IX"), GetParam().TargetType);
    Manager.DescribeRawTableItemScript(source, target, &Source, &Target, sAlter, tdAlterTableItem, false);
    EXPECT_EQ(Text(), QString());
    EXPECT_EQ(Steps(), (QStringList{QString::fromLatin1(GetParam().DropStep) + QStringLiteral("/tdNone"),
                                    QStringLiteral("tdNone/tdCreateTableItem")}));
}

INSTANTIATE_TEST_SUITE_P(Types, OracleIndexAlterTableItemTest,
                         ::testing::Values(TIndexAlterCase{itSpatial, "tdDropSpatialIndex"},
                                           TIndexAlterCase{itIndex, "tdDropTableItem"}));

TEST_F(OracleItemsTest, AConstraintAlterBecomesItemsAndALaterDropWritesTheDrop)
{
    auto constraint = std::make_unique<TOracleConstraint>();
    constraint->ConstraintType = ctCheck;
    constraint->ConstraintName = QStringLiteral("EMP_CK");
    constraint->InTable = &Source;
    constraint->CheckClause = QStringLiteral("EMPNO > 0");
    TOracleConstraint* check = constraint.get();
    Source.Constraints()->Add(std::move(constraint));

    // A check constraint alter is split into the same drop and create pair, with no text yet.
    Manager.DescribeRawTableItemScript(check, check, &Source, &Target, sAlter, tdAlterTableItem, false);
    EXPECT_EQ(Text(), QString());
    EXPECT_EQ(Steps(), (QStringList{QStringLiteral("tdDropTableItem/tdNone"), QStringLiteral("tdNone/tdCreateTableItem")}));

    // tdDropConstraintLater under sCreate writes only the drop statement; no ADD CONSTRAINT
    // follows.
    Manager.DescribeRawTableItemScript(check, nullptr, &Source, &Target, sCreate, tdDropConstraintLater, false);
    EXPECT_TRUE(Text().contains("ALTER TABLE \"SCOTT\".\"EMP\" DROP CONSTRAINT \"EMP_CK\";")) << Text().toStdString();
    EXPECT_FALSE(Text().contains("ADD CONSTRAINT")) << Text().toStdString();
}

TEST_F(OracleItemsTest, TheTableItselfWritesItsChangedAttributesOnlyForTheExtendedAlter)
{
    auto& compare = dynamic_cast<TOraCompareOptions&>(*Options.GetCompareOptions());
    compare.IgnoreAttributes = false;
    compare.IgnoreLogging = false;
    compare.IgnorePhysicalAttributes = true;
    compare.IgnoreStorage = true;
    // Logging is the only difference between the tables.
    Source.Logging = false;
    // The plain alter action writes nothing for the table itself; only tdAlterTableItemEx writes
    // its changed attributes, here NOLOGGING.
    Manager.DescribeRawTableItemScript(&Source, &Target, &Source, &Target, sAlter, tdAlterTableItem, false);
    EXPECT_EQ(Text(), QString());
    Manager.DescribeRawTableItemScript(&Source, &Target, &Source, &Target, sAlter, tdAlterTableItemEx, false);
    EXPECT_TRUE(Text().contains("NOLOGGING")) << Text().toStdString();
}

TEST_F(OracleItemsTest, AnObjectItemIndexIsRebuiltUnlessOnlyItsStateDiffers)
{
    TOracleView view;
    view.SetOwner(QStringLiteral("SCOTT"));
    view.SetName(QStringLiteral("EMP_V"));
    TOracleIndex* source = AddIndex(Source, QStringLiteral("EMP_IX"), itIndex);
    TOracleIndex* target = AddIndex(Target, QStringLiteral("EMP_IX"), itIndex);
    source->InTableView = &view;
    target->InTableView = &view;
    // When the indexes differ only in Disabled, nothing is written.
    target->Disabled = true;
    Manager.DescribeRawObjectItemScript(source, target, &view, &view, sAlter, tdAlterObjectItem);
    EXPECT_EQ(Text(), QString());
    target->Disabled = false;
    // With Disabled equal again, the index is rebuilt: its drop goes to the pre script and its
    // create to the post script.
    Manager.DescribeRawObjectItemScript(source, target, &view, &view, sAlter, tdAlterObjectItem);
    const QString pre = Manager.PreScript().Text();
    const QString post = Manager.PostScript().Text();
    EXPECT_TRUE(pre.contains("DROP INDEX \"SCOTT\".\"EMP_IX\"")) << Text().toStdString();
    EXPECT_TRUE(post.contains("CREATE INDEX")) << Text().toStdString();
    // A missing source object throws.
    EXPECT_THROW(Manager.DescribeRawObjectItemScript(nullptr, target, &Source, &Target, sAlter, tdAlterObjectItem),
                 EScriptError);
}

// ---------------------------------------------------------------------------
// Grouped column changes

TEST_F(OracleItemsTest, AdditionsOfATableAreOneStatementAfterTheDropsOfAnother)
{
    TOracleTable other;
    other.SetOwner(QStringLiteral("SCOTT"));
    other.SetName(QStringLiteral("DEPT"));
    // The third argument to ColumnUpdate is 1 with only a new column, 3 with only a dropped
    // column, and 2 with both.
    TOracleColumn* dropped = AddColumn(other, QStringLiteral("OLD"), true);
    TOracleColumn* c3 = AddColumn(Source, QStringLiteral("C3"), true);
    TOracleColumn* c1 = AddColumn(Source, QStringLiteral("C1"), true);
    TOracleColumn* c2 = AddColumn(Source, QStringLiteral("C2"), true);
    // The columns are queued as C3, C1, C2, but their positions run C1 3, C2 4, C3 5, and the
    // written order follows the positions.
    c1->SetColPos(3);
    c2->SetColPos(4);
    c3->SetColPos(5);
    Manager.ColumnUpdate(c3, nullptr, 1);
    Manager.ColumnUpdate(c1, nullptr, 1);
    Manager.ColumnUpdate(nullptr, dropped, 3);
    Manager.ColumnUpdate(c2, nullptr, 1);
    // The drop of DEPT comes before the EMP additions even though it was queued between them. All
    // three additions form a single ADD (...) statement, and the alter list is emptied.
    Manager.DescribeTableItems(Manager.AlterList(), nullptr, nullptr);
    EXPECT_EQ(Manager.AlterList()->Count(), 0);
    const QString text = Manager.Script().Text();
    const qsizetype dept = text.indexOf("REM Altering Table " + other.DisplayName());
    const qsizetype drop = text.indexOf("DROP COLUMN \"OLD\"");
    const qsizetype emp = text.indexOf("REM Altering Table " + Source.DisplayName());
    const qsizetype add = text.indexOf("ADD (");
    EXPECT_GE(dept, 0) << text.toStdString();
    EXPECT_GT(drop, dept) << text.toStdString();
    EXPECT_GT(emp, drop) << text.toStdString();
    EXPECT_GT(add, emp) << text.toStdString();
    EXPECT_EQ(text.count("ADD ("), 1) << text.toStdString();
    EXPECT_LT(text.indexOf("C1"), text.indexOf("C2")) << text.toStdString();
    EXPECT_LT(text.indexOf("C2"), text.indexOf("C3")) << text.toStdString();
}

// A column bound to no table is written with the table of its step; with
// no table at all the change is refused aloud instead of being written
// against no table.
TEST_F(OracleItemsTest, AnUnboundColumnTakesTheTableOfItsStepOrIsAlerted)
{
    TOracleColumn* dropped = AddColumn(Target, QStringLiteral("OLD"), true);
    dropped->InTable = nullptr;
    // The dropped column has no InTable, so the item's own table, Target, is used. The
    // tdUpdateTableDrops item that follows writes the queued drop.
    TDependItem drop(nullptr, nullptr, dropped, &Target, false);
    drop.CreateAction = tdDropColumn;
    TDependItem update(nullptr, nullptr, nullptr, &Target, false);
    update.CreateAction = tdUpdateTableDrops;
    Manager.Describe(&drop, false);
    Manager.Describe(&update, false);
    const QString text = Manager.Script().Text();
    EXPECT_GE(text.indexOf("REM Altering Table " + Target.DisplayName()), 0) << text.toStdString();
    EXPECT_TRUE(text.contains("ALTER TABLE \"SCOTT\".\"EMP\" DROP COLUMN \"OLD\"")) << text.toStdString();
    const auto notScripted = [this] {
        QStringList texts;
        for (int i = 0; i < Alerts.Count(); ++i) {
            if (Alerts.Items(i)->Header == u"Column Change Not Scripted") {
                texts << Alerts.Items(i)->Msg;
            }
        }
        return texts;
    };
    // Nothing is alerted as long as the step names a table.
    EXPECT_TRUE(notScripted().isEmpty());

    // The step names no table either, so the drop is not queued; it raises one "Column Change Not
    // Scripted" alert that names the column.
    TDependItem orphan(nullptr, nullptr, dropped, nullptr, false);
    orphan.CreateAction = tdDropColumn;
    Manager.Describe(&orphan, false);
    EXPECT_EQ(Manager.AlterList()->Count(), 0);
    ASSERT_EQ(notScripted().size(), 1);
    EXPECT_TRUE(notScripted().first().contains(QStringLiteral("OLD"))) << notScripted().first().toStdString();
}

TEST_F(OracleItemsTest, AlterationsFollowTheSourceColumnPositions)
{
    TOracleColumn* empno = Col(Source, 0);
    TOracleColumn* ename = Col(Source, 1);
    // Both columns gain defaults the target lacks. ENAME is queued before EMPNO, yet EMPNO is
    // written first, under one heading.
    empno->DefaultValue = QStringLiteral("1");
    ename->DefaultValue = QStringLiteral("2");
    Manager.ColumnUpdate(ename, Col(Target, 1), 2);
    Manager.ColumnUpdate(empno, Col(Target, 0), 2);
    Manager.DescribeTableItems(Manager.AlterList(), nullptr, nullptr);
    const QString text = Manager.Script().Text();
    EXPECT_EQ(text.count("REM Altering Table"), 1) << text.toStdString();
    EXPECT_GE(text.indexOf("EMPNO"), 0) << text.toStdString();
    EXPECT_LT(text.indexOf("EMPNO"), text.indexOf("ENAME")) << text.toStdString();
}

struct TColumnAlterCase {
    const char* Name;
    std::function<void(TOracleColumn& Source, TOracleColumn& Target)> Change;
    // Rows are searched in order, each from the last hit. Absent is an empty string when nothing
    // is to be excluded.
    std::vector<const char*> Rows;   // the rows of the script's texts, in order
    const char* Absent;              // a text the script must not hold
};

class OracleGroupedColumnAlterTest : public OracleItemsTest, public ::testing::WithParamInterface<TColumnAlterCase> {};

TEST_P(OracleGroupedColumnAlterTest, WritesTheChange)
{
    GetParam().Change(*Col(Source, 1), *Col(Target, 1));
    Manager.DescribeTableColumnAlter(Col(Source, 1), Col(Target, 1), &Source, &Target, 0);
    const QString text = Text();
    // at only moves forward: std::max keeps it in place when indexOf returns -1, so a missing row
    // fails only its own check and later rows are still searched from the last hit.
    qsizetype at = 0;
    for (const char* row : GetParam().Rows) {
        const qsizetype found = text.indexOf(QString::fromUtf8(row), at);
        EXPECT_GE(found, at) << row << "\n" << text.toStdString();
        at = std::max(found, at);
    }
    if (*GetParam().Absent != '\0') {
        EXPECT_FALSE(text.contains(QString::fromUtf8(GetParam().Absent))) << text.toStdString();
    }
}

// A lost default is written as DEFAULT NULL and an added one as its value, both without restating
// the type. A rename comes before the type change. NOT NULL folds into a type change instead of
// getting its own MODIFY. The NULL case writes the column name in quotes.
INSTANTIATE_TEST_SUITE_P(
    Changes, OracleGroupedColumnAlterTest,
    ::testing::Values(
        TColumnAlterCase{"LostDefault",
                         [](TOracleColumn&, TOracleColumn& Target) { Target.DefaultValue = QStringLiteral("'x'"); },
                         {"ALTER TABLE \"SCOTT\".\"EMP\" MODIFY (ENAME DEFAULT NULL);"},
                         "NUMBER"},
        TColumnAlterCase{"AddedDefault",
                         [](TOracleColumn& Source, TOracleColumn&) { Source.DefaultValue = QStringLiteral("'x'"); },
                         {"ALTER TABLE \"SCOTT\".\"EMP\" MODIFY (ENAME DEFAULT 'x');"},
                         "NUMBER"},
        TColumnAlterCase{"RenameWithATypeChange",
                         [](TOracleColumn& Source, TOracleColumn& Target) {
                             // The target keeps the old name, so the rename goes from OLD_NAME to
                             // ENAME.
                             Target.SetColName(QStringLiteral("OLD_NAME"));
                             Source.DataType = QStringLiteral("VARCHAR2");
                             Source.BaseType = QStringLiteral("varchar2");
                         },
                         {"RENAME COLUMN OLD_NAME TO ENAME;", "MODIFY (ENAME VARCHAR2"},
                         ""},
        TColumnAlterCase{"NotNullWithATypeChange",
                         [](TOracleColumn& Source, TOracleColumn&) {
                             Source.Nullable = false;
                             Source.DataType = QStringLiteral("VARCHAR2");
                             Source.BaseType = QStringLiteral("varchar2");
                         },
                         {"MODIFY (ENAME VARCHAR2"},
                         "MODIFY (ENAME NOT NULL)"},
        TColumnAlterCase{"NotNullAlone",
                         [](TOracleColumn& Source, TOracleColumn&) { Source.Nullable = false; },
                         {"MODIFY (ENAME NOT NULL);"},
                         ""},
        TColumnAlterCase{"NullableAlone",
                         [](TOracleColumn&, TOracleColumn& Target) { Target.Nullable = false; },
                         {"MODIFY (\"ENAME\" NULL);"},
                         ""}),
    [](const ::testing::TestParamInfo<TColumnAlterCase>& Info) { return std::string(Info.param.Name); });

// Bits is the exact mask GetColumnChanges must return for the edit, with every other bit clear.
struct TBitCase {
    const char* Name;
    std::function<void(TOracleColumn& Source, TOracleColumn& Target)> Change;
    int Bits;
};

class OracleColumnChangeBitsTest : public OracleItemsTest, public ::testing::WithParamInterface<TBitCase> {};

TEST_P(OracleColumnChangeBitsTest, SetsTheBitsOfTheDifference)
{
    GetParam().Change(*Col(Source, 1), *Col(Target, 1));
    EXPECT_EQ(Manager.GetColumnChanges(Col(Source, 1), Col(Target, 1)), GetParam().Bits);
}

// Each case differs from the matching column in one way and checks the one bit that sets. A rename
// to an empty name sets no bit. An added, a removed and a changed default each have their own bit,
// and so do becoming nullable and becoming not null.
INSTANTIATE_TEST_SUITE_P(
    Bits, OracleColumnChangeBitsTest,
    ::testing::Values(
        TBitCase{"Same", [](TOracleColumn&, TOracleColumn&) {}, 0},
        TBitCase{"Renamed", [](TOracleColumn&, TOracleColumn& T) { T.SetColName(QStringLiteral("X")); }, 1 << 0},
        TBitCase{"OneNameEmpty", [](TOracleColumn&, TOracleColumn& T) { T.SetColName(QString()); }, 0},
        TBitCase{"DefaultAdded", [](TOracleColumn& S, TOracleColumn&) { S.DefaultValue = QStringLiteral("1"); },
                 1 << 1},
        TBitCase{"DefaultRemoved", [](TOracleColumn&, TOracleColumn& T) { T.DefaultValue = QStringLiteral("1"); },
                 1 << 4},
        TBitCase{"DefaultChanged",
                 [](TOracleColumn& S, TOracleColumn& T) {
                     S.DefaultValue = QStringLiteral("1");
                     T.DefaultValue = QStringLiteral("2");
                 },
                 1 << 6},
        TBitCase{"Collation", [](TOracleColumn& S, TOracleColumn&) { S.Collation = QStringLiteral("BINARY_CI"); },
                 1 << 19},
        TBitCase{"MadeNullable", [](TOracleColumn&, TOracleColumn& T) { T.Nullable = false; }, 1 << 23},
        TBitCase{"MadeNotNull", [](TOracleColumn& S, TOracleColumn&) { S.Nullable = false; }, 1 << 24}),
    [](const ::testing::TestParamInfo<TBitCase>& Info) { return std::string(Info.param.Name); });

TEST_F(OracleItemsTest, ATypeChangeIsSeenInTheTypeOrItsLengthSemantics)
{
    // Equal columns show no type change, but a different SizeType alone counts as one.
    EXPECT_FALSE(Manager.ColumnTypeChanged(Col(Source, 1), Col(Target, 1)));
    Col(Source, 1)->SizeType = QStringLiteral("CHAR");
    EXPECT_TRUE(Manager.ColumnTypeChanged(Col(Source, 1), Col(Target, 1)));
    // With IgnoreCollation on, a collation difference no longer sets bit 19.
    Options.GetTableOptions()->IgnoreCollation = true;
    Col(Source, 1)->Collation = QStringLiteral("BINARY_CI");
    EXPECT_EQ(Manager.GetColumnChanges(Col(Source, 1), Col(Target, 1)) & (1 << 19), 0);
}

// ---------------------------------------------------------------------------
// A table item on its own

TEST_F(OracleItemsTest, CreatingAnItemOnItsOwn)
{
    TOracleIndex* index = AddIndex(Source, QStringLiteral("EMP_IX"), itIndex);
    // An index or a column yields its create text. A type the manager cannot create throws
    // EScriptError.
    EXPECT_TRUE(Manager.DescribeCreateTableItem(index).contains("CREATE INDEX"));
    EXPECT_TRUE(Manager.DescribeCreateTableItem(Col(Source, 1)).contains("ENAME"));
    TOraXMLSchemaCollection collection;
    EXPECT_THROW(Manager.DescribeCreateTableItem(&collection), EScriptError);
}

// ---------------------------------------------------------------------------
// A plan of column changes written through the assembly

TEST_F(OracleItemsTest, APlanOfColumnChangesGivesOneGroupPerTableAndAction)
{
    // SAL is not null with default 0, and COMM is nullable. Target's ENAME has a default that
    // Source's lacks, so the alteration is DEFAULT NULL.
    TOracleColumn* added = AddColumn(Source, QStringLiteral("SAL"), false);
    added->DefaultValue = QStringLiteral("0");
    TOracleColumn* alsoAdded = AddColumn(Source, QStringLiteral("COMM"), true);
    Col(Target, 1)->DefaultValue = QStringLiteral("'x'");
    Manager.NewCreateScript(added, &Source, tdCreateColumn);
    Manager.NewCreateScript(alsoAdded, &Source, tdCreateColumn);
    Manager.NewScript(Col(Source, 1), &Source, Col(Target, 1), &Target, tdNone, tdAlterColumn, false);
    // The tdUpdateTableCreates item writes the queued column additions as one group.
    Manager.NewScript(&Source, nullptr, &Target, nullptr, tdNone, tdUpdateTableCreates, false);
    Manager.GoMakeScripts();
    // Describe_Start and Describe_End supply the SET lines at the top and the closing REM line.
    const QString text = Manager.Describe_Start() + Manager.AllScriptsAsText() + Manager.Describe_End();
    const qsizetype settings = text.indexOf("SET ECHO ON;\nSET DEFINE OFF;");
    EXPECT_GE(settings, 0) << text.toStdString();
    EXPECT_TRUE(text.endsWith("REM Script complete\n")) << text.toStdString();
    // The alteration first, then the additions, each under its heading.
    EXPECT_EQ(text.count("REM Altering Table SCOTT.EMP"), 2) << text.toStdString();
    EXPECT_LT(text.indexOf("MODIFY (ENAME DEFAULT NULL);"), text.indexOf("ADD (")) << text.toStdString();
    EXPECT_EQ(text.count("ADD ("), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("SAL NUMBER DEFAULT 0 NOT NULL")) << text.toStdString();
    EXPECT_TRUE(text.contains("MODIFY (ENAME DEFAULT NULL);")) << text.toStdString();
    // Building the scripts leaves the alter list empty.
    EXPECT_EQ(Manager.AlterList()->Count(), 0);
    // None of these batch or transaction words may appear in this script's text.
    for (const char* absent : {"IF EXISTS", "GO\r\n", "COMMIT", "BEGIN TRAN"}) {
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
    }
}

} // namespace

}  // namespace ora_script_manager_items_test
