/*
 * Builds an in-memory data-compare project for the script benchmark: SQL Server data-compare
 * options, a target schema named Bench, a results list, and one table pair mapping dbo.Item to
 * itself with the columns id, name and amount. Project() is what the script engine is given, and
 * Results() is the list the benchmark adds its result to.
 */
#include "data_script_bench_project.h"

#include "model/base_list.h"
#include "model/sqlserver/sql_schema.h"
#include "project/dc_project.h"
#include "project/dc_tables.h"
#include "project/options/options.h"

TDataScriptBenchProject::TDataScriptBenchProject()
    : FProject(std::make_unique<TDataCompareProject>())
{
    auto options = std::make_unique<TOptions>();
    options->SetOptionsType(otSSDataComp);
    FProject->AdoptOptions(options.release());
    auto schema = std::make_unique<TSQL2019Schema>();
    schema->DatabaseName = QStringLiteral("Bench");
    FProject->SetTargetDataSchema(std::move(schema));
    FProject->SetDataCompareResults(std::make_unique<TBaseList>(QStringLiteral("results"), nullptr, true));
    TDCTable* pair = FProject->MappedTables()->Add();
    pair->SrcTable = QStringLiteral("Item");
    pair->SrcOwner = QStringLiteral("dbo");
    pair->TgtTable = QStringLiteral("Item");
    pair->TgtOwner = QStringLiteral("dbo");
    int position = 1;
    for (const char* name : {"id", "name", "amount"}) {
        TDCColumn* column = pair->MappedCols()->Add();
        column->SrcCol = QString::fromLatin1(name);
        column->TgtCol = column->SrcCol;
        // Only the first column, id, gets index position 1; the others get -1.
        column->IndexPos = position == 1 ? 1 : -1;
        ++position;
    }
}

TDataScriptBenchProject::~TDataScriptBenchProject() = default;

TBaseProject* TDataScriptBenchProject::Project() const
{
    return FProject.get();
}

TBaseList* TDataScriptBenchProject::Results() const
{
    return FProject->DataCompareResults();
}
