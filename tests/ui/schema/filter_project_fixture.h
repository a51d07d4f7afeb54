#pragma once

#include "core/class_registry.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/sqlserver/sql_schema.h"
#include "project/project.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace filter_project_fixture {

// A SQL Server schema compare project whose source schema holds one table
// per owner given ("dbo" twice, in other letter cases, is one owner).
inline std::unique_ptr<TSchemaCompareProject> MakeSqlServerProject(const QStringList& TableOwners)
{
    auto project = std::make_unique<TSchemaCompareProject>();
    project->SetSourceType(QStringLiteral("TSQLConnection"));
    project->SetTargetType(QStringLiteral("TSQLConnection"));
    project->CreateOptions();
    auto* schema = new TSQL2019Schema;
    int number = 0;
    for (const QString& owner : TableOwners) {
        std::unique_ptr<TPersistent> made = schema->Tables()->StoreClass()->CreateInstance();
        auto* table = dynamic_cast<TBaseTable*>(made.get());
        table->SetName(QStringLiteral("t%1").arg(++number));
        table->SetOwner(owner);
        schema->Tables()->Add(std::move(made));
    }
    project->SetSourceSchema(schema, false);
    return project;
}

} // namespace filter_project_fixture
