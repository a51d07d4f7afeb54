/*
 * Sorts the loaded SQL Server schema after the base loader's own sort. It orders each list of
 * 2005-era objects by name, together with its objects' permissions and properties. Lists that
 * exist only on later server versions are sorted too. A failure other than an allocation or logic
 * error becomes an alert, and the inherited result is returned instead of true.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/sqlqrx_error.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_version_sets.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/sqlserver/sql_schema.h"

#include <new>
#include <stdexcept>

namespace {

// Sorts List by name, then the permissions and properties of its objects.
void SortByName(TBaseList* List)
{
    // A null list is skipped, so callers can pass list getters straight in without checking them.
    if (!List)
        return;
    List->SortNameList();
    TBaseSchema::SortPermsAndProps(List);
}

} // namespace

bool TSQL2005Load::SortSchema()
{
    // This runs first, so the base lists are ordered even if the work below fails; its result is
    // what a failure returns.
    const bool Inherited = TSQLLoad::SortSchema();
    try {
        auto* Target = dynamic_cast<TSQLSvrSchema*>(&SQLSchema());
        if (!Target)
            throw ESqlqrxError(QStringLiteral("The loader holds no SQL Server 2005 schema"));
        for (TBaseList* List :
             {Target->Assemblies(), Target->XMLSchemaCollections(), Target->MessageTypes(), Target->Contracts(),
              Target->Queues(), Target->Services(), Target->Routes(), Target->RemoteServiceBindings(),
              Target->Schemas(), Target->PartitionFunctions(), Target->PartitionSchemes(), Target->Certificates(),
              Target->AsymmetricKeys(), Target->SymmetricKeys(), Target->EventNotifications()})
            SortByName(List);
        const TSQLServerVersion Version = ServerVersion();
        if (InVersionSet(TVersionSet::OnPremises2008Up, Version)) {
            // Stoplists sort by name, then by SortStopLists, then by permissions and properties,
            // which is why SortByName is not used for them.
            Target->Stoplists()->SortNameList();
            Target->SortStopLists();
            TBaseSchema::SortPermsAndProps(Target->Stoplists());
            SortByName(Target->PlanGuides());
            SortByName(Target->BrokerPriorities());
        }
        // Sequences exist from 2012 on and on the second Azure.
        if (InVersionSet(TVersionSet::Since2012, Version) || Version == svAZ12)
            SortByName(Target->Sequences());
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Sorting Schema"));
        return Inherited;
    }
}
