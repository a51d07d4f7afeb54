// The object writers of the SQL Server script manager: creations, drops and
// alterations of objects that are not tables, object items, the permission
// and property writers, and what each one queues for later.

#include "script/sqlserver/sql_script_manager.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/constraint_col.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_security.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_udt.h"
#include "model/sqlserver/sql_views.h"
#include "project/options/script_options.h"
#include "script/engine/engine_test_support.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_svr_names.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_script_manager_objects_test {

namespace {

// Checks, through gtest, what the SQL Server script manager writes and what it queues when asked
// to create, drop or alter objects that are not tables, and items of such objects. Each test fills
// the source or target schema made by the fixture Fx with views, triggers, defaults, rules, types,
// assemblies and so on. It then calls one Describe method on the manager built by MakeManager.
// Afterwards it reads the script sections through Text, Standard and Post, the step names queued
// in Dependents through Steps, and the alerts through AlertTexts. Parameterised suites vary the
// module kind, the disabled state of a view index and the generation mode. BoundObjectDropTest
// binds a default and a rule to columns and a type, so that their drops and alterations must
// unbind first.
constexpr int AssemblyID = 65537;

// Shared fixture: every test starts with level-2016 schemas named Src and Tgt, an empty Dependents
// list and one manager wired to the fixture's options, Dependents and Alerts.
class ObjectStepsTest : public ::testing::Test {
protected:
    // The options are set on the fixture before MakeManager hands the manager a pointer to them,
    // so each manager starts with existence checks off, transactions on and GO separators on.
    ObjectStepsTest()
    {
        RegisterSqlSvrScriptClasses();
        Fx.ScriptOptions().AddNotExistCheck = false;
        Fx.ScriptOptions().UseTransactions = true;
        Fx.ScriptOptions().AddGO = true;
        Source = Fx.Schema(2016, QStringLiteral("Src"));
        Target = Fx.Schema(2016, QStringLiteral("Tgt"));
        Dependents.Clear();
        MakeManager(2016);
    }

    // Builds a new manager on whatever Source and Target hold now, so tests that replace a schema
    // call it again afterwards. Level becomes GenScriptAs: tests pass 2016, 2000, or 2006 for the
    // Azure case. Scripter mode and hints as print are the defaults, and DropQueueTest later
    // changes the mode.
    void MakeManager(int Level)
    {
        Manager = std::make_unique<TSQLScriptManager>(Source, Target, false);
        Manager->SetOptions(&Fx.Options());
        Manager->SetDependentList(&Dependents);
        Manager->SetAlerts(&Alerts);
        Manager->ScriptHintMode = hmAsPrint;
        Manager->GenScriptMode = gsmScripter;
        Manager->GenScriptAs = Level;
    }

    // Makes a dbo view whose definition is the given body behind a CREATE header. For example,
    // View("Orders") gives "CREATE VIEW dbo.Orders AS SELECT 1 AS One". The default body yields
    // the column One that ViewIndex keys on.
    TSQL2008View* View(const QString& Name, const QString& Body = QStringLiteral("SELECT 1 AS One"))
    {
        auto* view = Fx.Object<TSQL2008View>(QStringLiteral("dbo"), Name, otView);
        view->SetDefinition(QStringLiteral("CREATE VIEW dbo.") + Name + QStringLiteral(" AS ") + Body);
        return view;
    }

    // Appends an INSTEAD OF INSERT trigger named Name to the view's trigger list, which takes
    // ownership. The returned pointer stays usable while the view holds the trigger.
    TSQL2005Trigger* Trigger(TSQL2008View& View, const QString& Name)
    {
        auto trigger = std::make_unique<TSQL2005Trigger>();
        trigger->SetName(Name);
        trigger->SetOwner(QStringLiteral("dbo"));
        trigger->SetDefinition(QStringLiteral("CREATE TRIGGER dbo.") + Name + QStringLiteral(" ON dbo.") +
                               View.Name() + QStringLiteral(" INSTEAD OF INSERT AS SELECT 1"));
        TSQL2005Trigger* result = trigger.get();
        View.Triggers()->Add(std::move(trigger));
        return result;
    }

    // Appends an MS_Description property of type nvarchar with the given value to List, which owns
    // it from then on.
    TExtendedProperty* Property(TBaseList& List, const QString& Value)
    {
        auto property = std::make_unique<TExtendedProperty>();
        property->SetPropName(QStringLiteral("MS_Description"));
        property->SetPropValue(Value);
        property->SetPropValueDT(QStringLiteral("nvarchar"));
        TExtendedProperty* result = property.get();
        List.Add(std::move(property));
        return result;
    }

    // Appends a SELECT permission for Grantee with the given owner class to List, which owns it.
    // ProtectType is fixed at 205 for every permission these tests make.
    TSQLPermission* Permission(TBaseList& List, const QString& Grantee, const QString& Class)
    {
        auto permission = std::make_unique<TSQLPermission>();
        permission->User = Grantee;
        permission->ActionName = QStringLiteral("SELECT");
        permission->ProtectType = 205;
        permission->OwnerClass = Class;
        TSQLPermission* result = permission.get();
        List.Add(std::move(permission));
        return result;
    }

    // Builds a unique clustered index on the column One and ties it to View only through
    // InTableView. It is not added to the view's own lists. Fx.Keep holds it alive, so the manager
    // reaches it only through the pointer a test passes in.
    TSQL2014Index* ViewIndex(TBaseView& View, const QString& Name, bool Disabled)
    {
        auto index = std::make_unique<TSQL2014Index>();
        index->SetIndexName(Name);
        index->IndexType = itIndex;
        index->IsClustered = true;
        index->IsUnique = true;
        index->Disabled = Disabled;
        index->InTableView = &View;
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(QStringLiteral("One"));
        index->Columns()->Add(std::move(column));
        return Fx.Keep(std::move(index));
    }

    // Adds an assembly named Tools with ID AssemblyID to Schema, which must be a TSQLSvrSchema. It
    // gets one file per content string, numbered from 1, and each file's ParentID is AssemblyID.
    // The first file is Tools.dll and later ones are Extra<id>.pdb; for example, three contents
    // give Tools.dll, Extra2.pdb and Extra3.pdb.
    TAssembly* Assembly(TSchema* Schema, std::initializer_list<const char*> Contents)
    {
        auto assembly = std::make_unique<TAssembly>();
        assembly->SetName(QStringLiteral("Tools"));
        assembly->SetID(AssemblyID);
        assembly->SetPrincipal(QStringLiteral("dbo"));
        assembly->Clr_Name = QStringLiteral("Tools, version=1.0.0.0, culture=neutral, publickeytoken=null");
        int id = 0;
        for (const char* content : Contents) {
            auto file = std::make_unique<TAssemblyFile>();
            file->SetID(++id);
            file->ParentID = AssemblyID;
            file->SetName(id == 1 ? QStringLiteral("Tools.dll") : QStringLiteral("Extra%1.pdb").arg(id));
            file->Content = QString::fromLatin1(content);
            assembly->Files()->Add(std::move(file));
        }
        TAssembly* result = assembly.get();
        dynamic_cast<TSQLSvrSchema*>(Schema)->Assemblies()->Add(std::move(assembly));
        return result;
    }

    // Text is every section joined, Standard and Post are the standard and post sections alone,
    // and Steps and AlertTexts turn the queued steps and alerts into strings.
    QString Text() const { return Manager->AllScriptsAsText(); }
    QString Standard() const { return Manager->Script().Text(); }
    QString Post() const { return Manager->PostScript().Text(); }
    QStringList Steps() const { return TEngineFixture::StepsOf(&Dependents); }
    QStringList AlertTexts() const { return TEngineFixture::AlertsOf(&Alerts); }

    TSqlScriptFixture Fx;
    // Both schemas are set in the constructor and replaced by tests that need another server level
    // or a fresh model.
    TSchema* Source = nullptr;
    TSchema* Target = nullptr;
    // The manager queues the steps it leaves for later here; tests clear it before each new
    // expectation.
    TBaseList Dependents{QStringLiteral("Dependents")};
    TAlertList Alerts;
    std::unique_ptr<TSQLScriptManager> Manager;
};

// ---------------------------------------------------------------------------
// One object as a creation, a drop or both

TEST_F(ObjectStepsTest, DropThenCreateGivesBothTextsInOrderAndCreateAloneOnlyTheCreation)
{
    // The source body differs from the target's, so the creation can be told apart from anything
    // the target would give.
    TSQL2008View* source = View(QStringLiteral("Orders"), QStringLiteral("SELECT 2 AS Two"));
    TSQL2008View* target = View(QStringLiteral("Orders"));
    Manager->DescribeScriptAsDropCreate(source, target);
    const QString both = Text();
    // The drop must come before the creation of the new body in the same text.
    const qsizetype drop = both.indexOf(QStringLiteral("DROP VIEW"));
    const qsizetype create = both.indexOf(QStringLiteral("SELECT 2 AS Two"));
    ASSERT_GE(drop, 0) << (both).toStdString();
    EXPECT_GT(create, drop) << (both).toStdString();
    EXPECT_FALSE(Manager->OverrideClear);
    EXPECT_TRUE(WellFormedTsql(both));

    // With no target, only the creation is written. The first call's DROP VIEW no longer shows, so
    // each of these calls replaces the earlier text.
    Manager->DescribeScriptAsDropCreate(source, nullptr);
    EXPECT_FALSE(Text().contains(QStringLiteral("DROP VIEW"))) << (Text()).toStdString();
    EXPECT_TRUE(Text().contains(QStringLiteral("SELECT 2 AS Two"))) << (Text()).toStdString();
}

// The view carries two triggers, one property and one permission. Creating it in scripter mode
// writes only the CREATE VIEW and queues everything else, in the order listed below.
TEST_F(ObjectStepsTest, ViewInScripterModeIsWrittenAloneAndQueuesTriggersPropertiesAndPermissions)
{
    TSQL2008View* view = View(QStringLiteral("Orders"));
    Trigger(*view, QStringLiteral("OrdersInsert"));
    Trigger(*view, QStringLiteral("OrdersUpdate"));
    Property(*view->Properties(), QStringLiteral("the orders"));
    Permission(*view->Permissions(), QStringLiteral("reader"), QStringLiteral("OBJECT"));
    Manager->DescribeScriptAsCreate(view, true);
    const QString text = Text();
    EXPECT_TRUE(text.contains(QStringLiteral("CREATE VIEW"))) << (text).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("CREATE TRIGGER"))) << (text).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("sp_addextendedproperty"))) << (text).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("GRANT"))) << (text).toStdString();
    // The view script queues each trigger itself; none is queued twice.
    EXPECT_EQ(Steps(), (QStringList{QStringLiteral("tdCreateViewTrigger dbo.OrdersInsert"),
                                    QStringLiteral("tdCreateViewTrigger dbo.OrdersUpdate"),
                                    QStringLiteral("tdCreateExtProps dbo.Orders"),
                                    QStringLiteral("tdCreatePerms dbo.Orders")}));

    // Without its additional objects the view leaves its triggers to one
    // later step.
    Dependents.Clear();
    // With this flag off, the two per-trigger steps collapse into one tdCreateTriggers step for
    // the view.
    Manager->IncludeAddionalObjects = false;
    Manager->DescribeScriptAsCreate(view, true);
    EXPECT_EQ(Steps(), (QStringList{QStringLiteral("tdCreateTriggers dbo.Orders"),
                                    QStringLiteral("tdCreateExtProps dbo.Orders"),
                                    QStringLiteral("tdCreatePerms dbo.Orders")}));
}

// Two roles of the same name: the alteration writes no text now and queues an early drop followed
// by a creation.
TEST_F(ObjectStepsTest, AlteredRoleIsDroppedEarlyAndCreatedAgainWritingNothingNow)
{
    auto* source = Fx.Object<TSQL2005Role>(QString(), QStringLiteral("auditors"), otRole);
    auto* target = Fx.Object<TSQL2005Role>(QString(), QStringLiteral("auditors"), otRole);
    Manager->DescribeObjectAlter(source, target);
    EXPECT_TRUE(Text().trimmed().isEmpty()) << (Text()).toStdString();
    EXPECT_EQ(Steps(), (QStringList{QStringLiteral("tdEarlyDropRole auditors"), QStringLiteral("tdCreateRole auditors")}));

    // The early drop's DROP ROLE goes into the PreTransScript section and not into the main
    // Script.
    Manager->DescribeEarlyDrop(target);
    EXPECT_TRUE(Manager->PreTransScript().Text().contains(QStringLiteral("DROP ROLE"))) << (Text()).toStdString();
    EXPECT_FALSE(Manager->Script().Text().contains(QStringLiteral("DROP ROLE"))) << (Text()).toStdString();
}

// One module case: Kind picks a function or a procedure, and Type is cast to TFunctionType or
// TProcedureType to match. DropAndCreate tells whether the expected text drops and creates the
// module rather than altering it.
struct ModuleAlterCase {
    const char* Label;
    TObjectType Kind;
    int Type; // function type or procedure type
    bool DropAndCreate;
};

class ModuleAlterTest : public ObjectStepsTest, public ::testing::WithParamInterface<ModuleAlterCase> {};

TEST_P(ModuleAlterTest, ClrAndNumberedModulesAreDroppedAndCreatedTSqlOnesAltered)
{
    const ModuleAlterCase& c = GetParam();
    // Builds one dbo.Calc module of the case's kind, with Body put into its definition so the two
    // sides differ. Only a CLR scalar function also gets an assembly, class and method.
    auto make = [&](const char* Body) -> TBaseObject* {
        if (c.Kind == otFunction) {
            auto* function = Fx.Object<TSQL2005UserFunction>(QStringLiteral("dbo"), QStringLiteral("Calc"), otFunction);
            function->FunctionType = TFunctionType(c.Type);
            if (function->FunctionType == ftCLRScalar) {
                function->Assembly = QStringLiteral("Tools");
                function->AssemblyClass = QStringLiteral("Tools.Math");
                function->AssemblyMethod = QStringLiteral("Calc");
            }
            function->SetDefinition(QStringLiteral("CREATE FUNCTION dbo.Calc() RETURNS int AS BEGIN RETURN ") +
                                    QString::fromLatin1(Body) + QStringLiteral(" END"));
            return function;
        }
        auto* procedure = Fx.Object<TSQL2005StoredProcedure>(QStringLiteral("dbo"), QStringLiteral("Calc"), otSP);
        procedure->ProcedureType = TProcedureType(c.Type);
        procedure->SetDefinition(QStringLiteral("CREATE PROCEDURE dbo.Calc AS SELECT ") + QString::fromLatin1(Body));
        return procedure;
    };
    TBaseObject* source = make("2");
    TBaseObject* target = make("1");
    Manager->DescribeObjectAlter(source, target);
    const QString text = Text();
    // Exactly one form is expected: either DROP and CREATE, or ALTER alone. In neither form is any
    // step queued.
    EXPECT_EQ(text.contains(QStringLiteral("DROP ")), c.DropAndCreate) << (text).toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("CREATE ")), c.DropAndCreate) << (text).toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("ALTER ")), !c.DropAndCreate) << (text).toStdString();
    EXPECT_TRUE(Steps().isEmpty()) << Steps().join(u'\n').toStdString();
}

// Two function cases and two procedure cases. The Label field names each instance in the test
// output.
INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleAlterTest,
    ::testing::Values(ModuleAlterCase{"ClrScalarFunction", otFunction, ftCLRScalar, true},
                      ModuleAlterCase{"TSqlScalarFunction", otFunction, ftScalar, false},
                      ModuleAlterCase{"NumberedProcedure", otSP, ptNumbered, true},
                      ModuleAlterCase{"TSqlProcedure", otSP, ptSQL, false}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// Only the target is schema-bound. Losing the binding gives a CREATE VIEW instead of an ALTER
// VIEW, and each source property is queued as its own tdCreateExtProp step.
TEST_F(ObjectStepsTest, ViewLosingItsSchemaBindingIsCreatedAgainWithItsPropertiesQueued)
{
    TSQL2008View* source = View(QStringLiteral("Totals"));
    TSQL2008View* target = View(QStringLiteral("Totals"));
    target->SchemaBound = true;
    Property(*source->Properties(), QStringLiteral("first"));
    Property(*source->Properties(), QStringLiteral("second"));
    Manager->DescribeObjectAlter(source, target);
    EXPECT_FALSE(Text().contains(QStringLiteral("ALTER VIEW"))) << (Text()).toStdString();
    EXPECT_TRUE(Text().contains(QStringLiteral("CREATE VIEW"))) << (Text()).toStdString();
    EXPECT_EQ(Steps().size(), 2);
    for (const QString& step : Steps()) {
        EXPECT_TRUE(step.startsWith(QStringLiteral("tdCreateExtProp "))) << (step).toStdString();
    }
}

// The drop and the creation of a changed default are joined into one queued step.
TEST_F(ObjectStepsTest, ChangedDefaultIsDroppedAndCreatedInOneStep)
{
    auto* source = Fx.Object<TSQLDefault>(QStringLiteral("dbo"), QStringLiteral("Zero"), otDefault);
    auto* target = Fx.Object<TSQLDefault>(QStringLiteral("dbo"), QStringLiteral("Zero"), otDefault);
    Manager->DescribeObjectAlter(source, target);
    EXPECT_EQ(Steps(), (QStringList{QStringLiteral("tdDropDefault dbo.Zero + tdCreateObject dbo.Zero")}));
}

// The server refuses to drop a default a type is still bound to.
TEST_F(ObjectStepsTest, DroppedDefaultLetsGoOfEveryBoundTypeFirstAndQueuesTheirRebinding)
{
    // This target default is the one dropped; its definition gives the drop something to refer to.
    auto* object = Fx.Object<TSQLDefault>(QStringLiteral("dbo"), QStringLiteral("Zero"), otDefault);
    object->SetDefinition(QStringLiteral("CREATE DEFAULT dbo.Zero AS 0"));
    // The source has the default too: the types are bound to it again.
    auto remade = std::make_unique<TSQLDefault>();
    remade->SetName(QStringLiteral("Zero"));
    remade->SetOwner(QStringLiteral("dbo"));
    dynamic_cast<TSQLSvrBaseSchema*>(Source)->Defaults()->Add(std::move(remade));
    // Four target types with different default bindings. Amount matches exactly and Count matches
    // by letter case only, so both are unbound. Code names another default and Price another
    // owner, so neither is touched.
    struct TypeCase {
        const char* Name;
        const char* Default;
        const char* Owner;
    };
    // Names compare without letter case by default; another owner's
    // default of the same name is another default.
    for (const TypeCase& c : {TypeCase{"Amount", "Zero", "dbo"}, TypeCase{"Count", "ZERO", "DBO"},
                              TypeCase{"Code", "One", "dbo"}, TypeCase{"Price", "Zero", "sales"}}) {
        auto type = std::make_unique<TSQL2005UDT>();
        type->SetName(QString::fromLatin1(c.Name));
        type->SetOwner(QStringLiteral("dbo"));
        type->BaseType = QStringLiteral("int");
        type->DefaultName = QString::fromLatin1(c.Default);
        type->DefaultOwner = QString::fromLatin1(c.Owner);
        dynamic_cast<TBaseSchema*>(Target)->UDTs()->Add(std::move(type));
    }
    // The unbinding of Amount and then Count must precede the DROP DEFAULT. Each unbound type is
    // queued for rebinding because the source still has the default.
    Manager->DescribeDefaultDrop(object);
    const QString text = Text();
    const qsizetype amount = text.indexOf(QStringLiteral("exec sp_unbindefault N'[dbo].[Amount]', futureonly"));
    const qsizetype count = text.indexOf(QStringLiteral("exec sp_unbindefault N'[dbo].[Count]', futureonly"));
    const qsizetype drop = text.indexOf(QStringLiteral("DROP DEFAULT [dbo].[Zero]"));
    EXPECT_GE(amount, 0) << text.toStdString();
    EXPECT_GT(count, amount) << text.toStdString();
    EXPECT_GT(drop, count) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("[Code]"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("[Price]"))) << text.toStdString();
    EXPECT_EQ(Steps(), (QStringList{QStringLiteral("tdReBind dbo.Amount"), QStringLiteral("tdReBind dbo.Count")}));
    EXPECT_TRUE(WellFormedTsql(text)) << text.toStdString();

    // The writer starts from empty lists: a second default does not carry
    // the first one's text.
    auto* other = Fx.Object<TSQLDefault>(QStringLiteral("dbo"), QStringLiteral("Unbound"), otDefault);
    Manager->DescribeDefaultDrop(other);
    EXPECT_FALSE(Text().contains(QStringLiteral("[Zero]"))) << Text().toStdString();
    EXPECT_TRUE(Text().contains(QStringLiteral("DROP DEFAULT [dbo].[Unbound]"))) << Text().toStdString();
}

// Given a type rather than a default, DescribeDefaultDrop unbinds that type's default alone. It
// writes no drop and queues nothing.
TEST_F(ObjectStepsTest, DefaultOfATypeIsUnboundAlone)
{
    auto* type = Fx.Object<TSQL2005UDT>(QStringLiteral("dbo"), QStringLiteral("Amount"), otUDT);
    type->BaseType = QStringLiteral("int");
    type->DefaultName = QStringLiteral("Zero");
    type->DefaultOwner = QStringLiteral("dbo");
    Manager->DescribeDefaultDrop(type);
    EXPECT_TRUE(Text().contains(QStringLiteral("exec sp_unbindefault N'[dbo].[Amount]', futureonly")))
        << Text().toStdString();
    EXPECT_FALSE(Text().contains(QStringLiteral("DROP"))) << Text().toStdString();
    EXPECT_TRUE(Steps().isEmpty());
}

// ---------------------------------------------------------------------------
// View indexes

struct ViewIndexCase {
    // One disabled-state case. InPost must appear in the post section and NowhereInText in no
    // section.
    const char* Label;
    bool SourceDisabled;
    bool TargetDisabled;
    const char* InStandard; // empty: no index statement in the standard section
    const char* InPost;
    const char* NowhereInText;
};

class ViewIndexAlterTest : public ObjectStepsTest, public ::testing::WithParamInterface<ViewIndexCase> {};

TEST_P(ViewIndexAlterTest, TheIndexFollowsTheSourceState)
{
    const ViewIndexCase& c = GetParam();
    TSQL2008View* sourceView = View(QStringLiteral("Totals"));
    TSQL2008View* targetView = View(QStringLiteral("Totals"));
    TSQL2014Index* source = ViewIndex(*sourceView, QStringLiteral("IX_Totals"), c.SourceDisabled);
    TSQL2014Index* target = ViewIndex(*targetView, QStringLiteral("IX_Totals"), c.TargetDisabled);
    // Alters the target's index into the source's state across the two views with the same name.
    Manager->DescribeRawObjectItemScript(source, target, sourceView, targetView, sAlter, tdAlterObjectItem);
    // The first character of InStandard tests whether the string is empty.
    if (*c.InStandard) {
        EXPECT_TRUE(Standard().contains(QString::fromLatin1(c.InStandard))) << (Standard()).toStdString();
    } else {
        EXPECT_EQ(Standard(), QString()) << (Standard()).toStdString();
    }
    EXPECT_TRUE(Post().contains(QString::fromLatin1(c.InPost))) << (Post()).toStdString();
    // Each section ends its own batch: the post statement's separator stays
    // with it instead of doubling the one of the standard section.
    EXPECT_TRUE(Post().endsWith(QStringLiteral("\r\nGO\r\n"))) << (Post()).toStdString();
    // A doubled GO would mean the standard section ended its batch twice.
    EXPECT_FALSE(Standard().contains(QStringLiteral("GO\r\nGO"))) << (Standard()).toStdString();
    EXPECT_FALSE(Text().contains(QString::fromLatin1(c.NowhereInText))) << (Text()).toStdString();
    EXPECT_TRUE(WellFormedTsql(Text()));
}

// With equal states, the index is dropped in the standard section and made again in the post
// section. When only the disabled flag differs, the post section alone rebuilds it or disables it
// to match the source.
INSTANTIATE_TEST_SUITE_P(
    States, ViewIndexAlterTest,
    ::testing::Values(ViewIndexCase{"SameState", false, false, "DROP INDEX", "CREATE UNIQUE CLUSTERED INDEX", "DISABLE"},
                      ViewIndexCase{"EnabledInSource", false, true, "", "REBUILD", "DISABLE"},
                      ViewIndexCase{"DisabledInSource", true, false, "", "DISABLE", "REBUILD"}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// ---------------------------------------------------------------------------
// Other object items

TEST_F(ObjectStepsTest, AssemblyFilesDifferingAreWrittenOnceAndTheTargetsExtraFilesDropped)
{
    // The second files differ in content. Altering through the first source file writes one DROP
    // FILE ALL and no drop of a single file by name.
    TAssembly* source = Assembly(Source, {"4D5A00", "4D5A01"});
    TAssembly* target = Assembly(Target, {"4D5A00", "4D5AFF"});
    auto* firstFile = source->Files()->ItemAs<TAssemblyFile>(0);
    Manager->DescribeRawObjectItemScript(firstFile, nullptr, source, target, sAlter, tdAlterAssembly);
    EXPECT_EQ(Text().count(QStringLiteral("DROP FILE ALL")), 1) << (Text()).toStdString();
    EXPECT_FALSE(Text().contains(QStringLiteral("DROP FILE N'"))) << (Text()).toStdString();

    // This target also has a third file, Extra3.pdb, that the source lacks. With the scripts
    // cleared, that file alone is dropped by name and nothing is dropped wholesale.
    TAssembly* wider = Assembly(Target, {"4D5A00", "4D5A01", "4D5A02"});
    Manager->ClearAllScripts();
    Manager->DescribeAssemblyFiles(firstFile, nullptr, source, wider);
    EXPECT_FALSE(Text().contains(QStringLiteral("DROP FILE ALL"))) << (Text()).toStdString();
    EXPECT_EQ(Text().count(QStringLiteral("DROP FILE N'Extra3.pdb'")), 1) << (Text()).toStdString();
    EXPECT_TRUE(WellFormedTsql(Text()));
}

TEST_F(ObjectStepsTest, StopListPrintComesBeforeTheFirstStopWordOnly)
{
    // The stop list print under test is expected in this final-script mode.
    Manager->AsFinalScript = true;
    // Makes one stop word of the given list, with the word as both its name and its Word and a
    // fixed LanguageID.
    auto word = [&](const char* List, const char* Text) {
        auto* stopword = Fx.Object<TSQLStopword>(QString(), QString::fromLatin1(Text), otStoplist);
        stopword->Word = QString::fromLatin1(Text);
        stopword->LanguageID = 1033;
        stopword->OwnerName = QString::fromLatin1(List);
        return stopword;
    };
    QString all;
    // Text is collected after each of the three calls. The print is expected once over all of
    // them, including for the word in the Other list, and before the first word.
    for (TSQLStopword* stopword : {word("Common", "the"), word("Common", "a"), word("Other", "an")}) {
        Manager->DescribeRawObjectItemScript(stopword, nullptr, nullptr, nullptr, sCreate, tdCreateObjectItem);
        all += Text();
    }
    EXPECT_EQ(all.count(QStringLiteral("Updating Stop List")), 1) << (all).toStdString();
    EXPECT_LT(all.indexOf(QStringLiteral("Updating Stop List Common")), all.indexOf(QStringLiteral("'the'")))
        << (all).toStdString();
}

// Two views, each with one permission. The permissions header appears once, before the first
// grantee, and the second grantee still follows.
TEST_F(ObjectStepsTest, PermissionsHeaderComesBeforeTheFirstObjectsPermissionsOnly)
{
    TSQL2008View* first = View(QStringLiteral("First"));
    TSQL2008View* second = View(QStringLiteral("Second"));
    Permission(*first->Permissions(), QStringLiteral("reader"), QStringLiteral("OBJECT"));
    Permission(*second->Permissions(), QStringLiteral("writer"), QStringLiteral("OBJECT"));
    Manager->Describe(first, tdCreatePerms);
    Manager->Describe(second, tdCreatePerms);
    const QString text = Text();
    EXPECT_EQ(text.count(QStringLiteral("Creating Permissions")), 1) << (text).toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("Creating Permissions")), text.indexOf(QStringLiteral("reader"))) << (text).toStdString();
    EXPECT_GT(text.indexOf(QStringLiteral("writer")), 0) << (text).toStdString();
}

TEST_F(ObjectStepsTest, PermissionAndPropertyWritersWriteNothingForAzure)
{
    // At level 2006 neither writer emits text in any mode, whether it is given a permission, no
    // permission or a property.
    MakeManager(2006);
    TSQL2008View* view = View(QStringLiteral("Orders"));
    TSQLPermission* permission = Permission(*view->Permissions(), QStringLiteral("reader"), QStringLiteral("OBJECT"));
    TExtendedProperty* property = Property(*view->Properties(), QStringLiteral("the orders"));
    for (TScriptMode mode : {sCreate, sAlter, sDrop}) {
        Manager->DescribePermScript(view, permission, mode);
        Manager->DescribePermScript(view, nullptr, mode);
        Manager->DescribePropsScript(view, property, mode);
    }
    EXPECT_TRUE(Text().trimmed().isEmpty()) << (Text()).toStdString();
}

// A trigger asked for as a sub-object returns an empty result and leaves the script empty.
TEST_F(ObjectStepsTest, TriggerAsSubObjectGivesNothing)
{
    TSQL2008View* view = View(QStringLiteral("Orders"));
    TSQL2005Trigger* trigger = Trigger(*view, QStringLiteral("OrdersInsert"));
    EXPECT_TRUE(Manager->DescribeSubObjectCreate(trigger).isEmpty());
    EXPECT_TRUE(Text().trimmed().isEmpty()) << (Text()).toStdString();
}

// A column item with no writer for a view, and an index with no table. Each leaves only comment
// lines and GO in the script, plus one alert naming the view or the index, in call order.
TEST_F(ObjectStepsTest, ItemWithoutWriterOrTableLeavesCommentsAndAlertsNamingIt)
{
    TSQL2008View* view = View(QStringLiteral("Orders"));
    auto* column = Fx.Keep(std::make_unique<TSQL2016Column>());
    column->SetColName(QStringLiteral("Stray"));
    Manager->DescribeRawObjectItemScript(column, nullptr, view, view, sAlter, tdAlterObjectItem);
    auto* orphan = Fx.Keep(std::make_unique<TSQL2014Index>());
    orphan->SetIndexName(QStringLiteral("IX_Orphan"));
    Manager->DescribeSubObjectCreate(orphan);
    const QString text = Text();
    EXPECT_TRUE(WellFormedTsql(text)) << (text).toStdString();
    for (int i = 0; i < Manager->Script().Count(); ++i) {
        const QString line = Manager->Script()[i];
        EXPECT_TRUE(line.startsWith(QStringLiteral("--")) || line == u"GO") << (line).toStdString();
    }
    ASSERT_EQ(AlertTexts().size(), 2) << AlertTexts().join(u'\n').toStdString();
    EXPECT_TRUE(AlertTexts()[0].contains(QStringLiteral("Orders"))) << (AlertTexts()[0]).toStdString();
    EXPECT_TRUE(AlertTexts()[1].contains(QStringLiteral("IX_Orphan"))) << (AlertTexts()[1]).toStdString();
}

// ---------------------------------------------------------------------------
// Drops through the object's own class

TEST_F(ObjectStepsTest, LoginIsDroppedBehindAServerPrincipalGuard)
{
    // The quote in the login name is doubled inside the N'...' literal and kept as is inside the
    // brackets. The guard reads sys.server_principals and never sys.objects.
    auto* login = Fx.Object<TSQL2005Login>(QString(), QStringLiteral("app'user"), otLogin);
    Manager->DescribeScriptAsDrop(login);
    const QString text = Text();
    EXPECT_TRUE(text.contains(QStringLiteral("sys.server_principals WHERE name = N'app''user'"))) << (text).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DROP LOGIN [app'user]"))) << (text).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("sys.objects"))) << (text).toStdString();
}

// A changed certificate is dropped and "created" as a comment block: its
// material would be lost. The target's stays.
TEST_F(ObjectStepsTest, ChangedCertificateIsNeitherDroppedNorRecreated)
{
    // Adds a certificate named Signing to the schema's certificate list; only the Issuer differs
    // between the two sides.
    const auto add = [](TSchema* Schema, const QString& Issuer) {
        auto certificate = std::make_unique<TCertificate>();
        certificate->SetName(QStringLiteral("Signing"));
        certificate->SetObjectType(otCertificate);
        certificate->Issuer = Issuer;
        TCertificate* result = certificate.get();
        dynamic_cast<TSQLSvrSchema*>(Schema)->Certificates()->Add(std::move(certificate));
        return result;
    };
    TCertificate* source = add(Source, QStringLiteral("CN=New"));
    TCertificate* target = add(Target, QStringLiteral("CN=Old"));
    // The alteration writes no DROP CERTIFICATE, only a comment block, and raises one alert naming
    // the certificate.
    Manager->DescribeObjectAlter(source, target);
    const QString text = Text();
    EXPECT_FALSE(text.contains(QStringLiteral("DROP CERTIFICATE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Certificates cannot be synchronized"))) << text.toStdString();
    EXPECT_TRUE(WellFormedTsql(text)) << text.toStdString();
    ASSERT_EQ(AlertTexts().size(), 1) << AlertTexts().join(u'\n').toStdString();
    EXPECT_TRUE(AlertTexts()[0].contains(QStringLiteral("Signing"))) << AlertTexts()[0].toStdString();
}

TEST_F(ObjectStepsTest, ColumnEncryptionKeyWithoutValuesIsNotCreatedAndTheUserIsTold)
{
    // A key that has no values gets no WITH VALUES clause, and one alert names it.
    auto* key = Fx.Object<TColumnEncKey>(QStringLiteral("dbo"), QStringLiteral("CEK1"), otColumnKey);
    Manager->DescribeScriptAsCreate(key, true);
    const QString text = Text();
    EXPECT_FALSE(text.contains(QStringLiteral("WITH VALUES"))) << (text).toStdString();
    EXPECT_TRUE(WellFormedTsql(text)) << (text).toStdString();
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].contains(QStringLiteral("CEK1"))) << (AlertTexts()[0]).toStdString();
}

// ---------------------------------------------------------------------------
// Defaults and rules still bound when they are dropped

// A default and a rule that only the target holds, each bound to a column
// of a table and to a user-defined type, all named after Name; and a
// default bound to nothing.
class BoundObjectDropTest : public ObjectStepsTest {
protected:
    // Pointers into the current Target's lists: a bound default, a bound rule and a default bound
    // to nothing.
    struct TBound {
        TSQLDefault* Default;
        TSQLRule* Rule;
        TSQLDefault* Unbound;
    };

    // Fills whatever Target holds now, so tests swap Source and Target to fill the source. With
    // Owner sales and Name Price it adds the default sales.Price_df, the rule Price_rl and the
    // default Price_free. It also adds a table Price_tb whose column Price_c1 uses
    // [sales].[Price_df] and whose column Price_c2 uses the rule, and a type Price_ty bound to
    // both.
    TBound AddBound(const QString& Owner, const QString& Name)
    {
        auto* schema = dynamic_cast<TSQLSvrBaseSchema*>(Target);
        // Generic over the object type: it sets owner, name with suffix and object type, moves the
        // object into List and returns the raw pointer.
        const auto made = [&](auto Object, const QString& Suffix, TObjectType Kind, TBaseList& List) {
            Object->SetOwner(Owner);
            Object->SetName(Name + Suffix);
            Object->SetObjectType(Kind);
            auto* result = Object.get();
            List.Add(std::move(Object));
            return result;
        };
        TBound bound{made(std::make_unique<TSQLDefault>(), QStringLiteral("_df"), otDefault, *schema->Defaults()),
                     made(std::make_unique<TSQLRule>(), QStringLiteral("_rl"), otRule, *schema->Rules()),
                     made(std::make_unique<TSQLDefault>(), QStringLiteral("_free"), otDefault, *schema->Defaults())};
        auto* table = made(std::make_unique<TSQL2016Table>(), QStringLiteral("_tb"), otTable, *schema->Tables());
        for (const QString& suffix : {QStringLiteral("_c1"), QStringLiteral("_c2")}) {
            auto column = std::make_unique<TSQL2016Column>();
            column->SetColName(Name + suffix);
            column->DataType = QStringLiteral("int");
            column->InTable = table;
            if (suffix == u"_c1") {
                column->SetDefaultName(bound.Default->Name());
                column->SetDefaultOwner(Owner);
                column->DefaultValue = QStringLiteral("[") + Owner + QStringLiteral("].[") + bound.Default->Name() + u']';
            } else {
                column->RuleName = bound.Rule->Name();
                column->RuleOwner = Owner;
            }
            table->Columns()->Add(std::move(column));
        }
        auto* type = made(std::make_unique<TSQL2005UDT>(), QStringLiteral("_ty"), otUDT, *schema->UDTs());
        type->BaseType = QStringLiteral("int");
        type->DefaultName = bound.Default->Name();
        type->DefaultOwner = Owner;
        type->RuleName = bound.Rule->Name();
        type->RuleOwner = Owner;
        return bound;
    }

    // Drops the default, the rule and the unbound default in that order. It appends each drop's
    // text and clears the scripts after each, so no drop's text repeats in the next.
    QString DropsOf(const TBound& Bound)
    {
        QString text;
        for (TBaseObject* object : std::initializer_list<TBaseObject*>{Bound.Default, Bound.Rule, Bound.Unbound}) {
            Manager->DescribeScriptAsDrop(object);
            text += Text();
            Manager->ClearAllScripts();
        }
        return text;
    }
};

// Each binding the target model knows is undone, behind a test that it is
// still there, before the drop; at 2000 the test reads the system tables.
TEST_F(BoundObjectDropTest, BoundDefaultAndRuleAreUnboundBeforeTheirDrop)
{
    // The 2016 drops come first. Target then becomes a level-2000 schema with a new manager, and
    // the golden file holds both halves.
    QString text = QStringLiteral("-- 2016\r\n") + DropsOf(AddBound(QStringLiteral("sales"), QStringLiteral("Price")));
    Target = Fx.Schema(2000, QStringLiteral("Tgt2000"));
    MakeManager(2000);
    text += QStringLiteral("-- 2000\r\n") + DropsOf(AddBound(QStringLiteral("dbo"), QStringLiteral("Price")));
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("bound_object_drops.sql")));
    EXPECT_TRUE(WellFormedTsql(text)) << text.toStdString();
}

TEST_F(BoundObjectDropTest, HostileNamesStayInsideTheirLiteralsAndBrackets)
{
    // Names the check refuses are skipped. Each remaining name serves as both owner and base name
    // at both levels, and one unbinding per column and per type gives two of each kind.
    for (const THostileName& hostile : HostileNames()) {
        if (hostile.Refused) {
            continue;
        }
        for (int level : {2016, 2000}) {
            Target = Fx.Schema(level, QStringLiteral("Tgt"));
            MakeManager(level);
            const QString text = DropsOf(AddBound(hostile.Name, hostile.Name));
            EXPECT_EQ(text.count(QStringLiteral("exec sp_unbindefault")), 2) << hostile.Label << " " << level;
            EXPECT_EQ(text.count(QStringLiteral("exec sp_unbindrule")), 2) << hostile.Label << " " << level;
            EXPECT_TRUE(WellFormedTsql(text, hostile.HasSentinel ? HostileSentinel : QString()))
                << hostile.Label << " " << level << "\n"
                << text.toStdString();
        }
    }
}

// The changed default's drop step leaves the columns to the unbinding
// steps the planner queues for them: it unbinds the types only.
TEST_F(BoundObjectDropTest, ChangedDefaultLeavesItsColumnsToTheirOwnSteps)
{
    // Only the type's default is unbound here. The column bound through Price_c1 is not, so a
    // single sp_unbindefault precedes the drop.
    const TBound bound = AddBound(QStringLiteral("dbo"), QStringLiteral("Price"));
    Manager->DescribeDefaultDrop(bound.Default);
    const QString text = Text();
    EXPECT_EQ(text.count(QStringLiteral("sp_unbindefault")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DROP DEFAULT [dbo].[Price_df]"))) << text.toStdString();
}

// A changed rule is dropped and made again. The server refuses to drop it
// while bound, so it is unbound from the target's columns and types first,
// and bound again, after its creation, to what the source binds to it: the
// source's column through its table and its type by the type's rebinding.
// A source type that no longer names the rule is not bound to it again.
TEST_F(BoundObjectDropTest, ChangedRuleIsUnboundBeforeItsDropAndBoundAgainAfterItsCreation)
{
    // The expected queued steps of each case. Both cases share one golden file, so only their
    // steps differ.
    struct TRuleCase {
        const char* Label;
        bool TypeKeepsRule;
        QStringList Steps;
    };
    for (const TRuleCase& c :
         {TRuleCase{"bound", true, {QStringLiteral("tdBindRule Price_c2"), QStringLiteral("tdReBind sales.Price_ty")}},
          TRuleCase{"type let go", false, {QStringLiteral("tdBindRule Price_c2")}}}) {
        // Each case rebuilds both schemas and the manager so that nothing carries over from the
        // previous case.
        Source = Fx.Schema(2016, QStringLiteral("Src"));
        Target = Fx.Schema(2016, QStringLiteral("Tgt"));
        Dependents.Clear();
        MakeManager(2016);
        const TBound target = AddBound(QStringLiteral("sales"), QStringLiteral("Price"));
        target.Rule->SetDefinition(QStringLiteral("CREATE RULE [sales].[Price_rl] AS @value >= 0"));
        // The swap lets AddBound fill the source, and the second swap puts the schemas back in
        // place.
        std::swap(Source, Target);
        const TBound source = AddBound(QStringLiteral("sales"), QStringLiteral("Price"));
        std::swap(Source, Target);
        source.Rule->SetDefinition(QStringLiteral("CREATE RULE [sales].[Price_rl] AS @value > 0"));
        // The new source schema holds one type, Price_ty. Clearing its rule removes the tdReBind
        // step from what is expected.
        if (!c.TypeKeepsRule) {
            auto* type = dynamic_cast<TSQLSvrBaseSchema*>(Source)->UDTs()->ItemAs<TUDT>(0);
            type->RuleName.clear();
            type->RuleOwner.clear();
        }
        Manager->DescribeObjectAlter(source.Rule, target.Rule);
        const QString text = Text();
        EXPECT_TRUE(MatchesGolden(text, QStringLiteral("changed_rule_alter.sql"))) << c.Label;
        EXPECT_TRUE(WellFormedTsql(text)) << text.toStdString();
        EXPECT_EQ(Steps(), c.Steps) << c.Label;
    }
}

TEST_F(BoundObjectDropTest, ChangedRuleWithHostileNamesStaysWellFormed)
{
    for (const THostileName& hostile : HostileNames()) {
        if (hostile.Refused) {
            continue;
        }
        Source = Fx.Schema(2016, QStringLiteral("Src"));
        Target = Fx.Schema(2016, QStringLiteral("Tgt"));
        Dependents.Clear();
        MakeManager(2016);
        const TBound target = AddBound(hostile.Name, hostile.Name);
        std::swap(Source, Target);
        const TBound source = AddBound(hostile.Name, hostile.Name);
        std::swap(Source, Target);
        // Both rule definitions quote the hostile owner and name through SqlSvrBracketed.
        for (TSQLRule* rule : {source.Rule, target.Rule}) {
            rule->SetDefinition(QStringLiteral("CREATE RULE ") + SqlSvrBracketed(hostile.Name) + u'.' +
                                SqlSvrBracketed(rule->Name()) + QStringLiteral(" AS @value > 0"));
        }
        Manager->DescribeObjectAlter(source.Rule, target.Rule);
        const QString text = Text();
        // One unbinding from the target's column and one from its type. The two queued steps are
        // checked by count only, since the names vary.
        EXPECT_EQ(text.count(QStringLiteral("exec sp_unbindrule")), 2) << hostile.Label;
        EXPECT_EQ(Steps().size(), 2) << hostile.Label << "\n" << Steps().join(u'\n').toStdString();
        EXPECT_TRUE(WellFormedTsql(text, hostile.HasSentinel ? HostileSentinel : QString()))
            << hostile.Label << "\n"
            << text.toStdString();
    }
}

// ---------------------------------------------------------------------------
// What a drop leaves for later steps

struct DropQueueCase {
    // One mode case: Queued is the number of steps expected after dropping a view that has two
    // properties.
    const char* Label;
    TGenScriptMode Mode;
    int Queued;
};

class DropQueueTest : public ObjectStepsTest, public ::testing::WithParamInterface<DropQueueCase> {};

// The synchronisation script writes the queued property drops before the
// object's drop; the view of one object writes no queued step, so it
// queues none.
TEST_P(DropQueueTest, PropertyDropsAreQueuedOnlyForTheSynchronisationScript)
{
    TSQL2008View* view = View(QStringLiteral("Totals"));
    Property(*view->Properties(), QStringLiteral("first"));
    Property(*view->Properties(), QStringLiteral("second"));
    Manager->GenScriptMode = GetParam().Mode;
    Manager->DescribeScriptAsDrop(view);
    EXPECT_EQ(Steps().size(), GetParam().Queued) << Steps().join(u'\n').toStdString();
    for (const QString& step : Steps()) {
        EXPECT_TRUE(step.startsWith(QStringLiteral("tdDropProperty"))) << step.toStdString();
    }
    EXPECT_TRUE(Text().contains(QStringLiteral("DROP VIEW"))) << Text().toStdString();
}

// Scripter mode queues one property drop per property, so two in all; display mode queues none.
INSTANTIATE_TEST_SUITE_P(Modes, DropQueueTest,
                         ::testing::Values(DropQueueCase{"Scripter", gsmScripter, 2},
                                           DropQueueCase{"Display", gsmDisplay, 0}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

} // namespace

}  // namespace sql_script_manager_objects_test
