// Extended-property calls and drops: levels, the level-0 type of 2000
// scripts, value literals of every base type and the existence tests.

#include "script/sqlserver/sql_svr_property_script.h"

#include "core/qstring_printer.h"
#include "model/base_list.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/script_options.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <QDate>
#include <QUuid>

#include <gtest/gtest.h>

namespace sql_svr_property_script_test {

namespace {

class PropertyScriptTest : public ::testing::Test {
protected:
    // List owns the property, so the returned pointer stays valid for the whole test.
    TExtendedProperty* Property(const QString& Name, const QVariant& Value, const QString& Type)
    {
        auto property = std::make_unique<TExtendedProperty>();
        property->SetPropName(Name);
        property->SetPropValue(Value);
        property->SetPropValueDT(Type);
        TExtendedProperty* result = property.get();
        List.Add(std::move(property));
        return result;
    }

    // Hints and print lines are off so that the lists hold only the property statements.
    std::unique_ptr<TSQLSvrPropertyScript> Script(int Level, TGenScriptMode Mode = gsmScripter)
    {
        auto script = std::make_unique<TSQLSvrPropertyScript>(Fx.Schema(Level), Fx.Schema(Level), nullptr, nullptr,
                                                              nullptr);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = Level;
        script->ShowHints = false;
        script->ShowPrint = false;
        return script;
    }

    // DescribeProp must succeed; Alter sets AsAlter before it runs, and the text of every list is
    // returned.
    QString Added(TExtendedProperty* Property, int Level, TGenScriptMode Mode = gsmScripter, bool Alter = false)
    {
        auto script = Script(Level, Mode);
        script->AsAlter = Alter;
        EXPECT_TRUE(script->DescribeProp(Property));
        return AllLists(*script);
    }

    TSqlScriptFixture Fx;
    TBaseList List{QStringLiteral("Properties")};
};

TEST_F(PropertyScriptTest, PropertiesGolden)
{
    QString text;
    auto section = [&text](const char* Label, const QString& Lists) {
        text += QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + Lists;
    };
    TExtendedProperty* database =
        Property(QStringLiteral("Version"), QStringLiteral("1.0"), QStringLiteral("nvarchar"));
    // With no owner, parent or column set, the property is written with no levels.
    section("no level", Added(database, 2016));

    TExtendedProperty* levels = Property(QStringLiteral("MS_Description"), QStringLiteral("It's"),
                                         QStringLiteral("nvarchar"));
    // The same property gains one level at a time, so each section shows one more level than the
    // one before.
    levels->SetParentOwner(QStringLiteral("dbo"));
    section("one level", Added(levels, 2016));
    levels->SetParentType(QStringLiteral("TABLE"));
    levels->SetParent(QStringLiteral("Orders"));
    section("two levels", Added(levels, 2016));
    levels->SetOwnerType(QStringLiteral("COLUMN"));
    levels->SetOwnerName(QStringLiteral("Qty"));
    section("three levels", Added(levels, 2016));
    // The three-level property again, as an alter.
    section("three levels altered", Added(levels, 2016, gsmScripter, true));

    TExtendedProperty* skipping = Property(QStringLiteral("Unit"), 42, QStringLiteral("int"));
    skipping->SetParentOwner(QStringLiteral("dbo"));
    // A type and name are set with no parent, so level 2 comes without level 1.
    skipping->SetOwnerType(QStringLiteral("TYPE"));
    skipping->SetOwnerName(QStringLiteral("Money"));
    section("level 2 without level 1", Added(skipping, 2016));

    TExtendedProperty* old = Property(QStringLiteral("Note"), QStringLiteral("x"), QStringLiteral("varchar"));
    old->SetParentOwner(QStringLiteral("dbo"));
    // The same property at level 2000 in display mode, then in scripter mode and then dropped, for
    // the level-0 type that 2000 scripts use.
    section("2000 display", Added(old, 2000, gsmDisplay));
    section("2000 scripter", Added(old, 2000));
    {
        auto script = Script(2000);
        // The drop must succeed before its text is taken.
        ASSERT_TRUE(script->DescribeDrop(old, true));
        section("2000 drop", AllLists(*script));
    }

    section("binary", Added(Property(QStringLiteral("B"), QByteArray("\x01\xAB", 2), QStringLiteral("varbinary")),
                            2016, gsmDisplay));
    // EXEC takes no expression: a GUID reaches it through a variable.
    TExtendedProperty* guid = Property(QStringLiteral("G"), QUuid(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}")),
                                       QStringLiteral("uniqueidentifier"));
    section("guid", Added(guid, 2016, gsmDisplay));
    guid->SetParentOwner(QStringLiteral("dbo"));
    section("guid scripter", Added(guid, 2016));
    section("guid 2000 altered", Added(guid, 2000, gsmScripter, true));
    section("decimal", Added(Property(QStringLiteral("D"), QStringLiteral("12.50"), QStringLiteral("decimal")), 2016,
                             gsmDisplay));
    // One property per base type, each in display mode, so the golden file holds the literal of
    // each.
    section("float", Added(Property(QStringLiteral("F"), 1.5, QStringLiteral("float")), 2016, gsmDisplay));
    section("date", Added(Property(QStringLiteral("T"), QDate(2024, 2, 29), QStringLiteral("date")), 2016,
                          gsmDisplay));

    // Holds two properties of List, one with no levels and one with three, so one DescribeAnyDrop
    // writes both drops.
    TBaseList two(QStringLiteral("Two"), nullptr, false);
    two.AddRef(database);
    two.AddRef(levels);
    {
        auto script = Script(2016);
        // Print is on for this section only, unlike the rest.
        script->ShowPrint = true;
        ASSERT_TRUE(script->DescribeAnyDrop(&two));
        section("two drops", AllLists(*script));
    }

    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("properties.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

TEST_F(PropertyScriptTest, TableAndColumnPropertiesFromTheTablesList)
{
    auto* table = Fx.Object<TSQL2016Table>(QStringLiteral("dbo"), QStringLiteral("T"), otTable);
    // Each property takes its name plus " text" as its value; an empty column name leaves the
    // owner type empty, which makes it a table property.
    auto add = [table](const QString& Name, const QString& Column, bool ForeignKey) {
        auto property = std::make_unique<TExtendedProperty>();
        property->SetPropName(Name);
        property->SetPropValue(Name + QStringLiteral(" text"));
        property->SetPropValueDT(QStringLiteral("nvarchar"));
        property->SetOwnerName(Column);
        property->SetOwnerType(Column.isEmpty() ? QString() : QStringLiteral("COLUMN"));
        property->SetForeignKey(ForeignKey);
        table->Properties()->Add(std::move(property));
    };
    add(QStringLiteral("OfTable"), QString(), false);
    add(QStringLiteral("OfKey"), QString(), true);
    add(QStringLiteral("OfColumn"), QStringLiteral("c"), false);
    // "C" differs from "c" only in case, so the column checks below show whether names are
    // compared exactly.
    add(QStringLiteral("OfOther"), QStringLiteral("C"), false);

    TSQLSvrPropertyScript values(Fx.Schema(2016), Fx.Schema(2016), table, nullptr, nullptr);
    values.SetOptions(&Fx.Options());
    values.GenScriptAs = 2016;
    // With WithExecute off the script holds just the values; with IgnoreFKs on, OfKey is left out,
    // and the other three stay in the order they were added.
    values.WithExecute = false;
    values.IgnoreFKs = true;
    ASSERT_TRUE(values.Describe());
    EXPECT_EQ(values.Script().ToStringList(), (QStringList{QStringLiteral("OfTable text"),
                                                           QStringLiteral("OfColumn text"),
                                                           QStringLiteral("OfOther text")}));

    TSQL2016Column column;
    column.SetColName(QStringLiteral("c"));
    column.InTable = table;
    TSQLSvrPropertyScript ofColumn(Fx.Schema(2016), Fx.Schema(2016), &column, nullptr, nullptr);
    ofColumn.SetOptions(&Fx.Options());
    ofColumn.GenScriptAs = 2016;
    ofColumn.GenScriptMode = gsmDisplay;
    ofColumn.ShowPrint = false;
    // The column script writes only OfColumn, whose owner is "c", and not OfOther, whose owner is
    // "C".
    ASSERT_TRUE(ofColumn.Describe());
    EXPECT_EQ(ofColumn.Script().Text(),
              QStringLiteral("exec sp_addextendedproperty N'OfColumn', N'OfColumn text', N'COLUMN', N'c'\r\nGO\r\n"));

    // The drops of a column take only its own properties, compared exactly.
    auto script = Fx.Script(table, Fx.Schema(2016), Fx.Schema(2016));
    script->GenScriptAs = 2016;
    script->GenScriptMode = gsmDisplay;
    script->ShowPrint = false;
    // The same exact match holds for the drops written from the table's script.
    ASSERT_TRUE(script->DescribeDropExtendedPropertyColumn(&column));
    EXPECT_EQ(AllLists(*script),
              QStringLiteral("exec sp_dropextendedproperty N'OfColumn', N'COLUMN', N'c'\r\nGO\r\n"));
}

TEST_F(PropertyScriptTest, EmptyListsWriteNothing)
{
    auto script = Script(2016);
    TBaseList empty;
    // An empty list and a null list both return false and write nothing.
    EXPECT_FALSE(script->DescribeAny(&empty));
    EXPECT_FALSE(script->DescribeAnyDrop(&empty));
    EXPECT_FALSE(script->DescribeAny(nullptr));
    EXPECT_EQ(AllLists(*script), QString());
}

TEST_F(PropertyScriptTest, NoPropertiesAtTheFirstAzureLevel)
{
    TExtendedProperty* property = Property(QStringLiteral("P"), QStringLiteral("v"), QStringLiteral("nvarchar"));
    // At level 2006 DescribeProp still succeeds but writes nothing.
    EXPECT_EQ(Added(property, 2006), QString());
    auto* view = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("V"), otView);
    auto script = Fx.Script(view, Fx.Schema(2006), Fx.Schema(2006));
    script->GenScriptAs = 2006;
    // Both methods report success at this level though the lists stay empty.
    EXPECT_TRUE(script->DescribeExtendedProperties(&List));
    EXPECT_TRUE(script->DescribeDropExtendedProperty(property));
    EXPECT_EQ(AllLists(*script), QString());
}

TEST_F(PropertyScriptTest, ExistsTestsPlaceTheirNulls)
{
    auto script = Script(2016);
    // Seven slots after the name: Schema first, three empty slots, then COLUMN and c.
    script->ECVals = {QStringLiteral("N'P'"), QStringLiteral("N'Schema'"), QString(), QString(), QString(),
                      QStringLiteral("N'COLUMN'"), QStringLiteral("N'c'")};
    // With false the output reads Schema, NULL, COLUMN, c, NULL, NULL, so one empty slot stands
    // before the column pair and two after it.
    EXPECT_EQ(script->PropertyExistsTest(false),
              QStringLiteral("IF NOT EXISTS (SELECT 1 FROM ::fn_listextendedproperty(N'P',N'Schema',NULL,N'COLUMN',"
                             "N'c',NULL,NULL))"));
    // With true the three set values come first, Schema, COLUMN and c, and the three NULLs follow
    // them.
    EXPECT_EQ(script->PropertyExistsTest(true),
              QStringLiteral("IF EXISTS (SELECT 1 FROM ::fn_listextendedproperty(N'P',N'Schema',N'COLUMN',N'c',"
                             "NULL,NULL,NULL))"));
}

} // namespace

}  // namespace sql_svr_property_script_test
