// The view scripts: SET options by mode, the definition in compare mode,
// leading line breaks, the alter and drop paths, indexes and triggers in
// place or as steps, the full-text index, the authorization and the
// refresh call.

#include "script/sqlserver/sql_svr_view_script.h"

#include "core/qstring_printer.h"
#include "model/constraint_col.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_views.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "script/depender.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_view_script_test {

namespace {

// Section puts a "-- label" line before each part of the golden text so that every case can be
// found in it.
QString Section(const char* Label, const QString& Text)
{
    return QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + Text;
}

class ViewScriptTest : public ::testing::Test {
protected:
    // Fx is declared before Manager, so the 2008 schema exists when the initializer hands it to
    // the manager for both sides.
    ViewScriptTest() : Manager(Fx.Schema(2008), Fx.Schema(2008), false)
    {
        // Script classes are registered before any script is made, and the options are set so that
        // outputs hold the bare definition, plus ALTER AUTHORIZATION where a principal is set.
        RegisterSqlSvrScriptClasses();
        Fx.ScriptOptions().AddNotExistCheck = false;
        Fx.CompareOptions().IgnoreAuthorization = false;
    }

    template <class TView = TSQL2008View>
    TView* NewView(const QString& Owner, const QString& Name, const QString& Definition)
    {
        auto* view = Fx.Object<TView>(Owner, Name, otView);
        view->SetDefinition(Definition);
        return view;
    }

    template <class TScript = TSQLSvr2005ViewScript>
    std::unique_ptr<TScript> Script(TBasicObject* View, TGenScriptMode Mode, int Level = 2008)
    {
        // The schema is always the 2008 one whatever Level is; Level only sets GenScriptAs.
        auto script = std::make_unique<TScript>(Fx.Schema(2008), Fx.Schema(2008), View, nullptr, &Manager);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = Level;
        // Hints, prints, extended properties and properties are all off, so outputs hold just the
        // definition and the parts under test.
        script->ShowHints = false;
        script->ShowPrint = false;
        script->ShowExtended = false;
        script->ShowProperties = false;
        // Steps the script queues land in Dependents, which the steps test checks.
        script->SetDependentList(&Dependents);
        return script;
    }

    template <class TScript = TSQLSvr2005ViewScript>
    QString Written(TBasicObject* View, TGenScriptMode Mode, int Level = 2008)
    {
        auto script = Script<TScript>(View, Mode, Level);
        // A failed Describe is reported, but Written still returns whatever the lists hold.
        EXPECT_TRUE(script->Describe());
        return AllLists(*script);
    }

    TSqlScriptFixture Fx;
    TSQLScriptManager Manager;
    TBaseList Dependents{QStringLiteral("Dependents")};
};

TEST_F(ViewScriptTest, ViewGolden)
{
    QString text;
    auto* off = NewView(QStringLiteral("dbo"), QStringLiteral("V"), QStringLiteral("CREATE VIEW dbo.V AS SELECT 1 AS A"));
    off->AnsiNulls = false;
    off->Quoted = true;
    // One view with ANSI_NULLS off and QUOTED_IDENTIFIER on is written in each of three modes, so
    // the golden shows how each mode handles the SET options.
    for (const auto& [label, mode] : {std::pair{"ansi nulls off, scripter", gsmScripter},
                                      std::pair{"ansi nulls off, display", gsmDisplay},
                                      std::pair{"ansi nulls off, compare", gsmCompare}}) {
        text += Section(label, Written(off, mode));
    }

    auto* bound = NewView(QStringLiteral("dbo"), QStringLiteral("B"),
                          QStringLiteral("CREATE VIEW dbo.B WITH SCHEMABINDING AS SELECT A FROM dbo.T"));
    // TrueAlter runs with and without Remove_SchemaBound; the block after it covers unbinding
    // without TrueAlter.
    for (const auto& [label, remove] : {std::pair{"true alter", false}, std::pair{"true alter, unbound", true}}) {
        auto script = Script(bound, gsmScripter);
        script->AsAlter = true;
        script->TrueAlter = true;
        script->Remove_SchemaBound = remove;
        ASSERT_TRUE(script->Describe());
        text += Section(label, AllLists(*script));
    }
    {
        auto script = Script(bound, gsmScripter);
        script->AsAlter = true;
        script->Remove_SchemaBound = true;
        ASSERT_TRUE(script->Describe());
        text += Section("unbinding without a true alter", AllLists(*script));
    }

    auto* indexed = NewView(QStringLiteral("dbo"), QStringLiteral("I"), QStringLiteral("CREATE VIEW dbo.I AS SELECT A FROM dbo.T"));
    auto index = std::make_unique<TSQL2008Index>();
    index->SetIndexName(QStringLiteral("IX_I"));
    index->IndexType = itIndex;
    index->IsClustered = true;
    index->IsUnique = true;
    index->InTableView = indexed;
    auto column = std::make_unique<TConstraintCol>();
    column->SetColName(QStringLiteral("A"));
    index->Columns()->Add(std::move(column));
    indexed->Indexes()->Add(std::move(index));
    // The full-text index is inactive and keyed on the clustered unique index IX_I; in display
    // mode both are written in place.
    auto fullText = std::make_unique<TSQL2008FullTextIndex>();
    fullText->Catalog = QStringLiteral("Cat");
    fullText->UniqueIndex = QStringLiteral("IX_I");
    fullText->IndexActive = false;
    auto ftColumn = std::make_unique<TSQLFullTextColumn>();
    ftColumn->ColName = QStringLiteral("A");
    ftColumn->Language = 1033;
    fullText->FullTextColumns()->Add(std::move(ftColumn));
    // release hands ownership of the full-text index to the view through SetFullTextIndex.
    indexed->SetFullTextIndex(fullText.release());
    text += Section("indexed, inactive full-text index, display", Written(indexed, gsmDisplay));

    auto refresh = Script(indexed, gsmScripter);
    // A fresh script writes only the refresh call.
    refresh->DescribeRefreshView(true);
    text += Section("refresh", AllLists(*refresh));

    // The whole labelled text must match the golden views.sql and also parse as T-SQL.
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("views.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

TEST_F(ViewScriptTest, CompareModeDefinitionHasNoBatchEnd)
{
    auto* view = NewView(QStringLiteral("dbo"), QStringLiteral("V"), QStringLiteral("CREATE VIEW dbo.V AS SELECT 1 AS A"));
    // Compare mode ends the definition with one line break and no GO, while display mode adds GO.
    EXPECT_EQ(Written(view, gsmCompare), QStringLiteral("CREATE VIEW dbo.V AS SELECT 1 AS A\r\n"));
    EXPECT_EQ(Written(view, gsmDisplay), QStringLiteral("CREATE VIEW dbo.V AS SELECT 1 AS A\r\nGO\r\n"));
}

TEST_F(ViewScriptTest, IgnoreCRLFRemovesLeadingLineBreaksOnly)
{
    Fx.CompareOptions().IgnoreCRLF = true;
    // With IgnoreCRLF only the leading run of \r and \n is cut; the tab and space after it stay,
    // so "\r\n\n\r\n\t CREATE" becomes "\t CREATE".
    auto* view = NewView(QStringLiteral("dbo"), QStringLiteral("V"), QStringLiteral("\r\n\n\r\n\t CREATE VIEW dbo.V AS SELECT 1 AS A"));
    EXPECT_EQ(Written(view, gsmCompare), QStringLiteral("\t CREATE VIEW dbo.V AS SELECT 1 AS A\r\n"));
}

TEST_F(ViewScriptTest, IndexesAndTriggersBecomeStepsInScripterMode)
{
    auto* view = NewView(QStringLiteral("dbo"), QStringLiteral("V"), QStringLiteral("CREATE VIEW dbo.V AS SELECT A FROM dbo.T"));
    auto index = std::make_unique<TSQL2008Index>();
    index->SetIndexName(QStringLiteral("IX_V"));
    index->InTableView = view;
    TIndex* indexItem = index.get();
    view->Indexes()->Add(std::move(index));
    auto trigger = std::make_unique<TSQLTrigger>();
    trigger->SetName(QStringLiteral("TR_V"));
    TBasicObject* triggerItem = trigger.get();
    view->Triggers()->Add(std::move(trigger));
    auto fullText = std::make_unique<TSQL2008FullTextIndex>();
    fullText->Catalog = QStringLiteral("Cat");
    fullText->IndexActive = true;
    TSQLFullTextIndex* fullTextItem = fullText.get();
    view->SetFullTextIndex(fullText.release());

    // Scripter mode writes only the view; the index, the trigger and the active full-text index
    // become dependent steps in that order, each with the view as SrcTable.
    EXPECT_EQ(Written(view, gsmScripter), QStringLiteral("CREATE VIEW dbo.V AS SELECT A FROM dbo.T\r\nGO\r\n"));
    ASSERT_EQ(Dependents.Count(), 3);
    const std::vector<std::pair<TBasicObject*, TDescription>> expected = {
        {indexItem, tdCreateViewIndex}, {triggerItem, tdCreateViewTrigger}, {fullTextItem, tdCreateFullTextIndex}};
    for (int i = 0; i < 3; ++i) {
        const auto* item = Dependents.ItemAs<TDependItem>(i);
        EXPECT_EQ(item->SrcDepend, expected[size_t(i)].first);
        EXPECT_EQ(item->SrcTable, view);
        EXPECT_EQ(item->CreateAction, expected[size_t(i)].second);
    }

    // Once the full-text index is inactive, only the index and trigger steps are queued.
    Dependents.Clear();
    fullTextItem->IndexActive = false;
    Written(view, gsmScripter);
    EXPECT_EQ(Dependents.Count(), 2);
}

TEST_F(ViewScriptTest, AuthorizationOnlyAboveTheOldLevels)
{
    auto* view = NewView(QStringLiteral("dbo"), QStringLiteral("V"), QStringLiteral("CREATE VIEW dbo.V AS SELECT 1 AS A"));
    view->SetPrincipal(QStringLiteral("someone"));
    EXPECT_TRUE(Written(view, gsmDisplay, 2008).contains(QStringLiteral("ALTER AUTHORIZATION")));
    // Levels 2000 and 2006 write no ALTER AUTHORIZATION, while 2008 does.
    for (int level : {2000, 2006}) {
        EXPECT_FALSE(Written(view, gsmDisplay, level).contains(QStringLiteral("ALTER AUTHORIZATION"))) << level;
    }
}

TEST_F(ViewScriptTest, NoViewNoScript)
{
    // When a full-text index is passed as the object, Describe fails and the refresh writes
    // nothing.
    TSQL2008FullTextIndex notAView;
    auto script = Script(&notAView, gsmDisplay);
    EXPECT_FALSE(script->Describe());
    script->DescribeRefreshView(true);
    EXPECT_EQ(AllLists(*script), QString());
}

class HostileViewTest : public ViewScriptTest, public ::testing::WithParamInterface<THostileName> {};

TEST_P(HostileViewTest, ViewNamesStayQuoted)
{
    const QString name = GetParam().Name;
    Fx.ScriptOptions().AddNotExistCheck = true;
    QString text;
    try {
        // The name is used as owner, view name and principal; with ANSI_NULLS and
        // QUOTED_IDENTIFIER both off, the SET options are written around it too.
        auto* view = NewView(name, name, QStringLiteral("CREATE VIEW x AS SELECT 1 AS A"));
        view->AnsiNulls = false;
        view->Quoted = false;
        view->SetPrincipal(name);
        for (TGenScriptMode mode : {gsmDisplay, gsmScripter, gsmCompare}) {
            text += Written(view, mode);
        }
        // An alter that removes schema binding, then a refresh, are appended to the same text.
        auto drop = Script(view, gsmScripter);
        drop->AsAlter = true;
        drop->Remove_SchemaBound = true;
        drop->Describe();
        text += AllLists(*drop);
        drop->DescribeRefreshView(true);
        text += AllLists(*drop);
    } catch (const EScriptError& error) {
        // A throw is accepted only for names marked Refused, and the test ends there.
        EXPECT_TRUE(GetParam().Refused) << error.what();
        return;
    }
    EXPECT_FALSE(GetParam().Refused) << text.toStdString();
    EXPECT_TRUE(WellFormedTsql(text, GetParam().HasSentinel ? HostileSentinel : QString()));
}

// Each test instance is named by its entry's Label.
INSTANTIATE_TEST_SUITE_P(Names, HostileViewTest, ::testing::ValuesIn(HostileNames()),
                         [](const ::testing::TestParamInfo<THostileName>& Info) { return Info.param.Label; });

} // namespace

}  // namespace sql_svr_view_script_test
