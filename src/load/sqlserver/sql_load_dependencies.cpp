/*
 * Reads sysdepends once and records one TDependency for each object that each loaded view,
 * procedure and function uses. The rows are ordered by a kind number and then by object id. The
 * walk goes through the schema's three lists in that same kind order and pairs rows with objects
 * in one forward pass. Triggers, kind 2, have no list here, so their rows are passed over.
 */
#include "load/sqlserver/sql_load.h"

#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/dependency.h"
#include "model/sqlserver/sql_schema.h"

#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// The rows come ordered by this kind number, then by object id; views are
// 0, procedures 1, triggers 2 and functions 3.
constexpr int ViewKind = 0;
constexpr int ProcedureKind = 1;
constexpr int FunctionKind = 3;

// A NULL field reads as Default. The walk passes -1, so a row with a null kind or id compares low
// and is skipped.
int IntOr(const DbQuery& Query, int Index, int Default)
{
    const DbField Field = Query.Field(Index);
    return Field.IsNull() ? Default : Field.AsInteger();
}

} // namespace

bool TSQLLoad::LoadDependencies()
{
    try {
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        Query.Close();
        // Distinct keeps one row per object and referenced id. Types 'RF', 'P' and 'X' share kind
        // 1; the function types fall to kind 3.
        QStringList Lines{
            QStringLiteral("Select Distinct sysobjects1.id, sysdepends.depid,"),
            QStringLiteral("Case When sysobjects1.xtype = 'V' Then 0 When sysobjects1.xtype in ('RF', 'P', 'X') Then 1 "
                           "When sysobjects1.xtype = 'TR' Then 2 Else 3 End as ViewType"),
            QStringLiteral("From dbo.sysdepends WITH (NOLOCK)"),
            QStringLiteral("Inner Join dbo.sysobjects as sysobjects1 WITH (NOLOCK) ON"),
            QStringLiteral("sysdepends.id = sysobjects1.id"),
            QStringLiteral("Where sysobjects1.xtype in ('V','P','TF', 'FN', 'IF','TR')")};
        if (!LoadSystemDatabases())
            Lines << QStringLiteral("And sysobjects1.status > -1");
        Lines << QStringLiteral("Order by ViewType, sysobjects1.id");
        SetLines(Query, Lines);
        Query.Open();

        TSQLSvrBaseSchema& Target = SQLSchema();
        // The lists are named in ascending kind number, the query's order. That order, plus
        // ascending IDs within each list, is what the pair comparison needs.
        std::vector<std::pair<int, TBaseList*>> Kinds{
            {ViewKind, Target.Views()}, {ProcedureKind, Target.Procedures()}, {FunctionKind, Target.Functions()}};
        // Example: 4 views, 3 procedures and 2 functions give a total of 8 for the progress text,
        // while Index runs from 0 to 8.
        const int Total = Target.Views()->Count() + Target.Procedures()->Count() + Target.Functions()->Count() - 1;
        int Index = 0;
        for (const auto& [KindNumber, List] : Kinds) {
            for (int Item = 0; Item < List->Count(); ++Item, ++Index) {
                if (Index % 10 == 0 && CancelProcess(QStringLiteral("Loading Dependencies"), Index, Total))
                    return false;
                // Once the rows run out, no later object can have any, so the load ends as a
                // success.
                if (Query.Eof())
                    return true;
                const auto* Object = List->ItemAs<TBaseObject>(Item);
                if (!Object)
                    continue;
                // Example: a procedure with ID 50 has key (1, 50). A row (0, 90) is below it and
                // skipped. Rows (1, 50) are then read until a row such as (1, 61) or a kind-3 row
                // comes.
                const std::pair<int, int> Key{KindNumber, Object->ID()};
                // Rows of kinds and objects that were not loaded come between
                // those of the loaded ones: the walk compares kind and id
                // together, in the query's order.
                while (!Query.Eof() && std::pair<int, int>{IntOr(Query, 2, -1), IntOr(Query, 0, -1)} < Key)
                    Query.Next();
                for (; !Query.Eof() && std::pair<int, int>{IntOr(Query, 2, -1), IntOr(Query, 0, -1)} == Key;
                     Query.Next()) {
                    const int Referenced = IntOr(Query, 1, -1);
                    // An object the server lists as using itself orders
                    // nothing.
                    if (Referenced == Object->ID())
                        continue;
                    auto Dependency = std::make_unique<TDependency>();
                    // The object is both the parent and the referencing side, and the referenced
                    // side is depid.
                    Dependency->ParentID = Object->ID();
                    Dependency->DependencyID = Referenced;
                    Dependency->ReferencingID = Object->ID();
                    Dependency->ReferencedID = Referenced;
                    Target.DependencyList()->Add(std::move(Dependency));
                }
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("SQL Server Dependency Load"));
        return false;
    }
}
