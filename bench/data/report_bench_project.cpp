/*
 * Builds the schema compare run that the report benchmarks share: two MySQL schemas are generated
 * in memory, compared by the compare engine and given one script manager per side.
 * ReportBenchRegisterClasses must run first, because schemas are created by class name and tables
 * and columns by each list's stored class. ReportBenchCompare fills a TReportBenchRun whose item
 * owns the project, while Project keeps a plain pointer to it. ReportBenchWriteReport then prints
 * that run's report into the settings' folder.
 */
#include "data/report_bench_project.h"

#include "compare/compare_engine.h"
#include "compare/compare_layer_classes.h"
#include "core/class_registry.h"
#include "core/core_classes.h"
#include "load/load_layer_classes.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/model_classes.h"
#include "model/schema.h"
#include "project/persist/persist_classes.h"
#include "project/project.h"
#include "project/project_layer_classes.h"
#include "project/system_settings.h"
#include "script/oracle_mysql/mysql_script_manager.h"
#include "script/script_layer_classes.h"
#include "sqltext/sqltext_classes.h"
#include "ui/data/base_print.h"

#include <stdexcept>

namespace {

// Columns per table; a differing target table gets one fewer.
constexpr int ReportBenchColumns = 20;
// One table in a hundred of the target differs.
constexpr int ReportBenchDiffEvery = 100;

// Makes an instance of the list's own stored class, raises unless it is a T, and hands it to the
// list. The pointer answered is owned by the list.
template <class T>
T* ReportBenchAdd(TBaseList* List)
{
    std::unique_ptr<TPersistent> made = List->StoreClass()->CreateInstance();
    auto* item = dynamic_cast<T*>(made.get());
    if (!item) {
        throw std::runtime_error("unexpected item class in " + List->ListName.toStdString());
    }
    List->Add(std::move(made));
    return item;
}

std::unique_ptr<TSchema> ReportBenchSchema(int Tables, bool Target)
{
    // Ownership passes from made to owned only once the cast has succeeded, so on a failed cast
    // made still frees the object.
    std::unique_ptr<TPersistent> made = CreateInstance(u"TMySQLSchema");
    auto* schema = dynamic_cast<TBaseSchema*>(made.get());
    if (!schema) {
        throw std::runtime_error("TMySQLSchema is not registered");
    }
    made.release();
    std::unique_ptr<TSchema> owned(schema);
    schema->DatabaseName = QStringLiteral("shop");
    for (int t = 0; t < Tables; ++t) {
        auto* table = ReportBenchAdd<TBaseTable>(schema->Tables());
        // Names are zero-padded to five digits, such as t00007, so they sort in creation order up
        // to 100,000 tables.
        table->SetName(QStringLiteral("t%1").arg(t, 5, 10, QLatin1Char('0')));
        table->SetOwner(QStringLiteral("shop"));
        // Only target tables with t % 100 == 7 differ: t00007, t00107 and so on, which gives 100
        // of 10,000 tables. Each has 19 columns, and c5 is varchar(80).
        const bool differs = Target && t % ReportBenchDiffEvery == 7;
        const int columns = differs ? ReportBenchColumns - 1 : ReportBenchColumns;
        for (int c = 0; c < columns; ++c) {
            auto* column = ReportBenchAdd<TColumn>(table->Columns());
            column->SetColName(QStringLiteral("c%1").arg(c));
            column->SetColPos(c + 1);
            // Every third column, starting from c0, is int: 7 of the 20 columns (c0 through c18).
            // The rest are varchar(50).
            column->DataType = c % 3 == 0 ? QStringLiteral("int") : QStringLiteral("varchar(50)");
            if (differs && c == 5) {
                column->DataType = QStringLiteral("varchar(80)");
            }
        }
    }
    return owned;
}

} // namespace

void ReportBenchRegisterClasses()
{
    RegisterCoreClasses();
    RegisterSQLTextClasses();
    RegisterModelClasses();
    RegisterPersistClasses();
    RegisterProjectLayerClasses();
    RegisterLoadLayerClasses();
    RegisterCompareLayerClasses();
    RegisterScriptLayerClasses();
}

void ReportBenchCompare(TReportBenchRun& Run, int Tables)
{
    auto project = std::make_unique<TSchemaCompareProject>();
    project->SetProjectType(ptSchemaCompare);
    project->SetSourceType(QStringLiteral("TMySQLConnection"));
    project->SetTargetType(QStringLiteral("TMySQLConnection"));
    // Options exist before the managers below are given them.
    project->CreateOptions();
    project->SetSourceSchema(ReportBenchSchema(Tables, false).release(), false);
    project->SetTargetSchema(ReportBenchSchema(Tables, true).release(), false);
    TCompareEngine engine(project.get());
    // A failed comparison is raised with the engine's own message.
    if (!engine.CompareSchemas()) {
        throw std::runtime_error("the comparison failed: " + engine.ErrorMsg().toStdString());
    }
    // Each manager takes its own side's schema first and the other side's second; the target
    // manager is the one made with true.
    Run.Source = std::make_unique<TMySQLScriptManager>(project->SourceSchema(), project->TargetSchema(), false);
    Run.Target = std::make_unique<TMySQLScriptManager>(project->TargetSchema(), project->SourceSchema(), true);
    for (TScriptManager* manager : {Run.Source.get(), Run.Target.get()}) {
        manager->SetOptions(project->Options());
        manager->BasicMode = true;
        manager->GenScriptMode = gsmDisplay;
    }
    // The pointer is taken before the project moves into the item, and it stays valid for as long
    // as Run keeps that item.
    Run.Project = project.get();
    Run.Item.ProjectName = QStringLiteral("bench");
    Run.Item.SetRunProject(std::move(project));
}

QString ReportBenchWriteReport(TReportBenchRun& Run, TSystemSettings& Settings)
{
    TBasePrint printer;
    printer.SetSystemSettings(&Settings);
    printer.SetScriptManagers(Run.Source.get(), Run.Target.get());
    // The item is loaded only after the settings and managers are set.
    printer.Load(&Run.Item);
    if (!printer.PrintSchemaCompare()) {
        throw std::runtime_error("the report failed: " + printer.ErrorMsg().toStdString());
    }
    // The printer is local to this call; only the file name it wrote outlives it.
    return printer.PrintFileName();
}
