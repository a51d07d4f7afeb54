// Procedure and function scripts: T-SQL modules by level and mode, numbered
// procedure groups, natively compiled procedures, the CLR modules assembled
// from the model, drops, and hostile names in every part of them.

#include "script/sqlserver/sql_svr_routine_scripts.h"

#include "core/qstring_printer.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_schema.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "script/sqlserver/sql_svr_names.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_routine_scripts_test {

namespace {

// Maps a generation mode to the word used in golden section heads and failure messages; a value
// outside the three listed modes yields an empty string.
const char* ModeName(TGenScriptMode Mode)
{
    switch (Mode) {
    case gsmCompare:
        return "compare";
    case gsmDisplay:
        return "display";
    case gsmScripter:
        return "scripter";
    }
    return "";
}

// Builds a nullable parameter column whose DataType and BaseType are both Type, hands ownership to
// List, and returns a pointer that stays owned by the list so callers can set further flags on it.
TSQLParamColumn* AddParam(TBaseList& List, const QString& Name, const QString& Type, int RawSize = 0,
                          bool Return = false)
{
    auto param = std::make_unique<TSQLParamColumn>();
    param->SetColName(Name);
    param->DataType = Type;
    param->BaseType = Type;
    param->SetRawSize(RawSize);
    param->ReturnParam = Return;
    param->Nullable = true;
    // The raw pointer is taken before the move, because after std::move the unique_ptr no longer
    // holds the column.
    TSQLParamColumn* result = param.get();
    List.Add(std::move(param));
    return result;
}

// Base fixture: every script made through Script shares Fx's options, so the not-exist checks, GO
// separators and bracketed names switched on here apply to all tests unless a test changes them.
class RoutineScriptTest : public ::testing::Test {
protected:
    // Manager is initialised from Fx, which works only because Fx is declared before Manager and
    // so is constructed first.
    RoutineScriptTest() : Manager(Fx.Schema(2016), Fx.Schema(2016), false)
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.ScriptOptions().AddGO = true;
        Fx.ScriptOptions().ShowBrackets = true;
    }

    // The script class the factory picks for Kind at Level, made over
    // schemas of that level.
    std::unique_ptr<TSQLSvrScript> Script(int Kind, TBasicObject* Object, int Level, TGenScriptMode Mode)
    {
        // The level picks the schema, and the schema's version group picks the script class name,
        // so each level is written by the class the factory maps to it.
        TSQLSvrBaseSchema* schema = Fx.Schema(Level);
        const QString className = SqlScriptClassName(Kind, SqlVersionGroup(schema->SchemaVersion));
        auto script = MakeSqlSvrScript(className, schema, Fx.Schema(Level), Object, nullptr, &Manager);
        // A missing class is recorded as a failure and null is returned; callers guard the result
        // with ASSERT_TRUE before using it.
        if (!script) {
            ADD_FAILURE() << "no class " << className.toStdString();
            return nullptr;
        }
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = Level;
        // Hints and PRINT lines are kept out of compare-mode text and added in display and
        // scripter modes.
        script->ShowHints = Mode != gsmCompare;
        script->ShowPrint = Mode != gsmCompare;
        return script;
    }

    // Makes a quoted procedure under dbo of the given model class with Definition as its text.
    template <class T>
    T* Procedure(const QString& Name, const QString& Definition)
    {
        auto* procedure = Fx.Object<T>(QStringLiteral("dbo"), Name, otSP);
        procedure->SetDefinition(Definition);
        procedure->Quoted = true;
        return procedure;
    }

    // Makes a quoted function under dbo of the given model class and kind; CLR functions leave
    // Definition empty.
    template <class T>
    T* Function(const QString& Name, TFunctionType Type, const QString& Definition = QString())
    {
        auto* function = Fx.Object<T>(QStringLiteral("dbo"), Name, otFunction);
        function->FunctionType = Type;
        function->SetDefinition(Definition);
        function->Quoted = true;
        return function;
    }

    TSqlScriptFixture Fx;
    TSQLScriptManager Manager;
};

// ---------------------------------------------------------------------------
// T-SQL modules

TEST_F(RoutineScriptTest, TsqlModulesByLevelAndModeGolden)
{
    // Writes each routine shape at four levels in all three modes into one text, each section
    // headed by level, mode and label, then checks it against the golden file and for well-formed
    // T-SQL.
    QString text;
    for (const int level : {2000, 2005, 2014, 2016}) {
        // Level 2000 uses the older model classes and gets no numbered group members.
        const bool old = level == 2000;
        TStoredProcedure* plain = nullptr;
        TStoredProcedure* group = nullptr;
        if (old) {
            plain = Procedure<TSQLStoredProcedure>(QStringLiteral("GetOrders"), QString());
            group = Procedure<TSQLStoredProcedure>(QStringLiteral("Batch"), QString());
        } else {
            plain = Procedure<TSQL2005StoredProcedure>(QStringLiteral("GetOrders"), QString());
            group = Procedure<TSQL2005StoredProcedure>(QStringLiteral("Batch"), QString());
        }
        // The text holds a doubled quote and a NULL = NULL comparison with AnsiNulls off, so the
        // golden file records how both are carried into the script.
        plain->SetDefinition(QStringLiteral("CREATE PROCEDURE dbo.GetOrders AS\r\nSELECT 'it''s' WHERE NULL = NULL"));
        plain->AnsiNulls = false;
        group->SetDefinition(QStringLiteral("CREATE PROCEDURE dbo.Batch AS SELECT 1"));
        group->ProcedureType = ptNumbered;
        if (!old) {
            // AddNumberedProcedure is reached through TSQLStoredProcedure, so the 2005 object is
            // cast to it; members 2 and 3 join the group.
            auto* sql = dynamic_cast<TSQLStoredProcedure*>(group);
            ASSERT_TRUE(sql->AddNumberedProcedure(2, QStringLiteral("CREATE PROCEDURE dbo.Batch;2 AS SELECT 2")));
            ASSERT_TRUE(sql->AddNumberedProcedure(3, QStringLiteral("CREATE PROCEDURE dbo.Batch;3 AS SELECT 3")));
        }
        TSQLUserFunction* inlineFn = nullptr;
        TSQLUserFunction* scalarFn = nullptr;
        TSQLUserFunction* tableFn = nullptr;
        const QString inlineDef = QStringLiteral("CREATE FUNCTION dbo.Recent() RETURNS TABLE AS RETURN SELECT 1 AS a");
        const QString scalarDef =
            QStringLiteral("CREATE FUNCTION dbo.Twice(@x int) RETURNS int AS BEGIN RETURN @x * 2 END");
        const QString tableDef = QStringLiteral("CREATE FUNCTION dbo.Rows() RETURNS @t TABLE (a int) AS\r\n"
                                                "BEGIN INSERT @t VALUES (1) RETURN END");
        if (old) {
            inlineFn = Function<TSQLUserFunction>(QStringLiteral("Recent"), ftInline, inlineDef);
            scalarFn = Function<TSQLUserFunction>(QStringLiteral("Twice"), ftScalar, scalarDef);
            tableFn = Function<TSQLUserFunction>(QStringLiteral("Rows"), ftTable, tableDef);
        } else {
            inlineFn = Function<TSQL2005UserFunction>(QStringLiteral("Recent"), ftInline, inlineDef);
            scalarFn = Function<TSQL2005UserFunction>(QStringLiteral("Twice"), ftScalar, scalarDef);
            tableFn = Function<TSQL2005UserFunction>(QStringLiteral("Rows"), ftTable, tableDef);
        }
        for (const TGenScriptMode mode : {gsmCompare, gsmDisplay, gsmScripter}) {
            // For example, level 2005 in display mode gives the head "-- 2005 display: ".
            const QString head = QStringLiteral("-- %1 %2: ").arg(level).arg(QString::fromLatin1(ModeName(mode)));
            // ASSERT_TRUE inside the lambda returns only from the lambda, so a failed section is
            // recorded and skipped while the loop goes on.
            auto write = [&](const char* Label, int Kind, TBasicObject* Object, bool Alter) {
                auto script = Script(Kind, Object, level, mode);
                ASSERT_TRUE(script);
                script->AsAlter = Alter;
                ASSERT_TRUE(script->Describe());
                text += head + QString::fromLatin1(Label) + QStringLiteral("\r\n") + AllLists(*script);
            };
            write("procedure", skProcedure, plain, false);
            write("altered procedure", skProcedure, plain, true);
            write("numbered group", skProcedure, group, false);
            write("inline function", skFunction, inlineFn, false);
            write("scalar function", skFunction, scalarFn, false);
            write("table function", skFunction, tableFn, false);
        }
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("routines.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// The procedure holds a member but keeps its default kind, so scripter mode must leave the member
// out.
TEST_F(RoutineScriptTest, PlainProcedureNeverWritesGroupMembersInScripterMode)
{
    auto* procedure =
        Procedure<TSQL2005StoredProcedure>(QStringLiteral("P"), QStringLiteral("CREATE PROCEDURE P AS SELECT 1"));
    ASSERT_TRUE(procedure->AddNumberedProcedure(2, QStringLiteral("CREATE PROCEDURE P;2 AS SELECT 2")));
    auto scripter = Script(skProcedure, procedure, 2016, gsmScripter);
    ASSERT_TRUE(scripter->Describe());
    EXPECT_FALSE(AllLists(*scripter).contains(QStringLiteral("P;2")));
    // Display mode shows the members whatever the procedure's kind.
    auto display = Script(skProcedure, procedure, 2016, gsmDisplay);
    ASSERT_TRUE(display->Describe());
    EXPECT_TRUE(AllLists(*display).contains(QStringLiteral("CREATE PROCEDURE P;2 AS SELECT 2")));
}

// With hints and prints off, the altered group must split into exactly two batches: the base
// procedure first, then member 2, each as ALTER.
TEST_F(RoutineScriptTest, AlteredGroupAltersEveryMemberInItsOwnBatch)
{
    auto* group =
        Procedure<TSQL2005StoredProcedure>(QStringLiteral("G"), QStringLiteral("CREATE PROCEDURE G AS SELECT 1"));
    group->ProcedureType = ptNumbered;
    ASSERT_TRUE(group->AddNumberedProcedure(2, QStringLiteral("CREATE PROCEDURE G;2 AS SELECT 2")));
    auto script = Script(skProcedure, group, 2016, gsmScripter);
    script->ShowHints = false;
    script->ShowPrint = false;
    script->AsAlter = true;
    ASSERT_TRUE(script->Describe());
    const TTsqlCheck check = CheckTsql(AllLists(*script));
    EXPECT_TRUE(check.Problems.isEmpty()) << check.Problems.join(u'\n').toStdString();
    ASSERT_EQ(check.Batches.size(), 2) << AllLists(*script).toStdString();
    EXPECT_TRUE(check.Batches[0].trimmed().startsWith(QStringLiteral("ALTER PROCEDURE G AS")));
    EXPECT_TRUE(check.Batches[1].trimmed().startsWith(QStringLiteral("ALTER PROCEDURE G;2 AS")));
}

TEST_F(RoutineScriptTest, GroupMembersUseTheirMappedTextInScripterModeOnly)
{
    auto* group =
        Procedure<TSQL2005StoredProcedure>(QStringLiteral("G"), QStringLiteral("CREATE PROCEDURE G AS SELECT 1"));
    group->ProcedureType = ptNumbered;
    ASSERT_TRUE(group->AddNumberedProcedure(2, QStringLiteral("CREATE PROCEDURE src.G;2 AS SELECT 2")));
    // Item 0 is the first member added, the ;2 procedure; its mapped text names another schema so
    // the two modes can be told apart.
    group->NumberedProcedures()->ItemAs<TBaseDefinition>(0)->MappedDef =
        QStringLiteral("CREATE PROCEDURE tgt.G;2 AS SELECT 2");
    auto scripter = Script(skProcedure, group, 2016, gsmScripter);
    ASSERT_TRUE(scripter->Describe());
    EXPECT_TRUE(AllLists(*scripter).contains(QStringLiteral("CREATE PROCEDURE tgt.G;2")));
    EXPECT_FALSE(AllLists(*scripter).contains(QStringLiteral("src.G;2")));
    auto display = Script(skProcedure, group, 2016, gsmDisplay);
    ASSERT_TRUE(display->Describe());
    EXPECT_TRUE(AllLists(*display).contains(QStringLiteral("CREATE PROCEDURE src.G;2")));
}

// Native compilation stops the transaction only at levels that support it, and dropping such a
// procedure also stops it and raises the count IsMemType reports by one.
TEST_F(RoutineScriptTest, NativeProcedureStopsTheTransactionAndCountsItsDrop)
{
    auto* native = Procedure<TSQL2014StoredProcedure>(
        QStringLiteral("Fast"), QStringLiteral("CREATE PROCEDURE dbo.Fast WITH NATIVE_COMPILATION, SCHEMABINDING "
                                               "AS BEGIN ATOMIC WITH (TRANSACTION ISOLATION LEVEL = SNAPSHOT, "
                                               "LANGUAGE = N'us_english') SELECT 1 END"));
    // NativeCompile is set as well as the WITH NATIVE_COMPILATION text.
    native->NativeCompile = true;
    {
        // Written for a level that has no native procedures: the
        // transaction goes on.
        auto script = Script(skProcedure, native, 2012, gsmScripter);
        ASSERT_TRUE(script->Describe());
        EXPECT_FALSE(Manager.StopTransaction);
    }
    QString text;
    auto script = Script(skProcedure, native, 2014, gsmScripter);
    ASSERT_TRUE(script->Describe());
    EXPECT_TRUE(Manager.StopTransaction);
    text += AllLists(*script);
    // The flag is cleared so that only the drop can set it again.
    Manager.StopTransaction = false;
    const int before = script->IsMemType();
    ASSERT_TRUE(script->DescribeDrop(native));
    EXPECT_TRUE(Manager.StopTransaction);
    EXPECT_EQ(script->IsMemType(), before + 1);
    text += AllLists(*script);
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("native_procedure.sql")));
}

// A script given the wrong kind of object must return false and write nothing; the procedure
// script still writes a drop for a function, while the function script refuses a procedure drop
// too.
TEST_F(RoutineScriptTest, WrongObjectsWriteNothing)
{
    auto* function = Function<TSQL2005UserFunction>(QStringLiteral("F"), ftScalar, QStringLiteral("CREATE FUNCTION F"));
    auto* procedure = Procedure<TSQL2005StoredProcedure>(QStringLiteral("P"), QStringLiteral("CREATE PROCEDURE P"));
    auto procScript = Script(skProcedure, function, 2016, gsmScripter);
    EXPECT_FALSE(procScript->Describe());
    EXPECT_EQ(AllLists(*procScript), QString());
    // A procedure script asked to drop another object drops it the
    // generic way.
    ASSERT_TRUE(procScript->DescribeDrop(function));
    EXPECT_TRUE(AllLists(*procScript).contains(QStringLiteral("DROP FUNCTION [dbo].[F]")))
        << AllLists(*procScript).toStdString();
    auto funcScript = Script(skFunction, procedure, 2016, gsmScripter);
    EXPECT_FALSE(funcScript->Describe());
    EXPECT_FALSE(funcScript->DescribeDrop(procedure));
    EXPECT_EQ(AllLists(*funcScript), QString());
}

// A CLR function held in the older model class yields no CREATE statement, yet the script still
// writes SET ANSI_NULLS ON although the object's AnsiNulls is false.
TEST_F(RoutineScriptTest, ClrFunctionOfAnOldModelWritesNoStatement)
{
    auto* function = Function<TSQLUserFunction>(QStringLiteral("F"), ftCLRScalar);
    function->AnsiNulls = false;
    auto script = Script(skFunction, function, 2016, gsmScripter);
    ASSERT_TRUE(script->Describe());
    const QString text = AllLists(*script);
    EXPECT_FALSE(text.contains(QStringLiteral("CREATE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SET ANSI_NULLS ON"))) << text.toStdString();
}

// A GO row hidden inside a block comment is still a batch row, and Describe must throw
// EScriptError in every mode.
TEST_F(RoutineScriptTest, DefinitionWithABatchRowIsRefused)
{
    auto* procedure = Procedure<TSQL2005StoredProcedure>(
        QStringLiteral("P"), QStringLiteral("CREATE PROCEDURE P AS\r\n/*\r\nGO\r\n*/ SELECT 1"));
    for (const TGenScriptMode mode : {gsmCompare, gsmDisplay, gsmScripter}) {
        auto script = Script(skProcedure, procedure, 2016, mode);
        EXPECT_THROW(script->Describe(), EScriptError) << ModeName(mode);
    }
}

// ---------------------------------------------------------------------------
// CLR modules

class ClrScriptTest : public RoutineScriptTest {
protected:
    // CLR procedure bound to Tools, Ns.Procs and Run, with an int parameter @id and an nvarchar
    // @note that is flagged as a return parameter; ExecuteAs comes from the caller.
    TSQL2005StoredProcedure* ClrProcedure(const QString& ExecuteAs)
    {
        auto* procedure = Procedure<TSQL2005StoredProcedure>(QStringLiteral("Clr"), QString());
        procedure->ProcedureType = ptCLR;
        procedure->ExecuteAs = ExecuteAs;
        procedure->Assembly = QStringLiteral("Tools");
        procedure->AssemblyClass = QStringLiteral("Ns.Procs");
        procedure->AssemblyMethod = QStringLiteral("Run");
        AddParam(*procedure->Params(), QStringLiteral("@id"), QStringLiteral("int"), 4);
        AddParam(*procedure->Params(), QStringLiteral("@note"), QStringLiteral("nvarchar"), -1, true);
        return procedure;
    }

    // CLR function with CALLER as principal and no parameters; each test adds the parameters and
    // columns it needs.
    TSQL2005UserFunction* ClrFunction(const QString& Name, TFunctionType Type)
    {
        auto* function = Function<TSQL2005UserFunction>(Name, Type);
        function->ExecuteAs = QStringLiteral("CALLER");
        function->Assembly = QStringLiteral("Tools");
        function->AssemblyClass = QStringLiteral("Ns.Funcs");
        function->AssemblyMethod = QStringLiteral("Go");
        return function;
    }

    // A failed Describe is recorded through EXPECT_TRUE rather than ASSERT, and whatever text was
    // produced is still returned for the golden comparison.
    QString Written(int Kind, TBasicObject* Object, int Level, TGenScriptMode Mode = gsmScripter)
    {
        auto script = Script(Kind, Object, Level, Mode);
        EXPECT_TRUE(script->Describe());
        return AllLists(*script);
    }
};

TEST_F(ClrScriptTest, ClrModulesGolden)
{
    QString text;
    auto section = [&text](const QString& Label, const QString& Lists) {
        text += QStringLiteral("-- ") + Label + QStringLiteral("\r\n") + Lists;
    };
    auto* procedure = ClrProcedure(QStringLiteral("OWNER"));
    // The default text carries its own " = " prefix, which the script writes as given.
    procedure->Params()->ItemAs<TSQLParamColumn>(0)->IsReadOnly = true;
    procedure->Params()->ItemAs<TSQLParamColumn>(0)->DefaultValue = QStringLiteral(" = 5");

    auto* scalar = ClrFunction(QStringLiteral("Hash"), ftCLRScalar);
    // An unnamed return parameter supplies the scalar function's return type.
    AddParam(*scalar->Params(), QString(), QStringLiteral("varbinary"), 32, true);
    scalar->NullOnNullInput = true;

    auto* table = ClrFunction(QStringLiteral("Split"), ftCLRTable);
    AddParam(*table->Params(), QStringLiteral("@text"), QStringLiteral("nvarchar"), -1);
    AddParam(*table->Params(), QStringLiteral("@sep"), QStringLiteral("nchar"), 2);
    // Columns, unlike Params, describe the table function's result rows.
    AddParam(*table->Columns(), QStringLiteral("part"), QStringLiteral("nvarchar"), -1);
    AddParam(*table->Columns(), QStringLiteral("pos"), QStringLiteral("int"), 4);

    auto* aggregate = ClrFunction(QStringLiteral("Concat"), ftAggregate);
    // The aggregate keeps its assembly and class but has no method name.
    aggregate->AssemblyMethod.clear();
    AddParam(*aggregate->Params(), QStringLiteral("@value"), QStringLiteral("nvarchar"), 200);
    AddParam(*aggregate->Params(), QString(), QStringLiteral("nvarchar"), -1, true);

    // Levels 2005 and 2016 differ in how read-only parameters are written, so the golden file
    // shows both.
    for (const int level : {2005, 2016}) {
        const QString at = QString::number(level) + u' ';
        section(at + QStringLiteral("procedure"), Written(skProcedure, procedure, level));
        section(at + QStringLiteral("scalar function"), Written(skFunction, scalar, level));
        section(at + QStringLiteral("table function"), Written(skFunction, table, level));
        section(at + QStringLiteral("aggregate"), Written(skFunction, aggregate, level));
    }
    // Display and compare modes are captured once each, at 2016 only.
    section(QStringLiteral("procedure display"), Written(skProcedure, procedure, 2016, gsmDisplay));
    section(QStringLiteral("table function compare"), Written(skFunction, table, 2016, gsmCompare));

    // The dot rules of the external name: a procedure puts one after the
    // assembly and after the class part whenever text precedes it, a
    // function only between the parts present.
    procedure->AssemblyClass.clear();
    // Clearing the class changes the shared objects, so only the sections written after this point
    // lack the class part.
    scalar->AssemblyClass.clear();
    section(QStringLiteral("procedure without class"), Written(skProcedure, procedure, 2016));
    section(QStringLiteral("function without class"), Written(skFunction, scalar, 2016));

    // The aggregate's drop is captured on its own script so the golden file shows it apart from
    // the CREATE sections.
    auto drop = Script(skFunction, aggregate, 2016, gsmScripter);
    ASSERT_TRUE(drop->DescribeDrop(aggregate));
    section(QStringLiteral("aggregate drop"), AllLists(*drop));

    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("clr_modules.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// One principal case: Label names the test instance, Principal is put into ExecuteAs, and Clause
// is the text the script must contain.
struct ExecuteAsCase {
    const char* Label;
    QString Principal;
    QString Clause;   // empty: no clause at all
};

// Adds the principal case as a test parameter on top of the CLR fixture's helpers.
class ExecuteAsTest : public ClrScriptTest, public ::testing::WithParamInterface<ExecuteAsCase> {};

TEST_P(ExecuteAsTest, KeywordsStandBareAndNamesAreLiterals)
{
    // The same principal goes to both a CLR procedure and a scalar CLR function, so both writers
    // must treat it alike.
    auto* procedure = ClrProcedure(GetParam().Principal);
    auto* function = ClrFunction(QStringLiteral("F"), ftCLRScalar);
    AddParam(*function->Params(), QString(), QStringLiteral("int"), 4, true);
    function->ExecuteAs = GetParam().Principal;
    for (const auto& [kind, object] : {std::pair<int, TBasicObject*>{skProcedure, procedure}, {skFunction, function}}) {
        const QString text = Written(kind, object, 2016);
        EXPECT_TRUE(WellFormedTsql(text));
        if (GetParam().Clause.isEmpty()) {
            EXPECT_FALSE(text.contains(QStringLiteral("EXECUTE AS"))) << text.toStdString();
        } else {
            // The clause must close its line, so a longer clause that merely starts with the
            // expected text does not pass.
            EXPECT_TRUE(text.contains(GetParam().Clause + QStringLiteral("\r\n"))) << text.toStdString();
        }
    }
}

// Upper-case OWNER and SELF stand bare; any other text becomes an N literal with its quotes
// doubled, so O'Neil is expected as N''O''''Neil''; an empty principal must give no clause.
INSTANTIATE_TEST_SUITE_P(
    Principals, ExecuteAsTest,
    ::testing::Values(ExecuteAsCase{"Owner", QStringLiteral("OWNER"), QStringLiteral("WITH EXECUTE AS OWNER")},
                      ExecuteAsCase{"Self", QStringLiteral("SELF"), QStringLiteral("WITH EXECUTE AS SELF")},
                      ExecuteAsCase{"Apostrophe", QStringLiteral("O'Neil"),
                                    QStringLiteral("WITH EXECUTE AS N''O''''Neil''")},
                      ExecuteAsCase{"LowerCaseOwner", QStringLiteral("owner"),
                                    QStringLiteral("WITH EXECUTE AS N''owner''")},
                      ExecuteAsCase{"KeywordList", QStringLiteral("OWNER,SELF"),
                                    QStringLiteral("WITH EXECUTE AS N''OWNER,SELF''")},
                      ExecuteAsCase{"Empty", QString(), QString()}),
    [](const ::testing::TestParamInfo<ExecuteAsCase>& Info) { return std::string(Info.param.Label); });

// One level case: Level to write at and whether READONLY is expected.
struct ReadOnlyCase {
    int Level;
    bool ReadOnly;
};

class ReadOnlyParameterTest : public ClrScriptTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

// A read-only CLR parameter is marked READONLY at 2008 and 2016 but not at 2005.
TEST_P(ReadOnlyParameterTest, ReadOnlyOnlyAbove2005)
{
    auto* procedure = ClrProcedure(QStringLiteral("OWNER"));
    procedure->Params()->ItemAs<TSQLParamColumn>(0)->IsReadOnly = true;
    const QString text = Written(skProcedure, procedure, GetParam().Level);
    // The brackets come from ShowBrackets, and the trailing comma is there because @note follows
    // @id.
    EXPECT_EQ(text.contains(QStringLiteral("@id [int] READONLY,")), GetParam().ReadOnly) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Levels, ReadOnlyParameterTest,
                         ::testing::Values(ReadOnlyCase{2005, false}, ReadOnlyCase{2008, true},
                                           ReadOnlyCase{2016, true}));

// The same default is written at first and left out once the table options ignore defaults.
TEST_F(ClrScriptTest, DefaultsLeftOutWhenTheTableOptionsIgnoreThem)
{
    auto* procedure = ClrProcedure(QStringLiteral("OWNER"));
    procedure->Params()->ItemAs<TSQLParamColumn>(0)->DefaultValue = QStringLiteral(" = 5");
    EXPECT_TRUE(Written(skProcedure, procedure, 2016).contains(QStringLiteral("= 5")));
    // The options are shared through Fx, so the second Written call sees the change without a new
    // script being set up.
    Fx.Options().GetTableOptions()->IgnoreDefaults = true;
    EXPECT_FALSE(Written(skProcedure, procedure, 2016).contains(QStringLiteral("= 5")));
}

// Without a principal, the WITH clause holds only RETURNS NULL ON NULL INPUT and sits on its own
// line just before AS.
TEST_F(ClrScriptTest, NullInputClauseStandsAloneWithoutPrincipal)
{
    auto* function = ClrFunction(QStringLiteral("F"), ftCLRScalar);
    function->ExecuteAs.clear();
    function->NullOnNullInput = true;
    AddParam(*function->Params(), QString(), QStringLiteral("int"), 4, true);
    const QString text = Written(skFunction, function, 2016, gsmDisplay);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nWITH RETURNS NULL ON NULL INPUT\r\nAS\r\n"))) << text.toStdString();
}

// With a single transaction and NoExec settings, the batch that ends the CLR module must be
// followed by a batch that turns NOEXEC on when @@ERROR is set.
TEST_F(ClrScriptTest, BatchEndOfAClrModuleCarriesTheErrorGuard)
{
    Fx.ScriptOptions().SingleTransaction = true;
    Fx.ScriptOptions().UseTransactions = true;
    Fx.Settings().NoExec = true;
    auto* procedure = ClrProcedure(QStringLiteral("OWNER"));
    const QString text = Written(skProcedure, procedure, 2016);
    EXPECT_TRUE(text.contains(QStringLiteral("[Run]'\r\nGO\r\n\r\nIF (@@ERROR <> 0) SET NOEXEC ON\r\nGO\r\n")))
        << text.toStdString();
    EXPECT_TRUE(WellFormedTsql(text));
}

// ---------------------------------------------------------------------------
// Hostile names

enum class TRoutineRole { Module, Owner, Parameter, Assembly, Class, Method, Principal };

// One hostile case: a name from HostileNames and the part of the routine it is placed in.
struct RoutineHostileCase {
    THostileName Name;
    TRoutineRole Role;
};

// Crosses every hostile name with all seven roles, so there are seven cases for each name.
std::vector<RoutineHostileCase> RoutineHostileCases()
{
    std::vector<RoutineHostileCase> cases;
    for (const THostileName& name : HostileNames()) {
        for (const TRoutineRole role : {TRoutineRole::Module, TRoutineRole::Owner, TRoutineRole::Parameter,
                                        TRoutineRole::Assembly, TRoutineRole::Class, TRoutineRole::Method,
                                        TRoutineRole::Principal}) {
            cases.push_back({name, role});
        }
    }
    return cases;
}

class RoutineHostileTest : public RoutineScriptTest, public ::testing::WithParamInterface<RoutineHostileCase> {
protected:
    // Returns the hostile name only for the role under test and Plain for every other role, so
    // each case plants exactly one hostile name.
    QString NameFor(TRoutineRole Role, const QString& Plain) const
    {
        return GetParam().Role == Role ? GetParam().Name.Name : Plain;
    }
};

TEST_P(RoutineHostileTest, ClrModulesAndDropsStayWellFormed)
{
    // Transactions are switched on so the drops and CLR batches are written inside their
    // transaction frame.
    Fx.ScriptOptions().SingleTransaction = true;
    Fx.ScriptOptions().UseTransactions = true;
    const QString owner = NameFor(TRoutineRole::Owner, QStringLiteral("dbo"));
    const QString name = NameFor(TRoutineRole::Module, QStringLiteral("m"));
    // A procedure, a CLR table function and an aggregate share the owner and module name.
    auto* procedure = Fx.Object<TSQL2005StoredProcedure>(owner, name, otSP);
    procedure->ProcedureType = ptCLR;
    auto* function = Fx.Object<TSQL2005UserFunction>(owner, name, otFunction);
    function->FunctionType = ftCLRTable;
    auto* aggregate = Fx.Object<TSQL2005UserFunction>(owner, name, otFunction);
    aggregate->FunctionType = ftAggregate;
    // Every module gets the principal through SetPrincipal, while ExecuteAs is set only on the
    // procedure and the table function.
    for (TBaseObject* object : std::initializer_list<TBaseObject*>{procedure, function, aggregate}) {
        object->SetPrincipal(NameFor(TRoutineRole::Principal, QStringLiteral("someone")));
    }
    procedure->ExecuteAs = NameFor(TRoutineRole::Principal, QStringLiteral("OWNER"));
    function->ExecuteAs = procedure->ExecuteAs;
    for (auto* module : {static_cast<TBaseObject*>(procedure), static_cast<TBaseObject*>(function),
                         static_cast<TBaseObject*>(aggregate)}) {
        QString* parts[3] = {nullptr, nullptr, nullptr};
        // Each module is one of the two 2005 classes, so one branch always fills the three
        // pointers to its assembly, class and method.
        if (auto* p = dynamic_cast<TSQL2005StoredProcedure*>(module)) {
            parts[0] = &p->Assembly, parts[1] = &p->AssemblyClass, parts[2] = &p->AssemblyMethod;
        } else if (auto* f = dynamic_cast<TSQL2005UserFunction*>(module)) {
            parts[0] = &f->Assembly, parts[1] = &f->AssemblyClass, parts[2] = &f->AssemblyMethod;
        }
        *parts[0] = NameFor(TRoutineRole::Assembly, QStringLiteral("asm"));
        *parts[1] = NameFor(TRoutineRole::Class, QStringLiteral("cls"));
        *parts[2] = NameFor(TRoutineRole::Method, QStringLiteral("mth"));
    }
    // Parameter names start with "@" as T-SQL variables do.
    const QString param = QStringLiteral("@") + NameFor(TRoutineRole::Parameter, QStringLiteral("p"));
    // The procedure and the table function take the @-prefixed parameter; the table function's
    // result column takes the name without the @.
    AddParam(*procedure->Params(), param, QStringLiteral("int"), 4);
    AddParam(*function->Params(), param, QStringLiteral("int"), 4);
    AddParam(*function->Columns(), NameFor(TRoutineRole::Parameter, QStringLiteral("c")), QStringLiteral("int"), 4);

    const bool parameterRole = GetParam().Role == TRoutineRole::Parameter;
    for (const TGenScriptMode mode : {gsmDisplay, gsmScripter}) {
        for (const auto& [kind, object] : {std::pair<int, TBaseObject*>{skProcedure, procedure},
                                           {skFunction, function},
                                           {skFunction, aggregate}}) {
            // One script writes the module and then its drop; a second script writes the module
            // again, and both outputs go into the text that is checked.
            auto script = Script(kind, object, 2016, mode);
            QString text;
            try {
                script->Describe();
                script->DescribeDrop(object);
                text = AllLists(*script);
                auto writer = Script(kind, object, 2016, mode);
                writer->Describe();
                text += AllLists(*writer);
            } catch (const EScriptError& error) {
                // A batch row is refused wherever it goes; a parameter name
                // that T-SQL cannot take bare is refused too.
                EXPECT_TRUE(GetParam().Name.Refused || parameterRole) << error.what();
                // A refused case has no text to check, so the pair is skipped.
                continue;
            }
            // A refused name must never reach the output.
            EXPECT_FALSE(GetParam().Name.Refused && text.contains(HostileSentinel)) << text.toStdString();
            // A parameter name stands bare, so only its well-formedness
            // counts; every other name must keep the sentinel quoted.
            const bool quoted = !parameterRole && GetParam().Name.HasSentinel;
            // An empty sentinel leaves only the general well-formedness check.
            EXPECT_TRUE(WellFormedTsql(text, quoted ? HostileSentinel : QString()));
        }
    }
}

// Builds each instance name from the hostile name's label and the role; the roles array follows
// the enum order, since it is indexed by the role's integer value.
std::string RoutineCaseName(const ::testing::TestParamInfo<RoutineHostileCase>& Info)
{
    static const char* const roles[] = {"Module", "Owner", "Parameter", "Assembly", "Class", "Method", "Principal"};
    return std::string(Info.param.Name.Label) + roles[int(Info.param.Role)];
}

// Instantiates the hostile-name test over the full cross product, named by RoutineCaseName.
INSTANTIATE_TEST_SUITE_P(Names, RoutineHostileTest, ::testing::ValuesIn(RoutineHostileCases()), RoutineCaseName);

} // namespace

}  // namespace sql_svr_routine_scripts_test
