/*
 * Builds the in-memory projects that the report tests print. ComparedProject makes a schema or
 * data compare project, hands it both schemas and runs the compare engine on them. ShopProject
 * fills two MySQL schemas with matching, changed and one-sided objects, plus names holding markup,
 * quotes and Cyrillic text, before calling ComparedProject. For a data compare project,
 * AddDataResult then appends row counts to its result list.
 */
#include "report_test_project.h"

#include "compare/compare_engine.h"
#include "compare/compare_test_support.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/schema.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/project.h"

namespace report_test_project {

const QString HostileName = QStringLiteral("<script>alert(1)</script>");

TDC_Result* AddDataResult(TBaseList& Results, const QString& Owner, const QString& Name, qint64 Rows)
{
    auto result = std::make_unique<TDC_Result>();
    result->SrcOwner = Owner;
    result->SrcName = Name;
    result->TgtOwner = Owner;
    result->TgtName = Name;
    // Different is the integer half of Rows: 10 gives 5, 3 gives 1 and 0 gives 0.
    result->Identical = Rows;
    result->Different = Rows / 2;
    // The pointer is taken before the move and stays valid while Results holds the result.
    TDC_Result* added = result.get();
    Results.Add(std::move(result));
    return added;
}

std::unique_ptr<TSchemaCompareProject> ComparedProject(bool DataCompare, const QString& ConnectionClass,
                                                       std::unique_ptr<TSchema> Source,
                                                       std::unique_ptr<TSchema> Target, QString& Error)
{
    std::unique_ptr<TSchemaCompareProject> project;
    if (DataCompare) {
        auto data = std::make_unique<TDataCompareProject>();
        // Only the data compare project gets a result list, which AddDataResult fills later.
        data->SetDataCompareResults(std::make_unique<TBaseList>(QStringLiteral("results"), nullptr, true));
        project = std::move(data);
    } else {
        project = std::make_unique<TSchemaCompareProject>();
    }
    project->SetProjectType(DataCompare ? ptDataCompare : ptSchemaCompare);
    // The name carries a template placeholder, an ampersand and angle brackets, which a printed
    // report has to show as literal text.
    project->SetProjectName(QStringLiteral("Shop {%INDEX%} & <Co>"));
    project->SetSourceType(ConnectionClass);
    project->SetTargetType(ConnectionClass);
    project->CreateOptions();
    // release hands each schema to the project, and the unique_ptrs no longer own them.
    project->SetSourceSchema(Source.release(), false);
    project->SetTargetSchema(Target.release(), false);
    TCompareEngine engine(project.get());
    // On failure the project is dropped and only the engine's message is kept in Error.
    if (!engine.CompareSchemas()) {
        Error = engine.ErrorMsg();
        return nullptr;
    }
    return project;
}

std::unique_ptr<TSchemaCompareProject> ShopProject(bool DataCompare, QString& Error)
{
    std::unique_ptr<TSchema> source = MakeSchema(QStringLiteral("TMySQLSchema"));
    std::unique_ptr<TSchema> target = MakeSchema(QStringLiteral("TMySQLSchema"));
    source->ServerName = QStringLiteral("src\"srv");
    source->DatabaseName = QStringLiteral("shop");
    target->ServerName = QStringLiteral("tgtsrv");
    target->DatabaseName = QStringLiteral("shop_копия");
    // The hostile table, customers and the refresh procedure go into both schemas, so they compare
    // as the same.
    for (TSchema* schema : {source.get(), target.get()}) {
        TBaseTable* hostile = AddTable(*schema, HostileName, {QStringLiteral("id")}, QStringLiteral("shop"));
        // The column name and enum type hold quotes, an ampersand, markup and Cyrillic letters for
        // the report to escape.
        AddColumn(*hostile, QStringLiteral("a&b\"c'd_Ствол"), QStringLiteral("enum('<a>','&')"));
        AddTable(*schema, QStringLiteral("customers"), {QStringLiteral("id"), QStringLiteral("name")},
                 QStringLiteral("shop"));
        AddNamed(dynamic_cast<TBaseSchema&>(*schema).Procedures(), QStringLiteral("refresh"), QStringLiteral("shop"));
    }
    // orders has an extra note column in the source, audit exists only in the source and legacy
    // only in the target.
    AddTable(*source, QStringLiteral("orders"), {QStringLiteral("id"), QStringLiteral("total"), QStringLiteral("note")},
             QStringLiteral("shop"));
    AddTable(*target, QStringLiteral("orders"), {QStringLiteral("id"), QStringLiteral("total")}, QStringLiteral("shop"));
    AddTable(*source, QStringLiteral("audit"), {QStringLiteral("id")}, QStringLiteral("shop"));
    AddTable(*target, QStringLiteral("legacy"), {QStringLiteral("id")}, QStringLiteral("shop"));
    std::unique_ptr<TSchemaCompareProject> project = ComparedProject(
        DataCompare, QStringLiteral("TMySQLConnection"), std::move(source), std::move(target), Error);
    // A dynamic_cast of a null project gives null, so a failed compare skips the results and
    // returns nullptr with Error set.
    if (auto* data = dynamic_cast<TDataCompareProject*>(project.get())) {
        AddDataResult(*data->DataCompareResults(), QStringLiteral("shop"), QStringLiteral("orders"), 10);
        AddDataResult(*data->DataCompareResults(), QStringLiteral("shop"), HostileName, 3);
        AddDataResult(*data->DataCompareResults(), QStringLiteral("shop"), QStringLiteral("empty"), 0);
    }
    return project;
}

} // namespace report_test_project
