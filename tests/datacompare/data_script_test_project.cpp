/*
 * Builds an in-memory data compare project for script tests. It holds a target schema, mapped
 * table pairs whose source and target share names, and stored compare results written to files.
 * The constructors set the options and the schema. AddPair adds both the mapping and the matching
 * schema table, and returns the index that SetColumnTypes and AddResult take. TakeProject hands
 * the project to the caller.
 */
#include "datacompare/data_script_test_project.h"

#include "datacompare/dc_mapper_schemas.h"
#include "datacompare/dc_result_writer.h"
#include "datacompare/dc_index_records.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "project/dc_result.h"
#include "model/base_schema.h"
#include "project/dc_project.h"
#include "project/dc_tables.h"

// true selects a MySQL target and false selects SQL Server.
TDataScriptTestProject::TDataScriptTestProject(bool MySQLTarget)
    : TDataScriptTestProject(MySQLTarget ? TTestServer::MySQL : TTestServer::SqlServer)
{
}

// The owner is "Shop" for MySQL, "SHOP" for Oracle and "dbo" otherwise. It is used as both the
// source and target owner of every pair and result.
TDataScriptTestProject::TDataScriptTestProject(TTestServer Target)
    : FProject(std::make_unique<TDataCompareProject>())
    , FOwner(Target == TTestServer::MySQL    ? QStringLiteral("Shop")
             : Target == TTestServer::Oracle ? QStringLiteral("SHOP")
                                             : QStringLiteral("dbo"))
{
    // Both sides get the same server's options.
    GiveTestOptions(*FProject, Target, Target);
    auto schema = NewTestSchema(Target);
    schema->DatabaseName = QStringLiteral("Shop");
    FProject->SetTargetDataSchema(std::move(schema));
    // Starts with an empty results list that AddResult appends to.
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

// Each column def becomes a mapped column, with the same source and target name, and also a column
// of the new schema table. Returns the new pair's position; a third pair returns 2.
int TDataScriptTestProject::AddPair(const QString& Name, const std::vector<TColumnDef>& Columns)
{
    TDCTable* pair = FProject->MappedTables()->Add();
    pair->SrcTable = Name;
    pair->SrcOwner = FOwner;
    pair->TgtTable = Name;
    pair->TgtOwner = FOwner;
    TBaseTable* table = AddTestTable(*Schema(), FOwner, Name, {});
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

std::unique_ptr<TBaseProject> TDataScriptTestProject::TakeProject()
{
    return std::move(FProject);
}

// Replaces the options with MySQL for both sides and leaves the schema and owner as they were
// built.
void TDataScriptTestProject::UseMySQLOptions()
{
    GiveTestOptions(*FProject, TTestServer::MySQL, TTestServer::MySQL);
}

void TDataScriptTestProject::SetColumnTypes(int PairIndex, const std::vector<std::pair<QString, QString>>& Types)
{
    TDCTable* pair = FProject->MappedTables()->GetItem(PairIndex);
    // Stops at the shorter of Types and the pair's columns, so extra types are ignored and extra
    // columns keep their types.
    for (std::size_t i = 0; i < Types.size() && static_cast<int>(i) < pair->MappedCols()->Count(); ++i) {
        TDCColumn* column = pair->MappedCols()->GetItem(static_cast<int>(i));
        column->TgtType = Types[i].first;
        column->TgtBaseType = Types[i].second;
    }
}

TDC_Result* TDataScriptTestProject::AddResult(const QString& Folder, int PairIndex, const QString& Name,
                                              const std::vector<TTestRow>& Rows, bool Completed)
{
    using namespace DataCompareIndex;
    TAlertList alerts;
    TDCResultWriter writer(&alerts);
    auto result = std::make_unique<TDC_Result>();
    // Files are created under Folder from "t" plus the pair index; pair 2 gives "t2".
    result->Filename = writer.CreateFiles(Folder, QStringLiteral("t%1").arg(PairIndex));
    for (const TTestRow& row : Rows) {
        // Each row is stored and adds to at most one counter, chosen by its status. Statuses other
        // than these three are stored but not counted.
        writer.StoreRow(row.second, row.first);
        result->InSource += row.first == StatusInSource ? 1 : 0;
        result->InTarget += row.first == StatusInTarget ? 1 : 0;
        result->Different += row.first == StatusDiffSource ? 1 : 0;
    }
    writer.CompleteTable(0, result.get());
    writer.Close();
    result->TgtName = Name;
    result->TgtOwner = FOwner;
    result->MappedTableIndex = PairIndex;
    result->Completed = Completed;
    // All three row groups start selected.
    result->SetInSourceSel(true);
    result->SetInTargetSel(true);
    result->SetDiffSel(true);
    // The raw pointer is taken before the move because the results list then owns the result.
    TDC_Result* added = result.get();
    Results()->Add(std::move(result));
    return added;
}
