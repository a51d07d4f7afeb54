// Full-text index scripts: the 2000 procedure calls and the 2005 and later
// statements with their options by level and mode, column changes, drops,
// and what is left out.

#include "script/sqlserver/sql_svr_fulltext_script.h"

#include "core/qstring_printer.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_fulltext_script_test {

namespace {

// Builds an active index on catalog Cat keyed by PK_Docs with two columns: Body with type column
// Ext and language 1033, and Title with no type column and language 1031. The table takes
// ownership and a raw pointer is returned for further changes.
template <class TIndexClass>
TIndexClass* AddIndex(TBaseTable& Table)
{
    auto index = std::make_unique<TIndexClass>();
    index->Catalog = QStringLiteral("Cat");
    index->UniqueIndex = QStringLiteral("PK_Docs");
    index->IndexActive = true;
    for (const auto& [name, type, language] :
         {std::tuple{QStringLiteral("Body"), QStringLiteral("Ext"), 1033},
          std::tuple{QStringLiteral("Title"), QString(), 1031}}) {
        auto column = std::make_unique<TSQLFullTextColumn>();
        column->ColName = name;
        column->TypeCol = type;
        column->Language = language;
        index->FullTextColumns()->Add(std::move(column));
    }
    TIndexClass* result = index.get();
    Table.FullTextIndexes()->Add(std::move(index));
    return result;
}

// One manager serves every script made in a test, so its state, such as StopTransaction, carries
// from one script to the next.
class FullTextScriptTest : public ::testing::Test {
protected:
    FullTextScriptTest() : Manager(Fx.Schema(2016), Fx.Schema(2016), false)
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        // File groups are kept, so the file-group options reach the output.
        Fx.Options().GetTableOptions()->IgnoreFileGroups = false;
    }

    // Source and target are both the schema of Level, and hints and prints are turned off so the
    // lists hold only statements.
    template <class TScript>
    std::unique_ptr<TScript> Script(TBasicObject* Object, int Level, TGenScriptMode Mode = gsmScripter)
    {
        auto script = std::make_unique<TScript>(Fx.Schema(Level), Fx.Schema(Level), Object, nullptr, &Manager);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = Level;
        script->ShowHints = false;
        script->ShowPrint = false;
        return script;
    }

    // Describe must succeed, end in ttStd and leave the main Script list empty, so AllLists
    // gathers statements written to the other lists.
    QString Created(TBasicObject* Object, int Level, TGenScriptMode Mode = gsmScripter)
    {
        auto script = Script<TSQLSvr2005FullTextScript>(Object, Level, Mode);
        EXPECT_TRUE(script->Describe());
        EXPECT_EQ(script->CurrentSetMode, ttStd);
        EXPECT_EQ(script->Script().Count(), 0);
        return AllLists(*script);
    }

    TSqlScriptFixture Fx;
    TSQLScriptManager Manager;
};

// Sections are appended in order and the same index is changed between them, so every later
// section depends on the changes made above it.
TEST_F(FullTextScriptTest, FullTextGolden)
{
    QString text;
    auto section = [&text](const char* Label, const QString& Lists) {
        text += QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + Lists;
    };

    auto* old = Fx.Object<TSQL2000Table>(QStringLiteral("dbo"), QStringLiteral("Docs"), otTable);
    AddIndex<TSQLFullTextIndex>(*old);
    {
        auto script = Script<TSQLSvrFullTextScript>(old, 2000);
        ASSERT_TRUE(script->Describe());
        section("2000 create", AllLists(*script));
        ASSERT_TRUE(script->DescribeDrop(old));
        section("2000 drop", AllLists(*script));
    }

    auto* table = Fx.Object<TSQL2012Table>(QStringLiteral("dbo"), QStringLiteral("Docs"), otTable);
    auto* index = AddIndex<TSQL2012FullTextIndex>(*table);
    index->TrackChanges = tcAuto;
    index->StopListOff = true;
    index->DefaultFileGroup = QStringLiteral("PRIMARY");
    index->SetFileGroup(QStringLiteral("FTFG"));
    index->SearchPropertyList = QStringLiteral("SPL");
    // StopTransaction is still down before the first 2005-style create and raised after it.
    EXPECT_FALSE(Manager.StopTransaction);
    section("2008 scripter", Created(table, 2008));
    EXPECT_TRUE(Manager.StopTransaction);
    section("2008 display", Created(table, 2008, gsmDisplay));
    // The same index, with features of later levels, written at level 2005.
    section("2005", Created(table, 2005));

    index->SetFileGroup(QStringLiteral("PRIMARY"));
    index->StopListOff = false;
    index->Stoplist = QStringLiteral("MyStop");
    index->TrackChanges = tcManual;
    index->IndexActive = false;
    section("2012 scripter", Created(table, 2012));
    section("2012 display", Created(table, 2012, gsmDisplay));

    // Not attached to the table; the ] in the name and Semantics show how an added or dropped
    // column is written.
    TSQLFullTextColumn odd;
    odd.ColName = QStringLiteral("a]b");
    odd.TypeCol = QStringLiteral("Ext");
    odd.Semantics = true;
    {
        auto script = Script<TSQLSvr2005FullTextScript>(table, 2016);
        ASSERT_TRUE(script->DescribeFTColAdd(&odd, table));
        section("column add", AllLists(*script));
        ASSERT_TRUE(script->DescribeFTColDrop(&odd, table));
        section("column drop", AllLists(*script));
        ASSERT_TRUE(script->DescribeDrop(table));
        section("drop", AllLists(*script));
        ASSERT_TRUE(script->DescribeStopSearchList());
        section("stop search list", AllLists(*script));
    }
    {
        // Reached through the 2000 class, the 2005 object still writes.
        auto script = Script<TSQLSvr2005FullTextScript>(table, 2016);
        TSQLSvrFullTextScript& base = *script;
        // DescribeAlter returns false, but what it writes is still recorded as the switch section.
        EXPECT_FALSE(base.DescribeAlter(1));
        section("switch", AllLists(*script));
    }

    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("fulltext.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

TEST_F(FullTextScriptTest, ATablesScriptDropsItsIndexThroughTheFullTextScript)
{
    // Run first so the SQL Server script classes are registered before the table script hands the
    // drop on.
    RegisterSqlSvrScriptClasses();
    auto* old = Fx.Object<TSQL2000Table>(QStringLiteral("dbo"), QStringLiteral("Docs"), otTable);
    AddIndex<TSQLFullTextIndex>(*old);
    auto script = Script<TSQLSvrScript>(old, 2000);
    script->CurrentSetMode = ttPre;
    ASSERT_TRUE(script->DescribeDropFullTextIndex());
    // With the mode at ttPre every statement goes to PreScript: each column is dropped in index
    // order, then the table's index.
    EXPECT_EQ(script->PreScript().Text(),
              QStringLiteral("exec sp_fulltext_column N'[dbo].[Docs]', N'Body', 'DROP'\r\nGO\r\n"
                             "exec sp_fulltext_column N'[dbo].[Docs]', N'Title', 'DROP'\r\nGO\r\n"
                             "exec sp_fulltext_table N'[dbo].[Docs]', 'DROP'\r\nGO\r\n"));
    EXPECT_EQ(script->Script().Count(), 0);
}

TEST_F(FullTextScriptTest, NothingWhereNoIndexCanBeWritten)
{
    auto* table = Fx.Object<TSQL2012Table>(QStringLiteral("dbo"), QStringLiteral("Docs"), otTable);
    AddIndex<TSQL2012FullTextIndex>(*table);
    // At level 2006 nothing is written and Describe returns false.
    auto azure = Script<TSQLSvr2005FullTextScript>(table, 2006);
    EXPECT_FALSE(azure->Describe());
    EXPECT_EQ(AllLists(*azure), QString());

    TSQL2005View view;
    auto onView = Script<TSQLSvr2005FullTextScript>(&view, 2016);
    EXPECT_FALSE(onView->Describe());
    EXPECT_EQ(AllLists(*onView), QString());

    auto* noCatalog = Fx.Object<TSQL2000Table>(QStringLiteral("dbo"), QStringLiteral("N"), otTable);
    // With no catalog Describe still returns true but writes nothing.
    AddIndex<TSQLFullTextIndex>(*noCatalog)->Catalog.clear();
    auto empty = Script<TSQLSvrFullTextScript>(noCatalog, 2000);
    EXPECT_TRUE(empty->Describe());
    EXPECT_EQ(AllLists(*empty), QString());

    // Ignoring full-text indexes makes Describe return false with empty lists.
    Fx.CompareOptions().IgnoreFullTextIndexes = true;
    auto ignored = Script<TSQLSvr2005FullTextScript>(table, 2016);
    EXPECT_FALSE(ignored->Describe());
    EXPECT_EQ(AllLists(*ignored), QString());
}

} // namespace

}  // namespace sql_svr_fulltext_script_test
