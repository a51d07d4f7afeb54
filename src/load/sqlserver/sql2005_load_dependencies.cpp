#include "load/sqlserver/sql2005_load.h"

#include "load/db/db_query.h"
#include "load/sqlserver/sql_version_sets.h"
#include "model/base_list.h"
#include "model/dependency.h"
#include "model/sqlserver/sql_schema.h"

#include <limits>
#include <memory>

namespace {

// The two ID columns of a dependency row; NULL reads as 0, as for a
// reference into another database.
int IDOf(const DbQuery& Query, int Column)
{
    const DbField Field = Query.Field(Column);
    return Field.IsNull() ? 0 : Field.AsInteger();
}

} // namespace

bool TSQL2005Load::LoadServerDependencies(const QStringList& Select)
{
    TKindLoad Kind;
    Kind.Caption = QStringLiteral("System Dependencies");
    Kind.Select = Select;
    // The pairs are taken whole: no progress and no cancel point.
    Kind.Cadence = std::numeric_limits<int>::max();
    TBaseList& Dependencies = *SQLSchema().DependencyList();
    const TKindResult Result = LoadKind(Kind, [&Dependencies](DbQuery& Query) {
        auto Dependency = std::make_unique<TDependency>();
        Dependency->ReferencingID = IDOf(Query, 0);
        Dependency->ReferencedID = IDOf(Query, 1);
        if (Dependency->ReferencingID != Dependency->ReferencedID)
            Dependencies.Add(std::move(Dependency));
    });
    if (Result == TKindResult::Failed)
        SQLSchema().MarkListIncomplete(Dependencies);
    // A schema without the server's dependencies is still loaded: the
    // analysis of the definitions finds them too.
    return true;
}

bool TSQL2005Load::LoadExpressionDependencies()
{
    return LoadServerDependencies({QStringLiteral("Select Distinct referencing_id, referenced_id"),
                                   QStringLiteral("From sys.sql_expression_dependencies d WITH (NOLOCK)"),
                                   QStringLiteral("Order By referencing_id")});
}

bool TSQL2005Load::LoadSqlDependencies()
{
    if (InVersionSet(TVersionSet::Azure, ServerVersion()))
        return true;
    return LoadServerDependencies({QStringLiteral("Select Distinct object_id, referenced_major_id"),
                                   QStringLiteral("From sys.sql_dependencies WITH (NOLOCK)"),
                                   QStringLiteral("Order By object_id")});
}
