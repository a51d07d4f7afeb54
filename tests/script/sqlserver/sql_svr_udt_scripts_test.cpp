// User-defined types at each level, their legacy default and rule bindings,
// and the rule and default objects.

#include "script/sqlserver/sql_svr_udt_scripts.h"

#include "core/qstring_printer.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/engine/engine_test_support.h"
#include "script/recording_manager.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_udt_scripts_test {

namespace {

// UDTScriptTest gives each test one script fixture, Fx, and one recording manager. The constructor
// sets AddGO and AddNotExistCheck before any script exists, so scripts built through Script() end
// batches with GO and guard creation with an existence check unless a test changes the options.
class UDTScriptTest : public ::testing::Test {
protected:
    UDTScriptTest()
    {
        // Both options are set before any script is built because Script() hands these same
        // options to each script, and the expected texts (GO lines, the TYPE_ID guard) depend on
        // them.
        Fx.ScriptOptions().AddGO = true;
        Fx.ScriptOptions().AddNotExistCheck = true;
    }

    // Type makes a dbo-owned UDT of the given class through Fx.Object, defaulting to TSQL2008UDT,
    // and fills in its base type, raw size and nullability; the returned pointer comes from
    // Fx.Object and is not freed here.
    template <class TType = TSQL2008UDT>
    TType* Type(const QString& Name, const QString& Base, int Size, bool Nullable = false)
    {
        auto* udt = Fx.Object<TType>(QStringLiteral("dbo"), Name, otUDT);
        udt->BaseType = Base;
        udt->SetRawSize(Size);
        udt->Nullable = Nullable;
        return udt;
    }

    template <class TScript>
    std::unique_ptr<TScript> Script(TBasicObject* Object, int Level, TGenScriptMode Mode = gsmScripter)
    {
        // Both schema arguments take the schema for Level, and the recording manager receives what
        // the script reports, such as StopTransaction.
        auto script = std::make_unique<TScript>(Fx.Schema(Level), Fx.Schema(Level), Object, nullptr, &Manager);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        // GenScriptAs gets the same Level, so one number picks both the schema and the dialect;
        // for example, 2013 in the table-type cases yields a script without MEMORY_OPTIMIZED.
        script->GenScriptAs = Level;
        // Hints are on and print is off, so the expected texts include hint lines such as "-- User
        // Defined Type" but no PRINT statements.
        script->ShowHints = true;
        script->ShowPrint = false;
        return script;
    }

    TSqlScriptFixture Fx;
    // Tests read back what scripts reported here, through StopTransaction and the dependent list
    // set with SetDependentList.
    TRecordingManager Manager;
};

TEST_F(UDTScriptTest, AliasTypeAt2000GoesThroughTheSystemProcedure)
{
    auto* udt = Type<TSQL2000UDT>(QStringLiteral("T"), QStringLiteral("varchar"), 20);
    udt->SetRawSize(20);
    // At 2000 the base TSQLSvrUDTScript creates the alias type with sp_addtype, and the
    // nullability is spelled out as 'NOT NULL' because Nullable defaults to false in Type.
    auto script = Script<TSQLSvrUDTScript>(udt, 2000);
    ASSERT_TRUE(script->Describe());
    EXPECT_EQ(AllLists(*script),
              QStringLiteral("-- User Defined Type\r\nexec sp_addtype N'T', 'varchar(20)', 'NOT NULL', N'dbo'\r\n"
                             "GO\r\n"));
}

TEST_F(UDTScriptTest, AliasTypeAt2005WritesMaxSize)
{
    // A raw size of -1 is what yields (max) in the expected text, and Nullable true yields NULL.
    auto* udt = Type<TSQL2005UDT>(QStringLiteral("Notes"), QStringLiteral("nvarchar"), -1, true);
    auto script = Script<TSQLSvr2005UDTScript>(udt, 2005);
    ASSERT_TRUE(script->Describe());
    const QString text = AllLists(*script);
    EXPECT_TRUE(text.contains(QStringLiteral("CREATE TYPE [dbo].[Notes] FROM [nvarchar](max) NULL"))) << text.toStdString();
    // The TYPE_ID guard comes from AddNotExistCheck, which the fixture constructor set.
    EXPECT_TRUE(text.contains(QStringLiteral("IF TYPE_ID(N'[dbo].[Notes]') IS NULL"))) << text.toStdString();
    EXPECT_TRUE(WellFormedTsql(text));
}

TEST_F(UDTScriptTest, ClrTypeNamesItsAssemblyClass)
{
    // A CLR type has no base type or size; only Assembly and AssemblyClass shape its EXTERNAL NAME
    // clause, giving [Geo].[Geo.Point] here.
    auto* udt = Type<TSQL2005UDT>(QStringLiteral("Point"), QString(), 0);
    udt->UDTType = utCLRType;
    udt->Assembly = QStringLiteral("Geo");
    udt->AssemblyClass = QStringLiteral("Geo.Point");
    auto script = Script<TSQLSvr2005UDTScript>(udt, 2008);
    ASSERT_TRUE(script->Describe());
    const QString text = AllLists(*script);
    EXPECT_TRUE(text.contains(QStringLiteral("CREATE TYPE [dbo].[Point]\r\nEXTERNAL NAME [Geo].[Geo.Point]\r\nGO")))
        << text.toStdString();
    EXPECT_TRUE(WellFormedTsql(text));
}

// One table-type case holds the script level, whether the table is memory-optimised, the text
// expected just before the final GO, and whether the manager must be told to stop the transaction.
struct TTableTypeCase {
    int Level;
    bool MemoryOptimised;
    const char* Ending;
    bool Stops;
};

class SqlTableTypeTest : public UDTScriptTest, public ::testing::WithParamInterface<TTableTypeCase> {};

TEST_P(SqlTableTypeTest, EndsByLevelAndMemoryOptimisation)
{
    const TTableTypeCase& c = GetParam();
    // The default template argument gives a TSQL2008UDT; utTableType and AddTable give it a table,
    // and one Id int column is added to that table below.
    auto* udt = Type(QStringLiteral("Rows"), QString(), 0);
    udt->UDTType = utTableType;
    udt->AddTable(7, QStringLiteral("Rows"), QStringLiteral("dbo"), c.MemoryOptimised);
    auto column = std::make_unique<TSQL2016Column>();
    column->SetColName(QStringLiteral("Id"));
    column->DataType = QStringLiteral("int");
    column->BaseType = QStringLiteral("int");
    column->SetRawSize(4);
    // The column points back at the type's table before it is handed to the table's column list.
    column->InTable = udt->Table();
    udt->Table()->Columns()->Add(std::move(column));
    auto script = Script<TSQLSvr2008UDTScript>(udt, c.Level);
    ASSERT_TRUE(script->Describe());
    const QString text = AllLists(*script);
    EXPECT_TRUE(text.contains(QStringLiteral("CREATE TYPE [dbo].[Rows] AS TABLE (\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[Id]"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.Ending) + QStringLiteral("\r\nGO\r\n"))) << text.toStdString();
    EXPECT_EQ(Manager.StopTransaction, c.Stops);
    EXPECT_TRUE(WellFormedTsql(text));
}

// With the flag set, 2014 writes the WITH clause and asks to stop the transaction, while 2013
// drops the clause and asks nothing; the 2016 case checks that without the flag only a plain ")"
// is written.
INSTANTIATE_TEST_SUITE_P(Levels, SqlTableTypeTest,
                         ::testing::Values(TTableTypeCase{2014, true, ") WITH (MEMORY_OPTIMIZED = ON)", true},
                                           TTableTypeCase{2013, true, ")", false},
                                           TTableTypeCase{2016, false, ")", false}));

TEST_F(UDTScriptTest, BothBindingsUnderOneHintWithFutureOnly)
{
    // Each level gets the same type with both bindings and must write a single "-- Legacy Defaults
    // and Rules" hint covering default and rule, with no separate "-- Legacy Rules" hint.
    for (const int level : {2000, 2005}) {
        auto* udt = Type<TSQL2005UDT>(QStringLiteral("Code"), QStringLiteral("char"), 4);
        udt->DefaultName = QStringLiteral("DF_Code");
        udt->DefaultOwner = QStringLiteral("dbo");
        udt->RuleName = QStringLiteral("RL_Code");
        udt->RuleOwner = QStringLiteral("dbo");
        // Level 2000 uses the base script class, and 2005 uses the 2005 class.
        auto script = level == 2000 ? Script<TSQLSvrUDTScript>(udt, level) : Script<TSQLSvr2005UDTScript>(udt, level);
        ASSERT_TRUE(script->Describe());
        const QString text = AllLists(*script);
        EXPECT_EQ(text.count(QStringLiteral("-- Legacy Defaults and Rules")), 1) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("-- Legacy Rules"))) << text.toStdString();
        // At 2000 the bound type is named bare, N'Code'; at 2005 it is qualified and bracketed,
        // N'[dbo].[Code]'.
        const QString type = level == 2000 ? QStringLiteral("N'Code'") : QStringLiteral("N'[dbo].[Code]'");
        EXPECT_TRUE(text.contains(QStringLiteral("exec sp_bindefault N'[dbo].[DF_Code]', ") + type +
                                  QStringLiteral(", futureonly")))
            << text.toStdString();
        EXPECT_TRUE(
            text.contains(QStringLiteral("exec sp_bindrule N'[dbo].[RL_Code]', ") + type + QStringLiteral(", futureonly")))
            << text.toStdString();
        // Bindings follow the creation of what they bind.
        EXPECT_TRUE(script->PostScript().Text().contains(QStringLiteral("sp_bindrule"))) << level;

        // The lists are emptied so that the text read after RemoveDefaultsAndRules holds only the
        // unbinding calls.
        script->ClearAllScript();
        script->RemoveDefaultsAndRules(udt, false);
        const QString removed = AllLists(*script);
        // Unlike the binding calls, the unbinding names the type as [dbo].[Code] at both levels.
        EXPECT_TRUE(removed.contains(QStringLiteral("exec sp_unbindefault N'[dbo].[Code]', futureonly"))) << removed.toStdString();
        EXPECT_TRUE(removed.contains(QStringLiteral("exec sp_unbindrule N'[dbo].[Code]', futureonly"))) << removed.toStdString();
    }
}

TEST_F(UDTScriptTest, IgnoredBindingsAndAzureWriteNoBinding)
{
    auto* udt = Type<TSQL2005UDT>(QStringLiteral("Code"), QStringLiteral("char"), 4);
    udt->RuleName = QStringLiteral("RL_Code");
    // Only a rule is set, and at level 2013 no sp_bindrule is written for it.
    auto azure = Script<TSQLSvr2005UDTScript>(udt, 2013);
    ASSERT_TRUE(azure->Describe());
    EXPECT_FALSE(AllLists(*azure).contains(QStringLiteral("sp_bindrule")));
    // IgnoreBindings goes on the shared options after the first script, so it reaches the 2016
    // script built next through SetOptions.
    Fx.Options().GetTableOptions()->IgnoreBindings = true;
    auto ignored = Script<TSQLSvr2005UDTScript>(udt, 2016);
    ASSERT_TRUE(ignored->Describe());
    EXPECT_FALSE(AllLists(*ignored).contains(QStringLiteral("sp_bindrule")));
}

TEST_F(UDTScriptTest, DropsByLevel)
{
    auto* udt = Type<TSQL2005UDT>(QStringLiteral("T"), QStringLiteral("int"), 4);
    // At 2000 the drop goes through sp_droptype with the bare name; at 2016 it is DROP TYPE with
    // the qualified name.
    auto old = Script<TSQLSvrUDTScript>(udt, 2000);
    ASSERT_TRUE(old->DescribeDrop(udt));
    EXPECT_EQ(AllLists(*old), QStringLiteral("exec sp_droptype N'T'\r\nGO\r\n"));
    auto current = Script<TSQLSvr2005UDTScript>(udt, 2016);
    ASSERT_TRUE(current->DescribeDrop(udt));
    EXPECT_TRUE(AllLists(*current).contains(QStringLiteral("DROP TYPE [dbo].[T]\r\nGO"))) << AllLists(*current).toStdString();
    // DescribeDrop reports failure for a null object.
    EXPECT_FALSE(current->DescribeDrop(nullptr));
}

TEST_F(UDTScriptTest, OwnerChangeUnlessAuthorizationIgnored)
{
    auto* udt = Type<TSQL2005UDT>(QStringLiteral("T"), QStringLiteral("int"), 4);
    // The principal yields ALTER AUTHORIZATION only while IgnoreAuthorization is false.
    udt->SetPrincipal(QStringLiteral("Sales"));
    Fx.CompareOptions().IgnoreAuthorization = false;
    auto script = Script<TSQLSvr2005UDTScript>(udt, 2016);
    ASSERT_TRUE(script->Describe());
    EXPECT_TRUE(AllLists(*script).contains(QStringLiteral("ALTER AUTHORIZATION ON type::[dbo].[T] TO [Sales]")))
        << AllLists(*script).toStdString();
    // The same script is described again after the option flips, and the statement must be gone,
    // so a repeated Describe replaces the earlier output instead of appending to it.
    Fx.CompareOptions().IgnoreAuthorization = true;
    ASSERT_TRUE(script->Describe());
    EXPECT_FALSE(AllLists(*script).contains(QStringLiteral("ALTER AUTHORIZATION")));
}

TEST_F(UDTScriptTest, DefaultsBoundToColumnsOfTheTypeOtherThanItsOwnAreUnbound)
{
    // The target schema gets a table whose columns use the type in different ways, and
    // DefaultNeedsToBeUnbound looks through them.
    TSQLSvrBaseSchema* target = Fx.Schema(2008);
    auto* udt = Type<TSQL2008UDT>(QStringLiteral("A"), QStringLiteral("int"), 4);
    udt->DefaultName = QStringLiteral("DF");
    udt->DefaultOwner = QStringLiteral("dbo");
    auto table = std::make_unique<TSQL2008Table>();
    table->SetOwner(QStringLiteral("dbo"));
    // The quote in T'x checks that it comes out doubled, as T''x, inside the unbind call.
    table->SetName(QStringLiteral("T'x"));
    struct TBound {
        const char* Column;
        const char* Type;
        const char* Default;
    };
    // Only the column of the type with a default object of its own.
    for (const TBound& bound : {TBound{"Own", "A", "[dbo].[DF]"}, TBound{"Other", "A", "[dbo].[Other]"},
                                TBound{"Constraint", "A", "((0))"}, TBound{"Unbound", "A", ""},
                                TBound{"OtherType", "B", "[dbo].[Other]"}}) {
        // Columns: Own holds the type's own default [dbo].[DF]; Other holds another default
        // object; Constraint holds a literal ((0)); Unbound holds none; OtherType is of type B.
        auto column = std::make_unique<TSQL2008Column>();
        column->SetColName(QString::fromLatin1(bound.Column));
        column->DataType = QString::fromLatin1(bound.Type);
        column->UDTOwner = QStringLiteral("dbo");
        column->UDTType = 1;
        column->DefaultValue = QString::fromLatin1(bound.Default);
        column->InTable = table.get();
        table->Columns()->Add(std::move(column));
    }
    target->Tables()->Add(std::move(table));
    // The script is built directly instead of through Script(), so GenScriptMode and the hint
    // flags keep the values they have after construction.
    TSQLSvr2008UDTScript script(Fx.Schema(2008), target, udt, nullptr, &Manager);
    script.SetOptions(&Fx.Options());
    script.GenScriptAs = 2008;
    // Of the five columns only Other, of type A and bound to a default object other than
    // [dbo].[DF], is unbound; the call lands in the pre-script, and the main script stays empty.
    EXPECT_TRUE(script.DefaultNeedsToBeUnbound());
    EXPECT_EQ(script.PreScript().Text(), QStringLiteral("exec sp_unbindefault N'[dbo].[T''x].[Other]'\r\nGO\r\n"));
    EXPECT_EQ(script.Script().Text(), QString());
}

TEST_F(UDTScriptTest, DroppingARuleQueuesTheUnbindingOfEveryColumnAndTypeBoundToIt)
{
    TSQLSvrBaseSchema* target = Fx.Schema(2008);
    auto* rule = Fx.Object<TSQLRule>(QStringLiteral("dbo"), QStringLiteral("R"), otRule);
    auto table = std::make_unique<TSQL2008Table>();
    table->SetOwner(QStringLiteral("dbo"));
    table->SetName(QStringLiteral("T"));
    for (const char* name : {"Bound", "Free"}) {
        auto column = std::make_unique<TSQL2008Column>();
        column->SetColName(QString::fromLatin1(name));
        // Names compare ignoring case as the compare options say.
        column->RuleName = name == std::string("Bound") ? QStringLiteral("r") : QStringLiteral("R2");
        column->RuleOwner = QStringLiteral("dbo");
        column->InTable = table.get();
        table->Columns()->Add(std::move(column));
    }
    target->Tables()->Add(std::move(table));
    for (const char* name : {"BoundType", "FreeType"}) {
        auto udt = std::make_unique<TSQL2008UDT>();
        udt->SetOwner(QStringLiteral("dbo"));
        udt->SetName(QString::fromLatin1(name));
        // Only BoundType carries rule R; FreeType's rule name is empty.
        udt->RuleName = name == std::string("BoundType") ? QStringLiteral("R") : QString();
        udt->RuleOwner = QStringLiteral("dbo");
        target->UDTs()->Add(std::move(udt));
    }
    Fx.CompareOptions().IgnoreObjectNameCase = true;
    TBaseList dependents(QStringLiteral("Dependents"));
    // DropBindings queues its steps on the manager's dependent list, which is read back below.
    Manager.SetDependentList(&dependents);
    TSQLSvrRuleScript script(Fx.Schema(2008), target, rule, nullptr, &Manager);
    script.SetOptions(&Fx.Options());
    EXPECT_TRUE(script.DropBindings(rule));
    // Two steps are queued, the column first and then the type; the column step is named by the
    // column alone and the type step by owner.name.
    EXPECT_EQ(TEngineFixture::StepsOf(&dependents),
              (QStringList{QStringLiteral("tdDropRule Bound"), QStringLiteral("tdDropRule dbo.BoundType")}));
}

TEST_F(UDTScriptTest, DefaultObjectIgnoredWritesNothing)
{
    auto* item = Fx.Object<TSQLDefault>(QStringLiteral("dbo"), QStringLiteral("DF_Zero"), otDefault);
    item->SetDefinition(QStringLiteral("CREATE DEFAULT [dbo].[DF_Zero] AS 0\r\n"));
    auto script = Script<TSQLSvrDefaultScript>(item, 2016);
    ASSERT_TRUE(script->Describe());
    EXPECT_TRUE(AllLists(*script).contains(QStringLiteral("CREATE DEFAULT [dbo].[DF_Zero] AS 0"))) << AllLists(*script).toStdString();
    // IgnoreDefaults on the table options silences the default object entirely, so the same script
    // described again writes nothing.
    Fx.Options().GetTableOptions()->IgnoreDefaults = true;
    ASSERT_TRUE(script->Describe());
    EXPECT_TRUE(AllLists(*script).isEmpty()) << AllLists(*script).toStdString();

    auto* rule = Fx.Object<TSQLRule>(QStringLiteral("dbo"), QStringLiteral("RL"), otRule);
    rule->SetDefinition(QStringLiteral("CREATE RULE [dbo].[RL] AS @v > 0"));
    auto ruleScript = Script<TSQLSvrRuleScript>(rule, 2016);
    ASSERT_TRUE(ruleScript->Describe());
    EXPECT_TRUE(AllLists(*ruleScript).contains(QStringLiteral("CREATE RULE [dbo].[RL] AS @v > 0")));
    // As with the other scripts, DescribeDrop fails for a null object.
    EXPECT_FALSE(ruleScript->DescribeDrop(nullptr));
}

// Each hostile name is used at once as owner, type name, default, rule and principal.
class UDTHostileTest : public ::testing::TestWithParam<THostileName> {};

TEST_P(UDTHostileTest, TypeRuleAndDefaultNamesStayQuoted)
{
    const THostileName& name = GetParam();
    // This test builds its own fixture instead of using UDTScriptTest; authorization is not
    // ignored, so the ALTER AUTHORIZATION path also runs on the name, and the scripts get no
    // manager.
    TSqlScriptFixture fx;
    fx.ScriptOptions().AddGO = true;
    fx.CompareOptions().IgnoreAuthorization = false;
    for (const int level : {2000, 2016}) {
        SCOPED_TRACE(level);
        auto* udt = fx.Object<TSQL2008UDT>(name.Name, name.Name, otUDT);
        udt->BaseType = QStringLiteral("int");
        udt->DefaultName = name.Name;
        udt->DefaultOwner = name.Name;
        udt->RuleName = name.Name;
        udt->RuleOwner = name.Name;
        udt->SetPrincipal(name.Name);
        std::unique_ptr<TSQLSvrUDTScript> script;
        if (level == 2000) {
            script = std::make_unique<TSQLSvrUDTScript>(fx.Schema(level), fx.Schema(level), udt, nullptr, nullptr);
        } else {
            script = std::make_unique<TSQLSvr2008UDTScript>(fx.Schema(level), fx.Schema(level), udt, nullptr, nullptr);
        }
        script->SetOptions(&fx.Options());
        script->GenScriptAs = level;
        script->GenScriptMode = gsmScripter;
        script->ShowPrint = true;
        script->ShowHints = true;
        // The create, unbind and drop outputs are gathered into one text, with the lists cleared
        // once between create and unbind.
        QString text;
        try {
            script->Describe();
            text = AllLists(*script);
            script->ClearAllScript();
            script->RemoveDefaultsAndRules(udt, false);
            text += AllLists(*script);
            script->DescribeDrop(udt);
            text += AllLists(*script);
        } catch (const EScriptError& error) {
            EXPECT_TRUE(name.Refused) << error.what();
            continue;
        }
        EXPECT_FALSE(name.Refused) << text.toStdString();
        // The sentinel is passed to the check only for names marked HasSentinel.
        EXPECT_TRUE(WellFormedTsql(text, name.HasSentinel ? HostileSentinel : QString()));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, UDTHostileTest, ::testing::ValuesIn(HostileNames()));

} // namespace

}  // namespace sql_svr_udt_scripts_test
