// Column changes of an existing table: added, altered, renamed and dropped
// columns, type and XML schema collection moves, defaults and rules.

#include "script/sqlserver/sql_svr_table_script.h"

#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/udt.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "script/sqlserver/sql_svr_column_script.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_svr_table_columns_test {

namespace {

// The table script with the column script of the target's level, as the
// later levels' table class gives it.
class TLevelTableScript : public TSQLSvrTableScript {
public:
    using TSQLSvrTableScript::TSQLSvrTableScript;

    // Above level 2000 the column work goes to a 2005 column script; at 2000 the base table
    // script's own choice is kept.
    std::unique_ptr<TSQLSvrColumnScript> NewColumnScript(TBasicObject* Column) override
    {
        if (GenScriptAs > 2000) {
            return std::make_unique<TSQLSvr2005ColumnScript>(FSchema, FTargetSchema, Column, FMapList, FScriptMgr);
        }
        return TSQLSvrTableScript::NewColumnScript(Column);
    }
};

// Level 2000 maps to the 2000 table, 2006 to the Azure table, and every other level to the 2016
// table. NewColumn below uses the same mapping, so the table and its columns always belong to one
// level.
std::unique_ptr<TSQLTable> NewTable(int Level)
{
    switch (Level) {
    case 2000:
        return std::make_unique<TSQL2000Table>();
    case 2006:
        return std::make_unique<TSQLAzureTable>();
    default:
        return std::make_unique<TSQL2016Table>();
    }
}

std::unique_ptr<TColumn> NewColumn(int Level)
{
    switch (Level) {
    case 2000:
        return std::make_unique<TSQL2000Column>();
    case 2006:
        return std::make_unique<TSQLAzureColumn>();
    default:
        return std::make_unique<TSQL2016Column>();
    }
}

// Table Owner.Name of a level with the columns a test adds; a source
// schema that knows the user-defined type dbo.Amount.
class ColumnFixture {
public:
    // Level and Fx are declared before Manager, so both are ready when Manager is built from
    // Fx.Schema(Level). Existence checks are on, so guarded statements appear. The source schema
    // gets the user type dbo.Amount with base decimal, and Type keeps a pointer to it after the
    // UDT list takes it.
    explicit ColumnFixture(int Level, const QString& Owner = QStringLiteral("dbo"),
                           const QString& Name = QStringLiteral("T"))
        : Level(Level), Manager(Fx.Schema(Level), Fx.Schema(Level), false)
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Source = Fx.Schema(Level);
        auto table = NewTable(Level);
        table->SetOwner(Owner);
        table->SetName(Name);
        table->SetObjectType(otTable);
        Table = Fx.Keep(std::move(table));
        auto type = std::make_unique<TUDT>();
        type->SetOwner(QStringLiteral("dbo"));
        type->SetName(QStringLiteral("Amount"));
        type->BaseType = QStringLiteral("decimal");
        Type = type.get();
        Source->UDTs()->Add(std::move(type));
    }

    TColumn* Column(const QString& Name, const QString& Type, int Size, bool Nullable)
    {
        auto column = NewColumn(Level);
        column->SetColName(Name);
        column->DataType = Type;
        column->BaseType = Type;
        column->SetRawSize(Size);
        column->Nullable = Nullable;
        column->InTable = Table;
        TColumn* result = column.get();
        Table->Columns()->Add(std::move(column));
        return result;
    }

    // Every script runs in scripter mode at the fixture's level with PRINT lines shown, and writes
    // its alerts to the fixture's list.
    std::unique_ptr<TLevelTableScript> Script()
    {
        auto script = std::make_unique<TLevelTableScript>(Source, Fx.Schema(Level), Table, nullptr, &Manager);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = gsmScripter;
        script->GenScriptAs = Level;
        script->ShowPrint = true;
        script->SetAlerts(&Alerts);
        return script;
    }

    int Level;
    TSqlScriptFixture Fx;
    TSQLScriptManager Manager;
    TSQLSvrBaseSchema* Source = nullptr;
    TSQLTable* Table = nullptr;
    TUDT* Type = nullptr;
    TAlertList Alerts;
};

// A column of the type dbo.Amount with the type's bound default, a
// default constraint, a rule and (where the level has them) an XML schema
// collection on another column.
struct ColumnSet {
    TColumn* Added1;
    TColumn* Added2;
    TColumn* Typed;
    TColumn* Defaulted;
    TColumn* Bound;
    TColumn* Xml;
};

// Typed is an alias column: DataType is Amount and BaseType is decimal(9,2), linked to the
// fixture's UDT, with the bound default dbo.D_Zero. Defaulted has a named constraint default (0)
// and a rule. Bound has only a bound default.
ColumnSet MakeColumns(ColumnFixture& F)
{
    ColumnSet set{};
    set.Added1 = F.Column(QStringLiteral("Qty"), QStringLiteral("int"), 4, false);
    set.Added2 = F.Column(QStringLiteral("Note"), QStringLiteral("varchar"), 20, true);
    set.Typed = F.Column(QStringLiteral("Price"), QStringLiteral("Amount"), 9, true);
    set.Typed->BaseType = QStringLiteral("decimal");
    set.Typed->Precision = 9;
    set.Typed->Scale = 2;
    set.Typed->SetRawSize(9);
    set.Typed->UDTType = 1;
    set.Typed->UDTOwner = QStringLiteral("dbo");
    set.Typed->UDT = F.Type;
    set.Typed->DefaultValue = QStringLiteral("[dbo].[D_Zero]");
    set.Typed->SetDefaultName(QStringLiteral("D_Zero"));
    set.Typed->SetDefaultOwner(QStringLiteral("dbo"));
    set.Defaulted = F.Column(QStringLiteral("Qty2"), QStringLiteral("int"), 4, false);
    set.Defaulted->DefaultValue = QStringLiteral("(0)");
    set.Defaulted->SetDefaultName(QStringLiteral("DF_T_Qty2"));
    set.Defaulted->RuleName = QStringLiteral("R_Positive");
    set.Defaulted->RuleOwner = QStringLiteral("dbo");
    set.Bound = F.Column(QStringLiteral("Flag"), QStringLiteral("bit"), 1, true);
    set.Bound->DefaultValue = QStringLiteral("[dbo].[D_One]");
    set.Bound->SetDefaultName(QStringLiteral("D_One"));
    set.Bound->SetDefaultOwner(QStringLiteral("dbo"));
    set.Xml = F.Column(QStringLiteral("Doc"), QStringLiteral("xml"), -1, true);
    // The collection is set only when the column is a TSQLColumn. Otherwise Xml is left without
    // one, and the XML steps run on a plain column.
    if (auto* xml = dynamic_cast<TSQLColumn*>(set.Xml)) {
        xml->CollectionID = 7;
        xml->CollectionName = QStringLiteral("DocSchema");
        xml->CollectionOwner = QStringLiteral("dbo");
    }
    return set;
}

// Each step on a fresh script: its label, its answer and all its lists.
QString Steps(ColumnFixture& F, const ColumnSet& C)
{
    QString text;
    auto step = [&F, &text](const char* Label, const std::function<bool(TLevelTableScript&)>& Run) {
        auto script = F.Script();
        const bool answer = Run(*script);
        text += QStringLiteral("-- ") + QString::fromLatin1(Label) +
                (answer ? QStringLiteral(": true\r\n") : QStringLiteral(": false\r\n")) + AllLists(*script);
    };
    TBaseList added(QStringLiteral("Added"), nullptr, false);
    added.AddRef(C.Added1);
    added.AddRef(C.Added2);
    step("add two", [&added](TLevelTableScript& S) { return S.DescribeColumnAdd(&added); });
    step("add one individually", [&C](TLevelTableScript& S) { return S.DescribeColumnIndAdd(C.Added1); });
    // The modes run from 0 to 500, plus 999, which no case names, so the golden file also records
    // how an unexpected mode is answered.
    for (int mode : {0, 1, 2, 3, 10, 20, 100, 200, 400, 500, 999}) {
        const QByteArray label = "alter mode " + QByteArray::number(mode);
        step(label.constData(), [&C, mode](TLevelTableScript& S) { return S.DescribeColumnAlter(C.Added1, mode, {}); });
    }
    // The mask function is set only where the column is a TSQL2008Column and is cleared right
    // after that one step, so the later steps see no function.
    if (auto* masked = dynamic_cast<TSQL2008Column*>(C.Added1)) {
        masked->MaskFunction = QStringLiteral("partial(1,'x',0)");
        step("alter mode 500 with a function",
             [&C](TLevelTableScript& S) { return S.DescribeColumnAlter(C.Added1, 500, {}); });
        masked->MaskFunction.clear();
    }
    // The column is renamed to O'Note for the rename step, with Note's passed to the call, so
    // quotes are tested in both names. The name is set back to Note before the drop.
    C.Added2->SetColName(QStringLiteral("O'Note"));
    step("rename", [&C](TLevelTableScript& S) {
        return S.DescribeColumnAlter(C.Added2, 300, QStringLiteral("Note's"));
    });
    C.Added2->SetColName(QStringLiteral("Note"));
    step("drop", [&C](TLevelTableScript& S) { return S.DescribeColumnDrop(C.Added2); });
    step("type to base", [&C](TLevelTableScript& S) { return S.DescribeAlterDataType(C.Typed, false); });
    step("type back", [&C](TLevelTableScript& S) { return S.DescribeAlterDataType(C.Typed, true); });
    step("xml unbind", [&C](TLevelTableScript& S) { return S.DescribeAlterXMLCollection(C.Xml, nullptr, false); });
    step("xml rebind", [&C](TLevelTableScript& S) { return S.DescribeAlterXMLCollection(C.Xml, nullptr, true); });
    step("default", [&C](TLevelTableScript& S) { return S.DescribeDefault(C.Defaulted); });
    step("rule", [&C](TLevelTableScript& S) { return S.DescribeRule(C.Defaulted); });
    step("drop default constraint", [&C](TLevelTableScript& S) { return S.DescribeDropDefault(C.Defaulted, false); });
    step("drop default constraint, unbind only",
         [&C](TLevelTableScript& S) { return S.DescribeDropDefault(C.Defaulted, true); });
    step("drop bound default, unbind only", [&C](TLevelTableScript& S) { return S.DescribeDropDefault(C.Bound, true); });
    step("drop rule", [&C](TLevelTableScript& S) { return S.DescribeDropRule(C.Defaulted); });
    // Runs DefaultNeedsToBeUnbound on a new script that has no column passed to it.
    step("type defaults unbound", [](TLevelTableScript& S) { return S.DefaultNeedsToBeUnbound(); });
    return text;
}

class TableColumnsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterSqlSvrScriptClasses(); }
};

// Each level gets its own fixture and columns, so nothing carries between levels. The order is
// 2000, 2016, 2006, and the golden file keeps that order.
TEST_F(TableColumnsTest, ColumnChangesGolden)
{
    QString text;
    for (int level : {2000, 2016, 2006}) {
        ColumnFixture f(level);
        const ColumnSet columns = MakeColumns(f);
        text += QStringLiteral("-- ==== level %1\r\n").arg(level) + Steps(f, columns);
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("table_columns.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// With individual scripting on, each of the alter, drop and add is guarded by its own existence
// test. The comma in the column name checks that the name is quoted as one literal, never turned
// into a list.
TEST_F(TableColumnsTest, IndividualGuardsTestTheColumn)
{
    ColumnFixture f(2016);
    f.Fx.ScriptOptions().ScriptColumnsIndividually = true;
    TColumn* column = f.Column(QStringLiteral("a,b"), QStringLiteral("int"), 4, true);
    QString text;
    for (auto run : {+[](TSQLSvrTableScript& S, TColumn* C) { return S.DescribeColumnAlter(C, 0, {}); },
                     +[](TSQLSvrTableScript& S, TColumn* C) { return S.DescribeColumnDrop(C); },
                     +[](TSQLSvrTableScript& S, TColumn* C) { return S.DescribeColumnIndAdd(C); }}) {
        auto script = f.Script();
        ASSERT_TRUE(run(*script, column));
        text += AllLists(*script);
    }
    // A name with a comma is one name: tested as one literal, never split.
    EXPECT_EQ(text.count(QStringLiteral("col.name = N'a,b'")), 3) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("IN (")));
    // The alter and the drop need the column, the add its absence.
    EXPECT_EQ(text.count(QStringLiteral("IF EXISTS")), 2);
    EXPECT_EQ(text.count(QStringLiteral("IF NOT EXISTS")), 1);
    EXPECT_TRUE(WellFormedTsql(text));
}

struct NotNullCase {
    const char* Name;
    QString Type;
    bool Nullable;
    QString Default;
    bool Computed;
    bool Identity;
    bool Alert;
};

class NotNullAlertTest : public ::testing::TestWithParam<NotNullCase> {};

// Each case is added twice, once through the list method and once individually, with the alerts
// cleared before each. Only a NOT NULL int column with no default, not computed and not an
// identity must raise the "Not Null Col" alert. The TimeStamp column raises none.
TEST_P(NotNullAlertTest, OnlyAColumnThatNeedsADefaultRaisesIt)
{
    RegisterSqlSvrScriptClasses();
    ColumnFixture f(2000);
    const NotNullCase& c = GetParam();
    TColumn* column = f.Column(QStringLiteral("C"), c.Type, 4, c.Nullable);
    column->DefaultValue = c.Default;
    column->Computed = c.Computed;
    column->ComputedValue = c.Computed ? QStringLiteral("([A] + 1)") : QString();
    column->Identity = c.Identity;
    column->IdentitySettings = c.Identity ? QStringLiteral("(1,1)") : QString();
    for (bool individually : {false, true}) {
        f.Alerts.Clear();
        auto script = f.Script();
        TBaseList list(QStringLiteral("Added"), nullptr, false);
        list.AddRef(column);
        ASSERT_TRUE(individually ? script->DescribeColumnIndAdd(column) : script->DescribeColumnAdd(&list));
        ASSERT_EQ(f.Alerts.Count(), c.Alert ? 1 : 0);
        if (c.Alert) {
            const TAlertListItem* alert = f.Alerts.Items(0);
            EXPECT_EQ(alert->Header, QStringLiteral("Not Null Col"));
            EXPECT_EQ(alert->Msg, QStringLiteral("Without a default the addition of C into T may fail"));
            EXPECT_EQ(alert->AlertType, esBad);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, NotNullAlertTest,
    ::testing::Values(NotNullCase{"NotNullWithoutDefault", "int", false, {}, false, false, true},
                      NotNullCase{"Nullable", "int", true, {}, false, false, false},
                      NotNullCase{"WithDefault", "int", false, "(0)", false, false, false},
                      NotNullCase{"Timestamp", "TimeStamp", false, {}, false, false, false},
                      NotNullCase{"Computed", "int", false, {}, true, false, false},
                      NotNullCase{"Identity", "int", false, {}, false, true, false}),
    [](const ::testing::TestParamInfo<NotNullCase>& Info) { return std::string(Info.param.Name); });

// An empty list and a null list both return false without raising. A list whose first item is the
// table itself raises EScriptError with this exact message. In none of these cases may any text
// reach the lists.
TEST_F(TableColumnsTest, AListWithoutAColumnFirstIsRefused)
{
    ColumnFixture f(2000);
    auto script = f.Script();
    TBaseList list(QStringLiteral("Added"), nullptr, false);
    EXPECT_FALSE(script->DescribeColumnAdd(&list));
    EXPECT_FALSE(script->DescribeColumnAdd(nullptr));
    list.AddRef(f.Table);
    try {
        script->DescribeColumnAdd(&list);
        FAIL() << "no error raised";
    } catch (const EScriptError& error) {
        EXPECT_STREQ(error.what(), "Scripting Add Column, the first item is not a column");
    }
    EXPECT_EQ(AllLists(*script), QString());
}

// The check looks for the first GO after the column's text in the full script and requires it to
// come before both sp_bindefault and sp_bindrule. It runs once for the list method and once for
// the individual add.
TEST_F(TableColumnsTest, AnAddedColumnsBindingsFollowItsStatement)
{
    // Outside scripter mode a column's bindings land in the main list: they
    // name the column, so they must come after the ALTER TABLE that adds it.
    ColumnFixture f(2000);
    TColumn* column = f.Column(QStringLiteral("Flag"), QStringLiteral("bit"), 1, true);
    column->DefaultValue = QStringLiteral("[dbo].[D_One]");
    column->SetDefaultName(QStringLiteral("D_One"));
    column->SetDefaultOwner(QStringLiteral("dbo"));
    column->RuleName = QStringLiteral("R_Flag");
    TBaseList list(QStringLiteral("Added"), nullptr, false);
    list.AddRef(column);
    for (bool individually : {false, true}) {
        auto script = f.Script();
        script->GenScriptMode = gsmDisplay;
        ASSERT_TRUE(individually ? script->DescribeColumnIndAdd(column) : script->DescribeColumnAdd(&list));
        const QString text = script->ScriptAsText();
        const qsizetype add = text.indexOf(QStringLiteral("[Flag] [bit] NULL"));
        ASSERT_GE(add, 0) << text.toStdString();
        const qsizetype go = text.indexOf(QStringLiteral("GO"), add);
        EXPECT_LT(go, text.indexOf(QStringLiteral("sp_bindefault"))) << text.toStdString();
        EXPECT_LT(go, text.indexOf(QStringLiteral("sp_bindrule"))) << text.toStdString();
    }
}

// The bad collation makes writing the column text fail. The call must return false, put
// CollectionID back to 7, write nothing, and raise one alert that names the column Doc.
TEST_F(TableColumnsTest, CollectionIsRestoredWhenTheColumnTextFails)
{
    ColumnFixture f(2016);
    TColumn* column = f.Column(QStringLiteral("Doc"), QStringLiteral("xml"), -1, true);
    auto* xml = dynamic_cast<TSQLColumn*>(column);
    xml->CollectionID = 7;
    xml->CollectionName = QStringLiteral("S");
    // A collation that is no collation name makes the column text raise.
    xml->DataType = QStringLiteral("nvarchar");
    xml->Collation = QStringLiteral("bad collation");
    auto script = f.Script();
    EXPECT_FALSE(script->DescribeAlterXMLCollection(column, nullptr, false));
    EXPECT_EQ(xml->CollectionID, 7);
    EXPECT_EQ(AllLists(*script), QString());
    ASSERT_EQ(f.Alerts.Count(), 1);
    EXPECT_TRUE(f.Alerts.Items(0)->Msg.contains(QStringLiteral("Doc")));
}

// The column's type is written AMOUNT, while the UDT is dbo.Amount. Ignoring case with owner dbo
// finds the type; matching case fails, and so does owner Sales. Only a match puts statements in
// the pre list, which then ends with GO, while the main list stays empty in all three runs.
TEST_F(TableColumnsTest, TypeDefaultsMatchByOwnerAndNameCaseAsOptionsSay)
{
    ColumnFixture f(2016);
    TColumn* column = f.Column(QStringLiteral("Price"), QStringLiteral("AMOUNT"), 9, true);
    column->UDTType = 1;
    column->UDTOwner = QStringLiteral("dbo");
    for (const auto& [ignoreCase, owner, unbound] :
         {std::tuple{true, "dbo", true}, std::tuple{false, "dbo", false}, std::tuple{true, "Sales", false}}) {
        f.Fx.CompareOptions().IgnoreObjectNameCase = ignoreCase;
        column->UDTOwner = QString::fromLatin1(owner);
        auto script = f.Script();
        EXPECT_EQ(script->DefaultNeedsToBeUnbound(), unbound) << owner;
        EXPECT_EQ(script->PreScript().Count() > 0, unbound);
        // The batch ends in the pre list with its statement.
        EXPECT_EQ(script->Script().Count(), 0) << script->Script().Text().toStdString();
        if (unbound) {
            EXPECT_EQ(script->PreScript()[script->PreScript().Count() - 1], QStringLiteral("GO"));
        }
    }
}

} // namespace

}  // namespace sql_svr_table_columns_test
