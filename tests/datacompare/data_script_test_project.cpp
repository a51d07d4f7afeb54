#include "datacompare/data_script_test_project.h"

#include "datacompare/dc_mapper_schemas.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "project/dc_project.h"
#include "project/dc_tables.h"

TDataScriptTestProject::TDataScriptTestProject()
    : FProject(std::make_unique<TDataCompareProject>())
{
    GiveTestOptions(*FProject, TTestServer::SqlServer, TTestServer::SqlServer);
    auto schema = NewTestSchema(TTestServer::SqlServer);
    schema->DatabaseName = QStringLiteral("Shop");
    FProject->SetTargetDataSchema(std::move(schema));
    FProject->SetDataCompareResults(std::make_unique<TBaseList>(QStringLiteral("results"), nullptr, true));
}

TDataScriptTestProject::~TDataScriptTestProject() = default;

TBaseProject* TDataScriptTestProject::Project() const
{
    return FProject.get();
}

TBaseSchema* TDataScriptTestProject::Schema() const
{
    return FProject->TargetDataSchema();
}

TOptions* TDataScriptTestProject::Options() const
{
    return FProject->Options();
}

TStringList* TDataScriptTestProject::Notes() const
{
    return FProject->Notes();
}

TBaseList* TDataScriptTestProject::Results() const
{
    return FProject->DataCompareResults();
}

int TDataScriptTestProject::AddPair(const QString& Name, const std::vector<TColumnDef>& Columns)
{
    TDCTable* pair = FProject->MappedTables()->Add();
    pair->SrcTable = Name;
    pair->SrcOwner = QStringLiteral("dbo");
    pair->TgtTable = Name;
    pair->TgtOwner = QStringLiteral("dbo");
    TBaseTable* table = AddTestTable(*Schema(), QStringLiteral("dbo"), Name, {});
    for (const TColumnDef& def : Columns) {
        TDCColumn* column = pair->MappedCols()->Add();
        column->SrcCol = def.Name;
        column->TgtCol = def.Name;
        column->IndexPos = def.IndexPos;
        column->SrcOC = def.ConvertedBothSides;
        column->TgtOC = def.ConvertedBothSides;
        column->fIsTgtIdentity = def.Identity;
        AddTestColumn(*table, {def.Name});
    }
    return FProject->MappedTables()->Count() - 1;
}

void TDataScriptTestProject::UseMySQLOptions()
{
    GiveTestOptions(*FProject, TTestServer::MySQL, TTestServer::MySQL);
}

void TDataScriptTestProject::SetColumnTypes(int PairIndex, const std::vector<std::pair<QString, QString>>& Types)
{
    TDCTable* pair = FProject->MappedTables()->GetItem(PairIndex);
    for (std::size_t i = 0; i < Types.size() && static_cast<int>(i) < pair->MappedCols()->Count(); ++i) {
        TDCColumn* column = pair->MappedCols()->GetItem(static_cast<int>(i));
        column->TgtType = Types[i].first;
        column->TgtBaseType = Types[i].second;
    }
}
