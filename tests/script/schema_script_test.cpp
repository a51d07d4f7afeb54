/*
 * Checks how TSchemaScript turns a schema-compare run project into a script. Each test builds a
 * TScriptItem, which owns a run project holding two in-memory schemas. It then adds tables, views,
 * dependency records and compare results, either by hand or through TCompareEngine, and calls
 * Make. The checks cover the engine Make picks, the start rows it builds (found through RowOf),
 * the dependants it pulls in, the dropped-object list and the text and alerts left after a
 * failure. Make reads only the item, so the order of the set-up steps before it does not matter to
 * it.
 */
#include "script/schema_script.h"

#include "compare/compare_engine.h"
#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "core/sqlqrx_error.h"
#include "model/alert_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/dependency.h"
#include "model/general_definition.h"
#include "project/compare_results.h"
#include "project/dc_project.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "script/base_script.h"
#include "script/engine/make_script_engine.h"
#include "engine/engine_test_support.h"
#include "script/oracle_mysql/mysql_make_script_engine.h"
#include "script/oracle_mysql/ora_make_script_engine.h"
#include "script/sqlserver/sql_planning.h"
#include "script/sqlserver/sql_script_factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace schema_script_test {

namespace {

template <class T>
T* NewListItem(TBaseList* List)
{
    // The list's registered store class decides what gets built, so T is only checked afterwards
    // and not used to create the object.
    std::unique_ptr<TPersistent> made = List->StoreClass()->CreateInstance();
    auto* item = dynamic_cast<T*>(made.get());
    // On a mismatch the unique_ptr still owns the object and frees it while the exception unwinds.
    if (!item) {
        throw std::logic_error("unexpected item class of " + List->ListName.toStdString());
    }
    // The list takes over the same object, so the raw item pointer stays valid after the move.
    List->Add(std::move(made));
    return item;
}

TBaseSchema* NewSchema(const QString& ClassName)
{
    // Builds the schema through the class registry by name, so any registered schema class, for
    // example "TSQL2019Schema", can be tested without naming its type.
    std::unique_ptr<TPersistent> made = CreateInstance(ClassName);
    auto* schema = dynamic_cast<TBaseSchema*>(made.get());
    if (!schema) {
        throw std::logic_error("not a schema class: " + ClassName.toStdString());
    }
    // The unique_ptr gives up the object here, and the raw pointer is handed on to the run project
    // by the callers.
    made.release();
    return schema;
}

// Picks the connection class from the schema class's prefix. Any name that is not Oracle or MySQL
// falls to the SQL Server connection, so "TSQL2016Schema" and an unknown name both give
// "TSQLConnection".
QString ConnectionClassOf(const QString& SchemaClass)
{
    if (SchemaClass.startsWith(QStringLiteral("TOracle"))) {
        return QStringLiteral("TOracleConnection");
    }
    if (SchemaClass.startsWith(QStringLiteral("TMySQL"))) {
        return QStringLiteral("TMySQLConnection");
    }
    return QStringLiteral("TSQLConnection");
}

// A project item whose run project compares two schemas built in memory.
class TScriptItem {
public:
    TScriptItem(const QString& SourceClass, const QString& TargetClass)
    {
        // The project is set up fully while it is still owned here and is only then moved into the
        // item. The type, the connection types and the options all come before the schemas are
        // attached.
        auto project = std::make_unique<TSchemaCompareProject>();
        project->SetProjectType(ptSchemaCompare);
        project->SetSourceType(ConnectionClassOf(SourceClass));
        project->SetTargetType(ConnectionClassOf(TargetClass));
        project->CreateOptions();
        Source = NewSchema(SourceClass);
        Target = NewSchema(TargetClass);
        project->SetSourceSchema(Source, false);
        project->SetTargetSchema(Target, false);
        project->SetCompareResults(std::make_unique<TCompareResults>());
        // The raw pointer has to be taken before the move below, which leaves the unique_ptr
        // empty. It stays valid for as long as Item owns the project.
        Project = project.get();
        Item.SetRunProject(std::move(project));
    }

    // Makes a table owned by dbo, with one int column per name in order, each column pointing back
    // to its table.
    TBaseTable* Table(TBaseSchema& Schema, const QString& Name, int ID, const QStringList& Columns)
    {
        auto* table = NewListItem<TBaseTable>(Schema.Tables());
        table->SetName(Name);
        table->SetOwner(QStringLiteral("dbo"));
        table->SetID(ID);
        for (const QString& name : Columns) {
            auto* column = NewListItem<TColumn>(table->Columns());
            column->SetColName(name);
            // The position is read after the column is added, so positions start at 1: {"Id",
            // "Qty"} gives Id 1 and Qty 2.
            column->SetColPos(table->Columns()->Count());
            column->DataType = QStringLiteral("int");
            column->InTable = table;
        }
        return table;
    }

    // The stored definition is a fixed header followed by Body. Name "OrderIds" with body "AS
    // SELECT Id FROM dbo.Orders" gives "CREATE VIEW [dbo].[OrderIds] AS SELECT Id FROM
    // dbo.Orders".
    TGeneralDefinition* View(TBaseSchema& Schema, const QString& Name, int ID, const QString& Body)
    {
        auto* view = NewListItem<TGeneralDefinition>(Schema.Views());
        view->SetName(Name);
        view->SetOwner(QStringLiteral("dbo"));
        view->SetID(ID);
        view->SetDefinition(QStringLiteral("CREATE VIEW [dbo].[%1] ").arg(Name) + Body);
        view->SetHasExtDef(true);
        return view;
    }

    // Records that the object with ReferencingID depends on the one with ReferencedID.
    // Depends(Source, 2, 1) says view 2 uses table 1. The list is created on first use, so a
    // schema without calls has none.
    void Depends(TBaseSchema& Schema, int ReferencingID, int ReferencedID)
    {
        if (!Schema.ComplexDependencyList()) {
            Schema.SetComplexDependencyList(std::make_unique<TBaseList>(QStringLiteral("Dependencies")));
        }
        auto record = std::make_unique<TDependency>();
        record->ReferencingID = ReferencingID;
        record->ReferencedID = ReferencedID;
        Schema.ComplexDependencyList()->Add(std::move(record));
    }

    // A top-level result in a group of its own kind.
    TCompareResult* Result(TObjectStatus Status, TBasicObject* From, TBasicObject* To, bool Selected,
                           bool NotSupportedGroup = false)
    {
        // Every call goes through the shared test helper, which adds the result to the project's
        // compare results.
        return AddGroupedResult(*Project->CompareResults(), Status, From, To, Selected, NotSupportedGroup);
    }

    // A linear search of the rows Make built, matched by the compare result they came from. It
    // returns nullptr when Make left that result out.
    const TResult* RowOf(const TSchemaScript& Script, const TCompareResult* Result) const
    {
        for (const std::unique_ptr<TResult>& row : Script.StartResults()) {
            if (row->CResult == Result) {
                return row.get();
            }
        }
        return nullptr;
    }

    TProjectListItem Item;
    TSchemaCompareProject* Project = nullptr;
    // The schemas as built, before any switch, so a test can tell which one ends up as the target.
    TBaseSchema* Source = nullptr;
    TBaseSchema* Target = nullptr;
};

// The engine is the target's, and a switched item's target is the side the
// run project holds as target after the switch. The script managers write
// only between schemas of one server family; a mixed pair still gets the
// target's engine and ends in the internal error text.
struct TEngineCase {
    const char* Name;
    const char* SourceClass;
    const char* TargetClass;
    // When true, the run project's sides are swapped before Make.
    bool Switched;
    // When false, the pair crosses server families and the expected text is the internal error.
    bool OneFamily;
    // Checks the engine Make chose.
    std::function<bool(const TMakeScriptEngine&)> IsExpected;
};

template <class TEngine>
std::function<bool(const TMakeScriptEngine&)> EngineIs()
{
    // typeid on a reference to a polymorphic type gives its dynamic type, so only that exact
    // engine class matches and a subclass would not.
    return [](const TMakeScriptEngine& Engine) { return typeid(Engine) == typeid(TEngine); };
}

class SchemaScriptEngineTest : public ::testing::TestWithParam<TEngineCase> {};

TEST_P(SchemaScriptEngineTest, TheSideTheScriptChangesPicksTheEngine)
{
    TScriptItem run(QString::fromLatin1(GetParam().SourceClass), QString::fromLatin1(GetParam().TargetClass));
    // Switch swaps the project's sides and the item is marked as switched, so the built source
    // becomes the target checked below.
    if (GetParam().Switched) {
        run.Project->Switch();
        run.Item.SetSwitchActive(true);
    }
    TSchemaScript script;
    // Make returns true even for the mixed-family cases; their failure shows only in the text.
    ASSERT_TRUE(script.Make(run.Item));
    ASSERT_NE(script.Engine(), nullptr);
    const TMakeScriptEngine& engine = *script.Engine();
    EXPECT_TRUE(GetParam().IsExpected(engine)) << typeid(engine).name();
    EXPECT_EQ(script.TargetSchema(), run.Project->TargetSchema());
    EXPECT_EQ(script.TargetSchema(), GetParam().Switched ? run.Source : run.Target);
    // Within one family the script must generate. GenerationFailed is reported with the text so a
    // failure shows why.
    if (GetParam().OneFamily) {
        EXPECT_FALSE(script.GenerationFailed()) << script.Text().toStdString();
    } else {
        EXPECT_EQ(script.Text(), InternalScriptErrorText());
    }
}

// "SwitchedOracleSourceChanged" starts with an Oracle source and a MySQL target. After the switch
// the Oracle schema is the target, so the Oracle engine is chosen, but the pair is mixed and the
// text is the internal error.
INSTANTIATE_TEST_SUITE_P(
    Targets, SchemaScriptEngineTest,
    ::testing::Values(
        TEngineCase{"SqlServer", "TSQL2019Schema", "TSQL2019Schema", false, true, EngineIs<TSQLSvr_MakeScriptEngine>()},
        TEngineCase{"Oracle", "TOracle11Schema", "TOracle11Schema", false, true, EngineIs<TOracle_MakeScriptEngine>()},
        TEngineCase{"MySql", "TMySQLSchema", "TMySQLSchema", false, true, EngineIs<TMySQL_MakeScriptEngine>()},
        TEngineCase{"SwitchedSqlServer", "TSQL2016Schema", "TSQL2019Schema", true, true,
                    EngineIs<TSQLSvr_MakeScriptEngine>()},
        TEngineCase{"SwitchedMySql", "TMySQLSchema", "TMySQLSchema", true, true, EngineIs<TMySQL_MakeScriptEngine>()},
        TEngineCase{"MySqlSourceToOracle", "TMySQLSchema", "TOracle11Schema", false, false,
                    EngineIs<TOracle_MakeScriptEngine>()},
        TEngineCase{"SwitchedOracleSourceChanged", "TOracle11Schema", "TMySQLSchema", true, false,
                    EngineIs<TOracle_MakeScriptEngine>()},
        TEngineCase{"SwitchedSqlServerSourceChanged", "TSQL2019Schema", "TMySQLSchema", true, false,
                    EngineIs<TSQLSvr_MakeScriptEngine>()}),
    [](const ::testing::TestParamInfo<TEngineCase>& Info) { return std::string(Info.param.Name); });

TEST(SchemaScriptTest, NothingIsScriptedWithoutARunProjectOrASchema)
{
    TProjectListItem empty;
    TSchemaScript script;
    // With no run project Make returns false and sets no engine.
    EXPECT_FALSE(script.Make(empty));
    EXPECT_EQ(script.Engine(), nullptr);

    // A project with a source schema but no target is refused the same way and leaves the text
    // empty.
    TProjectListItem oneSided;
    auto project = std::make_unique<TSchemaCompareProject>();
    project->SetSourceSchema(NewSchema(QStringLiteral("TMySQLSchema")), false);
    oneSided.SetRunProject(std::move(project));
    EXPECT_FALSE(script.Make(oneSided));
    EXPECT_EQ(script.Engine(), nullptr);
    EXPECT_TRUE(script.Text().isEmpty());
}

TEST(SchemaScriptTest, ADataCompareRunProjectIsRefused)
{
    TProjectListItem item;
    item.SetRunProject(std::make_unique<TDataCompareProject>());
    TSchemaScript script;
    // Make must raise for a data-compare project. The FAIL line is reached only when no error is
    // raised.
    try {
        script.Make(item);
        FAIL() << "no error raised";
    } catch (const ESqlqrxError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("Unknown Schema Project Type in Script Generation"));
    }
}

class SchemaScriptStartListTest : public ::testing::Test {
protected:
    SchemaScriptStartListTest() : Run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"))
    {
        // Registers the SQL Server script classes. IgnoreDependents keeps the start list down to
        // the results the tests add.
        RegisterSqlSvrScriptClasses();
        Run.Item.IgnoreDependents = true;
    }

    TScriptItem Run;
};

TEST_F(SchemaScriptStartListTest, ResultsEqualOnBothSidesAreLeftOutButTheTargetOnlyOnesTheTargetCannotHold)
{
    TBaseTable* sameSource = Run.Table(*Run.Source, QStringLiteral("Same"), 1, {QStringLiteral("Id")});
    TBaseTable* sameTarget = Run.Table(*Run.Target, QStringLiteral("Same"), 101, {QStringLiteral("Id")});
    TBaseTable* plannedSource = Run.Table(*Run.Source, QStringLiteral("Planned"), 2, {QStringLiteral("Id")});
    TBaseTable* plannedTarget = Run.Table(*Run.Target, QStringLiteral("Planned"), 102, {QStringLiteral("Id")});
    TBaseTable* newTable = Run.Table(*Run.Source, QStringLiteral("New"), 3, {QStringLiteral("Id")});
    TBaseTable* odd = Run.Table(*Run.Target, QStringLiteral("TargetOnly"), 104, {QStringLiteral("Id")});
    TBaseTable* oddSource = Run.Table(*Run.Source, QStringLiteral("BothOdd"), 5, {QStringLiteral("Id")});
    TBaseTable* oddTarget = Run.Table(*Run.Target, QStringLiteral("BothOdd"), 105, {QStringLiteral("Id")});

    // Equal on both sides and selected, yet it must not become a row.
    TCompareResult* same = Run.Result(osSame, sameSource, sameTarget, true);
    // Unselected and equal, but carrying the marks a planning pass leaves (script selected,
    // generated as modified, recreate). The row below takes these marks rather than the result's
    // own status.
    TCompareResult* planned = Run.Result(osSame, plannedSource, plannedTarget, false);
    planned->FScriptSelected = true;
    planned->FGenStatus = osModified;
    planned->FGenRecreate = true;
    // osDeleted with only a source object is the create of New in the target.
    TCompareResult* created = Run.Result(osDeleted, newTable, nullptr, true);
    // Only a target object, in a not-supported group.
    TCompareResult* notSupported = Run.Result(osSame, nullptr, odd, false, true);
    // Objects on both sides in a not-supported group: this result is left out.
    TCompareResult* notSupportedBoth = Run.Result(osSame, oddSource, oddTarget, false, true);

    TSchemaScript script;
    ASSERT_TRUE(script.Make(Run.Item));
    EXPECT_EQ(Run.RowOf(script, same), nullptr);
    EXPECT_EQ(Run.RowOf(script, notSupportedBoth), nullptr);
    // The three rows are planned, created and notSupported.
    ASSERT_EQ(script.StartResults().size(), 3u);

    const TResult* plannedRow = Run.RowOf(script, planned);
    ASSERT_NE(plannedRow, nullptr);
    EXPECT_TRUE(plannedRow->Selected);
    // The row counts as pulled in by a dependency because its selection came only from the
    // planning mark.
    EXPECT_TRUE(plannedRow->FromDepend);
    EXPECT_EQ(plannedRow->Status, osModified);
    // StateImgID keeps the compare status, while Status takes the planned osModified.
    EXPECT_EQ(plannedRow->StateImgID, int(osSame));
    EXPECT_TRUE(plannedRow->ForceRecreate);
    EXPECT_EQ(plannedRow->SourceName, QStringLiteral("Planned"));
    EXPECT_EQ(plannedRow->TargetOwner, QStringLiteral("dbo"));

    const TResult* createdRow = Run.RowOf(script, created);
    ASSERT_NE(createdRow, nullptr);
    EXPECT_TRUE(createdRow->Selected);
    EXPECT_FALSE(createdRow->FromDepend);
    EXPECT_EQ(createdRow->Status, osDeleted);
    EXPECT_EQ(createdRow->TypeImgID, otTable);
    EXPECT_TRUE(createdRow->TargetName.isEmpty());

    const TResult* targetOnlyRow = Run.RowOf(script, notSupported);
    ASSERT_NE(targetOnlyRow, nullptr);
    EXPECT_FALSE(targetOnlyRow->Selected);
    // NotSupported stays false on the row even though the result sits in a not-supported group.
    EXPECT_FALSE(targetOnlyRow->NotSupported);
    EXPECT_TRUE(targetOnlyRow->SourceName.isEmpty());
    EXPECT_EQ(targetOnlyRow->TargetName, QStringLiteral("TargetOnly"));
    // The group's position in the results identifies the row's group.
    EXPECT_EQ(createdRow->ID, 0);
    EXPECT_EQ(targetOnlyRow->ID, 1);

    // The rows carry the planning's marks; the results are clean again.
    EXPECT_FALSE(planned->FScriptSelected);
    // Make clears the planning marks on the result after copying them into the row.
    EXPECT_EQ(planned->FGenStatus, osSame);
    EXPECT_FALSE(planned->FGenRecreate);
}

// A selected table whose columns changed, and a changed view on it in the
// target that the user left unselected: the view must be written again
// after the table's change, so the dependants' walk brings it in unless the
// item ignores dependants.
struct TDependantsCase {
    const char* Name;
    // Copied into the item before Make.
    bool IgnoreDependents;
    // Whether the view's row is selected and its text written.
    bool ViewScripted;
};

class SchemaScriptDependantsTest : public ::testing::TestWithParam<TDependantsCase> {};

TEST_P(SchemaScriptDependantsTest, AnUnselectedViewOnASelectedTableFollowsTheTable)
{
    RegisterSqlSvrScriptClasses();
    TScriptItem run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    // The options come from the project built for the SQL Server connection, so the cast to the
    // SQL Server script options must succeed.
    auto* options = dynamic_cast<TSQLSvrScriptOptions*>(run.Project->Options()->GetScriptOptions());
    ASSERT_NE(options, nullptr);
    // Header comments are switched off so the text checks below look only at the script.
    options->AddHeaderComments = false;
    run.Item.IgnoreDependents = GetParam().IgnoreDependents;
    // The source table has the extra column Qty, so the table compares as modified.
    run.Table(*run.Source, QStringLiteral("Orders"), 1, {QStringLiteral("Id"), QStringLiteral("Qty")});
    run.Table(*run.Target, QStringLiteral("Orders"), 101, {QStringLiteral("Id")});
    // The views differ only in "2 AS Two", which shows in the text only when the view is written.
    run.View(*run.Source, QStringLiteral("OrderIds"), 2, QStringLiteral("AS SELECT Id, 2 AS Two FROM dbo.Orders"));
    run.View(*run.Target, QStringLiteral("OrderIds"), 102, QStringLiteral("AS SELECT Id FROM dbo.Orders"));
    // Each side records view-on-table with its own IDs: 2 on 1 in the source, 102 on 101 in the
    // target.
    run.Depends(*run.Source, 2, 1);
    run.Depends(*run.Target, 102, 101);
    {
        // Scoping ends the compare engine before scripting, so Make sees only the results it left.
        TCompareEngine compare(run.Project);
        ASSERT_TRUE(compare.CompareSchemas()) << compare.ErrorMsg().toStdString();
    }
    TCompareResult* table = nullptr;
    TCompareResult* view = nullptr;
    TCompareResults* results = run.Project->CompareResults();
    // Finds both results by their source object's name across every group.
    for (int g = 0; g < results->ResultGroups()->Count(); ++g) {
        for (int r = 0; r < results->Group(g)->GetResultCount(); ++r) {
            TCompareResult* result = results->Group(g)->Result(r);
            const auto* object = dynamic_cast<const TBaseObject*>(result->Source());
            if (object && object->Name() == QStringLiteral("Orders")) {
                table = result;
            } else if (object && object->Name() == QStringLiteral("OrderIds")) {
                view = result;
            }
        }
    }
    ASSERT_NE(table, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(table->Status, osModified);
    ASSERT_EQ(view->Status, osModified);
    // The table is selected and the view is not, so the view can only enter through the
    // dependants' walk.
    table->SetSelected(true);
    view->SetSelected(false);

    TSchemaScript script;
    ASSERT_TRUE(script.Make(run.Item));
    ASSERT_FALSE(script.GenerationFailed()) << script.Text().toStdString();
    const TResult* viewRow = run.RowOf(script, view);
    ASSERT_NE(viewRow, nullptr);
    // Both flags follow the case: selected and marked as a dependant when dependants are followed,
    // and neither when they are ignored.
    EXPECT_EQ(viewRow->Selected, GetParam().ViewScripted);
    EXPECT_EQ(viewRow->FromDepend, GetParam().ViewScripted);
    // The table's change is written in both cases.
    EXPECT_TRUE(script.Text().contains(QStringLiteral("[Qty]"))) << script.Text().toStdString();
    EXPECT_EQ(script.Text().contains(QStringLiteral("2 AS Two")), GetParam().ViewScripted) << script.Text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Items, SchemaScriptDependantsTest,
                         ::testing::Values(TDependantsCase{"DependantsFollowed", false, true},
                                           TDependantsCase{"DependantsIgnored", true, false}),
                         [](const ::testing::TestParamInfo<TDependantsCase>& Info) {
                             return std::string(Info.param.Name);
                         });

TEST(SchemaScriptTest, TheDroppedObjectsAreTheTargetOnlyOnesScriptedAndEachGetsALogLine)
{
    RegisterSqlSvrScriptClasses();
    TScriptItem run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    // Gone and Kept exist only in the target, and Added only in the source.
    TBaseTable* gone = run.Table(*run.Target, QStringLiteral("Gone"), 101, {QStringLiteral("Id")});
    TBaseTable* kept = run.Table(*run.Target, QStringLiteral("Kept"), 102, {QStringLiteral("Id")});
    TBaseTable* added = run.Table(*run.Source, QStringLiteral("Added"), 3, {QStringLiteral("Id")});
    // osAdded with no source object marks a drop from the target. Only Gone is selected.
    run.Result(osAdded, nullptr, gone, true);
    run.Result(osAdded, nullptr, kept, false);
    // A create, which must not show up among the dropped objects.
    run.Result(osDeleted, added, nullptr, true);
    run.Item.IgnoreDependents = true;

    TSchemaScript script;
    ASSERT_TRUE(script.Make(run.Item));
    const QStringList dropped = script.DroppedObjects();
    // Only the selected target-only table is listed: Kept is unselected and Added is created, not
    // dropped.
    ASSERT_EQ(dropped.size(), 1) << dropped.join(u'\n').toStdString();
    EXPECT_TRUE(dropped[0].startsWith(QStringLiteral("Table "))) << dropped[0].toStdString();
    EXPECT_TRUE(dropped[0].contains(QStringLiteral("Gone"))) << dropped[0].toStdString();
    // Each entry gets the prefix "Deployment Script drops ", and an empty list gives no log lines.
    EXPECT_EQ(DroppedObjectLogLines(dropped), QStringList{QStringLiteral("Deployment Script drops ") + dropped[0]});
    EXPECT_TRUE(DroppedObjectLogLines({}).isEmpty());
}

// An engine whose planning gives up.
class TFailingEngine : public TMySQL_MakeScriptEngine {
public:
    // Raises as soon as planning starts, so no script text is produced.
    void GenerateScript() override { throw EScriptError("Internal error, undefined script lists"); }
};

TEST(SchemaScriptTest, AFailedGenerationShowsTheInternalErrorTextAndAnAlertNamingTheError)
{
    TScriptItem run(QStringLiteral("TMySQLSchema"), QStringLiteral("TMySQLSchema"));
    // The factory ignores the load type and always hands back the failing engine.
    TSchemaScript script([](TLoadType) { return std::make_unique<TFailingEngine>(); });
    // Make still returns true; the failure is reported through GenerationFailed, the text and the
    // alerts.
    ASSERT_TRUE(script.Make(run.Item));
    EXPECT_TRUE(script.GenerationFailed());
    EXPECT_EQ(script.Text(), QStringLiteral("Internal Script Error\r\n\r\nPlease contact support"));
    ASSERT_NE(script.Alerts(), nullptr);
    bool named = false;
    for (int i = 0; i < script.Alerts()->Count(); ++i) {
        // True if any alert's message is the exception's text.
        named = named || script.Alerts()->Items(i)->Msg == QStringLiteral("Internal error, undefined script lists");
    }
    EXPECT_TRUE(named);
}

} // namespace

}  // namespace schema_script_test
