/*
 * Follows the map list's OwnerSchema to that schema's SchemaAlerts list and adds one esWarning
 * alert carrying Detail.
 */
#include "model/sqlserver/schema_warning.h"

#include "model/alert_list.h"
#include "model/schema.h"
#include "sqltext/data_map_list.h"

void AddSchemaWarning(const TDataMapList* FuncMapList, const QString& Detail)
{
    if (FuncMapList && FuncMapList->OwnerSchema) {
        FuncMapList->OwnerSchema->SchemaAlerts()->AddAlert(esWarning, QString(), Detail);
    }
}
